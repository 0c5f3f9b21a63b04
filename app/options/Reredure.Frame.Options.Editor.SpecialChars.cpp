/*
 * Builds the options page for showing special characters, with separate groups for the general
 * colour, for line breaks and for the selection. The constructor creates the controls and binds
 * them to TOptionsContainer, while InitControlsHook fills the two style lists. The lists have to
 * be filled before an index is loaded into them, since an empty combo box cannot select an entry.
 */
#include "app/options/Reredure.Frame.Options.Editor.SpecialChars.h"

#include "controls/MyControl.ComboBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorSpecialCharsFrame::TOptionsEditorSpecialCharsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorSpecialCharsFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  ComboBoxArrowStyle = AddComboBox(*this, "ComboBoxArrowStyle", QStringLiteral("Arrow style"), {}, false);
  QGroupBox* color = AddGroupBox(*this, "GroupBoxColor", QStringLiteral("Color"));
  RadioButtonTextColor = AddRadioButton(*color, "RadioButtonTextColor", QStringLiteral(" Text"));
  RadioButtonMiddleColor = AddRadioButton(*color, "RadioButtonMiddleColor", QStringLiteral(" Middle"));
  RadioButtonCustomColor = AddRadioButton(*color, "RadioButtonCustomColor", QStringLiteral(" Custom"));
  // Gives the group a chosen button before options are loaded. In an exclusive group Qt does not
  // let setChecked(false) clear the checked button, so one choice always remains.
  RadioButtonMiddleColor->setChecked(true);
  ColorComboBoxColor = AddColorComboBox(*color, "ColorComboBoxColor", QStringLiteral("Color"), false);
  QGroupBox* lineBreak = AddGroupBox(*this, "GroupBoxLineBreak", QStringLiteral("Line break"));
  CheckBoxLineBreakVisible = AddCheckBox(*lineBreak, "CheckBoxLineBreakVisible", QStringLiteral(" Visible"));
  ColorComboBoxLineBreakColor = AddColorComboBox(*lineBreak, "ColorComboBoxLineBreakColor", QStringLiteral("Color"), true);
  ComboBoxLineBreakStyle = AddComboBox(*lineBreak, "ComboBoxLineBreakStyle", QStringLiteral("Style"), {}, false);
  QGroupBox* selection = AddGroupBox(*this, "GroupBoxSelection", QStringLiteral("Selection"));
  CheckBoxSelectionVisible = AddCheckBox(*selection, "CheckBoxSelectionVisible", QStringLiteral(" Visible"));
  ColorComboBoxSelectionColor = AddColorComboBox(*selection, "ColorComboBoxSelectionColor", QStringLiteral("Color"), true);

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxVisible, &O::SpecialCharsEnabled, &O::SetSpecialCharsEnabled);
  FBindings.ListIndex(ComboBoxArrowStyle, &O::SpecialCharsStyle, &O::SetSpecialCharsStyle);
  // Three separate flags describe one choice. Because the buttons exclude each other, at most one
  // of them is checked: with Custom chosen, the text and middle buttons are off and only
  // SpecialCharsUseColor stands for a checked button.
  FBindings.Check(RadioButtonTextColor, &O::SpecialCharsUseTextColor, &O::SetSpecialCharsUseTextColor);
  FBindings.Check(RadioButtonMiddleColor, &O::SpecialCharsUseMiddleColor, &O::SetSpecialCharsUseMiddleColor);
  FBindings.Check(RadioButtonCustomColor, &O::SpecialCharsUseColor, &O::SetSpecialCharsUseColor);
  FBindings.ColorText(ColorComboBoxColor, &O::SpecialCharsColor, &O::SetSpecialCharsColor);
  FBindings.Check(CheckBoxLineBreakVisible, &O::SpecialCharsLineBreakVisible, &O::SetSpecialCharsLineBreakVisible);
  FBindings.ColorText(ColorComboBoxLineBreakColor, &O::SpecialCharsLineBreakColor, &O::SetSpecialCharsLineBreakColor);
  FBindings.ListIndex(ComboBoxLineBreakStyle, &O::SpecialCharsLineBreakStyle, &O::SetSpecialCharsLineBreakStyle);
  FBindings.Check(CheckBoxSelectionVisible, &O::SpecialCharsSelectionVisible, &O::SetSpecialCharsSelectionVisible);
  FBindings.ColorText(ColorComboBoxSelectionColor, &O::SpecialCharsSelectionColor, &O::SetSpecialCharsSelectionColor);
}

void TOptionsEditorSpecialCharsFrame::InitControlsHook()
{
  // Clearing first makes a repeated call end with the same entries instead of doubled ones.
  ComboBoxArrowStyle->clear();
  // The position is what the binding deals with: Dot is 0 and Solid is 1.
  ComboBoxArrowStyle->addItems({QStringLiteral("Dot"), QStringLiteral("Solid")});
  ComboBoxLineBreakStyle->clear();
  // Here Arrow is 0, CRLF 1, Enter 2 and Pilcrow 3. A new style belongs at the end, or saved
  // numbers would point to other styles.
  ComboBoxLineBreakStyle->addItems(
    {QStringLiteral("Arrow"), QStringLiteral("CRLF"), QStringLiteral("Enter"), QStringLiteral("Pilcrow")});
}

TOptionsEditorSpecialCharsFrame* OptionsEditorSpecialCharsFrame(QWidget* AOwner)
{
  // A QPointer, so that a page deleted by its owner leaves null here and not a stale address.
  static QPointer<TOptionsEditorSpecialCharsFrame> page;
  return OptionsPage(page, AOwner);
}
