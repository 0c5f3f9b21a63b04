#include "EditorFixture.h"
#include "EditorTestAccess.h"

#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.Caret.NonBlinking.h"
#include "rodizizi/control/Rodizizi.Caret.Offsets.h"
#include "rodizizi/control/Rodizizi.Caret.Styles.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QPainter>
#include <QStyleHints>
#include <QUrl>

TEST(RodiziziCarets, CaretCellPerStyle)
{
  struct TCase
  {
    TRodiziziCaretStyle Style;
    // In units of the character width W and the row height H, with the offsets.
    std::function<QRect(QPoint, int, int)> Expected;
  };
  // P is the corner of the character cell. The vertical styles start at P.x(), the others one
  // pixel to the right, and the 3 is the top offset set in the loop. For a row height of 20 the
  // half block starts at P.y() + 13 and is 10 high, the lower half of the row.
  const TCase cases[] = {
    {csVerticalLine, [](QPoint P, int, int H) { return QRect(P.x(), P.y() + 3, 2, H); }},
    {csThinVerticalLine, [](QPoint P, int, int H) { return QRect(P.x(), P.y() + 3, 1, H); }},
    {csHorizontalLine, [](QPoint P, int W, int H) { return QRect(P.x() + 1, P.y() + H + 3, W, 2); }},
    {csThinHorizontalLine, [](QPoint P, int W, int H) { return QRect(P.x() + 1, P.y() + H + 3, W, 1); }},
    {csHalfBlock, [](QPoint P, int W, int H) { return QRect(P.x() + 1, P.y() + 3 + H / 2, W, H / 2); }},
    {csBlock, [](QPoint P, int W, int H) { return QRect(P.x() + 1, P.y() + 3, W, H); }},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->SetText(QStringLiteral("abc\ndef"));
    // Not zero, so that a rectangle computed without the offset fails.
    f.Editor->Caret()->Offsets()->SetTop(3);
    // The style goes into the overwrite slot, so the editor has to be in overwrite mode for it to
    // count.
    f.Editor->Caret()->Styles()->SetOverwrite(c.Style);
    f.Editor->SetOvertypeMode(omOverwrite);
    f.Editor->SetAlwaysShowCaret(true);
    f.Editor->SetTextPosition({2, 1});
    const QPoint pixels = f.Editor->ViewPositionToPixels(f.Editor->ViewPosition());
    EXPECT_EQ(f.Editor->CaretRect(), c.Expected(pixels, f.Editor->CharWidth(), f.Editor->LineHeight())) << c.Style;
    EXPECT_TRUE(f.Editor->CaretShown());
    const QRectF reported = f.Editor->inputMethodQuery(Qt::ImCursorRectangle).toRectF();
    // The size alone is compared with what input methods are told, not the position.
    EXPECT_EQ(reported.size(), QSizeF(f.Editor->CaretRect().size()));
  }
}

TEST(RodiziziCarets, CaretHidesOutsideTheTextAndWaitsForThePaintLock)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(100));
  f.Editor->SetAlwaysShowCaret(true);
  int changes = 0;
  QList<QPoint> reported;
  f.Editor->OnCaretChanged = [&](TCustomRodizizi*, int X, int Y, int) {
    ++changes;
    reported << QPoint(X, Y);
  };
  f.Editor->SetTextPosition({3, 4});
  // Setting the same position again must not fire a second event.
  f.Editor->SetTextPosition({3, 4});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(reported.last(), QPoint(3, 5));
  const QRect before = f.Editor->CaretRect();

  // While the paint lock is held the caret moves, but its rectangle stays and no event fires.
  // Releasing the lock catches up on both, with one event.
  f.Editor->IncPaintLock();
  f.Editor->SetTextPosition({1, 5});
  EXPECT_EQ(f.Editor->CaretRect(), before);
  EXPECT_EQ(changes, 1);
  f.Editor->DecPaintLock();
  EXPECT_NE(f.Editor->CaretRect(), before);
  EXPECT_EQ(changes, 2);

  // The caret is in row 6, so a view that starts at row 50 has scrolled it away; it shows again
  // once row 1 is back on top.
  f.Editor->SetTopLine(50);
  f.Editor->UpdateCaret();
  EXPECT_FALSE(f.Editor->CaretShown());
  f.Editor->SetTopLine(1);
  f.Editor->UpdateCaret();
  EXPECT_TRUE(f.Editor->CaretShown());
  // Switched off, the caret stays hidden even with SetAlwaysShowCaret on and after a move into
  // view.
  f.Editor->Caret()->SetVisible(false);
  f.Editor->SetTextPosition({1, 6});
  EXPECT_FALSE(f.Editor->CaretShown());
}

TEST(RodiziziCarets, ViewPositionClamps)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("abc\n\tx\nlast"));
  struct TCase
  {
    TRodiziziViewPosition Value;
    TRodiziziViewPosition Stored;
  };
  // A row below the text goes to the end of the last row: {2, 9} becomes {5, 3}, behind "last".
  // Row 2 is a tab of two columns and an x, so it ends at column 4 and {30, 2} becomes {4, 2}.
  // Column 2 there lies inside the tab and is kept as it is. Values below 1 are raised to 1.
  const TCase cases[] = {
    {{2, 9}, {5, 3}}, {{0, 0}, {1, 1}}, {{-4, -4}, {1, 1}}, {{9, 1}, {4, 1}},
    {{30, 2}, {4, 2}}, {{2, 2}, {2, 2}}, {{3, 3}, {3, 3}},
  };
  for (const TCase& c : cases)
  {
    f.Editor->SetViewPosition(c.Value);
    EXPECT_EQ(f.Editor->ViewPosition(), c.Stored) << c.Value.Column << "," << c.Value.Row;
  }
  // With this option the end of the row no longer limits the column.
  f.Editor->Scroll()->SetOption(soPastEndOfLine, true);
  f.Editor->SetViewPosition({9, 1});
  EXPECT_EQ(f.Editor->ViewPosition(), (TRodiziziViewPosition{9, 1}));
}

TEST(RodiziziCarets, ExtraCaretsStaySortedAndUnique)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(6));
  // Five calls leave three carets: the second {5, 1} is a duplicate, and row 40 is below the six
  // lines. The order is by row, then by column, whatever the order of the calls.
  f.Editor->AddCaret({5, 1});
  f.Editor->AddCaret({2, 3});
  f.Editor->AddCaret({1, 1});
  f.Editor->AddCaret({5, 1});
  f.Editor->AddCaret({1, 40});
  ASSERT_EQ(f.Editor->MultiCaretCount(), 3);
  EXPECT_EQ(f.Editor->MultiCaret(0), (TRodiziziViewPosition{1, 1}));
  EXPECT_EQ(f.Editor->MultiCaret(1), (TRodiziziViewPosition{5, 1}));
  EXPECT_EQ(f.Editor->MultiCaret(2), (TRodiziziViewPosition{2, 3}));
  // Every caret has an anchor of its own: where it stands.
  EXPECT_EQ(f.Editor->MultiCaretSelectionBegin(2), (TRodiziziTextPosition{2, 2}));
  // The ordinary caret gives way while there are extra ones.
  EXPECT_FALSE(f.Editor->CaretShown());
  // A flash time of 0 means that the platform wants no blinking, and then the timer need not run.
  EXPECT_TRUE(TRodiziziTestAccess::MultiCaretTimerActive(*f.Editor) || QGuiApplication::styleHints()->cursorFlashTime() == 0);

  TEditorFixture column;
  column.Editor->SetText(TEditorFixture::NumberedLines(8));
  column.Editor->SetViewPosition({3, 6});
  // Fills the column between the caret and the given position, both included: rows 6 up to 2 make
  // five carets, listed from the top.
  column.Editor->AddMultipleCarets({3, 2});
  ASSERT_EQ(column.Editor->MultiCaretCount(), 5);
  for (int i = 0; i < 5; ++i)
    EXPECT_EQ(column.Editor->MultiCaret(i), (TRodiziziViewPosition{3, 2 + i}));
}

TEST(RodiziziCarets, DuplicateCaretsCollapseAndOneEndsMultiEditing)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(6));
  f.Editor->AddCaret({1, 2});
  f.Editor->AddCaret({1, 4});
  f.Editor->AddCaret({2, 5});
  // Appended through the test access, these get past the checks seen in AddCaret: one is a
  // duplicate, the other lies below the last row.
  TRodiziziTestAccess::AppendCaret(*f.Editor, {1, 4});
  TRodiziziTestAccess::AppendCaret(*f.Editor, {1, 99});
  f.Editor->RemoveDuplicateMultiCarets();
  ASSERT_EQ(f.Editor->MultiCaretCount(), 3);
  EXPECT_EQ(f.Editor->MultiCaret(1), (TRodiziziViewPosition{1, 4}));

  TEditorFixture two;
  two.Editor->SetText(TEditorFixture::NumberedLines(6));
  two.Editor->AddCaret({1, 2});
  two.Editor->AddCaret({3, 3});
  TRodiziziTestAccess::AppendCaret(*two.Editor, {3, 3});
  two.Editor->RemoveDuplicateMultiCarets();
  // Two different carets remain, so multi-editing goes on.
  EXPECT_EQ(two.Editor->MultiCaretCount(), 2);
  TRodiziziTestAccess::AppendCaret(*two.Editor, {1, 99});
  // With one line of text left, rows 2, 3 and 99 no longer exist. No extra caret may survive, and
  // the blink timer has to stop with them.
  two.Editor->SetText(QStringLiteral("one"));
  two.Editor->RemoveDuplicateMultiCarets();
  EXPECT_EQ(two.Editor->MultiCaretCount(), 0);
  EXPECT_FALSE(TRodiziziTestAccess::MultiCaretTimerActive(*two.Editor));
}

TEST(RodiziziCarets, ScrollingTheCaretIntoView)
{
  TEditorFixture f;
  // Rows 1 to 200 are short, and row 201 is 300 characters wide for the horizontal part.
  f.Editor->SetText(TEditorFixture::NumberedLines(200) + QLatin1Char('\n') + QString(300, QLatin1Char('x')));
  const int visible = f.Editor->VisibleLineCount();
  f.Editor->SetTextPosition({1, 120});
  EXPECT_EQ(f.Editor->TopLine(), 121 - visible + 1);
  f.Editor->SetViewPosition({1, 3});
  f.Editor->SetTopLine(100);
  // True asks for the caret in the middle of the view. Half a page above row 3 would be before the
  // text, so the top line stops at 1.
  f.Editor->EnsureCursorPositionVisible(true);
  EXPECT_EQ(f.Editor->TopLine(), 1);
  f.Editor->SetViewPosition({1, 90});
  f.Editor->SetTopLine(150);
  f.Editor->EnsureCursorPositionVisible(true);
  // With 20 visible rows this is 81, which leaves row 90 about halfway down.
  EXPECT_EQ(f.Editor->TopLine(), 90 - visible / 2 + 1);

  // Far right, then back at the left edge: fully left again.
  f.Editor->SetTextPosition({290, 200});
  EXPECT_GT(f.Editor->HorizontalScrollPosition(), 0);
  f.Editor->SetTextPosition({1, 200});
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), 0);
  f.Editor->MoveCaretToEnd();
  // One past the last of the 300 characters.
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{301, 200}));
  f.Editor->MoveCaretToBeginning();
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{1, 0}));
  EXPECT_EQ(f.Editor->TopLine(), 1);
}

namespace {

struct TCursorOverride
{
  void Cursor(QObject*, const TRodiziziTextPosition& APosition, TCursor& ACursor)
  {
    if (APosition.Line == 1)
      ACursor = Qt::WaitCursor;
  }
};

}  // namespace

TEST(RodiziziCarets, PointerShapeFollowsWhatIsUnderIt)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("first line\nsecond line"));
  const int lineHeight = f.Editor->LineHeight();
  // Ten pixels into the text, clear of the margin.
  const int textX = f.Editor->LeftMarginWidth() + 10;
  const auto shape = [&](QPoint APoint) { return TRodiziziTestAccess::MouseCursorAt(*f.Editor, APoint).shape(); };
  EXPECT_EQ(shape({5, 2}), f.Editor->LeftMargin()->Cursor);
  EXPECT_EQ(shape({textX, 2}), Qt::IBeamCursor);
  // The state is set directly, so no link has to be in the text.
  TRodiziziTestAccess::SetOverURI(*f.Editor, true);
  EXPECT_EQ(shape({textX, 2}), Qt::PointingHandCursor);
  TRodiziziTestAccess::SetOverURI(*f.Editor, false);
  f.Editor->SetSelectionBeginPosition({1, 0});
  f.Editor->SetSelectionEndPosition({6, 0});
  // Two pixels into the text lies on the first character, which is now selected.
  EXPECT_EQ(shape({f.Editor->LeftMarginWidth() + 2, 2}), Qt::ArrowCursor);
  // The handlers have the last word.
  TCursorOverride listener;
  f.Editor->KeyboardHandler()->AddMouseCursorHandler(MakeMethod<&TCursorOverride::Cursor>(&listener));
  EXPECT_EQ(shape({textX, lineHeight + 2}), Qt::WaitCursor);
  // Over the margin the handler changes nothing, even beside the line it reacts to.
  EXPECT_EQ(shape({5, lineHeight + 2}), f.Editor->LeftMargin()->Cursor);
}

TEST(RodiziziCarets, OnlyWebAndMailLinksOpen)
{
  QList<QUrl> opened;
  // The opener is shared by all editors and is replaced by a recorder here, so a copy is kept to
  // put back afterwards. No link is really opened by this test.
  const auto saved = TCustomRodizizi::LinkOpener();
  TCustomRodizizi::LinkOpener() = [&](const QUrl& AUrl) {
    opened << AUrl;
    return true;
  };
  TEditorFixture f;
  // None of these may reach the opener: other schemes, a bare file name, a drive path, and an http
  // address without a host.
  const QString refused[] = {QStringLiteral("file:///etc/passwd"), QStringLiteral("calc.exe"),
                             QStringLiteral("javascript:alert(1)"), QStringLiteral("C:\\Windows\\notepad.exe"),
                             QStringLiteral("http://"), QStringLiteral("smb://host/share")};
  for (const QString& link : refused)
    f.Editor->OpenLink(link);
  EXPECT_TRUE(opened.isEmpty());
  f.Editor->OpenLink(QStringLiteral("https://firebirdsql.org/en/"));
  f.Editor->OpenLink(QStringLiteral("mailto:admin@example.com"));
  f.Editor->OpenLink(QStringLiteral("ftp://ftp.example.com/x"));
  f.Editor->OpenLink(QStringLiteral("www.example.com"));
  // Put back before the ASSERT, which would leave the test early and keep the recorder in place
  // for later ones.
  TCustomRodizizi::LinkOpener() = saved;
  ASSERT_EQ(opened.size(), 4);
  EXPECT_EQ(opened[0].host(), QStringLiteral("firebirdsql.org"));
  EXPECT_EQ(opened[1].scheme(), QStringLiteral("mailto"));
  // An address that starts with www and has no scheme is opened with http.
  EXPECT_EQ(opened[3].toString(), QStringLiteral("http://www.example.com"));
}

// A drawn caret shows the slice of its style, the character under it in the foreground
// colour on the background colour.
TEST(RodiziziCarets, DrawnCaretCells)
{
  // A width of -1 stands for the character width. Without WholeHeight the caret is a single pixel
  // row.
  struct TCase
  {
    TRodiziziCaretStyle Style;
    int Width;
    bool WholeHeight;
  };
  const TCase cases[] = {{csBlock, -1, true}, {csVerticalLine, 2, true}, {csThinHorizontalLine, -1, false}};
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->SetText(QStringLiteral("WWW"));
    f.Editor->Colors()->SetCaretNonBlinkingBackground(clBlue);
    f.Editor->Colors()->SetCaretNonBlinkingForeground(clWhite);
    f.Editor->Caret()->Styles()->SetInsert(c.Style);
    QImage image(f.Editor->viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    // Nothing but DrawCaret paints on the black image, so a pixel that is not black belongs to the
    // caret.
    image.fill(Qt::black);
    {
      // The block ends the painter before the pixels are read.
      QPainter painter(&image);
      f.Editor->DrawCaret(painter, {2, 1});
    }
    const QPoint origin = f.Editor->ViewPositionToPixels({2, 1});
    const int width = c.Width > 0 ? c.Width : f.Editor->CharWidth();
    const int height = f.Editor->LineHeight();
    const int left = origin.x() + (c.Style == csVerticalLine ? 0 : 1);
    int blue = 0;
    int white = 0;
    int touched = 0;
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x)
      {
        const QRgb pixel = image.pixel(x, y);
        if (pixel == qRgb(0, 0, 0))
          continue;
        ++touched;
        EXPECT_TRUE(x >= left && x < left + width && y >= origin.y() && y < origin.y() + height) << x << "," << y;
        blue += pixel == qRgb(0, 0, 255);
        // The limit of 200 lets in nearly white pixels from smoothed glyph edges. Plain blue has
        // no red and is not counted.
        white += qRed(pixel) > 200 && qBlue(pixel) > 200;
      }
    EXPECT_EQ(touched, c.WholeHeight ? width * height : width) << c.Style;
    EXPECT_GT(blue, 0);
    if (c.Style == csBlock)
    {
      EXPECT_GT(white, 0) << "the W under the block";
    }
  }
}

namespace {

// The text painting is not the caret's; the pictures draw the lines plainly.
void DrawLines(TCustomRodizizi* AEditor, QPainter* ACanvas)
{
  for (int row = 1; row <= AEditor->Lines()->Count(); ++row)
    ACanvas->drawText(AEditor->ViewPositionToPixels({1, row}) + QPoint(0, AEditor->LineHeight() - 4),
                      AEditor->Lines()->Get(row - 1));
}

}  // namespace

// The pictures: each caret style, the block caret in overwrite mode, and three carets.
TEST(RodiziziCarets, RendersTheCaretStates)
{
  const TRodiziziCaretStyle styles[] = {csVerticalLine, csThinVerticalLine, csHorizontalLine,
                                        csThinHorizontalLine, csHalfBlock,  csBlock};
  for (const TRodiziziCaretStyle style : styles)
  {
    TEditorFixture f(200, 60);
    f.Editor->SetText(QStringLiteral("select 1\nfrom rdb$database"));
    f.Editor->OnPaint = DrawLines;
    f.Editor->Caret()->Styles()->SetInsert(style);
    f.Editor->SetAlwaysShowCaret(true);
    f.Editor->SetTextPosition({3, 1});
    const QImage picture = f.Editor->grab().toImage();
    // Just the saving is checked; the look of the caret is left to whoever opens the picture.
    EXPECT_TRUE(picture.save(QStringLiteral("/tmp/rodizizi-caret-%1.png").arg(int(style))));
  }
  TEditorFixture f(200, 80);
  f.Editor->SetText(QStringLiteral("a = 1\nbb = 2\nccc = 3"));
  f.Editor->OnPaint = DrawLines;
  // Extra carets have a style setting of their own, apart from the insert and overwrite styles.
  f.Editor->Caret()->MultiEdit()->SetStyle(csBlock);
  f.Editor->AddCaret({2, 1});
  f.Editor->AddCaret({3, 2});
  f.Editor->AddCaret({4, 3});
  const QImage picture = f.Editor->grab().toImage();
  EXPECT_TRUE(picture.save(QStringLiteral("/tmp/rodizizi-three-carets.png")));
}

// The pictures of typing: the caret after typed words, inside pairs that closed
// themselves as their opening character was typed, and after a quote that closes one.
TEST(RodiziziCarets, RendersTypingStates)
{
  TEditorFixture f(240, 60);
  f.Editor->OnPaint = DrawLines;
  f.Editor->SetAlwaysShowCaret(true);
  f.Editor->MatchingPairs()->AutoComplete = true;
  f.Editor->Highlighter()->MatchingPairs() = {{QStringLiteral("("), QStringLiteral(")")},
                                              {QStringLiteral("'"), QStringLiteral("'")}};
  // The steps build on each other in one editor. The second ends at 27 typed characters, so the
  // caret is at 28 with the added bracket behind it. In the last, "a" goes between the quotes, and
  // the typed quote goes in before the one added earlier without bringing another partner: three
  // quotes, caret at 31.
  const struct
  {
    const char* Keys;
    const char* Text;
    int Char;
    const char* Picture;
  } steps[] = {{"select x", "select x", 9, "typed"},
               {" from t where x = (", "select x from t where x = ()", 28, "auto-closed-bracket"},
               {"'", "select x from t where x = ('')", 29, "auto-closed-quote"},
               {"a'", "select x from t where x = ('a'')", 31, "closing-quote"}};
  for (const auto& step : steps)
  {
    // Real key events are needed, as the pairs are to close while typing.
    QTest::keyClicks(f.Editor, QString::fromLatin1(step.Keys));
    EXPECT_EQ(f.Editor->Text(), QString::fromLatin1(step.Text));
    EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{step.Char, 0})) << step.Picture;
    const QImage picture = f.Editor->grab().toImage();
    EXPECT_TRUE(picture.save(QStringLiteral("/tmp/rodizizi-typing-%1.png").arg(QString::fromLatin1(step.Picture))));
  }
}
