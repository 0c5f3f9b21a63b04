// TCustomRodizizi: the rows the text is shown in (collapsed folds hide lines, word wrap
// splits them), the width of a token, the geometry of the text area and the
// conversions between view positions and pixels.
#include "rodizizi/control/Rodizizi.h"

#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineNumbers.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Highlighter.Attributes.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <algorithm>
#include <limits>
#include <numeric>

namespace {

// Half the int range is kept free, so that a caller can still add an offset to the result without
// an overflow.
int ClampedPixels(qint64 AValue) noexcept
{
  return int(std::clamp<qint64>(AValue, std::numeric_limits<int>::min() / 2, std::numeric_limits<int>::max() / 2));
}

// The 0-based index of a 1-based line number that may lie far outside the text.
int LineIndexOf(int ALineNumber) noexcept
{
  // The smallest int is returned as it is, since subtracting one from it would overflow.
  return ALineNumber > std::numeric_limits<int>::min() ? ALineNumber - 1 : ALineNumber;
}

bool IsMarkCategory(char32_t ACode) noexcept
{
  switch (QChar::category(ACode))
  {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
      return true;
    default:
      return false;
  }
}

// The code point at APos and the units it takes.
char32_t CodePointAtUnit(QStringView AText, qsizetype APos, qsizetype& AUnits) noexcept
{
  // APos must lie inside the text. A surrogate without its partner is taken as one unit with its
  // own code, so a damaged text is still walked to its end.
  const QChar c = AText[APos];
  if (c.isHighSurrogate() && APos + 1 < AText.size() && AText[APos + 1].isLowSurrogate())
  {
    AUnits = 2;
    return QChar::surrogateToUcs4(c, AText[APos + 1]);
  }
  AUnits = 1;
  return c.unicode();
}

}  // namespace

// Gives the index behind the character at APos, its marks included; APos must be inside the text.
// For "e", U+0301 and "x" the character at 0 ends at 2. The result is greater than APos, which
// lets loops over a text rely on progress.
qsizetype TCustomRodizizi::CharacterEnd(QStringView AText, qsizetype APos) noexcept
{
  qsizetype units = 1;
  CodePointAtUnit(AText, APos, units);
  APos += units;
  while (APos < AText.size())
  {
    const char32_t code = CodePointAtUnit(AText, APos, units);
    // A low surrogate left over without a partner is taken along with the character before it.
    if (!IsMarkCategory(code) && !AText[APos].isLowSurrogate())
      break;
    APos += units;
  }
  return APos;
}

bool TCustomRodizizi::ContinuesCharacter(QStringView AText, qsizetype APos) noexcept
{
  // No mark and no surrogate comes before U+0300.
  if (APos <= 0 || APos >= AText.size() || AText[APos].unicode() < 0x0300)
    return false;
  // The second half of a pair continues a character only if the first half stands before it.
  if (AText[APos].isLowSurrogate())
    return AText[APos - 1].isHighSurrogate();
  qsizetype units = 1;
  return IsMarkCategory(CodePointAtUnit(AText, APos, units));
}

int TCustomRodizizi::LineHeight() const
{
  return FPaintHelper->CharHeight() + LineSpacing();
}

int TCustomRodizizi::CharWidth() const
{
  return FPaintHelper->CharWidth();
}

// Adds up what stands to the left of the text. The minimap and the search map count here on that
// side alone, whereas CalculatePageWidth takes them off on either side.
int TCustomRodizizi::CalculateLeftMarginWidth() const
{
  int width = LeftMargin()->GetWidth() + CodeFolding()->GetWidth();
  if (Minimap()->Align() == maLeft)
    width += Minimap()->GetWidth();
  if (Search()->Map().Align() == saLeft)
    width += Search()->Map().GetWidth();
  return width;
}

int TCustomRodizizi::CalculatePageWidth() const
{
  // A viewport of 1000 pixels with margins of 50 and 14, a minimap of 100 and no search map leaves
  // 834, two pixels being kept free.
  const int width = viewport()->width() - LeftMargin()->GetWidth() - CodeFolding()->GetWidth() - Minimap()->GetWidth()
                    - Search()->Map().GetWidth() - 2;
  return std::max(width, 0);
}

// The result is in pixels: a right margin at column 80 with characters 8 wide gives 640. For the
// page it is the stored width, so that one has to be up to date before lines are wrapped.
int TCustomRodizizi::GetWordWrapWidth() const
{
  switch (WordWrap()->Width())
  {
    case wwwPage:
      return FScrollHelper.PageWidth;
    case wwwRightMargin:
      return RightMargin()->Position() * CharWidth();
  }
  return 0;
}

// Row cache

void TCustomRodizizi::CreateLineNumbersCache(bool AForce)
{
  // A forced call also stops here while the editor has no parent or a load is running. The reset
  // flag then stays as it was, so a pending rebuild is done by a later call.
  if (!parentWidget() || FLines->Streaming() || FHighlighter->Loading() || !(AForce || FLineNumbers.ResetCache))
    return;
  FLineNumbers.ResetCache = false;
  const int lineCount = FLines->Count();

  // Per line: shown, hidden by a collapsed range, or the first line of one, which shows
  // the collapsed block in a single row.
  enum : char { Shown, Hidden, CollapsedStart };
  // Stays empty as long as no collapsed range is met, which marks the text as unfolded for the
  // shortcuts below. Index 0 is unused, as lines count from 1.
  std::vector<char> hidden;
  const int folded = FCodeFoldings.AllRanges->FoldedCount();
  for (int i = 0; folded > 0 && i < FCodeFoldings.AllRanges->AllCount(); ++i)
  {
    const TRodiziziCodeFoldingRange* range = FCodeFoldings.AllRanges->Items(i);
    if (!range->Collapsed())
      continue;
    if (hidden.empty())
      hidden.assign(std::size_t(lineCount) + 1, Shown);
    for (int line = std::max(range->FromLine() + 1, 1); line <= std::min(range->ToLine(), lineCount); ++line)
      hidden[std::size_t(line)] = Hidden;
    // A line already hidden by an outer range stays hidden. If the inner range comes first, the
    // outer one overwrites its mark, so the order of the ranges does not matter.
    if (range->FromLine() >= 1 && range->FromLine() <= lineCount && hidden[std::size_t(range->FromLine())] == Shown)
      hidden[std::size_t(range->FromLine())] = CollapsedStart;
  }

  const bool wordWrap = WordWrap()->Active();
  const bool compareMode = LeftMargin()->LineNumbers()->Options().Contains(lnoCompareMode);
  std::vector<int>& cache = FLineNumbers.Cache;
  cache.clear();
  cache.reserve(std::size_t(lineCount) + 1);
  // Entry 0 is a filler, so that row n is found at index n.
  cache.push_back(0);
  std::vector<int>& firstRows = FLineNumbers.FirstRows;
  firstRows.clear();
  // Needed only where a line's row can differ from its number. A 0 means that the line has no row.
  if (wordWrap || !hidden.empty())
    firstRows.assign(std::size_t(lineCount) + 1, 0);
  FWordWrapLine = TRodiziziWordWrapLine();
  if (wordWrap)
  {
    // The same filler as in the row cache, so that one row number indexes all four lists.
    FWordWrapLine.Length.push_back(0);
    FWordWrapLine.ViewLength.push_back(0);
    FWordWrapLine.Width.push_back(0);
  }
  FCompareLineNumberOffsetCache.clear();
  if (compareMode)
    FCompareLineNumberOffsetCache.assign(std::size_t(lineCount) + 1, 0);

  if (!wordWrap && hidden.empty() && !compareMode)
  {
    // Every line its own row, as after a load: nothing to look at per line.
    cache.resize(std::size_t(lineCount) + 1);
    // Fills in 1, 2, 3 and so on. The Plain mark lets ShiftLineNumbersCache later add or drop rows
    // without a rebuild.
    std::iota(cache.begin() + 1, cache.end(), 1);
    FLineNumbers.Count = lineCount;
    FLineNumbers.Plain = true;
    return;
  }
  const TRodiziziLineRecords& records = FLines->Items();
  int emptyLines = 0;
  int row = 1;
  for (int line = 1; line <= lineCount; ++line)
  {
    // Numbered by line, not by row, so that folding never shifts the numbers.
    if (compareMode)
    {
      // The entry counts the empty lines up to and including this one: if only the second of four
      // lines is empty, the entries are 0, 1, 1 and 1.
      if (records[line - 1].Flags.Contains(sfEmptyLine))
        ++emptyLines;
      FCompareLineNumberOffsetCache[std::size_t(line)] = emptyLines;
    }
    const char state = hidden.empty() ? Shown : hidden[std::size_t(line)];
    if (state == Hidden)
      continue;
    if (!firstRows.empty())
      firstRows[std::size_t(line)] = row;
    // A collapsed block is kept to one row even if its first line would wrap.
    if (wordWrap && state == CollapsedStart)
      AddCollapsedRow(line, row);
    else if (wordWrap)
      AddWordWrapRows(line, row);
    else
    {
      cache.push_back(line);
      ++row;
    }
  }
  // Measuring has left the style of some token in the paint helper; it goes back to that of plain
  // text.
  if (wordWrap)
    FPaintHelper->SetStyle(Fonts()->Text()->Style());
  FLineNumbers.Count = int(cache.size()) - 1;
  FLineNumbers.Plain = !wordWrap && hidden.empty() && !compareMode;
}

// Expects the text to be changed already; ACount is the number of lines added, negative for lines
// removed.
void TCustomRodizizi::ShiftLineNumbersCache(int ACount)
{
  std::vector<int>& cache = FLineNumbers.Cache;
  const int lineCount = FLines->Count();
  // The last test makes sure that the cache fits the text before the change. After 3 lines were
  // added to 100, the count is 103 and the cache has to hold 103 - 3 = 100 rows. Otherwise it is
  // rebuilt.
  const bool plain = FLineNumbers.Plain && !FLineNumbers.ResetCache && parentWidget() && !FLines->Streaming()
                     && !FHighlighter->Loading() && !WordWrap()->Active()
                     && !LeftMargin()->LineNumbers()->Options().Contains(lnoCompareMode)
                     && qint64(cache.size()) - 1 == qint64(lineCount) - ACount;
  if (!plain)
  {
    // After a clear the whole text is new: whoever reads the rows next lays it out once,
    // instead of here and again in the rebuild that follows a new text.
    if (!FLineNumbers.ResetCache)
      CreateLineNumbersCache(true);
    return;
  }
  // Row n is line n: new lines add rows at the end, whichever line they went in at.
  if (ACount > 0)
    for (int line = int(cache.size()); line <= lineCount; ++line)
      cache.push_back(line);
  else
    cache.resize(std::size_t(lineCount) + 1);
  FLineNumbers.Count = lineCount;
}

// A row outside the cache comes back as its own number, so callers have to expect a line beyond
// the text.
int TCustomRodizizi::RowToLineNumber(int ARow)
{
  if (FLineNumbers.ResetCache)
    CreateLineNumbersCache();
  if (ARow >= 1 && ARow <= FLineNumbers.Count && ARow < int(FLineNumbers.Cache.size()))
    return FLineNumbers.Cache[std::size_t(ARow)];
  return ARow;
}

int TCustomRodizizi::LineNumberToRow(int ALineNumber)
{
  if (FLineNumbers.ResetCache)
    CreateLineNumbersCache();
  const std::vector<int>& cache = FLineNumbers.Cache;
  // Lines added since the last rebuild; a line beyond the text never gets a row.
  if (!cache.empty() && cache.back() < ALineNumber && ALineNumber <= FLines->Count())
    CreateLineNumbersCache(true);
  // Row n holding line n is its first row unless it continues a wrapped line, which a
  // collapsed block above can bring about.
  if (ALineNumber >= 0 && ALineNumber < int(cache.size()) && cache[std::size_t(ALineNumber)] == ALineNumber
      && (ALineNumber <= 1 || cache[std::size_t(ALineNumber - 1)] != ALineNumber))
    return ALineNumber;
  // The first rows were noted while the cache was built: the row a search would find.
  const std::vector<int>& firstRows = FLineNumbers.FirstRows;
  if (ALineNumber >= 1 && ALineNumber < int(firstRows.size()) && firstRows[std::size_t(ALineNumber)] > 0)
    return firstRows[std::size_t(ALineNumber)];
  // A line hidden in a fold or beyond the text has no row and gets its own number back.
  return ALineNumber;
}

int TCustomRodizizi::FirstRowOfLine(int ARow) const
{
  const std::vector<int>& cache = FLineNumbers.Cache;
  if (ARow < 1 || ARow >= int(cache.size()))
    return ARow;
  // In a cache of 1, 4, 4, 4 this goes from row 4 back to row 2. Rows of one line stand together,
  // so comparing neighbours is enough.
  while (ARow > 1 && cache[std::size_t(ARow - 1)] == cache[std::size_t(ARow)])
    --ARow;
  return ARow;
}

int TCustomRodizizi::GetCompareLineNumberOffsetCache(int ALine) const
{
  if (!LeftMargin()->LineNumbers()->Options().Contains(lnoCompareMode) || ALine <= 0
      || ALine >= int(FCompareLineNumberOffsetCache.size()))
    return 0;
  return FCompareLineNumberOffsetCache[std::size_t(ALine)];
}

bool TCustomRodizizi::WordWrapRowsReady() const
{
  // The lengths have a filler at index 0, so more than one entry means at least one real row.
  // TextToViewPosition relies on this for its bounds.
  return isVisible() && WordWrap()->Active() && FScrollHelper.PageWidth >= 1 && FWordWrapLine.ViewLength.size() > 1;
}

// Word wrap

void TCustomRodizizi::PrepareHighlighterForLine(int ALineNumber)
{
  // A line whose previous state was never computed starts from the main rules, as
  // the first line does, rather than without rules.
  void* range = ALineNumber > 1 ? FLines->Ranges(ALineNumber - 2) : nullptr;
  if (range)
    FHighlighter->SetRange(static_cast<TRodiziziRange*>(range));
  else
    FHighlighter->ResetRange();
}

int TCustomRodizizi::TabColumns(int AColumnsBefore) const
{
  return TabRule().Stop(qint64(AColumnsBefore) + 1);
}

// A run of tabs counts each of its tabs, as its width does; any other token its length.
int TCustomRodizizi::TokenColumns(QStringView AToken, int AColumnsBefore) const
{
  // The first tab depends on where it stands, the others are full tabs. If the first takes 2
  // columns, three tabs of width 4 take 2 + 2 * 4 = 10.
  if (!AToken.isEmpty() && AToken.at(0) == QLatin1Char('\t'))
    return TabColumns(AColumnsBefore) + int(AToken.size() - 1) * Tabs()->Width();
  return int(AToken.size());
}

// The one place where wrapped rows are added. The four lists grow together, so an index stays the
// same row in each; the length is in characters, the view length in columns and the width in
// pixels.
void TCustomRodizizi::AddRow(int ALineNumber, int& ARow, int ALength, int AViewLength, int AWidth)
{
  FLineNumbers.Cache.push_back(ALineNumber);
  FWordWrapLine.Length.push_back(ALength);
  FWordWrapLine.ViewLength.push_back(AViewLength);
  FWordWrapLine.Width.push_back(AWidth);
  ++ARow;
}

// The row of a collapsed block: its first line whole, however wide, as it is painted.
void TCustomRodizizi::AddCollapsedRow(int ALineNumber, int& ARow)
{
  if (!isVisible())
    return;
  const QString& text = LineText(ALineNumber - 1);
  AddRow(ALineNumber, ARow, int(text.size()), TokenColumns(text, 0), GetTokenWidth(text, int(text.size()), 0));
}

// Lays one line out in rows no wider than the wrap width. A token that does not fit
// beside the row's content starts a new row; one wider than a whole row is cut, at
// least one character per row, never inside a character.
void TCustomRodizizi::AddWordWrapRows(int ALineNumber, int& ARow)
{
  // Nothing is laid out while the editor is not visible, and the line then has no rows.
  if (!isVisible())
    return;
  const int wrapWidth = GetWordWrapWidth();
  const QString& text = LineText(ALineNumber - 1);
  PrepareHighlighterForLine(ALineNumber);
  FHighlighter->SetLine(text);

  // This count runs on through the whole line, because a tab's width depends on the columns before
  // it in the line. The three row values start again with each row.
  int lineColumns = 0;
  int rowLength = 0;
  int rowColumns = 0;
  int rowWidth = 0;
  auto closeRow = [&] {
    AddRow(ALineNumber, ARow, rowLength, rowColumns, rowWidth);
    rowLength = rowColumns = rowWidth = 0;
  };
  // The width of a token depends on its style, so the helper has to follow the tokens; it is set
  // just when the style changes.
  TFontStyles style = FPaintHelper->Style();
  while (!FHighlighter->EndOfLine())
  {
    const TRodiziziHighlighterAttribute* attribute = FHighlighter->TokenAttribute();
    const TFontStyles tokenStyle = attribute ? attribute->FontStyles() : TFontStyles();
    if (tokenStyle != style)
    {
      style = tokenStyle;
      FPaintHelper->SetStyle(style);
    }
    QStringView token = QStringView(text).mid(FHighlighter->TokenPosition(), FHighlighter->TokenLength());
    // Marks and the second half of a pair stay with the character before them.
    qsizetype glued = 0;
    while (rowLength > 0 && glued < token.size() && ContinuesCharacter(text, FHighlighter->TokenPosition() + glued))
      glued = CharacterEnd(token, glued);
    if (glued > 0)
    {
      // This part joins the open row even if the row then exceeds the wrap width, since starting a
      // row with it would part it from its character.
      const QStringView head = token.left(glued);
      const int columns = TokenColumns(head, lineColumns);
      rowWidth += GetTokenWidth(head, int(head.size()), lineColumns);
      rowLength += int(head.size());
      rowColumns += columns;
      lineColumns += columns;
      token = token.mid(glued);
    }
    // Each turn places some of the token or closes a row that has content. After closing, a token
    // no wider than a row fits into the empty one, so the loop ends.
    while (!token.isEmpty())
    {
      const int tokenWidth = GetTokenWidth(token, int(token.size()), lineColumns);
      // With a wrap width of 80, characters of 8 and 24 pixels already used, a token of 20
      // characters first gives 6, as 24 + 48 = 72 is below 80. The next row takes 9, and the last
      // 5 stay in a row left open for what follows.
      if (tokenWidth > wrapWidth)
      {
        // The longest whole-character piece that keeps the row below the wrap width.
        std::vector<qsizetype> ends;
        // The places where a cut is allowed, the last being the end of the token.
        for (qsizetype end = 0; end < token.size();)
          ends.push_back(end = CharacterEnd(token, end));
        auto fits = [&](qsizetype AEnd) {
          return rowWidth + GetTokenWidth(token.left(AEnd), int(AEnd), lineColumns) < wrapWidth;
        };
        // A binary search, so that a long token is measured a few times and not once per
        // character. It relies on a longer piece not being narrower than a shorter one.
        const auto first = std::partition_point(ends.begin(), ends.end(), fits);
        qsizetype piece = first == ends.begin() ? 0 : *(first - 1);
        // An empty row takes one character even if it is too wide; otherwise the loop would not
        // advance. A row with content is closed with nothing added, and the token is tried again
        // on the next one.
        if (piece == 0 && rowLength == 0)
          piece = ends.front();
        const QStringView head = token.left(piece);
        const int columns = TokenColumns(head, lineColumns);
        rowWidth += piece > 0 ? GetTokenWidth(head, int(piece), lineColumns) : 0;
        rowLength += int(piece);
        rowColumns += columns;
        lineColumns += columns;
        closeRow();
        token = token.mid(piece);
      }
      else if (rowWidth + tokenWidth <= wrapWidth)
      {
        // The row stays open, so that the next token can stand beside this one.
        const int columns = TokenColumns(token, lineColumns);
        rowLength += int(token.size());
        rowWidth += tokenWidth;
        rowColumns += columns;
        lineColumns += columns;
        break;
      }
      else
        closeRow();
    }
    FHighlighter->Next();
  }
  // An empty line still needs a row to be shown and to hold the caret. A line that ended exactly
  // with a closed row gets no further one.
  if (rowLength > 0 || text.isEmpty())
    closeRow();
}

// Token width

int TCustomRodizizi::ControlCharBoxWidth(QChar AChar, int ACount, bool AUseCharWidth)
{
  const QString name = GetControlCharName(AChar);
  const bool byCells = (FPaintHelper->FixedSizeFont() && AChar.unicode() <= 255) || AUseCharWidth;
  // Each character gets a box of its own, three pixels wider than its name: a name of 3 letters at
  // 8 pixels gives 27, and two such characters 54.
  const int nameWidth = byCells ? int(name.size()) * CharWidth() : FPaintHelper->TextWidth(name);
  return (nameWidth + 3) * ACount;
}

int TCustomRodizizi::GetTokenWidth(QStringView AToken, int ALength, int AColumnsBefore, bool AUseCharWidth,
                                   bool ARightToLeftToken)
{
  // The first character decides how the whole token is measured, so a token should be a run of one
  // kind. ALength may ask for just its front part; more than the token holds is cut, and zero or
  // less has no width.
  const int count = std::min(ALength, int(AToken.size()));
  if (count <= 0)
    return 0;
  // Looks at the whole token even if only a part is measured, so that the part and the whole are
  // measured in the same way.
  auto anyWide = [&] {
    return std::any_of(AToken.cbegin(), AToken.cend(), [](QChar c) { return c.unicode() > 256; });
  };
  auto measured = [&] { return FPaintHelper->TextWidth(AToken.left(count).toString()); };
  const QChar first = AToken.at(0);
  const char16_t code = first.unicode();
  if (ARightToLeftToken)
    return anyWide() ? measured() : count * CharWidth();
  // Here and in the next two cases a character whose option is off takes no room at all.
  if (code == 26)
    return Options().Contains(eoShowNullCharacters) ? ControlCharBoxWidth(first, count, AUseCharWidth) : 0;
  if (code >= 1 && code <= 31 && code != 9 && code != 10 && code != 13)
    return Options().Contains(eoShowControlCharacters) ? ControlCharBoxWidth(first, count, AUseCharWidth) : 0;
  if (code == 0x200B)
    return Options().Contains(eoShowZeroWidthSpaces) ? ControlCharBoxWidth(first, count, AUseCharWidth) : 0;
  if (code == u' ')
    return count * CharWidth();
  // If the first tab takes 2 columns, three tabs of 4 columns at 8 pixels are 16 + 2 * 8 * 4 = 80
  // wide. TokenColumns counts the same way.
  if (code == u'\t')
    return TabColumns(AColumnsBefore) * CharWidth() + (count - 1) * CharWidth() * Tabs()->Width();
  const bool fixed = FPaintHelper->FixedSizeFont();
  if ((fixed && code <= 255) || AUseCharWidth)
    return count * CharWidth();
  if (!fixed)
    return measured();
  // A fixed-size font may still draw characters of higher codes wider, so a token with such
  // characters is measured.
  return anyWide() ? measured() : count * CharWidth();
}

// Pixels

QRect TCustomRodizizi::RemoveMapsFromRect(const QRect& ARect) const
{
  QRect rect = ARect;
  // The right edge of a QRect is its last pixel, hence the minus one: 1000 pixels with a minimap
  // of 100 end at 899. The search map is then taken off next to the minimap.
  if (Minimap()->Align() == maRight)
    rect.setRight(viewport()->width() - Minimap()->GetWidth() - 1);
  else
    rect.setLeft(Minimap()->GetWidth());
  if (Search()->Map().Align() == saRight)
    rect.setRight(rect.right() - Search()->Map().GetWidth());
  else
    rect.setLeft(rect.left() + Search()->Map().GetWidth());
  return rect;
}

int TCustomRodizizi::YToRowOffset(int Y) const
{
  const int rulerHeight = Ruler()->Visible() ? Ruler()->Height() : 0;
  // With a ruler of 24 and lines of 20 pixels, Y 70 is 46 below the ruler and gives offset 2. The
  // height is at least 1 to avoid a division by zero.
  return int((qint64(Y) - rulerHeight) / std::max(LineHeight(), 1));
}

int TCustomRodizizi::YToRow(int Y)
{
  // A point below the text gives the last row and an empty text gives row 1.
  const qint64 row = std::min<qint64>(qint64(YToRowOffset(Y)) + FLineNumbers.TopLine, FLineNumbers.Count);
  return int(std::max<qint64>(row, 1));
}

// The span counts from 0 with its end excluded, in view columns. The text it is applied to must
// therefore have its tabs expanded.
TCustomRodizizi::TRodiziziRowSpan TCustomRodizizi::RowSpanOf(int ARow, int ATextLength) const
{
  TRodiziziRowSpan span{0, ATextLength};
  if (!WordWrap()->Active() || ARow < 1 || ARow >= int(FWordWrapLine.ViewLength.size()))
    return span;
  // The third of rows with 10, 10 and 5 columns starts at 20 and ends at 25.
  for (int row = FirstRowOfLine(ARow); row < ARow; ++row)
    span.Start += FWordWrapLine.ViewLength[std::size_t(row)];
  span.End = std::min(span.End, span.Start + FWordWrapLine.ViewLength[std::size_t(ARow)]);
  // A text shorter than the cached rows gives an empty span at its end, not a start behind the
  // end.
  span.Start = std::min(span.Start, span.End);
  return span;
}

void TCustomRodizizi::WalkRowTokens(int ALineNumber, const QString& AText, const TRodiziziRowSpan& ASpan,
                                    const std::function<bool(const QString&, int, bool)>& AVisit)
{
  // The tokens are walked from the line's start even for a later row, because the highlighter's
  // state builds up along the line.
  PrepareHighlighterForLine(ALineNumber);
  FHighlighter->SetLine(AText);
  for (; !FHighlighter->EndOfLine(); FHighlighter->Next())
  {
    const int tokenStart = FHighlighter->TokenPosition();
    if (tokenStart >= ASpan.End)
      break;
    // A token that reaches over the row's edge is cut to the part inside the row.
    const int start = std::max(tokenStart, ASpan.Start);
    const int end = std::min(tokenStart + FHighlighter->TokenLength(), ASpan.End);
    if (end <= start)
      continue;
    const TRodiziziHighlighterAttribute* attribute = FHighlighter->TokenAttribute();
    FPaintHelper->SetStyle(attribute ? attribute->FontStyles() : TFontStyles());
    // The visitor returns false once it has what it needs. The loop is left by a break, so the
    // text style is restored in that case too.
    if (!AVisit(AText.mid(start, end - start), start, FHighlighter->RightToLeftToken()))
      break;
  }
  FPaintHelper->SetStyle(Fonts()->Text()->Style());
}

QPoint TCustomRodizizi::ViewPositionToPixels(const TRodiziziViewPosition& AViewPosition, const QString* ALineText)
{
  qint64 y = (qint64(AViewPosition.Row) - FLineNumbers.TopLine) * LineHeight();
  if (Ruler()->Visible())
    y += Ruler()->Height();
  const int lineNumber = RowToLineNumber(AViewPosition.Row);
  // With tabs expanded, a column is an index into the text. A caller that passes its own text has
  // to expand it as well.
  const QString text = ALineText ? *ALineText : FLines->ExpandedStrings(LineIndexOf(lineNumber));
  const TRodiziziRowSpan span = RowSpanOf(AViewPosition.Row, int(text.size()));
  // Column 4 of a row that starts at 10 is index 13 of the line.
  const qint64 target = qint64(span.Start) + std::max(AViewPosition.Column, 1) - 1;
  qint64 x = 0;
  int walked = span.Start;
  bool found = false;
  WalkRowTokens(lineNumber, text, span, [&](const QString& APiece, int AStart, bool ARightToLeft) {
    const int end = AStart + int(APiece.size());
    if (target < end)
    {
      const int prefix = GetTokenWidth(APiece, int(target - AStart), AStart, false, ARightToLeft);
      // A right-to-left piece is measured from its right edge: 2 characters into a piece of 5 at 8
      // pixels lies at 40 - 16 = 24.
      x += ARightToLeft ? GetTokenWidth(APiece, int(APiece.size()), AStart, false, true) - prefix : prefix;
      found = true;
      return false;
    }
    x += GetTokenWidth(APiece, int(APiece.size()), AStart, false, ARightToLeft);
    walked = end;
    return true;
  });
  // Columns past the row's last token have no text to measure and count one character width each.
  if (!found)
    x += (target - walked) * CharWidth();
  return {ClampedPixels(FLeftMarginWidth + x - FScrollHelper.HorizontalPosition), ClampedPixels(y)};
}

TRodiziziViewPosition TCustomRodizizi::PixelsAndRowToViewPosition(int X, int ARow, const QString* ALineText)
{
  TRodiziziViewPosition result{1, ARow};
  // While the text is not scrolled sideways, a point in the left margin means the start of the
  // row.
  if (FScrollHelper.HorizontalPosition == 0 && X < FLeftMarginWidth)
    return result;
  const int lineNumber = RowToLineNumber(ARow);
  const QString text = ALineText ? *ALineText : FLines->ExpandedStrings(LineIndexOf(lineNumber));
  const TRodiziziRowSpan span = RowSpanOf(ARow, int(text.size()));
  // Four pixels towards the next column, so that a click past a character's middle
  // lands after it.
  const qint64 target = qint64(X) + FScrollHelper.HorizontalPosition - FLeftMarginWidth + 4;
  int x = 0;
  bool reached = false;
  WalkRowTokens(lineNumber, text, span, [&](const QString& APiece, int AStart, bool ARightToLeft) {
    const int width = GetTokenWidth(APiece, int(APiece.size()), AStart, false, ARightToLeft);
    if (x + width <= target || target <= 0)
    {
      x += width;
      result.Column += int(APiece.size());
      return true;
    }
    int characters = 0;
    // The steps go by whole characters, so the column does not fall between a letter and its mark.
    // With characters of 8, a point 20 pixels into the row has the target 24 and passes three of
    // them, giving column 4; at 19 it passes two and gives column 3.
    for (qsizetype step = CharacterEnd(APiece, 0); x + GetTokenWidth(APiece, int(step), AStart, false, ARightToLeft) <= target;
         step = CharacterEnd(APiece, step))
    {
      characters = int(step);
      if (step >= APiece.size())
        break;
    }
    // In a right-to-left piece the characters passed from the left are its last ones.
    result.Column += ARightToLeft ? int(APiece.size()) - characters : characters;
    reached = true;
    return false;
  });
  // Without word wrap a point behind the text still has a column: 5 characters of 8 end at 40, and
  // a point at 60 adds 20 / 8 = 2 to column 6. With word wrap the column stays at the row's end.
  if (!reached && !WordWrap()->Active())
  {
    const qint64 beyond = (qint64(X) + FScrollHelper.HorizontalPosition - FLeftMarginWidth - x) / std::max(CharWidth(), 1);
    result.Column = ClampedPixels(result.Column + std::max<qint64>(beyond, 0));
  }
  return result;
}

TRodiziziViewPosition TCustomRodizizi::PixelsToViewPosition(int X, int Y)
{
  return PixelsAndRowToViewPosition(X, YToRow(Y));
}

TRodiziziTextPosition TCustomRodizizi::PixelsToTextPosition(int X, int Y)
{
  TRodiziziViewPosition position = PixelsToViewPosition(X, Y);
  // The stored count may be 0, so the upper bound is kept at 1.
  position.Row = std::clamp(position.Row, 1, std::max(FLineNumbers.Count, 1));
  if (WordWrap()->Active() && position.Row < int(FWordWrapLine.ViewLength.size()))
  {
    const int viewLength = FWordWrapLine.ViewLength[std::size_t(position.Row)];
    // A row of 10 columns allows column 11 at most, the place behind its last character.
    if (viewLength != 0)
      position.Column = std::clamp(position.Column, 1, viewLength + 1);
  }
  return ViewToTextPosition(position);
}

int TCustomRodizizi::GetRightEdgeColumn(int ARow, const QString* ALineText)
{
  if (WordWrap()->Active() && WordWrap()->Width() == wwwRightMargin)
    return RightMargin()->Position();
  const QRect rect = RemoveMapsFromRect(viewport()->rect());
  return PixelsAndRowToViewPosition(rect.right() + 1, ARow, ALineText).Column;
}

// Geometry

void TCustomRodizizi::SizeOrFontChanged(bool AFontChanged)
{
  if (FHighlighter->Loading() || !isVisible() || FPaintHelper->CharWidth() == 0 || !FState.CanChangeSize)
    return;
  // Has to come before the sizes below, which are taken from the helper's character height.
  FPaintHelper->SetBaseFont(Fonts()->Text());
  const int pageWidth = CalculatePageWidth();
  int visibleCount = viewport()->height() / std::max(LineHeight(), 1);
  if (Ruler()->Visible())
    --visibleCount;
  // Nothing else depends on the size, so an unchanged page and row count ends the work here unless
  // the font is new.
  if (!AFontChanged && pageWidth == FScrollHelper.PageWidth && visibleCount == FLineNumbers.VisibleCount)
    return;

  const int minimapWidth = Minimap()->GetWidth();
  FMinimapHelper.Left = Minimap()->Align() == maRight ? viewport()->width() - minimapWidth : 0;
  FMinimapHelper.Right = FMinimapHelper.Left + minimapWidth;
  const int searchMapWidth = Search()->Map().GetWidth();
  // The search map stands at the outer edge and moves the minimap inwards. With both on the right
  // of 1000 pixels, a minimap of 100 and a map of 10, the minimap runs from 890 to 990.
  const int shift = Search()->Map().Align() == saRight ? -searchMapWidth : searchMapWidth;
  FMinimapHelper.Left += shift;
  FMinimapHelper.Right += shift;
  FItalic.OffsetCache.fill(0);
  const bool pageWidthChanged = pageWidth != FScrollHelper.PageWidth;
  // Stored before the rows are rebuilt, since wrapping at the page reads it.
  FScrollHelper.PageWidth = pageWidth;
  FLineNumbers.VisibleCount = std::max(visibleCount, 0);

  if (Minimap()->Visible())
  {
    // The helper is lent to the minimap's font for the measuring and gets the text font back
    // before any text is measured again.
    FPaintHelper->SetBaseFont(Fonts()->Minimap());
    // Rows of at least two pixels, so that the smallest fonts still give rows that show.
    Minimap()->CharHeight = std::max(FPaintHelper->CharHeight() - 1, 2);
    Minimap()->VisibleLineCount = viewport()->height() / std::max(Minimap()->CharHeight, 1);
    UpdateMinimapTopLine();
    FPaintHelper->SetBaseFont(Fonts()->Text());
  }
  if (pageWidthChanged && WordWrap()->Active())
  {
    // The caret is carried over as a text position, because its row and column belong to the old
    // rows.
    const TRodiziziTextPosition caret = TextPosition();
    CreateLineNumbersCache(true);
    SetTextPosition(caret);
  }
  if (AFontChanged)
  {
    if (LeftMargin()->LineNumbers()->Visible())
      LeftMarginChanged();
    RecreateCaret();
    FState.Flags.Exclude(sfCaretChanged);
  }
  if (CodeFolding()->Options().Contains(cfoAutoWidth))
  {
    const int height = FPaintHelper->CharHeight();
    // An odd height is lowered to an even width, 17 to 16.
    CodeFolding()->SetWidth(height % 2 ? height - 1 : height);
  }
  if (CodeFolding()->Options().Contains(cfoAutoPadding))
    CodeFolding()->SetPadding(2);
  UpdateLeftMarginWidth();
  UpdateScrollBars();
}

void TCustomRodizizi::UpdateMinimapTopLine()
{
  const int minimapRows = Minimap()->VisibleLineCount;
  const int visibleRows = FLineNumbers.VisibleCount;
  const int topLine = FLineNumbers.TopLine;
  const int rows = std::max(FLineNumbers.Count, 1);
  // The share of the text scrolled by, with the divisor at least 1 for a text that fits the
  // window.
  const double ratio = double(topLine) / std::max(rows - visibleRows, 1);
  const int offset = std::abs(int((minimapRows - visibleRows) * ratio));
  Minimap()->TopLine = std::max(topLine - offset, 1);
}
