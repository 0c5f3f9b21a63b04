/*
 * Symbol lists and character nodes are read and changed by index here; an index out of range is
 * ignored on writing and answered with an empty string or null on reading.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Token.h"

void TRodiziziMultiToken::DeleteSymbol(int AIndex)
{
  if (AIndex >= 0 && AIndex < FSymbols.size())
    FSymbols.removeAt(AIndex);
}

QString TRodiziziMultiToken::GetSymbol(int AIndex) const
{
  return AIndex >= 0 && AIndex < FSymbols.size() ? FSymbols.at(AIndex) : QString();
}

void TRodiziziMultiToken::SetSymbol(int AIndex, const QString& AValue)
{
  if (AIndex >= 0 && AIndex < FSymbols.size())
    FSymbols[AIndex] = AValue;
}

TRodiziziTokenNodeList::TRodiziziTokenNodeList() = default;

// Defined here, where TRodiziziTokenNode is complete, as unique_ptr needs to delete the nodes.
TRodiziziTokenNodeList::~TRodiziziTokenNodeList() = default;

void TRodiziziTokenNodeList::AddNode(std::unique_ptr<TRodiziziTokenNode> ANode)
{
  FNodeList.push_back(std::move(ANode));
}

TRodiziziTokenNode* TRodiziziTokenNodeList::FindNode(QChar AChar) const noexcept
{
  for (auto node = FNodeList.rbegin(); node != FNodeList.rend(); ++node)
    if ((*node)->Char() == AChar)
      return node->get();
  return nullptr;
}

TRodiziziTokenNode* TRodiziziTokenNodeList::GetNode(int AIndex) const
{
  return AIndex >= 0 && AIndex < GetCount() ? FNodeList[std::size_t(AIndex)].get() : nullptr;
}

// The node replaced is destroyed with the tree below it, so pointers to it from GetNode or
// FindNode become invalid.
void TRodiziziTokenNodeList::SetNode(int AIndex, std::unique_ptr<TRodiziziTokenNode> AValue)
{
  if (AIndex >= 0 && AIndex < GetCount())
    FNodeList[std::size_t(AIndex)] = std::move(AValue);
}
