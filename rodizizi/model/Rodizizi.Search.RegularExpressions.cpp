#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"

#include "platform/ListErrors.h"

#include <algorithm>
#include <optional>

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

QRegularExpression::PatternOptions TRodiziziRegexSearch::PatternOptions() const
{
  // "\w", "\b" and the classes take the letters of every script, not only the Latin ones.
  QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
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
  return options;
}

namespace
{

// The verbs that set up the whole pattern ("(*UCP)", "(*CRLF)", "(*LIMIT_MATCH=9)" ...) count
// only at its very start.
qsizetype RegexLeadingVerbsLength(const QString& APattern)
{
  static const QRegularExpression verbs(QStringLiteral("^(?:\\(\\*[A-Z_]+(?:=[0-9]+)?\\))*"));
  return verbs.match(APattern).capturedLength();
}

// The offset ACount characters on, a surrogate pair taken as one, at most the end of the text.
qsizetype RegexCharactersOn(const QString& AText, qsizetype AOffset, qsizetype ACount)
{
  for (; ACount > 0 && AOffset < AText.size(); --ACount)
    AOffset += AText[AOffset].isHighSurrogate() && AOffset + 1 < AText.size() ? 2 : 1;
  return std::min(AOffset, AText.size());
}

}

QRegularExpression TRodiziziRegexSearch::WindowPattern(int AWindow) const
{
  // PCRE2 reads these limits from the start of the pattern; a pattern can lower them, never raise them.
  QString head = QStringLiteral("(*LIMIT_MATCH=%1)(*LIMIT_DEPTH=%2)").arg(MatchLimit).arg(DepthLimit);
  if (FOptions.Contains(roNotEmpty))
    head += QStringLiteral("(*NOTEMPTY)");
  // "\G" holds the match to the window that starts at the offset of the call; the lazy run walks
  // its start positions in order, and "\K" starts the match after the run. The library compiles
  // the pattern to machine code, which a match anchored by an option instead would not use.
  const qsizetype verbs = RegexLeadingVerbsLength(FPattern);
  head += FPattern.left(verbs) + QStringLiteral("\\G(?s:.{0,%1}?)\\K(?:").arg(AWindow);
  const QString body = FPattern.mid(verbs);
  // "\E" ends a quotation that the pattern leaves open.
  QRegularExpression result(head + body + QStringLiteral("\\E)"), PatternOptions());
  if (!result.isValid())
    // A comment of the extended syntax runs to the end of its line, over the closing parenthesis.
    result = QRegularExpression(head + body + QStringLiteral("\n\\E)"), PatternOptions());
  result.optimize();
  return result;
}

bool TRodiziziRegexSearch::CutShort(qsizetype AOffset)
{
  const qint64 elapsed = FClock.elapsed();
  if (FTimeLimit > 0 && elapsed >= FTimeLimit)
  {
    FStatus = QStringLiteral("Search cut short: the search ran out of its time limit of %1 ms after offset %2")
                .arg(FTimeLimit)
                .arg(AOffset);
    return true;
  }
  if (OnQueryCancel && elapsed - FLastQuery >= CancelQueryInterval)
  {
    FLastQuery = elapsed;
    if (OnQueryCancel())
    {
      FStatus = QStringLiteral("Search cut short: the search was canceled after offset %1").arg(AOffset);
      return true;
    }
  }
  return false;
}

// One call of the library gives up at the match limit, but a search of many start positions
// could run for minutes. So each call tries the start positions of one window only, and between
// calls the search checks its time and asks whether to go on. A window in which the library gives
// up is tried again narrower, down to the single start position whose attempt is too costly.
bool TRodiziziRegexSearch::CollectMatches(const QString& AText)
{
  constexpr int WideningAfter = 8;
  std::array<std::optional<QRegularExpression>, Windows.size()> expressions;
  size_t level = 0;
  int successes = 0;
  qsizetype offset = 0;
  while (offset < AText.size())
  {
    std::optional<QRegularExpression>& expression = expressions[level];
    if (!expression)
      expression = WindowPattern(Windows[level]);
    if (!expression->isValid())
    {
      FStatus = expression->errorString();
      return false;
    }
    const QRegularExpressionMatch match = expression->match(
      AText, offset, QRegularExpression::NormalMatch, QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!match.isValid())
    {
      if (level + 1 == Windows.size())
      {
        FStatus = QStringLiteral("Search cut short: the regular expression exceeded its match limit after offset %1")
                    .arg(offset);
        return false;
      }
      ++level;
      successes = 0;
    }
    else
    {
      if (!match.hasMatch())
        offset = RegexCharactersOn(AText, offset, Windows[level] + 1);
      else
      {
        FResults.append(static_cast<int>(match.capturedStart() + 1));
        FLengths.append(static_cast<int>(match.capturedLength()));
        offset = match.capturedLength() > 0 ? match.capturedEnd() : RegexCharactersOn(AText, match.capturedStart(), 1);
      }
      // Wider again once the narrower windows have gone about as far as the wider one reaches.
      if (level > 0 && ++successes == WideningAfter)
      {
        --level;
        successes = 0;
      }
    }
    if (CutShort(offset))
      return false;
  }
  return true;
}

int TRodiziziRegexSearch::SearchAll(const QString& AText)
{
  Clear();
  FStatus.clear();
  const QRegularExpression expression(FPattern, PatternOptions());
  if (!expression.isValid())
  {
    FStatus = expression.errorString();
    return 0;
  }
  FClock.start();
  FLastQuery = 0;
  CollectMatches(RegexMatchableText(AText));
  return static_cast<int>(FResults.size());
}

QString RegexMatchableText(const QString& AText)
{
  if (QStringView(AText).isValidUtf16())
    return AText;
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
