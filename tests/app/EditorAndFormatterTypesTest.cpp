#include "rodizizi/model/Rodizizi.Types.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

// The SQL editor highlights and formats its text, so one unit sees the token types of the
// editor's highlighter and those of the SQL formatter, which share names.
static_assert(std::is_same_v<decltype(ttString), TSQLTokenType>);
static_assert(std::is_same_v<decltype(ttNumber), TSQLTokenType>);
static_assert(std::is_same_v<decltype(Types::ttString), TRodiziziRangeType>);
static_assert(std::is_same_v<decltype(Types::ttNumber), TRodiziziRangeType>);

TEST(EditorAndFormatterTypes, BothTokenTypeSetsMeetInOneUnit)
{
  TSQLTokenizer tokenizer;
  std::vector<TSQLTokenType> types;
  for (const TSQLToken* token : tokenizer.Execute(QStringLiteral("'x' 1")))
    types.push_back(token->TokenType());
  EXPECT_EQ(types, (std::vector<TSQLTokenType>{ttString, ttWhitespace, ttNumber}));
}
