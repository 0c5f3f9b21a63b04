/*
 * Checks how the editor turns a top row or a horizontal pixel offset into scroll bar values and
 * back, and what else reacts to scrolling: wheel-click deltas, shadow strips, the hint label and
 * the caret. The last two tests cover a font change and search settings. Apart from the hint test,
 * a fresh fixture editor is built, given its options and text, and then read back through its
 * getters. Text goes in before a position is set, because the limits depend on the number of rows
 * and on the page size. TRodiziziTestAccess sets the in-selection flag and drives wheel-click
 * scrolling directly, without real input events.
 */
#include "EditorFixture.h"
#include "EditorTestAccess.h"

#include "rodizizi/control/Rodizizi.Caret.Styles.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Minimap.Shadow.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.Search.Base.h"
#include "rodizizi/model/Rodizizi.Search.h"

#include "platform/Scale.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QScrollBar>
#include <QWheelEvent>

namespace {

// An editor whose viewport holds exactly twenty rows.
struct TTwentyScrollRows : TEditorFixture
{
  TTwentyScrollRows() : TEditorFixture(400, 300)
  {
    // The frame takes room on both edges, so it is added twice. The extra half row keeps the page
    // at twenty whole rows without being tight: a pixel lost to layout cannot drop it to nineteen,
    // and half a row is too little for a twenty-first.
    const int height = 20 * Editor->LineHeight() + 2 * Editor->frameWidth() + Editor->LineHeight() / 2;
    Editor->resize(400, height);
    Window.resize(400, height);
  }
};

}  // namespace

TEST(RodiziziScrolling, TopLineClampsToTheRows)
{
  struct TCase
  {
    bool PastEndOfFile;
    bool InSelection;
    int Value;
    int Stored;
  };
  // With 100 rows and a page of 20, the last top line that still fills the page is 100 - 20 + 1 =
  // 81, so 95 becomes 81. The past-end option raises the limit to the last row, so 95 stays and
  // 1000 becomes 100. An in-selection search brings the limit back to 81 even with that option
  // set. Values below 1 become 1.
  const TCase cases[] = {
    {false, false, 95, 81}, {true, false, 95, 95}, {true, true, 95, 81}, {false, false, 0, 1},
    {false, false, -7, 1},  {true, false, 1000, 100}, {false, false, 50, 50},
  };
  for (const TCase& c : cases)
  {
    TTwentyScrollRows f;
    f.Editor->SetText(TEditorFixture::NumberedLines(100));
    // The expected 81 holds only for a page of exactly twenty rows, so a wrong page size ends the
    // test here and not in a misleading clamp failure.
    ASSERT_EQ(f.Editor->VisibleLineCount(), 20);
    f.Editor->Scroll()->SetOption(soPastEndOfFileMarker, c.PastEndOfFile);
    TRodiziziTestAccess::SetInSelection(*f.Editor, c.InSelection);
    f.Editor->SetTopLine(c.Value);
    EXPECT_EQ(f.Editor->TopLine(), c.Stored) << c.Value << " " << c.PastEndOfFile << " " << c.InSelection;
  }
}

TEST(RodiziziScrolling, ScrollBarsFollowTheRowsAndScaleLargeRanges)
{
  using TRange = TCustomRodizizi::TRodiziziScrollBarRange;
  // A range that fits into 32767 passes through unchanged. A larger one is scaled so that its
  // maximum becomes 32767, with page and position shrunk by the same factor: for 40000 rows, a
  // page of 20 comes to about 16.4 and position 20000 to 16383.5 before rounding.
  const TRange small = TCustomRodizizi::ScaledScrollRange(100, 20, 40);
  EXPECT_EQ(small.Max, 100);
  EXPECT_EQ(small.Page, 20);
  EXPECT_EQ(small.Position, 40);
  const TRange large = TCustomRodizizi::ScaledScrollRange(40000, 20, 20000);
  EXPECT_EQ(large.Max, 32767);
  EXPECT_EQ(large.Page, MulDiv(32767, 20, 40000));
  EXPECT_EQ(large.Position, MulDiv(32767, 20000, 40000));

  TTwentyScrollRows f;
  f.Editor->SetText(TEditorFixture::NumberedLines(40000));
  f.Editor->SetTopLine(20000);
  QScrollBar* vertical = f.Editor->verticalScrollBar();
  EXPECT_TRUE(vertical->isVisible());
  // A Qt scroll bar's maximum is the last reachable value, not the end of the range, so the page
  // step has to be added to get the full 32767.
  EXPECT_EQ(vertical->maximum() + vertical->pageStep(), 32767);
  EXPECT_EQ(vertical->value(), MulDiv(32767, 20000, 40000));
  // Dragging the bar maps back in proportion.
  vertical->setValue(MulDiv(32767, 30000, 40000));
  // One step of the bar stands for 40000 / 32767, about 1.22 rows, so a row cannot always be hit
  // exactly and rounding both ways may shift the result a little.
  EXPECT_NEAR(f.Editor->TopLine(), 30000, 2);

  f.Editor->SetText(TEditorFixture::NumberedLines(100));
  f.Editor->SetTopLine(30);
  EXPECT_EQ(vertical->maximum() + vertical->pageStep(), 100);
  EXPECT_EQ(vertical->value(), 29);
  EXPECT_FALSE(f.Editor->horizontalScrollBar()->isVisible());

  // A text shorter than the page needs no bar and shows from its top.
  f.Editor->SetText(TEditorFixture::NumberedLines(5));
  // Five rows on a page of twenty would give a negative limit, 5 - 20 + 1, and the lower bound of
  // 1 wins.
  f.Editor->SetTopLine(3);
  EXPECT_EQ(f.Editor->TopLine(), 1);
  EXPECT_FALSE(vertical->isVisible());
  f.Editor->Scroll()->SetBars(ssNone);
  // A hundred rows would need the bar, so it stays hidden here because of ssNone and not because
  // the text is short.
  f.Editor->SetText(TEditorFixture::NumberedLines(100));
  EXPECT_FALSE(vertical->isVisible());
}

TEST(RodiziziScrolling, HorizontalPosition)
{
  TEditorFixture f;
  f.Editor->SetText(QString(500, QLatin1Char('x')));
  // The position is in pixels, not characters, which is why the maximum below is 500 times the
  // character width.
  f.Editor->SetHorizontalScrollPosition(50);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), 50);
  EXPECT_TRUE(f.Editor->horizontalScrollBar()->isVisible());
  EXPECT_EQ(f.Editor->horizontalScrollBar()->value(), 50);
  f.Editor->SetHorizontalScrollPosition(-4);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), 0);
  EXPECT_EQ(f.Editor->GetHorizontalScrollMax(), 500 * f.Editor->CharWidth());
  // Scrolling past the line end adds one page width, enough to push the longest line fully out of
  // view.
  f.Editor->Scroll()->SetOption(soPastEndOfLine, true);
  EXPECT_EQ(f.Editor->GetHorizontalScrollMax(), 500 * f.Editor->CharWidth() + f.Editor->PageWidth());

  // Wrapped rows fit the page, so a horizontal offset is refused and stays at 0.
  f.Editor->WordWrap()->SetActive(true);
  f.Editor->SetHorizontalScrollPosition(50);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), 0);
  EXPECT_FALSE(f.Editor->horizontalScrollBar()->isVisible());
}

// Wheel-click scrolling: the pointer's direction from the anchor decides, and the zone
// around the anchor moves nothing.
TEST(RodiziziScrolling, WheelClickScrollingHasANeutralZone)
{
  TTwentyScrollRows f;
  f.Editor->SetText(TEditorFixture::NumberedLines(200));
  const QPoint anchor(200, 170);
  TRodiziziTestAccess::StartMouseScrolling(*f.Editor, anchor);
  const int height = f.Editor->LineHeight();
  const int width = f.Editor->CharWidth();
  struct TCase
  {
    QPoint Point;
    QPoint Delta;
  };
  // Offsets are counted in rows and characters, and a started cell counts: one pixel beyond four
  // rows gives 5, one pixel beyond eight characters gives 9. The sign follows the direction from
  // the anchor. All cases share one editor, so each computation has to replace the previous delta
  // and not add to it.
  const TCase cases[] = {
    {anchor, {0, 0}},
    {anchor + QPoint(2, 2), {0, 0}},
    {anchor + QPoint(0, 4 * height + 1), {0, 5}},
    {anchor - QPoint(0, 4 * height + 1), {0, -5}},
    {anchor + QPoint(8 * width + 1, 0), {9, 0}},
    {anchor - QPoint(8 * width + 1, 0), {-9, 0}},
  };
  for (const TCase& c : cases)
  {
    TRodiziziTestAccess::ComputeScrollDeltas(*f.Editor, c.Point);
    EXPECT_EQ(f.Editor->ScrollDelta(), c.Delta) << c.Point.x() << "," << c.Point.y();
    // The timer should run exactly while there is something to scroll, on either axis.
    EXPECT_EQ(TRodiziziTestAccess::MouseScrollTimerActive(*f.Editor), !c.Delta.isNull());
  }
}

TEST(RodiziziScrolling, ShadowAlphas)
{
  struct TCase
  {
    TRodiziziMinimapAlign Align;
    quint8 Alpha;
  };
  // A strip one pixel wide has a single alpha, which shows the end its gradient starts from:
  // opaque for a left-hand minimap, transparent for a right-hand one.
  for (const TCase c : {TCase{maLeft, 255}, TCase{maRight, 0}})
  {
    TEditorFixture f;
    f.Editor->Minimap()->Shadow()->SetWidth(1);
    f.Editor->Minimap()->Shadow()->SetVisible(true);
    f.Editor->Minimap()->SetAlign(c.Align);
    f.Editor->Minimap()->SetVisible(true);
    ASSERT_EQ(f.Editor->MinimapShadowAlphaBytes().size(), 1u);
    EXPECT_EQ(f.Editor->MinimapShadowAlphaBytes()[0], c.Alpha);
    EXPECT_TRUE(f.Editor->MinimapBitmapsExist());
    f.Editor->Minimap()->SetVisible(false);
    // The minimap bitmaps last only as long as it is visible; hiding it has to release them.
    EXPECT_FALSE(f.Editor->MinimapBitmapsExist());
  }

  TEditorFixture f;
  f.Editor->Scroll()->Shadow()->SetWidth(4);
  ASSERT_EQ(f.Editor->ScrollShadowAlphaBytes().size(), 4u);
  EXPECT_EQ(f.Editor->ScrollShadowAlphaBytes()[0], 255);
  EXPECT_EQ(f.Editor->ScrollShadowAlphaBytes()[2], 16);
  QImage bitmap;
  // The bitmap takes its height from the rectangle but its width from the number of alpha entries,
  // hence 2 by 3 and not 10 by 3.
  TCustomRodizizi::FillShadowBitmap(QRect(0, 0, 10, 3), bitmap, {1.0f, 0.5f}, {255, 16}, clRed);
  ASSERT_EQ(bitmap.size(), QSize(2, 3));
  EXPECT_EQ(bitmap.format(), QImage::Format_ARGB32_Premultiplied);
  // The raw scan line is read because QImage::pixel() would undo the premultiplication and return
  // other numbers. The colour factor and the alpha apply separately: half of red 255 is 127.5,
  // rounded to 128, next to the given alpha of 16.
  const auto* row = reinterpret_cast<const QRgb*>(bitmap.constScanLine(2));
  EXPECT_EQ(row[0], qRgba(255, 0, 0, 255));
  EXPECT_EQ(qRed(row[1]), 128);
  EXPECT_EQ(qAlpha(row[1]), 16);
}

TEST(RodiziziScrolling, OneFramelessScrollHintForAllEditors)
{
  QLabel* hint = TCustomRodizizi::GetScrollHintWindow();
  ASSERT_NE(hint, nullptr);
  // The label is shared, so a second call must return the same object and not create another.
  EXPECT_EQ(TCustomRodizizi::GetScrollHintWindow(), hint);
  EXPECT_TRUE(hint->windowFlags().testFlag(Qt::ToolTip));
  EXPECT_TRUE(hint->windowFlags().testFlag(Qt::FramelessWindowHint));
  EXPECT_EQ(hint->maximumWidth(), 200);
}

// The caret takes the new font's size at once, even when the rows and the page stay.
// The wheel moves the text and not the caret: the caret is drawn on its character in
// the scrolled view, and not at all once its line has left the view.
TEST(RodiziziScrolling, TheCaretScrollsWithTheWheel)
{
  TTwentyScrollRows f;
  f.Editor->SetText(TEditorFixture::NumberedLines(100));
  f.Editor->setFocus();
  f.Editor->SetTextPosition({3, 10});
  const int lines = QApplication::wheelScrollLines();
  // Negative angle deltas scroll down, and 120 units make one notch. Grabbing the editor
  // afterwards forces a paint, so the caret state read next belongs to the scrolled view.
  const auto wheel = [&](int ANotches) {
    const QPointF inside(100, 50);
    QWheelEvent event(inside, f.Editor->viewport()->mapToGlobal(inside), {}, {0, -120 * ANotches}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.Editor->viewport(), &event);
    (void)f.Editor->grab();
  };
  wheel(1);
  ASSERT_EQ(f.Editor->TopLine(), 1 + lines);
  const QPoint cell = f.Editor->ViewPositionToPixels(f.Editor->TextToViewPosition({3, 10}));
  EXPECT_EQ(f.Editor->CaretRect().topLeft(), cell);
  EXPECT_TRUE(f.Editor->CaretShown());
  // Lines in a text position count from zero, so {3, 10} is row 11. With three lines per notch the
  // first turn shows row 4 at the top and keeps row 11 in view; ten more notches bring row 34 to
  // the top.
  wheel(10);
  EXPECT_FALSE(f.Editor->CaretShown()) << "line 11 is above the view";
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{3, 10}));
}

TEST(RodiziziScrolling, AFontChangeRemakesTheCaret)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("text"));
  // A block caret fills a whole character cell, so its size can be compared directly with the
  // character width and line height.
  f.Editor->Caret()->Styles()->SetInsert(csBlock);
  f.Editor->SetAlwaysShowCaret(true);
  const QSize before = f.Editor->CaretRect().size();
  EXPECT_EQ(before, QSize(f.Editor->CharWidth(), f.Editor->LineHeight()));
  f.Editor->Fonts()->Text()->SetSize(f.Editor->Fonts()->Text()->Size() + 6);
  EXPECT_EQ(f.Editor->CaretRect().size(), QSize(f.Editor->CharWidth(), f.Editor->LineHeight()));
  // Without this check the test would also pass if neither the cell nor the caret had changed.
  EXPECT_NE(f.Editor->CaretRect().size(), before);
}

// A new engine kind makes a new engine and says so; in-selection search takes the
// selected words whole and lets the selection go.
TEST(RodiziziScrolling, SearchChangesTakeEffectAtOnce)
{
  TEditorFixture f;
  int engineChanges = 0;
  f.Editor->OnSearchEngineChanged = [&](TCustomRodizizi*) { ++engineChanges; };
  f.Editor->Search()->SetEngine(seRegularExpression);
  EXPECT_EQ(f.Editor->SearchEngine()->Engine(), seRegularExpression);
  EXPECT_EQ(engineChanges, 1);

  f.Editor->SetText(QStringLiteral("select alpha, beta\nfrom gamma"));
  // Characters count from one. The begin lies inside "alpha", which starts at 8, and the end
  // inside "from", which ends before 5, so the range widens outwards to {8, 0} and {5, 1}.
  f.Editor->SetSelectionBeginPosition({10, 0});
  f.Editor->SetSelectionEndPosition({3, 1});
  f.Editor->SetTextPosition({3, 1});
  f.Editor->Search()->InSelection().SetActive(true);
  const TRodiziziSearchInSelection& range = f.Editor->Search()->InSelection();
  EXPECT_EQ(range.SelectionBeginPosition, (TRodiziziTextPosition{8, 0}));
  EXPECT_EQ(range.SelectionEndPosition, (TRodiziziTextPosition{5, 1}));
  EXPECT_FALSE(f.Editor->SelectionAvailable());

  // Leaving it keeps the selection.
  f.Editor->SetSelectionBeginPosition({1, 0});
  f.Editor->SetSelectionEndPosition({4, 0});
  f.Editor->Search()->InSelection().SetActive(false);
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("sel"));
}
