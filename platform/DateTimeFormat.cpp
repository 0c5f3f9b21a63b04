/*
 * Writes dates and times by a format string, reads them back by the same format, and builds the
 * settings both need from a locale. Writer and reader walk the format with matching branches in
 * the same order, one run of letters at a time, and follow formats named inside formats
 * recursively; a change to one branch needs its twin. The reader gathers the parts first and
 * checks them together at the end. Qt's own patterns are translated beforehand, since there a
 * capital M is the month and a small one the minute.
 */
#include "platform/DateTimeFormat.h"

#include <algorithm>

namespace {

constexpr qint64 MsecsPerHour = 3600000;
constexpr qint64 MsecsPerMinute = 60000;
constexpr qint64 MsecsPerDay = 24 * MsecsPerHour;

// Formats that name other formats ("ddddd", "t", "c") are followed this deep; a
// locale format that names itself stops there.
constexpr int MaxNesting = 3;

// The length of the run of ALetter (either case) at AIndex.
qsizetype Run(const QString& AFormat, qsizetype AIndex, QChar ALetter)
{
  // ALetter must be in lower case, as only the format's side is folded.
  qsizetype end = AIndex;
  while (end < AFormat.size() && AFormat[end].toLower() == ALetter)
    ++end;
  return end - AIndex;
}

// An am/pm marker at AIndex: its length, 0 when there is none.
qsizetype AmPmLength(const QString& AFormat, qsizetype AIndex)
{
  const QStringView rest = QStringView(AFormat).mid(AIndex);
  if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive))
    return 5;
  if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive))
    return 4;
  if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive))
    return 3;
  return 0;
}

// Whether an am/pm marker follows the hour at AIndex before the next hour.
bool TwelveHour(const QString& AFormat, qsizetype AIndex)
{
  // Each hour looks ahead for itself: in "h:nn am/pm" the hour is on the twelve-hour clock, while
  // in "hh:nn - h:nn am/pm" the search for the first hour stops at the second, and the first stays
  // on twenty-four.
  for (qsizetype i = AIndex; i < AFormat.size(); ++i)
  {
    if (AFormat[i].toLower() == QLatin1Char('h') && i > AIndex && AFormat[i - 1].toLower() != QLatin1Char('h'))
      return false;
    if (AmPmLength(AFormat, i) > 0)
      return true;
  }
  return false;
}

// Holds references to the value and the settings, so it must not outlive either; FormatDateTime
// uses it within one call.
class TDateTimeWriter
{
public:
  TDateTimeWriter(const QDateTime& AValue, const TFormatSettings& ASettings) : FValue(AValue), FSettings(ASettings) {}

  void Write(const QString& AFormat, int ANesting);
  QString Result() const { return FResult; }

private:
  void WriteAmPm(const QString& AMarker);
  // ADigits is a least width: day 5 gives 5 for "d" and 05 for "dd", and day 31 gives 31 for both.
  void WriteNumber(int AValue, int ADigits) { FResult += QString::number(AValue).rightJustified(ADigits, QLatin1Char('0')); }
  void WriteNested(const QString& AFormat, int ANesting);
  // An index outside the list gives an empty text, as for the month of an invalid date.
  static QString Name(const QStringList& ANames, int AIndex) { return ANames.value(AIndex); }

  const QDateTime& FValue;
  const TFormatSettings& FSettings;
  QString FResult;
};

void TDateTimeWriter::WriteAmPm(const QString& AMarker)
{
  const bool pm = FValue.time().hour() >= 12;
  // The "ampm" form takes its texts from the settings; the others cut them from the marker itself,
  // which keeps its letter case: "A/P" gives A or P.
  if (AMarker.compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0)
    FResult += pm ? FSettings.TimePMString : FSettings.TimeAMString;
  else if (AMarker.size() == 3)
    FResult += pm ? AMarker.at(2) : AMarker.at(0);
  else
    FResult += pm ? AMarker.mid(3, 2) : AMarker.left(2);
}

void TDateTimeWriter::WriteNested(const QString& AFormat, int ANesting)
{
  // A format nested too deep adds nothing here, while the reader fails on it.
  if (ANesting < MaxNesting)
    Write(AFormat, ANesting + 1);
}

void TDateTimeWriter::Write(const QString& AFormat, int ANesting)
{
  const QDate date = FValue.date();
  const QTime time = FValue.time();
  // Set by an hour so that a following "m" or "mm" means minutes. Separators and quoted text leave
  // it alone: in "hh:mm dd/mm" the first "mm" is the minute, the second the month.
  bool afterHour = false;
  qsizetype i = 0;
  while (i < AFormat.size())
  {
    const QChar c = AFormat[i];
    const QChar lower = c.toLower();
    qsizetype length = 1;
    bool hour = false;
    if (c == QLatin1Char('"') || c == QLatin1Char('\''))
    {
      const qsizetype end = AFormat.indexOf(c, i + 1);
      length = (end < 0 ? AFormat.size() : end + 1) - i;
      FResult += AFormat.mid(i + 1, end < 0 ? -1 : end - i - 1);
    }
    else if (lower == QLatin1Char('d'))
    {
      length = Run(AFormat, i, lower);
      switch (length)
      {
      case 1:
      case 2: WriteNumber(date.day(), int(length)); break;
      // Qt numbers Monday 1 to Sunday 7; the remainder puts Sunday at 0, where Names puts it.
      case 3: FResult += Name(FSettings.ShortDayNames, date.dayOfWeek() % 7); break;
      case 4: FResult += Name(FSettings.LongDayNames, date.dayOfWeek() % 7); break;
      case 5: WriteNested(FSettings.ShortDateFormat, ANesting); break;
      default: WriteNested(FSettings.LongDateFormat, ANesting); break;
      }
    }
    else if (lower == QLatin1Char('m'))
    {
      length = Run(AFormat, i, lower);
      if (afterHour && length <= 2)
        WriteNumber(time.minute(), int(length));
      else if (length <= 2)
        WriteNumber(date.month(), int(length));
      else
        FResult += Name(length == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames, date.month() - 1);
    }
    else if (lower == QLatin1Char('y'))
    {
      length = Run(AFormat, i, lower);
      // 2026 becomes 26 for one or two letters and 2026 for three or more.
      WriteNumber(length <= 2 ? date.year() % 100 : date.year(), length <= 2 ? 2 : 4);
    }
    else if (lower == QLatin1Char('h'))
    {
      length = Run(AFormat, i, lower);
      int value = time.hour();
      // Hour 0 becomes 12, 12 stays 12 and 13 becomes 1.
      if (TwelveHour(AFormat, i + length))
        value = value % 12 == 0 ? 12 : value % 12;
      WriteNumber(value, length == 1 ? 1 : 2);
      hour = true;
    }
    else if (lower == QLatin1Char('n') || lower == QLatin1Char('s'))
    {
      length = Run(AFormat, i, lower);
      WriteNumber(lower == QLatin1Char('n') ? time.minute() : time.second(), length == 1 ? 1 : 2);
    }
    else if (lower == QLatin1Char('z'))
    {
      length = Run(AFormat, i, lower);
      WriteNumber(time.msec(), length >= 3 ? 3 : 1);
    }
    else if (lower == QLatin1Char('t'))
    {
      length = Run(AFormat, i, lower);
      WriteNested(length == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, ANesting);
    }
    else if (lower == QLatin1Char('c') && ANesting < MaxNesting)
    {
      // At the nesting limit this branch is passed over, and the "c" is written as a plain letter.
      WriteNested(FSettings.ShortDateFormat, ANesting);
      if (time != QTime(0, 0))
      {
        FResult += QLatin1Char(' ');
        WriteNested(FSettings.LongTimeFormat, ANesting);
      }
    }
    else if (lower == QLatin1Char('a') && AmPmLength(AFormat, i) > 0)
    {
      length = AmPmLength(AFormat, i);
      WriteAmPm(AFormat.mid(i, length));
    }
    else if (c == QLatin1Char('/'))
      FResult += FSettings.DateSeparator;
    else if (c == QLatin1Char(':'))
      FResult += FSettings.TimeSeparator;
    else
      FResult += c;
    // Only another letter ends the hour's claim on a following "m".
    if (hour)
      afterHour = true;
    else if (c.isLetter())
      afterHour = false;
    i += length;
  }
}

// Reads a text back in the format that wrote it, part by part.
class TDateTimeReader
{
public:
  TDateTimeReader(const QString& AText, const TFormatSettings& ASettings) : FText(AText.trimmed()), FSettings(ASettings) {}

  // False at the first part that does not fit; the fields read until then stay filled, so a reader
  // serves one attempt.
  bool Read(const QString& AFormat, int ANesting);
  std::optional<TScannedDateTime> Result() const;

private:
  bool Number(int AMaxDigits, int& AValue);
  bool Match(QStringView AText);
  bool MatchName(const QStringList& ANames, int* AIndex);
  bool ReadAmPm(const QString& AMarker);
  bool ReadNested(const QString& AFormat, int ANesting) { return ANesting < MaxNesting && Read(AFormat, ANesting + 1); }
  // The shortest span a part read so far stands for.
  void Shows(qint64 AMsecs) { FSpan = std::min(FSpan, AMsecs); }

  QString FText;
  const TFormatSettings& FSettings;
  qsizetype FPos = 0;
  // -1 marks a part not read yet; minutes and smaller parts start at 0, so an hour alone makes a
  // full time.
  int FYear = -1;
  int FYearDigits = 0;
  int FMonth = -1;
  int FDay = -1;
  int FHour = -1;
  int FMinute = 0;
  int FSecond = 0;
  int FMsec = 0;
  std::optional<bool> FPm;
  // Starts at a day, and smaller parts lower it: reading hours and minutes ends at 60000.
  qint64 FSpan = MsecsPerDay;
};

bool TDateTimeReader::Number(int AMaxDigits, int& AValue)
{
  int digits = 0;
  int value = 0;
  // The limit splits digits that run together: with "yyyymmdd" the text 20260131 gives 2026, 1 and
  // 31. The callers here ask for 4 digits at most, so the value cannot overflow.
  while (digits < AMaxDigits && FPos < FText.size() && FText[FPos] >= QLatin1Char('0') && FText[FPos] <= QLatin1Char('9'))
  {
    value = value * 10 + (FText[FPos++].unicode() - '0');
    ++digits;
  }
  AValue = value;
  return digits > 0;
}

bool TDateTimeReader::Match(QStringView AText)
{
  // FPos moves only on a match, so a caller can try another text at the same place.
  if (!QStringView(FText).mid(FPos).startsWith(AText, Qt::CaseInsensitive))
    return false;
  FPos += AText.size();
  return true;
}

// The longest of the names that the text goes on with.
bool TDateTimeReader::MatchName(const QStringList& ANames, int* AIndex)
{
  qsizetype longest = 0;
  for (int i = 0; i < ANames.size(); ++i)
    if (ANames[i].size() > longest && QStringView(FText).mid(FPos).startsWith(ANames[i], Qt::CaseInsensitive))
    {
      longest = ANames[i].size();
      if (AIndex)
        *AIndex = i;
    }
  FPos += longest;
  return longest > 0;
}

bool TDateTimeReader::ReadAmPm(const QString& AMarker)
{
  QString am = AMarker.left(2);
  QString pm = AMarker.mid(3, 2);
  if (AMarker.compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0)
  {
    am = FSettings.TimeAMString;
    pm = FSettings.TimePMString;
  }
  else if (AMarker.size() == 3)
  {
    am = AMarker.at(0);
    pm = AMarker.at(2);
  }
  if (Match(pm))
    FPm = true;
  else if (Match(am))
    FPm = false;
  return FPm.has_value();
}

bool TDateTimeReader::Read(const QString& AFormat, int ANesting)
{
  bool afterHour = false;
  qsizetype i = 0;
  while (i < AFormat.size())
  {
    const QChar c = AFormat[i];
    const QChar lower = c.toLower();
    qsizetype length = 1;
    bool hour = false;
    bool ok = true;
    if (c == QLatin1Char('"') || c == QLatin1Char('\''))
    {
      const qsizetype end = AFormat.indexOf(c, i + 1);
      length = (end < 0 ? AFormat.size() : end + 1) - i;
      // Quoted text must stand in the input without its quotes; letter case is ignored.
      ok = Match(QStringView(AFormat).mid(i + 1, end < 0 ? -1 : end - i - 1));
    }
    else if (lower == QLatin1Char('d'))
    {
      // A day name must be there but is then dropped: it is not compared with the date.
      length = Run(AFormat, i, lower);
      if (length <= 2)
        ok = Number(2, FDay);
      else if (length <= 4)
        ok = MatchName(length == 3 ? FSettings.ShortDayNames : FSettings.LongDayNames, nullptr);
      else
        ok = ReadNested(length == 5 ? FSettings.ShortDateFormat : FSettings.LongDateFormat, ANesting);
    }
    else if (lower == QLatin1Char('m'))
    {
      length = Run(AFormat, i, lower);
      if (afterHour && length <= 2)
      {
        ok = Number(2, FMinute);
        Shows(MsecsPerMinute);
      }
      else if (length <= 2)
        ok = Number(2, FMonth);
      else
      {
        ok = MatchName(length == 3 ? FSettings.ShortMonthNames : FSettings.LongMonthNames, &FMonth);
        // MatchName counts from 0, while QDate counts months from 1.
        ++FMonth;
      }
    }
    else if (lower == QLatin1Char('y'))
    {
      length = Run(AFormat, i, lower);
      FYearDigits = length <= 2 ? 2 : 4;
      // The width is kept because Result expands years of two digits.
      ok = Number(FYearDigits, FYear);
    }
    else if (lower == QLatin1Char('h'))
    {
      length = Run(AFormat, i, lower);
      ok = Number(2, FHour);
      Shows(MsecsPerHour);
      hour = true;
    }
    else if (lower == QLatin1Char('n') || lower == QLatin1Char('s'))
    {
      length = Run(AFormat, i, lower);
      ok = Number(2, lower == QLatin1Char('n') ? FMinute : FSecond);
      Shows(lower == QLatin1Char('n') ? MsecsPerMinute : 1000);
    }
    else if (lower == QLatin1Char('z'))
    {
      length = Run(AFormat, i, lower);
      ok = Number(3, FMsec);
      Shows(1);
    }
    else if (lower == QLatin1Char('t'))
    {
      length = Run(AFormat, i, lower);
      ok = ReadNested(length == 1 ? FSettings.ShortTimeFormat : FSettings.LongTimeFormat, ANesting);
    }
    else if (lower == QLatin1Char('c') && ANesting < MaxNesting)
    {
      // The date comes first; text left after it must be a blank and the long time. With none left
      // the span becomes 0, since the value is then one exact moment.
      ok = ReadNested(FSettings.ShortDateFormat, ANesting);
      // The date alone is shown at exactly midnight.
      if (ok && FPos == FText.size())
        FSpan = 0;
      else
        ok = ok && Match(u" ") && ReadNested(FSettings.LongTimeFormat, ANesting);
    }
    else if (lower == QLatin1Char('a') && AmPmLength(AFormat, i) > 0)
    {
      length = AmPmLength(AFormat, i);
      ok = ReadAmPm(AFormat.mid(i, length));
    }
    else if (c == QLatin1Char('/'))
      ok = Match(QString(FSettings.DateSeparator));
    else if (c == QLatin1Char(':'))
      ok = Match(QString(FSettings.TimeSeparator));
    else
      ok = Match(QString(c));
    if (!ok)
      return false;
    if (hour)
      afterHour = true;
    else if (c.isLetter())
      afterHour = false;
    i += length;
  }
  return true;
}

std::optional<TScannedDateTime> TDateTimeReader::Result() const
{
  // Left-over text fails the whole: a format used up early does not accept a longer input.
  if (FPos != FText.size())
    return std::nullopt;
  TScannedDateTime result;
  result.SpanMsecs = FSpan;
  // A date needs all three parts; a format without a year leaves Date at its initial value.
  if (FYear >= 0 && FMonth > 0 && FDay > 0)
  {
    // In 2026 the limit below is (2026 - 1950) % 100 = 76, so 75 becomes 2075 and 76 becomes 1976.
    int year = FYear;
    // Two digits of a year stand for the year within 50 years of now, as the server reads them.
    if (FYearDigits == 2)
      year += year < (QDate::currentDate().year() - 1950) % 100 ? 2000 : 1900;
    result.Date = QDate(year, FMonth, FDay);
    if (!result.Date.isValid())
      return std::nullopt;
  }
  if (FHour >= 0)
  {
    int hour = FHour;
    if (FPm)
    {
      if (hour < 1 || hour > 12)
        return std::nullopt;
      // 12 am gives 0, 12 pm gives 12 and 1 pm gives 13.
      hour = hour % 12 + (*FPm ? 12 : 0);
    }
    const QTime time(hour, FMinute, FSecond, FMsec);
    if (!time.isValid())
      return std::nullopt;
    result.Time = time;
  }
  return result;
}

QString FirstNonLetterOf(const QString& AText, QChar ADefault)
{
  // Letters, blanks and quotes are skipped, so "dd.mm.yyyy" yields the dot. The result always
  // holds one character, which the at(0) in FromLocale relies on.
  for (QChar c : AText)
    if (!c.isLetter() && c != QLatin1Char(' ') && c != QLatin1Char('\'') && c != QLatin1Char('"'))
      return QString(c);
  return QString(ADefault);
}

QStringList Names(const QLocale& ALocale, bool AMonths, QLocale::FormatType AType)
{
  // Days start with Sunday, Qt's day 7, to match the writer's dayOfWeek() % 7; months start with
  // January at 0.
  QStringList names;
  if (AMonths)
    for (int m = 1; m <= 12; ++m)
      names.append(ALocale.monthName(m, AType));
  else
    for (int d = 0; d < 7; ++d)
      names.append(ALocale.dayName(d == 0 ? 7 : d, AType));
  return names;
}

} // namespace

TFormatSettings TFormatSettings::FromLocale(const QLocale& ALocale)
{
  TFormatSettings s;
  s.ShortDateFormat = QtToPlatformDateTimeFormat(ALocale.dateFormat(QLocale::ShortFormat));
  s.LongDateFormat = QtToPlatformDateTimeFormat(ALocale.dateFormat(QLocale::LongFormat));
  s.ShortTimeFormat = QtToPlatformDateTimeFormat(ALocale.timeFormat(QLocale::ShortFormat));
  s.LongTimeFormat = QtToPlatformDateTimeFormat(ALocale.timeFormat(QLocale::LongFormat));
  // Both separators are cut from the translated formats, which must be filled by now.
  s.DateSeparator = FirstNonLetterOf(s.ShortDateFormat, QLatin1Char('/')).at(0);
  s.TimeSeparator = FirstNonLetterOf(s.LongTimeFormat, QLatin1Char(':')).at(0);
  s.TimeAMString = ALocale.amText();
  s.TimePMString = ALocale.pmText();
  s.ShortMonthNames = Names(ALocale, true, QLocale::ShortFormat);
  s.LongMonthNames = Names(ALocale, true, QLocale::LongFormat);
  s.ShortDayNames = Names(ALocale, false, QLocale::ShortFormat);
  s.LongDayNames = Names(ALocale, false, QLocale::LongFormat);
  return s;
}

QString FormatDateTime(const QString& AFormat, const QDateTime& AValue, const TFormatSettings& ASettings)
{
  TDateTimeWriter writer(AValue, ASettings);
  writer.Write(AFormat.isEmpty() ? QStringLiteral("c") : AFormat, 0);
  return writer.Result();
}

QString QtToPlatformDateTimeFormat(const QString& AQtFormat)
{
  QString result;
  qsizetype i = 0;
  while (i < AQtFormat.size())
  {
    const QChar c = AQtFormat[i];
    qsizetype run = 1;
    while (i + run < AQtFormat.size() && AQtFormat[i + run] == c)
      ++run;
    if (c == QLatin1Char('\''))
    {
      const qsizetype end = AQtFormat.indexOf(c, i + 1);
      // The inside is copied untranslated, so that its letters are not taken for date parts.
      result += QLatin1Char('"') + AQtFormat.mid(i + 1, end < 0 ? -1 : end - i - 1) + QLatin1Char('"');
      i = end < 0 ? AQtFormat.size() : end + 1;
      continue;
    }
    // M becomes m and m becomes n, so "h:mm AP" turns into "h:nn AM/PM", and the minute no longer
    // depends on an hour before it.
    if (c == QLatin1Char('M'))
      result += QString(run, QLatin1Char('m'));
    else if (c == QLatin1Char('m'))
      result += QString(run, QLatin1Char('n'));
    else if (c == QLatin1Char('H') || c == QLatin1Char('h'))
      result += QString(run, QLatin1Char('h'));
    else if (c == QLatin1Char('A') || c == QLatin1Char('a'))
    {
      // The marker now decides the twelve-hour clock alone, as H and h both became h.
      result += c == QLatin1Char('A') ? QStringLiteral("AM/PM") : QStringLiteral("am/pm");
      // Takes the P along with the A, so that it is not copied as text.
      if (i + 1 < AQtFormat.size() && AQtFormat[i + 1].toLower() == QLatin1Char('p'))
        ++run;
    }
    else if (c == QLatin1Char('t'))
    {
      // No zone letter: the blank before it goes too.
      if (result.endsWith(QLatin1Char(' ')))
        result.chop(1);
    }
    else
      result += AQtFormat.mid(i, run);
    i += run;
  }
  return result;
}

std::optional<TScannedDateTime> ScanDateTime(const QString& AFormat, const QString& AText, const TFormatSettings& ASettings)
{
  // Read must succeed before Result is asked, since Result checks the parts but not whether the
  // format was followed to its end.
  TDateTimeReader reader(AText, ASettings);
  if (!reader.Read(AFormat.isEmpty() ? QStringLiteral("c") : AFormat, 0))
    return std::nullopt;
  return reader.Result();
}

TGridDateTimeSettings& GridDateTimeSettings()
{
  // One object for the whole program, made at the first call; callers get a reference, so what one
  // changes shows to later ones.
  static TGridDateTimeSettings settings;
  return settings;
}
