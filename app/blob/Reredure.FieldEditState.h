#pragma once

#include <QVariant>
#include <functional>

class TDataSet;
class TField;

// What a field editor dialog found when it opened: the data set's state and the field's
// value. Cancel takes back only what the dialog changed: a record that was not being
// edited is cancelled, one with edits made before the dialog gets its field back.
class TFieldEditState
{
public:
  explicit TFieldEditState(TField& AField);

  // OK: AFlush writes what the editors hold into the field, then a record in edit state
  // is posted. A refusal is shown and answers false; the record stays in edit state. A
  // failure after the post (its commit) is shown and answers true: the row holds the edit.
  bool Post(const std::function<void()>& AFlush);
  // Cancel: takes back the dialog's changes.
  void Restore();

private:
  TDataSet& FDataSet;
  TField& FField;
  bool FWasEditing;
  QVariant FValue;
};
