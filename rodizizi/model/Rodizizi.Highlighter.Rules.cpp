/*
 * Turns a highlighter's rules into lookup tables and reads the next token of a line with them.
 * Prepare gathers the open symbols of the sub-ranges and the key words of a range in one sorted
 * token table, then builds parsers from that table and from the character sets, and does the same
 * for the sub-ranges. A parser is chosen by the folded first character of a token, from 256 slots,
 * and tries its symbol tree before its sets. Slots, tree nodes and rules refer to tokens by raw
 * pointers, so Reset drops tokens and parsers together, and changed rules need a new Prepare.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Rules.h"

#include "rodizizi/model/Rodizizi.Utils.h"

#include <algorithm>
#include <iterator>

namespace {

TRodiziziCharSet MakeDefaultDelimiters()
{
  TRodiziziCharSet result;
  for (int c = 33; c <= 126; ++c)
    if (!(c >= '0' && c <= '9') && !(c >= 'A' && c <= 'Z') && !(c >= 'a' && c <= 'z') && c != '_')
      result.Include(quint8(c));
  return result;
}

// Symbols are ordered by their UTF-16 code units, as the symbol table's binary search expects.
bool SymbolLess(const QString& A, const QString& B) noexcept
{
  // A symbol sorts before the longer ones it begins, "<" before "<=", and PrepareTokenParsers
  // relies on this to give the head node its one-character token.
  return std::lexicographical_compare(A.utf16(), A.utf16() + A.size(), B.utf16(), B.utf16() + B.size());
}

// Finds the token of the symbol or, when there is none, the place where one must go to keep the
// table sorted, so callers still have to compare the symbol they get.
std::vector<std::unique_ptr<TRodiziziToken>>::const_iterator
LowerBound(const std::vector<std::unique_ptr<TRodiziziToken>>& ATokens, const QString& ASymbol)
{
  return std::lower_bound(ATokens.begin(), ATokens.end(), ASymbol,
                          [](const std::unique_ptr<TRodiziziToken>& AToken, const QString& AValue) {
                            return SymbolLess(AToken->Symbol(), AValue);
                          });
}

}  // namespace

TRodiziziCharSet DefaultDelimiters()
{
  static const TRodiziziCharSet result = MakeDefaultDelimiters();
  return result;
}

TRodiziziCharSet BlankDelimiters()
{
  return TRodiziziCharSet{0, 9, 10, 13, 26, 32};
}

TRodiziziParser::TRodiziziParser(QChar AChar, TRodiziziToken* AToken, TRodiziziBreakType ABreakType)
  : FHeadNode(std::make_unique<TRodiziziTokenNode>(AChar, AToken, ABreakType))
{
}

TRodiziziParser::TRodiziziParser(TRodiziziSet* ASet)
{
  FSets.push_back(ASet);
}

TRodiziziParser::~TRodiziziParser() = default;

void TRodiziziParser::AddTokenNode(const QString& AString, TRodiziziToken* AToken, TRodiziziBreakType ABreakType)
{
  // Nodes on a common path are shared: once "ND" is in the tree of "E", adding "NDIF" creates only
  // the nodes of "I" and "F".
  TRodiziziTokenNode* node = FHeadNode.get();
  for (QChar c : AString)
  {
    TRodiziziTokenNode* next = node->NextNodes().FindNode(c);
    if (!next)
    {
      auto created = std::make_unique<TRodiziziTokenNode>(c);
      next = created.get();
      node->NextNodes().AddNode(std::move(created));
    }
    node = next;
  }
  // Two symbols may fold to one path, as "End" and "end" do when case is ignored; the one added
  // last then sets both the token and the break type.
  node->SetBreakType(ABreakType);
  node->SetToken(AToken);
}

void TRodiziziParser::AddTokenNodeLater(TRodiziziStringCaseFunction AFold, TRodiziziToken* AToken, TRodiziziBreakType ABreakType)
{
  // The symbol is read from the token only at the first walk, so the token has to live until then.
  FLaterNodes.push_back({AFold, AToken, ABreakType});
}

void TRodiziziParser::AddLaterNodes()
{
  // In the order they came: the tree is the one adding them at once made.
  for (const TLaterNode& later : FLaterNodes)
    AddTokenNode(later.Fold(later.Token->Symbol().mid(1)), later.Token, later.BreakType);
  FLaterNodes.clear();
  FLaterNodes.shrink_to_fit();
}

TRodiziziTokenNode* TRodiziziParser::HeadNode()
{
  if (!FLaterNodes.empty())
    AddLaterNodes();
  return FHeadNode.get();
}

bool TRodiziziParser::GetToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun, TRodiziziToken*& AToken)
{
  if (!FLaterNodes.empty())
    AddLaterNodes();
  const int start = ARun;
  if (FHeadNode && GetTreeToken(ACurrentRange, APLine, ARun, AToken))
    return true;
  // A failed tree match may already have moved ARun past the symbol, so the sets start again from
  // the first character.
  ARun = start;
  if (!FSets.empty() && GetSetToken(ACurrentRange, APLine, ARun, AToken))
    return true;
  ARun = start + 1;
  return false;
}

// Only the longest symbol on the path is tried; shorter ones on it are not.
bool TRodiziziParser::GetTreeToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun,
                                   TRodiziziToken*& AToken) const
{
  const int start = ARun;
  const TRodiziziCaseFunction fold = ACurrentRange->CaseFunct();
  const TRodiziziTokenNode* node = FHeadNode.get();
  // The head stands for the character at ARun, which the choice of the slot has matched already,
  // so the walk compares only the characters after it.
  const TRodiziziTokenNode* found = node->Token() ? node : nullptr;
  int foundEnd = start;
  int run = start;
  // The walk goes on past nodes without a token and remembers the last one that had one. With "<"
  // and "<!--" in the tree, the text "<!x" passes the node of "!", stops at "x" and falls back to
  // "<", one character long. The terminating NUL keeps the walk inside the line.
  while (node->NextNodes().GetCount() > 0 && !APLine[run].isNull())
  {
    ++run;
    const TRodiziziTokenNode* next = node->NextNodes().FindNode(fold(APLine[run]));
    if (!next)
      break;
    node = next;
    if (node->Token())
    {
      found = node;
      foundEnd = run;
    }
  }
  if (!found)
    return false;
  // A symbol right after its attribute's escape character does not count: with a backslash as the
  // escape character, the quote in \" is not matched here.
  const TRodiziziHighlighterAttribute* attribute = found->Token()->Attribute();
  if (attribute && !attribute->EscapeChar().isNull() && start > 0 && APLine[start - 1] == attribute->EscapeChar())
    return false;
  ARun = foundEnd + 1;
  if (found->Char() == QLatin1Char('0'))
    return false;
  // Unless its break type is btAny, a symbol must be followed by a delimiter: "end" matches in
  // "end;" but not in "ending", where the next character is "i".
  if (found->BreakType() != btAny && !CharInSet(APLine[ARun], ACurrentRange->Delimiters()))
    return false;
  AToken = found->Token();
  return true;
}

bool TRodiziziParser::GetSetToken(TRodiziziRange* ACurrentRange, const QChar* APLine, int& ARun,
                                  TRodiziziToken*& AToken) const
{
  const int start = ARun;
  // A character of one of the sets does not end a token, even if it is a delimiter of the range.
  // With "." in a second set, digits followed by "." are no token of the first.
  TRodiziziCharSet delimiters = ACurrentRange->Delimiters();
  for (const TRodiziziSet* set : FSets)
    delimiters -= set->CharSet();
  for (TRodiziziSet* set : FSets)
  {
    int run = start + 1;
    while (!APLine[run].isNull() && CharInSet(APLine[run], set->CharSet()))
      ++run;
    // With a set of digits, "42;" stops at ";" and gives a token of two characters, while "42x"
    // stops at "x", which is no delimiter, and the next set is tried.
    if (CharInSet(APLine[run], delimiters))
    {
      // The range keeps no pointer to this token, unlike the tokens of the tree, which its table
      // owns; the temporary mark tells the two kinds apart.
      auto* token = new TRodiziziToken(set->Attribute());
      token->SetTemporary(true);
      AToken = token;
      ARun = run;
      return true;
    }
  }
  return false;
}

bool TRodiziziDefaultParser::GetToken(TRodiziziRange*, const QChar*, int& ARun, TRodiziziToken*&)
{
  ++ARun;
  return false;
}

bool TDelimitersParser::GetToken(TRodiziziRange*, const QChar* APLine, int& ARun, TRodiziziToken*& AToken)
{
  // At the end of the line ARun stays on the terminating NUL, so it does not run past the line,
  // and the token is still returned.
  if (!APLine[ARun].isNull())
    ++ARun;
  AToken = FToken.get();
  return true;
}

TRodiziziRule::TRodiziziRule() : FAttribute(std::make_unique<TRodiziziHighlighterAttribute>(QString()))
{
}

TRodiziziKeyList::TRodiziziKeyList()
{
  FAttribute->SetForeground(clWindowText);
  FAttribute->SetBackground(clWindow);
  FKeyList.SetSorted(true);
  FKeyList.SetDuplicates(dupIgnore);
  FKeyList.SetCaseSensitive(false);
}

TRodiziziSet::TRodiziziSet(const TRodiziziCharSet& ACharSet) : FCharSet(ACharSet)
{
  FAttribute->SetForeground(clWindowText);
  FAttribute->SetBackground(clWindow);
}

TRodiziziRange::TRodiziziRange(const QString& AOpenToken, const QString& ACloseToken)
{
  AddTokenRange(AOpenToken, btUnspecified, ACloseToken, btUnspecified);
  // The case functions start as null, and this call sets them; Prepare calls them without a check.
  SetCaseSensitive(false);
  FDelimiters = DefaultDelimiters();
}

TRodiziziRange::~TRodiziziRange() = default;

void TRodiziziRange::AddRange(std::unique_ptr<TRodiziziRange> ARange)
{
  ARange->SetParent(this);
  FRanges.push_back(std::move(ARange));
}

void TRodiziziRange::AddKeyList(std::unique_ptr<TRodiziziKeyList> AKeyList)
{
  AKeyList->SetParent(this);
  FKeyList.push_back(std::move(AKeyList));
}

void TRodiziziRange::AddSet(std::unique_ptr<TRodiziziSet> ASet)
{
  ASet->SetParent(this);
  FSets.push_back(std::move(ASet));
}

bool TRodiziziRange::AddToken(std::unique_ptr<TRodiziziToken>& AToken)
{
  const auto at = LowerBound(FTokens, AToken->Symbol());
  // A refused token stays with the caller, while a taken one leaves AToken empty. Insertion moves
  // only the owning pointers, so the addresses of tokens already in the table stay valid.
  if (at != FTokens.end() && (*at)->Symbol() == AToken->Symbol())
    return false;
  FTokens.insert(at, std::move(AToken));
  return true;
}

TRodiziziToken* TRodiziziRange::FindToken(const QString& AString) const
{
  const auto at = LowerBound(FTokens, AString);
  return at != FTokens.end() && (*at)->Symbol() == AString ? at->get() : nullptr;
}

void TRodiziziRange::AddTokenRange(const QString& AOpenToken, TRodiziziBreakType AOpenTokenBreakType,
                                   const QString& ACloseToken, TRodiziziBreakType ACloseTokenBreakType)
{
  // Each call adds one symbol to both lists, since PrepareSubRanges pairs the open and close
  // symbols by their index.
  FOpenToken.AddSymbol(AOpenToken);
  FOpenToken.SetBreakType(AOpenTokenBreakType);
  FCloseToken.AddSymbol(ACloseToken);
  FCloseToken.SetBreakType(ACloseTokenBreakType);
}

void TRodiziziRange::SetDelimiters(const TRodiziziCharSet& ADelimiters)
{
  FDelimiters = ADelimiters;
  // Only the sub-ranges present now are reached; one added later keeps its own delimiters.
  for (const auto& range : FRanges)
    range->SetDelimiters(ADelimiters);
}

void TRodiziziRange::SetCaseSensitive(bool AValue)
{
  FCaseSensitive = AValue;
  FCaseFunct = AValue ? CaseNone : CaseUpper;
  FStringCaseFunct = AValue ? CaseStringNone : CaseStringUpper;
}

void TRodiziziRange::SetAlternativeCloseArrayCount(int AValue)
{
  FAlternativeCloseArrayCount = std::max(AValue, 0);
  FAlternativeCloseArray.resize(FAlternativeCloseArrayCount);
}

void TRodiziziRange::SetAlternativeClose(int AIndex, const QString& AValue)
{
  if (AIndex >= 0 && AIndex < FAlternativeCloseArrayCount)
    FAlternativeCloseArray[AIndex] = AValue;
}

void TRodiziziRange::Clear()
{
  FOpenToken.Clear();
  FCloseToken.Clear();
  FCloseOnAnyTerm = false;
  FCloseOnTerm = false;
  FCloseOnEndOfLine = false;
  FCloseParent = false;
  FHereDocument = false;
  // Reset returns at once when the range is not prepared, so the tokens and the closing token are
  // also cleared below.
  Reset();
  for (const auto& range : FRanges)
    range->Clear();
  FRanges.clear();
  FTokens.clear();
  FKeyList.clear();
  FSets.clear();
  FClosingToken = nullptr;
  FClosingSymbol.clear();
}

void TRodiziziRange::ClearReservedWords()
{
  // Going backwards, an erased list shifts only those already looked at.
  for (auto keyList = FKeyList.size(); keyList-- > 0;)
    if (FKeyList[keyList]->TokenType() == Types::ttReservedWord)
      FKeyList.erase(FKeyList.begin() + std::ptrdiff_t(keyList));
}

void TRodiziziRange::Reset()
{
  if (!FPrepared)
    return;
  FSymbolList.fill(nullptr);
  FParsers.clear();
  FDefaultToken.reset();
  FDefaultTermSymbol.reset();
  FDefaultSymbols.reset();
  for (const auto& range : FRanges)
    range->Reset();
  // The closing token belongs to the table cleared below, so its symbol has to be copied first.
  if (FClosingToken)
    FClosingSymbol = FClosingToken->Symbol();
  FClosingToken = nullptr;
  FTokens.clear();
  FPrepared = false;
}

std::unique_ptr<TRodiziziToken> TRodiziziRange::NewAttributeToken() const
{
  return std::make_unique<TRodiziziToken>(FAttribute.get());
}

TRodiziziParser* TRodiziziRange::NewParser(std::unique_ptr<TRodiziziParser> AParser)
{
  FParsers.push_back(std::move(AParser));
  return FParsers.back().get();
}

void TRodiziziRange::Prepare()
{
  Reset();
  FDefaultToken = NewAttributeToken();
  FDefaultTermSymbol = std::make_unique<TDelimitersParser>(NewAttributeToken());
  FDefaultSymbols = std::make_unique<TRodiziziDefaultParser>(NewAttributeToken());
  // The blanks include NUL, so a key word at the very end of a line is followed by a delimiter
  // like any other.
  FDelimiters += BlankDelimiters();
  // The order matters. Sub-ranges and key lists fill the token table that the token parsers are
  // built from. Sets come after the tokens because a parser created for a set has no head node,
  // and adding a symbol to it would need one.
  PrepareSubRanges();
  PrepareKeyLists();
  PrepareTokenParsers();
  PrepareSetParsers();
  // The default parsers go in last, into the slots still empty: the steps above cast whatever a
  // slot holds to TRodiziziParser, which the defaults are not.
  for (int slot = 0; slot < 256; ++slot)
    if (!FSymbolList[std::size_t(slot)])
    {
      if (FDelimiters.Contains(quint8(slot)))
        FSymbolList[std::size_t(slot)] = FDefaultTermSymbol.get();
      else
        FSymbolList[std::size_t(slot)] = FDefaultSymbols.get();
    }
  FPrepared = true;
}

namespace {

// The table's token of the symbol, the given one when the table had none.
TRodiziziToken* ReduceToken(TRodiziziRange& ARange, std::unique_ptr<TRodiziziToken> AToken)
{
  if (TRodiziziToken* existing = ARange.FindToken(AToken->Symbol()))
    return existing;
  // The address is taken first because AddToken moves the token out of AToken.
  TRodiziziToken* result = AToken.get();
  ARange.AddToken(AToken);
  return result;
}

}  // namespace

void TRodiziziRange::PrepareSubRanges()
{
  for (const auto& range : FRanges)
  {
    for (int j = 0; j < range->FOpenToken.SymbolCount(); ++j)
    {
      // Sub-ranges with the same open symbol share one token: it keeps the first attribute it was
      // given, but its open rule and closing token are those of the sub-range handled last.
      TRodiziziToken* open = ReduceToken(*this, std::make_unique<TRodiziziToken>(range->FOpenToken, j));
      if (!open->Attribute())
        open->SetAttribute(range->Attribute());
      open->SetOpenRule(range.get());
      TRodiziziToken* close = ReduceToken(*range, std::make_unique<TRodiziziToken>(range->FCloseToken, j));
      if (!close->Attribute())
        close->SetAttribute(range->Attribute());
      open->SetClosingToken(close);
      // Prepare makes new tokens, so the closing token from before the Reset is found again by its
      // symbol; the first match stays.
      if (!range->FClosingToken && !range->FClosingSymbol.isNull() && close->Symbol() == range->FClosingSymbol)
        range->FClosingToken = close;
    }
    range->FClosingSymbol = QString();
    // The close tokens are already in the sub-range's table. They survive the Reset inside this
    // call because it does nothing while the sub-range is not prepared.
    range->Prepare();
  }
}

void TRodiziziRange::PrepareKeyLists()
{
  // The words go into the sorted symbols in one merge: inserted one by one, each moved
  // the rest of a list of a thousand words, and looked up one by one, each searched
  // the symbols. A word met again, in a later list or among the symbols, takes the later
  // list's attribute; a symbol keeps its token.
  std::vector<std::unique_ptr<TRodiziziToken>> added;
  for (const auto& keyList : FKeyList)
    for (int i = 0; i < keyList->KeyList().Count(); ++i)
    {
      auto token = std::make_unique<TRodiziziToken>(keyList->Attribute());
      token->SetSymbol(keyList->KeyList().Strings(i));
      added.push_back(std::move(token));
    }
  if (added.empty())
    return;
  const auto less = [](const std::unique_ptr<TRodiziziToken>& A, const std::unique_ptr<TRodiziziToken>& B) {
    return SymbolLess(A->Symbol(), B->Symbol());
  };
  // The sort must be stable: equal words stay in the order of their lists, so the loop below ends
  // with the attribute of the last one. Lists of "do", "if" and of "if" leave two words, with "if"
  // in the second list's attribute.
  std::stable_sort(added.begin(), added.end(), less);
  std::vector<std::unique_ptr<TRodiziziToken>> unique;
  unique.reserve(added.size());
  for (auto& token : added)
    if (!unique.empty() && unique.back()->Symbol() == token->Symbol())
      unique.back()->SetAttribute(token->Attribute());
    else
      unique.push_back(std::move(token));
  std::vector<std::unique_ptr<TRodiziziToken>> merged;
  merged.reserve(FTokens.size() + unique.size());
  auto symbol = FTokens.begin();
  auto word = unique.begin();
  while (symbol != FTokens.end() && word != unique.end())
    if (less(*symbol, *word))
      merged.push_back(std::move(*symbol++));
    else if (less(*word, *symbol))
      merged.push_back(std::move(*word++));
    else
    {
      (*symbol)->SetAttribute((*word++)->Attribute());
      // The table's own token is kept, not the word's, because it may carry an open rule or be the
      // closing token that an open token of the parent points to.
      merged.push_back(std::move(*symbol++));
    }
  std::move(symbol, FTokens.end(), std::back_inserter(merged));
  std::move(word, unique.end(), std::back_inserter(merged));
  FTokens = std::move(merged);
}

void TRodiziziRange::PrepareTokenParsers()
{
  for (const auto& token : FTokens)
  {
    const QString& symbol = token->Symbol();
    if (symbol.isEmpty())
      continue;
    const QChar first = symbol.front();
    TRodiziziBreakType breakType = token->BreakType() == btUnspecified ? btTerm : token->BreakType();
    // A symbol that begins or, as checked further down, ends with a delimiter needs none after it:
    // "#if" matches whatever follows, while "if" without a break type of its own becomes btTerm.
    if (CharInSet(first, FDelimiters))
      breakType = btAny;
    const char16_t slot = FCaseFunct(first).unicode();
    if (slot >= 256)
      continue;
    // When the slot's first symbol is longer than one character, the head gets the default token.
    // With "for" alone under "f", the text "f " then gives a default token of one character, and
    // "fox" fails because "o" is no delimiter.
    if (!FSymbolList[slot])
      FSymbolList[slot] = NewParser(
        std::make_unique<TRodiziziParser>(first, symbol.size() == 1 ? token.get() : FDefaultToken.get(), breakType));
    if (CharInSet(symbol.back(), FDelimiters))
      breakType = btAny;
    if (symbol.size() > 1)
      static_cast<TRodiziziParser*>(FSymbolList[slot])->AddTokenNodeLater(FStringCaseFunct, token.get(), breakType);
  }
}

// A case-insensitive range registers a set only under the folded codes of its characters.
void TRodiziziRange::PrepareSetParsers()
{
  if (FSets.empty())
    return;
  for (int i = 0; i < 256; ++i)
  {
    const quint8 slot = quint8(FCaseFunct(QChar(char16_t(i))).unicode() & 0xFF);
    for (const auto& set : FSets)
    {
      if (!set->CharSet().Contains(slot))
        continue;
      // A slot that already has symbols keeps its parser and gains the set, so a symbol is tried
      // before the set there; sets of one slot are tried in the order they were added.
      if (!FSymbolList[slot])
        FSymbolList[slot] = NewParser(std::make_unique<TRodiziziParser>(set.get()));
      else
        static_cast<TRodiziziParser*>(FSymbolList[slot])->AddSet(set.get());
    }
  }
}
