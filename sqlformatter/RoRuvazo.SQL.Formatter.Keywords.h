#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QHash>
#include <QString>

#include <optional>
#include <span>

// One keyword of the fixed keyword table, with its type and the dialects (bit n for the
// TDatabase of ordinal n) whose keyword set holds it.
struct TKeywordTableEntry
{
  const char* Keyword;
  TKeywordType KeywordType;
  quint16 Databases;
};

// Upper-case keyword to keyword type, for one dialect; keys compare exactly.
using TKeywordDictionary = QHash<QString, TKeywordType>;

std::span<const TKeywordTableEntry> KeywordTable();

// The keywords of one dialect; a keyword given twice raises EListError "Duplicates not allowed".
TKeywordDictionary InitializeKeywords(TDatabase ADatabase);

// The type of a word, which is upper-cased first (locale-independent); none for a name.
std::optional<TKeywordType> FindKeyword(const TKeywordDictionary& AKeywordList, QStringView AWord);

// Every key, sorted by UTF-16 code units, one per line with CR LF between them.
QString KeywordsText(const TKeywordDictionary& AKeywordList);
