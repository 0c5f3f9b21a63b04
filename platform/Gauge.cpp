/*
 * Keeps the bar's own range at 0 to 100 and feeds it percentages, while the caller's range and
 * progress are held apart.
 */
#include "platform/Gauge.h"

TGauge::TGauge(QWidget* AParent) : QProgressBar(AParent)
{
  setRange(0, 100);
  setValue(0);
  setFormat(QStringLiteral("%v"));
  setAlignment(Qt::AlignCenter);
}

void TGauge::SetMinValue(int AValue)
{
  FMinValue = AValue;
  // The other limit moves along, because std::clamp needs minimum <= maximum.
  FMaxValue = std::max(FMaxValue, FMinValue);
  Recalculate();
}

void TGauge::SetMaxValue(int AValue)
{
  FMaxValue = AValue;
  FMinValue = std::min(FMinValue, FMaxValue);
  Recalculate();
}

void TGauge::SetSuffix(const QString& AValue)
{
  FSuffix = AValue;
  setFormat(QStringLiteral("%v") + AValue);
}

void TGauge::Recalculate()
{
  // No percentage is -1, so SetProgress is sure to set the bar again.
  FPercentDone = -1;
  SetProgress(FProgress);
}
