#include "app/blob/Reredure.FieldEditState.h"

#include "common/RoRuvazo.Messages.h"
#include "platform/DataSet.h"

// Only a record already being edited needs the value back: any other is cancelled, and a
// BLOB is not read from the server a second time for nothing.
TFieldEditState::TFieldEditState(TField& AField)
  : FDataSet(AField.DataSet()), FField(AField),
    FWasEditing(FDataSet.State() == dsEdit || FDataSet.State() == dsInsert),
    FValue(FWasEditing ? AField.Value() : QVariant())
{
}

bool TFieldEditState::Post(const std::function<void()>& AFlush)
{
  bool posting = false;
  try
  {
    AFlush();
    posting = FDataSet.State() == dsEdit;
    if (posting)
      FDataSet.Post();
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    // A record that left edit state was posted, and what followed the post failed (a
    // commit the server refused): the edit is held in the row for another try.
    return posting && FDataSet.State() == dsBrowse;
  }
  return true;
}

void TFieldEditState::Restore()
{
  if (!FWasEditing)
  {
    if (FDataSet.State() == dsEdit || FDataSet.State() == dsInsert)
      FDataSet.Cancel();
    return;
  }
  // A read-only field cannot have changed.
  if (FField.Value() != FValue)
    FField.SetValue(FValue);
}
