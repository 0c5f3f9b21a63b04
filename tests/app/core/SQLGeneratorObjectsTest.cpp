// The DDL of routines, packages, domains, sequences, exceptions, roles, indices and
// collations, on the fixture database.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Options.Container.h"
#include "platform/Exception.h"
#include "platform/StringList.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/app/core/SQLGeneratorObjectFamilies.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/FirebirdTestScripts.h"
#include "tests/support/PageFetches.h"
#include "tests/support/QStringPrint.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Fixture for the tests that read the shared database. The database is made once for the suite,
// while googletest builds a new fixture object for each test, so the data modules, the generator
// and the connection start fresh each time. A switch such as SetFormatSQL or a replaced query
// therefore ends with its test. Tests that need other objects, or that create some, make a
// database of their own, so that the shared one stays as the expected texts describe it.
class SQLGeneratorObjects : public ::testing::Test
{
protected:
  // Runs before the first fixture object exists, which is why the database lives in static storage
  // rather than in a member.
  static void SetUpTestSuite() { Database() = CreateGeneratorFixtureDatabase(); }
  // Drops the database while the test program is still running instead of leaving it to static
  // destruction at exit. The connections of the fixture objects are gone by then, since each
  // object is destroyed with its test.
  static void TearDownTestSuite() { Database().reset(); }
  // Holds the suite's one database in a function-local static. The return is a reference to the
  // pointer itself, so that set-up can assign to it and tear-down can reset it.
  static std::unique_ptr<TFirebirdTestDatabase>& Database()
  {
    static std::unique_ptr<TFirebirdTestDatabase> database;
    return database;
  }

  // Runs CreateObject into an empty list and returns the lines; without AConnection the fixture's
  // own connection is used. CreateObject must return true even for a name that does not exist:
  // such an object shows as an empty list, not as a failed call. The empty QString is the slot
  // that the domain test fills with "NO CHECK".
  QStringList Create(const QString& AName, TDBObjectType AKind, TConnection* AConnection = nullptr)
  {
    TStringList strings;
    EXPECT_TRUE(FGenerator.CreateObject(AConnection ? *AConnection : *FConnection, AName, AKind, QString(), strings));
    return strings.ToStringList();
  }
  // The counterpart of Create for AlterObject. No result of the call is checked here, so a test
  // has to judge by the lines returned.
  QStringList Alter(const QString& AName, TDBObjectType AKind, TConnection* AConnection = nullptr)
  {
    TStringList strings;
    FGenerator.AlterObject(AConnection ? *AConnection : *FConnection, AName, AKind, QString(), strings);
    return strings.ToStringList();
  }

  // Members are built in this order and destroyed in reverse: the settings folder is in place
  // before the data modules are made, and the connection, declared last, closes first.
  TSettingsTestFolder FFolder;
  TMainDataModule FMain;
  TSQLGeneratorDataModule FGenerator;
  // Opened anew for each test. It dereferences the suite's pointer, so SetUpTestSuite must have
  // filled it.
  std::unique_ptr<TConnection> FConnection = OpenGeneratorConnection(*Database());
};

TEST_F(SQLGeneratorObjects, ProcedureTexts)
{
  // Widths traced: in P the longest name is LONG_NAME with 9 characters, so A and the output R are
  // both padded to 9 plus a blank. In P_CUSTOMERS the longest is "lower out", 11 characters with
  // its quotes, so ID gets 10 blanks after its 2 letters. A row that stops at AS checks the header
  // alone.
  const std::pair<const char*, QStringList> cases[] = {
    // The names padded to the longest of inputs and outputs; a domain in place of the type.
    {"P",
     {"CREATE OR ALTER PROCEDURE P", "(", "  A         INTEGER,", "  LONG_NAME D", ")", "RETURNS", "(",
      "  R         VARCHAR(10)", ")", "AS", "BEGIN", "  R = 'x';", "  SUSPEND;", "END;"}},
    {"P_NO_PARAMETERS", {"CREATE OR ALTER PROCEDURE P_NO_PARAMETERS", "AS", "BEGIN END;"}},
    // Outputs only.
    {"P_OUT_ONLY",
     {"CREATE OR ALTER PROCEDURE P_OUT_ONLY", "RETURNS", "(", "  N INTEGER", ")", "AS", "BEGIN",
      "  N = GEN_ID(S_42, 0);", "  SUSPEND; -- the last row", "END;"}},
    // A quoted name is as wide as it is written.
    {"P_CUSTOMERS",
     {"CREATE OR ALTER PROCEDURE P_CUSTOMERS", "(", "  MIN_ID      INTEGER,", "  \"Name\"      FIRSTNAME", ")",
      "RETURNS", "(", "  ID          INTEGER,", "  \"lower out\" VARCHAR(40)", ")", "AS"}},
    // TYPE OF a domain and of a column, character set, NOT NULL, collation and defaults.
    {"P_PARAMETERS",
     {"CREATE OR ALTER PROCEDURE P_PARAMETERS", "(", "  A           INTEGER,", "  C           TYPE OF D_CODE,",
      "  D           TYPE OF COLUMN ITEM.LABEL,", "  E           D_AMOUNT,",
      "  F           VARCHAR(10) CHARACTER SET WIN1252 NOT NULL COLLATE PXW_INTL,", "  G           INTEGER = 5,",
      "  H           VARCHAR(10) DEFAULT 'x''y'", ")", "RETURNS", "(",
      "  \"lower out\" VARCHAR(10) COLLATE UNICODE_CI,", "  R           D_FLAG,", "  S           BIGINT NOT NULL", ")",
      "AS"}},
  };
  for (const auto& [name, expected] : cases)
  {
    const QStringList text = Create(QLatin1String(name), otProcedure);
    // Compares as many lines as the row lists, so a longer body after them is ignored. A text
    // shorter than the row still fails, because mid then returns fewer lines than expected.
    EXPECT_EQ(text.mid(0, expected.size()), expected) << name;
  }
}

TEST_F(SQLGeneratorObjects, FunctionTexts)
{
  // Unlike a procedure's outputs, a function's result is written on the RETURNS line itself,
  // without parentheses or a name. A function without inputs has no parameter block at all, as
  // "Mixed Function" and F_TEXT show.
  const std::pair<const char*, QStringList> cases[] = {
    {"F_DOUBLE", {"CREATE OR ALTER FUNCTION F_DOUBLE", "(", "  X INTEGER", ")", "RETURNS INTEGER", "AS",
                  "BEGIN RETURN X * 2; END;"}},
    {"Mixed Function", {"CREATE OR ALTER FUNCTION \"Mixed Function\"", "RETURNS VARCHAR(10)", "AS",
                        "BEGIN RETURN 'x'; END;"}},
    // Only the inputs set the width; NOT NULL and DETERMINISTIC are kept.
    {"F_DETERMINISTIC", {"CREATE OR ALTER FUNCTION F_DETERMINISTIC", "(", "  X INTEGER NOT NULL,",
                         "  Y TYPE OF COLUMN ITEM.ID = 1", ")", "RETURNS INTEGER NOT NULL DETERMINISTIC", "AS"}},
    {"F_TEXT", {"CREATE OR ALTER FUNCTION F_TEXT", "RETURNS VARCHAR(5) CHARACTER SET WIN1252 COLLATE WIN_PTBR", "AS",
                "BEGIN", "  RETURN 'x';", "END;"}},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(Create(QString::fromUtf8(name), otFunction).mid(0, expected.size()), expected) << name;
}

TEST_F(SQLGeneratorObjects, PackageAndItsRoutinesGiveThePackageText)
{
  // The list has 11 elements, although the text has more lines: the header's source and the body's
  // source are one element each, with their line breaks inside. The terminator ^ is joined to the
  // end of each source, and the SET TERM pair around them keeps the semicolons inside from ending
  // the statement.
  const QStringList tools = {"SET TERM ^;",
                             "",
                             "CREATE OR ALTER PACKAGE PK_TOOLS",
                             "AS",
                             "BEGIN\n  FUNCTION TWICE (X INTEGER) RETURNS INTEGER;\n  PROCEDURE NOTHING;\nEND ^",
                             "",
                             "RECREATE PACKAGE BODY PK_TOOLS",
                             "AS",
                             "BEGIN\n  FUNCTION TWICE (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X * 2; END\n"
                             "  PROCEDURE NOTHING AS BEGIN END\nEND ^",
                             "",
                             "SET TERM ;^"};
  EXPECT_EQ(Create(QStringLiteral("PK_TOOLS"), otPackage), tools);
  // A routine that exists only inside a package has no statement of its own, so asking for it by
  // name must give exactly the same list as asking for the package.
  EXPECT_EQ(Create(QStringLiteral("NOTHING"), otProcedure), tools);
  EXPECT_EQ(Create(QStringLiteral("TWICE"), otFunction), tools);

  // A header without a body.
  EXPECT_EQ(Create(QStringLiteral("PK_HEADER_ONLY"), otPackage),
            QStringList({"SET TERM ^;", "", "CREATE OR ALTER PACKAGE PK_HEADER_ONLY", "AS",
                         "BEGIN\n  PROCEDURE LATER;\nEND ^", "", "SET TERM ;^"}));
  // P_IN lives in a package whose name needs quotes. The elements follow the layout above: index 2
  // is the header's first line and index 6 the body's.
  const QStringList mixed = Create(QStringLiteral("P_IN"), otProcedure);
  // An assertion rather than an expectation, because the lines below index into the list and would
  // read past its end if the text were shorter.
  ASSERT_EQ(mixed.size(), 11);
  EXPECT_EQ(mixed[2], QStringLiteral("CREATE OR ALTER PACKAGE \"Pk Mixed\""));
  EXPECT_EQ(mixed[6], QStringLiteral("RECREATE PACKAGE BODY \"Pk Mixed\""));
  EXPECT_EQ(Create(QStringLiteral("F_IN"), otFunction), mixed);
  // An unknown package gives no lines, while the call itself still reports success, which Create
  // checks.
  EXPECT_TRUE(Create(QStringLiteral("NO_SUCH_PACKAGE"), otPackage).isEmpty());
}

// A routine's header written before a table it takes a column type of: the column's own
// type stands in, for quoted and bare names; without such tables the header keeps the
// TYPE OF COLUMN.
TEST_F(SQLGeneratorObjects, AHeaderTakesTheTypeOfAColumnOfATableMadeLater)
{
  // A database for this test alone. The connection is declared after it and so is destroyed before
  // it.
  TFirebirdTestDatabase database;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(database);
  // The columns cover three ways to resolve a type: ID is a plain type with NOT NULL, "Net" is
  // based on a domain and has a default, and CODE belongs to a table whose name needs no quotes.
  // KEPT is the control, a table that is not listed as made later.
  RunFirebirdTestScript(*connection, QStringLiteral(R"SQL(
CREATE DOMAIN D_MONEY AS NUMERIC(18, 2);
CREATE TABLE "Order Line" (ID INTEGER NOT NULL, "Net" D_MONEY DEFAULT 0, NOTE VARCHAR(10));
CREATE TABLE ORDER_BARE (CODE CHAR(3));
CREATE TABLE KEPT (K SMALLINT);
SET TERM ^;
CREATE PROCEDURE P_LINE (X TYPE OF COLUMN "Order Line".ID, N TYPE OF COLUMN "Order Line".NOTE) AS BEGIN END^
CREATE FUNCTION F_LINE RETURNS TYPE OF COLUMN "Order Line"."Net" AS BEGIN RETURN 0; END^
CREATE PACKAGE PK_LINE AS
BEGIN
  FUNCTION NET (ID TYPE OF COLUMN "Order Line".ID) RETURNS TYPE OF COLUMN order_bare.code;
  PROCEDURE KEEP (X TYPE OF COLUMN "Order Line"."Net", Y TYPE OF COLUMN KEPT.K);
END^
SET TERM ;^
)SQL"));
  // ALater names the tables that do not exist yet when the header runs. The result is a stub with
  // an empty body, not the routine's source, joined into one string so that a whole header can be
  // compared at once.
  const auto header = [&](const char* AName, TDBObjectType AKind, const QStringList& ALater) {
    TStringList strings;
    FGenerator.CreateRoutineHeader(*connection, QLatin1String(AName), AKind, strings, ALater);
    return strings.ToStringList().join(u'\n');
  };
  // The names are given as the database stores them, without quotes. ORDER_BARE must also match
  // the package's order_bare.code, since an unquoted name is folded to upper case.
  const QStringList later{"Order Line", "ORDER_BARE"};
  // The column's type alone is taken over: ID is INTEGER NOT NULL in its table, yet the parameter
  // becomes plain INTEGER.
  EXPECT_EQ(header("P_LINE", otProcedure, later),
            QStringLiteral("CREATE PROCEDURE P_LINE\n(\n  X INTEGER,\n  N VARCHAR(10)\n)\nAS\nBEGIN\nEND;"));
  // A column based on a domain becomes TYPE OF that domain instead of NUMERIC(18, 2), so the link
  // to D_MONEY is kept. The column's DEFAULT 0 is not carried along.
  EXPECT_EQ(header("F_LINE", otFunction, later),
            QStringLiteral("CREATE FUNCTION F_LINE\nRETURNS TYPE OF D_MONEY\nAS\nBEGIN\nEND;"));
  // KEPT is made before the header: its column type stays.
  EXPECT_EQ(header("PK_LINE", otPackage, later),
            QStringLiteral("CREATE PACKAGE PK_LINE\nAS\nBEGIN\n"
                           "  FUNCTION NET (ID INTEGER) RETURNS CHAR(3);\n"
                           "  PROCEDURE KEEP (X TYPE OF D_MONEY, Y TYPE OF COLUMN KEPT.K);\nEND;"));
  // The same routines with an empty list: nothing is made later, so each reference stays as it was
  // written, including the lower-case order_bare.code.
  EXPECT_TRUE(header("P_LINE", otProcedure, {}).contains(QLatin1String("X TYPE OF COLUMN \"Order Line\".ID,")));
  EXPECT_TRUE(header("PK_LINE", otPackage, {}).contains(QLatin1String("RETURNS TYPE OF COLUMN order_bare.code;")));
}

// A routine outside a package is written as itself, also when a package holds a routine
// of the same name: neither the package's text nor its routine's parameters take its place.
TEST_F(SQLGeneratorObjects, AStandaloneRoutineNamedLikeAPackagedOneIsItself)
{
  // Each pair of namesakes differs in its parameters: X VARCHAR(5) inside the package, A INTEGER
  // outside. The packaged procedure also has an output Y, so a mix-up would show as a wrong type,
  // an extra parameter or a stray RETURNS block.
  TFirebirdTestDatabase database;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(database);
  RunFirebirdTestScript(*connection, QStringLiteral(
    "SET TERM ^;\n"
    "CREATE PACKAGE PK AS BEGIN PROCEDURE SAME (X VARCHAR(5)) RETURNS (Y VARCHAR(5)); "
    "FUNCTION SAME_F (X VARCHAR(5)) RETURNS VARCHAR(5); END^\n"
    "CREATE PACKAGE BODY PK AS BEGIN PROCEDURE SAME (X VARCHAR(5)) RETURNS (Y VARCHAR(5)) AS BEGIN Y = X; END "
    "FUNCTION SAME_F (X VARCHAR(5)) RETURNS VARCHAR(5) AS BEGIN RETURN X; END END^\n"
    "CREATE PROCEDURE SAME (A INTEGER) AS BEGIN END^\n"
    "CREATE FUNCTION SAME_F (A INTEGER) RETURNS INTEGER AS BEGIN RETURN A; END^\n"
    "SET TERM ;^\nCOMMIT;\n"));
  // The whole list is compared, not just its beginning, so a single line taken from the packaged
  // namesake fails the test.
  EXPECT_EQ(Create(QStringLiteral("SAME"), otProcedure, connection.get()),
            QStringList({"CREATE OR ALTER PROCEDURE SAME", "(", "  A INTEGER", ")", "AS", "BEGIN END;"}));
  EXPECT_EQ(Create(QStringLiteral("SAME_F"), otFunction, connection.get()),
            QStringList({"CREATE OR ALTER FUNCTION SAME_F", "(", "  A INTEGER", ")", "RETURNS INTEGER", "AS",
                         "BEGIN RETURN A; END;"}));
}

// A routine's parameters are looked up by its name, not found by reading the parameters
// of every routine: in a database of thousands of routines the source script writes each
// of them in turn.
TEST_F(SQLGeneratorObjects, ARoutinesParametersAreReadWithoutPassingOverTheOtherRoutines)
{
  TFirebirdTestDatabase database;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(database);
  // The package is created first, so its two routines are in the system tables along with the 80
  // standalone ones made below.
  QString script = QStringLiteral("SET TERM ^;\n"
                                  "CREATE PACKAGE PK AS BEGIN PROCEDURE IN_PACKAGE (X INTEGER); "
                                  "FUNCTION F_IN_PACKAGE (X INTEGER) RETURNS INTEGER; END^\n"
                                  "CREATE PACKAGE BODY PK AS BEGIN PROCEDURE IN_PACKAGE (X INTEGER) AS BEGIN END "
                                  "FUNCTION F_IN_PACKAGE (X INTEGER) RETURNS INTEGER AS BEGIN RETURN X; END END^\n");
  // Forty procedures and forty functions with parameters give a full scan enough rows to be
  // noticed. One arg call fills both %1 marks, as Qt replaces each occurrence of the
  // lowest-numbered marker.
  for (int i = 0; i < 40; ++i)
    script += QStringLiteral("CREATE PROCEDURE P_%1 (A INTEGER, B VARCHAR(5)) RETURNS (C INTEGER) AS BEGIN END^\n"
                             "CREATE FUNCTION F_%1 (A INTEGER, B VARCHAR(5)) RETURNS INTEGER AS BEGIN RETURN A; END^\n")
                .arg(i);
  RunFirebirdTestScript(*connection, script + QStringLiteral("SET TERM ;^\nCOMMIT;\n"));
  // Table is the system table whose reads are counted for that routine. Line must occur in the
  // text: it proves that the parameters, or the package, were really found, so that a count of
  // zero does not come from having written nothing.
  const struct
  {
    const char* Name;
    TDBObjectType Kind;
    const char* Table;
    const char* Line;
  } cases[] = {
    {"P_7", otProcedure, "RDB$PROCEDURE_PARAMETERS", "  B VARCHAR(5)"},
    {"F_7", otFunction, "RDB$FUNCTION_ARGUMENTS", "  B VARCHAR(5)"},
    // A routine found only in a package is written as its package.
    {"IN_PACKAGE", otProcedure, "RDB$PROCEDURE_PARAMETERS", "CREATE OR ALTER PACKAGE PK"},
    {"F_IN_PACKAGE", otFunction, "RDB$FUNCTION_ARGUMENTS", "CREATE OR ALTER PACKAGE PK"},
  };
  for (const auto& c : cases)
  {
    // The count is taken just before and just after the text is made, and the difference must be
    // 0.
    const qint64 before = SequentialReads(*connection, QLatin1String(c.Table));
    const QStringList text = Create(QLatin1String(c.Name), c.Kind, connection.get());
    EXPECT_TRUE(text.contains(QLatin1String(c.Line))) << c.Name << ": " << text.join(u'\n').toStdString();
    EXPECT_EQ(SequentialReads(*connection, QLatin1String(c.Table)) - before, 0) << c.Name;
  }
}

// A routine's source is text the connection's character set must hold; a package is read
// as the database keeps it, in its own letters.
TEST_F(SQLGeneratorObjects, TextsTheConnectionCannotDecode)
{
  // WIN1252 has no Cyrillic letters, so a source that contains them cannot be delivered as text
  // over this connection.
  const std::unique_ptr<TConnection> latin = OpenGeneratorConnection(*Database(), QStringLiteral("WIN1252"));
  // The header is still written, and a comment stands where the body would be, so the reader sees
  // why it is absent.
  EXPECT_EQ(Create(QStringLiteral("P_CYRILLIC"), otProcedure, latin.get()),
            QStringList({"CREATE OR ALTER PROCEDURE P_CYRILLIC", "AS",
                         "-- Can't encode procedure source, connection has wrong charset"}));
  // The package's routine is written as its package.
  const QString routine = Create(QStringLiteral("P_OF_CYRILLIC"), otProcedure, latin.get()).join(u'\n');
  EXPECT_TRUE(routine.contains(QStringLiteral("CREATE OR ALTER PACKAGE PK_CYRILLIC\nAS\nBEGIN\n  /* Кириллица */\n")))
    << routine.toStdString();
  TStringList strings;
  // Asks for the package directly, without going through the routine's name. Both ways must give
  // the same text, Cyrillic included.
  FGenerator.CreatePackageObject(*latin, QStringLiteral("PK_CYRILLIC"), strings);
  EXPECT_EQ(strings.ToStringList().join(u'\n'), routine);
}

TEST_F(SQLGeneratorObjects, FormatSQLFormatsTheSourceOnly)
{
  FGenerator.SetFormatSQL(true);
  // The text is made twice, with the formatter on and then off, and the two are split at the AS
  // line. The part up to AS must be equal; the part after it must be what the formatter makes of
  // the plain source.
  const QStringList text = Create(QStringLiteral("P_OUT_ONLY"), otProcedure);
  FGenerator.SetFormatSQL(false);
  const QStringList plain = Create(QStringLiteral("P_OUT_ONLY"), otProcedure);
  // Finds the element that is exactly "AS", here index 5 after CREATE, RETURNS, the bracketed
  // output and its brackets. It is -1 if there is none, so the assertion below keeps the split
  // meaningful.
  const int as = int(plain.indexOf(QStringLiteral("AS")));
  ASSERT_GT(as, 0);
  EXPECT_EQ(text.mid(0, as + 1), plain.mid(0, as + 1));
  const QStringList names(QStringLiteral("P_OUT_ONLY"));
  TDBObjectList lists;
  // The list object holds a pointer, not a copy, so names has to stay alive until FormatSQLText
  // has run.
  lists.ProcedureList = &names;
  TStringList formatted;
  formatted.SetText(FormatSQLText(plain.mid(as + 1).join(QStringLiteral("\r\n")), dbFirebird, lists));
  EXPECT_EQ(text.mid(as + 1), formatted.ToStringList());
  // Guards the comparison above: if the formatter left this source unchanged, the test would pass
  // even with formatting switched off.
  EXPECT_NE(text.mid(as + 1), plain.mid(as + 1));
}

TEST_F(SQLGeneratorObjects, DomainTexts)
{
  // D_CODE shows the full order of the clauses: type, character set, default, NOT NULL, check, and
  // the collation last. Each statement is a single element of the list, whatever its length.
  const std::pair<const char*, const char*> cases[] = {
    // Default, NOT NULL and check in that order; a domain named like a type is quoted.
    {"BOOLEAN", "CREATE DOMAIN \"BOOLEAN\" AS SMALLINT DEFAULT 0 NOT NULL CHECK (VALUE IN (0, 1));"},
    {"lower domain", "CREATE DOMAIN \"lower domain\" AS NUMERIC(18, 2);"},
    // Its character set and collation are kept.
    {"FIRSTNAME", "CREATE DOMAIN FIRSTNAME AS VARCHAR(30) CHARACTER SET WIN1252 COLLATE WIN_PTBR;"},
    {"D_CODE", "CREATE DOMAIN D_CODE AS VARCHAR(10) CHARACTER SET WIN1252 DEFAULT 'none' NOT NULL "
               "CHECK (VALUE <> '') COLLATE \"lower collation\";"},
    {"D_AMOUNT", "CREATE DOMAIN D_AMOUNT AS NUMERIC(12, 3) DEFAULT 0 CHECK (VALUE >= 0);"},
    {"D_MEMO", "CREATE DOMAIN D_MEMO AS BLOB SUB_TYPE TEXT CHARACTER SET WIN1252;"},
    {"D_FLAG", "CREATE DOMAIN D_FLAG AS BOOLEAN;"},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(Create(QLatin1String(name), otDomain), QStringList(QString::fromUtf8(expected))) << name;

  // Without its check, the check then added on its own; a domain without one adds nothing.
  TStringList withoutCheck, check, none;
  // The fourth argument asks for the domain without its check. The rest of the statement must not
  // change, so COLLATE moves up directly behind NOT NULL. Together with CreateDomainCheck below,
  // this gives the same domain in two steps.
  EXPECT_TRUE(FGenerator.CreateObject(*FConnection, QStringLiteral("D_CODE"), otDomain, QStringLiteral("NO CHECK"), withoutCheck));
  EXPECT_EQ(withoutCheck.ToStringList(),
            QStringList(QStringLiteral("CREATE DOMAIN D_CODE AS VARCHAR(10) CHARACTER SET WIN1252 DEFAULT 'none' NOT NULL "
                                       "COLLATE \"lower collation\";")));
  FGenerator.CreateDomainCheck(*FConnection, QStringLiteral("D_CODE"), check);
  EXPECT_EQ(check.ToStringList(), QStringList(QStringLiteral("ALTER DOMAIN D_CODE ADD CHECK (VALUE <> '');")));
  FGenerator.CreateDomainCheck(*FConnection, QStringLiteral("FIRSTNAME"), none);
  EXPECT_TRUE(none.ToStringList().isEmpty());

  // The text for altering a domain is a template: the statement's start is real, and the possible
  // clauses follow as a comment to be filled in. It is one element with line breaks inside.
  EXPECT_EQ(Alter(QStringLiteral("lower domain"), otDomain),
            QStringList(QStringLiteral("ALTER DOMAIN \"lower domain\"\r\n"
                                       "/* [TO <new_name>]\r\n"
                                       "   [TYPE <datatype>]\r\n"
                                       "   [SET DEFAULT {literal | NULL | <context_var>} | DROP DEFAULT]\r\n"
                                       "   [ADD [CONSTRAINT] CHECK (<dom_condition>) | DROP CONSTRAINT] */")));
}

TEST_F(SQLGeneratorObjects, SequenceTextsByTheOption)
{
  // On Firebird 3 the restart made 42 the sequence's start too.
  OptionsContainer()->SetSourceCreateSequenceAlterValue(false);
  // With the option off, the definition stands alone. With it on, the current value follows as a
  // second statement.
  EXPECT_EQ(Create(QStringLiteral("S_42"), otSequence),
            QStringList(QStringLiteral("CREATE SEQUENCE S_42 START WITH 42;")));
  OptionsContainer()->SetSourceCreateSequenceAlterValue(true);
  EXPECT_EQ(Create(QStringLiteral("S_42"), otSequence),
            QStringList({"CREATE SEQUENCE S_42 START WITH 42;", "ALTER SEQUENCE S_42 RESTART WITH 42;"}));
  // The option concerns the texts made by Create. An alter text consists of the restart itself, so
  // it has to be the same both ways.
  for (const bool option : {false, true})
  {
    OptionsContainer()->SetSourceCreateSequenceAlterValue(option);
    EXPECT_EQ(Alter(QStringLiteral("S_42"), otSequence),
              QStringList(QStringLiteral("ALTER SEQUENCE S_42 RESTART WITH 42;")));
    EXPECT_EQ(Alter(QStringLiteral("S_STEP"), otSequence),
              QStringList(QStringLiteral("ALTER SEQUENCE S_STEP RESTART WITH 15;")));
  }
  // These rows expect the restart statement because the loop above ends with the option set to
  // true; reordering its values would break them. INCREMENT BY is written for S_STEP, whose step
  // is 5, and left out for the others.
  const std::pair<const char*, QStringList> cases[] = {
    {"S_NEGATIVE", {"CREATE SEQUENCE S_NEGATIVE START WITH -7;", "ALTER SEQUENCE S_NEGATIVE RESTART WITH -7;"}},
    {"S_BIG",
     {"CREATE SEQUENCE S_BIG START WITH 9000000000000000000;", "ALTER SEQUENCE S_BIG RESTART WITH 9000000000000000000;"}},
    {"S_STEP", {"CREATE SEQUENCE S_STEP START WITH 15 INCREMENT BY 5;", "ALTER SEQUENCE S_STEP RESTART WITH 15;"}},
    {"Mixed Sequence",
     {"CREATE SEQUENCE \"Mixed Sequence\" START WITH 0;", "ALTER SEQUENCE \"Mixed Sequence\" RESTART WITH 0;"}},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(Create(QLatin1String(name), otSequence), expected) << name;
  FGenerator.SetFormatSQL(true);
  EXPECT_EQ(Alter(QStringLiteral("S_42"), otSequence),
            QStringList(FormatSQLText(QStringLiteral("ALTER SEQUENCE S_42 RESTART WITH 42;"), dbFirebird, {})));
}

// Reading a sequence's value needs the USAGE right on it; its definition does not. A
// user without the right gets the text without the restart, and where the restart asks
// for the value, a comment with the server's refusal in its place.
TEST_F(SQLGeneratorObjects, ASequenceTextReadsTheValueOnlyWhenItWritesIt)
{
  // Built by hand because it logs in as another user than the fixture's connection. The options
  // have to be set before Connect. The character set is named twice, once in the connection's
  // options and once as the encoding on this side, and the two must agree.
  auto clerk = std::make_unique<TConnection>();
  clerk->SetDatabase(Database()->Path());
  clerk->SetUsername(QStringLiteral("NO_RIGHTS"));
  clerk->Options().Protocol = TIBCProtocol::Local;
  clerk->Options().Charset = QStringLiteral("UTF8");
  clerk->SetEncoding(TEncoding::UTF8());
  clerk->Connect();
  OptionsContainer()->SetSourceCreateSequenceAlterValue(false);
  // The restart is not asked for, so the value is not needed and the refusal must not appear in
  // the text.
  EXPECT_EQ(Create(QStringLiteral("S_42"), otSequence, clerk.get()),
            QStringList(QStringLiteral("CREATE SEQUENCE S_42 START WITH 42;")));
  OptionsContainer()->SetSourceCreateSequenceAlterValue(true);
  const QString reason =
    QStringLiteral("-- The value of sequence S_42 could not be read: no permission for USAGE access to GENERATOR S_42");
  // The definition is still written in full. Only the restart gives way to the comment, so a
  // script made from many objects can go on.
  EXPECT_EQ(Create(QStringLiteral("S_42"), otSequence, clerk.get()),
            QStringList({QStringLiteral("CREATE SEQUENCE S_42 START WITH 42;"), reason}));
  // The alter text consists of the restart alone, so the comment is all that is left of it.
  EXPECT_EQ(Alter(QStringLiteral("S_42"), otSequence, clerk.get()), QStringList(reason));
  // Formatted, the comment stays as written.
  FGenerator.SetFormatSQL(true);
  EXPECT_EQ(Alter(QStringLiteral("S_42"), otSequence, clerk.get()), QStringList(reason));
}

// Without the restart, the sequences made again from their text start and step as the
// originals do.
TEST_F(SQLGeneratorObjects, SequenceTextsRecreateStartAndStep)
{
  OptionsContainer()->SetSourceCreateSequenceAlterValue(false);
  // Gives one string with name, start and step for each user sequence, for example S_STEP:15:5.
  // The inner query sorts by name so that the strings of two databases can be compared directly.
  const QString sequencesSQL = QStringLiteral(
    "SELECT LIST(TRIM(rdb$generator_name) || ':' || rdb$initial_value || ':' || rdb$generator_increment, ',') "
    "FROM (SELECT * FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY rdb$generator_name)");
  QStringList script;
  // The names come back as one comma-separated string that is split here, so the sequences of the
  // shared database must not have a comma in their names.
  const QStringList names = QueryText(*FConnection, QStringLiteral(
    "SELECT LIST(TRIM(rdb$generator_name), ',') FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0"))
    .split(u',');
  for (const QString& name : names)
    script += Create(name, otSequence);
  // An empty database in which the script has to run by itself; it also shows that the generated
  // statements are accepted by the server and not just equal to an expected text.
  const TFirebirdTestDatabase copy;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(copy);
  RunFirebirdTestScript(*connection, script.join(QStringLiteral("\r\n")));
  EXPECT_EQ(QueryText(*connection, sequencesSQL), QueryText(*FConnection, sequencesSQL)) << script.join(u'\n').toStdString();
}

// With the restart, the sequences made again from their text stand where the originals
// stand: the next value each hands out is the one the original would.
TEST_F(SQLGeneratorObjects, SequenceTextsRecreateTheCurrentValue)
{
  OptionsContainer()->SetSourceCreateSequenceAlterValue(true);
  const QStringList names = QueryText(*FConnection, QStringLiteral(
    "SELECT LIST(TRIM(rdb$generator_name), ',') FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0"))
    .split(u',');
  QStringList script;
  for (const QString& name : names)
    script += Create(name, otSequence);
  const TFirebirdTestDatabase copy;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(copy);
  RunFirebirdTestScript(*connection, script.join(QStringLiteral("\r\n")));
  // Compares the current value of each sequence rather than its start, since the restart is what
  // brings the copy to the original's position.
  for (const QString& name : names)
    EXPECT_EQ(FGenerator.SequenceValue(*connection, name), FGenerator.SequenceValue(*FConnection, name)) << name.toStdString();
}

// RESTART WITH names the current value up to Firebird 3 and the next one from Firebird 4
// on, where the step counts, whichever its sign; a next value beyond 64 bits is refused.
TEST(SQLGeneratorSequenceRestart, TheValueFollowsTheServerVersion)
{
  constexpr qint64 max = std::numeric_limits<qint64>::max();
  constexpr qint64 min = std::numeric_limits<qint64>::min();
  // Value is where the sequence stands, Increment its step and Major the server's main version.
  // Expected is the number to write after RESTART WITH.
  struct TCase
  {
    qint64 Value;
    qint64 Increment;
    int Major;
    qint64 Expected;
  };
  // From version 4 on the step is added: 100 by 5 gives 105, and -7 by -5 gives -12. Below that
  // the value is returned as it is, even at the ends of the range, and a major version of 0 counts
  // as old too. The last row holds the nearest cases that still fit: max - 5 by 5 is exactly max.
  const TCase cases[] = {
    {100, 1, 3, 100},       {100, 5, 3, 100},       {100, -1, 3, 100},     {max, 1, 3, max},
    {min, -1, 3, min},      {100, 1, 0, 100},       {100, 1, 4, 101},      {100, 5, 4, 105},
    {100, 5, 5, 105},       {100, -1, 4, 99},       {-7, -5, 6, -12},      {0, 1, 4, 1},
    {max - 5, 5, 4, max},   {min + 5, -5, 4, min},  {max, -1, 4, max - 1}, {min, 1, 4, min + 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(SequenceRestartValue(c.Value, c.Increment, c.Major), c.Expected)
      << c.Value << " by " << c.Increment << " on " << c.Major;
  // One step past the rows above: max - 4 by 5 would be max + 1. The overflow has to be found
  // before adding, since signed overflow is undefined in C++.
  EXPECT_THROW(SequenceRestartValue(max, 1, 4), Exception);
  EXPECT_THROW(SequenceRestartValue(max - 4, 5, 4), Exception);
  EXPECT_THROW(SequenceRestartValue(min, -1, 4), Exception);
  // The restart statement comes without a semicolon here, whereas the line for an identity column
  // below ends with one. The value is 15 + 5 = 20 on version 4.
  EXPECT_EQ(SequenceRestartSQL(QStringLiteral("S_STEP"), 15, 5, 4), QStringLiteral("ALTER SEQUENCE S_STEP RESTART WITH 20"));
  // Table and column names are passed already quoted. The column stands at 2 with step 1, so
  // version 4 needs 3 and version 3 needs 2.
  EXPECT_EQ(IdentityRestartLine(QStringLiteral("\"Counted ids\""), QStringLiteral("\"Id\""), 2, 1, 4),
            QStringLiteral("ALTER TABLE \"Counted ids\" ALTER COLUMN \"Id\" RESTART WITH 3;"));
  EXPECT_EQ(IdentityRestartLine(QStringLiteral("T"), QStringLiteral("ID"), 2, 1, 3),
            QStringLiteral("ALTER TABLE T ALTER COLUMN ID RESTART WITH 2;"));
}

// In a script, a value that no RESTART WITH can set is a comment that says why, so that
// the script of the database is still made; every other value is its restart statement.
TEST(SQLGeneratorSequenceRestart, AValueNoRestartCanSetIsACommentInTheScript)
{
  constexpr qint64 max = std::numeric_limits<qint64>::max();
  constexpr qint64 min = std::numeric_limits<qint64>::min();
  // The shared end of both comments. %1 takes the current value, not the next one, which could not
  // be written as a 64-bit number.
  const QString beyond = QStringLiteral("cannot be set to %1: the next value would leave the 64-bit range.");
  struct TCase
  {
    qint64 Value;
    qint64 Increment;
    int Major;
    // The number expected after RESTART WITH, or an empty string where the line must be the
    // comment instead.
    QString Restart;
  };
  // The first four rows pass the range by one: min + 2 by -3 would be min - 1. The same ends are
  // fine on version 3, where no step is added, and on version 4 when the next value lands exactly
  // on the limit, as max - 1 by 1 does.
  const TCase cases[] = {
    {max, 1, 4, QString()},
    {max - 4, 5, 5, QString()},
    {min, -1, 4, QString()},
    {min + 2, -3, 6, QString()},
    {max, 1, 3, QStringLiteral("9223372036854775807")},
    {min, -1, 3, QStringLiteral("-9223372036854775808")},
    {max - 1, 1, 4, QStringLiteral("9223372036854775807")},
    {min + 1, -1, 4, QStringLiteral("-9223372036854775808")},
    {max, -1, 4, QStringLiteral("9223372036854775806")},
  };
  for (const TCase& c : cases)
  {
    const QString sequence = QStringLiteral("\"S q\"");
    // Each case is checked for a sequence and for an identity column. The two must agree on which
    // values are refused and differ just in the statement and in what the comment calls the
    // object.
    EXPECT_EQ(SequenceRestartLine(sequence, c.Value, c.Increment, c.Major),
              c.Restart.isEmpty() ? QStringLiteral("-- The value of sequence \"S q\" ") + beyond.arg(c.Value)
                                  : QStringLiteral("ALTER SEQUENCE \"S q\" RESTART WITH ") + c.Restart + u';')
      << c.Value << " by " << c.Increment << " on " << c.Major;
    EXPECT_EQ(IdentityRestartLine(QStringLiteral("T"), QStringLiteral("\"Id\""), c.Value, c.Increment, c.Major),
              c.Restart.isEmpty() ? QStringLiteral("-- The value of column \"Id\" ") + beyond.arg(c.Value)
                                  : QStringLiteral("ALTER TABLE T ALTER COLUMN \"Id\" RESTART WITH ") + c.Restart + u';')
      << c.Value << " by " << c.Increment << " on " << c.Major;
  }
  // The formatter leaves the comment as it is.
  const QString comment = SequenceRestartLine(QStringLiteral("S"), max, 1, 4);
  // Trimmed, so that blanks or line breaks the formatter may put around the text do not count; the
  // comment itself must be unchanged.
  EXPECT_EQ(FormatSQLText(comment, dbFirebird, TDBObjectList()).trimmed(), comment);
  // The sequence's own Change dialog still refuses such a value with its message.
  try
  {
    // Caught by hand instead of with EXPECT_THROW, because the message is compared too. The
    // failure on the next line is reached when nothing was thrown.
    SequenceRestartValue(max, 1, 4);
    ADD_FAILURE() << "no refusal";
  }
  catch (const Exception& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("The value 9223372036854775807 cannot be set: the next value would leave the 64-bit range."));
  }
}

TEST_F(SQLGeneratorObjects, ExceptionAndRoleTexts)
{
  EXPECT_EQ(Create(QStringLiteral("E_FAIL"), otException),
            QStringList(QStringLiteral("CREATE OR ALTER EXCEPTION E_FAIL 'It''s failed';")));
  // As stored, blanks at its ends included, quotes doubled, the line break kept.
  EXPECT_EQ(Create(QStringLiteral("E_QUOTES"), otException),
            QStringList(QStringLiteral("CREATE OR ALTER EXCEPTION E_QUOTES '  ''Quoted'' and\nbroken over lines  ';")));
  // The message is too long to spell out, so the length is checked: the statement with empty
  // quotes plus the 1021 characters of the message.
  const QStringList longest = Create(QStringLiteral("E_LONG"), otException);
  ASSERT_EQ(longest.size(), 1);
  EXPECT_EQ(longest[0].size(), QStringLiteral("CREATE OR ALTER EXCEPTION E_LONG '';").size() + 1021);
  // An exception may share its name with a table. value(0) gives an empty string for an empty
  // list, so a missing text fails the comparison instead of reading out of range.
  EXPECT_EQ(Create(QStringLiteral("CUSTOMER"), otException).value(0),
            QStringLiteral("CREATE OR ALTER EXCEPTION CUSTOMER 'Named like the table';"));

  EXPECT_EQ(Create(QStringLiteral("r"), otRole), QStringList(QStringLiteral("CREATE ROLE \"r\";")));
  EXPECT_EQ(Create(QStringLiteral("R_READER"), otRole), QStringList(QStringLiteral("CREATE ROLE R_READER;")));
}

TEST_F(SQLGeneratorObjects, IndexTexts)
{
  // An inactive index takes two statements, as it is created active and then switched off. For a
  // computed index the expression replaces the column list, and an unknown name gives an empty
  // list.
  const std::pair<const char*, QStringList> cases[] = {
    {"IX_ORDER_CUSTOMER", {"CREATE UNIQUE DESC INDEX IX_ORDER_CUSTOMER ON \"Order\" (CUSTOMER_ID, \"Amount\");"}},
    {"IX_ORDER_QUANTITY", {"CREATE INDEX IX_ORDER_QUANTITY ON \"Order\" (QUANTITY);"}},
    {"IX_CUSTOMER_UPPER", {"CREATE INDEX IX_CUSTOMER_UPPER ON CUSTOMER COMPUTED BY (UPPER(NAME));"}},
    {"IX_ITEM_COMPUTED", {"CREATE DESC INDEX IX_ITEM_COMPUTED ON ITEM COMPUTED BY (UPPER(LABEL) || CODE);"}},
    // The columns in their key order, not in the order of their names.
    {"IX_ITEM_ORDER", {"CREATE INDEX IX_ITEM_ORDER ON ITEM (\"Weight\", ID, CODE);"}},
    {"IX_ITEM_INACTIVE", {"CREATE INDEX IX_ITEM_INACTIVE ON ITEM (LABEL);", "ALTER INDEX IX_ITEM_INACTIVE INACTIVE;"}},
    {"NO_SUCH_INDEX", {}},
  };
  for (const auto& [name, expected] : cases)
    EXPECT_EQ(Create(QLatin1String(name), otIndex), expected) << name;
}

TEST_F(SQLGeneratorObjects, CollationTexts)
{
  // Where the row's last line has no semicolon, the statement goes on with a line of specific
  // attributes that the row leaves out. For "lower collation" the accent line ends the statement
  // and carries the semicolon.
  const std::pair<const char*, QStringList> cases[] = {
    {"UNICODE_NOCASE_X", {"CREATE COLLATION UNICODE_NOCASE_X", "  FOR UTF8", "  FROM UNICODE", "  PAD SPACE",
                          "  CASE INSENSITIVE", "  ACCENT SENSITIVE"}},
    {"DOS_EXTERNAL", {"CREATE COLLATION DOS_EXTERNAL", "  FOR DOS437", "  FROM EXTERNAL ('DOS437_UNICODE')",
                      "  NO PAD", "  CASE INSENSITIVE", "  ACCENT SENSITIVE"}},
    {"lower collation", {"CREATE COLLATION \"lower collation\"", "  FOR WIN1252", "  FROM PXW_INTL", "  NO PAD",
                         "  CASE INSENSITIVE", "  ACCENT SENSITIVE;"}},
    {"NO_SUCH_COLLATION", {}},
  };
  for (const auto& [name, expected] : cases)
  {
    const QStringList text = Create(QLatin1String(name), otCollation);
    EXPECT_EQ(text.mid(0, expected.size()), expected) << name;
  }
  // ICU collations carry their version and options as specific attributes.
  const QStringList numeric = Create(QStringLiteral("UNICODE_NUMERIC"), otCollation);
  ASSERT_FALSE(numeric.isEmpty());
  EXPECT_TRUE(numeric.last().startsWith(QStringLiteral("  'COLL-VERSION="))) << numeric.last().toStdString();
  EXPECT_TRUE(numeric.last().endsWith(QStringLiteral(";NUMERIC-SORT=1';"))) << numeric.last().toStdString();
}

// Attribute values the server would not store come from a query of the same columns.
TEST_F(SQLGeneratorObjects, CollationAttributeLinesOfEveryValue)
{
  // Replaces the generator's own query, keeping its column names. The object name is cast to the
  // attribute number, so Create("5") gives a collation with attributes 5. The change stays within
  // this test's generator.
  FGenerator.QueryCollations.SetSQL(QStringLiteral(
    "SELECT 'C' AS collation_name, 'UTF8' AS character_set_name, CAST(:OBJECT_NAME AS INTEGER) AS collation_attributes, "
    "'UNICODE' AS base_collation_name, CAST(NULL AS VARCHAR(10)) AS specific_attributes, 1 AS base_found "
    "FROM rdb$database"));
  const char* const pad[] = {"  NO PAD", "  PAD SPACE"};
  const char* const kase[] = {"  CASE SENSITIVE", "  CASE INSENSITIVE"};
  const char* const accent[] = {"  ACCENT SENSITIVE", "  ACCENT INSENSITIVE"};
  // Runs from -1 to 9 to take in values on both sides of the valid range 0 to 7.
  for (int value = -1; value <= 9; ++value)
  {
    // Bit 0 is the padding, bit 1 the case and bit 2 the accent. For 5, binary 101, that means PAD
    // SPACE, CASE SENSITIVE and ACCENT INSENSITIVE. Values outside 0 to 7 are expected to read
    // like 7, with all three bits set.
    const int bits = value >= 0 && value <= 7 ? value : 7;
    // Skips the CREATE, FOR and FROM lines. The semicolon is on the accent line because the query
    // gives no specific attributes.
    EXPECT_EQ(Create(QString::number(value), otCollation).mid(3),
              QStringList({QLatin1String(pad[bits & 1]), QLatin1String(kase[(bits >> 1) & 1]),
                           QLatin1String(accent[(bits >> 2) & 1]) + u';'}))
      << value;
  }
}

// Sources that end in a line comment: the terminator goes on a line of its own, so that
// the text runs, and so do the statements after a package.
TEST(SQLGeneratorLineComments, TerminatorAfterALineCommentRunsBack)
{
  const TSettingsTestFolder folder;
  const TMainDataModule main;
  TSQLGeneratorDataModule generator;
  const TFirebirdTestDatabase source;
  // The connection is a temporary that closes at the end of this statement; the texts are read
  // over a new one.
  RunFirebirdTestScript(*OpenGeneratorConnection(source), QStringLiteral(
    "SET TERM ^;\n"
    "CREATE PROCEDURE P_TAIL RETURNS (N INTEGER) AS BEGIN N = 1; SUSPEND; END -- tail\n^\n"
    "CREATE FUNCTION F_TAIL RETURNS INTEGER AS BEGIN RETURN 1; END -- tail\n^\n"
    "CREATE PACKAGE PK_TAIL AS BEGIN PROCEDURE Q; END -- header tail\n^\n"
    "CREATE PACKAGE BODY PK_TAIL AS BEGIN PROCEDURE Q AS BEGIN END END -- body tail\n^\n"
    "SET TERM ;^\n"));
  // All three objects are written into this one list. CreateObject adds to what is there, and the
  // positions below rely on it: the procedure takes elements 0 to 7, the function 8 to 12, and the
  // package starts at 13.
  TStringList text;
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(source);
    generator.CreateObject(*connection, QStringLiteral("P_TAIL"), otProcedure, QString(), text);
    generator.CreateObject(*connection, QStringLiteral("F_TAIL"), otFunction, QString(), text);
    generator.CreateObject(*connection, QStringLiteral("PK_TAIL"), otPackage, QString(), text);
  }
  const QStringList lines = text.ToStringList();
  // For routines the semicolon is an element of its own. On the line of the comment it would be
  // part of the comment and end nothing.
  EXPECT_EQ(lines.mid(6, 2), QStringList({"BEGIN N = 1; SUSPEND; END -- tail", ";"}));
  EXPECT_EQ(lines.mid(11, 3), QStringList({"BEGIN RETURN 1; END -- tail", ";", "SET TERM ^;"}));
  // For a package the terminator shares the element with the source, so the line break before ^ is
  // inside the string.
  EXPECT_TRUE(lines.contains(QStringLiteral("BEGIN PROCEDURE Q; END -- header tail\r\n^")));
  EXPECT_TRUE(lines.contains(QStringLiteral("BEGIN PROCEDURE Q AS BEGIN END END -- body tail\r\n^")));
  EXPECT_EQ(lines.last(), QStringLiteral("SET TERM ;^"));

  // The script runner wants the routines between terminator switches; a statement after
  // the package text runs with ";" again.
  const TFirebirdTestDatabase copy;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(copy);
  // Cuts the list at the positions above. The routines need TerminatedRoutine because their bodies
  // contain semicolons, while the package brings its own SET TERM lines. The role at the end can
  // run only if the package text has switched the terminator back.
  const QStringList script =
    TerminatedRoutine(lines.mid(0, 8)) + TerminatedRoutine(lines.mid(8, 5)) + lines.mid(13) + QStringList("CREATE ROLE AFTER_ALL;");
  RunFirebirdTestScript(*connection, script.join(QStringLiteral("\r\n")));
  // Counts what the script has made in the copy: two procedures, P_TAIL and the packaged Q, then
  // one function, one package and the role created after them.
  EXPECT_EQ(QueryText(*connection, QStringLiteral(
              "SELECT (SELECT COUNT(*) FROM rdb$procedures WHERE rdb$procedure_name IN ('P_TAIL', 'Q')) || ',' || "
              "(SELECT COUNT(*) FROM rdb$functions WHERE rdb$function_name = 'F_TAIL') || ',' || "
              "(SELECT COUNT(*) FROM rdb$packages WHERE rdb$package_name = 'PK_TAIL') || ',' || "
              "(SELECT COUNT(*) FROM rdb$roles WHERE rdb$role_name = 'AFTER_ALL') FROM rdb$database")),
            QStringLiteral("2,1,1,1"));
}

} // namespace
