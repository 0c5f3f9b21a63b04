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
  const bool notEmpty = FOptions.Contains(roNotEmpty);
  QRegularExpressionMatchIterator matches = expression.globalMatch(AText);
  while (matches.hasNext())
  {
    const QRegularExpressionMatch match = matches.next();
    if (notEmpty && match.capturedLength() == 0)
      continue;
    FResults.append(static_cast<int>(match.capturedStart() + 1));
    FLengths.append(static_cast<int>(match.capturedLength()));
  }
  return static_cast<int>(FResults.size());
}
