// TCustomRodizizi: the partner of a matching-pair token (brackets, BEGIN and END, quotes)
// at a position, found by walking the highlighter's tokens forward or backward.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"

#include <QStringList>
#include <algorithm>

namespace {

struct TPairToken
{
  QString Text;
  int Position = 0;
  TRodiziziRangeType Type = Types::ttUnspecified;
};

}  // namespace

// The state of one search: the token sets and how a token counts.
class TCustomRodizizi::TMatchingTokenSearch
{
public:
  TMatchingTokenSearch(TCustomRodizizi& AEditor) : FEditor(AEditor), FHighlighter(*AEditor.FHighlighter) {}

  TRodiziziMatchingTokenResult Run(const TRodiziziTextPosition& APosition, TRodiziziMatchingPairMatch& AMatch);

private:
  // Calls AVisit for each token of the line, from the state stored for the line above,
  // until it answers false.
  template <typename TVisit>
  void WalkLine(int AIndex, TVisit&& AVisit);
  bool IsTagToken(const QString& AToken, TRodiziziRangeType AType) const;
  bool Counts(const TPairToken& AToken) const;
  // Whether the line may hold a token of the sets: a plain text test before tokenizing.
  bool MayHoldPairToken(const QString& AText) const;
  TRodiziziMatchingTokenResult SearchForward(const TRodiziziTextPosition& APosition, TRodiziziMatchingPairMatch& AMatch);
  TRodiziziMatchingTokenResult SearchBackward(const TRodiziziTextPosition& APosition, TRodiziziMatchingPairMatch& AMatch);

  TCustomRodizizi& FEditor;
  TRodiziziHighlighter& FHighlighter;
  QStringList FOpening;
  QStringList FClosing;
  TRodiziziRangeType FType = Types::ttUnspecified;
  bool FTag = false;
  bool FQuote = false;
};

TRodiziziMatchingTokenResult TCustomRodizizi::GetMatchingToken(const TRodiziziViewPosition& AViewPosition,
                                                               TRodiziziMatchingPairMatch& AMatch)
{
  if (!FHighlighter->Loaded())
    return trNotFound;
  return TMatchingTokenSearch(*this).Run(ViewToTextPosition(AViewPosition), AMatch);
}

template <typename TVisit>
void TCustomRodizizi::TMatchingTokenSearch::WalkLine(int AIndex, TVisit&& AVisit)
{
  FEditor.PrepareHighlighterForLine(AIndex + 1);
  const QString& text = FEditor.LineText(AIndex);
  FHighlighter.SetLine(text);
  while (!FHighlighter.EndOfLine())
  {
    const TPairToken token{text.mid(FHighlighter.TokenPosition(), FHighlighter.TokenLength()).toLower().trimmed(),
                           FHighlighter.TokenPosition(), FHighlighter.TokenType()};
    if (!AVisit(token))
      return;
    FHighlighter.Next();
  }
}

bool TCustomRodizizi::TMatchingTokenSearch::IsTagToken(const QString& AToken, TRodiziziRangeType AType) const
{
  if (AType != Types::ttBlockComment)
    return false;
  const TRodiziziArrayOfString& delimiters = FHighlighter.Comments()->BlockComments();
  return std::any_of(delimiters.cbegin(), delimiters.cend(),
                     [&AToken](const QString& ADelimiter) { return !ADelimiter.isEmpty() && AToken.startsWith(ADelimiter); });
}

bool TCustomRodizizi::TMatchingTokenSearch::Counts(const TPairToken& AToken) const
{
  return FTag || AToken.Type == FType;
}

bool TCustomRodizizi::TMatchingTokenSearch::MayHoldPairToken(const QString& AText) const
{
  for (const QStringList* tokens : {&FOpening, &FClosing})
    for (const QString& token : *tokens)
      if (AText.contains(token, Qt::CaseInsensitive))
        return true;
  return false;
}

TRodiziziMatchingTokenResult TCustomRodizizi::TMatchingTokenSearch::Run(const TRodiziziTextPosition& APosition,
                                                                        TRodiziziMatchingPairMatch& AMatch)
{
  if (APosition.Line < 0 || APosition.Line >= FEditor.FLines->Count())
    return trNotFound;
  std::vector<TPairToken> before;
  TPairToken found;
  bool atToken = false;
  WalkLine(APosition.Line, [&](const TPairToken& AToken) {
    if (FHighlighter.TokenPosition() + FHighlighter.TokenLength() >= APosition.Char - 1)
    {
      found = AToken;
      atToken = true;
      return false;
    }
    before.push_back(AToken);
    return true;
  });
  if (!atToken || found.Text.isEmpty())
    return trNotFound;
  FTag = IsTagToken(found.Text, found.Type);
  if (found.Type != Types::ttReservedWord && found.Type != Types::ttSymbol && !FTag)
    return trNotFound;
  FType = found.Type;
  AMatch.TokenAttribute = FHighlighter.TokenAttribute();

  const std::vector<TRodiziziMatchingPairToken>& pairs = FHighlighter.MatchingPairs();
  const TRodiziziMatchingPairToken* pair = nullptr;
  bool opening = false;
  for (const TRodiziziMatchingPairToken& candidate : pairs)
  {
    if (candidate.OpenToken == candidate.CloseToken && candidate.OpenToken == found.Text)
    {
      const auto equal = std::count_if(before.cbegin(), before.cend(), [&found](const TPairToken& AToken) { return AToken.Text == found.Text; });
      opening = equal % 2 == 0;
      FQuote = true;
    }
    else if (candidate.OpenToken == found.Text)
      opening = true;
    else if (candidate.CloseToken != found.Text)
      continue;
    pair = &candidate;
    break;
  }
  if (!pair)
    return trNotFound;
  for (const TRodiziziMatchingPairToken& other : pairs)
  {
    if (other.CloseToken == pair->CloseToken)
      FOpening << other.OpenToken;
    if (other.OpenToken == pair->OpenToken)
      FClosing << other.CloseToken;
  }
  const TRodiziziTextPosition position{found.Position + 1, APosition.Line};
  if (opening)
  {
    AMatch.OpenToken = found.Text;
    AMatch.OpenTokenPos = position;
    return SearchForward(position, AMatch);
  }
  AMatch.CloseToken = found.Text;
  AMatch.CloseTokenPos = position;
  return SearchBackward(position, AMatch);
}

TRodiziziMatchingTokenResult TCustomRodizizi::TMatchingTokenSearch::SearchForward(const TRodiziziTextPosition& APosition,
                                                                                  TRodiziziMatchingPairMatch& AMatch)
{
  int depth = 1;
  const int lastLine = FQuote ? APosition.Line : FEditor.FLines->Count() - 1;
  for (int line = APosition.Line; line <= lastLine && depth > 0; ++line)
  {
    if (line != APosition.Line && !MayHoldPairToken(FEditor.LineText(line)))
      continue;
    WalkLine(line, [&](const TPairToken& AToken) {
      if (line == APosition.Line && AToken.Position < APosition.Char)
        return true;
      if (!Counts(AToken))
        return true;
      if (FClosing.contains(AToken.Text))
        --depth;
      else if (FOpening.contains(AToken.Text))
        ++depth;
      if (depth > 0)
        return true;
      AMatch.CloseToken = AToken.Text;
      AMatch.CloseTokenPos = {AToken.Position + 1, line};
      return false;
    });
  }
  return depth == 0 ? trOpenAndCloseTokenFound : trOpenTokenFound;
}

TRodiziziMatchingTokenResult TCustomRodizizi::TMatchingTokenSearch::SearchBackward(const TRodiziziTextPosition& APosition,
                                                                                   TRodiziziMatchingPairMatch& AMatch)
{
  int depth = -1;
  std::vector<TRodiziziMatchingPairTokenMatch>& stack = FEditor.FMatchingPair.MatchStack;
  const auto scan = [&](int ALine, int AEnd) {
    stack.clear();
    WalkLine(ALine, [&](const TPairToken& AToken) {
      if (AToken.Position + 1 >= AEnd)
        return false;
      if (!Counts(AToken))
        return true;
      if (FOpening.contains(AToken.Text))
      {
        ++depth;
        stack.push_back({{AToken.Position + 1, ALine}, FEditor.LineText(ALine).mid(AToken.Position, FHighlighter.TokenLength())});
      }
      else if (FClosing.contains(AToken.Text))
      {
        --depth;
        if (!stack.empty())
          stack.pop_back();
      }
      return true;
    });
  };
  const auto take = [&AMatch](const TRodiziziMatchingPairTokenMatch& AEntry) {
    AMatch.OpenToken = AEntry.Token;
    AMatch.OpenTokenPos = AEntry.Position;
    return trCloseAndOpenTokenFound;
  };
  scan(APosition.Line, APosition.Char);
  if (!stack.empty())
    return take(stack.back());
  if (FQuote)
    return trCloseTokenFound;
  for (int line = APosition.Line - 1; line >= 0; --line)
  {
    if (!MayHoldPairToken(FEditor.LineText(line)))
      continue;
    const int k = -1 - depth;
    scan(line, int(FEditor.LineText(line).size()) + 2);
    if (int(stack.size()) > k)
      return take(stack[stack.size() - 1 - std::size_t(k)]);
  }
  return trCloseTokenFound;
}
