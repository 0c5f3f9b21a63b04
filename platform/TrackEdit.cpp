/*
 * Ties a spin box and a slider together by connecting the change signal of each to the setter of
 * the other. The exchange ends by itself, since setting a value already held sends no signal. The
 * spin box is the one that is read and set.
 */
#include "platform/TrackEdit.h"

#include "platform/SpinEdit.h"

#include <QHBoxLayout>
#include <QSlider>

TTrackEdit::TTrackEdit(QWidget* AParent) : QWidget(AParent), FEdit(new TSpinEdit(this)), FSlider(new QSlider(Qt::Horizontal, this))
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FEdit);
  layout->addWidget(FSlider, 1);
  FEdit->setMinimumWidth(60);
  setFocusProxy(FEdit);
  connect(FSlider, &QSlider::valueChanged, FEdit, &QSpinBox::setValue);
  connect(FEdit, &QSpinBox::valueChanged, FSlider, &QSlider::setValue);
}

int TTrackEdit::Value() const
{
  return FEdit->value();
}

void TTrackEdit::SetValue(int AValue)
{
  FEdit->setValue(AValue);
}

void TTrackEdit::SetRange(int AMinimum, int AMaximum)
{
  FEdit->setRange(AMinimum, AMaximum);
  FSlider->setRange(AMinimum, AMaximum);
}

int TTrackEdit::Minimum() const
{
  return FEdit->minimum();
}

int TTrackEdit::Maximum() const
{
  return FEdit->maximum();
}
