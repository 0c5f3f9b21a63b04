// TCustomRodizizi: indenting and unindenting the lines of the selection, or of the caret,
// as one undo step each.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <QStringList>
#include <algorithm>

// The lines a block command works on: from the begin's line to the end's, less the end's
// line when the end stands at its start below the begin.
TCustomRodizizi::TRodiziziIndentBlock TCustomRodizizi::IndentBlock()
{
  // Without a selection begin, end and caret are one position, which makes a block of one line.
  TRodiziziIndentBlock block{TextPosition(), TextPosition(), TextPosition(), 0, Selection()->ActiveMode()};
  if (SelectionAvailable())
  {
    block.Begin = SelectionBeginPosition();
    block.End = SelectionEndPosition();
  }
  block.LastLine = block.End.Char == 1 && block.End.Line > block.Begin.Line ? block.End.Line - 1 : block.End.Line;
  return block;
}

// Builds a text of one indent per line and inserts it as a column: at the start of the lines, or
// at the block's begin in column mode.
void TCustomRodizizi::DoBlockIndent()
{
  const TRodiziziIndentBlock block = IndentBlock();
  const QString indent = Tabs()->Options().Contains(toTabsToSpaces) ? QString(Tabs()->Width(), QLatin1Char(' '))
                                                                     : QStringLiteral("\t");
  const int lines = block.LastLine - block.Begin.Line + 1;
  QStringList pieces;
  for (int i = 0; i < lines; ++i)
    pieces << indent;
  const TRodiziziTextPosition at = block.Mode == smColumn ? block.Begin : TRodiziziTextPosition{1, block.Begin.Line};
  // The end on the line below the block keeps its place: that line got no indent.
  const int shift = int(indent.size());
  const TRodiziziTextPosition begin{block.Begin.Char + shift, block.Begin.Line};
  const TRodiziziTextPosition end{block.End.Line > block.LastLine ? block.End.Char : block.End.Char + shift,
                                  block.End.Line};
  // Declared ahead of undoBlock, so it runs after that is destroyed, and also when an exception
  // leaves the method. InsertBlock collapses the selection, and this puts back the shifted one.
  struct TFinally
  {
    TCustomRodizizi* Editor;
    const TRodiziziTextPosition& Begin;
    const TRodiziziTextPosition& End;
    TRodiziziSelectionMode Mode;
    ~TFinally()
    {
      Editor->SetTextPositionAndSelection(End, Begin, End);
      Editor->Selection()->SetActiveMode(Mode);
    }
  } finally{this, begin, end, block.Mode};
  TRodiziziUndoBlock undoBlock(*FUndoList, 1);
  // The state before the command comes first in the block, so that undo, which runs backwards,
  // ends by restoring it.
  FUndoList->AddChange(crSelection, block.Caret, block.Begin, block.End, QString(), block.Mode);
  InsertBlock(at, pieces.join(FLines->DefaultLineBreak()), true);
  // Redo ends with this item, so it holds what the command leaves: caret, selection
  // and the mode the user had.
  FUndoList->AddChange(crIndent, end, begin, end, QString(), block.Mode);
}

// Works in two passes: the first only measures what each line can lose, the second changes the
// lines. If no line has an indent to give up, the method leaves before text or undo list is
// touched.
void TCustomRodizizi::DoBlockUnindent()
{
  if (!SelectionAvailable())
    return;
  const TRodiziziIndentBlock block = IndentBlock();
  const int tabWidth = Tabs()->Width();
  const bool column = block.Mode == smColumn;
  int caretChar = block.Caret.Char;
  QStringList removed;
  std::vector<int> starts;
  bool any = false;
  for (int line = block.Begin.Line; line <= block.LastLine; ++line)
  {
    const QString& text = LineText(line);
    // Column mode cuts at the left edge, whichever corner holds it. On a line too short to reach
    // it, start falls just behind the text, and nothing is removed there.
    const int start = column ? std::min(std::min(block.Begin.Char, block.End.Char), int(text.size()) + 1) : 1;
    int count = 0;
    if (start - 1 < text.size() && text.at(start - 1) == QLatin1Char('\t'))
      count = 1;
    else
    {
      while (count < tabWidth && start - 1 + count < text.size() && text.at(start - 1 + count) == QLatin1Char(' '))
        ++count;
      // A tab after fewer blanks than a full indent fills the same tab stop and goes with them.
      // With a width of 4, two blanks and a tab lose three characters, while six blanks lose four.
      if (count < tabWidth && start - 1 + count < text.size() && text.at(start - 1 + count) == QLatin1Char('\t'))
        ++count;
    }
    // Lines that lose nothing add an empty piece, so that index k stays the line Begin.Line + k,
    // here and in the joined undo text.
    removed << text.mid(start - 1, count);
    starts.push_back(start);
    any = any || count > 0;
    // A caret inside the removed part stops at the line's start: at character 3 with 4 removed it
    // goes to 1.
    if (line == block.Caret.Line && caretChar > 1)
      caretChar = std::max(caretChar - count, 1);
  }
  if (!any)
    return;
  struct TFinally
  {
    TCustomRodizizi* Editor;
    TRodiziziSelectionMode Mode;
    ~TFinally() { Editor->Selection()->SetActiveMode(Mode); }
  } finally{this, block.Mode};
  SetTextPositionLine(block.Begin.Line);
  FLineNumbers.ResetCache = true;
  for (int k = 0; k < removed.size(); ++k)
    if (!removed.at(k).isEmpty())
    {
      const int line = block.Begin.Line + k;
      // The removal works on a copy of the line, and Put then stores the result.
      FLines->Put(line, QString(LineText(line)).remove(starts[std::size_t(k)] - 1, removed.at(k).size()));
    }
  {
    TRodiziziUndoBlock undoBlock(*FUndoList, 2);
    FUndoList->AddChange(crSelection, block.Caret, block.Begin, block.End, QString(), block.Mode);
    FUndoList->AddChange(crUnindent, block.Caret, block.Begin, block.End, removed.join(FLines->DefaultLineBreak()),
                         Selection()->ActiveMode());
  }
  // A column block keeps its corners. Otherwise begin and end each move by what their own line
  // lost. An end at the start of the line below the block stays there, since the lower bound of 1
  // cancels the shift taken from the last line.
  if (column)
    SetTextPositionAndSelection(block.Caret, block.Begin, block.End);
  else
    SetTextPositionAndSelection({caretChar, block.Caret.Line},
                                {std::max(block.Begin.Char - int(removed.first().size()), 1), block.Begin.Line},
                                {std::max(block.End.Char - int(removed.last().size()), 1), block.End.Line});
}

// Inserts AText as a column block at AAt whatever mode is active, and puts that mode back on
// leaving. The selection stays collapsed, so the caller has to set it again.
void TCustomRodizizi::InsertBlock(const TRodiziziTextPosition& AAt, const QString& AText, bool AAddToUndoList)
{
  const TRodiziziSelectionMode mode = Selection()->ActiveMode();
  struct TRestore
  {
    TCustomRodizizi* Editor;
    TRodiziziSelectionMode Mode;
    ~TRestore() { Editor->Selection()->SetActiveMode(Mode); }
  } restore{this, mode};
  // Both ends go to AAt so that no selected text is left to be replaced.
  FPosition.SelectionBegin = AAt;
  FPosition.SelectionEnd = AAt;
  Selection()->SetActiveMode(smColumn);
  PutSelectedText(smColumn, AText, AAddToUndoList, AAt, 0);
}
