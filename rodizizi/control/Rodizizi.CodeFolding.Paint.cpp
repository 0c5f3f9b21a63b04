// TCustomRodizizi: code folding in the paint pass: the folding column with its marks and
// tree lines, the indicator and the line of a collapsed row, and the indentation guide
// lines. Rows ask for the line they show, so folded and wrapped rows get their own.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QPainter>
#include <QPolygon>

namespace {

// Lines as the platform draws them: the end point is left out.
void HorizontalLine(QPainter& ACanvas, int X1, int X2, int Y, const QColor& AColor)
{
  // An empty or reversed span draws nothing, so callers need not check boxes too small for their
  // lines.
  if (X2 > X1)
    ACanvas.fillRect(QRect(X1, Y, X2 - X1, 1), AColor);
}

void VerticalLine(QPainter& ACanvas, int X, int Y1, int Y2, const QColor& AColor)
{
  if (Y2 > Y1)
    ACanvas.fillRect(QRect(X, Y1, 1, Y2 - Y1), AColor);
}

// The outline of the box from (ALeft, ATop) to (ARight, ABottom), both ends excluded.
void Frame(QPainter& ACanvas, int ALeft, int ATop, int ARight, int ABottom, const QColor& AColor)
{
  // The far edges are drawn one pixel inside ARight and ABottom because those coordinates lie
  // outside the box.
  HorizontalLine(ACanvas, ALeft, ARight, ATop, AColor);
  HorizontalLine(ACanvas, ALeft, ARight, ABottom - 1, AColor);
  VerticalLine(ACanvas, ALeft, ATop, ABottom, AColor);
  VerticalLine(ACanvas, ARight - 1, ATop, ABottom, AColor);
}

// Whether a pixel of a dashed guide lies on a dash: dashes of ALength pixels from 1,
// every twice that.
bool OnDash(int APixel, int ALength)
{
  // With ALength 3, pixels 1 to 3 are on, 4 to 6 off and 7 to 9 on again; with 1, every odd pixel
  // is on. Pixel 0 is off in both cases.
  return APixel >= 1 && (APixel - 1) % (2 * ALength) < ALength;
}

}  // namespace

void TCustomRodizizi::PaintCodeFolding(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows)
{
  ACanvas.save();
  ACanvas.fillRect(ARect, ColorToQColor(Colors()->CodeFoldingBackground()));
  const TRodiziziCodeFoldingOptions options = CodeFolding()->Options();
  const TRodiziziCodeFoldingRange* highlight = options.Contains(cfoHighlightFoldingLine)
                                                 ? CodeFoldingRangeStartAtOrAbove(RowToLineNumber(FViewPosition.Row))
                                                 : nullptr;
  const int lineHeight = LineHeight();
  const int padding = CodeFolding()->Padding();
  const bool activeLine = ActiveLine()->Visible() && Colors()->CodeFoldingActiveLineBackground() != clNone;
  // Each row is painted in layers: the active-line or mark background first, then either a fold
  // mark, which ends the row, or the tree line and the foot that closes a block.
  for (int row = ARows.First; row <= ARows.Last; ++row)
  {
    const int line = RowToLineNumber(row);
    const QRect rowRect(ARect.left(), RowTop(row), ARect.width(), lineHeight);
    if (activeLine && IsActiveLine(row, line))
      ACanvas.fillRect(rowRect, ColorToQColor(hasFocus() ? Colors()->CodeFoldingActiveLineBackground()
                                                         : Colors()->CodeFoldingActiveLineBackgroundUnfocused()));
    else if (const TColor mark = GetMarkBackgroundColor(line); mark != clNone)
      ACanvas.fillRect(rowRect, ColorToQColor(mark));
    const bool highlighted = highlight && highlight->FromLine() <= line && line <= highlight->ToLine();
    const QColor color = ColorToQColor(highlighted ? Colors()->CodeFoldingFoldingLineHighlight()
                                                   : Colors()->CodeFoldingFoldingLine());
    // PaintCodeFoldingMark takes its colour from this pen and fills triangles with this brush, so
    // both must be set before it is called.
    ACanvas.setPen(color);
    ACanvas.setBrush(color);
    const QRect r = padding > 0 ? rowRect.adjusted(padding, 0, -padding, 0) : rowRect;
    // Row content in the platform's rectangle terms: right and bottom excluded.
    const int left = r.left();
    const int right = r.left() + r.width();
    const int top = r.top();
    const int bottom = r.top() + r.height();
    // Columns are halved in whole pixels: with left 2 and right 12 the tree line stands at 2 + 5 -
    // 1 = 6.
    const int middle = left + (right - left) / 2 - 1;
    // A wrapped line shows its mark on its first row only.
    const bool firstRow = row == 1 || RowToLineNumber(row - 1) != line;
    if (const TRodiziziCodeFoldingRange* range = CollapsableFoldRangeForLine(line); range && firstRow)
    {
      PaintCodeFoldingMark(ACanvas, r, *range, false);
      continue;
    }
    if (!options.Contains(cfoShowTreeLine))
      continue;
    // Later rows of a wrapped line get no ending, so the foot or end mark is drawn once per line.
    const TRodiziziCodeFoldingRange* ending = firstRow ? CodeFoldingRangeForLineTo(line) : nullptr;
    const bool endMark = ending && options.Contains(cfoShowCollapseMarkAtTheEnd);
    // An end mark takes the place of the tree line on its row; a line through the row would run
    // across the mark.
    if (CodeFoldingTreeLineForLine(line) && !endMark)
      VerticalLine(ACanvas, middle, top, bottom, color);
    if (!ending)
      continue;
    if (endMark)
      PaintCodeFoldingMark(ACanvas, r, *ending, true);
    else
    {
      // Without an end mark the block closes with a corner: down to 4 pixels above the row's end,
      // then right.
      VerticalLine(ACanvas, middle, top, bottom - 4, color);
      HorizontalLine(ACanvas, middle, right - 1, bottom - 4, color);
    }
  }
  ACanvas.restore();
}

// A W-wide box centred on the row, with a triangle, or a square or circle with a minus
// and, when collapsed, a plus.
void TCustomRodizizi::PaintCodeFoldingMark(QPainter& ACanvas, const QRect& ARect, const TRodiziziCodeFoldingRange& ARange,
                                           bool AEnd)
{
  const int w = ARect.width();
  const int left = ARect.left();
  const int right = ARect.left() + w - 1;
  // Centres the mark in the row. With w 10 and a line height of 18, top is 4 + 1 = 5 pixels below
  // the row's top and bottom is 14. Since Frame leaves out the end points, the square covers 9 by
  // 9 pixels.
  const int top = ARect.top() + (LineHeight() - w) / 2 + 1;
  const int bottom = top + w - 1;
  // An even column width gives 1, which pulls the right corner of triangles and peaks in by a
  // pixel; an odd width gives 0.
  const int k = (CodeFolding()->Width() + 1) % 2;
  const QColor color = ACanvas.pen().color();
  const TRodiziziCodeFoldingMarkStyle style = CodeFolding()->MarkStyle();
  // An end mark keeps the open form, with a minus and no plus, whatever the range's state.
  const bool collapsed = ARange.Collapsed() && !AEnd;
  if (style == msTriangle)
  {
    ACanvas.save();
    ACanvas.setRenderHint(QPainter::Antialiasing, false);
    QPolygon triangle;
    if (collapsed)
      triangle << QPoint(left, top) << QPoint(left, bottom - 1) << QPoint(right - k, top + (bottom - top) / 2);
    else if (AEnd)
      triangle << QPoint(left, bottom - 1) << QPoint(right - k, bottom - 1) << QPoint(ARect.left() + w / 2, top + 1);
    else
      triangle << QPoint(left, top + 1) << QPoint(right - k, top + 1) << QPoint(ARect.left() + w / 2, bottom - 1);
    ACanvas.drawPolygon(triangle);
    ACanvas.restore();
    return;
  }
  if (style == msSquare)
    Frame(ACanvas, left, top, right, bottom, color);
  else
  {
    ACanvas.save();
    // The circle is filled with the column's background to cover what lies beneath, and the
    // restore brings back the row's brush. The rectangle is one pixel smaller than the square's
    // because the pen adds a pixel on the right and bottom.
    ACanvas.setBrush(ColorToQColor(Colors()->CodeFoldingBackground()));
    ACanvas.drawEllipse(QRect(left, top, right - left - 1, bottom - top - 1));
    ACanvas.restore();
  }
  // With w 10 the bar covers pixels 2 to 6 of the 9-pixel box, centred on 4; the upright below
  // uses the same span.
  const int y = top + (bottom - top) / 2;
  HorizontalLine(ACanvas, left + w / 4, right - w / 4, y, color);
  if (collapsed)
    VerticalLine(ACanvas, left + (right - left) / 2, top + w / 4, bottom - w / 4, color);
  // With end marks on, squares and circles get a peak: an end mark points to the top of its row,
  // an open start mark to the bottom. Triangles have returned by now, and collapsed marks get
  // none.
  if (!CodeFolding()->Options().Contains(cfoShowCollapseMarkAtTheEnd))
    return;
  const int apex = ARect.left() + w / 2;
  if (AEnd)
  {
    ACanvas.drawLine(left, top, apex, ARect.top());
    ACanvas.drawLine(apex, ARect.top(), right - k, top);
  }
  else if (!collapsed)
  {
    const int rowBottom = ARect.top() + ARect.height();
    ACanvas.drawLine(left, bottom - 1, apex, rowBottom);
    ACanvas.drawLine(apex, rowBottom, right - k, bottom - 1);
  }
}

void TCustomRodizizi::PaintCodeFoldingHintIndicator(QPainter& ACanvas, TRodiziziCodeFoldingRange& ARange,
                                                    const QString& ALineText, int AColumnAfterText, int ALineIndex,
                                                    const QRect& ARowRect)
{
  const TRodiziziCodeFoldingHintIndicator& indicator = *CodeFolding()->Hint()->Indicator();
  if (!CodeFolding()->Visible() || !indicator.Visible || !ARange.Collapsed() || ARange.ParentCollapsed())
    return;
  // Leaves two columns between the text and the box; a visible line break glyph pushes it further
  // right by the columns that glyph takes.
  int column = AColumnAfterText + 2;
  if (SpecialChars()->Visible() && ALineIndex != FLines->Count() && ALineIndex != FLineNumbers.Count)
    column += LineBreakGlyphColumns(ALineIndex);
  const int x = ViewPositionToPixels({column, LineNumberToRow(ALineIndex + 1)}, &ALineText).x();
  const int boxLeft = x - indicator.Padding.Left;
  const int boxRight = boxLeft + indicator.Padding.Right + indicator.Width;
  const int boxTop = ARowRect.top() + indicator.Padding.Top;
  const int boxBottom = ARowRect.top() + ARowRect.height() - indicator.Padding.Bottom;
  // A box scrolled wholly behind the left margin is not drawn, yet its rectangle is still stored
  // below, and ShowCodeFoldingHint rejects it by the same margin test.
  if (boxRight > FLeftMarginWidth)
  {
    const QRect box(boxLeft, boxTop, boxRight - boxLeft, boxBottom - boxTop);
    if (indicator.Glyph()->Visible())
      indicator.Glyph()->Draw(ACanvas, boxLeft, ARowRect.top(), ARowRect.height());
    else
    {
      if (Colors()->CodeFoldingHintIndicatorBackground() != Colors()->EditorBackground())
        ACanvas.fillRect(box, ColorToQColor(Colors()->CodeFoldingHintIndicatorBackground()));
      if (indicator.Options.Contains(hioShowBorder))
        Frame(ACanvas, boxLeft, boxTop, boxRight, boxBottom, ColorToQColor(Colors()->CodeFoldingHintIndicatorBorder()));
      if (indicator.Options.Contains(hioShowMark))
      {
        const QColor mark = ColorToQColor(Colors()->CodeFoldingHintIndicatorMark());
        const int width = box.width();
        const int height = box.height();
        if (indicator.MarkStyle == imsThreeDots)
        {
          // Spreads three 2-pixel dots evenly. For a width of 26, s is 4 and the first dot starts
          // at 4 + (26 - 16 - 6) / 2 = 6; the others follow at 12 and 18, leaving 6 pixels free on
          // both sides.
          const int s = (width - 8) / 4;
          const int y = boxTop + height / 2;
          const int dots = boxLeft + s + (width - 4 * s - 6) / 2;
          for (int i = 0; i < 3; ++i)
            ACanvas.fillRect(QRect(dots + i * (s + 2), y, 2, 2), mark);
        }
        else
        {
          // Insets the triangle by half of what the box is wider than high. For a box of 26 by 16,
          // d is 5 and k is 1, so the top edge runs from 7 to 17 and the tip is at 12, its middle.
          const int d = (width - height) / 2;
          const int k = (width + 1) % 2;
          ACanvas.save();
          ACanvas.setPen(mark);
          ACanvas.setBrush(mark);
          ACanvas.drawPolygon(QPolygon{QPoint(boxLeft + d + 2, boxTop + 2), QPoint(boxRight - d - k - 3, boxTop + 2),
                                       QPoint(boxLeft + width / 2 - k, boxBottom - 3)});
          ACanvas.restore();
        }
      }
    }
  }
  // This is the rectangle ShowCodeFoldingHint tests the pointer against. It is refreshed when the
  // indicator is painted and includes the left margin width, which a reader must subtract again.
  ARange.SetCollapseMarkRect(QRect(boxLeft + FLeftMarginWidth, boxTop, indicator.Width, boxBottom - boxTop));
}

void TCustomRodizizi::PaintCodeFoldingCollapsedLine(QPainter& ACanvas, const TRodiziziCodeFoldingRange& ARange,
                                                    const QRect& ARowRect)
{
  if (!CodeFolding()->Visible() || !CodeFolding()->Options().Contains(cfoShowCollapsedLine) || !ARange.Collapsed()
      || ARange.ParentCollapsed())
    return;
  HorizontalLine(ACanvas, ARowRect.left(), viewport()->width(), ARowRect.bottom(),
                 ColorToQColor(Colors()->CodeFoldingCollapsedLine()));
}

// The indent level of the innermost range around the caret's line, found going up.
int TCustomRodizizi::ActiveIndentLevel(int ACaretLine) const
{
  if (!CodeFolding()->GuideLines()->Visible || Minimap()->Dragging)
    return 0;
  // Both tables are indexed by 1-based line number. Only the size of RangeFromLine is checked, so
  // RangeToLine must be at least as long.
  const int lines = int(FCodeFoldings.RangeFromLine.size());
  if (ACaretLine >= lines)
    return 0;
  for (int line = ACaretLine; line >= 1; --line)
    for (const TRodiziziCodeFoldingRange* range :
         {FCodeFoldings.RangeFromLine[std::size_t(line)], FCodeFoldings.RangeToLine[std::size_t(line)]})
      if (range && range->FromLine() <= ACaretLine && ACaretLine <= range->ToLine())
        return range->IndentLevel();
  return 0;
}

namespace {

// The ranges that meet the lines, found by descending the nested lists, which hold
// their ranges in line order: only the ranges around the lines are visited.
void CollectRangesMeeting(const TRodiziziCodeFoldingRanges& ARanges, int AFirst, int ALast,
                          std::vector<TRodiziziCodeFoldingRange*>& AResult, int& AVisited)
{
  int low = 0;
  int high = ARanges.Count();
  while (low < high)
  {
    const int middle = (low + high) / 2;
    ++AVisited;
    if (ARanges.Items(middle)->ToLine() < AFirst)
      low = middle + 1;
    else
      high = middle;
  }
  for (int i = low; i < ARanges.Count(); ++i)
  {
    TRodiziziCodeFoldingRange* range = ARanges.Items(i);
    ++AVisited;
    if (range->FromLine() > ALast)
      break;
    // Skipping a collapsed range also skips everything nested in it, as the descent happens only
    // for ranges that are kept.
    if (range->ToLine() < AFirst || range->Collapsed() || range->ParentCollapsed())
      continue;
    AResult.push_back(range);
    CollectRangesMeeting(*range->SubCodeFoldingRanges(), AFirst, ALast, AResult, AVisited);
  }
}

}  // namespace

void TCustomRodizizi::PaintGuideLines(QPainter& ACanvas, const TPaintRows& ARows)
{
  if (!FCodeFoldings.AllRanges)
    return;
  const TRodiziziCodeFoldingGuideLines& guides = *CodeFolding()->GuideLines();
  const int lineHeight = LineHeight();
  const int charWidth = CharWidth();
  const int caretLine = RowToLineNumber(FViewPosition.Row);
  const int activeLevel = ActiveIndentLevel(caretLine);
  const int firstLine = RowToLineNumber(ARows.First);
  const int lastLine = RowToLineNumber(ARows.Last);
  std::vector<TRodiziziCodeFoldingRange*> ranges;
  // The collector only adds to this counter, through all levels of its recursion, so it has to
  // start at 0 for each pass.
  FCodeFoldings.GuideLineRangesVisited = 0;
  CollectRangesMeeting(*FCodeFoldings.AllRanges, firstLine, lastLine, ranges, FCodeFoldings.GuideLineRangesVisited);
  // -1 marks a column not measured yet. Each range is measured at most once per pass, on the first
  // row that needs it, and shares its index with this list.
  std::vector<int> columns(ranges.size(), -1);
  for (TRodiziziCodeFoldingRange* range : ranges)
    range->SetGuideLineOffset(0);
  for (int row = ARows.First; row <= ARows.Last; ++row)
  {
    const int line = RowToLineNumber(row);
    const int top = RowTop(row);
    const QString& text = LineText(line - 1);
    for (std::size_t i = 0; i < ranges.size(); ++i)
    {
      TRodiziziCodeFoldingRange& range = *ranges[i];
      // The guide stands strictly between a block's first and last lines, so a block of two lines
      // has none. A region item can switch it off as well.
      if (line <= range.FromLine() || line >= range.ToLine() || (range.RegionItem() && !range.RegionItem()->ShowGuideLine()))
        continue;
      // The guide is aligned with the indentation of the block's closing line, with tabs expanded.
      if (columns[i] < 0)
        columns[i] = GetLeadingExpandedLength(LineText(range.ToLine() - 1));
      int x = columns[i] * charWidth + FLeftMarginWidth + guides.Padding;
      // Tested before scrolling is subtracted, so it concerns the text's first column and not the
      // first one on screen. With 8-pixel characters and a padding of 3, an indent of 0 is hidden
      // and an indent of 1 is drawn.
      if (guides.Options.Contains(cfgHideAtFirstColumn) && x < FLeftMarginWidth + charWidth)
        continue;
      // Compares rows, not lines: when the caret's line is wrapped, its other rows keep their
      // guides.
      if (guides.Options.Contains(cgfHideInActiveRow) && row == FViewPosition.Row)
        continue;
      if (guides.Options.Contains(cfgHideOverText))
      {
        // Text reaches the guide when the row has a character other than a blank in
        // the column the guide stands in.
        const int column = (x - FLeftMarginWidth) / std::max(charWidth, 1);
        const TRodiziziRowSpan span = RowSpanOf(row, int(text.size()));
        const QString& expanded = LineHasTabs(line - 1) ? FLines->ExpandedStrings(line - 1) : text;
        // The column counts from the row's start, so a wrapped row adds its own offset into the
        // line before the character is looked up.
        const int at = span.Start + column;
        if (at < std::min<int>(span.End, int(expanded.size())) && !expanded.at(at).isSpace())
        {
          // The dash pattern starts afresh below the text that interrupted the guide.
          range.SetGuideLineOffset(0);
          continue;
        }
      }
      x -= FScrollHelper.HorizontalPosition;
      if (x <= FLeftMarginWidth)
        continue;
      // Sibling blocks share an indent level, so the level alone would light up all of them; the
      // caret must also lie within this range.
      const bool highlighted = guides.Options.Contains(cfgHighlightIndentGuides) && guides.Visible
                               && activeLevel == range.IndentLevel() && range.FromLine() <= caretLine
                               && caretLine <= range.ToLine();
      const QColor color =
        ColorToQColor(highlighted ? Colors()->CodeFoldingIndentHighlight() : Colors()->CodeFoldingIndent());
      const TRodiziziCodeFoldingGuideLineStyle style = highlighted ? guides.HighlightStyle : guides.Style;
      if (style == lsSolid)
        ACanvas.fillRect(QRect(x, top + 1, 1, lineHeight), color);
      else
      {
        const int dash = style == lsDot ? 1 : 3;
        // The offset carries the pattern from row to row. Row pixel lineHeight and pixel 0 of the
        // next row get the same pattern number, so dashes join without a jump: at line height 18
        // both are pixel 18.
        const int offset = range.GuideLineOffset();
        for (int y = 0; y <= lineHeight;)
        {
          int end = y;
          while (end <= lineHeight && OnDash(offset + end, dash))
            ++end;
          if (end > y)
            ACanvas.fillRect(QRect(x, top + y, 1, end - y), color);
          // The pixel at end is known to be off a dash or past the row, so it can be skipped. With
          // dashes of 3 the first row fills 1 to 3, then 7 to 9.
          y = end + 1;
        }
        range.SetGuideLineOffset(offset + lineHeight);
      }
    }
  }
}
