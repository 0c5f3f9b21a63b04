#pragma once

#include <QWidget>

class QSlider;
class QSpinBox;

// A number edit with a slider beside it, both showing one value within a range.
class TTrackEdit : public QWidget
{
public:
  explicit TTrackEdit(QWidget* AParent = nullptr);

  int Value() const;
  void SetValue(int AValue);
  void SetRange(int AMinimum, int AMaximum);
  int Minimum() const;
  int Maximum() const;
  QSpinBox* Edit() const noexcept { return FEdit; }
  QSlider* Slider() const noexcept { return FSlider; }

private:
  QSpinBox* FEdit;
  QSlider* FSlider;
};
