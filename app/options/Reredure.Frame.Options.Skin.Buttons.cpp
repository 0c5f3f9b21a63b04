/*
 * Builds a page of two check boxes and binds each to a getter and setter of TOptionsContainer, so
 * no load or store hook is overridden here.
 */
#include "app/options/Reredure.Frame.Options.Skin.Buttons.h"

#include <QCheckBox>

TOptionsSkinButtonsFrame::TOptionsSkinButtonsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSkinButtonsFrame"));
  CheckBoxShowButtonFocusRect = AddCheckBox(*this, "CheckBoxShowButtonFocusRect", QStringLiteral(" Show button focus rect"));
  CheckBoxUseButtonColors = AddCheckBox(*this, "CheckBoxUseButtonColors", QStringLiteral(" Use button colors"));

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxShowButtonFocusRect, &O::ShowButtonFocusRect, &O::SetShowButtonFocusRect);
  FBindings.Check(CheckBoxUseButtonColors, &O::UseButtonColors, &O::SetUseButtonColors);
}

TOptionsSkinButtonsFrame* OptionsSkinButtonsFrame(QWidget* AOwner)
{
  // Becomes null by itself when the page is destroyed, ready for the next call.
  static QPointer<TOptionsSkinButtonsFrame> page;
  return OptionsPage(page, AOwner);
}
