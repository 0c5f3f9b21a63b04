#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"

#include "platform/Exception.h"
#include "platform/ListErrors.h"

#include <algorithm>

namespace {

bool Contains(std::span<const TNodeType> ANodeTypes, TNodeType ANodeType)
{
  return std::find(ANodeTypes.begin(), ANodeTypes.end(), ANodeType) != ANodeTypes.end();
}

} // namespace

TNodeAttributes::TItem* TNodeAttributes::Find(const QString& AName) const noexcept
{
  if (!FItems)
    return nullptr;
  const auto item =
    std::find_if(FItems->begin(), FItems->end(), [&AName](const TItem& AItem) { return AItem.first == AName; });
  return item == FItems->end() ? nullptr : &*item;
}

QString TNodeAttributes::value(const QString& AName) const
{
  const TItem* item = Find(AName);
  return item ? item->second : QString();
}

void TNodeAttributes::insert(const QString& AName, const QString& AValue)
{
  if (TItem* item = Find(AName))
    item->second = AValue;
  else
  {
    if (!FItems)
      FItems = std::make_unique<std::vector<TItem>>();
    FItems->emplace_back(AName, AValue);
  }
}

void TNodeAttributes::remove(const QString& AName)
{
  if (const TItem* item = Find(AName))
    FItems->erase(FItems->begin() + (item - FItems->data()));
}

TNode::~TNode()
{
  // Frees the subtree without recursion, last child first, so that a deeply nested
  // tree cannot exhaust the stack.
  TNodeList pending = std::move(FChildren);
  while (!pending.empty())
  {
    std::unique_ptr<TNode> node = std::move(pending.back());
    pending.pop_back();
    for (auto& child : node->FChildren)
      pending.push_back(std::move(child));
    node->FChildren.clear();
  }
}

QString TNode::GetAttributeValue(const QString& AName) const
{
  return FAttributes.value(AName);
}

void TNode::SetAttribute(const QString& AName, const QString& AValue)
{
  FAttributes.insert(AName, AValue);
}

void TNode::RemoveAttribute(const QString& AName)
{
  FAttributes.remove(AName);
}

void TNode::CheckHasNoParent(const TNode& AChild) const
{
  if (AChild.FParent)
    throw Exception(QStringLiteral("Child cannot already have a parent!"));
}

TNode* TNode::AddChild(std::unique_ptr<TNode>&& AChild)
{
  CheckHasNoParent(*AChild);
  AChild->FParent = this;
  FChildren.push_back(std::move(AChild));
  return FChildren.back().get();
}

TNode* TNode::InsertChildBefore(std::unique_ptr<TNode>&& ANewChild, TNode* AExistingChild)
{
  CheckHasNoParent(*ANewChild);
  const int index = IndexOfChild(AExistingChild);
  if (index < 0)
    throw EArgumentOutOfRangeException();
  ANewChild->FParent = this;
  return FChildren.insert(FChildren.begin() + index, std::move(ANewChild))->get();
}

std::unique_ptr<TNode> TNode::RemoveChild(TNode* AChild)
{
  const int index = IndexOfChild(AChild);
  if (index < 0)
    return nullptr;
  std::unique_ptr<TNode> removed = std::move(FChildren[std::size_t(index)]);
  FChildren.erase(FChildren.begin() + index);
  removed->FParent = nullptr;
  return removed;
}

TNode* TNode::RootContainer() noexcept
{
  TNode* node = this;
  while (node->FParent)
    node = node->FParent;
  return node;
}

QList<TNode*> TNode::ChildrenByName(TNodeType ANodeType) const
{
  return ChildrenByNames(std::span<const TNodeType>(&ANodeType, 1));
}

QList<TNode*> TNode::ChildrenByNames(std::span<const TNodeType> ANodeTypes) const
{
  QList<TNode*> found;
  for (const auto& child : FChildren)
    if (Contains(ANodeTypes, child->FNodeType))
      found.append(child.get());
  return found;
}

QList<TNode*> TNode::ChildrenExcludingNames(std::span<const TNodeType> ANodeTypes) const
{
  QList<TNode*> found;
  for (const auto& child : FChildren)
    if (!Contains(ANodeTypes, child->FNodeType))
      found.append(child.get());
  return found;
}

TNode* TNode::NextSibling() const noexcept
{
  return FParent ? FParent->FollowingChild(this) : nullptr;
}

TNode* TNode::PreviousSibling() const noexcept
{
  return FParent ? FParent->PreviousChild(this) : nullptr;
}

TNode* TNode::FollowingChild(const TNode* AChild) const noexcept
{
  const int index = IndexOfChild(AChild);
  return index >= 0 && index + 1 < int(FChildren.size()) ? FChildren[std::size_t(index) + 1].get() : nullptr;
}

TNode* TNode::PreviousChild(const TNode* AChild) const noexcept
{
  const int index = IndexOfChild(AChild);
  return index > 0 ? FChildren[std::size_t(index) - 1].get() : nullptr;
}

int TNode::IndexOfChild(const TNode* AChild) const noexcept
{
  for (std::size_t i = 0; i < FChildren.size(); ++i)
    if (FChildren[i].get() == AChild)
      return int(i);
  return -1;
}
