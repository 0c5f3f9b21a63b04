/*
 * Builds the completion proposal page and connects its check boxes, lists, spin edits and radio
 * buttons to the options container. The constructor creates the controls from the outer page
 * inwards to the nested group boxes, then registers a getter and setter for each in FBindings.
 * InitControlsHook supplies the texts of the three lists, which are created empty. No control here
 * enables or disables another, so the page needs no handlers of its own.
 */
#include "app/options/Reredure.Frame.Options.Editor.CompletionProposal.h"

#include "app/options/Reredure.Options.ShortCuts.h"
#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>


TOptionsEditorCompletionProposalFrame::TOptionsEditorCompletionProposalFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorCompletionProposalFrame"));
  CheckBoxActive = AddCheckBox(*this, "CheckBoxActive", QStringLiteral(" Active"));
  ComboBoxShortcut = AddComboBox(*this, "ComboBoxShortcut", QStringLiteral("Shortcut"), {}, false);
  CheckBoxAutoInvoke = AddCheckBox(*this, "CheckBoxAutoInvoke", QStringLiteral(" Auto invoke"));
  // The last argument is spelled like the option's getter, which is bound further down. Note that
  // this option has Alias in its name although the control sits directly on the page and not in
  // the alias group.
  SpinEditDelayInterval =
    AddSpinEdit(*this, "SpinEditDelayInterval", QStringLiteral("Delay interval (ms)"), "CompletionProposalAliasDelayInterval");
  SpinEditNumberOfRows =
    AddSpinEdit(*this, "SpinEditNumberOfRows", QStringLiteral("Number of rows"), "CompletionProposalNumberOfRows");
  ComboBoxKeywordCase = AddComboBox(*this, "ComboBoxKeywordCase", QStringLiteral("Keyword case"), {}, false);
  CheckBoxMatchCase = AddCheckBox(*this, "CheckBoxMatchCase", QStringLiteral(" Match case"));
  CheckBoxShowDescription = AddCheckBox(*this, "CheckBoxShowDescription", QStringLiteral(" Show description"));
  CheckBoxSortByDescription = AddCheckBox(*this, "CheckBoxSortByDescription", QStringLiteral(" Sort by description"));
  // The alias group holds a further group for the sort order, so alias has to be created before
  // sortBy, and sortBy before the radio buttons.
  QGroupBox* alias = AddGroupBox(*this, "GroupBoxAlias", QStringLiteral("Alias"));
  CheckBoxAliasEnabled = AddCheckBox(*alias, "CheckBoxAliasEnabled", QStringLiteral(" Enabled"));
  ComboBoxAliasCase = AddComboBox(*alias, "ComboBoxAliasCase", QStringLiteral("Field name case"), {}, false);
  CheckBoxShowFieldType = AddCheckBox(*alias, "CheckBoxShowFieldType", QStringLiteral(" Show field type"));
  QGroupBox* sortBy = AddGroupBox(*alias, "GroupBoxAliasSortBy", QStringLiteral("Alias sort by"));
  // The two choices have a group box of their own, apart from the check boxes of the alias group.
  // Their order there matches the list passed to RadioIndex below.
  RadioButtonAliasSortByName = AddRadioButton(*sortBy, "RadioButtonAliasSortByName", QStringLiteral(" Name"));
  RadioButtonAliasSortByPosition = AddRadioButton(*sortBy, "RadioButtonAliasSortByPosition", QStringLiteral(" Position"));
  QGroupBox* items = AddGroupBox(*this, "GroupBoxItems", QStringLiteral("Items"));
  CheckBoxParseFromSQL = AddCheckBox(*items, "CheckBoxParseFromSQL", QStringLiteral(" Parse from SQL"));
  CheckBoxSQLKeywords = AddCheckBox(*items, "CheckBoxSQLKeywords", QStringLiteral(" SQL keywords"));
  CheckBoxTableNames = AddCheckBox(*items, "CheckBoxTableNames", QStringLiteral(" Table names"));
  CheckBoxViewNames = AddCheckBox(*items, "CheckBoxViewNames", QStringLiteral(" View names"));
  CheckBoxColumnNames = AddCheckBox(*items, "CheckBoxColumnNames", QStringLiteral(" Column names"));
  CheckBoxFunctionNames = AddCheckBox(*items, "CheckBoxFunctionNames", QStringLiteral(" Function names"));
  CheckBoxProcedureNames = AddCheckBox(*items, "CheckBoxProcedureNames", QStringLiteral(" Procedure names"));
  CheckBoxPackageNames = AddCheckBox(*items, "CheckBoxPackageNames", QStringLiteral(" Package names"));

  using O = TOptionsContainer;
  // Each binding reads a control field that was assigned above, so the whole block has to follow
  // the creation of the controls.
  FBindings.Check(CheckBoxActive, &O::CompletionProposalActive, &O::SetCompletionProposalActive);
  // The shortcut is bound by its text and not by its position, unlike the two case lists. What
  // matters for a stored shortcut is therefore the spelling that EditorShortCutTexts() offers, not
  // its place in the list.
  FBindings.ListText(ComboBoxShortcut, &O::CompletionProposalShortcut, &O::SetCompletionProposalShortcut);
  FBindings.Check(CheckBoxAutoInvoke, &O::CompletionProposalAutoInvoke, &O::SetCompletionProposalAutoInvoke);
  FBindings.Spin(SpinEditDelayInterval, &O::CompletionProposalAliasDelayInterval,
                 &O::SetCompletionProposalAliasDelayInterval, 300);
  FBindings.Spin(SpinEditNumberOfRows, &O::CompletionProposalNumberOfRows, &O::SetCompletionProposalNumberOfRows, 8);
  // Bound by index, so the option depends on the order of the case texts in InitControlsHook.
  FBindings.ListIndex(ComboBoxKeywordCase, &O::CompletionProposalKeywordCase, &O::SetCompletionProposalKeywordCase);
  // The control says match case, the option says case sensitive; both mean the same direction, so
  // no value is inverted.
  FBindings.Check(CheckBoxMatchCase, &O::CompletionProposalCaseSensitive, &O::SetCompletionProposalCaseSensitive);
  FBindings.Check(CheckBoxShowDescription, &O::CompletionProposalShowDescription, &O::SetCompletionProposalShowDescription);
  FBindings.Check(CheckBoxSortByDescription, &O::CompletionProposalSortByDescription,
                  &O::SetCompletionProposalSortByDescription);
  FBindings.Check(CheckBoxAliasEnabled, &O::CompletionProposalAliasEnabled, &O::SetCompletionProposalAliasEnabled);
  FBindings.ListIndex(ComboBoxAliasCase, &O::CompletionProposalAliasCase, &O::SetCompletionProposalAliasCase);
  FBindings.Check(CheckBoxShowFieldType, &O::CompletionProposalAliasShowFieldType, &O::SetCompletionProposalAliasShowFieldType);
  // The position in the braces is the index: Name is 0 and Position is 1. Swapping the two buttons
  // here would exchange the meaning of the option without any visible change on the page.
  FBindings.RadioIndex({RadioButtonAliasSortByName, RadioButtonAliasSortByPosition}, &O::CompletionProposalAliasSortBy,
                       &O::SetCompletionProposalAliasSortBy);
  // In the items group some captions and options differ in wording: this box is bound to parsing
  // items from the text, and the SQL keywords box to adding the highlighter's keywords. Search for
  // the option name, not the caption, when following a setting into other code.
  FBindings.Check(CheckBoxParseFromSQL, &O::CompletionProposalParseItemsFromText, &O::SetCompletionProposalParseItemsFromText);
  FBindings.Check(CheckBoxSQLKeywords, &O::CompletionProposalAddHighlighterKeywords,
                  &O::SetCompletionProposalAddHighlighterKeywords);
  FBindings.Check(CheckBoxTableNames, &O::CompletionProposalAddTableNames, &O::SetCompletionProposalAddTableNames);
  FBindings.Check(CheckBoxViewNames, &O::CompletionProposalAddViewNames, &O::SetCompletionProposalAddViewNames);
  FBindings.Check(CheckBoxColumnNames, &O::CompletionProposalAddColumnNames, &O::SetCompletionProposalAddColumnNames);
  FBindings.Check(CheckBoxFunctionNames, &O::CompletionProposalAddFunctionNames, &O::SetCompletionProposalAddFunctionNames);
  FBindings.Check(CheckBoxProcedureNames, &O::CompletionProposalAddProcedureNames, &O::SetCompletionProposalAddProcedureNames);
  FBindings.Check(CheckBoxPackageNames, &O::CompletionProposalAddPackageNames, &O::SetCompletionProposalAddPackageNames);
}

void TOptionsEditorCompletionProposalFrame::InitControlsHook()
{
  // The texts come from a shared function instead of being written here, so the choices are
  // maintained in one place.
  ComboBoxShortcut->addItems(EditorShortCutTexts());
  // One list serves both keyword and alias case, which gives an index the same meaning in both: 0
  // is upper case, 1 lower case and 2 sentence case. New cases belong at the end, or the existing
  // indices shift.
  const QStringList cases{QStringLiteral("Upper case"), QStringLiteral("Lower case"), QStringLiteral("Sentence case")};
  ComboBoxKeywordCase->addItems(cases);
  ComboBoxAliasCase->addItems(cases);
}

TOptionsEditorCompletionProposalFrame* OptionsEditorCompletionProposalFrame(QWidget* AOwner)
{
  // The guarded pointer is static, so it outlives a single call, and Qt resets it to null when the
  // page is destroyed.
  static QPointer<TOptionsEditorCompletionProposalFrame> page;
  return OptionsPage(page, AOwner);
}
