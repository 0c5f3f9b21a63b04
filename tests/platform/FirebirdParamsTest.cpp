/*
 * Checks how named parameters are found in SQL text and bound to values. ParseSQLParameters
 * returns the names in order of appearance and a text in which each is replaced by a question
 * mark; the first tests compare both with expected results. TIBCParams is tested alone for lookup
 * by name. The database test closes the circle: it sets values by name on a TIBCSQL, runs the
 * statement and compares the answer, which shows that the parser and the server agree on what is a
 * string, a comment or a name.
 */
#include "platform/Firebird.Params.h"

#include "platform/Firebird.Error.h"
#include "tests/platform/FirebirdTestConnection.h"

#include <gtest/gtest.h>

namespace {

struct TParseCase
{
  const char* SQL;
  // In order of appearance and with repeats: a name used twice is listed twice, once for each
  // place to bind.
  QStringList Names;
  // As long as the SQL, because a question mark is padded with spaces to the length of the
  // parameter it replaces. ":ID" becomes "?" and two spaces, so later characters keep their
  // positions.
  const char* Text;
  // True when the text holds a bare question mark, which adds no entry to Names.
  bool Positional = false;
};

} // namespace

TEST(FirebirdParamsTest, FindsParametersOutsideStringsQuotedNamesCommentsAndBlocks)
{
  // Colons that start no parameter are the double one of a::int and the bounds in [1:3], whereas
  // [:lo:hi] holds two parameters. In an execute block only the header is searched, since :p in
  // the body means the block's own variable; after its final end the search resumes, as the last
  // case shows.
  const TParseCase cases[] = {
    {"select * from t where a = :a and b = :a", {"a", "a"}, "select * from t where a = ?  and b = ? "},
    {"select ':x', \"y:z\" from t where c = :c", {"c"}, "select ':x', \"y:z\" from t where c = ? "},
    {"select 1 -- :no\nfrom t where d = :d /* :no */", {"d"}, "select 1 -- :no\nfrom t where d = ?  /* :no */"},
    {"update t set v = :\"My Value\" where id=:ID", {"My Value", "ID"}, "update t set v = ?           where id=?  "},
    {"select a::int from t", {}, "select a::int from t"},
    {"create table t (a integer [1:3, 0:4], b int [:lo:hi])", {"lo", "hi"},
     "create table t (a integer [1:3, 0:4], b int [?  ?  ])"},
    {"select 'it''s :q' from t where x = :x", {"x"}, "select 'it''s :q' from t where x = ? "},
    {"execute block (p int = :p) returns (r int) as declare v int; begin v = :p; r = v; suspend; end",
     {"p"},
     "execute block (p int = ? ) returns (r int) as declare v int; begin v = :p; r = v; suspend; end"},
    {"select case when :a = 1 then 2 end, :b from rdb$database", {"a", "b"}, "select case when ?  = 1 then 2 end, ?  from rdb$database"},
    {"select '?', \"?\" from t -- ?\n/* ? */", {}, "select '?', \"?\" from t -- ?\n/* ? */"},
    {"select * from t where a = ? and b = :b", {"b"}, "select * from t where a = ? and b = ? ", true},
    // A lone minus or slash starts no comment, also as the last character.
    {"select a-:b, c/:d, e - -:f from t where g = :g-", {"b", "d", "f", "g"},
     "select a-? , c/? , e - -?  from t where g = ? -"},
    {"select :a /", {"a"}, "select ?  /"},
    {"select :a --:no", {"a"}, "select ?  --:no"},
    // After the AS of a PSQL header, declarations name the routine's own parameters.
    {"create procedure p (a int) as declare c cursor for (select x from t where y >= :a); begin end", {},
     "create procedure p (a int) as declare c cursor for (select x from t where y >= :a); begin end"},
    {"/* c */ recreate function f (a int = cast(1 as int)) returns int as declare v int = :a; begin return v; end", {},
     "/* c */ recreate function f (a int = cast(1 as int)) returns int as declare v int = :a; begin return v; end"},
    {"create view v as select x from t where y = :y", {"y"}, "create view v as select x from t where y = ? "},
    {"create procedure p (a int) as declare function f returns int as begin return 1; end "
     "declare c cursor for (select x from t where y = :a); begin end",
     {},
     "create procedure p (a int) as declare function f returns int as begin return 1; end "
     "declare c cursor for (select x from t where y = :a); begin end"},
    {"execute block as declare v int = 1; begin v = :v; end; select :q from t", {"q"},
     "execute block as declare v int = 1; begin v = :v; end; select ?  from t"},
  };
  // The second pass reads the kept results.
  for (int pass = 0; pass < 2; ++pass)
    for (const TParseCase& c : cases)
    {
      const TParsedSQL parsed = ParseSQLParameters(QString::fromUtf8(c.SQL));
      EXPECT_EQ(parsed.Names, c.Names) << c.SQL;
      EXPECT_EQ(parsed.Text, QString::fromUtf8(c.Text)) << c.SQL;
      EXPECT_EQ(parsed.Positional, c.Positional) << c.SQL;
    }
}

TEST(FirebirdParamsTest, ParsesLongTextsAndManyTextsAlike)
{
  // Twenty thousand spaces between the parameters make a very long text, parsed twice to compare a
  // first and a repeated reading.
  const QString padding(20000, QLatin1Char(' '));
  for (int pass = 0; pass < 2; ++pass)
  {
    const TParsedSQL parsed = ParseSQLParameters(QStringLiteral("select :a from t") + padding + QStringLiteral("where b = :b"));
    EXPECT_EQ(parsed.Names, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
  }
  // 300 different texts, each met twice: from i = 300 on they repeat. The answer must be right
  // whether or not an earlier result is still kept.
  for (int i = 0; i < 600; ++i)
    EXPECT_EQ(ParseSQLParameters(QStringLiteral("select :p%1 from t").arg(i % 300)).Names, QStringList(QStringLiteral("p%1").arg(i % 300)))
      << i;
}

TEST(FirebirdParamsTest, ParamByNameIgnoresCaseAndNamesTheMissingParameter)
{
  TIBCParams params;
  params.Add(QStringLiteral("Alpha")).SetAsInteger(5);
  EXPECT_EQ(params.ParamByName(QStringLiteral("ALPHA")).Value().toInt(), 5);
  // FindParam answers a missing name with null, while ParamByName raises an error that names it.
  EXPECT_EQ(params.FindParam(QStringLiteral("beta")), nullptr);
  const auto error = Raised<EDAError>([&] { params.ParamByName(QStringLiteral("beta")); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->Message(), QStringLiteral("Parameter 'beta' not found"));
  // Clearing makes the value null; the parameter itself stays in the list.
  params.Items(0).Clear();
  EXPECT_TRUE(params.Items(0).IsNull());
}

TEST(FirebirdParamsTest, QuotedNamesNumberedNamesAndQStringsAreReadAsTheServerReadsThem)
{
  // Names may be delimited by apostrophes, backquotes or double quotes, and a doubled delimiter
  // stands for one: :"A""B" is the name A"B. A digit may start a name, yet the colon in a[1:3]
  // separates bounds. A q string ends at its closing character followed by an apostrophe, so
  // q'{}}' contains a single brace. Opening brackets pair with their counterparts; other
  // characters close themselves, as in q'!'!'.
  const TParseCase cases[] = {
    {"select :'a', :`b`, :\"c\" from t", {"a", "b", "c"}, "select ?   , ?   , ?    from t"},
    {"select :1, :2x from t where a[1:3] = :3", {"1", "2x", "3"}, "select ? , ?   from t where a[1:3] = ? "},
    {"update t set \"A\"\"B\" = :\"A\"\"B\" where c = :'it''s'", {"A\"B", "it's"},
     "update t set \"A\"\"B\" = ?       where c = ?       "},
    {"select q'{it's :no}', :a from t", {"a"}, "select q'{it's :no}', ?  from t"},
    {"select q'(')', q'[']', q'<'>', q'!'!', q'{}}', :a from t", {"a"},
     "select q'(')', q'[']', q'<'>', q'!'!', q'{}}', ?  from t"},
    {"select Q'x:nox', :a from t", {"a"}, "select Q'x:nox', ?  from t"},
    // q at the end of a name starts no string.
    {"select aq':no', :a from t", {"a"}, "select aq':no', ?  from t"},
  };
  for (const TParseCase& c : cases)
  {
    const TParsedSQL parsed = ParseSQLParameters(QString::fromUtf8(c.SQL));
    EXPECT_EQ(parsed.Names, c.Names) << c.SQL;
    EXPECT_EQ(parsed.Text, QString::fromUtf8(c.Text)) << c.SQL;
  }
}

// Adds nothing to the base; it gives the database test below a suite name of its own.
class FirebirdParamsDatabaseTest : public TFirebirdDatabaseTest
{
};

// Every place is bound with the value given to its name, and what the server reads as a
// string stays text: the statements run as typed.
TEST_F(FirebirdParamsDatabaseTest, StatementsRunWithTheirValuesBound)
{
  struct TCase
  {
    const char* SQL;
    // Pairs of parameter name and value. The name is written without delimiters and with doubled
    // ones reduced to one.
    std::vector<std::pair<const char*, const char*>> Values;
    // The text expected in the first column of the first row.
    const char* Result;
  };
  const TCase cases[] = {
    {"select cast(:'a' as varchar(9)) from rdb$database", {{"a", "x"}}, "x"},
    {"select cast(:`a` as varchar(9)) from rdb$database", {{"a", "x"}}, "x"},
    {"select cast(:1 as integer) + 1 from rdb$database", {{"1", "41"}}, "42"},
    {"select cast(:\"A\"\"B\" as varchar(9)) || 'B' from rdb$database", {{"A\"B", "A"}}, "AB"},
    {"select cast(:'it''s' as varchar(9)) from rdb$database", {{"it's", "y"}}, "y"},
    {"select \"A\"\"B\" from (select cast(:a as varchar(9)) as \"A\"\"B\" from rdb$database)", {{"a", "z"}}, "z"},
    {"select q'{it's}' || cast(:a as varchar(9)) from rdb$database", {{"a", "!"}}, "it's!"},
    {"select q'(')' || q'[']' || q'<'>' || q'!'!' || cast(:a as varchar(9)) from rdb$database", {{"a", "."}}, "''''."},
    {"select q'{a}}' || q'x:ax' || cast(:a as varchar(9)) from rdb$database", {{"a", "b"}}, "a}:ab"},
    {"select q'{}' || cast(:a as varchar(9)) from rdb$database", {{"a", "c"}}, "c"},
    // Comments, strings with doubled quotes and quoted names holding colons.
    {"select cast(:a as varchar(9)) /* :no */ || 'x:y''' -- :no\n from rdb$database", {{"a", "d"}}, "dx:y'"},
    {"select /*/ :no */ cast(:a as varchar(9)) from rdb$database --:no", {{"a", "e"}}, "e"},
    {"select --:no\r\ncast(:a as varchar(9)) from rdb$database", {{"a", "f"}}, "f"},
    {"select --:no\rcast(:a as varchar(9)) from rdb$database", {{"a", "f"}}, "f"},
    {"select \"A:B\" from (select cast(:a as varchar(9)) as \"A:B\" from rdb$database)", {{"a", "g"}}, "g"},
    {"select '' || cast(:a as varchar(9)) || '''' from rdb$database", {{"a", "h"}}, "h'"},
  };
  const auto connection = OpenEmbedded(Database());
  for (const TCase& c : cases)
  {
    TIBCSQL statement(connection.get());
    statement.SetSQL(QString::fromUtf8(c.SQL));
    for (const auto& [name, value] : c.Values)
    {
      // Looked up with FindParam, so that a name the parser missed ends the test with its SQL
      // instead of a null access.
      TIBCParam* param = statement.Params().FindParam(QString::fromUtf8(name));
      ASSERT_NE(param, nullptr) << c.SQL << "\nno parameter " << name;
      // Values are set as strings even for the integer cast; "41" becomes a number there and gives
      // 42.
      param->SetAsString(QString::fromUtf8(value));
    }
    // Caught here so that the failure can show the SQL together with the server's message.
    const auto error = Raised<Exception>([&] { statement.Execute(); });
    ASSERT_FALSE(error) << c.SQL << "\n" << error->Message().toStdString();
    ASSERT_TRUE(statement.Fetch()) << c.SQL;
    EXPECT_EQ(statement.Fields(0).AsString(), QString::fromUtf8(c.Result)) << c.SQL;
  }
}
