/*
 * Builds the options page for the right margin: its visibility and position, automatic line
 * breaks, and moving it with the mouse. The constructor creates the five controls and binds each
 * to its getter and setter in TOptionsContainer. OptionsEditorRightMarginFrame returns the page
 * and remembers it between calls.
 */
#include "app/options/Reredure.Frame.Options.Editor.RightMargin.h"

#include "platform/SpinEdit.h"

#include <QCheckBox>


TOptionsEditorRightMarginFrame::TOptionsEditorRightMarginFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorRightMarginFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  SpinEditPosition = AddSpinEdit(*this, "SpinEditPosition", QStringLiteral("Position"), "RightMarginPosition");
  // Gives the box a starting number of 80, the same number that its binding below is given.
  SpinEditPosition->setValue(80);
  CheckBoxAutoLineBreak = AddCheckBox(*this, "CheckBoxAutoLineBreak", QStringLiteral(" Auto line break"));
  CheckBoxMouseMove = AddCheckBox(*this, "CheckBoxMouseMove", QStringLiteral(" Mouse move"));
  CheckBoxShowMovingHint = AddCheckBox(*this, "CheckBoxShowMovingHint", QStringLiteral(" Show moving hint"));

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxVisible, &O::RightMarginVisible, &O::SetRightMarginVisible);
  FBindings.Spin(SpinEditPosition, &O::RightMarginPosition, &O::SetRightMarginPosition, 80);
  FBindings.Check(CheckBoxAutoLineBreak, &O::RightMarginAutoLineBreak, &O::SetRightMarginAutoLineBreak);
  FBindings.Check(CheckBoxMouseMove, &O::RightMarginMouseMove, &O::SetRightMarginMouseMove);
  FBindings.Check(CheckBoxShowMovingHint, &O::RightMarginShowMovingHint, &O::SetRightMarginShowMovingHint);
}

TOptionsEditorRightMarginFrame* OptionsEditorRightMarginFrame(QWidget* AOwner)
{
  // The page may be destroyed between two calls; the pointer then reads as null instead of holding
  // a dead address.
  static QPointer<TOptionsEditorRightMarginFrame> page;
  return OptionsPage(page, AOwner);
}
