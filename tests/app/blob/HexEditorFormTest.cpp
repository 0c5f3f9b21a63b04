/*
 * Tests editing of binary fields, first with the hex editor alone on a host widget and then with
 * the dialog built around it. Simulated keys change bytes in the editor, the query's field and
 * state show when those bytes reach the record, and a separate select shows what was stored. Rows
 * must be added and the query opened before an editor or dialog is bound, because both work on
 * FSource. Two typed hex digits make one byte, so "ff" on the first byte turns 0x01 into 0xFF.
 */
#include "app/blob/Reredure.Form.HexEditor.h"
#include "common/RoRuvazo.IniFile.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "tests/app/blob/BlobTestDatabase.h"

#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

// Exactly as long as the BIN column, so the server has nothing to pad and stored values compare
// byte for byte.
const QByteArray EightBytes("\x01\x02\x03\x04\x05\x06\x07\x08", 8);

// The data-aware hex editor beside a line edit that takes the focus from it.
class DBHexEditorTest : public BlobDatabaseTest
{
protected:
  void SetUp() override
  {
    BlobDatabaseTest::SetUp();
    // The layout is installed on FHost, which thereby becomes the parent of both widgets and
    // deletes them; the two pointers own nothing.
    auto* layout = new QVBoxLayout(&FHost);
    Editor = new TDBHexEditor;
    Other = new QLineEdit;
    layout->addWidget(Editor);
    layout->addWidget(Other);
    FHost.resize(700, 300);
  }
  void TearDown() override
  {
    // The editor lives as long as FHost, which outlasts TearDown, so it must let go of the source
    // before the base class destroys it.
    Editor->SetDataSource(nullptr);
    BlobDatabaseTest::TearDown();
  }
  // Needs OpenQuery first, as FSource is null until then. The focus comes last, once the window is
  // active, so that the keys of the test land in the editor.
  void Bind(const QString& AField)
  {
    Editor->SetDataSource(FSource.get());
    Editor->SetDataField(AField);
    ShowActive(FHost);
    Editor->setFocus(Qt::TabFocusReason);
  }

  QWidget FHost;
  TDBHexEditor* Editor = nullptr;
  QLineEdit* Other = nullptr;
};

// The field keeps its old value while the focus stays in the editor. Moving to the line edit puts
// the query into edit state and hands over all eight bytes, FF 02 03 04 05 06 07 08, not just the
// changed one.
TEST_F(DBHexEditorTest, EditingOneByteOfAnEightByteFieldWritesAllEightOnLeaving)
{
  AddRow(1, "x", QString(), EightBytes);
  OpenQuery(1);
  Bind(QStringLiteral("BIN"));
  ASSERT_EQ(Editor->DataSize(), 8);
  QTest::keyClicks(Editor, QStringLiteral("ff"));
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("BIN")).AsBytes(), EightBytes) << "not before the focus leaves";
  Other->setFocus(Qt::TabFocusReason);
  QByteArray expected = EightBytes;
  expected[0] = char(0xFF);
  EXPECT_EQ(FQuery->State(), dsEdit);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("BIN")).AsBytes(), expected);
  FQuery->Post();
  EXPECT_EQ(Stored(1, QStringLiteral("BIN")), expected);
}

TEST_F(DBHexEditorTest, EnteringEditKeepsCaretUndoAndUnsavedBytesAndInsertReloads)
{
  AddRow(1, "abcdef");
  OpenQuery(1);
  Bind(QStringLiteral("DATA"));
  // The caret moves by one hex digit, so two steps lead from byte 0 to byte 1, where "00" replaces
  // the 'b'.
  QTest::keyClick(Editor, Qt::Key_Right);
  QTest::keyClick(Editor, Qt::Key_Right);
  QTest::keyClicks(Editor, QStringLiteral("00"));
  const int caret = Editor->CaretPosition();
  // The change of state from browse to edit concerns the same record, so reloading the field here
  // would lose the typed byte.
  FQuery->Edit();
  EXPECT_EQ(Editor->GetDataAt(1), 0x00);
  EXPECT_EQ(Editor->CaretPosition(), caret);
  EXPECT_TRUE(Editor->CanUndo());
  FQuery->Cancel();
  // This is a different record with an empty DATA, so the bytes and the undo steps of the old one
  // must not carry over.
  FQuery->Insert();
  EXPECT_EQ(Editor->DataSize(), 0);
  EXPECT_FALSE(Editor->CanUndo());
}

TEST_F(DBHexEditorTest, WithoutDataSourceItIsEmptyAndWritesNothing)
{
  AddRow(1, "abc");
  OpenQuery(1);
  ShowActive(FHost);
  Editor->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(Editor->DataSize(), 0);
  // Changes the editor's content, so that leaving it would have something to write if a field were
  // bound.
  Editor->SetDataSize(2);
  Other->setFocus(Qt::TabFocusReason);
  EXPECT_EQ(FQuery->State(), dsBrowse);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("DATA")).AsBytes(), QByteArray("abc"));
}

// The focus never leaves the editor here, so the post itself has to fetch the bytes. 0x41 is 'A',
// which turns "abc" into "Abc".
TEST_F(DBHexEditorTest, APostCollectsTheEditorsDataFirst)
{
  AddRow(1, "abc");
  OpenQuery(1);
  Bind(QStringLiteral("DATA"));
  QTest::keyClicks(Editor, QStringLiteral("41"));
  FQuery->Edit();
  FQuery->Post();
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("Abc"));
}

// The forms are local to each test, so they are gone before TearDown frees the source they were
// opened on.
class HexEditorFormTest : public BlobDatabaseTest
{
protected:
  // The dialog on the open row's BIN, shown, with the focus in its hex editor.
  void ShowOnBinary(THexEditorForm& AForm)
  {
    AForm.Open(FSource.get(), QStringLiteral("BIN"), false);
    ShowActive(AForm);
    AForm.DBHexEditor->setFocus(Qt::TabFocusReason);
  }
};

TEST_F(HexEditorFormTest, OKPostsTheEditedByte)
{
  AddRow(1, "x", QString(), EightBytes);
  OpenQuery(1);
  THexEditorForm form;
  ShowOnBinary(form);
  QTest::keyClicks(form.DBHexEditor, QStringLiteral("7f"));
  // The picture is only for looking at; the result of saving it is not checked.
  form.grab().save(QStringLiteral("/tmp/blob_hexdialog.png"));
  QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
  EXPECT_EQ(form.result(), QDialog::Accepted);
  EXPECT_EQ(FQuery->State(), dsBrowse);
  EXPECT_EQ(Stored(1, QStringLiteral("BIN")).at(0), char(0x7F));
}

// Enter presses the default button without moving the focus: the typed byte still
// reaches the row.
TEST_F(HexEditorFormTest, OKByEnterPostsTheByteStillInTheEditor)
{
  AddRow(1, "x", QString(), EightBytes);
  OpenQuery(1);
  THexEditorForm form;
  ShowOnBinary(form);
  QTest::keyClicks(form.DBHexEditor, QStringLiteral("7f"));
  // Calls the handler directly instead of clicking the button, so nothing takes the focus out of
  // the editor first.
  form.ActionOKExecute();
  EXPECT_EQ(Stored(1, QStringLiteral("BIN")).at(0), char(0x7F));
}

// The server keeps a fixed-length value at its length: a longer one is refused at the
// commit, a shorter one is padded with zero bytes the dialog never showed.
TEST_F(HexEditorFormTest, AFixedLengthValueKeepsItsLength)
{
  struct TCase
  {
    const char* Name;
    QList<Qt::Key> Keys;
    QByteArray Expected;
  };
  // In the first case the two digits overwrite byte 0 even after Insert; real inserting would give
  // nine bytes. In the second, Backspace must remove nothing, or seven bytes would be left.
  const TCase cases[] = {
    {"insert and type", {Qt::Key_Insert, Qt::Key_A, Qt::Key_A}, QByteArray("\xAA\x02\x03\x04\x05\x06\x07\x08", 8)},
    {"insert and backspace", {Qt::Key_Right, Qt::Key_Insert, Qt::Key_Backspace}, EightBytes},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    FQuery.reset();
    // ID is the primary key, so the row of the previous case has to go before AddRow can use 1
    // again.
    ExecuteCommitted(*FConnection, QStringLiteral("delete from BLOBS"));
    AddRow(1, "x", QString(), EightBytes);
    OpenQuery(1);
    THexEditorForm form;
    ShowOnBinary(form);
    for (Qt::Key key : c.Keys)
      QTest::keyClick(form.DBHexEditor, key);
    EXPECT_FALSE(form.DBHexEditor->InsertMode());
    EXPECT_EQ(form.DBHexEditor->DataSize(), 8);
    QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
    EXPECT_EQ(FQuery->State(), dsBrowse);
    EXPECT_EQ(Stored(1, QStringLiteral("BIN")), c.Expected);
  }
}

TEST_F(HexEditorFormTest, ANullFixedLengthValueCanStillBeTypedIn)
{
  AddRow(1, "x");
  // AddRow stores eight zero bytes when no BIN is given, so the null needs an update of its own.
  // The table has a single row, hence no where clause.
  ExecuteCommitted(*FConnection, QStringLiteral("update BLOBS set BIN = null"));
  OpenQuery(1);
  THexEditorForm form;
  ShowOnBinary(form);
  QTest::keyClick(form.DBHexEditor, Qt::Key_Insert);
  // Sixteen digits make eight bytes, the full length of the column. A null value starts with no
  // bytes to overwrite, so here the editor has to let the data grow.
  QTest::keyClicks(form.DBHexEditor, QStringLiteral("0102030405060708"));
  QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
  EXPECT_EQ(Stored(1, QStringLiteral("BIN")), EightBytes);
}

// Cancel may take back only what the dialog changed. When an edit was already pending, the query
// must stay in dsEdit with NAME still "grid"; cancelling the whole record would bring back "row".
TEST_F(HexEditorFormTest, CancelRestoresTheRecordAsItWasBeforeTheDialog)
{
  struct TCase
  {
    const char* Name;
    bool GridEditBefore;
  };
  for (const TCase& c : {TCase{"browsing", false}, TCase{"grid edit pending", true}})
  {
    SCOPED_TRACE(c.Name);
    FQuery.reset();
    ExecuteCommitted(*FConnection, QStringLiteral("delete from BLOBS"));
    AddRow(1, "x", QString(), EightBytes);
    OpenQuery(1);
    if (c.GridEditBefore)
    {
      FQuery->Edit();
      FQuery->FieldByName(QStringLiteral("NAME")).SetAsString(QStringLiteral("grid"));
    }
    {
      THexEditorForm form;
      ShowOnBinary(form);
      QTest::keyClicks(form.DBHexEditor, QStringLiteral("aa"));
      QTest::mouseClick(form.ButtonCancel, Qt::LeftButton);
      EXPECT_EQ(form.result(), QDialog::Rejected);
    }
    // Checked after the form is destroyed, so a late write from its closing would show up too.
    EXPECT_EQ(FQuery->FieldByName(QStringLiteral("BIN")).AsBytes(), EightBytes);
    EXPECT_EQ(FQuery->State(), c.GridEditBefore ? dsEdit : dsBrowse);
    EXPECT_EQ(FQuery->FieldByName(QStringLiteral("NAME")).AsString(), c.GridEditBefore ? "grid" : "row");
  }
}

// The new record has not been posted, so there is no stored row to read it back from: Cancel must
// leave the insert pending, with its ID and the BIN it had before the dialog.
TEST_F(HexEditorFormTest, ARecordBeingInsertedStaysAfterCancel)
{
  AddRow(1, "x", QString(), EightBytes);
  OpenQuery(1);
  FQuery->Append();
  FQuery->FieldByName(QStringLiteral("ID")).SetAsInteger(2);
  FQuery->FieldByName(QStringLiteral("BIN")).SetAsBytes(EightBytes);
  {
    THexEditorForm form;
    ShowOnBinary(form);
    QTest::keyClicks(form.DBHexEditor, QStringLiteral("bb"));
    QTest::mouseClick(form.ButtonCancel, Qt::LeftButton);
  }
  EXPECT_EQ(FQuery->State(), dsInsert);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("ID")).AsInteger(), 2);
  EXPECT_EQ(FQuery->FieldByName(QStringLiteral("BIN")).AsBytes(), EightBytes);
}

TEST_F(HexEditorFormTest, AReadOnlyQueryGivesAReadOnlyView)
{
  AddRow(1, "x", QString(), EightBytes);
  // The dialog is opened with the same arguments as in ShowOnBinary, so the read-only view comes
  // from the query alone.
  OpenQuery(1, true);
  THexEditorForm form;
  form.Open(FSource.get(), QStringLiteral("BIN"), false);
  ShowActive(form);
  EXPECT_TRUE(form.DBHexEditor->ReadOnlyView());
  form.DBHexEditor->setFocus(Qt::TabFocusReason);
  QTest::keyClicks(form.DBHexEditor, QStringLiteral("ff"));
  QTest::mouseClick(form.ButtonOK, Qt::LeftButton);
  EXPECT_EQ(form.DBHexEditor->GetDataAt(0), 0x01);
  EXPECT_EQ(Stored(1, QStringLiteral("BIN")), EightBytes);
}

// Whatever the program's use of its settings file says, the dialog keeps its place.
TEST_F(HexEditorFormTest, GeometryIsKeptAndAPlaceOffEveryMonitorIsCentred)
{
  AddRow(1, "x", QString(), EightBytes);
  OpenQuery(1);
  StartupSettings().UseIniFile = false;
  {
    THexEditorForm form;
    form.Open(FSource.get(), QStringLiteral("BIN"), false);
    ShowActive(form);
    // Done after showing, so the placing done on opening cannot override it. No button is pressed;
    // the values must be in the file once the dialog is destroyed at the end of the block.
    form.resize(700, 500);
    form.move(40, 30);
  }
  {
    TIniFile ini(FSettings.IniFile());
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("HexEditorSize"), QStringLiteral("Width"), 0), 700);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("HexEditorSize"), QStringLiteral("Height"), 0), 500);
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("HexEditorPosition"), QStringLiteral("Left"), 0), 40);
    // Only the position is replaced. The stored size stays valid, so the next dialog must still
    // open at 700 by 500.
    ini.WriteInteger(QStringLiteral("HexEditorPosition"), QStringLiteral("Left"), -20000);
    ini.WriteInteger(QStringLiteral("HexEditorPosition"), QStringLiteral("Top"), -20000);
  }
  THexEditorForm form;
  form.Open(FSource.get(), QStringLiteral("BIN"), false);
  ShowActive(form);
  EXPECT_EQ(form.size(), QSize(700, 500));
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  // Asks only that the middle of the frame is on the primary screen, not that it is centred to the
  // pixel.
  EXPECT_TRUE(screen.contains(form.frameGeometry().center())) << form.pos().x() << "," << form.pos().y();
}

} // namespace
