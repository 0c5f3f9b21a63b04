// TCustomRodizizi: operations on lines, the selection and the whole text outside the
// keystroke commands: clearing, trimming, sorting, removing comments, empty lines and
// white space, inserting and replacing lines, moving a column block, the case cycle
// and the counts. Each change of the text is one undo step.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Undo.Item.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QHash>
#include <algorithm>

namespace {

// A case step with nothing to send: the text stays as the step before left it.
const int KeepCaseStep = 5;

bool IsCommentToken(TRodiziziRangeType AType) noexcept
{
  return AType == Types::ttBlockComment || AType == Types::ttLineComment;
}

}  // namespace

// Lines

TCustomRodizizi::TRodiziziLineRange TCustomRodizizi::OperationLineRange() const
{
  if (!SelectionAvailable())
    return {0, FLines->Count() - 1};
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const TRodiziziTextPosition end = SelectionEndPosition();
  // A selection ending at the start of a line leaves that line out.
  return {begin.Line, end.Char == 1 && end.Line > begin.Line ? end.Line - 1 : end.Line};
}

// The lines are changed in place between a delete and an insert record of the range:
// undo takes the new lines out and puts the old ones back.
void TCustomRodizizi::RewriteLines(const std::function<void(TRodiziziLines& ALines, int AFirst, int ALast)>& AChange)
{
  if (FLines->Count() == 0)
    return;
  if (Selection()->ActiveMode() == smNormal)
  {
    RewriteLineRange(OperationLineRange(), AChange);
    return;
  }
  TRodiziziUndoBlock block(*FUndoList);
  if (!SelectionAvailable())
    SelectAll();
  TRodiziziLines lines;
  lines.SetSortOptions(FLines->SortOptions());
  lines.SetTextStr(SelectedText());
  AChange(lines, 0, lines.Count() - 1);
  SetSelectedText(lines.GetTextStr());
}

void TCustomRodizizi::RewriteLineRange(const TRodiziziLineRange& ARange,
                                       const std::function<void(TRodiziziLines& ALines, int AFirst, int ALast)>& AChange)
{
  const TRodiziziTextPosition caret = TextPosition();
  const bool selected = SelectionAvailable();
  TRodiziziUndoBlock block(*FUndoList);
  const TRodiziziTextPosition begin{1, ARange.First};
  if (!selected)
    FUndoList->AddChange(crSelection, caret, caret, caret, QString(), smNormal);
  QString old;
  for (int i = ARange.First; i <= ARange.Last; ++i)
    old += i < ARange.Last ? LineText(i) + FLines->GetLineBreak(i) : LineText(i);
  FCharacterCount.Value -= CountVisibleCharacters(old);
  FUndoList->AddChange(crDelete, caret, begin, {FLines->StringLength(ARange.Last) + 1, ARange.Last}, old, smNormal);
  AChange(*FLines, ARange.First, ARange.Last);
  LinesRewritten(ARange.First, ARange.Last);
  const TRodiziziTextPosition end{FLines->StringLength(ARange.Last) + 1, ARange.Last};
  for (int i = ARange.First; i <= ARange.Last; ++i)
    FCharacterCount.Value += CountVisibleCharacters(LineText(i));
  FUndoList->AddChange(crInsert, caret, begin, end, QString(), smNormal);
  if (selected)
    SetTextPositionAndSelection(end, begin, end);
}

// What the line store keeps per line (highlighter states, pair counts, rows) follows
// lines changed behind its events.
void TCustomRodizizi::LinesRewritten(int AFirst, int ALast)
{
  for (int i = AFirst; i <= ALast;)
    i = RescanHighlighterRangesFrom(i) + 1;
  ForgetMatchingPairCounts(AFirst, ALast - AFirst + 1);
  FLineNumbers.ResetCache = true;
}

void TCustomRodizizi::TrimText(TRodiziziTrimStyle ATrimStyle)
{
  RewriteLines([ATrimStyle](TRodiziziLines& ALines, int AFirst, int ALast) { ALines.Trim(ATrimStyle, AFirst, ALast); });
  DoChange();
  Invalidate();
}

void TCustomRodizizi::Sort(TRodiziziSortOptions AOptions)
{
  FLines->SetSortOptions(AOptions);
  const TRodiziziLineRange range = OperationLineRange();
  QStringList unsorted;
  if (Selection()->ActiveMode() == smNormal)
    for (int i = range.First; i <= range.Last; ++i)
      unsorted << LineText(i);
  RewriteLines([](TRodiziziLines& ALines, int AFirst, int ALast) { ALines.Sort(AFirst, ALast); });
  if (Selection()->ActiveMode() == smNormal)
    MarksFollowLineTexts(range.First, unsorted);
  if (Selection()->ActiveMode() == smNormal)
    for (int i = range.First; i <= range.Last; ++i)
      FLines->SetLineState(i, lsModified);
  if (CodeFolding()->Visible())
    RescanCodeFoldingRanges();
  DoChange();
  Invalidate();
}

// Of equal lines, the first one before takes the first one after.
void TCustomRodizizi::MarksFollowLineTexts(int AFirst, const QStringList& ABefore)
{
  QHash<QString, QList<int>> linesOfText;
  for (int i = int(ABefore.size()) - 1; i >= 0; --i)
    linesOfText[LineText(AFirst + i)].append(AFirst + i);
  std::vector<int> target(ABefore.size());
  for (int i = 0; i < int(ABefore.size()); ++i)
  {
    QList<int>& lines = linesOfText[ABefore.at(i)];
    target[size_t(i)] = lines.isEmpty() ? AFirst + i : lines.takeLast();
  }
  for (TRodiziziMarkList* list : SharedMarkLists())
  {
    for (int i = 0; i < list->Count(); ++i)
      if (TRodiziziMark& mark = *list->Items(i); mark.Line >= AFirst && mark.Line < AFirst + int(target.size()))
        mark.Line = target[size_t(mark.Line - AFirst)];
    list->SortByLine();
  }
}

void TCustomRodizizi::KeepMarksOfRewrittenLines(int AFirst, int ALast, const std::function<void()>& AChange)
{
  QStringList before;
  for (int i = AFirst; i <= ALast; ++i)
    before << LineText(i);
  std::vector<std::pair<TRodiziziMark*, int>> kept;
  for (const TRodiziziMarkList* list : SharedMarkLists())
    for (int i = 0; i < list->Count(); ++i)
      kept.emplace_back(list->Items(i), list->Items(i)->Line);
  const int count = FLines->Count();
  AChange();
  // The step takes the lines out and puts them back, which moves markers on its own.
  if (FLines->Count() != count)
    return;
  for (const auto& [mark, line] : kept)
    mark->Line = line;
  MarksFollowLineTexts(AFirst, before);
}

// A step of one block whose only text changes take lines AFirst to ALast out whole and
// put the same number of lines back there: a sort or a trim of lines.
std::optional<std::pair<int, int>> TCustomRodizizi::LinesRewrittenByStep(const TRodiziziUndoList& AList) const
{
  const TRodiziziUndoItem* taken = nullptr;
  const TRodiziziUndoItem* put = nullptr;
  const std::vector<const TRodiziziUndoItem*> changes = StepTextChanges(AList);
  for (const TRodiziziUndoItem* item : changes)
    if (item->ChangeReason == crDelete)
      taken = item;
    else if (item->ChangeReason == crInsert)
      put = item;
  if (changes.size() != 2 || !taken || !put)
    return std::nullopt;
  const auto lines = [](const TRodiziziUndoItem& AItem) {
    return AItem.ChangeSelectionMode == smNormal && AItem.ChangeBeginPosition.Char == 1
             ? std::make_pair(AItem.ChangeBeginPosition.Line, AItem.ChangeEndPosition.Line)
             : std::make_pair(-1, -1);
  };
  const std::pair<int, int> range = lines(*taken);
  if (range.first < 0 || range.second <= range.first || lines(*put) != range)
    return std::nullopt;
  return range;
}

// Replaces the text between the positions in normal mode; undo gives back the text,
// the caret and the selection.
void TCustomRodizizi::ReplaceTextRange(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd,
                                       const QString& AText)
{
  const TRodiziziSelectionMode mode = Selection()->ActiveMode();
  TRodiziziUndoBlock block(*FUndoList);
  FUndoList->AddChange(crCaret, TextPosition(), FPosition.SelectionBegin, FPosition.SelectionEnd, QString(), mode);
  Selection()->SetActiveMode(smNormal);
  SetTextPositionAndSelection(AEnd, ABegin, AEnd);
  Selection()->SetActiveMode(smNormal);
  SetSelectedTextEmpty(AText);
  Selection()->SetActiveMode(mode);
}

// Blank leading or trailing lines go as one undo step.
void TCustomRodizizi::TrimBeginning()
{
  const int count = FLines->Count();
  int first = 0;
  while (first < count && IsBlankText(LineText(first)))
    ++first;
  if (first == 0)
    return;
  const int last = count - 1;
  ReplaceTextRange({1, 0}, first < count ? TRodiziziTextPosition{1, first} : TRodiziziTextPosition{FLines->StringLength(last) + 1, last},
                   QString());
}

void TCustomRodizizi::TrimEnd()
{
  const int last = FLines->Count() - 1;
  int kept = last;
  while (kept >= 0 && IsBlankText(LineText(kept)))
    --kept;
  if (kept == last)
    return;
  const TRodiziziTextPosition begin = kept >= 0 ? TRodiziziTextPosition{FLines->StringLength(kept) + 1, kept}
                                                : TRodiziziTextPosition{1, 0};
  // Only blank lines below the text go: the caret stays where it was, and with it the view.
  const TRodiziziTextPosition caret = TextPosition();
  ReplaceTextRange(begin, {FLines->StringLength(last) + 1, last}, QString());
  SetTextPositionClamped(caret.Line > kept ? begin : caret);
}

void TCustomRodizizi::DeleteLines(int ALineNumber, int ACount)
{
  const int count = FLines->Count();
  if (ALineNumber < 1 || ALineNumber > count || ACount < 1)
    return;
  const int first = ALineNumber - 1;
  const int last = std::min(first + ACount, count) - 1;
  if (last < count - 1)
    ReplaceTextRange({1, first}, {1, last + 1}, QString());
  else if (first > 0)
    // The break before the range goes instead of the one after the last line.
    ReplaceTextRange({FLines->StringLength(first - 1) + 1, first - 1}, {FLines->StringLength(last) + 1, last}, QString());
  else
    ReplaceTextRange({1, 0}, {FLines->StringLength(last) + 1, last}, QString());
  RescanCodeFoldingRanges();
  ScanMatchingPair();
}

void TCustomRodizizi::ReplaceLine(int ALineNumber, const QString& AValue, TRodiziziStringFlags AFlags)
{
  if (ALineNumber < 1 || ALineNumber > FLines->Count())
    return;
  const int index = ALineNumber - 1;
  const QString old = LineText(index);
  FUndoList->AddChange(crPaste, TextPosition(), {1, index}, {int(AValue.size()) + 1, index}, old,
                       Selection()->ActiveMode());
  FCharacterCount.Value += CountVisibleCharacters(AValue) - CountVisibleCharacters(old);
  FLines->BeginUpdate();
  FLines->Put(index, AValue);
  if (AFlags.Contains(sfEmptyLine))
    FLines->IncludeFlag(index, sfEmptyLine);
  else
    FLines->ExcludeFlag(index, sfEmptyLine);
  FLines->EndUpdate();
  RescanCodeFoldingRanges();
  ScanMatchingPair();
}

void TCustomRodizizi::DeleteEmptyLines()
{
  if (ReadOnly() || FLines->Count() <= 1)
    return;
  const TRodiziziTextPosition caret = TextPosition();
  {
    TRodiziziUndoBlock block(*FUndoList);
    FUndoList->AddChange(crCaret, caret, FPosition.SelectionBegin, FPosition.SelectionEnd, QString(),
                         Selection()->ActiveMode());
    FLines->BeginUpdate();
    for (int i = FLines->Count() - 1; i >= 0 && FLines->Count() > 1; --i)
    {
      const QString text = LineText(i);
      if (!IsBlankText(text))
        continue;
      // The record holds the line's own blanks with its break, so that undo puts back
      // exactly what was there.
      const bool last = i == FLines->Count() - 1;
      if (!last)
        AddDeleteUndo(caret, {1, i}, {1, i + 1}, text + FLines->GetLineBreak(i), smNormal);
      else
        AddDeleteUndo(caret, {FLines->StringLength(i - 1) + 1, i - 1}, {int(text.size()) + 1, i},
                      FLines->GetLineBreak(i - 1) + text, smNormal);
      RememberMarksOfLines(last ? i - 1 : i, last ? i : i + 1);
      FLines->Delete(i);
      KeepRememberedMarks(*FUndoList);
    }
    FLines->EndUpdate();
  }
  FPosition.SelectionBegin = FPosition.SelectionEnd = TextPosition();
  SetTextPositionClamped(caret);
  DoChange();
}

void TCustomRodizizi::DeleteWhitespace()
{
  if (ReadOnly())
    return;
  if (!SelectionAvailable())
  {
    const int last = std::max(FLines->Count() - 1, 0);
    ReplaceTextRange({1, 0}, {FLines->StringLength(last) + 1, last}, RemoveWhiteSpace(Text()));
  }
  else
  {
    TRodiziziUndoBlock block(*FUndoList);
    SetSelectedTextEmpty(RemoveWhiteSpace(SelectedText()));
  }
  SetTextPosition({1, 0});
  DoChange();
}

// Tokens of either comment type go, and so does the token right after one; the
// highlighter's state runs on from line to line.
void TCustomRodizizi::DeleteComments()
{
  QStringList lines;
  FHighlighter->ResetRange();
  for (int i = 0; i < FLines->Count(); ++i)
  {
    QString kept;
    FHighlighter->SetLine(LineText(i));
    bool afterComment = false;
    while (!FHighlighter->EndOfLine())
    {
      const bool comment = IsCommentToken(FHighlighter->TokenType());
      if (!comment && !afterComment)
        kept += FHighlighter->GetToken();
      afterComment = comment;
      FHighlighter->Next();
    }
    lines << kept;
  }
  const int last = std::max(FLines->Count() - 1, 0);
  const QString text = lines.join(FLines->DefaultLineBreak());
  if (text != Text())
    ReplaceTextRange({1, 0}, {FLines->StringLength(last) + 1, last}, text);
  SetTextPosition({1, 0});
  FPosition.SelectionBegin = FPosition.SelectionEnd = TextPosition();
  if (CodeFolding()->Visible())
    RescanCodeFoldingRanges();
  DoChange();
  Invalidate();
}

// The whole text

void TCustomRodizizi::Clear()
{
  const int last = FLines->Count() - 1;
  if (last > 0 || FLines->StringLength(0) > 0)
    ReplaceTextRange({1, 0}, {FLines->StringLength(last) + 1, last}, QString());
  SetHorizontalScrollPosition(0);
  CreateLineNumbersCache(true);
  UpdateScrollBars();
  Invalidate();
}

void TCustomRodizizi::DeleteSelection()
{
  if (SelectionAvailable())
    SetSelectedText(QString());
}

// The block goes one step, writing over what lies there, and leaves blanks where it was.
void TCustomRodizizi::MoveSelection(TRodiziziMoveDirection ADirection)
{
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const TRodiziziTextPosition end = SelectionEndPosition();
  const int left = std::min(begin.Char, end.Char);
  const int right = std::max(begin.Char, end.Char);
  const int top = begin.Line;
  const int bottom = end.Line;
  const int width = right - left;
  if ((ADirection == mdUp && top == 0) || (ADirection == mdLeft && left == 1) || width <= 0
      || (ADirection == mdDown && bottom >= FLines->Count() - 1))
    return;
  const bool trim = Options().Contains(eoTrimTrailingSpaces);
  SetOption(eoTrimTrailingSpaces, false);
  QStringList block;
  for (int line = top; line <= bottom; ++line)
    block << LineText(line).mid(left - 1, width).leftJustified(width, QLatin1Char(' '));

  // The area the block and its vacated strip cover afterwards, and what it then holds.
  QStringList area;
  int areaTop = top, areaBottom = bottom, areaLeft = left, areaRight = right;
  switch (ADirection)
  {
    case mdUp:
      --areaTop;
      area = block;
      area << QString(width, QLatin1Char(' '));
      break;
    case mdDown:
      ++areaBottom;
      area << QString(width, QLatin1Char(' '));
      area += block;
      break;
    case mdLeft:
      --areaLeft;
      for (const QString& line : block)
        area << line + QLatin1Char(' ');
      break;
    case mdRight:
      ++areaRight;
      for (const QString& line : block)
        area << QLatin1Char(' ') + line;
      break;
  }
  const TRodiziziSelectionMode mode = Selection()->ActiveMode();
  {
    TRodiziziUndoBlock undoBlock(*FUndoList, 6);
    FUndoList->AddChange(crCaret, TextPosition(), begin, end, QString(), smColumn);
    Selection()->SetActiveMode(smColumn);
    FPosition.SelectionBegin = {areaLeft, areaTop};
    FPosition.SelectionEnd = {areaRight, areaBottom};
    SetTextPosition(FPosition.SelectionEnd);
    Selection()->SetActiveMode(smColumn);
    SetSelectedTextEmpty(area.join(FLines->DefaultLineBreak()));
  }
  const int lines = ADirection == mdUp ? -1 : ADirection == mdDown ? 1 : 0;
  const int chars = ADirection == mdLeft ? -1 : ADirection == mdRight ? 1 : 0;
  Selection()->SetActiveMode(smColumn);
  FPosition.SelectionBegin = {left + chars, top + lines};
  FPosition.SelectionEnd = {right + chars, bottom + lines};
  SetTextPosition(FPosition.SelectionEnd);
  Selection()->SetActiveMode(mode == smNormal ? smColumn : mode);
  SetOption(eoTrimTrailingSpaces, trim);
  Invalidate();
}

// Case and counts

void TCustomRodizizi::ToggleSelectedCase(int ACase)
{
  const QString selected = SelectedText();
  if (selected.toUpper() != FToggleCase.Text.toUpper())
  {
    FToggleCase.Cycle = 0;
    FToggleCase.Text = selected;
  }
  if (ACase != -1)
    FToggleCase.Cycle = ACase;
  const bool column = Selection()->ActiveMode() == smColumn;
  TRodiziziCommand command = 0;
  switch (FToggleCase.Cycle)
  {
    case 0: command = column ? TKeyCommands::UpperCaseBlock : TKeyCommands::UpperCase; break;
    case 1: command = column ? TKeyCommands::LowerCaseBlock : TKeyCommands::LowerCase; break;
    case 2: command = column ? TKeyCommands::AlternatingCaseBlock : TKeyCommands::AlternatingCase; break;
    case 3: command = TKeyCommands::SentenceCase; break;
    case 4: command = TKeyCommands::TitleCase; break;
    case 6: command = KeywordUpperCase; break;
    case 7: command = KeywordLowerCase; break;
    case 8: command = KeywordTitleCase; break;
    default: break;
  }
  if (FToggleCase.Cycle != KeepCaseStep)
  {
    const TRodiziziTextPosition begin = FPosition.SelectionBegin;
    const TRodiziziTextPosition end = FPosition.SelectionEnd;
    BeginUpdate();
    CommandProcessor(command, QChar(), nullptr);
    FPosition.SelectionBegin = begin;
    FPosition.SelectionEnd = end;
    EndUpdate();
  }
  if (++FToggleCase.Cycle > KeepCaseStep)
    FToggleCase.Cycle = 0;
}

// A word is a run between separators that holds letters only.
int TCustomRodizizi::WordCount(bool ASelected)
{
  const QString text = ASelected ? SelectedText() : Text();
  const auto separator = [this](QChar c) { return c.unicode() <= 32 || IsWordBreakChar(c); };
  int count = 0;
  for (qsizetype i = 0; i < text.size();)
  {
    while (i < text.size() && separator(text.at(i)))
      ++i;
    if (i == text.size())
      break;
    bool letters = true;
    for (; i < text.size() && !separator(text.at(i)); ++i)
      letters = letters && text.at(i).isLetter();
    count += letters ? 1 : 0;
  }
  return count;
}
