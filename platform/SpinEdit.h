#pragma once

#include <QSpinBox>

// A spin box for whole numbers whose typed value, when it lies outside the range, is
// taken as the nearest limit once the typing ends.
class TSpinEdit : public QSpinBox
{
public:
  explicit TSpinEdit(QWidget* AParent = nullptr);

protected:
  QValidator::State validate(QString& AText, int& APos) const override;
  void fixup(QString& AText) const override;
};
