#pragma once

#include "rodizizi/control/Rodizizi.h"

#include <memory>

class TDataSource;
class TField;
class TFieldDataLink;

// The editor bound to one field of a data source: it shows the field of the current
// record, puts the data set into edit state when its text is changed and writes the
// text back when the record is updated. BLOB fields travel as streams, others as text.
class TCustomDBRodizizi : public TCustomRodizizi
{
public:
  explicit TCustomDBRodizizi(QWidget* AParent = nullptr);
  ~TCustomDBRodizizi() override;

  const QString& DataField() const;
  void SetDataField(const QString& AValue);
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* AValue);
  TField* Field() const;
  TFieldDataLink* DataLink() const noexcept { return FDataLink.get(); }
  // Loads the editor from the field's BLOB stream, detecting its encoding.
  void LoadMemo();

  bool GetReadOnly() const override;
  void SetReadOnly(bool AValue) override;
  void DoChange() override;
  void ExecuteCommand(TRodiziziCommand ACommand, QChar AChar, void* AData) override;
  void DragDrop(TCustomRodizizi* ASource, const QString& AText, int X, int Y, Qt::KeyboardModifiers AModifiers) override;

  // After the text was loaded from the field.
  TNotifyEvent OnLoadData;

protected:
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;

private:
  void DataLinkDataChange();
  void DataLinkEditingChange();
  void DataLinkUpdateData();
  void SetEditing(bool AValue);

  bool FBeginEdit = false;
  std::unique_ptr<TFieldDataLink> FDataLink;
  bool FEditing = false;
};

namespace Rodizizi {

class TDBRodizizi : public TCustomDBRodizizi
{
public:
  using TCustomDBRodizizi::TCustomDBRodizizi;
};

}  // namespace Rodizizi
