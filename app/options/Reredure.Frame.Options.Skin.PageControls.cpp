/*
 * Edits how six views mark their active tab, and the highlight colours they share. One list stands
 * for two boolean options, so instead of a binding the constructor records each list with its
 * getters and setters in FStyleRows. The load and store hooks call the base hooks for the bound
 * controls and then walk these rows.
 */
#include "app/options/Reredure.Frame.Options.Skin.PageControls.h"

#include "controls/MyControl.ComboBox.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsSkinPageControlsFrame::TOptionsSkinPageControlsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSkinPageControlsFrame"));
  using O = TOptionsContainer;
  // The positions carry the meaning: the hooks below read 0 as default, 1 as highlight and 2 as
  // simple, so a new order here needs the same change there.
  const QStringList items = {QStringLiteral("Default"), QStringLiteral("Highlight"), QStringLiteral("Simple")};
  // Creates a list and its row together, so a list made this way takes part in loading and
  // storing. The row holds member pointers, not values, so the options are read afresh at each
  // load.
  const auto row = [&](const char* AName, const char* ALabel, TOptionsBindings::TGetter<bool> AHighlight,
                       TOptionsBindings::TSetter<bool> ASetHighlight, TOptionsBindings::TGetter<bool> ASimple,
                       TOptionsBindings::TSetter<bool> ASetSimple) {
    TMyComboBox* box = AddComboBox(*this, AName, QLatin1String(ALabel), items, false);
    FStyleRows.push_back({box, AHighlight, ASetHighlight, ASimple, ASetSimple});
    return box;
  };
  ComboBoxBLOBEditor = row("ComboBoxBLOBEditor", "BLOB editor", &O::HighlightActiveTabBLOBEditor, &O::SetHighlightActiveTabBLOBEditor,
                           &O::SimplePageControlBLOBEditor, &O::SetSimplePageControlBLOBEditor);
  ComboBoxConnection = row("ComboBoxConnection", "Connection", &O::HighlightActiveTabConnection, &O::SetHighlightActiveTabConnection,
                           &O::SimplePageControlConnection, &O::SetSimplePageControlConnection);
  ComboBoxDatabase = row("ComboBoxDatabase", "Database", &O::HighlightActiveTabDatabase, &O::SetHighlightActiveTabDatabase,
                         &O::SimplePageControlDatabase, &O::SetSimplePageControlDatabase);
  ComboBoxDatabaseInfo =
    row("ComboBoxDatabaseInfo", "Database info", &O::HighlightActiveTabDatabaseInfo, &O::SetHighlightActiveTabDatabaseInfo,
        &O::SimplePageControlDatabaseInfo, &O::SetSimplePageControlDatabaseInfo);
  ComboBoxDBObject = row("ComboBoxDBObject", "DB object", &O::HighlightActiveTabDBObject, &O::SetHighlightActiveTabDBObject,
                         &O::SimplePageControlDBObject, &O::SetSimplePageControlDBObject);
  ComboBoxSQLEditor = row("ComboBoxSQLEditor", "SQL editor", &O::HighlightActiveTabSQLEditor, &O::SetHighlightActiveTabSQLEditor,
                          &O::SimplePageControlSQLEditor, &O::SetSimplePageControlSQLEditor);
  QGroupBox* colors = AddGroupBox(*this, "GroupBoxHighlightColors", QStringLiteral("Highlight colors"));
  CheckBoxUseSkinColors = AddCheckBox(*colors, "CheckBoxUseSkinColors", QStringLiteral(" Use skin colors"));
  ColorComboBoxBackground = AddColorComboBox(*colors, "ColorComboBoxBackground", QStringLiteral("Background"), false);
  ColorComboBoxForeground = AddColorComboBox(*colors, "ColorComboBoxForeground", QStringLiteral("Foreground"), false);
  // clicked follows the user only. When code sets the box, UpdateControlsHook has to be run
  // separately for the colour lists to follow.
  connect(CheckBoxUseSkinColors, &QCheckBox::clicked, this, [this] { UpdateControlsHook(); });

  FBindings.Check(CheckBoxUseSkinColors, &O::HighlightActiveTabUseSkinColors, &O::SetHighlightActiveTabUseSkinColors);
  FBindings.ColorText(ColorComboBoxBackground, &O::HighlightActiveTabBackgroundColor, &O::SetHighlightActiveTabBackgroundColor);
  FBindings.ColorText(ColorComboBoxForeground, &O::HighlightActiveTabForegroundColor, &O::SetHighlightActiveTabForegroundColor);
}

void TOptionsSkinPageControlsFrame::LoadOptionsHook()
{
  TMyOptionsBaseFrame::LoadOptionsHook();
  const TOptionsContainer& options = *OptionsContainer();
  // Highlight wins if both options are on: true and true selects item 1, and the next store then
  // writes true and false.
  for (const TStyleRow& row : FStyleRows)
    row.Box->setCurrentIndex((options.*row.Highlight)() ? 1 : (options.*row.Simple)() ? 2 : 0);
}

void TOptionsSkinPageControlsFrame::StoreOptionsHook()
{
  TMyOptionsBaseFrame::StoreOptionsHook();
  TOptionsContainer& options = *OptionsContainer();
  // At most one of the two options becomes true. Item 2 stores false and true; item 0, or -1 when
  // nothing is selected, stores false for both.
  for (const TStyleRow& row : FStyleRows)
  {
    (options.*row.SetHighlight)(row.Box->currentIndex() == 1);
    (options.*row.SetSimple)(row.Box->currentIndex() == 2);
  }
}

void TOptionsSkinPageControlsFrame::UpdateControlsHook()
{
  TMyOptionsBaseFrame::UpdateControlsHook();
  // Disabling keeps the chosen colours in the lists, so they are still there when the box is
  // cleared.
  ColorComboBoxBackground->setEnabled(!CheckBoxUseSkinColors->isChecked());
  ColorComboBoxForeground->setEnabled(!CheckBoxUseSkinColors->isChecked());
}

TOptionsSkinPageControlsFrame* OptionsSkinPageControlsFrame(QWidget* AOwner)
{
  static QPointer<TOptionsSkinPageControlsFrame> page;
  return OptionsPage(page, AOwner);
}
