/*
 * Keeps the application's settings in one process-wide object whose fields, getters and setters
 * are generated from a single macro list, so that a setting is declared in one place. ReadIniFile
 * fills the fields and the snippets from disk; Initialize then completes the grid formats that are
 * still empty, so it belongs after the read. The rest of the program works through the accessors,
 * AssignTo carries the values on to an editor, and the write methods put them back on disk.
 * Snippets stay outside the list: they have their own file, their own heap-allocated vector and
 * two flags about the state of that file.
 */
#pragma once

#include "common/Reredure.Types.h"
#include "common/RoRuvazo.IniPersist.h"
#include "platform/GridClipboardFormat.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QChar>
#include <QHash>
#include <QString>
#include <QStringList>
#include <climits>
#include <memory>
#include <vector>

// Every setting of the application and its editors: X(type, property, key in the
// section "Options", default as stored text), in declaration order, which is also the
// order of the keys in a new settings file.
#define REREDURE_OPTIONS(X) \
  /* Skin, hints and window look */ \
  X(bool, SkinAllowAnimation, "SkinAllowAnimation", "True") \
  X(bool, ShowButtonFocusRect, "ShowButtonFocusRect", "False") \
  X(bool, UseButtonColors, "UseButtonColors", "True") \
  X(bool, UseCardGroupBoxStyle, "UseCardGroupBoxStyle", "True") \
  X(bool, SkinActiveLineBackground, "SkinActiveLineBackground", "False") \
  X(bool, SkinBackground, "SkinBackground", "False") \
  X(bool, SkinBookmarkPanelBackground, "SkinBookmarkPanelBackground", "False") \
  X(bool, SkinCodeFoldingBackground, "SkinCodeFoldingBackground", "False") \
  X(bool, SkinCodeFoldingHintBackground, "SkinCodeFoldingHintBackground", "False") \
  X(bool, SkinCompletionProposalBackground, "SkinCompletionProposalBackground", "False") \
  X(bool, SkinCompletionProposalSelectionBackground, "SkinCompletionProposalSelectionBackground", "False") \
  X(bool, SkinForeground, "SkinForeground", "False") \
  X(bool, SkinLeftMarginBackground, "SkinLeftMarginBackground", "False") \
  X(bool, SkinSelectionBackground, "SkinSelectionBackground", "False") \
  X(bool, SkinSelectionForeground, "SkinSelectionForeground", "False") \
  X(bool, HintAnimated, "HintAnimated", "False") \
  X(QString, HintTemplate, "HintTemplate", "None") \
  X(int, HintHideInterval, "HintHideInterval", "4000") \
  X(int, HintShowInterval, "HintShowInterval", "500") \
  X(int, AlphaBlendValue, "AlphaBlendValue", "255") \
  /* Tab highlighting and page controls */ \
  X(bool, HighlightActiveTabBLOBEditor, "HighlightActiveTabBLOBEditor", "True") \
  X(bool, HighlightActiveTabConnection, "HighlightActiveTabConnection", "True") \
  X(bool, HighlightActiveTabDatabase, "HighlightActiveTabDatabase", "True") \
  X(bool, HighlightActiveTabDBObject, "HighlightActiveTabDBObject", "True") \
  X(bool, HighlightActiveTabSQLEditor, "HighlightActiveTabSQLEditor", "True") \
  X(bool, HighlightActiveTabDatabaseInfo, "HighlightActiveTabDatabaseInfo", "True") \
  X(bool, HighlightActiveTabUseSkinColors, "HighlightActiveTabUseSkinColors", "True") \
  X(QString, HighlightActiveTabBackgroundColor, "HighlightActiveTabBackgroundColor", "clHighlight") \
  X(QString, HighlightActiveTabForegroundColor, "HighlightActiveTabForegroundColor", "clHighlightText") \
  X(bool, SimplePageControlBLOBEditor, "SimplePageControlBLOBEditor", "False") \
  X(bool, SimplePageControlConnection, "SimplePageControlConnection", "False") \
  X(bool, SimplePageControlDatabase, "SimplePageControlDatabase", "False") \
  X(bool, SimplePageControlDBObject, "SimplePageControlDBObject", "False") \
  X(bool, SimplePageControlSQLEditor, "SimplePageControlSQLEditor", "False") \
  X(bool, SimplePageControlDatabaseInfo, "SimplePageControlDatabaseInfo", "False") \
  /* Application */ \
  X(bool, AddApplicationInOpenWithContextMenu, "AddApplicationInOpenWithContextMenu", "False") \
  X(bool, AllowDropDatabaseFiles, "AllowDropDatabaseFiles", "True") \
  X(bool, AllowMultipleInstances, "AllowMultipleInstances", "False") \
  X(bool, CheckForUpdatesAtStartup, "CheckForUpdatesAtStartup", "False") \
  X(bool, CheckForUpdatesWhenClosing, "CheckForUpdatesWhenClosing", "False") \
  X(bool, CloseMinimizes, "CloseMinimizes", "False") \
  X(bool, OpenMainFormWhenNoConnections, "OpenMainFormWhenNoConnections", "False") \
  X(bool, MinimizeToSystemTray, "MinimizeToSystemTray", "False") \
  X(int, Scaling, "Scaling", "0") \
  X(bool, UseLatestCommonDialogs, "UseLatestCommonDialogs", "False") \
  X(int, PixelsPerInch, "PixelsPerInch", "96") \
  X(int, IconBlend, "IconBlend", "222") \
  X(bool, StayOnTop, "StayOnTop", "False") \
  /* Connections and connection tabs */ \
  X(bool, AddConnectionWhenDroppingDatabaseFile, "AddConnectionWhenDroppingDatabaseFile", "True") \
  X(bool, AskConfirmationForClosingConnection, "AskConfirmationForClosingConnection", "True") \
  X(QString, BackupDirectory, "BackupDirectory", "") \
  X(QString, ConnectionDefaultCustomDirectory, "ConnectionDefaultCustomDirectory", "") \
  X(QString, ConnectionDefaultLatestDirectory, "ConnectionDefaultLatestDirectory", "") \
  X(bool, ConnectionDefaultDirectoryCurrentWindows, "ConnectionDefaultDirectoryCurrentWindows", "False") \
  X(bool, ConnectionDefaultDirectoryCustom, "ConnectionDefaultDirectoryCustom", "False") \
  X(bool, ConnectionDefaultDirectoryLatest, "ConnectionDefaultDirectoryLatest", "True") \
  X(bool, DefaultConnectionTryToConnect, "DefaultConnectionTryToConnect", "True") \
  X(bool, DefaultConnectionUseFirst, "DefaultConnectionUseFirst", "True") \
  X(bool, ConnectionBoldActiveTab, "ConnectionBoldActiveTab", "True") \
  X(bool, ConnectionEnlargeActiveTab, "ConnectionEnlargeActiveTab", "False") \
  X(bool, ConnectionCloseTabByDblClick, "ConnectionCloseTabByDblClick", "False") \
  X(bool, ConnectionCloseTabByMiddleClick, "ConnectionCloseTabByMiddleClick", "False") \
  X(bool, ConnectionMultiLine, "ConnectionMultiLine", "False") \
  X(bool, ConnectionRightClickSelect, "ConnectionRightClickSelect", "True") \
  X(bool, ConnectionSaveTabs, "ConnectionSaveTabs", "True") \
  X(int, ConnectionShowCloseButton, "ConnectionShowCloseButton", "1") \
  X(bool, ConnectionShowOpenConnectionButton, "ConnectionShowOpenConnectionButton", "True") \
  X(bool, ConnectionShowImage, "ConnectionShowImage", "True") \
  X(int, ConnectionTabHeight, "ConnectionTabHeight", "26") \
  X(int, ConnectionTabMargin, "ConnectionTabMargin", "3") \
  X(int, ConnectionTabSpacing, "ConnectionTabSpacing", "6") \
  X(bool, ConnectionShowHint, "ConnectionShowHint", "True") \
  X(bool, ConnectionShowOpenConnectionButtonHint, "ConnectionShowOpenConnectionButtonHint", "True") \
  X(bool, ConnectionShowUser, "ConnectionShowUser", "False") \
  X(int, ConnectionNewButtonImage, "ConnectionNewButtonImage", "0") \
  /* Caret */ \
  X(bool, ShowCaret, "ShowCaret", "True") \
  X(bool, RightMouseClickMovesCaret, "RightMouseClickMovesCaret", "False") \
  X(bool, MultipleCaretsActive, "MultipleCaretsActive", "True") \
  X(bool, MultipleCaretsShowActiveLine, "MultipleCaretsShowActiveLine", "True") \
  X(bool, MultipleCaretsShowGhost, "MultipleCaretsShowGhost", "True") \
  X(bool, ShowNonblinkingCaret, "ShowNonblinkingCaret", "False") \
  X(QString, NonblinkingCaretBackgroundColor, "NonblinkingCaretBackgroundColor", "clBlack") \
  X(QString, NonblinkingCaretForegroundColor, "NonblinkingCaretForegroundColor", "clWhite") \
  X(int, InsertCaret, "InsertCaret", "1") \
  X(int, OverwriteCaret, "OverwriteCaret", "5") \
  /* Completion proposal */ \
  X(bool, CompletionProposalCaseSensitive, "CompletionProposalCaseSensitive", "True") \
  X(bool, CompletionProposalParseItemsFromText, "CompletionProposalParseItemsFromText", "True") \
  X(bool, CompletionProposalActive, "CompletionProposalActive", "True") \
  X(bool, CompletionProposalAddHighlighterKeywords, "CompletionProposalAddHighlighterKeywords", "True") \
  X(bool, CompletionProposalAddColumnNames, "CompletionProposalAddColumnNames", "True") \
  X(bool, CompletionProposalAddTableNames, "CompletionProposalAddTableNames", "True") \
  X(bool, CompletionProposalAddViewNames, "CompletionProposalAddViewNames", "True") \
  X(bool, CompletionProposalAutoInvoke, "CompletionProposalAutoInvoke", "False") \
  X(QString, CompletionProposalShortcut, "CompletionProposalShortcut", "Ctrl+Space") \
  X(int, CompletionProposalNumberOfRows, "CompletionProposalNumberOfRows", "8") \
  X(int, CompletionProposalKeywordCase, "CompletionProposalKeywordCase", "0") \
  X(bool, CompletionProposalAliasEnabled, "CompletionProposalAliasEnabled", "True") \
  X(bool, CompletionProposalAliasShowFieldType, "CompletionProposalAliasShowFieldType", "False") \
  X(int, CompletionProposalAliasDelayInterval, "CompletionProposalAliasDelayInterval", "300") \
  X(int, CompletionProposalAliasCase, "CompletionProposalAliasCase", "1") \
  X(bool, CompletionProposalAddFunctionNames, "CompletionProposalAddFunctionNames", "True") \
  X(bool, CompletionProposalAddPackageNames, "CompletionProposalAddPackageNames", "True") \
  X(bool, CompletionProposalAddProcedureNames, "CompletionProposalAddProcedureNames", "True") \
  X(bool, CompletionProposalShowDescription, "CompletionProposalShowDescription", "True") \
  X(bool, CompletionProposalSortByDescription, "CompletionProposalSortByDescription", "True") \
  X(bool, CompletionProposalShowSnippets, "CompletionProposalShowSnippets", "True") \
  X(int, CompletionProposalAliasSortBy, "CompletionProposalAliasSortBy", "0") \
  /* Default object tabs and colour theme */ \
  X(QString, DefaultTableTab, "DefaultTableTab", "Data") \
  X(QString, DefaultViewTab, "DefaultViewTab", "Data") \
  X(QString, DefaultFunctionTab, "DefaultFunctionTab", "Parameters") \
  X(QString, DefaultProcedureTab, "DefaultProcedureTab", "Parameters") \
  X(QString, DefaultPackageTab, "DefaultPackageTab", "Header") \
  X(QString, DefaultTriggerTab, "DefaultTriggerTab", "Properties") \
  X(QString, DefaultSequenceTab, "DefaultSequenceTab", "Properties") \
  X(QString, DefaultExceptionTab, "DefaultExceptionTab", "Properties") \
  X(QString, DefaultDomainTab, "DefaultDomainTab", "Properties") \
  X(QString, DefaultIndexTab, "DefaultIndexTab", "Indices") \
  X(QString, DefaultColorTheme, "DefaultColorTheme", "Fluent Night") \
  /* Documentation */ \
  X(bool, DocumentShowCollations, "DocumentShowCollations", "True") \
  X(bool, DocumentShowConstraints, "DocumentShowConstraints", "True") \
  X(bool, DocumentShowDate, "DocumentShowDate", "True") \
  X(bool, DocumentShowDomains, "DocumentShowDomains", "True") \
  X(bool, DocumentShowExceptions, "DocumentShowExceptions", "True") \
  X(bool, DocumentShowFilename, "DocumentShowFilename", "True") \
  X(bool, DocumentShowFunctions, "DocumentShowFunctions", "True") \
  X(bool, DocumentShowIndices, "DocumentShowIndices", "True") \
  X(bool, DocumentShowPackages, "DocumentShowPackages", "True") \
  X(bool, DocumentShowProcedures, "DocumentShowProcedures", "True") \
  X(bool, DocumentShowRoles, "DocumentShowRoles", "True") \
  X(bool, DocumentShowSequences, "DocumentShowSequences", "True") \
  X(bool, DocumentShowTables, "DocumentShowTables", "True") \
  X(bool, DocumentShowTitle, "DocumentShowTitle", "True") \
  X(bool, DocumentShowTriggers, "DocumentShowTriggers", "True") \
  X(bool, DocumentShowUDFs, "DocumentShowUDFs", "True") \
  X(bool, DocumentShowViews, "DocumentShowViews", "True") \
  X(bool, DocumentShowTableOfContents, "DocumentShowTableOfContents", "True") \
  X(bool, DocumentUseColorTheme, "DocumentUseColorTheme", "False") \
  /* Code folding */ \
  X(bool, ShowCodeFolding, "ShowCodeFolding", "False") \
  X(bool, FoldMultilineComments, "FoldMultilineComments", "False") \
  X(bool, HideGuideLinesInActiveRow, "HideGuideLinesInActiveRow", "False") \
  X(bool, HighlightGuideLines, "HighlightGuideLines", "False") \
  X(bool, HighlightMatchingPair, "HighlightMatchingPair", "True") \
  X(bool, ShowCollapsedCodeHint, "ShowCollapsedCodeHint", "True") \
  X(bool, ShowCollapsedLine, "ShowCollapsedLine", "False") \
  X(bool, ShowIndentGuides, "ShowIndentGuides", "True") \
  X(bool, ShowTreeLine, "ShowTreeLine", "True") \
  X(bool, ShowCollapseMarkAtTheEnd, "ShowCollapseMarkAtTheEnd", "False") \
  X(bool, ExpandByHintClick, "ExpandByHintClick", "True") \
  X(int, CodeFoldingGuideLineStyle, "CodeFoldingGuideLineStyle", "0") \
  X(int, CodeFoldingGuideLineHideAtFirstColumn, "CodeFoldingGuideLineHideAtFirstColumn", "0") \
  X(int, CodeFoldingGuideLineHighlightStyle, "FoldingGuideLineHighlightStyle", "0") \
  X(int, CodeFoldingMarkStyle, "CodeFoldingMarkStyle", "1") \
  X(int, CodeFoldingHintRowCount, "CodeFoldingHintRowCount", "40") \
  X(quint32, CodeFoldingDelayInterval, "CodeFoldingDelayInterval", "300") \
  X(int, CodeFoldingGuideLinesPadding, "CodeFoldingGuideLinesPadding", "3") \
  X(int, CodeFoldingCollapsedRowCharacterCount, "CodeFoldingCollapsedRowCharacterCount", "20") \
  /* Editor fonts */ \
  X(QString, CodeFoldingHintFontName, "CodeFoldingHintFontName", "Consolas") \
  X(int, CodeFoldingHintFontSize, "CodeFoldingHintFontSize", "8") \
  X(QString, CompletionProposalFontName, "CompletionProposalFontName", "Consolas") \
  X(int, CompletionProposalFontSize, "CompletionProposalFontSize", "9") \
  X(QString, LineNumbersFontName, "LineNumbersFontName", "Consolas") \
  X(int, LineNumbersFontSize, "LineNumbersFontSize", "8") \
  X(QString, MinimapFontName, "MinimapFontName", "Consolas") \
  X(int, MinimapFontSize, "MinimapFontSize", "1") \
  X(QString, RulerFontName, "RulerFontName", "Consolas") \
  X(int, RulerFontSize, "RulerFontSize", "8") \
  X(QString, TextFontName, "TextFontName", "Consolas") \
  X(int, TextFontSize, "TextFontSize", "9") \
  X(bool, UseSameFontSettingsForAllColorThemes, "UseSameFontSettingsForAllColorThemes", "False") \
  /* Left margin */ \
  X(bool, LeftMarginVisible, "LeftMarginVisible", "True") \
  X(bool, LeftMarginAutosize, "LeftMarginAutosize", "True") \
  X(bool, LeftMarginShowBookmarks, "LeftMarginShowBookmarks", "True") \
  X(bool, LeftMarginShowBookmarkPanel, "LeftMarginShowBookmarkPanel", "True") \
  X(bool, LeftMarginShowLineState, "LeftMarginShowLineState", "False") \
  X(bool, LeftMarginLineNumbersShowInTens, "LeftMarginLineNumbersShowInTens", "False") \
  X(bool, LeftMarginLineNumbersShowLeadingZeros, "LeftMarginLineNumbersShowLeadingZeros", "False") \
  X(bool, LeftMarginLineNumbersShowAfterLastLine, "LeftMarginLineNumbersShowAfterLastLine", "False") \
  X(int, LeftMarginLineNumbersStartFrom, "LeftMarginLineNumbersStartFrom", "1") \
  X(int, LeftMarginWidth, "LeftMarginWidth", "57") \
  X(int, LeftMarginBookmarkPanelWidth, "LeftMarginBookmarkPanelWidth", "20") \
  X(QString, LeftMarginBookmarkLineColor, "LeftMarginBookmarkLineColor", "clNone") \
  X(bool, LeftMarginLineNumbersVisible, "LeftMarginLineNumbersVisible", "True") \
  /* Matching pairs */ \
  X(bool, MatchingPairActive, "MatchingPairActive", "True") \
  X(bool, MatchingPairAutoComplete, "MatchingPairAutoComplete", "False") \
  X(bool, MatchingPairHighlight, "MatchingPairHighlight", "True") \
  X(bool, MatchingPairHighlightAfterToken, "MatchingPairHighlightAfterToken", "False") \
  X(bool, MatchingPairHighlightUnmatched, "MatchingPairHighlightUnmatched", "True") \
  /* Minimap */ \
  X(bool, MinimapVisible, "MinimapChecked", "False") \
  X(bool, MinimapShowBookmarks, "MinimapShowBookmarks", "False") \
  X(bool, MinimapShowBorder, "MinimapShowBorder", "False") \
  X(bool, MinimapShowSearchResults, "MinimapShowSearchResults", "False") \
  X(bool, MinimapShowSelection, "MinimapShowSelection", "True") \
  X(bool, MinimapShowShadow, "MinimapShowShadow", "False") \
  X(bool, MinimapUseBlending, "MinimapUseBlending", "False") \
  X(bool, MinimapInvertBlending, "MinimapInvertBlending", "False") \
  X(int, MinimapWidth, "MinimapWidth", "100") \
  X(int, MinimapAlign, "MinimapAlign", "1") \
  /* Editing and transactions */ \
  X(bool, AutoCommit, "AutoCommit", "False") \
  X(bool, AutoRollbackOnError, "AutoRollbackOnError", "False") \
  X(bool, AutoIndent, "AutoIndent", "True") \
  X(bool, AutoSave, "AutoSave", "False") \
  X(int, EditorBorderWidth, "EditorBorderWidth", "0") \
  X(bool, DragDropEditing, "DragDropEditing", "True") \
  X(bool, GroupUndo, "GroupUndo", "True") \
  X(bool, TrimTrailingSpaces, "TrimTrailingSpaces", "True") \
  X(bool, TrailingLineBreak, "TrailingLineBreak", "False") \
  X(bool, UndoAfterSave, "UndoAfterSave", "True") \
  X(int, LineSpacing, "LineSpacing", "0") \
  X(bool, DropFiles, "DropFiles", "True") \
  /* SQL editor */ \
  X(bool, SQLEditorFetchAllEnabled, "SQLEditorFetchAllEnabled", "True") \
  X(int, SQLEditorFetchRowsCount, "SQLEditorFetchRowsCount", "200") \
  X(bool, SQLHistoryEnabled, "SQLHistoryEnabled", "True") \
  X(int, SQLHistoryItemsCount, "SQLHistoryItemsCount", "100") \
  X(bool, SQLEditorShowObjectTree, "SQLEditorShowObjectTree", "True") \
  X(bool, SQLEditorShowRowSelectCheckboxes, "SQLEditorShowRowSelectCheckboxes", "False") \
  X(bool, SQLEditorShowDataGridColumnFilter, "SQLEditorShowDataGridColumnFilter", "True") \
  X(bool, SQLEditorSaveModifiedFiles, "SQLEditorSaveModifiedFiles", "False") \
  X(QString, SecondarySQLRunShortcut, "SecondarySQLRunShortcut", "None") \
  X(bool, SQLEditorShowExecutionTimeInterval, "SQLEditorShowExecutionTimeInterval", "False") \
  X(bool, SQLEditorShowExecutionLogDate, "SQLEditorShowExecutionLogDate", "False") \
  X(bool, SQLEditorShowExecutionLogTime, "SQLEditorShowExecutionLogTime", "False") \
  X(bool, SQLEditorShowNullCharacters, "SQLEditorShowNullCharacters", "True") \
  X(bool, SQLEditorShowNonBreakingSpaceAsSpace, "SQLEditorShowNonBreakingSpaceAsSpace", "True") \
  X(bool, SQLEditorShowControlCharacters, "SQLEditorShowControlCharacters", "True") \
  X(bool, SQLEditorShowZeroWidthSpaceCharacters, "SQLEditorShowZeroWidthSpaceCharacters", "False") \
  X(bool, SQLEditorFormatSQLInSQLInsert, "SQLEditorFormatSQLInSQLInsert", "False") \
  /* Data pump */ \
  X(bool, DataPumpAddCommitAfterSection, "DataPumpAddCommitAfterSection", "True") \
  X(bool, DataPumpCommitFrequency, "DataPumpCommitFrequency", "False") \
  X(int, DataPumpCommitFrequencyValue, "DataPumpCommitFrequencyValue", "100") \
  X(bool, DataPumpDisableChecks, "DataPumpDisableChecks", "True") \
  X(bool, DataPumpDisableForeignKeys, "DataPumpDisableForeignKeys", "True") \
  X(bool, DataPumpDisableTriggers, "DataPumpDisableTriggers", "True") \
  X(bool, DataPumpEmptyTables, "DataPumpEmptyTables", "True") \
  X(bool, DataPumpIgnoreBLOBs, "DataPumpIgnoreBLOBs", "True") \
  X(bool, DataPumpUpdateSequences, "DataPumpUpdateSequences", "True") \
  X(bool, DataPumpSaveToFile, "DataPumpSaveToFile", "False") \
  X(bool, DataPumpShowNavigationTree, "DataPumpShowNavigationTree", "True") \
  X(bool, DataPumpFormatSQL, "DataPumpFormatSQL", "False") \
  X(bool, DataPumpShowMinimap, "DataPumpShowMinimap", "True") \
  X(bool, DataPumpShowSpecialChars, "DataPumpShowSpecialChars", "False") \
  X(bool, DataPumpShowTableFilter, "DataPumpShowTableFilter", "False") \
  X(bool, DataPumpShowVerticalScrollBar, "DataPumpShowVerticalScrollBar", "False") \
  /* Source script */ \
  X(bool, SourceCreateChecks, "SourceCreateChecks", "True") \
  X(bool, SourceCreateCollations, "SourceCreateCollations", "True") \
  X(bool, SourceCreateDomains, "SourceCreateDomains", "True") \
  X(bool, SourceCreateExceptions, "SourceCreateExceptions", "True") \
  X(bool, SourceCreateForeignKeys, "SourceCreateForeignKeys", "True") \
  X(bool, SourceCreateFunctions, "SourceCreateFunctions", "True") \
  X(bool, SourceCreateFunctionGrants, "SourceCreateFunctionGrants", "True") \
  X(bool, SourceCreatePackages, "SourceCreatePackages", "True") \
  X(bool, SourceCreateProcedures, "SourceCreateProcedures", "True") \
  X(bool, SourceCreateProcedureGrants, "SourceCreateProcedureGrants", "True") \
  X(bool, SourceCreateRoles, "SourceCreateRoles", "True") \
  X(bool, SourceSaveToFile, "SourceSaveToFile", "False") \
  X(bool, SourceShowNavigationTree, "SourceShowNavigationTree", "True") \
  X(bool, SourceShowObjectFilter, "SourceShowObjectFilter", "False") \
  X(bool, SourceCreateSequences, "SourceCreateSequences", "True") \
  X(bool, SourceCreateSequenceAlterValue, "SourceCreateSequenceAlterValue", "True") \
  X(bool, SourceCreateSequenceGrants, "SourceCreateSequenceGrants", "True") \
  X(bool, SourceCreateTables, "SourceCreateTables", "True") \
  X(bool, SourceCreateTableGrants, "SourceCreateTableGrants", "True") \
  X(bool, SourceCreateTriggers, "SourceCreateTriggers", "True") \
  X(bool, SourceCreateViews, "SourceCreateViews", "True") \
  X(bool, SourceCreateViewGrants, "SourceCreateViewGrants", "True") \
  X(bool, SourceFormatSQL, "SourceFormatSQL", "False") \
  X(bool, SourceShowMinimap, "SourceShowMinimap", "True") \
  X(bool, SourceShowSpecialChars, "SourceShowSpecialChars", "False") \
  X(bool, SourceShowVerticalScrollBar, "SourceShowVerticalScrollBar", "False") \
  /* Database objects */ \
  X(bool, ShowSystemObjects, "ShowSystemObjects", "False") \
  X(bool, ShowObjectComment, "ShowObjectComment", "True") \
  X(bool, ShowObjectCommentAsHint, "ShowObjectCommentAsHint", "True") \
  X(bool, DBObjectsAutoCommit, "DBObjectsAutoCommit", "False") \
  X(bool, DBObjectsAutoSelect, "DBObjectsAutoSelect", "False") \
  X(bool, DBObjectsFetchAllEnabled, "DBObjectsFetchAllEnabled", "True") \
  X(int, DBObjectsFetchRowsCount, "DBObjectsFetchRowsCount", "200") \
  X(bool, DBObjectsShowDataGridColumnFilter, "DBObjectsShowDataGridColumnFilter", "True") \
  X(bool, DBObjectsShowDataGridColumnPosition, "DBObjectsShowDataGridColumnPosition", "False") \
  X(bool, DBObjectsAllowColumnMove, "DBObjectsAllowColumnMove", "False") \
  X(bool, DBObjectsAllowColumnResize, "DBObjectsAllowColumnResize", "True") \
  X(QString, SystemObjectColor, "SystemObjectColor", "clNone") \
  X(QString, SystemObjectColorObjects, "SystemObjectColorObjects", "clNone") \
  X(bool, DBObjectsFormatSQL, "DBObjectsFormatSQL", "False") \
  /* Data grids */ \
  X(QString, DBGridsDateFormat, "DBGridsDateFormat", "") \
  X(QString, DBGridsTimeFormat, "DBGridsTimeFormat", "") \
  X(bool, DBGridsAutoSizeColumnsAfterSort, "DBGridsAutoSizeColumnsAfterSort", "False") \
  X(bool, DBGridsSQLExpressionAutoComplete, "DBGridsSQLExpressionAutoComplete", "False") \
  X(bool, DBGridsAskConfirmationForDelete, "DBGridsAskConfirmationForDelete", "True") \
  X(bool, DBGridsAskConfirmationForEmpty, "DBGridsAskConfirmationForEmpty", "True") \
  X(bool, DBGridsClipboardFormatCSV, "DBGridsClipboardFormatCSV", "False") \
  X(bool, DBGridsClipboardFormatGridData, "DBGridsClipboardFormatGridData", "True") \
  X(bool, DBGridsClipboardFormatRTF, "DBGridsClipboardFormatRTF", "False") \
  X(bool, DBGridsClipboardFormatText, "DBGridsClipboardFormatText", "False") \
  X(bool, DBGridsClipboardFormatUnicodeText, "DBGridsClipboardFormatUnicodeText", "True") \
  X(bool, DBGridsClipboardFormatXML, "DBGridsClipboardFormatXML", "False") \
  X(bool, DBGridsClearSelection, "DBGridsClearSelection", "True") \
  X(bool, DBGridsShowBLOBSize, "DBGridsShowBLOBSize", "False") \
  X(bool, DBGridsShowBLOBsAsText, "DBGridsShowBLOBsAsText", "False") \
  X(bool, DBGridsUseSystemFormatSettings, "DBGridsUseSystemFormatSettings", "True") \
  X(bool, DBGridsAutosize, "DBGridsAutosize", "True") \
  X(int, DBGridsAutosizeMaxRows, "DBGridsAutosizeMaxRows", "25") \
  X(int, DBGridsExportDefaultFileType, "DBGridsExportDefaultFileType", "0") \
  X(int, DBGridsImportDefaultFileType, "DBGridsImportDefaultFileType", "0") \
  X(bool, DBGridsExportIgnoreBLOBs, "DBGridsExportIgnoreBLOBs", "False") \
  X(bool, DBGridsColumnViewVisible, "DBGridsColumnViewVisible", "False") \
  X(int, DBGridsColumnViewWidth, "DBGridsColumnViewWidth", "264") \
  /* Right margin */ \
  X(bool, RightMarginVisible, "RightMarginVisible", "False") \
  X(bool, RightMarginAutoLineBreak, "RightMarginAutoLineBreak", "False") \
  X(bool, RightMarginMouseMove, "RightMarginMouseMove", "True") \
  X(bool, RightMarginShowMovingHint, "RightMarginShowMovingHint", "True") \
  X(int, RightMarginPosition, "RightMarginPosition", "80") \
  /* Ruler */ \
  X(bool, RulerVisible, "RulerVisible", "False") \
  X(int, RulerHeight, "RulerHeight", "18") \
  X(bool, RulerShowSelection, "RulerShowSelection", "True") \
  /* Scrolling */ \
  X(bool, ScrollHalfPage, "ScrollHalfPage", "False") \
  X(bool, ScrollHintFollows, "ScrollHintFollows", "False") \
  X(bool, ScrollPastEndOfFile, "ScrollPastEndOfFile", "False") \
  X(bool, ScrollPastEndOfLineMarker, "ScrollPastEndOfLineMarker", "False") \
  X(bool, ScrollShowHint, "ScrollShowHint", "True") \
  X(bool, ScrollShowShadow, "ScrollShowShadow", "True") \
  X(bool, ScrollShowHorizontalScrollBar, "ScrollShowHorizontalScrollBar", "True") \
  X(bool, ScrollShowVerticalScrollBar, "ScrollShowVerticalScrollBar", "True") \
  /* Search */ \
  X(bool, SearchVisible, "SearchVisible", "False") \
  X(bool, SearchBeepIfSearchStringNotFound, "SearchBeepIfSearchStringNotFound", "True") \
  X(bool, SearchCaseSensitive, "SearchCaseSensitive", "False") \
  X(bool, SearchClearWhenClosed, "SearchClearWhenClosed", "True") \
  X(bool, SearchEntireScope, "SearchEntireScope", "False") \
  X(bool, FileSpecificSearch, "FileSpecificSearch", "False") \
  X(bool, FindWordAtCursor, "FindWordAtCursor", "True") \
  X(bool, SearchHighlightResult, "SearchHighlightResult", "True") \
  X(bool, ShowSearchMap, "ShowSearchMap", "False") \
  X(bool, SearchShowSearchMatchNotFound, "SearchShowSearchMatchNotFound", "True") \
  X(bool, SearchShowSearchStringNotFound, "SearchShowSearchStringNotFound", "False") \
  X(bool, SearchWholeWordsOnly, "SearchWholeWordsOnly", "False") \
  X(bool, SearchWrapAround, "SearchWrapAround", "False") \
  X(int, SearchBarAlign, "SearchBarAlign", "0") \
  X(int, SearchMapAlign, "SearchMapAlign", "1") \
  X(bool, SearchSearchOnTyping, "SearchSearchOnTyping", "True") \
  X(quint32, SearchSearchOnTypingDelayInterval, "SearchSearchOnTypingDelayInterval", "300") \
  X(bool, SearchUseUpAndDownArrowKeysToFind, "SearchUseUpAndDownArrowKeysToFind", "True") \
  /* Selection and sorting */ \
  X(bool, SelectionVisible, "SelectionVisible", "True") \
  X(bool, ALTSetsColumnMode, "ALTSetsColumnMode", "True") \
  X(bool, SelectionAutoCopyToClipboard, "SelectionAutoCopyToClipboard", "False") \
  X(bool, SelectionExpandPrefixCharacters, "SelectionExpandPrefixCharacters", "False") \
  X(QString, SelectionPrefixCharacters, "SelectionPrefixCharacters", "$@%:") \
  X(bool, SelectionExpandRealNumbers, "SelectionExpandRealNumbers", "False") \
  X(bool, HighlightSimilarTerms, "HighlightSimilarTerms", "True") \
  X(bool, SelectionTermsCaseSensitive, "SelectionTermsCaseSensitive", "True") \
  X(bool, TripleClickRowSelect, "TripleClickRowSelect", "False") \
  X(bool, SortCaseSensitive, "SortCaseSensitive", "True") \
  X(bool, SortNaturalSortOrder, "SortNaturalSortOrder", "True") \
  /* Special characters */ \
  X(bool, SpecialCharsEnabled, "SpecialCharsEnabled", "False") \
  X(bool, SpecialCharsUseTextColor, "SpecialCharsUseTextColor", "False") \
  X(bool, SpecialCharsUseMiddleColor, "SpecialCharsUseMiddleColor", "True") \
  X(bool, SpecialCharsUseColor, "SpecialCharsUseColor", "False") \
  X(QString, SpecialCharsColor, "SpecialCharsColor", "clBlack") \
  X(int, SpecialCharsStyle, "SpecialCharsStyle", "0") \
  X(bool, SpecialCharsLineBreakVisible, "SpecialCharsLineBreakVisible", "True") \
  X(QString, SpecialCharsLineBreakColor, "SpecialCharsLineBreakColor", "clNone") \
  X(int, SpecialCharsLineBreakStyle, "SpecialCharsLineBreakStyle", "0") \
  X(bool, SpecialCharsSelectionVisible, "SpecialCharsSelectionVisible", "False") \
  X(QString, SpecialCharsSelectionColor, "SpecialCharsSelectionColor", "clNone") \
  /* Sync edit */ \
  X(bool, SyncEditActive, "SyncEditActive", "False") \
  X(bool, SyncEditCaseSensitive, "SyncEditCaseSensitive", "True") \
  X(bool, SyncEditShowActivateIcon, "SyncEditShowActivateIcon", "False") \
  /* Tabs */ \
  X(bool, SelectedBlockIndent, "SelectedBlockIndent", "True") \
  X(bool, TabsToSpaces, "TabsToSpaces", "True") \
  X(bool, TabsColumns, "TabsColumns", "True") \
  X(bool, TabsPreviousLineIndent, "TabsPreviousLineIndent", "False") \
  X(int, TabWidth, "TabWidth", "2") \
  /* File tabs of the SQL editor */ \
  X(bool, FileBoldActiveTab, "FileBoldActiveTab", "False") \
  X(bool, FileCloseTabByDblClick, "FileCloseTabByDblClick", "False") \
  X(bool, FileCloseTabByMiddleClick, "FileCloseTabByMiddleClick", "False") \
  X(bool, FileEnlargeActiveTab, "FilerEnlargeActiveTab", "False") \
  X(bool, FileMultiLine, "FileMultiLine", "False") \
  X(bool, FileRightClickSelect, "FileRightClickSelect", "True") \
  X(bool, FileSaveTabs, "FileSaveTabs", "True") \
  X(int, FileShowCloseButton, "FileShowCloseButton", "1") \
  X(bool, FileShowFileExtension, "FileShowFileExtension", "False") \
  X(bool, FileShowNewFileButton, "FileShowNewFileButton", "True") \
  X(bool, FileShowNewFileButtonHint, "FileShowNewFileButtonHint", "True") \
  X(bool, FileDimReadOnlyWhenNotActive, "FileDimReadOnlyWhenNotActive", "True") \
  X(bool, FileShowImage, "FileShowImage", "True") \
  X(bool, FileUseSystemFont, "FileUseSystemFont", "True") \
  X(bool, FileUseSystemFontSize, "FileUseSystemFontSize", "True") \
  X(QString, FileFontName, "FileFontName", "Segoe UI") \
  X(int, FileFontSize, "FileFontSize", "8") \
  X(int, FileTabHeight, "FileTabHeight", "20") \
  X(int, FileTabMargin, "FileTabMargin", "3") \
  X(int, FileTabSpacing, "FileTabSpacing", "6") \
  X(int, FileNewFileButtonImage, "FileNewFileButtonImage", "0") \
  /* Word wrap */ \
  X(bool, WordWrapActive, "WordWrapActive", "False") \
  X(int, WordWrapWidth, "WordWrapWidth", "0") \
  /* Printing */ \
  X(int, PrintDateTime, "PrintDateTime", "1") \
  X(int, PrintFilename, "PrintFilename", "2") \
  X(int, PrintPageNumber, "PrintPageNumber", "3") \
  X(bool, PrintShowOnlyPageNumber, "PrintShowOnlyPageNumber", "False") \
  X(bool, PrintUseRomanNumbers, "PrintUseRomanNumbers", "False") \
  X(int, PrintPrintedBy, "PrintPrintedBy", "0") \
  X(bool, PrintShowFooterLine, "PrintShowFooterLine", "True") \
  X(bool, PrintShowHeaderLine, "PrintShowHeaderLine", "True") \
  X(bool, PrintShowLineNumbers, "PrintShowLineNumbers", "False") \
  X(bool, PrintLineNumbersInMargin, "PrintLineNumbersInMargin", "True") \
  X(bool, PrintWordWrapLine, "PrintWordWrapLine", "False") \
  X(bool, PrintColors, "PrintColors", "True") \
  X(int, PrintMarginLeft, "PrintMarginLeft", "20") \
  X(int, PrintMarginTop, "PrintMarginTop", "18") \
  X(int, PrintMarginRight, "PrintMarginRight", "15") \
  X(int, PrintMarginBottom, "PrintMarginBottom", "18") \
  /* PDF view of the BLOB editor */ \
  X(int, PDFViewControlPanelAlign, "PDFViewControlPanelAlign", "0") \
  X(int, PDFViewSearchBarAlign, "PDFViewSearchBarAlign", "1") \
  X(bool, PDFViewControlPanelVisible, "PDFViewControlPanelVisible", "True") \
  X(bool, PDFViewSearchBarVisible, "PDFViewSearchBarVisible", "False") \
  X(int, PDFViewZoom, "PDFViewZoom", "0") \
  X(bool, PDFViewSearchHighlightAll, "PDFViewSearchHighlightAll", "True") \
  X(bool, PDFViewSearchMatchCase, "PDFViewSearchMatchCase", "False") \
  X(bool, PDFViewSearchToggleSearchBar, "PDFViewSearchToggleSearchBar", "False") \
  X(bool, PDFViewSearchWholeWords, "PDFViewSearchWholeWords", "False") \
  /* Selection mode, arrow buttons, scroll bars, CSV */ \
  X(bool, SelectionModeEnabled, "SelectionModeEnabled", "False") \
  X(bool, ArrowButtonsDefaultSize, "ArrowButtonsDefaultSize", "True") \
  X(int, ArrowButtonsSize, "ArrowButtonsSize", "14") \
  X(bool, ArrowButtonsVisible, "ArrowButtonsVisible", "False") \
  X(bool, ScrollBarDefaultSize, "ScrollBarDefaultSize", "False") \
  X(int, ScrollBarSize, "ScrollBarSize", "12") \
  X(QChar, CSVSeparator, "CSVSeparator", ";") \
  X(QChar, CSVQuote, "CSVQuote", "\"")

using TSnippetList = std::vector<TSnippetRecord>;

// A forward declaration is enough here because AssignTo takes the object by reference only. Code
// that creates such an object or touches its members needs the full definition, while users of
// this header are spared that dependency. Holding one by value in the class below would end this
// and require the include.
class TRodiziziOptionObjects;

// The least and the greatest value an option page's control takes for a numeric option.
struct TOptionRange
{
  // Both limits belong to the range, and the widest int values stand for "no limit", so an entry
  // may narrow one side only. With Minimum 1 and Maximum 100, a stored 1 or 100 is kept, while 0
  // and 101 are outside: 101 then gives the option's default, or 100 when Clamped is set. The
  // order of the three members matters to brace initialisation: {1, 100} sets the two limits and
  // leaves Clamped false.
  int Minimum = INT_MIN;
  // The limits are int, but two options in the list are quint32: CodeFoldingDelayInterval and
  // SearchSearchOnTypingDelayInterval. Comparing such a value directly with a negative Minimum
  // converts the limit to unsigned, so INT_MIN turns into 2147483648 and an ordinary 300 would
  // count as too small. Widen both sides to a 64-bit signed type before comparing. A limit above
  // 2147483647 cannot be expressed here.
  int Maximum = INT_MAX;
  // A value outside is taken as the nearest limit, without a word, rather than as the default.
  bool Clamped = false;
};

// The ranges of the numeric options that an option page edits, by key: the pages take
// their controls' ranges from here, and a value read from a settings file outside its
// range is read as the option's default (or its nearest limit, when Clamped).
const QHash<QString, TOptionRange>& OptionRanges();

// The process-wide options object, reached through OptionsContainer().
class TOptionsContainer
{
public:
  // Construction does not bring the defaults of the list. The generated fields start from their {}
  // initialisers, so TabWidth() answers 0 and not 2, and SnippetList() is null. An instance made
  // for temporary use, such as a working copy, therefore needs ReadIniFile or Assign before its
  // values mean anything.
  TOptionsContainer();
  // Copying is ruled out in favour of Assign, which makes taking over another object's settings a
  // visible call. The unique_ptr member would prevent the implicit copy anyway; the explicit
  // deletion keeps that true if the member's type changes. It also makes passing the container by
  // value a compile error, so functions have to take a pointer or a reference and work on the
  // shared object instead of a snapshot.
  TOptionsContainer(const TOptionsContainer&) = delete;
  // Assignment is deleted together with the copy constructor, and because both are declared, the
  // compiler supplies no move operations either: assigning from a temporary does not compile. A
  // memberwise assignment would also have carried over FSnippetsFileUnread and FSnippetsUnsaved,
  // which describe dealings with the snippets file and are not settings. Use Assign on an existing
  // object.
  TOptionsContainer& operator=(const TOptionsContainer&) = delete;
  // The snippet vector belongs to this object through FSnippetList and goes with it. A pointer
  // obtained from SnippetList(), or a reference to one of its records, must not be used after this
  // point.
  ~TOptionsContainer();

// Turns an entry into a getter named like the property and a setter with the prefix Set. X(int,
// TabWidth, "TabWidth", "2") becomes int TabWidth() const, which returns FTabWidth, and void
// SetTabWidth(const int& AValue), which stores into it. Key and Default are accepted only because
// each entry passes four arguments. The setter stores what it gets: it does not consult
// OptionRanges(), notifies nobody and writes no file, so callers must pass a value in range and
// save or push it on themselves.
#define REREDURE_OPTION_ACCESSORS(Type, Name, Key, Default) \
  Type Name() const { return F##Name; } \
  void Set##Name(const Type& AValue) { F##Name = AValue; }
  REREDURE_OPTIONS(REREDURE_OPTION_ACCESSORS)
#undef REREDURE_OPTION_ACCESSORS

  // Kept for the SQL editor's file-specific search; not persisted.
  QString FileSpecificSearchText;

  // The snippets in file order; null until the first ReadSnippets.
  TSnippetList* SnippetList() const noexcept { return FSnippetList.get(); }
  // Stays CR LF; editors take it as their default line break.
  TRodiziziLineBreak DefaultLineBreak() const noexcept { return FDefaultLineBreak; }

  // The settings file (AFilename, else the one of the command line), then the snippets
  // file. Settings whose text does not convert keep their default and are named in an
  // error box.
  void ReadIniFile(const QString& AFilename = QString());
  // Call it only after ReadIniFile has run on this object. Before that the fields hold zeros,
  // false and empty texts, for instance a TabWidth of 0 instead of 2, and those would be the
  // values there are to save. Being const, it leaves the settings as they are. The key in the file
  // is the third argument of an entry and not always the property's name: MinimapVisible is stored
  // as "MinimapChecked" and FileEnlargeActiveTab as "FilerEnlargeActiveTab". Changing such a key
  // cuts users off from the value they have already saved.
  void WriteIniFile(const QString& AFilename = QString()) const;
  // Fills the empty date and time formats of the grids from the user's locale.
  void Initialize();
  // Run as part of ReadIniFile and also callable alone, to load the snippets without touching the
  // settings. Afterwards SnippetList() is no longer null, though the list may be empty. An empty
  // list has two meanings that FSnippetsFileUnread keeps apart: there was nothing to read, or the
  // file has content from which no snippet could be taken. In the second case a later
  // WriteSnippets must not remove the file. Fetch SnippetList() again after this call, since
  // pointers and references into the earlier list may no longer hold.
  void ReadSnippets();
  // Replaces the snippets file as a whole; an empty list removes it.
  void WriteSnippets() const;
  // Affects the list in memory; the file changes with the next WriteSnippets. That save then meets
  // an empty list and removes the snippets file, except when FSnippetsFileUnread says its content
  // was never understood. To replace the snippets, clear, add the new records and write only after
  // that, because a write in between would delete the stored ones. References to records and
  // iterators obtained earlier are invalid after the call.
  void ClearSnippetList();
  // Takes over every setting and the snippets of ASource.
  void Assign(const TOptionsContainer& ASource);

  // Pushes the editor settings and the snippets into an editor's option objects. A
  // colour text that is no colour raises EConvertError; what was pushed before stays.
  void AssignTo(TRodiziziOptionObjects& ADest) const;

  // Gathers the separate clipboard switches of the grids into the single set that the clipboard
  // code works with. The list has six of them, DBGridsClipboardFormatCSV, GridData, RTF, Text,
  // UnicodeText and XML, and its defaults turn on only GridData and UnicodeText. The set is
  // returned by value, so it is a snapshot: after one of the switches has been changed, call this
  // again. A new format needs an entry in the list as well as support here.
  TGridClipboardFormats GetDBGridsClipboardFormats() const;
  // The choice of directory is spread over three independent bools,
  // ConnectionDefaultDirectoryCurrentWindows, ConnectionDefaultDirectoryCustom and
  // ConnectionDefaultDirectoryLatest, with texts of their own for the custom and the latest
  // directory. By default only Latest is on, and ConnectionDefaultLatestDirectory starts out
  // empty. Nothing in the generated setters makes the three exclusive: turning Custom on leaves
  // Latest on as well, so code that switches the choice has to turn the other two off.
  QString GetConnectionDefaultDirectory() const;

  // The table that links stored keys to the members, needed because the accessors and fields
  // generated in this class make no use of an entry's key and default text. It is static since it
  // describes the class and not one object's values: it can be asked for without an instance, and
  // the same description serves every container. As a member it may also refer to the private F
  // fields. Callers get a const reference and do not own the table.
  static const TIniMembers& IniMembers();

private:
  // A number outside what its option page takes, or a font without a name, takes its
  // default. Answers the keys concerned.
  QStringList DefaultValuesOutsideTheirPages();

// Declares the storage behind an accessor pair: X(bool, AutoIndent, "AutoIndent", "True") becomes
// bool FAutoIndent{}. The braces matter, since without them the bool, int and quint32 fields would
// start with indeterminate values. With them they start as false or 0, a QString starts empty and
// a QChar as the null character. Default cannot be used as the initialiser because it is the
// stored text and not a value of Type: "300" is a string, while FCodeFoldingDelayInterval is a
// quint32. The conversion happens when the settings are read.
#define REREDURE_OPTION_FIELD(Type, Name, Key, Default) Type F##Name{};
  // Uses the same list as the accessors above, so a field and its accessors cannot drift apart. An
  // entry added to the list changes the size and layout of the class, and everything that includes
  // this header has to be rebuilt. Two entries with the same property name fail to compile here as
  // a redeclared member. Two entries with the same key do not, since the key is dropped in this
  // expansion, so check by hand that a new key is unique.
  REREDURE_OPTIONS(REREDURE_OPTION_FIELD)
#undef REREDURE_OPTION_FIELD

  std::unique_ptr<TSnippetList> FSnippetList;
  // The snippets file holds something, but no snippet could be read from it: an empty
  // list then leaves that file alone.
  bool FSnippetsFileUnread = false;
  // The last save of the snippets was refused: the file holds older ones.
  mutable bool FSnippetsUnsaved = false;
  // Written by hand and not as an entry of the list, so it has no key, no stored default and no
  // generated setter. Unlike the generated fields it has its real value from construction on,
  // which means DefaultLineBreak() can be relied on before ReadIniFile has run.
  TRodiziziLineBreak FDefaultLineBreak = lbCRLF;
};

// The options object, created on the first call with every setting zero, false or
// empty; the defaults arrive with ReadIniFile.
TOptionsContainer* OptionsContainer();
// Ends the life of the object handed out by OptionsContainer(). Raw pointers to it, and any list
// obtained from its SnippetList(), dangle afterwards, so call this at shutdown once no form or
// editor reads options any more. Changes made through the setters exist only in the object's
// fields: whatever is to be kept has to be written with WriteIniFile and WriteSnippets while the
// object still exists.
void FreeOptionsContainer();

// The grids' formats in the platform's letters ("m" month, "n" minute) from the
// user's locale.
QString LocaleShortDateFormat();
// Minutes are "n" here because "m" is taken by the month, whereas Qt's own patterns use "mm" for
// minutes and "MM" for months. A Qt pattern "hh:mm:ss" therefore corresponds to "hh:nn:ss" in this
// notation. Do not pass the result to QTime::toString or QLocale: Qt has no placeholder "n" and
// copies it as it stands, so 14:05:09 would come out as "14:nn:09". The same holds for the date
// format above, whose "m" Qt would read as minutes.
QString LocaleLongTimeFormat();
