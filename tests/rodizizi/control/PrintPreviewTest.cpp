/*
 * Tests the print preview's geometry, scrolling, paging and drawing on a shown widget. Show()
 * brings the client area to an exact size, from which the expected numbers follow: an A4 sheet of
 * 2481 by 3507 printer pixels at 300 per inch, scaled to the screen with a border of 12 pixels
 * around it. Scroll positions run from 0 down to negative values, while the scroll bar holds the
 * same distance as a positive number. The drawing tests grab the viewport and sample single
 * pixels.
 */
#include "PrintFixture.h"

#include "rodizizi/model/Rodizizi.Print.Preview.h"
#include "tests/support/QStringPrint.h"

#include <QKeyEvent>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A shown preview whose client area has the given size, over a document of ALines.
class PrintPreviewTest : public ::testing::Test
{
protected:
  void Show(int AWidth, int AHeight, int ALines = 200, TRodiziziPreviewScale AMode = pscUserScaled)
  {
    Preview.SetBorderStyle(bsNone);
    Preview.SetScaleMode(AMode);
    Print = MakePrint(NumberedText(ALines)).release();
    // The preview becomes the owner of the released component, so the fixture does not delete
    // Print.
    Print->setParent(&Preview);
    Preview.SetEditorPrint(Print);
    Preview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Preview));
    Preview.resize(AWidth, AHeight);
    // Whatever frame and scroll bars take from the client is added to the widget: with 900 asked
    // for and a viewport of 880, the new width is 2 * 900 - 880 = 920.
    Preview.resize(2 * AWidth - Preview.viewport()->width(), 2 * AHeight - Preview.viewport()->height());
    ASSERT_EQ(Preview.viewport()->size(), QSize(AWidth, AHeight));
    Preview.UpdatePreview();
  }

  void Wheel(int ADelta, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    QWheelEvent event(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, ADelta), Qt::NoButton, AModifiers,
                      Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(Preview.viewport(), &event);
  }

  TRodiziziPrintPreview Preview;
  TRodiziziPrint* Print = nullptr;
};

}  // namespace

TEST_F(PrintPreviewTest, AnA4SheetAtFullSize)
{
  Show(900, 700);
  ASSERT_EQ(Preview.logicalDpiX(), 96);
  EXPECT_EQ(Preview.ScaleMode(), pscUserScaled);
  // 2481 * 96 / 300 is 793.9 and 3507 * 96 / 300 is 1122.2, hence 794 by 1122. The border adds 24
  // each way, and the 82 pixels left of the client's 900 are split into 41 on either side.
  EXPECT_EQ(Preview.PageSize(), QSize(794, 1122));
  EXPECT_EQ(Preview.VirtualSize(), QSize(818, 1146));
  EXPECT_EQ(Preview.VirtualOffset(), QPoint(12 + (900 - 818) / 2, 12));
  Preview.SetScalePercent(50);
  EXPECT_EQ(Preview.PageSize(), QSize(397, 561));
}

TEST_F(PrintPreviewTest, TheWholePageFitsTheClient)
{
  Show(800, 600, 200, pscWholePage);
  // The height decides: 600 - 24 leaves 576, and 576 * 2481 / 3507 is 407.5, cut to 407. The sheet
  // is centred, so its left edge is (800 - 407) / 2, cut to 196.
  EXPECT_EQ(Preview.PageSize(), QSize(407, 576));
  EXPECT_EQ(Preview.SheetRect().left(), 196);
  EXPECT_EQ(Preview.SheetRect().top(), 12);
  EXPECT_FALSE(Preview.horizontalScrollBar()->isVisible());
  // In this mode the bar counts pages instead of pixels.
  EXPECT_EQ(Preview.verticalScrollBar()->maximum(), Preview.PageCount());
  Preview.SetScaleMode(pscPageWidth);
  EXPECT_EQ(Preview.PageSize().width(), Preview.viewport()->width() - 24);
  EXPECT_EQ(Preview.PageSize().height(), MulDiv(Preview.PageSize().width(), 3507, 2481));
}

TEST_F(PrintPreviewTest, ScrollingIsClampedToTheArea)
{
  Show(900, 700);
  Preview.ScrollHorzFor(-50);
  EXPECT_EQ(Preview.ScrollPosition().x(), 0) << "the sheet is narrower than the client";
  Preview.ScrollVertFor(-100000);
  EXPECT_EQ(Preview.ScrollPosition().y(), 700 - 1146);
  EXPECT_EQ(Preview.verticalScrollBar()->value(), 1146 - 700);
  Preview.ScrollVertFor(100000);
  EXPECT_EQ(Preview.ScrollPosition().y(), 0);
}

TEST_F(PrintPreviewTest, TheWheelActsOnWholeNotches)
{
  Show(900, 700);
  Wheel(-60);
  EXPECT_EQ(Preview.ScrollPosition().y(), 0);
  // Two halves make a notch of 120, which scrolls by 120 pixels and empties the accumulator.
  Wheel(-60);
  EXPECT_EQ(Preview.ScrollPosition().y(), -120);
  EXPECT_EQ(Preview.WheelAccumulator(), 0);
  Wheel(-200);
  EXPECT_EQ(Preview.ScrollPosition().y(), -240);
  EXPECT_EQ(Preview.WheelAccumulator(), -80);
  // The rest of -80 survives the change to Ctrl: with -40 it makes a full notch, which turns the
  // page instead of scrolling.
  Wheel(-40, Qt::ControlModifier);
  EXPECT_EQ(Preview.PageNumber(), 2);
  Wheel(120, Qt::ControlModifier);
  EXPECT_EQ(Preview.PageNumber(), 1);
}

TEST_F(PrintPreviewTest, PagingStaysWithinTheDocument)
{
  Show(600, 500, 150);
  std::vector<int> previewed;
  Preview.OnPreviewPage = [&](TRodiziziPrintPreview*, int APage) { previewed.push_back(APage); };
  const int count = Preview.PageCount();
  ASSERT_EQ(count, 3);
  Preview.PreviousPage();
  EXPECT_EQ(previewed, std::vector<int>{1}) << "page 1 stays and is announced";
  Preview.LastPage();
  QTest::keyClick(&Preview, Qt::Key_PageDown);
  EXPECT_EQ(Preview.PageNumber(), 3);
  QTest::keyClick(&Preview, Qt::Key_PageUp);
  EXPECT_EQ(Preview.PageNumber(), 2);
  EXPECT_EQ(previewed.back(), 2) << "every page change reaches the status bar";
  Preview.verticalScrollBar()->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(Preview.PageNumber(), 3);
  EXPECT_EQ(previewed.back(), 3);
}

TEST_F(PrintPreviewTest, ThePageIsDrawnOntoTheSheet)
{
  Show(900, 700, 3);
  Print->Header()->Add(QStringLiteral("HEADER TEXT"), nullptr, taLeftJustify, 1);
  Preview.SetPageBackgroundColor(clWhite);
  Preview.SetColor(clGray);
  for (TRodiziziPreviewScale mode : {pscUserScaled, pscPageWidth, pscWholePage})
  {
    Preview.SetScaleMode(mode);
    Preview.UpdatePreview();
    const QImage image = Preview.viewport()->grab().toImage();
    image.save(QStringLiteral("/tmp/printing-preview-%1.png").arg(int(mode)));
    const QRect sheet = Preview.SheetRect();
    EXPECT_EQ(image.pixel(sheet.left() - 2, sheet.top() + 5), QColor(0x80, 0x80, 0x80).rgb());
    EXPECT_EQ(image.pixel(sheet.left(), sheet.top() + 5), QColor(Qt::black).rgb());
    EXPECT_EQ(image.pixel(sheet.left() + 3, sheet.top() + 3), QColor(Qt::white).rgb());
    // The first line stands at the top margin, right of the left margin.
    TRodiziziPrinterInfo* info = Print->PrinterInfo();
    // Converts printer pixels to preview pixels. PixelTop and PixelLeft count from the printable
    // area, so the printer's own margin is added before scaling.
    const double scale = double(Preview.PageSize().width()) / info->PhysicalWidth();
    const int textTop = sheet.top() + int((info->TopMargin() + Print->Margins()->PixelTop()) * scale);
    const int textLeft = sheet.left() + int((info->LeftMargin() + Print->Margins()->PixelLeft()) * scale);
    int dark = 0;
    for (int y = textTop; y < textTop + Print->LineHeight() * scale + 2 && y < image.height(); ++y)
      for (int x = textLeft; x < textLeft + 40 && x < image.width(); ++x)
        dark += qGray(image.pixel(x, y)) < 160;
    if (mode != pscUserScaled || textTop < image.height())
    {
      EXPECT_GT(dark, 0) << "mode " << mode;
    }
  }
}

TEST(PrintPreview, WithoutPrintComponentASampleSheetIsDrawn)
{
  TRodiziziPrintPreview preview;
  preview.SetColor(clGray);
  preview.resize(200, 120);
  preview.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&preview));
  const QImage image = preview.viewport()->grab().toImage();
  EXPECT_EQ(image.pixel(5, 5), QColor(0x80, 0x80, 0x80).rgb());
  // The sheet's black frame stands at x = 12; 5 lies on the background before it and 25 on the
  // page.
  EXPECT_EQ(image.pixel(12, 30), QColor(Qt::black).rgb());
  EXPECT_EQ(image.pixel(25, 30), QColor(Qt::white).rgb());
}
