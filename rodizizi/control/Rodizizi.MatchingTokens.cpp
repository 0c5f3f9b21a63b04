// TCustomRodizizi: the partner of a matching-pair token (brackets, BEGIN and END, quotes)
// at a position, found by walking the highlighter's tokens forward or backward.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.MatchingPairSummaries.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"

#include <QStringList>
#include <algorithm>
#include <array>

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
  void PrepareTokenTests();
  static ushort AsciiLower(ushort AChar) noexcept { return AChar >= 'A' && AChar <= 'Z' ? ushort(AChar + 32) : AChar; }
  QString TokenText(QStringView AToken) const;
  // What the line holds of the sets' tokens; a token of both closes first with
  // AClosingFirst, else it opens.
  TRodiziziPairCounts CountLine(int AIndex, bool AClosingFirst);
  // The kept counts of the lines for the sets, or counts for this search alone while a
  // prepare step of the highlighter may change its rules with any edit.
  TRodiziziPairLineCounts& LineCounts(bool AClosingFirst);
  TRodiziziMatchingTokenResult SearchForward(const TRodiziziTextPosition& APosition, TRodiziziMatchingPairMatch& AMatch);
  TRodiziziMatchingTokenResult SearchBackward(const TRodiziziTextPosition& APosition, TRodiziziMatchingPairMatch& AMatch);

  TCustomRodizizi& FEditor;
  TRodiziziHighlighter& FHighlighter;
  QStringList FOpening;
  QStringList FClosing;
  QStringList FSearchTokens;
  // Indexed by length: whether a pair token has it. Empty before the pair is known.
  std::vector<bool> FLengths;
  std::array<bool, 128> FFirstChars{};
  bool FAsciiTokens = false;
  TRodiziziRangeType FType = Types::ttUnspecified;
  bool FTag = false;
  bool FQuote = false;
  bool FSharedToken = false;
  std::unique_ptr<TRodiziziPairLineCounts> FOwnCounts;
};

TRodiziziMatchingTokenResult TCustomRodizizi::GetMatchingToken(const TRodiziziViewPosition& AViewPosition,
                                                               TRodiziziMatchingPairMatch& AMatch)
{
  if (!FHighlighter->Loaded())
    return trNotFound;
  return TMatchingTokenSearch(*this).Run(ViewToTextPosition(AViewPosition), AMatch);
}

void TCustomRodizizi::ForgetMatchingPairCounts(int AIndex, int ACount)
{
  if (FMatchingPair.Summaries)
    FMatchingPair.Summaries->Forget(AIndex, ACount);
}

template <typename TVisit>
void TCustomRodizizi::TMatchingTokenSearch::WalkLine(int AIndex, TVisit&& AVisit)
{
  FEditor.PrepareHighlighterForLine(AIndex + 1);
  const QString& text = FEditor.LineText(AIndex);
  FHighlighter.SetLine(text);
  while (!FHighlighter.EndOfLine())
  {
    const int position = FHighlighter.TokenPosition();
    const TPairToken token{TokenText(QStringView(text).mid(position, FHighlighter.TokenLength())), position,
                           FHighlighter.TokenType()};
    if (!AVisit(token))
      return;
    FHighlighter.Next();
  }
}

// A token that cannot be one of the pair tokens is not copied: the searches only compare
// it with them. Others are lowered and trimmed as the pair tokens are.
QString TCustomRodizizi::TMatchingTokenSearch::TokenText(QStringView AToken) const
{
  if (FLengths.empty())
    return AToken.toString().toLower().trimmed();
  qsizetype first = 0;
  qsizetype last = AToken.size();
  bool ascii = true;
  for (QChar c : AToken)
    ascii = ascii && c.unicode() < 128;
  if (!ascii)
    return AToken.toString().toLower().trimmed();
  const auto space = [](QChar AChar) { return AChar.unicode() == ' ' || (AChar.unicode() >= 9 && AChar.unicode() <= 13); };
  while (first < last && space(AToken[first]))
    ++first;
  while (last > first && space(AToken[last - 1]))
    --last;
  const int length = int(last - first);
  if (length >= int(FLengths.size()) || !FLengths[std::size_t(length)])
    return QString();
  QString result(length, Qt::Uninitialized);
  for (int i = 0; i < length; ++i)
  {
    const ushort c = AToken[first + i].unicode();
    result[i] = QChar(c >= 'A' && c <= 'Z' ? ushort(c + 32) : c);
  }
  return result;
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

// One pass over the line: only where a character may begin a pair token are the tokens
// compared. Text outside ASCII, or tokens with upper case or outside ASCII, are left to
// Qt's comparison without case, which folds more than ASCII letters.
bool TCustomRodizizi::TMatchingTokenSearch::MayHoldPairToken(const QString& AText) const
{
  const auto qtContains = [this, &AText] {
    return std::any_of(FSearchTokens.cbegin(), FSearchTokens.cend(),
                       [&AText](const QString& AToken) { return AText.contains(AToken, Qt::CaseInsensitive); });
  };
  if (!FAsciiTokens)
    return qtContains();
  const ushort* text = reinterpret_cast<const ushort*>(AText.constData());
  const qsizetype size = AText.size();
  for (qsizetype i = 0; i < size; ++i)
  {
    const ushort c = text[i];
    if (c >= 128)
      return qtContains();
    if (!FFirstChars[c])
      continue;
    for (const QString& token : FSearchTokens)
    {
      const ushort* t = reinterpret_cast<const ushort*>(token.constData());
      const qsizetype length = token.size();
      if (AsciiLower(c) != t[0] || i + length > size)
        continue;
      qsizetype k = 1;
      while (k < length && AsciiLower(text[i + k]) == t[k])
        ++k;
      if (k == length)
        return true;
    }
  }
  return false;
}

// The pair tokens as the plain text test and the token copies need them: each token
// once, the characters that begin one, and the lengths that a pair token has.
void TCustomRodizizi::TMatchingTokenSearch::PrepareTokenTests()
{
  FSearchTokens.clear();
  FLengths.clear();
  FFirstChars.fill(false);
  FAsciiTokens = true;
  for (const QStringList* tokens : {&FOpening, &FClosing})
    for (const QString& token : *tokens)
    {
      if (!FSearchTokens.contains(token))
        FSearchTokens << token;
      if (FLengths.size() <= std::size_t(token.size()))
        FLengths.resize(std::size_t(token.size()) + 1, false);
      FLengths[std::size_t(token.size())] = true;
      const bool ascii = std::all_of(token.cbegin(), token.cend(), [](QChar C) {
        return C.unicode() < 128 && !(C.unicode() >= 'A' && C.unicode() <= 'Z');
      });
      FAsciiTokens = FAsciiTokens && ascii && !token.isEmpty();
      if (!token.isEmpty() && token[0].unicode() < 128)
      {
        const ushort first = token[0].unicode();
        FFirstChars[first] = true;
        if (first >= 'a' && first <= 'z')
          FFirstChars[first - 32] = true;
      }
    }
  FSharedToken =
    std::any_of(FOpening.cbegin(), FOpening.cend(), [this](const QString& AToken) { return FClosing.contains(AToken); });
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
  PrepareTokenTests();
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

TRodiziziPairCounts TCustomRodizizi::TMatchingTokenSearch::CountLine(int AIndex, bool AClosingFirst)
{
  TRodiziziPairCounts counts;
  if (!MayHoldPairToken(FEditor.LineText(AIndex)))
    return counts;
  WalkLine(AIndex, [&](const TPairToken& AToken) {
    if (!Counts(AToken))
      return true;
    const bool opening = FOpening.contains(AToken.Text);
    if (FClosing.contains(AToken.Text) && (AClosingFirst || !opening))
    {
      if (counts.Open > 0)
        --counts.Open;
      else
        ++counts.Close;
    }
    else if (opening)
      ++counts.Open;
    return true;
  });
  return counts;
}

TRodiziziPairLineCounts& TCustomRodizizi::TMatchingTokenSearch::LineCounts(bool AClosingFirst)
{
  const int lineCount = FEditor.FLines->Count();
  if (FHighlighter.BeforePrepare())
  {
    FOwnCounts = std::make_unique<TRodiziziPairLineCounts>();
    FOwnCounts->Resize(lineCount);
    return *FOwnCounts;
  }
  std::shared_ptr<TRodiziziMatchingPairSummaries>& summaries = FEditor.FMatchingPair.Summaries;
  if (!summaries)
    summaries = std::make_shared<TRodiziziMatchingPairSummaries>();
  return summaries->For({FOpening, FClosing, int(FType), FTag, AClosingFirst}, FEditor.FLines, lineCount);
}

TRodiziziMatchingTokenResult TCustomRodizizi::TMatchingTokenSearch::SearchForward(const TRodiziziTextPosition& APosition,
                                                                                  TRodiziziMatchingPairMatch& AMatch)
{
  int depth = 1;
  const auto walk = [&](int ALine) {
    WalkLine(ALine, [&](const TPairToken& AToken) {
      if (ALine == APosition.Line && AToken.Position < APosition.Char)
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
      AMatch.CloseTokenPos = {AToken.Position + 1, ALine};
      return false;
    });
  };
  walk(APosition.Line);
  if (depth > 0 && !FQuote)
  {
    // The walk closes first; the counts only differ from the backward ones where a
    // token is in both sets.
    const bool closingFirst = FSharedToken;
    const int line = LineCounts(closingFirst).FindForward(APosition.Line + 1, FEditor.FLines->Count() - 1, depth,
                                                          [this, closingFirst](int ALine) { return CountLine(ALine, closingFirst); });
    if (line >= 0)
      walk(line);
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
  // The line found is the first whose unclosed opening tokens reach the depth: k below
  // the top of its stack is the partner.
  const int line = LineCounts(false).FindBackward(APosition.Line - 1, depth,
                                                  [this](int ALine) { return CountLine(ALine, false); });
  if (line < 0)
    return trCloseTokenFound;
  const int k = -1 - depth;
  scan(line, int(FEditor.LineText(line).size()) + 2);
  if (int(stack.size()) <= k)
    return trCloseTokenFound;
  return take(stack[stack.size() - 1 - std::size_t(k)]);
}
