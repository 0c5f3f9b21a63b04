/*
 * Runs the SQL generator data module against real Firebird databases and compares the rows its
 * queries return and the statements it writes with expected text. Most tests share one fixture
 * database through a fixture class that gives each test its own generator and connection. Tests
 * that need special objects create a database of their own and fill it with a script. Statement
 * tests mostly go through small helpers that run a generator call on a list already holding one
 * line, so what they compare is just the added lines. The grant, revoke, comment, drop and alter
 * texts are compared exactly, including quoting, order and trailing options. The last test ends
 * the connection from outside and checks that errors reach the caller with the output list
 * unchanged.
 */
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "platform/Firebird.Error.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/QStringPrint.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// The generator on the fixture database, which is built once for all of its tests.
class SQLGenerator : public ::testing::Test
{
protected:
  // GoogleTest calls this once, before the first fixture object is constructed. That order matters
  // because the initializer of FConnection dereferences Database().
  static void SetUpTestSuite() { Database() = CreateGeneratorFixtureDatabase(); }
  // Frees the database after the last test of the suite, not at static destruction. By then every
  // fixture object, and with it each FConnection, is gone.
  static void TearDownTestSuite() { Database().reset(); }
  // Hands out a reference to the one shared holder, so set-up can fill it and tear-down can empty
  // it. It is null before set-up and after tear-down.
  static std::unique_ptr<TFirebirdTestDatabase>& Database()
  {
    // Being local to the function, the holder is constructed on the first call, so it does not
    // depend on the initialization order of other statics.
    static std::unique_ptr<TFirebirdTestDatabase> database;
    return database;
  }

  // What an operation appends to a list that holds one line already.
  static QStringList Appended(const std::function<void(TStrings&)>& AOperation)
  {
    // The seeded line makes a difference visible that an empty list would hide: an operation that
    // replaces or reorders the list's content fails here, one that appends passes.
    TStringList strings;
    strings.Add(QStringLiteral("-- before"));
    AOperation(strings);
    QStringList lines = strings.ToStringList();
    // takeFirst checks the seed and removes it in one step, so callers compare just the new lines.
    // EXPECT is used because ASSERT cannot return from a function that gives back a value.
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("-- before"));
    return lines;
  }

  // The values of one column of a query of the generator for one object, each after the
  // first column of its row.
  QStringList Column(TIBCQuery& AQuery, const QString& AParameter, const QString& AName, const QString& AColumn)
  {
    // The query is a member of FGenerator and gets its connection here, before the parameter is
    // set and the query opened.
    AQuery.SetConnection(FConnection.get());
    AQuery.ParamByName(AParameter).SetAsString(AName);
    AQuery.Open();
    QStringList values;
    // The first column is trimmed, because Firebird's system names may arrive padded with blanks.
    // The value is left as it is, so stray blanks in it would fail a comparison. A row for column
    // C_DATE of type DATE becomes "C_DATE=DATE".
    for (; !AQuery.Eof(); AQuery.Next())
      values << AQuery.Fields(0).AsString().trimmed() + u'=' + AQuery.FieldByName(AColumn).AsString();
    // Closing lets the same query be opened again with another name, as the loop over the domains
    // does.
    AQuery.Close();
    return values;
  }

  // AKeyword is the object's kind as a word, such as "TABLE" or "ROLE". It selects which
  // privileges are read as well as how the statement is worded, so the same name with another
  // keyword gives other lines.
  QStringList Grants(const QString& AName, const QString& AKeyword)
  {
    return Appended([&](TStrings& AStrings) { FGenerator.CreateGrants(*FConnection, AName, AKeyword, AStrings); });
  }
  // The counterpart of Grants with the same arguments. It differs for an object without
  // privileges, where a reminder is written even while ShowEmptyGrants is off.
  QStringList Revokes(const QString& AName, const QString& AKeyword)
  {
    return Appended([&](TStrings& AStrings) { FGenerator.CreateRevokes(*FConnection, AName, AKeyword, AStrings); });
  }
  // Takes the kind as an enumerator and not as a keyword. The result starts with the object's own
  // comment, if there is one, followed by those of its columns or parameters.
  QStringList Comments(const QString& AName, TDBObjectType AKind)
  {
    return Appended([&](TStrings& AStrings) { FGenerator.CreateComments(*FConnection, AName, AKind, AStrings); });
  }
  // With ACommented set, the expected statement is the same text behind "-- ", so it stays in a
  // script without being run.
  QStringList Drop(const QString& AName, TDBObjectType AKind, bool ACommented = false)
  {
    return Appended(
      [&](TStrings& AStrings) { FGenerator.DropObject(*FConnection, AName, AKind, AStrings, ACommented); });
  }

  // Members are constructed in the order they are declared and destroyed in reverse: the settings
  // folder exists before both data modules, and FMain before FGenerator. The tests without the
  // fixture declare their local objects in the same order.
  TSettingsTestFolder FFolder;
  TMainDataModule FMain;
  TSQLGeneratorDataModule FGenerator;
  // Opened anew for each test on the shared database. A test can therefore replace its connection
  // or have it ended by the server without disturbing the tests after it.
  std::unique_ptr<TConnection> FConnection = OpenGeneratorConnection(*Database());
};

// The lines written in place of grants when an object has none and ShowEmptyGrants is on. They are
// compared as whole lines, so the two leading blanks count.
const QStringList GrantReminder = {
  QStringLiteral("GRANT"), QStringLiteral("  {<privileges> ON <object> | role}"), QStringLiteral("  TO <grantees>"),
  QStringLiteral("  [{GRANT|ADMIN} OPTION]"), QStringLiteral("  [{GRANTED BY | AS} [USER] grantor]")};
// Here the option stands before the privileges and the grantees follow FROM, as REVOKE has it.
// These lines appear even with ShowEmptyGrants off.
const QStringList RevokeReminder = {
  QStringLiteral("REVOKE"), QStringLiteral("  [{GRANT|ADMIN} OPTION FOR]"),
  QStringLiteral("  {<privileges> ON <object> | role}"), QStringLiteral("  FROM <grantees>"),
  QStringLiteral("  [{GRANTED BY | AS} [USER] grantor]")};

TEST_F(SQLGenerator, IsTheApplicationsGeneratorWithItsTemplatesAndQueries)
{
  // The application-wide accessor must return the generator that the fixture has just constructed,
  // so code using the accessor and code holding the object work on the same one.
  EXPECT_EQ(SQLGeneratorDataModule(), &FGenerator);
  // Both switches start off. The tests that expect plain statements, or no lines for an object
  // without grants, rely on this and do not set them first.
  EXPECT_FALSE(FGenerator.FormatSQL());
  EXPECT_FALSE(FGenerator.ShowEmptyGrants());
  // The count and the twelve names below work together: each name must be found with text, and the
  // count leaves no room for a further template. Adding a template means changing both.
  EXPECT_EQ(FGenerator.MultiStringHolder.MultipleStrings().Count(), 12);
  for (const char* name : {"CreateUser", "DropUser", "CreateTable", "CreateView", "CreateIndex", "AlterColumnAdd",
                           "AlterColumnDrop", "AlterColumnSetDefault", "AlterColumnDropDefault", "AlterColumnPosition",
                           "AlterDomain", "MergeStatement"})
    EXPECT_FALSE(FGenerator.MultiStringHolder.GetStringByName(QLatin1String(name)).isEmpty()) << name;
  // One template is compared word for word, which shows that the names lead to their own texts and
  // not merely to some non-empty text.
  EXPECT_EQ(FGenerator.MultiStringHolder.GetStringByName(QStringLiteral("DropUser")), QStringLiteral("DROP USER username"));
  // The marker has to stay in the SQL of the column query; removing it as an idle comment would
  // fail here.
  EXPECT_TRUE(FGenerator.QueryColumns.SQL().contains(QLatin1String("/*IDENTITY*/")));
  // The queries walked twice can go back; the others read forward only.
  EXPECT_FALSE(FGenerator.QueryColumns.UniDirectional());
  EXPECT_FALSE(FGenerator.QueryProcedureParameters.UniDirectional());
  EXPECT_FALSE(FGenerator.QueryFunctionParameters.UniDirectional());
  EXPECT_TRUE(FGenerator.QueryGrants.UniDirectional());
  EXPECT_TRUE(FGenerator.QueryGrants.ReadOnly());
  // This query starts without any SQL, so it has no entry among the queries opened in the next
  // test.
  EXPECT_TRUE(FGenerator.QuerySequenceProperties.SQL().isEmpty());
}

// Each query with its parameter set to an object of the fixture gives rows with the
// columns its generator reads.
TEST_F(SQLGenerator, EveryQueryReadsItsObjectsColumns)
{
  // One query with what it needs to be opened. Query points to a member of FGenerator and owns
  // nothing.
  struct TCase
  {
    TIBCQuery* Query;
    // The parameter's name differs between queries: most take OBJECT_NAME, the procedure queries
    // and the one for packaged functions take PROCEDURE_NAME, and the domain query takes
    // DOMAIN_NAME.
    const char* Parameter;
    const char* Name;
    QStringList Columns;
  };
  // The name of the foreign key is looked up in the system tables instead of being written into
  // the test. It is trimmed because the system column may pad it with blanks.
  const QString constraintFK = QueryText(*FConnection, QStringLiteral(
    "select rdb$constraint_name from rdb$relation_constraints where rdb$relation_name = 'Order' "
    "and rdb$constraint_type = 'FOREIGN KEY'")).trimmed();
  // The table below keeps a bare pointer into these bytes, so they need a variable that outlives
  // the loop. Calling constData() on a temporary would leave that pointer dangling.
  const QByteArray foreignKey = constraintFK.toUtf8();
  // Each name must give at least one row, since the loop checks for that. This includes NOTHING,
  // which is the name of a packaged procedure here and does not stand for an empty result.
  const TCase cases[] = {
    {&FGenerator.QueryColumns, "OBJECT_NAME", "CUSTOMER",
     {"FIELD_NAME", "FIELD_TYPE", "FIELD_DOMAIN", "FIELD_NOT_NULL_CONSTRAINT", "FIELD_DEFAULT_VALUE", "FIELD_CHARSET",
      "FIELD_DESCRIPTION", "FIELD_COMPUTED", "RELATION_TYPE", "FIELD_COLLATION"}},
    {&FGenerator.QueryComputedColumns, "OBJECT_NAME", "Order", {"FIELD_NAME", "FIELD_COMPUTED"}},
    {&FGenerator.QueryPrimaryKey, "OBJECT_NAME", "CUSTOMER", {"PK_NAME", "TABLE_COLUMN"}},
    {&FGenerator.QueryUniques, "OBJECT_NAME", "CUSTOMER", {"UNIQUE_NAME", "TABLE_COLUMN"}},
    {&FGenerator.QueryForeignKeys, "OBJECT_NAME", "Order",
     {"FK_NAME", "CHILD_COLUMN", "PARENT_TABLE", "PARENT_COLUMN", "UPDATE_RULE", "DELETE_RULE"}},
    {&FGenerator.QueryChecks, "OBJECT_NAME", "CUSTOMER", {"CONSTRAINT_NAME", "TRIGGER_SOURCE"}},
    {&FGenerator.QueryConstraintPrimaryKey, "OBJECT_NAME", "PK_CUSTOMER", {"TABLE_NAME", "TABLE_COLUMN"}},
    {&FGenerator.QueryConstraintForeignKey, "OBJECT_NAME", foreignKey.constData(),
     {"TABLE_NAME", "CHILD_COLUMN", "PARENT_TABLE", "PARENT_COLUMN", "UPDATE_RULE", "DELETE_RULE"}},
    {&FGenerator.QueryConstraintUnique, "OBJECT_NAME", "UQ_CUSTOMER_NAME", {"TABLE_NAME", "TABLE_COLUMN"}},
    {&FGenerator.QueryConstraintCheck, "OBJECT_NAME", "CK_CUSTOMER_ID", {"TABLE_NAME", "TRIGGER_SOURCE"}},
    {&FGenerator.QueryConstraintTable, "OBJECT_NAME", "CK_CUSTOMER_ID", {"TABLE_NAME"}},
    {&FGenerator.QueryView, "OBJECT_NAME", "V_CUSTOMER", {"SOURCE"}},
    {&FGenerator.QueryTriggers, "OBJECT_NAME", "T_CUSTOMER_BI",
     {"TRIGGER_NAME", "RELATION_NAME", "TRIGGER_POSITION", "TRIGGER_TYPE", "TRIGGER_SOURCE"}},
    {&FGenerator.QueryObjectTriggers, "OBJECT_NAME", "CUSTOMER",
     {"TRIGGER_NAME", "TRIGGER_POSITION", "TRIGGER_TYPE", "TRIGGER_SOURCE"}},
    {&FGenerator.QueryProcedure, "PROCEDURE_NAME", "P_CUSTOMERS", {"PROCEDURE_SOURCE"}},
    {&FGenerator.QueryProcedureParameters, "PROCEDURE_NAME", "P_CUSTOMERS",
     {"PARAMETER_NAME", "PARAMETER_TYPE", "FIELD_TYPE", "FIELD_DOMAIN"}},
    {&FGenerator.QueryPackageProcedure, "PROCEDURE_NAME", "NOTHING", {"PACKAGE_NAME"}},
    {&FGenerator.QueryFunction, "OBJECT_NAME", "F_DOUBLE", {"FUNCTION_SOURCE"}},
    {&FGenerator.QueryFunctionParameters, "OBJECT_NAME", "F_DOUBLE",
     {"PARAMETER_NAME", "PARAMETER_TYPE", "FIELD_TYPE", "FIELD_DOMAIN"}},
    {&FGenerator.QueryPackage, "OBJECT_NAME", "PK_TOOLS", {"HEADER", "BODY"}},
    {&FGenerator.QueryPackageFunction, "PROCEDURE_NAME", "TWICE", {"PACKAGE_NAME"}},
    {&FGenerator.QueryDomainProperties, "DOMAIN_NAME", "BOOLEAN",
     {"FIELD_TYPE", "FIELD_NULLABLE", "FIELD_CHECK", "FIELD_DEFAULT_VALUE"}},
    {&FGenerator.QueryExceptionProperties, "OBJECT_NAME", "E_FAIL", {"MESSAGE"}},
    {&FGenerator.QueryIndices, "OBJECT_NAME", "IX_ORDER_CUSTOMER",
     {"RELATION_NAME", "FIELD_NAME", "UNIQUE_FLAG", "INDEX_TYPE", "EXPRESSION_SOURCE"}},
    {&FGenerator.QueryCollations, "OBJECT_NAME", "UNICODE_NOCASE_X",
     {"COLLATION_NAME", "CHARACTER_SET_NAME", "COLLATION_ATTRIBUTES", "BASE_COLLATION_NAME", "SPECIFIC_ATTRIBUTES",
      "BASE_FOUND"}},
    {&FGenerator.QueryDataPumpColumns, "OBJECT_NAME", "Order", {"NAME"}},
  };
  for (const TCase& c : cases)
  {
    // A failure inside the loop is reported with the first 60 characters of the SQL, which tells
    // the queries apart where the object name alone, such as CUSTOMER, would not.
    SCOPED_TRACE(c.Query->SQL().left(60).toStdString());
    c.Query->SetConnection(FConnection.get());
    c.Query->ParamByName(QLatin1String(c.Parameter)).SetAsString(QString::fromUtf8(c.Name));
    c.Query->Open();
    // Without this check a misspelt object name would go unnoticed, because an empty result still
    // has all its columns and the check below would pass.
    EXPECT_FALSE(c.Query->Eof()) << c.Name;
    // FindField gives a null pointer for a missing column, so each missing one is reported by name
    // and the remaining ones are still checked.
    for (const QString& column : c.Columns)
      EXPECT_NE(c.Query->FindField(column), nullptr) << column.toStdString();
    c.Query->Close();
  }
}

// The type text is built inside the SQL of the queries, so this test covers the SQL itself:
// columns, domains and routine parameters each have their own query.
TEST_F(SQLGenerator, TypeTextOfEveryColumnDomainAndParameter)
{
  // The list is compared in order, so the query has to return the columns in this sequence. The
  // text holds length, precision and scale but no character set, which has a column of its own.
  // Scale appears as a positive number although Firebird stores it negated: a stored -2 gives
  // NUMERIC(18, 2). A blob sub-type without a name keeps its number, as in BLOB SUB_TYPE -1.
  EXPECT_EQ(Column(FGenerator.QueryColumns, QStringLiteral("OBJECT_NAME"), QStringLiteral("TYPES"),
                   QStringLiteral("FIELD_TYPE")),
            QStringList({QStringLiteral("C_SMALLINT=SMALLINT"), QStringLiteral("C_INTEGER=INTEGER"),
                         QStringLiteral("C_BIGINT=BIGINT"), QStringLiteral("C_NUMERIC=NUMERIC(18, 2)"),
                         QStringLiteral("C_NUMERIC_SMALL=NUMERIC(4, 1)"), QStringLiteral("C_DECIMAL=DECIMAL(9, 3)"),
                         QStringLiteral("C_FLOAT=FLOAT"), QStringLiteral("C_DOUBLE=DOUBLE PRECISION"),
                         QStringLiteral("C_DATE=DATE"), QStringLiteral("C_TIME=TIME"),
                         QStringLiteral("C_TIMESTAMP=TIMESTAMP"), QStringLiteral("C_BOOLEAN=BOOLEAN"),
                         QStringLiteral("C_CHAR=CHAR(10)"), QStringLiteral("C_CHAR_UTF8=CHAR(10)"),
                         QStringLiteral("C_VARCHAR=VARCHAR(20)"), QStringLiteral("C_VARCHAR_OCTETS=VARCHAR(8)"),
                         QStringLiteral("C_BLOB_TEXT=BLOB SUB_TYPE TEXT"),
                         QStringLiteral("C_BLOB_BINARY=BLOB SUB_TYPE BINARY"),
                         QStringLiteral("C_BLOB_CUSTOM=BLOB SUB_TYPE -1"),
                         // The bounds of every dimension in one pair of brackets, as DDL takes them.
                         QStringLiteral("C_ARRAY=INTEGER [1:3, 0:4]"), QStringLiteral("C_ARRAY_ONE=VARCHAR(5) [1:10]")}));

  // The sub-types that only the system's own fields have.
  const std::pair<const char*, const char*> domains[] = {
    {"RDB$FUNCTION_BLR", "BLOB SUB_TYPE BLR"}, {"RDB$ACL", "BLOB SUB_TYPE ACL"},
    {"RDB$RUNTIME", "BLOB SUB_TYPE ENCODED"},  {"RDB$DESCRIPTOR", "BLOB SUB_TYPE FORMAT"},
    {"RDB$DEBUG_INFO", "BLOB SUB_TYPE CUSTOM"}, {"lower domain", "NUMERIC(18, 2)"},
    {"FIRSTNAME", "VARCHAR(30)"},
  };
  // The first column of this query is the type text itself, so Column joins it with itself:
  // FIRSTNAME gives the single row "VARCHAR(30)=VARCHAR(30)".
  for (const auto& [domain, type] : domains)
    EXPECT_EQ(Column(FGenerator.QueryDomainProperties, QStringLiteral("DOMAIN_NAME"), QString::fromUtf8(domain),
                     QStringLiteral("FIELD_TYPE")),
              QStringList(QLatin1String(type) + u'=' + QLatin1String(type)))
      << domain;

  // The parameter Name is declared with a domain, yet its type text is the underlying VARCHAR(30),
  // the same text that the domain FIRSTNAME gives above.
  EXPECT_EQ(Column(FGenerator.QueryProcedureParameters, QStringLiteral("PROCEDURE_NAME"), QStringLiteral("P_CUSTOMERS"),
                   QStringLiteral("FIELD_TYPE")),
            QStringList({QStringLiteral("MIN_ID=INTEGER"), QStringLiteral("Name=VARCHAR(30)"),
                         QStringLiteral("ID=INTEGER"), QStringLiteral("lower out=VARCHAR(40)")}));
  // The same query a second time, now reading the domain. A parameter with a plain type gives an
  // empty value, so a caller can tell from it whether the domain's name or the type text applies.
  EXPECT_EQ(Column(FGenerator.QueryProcedureParameters, QStringLiteral("PROCEDURE_NAME"), QStringLiteral("P_CUSTOMERS"),
                   QStringLiteral("FIELD_DOMAIN")),
            QStringList({QStringLiteral("MIN_ID="), QStringLiteral("Name=FIRSTNAME"), QStringLiteral("ID="),
                         QStringLiteral("lower out=")}));
  // The return value of a function comes as a row of its own, with an empty name and the type OUT.
  // Code walking this query has to treat that row differently from a named parameter.
  EXPECT_EQ(Column(FGenerator.QueryFunctionParameters, QStringLiteral("OBJECT_NAME"), QStringLiteral("F_DOUBLE"),
                   QStringLiteral("PARAMETER_TYPE")),
            QStringList({QStringLiteral("X=IN"), QStringLiteral("=OUT")}));
}

TEST_F(SQLGenerator, ColumnQueryKeepsLongDefaultsAndDescriptionsWhole)
{
  // The default of REMARK is 153 characters long: 9 for the keyword and opening quote, three times
  // 45 for the repeated text, and 9 for the end. It is compared whole, so a query that cuts or
  // casts it to something shorter fails.
  const QStringList defaults = Column(FGenerator.QueryColumns, QStringLiteral("OBJECT_NAME"), QStringLiteral("CUSTOMER"),
                                      QStringLiteral("FIELD_DEFAULT_VALUE"));
  // As stored, keyword and all.
  const QString longDefault =
    QStringLiteral("DEFAULT '") + QStringLiteral("the quick brown fox jumps over the lazy dog, ").repeated(3) +
    QStringLiteral("and back'");
  EXPECT_TRUE(defaults.contains(QStringLiteral("REMARK=") + longDefault)) << defaults.join(u'\n').toStdString();
  // A column of a domain has no default of its own: the domain's stays the domain's.
  EXPECT_TRUE(defaults.contains(QStringLiteral("NOTE=")));
  EXPECT_TRUE(defaults.contains(QStringLiteral("BOOLEAN=")));
  const QStringList descriptions = Column(FGenerator.QueryColumns, QStringLiteral("OBJECT_NAME"),
                                          QStringLiteral("CUSTOMER"), QStringLiteral("FIELD_DESCRIPTION"));
  // The bound tells a whole description from one cut at 255 characters, which would come to 260
  // with the five of "NOTE=". If no row matches, value(0) gives an empty string and the check
  // fails instead of reading past the end.
  EXPECT_GT(descriptions.filter(QStringLiteral("NOTE=")).value(0).size(), 300);
}

TEST_F(SQLGenerator, ObjectTypeToStringGivesTheKeywords)
{
  // The numbers are the values of the enumerators, so this table also pins their order: inserting
  // a kind in the middle would shift the keywords after it. Codes without a keyword, and a code
  // far outside the range such as 99, give an empty string.
  const std::pair<int, const char*> cases[] = {
    {0, "TABLE"},     {1, "VIEW"},      {2, "PROCEDURE"}, {3, "FUNCTION"}, {4, "PACKAGE"}, {5, "TRIGGER"},
    {6, "SEQUENCE"},  {7, "EXCEPTION"}, {8, "ROLE"},      {9, "DOMAIN"},   {10, "INDEX"},  {11, ""},
    {12, ""},         {13, "COLLATION"}, {14, ""},        {20, ""},        {21, ""},       {22, ""},
    {99, ""}};
  for (const auto& [kind, keyword] : cases)
    EXPECT_EQ(TSQLGeneratorDataModule::ObjectTypeToString(TDBObjectType(kind)), QLatin1String(keyword)) << kind;
}

// The returned flag and the text are separate results. A kind that has no text returns true and
// adds nothing, while a table without triggers returns false.
TEST_F(SQLGenerator, CreateObjectDispatchesByKind)
{
  // This list is passed to the first four calls in turn, and the count of 0 after them covers all
  // four.
  TStringList strings;
  // UDFs have no text; neither have codes outside the kinds.
  EXPECT_TRUE(FGenerator.CreateObject(*FConnection, QStringLiteral("U_ABS"), otUDF, QString(), strings));
  // Casting from an integer gives values for which the generator has no case. They must fall
  // through without text or error, above the range of handled kinds as well as below zero.
  EXPECT_TRUE(FGenerator.CreateObject(*FConnection, QStringLiteral("CUSTOMER"), TDBObjectType(17), QString(), strings));
  EXPECT_TRUE(FGenerator.CreateObject(*FConnection, QStringLiteral("CUSTOMER"), TDBObjectType(-1), QString(), strings));
  // A table without triggers.
  TStringList names;
  // The list of names is an optional last argument; the calls above leave it out.
  EXPECT_FALSE(FGenerator.CreateObject(*FConnection, QStringLiteral("TYPES"), otObjectTriggers, QString(), strings, &names));
  EXPECT_EQ(strings.Count(), 0);
  EXPECT_EQ(names.Count(), 0);

  // Both lists are still empty at this point, which is why the lines of the first trigger can be
  // read at positions 0 and 1 below.
  EXPECT_TRUE(FGenerator.CreateObject(*FConnection, QStringLiteral("CUSTOMER"), otObjectTriggers, QString(), strings, &names));
  // The names are returned as stored, without quotes, whereas the statement for the same trigger
  // quotes it. Whoever puts such a name into SQL has to quote it first.
  EXPECT_EQ(names.ToStringList(), QStringList({QStringLiteral("T_CUSTOMER_BI"), QStringLiteral("Mixed Trigger")}));
  EXPECT_EQ(strings.Strings(0), QStringLiteral("CREATE OR ALTER TRIGGER T_CUSTOMER_BI FOR CUSTOMER"));
  EXPECT_EQ(strings.Strings(1), QStringLiteral("ACTIVE BEFORE INSERT POSITION 0"));
  EXPECT_TRUE(strings.ToStringList().contains(QStringLiteral("CREATE OR ALTER TRIGGER \"Mixed Trigger\" FOR CUSTOMER")));
  // The state, the combined events and the position all come from the stored trigger: an inactive
  // trigger is recreated as inactive.
  EXPECT_TRUE(strings.ToStringList().contains(QStringLiteral("INACTIVE AFTER UPDATE OR DELETE POSITION 5")));

  // With otGrant the kind says what to write and no longer what the object is, so the fourth
  // argument carries the object's kind as a keyword. The filter keeps the lines naming USER_V and
  // drops any other grantee's.
  EXPECT_EQ(Appended([&](TStrings& AStrings) {
              EXPECT_TRUE(FGenerator.CreateObject(*FConnection, QStringLiteral("V_CUSTOMER"), otGrant,
                                                  QStringLiteral("VIEW"), AStrings));
            }).filter(QStringLiteral("USER_V")),
            QStringList(QStringLiteral("GRANT SELECT ON V_CUSTOMER TO USER_V;")));
  // The same dispatch with otRevoke, which leads to the revoke text for the same privilege.
  EXPECT_EQ(Appended([&](TStrings& AStrings) {
              EXPECT_TRUE(FGenerator.CreateObject(*FConnection, QStringLiteral("V_CUSTOMER"), otRevoke,
                                                  QStringLiteral("VIEW"), AStrings));
            }).filter(QStringLiteral("USER_V")),
            QStringList(QStringLiteral("REVOKE SELECT ON V_CUSTOMER FROM USER_V;")));
}

TEST_F(SQLGenerator, AlterObjectSwitchesTriggersAndIgnoresOtherKinds)
{
  // For a trigger the string argument is the new state and ends the statement. The name is quoted
  // because it has lower-case letters and a blank.
  EXPECT_EQ(Appended([&](TStrings& AStrings) {
              FGenerator.AlterObject(*FConnection, QStringLiteral("Mixed Trigger"), otTrigger, QStringLiteral("INACTIVE"),
                                     AStrings);
            }),
            QStringList(QStringLiteral("ALTER TRIGGER \"Mixed Trigger\" INACTIVE;")));
  // These kinds leave the list as it was. Appended confirms that the seeded line is still there
  // and that nothing follows it.
  for (const TDBObjectType kind : {otTable, otUDF, otGrant, TDBObjectType(40)})
    EXPECT_TRUE(Appended([&](TStrings& AStrings) {
                  FGenerator.AlterObject(*FConnection, QStringLiteral("CUSTOMER"), kind, QString(), AStrings);
                }).isEmpty())
      << kind;
}

TEST_F(SQLGenerator, DropObjectByKind)
{
  const QString foreignKey = QueryText(*FConnection, QStringLiteral(
    "select trim(rdb$constraint_name) from rdb$relation_constraints where rdb$relation_name = 'Order' "
    "and rdb$constraint_type = 'FOREIGN KEY'"));
  struct TCase
  {
    // The name as stored in the database, without quotes; adding them where needed is the
    // generator's task.
    QString Name;
    TDBObjectType Kind;
    bool Commented;
    // An empty list means that nothing at all may be written.
    QStringList Expected;
  };
  // Quoting depends on more than letter case: BOOLEAN is all upper case but a reserved word, so it
  // is quoted. A constraint is dropped through ALTER TABLE, so the table has to be found from the
  // constraint's name, and without a table there is no statement. The UDF kind has an empty
  // keyword, which leaves two blanks after DROP.
  const TCase cases[] = {
    {QStringLiteral("CUSTOMER"), otTable, false, {QStringLiteral("DROP TABLE CUSTOMER;")}},
    {QStringLiteral("Mixed View"), otView, true, {QStringLiteral("-- DROP VIEW \"Mixed View\";")}},
    {QStringLiteral("R_READER"), otRole, true, {QStringLiteral("-- DROP ROLE R_READER;")}},
    {QStringLiteral("Mixed Sequence"), otSequence, false, {QStringLiteral("DROP SEQUENCE \"Mixed Sequence\";")}},
    {QStringLiteral("BOOLEAN"), otDomain, false, {QStringLiteral("DROP DOMAIN \"BOOLEAN\";")}},
    {QStringLiteral("UNICODE_NOCASE_X"), otCollation, false, {QStringLiteral("DROP COLLATION UNICODE_NOCASE_X;")}},
    {QStringLiteral("Mixed Trigger"), otTrigger, false, {QStringLiteral("DROP TRIGGER \"Mixed Trigger\";")}},
    {QStringLiteral("T_CUSTOMER_BI"), otObjectTriggers, false, {QStringLiteral("DROP TRIGGER T_CUSTOMER_BI;")}},
    {QStringLiteral("UQ_CUSTOMER_NAME"), otConstraint, false,
     {QStringLiteral("ALTER TABLE CUSTOMER DROP CONSTRAINT UQ_CUSTOMER_NAME;")}},
    {foreignKey, otConstraint, true,
     {QStringLiteral("-- ALTER TABLE \"Order\" DROP CONSTRAINT ") + foreignKey + u';'}},
    // A constraint dropped since it was listed.
    {QStringLiteral("NO_SUCH_CONSTRAINT"), otConstraint, false, {}},
    {QStringLiteral("U_ABS"), otUDF, false, {QStringLiteral("DROP  U_ABS;")}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(Drop(c.Name, c.Kind, c.Commented), c.Expected) << c.Name.toStdString();
}

// The table's comment comes first, then those of its columns; columns without a description are
// left out.
TEST_F(SQLGenerator, CommentsOfATableAndItsColumns)
{
  // Written with doubled quotes, as it appears inside a statement. Each of the four repetitions
  // has 89 characters here and 87 as stored, so the stored text has 348 and the statement's text
  // 356. The blank at its end has to survive too.
  const QString longDescription =
    QStringLiteral("A description longer than two hundred and fifty-five characters, with a ''quoted'' word. ")
      .repeated(4);
  EXPECT_EQ(Comments(QStringLiteral("CUSTOMER"), otTable),
            QStringList({QStringLiteral("COMMENT ON TABLE CUSTOMER IS 'The customers'' table';"),
                         QStringLiteral("COMMENT ON COLUMN CUSTOMER.ID IS 'Key';"),
                         QStringLiteral("COMMENT ON COLUMN CUSTOMER.NOTE IS '") + longDescription + QStringLiteral("';")}));
  // Each part of a column's name is quoted separately, and a quote inside an identifier is
  // doubled: the column named with "quote" in it becomes "with ""quote""".
  EXPECT_EQ(Comments(QStringLiteral("Order"), otTable),
            QStringList({QStringLiteral("COMMENT ON TABLE \"Order\" IS '") + longDescription + QStringLiteral("';"),
                         QStringLiteral("COMMENT ON COLUMN \"Order\".\"Amount\" IS 'Ünïcode amount';"),
                         QStringLiteral("COMMENT ON COLUMN \"Order\".\"with \"\"quote\"\"\" IS 'Quoted';")}));
  EXPECT_EQ(Comments(QStringLiteral("V_CUSTOMER"), otView),
            QStringList({QStringLiteral("COMMENT ON VIEW V_CUSTOMER IS 'Customer view';"),
                         QStringLiteral("COMMENT ON COLUMN V_CUSTOMER.NAME IS 'Name in the view';")}));
  // Nothing described, and an object dropped since it was listed.
  EXPECT_TRUE(Comments(QStringLiteral("TYPES"), otTable).isEmpty());
  // A missing table is not an error: it gives no lines, just like a table without descriptions.
  EXPECT_TRUE(Comments(QStringLiteral("NO_SUCH_TABLE"), otTable).isEmpty());
}

TEST(SQLGeneratorParameters, CommentsOfARoutinesParametersFollowItsOwn)
{
  // This test does not use the fixture, so it creates the folder and the modules itself.
  TSettingsTestFolder folder;
  TMainDataModule main;
  TSQLGeneratorDataModule generator;
  // A database of its own, so that the routines created below do not show up in the shared one. It
  // is declared before the connection, which is therefore closed before the database goes away.
  const TFirebirdTestDatabase database;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(database);
  // SET TERM makes ^ the end of a statement while the routines are created, because their bodies
  // contain semicolons. The comments are set for R before "b" on purpose of order: the output must
  // not follow the order in which they were written.
  RunFirebirdTestScript(*connection, QStringLiteral("SET TERM ^;\n"
                                                    "CREATE PROCEDURE P (A INTEGER, \"b\" INTEGER) RETURNS (R INTEGER) AS BEGIN END^\n"
                                                    "CREATE FUNCTION F (X INTEGER, Y INTEGER) RETURNS INTEGER AS BEGIN RETURN X; END^\n"
                                                    "SET TERM ;^\n"
                                                    "COMMENT ON PROCEDURE P IS 'Proc';\n"
                                                    "COMMENT ON PARAMETER P.R IS 'Out';\n"
                                                    "COMMENT ON PARAMETER P.\"b\" IS 'It''s b';\n"
                                                    "COMMENT ON PARAMETER F.Y IS 'Why';\n"));
  const auto comments = [&](const char* AName, TDBObjectType AKind) {
    TStringList strings;
    generator.CreateComments(*connection, QLatin1String(AName), AKind, strings);
    return strings.ToStringList();
  };
  // The parameters follow their place in the declaration, inputs before outputs: "b" comes before
  // R. A has no description and is skipped.
  EXPECT_EQ(comments("P", otProcedure), QStringList({"COMMENT ON PROCEDURE P IS 'Proc';",
                                                      "COMMENT ON PARAMETER P.\"b\" IS 'It''s b';",
                                                      "COMMENT ON PARAMETER P.R IS 'Out';"}));
  // F itself has no description, yet the comment of its parameter is still written. The parameters
  // must not depend on the routine having a comment.
  EXPECT_EQ(comments("F", otFunction), QStringList({"COMMENT ON PARAMETER F.Y IS 'Why';"}));
}

// The routines of a package, public and private, and their parameters keep their
// comments; a routine of the same name outside the package lends it none.
TEST(SQLGeneratorParameters, CommentsOfAPackagesRoutinesFollowItsOwn)
{
  TSettingsTestFolder folder;
  TMainDataModule main;
  TSQLGeneratorDataModule generator;
  const TFirebirdTestDatabase database;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(database);
  // The standalone P is created first and stays without any description, and it shares the
  // parameter name A with the packaged P. HIDDEN appears in the package body but not in its
  // header, which makes it private.
  RunFirebirdTestScript(*connection, QStringLiteral("SET TERM ^;\n"
                                                    "CREATE PROCEDURE P (A INTEGER) AS BEGIN END^\n"
                                                    "CREATE PACKAGE \"Pk\" AS BEGIN\n"
                                                    "  PROCEDURE P (A INTEGER, \"b\" INTEGER) RETURNS (R INTEGER);\n"
                                                    "  FUNCTION F (X INTEGER) RETURNS INTEGER;\n"
                                                    "END^\n"
                                                    "CREATE PACKAGE BODY \"Pk\" AS BEGIN\n"
                                                    "  FUNCTION HIDDEN (H INTEGER) RETURNS INTEGER AS BEGIN RETURN H; END\n"
                                                    "  PROCEDURE P (A INTEGER, \"b\" INTEGER) RETURNS (R INTEGER) AS BEGIN END\n"
                                                    "  FUNCTION F (X INTEGER) RETURNS INTEGER AS BEGIN RETURN HIDDEN(X); END\n"
                                                    "END^\n"
                                                    "SET TERM ;^\n"
                                                    "COMMENT ON PACKAGE \"Pk\" IS 'Package';\n"
                                                    "COMMENT ON PROCEDURE \"Pk\".P IS 'It''s packaged';\n"
                                                    "COMMENT ON PARAMETER \"Pk\".P.R IS 'Out';\n"
                                                    "COMMENT ON PARAMETER \"Pk\".P.\"b\" IS 'In b';\n"
                                                    "COMMENT ON PARAMETER \"Pk\".F.X IS 'Ex';\n"
                                                    "COMMENT ON FUNCTION \"Pk\".HIDDEN IS 'Private';\n"
                                                    "COMMENT ON PARAMETER \"Pk\".HIDDEN.H IS 'Private argument';\n"));
  const auto comments = [&](const char* AName, TDBObjectType AKind) {
    TStringList strings;
    generator.CreateComments(*connection, QLatin1String(AName), AKind, strings);
    return strings.ToStringList();
  };
  // The routines come sorted by name, F, HIDDEN, P, although the header declares P before F and
  // the body starts with HIDDEN. Each routine's parameters follow directly after it. F has no
  // description of its own but still contributes the one of X.
  EXPECT_EQ(comments("Pk", otPackage), QStringList({"COMMENT ON PACKAGE \"Pk\" IS 'Package';",
                                                     "COMMENT ON PARAMETER \"Pk\".F.X IS 'Ex';",
                                                     "COMMENT ON FUNCTION \"Pk\".HIDDEN IS 'Private';",
                                                     "COMMENT ON PARAMETER \"Pk\".HIDDEN.H IS 'Private argument';",
                                                     "COMMENT ON PROCEDURE \"Pk\".P IS 'It''s packaged';",
                                                     "COMMENT ON PARAMETER \"Pk\".P.\"b\" IS 'In b';",
                                                     "COMMENT ON PARAMETER \"Pk\".P.R IS 'Out';"}));
  // The standalone P must stay without lines, although the packaged P and two of its parameters
  // are described.
  EXPECT_TRUE(comments("P", otProcedure).isEmpty());
}

// A procedure or function outside packages has its own description, also when a package
// made before it holds a described routine of the same name.
TEST(SQLGeneratorParameters, ARoutineOutsidePackagesHasItsOwnComment)
{
  TSettingsTestFolder folder;
  TMainDataModule main;
  TSQLGeneratorDataModule generator;
  const TFirebirdTestDatabase database;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(database);
  // The package is created before the standalone routines, so its P and F are the earlier entries.
  // A lookup by name alone could then pick up the packaged descriptions.
  RunFirebirdTestScript(*connection, QStringLiteral("SET TERM ^;\n"
                                                    "CREATE PACKAGE PK AS BEGIN\n"
                                                    "  PROCEDURE P; FUNCTION F RETURNS INTEGER;\n"
                                                    "END^\n"
                                                    "CREATE PACKAGE BODY PK AS BEGIN\n"
                                                    "  PROCEDURE P AS BEGIN END\n"
                                                    "  FUNCTION F RETURNS INTEGER AS BEGIN RETURN 1; END\n"
                                                    "END^\n"
                                                    "CREATE PROCEDURE P AS BEGIN END^\n"
                                                    "CREATE FUNCTION F RETURNS INTEGER AS BEGIN RETURN 2; END^\n"
                                                    "CREATE PROCEDURE Q AS BEGIN END^\n"
                                                    "SET TERM ;^\n"
                                                    "COMMENT ON PROCEDURE PK.P IS 'Packaged P';\n"
                                                    "COMMENT ON FUNCTION PK.F IS 'Packaged F';\n"
                                                    "COMMENT ON PROCEDURE Q IS 'Own Q';\n"));
  const auto comments = [&](const char* AName, TDBObjectType AKind) {
    TStringList strings;
    generator.CreateComments(*connection, QLatin1String(AName), AKind, strings);
    return strings.ToStringList();
  };
  // The standalone P and F have no descriptions, so any line here would have come from the
  // package.
  EXPECT_TRUE(comments("P", otProcedure).isEmpty());
  EXPECT_TRUE(comments("F", otFunction).isEmpty());
  // The counterpart to the two checks above: a lookup that excluded too much and found no
  // standalone routine at all would pass those but fail here.
  EXPECT_EQ(comments("Q", otProcedure), QStringList({"COMMENT ON PROCEDURE Q IS 'Own Q';"}));
}

// The database's own description, its quotes doubled; none without one.
TEST(SQLGeneratorDatabaseComment, TheDatabasesDescription)
{
  TSettingsTestFolder folder;
  TMainDataModule main;
  TSQLGeneratorDataModule generator;
  const TFirebirdTestDatabase database;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(database);
  // Reads the description afresh on each call, so the same function serves for the state before
  // and after the script.
  const auto comment = [&] {
    TStringList strings;
    generator.CreateDatabaseComment(*connection, strings);
    return strings.ToStringList();
  };
  EXPECT_TRUE(comment().isEmpty());
  RunFirebirdTestScript(*connection, QStringLiteral("COMMENT ON DATABASE IS 'The clerks'' orders, Größe';"));
  // The output equals the statement that was run, so the text survives the way into the database
  // and back: one quote is stored and doubled again, and the letters outside ASCII are kept.
  EXPECT_EQ(comment(), QStringList({"COMMENT ON DATABASE IS 'The clerks'' orders, Größe';"}));
}

// Every kind reads the description from its own system table: the exception named like
// the described table has none of its own.
TEST_F(SQLGenerator, CommentOfEveryKindFromItsOwnTable)
{
  // A null pointer as the expected text means that no line may be written. That holds for CUSTOMER
  // as an exception and as a constraint, although the table of that name is described, and for the
  // UDF.
  const std::tuple<const char*, TDBObjectType, const char*> cases[] = {
    {"P_CUSTOMERS", otProcedure, "COMMENT ON PROCEDURE P_CUSTOMERS IS 'Lists customers';"},
    {"F_DOUBLE", otFunction, "COMMENT ON FUNCTION F_DOUBLE IS 'Doubles';"},
    {"PK_TOOLS", otPackage, "COMMENT ON PACKAGE PK_TOOLS IS 'Tools';"},
    {"T_CUSTOMER_BI", otTrigger, "COMMENT ON TRIGGER T_CUSTOMER_BI IS 'Fills the key';"},
    {"S_IDS", otSequence, "COMMENT ON SEQUENCE S_IDS IS 'Keys';"},
    {"E_FAIL", otException, "COMMENT ON EXCEPTION E_FAIL IS 'Failure';"},
    {"R_READER", otRole, "COMMENT ON ROLE R_READER IS 'Readers';"},
    {"FIRSTNAME", otDomain, "COMMENT ON DOMAIN FIRSTNAME IS 'First names';"},
    {"IX_ORDER_QUANTITY", otIndex, "COMMENT ON INDEX IX_ORDER_QUANTITY IS 'By quantity';"},
    {"UNICODE_NOCASE_X", otCollation, "COMMENT ON COLLATION UNICODE_NOCASE_X IS 'Case-blind';"},
    {"CUSTOMER", otException, nullptr},
    {"CUSTOMER", otConstraint, nullptr},
    {"U_ABS", otUDF, nullptr},
  };
  // Expected texts and names are decoded as UTF-8, and a null pointer turns into an empty list, so
  // that all cases share one comparison.
  for (const auto& [name, kind, expected] : cases)
    EXPECT_EQ(Comments(QString::fromUtf8(name), kind),
              expected ? QStringList(QString::fromUtf8(expected)) : QStringList())
      << name;
}

TEST_F(SQLGenerator, CommentFromGivenBytesOrWrittenAlways)
{
  // Calls the variant that is handed the description as bytes instead of reading it from the
  // database. AAlways decides what happens when those bytes are empty.
  const auto comment = [this](const QString& AName, TDBObjectType AKind, const QByteArray& ABytes, bool AAlways) {
    return Appended([&](TStrings& AStrings) {
      FGenerator.CreateComment(*FConnection, AName, AKind, ABytes, AAlways, AStrings);
    });
  };
  // With AAlways set, empty bytes give a statement with an empty text. Running it in Firebird
  // removes an existing description, so it also carries over the fact that there is none.
  EXPECT_EQ(comment(QStringLiteral("Mixed Sequence"), otSequence, QByteArray(), true),
            QStringList(QStringLiteral("COMMENT ON SEQUENCE \"Mixed Sequence\" IS '';")));
  // Without AAlways the same empty bytes write nothing, and an existing description would stay
  // untouched when the script runs.
  EXPECT_TRUE(comment(QStringLiteral("Mixed Sequence"), otSequence, QByteArray(), false).isEmpty());
  // Non-empty bytes are written whether or not AAlways is set. They are decoded as UTF-8 and the
  // quote is doubled.
  EXPECT_EQ(comment(QStringLiteral("CUSTOMER"), otTable, QStringLiteral("It's Ünïcode").toUtf8(), false),
            QStringList(QStringLiteral("COMMENT ON TABLE CUSTOMER IS 'It''s Ünïcode';")));
  // Bytes that are no UTF-8 must not overwrite the comment when the text is run.
  EXPECT_EQ(comment(QStringLiteral("CUSTOMER"), otTable, QByteArray("\xff\xfe broken"), true),
            QStringList(QStringLiteral("-- Can't encode comment, connection has wrong charset")));
  // Kinds that have no COMMENT ON form.
  EXPECT_TRUE(comment(QStringLiteral("UQ_CUSTOMER_NAME"), otConstraint, QByteArray("x"), true).isEmpty());
}

TEST_F(SQLGenerator, CommentTheConnectionsCharacterSetCannotHoldIsACommentLine)
{
  // Replaces the connection of the fixture for this test, closing the previous one. The character
  // set is chosen when connecting, so the existing connection cannot simply be switched.
  FConnection = OpenGeneratorConnection(*Database(), QStringLiteral("WIN1252"));
  // The table and one further description cannot be converted, and each gives its own line. As the
  // lines are SQL comments, a script containing them still runs and leaves the stored descriptions
  // alone.
  EXPECT_EQ(Comments(QStringLiteral("GTT_SESSION"), otTable),
            QStringList({QStringLiteral("-- Can't encode comment, connection has wrong charset"),
                         QStringLiteral("-- Can't encode comment, connection has wrong charset")}));
  // What the set holds is decoded from it.
  EXPECT_EQ(Comments(QStringLiteral("Order"), otTable).value(1),
            QStringLiteral("COMMENT ON COLUMN \"Order\".\"Amount\" IS 'Ünïcode amount';"));
}

// Each grantee gets one statement that gathers all privileges of the same kind of option. The
// statements are sorted by the grantee's name regardless of its kind, with upper case before lower
// case, so "lower user" comes last.
TEST_F(SQLGenerator, GrantsOfATableNameTheGranteesKindAndKeepColumnPrivileges)
{
  // Triggers, procedures, roles and views are named with their kind, users and PUBLIC without one.
  // Privileges on single columns list those columns behind the privilege: USER_C may update two
  // columns and reference one, in a single statement.
  EXPECT_EQ(Grants(QStringLiteral("CUSTOMER"), QStringLiteral("TABLE")),
            QStringList({
              QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO TRIGGER \"Mixed Trigger\";"),
              QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO PUBLIC;"),
              QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO PROCEDURE P_CUSTOMERS;"),
              QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO ROLE R_READER;"),
              QStringLiteral("GRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON TABLE CUSTOMER TO SYSDBA WITH GRANT OPTION;"),
              QStringLiteral("GRANT UPDATE (\"BOOLEAN\") ON TABLE CUSTOMER TO USER_B;"),
              QStringLiteral("GRANT UPDATE (\"FirstName\", NAME), REFERENCES (ID) ON TABLE CUSTOMER TO USER_C;"),
              QStringLiteral("GRANT SELECT, INSERT ON TABLE CUSTOMER TO USER_U WITH GRANT OPTION;"),
              QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO USER_V;"),
              QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO VIEW V_CUSTOMER;"),
              QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO \"lower user\";"),
            }));
  EXPECT_EQ(Grants(QStringLiteral("Order"), QStringLiteral("TABLE")).filter(QStringLiteral("Mixed Role")),
            QStringList(QStringLiteral(
              "GRANT SELECT, INSERT, UPDATE, DELETE, REFERENCES ON TABLE \"Order\" TO ROLE \"Mixed Role\";")));
  // The columns are quoted one by one and sorted like the grantees, so the name starting with Ü
  // stands behind those starting with ASCII letters.
  EXPECT_EQ(Grants(QStringLiteral("Order"), QStringLiteral("TABLE")).filter(QStringLiteral("USER_Q")),
            QStringList(QStringLiteral(
              "GRANT UPDATE (\"has blank\", \"with \"\"quote\"\"\", \"Ünïcode\") ON TABLE \"Order\" TO USER_Q;")));
}

TEST_F(SQLGenerator, GrantsToObjectsAndToUsersAndRolesComeApart)
{
  // Uses the overload of CreateGrants that takes a choice of grantees; the Grants helper calls the
  // one without it.
  const auto grants = [&](TGrantees AGrantees) {
    return Appended([&](TStrings& AStrings) {
      FGenerator.CreateGrants(*FConnection, QStringLiteral("CUSTOMER"), QStringLiteral("TABLE"), AGrantees, AStrings);
    });
  };
  const QStringList objects = grants(TGrantees::Objects);
  EXPECT_EQ(objects, QStringList({
                       QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO TRIGGER \"Mixed Trigger\";"),
                       QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO PROCEDURE P_CUSTOMERS;"),
                       QStringLiteral("GRANT SELECT ON TABLE CUSTOMER TO VIEW V_CUSTOMER;"),
                     }));
  // Joining the two parts changes the order, so both lists are sorted before they are compared.
  // Three grants to objects and eight to users and roles make the eleven of the whole table; a
  // grant missing or written on both sides would make the lists differ.
  QStringList together = grants(TGrantees::UsersAndRoles) + objects;
  QStringList all = Grants(QStringLiteral("CUSTOMER"), QStringLiteral("TABLE"));
  together.sort();
  all.sort();
  EXPECT_EQ(together, all) << "each grant on one side only, roles and PUBLIC with the users";
}

TEST_F(SQLGenerator, GrantsOfOtherKindsAreFilteredByTheirKind)
{
  // The exception named like the table has only its own privileges, and the other way round.
  EXPECT_EQ(Grants(QStringLiteral("CUSTOMER"), QStringLiteral("EXCEPTION")),
            QStringList({QStringLiteral("GRANT USAGE ON EXCEPTION CUSTOMER TO SYSDBA WITH GRANT OPTION;"),
                         QStringLiteral("GRANT USAGE ON EXCEPTION CUSTOMER TO USER_E;")}));
  // The other direction of the check above: USER_E holds a privilege on the exception and must not
  // appear among the grantees of the table with the same name.
  EXPECT_TRUE(Grants(QStringLiteral("CUSTOMER"), QStringLiteral("TABLE")).filter(QStringLiteral("USER_E")).isEmpty());
  // Procedures and functions are granted with EXECUTE, sequences and exceptions with USAGE, each
  // followed by the keyword of its kind.
  EXPECT_EQ(Grants(QStringLiteral("P_CUSTOMERS"), QStringLiteral("PROCEDURE")).filter(QStringLiteral("USER_U")),
            QStringList(QStringLiteral("GRANT EXECUTE ON PROCEDURE P_CUSTOMERS TO USER_U;")));
  EXPECT_EQ(Grants(QStringLiteral("F_DOUBLE"), QStringLiteral("FUNCTION")).filter(QStringLiteral("USER_U")),
            QStringList(QStringLiteral("GRANT EXECUTE ON FUNCTION F_DOUBLE TO USER_U WITH GRANT OPTION;")));
  EXPECT_EQ(Grants(QStringLiteral("S_IDS"), QStringLiteral("SEQUENCE")).filter(QStringLiteral("USER_U")),
            QStringList(QStringLiteral("GRANT USAGE ON SEQUENCE S_IDS TO USER_U;")));
  // A view's statement names no keyword.
  EXPECT_EQ(Grants(QStringLiteral("V_CUSTOMER"), QStringLiteral("VIEW")).filter(QStringLiteral("USER_V")),
            QStringList(QStringLiteral("GRANT SELECT ON V_CUSTOMER TO USER_V;")));
}

TEST_F(SQLGenerator, GrantsAndRevokesOfARoleAreItsMemberships)
{
  // For a role the statement has no ON part: the role's name takes the place of the privilege, and
  // the option is called ADMIN OPTION instead of GRANT OPTION.
  EXPECT_EQ(Grants(QStringLiteral("R_READER"), QStringLiteral("ROLE")),
            QStringList({QStringLiteral("GRANT R_READER TO USER_U WITH ADMIN OPTION;"),
                         QStringLiteral("GRANT R_READER TO USER_V;")}));
  // USER_U holds the role with the admin option, but the revoke does not mention it. The statement
  // takes away the membership itself, not merely the option.
  EXPECT_EQ(Revokes(QStringLiteral("R_READER"), QStringLiteral("ROLE")),
            QStringList({QStringLiteral("REVOKE R_READER FROM USER_U;"), QStringLiteral("REVOKE R_READER FROM USER_V;")}));
  EXPECT_EQ(Grants(QStringLiteral("Mixed Role"), QStringLiteral("ROLE")),
            QStringList(QStringLiteral("GRANT \"Mixed Role\" TO \"lower user\";")));
}

TEST_F(SQLGenerator, RevokesFollowTheGrantsWithoutTheirOption)
{
  // Each call sets its own filter: a function's call before does not narrow the table's.
  Grants(QStringLiteral("F_DOUBLE"), QStringLiteral("FUNCTION"));
  // Asks for the table right after the function on the same generator, so a filter left over from
  // the first call would show up as missing lines.
  const QStringList revokes = Revokes(QStringLiteral("CUSTOMER"), QStringLiteral("TABLE"));
  // One statement for each of the eleven grantees that the table has in the grants test.
  EXPECT_EQ(revokes.size(), 11);
  // USER_U was granted these privileges WITH GRANT OPTION. The revoke has no GRANT OPTION FOR, so
  // it withdraws the privileges themselves.
  EXPECT_TRUE(revokes.contains(QStringLiteral("REVOKE SELECT, INSERT ON TABLE CUSTOMER FROM USER_U;")));
  EXPECT_TRUE(revokes.contains(QStringLiteral("REVOKE UPDATE (\"FirstName\", NAME), REFERENCES (ID) ON TABLE CUSTOMER FROM USER_C;")));
  EXPECT_TRUE(revokes.contains(QStringLiteral("REVOKE SELECT ON TABLE CUSTOMER FROM ROLE R_READER;")));
  EXPECT_EQ(Revokes(QStringLiteral("V_CUSTOMER"), QStringLiteral("VIEW")).filter(QStringLiteral("USER_V")),
            QStringList(QStringLiteral("REVOKE SELECT ON V_CUSTOMER FROM USER_V;")));
}

// Grants and revokes behave differently for an object without privileges: the grant reminder
// depends on ShowEmptyGrants, the revoke reminder does not.
TEST_F(SQLGenerator, ObjectWithoutPrivilegesGivesTheReminders)
{
  EXPECT_TRUE(Grants(QStringLiteral("T_CUSTOMER_BI"), QStringLiteral("TRIGGER")).isEmpty());
  EXPECT_EQ(Revokes(QStringLiteral("T_CUSTOMER_BI"), QStringLiteral("TRIGGER")), RevokeReminder);
  // Changing the switch affects this test alone, because each test has a generator of its own.
  FGenerator.SetShowEmptyGrants(true);
  EXPECT_EQ(Grants(QStringLiteral("T_CUSTOMER_BI"), QStringLiteral("TRIGGER")), GrantReminder);
  // An object dropped since it was listed.
  EXPECT_EQ(Grants(QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("TABLE")), GrantReminder);
  // Switched off again, the same call must return to writing nothing, so the switch is looked at
  // on each call.
  FGenerator.SetShowEmptyGrants(false);
  EXPECT_TRUE(Grants(QStringLiteral("NO_SUCH_TABLE"), QStringLiteral("TABLE")).isEmpty());
}

TEST_F(SQLGenerator, FormatSQLPassesEveryPrivilegeStatementThroughTheFormatter)
{
  // The plain statements are collected first, while formatting is still off, and serve as input
  // for the expected results.
  const QStringList plain = Grants(QStringLiteral("R_READER"), QStringLiteral("ROLE")) +
                            Revokes(QStringLiteral("V_CUSTOMER"), QStringLiteral("VIEW"));
  FGenerator.SetFormatSQL(true);
  const QStringList formatted = Grants(QStringLiteral("R_READER"), QStringLiteral("ROLE")) +
                                Revokes(QStringLiteral("V_CUSTOMER"), QStringLiteral("VIEW"));
  // An assertion and not an expectation, since the loop indexes both lists by the same position
  // and would read past the end of a shorter one. It also requires that a formatted statement
  // remains one entry of the list.
  ASSERT_EQ(formatted.size(), plain.size());
  // The expected text comes from the formatter itself, so the test does not depend on a formatting
  // style. It shows that each statement is formatted on its own, for Firebird and with an empty
  // list of objects.
  for (qsizetype i = 0; i < plain.size(); ++i)
    EXPECT_EQ(formatted[i], FormatSQLText(plain[i], dbFirebird, TDBObjectList()));
}

TEST_F(SQLGenerator, LostConnectionRaisesAndKeepsWhatWasWritten)
{
  // The list is kept here instead of using Appended, because it has to be examined after calls
  // that raise an error.
  TStringList strings;
  // A successful call first puts real content into the list, so there is something that the
  // failing calls could damage.
  FGenerator.CreateGrants(*FConnection, QStringLiteral("R_READER"), QStringLiteral("ROLE"), strings);
  const QStringList before = strings.ToStringList();
  // Another attachment ends this one, as a server shutting down or an administrator would.
  const QString attachment = QueryText(*FConnection, QStringLiteral("select current_connection from rdb$database"));
  {
    // The second attachment lives just for this block and is closed before the checks begin.
    const std::unique_ptr<TConnection> admin = OpenGeneratorConnection(*Database());
    // Firebird ends an attachment when its row is deleted from MON$ATTACHMENTS. The number was
    // read beforehand over the connection that is now to be ended.
    ExecuteCommitted(*admin, QStringLiteral("delete from mon$attachments where mon$attachment_id = ") + attachment);
  }
  // The error has to reach the caller. Swallowing it would make a lost connection look like an
  // object without privileges.
  EXPECT_THROW(FGenerator.CreateGrants(*FConnection, QStringLiteral("CUSTOMER"), QStringLiteral("TABLE"), strings),
               EDAError);
  EXPECT_THROW(FGenerator.CreateComments(*FConnection, QStringLiteral("CUSTOMER"), otTable, strings), EDAError);
  // Neither failing call may leave a partial statement or a reminder behind.
  EXPECT_EQ(strings.ToStringList(), before);
  // The update count must be back at 0 after both errors; a list left inside an update would stay
  // in that state for whoever uses it next.
  EXPECT_EQ(strings.UpdateCount(), 0);
}

} // namespace
