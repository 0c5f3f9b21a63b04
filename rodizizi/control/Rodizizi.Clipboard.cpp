// TCustomRodizizi: copying the selection to the clipboard, with the hidden lines of a
// collapsed block at its end and, on request, line numbers; cut and paste as commands.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QRegularExpression>

void TCustomRodizizi::CopyToClipboard(bool AWithLineNumbers)
{
  if (FMultiEdit.SelectionAvailable)
  {
    CopyTextToClipboard(MultiCaretSelectionsText());
    return;
  }
  if (!SelectionAvailable())
    return;
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  // Trailing spaces of the selected lines are copied as they stand.
  const bool trimmed = Selection()->Mode() == smNormal && Options().Contains(eoTrimTrailingSpaces);
  struct TTrimRestore
  {
    TCustomRodizizi* Editor;
    bool Trimmed;
    ~TTrimRestore()
    {
      if (Trimmed)
        Editor->SetOption(eoTrimTrailingSpaces, true);
    }
  } trimRestore{this, trimmed};
  if (trimmed)
    SetOption(eoTrimTrailingSpaces, false);

  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const TRodiziziTextPosition end = SelectionEndPosition();
  const TRodiziziTextPosition copyEnd = EndAfterCollapsedBlocks(end);
  QString text;
  const int lastLine = FLines->Count() - 1;
  if (begin == TRodiziziTextPosition{1, 0} && copyEnd == TRodiziziTextPosition{FLines->StringLength(lastLine) + 1, lastLine})
    text = FLines->GetTextStr();
  else
  {
    FPosition.SelectionBegin = begin;
    FPosition.SelectionEnd = copyEnd;
    text = SelectedText();
  }
  text.replace(QChar(26), QChar(0));
  if (AWithLineNumbers)
    text = NumberedLines(text, begin.Line, copyEnd);
  FPosition.SelectionBegin = begin;
  FPosition.SelectionEnd = end;
  CopyTextToClipboard(text);
}

// While the block that starts on the last line is collapsed, its hidden lines go along.
TRodiziziTextPosition TCustomRodizizi::EndAfterCollapsedBlocks(TRodiziziTextPosition AEnd)
{
  if (!CodeFolding()->Visible())
    return AEnd;
  const int lastLine = FLines->Count() - 1;
  for (TRodiziziCodeFoldingRange* range = CodeFoldingRangeForLine(AEnd.Line + 1); range && range->Collapsed();
       range = CodeFoldingRangeForLine(AEnd.Line + 1))
  {
    // The 1-based last line of the block is the 0-based index of the line after it.
    const int next = range->ToLine();
    if (next > lastLine)
      return {FLines->StringLength(lastLine) + 1, lastLine};
    if (next <= AEnd.Line)
      break;
    AEnd = {1, next};
  }
  return AEnd;
}

// Every line as its number, padded to the width of the last line's index, ": " and
// the line; a break after the last line only when the selection ended at a line start.
QString TCustomRodizizi::NumberedLines(const QString& AText, int AFirstLine, const TRodiziziTextPosition& AEnd) const
{
  static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = AText.split(breaks);
  const bool endsAtLineStart = AEnd.Char == 1 && lines.size() > 1;
  if (endsAtLineStart)
    lines.removeLast();
  const int width = int(QString::number(AEnd.Line).size());
  int number = AFirstLine + LeftMargin()->LineNumbers()->StartFrom();
  for (QString& line : lines)
    line = QStringLiteral("%1: ").arg(number++, width) + line;
  QString result = lines.join(FLines->DefaultLineBreak());
  if (endsAtLineStart)
    result += FLines->DefaultLineBreak();
  return result;
}

void TCustomRodizizi::CopyTextToClipboard(const QString& AText)
{
  if (AText.isEmpty())
    return;
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  const bool html = Options().Contains(eoAddHTMLCodeToClipboard) && !FMultiEdit.SelectionAvailable
                    && SelectionBeginPosition().Line != SelectionEndPosition().Line;
  SetClipboardText(AText, html ? TextToHTML(true) : QString());
}

void TCustomRodizizi::CutToClipboard()
{
  CommandProcessor(TKeyCommands::Cut, QChar(), nullptr);
}

void TCustomRodizizi::PasteFromClipboard()
{
  CommandProcessor(TKeyCommands::Paste, QChar(), nullptr);
}
