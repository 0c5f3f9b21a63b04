#include "rodizizi/model/Rodizizi.Print.h"

#include "platform/Font.h"
#include "platform/Printer.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.Attributes.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"
#include "rodizizi/model/Rodizizi.Print.Margins.h"
#include "rodizizi/model/Rodizizi.Print.PrinterInfo.h"
#include "rodizizi/model/Rodizizi.Print.Stream.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cmath>

namespace {

const TRodiziziCharSet& WordBreakChars()
{
  static const TRodiziziCharSet set{quint8('\t'), quint8(' '), quint8(','), quint8('-')};
  return set;
}

const TRodiziziCharSet& SentenceBreakChars()
{
  static const TRodiziziCharSet set{quint8(')'), quint8('.'), quint8(';')};
  return set;
}

const TFontStyles AllStyles{fsBold, fsItalic, fsUnderline, fsStrikeOut};
constexpr std::size_t MaxPens = 64;
// Short of 1 by less than half a step of 255.
constexpr qreal NearlyOpaque = 1 - 1.0 / 1024;

// Qt's PDF engine writes the pen's stroke colour and line style at every pen change, for
// lines it may stroke, though a text takes the pen's colour alone and writes it with the
// text: with a colour change before most texts, that was a sixth of a page and of its
// time. Under an opacity below 1 it leaves the pen to each line it strokes instead, and
// one this near to 1 it rounds to full cover, so that it writes no transparency. Glyph
// runs stroke nothing; text drawn as text may (underline, strike-out) and keeps the
// canvas's opacity.
qreal GlyphOpacity(const QPainter& ACanvas)
{
  const QPaintEngine* engine = ACanvas.paintEngine();
  if (engine && engine->type() == QPaintEngine::Pdf && ACanvas.opacity() == 1)
    return NearlyOpaque;
  return ACanvas.opacity();
}

}  // namespace

TRodiziziPrint::TRodiziziPrint(QObject* AOwner)
  : QObject(AOwner), FColor(clWhite), FFont(std::make_unique<TFont>()),
    FFooter(std::make_unique<TRodiziziPrintFooter>()), FHeader(std::make_unique<TRodiziziPrintHeader>()),
    FMargins(std::make_unique<TRodiziziPrintMargins>()), FPrinterInfo(std::make_unique<TRodiziziPrinterInfo>())
{
  TFont baseFont;
  baseFont.SetName(QStringLiteral("Courier New"));
  baseFont.SetSize(10);
  FPaintHelper = std::make_unique<TRodiziziPaintHelper>(TFontStyles(), &baseFont);
}

TRodiziziPrint::~TRodiziziPrint()
{
  if (FOwnCanvas)
    FOwnCanvas->end();
}

void TRodiziziPrint::SetEditor(TCustomRodizizi* AValue)
{
  if (AValue == FEditor.get())
    return;
  if (AValue)
    AValue->setParent(nullptr);
  FEditor.reset(AValue);
  FSelectionAvailable = false;
  if (!AValue)
  {
    SetHighlighter(nullptr);
    FLines.clear();
    FRanges.clear();
    return;
  }
  SetHighlighter(AValue->Highlighter());
  SetFont(*AValue->Fonts()->Text());
  FColumns = AValue->Tabs()->Options().Contains(toColumns);
  FTabWidth = AValue->Tabs()->Width();
  SetLines();
  FSelectionAvailable = AValue->SelectionAvailable();
  FBlockBeginPosition = AValue->SelectionBeginPosition();
  FBlockEndPosition = AValue->SelectionEndPosition();
  if (CompareTextPositions(FBlockEndPosition, FBlockBeginPosition) < 0)
    std::swap(FBlockBeginPosition, FBlockEndPosition);
  // The mode in force, which the editor shows and copies the selection by.
  FSelectionMode = AValue->Selection()->ActiveMode();
  FBlockBeginPosition.Char = ExpandedChar(FBlockBeginPosition);
  FBlockEndPosition.Char = ExpandedChar(FBlockEndPosition);
  // A block dragged leftwards ends left of where it begins; its columns are the same.
  if (FSelectionMode == smColumn && FBlockEndPosition.Char < FBlockBeginPosition.Char)
    std::swap(FBlockBeginPosition.Char, FBlockEndPosition.Char);
  if (FSelectionMode == smNormal)
  {
    // Whole lines selected end at the start of the next line, which holds nothing of the
    // selection: it would print as an empty row.
    if (FBlockEndPosition.Char == 1 && FBlockEndPosition.Line > FBlockBeginPosition.Line &&
        FBlockEndPosition.Line <= int(FLines.size()))
    {
      --FBlockEndPosition.Line;
      FBlockEndPosition.Char = int(FLines[FBlockEndPosition.Line].size()) + 1;
    }
  }
}

// The selection's characters are those of the editor's line; the printed part is cut
// from the line with its tabs expanded. A column block's edges so become the columns the
// editor shows them at, which every line of the block is cut at.
int TRodiziziPrint::ExpandedChar(const TRodiziziTextPosition& APosition) const
{
  TRodiziziLines* lines = FEditor->Lines();
  if (APosition.Line < 0 || APosition.Line >= lines->Count())
    return APosition.Char;
  const QString line = lines->Get(APosition.Line);
  const int before = std::max(0, APosition.Char - 1);
  bool hasTabs = false;
  const int expanded = ConvertedTabsLength(QStringView(line).left(before), FTabWidth, hasTabs, FColumns);
  return expanded + std::max(0, before - int(line.size())) + 1;
}

void TRodiziziPrint::SetFont(const TFont& AValue)
{
  FFont->Assign(AValue);
  FPagesCounted = false;
}

void TRodiziziPrint::SetFooter(const TRodiziziPrintFooter& AValue)
{
  FFooter->Assign(AValue);
}

void TRodiziziPrint::SetHeader(const TRodiziziPrintHeader& AValue)
{
  FHeader->Assign(AValue);
}

void TRodiziziPrint::SetMargins(const TRodiziziPrintMargins& AValue)
{
  FMargins->Assign(AValue);
}

void TRodiziziPrint::SetHighlighter(TRodiziziHighlighter* AValue)
{
  FHighlighter = AValue;
  FHighlighterRangesSet = false;
  FPagesCounted = false;
}

void TRodiziziPrint::SetWrap(bool AValue)
{
  if (FWrap == AValue)
    return;
  FWrap = AValue;
  if (FPages.empty())
    return;
  CalculatePages();
  FHeader->SetNumberOfPages(FPageCount);
  FFooter->SetNumberOfPages(FPageCount);
}

// A tab that expanding leaves in the text would be drawn as a box: it becomes a blank.
void TRodiziziPrint::SetLines()
{
  FLines.clear();
  FRows.clear();
  TRodiziziLines* lines = FEditor->Lines();
  FLines.reserve(lines->Count());
  for (int i = 0; i < lines->Count(); ++i)
  {
    bool hasTabs = false;
    QString text = ConvertTabs(lines->Get(i), FTabWidth, hasTabs, FColumns);
    if (hasTabs)
      text.replace(QLatin1Char('\t'), QLatin1Char(' '));
    FLines.append(text);
  }
  FHighlighterRangesSet = false;
  FPagesCounted = false;
}

void TRodiziziPrint::PrepareHighlighterRanges()
{
  if (FHighlighterRangesSet || !FHighlighter || FLines.isEmpty())
    return;
  FRanges.assign(std::size_t(FLines.size()), nullptr);
  FHighlighter->ResetRange();
  FRanges[0] = FHighlighter->Range();
  for (qsizetype i = 1; i < FLines.size(); ++i)
  {
    FHighlighter->SetLine(FLines[i - 1]);
    FHighlighter->NextToEndOfLine();
    FRanges[std::size_t(i)] = FHighlighter->Range();
  }
  FHighlighterRangesSet = true;
}

QPainter* TRodiziziPrint::OwnCanvas()
{
  if (!FOwnCanvas)
  {
    FOwnImage = QImage(1, 1, QImage::Format_ARGB32_Premultiplied);
    FOwnCanvas = std::make_unique<QPainter>(&FOwnImage);
  }
  return FOwnCanvas.get();
}

int TRodiziziPrint::PageCount()
{
  if (!FPagesCounted)
    UpdatePages(nullptr);
  return FPageCount;
}

void TRodiziziPrint::UpdatePages(QPainter* ACanvas)
{
  FCanvas = ACanvas ? ACanvas : OwnCanvas();
  FPrinterInfo->UpdatePrinter();
  FCanvas->save();
  PrepareLayout();
  FCanvas->restore();
  FCanvas = OwnCanvas();
}

void TRodiziziPrint::ScaleFontsToPrinter()
{
  const int pixelsPerInch = FPrinterInfo->YPixPerInch();
  FHeader->SetPixelsPerInch(pixelsPerInch);
  FFooter->SetPixelsPerInch(pixelsPerInch);
  FFont->SetPixelsPerInch(pixelsPerInch);
}

void TRodiziziPrint::PrepareLayout()
{
  for (TStyleWidths& widths : FTokenWidths)
    widths.Clear();
  FFontColor = FFont->Color();
  ScaleFontsToPrinter();
  TFont measuring;
  measuring.Assign(*FFont);
  measuring.SetStyle(AllStyles);
  FMeasureFont = measuring.ToQFont();
  FCanvas->setFont(FMeasureFont);
  FMeasure = std::make_unique<QFontMetricsF>(FCanvas->fontMetrics());
  const QFontMetrics metrics = FCanvas->fontMetrics();
  FLineHeight = std::max(1, metrics.height() + metrics.leading());
  FAscent = metrics.ascent();
  TFont numbers;
  numbers.Assign(*FFont);
  numbers.SetStyle(TFontStyles());
  FNumberFont = numbers.ToQFont();
  FNumberGlyphsSet = false;
  FPaintHelper->SetBaseFont(FFont.get());
  FPaintHelper->SetStyle(FFont->Style());
  FMargins->InitPage(FCanvas, 1, FPrinterInfo.get(), FLineNumbers, FLineNumbersInMargin, MaxLineNumber());
  CalculatePages();
  FHeader->InitPrint(FCanvas, FPageCount, FTitle, FMargins.get());
  FFooter->InitPrint(FCanvas, FPageCount, FTitle, FMargins.get());
}

// The indent must hold the widest number printed, which is the highest one.
int TRodiziziPrint::MaxLineNumber() const
{
  const int lastLine = FSelectedOnly && FSelectionAvailable ? FBlockEndPosition.Line + 1 : int(FLines.size());
  return std::max(1, lastLine) + FLineOffset;
}

int TRodiziziPrint::TextWidth(const QString& AText) const
{
  return int(std::ceil(FMeasure->horizontalAdvance(AText) - 0.001));
}

// Margins narrower than two letters would leave no column to a row: a row then holds
// one character, so that splitting long lines always ends.
void TRodiziziPrint::CalculatePages()
{
  PrepareHighlighterRanges();
  FPages.clear();
  FMaxWidth = FMargins->PixelRight() - FMargins->PixelLeft();
  const int widthOfW = std::max(1, TextWidth(QStringLiteral("W")));
  FMaxColumn = std::max(1, FMaxWidth / widthOfW - 1);
  FMaxWidth = TextWidth(QString(FMaxColumn, QLatin1Char('W')));
  FPageCount = 1;
  FPages.push_back({0});
  int pen = FMargins->PixelTop();
  int first = 0;
  int last = int(FLines.size()) - 1;
  if (FSelectedOnly)
  {
    first = FBlockBeginPosition.Line;
    last = std::min(last, FBlockEndPosition.Line);
  }
  FRows.assign(std::size_t(FLines.size()), 1);
  FRowsOfSelection = FSelectedOnly;
  const auto newPage = [&](int ALine, int ARow) {
    pen = FMargins->PixelTop();
    ++FPageCount;
    FPages.push_back({ALine, ARow});
  };
  for (int i = first; i <= last; ++i)
  {
    if (!RowFits(pen))
      newPage(i, 0);
    FRows[std::size_t(i)] = WrappedRowCount(FSelectedOnly ? SelectedPart(i) : FLines[i]);
    pen += FLineHeight;
    for (int row = 1; FWrap && row < FRows[std::size_t(i)]; ++row)
    {
      if (!RowFits(pen) && RowsFitAPage())
        newPage(i, row);
      pen += FLineHeight;
    }
  }
  FPagesCounted = true;
}

bool TRodiziziPrint::RowFits(int ATop) const
{
  return ATop + FLineHeight <= FMargins->PixelBottom();
}

// Without room for one row, every line keeps its rows on a page of its own.
bool TRodiziziPrint::RowsFitAPage() const
{
  return RowFits(FMargins->PixelTop());
}

// While a page is drawn: whether the row at the pen is one of its rows, and not one of a
// wrapped line's rows on the page before or after it.
bool TRodiziziPrint::RowOnPage() const
{
  return FYPos >= FMargins->PixelTop() && (RowFits(FYPos) || !RowsFitAPage());
}

// The rows of the pagination, as long as it was made for the lines and the part of them
// that are printed.
int TRodiziziPrint::RowCount(int ALine, const QString& AText) const
{
  if (FRowsOfSelection == FSelectedOnly && ALine < int(FRows.size()))
    return FRows[std::size_t(ALine)];
  return WrappedRowCount(AText);
}

namespace {

// A row of MaxColumn characters of this text is taken to be at most MaxWidth wide:
// ASCII characters are at most as wide as the "W" that rows are counted in. Others may
// be far wider (CJK ideographs, glyphs of a fallback font).
bool Narrow(const QString& AText)
{
  return std::all_of(AText.cbegin(), AText.cend(), [](QChar c) { return c.unicode() < 128; });
}

}  // namespace

// A narrow text of at most MaxColumn characters never breaks: it is not measured.
bool TRodiziziPrint::NeedsWrap(const QString& AText) const
{
  return (AText.size() > FMaxColumn || !Narrow(AText)) && TextWidth(AText) > FMaxWidth;
}

int TRodiziziPrint::WrappedRowCount(const QString& AText) const
{
  return NeedsWrap(AText) ? int(WrapPositions(AText, true).size()) + 1 : 1;
}

std::vector<TRodiziziWrapPosition> TRodiziziPrint::WrapPositions(const QString& AText, bool AHard) const
{
  std::vector<TRodiziziWrapPosition> positions;
  const bool narrow = Narrow(AText);
  if (!CalculateWrapPositions(AText, WordBreakChars(), FMaxColumn, positions) &&
      !CalculateWrapPositions(AText, SentenceBreakChars(), FMaxColumn, positions) && AHard && narrow)
    for (int index = FMaxColumn; index < AText.size(); index += FMaxColumn)
      positions.push_back({index});
  if (!narrow)
    FitRowsToWidth(AText, positions);
  return positions;
}

namespace {

// A cut at AIndex moved off the inside of a character written as a surrogate pair: back
// while that leaves the row after AStart a character, else forward.
int CharacterBoundary(const QString& AText, int AStart, int AIndex)
{
  if (AIndex <= 0 || AIndex >= AText.size() || !AText[AIndex].isLowSurrogate())
    return AIndex;
  return AIndex - 1 > AStart ? AIndex - 1 : AIndex + 1;
}

}  // namespace

// A row wider than MaxWidth would lose its last characters to clipping: it breaks
// further, after the last word break that fits, or else where the next character would
// pass MaxWidth. Blanks at a row's end print nothing and do not count.
void TRodiziziPrint::FitRowsToWidth(const QString& AText, std::vector<TRodiziziWrapPosition>& APositions) const
{
  const auto wider = [&](int AStart, int AEnd) {
    while (AEnd > AStart && AText[AEnd - 1] == QLatin1Char(' '))
      --AEnd;
    return TextWidth(AText.mid(AStart, AEnd - AStart)) > FMaxWidth;
  };
  const auto isBreak = [&](int AIndex) {
    const char16_t c = AText[AIndex].unicode();
    return c <= 255 && WordBreakChars().Contains(quint8(c));
  };
  std::vector<TRodiziziWrapPosition> fitted;
  int start = 0;
  const auto fitRow = [&](int AEnd) {
    while (wider(start, AEnd))
    {
      // The longest part that fits, of one character at least.
      int fits = 1;
      int over = AEnd - start;
      while (over - fits > 1)
      {
        const int middle = (fits + over) / 2;
        (wider(start, start + middle) ? over : fits) = middle;
      }
      int end = start + fits;
      while (end > start + 1 && !isBreak(end - 1))
        --end;
      start = end > start + 1 ? end : CharacterBoundary(AText, start, start + fits);
      fitted.push_back({start});
    }
  };
  for (const TRodiziziWrapPosition& position : APositions)
  {
    fitRow(position.Index);
    fitted.push_back(position);
    start = position.Index;
  }
  fitRow(int(AText.size()));
  APositions = std::move(fitted);
}

bool TRodiziziPrint::InSelection(int ALine) const
{
  return FBlockBeginPosition.Line <= ALine && ALine <= FBlockEndPosition.Line;
}

QString TRodiziziPrint::SelectedPart(int ALine) const
{
  const QString& text = FLines[ALine];
  int start = FBlockBeginPosition.Char;
  int count = -1;
  if (FSelectionMode == smColumn)
    count = FBlockEndPosition.Char - FBlockBeginPosition.Char;
  else
  {
    if (ALine != FBlockBeginPosition.Line)
      start = 1;
    if (ALine == FBlockEndPosition.Line)
      count = std::max(0, FBlockEndPosition.Char - start);
  }
  return text.mid(std::max(0, start - 1), count);
}

void TRodiziziPrint::PrintStatus(TRodiziziPrintStatus AStatus, int APageNumber, bool& AAbort)
{
  AAbort = false;
  if (OnPrintStatus)
    OnPrintStatus(this, AStatus, APageNumber, AAbort);
  if (AAbort && FPrinting && Printer()->Printing())
    Printer()->Abort();
}

void TRodiziziPrint::PrintPage(int APageNumber)
{
  PrintStatus(psNewPage, APageNumber, FAbort);
  if (FAbort)
    return;
  FCanvas->save();
  FCanvas->setBrush(ColorToQColor(FColor));
  FMargins->InitPage(FCanvas, APageNumber, FPrinterInfo.get(), FLineNumbers, FLineNumbersInMargin, MaxLineNumber());
  FHeader->Print(FCanvas, APageNumber + FPageOffset);
  if (!FPages.empty() && APageNumber >= 1 && APageNumber <= int(FPages.size()))
  {
    const TRodiziziPageLine& page = FPages[std::size_t(APageNumber - 1)];
    // The rows of a line that goes on from the page before stand above the page.
    FYPos = FMargins->PixelTop() - page.FirstRow * FLineHeight;
    // The paint helper stays on the canvas for the whole page, for the same reason.
    FPaintHelper->BeginDrawing(FCanvas);
    struct TEnd
    {
      TRodiziziPaintHelper* Helper;
      ~TEnd() { Helper->EndDrawing(); }
    } end{FPaintHelper.get()};
    const int first = page.FirstLine;
    int last = int(FLines.size()) - 1;
    if (APageNumber < int(FPages.size()))
    {
      const TRodiziziPageLine& next = FPages[std::size_t(APageNumber)];
      last = next.FirstRow > 0 ? next.FirstLine : next.FirstLine - 1;
    }
    if (FLineNumbers)
      FillNumberBackgrounds(first, last);
    // Nothing that a failed page left undrawn goes onto this one.
    FPending.Indexes.clear();
    FPending.Positions.clear();
    FCanvasOpacity = FCanvas->opacity();
    FGlyphOpacity = GlyphOpacity(*FCanvas);
    for (int i = first; i <= last; ++i)
    {
      FLineNumber = i + 1;
      if (FSelectedOnly && !InSelection(i))
        continue;
      PrintLine(FSelectedOnly ? SelectedPart(i) : FLines[i]);
      if (OnPrintLine)
        OnPrintLine(this, i + 1, APageNumber);
    }
    FlushGlyphs();
    FCanvas->setOpacity(FCanvasOpacity);
  }
  FFooter->Print(FCanvas, APageNumber + FPageOffset);
  FCanvas->restore();
}

void TRodiziziPrint::PrintToCanvas(QPainter* ACanvas, int APageNumber)
{
  FAbort = false;
  FPrinting = false;
  FCanvas = ACanvas;
  PrintPage(APageNumber);
  FCanvas = OwnCanvas();
}

void TRodiziziPrint::Print(int AStartPage, int AEndPage)
{
  if (FSelectedOnly && !FSelectionAvailable)
    return;
  FPrinting = true;
  FAbort = false;
  try
  {
    PrintJob(AStartPage, AEndPage);
  }
  catch (...)
  {
    EndJob();
    throw;
  }
  EndJob();
}

// A job that an error left open is cancelled, so that the printer can be used again.
void TRodiziziPrint::EndJob()
{
  FPrinting = false;
  FCanvas = OwnCanvas();
  if (Printer()->Printing())
    Printer()->Abort();
}

void TRodiziziPrint::PrintJob(int AStartPage, int AEndPage)
{
  TPrinter* printer = Printer();
  printer->SetTitle(FDocumentTitle.isEmpty() ? FTitle : FDocumentTitle);
  printer->BeginDoc();
  if (!printer->Printing())
    return;
  PrintStatus(psBegin, AStartPage, FAbort);
  if (FAbort)
    return;
  UpdatePages(printer->Canvas());
  const int endPage = AEndPage < 0 ? FPageCount : std::min(AEndPage, FPageCount);
  const int startPage = std::max(1, AStartPage);
  if (startPage > FPageCount)
    throw ERodiziziPrintException(
      QStringLiteral("Page %1 cannot be printed: the last page is %2.").arg(AStartPage).arg(FPageCount));
  const int copies = std::max(1, FCopies);
  FCanvas = printer->Canvas();
  for (int copy = 1; copy <= copies && !FAbort; ++copy)
    for (int page = startPage; page <= endPage && !FAbort; ++page)
    {
      PrintPage(page);
      if (!FAbort && (page < endPage || copy < copies))
        printer->NewPage();
    }
  if (FAbort)
    return;
  PrintStatus(psEnd, endPage, FAbort);
  if (!FAbort)
    printer->EndDoc();
}

// The line

void TRodiziziPrint::PrintLine(const QString& AText)
{
  if (FLineNumbers)
    PrintLineNumber();
  if (FWrap && RowCount(FLineNumber - 1, AText) > 1)
    PrintWrappedLine(AText);
  else
    PrintText(AText);
  FYPos += FLineHeight;
}

// The number is put together from the glyphs of its characters, laid out once a layout:
// numbers differ on every line, and laying each one out took longer than printing it.
void TRodiziziPrint::PrintLineNumber()
{
  if (!RowOnPage())
    return;
  PrepareNumberGlyphs();
  const TNumberText text = NumberText(FLineNumber);
  const QPointF origin(FMargins->PixelLeft() - qRound(NumberWidth(text)), FYPos + FAscent);
  const QColor black = ColorToQColor(clBlack);
  qreal x = 0;
  for (int i = 0; i < text.Size; ++i)
  {
    const TNumberGlyph& glyph = FNumberGlyphs[text.Characters[std::size_t(i)]];
    if (glyph.HasGlyph)
    {
      PendFor(glyph.Font, black);
      FPending.Indexes.append(glyph.Index);
      FPending.Positions.append(origin + QPointF(x, 0));
    }
    x += glyph.Advance;
  }
}

// The printer writes a text item, and a colour change before it, for every call: glyphs
// of one font and one colour that follow one another go in one call, from one row or
// line to the next too. They keep their order and their places.
void TRodiziziPrint::PendFor(const QRawFont& AFont, const QColor& AColor)
{
  if (!FPending.Indexes.isEmpty() && (AColor != FPending.Color || !(AFont == FPending.Font)))
    FlushGlyphs();
  if (FPending.Indexes.isEmpty())
  {
    FPending.Font = AFont;
    FPending.Color = AColor;
  }
}

void TRodiziziPrint::FlushGlyphs()
{
  if (FPending.Indexes.isEmpty())
    return;
  FCanvas->setPen(PenOf(FPending.Color));
  FCanvas->setOpacity(FGlyphOpacity);
  // One glyph run serves every text; it lets the lists go after each, so that they are
  // emptied in place.
  FGlyphRun.setRawFont(FPending.Font);
  FGlyphRun.setGlyphIndexes(FPending.Indexes);
  FGlyphRun.setPositions(FPending.Positions);
  FCanvas->drawGlyphRun(QPointF(), FGlyphRun);
  FGlyphRun.setGlyphIndexes({});
  FGlyphRun.setPositions({});
  FPending.Indexes.clear();
  FPending.Positions.clear();
}

// A pen made for each text cost an allocation and a comparison of pens: one pen a colour
// stays. Colours are few, those of a theme.
const QPen& TRodiziziPrint::PenOf(const QColor& AColor)
{
  for (const QPen& pen : FPens)
    if (pen.color() == AColor)
      return pen;
  if (FPens.size() >= MaxPens)
    FPens.clear();
  FPens.emplace_back(AColor);
  return FPens.back();
}

// Text drawn as text comes after the glyphs before it.
void TRodiziziPrint::UsePen(TColor AColor)
{
  FlushGlyphs();
  FCanvas->setOpacity(FCanvasOpacity);
  FCanvas->setPen(ColorToQColor(AColor));
}

TRodiziziPrint::TNumberText TRodiziziPrint::NumberText(int ALineNumber) const
{
  constexpr quint8 Minus = 10;
  constexpr quint8 Colon = 11;
  constexpr quint8 Blank = 12;
  const qint64 number = qint64(ALineNumber) + FLineOffset;
  TNumberText text;
  std::array<quint8, 12> digits{};
  int count = 0;
  for (quint64 rest = quint64(number < 0 ? -number : number); count == 0 || rest > 0; rest /= 10)
    digits[std::size_t(count++)] = quint8(rest % 10);
  if (number < 0)
    text.Characters[std::size_t(text.Size++)] = Minus;
  while (count > 0)
    text.Characters[std::size_t(text.Size++)] = digits[std::size_t(--count)];
  text.Characters[std::size_t(text.Size++)] = Colon;
  text.Characters[std::size_t(text.Size++)] = Blank;
  return text;
}

qreal TRodiziziPrint::NumberWidth(const TNumberText& AText) const
{
  qreal width = 0;
  for (int i = 0; i < AText.Size; ++i)
    width += FNumberGlyphs[AText.Characters[std::size_t(i)]].Advance;
  return width;
}

// Each number stands on the background an opaque text would have. The page's backgrounds
// are filled at once before its text: one after each number cost the printer the whole
// drawing state twice a line.
void TRodiziziPrint::FillNumberBackgrounds(int AFirst, int ALast)
{
  PrepareNumberGlyphs();
  QList<QRectF> backgrounds;
  int y = FYPos;
  for (int i = AFirst; i <= ALast; ++i)
  {
    if (FSelectedOnly && !InSelection(i))
      continue;
    const qreal width = NumberWidth(NumberText(i + 1));
    if (y >= FMargins->PixelTop())
      backgrounds << QRectF(FMargins->PixelLeft() - qRound(width), y + FAscent - FNumberAscent, width,
                            FNumberAscent + FNumberDescent);
    y += FLineHeight * (FWrap ? RowCount(i, FSelectedOnly ? SelectedPart(i) : FLines[i]) : 1);
  }
  FCanvas->setPen(Qt::NoPen);
  FCanvas->setBrush(ColorToQColor(FColor));
  FCanvas->drawRects(backgrounds);
}

const QString& TRodiziziPrint::NumberCharacters()
{
  static const QString characters = QStringLiteral("0123456789-: ");
  return characters;
}

void TRodiziziPrint::PrepareNumberGlyphs()
{
  if (FNumberGlyphsSet)
    return;
  const QString& characters = NumberCharacters();
  for (qsizetype i = 0; i < characters.size(); ++i)
  {
    QTextLayout layout(QString(characters[i]), FNumberFont, FCanvas->device());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    TNumberGlyph& glyph = FNumberGlyphs[std::size_t(i)];
    glyph.HasGlyph = !runs.isEmpty() && !runs.front().glyphIndexes().isEmpty();
    glyph.Font = glyph.HasGlyph ? runs.front().rawFont() : QRawFont();
    glyph.Index = glyph.HasGlyph ? runs.front().glyphIndexes().front() : 0;
    glyph.Advance = line.horizontalAdvance();
  }
  const QFontMetricsF metrics(FNumberFont, FCanvas->device());
  FNumberAscent = metrics.ascent();
  FNumberDescent = metrics.descent();
  FNumberGlyphsSet = true;
}

void TRodiziziPrint::PrintWrappedLine(const QString& AText)
{
  PrintText(AText, WrapPositions(AText, true));
}

void TRodiziziPrint::PrintText(const QString& AText, const std::vector<TRodiziziWrapPosition>& APositions)
{
  FPaintHelper->BeginDrawing(FCanvas);
  try
  {
    if (FHighlight && FHighlighter && !FLines.isEmpty())
      PrintHighlighted(AText, APositions);
    else
      PrintPlain(AText, APositions);
  }
  catch (...)
  {
    FPaintHelper->EndDrawing();
    throw;
  }
  FPaintHelper->EndDrawing();
}

QString TRodiziziPrint::ClipToWidth(const QString& AText) const
{
  QString text = AText;
  while (!text.isEmpty() && TextWidth(text) > FMaxWidth)
    text.chop(1);
  return text;
}

void TRodiziziPrint::DrawString(int X, const QString& AText)
{
  if (!RowOnPage())
    return;
  FCanvas->drawText(QPoint(X, FYPos + FAscent), ClipToWidth(AText));
}

void TRodiziziPrint::PrintPlain(const QString& AText, const std::vector<TRodiziziWrapPosition>& APositions)
{
  FPaintHelper->SetForegroundColor(clWindowText);
  UsePen(clWindowText);
  int start = 0;
  for (const TRodiziziWrapPosition& position : APositions)
  {
    DrawString(FMargins->PixelLeft(), AText.mid(start, position.Index - start));
    start = position.Index;
    FYPos += FLineHeight;
  }
  DrawString(FMargins->PixelLeft(), AText.mid(start));
}

namespace {

bool Decorated(const TFontStyles& AStyle)
{
  return AStyle.Contains(fsUnderline) || AStyle.Contains(fsStrikeOut);
}

}  // namespace

// Blanks show nothing but decorations, so an undecorated blank joins a run of any style,
// and a run of such blanks takes the style of the token after it: every style change
// would cost the printer a text item of its own.
bool TRodiziziPrint::TTextRun::Takes(TColor AColor, const TFontStyles& AStyle, bool ABlank) const
{
  if (Empty())
    return true;
  if (AStyle == Style)
    return ABlank || Blank || AColor == Color;
  return (ABlank || Blank) && !Decorated(AStyle) && !Decorated(Style);
}

void TRodiziziPrint::TTextRun::Begin(int AX, int AStart, const TFontStyles& AStyle, const QRawFont& AFont)
{
  X = AX;
  Start = AStart;
  End = AStart;
  Style = AStyle;
  Blank = true;
  MeasuredWidth = 0;
  Shaped = true;
  Font = &AFont;
  Pieces.clear();
}

void TRodiziziPrint::TTextRun::AddGlyphs(const TTokenWidth& AGlyphs, qreal AOffset)
{
  Shaped = Shaped && (AGlyphs.Indexes.isEmpty() || AGlyphs.Font == *Font);
  if (Shaped && !AGlyphs.Indexes.isEmpty())
    Pieces.push_back({&AGlyphs, AOffset});
}

// The token runs from AStart to AEnd of the line, its glyphs AOffset right of the run's
// start. A blank of another style than the run's is given in the run's style
// (AInRunStyle), and a run of blanks that a token of another style joins is given again
// in that style (AInRunStyle then holds the run's blanks in it).
void TRodiziziPrint::TTextRun::Add(int AX, int AStart, int AEnd, TColor AColor, const TFontStyles& AStyle, bool ABlank,
                                   const TTokenWidth& AWidth, qreal AOffset, const TTokenWidth* AInRunStyle)
{
  if (Empty())
    Begin(AX, AStart, AStyle, AWidth.Font);
  else if (AStyle != Style && !ABlank)
  {
    const int blanksEnd = End;
    Begin(X, Start, AStyle, AWidth.Font);
    End = blanksEnd;
    Shaped = AInRunStyle->Shaped;
    AddGlyphs(*AInRunStyle, 0);
  }
  if (Blank)
    Color = AColor;
  Blank = Blank && ABlank;
  End = AEnd;
  MeasuredWidth += AWidth.Measured;
  Shaped = Shaped && AWidth.Shaped;
  const bool inRunStyle = AStyle != Style && ABlank;
  if (inRunStyle)
    Shaped = Shaped && AInRunStyle->Shaped;
  AddGlyphs(inRunStyle ? *AInRunStyle : AWidth, AOffset);
}

void TRodiziziPrint::TFlow::Place(int AX, TColor AColor, const TFontStyles& AStyle, bool ABlank, qreal AAdvance)
{
  if (!Open || AStyle != Style || !(ABlank || Blank || AColor == Color))
  {
    Open = true;
    Style = AStyle;
    Blank = true;
    Next = AX;
  }
  if (Blank)
    Color = AColor;
  Blank = Blank && ABlank;
  At = Next;
  Next += AAdvance;
}

// AText is the line the run is a stretch of.
void TRodiziziPrint::DrawRun(const QString& AText, TTextRun& ARun)
{
  if (ARun.Empty())
    return;
  if (!RowOnPage())
  {
    ARun.End = ARun.Start;
    return;
  }
  // Glyphs carry their font: only text laid out here needs the canvas font.
  if (ARun.MeasuredWidth <= FMaxWidth && ARun.Shaped)
  {
    if (!ARun.Pieces.empty())
      PendFor(*ARun.Font, ColorToQColor(ARun.Color));
    const QPointF origin(ARun.X, FYPos + FAscent);
    for (const TTextRun::TPiece& piece : ARun.Pieces)
    {
      const QPointF start = origin + QPointF(piece.Offset, 0);
      FPending.Indexes += piece.Glyphs->Indexes;
      for (const QPointF& position : piece.Glyphs->Positions)
        FPending.Positions.append(start + position);
    }
    ARun.End = ARun.Start;
    return;
  }
  UsePen(ARun.Color);
  FPaintHelper->SetStyle(ARun.Style);
  const QString text = AText.mid(ARun.Start, ARun.End - ARun.Start);
  if (ARun.MeasuredWidth <= FMaxWidth)
    FCanvas->drawText(QPoint(ARun.X, FYPos + FAscent), text);
  else
    DrawString(ARun.X, text);
  ARun.End = ARun.Start;
}

namespace {

constexpr std::size_t MaxCachedWidths = 100000;
// Hebrew, the first block of a script written right to left.
constexpr char16_t FirstRightToLeftCharacter = 0x0590;

int StyleIndex(const TFontStyles& AStyle)
{
  return int(AStyle.Contains(fsBold)) | int(AStyle.Contains(fsItalic)) << 1 | int(AStyle.Contains(fsUnderline)) << 2 |
         int(AStyle.Contains(fsStrikeOut)) << 3;
}

bool IsBlank(QStringView AToken)
{
  return std::all_of(AToken.cbegin(), AToken.cend(), [](QChar c) { return c == QLatin1Char(' '); });
}

// A stretch of the line as a string of its own, without copying it: for looking it up.
QString View(const QString& AText, int AStart, int AEnd)
{
  const QStringView stretch = QStringView(AText).mid(AStart, AEnd - AStart);
  return QString::fromRawData(stretch.data(), stretch.size());
}

}  // namespace

// The widths found while a line is printed stay in place until the next line.
void TRodiziziPrint::LimitTokenWidths()
{
  for (TStyleWidths& widths : FTokenWidths)
    if (widths.Tokens.size() >= MaxCachedWidths)
      widths.Clear();
}

void TRodiziziPrint::TStyleWidths::Clear()
{
  Tokens.clear();
  Characters.fill(nullptr);
}

const TRodiziziPrint::TTokenWidth& TRodiziziPrint::TokenWidth(const QString& AToken, const TFontStyles& AStyle)
{
  TStyleWidths& widths = FTokenWidths[std::size_t(StyleIndex(AStyle))];
  const TTokenWidth** character =
    AToken.size() == 1 && AToken[0].unicode() < 256 ? &widths.Characters[AToken[0].unicode()] : nullptr;
  if (character && *character)
    return **character;
  const auto found = widths.Tokens.find(AToken);
  if (found != widths.Tokens.cend())
    return found->second;
  const QString token(AToken.constData(), AToken.size());
  FPaintHelper->SetStyle(AStyle);
  TTokenWidth width;
  width.Width = FPaintHelper->TextWidth(token);
  width.Measured = TextWidth(token);
  // Scripts written right to left, marks and shaping across tokens would place glyphs
  // differently in a token alone than in the run's text.
  const bool plain = std::all_of(token.cbegin(), token.cend(), [](QChar c) {
    return c.unicode() >= 32 && c.unicode() < FirstRightToLeftCharacter && !c.isMark();
  });
  if (plain && !AStyle.Contains(fsUnderline) && !AStyle.Contains(fsStrikeOut))
  {
    QTextLayout layout(token, FPaintHelper->CurrentFont(), FCanvas->device());
    layout.beginLayout();
    const QTextLine line = layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    width.Shaped = runs.size() == 1 || (runs.isEmpty() && IsBlank(token));
    width.Advance = line.horizontalAdvance();
    if (runs.size() == 1)
    {
      width.Font = runs.front().rawFont();
      width.Indexes = runs.front().glyphIndexes();
      width.Positions = runs.front().positions();
      for (QPointF& position : width.Positions)
        position.ry() -= line.ascent();
    }
  }
  const TTokenWidth& added = widths.Tokens.emplace(token, std::move(width)).first->second;
  if (character)
    *character = &added;
  return added;
}

// A token without attribute takes the print font's own style.
void TRodiziziPrint::PrintHighlighted(const QString& AText, const std::vector<TRodiziziWrapPosition>& APositions)
{
  LimitTokenWidths();
  const std::size_t lineIndex = std::size_t(FLineNumber - 1);
  FHighlighter->SetRange(lineIndex < FRanges.size() ? FRanges[lineIndex] : nullptr);
  FHighlighter->SetLine(AText);
  const int left = FMargins->PixelLeft();
  int x = left;
  std::size_t next = 0;
  TTextRun run;
  TFlow flow;
  while (!FHighlighter->EndOfLine())
  {
    const int tokenStart = FHighlighter->TokenPosition();
    const QString token = View(AText, tokenStart, tokenStart + FHighlighter->TokenLength());
    const int tokenEnd = tokenStart + int(token.size());
    TColor color = FFontColor;
    TFontStyles style = FFont->Style();
    if (const TRodiziziHighlighterAttribute* attribute = FHighlighter->TokenAttribute())
    {
      style = attribute->FontStyles();
      color = !FColors ? clBlack : attribute->Foreground() == clNone ? FFont->Color() : attribute->Foreground();
    }
    const bool blank = IsBlank(token);
    if (!run.Takes(color, style, blank) || (next < APositions.size() && tokenEnd > APositions[next].Index))
      DrawRun(AText, run);
    if (next < APositions.size() && tokenEnd > APositions[next].Index)
      flow.Open = false;
    if (next < APositions.size())
    {
      while (next < APositions.size() && tokenStart >= APositions[next].Index)
      {
        x = left;
        FYPos += FLineHeight;
        ++next;
      }
      if (next < APositions.size() && tokenEnd > APositions[next].Index)
      {
        FPaintHelper->SetStyle(style);
        UsePen(color);
        int start = APositions[next].Index;
        DrawString(x, token.left(start - tokenStart));
        for (++next; next < APositions.size() && APositions[next].Index < tokenEnd; ++next)
        {
          FYPos += FLineHeight;
          DrawString(left, AText.mid(start, APositions[next].Index - start));
          start = APositions[next].Index;
        }
        FYPos += FLineHeight;
        const QString rest = AText.mid(start, tokenEnd - start);
        DrawString(left, rest);
        x = left + FPaintHelper->TextWidth(rest);
        FHighlighter->Next();
        continue;
      }
    }
    const TTokenWidth& width = TokenWidth(token, style);
    if (!FWrap && x + width.Width > FMargins->PixelRight())
      break;
    flow.Place(x, color, style, blank, width.Advance);
    const qreal offset = flow.At - (run.Empty() ? x : run.X);
    if (run.Empty() || style == run.Style)
      run.Add(x, tokenStart, tokenEnd, color, style, blank, width, offset);
    else
    {
      const TTokenWidth& inRunStyle =
        blank ? TokenWidth(token, run.Style) : TokenWidth(View(AText, run.Start, run.End), style);
      run.Add(x, tokenStart, tokenEnd, color, style, blank, width, offset, &inRunStyle);
    }
    x += width.Width;
    FHighlighter->Next();
  }
  DrawRun(AText, run);
}

// The settings stream

void TRodiziziPrint::LoadFromStream(QIODevice* AStream)
{
  FPagesCounted = false;
  TRodiziziPrintStreamReader reader(AStream);
  FHeader->LoadFromStream(AStream);
  FFooter->LoadFromStream(AStream);
  FMargins->LoadFromStream(AStream);
  FTitle = reader.ReadString("title");
  FDocumentTitle = reader.ReadString("document title");
  FWrap = reader.ReadBoolean("wrap");
  FHighlight = reader.ReadBoolean("highlight");
  FColors = reader.ReadBoolean("colors");
  FLineNumbers = reader.ReadBoolean("line numbers");
  FLineOffset = reader.ReadInteger("line offset");
  FPageOffset = reader.ReadInteger("page offset");
}

void TRodiziziPrint::SaveToStream(QIODevice* AStream) const
{
  FHeader->SaveToStream(AStream);
  FFooter->SaveToStream(AStream);
  FMargins->SaveToStream(AStream);
  TRodiziziPrintStreamWriter writer(AStream);
  writer.WriteString(FTitle);
  writer.WriteString(FDocumentTitle);
  writer.WriteBoolean(FWrap);
  writer.WriteBoolean(FHighlight);
  writer.WriteBoolean(FColors);
  writer.WriteBoolean(FLineNumbers);
  writer.WriteInteger(FLineOffset);
  writer.WriteInteger(FPageOffset);
}
