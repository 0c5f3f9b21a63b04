#include "platform/PdfView.h"

#include "platform/Exception.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegion>
#include <QScrollBar>

#include <algorithm>
#include <cstring>

namespace {

constexpr int PageGap = 8;
// Rendered pages kept for painting; the rest are rendered again when they show.
constexpr int CachedPageCount = 8;

QString LoadErrorText(QPdfDocument::Error AError)
{
  switch (AError)
  {
  case QPdfDocument::Error::IncorrectPassword: return QStringLiteral("The PDF document is password protected.");
  case QPdfDocument::Error::UnsupportedSecurityScheme: return QStringLiteral("The PDF document's security scheme is not supported.");
  case QPdfDocument::Error::InvalidFileFormat: return QStringLiteral("The data is not a valid PDF document.");
  default: return QStringLiteral("The PDF document cannot be read.");
  }
}

bool IsWordChar(QChar AChar)
{
  return AChar.isLetterOrNumber() || AChar == u'_';
}

// A pixel of a page as the library renders it (colours not premultiplied) laid on the
// white paper as the painter's source-over lays it: each channel's premultiplied value plus
// the white showing through.
QRgb OnPaper(QRgb APixel)
{
  const uint alpha = qAlpha(APixel);
  return alpha == 255 ? APixel : qPremultiply(APixel) + (255 - alpha) * 0x01010101u;
}

// Rows [AFirst, AEnd) of a rendered page laid on paper once: drawn as they came, transparent
// where the page has no ink, they would be blended again at every paint, by worker threads
// the painter hands them to. Most of a page is bare, so a cache line of pixels is looked at
// together.
void LayOnPaper(QImage& AImage, int AFirst, int AEnd)
{
  constexpr int BlockPixels = 16;
  for (int y = AFirst; y < AEnd; ++y)
  {
    auto* pixel = reinterpret_cast<QRgb*>(AImage.scanLine(y));
    QRgb* const end = pixel + AImage.width();
    for (; end - pixel >= BlockPixels; pixel += BlockPixels)
    {
      quint64 words[BlockPixels / 2];
      std::memcpy(words, pixel, sizeof words);
      quint64 ink = 0;
      for (const quint64 word : words)
        ink |= word;
      if (ink == 0)
        std::fill_n(pixel, BlockPixels, 0xffffffffu);
      else
        std::transform(pixel, pixel + BlockPixels, pixel, OnPaper);
    }
    std::transform(pixel, end, pixel, OnPaper);
  }
}

} // namespace

TPdfView::TPdfView(QWidget* AParent) : QAbstractScrollArea(AParent), FDocument(std::make_unique<QPdfDocument>())
{
  // The view paints all of itself: the background goes only where no page lies, rather than
  // under the pages as well.
  viewport()->setBackgroundRole(QPalette::Dark);
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  verticalScrollBar()->setSingleStep(20);
  horizontalScrollBar()->setSingleStep(20);
}

TPdfView::~TPdfView() = default;

void TPdfView::LoadFromData(const QByteArray& AData)
{
  FDocument->close();
  FBuffer.close();
  FData = AData;
  FBuffer.setBuffer(&FData);
  FBuffer.open(QIODevice::ReadOnly);
  FRotations.clear();
  FPointSizes.clear();
  FPageTops.clear();
  FMatches.clear();
  FCurrentMatch = -1;
  FImages.clear();
  // A buffer is read whole at once, so the load is over when the call returns.
  FDocument->load(&FBuffer);
  const QPdfDocument::Error error =
    FDocument->status() == QPdfDocument::Status::Ready ? QPdfDocument::Error::None : FDocument->error();
  const bool failed = error != QPdfDocument::Error::None;
  if (failed)
  {
    FDocument->close();
    FBuffer.close();
    FData.clear();
  }
  FPointSizes.resize(size_t(PageCount()));
  RelayoutAtZoom();
  verticalScrollBar()->setValue(0);
  viewport()->update();
  if (failed)
    throw Exception(LoadErrorText(error));
}

int TPdfView::PageCount() const
{
  return FDocument->status() == QPdfDocument::Status::Ready ? FDocument->pageCount() : 0;
}

int TPdfView::CurrentPage() const
{
  return PageAt(verticalScrollBar()->value() + PageGap);
}

void TPdfView::GotoPage(int APage)
{
  if (APage < 0 || APage >= PageCount())
    return;
  // The scroll range must hold the page's own height to bring a last page to the top.
  if (ReadPageSize(APage))
    Relayout();
  verticalScrollBar()->setValue(FPageTops[size_t(APage)] - PageGap);
}

void TPdfView::NextPage()
{
  GotoPage(CurrentPage() + 1);
}

void TPdfView::PreviousPage()
{
  GotoPage(CurrentPage() - 1);
}

void TPdfView::SetZoomMode(TZoomMode AValue)
{
  const int page = CurrentPage();
  FZoomMode = AValue;
  RelayoutAtZoom();
  GotoPage(page);
}

void TPdfView::SetZoomPercent(int AValue)
{
  const int page = CurrentPage();
  FZoomPercent = std::clamp(AValue, 10, 1000);
  RelayoutAtZoom();
  GotoPage(page);
}

double TPdfView::Scale() const
{
  return FScale;
}

double TPdfView::LayoutScale(int APage) const
{
  const double actual = logicalDpiY() / 72.0;
  if (PageCount() == 0)
    return actual;
  const QSizeF page = RotatedPointSize(APage);
  switch (FZoomMode)
  {
  case zmActualSize: return actual;
  case zmPercent: return actual * FZoomPercent / 100.0;
  case zmFitWidth: return page.width() > 0 ? std::max(0.05, (viewport()->width() - 2 * PageGap) / page.width()) : actual;
  case zmFitHeight: return page.height() > 0 ? std::max(0.05, (viewport()->height() - 2 * PageGap) / page.height()) : actual;
  }
  return actual;
}

int TPdfView::PageRotation(int APage) const
{
  return FRotations.value(APage, 0);
}

void TPdfView::RotatePageClockwise()
{
  if (PageCount() == 0)
    return;
  const int page = CurrentPage();
  FRotations[page] = (PageRotation(page) + 90) % 360;
  RelayoutAtZoom();
  GotoPage(page);
}

void TPdfView::RotatePageCounterClockwise()
{
  if (PageCount() == 0)
    return;
  const int page = CurrentPage();
  FRotations[page] = (PageRotation(page) + 270) % 360;
  RelayoutAtZoom();
  GotoPage(page);
}

QSizeF TPdfView::PointSize(int APage) const
{
  QSizeF& size = FPointSizes[size_t(APage)];
  if (!size.isValid())
    size = FDocument->pagePointSize(APage).expandedTo(QSizeF(0, 0));
  return size;
}

QSizeF TPdfView::LayoutPointSize(int APage) const
{
  const QSizeF& known = FPointSizes[size_t(APage)];
  const QSizeF size = known.isValid() ? known : PointSize(0);
  return PageRotation(APage) % 180 == 0 ? size : size.transposed();
}

QSizeF TPdfView::RotatedPointSize(int APage) const
{
  const QSizeF size = PointSize(APage);
  return PageRotation(APage) % 180 == 0 ? size : size.transposed();
}

int TPdfView::PageAt(int AY) const
{
  const auto next = std::upper_bound(FPageTops.begin(), FPageTops.end(), AY);
  return std::max(0, int(next - FPageTops.begin()) - 1);
}

bool TPdfView::ReadPageSize(int APage)
{
  if (FPointSizes[size_t(APage)].isValid())
    return false;
  const QSizeF laidOut = LayoutPointSize(APage);
  return RotatedPointSize(APage) != laidOut;
}

void TPdfView::RelayoutKeepingTopPage()
{
  const int page = CurrentPage();
  const int offset = verticalScrollBar()->value() - FPageTops[size_t(page)];
  Relayout();
  verticalScrollBar()->setValue(FPageTops[size_t(page)] + offset);
}

// A page read with another size than it was laid out with moves the pages below it,
// which may bring further pages into view.
void TPdfView::MeasureVisiblePages()
{
  for (bool changed = true; changed && PageCount() > 0;)
  {
    changed = false;
    const int top = verticalScrollBar()->value();
    for (int page = PageAt(top); page < PageCount() && FPageTops[size_t(page)] <= top + viewport()->height(); ++page)
      changed = ReadPageSize(page) || changed;
    if (changed)
      RelayoutKeepingTopPage();
  }
}

// The fit modes fit the page at the top of the view; the other pages follow at its scale
// until the zoom, a rotation or the view's size changes, so that neither scrolling nor a
// page size read on the way changes the sizes of pages already laid out.
void TPdfView::RelayoutAtZoom()
{
  FScale = LayoutScale(std::min(CurrentPage(), std::max(PageCount() - 1, 0)));
  Relayout();
}

void TPdfView::Relayout()
{
  FImages.clear();
  FPageTops.clear();
  const double scale = FScale;
  int y = PageGap;
  int width = 0;
  for (int page = 0; page < PageCount(); ++page)
  {
    const QSizeF size = LayoutPointSize(page) * scale;
    FPageTops.push_back(y);
    y += qCeil(size.height()) + PageGap;
    width = std::max(width, qCeil(size.width()));
  }
  FContentWidth = width + 2 * PageGap;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, y - viewport()->height()));
  horizontalScrollBar()->setPageStep(viewport()->width());
  horizontalScrollBar()->setRange(0, std::max(0, FContentWidth - viewport()->width()));
  viewport()->update();
}

// The page's place in content coordinates, centred across when the view is wider.
QRect TPdfView::PageRect(int APage) const
{
  const QSizeF size = LayoutPointSize(APage) * Scale();
  const int left = std::max(PageGap, (std::max(FContentWidth, viewport()->width()) - qCeil(size.width())) / 2);
  return QRect(left, FPageTops[size_t(APage)], qCeil(size.width()), qCeil(size.height()));
}

QImage TPdfView::RenderPage(int APage, double AScale)
{
  QPdfDocumentRenderOptions options;
  options.setRotation(QPdfDocumentRenderOptions::Rotation(PageRotation(APage) / 90));
  const QSizeF size = RotatedPointSize(APage) * AScale;
  return FDocument->render(APage, size.toSize(), options);
}

void TPdfView::TPageImage::Spread(int AFirst, int AEnd)
{
  const int first = std::max(AFirst, 0);
  const int end = std::min(AEnd, Image.height());
  if (first >= end)
    return;
  if (Top == Bottom)
    Top = Bottom = first;
  if (first < Top)
  {
    LayOnPaper(Image, first, Top);
    Top = first;
  }
  if (end > Bottom)
  {
    LayOnPaper(Image, Bottom, end);
    Bottom = end;
  }
}

const QImage& TPdfView::PageImageOnPaper(int APage, double AScale, int AFirst, int AEnd)
{
  auto image = FImages.find(APage);
  if (image == FImages.end())
  {
    if (FImages.size() >= CachedPageCount)
      FImages.clear();
    image = FImages.insert(APage, TPageImage{RenderPage(APage, AScale)});
    // Only rows on paper are drawn, and those are opaque.
    image->Image.reinterpretAsFormat(QImage::Format_RGB32);
  }
  image->Spread(AFirst, AEnd);
  return image->Image;
}

// A rectangle in page points (unrotated) as it shows in the view.
QRectF TPdfView::ToView(int APage, const QRectF& APointRect) const
{
  const QSizeF point = PointSize(APage);
  const double scale = Scale();
  QRectF r;
  switch (PageRotation(APage))
  {
  case 90: r = QRectF(point.height() - APointRect.bottom(), APointRect.left(), APointRect.height(), APointRect.width()); break;
  case 180:
    r = QRectF(point.width() - APointRect.right(), point.height() - APointRect.bottom(), APointRect.width(), APointRect.height());
    break;
  case 270: r = QRectF(APointRect.top(), point.width() - APointRect.right(), APointRect.height(), APointRect.width()); break;
  default: r = APointRect;
  }
  const QRect page = PageRect(APage);
  return QRectF(page.left() + r.left() * scale - horizontalScrollBar()->value(),
                page.top() + r.top() * scale - verticalScrollBar()->value(), r.width() * scale, r.height() * scale);
}

void TPdfView::paintEvent(QPaintEvent* AEvent)
{
  MeasureVisiblePages();
  QPainter painter(viewport());
  const QRect visible = AEvent->rect().translated(horizontalScrollBar()->value(), verticalScrollBar()->value());
  const double scale = Scale();
  const int first = PageAt(visible.top());
  int last = first;
  const QPoint scrolled(horizontalScrollBar()->value(), verticalScrollBar()->value());
  QRegion background(AEvent->rect());
  for (int page = first; page < PageCount(); ++page)
  {
    const QRect rect = PageRect(page);
    if (rect.top() > visible.bottom())
      break;
    last = page;
    const QRect shown = rect.intersected(visible).translated(-rect.topLeft());
    if (shown.isEmpty())
      continue;
    background -= shown.translated(rect.topLeft() - scrolled);
    const QImage& image = PageImageOnPaper(page, scale, shown.top(), shown.bottom() + 1);
    const QRect drawn = shown.intersected(image.rect());
    // The image is a pixel short of the page's rectangle where the page's size is not whole.
    if (drawn != shown)
      painter.fillRect(shown.translated(rect.topLeft() - scrolled), Qt::white);
    painter.drawImage(drawn.topLeft() + rect.topLeft() - scrolled, image, drawn);
  }
  for (const QRect& bare : background)
    painter.fillRect(bare, viewport()->palette().brush(QPalette::Dark));
  for (int i = 0; i < MatchCount(); ++i)
  {
    if ((i != FCurrentMatch && !FHighlightAll) || FMatches[size_t(i)].Page < first || FMatches[size_t(i)].Page > last)
      continue;
    const QColor colour = i == FCurrentMatch ? QColor(255, 140, 0, 110) : QColor(255, 255, 0, 100);
    for (const QRectF& bounds : FMatches[size_t(i)].Bounds)
      painter.fillRect(ToView(FMatches[size_t(i)].Page, bounds), colour);
  }
}

void TPdfView::resizeEvent(QResizeEvent* AEvent)
{
  QAbstractScrollArea::resizeEvent(AEvent);
  const int page = CurrentPage();
  RelayoutAtZoom();
  if (FZoomMode == zmFitHeight || FZoomMode == zmFitWidth)
    GotoPage(page);
}

void TPdfView::scrollContentsBy(int, int)
{
  viewport()->update();
  if (OnScroll)
    OnScroll();
}

void TPdfView::SetHighlightAll(bool AValue)
{
  FHighlightAll = AValue;
  viewport()->update();
}

// The document's text of each page, searched here rather than by the document's own
// search model, which knows neither letter case nor whole words.
void TPdfView::SearchAll(const QString& AText)
{
  FMatches.clear();
  FCurrentMatch = -1;
  if (!AText.isEmpty())
  {
    const Qt::CaseSensitivity sensitivity = FMatchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int page = 0; page < PageCount(); ++page)
    {
      const QString text = FDocument->getAllText(page).text();
      for (qsizetype at = text.indexOf(AText, 0, sensitivity); at >= 0; at = text.indexOf(AText, at + 1, sensitivity))
      {
        const qsizetype end = at + AText.size();
        if (FWholeWords && ((at > 0 && IsWordChar(text.at(at - 1))) || (end < text.size() && IsWordChar(text.at(end)))))
          continue;
        TMatch match;
        match.Page = page;
        for (const QPolygonF& polygon : FDocument->getSelectionAtIndex(page, int(at), int(AText.size())).bounds())
          match.Bounds.append(polygon.boundingRect());
        FMatches.push_back(std::move(match));
      }
    }
    if (!FMatches.empty())
      FCurrentMatch = 0;
  }
  ShowMatch();
}

void TPdfView::FindNext()
{
  if (FMatches.empty())
    return;
  FCurrentMatch = (FCurrentMatch + 1) % MatchCount();
  ShowMatch();
}

void TPdfView::FindPrevious()
{
  if (FMatches.empty())
    return;
  FCurrentMatch = (FCurrentMatch + MatchCount() - 1) % MatchCount();
  ShowMatch();
}

void TPdfView::ShowMatch()
{
  if (FCurrentMatch >= 0 && !FMatches[size_t(FCurrentMatch)].Bounds.isEmpty())
  {
    const TMatch& match = FMatches[size_t(FCurrentMatch)];
    if (ReadPageSize(match.Page))
      RelayoutKeepingTopPage();
    const QRectF shown = ToView(match.Page, match.Bounds.first());
    if (shown.top() < 0 || shown.bottom() > viewport()->height())
      verticalScrollBar()->setValue(verticalScrollBar()->value() + int(shown.top()) - viewport()->height() / 3);
    if (shown.left() < 0 || shown.right() > viewport()->width())
      horizontalScrollBar()->setValue(horizontalScrollBar()->value() + int(shown.left()) - viewport()->width() / 3);
  }
  viewport()->update();
}
