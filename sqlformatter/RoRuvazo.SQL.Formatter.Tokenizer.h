#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QString>

#include <vector>

// Cuts SQL text into tokens in one pass with one code unit of lookahead, then walks the
// tokens as a cursor. It knows no keywords: every word is a ttOtherNode token.
class TSQLTokenizer
{
public:
  TSQLTokenizer() = default;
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

  int FCurrentTokenID = 0;
  TSQLTokenList FSQLTokenList;
  // The tokens of the list, in chunks that never reallocate, so that their addresses hold.
  // A new run reuses the chunks of the last one.
  std::vector<std::vector<TSQLToken>> FTokens;
};
