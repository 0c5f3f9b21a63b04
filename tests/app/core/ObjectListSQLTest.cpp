/*
 * Checks the object list query of the main data module against an embedded Firebird database. A
 * test usually creates the sample objects first, then has the query text assembled, run and copied
 * into plain rows, and looks at the kinds and names found there. Each row carries a position
 * number for its kind: in these tests user objects take 0 to 13 and system objects start at 20.
 * The filter parameter and the markers replaced in the text decide which of these kinds come back.
 */
#include "app/core/Reredure.DataModule.Main.h"

#include "platform/Firebird.Query.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/platform/FirebirdTestConnection.h"

#include <QVariant>
#include <algorithm>
#include <gtest/gtest.h>
#include <optional>
#include <set>

namespace {

// One object of every kind, a described table and view, and an exception named like
// the described table.
const char* const ObjectsDDL[] = {
  "create domain d_name varchar(20)",
  "create table customers (id integer not null constraint pk_customers primary key, name d_name, "
  "constraint uq_name unique (name), constraint ck_id check (id > 0))",
  "comment on table customers is 'Our customers'",
  "create table orders (id integer not null constraint pk_orders primary key, "
  "customer_id integer constraint fk_customer references customers (id))",
  "create index ix_orders on orders (customer_id)",
  "create view v_customers as select id, name from customers",
  "comment on view v_customers is 'Customer view'",
  "create sequence s_ids",
  "create exception customers 'Named like the table'",
  "create role r_reader",
  "create procedure p_list returns (x integer) as begin x = 1; suspend; end",
  "create function f_double (x integer) returns integer as begin return x * 2; end",
  "create package pk_tools as begin function twice (x integer) returns integer; "
  "procedure p_list returns (x integer); procedure helper; end",
  "create package body pk_tools as begin function twice (x integer) returns integer as begin return x * 2; end "
  "procedure p_list returns (x integer) as begin x = 2; suspend; end procedure helper as begin end end",
  "create trigger t_customers for customers before insert as begin end",
  "create collation unicode_nocase_x for utf8 from unicode case insensitive",
  "declare external function u_abs double precision returns double precision by value "
  "entry_point 'IB_UDF_abs' module_name 'ib_udf'",
};

// One result row, copied out of the query so that it stays usable after the query is closed.
struct TObjectRow
{
  int Pos;
  QString Data;
  QString Name;
  // 0 for a table and 1 for a view; the other kinds, system objects included, are expected to give
  // -1.
  int RelationType;
  // Empty when the column is null, which keeps an object without a description apart from one
  // whose description is an empty string.
  std::optional<QString> Comment;
};

class ObjectListSQL : public ::testing::Test
{
protected:
  // Runs the statements in array order, each committed before the next, because later ones build
  // on earlier ones: customers needs d_name, and orders refers to customers. The database starts
  // empty, so a test that skips this call sees no user objects.
  void CreateObjects()
  {
    for (const char* statement : ObjectsDDL)
      ExecuteCommitted(*FConnection, QString::fromLatin1(statement));
  }

  // The object list as the workspace builds it: the Firebird 3 parts and the system
  // objects put in place of their markers when asked for.
  QString ObjectListText(bool AFirebird3, bool ASystemObjects) const
  {
    QString text = Text("DBObjectsSQL");
    // A marker is an SQL comment, so one left in place does no harm and adds nothing. The
    // procedures marker limits the list to standalone procedures; the other two add whole kinds.
    if (AFirebird3)
      text.replace(QLatin1String("/*STANDALONEPROCEDURES*/"), Text("DBObjectsSQLStandaloneProcedures"))
        .replace(QLatin1String("/*FUNCTIONS*/"), Text("DBObjectsSQLFunctions"))
        .replace(QLatin1String("/*PACKAGES*/"), Text("DBObjectsSQLPackages"));
    if (ASystemObjects)
      text.replace(QLatin1String("/*SYSTEMOBJECTS*/"), Text("DBSystemObjectsSQL"));
    return text;
  }

  // Builds and runs the query afresh on each call, so one test can compare several variants over
  // the same objects.
  std::vector<TObjectRow> Rows(bool AFirebird3, bool ASystemObjects, std::optional<int> AFilter)
  {
    TIBCQuery query(FConnection.get());
    query.SetSQL(ObjectListText(AFirebird3, ASystemObjects));
    // No filter has to become a null parameter and not 0, since 0 is a value of its own and
    // returns no rows.
    if (AFilter)
      query.ParamByName(QStringLiteral("FILTER")).SetAsInteger(*AFilter);
    else
      query.ParamByName(QStringLiteral("FILTER")).Clear();
    query.Open();
    std::vector<TObjectRow> rows;
    for (; !query.Eof(); query.Next())
    {
      const TField& comment = query.FieldByName(QStringLiteral("COMMENT"));
      // Names are trimmed because Firebird may pad system name columns with blanks, and Find
      // compares whole strings.
      rows.push_back({query.FieldByName(QStringLiteral("POS")).AsInteger(),
                      query.FieldByName(QStringLiteral("DATA")).AsString().trimmed(),
                      query.FieldByName(QStringLiteral("NAME")).AsString().trimmed(),
                      query.FieldByName(QStringLiteral("RELATION_TYPE")).AsInteger(),
                      comment.IsNull() ? std::nullopt : std::optional<QString>(comment.AsString())});
    }
    query.Close();
    return rows;
  }

  static std::set<int> Kinds(const std::vector<TObjectRow>& ARows)
  {
    std::set<int> kinds;
    for (const TObjectRow& row : ARows)
      kinds.insert(row.Pos);
    return kinds;
  }
  // Returns the first match or null. The pointer leads into ARows and is valid only as long as
  // that vector. Case counts, so names are given in upper case, as Firebird stores unquoted
  // identifiers.
  static const TObjectRow* Find(const std::vector<TObjectRow>& ARows, int APos, const QString& AName)
  {
    for (const TObjectRow& row : ARows)
      if (row.Pos == APos && row.Name == AName)
        return &row;
    return nullptr;
  }

  // Declared before the connection, which is opened from it; destruction runs in reverse, so the
  // connection goes first.
  TFirebirdTestDatabase FDatabase;
  std::unique_ptr<TIBCConnection> FConnection = OpenEmbedded(FDatabase);

private:
  QString Text(const char* AName) const { return FModule.MultiStringHolder.GetStringByName(QLatin1String(AName)); }

  // Stands before the module so that it is set up before the module is constructed and outlives
  // it.
  TSettingsTestFolder FFolder;
  TMainDataModule FModule;
};

TEST_F(ObjectListSQL, ListsEveryUserKindWithTheFirebird3Parts)
{
  CreateObjects();
  const std::vector<TObjectRow> rows = Rows(true, false, std::nullopt);
  // Comparing the whole set also proves that no system kind, 20 or above, slips in.
  EXPECT_EQ(Kinds(rows), std::set<int>({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  struct TExpected
  {
    int Pos;
    const char* Data;
    const char* Name;
    int RelationType;
  };
  const TExpected expected[] = {
    {0, "Tables", "CUSTOMERS", 0},    {1, "Views", "V_CUSTOMERS", 1},     {2, "Procedures", "P_LIST", -1},
    {3, "Functions", "F_DOUBLE", -1}, {4, "Packages", "PK_TOOLS", -1},    {5, "Triggers", "T_CUSTOMERS", -1},
    {6, "Sequences", "S_IDS", -1},    {7, "Exceptions", "CUSTOMERS", -1}, {8, "Roles", "R_READER", -1},
    {9, "Domains", "D_NAME", -1},     {10, "Indices", "IX_ORDERS", -1},   {11, "Constraints", "FK_CUSTOMER", -1},
    {11, "Constraints", "CK_ID", -1}, {12, "UDFs", "U_ABS", -1},          {13, "Collations", "UNICODE_NOCASE_X", -1},
  };
  for (const TExpected& object : expected)
  {
    const TObjectRow* row = Find(rows, object.Pos, QLatin1String(object.Name));
    // Stops the test here, as the next lines dereference the row.
    ASSERT_NE(row, nullptr) << object.Name;
    EXPECT_EQ(row->Data, QLatin1String(object.Data)) << object.Name;
    EXPECT_EQ(row->RelationType, object.RelationType) << object.Name;
  }
  // A packaged function belongs to its package, not to the functions.
  EXPECT_EQ(Find(rows, 3, QStringLiteral("TWICE")), nullptr);
  // Names of system domains and indices stay out of the user kinds.
  for (const TObjectRow& row : rows)
    EXPECT_FALSE(row.Name.startsWith(QLatin1String("RDB$"))) << row.Name.toStdString();
}

// A packaged routine is opened through its package: listed among the standalone ones,
// it would open as the standalone routine of that name, or as nothing.
TEST_F(ObjectListSQL, PackagedRoutinesAreListedWithTheirPackageOnly)
{
  CreateObjects();
  const std::vector<TObjectRow> rows = Rows(true, false, std::nullopt);
  // HELPER and TWICE exist only inside the package, so a row for either could come only from
  // there.
  EXPECT_EQ(Find(rows, 2, QStringLiteral("HELPER")), nullptr);
  EXPECT_EQ(Find(rows, 3, QStringLiteral("TWICE")), nullptr);
  EXPECT_NE(Find(rows, 4, QStringLiteral("PK_TOOLS")), nullptr);
  // The standalone procedure of a packaged one's name stays, once.
  EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const TObjectRow& ARow) { return ARow.Pos == 2; }), 1);
  EXPECT_NE(Find(rows, 2, QStringLiteral("P_LIST")), nullptr);
  // A server before Firebird 3 knows no packages: its list keeps every procedure.
  EXPECT_NE(Find(Rows(false, false, std::nullopt), 2, QStringLiteral("P_LIST")), nullptr);
}

TEST_F(ObjectListSQL, CommentBelongsToTheDescribedTableOrViewOnly)
{
  CreateObjects();
  // System objects are included, so their rows cannot disturb the comments of user objects either.
  const std::vector<TObjectRow> rows = Rows(true, true, std::nullopt);
  EXPECT_EQ(Find(rows, 0, QStringLiteral("CUSTOMERS"))->Comment, QStringLiteral("Our customers"));
  EXPECT_EQ(Find(rows, 1, QStringLiteral("V_CUSTOMERS"))->Comment, QStringLiteral("Customer view"));
  EXPECT_EQ(Find(rows, 0, QStringLiteral("ORDERS"))->Comment, std::nullopt);
  EXPECT_EQ(Find(rows, 2, QStringLiteral("P_LIST"))->Comment, std::nullopt);
  // The exception shares the table's name and still has no description.
  EXPECT_EQ(Find(rows, 7, QStringLiteral("CUSTOMERS"))->Comment, std::nullopt);
}

TEST_F(ObjectListSQL, MarkersLeftInPlaceListNoFunctionsPackagesOrSystemObjects)
{
  CreateObjects();
  const std::set<int> kinds = Kinds(Rows(false, false, std::nullopt));
  // Only 3 and 4, functions and packages, are missing compared with the full user list.
  EXPECT_EQ(kinds, std::set<int>({0, 1, 2, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
}

TEST_F(ObjectListSQL, FilterChoosesUserObjectsOrNothing)
{
  CreateObjects();
  const std::set<int> all = Kinds(Rows(true, true, std::nullopt));
  // The part of the set from 20 up holds just the system kinds.
  EXPECT_EQ(std::set<int>(all.lower_bound(20), all.end()), std::set<int>({20, 25, 26, 28, 29, 30, 31}));
  // Both values give the same result: everything below 20, with the system kinds dropped although
  // their SQL is in the text.
  for (int filter : {2, 3})
  {
    const std::vector<TObjectRow> rows = Rows(true, true, filter);
    EXPECT_EQ(Kinds(rows), std::set<int>(all.begin(), all.lower_bound(20))) << filter;
  }
  // The filter is not matched against the position: 7 is the position of exceptions, and CUSTOMERS
  // exists there, yet nothing is listed.
  EXPECT_TRUE(Rows(true, true, 7).empty());
  EXPECT_TRUE(Rows(true, true, 0).empty());
}

TEST_F(ObjectListSQL, EmptyDatabaseListsOnlyItsSystemObjects)
{
  EXPECT_TRUE(Rows(true, false, std::nullopt).empty());
  EXPECT_TRUE(Rows(true, true, 2).empty());
  const std::vector<TObjectRow> rows = Rows(true, true, std::nullopt);
  // Without this check the loop below would pass on an empty list.
  ASSERT_FALSE(rows.empty());
  EXPECT_NE(Find(rows, 20, QStringLiteral("RDB$RELATIONS")), nullptr);
  for (const TObjectRow& row : rows)
  {
    EXPECT_GE(row.Pos, 20);
    EXPECT_EQ(row.RelationType, -1);
  }
}

}  // namespace
