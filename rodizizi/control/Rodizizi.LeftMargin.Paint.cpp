// TCustomRodizizi: the left margin of the paint pass. Every row asks for the line it
// shows, so that folded and wrapped rows get their own line's number, marks and state.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.InternalImage.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "platform/ImageList.h"

#include <QPainter>

namespace {

// Reads the same with red and blue swapped, so the byte order of TColor does not matter here.
const TColor BookmarkTransparentColor = 0xFF00FF;

}  // namespace

int TCustomRodizizi::RowTop(int ARow) const
{
  // TopLine sits directly below the ruler. With TopLine 5, a line height of 16 and a ruler of 20,
  // row 7 starts at 2 * 16 + 20 = 52; rows above TopLine come out higher than the ruler's lower
  // edge.
  return (ARow - FLineNumbers.TopLine) * LineHeight() + (Ruler()->Visible() ? Ruler()->Height() : 0);
}

// Without extra carets the caret's line; with them, any row that holds one.
bool TCustomRodizizi::IsActiveLine(int ARow, int ALine) const
{
  // Extra carets decide by row, so on a wrapped line only the rows that hold a caret count, and
  // the Visible setting of the active line is not asked.
  if (FMultiEdit.Carets)
    return IsMultiEditCaretFound(ARow);
  // The caret's line counts from 0, the lines of rows from 1.
  return ActiveLine()->Visible() && ALine == FPosition.Text.Line + 1;
}

void TCustomRodizizi::PaintLeftMargin(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows)
{
  ACanvas.fillRect(ARect, ColorToQColor(Colors()->LeftMarginBackground()));
  // The order matters: this pass fills the rows over the full width of the margin, so the panel,
  // border, pictures and state bars have to come later or they would be painted over.
  PaintLineNumbers(ACanvas, ARect, ARows);
  PaintMarksPanel(ACanvas, ARect, ARows);
  PaintLeftMarginBorder(ACanvas, ARect);
  PaintLeftMarginGlyphs(ACanvas, ARect, ARows);
  PaintBookmarksAndMarks(ACanvas, ARect, ARows);
  PaintLineStates(ACanvas, ARect, ARows);
  const TRodiziziLeftMarginMarksPanel& panel = *LeftMargin()->MarksPanel();
  if (!panel.Visible())
    return;
  const int lineHeight = LineHeight();
  // These handlers run last, so what they draw lies on top of the bookmarks and marks. They also
  // get the rows past the end of the text, and the text line instead of the row only while code
  // folding is visible.
  if (OnMarkPanelLinePaint)
    for (int row = ARows.First; row <= ARows.LastUnclamped; ++row)
      OnMarkPanelLinePaint(this, &ACanvas, QRect(ARect.left(), RowTop(row), panel.Width(), lineHeight),
                           CodeFolding()->Visible() ? RowToLineNumber(row) : row);
  if (OnAfterMarkPanelPaint)
    OnAfterMarkPanelPaint(this, &ACanvas, QRect(ARect.left(), ARect.top(), panel.Width(), ARect.height()), ARows.First,
                          ARows.LastUnclamped);
}

void TCustomRodizizi::PaintLineNumbers(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows)
{
  const TRodiziziLeftMarginLineNumbers& numbers = *LeftMargin()->LineNumbers();
  const TRodiziziLeftMarginLineNumberOptions options = numbers.Options();
  // Without any lines there is nothing to compare, and the flags of a line are looked up by index
  // below.
  const bool compare = options.Contains(lnoCompareMode) && FLines->Count() > 0;
  const int lineHeight = LineHeight();
  const int m = CodeFolding()->Visible() ? 0 : 2;
  // The right limit from which numbers and short lines are measured back, leaving room for the
  // state bar; m adds a gap of 2 pixels when code folding is hidden. With the margin at 0, a width
  // of 57 and a bar of 2, o is 54.
  const int o = ARect.left() + LeftMargin()->GetWidth() - LeftMargin()->LineState()->Width() - 1;
  const int caretLine = FPosition.Text.Line + 1;
  const bool activeLine = ActiveLine()->Visible() && Colors()->LeftMarginActiveLineBackground() != clNone;
  const QColor background = ColorToQColor(Colors()->LeftMarginBackground());
  const int last = options.Contains(lnoAfterLastLine) ? ARows.LastUnclamped : ARows.Last;
  ACanvas.save();
  ACanvas.setFont(Fonts()->LineNumbers()->ToQFont());
  const QFontMetrics metrics = ACanvas.fontMetrics();
  // Starts with the line of the row above the painted ones, so that a wrapped line continuing into
  // this area does not show its number again.
  int previousLine = ARows.First > 1 ? RowToLineNumber(ARows.First - 1) : 0;
  int bottom = ARect.top();
  for (int row = ARows.First; row <= last; ++row)
  {
    const int line = RowToLineNumber(row);
    // In compare mode a line flagged sfEmptyLine gets its background but no number. The range is
    // checked first because rows past the end have no item.
    const bool placeholder =
      compare && line >= 1 && line <= FLines->Count() && FLines->Items()[line - 1].Flags.Contains(sfEmptyLine);
    const QRect rowRect(ARect.left(), RowTop(row), ARect.width(), lineHeight);
    bottom = rowRect.bottom() + 1;
    QColor fill = background;
    // The active line's colour wins over a mark's colour, and that one over the plain background.
    if (activeLine && IsActiveLine(row, line))
      fill = ColorToQColor(hasFocus() ? Colors()->LeftMarginActiveLineBackground()
                                      : Colors()->LeftMarginActiveLineBackgroundUnfocused());
    else if (const TColor mark = GetMarkBackgroundColor(line); mark != clNone)
      fill = ColorToQColor(mark);
    ACanvas.fillRect(rowRect, fill);

    TColor textColor = Colors()->LeftMarginLineNumbers();
    // Goes by the main caret's line, not by IsActiveLine: rows of extra carets get the active
    // background but keep the normal number colour.
    if (line == caretLine && ActiveLine()->Visible() && Colors()->ActiveLineForeground() != clNone)
    {
      if (hasFocus())
        textColor = Colors()->LeftMarginActiveLineNumber() != clNone ? Colors()->LeftMarginActiveLineNumber()
                                                                         : Colors()->ActiveLineForeground();
      else
        textColor = Colors()->ActiveLineForegroundUnfocused();
    }
    else if (line == caretLine && Colors()->LeftMarginActiveLineNumber() != clNone)
      textColor = Colors()->LeftMarginActiveLineNumber();

    const bool wanted =
      numbers.Visible() && !placeholder && (!WordWrap()->Active() || previousLine != line);
    // Has to be set before the continue statements below, or the next row would be compared with
    // an older line.
    previousLine = line;
    const QString text = !wanted ? QString()
                                 : LeftMargin()->FormatLineNumber(compare ? line - GetCompareLineNumberOffsetCache(line) : line);
    // With lnoIntens a number is written only on the caret's line, where it ends in 0, and on the
    // row equal to StartFrom; the other rows get a short horizontal line.
    if (wanted && line != caretLine && options.Contains(lnoIntens) && !text.endsWith(QLatin1Char('0'))
        && row != numbers.StartFrom())
    {
      const int w = FLeftMarginCharWidth;
      // Every fifth line gets a longer stroke. With w = 8 and m = 0 the stroke ends before o - 3;
      // it starts at o - 5 on ordinary lines, 2 pixels long, and at o - 8 on every fifth, 5 pixels
      // long.
      const int x2 = o - (w - 1) / 2 - m;
      const int x1 = o - w + (line % 5 == 0 ? (w - 9) / 2 : (w - 1) / 2) - m;
      ACanvas.setPen(ColorToQColor(Colors()->LeftMarginLineNumberLine()));
      const int y = rowRect.top() + lineHeight / 2;
      // drawLine includes both end points, hence x2 - 1.
      if (x2 > x1)
        ACanvas.drawLine(x1, y, x2 - 1, y);
      continue;
    }
    if (text.isEmpty())
      continue;
    ACanvas.setPen(ColorToQColor(textColor));
    // Right-aligned: with o = 54, m = 2 and a text 20 wide, x is 31.
    const int x = o - m - metrics.horizontalAdvance(text) - 1;
    const int y = rowRect.top() + (lineHeight - metrics.height()) / 2;
    // drawText expects the baseline, so the ascent is added to the top of the centred text.
    ACanvas.drawText(x, y + metrics.ascent(), text);
  }
  ACanvas.restore();
  // Clears the strip below the last row, or the whole area when no row was painted. QRect::bottom
  // is the last pixel inside, hence + 1: with bottom at 96 in an area of 0 to 99, 4 pixels are
  // filled.
  if (bottom <= ARect.bottom())
    ACanvas.fillRect(QRect(ARect.left(), bottom, ARect.width(), ARect.bottom() + 1 - bottom), background);
}

void TCustomRodizizi::PaintMarksPanel(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows)
{
  const TRodiziziLeftMarginMarksPanel& panel = *LeftMargin()->MarksPanel();
  if (!panel.Visible())
    return;
  const QRect panelRect(ARect.left(), ARect.top(), panel.Width(), ARect.height());
  if (Colors()->LeftMarginBookmarkPanelBackground() != clNone)
    ACanvas.fillRect(panelRect, ColorToQColor(Colors()->LeftMarginBookmarkPanelBackground()));
  const bool activeLine = FMultiEdit.Carets || Colors()->LeftMarginActiveLineBackground() != clNone;
  const TColor active =
    hasFocus() ? Colors()->LeftMarginActiveLineBackground() : Colors()->LeftMarginActiveLineBackgroundUnfocused();
  // The panel's own background may have covered the row colours of the line number pass, so they
  // are painted again within the panel. Rows past the text keep the panel colour.
  for (int row = ARows.First; row <= ARows.Last; ++row)
  {
    const int line = RowToLineNumber(row);
    const QRect rowRect(panelRect.left(), RowTop(row), panelRect.width(), LineHeight());
    if (activeLine && IsActiveLine(row, line))
      ACanvas.fillRect(rowRect, ColorToQColor(active));
    else if (const TColor mark = GetMarkBackgroundColor(line); mark != clNone)
      ACanvas.fillRect(rowRect, ColorToQColor(mark));
  }
  // Called after the backgrounds but before the glyphs, bookmarks and marks, which therefore cover
  // what the handler draws.
  if (OnBeforeMarkPanelPaint)
    OnBeforeMarkPanelPaint(this, &ACanvas, panelRect, ARows.First, ARows.LastUnclamped);
}

void TCustomRodizizi::PaintLeftMarginBorder(QPainter& ACanvas, const QRect& ARect)
{
  const TRodiziziLeftMarginBorderStyle style = LeftMargin()->Border()->Style();
  const int x = ARect.left() + LeftMargin()->GetWidth();
  // The border lies within the last two pixel columns of the margin, x - 2 and x - 1; an area that
  // ends before them needs no border.
  if (style == mbsNone || ARect.right() + 1 < x - 2)
    return;
  auto line = [&](int AX, TColor AColor) {
    ACanvas.fillRect(QRect(AX, ARect.top(), 1, ARect.height()), ColorToQColor(AColor));
  };
  // The middle style leaves one column of background between the line and the text: for a margin
  // 50 wide at 0 the line is column 48, while the right style uses column 49.
  if (style == mbsMiddle)
  {
    line(x - 2, Colors()->LeftMarginBorder());
    line(x - 1, Colors()->LeftMarginBackground());
  }
  else
    line(x - 1, Colors()->LeftMarginBorder());
}

// The active-line indicator, the word-wrap arrows and the sync-edit activator.
void TCustomRodizizi::PaintLeftMarginGlyphs(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows)
{
  const int lineHeight = LineHeight();
  if (ActiveLine()->Visible() && ActiveLine()->Indicator()->Visible())
  {
    const TRodiziziGlyph& glyph = *ActiveLine()->Indicator();
    glyph.Draw(ACanvas, ARect.left() + glyph.Left(), RowTop(FViewPosition.Row), lineHeight);
  }
  TRodiziziWordWrap& wrap = *WordWrap();
  if (wrap.Active() && wrap.Indicator()->Visible())
  {
    wrap.CreateIndicatorBitmap(Colors()->WordWrapIndicatorArrow(), Colors()->WordWrapIndicatorLines());
    // Taken from the row above, so that an area starting inside a wrapped line still gets the
    // arrow on its first row.
    int previousLine = ARows.First > 1 ? RowToLineNumber(ARows.First - 1) : 0;
    for (int row = ARows.First; row <= ARows.LastUnclamped; ++row)
    {
      const int line = RowToLineNumber(row);
      // Marks the continuation rows only: a line shown on rows 3 to 5 gets arrows on 4 and 5. Rows
      // beyond the row count get none.
      if (row > 1 && line == previousLine && row <= FLineNumbers.Count)
        wrap.Indicator()->Draw(ACanvas, ARect.left() + wrap.Indicator()->Left(), RowTop(row), lineHeight);
      previousLine = line;
    }
  }
  TRodiziziSyncEdit& syncEdit = *SyncEdit();
  // Offered only while the text can be edited, sync edit is active but not yet shown, and
  // something is selected; it appears on the row where the selection ends.
  if (!ReadOnly() && syncEdit.Active() && !syncEdit.Visible() && syncEdit.Activator()->Visible()
      && SelectionAvailable())
  {
    const int row = TextToViewPosition(SelectionEndPosition()).Row;
    // Uses the Left of the active-line indicator, so both pictures share one column.
    syncEdit.Activator()->Draw(ACanvas, ARect.left() + ActiveLine()->Indicator()->Left(), RowTop(row), lineHeight);
  }
}

void TCustomRodizizi::PaintBookmarksAndMarks(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows)
{
  const TRodiziziLeftMargin& margin = *LeftMargin();
  if (!margin.Bookmarks()->Visible() || (FBookmarkList->Count() == 0 && FMarkList->Count() == 0))
    return;
  const int lineHeight = LineHeight();
  const TCustomImageList* images = margin.Marks()->Images();
  TRodiziziMarks marks;
  ACanvas.save();
  // The image's Draw replaces the transparent colour with the painter's brush; this brush lets the
  // margin show through.
  ACanvas.setBrush(Qt::transparent);
  int previousLine = -1;
  for (int row = ARows.First; row <= ARows.LastUnclamped; ++row)
  {
    const int line = RowToLineNumber(row);
    // A wrapped line shows its marks once, on its first row.
    if (line == previousLine)
      continue;
    previousLine = line;
    const int top = RowTop(row);
    int offset = 0;
    FBookmarkList->GetMarksForLine(line - 1, marks);
    // Runs backwards, so where pictures overlap, the first in the list ends up on top.
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
    {
      if (!(*it)->Visible)
        continue;
      // The strip is loaded when the first visible bookmark needs it, then kept for later paints.
      if (!FImagesBookmark)
        FImagesBookmark = std::make_unique<TRodiziziInternalImage>(QStringLiteral("RODIZIZIBOOKMARKIMAGES"), 14);
      FImagesBookmark->Draw(ACanvas, (*it)->ImageIndex, ARect.left() + margin.Bookmarks()->LeftMargin, top, lineHeight,
                            BookmarkTransparentColor);
      // Bookmarks lie at one place; each only pushes the marks of the same line to the right. Two
      // bookmarks with an offset of 4 move the marks by 8 pixels.
      offset += margin.Marks()->OverlappingOffset;
    }
    FMarkList->GetMarksForLine(line - 1, marks);
    for (auto it = marks.rbegin(); it != marks.rend(); ++it)
    {
      // An index outside the list, such as -1, draws nothing.
      if (!(*it)->Visible || !images || (*it)->ImageIndex < 0 || (*it)->ImageIndex >= images->Count())
        continue;
      // Centres a lower image: 16 on a line of 20 starts 2 pixels down. A taller one starts at the
      // row's top and is not cut.
      const int y = top + (lineHeight > images->Height() ? lineHeight / 2 - images->Height() / 2 : 0);
      images->Icon((*it)->ImageIndex)
        .paint(&ACanvas, QRect(ARect.left() + margin.Marks()->LeftMargin + offset, y, images->Width(), images->Height()));
    }
  }
  ACanvas.restore();
}

void TCustomRodizizi::PaintLineStates(QPainter& ACanvas, const QRect& ARect, const TPaintRows& ARows)
{
  const TRodiziziLeftMarginLineState& state = *LeftMargin()->LineState();
  if (!state.Visible())
    return;
  const int left = state.Align == lsLeft ? ARect.left() : ARect.right() - state.Width();
  // No check for a repeated line here, so the bar runs along every row of a wrapped line.
  for (int row = ARows.First; row <= ARows.Last; ++row)
  {
    const int line = RowToLineNumber(row);
    if (line < 1 || line > FLines->Count())
      continue;
    const TRodiziziLineState lineState = FLines->LineState(line - 1);
    // Lines without a state are skipped, and with ShowOnlyModified all but the modified ones; any
    // other state left takes the normal colour.
    if (lineState == lsNone || (state.ShowOnlyModified && lineState != lsModified))
      continue;
    ACanvas.fillRect(QRect(left, RowTop(row), state.Width(), LineHeight()),
                     ColorToQColor(lineState == lsModified ? Colors()->LeftMarginLineStateModified()
                                                           : Colors()->LeftMarginLineStateNormal()));
  }
}
