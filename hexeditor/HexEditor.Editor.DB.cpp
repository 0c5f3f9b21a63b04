#include "hexeditor/HexEditor.Editor.DB.h"

#include "platform/DataSource.h"
#include "platform/MessageDialog.h"

#include <QBuffer>
#include <QFocusEvent>
#include <QTimer>
#include <utility>

namespace {

// The focus goes to another control: not the window losing it, nor a pop-up over it.
bool FocusMoves(const QFocusEvent& AEvent)
{
  return AEvent.reason() != Qt::ActiveWindowFocusReason && AEvent.reason() != Qt::PopupFocusReason;
}

} // namespace

// Bytes edited before the data set entered edit state stay marked as changed through the
// data change that follows, so that a post still writes them.
class TCustomDBHexEditor::TLink : public TFieldDataLink
{
public:
  bool KeepModified = false;

protected:
  void RecordChanged(TField* AField) override
  {
    TFieldDataLink::RecordChanged(AField);
    if (std::exchange(KeepModified, false))
      Modified();
  }
};

TCustomDBHexEditor::TCustomDBHexEditor(QWidget* AParent)
  : TCustomHexEditor(AParent), FDataLink(std::make_unique<TLink>())
{
  FDataLink->OnDataChange = [this](TFieldDataLink&) { DataChange(); };
  FDataLink->OnEditingChange = [this](TFieldDataLink&) { EditingChange(); };
  FDataLink->OnUpdateData = [this](TFieldDataLink&) { UpdateData(); };
}

TCustomDBHexEditor::~TCustomDBHexEditor()
{
  FDataLink.reset();
}

TFieldDataLink* TCustomDBHexEditor::DataLink() const noexcept
{
  return FDataLink.get();
}

const QString& TCustomDBHexEditor::DataField() const
{
  return FDataLink->FieldName();
}

void TCustomDBHexEditor::SetDataField(const QString& AValue)
{
  FDataLink->SetFieldName(AValue);
}

TDataSource* TCustomDBHexEditor::DataSource() const
{
  return FDataLink->DataSource();
}

void TCustomDBHexEditor::SetDataSource(TDataSource* AValue)
{
  FDataLink->SetDataSource(AValue);
}

TField* TCustomDBHexEditor::Field() const
{
  return FDataLink->Field();
}

void TCustomDBHexEditor::LoadMemo()
{
  if (FPreloaded)
    LoadFromBytes(*std::exchange(FPreloaded, std::nullopt));
  else
    LoadFromBytes(Field()->AsBytes());
}

void TCustomDBHexEditor::PreloadBytes(QByteArray ABytes)
{
  FPreloaded = std::move(ABytes);
}

void TCustomDBHexEditor::Changed()
{
  // Loading runs here too; the link drops the mark after every data change.
  if (FDataLink)
    FDataLink->Modified();
  TCustomHexEditor::Changed();
}

void TCustomDBHexEditor::DataChange()
{
  TField* field = Field();
  if (!field)
  {
    setWindowTitle(QString());
    return;
  }
  if (std::exchange(FBeginEdit, false))
  {
    FDataLink->KeepModified = FDataLink->IsModified();
    return;
  }
  if (field->IsBlob())
    LoadMemo();
  else if (field->DataType() == ftBytes)
  {
    const QByteArray bytes = field->AsBytes();
    SetDataSize(int(bytes.size()));
    for (int i = 0; i < DataSize(); ++i)
      SetDataAt(i, quint8(bytes.at(i)));
  }
  else
    setWindowTitle(field->Text());
  if (OnLoadData)
    OnLoadData(this);
}

void TCustomDBHexEditor::EditingChange()
{
  if (FDataLink->Editing() && FDataLink->DataSource() && FDataLink->DataSource()->State() != dsInsert)
    FBeginEdit = true;
}

void TCustomDBHexEditor::UpdateData()
{
  FDataLink->Edit();
  TField* field = Field();
  if (field->IsBlob())
  {
    const std::unique_ptr<QIODevice> stream = FDataLink->DataSet()->CreateBlobStream(*field, bmWrite);
    SaveToStream(*stream);
  }
  else if (field->DataType() == ftBytes)
  {
    QByteArray bytes(DataSize(), '\0');
    for (int i = 0; i < DataSize(); ++i)
      bytes[i] = char(GetDataAt(i));
    field->SetAsBytes(bytes);
  }
  else
    field->SetAsString(windowTitle());
}

void TCustomDBHexEditor::SetEditing(bool AValue)
{
  if (AValue == FEditing)
    return;
  FEditing = AValue;
  if (!Field() || !Field()->IsBlob())
    FDataLink->Reset();
}

void TCustomDBHexEditor::focusInEvent(QFocusEvent* AEvent)
{
  if (FocusMoves(*AEvent))
    SetEditing(true);
  TCustomHexEditor::focusInEvent(AEvent);
}

// A write-back that fails keeps the focus here and shows why, once the focus change
// under way is over; the edited bytes stay.
void TCustomDBHexEditor::focusOutEvent(QFocusEvent* AEvent)
{
  if (FocusMoves(*AEvent))
  {
    try
    {
      FDataLink->UpdateRecord();
      SetEditing(false);
    }
    catch (const Exception& E)
    {
      QTimer::singleShot(0, this, [this, message = E.Message()] {
        setFocus(Qt::OtherFocusReason);
        MessageDlgPos({QString(), message, mtError, mbOK, mapToGlobal(rect().center())});
      });
    }
  }
  TCustomHexEditor::focusOutEvent(AEvent);
}
