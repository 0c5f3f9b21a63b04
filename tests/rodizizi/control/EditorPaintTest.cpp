/*
 * Paints the editor into images and compares pixels at computed spots with the colours its state
 * calls for. PaintFixture supplies the editor and turns characters and lines into pixel positions;
 * a test sets text, options and caret, takes a Shot and reads it through Cell, CountColour or
 * Darkest. A Shot is a snapshot, so after a change of state a new one has to be taken. The caret
 * matters in nearly every setup, because its line is painted in a colour of its own and would
 * upset checks for the plain background. One test counts painted lines through the editor's events
 * instead, and the last one saves pictures without checking them.
 */
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/HighlighterTestFiles.h"

#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.LineBreak.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"
#include "rodizizi/model/Rodizizi.Search.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// qRgb gives full alpha, as QImage::pixel does for opaque pixels, so colours can be compared as
// whole values.
const QRgb White = qRgb(255, 255, 255);
const QRgb Black = qRgb(0, 0, 0);
// The default colours of the colour set.
const QRgb Selected = qRgb(83, 109, 165);
const QRgb SelectedUnfocused = qRgb(107, 107, 107);
const QRgb ActiveLine = qRgb(255, 250, 230);
// Expected both for search results and for terms equal to the selected text.
const QRgb SearchHighlight = qRgb(255, 170, 120);

QString ResourceText(const QString& ARelative)
{
  // The macro has to be a string literal, since the compiler joins it to the path behind it.
  return QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/../../resources/") + ARelative));
}

class PaintFixture : public TEditorFixture
{
public:
  // Without the left margin a row belongs to the text from edge to edge, so a colour count can be
  // compared with the image's full width. Focus is needed because the selection has another colour
  // without it.
  PaintFixture() : TEditorFixture(400, 300)
  {
    Editor->LeftMargin()->SetVisible(false);
    Editor->setFocus();
  }

  void LoadSql() { LoadDefinition(*Editor, ResourceText(QStringLiteral("highlighters/SQL.json"))); }

  // Grabs the viewport alone, without frame and scroll bars, so the image has the same origin as
  // the positions from Top and Left. The grab paints at once and needs no event loop.
  QImage Shot() const { return Editor->viewport()->grab().toImage(); }

  // The picture goes to the test's build folder, to be looked at.
  void Save(const QString& AName) const
  {
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/editor-pictures");
    QDir().mkpath(folder);
    Shot().save(folder + QLatin1Char('/') + AName + QStringLiteral(".png"));
  }

  // Takes its argument as a row counted from the top of the view. That equals the text line as
  // long as nothing is scrolled, wrapped or folded above it; the word wrap test passes row indices
  // instead.
  int Top(int ALine) const { return ALine * Editor->LineHeight(); }
  // The left edge of the 1-based character of the 0-based line.
  int Left(int AChar, int ALine) const { return Editor->ViewPositionToPixels({AChar, ALine + 1}).x(); }
  // A pixel near the top of the character's cell, above the glyphs of small letters.
  QRgb Cell(const QImage& AImage, int AChar, int ALine) const
  {
    return AImage.pixel(Left(AChar, ALine) + Editor->CharWidth() / 2, Top(ALine) + 1);
  }

  void Select(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd)
  {
    // The caret goes to the end of the selection, so that line becomes the active one and shows
    // the active-line colour where it is not selected.
    Editor->SetTextPositionAndSelection(AEnd, ABegin, AEnd);
  }

  // Puts a result straight into the list without running a search, so it can cover any range. The
  // end lies behind the last character: 1 to 7 covers six letters. Highlighting is switched on
  // here too, as the checks depend on it.
  void AddSearchResult(const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd)
  {
    Editor->Search()->SetOption(soHighlightResults, true);
    Editor->Search()->Items().append({ABegin, AEnd});
  }
};

// ATo is exclusive, and a negative value stands for the right edge of the image. AY has to lie
// inside the image.
int CountColour(const QImage& AImage, int AY, QRgb AColour, int AFrom = 0, int ATo = -1)
{
  int count = 0;
  for (int x = AFrom; x < (ATo < 0 ? AImage.width() : ATo); ++x)
    count += AImage.pixel(x, AY) == AColour;
  return count;
}

// Finds text without knowing its exact pixels, whatever smoothing the font gets. The loops use <=
// because bottom() and right() of a QRect are the last pixels inside it. An empty rectangle gives
// 255.
int Darkest(const QImage& AImage, const QRect& ARect)
{
  int darkest = 255;
  for (int y = ARect.top(); y <= ARect.bottom(); ++y)
    for (int x = ARect.left(); x <= ARect.right(); ++x)
      darkest = std::min(darkest, qGray(AImage.pixel(x, y)));
  return darkest;
}

}  // namespace

TEST(EditorPaint, RowColoursOfPlainTextSelectionAndActiveLine)
{
  PaintFixture f;
  ASSERT_TRUE(f.Editor->hasFocus());
  f.Editor->SetText(QStringLiteral("ocean\n\nwaves\nmore"));
  f.Select({3, 0}, {3, 2});
  const QImage image = f.Shot();
  const int width = image.width();
  // The empty line inside the selection: selected from edge to edge.
  EXPECT_EQ(CountColour(image, f.Top(1) + 2, Selected), width);
  // The caret's line in the active-line colour right of its selected part.
  EXPECT_EQ(image.pixel(width - 2, f.Top(2) + 2), ActiveLine);
  // A line without attributes: text in the editor's foreground on white.
  EXPECT_EQ(image.pixel(width - 2, f.Top(3) + 2), White);
  // Character 5 is just behind "more", so the rectangle spans exactly the word. Smoothed glyphs
  // need not reach pure black, hence the limit of 40.
  EXPECT_LT(Darkest(image, QRect(0, f.Top(3), f.Left(5, 3), f.Editor->LineHeight())), 40);
  // Right of the selected end of the first line the selection goes on to the edge.
  EXPECT_EQ(image.pixel(width - 2, f.Top(0) + 2), Selected);
  // The first character lies before the selection, the fourth inside it; the row is not active, so
  // the unselected part is white.
  EXPECT_EQ(f.Cell(image, 1, 0), White);
  EXPECT_EQ(f.Cell(image, 4, 0), Selected);

  // Unfocused, the selection takes its unfocused colour.
  f.Editor->clearFocus();
  EXPECT_EQ(CountColour(f.Shot(), f.Top(1) + 2, SelectedUnfocused), width);
}

TEST(EditorPaint, SimilarTermsFollowTheirCaseOption)
{
  for (const bool caseSensitive : {false, true})
  {
    PaintFixture f;
    f.LoadSql();
    f.Editor->SetText(QStringLiteral("abc ABC xyz\nabc"));
    f.Editor->Selection()->SetOption(soTermsCaseSensitive, caseSensitive);
    // Selects the first "abc"; no search is run, so highlights come from the selection alone.
    // "ABC" starts at character 5 and depends on the option, the "abc" of the next line matches
    // either way, and "xyz" at character 9 must stay plain.
    f.Select({1, 0}, {4, 0});
    const QImage image = f.Shot();
    EXPECT_EQ(f.Cell(image, 5, 0) == SearchHighlight, !caseSensitive) << caseSensitive;
    EXPECT_EQ(f.Cell(image, 1, 1), SearchHighlight) << caseSensitive;
    EXPECT_NE(f.Cell(image, 9, 0), SearchHighlight) << caseSensitive;
  }
}

TEST(EditorPaint, BookmarkedLineColoursEveryTokenButOnTheActiveLine)
{
  PaintFixture f;
  f.LoadSql();
  // The low byte of a TColor is red, so this is red 255, green 192, blue 0.
  const TColor bookmark = 0x00C0FF;
  f.Editor->Colors()->SetBookmarkLineBackground(bookmark);
  f.Editor->SetText(QStringLiteral("select x from t\nselect y"));
  for (int line : {0, 1})
  {
    auto mark = std::make_unique<TRodiziziMark>(f.Editor);
    mark->Line = line;
    // The list takes over ownership of the mark.
    f.Editor->Bookmarks()->Add(std::move(mark));
  }
  // Both lines carry a bookmark, and the caret makes the second one active; there the active-line
  // colour has to win.
  f.Editor->SetTextPosition({1, 1});
  const QImage image = f.Shot();
  // One spot each in the first keyword, the space behind it, the name and the second keyword, so a
  // token painted with its own background would show.
  for (int c : {1, 7, 8, 12})
    EXPECT_EQ(f.Cell(image, c, 0), ColorToQColor(bookmark).rgb()) << c;
  EXPECT_EQ(f.Cell(image, 1, 1), ActiveLine);
}

TEST(EditorPaint, SplitRunDrawsItsSelectedPartOverSearchResults)
{
  PaintFixture f;
  f.Editor->SetText(QStringLiteral("aaaaaa\nbbb"));
  // The result spans all six letters while the selection takes 3 to 5, which cuts the run into
  // three pieces: highlighted, selected, highlighted.
  f.AddSearchResult({1, 0}, {7, 0});
  f.Select({3, 0}, {6, 0});
  QImage image = f.Shot();
  const QRgb expected[] = {SearchHighlight, SearchHighlight, Selected, Selected, Selected, SearchHighlight};
  for (int c = 1; c <= 6; ++c)
    EXPECT_EQ(f.Cell(image, c, 0), expected[c - 1]) << c;

  // A result inside the selection is not highlighted.
  f.Select({1, 0}, {7, 0});
  image = f.Shot();
  for (int c = 1; c <= 6; ++c)
    EXPECT_EQ(f.Cell(image, c, 0), Selected) << c;

  // Unfocused: a wholly selected run in the unfocused colour, the selected part of a
  // split run in the focused one.
  f.Editor->clearFocus();
  EXPECT_EQ(f.Cell(f.Shot(), 3, 0), SelectedUnfocused);
  // Now letters 3 and 4 alone are selected, so the run is split again and letter 5 goes back to
  // the search colour.
  f.Select({3, 0}, {5, 0});
  image = f.Shot();
  EXPECT_EQ(f.Cell(image, 3, 0), Selected);
  EXPECT_EQ(f.Cell(image, 5, 0), SearchHighlight);
}

TEST(EditorPaint, ToEndOfLineLeavesTheRestOfASelectedLineUnselected)
{
  for (const bool toEndOfLine : {false, true})
  {
    PaintFixture f;
    f.Editor->SetText(QStringLiteral("ab\ncd\nef"));
    f.Editor->Selection()->SetOption(soToEndOfLine, toEndOfLine);
    f.Select({1, 0}, {2, 1});
    const QImage image = f.Shot();
    EXPECT_EQ(f.Cell(image, 2, 0), Selected);
    EXPECT_EQ(image.pixel(image.width() - 2, f.Top(0) + 2), toEndOfLine ? White : Selected) << toEndOfLine;
  }
}

TEST(EditorPaint, ColumnSelectionCoversItsColumnsOnEveryRow)
{
  PaintFixture f;
  f.Editor->SetText(QStringLiteral("abcdef\nab\nabcdefgh"));
  f.Editor->Selection()->SetMode(smColumn);
  // The end column is exclusive, so columns 2 to 4 are covered. The middle line has two
  // characters, yet its columns 3 and 4 must be painted as selected too.
  f.Select({2, 0}, {5, 2});
  const QImage image = f.Shot();
  for (int line : {0, 1, 2})
  {
    EXPECT_EQ(f.Cell(image, 1, line), line == 2 ? ActiveLine : White) << line;
    for (int c = 2; c <= 4; ++c)
      EXPECT_EQ(f.Cell(image, c, line), Selected) << line << " " << c;
    EXPECT_NE(f.Cell(image, 5, line), Selected) << line;
  }
}

TEST(EditorPaint, CollapsedBeginEndShowsFirstAndLastLine)
{
  PaintFixture f;
  f.LoadSql();
  f.Editor->CodeFolding()->SetVisible(true);
  f.Editor->SetText(QStringLiteral("begin -- c\n  x = 1;\n  end;\nselect"));
  f.Editor->RescanCodeFoldingRanges();
  // Range lookup counts lines from 1. A null range must not reach the collapse call below, so the
  // test stops here if the definition yields none.
  ASSERT_NE(f.Editor->CodeFoldingRangeForLine(1), nullptr);
  f.Editor->CodeFoldingCollapse(f.Editor->CodeFoldingRangeForLine(1));
  // Moves the caret to "select", as in the comparison editor, so the first row is inactive in both
  // pictures.
  f.Editor->SetTextPosition({1, 3});
  const int left = f.Editor->LeftMarginWidth();
  // The text only: the collapsed row goes on with the hint indicator.
  const int width = int(QStringLiteral("begin..end;").size()) * f.Editor->CharWidth();
  const QImage folded = f.Shot().copy(left, 0, width, f.Editor->LineHeight());

  // The reference is an editor holding the expected text literally: the first line's keyword, two
  // dots and the last line's "end;" without its indentation or the comment behind "begin". Folding
  // is visible here as well, so both texts start at the same offset.
  PaintFixture plain;
  plain.LoadSql();
  plain.Editor->CodeFolding()->SetVisible(true);
  plain.Editor->SetText(QStringLiteral("begin..end;\nselect"));
  plain.Editor->SetTextPosition({1, 1});
  EXPECT_EQ(folded, plain.Shot().copy(left, 0, width, f.Editor->LineHeight()));
}

TEST(EditorPaint, NullCharacterShowsInAnInverseBoxOnlyWithItsOption)
{
  for (const bool show : {true, false})
  {
    PaintFixture f;
    f.Editor->SetOption(eoShowNullCharacters, show);
    // The special character is the second of three, so character 3 begins where its box ends.
    f.Editor->SetText(QString::fromUtf16(u"a\u001Aa\nx"));
    // Takes the active-line colour off the first row.
    f.Editor->SetTextPosition({1, 1});
    const QImage image = f.Shot();
    // The box is filled in the editor's foreground down to a pixel above the row's bottom.
    const int boxPixels = CountColour(image, f.Top(1) - 2, Black);
    if (show)
      EXPECT_GE(boxPixels, 2 * f.Editor->CharWidth());
    else
      EXPECT_EQ(boxPixels, 0);
    // Compares widths with the option: drawn as a box, the character takes more than one cell;
    // otherwise one at most.
    EXPECT_EQ(f.Left(3, 0) - f.Left(2, 0) > f.Editor->CharWidth(), show);
  }
}

TEST(EditorPaint, SpaceDotsTabArrowsAndLineBreaks)
{
  PaintFixture f;
  f.Editor->SpecialChars()->SetVisible(true);
  f.Editor->SpecialChars()->SetOptions({});
  f.Editor->SpecialChars()->SetStyle(scsSolid);
  f.Editor->SpecialChars()->LineBreak()->SetVisible(true);
  f.Editor->SpecialChars()->LineBreak()->SetStyle(eolArrow);
  f.Editor->SetText(QStringLiteral("a  b\n\tc\nlast"));
  f.Editor->SetTextPosition({1, 1});
  QImage image = f.Shot();
  const int w = f.Editor->CharWidth();
  const int middle = f.Editor->LineHeight() / 2;
  // Each space shows a dot two pixels wide and two high in the middle of its cell: x and x + 1 are
  // black, x + 2 is background again.
  for (int k = 0; k < 2; ++k)
  {
    const int x = f.Left(2, 0) + w / 2 + k * w;
    EXPECT_EQ(image.pixel(x, f.Top(0) + middle), Black) << k;
    EXPECT_EQ(image.pixel(x + 1, f.Top(0) + middle + 1), Black) << k;
    EXPECT_EQ(image.pixel(x + 2, f.Top(0) + middle), White) << k;
  }
  // The tab's arrow: a shaft through the middle of the row up to two pixels before the stop.
  const int stop = f.Left(2, 1);
  EXPECT_EQ(image.pixel(f.Left(1, 1) + 3, f.Top(1) + middle), Black);
  EXPECT_EQ(image.pixel(stop - 3, f.Top(1) + middle), Black);
  // Near the top of the row the same column stays free, which tells an arrow from a filled block.
  EXPECT_NE(image.pixel(stop - 3, f.Top(1) + 2), Black);
  // The line break: an arrow's shaft six pixels right of the text's end.
  EXPECT_EQ(image.pixel(f.Left(5, 0) + 6, f.Top(0) + 4), Black);
  // The last line has no break behind it, so it shows no arrow until eoTrailingLineBreak asks for
  // one.
  const int lastShaft = f.Left(5, 2) + 6;
  EXPECT_NE(image.pixel(lastShaft, f.Top(2) + 4), Black);

  f.Editor->SetOption(eoTrailingLineBreak, true);
  image = f.Shot();
  EXPECT_EQ(image.pixel(lastShaft, f.Top(2) + 4), Black);
}

// A wrapped line breaks only once, after its last row: the rows before show no line-break
// glyph where the wrap cut them.
TEST(EditorPaint, WrappedRowsShowTheLineBreakOnlyAtTheLinesEnd)
{
  PaintFixture f;
  f.Editor->SpecialChars()->SetVisible(true);
  f.Editor->SpecialChars()->LineBreak()->SetVisible(true);
  f.Editor->SpecialChars()->LineBreak()->SetStyle(eolCRLF);
  // The margin still sets the wrap width but draws no line of its own, which could otherwise be
  // counted among the glyph's pixels.
  f.Editor->RightMargin()->SetVisible(false);
  f.Editor->RightMargin()->SetPosition(10);
  f.Editor->WordWrap()->SetWidth(wwwRightMargin);
  f.Editor->WordWrap()->SetActive(true);
  f.Editor->SetText(QStringLiteral("abc defgh ijklmnop qrs\nnext\nlast"));
  f.Editor->SetTextPosition({1, 2});
  // At ten characters the first line becomes "abc defgh ", "ijklmnop " and "qrs"; with the two
  // other lines that makes five rows. The character counts 10, 9 and 3 below come from this split.
  ASSERT_EQ(f.Editor->LineNumbersCount(), 5);
  const QImage image = f.Shot();
  const int w = f.Editor->CharWidth();
  // The glyph is a box of the text colour right of the row's last character.
  auto boxPixels = [&](int ARow, int AChars) {
    int count = 0;
    for (int y = f.Top(ARow); y < f.Top(ARow + 1); ++y)
      count += CountColour(image, y, Black, f.Left(1, ARow) + AChars * w + 1);
    return count;
  };
  EXPECT_EQ(boxPixels(0, 10), 0) << "first row of the wrapped line";
  EXPECT_EQ(boxPixels(1, 9), 0) << "second row of the wrapped line";
  EXPECT_GT(boxPixels(2, 3), 0) << "its last row";
  EXPECT_GT(boxPixels(3, 4), 0) << "the next line";
  f.Save(QStringLiteral("wrapped-line-breaks"));
}

TEST(EditorPaint, UnderlineStylesDrawAtTheirRows)
{
  struct TCase
  {
    TRodiziziUnderline Underline;
    std::vector<int> RowsFromBottom;
  };
  // Rows count upwards from the bottom of the text line, 1 being its last pixel row. The double
  // line leaves row 2 free between its strokes, and a wave moves through all three rows.
  const TCase cases[] = {
    {ulUnderline, {1}},
    {ulDoubleUnderline, {1, 3}},
    {ulWaveLine, {1, 2, 3}},
    {ulWavyZigzag, {1, 2, 3}},
  };
  const QRgb red = qRgb(255, 0, 0);
  for (const TCase& c : cases)
  {
    PaintFixture f;
    f.Editor->OnCustomTokenAttribute = [&](TCustomRodizizi*, const QString&, int ALine, int, TColor&, TColor&,
                                           TFontStyles&, TRodiziziUnderline& AUnderline, TColor& AColor) {
      if (ALine == 0)
      {
        AUnderline = c.Underline;
        AColor = 0x0000FF;
      }
    };
    f.LoadSql();
    f.Editor->SetText(QStringLiteral("select\nx"));
    f.Editor->SetTextPosition({1, 1});
    const QImage image = f.Shot();
    const int bottom = f.Top(1);
    // Row 4 is in no list, so it checks that no style reaches higher.
    for (int row = 1; row <= 4; ++row)
    {
      const bool expected = std::find(c.RowsFromBottom.begin(), c.RowsFromBottom.end(), row) != c.RowsFromBottom.end();
      // Looks for any red pixel up to the end of "select", because a wave touches each of its rows
      // at some columns but not at others.
      EXPECT_EQ(CountColour(image, bottom - row, red, 0, f.Left(7, 0)) > 0, expected)
        << int(c.Underline) << " row " << row;
    }
  }
}

TEST(EditorPaint, OnlyRowsInsideTheDamagedRectangleArePainted)
{
  PaintFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(30));
  std::vector<int> painted;
  f.Editor->OnAfterLinePaint = [&](TCustomRodizizi*, QPainter*, const QRect&, int ALine, bool) {
    painted.push_back(ALine);
  };
  // A full repaint first, so that work left over from the setup does not show up in the list after
  // it is cleared.
  f.Editor->viewport()->repaint();
  painted.clear();
  // Two pixels high and wholly inside row 4, so exactly one line may report.
  f.Editor->viewport()->repaint(QRect(0, f.Top(4) + 1, 50, 2));
  EXPECT_EQ(painted, std::vector<int>{4});

  painted.clear();
  // While the lock is held, a forced repaint reports no line either.
  f.Editor->SetPaintLock(1);
  f.Editor->viewport()->repaint();
  EXPECT_TRUE(painted.empty());
  f.Editor->SetPaintLock(0);
  f.Editor->Lines()->SetShowProgress(true);
  int progress = 0;
  f.Editor->OnLoadingProgress = [&](TCustomRodizizi*) { ++progress; };
  // While progress is shown, a repaint calls the progress handler once in place of painting lines.
  f.Editor->viewport()->repaint();
  EXPECT_TRUE(painted.empty());
  EXPECT_EQ(progress, 1);
}

TEST(EditorPaint, LineHighlightColoursTheWholeRow)
{
  PaintFixture f;
  TRodiziziHighlightLineItem* item = f.Editor->HighlightLine()->Items().Add();
  item->SetPattern(QStringLiteral("^--"));
  item->SetBackground(0x00FF00);
  TRodiziziHighlightLineItem* broken = f.Editor->HighlightLine()->Items().Add();
  // An unclosed bracket is not a valid pattern. It must neither disturb the valid item nor be
  // taken as literal text: the third line contains just these characters and stays white.
  broken->SetPattern(QStringLiteral("(unclosed"));
  broken->SetBackground(0x0000FF);
  f.Editor->HighlightLine()->SetActive(true);
  f.Editor->SetText(QStringLiteral("-- note\nselect\n(unclosed"));
  f.Editor->SetTextPosition({1, 1});
  const QImage image = f.Shot();
  // Read near the right edge, far behind the text, since the highlight has to fill the row and not
  // just the match.
  EXPECT_EQ(image.pixel(image.width() - 2, f.Top(0) + 2), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(image.width() - 2, f.Top(2) + 2), White);
}

TEST(EditorPaint, MinimapMarksTheVisibleRowsAndKeepsItsPicture)
{
  PaintFixture f;
  f.Editor->Colors()->SetMinimapVisibleRows(0x00FF00);
  f.Editor->Minimap()->SetVisible(true);
  // Big enough for rows of a few pixels; its row height is measured when the editor's
  // size changes.
  f.Editor->Fonts()->Minimap()->SetSize(4);
  f.Editor->resize(f.Editor->width() - 1, f.Editor->height());
  f.Editor->SetText(TEditorFixture::NumberedLines(300));
  const QImage first = f.Shot();
  const int right = first.width() - 3;
  const int charHeight = f.Editor->Minimap()->CharHeight;
  // With a height of 0 the check further down would read the topmost row instead of one below the
  // marked area.
  ASSERT_GT(charHeight, 0);
  EXPECT_EQ(first.pixel(right, 1), qRgb(0, 255, 0));
  // Three minimap rows below the visible part of the text, so the marking must have ended.
  EXPECT_EQ(first.pixel(right, (f.Editor->VisibleLineCount() + 3) * charHeight), White);
  // Painted again from the kept picture, it looks the same.
  EXPECT_EQ(f.Shot(), first);
  f.Save(QStringLiteral("minimap"));
}

// Word wrap lays long lines out by measuring them, so it gets the shorter of them.
TEST(EditorPaint, BadInputPaintsWithinItsRows)
{
  // Control characters, surrogates without a partner, right-to-left text mixed with wide and
  // combined characters, and zero-width spaces, single and in a row.
  const QString lines[] = {
    QString::fromUtf16(u"\u0001\u0002\u0007\u001B\u001F end"),
    QString(QChar(0xD800)) + QStringLiteral("lone") + QChar(0xDC00) + QChar(0xD83D),
    QString::fromUtf16(u"abc \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u4E2D\u6587 \U0001F600 e\u0301"),
    QString::fromUtf16(u"zero\u200Bwidth\u200B\u200B\u200Bend"),
  };
  for (const bool wrap : {false, true})
  {
    PaintFixture f;
    f.LoadSql();
    f.Editor->SetOption(eoShowZeroWidthSpaces, true);
    f.Editor->RightMargin()->SetVisible(false);
    f.Editor->WordWrap()->SetActive(wrap);
    QStringList text(std::begin(lines), std::end(lines));
    const int longToken = wrap ? 5000 : 100000;
    text << QStringLiteral("a ") + QString(longToken, QLatin1Char('y')) + QStringLiteral(" b");
    // The line of 1048576 characters is added without word wrap alone, for the reason given above.
    if (!wrap)
      text << QString(1 << 20, QLatin1Char('x'));
    text << QStringLiteral("after");
    f.Editor->SetText(text.join(QLatin1Char('\n')));
    f.Editor->SetTextPosition({1, 0});
    for (const int scrolled : {0, 500})
    {
      // Scrolling by 500 makes painting begin inside the long lines. Wrapped text fits the width
      // and stays at 0.
      f.Editor->SetHorizontalScrollPosition(wrap ? 0 : scrolled);
      const QImage image = f.Shot();
      ASSERT_FALSE(image.isNull());
      // Below the text nothing but the editor's background.
      const int below = f.Top(f.Editor->LineNumbersCount() - f.Editor->TopLine() + 1) + 1;
      // Wrapped, the long token can fill the whole view, and then there is nothing below the text
      // to check.
      if (below < image.height())
      {
        EXPECT_EQ(CountColour(image, below, White), image.width()) << wrap;
      }
    }
  }
}

// The main states as pictures, to be looked at.
TEST(EditorPaint, Pictures)
{
  const QString script = QStringLiteral(
    "/* Totals per customer */\n"
    "SELECT c.id, c.name, SUM(o.amount) AS total -- sum\n"
    "  FROM customers c JOIN orders o ON o.customer_id = c.id\n"
    " WHERE o.status <> 'cancelled' AND o.amount > 10.5\n"
    " GROUP BY c.id, c.name;\n"
    "\n"
    "EXECUTE BLOCK AS\n"
    "BEGIN -- body\n"
    "  INSERT INTO log VALUES ('x');\n"
    "END;\n");
  // Shared start for the pictures. Each block below makes its own fixture, so options set for one
  // picture do not carry over to the next.
  auto make = [&](PaintFixture& f) {
    f.LoadSql();
    LoadTheme(*f.Editor, ResourceText(QStringLiteral("themes/Classic.json")));
    f.Editor->SetText(script);
    f.Editor->SetTextPosition({1, 3});
  };
  {
    PaintFixture f;
    make(f);
    f.Save(QStringLiteral("highlighted"));
    f.Select({8, 1}, {15, 3});
    f.Save(QStringLiteral("selection-normal"));
    f.Editor->clearFocus();
    f.Save(QStringLiteral("selection-unfocused"));
  }
  {
    PaintFixture f;
    make(f);
    f.Editor->Selection()->SetMode(smColumn);
    f.Select({4, 1}, {12, 4});
    f.Save(QStringLiteral("selection-column"));
  }
  {
    PaintFixture f;
    make(f);
    f.Editor->Selection()->SetOption(soTermsCaseSensitive, false);
    // Selects "id" in the GROUP BY line, while the two results are placed by hand in other lines.
    f.Select({13, 4}, {15, 4});
    f.AddSearchResult({1, 1}, {7, 1});
    f.AddSearchResult({20, 2}, {26, 2});
    f.Save(QStringLiteral("similar-terms-and-search"));
  }
  {
    PaintFixture f;
    make(f);
    f.Editor->SpecialChars()->SetVisible(true);
    f.Editor->SpecialChars()->LineBreak()->SetVisible(true);
    f.Editor->SetOption(eoShowZeroWidthSpaces, true);
    f.Editor->SetText(QString::fromUtf16(u"a  b\tc\t\td\n\u001A null \u0001\u0002 ctrl\nzero\u200Bwidth\nend"));
    // Runs from the line of control characters into the one with the zero-width space, so selected
    // and unselected marks appear in one picture.
    f.Select({3, 2}, {2, 3});
    f.Save(QStringLiteral("special-chars"));
  }
  {
    PaintFixture f;
    make(f);
    f.Editor->RightMargin()->SetPosition(30);
    f.Editor->WordWrap()->SetWidth(wwwRightMargin);
    f.Editor->WordWrap()->SetActive(true);
    f.Save(QStringLiteral("word-wrap"));
  }
  {
    PaintFixture f;
    make(f);
    f.Editor->CodeFolding()->SetVisible(true);
    f.Editor->RescanCodeFoldingRanges();
    // The picture is saved even when no range starts at that line; it then shows the block open.
    if (TRodiziziCodeFoldingRange* range = f.Editor->CodeFoldingRangeForLine(8))
      f.Editor->CodeFoldingCollapse(range);
    f.Save(QStringLiteral("collapsed"));
  }
  {
    PaintFixture f;
    make(f);
    f.Editor->SetText(QString::fromUtf16(u"-- \u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD\nSELECT '\u0645\u0631\u062D\u0628\u0627' FROM t;"));
    // Characters 5 to 7 lie inside the first right-to-left word, where the order in the text and
    // the order on the screen differ.
    f.Select({5, 0}, {8, 0});
    f.Save(QStringLiteral("right-to-left"));
  }
}
