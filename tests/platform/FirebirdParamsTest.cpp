#include "platform/Firebird.Params.h"

#include "platform/Firebird.Error.h"
#include "tests/platform/FirebirdTestConnection.h"

#include <gtest/gtest.h>

namespace {

struct TParseCase
{
  const char* SQL;
  QStringList Names;
  const char* Text;
  bool Positional = false;
};

} // namespace

TEST(FirebirdParamsTest, FindsParametersOutsideStringsQuotedNamesCommentsAndBlocks)
{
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
  const QString padding(20000, QLatin1Char(' '));
  for (int pass = 0; pass < 2; ++pass)
  {
    const TParsedSQL parsed = ParseSQLParameters(QStringLiteral("select :a from t") + padding + QStringLiteral("where b = :b"));
    EXPECT_EQ(parsed.Names, QStringList({QStringLiteral("a"), QStringLiteral("b")}));
  }
  for (int i = 0; i < 600; ++i)
    EXPECT_EQ(ParseSQLParameters(QStringLiteral("select :p%1 from t").arg(i % 300)).Names, QStringList(QStringLiteral("p%1").arg(i % 300)))
      << i;
}

TEST(FirebirdParamsTest, ParamByNameIgnoresCaseAndNamesTheMissingParameter)
{
  TIBCParams params;
  params.Add(QStringLiteral("Alpha")).SetAsInteger(5);
  EXPECT_EQ(params.ParamByName(QStringLiteral("ALPHA")).Value().toInt(), 5);
  EXPECT_EQ(params.FindParam(QStringLiteral("beta")), nullptr);
  const auto error = Raised<EDAError>([&] { params.ParamByName(QStringLiteral("beta")); });
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->Message(), QStringLiteral("Parameter 'beta' not found"));
  params.Items(0).Clear();
  EXPECT_TRUE(params.Items(0).IsNull());
}
