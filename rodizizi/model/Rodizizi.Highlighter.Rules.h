#pragma once

#include "platform/Set.h"
#include "platform/StringList.h"
#include "rodizizi/model/Rodizizi.Highlighter.Attributes.h"
#include "rodizizi/model/Rodizizi.Highlighter.Token.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <array>
#include <memory>
#include <vector>

// The rule tree of a highlighter (ranges, key lists, character sets) and the parsers a
// prepared range looks up by the first character of a token.

// Punctuation of ASCII: every printable character but letters, digits, '_' and space.
TRodiziziCharSet DefaultDelimiters();
// NUL, TAB, LF, CR, the stored NUL (26) and space.
TRodiziziCharSet BlankDelimiters();

// A character above 255 is never in a character set.
inline bool CharInSet(QChar AChar, const TRodiziziCharSet& ASet) noexcept
{
  return AChar.unicode() < 256 && ASet.Contains(quint8(AChar.unicode()));
}

class TRodiziziRange;
class TRodiziziSet;

class TRodiziziAbstractParser
{
public:
  TRodiziziAbstractParser() = default;
  TRodiziziAbstractParser(const TRodiziziAbstractParser&) = delete;
  TRodiziziAbstractParser& operator=(const TRodiziziAbstractParser&) = delete;
  virtual ~TRodiziziAbstractParser() = default;

  // From ARun (the token's first character) in the zero-terminated line: true with the
  // token found and ARun after it, or false with ARun one past the start.
  virtual bool GetToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun, TRodiziziToken*& AToken) = 0;
};

// The symbols that start with one character, as a tree, and the character sets that
// may start there.
class TRodiziziParser : public TRodiziziAbstractParser
{
public:
  TRodiziziParser(QChar AChar, TRodiziziToken* AToken, TRodiziziBreakType ABreakType);
  explicit TRodiziziParser(TRodiziziSet* ASet);
  ~TRodiziziParser() override;

  // AString is the symbol without its first character, already case-folded.
  void AddTokenNode(const QString& AString, TRodiziziToken* AToken, TRodiziziBreakType ABreakType);
  // The token's symbol goes into the tree, folded by AFold, when the tree is first
  // walked: an editor meets few of a language's thousand words, often none.
  void AddTokenNodeLater(TRodiziziStringCaseFunction AFold, TRodiziziToken* AToken, TRodiziziBreakType ABreakType);
  void AddSet(TRodiziziSet* ASet) { FSets.push_back(ASet); }
  bool GetToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun, TRodiziziToken*& AToken) override;

  TRodiziziTokenNode* HeadNode();
  const std::vector<TRodiziziSet*>& Sets() const noexcept { return FSets; }

private:
  struct TLaterNode
  {
    TRodiziziStringCaseFunction Fold;
    TRodiziziToken* Token;
    TRodiziziBreakType BreakType;
  };

  void AddLaterNodes();
  bool GetTreeToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun, TRodiziziToken*& AToken) const;
  bool GetSetToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun, TRodiziziToken*& AToken) const;

  std::unique_ptr<TRodiziziTokenNode> FHeadNode;
  std::vector<TLaterNode> FLaterNodes;
  std::vector<TRodiziziSet*> FSets;
};

// Takes a character that starts no symbol; the highlighter makes a word of it.
class TRodiziziDefaultParser : public TRodiziziAbstractParser
{
public:
  explicit TRodiziziDefaultParser(std::unique_ptr<TRodiziziToken> AToken) : FToken(std::move(AToken)) {}
  bool GetToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun, TRodiziziToken*& AToken) override;

private:
  std::unique_ptr<TRodiziziToken> FToken;
};

// Takes a delimiter that starts no symbol as a token of its own.
class TDelimitersParser : public TRodiziziAbstractParser
{
public:
  explicit TDelimitersParser(std::unique_ptr<TRodiziziToken> AToken) : FToken(std::move(AToken)) {}
  bool GetToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun, TRodiziziToken*& AToken) override;

private:
  std::unique_ptr<TRodiziziToken> FToken;
};

class TRodiziziRule : public TRodiziziAbstractRule
{
public:
  TRodiziziRule();

  TRodiziziHighlighterAttribute* Attribute() const noexcept { return FAttribute.get(); }
  TRodiziziRange* Parent() const noexcept { return FParent; }
  void SetParent(TRodiziziRange* AValue) noexcept { FParent = AValue; }

protected:
  std::unique_ptr<TRodiziziHighlighterAttribute> FAttribute;
  TRodiziziRange* FParent = nullptr;
};

class TRodiziziKeyList : public TRodiziziRule
{
public:
  TRodiziziKeyList();

  // Sorted, case-insensitive, duplicates ignored.
  TStringList& KeyList() noexcept { return FKeyList; }
  const TStringList& KeyList() const noexcept { return FKeyList; }

private:
  TStringList FKeyList;
};

class TRodiziziSet : public TRodiziziRule
{
public:
  explicit TRodiziziSet(const TRodiziziCharSet& ACharSet);

  const TRodiziziCharSet& CharSet() const noexcept { return FCharSet; }
  void SetCharSet(const TRodiziziCharSet& AValue) noexcept { FCharSet = AValue; }

private:
  TRodiziziCharSet FCharSet;
};

using TRodiziziAbstractParserArray = std::array<TRodiziziAbstractParser*, 256>;

// A lexical state: the main text, a string, a comment ...; with its delimiters, case
// handling, symbols, keywords, sets and nested ranges.
class TRodiziziRange : public TRodiziziRule
{
public:
  TRodiziziRange(const QString& AOpenToken, const QString& ACloseToken);
  ~TRodiziziRange() override;

  void AddRange(std::unique_ptr<TRodiziziRange> ARange);
  void AddKeyList(std::unique_ptr<TRodiziziKeyList> AKeyList);
  void AddSet(std::unique_ptr<TRodiziziSet> ASet);
  // Into the symbol table unless a token of the same symbol is there already; true
  // when the table took it.
  bool AddToken(std::unique_ptr<TRodiziziToken>& AToken);
  TRodiziziToken* FindToken(const QString& AString) const;
  void AddTokenRange(const QString& AOpenToken, TRodiziziBreakType AOpenTokenBreakType, const QString& ACloseToken,
                     TRodiziziBreakType ACloseTokenBreakType);
  // Also the delimiters of every sub-range.
  void SetDelimiters(const TRodiziziCharSet& ADelimiters);
  void SetCaseSensitive(bool AValue);
  void Prepare();
  void Reset();
  void Clear();
  void ClearReservedWords();

  int RangeCount() const noexcept { return int(FRanges.size()); }
  TRodiziziRange* Ranges(int AIndex) const { return FRanges.at(std::size_t(AIndex)).get(); }
  int KeyListCount() const noexcept { return int(FKeyList.size()); }
  TRodiziziKeyList* KeyLists(int AIndex) const { return FKeyList.at(std::size_t(AIndex)).get(); }
  int SetCount() const noexcept { return int(FSets.size()); }
  TRodiziziSet* Sets(int AIndex) const { return FSets.at(std::size_t(AIndex)).get(); }
  int TokenCount() const noexcept { return int(FTokens.size()); }
  TRodiziziToken* Tokens(int AIndex) const { return FTokens.at(std::size_t(AIndex)).get(); }

  const TRodiziziCharSet& AllowedCharacters() const noexcept { return FAllowedCharacters; }
  void SetAllowedCharacters(const TRodiziziCharSet& AValue) noexcept { FAllowedCharacters = AValue; }
  const TRodiziziArrayOfString& AlternativeCloseArray() const noexcept { return FAlternativeCloseArray; }
  int AlternativeCloseArrayCount() const noexcept { return FAlternativeCloseArrayCount; }
  void SetAlternativeCloseArrayCount(int AValue);
  void SetAlternativeClose(int AIndex, const QString& AValue);
  TRodiziziCaseFunction CaseFunct() const noexcept { return FCaseFunct; }
  bool CaseSensitive() const noexcept { return FCaseSensitive; }
  TRodiziziStringCaseFunction StringCaseFunct() const noexcept { return FStringCaseFunct; }
  bool CloseOnAnyTerm() const noexcept { return FCloseOnAnyTerm; }
  void SetCloseOnAnyTerm(bool AValue) noexcept { FCloseOnAnyTerm = AValue; }
  bool CloseOnEndOfLine() const noexcept { return FCloseOnEndOfLine; }
  void SetCloseOnEndOfLine(bool AValue) noexcept { FCloseOnEndOfLine = AValue; }
  bool CloseOnTerm() const noexcept { return FCloseOnTerm; }
  void SetCloseOnTerm(bool AValue) noexcept { FCloseOnTerm = AValue; }
  bool CloseParent() const noexcept { return FCloseParent; }
  void SetCloseParent(bool AValue) noexcept { FCloseParent = AValue; }
  TRodiziziMultiToken& CloseToken() noexcept { return FCloseToken; }
  TRodiziziMultiToken& OpenToken() noexcept { return FOpenToken; }
  TRodiziziToken* ClosingToken() const noexcept { return FClosingToken; }
  void SetClosingToken(TRodiziziToken* AValue) noexcept { FClosingToken = AValue; }
  TRodiziziToken* DefaultToken() const noexcept { return FDefaultToken.get(); }
  const TRodiziziCharSet& Delimiters() const noexcept { return FDelimiters; }
  bool HereDocument() const noexcept { return FHereDocument; }
  void SetHereDocument(bool AValue) noexcept { FHereDocument = AValue; }
  bool OpenBeginningOfLine() const noexcept { return FOpenBeginningOfLine; }
  void SetOpenBeginningOfLine(bool AValue) noexcept { FOpenBeginningOfLine = AValue; }
  bool OpenEndOfLine() const noexcept { return FOpenEndOfLine; }
  void SetOpenEndOfLine(bool AValue) noexcept { FOpenEndOfLine = AValue; }
  bool SkipWhitespace() const noexcept { return FSkipWhitespace; }
  void SetSkipWhitespace(bool AValue) noexcept { FSkipWhitespace = AValue; }
  bool SkipWhitespaceOnce() const noexcept { return FSkipWhitespaceOnce; }
  void SetSkipWhitespaceOnce(bool AValue) noexcept { FSkipWhitespaceOnce = AValue; }
  bool UseDelimitersForText() const noexcept { return FUseDelimitersForText; }
  void SetUseDelimitersForText(bool AValue) noexcept { FUseDelimitersForText = AValue; }
  bool Prepared() const noexcept { return FPrepared; }
  TRodiziziAbstractParser* SymbolList(int AIndex) const { return FSymbolList.at(std::size_t(AIndex)); }

private:
  void PrepareSubRanges();
  void PrepareKeyLists();
  void PrepareTokenParsers();
  void PrepareSetParsers();
  std::unique_ptr<TRodiziziToken> NewAttributeToken() const;
  TRodiziziParser* NewParser(std::unique_ptr<TRodiziziParser> AParser);

  TRodiziziCharSet FAllowedCharacters;
  TRodiziziArrayOfString FAlternativeCloseArray;
  int FAlternativeCloseArrayCount = 0;
  TRodiziziCaseFunction FCaseFunct = nullptr;
  bool FCaseSensitive = false;
  TRodiziziStringCaseFunction FStringCaseFunct = nullptr;
  bool FCloseOnAnyTerm = false;
  bool FCloseOnEndOfLine = false;
  bool FCloseOnTerm = false;
  bool FCloseParent = false;
  TRodiziziMultiToken FCloseToken;
  TRodiziziMultiToken FOpenToken;
  TRodiziziToken* FClosingToken = nullptr;
  std::unique_ptr<TRodiziziDefaultParser> FDefaultSymbols;
  std::unique_ptr<TDelimitersParser> FDefaultTermSymbol;
  std::unique_ptr<TRodiziziToken> FDefaultToken;
  TRodiziziCharSet FDelimiters;
  bool FHereDocument = false;
  std::vector<std::unique_ptr<TRodiziziKeyList>> FKeyList;
  std::vector<std::unique_ptr<TRodiziziRange>> FRanges;
  std::vector<std::unique_ptr<TRodiziziSet>> FSets;
  std::vector<std::unique_ptr<TRodiziziToken>> FTokens;
  bool FOpenBeginningOfLine = false;
  bool FOpenEndOfLine = false;
  bool FSkipWhitespace = false;
  bool FSkipWhitespaceOnce = false;
  bool FUseDelimitersForText = false;
  bool FPrepared = false;
  TRodiziziAbstractParserArray FSymbolList{};
  // The close symbol of the pair that opened the range last, kept over a Reset so that
  // the next Prepare finds its new token again.
  QString FClosingSymbol;
  // The parsers of the symbol list other than the two defaults, which fill many slots.
  std::vector<std::unique_ptr<TRodiziziParser>> FParsers;
};
