// TCustomRodizizi: drawing a run of alike tokens. The run is split where the selection
// begins or ends; its parts are drawn opaque in their colours, search results are laid
// over the unselected parts, and the selected part of a split run goes on top. Special
// characters become dots, arrows and boxed names; the row's rest is filled.
#include "rodizizi/control/Rodizizi.PaintLines.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Minimap.Indicator.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.SpecialChars.LineBreak.h"
#include "rodizizi/control/Rodizizi.SpecialChars.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QImage>
#include <QPen>
#include <cmath>
#include <limits>

namespace {

// An empty text counts as below 256 too, because all_of over no characters is true.
bool AllBelow256(QStringView AText) noexcept
{
  return std::all_of(AText.cbegin(), AText.cend(), [](QChar c) { return c.unicode() < 0x100; });
}

// Segments from the first point up to the second, the second not drawn.
void HorizontalSegment(QPainter& ACanvas, int AX1, int AX2, int AY)
{
  // QPainter draws both end points of a line, so the last pixel is taken off here: 10 to 13
  // colours pixels 10, 11 and 12. An empty or reversed span draws nothing.
  if (AX2 > AX1)
    ACanvas.drawLine(AX1, AY, AX2 - 1, AY);
}

}  // namespace

// Which part of the run [c, e) the selection [S, E) covers.
TCustomRodizizi::TLinePainter::TRunSelection TCustomRodizizi::TLinePainter::RunSelection() const
{
  TRunSelection result;
  // Both are 1-based characters of the row, with e one past the run: CharsBefore 4 and Length 3
  // give c = 5 and e = 8. The selection bounds below must be in the same terms to be compared.
  const int c = FRun.CharsBefore + 1;
  const int e = c + FRun.Length;
  bool decided = false;
  if (FEditor.FMultiEdit.SelectionAvailable && FEditor.FMultiEdit.Carets)
    for (const TRodiziziMultiEditCaret& caret : *FEditor.FMultiEdit.Carets)
    {
      const TRodiziziTextPosition position = FEditor.ViewToTextPosition(caret.ViewPosition);
      // A caret takes part only if its selection begins and ends on this line.
      if (position.Line != FLine || caret.SelectionBegin.Line != FLine)
        continue;
      // The caret may stand before or after the place where its selection began, hence min and
      // max. Taking off FRowStart turns characters of the line into characters of the wrapped row:
      // with FRowStart 80, character 85 becomes 5.
      const int start = std::min(position.Char, caret.SelectionBegin.Char) - FRowStart;
      const int end = std::max(position.Char, caret.SelectionBegin.Char) - FRowStart;
      // The first caret whose selection touches the run decides; further carets on the same run
      // are not looked at.
      if ((c >= start && c < end) || (e >= start && e <= end) || (c < start && end < e))
      {
        result.Start = start;
        result.End = end;
        decided = true;
        break;
      }
    }
  if (!decided && FRowPartlySelected)
  {
    result.Start = FRowSelectionStart;
    result.End = FRowSelectionEnd;
    decided = true;
  }
  // Without bounds within the row, the run simply follows the row's state and is never split.
  if (!decided)
  {
    result.Selected = FRowWhollySelected;
    return result;
  }
  const int S = result.Start;
  const int E = result.End;
  // A run that ends exactly where the selection starts (e == S) also counts as touched.
  // PaintTokenRun then draws it wholly as unselected prefix, but FLastRunSelected becomes true, so
  // the fill behind it can still take the selection colour.
  if ((c >= S && c < E) || (e >= S && e <= E) || (c < S && E < e))
  {
    result.Selected = true;
    // For the run 5 to 8 and the selection 6 to 7 both flags are set: character 5 stands before
    // the selection and character 7 after it.
    result.StartsUnselected = c < S;
    result.EndsUnselected = e > E;
  }
  return result;
}

// FRunRect.left() is the drawing position: each part drawn moves it on, and FillRestOfRow starts
// from where it ends up. FForeground and FBackground are the unselected colours that
// SetDrawingColors starts from, so they must be settled before anything is drawn.
void TCustomRodizizi::TLinePainter::PaintTokenRun(bool AEndOfRow)
{
  TRodiziziPaintHelper& helper = *FEditor.FPaintHelper;
  const TRunSelection selection = RunSelection();
  const bool split = selection.StartsUnselected || selection.EndsUnselected;
  const int c = FRun.CharsBefore + 1;
  const int e = c + FRun.Length;
  FForeground = FRun.Foreground;
  FBackground = FRun.Background;
  // The style has to be set before drawing, since DrawingFont, Ascent and MeasureOverhang take the
  // font from the helper's current state.
  if (helper.Style() != FRun.FontStyle)
    helper.SetStyle(FRun.FontStyle);
  // The band of visible minimap rows replaces the run's background, except for the search
  // highlighter's colour and 0x0000FF, which stay recognisable in it.
  if (InVisibleMinimapRows() && FBackground != FEditor.Colors()->SearchHighlighterBackground() && FBackground != 0x0000FF)
    FBackground = FEditor.Colors()->MinimapVisibleRows();
  // clNone means no override. A custom background also gives way to a run that brings its own,
  // while a custom foreground replaces the run's colour regardless.
  if (FUseCustomColors)
  {
    if (FCustomForeground != clNone)
      FForeground = FCustomForeground;
    if (FCustomBackground != clNone && !FRun.CustomBackgroundColor)
      FBackground = FCustomBackground;
  }

  const QStringView text(FRun.Text);
  const int left = FRunRect.left();
  QRect selectedRect;
  int prefix = 0;
  int selectedCount = 0;
  if (FRun.Length > 0 && !split)
  {
    SetDrawingColors(selection.Selected, false);
    FRunRect.setWidth(RunWidth(text, FRun.Length));
    DrawTokenText(text, FRunRect);
    // QRect::right() is the last pixel inside, so the next run starts one further. DrawTokenText
    // may have widened FRunRect by the italic overhang at the row's end, and the position then
    // moves past that as well.
    FRunRect.moveLeft(FRunRect.right() + 1);
  }
  else if (split && !FRun.RightToLeftToken)
  {
    // For c = 5, Length 10 and the selection 8 to 12, prefix is 3, selectedCount is 4 and the last
    // 3 characters form the tail. If the run ends where the selection starts, prefix takes the
    // whole length and selectedCount is 0. As prefix never exceeds Length, the clamp's upper bound
    // cannot fall below 0.
    prefix = selection.StartsUnselected ? std::min(selection.Start - c, FRun.Length) : 0;
    selectedCount = std::clamp(std::min(selection.End, e) - c - prefix, 0, FRun.Length - prefix);
    // Widths are measured from the run's start and the parts take the differences, so that prefix,
    // selection and tail add up exactly to the width of the whole run.
    const int prefixWidth = RunWidth(text, prefix);
    const int selectedRight = RunWidth(text, prefix + selectedCount);
    if (prefix > 0)
      DrawPart(text.left(prefix), prefixWidth);
    // The place of the selected part is only noted here and skipped over; its text is drawn after
    // the search results, so that they cannot cover it.
    selectedRect = QRect(left + prefixWidth, FRowRect.top(), selectedRight - prefixWidth, FRowRect.height());
    FRunRect.moveLeft(left + selectedRight);
    if (selection.EndsUnselected && prefix + selectedCount < FRun.Length)
      DrawPart(text.mid(prefix + selectedCount), RunWidth(text, FRun.Length) - selectedRight);
  }
  else if (split)
  {
    // Right-to-left: the run is drawn whole, then its selected characters, which read
    // from the right, are copied over it in selection colours.
    const int width = RunWidth(text, FRun.Length);
    SetDrawingColors(false, false);
    FRunRect.setWidth(width);
    DrawTokenText(text, FRunRect);
    prefix = selection.StartsUnselected ? std::min(selection.Start - c, FRun.Length) : 0;
    selectedCount = std::clamp(std::min(selection.End, e) - c - prefix, 0, FRun.Length - prefix);
    // In right-to-left text the characters after the selection stand to its left, so their width
    // gives the distance from the run's left edge to the selected part.
    const QStringView after = text.mid(prefix + selectedCount);
    const int afterWidth = FEditor.GetTokenWidth(after, int(after.size()), 0, false, true);
    const int selectedWidth = FEditor.GetTokenWidth(text.mid(prefix, selectedCount), selectedCount, 0, false, true);
    const QRect part(left + afterWidth, FRowRect.top(), selectedWidth, FRowRect.height());
    SetDrawingColors(true, true);
    // The whole text is laid out again and only the selected strip is copied. Drawing the selected
    // characters by themselves could give joined letters other shapes than they have in the run.
    DrawTokenText(text, FRunRect, &part);
    FRunRect.moveLeft(left + width);
  }

  // Only the line's last row ends in its line break; word wrap cuts the rows before.
  const int textLength = FRowLength;
  // The run reaches the end of the row's text when e passes its length: with 10 characters in the
  // row, a last run with CharsBefore 7 and Length 3 has e = 11. An empty line qualifies too, with
  // e = 1 against 0.
  if (FEditor.SpecialChars()->Visible() && e > textLength && FRowStart + FRowLength >= int(FText.size()))
  {
    FLineBreakRect = FRowRect;
    FLineBreakRect.setLeft(FRunRect.left());
  }
  // FDrawnWhollySelected holds what the last SetDrawingColors call was given. After a split
  // right-to-left run it is true although parts of the run are unselected, which is why split is
  // asked as well.
  const bool searchResults = FMinimap ? FEditor.Minimap()->Options.Contains(moShowSearchResults)
                                     : !FDrawnWhollySelected || split;
  if (FRun.Length > 0 && searchResults)
    PaintSearchResults(text, QRect(left, FRowRect.top(), FRunRect.left() - left, FRowRect.height()));
  if (split && !FRun.RightToLeftToken && selectedCount > 0)
  {
    SetDrawingColors(true, true);
    DrawTokenText(text.mid(prefix, selectedCount), selectedRect);
  }
  // FillRestOfRow reads both fields, so they must be set before it is called.
  FLastRunSelected = selection.Selected;
  FLastRunEnd = e;
  if (AEndOfRow)
    FillRestOfRow(selection);
}

// Draws the characters unselected from the drawing position on and moves past them.
void TCustomRodizizi::TLinePainter::DrawPart(QStringView AText, int AWidth)
{
  SetDrawingColors(false, false);
  const QRect rect(FRunRect.left(), FRowRect.top(), AWidth, FRowRect.height());
  DrawTokenText(AText, rect);
  // The position advances by the width the caller measured, not by what was drawn, so an italic
  // overhang does not push the next part away.
  FRunRect.moveLeft(rect.left() + AWidth);
}

// Fills from the drawing position to the row's right edge. The colours are built afresh from the
// line's background, because the last run's own background must not run on behind the text.
void TCustomRodizizi::TLinePainter::FillRestOfRow(const TRunSelection& ASelection)
{
  const int right = FRowRect.right() + 1;
  if (FRunRect.left() >= right)
    return;
  FBackground = InVisibleMinimapRows() ? FEditor.Colors()->MinimapVisibleRows() : GetLineBackgroundColor();
  FForeground = FRun.Foreground;
  if (FUseCustomColors)
  {
    if (FCustomForeground != clNone)
      FForeground = FCustomForeground;
    if (FCustomBackground != clNone)
      FBackground = FCustomBackground;
  }
  // The bounds of a partly selected row come first; otherwise those that RunSelection found for
  // the last run apply.
  const int S = FRowPartlySelected ? FRowSelectionStart : ASelection.Start;
  const int E = FRowPartlySelected ? FRowSelectionEnd : ASelection.End;
  const int e = FLastRunEnd;
  if (FSelectionMode == smNormal || !FRowHasSelection)
  {
    // The rest is one piece here. Behind a selected last run it takes the selection colour only if
    // the selection goes on past the text: with e = 11, an E of 12 selects the rest and an E of 11
    // does not.
    const bool selected = !FEditor.Selection()->Options().Contains(soToEndOfLine)
                          && !FEditor.FMultiEdit.SelectionAvailable
                          && (FRowWhollySelected || (FLastRunSelected && E > e));
    FillPart(right - FRunRect.left(), selected);
    return;
  }
  // A column block: unselected up to its left edge, selected up to its right edge, then
  // unselected; a block that reaches the row's edge stays visible there.
  const int charWidth = FEditor.CharWidth();
  // A wholly selected row is treated as a block without a right edge. The end is so large that
  // multiplying it by the character width would overflow an int, so the width below is worked out
  // in qint64 and then cut to the row.
  const int start = FRowWhollySelected ? 1 : S;
  const int end = FRowWhollySelected ? std::numeric_limits<int>::max() / 2 : E;
  // With e = 11, a block from 15 to 20 and cells of 8 pixels, 32 pixels are filled unselected,
  // then 40 selected, then the remainder unselected. FillPart moves the drawing position, so each
  // step measures the room left anew. If the text already reaches into the block, the selected
  // part counts from e.
  if (e < start)
    FillPart(std::min(right - FRunRect.left(), (start - e) * charWidth), false);
  if (FRunRect.left() < right && e < end)
    FillPart(int(std::min<qint64>(right - FRunRect.left(), qint64(end - std::max(e, start)) * charWidth)), true);
  FillPart(right - FRunRect.left(), false);
}

void TCustomRodizizi::TLinePainter::FillPart(int AWidth, bool ASelected)
{
  // An empty part leaves the position as it is, so FillRestOfRow may call this even when the row
  // is already full.
  if (AWidth <= 0)
    return;
  SetDrawingColors(ASelected, false);
  FCanvas.fillRect(QRect(FRunRect.left(), FRowRect.top(), AWidth, FRowRect.height()), ColorToQColor(FDrawBackground));
  FRunRect.moveLeft(FRunRect.left() + AWidth);
}

// Turns the run's colours into those to draw with. A minimap bookmark outranks the selection and
// keeps the foreground; a selection foreground of clNone keeps the token's own colour. AForce
// gives the focused selection background even when FFocused is false.
void TCustomRodizizi::TLinePainter::SetDrawingColors(bool ASelected, bool AForce)
{
  const TRodiziziColors& colors = *FEditor.Colors();
  TColor foreground = FForeground;
  TColor background = FBackground;
  if (FMinimapBookmark)
    background = colors.MinimapBookmark();
  else if (ASelected)
  {
    foreground = colors.SelectionForeground() != clNone ? colors.SelectionForeground() : FForeground;
    background = FFocused || AForce ? colors.SelectionBackground() : colors.SelectionBackgroundUnfocused();
  }
  // PaintTokenRun and DrawSpecialChars ask this later, so it reflects the latest part drawn or
  // filled, not the run as a whole.
  FDrawnWhollySelected = ASelected;
  FDrawForeground = foreground;
  FDrawBackground = background;
  FEditor.FPaintHelper->SetBackgroundColor(background);
}

// The text is measured as standing at the run's start, behind ExpandedCharsBefore columns. For a
// piece further in, take the difference of two such widths, as PaintTokenRun and
// PaintSearchResults do.
int TCustomRodizizi::TLinePainter::RunWidth(QStringView AText, int ACount)
{
  return FEditor.GetTokenWidth(AText, ACount, FRun.ExpandedCharsBefore, FMinimap, FRun.RightToLeftToken);
}

// Minimap rows that the text area shows get their own background unless the indicator
// blends over them.
bool TCustomRodizizi::TLinePainter::InVisibleMinimapRows() const
{
  const int top = FEditor.FLineNumbers.TopLine;
  return FMinimap && FShadeBand && !FEditor.Minimap()->Indicator()->Options.Contains(ioUseBlending) && FRow >= top
         && FRow < top + FEditor.FLineNumbers.VisibleCount;
}

// Draws the run's text (or glyphs) opaque into the rectangle; through an off-screen
// image, of which only ABitmapPart reaches the canvas.
void TCustomRodizizi::TLinePainter::DrawTokenText(QStringView AText, QRect ARect, const QRect* ABitmapPart)
{
  // ARect is a copy because the visibility test may cut it and the italic handling may shift it,
  // while the caller still needs its own rectangle.
  if (AText.isEmpty() || !VisibleInItsArea(ARect))
    return;
  TRodiziziItalic& italic = FEditor.FItalic;
  const bool beginsWithSpace = AText.front() == QLatin1Char(' ');
  // Kept from before the shift, so that only the background starts later and the glyphs stay in
  // place. An overhang of 3 before a run without one moves the fill 2 pixels right.
  const int textLeft = ARect.left();
  if (italic.Offset != 0 && (!FRun.Overhang || beginsWithSpace))
  {
    // The italic glyph before keeps the pixels it reaches into.
    ARect.setLeft(ARect.left() + (FRun.Overhang ? italic.Offset : italic.Offset - 1));
    // The overhang of the run before is used up here. Left standing, it would shift the next run
    // as well and widen this run's border.
    italic.Offset = 0;
  }
  switch (FRun.EmptySpace)
  {
    case esControlCharacter:
    case esNull:
    case esZeroWidthSpace:
      FCanvas.fillRect(ARect, ColorToQColor(FDrawBackground));
      PaintControlCharacters(AText, ARect);
      break;
    case esSpace:
    case esTab:
      FCanvas.fillRect(ARect, ColorToQColor(FDrawBackground));
      DrawSpecialChars(AText, ARect);
      break;
    default:
      DrawText(AText, ARect, textLeft, ABitmapPart);
      // The new overhang stays in FItalic for the next run, which then spares those pixels when it
      // fills its background.
      if (FRun.Overhang && !beginsWithSpace)
        MeasureOverhang(AText.back());
      // Behind the row's last run no text follows to spare the overhang, so the rectangle grows by
      // it and the fill of the rest starts further right.
      if (FRun.CharsBefore + FRun.Length >= FRowLength)
        FRunRect.setRight(FRunRect.right() + italic.Offset);
      break;
  }
  if (FRun.Border != clNone)
  {
    FCanvas.setPen(ColorToQColor(FRun.Border));
    FCanvas.setBrush(Qt::NoBrush);
    // A drawn rectangle comes out one pixel wider and higher than its size, so one is taken off
    // each to stay inside the run; the overhang is framed too.
    FCanvas.drawRect(ARect.left(), ARect.top(), ARect.width() + italic.Offset - 1, ARect.height() - 1);
  }
  if (FRun.Underline != ulNone)
    DrawUnderline(ARect);
}

void TCustomRodizizi::TLinePainter::DrawText(QStringView AText, const QRect& ARect, int ATextLeft,
                                             const QRect* ABitmapPart)
{
  const QColor background = ColorToQColor(FDrawBackground);
  const QColor foreground = ColorToQColor(FDrawForeground);
  const QFont font = DrawingFont(AText);
  const int ascent = Ascent();
  const QString text = AText.toString();
  if (!ABitmapPart)
  {
    FCanvas.fillRect(ARect, background);
    UseFont(font);
    UsePen(foreground);
    FCanvas.drawText(QPoint(ATextLeft, ARect.top() + ascent), text);
    return;
  }
  // At least one pixel each way, since an image of size zero is null and cannot be painted on.
  QImage work(std::max(ARect.width(), 1), std::max(ARect.height(), 1), QImage::Format_RGB32);
  work.fill(background);
  {
    // The inner block ends the painter before the image is read. The image's origin is ARect's
    // corner, so the text starts left of it when the background was shifted for an overhang.
    QPainter painter(&work);
    painter.setFont(font);
    painter.setPen(foreground);
    painter.drawText(QPoint(ATextLeft - ARect.left(), ascent), text);
  }
  // The part arrives in canvas coordinates and is moved into the image's, then cut to the image;
  // adding ARect's corner to the cut part leads back to its place on the canvas.
  const QRect source = ABitmapPart->translated(-ARect.left(), -ARect.top()).intersected(work.rect());
  FCanvas.drawImage(source.topLeft() + ARect.topLeft(), work, source);
}

// Whether any of the rectangle lies where the row's area shows; a left-aligned minimap
// also cuts it at its own width.
bool TCustomRodizizi::TLinePainter::VisibleInItsArea(QRect& ARect) const
{
  if (!FMinimap)
    return ARect.left() + ARect.width() > FEditor.FLeftMarginWidth;
  if (FEditor.Minimap()->Align() == maRight)
    return ARect.left() < FEditor.viewport()->width();
  const int width = FEditor.Minimap()->Width();
  if (ARect.left() >= width)
    return false;
  // This changes the caller's rectangle. DrawTokenText passes its own copy, so the drawing
  // position is not affected by the cut.
  ARect.setRight(std::min(ARect.right(), width - 1));
  return true;
}

// With a fixed-pitch font every character below 256 takes exactly one cell, as the
// positions of the caret and the selection count them.
QFont TCustomRodizizi::TLinePainter::DrawingFont(QStringView AText)
{
  const TRodiziziPaintHelper& helper = *FEditor.FPaintHelper;
  if (!helper.FixedSizeFont() || !AllBelow256(AText))
    return helper.CurrentFont();
  const int pattern = StockFontPattern(helper.Style());
  // One bit for each style pattern tells whether its spaced font is made: pattern 3 is bit 0x8.
  // The mask has 16 bits, so patterns must stay below 16.
  if (!(FSpacedFontsMade & (1u << pattern)))
  {
    QFont font = helper.CurrentFont();
    const qreal advance = QFontMetricsF(font).horizontalAdvance(QLatin1Char('W'));
    // The spacing makes up the difference between the font's own advance and the cell: a W of 7.6
    // pixels in a cell of 8 gets 0.4 more for each character.
    font.setLetterSpacing(QFont::AbsoluteSpacing, helper.CharWidth() - advance);
    // Such text needs no shaper: one glyph a cell. The minimap draws many rows of it a
    // screen, where shaping costs more than drawing the glyphs.
    if (FMinimap)
      font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
    FSpacedFonts[std::size_t(pattern)] = font;
    FSpacedFontsMade = quint16(FSpacedFontsMade | (1u << pattern));
  }
  return FSpacedFonts[std::size_t(pattern)];
}

// A font set anew makes the canvas look its glyphs up again at the next text; the one
// it holds serves while nothing else changed it.
void TCustomRodizizi::TLinePainter::UseFont(const QFont& AFont)
{
  // PaintControlCharacters and PaintLineBreak set the canvas font directly; comparing the canvas's
  // present font notices that, and the wanted font is then set again.
  if (FFontGivenKnown && AFont == FFontGiven && FCanvas.font() == FCanvasFont)
    return;
  FCanvas.setFont(AFont);
  FFontGiven = AFont;
  // The canvas may resolve a font against its device, so what it holds can differ from what it was
  // given. Both are kept: one to compare requests with, the other to detect changes.
  FCanvasFont = FCanvas.font();
  FFontGivenKnown = true;
}

// The pen setPen makes of a colour; one made anew costs allocations, so the pen the
// canvas holds serves when it is that pen already.
void TCustomRodizizi::TLinePainter::UsePen(const QColor& AColor)
{
  static const QPen plain(Qt::black);
  const QPen& pen = FCanvas.pen();
  if (pen.color() == AColor && pen.style() == plain.style() && pen.brush().style() == plain.brush().style()
      && pen.widthF() == plain.widthF() && pen.capStyle() == plain.capStyle() && pen.joinStyle() == plain.joinStyle()
      && pen.isCosmetic() == plain.isCosmetic())
    return;
  FCanvas.setPen(AColor);
}

// The ascent of the current style, from the metrics the font stock keeps, rounded as
// the cell height rounds it: a baseline one pixel lower pushes underscores out of the row.
int TCustomRodizizi::TLinePainter::Ascent() const
{
  return qRound(FEditor.FPaintHelper->FontStock().FontHandle()->Metrics.ascent());
}

// How far the last glyph reaches right of its cell, from the font's right bearing.
void TCustomRodizizi::TLinePainter::MeasureOverhang(QChar ALast)
{
  TRodiziziItalic& italic = FEditor.FItalic;
  const char16_t code = ALast.unicode() < 0x100 ? ALast.unicode() : 0;
  // Zero in the cache means not yet measured, so glyphs without overhang are measured again each
  // time. Characters from 256 on have code 0 here and bypass the cache.
  if (code > 0 && italic.OffsetCache[code] != 0)
  {
    italic.Offset = italic.OffsetCache[code];
    return;
  }
  const qreal bearing = QFontMetricsF(FEditor.FPaintHelper->CurrentFont()).rightBearing(ALast);
  // The right bearing is negative where a glyph passes its cell: -1.3 gives an overhang of 2,
  // while 0.5 gives 0. The clamp keeps the value within a quint8.
  italic.Offset = quint8(std::clamp(int(std::ceil(-bearing)), 0, 255));
  if (code > 0)
    italic.OffsetCache[code] = italic.Offset;
}

void TCustomRodizizi::TLinePainter::DrawUnderline(const QRect& ARect)
{
  FCanvas.setPen(ColorToQColor(FRun.UnderlineColor));
  const int L = ARect.left();
  // R and B lie one past the rectangle, so B - 1 is its lowest row of pixels.
  const int R = ARect.left() + ARect.width();
  const int B = ARect.top() + ARect.height();
  switch (FRun.Underline)
  {
    case ulUnderline:
      HorizontalSegment(FCanvas, L, R, B - 1);
      break;
    case ulDoubleUnderline:
      HorizontalSegment(FCanvas, L, R, B - 3);
      HorizontalSegment(FCanvas, L, R, B - 1);
      break;
    case ulWaveLine:
      // The wave repeats every 6 pixels. From L = 0 the upper row takes 0 to 2 and 6 to 8, the
      // lower row 3 to 5 and 9 to 11, and the middle row joins them with pixel 0, then 2 to 3, 5
      // to 6 and 8 to 9.
      for (int x = L; x < R; x += 6)
        HorizontalSegment(FCanvas, x, x + 3, B - 3);
      HorizontalSegment(FCanvas, L, L + 1, B - 2);
      for (int x = L + 1; x < R; x += 3)
        HorizontalSegment(FCanvas, x + 1, x + 3, B - 2);
      for (int x = L; x < R; x += 6)
        HorizontalSegment(FCanvas, x + 3, x + 6, B - 1);
      break;
    case ulWavyZigzag:
      // Only whole teeth are drawn, so none passes the run's end; a run of 4 pixels or fewer gets
      // no line.
      for (int x = L; x < R - 4; x += 4)
      {
        FCanvas.drawLine(x, B - 3, x + 2, B - 1);
        FCanvas.drawLine(x + 2, B - 1, x + 4, B - 3);
      }
      break;
    case ulNone:
      break;
  }
}

// Dots for spaces and arrows for tabs, in the special characters' colour.
void TCustomRodizizi::TLinePainter::DrawSpecialChars(QStringView AText, const QRect& ARect)
{
  const TRodiziziSpecialChars& special = *FEditor.SpecialChars();
  const TColor selectionBackground = FEditor.Colors()->SelectionBackground();
  // Whether the run stands on the selection is read from the background that SetDrawingColors
  // chose, so that call must come first.
  const bool onSelection = FDrawBackground == selectionBackground;
  if (!special.Visible() || (special.Options().Contains(scoShowOnlyInSelection) && !onSelection)
      || (FMinimap && !FEditor.Minimap()->Options.Contains(moShowSpecialChars)))
    return;
  if (FDrawnWhollySelected && !special.Selection()->Visible())
    return;
  const TColor pen = special.Selection()->Visible() && onSelection ? special.Selection()->Color() : FRun.Foreground;
  FCanvas.setPen(ColorToQColor(pen));
  const int count = int(AText.size());
  const int top = ARect.top();
  const int height = ARect.height();
  if (FRun.EmptySpace == esSpace)
  {
    // Three spaces over 24 pixels give cells of 8, with the 2 by 2 dots at offsets 4, 12 and 20.
    const int w = ARect.width() / std::max(count, 1);
    for (int k = 0; k < count; ++k)
      FCanvas.fillRect(QRect(ARect.left() + w / 2 + k * w, top + height / 2, 2, 2), ColorToQColor(pen));
    return;
  }
  const int charWidth = FEditor.CharWidth();
  const int tabWidth = FEditor.Tabs()->Width() * charWidth;
  const int right = ARect.left() + ARect.width();
  const int h = height / 2;
  const int m = top + h;
  int start = ARect.left();
  int stop = start + tabWidth;
  // With tab stops in columns the first tab only reaches the next stop: width 4, cells of 8 pixels
  // and 6 columns before leave 32 - 2 * 8 = 16 pixels.
  if (FEditor.Tabs()->Options().Contains(toColumns))
    stop -= (FRun.ExpandedCharsBefore % std::max(FEditor.Tabs()->Width(), 1)) * charWidth;
  // Arrows are drawn for tabs that fit wholly into the rectangle. The test of tabWidth also keeps
  // the loop from running forever, as stop would not advance with a width of 0.
  for (; stop <= right && tabWidth > 0; start = stop, stop += tabWidth)
  {
    const int end = stop - 2;
    if (special.Style() == scsDot)
    {
      // Starts on an even column whatever the tab's position, so the dots of neighbouring tabs
      // keep the same rhythm: starts 10 and 11 both give 12.
      for (int x = start + 1 + (start + 1) % 2; x < end; x += 2)
        FCanvas.drawPoint(x, m);
    }
    else
      FCanvas.drawLine(start + 2, m, end, m);
    FCanvas.drawLine(end, m, end - h / 2, m - h / 2);
    FCanvas.drawLine(end, m, end - h / 2, m + h / 2);
  }
}

// Control characters show their short names, inverse, one box per character.
void TCustomRodizizi::TLinePainter::PaintControlCharacters(QStringView AText, QRect ARect)
{
  const int count = int(AText.size());
  if (count == 0 || ARect.width() <= 0)
    return;
  const TRodiziziColors& colors = *FEditor.Colors();
  // The first character's name goes into each box, which relies on the run holding alike
  // characters.
  const QString name = GetControlCharName(AText.front());
  TRodiziziPaintHelper& helper = *FEditor.FPaintHelper;
  helper.SetStyle(TFontStyles());
  const QFont font = helper.CurrentFont();
  const int ascent = QFontMetrics(font).ascent();
  FCanvas.setFont(font);
  FCanvas.setPen(ColorToQColor(colors.EditorBackground()));
  ARect.adjust(1, 1, 0, -1);
  const int cell = ARect.width() / count;
  for (int k = 0; k < count; ++k)
  {
    const QRect box(ARect.left() + k * cell, ARect.top(), cell, ARect.height());
    FCanvas.fillRect(box, ColorToQColor(colors.EditorForeground()));
    FCanvas.save();
    FCanvas.setClipRect(box, Qt::IntersectClip);
    // Taking one off undoes the inset made above, so the name's baseline is that of the full row.
    FCanvas.drawText(QPoint(box.left() + 1, box.top() - 1 + ascent), name);
    FCanvas.restore();
  }
  // Gives the helper its style back, because PaintTokenRun goes on with this run and its later
  // steps read the font from the helper.
  helper.SetStyle(FRun.FontStyle);
}

// Search results over the run, from the cursor on; results inside the selection, or
// outside the search area while searching in it, are left out.
void TCustomRodizizi::TLinePainter::PaintSearchResults(QStringView AText, const QRect& ARect)
{
  TRodiziziSearch& search = *FEditor.Search();
  if (!search.Options().Contains(soHighlightResults) || FSearchCursor == -1)
    return;
  const QList<TRodiziziSearchItem>& items = search.Items();
  // The cursor only moves forward, so runs must be painted from top to bottom and the results must
  // be in text order. At -1 no results are left and later runs return at once.
  while (FSearchCursor < items.size() && items[FSearchCursor].EndTextPosition.Line < FLine)
    ++FSearchCursor;
  if (FSearchCursor >= items.size())
  {
    FSearchCursor = -1;
    return;
  }
  if (items[FSearchCursor].BeginTextPosition.Line > FLine)
    return;
  const TRodiziziColors& colors = *FEditor.Colors();
  const TColor foreground =
    colors.SearchHighlighterForeground() != clNone ? colors.SearchHighlighterForeground() : FForeground;
  const QColor background = ColorToQColor(colors.SearchHighlighterBackground());
  const bool inSelectionSearch = search.InSelection().Active();
  const int lineLength = int(FEditor.LineText(FLine).size());
  // The run's characters as 1-based characters of the line.
  const int runBegin = FRowStart + FRun.CharsBefore + 1;
  const int runEnd = runBegin + FRun.Length;
  // Results over the very characters drawn last paint the very same pixels again.
  int drawnFrom = -1;
  int drawnTo = -1;
  while (FSearchCursor < items.size())
  {
    const TRodiziziSearchItem& item = items[FSearchCursor];
    if (item.BeginTextPosition.Line > FLine)
      break;
    // A result over several lines is cut to this one: it starts at 1 if it began earlier and goes
    // to the line's end if it ends later.
    const int begin = item.BeginTextPosition.Line == FLine ? item.BeginTextPosition.Char : 1;
    const int end = item.EndTextPosition.Line == FLine ? item.EndTextPosition.Char : lineLength + 1;
    if (end - begin <= 0)
      break;
    // While searching in a selection, a result is left out if it begins outside the search area or
    // inside the present selection. Otherwise it is left out only if both its first and last
    // character are selected; the end position is one past the last, hence the minus 1.
    const bool skipped = inSelectionSearch ? !InSearchSelection(item.BeginTextPosition)
                                               || FEditor.IsTextPositionInSelection(item.BeginTextPosition)
                                           : FEditor.IsTextPositionInSelection(item.BeginTextPosition)
                                               && FEditor.IsTextPositionInSelection(
                                                 {std::max(item.EndTextPosition.Char - 1, 1), item.EndTextPosition.Line});
    if (!skipped)
    {
      // Offsets into the run, from 0: a result from 83 to 88 over the run 85 to 91 gives 0 to 3.
      const int from = std::max(begin, runBegin) - runBegin;
      const int to = std::min(end, runEnd) - runBegin;
      if (to > from && (from != drawnFrom || to != drawnTo))
      {
        drawnFrom = from;
        drawnTo = to;
        const int x = ARect.left() + RunWidth(AText, from);
        int width = RunWidth(AText, to) - (x - ARect.left());
        // A result over the whole run also covers the pixels its last italic glyph reaches into.
        if (to - from == FRun.Length)
          width += FEditor.FItalic.Offset;
        const QRect rect(x, ARect.top(), width, ARect.height());
        FCanvas.fillRect(rect, background);
        if (FRun.EmptySpace == esNone)
        {
          UseFont(DrawingFont(AText));
          UsePen(ColorToQColor(foreground));
          FCanvas.drawText(QPoint(x, ARect.top() + Ascent()),
                           AText.mid(from, to - from).toString());
        }
      }
    }
    // A result that goes on past this run keeps the cursor, so that the next run or row can paint
    // the rest of it.
    if (end > runEnd || item.EndTextPosition.Line > FLine)
      break;
    ++FSearchCursor;
  }
  if (FSearchCursor >= items.size())
    FSearchCursor = -1;
}

QString TCustomRodizizi::LineBreakLabel(int ALine) const
{
  const TRodiziziStringFlags flags = FLines->Items()[ALine].Flags;
  QString label;
  if (flags.Contains(sfLineBreakCR))
    label += QStringLiteral("CR");
  if (flags.Contains(sfLineBreakLF))
    label += QStringLiteral("LF");
  // The line's own flags come first, both together reading CRLF; a line without either takes the
  // line break of the whole text.
  if (label.isEmpty())
    label = FLines->LineBreak() == lbCRLF ? QStringLiteral("CRLF")
            : FLines->LineBreak() == lbLF ? QStringLiteral("LF")
                                          : QStringLiteral("CR");
  return label;
}

// The pixels each glyph reaches right of the text's end, as PaintLineBreak draws it; the
// pilcrow keeps to its cell.
int TCustomRodizizi::LineBreakGlyphColumns(int ALine)
{
  const TRodiziziSpecialCharsLineBreak& lineBreak = *SpecialChars()->LineBreak();
  if (!lineBreak.Visible())
    return 1;
  const int charWidth = std::max(CharWidth(), 1);
  int width = charWidth;
  if (lineBreak.Style() == eolCRLF)
  {
    FPaintHelper->SetStyle(TFontStyles());
    // The sum follows PaintLineBreak: the box starts 2 pixels in and is 2 wider than its label.
    // The enter sign likewise starts 4 in and is 11 wide, and the arrow's head ends at the tenth
    // pixel.
    width = 2 + QFontMetrics(FPaintHelper->CurrentFont()).horizontalAdvance(LineBreakLabel(ALine)) + 2;
  }
  else if (lineBreak.Style() == eolEnter)
    width = 4 + 11;
  else if (lineBreak.Style() == eolArrow)
    width = 10;
  // Rounded up to whole columns: the enter sign's 15 pixels take 2 columns of 8.
  return std::max(1, (width + charWidth - 1) / charWidth);
}

// The end-of-line glyph where the last run of the row's text ended.
void TCustomRodizizi::TLinePainter::PaintLineBreak(const QRect& ARect, bool ASelected)
{
  const TRodiziziSpecialChars& special = *FEditor.SpecialChars();
  if (!special.Visible() || ARect.left() < 0 || ARect.left() > FEditor.viewport()->width())
    return;
  // On the selection the glyph needs the selection's own setting; elsewhere it is hidden if
  // special characters show only in the selection.
  if (ASelected ? !special.Selection()->Visible() : special.Options().Contains(scoShowOnlyInSelection))
    return;
  const TRodiziziSpecialCharsLineBreak& lineBreak = *special.LineBreak();
  // The last line has no break after it, so its glyph appears only with eoTrailingLineBreak.
  if (!lineBreak.Visible()
      || (FLine >= FEditor.FLines->Count() - 1 && !FEditor.Options().Contains(eoTrailingLineBreak)))
    return;
  TColor pen = ASelected ? special.Selection()->Color() : lineBreak.Color();
  if (pen == clNone)
    pen = SpecialCharColor();
  FCanvas.setPen(ColorToQColor(pen));
  const int charWidth = FEditor.CharWidth();
  const TRodiziziSpecialCharsLineBreakStyle style = lineBreak.Style();
  const bool cell = style == eolPilcrow || style == eolCRLF;
  QRect rect(ARect.left() + (style == eolEnter ? 4 : 0), ARect.top(), 0, 0);
  rect.setBottom(cell ? ARect.bottom() : ARect.bottom() - 3);
  if (cell)
  {
    rect.setLeft(rect.left() + 2);
    rect.setRight(ARect.left() + charWidth + 2 - 1);
  }
  else
    rect.setRight(rect.left() + FEditor.Tabs()->Width() * charWidth - 3 - 1);
  const int L = rect.left();
  switch (style)
  {
    case eolCRLF:
    {
      const QString label = FEditor.LineBreakLabel(FLine);
      TRodiziziPaintHelper& helper = *FEditor.FPaintHelper;
      helper.SetStyle(TFontStyles());
      const QFont font = helper.CurrentFont();
      // The box is inset by 2 pixels above and below. The baseline takes the upper 2 off again, so
      // the label lines up with the row's text.
      rect = QRect(L, rect.top() + 2, QFontMetrics(font).horizontalAdvance(label) + 2, rect.height() - 4);
      FCanvas.fillRect(rect, ColorToQColor(FEditor.Colors()->EditorForeground()));
      FCanvas.setFont(font);
      FCanvas.setPen(ColorToQColor(FEditor.Colors()->EditorBackground()));
      FCanvas.drawText(QPoint(L + 1, rect.top() - 2 + QFontMetrics(font).ascent()), label);
      break;
    }
    case eolPilcrow:
    {
      FEditor.FPaintHelper->SetStyle(TFontStyles());
      const QFont font = FEditor.FPaintHelper->CurrentFont();
      FCanvas.setFont(font);
      FCanvas.drawText(QPoint(L, rect.top() + QFontMetrics(font).ascent()), QStringLiteral("\u00B6"));
      break;
    }
    case eolEnter:
    {
      const int y = rect.top() + (FEditor.FPaintHelper->CharHeight() + FEditor.LineSpacing()) / 2;
      FCanvas.drawLine(L, y, L + 10, y);
      // Three upright strokes of 3, 5 and 7 pixels form a solid head that points left; the short
      // stroke at L + 10 rises from the right end.
      FCanvas.drawLine(L + 1, y - 1, L + 1, y + 1);
      FCanvas.drawLine(L + 2, y - 2, L + 2, y + 2);
      FCanvas.drawLine(L + 3, y - 3, L + 3, y + 3);
      FCanvas.drawLine(L + 10, y - 3, L + 10, y - 1);
      break;
    }
    case eolArrow:
    {
      const int x = L + 6;
      const int end = rect.bottom();
      if (special.Style() == scsDot)
        for (int y = rect.top() + 2; y <= end; y += 2)
          FCanvas.drawPoint(x, y);
      else
        FCanvas.drawLine(x, rect.top() + 2, x, end);
      FCanvas.drawLine(x, end, L + 3, end - 3);
      FCanvas.drawLine(x, end, L + 9, end - 3);
      break;
    }
  }
}
