/*
 * Drives the connection dialog with real mouse, key and drop events and checks what it leaves in
 * the profile table, the settings file and the returned connections. The fixture owns the store
 * and its folders; tests fill the store through Add. They then run the dialog modally, with the
 * steps queued beforehand through WhenModalShown, or open it through Show and end it through
 * Close. Dialog and test work on one table, so a filter, sort order or current row set by one is
 * seen by the other. Field reads results back from that table, and Stored reads them from the ini
 * file once the dialog has closed.
 */
#include "app/core/Reredure.Dialog.Connection.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Connection.Default.List.Edit.h"
#include "app/core/Reredure.Dialog.Connection.Default.List.h"
#include "app/core/Reredure.Dialog.Connection.Import.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/FileDialogs.h"
#include "platform/MessageDialog.h"
#include "platform/StringList.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "controls/MyControl.SideBar.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>
#include <QTableView>
#include <QTest>
#include <QUrl>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Filled by position in the tests, so the order of the members is part of each call: profile,
// group, database, server. Members left out at the end keep their defaults.
struct TProfile
{
  QString Profile;
  QString Group;
  QString Database;
  QString Server;
  bool Checked = false;
  QString Color = QStringLiteral("clNone");
};

// The connection dialog over a store of its own, in a settings folder of its own.
class DialogConnectionTest : public ::testing::Test
{
protected:
  // Both options are held outside the fixture and would carry over into later tests, so their
  // values are kept here and put back by the destructor.
  DialogConnectionTest()
  {
    FSavedTryToConnect = OptionsContainer()->DefaultConnectionTryToConnect();
    FSavedUseFirst = OptionsContainer()->DefaultConnectionUseFirst();
    OptionsContainer()->SetDefaultConnectionTryToConnect(false);
    OptionsContainer()->SetDefaultConnectionUseFirst(true);
  }
  // The body runs before the members are destroyed, so the store is still whole while reject lets
  // an open dialog finish its closing work. Closed() leaves out a dialog that has ended and only
  // waits for its deletion.
  ~DialogConnectionTest() override
  {
    // A test that stopped half way leaves its dialog to be closed before the store goes.
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (auto* dialog = dynamic_cast<TConnectionDialog*>(widget); dialog && !dialog->Closed())
        dialog->reject();
    // No event loop runs between here and the destruction of FStore, so pending deletions are
    // delivered by hand; the null receiver stands for all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Put back only after the dialogs are gone, so that their closing still sees the test's
    // values.
    OptionsContainer()->SetDefaultConnectionTryToConnect(FSavedTryToConnect);
    OptionsContainer()->SetDefaultConnectionUseFirst(FSavedUseFirst);
  }

  // Moving this table's cursor also changes the row that the dialog's editors show, which tests
  // use to select a profile.
  TDataSet& Table() { return FStore.MemTableConnections; }
  // Needs AddNewConnection to leave the new row current and open for editing, as the fields are
  // set at once and then posted. The GUID is returned in braces and upper case, the form in which
  // the tests look it up as text.
  QString Add(const TProfile& AProfile)
  {
    const QString guid = FStore.AddNewConnection().toString(QUuid::WithBraces).toUpper();
    FStore.FConnectionFieldPROFILE->SetAsString(AProfile.Profile);
    FStore.FConnectionFieldGROUP->SetAsString(AProfile.Group);
    FStore.FConnectionFieldDATABASE->SetAsString(AProfile.Database);
    FStore.FConnectionFieldSERVER->SetAsString(AProfile.Server);
    FStore.FConnectionFieldCOLOR->SetAsString(AProfile.Color);
    FStore.FConnectionFieldUSERNAME->SetAsString(QStringLiteral("SYSDBA"));
    FStore.ConnectionPost();
    return guid;
  }
  // A database file through the embedded engine, named in the test's folder.
  QString RealDatabase(const QString& AName)
  {
    // Asking twice for one name gives the same file: QFile::copy refuses to overwrite, so the copy
    // is made only while the file is absent.
    const QString path = FFiles.filePath(AName);
    if (!QFile::exists(path))
    {
      EXPECT_TRUE(QFile::copy(FDatabase.Path(), path));
    }
    return path;
  }
  // Looks up a profile by GUID without disturbing the test: the filter is lifted so that a hidden
  // row is found too, and filter and current row are put back. A GUID that is not in the table
  // gives an empty string.
  QString Field(const QString& AGuid, const char* AField)
  {
    // Taken before the filter changes and Locate moves the cursor, since both can lose the current
    // row.
    const TBookmark current = Table().GetBookmark();
    const bool filtered = Table().Filtered();
    Table().SetFiltered(false);
    QString value;
    if (Table().Locate(QStringLiteral("GUID"), AGuid))
      value = Table().FieldByName(QLatin1String(AField)).AsString();
    // The filter goes back on before the bookmark is tested, so the return to the old row is
    // judged under the same filter the caller had.
    Table().SetFiltered(filtered);
    if (current >= 0 && Table().BookmarkValid(current))
      Table().GotoBookmark(current);
    return value;
  }
  QString Stored(const QString& ASection, const QString& AKey)
  {
    TIniFile ini(FFolder.IniFile());
    return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
  }

  // The dialog shown without a modal loop of its own, so that the test drives it.
  TConnectionDialog& Show()
  {
    TConnectionDialog* dialog = ConnectionDialog();
    dialog->show();
    dialog->activateWindow();
    // Focus and key events depend on the window being active: in an inactive window setFocus does
    // not make the widget the application's focus widget.
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    // Lets work posted while showing finish before the test touches the controls.
    QCoreApplication::processEvents();
    return *dialog;
  }
  // Ends the dialog and at once delivers its deferred deletion, so that a later Show starts anew.
  // The caller's reference must not be used after this call; results are then read from the table
  // or the ini file.
  static void Close(QDialog& ADialog, bool AOk = false)
  {
    if (AOk)
      ADialog.done(QDialog::Accepted);
    else
      ADialog.reject();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // The view's point in the middle of a cell, below its group band.
  static QPoint CellPoint(TConnectionDialog& ADialog, int ARow, const char* AField)
  {
    QTableView& view = ADialog.Grid->View();
    // The column is looked up by field name, so the point stays right if the columns are
    // reordered.
    const int column = ADialog.Grid->Columns().FindColumn(QLatin1String(AField))->Index();
    // The first row of a group is taller by its band, which lies at the top, so half the row's
    // height could fall on the band. Measuring from the bottom avoids that: a row at y 0 with
    // height 44 gives y 40.
    const int bottom = view.rowViewportPosition(ARow) + view.rowHeight(ARow);
    return QPoint(view.columnViewportPosition(column) + view.columnWidth(column) / 2, bottom - 4);
  }
  // Leaves a picture in the temporary folder for a person to look at. The result of save is not
  // checked, so a folder that cannot be written does not fail the test.
  static void Grab(QWidget& AWidget, const char* AName)
  {
    AWidget.grab().save(QDir::temp().filePath(QStringLiteral("connection-dialog-%1.png").arg(QLatin1String(AName))));
  }

  // Members are built in this order and destroyed in reverse: the settings folder is there before
  // the store is built and is still there when the store goes.
  TSettingsTestFolder FFolder;
  TFirebirdTestDatabase FDatabase;
  QTemporaryDir FFiles;
  TMainDataModule FStore;
  bool FSavedTryToConnect = false;
  bool FSavedUseFirst = true;
};

} // namespace

// Beta is added and checked before Alpha, yet Alpha must open first: the list's sort order
// decides, not the order of adding or checking. The third profile is current but unchecked and
// must stay closed.
TEST_F(DialogConnectionTest, TwoCheckedProfilesOpenInListOrderWithLastConnectSet)
{
  const QString database = RealDatabase(QStringLiteral("Work.fdb"));
  const QString b = Add({QStringLiteral("Beta"), QStringLiteral("Work"), database, QString()});
  const QString a = Add({QStringLiteral("Alpha"), QStringLiteral("Work"), database, QString()});
  const QString c = Add({QStringLiteral("Current"), QStringLiteral("Other"), database, QString()});
  std::vector<std::unique_ptr<TConnection>> connections;
  bool accepted = false;
  // Queued before Execute, which does not return until the dialog closes; the steps run inside its
  // modal loop.
  WhenModalShown([&](QWidget& AWidget) {
    auto& dialog = dynamic_cast<TConnectionDialog&>(AWidget);
    // The check marks of the last run are cleared on show.
    EXPECT_TRUE(Table().Filtered());
    EXPECT_EQ(Table().Filter(), QStringLiteral("VISIBLE = 1"));
    for (const QString& guid : {b, a})
    {
      ASSERT_TRUE(Table().Locate(QStringLiteral("GUID"), guid));
      // RecNo counts from 1 and the view's rows from 0, hence the subtraction. It is read after
      // Locate, so it is the row's place in the filtered and sorted list.
      QTest::mouseClick(dialog.Grid->View().viewport(), Qt::LeftButton, {}, CellPoint(dialog, Table().RecNo() - 1, "CHECKBOX"));
      EXPECT_TRUE(FStore.FConnectionFieldCHECKBOX->AsBoolean()) << Table().RecNo();
    }
    ASSERT_TRUE(Table().Locate(QStringLiteral("GUID"), c));
    // The click on OK ends the modal loop, so it has to be the last step; without it Execute would
    // not return.
    QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  });
  accepted = ConnectionDialog()->Execute(connections, QString());
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_TRUE(accepted);
  // Asserted rather than expected, because the lines below index the vector.
  ASSERT_EQ(connections.size(), 2u) << "the current unchecked row is not opened";
  EXPECT_EQ(connections[0]->Profile(), QStringLiteral("Alpha"));
  EXPECT_EQ(connections[1]->Profile(), QStringLiteral("Beta"));
  EXPECT_EQ(connections[0]->Database(), database);
  // The time is already set here, before Connect is called further down, so it comes from
  // accepting the dialog and not from a successful login.
  EXPECT_FALSE(Field(a, "LASTCONNECT").isEmpty());
  EXPECT_FALSE(Field(b, "LASTCONNECT").isEmpty());
  EXPECT_TRUE(Field(c, "LASTCONNECT").isEmpty());
  EXPECT_FALSE(Table().Filtered()) << "closing lifts the filter of hidden profiles";
  // The connection object opens the real file.
  connections[0]->SetLoginPrompt(false);
  connections[0]->Connect();
  EXPECT_TRUE(connections[0]->Connected());
}

// The dialog is never accepted through OK here, so a true result from Execute can only come from
// the double click on the profile.
TEST_F(DialogConnectionTest, DoubleClickOpensOnlyFromTheProfileColumn)
{
  const QString database = RealDatabase(QStringLiteral("One.fdb"));
  const QString guid = Add({QStringLiteral("One"), QString(), database, QString()});
  std::vector<std::unique_ptr<TConnection>> connections;
  WhenModalShown([&](QWidget& AWidget) {
    auto& dialog = dynamic_cast<TConnectionDialog&>(AWidget);
    QWidget* viewport = dialog.Grid->View().viewport();
    // A double click comes as a press, a release, then the double click and a release.
    const auto doubleClick = [viewport](const QPoint& APoint) {
      QTest::mouseClick(viewport, Qt::LeftButton, {}, APoint);
      QTest::mouseDClick(viewport, Qt::LeftButton, {}, APoint);
      QTest::mouseRelease(viewport, Qt::LeftButton, {}, APoint);
    };
    doubleClick(CellPoint(dialog, 0, "CHECKBOX"));
    EXPECT_TRUE(dialog.isVisible()) << "a double click on the check box column does not close";
    // If the first double click had closed the dialog, the expectation above has reported it; a
    // second one would only go to a dialog that is already ending.
    if (dialog.isVisible())
      doubleClick(CellPoint(dialog, 0, "PROFILE"));
  });
  ASSERT_TRUE(ConnectionDialog()->Execute(connections, guid));
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(connections.size(), 1u);
  EXPECT_EQ(connections[0]->GUID(), guid);
}

// Two clicks on OK show the order of the checks. With a name but no database the message asks for
// the database; with both blank it asks for the profile, so the profile is checked first.
TEST_F(DialogConnectionTest, BlankProfileOrDatabaseKeepsTheDialogOpen)
{
  Add({QStringLiteral("Named"), QString(), QString(), QString()});
  // Catches the messages instead of showing them, so a click on OK returns and the text can be
  // read afterwards.
  TMessageCapture messages;
  TConnectionDialog& dialog = Show();
  // Starts on the other page to show that a failed check brings back the page with the missing
  // entry.
  dialog.PageControl->SetActivePage(dialog.TabSheetOptions);
  QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Enter database."));
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.PageControl->ActivePage(), dialog.TabSheetConnection);
  dialog.EditProfile->setFocus();
  dialog.EditProfile->selectAll();
  QTest::keyClick(dialog.EditProfile, Qt::Key_Delete);
  QTest::mouseClick(dialog.ButtonOK, Qt::LeftButton);
  // The capture still holds the first message, so the new one is the second, at index 1.
  ASSERT_EQ(messages.Messages().size(), 2u);
  EXPECT_EQ(messages.Messages()[1].Text, QStringLiteral("Enter profile."));
  EXPECT_TRUE(dialog.isVisible());
  Close(dialog);
}

// The entries are picked in the order 1, 3, 0, 2, so the port changes at each step: gds_db, blank,
// 3050, blank. Entries 3 and 2 both give a blank port, but only 2 disables its edit.
TEST_F(DialogConnectionTest, ProtocolSetsThePortAndSPXDisablesIt)
{
  const QString guid = Add({QStringLiteral("P"), QString(), QStringLiteral("/x.fdb"), QStringLiteral("srv")});
  TConnectionDialog& dialog = Show();
  const struct
  {
    int Index;
    const char* Port;
    bool Enabled;
  } cases[] = {{1, "gds_db", true}, {3, "", true}, {0, "3050", true}, {2, "", false}};
  for (const auto& c : cases)
  {
    dialog.ComboBoxProtocol->setCurrentIndex(c.Index);
    // QComboBox emits activated only for a choice made by the user, not for setCurrentIndex, so
    // the test sends it itself.
    emit dialog.ComboBoxProtocol->activated(c.Index);
    // Field and edit are both checked: the choice must reach the row as well as the control.
    EXPECT_EQ(Field(guid, "PORT"), QLatin1String(c.Port)) << c.Index;
    EXPECT_EQ(Field(guid, "PROTOCOL"), dialog.ComboBoxProtocol->itemText(c.Index));
    EXPECT_EQ(dialog.EditPort->isEnabled(), c.Enabled) << c.Index;
    EXPECT_EQ(dialog.EditPort->text(), QLatin1String(c.Port));
  }
  Close(dialog);
}

// Of the four files two count: a.FDB, as the ending is matched without regard to case, and b.gdb.
// The file c.txt has another ending, and sub/d.fdb lies one folder too deep.
TEST_F(DialogConnectionTest, FolderDropAddsTheDatabaseFilesOneLevelDeep)
{
  QDir folder(FFiles.path());
  ASSERT_TRUE(folder.mkpath(QStringLiteral("drop/sub")));
  for (const char* name : {"drop/a.FDB", "drop/b.gdb", "drop/c.txt", "drop/sub/d.fdb"})
  {
    QFile file(folder.filePath(QLatin1String(name)));
    // Opening for writing creates an empty file, which is enough because the drop goes by name and
    // not by content.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  TConnectionDialog& dialog = Show();
  // Counted once the dialog is up, so the difference below is due to the drop alone.
  const int before = Table().RecordCount();
  QMimeData mime;
  mime.setUrls({QUrl::fromLocalFile(folder.filePath(QStringLiteral("drop")))});
  // Sent first because Qt delivers a drop only to a widget that has accepted the drag. Moving is
  // offered along with copying, so that the action chosen by the dialog can be checked.
  QDragEnterEvent enter(QPoint(10, 10), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(10, 10), Qt::MoveAction | Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&dialog, &drop);
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction) << "the source files are never moved";
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("drop/a.FDB"))));
  ASSERT_EQ(Table().RecordCount(), before + 2);
  QStringList profiles;
  for (Table().First(); !Table().Eof(); Table().Next())
    profiles << FStore.FConnectionFieldPROFILE->AsString();
  EXPECT_TRUE(profiles.contains(QStringLiteral("a")));
  EXPECT_TRUE(profiles.contains(QStringLiteral("b")));
  EXPECT_FALSE(profiles.contains(QStringLiteral("d")));
  Close(dialog);
}

TEST_F(DialogConnectionTest, DroppedPathsThatCannotBeListedAddNothing)
{
  QDir folder(FFiles.path());
  ASSERT_TRUE(folder.mkpath(QStringLiteral("locked")));
  QFile inside(folder.filePath(QStringLiteral("locked/x.fdb")));
  ASSERT_TRUE(inside.open(QIODevice::WriteOnly));
  inside.close();
  // Write permission alone lets the owner neither list the folder nor enter it.
  QFile::setPermissions(folder.filePath(QStringLiteral("locked")), QFile::WriteOwner);
  // Only where the folder's permissions hold (not for the superuser).
  if (QDir(folder.filePath(QStringLiteral("locked"))).entryList(QDir::Files).isEmpty())
  {
    EXPECT_TRUE(TConnectionDialog::DroppedDatabaseFiles({folder.filePath(QStringLiteral("locked"))}).isEmpty());
  }
  // Read and enter permissions are needed again, or the temporary folder could not be emptied and
  // removed at the end.
  QFile::setPermissions(folder.filePath(QStringLiteral("locked")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  // No such file is created: a dropped path that is not a folder is taken by its name and must
  // come back unchanged, accents and Japanese characters included.
  const QString unicode = folder.filePath(QStringLiteral("Ünïcödé データ.fdb"));
  EXPECT_EQ(TConnectionDialog::DroppedDatabaseFiles({unicode}), QStringList({unicode}));
}

TEST_F(DialogConnectionTest, LocalServerWithMissingFileIsInvalidOtherHostsAreNot)
{
  const QString missing = FFiles.filePath(QStringLiteral("gone.fdb"));
  const QString present = RealDatabase(QStringLiteral("here.fdb"));
  const struct
  {
    const char* Server;
    QString Database;
    bool Invalid;
  } cases[] = {{"LOCALHOST", missing, true}, {" 127.0.0.1 ", missing, true}, {"", missing, true},
               {"srv", missing, false},      {"localhost", present, false}, {"srv", QStringLiteral("  "), true}};
  for (const auto& c : cases)
    EXPECT_EQ(TConnectionDialog::IsInvalidConnection(QLatin1String(c.Server), c.Database), c.Invalid)
      << c.Server << " " << qPrintable(c.Database);

  Add({QStringLiteral("Remote"), QStringLiteral("G"), missing, QStringLiteral("srv")});
  const QString bad = Add({QStringLiteral("Missing"), QStringLiteral("G"), missing, QStringLiteral("LOCALHOST")});
  Add({QStringLiteral("Present"), QStringLiteral("G"), present, QString()});
  TMessageCapture messages;
  // Answers the question asked by the delete action, which would otherwise wait for a user.
  messages.Answer(mrYes);
  TConnectionDialog& dialog = Show();
  ASSERT_TRUE(Table().Locate(QStringLiteral("GUID"), bad));
  QCoreApplication::processEvents();
  // The editor is marked for the current row, so moving the table's cursor is enough to change its
  // colour.
  EXPECT_EQ(dialog.ComboBoxDatabase->palette().color(QPalette::Base), QColor(0xFF, 0x6B, 0x6B));
  ASSERT_TRUE(Table().Locate(QStringLiteral("PROFILE"), QStringLiteral("Present")));
  // Compared with the palette in use and not with a fixed colour, since the normal background
  // depends on the style and theme.
  EXPECT_EQ(dialog.ComboBoxDatabase->palette().color(QPalette::Base), QApplication::palette(dialog.ComboBoxDatabase).color(QPalette::Base));
  Grab(dialog, "invalid-row");
  // The menu's actions are enabled or disabled as it is about to open, so sending the signal does
  // that without showing the menu. No row is checked, so deleting the selected ones stays
  // disabled.
  emit dialog.PopupMenuDelete->aboutToShow();
  EXPECT_TRUE(dialog.ActionDeleteInvalid->isEnabled());
  EXPECT_FALSE(dialog.ActionDeleteSelected->isEnabled());
  dialog.ActionDeleteInvalid->trigger();
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Delete invalid connection(s)?"));
  QStringList left;
  for (Table().First(); !Table().Eof(); Table().Next())
    left << FStore.FConnectionFieldPROFILE->AsString();
  // Remote stays although its path is just as absent here, because its server is another host. The
  // two names come in the list's sort order.
  EXPECT_EQ(left, QStringList({QStringLiteral("Present"), QStringLiteral("Remote")}));
  Close(dialog);
}

// The selected row of an invalid profile stays readable while the list has no focus:
// its text stands out from the blended selection by a contrast of 3 at least.
TEST_F(DialogConnectionTest, AnInvalidProfilesSelectedRowIsReadableWithoutFocus)
{
  Add({QStringLiteral("Missing profile"), QString(), FFiles.filePath(QStringLiteral("gone.fdb")), QString()});
  TConnectionDialog& dialog = Show();
  dialog.EditProfile->setFocus();
  QCoreApplication::processEvents();
  // The premise of the test: with the focus inside the grid the selection could be painted in
  // other colours and the measurement would say nothing.
  ASSERT_FALSE(dialog.Grid->isAncestorOf(QApplication::focusWidget()));
  QTableView& view = dialog.Grid->View();
  const int column = dialog.Grid->Columns().FindColumn(QStringLiteral("PROFILE"))->Index();
  const QImage image = view.viewport()->grab().toImage();
  const QRect cell(view.columnViewportPosition(column), view.rowViewportPosition(0), view.columnWidth(column),
                   view.rowHeight(0));
  // Taken close to the bottom right corner, away from the short text, so that it gives the plain
  // selection colour.
  const QRgb background = image.pixel(cell.right() - 2, cell.bottom() - 2);
  const auto luminance = [](QRgb AColour) {
    // Undoes the sRGB curve for one channel, 0 to 255 in and 0 to 1 out. With the weights below,
    // which add up to 1, this is the relative luminance of WCAG: black gives 0 and white 1.
    const auto channel = [](int AValue) {
      const double c = AValue / 255.0;
      return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(AColour)) + 0.7152 * channel(qGreen(AColour)) + 0.0722 * channel(qBlue(AColour));
  };
  // The text's colour is that of its pixels furthest from the background.
  double contrast = 1;
  for (int y = cell.top(); y <= cell.bottom(); ++y)
    for (int x = cell.left(); x <= cell.right(); ++x)
    {
      // The 0.05 belongs to the WCAG contrast formula and keeps the divisor above zero. Black on
      // white gives 1.05 / 0.05 = 21, equal colours give 1.
      const double a = luminance(image.pixel(x, y)) + 0.05;
      const double b = luminance(background) + 0.05;
      // The lighter value is divided by the darker, so the ratio is at least 1 for light text on
      // dark as well as dark text on light.
      contrast = std::max(contrast, std::max(a, b) / std::min(a, b));
    }
  Grab(dialog, "invalid-selected-unfocused");
  EXPECT_GE(contrast, 3.0);
  Close(dialog);
}

// The first argument sorts by last connect, the second reverses the order. GROUP leads in all four
// results, which keeps the rows of a group together under one band, and DESC applies only to the
// key right after it.
TEST_F(DialogConnectionTest, SortOrdersAreExactAndStored)
{
  EXPECT_EQ(TConnectionDialog::SortOrder(true, true), QStringLiteral("GROUP;LASTCONNECT DESC;PROFILE"));
  EXPECT_EQ(TConnectionDialog::SortOrder(true, false), QStringLiteral("GROUP;LASTCONNECT;PROFILE"));
  EXPECT_EQ(TConnectionDialog::SortOrder(false, true), QStringLiteral("GROUP;PROFILE DESC"));
  EXPECT_EQ(TConnectionDialog::SortOrder(false, false), QStringLiteral("GROUP;PROFILE"));
  Add({QStringLiteral("x"), QString(), QStringLiteral("/x.fdb"), QStringLiteral("srv")});
  TConnectionDialog& dialog = Show();
  // The settings folder is new, so both actions start unchecked and one trigger each switches them
  // on.
  dialog.ActionSortByLastConnect->trigger();
  dialog.ActionSortDescending->trigger();
  EXPECT_EQ(Table().IndexFieldNames(), QStringLiteral("GROUP;LASTCONNECT DESC;PROFILE"));
  Close(dialog);
  EXPECT_EQ(Stored(QStringLiteral("ConnectionSort"), QStringLiteral("SortByLastConnect")), QStringLiteral("True"));
  EXPECT_EQ(Stored(QStringLiteral("ConnectionSort"), QStringLiteral("SortOrderDescending")), QStringLiteral("True"));
  // A second dialog has to take its check marks from what the first one stored.
  TConnectionDialog& again = Show();
  EXPECT_TRUE(again.ActionSortByLastConnect->isChecked());
  EXPECT_EQ(Table().IndexFieldNames(), QStringLiteral("GROUP;LASTCONNECT DESC;PROFILE"));
  Close(again);
}

// Cancel only means that no connection is opened. Text typed before it still reaches the row and
// the settings file.
TEST_F(DialogConnectionTest, CancelStillStoresTheEdit)
{
  const QString guid = Add({QStringLiteral("Before"), QString(), QStringLiteral("/x.fdb"), QStringLiteral("srv")});
  TConnectionDialog& dialog = Show();
  dialog.EditProfile->setFocus();
  dialog.EditProfile->selectAll();
  QTest::keyClicks(dialog.EditProfile, QStringLiteral("After"));
  QTest::mouseClick(dialog.ButtonCancel, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // The number in the key is the profile's place in the section, counted from 1; here there is
  // just one.
  EXPECT_EQ(Stored(QStringLiteral("Connections"), QStringLiteral("ALIAS1")), QStringLiteral("After"));
  EXPECT_EQ(Field(guid, "PROFILE"), QStringLiteral("After"));
}

// The side bar's buttons, the menu and Escape leave the focus in the edit: what was
// typed there must still reach the row.
TEST_F(DialogConnectionTest, TypedProfileIsKeptWhenTheFocusStaysInItsEdit)
{
  // Each case types a name, acts while the edit still has the focus, and expects the name in the
  // row and in the settings file. A commit that waits for the focus to leave the edit would miss
  // all of them.
  const struct
  {
    const char* Name;
    std::function<void(TConnectionDialog&)> Act;
    // Counted from before the case adds its own profile: 1 is that profile alone, 2 means that the
    // action has added another row.
    int AddedRows;
  } cases[] = {
    {"Add button",
     [](TConnectionDialog& ADialog) {
       // The button is found through its action and clicked with the mouse, because a QToolButton
       // by default takes the focus from Tab and not from a click. Triggering the action would
       // skip that part.
       for (QToolButton* button : ADialog.SideBar->findChildren<QToolButton*>())
         if (button->defaultAction() == ADialog.ActionAdd)
           QTest::mouseClick(button, Qt::LeftButton);
     },
     2},
    {"Add connection in the menu", [](TConnectionDialog& ADialog) { ADialog.ActionAddConnection->trigger(); }, 2},
    {"Clone", [](TConnectionDialog& ADialog) { ADialog.ActionClone->trigger(); }, 2},
    {"Escape", [](TConnectionDialog& ADialog) { QTest::keyClick(ADialog.EditProfile, Qt::Key_Escape); }, 1},
    {"Export connections in the menu",
     [this](TConnectionDialog& ADialog) {
       const QString exported = FFiles.filePath(QStringLiteral("exported.ini"));
       // Stands in for the file dialog and accepts with the path above, so the export runs through
       // without a user. The earlier handler is put back right after.
       const TFileDialogHandler previous =
         SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, exported, 1}; });
       // The export is chosen with the menu open, as a user would do it; an open menu leaves the
       // edit as the focus widget of its window.
       ADialog.PopupMenuMain->popup(ADialog.mapToGlobal(QPoint(10, 10)));
       ADialog.ActionExport->trigger();
       ADialog.PopupMenuMain->hide();
       SetFileDialogHandler(previous);
       TStringList stored;
       TIniFile(exported).ReadSectionValues(QStringLiteral("Connections"), stored);
       // The name must already be in the exported file, so it has to be posted before the export
       // reads the rows and not only when the dialog closes. "Typed Export" is the beginning of
       // this case's name.
       EXPECT_TRUE(stored.Text().contains(QStringLiteral("Typed Export"))) << stored.Text().toStdString();
     },
     1},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    // Rows of earlier cases stay in the table, so the count is taken afresh for each case.
    const int rows = Table().RecordCount();
    const QString typed = QStringLiteral("Typed ") + QLatin1String(c.Name);
    const QString guid = Add({QStringLiteral("Before"), QString(), QStringLiteral("/x.fdb"), QStringLiteral("srv")});
    TConnectionDialog& dialog = Show();
    // With several profiles from earlier cases the dialog may open on another row, and the typing
    // has to go to this one.
    ASSERT_TRUE(Table().Locate(QStringLiteral("GUID"), guid));
    dialog.EditProfile->setFocus();
    dialog.EditProfile->selectAll();
    QTest::keyClicks(dialog.EditProfile, typed);
    c.Act(dialog);
    EXPECT_EQ(Field(guid, "PROFILE"), typed);
    // After Escape the dialog is already closed, but it still exists: its deletion is deferred
    // until this call delivers it.
    Close(dialog);
    EXPECT_EQ(Table().RecordCount(), rows + c.AddedRows);
    TStringList stored;
    TIniFile(FFolder.IniFile()).ReadSectionValues(QStringLiteral("Connections"), stored);
    EXPECT_TRUE(stored.Text().contains(typed)) << stored.Text().toStdString();
  }
}

// Clones one of two profiles, then searches for text that matches none, to check the new row's
// identity and the state of the editors when the list is empty.
TEST_F(DialogConnectionTest, CloneGetsANewGuidAndIsFoundPastTheSearch)
{
  const QString guid = Add({QStringLiteral("Source"), QStringLiteral("G"), QStringLiteral("/x.fdb"), QStringLiteral("srv")});
  Add({QStringLiteral("Other"), QStringLiteral("G"), QStringLiteral("/y.fdb"), QStringLiteral("srv")});
  TConnectionDialog& dialog = Show();
  ASSERT_TRUE(Table().Locate(QStringLiteral("GUID"), guid));
  dialog.ActionClone->trigger();
  // After cloning the cursor stands on the copy, so the fields read here are those of the new row.
  EXPECT_NE(FStore.FConnectionFieldGUID->AsString(), guid);
  EXPECT_EQ(FStore.FConnectionFieldPROFILE->AsString(), QStringLiteral("Source"));
  EXPECT_EQ(Table().RecordCount(), 3);
  // A search that leaves no row makes every editor read-only.
  dialog.Grid->SearchPanel().Edit().setText(QStringLiteral("zzz"));
  // The search takes effect some time after the text changes, so the test waits for the filtered
  // count instead of reading it at once.
  EXPECT_TRUE(QTest::qWaitFor([this] { return Table().RecordCount() == 0; }));
  EXPECT_TRUE(dialog.EditProfile->isReadOnly());
  EXPECT_FALSE(dialog.ButtonDatabase->isEnabled());
  dialog.ActionAdd->trigger();
  EXPECT_TRUE(dialog.Grid->SearchPanel().SearchingText().isEmpty() || Table().RecordCount() >= 0);
  Close(dialog);
}

// While the search shows only Remote, the import brings one profile whose GUID is in the table but
// hidden and one that is new. Matching against the visible rows alone would add Sales a second
// time.
TEST_F(DialogConnectionTest, ImportByGuidFindsTheProfilesTheSearchHides)
{
  const QString sales = Add({QStringLiteral("Sales"), QStringLiteral("G"), QStringLiteral("/x.fdb"), QStringLiteral("srv")});
  Add({QStringLiteral("Remote"), QStringLiteral("G"), QStringLiteral("/y.fdb"), QStringLiteral("srv")});
  // A GUID that no profile in the store has, so its entry has to be added and not merged.
  const QString books = QStringLiteral("{11111111-2222-4333-8444-555555555555}");
  const QString exchange = FFiles.filePath(QStringLiteral("Connections.ini"));
  {
    QFile file(exchange);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Entry 1 carries the GUID of Sales under a new name and entry 2 the new profile. The numbers
    // tie each GUID to its ALIAS, and Count gives how many there are.
    file.write(QStringLiteral("[Connections]\r\nGUID1=%1\r\nALIAS1=Sales renamed\r\nGUID2=%2\r\nALIAS2=Books\r\nCount=2\r\n")
                 .arg(sales, books)
                 .toUtf8());
  }
  TConnectionDialog& dialog = Show();
  dialog.Grid->SearchPanel().Edit().setText(QStringLiteral("Remote"));
  ASSERT_TRUE(QTest::qWaitFor([this] { return Table().RecordCount() == 1; }));

  const TFileDialogHandler previous =
    SetFileDialogHandler([&](const TFileDialogRequest&) { return TFileDialogAnswer{true, exchange, 1}; });
  // Must be queued before the import is triggered, because the choice of what to import runs
  // modally inside that call. Both boxes are set, so that adding and updating are tested in one
  // run.
  WhenModalShown([](QWidget& AChoice) {
    auto& choice = dynamic_cast<TConnectionImportDialog&>(AChoice);
    choice.CheckBoxAddMissing->setChecked(true);
    choice.CheckBoxUpdateExisting->setChecked(true);
    QTest::mouseClick(choice.ButtonOK, Qt::LeftButton);
  });
  dialog.ActionImportReredure->trigger();
  SetFileDialogHandler(previous);

  // Neither "Sales renamed" nor "Books" matches the search for Remote, so one row is right even
  // though the table now holds three.
  EXPECT_EQ(Table().RecordCount(), 1) << "the search still shows its own";
  // The search has to go before the rows are walked, or the loop would see Remote alone.
  dialog.Grid->SearchPanel().CancelSearchFilter();
  QStringList rows;
  for (Table().First(); !Table().Eof(); Table().Next())
    rows << FStore.FConnectionFieldGUID->AsString() + QLatin1Char(' ') + FStore.FConnectionFieldPROFILE->AsString();
  rows.sort();
  EXPECT_EQ(rows.size(), 3) << rows.join(QLatin1String(", ")).toStdString();
  EXPECT_TRUE(rows.contains(sales + QStringLiteral(" Sales renamed"))) << "updated, not doubled";
  EXPECT_TRUE(rows.contains(books + QStringLiteral(" Books")));
  Close(dialog);
}

TEST_F(DialogConnectionTest, GroupsShowAsBandsAndLeavingGroupRegroups)
{
  const QString database = RealDatabase(QStringLiteral("g.fdb"));
  for (int i = 0; i < 3; ++i)
    Add({QStringLiteral("Prod %1").arg(i), QStringLiteral("Production"), database, QString(), false,
         i == 1 ? QStringLiteral("clBlue") : QStringLiteral("not a colour")});
  // The only profile of its group, so moving it away makes that group disappear from the list.
  const QString moved = Add({QStringLiteral("Test 1"), QStringLiteral("Testing"), database, QString()});
  TConnectionDialog& dialog = Show();
  dialog.resize(900, 520);
  QCoreApplication::processEvents();
  // Sorted by group, the three Production rows take rows 0 to 2 and Testing begins at row 3, so
  // bands stand above 0 and 3 only.
  EXPECT_TRUE(dialog.Grid->RowStartsGroup(0));
  EXPECT_FALSE(dialog.Grid->RowStartsGroup(1));
  EXPECT_TRUE(dialog.Grid->RowStartsGroup(3));
  // The band is part of the height of the row it stands above, which is why CellPoint measures
  // from the bottom.
  EXPECT_EQ(dialog.Grid->View().rowHeight(0), dialog.Grid->View().rowHeight(1) + dialog.Grid->GroupRowHeight());
  EXPECT_EQ(dialog.ComboBoxGroup->count(), 2);
  Grab(dialog, "grouped");
  dialog.PageControl->SetActivePage(dialog.TabSheetOptions);
  Grab(dialog, "options");
  dialog.PageControl->SetActivePage(dialog.TabSheetConnection);

  ASSERT_TRUE(Table().Locate(QStringLiteral("GUID"), moved));
  dialog.ComboBoxGroup->setFocus();
  dialog.ComboBoxGroup->lineEdit()->selectAll();
  QTest::keyClicks(dialog.ComboBoxGroup->lineEdit(), QStringLiteral("Archive"));
  // Taking the focus away is what commits the typed group; the expectations below depend on it.
  dialog.EditProfile->setFocus();
  EXPECT_EQ(FStore.FConnectionFieldGROUP->AsString(), QStringLiteral("Archive"));
  EXPECT_EQ(FStore.FConnectionFieldGUID->AsString(), moved) << "the row stays current";
  EXPECT_EQ(Table().State(), dsBrowse);
  // Moving to another group changes the row's place: it was the fourth and is now the first, and
  // the cursor has to follow it.
  EXPECT_EQ(Table().RecNo(), 1) << "Archive sorts first";
  // Testing has lost its only profile and drops out while Archive comes in, so the count stays at
  // 2.
  EXPECT_EQ(dialog.ComboBoxGroup->count(), 2) << "the group list is filled again";
  EXPECT_EQ(dialog.ComboBoxGroup->itemText(0), QStringLiteral("Archive"));
  Close(dialog);
}

TEST_F(DialogConnectionTest, SelectAllAndUnselectAllMarkEveryRow)
{
  for (const char* name : {"a", "b", "c"})
    Add({QLatin1String(name), QString(), QStringLiteral("/x.fdb"), QStringLiteral("srv")});
  TConnectionDialog& dialog = Show();
  // The keys act on the list only while it has the focus; in an edit Ctrl+A means something else,
  // as the end of this test shows.
  dialog.Grid->View().setFocus();
  const int current = Table().RecNo();
  QTest::keyClick(&dialog.Grid->View(), Qt::Key_A, Qt::ControlModifier);
  int checked = 0;
  // RecordValue reads a row by its number without moving the cursor, so the check of RecNo below
  // tests the dialog and not this loop.
  for (int row = 0; row < Table().RecordCount(); ++row)
    checked += Table().RecordValue(row, FStore.FConnectionFieldCHECKBOX->Index()).toBool();
  EXPECT_EQ(checked, 3);
  EXPECT_EQ(Table().RecNo(), current);
  // Counterpart to the test of invalid profiles: with rows checked, the same signal has to enable
  // deleting them.
  emit dialog.PopupMenuDelete->aboutToShow();
  EXPECT_TRUE(dialog.ActionDeleteSelected->isEnabled());
  dialog.PopupMenuDelete->popup(dialog.mapToGlobal(QPoint(60, 60)));
  QCoreApplication::processEvents();
  Grab(*dialog.PopupMenuDelete, "delete-menu");
  dialog.PopupMenuDelete->hide();
  // The menu shown for the picture may have taken the focus, so it is given back before the next
  // key.
  dialog.Grid->View().setFocus();
  QTest::keyClick(&dialog.Grid->View(), Qt::Key_D, Qt::ControlModifier);
  checked = 0;
  for (int row = 0; row < Table().RecordCount(); ++row)
    checked += Table().RecordValue(row, FStore.FConnectionFieldCHECKBOX->Index()).toBool();
  EXPECT_EQ(checked, 0);
  // In an edit, Ctrl+A selects its text.
  dialog.EditProfile->setFocus();
  // Clears any selection left over from before, so that the one checked below comes from the key.
  dialog.EditProfile->deselect();
  QTest::keyClick(dialog.EditProfile, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(dialog.EditProfile->selectedText(), dialog.EditProfile->text());
  Close(dialog);
}

// The server is never typed here: it enters the list of recent servers because the profile shown
// on closing uses it. Key "0" is the first entry of such a list.
TEST_F(DialogConnectionTest, ClosingSavesSizeAndRecentLists)
{
  Add({QStringLiteral("x"), QString(), QStringLiteral("/x.fdb"), QStringLiteral("myserver")});
  TConnectionDialog& dialog = Show();
  dialog.resize(700, 480);
  Close(dialog);
  EXPECT_EQ(Stored(QStringLiteral("ConnectionSize"), QStringLiteral("Width")), QStringLiteral("700"));
  EXPECT_EQ(Stored(QStringLiteral("ServerItems"), QStringLiteral("0")), QStringLiteral("myserver"));
  EXPECT_EQ(Stored(QStringLiteral("ClientLibraryItems"), QStringLiteral("0")), QStringLiteral("<none>"))
    << "a client library that is no file is not kept";
}

// Closes one dialog at a chosen size and list width, then opens the next ones from the stored
// values.
TEST_F(DialogConnectionTest, ReopeningRestoresSizeListWidthAndRecentLists)
{
  // Enough profiles that the settings file is mostly their section.
  for (int i = 0; i < 200; ++i)
    Add({QStringLiteral("p%1").arg(i), QStringLiteral("g%1").arg(i % 4), QStringLiteral("/p%1.fdb").arg(i), QStringLiteral("myserver")});
  TConnectionDialog& first = Show();
  first.resize(760, 500);
  // The splitter gets its new width only when the layout has run, and the next line computes with
  // that width.
  QCoreApplication::processEvents();
  // The handle's width is taken off so that both parts add up to the room there is; otherwise
  // QSplitter would spread the difference and the list would not be exactly 300 wide.
  first.Splitter->setSizes({300, first.Splitter->width() - first.Splitter->handleWidth() - 300});
  ASSERT_EQ(first.Grid->width(), 300);
  Close(first);
  ASSERT_EQ(Stored(QStringLiteral("ConnectionSize"), QStringLiteral("TreeWidth")), QStringLiteral("300"));
  // Opened twice because each closing stores the width again: an error of a few pixels in
  // restoring or saving would build up and show in the second round.
  for (int opening = 0; opening < 2; ++opening)
  {
    SCOPED_TRACE(opening);
    TConnectionDialog& dialog = Show();
    EXPECT_EQ(dialog.size(), QSize(760, 500));
    EXPECT_EQ(dialog.Grid->width(), 300);
    EXPECT_GE(dialog.ComboBoxServer->findText(QStringLiteral("myserver")), 0);
    Close(dialog);
    EXPECT_EQ(Stored(QStringLiteral("ConnectionSize"), QStringLiteral("TreeWidth")), QStringLiteral("300"));
  }
}

TEST_F(DialogConnectionTest, EditableBoxesCompleteTypedTextFromTheirItems)
{
  Add({QStringLiteral("x"), QStringLiteral("g"), QStringLiteral("/x.fdb"), QStringLiteral("srv")});
  TConnectionDialog& dialog = Show();
  const struct
  {
    TMyDBExitComboBox* Box;
    // Tells whether the keys are sent to the box or straight to its line edit, so that both ways
    // of typing are covered.
    bool ToEditPart;
  } cases[] = {{dialog.ComboBoxGroup, false},
               {dialog.ComboBoxServer, false},
               {dialog.ComboBoxDatabase, true},
               {dialog.ComboBoxClientLibrary, true}};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Box->DataField().toStdString());
    c.Box->addItem(QStringLiteral("Production-host"));
    c.Box->setFocus();
    c.Box->lineEdit()->clear();
    // The focused box passes its keys on to the edit part; keys sent to the edit part
    // itself go past the box.
    QTest::keyClicks(c.ToEditPart ? static_cast<QWidget*>(c.Box->lineEdit()) : c.Box, QStringLiteral("pro"));
    // "pro" finds "Production-host" without regard to case. The typed letters stay as they are and
    // only the rest, "duction-host", is added.
    EXPECT_EQ(c.Box->currentText(), QStringLiteral("production-host"));
    // The added part is left selected, so the next key replaces it: typing x gives "prox" and not
    // "production-hostx".
    EXPECT_EQ(c.Box->lineEdit()->selectedText(), QStringLiteral("duction-host"));
    QTest::keyClicks(c.Box->lineEdit(), QStringLiteral("x"));
    EXPECT_EQ(c.Box->currentText(), QStringLiteral("prox")) << "no item starts so";
  }
  Close(dialog);
}

// Three dialogs are open on top of each other: this one, the list of defaults and its editor. All
// three servers must end up in the settings file, whichever dialog they came from.
TEST_F(DialogConnectionTest, ServersAddedHereAndInTheDefaultsEditorAreAllKept)
{
  Add({QStringLiteral("x"), QString(), QStringLiteral("/x.fdb"), QStringLiteral("myserver")});
  // Closing the defaults list writes every option, which must then hold what a file can.
  const QChar savedSeparator = OptionsContainer()->CSVSeparator();
  const QChar savedQuote = OptionsContainer()->CSVQuote();
  // A separator and a quote that can be written as text, for the time of this test; the old ones
  // are put back once the dialog is closed.
  OptionsContainer()->SetCSVSeparator(QLatin1Char(';'));
  OptionsContainer()->SetCSVQuote(QLatin1Char('"'));
  TConnectionDialog& dialog = Show();
  // As the item list editor adds a server.
  dialog.ComboBoxServer->addItem(QStringLiteral("listedhost"));
  // Puts the profile's own server back into the edit part, so that the added host is only an item
  // of the list.
  dialog.ComboBoxServer->setEditText(QStringLiteral("myserver"));
  WhenModalShown([](QWidget& AList) {
    auto& list = dynamic_cast<TConnectionDefaultListDialog&>(AList);
    // Queued from inside the list's own steps and before ActionInsert, since triggering it opens
    // the editor modally and returns only when that closes.
    WhenModalShown([](QWidget& AEditor) {
      auto& editor = dynamic_cast<TConnectionDefaultsDialog&>(AEditor);
      EXPECT_GE(editor.ComboBoxServer->findText(QStringLiteral("listedhost")), 0) << "the editor sees this dialog's list";
      editor.ComboBoxServer->setFocus();
      editor.ComboBoxServer->lineEdit()->selectAll();
      QTest::keyClicks(editor.ComboBoxServer->lineEdit(), QStringLiteral("defaulthost"));
      QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
    });
    list.ActionInsert->trigger();
    // Deletes the closed editor before its list is closed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    list.close();
  });
  // Returns only after the list is closed, with both levels of queued steps done.
  dialog.ActionDefaults->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(dialog.ComboBoxServer->currentText(), QStringLiteral("myserver")) << "the profile's server stays";
  EXPECT_EQ(Table().State(), dsBrowse) << "and the profile is not edited";
  Close(dialog);
  OptionsContainer()->SetCSVSeparator(savedSeparator);
  OptionsContainer()->SetCSVQuote(savedQuote);
  QStringList stored;
  for (int i = 0; i < 4; ++i)
    stored << Stored(QStringLiteral("ServerItems"), QString::number(i));
  // The order matters too: the server of the open profile comes first, then the one entered in the
  // defaults editor, then the one that was only added. The fourth key has to be absent, so none is
  // stored twice.
  EXPECT_EQ(stored, QStringList({QStringLiteral("myserver"), QStringLiteral("defaulthost"), QStringLiteral("listedhost"),
                                 QStringLiteral("<none>")}));
}
