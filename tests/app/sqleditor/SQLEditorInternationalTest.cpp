// The SQL editor as users in Russia, Germany, Japan or Brazil meet it: names and texts in
// their scripts typed, run, shown, searched and stepped through.
#include "tests/app/sqleditor/SQLEditorRunFixture.h"
#include "platform/Action.h"
#include "tests/support/FirebirdTestScripts.h"
#include "tests/support/TestFiles.h"
#include "tests/support/TypeText.h"

using SQLEditor::TsTabSheet;

class SQLEditorInternationalTest : public SQLEditorRunTest
{
protected:
  SQLEditorInternationalTest()
  {
    RunFirebirdTestScript(*Connect(),
                          QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/intl/Fixture.sql"))));
    OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  }

  // Types the text into the active editor as the user does, key by key.
  void Type(const QString& AText)
  {
    FHost.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&FHost));
    Active().FEditor->setFocus();
    TypeText(Active().FEditor, AText);
  }
};

// A query typed in the user's scripts shows its rows with the very texts stored.
TEST_F(SQLEditorInternationalTest, ATypedQueryShowsEveryScript)
{
  Frame();
  Type(QStringLiteral("SELECT \"Имя\", \"顧客 名\", \"Notiz\" FROM \"Клиенты\" WHERE \"Größe\" > 0 ORDER BY \"Ид\""));
  EXPECT_EQ(Active().FEditor->Text(),
            QStringLiteral("SELECT \"Имя\", \"顧客 名\", \"Notiz\" FROM \"Клиенты\" WHERE \"Größe\" > 0 ORDER BY \"Ид\""));
  QTest::keyClick(Active().FEditor, Qt::Key_Return, Qt::ControlModifier);
  QApplication::processEvents();
  TIBCQuery& query = *Active().FQuery;
  ASSERT_TRUE(query.Active()) << ResultText().toStdString();
  EXPECT_EQ(query.RecordCount(), 2);
  EXPECT_EQ(query.Fields(0).FieldName(), QStringLiteral("Имя"));
  EXPECT_EQ(query.Fields(1).FieldName(), QStringLiteral("顧客 名"));
  EXPECT_EQ(query.Fields(0).DisplayText(), QStringLiteral("Иван 😀"));
  EXPECT_EQ(query.Fields(1).DisplayText(), QStringLiteral("山田 太郎"));
  EXPECT_EQ(query.Fields(2).AsString(),
            QStringLiteral("Заметка 😀👍🏽 e\u0301 שלום עולם مرحبا"));
  SavePicture(QStringLiteral("intl_sql_grid.png"));
  query.Next();
  EXPECT_EQ(query.Fields(0).DisplayText(), QStringLiteral("Jürgen Größe"));
  Frame().ActionText->trigger();
  SavePicture(QStringLiteral("intl_sql_text.png"));
  EXPECT_TRUE(ResultText().contains(QStringLiteral("Иван 😀"))) << ResultText().toStdString();
}

// A script in the user's scripts runs, logs and commits, and the rows hold its texts.
TEST_F(SQLEditorInternationalTest, AScriptWritesEveryScript)
{
  Run(QStringLiteral("INSERT INTO \"Größe\" VALUES ('Ärger 😀 e\u0301', 7);\n"
                     "UPDATE \"Клиенты\" SET \"Имя\" = 'Пётр 🎉' WHERE \"Ид\" = 2;\n"
                     "EXECUTE PROCEDURE \"Приветствие\" ('мир');"));
  EXPECT_TRUE(Status().startsWith(QStringLiteral("Done in "))) << ResultText().toStdString();
  Frame().ActionCommit->trigger();
  EXPECT_EQ(Committed(QStringLiteral("SELECT \"Straße\" FROM \"Größe\" WHERE \"Maß\" = 7")), QStringLiteral("Ärger 😀 e\u0301"));
  EXPECT_EQ(Committed(QStringLiteral("SELECT \"Имя\" FROM \"Клиенты\" WHERE \"Ид\" = 2")), QStringLiteral("Пётр 🎉"));
}

// The server points at a line and column of the statement: the caret goes to that
// character, whatever the characters before it on the line.
TEST_F(SQLEditorInternationalTest, AnErrorPutsTheCaretOnTheCharacterTheServerPointsAt)
{
  const struct
  {
    const char* Text;
    const char* Word;
  } cases[] = {
    {"select 1 from nosuch", "nosuch"},
    {"select 'Привет' from nosuch", "nosuch"},
    {"select '😀😀' as \"Größe\" from nosuch", "nosuch"},
    {"select\n  '顧客', 'e\xCC\x81' from nosuch", "nosuch"},
  };
  for (const auto& c : cases)
  {
    const QString text = QString::fromUtf8(c.Text);
    Run(text);
    EXPECT_EQ(Status(), QStringLiteral("Error.")) << c.Text;
    const TRodiziziTextPosition caret = Active().FEditor->TextPosition();
    const QStringList lines = text.split(u'\n');
    const int line = int(lines.size()) - 1;
    EXPECT_EQ(caret.Line, line) << c.Text << "\n" << ResultText().toStdString();
    EXPECT_EQ(caret.Char, lines[line].indexOf(QString::fromUtf8(c.Word)) + 1) << c.Text << "\n" << ResultText().toStdString();
  }
}

// The caret steps over an emoji, a flag of two letters and an accent as single
// characters, Backspace takes each whole, and the search panel counts an emoji and a
// combining accent as the text holds them.
TEST_F(SQLEditorInternationalTest, TheCaretAndTheSearchTakeEmojiAndAccentsWhole)
{
  OptionsContainer()->SetFindWordAtCursor(false);
  Frame().SearchOnTypingTimer()->stop();
  SQLEditor::TRodizizi& editor = *Active().FEditor;
  Type(QStringLiteral("'😀e\u0301x😀'"));
  EXPECT_EQ(editor.Text(), QStringLiteral("'😀e\u0301x😀'"));
  QTest::keyClick(&editor, Qt::Key_Home);
  QList<int> stops;
  for (int i = 0; i < 5; ++i)
  {
    QTest::keyClick(&editor, Qt::Key_Right);
    stops << editor.TextPosition().Char;
  }
  EXPECT_EQ(stops, QList<int>({2, 4, 6, 7, 9}));
  QTest::keyClick(&editor, Qt::Key_Left);
  EXPECT_EQ(editor.TextPosition().Char, 7);
  QTest::keyClick(&editor, Qt::Key_Backspace);
  EXPECT_EQ(editor.Text(), QStringLiteral("'😀e\u0301😀'"));
  SavePicture(QStringLiteral("intl_sql_caret.png"));

  editor.SetText(QStringLiteral("select '😀', 'e\u0301', 'é' from rdb$database -- 😀 e\u0301"));
  QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier);
  for (const auto& [text, count] : {std::pair{QStringLiteral("😀"), 2}, std::pair{QStringLiteral("e\u0301"), 2}})
  {
    Active().FEditSearchText->setText(text);
    Frame().SearchEditorText(&editor, false);
    EXPECT_EQ(Active().FLabelSearchResult->text(), QStringLiteral("%1 matches found").arg(count)) << text.toStdString();
  }
}
