// Formatting must not change what SQL does: each script of the table runs once as written
// and once formatted, each in its own fresh database built from the same fixture, and the
// probe query then returns the same rows on both. A query without script is its own probe
// and runs in both forms on one database.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include "FormatterOptionSets.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/FirebirdTestScripts.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

namespace {

// The rows hold what formatting could easily damage or a query could trip over: Cyrillic text, an
// emoji, an apostrophe, a column name with doubled quotes, and nulls. The parents run from 3 to 2
// to 1, which gives the recursive query the levels 0, 1 and 2. Departments are inserted before
// employees because emp.dept refers to them. The table log_t starts empty, so what a probe finds
// there was written by the script.
const char* const RunFixture = R"(
create table dept (id integer not null primary key, parent integer, title varchar(40));
create table emp (id integer not null primary key, name varchar(40), dept integer references dept (id),
  salary numeric(10, 2), hired date, "Mixed ""Q"" name" varchar(20));
create table log_t (id integer, msg varchar(200));
create sequence seq_log;
insert into dept values (1, null, 'Head');
insert into dept values (2, 1, 'Sales');
insert into dept values (3, 2, 'Отдел 😀');
insert into emp values (1, 'Ann', 1, 1200.50, '2020-01-02', 'a');
insert into emp values (2, 'Bob', 2, 800, '2021-05-06', 'b');
insert into emp values (3, 'Ёжик', 2, null, '2022-07-08', 'c');
insert into emp values (4, 'O''Neil', 3, 0.5, null, null);
)";

// One case of the table. Script decides which of the two texts is formatted: the script if there
// is one, otherwise the probe.
struct TRunCase
{
  const char* Name;
  const char* Script; // none: the probe alone is formatted
  // Beside a script the probe runs unformatted on both databases, so a difference in its rows
  // comes from the script. For p_sum(2) the procedure adds 800 and a null counted as 0, and
  // doubles the count of 2, so its first row is 800 and 4.
  const char* Probe;
};

// The texts are chosen so that a lost blank, line break or quote shows up in the rows or as an
// error. In Numbers, "2 - -3" without its inner blank would start a comment. In CommentsAtEdges
// the script stores 1+2 = 3 with 'x' || 'y', and the probe returns 3, "3xy" and 1 + 1 = 2; if the
// break after "-- c" were lost, the rest of the probe would be part of the comment. A new case
// needs a probe that makes the effect of its script visible.
const TRunCase RunCases[] = {
  {"WindowFunctions", nullptr,
   "select id, sum(salary) over (partition by dept order by id) s,\n"
   "row_number() over (order by name desc) rn, lag(name, 1, 'none') over (order by id) from emp order by id"},
  {"RecursiveCte", nullptr,
   "with recursive tree as (select id, parent, title, 0 lvl from dept where parent is null union all\n"
   "select d.id, d.parent, d.title, t.lvl + 1 from dept d join tree t on d.parent = t.id)\n"
   "select * from tree order by id"},
  {"LiteralsHoldingSql", nullptr,
   "select 'select * from t where x = ''a'' -- no comment', 'end; begin /* x */', '  two  blanks  ' from rdb$database"},
  {"Comments", nullptr,
   "select id -- the key\n, /* inline */ name from emp where /* before */ salary > 1e-5 -- trailing\n"
   "and id < /* inside */ 4 order by 1 -- last"},
  {"Numbers", nullptr, "select 1e-5, 1e+5, 2.5E+2, .5, 0x1F, 1.5e3, 2 - -3, 2 - 3, 2-3, 2 * -1, 7 / -7, x'AB', X'ab' from rdb$database"},
  {"DateLiterals", nullptr,
   "select date '2024-01-02', timestamp '2024-01-02 10:11:12', time '10:11:12', cast('2024-02-29' as date) + 1,\n"
   "dateadd(1 day to date '2024-01-31'), extract(year from hired) from emp order by id"},
  {"QuotedNames", nullptr, "select \"Mixed \"\"Q\"\" name\", e.\"ID\", e.name \"As \"\"x\"\"\" from emp e order by 1"},
  {"QLiterals", nullptr, "select q'{it's 'quoted'}', q'[a]b]', Q'!x!' from rdb$database"},
  {"CaseExpressions", nullptr,
   "select id, case when salary > 1000 then 'hi' when salary is null then 'none' else 'lo' end,\n"
   "case dept when 1 then 'a' when 2 then 'b' else 'c' end, iif(id > 2, 1, 0) from emp order by id"},
  {"Conditions", nullptr,
   "select id from emp where dept in (1, 2) and salary between 10 and 1000 or exists (select 1 from dept\n"
   "where dept.id = emp.dept and dept.title starting with 'О') and not (id = 3) or name similar to 'B%' order by id"},
  {"NegatedComparisons", nullptr,
   "select id from emp where id ~= 1 and id~<2 and (id ~> 3 or id ^= 2) and id != 5 and id !< 0 and not id !> 1\n"
   "and id ^< 2 and id^>3 order by id"},
  {"CyrillicAndEmoji", nullptr, "select 'Привет 😀', id as \"Имя\", title from dept where title <> 'ёж' order by 2"},
  {"FunctionsWithKeywords", nullptr,
   "select substring(name from 1 for 2), trim(leading 'A' from name), position('o' in name),\n"
   "overlay(name placing 'X' from 1 for 1), cast(salary as varchar(20)), list(id, ';') over (partition by 1)\n"
   "from emp order by id"},
  {"JoinsAndSets", nullptr,
   "select first 3 skip 0 distinct e.name, d.title from emp e left outer join dept d on d.id = e.dept and d.id > 0\n"
   "inner join dept p on p.id = e.dept where e.id > 0 union all select 'x', 'y' from rdb$database order by 1 rows 1 to 10"},
  {"GroupAndHaving", nullptr,
   "select dept, count(*), max(salary) from emp group by dept having count(*) > 0 order by dept desc nulls last"},
  {"LongLine", nullptr,
   "select 1 + 2 + 3 + 4 + 5 + 6 + 7 + 8 + 9 + 10 + 11 + 12 + 13 + 14 + 15 + 16 + 17 + 18 + 19 + 20 + 21 + 22 + 23 + 24 "
   "+ 25 + 26 + 27 + 28 + 29 + 30 + 31 + 32 + 33 + 34 + 35 + 36 + 37 + 38 + 39 + 40 + 41 + 42 + 43 + 44 + 45 + 46 "
   "+ 47 + 48 + 49 + 50 + 51 + 52 + 53 + 54 + 55 + 56 + 57 + 58 + 59 + 60 + 61 + 62 + 63 + 64 + 65 + 66 + 67 + 68, "
   "'a' || 'b' || 'c' || 'd' || 'e' || 'f' || 'g' || 'h' || 'i' || 'j' || 'k' || 'l' || 'm' || 'n' || 'o' from rdb$database"},
  {"Dml",
   "insert into log_t (id, msg) values (1, 'a;b');\n"
   "insert into log_t select id, name from emp where id < 3;\n"
   "update log_t set msg = msg || '--x' where id = 1;\n"
   "update or insert into log_t (id, msg) values (7, 'u') matching (id) returning id, msg;\n"
   "delete from log_t where id = 2 and msg = 'Bob';\n"
   "merge into dept d using (select 10 id, 1 parent, 'new' title from rdb$database union all\n"
   "select 2, 1, 'Sales2' from rdb$database) s on d.id = s.id\n"
   "when matched then update set title = s.title when not matched then insert (id, parent, title) values (s.id, s.parent, s.title);\n",
   "select id, msg from log_t union all select id, title from dept order by 1, 2"},
  {"ExecuteBlock",
   "set term ^ ;\n"
   "execute block as declare i int = 0; declare s varchar(20) = 'a;b';\n"
   "begin\n"
   "  while (i < 5) do\n"
   "  begin\n"
   "    i = i + 1;\n"
   "    if (mod(i, 2) = 0) then insert into log_t values (:i, 'even');\n"
   "    else if (i = 5) then begin insert into log_t values (:i, :s); end\n"
   "    else begin insert into log_t values (:i, 'odd'); end\n"
   "  end\n"
   "  for select id, name from emp where id > 2 into :i, :s do\n"
   "    insert into log_t values (:i, :s || '!');\n"
   "end^\n"
   "set term ; ^\n",
   "select id, msg from log_t order by 1, 2"},
  {"NamedStatementParameters",
   "set term ^ ;\n"
   "execute block as declare a integer = 7; declare m varchar(20) = 'named';\n"
   "begin\n"
   "  execute statement ('insert into log_t values (:x, :y)') (x := a, y:=m || '!');\n"
   "end^\n"
   "set term ; ^\n",
   "select id, msg from log_t"},
  {"ProcedureWithCursorAndSubroutine",
   "set term ^ ;\n"
   "create procedure p_sum (a_dept integer) returns (total numeric(18, 2), cnt integer) as\n"
   "declare variable s numeric(18, 2);\n"
   "declare c cursor for (select salary, dept from emp);\n"
   "declare d integer;\n"
   "declare function dbl(x integer) returns integer as begin return x * 2; end\n"
   "begin\n"
   "  total = 0; cnt = 0;\n"
   "  open c;\n"
   "  while (1 = 1) do\n"
   "  begin\n"
   "    fetch c into :s, :d;\n"
   "    if (row_count = 0) then leave;\n"
   "    if (d is distinct from a_dept) then continue;\n"
   "    total = total + coalesce(s, 0); /* sum */ cnt = cnt + 1; -- count\n"
   "  end\n"
   "  close c;\n"
   "  cnt = dbl(cnt);\n"
   "  suspend;\n"
   "  for select id from emp where dept = :a_dept into :cnt as cursor cc do\n"
   "  begin\n"
   "    total = -1;\n"
   "    suspend;\n"
   "  end\n"
   "end^\n"
   "set term ; ^\n",
   "select * from p_sum(2) union all select * from p_sum(1)"},
  {"TriggerFunctionPackage",
   "set term ^ ;\n"
   "create trigger t_bi for log_t active before insert position 0 as\n"
   "begin\n"
   "  if (new.id is null) then new.id = next value for seq_log;\n"
   "  new.msg = case when new.msg is null then 'empty' else upper(new.msg) end;\n"
   "end^\n"
   "create function f_add (a integer, b integer = 1) returns integer as begin return a + b; end^\n"
   "create package pk as begin function f(x integer) returns integer; end^\n"
   "create package body pk as begin function f(x integer) returns integer as begin return x + 100; end end^\n"
   "set term ; ^\n"
   "insert into log_t (msg) values ('one');\n"
   "insert into log_t (id) values (pk.f(f_add(1)));\n",
   "select id, msg from log_t order by 1"},
  {"OtherTerminators",
   "set term !! ;\n"
   "create procedure p_a returns (r integer) as begin r = 1; suspend; end!!\n"
   "set term ; !!\n"
   "set term # ;\n"
   "create procedure p_b returns (r integer) as begin r = 2; suspend; end#\n"
   "set term ;#\n"
   "set term ^;\n"
   "create procedure p_c returns (r integer) as begin r = 3; /* c */ suspend; end^ -- after\n"
   "set term ;^\n",
   "select r from p_a union all select r from p_b union all select r from p_c"},
  {"TerminatorsOfRepeatedMarks",
   "set term // ;\n"
   "create procedure p_e returns (r integer) as begin r = 4; suspend; end//\n"
   "set term ; //\n"
   "set term $$ ;\n"
   "create procedure p_f returns (r integer) as begin r = 5; suspend; end $$\n"
   "set term ;$$\n"
   "set term && ;\n"
   "create procedure p_g returns (r integer) as begin r = 6 * 1; suspend; end&&\n"
   "set term ; &&\n"
   "set term ** ;\n"
   "create procedure p_h returns (r integer) as begin r = 7; suspend; end**\n"
   "set term ; **\n",
   "select r from p_e union all select r from p_f union all select r from p_g union all select r from p_h"},
  {"CommentsAtEdges",
   "set term ^ ;\n"
   "create procedure p_d returns (r integer) as -- header\n"
   "begin -- open\n"
   "  r = 1 -- one\n"
   "    + 2; /* two */ suspend; -- done\n"
   "end -- closing\n"
   "^\n"
   "set term ; ^\n"
   "insert into log_t values (1/*a*/+2, 'x' -- msg\n"
   "|| 'y');\n",
   "select r, (select list(id || msg) from log_t), 1 -- c\n + 1 from p_d"},
  {"Ddl",
   "create domain d_pos as integer default 0 not null check (value >= 0);\n"
   "create exception e_bad 'bad ''thing'' -- here';\n"
   "create table t2 (id integer generated by default as identity primary key, v d_pos, c computed by (v * 2),\n"
   "  note varchar(10) character set utf8 default 'x' collate unicode_ci, constraint ck_v check (v < 100));\n"
   "create global temporary table gt (a integer) on commit preserve rows;\n"
   "create view v_emp (id, nm) as select id, name from emp where dept = 2 with check option;\n"
   "create descending index ix_emp_name on emp (name);\n"
   "alter table t2 add w varchar(5) default 'w';\n"
   "alter table log_t add constraint fk_log foreign key (id) references emp (id) on delete cascade on update no action;\n"
   "comment on table t2 is 'T2 -- ; table';\n"
   "recreate table t3 (x blob sub_type text);\n"
   "insert into t2 (v) values (5);\n",
   "select r.rdb$relation_name, f.rdb$field_name, f.rdb$field_source, f.rdb$null_flag from rdb$relations r\n"
   "join rdb$relation_fields f on f.rdb$relation_name = r.rdb$relation_name where r.rdb$system_flag = 0\n"
   "union all select 'T2', id, note || w, c from t2 order by 1, 2"},
};

// The rows of the probe after the script, or the error text of the first failing step.
QStringList RunOutcome(const QString& AScript, const QString& AProbe)
{
  // Declared outside the try block so that it outlives the connection, which is destroyed when
  // that block is left, also by an exception. Each call makes a new database, so nothing a script
  // changes reaches the next call.
  const TFirebirdTestDatabase database;
  try
  {
    const std::unique_ptr<TIBCConnection> connection = OpenEmbedded(database);
    // The fixture is run as written in both calls, which keeps the starting data independent of
    // the formatter.
    RunFirebirdTestScript(*connection, QString::fromUtf8(RunFixture));
    // An empty script marks a case that consists of the probe alone.
    if (!AScript.isEmpty())
      RunFirebirdTestScript(*connection, AScript);
    return QueryRows(*connection, AProbe);
  }
  catch (const std::exception& e)
  {
    // A failure becomes a list of one row, so it is compared like any other result and one broken
    // case does not end the loop over the others. The test recognises the prefix, so both places
    // have to use the same text.
    return {QStringLiteral("error: ") + QString::fromUtf8(e.what())};
  }
}

// Runs the whole case table once for each option set, since layout options must not influence what
// the SQL does.
class FormatterRunTest : public ::testing::TestWithParam<TOptionSet>
{
protected:
  // Has to happen before the body, because FormatSQLText is given no options and works from the
  // shared container.
  void SetUp() override { UseOptionSet(GetParam()); }
  // Frees the container so that the settings of this option set do not carry over into later
  // tests.
  void TearDown() override { FreeSQLFormatterOptionsContainer(); }
};

} // namespace

// For each case the original runs first and gives the expected rows. Then the text is formatted
// and run through the same helper, and the two lists are compared row by row in the order the
// server returned them. No layout is checked here, only the effect of the SQL.
TEST_P(FormatterRunTest, FormattedSqlDoesWhatTheOriginalDoes)
{
  // The checks inside are EXPECT and not ASSERT, so a failing case is reported and the remaining
  // ones still run.
  for (const TRunCase& c : RunCases)
  {
    // Adds the case name to failure messages, which would otherwise show only the option set.
    SCOPED_TRACE(c.Name);
    const QString probe = QString::fromUtf8(c.Probe);
    // A null pointer becomes an empty string, which RunOutcome takes as having no script to run.
    const QString script = c.Script ? QString::fromUtf8(c.Script) : QString();
    const QStringList expected = RunOutcome(script, probe);
    // Without this check a case that fails with the same error in both forms would count as equal
    // and pass. For a probe without rows, value(0) gives an empty string instead of reading past
    // the end of the list.
    EXPECT_FALSE(expected.value(0).startsWith(QStringLiteral("error: "))) << expected.value(0).toStdString();
    // The object list is empty, so no name is treated as a known table or column.
    const QString formatted = FormatSQLText(c.Script ? script : probe, dbFirebird, TDBObjectList());
    // The formatted text takes the place of the one it was made from: the script, with the probe
    // left as written, or the probe itself.
    const QStringList actual = c.Script ? RunOutcome(formatted, probe) : RunOutcome(QString(), formatted);
    // The rows are joined into one string to make a difference readable, and the formatted SQL is
    // added to the message because it is the first thing needed to find the cause.
    EXPECT_EQ(actual.join(u'\n').toStdString(), expected.join(u'\n').toStdString()) << formatted.toStdString();
  }
}

// The name of the option set becomes the last part of the test name. GoogleTest accepts only
// letters, digits and underscores there and wants each name once, so a new set needs a name of
// that kind.
INSTANTIATE_TEST_SUITE_P(Formatter, FormatterRunTest, ::testing::ValuesIn(OptionSets),
                         [](const ::testing::TestParamInfo<TOptionSet>& AInfo) { return std::string(AInfo.param.Name); });
