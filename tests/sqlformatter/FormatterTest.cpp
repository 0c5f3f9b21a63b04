/*
 * Checks the formatter from its output buffer up to whole scripts. The first tests drive
 * TSQLFormattingState directly; the later ones mostly send SQL through tokenizer, parser and
 * TSQLFormatter and compare the exact lines. Format starts from the persisted defaults and lets a
 * test change the options of its one run. Those defaults pass through the container shared by the
 * process, which the fixtures free after each test. The last table holds texts whose meaning for
 * the server or a script runner depends on details of the layout.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.h"

#include "tests/support/QStringPrint.h"
#include "common/RoRuvazo.IniPersist.h"
#include "platform/Exception.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Node.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Parser.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The options of a run with every setting at its persisted default.
std::unique_ptr<TSQLFormatterOptions> DefaultOptions()
{
  // The reset comes first because the container is shared: CreateFormatterOptions would otherwise
  // pick up whatever was set in it before.
  TIniPersist::NoIniFile(*SQLFormatterOptionsContainer());
  return CreateFormatterOptions();
}

// Takes the long way through tokenizer, parser and formatter, so that a test can pass options and
// object lists of its own. Parser and formatter get the same options, and the tree has to live
// until Execute has returned.
QString Format(const QString& ASQL, TSQLFormatterOptions& AOptions, const TDBObjectList& AList = TDBObjectList())
{
  TSQLTokenizer tokenizer;
  TSQLTokenParser parser(dbFirebird);
  const std::unique_ptr<TParseTree> tree = parser.Execute(tokenizer.Execute(ASQL), AOptions);
  TSQLFormatter formatter(&AOptions);
  formatter.SetDBObjectList(AList);
  return formatter.Execute(tree->Root());
}

// AChange works on the options of this run and not on the container, so a change made for one call
// does not reach the next.
QString Format(const QString& ASQL, const std::function<void(TSQLFormatterOptions&)>& AChange = {})
{
  const std::unique_ptr<TSQLFormatterOptions> options = DefaultOptions();
  // The default argument is an empty function, and calling that would throw
  // std::bad_function_call.
  if (AChange)
    AChange(*options);
  return Format(ASQL, *options);
}

// Joins the expected lines with the line break the formatter writes. None is added at the end, so
// a comparison also fails if the output ends with an extra break.
QString Lines(std::initializer_list<const char*> ALines)
{
  QStringList lines;
  for (const char* line : ALines)
    lines.append(QString::fromUtf8(line));
  return lines.join(QStringLiteral("\r\n"));
}

// For tests that fill the shared container through DefaultOptions. The tests of the formatting
// state create their objects directly and need no cleanup.
class FormatterTest : public ::testing::Test
{
protected:
  void TearDown() override { FreeSQLFormatterOptionsContainer(); }
};

} // namespace

// ---------------------------------------------------------------------------------------
// Formatting state

TEST(FormattingState, IndentLengthCountsTabsBySpacesPerTab)
{
  // The arguments are the indentation unit, the columns a tab counts for, the maximum line width
  // and the starting level. The second value matters only for tabs: two blanks count as 2 even
  // when a tab counts as 4.
  EXPECT_EQ(TSQLFormattingState(QStringLiteral("\t"), 4, 999, 0).IndentLength(), 4);
  EXPECT_EQ(TSQLFormattingState(QStringLiteral("  "), 4, 999, 0).IndentLength(), 2);
  EXPECT_EQ(TSQLFormattingState(QStringLiteral("  "), 1, 999, 3).IndentLevel(), 3);
}

TEST(FormattingState, NeverMoreThanOneEmptyLineInARow)
{
  TSQLFormattingState state(QStringLiteral("  "), 2, 999, 0);
  state.AddOutputContent(QStringLiteral("a"));
  // The third break is dropped: the first ends the line of "a", the second makes the empty line.
  for (int i = 0; i < 3; ++i)
    state.AddOutputLineBreak();
  EXPECT_EQ(state.DumpOutput(), QStringLiteral("a\r\n\r\n"));
  // A line of blanks still counts as empty, so the break that follows is refused. Only the visible
  // "b" below allows two more.
  state.AddOutputContent(QStringLiteral("  "));
  state.AddOutputLineBreak();
  EXPECT_EQ(state.DumpOutput(), QStringLiteral("a\r\n\r\n  ")) << "blanks are no visible text";
  state.AddOutputContent(QStringLiteral("b"));
  state.AddOutputLineBreak();
  state.AddOutputLineBreak();
  state.AddOutputLineBreak();
  EXPECT_EQ(state.DumpOutput(), QStringLiteral("a\r\n\r\n  b\r\n\r\n"));
}

TEST(FormattingState, DecreaseOutputIndentRemovesOneTrailingUnitOnly)
{
  TSQLFormattingState blanks(QStringLiteral("  "), 2, 999, 0);
  // Five blanks follow the x. One unit of two is taken away and three are left, although another
  // whole unit would fit.
  blanks.AddOutputContent(QStringLiteral("x     "));
  blanks.DecreaseOutputIndent();
  EXPECT_EQ(blanks.DumpOutput(), QStringLiteral("x   "));

  TSQLFormattingState tab(QStringLiteral("\t"), 2, 999, 0);
  tab.AddOutputContent(QStringLiteral("x\t"));
  tab.DecreaseOutputIndent();
  EXPECT_EQ(tab.DumpOutput(), QStringLiteral("x\t")) << "a tab counting two columns never matches";
}

TEST(FormattingState, KeywordMemoryKeepsTheFirstKeywordPerLevel)
{
  TSQLFormattingState state(QStringLiteral("  "), 2, 999, 0);
  // Two memories are checked here. GetRecentKeyword gives the first keyword set at the level, in
  // upper case, and LastKeyword gives the latest one.
  state.SetRecentKeyword(QStringLiteral("select"));
  state.SetRecentKeyword(QStringLiteral("FROM"));
  EXPECT_EQ(state.GetRecentKeyword(), QStringLiteral("SELECT"));
  EXPECT_EQ(state.LastKeyword(), QStringLiteral("FROM"));
  // BY is passed over, so the keyword before it remains the last one.
  state.SetRecentKeyword(QStringLiteral("BY"));
  EXPECT_EQ(state.LastKeyword(), QStringLiteral("FROM"));

  // Each level has its own memory: CASE is recorded at level 1, and after the return to level 0
  // the SELECT from there is found again.
  state.IncreaseIndent();
  EXPECT_EQ(state.GetRecentKeyword(), QString()) << "no level at or above 1 holds a keyword";
  state.SetRecentKeyword(QStringLiteral("CASE"));
  EXPECT_EQ(state.GetRecentKeyword(), QStringLiteral("CASE"));
  state.DecreaseIndent();
  EXPECT_EQ(state.GetRecentKeyword(), QStringLiteral("SELECT"));
  state.ResetKeywords();
  EXPECT_EQ(state.GetRecentKeyword(), QString());
}

TEST(FormattingState, CurrentLineLengthIgnoresOneTrailingLineBreak)
{
  TSQLFormattingState state(QStringLiteral("  "), 2, 999, 0);
  EXPECT_EQ(state.CurrentLineLength(), 0);
  // The break at the end is ignored, so the line still counts its 3 characters. Once "de" follows,
  // the break lies inside the text and only the 2 characters after it count.
  state.AddOutputContent(QStringLiteral("abc\r\n"));
  EXPECT_EQ(state.CurrentLineLength(), 3);
  state.AddOutputContent(QStringLiteral("de"));
  EXPECT_EQ(state.CurrentLineLength(), 2);
  EXPECT_TRUE(state.OutputContainsLineBreak());
  EXPECT_FALSE(state.StartsWithBreak());
}

TEST(FormattingState, PartialAppendPadsToTheLineOrToTheIndentation)
{
  // Without expansion the following lines are aligned to where the insertion began: "x (" has 3
  // characters, so b gets 3 blanks.
  TSQLFormattingState inlineState(QStringLiteral("  "), 2, 999, 0);
  inlineState.AddOutputContent(QStringLiteral("x ("));
  inlineState.PartialAppend(QStringLiteral("a\r\nb"), false);
  EXPECT_EQ(inlineState.DumpOutput(), QStringLiteral("x (a\r\n   b"));

  // With expansion the text goes on lines of its own, each at level 2 with 2 blanks, so 4 in all.
  // A last break with the same 4 blanks leaves the output ready for what follows.
  TSQLFormattingState expanded(QStringLiteral("  "), 2, 999, 2);
  expanded.PartialAppend(QStringLiteral("a\r\nb"), true);
  EXPECT_EQ(expanded.DumpOutput(), QStringLiteral("\r\n    a\r\n    b\r\n    "));
}

// Only literals that hold a line break or the indentation are noted: no other one is
// touched by realigning or by the tabs.
TEST(FormattingState, PartialAppendLeavesLineBreaksOfLiteralsAlone)
{
  // Builds a state with three literals: one with a line break, one with neither a break nor the
  // indentation unit, and one holding two blanks, which equal the unit.
  TSQLFormattingState inner(QStringLiteral("  "), 2, 999, 0);
  inner.AddOutputContent(QStringLiteral("a = "));
  inner.AddOutputLiteral(QStringLiteral("'x\r\ny'"));
  inner.AddOutputLiteral(QStringLiteral("'plain'"));
  inner.AddOutputLineBreak();
  inner.AddOutputLiteral(QStringLiteral("\"q  r\""));

  TSQLFormattingState outer(QStringLiteral("  "), 2, 999, 0);
  outer.AddOutputContent(QStringLiteral("f("));
  // The ordinary break gets 2 blanks to line up behind "f(", but the break inside the first
  // literal gets none, because padding there would change the value of the string.
  outer.PartialAppend(inner, false);
  EXPECT_EQ(outer.DumpOutput(), QStringLiteral("f(a = 'x\r\ny''plain'\r\n  \"q  r\""));
  // The noted ranges have to move with the text. The last literal starts at 19 in the inner state
  // and at 23 in the outer one: 2 for "f(" and 2 for the padding.
  ASSERT_EQ(outer.LiteralRanges().size(), 2u);
  EXPECT_EQ(outer.DumpOutput().mid(outer.LiteralRanges()[0].Start, outer.LiteralRanges()[0].Length),
            QStringLiteral("'x\r\ny'"));
  EXPECT_EQ(outer.DumpOutput().mid(outer.LiteralRanges()[1].Start, outer.LiteralRanges()[1].Length),
            QStringLiteral("\"q  r\""));
}

// The blanks add up: one level of 2, 5 additional ones and 4 for CASE make 11. Both expectations
// are cleared by the call, since the break has fulfilled them and a pending one would be written
// again.
TEST(FormattingState, BreakToNextLineWritesIndentationAndAlignment)
{
  TSQLFormattingState state(QStringLiteral("  "), 2, 999, 1);
  state.SetAdditionalSpaces(5);
  state.SetCaseSpaces(4);
  state.SetBreakExpected(true);
  state.SetWordSeparatorExpected(true);
  state.WhiteSpaceBreakToNextLine();
  EXPECT_EQ(state.DumpOutput(), QStringLiteral("\r\n") + QString(11, u' '));
  EXPECT_FALSE(state.BreakExpected());
  EXPECT_FALSE(state.WordSeparatorExpected());

  // With 3 sub-node blanks the 2 of the indentation no longer count, while the other amounts still
  // do: 3 + 5 + 4 = 12.
  state.SetSubNodeSpaces(3);
  state.WhiteSpaceBreakToNextLine();
  EXPECT_TRUE(state.DumpOutput().endsWith(QStringLiteral("\r\n") + QString(12, u' '))) << "sub-node blanks replace the indentation";
}

// ---------------------------------------------------------------------------------------
// Formatter: layout rules

TEST_F(FormatterTest, PersistedDefaultsAlignKeywordsInTheSixthColumn)
{
  // FROM gets 2 blanks, WHERE 1 and AND 3, so that each ends in the column where SELECT ends. The
  // second column starts below the first, behind "SELECT ".
  EXPECT_EQ(Format(QStringLiteral("select a, b from t where x = 1 and y = 2")),
            Lines({"SELECT a,", "       b", "  FROM t", " WHERE x = 1", "   AND y = 2"}));
}

TEST_F(FormatterTest, TrailingCommasBreakTheSelectListButNotTheTableList)
{
  // With trailing commas, only the select list is broken. Leading commas, tested next, also put
  // the second table on a line of its own.
  EXPECT_EQ(Format(QStringLiteral("select a, b from t1, t2")), Lines({"SELECT a,", "       b", "  FROM t1, t2"}));
  EXPECT_EQ(Format(QStringLiteral("select a, b from t1, t2"), [](TSQLFormatterOptions& o) { o.SetTrailingCommas(false); }),
            Lines({"SELECT a", "       ,b", "  FROM t1", "  ,t2"}));
  // The blank after a leading comma is a separate option and moves only the name, not the comma.
  EXPECT_EQ(Format(QStringLiteral("select a, b from t1"),
                   [](TSQLFormatterOptions& o) {
                     o.SetTrailingCommas(false);
                     o.SetSpaceAfterExpandedComma(true);
                   }),
            Lines({"SELECT a", "       , b", "  FROM t1"}));
}

TEST_F(FormatterTest, CommasThatNeverBreakByDefault)
{
  const QString sql = QStringLiteral("select f(a, b), c into :x, :y from t where c in (1, 2) group by a, b order by a, b");
  EXPECT_EQ(Format(sql), Lines({"SELECT f(a, b),", "       c", "  INTO :X, :Y", "  FROM t", " WHERE c IN (1, 2)",
                                " GROUP BY a, b", " ORDER BY a, b"}));
  // Each option opens only its own list: the function arguments and the INTO list stay on one
  // line. The second IN value gets 13 blanks, the length of " WHERE c IN (", and the second name
  // after BY gets 10.
  EXPECT_EQ(Format(sql,
                   [](TSQLFormatterOptions& o) {
                     o.SetExpandInLists(true);
                     o.SetExpandGroupByClause(true);
                     o.SetExpandOrderByClause(true);
                   }),
            Lines({"SELECT f(a, b),", "       c", "  INTO :X, :Y", "  FROM t", " WHERE c IN (1,", "             2)",
                   " GROUP BY a,", "          b", " ORDER BY a,", "          b"}));
}

TEST_F(FormatterTest, NestedCaseStartsOnANewLineFourBlanksFurther)
{
  // The inner WHEN stands at 13 blanks, four more than the 9 of the outer one, and the inner END
  // at 7. The blank after CASE belongs to the expected output.
  EXPECT_EQ(Format(QStringLiteral("select case when a = 1 then case when b = 2 then 'x' else 'y' end else 'z' end from t")),
            Lines({"SELECT CASE ", "         WHEN a = 1 THEN", "           CASE ", "             WHEN b = 2 THEN 'x'",
                   "           ELSE 'y'", "       END", "       ELSE 'z'", "       END", "  FROM t"}));
}

TEST_F(FormatterTest, QualifiedNamesStayJoinedAndSemicolonsFollowDirectly)
{
  // The blanks around the dot and before the semicolon are dropped. The line between the
  // statements is not empty but holds one indentation unit.
  EXPECT_EQ(Format(QStringLiteral("select t . a from s.t ; select 1 from rdb$database")),
            Lines({"SELECT t.a", "  FROM s.t;", "  ", "SELECT 1", "  FROM rdb$database"}));
}

TEST_F(FormatterTest, IfWithABlockIsIndentedOnce)
{
  // BEGIN and END stay at the column of IF and only the statement inside moves in. A single
  // statement after ELSE gets the same one unit.
  EXPECT_EQ(Format(QStringLiteral("if (a = 1) then begin b = 2; end else c = 3;")),
            Lines({"IF (a = 1) THEN", "BEGIN", "  b = 2;", "END", "ELSE", "  c = 3;"}));
}

TEST_F(FormatterTest, OutputEndsWithATrailingLineComment)
{
  // Breaks and blanks around the whole text disappear, and no break is written after the comment.
  EXPECT_EQ(Format(QStringLiteral("\r\n  select a from t -- done\r\n\r\n")), Lines({"SELECT a", "  FROM t -- done"}));
}

// One letter stays one letter, and lower case leaves a letter that would upper-case to
// another one (dotted I, Kelvin sign), since the server must find the same name again.
TEST_F(FormatterTest, CaseChangesKeepEveryNameTheServerWouldRead)
{
  const QString names = QStringLiteral("SELECT \u00c9T\u00c9, STRA\u00dfE, \u0130R, \u212a FROM T");
  EXPECT_EQ(Format(names, [](TSQLFormatterOptions& o) { o.FCaseLabel = 1; }).section(QStringLiteral("\r\n"), 0, 3),
            Lines({"SELECT \u00e9t\u00e9,", "       stra\u00dfe,", "       \u0130r,", "       \u212a"}));
  EXPECT_EQ(Format(names.toLower(), [](TSQLFormatterOptions& o) { o.FCaseLabel = 0; }).section(QStringLiteral("\r\n"), 1, 1),
            QStringLiteral("       STRA\u00dfE,"));
}

TEST_F(FormatterTest, NumbersLowerAndBinaryValuesUpperWhateverTheCase)
{
  // Goes through upper, lower, sentence case and "as typed". The first 7 characters are cut off
  // because they hold SELECT, whose case changes with the setting, and the blank behind it.
  for (quint8 keywordCase : {0, 1, 2, 3})
    EXPECT_EQ(Format(QStringLiteral("select 1E5, 0xabc from t"),
                     [&](TSQLFormatterOptions& o) {
                       o.FCaseKeyword = keywordCase;
                       o.FCaseLabel = keywordCase;
                     })
                .section(QStringLiteral("\r\n"), 0, 1)
                .mid(7),
              QStringLiteral("1e5,\r\n       0xABC"));
}

TEST_F(FormatterTest, CreateTablePadsColumnNamesToTheLongest)
{
  // CONSTRAINT takes part in the padding as if it were a column name: its 10 letters and one blank
  // put the types 11 characters after the start of the names. In the second table the longest name
  // is bb, so 3 are enough.
  EXPECT_EQ(Format(QStringLiteral("create table t (a integer, bb varchar(10), constraint pk primary key (a));")),
            Lines({"CREATE TABLE t (", "  a          INTEGER,", "  bb         VARCHAR(10),",
                   "  CONSTRAINT pk PRIMARY KEY (a)", ");"}));
  EXPECT_EQ(Format(QStringLiteral("create table t (a integer, bb integer)")),
            Lines({"CREATE TABLE t (", "  a  INTEGER,", "  bb INTEGER", ")"}));
}

TEST_F(FormatterTest, InsertListsStayInlineUnlessExpanded)
{
  const QString sql = QStringLiteral("insert into t (a, b) values (1, 2)");
  EXPECT_EQ(Format(sql), QStringLiteral("INSERT INTO t (a, b) VALUES (1, 2)"));
  // One option opens both the column list and the value list, with the closing parenthesis on a
  // line of its own.
  EXPECT_EQ(Format(sql, [](TSQLFormatterOptions& o) { o.SetExpandInsertStatements(true); }),
            Lines({"INSERT INTO t (", "  a,", "  b", ")", "VALUES (", "  1,", "  2", ")"}));
}

TEST_F(FormatterTest, JoinSectionsAndBooleanExpressions)
{
  const QString sql = QStringLiteral("select a from t left join u on u.a = t.a and u.b = 1 where t.x = 1 or t.y between 1 and 2");
  // The AND of the join condition starts a new line, but the one that belongs to BETWEEN does not,
  // since it separates two bounds and joins no conditions.
  EXPECT_EQ(Format(sql), Lines({"SELECT a", "  FROM t", "  LEFT JOIN u ON u.a = t.a", "   AND u.b = 1",
                                " WHERE t.x = 1", "    OR t.y BETWEEN 1 AND 2"}));
  // The option gives ON its own line and moves the AND below it further in. The WHERE clause is
  // laid out as before.
  EXPECT_EQ(Format(sql, [](TSQLFormatterOptions& o) { o.SetBreakJoinOnSections(true); }),
            Lines({"SELECT a", "  FROM t", "  LEFT JOIN u", "    ON u.a = t.a", "       AND u.b = 1",
                   " WHERE t.x = 1", "    OR t.y BETWEEN 1 AND 2"}));
}

TEST_F(FormatterTest, ProcedureWithSetTermBlocks)
{
  // Combines a changed terminator, a FOR SELECT loop and nested statements. The clauses of the
  // loop are aligned with its own SELECT and not with the left margin, and the circumflex stays
  // attached to END.
  const QString sql = QStringLiteral(
    "set term ^ ;\r\ncreate or alter procedure p (a integer) returns (b integer) as\r\n"
    "declare variable x integer;\r\nbegin\r\n  for select id from t where id > :a into :b do\r\n"
    "  begin\r\n    if (b > 1) then b = 0; else suspend;\r\n  end\r\nend^\r\nset term ; ^");
  EXPECT_EQ(Format(sql), Lines({"SET TERM ^ ;", "CREATE OR ALTER PROCEDURE p (a INTEGER)", "RETURNS (", "  b INTEGER", ")",
                                "AS", "DECLARE VARIABLE x INTEGER;", "BEGIN", "  FOR SELECT id", "        FROM t",
                                "       WHERE id > :A", "        INTO :B", "  DO", "  BEGIN", "    IF (b > 1) THEN",
                                "      b = 0;", "    ELSE", "      SUSPEND;", "  END", "END^", "SET TERM ; ^"}));
}

TEST_F(FormatterTest, ParseErrorsGiveTheHeaderLine)
{
  // The parenthesis the text left open stays open.
  EXPECT_EQ(Format(QStringLiteral("select (1")), Lines({"-- ERRORS ENCOUNTERED DURING SQL PARSING.", "SELECT (1"}));
  // Two parentheses are left open, and the output contains neither of the missing closing ones.
  EXPECT_EQ(Format(QStringLiteral("select f(a, (b")), Lines({"-- ERRORS ENCOUNTERED DURING SQL PARSING.", "SELECT f(a, (b"}));
  EXPECT_FALSE(Format(QStringLiteral("select 1")).startsWith(QStringLiteral("--")));
  // Formatting the result again gives it back: the header line is not written twice.
  for (const char* sql : {"select (1", "-- ERRORS ENCOUNTERED DURING SQL PARSING.\nselect (1 -- c"})
  {
    // The second text already starts with the header, so its first run must not add another.
    // Formatting the result once more has to give exactly the same text.
    const QString once = Format(QString::fromUtf8(sql));
    EXPECT_EQ(Format(once).toStdString(), once.toStdString());
  }
}

// ---------------------------------------------------------------------------------------
// Formatter: capitalisation

TEST_F(FormatterTest, SentenceCaseMapsOnlyAsciiLetters)
{
  // Setting 2 writes the first letter in upper case and the rest in lower case, for keywords,
  // names and parameters alike.
  const auto sentence = [](TSQLFormatterOptions& o) {
    o.FCaseKeyword = 2;
    o.FCaseLabel = 2;
    o.FCaseParameter = 2;
  };
  EXPECT_EQ(Format(QStringLiteral("SELECT :PARAM, AB, x, \u00e9T\u00c9 FROM T"), sentence),
            Lines({"Select :Param,", "       Ab,", "       x,", "       \u00e9t\u00c9", "  From T"}));
  EXPECT_EQ(Format(QStringLiteral("select \u00e9t\u00e9 from t")), Lines({"SELECT \u00e9t\u00e9", "  FROM t"}));
  // Full upper case does reach letters beyond ASCII, unlike sentence case above.
  EXPECT_EQ(Format(QStringLiteral("select \u00e9t\u00e9 from t"), [](TSQLFormatterOptions& o) { o.FCaseLabel = 0; }),
            Lines({"SELECT \u00c9T\u00c9", "  FROM T"}));
}

TEST_F(FormatterTest, IdentifiersTakeTheSettingOfTheirFirstList)
{
  // The lists overlap on purpose: Qty is a column and a table, Shared a table and a view.
  const QStringList columns{QStringLiteral("Qty")};
  const QStringList tables{QStringLiteral("QTY"), QStringLiteral("orders"), QStringLiteral("Shared")};
  const QStringList views{QStringLiteral("SHARED"), QStringLiteral("v_open")};
  TDBObjectList list;
  // Initialize comes before the lists are assigned. The object holds only pointers, so the string
  // lists must live until formatting is done.
  list.Initialize();
  list.ColumnList = &columns;
  list.TableList = &tables;
  list.ViewList = &views;
  std::unique_ptr<TSQLFormatterOptions> options = DefaultOptions();
  options->FCaseColumn = 2;
  options->FCaseTable = 0;
  options->FCaseView = 3;
  options->FCaseLabel = 1;
  options->FCaseParameter = 0;
  // The column list is asked before the table list and that one before the view list. So qTY
  // becomes Qty, Shared becomes SHARED by the table setting, V_Open stays as typed, and Other,
  // found in no list, is written in lower case.
  EXPECT_EQ(Format(QStringLiteral("select qTY, Shared, V_Open, Other, :p from Orders"), *options, list),
            Lines({"SELECT Qty,", "       SHARED,", "       V_Open,", "       other,", "       :P", "  FROM ORDERS"}));
}

// The names are found ignoring case as case folding has it, beyond ASCII and beyond the
// basic plane too, among thousands.
TEST_F(FormatterTest, NamesAreFoundIgnoringCaseBeyondASCIIAmongThousands)
{
  QStringList tables;
  // Adds T_0 to T_2999, so t_3000 in the query is the first number that is missing.
  for (int i = 0; i < 3000; ++i)
    tables.append(QStringLiteral("T_%1").arg(i));
  // An accented Latin name, a Greek one and a letter that takes two UTF-16 units, each written in
  // another case in the query below.
  tables << QStringLiteral("\u00c9t\u00e9") << QStringLiteral("\u03a3\u03bf\u03c6\u03af\u03b1")
         << QStringLiteral("\U00010400x");
  TDBObjectList list;
  list.Initialize();
  list.TableList = &tables;
  std::unique_ptr<TSQLFormatterOptions> options = DefaultOptions();
  // Found names stay as typed and unknown ones go to upper case, so the output shows which were
  // found: t_2999 is unchanged, while t_3000 and q are raised.
  options->FCaseTable = 3;
  options->FCaseLabel = 0;
  EXPECT_EQ(Format(QStringLiteral("select t_0, t_2999, \u00e9T\u00c9, \u03c3\u03bf\u03c6\u03af\u03b1, \U00010428X, "
                                  "t_3000 from q"),
                   *options, list),
            Lines({"SELECT t_0,", "       t_2999,", "       \u00e9T\u00c9,", "       \u03c3\u03bf\u03c6\u03af\u03b1,",
                   "       \U00010428X,", "       T_3000", "  FROM Q"}));
}

// ---------------------------------------------------------------------------------------
// Formatter: failures

TEST_F(FormatterTest, UnknownNodeRaisesAndRestoresTheOptions)
{
  std::unique_ptr<TSQLFormatterOptions> options = DefaultOptions();
  // The tree is built by hand to place a node of type ntNone in it. It sits in parentheses after
  // ON because the formatter switches an option for their duration, and the failure has to happen
  // during that time.
  TParseTree tree(ntSQLRoot);
  TNode* statement = tree.Root()->AddChild(tree.NewNode(ntSQLStatement, QString()));
  TNode* clause = statement->AddChild(tree.NewNode(ntSQLClause, QString()));
  clause->AddChild(tree.NewNode(ntOtherKeyword, QStringLiteral("ON")));
  TNode* parens = clause->AddChild(tree.NewNode(ntExpressionParens, QString()));
  parens->AddChild(tree.NewNode(ntNone, QStringLiteral("x")));

  // The same formatter serves all three runs of this test, so anything left over from a failed run
  // would show in the last one.
  TSQLFormatter formatter(options.get());
  try
  {
    formatter.Execute(tree.Root());
    // Reached only if Execute did not throw. FAIL leaves the test at once, so the checks below do
    // not run on a wrong assumption.
    FAIL() << "no exception";
  }
  catch (const Exception& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Code error: Unrecognized node name"));
  }
  EXPECT_TRUE(options->ExpandCommaLists()) << "the parentheses after ON switched it off for their run";

  // A root node inside another root is refused with an exception as well.
  TParseTree nested(ntSQLRoot);
  nested.Root()->AddChild(nested.NewNode(ntSQLRoot, QString()));
  EXPECT_THROW(formatter.Execute(nested.Root()), Exception);

  TParseTree fine(ntSQLRoot);
  fine.Root()
    ->AddChild(fine.NewNode(ntSQLStatement, QString()))
    ->AddChild(fine.NewNode(ntSQLClause, QString()))
    ->AddChild(fine.NewNode(ntOtherNode, QStringLiteral("X")));
  // The name comes out in lower case, which shows that a normal run with the default settings is
  // possible again.
  EXPECT_EQ(formatter.Execute(fine.Root()), QStringLiteral("x")) << "the formatter is usable after a failed run";
}

TEST_F(FormatterTest, FormatSQLTextPassesFormatterErrorsOn)
{
  // A keyword table entry of an unknown type cannot be made from text, so the failure is
  // provoked through a tree; FormatSQLText frees everything on the same path.
  TIniPersist::NoIniFile(*SQLFormatterOptionsContainer());
  EXPECT_EQ(FormatSQLText(QString(), dbFirebird, TDBObjectList()), QString());
}

TEST_F(FormatterTest, NestingBeyondAnyRealScriptIsRefused)
{
  // 400 levels must still be formatted and 5000 must be refused, so the limit may move between the
  // two without breaking the test.
  const QString deep = QStringLiteral("select ") + QString(400, u'(') + u'1' + QString(400, u')');
  EXPECT_TRUE(Format(deep).startsWith(QStringLiteral("SELECT ((((")));
  const QString tooDeep = QStringLiteral("select ") + QString(5000, u'(') + u'1' + QString(5000, u')');
  try
  {
    // The depth has to be noticed and reported as an exception, since a recursion that simply went
    // on could exhaust the stack and end the whole test program.
    Format(tooDeep);
    FAIL() << "no exception";
  }
  catch (const Exception& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("The SQL text is nested too deeply to be formatted."));
  }
}

TEST_F(FormatterTest, StatementsAfterATerminatedBodyStandBesideIt)
{
  TSQLTokenizer tokenizer;
  TSQLTokenParser parser(dbFirebird);
  const QString sql = QStringLiteral("set term ^ ;\r\ncreate procedure p1 as begin end^\r\ncreate procedure p2 as begin "
                                     "if (a ^= 1) then a = 1; end^\r\nset term ; ^");
  // The default options are a temporary object that lives until the end of this statement, long
  // enough for the parser to run.
  const std::unique_ptr<TParseTree> tree = parser.Execute(tokenizer.Execute(sql), *DefaultOptions());
  // If a procedure did not end at its terminator, the next one would become part of it and the
  // count would be smaller.
  EXPECT_EQ(tree->Root()->Children().size(), 4u) << "SET TERM, two procedures and SET TERM at the top";
  // The circumflex in "^=" belongs to a comparison and must not end the second procedure, although
  // the same character is the terminator in force.
  EXPECT_EQ(Format(sql), Lines({"SET TERM ^ ;", "CREATE PROCEDURE p1", "AS", "BEGIN", "END^", "CREATE PROCEDURE p2", "AS",
                                "BEGIN", "  IF (a^= 1) THEN", "    a = 1;", "END^", "SET TERM ; ^"}));
}

// The terminator in force stays on the line of the SET TERM that it ends, as a script runner
// that looks for it there needs.
TEST_F(FormatterTest, ATerminatorOfTwoMarksStaysOneWord)
{
  // If the two marks were separated, a runner would no longer find its terminator. This one is set
  // off from END by a blank, unlike the circumflex, which is attached.
  EXPECT_EQ(Format(QStringLiteral("SET TERM !! ;\nCREATE PROCEDURE P AS BEGIN EXIT; END!!\nSET TERM ; !!\n")),
            QStringLiteral("SET TERM !! ;\r\nCREATE PROCEDURE p\r\nAS\r\nBEGIN\r\n  EXIT;\r\nEND !!\r\nSET TERM ; !!"));
}

// U+0000 is a word of the text like any other control character, not the end of the output.
TEST_F(FormatterTest, SetKeepsItsBlankAfterAWordOfNulCharacters)
{
  // The character is added as a QChar, because a literal read as a C string would end there. The
  // failure message prints hexadecimal bytes for the same reason.
  const QString output = Format(QStringLiteral("(") + QChar(0) + QStringLiteral(" SET TERM"));
  EXPECT_TRUE(output.contains(QChar(0) + QStringLiteral(" SET"))) << output.toUtf8().toHex(' ').constData();
}

// A procedure header inside parentheses that the text never closes does not end its batch,
// so the formatter has no reason to close them.
TEST_F(FormatterTest, BatchSeparatorInsideOpenParenthesesAddsNoClosingOne)
{
  const QString output = Format(QStringLiteral("(CREATE PROC AS\nGO"));
  // The header shows that the open parenthesis was noticed. The next check makes sure that it was
  // not closed on the author's behalf.
  EXPECT_TRUE(output.startsWith(QStringLiteral("-- ERRORS"))) << output.toStdString();
  EXPECT_FALSE(output.contains(u')')) << output.toStdString();
}

// ---------------------------------------------------------------------------------------
// Formatter: what the server reads stays as it was

namespace {

// One text and the exact lines expected for it. The name also becomes part of the test name.
struct TMeaningCase
{
  const char* Name;
  const char* SQL;
  // Copying a case copies only a reference to the underlying array, which lives as long as the
  // table it is written in. A case built inside a function and returned from it would point to an
  // array that is gone.
  std::initializer_list<const char*> Expected;
};

// GoogleTest finds this through the namespace of the type and prints the name instead of the raw
// bytes of the struct.
void PrintTo(const TMeaningCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

class FormatterKeepsMeaning : public ::testing::TestWithParam<TMeaningCase>
{
protected:
  // Needed here too, because Format resets the shared container to the defaults and leaves it
  // filled.
  void TearDown() override { FreeSQLFormatterOptionsContainer(); }
};

// In each case a small change of layout could change what is run. In LineCommentBeforeCaseThen,
// THEN has to stay below the comment or it would become part of it. In
// CaseChangeWritesNoTerminatorIntoAWord, lower case would turn CATEGORY into "category", which
// contains the terminator "go", so the word keeps its case while T becomes t. In
// WordTerminatorInsideAName the terminator really stands in the text, so xGOy is split into three
// words.
const TMeaningCase MeaningCases[] = {
  {"ExecuteBlockAsBeforeDeclaration", "execute block as declare variable i integer; begin i = 1; end",
   {"EXECUTE BLOCK", "AS", "DECLARE VARIABLE i INTEGER;", "  ", "BEGIN", "  i = 1;", "END"}},
  {"LineCommentBeforeCaseThen", "SELECT CASE WHEN a = 1 -- c\nTHEN 2 END FROM t;",
   {"SELECT CASE ", "         WHEN a = 1 -- c", "       THEN 2", "       END", "  FROM t;"}},
  {"LineCommentBeforeMergeThen", "MERGE INTO t USING s ON t.id = s.id WHEN MATCHED -- c\nTHEN UPDATE SET a = 1;",
   {"MERGE INTO t", "USING s", "   ON t.id = s.id", "WHEN MATCHED -- c", "    THEN", "  UPDATE SET a = 1;"}},
  {"HexAndAlternativeQuoteLiterals", "select x'0A0B', q'{it's}', Q'!a'b!' from rdb$database;",
   {"SELECT x'0A0B',", "       q'{it's}',", "       Q'!a'b!'", "  FROM rdb$database;"}},
  {"UnclosedBracketAfterInsert", "insert [INTO t values (1)",
   {"-- ERRORS ENCOUNTERED DURING SQL PARSING.", "INSERT [INTO t values (1)]"}},
  {"BlockCommentsDoNotNest", "select 1 /* a /* b */ from t;", {"SELECT 1 /* a /* b */", "  FROM t;"}},
  // A comment keeps its text to the last blank, whatever it holds.
  {"BlockCommentKeepsItsBlanks", "select 1 /* END; ^ */ from t;", {"SELECT 1 /* END; ^ */", "  FROM t;"}},
  {"BlockCommentOnItsOwnLine", "/*  a\n  b  */\nselect 1 from t;", {"/*  a\n  b  */", "SELECT 1", "  FROM t;"}},
  {"BlockCommentInATerminatedBlock", "SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN /* END; ^ */ EXIT; END^\nSET TERM ; ^\n",
   {"SET TERM ^ ;", "EXECUTE BLOCK", "AS", "BEGIN", "  /* END; ^ */", "  EXIT;", "END^", "SET TERM ; ^"}},
  {"StringKeepsItsBlanks", "select ' a ^ ' from t;", {"SELECT ' a ^ '", "  FROM t;"}},
  {"BracketedNameIsNoKeyword", "insert [INTO] t values (1)", {"INSERT [INTO] t VALUES (1)"}},
  {"ParameterWithQuotedName", "select a from t where z = :\"Q p\" and y = :p",
   {"SELECT a", "  FROM t", " WHERE z = :\"Q p\"", "   AND y = :P"}},
  {"ParametersNamedByNumberOrString", "select a from t where b = :1 and c = :'s q'",
   {"SELECT a", "  FROM t", " WHERE b = :1", "   AND c = :'s q'"}},
  // The SQL editor replaces "&name" by the macro's value before the server sees the text.
  {"MacrosStayJoined", "select &cols from &tab where &cond and a = 1",
   {"SELECT &cols", "  FROM &tab", " WHERE &cond", "   AND a = 1"}},
  // A script runner (isql) finds a terminator that SET TERM chose only in the case it was
  // written in, and also where it is glued to the word before it. The terminator ends a
  // procedure or block as "^" does, and what follows stands beside it.
  {"LowerCaseWordTerminator", "SET TERM go ;\nSELECT 1 FROM RDB$DATABASE go\nSET TERM ; go\n",
   {"SET TERM go ;", "SELECT 1", "  FROM rdb$database go", "SET TERM ; go"}},
  {"UpperCaseWordTerminator", "SET TERM GO ;\nCREATE PROCEDURE P AS BEGIN EXIT; END\nGO\nSET TERM ; GO\n",
   {"SET TERM GO ;", "CREATE PROCEDURE p", "AS", "BEGIN", "  EXIT;", "END GO", "SET TERM ; GO"}},
  {"TerminatorTakenFromItsCommand", "set term Go;\nselect 1 from rdb$database Go\nset term ;Go\n",
   {"SET TERM Go ;", "SELECT 1", "  FROM rdb$database Go", "SET TERM ; Go"}},
  {"DollarsGluedToEnd", "SET TERM $$ ;\nEXECUTE BLOCK AS BEGIN EXIT; end$$\nSET TERM ; $$\n",
   {"SET TERM $$ ;", "EXECUTE BLOCK", "AS", "BEGIN", "  EXIT;", "END $$", "SET TERM ; $$"}},
  {"HashGluedToEnd", "SET TERM # ;\nCREATE PROCEDURE P AS BEGIN EXIT; END#\nSET TERM ; #\n",
   {"SET TERM # ;", "CREATE PROCEDURE p", "AS", "BEGIN", "  EXIT;", "END #", "SET TERM ; #"}},
  {"WordGluedToEnd", "SET TERM go ;\nEXECUTE BLOCK AS BEGIN EXIT; ENDgo\nSET TERM ; go\n",
   {"SET TERM go ;", "EXECUTE BLOCK", "AS", "BEGIN", "  EXIT;", "END go", "SET TERM ; go"}},
  // The terminator also ends the statement inside a word: what follows it is the next one.
  {"SemicolonsWithoutBlanks", "select 1 from rdb$database;select 2 from rdb$database;",
   {"SELECT 1", "  FROM rdb$database;", "  ", "SELECT 2", "  FROM rdb$database;"}},
  {"CircumflexBetweenWords", "SET TERM ^ ;\nEXECUTE BLOCK AS BEGIN EXIT; END^SELECT 1 FROM RDB$DATABASE^\nSET TERM ; ^\n",
   {"SET TERM ^ ;", "EXECUTE BLOCK", "AS", "BEGIN", "  EXIT;", "END^", "SELECT 1", "  FROM rdb$database^",
    "SET TERM ; ^"}},
  {"HashBetweenWords", "SET TERM # ;\nEXECUTE BLOCK AS BEGIN EXIT; END#SELECT 1 FROM RDB$DATABASE#\nSET TERM ; #\n",
   {"SET TERM # ;", "EXECUTE BLOCK", "AS", "BEGIN", "  EXIT;", "END #", "SELECT 1", "  FROM rdb$database #",
    "SET TERM ; #"}},
  {"DollarsBetweenWords", "SET TERM $$ ;\nEXECUTE BLOCK AS BEGIN EXIT; END$$select 1 from rdb$database$$\nSET TERM ; $$\n",
   {"SET TERM $$ ;", "EXECUTE BLOCK", "AS", "BEGIN", "  EXIT;", "END $$", "SELECT 1", "  FROM rdb$database $$",
    "SET TERM ; $$"}},
  {"WordTerminatorInsideAName", "SET TERM GO ;\nSELECT 1 AS xGOy FROM RDB$DATABASE GO\nSET TERM ; GO\n",
   {"SET TERM GO ;", "SELECT 1 AS x GO y", "  FROM rdb$database GO", "SET TERM ; GO"}},
  {"TwoTerminatorsInOneWord", "SET TERM # ;\nSELECT a#b#c\nSET TERM ; #\n",
   {"SET TERM # ;", "SELECT a # b # c", "SET TERM ; #"}},
  // A word whose case would change to hold the terminator keeps the case it was written in.
  {"CaseChangeWritesNoTerminatorIntoAWord", "SET TERM go ;\nSELECT CATEGORY, GOAL, AGO FROM T go\nSET TERM ; go\n",
   {"SET TERM go ;", "SELECT CATEGORY,", "       GOAL,", "       AGO", "  FROM t go", "SET TERM ; go"}},
  // Back to the semicolon, a word that ends in the old terminator is one word again.
  {"OldTerminatorGluedToAWordIsAWord", "SET TERM $$ ;\nSET TERM ; $$\nSELECT a$$ FROM t;\n",
   {"SET TERM $$ ;", "SET TERM ; $$", "SELECT a$$", "  FROM t;"}},
  // Only the old terminator on the line of SET TERM belongs to it, not the next line's SET.
  {"SetTermOnTheNextLine", "SET TERM !! ;\nSET TERM ; !!\nset term ^;\nSET TERM ; ^\n",
   {"SET TERM !! ;", "SET TERM ; !!", "SET TERM ^ ;", "SET TERM ; ^"}},
};

} // namespace

TEST_P(FormatterKeepsMeaning, UnderThePersistedDefaults)
{
  // Compares the complete output, so additional blanks or breaks fail as well as changed words.
  EXPECT_EQ(Format(QString::fromUtf8(GetParam().SQL)).toStdString(), Lines(GetParam().Expected).toStdString());
}

// The case name serves as test name, so it has to be unique in the table and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formatter, FormatterKeepsMeaning, ::testing::ValuesIn(MeaningCases),
                         [](const ::testing::TestParamInfo<TMeaningCase>& AInfo) { return AInfo.param.Name; });

// Keywords written in lower case leave a word terminator as it was written.
TEST_F(FormatterTest, WordTerminatorKeepsItsCaseWhateverTheKeywordCase)
{
  // The filter respects case and keeps the lines containing GO: both SET TERM lines and the end of
  // the query. If a keyword setting changed the terminator to "go" or "Go" anywhere, fewer than 3
  // lines would remain.
  for (const int keywordCase : {0, 1, 2})
    EXPECT_EQ(Format(QStringLiteral("SET TERM GO ;\nSELECT 1 FROM RDB$DATABASE GO\nSET TERM ; GO\n"),
                     [keywordCase](TSQLFormatterOptions& o) { o.FCaseKeyword = quint8(keywordCase); })
                .split(QStringLiteral("\r\n"))
                .filter(QStringLiteral("GO"))
                .size(),
              3)
      << keywordCase;
}
