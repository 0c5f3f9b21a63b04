#include "controls/MyControl.DataLink.h"

#include "common/RoRuvazo.Messages.h"

#include <QFocusEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

bool MovesFocus(const QFocusEvent& AEvent)
{
  return AEvent.reason() != Qt::ActiveWindowFocusReason && AEvent.reason() != Qt::PopupFocusReason;
}

TMyControlDataLink::TMyControlDataLink(std::function<QString()> AGetText, std::function<void(const QString&)> ASetText)
  : FGetText(std::move(AGetText)), FSetText(std::move(ASetText))
{
  FDataLink.OnDataChange = [this](TFieldDataLink&) { DataChange(); };
  FDataLink.OnEditingChange = [this](TFieldDataLink&) { EditingChange(); };
  FDataLink.OnUpdateData = [this](TFieldDataLink&) { UpdateData(); };
}

void TMyControlDataLink::TextChanged()
{
  if (!FLoading)
    FDataLink.Modified();
}

void TMyControlDataLink::UserChanged()
{
  // An editable combo box chooses the item of its text again when the focus leaves it,
  // which changes nothing.
  const QString typed = FGetText();
  if (FDataLink.Editing() || !FDataLink.Field() || typed == FDataLink.Field()->Text())
    return;
  try
  {
    FDataLink.Edit();
  }
  catch (const Exception&)
  {
    // The text stays marked as changed: leaving the control writes it and tells the
    // same error, with the control taking the focus back.
    return;
  }
  // A data set without rows adds one, whose empty value was loaded over the text.
  if (FGetText() != typed)
  {
    FLoading = true;
    FSetText(typed);
    FLoading = false;
  }
  FDataLink.Modified();
}

void TMyControlDataLink::Enter()
{
  SetEditing(true);
}

void TMyControlDataLink::Exit()
{
  FDataLink.UpdateRecord();
  SetEditing(false);
}

void TMyControlDataLink::ExitControl(QWidget& AControl)
{
  try
  {
    Exit();
  }
  catch (const Exception& e)
  {
    // Not inside the focus change that is under way.
    QTimer::singleShot(0, &AControl, [control = QPointer<QWidget>(&AControl), message = e.Message()] {
      if (control)
        control->setFocus(Qt::OtherFocusReason);
      ShowErrorMessage(message);
    });
  }
}

void TMyControlDataLink::BeforeDrop()
{
  FDataLink.Edit();
}

void TMyControlDataLink::DataChange()
{
  QString text;
  if (TField* field = FDataLink.Field())
  {
    // The record has just gone into edit state: what the user typed stays.
    if (FBeginEdit)
    {
      FBeginEdit = false;
      FDataLink.KeepModified = FDataLink.IsModified();
      return;
    }
    text = field->Text();
  }
  // The same text again is not set: setting it would repaint the control and move its
  // caret to the end at every data change of the record, as a search typed in the grid.
  if (FGetText() != text)
  {
    FLoading = true;
    FSetText(text);
    FLoading = false;
  }
  if (FDataLink.Field() && OnLoadData)
    OnLoadData();
}

void TMyControlDataLink::TLink::RecordChanged(TField* AField)
{
  TFieldDataLink::RecordChanged(AField);
  if (KeepModified)
    Modified();
  KeepModified = false;
}

void TMyControlDataLink::EditingChange()
{
  if (FDataLink.Editing() && FDataLink.DataSource()->State() != dsInsert)
    FBeginEdit = true;
}

void TMyControlDataLink::UpdateData()
{
  FDataLink.Edit();
  FDataLink.Field()->SetAsString(FGetText());
}

void TMyControlDataLink::SetEditing(bool AValue)
{
  if (FEditing == AValue)
    return;
  FEditing = AValue;
  if (const TField* field = FDataLink.Field(); field && !field->IsBlob())
    FDataLink.Reset();
}
