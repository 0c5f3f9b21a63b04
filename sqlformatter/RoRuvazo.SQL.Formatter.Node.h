#pragma once

#include "platform/BulkAllocator.h"
#include "platform/FixedSizePool.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QList>
#include <QString>

#include <memory>
#include <span>
#include <utility>
#include <vector>

// The named string attributes of a node. Few nodes have any and none has more than a few,
// so a list is searched, and it is only allocated with the first attribute: a hash table
// would cost more memory than the whole tree node.
class TNodeAttributes
{
public:
  bool isEmpty() const noexcept { return !FItems || FItems->empty(); }
  qsizetype size() const noexcept { return FItems ? qsizetype(FItems->size()) : 0; }
  bool contains(const QString& AName) const noexcept { return Find(AName) != nullptr; }
  // The value stored under AName; empty when there is none.
  QString value(const QString& AName) const;
  void insert(const QString& AName, const QString& AValue);
  void remove(const QString& AName);

private:
  using TItem = std::pair<QString, QString>;
  TItem* Find(const QString& AName) const noexcept;

  std::unique_ptr<std::vector<TItem>> FItems;
};

// An element of the SQL parse tree: a typed node with an optional text, named string
// attributes and the children it owns. Type and text are fixed at creation.
class TNode;
using TNodeList = std::vector<std::unique_ptr<TNode>, TBulkAllocator<std::unique_ptr<TNode>>>;

// Nodes come from a pool: a script of some megabytes makes millions of them.
class TNode : public TPoolAllocated<TNode>
{
public:
  TNode() = default;
  TNode(TNodeType ANodeType, const QString& AValue) : FNodeType(ANodeType), FTextValue(AValue) {}
  virtual ~TNode();
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;

  const TNodeAttributes& Attributes() const noexcept { return FAttributes; }
  const TNodeList& Children() const noexcept { return FChildren; }
  TNodeType NodeType() const noexcept { return FNodeType; }
  TNode* Parent() const noexcept { return FParent; }
  const QString& TextValue() const noexcept { return FTextValue; }

  // The value stored under AName (names keep their case); empty when there is none.
  QString GetAttributeValue(const QString& AName) const;
  void SetAttribute(const QString& AName, const QString& AValue);
  void RemoveAttribute(const QString& AName);

  // Take ownership of a node without a parent and return it; a node that has a parent
  // raises "Child cannot already have a parent!" and stays with the caller.
  TNode* AddChild(std::unique_ptr<TNode>&& AChild);
  // As AddChild, at the position of AExistingChild, which must be a child of this node
  // (EArgumentOutOfRangeException otherwise, and the new node stays with the caller).
  TNode* InsertChildBefore(std::unique_ptr<TNode>&& ANewChild, TNode* AExistingChild);
  // Hand a child back to the caller, without a parent; none when AChild is not a child.
  std::unique_ptr<TNode> RemoveChild(TNode* AChild);
  // The topmost ancestor; the node itself when it has no parent.
  TNode* RootContainer() noexcept;

  // New lists of the direct children, in child order.
  QList<TNode*> ChildrenByName(TNodeType ANodeType) const;
  QList<TNode*> ChildrenByNames(std::span<const TNodeType> ANodeTypes) const;
  QList<TNode*> ChildrenExcludingNames(std::span<const TNodeType> ANodeTypes) const;

  TNode* NextSibling() const noexcept;
  TNode* PreviousSibling() const noexcept;
  TNode* FollowingChild(const TNode* AChild) const noexcept;
  TNode* PreviousChild(const TNode* AChild) const noexcept;

private:
  void CheckHasNoParent(const TNode& AChild) const;
  int IndexOfChild(const TNode* AChild) const noexcept;

  TNodeAttributes FAttributes;
  TNodeList FChildren;
  TNodeType FNodeType = ntNone;
  TNode* FParent = nullptr;
  QString FTextValue;
};

// The node ALevelsUp parents above ANode; null when the tree is not that deep or the
// level is negative.
inline const TNode* Ancestor(const TNode* ANode, int ALevelsUp)
{
  for (int level = 0; ANode && level < ALevelsUp; ++level)
    ANode = ANode->Parent();
  return ALevelsUp < 0 ? nullptr : ANode;
}
