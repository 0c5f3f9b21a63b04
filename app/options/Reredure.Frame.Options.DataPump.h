/*
 * Declares the data pump page and its accessor. QCheckBox and TSpinEdit are not declared here, so
 * their names have to come through the base header.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Data pump": what the data pump script holds and how its view looks.
class TOptionsDataPumpFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDataPumpFrame(QWidget* AOwner);

  QCheckBox* CheckBoxAddCommitAfterSection;
  QCheckBox* CheckBoxCommitFrequency;
  // Holds the number of rows that goes with CheckBoxCommitFrequency; the constructor sets it to
  // 100 before any option is loaded.
  TSpinEdit* SpinEditCommitFrequency;
  QCheckBox* CheckBoxDisableChecks;
  QCheckBox* CheckBoxDisableForeignKeys;
  QCheckBox* CheckBoxDisableTriggers;
  QCheckBox* CheckBoxEmptyTables;
  QCheckBox* CheckBoxFormatSQL;
  QCheckBox* CheckBoxIgnoreBLOBs;
  QCheckBox* CheckBoxSaveToFile;
  QCheckBox* CheckBoxShowMinimap;
  QCheckBox* CheckBoxShowNavigationTree;
  QCheckBox* CheckBoxShowSpecialChars;
  QCheckBox* CheckBoxShowTableFilter;
  QCheckBox* CheckBoxShowVerticalScrollBar;
  QCheckBox* CheckBoxUpdateSequences;
};

TOptionsDataPumpFrame* OptionsDataPumpFrame(QWidget* AOwner);
