#include "app/core/Reredure.StoredSection.h"

#include "common/RoRuvazo.IniFile.h"

#include <algorithm>

namespace {

// The number a key ends in; 0 for a key without one.
int RowOfKey(const QString& AKey)
{
  qsizetype start = AKey.size();
  while (start > 0 && AKey.at(start - 1).isDigit())
    --start;
  bool ok = false;
  const int row = QStringView(AKey).mid(start).toInt(&ok);
  return ok && start > 0 ? row : 0;
}

} // namespace

TStoredSection::TStoredSection(TIniFile& AIni, const QString& ASection)
{
  AIni.ReadSectionValues(ASection, [this](QStringView AName, QStringView AValue) {
    const QString key = AName.toString().toUpper();
    FHighestRow = std::max(FHighestRow, RowOfKey(key));
    if (!FValues.contains(key))
      FValues.insert(key, AValue.toString());
  });
}

int TStoredSection::RowCount() const
{
  const QString* count = Find(QStringLiteral("COUNT"));
  return std::clamp(count ? IniStrToInt(*count, 0) : 0, 0, FHighestRow);
}

const QString* TStoredSection::Find(const QString& AUpperKey) const
{
  const auto found = FValues.constFind(AUpperKey);
  return found == FValues.cend() ? nullptr : &found.value();
}
