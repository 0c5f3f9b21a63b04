/*
 * Checks the editor control from its creation to its destruction: what it starts with, how changes
 * to its option objects reach it, what setting a text resets, and how one control shows another's
 * lines. Each test builds its own TEditorFixture and works on its Editor. Where two controls share
 * lines and undo lists, the moment at which one of them is destroyed or unhooked is the point of
 * the test. Text positions count characters from 1 and lines from 0, while rows and view positions
 * count from 1.
 */
#include "tests/rodizizi/control/EditorFixture.h"

#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.Base.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <gtest/gtest.h>

namespace {

// Packs the options into a number, with the enumerator's value as the bit number, so that one
// comparison checks the options in the loop's range together. The shift gives an unsigned int,
// hence the cast back; a value above 15 would not fit the 16 bits.
quint16 OptionMask(const TRodiziziOptions& AOptions)
{
  quint16 mask = 0;
  for (int i = eoAddHTMLCodeToClipboard; i <= eoTrailingLineBreak; ++i)
    if (AOptions.Contains(TRodiziziOption(i)))
      mask = quint16(mask | (1u << i));
  return mask;
}

}  // namespace

TEST(RodiziziLifeCycle, ANewControlStartsEmptyAtTheFirstPosition)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  EXPECT_EQ(editor.Lines()->Count(), 1);
  EXPECT_EQ(editor.Text(), QString());
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{1, 0}));
  EXPECT_EQ(editor.ViewPosition(), (TRodiziziViewPosition{1, 1}));
  EXPECT_EQ(editor.TopLine(), 1);
  EXPECT_FALSE(editor.SelectionAvailable());
  EXPECT_EQ(editor.SelectionBeginPosition(), editor.SelectionEndPosition());
  EXPECT_FALSE(editor.Modified());
  // 0x09F6 is 0000 1001 1111 0110 in binary: the options with the values 1, 2, 4 to 8 and 11 are
  // on, the others in the mask's range are off. Reordering the enumeration changes this number as
  // well as changing a default does.
  EXPECT_EQ(OptionMask(editor.Options()), 0x09F6);
  EXPECT_EQ(editor.ZoomPercentage(), 100);
  EXPECT_EQ(editor.ZoomDivider(), 0);
  EXPECT_EQ(editor.Theme(), nullptr);
  EXPECT_FALSE(editor.ReadOnly());
  EXPECT_TRUE(editor.WantReturns());
  EXPECT_TRUE(editor.CanChangeSize());
  EXPECT_EQ(editor.MaxLength(), 0);
  EXPECT_EQ(editor.OvertypeMode(), omInsert);
  EXPECT_EQ(editor.BorderStyle(), bsSingle);
  EXPECT_EQ(editor.LineSpacing(), 0);
  EXPECT_EQ(editor.Lines(), editor.OwnLines());
  EXPECT_EQ(editor.Lines()->TabWidth(), editor.Tabs()->Width());
  EXPECT_EQ(editor.Highlighter()->Lines(), editor.Lines());
  EXPECT_GT(editor.KeyCommands()->Count(), 0);
  ASSERT_NE(editor.SearchEngine(), nullptr);
  EXPECT_EQ(editor.SearchEngine()->Engine(), seNormal);
  EXPECT_EQ(editor.Bookmarks()->Count(), 0);
  EXPECT_EQ(editor.Marks()->Count(), 0);
  EXPECT_GT(editor.CharWidth(), 0);
  EXPECT_EQ(editor.LineHeight(), editor.PaintHelper()->CharHeight());
  // The width covers both columns left of the text, so the folding column counts here even though
  // it is a separate object.
  EXPECT_EQ(editor.LeftMarginWidth(), editor.LeftMargin()->GetWidth() + editor.CodeFolding()->GetWidth());
}

TEST(RodiziziLifeCycle, MouseScrollCursorsExistForTheEightDirectionsOnly)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  for (int index : {-1, 8, 100})
    EXPECT_EQ(editor.GetMouseScrollCursors(index), nullptr) << index;
  for (int index = 0; index < 8; ++index)
  {
    const QCursor* cursor = editor.GetMouseScrollCursors(index);
    ASSERT_NE(cursor, nullptr);
    EXPECT_FALSE(cursor->pixmap().isNull()) << index;
    EXPECT_EQ(cursor->hotSpot(), QPoint(16, 16));
  }
  editor.SetMouseScrollCursors(8, QCursor(Qt::CrossCursor));
  editor.SetMouseScrollCursors(-1, QCursor(Qt::CrossCursor));
  // Index 7 still has its bitmap cursor, so the two calls above were ignored and not moved to the
  // nearest valid index. The call with 3 then shows that a valid index does replace the cursor.
  EXPECT_EQ(editor.GetMouseScrollCursors(7)->shape(), Qt::BitmapCursor);
  editor.SetMouseScrollCursors(3, QCursor(Qt::CrossCursor));
  EXPECT_EQ(editor.GetMouseScrollCursors(3)->shape(), Qt::CrossCursor);
}

TEST(RodiziziLifeCycle, KeyCommandsAreCopiedAndNullEmptiesThem)
{
  TEditorFixture f;
  TRodiziziKeyCommands other;
  other.Add(TKeyCommands::Char, TShiftState{ssCtrl}, 'Q');
  f.Editor->SetKeyCommands(&other);
  ASSERT_EQ(f.Editor->KeyCommands()->Count(), 1);
  EXPECT_EQ(f.Editor->KeyCommands()->Items(0)->Key(), 'Q');
  // Equal content at a different address: the control holds its own command, so the local list can
  // go out of scope before the editor does.
  EXPECT_NE(f.Editor->KeyCommands()->Items(0), other.Items(0));
  f.Editor->SetKeyCommands(nullptr);
  EXPECT_EQ(f.Editor->KeyCommands()->Count(), 0);
}

TEST(RodiziziLifeCycle, UpdateColorsSetsEveryFontColourButTheMinimaps)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  TRodiziziColors& colors = *editor.Colors();
  colors.SetEditorBackground(clYellow);
  colors.SetEditorForeground(clNavy);
  colors.SetCodeFoldingHintText(clMaroon);
  colors.SetCompletionProposalForeground(clGreen);
  colors.SetLeftMarginLineNumbers(clOlive);
  colors.SetRulerNumbers(clPurple);
  // The minimap's font gets a colour of its own before the update, so that finding red afterwards
  // proves that UpdateColors passed it over.
  editor.Fonts()->Minimap()->SetColor(clRed);
  editor.UpdateColors();
  const TRodiziziFonts& fonts = *editor.Fonts();
  EXPECT_EQ(fonts.Text()->Color(), clNavy);
  EXPECT_EQ(fonts.CodeFoldingHint()->Color(), clMaroon);
  EXPECT_EQ(fonts.CompletionProposal()->Color(), clGreen);
  EXPECT_EQ(fonts.LineNumbers()->Color(), clOlive);
  EXPECT_EQ(fonts.Ruler()->Color(), clPurple);
  EXPECT_EQ(fonts.Minimap()->Color(), clRed);
  EXPECT_EQ(editor.viewport()->palette().color(QPalette::Window), QColor(Qt::yellow));
}

// Every option object reaches the control through its change handler.
TEST(RodiziziLifeCycle, OptionChangesReachTheControl)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  struct TCase
  {
    const char* Name;
    std::function<void()> Change;
    std::function<bool()> Reached;
  };
  // The cases run in this order on one editor and build on each other. The margin is first fixed
  // at 31, then hidden, which leaves the folding column's width, and then folding is shown, so
  // that the total is that column alone. Moving a margin case changes what the next one has to
  // expect.
  const TCase cases[] = {
    {"tab width", [&] { editor.Tabs()->SetWidth(7); }, [&] { return editor.Lines()->TabWidth() == 7; }},
    {"tab columns", [&] { editor.Tabs()->SetOptions({}); }, [&] { return !editor.Lines()->Columns(); }},
    {"left margin",
     [&] {
       editor.LeftMargin()->SetAutosize(false);
       editor.LeftMargin()->SetWidth(31);
     },
     [&] { return editor.LeftMarginWidth() == 31 + editor.CodeFolding()->GetWidth(); }},
    {"left margin hidden", [&] { editor.LeftMargin()->SetVisible(false); },
     [&] { return editor.LeftMarginWidth() == editor.CodeFolding()->GetWidth(); }},
    {"code folding", [&] { editor.CodeFolding()->SetVisible(true); },
     [&] { return editor.LeftMarginWidth() == editor.CodeFolding()->Width(); }},
    // Colour setters notify only while designing; whoever sets them calls the handler.
    {"colours", [&] { editor.Colors()->SetEditorBackground(clAqua); editor.Colors()->OnChange(editor.Colors()); },
     [&] { return editor.viewport()->palette().color(QPalette::Window) == QColor(Qt::cyan); }},
    {"replace engine", [&] { editor.Replace()->SetEngine(seRegularExpression); },
     [&] { return editor.SearchEngine()->Engine() == seRegularExpression; }},
  };
  for (const TCase& c : cases)
  {
    c.Change();
    EXPECT_TRUE(c.Reached()) << c.Name;
  }
}

// The control's option objects are the ones the application's settings are written into.
TEST(RodiziziLifeCycle, TheOptionObjectsAreTheOnesThatSetUpTheControl)
{
  TEditorFixture f;
  TRodiziziOptionObjects& options = *f.Editor;
  options.Tabs()->SetWidth(5);
  options.SetOptions(options.Options() + eoDropFiles);
  options.Lines()->SetLineBreak(lbLF);
  EXPECT_EQ(f.Editor->Lines()->TabWidth(), 5);
  EXPECT_TRUE(f.Editor->acceptDrops());
  EXPECT_EQ(f.Editor->Lines()->DefaultLineBreak(), QStringLiteral("\n"));
}

TEST(RodiziziLifeCycle, SettingTheTextDropsFoldsAndRebuildsTheRows)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(TEditorFixture::NumberedLines(12));
  EXPECT_EQ(editor.LineNumbersCount(), 12);
  TRodiziziCodeFoldingRange* range =
    editor.AllCodeFoldingRanges()->Add(editor.AllCodeFoldingRanges(), 2, 0, 0, nullptr, 6);
  editor.CodeFoldingCollapse(range);
  EXPECT_EQ(editor.RowToLineNumber(3), 7);
  editor.SetText(TEditorFixture::NumberedLines(3));
  EXPECT_EQ(editor.AllCodeFoldingRanges()->AllCount(), 0);
  EXPECT_EQ(editor.LineNumbersCount(), 3);
  EXPECT_EQ(editor.RowToLineNumber(3), 3);
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{1, 0}));
  EXPECT_FALSE(editor.UndoList()->CanUndo());
}

// A control that shows another's lines frees only its own when it goes, and hands the
// other control its handlers back.
TEST(RodiziziLifeCycle, DestroyingAControlThatShowsAnothersLinesLeavesThemAlone)
{
  // The owner lives in the outer scope and the viewer in the inner one, so the viewer is destroyed
  // first, while the lines and undo lists it borrowed are still in use.
  TEditorFixture owner;
  owner.Editor->SetText(QStringLiteral("a\nb"));
  TRodiziziLines* lines = owner.Editor->Lines();
  TRodiziziUndoList* undo = owner.Editor->UndoList();
  {
    TEditorFixture viewer;
    TRodiziziLines* ownLines = viewer.Editor->Lines();
    viewer.Editor->HookEditorLines(lines, undo, owner.Editor->RedoList());
    EXPECT_EQ(viewer.Editor->Lines(), lines);
    EXPECT_EQ(viewer.Editor->UndoList(), undo);
    EXPECT_EQ(viewer.Editor->Text(), QStringLiteral("a\nb"));
    EXPECT_EQ(viewer.Editor->OwnLines(), ownLines);
    // Both controls follow a change of the shared text.
    lines->SetTextStr(QStringLiteral("x\ny\nz"));
    EXPECT_EQ(owner.Editor->LineNumbersCount(), 3);
    EXPECT_EQ(viewer.Editor->LineNumberToRow(3), 3);
    EXPECT_EQ(viewer.Editor->LineNumbersCount(), 3);
  }
  EXPECT_EQ(owner.Editor->Lines(), lines);
  EXPECT_EQ(lines->Count(), 3);
  // Changing the lines and the undo list after the viewer has gone shows that both still exist and
  // that the owner is still told of changes.
  lines->SetTextStr(QStringLiteral("1\n2\n3\n4"));
  EXPECT_EQ(owner.Editor->LineNumbersCount(), 4);
  undo->AddChange(crInsert, {1, 0}, {1, 0}, {2, 0}, QStringLiteral("1"), smNormal);
  EXPECT_TRUE(owner.Editor->UndoList()->CanUndo());
}

TEST(RodiziziLifeCycle, UnhookingReturnsToTheOwnText)
{
  TEditorFixture owner;
  TEditorFixture viewer;
  owner.Editor->SetText(QStringLiteral("shared"));
  viewer.Editor->SetText(QStringLiteral("own\ntext"));
  viewer.Editor->HookEditorLines(owner.Editor->Lines(), owner.Editor->UndoList(), owner.Editor->RedoList());
  EXPECT_EQ(viewer.Editor->Text(), QStringLiteral("shared"));
  viewer.Editor->UnhookEditorLines();
  // The viewer's own text was kept while it showed the shared lines, and comes back unchanged. The
  // highlighter has to switch back with it, or it would go on reading the owner's lines.
  EXPECT_EQ(viewer.Editor->Text(), QStringLiteral("own\ntext"));
  EXPECT_EQ(viewer.Editor->Highlighter()->Lines(), viewer.Editor->Lines());
  owner.Editor->Lines()->SetTextStr(QStringLiteral("p\nq\nr"));
  EXPECT_EQ(owner.Editor->LineNumbersCount(), 3);
}
