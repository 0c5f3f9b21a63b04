// What the editor paints around and over its text: the left margin, the folding column
// and its hint, the guide lines, the ruler, the minimap band, the search map and the
// overlays; checked by pixel on the viewport's picture.
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/EditorTestAccess.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include "platform/ImageList.h"
#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.Caret.NonBlinking.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.Form.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.LineBreak.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"

#include <QDir>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

namespace {

// The Pixel and Color constants name the same colours in two layouts. A test sets a TColor on the
// editor and looks for the matching QRgb in the picture; comparing one kind with the other would
// swap red and blue.
const QRgb PixelWhite = qRgb(255, 255, 255);
const QRgb PixelRed = qRgb(255, 0, 0);
const QRgb PixelGreen = qRgb(0, 255, 0);
const QRgb PixelBlue = qRgb(0, 0, 255);
// Colours are stored blue-green-red.
const TColor ColorRed = 0x0000FF;
const TColor ColorGreen = 0x00FF00;
const TColor ColorBlue = 0xFF0000;

// An editor of 400 by 300 with the active line and the right margin hidden, so that their colours
// do not mix with the pixels a test counts; tests about them switch them on again. The editor
// takes the focus, which some of the checks depend on.
class MarginFixture : public TEditorFixture
{
public:
  MarginFixture() : TEditorFixture(400, 300)
  {
    Editor->ActiveLine()->SetVisible(false);
    Editor->RightMargin()->SetVisible(false);
    Editor->setFocus();
  }

  // Grabbing the viewport renders it anew, so each call runs the paint code and its handlers. The
  // left margin is part of the viewport, so x = 0 is the margin's left edge. Tests use widget
  // coordinates as pixel coordinates, which holds at a device pixel ratio of 1.
  QImage Shot() const { return Editor->viewport()->grab().toImage(); }

  // Writes the present picture to the temporary folder for a person to look at. It takes a shot of
  // its own, so the editor is painted once more, and a picture of the same name is replaced.
  // Nothing is compared with these files.
  void Save(const QString& AName) const
  {
    const QString folder = QDir::tempPath() + QStringLiteral("/editor-margin-pictures");
    QDir().mkpath(folder);
    Shot().save(folder + QLatin1Char('/') + AName + QStringLiteral(".png"));
  }

  int RowTop(int ARow) const
  {
    return (ARow - Editor->TopLine()) * Editor->LineHeight()
           + (Editor->Ruler()->Visible() ? Editor->Ruler()->Height() : 0);
  }

  // Braces fold; each range's guide line shows.
  void UseBraces(const QString& AText)
  {
    // The regions, with their guide line flags set, are in place before the rescan at the end,
    // because the scan makes the ranges from them. The text comes before the scan too, as setting
    // a text drops the ranges that exist.
    FoldDefinitions::Braces(*Editor->Highlighter());
    TRodiziziCodeFoldingRegion& region = *Editor->Highlighter()->CodeFoldingRegions()[0];
    for (int i = 0; i < region.Count(); ++i)
      region.Items(i)->SetShowGuideLine(true);
    Editor->CodeFolding()->SetVisible(true);
    Editor->SetText(AText);
    Editor->RescanCodeFoldingRanges();
  }

  // Finds a range by its first line, counted from 1, and gives nullptr when none starts there. If
  // several start on the line, the first in list order is taken. The range stays the property of
  // the editor's list, so the pointer must not be used after a new text or scan.
  TRodiziziCodeFoldingRange* RangeFrom(int ALine) const
  {
    const TRodiziziAllCodeFoldingRanges& all = *Editor->AllCodeFoldingRanges();
    for (int i = 0; i < all.AllCount(); ++i)
      if (all.Items(i)->FromLine() == ALine)
        return all.Items(i);
    return nullptr;
  }

  // Enters a range over lines AFrom to ATo, counted from 1, without braces in the text or a scan.
  // Since the range goes straight into the list, the per-line lookups have to be updated here
  // before folding by line can find it.
  TRodiziziCodeFoldingRange* AddRange(int AFrom, int ATo)
  {
    TRodiziziAllCodeFoldingRanges* all = Editor->AllCodeFoldingRanges();
    TRodiziziCodeFoldingRange* range = all->Add(all, AFrom, 0, 0, nullptr, ATo);
    Editor->UpdateFoldingLookups();
    return range;
  }

  void AddMark(TRodiziziMarkList& AList, int ALine, int AImageIndex)
  {
    auto mark = std::make_unique<TRodiziziMark>(Editor);
    mark->Line = ALine;
    mark->ImageIndex = AImageIndex;
    mark->Visible = true;
    AList.Add(std::move(mark));
  }
};

// Counts the pixels of a rectangle that meet a condition. The rectangle is cut to the picture
// first, so callers may pass one that is larger than the picture or partly outside it; one wholly
// outside gives 0. QRect's right and bottom are the last pixels inside, hence the <= in both
// loops.
int CountPixels(const QImage& AImage, const QRect& ARect, const std::function<bool(QRgb)>& AWhich)
{
  int count = 0;
  const QRect rect = ARect & AImage.rect();
  for (int y = rect.top(); y <= rect.bottom(); ++y)
    for (int x = rect.left(); x <= rect.right(); ++x)
      count += AWhich(AImage.pixel(x, y));
  return count;
}

// Only an exact match counts. A pixel blended with its surroundings, such as the soft edge of a
// glyph, is not included, so this suits lines and filled areas better than text.
int CountOf(const QImage& AImage, const QRect& ARect, QRgb AColour)
{
  return CountPixels(AImage, ARect, [AColour](QRgb APixel) { return APixel == AColour; });
}

// Text, not the pure colours the tests give lines and marks.
bool IsText(QRgb APixel)
{
  // The pure colours are dark enough to pass the grey limit: qGray gives 87 for red, 127 for green
  // and 39 for blue. They are therefore excluded by name, or a red line in the margin would count
  // as digits.
  return qGray(APixel) < 170 && APixel != PixelRed && APixel != PixelGreen && APixel != PixelBlue;
}

const QString BlockText = QStringLiteral(
  "a {\n"
  "  b {\n"
  "    c\n"
  "    d\n"
  "  }\n"
  "  e\n"
  "}\n"
  "f");

}  // namespace

// Line numbers

TEST(EditorMargins, IntensNumbersShowTicksButOnTheCaretLineStartAndTens)
{
  MarginFixture f;
  f.Editor->Colors()->SetLeftMarginLineNumberLine(ColorRed);
  f.Editor->Colors()->SetLeftMarginLineNumbers(0x000000);
  f.Editor->LeftMargin()->LineState()->SetVisible(false);
  f.Editor->SetText(TEditorFixture::NumberedLines(30));
  f.Editor->SetTextPosition({1, 2});
  const QImage image = f.Shot();
  const int margin = f.Editor->LeftMargin()->GetWidth();
  const int lineHeight = f.Editor->LineHeight();
  auto tick = [&](int ALine) {
    return CountOf(image, QRect(0, f.RowTop(ALine) + lineHeight / 2, margin, 1), PixelRed);
  };
  auto digits = [&](int ALine) {
    return CountPixels(image, QRect(0, f.RowTop(ALine), margin, lineHeight), IsText);
  };
  for (const int line : {2, 4, 9})
  {
    EXPECT_GT(tick(line), 0) << line;
    EXPECT_EQ(digits(line), 0) << line;
  }
  EXPECT_GT(tick(5), tick(4));
  for (const int line : {1, 3, 10, 20})
  {
    EXPECT_EQ(tick(line), 0) << line;
    EXPECT_GT(digits(line), 0) << line;
  }
  f.Save(QStringLiteral("line-numbers-intens"));
}

TEST(EditorMargins, WrappedRowsShowTheGlyphAndPlaceholdersNoNumberWithoutAGap)
{
  {
    MarginFixture f;
    f.Editor->LeftMargin()->LineNumbers()->SetOption(lnoIntens, false);
    f.Editor->Colors()->SetLeftMarginLineNumbers(0x000000);
    f.Editor->WordWrap()->SetActive(true);
    // The 300 characters of the second line do not fit the width, so it takes several rows: row 2
    // is its first, with a number, and row 3 a continuation. Row 1 is a line that does not wrap,
    // for comparison.
    f.Editor->SetText(QStringLiteral("short\n") + QStringLiteral("word ").repeated(60) + QStringLiteral("\nend"));
    ASSERT_GT(f.Editor->LineNumbersCount(), 3);
    const QImage image = f.Shot();
    const int margin = f.Editor->LeftMargin()->GetWidth();
    const int panel = f.Editor->LeftMargin()->MarksPanel()->Width();
    const int lineHeight = f.Editor->LineHeight();
    // The margin is divided at the marks panel's width: the wrap glyph belongs to the part left of
    // it and the number to the part right of it. Counting them separately tells a glyph from a
    // digit.
    const QRect numbers3(panel, f.RowTop(3), margin - panel, lineHeight);
    EXPECT_EQ(CountPixels(image, numbers3, IsText), 0) << "a continuation row has no number";
    EXPECT_GT(CountPixels(image, QRect(0, f.RowTop(3), panel, lineHeight), [](QRgb APixel) { return APixel != PixelWhite; }), 0)
      << "but the word-wrap glyph";
    EXPECT_GT(CountPixels(image, QRect(panel, f.RowTop(2), margin - panel, lineHeight), IsText), 0);
    EXPECT_EQ(CountPixels(image, QRect(0, f.RowTop(1), panel, lineHeight), [](QRgb APixel) { return APixel != PixelWhite; }), 0);
    f.Save(QStringLiteral("line-numbers-wrapped"));
  }
  // In compare mode line 3 is a placeholder; line 4 shows the number 3.
  auto numberArea = [](MarginFixture& AFixture, int ARow) {
    return AFixture.Shot().copy(QRect(0, AFixture.RowTop(ARow), AFixture.Editor->LeftMargin()->GetWidth(),
                                      AFixture.Editor->LineHeight()));
  };
  // Two editors with the same text, one of them in compare mode. The caret is on the last line in
  // both, away from the rows compared, so that marking the caret's line cannot make a difference.
  MarginFixture plain;
  plain.Editor->LeftMargin()->LineNumbers()->SetOption(lnoIntens, false);
  plain.Editor->SetText(TEditorFixture::NumberedLines(6));
  plain.Editor->SetTextPosition({1, 5});
  MarginFixture compare;
  compare.Editor->LeftMargin()->LineNumbers()->SetOption(lnoIntens, false);
  compare.Editor->SetText(TEditorFixture::NumberedLines(6));
  compare.Editor->SetTextPosition({1, 5});
  compare.Editor->LeftMargin()->LineNumbers()->SetOption(lnoCompareMode, true);
  compare.Editor->Lines()->IncludeFlag(2, sfEmptyLine);
  // Reading a row makes the editor do a pending rebuild of its rows, so the pictures below are
  // taken with the rows up to date.
  compare.Editor->RowToLineNumber(1);
  compare.Editor->viewport()->repaint();
  EXPECT_EQ(numberArea(compare, 2), numberArea(plain, 2));
  // The rectangle of 100 by 100 is larger than the copied strip and simply means the strip's left
  // 100 pixels, as CountPixels cuts it to the picture.
  EXPECT_EQ(CountPixels(numberArea(compare, 3), QRect(0, 0, 100, 100), IsText), 0);
  EXPECT_GT(CountPixels(numberArea(compare, 4), QRect(0, 0, 100, 100), IsText), 0);
  EXPECT_GT(CountPixels(numberArea(compare, 5), QRect(0, 0, 100, 100), IsText), 0);
}

TEST(EditorMargins, MiddleBorderAndOverlappingBookmarksAndMark)
{
  MarginFixture f;
  f.Editor->Colors()->SetLeftMarginBorder(ColorRed);
  f.Editor->LeftMargin()->Border()->SetStyle(mbsMiddle);
  TCustomImageList images(nullptr, QSize(6, 6));
  QPixmap blue(6, 6);
  // The fill is a green of its own, unlike the pure test colours and the margin's red border, so a
  // pixel of this colour can come only from the mark's image.
  blue.fill(QColor(10, 200, 30));
  images.Add(QIcon(blue));
  f.Editor->LeftMargin()->Marks()->SetImages(&images);
  f.Editor->SetText(TEditorFixture::NumberedLines(10));
  f.Editor->SetTextPosition({1, 9});
  QImage image = f.Shot();
  const int x = f.Editor->LeftMargin()->GetWidth();
  // The middle border stands one pixel in from the margin's right edge: column x - 2 is red, x - 1
  // is white, and nothing left of the line is red in that pixel row.
  EXPECT_EQ(image.pixel(x - 2, f.RowTop(5)), PixelRed);
  EXPECT_EQ(image.pixel(x - 1, f.RowTop(5)), PixelWhite);
  EXPECT_EQ(CountOf(image, QRect(0, f.RowTop(5), x - 2, 1), PixelRed), 0);

  const int lineHeight = f.Editor->LineHeight();
  // Gives the first column, from the left, at which the mark's image shows at half the row's
  // height, or -1 when it does not show. It takes a new picture at each call, so marks added since
  // are seen.
  auto firstBlue = [&](int ARow) {
    const QImage shot = f.Shot();
    for (int column = 0; column < x; ++column)
      if (shot.pixel(column, f.RowTop(ARow) + lineHeight / 2) == qRgb(10, 200, 30))
        return column;
    return -1;
  };
  const int markLeft = f.Editor->LeftMargin()->Marks()->LeftMargin;
  const int overlap = f.Editor->LeftMargin()->Marks()->OverlappingOffset;
  f.AddMark(*f.Editor->Marks(), 1, 0);
  f.AddMark(*f.Editor->Marks(), 3, 0);
  f.AddMark(*f.Editor->Bookmarks(), 3, 1);
  f.AddMark(*f.Editor->Marks(), 5, 0);
  f.AddMark(*f.Editor->Bookmarks(), 5, 1);
  f.AddMark(*f.Editor->Bookmarks(), 5, 2);
  f.Editor->viewport()->repaint();
  EXPECT_EQ(firstBlue(2), markLeft);
  EXPECT_EQ(firstBlue(4), markLeft + overlap);
  EXPECT_EQ(firstBlue(6), markLeft + 2 * overlap);
  f.Editor->Lines()->SetLineState(6, lsModified);
  f.Save(QStringLiteral("margin-bookmarks-marks-border"));
}

// Folding

TEST(EditorMargins, SquareMarksShowMinusOrPlusAndEndMarksWithTheirOption)
{
  MarginFixture f;
  f.Editor->Colors()->SetCodeFoldingFoldingLine(ColorRed);
  // Both the normal and the highlight colour are red, so the checks hold whether or not a block is
  // highlighted.
  f.Editor->Colors()->SetCodeFoldingFoldingLineHighlight(ColorRed);
  f.Editor->CodeFolding()->SetMarkStyle(msSquare);
  f.UseBraces(BlockText);
  ASSERT_NE(f.RangeFrom(1), nullptr);
  ASSERT_NE(f.RangeFrom(2), nullptr);
  const int lineHeight = f.Editor->LineHeight();
  const int padding = f.Editor->CodeFolding()->Padding();
  const int left = f.Editor->LeftMargin()->GetWidth() + padding;
  const int w = f.Editor->CodeFolding()->Width() - 2 * padding;
  // The box is as wide as the folding column less its padding on both sides, and centred in the
  // row's height. This repeats the geometry of the painting code, so a change there has to be made
  // here as well.
  auto box = [&](int ARow) {
    const int top = f.RowTop(ARow) + (lineHeight - w) / 2 + 1;
    return QRect(left, top, w - 1, w - 1);
  };
  // The plus bar's pixel between the box's top and the minus.
  auto plusPixel = [&](const QImage& AImage, int ARow) {
    // The point lies on the box's vertical middle line, a quarter of the way down, where a plus
    // has its upright bar and a minus has nothing. With w = 9 the box is 8 by 8 and the point is 4
    // right and 3 down from its corner.
    const QRect b = box(ARow);
    return AImage.pixel(b.left() + (b.width()) / 2, b.top() + w / 4 + 1);
  };
  // The point lies at half the box's height, a quarter of the way in. Both signs cover it, so it
  // shows that there is a sign, and plusPixel then tells which. With w = 9 it is 3 right and 4
  // down from the corner.
  auto minusPixel = [&](const QImage& AImage, int ARow) {
    const QRect b = box(ARow);
    return AImage.pixel(b.left() + w / 4 + 1, b.top() + b.height() / 2);
  };
  QImage image = f.Shot();
  f.Save(QStringLiteral("folding-expanded"));
  for (const int row : {1, 2})
  {
    EXPECT_EQ(image.pixel(box(row).left(), box(row).top() + 1), PixelRed) << row;
    EXPECT_EQ(minusPixel(image, row), PixelRed) << row;
    EXPECT_NE(plusPixel(image, row), PixelRed) << row;
  }
  // The last line of the outer range: the corner line, not a box.
  EXPECT_NE(image.pixel(box(7).left(), box(7).top() + 1), PixelRed);

  // Collapsing the inner range turns the sign in row 2 into a plus. Row 1 belongs to the outer
  // range, which stays open, and must keep its minus.
  f.Editor->CodeFoldingCollapse(f.RangeFrom(2));
  image = f.Shot();
  f.Save(QStringLiteral("folding-collapsed"));
  EXPECT_EQ(minusPixel(image, 2), PixelRed);
  EXPECT_EQ(plusPixel(image, 2), PixelRed);
  EXPECT_NE(plusPixel(image, 1), PixelRed);

  f.Editor->CodeFoldingExpand(f.RangeFrom(2));
  f.Editor->CodeFolding()->SetOption(cfoShowCollapseMarkAtTheEnd, true);
  image = f.Shot();
  EXPECT_EQ(image.pixel(box(7).left(), box(7).top() + 1), PixelRed) << "an end mark on the last line";
  EXPECT_EQ(image.pixel(box(5).left(), box(5).top() + 1), PixelRed);
  f.Save(QStringLiteral("folding-end-marks"));
}

TEST(EditorMargins, ClickOnTheHintIndicatorExpandsAndRestingOnItShowsTheHint)
{
  MarginFixture f;
  f.UseBraces(BlockText);
  TRodiziziCodeFoldingRange* inner = f.RangeFrom(2);
  ASSERT_NE(inner, nullptr);
  f.Editor->CodeFoldingCollapse(inner);
  f.Editor->viewport()->repaint();
  // The indicator's rectangle is given one left margin's width further right than the viewport's
  // coordinates, so it is moved back before the pointer is sent to it. It is read after a repaint
  // that followed the collapse, and the checks below confirm that it lies within row 2, to the
  // right of the block's opening text.
  const QRect mark = inner->CollapseMarkRect().translated(-f.Editor->LeftMarginWidth(), 0);
  ASSERT_TRUE(mark.isValid());
  EXPECT_GE(mark.top(), f.RowTop(2));
  EXPECT_LT(mark.bottom(), f.RowTop(3));
  EXPECT_GT(mark.left(), f.Editor->LeftMarginWidth() + 4 * f.Editor->CharWidth());

  // Resting on the indicator shows the hidden lines without taking the focus. Key
  // events of earlier tests may have left Ctrl as the application's modifier state,
  // which the pointer moves carry: it is let go first.
  QTest::keyRelease(&f.Window, Qt::Key_Control);
  QTest::mouseMove(f.Editor->viewport(), mark.center());
  TRodiziziCodeFoldingHintForm* hint = f.Editor->CodeFoldingHintForm();
  ASSERT_NE(hint, nullptr);
  EXPECT_TRUE(hint->isVisible());
  // The hint lists the whole block, including its first line, which is still visible, and the line
  // with the closing brace.
  EXPECT_EQ(hint->ItemList(), QStringList({QStringLiteral("  b {"), QStringLiteral("    c"), QStringLiteral("    d"),
                                           QStringLiteral("  }")}));
  EXPECT_TRUE(f.Editor->hasFocus());
  EXPECT_TRUE(f.Editor->CodeFolding()->MouseOverHint);
  // Three rows further down the pointer is off the indicator, and the hint must be gone, form and
  // all. The click that follows therefore starts without an open hint; the click on an open one
  // has a test of its own.
  QTest::mouseMove(f.Editor->viewport(), mark.center() + QPoint(0, 3 * f.Editor->LineHeight()));
  EXPECT_EQ(f.Editor->CodeFoldingHintForm(), nullptr);

  QTest::mouseClick(f.Editor->viewport(), Qt::LeftButton, {}, mark.center());
  EXPECT_FALSE(inner->Collapsed());
  EXPECT_EQ(f.Editor->LineNumbersCount(), 8);
}

// With special characters shown, a collapsed block's indicator stands after the
// line-break glyph, one blank column on, however wide the glyph of the chosen style is.
TEST(EditorMargins, TheHintIndicatorStandsAfterTheLineBreakGlyph)
{
  // The last two cases use the same style and differ only in the text's line breaks. The text is
  // carried in the case for that reason.
  struct TCase
  {
    const char* Name;
    TRodiziziSpecialCharsLineBreakStyle Style;
    QString Text;
  };
  const TCase cases[] = {
    {"Arrow", eolArrow, QStringLiteral("a {\n  b\n}\nc")},
    {"Pilcrow", eolPilcrow, QStringLiteral("a {\n  b\n}\nc")},
    {"Enter", eolEnter, QStringLiteral("a {\n  b\n}\nc")},
    {"LabelLF", eolCRLF, QStringLiteral("a {\n  b\n}\nc")},
    {"LabelCRLF", eolCRLF, QStringLiteral("a {\r\n  b\r\n}\r\nc")},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    MarginFixture f;
    // Text and glyph share one colour, so the search for the glyph starts right of the three
    // characters of "a {", where red can no longer be the text.
    f.Editor->Colors()->SetEditorForeground(ColorRed);
    f.Editor->SpecialChars()->SetVisible(true);
    f.Editor->SpecialChars()->LineBreak()->SetVisible(true);
    f.Editor->SpecialChars()->LineBreak()->SetColor(ColorRed);
    f.Editor->SpecialChars()->LineBreak()->SetStyle(c.Style);
    f.UseBraces(c.Text);
    TRodiziziCodeFoldingRange* range = f.RangeFrom(1);
    ASSERT_NE(range, nullptr);
    f.Editor->CodeFoldingCollapse(range);
    f.Editor->viewport()->repaint();
    const QImage image = f.Shot();
    const QRect box = range->CollapseMarkRect().translated(-f.Editor->LeftMarginWidth(), 0);
    ASSERT_TRUE(box.isValid());
    // The rightmost pixel of the glyph, drawn red as the text, right of the text "a {".
    const int textEnd = f.Editor->LeftMarginWidth() + 3 * f.Editor->CharWidth();
    // Stays -1 when no red pixel is found. The assertion after the loop then ends the test,
    // instead of letting the comparison with the indicator succeed without a glyph to compare
    // with.
    int glyphEnd = -1;
    for (int y = f.RowTop(1); y < f.RowTop(2); ++y)
      for (int x = textEnd; x < image.width(); ++x)
        if (image.pixel(x, y) == PixelRed)
          glyphEnd = std::max(glyphEnd, x);
    ASSERT_GE(glyphEnd, textEnd);
    // The rectangle must begin at least one character's width after the glyph's last pixel. The
    // glyph is measured in the picture, so the check needs no table of widths for the styles.
    EXPECT_GE(box.left(), glyphEnd + f.Editor->CharWidth());
    f.Save(QStringLiteral("hint-after-line-break-%1").arg(QString::fromLatin1(c.Name)));
  }
}

// A click on the indicator while its hint shows unfolds the block and closes the hint,
// which would otherwise stay over the lines it listed.
TEST(EditorMargins, ClickOnTheHintIndicatorClosesItsHint)
{
  MarginFixture f;
  f.UseBraces(BlockText);
  TRodiziziCodeFoldingRange* inner = f.RangeFrom(2);
  ASSERT_NE(inner, nullptr);
  f.Editor->CodeFoldingCollapse(inner);
  f.Editor->viewport()->repaint();
  const QRect mark = inner->CollapseMarkRect().translated(-f.Editor->LeftMarginWidth(), 0);
  QTest::keyRelease(&f.Window, Qt::Key_Control);
  // The hint has to be open before the click, which the assertion after this makes sure of;
  // otherwise its absence at the end would prove nothing.
  QTest::mouseMove(f.Editor->viewport(), mark.center());
  ASSERT_NE(f.Editor->CodeFoldingHintForm(), nullptr);
  QTest::mouseClick(f.Editor->viewport(), Qt::LeftButton, {}, mark.center());
  EXPECT_FALSE(inner->Collapsed());
  EXPECT_EQ(f.Editor->CodeFoldingHintForm(), nullptr);
  EXPECT_FALSE(f.Editor->CodeFolding()->MouseOverHint);
}

TEST(EditorMargins, HintListsTheBlocksLinesUpToItsRowCount)
{
  struct TCase
  {
    int From;
    int To;
    int First;
    int Last;
    bool More;
  };
  const TCase cases[] = {{10, 20, 10, 20, false}, {10, 100, 10, 51, true}, {5, 6, 5, 6, false}};
  for (const TCase& c : cases)
  {
    MarginFixture f;
    f.Editor->CodeFolding()->SetVisible(true);
    f.Editor->SetText(TEditorFixture::NumberedLines(120));
    TRodiziziCodeFoldingRange* range = f.AddRange(c.From, c.To);
    // The block's first line is brought to the top of the view, so that its indicator is painted
    // and has a rectangle to point at.
    f.Editor->SetTopLine(c.From);
    f.Editor->CodeFoldingCollapse(range);
    f.Editor->viewport()->repaint();
    const QRect mark = range->CollapseMarkRect().translated(-f.Editor->LeftMarginWidth(), 0);
    f.Editor->ShowCodeFoldingHint(mark.center().x(), mark.center().y());
    TRodiziziCodeFoldingHintForm* hint = f.Editor->CodeFoldingHintForm();
    ASSERT_NE(hint, nullptr) << c.From;
    QStringList expected;
    for (int line = c.First; line <= c.Last; ++line)
      expected << QStringLiteral("line %1").arg(line);
    if (c.More)
      expected << QStringLiteral("...");
    EXPECT_EQ(hint->ItemList(), expected) << c.From << "-" << c.To;
    EXPECT_EQ(hint->EffectiveItemHeight(), QFontMetrics(hint->Font()).height());
    // The window's height follows from its entries. The cut block's "..." takes a full row, so it
    // counts in the expected size like a line of text.
    EXPECT_EQ(hint->height(), int(expected.size()) * hint->EffectiveItemHeight() + 2 * hint->Margin + 2);
    if (c.More)
      f.Save(QStringLiteral("folding-hint-owner"));
  }
}

TEST(EditorMargins, HintWindowStaysOnTheScreen)
{
  MarginFixture f;
  TRodiziziCodeFoldingHintForm hint(f.Editor, 20);
  hint.SetItemList({QStringLiteral("first"), QStringLiteral("second")});
  hint.SetItemHeight(20);
  EXPECT_EQ(hint.EffectiveItemHeight(), 20);
  const QRect screen = QGuiApplication::primaryScreen()->availableVirtualGeometry();
  // Opened 5 pixels above the bottom edge, the hint has no room for its two rows of 20 pixels
  // below that point. It then moves up by its own height, the 20 given to the constructor and 2
  // more pixels, which keeps it clear of the text line it belongs to.
  hint.Execute(screen.left() + 10, screen.bottom() - 5);
  EXPECT_EQ(hint.height(), 2 * 20 + 2 * hint.Margin + 2);
  EXPECT_EQ(hint.y(), screen.bottom() - 5 - (hint.height() + 20 + 2)) << "above the line";
  EXPECT_EQ(hint.x(), screen.left() + 10);
  // A text of 2000 characters is taken to be wider than the screen, so the window cannot be moved
  // left until it fits. The left edge wins: x is the screen's left and the right end runs out of
  // view.
  hint.SetItemList({QString(2000, QLatin1Char('x'))});
  hint.Execute(screen.right() - 3, screen.top());
  EXPECT_EQ(hint.x(), screen.left()) << "wider than the screen: never left of its edge";
  EXPECT_EQ(hint.y(), screen.top());
  // The window must not become the active one, or showing a hint would take the keyboard from the
  // editor.
  EXPECT_FALSE(hint.isActiveWindow());
}

TEST(EditorMargins, GuideLinesStandAtTheClosingLinesIndentAndRunOn)
{
  MarginFixture f;
  f.Editor->Colors()->SetCodeFoldingIndent(ColorRed);
  f.Editor->Colors()->SetCodeFoldingIndentHighlight(ColorGreen);
  f.Editor->CodeFolding()->GuideLines()->SetOption(cfgHighlightIndentGuides, true);
  f.UseBraces(BlockText);
  // The caret goes to row 3, inside the inner block. With the highlight option on, that block's
  // guide is expected in green, while the outer block's stays red.
  f.Editor->SetTextPosition({5, 2});
  const QImage image = f.Shot();
  f.Save(QStringLiteral("guide-lines"));
  // A guide stands at the indent of the line that closes its block. The outer brace closes at
  // indent 0 and the inner one at indent 2, so the two guides are two characters apart.
  const int base = f.Editor->LeftMarginWidth() + f.Editor->CodeFolding()->GuideLines()->Padding;
  const int outer = base;
  const int inner = base + 2 * f.Editor->CharWidth();
  const int lineHeight = f.Editor->LineHeight();
  // Looks down a single pixel column over one row's height and names the guide's colour found
  // there. Finding one pixel is enough, because the guide is dashed and leaves gaps; white means
  // no guide in that row.
  auto colourAt = [&](int X, int ARow) {
    return CountOf(image, QRect(X, f.RowTop(ARow), 1, lineHeight), PixelRed) > 0   ? PixelRed
           : CountOf(image, QRect(X, f.RowTop(ARow), 1, lineHeight), PixelGreen) > 0 ? PixelGreen
                                                                                      : PixelWhite;
  };
  for (const int row : {2, 3, 4, 5, 6})
    EXPECT_NE(colourAt(outer, row), PixelWhite) << row;
  EXPECT_EQ(colourAt(outer, 1), PixelWhite);
  EXPECT_EQ(colourAt(outer, 8), PixelWhite);
  EXPECT_EQ(colourAt(inner, 3), PixelGreen) << "the caret's block";
  EXPECT_EQ(colourAt(inner, 4), PixelGreen);
  EXPECT_EQ(colourAt(inner, 2), PixelWhite);
  EXPECT_EQ(colourAt(inner, 5), PixelWhite);
  EXPECT_EQ(colourAt(outer, 3), PixelRed);
  // Dashes of three pixels every six run on over the row borders.
  const QRgb on = image.pixel(outer, f.RowTop(2) + 1);
  // Pixels 1 to 3 are on, 4 to 6 off, 7 to 9 on, and so forth over five rows, without starting
  // afresh at a row's border. The test for y >= 1 is needed: at y = 0 the remainder of -1 by 6 is
  // -1 in C++, which would count as on.
  for (int y = 0; y < 5 * lineHeight; ++y)
    EXPECT_EQ(image.pixel(outer, f.RowTop(2) + y) == on, y >= 1 && (y - 1) % 6 < 3) << y;
}

TEST(EditorMargins, GuideLinesStopWhereTextReachesTheirColumn)
{
  MarginFixture f;
  f.Editor->Colors()->SetCodeFoldingIndent(ColorRed);
  f.Editor->CodeFolding()->GuideLines()->Style = lsSolid;
  f.UseBraces(QStringLiteral("a {\n    b\nxyz\n    c\n  }\n") + QString(200, QLatin1Char('d')));
  // The caret goes to the long last line, outside the block. That line's 200 characters also make
  // the text wide enough to scroll sideways further down.
  f.Editor->SetTextPosition({1, 5});
  // The block closes with "  }", so its guide stands two characters in. The lines indented by four
  // leave that place blank, while "xyz" starts at the edge and covers it, so the guide has to be
  // interrupted in row 3 and go on in row 4.
  const int x = f.Editor->LeftMarginWidth() + 2 * f.Editor->CharWidth() + f.Editor->CodeFolding()->GuideLines()->Padding;
  const int lineHeight = f.Editor->LineHeight();
  QImage image = f.Shot();
  EXPECT_GT(CountOf(image, QRect(x, f.RowTop(2), 1, lineHeight), PixelRed), 0);
  EXPECT_EQ(CountOf(image, QRect(x, f.RowTop(3) + 1, 1, lineHeight - 1), PixelRed), 0) << "over \"xyz\"";
  EXPECT_GT(CountOf(image, QRect(x, f.RowTop(4) + 1, 1, lineHeight - 1), PixelRed), 0);
  // Scrolled by a column, the guide moves with the text and is still hidden over it.
  f.Editor->SetHorizontalScrollPosition(f.Editor->CharWidth());
  image = f.Shot();
  // After scrolling by one character the guide is expected one character further left. The gap
  // over "xyz" has to move with it, which fails if the text is measured without the scroll.
  const int scrolled = x - f.Editor->CharWidth();
  EXPECT_GT(CountOf(image, QRect(scrolled, f.RowTop(2), 1, lineHeight), PixelRed), 0);
  EXPECT_EQ(CountOf(image, QRect(scrolled, f.RowTop(3) + 1, 1, lineHeight - 1), PixelRed), 0);
}

TEST(EditorMargins, GuideLinesVisitOnlyTheRangesNearTheView)
{
  MarginFixture f;
  f.Editor->Colors()->SetCodeFoldingIndent(ColorRed);
  f.Editor->CodeFolding()->GuideLines()->Style = lsSolid;
  QStringList lines;
  for (int i = 0; i < 20000; ++i)
    lines << QStringLiteral("  a {") << QStringLiteral("    b {") << QStringLiteral("      c")
          << QStringLiteral("    }") << QStringLiteral("  }");
  f.UseBraces(lines.join(QLatin1Char('\n')));
  // Each of the 20000 groups has five lines and two blocks, which makes 100000 lines and 40000
  // ranges. The top lines used below lie at the start, in the middle and near the end of them.
  ASSERT_EQ(f.Editor->AllCodeFoldingRanges()->AllCount(), 40000);
  const int x = f.Editor->LeftMarginWidth() + 2 * f.Editor->CharWidth() + f.Editor->CodeFolding()->GuideLines()->Padding;
  for (const int top : {1, 50001, 99990})
  {
    f.Editor->SetTopLine(top);
    const QImage image = f.Shot();
    EXPECT_GT(CountOf(image, QRect(x, 0, 1, image.height()), PixelRed), 0) << top;
    // The count is read after the shot, so it belongs to the painting just done at this top line.
    const int visited = TRodiziziTestAccess::GuideLineRangesVisited(*f.Editor);
    EXPECT_GT(visited, 0) << top;
    // The limit depends on the height of the view and not on the number of ranges. A walk through
    // the whole list would visit 40000 and fail, even where the picture is right.
    EXPECT_LE(visited, 3 * f.Editor->VisibleLineCount() + 40) << top;
  }
}

// Ruler, minimap and search map

TEST(EditorMargins, RulerScaleFollowsTheHorizontalScroll)
{
  MarginFixture f;
  f.Editor->Ruler()->SetVisible(true);
  f.Editor->Colors()->SetRulerLines(ColorRed);
  f.Editor->Colors()->SetRulerBorder(ColorBlue);
  f.Editor->SetText(QString(300, QLatin1Char('x')));
  f.Editor->SetTextPosition({1, 0});
  const int w = f.Editor->CharWidth();
  // Scrolled by two and a half columns, column 2 stands half a column left of the text's edge: 2 *
  // w - (2 * w + w / 2) = -(w / 2). The half column makes a scale that moves in whole columns show
  // up.
  f.Editor->SetHorizontalScrollPosition(2 * w + w / 2);
  const QImage image = f.Shot();
  f.Save(QStringLiteral("ruler"));
  // The ruler's last pixel row, which holds its border. Ticks are measured upwards from here: a
  // short one covers b - 1 but not b - 3, and the long one at column 10 reaches b - 3 but not b -
  // 5.
  const int b = f.Editor->Ruler()->Height() - 1;
  const int left = f.Editor->LeftMarginWidth();
  EXPECT_EQ(CountOf(image, QRect(0, b, image.width(), 1), PixelBlue), image.width());
  // Columns 2, 3, ... stand at left - w/2, left + w/2, ...; column 10 has the long tick.
  const int start = left - w / 2;
  EXPECT_EQ(image.pixel(start, b - 1), PixelRed);
  EXPECT_EQ(image.pixel(start, b - 3), PixelWhite);
  // Column 10 is eight columns after column 2, hence start + 8 * w. Its neighbour at 7 * w is
  // column 9, with a short tick, and half a column further on there is no tick at all.
  EXPECT_EQ(image.pixel(start + 8 * w, b - 3), PixelRed) << "column 10";
  EXPECT_EQ(image.pixel(start + 8 * w, b - 5), PixelWhite);
  EXPECT_EQ(image.pixel(start + 8 * w + w / 2, b - 1), PixelWhite);
  EXPECT_EQ(image.pixel(start + 7 * w, b - 3), PixelWhite);
  EXPECT_GT(CountPixels(image, QRect(start + 8 * w - w, 0, 2 * w, b - 5), IsText), 0) << "the number 10";
}

TEST(EditorMargins, SearchMapShowsResultsVisibleRangeAndActiveLine)
{
  MarginFixture f;
  f.Editor->Search()->Map().SetVisible(true);
  f.Editor->Colors()->SetSearchMapBackground(ColorBlue);
  f.Editor->Colors()->SetSearchMapForeground(ColorRed);
  f.Editor->Colors()->SetSearchMapActiveLine(ColorGreen);
  f.Editor->SetText(TEditorFixture::NumberedLines(1000));
  const QRect map(f.Editor->viewport()->width() - f.Editor->Search()->Map().Width(), 0,
                  f.Editor->Search()->Map().Width(), f.Editor->viewport()->height());
  const double scale = double(map.height()) / 1000;
  // No results, but similar terms highlighted: background and visible range.
  QImage image = f.Shot();
  EXPECT_EQ(image.pixel(map.left(), map.bottom()), PixelBlue);
  EXPECT_EQ(image.pixel(map.left(), 3), PixelWhite) << "the visible range";
  // The map is painted while there are results or the option for similar terms is on. Switching
  // the option off, with no search done yet, leaves neither, so the background colour must be
  // gone.
  f.Editor->Selection()->SetOption(soHighlightSimilarTerms, false);
  image = f.Shot();
  EXPECT_NE(image.pixel(map.left(), map.bottom()), PixelBlue) << "nothing without results or similar terms";

  f.Editor->SearchAll(QStringLiteral("line 500"));
  ASSERT_GT(f.Editor->Search()->Items().size(), 0);
  // The caret goes far from the result, so that the two marks do not overlap and the click on the
  // result's mark below has to move the view.
  f.Editor->SetTextPosition({1, 799});
  image = f.Shot();
  f.Save(QStringLiteral("search-map"));
  const int result = int(std::nearbyint(499 * scale));
  // A mark is two pixels high, so it stays visible where many lines share one pixel of the map.
  EXPECT_EQ(image.pixel(map.left() + 1, result), PixelRed);
  EXPECT_EQ(image.pixel(map.left() + 1, result + 1), PixelRed);
  const int caret = int(std::nearbyint((f.Editor->ViewPosition().Row - 1) * scale));
  EXPECT_EQ(image.pixel(map.left() + 1, caret), PixelGreen);
  EXPECT_EQ(image.pixel(map.left() + 1, map.bottom()), PixelBlue);
  // A click on a result's mark goes to it.
  QTest::mouseClick(f.Editor->viewport(), Qt::LeftButton, {}, QPoint(map.left() + 1, result));
  EXPECT_LT(f.Editor->TopLine(), 500);
  EXPECT_GT(f.Editor->TopLine() + f.Editor->VisibleLineCount(), 500);
}

// The search map is a map of the lines: with a collapsed block above the view, the
// visible range and the caret's mark stand at the lines shown, not at their row numbers.
TEST(EditorMargins, SearchMapPlacesTheViewAndTheCaretByLineUnderFolds)
{
  MarginFixture f;
  f.Editor->Search()->Map().SetVisible(true);
  f.Editor->Colors()->SetSearchMapBackground(ColorBlue);
  f.Editor->Colors()->SetSearchMapActiveLine(ColorGreen);
  f.Editor->SetText(TEditorFixture::NumberedLines(1000));
  f.Editor->CodeFolding()->SetVisible(true);
  f.Editor->CodeFoldingCollapse(f.AddRange(2, 801));
  f.Editor->SearchAll(QStringLiteral("line 900"));
  f.Editor->SetTextPosition({1, 899});
  ASSERT_EQ(f.Editor->ViewPosition().Row, 101);
  const int top = f.Editor->TopLine();
  ASSERT_GT(f.Editor->RowToLineNumber(top), 801);
  const QRect map(f.Editor->viewport()->width() - f.Editor->Search()->Map().Width(), 0,
                  f.Editor->Search()->Map().Width(), f.Editor->viewport()->height());
  const double scale = double(map.height()) / 1000;
  const QImage image = f.Shot();
  const int caret = int(std::nearbyint(899 * scale));
  EXPECT_EQ(image.pixel(map.left() + 1, caret), PixelGreen);
  EXPECT_NE(image.pixel(map.left() + 1, int(std::nearbyint(100 * scale))), PixelGreen);
  // The view's top is turned from a row into a line before it is scaled. One pixel below it the
  // visible range shows, while the place calculated from the row number must have the plain
  // background.
  const int viewTop = int(std::nearbyint((f.Editor->RowToLineNumber(top) - 1) * scale));
  EXPECT_EQ(image.pixel(map.left(), viewTop + 1), PixelWhite) << "the visible range";
  EXPECT_EQ(image.pixel(map.left(), int(std::nearbyint((top - 1) * scale)) + 1), PixelBlue)
    << "the rows' numbers are not lines";
}

// However the results spread over the lines, each pixel row that one of them lands on
// gets its mark, and no other row does.
TEST(EditorMargins, SearchMapMarksEveryRowAResultLandsOn)
{
  const int lineCount = 20000;
  struct TCase
  {
    const char* Name;
    std::function<std::vector<int>()> Lines;
  };
  const TCase cases[] = {
    {"even", [] { std::vector<int> v; for (int i = 0; i < 100000; ++i) v.push_back(i / 5); return v; }},
    {"clustered", [] { std::vector<int> v; for (int i = 0; i < 30000; ++i) v.push_back(i < 20000 ? 100 + i % 7 : 15000 + i / 3000); v.push_back(19999); std::sort(v.begin(), v.end()); return v; }},
    {"sparse", [] { return std::vector<int>{0, 1, 2, 7000, 7001, 19998, 19999}; }},
    {"growing", [] { std::vector<int> v; for (int line = 0; line < 20000; line += 1 + line / 500) for (int k = 0; k < 1 + line / 2000; ++k) v.push_back(line); return v; }},
  };
  for (const TCase& c : cases)
  {
    MarginFixture f;
    f.Editor->Search()->Map().SetVisible(true);
    f.Editor->Colors()->SetSearchMapBackground(0xFFFFFF);
    f.Editor->Colors()->SetSearchMapForeground(ColorRed);
    f.Editor->SetText(TEditorFixture::NumberedLines(lineCount));
    // The results are put straight into the list the map reads, with no search run. This gives the
    // exact spread a case asks for, whatever the text contains.
    QList<TRodiziziSearchItem>& items = f.Editor->Search()->Items();
    for (const int line : c.Lines())
      items.append(TRodiziziSearchItem{{1, line}, {3, line}});
    const QRect map(f.Editor->viewport()->width() - f.Editor->Search()->Map().Width(), 0,
                    f.Editor->Search()->Map().Width(), f.Editor->viewport()->height());
    const double scale = double(map.height()) / lineCount;
    std::vector<bool> marked(std::size_t(map.height() + 2), false);
    for (const TRodiziziSearchItem& item : items)
    {
      const int y = int(std::nearbyint(item.BeginTextPosition.Line * scale));
      marked[std::size_t(y)] = marked[std::size_t(y) + 1] = true;
    }
    const QImage image = f.Shot();
    // The caret's line has a mark of its own colour.
    const int caret = int(std::nearbyint((f.Editor->ViewPosition().Row - 1) * scale));
    // Rows are compared in both directions, so a missing mark and a surplus one both fail. The
    // caret's two pixels are left out, because its colour may cover a result's.
    for (int y = 0; y < map.height(); ++y)
      if (y != caret && y != caret + 1)
      {
        EXPECT_EQ(image.pixel(map.left() + 1, y) == PixelRed, bool(marked[std::size_t(y)])) << c.Name << " row " << y;
      }
  }
}

TEST(EditorMargins, MinimapBandWithInvertedBlendingLeavesTheVisibleRowsClear)
{
  MarginFixture f;
  f.Editor->Colors()->SetMinimapVisibleRows(0x000000);
  f.Editor->Minimap()->SetVisible(true);
  // With inverted blending the tint goes over the rows outside the band and leaves the visible
  // rows as they are. Black as the colour makes the tinted parts darker than white, which is what
  // the checks above and below the band look for.
  f.Editor->Minimap()->Indicator()->Options = {ioUseBlending, ioInvertBlending, ioShowBorder};
  f.Editor->SetText(TEditorFixture::NumberedLines(400));
  f.Editor->SetTopLine(5);
  f.Editor->viewport()->repaint();
  const QImage image = f.Shot();
  f.Save(QStringLiteral("minimap-inverted"));
  const int charHeight = f.Editor->Minimap()->CharHeight;
  ASSERT_GT(charHeight, 0);
  const int x = image.width() - 2;
  const int bandTop = (5 - f.Editor->Minimap()->TopLine) * charHeight;
  const int bandBottom = bandTop + f.Editor->VisibleLineCount() * charHeight;
  EXPECT_EQ(image.pixel(x, bandTop + 2), PixelWhite) << "inside the band";
  EXPECT_LT(qGray(image.pixel(x, bandTop - 2)), 255) << "above it";
  EXPECT_LT(qGray(image.pixel(x, bandBottom + 2)), 255) << "below it";
  EXPECT_EQ(image.pixel(x, bandTop), qRgb(0, 0, 0)) << "its border";
  // A click in the minimap moves the view there.
  QTest::mouseClick(f.Editor->viewport(), Qt::LeftButton, {}, QPoint(x - 10, bandBottom + 40 * charHeight));
  EXPECT_GT(f.Editor->TopLine(), 5);
}

TEST(EditorMargins, TheSmallestMinimapFontGivesRowsThatShow)
{
  MarginFixture f;
  f.Editor->Fonts()->Minimap()->SetSize(1);
  f.Editor->Colors()->SetMinimapVisibleRows(0xFFFFFF);
  f.Editor->Minimap()->SetVisible(true);
  f.Editor->resize(f.Editor->width() - 1, f.Editor->height());
  f.Editor->SetText(TEditorFixture::NumberedLines(400));
  f.Editor->viewport()->repaint();
  // The number of rows is the viewport's height divided by the row height, so the height must not
  // drop to 0 however small the font is. The division cuts off a row that would fit only in part.
  EXPECT_GE(f.Editor->Minimap()->CharHeight, 2);
  EXPECT_EQ(f.Editor->Minimap()->VisibleLineCount, f.Editor->viewport()->height() / f.Editor->Minimap()->CharHeight);
  const QImage image = f.Shot();
  const int left = image.width() - f.Editor->Minimap()->Width();
  EXPECT_GT(CountPixels(image, QRect(left, 0, f.Editor->Minimap()->Width(), image.height()),
                  [](QRgb APixel) { return APixel != PixelWhite; }),
            0);
  // A click near the minimap's lower end must still find a line and move the view down, also with
  // rows this small.
  QTest::mouseClick(f.Editor->viewport(), Qt::LeftButton, {}, QPoint(left + 10, image.height() - 4));
  EXPECT_GT(f.Editor->TopLine(), 1);
  f.Save(QStringLiteral("minimap-smallest-font"));
}

// A tall editor whose minimap has rows of a few pixels: it shows many more rows than the
// text area does, so a minimap painted whole and one painted in part tell apart.
class MinimapFixture : public MarginFixture
{
public:
  MinimapFixture()
  {
    Editor->Minimap()->SetVisible(true);
    Editor->Colors()->SetMinimapVisibleRows(0x00FF00);
    Editor->Fonts()->Minimap()->SetSize(3);
    // The window and the editor in it are both given the new size, so that the whole height of the
    // editor has room in the window.
    Window.resize(400, 700);
    Editor->setGeometry(0, 0, 400, 700);
    QStringList lines;
    // The indent repeats after 7 lines and the run of x after 23, so the two together repeat only
    // after 161 lines. A row painted in the wrong place therefore differs from its neighbours,
    // which comparing pictures relies on.
    for (int i = 1; i <= 3000; ++i)
      lines << QString(i % 7, QLatin1Char(' ')) + QStringLiteral("line %1 ").arg(i) + QString(i % 23, QLatin1Char('x'));
    Editor->SetText(lines.join(QLatin1Char('\n')));
    // Called after each line painted, in the text area as well as in the minimap, so the flag
    // picks out the minimap's rows. The lines recorded count from 0.
    Editor->OnAfterLinePaint = [this](TCustomRodizizi*, QPainter*, const QRect&, int ALine, bool AMinimap) {
      if (AMinimap)
        MinimapLines.push_back(ALine);
    };
  }

  // Paints the viewport; gives the lines painted as minimap rows.
  std::vector<int> Paint()
  {
    // The list is emptied first and repaint paints at once, so the result holds the rows of this
    // paint alone and not those of an earlier shot.
    MinimapLines.clear();
    Editor->viewport()->repaint();
    return MinimapLines;
  }

  // The viewport as a paint from an empty minimap picture shows it.
  QImage FreshShot() const
  {
    // Dropping the stored picture forces the next paint to draw the minimap whole. This is the
    // reference for the pictures that were put together from parts. It also changes the editor's
    // state, so the paint after it starts from a fresh picture.
    Editor->ClearMinimapBuffer();
    return Shot();
  }

  // Each paint adds to the list, those made by Shot too; Paint is the place where it is emptied.
  std::vector<int> MinimapLines;
};

TEST(EditorMargins, MinimapRepaintsOnlyTheBandWhileNothingScrolled)
{
  MinimapFixture f;
  f.Editor->SetTopLine(1000);
  // The first paint after the scroll draws the minimap whole and sets the number to compare with.
  // The assertion makes sure that a whole paint is far larger than a band, as otherwise the limit
  // further down would prove little.
  const int wholeRows = int(f.Paint().size());
  ASSERT_GT(wholeRows, 3 * (f.Editor->VisibleLineCount() + 1)) << "the minimap shows far more rows than the text";
  const std::vector<int> band = f.Paint();
  EXPECT_GT(band.size(), 0u);
  EXPECT_LE(int(band.size()), f.Editor->VisibleLineCount() + 1);
  for (const int line : band)
  {
    // The recorded lines count from 0 and TopLine from 1, hence the + 1 in both limits.
    EXPECT_GE(line + 1, f.Editor->TopLine());
    EXPECT_LE(line + 1, f.Editor->TopLine() + f.Editor->VisibleLineCount());
  }
  EXPECT_EQ(f.Shot(), f.FreshShot());
}

// A selection that reaches past the visible rows shows in rows the band does not hold:
// the minimap is painted whole; one within the visible rows repaints only the band.
TEST(EditorMargins, MinimapPaintsWholeForASelectionPastTheVisibleRows)
{
  MinimapFixture f;
  f.Editor->Minimap()->SetOption(moShowSelection, true);
  f.Editor->SetTopLine(1000);
  f.Paint();
  const int visible = f.Editor->VisibleLineCount();
  const int wholeRows = f.Editor->Minimap()->VisibleLineCount;
  struct TCase
  {
    int BeginLine;
    int EndLine;
    bool Whole;
  };
  // Lines are 0-based, the top row 1000 shows line 999.
  const TCase cases[] = {{1001, 1003, false}, {980, 1003, true},      {1001, 1000 + visible + 5, true},
                         {999, 998 + visible, false}, {2000, 2001, true}, {1002, 1002, false}};
  for (const TCase& c : cases)
  {
    f.Editor->SetTextPositionAndSelection({3, c.EndLine}, {1, c.BeginLine}, {3, c.EndLine});
    // The caret at the selection's end scrolls; the view goes back to where it was painted.
    f.Editor->SetTopLine(1000);
    const std::vector<int> painted = f.Paint();
    if (c.Whole)
      EXPECT_GE(int(painted.size()), wholeRows - 1) << c.BeginLine << ".." << c.EndLine;
    else
      EXPECT_LE(int(painted.size()), visible + 1) << c.BeginLine << ".." << c.EndLine;
    EXPECT_EQ(f.Shot(), f.FreshShot()) << c.BeginLine << ".." << c.EndLine;
  }
}

// Without rows the application paints itself, a repaint that changed nothing the band
// shows leaves the minimap's picture as it is; any such change paints the band again,
// and the picture is the one a whole paint gives.
TEST(EditorMargins, MinimapKeepsItsBandUntilSomethingItShowsChanges)
{
  struct TCase
  {
    const char* Name;
    std::function<void(MinimapFixture&)> Change;
  };
  // Each case starts with a fixture of its own, so the changes do not add up, and each changes one
  // thing that shows in the minimap's visible rows.
  const TCase cases[] = {
    {"caret to another visible row", [](MinimapFixture& f) { f.Editor->SetTextPosition({1, 1005}); }},
    {"caret within its row", [](MinimapFixture& f) { f.Editor->SetTextPosition({4, 1002}); }},
    {"text on a visible row", [](MinimapFixture& f) { f.Editor->Lines()->Put(1004, QString(60, QLatin1Char('#'))); }},
    {"selection within the visible rows",
     [](MinimapFixture& f) { f.Editor->SetTextPositionAndSelection({9, 1003}, {2, 1001}, {9, 1003}); }},
    {"focus lost", [](MinimapFixture& f) { f.Editor->clearFocus(); }},
    {"colours applied",
     [](MinimapFixture& f) {
       // The new colour is followed by UpdateColors, since setting a colour does not by itself
       // tell the control.
       f.Editor->Colors()->SetMinimapVisibleRows(0xFF0000);
       f.Editor->UpdateColors();
     }},
    {"minimap option", [](MinimapFixture& f) { f.Editor->Minimap()->SetOption(moShowSpecialChars, true); }},
    {"indicator option", [](MinimapFixture& f) { f.Editor->Minimap()->Indicator()->Options = {ioUseBlending}; }},
  };
  for (const TCase& c : cases)
  {
    MinimapFixture f;
    // The fixture's recording handler is removed, because with a handler for painted lines the
    // band is drawn at each paint. The painted rows can then no longer be counted, so the test
    // compares the picture's key instead.
    f.Editor->OnAfterLinePaint = nullptr;
    // The active line, special characters and selection are switched on so that the changes in the
    // cases have something to alter in the minimap.
    f.Editor->ActiveLine()->SetVisible(true);
    f.Editor->SpecialChars()->SetVisible(true);
    f.Editor->Minimap()->SetOption(moShowSelection, true);
    f.Editor->SetTopLine(1000);
    f.Editor->SetTextPosition({2, 1002});
    f.Paint();
    // The key stands for the picture's state: the same key after a paint means that the paint left
    // the picture alone, a different one that it drew into it. The second Paint checks the first
    // half of this before the change is made.
    const qint64 painted = TRodiziziTestAccess::MinimapPictureKey(*f.Editor);
    f.Paint();
    EXPECT_EQ(TRodiziziTestAccess::MinimapPictureKey(*f.Editor), painted) << c.Name << ": nothing changed";
    c.Change(f);
    f.Paint();
    EXPECT_NE(TRodiziziTestAccess::MinimapPictureKey(*f.Editor), painted) << c.Name;
    EXPECT_EQ(f.Shot(), f.FreshShot()) << c.Name;
  }
}

// A scroll moves the rows the minimap keeps and paints those that came in and the two
// bands; the picture is the one a whole paint gives.
TEST(EditorMargins, MinimapScrolledPaintsOnlyTheRowsThatCameIn)
{
  const TRodiziziMinimapIndicatorOptions indicators[] = {{}, {ioUseBlending}, {ioUseBlending, ioInvertBlending, ioShowBorder}};
  for (const TRodiziziMinimapIndicatorOptions& options : indicators)
    for (const int step : {1, 3, -2, 40, -40})
    {
      MinimapFixture f;
      f.Editor->Minimap()->Indicator()->Options = options;
      f.Editor->SetTopLine(1000);
      f.Paint();
      const int visible = f.Editor->VisibleLineCount();
      // The minimap does not have to move by as many rows as the text, so its top line is noted
      // before the scroll, and the distance it moved is used in the limit.
      const int minimapTop = f.Editor->Minimap()->TopLine;
      f.Editor->SetTopLine(1000 + step);
      const int moved = std::abs(f.Editor->Minimap()->TopLine - minimapTop);
      const int painted = int(f.Paint().size());
      // Rows that may be painted are those that came in, plus the old and the new band with a
      // little room. If the minimap moved 40 rows and 20 are visible, the limit is 40 + 2 * 22 + 1
      // = 85.
      EXPECT_LE(painted, moved + 2 * (visible + 2) + 1) << step;
      EXPECT_LT(painted, f.Editor->Minimap()->VisibleLineCount) << step;
      // The shot of the shifted picture has to be taken before FreshShot, which drops that
      // picture.
      const QImage shifted = f.Shot();
      EXPECT_EQ(shifted, f.FreshShot()) << step;
      if (step == 40 && options.Contains(ioInvertBlending))
        f.Save(QStringLiteral("minimap-scrolled"));
    }
}

// Scroll after scroll the band it left gets back the rows it covered, copied by the
// scroll before, instead of being painted again; a band painted anew in between (the
// caret moved within it and back) or a whole paint leaves no copy, and that scroll
// paints the band it left. Each picture is the one a whole paint gives at that line, at
// the top and the end of the text, where the minimap stops and the band moves in it, too.
TEST(EditorMargins, MinimapScrollsPutBackTheRowsUnderTheBandItLeft)
{
  enum TBetween { bNothing, bCaretMoved, bWholePaint };
  struct TStep
  {
    int TopLine;
    TBetween Between;
  };
  // The first two steps are not held to the tighter limit: the first starts from a whole paint,
  // and the second has no copy to use yet. 1043 is the first that can be. 1001 follows a moved
  // caret and is not checked either, but leaves a new copy for the step to 1030.
  const TStep steps[] = {{1000, bWholePaint}, {1003, bNothing}, {1043, bNothing}, {1041, bNothing}, {1001, bCaretMoved},
                         {1030, bNothing}, {1060, bWholePaint}, {1061, bNothing}, {1, bNothing}, {4, bNothing},
                         {20, bNothing},   {2990, bNothing},   {2970, bNothing},  {2985, bNothing}};
  MinimapFixture f;
  f.Editor->ActiveLine()->SetVisible(true);
  f.Editor->SetTextPosition({2, 1020});
  const int visible = f.Editor->VisibleLineCount();
  // The caret moved and back leaves its own marks in the text area.
  const auto minimapOf = [&f](const QImage& AShot) {
    const int width = f.Editor->Minimap()->Width();
    return AShot.copy(AShot.width() - width, 0, width, AShot.height());
  };
  std::vector<QImage> shots;
  // Tells whether the scroll before left a copy of the rows under its band. It does unless it
  // began with a whole paint or moved the minimap by its full height or more, in which case no old
  // row could be kept.
  bool copied = false;
  for (const TStep& step : steps)
  {
    if (step.Between == bCaretMoved)
    {
      f.Editor->SetTextPosition({2, f.Editor->TopLine()});
      f.Paint();
      f.Editor->SetTextPosition({2, 1020});
      f.Paint();
    }
    else if (step.Between == bWholePaint)
      f.Editor->ClearMinimapBuffer();
    const int minimapTop = f.Editor->Minimap()->TopLine;
    f.Editor->SetTopLine(step.TopLine);
    const int moved = std::abs(f.Editor->Minimap()->TopLine - minimapTop);
    const int painted = int(f.Paint().size());
    if (copied && step.Between == bNothing && moved < f.Editor->Minimap()->VisibleLineCount)
    {
      // Compared with the test of single scrolls, the limit has room for one band instead of two:
      // the rows that came in and the band at its new place.
      EXPECT_LE(painted, moved + visible + 2) << step.TopLine << ": the band it left is not painted again";
    }
    copied = step.Between != bWholePaint && moved < f.Editor->Minimap()->VisibleLineCount;
    shots.push_back(minimapOf(f.Shot()));
  }
  // The comparison waits for a second pass, because FreshShot drops the stored picture. Done
  // inside the first loop, it would cut the chain of scrolls, and no step would start from what
  // the one before had left.
  for (std::size_t i = 0; i < shots.size(); ++i)
  {
    f.Editor->SetTopLine(steps[i].TopLine);
    EXPECT_EQ(shots[i], minimapOf(f.FreshShot())) << steps[i].TopLine;
  }
}

// A change of text or a caret moved off rows the minimap keeps outside its band: the
// next scroll paints the minimap whole.
TEST(EditorMargins, MinimapPaintsWholeAfterAChangeAndAScroll)
{
  enum TChange { cText, cCaret };
  for (const TChange change : {cText, cCaret})
  {
    MinimapFixture f;
    f.Editor->ActiveLine()->SetVisible(true);
    f.Editor->SetTextPosition({1, 1070});
    f.Editor->SetTopLine(1100);
    f.Paint();
    ASSERT_LT(f.Editor->Minimap()->TopLine, 1065) << "the rows changed show in the minimap";
    if (change == cText)
      f.Editor->Lines()->Put(1160, QString(60, QLatin1Char('#')));
    else
      f.Editor->SetTextPosition({1, 1110});
    // A scroll of 5 would by itself only shift the picture. Here a kept row outside the band is
    // out of date, by its text or by the caret that left it, and shifting would carry the old row
    // along.
    f.Editor->SetTopLine(f.Editor->TopLine() + 5);
    const int painted = int(f.Paint().size());
    EXPECT_GE(painted, f.Editor->Minimap()->VisibleLineCount - 1) << change;
    EXPECT_EQ(f.Shot(), f.FreshShot()) << change;
  }
}

// Overlays

TEST(EditorMargins, DrawnCaretStandsAtItsCellWhenScrolledAndNotOverASelection)
{
  MarginFixture f;
  f.Editor->Caret()->NonBlinking()->SetActive(true);
  f.Editor->SetAlwaysShowCaret(true);
  f.Editor->Colors()->SetCaretNonBlinkingBackground(ColorRed);
  // The line starts with 200 blanks, so around the caret there is no text whose pixels could be
  // mistaken for it or cover it.
  f.Editor->SetText(QString(200, QLatin1Char(' ')) + QStringLiteral("end"));
  const int w = f.Editor->CharWidth();
  const int lineHeight = f.Editor->LineHeight();
  for (const int scrolled : {0, 5, 37})
  {
    f.Editor->SetTextPosition({scrolled + 20, 0});
    f.Editor->SetHorizontalScrollPosition(scrolled * w);
    const QImage image = f.Shot();
    // The caret's character moves with the scroll, so its cell on the screen stays the same: for
    // 37 it is character 57, with 56 cells before it, of which 37 are scrolled out, which leaves
    // 19.
    const int cell = f.Editor->LeftMarginWidth() + 19 * w;
    // The non-blinking caret is a two-pixel line at its cell's left edge.
    EXPECT_EQ(CountOf(image, QRect(0, 0, image.width(), lineHeight), PixelRed),
              CountOf(image, QRect(cell, 0, 2, lineHeight), PixelRed))
      << scrolled;
    EXPECT_EQ(image.pixel(cell, lineHeight / 2), PixelRed) << scrolled;
  }
  // The view is still scrolled by 37 columns, so characters 50 to 57 are in sight. The absence of
  // red is therefore due to the selection and not to a caret outside the view.
  f.Editor->SetTextPositionAndSelection({57, 0}, {50, 0}, {57, 0});
  EXPECT_EQ(CountOf(f.Shot(), QRect(0, 0, 400, lineHeight), PixelRed), 0) << "no drawn caret over a selection";
}

TEST(EditorMargins, RightMarginStandsAtItsColumnMinusTheScroll)
{
  MarginFixture f;
  f.Editor->RightMargin()->SetVisible(true);
  f.Editor->Colors()->SetRightMargin(ColorRed);
  f.Editor->SetText(TEditorFixture::NumberedLines(3) + QLatin1Char('\n') + QString(300, QLatin1Char(' ')));
  const int w = f.Editor->CharWidth();
  // Room for 100 columns beside the left margin, so the line at column 80 is within the view at
  // scrolls of 0 and 10.
  f.Editor->resize(f.Editor->LeftMarginWidth() + 100 * w, 300);
  for (const int scrolled : {0, 10, 81})
  {
    f.Editor->SetHorizontalScrollPosition(scrolled * w);
    const QImage image = f.Shot();
    // At a scroll of 81 columns x falls one character left of the text's edge. The line must then
    // be missing altogether and not appear over the left margin.
    const int x = 80 * w + f.Editor->LeftMarginWidth() - scrolled * w;
    // The text has four lines, so row 5 is below it and no character can cover the line in that
    // pixel row.
    const int y = f.RowTop(5);
    if (x > f.Editor->LeftMarginWidth())
    {
      EXPECT_EQ(image.pixel(x, y), PixelRed) << scrolled;
      EXPECT_EQ(CountOf(image, QRect(0, y, image.width(), 1), PixelRed), 1) << scrolled;
    }
    else
      EXPECT_EQ(CountOf(image, image.rect(), PixelRed), 0) << scrolled;
  }
  f.Editor->SetHorizontalScrollPosition(0);
  f.Save(QStringLiteral("right-margin"));
}

TEST(EditorMargins, LoadingProgressBarAndNothingElse)
{
  MarginFixture f;
  // Red is given to the line numbers, and the bar is expected in the same colour. If the numbers
  // were painted during loading, they would add to the count of red pixels.
  f.Editor->Colors()->SetLeftMarginLineNumbers(ColorRed);
  f.Editor->SetText(TEditorFixture::NumberedLines(3));
  // The editor is made wider by what its frame and scroll bar take, so that the viewport is
  // exactly 400 pixels wide and the bar's end can be given as a number.
  f.Editor->resize(400 + f.Editor->width() - f.Editor->viewport()->width(), 300);
  ASSERT_EQ(f.Editor->viewport()->width(), 400);
  f.Editor->Lines()->SetShowProgress(true);
  f.Editor->Lines()->SetProgressPosition(50);
  const QImage image = f.Shot();
  f.Save(QStringLiteral("progress"));
  const int h = image.height();
  const int right = 192;
  // At position 50 the bar covers x from 4 to 191 and is 8 pixels high, which makes 188 * 8 = 1504
  // pixels. The same count over the whole picture and within the bar's rectangle shows that
  // nothing else is red.
  EXPECT_EQ(CountOf(image, image.rect(), PixelRed), (right - 4) * 8);
  EXPECT_EQ(CountOf(image, QRect(4, h - 14, right - 4, 8), PixelRed), (right - 4) * 8);
  // Around the bar the background, not what an earlier picture left in the buffer.
  const QRgb background = ColorToQColor(f.Editor->Colors()->EditorBackground()).rgb();
  EXPECT_EQ(CountOf(image, image.rect(), background), image.width() * h - (right - 4) * 8);
  bool called = false;
  f.Editor->OnLoadingProgress = [&](TCustomRodizizi*) { called = true; };
  f.Editor->viewport()->repaint();
  EXPECT_TRUE(called);
  f.Editor->Lines()->SetShowProgress(false);
}

// Bad input: many ranges and results, a huge collapsed block, margins wider than the
// control; every picture stays within the control and nothing breaks.
TEST(EditorMargins, ManyRangesResultsAndWideMarginsPaint)
{
  MarginFixture f;
  f.Editor->CodeFolding()->SetVisible(true);
  f.Editor->Search()->Map().SetVisible(true);
  f.Editor->Minimap()->SetVisible(true);
  QStringList lines;
  // Even lines open a block and odd ones close it, so the 200000 lines give 100000 ranges of two
  // lines each.
  for (int i = 0; i < 200000; ++i)
    lines << (i % 2 == 0 ? QStringLiteral("{ x") : QStringLiteral("  } y"));
  FoldDefinitions::Braces(*f.Editor->Highlighter());
  f.Editor->SetText(lines.join(QLatin1Char('\n')));
  f.Editor->RescanCodeFoldingRanges();
  EXPECT_EQ(f.Editor->AllCodeFoldingRanges()->AllCount(), 100000);
  QList<TRodiziziSearchItem>& items = f.Editor->Search()->Items();
  // A million results, ten on each of the first 100000 lines, so that the map has far more results
  // than pixel rows.
  for (int i = 0; i < 1000000; ++i)
    items.append(TRodiziziSearchItem{{1, i / 10}, {2, i / 10}});
  f.Editor->SetTopLine(100001);
  EXPECT_FALSE(f.Shot().isNull());
  f.Save(QStringLiteral("many-ranges-and-results"));

  f.Editor->ClearCodeFoldings();
  // One range over the whole text. It is entered after the scanned ranges have been cleared, and
  // its collapse leaves a single row.
  TRodiziziCodeFoldingRange* huge = f.AddRange(1, 200000);
  f.Editor->SetTopLine(1);
  f.Editor->CodeFoldingCollapse(huge);
  f.Editor->viewport()->repaint();
  const QRect mark = huge->CollapseMarkRect().translated(-f.Editor->LeftMarginWidth(), 0);
  f.Editor->ShowCodeFoldingHint(mark.center().x(), mark.center().y());
  ASSERT_NE(f.Editor->CodeFoldingHintForm(), nullptr);
  // The hint must stay small however long the block is: RowCount + 3 entries, the last of them the
  // "...", instead of 200000.
  EXPECT_EQ(f.Editor->CodeFoldingHintForm()->ItemList().size(), f.Editor->CodeFolding()->Hint()->RowCount + 3);
  f.Editor->HideCodeFoldingHint();

  // Autosize is switched off first, so that the width of 1000 stays as set. It is more than the
  // control's 400, which leaves no room for text.
  f.Editor->LeftMargin()->SetAutosize(false);
  f.Editor->LeftMargin()->SetWidth(1000);
  f.Editor->Ruler()->SetVisible(true);
  const QImage wide = f.Shot();
  EXPECT_EQ(wide.size(), f.Editor->viewport()->size());
  f.Save(QStringLiteral("margin-wider-than-the-control"));
}

// The main states as pictures, to be looked at.
TEST(EditorMargins, Pictures)
{
  {
    MarginFixture f;
    f.Editor->ActiveLine()->SetVisible(true);
    f.Editor->RightMargin()->SetVisible(true);
    f.Editor->RightMargin()->SetPosition(30);
    f.Editor->Ruler()->SetVisible(true);
    f.Editor->Minimap()->SetVisible(true);
    f.Editor->Minimap()->Shadow()->SetVisible(true);
    f.Editor->Minimap()->Indicator()->Options = {ioUseBlending, ioShowBorder};
    f.Editor->Search()->Map().SetVisible(true);
    f.Editor->LeftMargin()->Border()->SetStyle(mbsRight);
    f.UseBraces(QStringLiteral("procedure {\n  if {\n    call();\n    more();\n  }\n  loop {\n    step();\n  }\n}\n")
                  .repeated(6)
                + QString(100, QLatin1Char('-')));
    f.Editor->SetTextPosition({5, 3});
    f.AddMark(*f.Editor->Bookmarks(), 1, 1);
    f.AddMark(*f.Editor->Bookmarks(), 6, 3);
    f.Editor->Lines()->SetLineState(2, lsModified);
    f.Editor->Lines()->SetLineState(3, lsNormal);
    f.Editor->SearchAll(QStringLiteral("step"));
    f.Editor->CodeFoldingCollapse(f.RangeFrom(10));
    f.Save(QStringLiteral("all-areas"));
    // A second picture of the same state, scrolled sideways by three characters, since the scroll
    // shadow belongs to a view that is scrolled.
    f.Editor->SetHorizontalScrollPosition(3 * f.Editor->CharWidth());
    f.Editor->Scroll()->Shadow()->SetVisible(true);
    f.Save(QStringLiteral("all-areas-scrolled"));
  }
  {
    MarginFixture f;
    f.Editor->SetText(QStringLiteral("alpha beta gamma\nalpha beta gamma\nalpha beta gamma\nalpha"));
    f.Editor->AddCaret({3, 1});
    f.Editor->AddCaret({3, 2});
    f.Editor->AddCaret({3, 3});
    f.Save(QStringLiteral("extra-carets"));
  }
  {
    MarginFixture f;
    f.Editor->SetText(QStringLiteral("name := name + 1;\nprint(name);\nname"));
    TRodiziziSyncEdit& syncEdit = *f.Editor->SyncEdit();
    syncEdit.SetVisible(true);
    // The edited word is the "name" at the start of the first line: characters 1 to 4, with the
    // end position just after it at 5. The items are the starts of the other three: character 9 of
    // the same line, 7 after "print(", and 1 on the last line.
    syncEdit.EditBeginPosition = {1, 0};
    syncEdit.EditEndPosition = {5, 0};
    syncEdit.SyncItems = {{9, 0}, {7, 1}, {1, 2}};
    f.Save(QStringLiteral("sync-edit"));
  }
}
