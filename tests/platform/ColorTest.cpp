/*
 * Checks the conversions of a TColor: to text and back, to a QColor and back, and from a system
 * colour to the colour it stands for. Blue sits in the high byte of the 24-bit value and red in
 * the low one, the reverse of QColor's order. System colours are looked up in the application's
 * palette, which one test replaces and puts back. The last test covers the integer parsing of
 * Convert.h.
 */
#include "platform/Color.h"
#include "platform/Convert.h"

#include <QApplication>
#include <QPalette>
#include <gtest/gtest.h>

TEST(Color, WritesNamesOrEightHexDigits)
{
  const std::pair<TColor, const char*> cases[] = {
    {clBlack, "clBlack"}, {clWhite, "clWhite"}, {clNone, "clNone"}, {clDefault, "clDefault"},
    {clWindow, "clWindow"}, {clHighlight, "clHighlight"}, {TColor(0x00E6FAFF), "$00E6FAFF"},
    {TColor(0x00000001), "$00000001"},
  };
  for (const auto& [color, text] : cases)
  {
    EXPECT_EQ(ColorToString(color), QLatin1String(text));
    // Reading the text back must give the same number, so neither direction can change alone.
    EXPECT_EQ(StringToColor(QLatin1String(text)), color) << text;
  }
}

TEST(Color, ReadsNumbersAndRejectsOtherText)
{
  // 255 is 0x0000FF, the low byte, hence red; 0xFF0000 below fills the high one, hence blue.
  EXPECT_EQ(StringToColor(QStringLiteral("255")), clRed);
  EXPECT_EQ(StringToColor(QStringLiteral("0xFF0000")), clBlue);
  EXPECT_EQ(StringToColor(QStringLiteral("clwindowtext")), clWindowText);
  EXPECT_EQ(StringToColor(QStringLiteral("CLMENU")), clMenu);
  EXPECT_EQ(StringToColor(QStringLiteral("clMenuBAR")), clMenuBar);
  EXPECT_EQ(StringToColor(QStringLiteral("$FF000005")), clWindow);
  try
  {
    StringToColor(QStringLiteral("reddish"));
    FAIL() << "no error";
  }
  catch (const EConvertError& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("'reddish' is not a valid integer value"));
  }
}

TEST(Color, ConvertsToQColorInBgrOrder)
{
  // 0x00336699 splits into blue 0x33, green 0x66 and red 0x99.
  EXPECT_EQ(ColorToQColor(TColor(0x00336699)), QColor(0x99, 0x66, 0x33));
  EXPECT_EQ(QColorToColor(QColor(0x99, 0x66, 0x33)), TColor(0x00336699));
  EXPECT_EQ(ColorToRGB(clRed), clRed);
  // clWindow is $FF000005; resolving it must clear the top byte.
  EXPECT_EQ(ColorToRGB(clWindow) & 0xFF000000, 0);
}

TEST(Color, SystemColoursFollowTheApplicationPalette)
{
  const QPalette saved = QApplication::palette();
  QPalette palette = saved;
  struct TCase
  {
    TColor System;
    QPalette::ColorRole Role;
  };
  const TCase cases[] = {
    {clWindow, QPalette::Base},          {clWindowText, QPalette::Text},     {clHighlight, QPalette::Highlight},
    {clHighlightText, QPalette::HighlightedText}, {clBtnFace, QPalette::Button}, {clBtnShadow, QPalette::Dark},
    {clBtnHighlight, QPalette::Light},   {cl3DDkShadow, QPalette::Shadow},   {cl3DLight, QPalette::Midlight},
    {clMenu, QPalette::Window},          {clMenuText, QPalette::WindowText}, {clHotLight, QPalette::Link},
  };
  // Red runs from 20 to 130 in steps of 10, so a colour that reads the wrong role shows up.
  int shade = 10;
  for (const TCase& c : cases)
    palette.setColor(c.Role, QColor(shade += 10, 0x20, 0x30));
  QApplication::setPalette(palette);
  for (const TCase& c : cases)
    EXPECT_EQ(ColorToQColor(c.System), palette.color(c.Role)) << ColorToString(c.System).toStdString();
  QApplication::setPalette(saved);
  EXPECT_EQ(ColorToRGB(clActiveCaption), TColor(0xD1B499)) << "no palette role: the classic value";
}

TEST(Convert, IntegerLiterals)
{
  EXPECT_EQ(StrToInt(QStringLiteral("-42")), -42);
  // All 32 bits set read as -1 instead of overflowing.
  EXPECT_EQ(StrToInt(QStringLiteral("$FFFFFFFF")), -1);
  EXPECT_EQ(StrToInt64(QStringLiteral("$7FFFFFFFFFFFFFFF")), std::numeric_limits<qint64>::max());
  EXPECT_EQ(StrToIntDef(QStringLiteral(""), 7), 7);
  EXPECT_EQ(StrToIntDef(QStringLiteral("12a"), 7), 7);
  EXPECT_EQ(StrToIntDef(QStringLiteral("99999999999"), 7), 7);
  EXPECT_EQ(StrToIntDef(QStringLiteral("$"), 7), 7);
  EXPECT_EQ(StrToIntDef(QStringLiteral("--1"), 7), 7);
  EXPECT_THROW(StrToInt(QStringLiteral("x")), EConvertError);
}
