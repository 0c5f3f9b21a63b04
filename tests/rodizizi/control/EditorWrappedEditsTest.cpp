// Caret moves over a line that word wrap shows on several rows.
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/EditorKeys.h"

#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"

#include <gtest/gtest.h>

// Up and Down keep the caret's column on every row, also at column 1, where the start
// of a row is the same place in the text as the end of the row before it.
TEST(RodiziziWrappedEdits, UpAndDownKeepTheColumnOnEveryRow)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.RightMargin()->SetPosition(8);
  editor.WordWrap()->SetWidth(wwwRightMargin);
  editor.WordWrap()->SetActive(true);
  editor.SetText(QStringLiteral("top\nfoo bar baz qux\nend"));
  ASSERT_EQ(editor.LineNumbersCount(), 4);
  for (const int column : {1, 3})
  {
    SCOPED_TRACE(column);
    editor.SetTextPosition({column, 0});
    const TRodiziziTextPosition down[] = {{column, 1}, {column + 8, 1}, {column, 2}};
    for (int row = 2; row <= 4; ++row)
    {
      Press(editor, {Qt::Key_Down});
      EXPECT_EQ(editor.ViewPosition(), (TRodiziziViewPosition{column, row}));
      EXPECT_EQ(editor.TextPosition(), down[row - 2]);
    }
    for (int row = 3; row >= 1; --row)
    {
      Press(editor, {Qt::Key_Up});
      EXPECT_EQ(editor.ViewPosition(), (TRodiziziViewPosition{column, row}));
    }
  }
  // Typing at the start of the second row puts the text there.
  editor.SetTextPosition({1, 1});
  Press(editor, {Qt::Key_Down});
  Press(editor, {Qt::Key_X, Qt::NoModifier, QStringLiteral("x")});
  EXPECT_EQ(editor.Lines()->Get(1), QStringLiteral("foo bar xbaz qux"));
}
