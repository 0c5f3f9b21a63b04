/*
 * Declares the page's controls and the pair of methods that keep the row count's enabled state in
 * line with the fetch-all box.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "DB Objects": the object workspace's list and frames.
class TOptionsDBObjectsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDBObjectsFrame(QWidget* AOwner);

  void LoadOptionsHook() override;

  // Runs on a user's click and from LoadOptionsHook, so it reads the box and takes no argument.
  void CheckBoxFetchAllClick();

  QCheckBox* CheckBoxAutoCommit;
  QCheckBox* CheckBoxAutoSelect;
  QCheckBox* CheckBoxFormatSourceSQL;
  QCheckBox* CheckBoxShowComment;
  QCheckBox* CheckBoxShowCommentAsHint;
  QCheckBox* CheckBoxFetchAll;
  TSpinEdit* SpinEditFetchRows;
  QCheckBox* CheckBoxShowSystemObjects;
  TMyColorComboBox* ColorComboBoxTitle;
  TMyColorComboBox* ColorComboBoxObject;
};

TOptionsDBObjectsFrame* OptionsDBObjectsFrame(QWidget* AOwner);
