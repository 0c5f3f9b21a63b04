#include "app/workspace/Reredure.Document.PDF.h"

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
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

// The report cut at its section headings into pieces of about AChunkSize characters.
// Each piece is laid out as a document of its own, the head (styles and body tag) before
// it and the heading that starts the next piece after it: where that heading lands is
// where the next piece goes on.
class TDocumentChunks
{
public:
  TDocumentChunks(const QString& AHtml, qsizetype AChunkSize) : FHtml(AHtml)
  {
    const qsizetype body = AHtml.indexOf(QLatin1String("<body"));
    const qsizetype bodyEnd = body < 0 ? -1 : AHtml.indexOf(QLatin1Char('>'), body);
    FHeadEnd = bodyEnd < 0 ? 0 : bodyEnd + 1;
    qsizetype from = FHeadEnd;
    for (qsizetype at = FHeadEnd; (at = AHtml.indexOf(QLatin1String("><a id=\"sec-"), at)) >= 0; ++at)
    {
      const qsizetype start = at - 3;
      if (start < from + AChunkSize || !IsHeadingAt(start))
        continue;
      const qsizetype end = AHtml.indexOf(QStringLiteral("</%1>").arg(AHtml.mid(start + 1, 2)), start);
      if (end < 0)
        break;
      FCuts.push_back({start, end + 5});
      from = start;
    }
  }

  int Count() const { return int(FCuts.size()) + 1; }
  bool IsLast(int AIndex) const { return AIndex == int(FCuts.size()); }

  // The piece's HTML: the head, its sections and, but for the last piece, the next
  // piece's first heading.
  QString Text(int AIndex) const
  {
    const qsizetype from = AIndex == 0 ? FHeadEnd : FCuts[size_t(AIndex - 1)].Start;
    return WithHead(from, IsLast(AIndex) ? FHtml.size() : FCuts[size_t(AIndex)].HeadingEnd);
  }

  // The head and the heading the piece starts with, for a piece after the first.
  QString FirstHeading(int AIndex) const
  {
    const TCut& cut = FCuts[size_t(AIndex - 1)];
    return WithHead(cut.Start, cut.HeadingEnd);
  }

private:
  QString WithHead(qsizetype AFrom, qsizetype AEnd) const
  {
    QString text;
    text.reserve(FHeadEnd + AEnd - AFrom);
    text.append(QStringView(FHtml).first(FHeadEnd)).append(QStringView(FHtml).sliced(AFrom, AEnd - AFrom));
    return text;
  }

  bool IsHeadingAt(qsizetype AAt) const
  {
    return AAt >= 0 && FHtml.at(AAt) == u'<' && FHtml.at(AAt + 1) == u'h' &&
           (FHtml.at(AAt + 2) == u'2' || FHtml.at(AAt + 2) == u'3');
  }

  struct TCut
  {
    qsizetype Start;
    qsizetype HeadingEnd;
  };
  const QString& FHtml;
  qsizetype FHeadEnd = 0;
  std::vector<TCut> FCuts;
};

// The top of the block's first line in the document, its layout done up to there.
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

// Puts an empty line of AHeight before the first block: the first block of a document
// takes no top margin, so this is what moves its first line down. Done before anything
// is laid out, as a change afterwards would keep the page breaks of the lines it moves.
void InsertSpacer(QTextDocument& ADocument, qreal AHeight)
{
  const QTextBlockFormat format = ADocument.firstBlock().blockFormat();
  QTextCursor cursor(&ADocument);
  QTextBlockFormat spacer;
  spacer.setLineHeight(AHeight, QTextBlockFormat::FixedHeight);
  cursor.setBlockFormat(spacer);
  cursor.insertBlock(format);
}

QTextDocument* NewDocument(const QString& AHtml, const QSizeF& APage, qreal ASpacer)
{
  auto* document = new QTextDocument;
  document->setUndoRedoEnabled(false);
  // Words are broken between, never inside, as a browser does: a narrow column shows
  // its longest word whole rather than one letter a line.
  QTextOption option = document->defaultTextOption();
  option.setWrapMode(QTextOption::WordWrap);
  document->setDefaultTextOption(option);
  document->setPageSize(APage);
  document->setHtml(AHtml);
  if (ASpacer > 0)
    InsertSpacer(*document, ASpacer);
  return document;
}

// The height of the empty line that puts the heading's first line ATop below the top of
// the page; 0 when it stands there without one (at the top of a page).
qreal SpacerHeight(const QString& AHeadingHtml, const QSizeF& APage, qreal ATop)
{
  const std::unique_ptr<QTextDocument> plain(NewDocument(AHeadingHtml, APage, 0));
  if (FirstLineTop(*plain, plain->firstBlock()) >= ATop)
    return 0;
  constexpr qreal Probe = 1;
  const std::unique_ptr<QTextDocument> spaced(NewDocument(AHeadingHtml, APage, Probe));
  return qMax(Probe + ATop - FirstLineTop(*spaced, spaced->firstBlock().next()), 0.01);
}

// What the layout puts where: the boxes of its tables and of the lines of its blocks.
void CollectBoxes(const QTextDocument& ADocument, std::vector<QRectF>& ABoxes)
{
  QAbstractTextDocumentLayout& layout = *ADocument.documentLayout();
  const QList<QTextFrame*> tables = ADocument.rootFrame()->childFrames();
  std::vector<QTextFrame*> frames(tables.begin(), tables.end());
  for (size_t frame = 0; frame < frames.size(); ++frame)
  {
    ABoxes.push_back(layout.frameBoundingRect(frames[frame]));
    for (QTextFrame* child : frames[frame]->childFrames())
      frames.push_back(child);
  }
  for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
  {
    const QPointF origin = layout.blockBoundingRect(block).topLeft();
    const QTextLayout* lines = block.layout();
    for (int line = 0; line < lines->lineCount(); ++line)
      ABoxes.push_back(lines->lineAt(line).naturalTextRect().translated(origin));
  }
}

// A piece laid out on pages of the size APage, an empty line of ASpacer (if any) before
// it; its painting starts ATop below the top of its first page.
class TChunkLayout
{
public:
  TChunkLayout(const QString& AHtml, const QSizeF& APage, qreal ASpacer, qreal ATop, bool ALast)
    : FDocument(NewDocument(AHtml, APage, ASpacer)), FWidth(APage.width()), FPageHeight(APage.height()), FTop(ATop)
  {
    FPages = FDocument->pageCount();
    if (ALast)
      FEnd = FPages * FPageHeight;
    else
    {
      FEnd = FirstLineTop(*FDocument, LastTextBlock(*FDocument));
      FPages = int(FEnd / FPageHeight) + 1;
    }
    MeasurePageWidths();
  }

  // Pages this piece paints on, the first shared with the piece before, the last with
  // the piece after.
  int Pages() const { return FPages; }
  // Where the next piece's first line stands on its first page.
  qreal NextLineTop() const { return FEnd - (FPages - 1) * FPageHeight; }
  // The width of what the piece paints on its page APage: more than the page's when a
  // table or a line there cannot be broken.
  qreal PageWidth(int APage) const { return FPageWidths[size_t(APage)]; }

  // Paints the piece's part of its page APage, the painter set to the page's content box
  // in layout pixels.
  void PaintPage(QPainter& APainter, int APage)
  {
    const qreal top = qMax(APage * FPageHeight, FTop);
    const qreal bottom = qMin((APage + 1) * FPageHeight, FEnd);
    if (bottom <= top)
      return;
    APainter.save();
    APainter.translate(0, -APage * FPageHeight);
    const QRectF clip(0, top, PageWidth(APage), bottom - top);
    APainter.setClipRect(clip);
    QAbstractTextDocumentLayout::PaintContext context;
    context.palette.setColor(QPalette::Text, Qt::black);
    // A line whose top is the clip's bottom, the heading the next piece starts with,
    // would still be drawn: its text, though cut off, would be read out of the page.
    context.clip = clip.adjusted(0, 0, 0, -0.01);
    FDocument->documentLayout()->draw(&APainter, context);
    APainter.restore();
  }

private:
  void MeasurePageWidths()
  {
    FPageWidths.assign(size_t(FPages), FWidth);
    std::vector<QRectF> boxes;
    CollectBoxes(*FDocument, boxes);
    for (const QRectF& box : boxes)
    {
      const qreal top = qMax(box.top(), FTop);
      const qreal bottom = qMin(box.bottom(), FEnd);
      if (bottom <= top || box.right() <= FWidth)
        continue;
      const int last = qMin(int(bottom / FPageHeight), FPages - 1);
      for (int page = int(top / FPageHeight); page <= last; ++page)
        FPageWidths[size_t(page)] = qMax(FPageWidths[size_t(page)], box.right());
    }
  }

  std::unique_ptr<QTextDocument> FDocument;
  qreal FWidth;
  qreal FPageHeight;
  qreal FTop = 0;
  qreal FEnd = 0;
  int FPages = 0;
  std::vector<qreal> FPageWidths;
};

// Where each piece starts, and the pages of all pieces laid out at one width.
struct TPagePlan
{
  struct TStart
  {
    qreal Top = 0;
    qreal Spacer = 0;
  };
  QSizeF Page;
  std::vector<TStart> Starts;
  int Pages = 1;
  // The widest content of each page, at least the page's width.
  std::vector<qreal> Widths;
};

// The pieces laid out one after the other on pages AWidth wide, of the paper's shape
// AContent: the footers need the page count before the first page is out, so this runs
// before the pieces are laid out again to paint; only one piece is ever held.
TPagePlan PlanPages(const TDocumentChunks& AChunks, qreal AWidth, const QSizeF& AContent)
{
  TPagePlan plan{QSizeF(AWidth, AContent.height() * AWidth / AContent.width()),
                 std::vector<TPagePlan::TStart>(size_t(AChunks.Count())), 1, {}};
  for (int chunk = 0; chunk < AChunks.Count(); ++chunk)
  {
    const TPagePlan::TStart& start = plan.Starts[size_t(chunk)];
    const TChunkLayout layout(AChunks.Text(chunk), plan.Page, start.Spacer, start.Top, AChunks.IsLast(chunk));
    const int first = plan.Pages - 1;
    plan.Pages += layout.Pages() - 1;
    plan.Widths.resize(size_t(plan.Pages), AWidth);
    for (int page = 0; page < layout.Pages(); ++page)
      plan.Widths[size_t(first + page)] = qMax(plan.Widths[size_t(first + page)], layout.PageWidth(page));
    if (!AChunks.IsLast(chunk))
    {
      const qreal next = layout.NextLineTop();
      plan.Starts[size_t(chunk + 1)] = {next, SpacerHeight(AChunks.FirstHeading(chunk + 1), plan.Page, next)};
    }
  }
  return plan;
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
  const TPagePlan plan = PlanPages(chunks, LayoutWidth, content);
  const int pages = plan.Pages;

  int page = 0;
  const auto finishPage = [&] {
    painter.drawText(QRectF(0, writer.height() - bottom - footerHeight, writer.width(), footerHeight),
                     Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Page %1/%2").arg(page + 1).arg(pages));
  };
  for (int chunk = 0; chunk < chunks.Count(); ++chunk)
  {
    const TPagePlan::TStart& start = plan.Starts[size_t(chunk)];
    TChunkLayout layout(chunks.Text(chunk), plan.Page, start.Spacer, start.Top, chunks.IsLast(chunk));
    for (int chunkPage = 0; chunkPage < layout.Pages(); ++chunkPage)
    {
      if (chunkPage > 0)
      {
        finishPage();
        writer.newPage();
        ++page;
      }
      // A page fits its own widest content to the paper's width.
      const qreal scale = content.width() / plan.Widths[size_t(page)];
      painter.save();
      painter.translate(left, top);
      painter.scale(scale, scale);
      layout.PaintPage(painter, chunkPage);
      painter.restore();
    }
  }
  finishPage();
}
