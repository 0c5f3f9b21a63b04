/*
 * Keeps the attributes of a font, reports changes through OnChange and turns them into a QFont
 * sized in pixels. The setters return early when the value is the same, so only a real change
 * notifies. TextWidth stands apart: it measures texts in a QFont and remembers the widths.
 */
#include "platform/Font.h"

#include "platform/Scale.h"

#include <QFont>
#include <QFontMetrics>
#include <QHash>

void TFont::SetName(const QString& AValue)
{
  if (FName == AValue)
    return;
  FName = AValue;
  Changed();
}

void TFont::SetSize(int AValue)
{
  if (FSize == AValue)
    return;
  FSize = AValue;
  Changed();
}

void TFont::SetStyle(const TFontStyles& AValue)
{
  if (FStyle == AValue)
    return;
  FStyle = AValue;
  Changed();
}

void TFont::SetColor(TColor AValue)
{
  if (FColor == AValue)
    return;
  FColor = AValue;
  Changed();
}

void TFont::SetPixelsPerInch(int AValue)
{
  if (FPixelsPerInch == AValue || AValue <= 0)
    return;
  FPixelsPerInch = AValue;
  Changed();
}

int TFont::Height() const noexcept
{
  // A point is 1/72 inch: 8 points at 96 pixels per inch come to 10.67 pixels before MulDiv makes
  // a whole number of them.
  return MulDiv(FSize, FPixelsPerInch, 72);
}

// OnChange is not copied, so each font keeps its own listener. It is called even when all the
// attributes were equal already.
void TFont::Assign(const TFont& ASource)
{
  FName = ASource.FName;
  FSize = ASource.FSize;
  FStyle = ASource.FStyle;
  FColor = ASource.FColor;
  FPixelsPerInch = ASource.FPixelsPerInch;
  Changed();
}

void TFont::ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange)
{
  if (AMultiplier == ADivider || ADivider == 0)
    return;
  if (AIsDpiChange)
    FPixelsPerInch = MulDiv(FPixelsPerInch, AMultiplier, ADivider);
  else
    FSize = MulDiv(FSize, AMultiplier, ADivider);
  Changed();
}

QFont TFont::ToQFont() const
{
  QFont font(FName);
  // Points at our resolution become pixels, so that the font follows ChangeScale and
  // not the resolution the window system reports.
  font.setPixelSize(qMax(1, Height()));
  font.setBold(FStyle.Contains(fsBold));
  font.setItalic(FStyle.Contains(fsItalic));
  font.setUnderline(FStyle.Contains(fsUnderline));
  font.setStrikeOut(FStyle.Contains(fsStrikeOut));
  return font;
}

void TFont::Changed()
{
  if (OnChange)
    OnChange(this);
}

int TextWidth(const QFont& AFont, const QString& AText)
{
  // The limit counts the texts of one font; at the limit that font's widths are all dropped and
  // gathered anew. The table has no lock, so the calls must come from one thread.
  constexpr qsizetype MaxKeptTexts = 4096;
  static QHash<QFont, QHash<QString, int>> widths;
  QHash<QString, int>& texts = widths[AFont];
  if (const auto found = texts.constFind(AText); found != texts.constEnd())
    return *found;
  if (texts.size() >= MaxKeptTexts)
    texts.clear();
  const int width = QFontMetrics(AFont).horizontalAdvance(AText);
  texts.insert(AText, width);
  return width;
}
