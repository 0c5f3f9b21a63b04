/*
 * Keeps a parse tree as small nodes in aligned chunks and joins them by 32-bit links instead of
 * pointers. A link splits into a chunk index and a slot, while masking a node's address leads to
 * its chunk and from there to the store. Children form a ring of which the parent knows the first.
 * A node's FData holds either its text start or its first child, so texts that cannot stay in the
 * node move to tables keyed by link, as attributes do. Releasing a subtree clears those entries
 * and recycles chunks that have become empty.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"

#include "platform/AlignedBlocks.h"
#include "platform/Exception.h"
#include "platform/ListErrors.h"
#include "platform/Sanitizer.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <new>

namespace {

// A chunk is aligned to its size, so that the start of the chunk that holds a node, and the
// store in its first bytes, follow from the node's address. The part past the nodes is
// never touched, so it costs no memory, and a freed chunk goes back to the system at once.
constexpr std::size_t ChunkBytes = std::size_t(1) << 16;
// 2048 nodes of 20 bytes take 40960 bytes, so with the offset 41024 of the 65536 bytes are used.
// The power of two lets a link be split by a shift and a mask.
constexpr unsigned ChunkShift = 11;
constexpr std::size_t NodesPerChunk = std::size_t(1) << ChunkShift;
// Leaves room for the TChunk header in front of the nodes.
constexpr std::size_t NodesOffset = 64;
constexpr std::size_t MaxFreeChunks = 4;
static_assert(sizeof(TNode) == 20, "a node is twenty bytes");
static_assert(NodesOffset + NodesPerChunk * sizeof(TNode) <= ChunkBytes, "the nodes fit their chunk");

enum : quint8
{
  // FData is the first child; the node has had children.
  nfHasChildren = 1,
  // The text is told by the store's text references.
  nfTextRef = 2,
  // FAttributes has an entry for the node, possibly an empty one after removals.
  nfAttributes = 4
};

// The longest text held in the node itself is 65534 units; from 65535 on, a text reference is
// used.
constexpr quint16 LongText = std::numeric_limits<quint16>::max();

bool Contains(std::span<const TNodeType> ANodeTypes, TNodeType ANodeType)
{
  return std::find(ANodeTypes.begin(), ANodeTypes.end(), ANodeType) != ANodeTypes.end();
}

// Attributes() returns a reference, so the empty list must outlive the call; all nodes without
// attributes share this one.
const TNodeAttributes& NoAttributes()
{
  static const TNodeAttributes none;
  return none;
}

} // namespace

// ---------------------------------------------------------------------------------------
// TNodeAttributes

const TNodeAttributes::TItem* TNodeAttributes::Find(const QString& AName) const noexcept
{
  const auto item =
    std::find_if(FItems.begin(), FItems.end(), [&AName](const TItem& AItem) { return AItem.first == AName; });
  return item == FItems.end() ? nullptr : &*item;
}

QString TNodeAttributes::value(const QString& AName) const
{
  const TItem* item = Find(AName);
  return item ? item->second : QString();
}

void TNodeAttributes::insert(const QString& AName, const QString& AValue)
{
  // Find gives a const item, so its index is used to reach the writable one. Replacing in place
  // keeps each name unique in the list.
  if (const TItem* item = Find(AName))
    FItems[std::size_t(item - FItems.data())].second = AValue;
  else
    FItems.emplace_back(AName, AValue);
}

void TNodeAttributes::remove(const QString& AName)
{
  if (const TItem* item = Find(AName))
    FItems.erase(FItems.begin() + (item - FItems.data()));
}

// ---------------------------------------------------------------------------------------
// TNodeStore

struct TNodeStore::TChunk
{
  TNodeStore* Store;
  // The link of the chunk's first node, 1 for the first chunk and 2049 for the second; it is set
  // anew when the chunk is reused.
  quint32 FirstLink;
  // Nodes allocated here and not yet released; the chunk can be recycled when this falls to 0.
  quint32 Live;

  TNode* Nodes() noexcept { return reinterpret_cast<TNode*>(reinterpret_cast<char*>(this) + NodesOffset); }
};

TNodeStore::TNodeStore(TParseTree* AOwner) : FOwner(AOwner) {}

TNodeStore::~TNodeStore()
{
  // Chunks waiting in FFreeChunks have left a null in FChunks, which FreeChunk skips, so no block
  // is freed twice. Nodes hold only integers and need no destructor call.
  for (std::size_t i = 0; i < FChunks.size(); ++i)
    FreeChunk(i);
  for (TChunk* chunk : FFreeChunks)
  {
    UnpoisonMemory(chunk->Nodes(), NodesPerChunk * sizeof(TNode));
    FreeAlignedBlock(chunk, ChunkBytes);
  }
}

TNodeStore& TNodeStore::Of(const TNode* ANode) noexcept
{
  // Clears the low 16 bits: a node at 0x12345 lies in the chunk at 0x10000. This works only for
  // nodes placed by Allocate.
  const auto chunk = reinterpret_cast<std::uintptr_t>(ANode) & ~std::uintptr_t(ChunkBytes - 1);
  return *reinterpret_cast<const TChunk*>(chunk)->Store;
}

// Link 2050 is index 2049, which is slot 1 of chunk 1. The link must be that of a live node,
// because the entry of a recycled chunk is null.
TNode* TNodeStore::At(quint32 ALink) const noexcept
{
  if (ALink == 0)
    return nullptr;
  const std::size_t index = ALink - 1;
  return FChunks[index >> ChunkShift]->Nodes() + (index & (NodesPerChunk - 1));
}

// The inverse of At, worked out from the address and the chunk header alone, without reading the
// node.
quint32 TNodeStore::LinkOf(const TNode* ANode) const noexcept
{
  const auto address = reinterpret_cast<std::uintptr_t>(ANode);
  auto* chunk = reinterpret_cast<TChunk*>(address & ~std::uintptr_t(ChunkBytes - 1));
  return chunk->FirstLink + quint32((address - reinterpret_cast<std::uintptr_t>(chunk->Nodes())) / sizeof(TNode));
}

TNode* TNodeStore::Allocate()
{
  const std::size_t index = FNextLink - 1;
  // Links are handed out in sequence, so a new chunk is due whenever the index is a multiple of
  // 2048. Links are not reused, even when the memory of a chunk is.
  if ((index & (NodesPerChunk - 1)) == 0)
  {
    // Demands room for the links of a whole chunk, so that FNextLink cannot wrap to 0, the link
    // that means none, while the chunk is filled.
    if (FNextLink > std::numeric_limits<quint32>::max() - NodesPerChunk)
      throw std::bad_alloc();
    TChunk* chunk = nullptr;
    if (FFreeChunks.empty())
    {
      chunk = new (AllocateAlignedBlock(ChunkBytes)) TChunk{this, FNextLink, 0};
      PoisonMemory(chunk->Nodes(), NodesPerChunk * sizeof(TNode));
    }
    else
    {
      chunk = FFreeChunks.back();
      FFreeChunks.pop_back();
      // Only FirstLink needs renewing: the store is the same, Live is already 0, and Release has
      // poisoned every node.
      chunk->FirstLink = FNextLink;
    }
    FChunks.push_back(chunk);
  }
  TChunk* chunk = FChunks.back();
  TNode* node = chunk->Nodes() + (index & (NodesPerChunk - 1));
  // The slot must be opened before the constructor writes to it; the slots after it stay poisoned
  // until their turn.
  UnpoisonMemory(node, sizeof(TNode));
  new (node) TNode();
  ++chunk->Live;
  ++FLive;
  ++FNextLink;
  return node;
}

void TNodeStore::FreeChunk(std::size_t AIndex) noexcept
{
  TChunk* chunk = FChunks[AIndex];
  if (!chunk)
    return;
  UnpoisonMemory(chunk->Nodes(), NodesPerChunk * sizeof(TNode));
  FreeAlignedBlock(chunk, ChunkBytes);
  // The entry is cleared but not erased, since erasing would shift later chunks away from the
  // positions their links stand for.
  FChunks[AIndex] = nullptr;
}

TNode* TNodeStore::NewNode(TNodeType ANodeType, QStringView AText)
{
  TNode* node = Allocate();
  node->FNodeType = ANodeType;
  SetText(*node, AText);
  return node;
}

void TNodeStore::SetText(TNode& ANode, QStringView AText)
{
  if (AText.isEmpty())
    return;
  const QChar* source = FSource.constData();
  // Tests addresses, not characters: a view into the buffer of FSource counts as a run, while an
  // equal text held elsewhere is copied.
  const bool run = AText.data() >= source && AText.data() + AText.size() <= source + FSource.size();
  if (run && AText.size() < LongText)
  {
    // Five units at offset 120 are stored as FData 120 and FTextLength 5.
    ANode.FData = quint32(AText.data() - source);
    ANode.FTextLength = quint16(AText.size());
    return;
  }
  // A run too long for the 16-bit length still refers to the source, without a copy.
  if (run)
    FTextRefs[LinkOf(&ANode)] = {AText.data() - source, AText.size(), false};
  else
  {
    FKeptTexts.push_back(AText.toString());
    // For a kept text, Start is the index in FKeptTexts and not a character offset.
    FTextRefs[LinkOf(&ANode)] = {qsizetype(FKeptTexts.size() - 1), AText.size(), true};
  }
  ANode.FFlags |= nfTextRef;
}

// A node with a text that gets children needs its text field for them.
void TNodeStore::MoveTextAside(TNode& ANode)
{
  // Nothing to do for a text that is already a reference or is empty. Link must call this before
  // it sets nfHasChildren and overwrites FData, or the text start would be lost.
  if ((ANode.FFlags & nfTextRef) || ANode.FTextLength == 0)
    return;
  FTextRefs[LinkOf(&ANode)] = {qsizetype(ANode.FData), qsizetype(ANode.FTextLength), false};
  ANode.FFlags |= nfTextRef;
}

QStringView TNodeStore::Text(const TNode& ANode) const noexcept
{
  // The reference is tried first because a node with children can have a text only there. Past
  // this test, nfHasChildren means that FData is a link and must not be read as a text start.
  if (ANode.FFlags & nfTextRef)
  {
    const TTextRef& text = FTextRefs.at(LinkOf(&ANode));
    return text.Kept ? QStringView(FKeptTexts[std::size_t(text.Start)]) : QStringView(FSource).mid(text.Start, text.Length);
  }
  if ((ANode.FFlags & nfHasChildren) || ANode.FTextLength == 0)
    return {};
  return QStringView(FSource).mid(ANode.FData, ANode.FTextLength);
}

TNodeAttributes& TNodeStore::AttributesOf(TNode& ANode)
{
  ANode.FFlags |= nfAttributes;
  // Creates an empty list on first use, so callers that only read go through Attributes() instead.
  return FAttributes[LinkOf(&ANode)];
}

void TNodeStore::Release(TNode* ANode) noexcept
{
  // An explicit stack replaces recursion, so a deep tree cannot exhaust the call stack.
  std::vector<TNode*> pending{ANode};
  while (!pending.empty())
  {
    TNode* node = pending.back();
    pending.pop_back();
    // The children are collected before the node is poisoned. They are still intact here, as each
    // is released only when its own turn comes.
    for (TNode* child : node->Children())
      pending.push_back(child);
    const quint32 link = LinkOf(node);
    // Only the reference goes; a kept string stays in FKeptTexts, where other references count on
    // their index.
    if (node->FFlags & nfTextRef)
      FTextRefs.erase(link);
    if (node->FFlags & nfAttributes)
      FAttributes.erase(link);
    PoisonMemory(node, sizeof(TNode));
    --FLive;
    const std::size_t chunkIndex = (link - 1) >> ChunkShift;
    // The chunk being filled stays until the store goes. A few empty chunks wait for the
    // nodes to come, so that a tree that is written and freed while it grows reuses them.
    if (--FChunks[chunkIndex]->Live == 0 && chunkIndex + 1 < FChunks.size())
    {
      // At most four chunks, 256 KiB, are held back; further empty ones are freed at once.
      if (FFreeChunks.size() < MaxFreeChunks)
      {
        FFreeChunks.push_back(FChunks[chunkIndex]);
        // The old links stay retired: on reuse the chunk gets a new position at the end of
        // FChunks.
        FChunks[chunkIndex] = nullptr;
      }
      else
        FreeChunk(chunkIndex);
    }
  }
}

// ---------------------------------------------------------------------------------------
// TNode

TNodeStore& TNode::Store() const noexcept
{
  return TNodeStore::Of(this);
}

TParseTree* TNode::Tree() const noexcept
{
  return Store().Owner();
}

QStringView TNode::TextValue() const noexcept
{
  if (FFlags & nfTextRef)
    return Store().Text(*this);
  if ((FFlags & nfHasChildren) || FTextLength == 0)
    return {};
  return QStringView(Store().FSource).mid(FData, FTextLength);
}

TNode* TNode::Parent() const noexcept
{
  return FParent ? Store().At(FParent) : nullptr;
}

TNode* TNode::FirstChild() const noexcept
{
  return (FFlags & nfHasChildren) ? Store().At(FData) : nullptr;
}

TNode* TNode::LastChild() const noexcept
{
  const TNode* first = FirstChild();
  // The ring makes the last child the previous one of the first, so no walk is needed.
  return first ? Store().At(first->FPrevious) : nullptr;
}

const TNodeAttributes& TNode::Attributes() const noexcept
{
  if (!(FFlags & nfAttributes))
    return NoAttributes();
  const TNodeStore& store = Store();
  const auto found = store.FAttributes.find(store.LinkOf(this));
  return found == store.FAttributes.end() ? NoAttributes() : found->second;
}

QString TNode::GetAttributeValue(const QString& AName) const
{
  const TNodeAttributes& attributes = Attributes();
  // A stored value wins, even an empty one. Only the simple text of a compound keyword without a
  // stored one is built from the children.
  if (attributes.contains(AName) || NodeType() != ntCompoundKeyword || AName != SimpleTextName)
    return attributes.value(AName);
  QString phrase;
  for (const TNode* child : Children())
  {
    const TNodeType childType = child->NodeType();
    if (IsOneOf(childType, WhitespaceAndCommentNodeTypes))
      continue;
    // For the children "left", a blank, a comment and "join" the result is "LEFT JOIN": skipped
    // nodes add no blank of their own.
    if (!phrase.isEmpty())
      phrase += u' ';
    // A bracketed name gets its brackets back and keeps its case.
    if (childType == ntBracketQuotedName)
      phrase += Joined({u"[", child->TextValue(), u"]"});
    else
      AppendUpperCase(phrase, child->TextValue());
  }
  return phrase;
}

void TNode::SetAttribute(const QString& AName, const QString& AValue)
{
  Store().AttributesOf(*this).insert(AName, AValue);
}

void TNode::RemoveAttribute(const QString& AName)
{
  // Without the flag test, AttributesOf would create an empty list just to remove nothing from it.
  if (FFlags & nfAttributes)
    Store().AttributesOf(*this).remove(AName);
}

void TNode::CheckCanAdopt(const TNode& AChild) const
{
  if (AChild.FParent)
    throw Exception(QStringLiteral("Child cannot already have a parent!"));
  // A link has a meaning only within its own store, so a node of another tree would be resolved to
  // a wrong address.
  if (&AChild.Store() != &Store())
    throw Exception(QStringLiteral("Child belongs to another tree!"));
}

// Puts AChild before ABefore, or at the end when that is null. The callers have checked that
// AChild is free and that ABefore is a child of this node.
void TNode::Link(TNode* AChild, TNode* ABefore)
{
  TNodeStore& store = Store();
  const quint32 childLink = store.LinkOf(AChild);
  if (!(FFlags & nfHasChildren))
  {
    store.MoveTextAside(*this);
    FFlags |= nfHasChildren;
    // FData may still hold a text start, which would otherwise be taken for the link of a first
    // child.
    FData = 0;
  }
  AChild->FParent = store.LinkOf(this);
  // Also true when earlier children were all removed, as the flag then stays set.
  if (FData == 0)
  {
    FData = childLink;
    // A sole child is its own neighbour on both sides; RemoveChild recognizes it by that.
    AChild->FNext = AChild->FPrevious = childLink;
    return;
  }
  // Appending and inserting before the first child join the same neighbours. With children A and
  // B, a new C goes between B and A either way.
  TNode* next = ABefore ? ABefore : store.At(FData);
  TNode* previous = store.At(next->FPrevious);
  AChild->FNext = store.LinkOf(next);
  AChild->FPrevious = next->FPrevious;
  previous->FNext = childLink;
  next->FPrevious = childLink;
  // Only here do the two cases differ: C becomes the first child when it was inserted before A,
  // and stays the last when it was appended.
  if (ABefore && store.LinkOf(ABefore) == FData)
    FData = childLink;
}

TNode* TNode::AddChild(TNode* AChild)
{
  CheckCanAdopt(*AChild);
  Link(AChild, nullptr);
  return AChild;
}

TNode* TNode::InsertChildBefore(TNode* ANewChild, TNode* AExistingChild)
{
  CheckCanAdopt(*ANewChild);
  // Checked before anything is linked, so a throw leaves both nodes unchanged.
  if (!IsChild(AExistingChild))
    throw EArgumentOutOfRangeException();
  Link(ANewChild, AExistingChild);
  return ANewChild;
}

TNode* TNode::RemoveChild(TNode* AChild) noexcept
{
  if (!IsChild(AChild))
    return nullptr;
  TNodeStore& store = Store();
  const quint32 childLink = store.LinkOf(AChild);
  // nfHasChildren stays set with FData 0, so a text that was moved aside is still found through
  // its reference.
  if (AChild->FNext == childLink)
    FData = 0;
  else
  {
    store.At(AChild->FPrevious)->FNext = AChild->FNext;
    store.At(AChild->FNext)->FPrevious = AChild->FPrevious;
    // When the first child goes, its successor takes over as the start of the ring.
    if (FData == childLink)
      FData = AChild->FNext;
  }
  // With FParent cleared, the node can be adopted again or released.
  AChild->FParent = AChild->FNext = AChild->FPrevious = 0;
  return AChild;
}

bool TNode::IsChild(const TNode* ANode) const noexcept
{
  // Accepts null and nodes without a parent, so RemoveChild, FollowingChild and PreviousChild need
  // no tests of their own.
  return ANode && ANode->FParent && ANode->Parent() == this;
}

TNode* TNode::RootContainer() noexcept
{
  TNode* node = this;
  while (TNode* parent = node->Parent())
    node = parent;
  return node;
}

QList<TNode*> TNode::ChildrenByName(TNodeType ANodeType) const
{
  return ChildrenByNames(std::span<const TNodeType>(&ANodeType, 1));
}

QList<TNode*> TNode::ChildrenByNames(std::span<const TNodeType> ANodeTypes) const
{
  QList<TNode*> found;
  for (TNode* child : Children())
    if (Contains(ANodeTypes, child->NodeType()))
      found.append(child);
  return found;
}

QList<TNode*> TNode::ChildrenExcludingNames(std::span<const TNodeType> ANodeTypes) const
{
  QList<TNode*> found;
  for (TNode* child : Children())
    if (!Contains(ANodeTypes, child->NodeType()))
      found.append(child);
  return found;
}

TNode* TNode::NextSibling() const noexcept
{
  const TNode* parent = Parent();
  // The last child's next link leads back to the first, which marks the end. A node without a
  // parent has no siblings.
  return parent && FNext != parent->FData ? Store().At(FNext) : nullptr;
}

TNode* TNode::PreviousSibling() const noexcept
{
  const TNode* parent = Parent();
  if (!parent)
    return nullptr;
  const TNodeStore& store = Store();
  // The first child's previous link is the last child, so the first must be caught before the link
  // is followed.
  return store.LinkOf(this) != parent->FData ? store.At(FPrevious) : nullptr;
}

TNode* TNode::FollowingChild(const TNode* AChild) const noexcept
{
  return IsChild(AChild) ? AChild->NextSibling() : nullptr;
}

TNode* TNode::PreviousChild(const TNode* AChild) const noexcept
{
  return IsChild(AChild) ? AChild->PreviousSibling() : nullptr;
}

// ---------------------------------------------------------------------------------------
// TNodeChildren

TNodeChildren::iterator::iterator(const TNode* AParent, bool AReverse) noexcept : FReverse(AReverse)
{
  // An iterator left without a node equals end(), because equality compares nodes only.
  if (!(AParent->FFlags & nfHasChildren) || AParent->FData == 0)
    return;
  FStore = &AParent->Store();
  FFirst = AParent->FData;
  // A reverse walk starts at the last child, the previous one of the first.
  FNode = FStore->At(AReverse ? FStore->At(FFirst)->FPrevious : FFirst);
}

TNodeChildren::iterator& TNodeChildren::iterator::operator++() noexcept
{
  // The step reads the current child's links, so detaching that child during a walk ends the walk:
  // its links are 0. Fetch the next child first if the walk must go on.
  const quint32 link = FReverse ? (FStore->LinkOf(FNode) == FFirst ? 0 : FNode->FPrevious)
                                : (FNode->FNext == FFirst ? 0 : FNode->FNext);
  FNode = FStore->At(link);
  return *this;
}

TNodeChildren::iterator TNodeChildren::begin() const noexcept
{
  return iterator(FParent, false);
}

TNodeChildren::iterator TNodeChildren::rbegin() const noexcept
{
  return iterator(FParent, true);
}

bool TNodeChildren::empty() const noexcept
{
  return FParent->FirstChild() == nullptr;
}

std::size_t TNodeChildren::size() const noexcept
{
  // Counts by walking the whole ring; use empty() to test for children.
  return std::size_t(std::distance(begin(), end()));
}

TNode* TNodeChildren::front() const noexcept
{
  return FParent->FirstChild();
}

TNode* TNodeChildren::back() const noexcept
{
  return FParent->LastChild();
}

TNode* TNodeChildren::operator[](std::size_t AIndex) const noexcept
{
  // Walks from the first child on each call, so an index loop costs quadratic time. An index past
  // the end gives null.
  auto child = begin();
  for (std::size_t i = 0; i < AIndex && child != end(); ++i)
    ++child;
  return *child;
}
