/*
 * Builds the caret options page and ties each input control to a getter and setter of the options
 * container. The constructor first creates the controls, some inside group boxes, and then
 * registers them in FBindings, so the page needs no load or store code of its own. The two style
 * lists start empty and get their texts in InitControlsHook, which has to run before a stored
 * index can be shown in them. OptionsEditorCaretFrame gives access to the page through a static
 * guarded pointer.
 */
#include "app/options/Reredure.Frame.Options.Editor.Caret.h"

#include "controls/MyControl.ComboBox.h"

#include <QCheckBox>
#include <QGroupBox>

TOptionsEditorCaretFrame::TOptionsEditorCaretFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorCaretFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  CheckBoxRightMouseClickMovesCaret =
    AddCheckBox(*this, "CheckBoxRightMouseClickMovesCaret", QStringLiteral(" Right mouse click moves caret"));
  // The group box has to exist first, because the next controls are added to it instead of to the
  // page itself.
  QGroupBox* nonblinking = AddGroupBox(*this, "GroupBoxNonblinkingCaret", QStringLiteral("Non-blinking caret"));
  CheckBoxNonblinkingCaretEnabled = AddCheckBox(*nonblinking, "CheckBoxNonblinkingCaretEnabled", QStringLiteral(" Enabled"));
  ColorBoxNonblinkingCaretBackground =
    AddColorComboBox(*nonblinking, "ColorBoxNonblinkingCaretBackground", QStringLiteral("Background color"), false);
  ColorBoxNonblinkingCaretForeground =
    AddColorComboBox(*nonblinking, "ColorBoxNonblinkingCaretForeground", QStringLiteral("Foreground color"), false);
  QGroupBox* styles = AddGroupBox(*this, "GroupBoxStyles", QStringLiteral("Styles"));
  // Both style lists are created without items; InitControlsHook supplies the same six texts to
  // each.
  ComboBoxStylesInsertCaret = AddComboBox(*styles, "ComboBoxStylesInsertCaret", QStringLiteral("Insert"), {}, false);
  ComboBoxStylesOverwriteCaret = AddComboBox(*styles, "ComboBoxStylesOverwriteCaret", QStringLiteral("Overwrite"), {}, false);
  QGroupBox* carets = AddGroupBox(*this, "GroupBoxMultipleCarets", QStringLiteral("Multiple carets"));
  CheckBoxMultipleCaretsActive = AddCheckBox(*carets, "CheckBoxMultipleCaretsActive", QStringLiteral(" Active"));
  CheckBoxMultipleCaretsShowActiveLine =
    AddCheckBox(*carets, "CheckBoxMultipleCaretsShowActiveLine", QStringLiteral(" Show active line"));
  CheckBoxMultipleCaretsShowGhost = AddCheckBox(*carets, "CheckBoxMultipleCaretsShowGhost", QStringLiteral(" Show ghost"));

  using O = TOptionsContainer;
  // The bindings read the control fields, which have no value until the Add calls above assign
  // them, so this block must stay below them. A new option needs both steps: a control above and a
  // getter and setter pair here.
  FBindings.Check(CheckBoxVisible, &O::ShowCaret, &O::SetShowCaret);
  FBindings.Check(CheckBoxRightMouseClickMovesCaret, &O::RightMouseClickMovesCaret, &O::SetRightMouseClickMovesCaret);
  FBindings.Check(CheckBoxNonblinkingCaretEnabled, &O::ShowNonblinkingCaret, &O::SetShowNonblinkingCaret);
  FBindings.ColorText(ColorBoxNonblinkingCaretBackground, &O::NonblinkingCaretBackgroundColor,
                      &O::SetNonblinkingCaretBackgroundColor);
  FBindings.ColorText(ColorBoxNonblinkingCaretForeground, &O::NonblinkingCaretForegroundColor,
                      &O::SetNonblinkingCaretForegroundColor);
  FBindings.ListIndex(ComboBoxStylesInsertCaret, &O::InsertCaret, &O::SetInsertCaret);
  FBindings.ListIndex(ComboBoxStylesOverwriteCaret, &O::OverwriteCaret, &O::SetOverwriteCaret);
  FBindings.Check(CheckBoxMultipleCaretsActive, &O::MultipleCaretsActive, &O::SetMultipleCaretsActive);
  FBindings.Check(CheckBoxMultipleCaretsShowActiveLine, &O::MultipleCaretsShowActiveLine, &O::SetMultipleCaretsShowActiveLine);
  FBindings.Check(CheckBoxMultipleCaretsShowGhost, &O::MultipleCaretsShowGhost, &O::SetMultipleCaretsShowGhost);
}

void TOptionsEditorCaretFrame::InitControlsHook()
{
  // The lists are bound through ListIndex, so the order of these texts matters: VerticalLine is
  // index 0, HalfBlock 4 and Block 5. Inserting or moving a text would shift what an already
  // chosen index refers to.
  const QStringList styles{QStringLiteral("VerticalLine"),       QStringLiteral("ThinVerticalLine"),
                           QStringLiteral("HorizontalLine"),     QStringLiteral("ThinHorizontalLine"),
                           QStringLiteral("HalfBlock"),          QStringLiteral("Block")};
  for (TMyComboBox* box : {ComboBoxStylesInsertCaret, ComboBoxStylesOverwriteCaret})
  {
    // Clearing first keeps a repeated call from appending the six styles a second time.
    box->clear();
    box->addItems(styles);
  }
}

TOptionsEditorCaretFrame* OptionsEditorCaretFrame(QWidget* AOwner)
{
  // The QPointer turns null by itself when the page is destroyed, so this static never keeps a
  // dangling address between calls.
  static QPointer<TOptionsEditorCaretFrame> page;
  return OptionsPage(page, AOwner);
}
