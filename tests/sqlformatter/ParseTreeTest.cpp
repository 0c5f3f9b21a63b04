/*
 * Tests the tree that the parser fills, without the parser: the tests call its building steps
 * directly and compare the result as compact text. The tree keeps a cursor, the current container;
 * new elements go into it, and starting a container, clause or statement moves it inwards. Several
 * steps are conditional and first look at what the current clause already holds, so the order in
 * which elements are saved decides the outcome. The tests therefore check the cursor as well as
 * the nodes.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.ParseTree.h"

#include "ParseTreeText.h"
#include "platform/Exception.h"

#include <gtest/gtest.h>

namespace {

// A std::string compares with a plain literal, and the test framework prints it readably when a
// comparison fails.
std::string Text(const TParseTree& ATree)
{
  return ParseTreeText(ATree).toStdString();
}

// Gives an empty string when the action raises nothing, so a missing exception shows as a mismatch
// with the expected message. Exceptions of other types pass through.
QString MessageOf(const std::function<void()>& AAction)
{
  try
  {
    AAction();
  }
  catch (const Exception& e)
  {
    return e.Message();
  }
  return QString();
}

// A tree with a first, empty statement, as the parser starts it.
class ParseTreeTest : public testing::Test
{
protected:
  // Leaves the text form "SQLStatement(SQLClause)" with the cursor on the clause: level 0 is the
  // clause, 1 the statement, 2 the root.
  void SetUp() override { FTree.StartNewStatement(); }

  TParseTree FTree{ntSQLRoot};
};

TEST(ParseTree, FreshTreeIsItsOwnCursor)
{
  TParseTree tree(ntSQLRoot);
  EXPECT_EQ(tree.CurrentContainer(), tree.Root());
  EXPECT_TRUE(tree.Root()->Children().empty());
  EXPECT_TRUE(tree.Root()->Attributes().isEmpty());
  EXPECT_FALSE(tree.NewStatementDue());
  EXPECT_FALSE(tree.ErrorFound());
}

TEST_F(ParseTreeTest, CursorRefusesNilAndForeignNodes)
{
  TNode* clause = FTree.CurrentContainer();
  TParseTree other(ntSQLRoot);
  TNode* foreign = other.Root();
  EXPECT_EQ(MessageOf([&] { FTree.SetCurrentContainer(nullptr); }), QStringLiteral("Current container not assigned."));
  EXPECT_EQ(MessageOf([&] { FTree.SetCurrentContainer(foreign); }),
            QStringLiteral("Current container node can only be set to an element in the current document."));
  // One level up is the statement, not the root, so the expected type does not fit and the move is
  // refused.
  EXPECT_EQ(MessageOf([&] { FTree.MoveToAncestorContainer(1, ntSQLRoot); }),
            QStringLiteral("Ancestor node does not match expected name."));
  // None of the three refusals may have moved the cursor.
  EXPECT_EQ(FTree.CurrentContainer(), clause);
  // Five levels up lies beyond the root; that is a plain false, not an error.
  EXPECT_FALSE(FTree.PathNameMatches(5, ntSQLRoot));
  EXPECT_TRUE(FTree.PathNameMatches(2, ntSQLRoot));
  FTree.MoveToAncestorContainer(1, ntSQLStatement);
  EXPECT_EQ(FTree.CurrentContainer(), clause->Parent());
}

TEST_F(ParseTreeTest, SetErrorMarksRootAndContainer)
{
  FTree.SetError();
  EXPECT_EQ(Text(FTree), "ERROR SQLStatement(SQLClause!)");
  // Clearing the flag takes the attribute away instead of storing another value in it.
  FTree.SetErrorFound(false);
  EXPECT_FALSE(FTree.Root()->Attributes().contains(QStringLiteral("errorFound")));
}

TEST_F(ParseTreeTest, ContainersAndMappedNodes)
{
  // Makes the container, puts the keyword into a ContainerOpen, then adds the CaseInput and leaves
  // the cursor there.
  FTree.StartNewContainer(ntCaseStatement, QStringLiteral("case"), ntCaseInput);
  TSQLTokenList tokens;
  tokens.Add(ttOtherNode, u"w");
  tokens.Add(ttWhitespace, u" ");
  tokens.Add(ttNumber, u"1");
  // The type passed in is used for the plain word: "w" becomes an OtherKeyword, while the blank
  // and the number keep types of their own.
  TParseTree::AppendNodesWithMapping(tokens, ntOtherKeyword, FTree.CurrentContainer());
  EXPECT_EQ(Text(FTree), "SQLStatement(SQLClause(CaseStatement(ContainerOpen(OtherKeyword'case') "
                         "CaseInput(OtherKeyword'w' Whitespace' ' NumberValue'1'))))");
  EXPECT_EQ(FTree.CurrentContainer()->NodeType(), ntCaseInput);
}

TEST_F(ParseTreeTest, NewClauseOnlyAfterContentBeyondInlineComments)
{
  FTree.SaveNewElement(ntWhitespace, QString());
  FTree.SaveNewElement(ntSingleLineComment, QStringLiteral("a"));
  FTree.SaveNewElement(ntMultiLineComment, QStringLiteral("b"));
  EXPECT_FALSE(FTree.HasContentBeyondInlineComments());
  // Nothing happens yet: a blank and comments without a line break do not count as content, so the
  // statement still has one clause.
  FTree.ConsiderStartingNewClause();
  EXPECT_EQ(FTree.Root()->Children().front()->Children().size(), 1u);
  // The line break inside this comment makes it count as content for a new clause, although it is
  // still no more than a comment.
  FTree.SaveNewElement(ntMultiLineComment, QStringLiteral("c\nd"));
  EXPECT_TRUE(FTree.HasContentBeyondInlineComments());
  EXPECT_FALSE(FTree.HasNonWhiteSpaceNonCommentContent());
  FTree.ConsiderStartingNewClause();
  EXPECT_EQ(Text(FTree), "SQLStatement(SQLClause(_ SingleLineComment'a' MultiLineComment'b' "
                         "MultiLineComment'c\nd') SQLClause)");
}

TEST_F(ParseTreeTest, NewStatementOnlyWhenTheCurrentOneHasContent)
{
  // The statement is still empty, so no second one is started; otherwise empty statements would
  // pile up.
  FTree.ConsiderStartingNewStatement(true);
  EXPECT_EQ(Text(FTree), "SQLStatement(SQLClause)");
  FTree.SaveNewElement(ntOtherKeyword, QStringLiteral("COMMIT"));
  FTree.SetNewStatementDue(true);
  // Now COMMIT gives the statement content, so a new one starts, and doing so clears the due flag.
  FTree.ConsiderStartingNewStatement(true);
  EXPECT_EQ(Text(FTree), "SQLStatement(SQLClause(OtherKeyword'COMMIT')) SQLStatement(SQLClause)");
  EXPECT_FALSE(FTree.NewStatementDue());
}

TEST_F(ParseTreeTest, ConditionGetsOneBodyPerQuestion)
{
  FTree.StartNewContainer(ntIfStatement, QStringLiteral("IF"), ntBooleanExpression);
  TNode* condition = FTree.CurrentContainer();
  // This is no mere query: each call adds a new body beside the condition and returns it. The
  // cursor stays on the condition, so a caller that asks twice gets two bodies.
  EXPECT_EQ(FTree.FindNewStatementTarget(false)->NodeType(), ntContainerSingleStatementBody);
  EXPECT_EQ(FTree.FindNewStatementTarget(false)->NodeType(), ntContainerSingleStatementBody);
  EXPECT_EQ(FTree.CurrentContainer(), condition);
  EXPECT_EQ(condition->Parent()->ChildrenByName(ntContainerSingleStatementBody).size(), 2);
}

TEST_F(ParseTreeTest, BatchEndsOnlyWhereNothingIsOpen)
{
  TNode* clause = FTree.CurrentContainer();
  EXPECT_TRUE(FTree.FindValidBatchEnd());
  // The cursor goes back to the first clause before each further case, so that the containers
  // opened by an earlier one do not enclose it.
  FTree.SetCurrentContainer(clause);
  FTree.OpenNewContainer(ntExpressionParens);
  EXPECT_FALSE(FTree.FindValidBatchEnd());
  FTree.SetCurrentContainer(clause);
  FTree.StartNewContainer(ntBeginEndBlock, QStringLiteral("BEGIN"), ntContainerMultiStatementBody);
  FTree.StartNewStatement();
  EXPECT_FALSE(FTree.FindValidBatchEnd());
  FTree.SetCurrentContainer(clause);
  FTree.StartNewContainer(ntDDLAsBlock, QStringLiteral("AS"), ntContainerContentBody);
  FTree.StartNewStatement();
  FTree.SaveNewElement(ntOtherKeyword, QStringLiteral("SUSPEND"));
  // Unlike the BEGIN block above, the body after AS needs no closing word, so a batch may end
  // inside it.
  EXPECT_TRUE(FTree.FindValidBatchEnd());
}

TEST_F(ParseTreeTest, LatestElementDecidesWhatAParenthesisOpens)
{
  struct TLatestCase
  {
    TNodeType NodeType;
    const char* Value;
    bool MiscName;
    bool DetailValue;
  };
  // "in" has the node type of a plain word but is not taken for a name, and "default" in small
  // letters shows that the words are compared without regard to case. VARCHAR can take a length in
  // parentheses, INTEGER cannot.
  const TLatestCase cases[] = {
    {ntBracketQuotedName, "x", true, false},   {ntOtherNode, "f", true, false},
    {ntOtherNode, "in", false, false},         {ntFunctionKeyword, "EXISTS", false, false},
    {ntDataTypeKeyword, "VARCHAR", false, true}, {ntDataTypeKeyword, "INTEGER", false, false},
    {ntOtherKeyword, "default", false, true},  {ntNumberValue, "1", false, false},
  };
  for (const TLatestCase& latestCase : cases)
  {
    TParseTree tree(ntSQLRoot);
    tree.StartNewStatement();
    tree.SaveNewElement(latestCase.NodeType, QString::fromLatin1(latestCase.Value));
    // The blank and the comment must be skipped when the latest element is looked up, or every
    // case would give false.
    tree.SaveNewElement(ntWhitespace, QString());
    tree.SaveNewElement(ntSingleLineComment, QStringLiteral("c"));
    EXPECT_EQ(tree.IsLatestTokenAMiscName(), latestCase.MiscName) << latestCase.Value;
    EXPECT_EQ(tree.IsLatestTokenADDLDetailValue(), latestCase.DetailValue) << latestCase.Value;
  }
  // The node has no child words here, so its simple text is set by hand; a compound keyword is
  // judged by that text.
  TNode* compound = FTree.SaveNewElement(ntCompoundKeyword, QString());
  compound->SetAttribute(QStringLiteral("simpleText"), QStringLiteral("CHAR"));
  EXPECT_TRUE(FTree.IsLatestTokenADDLDetailValue());
  EXPECT_FALSE(FTree.IsLatestTokenAMiscName());
}

TEST_F(ParseTreeTest, CommentsOnTheirOwnLinesMoveBeforeTheNewClause)
{
  FTree.SaveNewElement(ntSelectKeyword, QStringLiteral("SELECT"));
  FTree.SaveNewElement(ntWhitespace, QStringLiteral(" "));
  FTree.SaveNewElement(ntSingleLineComment, QStringLiteral("same line"));
  FTree.SaveNewElement(ntWhitespace, QStringLiteral("\n"));
  FTree.SaveNewElement(ntMultiLineComment, QStringLiteral("own line"));
  FTree.SaveNewElement(ntSingleLineComment, QStringLiteral("next"));
  FTree.SaveNewElement(ntWhitespace, QString());
  // The line break after "same line" is the border. That comment stays with SELECT, while "own
  // line", "next" and the last blank leave the old clause and stand in the statement, ahead of the
  // new clause.
  FTree.ConsiderStartingNewClause();
  EXPECT_EQ(Text(FTree), "SQLStatement(SQLClause(SelectKeyword'SELECT' Whitespace' ' SingleLineComment'same line' "
                         "Whitespace'\n') MultiLineComment'own line' SingleLineComment'next' _ SQLClause)");
}

} // namespace
