// The text of tables, constraints, views and triggers, on a database built for the cases
// that are hard to write back, and its round trip into a fresh database.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Options.Container.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "tests/app/core/SQLGeneratorFamilies.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/QStringPrint.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>

namespace {

// The caller owns the database and each call builds another one, so a test that wants the script's
// tables to itself calls this again. The connection the script runs on is a temporary that ends
// with the statement, so it is gone before the database is handed over.
std::unique_ptr<TFirebirdTestDatabase> CreateTablesDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  RunFirebirdTestScript(
    *OpenGeneratorConnection(*database),
    QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/sqlgenerator/Tables.sql"))));
  return database;
}

// Lists compared as their lines, so that a failure shows them as text.
QString Lines(const QStringList& ALines)
{
  return ALines.join(u'\n');
}

// The differences come first and the whole generated text after an empty line, so a failed round
// trip can be read against the statements that caused it. It gives a std::string because
// googletest prints that as plain text.
std::string RoundTripReport(const TRoundTripResult& AResult)
{
  return (AResult.Differences.join(u'\n') + QStringLiteral("\n\n") + AResult.Text.join(u'\n')).toStdString();
}

// The default of column D of DEFAULTS with its quotes: three times 45 characters and the last 8
// make 143, or 145 with the quotes. It must stay the same as the value in Tables.sql.
const QString LongDefault = QStringLiteral("'") +
                            QStringLiteral("the quick brown fox jumps over the lazy dog, ").repeated(3) +
                            QStringLiteral("and back'");

// The tests here share one database, built once, while the settings folder, the generator and the
// connection are made anew for each test. A test must therefore leave the database as it found it,
// but may change options of the generator or replace FConnection without touching the next test.
class SQLGeneratorTables : public ::testing::Test
{
protected:
  static void SetUpTestSuite() { Database() = CreateTablesDatabase(); }
  // Resetting here ends the database with the suite instead of leaving it to the destruction of
  // statics at program exit.
  static void TearDownTestSuite() { Database().reset(); }
  // Returns a reference to the pointer so that the set-up can fill it and the tear-down can empty
  // it. It is null outside those two calls, so it may be dereferenced only while a test of this
  // suite runs.
  static std::unique_ptr<TFirebirdTestDatabase>& Database()
  {
    static std::unique_ptr<TFirebirdTestDatabase> database;
    return database;
  }

  // What CreateObject appends after the line a caller wrote before.
  QStringList Created(const QString& AName, TDBObjectType AKind, const QString& AKindText = QString())
  {
    // The line put in first shows that CreateObject adds to the list rather than replacing it. It
    // is checked and taken off again, so the tests compare only what was generated.
    TStringList strings;
    strings.Add(QStringLiteral("-- before"));
    EXPECT_TRUE(FGenerator.CreateObject(*FConnection, AName, AKind, AKindText, strings));
    // A count other than 0 would mean that an update begun on the caller's list was not ended.
    EXPECT_EQ(strings.UpdateCount(), 0);
    QStringList lines = strings.ToStringList();
    EXPECT_EQ(lines.takeFirst(), QStringLiteral("-- before"));
    return lines;
  }

  // Finds names the server made up, which can't be written down in a test. Both arguments go into
  // the SQL as they are, so they must hold no apostrophe, and without an ORDER BY the answer is
  // definite only where the table has a single constraint of that type.
  QString ConstraintName(const QString& ATable, const QString& AType)
  {
    return QueryText(*FConnection, QStringLiteral("SELECT TRIM(rdb$constraint_name) FROM rdb$relation_constraints "
                                                  "WHERE rdb$relation_name = '%1' AND rdb$constraint_type = '%2'")
                                     .arg(ATable, AType));
  }

  // Members are made in the order of declaration and destroyed in reverse, so the settings folder
  // is there before the data module and the generator and outlasts both.
  TSettingsTestFolder FFolder;
  TMainDataModule FMain;
  TSQLGeneratorDataModule FGenerator;
  // Opened for each test from the suite's database, which SetUpTestSuite must have made by then.
  // As the last member it is closed first, before the generator that worked on it goes.
  std::unique_ptr<TConnection> FConnection = OpenGeneratorConnection(*Database());
};

// The padding counts only the columns inside the block: NAME has four characters, so ID is
// followed by three spaces, though TOTAL is longer. In COMPUTED_FIRST, C would land behind A when
// added and so needs POSITION 1, while "Later" is last anyway and needs no move.
TEST_F(SQLGeneratorTables, TableOfSevenLinesWithItsComputedColumnLast)
{
  EXPECT_EQ(Lines(Created(QStringLiteral("T"), otTable)), Lines(QStringList({QStringLiteral("CREATE TABLE T"), QStringLiteral("("),
                         QStringLiteral("  ID   INTEGER NOT NULL,"), QStringLiteral("  NAME VARCHAR(40) DEFAULT 'x',"),
                         QStringLiteral("  CONSTRAINT PK_T PRIMARY KEY (ID)"), QStringLiteral(");"),
                         QStringLiteral("ALTER TABLE T ADD TOTAL COMPUTED BY (ID);")})));
  // Computed columns first and between are left out of the block without a stray comma;
  // added after it, one that stood before others goes back to its place.
  EXPECT_EQ(Lines(Created(QStringLiteral("COMPUTED_FIRST"), otTable)), Lines(QStringList({QStringLiteral("CREATE TABLE COMPUTED_FIRST"), QStringLiteral("("), QStringLiteral("  A INTEGER"),
                         QStringLiteral(");"), QStringLiteral("ALTER TABLE COMPUTED_FIRST ADD C COMPUTED BY (CURRENT_DATE - 1);"),
                         QStringLiteral("ALTER TABLE COMPUTED_FIRST ALTER COLUMN C POSITION 1;"),
                         QStringLiteral("ALTER TABLE COMPUTED_FIRST ADD \"Later\" COMPUTED BY (A + 1);")})));
}

// The quotes count towards the width: "Name" takes six characters with them, so ID is followed by
// five spaces.
TEST_F(SQLGeneratorTables, NamesArePaddedToTheLongestQuotedName)
{
  EXPECT_EQ(Lines(Created(QStringLiteral("Mixed"), otTable)), Lines(QStringList({QStringLiteral("CREATE TABLE \"Mixed\""), QStringLiteral("("),
                         QStringLiteral("  ID     INTEGER,"), QStringLiteral("  \"Name\" VARCHAR(10)"),
                         QStringLiteral(");")})));
  // The name has 31 characters, 33 with its quotes, and serves as table, column and key column at
  // once. Being the longest in its own table, it is followed by a single space.
  const QString name = QStringLiteral("\"Thirty-one characters, quoted!!\"");
  EXPECT_EQ(Lines(Created(QStringLiteral("Thirty-one characters, quoted!!"), otTable)), Lines(QStringList({QStringLiteral("CREATE TABLE ") + name, QStringLiteral("("),
                         QStringLiteral("  ") + name + QStringLiteral(" INTEGER NOT NULL,"),
                         QStringLiteral("  PRIMARY KEY (") + name + QStringLiteral(")"), QStringLiteral(");")})));
}

// Defaults are written as stored but for their one DEFAULT keyword; a column of a text
// type names its character set when it is not the database's; a column of a domain has
// only the default and collation that override the domain's.
TEST_F(SQLGeneratorTables, ColumnDefaultsDomainsCharacterSetsAndCollations)
{
  // The literal of C itself begins with the word default, so only the keyword in front may be
  // dropped, not the word wherever it occurs. J names a collation but no character set, and E
  // shows no default because the one it has is its domain's.
  EXPECT_EQ(Lines(Created(QStringLiteral("DEFAULTS"), otTable)), Lines(QStringList({QStringLiteral("CREATE TABLE DEFAULTS"), QStringLiteral("("),
                         QStringLiteral("  A INTEGER DEFAULT 0,"), QStringLiteral("  B VARCHAR(10) DEFAULT 'Ab',"),
                         QStringLiteral("  C VARCHAR(20) DEFAULT 'default Ab',"),
                         QStringLiteral("  D VARCHAR(300) DEFAULT ") + LongDefault + u',',
                         QStringLiteral("  E D_CODE,"), QStringLiteral("  F D_CODE DEFAULT 'Cd' NOT NULL,"),
                         QStringLiteral("  G TIMESTAMP DEFAULT CURRENT_TIMESTAMP,"),
                         QStringLiteral("  H VARCHAR(10) CHARACTER SET WIN1252 DEFAULT 'x' NOT NULL COLLATE WIN_PTBR,"),
                         QStringLiteral("  I BLOB SUB_TYPE TEXT CHARACTER SET ISO8859_1,"),
                         QStringLiteral("  J VARCHAR(10) COLLATE UNICODE_CI,"),
                         QStringLiteral("  K CHAR(3) CHARACTER SET OCTETS,"),
                         QStringLiteral("  L D_CODE COLLATE UNICODE_CI"), QStringLiteral(");")})));
}

// The option for restart values is switched several times here, so each expectation holds only for
// the setting made last before it.
TEST_F(SQLGeneratorTables, IdentityColumnsAndTemporaryTables)
{
  EXPECT_EQ(Lines(Created(QStringLiteral("IDS"), otTable)), Lines(QStringList({QStringLiteral("CREATE TABLE IDS"), QStringLiteral("("),
                         QStringLiteral("  ID   BIGINT GENERATED BY DEFAULT AS IDENTITY NOT NULL,"),
                         QStringLiteral("  NOTE VARCHAR(10) NOT NULL"), QStringLiteral(");")})));
  // A column that starts elsewhere than at 0 starts there again, whether or not it has counted.
  OptionsContainer()->SetSourceCreateSequenceAlterValue(false);
  // With the option off the start is still written, since it belongs to the column's definition
  // and is not a restart.
  EXPECT_EQ(Lines(Created(QStringLiteral("STARTED_IDS"), otTable)), Lines(QStringList({QStringLiteral("CREATE TABLE STARTED_IDS"), QStringLiteral("("),
                         QStringLiteral("  ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 1000) NOT NULL,"),
                         QStringLiteral("  PRIMARY KEY (ID)"), QStringLiteral(");")})));
  // A column that has counted on restarts where the table's counts, as the option makes
  // a sequence's text restart at its value; a value given by hand counts nothing.
  OptionsContainer()->SetSourceCreateSequenceAlterValue(true);
  // The text without a restart, used for both settings, so the two comparisons below differ by
  // exactly the one ALTER TABLE line.
  const QStringList counted = {QStringLiteral("CREATE TABLE \"Counted ids\""), QStringLiteral("("),
                               QStringLiteral("  \"Id\" INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL,"),
                               QStringLiteral("  N    INTEGER"), QStringLiteral(");")};
  // The number written is the one the identity stands at, not the next key: with 2 here the
  // following insert gets 3, in the same way as a restart at 0 is followed by key 1 in the round
  // trip below.
  EXPECT_EQ(Lines(Created(QStringLiteral("Counted ids"), otTable)),
            Lines(counted + QStringList(QStringLiteral("ALTER TABLE \"Counted ids\" ALTER COLUMN \"Id\" RESTART WITH 2;"))));
  OptionsContainer()->SetSourceCreateSequenceAlterValue(false);
  EXPECT_EQ(Lines(Created(QStringLiteral("Counted ids"), otTable)), Lines(counted));
  // The query's text is set afresh for every table, from the text it was made with.
  EXPECT_EQ(FGenerator.QueryColumns.SQL().count(QLatin1String("field_indentity_type")), 1);
  // Four table texts have been made by now. Had the replacement been made in the text left by the
  // previous call, the field could have piled up; its single occurrence and the missing mark show
  // that each call started from the original text.
  EXPECT_FALSE(FGenerator.QueryColumns.SQL().contains(QLatin1String("/*IDENTITY*/")));

  // The ON COMMIT clause belongs to the same statement, so the closing parenthesis stands without
  // a semicolon and the terminator moves to the clause's line.
  EXPECT_EQ(Lines(Created(QStringLiteral("GTT_D"), otTable)), Lines(QStringList({QStringLiteral("CREATE GLOBAL TEMPORARY TABLE GTT_D"), QStringLiteral("("),
                         QStringLiteral("  ID INTEGER"), QStringLiteral(")"), QStringLiteral("ON COMMIT DELETE ROWS;")})));
  // The first two lines, the CREATE line and the opening parenthesis, are skipped; what matters
  // here is the key inside the block and PRESERVE in the clause.
  EXPECT_EQ(Lines(Created(QStringLiteral("GTT_P"), otTable).mid(2)), Lines(QStringList({QStringLiteral("  ID INTEGER NOT NULL,"), QStringLiteral("  PRIMARY KEY (ID)"),
                         QStringLiteral(")"), QStringLiteral("ON COMMIT PRESERVE ROWS;")})));
  // A table dropped since it was listed.
  EXPECT_TRUE(Created(QStringLiteral("NO_SUCH_TABLE"), otTable).isEmpty());
}

// Restarting an identity column needs its value, which only a user with the USAGE right
// on the column's sequence may read: another gets the table's text all the same, the
// restart left out and its reason in a comment.
TEST_F(SQLGeneratorTables, AnIdentityValueTheUserMayNotReadLeavesOnlyTheRestartOut)
{
  // The connection opens with its usual user, so it is closed, given the other name and opened
  // again for that name to count. FConnection stays with the owner for the comparison at the end.
  auto clerk = OpenGeneratorConnection(*Database());
  clerk->Disconnect();
  clerk->SetUsername(QStringLiteral("NO_RIGHTS"));
  clerk->Connect();
  OptionsContainer()->SetSourceCreateSequenceAlterValue(true);
  TStringList strings;
  // Failing to read the value is not a failure of the whole text, so the result is still true.
  EXPECT_TRUE(FGenerator.CreateObject(*clerk, QStringLiteral("Counted ids"), otTable, QString(), strings));
  QStringList lines = strings.ToStringList();
  // Taking the last line needs a list that has one, so the test stops here if nothing was written.
  ASSERT_FALSE(lines.isEmpty());
  const QString reason = lines.takeLast();
  EXPECT_EQ(Lines(lines), Lines(QStringList({QStringLiteral("CREATE TABLE \"Counted ids\""), QStringLiteral("("),
                                             QStringLiteral("  \"Id\" INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL,"),
                                             QStringLiteral("  N    INTEGER"), QStringLiteral(");")})));
  // The server numbers the sequence behind an identity column itself, so the pattern accepts
  // whatever digits follow RDB$. The anchors at both ends also require that the message fits on
  // one line.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^-- The value of column \"Id\" could not be read: "
                                                "no permission for USAGE access to GENERATOR RDB\\$\\d+$"))
                .match(reason)
                .hasMatch())
    << reason.toStdString();
  // Formatted, the comment stays as written.
  FGenerator.SetFormatSQL(true);
  // CreateObject appends, so without this the formatted text would follow the first one in the
  // list.
  strings.Clear();
  FGenerator.CreateObject(*clerk, QStringLiteral("Counted ids"), otTable, QString(), strings);
  EXPECT_EQ(strings.ToStringList().last(), reason);
  // Switched back because the last check compares the owner's text unformatted.
  FGenerator.SetFormatSQL(false);
  // Its owner's text restarts it.
  EXPECT_EQ(Created(QStringLiteral("Counted ids"), otTable).last(),
            QStringLiteral("ALTER TABLE \"Counted ids\" ALTER COLUMN \"Id\" RESTART WITH 2;"));
}

TEST_F(SQLGeneratorTables, ForeignKeysAndChecksFollowTheTableUnlessLeftOut)
{
  // The unique constraint stays within the block, unlike the foreign keys and checks, and so is
  // part of what remains when those are left out.
  const QStringList table = {QStringLiteral("CREATE TABLE CHILD"), QStringLiteral("("), QStringLiteral("  X INTEGER,"),
                             QStringLiteral("  Y INTEGER,"), QStringLiteral("  Z INTEGER,"),
                             QStringLiteral("  UNIQUE (Z)"), QStringLiteral(");")};
  // Foreign keys come before checks, and each check is followed by an empty line. The first
  // check's source ends in a line comment, so its closing parenthesis goes on a line of its own;
  // on the same line it would be part of the comment. The second has no such ending and closes at
  // once.
  const QStringList keysAndChecks = {
    // The rules other than RESTRICT, and the columns paired by their position in the key.
    QStringLiteral("ALTER TABLE CHILD ADD CONSTRAINT FK_CHILD FOREIGN KEY (Y, X) REFERENCES PARENT (C, A) "
                   "ON DELETE CASCADE;"),
    QStringLiteral("ALTER TABLE CHILD ADD FOREIGN KEY (Z, X) REFERENCES PARENT (A, B) ON UPDATE SET NULL "
                   "ON DELETE NO ACTION;"),
    QStringLiteral("ALTER TABLE CHILD"), QStringLiteral("  ADD CONSTRAINT \"Check z\" CHECK (Z > 0 /* positive -- still */"),
    QStringLiteral("    OR Z IS NULL -- or nothing"), QStringLiteral("  );"), QString(),
    QStringLiteral("ALTER TABLE CHILD"), QStringLiteral("  ADD CHECK (X <> 0);"), QString()};
  EXPECT_EQ(Lines(Created(QStringLiteral("CHILD"), otTable)), Lines(table + keysAndChecks));
  // Despite its name the kind text leaves out the checks as well: only the table's own block is
  // expected.
  EXPECT_EQ(Lines(Created(QStringLiteral("CHILD"), otTable, QStringLiteral("NO_FOREIGN_KEYS"))), Lines(table));

  TStringList strings, names;
  // The list of names receives the system's names too, although the text of the second check is
  // written without one. That lets a caller address a constraint the DDL did not name.
  EXPECT_TRUE(FGenerator.CreateChecks(*FConnection, QStringLiteral("CHILD"), strings, &names));
  EXPECT_EQ(names.Count(), 2);
  EXPECT_EQ(names.Strings(0), QStringLiteral("Check z"));
  EXPECT_TRUE(names.Strings(1).startsWith(QLatin1String("INTEG_")));
  strings.Clear();
  EXPECT_TRUE(FGenerator.CreateForeignKeys(*FConnection, QStringLiteral("CHILD"), strings));
  // The first two entries are the foreign keys, so called alone the method writes just those,
  // without the checks.
  EXPECT_EQ(Lines(strings.ToStringList()), Lines(keysAndChecks.mid(0, 2)));
  strings.Clear();
  // T has neither checks nor foreign keys: both calls answer false and write nothing. The list of
  // names is passed along with its two entries from before and keeps them, so it is not cleared by
  // the call.
  EXPECT_FALSE(FGenerator.CreateChecks(*FConnection, QStringLiteral("T"), strings, &names));
  EXPECT_FALSE(FGenerator.CreateForeignKeys(*FConnection, QStringLiteral("T"), strings));
  EXPECT_EQ(strings.Count(), 0);
  EXPECT_EQ(names.Count(), 2);
}

TEST_F(SQLGeneratorTables, OneConstraintByItsKind)
{
  // These constraints were declared without names, so the server numbered them and their names
  // have to be asked for.
  const QString primaryKey = ConstraintName(QStringLiteral("Thirty-one characters, quoted!!"), QStringLiteral("PRIMARY KEY"));
  const QString unique = ConstraintName(QStringLiteral("CHILD"), QStringLiteral("UNIQUE"));
  const QString notNull = ConstraintName(QStringLiteral("T"), QStringLiteral("NOT NULL"));
  // If the server had not named them this way, the cases below would no longer cover constraints
  // with a system name, so the test stops.
  ASSERT_TRUE(primaryKey.startsWith(QLatin1String("INTEG_")));
  ASSERT_TRUE(notNull.startsWith(QLatin1String("INTEG_")));
  // A NOT NULL constraint and an unknown name both give no text, yet Created still expects
  // CreateObject to return true. So an empty result, not the return value, tells a caller that
  // nothing was written.
  const std::pair<QString, QStringList> cases[] = {
    {primaryKey,
     {QStringLiteral("ALTER TABLE \"Thirty-one characters, quoted!!\" ADD PRIMARY KEY (\"Thirty-one characters, quoted!!\");")}},
    // A named primary key is written without its name too.
    {QStringLiteral("PK_T"), {QStringLiteral("ALTER TABLE T ADD PRIMARY KEY (ID);")}},
    {QStringLiteral("FK_CHILD"),
     {QStringLiteral("ALTER TABLE CHILD ADD CONSTRAINT FK_CHILD FOREIGN KEY (Y, X) REFERENCES PARENT (C, A) "
                     "ON DELETE CASCADE;")}},
    {QStringLiteral("Check z"),
     {QStringLiteral("ALTER TABLE CHILD"), QStringLiteral("  ADD CONSTRAINT \"Check z\" CHECK (Z > 0 /* positive -- still */"),
      QStringLiteral("    OR Z IS NULL -- or nothing"), QStringLiteral("  );")}},
    {QStringLiteral("UQ_PARENT"), {QStringLiteral("ALTER TABLE PARENT ADD CONSTRAINT UQ_PARENT UNIQUE (C, A);")}},
    {unique, {QStringLiteral("ALTER TABLE CHILD ADD UNIQUE (Z);")}},
    {notNull, {}},
    {QStringLiteral("NO_SUCH_CONSTRAINT"), {}},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(Lines(Created(name, otConstraint)), Lines(expected)) << name.toStdString();
}

TEST_F(SQLGeneratorTables, GetConstraintNameLeavesTheSystemsNamesOut)
{
  // A name is taken for the system's by its beginning, in upper or lower case: INTEG_ with the
  // underscore, or RDB$. INTEGRITY has no underscore there and so is kept. A result ends in a
  // space, so it can be put straight before the constraint's text, and an empty one adds nothing.
  const std::pair<const char*, const char*> cases[] = {
    {"PK_T", "CONSTRAINT PK_T "},   {"Check z", "CONSTRAINT \"Check z\" "}, {"INTEG_12", ""},
    {"integ_3", ""},                {"RDB$5", ""},                          {"rdb$primary1", ""},
    {"INTEGRITY", "CONSTRAINT INTEGRITY "}};
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(TSQLGeneratorDataModule::GetConstraintName(QString::fromUtf8(name), 3), QString::fromUtf8(expected)) << name;
}

// The column list is written when the view's columns are not named as its select names
// them; a source ending in a line comment gets its terminator on a line of its own.
TEST_F(SQLGeneratorTables, ViewsWithTheirColumnListsWhereNeeded)
{
  // V_LIST needs its list because B + 1 has no name of its own. "Mixed View" gets one even though
  // the alias in its select gives the same name, as the column is called otherwise in PARENT. In
  // V_COMMENTED a semicolon on the last line would vanish into the comment.
  const std::pair<const char*, QStringList> cases[] = {
    {"V_SIMPLE", {QStringLiteral("CREATE VIEW V_SIMPLE"), QStringLiteral("AS SELECT A FROM PARENT;")}},
    {"V_LIST", {QStringLiteral("CREATE VIEW V_LIST (P, Q)"), QStringLiteral("AS SELECT A, B + 1 FROM PARENT;")}},
    {"Mixed View",
     {QStringLiteral("CREATE VIEW \"Mixed View\" (\"Renamed\", B)"),
      QStringLiteral("AS SELECT A AS \"Renamed\", B FROM PARENT;")}},
    {"V_CHECKED",
     {QStringLiteral("CREATE VIEW V_CHECKED"),
      QStringLiteral("AS SELECT A, B FROM PARENT WHERE A > 0 WITH CHECK OPTION;")}},
    {"V_COMMENTED",
     {QStringLiteral("CREATE VIEW V_COMMENTED"), QStringLiteral("AS SELECT A FROM PARENT -- the last line"),
      QStringLiteral(";")}},
    {"NO_SUCH_VIEW", {}},
    // A table is no view.
    {"PARENT", {}},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(Lines(Created(QString::fromUtf8(name), otView)), Lines(expected)) << name;
}

TEST_F(SQLGeneratorTables, SourcesTheConnectionCannotDecodeAreCommentLines)
{
  // WIN1252 has no Cyrillic letters, so the view's source can't be brought into the connection's
  // character set. Only the source is lost: the header with its column list is still written, and
  // the comment stands in place of the select. The new connection replaces the fixture's for this
  // test alone.
  FConnection = OpenGeneratorConnection(*Database(), QStringLiteral("WIN1252"));
  EXPECT_EQ(Lines(Created(QStringLiteral("V_CYRILLIC"), otView)), Lines(QStringList({QStringLiteral("CREATE VIEW V_CYRILLIC (K)"),
                         QStringLiteral("-- Can't encode view source, connection has wrong charset")})));
}

TEST_F(SQLGeneratorTables, TriggersOfARelationInTheirOrderWithTheirState)
{
  TStringList strings, names;
  // For this kind the name is that of the relation, not of a trigger. The names of its triggers
  // are collected in the same order as their texts, by position: T_ZERO at 0, then "Five" at 5.
  EXPECT_TRUE(FGenerator.CreateObject(*FConnection, QStringLiteral("CHILD"), otObjectTriggers, QString(), strings, &names));
  EXPECT_EQ(Lines(names.ToStringList()), Lines(QStringList({QStringLiteral("T_ZERO"), QStringLiteral("Five")})));
  // A body that ends in END takes the semicolon directly, while the one that ends in a line
  // comment gets it on the next line. An empty line closes each trigger and keeps them apart.
  EXPECT_EQ(Lines(strings.ToStringList()), Lines(QStringList({QStringLiteral("CREATE OR ALTER TRIGGER T_ZERO FOR CHILD"),
                         QStringLiteral("ACTIVE BEFORE INSERT POSITION 0"), QStringLiteral("AS"), QStringLiteral("BEGIN"),
                         QStringLiteral("  IF (NEW.Z IS NULL) THEN NEW.Z = NEXT VALUE FOR S_KEYS;"),
                         QStringLiteral("END;"), QString(),
                         QStringLiteral("CREATE OR ALTER TRIGGER \"Five\" FOR CHILD"),
                         QStringLiteral("INACTIVE AFTER UPDATE OR DELETE POSITION 5"), QStringLiteral("AS"),
                         QStringLiteral("BEGIN"), QStringLiteral("  IF (OLD.X = 0) THEN EXIT;"),
                         QStringLiteral("END -- refused"), QStringLiteral(";"), QString()})));
  // A trigger may belong to a view, whose name is quoted in the FOR clause by the same rule as a
  // table's. Only the two header lines are compared.
  EXPECT_EQ(Lines(Created(QStringLiteral("T_VIEW"), otTrigger).mid(0, 2)), Lines(QStringList({QStringLiteral("CREATE OR ALTER TRIGGER T_VIEW FOR \"Mixed View\""),
                         QStringLiteral("ACTIVE BEFORE INSERT POSITION 3")})));
  EXPECT_TRUE(Created(QStringLiteral("NO_SUCH_TRIGGER"), otTrigger).isEmpty());
}

// Triggers of the database and of DDL statements belong to no relation.
TEST_F(SQLGeneratorTables, DatabaseAndDDLTriggersHaveNoRelation)
{
  // The header has no FOR clause in these cases. Several DDL events are joined by OR, as in T_DDL,
  // but a trigger for all of them is written with the single phrase ANY DDL STATEMENT and not as a
  // long list.
  const std::pair<const char*, QStringList> cases[] = {
    {"T_COMMIT",
     {QStringLiteral("CREATE OR ALTER TRIGGER T_COMMIT"), QStringLiteral("ACTIVE ON TRANSACTION COMMIT POSITION 2"),
      QStringLiteral("AS BEGIN END;"), QString()}},
    {"T_DDL",
     {QStringLiteral("CREATE OR ALTER TRIGGER T_DDL"),
      QStringLiteral("ACTIVE BEFORE CREATE TABLE OR ALTER TABLE OR DROP MAPPING POSITION 1"),
      QStringLiteral("AS BEGIN END;"), QString()}},
    {"T_ANY_DDL",
     {QStringLiteral("CREATE OR ALTER TRIGGER T_ANY_DDL"), QStringLiteral("INACTIVE AFTER ANY DDL STATEMENT POSITION 0"),
      QStringLiteral("AS BEGIN END;"), QString()}},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(Lines(Created(QString::fromUtf8(name), otTrigger)), Lines(expected)) << name;
}

TEST_F(SQLGeneratorTables, AlterTriggerWritesTheActivityAsGiven)
{
  const auto altered = [this](const QString& AActivity) {
    TStringList strings;
    FGenerator.AlterObject(*FConnection, QStringLiteral("Tr"), otTrigger, AActivity, strings);
    return strings.ToStringList();
  };
  EXPECT_EQ(Lines(altered(QStringLiteral("ACTIVE"))), Lines(QStringList(QStringLiteral("ALTER TRIGGER \"Tr\" ACTIVE;"))));
  EXPECT_EQ(Lines(altered(QStringLiteral("INACTIVE"))), Lines(QStringList(QStringLiteral("ALTER TRIGGER \"Tr\" INACTIVE;"))));
  // The empty activity leaves the space before the semicolon, which shows that the text is put in
  // as it is, with no check and no default.
  EXPECT_EQ(Lines(altered(QString())), Lines(QStringList(QStringLiteral("ALTER TRIGGER \"Tr\" ;"))));
}

TEST_F(SQLGeneratorTables, FormatSQLFormatsTheWholeTableViewAndTriggerText)
{
  // The unformatted texts are taken first, while formatting is still off, because the expected
  // results are worked out from them.
  const QStringList table = Created(QStringLiteral("Mixed"), otTable);
  const QStringList view = Created(QStringLiteral("V_SIMPLE"), otView);
  const QStringList trigger = Created(QStringLiteral("T_COMMIT"), otTrigger);
  FGenerator.SetFormatSQL(true);
  // The table's pass takes in what the caller wrote before it.
  const QStringList tableNames{QStringLiteral("Mixed")}, columnNames{QStringLiteral("ID"), QStringLiteral("Name")};
  // The lists of names are handed over as pointers, so the string lists they point to must live
  // until the formatter has run.
  TDBObjectList tableLists;
  tableLists.TableList = &tableNames;
  tableLists.ColumnList = &columnNames;
  TStringList expected;
  // The lines are joined by CR LF and formatted in one pass with the caller's line in front, since
  // formatting the table's lines by themselves could give another result.
  expected.SetText(FormatSQLText((QStringLiteral("-- before\r\n") + table.join(QStringLiteral("\r\n"))),
                                 dbFirebird, tableLists));
  // Created is not used here: it takes the first line off and compares it, whereas this check
  // needs the whole list as the formatter left it.
  TStringList formatted;
  formatted.Add(QStringLiteral("-- before"));
  FGenerator.CreateObject(*FConnection, QStringLiteral("Mixed"), otTable, QString(), formatted);
  EXPECT_EQ(Lines(formatted.ToStringList()), Lines(expected.ToStringList()));
  // Makes sure that formatting changed something; otherwise the comparison before it would also
  // pass if the option had no effect.
  EXPECT_NE(formatted.ToStringList(), QStringList(QStringLiteral("-- before")) + table);

  const QStringList viewNames{QStringLiteral("V_SIMPLE")};
  TDBObjectList viewLists;
  viewLists.ViewList = &viewNames;
  // Of a view only the select is formatted: the CREATE VIEW line stays as it was and is put back
  // in front for the comparison.
  expected.SetText(FormatSQLText(view[1], dbFirebird, viewLists));
  EXPECT_EQ(Lines(Created(QStringLiteral("V_SIMPLE"), otView)), Lines(QStringList(view[0]) + expected.ToStringList()));
  // For a trigger just the body, its third line, goes through the formatter. The two header lines
  // before it and the empty line after it stay as they are.
  expected.SetText(FormatSQLText(trigger[2], dbFirebird, TDBObjectList()));
  EXPECT_EQ(Lines(Created(QStringLiteral("T_COMMIT"), otTrigger)), Lines(trigger.mid(0, 2) + expected.ToStringList() + QStringList(QString())));
}

// Has no shared database or connection: the tests here make databases of their own, and some of
// them insert rows or build tables that the others must not see.
class SQLGeneratorTablesRoundTrip : public ::testing::Test
{
protected:
  TSettingsTestFolder FFolder;
  TMainDataModule FMain;
  TSQLGeneratorDataModule FGenerator;
};

// A table made from its text hands out the key its original hands out next, wherever the
// original's identity started and whatever it stands at, 0 included: a column that began
// below 0 and counted up to it, and one restarted at 0 after it had begun at 100.
TEST_F(SQLGeneratorTablesRoundTrip, AnIdentityMadeAgainHandsOutTheOriginalsNextKey)
{
  // The order counts: the texts are made and the keys are listed in it, and the expected strings
  // below follow it.
  const QStringList tables = {QStringLiteral("FROM_BELOW"), QStringLiteral("BACK_TO_ZERO"), QStringLiteral("UNUSED_START"),
                              QStringLiteral("COUNTED"), QStringLiteral("UNUSED")};
  const TFirebirdTestDatabase original;
  // A start of n makes n + 1 the first key here. FROM_BELOW hands out -2, -1 and 0 and so stands
  // at 0; BACK_TO_ZERO hands out 101 and is then set to 0; UNUSED_START stands at 100 without
  // having handed out a key.
  RunFirebirdTestScript(*OpenGeneratorConnection(original),
                        QStringLiteral("CREATE TABLE FROM_BELOW (ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH -3), N INTEGER);\n"
                                       "INSERT INTO FROM_BELOW (N) VALUES (1);\n"
                                       "INSERT INTO FROM_BELOW (N) VALUES (2);\n"
                                       "INSERT INTO FROM_BELOW (N) VALUES (3);\n"
                                       "CREATE TABLE BACK_TO_ZERO (ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 100), N INTEGER);\n"
                                       "INSERT INTO BACK_TO_ZERO (N) VALUES (1);\n"
                                       "ALTER TABLE BACK_TO_ZERO ALTER COLUMN ID RESTART WITH 0;\n"
                                       "CREATE TABLE UNUSED_START (ID INTEGER GENERATED BY DEFAULT AS IDENTITY (START WITH 100), N INTEGER);\n"
                                       "CREATE TABLE COUNTED (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, N INTEGER);\n"
                                       "INSERT INTO COUNTED (N) VALUES (1);\n"
                                       "CREATE TABLE UNUSED (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, N INTEGER);\n"));
  // Without this option the text would hold no restarts, and the copy of COUNTED would begin again
  // at 1 instead of going on with 2.
  OptionsContainer()->SetSourceCreateSequenceAlterValue(true);
  // Gathers the texts of the five tables, since each call appends, and is then run as one script.
  TStringList text;
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(original);
    for (const QString& table : tables)
      EXPECT_TRUE(FGenerator.CreateObject(*connection, table, otTable, QString(), text));
  }
  const TFirebirdTestDatabase copy;
  RunFirebirdTestScript(*OpenGeneratorConnection(copy), text.Text());
  // Asking for the next key uses it up, because a row is really inserted. It may therefore run
  // only once on each database for the expected numbers to hold, and on the original only after
  // the text was taken.
  const auto nextKeys = [&tables](const TFirebirdTestDatabase& ADatabase) {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
    QStringList keys;
    for (const QString& table : tables)
      keys << table + u' ' + QueryText(*connection, QStringLiteral("INSERT INTO %1 (N) VALUES (0) RETURNING ID").arg(table));
    return keys.join(u'\n');
  };
  // The keys are one above where each identity stands: 0 gives 1 for FROM_BELOW and BACK_TO_ZERO,
  // 100 gives 101, and the single row of COUNTED gives 2.
  EXPECT_EQ(nextKeys(copy), QStringLiteral("FROM_BELOW 1\nBACK_TO_ZERO 1\nUNUSED_START 101\nCOUNTED 2\nUNUSED 1"))
    << text.Text().toStdString();
  EXPECT_EQ(nextKeys(original), QStringLiteral("FROM_BELOW 1\nBACK_TO_ZERO 1\nUNUSED_START 101\nCOUNTED 2\nUNUSED 1"));
  // Where the column made from the text stands already, no restart follows it.
  EXPECT_FALSE(text.Text().contains(QLatin1String("UNUSED_START ALTER COLUMN"))) << text.Text().toStdString();
  // The space after UNUSED keeps this search from matching UNUSED_START, which has its own check.
  EXPECT_FALSE(text.Text().contains(QLatin1String("UNUSED ALTER COLUMN"))) << text.Text().toStdString();
}

// From Firebird 4 on an identity column starts at 1 unless told, and may count by any
// step: its start is always written there, and its step wherever it is not 1.
TEST(SQLGeneratorIdentityOptions, TheStartAndTheStepAsStored)
{
  struct TCase
  {
    qint64 Start;
    qint64 Increment;
    // The server's major version, which decides what may be left out: at 3 a start of 0 with a
    // step of 1 needs no options, whereas from 4 on the same pair is written as START WITH 0.
    int Major;
    const char* Options;
  };
  // Nonempty options begin with a space, so they can follow the column's text directly. The lowest
  // 64-bit value is written as a subtraction because 9223372036854775808 alone does not fit the
  // signed type before the minus is applied.
  const TCase cases[] = {
    {0, 1, 3, ""},
    {100, 1, 3, " (START WITH 100)"},
    {-3, 1, 3, " (START WITH -3)"},
    {1, 1, 4, " (START WITH 1)"},
    {0, 1, 4, " (START WITH 0)"},
    {100, -1, 4, " (START WITH 100 INCREMENT BY -1)"},
    {-9223372036854775807 - 1, 5, 5, " (START WITH -9223372036854775808 INCREMENT BY 5)"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(IdentityOptions(c.Start, c.Increment, c.Major), QLatin1String(c.Options))
      << c.Start << " by " << c.Increment << " on " << c.Major;
}

// Computed columns too keep their places.
TEST_F(SQLGeneratorTablesRoundTrip, TablesConstraintsViewsAndTriggers)
{
  // Uses a database of its own rather than the one of the other fixture, which is reachable only
  // through that class.
  const std::unique_ptr<TFirebirdTestDatabase> database = CreateTablesDatabase();
  // The families are listed so that what is needed comes first: constraints need their tables,
  // views select from tables, and triggers belong to either.
  const TRoundTripResult result =
    RunRoundTrip(FGenerator, *database, {TablesFamily(), ConstraintsFamily(), ViewsFamily(), TriggersFamily()});
  EXPECT_TRUE(result.Differences.isEmpty()) << RoundTripReport(result);
}

TEST_F(SQLGeneratorTablesRoundTrip, ConstraintsOneByOne)
{
  const std::unique_ptr<TFirebirdTestDatabase> database = CreateTablesDatabase();
  // The same round trip with one family exchanged: the constraints are written one at a time as
  // objects instead of together for their table, so both ways of writing them are held to the same
  // result.
  const TRoundTripResult result =
    RunRoundTrip(FGenerator, *database, {TablesFamily(), ConstraintObjectsFamily(), ViewsFamily(), TriggersFamily()});
  EXPECT_TRUE(result.Differences.isEmpty()) << RoundTripReport(result);
}

TEST_F(SQLGeneratorTablesRoundTrip, TableOfAThousandColumns)
{
  const TFirebirdTestDatabase database;
  {
    QStringList columns;
    for (int i = 1; i <= 1000; ++i)
      columns << QStringLiteral("\"Column %1 of a wide table\" INTEGER").arg(i);
    // The names differ only in their number, and the longest still has just 27 characters, within
    // the 31 that older servers allow.
    ExecuteCommitted(*OpenGeneratorConnection(database),
                     QStringLiteral("CREATE TABLE \"Wide\" (") + columns.join(QStringLiteral(", ")) + u')');
  }
  const TRoundTripResult result = RunRoundTrip(FGenerator, database, {TablesFamily()});
  EXPECT_TRUE(result.Differences.isEmpty()) << RoundTripReport(result);
  // The CREATE line, the opening parenthesis, 1000 columns and the closing line make 1003. The
  // test stops on another count, because the indexes below rely on it.
  ASSERT_EQ(result.Text.size(), 1003);
  // Index 2 is the first column. Its number is three digits shorter than 1000, so four spaces
  // follow it where the longest name has one.
  EXPECT_EQ(result.Text[2], QStringLiteral("  \"Column 1 of a wide table\"    INTEGER,"));
  // The last column, at index 1001, has no comma after it.
  EXPECT_EQ(result.Text[1001], QStringLiteral("  \"Column 1000 of a wide table\" INTEGER"));
}

// On a dialect 1 connection a division gives a floating-point number; the lengths of text
// types stay whole numbers wherever the type text is written.
TEST_F(SQLGeneratorTablesRoundTrip, TextLengthsOfADialectOneDatabaseAreWholeNumbers)
{
  // Declared before the connection, so it is destroyed after it and the folder is removed only
  // when the connection to the file in it is gone.
  const QTemporaryDir folder(TFirebirdTestEnvironment::Folder() + QStringLiteral("/dialect1-XXXXXX"));
  const std::unique_ptr<TConnection> connection = CreateDialectOneDatabase(folder.filePath(QStringLiteral("dialect1.fdb")));
  // On dialect 3 a division of whole numbers stays whole, so the test would pass there without
  // having tried anything; it stops unless the database really is of dialect 1.
  ASSERT_EQ(connection->DatabaseSQLDialect(), 1);
  const auto text = [&](const QString& AName, TDBObjectType AKind) {
    TStringList strings;
    EXPECT_TRUE(FGenerator.CreateObject(*connection, AName, AKind, QString(), strings));
    return strings.ToStringList().join(u'\n');
  };
  // A table, a domain and a procedure, since each writes its types in a text of its own. The
  // fragments include the parenthesis after the length, so a length written as 20.000 would not
  // match.
  const struct
  {
    const char* Name;
    TDBObjectType Kind;
    const char* Declared;
  } cases[] = {{"T", otTable, "NAME VARCHAR(20),"}, {"D_CODE", otDomain, "AS CHAR(3)"}, {"P", otProcedure, "A VARCHAR(5)"}};
  for (const auto& c : cases)
  {
    const QString created = text(QLatin1String(c.Name), c.Kind);
    EXPECT_TRUE(created.contains(QLatin1String(c.Declared))) << created.toStdString();
  }
  // Drops the database through its open connection, before the temporary folder is cleared.
  connection->DropDatabase();
}

} // namespace
