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
  try
  {
    AFlush();
    if (FDataSet.State() == dsEdit)
      FDataSet.Post();
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
    return false;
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
