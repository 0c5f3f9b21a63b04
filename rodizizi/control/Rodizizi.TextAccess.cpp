// TCustomRodizizi: the caret and the selection as character indexes, the selected
// text, text between positions, the character at a position, the modified state and
// the undo bookkeeping that keeps it, the redo list and the character count in step.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <algorithm>
#include <limits>

namespace {

int ClampIndex(qint64 AValue) noexcept
{
  return int(std::clamp<qint64>(AValue, 0, std::numeric_limits<int>::max()));
}

}  // namespace

// Character indexes: every line counts its length and the length of its own break, as
// the line store keeps it, so that the caret and the selection agree without the text
// being joined.

qint64 TCustomRodizizi::TextPositionToCharIndex(const TRodiziziTextPosition& ATextPosition) const
{
  const int lines = std::clamp(ATextPosition.Line, 0, FLines->Count());
  qint64 index = 0;
  for (int i = 0; i < lines; ++i)
    index += FLines->StringLength(i) + FLines->LineBreakLength(i);
  return index + std::max(ATextPosition.Char - 1, 0);
}

TRodiziziTextPosition TCustomRodizizi::CharIndexToTextPosition(qint64 AIndex) const
{
  qint64 remaining = std::max<qint64>(AIndex, 0);
  const int count = FLines->Count();
  for (int i = 0; i < count; ++i)
  {
    const int length = FLines->StringLength(i);
    if (remaining <= length)
      return {int(remaining) + 1, i};
    remaining -= length + FLines->LineBreakLength(i);
    // An index inside a CR LF pair starts the next line.
    remaining = std::max<qint64>(remaining, 0);
  }
  return {ClampIndex(remaining + 1), count};
}

int TCustomRodizizi::CaretIndex()
{
  const TRodiziziTextPosition caret = TextPosition();
  if (caret.Line >= FLines->Count())
    return ClampIndex(TextPositionToCharIndex({1, FLines->Count()}));
  return ClampIndex(TextPositionToCharIndex(caret));
}

void TCustomRodizizi::SetCaretIndex(int AValue)
{
  SetTextPosition(CharIndexToTextPosition(AValue));
}

int TCustomRodizizi::SelectionStart() const
{
  return ClampIndex(TextPositionToCharIndex(SelectionBeginPosition()));
}

void TCustomRodizizi::SetSelectionStart(int AValue)
{
  SetSelectionBeginPosition(CharIndexToTextPosition(AValue));
}

// Counts only the selected lines: the status bar asks after every caret move, and a walk
// from the first line would make each step of a long undo cost the whole text.
int TCustomRodizizi::SelectionLength() const
{
  if (!SelectionAvailable())
    return 0;
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const TRodiziziTextPosition end = SelectionEndPosition();
  const int count = FLines->Count();
  const int first = std::clamp(begin.Line, 0, count);
  const int last = std::clamp(end.Line, 0, count);
  qint64 length = std::max(end.Char - 1, 0) - std::max(begin.Char - 1, 0);
  for (int i = first; i < last; ++i)
    length += FLines->StringLength(i) + FLines->LineBreakLength(i);
  return ClampIndex(length);
}

void TCustomRodizizi::SetSelectionLength(int AValue)
{
  SetSelectionEndPosition(CharIndexToTextPosition(TextPositionToCharIndex(SelectionBeginPosition()) + AValue));
}

int TCustomRodizizi::SelectionLineCount() const
{
  if (!SelectionAvailable())
    return 0;
  return SelectionEndPosition().Line - SelectionBeginPosition().Line + 1;
}

// Selected text

QString TCustomRodizizi::SelectedText()
{
  return SelectionText(!Options().Contains(eoTrimTrailingSpaces));
}

// Rows of a column block that end inside it are padded to its width only for readers:
// what undo keeps must put back exactly what was there.
QString TCustomRodizizi::SelectionText(bool APadColumns)
{
  if (!SelectionAvailable())
    return QString();
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const TRodiziziTextPosition end = SelectionEndPosition();
  // The last line has a break only when the text keeps one; lines past it have none.
  const auto lineBreak = [this](int ALine) {
    const int last = FLines->Count() - 1;
    return ALine >= 0 && (ALine < last || (ALine == last && FLines->TrailingLineBreak())) ? FLines->GetLineBreak(ALine)
                                                                                         : QString();
  };

  if (Selection()->ActiveMode() == smNormal)
  {
    const QString& first = LineText(begin.Line);
    if (begin.Line == end.Line)
      return first.mid(begin.Char - 1, end.Char - begin.Char);
    QString result = first.mid(begin.Char - 1) + lineBreak(begin.Line);
    for (int i = begin.Line + 1; i < std::min(end.Line, FLines->Count()); ++i)
    {
      result += LineText(i);
      if (!FLines->Items()[i].Flags.Contains(sfEmptyLine))
        result += lineBreak(i);
    }
    return result + LineText(end.Line).left(end.Char - 1);
  }

  TRodiziziViewPosition first = TextToViewPosition(begin);
  TRodiziziViewPosition last = TextToViewPosition(end);
  if (last.Column < first.Column)
    std::swap(first.Column, last.Column);
  QString result;
  for (int row = first.Row; row <= last.Row; ++row)
  {
    const TRodiziziTextPosition left = ViewToTextPosition({first.Column, row});
    const TRodiziziTextPosition right = ViewToTextPosition({last.Column, row});
    const QString& text = LineText(left.Line);
    QString piece = text.mid(left.Char - 1, std::max(right.Char - left.Char, 0));
    const int width = right.Char - left.Char;
    if (!piece.isEmpty() && piece.size() < width && APadColumns)
      piece += QString(width - piece.size(), QLatin1Char(' '));
    result += piece + lineBreak(left.Line);
  }
  return result;
}

void TCustomRodizizi::SetSelectedText(const QString& AValue)
{
  if (!FState.ReplaceLock)
    ClearCodeFoldingsKeepingCaret();
  struct TRescan
  {
    TCustomRodizizi* Editor;
    ~TRescan() { Editor->RebuildFoldingAndCaches(); }
  } rescan{this};

  const TRodiziziTextPosition caret = TextPosition();
  // A column block without width, left in force by undoing a column edit, is no
  // selection; in the editor's own mode its edges may take in text, which the insertion
  // removes and undo must give back.
  if (!SelectionAvailable())
    Selection()->SetActiveMode(Selection()->Mode());
  if (SelectionAvailable())
    AddDeleteUndo(caret, SelectionBeginPosition(), SelectionEndPosition(), SelectionText(false),
                  Selection()->ActiveMode());
  InsertTextAtCaret(AValue);
  if (!AValue.isEmpty() && Selection()->ActiveMode() == smNormal)
  {
    FCharacterCount.Value += CountVisibleCharacters(AValue);
    FUndoList->AddChange(crInsert, TextPosition(), FPosition.SelectionBegin, FPosition.SelectionEnd, QString(),
                         smNormal);
    TrimInsertedLines(FPosition.SelectionBegin.Line, FPosition.SelectionEnd.Line);
  }
  ClearSelection();
}

// A position on a line of the text, at most just after the line's end.
TRodiziziTextPosition TCustomRodizizi::ClampedToText(const TRodiziziTextPosition& APosition) const
{
  const int line = std::clamp(APosition.Line, 0, std::max(FLines->Count() - 1, 0));
  return {std::clamp(APosition.Char, 1, FLines->StringLength(line) + 1), line};
}

QString TCustomRodizizi::GetTextBetween(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd)
{
  const TRodiziziSelectionMode mode = Selection()->Mode();
  const TRodiziziSelectionMode activeMode = Selection()->ActiveMode();
  // The mode in force too: a column block held before must not shape the text read.
  Selection()->SetMode(smNormal);
  Selection()->SetActiveMode(smNormal);
  FPosition.SelectionBegin = ClampedToText(ABegin);
  FPosition.SelectionEnd = ClampedToText(AEnd);
  const QString result = SelectedText();
  Selection()->SetMode(mode);
  Selection()->SetActiveMode(activeMode);
  return result;
}

void TCustomRodizizi::SetTextBetween(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd,
                                     const QString& AText)
{
  const TRodiziziSelectionMode mode = Selection()->Mode();
  struct TRestore
  {
    TCustomRodizizi* Editor;
    TRodiziziSelectionMode Mode;
    TRodiziziSelectionMode ActiveMode;
    ~TRestore()
    {
      Editor->EndUndoBlock();
      Editor->Selection()->SetMode(Mode);
      Editor->Selection()->SetActiveMode(ActiveMode);
    }
  } restore{this, mode, Selection()->ActiveMode()};
  Selection()->SetMode(smNormal);
  Selection()->SetActiveMode(smNormal);
  BeginUndoBlock();
  FUndoList->AddChange(crCaret, TextPosition(), FPosition.SelectionBegin, FPosition.SelectionBegin, QString(),
                       Selection()->ActiveMode());
  FPosition.SelectionBegin = ClampedToText(ABegin);
  FPosition.SelectionEnd = ClampedToText(AEnd);
  SetSelectedText(AText);
}

void TCustomRodizizi::SetTextPositionChar(int AChar)
{
  SetTextPosition({AChar, TextPosition().Line});
}

void TCustomRodizizi::SetTextPositionLine(int ALine)
{
  SetTextPosition({TextPosition().Char, ALine});
}

// Characters

QChar TCustomRodizizi::CharAtCursor()
{
  return GetCharAtTextPosition(TextPosition());
}

QChar TCustomRodizizi::PreviousCharAtCursor()
{
  const TRodiziziTextPosition caret = TextPosition();
  if (caret.Char < 2)
    return QChar();
  return GetCharAtTextPosition({caret.Char - 1, caret.Line});
}

QChar TCustomRodizizi::GetCharAtTextPosition(const TRodiziziTextPosition& ATextPosition, bool ASelect)
{
  const QString& text = LineText(ATextPosition.Line);
  if (ATextPosition.Char < 1 || ATextPosition.Char > text.size())
    return QChar();
  if (ASelect)
  {
    FPosition.SelectionBegin = ATextPosition;
    FPosition.SelectionEnd = {ATextPosition.Char + 1, ATextPosition.Line};
  }
  return text.at(ATextPosition.Char - 1);
}

// Modified state, undo bookkeeping and capabilities

void TCustomRodizizi::SetModified(bool AValue)
{
  if (FState.Modified == AValue)
    return;
  FState.Modified = AValue;
  if (AValue && OnModified)
    OnModified(this);
  if (AValue)
    return;
  // A save point ends the undo step that was being grouped.
  if (FUndoList->CanUndo())
    FUndoList->AddGroupBreak();
  for (int i = 0; i < FLines->Count(); ++i)
    if (FLines->LineState(i) == lsModified)
      FLines->SetLineState(i, lsNormal);
  Invalidate();
}

void TCustomRodizizi::AddedUndoHandler(TRodiziziUndoList* ASender)
{
  if (FUndoList->Changed())
    SetModified(true);
  if (ASender != FUndoList || FUndoList->InsideRedo())
    return;
  const TRodiziziChangeReason reason = FUndoList->LastChangeReason();
  if (reason != crCaret && reason != crGroupBreak)
    FRedoList->Clear();
}

int TCustomRodizizi::CountVisibleCharacters(QStringView AText) const
{
  return int(std::count_if(AText.begin(), AText.end(), [](QChar C) { return C.unicode() > 32; }));
}

int TCustomRodizizi::CharacterCount(bool ASelected)
{
  if (ASelected)
    return CountVisibleCharacters(SelectedText());
  if (FCharacterCount.Calculate)
  {
    qint64 count = 0;
    for (int i = 0; i < FLines->Count(); ++i)
      count += CountVisibleCharacters(LineText(i));
    FCharacterCount = {false, ClampIndex(count)};
  }
  return FCharacterCount.Value;
}

void TCustomRodizizi::AddDeleteUndo(const TRodiziziTextPosition& ACaret, const TRodiziziTextPosition& ABegin,
                                    const TRodiziziTextPosition& AEnd, const QString& AText,
                                    TRodiziziSelectionMode AMode, int ABlockNumber)
{
  FCharacterCount.Value -= CountVisibleCharacters(AText);
  FUndoList->AddChange(crDelete, ACaret, ABegin, AEnd, AText, AMode, ABlockNumber);
}

void TCustomRodizizi::AddInsertUndo(const TRodiziziTextPosition& ACaret, const TRodiziziTextPosition& ABegin,
                                    const TRodiziziTextPosition& AEnd, const QString& AText,
                                    TRodiziziSelectionMode AMode, int ABlockNumber)
{
  FCharacterCount.Value += CountVisibleCharacters(AText);
  FUndoList->AddChange(crInsert, ACaret, ABegin, AEnd, AText, AMode, ABlockNumber);
}

void TCustomRodizizi::AddPasteUndo(const TRodiziziTextPosition& ACaret, const TRodiziziTextPosition& ABegin,
                                   const TRodiziziTextPosition& AEnd, const QString& AText,
                                   TRodiziziSelectionMode AMode, int ABlockNumber)
{
  FCharacterCount.Value += CountVisibleCharacters(AText);
  FUndoList->AddChange(crPaste, ACaret, ABegin, AEnd, AText, AMode, ABlockNumber);
}

bool TCustomRodizizi::CanUndo() const
{
  return !ReadOnly() && FUndoList->CanUndo();
}

bool TCustomRodizizi::CanRedo() const
{
  return !ReadOnly() && FRedoList->CanUndo();
}

bool TCustomRodizizi::CanPaste() const
{
  if (ReadOnly())
    return false;
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

void TCustomRodizizi::SetOvertypeMode(TRodiziziOvertypeMode AValue)
{
  if (FOvertypeMode == AValue)
    return;
  FOvertypeMode = AValue;
  RecreateCaret();
}

void TCustomRodizizi::SetLines(const TStrings& AValue)
{
  FBookmarkList->Clear();
  ClearCodeFoldings();
  FLines->Assign(AValue);
  CreateLineNumbersCache(true);
  SizeOrFontChanged(true);
  RescanCodeFoldingRanges();
}

bool TCustomRodizizi::IsMultiEditCaretFound(int ARow) const
{
  if (!Caret()->MultiEdit()->Options().Contains(meoShowActiveLine) || !FMultiEdit.Carets)
    return false;
  return std::any_of(FMultiEdit.Carets->begin(), FMultiEdit.Carets->end(),
                     [ARow](const TRodiziziMultiEditCaret& ACaret) { return ACaret.ViewPosition.Row == ARow; });
}
