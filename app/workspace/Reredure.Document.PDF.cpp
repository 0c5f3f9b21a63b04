#include "app/workspace/Reredure.Document.PDF.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextDocument>

namespace {

// The width in pixels the report is laid out at before it is scaled to the paper.
constexpr qreal LayoutWidth = 800;

qreal MillimetresToPixels(qreal AMillimetres, int AResolution)
{
  return AMillimetres / 25.4 * AResolution;
}

} // namespace

void WriteDocumentPDF(const QString& AHtml, QIODevice& ADevice)
{
  QPdfWriter writer(&ADevice);
  // The margins are drawn by hand, so that the footer can stand in the bottom one.
  writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
  const int resolution = writer.resolution();
  const qreal left = MillimetresToPixels(20, resolution);
  const qreal top = MillimetresToPixels(10, resolution);
  const qreal right = MillimetresToPixels(10, resolution);
  const qreal bottom = MillimetresToPixels(10, resolution);

  QFont footerFont(QStringLiteral("Arial"));
  footerFont.setStyleHint(QFont::SansSerif);
  footerFont.setPointSizeF(10);
  QPainter painter(&writer);
  painter.setFont(footerFont);
  const qreal footerHeight = QFontMetricsF(footerFont, &writer).height() * 2;

  const qreal contentWidth = writer.width() - left - right;
  const qreal contentHeight = writer.height() - top - bottom - footerHeight;
  const qreal scale = contentWidth / LayoutWidth;

  QTextDocument document;
  document.setHtml(AHtml);
  document.setPageSize(QSizeF(LayoutWidth, contentHeight / scale));
  const int pages = document.pageCount();
  const qreal pageHeight = document.pageSize().height();
  QAbstractTextDocumentLayout::PaintContext context;
  context.palette.setColor(QPalette::Text, Qt::black);
  for (int page = 0; page < pages; ++page)
  {
    if (page > 0)
      writer.newPage();
    painter.save();
    painter.translate(left, top);
    painter.scale(scale, scale);
    painter.translate(0, -page * pageHeight);
    const QRectF clip(0, page * pageHeight, LayoutWidth, pageHeight);
    painter.setClipRect(clip);
    context.clip = clip;
    document.documentLayout()->draw(&painter, context);
    painter.restore();
    painter.drawText(QRectF(0, writer.height() - bottom - footerHeight, writer.width(), footerHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page %1/%2").arg(page + 1).arg(pages));
  }
}
