#include "platform/PdfView.h"

#include <QBuffer>
#include <QPageSize>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QScrollBar>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

namespace {

// Pages of mixed sizes and orientations, each filled with a colour of its own; the last
// is the tallest, so that every page can be scrolled to the top of the view.
const std::vector<QPageSize::PageSizeId> PageSizes = {QPageSize::A4, QPageSize::A6, QPageSize::A5, QPageSize::A4,
                                                      QPageSize::A6, QPageSize::A5, QPageSize::A3};
const std::vector<bool> Landscape = {false, false, true, false, true, false, false};
constexpr int Gap = 8;
constexpr int ZoomPercent = 25;

QColor PageColour(int APage)
{
  return QColor::fromHsv(APage * 50, 255, 220);
}

QSizeF PagePoints(int APage)
{
  const QSizeF size = QPageSize(PageSizes[size_t(APage)]).size(QPageSize::Point);
  return Landscape[size_t(APage)] ? size.transposed() : size;
}

QByteArray MixedPdf()
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF());
  const auto layout = [&](int APage) {
    writer.setPageSize(QPageSize(PageSizes[size_t(APage)]));
    writer.setPageOrientation(Landscape[size_t(APage)] ? QPageLayout::Landscape : QPageLayout::Portrait);
  };
  layout(0);
  QPainter painter(&writer);
  for (int page = 0; page < int(PageSizes.size()); ++page)
  {
    if (page > 0)
    {
      layout(page);
      writer.newPage();
    }
    painter.fillRect(QRectF(QPointF(0, 0), PagePoints(page)), PageColour(page));
  }
  painter.end();
  return bytes;
}

// Pages of text and of shapes laid half transparent over each other on no background: the
// library renders most of their ink partly transparent.
QByteArray InkPdf()
{
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setResolution(72);
  writer.setPageSize(QPageSize(QPageSize::A6));
  QPainter painter(&writer);
  painter.setRenderHint(QPainter::Antialiasing);
  for (int page = 0; page < 2; ++page)
  {
    if (page > 0)
      writer.newPage();
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 11 + page));
    for (int line = 0; line < 14; ++line)
      painter.drawText(10, 20 + line * 24, QStringLiteral("Line %1 of page %2, ink on paper").arg(line).arg(page));
    painter.setPen(QPen(QColor(200, 30, 30, 140), 7));
    painter.drawEllipse(QRectF(30, 40, 200, 300));
    painter.fillRect(QRectF(60, 120, 160, 90), QColor(20, 40, 220, 90));
  }
  painter.end();
  return bytes;
}

bool Near(QColor A, QColor B)
{
  return std::abs(A.red() - B.red()) + std::abs(A.green() - B.green()) + std::abs(A.blue() - B.blue()) < 40;
}

class PdfViewTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FView.resize(420, 320);
    FView.LoadFromData(MixedPdf());
    FView.SetZoomPercent(ZoomPercent);
    FView.SetZoomMode(TPdfView::zmPercent);
    FView.show();
  }

  // The page's height on the screen.
  int ShownHeight(int APage) const { return int(std::ceil(PagePoints(APage).height() * FView.Scale())); }

  // What the view shows a little inside its left-right middle at height AY.
  QColor Shown(const QImage& AImage, int AY) const { return AImage.pixelColor(AImage.width() / 2, AY); }

  TPdfView FView;
};

} // namespace

// Pages are laid out with the first page's size until they show; wherever one jumps,
// the page shows at the top in its own size, and the page below follows after the gap.
TEST_F(PdfViewTest, EveryPageShowsAtTheTopInItsOwnSize)
{
  ASSERT_EQ(FView.PageCount(), int(PageSizes.size()));
  for (const int page : {4, 1, 5, 0, 6, 2, 3})
  {
    SCOPED_TRACE(page);
    FView.GotoPage(page);
    const QImage shown = FView.viewport()->grab().toImage();
    EXPECT_EQ(FView.CurrentPage(), page);
    const int height = ShownHeight(page);
    EXPECT_TRUE(Near(Shown(shown, Gap + 2), PageColour(page)));
    if (Gap + height + Gap / 2 >= shown.height())
      continue;
    EXPECT_TRUE(Near(Shown(shown, Gap + height - 3), PageColour(page)));
    EXPECT_FALSE(Near(Shown(shown, Gap + height + Gap / 2), PageColour(page)));
    if (page + 1 < FView.PageCount() && 2 * Gap + height + 3 < shown.height())
    {
      EXPECT_TRUE(Near(Shown(shown, 2 * Gap + height + 3), PageColour(page + 1)));
    }
  }
}

TEST_F(PdfViewTest, PagingVisitsEveryPageInOrderAndTheLayoutEndsExact)
{
  for (int page = 1; page < FView.PageCount(); ++page)
  {
    FView.NextPage();
    FView.viewport()->grab();
    EXPECT_EQ(FView.CurrentPage(), page);
  }
  for (int page = FView.PageCount() - 2; page >= 0; --page)
  {
    FView.PreviousPage();
    FView.viewport()->grab();
    EXPECT_EQ(FView.CurrentPage(), page);
  }
  // Every page has shown: the scroll range is that of the pages' own sizes.
  int content = Gap;
  for (int page = 0; page < FView.PageCount(); ++page)
    content += ShownHeight(page) + Gap;
  EXPECT_EQ(FView.verticalScrollBar()->maximum(), content - FView.viewport()->height());
}

TEST_F(PdfViewTest, ZoomAndRotationKeepThePage)
{
  FView.GotoPage(5);
  FView.viewport()->grab();
  FView.SetZoomPercent(50);
  QImage shown = FView.viewport()->grab().toImage();
  EXPECT_EQ(FView.CurrentPage(), 5);
  EXPECT_TRUE(Near(Shown(shown, Gap + 2), PageColour(5)));

  FView.RotatePageClockwise();
  shown = FView.viewport()->grab().toImage();
  EXPECT_EQ(FView.CurrentPage(), 5);
  EXPECT_EQ(FView.PageRotation(5), 90);
  const int rotated = int(std::ceil(PagePoints(5).width() * FView.Scale()));
  EXPECT_TRUE(Near(Shown(shown, Gap + rotated - 3), PageColour(5)));
  EXPECT_FALSE(Near(Shown(shown, Gap + rotated + Gap / 2), PageColour(5)));
}

// A view of a document, and the document read apart to draw what the view should show.
struct TViewedDocument
{
  TViewedDocument(const QByteArray& ABytes, QSize ASize)
  {
    Buffer.setData(ABytes);
    Buffer.open(QIODevice::ReadOnly);
    Document.load(&Buffer);
    View.resize(ASize);
    View.LoadFromData(ABytes);
  }

  QBuffer Buffer;
  QPdfDocument Document;
  TPdfView View;
};

// What the view should show: each page as the library renders it, laid on white paper by
// the painter, on the view's background. Each page takes whole pixels at the view's scale;
// the pages lie one below the other after a gap, centred across the view or the widest page.
QImage ExpectedPicture(TPdfView& AView, const QPdfDocument& ADocument, QSize ASize)
{
  std::vector<QSize> sizes;
  int across = ASize.width();
  for (int page = 0; page < AView.PageCount(); ++page)
  {
    QSizeF points = ADocument.pagePointSize(page) * AView.Scale();
    if (AView.PageRotation(page) % 180 != 0)
      points.transpose();
    sizes.emplace_back(int(std::ceil(points.width())), int(std::ceil(points.height())));
    across = std::max(across, sizes.back().width() + 2 * Gap);
  }
  QImage expected(ASize, QImage::Format_RGB32);
  expected.fill(AView.viewport()->palette().color(QPalette::Dark));
  QPainter painter(&expected);
  int top = Gap - AView.verticalScrollBar()->value();
  for (int page = 0; page < AView.PageCount(); ++page)
  {
    const QSize size = sizes[size_t(page)];
    QImage paper(size, QImage::Format_RGB32);
    paper.fill(Qt::white);
    QPainter(&paper).drawImage(0, 0, AView.RenderPage(page, AView.Scale()));
    painter.drawImage(QPoint(std::max(Gap, (across - size.width()) / 2) - AView.horizontalScrollBar()->value(), top), paper);
    top += size.height() + Gap;
  }
  return expected;
}

QImage ShownPicture(TPdfView& AView)
{
  return AView.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The view shows each page as the library renders it, laid on white paper by the painter,
// on its background: at the top, a page first seen cut off at its top, the same scrolled back up over rows
// not yet shown, and turned.
TEST(PdfViewPaperTest, PagesShowAsTheLibraryRendersThemOnWhite)
{
  TViewedDocument viewed(InkPdf(), QSize(380, 300));
  TPdfView& view = viewed.View;
  view.SetZoomPercent(75);
  view.SetZoomMode(TPdfView::zmPercent);
  view.show();
  QScrollBar& scroll = *view.verticalScrollBar();
  const struct
  {
    const char* Step;
    std::function<void()> Go;
  } steps[] = {{"top", [] {}},
               {"next page cut off", [&] {
                  view.GotoPage(1);
                  scroll.setValue(scroll.value() + 150);
                }},
               {"back up", [&] { scroll.setValue(scroll.value() - 120); }},
               {"turned", [&] { view.RotatePageClockwise(); }}};
  for (const auto& step : steps)
  {
    SCOPED_TRACE(step.Step);
    step.Go();
    const QImage shown = ShownPicture(view);
    EXPECT_EQ(shown, ExpectedPicture(view, viewed.Document, shown.size()));
  }
}

// The fit modes fit the page at the top when the pages are laid out (the zoom chosen, a
// page turned) and show every page at that scale: going to a page of another size keeps
// the sizes and places the pages were laid out with.
TEST(PdfViewPaperTest, FitModesShowEveryPageAtTheScaleTheyWereLaidOutWith)
{
  TViewedDocument viewed(MixedPdf(), QSize(420, 320));
  TPdfView& view = viewed.View;
  view.show();
  // Every page's size is read first: the pages are then centred across the widest page,
  // as the expected picture centres them.
  for (int page = 0; page < view.PageCount(); ++page)
    view.GotoPage(page);
  for (const TPdfView::TZoomMode mode : {TPdfView::zmFitWidth, TPdfView::zmFitHeight})
  {
    SCOPED_TRACE(mode);
    view.GotoPage(0);
    view.SetZoomMode(mode);
    const int fitted = mode == TPdfView::zmFitWidth ? view.viewport()->width() : view.viewport()->height();
    const auto fits = [&](int APage) {
      QSizeF points = PagePoints(APage) * view.Scale();
      if (view.PageRotation(APage) % 180 != 0)
        points.transpose();
      const double side = mode == TPdfView::zmFitWidth ? points.width() : points.height();
      return std::abs(side + 2 * Gap - fitted) < 1;
    };
    EXPECT_TRUE(fits(0));
    const double scale = view.Scale();
    for (const int page : {1, 4, 6, 2})
    {
      SCOPED_TRACE(page);
      view.GotoPage(page);
      const QImage shown = ShownPicture(view);
      EXPECT_EQ(view.CurrentPage(), page);
      EXPECT_EQ(view.Scale(), scale);
      EXPECT_EQ(shown, ExpectedPicture(view, viewed.Document, shown.size()));
    }
    view.RotatePageClockwise();
    const QImage shown = ShownPicture(view);
    EXPECT_TRUE(fits(2));
    EXPECT_EQ(shown, ExpectedPicture(view, viewed.Document, shown.size()));
    view.RotatePageCounterClockwise();
  }
}
