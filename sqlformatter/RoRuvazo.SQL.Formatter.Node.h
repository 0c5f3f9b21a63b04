#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QList>
#include <QString>
#include <QStringView>

#include <deque>
#include <iterator>
#include <memory>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

class TNode;
class TNodeStore;
class TParseTree;

// The named string attributes of a node. Few nodes have any and none has more than a few,
// so a list is searched.
class TNodeAttributes
{
public:
  bool isEmpty() const noexcept { return FItems.empty(); }
  qsizetype size() const noexcept { return qsizetype(FItems.size()); }
  bool contains(const QString& AName) const noexcept { return Find(AName) != nullptr; }
  // The value stored under AName; empty when there is none.
  QString value(const QString& AName) const;
  void insert(const QString& AName, const QString& AValue);
  void remove(const QString& AName);

private:
  using TItem = std::pair<QString, QString>;
  const TItem* Find(const QString& AName) const noexcept;

  std::vector<TItem> FItems;
};

// The children of a node in order, walked forwards or backwards. Walking is cheap; size()
// and operator[] count through the children.
class TNodeChildren
{
public:
  class iterator
  {
  public:
    using iterator_category = std::bidirectional_iterator_tag;
    using value_type = TNode*;
    using difference_type = std::ptrdiff_t;
    using pointer = TNode* const*;
    using reference = TNode*;

    iterator() = default;
    iterator(const TNode* AParent, bool AReverse) noexcept;
    TNode* operator*() const noexcept { return FNode; }
    iterator& operator++() noexcept;
    iterator operator++(int) noexcept
    {
      iterator old = *this;
      ++*this;
      return old;
    }
    bool operator==(const iterator& AOther) const noexcept { return FNode == AOther.FNode; }

  private:
    const TNodeStore* FStore = nullptr;
    TNode* FNode = nullptr;
    quint32 FFirst = 0;
    bool FReverse = false;
  };

  explicit TNodeChildren(const TNode* AParent) noexcept : FParent(AParent) {}
  iterator begin() const noexcept;
  iterator end() const noexcept { return {}; }
  iterator rbegin() const noexcept;
  iterator rend() const noexcept { return {}; }
  bool empty() const noexcept;
  std::size_t size() const noexcept;
  TNode* front() const noexcept;
  TNode* back() const noexcept;
  TNode* operator[](std::size_t AIndex) const noexcept;

private:
  const TNode* FParent;
};

// An element of the SQL parse tree: a typed node with an optional text, named string
// attributes and its children. Type and text are fixed at creation. A script of some
// megabytes has millions of nodes, so a node is twenty bytes in the store of its tree: its
// links are numbers in that store, and its text is a run of the text the tree was parsed
// from (texts from elsewhere are kept by the store). Nodes are made by their tree and live
// as long as it, whether they have a parent or not.
class TNode
{
public:
  TNode(const TNode&) = delete;
  TNode& operator=(const TNode&) = delete;

  TNodeType NodeType() const noexcept { return TNodeType(FNodeType); }
  // A view of the text, valid as long as the tree.
  QStringView TextValue() const noexcept;
  TNode* Parent() const noexcept;
  TNodeChildren Children() const noexcept { return TNodeChildren(this); }
  TNode* FirstChild() const noexcept;
  TNode* LastChild() const noexcept;
  // The tree whose store holds the node.
  TParseTree* Tree() const noexcept;

  const TNodeAttributes& Attributes() const noexcept;
  // The value stored under AName (names keep their case); empty when there is none. The
  // "simpleText" of a compound keyword, unless one was set, is its words upper-cased and
  // joined by single blanks.
  QString GetAttributeValue(const QString& AName) const;
  void SetAttribute(const QString& AName, const QString& AValue);
  void RemoveAttribute(const QString& AName);

  // Take a node of the same tree that has no parent and return it; a node that has a
  // parent raises "Child cannot already have a parent!".
  TNode* AddChild(TNode* AChild);
  // As AddChild, at the position of AExistingChild, which must be a child of this node
  // (EArgumentOutOfRangeException otherwise).
  TNode* InsertChildBefore(TNode* ANewChild, TNode* AExistingChild);
  // Detaches a child, which keeps its own children; none when AChild is not a child.
  TNode* RemoveChild(TNode* AChild) noexcept;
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
  friend class TNodeStore;
  friend class TNodeChildren::iterator;
  TNode() = default;

  TNodeStore& Store() const noexcept;
  bool IsChild(const TNode* ANode) const noexcept;
  void CheckCanAdopt(const TNode& AChild) const;
  void Link(TNode* AChild, TNode* ABefore);

  // Links are positions in the store plus one, 0 for none. The children form a ring: the
  // first one's previous link is the last one.
  quint32 FParent = 0;
  quint32 FNext = 0;
  quint32 FPrevious = 0;
  // The first child when the node has had children, else where the text starts.
  quint32 FData = 0;
  quint16 FTextLength = 0;
  quint8 FNodeType = ntNone;
  quint8 FFlags = 0;
};

// The nodes of one tree, in chunks aligned to their size, so that a node finds its store
// from its own address. Nodes are never moved: their addresses stay valid until the store
// goes or they are released.
class TNodeStore
{
public:
  explicit TNodeStore(TParseTree* AOwner);
  ~TNodeStore();
  TNodeStore(const TNodeStore&) = delete;
  TNodeStore& operator=(const TNodeStore&) = delete;

  TParseTree* Owner() const noexcept { return FOwner; }
  // The text that node texts are runs of; the store shares it.
  const QString& Source() const noexcept { return FSource; }
  void SetSource(const QString& ASource) { FSource = ASource; }

  // A node without a parent. A text that is a run of the source is referred to, any other
  // one is copied.
  TNode* NewNode(TNodeType ANodeType, QStringView AText);
  // Frees the nodes of a subtree that has no parent; none of them may be used afterwards.
  void Release(TNode* ANode) noexcept;
  // How many nodes are alive.
  std::size_t LiveCount() const noexcept { return FLive; }

  static TNodeStore& Of(const TNode* ANode) noexcept;
  TNode* At(quint32 ALink) const noexcept;
  quint32 LinkOf(const TNode* ANode) const noexcept;

private:
  friend class TNode;
  struct TChunk;
  struct TTextRef
  {
    qsizetype Start;
    qsizetype Length;
    bool Kept;
  };

  TNode* Allocate();
  void FreeChunk(std::size_t AIndex) noexcept;
  QStringView Text(const TNode& ANode) const noexcept;
  void SetText(TNode& ANode, QStringView AText);
  void MoveTextAside(TNode& ANode);
  TNodeAttributes& AttributesOf(TNode& ANode);

  TParseTree* FOwner;
  QString FSource;
  std::vector<TChunk*> FChunks;
  std::vector<TChunk*> FFreeChunks;
  std::size_t FLive = 0;
  quint32 FNextLink = 1;
  // Texts that are no runs of the source, kept here; a deque never moves them.
  std::deque<QString> FKeptTexts;
  // The texts that do not fit a node: long ones, and those of nodes that have children.
  std::unordered_map<quint32, TTextRef> FTextRefs;
  std::unordered_map<quint32, TNodeAttributes> FAttributes;
};

// The node ALevelsUp parents above ANode; null when the tree is not that deep or the
// level is negative.
inline const TNode* Ancestor(const TNode* ANode, int ALevelsUp)
{
  for (int level = 0; ANode && level < ALevelsUp; ++level)
    ANode = ANode->Parent();
  return ALevelsUp < 0 ? nullptr : ANode;
}
