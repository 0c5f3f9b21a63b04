#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class TMyEdit;

// "CSV Files": the separator and the quote of CSV files.
class TOptionsCSVFilesFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsCSVFilesFrame(QWidget* AOwner);

  TMyEdit* EditSeparator;
  TMyEdit* EditQuote;
};

TOptionsCSVFilesFrame* OptionsCSVFilesFrame(QWidget* AOwner);
