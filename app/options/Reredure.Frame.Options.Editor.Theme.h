#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

#include <map>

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
  // Writes the file of every theme changed on the page, the one in the preview too.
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
  // Loads the option's theme, with the changes kept for it, without first keeping the
  // inspector's changes.
  void LoadTheme();
  // Keeps the inspector's changes for the theme they were made on.
  void KeepChanges();
  void SaveThemeAs(const QString& AName);
  void WriteTheme(const QString& AName, const QString& AThemeText);

  // The theme whose values the preview shows: changes in the inspector belong to it.
  QString FLoadedTheme;
  // The texts of themes changed on the page, by name: written only when the page stores,
  // so that a cancelled window leaves every theme file as it was.
  std::map<QString, QString> FChangedThemes;
};

TOptionsEditorThemeFrame* OptionsEditorThemeFrame(QWidget* AOwner);
