#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QAction;
class QPushButton;
class QSplitter;
class TMyComboBox;
class TThemeInspector;
namespace Rodizizi {
class TRodizizi;
}

// "Theme" under "SQL Editor": chooses the colour theme of every editor, shows it on a
// preview editor, edits its colours, fonts and styles in the theme inspector, and
// creates, saves and resets theme files of the user's themes folder.
class TOptionsEditorThemeFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorThemeFrame(QWidget* AOwner);
  ~TOptionsEditorThemeFrame() override;

  void InitControlsHook() override;
  void LoadOptionsHook() override;
  void StoreOptionsHook() override;

  // True when the themes folder exists or could be made; else tells why.
  bool CheckThemeDirectory();
  // Writes the preview's theme as the file of the theme last loaded into it.
  void SaveTheme();
  // Loads the selected theme (else the option's) into the preview and inspects it.
  void ApplyTheme();

  void ComboBoxThemeChange();
  void ActionNewExecute();
  void ActionSaveAsExecute();
  void ActionResetExecute();

  TMyComboBox* ComboBoxTheme;
  QPushButton* ButtonNew;
  QPushButton* ButtonSaveAs;
  QPushButton* ButtonReset;
  TThemeInspector* ThemeInspector;
  QSplitter* Splitter;
  Rodizizi::TRodizizi* Rodizizi;

private:
  // The name chosen in the save dialog, as a plain theme name; empty when cancelled or
  // refused.
  QString AskThemeName(const QString& AFileName);
  // Selects the list entry of the name, added at the end when it is not listed.
  void SelectTheme(const QString& AName, bool AAdd);
  // Loads the option's theme without first saving the inspector's changes.
  void LoadTheme();
  void SaveThemeAs(const QString& AName);

  // The theme whose values the preview shows: changes in the inspector belong to it.
  QString FLoadedTheme;
};

TOptionsEditorThemeFrame* OptionsEditorThemeFrame(QWidget* AOwner);
