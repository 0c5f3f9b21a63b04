#pragma once

#include "hexeditor/HexEditor.Editor.h"

#include <QByteArray>
#include <functional>
#include <memory>
#include <optional>

class TDataSource;
class TField;
class TFieldDataLink;

// The hex editor bound to one field of the current record: BLOB fields travel as
// streams, fixed-length byte fields byte by byte, any other field as the control's
// text. Edits mark the link modified and reach the field when the focus leaves or the
// data set asks its links for their data.
class TCustomDBHexEditor : public TCustomHexEditor
{
public:
  explicit TCustomDBHexEditor(QWidget* AParent = nullptr);
  ~TCustomDBHexEditor() override;

  const QString& DataField() const;
  void SetDataField(const QString& AValue);
  TDataSource* DataSource() const;
  void SetDataSource(TDataSource* AValue);
  TField* Field() const;
  TFieldDataLink* DataLink() const noexcept;
  // Loads the whole BLOB field.
  void LoadMemo();
  // Bytes its owner already read from the BLOB field, taken by the next load instead of
  // reading the field again.
  void PreloadBytes(QByteArray ABytes);

  void Changed() override;

  // After the editor was loaded from the field.
  std::function<void(TCustomDBHexEditor* ASender)> OnLoadData;

protected:
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;

private:
  void DataChange();
  void EditingChange();
  void UpdateData();
  void SetEditing(bool AValue);

  class TLink;

  bool FBeginEdit = false;
  std::unique_ptr<TLink> FDataLink;
  bool FEditing = false;
  std::optional<QByteArray> FPreloaded;
};

class TDBHexEditor : public TCustomDBHexEditor
{
public:
  using TCustomDBHexEditor::TCustomDBHexEditor;
};
