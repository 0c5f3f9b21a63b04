#include "rodizizi/model/Rodizizi.Search.Normal.h"

namespace
{

bool IsDelimiter(QChar AChar)
{
  return AChar.unicode() < 0x21 || AChar.isSpace() ||
         !(AChar.isLetter() || AChar.isDigit() || AChar == u'_');
}

}

// One code unit for one code unit, so that offsets in the lowered copy are offsets in the text.
QString RodiziziLowerCase(const QString& AText)
{
  QString result(AText.size(), Qt::Uninitialized);
  const char16_t* source = reinterpret_cast<const char16_t*>(AText.constData());
  char16_t* target = reinterpret_cast<char16_t*>(result.data());
  for (qsizetype i = 0, n = AText.size(); i < n; ++i)
  {
    const char16_t c = source[i];
    if (c < 0x80)
      target[i] = (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c;
    else
      target[i] = QChar(c).toLower().unicode();
  }
  return result;
}

TRodiziziNormalSearch::TRodiziziNormalSearch(bool AExtended, const QString& ALineBreak)
  : FExtended(AExtended), FLineBreak(ALineBreak)
{
}

QString TRodiziziNormalSearch::WorkingPattern(const QString& ACasedPattern) const
{
  return FCaseSensitive ? ACasedPattern : RodiziziLowerCase(ACasedPattern);
}

void TRodiziziNormalSearch::SetPattern(const QString& AValue)
{
  QString pattern = AValue;
  if (FExtended)
  {
    pattern.replace(QLatin1String("\\n"), FLineBreak);
    pattern.replace(QLatin1String("\\t"), QString(QChar(0x09)));
    // The joined text carries U+0000 wherever the lines hold U+001A, so that is what "\0" finds.
    pattern.replace(QLatin1String("\\0"), QString(QChar(0x00)));
  }
  // Compared with the pattern as given: a pattern differing only in case must still replace it.
  if (pattern != FCasedPattern)
  {
    FCasedPattern = pattern;
    FPattern = WorkingPattern(pattern);
    FShiftInitialized = false;
  }
  FCount = 0;
}

void TRodiziziNormalSearch::CaseSensitiveChanged()
{
  FPattern = WorkingPattern(FCasedPattern);
  FShiftInitialized = false;
}

bool TRodiziziNormalSearch::Finished() const noexcept
{
  return !(FRun < FTextLength && FPatternLength < FTextLength);
}

void TRodiziziNormalSearch::InitShiftTable()
{
  const qsizetype m = FPattern.size();
  FPatternLength = m;
  FShift.fill(m + 1);
  for (qsizetype j = 1; j <= m; ++j)
    FShift[FPattern[j - 1].unicode() & 0xFF] = m + 1 - j;
  FLookAt = m;
  for (qsizetype k = 1; k < m; ++k)
    if (FPattern[m - 1 - k] == FPattern[m - 1])
    {
      FLookAt = k;
      break;
    }
  FShiftInitialized = true;
}

int TRodiziziNormalSearch::FindFirst(const QString& AText)
{
  if (!FShiftInitialized)
    InitShiftTable();
  if (FPatternLength == 0)
  {
    FStatus = QStringLiteral("Pattern is empty");
    return 0;
  }
  FTextLength = AText.size();
  if (FTextLength < FPatternLength)
    return 0;
  FTextToSearch = FCaseSensitive ? AText : RodiziziLowerCase(AText);
  FRun = -1;
  return Next();
}

bool TRodiziziNormalSearch::IsWholeWord(qsizetype AStart, qsizetype AEnd) const
{
  const QChar* text = FTextToSearch.constData();
  // The string's terminating zero stands for the character after a match at the very end.
  return (AStart == 0 || IsDelimiter(text[AStart - 1])) && IsDelimiter(text[AEnd]);
}

int TRodiziziNormalSearch::Next()
{
  if (FPatternLength == 0 || FTextToSearch.isEmpty())
    return 0;
  const char16_t* text = reinterpret_cast<const char16_t*>(FTextToSearch.constData());
  const char16_t* pattern = reinterpret_cast<const char16_t*>(FPattern.constData());
  const qsizetype m = FPatternLength;
  const char16_t last = pattern[m - 1];
  qsizetype run = FRun + m;
  while (run < FTextLength)
  {
    if (text[run] != last)
    {
      run += FShift[text[run + 1] & 0xFF];
      continue;
    }
    const qsizetype start = run - m + 1;
    if (std::equal(pattern, pattern + m, text + start) &&
        (!FWholeWordsOnly || IsWholeWord(start, run + 1)))
    {
      FRun = run;
      ++FCount;
      return static_cast<int>(start + 1);
    }
    run += FLookAt;
    if (run >= FTextLength)
      break;
    run += FShift[text[run] & 0xFF] - 1;
  }
  FRun = run;
  return 0;
}

int TRodiziziNormalSearch::GetLength(int) const
{
  return static_cast<int>(FCasedPattern.size());
}

int TRodiziziNormalSearch::SearchAll(const QString& AText)
{
  FStatus.clear();
  Clear();
  for (int offset = FindFirst(AText); offset != 0; offset = Next())
    FResults.append(offset);
  FTextToSearch.clear();
  return static_cast<int>(FResults.size());
}
