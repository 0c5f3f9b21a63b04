/*
 * Drives the editor pages of the options form through their controls and checks two things: which
 * text a control stores under which option key, and which controls are enabled as their switches
 * change. The storing tests are tables whose rows give a page index, a control, an input, a key
 * and the text expected there; ExpectStored works through them, optionally on given settings text.
 * The other tests call Settings first and then inspect the live form inside the callback given to
 * Run. Both styles use the same page indexes, so renumbering a page affects the rows and the
 * ShowPage calls alike.
 */
#include "tests/app/options/OptionsPageInput.h"

#include "app/options/Reredure.Frame.Options.Editor.CompletionProposal.h"
#include "app/options/Reredure.Frame.Options.Editor.LeftMargin.h"
#include "app/options/Reredure.Frame.Options.Editor.Options.h"
#include "app/options/Reredure.Options.ShortCuts.h"
#include "controls/MyControl.ComboBox.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>

namespace {

using OptionsEditorPages = OptionsPageFixture;

} // namespace

// The page index in a row is needed because object names repeat: CheckBoxVisible stands for
// ShowCaret on page 27, LeftMarginVisible on page 31 and MinimapChecked on page 33. Options are
// compared as stored text, so a check box gives "True" or "False" and a number gives its digits.
TEST_F(OptionsEditorPages, EachControlStoresItsOption)
{
  // Several number fields are tried with an empty text too, because a blank must give the option's
  // own fallback and not zero: SpinEditLineNumbersStartFrom stores "0" when 0 is typed but "1"
  // when emptied, and an emptied SpinEditWidth gives 57 on page 31 but 2 on page 43. Choose takes
  // a list index, which most combo boxes here store as it is, while the shortcut box stores the
  // text of the entry, Ctrl+A for index 1. Pick goes by the shown text, which can differ from the
  // stored one: Window Background is stored as clWindow.
  const TPageRow rows[] = {
    {26, "CheckBoxAutoCommit", Click(), "AutoCommit", "True"},
    {26, "CheckBoxAutoIndent", Click(), "AutoIndent", "False"},
    {26, "CheckBoxAutoRollbackOnError", Click(), "AutoRollbackOnError", "True"},
    {26, "CheckBoxAutoSave", Click(), "AutoSave", "True"},
    {26, "SpinEditBorderWidth", Type("3"), "EditorBorderWidth", "3"},
    {26, "SpinEditBorderWidth", Type(""), "EditorBorderWidth", "1"},
    {26, "CheckBoxDragDropEditing", Click(), "DragDropEditing", "False"},
    {26, "CheckBoxDropFiles", Click(), "DropFiles", "False"},
    {26, "CheckBoxGroupUndo", Click(), "GroupUndo", "False"},
    {26, "SpinEditLineSpacing", Type("2"), "LineSpacing", "2"},
    {26, "SpinEditLineSpacing", Type(""), "LineSpacing", "1"},
    {26, "CheckBoxFetchAll", Click(), "SQLEditorFetchAllEnabled", "False"},
    {26, "CheckBoxFormatSQL", Click(), "SQLEditorFormatSQLInSQLInsert", "True"},
    {26, "CheckBoxSaveModifiedFiles", Click(), "SQLEditorSaveModifiedFiles", "True"},
    {26, "CheckBoxShowControlCharacters", Click(), "SQLEditorShowControlCharacters", "False"},
    {26, "CheckBoxShowDataGridColumnFilter", Click(), "SQLEditorShowDataGridColumnFilter", "False"},
    {26, "CheckBoxShowExecutionLogDate", Click(), "SQLEditorShowExecutionLogDate", "True"},
    {26, "CheckBoxShowExecutionLogTime", Click(), "SQLEditorShowExecutionLogTime", "True"},
    {26, "CheckBoxShowExecutionTimeInterval", Click(), "SQLEditorShowExecutionTimeInterval", "True"},
    {26, "CheckBoxShowNonBreakingSpaceAsSpace", Click(), "SQLEditorShowNonBreakingSpaceAsSpace", "False"},
    {26, "CheckBoxShowNullCharacters", Click(), "SQLEditorShowNullCharacters", "False"},
    {26, "CheckBoxShowObjectTree", Click(), "SQLEditorShowObjectTree", "False"},
    {26, "CheckBoxShowRowSelectCheckboxes", Click(), "SQLEditorShowRowSelectCheckboxes", "True"},
    {26, "CheckBoxShowZeroWidthSpaceCharacters", Click(), "SQLEditorShowZeroWidthSpaceCharacters", "True"},
    {26, "CheckBoxSQLHistoryEnabled", Click(), "SQLHistoryEnabled", "False"},
    {26, "SpinEditSQLHistoryItemsCount", Type("50"), "SQLHistoryItemsCount", "50"},
    {26, "SpinEditSQLHistoryItemsCount", Type(""), "SQLHistoryItemsCount", "16"},
    {26, "ComboBoxShortcut", Choose(1), "SecondarySQLRunShortcut", "Ctrl+A"},
    {26, "ComboBoxShortcut", Pick("Shift+Ctrl+F1"), "SecondarySQLRunShortcut", "Shift+Ctrl+F1"},
    {26, "CheckBoxTrailingLineBreak", Click(), "TrailingLineBreak", "True"},
    {26, "CheckBoxTrimTrailingSpaces", Click(), "TrimTrailingSpaces", "False"},
    {26, "CheckBoxUndoAfterSave", Click(), "UndoAfterSave", "False"},
    {27, "CheckBoxVisible", Click(), "ShowCaret", "False"},
    {27, "CheckBoxRightMouseClickMovesCaret", Click(), "RightMouseClickMovesCaret", "True"},
    {27, "CheckBoxNonblinkingCaretEnabled", Click(), "ShowNonblinkingCaret", "True"},
    {27, "ColorBoxNonblinkingCaretBackground", Pick("Red"), "NonblinkingCaretBackgroundColor", "clRed"},
    {27, "ColorBoxNonblinkingCaretForeground", Pick("Window Background"), "NonblinkingCaretForegroundColor", "clWindow"},
    {27, "ComboBoxStylesInsertCaret", Choose(4), "InsertCaret", "4"},
    {27, "ComboBoxStylesOverwriteCaret", Choose(0), "OverwriteCaret", "0"},
    {27, "CheckBoxMultipleCaretsActive", Click(), "MultipleCaretsActive", "False"},
    {27, "CheckBoxMultipleCaretsShowActiveLine", Click(), "MultipleCaretsShowActiveLine", "False"},
    {27, "CheckBoxMultipleCaretsShowGhost", Click(), "MultipleCaretsShowGhost", "False"},
    {28, "CheckBoxActive", Click(), "CompletionProposalActive", "False"},
    {28, "ComboBoxShortcut", Pick("Ctrl+Enter"), "CompletionProposalShortcut", "Ctrl+Enter"},
    {28, "CheckBoxAutoInvoke", Click(), "CompletionProposalAutoInvoke", "True"},
    {28, "SpinEditDelayInterval", Type("150"), "CompletionProposalAliasDelayInterval", "150"},
    {28, "SpinEditDelayInterval", Type(""), "CompletionProposalAliasDelayInterval", "300"},
    {28, "SpinEditNumberOfRows", Type(""), "CompletionProposalNumberOfRows", "8"},
    {28, "ComboBoxKeywordCase", Choose(2), "CompletionProposalKeywordCase", "2"},
    {28, "CheckBoxMatchCase", Click(), "CompletionProposalCaseSensitive", "False"},
    {28, "CheckBoxShowDescription", Click(), "CompletionProposalShowDescription", "False"},
    {28, "CheckBoxSortByDescription", Click(), "CompletionProposalSortByDescription", "False"},
    {28, "CheckBoxAliasEnabled", Click(), "CompletionProposalAliasEnabled", "False"},
    {28, "ComboBoxAliasCase", Choose(0), "CompletionProposalAliasCase", "0"},
    {28, "CheckBoxShowFieldType", Click(), "CompletionProposalAliasShowFieldType", "True"},
    {28, "RadioButtonAliasSortByPosition", Click(), "CompletionProposalAliasSortBy", "1"},
    {28, "CheckBoxParseFromSQL", Click(), "CompletionProposalParseItemsFromText", "False"},
    {28, "CheckBoxSQLKeywords", Click(), "CompletionProposalAddHighlighterKeywords", "False"},
    {28, "CheckBoxTableNames", Click(), "CompletionProposalAddTableNames", "False"},
    {28, "CheckBoxViewNames", Click(), "CompletionProposalAddViewNames", "False"},
    {28, "CheckBoxColumnNames", Click(), "CompletionProposalAddColumnNames", "False"},
    {28, "CheckBoxFunctionNames", Click(), "CompletionProposalAddFunctionNames", "False"},
    {28, "CheckBoxProcedureNames", Click(), "CompletionProposalAddProcedureNames", "False"},
    {28, "CheckBoxPackageNames", Click(), "CompletionProposalAddPackageNames", "False"},
    {31, "CheckBoxVisible", Click(), "LeftMarginVisible", "False"},
    {31, "CheckBoxAutosize", Click(), "LeftMarginAutosize", "False"},
    {31, "SpinEditWidth", Type("70"), "LeftMarginWidth", "70"},
    {31, "SpinEditWidth", Type(""), "LeftMarginWidth", "57"},
    {31, "CheckBoxShowLineState", Click(), "LeftMarginShowLineState", "True"},
    {31, "CheckBoxLineNumbersVisible", Click(), "LeftMarginLineNumbersVisible", "False"},
    {31, "CheckBoxShowInTens", Click(), "LeftMarginLineNumbersShowInTens", "True"},
    {31, "CheckBoxShowLeadingZeros", Click(), "LeftMarginLineNumbersShowLeadingZeros", "True"},
    {31, "CheckBoxShowAfterLastLine", Click(), "LeftMarginLineNumbersShowAfterLastLine", "True"},
    {31, "SpinEditLineNumbersStartFrom", Type("0"), "LeftMarginLineNumbersStartFrom", "0"},
    {31, "SpinEditLineNumbersStartFrom", Type(""), "LeftMarginLineNumbersStartFrom", "1"},
    {31, "CheckBoxShowBookmarks", Click(), "LeftMarginShowBookmarks", "False"},
    {31, "CheckBoxShowBookmarkPanel", Click(), "LeftMarginShowBookmarkPanel", "False"},
    {31, "SpinEditBookmarkPanelWidth", Type(""), "LeftMarginBookmarkPanelWidth", "20"},
    {31, "ColorComboBoxBookmarkLineColor", Pick("Red"), "LeftMarginBookmarkLineColor", "clRed"},
    {32, "CheckBoxAutoComplete", Click(), "MatchingPairAutoComplete", "True"},
    {32, "RadioButtonUnderline", Click(), "MatchingPairHighlight", "False"},
    {32, "CheckBoxHighlightActive", Click(), "MatchingPairActive", "False"},
    {32, "CheckBoxHighlightAfterToken", Click(), "MatchingPairHighlightAfterToken", "True"},
    {32, "CheckBoxHighlightUnmatched", Click(), "MatchingPairHighlightUnmatched", "False"},
    {33, "CheckBoxVisible", Click(), "MinimapChecked", "True"},
    {33, "ComboBoxAlign", Choose(0), "MinimapAlign", "0"},
    {33, "SpinEditWidth", Type(""), "MinimapWidth", "100"},
    {33, "CheckBoxShowBookmarks", Click(), "MinimapShowBookmarks", "True"},
    {33, "CheckBoxShowBorder", Click(), "MinimapShowBorder", "True"},
    {33, "CheckBoxShowSearchResults", Click(), "MinimapShowSearchResults", "True"},
    {33, "CheckBoxShowSelection", Click(), "MinimapShowSelection", "False"},
    {33, "CheckBoxShowShadow", Click(), "MinimapShowShadow", "True"},
    {33, "CheckBoxBlendingEnabled", Click(), "MinimapUseBlending", "True"},
    {33, "CheckBoxBlendingInvert", Click(), "MinimapInvertBlending", "True"},
    {34, "CheckBoxVisible", Click(), "RightMarginVisible", "True"},
    {34, "SpinEditPosition", Type("120"), "RightMarginPosition", "120"},
    {34, "SpinEditPosition", Type(""), "RightMarginPosition", "80"},
    {34, "CheckBoxAutoLineBreak", Click(), "RightMarginAutoLineBreak", "True"},
    {34, "CheckBoxMouseMove", Click(), "RightMarginMouseMove", "False"},
    {34, "CheckBoxShowMovingHint", Click(), "RightMarginShowMovingHint", "False"},
    {35, "CheckBoxVisible", Click(), "RulerVisible", "True"},
    {35, "CheckBoxShowSelection", Click(), "RulerShowSelection", "False"},
    {35, "SpinEditHeight", Type(""), "RulerHeight", "18"},
    {36, "CheckBoxHalfPage", Click(), "ScrollHalfPage", "True"},
    {36, "CheckBoxHintFollows", Click(), "ScrollHintFollows", "True"},
    {36, "CheckBoxPastEndOfFile", Click(), "ScrollPastEndOfFile", "True"},
    {36, "CheckBoxPastEndOfLineMarker", Click(), "ScrollPastEndOfLineMarker", "True"},
    {36, "CheckBoxShowHint", Click(), "ScrollShowHint", "False"},
    {36, "CheckBoxShowShadow", Click(), "ScrollShowShadow", "False"},
    {36, "CheckBoxShowHorizontalScrollBar", Click(), "ScrollShowHorizontalScrollBar", "False"},
    {36, "CheckBoxShowVerticalScrollBar", Click(), "ScrollShowVerticalScrollBar", "False"},
    {37, "CheckBoxVisible", Click(), "SearchVisible", "True"},
    {37, "ComboBoxSearchBarAlign", Choose(1), "SearchBarAlign", "1"},
    {37, "CheckBoxBeepIfSearchStringNotFound", Click(), "SearchBeepIfSearchStringNotFound", "False"},
    {37, "CheckBoxClearWhenClosed", Click(), "SearchClearWhenClosed", "False"},
    {37, "CheckBoxEntireScope", Click(), "SearchEntireScope", "True"},
    {37, "CheckBoxFileSpecificSearch", Click(), "FileSpecificSearch", "True"},
    {37, "CheckBoxFindWordAtCursor", Click(), "FindWordAtCursor", "False"},
    {37, "CheckBoxHighlightResult", Click(), "SearchHighlightResult", "False"},
    {37, "CheckBoxMatchCase", Click(), "SearchCaseSensitive", "True"},
    {37, "CheckBoxShowSearchMatchNotFound", Click(), "SearchShowSearchMatchNotFound", "False"},
    {37, "CheckBoxShowSearchStringNotFound", Click(), "SearchShowSearchStringNotFound", "True"},
    {37, "CheckBoxUseUpAndDownArrowKeysToFind", Click(), "SearchUseUpAndDownArrowKeysToFind", "False"},
    {37, "CheckBoxWholeWords", Click(), "SearchWholeWordsOnly", "True"},
    {37, "CheckBoxWrapAround", Click(), "SearchWrapAround", "True"},
    {37, "CheckBoxShowSearchMap", Click(), "ShowSearchMap", "True"},
    {37, "ComboBoxSearchMapAlign", Choose(0), "SearchMapAlign", "0"},
    {37, "CheckBoxSearchOnTypingEnabled", Click(), "SearchSearchOnTyping", "False"},
    {37, "SpinEditSearchOnTypingDelayInterval", Type("700"), "SearchSearchOnTypingDelayInterval", "700"},
    {38, "CheckBoxVisible", Click(), "SelectionVisible", "False"},
    {38, "CheckBoxALTSetsColumnMode", Click(), "ALTSetsColumnMode", "False"},
    {38, "CheckBoxAutoCopyToClipboard", Click(), "SelectionAutoCopyToClipboard", "True"},
    {38, "CheckBoxExpandPrefixCharacters", Click(), "SelectionExpandPrefixCharacters", "True"},
    {38, "EditExpandPrefixCharacters", Type(" $@ "), "SelectionPrefixCharacters", "$@"},
    {38, "CheckBoxExpandRealNumbers", Click(), "SelectionExpandRealNumbers", "True"},
    {38, "CheckBoxHighlightSimilarTerms", Click(), "HighlightSimilarTerms", "False"},
    {38, "CheckBoxTermsMatchCase", Click(), "SelectionTermsCaseSensitive", "False"},
    {38, "CheckBoxTripleClickRowSelect", Click(), "TripleClickRowSelect", "True"},
    {39, "CheckBoxCaseSensitive", Click(), "SortCaseSensitive", "False"},
    {39, "CheckBoxNaturalSortOrder", Click(), "SortNaturalSortOrder", "False"},
    {40, "CheckBoxVisible", Click(), "SpecialCharsEnabled", "True"},
    {40, "ComboBoxArrowStyle", Choose(1), "SpecialCharsStyle", "1"},
    {40, "RadioButtonTextColor", Click(), "SpecialCharsUseTextColor", "True"},
    {40, "RadioButtonCustomColor", Click(), "SpecialCharsUseColor", "True"},
    {40, "RadioButtonCustomColor", Click(), "SpecialCharsUseMiddleColor", "False"},
    {40, "RadioButtonCustomColor", Click(), "SpecialCharsUseTextColor", "False"},
    {40, "ColorComboBoxColor", Pick("Red"), "SpecialCharsColor", "clRed"},
    {40, "CheckBoxLineBreakVisible", Click(), "SpecialCharsLineBreakVisible", "False"},
    {40, "ColorComboBoxLineBreakColor", Pick("Blue"), "SpecialCharsLineBreakColor", "clBlue"},
    {40, "ComboBoxLineBreakStyle", Choose(3), "SpecialCharsLineBreakStyle", "3"},
    {40, "CheckBoxSelectionVisible", Click(), "SpecialCharsSelectionVisible", "True"},
    {40, "ColorComboBoxSelectionColor", Pick("Green"), "SpecialCharsSelectionColor", "clGreen"},
    {41, "CheckBoxActive", Click(), "SyncEditActive", "True"},
    {41, "CheckBoxMatchCase", Click(), "SyncEditCaseSensitive", "False"},
    {41, "CheckBoxShowActivateIcon", Click(), "SyncEditShowActivateIcon", "True"},
    {42, "CheckBoxBoldActiveTab", Click(), "FileBoldActiveTab", "True"},
    {42, "CheckBoxCloseTabByDblClick", Click(), "FileCloseTabByDblClick", "True"},
    {42, "CheckBoxCloseTabByMiddleClick", Click(), "FileCloseTabByMiddleClick", "True"},
    {42, "CheckBoxDimReadOnlyWhenNotActive", Click(), "FileDimReadOnlyWhenNotActive", "False"},
    {42, "CheckBoxEnlargeActiveTab", Click(), "FilerEnlargeActiveTab", "True"},
    {42, "CheckBoxMultiline", Click(), "FileMultiLine", "True"},
    {42, "CheckBoxRightClickSelect", Click(), "FileRightClickSelect", "False"},
    {42, "CheckBoxSaveTabs", Click(), "FileSaveTabs", "False"},
    {42, "CheckBoxShowFileExtension", Click(), "FileShowFileExtension", "True"},
    {42, "CheckBoxShowIcon", Click(), "FileShowImage", "False"},
    {42, "ComboBoxShowCloseButton", Choose(4), "FileShowCloseButton", "4"},
    {42, "SpinEditTabHeight", Type("30"), "FileTabHeight", "30"},
    {42, "SpinEditTabMargin", Type("0"), "FileTabMargin", "0"},
    {42, "SpinEditTabSpacing", Type("9"), "FileTabSpacing", "9"},
    {42, "RadioButtonFontCustom", Click(), "FileUseSystemFont", "False"},
    {42, "RadioButtonFontSizeCustom", Click(), "FileUseSystemFontSize", "False"},
    {42, "CheckBoxNewFileButtonVisible", Click(), "FileShowNewFileButton", "False"},
    {42, "CheckBoxNewFileButtonShowHint", Click(), "FileShowNewFileButtonHint", "False"},
    {42, "ComboBoxNewFileButtonImage", Choose(2), "FileNewFileButtonImage", "2"},
    {43, "CheckBoxColumns", Click(), "TabsColumns", "False"},
    {43, "CheckBoxPreviousLineIndent", Click(), "TabsPreviousLineIndent", "True"},
    {43, "CheckBoxSelectedBlockIndent", Click(), "SelectedBlockIndent", "False"},
    {43, "CheckBoxTabsToSpaces", Click(), "TabsToSpaces", "False"},
    {43, "SpinEditWidth", Type("4"), "TabWidth", "4"},
    {43, "SpinEditWidth", Type(""), "TabWidth", "2"},
    {46, "CheckBoxActive", Click(), "WordWrapActive", "True"},
    {46, "ComboBoxWidth", Choose(1), "WordWrapWidth", "1"},
  };
  // No settings text is passed, so a control that is disabled by default belongs in the next test
  // instead. Where one input changes several options, the input is repeated with one row for each:
  // a click on RadioButtonCustomColor must turn SpecialCharsUseColor on and both
  // SpecialCharsUseMiddleColor and SpecialCharsUseTextColor off. Blanks around the prefix
  // characters are dropped, so typing " $@ " must store "$@".
  ExpectStored(rows);
}

// Controls that are disabled on the default settings, on settings that enable them.
TEST_F(OptionsEditorPages, EnabledControlsStoreTheirOptions)
{
  // The row count can be edited only while fetching all rows is off. That switch is on by default,
  // as the CheckBoxFetchAll row of the test above shows by expecting "False" after one click.
  const TPageRow fetch[] = {
    {26, "SpinEditFetchRows", Type("42"), "SQLEditorFetchRowsCount", "42"},
    {26, "SpinEditFetchRows", Type(""), "SQLEditorFetchRowsCount", "500"},
  };
  // The settings text has the layout of an ini file: a section line, then one key and value to a
  // line, each ended by a line break. The keys are the same names that the rows use.
  ExpectStored(fetch, QStringLiteral("[Options]\nSQLEditorFetchAllEnabled=False\n"));
  // The expected texts depend on the settings passed below as well as on the input. Folding starts
  // switched on there, so one click on CheckBoxVisible must store "False"; with folding off at the
  // start the same click would give "True". The emptied number fields have different fallbacks
  // again: 300 for the delay, 40 for the hint rows and 3 for the padding.
  const TPageRow folding[] = {
    {30, "CheckBoxVisible", Click(), "ShowCodeFolding", "False"},
    {30, "SpinEditDelayInterval", Type("500"), "CodeFoldingDelayInterval", "500"},
    {30, "SpinEditDelayInterval", Type(""), "CodeFoldingDelayInterval", "300"},
    {30, "ComboBoxMarkStyle", Choose(2), "CodeFoldingMarkStyle", "2"},
    {30, "CheckBoxShowCollapsedCodeHint", Click(), "ShowCollapsedCodeHint", "False"},
    {30, "SpinEditHintRowCount", Type(""), "CodeFoldingHintRowCount", "40"},
    {30, "CheckBoxExpandByHintClick", Click(), "ExpandByHintClick", "False"},
    {30, "CheckBoxShowCollapseMarkAtTheEnd", Click(), "ShowCollapseMarkAtTheEnd", "True"},
    {30, "CheckBoxShowCollapsedLine", Click(), "ShowCollapsedLine", "True"},
    {30, "CheckBoxFoldMultilineComments", Click(), "FoldMultilineComments", "True"},
    {30, "CheckBoxHighlightMatchingPair", Click(), "HighlightMatchingPair", "False"},
    {30, "CheckBoxShowTreeLine", Click(), "ShowTreeLine", "False"},
    {30, "CheckBoxGuideLinesVisible", Click(), "ShowIndentGuides", "False"},
    {30, "CheckBoxGuideLinesHighlight", Click(), "HighlightGuideLines", "True"},
    {30, "CheckBoxGuideLinesHideInActiveRow", Click(), "HideGuideLinesInActiveRow", "True"},
    {30, "ComboBoxGuideLinesHideAtFirstColumn", Choose(2), "CodeFoldingGuideLineHideAtFirstColumn", "2"},
    {30, "ComboBoxGuideLinesStyle", Choose(1), "CodeFoldingGuideLineStyle", "1"},
    {30, "ComboBoxGuideLinesHighlightStyle", Choose(2), "FoldingGuideLineHighlightStyle", "2"},
    {30, "SpinEditGuideLinesPadding", Type(""), "CodeFoldingGuideLinesPadding", "3"},
  };
  // With ShowCodeFolding off, the other controls of page 30 are disabled, which
  // FoldingVisibleSwitchesThePage checks, so the rows above need it on.
  ExpectStored(folding, QStringLiteral("[Options]\nShowCodeFolding=True\n"));
  // The limit of 512 is tried from close by and from far away: 513 is the first size past it, and
  // 100000 has more digits than the limit itself. Both must be stored as 512, neither refused nor
  // cut to its leading digits. Small sizes such as 2 for the minimap must pass unchanged.
  const TPageRow fonts[] = {
    {45, "CheckBoxUseSameSettingsForAllColorThemes", Click(), "UseSameFontSettingsForAllColorThemes", "False"},
    {45, "FontComboBoxText", Pick("DejaVu Sans"), "TextFontName", "DejaVu Sans"},
    {45, "SpinEditText", Type("12"), "TextFontSize", "12"},
    {45, "SpinEditRuler", Type("7"), "RulerFontSize", "7"},
    {45, "SpinEditMinimap", Type("2"), "MinimapFontSize", "2"},
    {45, "SpinEditLineNumbers", Type("10"), "LineNumbersFontSize", "10"},
    {45, "SpinEditCompletionProposal", Type("11"), "CompletionProposalFontSize", "11"},
    {45, "SpinEditCodeFoldingHint", Type("9"), "CodeFoldingHintFontSize", "9"},
    // A size past what the platform's font dialog takes is the largest it takes.
    {45, "SpinEditText", Type("100000"), "TextFontSize", "512"},
    {45, "SpinEditText", Type("513"), "TextFontSize", "512"},
  };
  // The font controls are usable while this switch is on, as EnableRulesFollowTheirSwitches shows
  // for page 45. It also explains the first row, where one click has to store "False".
  ExpectStored(fonts, QStringLiteral("[Options]\nUseSameFontSettingsForAllColorThemes=True\n"));
  // The tab font size has the same upper limit as the editor fonts, so 100000 becomes 512 here
  // too.
  const TPageRow tabs[] = {
    {42, "SpinEditFontSize", Type("11"), "FileFontSize", "11"},
    {42, "SpinEditFontSize", Type("100000"), "FileFontSize", "512"},
    {42, "FontComboBoxFont", Pick("DejaVu Sans"), "FileFontName", "DejaVu Sans"},
  };
  // Font name and font size have separate switches, and releasing one leaves the other control
  // disabled. Both must therefore be turned off for these rows to reach both controls.
  ExpectStored(tabs, QStringLiteral("[Options]\nFileUseSystemFontSize=False\nFileUseSystemFont=False\n"));
}

// Pins the order of the shortcut list by sampling positions in it. The list is shared by two pages
// that differ in one entry, so adding or moving a shortcut means changing the counts and indexes
// in this test for both pages.
TEST_F(OptionsEditorPages, ShortcutListsHoldThePlatformTexts)
{
  EXPECT_EQ(EditorShortCuts().size(), 112u);
  // Entry 0 is the key code 0, meaning no shortcut; the combo box on page 26 shows it as "None".
  EXPECT_EQ(EditorShortCuts()[0], 0);
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(26, false);
    TMyComboBox* run = OptionsEditorOptionsFrame(&AForm)->ComboBoxShortcut;
    // The fixed indexes below make sense only for a list of this length, so a wrong count ends the
    // callback at once. ASSERT_EQ returns from the lambda alone, which works because the lambda
    // returns nothing.
    ASSERT_EQ(run->count(), 112);
    // The settings are empty, so no secondary run shortcut has been chosen and the box must start
    // on "None".
    EXPECT_EQ(run->currentIndex(), 0);
    const QStringList expected{QStringLiteral("None"), QStringLiteral("Ctrl+A")};
    EXPECT_EQ(run->itemText(0), expected[0]);
    EXPECT_EQ(run->itemText(1), expected[1]);
    // The sampled positions mark where groups begin. Ctrl+A stands at 1 and Ctrl+Alt+A at 27, a
    // distance of 26, which is one place for each letter; F1 follows after another 26, at 53.
    EXPECT_EQ(run->itemText(27), QStringLiteral("Ctrl+Alt+A"));
    EXPECT_EQ(run->itemText(53), QStringLiteral("F1"));
    EXPECT_EQ(run->itemText(89), QStringLiteral("Shift+Ctrl+F1"));
    // These ten texts and Shift+Ins share the end of the list. With 112 entries the last index is
    // 111, and 101 to 111 gives eleven places, so the ten must fill 101 to 110 in some order.
    // findText returns -1 for a missing text, which fails the same comparison.
    for (const char* text : {"Ctrl+Enter", "Ctrl+Space", "Shift+Enter", "Alt+BkSp", "Shift+Alt+BkSp", "Del", "Ctrl+Del",
                             "Shift+Del", "Ins", "Ctrl+Ins"})
      EXPECT_GE(run->findText(QLatin1String(text)), 101) << text;
    EXPECT_EQ(run->itemText(111), QStringLiteral("Shift+Ins"));
    // Delete or Backspace released in the box chooses "None" again; other keys do not.
    for (Qt::Key key : {Qt::Key_Delete, Qt::Key_Backspace})
    {
      // Any index other than 0 would serve as the start, since the reset must be visible as a
      // change. It is set again in each pass because the pass before it ended at 0.
      run->setCurrentIndex(5);
      // A release is sent without a press, so the combo box's own search by typed letter, which
      // works on presses, cannot move the selection. The letter A acts as the counter-check: it
      // must leave index 5 alone before the tested key resets it.
      QTest::keyRelease(run, Qt::Key_A);
      EXPECT_EQ(run->currentIndex(), 5);
      QTest::keyRelease(run, key);
      EXPECT_EQ(run->currentIndex(), 0);
    }

    AForm.ShowPage(28, false);
    TMyComboBox* completion = OptionsEditorCompletionProposalFrame(&AForm)->ComboBoxShortcut;
    // One entry fewer than on page 26: the completion shortcut cannot be set to nothing here, so
    // "None" is left out and 112 becomes 111. Indexes on this page are therefore not
    // interchangeable with those of the other box, and the checks below go by text.
    EXPECT_EQ(completion->count(), 111);
    EXPECT_EQ(completion->findText(QStringLiteral("None")), -1);
    EXPECT_EQ(completion->currentText(), QStringLiteral("Ctrl+Space"));
  });
}

// Walks through the nested switches of the folding page. The highlight style needs three of them
// on at once: folding, guide lines and highlighting. The test turns them on from the outside in,
// then takes the middle one away.
TEST_F(OptionsEditorPages, FoldingVisibleSwitchesThePage)
{
  // Guide lines are on and highlighting is off, so after folding is switched on, one part of the
  // page must wake up while the highlight style stays disabled. All three values are given so that
  // the outcome does not hang on defaults.
  Settings(QStringLiteral("[Options]\nShowCodeFolding=False\nShowIndentGuides=True\nHighlightGuideLines=False\n"));
  Run([&](TOptionsForm& AForm) {
    // The page is shown before its controls are looked up. Control receives just the form and an
    // object name, and names such as CheckBoxVisible occur on several pages.
    AForm.ShowPage(30, false);
    auto* visible = Control<QCheckBox>(AForm, "CheckBoxVisible");
    // The parent of the main switch serves as the root of the search, so the switch has to remain
    // a direct child of the widget that holds the whole page.
    QWidget* page = visible->parentWidget();
    // findChildren descends through all levels, so controls inside group boxes are covered too.
    // The type filter leaves out labels and the inner parts of compound widgets, whose state is
    // not checked. A new kind of input control would have to be added to the filter to be covered.
    for (QWidget* control : page->findChildren<QWidget*>())
      if (control != visible && (qobject_cast<QCheckBox*>(control) || qobject_cast<QComboBox*>(control) ||
                                 qobject_cast<QSpinBox*>(control) || qobject_cast<QGroupBox*>(control)))
      {
        // isEnabled is also false for a child of a disabled widget, so disabling a group box is
        // enough for the controls inside it.
        EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
      }
    // Switching folding on must enable the guide line controls by itself, without the page being
    // shown again.
    ClickBox(visible);
    EXPECT_TRUE(Control<QCheckBox>(AForm, "CheckBoxGuideLinesHighlight")->isEnabled());
    EXPECT_TRUE(Control<QSpinBox>(AForm, "SpinEditGuideLinesPadding")->isEnabled());
    auto* highlightStyle = Control<QComboBox>(AForm, "ComboBoxGuideLinesHighlightStyle");
    // Folding and guide lines are on by now, yet highlighting is still off, and that alone must
    // keep its style disabled.
    EXPECT_FALSE(highlightStyle->isEnabled());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxGuideLinesHighlight"));
    EXPECT_TRUE(highlightStyle->isEnabled());
    // Highlighting stays ticked while guide lines go off. The highlight style must follow the
    // outer switch as well as its own, so both style boxes end up disabled.
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxGuideLinesVisible"));
    EXPECT_FALSE(highlightStyle->isEnabled());
    EXPECT_FALSE(Control<QComboBox>(AForm, "ComboBoxGuideLinesStyle")->isEnabled());
  });
}

// Takes four pages in one run of the form and flips their switches by clicks. The state is read
// before and after, so a control that is permanently enabled or permanently disabled fails one of
// the two checks.
TEST_F(OptionsEditorPages, EnableRulesFollowTheirSwitches)
{
  // Both switches named here are turned off so that their controls begin disabled. Pages 26 and 42
  // have no entries and begin from the defaults.
  Settings(QStringLiteral("[Options]\nSearchSearchOnTyping=False\nUseSameFontSettingsForAllColorThemes=False\n"));
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(37, false);
    auto* delay = Control<QSpinBox>(AForm, "SpinEditSearchOnTypingDelayInterval");
    EXPECT_FALSE(delay->isEnabled());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxSearchOnTypingEnabled"));
    EXPECT_TRUE(delay->isEnabled());

    AForm.ShowPage(26, false);
    // The two number fields of this page follow opposite rules: the fetch count is enabled while
    // its box is not ticked, the history count while its box is ticked. Both boxes start ticked,
    // so one click on each must swap the two states.
    auto* rows = Control<QSpinBox>(AForm, "SpinEditFetchRows");
    auto* count = Control<QSpinBox>(AForm, "SpinEditSQLHistoryItemsCount");
    EXPECT_FALSE(rows->isEnabled());
    EXPECT_TRUE(count->isEnabled());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxFetchAll"));
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxSQLHistoryEnabled"));
    EXPECT_TRUE(rows->isEnabled());
    EXPECT_FALSE(count->isEnabled());

    AForm.ShowPage(45, false);
    auto* text = Control<QComboBox>(AForm, "FontComboBoxText");
    EXPECT_FALSE(text->isEnabled());
    // This switch works the other way round from the fetch box above: ticking it is what makes the
    // font controls usable. A font box and a number box are both checked, as the rule covers the
    // two kinds.
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxUseSameSettingsForAllColorThemes"));
    EXPECT_TRUE(text->isEnabled());
    EXPECT_TRUE(Control<QSpinBox>(AForm, "SpinEditCodeFoldingHint")->isEnabled());

    AForm.ShowPage(42, false);
    auto* font = Control<QComboBox>(AForm, "FontComboBoxFont");
    EXPECT_FALSE(font->isEnabled());
    // A radio button is set by click, not by changing the option behind it, so that the page's own
    // handling has to enable the font box.
    Control<QRadioButton>(AForm, "RadioButtonFontCustom")->click();
    EXPECT_TRUE(font->isEnabled());
    // The size has its own pair of radio buttons, so choosing a custom font must not unlock it.
    EXPECT_FALSE(Control<QSpinBox>(AForm, "SpinEditFontSize")->isEnabled());
  });
}

// The accessor adjusts the page besides returning it, so two things are checked: the group is wide
// enough for its texts, and calling the accessor again neither makes a new page nor widens the
// group further. Callers may then use it freely as a plain getter.
TEST_F(OptionsEditorPages, LeftMarginAccessorWidensTheLineNumbersGroupOnce)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorLeftMarginFrame* page = OptionsEditorLeftMarginFrame(&AForm);
    // Taken after the first call and before the second, so the last check compares the width
    // across one repeated call.
    const int width = page->GroupBoxLineNumbers->minimumWidth();
    // sizeHint is the room a check box asks for with its text and the current font, which can be
    // more than the width it has now. For example, a box at x 10 that asks for 200 needs a group
    // at least 10 + 200 + 12 = 222 wide.
    for (const QCheckBox* box : page->GroupBoxLineNumbers->findChildren<QCheckBox*>())
      EXPECT_GE(width, box->x() + box->sizeHint().width() + 12) << box->objectName().toStdString();
    EXPECT_EQ(OptionsEditorLeftMarginFrame(&AForm), page);
    // An accessor that added its extra width on each call would pass the loop above and fail here.
    EXPECT_EQ(page->GroupBoxLineNumbers->minimumWidth(), width);
  });
}
