#pragma once

#include <QChar>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// Dates and times written in the platform's format letters: "d" day, "m" month (a
// minute right after an hour), "n" minute, "y" year, "h" hour, "s" second, "z"
// millisecond, "t" the locale's time formats, "c" the short date and long time,
// "am/pm", "a/p" and "ampm" for the 12-hour clock, "/" and ":" the separators, and
// text in single or double quotes as it stands.
struct TFormatSettings
{
  QString ShortDateFormat;
  QString LongDateFormat;
  QString ShortTimeFormat;
  QString LongTimeFormat;
  QChar DateSeparator = QLatin1Char('/');
  QChar TimeSeparator = QLatin1Char(':');
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  QStringList ShortMonthNames;
  QStringList LongMonthNames;
  QStringList ShortDayNames;
  QStringList LongDayNames;

  // The formats, separators and names of the locale, its formats in the platform's
  // letters.
  static TFormatSettings FromLocale(const QLocale& ALocale);
};

// An empty format is "c": the short date and, unless the time is exactly midnight, a
// blank and the long time.
QString FormatDateTime(const QString& AFormat, const QDateTime& AValue, const TFormatSettings& ASettings);

// A text that FormatDateTime wrote in AFormat, read back: the date when the format shows
// day, month and year, the time of day when it shows the hour, and the span of time
// that values shown alike fall in (a minute for "hh:nn", a day for a date alone; 0 for
// the date that "c" shows alone, which is exactly midnight). None for a text the format
// does not give.
struct TScannedDateTime
{
  QDate Date;
  std::optional<QTime> Time;
  qint64 SpanMsecs = 0;
};
std::optional<TScannedDateTime> ScanDateTime(const QString& AFormat, const QString& AText, const TFormatSettings& ASettings);

// A format in Qt's letters ("dd.MM.yyyy HH:mm") in the platform's ("dd.mm.yyyy hh:nn").
QString QtToPlatformDateTimeFormat(const QString& AQtFormat);

// How the grids show date and time values: with the locale's formats, or with the
// custom ones the program's options give.
struct TGridDateTimeSettings
{
  bool UseCustomFormats = false;
  TFormatSettings FormatSettings = TFormatSettings::FromLocale(QLocale());
};
TGridDateTimeSettings& GridDateTimeSettings();
