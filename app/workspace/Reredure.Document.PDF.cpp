#include "app/workspace/Reredure.Document.PDF.h"

#include "app/workspace/Reredure.Document.Chunks.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextOption>
#include <memory>
#include <vector>

namespace {

// The width in pixels the report is laid out at before it is scaled to the paper. A
// table or a line of pre-formatted text that cannot be made this narrow sticks out to
// the right; only the pages it stands on are scaled down further.
constexpr qreal LayoutWidth = 800;

qreal MillimetresToPixels(qreal AMillimetres, int AResolution)
{
  return AMillimetres / 25.4 * AResolution;
}

// The top of the block's first line in the document.
qreal FirstLineTop(const QTextDocument& ADocument, const QTextBlock& ABlock)
{
  const QRectF bounds = ADocument.documentLayout()->blockBoundingRect(ABlock);
  const QTextLayout* layout = ABlock.layout();
  return bounds.top() + (layout->lineCount() > 0 ? layout->lineAt(0).y() : 0);
}

// The last block with text: the heading that the next piece starts with.
QTextBlock LastTextBlock(const QTextDocument& ADocument)
{
  QTextBlock block = ADocument.lastBlock();
  while (block.isValid() && block.length() <= 1 && block.previous().isValid())
    block = block.previous();
  return block;
}

// The HTML laid out AWidth wide in one run, without pages: the pages are cut by hand, as
// a page scaled down for its wide content holds more of the report than one of normal
// size, and the document's own pages are all of one height.
std::unique_ptr<QTextDocument> NewDocument(const QString& AHtml, qreal AWidth)
{
  auto document = std::make_unique<QTextDocument>();
  document->setUndoRedoEnabled(false);
  // Words are broken between, never inside, as a browser does: a narrow column shows
  // its longest word whole rather than one letter a line.
  QTextOption option = document->defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  document->setDefaultTextOption(option);
  document->setPageSize(QSizeF(AWidth, -1));
  document->setHtml(AHtml);
  return document;
}

// What the layout puts somewhere: a line of text, which a page must not cut, or a table.
struct TBox
{
  qreal Top;
  qreal Bottom;
  qreal Right;
  bool Line;
};

// The boxes of the document's tables and lines, shifted down by AShift, of those between
// AFrom and ATo.
void CollectBoxes(const QTextDocument& ADocument, qreal AShift, qreal AFrom, qreal ATo, std::vector<TBox>& ABoxes)
{
  const auto add = [&](const QRectF& ABox, bool ALine) {
    if (ABox.top() < ATo && ABox.bottom() > AFrom)
      ABoxes.push_back({ABox.top() + AShift, ABox.bottom() + AShift, ABox.right(), ALine});
  };
  QAbstractTextDocumentLayout& layout = *ADocument.documentLayout();
  const QList<QTextFrame*> tables = ADocument.rootFrame()->childFrames();
  std::vector<QTextFrame*> frames(tables.begin(), tables.end());
  for (size_t frame = 0; frame < frames.size(); ++frame)
  {
    add(layout.frameBoundingRect(frames[frame]), false);
    for (QTextFrame* child : frames[frame]->childFrames())
      frames.push_back(child);
  }
  for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
  {
    const QPointF origin = layout.blockBoundingRect(block).topLeft();
    const QTextLayout* lines = block.layout();
    for (int line = 0; line < lines->lineCount(); ++line)
      add(lines->lineAt(line).naturalTextRect().translated(origin), true);
  }
}

// A piece laid out on its own. In the report laid out whole, its lines stand AShift lower
// than in its own layout; its part of the report runs from its first line (the top for
// the first piece) to the first line of the heading the next piece starts with (the end
// for the last piece).
class TChunkLayout
{
public:
  TChunkLayout(const QString& AHtml, qreal AWidth, bool AFirst, bool ALast, qreal AShift)
    : FDocument(NewDocument(AHtml, AWidth)), FShift(AShift)
  {
    FStart = AFirst ? 0 : FirstLineTop(*FDocument, FDocument->firstBlock());
    FEnd = ALast ? FDocument->documentLayout()->documentSize().height() : FirstLineTop(*FDocument, LastTextBlock(*FDocument));
    FShift -= FStart;
  }

  // The piece's part of the report, in the report laid out whole.
  qreal Start() const { return FStart + FShift; }
  qreal End() const { return FEnd + FShift; }

  void CollectBoxes(std::vector<TBox>& ABoxes) const { ::CollectBoxes(*FDocument, FShift, FStart, FEnd, ABoxes); }

  // Paints the piece's part of the report between ATop and ABottom AWidth wide, the
  // painter set to the page's content box in layout pixels, ATop at its top.
  void Paint(QPainter& APainter, qreal ATop, qreal ABottom, qreal AWidth) const
  {
    const qreal top = qMax(ATop, Start()) - FShift;
    const qreal bottom = qMin(ABottom, End()) - FShift;
    if (bottom <= top)
      return;
    APainter.save();
    APainter.translate(0, FShift - ATop);
    const QRectF clip(0, top, AWidth, bottom - top);
    APainter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    // A line whose top is the clip's bottom, the first of the next page or the heading
    // the next piece starts with, would still be drawn: its text, though cut off, would
    // be read out of this page.
    context.clip = clip.adjusted(0, 0, 0, -0.01);
    FDocument->documentLayout()->draw(&APainter, context);
    APainter.restore();
  }

private:
  std::unique_ptr<QTextDocument> FDocument;
  qreal FShift;
  qreal FStart = 0;
  qreal FEnd = 0;
};

// A page: the part of the report laid out whole from Top to Bottom, Width wide.
struct TPage
{
  qreal Top;
  qreal Bottom;
  qreal Width;
};

// Cuts the report into pages as its pieces come: a page of normal size is AHeight high
// and AWidth wide; one with wider content is scaled down to the paper and so holds as
// much more of the report as it is scaled down.
class TPageCutter
{
public:
  TPageCutter(qreal AWidth, qreal AHeight) : FWidth(AWidth), FHeight(AHeight) {}

  // The boxes of the report up to AKnown are all added; AAll when that is the end.
  void Add(std::vector<TBox>&& ABoxes, qreal AKnown, bool AAll)
  {
    FBoxes.insert(FBoxes.end(), ABoxes.begin(), ABoxes.end());
    while (FTop < AKnown)
    {
      qreal width = FWidth;
      qreal height = FHeight;
      // The wider the content, the more of the report the page takes, which may bring
      // wider content in: until the page holds no wider content than it is made for.
      for (qreal wider = WidthBetween(FTop, FTop + height); wider > width; wider = WidthBetween(FTop, FTop + height))
      {
        width = wider;
        height = FHeight * width / FWidth;
      }
      if (FTop + height > AKnown && !AAll)
        return;
      const qreal bottom = qMin(Cut(FTop + height), AKnown);
      FPages.push_back({FTop, bottom, width});
      FTop = bottom;
      std::erase_if(FBoxes, [this](const TBox& ABox) { return ABox.Bottom <= FTop; });
    }
  }

  const std::vector<TPage>& Pages() const { return FPages; }

private:
  qreal WidthBetween(qreal ATop, qreal ABottom) const
  {
    qreal width = FWidth;
    for (const TBox& box : FBoxes)
      if (box.Top < ABottom && box.Bottom > ATop)
        width = qMax(width, box.Right);
    return width;
  }

  // Where a page that may reach ABottom ends: above the first line that it would cut,
  // unless that line is the first of the page.
  qreal Cut(qreal ABottom) const
  {
    qreal bottom = ABottom;
    for (bool moved = true; moved;)
    {
      moved = false;
      for (const TBox& box : FBoxes)
        if (box.Line && box.Top > FTop && box.Top < bottom && box.Bottom > bottom)
        {
          bottom = box.Top;
          moved = true;
        }
    }
    return bottom;
  }

  qreal FWidth;
  qreal FHeight;
  qreal FTop = 0;
  std::vector<TBox> FBoxes;
  std::vector<TPage> FPages;
};

// The pages of the report: the footers need the page count before the first page is
// out, so this runs before the pieces are laid out again to paint; only one piece is
// ever held.
std::vector<TPage> PlanPages(const TDocumentChunks& AChunks, qreal AWidth, qreal AHeight)
{
  TPageCutter cutter(AWidth, AHeight);
  qreal shift = 0;
  for (int chunk = 0; chunk < AChunks.Count(); ++chunk)
  {
    const TChunkLayout layout(AChunks.Text(chunk), AWidth, chunk == 0, AChunks.IsLast(chunk), shift);
    std::vector<TBox> boxes;
    layout.CollectBoxes(boxes);
    cutter.Add(std::move(boxes), layout.End(), AChunks.IsLast(chunk));
    shift = layout.End();
  }
  return cutter.Pages();
}

} // namespace

void WriteDocumentPDF(const QString& AHtml, QIODevice& ADevice, qsizetype AChunkSize)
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

  const QSizeF content(writer.width() - left - right, writer.height() - top - bottom - footerHeight);
  const TDocumentChunks chunks(AHtml, AChunkSize);
  std::vector<TPage> pages = PlanPages(chunks, LayoutWidth, content.height() * LayoutWidth / content.width());
  if (pages.empty())
    pages.push_back({0, 0, LayoutWidth});

  size_t page = 0;
  const auto finishPage = [&] {
    painter.drawText(QRectF(0, writer.height() - bottom - footerHeight, writer.width(), footerHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page %1/%2").arg(page + 1).arg(pages.size()));
  };
  qreal shift = 0;
  for (int chunk = 0; chunk < chunks.Count(); ++chunk)
  {
    const TChunkLayout layout(chunks.Text(chunk), LayoutWidth, chunk == 0, chunks.IsLast(chunk), shift);
    shift = layout.End();
    for (; page < pages.size(); ++page)
    {
      // A page fits its own widest content to the paper's width.
      const TPage& current = pages[page];
      const qreal scale = content.width() / current.Width;
      painter.save();
      painter.translate(left, top);
      painter.scale(scale, scale);
      layout.Paint(painter, current.Top, current.Bottom, current.Width);
      painter.restore();
      // The page the piece ends on may go on with the next piece.
      if (current.Bottom >= layout.End() || page + 1 == pages.size())
        break;
      finishPage();
      writer.newPage();
    }
  }
  finishPage();
}
