/*
 * Drives the list of database objects beside the SQL editor and checks what its rows, popup menu
 * and commands do. Most tests share one pattern: make a row of the in-memory table current, run an
 * action or the popup handler, then read the editor text, the menu or the table again. The table's
 * current record is the shared state, since it decides which object a command names, so a row is
 * selected before a command that depends on it. The test that opens an object in the workspace
 * stands apart: it builds its own database, profile and main form, and has to take them down in
 * order. The last test works on pixels, comparing grabbed colours with the view's palette.
 */
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Script.h"
#include "platform/MemTable.h"
#include "tests/app/core/TestProfiles.h"
#include "tests/app/sqleditor/SQLEditorObjectsFixture.h"
#include "tests/support/FilterCalls.h"
#include "tests/support/MessageCapture.h"

#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>

namespace {

// The captions of the menu's visible entries, its sub-menu by its title.
QStringList VisibleEntries(QMenu& AMenu)
{
  QStringList captions;
  // Only the top level is walked, so entries inside a sub-menu are not collected and cannot
  // satisfy or break a check.
  for (QAction* action : AMenu.actions())
    if (action->isVisible() && !action->isSeparator())
      captions.append(action->text());
  return captions;
}

} // namespace

TEST_F(SQLEditorObjectsTest, TheGridListsTheUserObjectsGroupedByKindWithTheirCounts)
{
  TSQLEditorFrame& frame = Frame();
  TMemTable& table = frame.MemTableDBGrid;
  // The expected number comes straight from the system tables, independent of the grid's own
  // query. A relation without view code is a table, and coalesce lets a null system flag count as
  // a user object.
  const int tables = Count(QStringLiteral(
    "select count(*) from rdb$relations where rdb$view_blr is null and coalesce(rdb$system_flag, 0) = 0"));
  ASSERT_TRUE(table.Locate(QStringLiteral("DATA"), QStringLiteral("Tables")));
  // RecNo counts from 1 and the grid's rows from 0, so record 1 is row 0. Locate stops at the
  // first record of the kind, which is why this row must also start the group.
  const int row = table.RecNo() - 1;
  ASSERT_TRUE(frame.DBGrid->RowStartsGroup(row));
  TDBGridGroupRowParams group;
  frame.DBGrid->OnGetGroupRowParams(*frame.DBGrid, row, group);
  EXPECT_EQ(group.Text, QStringLiteral("Tables (%1)").arg(tables));
  EXPECT_FALSE(group.Image.isNull());
  // No system object and every kind the fixture has.
  QSet<int> kinds;
  for (int i = 0; i < table.RecordCount(); ++i)
    kinds.insert(table.RecordValue(i, 0).toInt());
  // Comparing whole sets fails on a missing kind as well as on an unexpected extra one.
  EXPECT_EQ(kinds, (QSet<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13}));
  SavePicture(FHost, QStringLiteral("sqleditor-object-grid.png"));
}

TEST_F(SQLEditorObjectsTest, TheMenuShowsTheEntriesOfTheRowsKind)
{
  TSQLEditorFrame& frame = Frame();
  // Each case names an object of one kind, the captions its menu must offer and captions that
  // belong to other kinds. Several captions contain the object's name, so they also show that the
  // menu was rebuilt for the current row.
  const struct
  {
    const char* Name;
    QStringList Shown;
    QStringList Hidden;
  } cases[] = {
    {"IX_ITEM_ORDER",
     {"SET STATISTICS INDEX IX_ITEM_ORDER", "Recalculate statistics for all indexes", "CREATE INDEX IX_ITEM_ORDER",
      "DROP INDEX IX_ITEM_ORDER", "COMMENT ON INDEX"},
     {"ALTER TABLE IX_ITEM_ORDER", "SELECT statement", "GRANT privileges", "REVOKE privileges"}},
    {"CK_CUSTOMER_ID",
     {"CREATE CONSTRAINT CK_CUSTOMER_ID", "DROP CONSTRAINT CK_CUSTOMER_ID"},
     {"COMMENT ON CONSTRAINT", "GRANT privileges", "SET STATISTICS INDEX CK_CUSTOMER_ID"}},
    {"S_42",
     {"ALTER SEQUENCE S_42", "GRANT privileges", "REVOKE privileges", "COMMENT ON SEQUENCE"},
     {"SELECT statement", "ALTER DOMAIN S_42"}},
    {"T_CUSTOMER_BI",
     {"ALTER TRIGGER T_CUSTOMER_BI ACTIVE", "ALTER TRIGGER T_CUSTOMER_BI INACTIVE"},
     {"ALTER SEQUENCE T_CUSTOMER_BI", "ALTER DOMAIN T_CUSTOMER_BI", "GRANT privileges"}},
    {"CUSTOMER",
     {"CUSTOMER", "SELECT statement", "INSERT statement", "UPDATE statement", "DELETE statement",
      "CREATE TABLE CUSTOMER", "ALTER TABLE CUSTOMER", "DROP TABLE CUSTOMER", "COMMENT ON TABLE", "GRANT privileges"},
     {"ALTER TRIGGER CUSTOMER ACTIVE", "Recalculate statistics for all indexes"}},
    {"V_CUSTOMER",
     {"SELECT statement", "CREATE VIEW V_CUSTOMER", "GRANT privileges"},
     {"INSERT statement", "ALTER TABLE V_CUSTOMER"}},
    {"D_CODE", {"ALTER DOMAIN D_CODE", "COMMENT ON DOMAIN"}, {"GRANT privileges"}},
  };
  // These entries are expected whatever the kind of the row, so they are added to the expected
  // captions of each case.
  const QStringList always = {"Show DB object", "CREATE TABLE", "CREATE VIEW", "CREATE INDEX", "CREATE USER",
                              "DROP USER", "MERGE statement"};
  for (const auto& c : cases)
  {
    SelectRow(QLatin1String(c.Name));
    // Calling the handler directly sets captions and visibility for the current row without
    // opening a menu on screen, so the row has to be selected first.
    frame.PopupMenuDBGridPopup();
    const QStringList shown = VisibleEntries(*frame.PopupMenuDBGrid);
    for (const QString& caption : c.Shown + always)
      EXPECT_TRUE(shown.contains(caption)) << c.Name << ": " << caption.toStdString();
    for (const QString& caption : c.Hidden)
      EXPECT_FALSE(shown.contains(caption)) << c.Name << ": " << caption.toStdString();
  }
  // The loop ends on the domain, so the index is selected again before its menu is pictured.
  SelectRow(QStringLiteral("IX_ITEM_ORDER"));
  // popup returns at once, unlike exec, so the test goes on. The events processed next let the
  // menu paint before the picture, and it has to be hidden by hand afterwards.
  frame.PopupMenuDBGrid->popup(frame.DBGrid->mapToGlobal(QPoint(60, 80)));
  QApplication::processEvents();
  SavePicture(*frame.PopupMenuDBGrid, QStringLiteral("sqleditor-index-menu.png"));
  frame.PopupMenuDBGrid->hide();
}

TEST_F(SQLEditorObjectsTest, CommandsPutTheGeneratedTextAtTheCaret)
{
  TSQLEditorFrame& frame = Frame();
  SQLEditor::TRodizizi& editor = Editor();
  SelectRow(QStringLiteral("CUSTOMER"));
  frame.ActionInsertObjectName->Execute();
  EXPECT_EQ(editor.Text(), QStringLiteral("CUSTOMER"));

  // Commands insert at the caret and keep what is there, so the editor is emptied between them to
  // compare one result at a time.
  editor.Clear();
  frame.ActionInsertComment->Execute();
  const QString comment = editor.Text();
  // The stored comment holds one apostrophe, which has to be doubled inside an SQL string literal.
  EXPECT_TRUE(comment.startsWith(QStringLiteral("COMMENT ON TABLE CUSTOMER IS 'The customers'' table'"))) << comment.toStdString();
  const int lastLine = editor.Lines()->Count() - 1;
  // Char counts from 1 and Line from 0, so length + 1 is the place after the last character.
  // Taking 2 off leaves two characters to the right of the caret: on a line of 50 characters it
  // stands at 49, not 51.
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{editor.Lines()->StringLength(lastLine) + 1 - 2, lastLine}));

  editor.Clear();
  SelectRow(QStringLiteral("IX_ITEM_ORDER"));
  frame.ActionSetStatisticsIndex->Execute();
  EXPECT_EQ(editor.Text(), QStringLiteral("SET STATISTICS INDEX IX_ITEM_ORDER;"));

  editor.Clear();
  SelectRow(QStringLiteral("S_42"));
  frame.ActionInsertGrantPrivileges->Execute();
  EXPECT_TRUE(FGenerator->ShowEmptyGrants());
  EXPECT_TRUE(editor.Text().contains(QStringLiteral("GRANT"))) << editor.Text().toStdString();

  editor.Clear();
  frame.ActionCreateTable->Execute();
  // The expected text is asked from the generator itself, so this checks that the command passes
  // it on unchanged, not how the statement is worded.
  EXPECT_EQ(editor.Text(), FGenerator->CreateTable());
}

TEST_F(SQLEditorObjectsTest, CtrlHeldReplacesTheTextInOneUndoStep)
{
  TSQLEditorFrame& frame = Frame();
  SQLEditor::TRodizizi& editor = Editor();
  editor.SetText(QStringLiteral("select 1 from rdb$database"));
  // The text has 26 characters, so 27 is its end. A plain insertion there would append the name
  // and keep the query, which tells it apart from a replacement.
  editor.SetTextPosition({27, 0});
  SelectRow(QStringLiteral("V_CUSTOMER"));
  // Execute takes no modifiers, so the held key has to be made known by a key event beforehand.
  // The release afterwards clears that state again.
  QTest::keyPress(&editor, Qt::Key_Control, Qt::ControlModifier);
  frame.ActionInsertObjectName->Execute();
  QTest::keyRelease(&editor, Qt::Key_Control, Qt::NoModifier);
  EXPECT_EQ(editor.Text(), QStringLiteral("V_CUSTOMER"));
  editor.DoUndo();
  // Were the removal and the insertion two undo steps, a single Undo would stop at an empty
  // editor.
  EXPECT_EQ(editor.Text(), QStringLiteral("select 1 from rdb$database")) << "one action, one Undo";
  editor.DoRedo();
  EXPECT_EQ(editor.Text(), QStringLiteral("V_CUSTOMER"));
}

TEST_F(SQLEditorObjectsTest, WithFormattingOnEvenTheBareNameGoesThroughTheFormatter)
{
  TSQLEditorFrame& frame = Frame();
  SQLEditor::TRodizizi& editor = Editor();
  SelectRow(QStringLiteral("CUSTOMER"));
  // With the value 1 the formatter writes table names in lower case, so a changed name proves that
  // the text went through it.
  SQLFormatterOptionsContainer()->SetCapitalizationTables(1);
  OptionsContainer()->SetSQLEditorFormatSQLInSQLInsert(true);
  frame.ActionInsertObjectName->Execute();
  // Trimming leaves white space the formatter may put around the name out of the comparison.
  EXPECT_EQ(editor.Text().trimmed(), QStringLiteral("customer"));
  // The capitalization setting stays as it is, so the upper-case name below shows that it has no
  // effect once formatting is switched off.
  OptionsContainer()->SetSQLEditorFormatSQLInSQLInsert(false);
  editor.Clear();
  frame.ActionInsertObjectName->Execute();
  EXPECT_EQ(editor.Text(), QStringLiteral("CUSTOMER"));
}

TEST_F(SQLEditorObjectsTest, WithOnlyTheNewEditorTabACommandOpensAnUntitledTabFirst)
{
  TSQLEditorFrame& frame = Frame();
  // Removing the fixture's editor tab leaves no editor to insert into. The count of 0 confirms
  // that before the command runs.
  delete frame.EditorTab(0);
  QApplication::processEvents();
  ASSERT_EQ(frame.EditorTabCount(), 0);
  SelectRow(QStringLiteral("S_42"));
  frame.ActionInsertObjectName->Execute();
  // The count is asserted, not just expected, because the lines below reach into the active tab.
  ASSERT_EQ(frame.EditorTabCount(), 1);
  EXPECT_EQ(Editor().Text(), QStringLiteral("S_42"));
  EXPECT_TRUE(frame.GetActiveEditorTab()->Caption().contains(QStringLiteral("Untitled")));
}

TEST_F(SQLEditorObjectsTest, RefreshReloadsTheGridAndTheNameLists)
{
  TSQLEditorFrame& frame = Frame();
  Execute(QStringLiteral("create table NEW_ONE (ID integer)"));
  // The grid works on rows held in memory, so a table created in the database does not appear
  // until the list is loaded again.
  EXPECT_FALSE(frame.MemTableDBGrid.Locate(QStringLiteral("NAME"), QStringLiteral("NEW_ONE")));
  auto* refresh = frame.DBGrid->SearchPanel().findChild<QToolButton*>(QStringLiteral("ButtonRefresh"));
  ASSERT_NE(refresh, nullptr);
  QTest::mouseClick(refresh, Qt::LeftButton);
  EXPECT_TRUE(frame.MemTableDBGrid.Locate(QStringLiteral("NAME"), QStringLiteral("NEW_ONE")));
  // An entry of the name lists is the name, a semicolon and a description, and a column's
  // description also names its table.
  EXPECT_TRUE(frame.FTableNames.contains(QStringLiteral("NEW_ONE;Table")));
  EXPECT_TRUE(frame.FColumnNames.contains(QStringLiteral("ID;Column in table NEW_ONE")));
}

// A refresh while the search box filters the list shows every object again, in order,
// and filters no row more than once or twice on the way: a list filtered anew after each
// row it took in cost seconds on a database of thousands of objects.
TEST_F(SQLEditorObjectsTest, RefreshWhileTheSearchFiltersListsEveryObjectInOnePass)
{
  TSQLEditorFrame& frame = Frame();
  TMemTable& table = frame.MemTableDBGrid;
  // Reads the names by record index in list order. RecordCount covers just the rows that pass the
  // filter, so the same helper serves the filtered and the full list.
  const auto rows = [&table] {
    QStringList names;
    for (int i = 0; i < table.RecordCount(); ++i)
      names.append(table.RecordText(i, 2, false));
    return names;
  };
  const QStringList listed = rows();
  TDBGridSearchPanel& search = frame.DBGrid->SearchPanel();
  search.Edit().setText(QStringLiteral("P_"));
  search.ApplySearchFilter();
  // The filter has to hide at least one row, or the comparison after the refresh would prove
  // nothing.
  ASSERT_LT(table.RecordCount(), listed.size());
  int filtered = 0;
  ASSERT_TRUE(table.OnFilterRecord) << "the search filters the list";
  // Counting starts once the filter is in place, so the calls made by applying it are left out and
  // the refresh alone is measured.
  CountFilterCalls(table, filtered);
  auto* refresh = search.findChild<QToolButton*>(QStringLiteral("ButtonRefresh"));
  ASSERT_NE(refresh, nullptr);
  QTest::mouseClick(refresh, Qt::LeftButton);
  EXPECT_EQ(search.Edit().text(), QString());
  EXPECT_EQ(rows(), listed);
  // For 30 objects the limit is 60 calls. Filtering the list anew after each added row would take
  // 1 + 2 + ... + 30 = 465.
  EXPECT_LE(filtered, 2 * listed.size());
  EXPECT_EQ(table.RecNo(), 1);
}

TEST_F(SQLEditorObjectsTest, SelectSQLEditorObjectFindsTheRowAndFocusesTheGrid)
{
  TSQLEditorFrame& frame = Frame();
  FHost.activateWindow();
  frame.SelectSQLEditorObject(QStringLiteral("V_CUSTOMER"));
  EXPECT_EQ(frame.MemTableDBGrid.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("V_CUSTOMER"));
  EXPECT_TRUE(frame.DBGrid->View().hasFocus() || QApplication::focusWidget() == &frame.DBGrid->View());
  // A name the grid does not hold yet reloads it.
  Execute(QStringLiteral("create sequence S_LATER"));
  // The sequence was created after the last load, so finding it depends on the reload. A name
  // already listed, as above, is found at once.
  frame.SelectSQLEditorObject(QStringLiteral("S_LATER"));
  EXPECT_EQ(frame.MemTableDBGrid.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("S_LATER"));
  // Names match exactly: the reloaded grid finds nothing.
  frame.SelectSQLEditorObject(QStringLiteral("s_later"));
  // The row found by the call before must not stay current, or a failed search would look like a
  // hit.
  EXPECT_NE(frame.MemTableDBGrid.FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("S_LATER"));
}

TEST_F(SQLEditorObjectsTest, AFailingObjectListIsReportedAndLeavesTheGridEmpty)
{
  TSQLEditorFrame& frame = Frame();
  // Rows must be present beforehand, so that the empty grid at the end is the result of the failed
  // load.
  ASSERT_GT(frame.MemTableDBGrid.RecordCount(), 0);
  FObjectsQuery.SetSQL(QStringLiteral("select * from NO_SUCH_TABLE where :FILTER = 2"));
  // The capture has to exist before the load, because the message appears while LoadObjectGrid
  // runs.
  TMessageCapture boxes;
  frame.LoadObjectGrid();
  EXPECT_TRUE(boxes.OnlyText().contains(QStringLiteral("NO_SUCH_TABLE"))) << boxes.OnlyText().toStdString();
  EXPECT_EQ(frame.MemTableDBGrid.RecordCount(), 0);
  // The menu of an empty grid keeps to the entries without a name.
  frame.PopupMenuDBGridPopup();
  EXPECT_FALSE(frame.ActionInsertObjectName->isVisible());
  EXPECT_FALSE(frame.ActionCreateObject->isVisible());
  EXPECT_TRUE(frame.ActionCreateTable->isVisible());
}

// "Show DB object" in a real connection tab of the main window: the workspace shows and
// opens the object.
TEST(SQLEditorShowDBObject, OpensTheObjectInTheWorkspace)
{
  // The settings folder comes first, so that the options read below come from the test's own
  // folder.
  TSettingsTestFolder folder;
  QTemporaryDir files;
  OptionsContainer()->ReadIniFile();
  auto store = std::make_unique<TMainDataModule>();
  auto generator = std::make_unique<TSQLGeneratorDataModule>();
  QString path;
  {
    // The inner scope ends this connection before the application opens the same database file
    // through its profile.
    TIBCConnection connection;
    connection.SetDatabase(files.filePath(QStringLiteral("show.fdb")));
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.CreateDatabase();
    TIBCTransaction transaction(&connection);
    TIBCScript script(&connection);
    script.SetTransaction(&transaction);
    // A legacy UDF is listed twice: under "Functions" and under "UDFs".
    script.SQL() = QStringList{QStringLiteral("create table SHOWN (ID integer);"),
                               QStringLiteral("create table OTHER (ID integer);"),
                               QStringLiteral("declare external function U_ABS double precision returns double precision "
                                              "by value entry_point 'IB_UDF_abs' module_name 'ib_udf';")};
    script.Execute();
    // The main form reads through a connection of its own, so the new objects must be committed to
    // be visible there.
    transaction.Commit();
    connection.Disconnect();
    path = connection.Database();
  }
  const QString guid = AddTestProfile(*store, QStringLiteral("show"), path);
  {
    // The form lives in its own scope, so it is destroyed before the generator, the store and the
    // options container are released below.
    OptionsContainer()->SetOpenMainFormWhenNoConnections(true);
    TMainForm form;
    form.CommandLine = {QStringLiteral("reredure")};
    form.UseConnectionTabs();
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    QCoreApplication::processEvents();
    TStringList lines;
    // The line has the form name=value, with the profile's identifier as the value.
    lines.Add(QStringLiteral("0=") + guid);
    form.CreateConnectionTabs(store->CreateConnections(lines));
    form.UpdateActions();
    auto* tab = qobject_cast<Main::TsTabSheet*>(form.PageControl->Pages(0));
    ASSERT_NE(tab, nullptr);
    form.ActionViewSQLEditor->Execute();
    QCoreApplication::processEvents();
    TSQLEditorFrame& frame = *tab->SQLEditorFrame();
    ASSERT_TRUE(frame.MemTableDBGrid.Locate(QStringLiteral("NAME"), QStringLiteral("SHOWN")));
    frame.ActionShowDBObject->Execute();
    QCoreApplication::processEvents();
    // isVisibleTo asks whether the frame would show if the tab did, so the check does not depend
    // on the state of the window.
    EXPECT_TRUE(tab->DatabaseFrame()->isVisibleTo(tab));
    EXPECT_FALSE(frame.isVisibleTo(tab));
    QStringList opened;
    for (const TQuickAccessButton* button : tab->DatabaseFrame()->findChildren<TQuickAccessButton*>())
      opened.append(button->text());
    // The bar's other tool buttons pass the search too; only the object was opened.
    EXPECT_TRUE(opened.contains(QStringLiteral("SHOWN")));
    EXPECT_FALSE(opened.contains(QStringLiteral("OTHER")));
    // The kind the user picked opens, whichever of the two comes first in the list.
    OptionsContainer()->SetDBObjectsAutoSelect(true);
    // Both rows are called U_ABS, so a search by name alone would reach the same one twice.
    // Running the two kinds one after the other covers both places in the list.
    for (const int kind : {12, 3})
    {
      SCOPED_TRACE(kind);
      // The pass before left the workspace in front, so the SQL editor is brought back before the
      // next row is picked.
      form.ActionViewSQLEditor->Execute();
      QCoreApplication::processEvents();
      ASSERT_TRUE(frame.MemTableDBGrid.Locate(QStringLiteral("POS;NAME"), QVariantList{kind, QStringLiteral("U_ABS")}));
      frame.ActionShowDBObject->Execute();
      QCoreApplication::processEvents();
      TQuickAccessButton* button = tab->DatabaseFrame()->PreviousQuickAccessButton();
      ASSERT_NE(button, nullptr);
      EXPECT_EQ(button->text(), QStringLiteral("U_ABS"));
      // The caption is the same for both kinds, so the image is what tells which of them was
      // opened.
      EXPECT_EQ(button->ImageIndex(), TDatabaseFrame::ObjectImageIndex(kind));
      // The list follows the object opened, not the other of its name.
      TMemTable& list = *tab->DatabaseFrame()->MemTable;
      EXPECT_EQ(list.FieldByName(QStringLiteral("POS")).AsInteger(), kind);
    }
  }
  // The generator and the store go before the options container, after the form that worked with
  // them is gone.
  generator.reset();
  store.reset();
  FreeOptionsContainer();
}

TEST_F(SQLEditorObjectsTest, TheRowUnderTheMouseTakesTheHighlightOnlyWhileTheGridHasTheFocus)
{
  TSQLEditorFrame& frame = Frame();
  FHost.activateWindow();
  // A widget has the keyboard focus only in the active window, so the focus checks below need the
  // window active first.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&FHost));
  QTableView& view = frame.DBGrid->View();
  QWidget& viewport = *view.viewport();
  SelectRow(QStringLiteral("CUSTOMER"));
  const int hot = frame.MemTableDBGrid.RecNo() - 1;
  SelectRow(QStringLiteral("V_CUSTOMER"));
  const int current = frame.MemTableDBGrid.RecNo() - 1;
  // A grab holds just what the viewport shows, so the hovered row is scrolled into view before its
  // pixels are read.
  view.scrollTo(view.model()->index(hot, view.currentIndex().column()));
  // Points of a row right of its text, clear of a group band above it.
  const auto pointOf = [&](int ARow) {
    // The point lies 3 pixels from the right edge and 4 above the row's lower edge: a row at 100
    // with height 20 gives y = 116.
    return QPoint(viewport.width() - 3, view.rowViewportPosition(ARow) + view.rowHeight(ARow) - 4);
  };
  const auto hover = [&](const QPoint& APoint) {
    // The move is sent straight to the viewport, so the test does not depend on where the real
    // pointer is.
    QMouseEvent event(QEvent::MouseMove, APoint, viewport.mapToGlobal(APoint), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(&viewport, &event);
  };
  const auto colourAt = [&](const QPoint& APoint) {
    QApplication::processEvents();
    // The grabbed image is in device pixels while the point is in logical ones. At a ratio of 2,
    // point (197, 116) is read at (394, 232).
    return viewport.grab().toImage().pixelColor(APoint * viewport.devicePixelRatio());
  };
  const QColor base = view.palette().color(QPalette::Base);
  const QColor highlight = view.palette().color(QPalette::Highlight);

  view.setFocus();
  ASSERT_TRUE(view.hasFocus());
  // This first look, before the mouse moves, shows that the highlight below comes from hovering.
  EXPECT_EQ(colourAt(pointOf(hot)), base);
  hover(pointOf(hot));
  EXPECT_EQ(colourAt(pointOf(hot)), highlight) << "hot-tracked with the focus";
  EXPECT_EQ(colourAt(pointOf(current)), highlight) << "the current row as ever";
  SavePicture(FHost, QStringLiteral("sqleditor-object-grid-hot.png"));

  Editor().setFocus();
  ASSERT_FALSE(view.hasFocus());
  EXPECT_EQ(colourAt(pointOf(hot)), base) << "the grid's own colour without the focus";
  hover(pointOf(current));
  EXPECT_EQ(colourAt(pointOf(hot)), base);
  EXPECT_EQ(colourAt(pointOf(current)), base) << "even the current row, while the mouse is on it";

  view.setFocus();
  QEvent leave(QEvent::Leave);
  // While the pointer counts as being on a row, that row follows the hover rules. Leaving the
  // viewport gives the current row its normal highlight back.
  QApplication::sendEvent(&viewport, &leave);
  EXPECT_EQ(colourAt(pointOf(current)), highlight);
  hover(pointOf(hot));
  // The row must be highlighted at this point, or its plain colour at the end would not show that
  // the band took the highlight away.
  ASSERT_EQ(colourAt(pointOf(hot)), highlight);
  // A group band belongs to no row.
  const int band = frame.MemTableDBGrid.Locate(QStringLiteral("DATA"), QStringLiteral("Views"))
                     ? frame.MemTableDBGrid.RecNo() - 1 : -1;
  // The test of band comes first, so a failed Locate, which gives -1, never reaches
  // RowStartsGroup.
  ASSERT_TRUE(band >= 0 && frame.DBGrid->RowStartsGroup(band));
  // The band is drawn at the top of the first row of its group, so 3 pixels below that row's upper
  // edge is on the band and not on the record.
  hover(QPoint(3, view.rowViewportPosition(band) + 3));
  EXPECT_EQ(colourAt(pointOf(hot)), base);
}
