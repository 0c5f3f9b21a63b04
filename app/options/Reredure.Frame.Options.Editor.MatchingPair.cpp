/*
 * Builds the options page for matching pairs: an auto complete check box, a choice between
 * highlight and underline, and three check boxes for the highlight. The constructor creates the
 * controls and then binds them to TOptionsContainer, where the two radio buttons share one option.
 * OptionsEditorMatchingPairFrame gives callers the page and remembers it between calls.
 */
#include "app/options/Reredure.Frame.Options.Editor.MatchingPair.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

TOptionsEditorMatchingPairFrame::TOptionsEditorMatchingPairFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorMatchingPairFrame"));
  CheckBoxAutoComplete = AddCheckBox(*this, "CheckBoxAutoComplete", QStringLiteral(" Auto complete"));
  QGroupBox* display = AddGroupBox(*this, "GroupBoxDisplay", QStringLiteral("Display"));
  // Qt makes radio buttons with the same parent exclusive by default, so both belong in this one
  // group box for a choice of one to clear the other.
  RadioButtonHighlight = AddRadioButton(*display, "RadioButtonHighlight", QStringLiteral(" Highlight"));
  RadioButtonUnderline = AddRadioButton(*display, "RadioButtonUnderline", QStringLiteral(" Underline"));
  QGroupBox* highlight = AddGroupBox(*this, "GroupBoxHighlight", QStringLiteral("Highlight"));
  CheckBoxHighlightActive = AddCheckBox(*highlight, "CheckBoxHighlightActive", QStringLiteral(" Active"));
  CheckBoxHighlightAfterToken = AddCheckBox(*highlight, "CheckBoxHighlightAfterToken", QStringLiteral(" After token"));
  CheckBoxHighlightUnmatched = AddCheckBox(*highlight, "CheckBoxHighlightUnmatched", QStringLiteral(" Unmatched"));

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxAutoComplete, &O::MatchingPairAutoComplete, &O::SetMatchingPairAutoComplete);
  // One getter and setter pair serves both buttons, so they have to be bound together and not one
  // by one.
  FBindings.RadioPair(RadioButtonHighlight, RadioButtonUnderline, &O::MatchingPairHighlight, &O::SetMatchingPairHighlight);
  FBindings.Check(CheckBoxHighlightActive, &O::MatchingPairActive, &O::SetMatchingPairActive);
  FBindings.Check(CheckBoxHighlightAfterToken, &O::MatchingPairHighlightAfterToken, &O::SetMatchingPairHighlightAfterToken);
  FBindings.Check(CheckBoxHighlightUnmatched, &O::MatchingPairHighlightUnmatched, &O::SetMatchingPairHighlightUnmatched);
}

TOptionsEditorMatchingPairFrame* OptionsEditorMatchingPairFrame(QWidget* AOwner)
{
  // The pointer starts out null and goes back to null if the page is destroyed.
  static QPointer<TOptionsEditorMatchingPairFrame> page;
  return OptionsPage(page, AOwner);
}
