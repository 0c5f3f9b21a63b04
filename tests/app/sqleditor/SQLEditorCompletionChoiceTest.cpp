// A name chosen from the SQL editor's completion list takes the place of the name as the
// user began to type it, also where that beginning holds characters that end a word
// elsewhere: the dollar of the system names, the quote of a quoted name.
#include "tests/app/sqleditor/CompletionPopup.h"
#include "tests/app/sqleditor/SQLEditorObjectsFixture.h"

namespace {

// Moves the list's selection down to the row of that keyword; false when it has none.
bool SelectRowOf(TRodiziziCompletionProposalPopupWindow& AList, const QString& AKeyword)
{
  for (int row = 0; row < int(AList.ItemIndexArray().size()); ++row)
    if (AList.Items().Items(AList.ItemIndexArray()[std::size_t(row)]).Keyword == AKeyword)
    {
      while (AList.SelectedLine() < row)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      return true;
    }
  return false;
}

} // namespace

TEST_F(SQLEditorObjectsTest, AChosenNameReplacesWhatWasTypedOfIt)
{
  const struct
  {
    const char* Name;
    bool MatchCase;
    const char* Typed;
    const char* Chosen;
    const char* Expected;
  } cases[] = {
    {"system table", true, "select * from RDB$DATAB", "RDB$DATABASE", "select * from RDB$DATABASE"},
    {"system table typed in lower case", false, "select * from rdb$datab", "RDB$DATABASE", "select * from RDB$DATABASE"},
    {"monitoring column", true, "select MON$DATABASE_N", "MON$DATABASE_NAME", "select MON$DATABASE_NAME"},
    {"quoted name", true, "select * from \"Ord", "\"Order\"", "select * from \"Order\""},
    {"quoted name with a blank", false, "select * from \"mixed v", "\"Mixed View\"", "select * from \"Mixed View\""},
    {"plain name", false, "select * from cust", "CUSTOMER", "select * from CUSTOMER"},
    {"name after a point", true, "select c.CUST", "CUSTOMER", "select c.CUSTOMER"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.Name);
    OptionsContainer()->SetCompletionProposalCaseSensitive(test.MatchCase);
    Frame().ApplyOptionsToEditorTabs();
    SQLEditor::TRodizizi& editor = Editor();
    editor.SetText(QString());
    FHost.activateWindow();
    editor.setFocus();
    QTest::keyClicks(&editor, QString::fromUtf8(test.Typed));
    const QString typed = editor.Text();
    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    QApplication::processEvents();
    TRodiziziCompletionProposalPopupWindow* list = ShownCompletionPopup();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(SelectRowOf(*list, QString::fromUtf8(test.Chosen)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_EQ(editor.Text(), typed) << "Escape";
    QTest::keyClick(&editor, Qt::Key_Space, Qt::ControlModifier);
    QApplication::processEvents();
    list = ShownCompletionPopup();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(SelectRowOf(*list, QString::fromUtf8(test.Chosen)));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QApplication::processEvents();
    EXPECT_EQ(editor.Text(), QString::fromUtf8(test.Expected));
    EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{int(editor.Text().size()) + 1, 0}));
    QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(editor.Text(), typed) << "one undo";
    if (ShownCompletionPopup())
      editor.CloseCompletionProposal();
  }
}
