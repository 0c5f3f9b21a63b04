/*
 * Declares the indentation page, whose control pointers are set in the constructor, and the
 * function that returns it for an owner.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.SQL.Formatter.h"

// "Indentation" under "SQL Formatter".
class TOptionsSQLIndentationFrame : public TOptionsSQLFormatterPage
{
public:
  explicit TOptionsSQLIndentationFrame(QWidget* AOwner);

  TSpinEdit* SpinEditIndentLength;
  QCheckBox* CheckBoxUseTab;
  QCheckBox* CheckBoxRightPadColumnNames;
};

TOptionsSQLIndentationFrame* OptionsSQLIndentationFrame(QWidget* AOwner);
