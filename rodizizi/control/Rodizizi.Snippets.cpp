// TCustomRodizizi: snippets. A snippet replaces the word at a position, its placeholders
// filled, its later lines indented like the first, and leaves the caret or a selection
// where the snippet says.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QRegularExpression>
#include <QScopeGuard>

// Measures the text before ABegin in columns, whatever characters it holds, so a snippet started
// after "x = " indents its later lines by four. A tab counts as a full tab width wherever it
// stands.
QString TCustomRodizizi::SnippetIndent(const TRodiziziTextPosition& ABegin) const
{
  const QString& line = LineText(ABegin.Line);
  const int tabWidth = std::max(Tabs()->Width(), 1);
  int width = 0;
  // Stops at the line's end, since ABegin may lie beyond the text.
  for (int i = 0; i < std::min(ABegin.Char - 1, int(line.size())); ++i)
    width += line.at(i) == QLatin1Char('\t') ? tabWidth : 1;
  if (Tabs()->Options().Contains(toTabsToSpaces))
    return QString(width, QLatin1Char(' '));
  // With a tab width of 4, a tab and two blanks measure 6 and come back as one tab and two blanks.
  return QString(width / tabWidth, QLatin1Char('\t')) + QString(width % tabWidth, QLatin1Char(' '));
}

// The first line gets no indent because it continues the text already before the snippet. An empty
// list gives an empty string, as value(0) does not fail.
QString TCustomRodizizi::IndentSnippet(const QStringList& ALines, const QString& AIndent)
{
  QString result = ALines.value(0);
  for (qsizetype i = 1; i < ALines.size(); ++i)
    result += QLatin1Char('\n') + AIndent + ALines.at(i);
  return result;
}

// Later rows count from the indent's characters: with tabs kept, its width would point
// past the text it names.
TRodiziziTextPosition TCustomRodizizi::SnippetTarget(const TRodiziziTextPosition& ABegin, int AIndentLength,
                                                     int AColumn, int ARow)
{
  return {ARow <= 1 ? ABegin.Char + AColumn - 1 : AIndentLength + AColumn, ABegin.Line + ARow - 1};
}

void TCustomRodizizi::InsertSnippet(const TRodiziziCompletionProposalSnippetItem* AItem,
                                    const TRodiziziTextPosition& ATextPosition)
{
  if (!AItem || ATextPosition.Line < 0 || ATextPosition.Line >= std::max(FLines->Count(), 1))
    return;
  BeginUpdate();
  BeginUndoBlock();
  const auto finish = qScopeGuard([this] {
    EndUndoBlock();
    EndUpdate();
  });
  // Empties the selection first, so that the test below tells whether a word was found. The caret
  // moves too, because WordAtCursor reads there later.
  SetTextPositionAndSelection(ATextPosition, ATextPosition, ATextPosition);
  WordAtTextPosition(ATextPosition, true);
  // Without a word, the single character at the position is replaced instead.
  if (!SelectionAvailable())
    SetTextPositionAndSelection(ATextPosition, ATextPosition, {ATextPosition.Char + 1, ATextPosition.Line});

  QString text = AItem->Snippet().join(QLatin1Char('\n'));
  text.replace(QStringLiteral("{CurrentWord}"), WordAtCursor());
  text.replace(QStringLiteral("{SelectedText}"), SelectedText());
  // Filled in last, so braces in the document's own text are not taken for placeholders.
  text.replace(QStringLiteral("{Text}"), Text());
  // The CR LF pair comes first in the pattern, otherwise it would count as two breaks.
  QStringList lines = text.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
  if (lines.size() > 1 && lines.last().isEmpty())
    lines.removeLast();
  if (AItem->Snippet().isEmpty())
    lines.clear();

  // The start and the indent must be read before SetSelectedText, which changes the line and
  // clears the selection.
  const TRodiziziTextPosition begin = SelectionBeginPosition();
  const QString indent = SnippetIndent(begin);
  const auto target = [&](int AColumn, int ARow) { return SnippetTarget(begin, int(indent.size()), AColumn, ARow); };
  const TRodiziziCompletionProposalSnippetItemPosition& position = *AItem->Position();
  const TRodiziziCompletionProposalSnippetItemSelection& selection = *AItem->Selection();
  SetSelectedText(IndentSnippet(lines, indent));

  SetFocus();
  // A snippet's column may lie beyond its line's text, so the option stays on while the caret is
  // placed. This guard runs before the one that closes the undo block and the update.
  const bool pastEndOfLine = Scroll()->Options().Contains(soPastEndOfLine);
  Scroll()->SetOption(soPastEndOfLine, true);
  const auto restore = qScopeGuard([this, pastEndOfLine] { Scroll()->SetOption(soPastEndOfLine, pastEndOfLine); });
  EnsureCursorPositionVisible();
  TRodiziziTextPosition caret = TextPosition();
  // The snippet's own position wins, then the end of its selection; with neither, the caret stays
  // where the insertion left it.
  if (position.Active())
    caret = target(position.Column(), position.Row());
  else if (selection.Active())
    caret = target(selection.ToColumn(), selection.ToRow());
  if (selection.Active())
    SetTextPositionAndSelection(caret, target(selection.FromColumn(), selection.FromRow()),
                                target(selection.ToColumn(), selection.ToRow()));
  else
    SetTextPositionAndSelection(caret, caret, caret);
}

bool TCustomRodizizi::TryInsertSnippet(quint8 ATrigger, const TRodiziziTextPosition& ACaret)
{
  const TRodiziziCompletionProposalSnippetItems& snippets = *CompletionProposal()->Snippets()->Items();
  if (snippets.Count() == 0 || ACaret.Char < 2)
    return false;
  const TRodiziziTextPosition before{ACaret.Char - 1, ACaret.Line};
  QString word = WordAtTextPosition(before).trimmed();
  // Lets a keyword be a single symbol that is no word. A blank found here matches nothing, as
  // keywords are trimmed before the comparison.
  if (word.isEmpty())
    word = LineText(ACaret.Line).mid(before.Char - 1, 1);
  if (word.isEmpty())
    return false;
  for (int i = 0; i < snippets.Count(); ++i)
  {
    const TRodiziziCompletionProposalSnippetItem* item = snippets.Items(i);
    // The comparison is case-sensitive, and the first item that fits wins.
    if (item->ExecuteWith() == ATrigger && item->Keyword().trimmed() == word)
    {
      // Passes the position before the caret, which lies on the keyword's last character, so that
      // the keyword is what gets replaced.
      InsertSnippet(item, before);
      return true;
    }
  }
  return false;
}
