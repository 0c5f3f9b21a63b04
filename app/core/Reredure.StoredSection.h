#pragma once

#include <QHash>
#include <QString>

class TIniFile;

// The keys of one section of numbered entries (GUID1, ALIAS1, GUID2 ...), read in one
// pass and found by their upper-case names.
class TStoredSection
{
public:
  TStoredSection(TIniFile& AIni, const QString& ASection);

  // "Count", but never beyond the highest entry number a key carries, so that a count
  // edited by hand cannot make entries that the section has nothing for.
  int RowCount() const;
  // The value of the key, or null when the section has no such key.
  const QString* Find(const QString& AUpperKey) const;

private:
  QHash<QString, QString> FValues;
  int FHighestRow = 0;
};
