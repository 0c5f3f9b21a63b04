// Sync edit in the SQL editor as the user meets it: a word selected, Ctrl+Shift+J, the
// word typed over, every occurrence following, and the whole edit one undo step.
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "tests/app/sqleditor/SQLEditorObjectsFixture.h"

#include <QClipboard>

namespace {

const QString Statement = QStringLiteral("select name, code from t\n  order by name");
const QString Renamed = QStringLiteral("select title, code from t\n  order by title");

class SQLEditorSyncEditTest : public SQLEditorObjectsTest
{
protected:
  // The text in the editor, its first "name" selected and sync edit started on it.
  SQLEditor::TRodizizi& Start(const QString& AText = Statement)
  {
    OptionsContainer()->SetSyncEditActive(true);
    Frame().ApplyOptionsToEditorTabs();
    SQLEditor::TRodizizi& editor = Editor();
    if (editor.SyncEdit()->Visible())
      editor.SyncEdit()->SetVisible(false);
    editor.SetText(AText);
    editor.ClearUndo();
    editor.SetModified(false);
    FHost.activateWindow();
    editor.setFocus();
    QApplication::processEvents();
    editor.SetTextPositionAndSelection({12, 0}, {8, 0}, {12, 0});
    // The key as the keyboard sends it: Ctrl+J gives a control character as its text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\n"));
    QApplication::sendEvent(&editor, &press);
    EXPECT_TRUE(editor.SyncEdit()->Visible());
    return editor;
  }
  static void Key(Qt::Key AKey, Qt::KeyboardModifiers AModifiers = {})
  {
    QTest::keyClick(QApplication::focusWidget(), AKey, AModifiers);
    QApplication::processEvents();
  }
};

} // namespace

// The frame's editing shortcuts reach the editor past its own keys: each ends sync edit
// before it changes the text, as Enter does, so the twins never take a change they
// cannot follow, and undo goes back over the command, then over the sync edit.
TEST_F(SQLEditorSyncEditTest, AnEditingShortcutEndsSyncEditBeforeItActs)
{
  const struct
  {
    const char* Name;
    Qt::Key Key;
    Qt::KeyboardModifiers Modifiers;
    QString Expected;
  } cases[] = {
    {"undo", Qt::Key_Z, Qt::ControlModifier, Statement},
    {"delete line", Qt::Key_Y, Qt::ControlModifier, QStringLiteral("  order by title")},
    {"delete word backward", Qt::Key_Backspace, Qt::ControlModifier, QStringLiteral("select , code from t\n  order by title")},
    {"delete to line end", Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("select title\n  order by title")},
    {"delete to line start", Qt::Key_T, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral(", code from t\n  order by title")},
    {"clear", Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier, QString()},
    {"select all", Qt::Key_A, Qt::ControlModifier, Renamed},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.Name);
    SQLEditor::TRodizizi& editor = Start();
    QTest::keyClicks(&editor, QStringLiteral("title"));
    ASSERT_EQ(editor.Text(), Renamed);
    Key(test.Key, test.Modifiers);
    EXPECT_FALSE(editor.SyncEdit()->Visible());
    EXPECT_EQ(editor.Text(), test.Expected);
    if (test.Expected != Statement && test.Expected != Renamed)
    {
      Key(Qt::Key_Z, Qt::ControlModifier);
      EXPECT_EQ(editor.Text(), Renamed);
    }
    if (test.Expected != Statement)
      Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), Statement);
    EXPECT_FALSE(editor.Modified());
  }
}

// With "Match case" on only the occurrences written alike follow the edited word; with it
// off every spelling does. Cut and paste through the frame's shortcuts reach them too.
TEST_F(SQLEditorSyncEditTest, TheTwinsFollowTheMatchCaseOptionAndTheClipboardKeys)
{
  const std::pair<bool, QString> cases[] = {
    {true, QStringLiteral("select tip, code from t\n  order by NAME, Name, tip")},
    {false, QStringLiteral("select tip, code from t\n  order by tip, tip, tip")},
  };
  for (const auto& [matchCase, expected] : cases)
  {
    SCOPED_TRACE(matchCase);
    OptionsContainer()->SetSyncEditCaseSensitive(matchCase);
    SQLEditor::TRodizizi& editor = Start(QStringLiteral("select name, code from t\n  order by NAME, Name, name"));
    ASSERT_TRUE(editor.SyncEdit()->Visible());
    QApplication::clipboard()->setText(QStringLiteral("tip"));
    Key(Qt::Key_V, Qt::ControlModifier);
    QTest::keyClicks(&editor, QStringLiteral("s"));
    Key(Qt::Key_Left, Qt::ShiftModifier);
    Key(Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), expected);
    Key(Qt::Key_Escape);
    Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), QStringLiteral("select name, code from t\n  order by NAME, Name, name"));
  }
}

// The frame's other ways of changing the text (Format SQL, an entry of the history put
// into the cleared editor) end sync edit too.
TEST_F(SQLEditorSyncEditTest, FormattingAndHistoryTextEndSyncEdit)
{
  const std::pair<const char*, std::function<void(TSQLEditorFrame&)>> commands[] = {
    {"format", [](TSQLEditorFrame& AFrame) { AFrame.ActionFormatSQL->trigger(); }},
    {"history", [](TSQLEditorFrame& AFrame) { AFrame.InsertSQLIntoRodizizi(QStringLiteral("select 1 from rdb$database"), true); }},
  };
  for (const auto& [name, command] : commands)
  {
    SCOPED_TRACE(name);
    SQLEditor::TRodizizi& editor = Start();
    QTest::keyClicks(&editor, QStringLiteral("title"));
    command(Frame());
    EXPECT_FALSE(editor.SyncEdit()->Visible());
    const QString changed = editor.Text();
    editor.setFocus();
    QTest::keyClicks(&editor, QStringLiteral("x"));
    EXPECT_EQ(editor.Text().size(), changed.size() + 1) << "one character more, typed once";
    for (int undo = 0; undo < 5 && editor.Text() != Statement; ++undo)
      Key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), Statement);
  }
}
