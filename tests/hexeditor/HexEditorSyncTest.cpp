/*
 * Tests SyncView, with which one editor takes over the scroll position, caret and selection of
 * another, optionally shifted by a byte offset. The cores run without a window, so the fixture
 * gives them their sizes and equal data. The last test links both editors through their events to
 * show that mutual following ends.
 */
#include "tests/hexeditor/HexEditorTestUtils.h"

#include <QCoreApplication>

namespace
{

// Two editors side by side, B following A.
class HexEditorSync : public ::testing::Test
{
protected:
  HexEditorSync()
  {
    for (THexEditorCore* editor : {&A, &B})
    {
      // With characters 16 pixels high, the client height of 400 shows 25 rows.
      editor->SetCharSize(8, 16);
      editor->SetClientSize(1000, 400);
      Load(*editor, Counting(1000));
    }
  }

  static void CaretTo(THexEditorCore& AEditor, int APosition, bool AInCharField = false)
  {
    const TGridCoord cell = AEditor.GetCursorAtPos(APosition, AInCharField);
    AEditor.DoMoveColRow(cell.X, cell.Y, true);
  }

  THexEditorCore A;
  THexEditorCore B;
};

}

TEST_F(HexEditorSync, SameLayoutTakesScrollCaretAndSelection)
{
  CaretTo(A, 500, true);
  // Byte 500 is on row 500 / 16 + 2 = 33, so the caret stays in view below top row 20.
  A.SetTopRow(20);
  A.SelectRange(498, 503);
  B.SyncView(A, 0);
  EXPECT_EQ(B.TopRow(), 20);
  EXPECT_EQ(B.Col(), A.Col());
  EXPECT_EQ(B.Row(), A.Row());
  EXPECT_EQ(B.SelStart(), 498);
  EXPECT_EQ(B.SelEnd(), 503);
  // A selection cleared in the source has to vanish in the follower too.
  A.ResetSelection(true);
  B.SyncView(A, 0);
  EXPECT_FALSE(B.HasSelection());
}

TEST_F(HexEditorSync, OffsetsAndOtherLayouts)
{
  struct TCase
  {
    const char* Name;
    int BytesPerRow;
    int SourcePosition;
    int Offset;
    int Expected;
  } cases[] = {
    {"an offset moves the caret", 16, 100, 16, 116},
    {"and stops at the data's end", 16, 990, 16, 999},
    {"and at its start", 16, 3, -16, 0},
    {"another row length keeps the position", 8, 100, 0, 100},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    B.SetBytesPerRow(c.BytesPerRow);
    CaretTo(A, c.SourcePosition, true);
    A.SelectRange(c.SourcePosition, c.SourcePosition + 1);
    B.SyncView(A, c.Offset);
    EXPECT_EQ(B.CaretPosition(), c.Expected);
    EXPECT_TRUE(B.InCharField()) << "in the source's pane";
    EXPECT_EQ(B.SelStart(), qBound(0, c.SourcePosition + c.Offset, 999));
    B.SetBytesPerRow(16);
  }
}

TEST_F(HexEditorSync, AScrolledOutCaretLeadsByTheTopRow)
{
  CaretTo(A, 0);
  A.SetTopRow(40);
  B.SetBytesPerRow(8);
  B.SyncView(A, 0);
  // A's top-left byte is (40 - 2) * 16 = 608, on B's row 608 / 8 + 2.
  EXPECT_EQ(B.TopRow(), 78);
  EXPECT_FALSE(B.InCharField());
}

TEST_F(HexEditorSync, EditorsThatFollowEachOtherComeToRest)
{
  int calls = 0;
  // Each sync may fire the other editor's events, which sync back. The chain ends only if a sync
  // that finds nothing to change fires no event.
  A.OnTopLeftChanged = [&](THexEditorCore*) { ++calls, B.SyncView(A, 0); };
  B.OnTopLeftChanged = [&](THexEditorCore*) { ++calls, A.SyncView(B, 0); };
  A.OnSelectionChanged = [&](THexEditorCore*) { ++calls, B.SyncView(A, 0); };
  B.OnSelectionChanged = [&](THexEditorCore*) { ++calls, A.SyncView(B, 0); };
  A.KeyDown(Qt::Key_PageDown, Qt::NoModifier);
  A.SelectRange(400, 420);
  B.KeyDown(Qt::Key_Down, Qt::NoModifier);
  // -1 differs from any count, so events are processed at least once; the loop stops after a pass
  // without new calls.
  int previous = -1;
  for (int pass = 0; pass < 10 && calls != previous; ++pass)
  {
    previous = calls;
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(calls, previous) << "no more calls after a few passes";
  EXPECT_LT(calls, 12);
  EXPECT_EQ(A.TopRow(), B.TopRow());
  EXPECT_EQ(A.CaretPosition(), B.CaretPosition());
}
