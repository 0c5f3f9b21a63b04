// Bookmarks and marks: their order, indexes and images, the events around placing and
// deleting them, and the left margin's clicks and colour menu, driven by QTest.
#include "tests/rodizizi/control/EditorFixture.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.LeftMargin.Bookmarks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.Marks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.MarksPanel.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Marks.h"

#include <QCoreApplication>
#include <QDir>
#include <QMenu>
#include <gtest/gtest.h>

namespace {

using TPos = TRodiziziTextPosition;

// An editor of twelve numbered lines whose marker events are written down in order.
class MarksFixture : public TEditorFixture
{
public:
  // Handlers go in after the text is set and capture this, appending to Events in the order the
  // editor calls them, so a test can compare whole sequences of events.
  MarksFixture() : TEditorFixture(500, 300)
  {
    Editor->SetText(NumberedLines(12));
    // AImageIndex is the value handed to SetBookmark, not the one the bookmark ends up with: a
    // bookmark placed without an image logs "image -1".
    Editor->OnAfterBookmarkPlaced = [this](TCustomRodizizi*, int AIndex, int AImageIndex, const TPos& APosition) {
      Events << QStringLiteral("placed %1 image %2 line %3").arg(AIndex).arg(AImageIndex).arg(APosition.Line);
    };
    Editor->OnAfterDeleteBookmark = [this](TCustomRodizizi*, TRodiziziMark* ABookmark) {
      Events << QStringLiteral("deleted %1").arg(ABookmark->Index);
    };
    // AMark is a reference to the editor's pointer, so setting it to null keeps the mark out. The
    // index is logged first, while the pointer can still be read.
    Editor->OnBeforeMarkPlaced = [this](TCustomRodizizi*, TRodiziziMark*& AMark) {
      Events << QStringLiteral("before mark %1").arg(AMark->Index);
      if (VetoMarks)
        AMark = nullptr;
    };
    Editor->OnAfterMarkPlaced = [this](TCustomRodizizi*) { Events << QStringLiteral("after mark"); };
    Editor->OnBeforeDeleteMark = [this](TCustomRodizizi*, TRodiziziMark*& AMark) {
      Events << QStringLiteral("before delete %1").arg(AMark->Index);
    };
    Editor->OnAfterDeleteMark = [this](TCustomRodizizi*) { Events << QStringLiteral("after delete"); };
  }

  // Keeps the order of the list, so comparing the result checks the sorting as well as the
  // contents.
  static QList<int> LinesOf(const TRodiziziMarkList& AList)
  {
    QList<int> lines;
    for (int i = 0; i < AList.Count(); ++i)
      lines << AList.Items(i)->Line;
    return lines;
  }
  static QList<int> IndexesOf(const TRodiziziMarkList& AList)
  {
    QList<int> indexes;
    for (int i = 0; i < AList.Count(); ++i)
      indexes << AList.Items(i)->Index;
    return indexes;
  }

  // Half a row down into the 0-based line, at x inside the marks panel.
  QPoint MarginPoint(int ALine, int X = 5) const
  {
    return {X, (Editor->LineNumberToRow(ALine + 1) - Editor->TopLine()) * Editor->LineHeight() + Editor->LineHeight() / 2};
  }

  void Save(const QString& AName) const
  {
    // The folder sits beside the test program and is made first, because saving a picture does not
    // create missing folders.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/editor-pictures");
    QDir().mkpath(folder);
    Editor->grab().save(folder + QLatin1Char('/') + AName + QStringLiteral(".png"));
  }

  QStringList Events;
  // Looked at on each placement, so a test can switch it between two calls of SetMark.
  bool VetoMarks = false;
};

TEST(Marks, BothListsStaySortedByLine)
{
  MarksFixture f;
  // Set in the order 7, 2, 5, so a list that merely appended would fail the check below.
  f.Editor->SetMark(0, {1, 7}, 0, clNone);
  f.Editor->SetMark(1, {1, 2}, 0, clNone);
  f.Editor->SetMark(2, {1, 5}, 0, clNone);
  EXPECT_EQ(MarksFixture::LinesOf(*f.Editor->Marks()), (QList<int>{2, 5, 7}));
  f.Editor->SetBookmark(0, {1, 7});
  f.Editor->SetBookmark(1, {1, 2});
  f.Editor->SetBookmark(2, {1, 5});
  EXPECT_EQ(MarksFixture::LinesOf(*f.Editor->Bookmarks()), (QList<int>{2, 5, 7}));
  EXPECT_EQ(MarksFixture::IndexesOf(*f.Editor->Bookmarks()), (QList<int>{1, 2, 0}));
}

TEST(Marks, SettingAnExistingBookmarkMovesIt)
{
  MarksFixture f;
  f.Editor->SetBookmark(4, {2, 1});
  // Drops the event of the first placement, leaving just what the move causes.
  f.Events.clear();
  f.Editor->SetBookmark(4, {3, 6});
  // A move is reported as a deletion followed by a placement, under the same index.
  EXPECT_EQ(f.Events, (QStringList{"deleted 4", "placed 4 image -1 line 6"}));
  ASSERT_EQ(f.Editor->Bookmarks()->Count(), 1);
  EXPECT_EQ(f.Editor->Bookmarks()->First()->Line, 6);
  EXPECT_EQ(f.Editor->Bookmarks()->First()->Char, 3);
}

TEST(Marks, BookmarkImagesFollowTheIndex)
{
  struct TCase
  {
    int Index;
    int ImageIndex;
    // The image index expected on the stored bookmark.
    int Drawn;
  };
  // With -1 the bookmark's index picks the image, held at 9 from there up: 3 gives 3, while 10 and
  // 57 both give 9. An image that is passed wins over the index, so bookmark 2 with image 11 keeps
  // 11.
  const TCase cases[] = {{0, -1, 0}, {3, -1, 3}, {8, -1, 8}, {9, -1, 9}, {10, -1, 9}, {57, -1, 9}, {2, 11, 11}};
  for (const TCase& c : cases)
  {
    MarksFixture f;
    f.Editor->SetBookmark(c.Index, {1, 3}, c.ImageIndex);
    ASSERT_EQ(f.Editor->Bookmarks()->Count(), 1);
    EXPECT_EQ(f.Editor->Bookmarks()->First()->ImageIndex, c.Drawn) << c.Index;
    EXPECT_EQ(f.Events.last(), QStringLiteral("placed %1 image %2 line 3").arg(c.Index).arg(c.ImageIndex));
  }
}

TEST(Marks, TogglingBookmarksOnTheCaretLine)
{
  MarksFixture f;
  f.Editor->SetBookmark(5, {1, 4});
  // Same line as bookmark 5 but another character: toggling goes by line.
  f.Editor->SetTextPosition({2, 4});
  f.Editor->ToggleBookmark(3);
  // Toggling number 3 on a line that holds bookmark 5 replaces it, so the line does not end up
  // with two.
  EXPECT_EQ(MarksFixture::IndexesOf(*f.Editor->Bookmarks()), QList<int>{3});
  f.Editor->ToggleBookmark(3);
  EXPECT_EQ(f.Editor->Bookmarks()->Count(), 0);
  f.Editor->SetBookmark(12, {1, 9});
  f.Editor->ToggleBookmark();
  EXPECT_EQ(MarksFixture::IndexesOf(*f.Editor->Bookmarks()), (QList<int>{13, 12}));
  f.Editor->ToggleBookmark();
  EXPECT_EQ(MarksFixture::IndexesOf(*f.Editor->Bookmarks()), QList<int>{12});
}

TEST(Marks, GettingAndGoingToBookmarks)
{
  MarksFixture f;
  TPos position{7, 7};
  EXPECT_FALSE(f.Editor->GetBookmark(2, position));
  // A failed lookup leaves the caller's position as it was.
  EXPECT_EQ(position, (TPos{7, 7}));
  f.Editor->SetBookmark(2, {4, 10});
  EXPECT_TRUE(f.Editor->GetBookmark(2, position));
  EXPECT_EQ(position, (TPos{4, 10}));
  // Makes a selection first, so that the check after the jump shows that the jump clears it.
  f.Editor->SetTextPositionAndSelection({3, 1}, {1, 0}, {3, 1});
  f.Editor->GoToBookmark(2);
  EXPECT_EQ(f.Editor->TextPosition(), (TPos{4, 10}));
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  // There is no bookmark 6, so the caret stays where the last jump put it.
  f.Editor->GoToBookmark(6);
  EXPECT_EQ(f.Editor->TextPosition(), (TPos{4, 10}));
}

// A jump that scrolls the text (F2 to the next bookmark, down and back up) draws the
// caret on its character, not where that row stood before the scroll.
TEST(Marks, TheCaretIsDrawnAtTheBookmarkAfterAJumpThatScrolls)
{
  TEditorFixture f(500, 300);
  f.Editor->SetText(TEditorFixture::NumberedLines(60));
  f.Editor->SetBookmark(0, {3, 4});
  f.Editor->SetBookmark(1, {5, 40});
  f.Editor->setFocus();
  f.Editor->SetTextPosition({1, 10});
  for (const TPos& expected : {TPos{5, 40}, TPos{3, 4}})
  {
    QTest::keyClick(f.Editor, Qt::Key_F2);
    ASSERT_EQ(f.Editor->TextPosition(), expected);
    (void)f.Editor->grab();
    // Worked out after the jump, so it reflects the scrolled top row. The grab before it makes the
    // editor paint, and the caret rectangle is compared only after that.
    const QPoint cell = f.Editor->ViewPositionToPixels(f.Editor->TextToViewPosition(expected));
    EXPECT_EQ(f.Editor->CaretRect().topLeft(), cell) << "line " << expected.Line << ", top row " << f.Editor->TopLine();
    EXPECT_TRUE(f.Editor->CaretShown());
  }
}

// The white digit drawn in the left margin's bookmark on a row, as rows of "1" and "0":
// three pixels wide, five high, inside the ribbon's blue body.
QStringList BookmarkDigit(const QImage& AImage, int ATop, int AHeight, int AMarginWidth)
{
  const QRgb body = qRgb(70, 130, 220);
  // Grows from an empty rectangle to the bounds of the body-coloured pixels in this row of the
  // margin, so the digit is found relative to the ribbon wherever that is drawn.
  QRect ribbon;
  for (int y = ATop; y < ATop + AHeight; ++y)
    for (int x = 0; x < AMarginWidth; ++x)
      if (AImage.pixel(x, y) == body)
        ribbon |= QRect(x, y, 1, 1);
  QStringList rows;
  // The digit starts two pixels below the ribbon's top and three in from its left. For a ribbon at
  // left 4, top 40, that reads columns 7 to 9 of rows 42 to 46.
  for (int y = ribbon.top() + 2; y < ribbon.top() + 7; ++y)
  {
    QString row;
    for (int x = ribbon.left() + 3; x < ribbon.left() + 6; ++x)
      row += AImage.pixel(x, y) == qRgb(255, 255, 255) ? QLatin1Char('1') : QLatin1Char('0');
    rows << row;
  }
  return rows;
}

// Ctrl+Shift with a digit sets the bookmark of that number, and the margin shows it.
TEST(Marks, TheBookmarkSetByADigitKeyShowsThatDigit)
{
  const struct
  {
    Qt::Key Key;
    QStringList Digit;
  } cases[] = {
    {Qt::Key_1, {"010", "110", "010", "010", "111"}},
    {Qt::Key_2, {"111", "001", "111", "100", "111"}},
    {Qt::Key_9, {"111", "101", "111", "001", "111"}},
  };
  for (const auto& c : cases)
  {
    MarksFixture f;
    f.Editor->setFocus();
    f.Editor->SetTextPosition({1, 2});
    QTest::keyClick(f.Editor, c.Key, Qt::ControlModifier | Qt::ShiftModifier);
    ASSERT_EQ(f.Editor->Bookmarks()->Count(), 1) << c.Key;
    // RGB32 pixels read back fully opaque, as qRgb values are, so BookmarkDigit can compare
    // colours exactly.
    const QImage picture = f.Editor->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int top = f.Editor->ViewPositionToPixels(f.Editor->TextToViewPosition({1, 2})).y();
    EXPECT_EQ(BookmarkDigit(picture, top, f.Editor->LineHeight(), f.Editor->LeftMarginWidth()), c.Digit) << c.Key;
  }
}

TEST(Marks, PositionsOutsideTheTextPlaceNothing)
{
  MarksFixture f;
  // The twelve lines are numbered 0 to 11, so -1 and 12 lie just outside on either side.
  for (const TPos& position : {TPos{1, -1}, TPos{1, 12}, TPos{1, 1000}})
  {
    f.Editor->SetBookmark(1, position);
    f.Editor->SetMark(1, position, 0, clNone);
  }
  EXPECT_EQ(f.Editor->Bookmarks()->Count(), 0);
  EXPECT_EQ(f.Editor->Marks()->Count(), 0);
  // Not even the event before placing a mark fires for a position outside the text.
  EXPECT_TRUE(f.Events.isEmpty());
  // Line 0 of an empty text is there.
  f.Editor->SetText(QString());
  f.Editor->SetBookmark(1, {1, 0});
  EXPECT_EQ(f.Editor->Bookmarks()->Count(), 1);
}

TEST(Marks, AHandlerCanKeepAMarkOut)
{
  MarksFixture f;
  f.VetoMarks = true;
  f.Editor->SetMark(3, {1, 2}, 1, 0x0000FF);
  EXPECT_EQ(f.Editor->Marks()->Count(), 0);
  // The event after placing fires even when the handler has dropped the mark, so it does not prove
  // that a mark was added.
  EXPECT_EQ(f.Events, (QStringList{"before mark 3", "after mark"}));
  f.VetoMarks = false;
  f.Editor->SetMark(3, {1, 2}, 1, 0x0000FF);
  ASSERT_EQ(f.Editor->Marks()->Count(), 1);
  EXPECT_EQ(f.Editor->Marks()->First()->Background, TColor(0x0000FF));
  EXPECT_EQ(f.Editor->Marks()->First()->ImageIndex, 1);
}

TEST(Marks, ClearingFiresTheDeleteEventsOfEveryMarker)
{
  MarksFixture f;
  for (int i = 0; i < 3; ++i)
  {
    // Lines rise with the index in both lists, so clearing from the front also reports the indexes
    // in rising order.
    f.Editor->SetMark(i, {1, i * 2}, 0, clNone);
    f.Editor->SetBookmark(i, {1, i * 3});
  }
  f.Events.clear();
  f.Editor->ClearMarks();
  // The two events come in pairs, mark by mark, rather than all the "before" events first.
  EXPECT_EQ(f.Events, (QStringList{"before delete 0", "after delete", "before delete 1", "after delete",
                                   "before delete 2", "after delete"}));
  f.Events.clear();
  f.Editor->ClearBookmarks();
  EXPECT_EQ(f.Events, (QStringList{"deleted 0", "deleted 1", "deleted 2"}));
  EXPECT_EQ(f.Editor->Marks()->Count(), 0);
  EXPECT_EQ(f.Editor->Bookmarks()->Count(), 0);
  // A handler that keeps a mark ends the clearing instead of looping.
  f.Editor->SetMark(0, {1, 1}, 0, clNone);
  // Replaces the fixture's logging handler; a null mark tells the editor to leave that mark in
  // place.
  f.Editor->OnBeforeDeleteMark = [](TCustomRodizizi*, TRodiziziMark*& AMark) { AMark = nullptr; };
  f.Editor->ClearMarks();
  EXPECT_EQ(f.Editor->Marks()->Count(), 1);
}

struct TMarginCase
{
  const char* Name;
  TRodiziziLeftMarginBookmarkPanelOptions Options;
  Qt::MouseButton Button;
  // Counts expected after the first click; a second click on the same line must bring both back to
  // zero.
  int Bookmarks;
  int Marks;
};

// A click in the marks panel toggles a bookmark or a mark on the clicked line.
TEST(Marks, ClicksInTheMarksPanelToggleMarkers)
{
  // When both options are set, a left click toggles the bookmark alone. The right button places
  // nothing, even with both set.
  const TMarginCase cases[] = {
    {"bookmark", {bpoToggleBookmarkByClick}, Qt::LeftButton, 1, 0},
    {"mark", {bpoToggleMarkByClick}, Qt::LeftButton, 0, 1},
    {"bookmark first", {bpoToggleBookmarkByClick, bpoToggleMarkByClick}, Qt::LeftButton, 1, 0},
    {"nothing", {}, Qt::LeftButton, 0, 0},
    {"right button", {bpoToggleBookmarkByClick, bpoToggleMarkByClick}, Qt::RightButton, 0, 0},
  };
  for (const TMarginCase& c : cases)
  {
    MarksFixture f;
    f.Editor->LeftMargin()->MarksPanel()->Options = c.Options;
    QTest::mouseClick(f.Editor->viewport(), c.Button, {}, f.MarginPoint(4));
    EXPECT_EQ(f.Editor->Bookmarks()->Count(), c.Bookmarks) << c.Name;
    EXPECT_EQ(f.Editor->Marks()->Count(), c.Marks) << c.Name;
    // Where nothing was placed there is no marker to look at and no second click to try.
    if (c.Bookmarks + c.Marks == 0)
      continue;
    const TRodiziziMark* placed = c.Bookmarks ? f.Editor->Bookmarks()->First() : f.Editor->Marks()->First();
    EXPECT_EQ(placed->Line, 4) << c.Name;
    if (c.Marks)
    {
      EXPECT_EQ(placed->ImageIndex, f.Editor->LeftMargin()->Marks()->DefaultImageIndex);
    }
    QTest::mouseClick(f.Editor->viewport(), c.Button, {}, f.MarginPoint(4));
    EXPECT_EQ(f.Editor->Bookmarks()->Count() + f.Editor->Marks()->Count(), 0) << c.Name << " second click";
  }
}

// The right button opens the colour menu; a colour places the line's bookmark with its
// image, replacing the one there.
TEST(Marks, TheColourMenuPlacesABookmarkOfThatColour)
{
  MarksFixture f;
  f.Editor->LeftMargin()->MarksPanel()->Options = {bpoToggleBookmarkByClick, bpoShowBookmarkColorsPopup};
  QTest::mouseClick(f.Editor->viewport(), Qt::RightButton, {}, f.MarginPoint(3));
  auto* menu = f.Editor->findChild<QMenu*>();
  ASSERT_NE(menu, nullptr);
  // The menu has to be on screen before the click below can be aimed at one of its entries.
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QStringList captions;
  for (QAction* action : menu->actions())
  {
    captions << action->text();
    EXPECT_FALSE(action->icon().isNull()) << action->text().toStdString();
  }
  EXPECT_EQ(captions, (QStringList{"Yellow", "Red", "Green", "Blue", "Purple"}));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(1)).center());
  ASSERT_EQ(f.Editor->Bookmarks()->Count(), 1);
  EXPECT_EQ(f.Editor->Bookmarks()->First()->Line, 3);
  // The image is the entry's position plus 9: "Red" at position 1 gives 10, and "Purple" at
  // position 4 gives 13 further down.
  EXPECT_EQ(f.Editor->Bookmarks()->First()->ImageIndex, 10);
  EXPECT_EQ(f.Editor->Bookmarks()->First()->Index, 10);

  QTest::mouseClick(f.Editor->viewport(), Qt::RightButton, {}, f.MarginPoint(3));
  // The first menu is gone once it closed.
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Editor->findChildren<QMenu*>().size() == 1; }));
  // With the first menu gone, the search can only find the new one.
  menu = f.Editor->findChild<QMenu*>();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(menu));
  QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(menu->actions().at(4)).center());
  ASSERT_EQ(f.Editor->Bookmarks()->Count(), 1);
  EXPECT_EQ(f.Editor->Bookmarks()->First()->ImageIndex, 13);
  EXPECT_EQ(f.Editor->Bookmarks()->First()->Line, 3);
}

TEST(Marks, PictureOfBookmarkedAndMarkedLines)
{
  MarksFixture f;
  f.Editor->Colors()->SetBookmarkLineBackground(0xA0E0FF);
  f.Editor->SetBookmark(0, {1, 1});
  f.Editor->SetBookmark(12, {1, 4});
  // A mark brings its own background, while bookmarked lines take theirs from the editor's colours
  // set above.
  f.Editor->SetMark(0, {1, 6}, 0, 0xC0FFC0);
  f.Editor->SetTextPosition({1, 9});
  f.Save(QStringLiteral("bookmarks-and-marks"));
  EXPECT_EQ(f.Editor->GetMarkBackgroundColor(2), TColor(0xA0E0FF));
  EXPECT_EQ(f.Editor->GetMarkBackgroundColor(7), TColor(0xC0FFC0));
}

}  // namespace
