/*
 * Checks block indent and unindent: which lines change and by how much, where the ends of the
 * selection land, and that a single undo takes the whole change back. A table of cases runs
 * through one parameterized body, on a new editor for each of three line breaks; a separate test
 * covers the caret without a selection and its limits. Positions are written as character, counted
 * from 1, and line, counted from 0.
 */
#include "EditorFixture.h"

#include "tests/support/CaseName.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <gtest/gtest.h>

namespace {

// One table row: text, selection and settings, then the text and selection that must result.
// Indent chooses the command and also the tab width that Prepare sets.
struct TBlockCase
{
  const char* Name;
  QStringList Lines;
  TRodiziziTextPosition Begin;
  TRodiziziTextPosition End;
  bool Column;
  bool Indent;
  bool TabsToSpaces;
  QStringList Expected;
  TRodiziziTextPosition ExpectedBegin;
  TRodiziziTextPosition ExpectedEnd;
};

const QStringList Five{QStringLiteral("one a"), QStringLiteral("two bb"), QStringLiteral("three"),
                       QStringLiteral("four d"), QStringLiteral("five")};

const TBlockCase BlockCases[] = {
  {"indent spans the lines of both ends", Five, {5, 1}, {3, 3}, false, true, true,
   {"one a", "  two bb", "  three", "  four d", "five"}, {7, 1}, {5, 3}},
  {"an end at the start of a line leaves that line", Five, {5, 1}, {1, 3}, false, true, true,
   {"one a", "  two bb", "  three", "four d", "five"}, {7, 1}, {1, 3}},
  {"indent with a tab", Five, {2, 0}, {2, 1}, false, true, false,
   {"\tone a", "\ttwo bb", "three", "four d", "five"}, {3, 0}, {3, 1}},
  {"column indent goes in at the begin's character", Five, {3, 0}, {4, 2}, true, true, true,
   {"on  e a", "tw  o bb", "th  ree", "four d", "five"}, {5, 0}, {6, 2}},
  {"unindent two spaces and a tab, and four of six spaces", {"  \tx", "      y", "z"}, {1, 0}, {4, 1}, false, false,
   true, {"x", "  y", "z"}, {1, 0}, {1, 1}},
  {"unindent a tab first, then spaces up to the width", {"\t  a", "   \tb", "    \tc"}, {2, 0}, {6, 2}, false, false,
   true, {"  a", "b", "\tc"}, {1, 0}, {2, 2}},
  {"column unindent at the left character", {"ab    x", "cd  y", "efgh"}, {3, 0}, {4, 2}, true, false, true,
   {"abx", "cdy", "efgh"}, {3, 0}, {4, 2}},
};

class RodiziziBlockIndent : public ::testing::TestWithParam<TBlockCase>
{};

// The text goes in before the selection, whose positions refer to it. The caret is put at the
// block's end.
void Prepare(TEditorFixture& AFixture, const TBlockCase& ACase, const QString& ALineBreak)
{
  TCustomRodizizi& editor = *AFixture.Editor;
  // The expected texts in the table are built on these widths; changing one means changing the
  // rows too.
  editor.Tabs()->SetWidth(ACase.Indent ? 2 : 4);
  editor.Tabs()->SetOption(toTabsToSpaces, ACase.TabsToSpaces);
  editor.SetText(ACase.Lines.join(ALineBreak));
  editor.Selection()->SetActiveMode(ACase.Column ? smColumn : smNormal);
  editor.SetTextPositionAndSelection(ACase.End, ACase.Begin, ACase.End);
}

}  // namespace

TEST_P(RodiziziBlockIndent, ChangesTheLinesAndUndoesAndRedoesInOneStep)
{
  const TBlockCase& c = GetParam();
  for (const QString& lineBreak : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")})
  {
    SCOPED_TRACE(lineBreak.size() == 2 ? "CR LF" : lineBreak == QStringLiteral("\n") ? "LF" : "CR");
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    Prepare(f, c, lineBreak);
    const QString before = editor.Text();
    if (c.Indent)
      editor.DoBlockIndent();
    else
      editor.DoBlockUnindent();
    const QString after = c.Expected.join(lineBreak);
    EXPECT_EQ(editor.Text(), after);
    EXPECT_EQ(editor.SelectionBeginPosition(), c.ExpectedBegin);
    EXPECT_EQ(editor.SelectionEndPosition(), c.ExpectedEnd);
    EXPECT_EQ(editor.Selection()->ActiveMode(), c.Column ? smColumn : smNormal);

    editor.DoUndo();
    EXPECT_EQ(editor.Text(), before);
    // Nothing more to undo after one step: the lines were recorded together, and loading the text
    // left no step of its own.
    EXPECT_FALSE(editor.CanUndo());
    editor.DoRedo();
    EXPECT_EQ(editor.Text(), after);
    EXPECT_FALSE(editor.CanRedo());
    EXPECT_EQ(editor.Selection()->ActiveMode(), c.Column ? smColumn : smNormal);
    // For a column block the ends are not compared after redo, just the text and the mode.
    if (!c.Column)
    {
      EXPECT_EQ(editor.SelectionBeginPosition(), c.ExpectedBegin);
      EXPECT_EQ(editor.SelectionEndPosition(), c.ExpectedEnd);
    }
    // Redo must leave a step that can be undone once more.
    editor.DoUndo();
    EXPECT_EQ(editor.Text(), before);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, RodiziziBlockIndent, ::testing::ValuesIn(BlockCases), TCaseName());

TEST(RodiziziBlockIndentCaret, WithoutSelectionTheCaretLineIndentsAndTheCaretFollows)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.Tabs()->SetWidth(4);
  editor.Tabs()->SetOption(toTabsToSpaces, true);
  editor.SetText(QStringLiteral("a\nb"));
  editor.SetTextPosition({1, 1});
  editor.DoBlockIndent();
  EXPECT_EQ(editor.Text(), QStringLiteral("a\n    b"));
  // The caret moves by the four inserted spaces, from character 1 to 5.
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{5, 1}));
  EXPECT_FALSE(editor.SelectionAvailable());

  // Unindent wants a selection.
  editor.DoBlockUnindent();
  EXPECT_EQ(editor.Text(), QStringLiteral("a\n    b"));

  // The caret's own line gives back only what it lost, not below character 1.
  editor.SetText(QStringLiteral("  ab\n    cd"));
  // The selection is given backwards, with the caret at its upper end. That line has two spaces to
  // lose, so 2 - 2 would be 0 and the caret stops at 1.
  editor.SetTextPositionAndSelection({2, 0}, {4, 1}, {2, 0});
  editor.DoBlockUnindent();
  EXPECT_EQ(editor.Text(), QStringLiteral("ab\ncd"));
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{1, 0}));

  // Nothing to take away records nothing.
  editor.SetText(QStringLiteral("ab\ncd"));
  editor.SelectAll();
  editor.DoBlockUnindent();
  // This also needs SetText to have dropped the undo step of the unindent above.
  EXPECT_FALSE(editor.CanUndo());
}
