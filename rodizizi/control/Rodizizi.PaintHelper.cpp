/*
 * Keeps the fonts that text painting uses and hands them, with the colours, to a QPainter. A
 * process-wide manager owns one counted record per base font, with a slot for each style
 * combination, filled on first use. A font stock holds a reference to one record and a lock on its
 * fonts, and points at the slot of the selected style. The paint helper works through its own
 * stock: a new base font is first measured in the base style, then the drawing style is selected.
 * Painter state changes only between BeginDrawing and EndDrawing.
 */
#include "rodizizi/control/Rodizizi.PaintHelper.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const char BaseFontMissing[] = "SetBaseFont: 'Value' must be specified.";

TRodiziziBaseLogFont BaseLogFontOf(const TFont& AFont)
{
  // A bold base font gets weight 700, so it has another record than the plain font of the same
  // face and height, while an italic one shares the plain font's record.
  return {AFont.Name(), AFont.Height(), AFont.Style().Contains(fsBold) ? 700 : 400};
}

TFontStyles StylesOfPattern(TRodiziziStockFontPatterns APattern)
{
  // Undoes StockFontPattern: pattern 5 is 1 + 4 and gives bold and underline.
  TFontStyles styles;
  for (TFontStyle style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (APattern & (1 << int(style)))
      styles.Include(style);
  return styles;
}

// Makes the font of one variant and measures its character cell.
void CreateVariant(const TRodiziziBaseLogFont& ABaseLogFont, TRodiziziStockFontPatterns APattern,
                   TRodiziziFontData& AData)
{
  const TFontStyles styles = StylesOfPattern(APattern);
  QFont font(ABaseLogFont.FaceName);
  // QFont takes no pixel size of zero or less, so such a height becomes 1.
  font.setPixelSize(std::max(1, ABaseLogFont.Height));
  font.setWeight(styles.Contains(fsBold) ? QFont::Bold : QFont::Normal);
  font.setItalic(styles.Contains(fsItalic));
  font.setUnderline(styles.Contains(fsUnderline));
  font.setStrikeOut(styles.Contains(fsStrikeOut));
  AData.Handle = std::make_unique<TRodiziziFontHandle>(font);
  const QFontMetrics metrics(font);
  AData.CharHeight = std::abs(metrics.height());
  AData.CharWidth = metrics.horizontalAdvance(QLatin1Char(' '));
  // The fractional widths are compared, since whole-pixel ones could round a wide and a narrow
  // letter to the same number.
  const QFontMetricsF& exact = AData.Handle->Metrics;
  AData.FixedSize = qFuzzyCompare(exact.horizontalAdvance(QLatin1Char('W')), exact.horizontalAdvance(QLatin1Char('!')));
}

}  // namespace

TRodiziziStockFontPatterns StockFontPattern(const TFontStyles& AStyle)
{
  TRodiziziStockFontPatterns pattern = 0;
  for (TFontStyle style : {fsBold, fsItalic, fsUnderline, fsStrikeOut})
    if (AStyle.Contains(style))
      pattern |= 1 << int(style);
  return pattern;
}

// TRodiziziFontsInfoManager

TRodiziziFontsInfoManager& FontsInfoManager()
{
  static TRodiziziFontsInfoManager manager;
  return manager;
}

TRodiziziSharedFontsInfo* TRodiziziFontsInfoManager::GetFontsInfo(const TFont& ABaseFont)
{
  const TRodiziziBaseLogFont key = BaseLogFontOf(ABaseFont);
  auto found = std::find_if(FFontsInfo.begin(), FFontsInfo.end(),
                            [&](const auto& AInfo) { return AInfo->BaseLogFont == key; });
  TRodiziziSharedFontsInfo* info = nullptr;
  if (found != FFontsInfo.end())
    info = found->get();
  else
  {
    auto created = std::make_unique<TRodiziziSharedFontsInfo>();
    created->BaseFont = std::make_unique<TFont>();
    created->BaseFont->Assign(ABaseFont);
    created->BaseLogFont = key;
    // The pointer stays valid when the vector grows, since the vector moves only the owning
    // pointers and not the records.
    info = created.get();
    FFontsInfo.push_back(std::move(created));
  }
  ++info->RefCount;
  return info;
}

void TRodiziziFontsInfoManager::ReleaseFontsInfo(TRodiziziSharedFontsInfo* ASharedFontsInfo)
{
  if (!ASharedFontsInfo)
    return;
  if (ASharedFontsInfo->RefCount >= 2)
  {
    --ASharedFontsInfo->RefCount;
    return;
  }
  std::erase_if(FFontsInfo, [&](const auto& AInfo) { return AInfo.get() == ASharedFontsInfo; });
}

void TRodiziziFontsInfoManager::LockFontsInfo(TRodiziziSharedFontsInfo* ASharedFontsInfo)
{
  ++ASharedFontsInfo->LockCount;
}

void TRodiziziFontsInfoManager::UnlockFontsInfo(TRodiziziSharedFontsInfo* ASharedFontsInfo)
{
  // Other stocks may still point at the handles, so these go only when the count reaches 0; the
  // measured cell sizes stay in the slots.
  if (--ASharedFontsInfo->LockCount > 0)
    return;
  for (TRodiziziFontData& data : ASharedFontsInfo->FontsData)
    data.Handle.reset();
}

// TRodiziziFontStock

TRodiziziFontStock::TRodiziziFontStock(const TFont* AInitialFont)
{
  // A failure after the record was taken must give it back: no destructor will.
  try
  {
    SetBaseFont(AInitialFont);
  }
  catch (...)
  {
    ReleaseSharedFontsInfo();
    throw;
  }
}

TRodiziziFontStock::~TRodiziziFontStock()
{
  ReleaseSharedFontsInfo();
}

const TFont* TRodiziziFontStock::BaseFont() const noexcept
{
  return FSharedFontsInfo ? FSharedFontsInfo->BaseFont.get() : nullptr;
}

void TRodiziziFontStock::ReleaseSharedFontsInfo()
{
  if (!FSharedFontsInfo)
    return;
  // The unlock needs the record, which the release after it may free.
  ReleaseFontHandles();
  FontsInfoManager().ReleaseFontsInfo(FSharedFontsInfo);
  FSharedFontsInfo = nullptr;
}

void TRodiziziFontStock::SetBaseFont(const TFont* AValue)
{
  if (!AValue)
    throw ERodiziziFontStockException(QString::fromLatin1(BaseFontMissing));
  // The new record is taken before the old one is let go, so a failure here leaves the stock as it
  // was.
  TRodiziziSharedFontsInfo* info = FontsInfoManager().GetFontsInfo(*AValue);
  if (info == FSharedFontsInfo)
  {
    // The stock already holds a reference, so the one just taken goes back: 1 rises to 2 and
    // returns to 1.
    FontsInfoManager().ReleaseFontsInfo(info);
    return;
  }
  ReleaseSharedFontsInfo();
  FSharedFontsInfo = info;
  FBaseLogFont = info->BaseLogFont;
  SetStyle(AValue->Style());
}

void TRodiziziFontStock::SetStyle(const TFontStyles& AValue)
{
  // One lock per stock covers every later style, until ReleaseFontHandles gives it back.
  if (!FUsingFontHandles)
  {
    FontsInfoManager().LockFontsInfo(FSharedFontsInfo);
    FUsingFontHandles = true;
  }
  const TRodiziziStockFontPatterns pattern = StockFontPattern(AValue);
  TRodiziziFontData* data = &FSharedFontsInfo->FontsData[std::size_t(pattern)];
  if (data == FPCurrentFontData)
    return;
  // The slot is empty before its first use and again after the last unlock.
  if (!data->Handle)
    CreateVariant(FBaseLogFont, pattern, *data);
  FPCurrentFontData = data;
  FCurrentFont = data->Handle.get();
}

void TRodiziziFontStock::ReleaseFontHandles()
{
  if (!FUsingFontHandles)
    return;
  FontsInfoManager().UnlockFontsInfo(FSharedFontsInfo);
  FUsingFontHandles = false;
  // The handles may be gone: nothing is current until a style is selected again.
  FPCurrentFontData = nullptr;
  FCurrentFont = nullptr;
}

// TRodiziziPaintHelper

TRodiziziPaintHelper::TRodiziziPaintHelper(const TFontStyles& ACalcExtentBaseStyle, const TFont* ABaseFont)
  : FFontStock(std::make_unique<TRodiziziFontStock>(ABaseFont)), FCalcExtentBaseStyle(ACalcExtentBaseStyle)
{
  // The stock already has this font, so its part is a no-op here; the call is for the cell metrics
  // and the current style.
  SetBaseFont(ABaseFont);
}

TRodiziziPaintHelper::~TRodiziziPaintHelper() = default;

void TRodiziziPaintHelper::SetBaseFont(const TFont* AValue)
{
  if (!AValue)
    throw ERodiziziPaintHelperException(QString::fromLatin1(BaseFontMissing));
  FFontStock->SetBaseFont(AValue);
  TakeCellMetrics();
  SetStyle(AValue->Style());
}

void TRodiziziPaintHelper::TakeCellMetrics()
{
  // This leaves the stock on the base style, so each caller selects the drawing style afterwards.
  FFontStock->SetStyle(FCalcExtentBaseStyle);
  FCharWidth = FFontStock->CharWidth();
  FCharHeight = FFontStock->CharHeight();
  FFixedSizeFont = FFontStock->FixedSize();
}

void TRodiziziPaintHelper::SetBaseStyle(const TFontStyles& AValue)
{
  if (FCalcExtentBaseStyle == AValue)
    return;
  FCalcExtentBaseStyle = AValue;
  TakeCellMetrics();
  SetStyle(FStyle);
}

void TRodiziziPaintHelper::SetStyle(const TFontStyles& AValue)
{
  FFontStock->SetStyle(AValue);
  FStyle = AValue;
  SelectCurrentFont();
}

void TRodiziziPaintHelper::SelectCurrentFont()
{
  FCurrentFont = FFontStock->FontHandle();
  if (FDrawingCount > 0 && FHandle && FCurrentFont)
    FHandle->setFont(FCurrentFont->Font);
}

const QFont& TRodiziziPaintHelper::CurrentFont() const
{
  return FCurrentFont->Font;
}

int TRodiziziPaintHelper::TextWidth(const QString& AText) const
{
  // Rounds up to whole pixels but forgives a tiny excess: 24.0004 gives 24, 24.3 gives 25.
  return int(std::ceil(FCurrentFont->Metrics.horizontalAdvance(AText) - 0.001));
}

void TRodiziziPaintHelper::SetForegroundColor(TColor AValue)
{
  if (FColor == AValue)
    return;
  FColor = AValue;
  if (FDrawingCount > 0 && FHandle)
    FHandle->setPen(ColorToQColor(FColor));
}

void TRodiziziPaintHelper::SetBackgroundColor(TColor AValue)
{
  if (FBackgroundColor == AValue)
    return;
  FBackgroundColor = AValue;
  if (FDrawingCount > 0 && FHandle)
    FHandle->setBackground(ColorToQColor(FBackgroundColor));
}

void TRodiziziPaintHelper::BeginDrawing(QPainter* AHandle)
{
  // A nested call with the same painter only counts, so save runs once for the one restore in
  // EndDrawing.
  if (AHandle != FHandle)
  {
    FHandle = AHandle;
    FHandle->save();
    if (FCurrentFont)
      FHandle->setFont(FCurrentFont->Font);
    FHandle->setPen(ColorToQColor(FColor));
    FHandle->setBackground(ColorToQColor(FBackgroundColor));
  }
  ++FDrawingCount;
}

void TRodiziziPaintHelper::EndDrawing()
{
  if (FDrawingCount == 0)
    return;
  if (--FDrawingCount == 0 && FHandle)
  {
    FHandle->restore();
    FHandle = nullptr;
  }
}
