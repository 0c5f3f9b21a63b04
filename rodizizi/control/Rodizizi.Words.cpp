// TCustomRodizizi: words at positions, word-wise caret movement, break positions,
// the token at a position, the small per-line queries that commands and painting
// share, and the rescans of the highlighter's per-line states.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <algorithm>

namespace {

// Tests single characters, not number syntax. A sign is not accepted, so a walk over "1.5e-3"
// stops at the minus.
bool IsRealNumberChar(QChar AChar)
{
  const char16_t code = AChar.unicode();
  return (code >= u'0' && code <= u'9') || code == u'.' || code == u'e' || code == u'E';
}

}  // namespace

// Words

QString TCustomRodizizi::WordAtTextPosition(const TRodiziziTextPosition& ATextPosition, bool ASelect,
                                            const TRodiziziCharSet& AAllowedBreakChars)
{
  const QString& text = LineText(ATextPosition.Line);
  const int length = int(text.size());
  const int at = ATextPosition.Char;
  // On a break character or outside the text there is no word, and the selection stays as it was
  // even with ASelect.
  if (at < 1 || at > length || IsWordBreakChar(text.at(at - 1)))
    return QString();
  // The end is exclusive: in "foo bar" position 5 gives start 5 and end 8, hence three characters
  // from index 4.
  int end = at;
  while (end <= length && !IsWordBreakChar(text.at(end - 1)))
    ++end;
  // The set holds 8-bit values, so wider characters are refused first; otherwise the cast would
  // turn U+012E into a full stop.
  const auto allowed = [&](QChar AChar) {
    return AChar.unicode() <= 255 && AAllowedBreakChars.Contains(quint8(AChar.unicode()));
  };
  // Allowed break characters extend the word to the left only; the end found above still stops at
  // them.
  int start = at;
  while (start > 1 && (!IsWordBreakChar(text.at(start - 2)) || allowed(text.at(start - 2))))
    --start;
  const TRodiziziSelectionOptions options = Selection()->Options();
  if (options.Contains(soExpandRealNumbers))
    while (start > 1 && IsRealNumberChar(text.at(start - 2)))
      --start;
  if (options.Contains(soExpandPrefix))
    while (start > 1 && Selection()->PrefixCharacters.contains(text.at(start - 2)))
      --start;
  if (ASelect)
  {
    // Sets the selection fields directly; the caret is not moved and no repaint is requested here.
    FPosition.SelectionBegin = {start, ATextPosition.Line};
    FPosition.SelectionEnd = {end, ATextPosition.Line};
  }
  return text.mid(start - 1, end - start);
}

QString TCustomRodizizi::WordAtCursor()
{
  return WordAtTextPosition(TextPosition());
}

QString TCustomRodizizi::WordAtMouse(bool ASelect)
{
  TRodiziziTextPosition position;
  if (!GetTextPositionOfMouse(position))
    return QString();
  return WordAtTextPosition(position, ASelect);
}

void TCustomRodizizi::SelectWordAtTextPosition(const TRodiziziTextPosition& ATextPosition)
{
  const int at = std::max(ATextPosition.Char, 1);
  const int line = std::clamp(ATextPosition.Line, 0, std::max(FLines->Count() - 1, 0));
  // The NUL after the text ends every word.
  const QString text = LineText(line) + QChar();
  const int length = int(text.size());
  // The length includes the NUL, so it is also the position just after the real text. Anything
  // further right puts the caret there with an empty selection.
  if (at > length)
  {
    SetTextPositionAndSelection({length, line}, {length, line}, {length, line});
    return;
  }
  // The previous flag is put back at the end, so a call made while a selection command is already
  // running does not clear it.
  const bool executing = std::exchange(FState.ExecutingSelectionCommand, true);
  int end = at;
  while (end <= length && !IsWordBreakChar(text.at(end - 1)))
    ++end;
  // On a break character the end stays put but the start still walks left: position 4 in "foo bar"
  // selects "foo".
  int start = at;
  while (start > 1 && !IsWordBreakChar(text.at(start - 2)))
    --start;
  const TRodiziziSelectionOptions options = Selection()->Options();
  // With the full stop as a break character, position 7 in "x = 3.14;" first finds only "14". As
  // that begins with a digit, both ends are searched again from the clicked position and give 5 to
  // 9, which is "3.14".
  if (options.Contains(soExpandRealNumbers) && text.at(start - 1).isDigit())
  {
    start = at;
    while (start > 1 && IsRealNumberChar(text.at(start - 2)))
      --start;
    end = at;
    while (end <= length && IsRealNumberChar(text.at(end - 1)))
      ++end;
  }
  if (options.Contains(soExpandPrefix))
    while (start > 1 && Selection()->PrefixCharacters.contains(text.at(start - 2)))
      --start;
  // The caret goes to the end of the word, where a following selection command can extend it.
  SetTextPositionAndSelection({end, line}, {start, line}, {end, line});
  FState.ExecutingSelectionCommand = executing;
  Invalidate();
}

void TCustomRodizizi::SelectWordAtCaret()
{
  SelectWordAtTextPosition(TextPosition());
}

// Tells whether the selection lies in one line and holds no break character. Part of a word is
// enough, and an empty range on a line with text also gives true, as there is nothing to reject.
bool TCustomRodizizi::IsWordSelected() const
{
  const TRodiziziTextPosition& begin = FPosition.SelectionBegin;
  const TRodiziziTextPosition& end = FPosition.SelectionEnd;
  if (begin.Line != end.Line)
    return false;
  const QString& text = LineText(begin.Line);
  if (text.isEmpty())
    return false;
  // The ends may come in either order. The exclusive end is limited to one past the text, which
  // keeps the index below in range.
  const int from = std::max(std::min(begin.Char, end.Char), 1);
  const int to = std::min(std::max(begin.Char, end.Char), int(text.size()) + 1);
  for (int i = from; i < to; ++i)
    if (IsWordBreakChar(text.at(i - 1)))
      return false;
  return true;
}

TRodiziziTextPosition TCustomRodizizi::NextWordPosition(const TRodiziziTextPosition& ATextPosition) const
{
  const int count = FLines->Count();
  // The answer when no further word exists: the position itself while there is a selection,
  // otherwise the start of the document.
  const auto outside = [&] { return SelectionAvailable() ? ATextPosition : TRodiziziTextPosition{1, 0}; };
  if (ATextPosition.Line < 0 || ATextPosition.Line >= count)
    return outside();
  int line = ATextPosition.Line;
  int at = std::max(ATextPosition.Char, 1);
  const QString* text = &LineText(line);
  // Reads through the pointer, so it follows when the search moves to another line.
  const auto isBreak = [&](int AChar) { return IsWordBreakChar(text->at(AChar - 1)); };
  if (at <= text->size())
  {
    // Leaves the current word, then skips the breaks after it. In "foo  bar" position 1 leads to
    // 6, and 6 leads to 9, the end of the line, before a further call enters the next line.
    while (at <= text->size() && !isBreak(at))
      ++at;
    while (at <= text->size() && isBreak(at))
      ++at;
    return {at, line};
  }
  for (;;)
  {
    // Lines that are empty or hold only break characters are passed over.
    if (++line >= count)
      return outside();
    text = &LineText(line);
    at = 1;
    while (at <= text->size() && isBreak(at))
      ++at;
    if (at <= text->size())
      return {at, line};
  }
}

// The character before the position decides: a word starting at character 1 is the
// target of a caret at character 2.
TRodiziziTextPosition TCustomRodizizi::PreviousWordPosition(const TRodiziziTextPosition& ATextPosition) const
{
  const int count = FLines->Count();
  if (ATextPosition.Line < 0 || ATextPosition.Line >= count)
    return ATextPosition;
  int line = ATextPosition.Line;
  const QString* text = &LineText(line);
  const auto isBreak = [&](int AChar) { return IsWordBreakChar(text->at(AChar - 1)); };
  // This is the character before the caret, with a caret beyond the text first pulled back to its
  // end. In "foo bar" caret 5 gives 4, the space; the walk then skips to 3 and ends at 1.
  int at = std::min(int(text->size()) + 1, ATextPosition.Char) - 1;
  // With nothing before the caret, or just a single break character at the line's start, the
  // target is the end of the previous line. On the first line without a selection it wraps to the
  // end of the last line.
  if (at < 1 || (at == 1 && isBreak(1)))
  {
    if (line > 0)
      return {FLines->StringLength(line - 1) + 1, line - 1};
    const int last = SelectionAvailable() ? 0 : count - 1;
    return {FLines->StringLength(last) + 1, last};
  }
  for (;;)
  {
    // Skips breaks backwards, through earlier lines if need be; if they run out, the start of the
    // document is the answer.
    while (at >= 1 && isBreak(at))
      --at;
    if (at >= 1)
      break;
    if (--line < 0)
      return {1, 0};
    text = &LineText(line);
    at = int(text->size());
  }
  while (at > 1 && !isBreak(at - 1))
    --at;
  return {at, line};
}

// Finds the start of the word that covers the position. A position on a break character or outside
// the text comes back unchanged.
TRodiziziTextPosition TCustomRodizizi::GetPreviousBreakPosition(const TRodiziziTextPosition& ATextPosition) const
{
  const QString& text = LineText(ATextPosition.Line);
  int at = ATextPosition.Char;
  if (at < 1 || at > text.size() || IsWordBreakChar(text.at(at - 1)))
    return ATextPosition;
  while (at > 1 && !IsWordBreakChar(text.at(at - 2)))
    --at;
  return {at, ATextPosition.Line};
}

TRodiziziTextPosition TCustomRodizizi::GetNextBreakPosition(const TRodiziziTextPosition& ATextPosition) const
{
  const QString& text = LineText(ATextPosition.Line);
  int at = ATextPosition.Char;
  // Here the character before the position decides, unlike in GetPreviousBreakPosition. In "foo
  // bar" position 2 moves to 4, while 4 stays, as does 5, which follows the space.
  if (at <= 1 || at - 1 > text.size() || IsWordBreakChar(text.at(at - 2)))
    return ATextPosition;
  while (at <= text.size() && !IsWordBreakChar(text.at(at - 1)))
    ++at;
  return {at, ATextPosition.Line};
}

// Word commands

void TCustomRodizizi::MoveCaretAndSelection(const TRodiziziTextPosition& ABefore, const TRodiziziTextPosition& AAfter,
                                            bool ASelectionCommand)
{
  IncPaintLock();
  // Releases the paint lock on every way out, including an exception.
  struct TUnlock
  {
    TCustomRodizizi* Editor;
    ~TUnlock() { Editor->DecPaintLock(); }
  } unlock{this};
  if (FUndoList->CanUndo())
    FUndoList->AddGroupBreak();
  {
    // The old caret or selection is recorded before anything moves; the scope closes this block
    // before the new positions are set.
    TRodiziziUndoBlock block(*FUndoList, 5);
    const TRodiziziTextPosition caret = TextPosition();
    if (SelectionAvailable())
      FUndoList->AddChange(crSelection, caret, FPosition.SelectionBegin, FPosition.SelectionEnd, QString(),
                           Selection()->ActiveMode());
    else
      FUndoList->AddChange(crCaret, caret, caret, caret, QString(), Selection()->ActiveMode());
  }
  if (ASelectionCommand)
  {
    // The old caret becomes the fixed end only when a selection starts. An existing selection
    // keeps its begin, so repeated commands move just its other end.
    if (!SelectionAvailable())
      SetSelectionBeginPosition(ABefore);
    SetSelectionEndPosition(AAfter);
  }
  else
    SetSelectionBeginPosition(AAfter);
  SetTextPosition(AAfter);
}

void TCustomRodizizi::DoWordLeft(TRodiziziCommand ACommand)
{
  const TRodiziziTextPosition caret = TextPosition();
  TRodiziziUndoBlock block(*FUndoList);
  FUndoList->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
  TRodiziziTextPosition target = WordStart(caret);
  // The selecting command stops at the current word's start first. If the caret is already there,
  // it would not move, so the previous word is taken, as the plain command does at once.
  if (ACommand == TKeyCommands::WordLeft || target == caret)
    target = PreviousWordPosition(caret);
  MoveCaretAndSelection(caret, target, ACommand == TKeyCommands::SelectionWordLeft);
}

void TCustomRodizizi::DoWordRight(TRodiziziCommand ACommand)
{
  const TRodiziziTextPosition caret = TextPosition();
  TRodiziziUndoBlock block(*FUndoList);
  FUndoList->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
  TRodiziziTextPosition target = WordEnd(caret);
  // Mirrors DoWordLeft: the selecting command takes the word's end first, and goes on to the next
  // word only if that would leave the caret in place.
  if (ACommand == TKeyCommands::WordRight || target == caret)
    target = NextWordPosition(caret);
  MoveCaretAndSelection(caret, target, ACommand == TKeyCommands::SelectionWordRight);
}

// Tokens

bool TCustomRodizizi::GetTokenAtTextPosition(const TRodiziziTextPosition& ATextPosition, QString& AToken,
                                             TRodiziziRangeType& ATokenType, int& AStart,
                                             TRodiziziHighlighterAttribute*& AHighlighterAttribute)
{
  AToken.clear();
  AHighlighterAttribute = nullptr;
  if (ATextPosition.Line < 0 || ATextPosition.Line >= FLines->Count())
    return false;
  const QString& text = LineText(ATextPosition.Line);
  if (ATextPosition.Char < 1 || ATextPosition.Char > text.size())
    return false;
  // The highlighter must be given the state in which this line begins before it gets the text, or
  // tokens that continue from earlier lines would be misread. The argument is the line index plus
  // one.
  PrepareHighlighterForLine(ATextPosition.Line + 1);
  FHighlighter->SetLine(text);
  // Until the first token is read, the caller's ATokenType has no meaningful value, so this flag
  // keeps it from being compared.
  bool grouped = false;
  int length = 0;
  const auto holds = [&] { return grouped && ATextPosition.Char >= AStart && ATextPosition.Char < AStart + length; };
  while (!FHighlighter->EndOfLine())
  {
    const TRodiziziRangeType type = FHighlighter->TokenType();
    // Adjacent tokens of one type are joined: lengths 3 and 2 from character 1 form one group with
    // start 1 and length 5. The attribute is that of the group's first token.
    if (!grouped || type != ATokenType)
    {
      // A finished group is tested before the next one overwrites its start and length.
      if (holds())
        break;
      grouped = true;
      ATokenType = type;
      AStart = FHighlighter->TokenPosition() + 1;
      AHighlighterAttribute = FHighlighter->TokenAttribute();
      length = 0;
    }
    length += FHighlighter->TokenLength();
    FHighlighter->Next();
  }
  // The last group has no successor to trigger the test in the loop, so it is tested here. On
  // failure AStart and ATokenType may still hold values of a group that does not match.
  if (!holds())
  {
    AToken.clear();
    AHighlighterAttribute = nullptr;
    return false;
  }
  AToken = text.mid(AStart - 1, length);
  return true;
}

// Line queries

bool TCustomRodizizi::OnlyWhiteSpaceBefore(const TRodiziziTextPosition& ATextPosition, QStringView AText,
                                           int ACount) const
{
  if (ACount == 0 || ATextPosition.Char == 1)
    return true;
  // With ACount 4 and position 3, two characters are checked. A negative count becomes 0, and an
  // empty range counts as white space; so do control characters up to code 32.
  const QStringView before = AText.left(std::clamp(std::min(ACount, ATextPosition.Char - 1), 0, int(AText.size())));
  return std::all_of(before.begin(), before.end(), [](QChar C) { return C.unicode() <= 32; });
}

int TCustomRodizizi::GetLeadingExpandedLength(QStringView AText, int ACount) const
{
  const int width = std::max(Tabs()->Width(), 1);
  // A count of zero or less means the whole text.
  const QStringView walked = ACount <= 0 ? AText : AText.left(ACount);
  int column = 0;
  for (QChar c : walked)
  {
    if (c == QLatin1Char('\t'))
      column = (column / width + 1) * width;
    else if (c == QLatin1Char(' ') || c.unicode() == 26)
      ++column;
    else
      break;
  }
  return column;
}

int TCustomRodizizi::GetLeadingSpaceCount(QStringView AText, bool AExpand) const
{
  // Without automatic indentation the answer is 0 whatever the text begins with.
  if (!Options().Contains(eoAutoIndent) || AText.isEmpty())
    return 0;
  const int width = std::max(Tabs()->Width(), 1);
  const bool columns = Tabs()->Options().Contains(toColumns);
  int count = 0;
  for (QChar c : AText)
  {
    if (c.unicode() > 32)
      break;
    if (AExpand && c == QLatin1Char('\t'))
      count += columns ? width - count % width : width;
    else
      ++count;
  }
  return count;
}

TColor TCustomRodizizi::GetMarkBackgroundColor(int ALine) const
{
  // ALine counts from 1 while marks and bookmarks store lines from 0, hence the added one in both
  // loops.
  TColor result = clNone;
  const TColor bookmarkColor = Colors()->BookmarkLineBackground();
  if (bookmarkColor != clNone)
    for (int i = 0; i < FBookmarkList->Count(); ++i)
      if (FBookmarkList->Items(i)->Line + 1 == ALine)
      {
        result = bookmarkColor;
        break;
      }
  for (int i = 0; i < FMarkList->Count(); ++i)
  {
    const TRodiziziMark* mark = FMarkList->Items(i);
    // A mark with its own colour wins over the bookmark colour, and the first such mark in the
    // list decides.
    if (mark->Line + 1 == ALine && mark->Background != clNone)
      return mark->Background;
  }
  return result;
}

void TCustomRodizizi::TrimLineTrailingSpaces(int AIndex, bool AForce)
{
  if ((AForce || Options().Contains(eoTrimTrailingSpaces)) && AIndex >= 0 && AIndex < FLines->Count())
  {
    FLines->DoTrimTrailingSpaces(AIndex);
    // The line's text may have changed, so its cached pair counts must not be kept.
    ForgetMatchingPairCounts(AIndex, 1);
  }
}

void TCustomRodizizi::TrimTrailingSpaces()
{
  for (int i = 0; i < FLines->Count(); ++i)
    TrimLineTrailingSpaces(i, true);
  // Done once after the loop, not for each line.
  FLineNumbers.ResetCache = true;
  Invalidate();
}

// Highlighter states

int TCustomRodizizi::RescanHighlighterRangesFrom(int AIndex)
{
  // Recomputes the state at the end of each line from AIndex on. It returns the index of the line
  // where it stopped, or AIndex itself if that is outside the document.
  const int count = FLines->Count();
  if (AIndex < 0 || AIndex >= count)
    return AIndex;
  PrepareHighlighterForLine(AIndex + 1);
  const bool progress = FLines->ShowProgress();
  // About one progress step per hundredth of the lines: 250 lines give a step of 2, and fewer than
  // 200 give 1.
  const int step = std::max(count / 100, 1);
  int nextStep = AIndex + step;
  if (progress)
  {
    FLines->SetProgressPosition(0);
    FLines->SetProgressType(ptProcessing);
  }
  for (int i = AIndex; i < count; ++i)
  {
    FHighlighter->SetLine(LineText(i));
    // The state is read only after the whole line has been scanned. It carries over into the next
    // SetLine, which is why the highlighter is prepared just once, before the loop.
    FHighlighter->NextToEndOfLine();
    void* range = FHighlighter->Range();
    // A line's state depends on its text and the state before it. Once the stored state matches
    // the new one, unchanged lines below would give the same results, so the scan can stop.
    if (FLines->Ranges(i) == range)
    {
      // The stopping line is included: a scan from 4 that stops at 6 forgets three lines.
      ForgetMatchingPairCounts(AIndex, i - AIndex + 1);
      return i;
    }
    FLines->SetRanges(i, range);
    if (progress && i >= nextStep)
    {
      nextStep += step;
      // The position is capped at 255, the largest value quint8 can hold.
      FLines->SetProgressPosition(quint8(std::min(FLines->ProgressPosition() + 1, 255)));
      if (OnLoadingProgress)
        OnLoadingProgress(this);
      else
        viewport()->repaint();
    }
  }
  ForgetMatchingPairCounts(AIndex, count - AIndex);
  return count - 1;
}

void TCustomRodizizi::RescanHighlighterRanges()
{
  // One call may stop early at a matching state, so scanning resumes on the line after it. A stop
  // at 3 continues at 4, until each line has been covered.
  int index = 0;
  while (index < FLines->Count())
    index = RescanHighlighterRangesFrom(index) + 1;
}

// Hooked command handlers

int TCustomRodizizi::FindHookedCommandEvent(const TRodiziziHookedCommandMethod& AEvent) const
{
  // The list may not exist yet, which counts as not found.
  if (!FHookedCommandHandlers)
    return -1;
  // Searches from the back, so among equal handlers the one nearest the end is found.
  for (int i = int(FHookedCommandHandlers->size()) - 1; i >= 0; --i)
    if ((*FHookedCommandHandlers)[std::size_t(i)]->Equals(AEvent))
      return i;
  return -1;
}
