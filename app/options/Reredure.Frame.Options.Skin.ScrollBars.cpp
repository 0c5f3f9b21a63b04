/*
 * Edits the visibility and size of scroll bar arrow buttons and the size of the bars. Bindings
 * move the five values between the controls and TOptionsContainer, while UpdateControlsHook
 * decides which controls can be used. The two size boxes keep their numbers while disabled.
 */
#include "app/options/Reredure.Frame.Options.Skin.ScrollBars.h"

#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsSkinScrollBarsFrame::TOptionsSkinScrollBarsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSkinScrollBarsFrame"));
  QGroupBox* arrows = AddGroupBox(*this, "GroupBoxArrowButtons", QStringLiteral("Arrow buttons"));
  CheckBoxArrowButtonsVisible = AddCheckBox(*arrows, "CheckBoxArrowButtonsVisible", QStringLiteral(" Visible"));
  CheckBoxArrowButtonsDefaultSize = AddCheckBox(*arrows, "CheckBoxArrowButtonsDefaultSize", QStringLiteral(" Default size"));
  SpinEditArrowButtonsSize = AddSpinEdit(*arrows, "SpinEditArrowButtonsSize", QStringLiteral("Size"), "ArrowButtonsSize");
  QGroupBox* bar = AddGroupBox(*this, "GroupBoxScrollBar", QStringLiteral(" Scroll bar"));
  CheckBoxScrollBarDefaultSize = AddCheckBox(*bar, "CheckBoxScrollBarDefaultSize", QStringLiteral(" Default size"));
  SpinEditScrollBarSize = AddSpinEdit(*bar, "SpinEditScrollBarSize", QStringLiteral("Size"), "ScrollBarSize");
  // These three boxes decide what is enabled, so a click on one updates the page before anything
  // is stored. Changes made by code do not fire clicked.
  for (QCheckBox* box : {CheckBoxArrowButtonsVisible, CheckBoxArrowButtonsDefaultSize, CheckBoxScrollBarDefaultSize})
    connect(box, &QCheckBox::clicked, this, [this] { UpdateControlsHook(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxArrowButtonsVisible, &O::ArrowButtonsVisible, &O::SetArrowButtonsVisible);
  FBindings.Check(CheckBoxArrowButtonsDefaultSize, &O::ArrowButtonsDefaultSize, &O::SetArrowButtonsDefaultSize);
  FBindings.SpinValue(SpinEditArrowButtonsSize, &O::ArrowButtonsSize, &O::SetArrowButtonsSize);
  FBindings.Check(CheckBoxScrollBarDefaultSize, &O::ScrollBarDefaultSize, &O::SetScrollBarDefaultSize);
  FBindings.SpinValue(SpinEditScrollBarSize, &O::ScrollBarSize, &O::SetScrollBarSize);
}

void TOptionsSkinScrollBarsFrame::UpdateControlsHook()
{
  TMyOptionsBaseFrame::UpdateControlsHook();
  const bool visible = CheckBoxArrowButtonsVisible->isChecked();
  CheckBoxArrowButtonsDefaultSize->setEnabled(visible);
  // A size can be entered only with visible arrows and the default size off. Visible with default
  // size ticked disables the box, and so does hiding the arrows, whatever the other tick says.
  SpinEditArrowButtonsSize->setEnabled(visible && !CheckBoxArrowButtonsDefaultSize->isChecked());
  // Does not depend on the arrow buttons, so the bar's size can be edited while they are hidden.
  SpinEditScrollBarSize->setEnabled(!CheckBoxScrollBarDefaultSize->isChecked());
}

TOptionsSkinScrollBarsFrame* OptionsSkinScrollBarsFrame(QWidget* AOwner)
{
  static QPointer<TOptionsSkinScrollBarsFrame> page;
  return OptionsPage(page, AOwner);
}
