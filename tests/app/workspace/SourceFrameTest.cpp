/*
 * Runs the source view against live Firebird databases and checks the script it writes, its
 * navigation list, its object filter and its saved files. A test sets the section switches, arms
 * its answers to file and modal dialogs, then calls Make, which opens a connection and builds a
 * frame whose script is finished when the call returns. Whatever should influence that run
 * therefore has to be in place before Make. Options, dialog handlers and the clock are shared by
 * the whole program, so the fixture and the helpers put them back. The round trip tests go
 * further: they run the script into an empty database and compare the two.
 */
#include "app/workspace/Reredure.Frame.Database.Source.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/FileDialogs.h"
#include "platform/Gauge.h"
#include "platform/MemTable.h"
#include "platform/TickCount.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SQLGeneratorRoundTrip.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/CatalogueDifferences.h"
#include "tests/app/workspace/CheckListClicks.h"
#include "tests/app/workspace/ExtractDifferences.h"
#include "tests/app/workspace/ScriptGolden.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/FilterCalls.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QStringPrint.h"

#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const char* const AllSwitches[] = {"Collations", "Domains", "Roles", "Exceptions", "Sequences", "Tables", "Views",
                                   "Functions", "Procedures", "Packages", "ForeignKeys", "Triggers", "Checks"};

// Every section switch and grant switch to AOn, then those named to !AOn.
void SetSections(bool AOn, const QStringList& AExcept = {})
{
  TOptionsContainer& options = *OptionsContainer();
  // A name in AExcept gets the opposite of AOn. SetSections(false, {"Triggers"}) makes
  // on("Triggers") return !false, so true, and every other call false. A misspelt name matches no
  // call and is ignored without a word.
  const auto on = [&](const char* AName) { return AExcept.contains(QLatin1String(AName)) ? !AOn : AOn; };
  options.SetSourceCreateCollations(on("Collations"));
  options.SetSourceCreateDomains(on("Domains"));
  options.SetSourceCreateRoles(on("Roles"));
  options.SetSourceCreateExceptions(on("Exceptions"));
  options.SetSourceCreateSequences(on("Sequences"));
  options.SetSourceCreateTables(on("Tables"));
  options.SetSourceCreateViews(on("Views"));
  options.SetSourceCreateFunctions(on("Functions"));
  options.SetSourceCreateProcedures(on("Procedures"));
  options.SetSourceCreatePackages(on("Packages"));
  options.SetSourceCreateForeignKeys(on("ForeignKeys"));
  options.SetSourceCreateTriggers(on("Triggers"));
  options.SetSourceCreateChecks(on("Checks"));
  // The five grant switches answer to the single name "Grants", so a test turns them on or off
  // together.
  options.SetSourceCreateTableGrants(on("Grants"));
  options.SetSourceCreateViewGrants(on("Grants"));
  options.SetSourceCreateFunctionGrants(on("Grants"));
  options.SetSourceCreateProcedureGrants(on("Grants"));
  options.SetSourceCreateSequenceGrants(on("Grants"));
}

// Presses Cancel in the progress window once its gauge has reached the step given. The
// window handles events whenever the gauge's percentage moves, as its clock here says a
// second has passed each time it looks.
class TCancelAtStep
{
public:
  // Has to be constructed before the run it is to cancel, as Make returns when the run is over.
  // The two lambdas hold this, so the object must stay where it was built while the timer and the
  // clock are in use.
  explicit TCancelAtStep(int AStep)
  {
    // Each reading of the clock adds 1000 milliseconds: the first gives 1000, the second 2000. The
    // source it replaces is kept for the destructor.
    FPreviousClock = SetTickCountSource([this] { return FClock += 1000; });
    QObject::connect(&FTimer, &QTimer::timeout, [this, AStep] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<TProgressDialog*>(window);
            dialog && !FPressed && dialog->isVisible() && dialog->Gauge->value() >= AStep)
        {
          // Set before the click, because the click may handle events and let the timer fire
          // again; the button is then not pressed a second time.
          FPressed = true;
          dialog->Button->click();
        }
    });
    // An interval of zero fires whenever events are handled, so the gauge is looked at each time
    // the progress window lets events through during the run.
    FTimer.start(0);
  }
  // The clock lambda reads FClock of this object, so the previous source must be back before the
  // object is gone. The timer is a member and takes its connection with it.
  ~TCancelAtStep() { SetTickCountSource(FPreviousClock); }
  bool Pressed() const { return FPressed; }

private:
  QTimer FTimer;
  TTickCountSource FPreviousClock;
  quint32 FClock = 0;
  bool FPressed = false;
};

// Holds one frame and one connection at a time, both replaced by Make, in a window that is really
// shown so that focus, keys and mouse clicks work. The database made for the suite is shared by
// its tests, so a test that changes it must undo the change or make a database of its own.
class SourceFrameTest : public ::testing::Test
{
protected:
  // The suite owns the database through a raw pointer: it is made once before the first test and
  // deleted after the last. A derived fixture inherits both functions, so its suite gets a new
  // database of its own.
  static void SetUpTestSuite() { Fixture = CreateWorkspaceFixtureDatabase().release(); }
  static void TearDownTestSuite() { delete std::exchange(Fixture, nullptr); }

  // The settings are read first and the switches set afterwards, so the values the tests count on
  // win over whatever was read. Every test thus starts with all sections on, nothing saved to a
  // file and the sequences' values written.
  SourceFrameTest()
  {
    OptionsContainer()->ReadIniFile();
    OptionsContainer()->SetSourceShowObjectFilter(false);
    OptionsContainer()->SetSourceSaveToFile(false);
    OptionsContainer()->SetSourceCreateSequenceAlterValue(true);
    SetSections(true);
    Window.resize(1000, 700);
    // The layout becomes the window's own through its parent; Make reaches it again by
    // Window.layout().
    new QVBoxLayout(&Window);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  ~SourceFrameTest() override
  {
    // Any message that reached this capture fails the test, whichever test it is. The streamed
    // part is evaluated on failure only, so front() is not called on an empty list. A test that
    // expects a message sets up a capture of its own.
    EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.Messages().front().Text.toStdString();
    // The frame and the connection go before the options container is freed. The file dialog
    // handler is cleared because the tests' lambdas refer to local variables that no longer exist
    // at this point.
    Release();
    SetFileDialogHandler({});
    FreeOptionsContainer();
  }

  // The view of a fresh connection to the database, which writes the script once.
  // AUser: another user than the owner, for a view with the rights of that user.
  TSourceFrame& Make(const TFirebirdTestDatabase& ADatabase, const QString& ACharset = QStringLiteral("UTF8"),
                     const QString& AUser = QString())
  {
    // Deletes the frame of the call before, so a reference from an earlier Make is dead from here
    // on. Frame and Connection always belong to the latest call.
    Release();
    Connection = OpenGeneratorConnection(ADatabase, ACharset);
    // The connection is opened with its usual user first and then opened again under the other
    // name, as a user name set on an open connection would not change who is logged in.
    if (!AUser.isEmpty())
    {
      Connection->Disconnect();
      Connection->SetUsername(AUser);
      Connection->Connect();
    }
    // The profile's name goes into the file name the view proposes: "fixture" gives "fixture
    // source.sql".
    Connection->SetProfile(QStringLiteral("fixture"));
    Frame = TDatabaseBaseFrame::Create<TSourceFrame>(&Window, Connection.get(), QString());
    Window.layout()->addWidget(Frame);
    Frame->SetVisible(true);
    return *Frame;
  }
  // The frame goes first because it was built with a plain pointer to the connection. A second
  // call finds null in both and does nothing. A test with a local database must call this before
  // that database goes out of scope, since the fixture's destructor runs later than the test's own
  // locals are destroyed.
  void Release()
  {
    delete std::exchange(Frame, nullptr);
    Connection.reset();
  }
  // Builds a new frame on each call, so the text reflects the switches as they are set at that
  // moment.
  QString Script() { return Make(*Fixture).RodiziziSource->Text(); }
  // Looks in the settings folder for names that end in .sql. A file a test chose by FFolder.Path
  // shows up here just as one left behind by the view would.
  QStringList LeftFiles() const
  {
    return QDir(QFileInfo(FFolder.IniFile()).absolutePath()).entryList({QStringLiteral("*.sql")}, QDir::Files);
  }
  // The navigation rows as "section title: name".
  static QStringList NavigationRows(TSourceFrame& AFrame)
  {
    // Walks the list with the table's own cursor, so rows hidden by a search are left out, and
    // puts the cursor back on the first row. The row that was current before is not restored.
    QStringList rows;
    TMemTable& table = *AFrame.MemTableDBGrid;
    for (table.First(); !table.Eof(); table.Next())
      rows << table.FieldByName(QStringLiteral("TITLE")).AsString() + QStringLiteral(": ") +
                table.FieldByName(QStringLiteral("NAME")).AsString();
    table.First();
    return rows;
  }
  static QStringList Headers(const QString& AScript)
  {
    // Takes each line that starts with "-- " for a header, save the generator's note on a source
    // it could not decode. Other notes, such as the one on a sequence value that could not be
    // read, would count as headers, so it suits scripts without them.
    QStringList headers;
    for (const QString& line : Lines(AScript))
      if (line.startsWith(QLatin1String("-- ")) && !line.startsWith(QLatin1String("-- Can't")))
        headers << line;
    return headers;
  }
  static void ExpectNoDoubleBlankLines(const QString& AScript, const char* ACase)
  {
    const QStringList lines = Lines(AScript);
    for (int i = 1; i < lines.size(); ++i)
      if (lines[i].trimmed().isEmpty())
      {
        EXPECT_FALSE(lines[i - 1].trimmed().isEmpty()) << ACase << ": line " << i + 1;
      }
  }

  static TFirebirdTestDatabase* Fixture;
  // Declared first, so it is constructed before the data modules, the window and the connection
  // and destroyed after them. The destructor's body reads it once the test itself is done.
  TMessageCapture FMessages;
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  std::unique_ptr<TConnection> Connection;
  QWidget Window;
  // A child of Window, which would delete it too. Release deletes it earlier, while the connection
  // it uses still exists, and Qt then takes it off the window's children.
  TSourceFrame* Frame = nullptr;
};

TFirebirdTestDatabase* SourceFrameTest::Fixture = nullptr;

} // namespace

// The semicolon that ends the statement is the one replaced: in the first case "X = 1;" keeps its
// own and "END;" becomes "END^". Blanks after it are dropped, while blank lines move behind the
// closing SET TERM. A caret added to a line that ends in a line comment would be part of that
// comment, so it then stands on a line of its own. Text without a statement comes back unchanged,
// without any SET TERM.
TEST(SourceTerminator, RoutinesAndTriggersGetATerminatorOfTheirOwn)
{
  const struct
  {
    const char* Case;
    QStringList Statement;
    QStringList Expected;
  } cases[] = {
    {"the closing semicolon becomes the terminator",
     {"CREATE OR ALTER PROCEDURE P", "AS", "BEGIN", "  X = 1;", "END;"},
     {"SET TERM ^ ;", "CREATE OR ALTER PROCEDURE P", "AS", "BEGIN", "  X = 1;", "END^", "SET TERM ; ^"}},
    {"blank lines after it stay after it",
     {"CREATE OR ALTER TRIGGER T FOR A", "ACTIVE BEFORE INSERT POSITION 0", "AS BEGIN END;", ""},
     {"SET TERM ^ ;", "CREATE OR ALTER TRIGGER T FOR A", "ACTIVE BEFORE INSERT POSITION 0", "AS BEGIN END^",
      "SET TERM ; ^", ""}},
    {"a semicolon on a line of its own, after a line comment",
     {"CREATE OR ALTER FUNCTION F", "RETURNS INTEGER", "AS BEGIN RETURN 1; END -- done", ";"},
     {"SET TERM ^ ;", "CREATE OR ALTER FUNCTION F", "RETURNS INTEGER", "AS BEGIN RETURN 1; END -- done", "^",
      "SET TERM ; ^"}},
    {"a text that could not be decoded still ends there",
     {"CREATE OR ALTER PROCEDURE P", "AS", "-- Can't encode procedure source, connection has wrong charset"},
     {"SET TERM ^ ;", "CREATE OR ALTER PROCEDURE P", "AS",
      "-- Can't encode procedure source, connection has wrong charset", "^", "SET TERM ; ^"}},
    {"blanks after the semicolon", {"EXECUTE X;  "}, {"SET TERM ^ ;", "EXECUTE X^", "SET TERM ; ^"}},
    {"nothing but blank lines", {"", " "}, {"", " "}},
  };
  // EXPECT rather than ASSERT lets the remaining cases run after one has failed; the case's text
  // tells which it was.
  for (const auto& c : cases)
    EXPECT_EQ(WithTerminator(c.Statement), c.Expected) << c.Case;
}

TEST_F(SourceFrameTest, SectionsBlankLinesAndTheFilterAsTheGoldenFilesShow)
{
  // The golden file covers the whole text. The checks on headers, blank lines and left files hold
  // the main rules by themselves, also in a run that rewrites the golden files and so compares
  // nothing with them.
  const QString all = Script();
  ExpectGolden(QStringLiteral("sourcescript"), QStringLiteral("AllSections"), all);
  EXPECT_EQ(Headers(all), QStringList({"-- Collations", "-- Domains", "-- Roles", "-- Exceptions", "-- Sequences",
                                       "-- Tables", "-- Routine headers", "-- Views", "-- Functions", "-- Procedures",
                                       "-- Packages", "-- Foreign keys", "-- Triggers", "-- Checks", "-- Database triggers",
                                       "-- Grants"}));
  ExpectNoDoubleBlankLines(all, "all sections");
  EXPECT_TRUE(LeftFiles().isEmpty()) << LeftFiles().join(u' ').toStdString();

  // Tables are switched off here, yet their names have to be read, since triggers are found
  // through their tables. List 5 is that of the tables, which is why it must not be empty although
  // no CREATE TABLE is asked for.
  SetSections(false, {"Triggers"});
  const QString triggers = Script();
  ExpectGolden(QStringLiteral("sourcescript"), QStringLiteral("TriggersOnly"), triggers);
  EXPECT_EQ(Headers(triggers), QStringList({"-- Triggers", "-- Database triggers"}));
  EXPECT_FALSE(Frame->StringList()[5].empty()) << "the tables are read for their triggers";
  EXPECT_FALSE(triggers.contains(QLatin1String("V_DOCUMENT_BI"))) << "a view's trigger belongs to the views";
  // The text in the view has CR LF at its line ends, so a search over two lines has to spell out
  // both characters.
  EXPECT_TRUE(triggers.contains(QLatin1String("CREATE OR ALTER TRIGGER T_CONNECT\r\nACTIVE ON CONNECT")))
    << "the database's triggers follow in a section of their own";
  ExpectNoDoubleBlankLines(triggers, "triggers only");

  // The filter leaves out a table, a view, a sequence and a procedure; their blocks, and
  // the table's foreign keys, triggers and checks, go.
  SetSections(true);
  TSourceFrame& frame = Make(*Fixture);
  // Armed before the action is triggered, because trigger() does not return until the modal dialog
  // has closed; the lambda works the dialog from inside that call.
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TSourceObjectFilterDialog&>(ADialog);
    TMemTable& table = *dialog.MemTableDBGrid;
    const std::pair<const char*, const char*> names[] = {
      {"Sequences", "S_42"}, {"Tables", "CUSTOMER"}, {"Tables", "DOCUMENT"}, {"Views", "V_DOCUMENT"}, {"Procedures", "P_CUSTOMERS"}};
    for (const auto& [group, name] : names)
    {
      // The kind is part of the search, so that an object of the same name in another group cannot
      // be hit instead.
      ASSERT_TRUE(table.Locate(QStringLiteral("GROUP;NAME"), {QString::fromUtf8(group), QString::fromUtf8(name)})) << name;
      table.Edit();
      table.FieldByName(QStringLiteral("CHECKBOX")).SetAsBoolean(false);
      table.Post();
    }
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  frame.ActionFilter->trigger();
  EXPECT_TRUE(frame.ObjectsFiltered());
  const QString filtered = frame.RodiziziSource->Text();
  ExpectGolden(QStringLiteral("sourcescript"), QStringLiteral("Filtered"), filtered);
  // The last two entries stand for what hangs on a table left out: "ALTER TABLE DOCUMENT" for its
  // foreign keys and checks, "FOR CUSTOMER" for its triggers.
  for (const char* gone : {"CREATE SEQUENCE S_42", "CREATE TABLE CUSTOMER", "CREATE TABLE DOCUMENT", "CREATE VIEW V_DOCUMENT",
                           "PROCEDURE P_CUSTOMERS", "ALTER TABLE DOCUMENT", "FOR CUSTOMER"})
    EXPECT_FALSE(filtered.contains(QLatin1String(gone))) << gone;
  ExpectNoDoubleBlankLines(filtered, "filtered");
}

TEST_F(SourceFrameTest, EverySwitchOffGivesAnEmptyScriptWithoutReadingNames)
{
  SetSections(false);
  TSourceFrame& frame = Make(*Fixture);
  EXPECT_EQ(frame.RodiziziSource->Text(), QString());
  // With no section that needs them, the names are not read at all: the lists stay empty, which is
  // more than an empty text would prove.
  for (const auto& list : frame.StringList())
    EXPECT_TRUE(list.empty());
  EXPECT_TRUE(frame.MemTableDBGrid->IsEmpty());
  EXPECT_TRUE(LeftFiles().isEmpty());
}

TEST_F(SourceFrameTest, ANavigationRowMovesTheCaretToItsBlock)
{
  TSourceFrame& frame = Make(*Fixture);
  // Line ends are brought to LF before the split, so an index in this list is the line number the
  // editor's caret reports, counted from zero.
  const QStringList lines = Lines(frame.RodiziziSource->Text());
  // Line is the first line of the block the row leads to. A quote inside a quoted name is doubled
  // in the script but not in the row: Quote"d Table becomes "Quote""d Table". The blocks of
  // foreign keys, checks and grants are listed under the name of their table.
  const struct
  {
    const char* Title;
    const char* Name;
    const char* Line;
  } cases[] = {
    {"Tables", "LOG_ENTRY", "CREATE TABLE LOG_ENTRY"},
    {"Tables", "Quote\"d Table", "CREATE TABLE \"Quote\"\"d Table\""},
    {"Tables", "lower table", "CREATE TABLE \"lower table\""},
    {"Tables", "GTT_SESSION", "CREATE GLOBAL TEMPORARY TABLE GTT_SESSION"},
    {"Tables", "Таблица", "CREATE TABLE \"Таблица\""},
    {"Views", "V_DOCUMENT", "CREATE VIEW V_DOCUMENT"},
    {"Procedures", "P_CUSTOMERS", "CREATE OR ALTER PROCEDURE P_CUSTOMERS"},
    {"Functions", "F_DOUBLE", "CREATE OR ALTER FUNCTION F_DOUBLE"},
    {"Packages", "PK_TOOLS", "CREATE OR ALTER PACKAGE PK_TOOLS"},
    {"Foreign keys", "DOCUMENT", "ALTER TABLE DOCUMENT ADD CONSTRAINT FK_DOCUMENT_CUSTOMER FOREIGN KEY (CUSTOMER_ID) REFERENCES CUSTOMER (ID);"},
    {"Database triggers", "T_CONNECT", "CREATE OR ALTER TRIGGER T_CONNECT"},
    {"Checks", "DOCUMENT", "ALTER TABLE DOCUMENT"},
    {"Grants", "CUSTOMER", "GRANT SELECT ON TABLE CUSTOMER TO TRIGGER \"Mixed Trigger\";"},
  };
  for (const auto& c : cases)
  {
    ASSERT_TRUE(frame.MemTableDBGrid->Locate(QStringLiteral("TITLE;NAME"), {QString::fromUtf8(c.Title), QString::fromUtf8(c.Name)}))
      << c.Title << " " << c.Name;
    // Moves the caret near the top before each case. A key press that did nothing would otherwise
    // leave it where the previous case had put it.
    frame.RodiziziSource->SetTextPosition({1, 5});
    frame.DBGrid->View().setFocus();
    QTest::keyClick(&frame.DBGrid->View(), Qt::Key_Return);
    const TRodiziziTextPosition caret = frame.RodiziziSource->TextPosition();
    // Guards the index below; a caret past the end stops the test instead of reading outside the
    // list.
    ASSERT_LT(caret.Line, lines.size()) << c.Name;
    EXPECT_EQ(lines[caret.Line], QString::fromUtf8(c.Line)) << c.Title << " " << c.Name;
  }
  // A table's triggers have one row each, under the table's name.
  EXPECT_TRUE(NavigationRows(frame).contains(QStringLiteral("Triggers: CUSTOMER.T_CUSTOMER_BI")))
    << NavigationRows(frame).join(u'\n').toStdString();
  ASSERT_TRUE(frame.MemTableDBGrid->Locate(QStringLiteral("NAME"), QStringLiteral("V_DOCUMENT")));
  frame.DBGrid->View().setFocus();
  frame.resize(1000, 700);
  frame.grab().save(QStringLiteral("/tmp/source-navigation.png"));
}

TEST_F(SourceFrameTest, SavedToAFileTheEditorNamesTheFile)
{
  const QString chosen = FFolder.Path(QStringLiteral("chosen.sql"));
  QString proposed;
  // The handler must be set before Make, as the file is asked for during the run Make starts. It
  // keeps the proposed name for the check below and answers with a path in the test's folder.
  SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    proposed = ARequest.FileName;
    return TFileDialogAnswer{true, chosen, 1};
  });
  OptionsContainer()->SetSourceSaveToFile(true);
  TSourceFrame& frame = Make(*Fixture);
  EXPECT_EQ(proposed, QStringLiteral("fixture source.sql"));
  EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("Database source saved into a file: \r\n\r\n") + QDir::toNativeSeparators(chosen));
  const QByteArray bytes = ReadTestFile(chosen);
  EXPECT_TRUE(bytes.startsWith("-- Collations\r\n\r\nCREATE COLLATION ")) << bytes.left(80).toStdString();
  // The chosen file is the one .sql file in the folder: the run leaves no working file of that
  // kind next to it.
  EXPECT_TRUE(LeftFiles() == QStringList({"chosen.sql"})) << LeftFiles().join(u' ').toStdString();

  // A cancelled dialog keeps the text and writes nothing.
  SetFileDialogHandler([](const TFileDialogRequest&) { return TFileDialogAnswer{}; });
  // Removed first, so that a file found after the refresh could only come from the cancelled run.
  // The text expected is still that of the first run.
  QFile::remove(chosen);
  frame.ActionRefreshExecute();
  EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("Database source saved into a file: \r\n\r\n") + QDir::toNativeSeparators(chosen));
  EXPECT_FALSE(QFile::exists(chosen));
  // A null override cursor shows that the run has taken back whatever cursor it had set, also on
  // the way out through a cancelled dialog.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// "Save as..." writes the script the view shows, blanks at the ends of its lines included:
// a string literal or a description that spans lines keeps them, and the saved script
// makes the same procedure and description again.
TEST_F(SourceFrameTest, SaveAsWritesTheScriptAsItIs)
{
  const TFirebirdTestDatabase source;
  // The connection is a temporary that closes at the end of this statement, before Make opens its
  // own. Both texts carry three blanks before a line break, which is what the test is about.
  RunFirebirdTestScript(*OpenGeneratorConnection(source), QStringLiteral(
    "SET TERM ^;\n"
    "CREATE PROCEDURE P_TEXT RETURNS (T VARCHAR(100)) AS BEGIN T = 'first line   \n"
    "second line'; SUSPEND; END^\n"
    "SET TERM ;^\n"
    "COMMENT ON PROCEDURE P_TEXT IS 'described   \n"
    "on two lines  ';\n"));
  const QString sourceSQL = QStringLiteral("SELECT rdb$procedure_source FROM rdb$procedures WHERE rdb$procedure_name = 'P_TEXT'");
  const QString descriptionSQL = QStringLiteral("SELECT rdb$description FROM rdb$procedures WHERE rdb$procedure_name = 'P_TEXT'");
  TSourceFrame& frame = Make(source);
  const QStringList shown = Lines(frame.RodiziziSource->Text());
  // Makes sure the blanks have reached the view. If they were lost there already, the saved file
  // could equal the view and the comparison would prove nothing about them.
  ASSERT_TRUE(shown.contains(QStringLiteral("BEGIN T = 'first line   "))) << shown.join(u'\n').toStdString();
  const QString file = FFolder.Path(QStringLiteral("saved as.sql"));
  SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, file, 1}; });
  frame.ActionSave->trigger();
  const QString saved = QString::fromUtf8(ReadTestFile(file));
  // Both sides pass through Lines, so the kind of line end is not compared here, but blanks at the
  // ends of lines are.
  EXPECT_EQ(Lines(saved), shown);
  EXPECT_EQ(Lines(frame.RodiziziSource->Text()), shown) << "the view keeps its text too";
  // The view lets go of the source database before the saved script is run and the two databases
  // are read through connections of their own.
  Release();

  const TFirebirdTestDatabase copy;
  const std::unique_ptr<TConnection> copied = OpenGeneratorConnection(copy);
  RunFirebirdTestScript(*copied, saved);
  const std::unique_ptr<TConnection> original = OpenGeneratorConnection(source);
  // The script's lines end in CR LF, those of the original texts in LF.
  const auto text = [](TConnection& AConnection, const QString& ASQL) {
    return QueryText(AConnection, ASQL).replace(QLatin1String("\r\n"), QLatin1String("\n"));
  };
  EXPECT_EQ(text(*copied, sourceSQL), text(*original, sourceSQL));
  EXPECT_EQ(text(*copied, descriptionSQL), text(*original, descriptionSQL));
}

TEST_F(SourceFrameTest, ACancelInEachSectionLeavesCancelledAndNoFile)
{
  // The steps at which each section begins: the names of the lists in order, then the
  // tables three times over.
  TSourceFrame& counted = Make(*Fixture);
  // Finds the gauge steps at which sections begin. With lists of 2, 0 and 3 names the starts are 1
  // and 3: the empty list begins no section, and step ends at 5. If there were 3 tables, the three
  // further passes over them would then start at 6, 9 and 12.
  std::vector<int> starts;
  int step = 0;
  for (const auto& list : counted.StringList())
  {
    if (!list.empty())
      starts.push_back(step + 1);
    step += int(list.size());
  }
  const int tables = int(counted.StringList()[5].size());
  for (int i = 0; i < 3; ++i, step += tables)
    starts.push_back(step + 1);
  // The counts have been taken, so the frame can go; counted must not be used below this line.
  Release();
  // Ten lists with names in them and the three further passes over the tables make 13. Fewer would
  // mean that a section is never cancelled by the loop.
  ASSERT_EQ(starts.size(), 13u) << "every kind has objects in the fixture";

  const QString chosen = FFolder.Path(QStringLiteral("cancelled.sql"));
  SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, chosen, 1}; });
  for (size_t i = 0; i < starts.size(); ++i)
  {
    // Takes turns between the two ways of output: an even i writes to the view, an odd i to the
    // chosen file. A cancel has to clean up after either.
    OptionsContainer()->SetSourceSaveToFile(i % 2 == 1);
    // Made anew in each round and before Make, so its timer is running when the progress window
    // opens. Its end restores the clock for the next round.
    const TCancelAtStep cancel(starts[i]);
    TSourceFrame& frame = Make(*Fixture);
    // Without this a step the gauge never reached would go unnoticed as such and show up merely as
    // a wrong text.
    EXPECT_TRUE(cancel.Pressed()) << "section " << i + 1;
    EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("Cancelled")) << "section " << i + 1;
    EXPECT_TRUE(LeftFiles().isEmpty()) << "section " << i + 1 << ": " << LeftFiles().join(u' ').toStdString();
    EXPECT_EQ(frame.ProgressDialog(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
}

// The file chosen is written beside the one of that name, which a cancelled run leaves
// as it was.
TEST_F(SourceFrameTest, ACancelledRunKeepsTheFileOfTheNameChosen)
{
  const QString chosen = FFolder.Path(QStringLiteral("chosen.sql"));
  const QByteArray previous("-- the source of last week\r\n");
  {
    // The braces close the file, so the old content is on disk before the run starts.
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(previous);
  }
  SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, chosen, 1}; });
  OptionsContainer()->SetSourceSaveToFile(true);
  const TCancelAtStep cancel(2);
  TSourceFrame& frame = Make(*Fixture);
  EXPECT_TRUE(cancel.Pressed());
  EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("Cancelled"));
  EXPECT_EQ(ReadTestFile(chosen), previous);
  // The pattern has a second star, so a file whose name goes on after .sql, as one written beside
  // the chosen file might, would be found as well.
  EXPECT_EQ(QDir(FFolder.Path(QString())).entryList({QStringLiteral("*.sql*")}, QDir::Files), QStringList{QStringLiteral("chosen.sql")});
}

TEST_F(SourceFrameTest, AFileThatCannotBeWrittenIsReported)
{
  SetFileDialogHandler([&](const TFileDialogRequest&) {
    // The folder in this path does not exist, so creating the file fails whatever rights the user
    // has.
    return TFileDialogAnswer{true, FFolder.Path(QStringLiteral("missing/folder/x.sql")), 1};
  });
  OptionsContainer()->SetSourceSaveToFile(true);
  // Takes the message the run is expected to give. The fixture's own capture has to stay empty, or
  // its destructor would fail the test.
  TMessageCapture messages;
  TSourceFrame& frame = Make(*Fixture);
  EXPECT_TRUE(messages.OnlyText().startsWith(QLatin1String("Cannot create file"))) << messages.OnlyText().toStdString();
  // The view stays empty here; the text "Cancelled" is for a run the user stopped.
  EXPECT_TRUE(frame.RodiziziSource->Text().isEmpty());
  EXPECT_TRUE(LeftFiles().isEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(SourceFrameTest, ASourceTheCharacterSetCannotDecodeLeavesTheGeneratorsLineAndTheRunGoesOn)
{
  const TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database),
                        QStringLiteral("CREATE TABLE T (V VARCHAR(10));\n"
                                       "SET TERM ^;\n"
                                       "CREATE PROCEDURE P_GREEK AS DECLARE X VARCHAR(10); BEGIN X = 'Ωμέγα'; END^\n"
                                       "CREATE PROCEDURE P_PLAIN AS BEGIN END^\n"
                                       "SET TERM ;^\n"));
  SetSections(false, {"Procedures"});
  // WIN1252 has no Greek letters, so the source of P_GREEK cannot be brought into the connection's
  // character set, while P_PLAIN can.
  TSourceFrame& frame = Make(database, QStringLiteral("WIN1252"));
  const QString script = frame.RodiziziSource->Text();
  // The routine headers have empty bodies and need no source, so P_GREEK appears there in full. In
  // the second section the note takes the place of its body, the caret follows on a line of its
  // own, and P_PLAIN after it is written as usual.
  EXPECT_EQ(Lines(script), QStringList({"-- Routine headers", "", "SET TERM ^ ;", "CREATE PROCEDURE P_GREEK", "AS", "BEGIN",
                                        "END^", "SET TERM ; ^", "", "SET TERM ^ ;", "CREATE PROCEDURE P_PLAIN", "AS",
                                        "BEGIN", "END^", "SET TERM ; ^", "", "-- Procedures", "", "SET TERM ^ ;",
                                        "CREATE OR ALTER PROCEDURE P_GREEK", "AS",
                                        "-- Can't encode procedure source, connection has wrong charset", "^",
                                        "SET TERM ; ^", "", "SET TERM ^ ;", "CREATE OR ALTER PROCEDURE P_PLAIN", "AS",
                                        "BEGIN END^", "SET TERM ; ^"}));
  Release();
}

// A user who may not read the value of a sequence or of an identity column gets the
// whole script; a comment takes the place of each restart the value was needed for.
TEST_F(SourceFrameTest, ValuesTheUserMayNotReadLeaveCommentsAndTheRunGoesOn)
{
  const TFirebirdTestDatabase database;
  // CLERK may use S_OPEN and read T, but has no right to S_SECRET or to the sequence the system
  // made for the identity column. That gives one value that can be read and two that cannot.
  RunFirebirdTestScript(*OpenGeneratorConnection(database),
                        QStringLiteral("CREATE SEQUENCE S_OPEN;\n"
                                       "CREATE SEQUENCE S_SECRET;\n"
                                       "ALTER SEQUENCE S_OPEN RESTART WITH 7;\n"
                                       "CREATE TABLE T (ID INTEGER GENERATED BY DEFAULT AS IDENTITY, N INTEGER);\n"
                                       "INSERT INTO T (N) VALUES (1);\n"
                                       "GRANT USAGE ON SEQUENCE S_OPEN TO CLERK;\n"
                                       "GRANT SELECT ON T TO CLERK;\n"));
  SetSections(false, {"Sequences", "Tables"});
  // Declared after the database and so run before it is destroyed, also when an ASSERT below
  // leaves the test early.
  const auto release = qScopeGuard([this] { Release(); });
  TSourceFrame& frame = Make(database, QStringLiteral("UTF8"), QStringLiteral("CLERK"));
  const QStringList lines = Lines(frame.RodiziziSource->Text());
  // The system numbers the sequence of an identity column itself, so its name is matched by
  // pattern and the lines before it are compared word for word.
  const qsizetype identity = lines.indexOf(QRegularExpression(QStringLiteral(
    "^-- The value of column ID could not be read: no permission for USAGE access to GENERATOR RDB\\$\\d+$")));
  ASSERT_GE(identity, 0) << lines.join(u'\n').toStdString();
  EXPECT_EQ(lines.mid(0, identity), QStringList({"-- Sequences", "", "CREATE SEQUENCE S_OPEN START WITH 7;",
                                                 "ALTER SEQUENCE S_OPEN RESTART WITH 7;", "CREATE SEQUENCE S_SECRET START WITH 0;",
                                                 "-- The value of sequence S_SECRET could not be read: no permission for USAGE "
                                                 "access to GENERATOR S_SECRET",
                                                 "", "-- Tables", "", "CREATE TABLE T", "(",
                                                 "  ID INTEGER GENERATED BY DEFAULT AS IDENTITY NOT NULL,", "  N  INTEGER",
                                                 ");"}));
}

TEST_F(SourceFrameTest, AFilteredRunKeepsItsListsFromRunToRun)
{
  TSourceFrame& frame = Make(*Fixture);
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TSourceObjectFilterDialog&>(ADialog);
    // Unticks all rows and then ticks one, so the lists kept by the frame have LOG_ENTRY as their
    // single selected name.
    dialog.ActionUnselectAll->trigger();
    TMemTable& table = *dialog.MemTableDBGrid;
    ASSERT_TRUE(table.Locate(QStringLiteral("NAME"), QStringLiteral("LOG_ENTRY")));
    table.Edit();
    table.FieldByName(QStringLiteral("CHECKBOX")).SetAsBoolean(true);
    table.Post();
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  frame.ActionFilter->trigger();
  EXPECT_TRUE(frame.ObjectsFiltered());
  // The database's own trigger belongs to no table the filter could leave out.
  const QStringList rows{"Tables: LOG_ENTRY", "Database triggers: T_CONNECT"};
  EXPECT_EQ(NavigationRows(frame), rows);
  const QString script = frame.RodiziziSource->Text();
  // The index carries the table's name and belongs to the table's block, so it stays in the script
  // along with the table.
  EXPECT_TRUE(script.contains(QLatin1String("CREATE INDEX LOG_ENTRY ON LOG_ENTRY (\"MESSAGE\");"))) << script.toStdString();

  // A table made since and a kind switched on since are not picked up.
  {
    // The change is made on a connection of its own, closed by the braces before the refresh. The
    // refresh works from the lists of the filter, so the new table must not appear.
    const TFirebirdTestDatabase* database = Fixture;
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(*database);
    RunFirebirdTestScript(*connection, QStringLiteral("CREATE TABLE MADE_LATER (ID INTEGER);"));
  }
  frame.ActionRefresh->trigger();
  EXPECT_EQ(NavigationRows(frame), rows);
  EXPECT_FALSE(frame.RodiziziSource->Text().contains(QLatin1String("MADE_LATER")));
  {
    // The database is shared with the tests that follow, so the extra table is taken out again.
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(*Fixture);
    RunFirebirdTestScript(*connection, QStringLiteral("DROP TABLE MADE_LATER;"));
  }
}

// On a database of hundreds of objects the filter lists them by kind and name with
// their checks, the first current, and runs over the rows once to lay them out: a list
// sorted and filtered anew after each row it took in took seconds to open on thousands
// of objects. A filter on the list counts the passes.
TEST_F(SourceFrameTest, TheObjectFilterOfManyObjectsListsThemInOnePass)
{
  constexpr int Tables = 200;
  constexpr int Sequences = 100;
  const std::unique_ptr<TFirebirdTestDatabase> database = CreateManyObjectsDatabase(Tables, Sequences);
  TSourceFrame& frame = Make(*database);
  QStringList listed;
  // The expected order is that of the kinds first, sequences before tables, and of the names
  // within a kind.
  for (const QString& name : ManyObjectNames(QStringLiteral("S_"), Sequences))
    listed << QStringLiteral("Sequences:") + name;
  for (const QString& name : ManyObjectNames(QStringLiteral("T_"), Tables))
    listed << QStringLiteral("Tables:") + name;
  // The first round starts with every object ticked and leaves T_0007 out; the second opens on
  // that choice and must show it.
  for (const bool second : {false, true})
  {
    int filtered = 0;
    TMemTable& table = *SourceObjectFilterDialog()->MemTableDBGrid;
    // The counter is put on the table before the dialog is opened, so that it sees the filling of
    // the list.
    CountFilterCalls(table, filtered);
    table.SetFiltered(true);
    QStringList shown;
    int current = 0;
    WhenModalShown([&](QWidget& ADialog) {
      auto& dialog = dynamic_cast<TSourceObjectFilterDialog&>(ADialog);
      // Read before the loop below moves the cursor; it must be 1, the first row.
      current = table.RecNo();
      for (table.First(); !table.Eof(); table.Next())
        shown << table.FieldByName(QStringLiteral("GROUP")).AsString() + u':' +
                   table.FieldByName(QStringLiteral("NAME")).AsString() +
                   (table.FieldByName(QStringLiteral("CHECKBOX")).AsBoolean() ? QString() : QStringLiteral(" off"));
      // The first run leaves one table out, which the second shows unchecked.
      ASSERT_TRUE(table.Locate(QStringLiteral("NAME"), QStringLiteral("T_0007")));
      table.Edit();
      table.FieldByName(QStringLiteral("CHECKBOX")).SetAsBoolean(false);
      table.Post();
      QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
    });
    frame.ActionFilter->trigger();
    QStringList expected = listed;
    // The 100 sequences come first and the tables' numbers start at 0, so index 100 + 7 = 107 is
    // T_0007.
    if (second)
      expected[Sequences + 7] += QStringLiteral(" off");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(current, 1);
    // 200 + 100 rows make 300 calls. Filtering anew after each row taken in would give many times
    // that number.
    EXPECT_EQ(filtered, Tables + Sequences) << "one pass over the rows";
    // Carries out the deletions that deleteLater has put off, as no event loop runs here to do it;
    // nothing waiting for one is left over for the next round.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Release();
}

// A refresh while the search of the navigation grid filters it keeps the search and
// filters the rows once, not after each row the script added.
TEST_F(SourceFrameTest, ARefreshWhileTheSearchFiltersTheNavigationFiltersItOnce)
{
  TSourceFrame& frame = Make(*Fixture);
  TMemTable& table = *frame.MemTableDBGrid;
  const int all = table.RecordCount();
  TDBGridSearchPanel& search = frame.DBGrid->SearchPanel();
  search.Edit().setText(QStringLiteral("CUSTOMER"));
  search.ApplySearchFilter();
  const QStringList found = NavigationRows(frame);
  // These two lines prove that the search really hides some rows and keeps others; with no effect,
  // the comparison after the refresh would say little.
  ASSERT_LT(found.size(), all);
  ASSERT_FALSE(found.isEmpty());
  int filtered = 0;
  ASSERT_TRUE(table.OnFilterRecord) << "the search filters the list";
  // The counter goes in once the search has set its filter, and from then on counts the calls the
  // refresh causes.
  CountFilterCalls(table, filtered);
  frame.ActionRefresh->trigger();
  EXPECT_EQ(NavigationRows(frame), found);
  // A bound rather than an exact number: the test asks for no more than one look at each row of
  // the full list.
  EXPECT_LE(filtered, all) << "one pass over the rows at most";
}

TEST_F(SourceFrameTest, TheObjectFilterGroupsCountsAndGivesTheChoiceBack)
{
  // 51 characters, while the list shows the first 40. It tests that the choice still finds its way
  // back to the full name.
  const QString longName = QStringLiteral("T") + QString(50, u'X');
  // The index stands for the kind: 1 for domains, 5 for tables, 8 for procedures. Names are out of
  // order on purpose of the checks below: the dialog sorts them, the lists must keep their order.
  TSourceObjectNameStringLists lists;
  lists[1] = {{"D_B", true}, {"D_A", true}};
  lists[5] = {{"ZETA", true}, {longName, true}, {"ALPHA", false}};
  lists[8] = {{"P_ONE", true}};
  bool filtered = true;
  QStringList shown;
  QStringList groupTexts;
  WhenModalShown([&](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TSourceObjectFilterDialog&>(ADialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Object filter"));
    EXPECT_EQ(dialog.size(), QSize(367, 463));
    TMemTable& table = *dialog.MemTableDBGrid;
    for (table.First(); !table.Eof(); table.Next())
      shown << table.FieldByName(QStringLiteral("GROUP")).AsString() + u':' + table.FieldByName(QStringLiteral("NAME")).AsString();
    for (int row = 0; row < table.RecordCount(); ++row)
      if (dialog.DBGrid->RowStartsGroup(row))
      {
        // Asks the grid's handler for the text of the group row directly, so nothing has to be
        // read off the screen.
        TDBGridGroupRowParams params;
        dialog.DBGrid->OnGetGroupRowParams(*dialog.DBGrid, row, params);
        groupTexts << params.Text;
      }
    // "Unselect all Tables" from the menu on a table row clears the tables only.
    ASSERT_TRUE(table.Locate(QStringLiteral("NAME"), QStringLiteral("ZETA")));
    // The signal is sent by hand, without opening the menu; it lets the two actions take the name
    // of the current row's group.
    emit dialog.PopupMenu->aboutToShow();
    EXPECT_EQ(dialog.ActionUnselectAllInGroup->text(), QStringLiteral("Unselect all Tables"));
    EXPECT_EQ(dialog.ActionSelectAllInGroup->text(), QStringLiteral("Select all Tables"));
    dialog.ActionUnselectAllInGroup->trigger();
    EXPECT_EQ(table.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("ZETA")) << "the row stays current";
    // A click on the box of the first row (D_A) clears it.
    QTableView& view = dialog.DBGrid->View();
    // Looks the column up by its field, so the test does not depend on where the check boxes stand
    // in the grid.
    int column = 0;
    while (dialog.DBGrid->Columns().Items(column).FieldName() != QLatin1String("CHECKBOX"))
      ++column;
    // Below the group's band, which the first row of a group carries.
    const QRect box = view.visualRect(view.model()->index(0, column));
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, QPoint(box.center().x(), box.bottom() - 3));
    dialog.grab().save(QStringLiteral("/tmp/source-objectfilter.png"));
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_TRUE(SourceObjectFilterDialog()->Execute(lists, filtered));
  EXPECT_EQ(shown, QStringList({"Domains:D_A", "Domains:D_B", "Tables:ALPHA", "Tables:" + longName.left(40),
                                "Tables:ZETA", "Procedures:P_ONE"}));
  EXPECT_EQ(groupTexts, QStringList({"Domains (2)", "Tables (3)", "Procedures (1)"})) << "no group for an empty kind";
  EXPECT_TRUE(filtered);
  // D_B comes first in the list and second in the dialog. Its check and that of D_A would be
  // swapped if the choices were given back by row instead of by name.
  EXPECT_TRUE(lists[1][0].Selected) << "D_B";
  EXPECT_FALSE(lists[1][1].Selected) << "D_A, whose box was clicked";
  for (const TSourceObjectName& name : lists[5])
    EXPECT_FALSE(name.Selected) << name.Name.toStdString();
  EXPECT_TRUE(lists[8][0].Selected);
  EXPECT_EQ(lists[5][1].Name, longName) << "names and order stay";
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Cancel changes nothing; Select all and OK leave nothing out, and the window's place
  // is kept whether or not the program keeps its settings in the file.
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TSourceObjectFilterDialog&>(ADialog);
    dialog.ActionSelectAll->trigger();
    QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
  });
  // All rows were ticked before Cancel, so an unchanged ALPHA and an unchanged filtered flag show
  // that nothing was taken over.
  EXPECT_FALSE(SourceObjectFilterDialog()->Execute(lists, filtered));
  EXPECT_TRUE(filtered);
  EXPECT_FALSE(lists[5][0].Selected);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  StartupSettings().UseIniFile = false;
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TSourceObjectFilterDialog&>(ADialog);
    dialog.resize(400, 500);
    dialog.ActionSelectAll->trigger();
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_TRUE(SourceObjectFilterDialog()->Execute(lists, filtered));
  // With every object ticked none is left out, so the flag falls back to false although OK was
  // pressed.
  EXPECT_FALSE(filtered);
  for (const auto& list : lists)
    for (const TSourceObjectName& name : list)
      EXPECT_TRUE(name.Selected) << name.Name.toStdString();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TIniFile ini(FFolder.IniFile());
  // The size set in the last dialog is found in the file although UseIniFile was false when it
  // closed.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("SourceObjectFilterSize"), QStringLiteral("Width"), 0), 400);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("SourceObjectFilterSize"), QStringLiteral("Height"), 0), 500);
}

// OK gives every name the check of its row: a box ticked or cleared before a search hid
// its row counts as well, and so does it for whether some object is left out.
TEST_F(SourceFrameTest, TheObjectFilterGivesEachNameItsRowsCheckWhateverTheSearchShows)
{
  const struct
  {
    const char* Name;
    // Before is the check the list starts with and Clicked tells whether the test flips the row.
    // In the first round the result is the one unequal to the other: LOG_OLD goes from ticked to
    // cleared, LOG_TMP from cleared to ticked, and ITEMS, never clicked, stays cleared.
    bool Before;
    bool Clicked;
  } tables[] = {{"LOG_NEW", true, false}, {"LOG_OLD", true, true}, {"LOG_TMP", false, true},
                {"ORDERS", true, true},   {"CUSTOMERS", false, true}, {"ITEMS", false, false}};
  // The second round starts with every box ticked and clears a row the search then hides.
  for (const bool second : {false, true})
  {
    TSourceObjectNameStringLists lists;
    for (const auto& t : tables)
      lists[5].push_back({QLatin1String(t.Name), second || t.Before});
    lists[1] = {{"D_LOG", true}};
    bool filtered = false;
    const QStringList flipped = FlippedRows(tables, second);
    WhenModalShown([&](QWidget& ADialog) {
      // Four names contain LOG: the three LOG_ tables and the domain D_LOG. ORDERS and CUSTOMERS
      // are flipped before the search hides them.
      FlipSearchAndAccept(dynamic_cast<TCheckListDialog&>(ADialog), flipped, QStringLiteral("LOG"), 4);
    });
    EXPECT_TRUE(SourceObjectFilterDialog()->Execute(lists, filtered));
    for (size_t i = 0; i < std::size(tables); ++i)
    {
      // In the second round all boxes start ticked and ORDERS alone ends cleared, so the expected
      // value follows from the name instead of the two columns.
      const bool expected = second ? lists[5][i].Name != QLatin1String("ORDERS") : tables[i].Before != tables[i].Clicked;
      EXPECT_EQ(lists[5][i].Name, QLatin1String(tables[i].Name)) << "the list keeps its order";
      EXPECT_EQ(lists[5][i].Selected, expected) << tables[i].Name << (second ? " in the second round" : "");
    }
    EXPECT_TRUE(lists[1][0].Selected);
    EXPECT_TRUE(filtered);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The script of a database, run by isql-fb into a fresh database of the same character
// set, gives back the same metadata: isql's extracts of both are equal once the database
// line and the names the system makes up are set aside.
class SourceRoundTrip : public SourceFrameTest
{
protected:
  // Writes the script through the view's own save to a file and returns the path. The handler
  // takes the path by value, because it stays set after this function has returned. The frame is
  // released at once, so its connection is closed when the databases are compared.
  QString SourceScript(const TFirebirdTestDatabase& ASource)
  {
    const QString file = FFolder.Path(QStringLiteral("source.sql"));
    SetFileDialogHandler([file](const TFileDialogRequest&) { return TFileDialogAnswer{true, file, 1}; });
    OptionsContainer()->SetSourceSaveToFile(true);
    Make(ASource);
    Release();
    return file;
  }
  // With AByIsql the script runs in isql-fb, else in the project's script runner.
  // AKnown are the differences the generator still makes, as DifferentLines gives them;
  // the system tables must agree.
  // ACheckCopy looks at the copy afterwards.
  void ExpectRoundTrip(const TFirebirdTestDatabase& ASource, bool AByIsql, const QStringList& AKnown = {},
                       const std::function<void(const TFirebirdTestDatabase& ACopy)>& ACheckCopy = {})
  {
    // The sequences' current values are data, which the extract does not show.
    OptionsContainer()->SetSourceCreateSequenceAlterValue(false);
    const QString script = SourceScript(ASource);
    const TFirebirdTestDatabase copy;
    if (AByIsql)
    {
      QProcess isql;
      QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
      // Gives isql the separate Firebird root of the test environment, on top of the variables
      // this process has.
      environment.insert(QStringLiteral("FIREBIRD"), TFirebirdTestEnvironment::SeparateSecurityRoot());
      isql.setProcessEnvironment(environment);
      // With -bail isql stops at the first statement that fails and ends with an exit code other
      // than zero, so a faulty script cannot pass as a shorter copy. The script is UTF-8, hence
      // -ch.
      isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-bail"), QStringLiteral("-q"), QStringLiteral("-ch"),
                                             QStringLiteral("UTF8"), QStringLiteral("-user"), copy.User(),
                                             QStringLiteral("-i"), script, copy.Path()});
      // Waits for up to 300000 ms, five minutes. It is also false if isql-fb could not be started.
      ASSERT_TRUE(isql.waitForFinished(300000));
      ASSERT_EQ(isql.exitCode(), 0) << isql.readAllStandardError().toStdString() << isql.readAllStandardOutput().toStdString();
    }
    else
      RunFirebirdTestScript(*OpenGeneratorConnection(copy), QString::fromUtf8(ReadTestFile(script)));
    // Two comparisons: the extracts may differ by the lines in AKnown, the system tables get no
    // such allowance.
    ExpectSameExtract(ASource, copy, AKnown);
    ExpectSameCatalogue(ASource, copy);
    if (ACheckCopy)
      ACheckCopy(copy);
  }
};

TEST_F(SourceRoundTrip, WorkspaceFixture)
{
  // Makes its own copy of the fixture, since the script run on it next changes it and the suite's
  // shared database must stay whole.
  const std::unique_ptr<TFirebirdTestDatabase> source = CreateWorkspaceFixtureDatabase();
  RunFirebirdTestScript(*OpenGeneratorConnection(*source), QLatin1String(WithoutUnreplayable));
  ExpectRoundTrip(*source, false);
}

// Objects that need others made before them: the script gives each what it reads.
TEST_F(SourceRoundTrip, ObjectsThatDependOnEachOther)
{
  const TFirebirdTestDatabase source;
  RunFirebirdTestScript(*OpenGeneratorConnection(source), QString::fromUtf8(ReadTestFile(
                                                            QStringLiteral(REREDURE_TEST_DATA "/app/workspace/Dependencies.sql"))));
  ExpectRoundTrip(source, false);
}

// Every kind of object Firebird 3 knows, each described, and the database's description.
// The trigger that logs each change of metadata into a table is made after the script's
// last such change: the copy's log stays as empty as the original's.
TEST_F(SourceRoundTrip, EveryKindOfFirebird3)
{
  const TFirebirdTestDatabase source;
  RunFirebirdTestScript(*OpenGeneratorConnection(source), QString::fromUtf8(ReadTestFile(
                                                            QStringLiteral(REREDURE_TEST_DATA "/app/workspace/Firebird3.sql"))));
  ExpectRoundTrip(source, true, {}, [](const TFirebirdTestDatabase& ACopy) {
    // An entry in T_LOG would mean that the script changed metadata after making the trigger that
    // logs such changes.
    EXPECT_EQ(RoundTripNames(*OpenGeneratorConnection(ACopy), QStringLiteral("SELECT EVENT_TEXT FROM T_LOG")), QStringList());
  });
}

TEST_F(SourceRoundTrip, Employee)
{
  const std::unique_ptr<TFirebirdTestDatabase> source = CreateEmployeeDatabase();
  // A null result stands for the example script not being there; the test is then skipped, not
  // failed.
  if (!source)
    GTEST_SKIP() << "the example script is not installed";
  ExpectRoundTrip(*source, true);
}
