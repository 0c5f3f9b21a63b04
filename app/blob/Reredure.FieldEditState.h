#pragma once

#include <QVariant>

class TDataSet;
class TField;

// What a field editor dialog found when it opened: the data set's state and the field's
// value. Cancel takes back only what the dialog changed: a record that was not being
// edited is cancelled, one with edits made before the dialog gets its field back.
class TFieldEditState
{
public:
  explicit TFieldEditState(TField& AField);

  // Takes back the dialog's changes.
  void Restore();

private:
  TDataSet& FDataSet;
  TField& FField;
  bool FWasEditing;
  QVariant FValue;
};
