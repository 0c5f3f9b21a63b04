/*
 * Drives the BLOB editor form as a user would, against rows of the table BLOBS in a test database,
 * and checks the bytes that end up stored. A test adds a row, has OpenForm point the shared query
 * at it and show the form, then works the hex, text or image page through key and mouse events. OK
 * is expected to write the value and Cancel to leave it alone. The form usually lives in an inner
 * block, so it is gone before the row is read back. File dialogs are answered by a handler the
 * test installs and later puts back, and error messages are collected in FMessages instead of
 * waiting for a person.
 */
#include "app/blob/Reredure.Dialog.Popup.Highlighter.h"
#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "app/core/Reredure.Encoding.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "platform/FileDialogs.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "tests/app/blob/BlobTestDatabase.h"
#include "tests/support/TestFiles.h"

#include <QBuffer>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QToolButton>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>

namespace {

class BLOBEditorUseTest : public BlobDatabaseTest
{
protected:
  // The query must be on row AId before the form opens, since the form takes its value through
  // FSource. The caller owns the form, and destroying it ends the editing session.
  std::unique_ptr<TBLOBEditorForm> OpenForm(int AId, const QString& AField, bool AReadOnly = false)
  {
    OpenQuery(AId);
    auto form = std::make_unique<TBLOBEditorForm>();
    form->Open(FConnection.get(), FSource.get(), QStringLiteral("BLOBS"), AField, AReadOnly);
    ShowActive(*form);
    return form;
  }
  // Asks the database itself by passing an SQL expression where a column name normally goes: DATA
  // becomes iif(DATA is null, 1, 0). This tells null from an empty BLOB, which could look the same
  // once fetched as bytes.
  bool StoredIsNull(int AId, const QString& AColumn)
  {
    return Stored(AId, QStringLiteral("iif(%1 is null, 1, 0)").arg(AColumn)) == "1";
  }
  // For text that QTest::keyClicks cannot send, as that works with Latin-1 characters. One key
  // press goes out per UTF-16 unit, so an emoji such as 🎉 arrives as two events, a high and a low
  // surrogate, and the editor has to join them.
  static void Type(QWidget* AWidget, const QString& AText)
  {
    for (const QChar c : AText)
    {
      QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
      QApplication::sendEvent(AWidget, &press);
    }
  }
  // Holds the values 0 to 255 in order, so zero bytes, control characters and sequences that are
  // not valid UTF-8 are all present. Any conversion on the way shows up as a difference.
  static QByteArray AllBytes()
  {
    QByteArray bytes;
    // The counter is an int because a char could never reach 256 and the loop would not end.
    for (int i = 0; i < 256; ++i)
      bytes.append(char(i));
    return bytes;
  }
};

// Clearing must store null, not a BLOB of length zero, which is why the check goes through
// StoredIsNull.
TEST_F(BLOBEditorUseTest, ClearAndOKStoresNull)
{
  AddRow(1, "abc");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    form->ActionClearExecute();
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 0 B");
    EXPECT_EQ(form->DBHexEditor()->DataSize(), 0);
    // The screenshot is for looking at by eye. Its result is not checked, so a failed save does
    // not fail the test.
    form->grab().save(QStringLiteral("/tmp/e2eblob_cleared.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_TRUE(StoredIsNull(1, QStringLiteral("DATA")));
}

// The same rule from the text page, where an empty editor could as easily be taken for an empty
// string.
TEST_F(BLOBEditorUseTest, ClearOnTextPageAndOKStoresNull)
{
  AddRow(1, "some text");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpText);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    form->ActionClearExecute();
    EXPECT_EQ(form->DBRodizizi()->Text(), "");
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_TRUE(StoredIsNull(1, QStringLiteral("DATA")));
}

// Bytes that are not valid text cannot survive a trip through a string, so the form must write
// back only what was really edited. Moving the caret and changing pages do not count as edits.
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
    // Going back to the hex page before OK also covers leaving the text page, a second moment at
    // which its text could be written into the value.
    form->PageControl->setCurrentIndex(bpHexEditor);
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), bytes);
}

// A large value goes out to a file from one row and comes back from that file into another, so
// saving and loading are checked against the same bytes.
TEST_F(BLOBEditorUseTest, SaveAndLoadKeepEveryByte)
{
  QByteArray big;
  big.reserve(24 << 20);
  // 256 divides 24 * 1024 * 1024 evenly, so the loop ends at exactly 25165824 bytes. The label
  // counts in millions and cuts off instead of rounding: 25.165824 is shown as 25.16 MB.
  while (big.size() < (24 << 20))
    big += AllBytes();
  AddRow(1, big);
  QTemporaryDir folder;
  const QString out = folder.filePath(QStringLiteral("out.bin"));
  // Stands in for the user by answering a file dialog with the path in out. The lambda holds a
  // reference to out, so it must be replaced before out goes out of scope.
  const TFileDialogHandler previous = SetFileDialogHandler([&](const TFileDialogRequest&) {
    return TFileDialogAnswer{true, out, 1};
  });
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 25.16 MB");
    form->ActionSaveExecute();
    QFile saved(out);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // Compared with == inside EXPECT_TRUE so that a failure does not print both 24 MiB values.
    EXPECT_TRUE(saved.readAll() == big);
    form->grab().save(QStringLiteral("/tmp/e2eblob_big.png"));
    QTest::mouseClick(form->ButtonCancel, Qt::LeftButton);
  }
  // Row 2 starts with different content, so a match at the end can only come from the loaded file.
  AddRow(2, "x");
  {
    const auto form = OpenForm(2, QStringLiteral("DATA"));
    form->LoadBLOBFromFile(out);
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  SetFileDialogHandler(previous);
  EXPECT_TRUE(Stored(2, QStringLiteral("DATA")) == big);
}

TEST_F(BLOBEditorUseTest, NullBLOBTypedIntoIsStoredAndCancelWritesNothing)
{
  // Only ID is given, which leaves DATA null.
  ExecuteCommitted(*FConnection, QStringLiteral("insert into BLOBS (ID) values (1)"));
  ASSERT_TRUE(StoredIsNull(1, QStringLiteral("DATA")));
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 0 B");
    form->PageControl->setCurrentIndex(bpText);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBRodizizi(), QStringLiteral("new"));
    form->grab().save(QStringLiteral("/tmp/e2eblob_null_typed.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("new"));
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    // In the hex editor these two digits make up one byte, 0x41. Cancel has to drop it, so the row
    // still holds "new" from the first form.
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("41"));
    QTest::mouseClick(form->ButtonCancel, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("new"));
}

TEST_F(BLOBEditorUseTest, TextInUTF8RoundTripsUnedited)
{
  // Mixes a CR LF, a bare LF, a tab and a trailing space with letters of several scripts. An
  // editor that unified line ends or trimmed lines would change the stored bytes.
  const QString text = QStringLiteral("Grüße — Привет — 日本語\r\nline 2\n\tend ");
  AddRow(1, text.toUtf8());
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpText);
    EXPECT_EQ(form->DBRodizizi()->Text(), text);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->DBRodizizi(), Qt::Key_End);
    form->grab().save(QStringLiteral("/tmp/e2eblob_utf8.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), text.toUtf8());
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpText);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    // Ctrl+End goes to the end of the whole text, past the trailing space, so the expected value
    // is simply the text with é appended.
    QTest::keyClick(form->DBRodizizi(), Qt::Key_End, Qt::ControlModifier);
    Type(form->DBRodizizi(), QStringLiteral("é"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(QString::fromUtf8(Stored(1, QStringLiteral("DATA"))), text + QStringLiteral("é"));
}

// A text BLOB with emoji, combining accents, CJK and right-to-left text keeps its bytes
// when only looked at and stepped through; Backspace after an emoji takes the whole of it.
TEST_F(BLOBEditorUseTest, ATextBLOBWithEmojiRoundTripsByteForByte)
{
  // Holds characters that need two UTF-16 units, an emoji with a skin tone modifier and an e with
  // a separate combining accent. Composing that accent into é would already change the bytes.
  const QString text = QStringLiteral("Заметка 😀👍🏽 e\u0301 𠮷野家\nשלום עולם مرحبا\n");
  AddRow(1, "x", text);
  {
    const auto form = OpenForm(1, QStringLiteral("MEMO"));
    form->PageControl->setCurrentIndex(bpText);
    EXPECT_EQ(form->DBRodizizi()->Text(), text);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    for (int i = 0; i < 12; ++i)
      QTest::keyClick(form->DBRodizizi(), Qt::Key_Right);
    QTest::keyClick(form->DBRodizizi(), Qt::Key_End, Qt::ControlModifier);
    form->grab().save(QStringLiteral("/tmp/intl_blob_text.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("MEMO")), text.toUtf8());
  {
    const auto form = OpenForm(1, QStringLiteral("MEMO"));
    form->PageControl->setCurrentIndex(bpText);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    // After "Заметка 😀": eight characters and the emoji.
    for (int i = 0; i < 9; ++i)
      QTest::keyClick(form->DBRodizizi(), Qt::Key_Right);
    // The nine steps above count the emoji as one, although it is two UTF-16 units. Removing just
    // one unit would leave half a surrogate pair, which has no valid UTF-8 form.
    QTest::keyClick(form->DBRodizizi(), Qt::Key_Backspace);
    Type(form->DBRodizizi(), QStringLiteral("🎉"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  // replace changes the string it is called on, so it works on a copy of the const text.
  EXPECT_EQ(QString::fromUtf8(Stored(1, QStringLiteral("MEMO"))), QString(text).replace(QStringLiteral("😀"), QStringLiteral("🎉")));
}

// From the SQL editor's result grid.
TEST_F(BLOBEditorUseTest, ReadOnlyTakesNoTyping)
{
  AddRow(1, "memo");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"), true);
    form->DBHexEditor()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBHexEditor(), QStringLiteral("41"));
    form->PageControl->setCurrentIndex(bpText);
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(form->DBRodizizi(), QStringLiteral("zz"));
    EXPECT_EQ(form->DBRodizizi()->Text(), "memo");
    form->grab().save(QStringLiteral("/tmp/e2eblob_readonly.png"));
    // Even OK must leave the row as it was after typing on both pages.
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("memo"));
}

// On a WIN1252 connection the text page of a binary BLOB reads and writes WIN1252, and
// a UTF-8 text only looked at keeps its bytes.
TEST_F(BLOBEditorUseTest, TextOfABinaryBLOBOnASingleByteConnection)
{
  // The character set is changed while disconnected and takes effect with the next Connect. The
  // rows are added after that, so they go through the new connection.
  FConnection->Disconnect();
  FConnection->Options().Charset = QStringLiteral("WIN1252");
  FConnection->SetEncoding(GetCharsetEncoding(QStringLiteral("WIN1252")));
  FConnection->Connect();
  AddRow(1, "caf\xE9");
  // These bytes are valid UTF-8 and are shown as "café €" despite the WIN1252 connection. Row 1
  // ends in a lone E9, which is not valid UTF-8, and so is read as WIN1252.
  AddRow(2, "caf\xC3\xA9 \xE2\x82\xAC");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpText);
    EXPECT_EQ(form->DBRodizizi()->Text(), QStringLiteral("caf\u00e9"));
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->DBRodizizi(), Qt::Key_End);
    Type(form->DBRodizizi(), QStringLiteral(" \u00fc\u20ac"));
    form->grab().save(QStringLiteral("/tmp/e2eblob_win1252.png"));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  // The typed characters are stored as single bytes: ü is FC and € is 80 in WIN1252. In UTF-8 they
  // would take two and three bytes.
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("caf\xE9 \xFC\x80"));
  {
    const auto form = OpenForm(2, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpText);
    EXPECT_EQ(form->DBRodizizi()->Text(), QStringLiteral("caf\u00e9 \u20ac"));
    form->DBRodizizi()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form->DBRodizizi(), Qt::Key_End);
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(2, QStringLiteral("DATA")), QByteArray("caf\xC3\xA9 \xE2\x82\xAC"));
}

TEST_F(BLOBEditorUseTest, PicturesOfEachKindShowAtTheirSize)
{
  QImage picture(90, 60, QImage::Format_RGB32);
  picture.fill(QColor(200, 40, 40));
  const auto encoded = [&picture](const char* AFormat) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // EXPECT, not ASSERT, because the lambda returns a value and ASSERT needs a function returning
    // void.
    EXPECT_TRUE(picture.save(&buffer, AFormat)) << AFormat;
    return bytes;
  };
  // Qt writes no GIF: a one-pixel GIF as a file of one holds it.
  const QByteArray gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\xff\xff\x00\x00\x00!\xf9\x04\x01\x00\x00\x00\x00,"
                       "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02" "D\x01\x00;",
                       43);
  // The GIF bytes are given with their length, as the literal contains zero bytes and would
  // otherwise end at the first one. Its split before D keeps that letter from being read as part
  // of the hex escape.
  const struct
  {
    const char* Name;
    QByteArray Bytes;
    QSize Size;
  } pictures[] = {{"PNG", encoded("PNG"), QSize(90, 60)},
                  {"JPEG", encoded("JPEG"), QSize(90, 60)},
                  {"BMP", encoded("BMP"), QSize(90, 60)},
                  {"GIF", gif, QSize(1, 1)}};
  int id = 0;
  for (const auto& picture : pictures)
  {
    AddRow(++id, picture.Bytes);
    const auto form = OpenForm(id, QStringLiteral("DATA"));
    form->PageControl->setCurrentIndex(bpImage);
    // The pixmap must have the picture's own size, not one scaled to the page.
    EXPECT_EQ(form->Image()->pixmap().size(), picture.Size) << picture.Name;
    form->grab().save(QStringLiteral("/tmp/e2eblob_picture_%1.png").arg(QLatin1String(picture.Name)));
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
    EXPECT_EQ(Stored(id, QStringLiteral("DATA")), picture.Bytes) << picture.Name;
  }
  EXPECT_TRUE(FMessages.Messages().empty());
}

TEST_F(BLOBEditorUseTest, AFileThatCannotBeReadOrWrittenIsSaidSo)
{
  AddRow(1, "abc");
  QTemporaryDir folder;
  // The temporary folder exists but the folders below it do not, so opening this path fails for
  // writing as well as for reading.
  const QString nowhere = folder.filePath(QStringLiteral("no/such/folder/out.bin"));
  const TFileDialogHandler previous = SetFileDialogHandler([&](const TFileDialogRequest&) {
    return TFileDialogAnswer{true, nowhere, 1};
  });
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->ActionSaveExecute();
    // The count is asserted first because back() on an empty list is undefined.
    ASSERT_EQ(FMessages.Messages().size(), 1u);
    EXPECT_TRUE(FMessages.Messages().back().Text.contains(QStringLiteral("out.bin"))) << FMessages.OnlyText().toStdString();
    form->LoadBLOBFromFile(nowhere);
    ASSERT_EQ(FMessages.Messages().size(), 2u);
    EXPECT_TRUE(FMessages.Messages().back().Text.startsWith(QStringLiteral("Cannot open file")));
    // A failed load must leave the current value in place: still the three bytes of "abc", which
    // OK then keeps.
    EXPECT_EQ(form->LabelBLOBSize->text(), "Size: 3 B");
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  SetFileDialogHandler(previous);
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("abc"));
}

// A disk that is full: the error names the file and the reason, small values too, which
// the file holds back until it is closed.
TEST_F(BLOBEditorUseTest, ASaveOntoAFullDiskIsSaidSo)
{
  AddRow(1, "abc");
  const TFullDevice full;
  const TFileDialogHandler previous = SetFileDialogHandler([&](const TFileDialogRequest&) {
    return TFileDialogAnswer{true, full.Path(), 1};
  });
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    form->ActionSaveExecute();
    ASSERT_EQ(FMessages.Messages().size(), 1u);
    EXPECT_TRUE(FMessages.Messages().back().Text.contains(full.Path())) << FMessages.OnlyText().toStdString();
    // This is the system's own text for a full disk, so the message has to pass on the reason and
    // not merely say that saving failed.
    EXPECT_TRUE(FMessages.Messages().back().Text.contains(QStringLiteral("No space left on device")))
      << FMessages.OnlyText().toStdString();
    QTest::mouseClick(form->ButtonCancel, Qt::LeftButton);
  }
  SetFileDialogHandler(previous);
  // The failed save must not have removed the device or put an ordinary file in its place.
  EXPECT_TRUE(full.IsDevice());
}

// The user picks another highlighter from the title-bar item; the text stays as it was.
TEST_F(BLOBEditorUseTest, TheHighlighterItemPicksAnotherHighlighter)
{
  // The word select inside the JSON makes the later change to SQL a real choice by the user; the
  // form itself starts with JSON.
  AddRow(1, "{\"select\": 1}");
  {
    const auto form = OpenForm(1, QStringLiteral("DATA"));
    ASSERT_EQ(form->PageControl->currentIndex(), bpText);
    ASSERT_TRUE(form->TitleBarItemHighlighter->isVisible());
    EXPECT_EQ(form->TitleBarItemHighlighter->text(), "JSON");
    QTest::mouseClick(form->TitleBarItemHighlighter, Qt::LeftButton);
    auto* popup = form->findChild<TPopupHighlighterDialog*>();
    ASSERT_NE(popup, nullptr);
    // The popup has to be on screen before it gets keys and clicks, and before the position of a
    // list entry can be relied on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    QTest::keyClicks(popup->ButtonedEdit, QStringLiteral("sq"));
    QListWidgetItem* sql = popup->VirtualDrawTree->findItems(QStringLiteral("SQL"), Qt::MatchExactly).first();
    // The rectangle is in viewport coordinates, which is why the clicks go to the viewport and not
    // to the list.
    const QRect rect = popup->VirtualDrawTree->visualItemRect(sql);
    QTest::mouseClick(popup->VirtualDrawTree->viewport(), Qt::LeftButton, {}, rect.center());
    QTest::mouseDClick(popup->VirtualDrawTree->viewport(), Qt::LeftButton, {}, rect.center());
    // The popup is still read here, so closing it may hide it but not delete it on the spot.
    EXPECT_FALSE(popup->isVisible());
    EXPECT_EQ(form->TitleBarItemHighlighter->text(), "SQL");
    EXPECT_EQ(form->DBRodizizi()->Highlighter()->Name(), "SQL");
    EXPECT_EQ(form->DBRodizizi()->Text(), "{\"select\": 1}");
    form->grab().save(QStringLiteral("/tmp/e2eblob_highlighter_sql.png"));
    form->PageControl->setCurrentIndex(bpHexEditor);
    // The item belongs to the text page, so it disappears on the hex page.
    EXPECT_FALSE(form->TitleBarItemHighlighter->isVisible());
    QTest::mouseClick(form->ButtonOK, Qt::LeftButton);
  }
  EXPECT_EQ(Stored(1, QStringLiteral("DATA")), QByteArray("{\"select\": 1}"));
}

} // namespace
