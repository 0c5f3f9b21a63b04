/*
 * Supplies fixed SQL text and the highlighter rules to colour it, so that benchmarks including it
 * work on the same input. The text comes from a short table of template lines repeated in turn,
 * which makes line N the same in each run and at each script length. The rules come from two
 * tables, one of delimited ranges and one of keywords, plus a character set for numbers, and go
 * into the main rules of a highlighter the caller owns. The two halves share no state and can be
 * called in either order.
 */
#pragma once

// A large SQL script and an SQL rule set built the way a definition describes it:
// keywords, numbers, strings, quoted names, line comments and block comments that run
// over several lines. The benchmarks of the highlighter and of the editor share them.
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <QString>
#include <QStringList>
#include <iterator>
#include <memory>

// The last index, 999999, leaves 9 when divided by the 18 templates, so the script ends on the
// CREATE line, outside the block comment. A count whose last index leaves 5 would end inside that
// comment.
constexpr int ScriptLineCount = 1000000;

inline const char* const Keywords[] = {
  "ACTIVE", "ADD", "ADMIN", "AFTER", "ALL", "ALTER", "AND", "ANY", "AS", "ASC", "AT", "AUTONOMOUS", "AVG", "BEFORE",
  "BEGIN", "BETWEEN", "BIGINT", "BLOB", "BOOLEAN", "BREAK", "BY", "CASCADE", "CASE", "CAST", "CHAR", "CHARACTER",
  "CHECK", "COALESCE", "COLLATE", "COLUMN", "COMMIT", "COMPUTED", "CONSTRAINT", "CONTAINING", "COUNT", "CREATE",
  "CROSS", "CURRENT_DATE", "CURRENT_TIMESTAMP", "CURSOR", "DATE", "DECIMAL", "DECLARE", "DEFAULT", "DELETE", "DESC",
  "DISTINCT", "DO", "DOMAIN", "DOUBLE", "DROP", "ELSE", "END", "ENTRY_POINT", "ESCAPE", "EXCEPTION", "EXECUTE",
  "EXISTS", "EXIT", "EXTERNAL", "EXTRACT", "FETCH", "FILTER", "FIRST", "FLOAT", "FOR", "FOREIGN", "FROM", "FULL",
  "FUNCTION", "GENERATOR", "GRANT", "GROUP", "HAVING", "IF", "IN", "INACTIVE", "INDEX", "INNER", "INSERT",
  "INTEGER", "INTO", "IS", "JOIN", "KEY", "LEAVE", "LEFT", "LIKE", "LIST", "MATCHING", "MAX", "MERGE", "MIN",
  "NATURAL", "NOT", "NULL", "NUMERIC", "OF", "ON", "OR", "ORDER", "OUTER", "PACKAGE", "POSITION", "PRIMARY",
  "PROCEDURE", "RECREATE", "REFERENCES", "RETURNING", "RETURNS", "REVOKE", "RIGHT", "ROLE", "ROLLBACK", "ROWS",
  "SAVEPOINT", "SELECT", "SEQUENCE", "SET", "SIMILAR", "SKIP", "SMALLINT", "SOME", "STARTING", "SUBSTRING", "SUM",
  "SUSPEND", "TABLE", "THEN", "TIME", "TIMESTAMP", "TO", "TRIGGER", "TRIM", "UNION", "UNIQUE", "UPDATE", "UPPER",
  "USING", "VALUE", "VALUES", "VARCHAR", "VARIABLE", "VIEW", "WHEN", "WHERE", "WHILE", "WITH", "WORK"};

// The order matters: the sixth entry opens a block comment that the seventh closes, so they must
// stay neighbours. The quotes around docs/audit.md lie inside that comment, and the doubled quote
// in it''s is a string delimiter met twice in a row.
inline const char* const ScriptLines[] = {
  "SELECT c.id, c.name, SUM(o.amount) AS total -- totals per customer",
  "  FROM customers c JOIN orders o ON o.customer_id = c.id",
  " WHERE o.created_at >= '2024-01-01' AND o.status <> 'cancelled'",
  " GROUP BY c.id, c.name HAVING SUM(o.amount) > 1000.50",
  " ORDER BY 3 DESC ROWS 10;",
  "/* The audit rows are written by the trigger below; keep the columns",
  "   in step with the AUDIT_LOG table (see 'docs/audit.md') */",
  "INSERT INTO audit_log (event, payload) VALUES ('update', 'it''s done');",
  "UPDATE accounts SET balance = balance - 42 WHERE id = 17;",
  "CREATE OR ALTER PROCEDURE p_totals (a INTEGER, b VARCHAR(100)) RETURNS (c BIGINT) AS",
  "  DECLARE VARIABLE n INTEGER = 0;",
  "BEGIN",
  "  FOR SELECT \"Quoted Name\", x FROM t WHERE y IS NOT NULL INTO :c, :n DO",
  "    c = :a * 2 + 3 + n; -- trivial",
  "  SUSPEND;",
  "END",
  "",
  "COMMIT WORK;",
};

struct TRangeDefinition
{
  const char* Element;
  const char* Open;
  // Empty for the line comment, which has no closing text and relies on CloseOnEndOfLine instead.
  const char* Close;
  TRodiziziRangeType Type;
  bool CloseOnEndOfLine;
};

inline const TRangeDefinition Ranges[] = {
  {"String", "'", "'", Types::ttString, false},
  {"Attribute", "\"", "\"", Types::ttString, false},
  {"Comment", "--", "", Types::ttLineComment, true},
  {"Comment", "/*", "*/", Types::ttBlockComment, false},
};

// Adds to whatever the main rules already hold and clears nothing there, so a second call on the
// same highlighter adds the rules again.
inline void BuildSqlRules(TRodiziziHighlighter& AHighlighter)
{
  TRodiziziRange& main = *AHighlighter.MainRules();
  main.Attribute()->SetElement(QStringLiteral("Editor"));
  for (const TRangeDefinition& definition : Ranges)
  {
    auto range = std::make_unique<TRodiziziRange>(QString(), QString());
    range->Clear();
    range->AddTokenRange(QString::fromLatin1(definition.Open), btTerm, QString::fromLatin1(definition.Close), btTerm);
    range->SetTokenType(definition.Type);
    range->SetCloseOnEndOfLine(definition.CloseOnEndOfLine);
    range->Attribute()->SetElement(QString::fromLatin1(definition.Element));
    // Ownership passes on here, so the range has to be fully set up before this call.
    main.AddRange(std::move(range));
  }
  auto keywords = std::make_unique<TRodiziziKeyList>();
  keywords->SetTokenType(Types::ttReservedWord);
  keywords->Attribute()->SetElement(QStringLiteral("ReservedWord"));
  for (const char* word : Keywords)
    keywords->KeyList().Add(QString::fromLatin1(word));
  main.AddKeyList(std::move(keywords));
  TRodiziziCharSet digits;
  for (char c = '0'; c <= '9'; ++c)
    digits.Include(quint8(c));
  // With the point added, 1000.50 in the GROUP BY template consists wholly of characters from this
  // set.
  auto numbers = std::make_unique<TRodiziziSet>(digits + TRodiziziCharSet{'.'});
  numbers->Attribute()->SetElement(QStringLiteral("Number"));
  main.AddSet(std::move(numbers));
}

// Line AIndex of the script: the templates in turn.
inline QString SqlScriptLine(int AIndex)
{
  // The remainder wraps the index: 17 gives COMMIT WORK, 18 gives the first SELECT again.
  return QString::fromLatin1(ScriptLines[std::size_t(AIndex) % std::size(ScriptLines)]);
}

// The first ACount lines of the script.
inline QStringList SqlScriptLines(int ACount)
{
  QStringList lines;
  lines.reserve(ACount);
  for (int i = 0; i < ACount; ++i)
    lines << SqlScriptLine(i);
  return lines;
}
