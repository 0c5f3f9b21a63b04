/*
 * Exercises the list, the editor and the selection dialog for connection defaults, then checks the
 * table, the options and the settings file. The dialogs work on one in-memory table, and its
 * current record links them: it is the one that gets moved, deleted, edited or taken for a new
 * profile. The list is shown without a modal loop and driven directly, whereas a modal dialog
 * needs its script registered with WhenModalShown before the call that opens it, since that call
 * returns after the dialog has closed. Closed dialogs are freed by a deferred delete, which the
 * tests send themselves.
 */
#include "app/core/Reredure.Dialog.Connection.Default.List.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Connection.Default.List.Edit.h"
#include "app/core/Reredure.Dialog.Connection.Default.Selection.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Crypt.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.SideBar.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/FileDialogs.h"
#include "platform/MessageDialog.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QGroupBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// The defaults dialogs over a connection store of their own.
class DialogConnectionDefaultTest : public ::testing::Test
{
protected:
  // Both options start as false, the state in which the list shows "show selection" as chosen. The
  // old values are kept because the options container outlives the fixture and is shared with
  // other tests.
  DialogConnectionDefaultTest()
  {
    FSavedTryToConnect = OptionsContainer()->DefaultConnectionTryToConnect();
    FSavedUseFirst = OptionsContainer()->DefaultConnectionUseFirst();
    OptionsContainer()->SetDefaultConnectionTryToConnect(false);
    OptionsContainer()->SetDefaultConnectionUseFirst(false);
    // Closing the list writes every option, which must then hold what a file can.
    FSavedSeparator = OptionsContainer()->CSVSeparator();
    FSavedQuote = OptionsContainer()->CSVQuote();
    OptionsContainer()->SetCSVSeparator(QLatin1Char(';'));
    OptionsContainer()->SetCSVQuote(QLatin1Char('"'));
  }
  ~DialogConnectionDefaultTest() override
  {
    // One test installs a handler that refers to its own local variables. Clearing it here also
    // covers a test body left early by a failed ASSERT.
    SetFileDialogHandler(nullptr);
    OptionsContainer()->SetDefaultConnectionTryToConnect(FSavedTryToConnect);
    OptionsContainer()->SetDefaultConnectionUseFirst(FSavedUseFirst);
    OptionsContainer()->SetCSVSeparator(FSavedSeparator);
    OptionsContainer()->SetCSVQuote(FSavedQuote);
  }

  TMemTable& Defaults() { return FStore.MemTableDefaults; }
  // The index is stored as given, so a test can start with gaps such as 7, 12 and 30. The password
  // is derived from the group, "A" giving "secret-A", which shows later whose password an entry
  // holds.
  void AddDefault(int AIndex, const QString& AGroup, const QString& AServer = QString())
  {
    Defaults().Append();
    Defaults().FieldByName(QStringLiteral("INDEX")).SetAsInteger(AIndex);
    Defaults().FieldByName(QStringLiteral("GROUP")).SetAsString(AGroup);
    Defaults().FieldByName(QStringLiteral("SERVER")).SetAsString(AServer);
    Defaults().FieldByName(QStringLiteral("PORT")).SetAsString(QStringLiteral("3050"));
    Defaults().FieldByName(QStringLiteral("PASSWORD")).SetAsString(QStringLiteral("secret-") + AGroup);
    Defaults().Post();
  }
  // Reads the groups in table order and then returns to the record it started from, because the
  // dialogs act on the current one and a check must not move it. A negative bookmark, with no
  // record to return to, is left alone.
  QStringList Groups()
  {
    QStringList groups;
    const TBookmark current = Defaults().GetBookmark();
    for (Defaults().First(); !Defaults().Eof(); Defaults().Next())
      groups << Defaults().FieldByName(QStringLiteral("GROUP")).AsString();
    if (current >= 0)
      Defaults().GotoBookmark(current);
    return groups;
  }
  // Reads the field as text whatever its type, so an integer such as INDEX is compared with "2".
  QString Current(const char* AField) { return Defaults().FieldByName(QLatin1String(AField)).AsString(); }
  QString Stored(const QString& ASection, const QString& AKey)
  {
    TIniFile ini(FFolder.IniFile());
    return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
  }

  // The list, shown without a modal loop of its own so that the test can drive it.
  TConnectionDefaultListDialog& ShowList()
  {
    // The dialog frees itself after closing, so the reference handed out is good until its
    // deferred delete is processed.
    TConnectionDefaultListDialog* dialog = ConnectionDefaultListDialog();
    dialog->show();
    return *dialog;
  }
  // Closes a dialog that frees itself, and lets it go.
  static void Close(QDialog& ADialog)
  {
    // Closing just schedules the deletion. Sending the deferred deletes at once runs the
    // destructor while the table the dialog shows still exists; the reference must not be used
    // after this.
    ADialog.close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  // A move names no button as its cause but passes the held ones in AButtons, while a release
  // names the left button and passes none as held. Together with a press this forms a drag.
  static void SendMouse(QWidget* AWidget, QEvent::Type AType, const QPoint& APos, Qt::MouseButtons AButtons)
  {
    QMouseEvent event(AType, APos, AWidget->mapToGlobal(APos),
                      AType == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, AButtons, Qt::NoModifier);
    QApplication::sendEvent(AWidget, &event);
  }

  // Comes before the data module so that the folder exists when the module is created and is
  // removed after it is gone.
  TSettingsTestFolder FFolder;
  TMainDataModule FStore;
  bool FSavedTryToConnect = false;
  bool FSavedUseFirst = false;
  QChar FSavedSeparator;
  QChar FSavedQuote;
};

} // namespace

TEST_F(DialogConnectionDefaultTest, OneDefaultLeavesNoChoiceAndClosingStoresBothOptionsTrue)
{
  AddDefault(5, QStringLiteral("Only"), QStringLiteral("localhost"));
  TConnectionDefaultListDialog& dialog = ShowList();
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Connection defaults"));
  EXPECT_EQ(dialog.GroupBoxDropDatabaseFiles->title(), QStringLiteral(" Drop database files "));
  EXPECT_EQ(dialog.GroupBoxNewConnection->title(), QStringLiteral(" New connection "));
  // With a single default there is nothing to select from, so the list checks both automatic
  // choices although the fixture set the options to false. Closing then writes this forced state
  // back.
  EXPECT_TRUE(dialog.RadioButtonTryToConnect->isChecked());
  EXPECT_TRUE(dialog.RadioButtonUseFirst->isChecked());
  EXPECT_FALSE(dialog.RadioButtonDropShowSelection->isEnabled());
  EXPECT_FALSE(dialog.RadioButtonNewShowSelection->isEnabled());
  EXPECT_TRUE(dialog.ActionEdit->isEnabled());
  // The one row is both first and last, so it can move neither way.
  EXPECT_FALSE(dialog.ActionMoveUp->isEnabled());
  EXPECT_FALSE(dialog.ActionMoveDown->isEnabled());
  const TDBGridColumn* group = dialog.Grid->Columns().FindColumn(QStringLiteral("GROUP"));
  ASSERT_NE(group, nullptr);
  EXPECT_EQ(group->Title().Caption(), QStringLiteral("Group"));
  EXPECT_EQ(dialog.Grid->Columns().FindColumn(QStringLiteral("CLIENTLIBRARY"))->Title().Caption(),
            QStringLiteral("Client library"));
  // The password column is part of the grid but hidden.
  EXPECT_FALSE(dialog.Grid->Columns().FindColumn(QStringLiteral("PASSWORD"))->Visible());
  QCoreApplication::processEvents();
  dialog.grab().save(QStringLiteral("/tmp/reredure_defaults_list_one.png"));

  QTest::mouseClick(dialog.ButtonClose, Qt::LeftButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(OptionsContainer()->DefaultConnectionTryToConnect());
  EXPECT_TRUE(OptionsContainer()->DefaultConnectionUseFirst());
  EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("DefaultConnectionTryToConnect")), QStringLiteral("True"));
  EXPECT_EQ(Stored(QStringLiteral("Options"), QStringLiteral("DefaultConnectionUseFirst")), QStringLiteral("True"));
  // The presence of the keys is enough here, as the actual size and position depend on the window
  // system.
  EXPECT_NE(Stored(QStringLiteral("ConnectionDefaultListSize"), QStringLiteral("Width")), QStringLiteral("<none>"));
  EXPECT_NE(Stored(QStringLiteral("ConnectionDefaultListPosition"), QStringLiteral("Left")), QStringLiteral("<none>"));
}

TEST_F(DialogConnectionDefaultTest, TheLastOfThreeMovedFirstIsWrittenWithIndexOne)
{
  AddDefault(7, QStringLiteral("A"), QStringLiteral("alpha"));
  AddDefault(12, QStringLiteral("B"), QStringLiteral("beta"));
  AddDefault(30, QStringLiteral("C"), QStringLiteral("gamma"));
  TConnectionDefaultListDialog& dialog = ShowList();
  EXPECT_TRUE(dialog.RadioButtonDropShowSelection->isChecked()) << "the options' choices show";
  EXPECT_TRUE(dialog.RadioButtonNewShowSelection->isChecked());
  EXPECT_TRUE(dialog.RadioButtonNewShowSelection->isEnabled());
  EXPECT_EQ(Current("GROUP"), QStringLiteral("A")) << "the list opens on the first default";
  EXPECT_FALSE(dialog.ActionMoveUp->isEnabled());
  EXPECT_TRUE(dialog.ActionMoveDown->isEnabled());

  // Moves in the table and not in the grid: the actions have to follow the current record however
  // it was changed.
  Defaults().Last();
  EXPECT_TRUE(dialog.ActionMoveUp->isEnabled());
  EXPECT_FALSE(dialog.ActionMoveDown->isEnabled());
  dialog.ActionMoveUp->trigger();
  EXPECT_EQ(Groups(), QStringList({QStringLiteral("A"), QStringLiteral("C"), QStringLiteral("B")}));
  dialog.ActionMoveUp->trigger();
  EXPECT_EQ(Groups(), QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));
  EXPECT_EQ(Current("GROUP"), QStringLiteral("C")) << "the moved default stays current";
  EXPECT_FALSE(dialog.ActionMoveUp->isEnabled());
  // Down and up cancel out: C, A, B becomes A, C, B and then C, A, B again.
  dialog.ActionMoveDown->trigger();
  dialog.ActionMoveUp->trigger();
  EXPECT_EQ(Groups(), QStringList({QStringLiteral("C"), QStringLiteral("A"), QStringLiteral("B")}));

  // Dragging the last row onto the second puts it there.
  QWidget* viewport = dialog.Grid->View().viewport();
  // Adding half a row to the row's top hits the middle of it. With rows 20 pixels high and nothing
  // scrolled, the last row is grabbed at y = 50 and dropped at y = 30.
  const int rowHeight = dialog.Grid->View().rowHeight(0);
  const QPoint last(20, dialog.Grid->View().rowViewportPosition(2) + rowHeight / 2);
  const QPoint second(20, dialog.Grid->View().rowViewportPosition(1) + rowHeight / 2);
  // The events go to the viewport, where an item view receives its mouse input, and have to come
  // in the order press, move, release. Row B thus lands on A's place, and C, A, B becomes C, B, A.
  SendMouse(viewport, QEvent::MouseButtonPress, last, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseMove, second, Qt::LeftButton);
  SendMouse(viewport, QEvent::MouseButtonRelease, second, Qt::NoButton);
  EXPECT_EQ(Groups(), QStringList({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A")}));
  dialog.SideBar->SetOpened(true);
  QCoreApplication::processEvents();
  dialog.grab().save(QStringLiteral("/tmp/reredure_defaults_list_three.png"));

  Close(dialog);
  // With three defaults the choice stays with the user, so closing leaves both options false,
  // unlike the list with one entry.
  EXPECT_FALSE(OptionsContainer()->DefaultConnectionTryToConnect());
  EXPECT_FALSE(OptionsContainer()->DefaultConnectionUseFirst());
  FStore.WriteDefaults();
  // Keys end in the position, counted from 1, and the index is written from that position too: C
  // entered the table with 30 and is stored as INDEX1 = 1. The old indexes 7, 12 and 30 do not
  // survive.
  const std::pair<const char*, const char*> stored[] = {
    {"INDEX1", "1"}, {"GROUP1", "C"}, {"INDEX2", "2"}, {"GROUP2", "B"}, {"INDEX3", "3"}, {"GROUP3", "A"}, {"Count", "3"}};
  for (const auto& [key, value] : stored)
    EXPECT_EQ(Stored(QStringLiteral("Defaults"), QLatin1String(key)), QLatin1String(value)) << key;
  // The file holds the password scrambled, so it is turned back before comparing. Finding
  // "secret-C" under number 1 shows that the password moved along with its row.
  EXPECT_EQ(UnscramblePassword(Stored(QStringLiteral("Defaults"), QStringLiteral("PASSWORD1"))), QStringLiteral("secret-C"));
}

TEST_F(DialogConnectionDefaultTest, DeleteAndClearAllAskFirst)
{
  AddDefault(1, QStringLiteral("A"));
  AddDefault(2, QStringLiteral("B"));
  AddDefault(3, QStringLiteral("C"));
  TConnectionDefaultListDialog& dialog = ShowList();
  // Steps from A to B, so that the deletion below proves that the current record goes and not
  // simply the first: A and C remain.
  Defaults().Next();
  {
    // Each capture lives in a scope of its own, so its messages and prepared answers belong to one
    // step.
    TMessageCapture boxes;
    boxes.Answer(mrNo);
    dialog.ActionDelete->trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Delete selected default?"));
    EXPECT_EQ(Groups().size(), 3);
  }
  {
    TMessageCapture boxes;
    boxes.Answer(mrYes);
    dialog.ActionDelete->trigger();
    EXPECT_EQ(Groups(), QStringList({QStringLiteral("A"), QStringLiteral("C")}));
  }
  {
    TMessageCapture boxes;
    // The answers are used in the order given: the first trigger gets No and keeps both defaults,
    // the second gets Yes and empties the table.
    boxes.Answer(mrNo);
    boxes.Answer(mrYes);
    dialog.ActionClearAll->trigger();
    EXPECT_EQ(Groups().size(), 2);
    dialog.ActionClearAll->trigger();
    ASSERT_EQ(boxes.Messages().size(), 2u);
    EXPECT_EQ(boxes.Messages()[1].Text, QStringLiteral("Delete ALL defaults?"));
    EXPECT_TRUE(Groups().isEmpty());
  }
  // With no record left, inserting is what remains possible, and the choices fall back to the
  // forced state of a list with one default.
  EXPECT_FALSE(dialog.ActionEdit->isEnabled());
  EXPECT_FALSE(dialog.ActionDelete->isEnabled());
  EXPECT_FALSE(dialog.ActionClearAll->isEnabled());
  EXPECT_TRUE(dialog.ActionInsert->isEnabled());
  EXPECT_TRUE(dialog.RadioButtonUseFirst->isChecked());
  EXPECT_FALSE(dialog.RadioButtonNewShowSelection->isEnabled());
  Close(dialog);
}

TEST_F(DialogConnectionDefaultTest, ClosedWithASearchTypedTheListIsWrittenWhole)
{
  AddDefault(1, QStringLiteral("Alpha"));
  AddDefault(2, QStringLiteral("Beta"));
  TConnectionDefaultListDialog& dialog = ShowList();
  QTest::keyClicks(&dialog.Grid->SearchPanel().Edit(), QStringLiteral("Beta"));
  // The search narrows the table itself and not just the view, so the count drops from 2 to 1. The
  // test waits for that, because closing before the filter is active would prove nothing.
  ASSERT_TRUE(QTest::qWaitFor([this] { return Defaults().RecordCount() == 1; }));
  // As the connection dialog does once the list is closed, before the list is freed.
  dialog.close();
  FStore.WriteDefaults();
  // Alpha was hidden by the search when the dialog was closed. A count of 2 with both groups shows
  // that writing saw the whole table again.
  EXPECT_EQ(Stored(QStringLiteral("Defaults"), QStringLiteral("Count")), QStringLiteral("2"));
  EXPECT_EQ(Stored(QStringLiteral("Defaults"), QStringLiteral("GROUP1")), QStringLiteral("Alpha"));
  EXPECT_EQ(Stored(QStringLiteral("Defaults"), QStringLiteral("GROUP2")), QStringLiteral("Beta"));
  // Freed as late as this on purpose: the Close helper would have deleted the dialog before the
  // defaults were written.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(DialogConnectionDefaultTest, ASearchEndsWithTheListOrTheSelection)
{
  AddDefault(1, QStringLiteral("Alpha"));
  AddDefault(2, QStringLiteral("Beta"));
  for (const bool selection : {false, true})
  {
    SCOPED_TRACE(selection ? "selection" : "list");
    TBaseDialog* dialog = nullptr;
    TMyDBGrid* grid = nullptr;
    // The inner assignment keeps the dialog as its base class for show and Close, while the cast
    // back to the concrete type gives access to its Grid.
    if (selection)
      grid = static_cast<TConnectionDefaultSelectionDialog*>(dialog = ConnectionDefaultSelectionDialog())->Grid;
    else
      grid = static_cast<TConnectionDefaultListDialog*>(dialog = ConnectionDefaultListDialog())->Grid;
    dialog->show();
    QTest::keyClicks(&grid->SearchPanel().Edit(), QStringLiteral("Beta"));
    ASSERT_TRUE(QTest::qWaitFor([this] { return Defaults().RecordCount() == 1; }));
    Close(*dialog);
    // Both rows are back, so the filter ended with the dialog, and the second round starts on a
    // complete table.
    EXPECT_EQ(Groups(), QStringList({QStringLiteral("Alpha"), QStringLiteral("Beta")}));
    EXPECT_EQ(Current("GROUP"), QStringLiteral("Beta")) << "the default found stays the one chosen";
  }
}

TEST_F(DialogConnectionDefaultTest, InsertRunsTheEditorAndCancelRemovesTheNewDefault)
{
  AddDefault(1, QStringLiteral("A"));
  TConnectionDefaultListDialog& dialog = ShowList();
  WhenModalShown([](QWidget& AEditor) {
    // The cast to a reference throws if another kind of window is the modal one, so the script
    // cannot go on with the wrong dialog.
    auto& editor = dynamic_cast<TConnectionDefaultsDialog&>(AEditor);
    EXPECT_EQ(editor.EditGroup->text(), QStringLiteral("Ungrouped"));
    EXPECT_EQ(editor.ComboBoxSQLDialect->currentText(), QStringLiteral("3"));
    editor.EditGroup->setFocus();
    // Selecting the text makes the typed group replace "Ungrouped" instead of being added to it.
    editor.EditGroup->selectAll();
    QTest::keyClicks(editor.EditGroup, QStringLiteral("Branch"));
    QTest::keyClicks(editor.EditUsername, QStringLiteral("CLERK"));
    QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
  });
  dialog.ActionInsert->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // Browse state means that OK has posted the new record and no insert is pending.
  EXPECT_EQ(Defaults().State(), dsBrowse);
  EXPECT_EQ(Groups(), QStringList({QStringLiteral("A"), QStringLiteral("Branch")})) << "a new default comes last";
  EXPECT_EQ(Current("USERNAME"), QStringLiteral("CLERK"));
  EXPECT_EQ(Current("INDEX"), QStringLiteral("2"));
  EXPECT_TRUE(dialog.RadioButtonNewShowSelection->isEnabled()) << "two defaults give a choice";

  WhenModalShown([](QWidget& AEditor) {
    auto& editor = dynamic_cast<TConnectionDefaultsDialog&>(AEditor);
    QTest::keyClicks(editor.EditUsername, QStringLiteral("GONE"));
    QTest::mouseClick(editor.ButtonCancel, Qt::LeftButton);
  });
  dialog.ActionInsert->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Groups().size(), 2);

  // AddDefault gives record A no user name, so a change that slipped through would show up as
  // "CHANGED" in an empty field.
  Defaults().First();
  WhenModalShown([](QWidget& AEditor) {
    auto& editor = dynamic_cast<TConnectionDefaultsDialog&>(AEditor);
    QTest::keyClicks(editor.EditUsername, QStringLiteral("CHANGED"));
    QTest::keyClick(&editor, Qt::Key_Escape);
    // The script does not rely on Escape closing the editor: if it is still open it is closed
    // directly, and the modal call returns either way.
    if (editor.isVisible())
      editor.close();
  });
  dialog.ActionEdit->trigger();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Current("USERNAME"), QString()) << "closing the editor cancels the edit";
  Close(dialog);
}

TEST_F(DialogConnectionDefaultTest, EditorSetsThePortByProtocolAndKeepsRecentLists)
{
  AddDefault(1, QStringLiteral("A"), QStringLiteral("oldhost"));
  // The editor is run directly here and not through the list's actions, so the test puts the
  // record into edit state itself. The protocol starts as TCP, the point the key steps below set
  // out from.
  Defaults().Edit();
  Defaults().FieldByName(QStringLiteral("PROTOCOL")).SetAsString(QStringLiteral("TCP"));
  QTemporaryDir libraries;
  const QString library = libraries.filePath(QStringLiteral("libfbclient.so.2"));
  {
    // An empty file will do: what counts is that the path exists, since paths that do not are
    // dropped from the recent list.
    QFile file(library);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  std::vector<TFileDialogRequest> requests;
  // Answers in place of the file dialog as if the library had been picked, and keeps the request
  // so that the filter and the kind of dialog can be checked afterwards.
  SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    requests.push_back(ARequest);
    return TFileDialogAnswer{true, library, 1};
  });
  {
    TIniFile ini(FFolder.IniFile());
    ini.WriteString(QStringLiteral("ServerItems"), QStringLiteral("0"), QStringLiteral("recent1"));
    ini.WriteString(QStringLiteral("ServerItems"), QStringLiteral("1"), QStringLiteral("recent2"));
    ini.WriteString(QStringLiteral("ClientLibraryItems"), QStringLiteral("0"), QStringLiteral("/no/such/lib.so"));
  }

  WhenModalShown([&](QWidget& AEditor) {
    auto& editor = dynamic_cast<TConnectionDefaultsDialog&>(AEditor);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Connection defaults"));
    // The two seeded servers make up the list; the record's own "oldhost" shows as the current
    // text without being counted.
    EXPECT_EQ(editor.ComboBoxServer->count(), 2) << "the recent servers";
    EXPECT_EQ(editor.ComboBoxServer->currentText(), QStringLiteral("oldhost"));
    EXPECT_EQ(editor.ComboBoxProtocol->currentText(), QStringLiteral("TCP"));
    EXPECT_GT(editor.ComboBoxCharset->count(), 40);
    EXPECT_EQ(editor.EditPassword->echoMode(), QLineEdit::Password);
    QCoreApplication::processEvents();
    editor.grab().save(QStringLiteral("/tmp/reredure_defaults_editor.png"));
    // Down walks through the protocols and Home returns to TCP. NetBEUI replaces port 3050 by
    // "gds_db", SPX empties the port and disables its field, Local leaves it empty but enabled,
    // and TCP brings 3050 back.
    const struct
    {
      Qt::Key Key;
      const char* Protocol;
      const char* Port;
      bool PortEnabled;
    } steps[] = {
      {Qt::Key_Down, "NetBEUI", "gds_db", true},
      {Qt::Key_Down, "SPX", "", false},
      {Qt::Key_Down, "Local", "", true},
      {Qt::Key_Home, "TCP", "3050", true},
    };
    for (const auto& step : steps)
    {
      QTest::keyClick(editor.ComboBoxProtocol, step.Key);
      EXPECT_EQ(Current("PROTOCOL"), QLatin1String(step.Protocol));
      EXPECT_EQ(Current("PORT"), QLatin1String(step.Port)) << step.Protocol;
      EXPECT_EQ(editor.EditPort->text(), QLatin1String(step.Port)) << step.Protocol;
      EXPECT_EQ(editor.EditPort->isEnabled(), step.PortEnabled) << step.Protocol;
      EXPECT_EQ(Defaults().State(), dsBrowse) << "a protocol change posts";
    }
    QTest::mouseClick(editor.ButtonClientLibrary, Qt::LeftButton);
    EXPECT_EQ(Current("CLIENTLIBRARY"), library);
    EXPECT_EQ(editor.ComboBoxClientLibrary->currentText(), library);
    // Typed after the protocol steps have posted their changes, so Cancel can still drop it.
    QTest::keyClicks(editor.EditUsername, QStringLiteral("DROPPED"));
    QTest::mouseClick(editor.ButtonCancel, Qt::LeftButton);
  });
  ConnectionDefaultsDialog()->Execute();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].Filter, QStringLiteral("Shared libraries (*.so *.so.*)|*.so;*.so.*|All Files (*)|*"));
  EXPECT_FALSE(requests[0].Save);
  EXPECT_EQ(Current("USERNAME"), QString()) << "Cancel drops what was not posted";
  EXPECT_EQ(Current("PORT"), QStringLiteral("3050")) << "and keeps what was";
  // The recent libraries are stored although the editor was cancelled: the picked one stands
  // first, and the seeded path is gone.
  EXPECT_EQ(Stored(QStringLiteral("ClientLibraryItems"), QStringLiteral("0")), library);
  EXPECT_EQ(Stored(QStringLiteral("ClientLibraryItems"), QStringLiteral("1")), QStringLiteral("<none>"))
    << "a library that does not exist is not kept";
  EXPECT_NE(Stored(QStringLiteral("ConnectionDefaultsSize"), QStringLiteral("Width")), QStringLiteral("<none>"));

  // OK posts what the controls hold; the server typed goes first in its recent list.
  Defaults().Edit();
  WhenModalShown([](QWidget& AEditor) {
    auto& editor = dynamic_cast<TConnectionDefaultsDialog&>(AEditor);
    editor.ComboBoxServer->setFocus();
    // With the text selected, "newhost" replaces "oldhost". The password field below gets no such
    // selection, so "hidden" is added to the existing "secret-A" and gives "secret-Ahidden".
    editor.ComboBoxServer->lineEdit()->selectAll();
    QTest::keyClicks(editor.ComboBoxServer->lineEdit(), QStringLiteral("newhost"));
    QTest::keyClicks(editor.EditPassword, QStringLiteral("hidden"));
    QTest::mouseClick(editor.ButtonOK, Qt::LeftButton);
  });
  ConnectionDefaultsDialog()->Execute();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(Defaults().State(), dsBrowse);
  EXPECT_EQ(Current("SERVER"), QStringLiteral("newhost"));
  EXPECT_EQ(Current("PASSWORD"), QStringLiteral("secret-Ahidden"));
  // The stored order is newhost, oldhost, recent1: the server the record had before stands ahead
  // of the seeded entries.
  EXPECT_EQ(Stored(QStringLiteral("ServerItems"), QStringLiteral("0")), QStringLiteral("newhost"));
  EXPECT_EQ(Stored(QStringLiteral("ServerItems"), QStringLiteral("1")), QStringLiteral("oldhost"));
  EXPECT_EQ(Stored(QStringLiteral("ServerItems"), QStringLiteral("2")), QStringLiteral("recent1"));
}

TEST_F(DialogConnectionDefaultTest, SelectionPicksTheDefaultOfANewProfile)
{
  AddDefault(1, QStringLiteral("A"), QStringLiteral("alpha"));
  AddDefault(2, QStringLiteral("B"), QStringLiteral("beta"));
  AddDefault(3, QStringLiteral("C"), QStringLiteral("gamma"));
  // Closed by its frame after moving down one row: the second default is taken.
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TConnectionDefaultSelectionDialog&>(ADialog);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Select default"));
    EXPECT_EQ(dialog.ButtonSelect->text(), QStringLiteral("Select"));
    // RecNo counts from 1. The dialog opens on the first default even though adding the three left
    // the last one current.
    EXPECT_EQ(MainDataModule()->MemTableDefaults.RecNo(), 1);
    QTest::keyClick(&dialog.Grid->View(), Qt::Key_Down);
    QCoreApplication::processEvents();
    dialog.grab().save(QStringLiteral("/tmp/reredure_default_selection.png"));
    dialog.close();
  });
  FStore.AddNewConnection();
  // The new profile takes its values from the record that was current when the dialog closed, here
  // B with server "beta".
  EXPECT_EQ(FStore.FConnectionFieldSERVER->AsString(), QStringLiteral("beta"));
  // Finishes the insert, so that the next new connection starts from a posted table.
  FStore.ConnectionPost();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_NE(Stored(QStringLiteral("ConnectionDefaultSelectionSize"), QStringLiteral("Height")), QStringLiteral("<none>"));

  // A double click on a row takes it.
  WhenModalShown([](QWidget& ADialog) {
    auto& dialog = dynamic_cast<TConnectionDefaultSelectionDialog&>(ADialog);
    QTableView& view = dialog.Grid->View();
    // Grid rows count from 0, so row 2 is the third default, C, whose server is "gamma". The
    // position is relative to the viewport, which is why the clicks go there.
    const QPoint third(20, view.rowViewportPosition(2) + view.rowHeight(2) / 2);
    QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, third);
    QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, third);
  });
  FStore.AddNewConnection();
  EXPECT_EQ(FStore.FConnectionFieldSERVER->AsString(), QStringLiteral("gamma"));
  FStore.ConnectionPost();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

  // With this option on, no selection dialog opens, so no script is registered; a dialog appearing
  // here would leave the call waiting for someone to close it.
  OptionsContainer()->SetDefaultConnectionUseFirst(true);
  FStore.AddNewConnection();
  EXPECT_EQ(FStore.FConnectionFieldSERVER->AsString(), QStringLiteral("alpha")) << "no selection: the first";
  // Drops the unposted third profile, so the data module is not destroyed with an insert pending.
  FStore.MemTableConnections.Cancel();
}
