/*
 * Brings typed numbers to one form with a point, without checking that the rest are digits. With a
 * decimal comma "1,5" gives "1.5", "1.5" stays as it is, and "1.000,5" gives nothing.
 */
#include "platform/TypedNumber.h"

#include <QLocale>

std::optional<QString> TypedNumberText(const QString& AText)
{
  const QLocale locale;
  const QString decimal = locale.decimalPoint();
  const QString group = locale.groupSeparator();
  QString text = AText.trimmed();
  if (decimal != QLatin1String("."))
  {
    // A point beside the locale's decimal separator can only group.
    if (text.contains(decimal) && text.contains(QLatin1Char('.')))
      return std::nullopt;
    text.replace(decimal, QLatin1String("."));
  }
  // A group separator that is itself a point cannot be tested here, because by now a point is the
  // decimal mark; the count of points catches "1.2.3".
  const bool grouped = !group.isEmpty() && group != QLatin1String(".") && text.contains(group);
  if (grouped || text.contains(QLatin1Char(',')) || text.count(QLatin1Char('.')) > 1)
    return std::nullopt;
  return text;
}

QString TypedNumberSeparatorMessage(const QString& AText, const QString& AKind)
{
  const QString decimal = QLocale().decimalPoint();
  const QString marks = decimal == QLatin1String(".") ? QStringLiteral("\".\"") : QStringLiteral("\"%1\" or \".\"").arg(decimal);
  return QStringLiteral("'%1' is not a valid %2: the decimals follow %3, and thousands are not separated")
    .arg(AText.trimmed(), AKind, marks);
}
