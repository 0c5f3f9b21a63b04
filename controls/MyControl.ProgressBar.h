#pragma once

#include "platform/Gauge.h"

#include <functional>

// A percentage bar for work counted in steps, whose Show and Hide nest: a Show while it
// is visible only counts, and each such Show needs a Hide of its own before the bar goes.
class TMyProgressBar : public TGauge
{
public:
  explicit TMyProgressBar(QWidget* AParent = nullptr);

  // The steps that make 100 %.
  qint64 Count() const noexcept { return FCount; }
  void SetCount(qint64 AValue) { FCount = AValue; }
  // The steps taken since the bar was shown.
  qint64 Position() const noexcept { return FPosition; }
  // Not hidden: a bar starts out visible, as every control does.
  bool Visible() const;
  // While hidden: shows the bar at 0 % for ACount steps (at least 1) and fires OnShow.
  void Show(qint64 ACount);
  // Hides the bar and fires OnHide once every nested Show has had its Hide.
  void Hide();
  // Shows the percentage of the steps taken so far, then counts one more step and fires
  // OnStepChange; the bar repaints at once when the shown percentage changed.
  void StepIt();

  std::function<void()> OnStepChange;
  std::function<void()> OnShow;
  std::function<void()> OnHide;

private:
  qint64 FCount = 0;
  qint64 FPosition = 0;
  qint64 FNesting = 0;
};
