#pragma once

#include "common/Reredure.Types.h"
#include "common/RoRuvazo.Types.h"

#include <QString>

class QAction;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QScrollArea;

// Creates a new, empty database through the client library's create-database call,
// with its page size, character set and dialect. The caller adds and opens a profile
// for it as the two check boxes ask.
class TDatabaseCreateDialog : public TMyForm
{
public:
  explicit TDatabaseCreateDialog(QWidget* AOwner = nullptr);

  // Shows the dialog and, on OK, creates the database. True only when the dialog was
  // closed with OK and the database was created; a failure has been reported.
  bool Execute();
  // The new database's profile values.
  TConnectionOptions ConnectionOptions() const;

  bool ValidateInput();
  bool CreateDatabase();
  void ActionOKExecute();
  void ActionSelectFilenameExecute();
  void ActionSelectClientLibraryExecute();
  void CheckBoxShowCharactersClick();

  QScrollArea* ScrollBox = nullptr;
  QLineEdit* EditFilename = nullptr;
  QLineEdit* EditUsername = nullptr;
  QLineEdit* EditPassword = nullptr;
  QCheckBox* CheckBoxShowCharacters = nullptr;
  QComboBox* ComboBoxPageSize = nullptr;
  QComboBox* ComboBoxCharset = nullptr;
  QComboBox* ComboBoxSQLDialect = nullptr;
  QComboBox* ComboBoxServer = nullptr;
  QLineEdit* EditPort = nullptr;
  QComboBox* ComboBoxClientLibrary = nullptr;
  QCheckBox* CheckBoxAddConnection = nullptr;
  QCheckBox* CheckBoxOpenConnection = nullptr;
  QAction* ActionOK = nullptr;
  QAction* ActionSelectFilename = nullptr;
  QAction* ActionSelectClientLibrary = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;
  // Cancel is the dialog's cancel button: Escape presses it.
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  void ReadIniFile();
  void WriteIniFile();
  void AddCharsets();
  void ResetFilename();
  // The dialect box as a number; 3 when it holds none.
  int SQLDialect() const;

  // The folder of the last new database, where the file dialog starts.
  QString FInitialDir;
};
