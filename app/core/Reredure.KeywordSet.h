#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

// The SQL keywords, asked about every name a generated script writes. An open-addressed
// table keyed by the length and four characters of a word: a lookup neither hashes the
// whole name nor makes an upper-case copy of it.
class TKeywordSet
{
public:
  // Words that are not plain ASCII identifiers are left out: no plain name can match them.
  void Assign(const QStringList& AUpperCaseWords);
  void Clear();
  // AName holds only ASCII letters, digits, "$" and "_", in any case.
  bool ContainsPlainName(QStringView AName) const noexcept;

private:
  struct TSlot
  {
    quint32 Key = 0;
    QString Word;
  };

  static quint32 Key(QStringView AName) noexcept;

  std::vector<TSlot> FSlots;
  quint32 FShift = 32;
  qsizetype FMinLength = 1;
  qsizetype FMaxLength = 0;
};
