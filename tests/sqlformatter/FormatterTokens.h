#pragma once

#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QStringList>

// The tokens of a text as formatting must keep them: white space and line-break marks
// left out, words, numbers and binary values upper-cased (their case is an option),
// comments without characters up to U+0020 (the formatter trims, pads and tabs them), the error header
// of the formatter dropped. Each token is its type number and its text.
inline QStringList ComparableTokens(const QString& ASQL)
{
  TSQLTokenizer tokenizer;
  QStringList tokens;
  for (const TSQLToken token : tokenizer.Execute(ASQL))
  {
    QString value = token.Value().toString();
    switch (token.TokenType())
    {
      case ttWhitespace: case ttLinebreak: continue;
      case ttOtherNode: case ttNumber: case ttBinaryValue: case ttPseudoName: case ttMonetaryValue:
        value = value.toUpper();
        break;
      case ttSingleLineComment: case ttMultiLineComment:
        value.removeIf([](QChar c) { return c.unicode() <= 32; });
        if (tokens.isEmpty() && value == QStringLiteral("ERRORSENCOUNTEREDDURINGSQLPARSING."))
          continue;
        break;
      default: break;
    }
    tokens.append(QString::number(token.TokenType()) + u' ' + value);
  }
  return tokens;
}
