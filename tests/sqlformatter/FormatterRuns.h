#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Parser.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.h"

#include <QString>

#include <utility>

// The text of both ways to format under the container's options, without tabs: the whole
// tree of a token list at once, and the statements written and freed while the text is
// parsed (as FormatSQLText does).
inline std::pair<QString, QString> FormatBothWays(const QString& ASQL)
{
  const std::unique_ptr<TSQLFormatterOptions> options = CreateFormatterOptions();
  TSQLTokenParser parser(dbFirebird);
  TSQLTokenizer tokenizer;
  const std::unique_ptr<TParseTree> whole = parser.Execute(tokenizer.Execute(ASQL), *options);
  const QString wholeText = TSQLFormatter(options.get()).Execute(whole->Root());

  TSQLFormatter formatter(options.get());
  formatter.BeginRun();
  const std::unique_ptr<TParseTree> streamed =
    parser.Execute(ASQL, *options, [&formatter](TParseTree& ATree) { formatter.WriteFinishedStatements(ATree); });
  return {wholeText, formatter.FinishStatements(*streamed)};
}
