/*
 * Holds the tokens that rules recognise and the character tree that leads to them. A symbol is
 * spelled by a path of nodes, and the token at the node where it ends carries the attribute to
 * paint with, a break type and, for an opening symbol, the rule to enter. Lists own their nodes
 * and thus the tree below them, while attributes, rules and tokens are plain pointers that nothing
 * here deletes.
 */
#pragma once

#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

class TRodiziziHighlighterAttribute;

// The base of every highlighter rule: what kind of token the rule makes.
class TRodiziziAbstractRule
{
public:
  TRodiziziAbstractRule() = default;
  TRodiziziAbstractRule(const TRodiziziAbstractRule&) = delete;
  TRodiziziAbstractRule& operator=(const TRodiziziAbstractRule&) = delete;
  virtual ~TRodiziziAbstractRule() = default;

  TRodiziziRangeType TokenType() const noexcept { return FTokenType; }
  void SetTokenType(TRodiziziRangeType AValue) noexcept { FTokenType = AValue; }

protected:
  TRodiziziRangeType FTokenType = Types::ttUnspecified;
};

class TRodiziziAbstractToken
{
public:
  TRodiziziAbstractToken() = default;
  explicit TRodiziziAbstractToken(TRodiziziHighlighterAttribute* AAttribute) : FAttribute(AAttribute) {}
  // Takes the attribute and the break type; the range a token opens is never copied.
  TRodiziziAbstractToken(const TRodiziziAbstractToken& AToken)
    : FAttribute(AToken.FAttribute), FBreakType(AToken.FBreakType)
  {
  }
  TRodiziziAbstractToken& operator=(const TRodiziziAbstractToken&) = delete;
  virtual ~TRodiziziAbstractToken() = default;

  virtual void Clear() { FBreakType = btUnspecified; }

  TRodiziziHighlighterAttribute* Attribute() const noexcept { return FAttribute; }
  void SetAttribute(TRodiziziHighlighterAttribute* AValue) noexcept { FAttribute = AValue; }
  TRodiziziBreakType BreakType() const noexcept { return FBreakType; }
  void SetBreakType(TRodiziziBreakType AValue) noexcept { FBreakType = AValue; }
  TRodiziziAbstractRule* OpenRule() const noexcept { return FOpenRule; }
  void SetOpenRule(TRodiziziAbstractRule* AValue) noexcept { FOpenRule = AValue; }

protected:
  TRodiziziHighlighterAttribute* FAttribute = nullptr;
  TRodiziziBreakType FBreakType = btUnspecified;
  // The rule entered after this token, or null when it opens nothing.
  // TRodiziziHighlighter::TakeToken casts it to TRodiziziRange without a check, so no other kind
  // of rule may be set.
  TRodiziziAbstractRule* FOpenRule = nullptr;
};

// Alternative symbols of one side of a range: its open symbols or its close symbols.
class TRodiziziMultiToken : public TRodiziziAbstractToken
{
public:
  using TRodiziziAbstractToken::TRodiziziAbstractToken;

  void AddSymbol(const QString& AValue) { FSymbols.append(AValue); }
  void Clear() override { FSymbols.clear(); }
  void DeleteSymbol(int AIndex);
  QString GetSymbol(int AIndex) const;
  void SetSymbol(int AIndex, const QString& AValue);
  int SymbolCount() const noexcept { return int(FSymbols.size()); }

private:
  QStringList FSymbols;
};

class TRodiziziToken : public TRodiziziAbstractToken
{
public:
  TRodiziziToken() = default;
  explicit TRodiziziToken(TRodiziziHighlighterAttribute* AAttribute) : TRodiziziAbstractToken(AAttribute) {}
  // The closing token and the temporary mark are not taken over; the copy starts with null and
  // false.
  TRodiziziToken(const TRodiziziToken& AToken) : TRodiziziAbstractToken(AToken), FSymbol(AToken.FSymbol) {}
  // Makes one alternative a token of its own, with the attribute and break type of the whole; an
  // index out of range gives an empty symbol.
  TRodiziziToken(const TRodiziziMultiToken& AToken, int AIndex)
    : TRodiziziAbstractToken(AToken), FSymbol(AToken.GetSymbol(AIndex))
  {
  }

  void Clear() override { FSymbol.clear(); }

  const QString& Symbol() const noexcept { return FSymbol; }
  void SetSymbol(const QString& AValue) { FSymbol = AValue; }
  TRodiziziToken* ClosingToken() const noexcept { return FClosingToken; }
  void SetClosingToken(TRodiziziToken* AValue) noexcept { FClosingToken = AValue; }
  bool Temporary() const noexcept { return FTemporary; }
  void SetTemporary(bool AValue) noexcept { FTemporary = AValue; }

private:
  QString FSymbol;
  // The token that ends the range this one opens. The highlighter hands it to the range on opening
  // and later compares by address, so the closing symbol must be read as this same object.
  TRodiziziToken* FClosingToken = nullptr;
  // Set on a token made for one reading: the highlighter takes ownership and deletes it by the
  // following Next, so it must come from new and have no other owner.
  bool FTemporary = false;
};

class TRodiziziTokenNode;

class TRodiziziTokenNodeList
{
public:
  TRodiziziTokenNodeList();
  TRodiziziTokenNodeList(const TRodiziziTokenNodeList&) = delete;
  TRodiziziTokenNodeList& operator=(const TRodiziziTokenNodeList&) = delete;
  ~TRodiziziTokenNodeList();

  void AddNode(std::unique_ptr<TRodiziziTokenNode> ANode);
  // The most recently added node for the character, or null.
  TRodiziziTokenNode* FindNode(QChar AChar) const noexcept;
  int GetCount() const noexcept { return int(FNodeList.size()); }
  TRodiziziTokenNode* GetNode(int AIndex) const;
  void SetNode(int AIndex, std::unique_ptr<TRodiziziTokenNode> AValue);

private:
  std::vector<std::unique_ptr<TRodiziziTokenNode>> FNodeList;
};

// One character of the symbol tree; a symbol ends at a node that has a token.
class TRodiziziTokenNode
{
public:
  explicit TRodiziziTokenNode(QChar AChar) : FChar(AChar) {}
  TRodiziziTokenNode(QChar AChar, TRodiziziToken* AToken, TRodiziziBreakType ABreakType)
    : FChar(AChar), FBreakType(ABreakType), FToken(AToken)
  {
  }
  TRodiziziTokenNode(const TRodiziziTokenNode&) = delete;
  TRodiziziTokenNode& operator=(const TRodiziziTokenNode&) = delete;

  QChar Char() const noexcept { return FChar; }
  TRodiziziBreakType BreakType() const noexcept { return FBreakType; }
  void SetBreakType(TRodiziziBreakType AValue) noexcept { FBreakType = AValue; }
  TRodiziziTokenNodeList& NextNodes() noexcept { return FNextNodes; }
  const TRodiziziTokenNodeList& NextNodes() const noexcept { return FNextNodes; }
  TRodiziziToken* Token() const noexcept { return FToken; }
  void SetToken(TRodiziziToken* AValue) noexcept { FToken = AValue; }

private:
  QChar FChar;
  TRodiziziBreakType FBreakType = btUnspecified;
  TRodiziziTokenNodeList FNextNodes;
  // Null where no symbol ends. With the symbols "be" and "begin", the node of the first e has a
  // token and also a next node for g.
  TRodiziziToken* FToken = nullptr;
};
