// TCustomRodizizi: the matching pair at the caret, kept for painting: a pair of the
// highlighter's tokens, else the fold keywords of the range that starts or ends on the
// caret's line, else an opening and closing tag on that line.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"

namespace {

// Where the upper-cased token first stands in the text, compared in upper case unit by
// unit, so that the index is one of the text itself; -1 when it is not there.
qsizetype IndexOfUpper(QStringView AText, QStringView AToken)
{
  if (AToken.isEmpty())
    return -1;
  for (qsizetype i = 0; i + AToken.size() <= AText.size(); ++i)
  {
    qsizetype k = 0;
    while (k < AToken.size()
           && TCustomRodizizi::FoldUpper(AText[i + k].unicode()) == TCustomRodizizi::FoldUpper(AToken[k].unicode()))
      ++k;
    if (k == AToken.size())
      return i;
  }
  return -1;
}

}  // namespace

void TCustomRodizizi::ScanMatchingPair()
{
  if (!FHighlighter->MatchingPairHighlight())
    return;
  FMatchingPair.CurrentMatch = {};
  const TRodiziziViewPosition caret = FViewPosition;
  FMatchingPair.Current = GetMatchingToken(caret, FMatchingPair.CurrentMatch);
  if (FMatchingPair.Current == trNotFound && MatchingPairs()->Options.Contains(mpoHighlightAfterToken)
      && caret.Column > 1)
    FMatchingPair.Current = GetMatchingToken({caret.Column - 1, caret.Row}, FMatchingPair.CurrentMatch);
  if (FMatchingPair.Current != trNotFound)
    return;
  if (CodeFolding()->Options().Contains(cfoHighlightMatchingPair) && ScanFoldKeywordPair())
    return;
  if (FHighlighter->FoldTags())
    ScanTagPair();
}

bool TCustomRodizizi::ScanFoldKeywordPair()
{
  const int line = TextPosition().Line + 1;
  TRodiziziCodeFoldingRange* range = CollapsableFoldRangeForLine(line);
  if (!range)
    range = CodeFoldingRangeForLineTo(line);
  if (!range || !range->RegionItem() || !IsKeywordAtCaretPosition())
    return false;
  const TRodiziziCodeFoldingRegionItem& item = *range->RegionItem();
  TRodiziziMatchingPairMatch& match = FMatchingPair.CurrentMatch;
  // A tag's position is that of its name, after "<" and "</".
  const int tag = FHighlighter->FoldTags() ? 1 : 0;
  FMatchingPair.Current = trOpenAndCloseTokenFound;

  const int firstLine = range->FromLine() - 1;
  const QString& first = LineText(firstLine);
  const qsizetype open = IndexOfUpper(first, item.OpenToken());
  match.OpenToken =
    open < 0 ? QString() : first.mid(open, item.OpenToken().size() + item.OpenTokenCanBeFollowedBy().size());
  match.OpenTokenPos = {int(open) + 1 + tag, firstLine};

  const int lastLine = range->ToLine() - 1;
  const QString& last = LineText(lastLine);
  const qsizetype close = IndexOfUpper(last, item.CloseToken());
  match.CloseToken = close < 0 ? QString() : last.mid(close, item.CloseToken().size());
  if (range->Collapsed())
    match.CloseTokenPos = {int(match.OpenToken.size()) + match.OpenTokenPos.Char + 2, firstLine};
  else
    match.CloseTokenPos = {int(close) + 1 + 2 * tag, lastLine};
  return true;
}

// The tag whose name holds the caret, or whose "<" or ">" it stands on, and its closing
// tag further on the same line.
void TCustomRodizizi::ScanTagPair()
{
  const TRodiziziTextPosition caret = TextPosition();
  const QString& text = LineText(caret.Line);
  if (text.isEmpty())
    return;
  qsizetype at = std::clamp<qsizetype>(caret.Char - 1, 0, text.size() - 1);
  if (text[at] != QLatin1Char('<'))
  {
    if (text[at] == QLatin1Char('>') && at > 0)
      --at;
    while (at >= 0 && text[at] != QLatin1Char('/') && text[at] != QLatin1Char('<'))
    {
      if (text[at] == QLatin1Char('>'))
        return;
      --at;
    }
    if (at < 0)
      return;
  }
  const QString word = WordAtTextPosition({int(at) + 2, caret.Line});
  if (word.isEmpty())
    return;
  TRodiziziMatchingPairMatch& match = FMatchingPair.CurrentMatch;
  match.OpenToken = QLatin1Char('<') + word;
  match.CloseToken = QStringLiteral("</") + word;
  const qsizetype open = text.indexOf(match.OpenToken);
  if (open < 0)
    return;
  match.OpenTokenPos = {int(open) + 2, caret.Line};
  const qsizetype close = text.indexOf(match.CloseToken, open);
  if (close < 0)
    return;
  match.CloseTokenPos = {int(close) + 3, caret.Line};
  FMatchingPair.Current = trOpenAndCloseTokenFound;
}
