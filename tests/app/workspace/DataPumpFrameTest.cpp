/*
 * Runs the data pump view against real Firebird databases and checks the SQL script it writes, its
 * navigation rows, its table filter, and what it does on errors and on a cancel. The pump runs
 * while Make builds the view, so options, file dialog answers, modal handlers and cancel helpers
 * have to be in place before that call. The options are global: SetSwitches writes them and the
 * fixture frees them after each test. The golden database is built once per suite and shared by
 * its tests, which only read it; a test that needs other data makes its own and calls Release
 * before that database goes. The round trip tests run the script into a copy that has the metadata
 * but no rows, then compare rows and sequence values with the source.
 */
#include "app/workspace/Reredure.Frame.Database.DataPump.h"

#include "app/workspace/Reredure.Dialog.DataPump.TableFilter.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/Reredure.Dialog.DoubleProgress.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/FileDialogs.h"
#include "platform/MemTable.h"
#include "platform/TickCount.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SQLGeneratorFamilies.h"
#include "tests/app/core/SQLGeneratorTableRows.h"
#include "tests/app/workspace/CatalogueDifferences.h"
#include "tests/app/workspace/CheckListClicks.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/ScriptGolden.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/support/FilterCalls.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QStringPrint.h"

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// Tables that reference each other, a table whose name begins another's, names that
// need quotes or hold regular-expression characters, an empty table, checks with and
// without a name, a sequence, and a trigger that is active and one that is not.
const char GoldenScript[] = R"(
CREATE TABLE AB (ID INTEGER);
CREATE TABLE A (ID INTEGER NOT NULL PRIMARY KEY, C_ID INTEGER, NOTE VARCHAR(20));
CREATE TABLE B (ID INTEGER NOT NULL, A_ID INTEGER, CONSTRAINT CK_B CHECK (ID < 100));
CREATE TABLE C (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(20) CHECK (NAME <> ''));
CREATE TABLE "empty" (ID INTEGER);
CREATE TABLE "lower (x)+" (ID INTEGER);
ALTER TABLE A ADD CONSTRAINT FK_A_C FOREIGN KEY (C_ID) REFERENCES C (ID);
ALTER TABLE B ADD CONSTRAINT FK_B_A FOREIGN KEY (A_ID) REFERENCES A (ID) ON DELETE CASCADE;
CREATE SEQUENCE SEQ_A;
ALTER SEQUENCE SEQ_A RESTART WITH 41;
SET TERM ^;
CREATE TRIGGER A_BI FOR A ACTIVE BEFORE INSERT POSITION 0 AS
BEGIN
  IF (NEW.NOTE IS NULL) THEN NEW.NOTE = 'x';
END^
CREATE TRIGGER A_OFF FOR A INACTIVE BEFORE UPDATE POSITION 0 AS
BEGIN
  NEW.NOTE = 'y';
END^
SET TERM ;^
COMMIT;
INSERT INTO AB VALUES (7);
INSERT INTO C VALUES (1, 'one');
INSERT INTO C VALUES (2, 'it''s');
INSERT INTO A VALUES (10, 1, 'a');
INSERT INTO A (ID, C_ID) VALUES (11, 2);
INSERT INTO B VALUES (5, 10);
INSERT INTO "lower (x)+" VALUES (3);
COMMIT;
)";

// The switches of the data pump a case turns on; all others are off.
struct TPumpSwitches
{
  bool Checks = false;
  bool ForeignKeys = false;
  bool Triggers = false;
  bool EmptyTables = false;
  bool Sequences = false;
  bool CommitAfterSection = false;
  bool FormatSQL = false;
  // On unless a case turns it off, unlike the switches above. It matters together with Sequences:
  // without it the golden case is the one named SequencesWithoutValues.
  bool SequenceValue = true;
};

// The values go by position: everything on except FormatSQL. A switch added in the middle of
// TPumpSwitches would shift those after it.
constexpr TPumpSwitches AllSections{true, true, true, true, true, true, false, true};

// Writes every switch, the ones that are off too, so nothing from an earlier case in the same test
// stays on. It changes the global options and not a view, so it takes effect with the next run of
// the pump.
void SetSwitches(const TPumpSwitches& ASwitches)
{
  TOptionsContainer& options = *OptionsContainer();
  options.SetDataPumpDisableChecks(ASwitches.Checks);
  options.SetDataPumpDisableForeignKeys(ASwitches.ForeignKeys);
  options.SetDataPumpDisableTriggers(ASwitches.Triggers);
  options.SetDataPumpEmptyTables(ASwitches.EmptyTables);
  options.SetDataPumpUpdateSequences(ASwitches.Sequences);
  options.SetDataPumpAddCommitAfterSection(ASwitches.CommitAfterSection);
  options.SetDataPumpFormatSQL(ASwitches.FormatSQL);
  // This option does not carry the data pump's name like the others; the pump's sequence section
  // follows it as well.
  options.SetSourceCreateSequenceAlterValue(ASwitches.SequenceValue);
}

// Presses Cancel in the progress window once its second message has begun with the text
// for the given time. The window handles events whenever a gauge moves on, as its clock
// here says a second has passed each time it looks.
class TCancelAtMessage
{
public:
  // Has to exist before the pump starts, as the run takes place inside the call that makes the
  // view. AOccurrence counts from one: 2 waits for the second time the message comes up.
  TCancelAtMessage(const QString& AMessage, int AOccurrence)
  {
    // The clock is replaced for the whole program, and the previous one is kept for the destructor
    // to put back. The function holds this object's address, so it must not outlive it.
    FPreviousClock = SetTickCountSource([this] { return FClock += 1000; });
    QObject::connect(&FTimer, &QTimer::timeout, [this, AMessage, AOccurrence] {
      for (QWidget* window : QApplication::topLevelWidgets())
        if (auto* dialog = dynamic_cast<TDoubleProgressDialog*>(window); dialog && !FPressed)
        {
          const QString text = dialog->LabelProgress2->text();
          // The timer finds the same message many times while a section runs. Comparing with the
          // last text makes each stretch count once, so FSeen counts how often the message began,
          // not how often it was seen.
          if (text == FLastText)
            continue;
          FLastText = text;
          // The counter moves only on a text that matches, because the comparison on the left is
          // made first.
          if (text.startsWith(AMessage) && ++FSeen == AOccurrence)
          {
            // Set before the click, so that a timeout handled while the click is still running
            // does not press the button again.
            FPressed = true;
            dialog->Button->click();
          }
        }
    });
    // With an interval of zero the timer fires each time the event loop has worked off its events,
    // so it gets its turn whenever the progress window lets events through.
    FTimer.start(0);
  }
  ~TCancelAtMessage() { SetTickCountSource(FPreviousClock); }
  bool Pressed() const { return FPressed; }

private:
  QTimer FTimer;
  TTickCountSource FPreviousClock;
  quint32 FClock = 0;
  QString FLastText;
  int FSeen = 0;
  bool FPressed = false;
};

// Holds one view and one connection at a time, replaced by each call of Make. A message box that a
// test does not expect and capture itself lands in FMessages and fails the test at its end.
class DataPumpFrameTest : public ::testing::Test
{
protected:
  // A script file that cannot be written: the error is said, and no script is shown as saved.
  void ExpectScriptFileReported(const QString& AFileName, const QString& AError)
  {
    SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, AFileName, 1}; });
    OptionsContainer()->SetDataPumpSaveToFile(true);
    SetSwitches(AllSections);
    // While it lives this inner capture takes the message, so that FMessages stays empty and the
    // destructor's check passes.
    TMessageCapture messages;
    TDataPumpFrame& frame = Make(*GoldenDatabase);
    EXPECT_TRUE(messages.OnlyText().contains(AError)) << messages.OnlyText().toStdString();
    EXPECT_TRUE(frame.RodiziziSource->Text().isEmpty());
    // The busy cursor has to be given back on the way out through an error too.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  }
  // Runs once per suite. DataPumpRoundTrip inherits it, so that suite builds and drops a golden
  // database of its own through the same pointer.
  static void SetUpTestSuite()
  {
    GoldenDatabase = new TFirebirdTestDatabase;
    RunFirebirdTestScript(*OpenGeneratorConnection(*GoldenDatabase), QString::fromLatin1(GoldenScript));
  }
  static void TearDownTestSuite() { delete std::exchange(GoldenDatabase, nullptr); }

  DataPumpFrameTest()
  {
    // Both options that would open a dialog are turned off after reading the settings, so Make
    // runs without asking. A test that wants a dialog turns its option on again and installs the
    // handler first.
    OptionsContainer()->ReadIniFile();
    OptionsContainer()->SetDataPumpShowTableFilter(false);
    OptionsContainer()->SetDataPumpSaveToFile(false);
    Window.resize(900, 600);
    new QVBoxLayout(&Window);
    Window.show();
    // An EXPECT, because the ASSERT macros return from the function and a constructor does not
    // allow that.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  ~DataPumpFrameTest() override
  {
    // The text after the check is put together only when it fails, so front() is reached only with
    // at least one message there.
    EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.Messages().front().Text.toStdString();
    // The view goes before the connection it works on. The file dialog handler is cleared as well,
    // since the tests' handlers refer to local variables that no longer exist.
    delete Frame;
    Connection.reset();
    SetFileDialogHandler({});
    FreeOptionsContainer();
  }

  // The view of a fresh connection to the database, which runs the data pump once.
  // AUser: another user than the owner, for a view with the rights of that user.
  TDataPumpFrame& Make(const TFirebirdTestDatabase& ADatabase, const QString& ACharset = QStringLiteral("UTF8"),
                       const QString& AUser = QString())
  {
    // The old view is deleted before its connection is replaced below. Frame is null from here on,
    // so if making the new view throws, the destructor does not delete the old one again.
    delete std::exchange(Frame, nullptr);
    Connection = OpenGeneratorConnection(ADatabase, ACharset);
    if (!AUser.isEmpty())
    {
      // The connection was opened as the owner, so it is closed and opened again for the other
      // user's rights to apply.
      Connection->Disconnect();
      Connection->SetUsername(AUser);
      Connection->Connect();
    }
    // The profile name turns up in the file name the save dialog proposes: "golden data pump.sql".
    Connection->SetProfile(QStringLiteral("golden"));
    Frame = TDatabaseBaseFrame::Create<TDataPumpFrame>(&Window, Connection.get(), QString());
    Window.layout()->addWidget(Frame);
    Frame->SetVisible(true);
    return *Frame;
  }
  // The view and its connection go, so that the database can be dropped.
  void Release()
  {
    delete std::exchange(Frame, nullptr);
    Connection.reset();
  }
  // Makes a new view on a new connection for each call, so a case starts from nothing the case
  // before it showed.
  QString Script(const TPumpSwitches& ASwitches)
  {
    SetSwitches(ASwitches);
    return Make(*GoldenDatabase).RodiziziSource->Text();
  }
  // The script files left in the settings folder.
  QStringList LeftFiles() const
  {
    return QDir(QFileInfo(FFolder.IniFile()).absolutePath()).entryList({QStringLiteral("*.sql")}, QDir::Files);
  }
  // The navigation rows as "section title: name".
  QStringList NavigationRows(TDataPumpFrame& AFrame) const
  {
    // Walks the grid's own table and ends on its first row, so a caller loses the row that was
    // current. The rows come in the order in which the grid shows them.
    QStringList rows;
    TMemTable& table = *AFrame.MemTableDBGrid;
    for (table.First(); !table.Eof(); table.Next())
      rows << table.FieldByName(QStringLiteral("TITLE")).AsString() + QStringLiteral(": ") +
                table.FieldByName(QStringLiteral("NAME")).AsString();
    table.First();
    return rows;
  }

  static TFirebirdTestDatabase* GoldenDatabase;
  // The first of the members made for each test, so it listens before the others are built and
  // goes after them.
  TMessageCapture FMessages;
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  std::unique_ptr<TConnection> Connection;
  QWidget Window;
  TDataPumpFrame* Frame = nullptr;
};

TFirebirdTestDatabase* DataPumpFrameTest::GoldenDatabase = nullptr;

} // namespace

// Tables take their turns in list order, and at its turn a table pulls those it references, if
// they stand behind it, to just ahead of itself. With A referencing B and B referencing C, A's
// turn gives B, A, C and B's turn gives C, B, A.
TEST(DataPumpCopyOrder, ReferencedTablesMoveJustAheadOfTheFirstTableThatReferencesThem)
{
  // In the one-pass case, A's turn moves D ahead of A. C's turn finds B already ahead and moves
  // nothing. D's turn then moves C ahead of D. The result is C, D, A, B, where C stands before the
  // B it references, as C moved after its own turn.
  const struct
  {
    const char* Case;
    std::vector<TTableData> List;
    // Maps a table to the tables it references; a table without an entry references none.
    std::map<QString, QStringList> References;
    QStringList Order;
  } cases[] = {
    {"A references C, B references A",
     {{true, 10, "A"}, {true, 20, "B"}, {true, 30, "C"}},
     {{"A", {"C"}}, {"B", {"A"}}},
     {"C", "A", "B"}},
    {"names compared without regard to case",
     {{true, 10, "A"}, {true, 20, "c"}},
     {{"A", {"C"}}},
     {"c", "A"}},
    {"two tables moved to the same place sort by name, upper case first",
     {{true, 10, "A"}, {true, 20, "b"}, {true, 30, "C"}},
     {{"A", {"b", "C"}}},
     {"C", "b", "A"}},
    {"of two names that differ in case only the first entry moves",
     {{true, 10, "A"}, {true, 20, "b"}, {true, 30, "B"}},
     {{"A", {"B"}}},
     {"b", "A", "B"}},
    {"a table already ahead stays",
     {{true, 10, "C"}, {true, 20, "A"}},
     {{"A", {"C"}}},
     {"C", "A"}},
    {"unchecked tables take no part on either side",
     {{true, 10, "A"}, {false, 20, "B"}, {true, 30, "C"}},
     {{"A", {"B"}}, {"B", {"C"}}},
     {"A", "B", "C"}},
    {"a chain in list order",
     {{true, 10, "A"}, {true, 20, "B"}, {true, 30, "C"}},
     {{"A", {"B"}}, {"B", {"C"}}},
     {"C", "B", "A"}},
    {"one pass: a table moved after its turn can end before what it references",
     {{true, 10, "A"}, {true, 20, "B"}, {true, 30, "C"}, {true, 40, "D"}},
     {{"A", {"D"}}, {"C", {"B"}}, {"D", {"C"}}},
     {"C", "D", "A", "B"}},
    {"the position at the start of a table's turn counts",
     {{true, 10, "A"}, {true, 20, "B"}, {true, 30, "C"}},
     {{"B", {"C"}}, {"C", {"A"}}},
     {"A", "C", "B"}},
  };
  for (const auto& c : cases)
  {
    // The sort changes the list in place, so it gets a copy of the case's list.
    std::vector<TTableData> list = c.List;
    SortTablesForCopy(list, [&c](const QString& ATable) {
      const auto found = c.References.find(ATable);
      return found == c.References.end() ? QStringList() : found->second;
    });
    QStringList order;
    for (const TTableData& table : list)
      order << table.Name;
    EXPECT_EQ(order, c.Order) << c.Case;
  }
}

TEST_F(DataPumpFrameTest, SectionsAndBlankLinesAsTheGoldenFilesShow)
{
  TPumpSwitches noCommit = AllSections;
  noCommit.CommitAfterSection = false;
  TPumpSwitches formatted = AllSections;
  formatted.FormatSQL = true;
  // Starts from the defaults, so apart from the table data only sequences and commits are asked
  // for, and the sequences come without their values.
  TPumpSwitches sequencesOnly;
  sequencesOnly.Sequences = true;
  sequencesOnly.CommitAfterSection = true;
  sequencesOnly.SequenceValue = false;
  const struct
  {
    const char* Name;
    TPumpSwitches Switches;
  } cases[] = {
    {"TableDataOnly", TPumpSwitches{}},
    {"AllSections", AllSections},
    {"AllSectionsWithoutCommits", noCommit},
    {"Formatted", formatted},
    {"SequencesWithoutValues", sequencesOnly},
  };
  for (const auto& c : cases)
  {
    const QString script = Script(c.Switches);
    // The case's name selects the golden text it is compared with, so a new case needs one of its
    // own.
    ExpectGolden(QStringLiteral("datapump"), QLatin1String(c.Name), script);
    const QStringList lines = Lines(script);
    // The script opens with a section's comment, with no blank line ahead of it.
    EXPECT_TRUE(lines.first().startsWith(QLatin1String("-- "))) << c.Name;
    // Formatted output only: each COMMIT follows straight after the statement before it. The loop
    // starts at 1 because it looks at the line before.
    if (c.Switches.FormatSQL)
      for (int i = 1; i < lines.size(); ++i)
        if (lines[i] == QLatin1String("COMMIT;"))
        {
          EXPECT_FALSE(lines[i - 1].isEmpty()) << c.Name << ": line " << i;
        }
  }
}

TEST_F(DataPumpFrameTest, TheCopyOrderAndTheNavigationRows)
{
  TDataPumpFrame& frame = Make(*GoldenDatabase);
  QStringList order;
  for (const TTableData& table : frame.TableDataList())
    order << table.Name;
  // GoldenScript creates AB, A, B and C in that order. A references C, so C moves to just ahead of
  // A, and B finds A ahead of it already, which gives AB, C, A, B.
  EXPECT_EQ(order, QStringList({"AB", "C", "A", "B", "empty", "lower (x)+"}));
  // Within a section the rows go by name, not in copy order: A comes before C here although C is
  // copied first. Constraints are dropped one by one but created again by table. The check without
  // a name in the DDL appears under the name Firebird gave it, INTEG_6.
  EXPECT_EQ(NavigationRows(frame),
            QStringList({"Disable triggers: A_BI", "Drop checks: B.CK_B", "Drop checks: C.INTEG_6",
                         "Drop foreign keys: A.FK_A_C", "Drop foreign keys: B.FK_B_A", "Table data: A", "Table data: AB",
                         "Table data: B", "Table data: C", "Table data: empty", "Table data: lower (x)+",
                         "Sequences: SEQ_A", "Create foreign keys: A", "Create foreign keys: B", "Create checks: B",
                         "Create checks: C", "Enable triggers: A_BI"}));
  EXPECT_FALSE(frame.RodiziziSource->Text().contains(QLatin1String("A_OFF"))) << "a trigger off stays off";
  EXPECT_TRUE(LeftFiles().isEmpty()) << LeftFiles().join(u' ').toStdString();
}

// The trailing blank lines dropped after loading leave the caret and the view at the
// script's first line.
TEST_F(DataPumpFrameTest, AScriptShowsFromItsFirstLine)
{
  SetSwitches(AllSections);
  TDataPumpFrame& frame = Make(*GoldenDatabase);
  // The script has to be longer than the window is likely to show, or a view left at its end would
  // still start at the first line.
  ASSERT_GT(frame.RodiziziSource->Lines()->Count(), 50);
  // The line in a text position counts from zero, while TopLine counts from one, so both checks
  // mean the first line.
  EXPECT_EQ(frame.RodiziziSource->TextPosition(), (TRodiziziTextPosition{1, 0}));
  EXPECT_EQ(frame.RodiziziSource->TopLine(), 1);
  EXPECT_EQ(frame.RodiziziSource->HorizontalScrollPosition(), 0);
}

// Pressing Return on a navigation row must put the caret on the first line of that row's block.
// The cases take names that could be mistaken for one another, A and AB, and one full of
// regular-expression characters, so a search for a mere part of the name would land in the wrong
// place.
TEST_F(DataPumpFrameTest, ANavigationRowMovesTheCaretToItsBlock)
{
  TDataPumpFrame& frame = Make(*GoldenDatabase);
  const QStringList lines = Lines(frame.RodiziziSource->Text());
  const struct
  {
    const char* Title;
    const char* Name;
    // The line expected under the caret. The check named by the system has a block that begins
    // with EXECUTE BLOCK, where a check with a name of its own is dropped by a plain ALTER TABLE.
    const char* Line;
  } cases[] = {
    {"Table data", "A", "INSERT INTO A (ID, C_ID, NOTE) VALUES (10, 1, 'a');"},
    {"Table data", "AB", "INSERT INTO AB (ID) VALUES (7);"},
    {"Table data", "lower (x)+", "INSERT INTO \"lower (x)+\" (ID) VALUES (3);"},
    {"Table data", "empty", "-- TABLE empty IS EMPTY"},
    {"Drop checks", "B.CK_B", "ALTER TABLE B DROP CONSTRAINT CK_B;"},
    {"Drop checks", "C.INTEG_6", "EXECUTE BLOCK"},
    {"Create checks", "C", "ALTER TABLE C"},
    {"Create checks", "B", "ALTER TABLE B"},
    {"Enable triggers", "A_BI", "ALTER TRIGGER A_BI ACTIVE;"},
    {"Sequences", "SEQ_A", "ALTER SEQUENCE SEQ_A RESTART WITH 41;"},
  };
  for (const auto& c : cases)
  {
    // Looks for title and name together, since a name alone can stand in several sections: B has
    // both a foreign key row and a check row.
    ASSERT_TRUE(frame.MemTableDBGrid->Locate(QStringLiteral("TITLE;NAME"), {QString::fromUtf8(c.Title), QString::fromUtf8(c.Name)}))
      << c.Name;
    // Puts the caret back at the start, so a Return that does nothing is not hidden by where the
    // last case left it.
    frame.RodiziziSource->SetTextPosition({1, 0});
    frame.DBGrid->View().setFocus();
    QTest::keyClick(&frame.DBGrid->View(), Qt::Key_Return);
    const TRodiziziTextPosition caret = frame.RodiziziSource->TextPosition();
    // Guards the index in the next check, which would otherwise read past the end of the list.
    ASSERT_LT(caret.Line, lines.size()) << c.Name;
    EXPECT_EQ(lines[caret.Line], QString::fromUtf8(c.Line)) << c.Title << " " << c.Name;
    if (QString::fromUtf8(c.Title) == QLatin1String("Create checks"))
    {
      // The foreign key section also has blocks that begin with ALTER TABLE B, so the line after
      // has to show that this one is a check.
      EXPECT_TRUE(lines[caret.Line + 1].contains(QLatin1String("CHECK"))) << c.Name << " " << lines[caret.Line + 1].toStdString();
    }
  }
  frame.resize(900, 600);
  frame.grab().save(QStringLiteral("/tmp/datapump-navigation.png"));
}

TEST_F(DataPumpFrameTest, SavedToAFileTheEditorNamesTheFile)
{
  const QString chosen = FFolder.Path(QStringLiteral("chosen.sql"));
  QString proposed;
  SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    // Keeps the name the view proposes and then answers with another path, so the two can be
    // checked apart.
    proposed = ARequest.FileName;
    return TFileDialogAnswer{true, chosen, 1};
  });
  OptionsContainer()->SetDataPumpSaveToFile(true);
  SetSwitches(AllSections);
  TDataPumpFrame& frame = Make(*GoldenDatabase);
  EXPECT_EQ(proposed, QStringLiteral("golden data pump.sql"));
  EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("Data pump saved into a file: \r\n\r\n") + chosen);
  const QByteArray bytes = ReadTestFile(chosen);
  // The bytes begin with the script itself, with no byte order mark ahead of it, and the lines end
  // with a carriage return and a line feed.
  EXPECT_TRUE(bytes.startsWith("-- Disable triggers\r\n\r\nALTER TRIGGER A_BI INACTIVE;\r\n")) << bytes.left(80).toStdString();
  EXPECT_FALSE(frame.MemTableDBGrid->IsEmpty());

  // A cancelled dialog keeps the text and writes nothing.
  SetFileDialogHandler([](const TFileDialogRequest&) { return TFileDialogAnswer{}; });
  // Removed so that a file found after the refresh could only have been written by it.
  QFile::remove(chosen);
  frame.ActionRefreshExecute();
  EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("Data pump saved into a file: \r\n\r\n") + chosen);
  EXPECT_FALSE(QFile::exists(chosen));
  // The cancelled refresh leaves the old text in the editor but has emptied the navigation grid.
  EXPECT_TRUE(frame.MemTableDBGrid->IsEmpty());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// Sections that drop or disable come before the table data and show the same message as their
// counterparts after it, so the second occurrence stands for the section that creates or enables
// again.
TEST_F(DataPumpFrameTest, ACancelInEachSectionLeavesNoFile)
{
  const QString chosen = FFolder.Path(QStringLiteral("cancelled.sql"));
  const struct
  {
    const char* Message;
    int Occurrence;
    bool SaveToFile;
    // What the editor shows afterwards: nothing when the cancel comes in a section ahead of the
    // table data, "Cancelled" from the table data on.
    const char* Text;
  } cases[] = {
    {"Generating checks...", 1, false, ""},
    {"Generating foreign keys...", 1, false, ""},
    {"Generating triggers...", 1, true, ""},
    {"Generating table \"A\" data...", 1, false, "Cancelled"},
    {"Generating sequences...", 1, false, "Cancelled"},
    {"Generating triggers...", 2, true, "Cancelled"},
    {"Generating foreign keys...", 2, false, "Cancelled"},
    {"Generating checks...", 2, false, "Cancelled"},
  };
  SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, chosen, 1}; });
  for (const auto& c : cases)
  {
    OptionsContainer()->SetDataPumpSaveToFile(c.SaveToFile);
    SetSwitches(AllSections);
    // Made before the view, as the whole run takes place inside Make, and gone at the end of the
    // round, which gives the real clock back to the next one.
    const TCancelAtMessage cancel(QString::fromUtf8(c.Message), c.Occurrence);
    TDataPumpFrame& frame = Make(*GoldenDatabase);
    // Shows that the message came up as often as the case says, so the checks below are about a
    // run that really was cancelled.
    EXPECT_TRUE(cancel.Pressed()) << c.Message << " " << c.Occurrence;
    EXPECT_EQ(frame.RodiziziSource->Text(), QString::fromUtf8(c.Text)) << c.Message << " " << c.Occurrence;
    EXPECT_TRUE(LeftFiles().isEmpty()) << c.Message << ": " << LeftFiles().join(u' ').toStdString();
    // The progress window must be gone after a cancelled run, not merely hidden.
    EXPECT_EQ(frame.ProgressDialog(), nullptr);
  }
}

// The file chosen is written beside the one of that name, which a cancelled run leaves
// as it was.
TEST_F(DataPumpFrameTest, ACancelledRunKeepsTheFileOfTheNameChosen)
{
  const QString chosen = FFolder.Path(QStringLiteral("chosen.sql"));
  const QByteArray previous("-- the data pump of last week\r\n");
  {
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(previous);
  }
  SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, chosen, 1}; });
  OptionsContainer()->SetDataPumpSaveToFile(true);
  SetSwitches(AllSections);
  // Cancels in the table data, when the sections ahead of it have been gone through.
  const TCancelAtMessage cancel(QStringLiteral("Generating table \"A\" data..."), 1);
  TDataPumpFrame& frame = Make(*GoldenDatabase);
  EXPECT_TRUE(cancel.Pressed());
  EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("Cancelled"));
  EXPECT_EQ(ReadTestFile(chosen), previous);
  // The pattern "*.sql*" also matches names with something added after the extension, so a working
  // file left beside the chosen one would show up here.
  EXPECT_EQ(QDir(FFolder.Path(QString())).entryList({QStringLiteral("*.sql*")}, QDir::Files), QStringList{QStringLiteral("chosen.sql")});
}

TEST_F(DataPumpFrameTest, AFailingTableIsReportedAndTheNextFollows)
{
  // A local variable, which goes before the fixture's members do. The view and its connection
  // therefore have to be let go with Release at the end of the test.
  const TFirebirdTestDatabase database;
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(database);
    RunFirebirdTestScript(*connection, QStringLiteral("CREATE TABLE FIRST_T (ID INTEGER);"
                                                      "CREATE TABLE GREEK (V VARCHAR(10) CHARACTER SET UTF8);"
                                                      "CREATE TABLE LAST_T (ID INTEGER);"
                                                      "INSERT INTO FIRST_T VALUES (1);"
                                                      "INSERT INTO GREEK VALUES ('plain');"
                                                      "INSERT INTO GREEK VALUES ('Ωμέγα');"
                                                      "INSERT INTO LAST_T VALUES (2);"));
  }
  SetSwitches(TPumpSwitches{});
  OptionsContainer()->SetDataPumpCommitFrequency(true);
  // The commit frequency is on with a value of zero, and the script expected below has no COMMIT
  // in it: zero must not lead to a commit after each row or to a division by zero.
  OptionsContainer()->SetDataPumpCommitFrequencyValue(0);
  TMessageCapture messages;
  // The Greek letters cannot be fetched in the connection's character set.
  TDataPumpFrame& frame = Make(database, QStringLiteral("WIN1252"));
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.OnlyText().startsWith(QLatin1String("Table GREEK: \r\n\r\n"))) << messages.OnlyText().toStdString();
  // The row 'plain' could be read before the Greek one failed, yet it is missing too: a table that
  // fails is left out whole, and LAST_T follows FIRST_T directly.
  EXPECT_EQ(Lines(frame.RodiziziSource->Text()),
            QStringList({"-- Table data", "", "INSERT INTO FIRST_T (ID) VALUES (1);", "",
                         "INSERT INTO LAST_T (ID) VALUES (2);"}));
  // The failed table gets no navigation row either, as there is no block to go to.
  EXPECT_EQ(NavigationRows(frame), QStringList({"Table data: FIRST_T", "Table data: LAST_T"}));
  Release();
}

// A user with few rights: a table the user may not read is reported and the next
// follows, and a sequence whose value the user may not read gets a comment with the
// reason in place of its restart, as does an identity column; the others are written as
// for the owner.
TEST_F(DataPumpFrameTest, WhatTheUserMayNotReadIsLeftOutAndTheRunGoesOn)
{
  const TFirebirdTestDatabase database;
  // CLERK is given the right to read T_OPEN, T_COUNTED and S_OPEN. There is no grant for T_SECRET
  // or S_SECRET, nor for RDB$1, the generator behind T_COUNTED's identity column.
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral("CREATE TABLE T_OPEN (ID INTEGER);"
                                                                           "CREATE TABLE T_SECRET (ID INTEGER);"
                                                                           "CREATE TABLE T_COUNTED (ID INTEGER GENERATED BY DEFAULT AS IDENTITY);"
                                                                           "CREATE SEQUENCE S_OPEN;"
                                                                           "CREATE SEQUENCE S_SECRET;"
                                                                           "INSERT INTO T_OPEN VALUES (1);"
                                                                           "INSERT INTO T_SECRET VALUES (2);"
                                                                           "ALTER SEQUENCE S_OPEN RESTART WITH 7;"
                                                                           "INSERT INTO T_COUNTED DEFAULT VALUES;"
                                                                           "GRANT SELECT ON T_OPEN TO CLERK;"
                                                                           "GRANT SELECT ON T_COUNTED TO CLERK;"
                                                                           "GRANT USAGE ON SEQUENCE S_OPEN TO CLERK;"));
  // Names one switch and leaves the others at their defaults, so SequenceValue stays on and the
  // sequences' values are read.
  SetSwitches(TPumpSwitches{.Sequences = true});
  TMessageCapture messages;
  TDataPumpFrame& frame = Make(database, QStringLiteral("UTF8"), QStringLiteral("CLERK"));
  // OnlyText stands for a single message, the one about the table. The two values that could not
  // be read are told in the script and not in message boxes.
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Table T_SECRET: \r\n\r\nno permission for SELECT access to TABLE T_SECRET"));
  EXPECT_EQ(Lines(frame.RodiziziSource->Text()),
            QStringList({"-- Table data", "", "INSERT INTO T_OPEN (ID) VALUES (1);", "", "INSERT INTO T_COUNTED (ID) VALUES (1);", "",
                         "-- Sequences", "", "ALTER SEQUENCE S_OPEN RESTART WITH 7;",
                         "-- The value of sequence S_SECRET could not be read: no permission for USAGE access to "
                         "GENERATOR S_SECRET",
                         "-- The value of column ID could not be read: no permission for USAGE access to GENERATOR RDB$1"}));
  Release();
}

// A table the user's filter holds that was dropped since is reported by its name; the
// script the user chose to save holds every other table and is done.
TEST_F(DataPumpFrameTest, ATableDroppedMeanwhileIsReportedAndTheScriptHoldsTheOthers)
{
  // The view holds the list of tables from its first run. The filter marks LEFT_OUT as unchecked,
  // so the later refresh works from that held list, in which GONE still stands as checked.
  const TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral("CREATE TABLE KEPT (ID INTEGER);"
                                                                           "CREATE TABLE GONE (ID INTEGER);"
                                                                           "CREATE TABLE LEFT_OUT (ID INTEGER);"
                                                                           "INSERT INTO KEPT VALUES (1);"
                                                                           "INSERT INTO GONE VALUES (2);"));
  SetSwitches(TPumpSwitches{});
  TDataPumpFrame& frame = Make(database);
  // Installed before the action is triggered, because the dialog blocks inside trigger until it is
  // closed.
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TDataPumpTableFilterDialog&>(ADialog);
    TMemTable& table = *dialog.MemTableDBGrid;
    ASSERT_TRUE(table.Locate(QStringLiteral("NAME"), QStringLiteral("LEFT_OUT")));
    table.Edit();
    table.FieldByName(QStringLiteral("CHECKBOX")).SetAsBoolean(false);
    table.Post();
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  frame.ActionFilter->trigger();
  // Once the tab's reading is committed, the table can go.
  Connection->DefaultTransaction()->Commit();
  // Dropped on the view's own connection, after the commit has ended the transaction that was
  // reading the table.
  RunFirebirdTestScript(*Connection, QStringLiteral("DROP TABLE GONE;"));
  const QString chosen = FFolder.Path(QStringLiteral("chosen.sql"));
  SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, chosen, 1}; });
  // Turned on only now, so the first run and the filtered one went to the editor and just the
  // refresh writes the file.
  OptionsContainer()->SetDataPumpSaveToFile(true);
  TMessageCapture messages;
  frame.ActionRefresh->trigger();
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.OnlyText().startsWith(QLatin1String("Table GONE: \r\n\r\n"))) << messages.OnlyText().toStdString();
  EXPECT_EQ(frame.RodiziziSource->Text(), QStringLiteral("Data pump saved into a file: \r\n\r\n") + chosen);
  // GONE leaves nothing behind in the file. LEFT_OUT is missing because of the filter, without a
  // message.
  EXPECT_EQ(Lines(QString::fromUtf8(ReadTestFile(chosen))),
            QStringList({"-- Table data", "", "INSERT INTO KEPT (ID) VALUES (1);", "", ""}));
  EXPECT_EQ(NavigationRows(frame), QStringList({"Table data: KEPT"}));
  Release();
}

// The folders in the path do not exist, so the file already fails to open and nothing is written.
TEST_F(DataPumpFrameTest, AFileThatCannotBeCreatedIsReported)
{
  ExpectScriptFileReported(FFolder.Path(QStringLiteral("missing/folder/x.sql")), QStringLiteral("Cannot create file"));
}

// Here the error is the system's own for a write that finds no room, so the way out after a failed
// write is tried as well.
TEST_F(DataPumpFrameTest, AFullDiskIsReported)
{
  const TFullDevice full;
  ExpectScriptFileReported(full.Path(), QStringLiteral("No space left on device"));
}

// The script of a database, run into a copy with the same metadata and no rows, gives
// back every row and the sequences' values.
class DataPumpRoundTrip : public DataPumpFrameTest
{
protected:
  // The pumped script of the source, saved to a file.
  QString PumpScript(const TFirebirdTestDatabase& ASource, const TPumpSwitches& ASwitches)
  {
    // The file is written while Make runs, since saving to a file is on. The view is released
    // before returning, so no connection of the fixture is left on the source when the script is
    // used.
    const QString file = FFolder.Path(QStringLiteral("pump.sql"));
    SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, file, 1}; });
    OptionsContainer()->SetDataPumpSaveToFile(true);
    // BLOB columns must be in the script, as the comparison of rows covers them too.
    OptionsContainer()->SetDataPumpIgnoreBLOBs(false);
    SetSwitches(ASwitches);
    Make(ASource);
    Release();
    return file;
  }
  // The script the view shows for the source, saved with its "Save as..." command.
  QString SavedAsScript(const TFirebirdTestDatabase& ASource, const TPumpSwitches& ASwitches)
  {
    const QString file = FFolder.Path(QStringLiteral("saved as.sql"));
    OptionsContainer()->SetDataPumpIgnoreBLOBs(false);
    SetSwitches(ASwitches);
    TDataPumpFrame& frame = Make(ASource);
    // Set after Make, because here the run fills the editor and only the save command asks for a
    // file. Saving to a file stays off, as the constructor left it.
    SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, file, 1}; });
    frame.ActionSave->trigger();
    Release();
    return file;
  }
  static QProcessEnvironment ToolEnvironment()
  {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Firebird's tools take their root directory from the FIREBIRD variable. The tool is a process
    // of its own, so it has to be handed the root the test environment uses.
    environment.insert(QStringLiteral("FIREBIRD"), TFirebirdTestEnvironment::SeparateSecurityRoot());
    return environment;
  }
  static void RunTool(const QString& AProgram, const QStringList& AArguments)
  {
    QProcess process;
    process.setProcessEnvironment(ToolEnvironment());
    process.start(AProgram, AArguments);
    // Waits up to 300000 milliseconds, five minutes, for the tool to end; a tool that does not
    // start fails here as well.
    ASSERT_TRUE(process.waitForFinished(300000));
    EXPECT_EQ(process.exitCode(), 0) << AProgram.toStdString() << ": " << process.readAllStandardError().toStdString()
                                     << process.readAllStandardOutput().right(2000).toStdString();
  }
  static void RunIsql(const TFirebirdTestDatabase& ADatabase, const QString& AScript)
  {
    // With -bail isql stops at the first error and ends with an exit code other than zero, which
    // RunTool checks. The script is UTF-8, so -ch names that character set.
    RunTool(QStringLiteral("isql-fb"), {QStringLiteral("-bail"), QStringLiteral("-q"), QStringLiteral("-ch"),
                                        QStringLiteral("UTF8"), QStringLiteral("-user"), ADatabase.User(),
                                        QStringLiteral("-i"), AScript, ADatabase.Path()});
  }
  // Reads the user's sequences with GEN_ID and a step of 0, which gives the value without moving
  // it on. The names are put in quotes with inner quotes doubled, so a name such as a"b is asked
  // for as "a""b".
  static std::map<QString, QString> SequenceValues(const TFirebirdTestDatabase& ADatabase)
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
    std::map<QString, QString> values;
    for (const QString& name : RoundTripNames(
           *connection, QStringLiteral("SELECT rdb$generator_name FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0")))
      values[name] = RoundTripNames(*connection, QStringLiteral("SELECT GEN_ID(\"%1\", 0) FROM rdb$database")
                                                   .arg(QString(name).replace(u'"', QLatin1String("\"\""))))
                       .value(0);
    return values;
  }
  // The copy made from isql's extract: its constraints that the DDL gave no name get
  // names of their own, which the script cannot know; the test takes them out of the
  // way itself and the script does the rest.
  // With AByIsql the script runs in isql-fb, else in the project's script runner.
  // With ASavedAs the script is the one the view shows, saved with "Save as...".
  void ExpectRoundTripThroughExtract(const TFirebirdTestDatabase& ASource, bool AByIsql, bool ASavedAs = false)
  {
    // Checks and foreign keys are left out of the script, since they have been dropped from the
    // copy before it runs.
    TPumpSwitches switches = AllSections;
    switches.Checks = false;
    switches.ForeignKeys = false;
    const QString script = ASavedAs ? SavedAsScript(ASource, switches) : PumpScript(ASource, switches);
    const TFirebirdTestDatabase copy;
    {
      const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(copy);
      // Only what holds data matters here: the extract's comments and privileges stay out.
      RunFirebirdTestScript(*connection, ExtractDDL(ASource), [](const QString& AStatement) {
        // True means that the statement is skipped.
        return StatementStartsWith(AStatement, "COMMENT ON ") || StatementStartsWith(AStatement, "GRANT ");
      });
      // Comes after the whole DDL and before the script: rows can then go in without meeting a
      // check or a foreign key of the copy.
      RunFirebirdTestScript(*connection,
                            DropCopyConstraints(*SQLGeneratorDataModule(), *connection, false).join(QStringLiteral("\r\n")));
    }
    if (AByIsql)
      RunIsql(copy, script);
    else
      RunFirebirdTestScript(*OpenGeneratorConnection(copy), QString::fromUtf8(ReadTestFile(script)));
    // Both databases are read anew through their own connections, so what counts is what the
    // script has committed.
    EXPECT_EQ(TableRows(copy), TableRows(ASource));
    EXPECT_EQ(SequenceValues(copy), SequenceValues(ASource));
  }
};

TEST_F(DataPumpRoundTrip, WorkspaceFixture)
{
  const std::unique_ptr<TFirebirdTestDatabase> source = CreateWorkspaceFixtureDatabase();
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(*source);
    // The values are chosen to be hard to write as SQL text: binary data with zero bytes, a text
    // with a line break and quotes, a table name with a quote in it and one in Cyrillic letters.
    // The line break is built from ASCII_CHAR(13) and ASCII_CHAR(10), so it does not depend on how
    // this source is saved.
    RunFirebirdTestScript(*connection, QStringLiteral(
      "INSERT INTO DOCUMENT (GUID, BODY, SCAN, PAGES) VALUES (x'00112233445566778899AABBCCDDEEFF', "
      "'Body' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'of ''it''', x'00FF00FF', 3);"
      "INSERT INTO \"Quote\"\"d Table\" VALUES (1);"
      "INSERT INTO \"Таблица\" VALUES (2);"));
  }
  ExpectRoundTripThroughExtract(*source, false);
}

TEST_F(DataPumpRoundTrip, Employee)
{
  const std::unique_ptr<TFirebirdTestDatabase> source = CreateEmployeeDatabase();
  // A null pointer means that the database could not be made from the example script, so the test
  // is skipped instead of failing.
  if (!source)
    GTEST_SKIP() << "the example script is not installed";
  ExpectRoundTripThroughExtract(*source, true);
}

// The script in the view, saved as a file of the user's, runs in isql-fb, which reads no
// byte order mark.
TEST_F(DataPumpRoundTrip, AScriptSavedFromTheViewRunsInIsql)
{
  const std::unique_ptr<TFirebirdTestDatabase> source = CreateEmployeeDatabase();
  if (!source)
    GTEST_SKIP() << "the example script is not installed";
  // The second true takes the script from the editor through the save command, so the bytes isql
  // reads come from the editor's way of writing a file and not from the pump's.
  ExpectRoundTripThroughExtract(*source, true, true);
}

// A trigger that logs every change of metadata into a table of the database stays off
// while the script drops and adds constraints: the copy's log holds the original's rows
// and nothing else, and every constraint comes back.
TEST_F(DataPumpRoundTrip, ADDLTriggerDoesNotRunOnTheScriptsConstraints)
{
  const TFirebirdTestDatabase source;
  RunFirebirdTestScript(*OpenGeneratorConnection(source), QStringLiteral(R"SQL(
CREATE TABLE T_LOG (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, EVENT_TEXT VARCHAR(100));
CREATE TABLE T_PARENT (ID INTEGER NOT NULL PRIMARY KEY);
CREATE TABLE T_CHILD (ID INTEGER NOT NULL PRIMARY KEY, PARENT_ID INTEGER,
  CONSTRAINT FK_CHILD_PARENT FOREIGN KEY (PARENT_ID) REFERENCES T_PARENT (ID), CONSTRAINT CK_CHILD CHECK (ID > 0));
SET TERM ^;
CREATE TRIGGER T_DDL_LOG ACTIVE AFTER ANY DDL STATEMENT AS
BEGIN
  INSERT INTO T_LOG (EVENT_TEXT) VALUES (RDB$GET_CONTEXT('DDL_TRIGGER', 'EVENT_TYPE'));
END^
SET TERM ;^
INSERT INTO T_LOG (ID, EVENT_TEXT) VALUES (1, 'one');
INSERT INTO T_LOG (ID, EVENT_TEXT) VALUES (2, 'two');
INSERT INTO T_LOG (ID, EVENT_TEXT) VALUES (3, 'three');
INSERT INTO T_LOG (ID, EVENT_TEXT) VALUES (4, 'four');
INSERT INTO T_PARENT VALUES (1);
INSERT INTO T_CHILD VALUES (1, 1);
)SQL"));
  // Every section is on here, so the script itself drops the check and the foreign key and adds
  // them again, which are the statements the DDL trigger would log.
  const QString script = PumpScript(source, AllSections);
  const TFirebirdTestDatabase copy;
  // The copy gets the trigger too, along with the rest of the DDL, and isql stops at the first
  // statement of the script that fails.
  RunFirebirdTestScript(*OpenGeneratorConnection(copy), ExtractDDL(source));
  RunIsql(copy, script);
  EXPECT_EQ(TableRows(copy), TableRows(source));
  // Equal rows do not show whether the constraints came back, so the catalogues are compared as
  // well.
  ExpectSameCatalogue(source, copy);
}

// The copy's identities go on from where the original's stand: a row added to a copied
// table without its key takes the key it would have taken in the original.
TEST_F(DataPumpRoundTrip, TheCopysIdentitiesGoOnFromTheOriginals)
{
  const TFirebirdTestDatabase source;
  // Three identities in different states: one that has given out 1 and 2, one with a start value
  // of its own and names that need quotes, and one that has not been used.
  RunFirebirdTestScript(*OpenGeneratorConnection(source), QStringLiteral(R"SQL(
CREATE TABLE T_KEYED (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY, NAME VARCHAR(10));
CREATE TABLE "t free" ("n" BIGINT GENERATED BY DEFAULT AS IDENTITY (START WITH 100), NAME VARCHAR(10));
CREATE TABLE T_UNUSED (ID INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY);
INSERT INTO T_KEYED (NAME) VALUES ('one');
INSERT INTO T_KEYED (NAME) VALUES ('two');
INSERT INTO "t free" (NAME) VALUES ('a');
)SQL"));
  const QString script = PumpScript(source, AllSections);
  const TFirebirdTestDatabase copy;
  RunFirebirdTestScript(*OpenGeneratorConnection(copy), ExtractDDL(source));
  RunIsql(copy, script);
  // Adds one row without a key to each of the three tables and gives back the three keys taken,
  // joined by spaces into one row of text. It changes the database it is called on, so it is
  // called once for each.
  const auto added = [](const TFirebirdTestDatabase& ADatabase) {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
    RunFirebirdTestScript(*connection, QStringLiteral("INSERT INTO T_KEYED (NAME) VALUES ('new');"
                                                      "INSERT INTO \"t free\" (NAME) VALUES ('new');"
                                                      "INSERT INTO T_UNUSED DEFAULT VALUES;"));
    return RoundTripNames(*connection, QStringLiteral("SELECT (SELECT LIST(ID) FROM T_KEYED WHERE NAME = 'new') || ' ' || "
                                                      "(SELECT LIST(\"n\") FROM \"t free\" WHERE NAME = 'new') || ' ' || "
                                                      "(SELECT LIST(ID) FROM T_UNUSED) FROM RDB$DATABASE"));
  };
  // Called on the source only after the script was pumped; earlier, the added rows and the
  // advanced identities would have gone into the script.
  const QStringList original = added(source);
  ASSERT_EQ(original.size(), 1);
  // T_KEYED has used 1 and 2, so its next key is 3. The other two keys are not fixed here, only
  // compared with the copy's.
  EXPECT_TRUE(original[0].startsWith(QLatin1String("3 "))) << original[0].toStdString();
  EXPECT_EQ(added(copy), original);
}

TEST_F(DataPumpFrameTest, TheTableFilterListsByNameAndGivesTheChoiceBackOnOK)
{
  // 51 characters long, which is more than the 40 that the dialog's list keeps of a name. The
  // entry must still be found again from its shortened row.
  const QString longName = QStringLiteral("T") + QString(50, u'X');
  std::vector<TTableData> list{{true, 10, QStringLiteral("ZETA")}, {true, 20, longName}, {false, 30, QStringLiteral("ALPHA")}};
  bool filtered = true;
  QStringList shown;
  WhenModalShown([&](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TDataPumpTableFilterDialog&>(ADialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Table filter"));
    TMemTable& table = *dialog.MemTableDBGrid;
    for (table.First(); !table.Eof(); table.Next())
      shown << table.FieldByName(QStringLiteral("NAME")).AsString();
    // A click on the box of the second row (the long name) clears it, one on the first
    // (ALPHA) sets it.
    QTableView& view = dialog.DBGrid->View();
    int column = 0;
    // Finds the check box column by its field, so the test does not depend on the order of the
    // grid's columns.
    while (dialog.DBGrid->Columns().Items(column).FieldName() != QLatin1String("CHECKBOX"))
      ++column;
    for (int row : {1, 0})
      QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.visualRect(view.model()->index(row, column)).center());
    dialog.grab().save(QStringLiteral("/tmp/datapump-tablefilter.png"));
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_TRUE(DataPumpTableFilterDialog()->Execute(list, filtered));
  // The rows come sorted by name although the list starts with ZETA, and the long name is cut to
  // 40 characters.
  EXPECT_EQ(shown, QStringList({"ALPHA", longName.left(40), "ZETA"}));
  EXPECT_TRUE(list[0].Checked);
  EXPECT_FALSE(list[1].Checked) << "the long name's entry follows its box";
  EXPECT_TRUE(list[2].Checked);
  // ALPHA is checked now, but the long name is not, so some table is still left out.
  EXPECT_TRUE(filtered);
  EXPECT_EQ(list[1].Name, longName);
  EXPECT_EQ(list[2].Position, 30) << "names, positions and order stay";
  // A deferred delete is carried out by the event loop, which is not running here between two
  // dialogs. Sending these events now clears away the closed dialog before the next one is asked
  // for.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Unselect all, then Cancel: nothing changes.
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TDataPumpTableFilterDialog&>(ADialog);
    dialog.ActionUnselectAll->trigger();
    QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
  });
  // Execute gives false on Cancel, and both the list and the flag keep the values from the run
  // before.
  EXPECT_FALSE(DataPumpTableFilterDialog()->Execute(list, filtered));
  EXPECT_TRUE(list[0].Checked);
  EXPECT_TRUE(filtered);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // Select all and OK: nothing is left out any more. The window's place is kept whether
  // or not the program keeps its settings in the file.
  StartupSettings().UseIniFile = false;
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TDataPumpTableFilterDialog&>(ADialog);
    dialog.resize(400, 500);
    dialog.ActionSelectAll->trigger();
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  EXPECT_TRUE(DataPumpTableFilterDialog()->Execute(list, filtered));
  EXPECT_FALSE(filtered);
  EXPECT_TRUE(std::all_of(list.begin(), list.end(), [](const TTableData& AEntry) { return AEntry.Checked; }));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  TIniFile ini(FFolder.IniFile());
  // The size set while the dialog was open, 400 by 500, has reached the settings file even though
  // UseIniFile is off.
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("DataPumpTableFilterSize"), QStringLiteral("Width"), 0), 400);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("DataPumpTableFilterSize"), QStringLiteral("Height"), 0), 500);
}

// OK gives every entry the check of its row, in one pass over the rows: a box ticked or
// cleared before a search hid its row counts as well, and so does it for whether some
// table is left out.
TEST_F(DataPumpFrameTest, TheTableFilterGivesEachEntryItsRowsCheckWhateverTheSearchShows)
{
  const struct
  {
    const char* Name;
    bool Before;
    bool Clicked;
    // The check expected after the first round: the one before, turned round if the row was
    // clicked. The seven rows cover all four combinations, some among those the search shows and
    // some among those it hides.
    bool After;
  } tables[] = {
    {"LOG_NEW", true, false, true},   {"LOG_OLD", true, true, false},  {"LOG_TMP", false, true, true},
    {"LOG_X", false, false, false},   {"ORDERS", true, true, false},   {"CUSTOMERS", false, true, true},
    {"ITEMS", false, false, false},
  };
  // The second round starts with every box ticked and clears a row the search then hides.
  for (const bool second : {false, true})
  {
    std::vector<TTableData> list;
    // The second round ticks every entry whatever its Before says. The positions go 10, 20, 30 and
    // so on in list order.
    for (const auto& t : tables)
      list.push_back({second || t.Before, int(list.size() + 1) * 10, QLatin1String(t.Name)});
    bool filtered = false;
    const QStringList flipped = FlippedRows(tables, second);
    WhenModalShown([&](QWidget& ADialog) {
      // Four names contain LOG, so four rows stay in sight, and ORDERS, CUSTOMERS and ITEMS are
      // hidden when OK is pressed.
      FlipSearchAndAccept(dynamic_cast<TCheckListDialog&>(ADialog), flipped, QStringLiteral("LOG"), 4);
    });
    EXPECT_TRUE(DataPumpTableFilterDialog()->Execute(list, filtered));
    for (size_t i = 0; i < list.size(); ++i)
    {
      EXPECT_EQ(list[i].Name, QLatin1String(tables[i].Name)) << "the list keeps its order";
      EXPECT_EQ(list[i].Checked, second ? list[i].Name != QLatin1String("ORDERS") : tables[i].After)
        << tables[i].Name << (second ? " in the second round" : "");
    }
    // In the second round ORDERS is the only table left out, and the search hides it. The flag is
    // true only if the hidden rows are looked at too.
    EXPECT_TRUE(filtered);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// On a database of hundreds of tables the filter lists them by name with their checks,
// the first current, and runs over the rows once to lay them out: a list sorted and
// filtered anew after each row it took in cost seconds on thousands of tables. A filter
// on the list counts the passes.
TEST_F(DataPumpFrameTest, TheTableFilterOfManyTablesListsThemInOnePass)
{
  constexpr int Tables = 300;
  const std::unique_ptr<TFirebirdTestDatabase> database = CreateManyObjectsDatabase(Tables, 0);
  SetSwitches(TPumpSwitches{});
  TDataPumpFrame& frame = Make(*database);
  const QStringList names = ManyObjectNames(QStringLiteral("T_"), Tables);
  for (const bool second : {false, true})
  {
    int filtered = 0;
    // Asks for the dialog before the action does, so that the counting filter is already on its
    // table when the action fills and shows it.
    TMemTable& table = *DataPumpTableFilterDialog()->MemTableDBGrid;
    CountFilterCalls(table, filtered);
    table.SetFiltered(true);
    QStringList shown;
    int current = 0;
    WhenModalShown([&](QWidget& ADialog) {
      auto& dialog = dynamic_cast<TDataPumpTableFilterDialog&>(ADialog);
      // Read before the loop below moves the table, so it is the row the dialog opened on.
      current = table.RecNo();
      for (table.First(); !table.Eof(); table.Next())
        shown << table.FieldByName(QStringLiteral("NAME")).AsString() +
                   (table.FieldByName(QStringLiteral("CHECKBOX")).AsBoolean() ? QString() : QStringLiteral(" off"));
      // The first run leaves one table out, which the second shows unchecked.
      ASSERT_TRUE(table.Locate(QStringLiteral("NAME"), QStringLiteral("T_0007")));
      // Left unchecked in both rounds. The first round finds it checked, the second finds it as
      // the first left it.
      table.Edit();
      table.FieldByName(QStringLiteral("CHECKBOX")).SetAsBoolean(false);
      table.Post();
      QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
    });
    frame.ActionFilter->trigger();
    QStringList expected = names;
    // The names are numbered from T_0000, so T_0007 stands at index 7.
    if (second)
      expected[7] += QStringLiteral(" off");
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(current, 1);
    // 300 rows give 300 calls. Filtering the whole list anew after each row added would take 1 + 2
    // + ... + 300 = 45150.
    EXPECT_EQ(filtered, Tables) << "one pass over the rows";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  Release();
}

// With the option on, the view's first run shows the table filter first: OK copies the
// tables left checked, Cancel leaves the list as it was and the run goes on.
TEST_F(DataPumpFrameTest, TheFirstRunShowsTheTableFilterWhenTheOptionSaysSo)
{
  SetSwitches(TPumpSwitches{});
  // Turns on again what the constructor turned off, and comes before Make, as the first run is the
  // one that asks.
  OptionsContainer()->SetDataPumpShowTableFilter(true);
  const struct
  {
    bool OK;
    QStringList Rows;
  } cases[] = {
    {true, {"Table data: A", "Table data: AB", "Table data: B", "Table data: empty", "Table data: lower (x)+"}},
    {false, {"Table data: A", "Table data: AB", "Table data: B", "Table data: C", "Table data: empty", "Table data: lower (x)+"}},
  };
  for (const auto& c : cases)
  {
    int shown = 0;
    WhenModalShown([&](QWidget& ADialog) {
      ++shown;
      auto& dialog = dynamic_cast<TDataPumpTableFilterDialog&>(ADialog);
      TMemTable& table = *dialog.MemTableDBGrid;
      ASSERT_TRUE(table.Locate(QStringLiteral("NAME"), QStringLiteral("C")));
      // Both cases clear the box of C, so only the button decides: after OK the row of C is
      // missing, after Cancel it is there.
      table.Edit();
      table.FieldByName(QStringLiteral("CHECKBOX")).SetAsBoolean(false);
      table.Post();
      QTest::mouseClick(c.OK ? dialog.ButtonOK : dialog.ButtonCancel, Qt::LeftButton);
    });
    TDataPumpFrame& frame = Make(*GoldenDatabase);
    EXPECT_EQ(shown, 1) << c.OK;
    // Only a choice confirmed with OK marks the view as filtered.
    EXPECT_EQ(frame.ObjectsFiltered(), c.OK);
    EXPECT_EQ(NavigationRows(frame), c.Rows) << c.OK;
    // A refresh shows no filter.
    frame.ActionRefresh->trigger();
    EXPECT_EQ(shown, 1) << c.OK;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The view options show or hide the navigation grid, the minimap, the special
// characters and the vertical scroll bar.
TEST_F(DataPumpFrameTest, TheViewOptionsShowWhatTheySay)
{
  // Both values are tried with a new view for each, so neither can pass just because it is the
  // default.
  for (const bool on : {true, false})
  {
    OptionsContainer()->SetDataPumpShowNavigationTree(on);
    OptionsContainer()->SetDataPumpShowMinimap(on);
    OptionsContainer()->SetDataPumpShowSpecialChars(on);
    OptionsContainer()->SetDataPumpShowVerticalScrollBar(on);
    // Off in both rounds, so the bars are exactly the vertical one or none and can be compared as
    // a whole.
    OptionsContainer()->SetScrollShowHorizontalScrollBar(false);
    TDataPumpFrame& frame = Make(*GoldenDatabase);
    EXPECT_EQ(frame.DBGrid->isVisible(), on);
    EXPECT_EQ(frame.RodiziziSource->Minimap()->Visible(), on);
    EXPECT_EQ(frame.RodiziziSource->SpecialChars()->Visible(), on);
    EXPECT_EQ(frame.RodiziziSource->Scroll()->Bars(), on ? ssVertical : ssNone);
  }
}

TEST_F(DataPumpFrameTest, AFilteredRunCopiesTheChosenTablesOnly)
{
  SetSwitches(TPumpSwitches{});
  TDataPumpFrame& frame = Make(*GoldenDatabase);
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TDataPumpTableFilterDialog&>(ADialog);
    // Clears every box first, so that the one ticked below is the whole choice.
    dialog.ActionUnselectAll->trigger();
    TMemTable& table = *dialog.MemTableDBGrid;
    ASSERT_TRUE(table.Locate(QStringLiteral("NAME"), QStringLiteral("C")));
    table.Edit();
    table.FieldByName(QStringLiteral("CHECKBOX")).SetAsBoolean(true);
    table.Post();
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  frame.ActionFilter->trigger();
  EXPECT_TRUE(frame.ObjectsFiltered());
  // A references C, but the choice is taken as it is: no table is added for the sake of a foreign
  // key.
  EXPECT_EQ(NavigationRows(frame), QStringList({"Table data: C"}));
  // The list stays as the user left it from run to run.
  frame.ActionRefresh->trigger();
  EXPECT_EQ(NavigationRows(frame), QStringList({"Table data: C"}));
}
