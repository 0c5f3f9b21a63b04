#include "platform/DateTimeFormat.h"

namespace {

// Formats that name other formats ("ddddd", "t", "c") are followed this deep; a
// locale format that names itself stops there.
constexpr int MaxNesting = 3;

class TDateTimeWriter
{
public:
  TDateTimeWriter(const QDateTime& AValue, const TFormatSettings& ASettings) : FValue(AValue), FSettings(ASettings) {}

  void Write(const QString& AFormat, int ANesting);
  QString Result() const { return FResult; }

private:
  // The length of the run of ALetter (either case) at AIndex.
  static qsizetype Run(const QString& AFormat, qsizetype AIndex, QChar ALetter);
  // An am/pm marker at AIndex: its length, 0 when there is none.
  static qsizetype AmPmLength(const QString& AFormat, qsizetype AIndex);
  // Whether an am/pm marker follows the hour at AIndex before the next hour.
  static bool TwelveHour(const QString& AFormat, qsizetype AIndex);
  void WriteAmPm(const QString& AMarker);
  void WriteNumber(int AValue, int ADigits) { FResult += QString::number(AValue).rightJustified(ADigits, QLatin1Char('0')); }
  void WriteNested(const QString& AFormat, int ANesting);
  static QString Name(const QStringList& ANames, int AIndex) { return ANames.value(AIndex); }

  const QDateTime& FValue;
  const TFormatSettings& FSettings;
  QString FResult;
};

qsizetype TDateTimeWriter::Run(const QString& AFormat, qsizetype AIndex, QChar ALetter)
{
  qsizetype end = AIndex;
  while (end < AFormat.size() && AFormat[end].toLower() == ALetter)
    ++end;
  return end - AIndex;
}

qsizetype TDateTimeWriter::AmPmLength(const QString& AFormat, qsizetype AIndex)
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

bool TDateTimeWriter::TwelveHour(const QString& AFormat, qsizetype AIndex)
{
  for (qsizetype i = AIndex; i < AFormat.size(); ++i)
  {
    if (AFormat[i].toLower() == QLatin1Char('h') && i > AIndex && AFormat[i - 1].toLower() != QLatin1Char('h'))
      return false;
    if (AmPmLength(AFormat, i) > 0)
      return true;
  }
  return false;
}

void TDateTimeWriter::WriteAmPm(const QString& AMarker)
{
  const bool pm = FValue.time().hour() >= 12;
  if (AMarker.compare(QLatin1String("ampm"), Qt::CaseInsensitive) == 0)
    FResult += pm ? FSettings.TimePMString : FSettings.TimeAMString;
  else if (AMarker.size() == 3)
    FResult += pm ? AMarker.at(2) : AMarker.at(0);
  else
    FResult += pm ? AMarker.mid(3, 2) : AMarker.left(2);
}

void TDateTimeWriter::WriteNested(const QString& AFormat, int ANesting)
{
  if (ANesting < MaxNesting)
    Write(AFormat, ANesting + 1);
}

void TDateTimeWriter::Write(const QString& AFormat, int ANesting)
{
  const QDate date = FValue.date();
  const QTime time = FValue.time();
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
      WriteNumber(length <= 2 ? date.year() % 100 : date.year(), length <= 2 ? 2 : 4);
    }
    else if (lower == QLatin1Char('h'))
    {
      length = Run(AFormat, i, lower);
      int value = time.hour();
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

QString FirstNonLetterOf(const QString& AText, QChar ADefault)
{
  for (QChar c : AText)
    if (!c.isLetter() && c != QLatin1Char(' ') && c != QLatin1Char('\'') && c != QLatin1Char('"'))
      return QString(c);
  return QString(ADefault);
}

QStringList Names(const QLocale& ALocale, bool AMonths, QLocale::FormatType AType)
{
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
      result += QLatin1Char('"') + AQtFormat.mid(i + 1, end < 0 ? -1 : end - i - 1) + QLatin1Char('"');
      i = end < 0 ? AQtFormat.size() : end + 1;
      continue;
    }
    if (c == QLatin1Char('M'))
      result += QString(run, QLatin1Char('m'));
    else if (c == QLatin1Char('m'))
      result += QString(run, QLatin1Char('n'));
    else if (c == QLatin1Char('H') || c == QLatin1Char('h'))
      result += QString(run, QLatin1Char('h'));
    else if (c == QLatin1Char('A') || c == QLatin1Char('a'))
    {
      result += c == QLatin1Char('A') ? QStringLiteral("AM/PM") : QStringLiteral("am/pm");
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

TGridDateTimeSettings& GridDateTimeSettings()
{
  static TGridDateTimeSettings settings;
  return settings;
}
