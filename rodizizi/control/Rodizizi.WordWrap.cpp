/*
 * Keeps the word wrap settings and paints the small arrow picture that marks wrapped rows. Setting
 * the active flag or the width calls the change handler only if StoreChanged reports a difference.
 * The picture is painted once into a cached image and then handed to the indicator glyph, so new
 * colours take effect only after the cache is emptied.
 */
#include "rodizizi/control/Rodizizi.WordWrap.h"

#include <QPainter>

namespace {

struct TIndicatorLine
{
  QPoint From;
  QPoint To;
};

// Each line stops one pixel short of its second point.
void DrawLines(QPainter& APainter, TColor AColor, std::initializer_list<TIndicatorLine> ALines)
{
  APainter.setPen(ColorToQColor(AColor));
  for (const TIndicatorLine& line : ALines)
  {
    // The signs of the differences give a one-pixel step in any direction: {6, 4} to {13, 4} has
    // step (1, 0) and is drawn up to x 12.
    const QPoint step((line.To.x() > line.From.x()) - (line.To.x() < line.From.x()),
                      (line.To.y() > line.From.y()) - (line.To.y() < line.From.y()));
    APainter.drawLine(line.From, line.To - step);
  }
}

} // namespace

TRodiziziWordWrap::TRodiziziWordWrap() : FIndicator(std::make_unique<TRodiziziGlyph>())
{
}

TRodiziziWordWrap::~TRodiziziWordWrap() = default;

void TRodiziziWordWrap::SetActive(bool AValue)
{
  if (StoreChanged(FActive, AValue))
    DoChange();
}

void TRodiziziWordWrap::SetWidth(TRodiziziWordWrapWidth AValue)
{
  if (StoreChanged(FWidth, AValue))
    DoChange();
}

void TRodiziziWordWrap::SetOnChange(const TNotifyEvent& AValue)
{
  FOnChange = AValue;
  FIndicator->OnChange = AValue;
}

void TRodiziziWordWrap::CreateIndicatorBitmap(TColor AArrowColor, TColor ALineColor)
{
  if (!FIndicatorBitmap.isNull())
    return;
  FIndicatorBitmap = QImage(15, 14, QImage::Format_RGB32);
  FIndicatorBitmap.fill(ColorToQColor(clFuchsia));
  {
    // The inner scope ends the painter before the finished image is handed on.
    QPainter painter(&FIndicatorBitmap);
    DrawLines(painter, AArrowColor,
              {{{6, 4}, {13, 4}}, {{13, 5}, {13, 9}}, {{12, 9}, {7, 9}}, {{10, 7}, {10, 12}}, {{9, 8}, {9, 11}}});
    DrawLines(painter, ALineColor, {{{2, 6}, {7, 6}}, {{2, 8}, {5, 8}}, {{2, 10}, {5, 10}}, {{2, 12}, {7, 12}}});
  }
  FIndicator->SetMaskColor(clFuchsia);
  FIndicator->SetBitmap(FIndicatorBitmap);
}

void TRodiziziWordWrap::Assign(const TRodiziziWordWrap& ASource)
{
  FActive = ASource.FActive;
  FWidth = ASource.FWidth;
  FIndicator->Assign(*ASource.FIndicator);
  // Notifies even when nothing differed; the handler and the cached picture stay this object's
  // own.
  DoChange();
}

void TRodiziziWordWrap::DoChange()
{
  if (FOnChange)
    FOnChange(this);
}
