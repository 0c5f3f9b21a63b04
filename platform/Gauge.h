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
  // Called on every step of long loops: while the progress stays within the shown
  // percentage, it costs an addition and two comparisons, no division. Returns whether
  // the progress left the shown percentage's span (the percentage may then be the same
  // when the progress met a limit).
  bool AddProgress(int AValue)
  {
    const qint64 progress = qint64(FProgress) + AValue;
    if (progress >= FPercentFrom && progress < FNextPercentAt)
    {
      FProgress = int(progress);
      return false;
    }
    SetProgress(int(std::clamp<qint64>(progress, FMinValue, FMaxValue)));
    return true;
  }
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
  // The progress values where the shown percentage starts and where the next one does.
  qint64 FPercentFrom = 0;
  qint64 FNextPercentAt = 1;
  QString FSuffix;
};

inline void TGauge::SetProgress(int AValue)
{
  FProgress = std::clamp(AValue, FMinValue, FMaxValue);
  const qint64 range = qint64(FMaxValue) - FMinValue;
  const int percent = range > 0 ? int((qint64(FProgress) - FMinValue) * 100 / range) : 0;
  // The first progress of a percentage p is min + ceil(p * range / 100); past the
  // maximum lies no percentage.
  FPercentFrom = FMinValue + (qint64(percent) * range + 99) / 100;
  FNextPercentAt = range > 0 ? std::min(FMinValue + (qint64(percent + 1) * range + 99) / 100, qint64(FMaxValue) + 1)
                              : qint64(FMaxValue) + 1;
  if (percent != FPercentDone)
  {
    FPercentDone = percent;
    setValue(percent);
  }
}
