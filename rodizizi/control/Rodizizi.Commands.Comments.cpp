// TCustomRodizizi: the line and block comment toggles. Each run replaces the comment
// token a line starts with by the next one of the language, the last one by none.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"

namespace {

// A line as its leading blanks and the rest.
struct TIndentedLine
{
  QString Indent;
  QString Rest;
};

TIndentedLine SplitIndent(const QString& AText)
{
  QString rest = TextTrimLeft(AText);
  return {AText.left(AText.size() - rest.size()), rest};
}

}  // namespace

// The lines that a comment toggle works on, with their collapsed folds opened.
TCustomRodizizi::TRodiziziCommentLines TCustomRodizizi::CommentLines()
{
  TRodiziziCommentLines lines{TextPosition(), SelectionBeginPosition(), SelectionEndPosition(), 0, 0,
                              SelectionAvailable()};
  lines.First = lines.Selected ? lines.Begin.Line : lines.Caret.Line;
  lines.Last = lines.Selected ? lines.End.Line : lines.Caret.Line;
  for (int line = lines.First; line <= lines.Last; ++line)
    if (TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLine(line + 1); range && range->Collapsed())
      CodeFoldingExpand(range);
  return lines;
}

void TCustomRodizizi::DoLineComment()
{
  const QStringList& tokens = FHighlighter->Comments()->LineComments();
  if (tokens.isEmpty())
    return;
  const TRodiziziCommentLines lines = CommentLines();
  TRodiziziTextPosition caret = lines.Caret;
  FLines->BeginUpdate();
  {
    TRodiziziUndoBlock block(*FUndoList);
    for (int i = lines.First; i <= lines.Last; ++i)
    {
      TIndentedLine line = SplitIndent(LineText(i));
      const int indent = int(line.Indent.size());
      const auto found = std::find_if(tokens.cbegin(), tokens.cend(),
                                      [&line](const QString& AToken) { return line.Rest.startsWith(AToken); });
      if (found != tokens.cend())
      {
        AddDeleteUndo(caret, {indent + 1, i}, {indent + int(found->size()) + 1, i}, *found, smNormal);
        line.Rest.remove(0, found->size());
      }
      const QString next = found == tokens.cend() ? tokens.first() : found + 1 != tokens.cend() ? *(found + 1) : QString();
      FLineNumbers.ResetCache = true;
      FLines->Put(i, next + line.Indent + line.Rest);
      if (!next.isEmpty())
        AddInsertUndo(caret, {1, i}, {int(next.size()) + 1, i}, QString(), smNormal);
      if (!lines.Selected && caret.Line < FLines->Count() - 1)
      {
        ++caret.Line;
        SetTextPosition(caret);
      }
    }
  }
  FLines->EndUpdate();
  FPosition.SelectionBegin = lines.Begin;
  FPosition.SelectionEnd = lines.End;
  if (lines.Selected)
    SetTextPosition(lines.Caret);
  RescanCodeFoldingRanges();
  ScanMatchingPair();
}

// The opening token goes behind the first line's indent and the closing one at the
// last line's end; lines between them are not touched.
void TCustomRodizizi::DoBlockComment()
{
  const QStringList& tokens = FHighlighter->Comments()->BlockComments();
  if (tokens.size() < 2)
    return;
  const TRodiziziCommentLines lines = CommentLines();
  const TRodiziziSelectionMode mode = Selection()->ActiveMode();
  const TRodiziziTextPosition caret = lines.Caret;
  const qsizetype pairs = tokens.size() / 2;
  TIndentedLine first = SplitIndent(LineText(lines.First));
  qsizetype pair = 0;
  while (pair < pairs && !first.Rest.startsWith(tokens.at(2 * pair)))
    ++pair;
  const bool found = pair < pairs;
  const qsizetype nextPair = found ? pair + 1 : 0;
  const QString open = nextPair < pairs ? tokens.at(2 * nextPair) : QString();
  const QString close = nextPair < pairs ? tokens.at(2 * nextPair + 1) : QString();
  FLines->BeginUpdate();
  {
    TRodiziziUndoBlock block(*FUndoList);
    FUndoList->AddChange(crCaret, caret, caret, caret, QString(), mode);
    const int indent = int(first.Indent.size());
    if (found)
    {
      const QString& token = tokens.at(2 * pair);
      AddDeleteUndo(caret, {indent + 1, lines.First}, {indent + int(token.size()) + 1, lines.First}, token, mode);
      first.Rest.remove(0, token.size());
    }
    FLineNumbers.ResetCache = true;
    FLines->Put(lines.First, first.Indent + open + first.Rest);
    if (!open.isEmpty())
      AddInsertUndo(caret, {indent + 1, lines.First}, {indent + int(open.size()) + 1, lines.First}, QString(), mode);

    TIndentedLine last = SplitIndent(LineText(lines.Last));
    const QString oldClose = found ? tokens.at(2 * pair + 1) : QString();
    // Only a closing token that ends the line and stands there alone goes.
    if (found && !last.Rest.isEmpty() && last.Rest.size() >= oldClose.size()
        && last.Rest.indexOf(oldClose) == last.Rest.size() - oldClose.size())
    {
      const int at = int(last.Indent.size() + last.Rest.size() - oldClose.size()) + 1;
      AddDeleteUndo(caret, {at, lines.Last}, {at + int(oldClose.size()), lines.Last}, oldClose, mode);
      last.Rest.chop(oldClose.size());
    }
    const QString lastText = last.Indent + last.Rest + close;
    FLines->Put(lines.Last, lastText);
    if (!close.isEmpty())
      AddInsertUndo(caret, {int(lastText.size() - close.size()) + 1, lines.Last}, {int(lastText.size()) + 1, lines.Last},
                    QString(), mode);
  }
  FLines->EndUpdate();
  // The lines were put inside an update, which keeps their highlighter states as they
  // were: the lines below the opening token are in the comment now, or out of it.
  LinesRewritten(lines.First, lines.Last);
  SetTextPosition(caret);
  FPosition.SelectionBegin = lines.Begin;
  FPosition.SelectionEnd = lines.End;
  RescanCodeFoldingRanges();
  ScanMatchingPair();
}
