#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <set>

class TIniFile;

// The keys of one section of numbered entries (GUID1, ALIAS1, GUID2 ...), read in one
// pass and found by their upper-case names.
class TStoredSection
{
public:
  TStoredSection(TIniFile& AIni, const QString& ASection);

  // The entry numbers from 1 to "Count" for which the section holds a key of one of
  // the upper-case names, in ascending order: a count edited by hand or damaged makes
  // no entry that the section has nothing for.
  QList<int> Rows(const QStringList& AUpperNames) const;
  // The value of the key, or null when the section has no such key.
  const QString* Find(const QString& AUpperKey) const;

private:
  QHash<QString, QString> FValues;
  // The numbers that keys end in, written as numbers are written.
  std::set<int> FNumbers;
};
