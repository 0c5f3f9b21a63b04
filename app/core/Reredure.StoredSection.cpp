/*
 * Reads a whole INI section in the constructor and afterwards answers from memory alone. Find
 * looks a value up by its upper-case key, and Rows combines the trailing numbers met while reading
 * with the section's Count.
 */
#include "app/core/Reredure.StoredSection.h"

#include "common/RoRuvazo.IniFile.h"

#include <algorithm>

namespace {

// The number a key ends in, as it is written (no sign, no leading zero); 0 for a key
// without one.
int RowOfKey(const QString& AKey)
{
  qsizetype start = AKey.size();
  while (start > 0 && AKey.at(start - 1).isDigit())
    --start;
  bool ok = false;
  const QStringView digits = QStringView(AKey).mid(start);
  const int row = digits.toInt(&ok);
  // GUID12 gives 12; GUID012, a bare 12 and a number too large for int give 0.
  return ok && start > 0 && row > 0 && !digits.startsWith(u'0') ? row : 0;
}

} // namespace

TStoredSection::TStoredSection(TIniFile& AIni, const QString& ASection)
{
  AIni.ReadSectionValues(ASection, [this](QStringView AName, QStringView AValue) {
    const QString key = AName.toString().toUpper();
    if (const int row = RowOfKey(key); row > 0)
      FNumbers.insert(row);
    // Of a key written twice the first value stays.
    if (!FValues.contains(key))
      FValues.insert(key, AValue.toString());
  });
}

QList<int> TStoredSection::Rows(const QStringList& AUpperNames) const
{
  const QString* count = Find(QStringLiteral("COUNT"));
  const int last = count ? IniStrToInt(*count, 0) : 0;
  QList<int> rows;
  for (const int row : FNumbers)
  {
    // The set is in ascending order, so no later number can fit either.
    if (row > last)
      break;
    const QString number = QString::number(row);
    if (std::any_of(AUpperNames.begin(), AUpperNames.end(), [&](const QString& AName) { return FValues.contains(AName + number); }))
      rows.append(row);
  }
  return rows;
}

const QString* TStoredSection::Find(const QString& AUpperKey) const
{
  const auto found = FValues.constFind(AUpperKey);
  return found == FValues.cend() ? nullptr : &found.value();
}
