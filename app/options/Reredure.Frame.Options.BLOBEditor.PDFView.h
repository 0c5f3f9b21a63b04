#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;

// "PDF View" under "BLOB Editor": the control bar, search bar and zoom of the BLOB
// editor's PDF view.
class TOptionsBLOBEditorPDFViewFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsBLOBEditorPDFViewFrame(QWidget* AOwner);

  void InitControlsHook() override;
  void UpdateControlsHook() override;

  QCheckBox* CheckBoxControlBarVisible;
  TMyComboBox* ComboBoxControlBarAlign;
  QCheckBox* CheckBoxSearchBarVisible;
  TMyComboBox* ComboBoxSearchBarAlign;
  QCheckBox* CheckBoxSearchBarHighlightAll;
  QCheckBox* CheckBoxSearchBarMatchCase;
  QCheckBox* CheckBoxSearchBarToggleSearchBar;
  QCheckBox* CheckBoxSearchBarWholeWords;
  TMyComboBox* ComboBoxZoom;
};

TOptionsBLOBEditorPDFViewFrame* OptionsBLOBEditorPDFViewFrame(QWidget* AOwner);
