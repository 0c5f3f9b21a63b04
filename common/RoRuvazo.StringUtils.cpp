#include "common/RoRuvazo.StringUtils.h"

#include <QLocale>

#include <algorithm>

bool MatchString(const QString& AText, std::initializer_list<QString> AValues, bool ACaseSensitive)
{
  if (ACaseSensitive)
    return std::find(AValues.begin(), AValues.end(), AText) != AValues.end();
  const QLocale locale;
  const QString text = locale.toUpper(AText);
  for (const QString& value : AValues)
    if (locale.toUpper(value) == text)
      return true;
  return false;
}
