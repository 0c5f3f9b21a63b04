#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "app/core/Reredure.Encoding.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "platform/FileDialogs.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "tests/app/blob/BlobTestDatabase.h"
#include "tests/support/TestFiles.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

class BLOBEditorUseTest : public BlobDatabaseTest
{
protected:
  std::unique_ptr<TBLOBEditorForm> OpenForm(int AId, const QString& AField, bool AReadOnly = false)
  {
    if (AField == QLatin1String("W"))
      OpenWQuery();
    else
      OpenQuery(AId);
    auto form = std::make_unique<TBLOBEditorForm>();
    form->Open(FConnection.get(), FSource.get(), QStringLiteral("BLOBS"), AField, AReadOnly);
    ShowActive(*form);
    return form;
  }
  // The query with the column W that a test adds.
  void OpenWQuery()
  {
    FSource.reset();
    FQuery = std::make_unique<TIBCQuery>(FConnection.get());
    FQuery->SetSQL(QStringLiteral("select ID, W from BLOBS order by ID"));
    FSource = std::make_unique<TDataSource>(FQuery.get());
    FQuery->Open();
  }
  bool StoredIsNull(int AId, const QString& AColumn)
  {
    return Stored(AId, QStringLiteral("iif(%1 is null, 1, 0)").arg(AColumn)) == "1";
  }
  static void Type(QWidget* AWidget, const QString& AText)
  {
    for (const QChar c : AText)
    {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(AWidget, &press);
    }
  }
  static QByteArray AllBytes()
  {
    QByteArray bytes;
    for (int i = 0; i < 256; ++i)
      bytes.append(char(i));
    return bytes;
  }
};

TEST_F(BLOBEditorUseTest, ClearAndOKStoresNull)
{
  AddRow(1, "abc");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    form->ActionClearExecute();
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 0 B");
    EXPECT_EQ(form->DBHexEditor()->DataSize(), 0);
    form->grab().save(QStringLiteral("/tmp/e2eblob_cleared.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_TRUE(StoredIsNull(1, QStringLiteral("DATA")));
}

TEST_F(BLOBEditorUseTest, ClearOnTextPageAndOKStoresNull)
{
  AddRow(1, "abc", QStringLiteral("some text"));
  {
    const auto form = OpenForm(1, QStringLiteral("MEMO"));
    EXPECT_EQ(form->PageControl->currentIndex(), bpText);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    form->ActionClearExecute();
    EXPECT_EQ(form->DBRodizizi()->Text(), "");
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_TRUE(StoredIsNull(1, QStringLiteral("MEMO")));
}

TEST_F(BLOBEditorUseTest, LookingAtABinaryInTheTextViewChangesNoByte)
{
  QByteArray bytes = AllBytes();
  bytes += AllBytes();
  AddRow(1, bytes);
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpText);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->DBRodizizi(), Qt::Key_Down);
    QTest::keyClick(form->DBRodizizi(), Qt::Key_Right);
    form->grab().save(QStringLiteral("/tmp/e2eblob_binary_text.png"));
    form->PageControl->setCurrentIndex(bpHexEditor);
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), bytes);
}

TEST_F(BLOBEditorUseTest, SaveAndLoadKeepEveryByte)
{
  QByteArray big;
  big.reserve(24 << 20);
  while (big.size() < (24 << 20))
    big += AllBytes();
  AddRow(1, big);
  QTemporaryDir folder;
  const QString out = folder.filePath(QStringLiteral("out.bin"));
  const TFileDialogHandler previous = SetFileDialogHandler([&](const TFileDialogRequest&) {
    return TFileDialogAnswer{true, out, 1};
  });
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 25.16 MB");
    form->ActionSaveExecute();
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll() == big);
    form->grab().save(QStringLiteral("/tmp/e2eblob_big.png"));
    QTest::mouseClick(form->ButtonCancel, Qt::LeftButton);
  }
  AddRow(2, "x");
  {
    const auto form = OpenForm(2, QStringLiteral("DATA"));
    form->LoadBLOBFromFile(out);
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  SetFileDialogHandler(previous);
  EXPECT_TRUE(Stored(2, QStringLiteral("DATA")) == big);
}

TEST_F(BLOBEditorUseTest, NullBLOBTypedIntoIsStored)
{
  AddRow(1, QByteArray(), QString());
  {
    const auto form = OpenForm(1, QStringLiteral("MEMO"));
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 0 B");
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBRodizizi(), QStringLiteral("new"));
    form->grab().save(QStringLiteral("/tmp/e2eblob_null_typed.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("MEMO")), QByteArray("new"));
  {
    const auto form = OpenForm(1, QStringLiteral("MEMO"));
    QTest::mouseClick(form->ButtonCancel, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("MEMO")), QByteArray("new"));
}

TEST_F(BLOBEditorUseTest, TextInUTF8RoundTripsUnedited)
{
  const QString text = QStringLiteral("Grüße — Привет — 日本語\r\nline 2\n\tend ");
  {
    TIBCSQL statement(FConnection.get());
    statement.SetSQL(QStringLiteral("insert into BLOBS (ID, MEMO) values (1, :M)"));
    statement.ParamByName(QStringLiteral("M")).SetAsString(text);
    statement.Execute();
    statement.Close();
    if (FConnection->DefaultTransaction()->Active())
      FConnection->DefaultTransaction()->Commit();
  }
  const QByteArray before = Stored(1, QStringLiteral("MEMO"));
  {
    const auto form = OpenForm(1, QStringLiteral("MEMO"));
    EXPECT_EQ(form->DBRodizizi()->Text(), text);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->DBRodizizi(), Qt::Key_End);
    form->grab().save(QStringLiteral("/tmp/e2eblob_utf8.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("MEMO")), before);
  {
    const auto form = OpenForm(1, QStringLiteral("MEMO"));
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->DBRodizizi(), Qt::Key_End, Qt::ControlModifier);
    Type(form->DBRodizizi(), QStringLiteral("é"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(QString::fromUtf8(Stored(1, QStringLiteral("MEMO"))), text + QStringLiteral("é"));
}

TEST_F(BLOBEditorUseTest, ReadOnlyTextViewTakesNoTyping)
{
  AddRow(1, "abc", QStringLiteral("memo"));
  {
    const auto form = OpenForm(1, QStringLiteral("MEMO"), true);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBRodizizi(), QStringLiteral("zz"));
    EXPECT_EQ(form->DBRodizizi()->Text(), "memo");
    form->PageControl->setCurrentIndex(bpHexEditor);
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("41"));
    form->grab().save(QStringLiteral("/tmp/e2eblob_readonly.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("MEMO")), QByteArray("memo"));
}

// On a WIN1252 connection a WIN1252 text BLOB shows its size as the database holds it,
// is saved to a file in its own bytes, and takes a file of such bytes.
TEST_F(BLOBEditorUseTest, TextInASingleByteCharsetKeepsItsBytesInFiles)
{
  ExecuteCommitted(*FConnection, QStringLiteral("alter table BLOBS add W blob sub_type 1 character set WIN1252"));
  FConnection->Disconnect();
  FConnection->Options().Charset = QStringLiteral("WIN1252");
  FConnection->SetEncoding(GetCharsetEncoding(QStringLiteral("WIN1252")));
  FConnection->Connect();
  AddRow(1, "x");
  const auto storedW = [this] { return Stored(1, QStringLiteral("cast(W as varchar(100) character set octets)")); };
  QTemporaryDir folder;
  const QString saved = folder.filePath(QStringLiteral("saved.txt"));
  const QString loaded = folder.filePath(QStringLiteral("loaded.txt"));
  QFile in(loaded);
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  in.write("na\xEFve \x80");
  in.close();
  const TFileDialogHandler previous = SetFileDialogHandler([&](const TFileDialogRequest&) {
    return TFileDialogAnswer{true, saved, 1};
  });
  {
    const auto form = OpenForm(1, QStringLiteral("W"));
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    Type(form->DBRodizizi(), QStringLiteral("caf\u00e9 \u00fc\u20ac"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(storedW(), QByteArray("caf\xE9 \xFC\x80"));
  {
    const auto form = OpenForm(1, QStringLiteral("W"));
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 7 B");
    EXPECT_EQ(form->DBRodizizi()->Text(), QStringLiteral("caf\u00e9 \u00fc\u20ac"));
    form->ActionSaveExecute();
    form->LoadBLOBFromFile(loaded);
    EXPECT_EQ(form->DBRodizizi()->Text(), QStringLiteral("na\u00efve \u20ac"));
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 7 B");
    form->grab().save(QStringLiteral("/tmp/e2eblob_win1252.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(form->result(), QDialog::Accepted);
  }
  SetFileDialogHandler(previous);
  EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.OnlyText().toStdString();
  EXPECT_EQ(ReadTestFile(saved), QByteArray("caf\xE9 \xFC\x80"));
  EXPECT_EQ(storedW(), QByteArray("na\xEFve \x80"));
}

} // namespace
