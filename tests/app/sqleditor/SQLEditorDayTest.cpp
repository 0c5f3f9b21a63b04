// The SQL editor's secondary features used as a developer does through a day: the
// parameter dialog with typed columns, the replace dialog's engines and options, the
// editing shortcuts, files of each encoding and Format on text it cannot parse.
#include "app/sqleditor/Reredure.Dialog.Popup.Column.h"
#include "app/sqleditor/Reredure.Dialog.Replace.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.Files.h"
#include "platform/Printer.h"
#include "controls/MyControl.ComboBox.h"
#include "platform/Action.h"
#include "tests/app/sqleditor/CompletionPopup.h"
#include "tests/app/sqleditor/SQLEditorRunFixture.h"
#include "tests/app/sqleditor/SQLEditorTabsFixture.h"
#include "tests/support/MessageCapture.h"

#include <QCheckBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>

using SQLEditor::TsTabSheet;

// Drives the SQL editor by its actions, dialogs and key strokes, then checks the text, tab
// captions, query results and saved bytes. The tests share this fixture and two others, for tabs
// with files and for the object grid. A dialog that blocks its caller is answered by a timer or
// handler, which has to be set up before the action that opens it. Message boxes are captured, so
// a test can also require that none appeared. The replace dialog is one shared instance and is
// closed when the fixture goes.
class SQLEditorDayTest : public SQLEditorRunTest
{
protected:
  ~SQLEditorDayTest() override
  {
    if (TReplaceDialog* dialog = TReplaceDialog::Instance())
      dialog->close();
    // Events queued by the close are handled here, while the base fixture and its window still
    // exist.
    QApplication::processEvents();
  }

  // Answers the next parameter dialog as AnswerDialog does, noting first the values it
  // offers.
  static void AnswerNoting(const QStringList& AValues, QStringList& AShown)
  {
    // The values are copied into the timer's call, but AShown is held by reference, so the
    // caller's list must live until the dialog has been answered. Call this before the statement
    // runs: the timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [AValues, &AShown] {
      TQueryParamsDialog* dialog = TQueryParamsDialog::Instance();
      // The dialog may not be up at the first tick, so the call queues itself again until it is
      // visible.
      if (!dialog || !dialog->isVisible())
      {
        AnswerNoting(AValues, AShown);
        return;
      }
      // The offered values are collected before any is overwritten, one from the line edit in
      // column 1 of each row.
      AShown.clear();
      for (int row = 0; row < dialog->MemTable.rowCount(); ++row)
        AShown << qobject_cast<QLineEdit*>(dialog->DBGrid->indexWidget(dialog->MemTable.index(row, 1)))->text();
      // Only as many rows as there are values are changed. An empty list accepts the dialog with
      // what it offers, which is how the tests look at remembered values.
      for (int row = 0; row < AValues.size(); ++row)
      {
        auto* editor = qobject_cast<QLineEdit*>(dialog->DBGrid->indexWidget(dialog->MemTable.index(row, 1)));
        // With all text selected the insert replaces the old value, and an empty value clears it.
        editor->selectAll();
        // As typed, also letters that have no key of their own.
        editor->insert(AValues[row]);
      }
      dialog->ButtonOK->click();
    });
  }

  TReplaceDialog& OpenReplaceDialog()
  {
    // A search delayed from earlier typing is stopped, so it cannot run in the middle of the
    // replace test and move the selection.
    Frame().SearchOnTypingTimer()->stop();
    Active().FEditor->setFocus();
    Frame().ActionSearchReplace->trigger();
    QApplication::processEvents();
    return *TReplaceDialog::Instance();
  }

  TMessageCapture FMessages;
};

TEST_F(SQLEditorDayTest, ParametersOfEveryColumnTypeNullsAndValuesKeptForTheNextRun)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(QStringLiteral("create table P (ID integer, D date, TS timestamp, T time, N numeric(9,2), "
                         "F double precision, S varchar(20), B bigint);"));
  QStringList shown;
  // The values follow the order of the parameters in the statement. The empty seventh one is for S
  // and arrives as NULL, as the coalesce below shows; the last is too large for 32 bits and needs
  // the bigint column.
  AnswerNoting({"1", "2024-01-31", "31.01.2024 13:45:10", "08:30:00", "12.34", "0.5", "", "9000000000"}, shown);
  Run(QStringLiteral("insert into P values (:ID, :D, :TS, :T, :N, :F, :S, :B)"));
  EXPECT_NE(Status(), QStringLiteral("Error.")) << ResultText().toStdString();
  Frame().ActionCommit->trigger();
  // Casting to text in the server shows what was really stored: the timestamp typed as 31.01.2024
  // comes back as 2024-01-31, and 0.5 is printed with sixteen decimals.
  EXPECT_EQ(Committed(QStringLiteral("select D || ' ' || TS || ' ' || T || ' ' || N || ' ' || F || ' ' || "
                                     "coalesce(S, 'null') || ' ' || B from P")),
            QStringLiteral("2024-01-31 2024-01-31 13:45:10.0000 08:30:00.0000 12.34 0.5000000000000000 null 9000000000"));

  // The next statement starts with the values just given, whatever it is.
  AnswerNoting({}, shown);
  // S was stored as NULL, and "is not distinct from" matches NULL with NULL, where "=" would find
  // no row.
  Run(QStringLiteral("select ID from P where D = :D and TS = :TS and S is not distinct from :S"));
  // Three of the eight earlier values are offered, picked by parameter name: D, TS and the empty
  // S.
  EXPECT_EQ(shown, (QStringList{"2024-01-31", "31.01.2024 13:45:10", ""}));
  ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
  EXPECT_EQ(Active().FQuery->RecordCount(), 1);
  SavePicture(QStringLiteral("e2esql2_params_run.png"));
}

namespace {

// Finds a button by its visible text, with the mnemonic sign taken out. If there is none, the
// failure is recorded and a static button with nothing connected is returned, so the caller's
// click does no harm and the reference stays valid.
QPushButton& DialogButton(QWidget& ADialog, const QString& AText)
{
  for (QPushButton* button : ADialog.findChildren<QPushButton*>())
    if (button->text().remove(QLatin1Char('&')) == AText)
      return *button;
  ADD_FAILURE() << "no button " << AText.toStdString();
  static QPushButton none;
  return none;
}

} // namespace

// One case of the replace dialog: the text, what is selected, the options, and the text
// after "Replace all" without prompts.
struct TReplaceCase
{
  const char* Name;
  const char* Text;
  TRodiziziSearchEngine Engine;
  const char* SearchFor;
  const char* ReplaceWith;
  bool MatchCase;
  bool WholeWords;
  int SelectedLine; // -1: no selection, else the whole line (0-based) is selected and "Selected only" is on
  int Choice;       // 0 replace with, 1 add line break, 2 delete line
  const char* Expected;
};

TEST_F(SQLEditorDayTest, ReplaceAllByTheDialogsButtonIsOneUndoForEveryEngineAndOption)
{
  // In "regex dollar" the letter and the digits change places: a1 gives 1a and b22 gives 22b,
  // while the lone t has no digit and stays. "Extended" turns the typed backslash and n into a
  // line break. "Whole words" leaves IDX and ID_2, where the match is only part of a longer name.
  // "Add line break" puts the break in place of the match, so " from" disappears and the space
  // after it stays.
  const TReplaceCase cases[] = {
    {"regex groups", "update T set A_OLD = 1, B_OLD = 2", seRegularExpression, "(\\w+)_OLD", "\\1_NEW", false, false, -1, 0,
     "update T set A_NEW = 1, B_NEW = 2"},
    {"regex dollar", "select a1, b22 from t", seRegularExpression, "([a-z])(\\d+)", "$2$1", true, false, -1, 0,
     "select 1a, 22b from t"},
    {"whole words", "select ID, IDX, ID_2 from T where ID = 1", seNormal, "ID", "KEY", false, true, -1, 0,
     "select KEY, IDX, ID_2 from T where KEY = 1"},
    {"match case", "id ID Id", seNormal, "ID", "x", true, false, -1, 0, "id x Id"},
    {"no case", "id ID Id", seNormal, "ID", "x", false, false, -1, 0, "x x x"},
    {"selected only", "a = 1\nb = a\na = a", seNormal, "a", "c", false, false, 1, 0, "a = 1\nb = c\nc = c"},
    {"wildcard", "select x1 from t1", seWildcard, "x?", "y", false, false, -1, 0, "select y from t1"},
    {"extended", "a,b,c", seExtended, ",", "\\n", false, false, -1, 0, "a\r\nb\r\nc"},
    {"delete line", "keep 1\ndrop me\nkeep 2", seNormal, "drop", "", false, false, -1, 2, "keep 1\nkeep 2"},
    {"add line break", "select 1 from rdb$database", seNormal, " from", "", false, false, -1, 1,
     "select 1\r\n rdb$database"},
  };
  for (const TReplaceCase& test : cases)
  {
    SCOPED_TRACE(test.Name);
    SQLEditor::TRodizizi& editor = *Active().FEditor;
    editor.SetText(QString::fromUtf8(test.Text));
    // A selection of several lines, from the line's start to the end of the text.
    if (test.SelectedLine >= 0)
      editor.SetTextPositionAndSelection({1, editor.Lines()->Count() - 1}, {1, test.SelectedLine},
                                         {1 + int(editor.Lines()->Strings(editor.Lines()->Count() - 1).size()),
                                          editor.Lines()->Count() - 1});
    else
      editor.SetTextPositionAndSelection({1, 0}, {1, 0}, {1, 0});
    TReplaceDialog& dialog = OpenReplaceDialog();
    // The engine is set before the search text is typed, so the search made while typing already
    // uses it.
    dialog.SetSearchEngine(test.Engine);
    // The options first: a search text searches, and a search gives up the selection.
    if (dialog.CheckBoxMatchCase->isChecked() != test.MatchCase)
      dialog.CheckBoxMatchCase->click();
    // An option is clicked only when it differs from the case, so the test works whatever state
    // the dialog opens with.
    if (dialog.CheckBoxWholeWords->isChecked() != test.WholeWords)
      dialog.CheckBoxWholeWords->click();
    if (dialog.CheckBoxSelectedOnly->isChecked() != (test.SelectedLine >= 0))
      dialog.CheckBoxSelectedOnly->click();
    // With prompts on, "Replace all" would stop at the first match and wait for an answer nobody
    // gives here.
    dialog.CheckBoxPromptOnReplace->setChecked(false);
    QTest::keyClicks(dialog.ComboBoxSearchFor->lineEdit(), QString::fromUtf8(test.SearchFor));
    (test.Choice == 0 ? dialog.RadioButtonReplaceWith : test.Choice == 1 ? dialog.RadioButtonAddLineBreak : dialog.RadioButtonDeleteLine)->click();
    // The other two choices take no replacement text, and their cases leave it empty.
    if (test.Choice == 0)
      QTest::keyClicks(dialog.ComboBoxReplaceWith->lineEdit(), QString::fromUtf8(test.ReplaceWith));
    DialogButton(dialog, QStringLiteral("Replace all")).click();
    QApplication::processEvents();
    EXPECT_EQ(editor.Text(), QString::fromUtf8(test.Expected));
    // The streamed text is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.Messages().front().Text.toStdString();
    // A trailing ~ in the caption marks a tab with unsaved changes.
    EXPECT_TRUE(Active().Caption().endsWith(QLatin1Char('~'))) << Active().Caption().toStdString();
    if (test.SelectedLine >= 0)
      SavePicture(QStringLiteral("e2esql2_replace_selected.png"));
    dialog.close();
    QApplication::processEvents();
    FHost.activateWindow();
    // The undo key has to reach the editor, so the test goes on only once the main window is
    // active again after the dialog.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FHost));
    editor.setFocus();
    // One Ctrl+Z must undo all replacements together: "x x x" goes back to "id ID Id" in a single
    // step.
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), QString::fromUtf8(test.Text)) << "one undo";
  }
}

// One editing shortcut: the text, the caret (or selection from Start to End), the keys and
// the text after them.
struct TEditKeyCase
{
  const char* Name;
  const char* Text;
  // Positions are a character counted from 1 and a line counted from 0. In "select abc", which has
  // ten characters, {11, 0} is the place after the last one.
  TRodiziziTextPosition Start;
  TRodiziziTextPosition End;
  Qt::Key Key;
  Qt::KeyboardModifiers Modifiers;
  const char* Expected;
};

TEST_F(SQLEditorDayTest, EditingShortcutsChangeTheTextMarkTheTabAndUndoInOneStep)
{
  // Without regard to case B sorts between a and c. Compared by character code it would come
  // before both and the two sort cases would fail.
  OptionsContainer()->SetSortCaseSensitive(false);
  // Equal start and end mean a caret without a selection. In "delete to line end" the caret at 8
  // stands before the 1, so the seven characters of "select " remain. The indent cases move both
  // selected lines by two spaces.
  const TEditKeyCase cases[] = {
    {"delete line", "one\ntwo\nthree", {2, 1}, {2, 1}, Qt::Key_Y, Qt::ControlModifier, "one\nthree"},
    {"delete to line end", "select 1 from t", {8, 0}, {8, 0}, Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, "select "},
    {"delete to line start", "select 1 from t", {8, 0}, {8, 0}, Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, "1 from t"},
    {"delete word backward", "select abc", {11, 0}, {11, 0}, Qt::Key_Backspace, Qt::ControlModifier, "select "},
    {"delete word forward", "select abc", {1, 0}, {1, 0}, Qt::Key_Delete, Qt::ControlModifier, " abc"},
    {"upper case", "select a from t", {1, 0}, {7, 0}, Qt::Key_U, Qt::ControlModifier, "SELECT a from t"},
    {"lower case", "SELECT A", {1, 0}, {9, 0}, Qt::Key_L, Qt::ControlModifier, "select a"},
    {"indent", "a\nb", {1, 0}, {2, 1}, Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier, "  a\n  b"},
    {"unindent", "  a\n  b", {1, 0}, {4, 1}, Qt::Key_U, Qt::ControlModifier | Qt::ShiftModifier, "a\nb"},
    {"sort ascending", "c\nB\na", {1, 0}, {2, 2}, Qt::Key_A, Qt::ControlModifier | Qt::ShiftModifier, "a\nB\nc"},
    {"clear", "select 1\nfrom t", {3, 1}, {3, 1}, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, ""},
    {"sort descending", "a\nc\nB", {1, 0}, {2, 2}, Qt::Key_D, Qt::ControlModifier | Qt::ShiftModifier, "c\nB\na"},
  };
  for (const TEditKeyCase& test : cases)
  {
    SCOPED_TRACE(test.Name);
    SQLEditor::TRodizizi& editor = *Active().FEditor;
    editor.SetText(QString::fromUtf8(test.Text));
    // Undo history and the modified flag are reset after SetText, so that the one Ctrl+Z below can
    // only take back the shortcut's change.
    editor.ClearUndo();
    editor.SetModified(false);
    // The caption is refreshed from the reset flag; otherwise the ~ of the case before could be
    // taken for this one's.
    Frame().UpdateTabCaption(false);
    FHost.activateWindow();
    editor.setFocus();
    // The arguments are the caret, then the start and end of the selection, so the caret stands at
    // the end as after selecting forwards.
    editor.SetTextPositionAndSelection(test.End, test.Start, test.End);
    QTest::keyClick(&editor, test.Key, test.Modifiers);
    EXPECT_EQ(editor.Text(), QString::fromUtf8(test.Expected));
    EXPECT_TRUE(Active().Caption().endsWith(QLatin1Char('~'))) << Active().Caption().toStdString();
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), QString::fromUtf8(test.Text)) << "one undo";
  }
}

TEST_F(SQLEditorDayTest, GuidAndDateTimeGoToTheCaret)
{
  // The formats are fixed here because the pattern checked below depends on them; nn stands for
  // minutes in the time format.
  OptionsContainer()->SetDBGridsDateFormat(QStringLiteral("yyyy-mm-dd"));
  OptionsContainer()->SetDBGridsTimeFormat(QStringLiteral("hh:nn:ss"));
  SQLEditor::TRodizizi& editor = *Active().FEditor;
  editor.SetText(QStringLiteral("select '' from rdb$database"));
  FHost.activateWindow();
  editor.setFocus();
  // "select '" has eight characters, so position 9 lies between the two quotes and the inserted
  // text becomes the literal.
  editor.SetTextPositionAndSelection({9, 0}, {9, 0}, {9, 0});
  QTest::keyClick(&editor, Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier);
  // The GUID is expected in braces, in upper case hexadecimal, in groups of 8, 4, 4, 4 and 12
  // digits.
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^select '\\{[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\}' from rdb\\$database$"))
                .match(editor.Text()).hasMatch()) << editor.Text().toStdString();
  editor.SetText(QStringLiteral("select '' from rdb$database"));
  editor.SetTextPositionAndSelection({9, 0}, {9, 0}, {9, 0});
  Frame().ActionInsertDateAndTime->trigger();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^select '\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d' from rdb\\$database$"))
                .match(editor.Text()).hasMatch()) << editor.Text().toStdString();
  // The literal is wrapped into a cast to timestamp and run, which shows that the server accepts
  // the inserted text as a date and time.
  Run(editor.Text().replace(QStringLiteral("select '"), QStringLiteral("select cast('")).replace(QStringLiteral("' from"), QStringLiteral("' as timestamp) from")));
  EXPECT_NE(Status(), QStringLiteral("Error.")) << ResultText().toStdString();
}

namespace {

// Reads without text mode, so line breaks come back as they are on disk. A file that cannot be
// opened gives an empty array, which fails the comparisons with expected content.
QByteArray FileBytes(const QString& APath)
{
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Files of each encoding a developer meets, opened through "Open", changed by typing,
// saved with Ctrl+S: the file keeps its encoding and nothing else changes but the typed text.
TEST_F(SQLEditorTabsTest, OpenedFilesOfEveryEncodingKeepItWhenSaved)
{
  const QString text = QStringLiteral("select 'Привет, é' from rdb$database\r\n");
  // The UTF-16 contents are put together byte by byte: here the mark FF FE and then the low byte
  // of each character first, below the mark FE FF and the high byte first.
  QByteArray utf16(QByteArray("\xFF\xFE"));
  for (const QChar c : text)
    utf16 += char(c.unicode() & 0xFF), utf16 += char(c.unicode() >> 8);
  QByteArray utf16be(QByteArray("\xFE\xFF"));
  for (const QChar c : text)
    utf16be += char(c.unicode() >> 8), utf16be += char(c.unicode() & 0xFF);
  // In the last case the bytes E9, 80 and 9F do not form valid UTF-8, so the file can only be read
  // by its code page, as é, € and Ÿ.
  const struct
  {
    const char* Name;
    QByteArray Bytes;
    QString Expected;
  } cases[] = {
    {"utf8 with mark", Utf8Mark + text.toUtf8(), text},
    {"utf8 without mark", text.toUtf8(), text},
    {"utf16 le", utf16, text},
    {"utf16 be", utf16be, text},
    {"ascii", QByteArray("select 1 from rdb$database\r\n"), QStringLiteral("select 1 from rdb$database\r\n")},
    {"unix breaks", QByteArray("select 1\nfrom rdb$database\n"), QStringLiteral("select 1\nfrom rdb$database\n")},
    {"windows-1252", QByteArray("select 'caf\xE9 \x80 \x9F' from rdb$database\r\n"),
     QStringLiteral("select 'café € Ÿ' from rdb$database\r\n")},
  };
  int index = 0;
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.Name);
    // The counter gives each case its own file name; as it has already moved on, the captions
    // below use index - 1.
    const QString path = WriteFile(QStringLiteral("f%1.sql").arg(index++), test.Bytes);
    AnswerFileDialog(path);
    Frame().ActionOpen->trigger();
    TsTabSheet& tab = Active();
    ASSERT_EQ(tab.FEditor->FullFilename(), path);
    // Line breaks are made equal on both sides, since this compares the characters read; the
    // breaks themselves are checked in the saved bytes.
    EXPECT_EQ(tab.FEditor->Text().replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
              QString(test.Expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    EXPECT_EQ(tab.Caption(), QStringLiteral("f%1").arg(index - 1));
    // Typing at the very start leaves the old content as one unbroken run after the new line, so
    // it can be compared byte for byte.
    tab.FEditor->SetTextPosition({1, 0});
    Type(*tab.FEditor, QStringLiteral("--"));
    QTest::keyClick(tab.FEditor, Qt::Key_Return);
    EXPECT_EQ(tab.Caption(), QStringLiteral("f%1~").arg(index - 1));
    QTest::keyClick(tab.FEditor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(tab.Caption(), QStringLiteral("f%1").arg(index - 1));
    const QByteArray saved = FileBytes(path);
    // The typed line comes first, in the file's own encoding and line breaks.
    const bool crlf = test.Bytes.contains("\r\n") || test.Bytes.contains(QByteArray("\r\0\n\0", 4)) ||
                      test.Bytes.contains(QByteArray("\0\r\0\n", 4));
    // A new line takes the editor's own break.
    const QString typed = QStringLiteral("--\r\n");
    (void)crlf;
    QByteArray expected;
    // The mark has to stay in front, with the typed line between it and the old content. The typed
    // characters are all ASCII, so their high byte is 0: in little endian "-" becomes 2D 00, in
    // big endian 00 2D.
    if (test.Bytes.startsWith("\xFF\xFE") || test.Bytes.startsWith("\xFE\xFF"))
    {
      const bool le = test.Bytes.startsWith("\xFF\xFE");
      expected = test.Bytes.left(2);
      for (const QChar c : typed)
        expected += le ? QByteArray(1, char(c.unicode())) + QByteArray(1, '\0') : QByteArray(1, '\0') + QByteArray(1, char(c.unicode()));
      expected += test.Bytes.mid(2);
    }
    else if (test.Bytes.startsWith(Utf8Mark))
      expected = Utf8Mark + typed.toUtf8() + test.Bytes.mid(3);
    else
      expected = typed.toUtf8() + test.Bytes;
    // As hexadecimal text a difference in zero bytes, marks or line breaks can be read in the
    // failure message.
    EXPECT_EQ(saved.toHex(' ').toStdString(), expected.toHex(' ').toStdString());
  }
  EXPECT_TRUE(FMessages.Messages().empty());
}

// Format as the developer uses it: from the editor's menu on a script, on a statement it
// cannot parse, and the formatted script still runs.
TEST_F(SQLEditorObjectsTest, FormatOfScriptsAndTextItCannotParse)
{
  // Errors is true for the two texts that cannot be parsed. The procedure case also changes the
  // statement terminator, so its inner semicolons do not end the statement.
  const struct
  {
    const char* Name;
    const char* Text;
    bool Errors;
  } cases[] = {
    {"two statements", "select id,name from customer where id=1;\nupdate customer set name='x' where id=2;", false},
    {"procedure", "set term ^;\ncreate or alter procedure P2 returns (x integer) as begin x=1; suspend; end^\nset term ;^", false},
    {"unparsable", "select from where ((( ;", true},
    {"unterminated string", "select 'abc from customer", true},
    {"comment only", "-- nothing here\n/* or here*/", false},
    {"cyrillic", "select 'Привет' as \"Имя\" from rdb$database", false},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.Name);
    SQLEditor::TRodizizi& editor = Editor();
    const QString text = QString::fromUtf8(test.Text);
    editor.SetText(text);
    editor.SetTextPosition({3, 0});
    Frame().ActionFormatSQL->Execute();
    const QString formatted = editor.Text();
    // When parsing fails the report is put at the start of the text, so its first line tells the
    // two outcomes apart.
    EXPECT_EQ(formatted.startsWith(QStringLiteral("-- ERRORS ENCOUNTERED DURING SQL PARSING.")), test.Errors) << formatted.toStdString();
    if (!test.Errors)
    {
      // Nothing but layout and case changes: the words are the same.
      const auto words = [](QString AText) {
        // Upper case and splitting at spaces, commas, semicolons, brackets and equals signs hide
        // the layout: "id=1" and "ID = 1" both give ID and 1.
        return AText.toUpper().split(QRegularExpression(QStringLiteral("[\\s;,()=]+")), Qt::SkipEmptyParts);
      };
      EXPECT_EQ(words(formatted), words(text)) << formatted.toStdString();
    }
    // One undo must restore the text and also the caret set before formatting, after a failed
    // parse as well.
    editor.DoUndo();
    EXPECT_EQ(editor.Text(), text);
    EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{3, 0}));
  }
}

// Every relation of the object grid, its generated SELECT put into the cleared editor and
// run, with and without formatting on insertion: quoted, mixed-case names must survive.
TEST_F(SQLEditorObjectsTest, GeneratedSelectsOfEveryRelationRunAsGenerated)
{
  QStringList relations;
  {
    // The query lives in its own block, so it is gone before the editor starts to run statements.
    TIBCQuery query(FConnection.get());
    // The names are trimmed because the system table pads them with spaces, and a NULL system flag
    // is counted as a user's relation.
    query.SetSQL(QStringLiteral("select trim(rdb$relation_name) from rdb$relations where coalesce(rdb$system_flag, 0) = 0 order by 1"));
    query.Open();
    for (; !query.Eof(); query.Next())
      relations << query.Fields(0).AsString();
  }
  // With no relations the loops below would check nothing and the test would still pass.
  ASSERT_FALSE(relations.isEmpty());
  TMessageCapture messages;
  // The key's parameters are left empty: NULL finds no row, and the statement runs all the same.
  QTimer answer;
  // A repeating timer is used because some of the statements ask for parameters and others may
  // not; it presses OK whenever the dialog is up.
  answer.setInterval(20);
  QObject::connect(&answer, &QTimer::timeout, [] {
    if (TQueryParamsDialog* dialog = TQueryParamsDialog::Instance(); dialog && dialog->isVisible())
      dialog->ButtonOK->click();
  });
  answer.start();
  for (const bool format : {false, true})
    for (const QString& relation : relations)
    {
      SCOPED_TRACE(relation.toStdString() + (format ? " formatted" : ""));
      OptionsContainer()->SetSQLEditorFormatSQLInSQLInsert(format);
      // The insert action builds its SELECT for the relation selected in the grid, so the row is
      // chosen first.
      SelectRow(relation);
      Editor().Clear();
      Frame().ActionInsertSelectStatement->Execute();
      const QString text = Editor().Text();
      FHost.activateWindow();
      Editor().setFocus();
      // Ctrl+Enter runs the text just as it was generated, with no edit between.
      QTest::keyClick(&Editor(), Qt::Key_Return, Qt::ControlModifier);
      QApplication::processEvents();
      SQLEditor::TsTabSheet& tab = *Frame().GetActiveEditorTab();
      // An open query proves that the statement ran; on failure the generated text and the log are
      // both printed.
      EXPECT_TRUE(tab.FQuery->Active()) << text.toStdString() << "\n" << tab.FResultRodizizi->Text().toStdString();
    }
  EXPECT_TRUE(messages.Messages().empty()) << messages.OnlyText().toStdString();
  Frame().ActionRollback->Execute();
}

// Values a developer types for parameters come back unchanged in the next statement's
// dialog, whatever characters they hold, and reach the server as typed.
TEST_F(SQLEditorDayTest, RememberedParameterValuesComeBackAsTyped)
{
  // The values hold characters that often have a meaning of their own in stored settings:
  // backslash, quotes, semicolon, hash, equals sign, percent, brackets and outer spaces. All fit
  // into the varchar(20) of the cast.
  const QStringList values = {QStringLiteral("C:\\temp\\new"), QStringLiteral("'quoted'"), QStringLiteral("\"double\""),
                              QStringLiteral("a;b"), QStringLiteral("#hash"), QStringLiteral("x=1"),
                              QStringLiteral("Привет"), QStringLiteral("%PATH%"), QStringLiteral(" 5 "), QStringLiteral("[Section]")};
  for (const QString& value : values)
  {
    SCOPED_TRACE(value.toStdString());
    QStringList shown;
    AnswerNoting({value}, shown);
    Run(QStringLiteral("select cast(:V as varchar(20)) from rdb$database"));
    ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
    // This checks the way to the server, and the shown list further down checks the way into the
    // next dialog.
    EXPECT_EQ(Active().FQuery->Fields(0).AsString(), value);
    // With no values given the second run uses only what the dialog remembered, so the result
    // below comes from the kept value.
    AnswerNoting({}, shown);
    Run(QStringLiteral("select cast(:V as varchar(20)) from rdb$database"));
    EXPECT_EQ(shown, QStringList{value});
    ASSERT_TRUE(Active().FQuery->Active()) << ResultText().toStdString();
    EXPECT_EQ(Active().FQuery->Fields(0).AsString(), value);
  }
}

// Save as into a folder that does not exist: the user is told, the tab stays unsaved
// with its text, and saving again elsewhere works.
TEST_F(SQLEditorTabsTest, SaveAsIntoAMissingFolderIsSaidAndKeepsTheTabUnsaved)
{
  Type(Editor(), QStringLiteral("select 1 from rdb$database"));
  EXPECT_EQ(Active().Caption(), QStringLiteral("Untitled1~"));
  // The file dialog itself is answered normally; it is the writing that fails, as the folder
  // "missing" was not created.
  AnswerFileDialog(FFolder.Path(QStringLiteral("missing/x.sql")));
  Frame().ActionSaveAs->trigger();
  QApplication::processEvents();
  EXPECT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_TRUE(Active().Caption().endsWith(QLatin1Char('~'))) << Active().Caption().toStdString();
  // The flag is checked as well as the caption, since a tab that looked saved would be closed
  // without a question.
  EXPECT_TRUE(Editor().Modified());
  EXPECT_EQ(Editor().Text(), QStringLiteral("select 1 from rdb$database"));
  SavePicture(FHost, QStringLiteral("e2esql2_save_missing_folder.png"));
  const QString good = FFolder.Path(QStringLiteral("x.sql"));
  AnswerFileDialog(good);
  Frame().ActionSaveAs->trigger();
  EXPECT_EQ(Active().Caption(), QStringLiteral("x"));
  // A text that did not come from a file is saved as UTF-8 with its mark.
  EXPECT_EQ(FileBytes(good), Utf8Mark + QByteArray("select 1 from rdb$database"));
}

// The developer filters a result through the column picker and the filter box, then
// runs the next statement: the new result is whole, and its label says so.
TEST_F(SQLEditorDayTest, AFilterPickedFromTheColumnsLastsOnlyForItsResult)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  Prepare(QStringLiteral("create table T3 (ID integer, NAME varchar(10));\ncommit;\n"
                         "insert into T3 values (1, 'one');\ninsert into T3 values (2, 'two');\n"
                         "insert into T3 values (3, 'three');"));
  Run(QStringLiteral("select ID, NAME from T3 order by ID"));
  TsTabSheet& tab = Active();
  QComboBox& box = *tab.FResultFilter;
  ASSERT_FALSE(box.lineEdit()->actions().isEmpty());
  // The first action inside the filter's line edit opens the column picker.
  box.lineEdit()->actions().first()->trigger();
  QApplication::processEvents();
  auto* popup = dynamic_cast<TPopupColumnDialog*>(QApplication::activePopupWidget());
  ASSERT_NE(popup, nullptr);
  QLineEdit* search = popup->ButtonedEdit;
  // Of the two columns only ID contains an i, so the list is narrowed to it. Down moves into the
  // list, and Return goes to whatever widget then has the focus.
  QTest::keyClicks(search, QStringLiteral("i"));
  QTest::keyClick(search, Qt::Key_Down);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(box.currentText(), QStringLiteral("ID"));
  // The picked name is already in the box, so the filter reads "ID > 1". It keeps the rows 2 and 3
  // of the three.
  QTest::keyClicks(box.lineEdit(), QStringLiteral(" > 1"));
  QTest::keyClick(box.lineEdit(), Qt::Key_Return);
  QApplication::processEvents();
  EXPECT_EQ(tab.FQuery->RecordCount(), 2);
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 2 of 3"));
  SavePicture(QStringLiteral("e2esql2_filtered.png"));

  Run(QStringLiteral("select ID from T3 where ID < 3"));
  ASSERT_TRUE(tab.FQuery->Active()) << ResultText().toStdString();
  // The statement returns the rows 1 and 2. Had the old filter "ID > 1" stayed, only one would be
  // counted and the label would name a total as well.
  EXPECT_EQ(tab.FQuery->RecordCount(), 2);
  EXPECT_EQ(tab.FLabelRecordCount->text(), QStringLiteral("Record count: 2"));
  SavePicture(QStringLiteral("e2esql2_after_filter.png"));
}

// Prompted replace answered "Yes to all" at the first match replaces every match, as one undo.
TEST_F(SQLEditorDayTest, YesToAllAtTheFirstPromptReplacesEveryMatch)
{
  SQLEditor::TRodizizi& editor = *Active().FEditor;
  editor.SetText(QStringLiteral("X one\nX two X\nthree X"));
  editor.SetTextPositionAndSelection({1, 0}, {1, 0}, {1, 0});
  TReplaceDialog& dialog = OpenReplaceDialog();
  QTest::keyClicks(dialog.ComboBoxSearchFor->lineEdit(), QStringLiteral("X"));
  QTest::keyClicks(dialog.ComboBoxReplaceWith->lineEdit(), QStringLiteral("Y"));
  dialog.CheckBoxPromptOnReplace->setChecked(true);
  int asked = 0;
  // The prompt blocks the click on "Replace all", so a timer answers it from inside the prompt's
  // event loop and counts how often it had to.
  QTimer answer;
  answer.setInterval(5);
  QObject::connect(&answer, &QTimer::timeout, [&asked] {
    if (auto* confirm = dynamic_cast<TBaseDialog*>(QApplication::activeModalWidget()); confirm && confirm->isVisible())
      ++asked, confirm->done(mrYesToAll);
  });
  answer.start();
  DialogButton(dialog, QStringLiteral("Replace all")).click();
  QApplication::processEvents();
  // The text holds four matches; a count above 1 would mean that the answer was not carried over
  // to the rest.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(editor.Text(), QStringLiteral("Y one\nY two Y\nthree Y"));
  editor.DoUndo();
  EXPECT_EQ(editor.Text(), QStringLiteral("X one\nX two X\nthree X"));
}

// Printing to a PDF as the user asks in the print dialog: the whole text, a page range,
// and the selection only.
TEST_F(SQLEditorTabsTest, PrintRangesGiveTheirPages)
{
  QStringList lines;
  // Two hundred lines give more than two pages, which the range from 2 to 3 below needs.
  for (int i = 1; i <= 200; ++i)
    lines << QStringLiteral("select %1 from rdb$database;").arg(i);
  Editor().SetText(lines.join(QLatin1Char('\n')));
  // Prints with the given range into a PDF and returns its page count. A handler stands in for the
  // print dialog and accepts it; the earlier handler and the empty output name are put back before
  // the file is read.
  const auto pages = [this](QAbstractPrintDialog::PrintRange ARange, int AFrom, int ATo) {
    // The number of the range is part of the name, so each kind of print has its own file and
    // cannot be counted from an older one.
    const QString pdf = FFolder.Path(QStringLiteral("range%1.pdf").arg(int(ARange)));
    Printer()->SetOutputFileName(pdf);
    const TSQLEditorPrintDialogHandler previous = SetSQLEditorPrintDialogHandler([=](QPrintDialog& ADialog) {
      ADialog.setPrintRange(ARange);
      if (ARange == QAbstractPrintDialog::PageRange)
        ADialog.setFromTo(AFrom, ATo);
      return int(QDialog::Accepted);
    });
    Frame().ActionPrint->trigger();
    SetSQLEditorPrintDialogHandler(previous);
    Printer()->SetOutputFileName(QString());
    const QByteArray document = ReadFile(pdf);
    // Counting the name together with the character after it leaves out "/Type /Pages", the node
    // of the page tree, which is not a page.
    return int(document.count("/Type /Page\n") + document.count("/Type /Page\r") + document.count("/Type /Page "));
  };
  const int all = pages(QAbstractPrintDialog::AllPages, 0, 0);
  EXPECT_GT(all, 2);
  EXPECT_EQ(pages(QAbstractPrintDialog::PageRange, 2, 3), 2);
  Editor().SetTextPositionAndSelection({1, 12}, {1, 10}, {1, 12});
  EXPECT_EQ(pages(QAbstractPrintDialog::Selection, 0, 0), 1);
  EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.OnlyText().toStdString();
  // The printer keeps the dialog's range for the next print: the other tests print all.
  Printer()->Device().setPrintRange(QPrinter::AllPages);
  Printer()->Device().setFromTo(0, 0);
}

// Completion as typed: Ctrl+Space after an alias and a point offers the relation's
// columns, typing narrows the list and Enter puts the column in; a keyword comes in the
// case the options ask for whatever case it was typed in.
TEST_F(SQLEditorObjectsTest, CompletionAsTypedAfterAnAliasAndForAKeyword)
{
  OptionsContainer()->SetCompletionProposalCaseSensitive(false);
  // The changed option has to be passed on to the tabs that are already open.
  Frame().ApplyOptionsToEditorTabs();
  // Text before the popup and text typed into it make up one word: "wh" and then "er" select the
  // keyword, and the whole word is replaced by WHERE.
  const struct
  {
    const char* Name;
    const char* Before;
    const char* Typed;
    const char* After;
  } cases[] = {
    {"alias", "select * from customer c where c.", "ci", "select * from customer c where c.city"},
    {"alias after as", "select * from CUSTOMER as cu where cu.", "no", "select * from CUSTOMER as cu where cu.note"},
    {"keyword", "select * from customer wh", "er", "select * from customer WHERE"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.Name);
    SQLEditor::TRodizizi& editor = Editor();
    editor.SetText(QString::fromUtf8(test.Before));
    // Characters count from 1, so the size plus one is the place after the last character of the
    // single line.
    editor.SetTextPosition({int(editor.Text().size()) + 1, 0});
    FHost.activateWindow();
    editor.setFocus();
    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    QApplication::processEvents();
    TRodiziziCompletionProposalPopupWindow* popup = ShownCompletionPopup();
    ASSERT_NE(popup, nullptr);
    // The keys go to the widget that has the focus once the popup is shown, as they would from a
    // keyboard.
    QTest::keyClicks(QApplication::focusWidget(), QString::fromUtf8(test.Typed));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(editor.Text(), QString::fromUtf8(test.After));
    // A popup left open would take the keys of the next case.
    if (ShownCompletionPopup())
      editor.CloseCompletionProposal();
  }
}

// A morning's files: two opened and changed, one new; "Save all" saves the files in place
// and asks the new tab for its name, whose cancel leaves only that tab unsaved.
TEST_F(SQLEditorTabsTest, SaveAllSavesTheFilesAndAsksOnlyTheNewTab)
{
  const QString a = WriteFile(QStringLiteral("a.sql"), QByteArray("select 1 from rdb$database"));
  const QString b = WriteFile(QStringLiteral("b.sql"), QByteArray("select 2 from rdb$database"));
  AnswerFileDialog(a);
  Frame().ActionOpen->trigger();
  Active().FEditor->SetTextPosition({1, 0});
  Type(*Active().FEditor, QStringLiteral("--a"));
  QTest::keyClick(Active().FEditor, Qt::Key_Return);
  AnswerFileDialog(b);
  Frame().ActionOpen->trigger();
  Active().FEditor->SetTextPosition({1, 0});
  Type(*Active().FEditor, QStringLiteral("--b"));
  QTest::keyClick(Active().FEditor, Qt::Key_Return);
  Frame().ActionNew->trigger();
  Type(*Active().FEditor, QStringLiteral("select 3 from rdb$database"));
  // The fourth tab is called Untitled4 because the two opened files are counted in the numbering.
  EXPECT_EQ(Captions(), (QStringList{"Untitled1", "a~", "b~", "Untitled4~"})) << "files count too";
  Frame().UpdateEditActions();
  // The dialogs used for opening are forgotten, so the count below covers Save all alone.
  FFileDialogs.clear();
  AnswerFileDialog(QString());
  Frame().ActionSaveAll->trigger();
  EXPECT_EQ(FFileDialogs.size(), 1u) << "only the new tab asks";
  EXPECT_EQ(Captions(), (QStringList{"Untitled1", "a", "b", "Untitled4~"}));
  // The files had no mark and get none; the typed line ends with the editor's own break.
  EXPECT_EQ(FileBytes(a), QByteArray("--a\r\nselect 1 from rdb$database"));
  EXPECT_EQ(FileBytes(b), QByteArray("--b\r\nselect 2 from rdb$database"));
  EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.OnlyText().toStdString();
}

// Tab captions of the names developers give their files.
TEST_F(SQLEditorTabsTest, CaptionsOfFileNamesWithDotsSpacesAndCyrillic)
{
  // In "backup.sql~" the last ~ belongs to the file name. The caption leaves it out, so a ~ at its
  // end still means unsaved changes.
  const struct
  {
    const char* File;
    const char* Caption;
    const char* WithExtension;
  } cases[] = {
    {"my.query.v2.sql", "my.query.v2", "my.query.v2.sql"},
    {"Запрос клиентов.sql", "Запрос клиентов", "Запрос клиентов.sql"},
    {"no extension", "no extension", "no extension"},
    {"backup.sql~", "backup", "backup.sql"},
  };
  // The names are gone through twice, without and with the extension in the caption; "no
  // extension" must look the same both times.
  for (const bool extension : {false, true})
  {
    OptionsContainer()->SetFileShowFileExtension(extension);
    for (const auto& test : cases)
    {
      SCOPED_TRACE(test.File);
      // The content is written anew in each round, so the x saved in the first round is not there
      // in the second.
      const QString path = WriteFile(QString::fromUtf8(test.File), QByteArray("select 1 from rdb$database"));
      AnswerFileDialog(path);
      Frame().ActionOpen->trigger();
      const QString caption = QString::fromUtf8(extension ? test.WithExtension : test.Caption);
      EXPECT_EQ(Active().Caption(), caption);
      Type(*Active().FEditor, QStringLiteral("x"));
      EXPECT_EQ(Active().Caption(), caption + QLatin1Char('~'));
      QTest::keyClick(Active().FEditor, Qt::Key_S, Qt::ControlModifier);
      EXPECT_EQ(Active().Caption(), caption);
      // Exactly one x stands before the old content, and saving has added neither a mark nor a
      // line break.
      EXPECT_EQ(FileBytes(path), QByteArray("xselect 1 from rdb$database"));
    }
  }
}
