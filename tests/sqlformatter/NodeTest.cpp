/*
 * Tests tree nodes together with the store that makes and frees them. Nodes come from a tree
 * without a parent, are linked under its root or under each other, and are then asked for their
 * order, siblings, filtered child lists, attributes and texts. Refused operations are checked for
 * the exception or null they give and for leaving parents and child lists as they were. Removing a
 * child merely unlinks it, so the same node can be attached again; giving it back to the store is
 * a separate, later step.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"

#include "platform/Exception.h"
#include "platform/ListErrors.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.ParseTree.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// A tree whose store makes the nodes; its root stands for a parent in the tests.
class NodeStoreTest : public testing::Test
{
protected:
  TNode* Make(TNodeType ANodeType, const QString& AValue = QString()) { return FTree.NewNode(ANodeType, AValue); }

  // FTree has to stand before FRoot: members are initialised in the order of their declaration,
  // and FRoot binds to the root that FTree has just made.
  TParseTree FTree{ntSQLRoot};
  TNode& FRoot = *FTree.Root();
};

class NodeWithThreeChildren : public NodeStoreTest
{
protected:
  void SetUp() override
  {
    // A blank, a keyword and a comment, so that the type filters in ChildQueries pick different
    // pairs of them.
    FFirst = FRoot.AddChild(Make(ntWhitespace));
    FMiddle = FRoot.AddChild(Make(ntOtherKeyword, QStringLiteral("SELECT")));
    FLast = FRoot.AddChild(Make(ntSingleLineComment, QStringLiteral("c")));
  }

  TNode* FFirst = nullptr;
  TNode* FMiddle = nullptr;
  TNode* FLast = nullptr;
};

TEST_F(NodeStoreTest, CreatedEmpty)
{
  const TNode* plain = Make(ntNone);
  EXPECT_EQ(plain->NodeType(), ntNone);
  EXPECT_EQ(plain->Parent(), nullptr);
  EXPECT_TRUE(plain->TextValue().isEmpty());
  EXPECT_TRUE(plain->Children().empty());
  EXPECT_TRUE(plain->Attributes().isEmpty());
  EXPECT_EQ(plain->Tree(), &FTree);
  const TNode* typed = Make(ntString, QStringLiteral("'x'"));
  EXPECT_EQ(typed->NodeType(), ntString);
  EXPECT_EQ(typed->TextValue(), QStringLiteral("'x'"));
}

TEST_F(NodeStoreTest, AttributesKeepTheCaseOfTheirNames)
{
  TNode& node = *Make(ntOtherNode);
  node.SetAttribute(QStringLiteral("errorFound"), QStringLiteral("1"));
  EXPECT_EQ(node.GetAttributeValue(QStringLiteral("errorFound")), QStringLiteral("1"));
  // The lookup is case-sensitive: with a capital E it finds nothing and gives an empty string.
  EXPECT_EQ(node.GetAttributeValue(QStringLiteral("ErrorFound")), QString());
  // Setting a name that is present replaces its value, so the count stays at 1.
  node.SetAttribute(QStringLiteral("errorFound"), QStringLiteral("2"));
  EXPECT_EQ(node.Attributes().size(), 1);
  EXPECT_EQ(node.GetAttributeValue(QStringLiteral("errorFound")), QStringLiteral("2"));
  // Removing an absent name must pass without an exception.
  node.RemoveAttribute(QStringLiteral("absent"));
  node.RemoveAttribute(QStringLiteral("errorFound"));
  EXPECT_TRUE(node.Attributes().isEmpty());
  EXPECT_TRUE(Make(ntOtherNode)->Attributes().isEmpty()) << "a new node has no attributes of an earlier one";
}

// A node refers to a run of the tree's source; any other text is kept by the store, and
// so are long texts and the text of a node that gets children.
TEST(NodeStore, TextsAreRunsOfTheSourceOrKeptAside)
{
  const QString source = QStringLiteral("select name from t");
  TParseTree tree(ntSQLRoot, source);
  // Characters 7 to 10 of the source are "name". The view points into the source's own buffer, so
  // the node can refer to it; the pointer comparison below fails as soon as the text is copied.
  TNode* run = tree.NewNode(ntOtherNode, QStringView(source).mid(7, 4));
  EXPECT_EQ(run->TextValue(), QStringLiteral("name"));
  EXPECT_EQ(run->TextValue().data(), source.constData() + 7) << "a run is not copied";
  QString foreign = QStringLiteral("other");
  TNode* kept = tree.NewNode(ntOtherNode, foreign);
  // Changing the string after the node was made shows that the store took its own copy: the node
  // still says "other", not "Other".
  foreign[0] = u'O';
  EXPECT_EQ(kept->TextValue(), QStringLiteral("other"));

  // Both lengths used here exceed 65535, so a length cut to 16 bits would show: 100000 would come
  // back as 34464 and 70000 as 4464. The first text is the whole source, the second is found
  // nowhere in it.
  const QString longText(100000, u'x');
  TParseTree longTree(ntSQLRoot, longText);
  EXPECT_EQ(longTree.NewNode(ntMultiLineComment, longText)->TextValue().size(), 100000);
  EXPECT_EQ(longTree.NewNode(ntMultiLineComment, QString(70000, u'y'))->TextValue(), QString(70000, u'y'));

  // The run gets its first child only now, after its text was set; the text must survive that.
  run->AddChild(tree.NewNode(ntComma, QStringLiteral(",")));
  EXPECT_EQ(run->TextValue(), QStringLiteral("name"));
  EXPECT_EQ(run->FirstChild()->TextValue(), QStringLiteral(","));
}

TEST_F(NodeWithThreeChildren, ChildrenInOrderWithTheirParent)
{
  // An ASSERT, because the next line indexes the list and must not run on a shorter one.
  ASSERT_EQ(FRoot.Children().size(), 3u);
  EXPECT_EQ(FRoot.Children()[1], FMiddle);
  EXPECT_EQ(FRoot.FirstChild(), FFirst);
  EXPECT_EQ(FRoot.LastChild(), FLast);
  EXPECT_EQ(FMiddle->Parent(), &FRoot);
  TNode* grandChild = FMiddle->AddChild(Make(ntComma));
  EXPECT_EQ(grandChild->RootContainer(), &FRoot);
  EXPECT_EQ(FRoot.RootContainer(), &FRoot);
  // The two iterators come from separate calls of Children(), so both calls have to describe the
  // same sequence.
  std::vector<TNode*> backwards(FRoot.Children().rbegin(), FRoot.Children().rend());
  EXPECT_EQ(backwards, (std::vector<TNode*>{FLast, FMiddle, FFirst}));
}

TEST_F(NodeWithThreeChildren, Siblings)
{
  EXPECT_EQ(FMiddle->NextSibling(), FLast);
  EXPECT_EQ(FMiddle->PreviousSibling(), FFirst);
  EXPECT_EQ(FLast->NextSibling(), nullptr);
  EXPECT_EQ(FFirst->PreviousSibling(), nullptr);
  EXPECT_EQ(FRoot.NextSibling(), nullptr);
  EXPECT_EQ(FRoot.PreviousSibling(), nullptr);
  // Made by the same tree but attached nowhere, so the root has no position for it and answers
  // null in both directions.
  const TNode* stranger = Make(ntComma);
  EXPECT_EQ(FRoot.FollowingChild(stranger), nullptr);
  EXPECT_EQ(FRoot.PreviousChild(stranger), nullptr);
  EXPECT_EQ(FRoot.FollowingChild(FFirst), FMiddle);
  EXPECT_EQ(FRoot.PreviousChild(FFirst), nullptr);
}

TEST_F(NodeWithThreeChildren, ChildQueries)
{
  EXPECT_EQ(FRoot.ChildrenByName(ntOtherKeyword), QList<TNode*>{FMiddle});
  EXPECT_EQ(FRoot.ChildrenByName(ntComma), QList<TNode*>{});
  EXPECT_EQ(FRoot.ChildrenByNames(WhitespaceAndCommentNodeTypes), (QList<TNode*>{FFirst, FLast}));
  EXPECT_EQ(FRoot.ChildrenExcludingNames(CommentNodeTypes), (QList<TNode*>{FFirst, FMiddle}));
  // With no types given, the including query finds nothing and the excluding one keeps all three
  // children in order.
  const std::array<TNodeType, 0> none{};
  EXPECT_TRUE(FRoot.ChildrenByNames(none).isEmpty());
  EXPECT_EQ(FRoot.ChildrenExcludingNames(none), (QList<TNode*>{FFirst, FMiddle, FLast}));
}

TEST_F(NodeWithThreeChildren, InsertBeforeAnExistingChild)
{
  TNode* inserted = FRoot.InsertChildBefore(Make(ntComma), FMiddle);
  EXPECT_EQ(inserted->Parent(), &FRoot);
  EXPECT_EQ(FMiddle->PreviousSibling(), inserted);
  EXPECT_EQ(inserted->PreviousSibling(), FFirst);
  // Inserting before the first child has to move the front of the list, while the back stays
  // FLast.
  FRoot.InsertChildBefore(Make(ntPeriod), FFirst);
  EXPECT_EQ(FRoot.Children().front()->NodeType(), ntPeriod);
  EXPECT_EQ(FRoot.Children().back(), FLast);
  EXPECT_EQ(FRoot.Children().size(), 5u);
}

TEST_F(NodeWithThreeChildren, InsertBeforeAStrangerRaisesAndKeepsTheNode)
{
  TNode* stranger = Make(ntComma);
  TNode* node = Make(ntComma);
  EXPECT_THROW(FRoot.InsertChildBefore(node, stranger), EArgumentOutOfRangeException);
  // The refusal must come before any linking, so the node is still free to be attached elsewhere.
  EXPECT_EQ(node->Parent(), nullptr);
  EXPECT_EQ(FRoot.Children().size(), 3u);
}

TEST_F(NodeWithThreeChildren, AttachingANodeThatHasAParentOrAnotherTreeRaises)
{
  TNode* other = Make(ntSQLClause);
  // Round 0 tries AddChild on another parent, round 1 tries InsertChildBefore within the node's
  // own parent. Both must refuse with the same message, so moving a node always takes a
  // RemoveChild first.
  for (int insert = 0; insert < 2; ++insert)
  {
    try
    {
      if (insert)
        FRoot.InsertChildBefore(FMiddle, FFirst);
      else
        other->AddChild(FMiddle);
      ADD_FAILURE() << "no exception";
    }
    catch (const Exception& e)
    {
      EXPECT_EQ(e.Message(), QStringLiteral("Child cannot already have a parent!"));
    }
    EXPECT_EQ(FMiddle->Parent(), &FRoot);
    EXPECT_EQ(FRoot.Children().size(), 3u);
    EXPECT_TRUE(other->Children().empty());
  }
  TParseTree otherTree(ntSQLRoot);
  // This node has no parent, so it is refused for coming from another tree's store.
  EXPECT_THROW(FRoot.AddChild(otherTree.NewNode(ntComma, QString())), Exception);
  EXPECT_EQ(FRoot.Children().size(), 3u);
}

TEST_F(NodeWithThreeChildren, RemoveAndReattach)
{
  TNode* removed = FRoot.RemoveChild(FMiddle);
  ASSERT_EQ(removed, FMiddle);
  EXPECT_EQ(removed->Parent(), nullptr);
  EXPECT_EQ(removed->NextSibling(), nullptr);
  EXPECT_EQ(FFirst->NextSibling(), FLast);
  EXPECT_EQ(FLast->PreviousSibling(), FFirst);
  // The order goes from First, Last to Middle, First, Last. The two removals after it leave Last
  // alone, first by taking a child from the middle and then one from the front.
  FRoot.InsertChildBefore(removed, FFirst);
  EXPECT_EQ(FRoot.Children().front(), FMiddle);
  EXPECT_EQ(FMiddle->Parent(), &FRoot);
  FRoot.RemoveChild(FFirst);
  FRoot.RemoveChild(FMiddle);
  EXPECT_EQ(FRoot.Children().front(), FLast);
  EXPECT_EQ(FRoot.RemoveChild(FLast), FLast);
  EXPECT_TRUE(FRoot.Children().empty());
  // FMiddle was removed a second time above and is still usable, since RemoveChild does not free
  // it; the emptied list must accept a child again.
  EXPECT_EQ(FRoot.AddChild(FMiddle), FMiddle);
  EXPECT_EQ(FRoot.Children().size(), 1u);
}

TEST_F(NodeWithThreeChildren, RemovingANodeThatIsNotAChildChangesNothing)
{
  TNode* other = Make(ntSQLClause);
  TNode* foreign = other->AddChild(Make(ntComma));
  // The node has a parent, but not this one. The result is null and its link to the real parent
  // stays.
  EXPECT_EQ(FRoot.RemoveChild(foreign), nullptr);
  EXPECT_EQ(FRoot.RemoveChild(nullptr), nullptr);
  EXPECT_EQ(foreign->Parent(), other);
  EXPECT_EQ(FRoot.Children().size(), 3u);
}

// A compound keyword's simple text is its words, upper-cased and joined by single blanks,
// whatever white space and comments stand between them.
TEST_F(NodeStoreTest, CompoundKeywordTellsItsWords)
{
  TNode* compound = FRoot.AddChild(Make(ntCompoundKeyword));
  compound->AddChild(Make(ntOtherKeyword, QStringLiteral("left")));
  compound->AddChild(Make(ntWhitespace, QStringLiteral(" ")));
  compound->AddChild(Make(ntMultiLineComment, QStringLiteral("c")));
  compound->AddChild(Make(ntOtherKeyword, QStringLiteral("Outer")));
  compound->AddChild(Make(ntOtherKeyword, QStringLiteral("JOIN")));
  EXPECT_EQ(compound->GetAttributeValue(QStringLiteral("simpleText")), QStringLiteral("LEFT OUTER JOIN"));
  // An attribute that was set wins over the text put together from the children.
  compound->SetAttribute(QStringLiteral("simpleText"), QStringLiteral("set"));
  EXPECT_EQ(compound->GetAttributeValue(QStringLiteral("simpleText")), QStringLiteral("set"));
  EXPECT_TRUE(FRoot.GetAttributeValue(QStringLiteral("simpleText")).isEmpty());
}

// Released nodes leave the store; a chunk whose nodes are all gone is freed.
TEST(NodeStore, ReleasingASubtreeFreesItsNodes)
{
  TParseTree tree(ntSQLRoot);
  TNode* root = tree.Root();
  // These pointers are used after many more nodes were made, so a node may not move while the
  // store grows.
  std::vector<TNode*> statements;
  for (int i = 0; i < 3; ++i)
  {
    TNode* statement = root->AddChild(tree.NewNode(ntSQLStatement, QString()));
    for (int j = 0; j < 40000; ++j)
      statement->AddChild(tree.NewNode(ntOtherNode, QStringLiteral("x")))->AddChild(tree.NewNode(ntComma, QString()));
    statements.push_back(statement);
  }
  // Each statement counts itself, 40000 nodes and 40000 commas below them, which is 80001; the
  // root adds 1, giving 240004.
  EXPECT_EQ(tree.Store().LiveCount(), 3u * 80001 + 1);
  // Unlinked first, so that the root's child list no longer leads to nodes that are about to be
  // freed.
  tree.Store().Release(root->RemoveChild(statements[0]));
  tree.Store().Release(root->RemoveChild(statements[1]));
  EXPECT_EQ(tree.Store().LiveCount(), 80001u + 1);
  EXPECT_EQ(root->Children().size(), 1u);
  EXPECT_EQ(statements[2]->Children().size(), 40000u);
  // The surviving statement is read down to its last grandchild, to show that freeing its
  // neighbours did not touch it.
  EXPECT_EQ(statements[2]->LastChild()->FirstChild()->NodeType(), ntComma);
}

TEST_F(NodeStoreTest, ADeeplyNestedTreeNeedsNoRecursion)
{
  // Each node becomes the parent of the next, a chain of 200000 levels. RootContainer climbs it
  // here, and the fixture's end frees it; one call per level could exhaust the stack in either.
  TNode* node = &FRoot;
  for (int i = 0; i < 200000; ++i)
    node = node->AddChild(Make(ntExpressionParens));
  EXPECT_EQ(node->RootContainer(), &FRoot);
}

} // namespace
