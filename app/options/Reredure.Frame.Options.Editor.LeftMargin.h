#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class TMyColorComboBox;
class TSpinEdit;

// "Left margin": the margin, its line numbers and its bookmarks.
class TOptionsEditorLeftMarginFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorLeftMarginFrame(QWidget* AOwner);

  QCheckBox* CheckBoxVisible;
  QCheckBox* CheckBoxAutosize;
  TSpinEdit* SpinEditWidth;
  QCheckBox* CheckBoxShowLineState;
  QGroupBox* GroupBoxLineNumbers;
  QCheckBox* CheckBoxLineNumbersVisible;
  QCheckBox* CheckBoxShowInTens;
  QCheckBox* CheckBoxShowLeadingZeros;
  QCheckBox* CheckBoxShowAfterLastLine;
  TSpinEdit* SpinEditLineNumbersStartFrom;
  QCheckBox* CheckBoxShowBookmarks;
  QCheckBox* CheckBoxShowBookmarkPanel;
  TSpinEdit* SpinEditBookmarkPanelWidth;
  TMyColorComboBox* ColorComboBoxBookmarkLineColor;
};

// Also widens "Line numbers" so that each of its check boxes fits.
TOptionsEditorLeftMarginFrame* OptionsEditorLeftMarginFrame(QWidget* AOwner);
