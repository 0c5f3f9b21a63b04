// TCustomRodizizi: the two primitives through which every replacement of the selection
// passes (deleting it and inserting text in normal or column mode, with undo), and the
// application of undo and redo items, one reason at a time.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include "platform/Trim.h"

#include <QStringList>
#include <algorithm>
#include <limits>

namespace {

// The pieces of a text between its line breaks: CR LF, LF and a lone CR each count once.
// Each break is kept as its CR and LF, so that the lines it makes end as in the text.
struct TLineBreak
{
  bool CR = false;
  bool LF = false;
};

QStringList SplitAtLineBreaks(QStringView AText, std::vector<TLineBreak>* ABreaks = nullptr)
{
  QStringList result;
  qsizetype start = 0;
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    const QChar c = AText.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
      continue;
    result << AText.mid(start, i - start).toString();
    TLineBreak lineBreak{c == QLatin1Char('\r'), c == QLatin1Char('\n')};
    if (c == QLatin1Char('\r') && i + 1 < AText.size() && AText.at(i + 1) == QLatin1Char('\n'))
    {
      lineBreak.LF = true;
      ++i;
    }
    if (ABreaks)
      ABreaks->push_back(lineBreak);
    start = i + 1;
  }
  result << AText.mid(start).toString();
  return result;
}

void SetLineBreak(TRodiziziLines& ALines, int AIndex, const TLineBreak& ABreak)
{
  if (AIndex < 0 || AIndex >= ALines.Count())
    return;
  if (ABreak.CR)
    ALines.IncludeFlag(AIndex, sfLineBreakCR);
  else
    ALines.ExcludeFlag(AIndex, sfLineBreakCR);
  if (ABreak.LF)
    ALines.IncludeFlag(AIndex, sfLineBreakLF);
  else
    ALines.ExcludeFlag(AIndex, sfLineBreakLF);
}

TLineBreak LineBreakOf(const TRodiziziLines& ALines, int AIndex)
{
  if (AIndex < 0 || AIndex >= ALines.Count())
    return {};
  const TRodiziziStringFlags& flags = ALines.Items()[AIndex].Flags;
  return {flags.Contains(sfLineBreakCR), flags.Contains(sfLineBreakLF)};
}

bool OnlyBlanks(QStringView AText)
{
  return std::all_of(AText.begin(), AText.end(), [](QChar C) { return C.unicode() <= 32; });
}

// A selection end kept across a redo that shortened the text: one past the last line goes
// to the end of the text, and in normal mode none stays past the end of its line.
TRodiziziTextPosition KeptWithinLines(const TRodiziziLines& ALines, TRodiziziTextPosition APosition,
                                      TRodiziziSelectionMode AMode)
{
  const int lastLine = std::max(ALines.Count() - 1, 0);
  if (APosition.Line > lastLine)
    APosition = {ALines.StringLength(lastLine) + 1, lastLine};
  APosition.Line = std::max(APosition.Line, 0);
  APosition.Char = AMode == smNormal ? std::clamp(APosition.Char, 1, ALines.StringLength(APosition.Line) + 1)
                                     : std::max(APosition.Char, 1);
  return APosition;
}

}  // namespace

// Blocks and locks

void TCustomRodizizi::BeginUndoBlock()
{
  FUndoList->BeginBlock(0);
}

void TCustomRodizizi::EndUndoBlock()
{
  FUndoList->EndBlock();
}

void TCustomRodizizi::ClearUndo()
{
  FUndoList->Clear();
  FRedoList->Clear();
}

void TCustomRodizizi::LockUndo()
{
  FUndoList->Lock();
  FRedoList->Lock();
}

void TCustomRodizizi::UnlockUndo()
{
  FUndoList->Unlock();
  FRedoList->Unlock();
}

// Replacing the selection

void TCustomRodizizi::ClearSelection()
{
  FPosition.SelectionBegin = TextPosition();
  FPosition.SelectionEnd = FPosition.SelectionBegin;
  Invalidate();
}

// The filler from a column to the given number of columns further: tabs to each tab
// stop it passes after blanks only, spaces after anything else or when tabs become
// spaces, so that what follows lands where the caret stood.
QString TCustomRodizizi::VirtualSpaceFill(int AFromColumn, int AColumns, bool AOnlyBlanksBefore) const
{
  if (Tabs()->Options().Contains(toTabsToSpaces) || !AOnlyBlanksBefore || Tabs()->Width() <= 0)
    return QString(std::max(AColumns, 0), QLatin1Char(' '));
  const TRodiziziTabRule rule = TabRule();
  const qint64 target = qint64(AFromColumn) + AColumns;
  qint64 column = AFromColumn;
  QString fill;
  while (column + rule.Stop(column) <= target)
  {
    column += rule.Stop(column);
    fill += QLatin1Char('\t');
  }
  return fill + QString(int(target - column), QLatin1Char(' '));
}

// The character at a view column of a line as the view shows it: a column inside a tab
// is the character after it, and a character never splits from its marks.
int TCustomRodizizi::ColumnToChar(int ALine, int AColumn) const
{
  const QString& text = LineText(ALine);
  qint64 character = CharAtColumn(text, std::max(AColumn, 1), TabRule());
  while (character > 1 && character <= text.size() && ContinuesCharacter(text, character - 1))
    ++character;
  return int(std::min<qint64>(character, std::numeric_limits<int>::max()));
}

void TCustomRodizizi::InsertTextAtCaret(const QString& AText)
{
  PutSelectedText(Selection()->ActiveMode(), AText, true, TextPosition(), 0);
}

void TCustomRodizizi::DeleteSelectionText(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd)
{
  FLines->BeginUpdate();
  struct TEnd
  {
    TRodiziziLines* Lines;
    ~TEnd() { Lines->EndUpdate(); }
  } end{FLines};
  // Rows change only where lines go or wrapped rows may shorten; rebuilding them for a
  // deletion inside a line would cost a pass over every line per replaced match.
  if (ABegin.Line != AEnd.Line || WordWrap()->Active())
    FLineNumbers.ResetCache = true;
  if (Selection()->ActiveMode() == smColumn)
  {
    // The block's edges are view columns, as it is shown and read.
    const TRodiziziViewPosition first = TextToViewPosition(ABegin);
    const TRodiziziViewPosition last = TextToViewPosition(AEnd);
    const int left = std::min(first.Column, last.Column);
    const int right = std::max(first.Column, last.Column);
    for (int row = first.Row; row <= last.Row; ++row)
    {
      const TRodiziziTextPosition b = ViewToTextPosition({left, row});
      const TRodiziziTextPosition e = ViewToTextPosition({right, row});
      const QString& text = LineText(b.Line);
      if (e.Char > b.Char && b.Char <= text.size())
        FLines->Put(b.Line, QString(text).remove(b.Char - 1, e.Char - b.Char));
    }
    return;
  }
  if (FLines->Count() == 0)
    return;
  // The joined line ends as the last one did.
  if (AEnd.Line > ABegin.Line)
    SetLineBreak(*FLines, ABegin.Line, LineBreakOf(*FLines, std::min(AEnd.Line, FLines->Count() - 1)));
  FLines->Put(ABegin.Line, LineText(ABegin.Line).left(ABegin.Char - 1) + LineText(AEnd.Line).mid(AEnd.Char - 1));
  const int count = std::min(AEnd.Line - ABegin.Line, FLines->Count() - 1 - ABegin.Line);
  // What is left of the joined lines stands on the first one, and so do their markers.
  MoveLineMarks(ABegin.Line + 1, ABegin.Line + count, ABegin.Line);
  if (count > 0)
    FLines->DeleteLines(ABegin.Line + 1, count);
  if (OnAfterDeleteSelection)
    OnAfterDeleteSelection(this);
}

void TCustomRodizizi::PutSelectedText(TRodiziziSelectionMode ASelectionMode, const QString& AText,
                                      bool AAddToUndoList, TRodiziziTextPosition ATextPosition,
                                      int AChangeBlockNumber, int AColumn)
{
  IncPaintLock();
  struct TUnlock
  {
    TCustomRodizizi* Editor;
    ~TUnlock() { Editor->DecPaintLock(); }
  } unlock{this};

  const TRodiziziTextPosition end = SelectionEndPosition();
  TRodiziziTextPosition begin = SelectionBeginPosition();
  // Only a selection that is one goes, as only such a one is recorded: a column block
  // of no width holds nothing, even where tabs put its ends in different columns.
  if (SelectionAvailable())
  {
    // A column block's text goes in at its left edge.
    const bool column = Selection()->ActiveMode() == smColumn;
    if (column)
      AColumn = std::min(TextToViewPosition(begin).Column, TextToViewPosition(end).Column);
    // Undo and redo keep the noted places with the reverse item they record afterwards.
    if (!column && (AAddToUndoList || FState.UndoRedo))
      RememberMarksOfLines(begin.Line, end.Line);
    DeleteSelectionText(begin, end);
    if (AAddToUndoList && !FState.UndoRedo)
      KeepRememberedMarks(*FUndoList);
    if (column)
      begin.Char = ColumnToChar(begin.Line, AColumn);
    if (AText.isEmpty())
      SetTextPosition(begin);
    else
      ATextPosition = begin;
  }
  if (AText.isEmpty())
  {
    ClearSelection();
    return;
  }
  if (SelectionAvailable())
    ATextPosition = begin;

  // The caret follows the insertion, also when it fails half way.
  struct TPlaceCaret
  {
    TCustomRodizizi* Editor;
    const TRodiziziTextPosition& Position;
    ~TPlaceCaret() { Editor->SetTextPosition(Position); }
  } placeCaret{this, ATextPosition};
  const int firstLine = ATextPosition.Line;
  // Wrapped rows may lengthen; without word wrap only added lines change the rows.
  if (WordWrap()->Active())
    FLineNumbers.ResetCache = true;
  const int added = ASelectionMode == smColumn
                      ? InsertColumnText(AText, AAddToUndoList, ATextPosition, AChangeBlockNumber, AColumn)
                      : InsertNormalText(AText, AAddToUndoList, ATextPosition);
  if (added > 0)
    FLineNumbers.ResetCache = true;
  // A column block records its rows itself, so its trimmed lines are recorded after
  // them; the callers of a normal insertion trim once they have recorded it.
  if (added > 0 && AAddToUndoList && ASelectionMode == smColumn)
    TrimInsertedLines(firstLine, firstLine + added);
  if (WordWrap()->Active())
    CreateLineNumbersCache(true);
}

// Each trimmed tail is recorded as a deletion of its own, so that undo gives the blanks
// back before it undoes what came before the trim.
void TCustomRodizizi::TrimLinesRecorded(int AFirst, int ALast)
{
  // Taken before the trim, which may leave the caret past the end of its line.
  const TRodiziziTextPosition caret = TextPosition();
  for (int i = std::max(AFirst, 0); i <= std::min(ALast, FLines->Count() - 1); ++i)
  {
    const QString text = LineText(i);
    const QString trimmed = TextTrimRight(text);
    if (trimmed.size() == text.size())
      continue;
    FLines->Put(i, trimmed);
    const TRodiziziTextPosition begin{int(trimmed.size()) + 1, i};
    AddDeleteUndo(caret, begin, {int(text.size()) + 1, i}, text.mid(trimmed.size()), smNormal);
  }
}

// The lines an insertion of several lines touched, trimmed when trailing blanks go.
void TCustomRodizizi::TrimInsertedLines(int AFirst, int ALast)
{
  if (ALast > AFirst && Options().Contains(eoTrimTrailingSpaces))
    TrimLinesRecorded(AFirst, ALast);
}

int TCustomRodizizi::InsertNormalText(const QString& AText, bool AAddToUndoList, TRodiziziTextPosition& APosition)
{
  const int line = std::clamp(APosition.Line, 0, FLines->Count());
  const QString& text = LineText(line);
  QString left = text.left(std::max(APosition.Char - 1, 0));
  const QString rest = text.mid(left.size());
  if (left.size() + 1 < APosition.Char)
  {
    const QString fill = VirtualSpaceFill(int(ColumnAfter(left, left.size(), TabRule())),
                                          APosition.Char - 1 - int(left.size()), OnlyBlanks(left));
    // The filler's own undo item covers the characters it really takes.
    if (AAddToUndoList)
      FUndoList->AddChange(crInsert, APosition, {int(left.size()) + 1, line},
                           {int(left.size() + fill.size()) + 1, line}, QString(), smNormal, 0);
    left += fill;
  }
  std::vector<TLineBreak> lineBreaks;
  const QStringList pieces = SplitAtLineBreaks(AText, &lineBreaks);
  const int breaks = int(pieces.size()) - 1;
  QString last;
  if (breaks == 0)
  {
    last = left + pieces.first() + rest;
    FLines->Put(line, last);
  }
  else
  {
    FLines->Put(line, left + pieces.first());
    QStringList inserted = pieces.mid(1);
    inserted.last() += rest;
    last = inserted.last();
    const TLineBreak after = LineBreakOf(*FLines, line);
    FLines->InsertLines(line + 1, breaks, true, &inserted);
    for (int k = 0; k < breaks; ++k)
      SetLineBreak(*FLines, line + k, lineBreaks[std::size_t(k)]);
    SetLineBreak(*FLines, line + breaks, after);
    // A line whose whole text went down takes its markers along.
    if (left.isEmpty() && !rest.isEmpty())
      MoveLineMarks(line, line, line + breaks);
  }
  APosition = {int(last.size() - rest.size()) + 1, line + breaks};
  FPosition.SelectionBegin = {int(left.size()) + 1, line};
  FPosition.SelectionEnd = APosition;
  return breaks;
}

// One piece per line from the position down, each at the position's column on its
// line; lines that do not exist yet are appended, each with a line-break item, so that
// undo takes them away again.
int TCustomRodizizi::InsertColumnText(const QString& AText, bool AAddToUndoList, TRodiziziTextPosition& APosition,
                                      int AChangeBlockNumber, int AColumn)
{
  const TRodiziziTabRule rule = TabRule();
  const int firstLine = std::max(APosition.Line, 0);
  const int column =
    AColumn > 0 ? AColumn : int(ColumnAfter(LineText(firstLine), std::max(APosition.Char, 1) - 1, rule));
  const TRodiziziSelectionMode mode = Selection()->ActiveMode();
  int added = 0;
  const auto appendLine = [&] {
    const int count = FLines->Count();
    if (count > 0 && AAddToUndoList)
    {
      const TRodiziziTextPosition end{FLines->StringLength(count - 1) + 1, count - 1};
      FUndoList->AddChange(crLineBreak, end, end, {1, count}, QString(), smNormal, AChangeBlockNumber);
    }
    FLines->Add(QString());
    ++added;
  };

  const QStringList pieces = SplitAtLineBreaks(AText);
  int line = firstLine;
  int lastLength = 0;
  for (int k = 0; k < pieces.size(); ++k, ++line)
  {
    const QString& piece = pieces.at(k);
    if (piece.isEmpty())
      continue;
    QString indent;
    if (line > FLines->Count())
    {
      while (FLines->Count() < line)
        appendLine();
      indent = VirtualSpaceFill(1, column - 1, true);
    }
    if (line == FLines->Count() && line > 0)
      appendLine();
    const QString& text = LineText(line);
    const int endColumn = int(ColumnAfter(text, text.size(), rule));
    int beginChar = 1;
    QString updated;
    if (!indent.isEmpty())
      updated = indent + piece;
    else if (text.isEmpty())
      updated = piece;
    else if (endColumn < column)
    {
      beginChar = int(text.size()) + 1;
      updated = text + QString(column - endColumn, QLatin1Char(' ')) + piece;
    }
    else
    {
      beginChar = std::min(ColumnToChar(line, column), int(text.size()) + 1);
      updated = QString(text).insert(beginChar - 1, piece);
    }
    const int endChar = beginChar + int(updated.size() - text.size());
    FLines->Put(line, updated);
    FCharacterCount.Value += CountVisibleCharacters(piece);
    if (AAddToUndoList)
      FUndoList->AddChange(crInsert, APosition, {beginChar, line}, {endChar, line}, QString(), mode,
                           AChangeBlockNumber);
    lastLength = int(piece.size());
  }
  APosition = {std::max(APosition.Char, 1) + lastLength, firstLine + int(pieces.size()) - 1};
  return added;
}

void TCustomRodizizi::ReplaceOneSelection(const QString& AChangeString)
{
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  AddDeleteUndo(TextPosition(), begin, SelectionEndPosition(), SelectionText(false), Selection()->ActiveMode());
  InsertTextAtCaret(AChangeString);
  // A column insertion records its rows itself.
  if (!AChangeString.isEmpty() && Selection()->ActiveMode() == smNormal)
  {
    FCharacterCount.Value += CountVisibleCharacters(AChangeString);
    FUndoList->AddChange(crInsert, begin, begin, TextPosition(), QString(), smNormal);
    TrimInsertedLines(begin.Line, TextPosition().Line);
  }
  ClearSelection();
}

void TCustomRodizizi::SetSelectedTextEmpty(const QString& AChangeString)
{
  if (FMultiEdit.SelectionAvailable && FMultiEdit.Carets)
  {
    std::vector<TRodiziziMultiEditCaret>& carets = *FMultiEdit.Carets;
    for (auto caret = carets.rbegin(); caret != carets.rend(); ++caret)
    {
      const TRodiziziTextPosition anchor = caret->SelectionBegin;
      const int at = ViewToTextPosition(caret->ViewPosition).Char;
      const TRodiziziTextPosition from{std::min(at, anchor.Char), anchor.Line};
      const TRodiziziTextPosition to{std::max(at, anchor.Char), anchor.Line};
      FPosition.SelectionBegin = from;
      FPosition.SelectionEnd = to;
      SetTextPosition(to);
      ReplaceOneSelection(AChangeString);
      caret->ViewPosition = FViewPosition;
      caret->SelectionBegin = TextPosition();
    }
    FMultiEdit.SelectionAvailable = false;
  }
  else
    ReplaceOneSelection(AChangeString);
  if (OnAfterDeleteSelection)
    OnAfterDeleteSelection(this);
  EnsureCursorPositionVisible();
}

// Undo and redo

void TCustomRodizizi::DoUndo()
{
  ApplyUndoRedo(true);
}

void TCustomRodizizi::DoRedo()
{
  ApplyUndoRedo(false);
}

void TCustomRodizizi::ApplyUndoRedo(bool AUndo)
{
  if (ReadOnly())
    return;
  struct TRestore
  {
    TCustomRodizizi* Editor;
    bool Trim;
    ~TRestore()
    {
      Editor->FState.UndoRedo = false;
      if (Trim)
        Editor->SetOption(eoTrimTrailingSpaces, true);
    }
  } restore{this, Options().Contains(eoTrimTrailingSpaces)};
  if (restore.Trim)
    SetOption(eoTrimTrailingSpaces, false);
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  FState.UndoRedo = true;
  ForgetUnkeptMarks();

  TRodiziziUndoWalk walk{AUndo ? *FUndoList : *FRedoList, AUndo ? *FRedoList : *FUndoList,
                         Undo()->Options().Contains(uoGroupUndo), [this, AUndo] { ApplyItem(AUndo); }};
  const auto walkStep = [this, &walk, AUndo] {
    // The caret and the scroll bars follow once the step is done, not after each item.
    IncPaintLock();
    struct TUnlock
    {
      TCustomRodizizi* Editor;
      ~TUnlock() { Editor->DecPaintLock(); }
    } unlock{this};
    const TDeferredScroll scroll(*this);
    // The host hears of the step once, not of each of its items: a replace-all of many
    // matches is one step of as many items.
    THeldEvents events(*this);
    if (AUndo)
      walk.Undo();
    else
      walk.Redo();
    events.Release();
  };
  // A moved line goes back, or again, with its markers, and so do sorted lines.
  const TRodiziziUndoList& list = AUndo ? *FUndoList : *FRedoList;
  if (const auto lines = LinesExchangedByStep(list))
    ExchangeLineMarks(lines->first, lines->second, walkStep);
  else if (const auto rewritten = LinesRewrittenByStep(list))
    KeepMarksOfRewrittenLines(rewritten->first, rewritten->second, walkStep);
  else
    walkStep();
  RestoreRememberedMarks();
  FState.UndoRedo = false;
  UpdateFoldingLookups();
  RescanCodeFoldingRanges();
}

void TCustomRodizizi::ApplyItem(bool AUndo)
{
  TRodiziziUndoList& list = AUndo ? *FUndoList : *FRedoList;
  TRodiziziUndoList& other = AUndo ? *FRedoList : *FUndoList;
  const std::unique_ptr<TRodiziziUndoItem> item = list.PopItem();
  if (!item)
    return;
  TakeRememberedMarks(*item);
  ExpandRangesHiding(std::min({item->ChangeCaretPosition.Line, item->ChangeBeginPosition.Line,
                               item->ChangeEndPosition.Line}),
                     std::max({item->ChangeCaretPosition.Line, item->ChangeBeginPosition.Line,
                               item->ChangeEndPosition.Line}));
  // The item's positions are taken in its own mode: a column block's edges may lie past
  // the ends of their lines, which the selection setters keep only in column mode.
  const TRodiziziSelectionMode mode = Selection()->Mode();
  Selection()->SetMode(item->ChangeSelectionMode);
  Selection()->SetActiveMode(item->ChangeSelectionMode);
  IncPaintLock();
  // Everything taken for the item is given back also when applying it fails, and
  // before the change event, which may fail itself.
  struct TFinish
  {
    TCustomRodizizi* Editor;
    bool Undo;
    bool PastEndOfLine;
    TRodiziziSelectionMode Mode;
    TRodiziziSelectionMode ItemMode;
    ~TFinish()
    {
      Editor->Selection()->SetMode(Mode);
      Editor->Selection()->SetActiveMode(ItemMode);
      if (!Undo)
        Editor->FUndoList->SetInsideRedo(false);
      if (PastEndOfLine)
        Editor->Scroll()->SetOption(soPastEndOfLine, false);
      if (Undo && !Editor->FFile.Saved && Editor->FUndoList->ChangeCount() == 0)
        Editor->SetModified(false);
      Editor->DecPaintLock();
    }
  } finish{this, AUndo, !Scroll()->Options().Contains(soPastEndOfLine), mode, item->ChangeSelectionMode};
  if (finish.PastEndOfLine)
    Scroll()->SetOption(soPastEndOfLine, true);
  if (!AUndo)
    FUndoList->SetInsideRedo(true);

  try
  {
    switch (item->ChangeReason)
    {
      case crInsert:
      case crPaste:
      case crDragDropInsert:
        ApplyTextItem(AUndo, *item, other);
        break;
      case crDelete:
        ApplyDeleteItem(AUndo, *item, other);
        break;
      case crLineBreak:
        ApplyLineBreakItem(AUndo, *item, other);
        break;
      case crIndent:
        SetTextPositionAndSelection(item->ChangeCaretPosition, item->ChangeBeginPosition, item->ChangeEndPosition);
        other.AddChange(crIndent, item->ChangeCaretPosition, item->ChangeBeginPosition, item->ChangeEndPosition,
                        item->ChangeString, item->ChangeSelectionMode, item->ChangeBlockNumber);
        break;
      case crUnindent:
        ApplyUnindentItem(AUndo, *item, other);
        break;
      case crCaret:
        other.AddChange(crCaret, item->ChangeCaretPosition, item->ChangeBeginPosition, item->ChangeEndPosition,
                        QString(), item->ChangeSelectionMode, item->ChangeBlockNumber);
        SetTextPosition(item->ChangeCaretPosition);
        FPosition.SelectionBegin = item->ChangeBeginPosition;
        FPosition.SelectionEnd = item->ChangeEndPosition;
        break;
      case crMultiCaret:
        ApplyMultiCaretItem(*item, other);
        break;
      case crSelection:
        other.AddChange(crSelection, item->ChangeCaretPosition, item->ChangeBeginPosition, item->ChangeEndPosition,
                        QString(), item->ChangeSelectionMode, item->ChangeBlockNumber);
        if (AUndo)
          SetTextPositionAndSelection(item->ChangeBeginPosition, item->ChangeBeginPosition,
                                      item->ChangeBeginPosition);
        else
          SetTextPositionAndSelection(item->ChangeCaretPosition, item->ChangeBeginPosition,
                                      item->ChangeEndPosition);
        break;
      case crNothing:
      case crGroupBreak:
        break;
    }
    KeepRememberedMarks(other);
  }
  catch (...)
  {
    try
    {
      DoChange();
    }
    catch (...)
    {
    }
    throw;
  }
  DoChange();
}

void TCustomRodizizi::ApplyTextItem(bool AUndo, const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther)
{
  const TRodiziziTextPosition& begin = AItem.ChangeBeginPosition;
  if (AUndo)
  {
    SetTextPositionAndSelection(AItem.ChangeCaretPosition, begin, AItem.ChangeEndPosition);
    const QString removed = SelectionText(false);
    PutSelectedText(AItem.ChangeSelectionMode, AItem.ChangeString, false, begin, AItem.ChangeBlockNumber);
    FCharacterCount.Value -= CountVisibleCharacters(removed);
    AOther.AddChange(AItem.ChangeReason, AItem.ChangeCaretPosition, begin, AItem.ChangeEndPosition, removed,
                     AItem.ChangeSelectionMode, AItem.ChangeBlockNumber);
    return;
  }
  const TRodiziziTextPosition caret = TextPosition();
  const TRodiziziTextPosition selectionBegin = FPosition.SelectionBegin;
  const TRodiziziTextPosition selectionEnd = FPosition.SelectionEnd;
  SetTextPositionAndSelection(AItem.ChangeCaretPosition, begin, begin);
  PutSelectedText(AItem.ChangeSelectionMode, AItem.ChangeString, false, begin, AItem.ChangeBlockNumber);
  if (AItem.ChangeSelectionMode == smNormal)
    FCharacterCount.Value += CountVisibleCharacters(AItem.ChangeString);
  AOther.AddChange(AItem.ChangeReason, AItem.ChangeCaretPosition, begin, AItem.ChangeEndPosition, QString(),
                   AItem.ChangeSelectionMode, AItem.ChangeBlockNumber);
  SetTextPosition(caret);
  FPosition.SelectionBegin = KeptWithinLines(*FLines, selectionBegin, Selection()->ActiveMode());
  FPosition.SelectionEnd = KeptWithinLines(*FLines, selectionEnd, Selection()->ActiveMode());
}

void TCustomRodizizi::ApplyDeleteItem(bool AUndo, const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther)
{
  const TRodiziziTextPosition& begin = AItem.ChangeBeginPosition;
  if (AUndo)
  {
    while (FLines->Count() < begin.Line)
      FLines->Add(QString());
    // A column block goes back at its left edge, which either end may have held: the
    // edge whose line kept its characters before the block.
    TRodiziziTextPosition at = begin;
    int left = 0;
    if (AItem.ChangeSelectionMode == smColumn)
    {
      left = std::min(TextToViewPosition(begin).Column, TextToViewPosition(AItem.ChangeEndPosition).Column);
      at.Char = ColumnToChar(begin.Line, left);
    }
    FPosition.SelectionBegin = at;
    FPosition.SelectionEnd = at;
    PutSelectedText(AItem.ChangeSelectionMode, AItem.ChangeString, false, at, AItem.ChangeBlockNumber, left);
    if (AItem.ChangeSelectionMode == smNormal)
      FCharacterCount.Value += CountVisibleCharacters(AItem.ChangeString);
    AOther.AddChange(crDelete, AItem.ChangeCaretPosition, begin, AItem.ChangeEndPosition, QString(),
                     AItem.ChangeSelectionMode, AItem.ChangeBlockNumber);
    SetTextPositionAndSelection(AItem.ChangeCaretPosition, begin, AItem.ChangeEndPosition);
    EnsureCursorPositionVisible();
    return;
  }
  const TRodiziziTextPosition selectionBegin = FPosition.SelectionBegin;
  const TRodiziziTextPosition selectionEnd = FPosition.SelectionEnd;
  SetTextPositionAndSelection(AItem.ChangeCaretPosition, begin, AItem.ChangeEndPosition);
  const QString removed = SelectionText(false);
  PutSelectedText(AItem.ChangeSelectionMode, AItem.ChangeString, false, begin, AItem.ChangeBlockNumber);
  FCharacterCount.Value -= CountVisibleCharacters(removed);
  AOther.AddChange(crDelete, AItem.ChangeCaretPosition, begin, AItem.ChangeEndPosition, removed,
                   AItem.ChangeSelectionMode, AItem.ChangeBlockNumber);
  SetTextPosition(AItem.ChangeCaretPosition);
  FPosition.SelectionBegin = KeptWithinLines(*FLines, selectionBegin, Selection()->ActiveMode());
  FPosition.SelectionEnd = KeptWithinLines(*FLines, selectionEnd, Selection()->ActiveMode());
}

void TCustomRodizizi::ApplyLineBreakItem(bool AUndo, const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther)
{
  const TRodiziziTextPosition& begin = AItem.ChangeBeginPosition;
  if (AUndo)
  {
    SetTextPosition(AItem.ChangeCaretPosition);
    QString text = LineText(begin.Line);
    const bool indented = !AItem.ChangeString.isEmpty() && AItem.ChangeString.at(0).unicode() <= 32;
    if (text.size() < begin.Char - 1 && (!Options().Contains(eoAutoIndent) || !indented))
      text += QString(begin.Char - 1 - text.size(), QLatin1Char(' '));
    text += AItem.ChangeString;
    if (Options().Contains(eoTrimTrailingSpaces))
      text = TextTrimRight(text);
    FLineNumbers.ResetCache = true;
    FLines->Put(begin.Line, text);
    if (const int end = AItem.ChangeEndPosition.Line; end >= 0 && end < FLines->Count())
    {
      // The joined line ends with the break of the line that joins it.
      if (end != begin.Line)
      {
        SetLineBreak(*FLines, begin.Line, LineBreakOf(*FLines, end));
        RememberMarksOfLines(begin.Line, end);
        MoveLineMarks(end, end, begin.Line);
      }
      FLines->Delete(end);
    }
    AOther.AddChange(crLineBreak, AItem.ChangeCaretPosition, begin, AItem.ChangeEndPosition, QString(),
                     AItem.ChangeSelectionMode, AItem.ChangeBlockNumber);
    return;
  }
  // Redone as the line-break command without indent does it: the line splits at the
  // position, and the split is recorded with the part that moved down.
  const int line = std::clamp(begin.Line, 0, FLines->Count());
  if (line == FLines->Count())
    FLines->Add(QString());
  const QString text = LineText(line);
  const TRodiziziStringFlags breakFlags = FLines->Items()[line].Flags;
  const int at = std::clamp(begin.Char, 1, int(text.size()) + 1);
  FLineNumbers.ResetCache = true;
  FLines->Put(line, text.left(at - 1));
  FLines->Insert(line + 1, text.mid(at - 1));
  if (at == 1 && !text.isEmpty())
    MoveLineMarks(line, line, line + 1);
  SetSplitLineBreaks(line, breakFlags);
  FLines->SetLineState(line + 1, lsModified);
  const TRodiziziTextPosition split{at, line};
  FUndoList->AddChange(crLineBreak, split, split, {1, line + 1}, text.mid(at - 1), smNormal,
                       AItem.ChangeBlockNumber);
  FPosition.SelectionBegin = {1, line + 1};
  FPosition.SelectionEnd = FPosition.SelectionBegin;
  SetTextPosition({1, line + 1});
}

void TCustomRodizizi::ApplyUnindentItem(bool AUndo, const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther)
{
  const TRodiziziTextPosition& begin = AItem.ChangeBeginPosition;
  const TRodiziziTextPosition& end = AItem.ChangeEndPosition;
  const bool column = AItem.ChangeSelectionMode == smColumn;
  const int startChar = column ? std::min(begin.Char, end.Char) : 1;
  const QStringList pieces = SplitAtLineBreaks(AItem.ChangeString);
  FLineNumbers.ResetCache = true;
  if (AUndo)
  {
    for (int k = 0; k < pieces.size() && begin.Line + k < FLines->Count(); ++k)
      if (!pieces.at(k).isEmpty())
      {
        const int line = begin.Line + k;
        QString text = LineText(line);
        if (text.size() < startChar - 1)
          text += QString(startChar - 1 - text.size(), QLatin1Char(' '));
        FLines->Put(line, text.insert(startChar - 1, pieces.at(k)));
      }
  }
  else
  {
    SetTextPositionLine(begin.Line);
    for (int k = 0; k < pieces.size() && begin.Line + k < FLines->Count(); ++k)
      if (!pieces.at(k).isEmpty())
        FLines->Put(begin.Line + k, QString(LineText(begin.Line + k)).remove(startChar - 1, pieces.at(k).size()));
    if (column)
      SetTextPositionAndSelection(AItem.ChangeCaretPosition, begin, end);
    else
    {
      const TRodiziziTextPosition first{std::max(1, begin.Char - Tabs()->Width()), begin.Line};
      SetTextPositionAndSelection(first, first, {end.Char - int(pieces.last().size()), end.Line});
    }
  }
  AOther.AddChange(crUnindent, AItem.ChangeCaretPosition, begin, end, AItem.ChangeString, AItem.ChangeSelectionMode,
                   AItem.ChangeBlockNumber);
}

// Every extra caret moves by the distance between the item's caret and the first one.
void TCustomRodizizi::ApplyMultiCaretItem(const TRodiziziUndoItem& AItem, TRodiziziUndoList& AOther)
{
  if (!FMultiEdit.Carets || FMultiEdit.Carets->empty())
    return;
  const TRodiziziTextPosition first = ViewToTextPosition(FMultiEdit.Carets->front().ViewPosition);
  AOther.AddChange(crMultiCaret, first, AItem.ChangeBeginPosition, AItem.ChangeEndPosition, QString(),
                   AItem.ChangeSelectionMode, AItem.ChangeBlockNumber);
  const int chars = AItem.ChangeCaretPosition.Char - first.Char;
  const int lines = AItem.ChangeCaretPosition.Line - first.Line;
  for (TRodiziziMultiEditCaret& caret : *FMultiEdit.Carets)
  {
    const TRodiziziTextPosition position = ViewToTextPosition(caret.ViewPosition);
    caret.ViewPosition = TextToViewPosition({position.Char + chars, position.Line + lines});
  }
  Invalidate();
}
