/*
 * Pins down the basic types the formatter is built on: enum numbers and names, the node type sets,
 * the mapping from token types to node types, the token list with its ranges, and the default
 * options. The checks use literal values, so a change to any of them has to be made here too. The
 * range tests share a fixture that fills a list with three tokens, while the others build what
 * they need on the spot.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include "platform/Exception.h"
#include "platform/ListErrors.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

namespace {

// Inserting a member in the middle of an enum shifts the numbers of those after it, and these
// samples are meant to catch that. They do not cover each member.
TEST(FormatterTypes, EnumerationsKeepTheirOrder)
{
  EXPECT_EQ(int(dbTransact), 10);
  EXPECT_EQ(int(dbSQLite), 7);
  EXPECT_EQ(int(ttDoublePipe), 24);
  EXPECT_EQ(int(ttNumber), 19);
  EXPECT_EQ(int(ktOtherKeyword), 3);
  // Node types are stored in a single byte, so their values have to stay within its range.
  EXPECT_EQ(sizeof(TNodeType), 1u);
  EXPECT_EQ(int(ntMultiLineComment), 22);
  EXPECT_EQ(int(ntSingleLineComment), 23);
  EXPECT_EQ(int(ntCommitTransaction), 24);
  EXPECT_EQ(int(ntSQLRoot), 100);
  EXPECT_EQ(int(ntWhitespace), 109);
}

TEST(FormatterTypes, NodeTypeNamesAreTheMemberNames)
{
  EXPECT_EQ(NodeTypeName(ntNone), QStringLiteral("ntNone"));
  EXPECT_EQ(NodeTypeName(ntSelectKeyword), QStringLiteral("ntSelectKeyword"));
  EXPECT_EQ(NodeTypeName(ntMultiLineComment), QStringLiteral("ntMultiLineComment"));
  EXPECT_EQ(NodeTypeName(ntWhitespace), QStringLiteral("ntWhitespace"));
  // 110 is one above ntWhitespace and has no name. The lookup answers with an empty string rather
  // than raising; QString treats null and empty as equal, so either would pass.
  EXPECT_EQ(NodeTypeName(TNodeType(110)), QString());
}

// Copying the sets into vectors makes the order count as well as the contents: whitespace comes
// before the two comment types in the second set.
TEST(FormatterTypes, NodeTypeSets)
{
  EXPECT_EQ(std::vector<TNodeType>(CommentNodeTypes.begin(), CommentNodeTypes.end()),
            (std::vector<TNodeType>{ntMultiLineComment, ntSingleLineComment}));
  EXPECT_EQ(std::vector<TNodeType>(WhitespaceAndCommentNodeTypes.begin(), WhitespaceAndCommentNodeTypes.end()),
            (std::vector<TNodeType>{ntWhitespace, ntMultiLineComment, ntSingleLineComment}));
  EXPECT_EQ(std::vector<TNodeType>(ClauseContainerNodeTypes.begin(), ClauseContainerNodeTypes.end()),
            (std::vector<TNodeType>{ntSQLClause, ntDDLProceduralBlock, ntDDLOtherBlock, ntDDLDeclareBlock}));
}

// The two lists are kept by hand, 16 types with a node type and 9 without. Nothing here loops over
// the enum, so a new token type has to be added to one of them to be tested.
TEST(FormatterTypes, TokenTypeMapCoversTheStoredTokensAndRefusesTheRest)
{
  const std::pair<TSQLTokenType, TNodeType> mapped[] = {
    {ttWhitespace, ntWhitespace}, {ttSingleLineComment, ntSingleLineComment},
    {ttMultiLineComment, ntMultiLineComment}, {ttString, ntString}, {ttNationalString, ntNationalString},
    {ttBracketQuotedName, ntBracketQuotedName}, {ttQuotedString, ntQuotedString}, {ttComma, ntComma},
    {ttPeriod, ntPeriod}, {ttAsterisk, ntAsterisk}, {ttEqualsSign, ntEqualsSign},
    {ttMonetaryValue, ntMonetaryValue}, {ttNumber, ntNumberValue}, {ttBinaryValue, ntBinaryValue},
    {ttOtherOperator, ntOtherOperator}, {ttPseudoName, ntPseudoName}};
  for (const auto& [tokenType, nodeType] : mapped)
    EXPECT_EQ(TokenTypeToNodeType(tokenType), nodeType) << int(tokenType);

  for (TSQLTokenType refused : {ttNone, ttOpenParens, ttCloseParens, ttLinebreak, ttOtherNode, ttSemicolon,
                                ttColon, ttCircumflex, ttDoublePipe})
  {
    // A try block is used instead of EXPECT_THROW because the message is checked too.
    // ADD_FAILURE() records a missing exception and lets the loop go on to the next type.
    try
    {
      TokenTypeToNodeType(refused);
      ADD_FAILURE() << "no exception for " << int(refused);
    }
    catch (const Exception& e)
    {
      EXPECT_EQ(e.Message(), QStringLiteral("Mapping not found for provided Token Type"));
    }
  }
}

// Gives each range test a fresh list with "a", "b" and "c" at indexes 0 to 2.
class TokenListRange : public testing::Test
{
protected:
  void SetUp() override
  {
    // String literals live for the whole program, so the token texts stay valid however long a
    // list or range refers to them.
    for (const char16_t* value : {u"a", u"b", u"c"})
      FList.Add(ttOtherNode, value);
  }

  // Joins the token texts in list order, so one comparison shows which tokens are present and how
  // they are arranged.
  static QString Values(const TSQLTokenList& AList)
  {
    QString values;
    for (const TSQLToken token : AList)
      values += token.Value();
    return values;
  }

  TSQLTokenList FList;
};

// GetRange() takes a start and a count, GetRangeByIndex() a first and a last index, both
// inclusive. So (1, 2) gives "bc" in the former, while (0, 1) gives "ab" in the latter.
TEST_F(TokenListRange, HoldsTheSameTokens)
{
  const TSQLTokenList range = FList.GetRange(1, 2);
  EXPECT_EQ(Values(range), QStringLiteral("bc"));
  // Equal addresses prove that the range points at the same characters and does not copy them.
  EXPECT_EQ(range.Items(0).Value().data(), FList.Items(1).Value().data()) << "the same run of the same text";
  EXPECT_EQ(Values(FList.GetRangeByIndex(0, 1)), QStringLiteral("ab"));
  EXPECT_EQ(Values(FList.GetRangeByIndex(2, 2)), QStringLiteral("c"));
}

// A count of zero or less gives an empty list before the start is looked at, so start 7 with count
// -1 does not raise. By index the count is last - first + 1: (2, 1) gives 0 and (2, -5) gives -6.
TEST_F(TokenListRange, EmptyRanges)
{
  EXPECT_EQ(FList.GetRange(0, 0).Count(), 0);
  EXPECT_EQ(FList.GetRange(7, -1).Count(), 0);
  EXPECT_EQ(FList.GetRangeByIndex(2, 1).Count(), 0);
  EXPECT_EQ(FList.GetRangeByIndex(2, -5).Count(), 0);
}

TEST_F(TokenListRange, PositionsOutsideTheListRaise)
{
  EXPECT_THROW(FList.GetRange(2, 2), EArgumentOutOfRangeException);
  EXPECT_THROW(FList.GetRange(-1, 1), EArgumentOutOfRangeException);
  // 1 + INT_MAX does not fit in an int, so the bounds check must raise here without relying on
  // that sum.
  EXPECT_THROW(FList.GetRange(1, INT_MAX), EArgumentOutOfRangeException);
  EXPECT_THROW(FList.GetRangeByIndex(0, 3), EArgumentOutOfRangeException);
  EXPECT_THROW(FList.Items(3), EArgumentOutOfRangeException);
  EXPECT_THROW(FList.Items(-1), EArgumentOutOfRangeException);
}

TEST(FormatterTypes, TokenListStartsFinished)
{
  TSQLTokenList list;
  EXPECT_FALSE(list.HasUnfinishedToken());
  list.SetHasUnfinishedToken(true);
  EXPECT_TRUE(list.HasUnfinishedToken());
}

// A caller who sets nothing formats with these values, so changing one changes the output for
// every such caller.
TEST(FormatterTypes, OptionsDefaults)
{
  const TSQLFormatterOptions options;
  EXPECT_EQ(options.IndentString(), QStringLiteral("\t"));
  EXPECT_EQ(options.MaxLineWidth(), 999);
  EXPECT_EQ(options.NewClauseLinebreaks(), 1);
  EXPECT_EQ(options.NewStatementLinebreaks(), 2);
  EXPECT_EQ(options.SpacesPerTab(), 2);
  // The ten case settings listed here start at 0; FCaseLabel, checked after the loop, is the
  // exception and starts at 1.
  for (quint8 setting : {options.FCaseColumn, options.FCaseDomain, options.FCaseFunction, options.FCaseKeyword,
                         options.FCasePackage, options.FCaseParameter, options.FCaseProcedure,
                         options.FCaseSystemTable, options.FCaseTable, options.FCaseView})
    EXPECT_EQ(setting, 0);
  EXPECT_EQ(options.FCaseLabel, 1);
  EXPECT_TRUE(options.AlignKeywordsRightInStatements());
  EXPECT_FALSE(options.BreakJoinOnSections());
  EXPECT_TRUE(options.ExpandBetweenConditions());
  EXPECT_TRUE(options.ExpandBooleanExpressions());
  EXPECT_TRUE(options.ExpandCaseStatements());
  EXPECT_TRUE(options.ExpandCommaLists());
  EXPECT_FALSE(options.ExpandGroupByClause());
  EXPECT_TRUE(options.ExpandInLists());
  EXPECT_TRUE(options.ExpandInsertStatements());
  EXPECT_TRUE(options.ExpandJoinOnBooleanExpressions());
  EXPECT_FALSE(options.ExpandOrderByClause());
  EXPECT_TRUE(options.RightPadColumnNames());
  EXPECT_FALSE(options.SpaceAfterExpandedComma());
  EXPECT_TRUE(options.TrailingCommas());
}

// All eight pointers are set first, so a null afterwards can only come from Initialize(). They
// point at a local variable, which means Initialize() may drop the pointers but must not delete
// what they point to.
TEST(FormatterTypes, ObjectListInitializeForgetsEveryList)
{
  const QStringList names{QStringLiteral("T")};
  TDBObjectList lists;
  lists.ColumnList = lists.DomainList = lists.FunctionList = lists.PackageList = &names;
  lists.ProcedureList = lists.SystemTableList = lists.TableList = lists.ViewList = &names;
  lists.Initialize();
  for (const QStringList* list : {lists.ColumnList, lists.DomainList, lists.FunctionList, lists.PackageList,
                                  lists.ProcedureList, lists.SystemTableList, lists.TableList, lists.ViewList})
    EXPECT_EQ(list, nullptr);
}

} // namespace
