/*
 * Declares the code folding page, whose overridden hooks fill its lists and switch dependent
 * controls according to three check boxes.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class QGroupBox;
class TMyComboBox;
class TSpinEdit;

// "Folding": code folding, its hint and its guide lines; " Visible" switches the page.
class TOptionsEditorFoldingFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorFoldingFrame(QWidget* AOwner);

  void InitControlsHook() override;
  // Also runs on each click of the three switching boxes, so it should stay cheap and free of side
  // effects.
  void UpdateControlsHook() override;

  QCheckBox* CheckBoxVisible;
  TSpinEdit* SpinEditDelayInterval;
  TMyComboBox* ComboBoxMarkStyle;
  QCheckBox* CheckBoxShowCollapsedCodeHint;
  TSpinEdit* SpinEditHintRowCount;
  QCheckBox* CheckBoxExpandByHintClick;
  QCheckBox* CheckBoxShowCollapseMarkAtTheEnd;
  QCheckBox* CheckBoxShowCollapsedLine;
  QCheckBox* CheckBoxFoldMultilineComments;
  QCheckBox* CheckBoxHighlightMatchingPair;
  QCheckBox* CheckBoxShowTreeLine;
  // Holds the guide line controls and is disabled together with them when folding is off.
  QGroupBox* GroupBoxGuideLines;
  QCheckBox* CheckBoxGuideLinesVisible;
  QCheckBox* CheckBoxGuideLinesHighlight;
  QCheckBox* CheckBoxGuideLinesHideInActiveRow;
  TMyComboBox* ComboBoxGuideLinesHideAtFirstColumn;
  TMyComboBox* ComboBoxGuideLinesStyle;
  // Needs all three switching boxes checked to be enabled.
  TMyComboBox* ComboBoxGuideLinesHighlightStyle;
  TSpinEdit* SpinEditGuideLinesPadding;
};

TOptionsEditorFoldingFrame* OptionsEditorFoldingFrame(QWidget* AOwner);
