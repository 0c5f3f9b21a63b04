/*
 * Checks the functions that the SQL editor uses to read statement text: what kind of run a
 * statement needs, where its parameters stand, where a server error points, and which words go to
 * the log. Most tests walk a table of inputs and expected results and stream the input into the
 * failure message, so one bad row is named and the rest still run. Parameter scanning is tested as
 * a plain name list, as a filled parameter list and against the data layer's own parser, because
 * these have to agree. The tests share no state and can run in any order.
 */
#include "app/sqleditor/Reredure.Frame.SQLEditor.Statement.h"
#include "platform/Firebird.Charsets.h"
#include "platform/Firebird.Params.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/QStringPrint.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <initializer_list>
#include <utility>

namespace {

struct TRunKindCase
{
  const char* Text;
  SQLEditor::TRunKind Kind;
};

} // namespace

TEST(SQLEditorStatementTest, TheFirstWordDecidesUnderATurkishLocale)
{
  const TLocaleScope turkish(QStringLiteral("tr_TR"));
  // A block is a query only when RETURNS stands in its header, before AS; a variable called
  // returns after AS leaves it a script. Leading blanks, comments, an opening parenthesis and even
  // a string are passed over to find the deciding word. Text after the first statement does not
  // matter: "select ...; insert ..." stays a query.
  const TRunKindCase cases[] = {
    {"  select 1 from rdb$database", SQLEditor::rkQuery},
    {"-- the list\nselect 1 from rdb$database", SQLEditor::rkQuery},
    {"/* a */ (select 1 from rdb$database)", SQLEditor::rkQuery},
    {"with x as (select 1 a from rdb$database) select a from x", SQLEditor::rkQuery},
    {"execute block returns (x int) as begin x = 1; suspend; end", SQLEditor::rkExecuteBlockQuery},
    {"EXECUTE BLOCK (A INT = ?) RETURNS (X INT) AS BEGIN END", SQLEditor::rkExecuteBlockQuery},
    {"execute block as begin end", SQLEditor::rkScript},
    {"execute block as declare returns int; begin end", SQLEditor::rkScript},
    {"execute procedure P", SQLEditor::rkScript},
    {"insert into T values (1)", SQLEditor::rkScript},
    {"create table T (ID int)", SQLEditor::rkScript},
    {"select 1 from rdb$database; insert into T values (1);", SQLEditor::rkQuery},
    {"  -- only a comment", SQLEditor::rkNothing},
    {"", SQLEditor::rkNothing},
    {"'text' select", SQLEditor::rkQuery},
    {"execute", SQLEditor::rkScript},
    {"execute block", SQLEditor::rkScript},
  };
  for (const TRunKindCase& c : cases)
    EXPECT_EQ(SQLEditor::RunKind(QString::fromUtf8(c.Text)), c.Kind) << c.Text;
}

TEST(SQLEditorStatementTest, ParametersOutsideStringsCommentsAndBlocks)
{
  struct TCase
  {
    const char* Text;
    // One entry for each place in text order, repeats included, so ":a ... :a" gives two entries.
    QStringList Names;
  };
  const TCase cases[] = {
    {"select :a, ':x', \":y\", :a, b::int from t", {"a", "a"}},
    {"select * from t where a = :a+1 and b=:\"Quoted Name\"", {"a", "Quoted Name"}},
    // An array subscript takes a parameter; back quotes enclose no place.
    {"select `:x`, [:y] from t -- :z\n where a = :b /* :c */", {"y", "b"}},
    {"select 1 /*/ :a */ from t where b = :b", {"b"}},
    {"execute block as declare v int; begin v = :v; end", {}},
    {"execute block as declare v int;\nbegin\n  v = :v;\n  end\n", {}},
    // An indented END closes the block: later names are found.
    {"execute block as\nbegin\n  if (1=1) then\n  begin\n    x = :x;\n  end\n  end\n;select :p from t", {"p"}},
    // CASE inside a block ends with END too.
    {"execute block as\nbegin\n  x = case when 1=1 then :y else 0 end;\nend select :q from t", {"q"}},
    // A CASE outside a block counts nothing.
    {"select case when :a = 1 then :b end from t where c = :c", {"a", "b", "c"}},
    {"select :a from t where x = 'unterminated :b", {"a"}},
    // Places the server cannot take are not asked for: its own error is shown.
    {"select :\"unterminated", {}},
    {"select : from t", {}},
    {"select :'a', :1 from t where b[1:2] = :\"C\"\"D\"", {"a", "1", "C\"D"}},
    {"select q'{it's}', :a from t", {"a"}},
    {"select a from t where b = :Ş", {"Ş"}},
    {"beginner = :a", {"a"}},
    {"xBEGIN :a", {"a"}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SQLEditor::ScanParameterNames(QString::fromUtf8(c.Text)), c.Names) << c.Text;
}

TEST(SQLEditorStatementTest, TheEditorAndTheDataLayerFindTheSameNames)
{
  // These texts carry no expected names; only the agreement of the two parsers is tested. A
  // difference would mean that the editor asks for values under other names than the data layer
  // binds.
  const char* texts[] = {
    "select :a, :b from t where c = :a",
    "execute block as\nbegin\n  if (1=1) then\n  begin\n    x = :x;\n    end\n  end\n;select :p from t",
    "execute block as\nbegin\n  x = case when 1=1 then :y else 0 end;\nend select :q from t",
    "select case when :a = 1 then :b end from t where c = :c",
    "insert into t (\"first-name\", id) values (:\"first-name\", :id)",
    "select :'a', :1, :`b`, :\"C\"\"D\" from t where x[1:2] = q'{'}' and y = :y",
    "create procedure p (a int) as declare c cursor for (select x from t where y >= :a); begin end",
  };
  for (const char* text : texts)
  {
    // Both lists are cut down to first appearances, so names and their order are compared but not
    // the number of places: "select :a, :b ... :a" becomes a, b on either side.
    QStringList unique;
    for (const QString& name : SQLEditor::ScanParameterNames(QString::fromUtf8(text)))
      if (!unique.contains(name))
        unique << name;
    QStringList layer;
    for (const QString& name : ParseSQLParameters(QString::fromUtf8(text)).Names)
      if (!layer.contains(name))
        layer << name;
    EXPECT_EQ(unique, layer) << text;
  }
}

// Each statement of a script is read as the data layer binds it: a routine's header
// declares its own names, while the next statement's places are parameters again.
TEST(SQLEditorStatementTest, AScriptIsScannedStatementByStatement)
{
  TIBCParams params;
  // An entry left from before must be gone after the scan; otherwise it would show up in the names
  // compared below.
  params.Add(QStringLiteral("old"));
  // The :x in the cursor stands before BEGIN, so skipping block bodies alone would not hide it; it
  // is left out because the header declares x. After "set term" the update ends at ^ and not at a
  // semicolon. The places left are a from the insert, then b and a from the update.
  SQLEditor::ScanScriptParameters(params, QStringLiteral("insert into t values (:a);\n"
                                                         "create procedure p (x int) as\n"
                                                         "declare c cursor for (select y from t where y >= :x);\n"
                                                         "begin end;\n"
                                                         "set term ^ ;\n"
                                                         "update t set y = :b where y = :a^\n"));
  QStringList names;
  for (int i = 0; i < params.Count(); ++i)
    names << params.Items(i).Name();
  EXPECT_EQ(names, QStringList({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a")}));
}

TEST(SQLEditorStatementTest, ScanParametersGivesOneParameterPerPlace)
{
  TIBCParams params;
  params.Add(QStringLiteral("old"));
  SQLEditor::ScanParameters(params, QStringLiteral("select :a, :b, :a from t"));
  // Stops the test when the count is wrong, so that Items(2) is not read past the end.
  ASSERT_EQ(params.Count(), 3);
  EXPECT_EQ(params.Items(0).Name(), QStringLiteral("a"));
  EXPECT_EQ(params.Items(2).Name(), QStringLiteral("a"));
}

// Names read lately are shared, not made again: more names than are kept, names that
// differ only in case or by a prefix, each keep their own spelling at every place.
TEST(SQLEditorStatementTest, RepeatedNamesComeOutAsWritten)
{
  QString text = QStringLiteral("select 1 from t where 1 = 1");
  QStringList expected;
  // Holds "a" and "A" for case and "a" and "ab" for a prefix; a lookup that compared too loosely
  // would return the wrong spelling for one of them.
  const QStringList names = {QStringLiteral("a"), QStringLiteral("A"), QStringLiteral("ab"), QStringLiteral("b"),
                             QStringLiteral("c"), QStringLiteral("d"), QStringLiteral("e"), QStringLiteral("f"),
                             QStringLiteral("g"), QStringLiteral("h"), QStringLiteral("i")};
  // Each name comes back only after the ten others have been read, so a later round also meets
  // names that a small store has already dropped. Three rounds of eleven names and the quoted one
  // below make 34 places.
  for (int round = 0; round < 3; ++round)
    for (const QString& name : names)
    {
      text += QStringLiteral(" and x = :") + name;
      expected << name;
    }
  // The quoted form must give the bare name a, without its quotes.
  text += QStringLiteral(" and y = :\"a\"");
  expected << QStringLiteral("a");
  EXPECT_EQ(SQLEditor::ScanParameterNames(text), expected);
  TIBCParams params;
  SQLEditor::ScanParameters(params, text);
  // Also guards the loop below, which indexes expected by the count of params.
  ASSERT_EQ(params.Count(), expected.size());
  for (int i = 0; i < params.Count(); ++i)
    EXPECT_EQ(params.Items(i).Name(), expected[i]) << i;
  // Filled again, the list holds the new names alone.
  SQLEditor::ScanParameters(params, QStringLiteral("select :z from t"));
  ASSERT_EQ(params.Count(), 1);
  EXPECT_EQ(params.Items(0).Name(), QStringLiteral("z"));
}

TEST(SQLEditorStatementTest, ScanOfAMegabyteEnds)
{
  // The string is never closed, so the scan has to run through 1,048,576 characters and stop at
  // the end of the text, keeping the :a found before it. No time limit is asserted; a scan that
  // started over at each character would show as a very slow test.
  QString text = QStringLiteral("select :a from t where b = '");
  text += QString(1 << 20, QLatin1Char('x'));
  EXPECT_EQ(SQLEditor::ScanParameterNames(text), QStringList{QStringLiteral("a")});
  // Every character after the comment opening could start a parameter, yet an unclosed comment
  // hides them all.
  EXPECT_EQ(SQLEditor::ScanParameterNames(QStringLiteral("/*") + QString(1 << 20, QLatin1Char(':'))), QStringList());
}

TEST(SQLEditorStatementTest, ElapsedTimeTexts)
{
  // Minutes appear from 60000 ms on and are not turned into hours: 3660000 / 60000 gives 61 min.
  // 125004 is 2 * 60000 + 5004, hence "2 min 5.004 s". A negative time is shown as zero.
  const std::pair<qint64, const char*> cases[] = {
    {0, "0.000 s"},           {42, "0.042 s"},        {1000, "1.000 s"},
    {59999, "59.999 s"},      {60000, "1 min 0.000 s"}, {125004, "2 min 5.004 s"},
    {3660000, "61 min 0.000 s"}, {-5, "0.000 s"},
  };
  for (const auto& [milliseconds, text] : cases)
    EXPECT_EQ(SQLEditor::ElapsedTimeText(milliseconds), QString::fromUtf8(text)) << milliseconds;
}

TEST(SQLEditorStatementTest, ErrorPositions)
{
  struct TCase
  {
    const char* Message;
    int Offset;
    // Empty when the message names a position that cannot be read as numbers. A message that names
    // none still gives the start of the statement.
    std::optional<TRodiziziTextPosition> Position;
  };
  const TCase cases[] = {
    {"Dynamic SQL Error\nSQL error code = -104\nToken unknown - line 2, column 5\nfrom", 0, TRodiziziTextPosition{5, 1}},
    {"Token unknown - line 2, column 5", 10, TRodiziziTextPosition{5, 11}},
    {"Token unknown - line 1, column 8\r\nx", 0, TRodiziziTextPosition{8, 0}},
    {"Table unknown\nT2\nAt line 3, column 12", 4, TRodiziziTextPosition{12, 6}},
    {"Column unknown", 3, TRodiziziTextPosition{1, 3}},
    {"Token unknown - line abc, column 5", 0, std::nullopt},
    {"Token unknown - line 2", 0, std::nullopt},
    {"Token unknown - line 2, column x", 0, std::nullopt},
    // The server names lines like these after an unterminated string: the statement's
    // start is the place to show.
    {"Unexpected end of command - line 2147483647, column 32764", 5, TRodiziziTextPosition{1, 5}},
    {"Unexpected end of command - line 3548427376, column 32766", 5, TRodiziziTextPosition{1, 5}},
    {"Unexpected end of command - line 0, column 1", 5, TRodiziziTextPosition{1, 5}},
  };
  for (const TCase& c : cases)
  {
    const std::optional<TRodiziziTextPosition> position = SQLEditor::StatementErrorPosition(QString::fromUtf8(c.Message), c.Offset);
    // Once this holds, a set position means that c.Position is set too, so both can be
    // dereferenced below.
    ASSERT_EQ(position.has_value(), c.Position.has_value()) << c.Message;
    if (position)
    {
      EXPECT_EQ(position->Line, c.Position->Line) << c.Message;
      EXPECT_EQ(position->Char, c.Position->Char) << c.Message;
    }
  }
}

// The server counts the bytes of the statement in the connection's character set.
TEST(SQLEditorStatementTest, AServerColumnNamesTheCharacterItsBytesReach)
{
  struct TCase
  {
    const char* Charset;
    const char* Line;
    int Column;
    // Counted from 1 in UTF-16 units, as QString indexes text, so an emoji takes two.
    int Character;
  };
  // In the second row nosuch is character 22; the six Cyrillic letters take twelve bytes in UTF8,
  // which moves the server's column to 28, while WIN1251 uses one byte each and keeps 22. Each
  // emoji has four bytes but two units, so column 24 becomes 20. Past the end of the line every
  // further byte counts as one character: '' around é has four bytes and three characters, so
  // column 6 gives 5.
  const TCase cases[] = {
    {"UTF8", "select 1 from nosuch", 15, 15},
    {"UTF8", "select 'Привет' from nosuch", 28, 22},
    {"WIN1251", "select 'Привет' from nosuch", 22, 22},
    {"UTF8", "select '😀😀' from nosuch", 24, 20},
    {"UTF8", "  '顧客', 'e\xCC\x81' from nosuch", 24, 19},
    {"UTF8", "'é'", 6, 5},
    {"UTF8", "", 3, 3},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SQLEditor::ServerColumnCharacter(QString::fromUtf8(c.Line), c.Column, TFirebirdTextCodec(QLatin1String(c.Charset))),
              c.Character)
      << c.Charset << " " << c.Line;
}

TEST(SQLEditorStatementTest, FindWordNeedsBoundsOnBothSides)
{
  struct TCase
  {
    const char* Word;
    const char* Text;
    int Start;
    int Position;
  };
  // Positions count from 1 and -1 means not found, also for an empty word or text. In "X
  // GRANTED;GRANT" the match at 3 runs on into ED and is refused, and the one at 11 has a
  // semicolon before it and the end of the text after it.
  const TCase cases[] = {
    {"CREATE", "CREATE TABLE", 1, 1},   {"CREATE", "RECREATE TABLE", 1, -1}, {"ON", "COMMENT ON X", 1, 9},
    {"GRANT", "X GRANTED;GRANT", 1, 11}, {"A", "BA\tA;", 1, 4},           {"A", "A A", 2, 3},
    {"X", "", 1, -1},                   {"", "X", 1, -1},                 {"END", "END", 1, 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SQLEditor::FindWord(QString::fromUtf8(c.Word), QString::fromUtf8(c.Text), c.Start), c.Position) << c.Text;
}

TEST(SQLEditorStatementTest, LogLinesOfStatements)
{
  const TLocaleScope turkish(QStringLiteral("tr_TR"));
  // Begins with its own space, since it is joined directly to the phrase, as in "Table created" +
  // " in 0.004 s".
  const QString in = QStringLiteral(" in 0.004 s");
  struct TCase
  {
    const char* SQL;
    qint64 Rows;
    const char* Line;
  };
  // The leading words choose the phrase, so "insert" inside a trigger or "delete" inside a merge
  // changes nothing, and words such as "unique descending" are passed over to reach the object.
  // Update, delete and merge add the row count, even when it is 0, with "row" for exactly 1;
  // insert does not add it.
  const TCase cases[] = {
    {"create table T (ID int)", 0, "Table created in 0.004 s"},
    {"-- note\nalter table T add X int", 0, "Table altered in 0.004 s"},
    {"/* a */ -- b\r\n  drop view V", 0, "View dropped in 0.004 s"},
    {"create or alter procedure P as begin end", 0, "Procedure created in 0.004 s"},
    {"create unique descending index I on T (ID)", 0, "Index created in 0.004 s"},
    {"create trigger TR for T before insert as begin end", 0, "Trigger created in 0.004 s"},
    {"drop trigger TR", 0, "Trigger dropped in 0.004 s"},
    {"alter domain D set default 1", 0, "Domain altered in 0.004 s"},
    {"comment on table T is 'x'", 0, "Comment added in 0.004 s"},
    {"set statistics index I", 0, "Statistics set in 0.004 s"},
    {"grant select on T to public", 0, "Grant executed in 0.004 s"},
    {"execute procedure P", 0, "Block executed in 0.004 s"},
    {"execute block as begin end", 0, "Block executed in 0.004 s"},
    {"insert into T values (1)", 1, "Insert executed in 0.004 s"},
    {"update T set ID = 2", 3, "Update executed in 0.004 s - 3 rows affected"},
    {"update T set ID = 2 where ID = 1", 1, "Update executed in 0.004 s - 1 row affected"},
    {"delete from T", 0, "Delete executed in 0.004 s - 0 rows affected"},
    {"merge into T using S on 1=1 when matched then delete", 2, "Merge executed in 0.004 s - 2 rows affected"},
    {"recreate table T (ID int)", 0, " - 0 rows affected"},
    {"commit", -1, ""},
    {"--", -1, ""},
    {"/* unterminated", 0, " - 0 rows affected"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SQLEditor::ScriptLogLine(QString::fromUtf8(c.SQL), in, c.Rows), QString::fromUtf8(c.Line)) << c.SQL;
}

TEST(SQLEditorStatementTest, TransactionWords)
{
  const TLocaleScope turkish(QStringLiteral("tr_TR"));
  EXPECT_EQ(SQLEditor::TransactionWord(QStringLiteral("  commit work")), QStringLiteral("Commit"));
  EXPECT_EQ(SQLEditor::TransactionWord(QStringLiteral("-- x\nrollback")), QStringLiteral("Rollback"));
  // Qt compares a null and an empty string as equal, so this accepts either.
  EXPECT_EQ(SQLEditor::TransactionWord(QStringLiteral("insert into T values (1)")), QString());
  EXPECT_EQ(SQLEditor::TransactionWord(QString()), QString());
}

TEST(SQLEditorStatementTest, QueriesThatLockRows)
{
  const TLocaleScope turkish(QStringLiteral("tr_TR"));
  // The element type is spelled out because nested braces alone give the loop nothing to deduce it
  // from. WITH and LOCK must follow each other as whole words outside strings, comments and quoted
  // names; a line break or a comment between them does not part them, and lock_rows does not count
  // as LOCK.
  for (const auto& [text, locks] : std::initializer_list<std::pair<const char*, bool>>{
         {"select * from T with lock", true},
         {"select * from T for update of V\nWITH\n/* held */ Lock skip locked", true},
         {"select * from T where V = 'with lock' -- with lock", false},
         {"select \"WITH\" \"LOCK\" from T", false},
         {"with lock_rows as (select 1 from T) select * from lock_rows", false},
         {"select * from T", false}})
    EXPECT_EQ(SQLEditor::LocksRows(QString::fromUtf8(text)), locks) << text;
}

TEST(SQLEditorStatementTest, LogPrefixes)
{
  EXPECT_EQ(SQLEditor::LogLinePrefix(false, false), QString());
  EXPECT_TRUE(SQLEditor::LogLinePrefix(true, false).endsWith(QStringLiteral(" : ")));
  EXPECT_TRUE(SQLEditor::LogLinePrefix(false, true).endsWith(QStringLiteral(": ")));
  // Needed beside the check above, because a text ending in " : " also ends in ": ".
  EXPECT_FALSE(SQLEditor::LogLinePrefix(false, true).endsWith(QStringLiteral(" : ")));
  const QString both = SQLEditor::LogLinePrefix(true, true);
  // The joined prefix is not the two single ones put end to end: it has one space fewer than they
  // have together.
  EXPECT_EQ(both.count(QLatin1Char(' ')), SQLEditor::LogLinePrefix(true, false).count(QLatin1Char(' ')) +
                                               SQLEditor::LogLinePrefix(false, true).count(QLatin1Char(' ')) - 1)
    << both.toStdString();
}
