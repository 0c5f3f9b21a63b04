#pragma once

#include "platform/DataSet.h"

#include <QString>
#include <functional>
#include <vector>

class TDataLink;

// Connects a data set to the controls that show it: it passes the data set's
// notifications on to its links and events.
class TDataSource
{
public:
  explicit TDataSource(TDataSet* ADataSet = nullptr);
  ~TDataSource();
  TDataSource(const TDataSource&) = delete;
  TDataSource& operator=(const TDataSource&) = delete;

  TDataSet* DataSet() const noexcept { return FDataSet; }
  void SetDataSet(TDataSet* ADataSet);
  // Off, the links hear nothing and see an inactive data set.
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool AValue);
  // Controls may put the data set into edit state by themselves.
  bool AutoEdit() const noexcept { return FAutoEdit; }
  void SetAutoEdit(bool AValue) { FAutoEdit = AValue; }
  TDataSetState State() const noexcept { return FDataSet && FEnabled ? FDataSet->State() : dsInactive; }
  // Puts the data set into edit state when AutoEdit allows it.
  void Edit();

  // AField is the changed field, or null when the record or the data set changed.
  std::function<void(TDataSource& ASender, TField* AField)> OnDataChange;
  std::function<void(TDataSource& ASender)> OnStateChange;
  std::function<void(TDataSource& ASender)> OnUpdateData;

  // Called by the data set and the links.
  void DataEvent(TDataEvent AEvent, TField* AField);
  void AddLink(TDataLink* ALink);
  void RemoveLink(TDataLink* ALink);
  void DataSetGone();

private:
  void NotifyLinks(TDataEvent AEvent, TField* AField);

  TDataSet* FDataSet = nullptr;
  bool FEnabled = true;
  bool FAutoEdit = true;
  TDataSetState FLastState = dsInactive;
  std::vector<TDataLink*> FLinks;
};

// What a control keeps to follow a data source.
class TDataLink
{
public:
  TDataLink() = default;
  virtual ~TDataLink();
  TDataLink(const TDataLink&) = delete;
  TDataLink& operator=(const TDataLink&) = delete;

  TDataSource* DataSource() const noexcept { return FDataSource; }
  void SetDataSource(TDataSource* ASource);
  TDataSet* DataSet() const noexcept { return FDataSource ? FDataSource->DataSet() : nullptr; }
  // The data source is enabled and its data set open.
  bool Active() const noexcept { return FActive; }
  // The data set is in edit or insert state.
  bool Editing() const noexcept { return FEditing; }
  // Puts the data set into edit state when the data source allows it; true when it is
  // editing afterwards.
  bool Edit();
  // Writes what the control holds into the record now; the link's own write does not
  // come back to it as a change.
  void UpdateRecord();

  // Called by the data source.
  void DataEvent(TDataEvent AEvent, TField* AField);
  void SourceGone();

protected:
  virtual void ActiveChanged() {}
  virtual void EditingChanged() {}
  virtual void DataSetChanged() { RecordChanged(nullptr); }
  virtual void DataSetScrolled() { DataSetChanged(); }
  virtual void LayoutChanged() { DataSetChanged(); }
  virtual void RecordChanged(TField*) {}
  virtual void UpdateData() {}

private:
  void UpdateState();

  TDataSource* FDataSource = nullptr;
  bool FActive = false;
  bool FEditing = false;
  bool FUpdating = false;
};

// Binds a control to one field of the current record: the control hears when the
// value or the record changes and writes its value back when the data set asks.
class TFieldDataLink : public TDataLink
{
public:
  const QString& FieldName() const noexcept { return FFieldName; }
  void SetFieldName(const QString& AValue);
  // The field of that name while the data set is open, else null.
  TField* Field() const noexcept { return FField; }
  // The control does not change the field: the link can modify nothing and starts no edit.
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool AValue) { FReadOnly = AValue; }
  // The field can be changed through the link.
  bool CanModify() const;
  // Puts the data set into edit state when the link can modify; true when it is editing.
  bool Edit();
  // Marks what the control holds as changed, so that it is written back.
  void Modified() { FModified = true; }
  bool IsModified() const noexcept { return FModified; }
  // Reloads the control from the field, dropping its changes.
  void Reset();

  std::function<void(TFieldDataLink& ASender)> OnDataChange;
  std::function<void(TFieldDataLink& ASender)> OnEditingChange;
  std::function<void(TFieldDataLink& ASender)> OnUpdateData;
  std::function<void(TFieldDataLink& ASender)> OnActiveChange;

protected:
  void ActiveChanged() override;
  void EditingChanged() override;
  void RecordChanged(TField* AField) override;
  void LayoutChanged() override;
  void UpdateData() override;

private:
  void UpdateField();

  QString FFieldName;
  TField* FField = nullptr;
  bool FModified = false;
  bool FReadOnly = false;
};
