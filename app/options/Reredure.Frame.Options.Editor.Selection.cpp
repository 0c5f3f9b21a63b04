/*
 * Builds the options page for text selection. The constructor creates the controls and ties each
 * of them to an option of TOptionsContainer through FBindings. All but one row come from the Add
 * helpers; the row for prefix characters is put together by hand because it holds a check box and
 * an edit field side by side.
 */
#include "app/options/Reredure.Frame.Options.Editor.Selection.h"

#include "controls/MyControl.Edit.h"

#include <QBoxLayout>
#include <QCheckBox>

TOptionsEditorSelectionFrame::TOptionsEditorSelectionFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorSelectionFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  CheckBoxALTSetsColumnMode = AddCheckBox(*this, "CheckBoxALTSetsColumnMode", QStringLiteral(" ALT sets column mode"));
  CheckBoxAutoCopyToClipboard = AddCheckBox(*this, "CheckBoxAutoCopyToClipboard", QStringLiteral(" Auto copy to clipboard"));
  // The prefix edit sits beside its check box.
  auto* prefix = new QWidget(this);
  // The layout belongs to the prefix widget, which becomes one row of the page. Its margins are
  // set to zero so that the row gets no extra indent or height from the layout.
  auto* row = new QHBoxLayout(prefix);
  row->setContentsMargins(0, 0, 0, 0);
  CheckBoxExpandPrefixCharacters = new QCheckBox(QStringLiteral("Expand prefix characters"), prefix);
  // The helpers are passed an object name for each control; these two controls are made without a
  // helper, so their names are set here.
  CheckBoxExpandPrefixCharacters->setObjectName(QStringLiteral("CheckBoxExpandPrefixCharacters"));
  EditExpandPrefixCharacters = new TMyEdit(prefix);
  EditExpandPrefixCharacters->setObjectName(QStringLiteral("EditExpandPrefixCharacters"));
  EditExpandPrefixCharacters->setFixedWidth(80);
  row->addWidget(CheckBoxExpandPrefixCharacters);
  row->addWidget(EditExpandPrefixCharacters);
  // The label is empty because the check box already carries the caption of the row.
  AddLabeled(*this, QString(), prefix);
  CheckBoxExpandRealNumbers = AddCheckBox(*this, "CheckBoxExpandRealNumbers", QStringLiteral(" Expand real numbers"));
  CheckBoxHighlightSimilarTerms = AddCheckBox(*this, "CheckBoxHighlightSimilarTerms", QStringLiteral(" Highlight similar terms"));
  CheckBoxTermsMatchCase = AddCheckBox(*this, "CheckBoxTermsMatchCase", QStringLiteral(" Terms match case"));
  CheckBoxTripleClickRowSelect = AddCheckBox(*this, "CheckBoxTripleClickRowSelect", QStringLiteral(" Triple-click row select"));

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxVisible, &O::SelectionVisible, &O::SetSelectionVisible);
  FBindings.Check(CheckBoxALTSetsColumnMode, &O::ALTSetsColumnMode, &O::SetALTSetsColumnMode);
  FBindings.Check(CheckBoxAutoCopyToClipboard, &O::SelectionAutoCopyToClipboard, &O::SetSelectionAutoCopyToClipboard);
  // The check box and the edit field are two separate options: clearing the box does not clear the
  // characters typed beside it.
  FBindings.Check(CheckBoxExpandPrefixCharacters, &O::SelectionExpandPrefixCharacters, &O::SetSelectionExpandPrefixCharacters);
  FBindings.TrimmedText(EditExpandPrefixCharacters, &O::SelectionPrefixCharacters, &O::SetSelectionPrefixCharacters);
  FBindings.Check(CheckBoxExpandRealNumbers, &O::SelectionExpandRealNumbers, &O::SetSelectionExpandRealNumbers);
  FBindings.Check(CheckBoxHighlightSimilarTerms, &O::HighlightSimilarTerms, &O::SetHighlightSimilarTerms);
  FBindings.Check(CheckBoxTermsMatchCase, &O::SelectionTermsCaseSensitive, &O::SetSelectionTermsCaseSensitive);
  FBindings.Check(CheckBoxTripleClickRowSelect, &O::TripleClickRowSelect, &O::SetTripleClickRowSelect);
}

TOptionsEditorSelectionFrame* OptionsEditorSelectionFrame(QWidget* AOwner)
{
  // Kept across calls, and null again once Qt has deleted the page.
  static QPointer<TOptionsEditorSelectionFrame> page;
  return OptionsPage(page, AOwner);
}
