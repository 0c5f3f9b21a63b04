#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// "Page controls" under "Skin": how each view's page control marks its active tab.
class TOptionsSkinPageControlsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinPageControlsFrame(QWidget* AOwner);

  void LoadOptionsHook() override;
  void StoreOptionsHook() override;
  void UpdateControlsHook() override;

  TMyComboBox* ComboBoxBLOBEditor;
  TMyComboBox* ComboBoxConnection;
  TMyComboBox* ComboBoxDatabase;
  TMyComboBox* ComboBoxDatabaseInfo;
  TMyComboBox* ComboBoxDBObject;
  TMyComboBox* ComboBoxSQLEditor;
  QCheckBox* CheckBoxUseSkinColors;
  TMyColorComboBox* ColorComboBoxBackground;
  TMyColorComboBox* ColorComboBoxForeground;

private:
  // A list and the two options it stands for: item 0 neither, 1 highlight, 2 simple.
  struct TStyleRow
  {
    TMyComboBox* Box;
    TOptionsBindings::TGetter<bool> Highlight;
    TOptionsBindings::TSetter<bool> SetHighlight;
    TOptionsBindings::TGetter<bool> Simple;
    TOptionsBindings::TSetter<bool> SetSimple;
  };
  std::vector<TStyleRow> FStyleRows;
};

TOptionsSkinPageControlsFrame* OptionsSkinPageControlsFrame(QWidget* AOwner);
