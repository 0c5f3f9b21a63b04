/*
 * Tests the SQL parser from text to tree: the tokenizer cuts the text into tokens, the parser
 * builds a tree from them, and the tree is written as compact text and compared with the expected
 * one. A table holds the ordinary inputs, one test for each row. Separate tests cover what a row
 * cannot hold: options, a parser used twice, a token list made by hand and nesting too deep to
 * write out. Unbalanced SQL is expected to give a marked tree, not an exception.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Parser.h"

#include "ParseTreeText.h"
#include "platform/Exception.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <gtest/gtest.h>

namespace {

// Each call makes its own tokenizer and parser, so no case can depend on what an earlier one left
// behind. Using one parser again is tested separately in OneParserRunsManyTimes.
std::unique_ptr<TParseTree> Parse(const QString& ASQL, const TSQLFormatterOptions& AOptions = TSQLFormatterOptions())
{
  TSQLTokenizer tokenizer;
  // The expected trees in this file hold for the Firebird dialect; with other keywords the same
  // words could become other nodes.
  TSQLTokenParser parser(dbFirebird);
  // The tree outlives the tokenizer, the parser and the token list, which all end with this
  // function. Its nodes are read afterwards, so their texts must not depend on memory that one of
  // these alone owns.
  return parser.Execute(tokenizer.Execute(ASQL), AOptions);
}

// Rows are filled by position: name, SQL, tree. The pointers lead to string literals, which last
// for the whole run, so copies of a row stay valid.
struct TParserCase
{
  // Becomes part of the test's name, so it must be unique in the table and consist of letters,
  // digits and underscores; the test framework rejects blanks, hyphens and duplicates.
  const char* Name;
  // Read as UTF-8 when the case runs, and printed after a failed comparison.
  const char* SQL;
  // Written in the notation of ParseTreeText. A string's own quotes are part of its value, so the
  // SQL text 'a' appears as String''a'', and the unfinished 'abc as String''abc' with a single
  // quote at its end.
  const char* Tree;
};

// The trees include the blanks, so a blank that lands elsewhere fails the case. In
// TwoSelectsTwoStatements the blank after the semicolon ends the old clause; in Sequences it opens
// the next statement. The kind of a parenthesis follows from what stands before it: F gives
// FunctionParens, VARCHAR gives DDLDetailParens, IN gives InParens, and the asterisk in "2 * (3 +
// 4)" gives ExpressionParens. Broken SQL keeps its tokens too: "SELECT 1)" holds the extra
// parenthesis as OtherNode')', with "!" on its clause and "ERROR" in front.
const TParserCase ParserCases[] = {
  {"Empty", "",
   "SQLStatement(SQLClause)"},
  {"SelectFromWhere", "SELECT A FROM B WHERE C",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ OtherNode'A' _) SQLClause(OtherKeyword'FROM' "
   "SelectionTarget(_ OtherNode'B' _)) SQLClause(OtherKeyword'WHERE' _ OtherNode'C'))"},
  {"TwoSelectsOneStatement", "SELECT 1 SELECT 2",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _) "
   "SQLClause(SelectKeyword'SELECT' _ NumberValue'2'))"},
  {"TwoSelectsTwoStatements", "SELECT 1; SELECT 2",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ NumberValue'1' Semicolon';' _)) "
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ NumberValue'2'))"},
  {"LeftOuterJoin", "SELECT * FROM A LEFT OUTER JOIN B ON A.X = B.X",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ Asterisk'*' _) SQLClause(OtherKeyword'FROM' "
   "SelectionTarget(_ OtherNode'A' _)) SQLClause(CompoundKeyword<LEFT OUTER "
   "JOIN>(OtherKeyword'LEFT' Whitespace' ' OtherKeyword'OUTER' Whitespace' ' OtherKeyword'JOIN') "
   "SelectionTarget(_ OtherNode'B' _) JoinOnSection(ContainerOpen(OtherKeyword'ON') "
   "ContainerContentBody(_ OtherNode'A' Period'.' OtherNode'X' _ OtherOperator'=' _ OtherNode'B' "
   "Period'.' OtherNode'X'))))"},
  {"InSubquery", "SELECT A FROM T WHERE A IN (SELECT B FROM U) AND C = 1",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ OtherNode'A' _) SQLClause(OtherKeyword'FROM' "
   "SelectionTarget(_ OtherNode'T' _)) SQLClause(OtherKeyword'WHERE' _ OtherNode'A' _ "
   "AlphaOperator'IN' _ InParens(SQLClause(SelectKeyword'SELECT' _ OtherNode'B' _) "
   "SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'U'))) _ AndOperator(OtherKeyword'AND') "
   "_ OtherNode'C' _ OtherOperator'=' _ NumberValue'1'))"},
  {"ParenthesesKinds", "SELECT F(X), CAST(Y AS VARCHAR(10)), 2 * (3 + 4) FROM T",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ OtherNode'F' FunctionParens(OtherNode'X') "
   "Comma',' _ FunctionKeyword'CAST' FunctionParens(OtherNode'Y' _ OtherKeyword'AS' _ "
   "DataTypeKeyword'VARCHAR' DDLDetailParens(NumberValue'10')) Comma',' _ NumberValue'2' _ "
   "Asterisk'*' _ ExpressionParens(NumberValue'3' _ OtherOperator'+' _ NumberValue'4') _) "
   "SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'T')))"},
  {"ExtraCloseParens", "SELECT 1)",
   "ERROR SQLStatement(SQLClause!(SelectKeyword'SELECT' _ NumberValue'1' OtherNode')'))"},
  {"UnclosedParens", "SELECT (1",
   "ERROR SQLStatement(SQLClause(SelectKeyword'SELECT' _ ExpressionParens!(NumberValue'1')))"},
  {"BetweenAnd", "SELECT 1 FROM T WHERE A BETWEEN 1 AND 2 AND X = 3",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _) SQLClause(OtherKeyword'FROM' "
   "SelectionTarget(_ OtherNode'T' _)) SQLClause(OtherKeyword'WHERE' _ OtherNode'A' _ "
   "BetweenCondition(ContainerOpen(OtherKeyword'BETWEEN') BetweenLowerBound(_ NumberValue'1' _) "
   "ContainerClose(OtherKeyword'AND') BetweenUpperBound(_ NumberValue'2' _)) "
   "AndOperator(OtherKeyword'AND') _ OtherNode'X' _ OtherOperator'=' _ NumberValue'3'))"},
  {"SearchedCase", "SELECT CASE WHEN A = 1 THEN 'a' WHEN A = 2 THEN 'b' ELSE 'c' END FROM T",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ CaseStatement(ContainerOpen(OtherKeyword'CASE') "
   "CaseInput(_) CaseWhen(ContainerOpen(OtherKeyword'WHEN') ContainerContentBody(_ OtherNode'A' _ "
   "OtherOperator'=' _ NumberValue'1' _) CaseThen(ContainerOpen(OtherKeyword'THEN') "
   "ContainerContentBody(_ String''a'' _))) CaseWhen(ContainerOpen(OtherKeyword'WHEN') "
   "ContainerContentBody(_ OtherNode'A' _ OtherOperator'=' _ NumberValue'2' _) "
   "CaseThen(ContainerOpen(OtherKeyword'THEN') ContainerContentBody(_ String''b'' _))) "
   "CaseElse(ContainerOpen(OtherKeyword'ELSE') ContainerContentBody(_ String''c'' _)) "
   "ContainerClose(OtherKeyword'END')) _) SQLClause(OtherKeyword'FROM' SelectionTarget(_ "
   "OtherNode'T')))"},
  {"CommonTableExpressions", "WITH A AS (SELECT 1 FROM X), B (C) AS (SELECT 2 FROM Y) SELECT * FROM A",
   "SQLStatement(SQLClause(CTEWithClause(ContainerOpen(OtherKeyword'WITH') CTEAlias(_ OtherNode'A' "
   "_) CTEAsBlock(ContainerOpen(OtherKeyword'AS') ContainerContentBody(_ "
   "SelectionTargetParens(SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _) "
   "SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'X'))))) ContainerContentBody(Comma',') "
   "CTEAlias(_ OtherNode'B' _ DDLParens(OtherNode'C') _) CTEAsBlock(ContainerOpen(OtherKeyword'AS') "
   "ContainerContentBody(_ SelectionTargetParens(SQLClause(SelectKeyword'SELECT' _ NumberValue'2' "
   "_) SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'Y'))))) ContainerContentBody(_))) "
   "SQLClause(SelectKeyword'SELECT' _ Asterisk'*' _) SQLClause(OtherKeyword'FROM' SelectionTarget(_ "
   "OtherNode'A')))"},
  {"UpdateSetWhere", "UPDATE T SET A = 1 WHERE B = 2",
   "SQLStatement(SQLClause(UpdateKeyword'UPDATE' _ OtherNode'T' _) SQLClause(SetKeyword'SET' _ "
   "OtherNode'A' _ OtherOperator'=' _ NumberValue'1' _) SQLClause(OtherKeyword'WHERE' _ "
   "OtherNode'B' _ OtherOperator'=' _ NumberValue'2'))"},
  {"CompoundDataTypes", "DECLARE VARIABLE X DOUBLE PRECISION; DECLARE VARIABLE Y NATIONAL CHARACTER VARYING(5);",
   "SQLStatement(SQLClause(OtherKeyword'DECLARE' _ OtherKeyword'VARIABLE' _ OtherNode'X' _ "
   "CompoundKeyword<DOUBLE PRECISION>(OtherKeyword'DOUBLE' Whitespace' ' OtherKeyword'PRECISION') "
   "Semicolon';' _)) SQLStatement(SQLClause(OtherKeyword'DECLARE' _ OtherKeyword'VARIABLE' _ "
   "OtherNode'Y' _ CompoundKeyword<NATIONAL CHARACTER VARYING>(OtherKeyword'NATIONAL' Whitespace' ' "
   "OtherKeyword'CHARACTER' Whitespace' ' OtherKeyword'VARYING') ExpressionParens(NumberValue'5') "
   "Semicolon';'))"},
  {"Parameters", "SELECT :P, A::B FROM T",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ OtherNode':P' Comma',' _ OtherNode'A' "
   "ScopeResolutionOperator'::' OtherNode'B' _) SQLClause(OtherKeyword'FROM' SelectionTarget(_ "
   "OtherNode'T')))"},
  {"LoneColon", "SELECT 1 :",
   "ERROR SQLStatement(SQLClause!(SelectKeyword'SELECT' _ NumberValue'1' _ OtherOperator':'))"},
  {"SetTerm", "SET TERM ^ ;\nSELECT 1 FROM T^",
   "SQLStatement(SQLClause(SetTermKeyword'SET' _ SetTermKeyword'TERM' _ Circumflex'^' _ "
   "Semicolon';')) SQLStatement(SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _) "
   "SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'T' Circumflex'^')))"},
  {"Sequences", "CREATE SEQUENCE S1; CREATE SEQUENCE S2;",
   "SQLStatement(SQLClause(DDLSequenceBlock(OtherKeyword'CREATE' _ OtherKeyword'SEQUENCE' _ "
   "OtherNode'S1' Semicolon';'))) SQLStatement(_ SQLClause(DDLSequenceBlock(OtherKeyword'CREATE' _ "
   "OtherKeyword'SEQUENCE' _ OtherNode'S2' Semicolon';'))) SQLStatement(SQLClause)"},
  {"ProcedureHeader", "CREATE OR ALTER PROCEDURE P AS BEGIN END",
   "SQLStatement(SQLClause(DDLProceduralBlock(OtherKeyword'CREATE' Whitespace' ' OtherKeyword'OR' "
   "Whitespace' ' OtherKeyword'ALTER' _ OtherKeyword'PROCEDURE' _ OtherNode'P' _ "
   "DDLAsBlock(ContainerOpen(OtherKeyword'AS') ContainerContentBody(SQLStatement(_ "
   "SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') "
   "ContainerMultiStatementBody(SQLStatement(_ SQLClause)) ContainerClose(OtherKeyword'END')))))))))"},
  {"DomainAsDataType", "CREATE DOMAIN D AS INTEGER",
   "SQLStatement(SQLClause(DDLProceduralBlock(OtherKeyword'CREATE' _ OtherKeyword'DOMAIN' _ "
   "OtherNode'D' _ OtherKeyword'AS' _ DataTypeKeyword'INTEGER')))"},
  {"BeginWithoutEnd", "BEGIN SELECT 1 FROM T;",
   "ERROR SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') "
   "ContainerMultiStatementBody(SQLStatement(_ SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _) "
   "SQLClause!(OtherKeyword'FROM' SelectionTarget(_ OtherNode'T' Semicolon';')))))))"},
  {"EndWithoutBegin", "SELECT 1 FROM T; END",
   "ERROR SQLStatement(SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _) "
   "SQLClause!(OtherKeyword'FROM' SelectionTarget(_ OtherNode'T' Semicolon';' _) OtherKeyword'END'))"},
  {"BatchSeparator", "SELECT A\nGO\nSELECT B",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ OtherNode'A' _)) "
   "BatchSeparator(OtherKeyword'GO') SQLStatement(_ SQLClause(SelectKeyword'SELECT' _ OtherNode'B'))"},
  {"GoNotAlone", "SELECT 1 GO",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _ OtherKeyword'GO'))"},
  {"GoInsideBlock", "BEGIN SELECT A\nGO\nEND",
   "ERROR SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') "
   "ContainerMultiStatementBody(SQLStatement(_ SQLClause!(SelectKeyword'SELECT' _ OtherNode'A' _ "
   "OtherKeyword'GO' _))) ContainerClose(OtherKeyword'END'))))"},
  {"BeginTransaction", "BEGIN TRANSACTION",
   "SQLStatement(SQLClause(BeginTransaction(CompoundKeyword<BEGIN TRANSACTION>(OtherKeyword'BEGIN' "
   "Whitespace' ' OtherKeyword'TRANSACTION'))))"},
  {"TriggerCondition", "CREATE TRIGGER TR FOR T AFTER INSERT AS BEGIN END",
   "SQLStatement(SQLClause(DDLProceduralBlock(OtherKeyword'CREATE' _ OtherKeyword'TRIGGER' _ "
   "OtherNode'TR' _ OtherKeyword'FOR' _ OtherNode'T' _ "
   "TriggerCondition(CompoundKeyword<AFTER>(OtherKeyword'AFTER') Whitespace' ' "
   "OtherKeyword'INSERT') _ DDLAsBlock(ContainerOpen(OtherKeyword'AS') "
   "ContainerContentBody(SQLStatement(_ SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') "
   "ContainerMultiStatementBody(SQLStatement(_ SQLClause)) ContainerClose(OtherKeyword'END')))))))))"},
  // An assignment after THEN or DO is the body, not part of the condition.
  {"IfWithAssignmentAndElse", "IF (A = 1) THEN B = 2; ELSE C = 3;",
   "SQLStatement(SQLClause(IfStatement(ContainerOpen(OtherKeyword'IF') BooleanExpression(_ "
   "ExpressionParens(OtherNode'A' _ OtherOperator'=' _ NumberValue'1') _ ThenKeyword'THEN' _) "
   "ContainerSingleStatementBody(SQLStatement(SQLClause(OtherNode'B' _ OtherOperator'=' _ NumberValue'2' "
   "Semicolon';' _))) ElseClause(ContainerOpen(OtherKeyword'ELSE') ContainerSingleStatementBody(SQLStatement(_ "
   "SQLClause(OtherNode'C' _ OtherOperator'=' _ NumberValue'3' Semicolon';')))))))"},
  {"WhileWithAssignmentInBlock", "BEGIN WHILE (I < 9) DO I = I + 1; END",
   "SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') ContainerMultiStatementBody("
   "SQLStatement(_ SQLClause(WhileLoop(ContainerOpen(OtherKeyword'WHILE') BooleanExpression(_ "
   "ExpressionParens(OtherNode'I' _ OtherOperator'<' _ NumberValue'9') _ OtherKeyword'DO' _) "
   "ContainerSingleStatementBody(SQLStatement(SQLClause(OtherNode'I' _ OtherOperator'=' _ OtherNode'I' _ "
   "OtherOperator'+' _ NumberValue'1' Semicolon';' _))))))) ContainerClose(OtherKeyword'END'))))"},
  {"SetAfterSemicolonStartsAStatement", "SET NAMES UTF8; SET SQL DIALECT 3;",
   "SQLStatement(SQLClause(OtherKeyword'SET' _ OtherKeyword'NAMES' _ OtherNode'UTF8' Semicolon';' _)) "
   "SQLStatement(SQLClause(OtherKeyword'SET' _ OtherNode'SQL' _ OtherNode'DIALECT' _ NumberValue'3' "
   "Semicolon';'))"},
  {"UsingOfAJoin", "SELECT * FROM A JOIN B USING (ID)",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ Asterisk'*' _) SQLClause(OtherKeyword'FROM' "
   "SelectionTarget(_ OtherNode'A' _)) SQLClause(CompoundKeyword<JOIN>(OtherKeyword'JOIN') "
   "SelectionTarget(_ OtherNode'B' _ OtherKeyword'USING' _ ExpressionParens(OtherNode'ID'))))"},
  {"ErrorHandlerOfABlock", "BEGIN X = 1; WHEN ANY DO X = 0; END",
   "SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') ContainerMultiStatementBody("
   "SQLStatement(_ SQLClause(OtherNode'X' _ OtherOperator'=' _ NumberValue'1' Semicolon';' _)) "
   "SQLStatement(SQLClause(OtherKeyword'WHEN' _ AlphaOperator'ANY' _ OtherKeyword'DO' _ OtherNode'X' _ "
   "OtherOperator'=' _ NumberValue'0' Semicolon';' _))) ContainerClose(OtherKeyword'END'))))"},
  // Firebird's BEFORE and events joined by OR belong to the trigger condition.
  {"TriggerBeforeEventsJoinedByOr", "CREATE TRIGGER TR FOR T BEFORE INSERT OR UPDATE AS BEGIN END",
   "SQLStatement(SQLClause(DDLProceduralBlock(OtherKeyword'CREATE' _ OtherKeyword'TRIGGER' _ "
   "OtherNode'TR' _ OtherKeyword'FOR' _ OtherNode'T' _ "
   "TriggerCondition(CompoundKeyword<BEFORE>(OtherKeyword'BEFORE') Whitespace' ' OtherKeyword'INSERT' "
   "Whitespace' ' OtherKeyword'OR' Whitespace' ' OtherKeyword'UPDATE') _ DDLAsBlock(ContainerOpen(OtherKeyword'AS') "
   "ContainerContentBody(SQLStatement(_ SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') "
   "ContainerMultiStatementBody(SQLStatement(_ SQLClause)) ContainerClose(OtherKeyword'END')))))))))"},
  {"IfThenElse", "IF (A = 1) THEN INSERT INTO T VALUES (1); ELSE DELETE FROM T;",
   "SQLStatement(SQLClause(IfStatement(ContainerOpen(OtherKeyword'IF') BooleanExpression(_ "
   "ExpressionParens(OtherNode'A' _ OtherOperator'=' _ NumberValue'1') _ ThenKeyword'THEN' _) "
   "ContainerSingleStatementBody(SQLStatement(SQLClause(CompoundKeyword<INSERT "
   "INTO>(OtherKeyword'INSERT' Whitespace' ' OtherKeyword'INTO') _ OtherNode'T' _) "
   "SQLClause(OtherKeyword'VALUES' _ DDLParens(NumberValue'1') Semicolon';' _))) "
   "ElseClause(ContainerOpen(OtherKeyword'ELSE') ContainerSingleStatementBody(SQLStatement(_ "
   "SQLClause(DeleteKeyword'DELETE' Whitespace' ' OtherKeyword'FROM' _ OtherNode'T' "
   "Semicolon';')))))))"},
  {"LoneElse", "ELSE",
   "ERROR SQLStatement(SQLClause!(OtherKeyword'ELSE'))"},
  {"MixedCase", "sElEcT a fRoM b",
   "SQLStatement(SQLClause(SelectKeyword'sElEcT' _ OtherNode'a' _) SQLClause(OtherKeyword'fRoM' "
   "SelectionTarget(_ OtherNode'b')))"},
  {"CommentInCompoundHeader", "CREATE /* c */ OR ALTER TABLE T (A INTEGER)",
   "SQLStatement(SQLClause(DDLCreateTableOrViewBlock(OtherKeyword'CREATE' Whitespace' ' "
   "MultiLineComment' c ' Whitespace' ' OtherKeyword'OR' _))) "
   "SQLStatement(SQLClause(DDLAlterTableOrViewBlock(OtherKeyword'ALTER' Whitespace' ' "
   "OtherKeyword'TABLE' _ OtherNode'T' _ ExpressionParens(OtherNode'A' _ "
   "DataTypeKeyword'INTEGER'))))"},
  {"WhileLoop", "WHILE (I < 10) DO BEGIN I = I + 1; END",
   "SQLStatement(SQLClause(WhileLoop(ContainerOpen(OtherKeyword'WHILE') BooleanExpression(_ "
   "ExpressionParens(OtherNode'I' _ OtherOperator'<' _ NumberValue'10') _ OtherKeyword'DO' "
   "Whitespace' ') "
   "ContainerSingleStatementBody(SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGI"
   "N') ContainerMultiStatementBody(SQLStatement(_ SQLClause(OtherNode'I' _ OtherOperator'=' _ "
   "OtherNode'I' _ OtherOperator'+' _ NumberValue'1' Semicolon';' _))) "
   "ContainerClose(OtherKeyword'END'))))))))"},
  {"Grant", "GRANT SELECT, UPDATE ON T TO U WITH GRANT OPTION",
   "SQLStatement(SQLClause(PermissionsBlock(ContainerOpen(OtherKeyword'GRANT') PermissionsDetail(_ "
   "OtherKeyword'SELECT' Comma',' _ OtherKeyword'UPDATE' _) "
   "PermissionsTarget(ContainerOpen(OtherKeyword'ON') ContainerContentBody(_ OtherNode'T' _)) "
   "PermissionsRecipient(ContainerOpen(OtherKeyword'TO') ContainerContentBody(_ OtherNode'U' _)) "
   "DDLPermissionWith(ContainerOpen(OtherKeyword'WITH') ContainerContentBody(_ OtherKeyword'GRANT' "
   "_ OtherKeyword'OPTION')))))"},
  {"Merge", "MERGE INTO T USING S ON T.A = S.A WHEN MATCHED THEN UPDATE SET B = 1",
   "SQLStatement(SQLClause(MergeClause(ContainerOpen(OtherKeyword'MERGE') MergeTarget(_ "
   "IntoKeyword'INTO' _ OtherNode'T' _) MergeUsing(ContainerOpen(OtherKeyword'USING') "
   "SelectionTarget(_ OtherNode'S' _)) MergeCondition(ContainerOpen(OtherKeyword'ON') "
   "ContainerContentBody(_ OtherNode'T' Period'.' OtherNode'A' _ OtherOperator'=' _ OtherNode'S' "
   "Period'.' OtherNode'A' _)) MergeWhen(ContainerOpen(OtherKeyword'WHEN') ContainerContentBody(_ "
   "OtherKeyword'MATCHED' _) MergeThen(ContainerOpen(OtherKeyword'THEN') MergeAction(SQLStatement(_ "
   "SQLClause(OtherKeyword'UPDATE' _ OtherKeyword'SET' _ OtherNode'B' _ OtherOperator'=' _ "
   "NumberValue'1'))))))))"},
  {"ForSelectDo", "FOR SELECT A FROM T INTO :X DO BEGIN SUSPEND; END",
   "SQLStatement(SQLClause(DDLForSelectBlock(OtherKeyword'FOR' Whitespace' ' SelectKeyword'SELECT' "
   "_ OtherNode'A' _)) SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'T' _ "
   "IntoKeyword'INTO' _ OtherNode':X' _ OtherKeyword'DO' Whitespace' '))) "
   "SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') "
   "ContainerMultiStatementBody(SQLStatement(_ SQLClause(OtherKeyword'SUSPEND' Semicolon';' _))) "
   "ContainerClose(OtherKeyword'END'))))"},
  {"Cursor", "DECLARE C CURSOR FOR SELECT A FROM T FOR UPDATE",
   "SQLStatement(SQLClause(CursorDeclaration(OtherKeyword'DECLARE' _ OtherNode'C' _ "
   "OtherKeyword'CURSOR' _ CursorForBlock(ContainerOpen(OtherKeyword'FOR') "
   "ContainerContentBody(SQLStatement(_ SQLClause(SelectKeyword'SELECT' _ OtherNode'A' _) "
   "SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'T' _))))) "
   "CursorForOptions(ContainerOpen(OtherKeyword'FOR') ContainerContentBody(_ "
   "UpdateKeyword'UPDATE')))))"},
  {"ExecuteBlock", "EXECUTE BLOCK AS BEGIN END",
   "SQLStatement(SQLClause(OtherKeyword'EXECUTE' Whitespace' ' ExecuteBlockKeyword'BLOCK' "
   "Whitespace' ' ExecuteBlockAsKeyword'AS' _)) "
   "SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGIN') "
   "ContainerMultiStatementBody(SQLStatement(_ SQLClause)) ContainerClose(OtherKeyword'END'))))"},
  {"TryCatch", "BEGIN TRY SELECT 1 END TRY BEGIN CATCH SELECT 2 END CATCH",
   "SQLStatement(SQLClause(TryBlock(ContainerOpen(CompoundKeyword<BEGIN TRY>(OtherKeyword'BEGIN' "
   "Whitespace' ' OtherKeyword'TRY')) ContainerMultiStatementBody(SQLStatement(_ "
   "SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _))) ContainerClose(CompoundKeyword<END "
   "TRY>(OtherKeyword'END' Whitespace' ' OtherKeyword'TRY'))) _)) "
   "SQLStatement(SQLClause(CatchBlock(ContainerOpen(CompoundKeyword<BEGIN "
   "CATCH>(OtherKeyword'BEGIN' Whitespace' ' OtherKeyword'CATCH')) "
   "ContainerMultiStatementBody(SQLStatement(_ SQLClause(SelectKeyword'SELECT' _ NumberValue'2' "
   "_))) ContainerClose(CompoundKeyword<END CATCH>(OtherKeyword'END' Whitespace' ' "
   "OtherKeyword'CATCH')))))"},
  {"EndTryWithoutTry", "END TRY",
   "ERROR SQLStatement(SQLClause!(CompoundKeyword<END TRY>(OtherKeyword'END' Whitespace' ' "
   "OtherKeyword'TRY')))"},
  {"Label", "L1: WHILE (1 = 1) DO BEGIN LEAVE L1; END",
   "SQLStatement(SQLClause(Label'L1:' _)) "
   "SQLStatement(SQLClause(WhileLoop(ContainerOpen(OtherKeyword'WHILE') BooleanExpression(_ "
   "ExpressionParens(NumberValue'1' _ OtherOperator'=' _ NumberValue'1') _ OtherKeyword'DO' "
   "Whitespace' ') "
   "ContainerSingleStatementBody(SQLStatement(SQLClause(BeginEndBlock(ContainerOpen(OtherKeyword'BEGI"
   "N') ContainerMultiStatementBody(SQLStatement(_ SQLClause(OtherKeyword'LEAVE' _ OtherNode'L1' "
   "Semicolon';' _))) ContainerClose(OtherKeyword'END'))))))))"},
  {"UnionAll", "SELECT 1 FROM A UNION ALL SELECT 2 FROM B UNION SELECT 3 FROM C",
   "SQLStatement(SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _) SQLClause(OtherKeyword'FROM' "
   "SelectionTarget(_ OtherNode'A' _)) SQLClause(SetOperatorClause(CompoundKeyword<UNION "
   "ALL>(OtherKeyword'UNION' Whitespace' ' OtherKeyword'ALL')) _) SQLClause(SelectKeyword'SELECT' _ "
   "NumberValue'2' _) SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'B' _)) "
   "SQLClause(SetOperatorClause(OtherKeyword'UNION') _) SQLClause(SelectKeyword'SELECT' _ "
   "NumberValue'3' _) SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'C')))"},
  {"InsertSelectOrderBy", "INSERT INTO T (A) SELECT A FROM U GROUP BY A ORDER BY A",
   "SQLStatement(SQLClause(CompoundKeyword<INSERT INTO>(OtherKeyword'INSERT' Whitespace' ' "
   "OtherKeyword'INTO') _ OtherNode'T' _ DDLParens(OtherNode'A') _) SQLClause(SelectKeyword'SELECT' "
   "_ OtherNode'A' _) SQLClause(OtherKeyword'FROM' SelectionTarget(_ OtherNode'U' _)) "
   "SQLClause(OtherKeyword'GROUP' _ OtherKeyword'BY' _ OtherNode'A' _) "
   "SQLClause(OtherKeyword'ORDER' _ OtherKeyword'BY' _ OtherNode'A'))"},
  {"UnfinishedString", "SELECT 'abc",
   "ERROR SQLStatement(SQLClause!(SelectKeyword'SELECT' _ String''abc''))"},
  {"CreateTable", "CREATE TABLE T (A VARCHAR(10) DEFAULT 'x', B INTEGER REFERENCES U ON DELETE CASCADE)",
   "SQLStatement(SQLClause(DDLCreateTableOrViewBlock(OtherKeyword'CREATE' _ OtherKeyword'TABLE' _ "
   "OtherNode'T' _ DDLParens(OtherNode'A' _ DataTypeKeyword'VARCHAR' "
   "DDLDetailParens(NumberValue'10') _ OtherKeyword'DEFAULT' _ String''x'' Comma',' _ OtherNode'B' "
   "_ DataTypeKeyword'INTEGER' _ OtherKeyword'REFERENCES' _ OtherNode'U' _ OtherKeyword'ON' _ "
   "OtherKeyword'DELETE' _ OtherKeyword'CASCADE'))))"},
  {"RevokeCascade", "REVOKE ALL ON T FROM U CASCADE",
   "SQLStatement(SQLClause(PermissionsBlock(ContainerOpen(OtherKeyword'REVOKE') PermissionsDetail(_ "
   "OtherKeyword'ALL' _) PermissionsTarget(ContainerOpen(OtherKeyword'ON') ContainerContentBody(_ "
   "OtherNode'T' _)) PermissionsRecipient(ContainerOpen(OtherKeyword'FROM') ContainerContentBody(_ "
   "OtherNode'U' _)) DDLWithClause(ContainerContentBody(OtherKeyword'CASCADE')))))"},
  {"SequenceThenSelect", "ALTER SEQUENCE S RESTART WITH 1; SELECT 1 FROM T",
   "SQLStatement(SQLClause(DDLSequenceBlock(OtherKeyword'ALTER' _ OtherKeyword'SEQUENCE' _ "
   "OtherNode'S' _ OtherKeyword'RESTART' _ OtherKeyword'WITH' _ NumberValue'1' Semicolon';'))) "
   "SQLStatement(_ SQLClause(SelectKeyword'SELECT' _ NumberValue'1' _) SQLClause(OtherKeyword'FROM' "
   "SelectionTarget(_ OtherNode'T')))"},
  {"CommentBeforeStatement", "-- note\nSELECT 1",
   "SQLStatement(SingleLineComment' note' SQLClause(SelectKeyword'SELECT' _ NumberValue'1'))"},
};

// Adds no state of its own; it just binds the row type, so that GetParam() returns a TParserCase.
class ParserCaseTest : public testing::TestWithParam<TParserCase>
{
};

TEST_P(ParserCaseTest, BuildsTheExpectedTree)
{
  const TParserCase& parserCase = GetParam();
  // The temporary tree lives until the end of this full expression, long enough to be written out.
  // Turning the text into a std::string makes EXPECT_EQ compare the characters; two plain char
  // pointers would be compared by address.
  EXPECT_EQ(ParseTreeText(*Parse(QString::fromUtf8(parserCase.SQL))).toStdString(), parserCase.Tree)
    << parserCase.SQL;
}

// The function passed last names each test after its row, so a failure reads as the case name
// instead of a running number, and a single case can be picked by a filter.
INSTANTIATE_TEST_SUITE_P(Parser, ParserCaseTest, testing::ValuesIn(ParserCases),
                         [](const testing::TestParamInfo<TParserCase>& AInfo) { return AInfo.param.Name; });

} // namespace

namespace {

// The option changes nothing but the place of a clause border. The nodes and their order are the
// same in both trees; what differs is whether VALUES and its parentheses stand in a second
// SQLClause or stay in that of INSERT INTO.
TEST(Parser, ValuesStartsAClauseOnlyWhenInsertStatementsAreExpanded)
{
  const QString sql = QStringLiteral("INSERT INTO T (A) VALUES (1)");
  TSQLFormatterOptions options;
  // Set explicitly, so that this test does not rest on the default. The IfThenElse row, parsed
  // with default options, expects the same split before VALUES.
  options.SetExpandInsertStatements(true);
  // The blank before VALUES still belongs to the first clause; the second one begins with the
  // keyword itself.
  EXPECT_EQ(ParseTreeText(*Parse(sql, options)).toStdString(),
            "SQLStatement(SQLClause(CompoundKeyword<INSERT INTO>(OtherKeyword'INSERT' Whitespace' ' "
            "OtherKeyword'INTO') _ OtherNode'T' _ DDLParens(OtherNode'A') _) SQLClause(OtherKeyword'VALUES' _ "
            "DDLParens(NumberValue'1')))");
  // The same options object is changed and passed again. That is enough, because Parse makes a new
  // parser and hands the options to this one run.
  options.SetExpandInsertStatements(false);
  // One SQLClause now holds the whole statement, with the blank and VALUES directly after the
  // column list.
  EXPECT_EQ(ParseTreeText(*Parse(sql, options)).toStdString(),
            "SQLStatement(SQLClause(CompoundKeyword<INSERT INTO>(OtherKeyword'INSERT' Whitespace' ' "
            "OtherKeyword'INTO') _ OtherNode'T' _ DDLParens(OtherNode'A') _ OtherKeyword'VALUES' _ "
            "DDLParens(NumberValue'1')))");
}

// The parser object is the shared state here. Whatever a run collects, such as the cursor, open
// containers or the error mark, must belong to the tree of that run and not carry over to the
// next.
TEST(Parser, OneParserRunsManyTimes)
{
  TSQLTokenizer tokenizer;
  TSQLTokenParser parser(dbFirebird);
  const TSQLFormatterOptions options;
  // The broken text goes first on purpose: it ends with an open parenthesis and an error, the
  // state most likely to spoil the next run if any of it were kept in the parser.
  const std::unique_ptr<TParseTree> broken = parser.Execute(tokenizer.Execute(QStringLiteral("SELECT (")), options);
  // Runs while the first tree is still held, so the parser must build a second tree and may not
  // reuse or clear the one it has already given away.
  const std::unique_ptr<TParseTree> sound = parser.Execute(tokenizer.Execute(QStringLiteral("SELECT 1")), options);
  // Asked only after the second run, so this also shows that the later parse left the earlier
  // result unchanged.
  EXPECT_TRUE(broken->ErrorFound());
  EXPECT_FALSE(sound->ErrorFound());
}

// The list is one string with the words separated by CR LF, with no separator before the first
// word or after the last.
TEST(Parser, KeywordsOfItsDialect)
{
  const QString keywords = TSQLTokenParser(dbFirebird).Keywords();
  // The first three words are fixed here and the last one below. A keyword added at either end of
  // the list needs a change in this test; one added in between does not.
  EXPECT_TRUE(keywords.startsWith(QStringLiteral("ABS\r\nACCENT\r\nACOS\r\n")));
  // The separator in front makes sure that YEARDAY is a whole word of the list and not the tail of
  // a longer one; since the text ends right after it, a trailing line break would fail.
  EXPECT_TRUE(keywords.endsWith(QStringLiteral("\r\nYEARDAY")));
}

// Such a token is a fault in the caller and not in the SQL, so the parser raises instead of
// marking the tree with an error as it does for a stray parenthesis.
TEST(Parser, TokenWithoutTypeEndsTheParse)
{
  TSQLTokenList tokens;
  // The list is filled by hand, which bypasses the tokenizer and allows a token type that the
  // parser has no node for.
  tokens.Add(ttNone, u"x");
  TSQLTokenParser parser(dbFirebird);
  try
  {
    parser.Execute(tokens, TSQLFormatterOptions());
    // Reached only when the parse returns normally. FAIL records the failure and leaves the test
    // at once.
    FAIL() << "no exception";
  }
  catch (const Exception& e)
  {
    // The message is compared as well, because the handler would accept any other Exception raised
    // on the way.
    EXPECT_EQ(e.Message(), QStringLiteral("Unrecognized element encountered!"));
  }
}

// A word and a colon as the last two tokens are no label: the colon is a lone one.
TEST(Parser, WordAndColonAtTheEndAreNoLabel)
{
  // Compare the Label row of the table: "L1: WHILE ..." gives one node Label'L1:', as more tokens
  // follow the colon. Here nothing follows, so the word stays an OtherNode, the colon becomes an
  // operator of its own, and the clause and the root get their error marks.
  EXPECT_EQ(ParseTreeText(*Parse(QStringLiteral("X:"))).toStdString(),
            "ERROR SQLStatement(SQLClause!(OtherNode'X' OtherOperator':'))");
  // Two colons form one operator between two words, so the first colon neither makes X a label nor
  // Y a parameter, and there is no error.
  EXPECT_EQ(ParseTreeText(*Parse(QStringLiteral("X::Y"))).toStdString(),
            "SQLStatement(SQLClause(OtherNode'X' ScopeResolutionOperator'::' OtherNode'Y'))");
  // The colon belongs to the word after it: ":V" is one node, and INTO stays a keyword instead of
  // becoming a label "INTO:". No blank stands between the two, so the tree has none either.
  EXPECT_EQ(ParseTreeText(*Parse(QStringLiteral("INTO:V"))).toStdString(),
            "SQLStatement(SQLClause(IntoKeyword'INTO' OtherNode':V'))");
}

// Similar to TParserCase, but the SQL is built at run time, and the outcome is a flag because the
// expected tree would be far too long to write down.
struct TDeepCase
{
  // Printed after a failed check only and never used as a test name, so blanks are allowed.
  const char* Name;
  QString SQL;
  // True for the inputs that leave something open at the end, false for the balanced ones.
  bool ErrorFound;
};

// Nesting as deep as a generated script may hold must neither exhaust the stack while the
// tree is built, walked or freed, nor take quadratic time.
TEST(Parser, DeepNestingNeitherOverflowsNorHangs)
{
  // Serves twice: as the number of repetitions in the inputs and as the least depth that the
  // resulting tree must reach.
  constexpr int depth = 10000;
  // Each input nests through another construct, so that each has to be opened and closed without
  // recursion: parentheses, statement blocks, expressions and ELSE branches. The block input alone
  // is 10000 times "BEGIN " and 10000 times "END ", 100000 characters. The last input has no
  // closing part: each "BEGIN END" is complete in itself, the next IF sits in the ELSE before it,
  // and the final "EXIT;" ends the whole chain.
  const TDeepCase cases[] = {
    {"parentheses", QStringLiteral("SELECT ") + QString(depth, u'(') + u'1' + QString(depth, u')'), false},
    {"unclosed parentheses", QStringLiteral("SELECT ") + QString(depth, u'('), true},
    {"blocks", QStringLiteral("BEGIN ").repeated(depth) + QStringLiteral("END ").repeated(depth), false},
    {"unclosed blocks", QStringLiteral("BEGIN ").repeated(depth), true},
    {"cases", QStringLiteral("SELECT ") + QStringLiteral("CASE WHEN A THEN ").repeated(depth) + u'1'
                + QStringLiteral(" END").repeated(depth), false},
    {"else ifs", QStringLiteral("IF (A) THEN BEGIN END ELSE ").repeated(depth) + QStringLiteral("EXIT;"), false},
  };
  for (const TDeepCase& deepCase : cases)
  {
    // The tree belongs to this round of the loop and is freed at its end, so the freeing of a deep
    // tree is tested for each input as well.
    const std::unique_ptr<TParseTree> tree = Parse(deepCase.SQL);
    // The balanced inputs show that depth alone does not count as an error; the unclosed ones show
    // that the end of the text is still noticed 10000 levels down.
    EXPECT_EQ(tree->ErrorFound(), deepCase.ErrorFound) << deepCase.Name;
    int deepest = 0;
    // The nodes still to be visited wait in a vector on the heap, each with its level, where the
    // root has level 0. A recursive walk would itself run into the stack limit that this test is
    // about.
    std::vector<std::pair<const TNode*, int>> pending{{tree->Root(), 0}};
    while (!pending.empty())
    {
      // Copied out of the vector, not referenced: pop_back ends the element, and emplace_back
      // below may move the others to new memory.
      const auto [node, level] = pending.back();
      pending.pop_back();
      deepest = std::max(deepest, level);
      // The children are taken from the back of the vector, so the last child is visited first.
      // For a maximum the order does not matter, and each node is visited once.
      for (const TNode* child : node->Children())
        pending.emplace_back(child, level + 1);
    }
    // A lower bound and not an exact value, since one repetition can add several levels. A nested
    // BEGIN, for example, adds a clause, the block, its body and a statement, which makes four.
    EXPECT_GE(deepest, depth) << deepCase.Name;
    // Writing the tree out is one more walk over its full depth; what counts is that it comes to
    // an end, so the text is checked for being non-empty and nothing more.
    EXPECT_FALSE(ParseTreeText(*tree).isEmpty());
  }
}

} // namespace
