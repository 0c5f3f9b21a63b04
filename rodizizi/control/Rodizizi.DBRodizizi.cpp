/*
 * Ties the editor to a field through a data link whose three callbacks carry the traffic: a data
 * change loads the field into the text, an editing change decides whether the next load is
 * skipped, and an update request writes the text back. Commands and drops ask the link for edit
 * state before the base class touches the text. Losing the focus makes the link update the record.
 */
#include "rodizizi/control/Rodizizi.DBRodizizi.h"

#include "platform/DataSource.h"
#include "platform/MessageDialog.h"
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"

#include <QBuffer>
#include <QTimer>

TCustomDBRodizizi::TCustomDBRodizizi(QWidget* AParent) : TCustomRodizizi(AParent), FDataLink(std::make_unique<TFieldDataLink>())
{
  FDataLink->OnDataChange = [this](TFieldDataLink&) { DataLinkDataChange(); };
  FDataLink->OnEditingChange = [this](TFieldDataLink&) { DataLinkEditingChange(); };
  FDataLink->OnUpdateData = [this](TFieldDataLink&) { DataLinkUpdateData(); };
}

TCustomDBRodizizi::~TCustomDBRodizizi()
{
  FDataLink.reset();
}

const QString& TCustomDBRodizizi::DataField() const
{
  return FDataLink->FieldName();
}

void TCustomDBRodizizi::SetDataField(const QString& AValue)
{
  FDataLink->SetFieldName(AValue);
}

TDataSource* TCustomDBRodizizi::DataSource() const
{
  return FDataLink->DataSource();
}

void TCustomDBRodizizi::SetDataSource(TDataSource* AValue)
{
  FDataLink->SetDataSource(AValue);
}

TField* TCustomDBRodizizi::Field() const
{
  return FDataLink->Field();
}

// Call it only with a field bound, as DataLinkDataChange does after its null check. The stream is
// owned here and lives until the load returns.
void TCustomDBRodizizi::LoadMemo()
{
  const std::unique_ptr<QIODevice> stream = FDataLink->DataSet()->CreateBlobStream(*Field(), bmRead);
  LoadFromStream(stream.get());
}

bool TCustomDBRodizizi::GetReadOnly() const
{
  // The base class asks while it is built, before the link exists.
  return FDataLink ? FDataLink->ReadOnly() : TCustomRodizizi::GetReadOnly();
}

void TCustomDBRodizizi::SetReadOnly(bool AValue)
{
  if (FDataLink)
    FDataLink->SetReadOnly(AValue);
  else
    TCustomRodizizi::SetReadOnly(AValue);
}

void TCustomDBRodizizi::DoChange()
{
  FDataLink->Modified();
  TCustomRodizizi::DoChange();
}

// Changing commands start an edit of the record first and are dropped when the data set
// cannot be edited; Escape shows the stored value again.
void TCustomDBRodizizi::ExecuteCommand(TRodiziziCommand ACommand, QChar AChar, void* AData)
{
  // Escape is tested first so that it starts no edit; after the reset it still goes on to the base
  // class.
  if (ACommand == TKeyCommands::Char && AChar == QChar(27))
    FDataLink->Reset();
  else if (ACommand >= 501 && ACommand <= 1000 && ACommand != TKeyCommands::Copy && !FDataLink->Edit())
    return;
  TCustomRodizizi::ExecuteCommand(ACommand, AChar, AData);
}

void TCustomDBRodizizi::DragDrop(TCustomRodizizi* ASource, const QString& AText, int X, int Y,
                                 Qt::KeyboardModifiers AModifiers)
{
  // Asked before the base class runs, because a move there deletes the selection in the source
  // editor before inserting it here.
  if (!FDataLink->Edit())
    return;
  TCustomRodizizi::DragDrop(ASource, AText, X, Y, AModifiers);
}

void TCustomDBRodizizi::DataLinkDataChange()
{
  TField* field = Field();
  if (!field)
  {
    SetText(QString());
    return;
  }
  // Swallows one data change after an edit began, so that the stored value does not overwrite the
  // text being changed.
  if (std::exchange(FBeginEdit, false))
    return;
  if (field->IsBlob())
    LoadMemo();
  else
    SetText(field->Text());
  if (OnLoadData)
    OnLoadData(this);
}

void TCustomDBRodizizi::DataLinkEditingChange()
{
  // An insert leaves the flag alone, so the new record's values still get loaded.
  if (FDataLink->Editing() && FDataLink->DataSource() && FDataLink->DataSource()->State() != dsInsert)
    FBeginEdit = true;
}

void TCustomDBRodizizi::DataLinkUpdateData()
{
  if (!FDataLink->CanModify())
    return;
  FDataLink->Edit();
  TField* field = Field();
  if (!field->IsBlob())
  {
    field->SetAsString(Text());
    return;
  }
  // A text BLOB holds UTF-8: a text loaded as ANSI must not come back in it.
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  // This counts as a save: SaveToStream clears the modified state, and the undo list too unless
  // uoUndoAfterSave is set.
  SaveToStream(&buffer, field->DataType() == ftMemo ? UTF8WithoutBOMEncoding() : nullptr);
  buffer.close();
  // Reopening moves the position back to the start, so the field reads all the bytes just written.
  buffer.open(QIODevice::ReadOnly);
  field->SetReadOnly(false);
  if (auto* blob = dynamic_cast<TBlobField*>(field))
    blob->LoadFromStream(buffer);
  else
    field->SetAsBytes(buffer.data());
}

void TCustomDBRodizizi::SetEditing(bool AValue)
{
  if (AValue == FEditing)
    return;
  FEditing = AValue;
  if (!Field() || !Field()->IsBlob())
    FDataLink->Reset();
}

void TCustomDBRodizizi::focusInEvent(QFocusEvent* AEvent)
{
  if (!ReadOnly() && FDataLink->CanModify())
    SetEditing(true);
  TCustomRodizizi::focusInEvent(AEvent);
}

// A write-back that fails keeps the focus here and shows why, once the focus change
// under way is over.
void TCustomDBRodizizi::focusOutEvent(QFocusEvent* AEvent)
{
  if (!ReadOnly() && FDataLink->CanModify())
  {
    try
    {
      // The update must precede SetEditing(false), whose reset of a non-BLOB field shows the
      // stored value again. If it throws, FEditing stays true, so the returning focus resets
      // nothing and the typed text survives.
      FDataLink->UpdateRecord();
      SetEditing(false);
    }
    catch (const Exception& E)
    {
      // The message is copied because E is gone when the timer fires; with this as context, the
      // call is dropped if the editor is destroyed first.
      QTimer::singleShot(0, this, [this, message = E.Message()] {
        setFocus(Qt::OtherFocusReason);
        MessageDlgPos({QString(), message, mtError, mbOK, mapToGlobal(rect().center())});
      });
    }
  }
  TCustomRodizizi::focusOutEvent(AEvent);
}
