// The grids' date and time formats as a user may type them: the validation of the Display
// format page and the writing of a date and time in the format never crash, a format the
// validation accepts writes no letter it did not hold, and the output stays in proportion
// to the format.
#include "app/options/Reredure.Frame.Options.DataGrids.DisplayFormat.h"
#include "platform/DateTimeFormat.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void Fail(const char* AWhat, const QString& AFormat, const QString& AOutput)
{
  std::fprintf(stderr, "display format: %s\n--- format (hex):\n%s\n--- output:\n%s\n", AWhat,
               AFormat.toUtf8().toHex(' ').constData(), AOutput.toUtf8().constData());
  std::abort();
}

const TFormatSettings& Settings()
{
  static const TFormatSettings settings = [] {
    TFormatSettings s = TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    s.ShortDateFormat = QStringLiteral("m/d/yyyy");
    s.LongDateFormat = QStringLiteral("dddd, mmmm d, yyyy");
    s.ShortTimeFormat = QStringLiteral("h:nn AM/PM");
    s.LongTimeFormat = QStringLiteral("h:nn:ss AM/PM");
    return s;
  }();
  return settings;
}

void Check(const QString& AFormat, const QDateTime& AValue)
{
  const QString output = FormatDateTime(AFormat, AValue, Settings());
  // The longest expansion: a long date or time name, or a nested format, per character.
  if (output.size() > 64 * (AFormat.size() + 1))
    Fail("output out of proportion", AFormat, output);
  const bool date = FirstInvalidFormatLetter(AFormat, DateFormatLetters).isNull();
  const bool time = FirstInvalidFormatLetter(AFormat, TimeFormatLetters).isNull();
  // Digits, separators and the other characters a valid format holds stay as they are:
  // no letter of the month or day names comes out of a format without "mmm" or "ddd"
  // (an empty format is the locale's date and time).
  if ((date || time) && !AFormat.isEmpty() && !AFormat.contains(QLatin1String("mmm"), Qt::CaseInsensitive) &&
      !AFormat.contains(QLatin1String("ddd"), Qt::CaseInsensitive) && !AFormat.contains(QLatin1Char('t')) &&
      !AFormat.contains(QLatin1Char('a')) && !AFormat.contains(QLatin1Char('"')) && !AFormat.contains(QLatin1Char('\'')))
    for (QChar c : output)
      if (c.isLetter() && c.unicode() < 0x80 && !AFormat.contains(c))
        Fail("a valid format wrote a letter it did not hold", AFormat, output);
  (void)DisplayFormatExample(AFormat, AFormat, AValue);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ASize)
{
  const QString format = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  Check(format, QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 45)));
  Check(format, QDateTime(QDate(1999, 12, 31), QTime(0, 0)));
  return 0;
}
