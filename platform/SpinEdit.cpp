/*
 * Keeps an out-of-range number as unfinished input while it is being typed, then clamps it to the
 * limits when Qt calls fixup.
 */
#include "platform/SpinEdit.h"

#include <algorithm>

TSpinEdit::TSpinEdit(QWidget* AParent) : QSpinBox(AParent)
{
  setCorrectionMode(QAbstractSpinBox::CorrectToNearestValue);
}

QValidator::State TSpinEdit::validate(QString& AText, int& APos) const
{
  const QValidator::State state = QSpinBox::validate(AText, APos);
  if (state != QValidator::Invalid)
    return state;
  // A number beyond the limits may still be typed; fixup brings it back.
  bool ok = false;
  const qlonglong value = AText.trimmed().toLongLong(&ok);
  // For 1 to 10, typing 50 is allowed and ends as 10, but -5 is refused at once.
  return ok && (value >= 0 || minimum() < 0) ? QValidator::Intermediate : QValidator::Invalid;
}

void TSpinEdit::fixup(QString& AText) const
{
  bool ok = false;
  const qlonglong value = AText.trimmed().toLongLong(&ok);
  if (ok)
    AText = QString::number(std::clamp<qlonglong>(value, minimum(), maximum()));
  else
    QSpinBox::fixup(AText);
}
