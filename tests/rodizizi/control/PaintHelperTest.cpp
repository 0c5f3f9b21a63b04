/*
 * Tests TRodiziziPaintHelper and TRodiziziFontStock on the font records they share through
 * FontsInfoManager(). Helpers over one base font point to one record, whose RefCount and LockCount
 * follow its users, and the record leaves the manager with the last of them. The tests therefore
 * keep a raw pointer to a record while a user lives and compare the manager's Count() before and
 * after. The last test follows nested BeginDrawing and EndDrawing calls on a real painter.
 */
#include "rodizizi/control/Rodizizi.PaintHelper.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

std::unique_ptr<TFont> MakeFont(const char* AName, int ASize, TFontStyles AStyle = {})
{
  auto font = std::make_unique<TFont>();
  font->SetName(QString::fromLatin1(AName));
  font->SetSize(ASize);
  font->SetStyle(AStyle);
  return font;
}

}  // namespace

TEST(RodiziziPaintHelper, HelpersOnOneFontShareOneRecordAndOneChangeLeavesTheOtherIntact)
{
  // Later counts are compared with this starting value, so records held elsewhere in the process
  // do not upset the test.
  const int records = FontsInfoManager().Count();
  auto mono = MakeFont("DejaVu Sans Mono", 10);
  auto first = std::make_unique<TRodiziziPaintHelper>(TFontStyles(), mono.get());
  TRodiziziPaintHelper second(TFontStyles(), mono.get());
  const TRodiziziSharedFontsInfo* shared = first->FontStock().SharedFontsInfo();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(second.FontStock().SharedFontsInfo(), shared);
  EXPECT_EQ(shared->RefCount, 2);
  EXPECT_EQ(shared->LockCount, 2);
  EXPECT_EQ(FontsInfoManager().Count(), records + 1);

  // A different size is a different base font.
  auto larger = MakeFont("DejaVu Sans Mono", 14);
  // The first helper gives up its share of the old record: RefCount falls from 2 to 1 and the
  // record lives on for the second helper.
  first->SetBaseFont(larger.get());
  EXPECT_NE(first->FontStock().SharedFontsInfo(), shared);
  EXPECT_EQ(shared->RefCount, 1);
  EXPECT_GT(first->CharHeight(), second.CharHeight());
  ASSERT_NE(second.FontStock().FontHandle(), nullptr);
  // Holds because the font is of fixed pitch: three characters take three cells.
  EXPECT_EQ(second.TextWidth(QStringLiteral("abc")), 3 * second.CharWidth());

  // The 14-point record goes with its user, which leaves the one record the second helper still
  // holds.
  first.reset();
  EXPECT_EQ(FontsInfoManager().Count(), records + 1);
}

TEST(RodiziziPaintHelper, VariantsAreMadeOnFirstUseAndGoWithTheLastLock)
{
  auto mono = MakeFont("DejaVu Sans Mono", 11);
  auto helper = std::make_unique<TRodiziziPaintHelper>(TFontStyles(), mono.get());
  const TRodiziziSharedFontsInfo* shared = helper->FontStock().SharedFontsInfo();
  // The pattern is a set of bits used as an index into FontsData: bold gives 1, italic 2 plus
  // underline 4 gives 6, and the regular font sits at 0.
  const int bold = StockFontPattern({fsBold});
  const int italicUnderline = StockFontPattern({fsItalic, fsUnderline});
  EXPECT_EQ(bold, 1);
  EXPECT_EQ(italicUnderline, 6);
  EXPECT_NE(shared->FontsData[0].Handle, nullptr);
  EXPECT_EQ(shared->FontsData[std::size_t(bold)].Handle, nullptr);
  helper->SetStyle({fsBold});
  ASSERT_NE(shared->FontsData[std::size_t(bold)].Handle, nullptr);
  EXPECT_TRUE(shared->FontsData[std::size_t(bold)].Handle->Font.bold());
  EXPECT_EQ(helper->CurrentFont().bold(), true);

  const int records = FontsInfoManager().Count();
  // The record that shared points to goes here, so the pointer must not be read after this line.
  helper.reset();
  EXPECT_EQ(FontsInfoManager().Count(), records - 1);
}

TEST(RodiziziPaintHelper, FixedPitchTestAndTheCellOfTheBaseStyle)
{
  struct TCase
  {
    const char* Name;
    TFontStyles Style;
    bool Fixed;
  };
  const TCase cases[] = {
    {"DejaVu Sans Mono", {}, true},
    {"DejaVu Sans Mono", {fsBold}, true},
    {"DejaVu Sans", {}, false},
    {"DejaVu Sans", {fsBold, fsItalic}, false},
  };
  for (const TCase& c : cases)
  {
    auto font = MakeFont(c.Name, 10, c.Style);
    TRodiziziPaintHelper helper(TFontStyles(), font.get());
    EXPECT_EQ(helper.FixedSizeFont(), c.Fixed) << c.Name;
    // The cell comes from the regular variant whatever the font's own style.
    auto regular = MakeFont(c.Name, 10);
    TRodiziziPaintHelper plain(TFontStyles(), regular.get());
    EXPECT_EQ(helper.CharWidth(), plain.CharWidth()) << c.Name;
    EXPECT_EQ(helper.CharHeight(), plain.CharHeight()) << c.Name;
    EXPECT_EQ(helper.Style(), c.Style) << c.Name;
    EXPECT_GT(helper.CharWidth(), 0);
  }
}

TEST(RodiziziPaintHelper, ANullBaseFontRaisesAndKeepsTheFont)
{
  auto font = MakeFont("DejaVu Sans Mono", 12);
  TRodiziziPaintHelper helper(TFontStyles(), font.get());
  const int width = helper.CharWidth();
  const TRodiziziSharedFontsInfo* shared = helper.FontStock().SharedFontsInfo();
  // Caught by hand because the message is checked too, which EXPECT_THROW does not do.
  try
  {
    helper.SetBaseFont(nullptr);
    FAIL() << "no exception";
  }
  catch (const ERodiziziPaintHelperException& E)
  {
    EXPECT_EQ(E.Message(), QStringLiteral("SetBaseFont: 'Value' must be specified."));
  }
  EXPECT_EQ(helper.CharWidth(), width);
  EXPECT_EQ(helper.FontStock().SharedFontsInfo(), shared);

  // Made over the same font, the stock joins the helper's record, so shared is the expected
  // pointer for it as well.
  TRodiziziFontStock stock(font.get());
  EXPECT_THROW(stock.SetBaseFont(nullptr), ERodiziziFontStockException);
  EXPECT_EQ(stock.SharedFontsInfo(), shared);
}

TEST(RodiziziPaintHelper, ReleasedHandlesAreMadeAgainOnTheNextStyle)
{
  auto font = MakeFont("DejaVu Sans Mono", 9);
  TRodiziziFontStock stock(font.get());
  stock.SetStyle({fsItalic});
  const int width = stock.CharWidth();
  stock.ReleaseFontHandles();
  EXPECT_EQ(stock.FontHandle(), nullptr);
  // Releasing drops the lock and the handle, but the stock keeps its record, which can still be
  // read here.
  EXPECT_EQ(stock.SharedFontsInfo()->LockCount, 0);
  stock.SetStyle({fsItalic});
  ASSERT_NE(stock.FontHandle(), nullptr);
  EXPECT_TRUE(stock.FontHandle()->Font.italic());
  EXPECT_EQ(stock.CharWidth(), width);
}

TEST(RodiziziPaintHelper, DrawingNestsAndAppliesColoursAndStyleToThePainter)
{
  auto font = MakeFont("DejaVu Sans Mono", 10);
  TRodiziziPaintHelper helper(TFontStyles(), font.get());
  helper.SetForegroundColor(clRed);
  QImage image(20, 20, QImage::Format_ARGB32);
  QPainter painter(&image);
  helper.BeginDrawing(&painter);
  EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
  // Nesting is counted: the inner EndDrawing leaves the painter in place, and the outer one
  // restores it and clears Handle().
  helper.BeginDrawing(&painter);
  helper.EndDrawing();
  EXPECT_EQ(helper.Handle(), &painter);
  helper.SetForegroundColor(clBlue);
  EXPECT_EQ(painter.pen().color(), QColor(Qt::blue));
  helper.SetStyle({fsBold});
  EXPECT_TRUE(painter.font().bold());
  helper.EndDrawing();
  EXPECT_EQ(helper.Handle(), nullptr);
  // The painter is back as it was before the outer BeginDrawing.
  EXPECT_FALSE(painter.font().bold());
}
