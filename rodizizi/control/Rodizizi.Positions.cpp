// TCustomRodizizi: the caret and the selection as positions, the conversions between
// text and view positions, word bounds, the top line and the fold state of ranges.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QCursor>
#include <algorithm>
#include <limits>

namespace {

// Line and column sums are formed in 64 bits and brought back here, so that line index 2147483647
// plus one stays at the largest int instead of wrapping to a negative number.
int ClampToInt(qint64 AValue) noexcept
{
  return int(std::clamp<qint64>(AValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Control characters, blanks and punctuation of the one-byte codes.
bool IsDefaultWordBreakChar(char16_t ACode) noexcept
{
  // Code 95, the underscore, falls between the tests for 91 to 94 and 96, so it stays inside
  // words, as do the digits 48 to 57 and the letters.
  return ACode <= 47 || (ACode >= 58 && ACode <= 64) || (ACode >= 91 && ACode <= 94) || ACode == 96
         || (ACode >= 123 && ACode <= 126) || ACode == 167 || ACode == 176 || ACode == 180;
}

}  // namespace

// Caret

TRodiziziTextPosition TCustomRodizizi::TextPosition()
{
  // The view position is the one that is kept; the text position is worked out from it on each
  // call and merely stored in FPosition.Text.
  FPosition.Text = ViewToTextPosition(FViewPosition);
  return FPosition.Text;
}

void TCustomRodizizi::SetTextPosition(const TRodiziziTextPosition& AValue)
{
  // This value lasts until the next TextPosition(), which overwrites it with the view position
  // converted back. Where SetViewPosition limits the row or column, the caret therefore reads back
  // as the limited place.
  FPosition.Text = AValue;
  SetViewPosition(TextToViewPosition(AValue));
}

void TCustomRodizizi::SetViewPosition(const TRodiziziViewPosition& AValue)
{
  // The local object gives the paint lock back on every way out of the method, an exception
  // included, so the two calls stay paired.
  IncPaintLock();
  struct TUnlock
  {
    TCustomRodizizi* Editor;
    ~TUnlock() { Editor->DecPaintLock(); }
  } unlock{this};

  // The row limit below is read from the count directly, so a pending rebuild has to be done
  // first.
  if (FLineNumbers.ResetCache)
    CreateLineNumbersCache();
  TRodiziziViewPosition position = AValue;
  const int lastRow = std::max(FLineNumbers.Count, 1);
  // A row below the last one puts the caret behind the last character of that row's line, whatever
  // column was asked for. The maximum with 0 covers an empty text, where no row exists.
  if (position.Row > lastRow)
  {
    const int line = std::max(RowToLineNumber(lastRow) - 1, 0);
    position = TextToViewPosition({FLines->StringLength(line) + 1, line});
  }
  position.Row = std::max(position.Row, 1);
  position.Column = std::max(position.Column, 1);
  // The limit is checked in characters, because tabs and wrapped rows make view columns differ
  // from them. A line of 5 characters allows Char 6, the place behind the last one, and Char 9 is
  // brought back to 6.
  if (!Scroll()->Options().Contains(soPastEndOfLine))
  {
    const TRodiziziTextPosition text = ViewToTextPosition(position);
    const int length = FLines->StringLength(text.Line);
    if (text.Char > length + 1)
      position = TextToViewPosition({length + 1, text.Line});
  }
  FViewPosition = position;
  EnsureCursorPositionVisible();
  FState.Flags.Include(sfCaretChanged);
}

// Works also when there are no extra carets: the selection flag is cleared and the caret made anew
// in either case. The timer goes together with the carets and its pointer is cleared, so a second
// call deletes nothing twice.
void TCustomRodizizi::FreeMultiCarets()
{
  FMultiEdit.SelectionAvailable = false;
  if (FMultiEdit.Carets)
  {
    delete FMultiEdit.Timer;
    FMultiEdit.Timer = nullptr;
    FMultiEdit.Carets.reset();
  }
  RecreateCaret();
}

// Selection

bool TCustomRodizizi::SelectionAvailable() const
{
  const TRodiziziTextPosition& begin = FPosition.SelectionBegin;
  const TRodiziziTextPosition& end = FPosition.SelectionEnd;
  return Selection()->Visible()
         && (begin.Char != end.Char || (begin.Line != end.Line && Selection()->ActiveMode() == smNormal));
}

// In smNormal a position may not lie past the line's end, so Char 9 in a line of 4 characters
// becomes 5. Other modes keep the column, since a block may reach beyond its shorter lines. The
// line must exist; it is not limited here.
TRodiziziTextPosition TCustomRodizizi::ClampedSelectionPosition(const TRodiziziTextPosition& APosition) const
{
  TRodiziziTextPosition position = APosition;
  if (Selection()->Mode() == smNormal)
    position.Char = std::min(position.Char, FLines->StringLength(position.Line) + 1);
  return position;
}

// The stored ends are where the selection started and where it was drawn to, so an upward
// selection holds them in reverse. This method and SelectionEndPosition put them in text order
// without changing what is stored.
TRodiziziTextPosition TCustomRodizizi::SelectionBeginPosition() const
{
  const TRodiziziTextPosition& begin = FPosition.SelectionBegin;
  const TRodiziziTextPosition& end = FPosition.SelectionEnd;
  return ClampedSelectionPosition(CompareTextPositions(end, begin) < 0 ? end : begin);
}

TRodiziziTextPosition TCustomRodizizi::SelectionEndPosition() const
{
  const TRodiziziTextPosition& begin = FPosition.SelectionBegin;
  const TRodiziziTextPosition& end = FPosition.SelectionEnd;
  return ClampedSelectionPosition(CompareTextPositions(end, begin) < 0 ? begin : end);
}

// Sets both ends to the same place, which empties the selection. The beginning therefore has to be
// set before the end; the other order would lose the end.
void TCustomRodizizi::SetSelectionBeginPosition(const TRodiziziTextPosition& AValue)
{
  Selection()->SetActiveMode(Selection()->Mode());
  TRodiziziTextPosition position = AValue;
  // The inner maximum keeps the upper bound at 0 for an empty text, as a clamp needs a lower bound
  // that does not exceed the upper one.
  position.Line = std::clamp(position.Line, 0, std::max(FLines->Count() - 1, 0));
  if (Selection()->Mode() == smNormal)
    position.Char = std::clamp(position.Char, 1, FLines->StringLength(position.Line) + 1);
  else
    position.Char = std::max(position.Char, 1);
  FPosition.SelectionBegin = position;
  FPosition.SelectionEnd = position;
  Invalidate();
}

// Moves the end and leaves the beginning where it is. The event is raised, or noted, also when the
// end did not move; the repaint is saved in that case.
void TCustomRodizizi::SetSelectionEndPosition(const TRodiziziTextPosition& AValue)
{
  Selection()->SetActiveMode(Selection()->Mode());
  if (!Selection()->Visible())
    return;
  TRodiziziTextPosition position = AValue;
  const int lastLine = std::max(FLines->Count() - 1, 0);
  if (position.Line < 0)
    position.Line = 0;
  else if (position.Line > lastLine)
    position = {FLines->StringLength(lastLine) + 1, lastLine};
  if (Selection()->Mode() == smNormal)
    position.Char = std::clamp(position.Char, 1, FLines->StringLength(position.Line) + 1);
  else
    position.Char = std::max(position.Char, 1);
  if (!(position == FPosition.SelectionEnd))
  {
    FPosition.SelectionEnd = position;
    Invalidate();
  }
  // While events are held the change is just noted, so a run of changes can be reported together
  // later.
  if (FState.EventsHeld > 0)
    FState.SelectionChangePending = true;
  else if (OnSelectionChanged)
    OnSelectionChanged(this);
  // Both ends are put back after the copy, so the user's selection stands as it was, in its
  // original direction too, whatever the copying does to it.
  if (FState.ExecutingSelectionCommand && Selection()->Options().Contains(soAutoCopyToClipboard))
  {
    const TRodiziziTextPosition begin = FPosition.SelectionBegin;
    const TRodiziziTextPosition end = FPosition.SelectionEnd;
    CopyToClipboard();
    FPosition.SelectionBegin = begin;
    FPosition.SelectionEnd = end;
  }
}

bool TCustomRodizizi::IsTextPositionInSelection(const TRodiziziTextPosition& ATextPosition) const
{
  if (FPosition.SelectionBegin == FPosition.SelectionEnd)
    return false;
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const TRodiziziTextPosition end = SelectionEndPosition();
  // The end is exclusive: with a selection from Char 3 to Char 6 on one line, Char 5 is inside and
  // Char 6 is not.
  if (Selection()->ActiveMode() == smNormal)
    return CompareTextPositions(ATextPosition, begin) >= 0 && CompareTextPositions(ATextPosition, end) < 0;
  const int first = std::min(begin.Char, end.Char);
  const int last = std::max(begin.Char, end.Char);
  return ATextPosition.Char >= first && ATextPosition.Char < last;
}

// Conversions

TCustomRodizizi::TRodiziziTabRule TCustomRodizizi::TabRule() const
{
  return {Tabs()->Width(), FLines->Columns()};
}

// Plain characters are walked in runs between the tabs, which the string search finds.
qint64 TCustomRodizizi::ColumnAfter(QStringView AText, qint64 AChars, const TRodiziziTabRule& ARule)
{
  // ARule.Stop gives the columns a tab takes at a given column. For "ab", a tab and "c", three
  // characters and a tab of 2 columns at column 3, the result is 1 + 2 + 2 = 5, the column of "c".
  // A count of zero or less gives column 1.
  const qsizetype inText = qsizetype(std::clamp<qint64>(AChars, 0, AText.size()));
  const QStringView walked = AText.left(inText);
  qint64 column = 1;
  qsizetype pos = 0;
  for (qsizetype tab = walked.indexOf(u'\t'); tab >= 0; tab = walked.indexOf(u'\t', pos))
  {
    column += tab - pos;
    column += ARule.Stop(column);
    pos = tab + 1;
  }
  // Past the line's end every character is one column.
  return column + (inText - pos) + std::max<qint64>(AChars - inText, 0);
}

// A column inside a tab's span is the character after the tab.
qint64 TCustomRodizizi::CharAtColumn(QStringView AText, qint64 AColumn, const TRodiziziTabRule& ARule)
{
  // The walk mirrors ColumnAfter. In "ab", a tab of 2 columns and "c", column 3 is the tab itself,
  // character 3, while column 4 lies within the tab: the loop then steps to column 5 and index 4
  // and returns 4, the "c".
  qint64 column = 1;
  qint64 index = 1;
  qsizetype pos = 0;
  while (column < AColumn)
  {
    const qsizetype tab = AText.indexOf(u'\t', pos);
    const qsizetype plain = (tab < 0 ? AText.size() : tab) - pos;
    // Past the line's end every column is one character.
    if (tab < 0 || column + plain >= AColumn)
      return index + (AColumn - column);
    column += plain + ARule.Stop(column + plain);
    index += plain + 1;
    pos = tab + 1;
  }
  return index;
}

bool TCustomRodizizi::LineHasTabs(int AIndex) const
{
  if (AIndex < 0 || AIndex >= FLines->Count())
    return false;
  // The length is not used; the call is made so that the line has been examined before its tab
  // flag is read. Lines outside the text were turned away above and count as having no tabs.
  FLines->ExpandedStringLengths(AIndex);
  return !FLines->Items()[AIndex].Flags.Contains(sfHasNoTabs);
}

TRodiziziViewPosition TCustomRodizizi::TextToViewPosition(const TRodiziziTextPosition& ATextPosition)
{
  const int lineNumber = ClampToInt(qint64(ATextPosition.Line) + 1);
  const int row = LineNumberToRow(lineNumber);
  const QString& text = LineText(ATextPosition.Line);
  // Without tabs a character and its column have the same number, which saves walking the text.
  qint64 column = LineHasTabs(ATextPosition.Line) ? ColumnAfter(text, qint64(ATextPosition.Char) - 1, TabRule())
                                                  : std::max(ATextPosition.Char, 1);
  // Until rows are laid out, the column counts from the line's start and the row is the line's
  // first.
  if (!WordWrapRowsReady())
    return {ClampToInt(column), row};
  const std::vector<int>& cache = FLineNumbers.Cache;
  const std::vector<int>& viewLength = FWordWrapLine.ViewLength;
  const int rows = int(viewLength.size());
  // WordWrapRowsReady has made sure of at least one row behind the unused entry 0, so the bounds
  // are valid.
  int result = std::clamp(row, 1, rows - 1);
  // The rows of the line only: a position past its end stays on its last row, and a
  // line without rows keeps its own number.
  while (cache[std::size_t(result)] == lineNumber && result + 1 < rows && cache[std::size_t(result + 1)] == lineNumber
         && column - 1 > viewLength[std::size_t(result)])
  {
    // With rows of 10, 10 and 5 columns, column 15 becomes column 5 of the second row. Column 11
    // stays on the first row, as the place behind its last character, because the test asks for
    // more than the row's length; column 12 is column 2 of the second row.
    column -= viewLength[std::size_t(result)];
    ++result;
  }
  return {ClampToInt(column), result};
}

TRodiziziTextPosition TCustomRodizizi::ViewToTextPosition(const TRodiziziViewPosition& AViewPosition)
{
  qint64 column = AViewPosition.Column;
  const int lineNumber = RowToLineNumber(AViewPosition.Row);
  const int line = ClampToInt(qint64(lineNumber) - 1);
  const QString& text = LineText(line);
  // Where the row begins; the layout never starts a row inside a character.
  qint64 rowStart = 1;
  const std::vector<int>& viewLength = FWordWrapLine.ViewLength;
  if (WordWrap()->Active() && AViewPosition.Row >= 1 && AViewPosition.Row < int(viewLength.size()))
  {
    // The columns of the line's earlier rows come first.
    const std::vector<int>& cache = FLineNumbers.Cache;
    for (int row = AViewPosition.Row; row > 1 && cache[std::size_t(row - 1)] == lineNumber; --row)
    {
      // Column 3 of the third row, behind two rows of 10 columns, is column 23 of the line. The
      // row start advances in characters, not columns, since it is compared with a character index
      // below.
      column += viewLength[std::size_t(row - 1)];
      rowStart += FWordWrapLine.Length[std::size_t(row - 1)];
    }
    // With word wrap there is no place past the line's end, so the column stops one behind the
    // last.
    column = std::min<qint64>(column, FLines->ExpandedStringLengths(line) + 1);
  }
  qint64 character = LineHasTabs(line) ? CharAtColumn(text, column, TabRule()) : std::max<qint64>(column, 1);
  // A character never splits from its marks, nor a surrogate pair.
  if (character != rowStart)
    while (character >= 1 && character <= text.size() && ContinuesCharacter(text, character - 1))
      ++character;
  return {ClampToInt(character), line};
}

int TCustomRodizizi::CompareViewPositions(const TRodiziziViewPosition& A, const TRodiziziViewPosition& B)
{
  return A.Row != B.Row ? A.Row - B.Row : A.Column - B.Column;
}

// Gives false for a mouse outside the viewport and then leaves ATextPosition as it was.
bool TCustomRodizizi::GetTextPositionOfMouse(TRodiziziTextPosition& ATextPosition)
{
  const QPoint point = viewport()->mapFromGlobal(QCursor::pos());
  if (point.x() < 0 || point.y() < 0 || point.x() > viewport()->width() || point.y() > viewport()->height())
    return false;
  ATextPosition = PixelsToTextPosition(point.x(), point.y());
  // On the last line the mouse has to be over a character: with 5 characters, Char 6 gives false,
  // although ATextPosition has been filled in. Earlier lines accept the space behind their text.
  if (ATextPosition.Line >= FLines->Count() - 1)
    return ATextPosition.Char <= FLines->StringLength(ATextPosition.Line);
  return true;
}

// Words

bool TCustomRodizizi::IsWordBreakChar(QChar AChar) const
{
  // Codes above 255 are part of words. That test also comes before the cast to one byte, and the
  // highlighter's own set can take a character out of the default breaks.
  const char16_t code = AChar.unicode();
  return code <= 255 && IsDefaultWordBreakChar(code)
         && !FHighlighter->ExludedWordBreakCharacters().Contains(quint8(code));
}

TRodiziziTextPosition TCustomRodizizi::WordStart()
{
  return WordStart(TextPosition());
}

TRodiziziTextPosition TCustomRodizizi::WordStart(const TRodiziziTextPosition& ATextPosition) const
{
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return ATextPosition;
  const QString& text = LineText(ATextPosition.Line);
  // Char counts from 1, so r - 1 indexes the character at r and r - 2 the one before it. In "foo
  // bar" Char 6 goes back to 5, where a blank precedes the "b". A caret behind the text starts at
  // its last character, and if no such edge is found the line's start is the answer.
  for (int r = std::min(ATextPosition.Char, int(text.size())); r > 1; --r)
    if (IsWordBreakChar(text.at(r - 2)) && !IsWordBreakChar(text.at(r - 1)))
      return {r, ATextPosition.Line};
  return {1, ATextPosition.Line};
}

TRodiziziTextPosition TCustomRodizizi::WordEnd()
{
  return WordEnd(TextPosition());
}

TRodiziziTextPosition TCustomRodizizi::WordEnd(const TRodiziziTextPosition& ATextPosition) const
{
  if (ATextPosition.Char <= 0 || ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return ATextPosition;
  const QString& text = LineText(ATextPosition.Line);
  const int length = int(text.size());
  if (ATextPosition.Char > length)
    return ATextPosition;
  // The search goes forward to the last character of a word and returns the place behind it. In
  // "foo bar" Char 2 gives 4, and Char 4, the blank, gives 8, the end of the next word.
  for (int q = ATextPosition.Char; q <= length; ++q)
    if (!IsWordBreakChar(text.at(q - 1)) && (q == length || IsWordBreakChar(text.at(q))))
      return {q + 1, ATextPosition.Line};
  return {length + 1, ATextPosition.Line};
}

bool TCustomRodizizi::IsCommentChar(QChar AChar) const
{
  // Codes above 255 are refused before the cast, which would otherwise test U+0123 as the one-byte
  // code 35.
  return FHighlighter->Loaded() && AChar.unicode() <= 255
         && FHighlighter->Comments()->Chars().Contains(quint8(AChar.unicode()));
}

// Top line

void TCustomRodizizi::SetTopLine(int AValue)
{
  if (FLineNumbers.ResetCache)
    CreateLineNumbersCache();
  const int rows = std::max(FLineNumbers.Count, 1);
  // Scrolling past the end is suspended during a selection, except for a call that keeps the
  // present top line, so that selecting does not push the view beyond the text.
  const bool pastEnd = Scroll()->Options().Contains(soPastEndOfFileMarker)
                       && (!FState.Flags.Contains(sfInSelection) || AValue == FLineNumbers.TopLine);
  // With 100 rows and 30 visible the last top line is 71, which shows rows 71 to 100. A text
  // shorter than the window gives a value below 1, raised to 1 in the next step.
  const int last = pastEnd ? rows : rows - FLineNumbers.VisibleCount + 1;
  const int topLine = std::max(std::min(AValue, last), 1);
  if (topLine == FLineNumbers.TopLine)
    return;
  FLineNumbers.TopLine = topLine;
  if (Minimap()->Visible() && !Minimap()->Dragging)
    UpdateMinimapTopLine();
  UpdateScrollBars();
}

// Bookmarks and folds

bool TCustomRodizizi::GetBookmark(int AIndex, TRodiziziTextPosition& ATextPosition) const
{
  // A bookmark that is not set leaves ATextPosition untouched.
  const TRodiziziMark* bookmark = FBookmarkList->Find(AIndex);
  if (!bookmark)
    return false;
  ATextPosition = {bookmark->Char, bookmark->Line};
  return true;
}

void TCustomRodizizi::CodeFoldingCollapse(TRodiziziCodeFoldingRange* AFoldRange)
{
  SetFoldRangeCollapsed(AFoldRange, true);
}

void TCustomRodizizi::CodeFoldingExpand(TRodiziziCodeFoldingRange* AFoldRange)
{
  SetFoldRangeCollapsed(AFoldRange, false);
}

void TCustomRodizizi::SetFoldRangeCollapsed(TRodiziziCodeFoldingRange* AFoldRange, bool ACollapsed, bool AKeepCaret)
{
  // The caret has to be read before the fold changes, while its row still belongs to the same
  // line; with the new rows that row number could mean other text.
  const TRodiziziTextPosition caret = AKeepCaret ? TextPosition() : TRodiziziTextPosition{};
  ClearMatchingPair();
  // Rows are not rebuilt here but by the next conversion that needs them.
  FLineNumbers.ResetCache = true;
  AFoldRange->SetCollapsed(ACollapsed);
  AFoldRange->SetParentCollapsedOfSubCodeFoldingRanges(ACollapsed, AFoldRange->FoldRangeLevel());
  // Expanding sets this flag and collapsing leaves it as it is; nothing here clears it.
  FCodeFoldings.Expanded = FCodeFoldings.Expanded || !ACollapsed;
  UpdateHighlightedFoldRange();
  if (AKeepCaret)
    KeepCaretAfterFolding(caret, false);
  UpdateScrollBars();
}
