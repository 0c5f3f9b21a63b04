/*
 * Turns counted steps into a percentage for the gauge, while nested Show calls only raise a
 * counter that Hide must bring down first.
 */
#include "controls/MyControl.ProgressBar.h"

#include "platform/Forms.h"

#include <algorithm>

TMyProgressBar::TMyProgressBar(QWidget* AParent) : TGauge(AParent)
{
}

bool TMyProgressBar::Visible() const
{
  return ControlVisible(*this);
}

void TMyProgressBar::Show(qint64 ACount)
{
  if (Visible())
  {
    ++FNesting;
    return;
  }
  FCount = std::max<qint64>(ACount, 1);
  setVisible(true);
  FPosition = 0;
  SetProgress(0);
  SetMaxValue(100);
  if (OnShow)
    OnShow();
}

void TMyProgressBar::Hide()
{
  if (FNesting > 0)
  {
    --FNesting;
    return;
  }
  setVisible(false);
  if (OnHide)
    OnHide();
}

void TMyProgressBar::StepIt()
{
  const int shown = Progress();
  // Position * 100 / Count in whole numbers, without the product overflowing.
  const qint64 count = std::max<qint64>(FCount, 1);
  // With a count of 4, the fourth StepIt still sees position 3 and shows 0 + 300 / 4 = 75.
  const qint64 percent = FPosition / count * 100 + FPosition % count * 100 / count;
  SetProgress(int(std::clamp<qint64>(percent, 0, 100)));
  ++FPosition;
  if (OnStepChange)
    OnStepChange();
  if (Progress() != shown)
    repaint();
}
