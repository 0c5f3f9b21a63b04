#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"

#include "platform/Exception.h"
#include "platform/ListErrors.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// Counts the nodes alive, so that tests can see that a subtree is freed once.
class TCountedNode : public TNode
{
public:
  explicit TCountedNode(TNodeType ANodeType = ntOtherNode) : TNode(ANodeType, QString()) { ++Alive; }
  ~TCountedNode() override { --Alive; }
  static int Alive;
};
int TCountedNode::Alive = 0;

std::unique_ptr<TNode> Make(TNodeType ANodeType, const QString& AValue = QString())
{
  return std::make_unique<TNode>(ANodeType, AValue);
}

class NodeWithThreeChildren : public testing::Test
{
protected:
  void SetUp() override
  {
    FFirst = FRoot.AddChild(Make(ntWhitespace));
    FMiddle = FRoot.AddChild(Make(ntOtherKeyword, QStringLiteral("SELECT")));
    FLast = FRoot.AddChild(Make(ntSingleLineComment, QStringLiteral("c")));
  }

  TNode FRoot{ntSQLRoot, QString()};
  TNode* FFirst = nullptr;
  TNode* FMiddle = nullptr;
  TNode* FLast = nullptr;
};

TEST(Node, CreatedEmpty)
{
  const TNode plain;
  EXPECT_EQ(plain.NodeType(), ntNone);
  EXPECT_EQ(plain.Parent(), nullptr);
  EXPECT_TRUE(plain.TextValue().isEmpty());
  EXPECT_TRUE(plain.Children().empty());
  EXPECT_TRUE(plain.Attributes().isEmpty());
  const TNode typed(ntString, QStringLiteral("'x'"));
  EXPECT_EQ(typed.NodeType(), ntString);
  EXPECT_EQ(typed.TextValue(), QStringLiteral("'x'"));
}

TEST(Node, AttributesKeepTheCaseOfTheirNames)
{
  TNode node;
  node.SetAttribute(QStringLiteral("errorFound"), QStringLiteral("1"));
  EXPECT_EQ(node.GetAttributeValue(QStringLiteral("errorFound")), QStringLiteral("1"));
  EXPECT_EQ(node.GetAttributeValue(QStringLiteral("ErrorFound")), QString());
  node.SetAttribute(QStringLiteral("errorFound"), QStringLiteral("2"));
  EXPECT_EQ(node.Attributes().size(), 1);
  EXPECT_EQ(node.GetAttributeValue(QStringLiteral("errorFound")), QStringLiteral("2"));
  node.RemoveAttribute(QStringLiteral("absent"));
  node.RemoveAttribute(QStringLiteral("errorFound"));
  EXPECT_TRUE(node.Attributes().isEmpty());
}

TEST_F(NodeWithThreeChildren, ChildrenInOrderWithTheirParent)
{
  ASSERT_EQ(FRoot.Children().size(), 3u);
  EXPECT_EQ(FRoot.Children()[1].get(), FMiddle);
  EXPECT_EQ(FMiddle->Parent(), &FRoot);
  TNode* grandChild = FMiddle->AddChild(Make(ntComma));
  EXPECT_EQ(grandChild->RootContainer(), &FRoot);
  EXPECT_EQ(FRoot.RootContainer(), &FRoot);
}

TEST_F(NodeWithThreeChildren, Siblings)
{
  EXPECT_EQ(FMiddle->NextSibling(), FLast);
  EXPECT_EQ(FMiddle->PreviousSibling(), FFirst);
  EXPECT_EQ(FLast->NextSibling(), nullptr);
  EXPECT_EQ(FFirst->PreviousSibling(), nullptr);
  EXPECT_EQ(FRoot.NextSibling(), nullptr);
  EXPECT_EQ(FRoot.PreviousSibling(), nullptr);
  const TNode stranger;
  EXPECT_EQ(FRoot.FollowingChild(&stranger), nullptr);
  EXPECT_EQ(FRoot.PreviousChild(&stranger), nullptr);
}

TEST_F(NodeWithThreeChildren, ChildQueries)
{
  EXPECT_EQ(FRoot.ChildrenByName(ntOtherKeyword), QList<TNode*>{FMiddle});
  EXPECT_EQ(FRoot.ChildrenByName(ntComma), QList<TNode*>{});
  EXPECT_EQ(FRoot.ChildrenByNames(WhitespaceAndCommentNodeTypes), (QList<TNode*>{FFirst, FLast}));
  EXPECT_EQ(FRoot.ChildrenExcludingNames(CommentNodeTypes), (QList<TNode*>{FFirst, FMiddle}));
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
  FRoot.InsertChildBefore(Make(ntPeriod), FFirst);
  EXPECT_EQ(FRoot.Children().front()->NodeType(), ntPeriod);
}

TEST_F(NodeWithThreeChildren, InsertBeforeAStrangerRaisesAndKeepsTheNode)
{
  TNode stranger;
  auto node = Make(ntComma);
  EXPECT_THROW(FRoot.InsertChildBefore(std::move(node), &stranger), EArgumentOutOfRangeException);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(node->Parent(), nullptr);
  EXPECT_EQ(FRoot.Children().size(), 3u);
}

TEST_F(NodeWithThreeChildren, AttachingANodeThatHasAParentRaises)
{
  TNode other;
  for (int insert = 0; insert < 2; ++insert)
  {
    // A second owner of a child, as a faulty caller could make one; it is released below.
    std::unique_ptr<TNode> alias(FMiddle);
    try
    {
      if (insert)
        other.InsertChildBefore(std::move(alias), nullptr);
      else
        other.AddChild(std::move(alias));
      ADD_FAILURE() << "no exception";
    }
    catch (const Exception& e)
    {
      EXPECT_EQ(e.Message(), QStringLiteral("Child cannot already have a parent!"));
    }
    EXPECT_EQ(alias.release(), FMiddle);
    EXPECT_EQ(FMiddle->Parent(), &FRoot);
    EXPECT_EQ(FRoot.Children().size(), 3u);
    EXPECT_TRUE(other.Children().empty());
  }
}

TEST_F(NodeWithThreeChildren, RemoveAndReattach)
{
  std::unique_ptr<TNode> removed = FRoot.RemoveChild(FMiddle);
  ASSERT_EQ(removed.get(), FMiddle);
  EXPECT_EQ(removed->Parent(), nullptr);
  EXPECT_EQ(FFirst->NextSibling(), FLast);
  FRoot.InsertChildBefore(std::move(removed), FFirst);
  EXPECT_EQ(FRoot.Children().front().get(), FMiddle);
  EXPECT_EQ(FMiddle->Parent(), &FRoot);
}

TEST_F(NodeWithThreeChildren, RemovingANodeThatIsNotAChildChangesNothing)
{
  TNode other;
  TNode* foreign = other.AddChild(Make(ntComma));
  EXPECT_EQ(FRoot.RemoveChild(foreign), nullptr);
  EXPECT_EQ(foreign->Parent(), &other);
  EXPECT_EQ(FRoot.Children().size(), 3u);
}

TEST(Node, FreeingANodeFreesItsSubtreeOnce)
{
  std::unique_ptr<TNode> survivor;
  {
    TNode root;
    TNode* child = root.AddChild(std::make_unique<TCountedNode>());
    child->AddChild(std::make_unique<TCountedNode>())->AddChild(std::make_unique<TCountedNode>());
    TNode* moved = child->AddChild(std::make_unique<TCountedNode>());
    root.AddChild(std::make_unique<TCountedNode>());
    EXPECT_EQ(TCountedNode::Alive, 5);
    survivor = child->RemoveChild(moved);
  }
  EXPECT_EQ(TCountedNode::Alive, 1);
  survivor.reset();
  EXPECT_EQ(TCountedNode::Alive, 0);
}

TEST(Node, FreesADeeplyNestedTree)
{
  TNode root;
  TNode* node = &root;
  for (int i = 0; i < 200000; ++i)
    node = node->AddChild(Make(ntExpressionParens));
  EXPECT_EQ(node->RootContainer(), &root);
}

} // namespace
