#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class QRadioButton;
class TMyComboBox;
class TTrackEdit;

// "Application": general behaviour, window scaling and update checks.
class TOptionsApplicationFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsApplicationFrame(QWidget* AOwner);

  void CancelOptionsHook() override;
  void LoadOptionsHook() override;
  void InitControlsHook() override;
  void StoreOptionsHook() override;
  void RadioButtonClick();

  QCheckBox* CheckBoxAllowDropDatabaseFiles;
  QCheckBox* CheckBoxAllowMultipleInstances;
  QCheckBox* CheckBoxCloseMinimizes;
  QCheckBox* CheckBoxMinimizeToSystemTray;
  QCheckBox* CheckBoxOpenMainFormWhenNoConnections;
  QCheckBox* CheckBoxStayOnTop;
  QCheckBox* CheckBoxUseLatestCommonDialogs;
  TTrackEdit* TrackEditIconBlend;
  QRadioButton* RadioButtonAuto;
  QRadioButton* RadioButtonPercent;
  QRadioButton* RadioButtonPixelsPerInch;
  TMyComboBox* ComboBoxPercent;
  TTrackEdit* TrackEdit;
  QCheckBox* CheckBoxCheckForUpdatesAtStartup;
  QCheckBox* CheckBoxCheckForUpdatesWhenClosing;

private:
  void LoadScaling();
};

TOptionsApplicationFrame* OptionsApplicationFrame(QWidget* AOwner);

// A density in pixels per inch as a percentage of 96, halves rounded to even.
int PixelsPerInchToPercent(int APixelsPerInch);
// The percentage box's text as pixels per inch: its first "%" and every blank removed,
// read as a whole number; 100 % when it is none.
int PercentTextToPixelsPerInch(const QString& AText);
