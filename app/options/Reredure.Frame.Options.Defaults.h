#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Defaults" under "DB Objects": the page each kind of object frame opens on.
class TOptionsDefaultsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsDefaultsFrame(QWidget* AOwner);

  void InitControlsHook() override;

  TMyComboBox* ComboBoxTableTab;
  TMyComboBox* ComboBoxViewTab;
  TMyComboBox* ComboBoxFunction;
  TMyComboBox* ComboBoxProcedure;
  TMyComboBox* ComboBoxPackage;
  TMyComboBox* ComboBoxTrigger;
  TMyComboBox* ComboBoxSequence;
  TMyComboBox* ComboBoxException;
  TMyComboBox* ComboBoxDomain;
  TMyComboBox* ComboBoxIndex;
};

TOptionsDefaultsFrame* OptionsDefaultsFrame(QWidget* AOwner);
