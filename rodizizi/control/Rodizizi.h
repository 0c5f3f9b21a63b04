#pragma once

#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/Font.h"
#include "platform/ShortCut.h"
#include "rodizizi/control/Rodizizi.Caret.Styles.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.LineLookup.h"
#include "rodizizi/control/Rodizizi.OptionObjects.h"
#include "rodizizi/control/Rodizizi.Scroll.Hint.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QAbstractScrollArea>
#include <QCursor>
#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QStringView>
#include <QUrl>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QIODevice;
class QLabel;
class QMimeData;
class QUrl;
class QPainter;
class TEncoding;
class TRodiziziAllCodeFoldingRanges;
class TRodiziziCodeFoldingHintForm;
class TRodiziziCodeFoldingRange;
class TRodiziziCompletionProposalPopupWindow;
class TRodiziziCompletionProposalSnippetItem;
class TRodiziziGlyph;
class TRodiziziHighlightLine;
class TRodiziziMatchingPairSummaries;
class TRodiziziHighlighterAttribute;
class TRodiziziHookedCommandHandler;
class TRodiziziInternalImage;
class TRodiziziKeyboardHandler;
class TRodiziziMacroRecorder;
class TRodiziziMark;
class TRodiziziMarkList;
class TRodiziziPaintHelper;
class TRodiziziNormalSearch;
class TRodiziziSearchBase;
class TRodiziziTheme;
class TRodiziziUndoItem;
class TRodiziziUndoList;
class TStrings;
struct TCompletionProposalParams;

enum TBorderStyle { bsNone, bsSingle };

class ERodiziziBaseException : public Exception
{
public:
  using Exception::Exception;
};

// Where a matching-pair search found the token at a position and its partner.
struct TRodiziziMatchingPairMatch
{
  QString CloseToken;
  TRodiziziTextPosition CloseTokenPos;
  QString OpenToken;
  TRodiziziTextPosition OpenTokenPos;
  TRodiziziHighlighterAttribute* TokenAttribute = nullptr;
};

// The syntax-highlighting text editor control. Its text lives in a line store, its view
// state in the nested records below; it paints its viewport itself. Positions come in
// three kinds: text positions (1-based character, 0-based line), view positions (column
// with tabs expanded, row after folds and word wrap, both 1-based) and viewport pixels.
class TCustomRodizizi : public QAbstractScrollArea, public TRodiziziOptionObjects, public IRodiziziHighlighterOwner
{
public:
  using TNotifyEvent = std::function<void(TCustomRodizizi* ASender)>;
  using TRodiziziAdditionalKeywordsEvent =
    std::function<void(TCustomRodizizi* ASender, const QString& AHighlighterName, TStrings* AKeywords)>;
  using TRodiziziBookmarkPlacedEvent = std::function<void(TCustomRodizizi* ASender, int AIndex, int AImageIndex,
                                                          const TRodiziziTextPosition& ATextPosition)>;
  using TRodiziziBookmarkDeletedEvent = std::function<void(TCustomRodizizi* ASender, TRodiziziMark* ABookmark)>;
  using TRodiziziLinePaintEvent = std::function<void(TCustomRodizizi* ASender, QPainter* ACanvas, const QRect& ARect,
                                                     int ALineNumber, bool AIsMinimapLine)>;
  using TRodiziziMarkPanelPaintEvent = std::function<void(TCustomRodizizi* ASender, QPainter* ACanvas,
                                                          const QRect& ARect, int AFirstLine, int ALastLine)>;
  using TRodiziziMarkPanelLinePaintEvent =
    std::function<void(TCustomRodizizi* ASender, QPainter* ACanvas, const QRect& ARect, int ALineNumber)>;
  using TRodiziziMarkEvent = std::function<void(TCustomRodizizi* ASender, TRodiziziMark*& AMark)>;
  using TRodiziziSaveToFileEvent =
    std::function<void(TCustomRodizizi* ASender, const QString& AFileName, TEncoding*& AEncoding, bool& ACancel)>;
  using TRodiziziCaretChangedEvent = std::function<void(TCustomRodizizi* ASender, int X, int Y, int AOffset)>;
  using TOnCompletionProposalExecute = std::function<void(TCustomRodizizi* ASender, TCompletionProposalParams& AParams)>;
  using TRodiziziCreateHighlighterStreamEvent =
    std::function<void(TCustomRodizizi* ASender, const QString& AName, QIODevice*& AStream)>;
  using TRodiziziCustomLineColorsEvent = std::function<void(TCustomRodizizi* ASender, int ALine, bool& AUseColors,
                                                            TColor& AForeground, TColor& ABackground)>;
  using TRodiziziCustomTokenAttributeEvent =
    std::function<void(TCustomRodizizi* ASender, const QString& AText, int ALine, int AChar, TColor& AForeground,
                       TColor& ABackground, TFontStyles& AStyles, TRodiziziUnderline& AUnderline,
                       TColor& AUnderlineColor)>;
  using TRodiziziDropFilesEvent = std::function<void(TCustomRodizizi* ASender, const QPoint& APos, TStrings* AFiles)>;
  using TRodiziziDropURLsEvent = std::function<void(TCustomRodizizi* ASender, const QList<QUrl>& AURLs)>;
  using TRodiziziKeyPressEvent = std::function<void(TCustomRodizizi* ASender, QChar& AKey)>;
  using TLeftMarginClickEvent = std::function<void(TCustomRodizizi* ASender, Qt::MouseButton AButton, int X, int Y,
                                                   int ALine, TRodiziziMark* AMark)>;
  using TRodiziziLinesChangeEvent = std::function<void(TCustomRodizizi* ASender, int AIndex, int ACount)>;
  using TRodiziziLinkClickEvent = std::function<void(TCustomRodizizi* ASender, const QString& ALink)>;
  using TRodiziziPaintEvent = std::function<void(TCustomRodizizi* ASender, QPainter* ACanvas)>;
  using TRodiziziReplaceSearchCountEvent = std::function<void(TCustomRodizizi* ASender, int ACount, int APageIndex)>;
  using TRodiziziReplaceTextEvent = std::function<void(TCustomRodizizi* ASender, const TRodiziziReplaceTextParams& AParams,
                                                       TRodiziziReplaceAction& AAction)>;
  using TRodiziziScrollEvent = std::function<void(TCustomRodizizi* ASender, Qt::Orientation AScrollBar)>;

  explicit TCustomRodizizi(QWidget* AParent = nullptr);
  ~TCustomRodizizi() override;

  // Option objects and services; the option objects themselves come from TRodiziziOptionObjects.
  TRodiziziLines* Lines() const override { return FLines; }
  TRodiziziColors* Colors() const override { return TRodiziziOptionObjects::Colors(); }
  TRodiziziFonts* Fonts() const override { return TRodiziziOptionObjects::Fonts(); }
  TRodiziziFontStyles* FontStyles() const override { return TRodiziziOptionObjects::FontStyles(); }
  bool HasCodeFoldingRegions() const override;
  void SetOptions(const TRodiziziOptions& AValue) override;
  // Includes or excludes one option without the side effects of SetOptions.
  void SetOption(TRodiziziOption AOption, bool AEnabled);

  void SetActiveLine(const TRodiziziActiveLine& AValue);
  void SetCodeFolding(const TRodiziziCodeFolding& AValue);
  void SetLeftMargin(const TRodiziziLeftMargin& AValue);
  void SetRightMargin(const TRodiziziRightMargin& AValue);
  void SetScroll(const TRodiziziScroll& AValue);
  void SetSearch(const TRodiziziSearch& AValue);
  void SetSelection(const TRodiziziSelection& AValue);
  void SetSpecialChars(const TRodiziziSpecialChars& AValue);
  void SetSyncEdit(const TRodiziziSyncEdit& AValue);
  void SetTabs(const TRodiziziTabs& AValue);
  void SetUndo(const TRodiziziUndo& AValue);
  void SetUnknownChars(const TRodiziziUnknownChars& AValue);
  void SetWordWrap(const TRodiziziWordWrap& AValue);

  TRodiziziHighlighter* Highlighter() const noexcept { return FHighlighter.get(); }
  TRodiziziHighlightLine* HighlightLine() const noexcept { return FHighlightLine.get(); }
  void SetHighlightLine(const TRodiziziHighlightLine& AValue);
  TRodiziziKeyCommands* KeyCommands() const noexcept { return FKeyCommands.get(); }
  // Null empties the key map; anything else is copied.
  void SetKeyCommands(const TRodiziziKeyCommands* AValue);
  TRodiziziKeyboardHandler* KeyboardHandler() const noexcept { return FKeyboardHandler.get(); }
  // Made only while the control is designed: none at run time.
  TRodiziziTheme* Theme() const noexcept { return FTheme; }
  TRodiziziAllCodeFoldingRanges* AllCodeFoldingRanges() const noexcept { return FCodeFoldings.AllRanges.get(); }
  TRodiziziMarkList* Bookmarks() const noexcept { return FBookmarkList.get(); }
  TRodiziziMarkList* Marks() const noexcept { return FMarkList.get(); }
  TRodiziziUndoList* UndoList() const noexcept { return FUndoList; }
  TRodiziziUndoList* RedoList() const noexcept { return FRedoList; }
  TRodiziziSearchBase* SearchEngine() const noexcept { return FSearchEngine.get(); }
  TRodiziziPaintHelper* PaintHelper() const noexcept { return FPaintHelper.get(); }

  // The pointer over the text, unless something else there asks for another.
  TCursor Cursor = Qt::IBeamCursor;

  // Plain properties.
  TBorderStyle BorderStyle() const noexcept { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle AValue);
  bool AlwaysShowCaret() const noexcept { return FCaretHelper.ShowAlways; }
  bool CanChangeSize() const noexcept { return FState.CanChangeSize; }
  void SetCanChangeSize(bool AValue) noexcept { FState.CanChangeSize = AValue; }
  bool FoldingExists() const noexcept { return FCodeFoldings.Exists; }
  bool IsScrolling() const noexcept { return FScrollHelper.IsScrolling; }
  // Records what the control processes while it records; forgotten when it is destroyed.
  TRodiziziMacroRecorder* MacroRecorder() const;
  void SetMacroRecorder(TRodiziziMacroRecorder* AValue);
  int MaxLength() const noexcept { return FMaxLength; }
  void SetMaxLength(int AValue) noexcept { FMaxLength = AValue; }
  bool Modified() const noexcept { return FState.Modified; }
  TRodiziziOvertypeMode OvertypeMode() const noexcept { return FOvertypeMode; }
  int PaintLock() const noexcept { return FPaintLock; }
  void SetPaintLock(int AValue) noexcept { FPaintLock = AValue; }
  bool ReadOnly() const { return GetReadOnly(); }
  bool ReplaceCanceled() const noexcept { return FState.ReplaceCanceled; }
  const QString& SearchString() const noexcept { return FSearchString; }
  void SetSearchString(const QString& AValue) { FSearchString = AValue; }
  bool URIOpener() const noexcept { return FState.URIOpener; }
  void SetURIOpener(bool AValue) noexcept { FState.URIOpener = AValue; }
  bool WantReturns() const noexcept { return FState.WantReturns; }
  void SetWantReturns(bool AValue) noexcept { FState.WantReturns = AValue; }
  int ZoomDivider() const noexcept { return FZoomDivider; }
  void SetZoomDivider(int AValue) noexcept { FZoomDivider = AValue; }
  int ZoomPercentage() const noexcept { return FZoomPercentage; }
  void SetZoomPercentage(int AValue) noexcept { FZoomPercentage = AValue; }
  const QDateTime& FileDateTime() const noexcept { return FFile.DateTime; }
  void SetFileDateTime(const QDateTime& AValue) { FFile.DateTime = AValue; }
  const QString& FilePath() const noexcept { return FFile.Path; }
  void SetFilePath(const QString& AValue) { FFile.Path = AValue; }
  const QString& Filename() const noexcept { return FFile.Name; }
  void SetFilename(const QString& AValue) { FFile.Name = AValue; }
  const QString& FullFilename() const noexcept { return FFile.FullName; }
  const QString& HotFilename() const noexcept { return FFile.HotName; }
  void SetHotFilename(const QString& AValue) { FFile.HotName = AValue; }

  // Text, caret and selection.
  QString Text() const;
  // Replaces every line; top line 1, caret at the start, undo and redo cleared.
  void SetText(const QString& AValue);
  TRodiziziTextPosition TextPosition();
  void SetTextPosition(const TRodiziziTextPosition& AValue);
  TRodiziziViewPosition ViewPosition() const noexcept { return FViewPosition; }
  void SetViewPosition(const TRodiziziViewPosition& AValue);
  bool SelectionAvailable() const;
  TRodiziziTextPosition SelectionBeginPosition() const;
  void SetSelectionBeginPosition(const TRodiziziTextPosition& AValue);
  TRodiziziTextPosition SelectionEndPosition() const;
  void SetSelectionEndPosition(const TRodiziziTextPosition& AValue);
  // Caret and selection in one step, with painting locked.
  void SetTextPositionAndSelection(const TRodiziziTextPosition& ATextPosition,
                                   const TRodiziziTextPosition& ABlockBeginPosition,
                                   const TRodiziziTextPosition& ABlockEndPosition);
  void SelectAll();
  bool IsTextPositionInSelection(const TRodiziziTextPosition& ATextPosition) const;

  // Characters before a position in the whole text, each line break counted with its
  // length; the caret and the selection read and written that way.
  int CaretIndex();
  void SetCaretIndex(int AValue);
  int SelectionStart() const;
  void SetSelectionStart(int AValue);
  int SelectionLength() const;
  void SetSelectionLength(int AValue);
  int SelectionLineCount() const;
  qint64 TextPositionToCharIndex(const TRodiziziTextPosition& ATextPosition) const;
  // An index past the text gives the line after the last one, which the setters clamp.
  TRodiziziTextPosition CharIndexToTextPosition(qint64 AIndex) const;
  QString SelectedText();
  // Replaces the selection, or inserts at the caret, with undo; folds are rescanned
  // even when the insertion fails.
  void SetSelectedText(const QString& AValue);
  // Leaves the selection at the two positions.
  QString GetTextBetween(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd);
  void SetTextBetween(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd, const QString& AText);
  void SetTextPositionChar(int AChar);
  void SetTextPositionLine(int ALine);
  // The character at the caret, and before it; NUL where there is none.
  QChar CharAtCursor();
  QChar PreviousCharAtCursor();
  QChar GetCharAtTextPosition(const TRodiziziTextPosition& ATextPosition, bool ASelect = false);
  void SetModified(bool AValue);
  void SetOvertypeMode(TRodiziziOvertypeMode AValue);
  bool CanUndo() const;
  bool CanRedo() const;
  bool CanPaste() const;
  // Bookmarks and folds go; the lines are copied into the line store.
  void SetLines(const TStrings& AValue);
  // Undo recording that keeps the count of visible characters.
  void AddDeleteUndo(const TRodiziziTextPosition& ACaret, const TRodiziziTextPosition& ABegin,
                     const TRodiziziTextPosition& AEnd, const QString& AText, TRodiziziSelectionMode AMode,
                     int ABlockNumber = 0);
  void AddInsertUndo(const TRodiziziTextPosition& ACaret, const TRodiziziTextPosition& ABegin,
                     const TRodiziziTextPosition& AEnd, const QString& AText, TRodiziziSelectionMode AMode,
                     int ABlockNumber = 0);
  void AddPasteUndo(const TRodiziziTextPosition& ACaret, const TRodiziziTextPosition& ABegin,
                    const TRodiziziTextPosition& AEnd, const QString& AText, TRodiziziSelectionMode AMode,
                    int ABlockNumber = 0);
  // The characters above space in the selection, or in the text, where the count is
  // kept and counted again only after a reset.
  int CharacterCount(bool ASelected = false);
  // Whether an extra caret stands on the row while they show their line.
  bool IsMultiEditCaretFound(int ARow) const;

  // Undo and redo.
  void DoUndo();
  void DoRedo();
  void BeginUndoBlock();
  void EndUndoBlock();
  void ClearUndo();
  void LockUndo();
  void UnlockUndo();
  // Replaces the selection, or the selections of the extra carets, and records it.
  void SetSelectedTextEmpty(const QString& AChangeString = QString());
  // The block commands: the lines of the selection, or the caret's line, move right by
  // one indent, or left by up to one (a selection only); one undo step each.
  void DoBlockIndent();
  void DoBlockUnindent();
  // Inserts the lines of the text as a column block from the position down.
  void InsertBlock(const TRodiziziTextPosition& AAt, const QString& AText, bool AAddToUndoList);

  // Words and line queries.
  QString WordAtTextPosition(const TRodiziziTextPosition& ATextPosition, bool ASelect = false,
                             const TRodiziziCharSet& AAllowedBreakChars = TRodiziziCharSet());
  QString WordAtCursor();
  QString WordAtMouse(bool ASelect = false);
  void SelectWordAtTextPosition(const TRodiziziTextPosition& ATextPosition);
  void SelectWordAtCaret();
  bool IsWordSelected() const;
  TRodiziziTextPosition NextWordPosition(const TRodiziziTextPosition& ATextPosition) const;
  TRodiziziTextPosition PreviousWordPosition(const TRodiziziTextPosition& ATextPosition) const;
  TRodiziziTextPosition GetPreviousBreakPosition(const TRodiziziTextPosition& ATextPosition) const;
  TRodiziziTextPosition GetNextBreakPosition(const TRodiziziTextPosition& ATextPosition) const;
  bool GetTokenAtTextPosition(const TRodiziziTextPosition& ATextPosition, QString& AToken,
                              TRodiziziRangeType& ATokenType, int& AStart,
                              TRodiziziHighlighterAttribute*& AHighlighterAttribute);
  bool OnlyWhiteSpaceBefore(const TRodiziziTextPosition& ATextPosition, QStringView AText, int ACount) const;
  int GetLeadingExpandedLength(QStringView AText, int ACount = 0) const;
  int GetLeadingSpaceCount(QStringView AText, bool AExpand) const;
  TColor GetMarkBackgroundColor(int ALine) const;
  void TrimTrailingSpaces();
  void TrimLineTrailingSpaces(int AIndex, bool AForce = false);
  // Returns the index where the stored states agree again, or the last line.
  int RescanHighlighterRangesFrom(int AIndex);
  void RescanHighlighterRanges();
  // The word commands: WordLeft, SelectionWordLeft, WordRight, SelectionWordRight.
  void DoWordLeft(TRodiziziCommand ACommand);
  void DoWordRight(TRodiziziCommand ACommand);

  // Editing commands: search results, codings, insertion, bookmarks and marks.
  static constexpr TRodiziziCommand KeywordUpperCase = 628;
  static constexpr TRodiziziCommand KeywordLowerCase = 629;
  static constexpr TRodiziziCommand KeywordTitleCase = 630;
  // Fills the search results: with AText the replace options apply, else the search's.
  void SearchAll(const QString& AText = QString());
  // The results of the search text again when the text changed since they were found,
  // so that find, replace and the highlights meet the matches where they now stand.
  void RefreshSearchResults();
  void FindAllOccurrences(const QString& AText, QList<TRodiziziTextPosition>& AList, bool ACaseSensitive,
                          bool AWholeWordsOnly);
  bool IsTextPositionInSearchSelection(const TRodiziziTextPosition& ATextPosition) const;
  // Find and replace over the search results. The caret ends after a result found
  // forwards and before one found backwards, so that the next search moves on.
  bool FindFirst();
  bool FindLast();
  bool FindNext(bool AHandleNotFound = true);
  bool FindPrevious(bool AHandleNotFound = true);
  // An extra caret at the end of every result, while multi-edit is active.
  void FindAll();
  // False without a selection; else one undo step.
  bool ReplaceSelectedText(const QString& AReplaceText, const QString& ASearchText, TRodiziziReplaceTextAction AAction);
  // Without a prompt the number of matches; with one, replacements less skips.
  int ReplaceText(const QString& ASearchText, const QString& AReplaceText, bool AReplaceAll, int APageIndex);
  // The search engine's last status; empty without an engine.
  QString SearchStatus() const;
  // Code the selection, or the whole text; a failing transform raises and changes nothing.
  void Encode(TRodiziziCoding ACoding);
  void Decode(TRodiziziCoding ACoding);
  void InsertText(const QString& AText);
  // Inserts the value as the 1-based line (clamped to the line count + 1), with undo.
  void InsertLine(int ALineNumber, const QString& AValue);
  void SetBookmark(int AIndex, const TRodiziziTextPosition& ATextPosition, int AImageIndex = -1);
  void DeleteBookmark(TRodiziziMark* ABookmark);
  // Deletes every bookmark on the line; whether one of them had the index.
  bool DeleteBookmark(int ALine, int AIndex);
  void GoToBookmark(int AIndex);
  void ToggleBookmark(int AIndex = -1);
  void GoToNextBookmark();
  void GoToPreviousBookmark();
  void SetMark(int AIndex, const TRodiziziTextPosition& ATextPosition, int AImageIndex, TColor AColor);
  void DeleteMark(TRodiziziMark* AMark);
  void DoToggleBookmark(int AImageIndex = -1);
  void DoToggleMark();

  // The completion list and snippets. The list opens below the caret, filled from the
  // handler, the words of the text, the highlighter's keywords and the snippets.
  void DoCompletionProposal(bool ATriggered);
  void CloseCompletionProposal();
  TRodiziziCompletionProposalPopupWindow* CompletionProposalPopupWindow() const noexcept
  {
    return FCompletionProposalPopupWindow;
  }
  // The word that ends at or before the caret, blanks between skipped.
  QString GetWordBeforeCaret();
  void AddItemsParsedFromText(TRodiziziCompletionProposalItems& AItems, bool AShowDescription);
  void AddHighlighterKeywordItems(TRodiziziCompletionProposalItems& AItems, bool AShowDescription);
  void AddSnippetItems(TRodiziziCompletionProposalItems& AItems, bool AShowDescription);
  static bool ContainsCompletionItem(const TRodiziziCompletionProposalItems& AItems,
                                     const TRodiziziCompletionProposalItem& AItem);
  // Replaces the word at the position (or its one character) by the snippet, one undo step.
  void InsertSnippet(const TRodiziziCompletionProposalSnippetItem* AItem, const TRodiziziTextPosition& ATextPosition);
  // The indent that a snippet's later lines get when its first line starts at ABegin.
  QString SnippetIndent(const TRodiziziTextPosition& ABegin) const;
  static QString IndentSnippet(const QStringList& ALines, const QString& AIndent);
  // Where a snippet's 1-based column and row land; later rows start after the indent.
  static TRodiziziTextPosition SnippetTarget(const TRodiziziTextPosition& ABegin, int AIndentLength, int AColumn,
                                             int ARow);

  // Caret and extra carets.
  void SetAlwaysShowCaret(bool AValue);
  bool CaretInView();
  void UpdateCaret();
  // Where the caret is drawn, in viewport pixels; empty while it is not shown.
  QRect CaretRect() const noexcept { return FCaretHelper.Rect; }
  bool CaretShown() const noexcept { return FState.Flags.Contains(sfCaretVisible); }
  // The input method places its window at the caret.
  QVariant inputMethodQuery(Qt::InputMethodQuery AQuery) const override;
  void AddCaret(const TRodiziziViewPosition& AViewPosition);
  void AddMultipleCarets(const TRodiziziViewPosition& AViewPosition);
  int MultiCaretCount() const noexcept { return FMultiEdit.Carets ? int(FMultiEdit.Carets->size()) : 0; }
  TRodiziziViewPosition MultiCaret(int AIndex) const { return FMultiEdit.Carets->at(std::size_t(AIndex)).ViewPosition; }
  TRodiziziTextPosition MultiCaretSelectionBegin(int AIndex) const
  {
    return FMultiEdit.Carets->at(std::size_t(AIndex)).SelectionBegin;
  }
  void RemoveDuplicateMultiCarets();
  void MoveCaretToBeginning();
  void MoveCaretToEnd();
  void EnsureCursorPositionVisible(bool AForceToMiddle = false, bool AEvenIfVisible = false);
  // Draws one caret cell in its style and colours, the character under it included.
  void DrawCaret(QPainter& ACanvas, const TRodiziziViewPosition& AViewPosition);
  // Opens a web or mail link of the text; anything else is ignored.
  void OpenLink(const QString& AURI);
  // Where OpenLink hands a link; the desktop service unless replaced.
  static std::function<bool(const QUrl&)>& LinkOpener();
  void UpdateMouseCursor();
  // The matching pair at the caret, kept for painting.
  void ScanMatchingPair();
  TRodiziziMatchingTokenResult MatchingPairResult() const noexcept { return FMatchingPair.Current; }
  const TRodiziziMatchingPairMatch& MatchingPairMatch() const noexcept { return FMatchingPair.CurrentMatch; }
  // The index of the registered hooked-command handler with the event, -1 when none.
  int FindHookedCommandEvent(const TRodiziziHookedCommandMethod& AEvent) const;
  // Hooked command handlers: called before and after every command, in registration
  // order; one registration per event.
  void RegisterCommandHandler(const TRodiziziHookedCommandMethod& AHookedCommandEvent, void* AHandlerData = nullptr);
  void UnregisterCommandHandler(const TRodiziziHookedCommandMethod& AHookedCommandEvent);

  // Scrolling and geometry.
  void SetHorizontalScrollPosition(int AValue);
  int GetHorizontalScrollMax();
  void UpdateScrollBars();
  void SetTopLineFromMinimap(int Y);
  int GetMouseScrollCursorIndex() const;
  void ComputeScrollDeltas(const QPoint& APoint);
  QPoint ScrollDelta() const noexcept { return FScrollHelper.Delta; }
  // The vertical range, page and position that fit a 16-bit scroll bar.
  struct TRodiziziScrollBarRange
  {
    int Max = 0;
    int Page = 0;
    int Position = 0;
  };
  static TRodiziziScrollBarRange ScaledScrollRange(qint64 AMax, qint64 APage, qint64 APosition);
  const QImage& ScrollShadowBitmap() const noexcept { return FScrollHelper.Shadow.Bitmap; }
  const std::vector<quint8>& MinimapShadowAlphaBytes() const noexcept { return FMinimapHelper.Shadow.AlphaByteArray; }
  const std::vector<quint8>& ScrollShadowAlphaBytes() const noexcept { return FScrollHelper.Shadow.AlphaByteArray; }
  bool MinimapBitmapsExist() const;
  // A shadow strip of the rectangle's height, each pixel premultiplied by its alpha.
  static void FillShadowBitmap(const QRect& ARect, QImage& ABitmap, const TRodiziziArrayOfSingle& AAlphaArray,
                               const std::vector<quint8>& AAlphaByteArray, TColor AColor);
  static QLabel* GetScrollHintWindow();
  void GetMinimapLeftRight(int& ALeft, int& ARight) const;

  // Rows and the view.
  int TopLine() const noexcept { return FLineNumbers.TopLine; }
  void SetTopLine(int AValue);
  int VisibleLineCount() const noexcept { return FLineNumbers.VisibleCount; }
  int LineNumbersCount() const noexcept { return FLineNumbers.Count; }
  int HorizontalScrollPosition() const noexcept { return FScrollHelper.HorizontalPosition; }
  int LineHeight() const;
  int CharWidth() const;
  int LeftMarginWidth() const noexcept { return FLeftMarginWidth; }
  int PageWidth() const noexcept { return FScrollHelper.PageWidth; }
  // The 1-based line shown in the row; beyond the rows, the row itself.
  int RowToLineNumber(int ARow);
  // The first row of the 1-based line; a line without a row gives its own number.
  int LineNumberToRow(int ALineNumber);
  // How many lines carrying sfEmptyLine stand in lines 1 to ALine in compare mode.
  int GetCompareLineNumberOffsetCache(int ALine) const;
  // The row length arrays of the word-wrapped layout, indexed by row.
  const std::vector<int>& WordWrapLineLength() const noexcept { return FWordWrapLine.Length; }
  const std::vector<int>& WordWrapLineViewLength() const noexcept { return FWordWrapLine.ViewLength; }

  // Conversions.
  TRodiziziViewPosition TextToViewPosition(const TRodiziziTextPosition& ATextPosition);
  TRodiziziTextPosition ViewToTextPosition(const TRodiziziViewPosition& AViewPosition);
  QPoint ViewPositionToPixels(const TRodiziziViewPosition& AViewPosition, const QString* ALineText = nullptr);
  TRodiziziViewPosition PixelsToViewPosition(int X, int Y);
  TRodiziziTextPosition PixelsToTextPosition(int X, int Y);
  int YToRow(int Y);
  // The width of a token in pixels, its tabs counted from AColumnsBefore.
  int GetTokenWidth(QStringView AToken, int ALength, int AColumnsBefore, bool AUseCharWidth = false,
                    bool ARightToLeftToken = false);
  // The text position under the pointer; false outside the control and past the end
  // of the last line.
  bool GetTextPositionOfMouse(TRodiziziTextPosition& ATextPosition);
  static int CompareViewPositions(const TRodiziziViewPosition& A, const TRodiziziViewPosition& B);

  // Words.
  bool IsWordBreakChar(QChar AChar) const;
  TRodiziziTextPosition WordStart();
  TRodiziziTextPosition WordStart(const TRodiziziTextPosition& ATextPosition) const;
  TRodiziziTextPosition WordEnd();
  TRodiziziTextPosition WordEnd(const TRodiziziTextPosition& ATextPosition) const;
  bool IsCommentChar(QChar AChar) const;

  // Navigation and updates.
  void GoToLine(int ALine);
  void GoToLineAndSetPosition(int ALine, int AChar = 1, TRodiziziResultPosition AResultPosition = rpMiddle);
  void GoToOriginalLineAndSetPosition(int ALine, int AChar, const QString& AText = QString(),
                                      TRodiziziResultPosition AResultPosition = rpMiddle);
  void BeginUpdate();
  void EndUpdate();
  void IncPaintLock() noexcept { ++FPaintLock; }
  void DecPaintLock();
  bool CanFocus() const;
  void SetFocus();
  // Scales fonts and metrics to the percentage of their size before the first zoom.
  void Zoom(int APercentage);
  bool GetBookmark(int AIndex, TRodiziziTextPosition& ATextPosition) const;

  // Folding.
  void CodeFoldingCollapse(TRodiziziCodeFoldingRange* AFoldRange);
  void CodeFoldingExpand(TRodiziziCodeFoldingRange* AFoldRange);
  // The pop-up listing a collapsed block's lines while the pointer rests on its indicator.
  void ShowCodeFoldingHint(int X, int Y);
  void HideCodeFoldingHint();
  TRodiziziCodeFoldingHintForm* CodeFoldingHintForm() const noexcept { return FCodeFoldings.HintForm; }
  void ClearCodeFoldings();
  // Drops the ranges that no collapsed range holds, scans the text again and rebuilds
  // the per-line lookups; collapsed ranges stay as they are.
  void RescanCodeFoldingRanges();
  // Fold tokens are stored in upper case; the text is compared with them through this.
  static ushort FoldUpper(ushort AChar) noexcept
  {
    if (AChar >= 'a' && AChar <= 'z')
      return ushort(AChar - 32);
    switch (AChar)
    {
      case 0x00C7: case 0x00E7: return 'C';
      case 0x011E: case 0x011F: return 'G';
      case 0x0130: case 0x0131: return 'I';
      case 0x015E: case 0x015F: return 'S';
      default: return AChar;
    }
  }
  // Whether nothing but characters below 33 (#26 counts) stands in the text.
  static bool IsBlankText(QStringView AText) noexcept
  {
    for (QChar c : AText)
      if (c.unicode() >= 33 || c.unicode() == 26)
        return false;
    return true;
  }
  // Rebuilds the per-line lookups from the ranges.
  void UpdateFoldingLookups();
  // Enters every listed range at its lines in the sized lookups, the first in the list
  // winning a shared line, and notes whether any is listed.
  void EnterRangesInLookups();
  std::size_t TreeLineEnd(const TRodiziziCodeFoldingRange& ARange) const;
  bool LookupsFollowInsertion(int ALine, int ACount) const;
  // The per-line lookups after ACount lines went in (ACount > 0) or out (< 0) at ALine
  // (1-based) and the ranges were shifted: moved along where that gives what a rebuild
  // would, rebuilt otherwise.
  void ShiftFoldingLookups(int ALine, int ACount);
  // The range whose keyword the caret stands on.
  void UpdateHighlightedFoldRange();
  // Per-line lookups, lines 1-based; none (or false) outside the text.
  TRodiziziCodeFoldingRange* CodeFoldingRangeForLine(int ALine) const;
  TRodiziziCodeFoldingRange* CollapsableFoldRangeForLine(int ALine) const;
  TRodiziziCodeFoldingRange* CodeFoldingRangeForLineTo(int ALine) const;
  TRodiziziCodeFoldingRange* CodeFoldingRangeStartAtOrAbove(int ALine) const;
  bool CodeFoldingTreeEndForLine(int ALine) const;
  bool CodeFoldingTreeLineForLine(int ALine) const;
  bool FoldingOnCurrentLine() const;
  TRodiziziCodeFoldingRange* HighlightedFoldRange() const noexcept { return FHighlightedFoldRange; }
  // Expands the collapsed range whose collapse mark holds the viewport point.
  bool ExpandByCollapseMarkClick(const QPoint& APoint);
  // Moves the ranges below ALine (1-based) by ACount lines and widens those that span
  // it: ACount > 0 after an insertion, < 0 after a deletion.
  void ShiftCodeFoldingRanges(int ALine, int ACount);
  void CodeFoldingLinesDeleted(int ALine, int ACount);
  // Whether the caret stands on a fold keyword; AOpenKeyword tells an opening one.
  bool IsKeywordAtCaretPosition(bool* AOpenKeyword = nullptr);
  bool IsKeywordAtCaretPositionOrAfter(const TRodiziziTextPosition& ATextPosition);
  bool IsCommentAtCaretPosition();
  TRodiziziMatchingTokenResult GetMatchingToken(const TRodiziziViewPosition& AViewPosition,
                                                TRodiziziMatchingPairMatch& AMatch);

  // Folding operations, bookmark and mark lists, and the operations on lines, the
  // selection and the whole text; every change of the text is one undo step. Line
  // numbers are 1-based; numbers outside the text are ignored.
  void CollapseAll(int AFromLineNumber = -1, int AToLineNumber = -1);
  void CollapseAllByLevel(int AFromLevel, int AToLevel);
  void ExpandAll(int AFromLineNumber = -1, int AToLineNumber = -1);
  void ExpandAllByLevel(int AFromLevel, int AToLevel);
  void FoldingCollapseLine();
  void FoldingExpandLine();
  void FoldingGoToNext();
  void FoldingGoToPrevious();
  void SetTextPositionClamped(const TRodiziziTextPosition& ATextPosition);
  void ClearBookmarks();
  void ClearMarks();
  void ShowBookmarkColorsPopup(int X, int Y);
  void Clear();
  void DeleteSelection();
  void TrimText(TRodiziziTrimStyle ATrimStyle);
  void TrimBeginning();
  void TrimEnd();
  void DeleteLines(int ALineNumber, int ACount);
  void DeleteWhitespace();
  void ReplaceLine(int ALineNumber, const QString& AValue, TRodiziziStringFlags AFlags);
  void MoveSelection(TRodiziziMoveDirection ADirection);
  void Sort(TRodiziziSortOptions AOptions);
  void DeleteComments();
  void DeleteEmptyLines();
  // ACase: 0 upper, 1 lower, 2 swapped, 3 sentence, 4 title, 5 as before, 6 to 8 the
  // keywords upper, lower, title; -1 takes the next step of the cycle.
  void ToggleSelectedCase(int ACase = -1);
  int WordCount(bool ASelected = false);
  void ResetCharacterCount() noexcept { FCharacterCount = {true, 0}; }

  // HTML of the selected lines, or of the whole text: the bare paragraphs for the
  // clipboard, else a whole document.
  QString TextToHTML(bool AClipboardFormat = false);
  // A whole document in the encoding (UTF-8 without one); the file is replaced.
  void ExportToHTML(const QString& AFileName, const QString& ACharSet = QString(), TEncoding* AEncoding = nullptr);
  void ExportToHTML(QIODevice* AStream, const QString& ACharSet = QString(), TEncoding* AEncoding = nullptr);

  // Showing another control's text.
  void HookEditorLines(TRodiziziLines* ALines, TRodiziziUndoList* AUndo, TRodiziziUndoList* ARedo);
  void UnhookEditorLines();
  void RemoveChainedEditor();
  // Shows and edits the editor's text until either goes or another is chained.
  void ChainEditor(TCustomRodizizi* AEditor);
  TCustomRodizizi* ChainedEditor() const noexcept { return FChainedEditor; }
  void AddKeyCommand(TRodiziziCommand ACommand, TShiftState AShift, quint16 AKey, TShiftState ASecondaryShift = {},
                     quint16 ASecondaryKey = 0);
  void AddKeyDownHandler(const TKeyEvent& AHandler);
  void RemoveKeyDownHandler(const TKeyEvent& AHandler);
  void AddKeyPressHandler(const TRodiziziKeyPressWEvent& AHandler);
  void RemoveKeyPressHandler(const TRodiziziKeyPressWEvent& AHandler);
  void AddKeyUpHandler(const TKeyEvent& AHandler);
  void RemoveKeyUpHandler(const TKeyEvent& AHandler);
  void AddMouseDownHandler(const TMouseEvent& AHandler);
  void RemoveMouseDownHandler(const TMouseEvent& AHandler);
  void AddMouseUpHandler(const TMouseEvent& AHandler);
  void RemoveMouseUpHandler(const TMouseEvent& AHandler);
  void AddMouseCursorHandler(const TRodiziziMouseCursorEvent& AHandler);
  void RemoveMouseCursorHandler(const TRodiziziMouseCursorEvent& AHandler);

  // Files, clipboard and drops. A failed load or save raises and leaves the editor, or
  // the file, as it was; a save cancelled by OnBeforeSaveToFile returns false. A file
  // saved in a code page that lacks some of the text's characters is saved in UTF-8, and
  // the editor's encoding becomes UTF-8.
  void LoadFromFile(const QString& AFileName, TEncoding* AEncoding = nullptr);
  void LoadFromStream(QIODevice* AStream, TEncoding* AEncoding = nullptr);
  bool SaveToFile(const QString& AFileName, TEncoding* AEncoding = nullptr);
  void SaveToStream(QIODevice* AStream, TEncoding* AEncoding = nullptr);
  void SetFullFilename(const QString& AValue);
  void CopyToClipboard(bool AWithLineNumbers = false);
  void CutToClipboard();
  void PasteFromClipboard();
  // Text dropped at a viewport point: the selection of ASource, or AText from elsewhere.
  virtual void DragDrop(TCustomRodizizi* ASource, const QString& AText, int X, int Y, Qt::KeyboardModifiers AModifiers);

  // Mouse-move scroll cursors 0 to 7; none outside.
  const QCursor* GetMouseScrollCursors(int AIndex) const;
  void SetMouseScrollCursors(int AIndex, const QCursor& AValue);
  void UpdateColors();
  // Fills the rectangle with the painter's background colour.
  static void FillRect(QPainter& ACanvas, const QRect& ARect);

  // IRodiziziHighlighterOwner
  void ClearMatchingPair() override;
  void ClearHighlightLine() override;
  bool InDesign() const override { return false; }
  void ClearMinimapBuffer() override;
  void Invalidate() override;

  // Virtual operations, in the order the class introduces them.
  virtual bool AskSearchWrapAround();
  virtual bool GetReadOnly() const;
  virtual void DoChange();
  virtual void DoProcessCommand(TRodiziziCommand& ACommand, QChar& AChar, void* AData);
  virtual void ShowSearchStringNotFound();
  virtual void ScanCodeFoldingRanges();
  virtual void SetReadOnly(bool AValue);
  // The definition stream of a named highlighter, or none; the caller owns it.
  virtual QIODevice* CreateHighlighterStream(const QString& AName);
  virtual void ExecuteCommand(TRodiziziCommand ACommand, QChar AChar, void* AData);
  // Runs one command through the command hooks around its execution.
  void CommandProcessor(TRodiziziCommand ACommand, QChar AChar, void* AData);
  // The command of a key, or none; an unbound key may be the first of two.
  TRodiziziCommand TranslateKeyCode(quint16 ACode, TShiftState AShift);

  // Events, called only when set.
  TRodiziziAdditionalKeywordsEvent OnAdditionalKeywords;
  TRodiziziBookmarkPlacedEvent OnAfterBookmarkPlaced;
  TRodiziziBookmarkDeletedEvent OnAfterDeleteBookmark;
  TNotifyEvent OnAfterDeleteLine;
  TNotifyEvent OnAfterDeleteMark;
  TNotifyEvent OnAfterDeleteSelection;
  TNotifyEvent OnAfterLineBreak;
  TRodiziziLinePaintEvent OnAfterLinePaint;
  TRodiziziMarkPanelPaintEvent OnAfterMarkPanelPaint;
  TNotifyEvent OnAfterMarkPlaced;
  TRodiziziMarkEvent OnBeforeDeleteMark;
  TRodiziziMarkPanelPaintEvent OnBeforeMarkPanelPaint;
  TRodiziziMarkEvent OnBeforeMarkPlaced;
  TRodiziziSaveToFileEvent OnBeforeSaveToFile;
  TRodiziziCaretChangedEvent OnCaretChanged;
  TNotifyEvent OnChange;
  TRodiziziProcessCommandEvent OnCommandProcessed;
  TNotifyEvent OnCompletionProposalCanceled;
  TOnCompletionProposalExecute OnCompletionProposalExecute;
  TRodiziziCreateHighlighterStreamEvent OnCreateHighlighterStream;
  TRodiziziCustomLineColorsEvent OnCustomLineColors;
  TRodiziziCustomTokenAttributeEvent OnCustomTokenAttribute;
  TRodiziziDropFilesEvent OnDropFiles;
  // The dropped links that name no local file, after OnDropFiles had the files of the same
  // drop; with it set, a drop of such links alone is taken too, unless it carries text.
  TRodiziziDropURLsEvent OnDropNonLocalURLs;
  TRodiziziKeyPressEvent OnKeyPress;
  TLeftMarginClickEvent OnLeftMarginClick;
  TRodiziziLinesChangeEvent OnLinesDeleted;
  TRodiziziLinesChangeEvent OnLinesInserted;
  TRodiziziLinesChangeEvent OnLinesPutted;
  TRodiziziLinkClickEvent OnLinkClick;
  TNotifyEvent OnLoadingProgress;
  TRodiziziMarkPanelLinePaintEvent OnMarkPanelLinePaint;
  TNotifyEvent OnModified;
  TNotifyEvent OnMultiCaretChanged;
  TRodiziziPaintEvent OnPaint;
  TRodiziziProcessCommandEvent OnProcessCommand;
  TRodiziziProcessCommandEvent OnProcessUserCommand;
  TRodiziziReplaceSearchCountEvent OnReplaceSearchCount;
  TRodiziziReplaceTextEvent OnReplaceText;
  TNotifyEvent OnRightMarginMouseUp;
  TRodiziziScrollEvent OnScroll;
  TNotifyEvent OnSearchEngineChanged;
  TNotifyEvent OnSelectionChanged;

  // Window messages, life cycle and mouse input.
  // Copies the option objects and settings of another editor; text, highlighter, key
  // commands, bookmarks and marks stay. Anything else raises EConvertError.
  void Assign(const QObject* ASource);
  // Scales the option objects when the factor is not 1, then the geometry follows.
  void ChangeObjectScale(int AMultiplier, int ADivider);
  void ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange);
  // Loads the highlighter from its JSON and sizes the left margin.
  void Loaded();
  // The thumb of the vertical scroll bar to the top line: proportional beyond 32767 rows.
  int ThumbToTopLine(int APosition) const;
  static QString ScrollHintText(TRodiziziScrollHintFormat AFormat, int ATopLine, int AVisibleCount, int ARowCount);
  TRodiziziReplaceAction DoOnReplaceText(const TRodiziziReplaceTextParams& AParams);
  // The MIME type of text dragged from an editor.
  static QString TextDragMimeType();

protected:
  bool event(QEvent* AEvent) override;
  bool focusNextPrevChild(bool ANext) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseDoubleClickEvent(QMouseEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dragLeaveEvent(QDragLeaveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  bool viewportEvent(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  void scrollContentsBy(int ADX, int ADY) override;
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;
  // Draws what the control shows into the viewport.
  virtual void Paint(QPainter& ACanvas);
  // Recomputes rows, page width and the minimap after a resize or a font change.
  void SizeOrFontChanged(bool AFontChanged);
  // The row cache; with AForce it is rebuilt even when it is not marked.
  void CreateLineNumbersCache(bool AForce = false);
  // The row cache after ACount lines went in (ACount > 0) or out (< 0): extended or cut
  // while every line is its own row, rebuilt otherwise.
  void ShiftLineNumbersCache(int ACount);
  void RebuildFoldingAndCaches();

private:
  // Tests reach the state that only mouse input and file saving set.
  friend struct TRodiziziTestAccess;

  struct TRodiziziPosition
  {
    TRodiziziViewPosition CompletionProposal;
    TRodiziziTextPosition SelectionBegin;
    TRodiziziTextPosition SelectionEnd;
    TRodiziziTextPosition Text;
  };

  struct TRodiziziState
  {
    bool AltDown = false;
    bool CanChangeSize = true;
    bool ExecutingSelectionCommand = false;
    TRodiziziStateFlags Flags;
    bool Modified = false;
    bool ReadOnly = false;
    bool ReplaceCanceled = false;
    bool ReplaceLock = false;
    // While above 0, bringing the caret into view waits for the outermost pass to end.
    int ScrollDeferred = 0;
    bool ScrollPending = false;
    // While above 0, the change and selection events wait for the outermost step to end.
    int EventsHeld = 0;
    bool ChangePending = false;
    bool SelectionChangePending = false;
    bool SearchResultsStale = false;
    bool UndoRedo = false;
    bool UnknownChars = false;
    bool URIOpener = false;
    bool WantReturns = true;
  };

  struct TRodiziziLineNumbers
  {
    // Row to 1-based line number; element 0 holds no row.
    std::vector<int> Cache;
    // While folds hide lines or word wrap splits them: 1-based line number to its first
    // row, 0 for a line without a row. Empty when every row is its line.
    std::vector<int> FirstRows;
    int Count = 0;
    bool ResetCache = true;
    // Built with every line its own row: no fold hid a line, no wrap, no compare numbers.
    bool Plain = false;
    int TopLine = 1;
    int VisibleCount = 0;
  };

  // Parallel to the row cache while word wrap is on.
  struct TRodiziziWordWrapLine
  {
    std::vector<int> ViewLength;
    std::vector<int> Length;
    std::vector<int> Width;
  };

  struct TRodiziziCodeFoldings
  {
    std::unique_ptr<TRodiziziAllCodeFoldingRanges> AllRanges;
    TRodiziziTimer* DelayTimer = nullptr;
    bool Exists = false;
    TRodiziziCodeFoldingHintForm* HintForm = nullptr;
    // Indexed by 1-based line.
    TRodiziziLineLookup<TRodiziziCodeFoldingRange*> RangeFromLine;
    TRodiziziLineLookup<TRodiziziCodeFoldingRange*> RangeToLine;
    // Whether a range in RangeToLine ends on the line before its close token; without
    // one typing needs no walk up the tables.
    bool PreviousLineEnds = false;
    bool Rescan = false;
    // A range was expanded since the lookups were built: its inner ranges are not in them.
    bool Expanded = false;
    TRodiziziLineLookup<bool> TreeLine;
    // How many ranges the last guide-line paint looked at, to show it stays near the view.
    int GuideLineRangesVisited = 0;
  };

  struct TRodiziziBlendFunction
  {
    quint8 BlendOp = 0;
    quint8 BlendFlags = 0;
    quint8 SourceConstantAlpha = 255;
    quint8 AlphaFormat = 0;
  };
  static constexpr quint8 AC_SRC_ALPHA = 1;

  struct TRodiziziShadowHelper
  {
    TRodiziziArrayOfSingle AlphaArray;
    std::vector<quint8> AlphaByteArray;
    int AlphaByteArrayLength = 0;
    QImage Bitmap;
    TRodiziziBlendFunction BlendFunction;
  };
  using TRodiziziScrollShadowHelper = TRodiziziShadowHelper;
  using TRodiziziMinimapShadowHelper = TRodiziziShadowHelper;

  struct TRodiziziScrollHelper
  {
    QPoint Delta;
    int HorizontalPosition = 0;
    bool HorizontalVisible = false;
    bool IsScrolling = false;
    int PageWidth = 0;
    TRodiziziScrollShadowHelper Shadow;
    TRodiziziTimer* Timer = nullptr;
    bool VerticalVisible = false;
    // While the bars are set from the view, their moves are not the user's.
    bool SettingBars = false;
  };

  struct TRodiziziMinimapIndicatorHelper
  {
    QImage Bitmap;
    TRodiziziBlendFunction BlendFunction;
  };

  struct TRodiziziMinimapHelper
  {
    QImage BufferBitmap;
    // The buffer exists while the minimap shows; a null bitmap then means "render again".
    bool BufferCreated = false;
    int ClickOffsetY = 0;
    TRodiziziMinimapIndicatorHelper Indicator;
    int Left = 0;
    int Right = 0;
    TRodiziziMinimapShadowHelper Shadow;
    // What the buffer was painted with: a scroll moves its rows when nothing else changed.
    int PaintedTopLine = 0;
    TRodiziziTextPosition PaintedCaret;
    bool PaintedWithSelection = true;
    bool ChangedSincePainted = true;
    // The rows under the band as they show outside it, copied by the last scroll before
    // the band was painted over them: the next scroll puts them back instead of painting
    // them again. Y counts pixels from the first row of the text.
    QImage UnshadedBand;
    int UnshadedBandY = 0;
    // The band of the visible rows in the buffer shows them as they are until the lines
    // or anything repainting the control change, or the state of the band does.
    bool BandCurrent = false;
    struct TBandState
    {
      TRodiziziTextPosition Caret;
      TRodiziziTextPosition SelectionBegin;
      TRodiziziTextPosition SelectionEnd;
      TRodiziziTextPosition MatchOpen;
      TRodiziziTextPosition MatchClose;
      int Match = 0;
      int Options = 0;
      bool Focused = false;

      bool operator==(const TBandState&) const = default;
    } PaintedBand;
  };

  struct TRodiziziMouse
  {
    QPoint Down;
    bool DownInText = false;
    bool IsScrolling = false;
    bool OverURI = false;
    std::array<QCursor, 8> ScrollCursors;
    QPoint ScrollingPoint;
    TRodiziziTimer* ScrollTimer = nullptr;
    int WheelAccumulator = 0;
    // A left press in the text holds the pointer until the release.
    bool Captured = false;
  };

  // One extra caret: where it stands and where its selection began.
  struct TRodiziziMultiEditCaret
  {
    TRodiziziViewPosition ViewPosition;
    TRodiziziTextPosition SelectionBegin;
  };

  struct TRodiziziMultiEdit
  {
    // None while there are no extra carets.
    std::unique_ptr<std::vector<TRodiziziMultiEditCaret>> Carets;
    bool Draw = false;
    // Row -1: none.
    TRodiziziViewPosition Position{0, -1};
    bool SelectionAvailable = false;
    TRodiziziTimer* Timer = nullptr;
  };

  // The line store and lists this control made; what it frees.
  struct TRodiziziOriginal
  {
    TRodiziziLines* Lines = nullptr;
    std::unique_ptr<TRodiziziUndoList> RedoList;
    std::unique_ptr<TRodiziziUndoList> UndoList;
  };

  struct TRodiziziCaretHelper
  {
    bool ShowAlways = false;
    QPoint Offset;
    // The painted caret: its cell slice in viewport pixels, and its blink phase.
    QRect Rect;
    QSize Size;
    bool BlinkOn = true;
    TRodiziziTimer* BlinkTimer = nullptr;
  };

  // Where markers stood on lines that recorded edits took out, so that undoing or
  // redoing an edit puts them back.
  struct TRodiziziKeptMarkPlaces
  {
    struct TPlace
    {
      TRodiziziMark* Mark;
      int Line;
    };
    // Noted by the edit that runs now.
    std::vector<TPlace> Pending;
    // By the number that an undo item carries in its ChangeData.
    std::map<quintptr, std::vector<TPlace>> ByItem;
    // Taken from the items of the undo or redo step that runs now.
    std::vector<TPlace> ToRestore;
  };

  struct TRodiziziCharacterCount
  {
    bool Calculate = false;
    int Value = 0;
  };

  struct TRodiziziFile
  {
    QDateTime DateTime;
    QString FullName;
    QString HotName;
    bool Loaded = false;
    QString Name;
    QString Path;
    bool Saved = false;
  };

  struct TRodiziziItalic
  {
    QImage Bitmap;
    quint8 Offset = 0;
    std::array<quint8, 256> OffsetCache{};
  };

  struct TRodiziziLast
  {
    quint32 DblClick = 0;
    int DeletedLine = 0;
    quint16 Key = 0;
    int LineNumberCount = 0;
    QPoint MouseMovePoint;
    int Row = 0;
    TShiftState ShiftState;
    int TopLine = 0;
    TRodiziziViewPosition ViewPosition;
  };

  struct TRodiziziMatchingPairTokenMatch
  {
    TRodiziziTextPosition Position;
    QString Token;
  };

  struct TRodiziziMatchingPair
  {
    std::vector<TRodiziziMatchingPairTokenMatch> MatchStack;
    std::vector<int> OpenDuplicate;
    std::vector<int> CloseDuplicate;
    TRodiziziMatchingTokenResult Current = trNotFound;
    TRodiziziMatchingPairMatch CurrentMatch;
    // What each line holds of the pair tokens searched for lately; kept until it changes.
    std::shared_ptr<TRodiziziMatchingPairSummaries> Summaries;
  };

  struct TRodiziziSystemMetrics
  {
    int HorizontalDrag = 0;
    int VerticalDrag = 0;
    int VerticalScroll = 0;
    int LogicalDpi = 0;
    QMetaObject::Connection DpiConnection;
  };

  struct TRodiziziToggleCase
  {
    int Cycle = 0;
    QString Text;
  };

  // Scratch of one token while it is painted.
  struct TRodiziziTokenHelper
  {
    TColor Background = clNone;
    TColor Border = clNone;
    int CharsBefore = 0;
    bool CustomBackgroundColor = false;
    TRodiziziEmptySpace EmptySpace = esNone;
    int ExpandedCharsBefore = 0;
    TFontStyles FontStyle;
    TColor Foreground = clNone;
    int Length = 0;
    int Overhang = 0;
    bool RightToLeftToken = false;
    QString Text;
    TRodiziziUnderline Underline = ulNone;
    TColor UnderlineColor = clNone;
  };

  // The handlers of a hooked line store and its lists, kept while this control uses them.
  struct TRodiziziEvents
  {
    TRodiziziLines::TNotifyEvent OnChainLinesChanged;
    TRodiziziLines::TNotifyEvent OnChainLinesChanging;
    TRodiziziLines::TNotifyEvent OnChainLinesCleared;
    TStringListChangeEvent OnChainLinesDeleted;
    TStringListChangeEvent OnChainLinesInserted;
    TStringListChangeEvent OnChainLinesPutted;
    std::function<void(TRodiziziUndoList*)> OnChainRedoAdded;
    std::function<void(TRodiziziUndoList*)> OnChainUndoAdded;
  };

  // One length that zooming scales, with its size before the first zoom.
  struct TRodiziziZoomedLength
  {
    std::function<int()> Get;
    std::function<void(int)> Set;
    bool Whole = false;
    int Base = 0;
    int Zoomed = 0;
  };

  // The part of a line's expanded text that a row shows: [Start, End).
  struct TRodiziziRowSpan
  {
    int Start = 0;
    int End = 0;
  };

  // How many columns a tab takes at a 1-based column: to the next tab stop, or always
  // the tab width.
  struct TRodiziziTabRule
  {
    int Width = 1;
    bool Columns = true;

    int Stop(qint64 AColumn) const noexcept { return Columns ? Width - int((AColumn - 1) % Width) : Width; }
  };

  TRodiziziTabRule TabRule() const;
  // The 1-based column after the first AChars characters, tabs expanded.
  static qint64 ColumnAfter(QStringView AText, qint64 AChars, const TRodiziziTabRule& ARule);
  // The 1-based character shown at a 1-based column.
  static qint64 CharAtColumn(QStringView AText, qint64 AColumn, const TRodiziziTabRule& ARule);

  // Where the character at APos ends: a surrogate pair stays whole and the combining
  // marks that follow go with it.
  static qsizetype CharacterEnd(QStringView AText, qsizetype APos) noexcept;
  // Whether the unit at APos belongs to the character before it: a combining mark or
  // the low half of a surrogate pair.
  static bool ContinuesCharacter(QStringView AText, qsizetype APos) noexcept;

  // Key input and the command hooks.
  void KeyDown(quint16& AKey, TShiftState AShift);
  void KeyUp(quint16& AKey, TShiftState AShift);
  bool SyncEditKeyDown(quint16& AKey, TShiftState AShift);
  TRodiziziCommand SyncEditFilter(TRodiziziCommand ACommand);
  bool PointerOnLink();
  void RestartFoldRescanDelay();
  void DoKeyPressW(QChar AKey);
  void KeyPressW(QChar AKey);
  void NotifyHookedCommandHandlers(bool AAfterProcessing, TRodiziziCommand& ACommand, QChar& AChar, void* AData);
  bool CommandMayChangeFolds(TRodiziziCommand ACommand, QChar AChar);
  void DoOnCommandProcessed(TRodiziziCommand ACommand, QChar AChar, void* AData);
  bool ClosesPreviousLineRange(int ALine) const;
  void ExecuteEditingCommand(TRodiziziCommand ACommand, QChar AChar);
  // The command processor's steps around the command.
  static constexpr int MultiCaretBlock = 8;
  void ExpandFoldsForEdit();
  bool ReplayAtMultiCarets(TRodiziziCommand ACommand, QChar AChar, void* AData);
  void MoveMultiCarets(TRodiziziCommand ACommand);
  void EditAtMultiCarets(TRodiziziCommand ACommand, QChar AChar, void* AData);

  // Typing and deleting commands, run by ExecuteCommand.
  void DoChar(QChar AChar);
  void DoLineBreak(bool AAddIndent = true);
  void DoBackspace();
  void DoDeleteChar();
  void DoDeleteTextRange(TRodiziziCommand ACommand);
  void DoDeleteLine();
  void DoInsertLine();
  // Their helpers.
  int TypingIndentWidth(QStringView AText, bool AExpand) const;
  int ExpandedBlankWidth(QStringView AText, int ACount) const;
  QString IndentText(int AWidth) const;
  void MarkLineTyped(int ALine);
  void TypingChangedRows();
  QString AutoClosingText(QChar AChar, const TRodiziziTextPosition& ACaret);
  TRodiziziTextPosition SplitLine(TRodiziziTextPosition ACaret, const QString& AText, bool AAddIndent);
  void SetSplitLineBreaks(int ALine, TRodiziziStringFlags AOriginal);
  int VirtualSpaceBackspaceChar(const TRodiziziTextPosition& ACaret) const;
  TRodiziziTextPosition JoinWithPreviousLine(const TRodiziziTextPosition& ACaret);
  TRodiziziTextPosition DeleteBeforeCaret(TRodiziziTextPosition ACaret, const QString& AText);
  TRodiziziTextPosition DeleteWordEnd(const TRodiziziTextPosition& ACaret) const;

  // What a block command works on: caret, selection (or the caret twice), the last
  // line it changes and the selection mode it found.
  struct TRodiziziIndentBlock
  {
    TRodiziziTextPosition Caret;
    TRodiziziTextPosition Begin;
    TRodiziziTextPosition End;
    int LastLine = 0;
    TRodiziziSelectionMode Mode = smNormal;
  };
  TRodiziziIndentBlock IndentBlock();

  // Editing commands: caret moves, line moves, bookmarks, clipboard, insertion, Tab,
  // case and coding, comments and sync edit.
  static constexpr int TabBlock = 1;
  static constexpr int ShiftTabBlock = 2;
  static constexpr int KeywordCaseBlock = 7;
  struct TCommentPositionsRec
  {
    TRodiziziTextPosition BeginTextPosition;
    TRodiziziTextPosition EndTextPosition;
  };
  struct TRodiziziCommentLines
  {
    TRodiziziTextPosition Caret;
    TRodiziziTextPosition Begin;
    TRodiziziTextPosition End;
    int First = 0;
    int Last = 0;
    bool Selected = false;
  };
  bool ExecuteEditorCommand(TRodiziziCommand ACommand, void* AData);
  bool ExecuteMovementCommand(TRodiziziCommand ACommand, void* AData);
  bool ExecuteBookmarkCommand(TRodiziziCommand ACommand, void* AData);
  bool ExecuteTextCommand(TRodiziziCommand ACommand, void* AData);
  bool CaretSkipsUnit(QStringView AText, qsizetype APos) const;
  void AnchorEmptySelectionAtCaret(const TRodiziziTextPosition& ACaret);
  void MoveCaretHorizontally(int X, bool ASelectionCommand);
  void MoveCaretVertically(int Y, bool ASelectionCommand);
  void DoLineBegin(bool ASelectionCommand);
  void DoLineEnd(bool ASelectionCommand);
  void DoEditorTop(bool ASelectionCommand);
  void DoEditorBottom(bool ASelectionCommand);
  void DoPageUpOrDown(TRodiziziCommand ACommand);
  void DoPageLeftOrRight(TRodiziziCommand ACommand);
  void DoPageTopOrBottom(TRodiziziCommand ACommand);
  void DoScrollUpOrDown(TRodiziziCommand ACommand);
  void MoveCaretLine(int ADirection);
  // Runs a change that exchanges two lines and puts the markers of each on the other's line.
  void ExchangeLineMarks(int AFirst, int ASecond, const std::function<void()>& AChange);
  // The text changes of the list's next step, when its items are grouped in one block.
  std::vector<const TRodiziziUndoItem*> StepTextChanges(const TRodiziziUndoList& AList) const;
  // The two lines that the list's next step exchanges when that step moves a line.
  std::optional<std::pair<int, int>> LinesExchangedByStep(const TRodiziziUndoList& AList) const;
  void DoMoveLineUp();
  void DoMoveLineDown();
  void DoSetBookmark(TRodiziziCommand ACommand, const TRodiziziTextPosition* APosition);
  std::vector<TCommentPositionsRec> CommentRanges();
  void FindSearchItemsInLines(TRodiziziNormalSearch& AEngine, QList<TRodiziziSearchItem>& AItems);
  void FindSearchItemsInText(QList<TRodiziziSearchItem>& AItems);
  void FilterSearchItems(QList<TRodiziziSearchItem>& AItems);
  bool IsHitEndInSearchSelection(const TRodiziziTextPosition& AEnd) const;
  void DoChangeCase(TRodiziziCommand ACommand);
  void ChangeKeywordCase(TRodiziziCommand ACommand);
  bool ChangeKeywordCaseInPlace(const QStringList& AKeywords, const QStringList& AConverted);
  void TransformSelection(TRodiziziCoding ACoding, bool AEncode);
  QString MultiCaretSelectionsText();
  // Files, clipboard, drops and chaining.
  void WriteLines(QIODevice& AStream, TEncoding* AEncoding);
  void TextSaved();
  TRodiziziTextPosition EndAfterCollapsedBlocks(TRodiziziTextPosition AEnd);
  QString NumberedLines(const QString& AText, int AFirstLine, const TRodiziziTextPosition& AEnd) const;
  void CopyTextToClipboard(const QString& AText);
  void NameAsDragSource(QMimeData& AData);
  static TCustomRodizizi* DragSourceOf(const QMimeData* AData);
  bool AcceptsFileDrop(const QDropEvent* AEvent) const;
  void ChainedEditorDestroyed();
  void ChainedChange();
  void DoCutToClipboard();
  void DoPasteFromClipboard();
  void DoInsertText(const QString& AText);
  QString GetTabText(TRodiziziTextPosition& APosition);
  void DoTab();
  void DoShiftTab();
  void StartSyncEdit();
  void DoSyncEdit();
  TRodiziziCommentLines CommentLines();
  void DoLineComment();
  void DoBlockComment();

  // Find and replace.
  class TReplacePass;
  // Holds the change and selection events for its lifetime and fires each due one once
  // when the outermost holder ends: after Release, or, when an exception passes, the
  // change event alone, as an item that failed still reports its change.
  class THeldEvents
  {
  public:
    explicit THeldEvents(TCustomRodizizi& AEditor);
    ~THeldEvents();
    THeldEvents(const THeldEvents&) = delete;
    THeldEvents& operator=(const THeldEvents&) = delete;
    void Release();

  private:
    TCustomRodizizi& FEditor;
    bool FReleased = false;
  };
  void NotifyChange();
  // Brings the caret into view once, when the outermost of the passes that hold one ends,
  // instead of measuring it on its line after each of their many edits.
  class TDeferredScroll
  {
  public:
    explicit TDeferredScroll(TCustomRodizizi& AEditor);
    ~TDeferredScroll();
    TDeferredScroll(const TDeferredScroll&) = delete;
    TDeferredScroll& operator=(const TDeferredScroll&) = delete;

  private:
    TCustomRodizizi& FEditor;
  };
  bool ReplacementOfSelectedMatch(const QString& APattern, const QString& AReplaceText, bool ACaseSensitive,
                                  QString& AReplacement);
  bool GoToSearchResult(int AIndex);
  bool SearchResultNotFound(bool AHandleNotFound, bool AForward);
  void SelectSearchResult(const TRodiziziSearchItem& AItem);
  void ReplaceAllResults(const QString& AReplaceText, const TRodiziziReplaceTextParams& AParams,
                         const TRodiziziTextPosition& ALimit, TReplacePass& APass);

  // One run of the fold-range scanner.
  class TFoldScanner;
  class TTextFoldScanner;
  class TFoldScanBesideLoad;
  void BeginFoldScanBesideLoad();
  void EndFoldScanBesideLoad();
  // Whether the rows that the rebuild after the load walks are the lines as they loaded.
  bool FoldScanBesideLoadHolds() const;
  class TMatchingTokenSearch;
  // The kept pair-token counts of the lines no longer hold: their text or the
  // highlighter state they start from changed.
  void ForgetMatchingPairCounts(int AIndex, int ACount);
  // Whether an entered fold range counts for the per-line lookups.
  static bool ListedInLookups(const TRodiziziCodeFoldingRange* ARange);
  void CountFoldScanProgress(int& ACount, int& AThreshold, int AStep);
  // Adds a fold item to the main region for every distinct opening tag of the text.
  void AddTagFolds();

  // The text operations' helpers: the lines a line operation takes, the rewrite of a
  // range of lines in place, and a normal-mode replacement of a range.
  struct TRodiziziLineRange
  {
    int First = 0;
    int Last = -1;
  };
  TRodiziziLineRange OperationLineRange() const;
  void RewriteLines(const std::function<void(TRodiziziLines& ALines, int AFirst, int ALast)>& AChange);
  void RewriteLineRange(const TRodiziziLineRange& ARange,
                        const std::function<void(TRodiziziLines& ALines, int AFirst, int ALast)>& AChange);
  void LinesRewritten(int AFirst, int ALast);
  void ReplaceTextRange(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd, const QString& AText);
  void FoldAllByLevel(int AFromLevel, int AToLevel, bool ACollapse);
  int ShownLineOf(int ALine) const;
  void ExpandRangesHiding(int AFirstLine, int ALastLine);
  void ClearCodeFoldingsKeepingCaret();
  void KeepCaretAfterFolding(const TRodiziziTextPosition& ACaret, bool AScroll);

  // Construction steps.
  void CreateServices();
  void CreateLineStore();
  void CreateFontsAndPaintHelper();
  void CreateUndoSelectionAndKeys();
  void CreateTimersAndCompletion();
  void CreateSearchAndScroll();
  void CreateViewOptions();
  void CreateHighlighter();
  void LoadMouseScrollCursors();
  void WireOwnLines(TRodiziziLines& ALines);
  void WireUndoList(TRodiziziUndoList& AList);

  // Option change handlers.
  void CodeFoldingChanged(TRodiziziCodeFoldingChanges AEvent);
  void CodeFoldingDelayTimerHandler();
  void ColorsChanged();
  void CaretChanged();
  void FontChanged();
  void LeftMarginChanged();
  void MinimapChanged();
  void ReplaceChanged(TRodiziziReplaceChanges AEvent);
  void RightMarginChanged();
  void RulerChanged();
  void ScrollChanged();
  void SearchChanged(TRodiziziSearchChanges AEvent);
  void SyncEditChanged();
  void TabsChanged();
  void UnknownCharsChanged();
  void WordWrapChanged();
  // The rows of the text laid out anew for the current width and font, the caret put
  // back at the text position.
  void LayRowsOutAgain(const TRodiziziTextPosition& ACaret);
  // After the fonts and pictures were scaled: sizes, and rows and caret as above.
  void ScaledKeeping(const TRodiziziTextPosition& ACaret);
  void ActiveLineChanged(TPersistent* ASender);
  void UpdateSearchEngine(TRodiziziSearchEngine ASearchEngine);
  void AddedUndoHandler(TRodiziziUndoList* ASender);

  // Line-store handlers.
  void LinesBeforeSetText();
  void LinesChanging();
  void LinesChanged();
  void LinesCleared();
  void LinesDeleted(int AIndex, int ACount);
  void LinesInserted(int AIndex, int ACount);
  void LinesPutted(int AIndex, int ACount);
  // Puts the markers of lines AFirst to ALast on line ATo, where their text now stands.
  void MoveLineMarks(int AFirst, int ALast, int ATo);
  // This editor and every other that shows the same text, each with markers of its own.
  std::vector<TCustomRodizizi*> EditorsSharingLines();
  // The bookmark and mark lists of the editors that show the same text.
  std::vector<TRodiziziMarkList*> SharedMarkLists();
  // Notes where the markers of lines AFirst to ALast stand before a recorded edit takes
  // lines out of that range, for the edit's undo item.
  void RememberMarksOfLines(int AFirst, int ALast);
  // Gives the places noted since to the top item of the list, which records the edit.
  void KeepRememberedMarks(TRodiziziUndoList& AList);
  // The places kept with an item that undo or redo applies, put back after the step.
  void TakeRememberedMarks(const TRodiziziUndoItem& AItem);
  void RestoreRememberedMarks();
  // Drops what an undo or redo step that failed half way had noted or taken.
  void ForgetUnkeptMarks();
  // Drops the places of markers that are deleted, and of items that are gone.
  void ForgetRemovedMarks();
  void ForgetGoneItems();
  // The markers of lines AFirst on go to the line that now holds the text their line
  // held before; a text that is gone leaves its markers where they are.
  void MarksFollowLineTexts(int AFirst, const QStringList& ABefore);
  // Runs an undo or redo step that rewrites whole lines in place, keeping the markers on their texts.
  void KeepMarksOfRewrittenLines(int AFirst, int ALast, const std::function<void()>& AChange);
  // The lines that the list's next step rewrites in place, when it does only that.
  std::optional<std::pair<int, int>> LinesRewrittenByStep(const TRodiziziUndoList& AList) const;
  void ChainLinesChanged(TStrings* ASender);
  void ChainLinesChanging(TStrings* ASender);
  void ChainLinesCleared(TStrings* ASender);
  void ChainLinesDeleted(TStrings* ASender, int AIndex, int ACount);
  void ChainLinesInserted(TStrings* ASender, int AIndex, int ACount);
  void ChainLinesPutted(TStrings* ASender, int AIndex, int ACount);
  void ChainUndoRedoAdded(TRodiziziUndoList* ASender);

  // Row cache and layout.
  void AddCollapsedRow(int ALineNumber, int& ARow);
  void AddWordWrapRows(int ALineNumber, int& ARow);
  void AddRow(int ALineNumber, int& ARow, int ALength, int AViewLength, int AWidth);
  void PrepareHighlighterForLine(int ALineNumber);
  int TabColumns(int AColumnsBefore) const;
  int TokenColumns(QStringView AToken, int AColumnsBefore) const;
  int ControlCharBoxWidth(QChar AChar, int ACount, bool AUseCharWidth);
  int CalculateLeftMarginWidth() const;
  int CalculatePageWidth() const;
  int GetWordWrapWidth() const;
  int YToRowOffset(int Y) const;
  int GetRightEdgeColumn(int ARow, const QString* ALineText = nullptr);
  QRect RemoveMapsFromRect(const QRect& ARect) const;
  TRodiziziViewPosition PixelsAndRowToViewPosition(int X, int ARow, const QString* ALineText = nullptr);
  int FirstRowOfLine(int ARow) const;
  // The text of a line without a copy; empty outside the text.
  const QString& LineText(int AIndex) const
  {
    static const QString none;
    return AIndex >= 0 && AIndex < FLines->Count() ? FLines->Items()[AIndex].TextLine : none;
  }
  // Whether the line holds a tab; it notes the answer in the line store.
  bool LineHasTabs(int AIndex) const;
  TRodiziziRowSpan RowSpanOf(int ARow, int ATextLength) const;
  // Visits the tokens of the line that the span holds, each cut to it, with the paint
  // helper in the token's style; stops when AVisit answers false.
  void WalkRowTokens(int ALineNumber, const QString& AText, const TRodiziziRowSpan& ASpan,
                     const std::function<bool(const QString& APiece, int AStart, bool ARightToLeft)>& AVisit);
  bool WordWrapRowsReady() const;

  // Caret, selection and scrolling.
  TRodiziziTextPosition ClampedSelectionPosition(const TRodiziziTextPosition& APosition) const;
  void UpdateMinimapTopLine();
  void FreeMultiCarets();
  void CaptureZoomBase();
  QList<TRodiziziGlyph*> ZoomedGlyphs() const;
  void SetFoldRangeCollapsed(TRodiziziCodeFoldingRange* AFoldRange, bool ACollapsed, bool AKeepCaret = true);

  // The text rows of the paint pass: one line painter per band of rows.
  class TLinePainter;
  void PaintLines(QPainter& ACanvas, const QRect& ARect, int AFirstRow, int ALastRow, bool AMinimap = false);
  void PaintMinimap(QPainter& ACanvas, const QRect& AClient);
  TRodiziziMinimapHelper::TBandState MinimapBandState() const;
  // Margins and overlays of the paint pass, each in the rectangle the pass gives it.
  struct TPaintRows
  {
    int First = 1;
    int Last = 1;
    // TopLine + VisibleCount: rows past the text still get a margin.
    int LastUnclamped = 1;
  };
  int RowTop(int ARow) const;
  void PaintLeftMargin(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows);
  void PaintLineNumbers(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows);
  void PaintMarksPanel(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows);
  void PaintLeftMarginBorder(QPainter& ACanvas, const QRect& ARect);
  void PaintLeftMarginGlyphs(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows);
  void PaintBookmarksAndMarks(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows);
  void PaintLineStates(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows);
  bool IsActiveLine(int ARow, int ALine) const;
  void PaintCodeFolding(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows);
  void PaintCodeFoldingMark(QPainter& ACanvas, const QRect& ARect, const TRodiziziCodeFoldingRange& ARange, bool AEnd);
  void PaintCodeFoldingHintIndicator(QPainter& ACanvas, TRodiziziCodeFoldingRange& ARange, const QString& ALineText,
                                     int AColumnAfterText, int ALineIndex, const QRect& ARowRect);
  // The text of a line's break in the CR/LF style, and how many columns the line-break
  // glyph of the chosen style takes after the text (at least one).
  QString LineBreakLabel(int ALine) const;
  int LineBreakGlyphColumns(int ALine);
  void PaintCodeFoldingCollapsedLine(QPainter& ACanvas, const TRodiziziCodeFoldingRange& ARange, const QRect& ARowRect);
  void PaintGuideLines(QPainter& ACanvas, const TPaintRows& ARows);
  int ActiveIndentLevel(int ACaretLine) const;
  void PaintRuler(QPainter& ACanvas);
  void PaintMinimapIndicator(QPainter& ACanvas, const QRect& ARect);
  void PaintSearchMap(QPainter& ACanvas, const QRect& ARect);
  void PaintRightMargin(QPainter& ACanvas, const QRect& ATextRect);
  void PaintMovingEdge(QPainter& ACanvas, int X, TColor AColor);
  void PaintMouseScrollPoint(QPainter& ACanvas);
  void PaintSyncEditBorders(QPainter& ACanvas);
  void PaintShadow(QPainter& ACanvas, const QRect& ARect, TRodiziziShadowHelper& AShadow, TColor AColor, bool AAtRight);
  void PaintProgress(QPainter& ACanvas);
  void PaintMargins(QPainter& ACanvas, const QRect& AClient, const TPaintRows& ARows);
  void PaintOverlays(QPainter& ACanvas, const QRect& AClient, const TPaintRows& ARows);

  // Caret upkeep, undo application, scrolling and word helpers.
  void RecreateCaret();
  void ShowCaretIfAllowed();
  void HideCaret();
  TRodiziziViewPosition CaretCellPosition() const;
  QRect SystemCaretRect();
  void FollowScrolledCaret();
  void MultiCaretTimerHandler();
  void CaretBlinkTimerHandler();
  void PaintCarets(QPainter& ACanvas);
  TRodiziziCaretStyle CurrentCaretStyle() const;
  QRect TextRect() const;
  // AColumn: the view column where a column block goes in; 0 takes the position's.
  void PutSelectedText(TRodiziziSelectionMode ASelectionMode, const QString& AText, bool AAddToUndoList,
                       TRodiziziTextPosition ATextPosition, int AChangeBlockNumber = 0, int AColumn = 0);
  int InsertNormalText(const QString& AText, bool AAddToUndoList, TRodiziziTextPosition& APosition);
  void TrimLinesRecorded(int AFirst, int ALast);
  void TrimLinesOfLastEdit(int ALeft, int AReached);
  void TrimInsertedLines(int AFirst, int ALast);
  int InsertColumnText(const QString& AText, bool AAddToUndoList, TRodiziziTextPosition& APosition,
                       int AChangeBlockNumber, int AColumn);
  int ColumnToChar(int ALine, int AColumn) const;
  TRodiziziTextPosition ClampedToText(const TRodiziziTextPosition& APosition) const;
  void DeleteSelectionText(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd);
  void InsertTextAtCaret(const QString& AText);
  void ReplaceOneSelection(const QString& AChangeString);
  void ClearSelection();
  QString VirtualSpaceFill(int AFromColumn, int AColumns, bool AOnlyBlanksBefore) const;
  QString SelectionText(bool APadColumns);
  void ApplyUndoRedo(bool AUndo);
  void ApplyItem(bool AUndo);
  void ApplyTextItem(bool AUndo, const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther);
  void ApplyDeleteItem(bool AUndo, const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther);
  void ApplyLineBreakItem(bool AUndo, const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther);
  void ApplyUnindentItem(bool AUndo, const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther);
  void ApplyMultiCaretItem(const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther);
  void MoveCaretAndSelection(const TRodiziziTextPosition& ABefore, const TRodiziziTextPosition& AAfter,
                             bool ASelectionCommand);
  int CountVisibleCharacters(QStringView AText) const;
  void CreateScrollShadow();
  void FreeScrollShadowBitmap();
  bool FreeMinimapBitmaps();
  void FillShadowAlphas(TRodiziziShadowHelper& AShadow, int AWidth, bool ARising);
  void MouseScrollTimerHandler();
  void AutoScrollTimerHandler();
  void ScrollByDeltas();
  int ScrollCursorIndexAt(const QPoint& APoint) const;
  // The pointer shape for a client point that is already 4 pixels right of the pointer.
  QCursor MouseCursorAt(const QPoint& APoint);
  void ShowScrollBar(Qt::Orientation AOrientation, bool ANeeded, bool AKeepShown);
  void UpdateLeftMarginWidth();
  void UpdateCompletionProposalPosition();
  // Key-down steps of the completion list: closing a hidden one, the shortcut, automatic
  // invocation and the snippet shortcuts; true when the key was consumed.
  bool CompletionProposalKeyDown(quint16& AKey, TShiftState AShift);
  void CompletionProposalTriggerChar(QChar AChar);
  void CompletionProposalTimerHandler();
  // The keyword trigger: a snippet whose keyword stands before the caret replaces it
  // instead of the typed space (1) or line break (0).
  bool TryInsertSnippet(quint8 ATrigger, const TRodiziziTextPosition& ACaret);
  void WordWrapStateChanged(bool ANewState);

  // Window messages and mouse input.
  void WireMessages();
  void FollowScreenDpi();
  void VerticalScrollAction(int AAction);
  void HorizontalScrollAction(int AAction);
  void FinishScrollAction(int AAction, Qt::Orientation AOrientation);
  void EndScroll(Qt::Orientation AOrientation);
  void ShowVerticalScrollHint();
  void ShowMovingHint(const QString& AText, int ATop);
  void HideMovingHint();
  bool OverSearchMap(int X) const;
  bool AcceptsTextDrag(const QDropEvent* AEvent) const;
  void MouseDown(Qt::MouseButton AButton, TShiftState AShift, bool ADouble, int X, int Y);
  bool MouseDownOnMapsOrMargins(Qt::MouseButton AButton, TShiftState AShift, int X, int Y);
  bool MouseDownInText(Qt::MouseButton AButton, TShiftState AShift, bool ADouble, int X, int Y);
  void MouseMove(Qt::MouseButtons AButtons, TShiftState AShift, int X, int Y);
  void DragSelect(int X, int Y);
  void MouseUp(Qt::MouseButton AButton, TShiftState AShift, int X, int Y);
  void DblClick(int X);
  bool DoMouseWheel(TShiftState AShift, int AWheelDelta);
  void DoLeftMarginClick(Qt::MouseButton AButton, TShiftState AShift, int X, int Y);
  void MinimapClick(int Y);
  void SearchMapClick(int Y);
  void SelectLine();
  void ShowRulerMovingHint(int X, int Y);
  TRodiziziViewPosition RulerViewPosition(int X);
  void ShowRightMarginMovingHint();
  void StartTextDrag();
  bool ScanFoldKeywordPair();
  void ScanTagPair();

  // Fields, in alphabetical order; the option objects live in TRodiziziOptionObjects.
  std::unique_ptr<TRodiziziMarkList> FBookmarkList;
  TBorderStyle FBorderStyle = bsSingle;
  TRodiziziCaretHelper FCaretHelper;
  // The editors that show this one's text.
  std::vector<TCustomRodizizi*> FChainedBy;
  TCustomRodizizi* FChainedEditor = nullptr;
  TRodiziziCharacterCount FCharacterCount;
  TRodiziziCodeFoldings FCodeFoldings;
  std::vector<int> FCompareLineNumberOffsetCache;
  TRodiziziCompletionProposalPopupWindow* FCompletionProposalPopupWindow = nullptr;
  TRodiziziTimer* FCompletionProposalTimer = nullptr;
  quint32 FDoubleClickTime = 0;
  TRodiziziEvents FEvents;
  TRodiziziFile FFile;
  TRodiziziCodeFoldingRange* FHighlightedFoldRange = nullptr;
  std::unique_ptr<TRodiziziHighlighter> FHighlighter;
  std::unique_ptr<TRodiziziHighlightLine> FHighlightLine;
  std::unique_ptr<std::vector<std::unique_ptr<TRodiziziHookedCommandHandler>>> FHookedCommandHandlers;
  std::unique_ptr<TRodiziziInternalImage> FImagesBookmark;
  TRodiziziItalic FItalic;
  TRodiziziKeptMarkPlaces FKeptMarkPlaces;
  std::unique_ptr<TRodiziziKeyboardHandler> FKeyboardHandler;
  std::unique_ptr<TRodiziziKeyCommands> FKeyCommands;
  TRodiziziLast FLast;
  int FLeftMarginCharWidth = 0;
  int FLeftMarginWidth = 0;
  TRodiziziLineNumbers FLineNumbers;
  TRodiziziLines* FLines = nullptr;
  // The token scan that a load runs beside itself, until the rebuild after it ends the
  // scan or drops it.
  std::shared_ptr<TFoldScanBesideLoad> FLoadFoldScan;
  QPointer<QObject> FMacroRecorder;
  std::unique_ptr<TRodiziziMarkList> FMarkList;
  TRodiziziMatchingPair FMatchingPair;
  int FMaxLength = 0;
  TRodiziziMinimapHelper FMinimapHelper;
  TRodiziziMouse FMouse;
  TRodiziziMultiEdit FMultiEdit;
  TRodiziziOriginal FOriginal;
  TRodiziziOvertypeMode FOvertypeMode = omInsert;
  std::unique_ptr<TRodiziziPaintHelper> FPaintHelper;
  int FPaintLock = 0;
  TRodiziziPosition FPosition;
  TRodiziziUndoList* FRedoList = nullptr;
  int FRightMarginMovePosition = 0;
  int FRulerMovePosition = 0;
  bool FSaveScrollOption = false;
  TRodiziziSelectionMode FSaveSelectionMode = smNormal;
  TRodiziziScrollHelper FScrollHelper;
  std::unique_ptr<TRodiziziSearchBase> FSearchEngine;
  QString FSearchString;
  TRodiziziState FState;
  TRodiziziSystemMetrics FSystemMetrics;
  TRodiziziTheme* FTheme = nullptr;
  TRodiziziToggleCase FToggleCase;
  TRodiziziUndoList* FUndoList = nullptr;
  TRodiziziViewPosition FViewPosition{1, 1};
  TRodiziziWordWrapLine FWordWrapLine;
  int FZoomDivider = 0;
  std::vector<TRodiziziZoomedLength> FZoomedLengths;
  int FZoomPercentage = 100;
};

namespace Rodizizi {

// The editor as the application places it.
class TRodizizi : public TCustomRodizizi
{
public:
  using TCustomRodizizi::TCustomRodizizi;
};

}  // namespace Rodizizi
