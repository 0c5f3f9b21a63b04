#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;

// "Clipboard formats" under "Data grids": the formats a grid copy puts on the
// clipboard, any combination.
class TOptionsDataGridsClipboardFormatsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDataGridsClipboardFormatsFrame(QWidget* AOwner);

  QCheckBox* CheckBoxText;
  QCheckBox* CheckBoxUnicodeText;
  QCheckBox* CheckBoxCSV;
  QCheckBox* CheckBoxRichText;
  QCheckBox* CheckBoxGridData;
  QCheckBox* CheckBoxXML;
};

TOptionsDataGridsClipboardFormatsFrame* OptionsDataGridsClipboardFormatsFrame(QWidget* AOwner);
