/*
 * Converts TColor values to and from names, numbers and QColor. Text is looked up in the
 * ColorIdents table first, with an integer literal as the fallback. A system colour carries an
 * index in its low byte, which ColorToRGB looks up in the palette and then in SystemDefaults, so
 * its result can change with the palette. Other values pass through ColorToRGB unchanged.
 */
#include "platform/Color.h"

#include "platform/Convert.h"

#include <QApplication>
#include <QPalette>
#include <string_view>

namespace {

// A row of the name table. Name views a string literal, so it stays valid for the whole run.
struct TColorIdent
{
  TColor Value;
  std::string_view Name;

  // Wraps the characters without copying them, so a search builds no string for each row it
  // compares.
  QLatin1String Text() const { return QLatin1String(Name.data(), qsizetype(Name.size())); }
};

// Searched in this order: the first name of a value is the one written.
constexpr TColorIdent ColorIdents[] = {
  {clBlack, "clBlack"}, {clMaroon, "clMaroon"}, {clGreen, "clGreen"}, {clOlive, "clOlive"},
  {clNavy, "clNavy"}, {clPurple, "clPurple"}, {clTeal, "clTeal"}, {clGray, "clGray"},
  {clSilver, "clSilver"}, {clRed, "clRed"}, {clLime, "clLime"}, {clYellow, "clYellow"},
  {clBlue, "clBlue"}, {clFuchsia, "clFuchsia"}, {clAqua, "clAqua"}, {clWhite, "clWhite"},
  {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"}, {clCream, "clCream"}, {clMedGray, "clMedGray"},
  {clActiveBorder, "clActiveBorder"}, {clActiveCaption, "clActiveCaption"},
  {clAppWorkSpace, "clAppWorkSpace"}, {clBackground, "clBackground"}, {clBtnFace, "clBtnFace"},
  {clBtnHighlight, "clBtnHighlight"}, {clBtnShadow, "clBtnShadow"}, {clBtnText, "clBtnText"},
  {clCaptionText, "clCaptionText"}, {clDefault, "clDefault"},
  {clGradientActiveCaption, "clGradientActiveCaption"},
  {clGradientInactiveCaption, "clGradientInactiveCaption"}, {clGrayText, "clGrayText"},
  {clHighlight, "clHighlight"}, {clHighlightText, "clHighlightText"}, {clHotLight, "clHotLight"},
  {clInactiveBorder, "clInactiveBorder"}, {clInactiveCaption, "clInactiveCaption"},
  {clInactiveCaptionText, "clInactiveCaptionText"}, {clInfoBk, "clInfoBk"}, {clInfoText, "clInfoText"},
  {clMenu, "clMenu"}, {clMenuBar, "clMenuBar"}, {clMenuHighlight, "clMenuHighlight"},
  {clMenuText, "clMenuText"}, {clNone, "clNone"}, {clScrollBar, "clScrollBar"},
  {cl3DDkShadow, "cl3DDkShadow"}, {cl3DLight, "cl3DLight"}, {clWindow, "clWindow"},
  {clWindowFrame, "clWindowFrame"}, {clWindowText, "clWindowText"},
};

// The classic desktop's system colours, used when no application palette says otherwise.
constexpr TColor SystemDefaults[31] = {
  0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000,
  0x000000, 0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xD77800, 0xFFFFFF, 0xF0F0F0,
  0xA0A0A0, 0x6D6D6D, 0x000000, 0x000000, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000,
  0xE1FFFF, 0x000000, 0xCC6600, 0xEAD1B9, 0xF2E4D7, 0xFF9933, 0xF0F0F0,
};

// TColor keeps red in the low byte: red 0x12, green 0x34 and blue 0x56 give 0x563412. Alpha is
// dropped.
TColor FromQColor(const QColor& AColor)
{
  return TColor(AColor.red() | (AColor.green() << 8) | (AColor.blue() << 16));
}

// AIndex is the number in the clSystemColor constants, so 15 is clBtnFace and takes the Button
// role. An index without a role here returns false and leaves AColor as it was, which sends the
// caller to SystemDefaults.
bool PaletteColor(const QPalette& palette, int AIndex, TColor& AColor)
{
  switch (AIndex)
  {
    case 4: AColor = FromQColor(palette.color(QPalette::Window)); return true;
    case 5: AColor = FromQColor(palette.color(QPalette::Base)); return true;
    case 7: AColor = FromQColor(palette.color(QPalette::WindowText)); return true;
    case 8: AColor = FromQColor(palette.color(QPalette::Text)); return true;
    case 13: AColor = FromQColor(palette.color(QPalette::Highlight)); return true;
    case 14: AColor = FromQColor(palette.color(QPalette::HighlightedText)); return true;
    case 15: AColor = FromQColor(palette.color(QPalette::Button)); return true;
    case 16: AColor = FromQColor(palette.color(QPalette::Dark)); return true;
    // Grey text is the text colour of the disabled group, not a role of its own.
    case 17: AColor = FromQColor(palette.color(QPalette::Disabled, QPalette::Text)); return true;
    case 18: AColor = FromQColor(palette.color(QPalette::ButtonText)); return true;
    case 20: AColor = FromQColor(palette.color(QPalette::Light)); return true;
    case 21: AColor = FromQColor(palette.color(QPalette::Shadow)); return true;
    case 22: AColor = FromQColor(palette.color(QPalette::Midlight)); return true;
    case 23: AColor = FromQColor(palette.color(QPalette::ToolTipText)); return true;
    case 24: AColor = FromQColor(palette.color(QPalette::ToolTipBase)); return true;
    case 26: AColor = FromQColor(palette.color(QPalette::Link)); return true;
    // Shares its role with index 13, as 30 does with 4, so a palette gives both the same colour.
    case 29: AColor = FromQColor(palette.color(QPalette::Highlight)); return true;
    case 30: AColor = FromQColor(palette.color(QPalette::Window)); return true;
    default: return false;
  }
}

} // namespace

// AIdent is written only when a name is found.
bool ColorToIdent(TColor AColor, QString& AIdent)
{
  for (const TColorIdent& c : ColorIdents)
    if (c.Value == AColor)
    {
      AIdent = c.Text();
      return true;
    }
  return false;
}

// The match ignores case but not surrounding spaces, and AColor changes only on success.
bool IdentToColor(const QString& AIdent, TColor& AColor)
{
  // Every name starts with "cl"; themes write most colours as numbers.
  if (!AIdent.startsWith(QLatin1String("cl"), Qt::CaseInsensitive))
    return false;
  // Names of another length never compare equal, and comparing without case costs.
  for (const TColorIdent& c : ColorIdents)
    if (AIdent.size() == qsizetype(c.Name.size()) && AIdent.compare(c.Text(), Qt::CaseInsensitive) == 0)
    {
      AColor = c.Value;
      return true;
    }
  return false;
}

QString ColorToString(TColor AColor)
{
  QString ident;
  if (ColorToIdent(AColor, ident))
    return ident;
  // The unsigned cast keeps a minus sign out of values with the top bit set: 0xFF000019, which has
  // no name, gives "$FF000019", and 0x123456 gives "$00123456". StringToColor reads both back to
  // the same value.
  return QLatin1Char('$') + QString::number(quint32(AColor), 16).toUpper().rightJustified(8, QLatin1Char('0'));
}

TColor StringToColor(const QString& AText)
{
  TColor color = 0;
  if (IdentToColor(AText, color))
    return color;
  // "255" gives the value of clRed, while an unknown name such as "clFoo" ends in the
  // EConvertError of StrToInt.
  return TColor(StrToInt(AText));
}

TColor ColorToRGB(TColor AColor)
{
  // Only system colours need the palette, and fetching it costs more than the rest.
  if ((quint32(AColor) & 0xFF000000u) != quint32(clSystemColor))
    return AColor;
  // The application palette needs a QApplication. With only a QCoreApplication, or no application
  // object at all, the cast gives null and the built-in colours are used.
  if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
    return ColorToRGB(AColor, nullptr);
  const QPalette palette = QApplication::palette();
  return ColorToRGB(AColor, &palette);
}

TColor ColorToRGB(TColor AColor, const QPalette* APalette)
{
  // Tested again because callers can come here directly. clNone and clDefault have the top bytes
  // 0x1F and 0x20, so they come back as they are.
  if ((quint32(AColor) & 0xFF000000u) != quint32(clSystemColor))
    return AColor;
  const int index = AColor & 0xFF;
  TColor color = 0;
  if (APalette && PaletteColor(*APalette, index, color))
    return color;
  // The index can reach 255 but the table ends at 30, so 0xFF0000C8 (index 200) gives black
  // instead of a read past the end.
  return index < int(std::size(SystemDefaults)) ? SystemDefaults[index] : clBlack;
}

// clNone and clDefault are not resolved and come out as opaque white and black, so a caller that
// gives them a meaning has to test for them first.
QColor ColorToQColor(TColor AColor)
{
  const TColor rgb = ColorToRGB(AColor);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// The result is a plain value: a QColor made from a system colour does not lead back to that
// system colour.
TColor QColorToColor(const QColor& AColor)
{
  return FromQColor(AColor);
}
