#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <QString>

#include <memory>
#include <vector>

class TTokenizerRun;

// The tokens of a text one after the other, cut as they are asked for, for a reader that
// needs only a few at a time. The text must outlive the stream.
class TSQLTokenStream
{
public:
  explicit TSQLTokenStream(const QString& ASQL);
  ~TSQLTokenStream();
  TSQLTokenStream(const TSQLTokenStream&) = delete;
  TSQLTokenStream& operator=(const TSQLTokenStream&) = delete;

  const QString& Text() const noexcept { return FText; }
  // The next token; false at the end of the text.
  bool Next(TSQLTokenRecord& AToken);
  // Known once Next gave false.
  bool HasUnfinishedToken() const noexcept;
  // The value of the last token when it is no run of the text (an unfinished string with
  // its closing quote added); a null string otherwise.
  QString LastValue(const TSQLTokenRecord& AToken) const;

private:
  QString FText;
  std::vector<TSQLTokenRecord> FPending;
  std::size_t FNext = 0;
  std::unique_ptr<TTokenizerRun> FRun;
};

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
  int FCurrentTokenID = 0;
  TSQLTokenList FSQLTokenList;
};
