/*
 * Declares the selection options page with its check boxes and the one edit field for prefix
 * characters. It overrides no hook, because no list has to be filled and no control depends on
 * another.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TMyEdit;

// "Selection": how text is selected and what a double-click takes in.
class TOptionsEditorSelectionFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorSelectionFrame(QWidget* AOwner);

  QCheckBox* CheckBoxVisible;
  QCheckBox* CheckBoxALTSetsColumnMode;
  QCheckBox* CheckBoxAutoCopyToClipboard;
  QCheckBox* CheckBoxExpandPrefixCharacters;
  TMyEdit* EditExpandPrefixCharacters;
  QCheckBox* CheckBoxExpandRealNumbers;
  QCheckBox* CheckBoxHighlightSimilarTerms;
  QCheckBox* CheckBoxTermsMatchCase;
  QCheckBox* CheckBoxTripleClickRowSelect;
};

TOptionsEditorSelectionFrame* OptionsEditorSelectionFrame(QWidget* AOwner);
