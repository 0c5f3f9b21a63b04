#pragma once

#include <QProgressBar>
#include <QString>

#include <algorithm>

// A progress display that shows how much of the way from its minimum to its maximum
// the progress has come, as a whole percentage followed by a suffix. The progress stays
// within the range; the display changes only when the percentage does, so that adding
// to the progress on every step of a long loop costs a few comparisons.
class TGauge : public QProgressBar
{
public:
  explicit TGauge(QWidget* AParent = nullptr);

  int MinValue() const noexcept { return FMinValue; }
  void SetMinValue(int AValue);
  int MaxValue() const noexcept { return FMaxValue; }
  void SetMaxValue(int AValue);
  int Progress() const noexcept { return FProgress; }
  void SetProgress(int AValue);
  void AddProgress(int AValue) { SetProgress(int(std::clamp<qint64>(qint64(FProgress) + AValue, FMinValue, FMaxValue))); }
  // The whole part of (progress - minimum) * 100 / (maximum - minimum); 0 for an empty range.
  int PercentDone() const noexcept { return FPercentDone; }
  const QString& Suffix() const noexcept { return FSuffix; }
  void SetSuffix(const QString& AValue);

private:
  void Recalculate();

  int FMinValue = 0;
  int FMaxValue = 100;
  int FProgress = 0;
  int FPercentDone = 0;
  QString FSuffix;
};

inline void TGauge::SetProgress(int AValue)
{
  FProgress = std::clamp(AValue, FMinValue, FMaxValue);
  const qint64 range = qint64(FMaxValue) - FMinValue;
  const int percent = range > 0 ? int((qint64(FProgress) - FMinValue) * 100 / range) : 0;
  if (percent != FPercentDone)
  {
    FPercentDone = percent;
    setValue(percent);
  }
}
