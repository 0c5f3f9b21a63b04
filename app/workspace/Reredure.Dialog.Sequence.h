#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

class QPushButton;
class TConnection;
class TMyComboBox;

// Attaches a sequence to a table: the column it fills on insert and the sequence that
// fills it, both picked from the database's lists or typed. The choice is stored per
// table in the settings file when the dialog closes with OK.
class TSequenceDialog : public TBaseDialog
{
public:
  TSequenceDialog(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  QString KeyField() const;
  QString Sequence() const;

  void ActionClearExecute();

  TMyComboBox* DBLookupComboBoxKeyField = nullptr;
  TMyComboBox* DBLookupComboBoxSequence = nullptr;
  QPushButton* ButtonClear = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

  void done(int AResult) override;

protected:
  void FormShow() override;

private:
  // An empty item first, then the first column of each row of the statement.
  void FillComboBox(const QString& ASQL, TMyComboBox& ABox, bool AWithName);

  TConnection* FConnection;
  QString FObjectName;
};
