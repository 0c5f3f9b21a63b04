#pragma once

#include "platform/Color.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <map>

class TRodiziziHighlighter;

// The colours and style of one theme element ("Comment", "ReservedWord" ...).
struct TRodiziziHighlighterElement
{
  TColor Background = clBlack;
  TFontStyles FontStyles;
  TColor Foreground = clBlack;
  QString Name;
};

// The theme's elements by exact name, as the highlighter colours its attributes from them.
class TRodiziziHighlighterColors
{
public:
  explicit TRodiziziHighlighterColors(TRodiziziHighlighter* AOwner) : FOwner(AOwner) {}
  TRodiziziHighlighterColors(const TRodiziziHighlighterColors&) = delete;
  TRodiziziHighlighterColors& operator=(const TRodiziziHighlighterColors&) = delete;

  // Null when the theme has no element of that name.
  const TRodiziziHighlighterElement* GetElement(const QString& AName) const;
  std::map<QString, TRodiziziHighlighterElement>& Elements() noexcept { return FElements; }

  const QString& Filename() const noexcept { return FFilename; }
  void SetFilename(const QString& AValue) { FFilename = AValue; }
  const QString& Name() const noexcept { return FName; }
  void SetName(const QString& AValue) { FName = AValue; }
  TRodiziziHighlighter* Owner() const noexcept { return FOwner; }

private:
  std::map<QString, TRodiziziHighlighterElement> FElements;
  QString FFilename;
  QString FName;
  TRodiziziHighlighter* FOwner;
};
