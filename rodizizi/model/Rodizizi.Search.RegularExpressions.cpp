#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"

#include "platform/ListErrors.h"

int TRodiziziRegexSearch::GetLength(int AIndex) const
{
  if (AIndex < 0 || AIndex >= FLengths.size())
    throw EArgumentOutOfRangeException();
  return FLengths[AIndex];
}

void TRodiziziRegexSearch::Clear()
{
  TRodiziziSearchBase::Clear();
  FLengths.clear();
}

void TRodiziziRegexSearch::CaseSensitiveChanged()
{
  FOptions.Toggle(roIgnoreCase, !FCaseSensitive);
}

QRegularExpression TRodiziziRegexSearch::CompiledPattern() const
{
  QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
  if (FOptions.Contains(roIgnoreCase))
    options |= QRegularExpression::CaseInsensitiveOption;
  if (FOptions.Contains(roMultiLine))
    options |= QRegularExpression::MultilineOption;
  if (FOptions.Contains(roExplicitCapture))
    options |= QRegularExpression::DontCaptureOption;
  if (FOptions.Contains(roSingleLine))
    options |= QRegularExpression::DotMatchesEverythingOption;
  if (FOptions.Contains(roIgnorePatternSpace))
    options |= QRegularExpression::ExtendedPatternSyntaxOption;
  // PCRE2 reads these limits from the start of the pattern; a pattern can lower them, never raise them.
  const QString limits = QStringLiteral("(*LIMIT_MATCH=%1)(*LIMIT_DEPTH=%2)").arg(MatchLimit).arg(DepthLimit);
  QRegularExpression result(limits + FPattern, options);
  result.optimize();
  return result;
}

namespace
{

// The library refuses a text that is not valid UTF-16; a replacement character of the same length
// keeps every offset.
QString WithoutUnpairedSurrogates(const QString& AText)
{
  QString result = AText;
  for (qsizetype i = 0, n = result.size(); i < n; ++i)
  {
    const QChar unit = result[i];
    if (unit.isHighSurrogate() && i + 1 < n && result[i + 1].isLowSurrogate())
      ++i;
    else if (unit.isSurrogate())
      result[i] = QChar::ReplacementCharacter;
  }
  return result;
}

}

bool TRodiziziRegexSearch::CollectMatches(const QRegularExpression& AExpression, const QString& AText)
{
  const bool notEmpty = FOptions.Contains(roNotEmpty);
  QRegularExpressionMatchIterator matches = AExpression.globalMatch(AText);
  qsizetype searchedTo = 0;
  while (matches.hasNext())
  {
    const QRegularExpressionMatch match = matches.next();
    searchedTo = match.capturedEnd();
    if (notEmpty && match.capturedLength() == 0)
      continue;
    FResults.append(static_cast<int>(match.capturedStart() + 1));
    FLengths.append(static_cast<int>(match.capturedLength()));
  }
  // The iterator turns invalid when the library gives up on a match attempt instead of answering
  // "no match"; nothing after that attempt's start has been searched to the end. After an empty match
  // at the very end it turns invalid as well, but then nothing is left to search.
  if (matches.isValid() || searchedTo == AText.size())
    return true;
  FStatus = QStringLiteral("Search cut short: the regular expression exceeded its match limit after offset %1")
              .arg(searchedTo + 1);
  return false;
}

int TRodiziziRegexSearch::SearchAll(const QString& AText)
{
  Clear();
  FStatus.clear();
  const QRegularExpression expression = CompiledPattern();
  if (!expression.isValid())
  {
    FStatus = expression.errorString();
    return 0;
  }
  if (!CollectMatches(expression, AText) && !QStringView(AText).isValidUtf16())
  {
    Clear();
    FStatus.clear();
    CollectMatches(expression, WithoutUnpairedSurrogates(AText));
  }
  return static_cast<int>(FResults.size());
}
