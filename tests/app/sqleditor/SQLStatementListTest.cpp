/*
 * Checks the saved list of SQL statements at two levels: the bytes of its file, and the window
 * that loads, edits and saves it. The first test hands byte arrays to ReadSQLStatements and
 * WriteSQLStatements with no window at all. The others go through TSQLStatementsDialog::Open,
 * which makes the one window or appends to it, then drive it by actions, keys and mouse.
 * Statements() gives the order in memory; the file follows when the window closes or is deleted,
 * so a test ends the window before it reads the file.
 */
#include "app/sqleditor/Reredure.Dialog.SQLStatementList.Editor.h"
#include "app/sqleditor/Reredure.Dialog.SQLStatementList.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.SideBar.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/MainFormFixture.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QHeaderView>
#include <QHelpEvent>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// The UTF-16 little-endian mark: FF comes before FE, so the low byte of every character that
// follows comes first, as StatementUTF16 lays them out.
const QByteArray ByteOrderMark("\xFF\xFE", 2);

// Widens each char to two bytes by adding a zero high byte, so 'A' becomes 41 00. That is right
// for ASCII text alone. No mark is added; callers put ByteOrderMark in front where a case wants
// one.
QByteArray StatementUTF16(const char* AText)
{
  QByteArray bytes;
  for (const char* c = AText; *c; ++c)
    bytes.append(*c).append('\0');
  return bytes;
}

// Holds both kinds of quote, letters outside ASCII, a CR LF and a lone LF, the parts of a
// statement that a line-based file could easily damage.
const QString QuotedStatement = QStringLiteral("select 'it''s' as \"\u00C4\"\r\nfrom T\nwhere X = '\u00FC'");

} // namespace

TEST(SQLStatementListFile, HandMadeFilesReadAndWriteByteForByte)
{
  // Three lines for three statements, the middle one empty. QuotedStatement has line breaks of its
  // own and still takes one line here, because the encoded form holds no break; that is what lets
  // a line stand for a statement.
  const QByteArray written = ByteOrderMark + StatementUTF16("U0VMRUNUIDE=\r\n\r\nc2VsZWN0ICdpdCcncycgYXMgIsOEIg0KZnJvbSBUCndoZXJlIFggPSAnw7wn\r\n");
  const QStringList statements = {QStringLiteral("SELECT 1"), QString(), QuotedStatement};
  EXPECT_EQ(WriteSQLStatements(statements), written) << "CR LF after every line, the last too";
  EXPECT_EQ(ReadSQLStatements(written), statements) << "an empty line is an empty statement";
  // No statements give the two bytes of the mark alone, while one empty statement adds CR LF and
  // makes six bytes. The reader needs that difference to tell an empty list from a list with an
  // empty statement.
  EXPECT_EQ(WriteSQLStatements({}), ByteOrderMark);
  EXPECT_EQ(WriteSQLStatements({QString()}), ByteOrderMark + StatementUTF16("\r\n"));

  // Reading is more lenient than writing. A lone CR or LF ends a line too, so two LFs in a row
  // give an empty statement between them, and the last line needs no break. A line that does not
  // decode is left out without stopping the rest: of the four bad-line samples only the last comes
  // back. The three-byte UTF-8 mark shifts the two-byte pairs by one, so neither line after it
  // reads.
  const struct
  {
    const char* Name;
    QByteArray Data;
    // An empty list means nothing was read; a list holding QString() means one empty statement
    // was.
    QStringList Want;
  } cases[] = {
    {"CR and LF alone", ByteOrderMark + StatementUTF16("U0VMRUNUIDE=\rU0VMRUNUIDE=\n\nU0VMRUNUIDE="),
     {QStringLiteral("SELECT 1"), QStringLiteral("SELECT 1"), QString(), QStringLiteral("SELECT 1")}},
    {"no byte-order mark", StatementUTF16("U0VMRUNUIDE="), {QStringLiteral("SELECT 1")}},
    {"bad lines skipped", ByteOrderMark + StatementUTF16("U0VMRUNUIDE\r\n//47YmFk\r\nU0VM RUNUIDE=\r\nU0VMRUNUIDE=\r\n"),
     {QStringLiteral("SELECT 1")}},
    {"an odd byte dropped", ByteOrderMark + StatementUTF16("U0VMRUNUIDE=") + QByteArray("\x0D", 1), {QStringLiteral("SELECT 1")}},
    {"a UTF-8 byte-order mark puts every character out of step",
     QByteArray("\xEF\xBB\xBF") + StatementUTF16("U0VMRUNUIDE=\r\nU0VMRUNUIDE="), {}},
    {"only the byte-order mark", ByteOrderMark, {}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ReadSQLStatements(c.Data), c.Want) << c.Name;

  // The encoded line is longer still than these 200000 characters, so a limit on line length in
  // either direction would show here.
  const QString long_(200000, QLatin1Char('x'));
  EXPECT_EQ(ReadSQLStatements(WriteSQLStatements({long_})), QStringList{long_}) << "never cut";
}

namespace {

// The main window with stand-in tabs, and the statement list in the settings folder.
class SQLStatementListTest : public MainFormFixture
{
protected:
  // The list hands its statements to the main window, so that window is made before a test opens
  // the list.
  SQLStatementListTest() { CreateForm(); }
  ~SQLStatementListTest() override
  {
    // A test may end with the window open, or leave early through a failed ASSERT. This body runs
    // before the base class is destroyed, so the list, which writes its file on deletion, still
    // finds the fixture's folder. After CloseList the instance is null and nothing is left to do.
    if (TSQLStatementsDialog* dialog = List())
      delete dialog;
  }

  QString StatementsFile() const { return Folder().Path(QStringLiteral("reredure.statements")); }
  TSQLStatementsDialog* List() const { return TSQLStatementsDialog::Instance(); }
  // Needs an open window, as Current does: List() is null before the first Open and after
  // CloseList.
  QTableView& View() const { return List()->DBGrid->View(); }
  // Record numbers count from 1 and view rows from 0, so record 2 is row 1 of View().
  void Current(int ARecNo) { List()->MemTable.SetRecNo(ARecNo); }
  // Closes the window as its close button does; the window goes at the next turn.
  void CloseList()
  {
    // A refused close returns false. ASSERT leaves this method only, not the test that called it.
    ASSERT_TRUE(List()->close());
    // No event loop runs in the test to carry out the deferred deletion, so it is delivered by
    // hand. Without this line List() would still return the closed window, and the next Open would
    // not start from the file.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(List(), nullptr);
  }
  int StatementsFileMode() const
  {
    struct stat info = {};
    // Only the nine permission bits are kept, so the result compares directly with an octal mode
    // such as 0600. A file that is not there gives -1, which no mode can equal.
    return ::stat(QFile::encodeName(StatementsFile()).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
  }
  QByteArray File() const
  {
    QFile file(StatementsFile());
    // The marker keeps a file that cannot be opened apart from one that is there but empty.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Answers the statement editor, once it shows, with the text (OK) or Cancel.
  void AnswerEditor(const QString& AText, bool AOK, QString* AShown = nullptr)
  {
    // Must be called before the action that opens the editor. That action does not return until
    // the modal editor closes, so the zero timer fires inside the editor's own event loop. The
    // text is captured by value because this method has returned by then; AShown is a bare
    // pointer, and the caller's string has to live until the action ends.
    QTimer::singleShot(0, [=] {
      TSQLStatementsEditorDialog* editor = TSQLStatementsEditorDialog::Instance();
      ASSERT_NE(editor, nullptr);
      ASSERT_TRUE(editor->isModal() && editor->isVisible());
      // Taken before SetText, so the caller gets the text the editor was opened with.
      if (AShown)
        *AShown = editor->Editor->Text();
      editor->Editor->SetText(AText);
      QTest::mouseClick(AOK ? editor->ButtonOK : editor->ButtonCancel, Qt::LeftButton);
    });
  }
};

} // namespace

TEST_F(SQLStatementListTest, StatementsSurviveCloseAndReopenAndClearAllLeavesTheMark)
{
  // An empty text only shows the window; any other text is appended as a new last statement, as
  // the two calls below do.
  TSQLStatementsDialog::Open(QString());
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->MemTable.RecordCount(), 0) << "no file, no statements";
  EXPECT_EQ(List()->windowTitle(), QStringLiteral("SQL statement list"));
  TSQLStatementsDialog* first = List();
  TSQLStatementsDialog::Open(QStringLiteral("SELECT 1"));
  TSQLStatementsDialog::Open(QuotedStatement);
  EXPECT_EQ(List(), first) << "one window";
  EXPECT_EQ(List()->MemTable.RecNo(), 2) << "the new last statement is current";
  // Opening and appending change the list in memory alone, so the file first appears when the
  // window closes.
  EXPECT_FALSE(QFile::exists(StatementsFile()));
  CloseList();
  // Mode 0600 lets only the owner read and write the file.
  EXPECT_EQ(StatementsFileMode(), 0600);

  TSQLStatementsDialog::Open(QString());
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("SELECT 1"), QuotedStatement}));
  {
    TMessageCapture boxes;
    // The answer is set before the trigger, because the question is asked while the action runs.
    boxes.Answer(mrYes);
    List()->ActionClearAll->trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Delete ALL SQL statements?"));
  }
  CloseList();
  // Clearing leaves a file with just the mark rather than removing it, and the next Open reads
  // that as no statements.
  EXPECT_EQ(File(), ByteOrderMark);
  TSQLStatementsDialog::Open(QString());
  EXPECT_EQ(List()->MemTable.RecordCount(), 0);
}

TEST_F(SQLStatementListTest, InsertAndEditGoThroughTheStatementEditor)
{
  TSQLStatementsDialog::Open(QString());
  // Each answer is queued just before its trigger and serves one editor. The three rounds are a
  // text with OK, an empty text with OK and a text with Cancel, so two statements are expected.
  AnswerEditor(QStringLiteral("select 1\nfrom rdb$database"), true);
  List()->ActionInsert->trigger();
  AnswerEditor(QString(), true);
  List()->ActionInsert->trigger();
  AnswerEditor(QStringLiteral("never"), false);
  List()->ActionInsert->trigger();
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("select 1\nfrom rdb$database"), QString()}))
    << "OK with an empty text appends an empty statement, Cancel nothing";

  // ActionEdit works on the current record, so the first one is chosen here.
  Current(1);
  QString shown;
  AnswerEditor(QStringLiteral("edited"), false, &shown);
  List()->ActionEdit->trigger();
  EXPECT_EQ(shown, QStringLiteral("select 1\nfrom rdb$database"));
  EXPECT_EQ(List()->Statements().value(0), QStringLiteral("select 1\nfrom rdb$database")) << "Cancel";
  AnswerEditor(QStringLiteral("edited"), true);
  List()->ActionEdit->trigger();
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("edited"), QString()}));
  EXPECT_EQ(TSQLStatementsEditorDialog::Instance(), nullptr) << "the editor goes when it closes";
  // The editor keeps its size and place in sections of its own, apart from those of the list
  // window.
  TIniFile ini(Folder().IniFile());
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("SQLStatementListEditorSize")));
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("SQLStatementListEditorPosition")));
}

TEST_F(SQLStatementListTest, AStatementLeftUnchangedInTheEditorKeepsItsLineBreaks)
{
  // Line breaks an editor working in lines could lose or unify: one or several at the end, some at
  // the start, a lone CR, CR LF, a text that is nothing but a break, and no text.
  const QString statements[] = {
    QStringLiteral("select 1\n"),        QStringLiteral("select 1\n\n\n"), QStringLiteral("select 1\r\nfrom T\r\n"),
    QStringLiteral("select 1\r"),        QStringLiteral("\n"),             QStringLiteral("\n\nselect 1"),
    QStringLiteral("select 1\nfrom T"), QString(),
  };
  for (const QString& statement : statements)
  {
    SCOPED_TRACE(statement.toStdString());
    QString sql = statement;
    // Only OK is pressed and nothing typed, so any change to the text would come from loading it
    // into the editor and reading it back.
    QTimer::singleShot(0, [] {
      ASSERT_NE(TSQLStatementsEditorDialog::Instance(), nullptr);
      QTest::mouseClick(TSQLStatementsEditorDialog::Instance()->ButtonOK, Qt::LeftButton);
    });
    // The text goes in and comes back through the same variable; the result is true when the
    // editor was closed with OK.
    ASSERT_TRUE(TSQLStatementsEditorDialog::Open(sql));
    EXPECT_EQ(sql, statement);
  }

  // Typing starts at the beginning of the text: "select * " goes in front of "from T", and the LF
  // at the end has to stay.
  QString sql = QStringLiteral("from T\n");
  QTimer::singleShot(0, [] {
    Rodizizi::TRodizizi& editor = *TSQLStatementsEditorDialog::Instance()->Editor;
    QTest::keyClicks(&editor, QStringLiteral("select * "));
    QTest::mouseClick(TSQLStatementsEditorDialog::Instance()->ButtonOK, Qt::LeftButton);
  });
  ASSERT_TRUE(TSQLStatementsEditorDialog::Open(sql));
  EXPECT_EQ(sql, QStringLiteral("select * from T\n")) << "an edited statement keeps its last line break too";
}

TEST_F(SQLStatementListTest, DeleteTakesTheCurrentRowOnlyAndMovesStopAtTheEnds)
{
  TSQLStatementsDialog::Open(QStringLiteral("one"));
  EXPECT_FALSE(List()->ActionMoveUp->isEnabled()) << "a single statement moves nowhere";
  EXPECT_FALSE(List()->ActionMoveDown->isEnabled());
  TSQLStatementsDialog::Open(QStringLiteral("two"));
  TSQLStatementsDialog::Open(QStringLiteral("three"));
  // With three statements the first cannot go up, the last cannot go down and the middle one can
  // do both.
  const struct
  {
    int RecNo;
    bool Up, Down;
  } ends[] = {{1, false, true}, {2, true, true}, {3, true, false}};
  for (const auto& c : ends)
  {
    Current(c.RecNo);
    EXPECT_EQ(List()->ActionMoveUp->isEnabled(), c.Up) << c.RecNo;
    EXPECT_EQ(List()->ActionMoveDown->isEnabled(), c.Down) << c.RecNo;
  }
  Current(1);
  // Moving "one" down gives two, one, three. It stays current at record 2, so the move up below
  // acts on the same statement and restores the order.
  List()->ActionMoveDown->trigger();
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("two"), QStringLiteral("one"), QStringLiteral("three")}));
  EXPECT_EQ(List()->MemTable.RecNo(), 2) << "the moved statement stays current";
  List()->ActionMoveUp->trigger();
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")}));

  // Rows one and three selected, two current: only two goes.
  View().selectionModel()->clearSelection();
  View().selectRow(0);
  // Select without Clear adds row three to the selection instead of replacing row one. Current(2)
  // comes after it, so the current record is the unselected one when the deletion runs.
  View().selectionModel()->select(View().model()->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
  Current(2);
  {
    // The inner scope ends this capture, with its answer No, before the one that answers Yes is
    // made.
    TMessageCapture boxes;
    boxes.Answer(mrNo);
    List()->ActionDelete->trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Delete selected SQL statement?"));
  }
  EXPECT_EQ(List()->MemTable.RecordCount(), 3);
  TMessageCapture boxes;
  boxes.Answer(mrYes);
  List()->ActionDelete->trigger();
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("one"), QStringLiteral("three")}));
  SavePicture(*List(), QStringLiteral("sqlstatementlist.png"));
}

TEST_F(SQLStatementListTest, EnterAndDoubleClickHandTheStatementToTheMainWindow)
{
  // The first entry is a statement and the second the path of a database file; what the main
  // window does with an entry depends on which of the two it is.
  TSQLStatementsDialog::Open(QStringLiteral("select 1 from rdb$database"));
  TSQLStatementsDialog::Open(QStringLiteral("/db/other.fdb"));
  Form().OpenDatabaseFiles({QStringLiteral("/db/first.fdb")});
  ASSERT_EQ(Tabs().Opened.size(), 1u);

  Current(1);
  View().setFocus();
  QTest::keyClick(&View(), Qt::Key_Return);
  ASSERT_EQ(Tabs().Inserted.size(), 1u);
  EXPECT_EQ(Tabs().Inserted[0].second, QStringLiteral("select 1 from rdb$database"));

  Current(2);
  // Row 1 of the view is record 2, the path.
  const QRect cell = View().visualRect(View().model()->index(1, 0));
  // A double click comes as a press, a release, then the double click and a release.
  QTest::mouseClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseDClick(View().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  QTest::mouseRelease(View().viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
  EXPECT_EQ(Tabs().Inserted.size(), 1u) << "a database file is opened, not inserted";
  EXPECT_EQ(Tabs().Opened, (std::vector<QString>{QStringLiteral("/db/first.fdb"), QStringLiteral("/db/other.fdb")}));
}

TEST_F(SQLStatementListTest, HintsShowAtMost1024Characters)
{
  const QString long_ = QString(1024, QLatin1Char('a')) + QStringLiteral("bc");
  // 1024 characters show whole. The second text has 1026, so its hint is the first 1024 and three
  // dots; the dots come on top of the limit.
  TSQLStatementsDialog::Open(QString(1024, QLatin1Char('s')));
  TSQLStatementsDialog::Open(long_);
  // Lets the view lay out its rows, since visualRect below depends on their places.
  QApplication::processEvents();
  for (const auto& [row, want] : {std::pair{0, QString(1024, QLatin1Char('s'))},
                                  std::pair{1, QString(1024, QLatin1Char('a')) + QStringLiteral("...")}})
  {
    const QRect cell = View().visualRect(View().model()->index(row, 0));
    // Sent straight to the viewport, so the test need not wait for the pause before a hint.
    QHelpEvent help(QEvent::ToolTip, cell.center(), View().viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(View().viewport(), &help);
    EXPECT_EQ(QToolTip::text(), want) << row;
  }
  // The tooltip belongs to the whole program and would still be showing in the next test.
  QToolTip::hideText();
}

TEST_F(SQLStatementListTest, TheListIsWrittenWhenTheProgramEndsWithTheWindowOpen)
{
  TSQLStatementsDialog::Open(QStringLiteral("kept"));
  // Deletion without close() takes the path of a program that ends, and the list has to be written
  // on that path too.
  delete List();
  EXPECT_EQ(ReadSQLStatements(File()), QStringList{QStringLiteral("kept")});
}

TEST_F(SQLStatementListTest, AFileThatCannotBeWrittenKeepsTheWindowOpenWithItsList)
{
  // A folder under the file's name makes opening fail for both reading and writing.
  ASSERT_TRUE(QDir().mkpath(StatementsFile()));
  TMessageCapture boxes;
  TSQLStatementsDialog::Open(QStringLiteral("kept"));
  EXPECT_TRUE(boxes.Messages().size() == 1 && boxes.Messages()[0].Text.contains(QStringLiteral("Cannot open file")));
  // Reading failed once on Open, and the write fails now. The close is refused because the list in
  // memory is the only copy.
  EXPECT_FALSE(List()->close());
  ASSERT_EQ(boxes.Messages().size(), 2u) << "the write error";
  ASSERT_NE(List(), nullptr);
  EXPECT_EQ(List()->Statements(), QStringList{QStringLiteral("kept")});
  // With the folder gone the path is free, and the same window can save and close.
  ASSERT_TRUE(QDir(StatementsFile()).removeRecursively());
  CloseList();
  EXPECT_EQ(ReadSQLStatements(File()), QStringList{QStringLiteral("kept")});
}

TEST_F(SQLStatementListTest, WithoutTheSettingsFileTheListAndItsPlaceAreKeptAllTheSame)
{
  // Turned off before Open and back on after the close, so the whole life of the window runs
  // without the setting.
  StartupSettings().UseIniFile = false;
  TSQLStatementsDialog::Open(QStringLiteral("kept"));
  // A size set by the test, so the stored 600 and 450 cannot be a default.
  List()->resize(600, 450);
  CloseList();
  StartupSettings().UseIniFile = true;
  EXPECT_EQ(ReadSQLStatements(File()), QStringList{QStringLiteral("kept")});
  TIniFile ini(Folder().IniFile());
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("SQLStatementListSize"), QStringLiteral("Width"), 0), 600);
  EXPECT_EQ(ini.ReadInteger(QStringLiteral("SQLStatementListSize"), QStringLiteral("Height"), 0), 450);
  EXPECT_TRUE(ini.SectionExists(QStringLiteral("SQLStatementListPosition")));
}

TEST_F(SQLStatementListTest, ARowDraggedByItsIndicatorMovesToTheRowItIsDroppedOn)
{
  for (const char* text : {"one", "two", "three", "four"})
    TSQLStatementsDialog::Open(QLatin1String(text));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(List()));
  // The row indicators are the vertical header's viewport, so presses and moves go there and not
  // to the cells.
  QWidget& indicator = *View().verticalHeader()->viewport();
  const auto rowCentre = [&](int ARow) {
    return QPoint(indicator.width() / 2, View().rowViewportPosition(ARow) + View().rowHeight(ARow) / 2);
  };
  // Presses on the row, moves in four quarter steps, the last of them exactly on ATo, and releases
  // there. The picture is taken before the release, while the drag still runs.
  const auto drag = [&](int AFrom, const QPoint& ATo, const QString& APicture = QString()) {
    QTest::mousePress(&indicator, Qt::LeftButton, Qt::NoModifier, rowCentre(AFrom));
    const QPoint from = rowCentre(AFrom);
    for (int step = 1; step <= 4; ++step)
      QTest::mouseMove(&indicator, from + (ATo - from) * step / 4);
    if (!APicture.isEmpty())
      SavePicture(*List(), APicture);
    QTest::mouseRelease(&indicator, Qt::LeftButton, Qt::NoModifier, ATo);
  };
  auto* line = View().viewport()->findChild<QFrame*>(QStringLiteral("DropLine"));
  ASSERT_NE(line, nullptr);

  // Row 0 dropped on row 2 takes that place and the rows between move up: two, three, one, four.
  // Record 3 is the same place counted from 1.
  drag(0, rowCentre(2), QStringLiteral("sqlstatementlist-drag.png"));
  EXPECT_FALSE(line->isVisible()) << "the drop line goes with the drop";
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("two"), QStringLiteral("three"), QStringLiteral("one"),
                                               QStringLiteral("four")}));
  EXPECT_EQ(List()->MemTable.RecNo(), 3) << "the dragged statement stays current";
  drag(3, rowCentre(0));
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("four"), QStringLiteral("two"), QStringLiteral("three"),
                                               QStringLiteral("one")}));
  // Below the last row is the last row; a press without a move moves nothing.
  drag(1, QPoint(indicator.width() / 2, indicator.height() - 2));
  EXPECT_EQ(List()->Statements(), QStringList({QStringLiteral("four"), QStringLiteral("three"), QStringLiteral("one"),
                                               QStringLiteral("two")}));
  // Start and target are the same point, so all four steps have zero length and no drag comes of
  // them.
  drag(2, rowCentre(2));
  EXPECT_EQ(List()->MemTable.RecNo(), 3) << "a plain press makes its row current";
  EXPECT_EQ(List()->Statements().value(2), QStringLiteral("one"));
  EXPECT_TRUE(List()->ActionMoveUp->isEnabled() && List()->ActionMoveDown->isEnabled());

  CloseList();
  EXPECT_EQ(ReadSQLStatements(File()), QStringList({QStringLiteral("four"), QStringLiteral("three"),
                                                    QStringLiteral("one"), QStringLiteral("two")}))
    << "the file keeps the new order";
}

TEST_F(SQLStatementListTest, TheChosenRowIsHighlightedOnlyWhileTheGridHasTheFocus)
{
  TSQLStatementsDialog::Open(QStringLiteral("one"));
  TSQLStatementsDialog::Open(QStringLiteral("two"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(List()));
  QApplication::processEvents();
  // A widget has the focus only in the active window, so the window is activated and waited for
  // before colours are compared.
  List()->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(List()));
  ASSERT_EQ(QApplication::activeWindow(), List());
  Current(2);
  const QPalette& palette = View().palette();
  // A point of the row right of its text.
  const QPoint point(View().viewport()->width() - 4, View().rowViewportPosition(1) + View().rowHeight(1) / 2);
  // Pending events come first, so a repaint caused by a focus change is done. The image is in
  // device pixels: at a ratio of 2, point 100 is pixel 200.
  const auto colourAt = [&](const QPoint& APoint) {
    QApplication::processEvents();
    return View().viewport()->grab().toImage().pixelColor(APoint * View().viewport()->devicePixelRatio());
  };
  View().setFocus();
  ASSERT_TRUE(View().hasFocus());
  EXPECT_EQ(colourAt(point), palette.color(QPalette::Highlight));
  SavePicture(*List(), QStringLiteral("sqlstatementlist-focused.png"));
  // The focus goes to a field of the same window, so the window stays active and only the grid
  // loses it.
  List()->DBGrid->SearchPanel().Edit().setFocus();
  ASSERT_FALSE(View().hasFocus());
  const QColor base = palette.color(QPalette::Base);
  // Whole-number division on each channel: 255 becomes 229.
  EXPECT_EQ(colourAt(point), QColor(base.red() * 9 / 10, base.green() * 9 / 10, base.blue() * 9 / 10))
    << "its own colour, a tenth toward black";
  EXPECT_EQ(colourAt(QPoint(point.x(), View().rowViewportPosition(0) + 3)), base) << "other rows stay plain";
  SavePicture(*List(), QStringLiteral("sqlstatementlist-unfocused.png"));
}

TEST_F(SQLStatementListTest, AfterTheFirstHintTheNextOnesShowAtOnce)
{
  TSQLStatementsDialog::Open(QStringLiteral("first"));
  TSQLStatementsDialog::Open(QStringLiteral("second"));
  TSQLStatementsDialog::Open(QStringLiteral("third"));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(List()));
  QWidget& viewport = *View().viewport();
  // A move with no button held, sent directly so the real pointer plays no part. The point is
  // returned for the hint event, which has to name the same row.
  const auto move = [&](int ARow) {
    const QPoint point(20, View().rowViewportPosition(ARow) + View().rowHeight(ARow) / 2);
    QMouseEvent event(QEvent::MouseMove, point, viewport.mapToGlobal(point), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&viewport, &event);
    return point;
  };
  QToolTip::hideText();
  QApplication::processEvents();
  move(1);
  EXPECT_FALSE(QToolTip::isVisible()) << "the first hint waits for the pause";
  const QPoint point = move(0);
  // Stands in for the pause: this is the event Qt sends once the pointer has rested.
  QHelpEvent help(QEvent::ToolTip, point, viewport.mapToGlobal(point));
  QApplication::sendEvent(&viewport, &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("first"));
  move(2);
  EXPECT_TRUE(QToolTip::isVisible());
  EXPECT_EQ(QToolTip::text(), QStringLiteral("third")) << "no pause once a hint has shown";
  move(1);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("second"));
  QToolTip::hideText();
}

TEST_F(SQLStatementListTest, ADragBeyondTheRowsShownScrollsTheList)
{
  QStringList statements;
  for (int i = 0; i < 60; ++i)
    statements.append(QString::number(i));
  for (const QString& statement : statements)
    TSQLStatementsDialog::Open(statement);
  List()->resize(400, 300);
  ASSERT_TRUE(QTest::qWaitForWindowExposed(List()));
  View().scrollToTop();
  QApplication::processEvents();
  QWidget& indicator = *View().verticalHeader()->viewport();
  // The last row in sight at the top of the list. The two checks below make sure that rows are
  // shown and that many lie beyond them, or the drag would have nothing to scroll to.
  const int shown = View().rowAt(indicator.height() - 1);
  ASSERT_GT(shown, 0);
  ASSERT_LT(shown, 40);
  const QPoint start(indicator.width() / 2, View().rowHeight(0) / 2);
  QTest::mousePress(&indicator, Qt::LeftButton, Qt::NoModifier, start);
  // A first move inside the list starts the drag before the pointer goes below the edge.
  QTest::mouseMove(&indicator, QPoint(start.x(), indicator.height() / 2));
  const QPoint below(start.x(), indicator.height() + 5);
  // The point alternates by one pixel, so each move differs from the one before.
  for (int i = 0; i < 10; ++i)
    QTest::mouseMove(&indicator, below + QPoint(0, i % 2));
  QTest::mouseRelease(&indicator, Qt::LeftButton, Qt::NoModifier, below);
  // How far the list scrolled is not fixed, so the landing place is read back, and the same move
  // on the expected list checks that the other rows kept their order.
  const int to = List()->Statements().indexOf(QStringLiteral("0"));
  EXPECT_GT(to, shown) << "past the last row first shown";
  statements.move(0, to);
  EXPECT_EQ(List()->Statements(), statements);
}
