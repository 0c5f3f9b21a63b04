#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class TMyPageControl;

// "Print": the settings the SQL editor prints and previews with. The file name, page
// number, date and time and printed-by items each keep their place as one code: 0
// footer left, 1 footer right, 2 header left, 3 header right, 4 not printed.
class TOptionsPrintFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsPrintFrame(QWidget* AOwner);

  void LoadOptionsHook() override;
  void StoreOptionsHook() override;
  void UpdateControlsHook() override;

  // The controls of one header and footer item.
  struct TPositionControls
  {
    QCheckBox* Visible = nullptr;
    QGroupBox* VerticalAlignment = nullptr;
    QRadioButton* Header = nullptr;
    QRadioButton* Footer = nullptr;
    QGroupBox* Alignment = nullptr;
    QRadioButton* Left = nullptr;
    QRadioButton* Right = nullptr;
  };

  TMyPageControl* PageControl;
  QCheckBox* CheckBoxWordWrap;
  QCheckBox* CheckBoxColors;
  QCheckBox* CheckBoxLineNumbersVisible;
  QCheckBox* CheckBoxLineNumbersInMargin;
  TSpinEdit* SpinEditMarginLeft;
  TSpinEdit* SpinEditMarginTop;
  TSpinEdit* SpinEditMarginRight;
  TSpinEdit* SpinEditMarginBottom;
  QCheckBox* CheckBoxShowHeaderLine;
  QCheckBox* CheckBoxShowFooterLine;
  TPositionControls Filename;
  TPositionControls PageNumber;
  QCheckBox* CheckBoxShowOnlyPageNumber;
  QCheckBox* CheckBoxUseRomanNumerals;
  TPositionControls DateTime;
  TPositionControls PrintedBy;

private:
  TPositionControls AddPositionGroup(QWidget& AParent, const char* APrefix, const QString& ACaption, QGroupBox*& AGroup);
};

// The code of the item's controls, and the controls set from a code.
int PositionCode(const TOptionsPrintFrame::TPositionControls& AControls);
void SetPositionCode(const TOptionsPrintFrame::TPositionControls& AControls, int ACode);

TOptionsPrintFrame* OptionsPrintFrame(QWidget* AOwner);
