#pragma once

#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/Font.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPen>
#include <QPointF>
#include <QRawFont>
#include <QString>
#include <QStringList>
#include <array>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QIODevice;
class QPainter;
class TCustomRodizizi;
class TRodiziziHighlighter;
class TRodiziziPaintHelper;
class TRodiziziPrintFooter;
class TRodiziziPrintHeader;
class TRodiziziPrintMargins;
class TRodiziziPrinterInfo;
class TRodiziziRange;

enum TRodiziziPrintStatus { psBegin, psNewPage, psEnd };

class TRodiziziPrint;
using TRodiziziPrintStatusEvent =
  std::function<void(TRodiziziPrint* ASender, TRodiziziPrintStatus AStatus, int APageNumber, bool& AAbort)>;
using TRodiziziPrintLineEvent = std::function<void(TRodiziziPrint* ASender, int ALineNumber, int APageNumber)>;

// A page range that holds no page of the document.
class ERodiziziPrintException : public Exception
{
public:
  using Exception::Exception;
};

// The first line of a page, 0-based, and its first row on the page: a wrapped line that
// reaches the end of a page goes on at the top of the next one.
struct TRodiziziPageLine
{
  int FirstLine = 0;
  int FirstRow = 0;
};

// Prints the text of an editor, or its selection, page by page: on the printer as one
// job with copies, or one page onto any canvas (the preview draws its pages so). The
// text is laid out in the device's pixels within the margins, with a header and a
// footer, and optionally with line numbers, word wrap and the highlighter's styles and
// colours.
class TRodiziziPrint : public QObject
{
public:
  explicit TRodiziziPrint(QObject* AOwner = nullptr);
  ~TRodiziziPrint() override;

  // The print component owns the editor from now on (and frees an editor it held);
  // it copies the editor's lines, selection, tab settings, font and highlighter.
  TCustomRodizizi* Editor() const noexcept { return FEditor.get(); }
  void SetEditor(TCustomRodizizi* AValue);

  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue) noexcept { FColor = AValue; }
  bool Colors() const noexcept { return FColors; }
  void SetColors(bool AValue) noexcept { FColors = AValue; }
  int Copies() const noexcept { return FCopies; }
  void SetCopies(int AValue) noexcept { FCopies = AValue; }
  const QString& DocumentTitle() const noexcept { return FDocumentTitle; }
  void SetDocumentTitle(const QString& AValue) { FDocumentTitle = AValue; }
  TFont* Font() const noexcept { return FFont.get(); }
  void SetFont(const TFont& AValue);
  TRodiziziPrintFooter* Footer() const noexcept { return FFooter.get(); }
  void SetFooter(const TRodiziziPrintFooter& AValue);
  TRodiziziPrintHeader* Header() const noexcept { return FHeader.get(); }
  void SetHeader(const TRodiziziPrintHeader& AValue);
  bool Highlight() const noexcept { return FHighlight; }
  void SetHighlight(bool AValue) noexcept { FHighlight = AValue; }
  TRodiziziHighlighter* Highlighter() const noexcept { return FHighlighter; }
  void SetHighlighter(TRodiziziHighlighter* AValue);
  bool LineNumbers() const noexcept { return FLineNumbers; }
  void SetLineNumbers(bool AValue) noexcept { FLineNumbers = AValue; }
  bool LineNumbersInMargin() const noexcept { return FLineNumbersInMargin; }
  void SetLineNumbersInMargin(bool AValue) noexcept { FLineNumbersInMargin = AValue; }
  int LineOffset() const noexcept { return FLineOffset; }
  void SetLineOffset(int AValue) noexcept { FLineOffset = AValue; }
  TRodiziziPrintMargins* Margins() const noexcept { return FMargins.get(); }
  void SetMargins(const TRodiziziPrintMargins& AValue);
  int PageOffset() const noexcept { return FPageOffset; }
  void SetPageOffset(int AValue) noexcept { FPageOffset = AValue; }
  bool SelectedOnly() const noexcept { return FSelectedOnly; }
  // Whether the editor had a selection when it was handed over.
  bool SelectionAvailable() const noexcept { return FSelectionAvailable; }
  void SetSelectedOnly(bool AValue) noexcept { FSelectedOnly = AValue; }
  const QString& Title() const noexcept { return FTitle; }
  void SetTitle(const QString& AValue) { FTitle = AValue; }
  bool Wrap() const noexcept { return FWrap; }
  // With pages laid out, paginates again at once.
  void SetWrap(bool AValue);
  TRodiziziPrinterInfo* PrinterInfo() const noexcept { return FPrinterInfo.get(); }

  // Lays the document out when it is not, on a canvas of the component's own.
  int PageCount();
  // Lays the document out on the canvas (null: the component's own), with the current
  // printer's metrics.
  void UpdatePages(QPainter* ACanvas);
  // Draws one page of the last layout.
  void PrintToCanvas(QPainter* ACanvas, int APageNumber);
  // Prints the pages on the printer; a negative AEndPage means the last page. An end
  // beyond the last page prints up to the last one; a start beyond it raises
  // ERodiziziPrintException and prints nothing.
  void Print(int AStartPage = 1, int AEndPage = -1);

  // The print settings stream. A failed read keeps what was read before it.
  void LoadFromStream(QIODevice* AStream);
  void SaveToStream(QIODevice* AStream) const;

  // The layout of the last pagination.
  int LineHeight() const noexcept { return FLineHeight; }
  int MaxColumn() const noexcept { return FMaxColumn; }
  int MaxWidth() const noexcept { return FMaxWidth; }
  const std::vector<TRodiziziPageLine>& Pages() const noexcept { return FPages; }
  // The pen's height on the page, and the copied lines.
  int YPos() const noexcept { return FYPos; }
  const QStringList& Lines() const noexcept { return FLines; }

  TRodiziziPrintLineEvent OnPrintLine;
  TRodiziziPrintStatusEvent OnPrintStatus;

protected:
  // Raises OnPrintStatus; an abort asked for while a printer job runs cancels the job.
  virtual void PrintStatus(TRodiziziPrintStatus AStatus, int APageNumber, bool& AAbort);

private:
  void SetLines();
  int ExpandedChar(const TRodiziziTextPosition& APosition) const;
  void PrepareHighlighterRanges();
  void PrepareLayout();
  void ScaleFontsToPrinter();
  void CalculatePages();
  bool RowFits(int ATop) const;
  bool RowsFitAPage() const;
  bool RowOnPage() const;
  bool NeedsWrap(const QString& AText) const;
  int WrappedRowCount(const QString& AText) const;
  int MaxLineNumber() const;
  void PrintPage(int APageNumber);
  void PrintJob(int AStartPage, int AEndPage);
  void EndJob();
  QPainter* OwnCanvas();

  // One line and its parts.
  bool InSelection(int ALine) const;
  QString SelectedPart(int ALine) const;
  void PrintLine(const QString& AText);
  void PrintLineNumber();
  static const QString& NumberCharacters();
  // A line number followed by ": ", as indexes into NumberCharacters: numbers differ on
  // every line, and are put together from glyphs laid out once.
  struct TNumberText
  {
    std::array<quint8, 16> Characters{};
    int Size = 0;
  };
  TNumberText NumberText(int ALineNumber) const;
  qreal NumberWidth(const TNumberText& AText) const;
  void FillNumberBackgrounds(int AFirst, int ALast);
  int RowCount(int ALine, const QString& AText) const;
  void PrepareNumberGlyphs();
  void PrintWrappedLine(const QString& AText);
  void PrintText(const QString& AText, const std::vector<TRodiziziWrapPosition>& APositions = {});
  void PrintHighlighted(const QString& AText, const std::vector<TRodiziziWrapPosition>& APositions);
  void PrintPlain(const QString& AText, const std::vector<TRodiziziWrapPosition>& APositions);
  // Break positions for MaxColumn characters, at word breaks or else after every
  // MaxColumn characters; a text that is not all ASCII breaks besides, or instead of
  // the runs of MaxColumn characters, where a row would pass MaxWidth.
  std::vector<TRodiziziWrapPosition> WrapPositions(const QString& AText, bool AHard) const;
  void FitRowsToWidth(const QString& AText, std::vector<TRodiziziWrapPosition>& APositions) const;
  QString ClipToWidth(const QString& AText) const;
  int TextWidth(const QString& AText) const;
  void DrawString(int X, const QString& AText);
  // Printed tokens repeat (keywords, names, blanks): their widths are measured once a
  // print for each of the sixteen style combinations, with their width in the measuring
  // font beside, and they are laid out once into glyphs.
  struct TTokenWidth
  {
    int Width = 0;
    int Measured = 0;
    // The glyphs on the baseline from the token's start, and where the next text would
    // start. Not shaped when the token needs a second font or a decoration.
    bool Shaped = false;
    QRawFont Font;
    QList<quint32> Indexes;
    QList<QPointF> Positions;
    qreal Advance = 0;
  };
  // Neighbouring tokens of one style and colour, blanks taking any colour and any style
  // without decoration, printed as one text: the printer then writes one text item where
  // it wrote several. The run is a stretch of the line; its glyphs are those of its
  // tokens, each moved by its offset from the run's start, so that the text is not laid
  // out again.
  struct TTextRun
  {
    struct TPiece
    {
      const TTokenWidth* Glyphs;
      qreal Offset;
    };
    int X = 0;
    int Start = 0;
    int End = 0;
    // The widths of its tokens in the measuring font, added up: a run that fits by this
    // sum needs no clipping, and is not measured again.
    int MeasuredWidth = 0;
    TColor Color = clNone;
    TFontStyles Style;
    bool Blank = true;
    bool Shaped = true;
    const QRawFont* Font = nullptr;
    std::vector<TPiece> Pieces;

    bool Empty() const noexcept { return Start == End; }
    bool Takes(TColor AColor, const TFontStyles& AStyle, bool ABlank) const;
    void Add(int AX, int AStart, int AEnd, TColor AColor, const TFontStyles& AStyle, bool ABlank,
             const TTokenWidth& AWidth, qreal AOffset, const TTokenWidth* AInRunStyle = nullptr);

  private:
    void Begin(int AX, int AStart, const TFontStyles& AStyle, const QRawFont& AFont);
    void AddGlyphs(const TTokenWidth& AGlyphs, qreal AOffset);
  };
  // Where a token's glyphs go: tokens follow one another at their advances while they
  // would make one text (one style, one colour but for blanks), as a run of them would
  // be laid out; any other token starts at its own place x.
  struct TFlow
  {
    bool Open = false;
    TFontStyles Style;
    TColor Color = clNone;
    bool Blank = true;
    qreal At = 0;
    qreal Next = 0;

    void Place(int AX, TColor AColor, const TFontStyles& AStyle, bool ABlank, qreal AAdvance);
  };
  void DrawRun(const QString& AText, TTextRun& ARun);
  // Makes the glyphs not yet drawn those of the font and colour, drawing the others first.
  void PendFor(const QRawFont& AFont, const QColor& AColor);
  void FlushGlyphs();
  const QPen& PenOf(const QColor& AColor);
  void UsePen(TColor AColor);
  // Glyphs of one font and colour not yet drawn, at their places on the page.
  struct TPendingGlyphs
  {
    QRawFont Font;
    QColor Color;
    QList<quint32> Indexes;
    QList<QPointF> Positions;
  };
  TPendingGlyphs FPending;
  // The canvas's opacity on the page, and the one glyph runs are drawn at.
  qreal FCanvasOpacity = 1;
  qreal FGlyphOpacity = 1;
  QGlyphRun FGlyphRun;
  std::vector<QPen> FPens;
  // The token may be a view into the line: a token met for the first time is kept as a
  // copy of its own.
  const TTokenWidth& TokenWidth(const QString& AToken, const TFontStyles& AStyle);
  void LimitTokenWidths();
  struct TTokenHash
  {
    std::size_t operator()(const QString& AToken) const noexcept { return qHash(AToken, QHashSeed::globalSeed()); }
  };
  // The widths of one style. Node-based, so that a width found stays in place while the
  // line's later tokens are looked up. Single characters (blanks, punctuation, names of
  // one letter) make most tokens of a script: they are found by the character, without
  // hashing the token.
  struct TStyleWidths
  {
    std::unordered_map<QString, TTokenWidth, TTokenHash> Tokens;
    std::array<const TTokenWidth*, 256> Characters{};

    void Clear();
  };
  std::array<TStyleWidths, 16> FTokenWidths;

  std::unique_ptr<TCustomRodizizi> FEditor;
  TColor FColor;
  bool FColors = false;
  int FCopies = 1;
  QString FDocumentTitle;
  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TRodiziziPrintFooter> FFooter;
  std::unique_ptr<TRodiziziPrintHeader> FHeader;
  bool FHighlight = true;
  TRodiziziHighlighter* FHighlighter = nullptr;
  bool FLineNumbers = false;
  bool FLineNumbersInMargin = false;
  int FLineOffset = 0;
  std::unique_ptr<TRodiziziPrintMargins> FMargins;
  int FPageOffset = 0;
  bool FSelectedOnly = false;
  QString FTitle;
  bool FWrap = true;

  QStringList FLines;
  std::vector<TRodiziziRange*> FRanges;
  int FTabWidth = 8;
  bool FColumns = false;
  bool FSelectionAvailable = false;
  TRodiziziTextPosition FBlockBeginPosition;
  TRodiziziTextPosition FBlockEndPosition;
  TRodiziziSelectionMode FSelectionMode = smNormal;

  // The canvas of the layout: the caller's while a call runs, else the component's own
  // one, so that a later pagination never reaches a canvas that is gone.
  QPainter* FCanvas = nullptr;
  QImage FOwnImage;
  std::unique_ptr<QPainter> FOwnCanvas;
  std::unique_ptr<TRodiziziPrinterInfo> FPrinterInfo;
  std::unique_ptr<TRodiziziPaintHelper> FPaintHelper;
  // The measuring font (every style at once), its metrics, and the font of the numbers.
  QFont FMeasureFont;
  std::unique_ptr<QFontMetricsF> FMeasure;
  QFont FNumberFont;
  // The glyph, font and advance of each character of NumberCharacters in the number
  // font, and the font's ascent and descent, on the layout's device.
  struct TNumberGlyph
  {
    bool HasGlyph = false;
    QRawFont Font;
    quint32 Index = 0;
    qreal Advance = 0;
  };
  std::array<TNumberGlyph, 13> FNumberGlyphs;
  qreal FNumberAscent = 0;
  qreal FNumberDescent = 0;
  bool FNumberGlyphsSet = false;
  int FAscent = 0;
  TColor FFontColor = clBlack;
  int FLineHeight = 0;
  int FMaxColumn = 0;
  int FMaxWidth = 0;
  std::vector<TRodiziziPageLine> FPages;
  // The rows of each line in the last pagination, and whether it printed the selection.
  std::vector<int> FRows;
  bool FRowsOfSelection = false;
  int FPageCount = 0;
  bool FPagesCounted = false;
  bool FHighlighterRangesSet = false;
  bool FPrinting = false;
  bool FAbort = false;
  int FLineNumber = 0;
  int FYPos = 0;
};
