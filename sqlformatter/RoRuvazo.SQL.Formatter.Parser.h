#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Keywords.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.ParseTree.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include <functional>
#include <memory>

// Turns a token list into a parse tree in one pass, without backtracking. It never rejects
// SQL: what fits no rule is stored as it is and marked as an error in the tree.
class TSQLTokenParser
{
public:
  explicit TSQLTokenParser(TDatabase ADatabase);
  TSQLTokenParser(const TSQLTokenParser&) = delete;
  TSQLTokenParser& operator=(const TSQLTokenParser&) = delete;

  // The list and its tokens are only read; the tree is the caller's.
  std::unique_ptr<TParseTree> Execute(const TSQLTokenList& ATokenList, const TSQLFormatterOptions& AOptions);
  // Tokenizes the text while it parses it, holding only the tokens it still reads. Each
  // time a statement starts at the top, AOnStatementStarted is called with the tree: the
  // statements before the one the parse is in are finished, and the callee may remove and
  // free them (the last one stays, since the parse may look back to it).
  std::unique_ptr<TParseTree> Execute(const QString& ASQL, const TSQLFormatterOptions& AOptions,
                                      const std::function<void(TParseTree&)>& AOnStatementStarted = {});
  // Every keyword of the dialect, sorted, one per line.
  QString Keywords() const { return KeywordsText(FKeywordList); }

private:
  TKeywordDictionary FKeywordList;
  const TSQLFormatterOptions* FOptions = nullptr;
};
