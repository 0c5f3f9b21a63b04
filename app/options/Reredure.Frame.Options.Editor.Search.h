/*
 * Declares the search options page: public pointers to its controls, the hook that fills its lists
 * and the click handler that enables the delay field. The control classes are only forward
 * declared, so a source file that uses their members must include their headers itself.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class TMyComboBox;
class TSpinEdit;

// "Search": the search bar, its map and search on typing.
class TOptionsEditorSearchFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorSearchFrame(QWidget* AOwner);

  void InitControlsHook() override;

  // Only changes whether the delay field can be edited; its value stays as it is.
  void CheckBoxSearchOnTypingEnabledClick();

  QCheckBox* CheckBoxVisible;
  TMyComboBox* ComboBoxSearchBarAlign;
  QCheckBox* CheckBoxBeepIfSearchStringNotFound;
  QCheckBox* CheckBoxClearWhenClosed;
  QCheckBox* CheckBoxEntireScope;
  QCheckBox* CheckBoxFileSpecificSearch;
  QCheckBox* CheckBoxFindWordAtCursor;
  QCheckBox* CheckBoxHighlightResult;
  QCheckBox* CheckBoxMatchCase;
  QCheckBox* CheckBoxShowSearchMatchNotFound;
  QCheckBox* CheckBoxShowSearchStringNotFound;
  QCheckBox* CheckBoxUseUpAndDownArrowKeysToFind;
  QCheckBox* CheckBoxWholeWords;
  QCheckBox* CheckBoxWrapAround;
  QCheckBox* CheckBoxShowSearchMap;
  TMyComboBox* ComboBoxSearchMapAlign;
  QCheckBox* CheckBoxSearchOnTypingEnabled;
  TSpinEdit* SpinEditSearchOnTypingDelayInterval;
};

TOptionsEditorSearchFrame* OptionsEditorSearchFrame(QWidget* AOwner);
