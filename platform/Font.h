#pragma once

#include "platform/Color.h"
#include "platform/Persistent.h"
#include "platform/Set.h"

#include <QString>

class QFont;

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle>;

// A font as painters describe it: face, size in points at a resolution, style and
// colour. Every change of an attribute calls OnChange.
class TFont : public TPersistent
{
public:
  const QString& Name() const noexcept { return FName; }
  void SetName(const QString& AValue);
  int Size() const noexcept { return FSize; }
  void SetSize(int AValue);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(const TFontStyles& AValue);
  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue);
  // The resolution the size is measured for.
  int PixelsPerInch() const noexcept { return FPixelsPerInch; }
  // The size in points stays; the height in pixels follows the resolution.
  void SetPixelsPerInch(int AValue);
  // The character height in pixels at PixelsPerInch.
  int Height() const noexcept;

  // Copies every attribute and notifies once.
  void Assign(const TFont& ASource);
  // A change of screen density keeps the size in points and scales the resolution;
  // any other scaling scales the size.
  void ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange);
  QFont ToQFont() const;

  TNotifyEvent OnChange;

private:
  void Changed();

  QString FName = QStringLiteral("DejaVu Sans");
  int FSize = 8;
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  int FPixelsPerInch = 96;
};

// The width QFontMetrics gives the text in the font. Grids measure the same titles and
// values again and again, each measure shaping the text: a width is kept per font and
// text, up to a few thousand texts.
int TextWidth(const QFont& AFont, const QString& AText);
