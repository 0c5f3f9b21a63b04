// TCustomRodizizi: the commands a user types: a character, a line break, Backspace, the
// deletion commands and an inserted empty line, each recorded as one undo step.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include "platform/Trim.h"

#include <QGuiApplication>
#include <algorithm>

namespace {

bool IsHighSurrogate(QStringView AText, qsizetype AIndex)
{
  return AIndex >= 0 && AIndex < AText.size() && AText.at(AIndex).isHighSurrogate();
}

// The line ends with the break that the flags hold.
void SetBreakFlags(TRodiziziLines& ALines, int ALine, TRodiziziStringFlags AFlags)
{
  for (TRodiziziStringFlag flag : {sfLineBreakCR, sfLineBreakLF})
    AFlags.Contains(flag) ? ALines.IncludeFlag(ALine, flag) : ALines.ExcludeFlag(ALine, flag);
}

// The line ATo ends with the break that line AFrom has.
void CopyLineBreak(TRodiziziLines& ALines, int AFrom, int ATo)
{
  SetBreakFlags(ALines, ATo, ALines.Items()[AFrom].Flags);
}

}  // namespace

// Leading units up to the first one above 32, a tab counting as its columns when AExpand.
int TCustomRodizizi::TypingIndentWidth(QStringView AText, bool AExpand) const
{
  if (!Options().Contains(eoAutoIndent))
    return 0;
  const int tabWidth = std::max(Tabs()->Width(), 1);
  int width = 0;
  for (QChar c : AText)
  {
    if (c.unicode() > 32)
      break;
    if (c == QLatin1Char('\t') && AExpand)
      width += FLines->Columns() ? tabWidth - width % tabWidth : tabWidth;
    else
      ++width;
  }
  return width;
}

// The columns of the first ACount units (all when ACount is 0 or less) while they are blanks.
int TCustomRodizizi::ExpandedBlankWidth(QStringView AText, int ACount) const
{
  const int tabWidth = std::max(Tabs()->Width(), 1);
  const qsizetype count = ACount <= 0 ? AText.size() : std::min<qsizetype>(ACount, AText.size());
  int width = 0;
  for (qsizetype i = 0; i < count; ++i)
  {
    const ushort c = AText.at(i).unicode();
    if (c == '\t')
      width += tabWidth - width % tabWidth;
    else if (c == ' ' || c == 26)
      ++width;
    else
      break;
  }
  return width;
}

QString TCustomRodizizi::IndentText(int AWidth) const
{
  if (!Options().Contains(eoAutoIndent) || AWidth <= 0)
    return QString();
  const int tabWidth = std::max(Tabs()->Width(), 1);
  if (Tabs()->Options().Contains(toTabsToSpaces))
    return QString(AWidth, QLatin1Char(' '));
  return QString(AWidth / tabWidth, QLatin1Char('\t')) + QString(AWidth % tabWidth, QLatin1Char(' '));
}

void TCustomRodizizi::MarkLineTyped(int ALine)
{
  FLines->ExcludeFlag(ALine, sfEmptyLine);
  FLines->SetLineState(ALine, lsModified);
}

void TCustomRodizizi::TypingChangedRows()
{
  if (WordWrap()->Active())
    CreateLineNumbersCache(true);
}

// The closing text that typing the character adds, when pairs complete themselves.
QString TCustomRodizizi::AutoClosingText(QChar AChar, const TRodiziziTextPosition& ACaret)
{
  if (!MatchingPairs()->AutoComplete)
    return QString();
  const QString typed(AChar);
  for (const TRodiziziMatchingPairToken& pair : FHighlighter->MatchingPairs())
  {
    if (pair.OpenToken == typed)
    {
      if (pair.CloseToken != typed)
        return pair.CloseToken;
      // A quote after an odd number of quotes closes the open one.
      PrepareHighlighterForLine(ACaret.Line + 1);
      const QString& text = LineText(ACaret.Line);
      FHighlighter->SetLine(text);
      int count = 0;
      while (!FHighlighter->EndOfLine())
      {
        const int end = FHighlighter->TokenPosition() + FHighlighter->TokenLength();
        if (end < ACaret.Char && QStringView(text).mid(FHighlighter->TokenPosition(), FHighlighter->TokenLength()) == typed)
          ++count;
        FHighlighter->Next();
      }
      if (count % 2 == 1)
        continue;
      return pair.CloseToken;
    }
    if (pair.OpenToken.size() >= 2 && pair.OpenToken.back() == AChar
        && WordAtTextPosition({ACaret.Char - 1, ACaret.Line}) + AChar == pair.OpenToken)
      return pair.CloseToken;
  }
  return QString();
}

void TCustomRodizizi::DoChar(QChar AChar)
{
  if (AChar.unicode() > 32)
    ++FCharacterCount.Value;
  TRodiziziUndoBlock block(*FUndoList, 3);
  if (SelectionAvailable() || FMultiEdit.SelectionAvailable)
  {
    if (SyncEdit()->Visible())
      SyncEdit()->MoveEndPositionChar(SelectionBeginPosition().Char - SelectionEndPosition().Char + 1);
    SetSelectedTextEmpty(QString(AChar));
    return;
  }
  TRodiziziTextPosition caret = TextPosition();
  if (RightMargin()->Options.Contains(rmoAutoLinebreak) && RightMargin()->Position() < FViewPosition.Column)
  {
    DoLineBreak(true);
    caret = TextPosition();
  }
  if (SyncEdit()->Visible())
    SyncEdit()->MoveEndPositionChar(1);

  QString text = LineText(caret.Line);
  const int length = int(text.size());
  const int x = caret.Char;
  QString fill;
  if (x - 1 > length)
    fill = VirtualSpaceFill(int(ColumnAfter(text, length, TabRule())), x - length - 1,
                            std::all_of(text.cbegin(), text.cend(), [](QChar C) { return C.unicode() <= 32; }));
  const TRodiziziTextPosition oldCaret = caret;
  // The low half of a pair typed in overwrite mode joins the high half just put there.
  const bool overwrite = FOvertypeMode == omOverwrite && fill.isEmpty()
                         && !(AChar.isLowSurrogate() && IsHighSurrogate(text, x - 2));
  if (overwrite)
  {
    // The replaced character is recorded as deleted and the typed one as inserted, so
    // that redo overwrites again instead of inserting.
    if (x <= length)
    {
      const int size = int(CharacterEnd(text, x - 1)) - (x - 1);
      AddDeleteUndo(oldCaret, oldCaret, {x + size, caret.Line}, text.mid(x - 1, size), smNormal);
      text.replace(x - 1, size, AChar);
    }
    else
      text += AChar;
    caret.Char = x + 1;
    AddInsertUndo(caret, oldCaret, caret, QString(), smNormal);
    if (caret.Line >= FLines->Count())
      FLines->Add(QString());
    FLines->Put(caret.Line, text);
    MarkLineTyped(caret.Line);
  }
  else
  {
    // Overwriting in virtual space types as inserting does, without a closing text.
    const bool overwriteFill = FOvertypeMode == omOverwrite;
    const QString closing = overwriteFill ? QString() : AutoClosingText(AChar, caret);
    if (fill.isEmpty())
    {
      text.insert(x - 1, AChar + closing);
      caret.Char = x + 1;
      AddInsertUndo(oldCaret, oldCaret, {x + 1 + int(closing.size()), caret.Line}, QString(), smNormal);
    }
    else
    {
      text += fill + AChar + closing;
      caret.Char = length + int(fill.size()) + 2;
      AddInsertUndo({length + 1, caret.Line}, {length + 1, caret.Line},
                    {length + int(fill.size() + closing.size()) + 2, caret.Line}, QString(), smNormal);
    }
    FCharacterCount.Value += CountVisibleCharacters(closing);
    if (caret.Line >= FLines->Count())
      FLines->Add(QString());
    FLines->Put(caret.Line, text);
    MarkLineTyped(caret.Line);
    if (!overwriteFill)
      FUndoList->AddChange(crSelection, caret, oldCaret, oldCaret, QString(), smNormal);
  }
  TypingChangedRows();
  SetTextPositionAndSelection(caret, caret, caret);
}

void TCustomRodizizi::DoLineBreak(bool AAddIndent)
{
  TRodiziziUndoBlock block(*FUndoList, 4);
  if (Options().Contains(eoTrimTrailingSpaces))
    TrimLinesRecorded(TextPosition().Line, TextPosition().Line);
  if (SelectionAvailable())
    SetSelectedTextEmpty();
  TRodiziziTextPosition caret = TextPosition();
  FUndoList->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
  // The inserted line brings the rows up to date.
  const QString text = LineText(caret.Line);
  if (text.isEmpty())
  {
    if (FLines->Count() == 0)
      FLines->Add(QString());
    FLines->Insert(caret.Line, QString());
    FLines->SetLineState(caret.Line, lsModified);
    // Recorded as the split of the empty line at its start, which a redo repeats.
    const TRodiziziTextPosition split{1, caret.Line};
    caret = {1, std::min(caret.Line + 1, FLines->Count())};
    FUndoList->AddChange(crLineBreak, caret, split, {1, caret.Line}, QString(), smNormal);
    FUndoList->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
  }
  else
    caret = SplitLine(caret, text, AAddIndent);
  SetTextPositionAndSelection(caret, caret, caret);
  EnsureCursorPositionVisible();
  if (OnAfterLineBreak)
    OnAfterLineBreak(this);
}

TRodiziziTextPosition TCustomRodizizi::SplitLine(TRodiziziTextPosition ACaret, const QString& AText, bool AAddIndent)
{
  const int line = ACaret.Line;
  struct TBreaks
  {
    TCustomRodizizi* Editor;
    int Line;
    TRodiziziStringFlags Original;
    ~TBreaks() { Editor->SetSplitLineBreaks(Line, Original); }
  } breaks{this, line, FLines->Items()[line].Flags};
  const int length = int(AText.size());
  const int x = ACaret.Char;
  const int width = TypingIndentWidth(AText, true);
  if (x > length)
  {
    const QString indent = AAddIndent ? IndentText(width) : QString();
    FLines->Insert(line + 1, indent);
    ACaret.Char = std::min(x, length + 1);
    FUndoList->AddChange(crLineBreak, ACaret, ACaret, {1, line + 1}, QString(), smNormal);
    const TRodiziziTextPosition caret{int(indent.size()) + 1, line + 1};
    AddInsertUndo(caret, {1, line + 1}, caret, QString(), smNormal);
    FUndoList->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
    FLines->SetLineState(line + 1, lsModified);
    return caret;
  }
  if (x <= 1)
  {
    FLines->Insert(line, QString());
    FUndoList->AddChange(crLineBreak, ACaret, ACaret, ACaret, QString(), smNormal);
    FLines->SetLineState(line + 1, lsModified);
    return {1, line + 1};
  }
  const QString indent = AAddIndent ? IndentText(width) : QString();
  const QString rest = AText.mid(x - 1);
  AddDeleteUndo(ACaret, ACaret, {x + int(rest.size()), line}, rest, smNormal);
  FLines->Put(line, AText.left(x - 1));
  const QString newLine = Options().Contains(eoAutoIndent) && width > 0 ? indent + rest : rest;
  FLines->Insert(line + 1, newLine);
  FUndoList->AddChange(crLineBreak, {1, line + 1}, ACaret, {1, line + 1}, QString(), smNormal);
  const TRodiziziTextPosition caret{int(indent.size()) + 1, line + 1};
  // The rest comes back on the new line; the item itself holds no text, because undoing
  // an insertion puts back what it replaced, and it replaced nothing.
  FCharacterCount.Value += CountVisibleCharacters(newLine);
  AddInsertUndo(caret, {1, line + 1}, {int(newLine.size()) + 1, line + 1}, QString(), smNormal);
  FLines->SetLineState(line, lsModified);
  FLines->SetLineState(line + 1, lsModified);
  FUndoList->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
  return caret;
}

// The new break, the store's default, ends the first line; the second keeps the break
// the line had, so that joining them again gives it back.
void TCustomRodizizi::SetSplitLineBreaks(int ALine, TRodiziziStringFlags AOriginal)
{
  if (ALine < 0 || ALine + 1 >= FLines->Count())
    return;
  const TRodiziziLineBreak lineBreak = FLines->LineBreak();
  TRodiziziStringFlags flags;
  if (lineBreak != lbLF)
    flags.Include(sfLineBreakCR);
  if (lineBreak != lbCR)
    flags.Include(sfLineBreakLF);
  SetBreakFlags(*FLines, ALine, flags);
  SetBreakFlags(*FLines, ALine + 1, AOriginal);
}

void TCustomRodizizi::DoBackspace()
{
  TRodiziziUndoBlock block(*FUndoList, 0);
  TRodiziziTextPosition caret = TextPosition();
  FUndoList->AddChange(crCaret, caret, FPosition.SelectionBegin, FPosition.SelectionEnd, QString(), smNormal);
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  if (SelectionAvailable() || FMultiEdit.SelectionAvailable)
  {
    if (syncEdit.Visible())
    {
      if (caret.Char < syncEdit.EditBeginPosition.Char)
        return;
      syncEdit.MoveEndPositionChar(SelectionBeginPosition().Char - SelectionEndPosition().Char);
    }
    SetSelectedTextEmpty();
    FLineNumbers.ResetCache = true;
    return;
  }
  if (syncEdit.Visible())
  {
    if (syncEdit.EditBeginPosition.Char >= caret.Char)
      return;
    syncEdit.MoveEndPositionChar(-1);
  }
  const QString text = LineText(caret.Line);
  const int length = int(text.size());
  const int x = caret.Char;
  if (x > length + 1)
    caret.Char = length > 0 ? length + 1 : VirtualSpaceBackspaceChar(caret);
  else if (x == 1)
  {
    if (caret.Line == 0)
      return;
    caret = JoinWithPreviousLine(caret);
  }
  else
    caret = DeleteBeforeCaret(caret, text);
  FLineNumbers.ResetCache = true;
  TypingChangedRows();
  SetTextPositionAndSelection(caret, caret, caret);
}

// On an empty line in virtual space Backspace goes back to the indent of a line above
// that is indented less, or to the start.
int TCustomRodizizi::VirtualSpaceBackspaceChar(const TRodiziziTextPosition& ACaret) const
{
  const int columns = ACaret.Char - 1;
  int indent = 0;
  bool stopped = false;
  for (int line = ACaret.Line - 1; line >= 0; --line)
  {
    indent = TypingIndentWidth(LineText(line), Options().Contains(eoTrimTrailingSpaces));
    if (indent < columns)
    {
      stopped = true;
      break;
    }
  }
  if ((!stopped && indent > columns) || indent == columns)
    indent = 0;
  return indent + 1;
}

TRodiziziTextPosition TCustomRodizizi::JoinWithPreviousLine(const TRodiziziTextPosition& ACaret)
{
  const int previous = ACaret.Line - 1;
  const int length = FLines->StringLength(previous);
  FLines->BeginUpdate();
  struct TEnd
  {
    TRodiziziLines* Lines;
    ~TEnd() { Lines->EndUpdate(); }
  } end{FLines};
  if (Options().Contains(eoTrimTrailingSpaces))
    TrimLinesRecorded(ACaret.Line, ACaret.Line);
  AddDeleteUndo(ACaret, {length + 1, previous}, ACaret, FLines->GetLineBreak(previous), smNormal);
  // The joined line ends as the caret's line did.
  FLines->Put(previous, LineText(previous) + LineText(ACaret.Line));
  CopyLineBreak(*FLines, ACaret.Line, previous);
  RememberMarksOfLines(previous, ACaret.Line);
  MoveLineMarks(ACaret.Line, ACaret.Line, previous);
  FLines->Delete(ACaret.Line);
  KeepRememberedMarks(*FUndoList);
  TRodiziziTextPosition caret{length + 1, previous};
  const TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLineTo(previous + 1);
  if (range && range->Collapsed())
    caret = {caret.Char + int(LineText(range->FromLine() - 1).size()) + 1, range->FromLine() - 1};
  return caret;
}

TRodiziziTextPosition TCustomRodizizi::DeleteBeforeCaret(TRodiziziTextPosition ACaret, const QString& AText)
{
  const int x = ACaret.Char;
  const int indent = TypingIndentWidth(AText, false);
  if (AText.at(x - 2).unicode() > 32 || x != indent + 1)
  {
    qsizetype start = x - 2;
    while (start > 0 && ContinuesCharacter(AText, start))
      --start;
    const int size = x - 1 - int(start);
    AddDeleteUndo(ACaret, {x - size, ACaret.Line}, ACaret, AText.mid(x - 1 - size, size), smNormal);
    FLines->Put(ACaret.Line, QString(AText).remove(x - 1 - size, size));
    // With Shift held the caret keeps its text position; extra carets always move, or
    // a Backspace replayed while the key is held would leave them behind the text.
    if (FMultiEdit.Carets || !QGuiApplication::queryKeyboardModifiers().testFlag(Qt::ShiftModifier))
      ACaret.Char -= size;
    return ACaret;
  }
  // Right after the leading blanks Backspace unindents: to the indent of the nearest line
  // above that is indented less, or to the previous tab stop.
  const int expanded = ExpandedBlankWidth(AText, 0);
  int target = 0;
  int above = 0;
  for (int line = ACaret.Line - 1; line >= 0; --line)
  {
    const QString& text = LineText(line);
    above = ExpandedBlankWidth(text, 0);
    if (above < expanded)
    {
      target = TypingIndentWidth(text, false);
      break;
    }
  }
  if (target == indent)
    target = 0;
  const int tabWidth = std::max(Tabs()->Width(), 1);
  const int goal = target > 0 ? above : std::max(expanded % tabWidth == 0 ? expanded - tabWidth : expanded - expanded % tabWidth, 0);
  int n = x - 2;
  while (n > 0 && ExpandedBlankWidth(AText, n) > goal)
    --n;
  // No unit before the cut stands at column 0, not at the width of all of them.
  const int kept = n > 0 ? ExpandedBlankWidth(AText, n) : 0;
  QString text = AText;
  AddDeleteUndo(ACaret, {n + 1, ACaret.Line}, ACaret, text.mid(n, indent - n), smNormal);
  text.remove(n, indent - n);
  int spaces = 0;
  if (target > 0 && above > kept)
  {
    spaces = above - kept;
    text.insert(n, QString(spaces, QLatin1Char(' ')));
    AddInsertUndo(ACaret, {n + 1, ACaret.Line}, {n + 1 + spaces, ACaret.Line}, QString(), smNormal);
  }
  FLines->Put(ACaret.Line, text);
  return {n + 1 + spaces, ACaret.Line};
}

void TCustomRodizizi::DoDeleteChar()
{
  if (SelectionAvailable())
  {
    SetSelectedTextEmpty();
    FLineNumbers.ResetCache = true;
    return;
  }
  const TRodiziziTextPosition caret = TextPosition();
  QString text = LineText(caret.Line);
  const int length = int(text.size());
  const int x = caret.Char;
  if (x <= length)
  {
    // A surrogate pair and a letter with its combining marks go as one character.
    const int size = int(CharacterEnd(text, x - 1)) - (x - 1);
    const QString removed = text.mid(x - 1, size);
    text.remove(x - 1, size);
    FLines->Put(caret.Line, text);
    AddDeleteUndo(caret, caret, {x + size, caret.Line}, removed, smNormal);
    if (Options().Contains(eoTrimTrailingSpaces))
      TrimLinesRecorded(caret.Line, caret.Line);
  }
  else if (caret.Line < FLines->Count() - 1)
  {
    TRodiziziUndoBlock block(*FUndoList, 0);
    const QString fill(x - length - 1, QLatin1Char(' '));
    if (!fill.isEmpty())
      AddInsertUndo(caret, {length + 1, caret.Line}, caret, QString(), smNormal);
    AddDeleteUndo({1, caret.Line + 1}, caret, {1, caret.Line + 1}, FLines->GetLineBreak(caret.Line), smNormal);
    FLines->Put(caret.Line, text + fill + LineText(caret.Line + 1));
    CopyLineBreak(*FLines, caret.Line + 1, caret.Line);
    FLines->SetLineState(caret.Line, lsModified);
    RememberMarksOfLines(caret.Line, caret.Line + 1);
    MoveLineMarks(caret.Line + 1, caret.Line + 1, caret.Line);
    FLines->Delete(caret.Line + 1);
    KeepRememberedMarks(*FUndoList);
  }
  else
    return;
  FLineNumbers.ResetCache = true;
  TypingChangedRows();
  SetTextPositionAndSelection(caret, caret, caret);
}

// Where DeleteWord ends: over the word, or over break characters and on past the line end.
TRodiziziTextPosition TCustomRodizizi::DeleteWordEnd(const TRodiziziTextPosition& ACaret) const
{
  const QString& text = LineText(ACaret.Line);
  const bool nextLine = ACaret.Line < FLines->Count() - 1;
  if (ACaret.Char > text.size() + 1)
    return ACaret;
  if (ACaret.Char == text.size() + 1)
    return nextLine ? TRodiziziTextPosition{1, ACaret.Line + 1} : ACaret;
  int i = ACaret.Char - 1;
  if (IsWordBreakChar(text.at(i)))
  {
    while (i < text.size() && IsWordBreakChar(text.at(i)))
      ++i;
    if (i == text.size() && nextLine)
      return {1, ACaret.Line + 1};
  }
  else
    while (i < text.size() && !IsWordBreakChar(text.at(i)))
      ++i;
  return {i + 1, ACaret.Line};
}

void TCustomRodizizi::DoDeleteTextRange(TRodiziziCommand ACommand)
{
  const TRodiziziTextPosition caret = TextPosition();
  const QString& text = LineText(caret.Line);
  TRodiziziTextPosition begin = caret;
  TRodiziziTextPosition end = caret;
  switch (ACommand)
  {
    case TKeyCommands::DeleteBeginningOfLine:
      begin.Char = 1;
      break;
    case TKeyCommands::DeleteEndOfLine:
      end.Char = int(text.size()) + 1;
      break;
    case TKeyCommands::DeleteWhitespaceBackward:
      while (begin.Char > 1 && begin.Char - 2 < text.size() && text.at(begin.Char - 2).isSpace())
        --begin.Char;
      break;
    case TKeyCommands::DeleteWhitespaceForward:
      while (end.Char <= text.size() && text.at(end.Char - 1).isSpace())
        ++end.Char;
      break;
    case TKeyCommands::DeleteWord:
      end = DeleteWordEnd(caret);
      break;
    case TKeyCommands::DeleteWordBackward:
      // At the start of a word the word before it goes, as Ctrl+Left steps to it, but
      // never more than the line holds.
      begin = WordStart(caret);
      if (begin == caret)
      {
        // At the start of the text there is no word before: the step goes nowhere back.
        const TRodiziziTextPosition previous = PreviousWordPosition(caret);
        if (previous.Line != caret.Line)
          begin = {1, caret.Line};
        else if (previous.Char < caret.Char)
          begin = previous;
      }
      break;
    case TKeyCommands::DeleteWordForward:
      end = WordEnd(caret);
      break;
    default:
      return;
  }
  if (begin == end)
    return;
  const TRodiziziTextPosition selectionBegin = FPosition.SelectionBegin;
  const TRodiziziTextPosition selectionEnd = FPosition.SelectionEnd;
  {
    TRodiziziUndoBlock block(*FUndoList, 0);
    FPosition.SelectionBegin = begin;
    FPosition.SelectionEnd = end;
    Selection()->SetActiveMode(smNormal);
    const QString deleted = SelectedText();
    PutSelectedText(smNormal, QString(), false, caret);
    FUndoList->AddChange(crSelection, caret, selectionBegin, selectionEnd, QString(), smNormal);
    AddDeleteUndo(begin, begin, end, deleted, smNormal);
  }
  FLineNumbers.ResetCache = true;
  TypingChangedRows();
  SetTextPositionAndSelection(begin, begin, begin);
}

void TCustomRodizizi::DoDeleteLine()
{
  TRodiziziUndoBlock block(*FUndoList, 0);
  const TRodiziziTextPosition caret = TextPosition();
  FUndoList->AddChange(crCaret, caret, FPosition.SelectionBegin, FPosition.SelectionEnd, QString(), smNormal);
  const int count = FLines->Count();
  const int line = std::clamp(caret.Line, 0, count - 1);
  const QString text = LineText(line);
  // The removed break is the one the text has there, so that undo gives it back as it was.
  TRodiziziTextPosition begin{1, line};
  TRodiziziTextPosition end{int(text.size()) + 1, line};
  QString removed = text;
  if (count > 1 && line < count - 1)
  {
    end = {1, line + 1};
    removed += FLines->GetLineBreak(line);
  }
  else if (count > 1)
  {
    begin = {FLines->StringLength(line - 1) + 1, line - 1};
    removed = FLines->GetLineBreak(line - 1) + text;
  }
  FLines->BeginUpdate();
  FLineNumbers.ResetCache = true;
  RememberMarksOfLines(begin.Line, end.Line);
  if (count > 1)
    FLines->Delete(line);
  else
    FLines->Put(line, QString());
  FLines->EndUpdate();
  const TRodiziziTextPosition newCaret{1, std::clamp(line, 0, FLines->Count() - 1)};
  AddDeleteUndo(newCaret, begin, end, removed, smNormal);
  KeepRememberedMarks(*FUndoList);
  TypingChangedRows();
  SetTextPositionAndSelection(newCaret, newCaret, newCaret);
  if (OnAfterDeleteLine)
    OnAfterDeleteLine(this);
}

void TCustomRodizizi::DoInsertLine()
{
  TRodiziziUndoBlock block(*FUndoList, 0);
  const TRodiziziTextPosition caret = TextPosition();
  FUndoList->AddChange(crCaret, caret, caret, caret, QString(), smNormal);
  if (FLines->Count() == 0)
    FLines->Add(QString());
  FLineNumbers.ResetCache = true;
  const TRodiziziStringFlags breaks = FLines->Items()[caret.Line].Flags;
  FLines->Insert(caret.Line + 1, QString());
  SetSplitLineBreaks(caret.Line, breaks);
  AddInsertUndo(caret, {FLines->StringLength(caret.Line) + 1, caret.Line}, {1, caret.Line + 1}, QString(), smNormal);
  FLines->SetLineState(caret.Line + 1, lsModified);
  TypingChangedRows();
  Invalidate();
}
