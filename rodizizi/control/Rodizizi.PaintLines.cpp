// TCustomRodizizi: the text rows. Each row's line goes through the highlighter from the
// state stored for the line before it; every token gets its colours, style, border and
// underline by the rules below, and alike tokens merge into runs that
// Rodizizi.PaintRuns.cpp draws.
#include "rodizizi/control/Rodizizi.PaintLines.h"

#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.UnknownChars.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"
#include "rodizizi/model/Rodizizi.Highlighter.Attributes.h"
#include "rodizizi/model/Rodizizi.Highlighter.Rules.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Utils.h"
#include "platform/Encoding.h"

#include <algorithm>

namespace {

// The most characters one run collects before it is drawn.
constexpr int MaxRunLength = 128;

TRodiziziEmptySpace CharacterKind(QChar AChar) noexcept
{
  switch (AChar.unicode())
  {
    case u' ': return esSpace;
    case u'\t': return esTab;
    case 0x1A: return esNull;
    case 0x200B: return esZeroWidthSpace;
    case 0: case u'\n': case u'\r': return esNone;
    default: return AChar.unicode() < 0x20 ? esControlCharacter : esNone;
  }
}

// Whether two texts are equal when a-z count as A-Z and the Turkish and Azeri letters
// fold as the editor's fold keywords do.
bool EqualFolded(QStringView A, QStringView B) noexcept
{
  if (A.size() != B.size())
    return false;
  for (qsizetype i = 0; i < A.size(); ++i)
    if (TCustomRodizizi::FoldUpper(A[i].unicode()) != TCustomRodizizi::FoldUpper(B[i].unicode()))
      return false;
  return true;
}

// The characters of the Windows-1252 range 128..159 that the ANSI code page defines.
bool IsDefinedAnsiControl(char16_t ACode) noexcept
{
  switch (ACode)
  {
    case 0x80: case 0x83: case 0x84: case 0x8E: case 0x9E: case 0x9F:
      return true;
    default:
      return (ACode >= 0x86 && ACode <= 0x8C) || (ACode >= 0x91 && ACode <= 0x9C);
  }
}

int FindUpper(const QString& AText, const QString& AToken, int AFrom)
{
  if (AToken.isEmpty())
    return -1;
  for (int i = std::max(AFrom, 0); i + AToken.size() <= AText.size(); ++i)
    if (EqualFolded(QStringView(AText).mid(i, AToken.size()), AToken))
      return i;
  return -1;
}

}  // namespace

void TCustomRodizizi::PaintLines(QPainter& ACanvas, const QRect& ARect, int AFirstRow, int ALastRow, bool AMinimap)
{
  TLinePainter(*this, ACanvas, AMinimap).PaintRows(ARect, AFirstRow, ALastRow);
}

TCustomRodizizi::TLinePainter::TLinePainter(TCustomRodizizi& AEditor, QPainter& ACanvas, bool AMinimap,
                                            bool AShadeBand)
  : FEditor(AEditor), FCanvas(ACanvas), FMinimap(AMinimap), FShadeBand(AShadeBand)
{
  // At least one pixel, or the rows would not move down the canvas.
  FLineHeight = std::max(FMinimap ? FEditor.Minimap()->CharHeight : FEditor.LineHeight(), 1);
  FRulerHeight = FEditor.Ruler()->Visible() && !FMinimap ? FEditor.Ruler()->Height() : 0;
  FFocused = FEditor.hasFocus();
}

void TCustomRodizizi::TLinePainter::PaintRows(QRect ARect, int AFirstRow, int ALastRow)
{
  PrepareSelection();
  PrepareSearchCursor(AFirstRow);
  const int topRow = FMinimap ? FEditor.Minimap()->TopLine : FEditor.FLineNumbers.TopLine;
  // Rows start below the ruler: with top row 11, first row 13, line height 20 and a ruler of 24
  // pixels the first row is at 24 + 2 * 20 = 64.
  QRect rowRect(ARect.left(), FRulerHeight + (AFirstRow - topRow) * FLineHeight, ARect.width(), FLineHeight);
  // PaintLine returns the next row to paint, since it may draw several rows of a wrapped line, and
  // moves rowRect down past them.
  for (int row = AFirstRow; row <= ALastRow;)
    row = PaintLine(row, ALastRow, rowRect);
  if (rowRect.top() <= ARect.bottom())
    FCanvas.fillRect(QRect(ARect.left(), rowRect.top(), ARect.width(), ARect.bottom() - rowRect.top() + 1),
                     ColorToQColor(FEditor.Colors()->EditorBackground()));
}

// Preparation

void TCustomRodizizi::TLinePainter::PrepareSelection()
{
  FSelectionMode = FEditor.Selection()->ActiveMode();
  FSelectionAvailable = (FEditor.SelectionAvailable() || FEditor.FMultiEdit.SelectionAvailable)
                        && (!FMinimap || FEditor.Minimap()->Options.Contains(moShowSelection));
  FMatch = FEditor.FMatchingPair.CurrentMatch;
  if (!FSelectionAvailable)
    return;
  FSelectionBegin = FEditor.SelectionBeginPosition();
  FSelectionEnd = FEditor.SelectionEndPosition();
  // A column selection drawn from right to left has its larger column first; only the columns are
  // swapped, so the line order stays.
  if (FSelectionMode == smColumn && FSelectionEnd.Char < FSelectionBegin.Char)
    std::swap(FSelectionBegin.Char, FSelectionEnd.Char);
  const QString& line = FEditor.LineText(FSelectionBegin.Line);
  const int low = std::min(FSelectionBegin.Char, FSelectionEnd.Char);
  const int high = std::max(FSelectionBegin.Char, FSelectionEnd.Char);
  // Columns are 1-based with the end exclusive: columns 3 to 6 of "abcdefg" give mid(2, 3), which
  // is "cde".
  FSelectedText = line.mid(std::max(low - 1, 0), high - low);
  if (FSelectionBegin.Line == FSelectionEnd.Line)
    FWordAtSelectionEnd = FEditor.WordAtTextPosition({high - 1, FSelectionBegin.Line});
  FHighlightSimilarTerms = !FEditor.SyncEdit()->Visible()
                           && FEditor.Selection()->Options().Contains(soHighlightSimilarTerms)
                           && !FSelectedText.trimmed().isEmpty();
}

// The first result that can still show on the first painted line; the cursor only moves
// forward from there.
void TCustomRodizizi::TLinePainter::PrepareSearchCursor(int AFirstRow)
{
  const QList<TRodiziziSearchItem>& items = FEditor.Search()->Items();
  const int firstLine = FEditor.RowToLineNumber(AFirstRow) - 1;
  // The binary search needs the results in order of their end lines. Testing the end, not the
  // start, keeps a result that begins above the first painted line and reaches into it.
  const auto found = std::lower_bound(items.cbegin(), items.cend(), firstLine,
                                      [](const TRodiziziSearchItem& AItem, int ALine) {
                                        return AItem.EndTextPosition.Line < ALine;
                                      });
  FSearchCursor = found == items.cend() ? -1 : int(found - items.cbegin());
}

// Rows

int TCustomRodizizi::TLinePainter::PaintLine(int ARow, int ALastRow, QRect& ARowRect)
{
  // Paints the rows of one line from ARow on, up to ALastRow, and returns the first row it did not
  // paint.
  const int lineNumber = FEditor.RowToLineNumber(ARow);
  FLine = lineNumber - 1;
  FText = FEditor.LineText(FLine);
  FMarkColor = FMinimap ? clNone : FEditor.GetMarkBackgroundColor(lineNumber);
  FMinimapBookmark = FMinimap && FEditor.Minimap()->Options.Contains(moShowBookmarks) && HasBookmark(FLine);
  const bool wordWrap = FEditor.WordWrap()->Active() && ARow < int(FEditor.FWordWrapLine.Length.size());
  FRowStart = 0;
  // Painting can begin in the middle of a wrapped line, so the lengths of its earlier rows are
  // summed: after rows of 40 and 38 characters the third starts at 78.
  if (wordWrap)
    for (int row = FEditor.FirstRowOfLine(ARow); row < ARow; ++row)
      FRowStart += FEditor.FWordWrapLine.Length[std::size_t(row)];
  FRowStart = std::min<int>(FRowStart, int(FText.size()));
  FCollapsed = false;
  // Taken afresh for each line, because ReplaceCollapsedText moves the closing token in this copy.
  FMatch = FEditor.FMatchingPair.CurrentMatch;
  // The text is replaced before anything measures it, since the columns, the highlighter and the
  // row's end below all go by FText.
  if (FEditor.CodeFolding()->Visible() && !FMinimap)
    if (const TRodiziziCodeFoldingRange* range = FEditor.CollapsableFoldRangeForLine(lineNumber);
        range && range->Collapsed())
      ReplaceCollapsedText(lineNumber);
  FColumns = int(ColumnAfter(FText, FRowStart, FEditor.TabRule()) - 1);
  // This has to follow ReplaceCollapsedText, whose search for the opening token runs the same
  // highlighter. From here on the highlighter keeps its place while the loop goes from row to row.
  FEditor.PrepareHighlighterForLine(lineNumber);
  FEditor.FHighlighter->SetLine(FText);

  int row = ARow;
  while (true)
  {
    int rowEnd = int(FText.size());
    // The row ends at its stored length or at the end of the text: with start 40, length 38 and 70
    // characters that is 70, not 78.
    if (wordWrap && !FCollapsed && row < int(FEditor.FWordWrapLine.Length.size()))
      rowEnd = std::min(rowEnd, FRowStart + FEditor.FWordWrapLine.Length[std::size_t(row)]);
    FRowLength = rowEnd - FRowStart;
    BeginRow(ARowRect, row);
    PaintRowTokens(rowEnd);
    EndRow();
    ARowRect.translate(0, FLineHeight);
    ++row;
    if (!wordWrap || FCollapsed || row > ALastRow || FEditor.RowToLineNumber(row) != lineNumber)
      return row;
    FRowStart = rowEnd;
  }
}

void TCustomRodizizi::TLinePainter::BeginRow(const QRect& ARowRect, int ARow)
{
  FRowRect = ARowRect;
  FRow = ARow;
  FRunRect = ARowRect;
  FRunRect.setWidth(0);
  FEditor.FItalic.Offset = 0;
  FRun = TTokenHelper();
  // With several carets the row itself is tested; with one caret, each row of the line that holds
  // it counts.
  FCaretLine = FEditor.FMultiEdit.Carets ? FEditor.IsMultiEditCaretFound(ARow)
                                         : FEditor.FPosition.Text.Line == FLine;
  FRowForeground = FEditor.Colors()->EditorForeground();
  FRowBackground = GetLineBackgroundColor();
  FUseCustomColors = false;
  if (const TRodiziziHighlightLineItem* item = FEditor.HighlightLine()->FindMatch(FText))
  {
    FUseCustomColors = true;
    FCustomForeground = item->Foreground();
    FCustomBackground = item->Background();
  }
  if (FEditor.OnCustomLineColors)
    FEditor.OnCustomLineColors(&FEditor, FLine, FUseCustomColors, FCustomForeground, FCustomBackground);
  FLineBreakRect = ARowRect;
  if (!FText.isEmpty())
    FLineBreakRect.moveLeft(-100);
  FLastRunSelected = false;
  FLastRunEnd = 1;
  // Without word wrap no more characters can show than the row has pixels.
  RowSelection(FEditor.WordWrap()->Active() ? FRowLength : std::max(FRowLength, ARowRect.width() + 2));
}

// The row's part of the selection as characters of the row, 1-based, end exclusive.
void TCustomRodizizi::TLinePainter::RowSelection(int ALimit)
{
  FRowHasSelection = false;
  FRowWhollySelected = false;
  FRowPartlySelected = false;
  if (!FSelectionAvailable || FLine < FSelectionBegin.Line || FLine > FSelectionEnd.Line)
    return;
  const bool column = FSelectionMode == smColumn;
  // The whole row is assumed and then narrowed. Only the first and last selected lines set a
  // bound, but a column selection sets both on each line.
  int start = 1;
  int end = ALimit + 1;
  bool fromSelection = false;
  if (column || FLine == FSelectionBegin.Line)
  {
    // Columns of the line become columns of the row: character 45 in a row that starts at 40 is 5.
    // A result below 1 means that the selection began in an earlier row.
    start = FSelectionBegin.Char - FRowStart;
    if (start > ALimit + 1)
      return;
    fromSelection = fromSelection || start >= 1;
    start = std::max(start, 1);
  }
  if (column || FLine == FSelectionEnd.Line)
  {
    // At 0 or below the selection ended in an earlier row; beyond ALimit it runs on past this row
    // and the end stays at ALimit + 1.
    const int selectionEnd = FSelectionEnd.Char - FRowStart;
    if (selectionEnd <= 0)
      return;
    if (selectionEnd <= ALimit)
    {
      end = selectionEnd;
      fromSelection = true;
    }
  }
  FRowHasSelection = true;
  FRowSelectionStart = start;
  FRowSelectionEnd = end;
  FRowWhollySelected = !fromSelection;
  FRowPartlySelected = fromSelection;
}

// Feeds the tokens of the row to the runs; a token that runs past the row's end is
// carried to the next row of the line.
void TCustomRodizizi::TLinePainter::PaintRowTokens(int ARowEnd)
{
  TRodiziziHighlighter& highlighter = *FEditor.FHighlighter;
  const bool wordWrap = FEditor.WordWrap()->Active();
  // Every character that shows takes a pixel at least; zero-width ones are the rare rest.
  const int limit = wordWrap ? ARowEnd : std::min(ARowEnd, FRowStart + FRowRect.width() + 2);
  // The highlighter goes on from where the row before left it. Leaving the loop by return, without
  // Next, keeps the token for the next row of the line.
  for (; !highlighter.EndOfLine(); highlighter.Next())
  {
    const int position = highlighter.TokenPosition();
    const int end = position + highlighter.TokenLength();
    if (end <= FRowStart)
      continue;
    const int start = std::max(position, FRowStart);
    if (start >= limit || FRunRect.left() > FRowRect.right())
      return;
    // With a token at 36 of length 10 and rows of 40 characters, the first row paints 36 to 39 and
    // the next one 40 to 45.
    const int pieceEnd = std::min(end, limit);
    PrepareToken(QStringView(FText).mid(start, pieceEnd - start), start - FRowStart, highlighter.RightToLeftToken());
    if (end > limit)
      return;
  }
}

void TCustomRodizizi::TLinePainter::EndRow()
{
  // No further token comes to push the last run out, so it is drawn here, before the line break
  // and the fold marks.
  PaintTokenRun(true);
  TRodiziziCodeFoldingRange* collapsed = FCollapsed && !FMinimap ? FEditor.CollapsableFoldRangeForLine(FLine + 1) : nullptr;
  if (collapsed)
    FEditor.PaintCodeFoldingHintIndicator(FCanvas, *collapsed, FText, FColumns, FLine, FRowRect);
  // The break stands one place behind the text: in a row of 10 characters that is 11, which a
  // selection of 5 to 11 leaves out and one that reaches further takes in.
  const int textEnd = FRowLength + 1;
  if (!FMinimap)
    PaintLineBreak(FLineBreakRect, FRowHasSelection && textEnd >= FRowSelectionStart && textEnd < FRowSelectionEnd);
  if (collapsed)
    FEditor.PaintCodeFoldingCollapsedLine(FCanvas, *collapsed, FRowRect);
  if (FEditor.OnAfterLinePaint)
    FEditor.OnAfterLinePaint(&FEditor, &FCanvas, FRowRect, FLine, FMinimap);
}

// Collapsed rows show their first line up to the fold's opening token, two full stops
// and the last line without its indentation.
void TCustomRodizizi::TLinePainter::ReplaceCollapsedText(int ALineNumber)
{
  const TRodiziziCodeFoldingRange* range = FEditor.CollapsableFoldRangeForLine(ALineNumber);
  FCollapsed = true;
  // For text folding, or a range without a region item, the cut goes by length: a count of 20
  // turns 30 characters into 20 and three full stops, and shorter lines stay whole.
  if (FEditor.CodeFolding()->TextFolding()->Active || !range->RegionItem())
  {
    const int count = FEditor.CodeFolding()->CollapsedRowCharacterCount;
    if (FText.size() > count)
      FText = FText.left(count) + QStringLiteral("...");
    return;
  }
  const TRodiziziCodeFoldingRegionItem& item = *range->RegionItem();
  const QString openLine = FEditor.LineText(range->FromLine() - 1);
  const QString closeLine = FEditor.LineText(range->ToLine() - 1);
  const int openTokenEnd = item.OpenTokenEnd().isEmpty() ? -1 : FindOpenTokenEnd(openLine, item.OpenTokenEnd());
  // The cut falls behind the opening token: "function foo() {" has its brace at index 15, so 16
  // characters stay. When no token is found the whole line stays.
  int cut = -1;
  if (openTokenEnd >= 0)
    cut = openTokenEnd + int(item.OpenTokenEnd().size());
  else if (const int open = FindUpper(openLine, item.OpenToken(), 0); open >= 0)
    cut = open + int(item.OpenToken().size());
  QString text = cut >= 0 ? openLine.left(cut) : openLine;
  // The last line is added only when it holds the closing token, so that "  }" makes the row
  // "function foo() {..}".
  if (!item.CloseToken().isEmpty() && FindUpper(closeLine, item.CloseToken(), 0) >= 0)
  {
    int first = 0;
    while (first < closeLine.size() && closeLine[first].unicode() < 0x21 && closeLine[first].unicode() != 0x1A)
      ++first;
    text += QStringLiteral("..") + closeLine.mid(first);
  }
  FText = text;
  if (FMatch.OpenTokenPos.Line == ALineNumber - 1 && FEditor.FMatchingPair.Current != trNotFound)
  {
    // The closing token now shows on the row of the opening one, so the pair's highlight has to
    // move with it.
    FMatch.CloseTokenPos.Line = FMatch.OpenTokenPos.Line;
    // The token's 1-based column is the end of the opening token plus the two full stops plus 1:
    // for "function foo() {..}" 1 + 15 + 1 + 2 = 19.
    FMatch.CloseTokenPos.Char = openTokenEnd >= 0 ? int(item.OpenTokenEnd().size()) + openTokenEnd + 1 + 2
                                                  : int(FMatch.OpenToken.size()) + FMatch.OpenTokenPos.Char + 2;
  }
}

// The first occurrence of the token outside comments and strings, 0-based; -1 when none.
int TCustomRodizizi::TLinePainter::FindOpenTokenEnd(const QString& AOpenLine, const QString& AToken)
{
  TRodiziziHighlighter& highlighter = *FEditor.FHighlighter;
  for (int at = FindUpper(AOpenLine, AToken, 0); at >= 0; at = FindUpper(AOpenLine, AToken, at + 1))
  {
    // Each candidate restarts the highlighter from the state before this line, because the walk
    // below only goes forward.
    FEditor.PrepareHighlighterForLine(FLine + 1);
    highlighter.SetLine(AOpenLine);
    // Stops on the token that covers the place: for place 6 a token at 4 of length 3 stops the
    // walk, since 4 + 3 is above 6.
    while (!highlighter.EndOfLine() && highlighter.TokenPosition() + highlighter.TokenLength() <= at)
      highlighter.Next();
    const TRodiziziHighlighterAttribute* attribute = highlighter.RangeAttribute();
    const QString element = attribute ? attribute->Element() : QString();
    if (element != QLatin1String("Comment") && element != QLatin1String("String"))
      return at;
  }
  return -1;
}

// Colours

TColor TCustomRodizizi::TLinePainter::GetLineBackgroundColor(bool AInSyncEdit, bool AInSearchSelection) const
{
  // The first rule that applies decides, so the order of the tests is the order of precedence;
  // where a colour is tested for clNone, an unset one passes on to the next rule.
  const TRodiziziColors& colors = *FEditor.Colors();
  if (FMinimapBookmark)
    return colors.MinimapBookmark();
  if (FCaretLine && FEditor.ActiveLine()->Visible())
  {
    if (FFocused && colors.ActiveLineBackground() != clNone)
      return colors.ActiveLineBackground();
    if (!FFocused && colors.ActiveLineBackgroundUnfocused() != clNone)
      return colors.ActiveLineBackgroundUnfocused();
  }
  if (FMarkColor != clNone)
    return FMarkColor;
  if (AInSyncEdit)
    return colors.SyncEditBackground();
  if (AInSearchSelection)
    return colors.SearchInSelectionBackground();
  if (FMinimap && colors.MinimapBackground() != clNone)
    return colors.MinimapBackground();
  const TRodiziziHighlighterAttribute* range = FEditor.FHighlighter->RangeAttribute();
  if (range && range->Background() != clNone)
    return range->Background();
  return colors.EditorBackground();
}

bool TCustomRodizizi::TLinePainter::HasBookmark(int ALine) const
{
  const TRodiziziMarkList& bookmarks = *FEditor.FBookmarkList;
  for (int i = 0; i < bookmarks.Count(); ++i)
    if (bookmarks.Items(i)->Line == ALine)
      return true;
  return false;
}

bool TCustomRodizizi::TLinePainter::InSearchSelection(const TRodiziziTextPosition& APosition) const
{
  const TRodiziziSearchInSelection& area = FEditor.Search()->InSelection();
  return area.Active() && CompareTextPositions(APosition, area.SelectionBeginPosition) >= 0
         && CompareTextPositions(APosition, area.SelectionEndPosition) < 0;
}

void TCustomRodizizi::TLinePainter::PrepareToken(QStringView AToken, int APosition, bool ARightToLeft)
{
  const TRodiziziColors& colors = *FEditor.Colors();
  const TRodiziziHighlighterAttribute* attribute = FEditor.FHighlighter->TokenAttribute();
  // Positions are 1-based: offset 4 in a row that starts at 40 is character 45.
  const TRodiziziTextPosition position{FRowStart + APosition + 1, FLine};
  TTokenValues values;
  // Without an attribute, or at design time, the token takes the row's colours and skips the
  // handler and the highlights below.
  if (!attribute || FEditor.InDesign())
  {
    values.Foreground = FRowForeground;
    values.Background = FRowBackground;
    values.Style = FEditor.Fonts()->Text()->Style();
    AddTokenToRun(AToken, APosition, values, ARightToLeft);
    return;
  }
  values.Foreground = attribute->Foreground() != clNone ? attribute->Foreground() : colors.EditorForeground();
  if (!FMinimap && FCaretLine && FEditor.ActiveLine()->Visible() && colors.ActiveLineForeground() != clNone)
    values.Foreground = colors.ActiveLineForeground();
  values.Background = FMinimap && colors.MinimapBackground() != clNone ? colors.MinimapBackground()
                                                                       : attribute->Background();
  values.Style = attribute->FontStyles();
  // What the steps below set wins over the handler's choice, since each later step overwrites the
  // earlier ones.
  if (FEditor.OnCustomTokenAttribute)
    FEditor.OnCustomTokenAttribute(&FEditor, AToken.toString(), FLine, FRowStart + APosition, values.Foreground,
                                   values.Background, values.Style, values.Underline, values.UnderlineColor);
  MarkMatchingPair(FRowStart + APosition, values);
  // Only the token's first character is tested, here and for the search area, so a token is
  // coloured whole or not at all.
  if (FEditor.SyncEdit()->BlockSelected && FEditor.SyncEdit()->IsTextPositionInBlock(position))
    values.Background = colors.SyncEditBackground();
  if (InSearchSelection(position))
    values.Background = colors.SearchInSelectionBackground();
  if (FHighlightSimilarTerms && IsSimilarTerm(AToken))
  {
    if (colors.SearchHighlighterForeground() != clNone)
      values.Foreground = colors.SearchHighlighterForeground();
    values.Background = colors.SearchHighlighterBackground();
    values.Border = colors.SearchHighlighterBorder();
    // Keeps AddTokenToRun from putting the active line's background over this one.
    values.CustomBackground = true;
  }
  // A mark's colour gives way only where the active line has a background of its own to show.
  if (FMarkColor != clNone
      && (!FCaretLine || !FEditor.ActiveLine()->Visible() || colors.ActiveLineBackground() == clNone))
  {
    values.Background = FMarkColor;
    values.CustomBackground = true;
  }
  AddTokenToRun(AToken, APosition, values, ARightToLeft);
}

void TCustomRodizizi::TLinePainter::MarkMatchingPair(int APosition, TTokenValues& AValues) const
{
  const TRodiziziMatchingPairs& pairs = *FEditor.MatchingPairs();
  const TRodiziziMatchingTokenResult result = FEditor.FMatchingPair.Current;
  if (!pairs.Active || FEditor.SyncEdit()->Visible() || result == trNotFound)
    return;
  const auto at = [&](const TRodiziziTextPosition& APos) { return APos.Line == FLine && APos.Char == APosition + 1; };
  if (!at(FMatch.OpenTokenPos) && !at(FMatch.CloseTokenPos))
    return;
  const TRodiziziColors& colors = *FEditor.Colors();
  // Underlining takes the place of colouring: with both options set only the underline applies.
  const bool coloured = pairs.Options.Contains(mpoUseMatchedColor) && !pairs.Options.Contains(mpoUnderline);
  AValues.CustomBackground = coloured;
  if (result == trOpenTokenFound || result == trCloseTokenFound)
  {
    if (!pairs.Options.Contains(mpoHighlightUnmatched))
    {
      AValues.CustomBackground = false;
      return;
    }
    if (coloured)
    {
      // Text in the highlight's own colour would vanish on it, so it takes the editor's background
      // colour instead.
      if (AValues.Foreground == colors.MatchingPairUnmatched())
        AValues.Foreground = colors.EditorBackground();
      AValues.Background = colors.MatchingPairUnmatched();
    }
  }
  else if (coloured)
  {
    if (AValues.Foreground == colors.MatchingPairMatched())
      AValues.Foreground = colors.EditorBackground();
    if (!FMinimap && colors.ActiveLineForeground() != clNone)
      AValues.Foreground = colors.ActiveLineForeground();
    AValues.Background = colors.MatchingPairMatched();
  }
  if (pairs.Options.Contains(mpoUnderline))
  {
    AValues.Underline = ulUnderline;
    AValues.UnderlineColor = colors.MatchingPairUnderline();
  }
}

bool TCustomRodizizi::TLinePainter::IsSimilarTerm(QStringView AToken) const
{
  // A case-sensitive match also needs the token to be the word at the selection's end, so a
  // selected part of a word matches nothing. Either way the whole token is compared, so "foo" does
  // not mark "foobar".
  if (FEditor.Selection()->Options().Contains(soTermsCaseSensitive))
    return AToken == FWordAtSelectionEnd && AToken == FSelectedText;
  return EqualFolded(AToken, FSelectedText);
}

TColor TCustomRodizizi::TLinePainter::SpecialCharColor() const
{
  const TRodiziziSpecialChars& special = *FEditor.SpecialChars();
  const TRodiziziHighlighterAttribute* main =
    FEditor.FHighlighter->MainRules() ? FEditor.FHighlighter->MainRules()->Attribute() : nullptr;
  if (main && special.Options().Contains(scoMiddleColor))
    return MiddleColor(main->Background(), main->Foreground());
  if (main && special.Options().Contains(scoTextColor))
    return main->Foreground();
  return special.Color();
}

void TCustomRodizizi::TLinePainter::AddTokenToRun(QStringView AToken, int APosition, TTokenValues AValues,
                                                  bool ARightToLeft)
{
  const TRodiziziColors& colors = *FEditor.Colors();
  // CustomBackground is tested because on the caret line other token backgrounds give way to the
  // line's own colour.
  if (AValues.Background == clNone
      || (colors.ActiveLineBackground() != clNone && FCaretLine && !AValues.CustomBackground))
    AValues.Background = GetLineBackgroundColor();
  if (AValues.Foreground == clNone)
    AValues.Foreground = colors.EditorForeground();
  // "/div" behind "<" splits: the slash joins the waiting run and takes its colours, and "div"
  // goes on one place further. A token that starts with two slashes is left whole.
  if (FRun.Length > 0 && AToken.size() > 2 && AToken[0] == QLatin1Char('/') && AToken[1] != QLatin1Char('/'))
  {
    // A closing tag's slash goes with the less-than sign before it.
    FRun.Text += QLatin1Char('/');
    ++FRun.Length;
    ++FColumns;
    AToken = AToken.mid(1);
    ++APosition;
  }
  if (AToken.isEmpty())
    return;
  QChar first = AToken.front();
  if (first.unicode() == 0xA0 && FEditor.Options().Contains(eoShowNonBreakingSpaceAsSpace))
    first = QLatin1Char(' ');
  // The first character decides for the whole token. It is read after the swap above, so a
  // non-breaking space counts as a space when that option is set.
  const TRodiziziEmptySpace kind = CharacterKind(first);
  if (kind != esNone && FEditor.SpecialChars()->Visible())
    AValues.Foreground = SpecialCharColor();

  if (FRun.Length > 0)
  {
    // Blanks show no bold or italic, so they may join a run of another style; an underline would
    // show, so it prevents that.
    const bool sameStyle = FRun.FontStyle == AValues.Style
                           || (!FMinimap && kind != esNone && !FRun.FontStyle.Contains(fsUnderline)
                               && !AValues.Style.Contains(fsUnderline));
    // The length is tested before the token is added, so a run can pass the limit: 127 characters
    // and a token of 10 make 137.
    const bool joins = FRun.Length < MaxRunLength && FRun.Background == AValues.Background
                       && FRun.Foreground == AValues.Foreground && FRun.Underline == AValues.Underline && sameStyle
                       && FRun.Text.front().unicode() < 0x100 && first.unicode() < 0x100
                       && !(kind == esTab && FEditor.Tabs()->Options().Contains(toColumns))
                       && kind == FRun.EmptySpace && kind != esControlCharacter;
    if (!joins)
    {
      // Draws the waiting run while FRun still has its values; length 0 then makes the code below
      // start a new one.
      PaintTokenRun(false);
      FRun.EmptySpace = esNone;
      FRun.Length = 0;
    }
  }

  // The changes go into a copy, since later tokens are still cut from FText.
  QString text = AToken.toString();
  if (first != AToken.front())
    text[0] = first;
  const quint8 unknownHigh = FEditor.FLines->UnknownCharHigh();
  if (FEditor.UnknownChars()->Visible() && unknownHigh > 0)
  {
    // Characters are replaced one for one, so lengths and positions hold. With a limit of 127,
    // U+0416 becomes the replacement character.
    const bool ansi = FEditor.FLines->Encoding() == TEncoding::ANSI();
    for (QChar& c : text)
      if (c.unicode() > unknownHigh && !(ansi && IsDefinedAnsiControl(c.unicode())))
        c = QLatin1Char(FEditor.UnknownChars()->ReplaceChar);
  }

  if (FRun.Length > 0)
  {
    FRun.Text += text;
    FRun.Length += int(text.size());
  }
  else
  {
    FRun.Text = text;
    FRun.Length = int(text.size());
    FRun.CharsBefore = APosition;
    FRun.CustomBackgroundColor = AValues.CustomBackground;
    // Read before FColumns moves past this token, so it counts the columns in front of the run.
    FRun.ExpandedCharsBefore = FColumns;
    FRun.Foreground = AValues.Foreground;
    FRun.Background = AValues.Background;
    FRun.Border = AValues.Border;
    FRun.FontStyle = AValues.Style;
    FRun.Overhang = !FMinimap && (AValues.Style.Contains(fsItalic) || !FEditor.FPaintHelper->FixedSizeFont());
    FRun.Underline = AValues.Underline;
    FRun.UnderlineColor = AValues.UnderlineColor;
    FRun.RightToLeftToken = ARightToLeft;
  }
  FRun.EmptySpace = kind;
  // The current column is passed in because a tab's width depends on where it starts.
  FColumns += FEditor.TokenColumns(text, FColumns);
}
