#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QString>


// Cuts SQL text into tokens in one pass with one code unit of lookahead, then walks the
// tokens as a cursor. It knows no keywords: every word is a ttOtherNode token.
class TSQLTokenizer
{
public:
  TSQLTokenizer() = default;
  ~TSQLTokenizer() { FreeTokens(); }
  TSQLTokenizer(const TSQLTokenizer&) = delete;
  TSQLTokenizer& operator=(const TSQLTokenizer&) = delete;

  // Tokenizes ASQL into a new list, which replaces the list of an earlier run together
  // with its tokens, and rewinds the cursor. The list stays the tokenizer's.
  const TSQLTokenList& Execute(const QString& ASQL);

  // The cursor moves without bounds checks; reads at or past the end give no token, and
  // reads at a negative position raise EArgumentOutOfRangeException.
  void First() noexcept { FCurrentTokenID = 0; }
  void Last() noexcept { FCurrentTokenID = FSQLTokenList.Count() - 1; }
  void Next() noexcept { ++FCurrentTokenID; }
  void Previous() noexcept { --FCurrentTokenID; }

  bool Bof() const noexcept { return FCurrentTokenID == 0; }
  bool Eof() const noexcept { return FCurrentTokenID >= FSQLTokenList.Count(); }
  int Bookmark() const noexcept { return FCurrentTokenID; }
  void SetBookmark(int AValue) noexcept { FCurrentTokenID = AValue; }
  const TSQLTokenList& SQLTokenList() const noexcept { return FSQLTokenList; }
  QString TokenStr() const;
  TSQLTokenType TokenType() const;
  // Without ACaseSensitive only the ASCII letters compare regardless of case.
  bool TokenIs(const QString& AValue, bool ACaseSensitive) const;

private:
  void Tokenize(const QString& ASQL);
  const TSQLToken* CurrentToken() const;
  void FreeTokens() noexcept;

  int FCurrentTokenID = 0;
  // The tokenizer owns the tokens of its list.
  TSQLTokenList FSQLTokenList;
};
