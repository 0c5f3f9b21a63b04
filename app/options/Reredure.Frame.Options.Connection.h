/*
 * Declares the page's controls, the two hooks that keep its radio choice and custom folder
 * consistent, and the two folder actions.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;
class QRadioButton;
class QToolButton;
class TMyEdit;

// "Connection": connection handling and the default folders.
class TOptionsConnectionFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsConnectionFrame(QWidget* AOwner);

  // Chooses the latest directory when neither other button is checked after loading.
  void LoadOptionsHook() override;
  void UpdateControlsHook() override;
  void ActionBackupDirectoryExecute();
  void ActionCustomDirectoryButtonExecute();

  QCheckBox* CheckBoxAddConnectionWhenDroppingDatabaseFile;
  QCheckBox* CheckBoxAskConfirmation;
  TMyEdit* EditBackupDirectory;
  QToolButton* ButtonBackupDirectory;
  QRadioButton* RadioButtonLatestDirectory;
  QRadioButton* RadioButtonCustomDirectory;
  QRadioButton* RadioButtonCurrentWindowsDirectory;
  // UpdateControlsHook enables this edit for the custom choice, and its button follows.
  TMyEdit* EditCustomDirectory;
  QToolButton* ButtonCustomDirectory;
};

TOptionsConnectionFrame* OptionsConnectionFrame(QWidget* AOwner);
