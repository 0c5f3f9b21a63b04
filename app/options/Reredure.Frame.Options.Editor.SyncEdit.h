#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;

// "Sync edit": editing equal words of a selection together.
class TOptionsEditorSyncEditFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorSyncEditFrame(QWidget* AOwner);

  QCheckBox* CheckBoxActive;
  QCheckBox* CheckBoxMatchCase;
  QCheckBox* CheckBoxShowActivateIcon;
};

TOptionsEditorSyncEditFrame* OptionsEditorSyncEditFrame(QWidget* AOwner);
