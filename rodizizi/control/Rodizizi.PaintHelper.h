#pragma once

#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/Font.h"

#include <QFont>
#include <QFontMetricsF>
#include <QString>
#include <array>
#include <memory>
#include <vector>

class QPainter;

class ERodiziziFontStockException : public Exception
{
public:
  using Exception::Exception;
};

class ERodiziziPaintHelperException : public Exception
{
public:
  using Exception::Exception;
};

// A font made for one style of a base font, with its metrics, so that measuring a
// token needs no new font object.
struct TRodiziziFontHandle
{
  explicit TRodiziziFontHandle(const QFont& AFont) : Font(AFont), Metrics(AFont) {}

  QFont Font;
  QFontMetricsF Metrics;
};

// One style variant of a base font; its handle is made on first use.
struct TRodiziziFontData
{
  int CharHeight = 0;
  int CharWidth = 0;
  bool FixedSize = false;
  std::unique_ptr<TRodiziziFontHandle> Handle;
  // Stays empty: the index of the variant is its style.
  TFontStyles Style;
};

// The style set as a number: bit 0 bold, bit 1 italic, bit 2 underline, bit 3 strike-out.
using TRodiziziStockFontPatterns = int;
using TRodiziziFontsData = std::array<TRodiziziFontData, 16>;

TRodiziziStockFontPatterns StockFontPattern(const TFontStyles& AStyle);

// What makes two base fonts the same: face, pixel height and weight. Italic, underline
// and strike-out are left out, since the variants add them.
struct TRodiziziBaseLogFont
{
  QString FaceName;
  int Height = 0;
  int Weight = 400;

  bool operator==(const TRodiziziBaseLogFont&) const = default;
};

// The variants of one base font, shared by every font stock of that base font.
struct TRodiziziSharedFontsInfo
{
  std::unique_ptr<TFont> BaseFont;
  TRodiziziBaseLogFont BaseLogFont;
  TRodiziziFontsData FontsData;
  // Font stocks that currently use the handles.
  int LockCount = 0;
  // Font stocks that hold the record.
  int RefCount = 0;
};

// The process-wide list of shared font records, so that all editors with the same
// base font share one set of fonts. User-interface thread only.
class TRodiziziFontsInfoManager
{
public:
  TRodiziziFontsInfoManager() = default;
  TRodiziziFontsInfoManager(const TRodiziziFontsInfoManager&) = delete;
  TRodiziziFontsInfoManager& operator=(const TRodiziziFontsInfoManager&) = delete;

  // The record of the font, made when there is none; the caller holds one reference.
  TRodiziziSharedFontsInfo* GetFontsInfo(const TFont& ABaseFont);
  // Gives a reference back; the last one frees the record.
  void ReleaseFontsInfo(TRodiziziSharedFontsInfo* ASharedFontsInfo);
  void LockFontsInfo(TRodiziziSharedFontsInfo* ASharedFontsInfo);
  // The last unlock deletes the variants' fonts.
  void UnlockFontsInfo(TRodiziziSharedFontsInfo* ASharedFontsInfo);
  int Count() const noexcept { return int(FFontsInfo.size()); }

private:
  std::vector<std::unique_ptr<TRodiziziSharedFontsInfo>> FFontsInfo;
};

TRodiziziFontsInfoManager& FontsInfoManager();

// The fonts of one base font in every style, and the character cell of the current one.
class TRodiziziFontStock
{
public:
  explicit TRodiziziFontStock(const TFont* AInitialFont);
  TRodiziziFontStock(const TRodiziziFontStock&) = delete;
  TRodiziziFontStock& operator=(const TRodiziziFontStock&) = delete;
  virtual ~TRodiziziFontStock();

  // Raises when AValue is null; the stock then keeps its font.
  void SetBaseFont(const TFont* AValue);
  void SetStyle(const TFontStyles& AValue);
  // Stops using the shared fonts; the next SetStyle makes and selects its font again.
  virtual void ReleaseFontHandles();

  const TFont* BaseFont() const noexcept;
  int CharWidth() const noexcept { return FPCurrentFontData ? FPCurrentFontData->CharWidth : 0; }
  int CharHeight() const noexcept { return FPCurrentFontData ? FPCurrentFontData->CharHeight : 0; }
  bool FixedSize() const noexcept { return FPCurrentFontData && FPCurrentFontData->FixedSize; }
  const TRodiziziFontHandle* FontHandle() const noexcept { return FCurrentFont; }
  const TRodiziziSharedFontsInfo* SharedFontsInfo() const noexcept { return FSharedFontsInfo; }

private:
  void ReleaseSharedFontsInfo();

  TRodiziziBaseLogFont FBaseLogFont;
  TRodiziziSharedFontsInfo* FSharedFontsInfo = nullptr;
  TRodiziziFontData* FPCurrentFontData = nullptr;
  const TRodiziziFontHandle* FCurrentFont = nullptr;
  bool FUsingFontHandles = false;
};

// Fonts, metrics and colours for drawing text; the editor control and the printing
// share it. The character cell comes from the base style, whatever style is drawn.
class TRodiziziPaintHelper
{
public:
  TRodiziziPaintHelper(const TFontStyles& ACalcExtentBaseStyle, const TFont* ABaseFont);
  TRodiziziPaintHelper(const TRodiziziPaintHelper&) = delete;
  TRodiziziPaintHelper& operator=(const TRodiziziPaintHelper&) = delete;
  ~TRodiziziPaintHelper();

  // Raises when AValue is null; the helper then keeps its font.
  void SetBaseFont(const TFont* AValue);
  void SetBaseStyle(const TFontStyles& AValue);
  void SetStyle(const TFontStyles& AValue);
  void SetForegroundColor(TColor AValue);
  void SetBackgroundColor(TColor AValue);
  // Nested pairs: only the outermost one sets up and restores the painter.
  void BeginDrawing(QPainter* AHandle);
  void EndDrawing();

  // The width of the text in the current style, as a drawn rectangle measures it.
  int TextWidth(const QString& AText) const;

  int CharWidth() const noexcept { return FCharWidth; }
  int CharHeight() const noexcept { return FCharHeight; }
  bool FixedSizeFont() const noexcept { return FFixedSizeFont; }
  TColor Color() const noexcept { return FColor; }
  TColor BackgroundColor() const noexcept { return FBackgroundColor; }
  TFontStyles Style() const { return FStyle; }
  const QFont& CurrentFont() const;
  const TRodiziziFontStock& FontStock() const noexcept { return *FFontStock; }
  QPainter* Handle() const noexcept { return FHandle; }

private:
  void TakeCellMetrics();
  void SelectCurrentFont();

  std::unique_ptr<TRodiziziFontStock> FFontStock;
  TFontStyles FCalcExtentBaseStyle;
  TFontStyles FStyle;
  int FCharWidth = 0;
  int FCharHeight = 0;
  bool FFixedSizeFont = false;
  const TRodiziziFontHandle* FCurrentFont = nullptr;
  TColor FColor = clWindowText;
  TColor FBackgroundColor = clWindow;
  QPainter* FHandle = nullptr;
  int FDrawingCount = 0;
};
