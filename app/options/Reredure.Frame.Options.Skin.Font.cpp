/*
 * Edits the main font's mode and, for the custom mode, its family, and passes each change to the
 * default TSkinManager at once. A radio button click or a new font runs Changed, which stores the
 * choice and then refreshes which controls are enabled.
 */
#include "app/options/Reredure.Frame.Options.Skin.Font.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/Skin.h"

#include <QRadioButton>

TOptionsSkinFontFrame::TOptionsSkinFontFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSkinFontFrame"));
  RadioButtonDefault = AddRadioButton(*this, "RadioButtonDefault", QStringLiteral(" Default"));
  RadioButtonFromSkin = AddRadioButton(*this, "RadioButtonFromSkin", QStringLiteral(" From skin"));
  RadioButtonCustom = AddRadioButton(*this, "RadioButtonCustom", QStringLiteral(" Custom"));
  // Gives the page a mode even when there is no skin manager to load one from.
  RadioButtonDefault->setChecked(true);
  FontComboBox = AddFontComboBox(*this, "FontComboBox", QString());
  FontComboBox->setFontFilters(QFontComboBox::ScalableFonts);
  for (QRadioButton* button : {RadioButtonDefault, RadioButtonFromSkin, RadioButtonCustom})
    connect(button, &QRadioButton::clicked, this, [this] { Changed(); });
  // Unlike clicked, this signal also fires when code sets the font, so loading has to be guarded
  // by FInitializing.
  connect(FontComboBox, &QFontComboBox::currentFontChanged, this, [this] { Changed(); });
}

void TOptionsSkinFontFrame::Changed()
{
  if (FInitializing)
    return;
  StoreOptionsHook();
  UpdateControlsHook();
}

void TOptionsSkinFontFrame::LoadOptionsHook()
{
  FInitializing = true;
  if (const TSkinManager* skin = TSkinManager::Default())
  {
    // Without the flag this would run Changed while the buttons still show the old mode, and that
    // mode would overwrite the skin's before it is read below.
    FontComboBox->setCurrentFont(QFont(skin->MainFontName()));
    // The skin's font mode is used as the index, so this order must match the enum's values.
    QRadioButton* mode[] = {RadioButtonDefault, RadioButtonFromSkin, RadioButtonCustom};
    mode[skin->MainFontMode()]->setChecked(true);
  }
  FInitializing = false;
}

void TOptionsSkinFontFrame::StoreOptionsHook()
{
  TSkinManager* skin = TSkinManager::Default();
  if (!skin)
    return;
  skin->BeginUpdate();
  if (RadioButtonFromSkin->isChecked())
    skin->SetMainFont(fmFromSkin);
  else if (RadioButtonCustom->isChecked())
    skin->SetMainFont(fmCustom, FontComboBox->currentFont().family());
  else
    skin->SetMainFont(fmDefault);
  skin->EndUpdate(true, OptionsContainer()->SkinAllowAnimation());
}

void TOptionsSkinFontFrame::UpdateControlsHook()
{
  TMyOptionsBaseFrame::UpdateControlsHook();
  FontComboBox->setEnabled(RadioButtonCustom->isChecked());
}

TOptionsSkinFontFrame* OptionsSkinFontFrame(QWidget* AOwner)
{
  static QPointer<TOptionsSkinFontFrame> page;
  return OptionsPage(page, AOwner);
}
