#pragma once

#include "platform/Color.h"
#include "platform/Font.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>

// The colours and font style of one highlighter element (a comment, a keyword ...):
// set by the definition, resolved from the theme.
class TRodiziziHighlighterAttribute
{
public:
  explicit TRodiziziHighlighterAttribute(const QString& AttributeName);
  TRodiziziHighlighterAttribute(const TRodiziziHighlighterAttribute&) = delete;
  TRodiziziHighlighterAttribute& operator=(const TRodiziziHighlighterAttribute&) = delete;

  // Copies the name, the colours, the styles and the parent flags; the element and the
  // escape character belong to the rule and stay.
  void Assign(const TRodiziziHighlighterAttribute& ASource);

  const QString& Name() const noexcept { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  TColor Background() const noexcept { return FBackground; }
  void SetBackground(TColor AValue) noexcept { FBackground = AValue; }
  const QString& Element() const noexcept { return FElement; }
  void SetElement(const QString& AValue) { FElement = AValue; }
  QChar EscapeChar() const noexcept { return FEscapeChar; }
  void SetEscapeChar(QChar AValue) noexcept { FEscapeChar = AValue; }
  TFontStyles FontStyles() const noexcept { return FFontStyles; }
  void SetFontStyles(TFontStyles AValue) noexcept { FFontStyles = AValue; }
  TColor Foreground() const noexcept { return FForeground; }
  void SetForeground(TColor AValue) noexcept { FForeground = AValue; }
  bool ParentBackground() const noexcept { return FParentBackground; }
  void SetParentBackground(bool AValue) noexcept { FParentBackground = AValue; }
  bool ParentForeground() const noexcept { return FParentForeground; }
  void SetParentForeground(bool AValue) noexcept { FParentForeground = AValue; }

private:
  QString FName;
  TColor FBackground = clNone;
  QString FElement;
  QChar FEscapeChar;
  TFontStyles FFontStyles;
  TColor FForeground = clNone;
  bool FParentBackground = false;
  bool FParentForeground = false;
};
