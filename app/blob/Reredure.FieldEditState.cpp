#include "app/blob/Reredure.FieldEditState.h"

#include "platform/DataSet.h"

TFieldEditState::TFieldEditState(TField& AField)
  : FDataSet(AField.DataSet()), FField(AField),
    FWasEditing(FDataSet.State() == dsEdit || FDataSet.State() == dsInsert), FValue(AField.Value())
{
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
