/*
 * Keeps the editor's replace settings and works out replacement text for the extended and
 * regular-expression engines. The two regular-expression functions get their pattern from one
 * cached builder, match against a copy of the text made valid as UTF-16, and expand group
 * references from the caller's own text. One checks a single match at a known range and returns
 * only its replacement; the other walks a whole text, builds the result aside and assigns it at
 * the end, so a failure leaves the caller's text as it was.
 */
#include "rodizizi/model/Rodizizi.Replace.h"

#include "rodizizi/model/Rodizizi.Search.RegularExpressions.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <algorithm>

void TRodiziziReplace::SetEngine(TRodiziziSearchEngine AValue)
{
  // Setting the engine it already has does not call OnChange.
  if (FEngine == AValue)
    return;
  FEngine = AValue;
  if (OnChange)
    OnChange(rcEngineUpdate);
}

void TRodiziziReplace::SetOption(TRodiziziReplaceOption AOption, bool AEnabled)
{
  if (static_cast<int>(AOption) > 7)
    return;
  FOptions.Toggle(AOption, AEnabled);
}

void TRodiziziReplace::Assign(const TRodiziziReplace& ASource)
{
  // Fields are written directly, so OnChange is not called here, and the handler itself is not
  // copied.
  FEngine = ASource.FEngine;
  FOptions = ASource.FOptions;
  FAction = ASource.FAction;
}

// In the order given: each backslash that the first replacement of a pair took with it
// comes back in the second.
QString ExpandReplaceEscapes(const QString& AText, const QString& ALineBreak)
{
  const QChar nul(0);
  const QLatin1Char backslash('\\');
  // With "\n" as the line break, the characters a\\nb first become a, backslash, line break, b;
  // the second replacement then turns the backslash and line break into the two characters \n,
  // giving a\nb.
  return QString(AText)
    .replace(QStringLiteral("\\n"), ALineBreak)
    .replace(backslash + ALineBreak, QStringLiteral("\\n"))
    .replace(QStringLiteral("\\t"), QStringLiteral("\t"))
    .replace(QStringLiteral("\\\t"), QStringLiteral("\\t"))
    .replace(QStringLiteral("\\0"), QString(nul))
    .replace(QString(backslash) + nul, QStringLiteral("\\0"));
}

namespace {

bool IsAsciiDigit(QChar AChar) noexcept
{
  // QChar::isDigit would also accept the digits of other scripts.
  return AChar >= QLatin1Char('0') && AChar <= QLatin1Char('9');
}

// "\N" or "$N" becomes the text of group N; a second digit counts while such a group exists.
QString ExpandGroupReferences(const QString& AReplaceText, const QString& AText, const QRegularExpressionMatch& AMatch,
                              int AGroupCount)
{
  QString result;
  result.reserve(AReplaceText.size());
  const qsizetype size = AReplaceText.size();
  for (qsizetype i = 0; i < size; ++i)
  {
    const QChar c = AReplaceText[i];
    if ((c == QLatin1Char('\\') || c == QLatin1Char('$')) && i + 1 < size && IsAsciiDigit(AReplaceText[i + 1]))
    {
      int group = AReplaceText[i + 1].digitValue();
      qsizetype used = 1;
      // With 12 groups "$12" is group 12; with 5 groups it is group 1 followed by a literal "2".
      if (i + 2 < size && IsAsciiDigit(AReplaceText[i + 2]) && group * 10 + AReplaceText[i + 2].digitValue() <= AGroupCount)
      {
        group = group * 10 + AReplaceText[i + 2].digitValue();
        used = 2;
      }
      // A reference past the last group stays as written: with 3 groups "$7" is copied unchanged.
      if (group <= AGroupCount)
      {
        // A group that took no part in the match starts at -1 and expands to nothing.
        if (AMatch.capturedStart(group) >= 0)
          result += AText.mid(AMatch.capturedStart(group), AMatch.capturedLength(group));
        i += used;
        continue;
      }
    }
    result += c;
  }
  return result;
}

QRegularExpression::PatternOptions ReplacePatternOptions(bool ACaseSensitive)
{
  const QRegularExpression::PatternOptions options =
    QRegularExpression::MultilineOption | QRegularExpression::UseUnicodePropertiesOption;
  return ACaseSensitive ? options : options | QRegularExpression::CaseInsensitiveOption;
}

// The limits of the regular-expression search hold here too, so that a pattern that
// backtracks without end stops instead of hanging the editor. A replace-all pass asks for
// the same pattern once per match: the last one is kept, since a copy shares what was
// compiled and compiling costs far more than matching one short context.
QRegularExpression LimitedReplacePattern(const QString& APattern, bool ACaseSensitive)
{
  struct TLast
  {
    QString Pattern;
    bool CaseSensitive = false;
    QRegularExpression Expression;
  };
  thread_local TLast last;
  // The built pattern always begins with the limits, so an empty one means that nothing has been
  // cached on this thread yet.
  if (last.Expression.pattern().isEmpty() || last.Pattern != APattern || last.CaseSensitive != ACaseSensitive)
    last = {APattern, ACaseSensitive,
            QRegularExpression(QStringLiteral("(*LIMIT_MATCH=%1)(*LIMIT_DEPTH=%2)(*NOTEMPTY)")
                                   .arg(TRodiziziRegexSearch::MatchLimit)
                                   .arg(TRodiziziRegexSearch::DepthLimit)
                                 + APattern,
                               ReplacePatternOptions(ACaseSensitive))};
  return last.Expression;
}

}  // namespace

bool RegularExpressionReplaceMatch(const QString& AContext, qsizetype ABegin, qsizetype AEnd, const QString& APattern,
                                   const QString& AReplaceText, bool ACaseSensitive, QString& AReplacement)
{
  const QRegularExpression expression = LimitedReplacePattern(APattern, ACaseSensitive);
  if (!expression.isValid() || ABegin < 0 || ABegin > AEnd || AEnd > AContext.size())
    return false;
  const QString subject = RegexMatchableText(AContext);
  // Anchoring at ABegin while passing the whole context lets a look-behind see the characters
  // before the match.
  const QRegularExpressionMatch match =
    expression.match(subject, ABegin, QRegularExpression::NormalMatch, QRegularExpression::AnchorAtOffsetMatchOption);
  // The first match found must span the range exactly; a pattern that stops earlier or runs
  // further is not retried for another length.
  if (!match.hasMatch() || match.capturedStart() != ABegin || match.capturedEnd() != AEnd)
    return false;
  AReplacement = ExpandGroupReferences(AReplaceText, AContext, match, expression.captureCount());
  return true;
}

bool RegularExpressionReplace(QString& AText, const QString& APattern, const QString& AReplaceText,
                              bool ACaseSensitive, QString& AStatus)
{
  AStatus.clear();
  // The pattern is first compiled alone, so that it must be valid without the limits put before
  // it.
  if (const QRegularExpression plain(APattern, ReplacePatternOptions(ACaseSensitive)); !plain.isValid())
  {
    AStatus = plain.errorString();
    return false;
  }
  const QRegularExpression expression = LimitedReplacePattern(APattern, ACaseSensitive);
  if (!expression.isValid())
  {
    AStatus = expression.errorString();
    return false;
  }
  const QString subject = RegexMatchableText(AText);
  const int groups = expression.captureCount();
  QElapsedTimer clock;
  clock.start();
  QString result;
  qsizetype done = 0;
  for (qsizetype offset = 0; offset <= subject.size();)
  {
    // An invalid match means the library gave up, which differs from finding nothing.
    const QRegularExpressionMatch match = expression.match(subject, offset);
    if (!match.isValid())
    {
      AStatus = QStringLiteral("Replace cut short: the regular expression exceeded its match limit after offset %1")
                  .arg(offset);
      return false;
    }
    if (!match.hasMatch())
      break;
    // "\K" can leave a match that starts before the last one ended: it stays unreplaced.
    if (match.capturedStart() < done)
    {
      // Going at least one character on keeps the loop from repeating the same match forever.
      offset = std::max(match.capturedEnd(), offset + 1);
      continue;
    }
    // For "aXbX" with X replaced by "-", the first round adds "a" and "-" and sets done to 2, the
    // second adds "b" and "-", giving "a-b-".
    result += QStringView(AText).mid(done, match.capturedStart() - done);
    result += ExpandGroupReferences(AReplaceText, AText, match, groups);
    done = match.capturedEnd();
    offset = std::max(done, offset + 1);
    // The clock is read only after a replacement; past the limit, the partial result is dropped.
    if (clock.elapsed() > TRodiziziRegexSearch::DefaultTimeLimit)
    {
      AStatus = QStringLiteral("Replace cut short: the replace ran out of its time limit of %1 ms after offset %2")
                  .arg(TRodiziziRegexSearch::DefaultTimeLimit)
                  .arg(offset);
      return false;
    }
  }
  // Without a match done is still 0, so the whole text is copied and the answer is true.
  result += QStringView(AText).mid(done);
  AText = result;
  return true;
}
