/*
 * Tests integer scaling, the font object with its change notice, and the measuring of text widths,
 * the last against QFontMetrics as the reference.
 */
#include "platform/Font.h"
#include "platform/Scale.h"

#include <QFont>
#include <QFontMetrics>
#include <gtest/gtest.h>

TEST(ScaleTest, MulDivRoundsToNearestAndWholeMultiplesKeepTheIntegralFactor)
{
  // Proportional rounds halves away from zero (3 * 144 / 96 = 4.5 gives 5) and is -1 for a zero
  // divider or a result beyond int. Whole uses only the integral part of the ratio: 240 / 96 = 2.5
  // turns 16 into 32, and when shrinking, 250 / 100 = 2.5 halves 32 to 16. It keeps the value for
  // a zero divider and doesn't let 6 / 10 fall to 0.
  struct TCase { int Value, Multiplier, Divider, Proportional, Whole; };
  const TCase cases[] = {
    {18, 144, 96, 27, 18}, {14, 144, 96, 21, 14}, {3, 144, 96, 5, 3}, {2, 144, 96, 3, 2},
    {140, 192, 96, 280, 280}, {16, 240, 96, 40, 32}, {-5, 3, 2, -8, -5}, {7, 1, 0, -1, 7},
    {2000000000, 3, 2, -1, 2000000000}, {32, 100, 200, 16, 16}, {32, 100, 250, 13, 16}, {16, 96, 144, 11, 16},
    {6, 1, 10, 1, 1},
  };
  for (const TCase& c : cases)
  {
    EXPECT_EQ(MulDiv(c.Value, c.Multiplier, c.Divider), c.Proportional) << c.Value << "*" << c.Multiplier;
    EXPECT_EQ(MulDivWhole(c.Value, c.Multiplier, c.Divider), c.Whole) << c.Value << "*" << c.Multiplier;
  }
}

TEST(FontTest, SettersNotifyOnlyOnChangeAndAssignOnce)
{
  TFont font;
  int changes = 0;
  font.OnChange = [&](TPersistent* ASender) {
    EXPECT_EQ(ASender, &font);
    ++changes;
  };
  font.SetName(font.Name());
  font.SetSize(font.Size());
  font.SetColor(font.Color());
  EXPECT_EQ(changes, 0);
  font.SetName(QStringLiteral("DejaVu Sans Mono"));
  font.SetSize(12);
  font.SetStyle({fsItalic});
  font.SetColor(clRed);
  EXPECT_EQ(changes, 4);

  TFont copy;
  int copyChanges = 0;
  copy.OnChange = [&](TPersistent*) { ++copyChanges; };
  copy.Assign(font);
  // Four properties differ, but copying them counts as one change.
  EXPECT_EQ(copyChanges, 1);
  EXPECT_EQ(copy.Name(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_EQ(copy.Size(), 12);
  EXPECT_EQ(copy.Color(), clRed);
  const QFont qfont = copy.ToQFont();
  EXPECT_EQ(qfont.family(), QStringLiteral("DejaVu Sans Mono"));
  // 12 points at 96 dots per inch are 12 * 96 / 72 = 16 pixels.
  EXPECT_EQ(qfont.pixelSize(), 16);
  EXPECT_TRUE(qfont.italic());
  EXPECT_FALSE(qfont.bold());
}

TEST(FontTest, TextWidthIsTheFontsMeasureForEachFontAndAfterManyTexts)
{
  QFont regular(QStringLiteral("DejaVu Sans"), 9);
  QFont bold = regular;
  bold.setBold(true);
  const QString text = QStringLiteral("Column Name");
  // The second pass repeats the same texts, so a width remembered from the first must still belong
  // to the right font.
  for (int pass = 0; pass < 2; ++pass)
  {
    EXPECT_EQ(TextWidth(regular, text), QFontMetrics(regular).horizontalAdvance(text)) << pass;
    EXPECT_EQ(TextWidth(bold, text), QFontMetrics(bold).horizontalAdvance(text)) << pass;
  }
  EXPECT_NE(TextWidth(regular, text), TextWidth(bold, text));
  // Thousands of other texts in between must not disturb the widths measured before or after.
  for (int i = 0; i < 5000; ++i)
    TextWidth(regular, QString::number(i));
  EXPECT_EQ(TextWidth(regular, QStringLiteral("4999")), QFontMetrics(regular).horizontalAdvance(QStringLiteral("4999")));
  EXPECT_EQ(TextWidth(regular, text), QFontMetrics(regular).horizontalAdvance(text));
}
