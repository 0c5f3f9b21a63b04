/*
 * Picks the keywords of one SQL dialect out of a fixed table by a dialect bit, then answers word
 * lookups and a sorted key listing from the resulting dictionary.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Keywords.h"

#include "platform/ListErrors.h"

#include <QStringList>

#include <algorithm>

#include "sqlformatter/RoRuvazo.SQL.Formatter.KeywordTable.inc"

std::span<const TKeywordTableEntry> KeywordTable()
{
  return KeywordTableEntries;
}

TKeywordDictionary InitializeKeywords(TDatabase ADatabase)
{
  TKeywordDictionary keywords;
  // Ordinal 3 gives the mask 8: an entry with Databases 12 is taken, one with 4 is skipped.
  const quint16 dialect = quint16(1u << ADatabase);
  for (const TKeywordTableEntry& entry : KeywordTable())
  {
    if (!(entry.Databases & dialect))
      continue;
    const QString keyword = QString::fromLatin1(entry.Keyword);
    // Tested first because QHash::insert would silently replace the earlier type.
    if (keywords.contains(keyword))
      throw EListError(QStringLiteral("Duplicates not allowed"));
    keywords.insert(keyword, entry.KeywordType);
  }
  return keywords;
}

std::optional<TKeywordType> FindKeyword(const TKeywordDictionary& AKeywordList, QStringView AWord)
{
  const auto found = AKeywordList.constFind(UpperCase(AWord));
  if (found == AKeywordList.constEnd())
    return std::nullopt;
  return *found;
}

QString KeywordsText(const TKeywordDictionary& AKeywordList)
{
  QStringList keys = AKeywordList.keys();
  std::sort(keys.begin(), keys.end());
  return keys.join(QStringLiteral("\r\n"));
}
