/*
 * Passes a data set's events to the controls that show it. The data set calls the source's
 * DataEvent; the source filters by state and by the enabled flag, tells its links and then fires
 * its own event. A link turns this into virtual hooks, and a field link narrows them to one field.
 * Source and links hold plain pointers to one another, so each side unhooks itself on destruction.
 * State changes are compared with the last state told, so repeated ones go no further.
 */
#include "platform/DataSource.h"

#include <algorithm>

// --- TDataSource ---------------------------------------------------------------

TDataSource::TDataSource(TDataSet* ADataSet)
{
  SetDataSet(ADataSet);
}

TDataSource::~TDataSource()
{
  SetDataSet(nullptr);
  // A link may outlive its source; clearing its pointer keeps its destructor from calling
  // RemoveLink on an object that is gone.
  for (TDataLink* link : std::vector<TDataLink*>(FLinks))
    link->SourceGone();
}

void TDataSource::SetDataSet(TDataSet* ADataSet)
{
  if (FDataSet == ADataSet)
    return;
  // FLastState is what the links were last told; after the switch State() answers for the new data
  // set.
  const bool wasActive = FLastState != dsInactive;
  if (FDataSet)
    FDataSet->RemoveDataSource(this);
  FDataSet = ADataSet;
  if (FDataSet)
    FDataSet->AddDataSource(this);
  DataEvent(deUpdateState, nullptr);
  // Links that stay active hear no change of state, yet the fields and the records they
  // show are now another data set's.
  if (wasActive && State() != dsInactive)
  {
    // Layout goes first, so that field links look up their field in the new data set before its
    // records are shown.
    DataEvent(deLayoutChange, nullptr);
    DataEvent(deDataSetChange, nullptr);
  }
}

void TDataSource::SetEnabled(bool AValue)
{
  // Switching off makes State() inactive, and that one event still passes DataEvent, so the links
  // hear of it.
  FEnabled = AValue;
  DataEvent(deUpdateState, nullptr);
}

void TDataSource::Edit()
{
  // Browse state implies an enabled source with a data set, so the pointer needs no test of its
  // own.
  if (FAutoEdit && State() == dsBrowse)
    FDataSet->Edit();
}

void TDataSource::DataSetGone()
{
  // Cleared before the event, so that State() answers inactive without asking the departing data
  // set.
  FDataSet = nullptr;
  DataEvent(deUpdateState, nullptr);
}

void TDataSource::DataEvent(TDataEvent AEvent, TField* AField)
{
  if (AEvent == deUpdateState)
  {
    const TDataSetState state = State();
    if (state == FLastState)
      return;
    // Stored before the links are told, so that an event raised by one of them is compared with
    // the new state.
    FLastState = state;
    NotifyLinks(AEvent, AField);
    if (OnStateChange)
      OnStateChange(*this);
    return;
  }
  if (!FEnabled)
    return;
  NotifyLinks(AEvent, AField);
  if (AEvent == deUpdateRecord)
  {
    if (OnUpdateData)
      OnUpdateData(*this);
  }
  else if (AEvent != deLayoutChange && OnDataChange)
    OnDataChange(*this, AEvent == deFieldChange ? AField : nullptr);
}

void TDataSource::NotifyLinks(TDataEvent AEvent, TField* AField)
{
  // A link may leave the source while the others are told.
  for (TDataLink* link : std::vector<TDataLink*>(FLinks))
    if (std::find(FLinks.begin(), FLinks.end(), link) != FLinks.end())
      link->DataEvent(AEvent, AField);
}

void TDataSource::AddLink(TDataLink* ALink)
{
  FLinks.push_back(ALink);
}

void TDataSource::RemoveLink(TDataLink* ALink)
{
  FLinks.erase(std::remove(FLinks.begin(), FLinks.end(), ALink), FLinks.end());
}

// --- TDataLink ------------------------------------------------------------------

TDataLink::~TDataLink()
{
  if (FDataSource)
    FDataSource->RemoveLink(this);
}

void TDataLink::SetDataSource(TDataSource* ASource)
{
  if (FDataSource == ASource)
    return;
  if (FDataSource)
    FDataSource->RemoveLink(this);
  FDataSource = ASource;
  if (FDataSource)
    FDataSource->AddLink(this);
  UpdateState();
}

void TDataLink::SourceGone()
{
  FDataSource = nullptr;
  UpdateState();
}

bool TDataLink::Edit()
{
  if (FDataSource && !FEditing)
    FDataSource->Edit();
  return FEditing;
}

void TDataLink::UpdateRecord()
{
  FUpdating = true;
  try
  {
    UpdateData();
  }
  catch (...)
  {
    // Left set, it would make the link deaf to later changes of the record.
    FUpdating = false;
    throw;
  }
  FUpdating = false;
}

void TDataLink::UpdateState()
{
  const TDataSetState state = FDataSource ? FDataSource->State() : dsInactive;
  const bool active = state != dsInactive;
  const bool editing = state == dsEdit || state == dsInsert;
  // Each flag is set before its hook runs. Closing during an edit calls both hooks, ActiveChanged
  // first.
  if (active != FActive)
  {
    FActive = active;
    ActiveChanged();
  }
  if (editing != FEditing)
  {
    FEditing = editing;
    EditingChanged();
  }
}

void TDataLink::DataEvent(TDataEvent AEvent, TField* AField)
{
  switch (AEvent)
  {
  case deUpdateState: UpdateState(); break;
  case deFieldChange:
  case deRecordChange:
    if (!FUpdating)
      RecordChanged(AField);
    break;
  case deDataSetChange: DataSetChanged(); break;
  case deDataSetScroll: DataSetScrolled(); break;
  case deLayoutChange: LayoutChanged(); break;
  case deUpdateRecord: UpdateRecord(); break;
  }
}

// --- TFieldDataLink -------------------------------------------------------------

void TFieldDataLink::SetFieldName(const QString& AValue)
{
  FFieldName = AValue;
  UpdateField();
}

void TFieldDataLink::UpdateField()
{
  TField* field = Active() && !FFieldName.isEmpty() ? DataSet()->FindField(FFieldName) : nullptr;
  if (field != FField)
  {
    FField = field;
    RecordChanged(nullptr);
  }
}

bool TFieldDataLink::CanModify() const
{
  return !FReadOnly && FField && !FField->ReadOnly() && DataSet()->CanModify();
}

// This hides the base method, which is not virtual: a call through TDataLink skips the CanModify
// test.
bool TFieldDataLink::Edit()
{
  if (CanModify())
    TDataLink::Edit();
  return Editing();
}

void TFieldDataLink::Reset()
{
  RecordChanged(nullptr);
}

void TFieldDataLink::ActiveChanged()
{
  UpdateField();
  if (OnActiveChange)
    OnActiveChange(*this);
}

void TFieldDataLink::EditingChanged()
{
  if (OnEditingChange)
    OnEditingChange(*this);
}

void TFieldDataLink::LayoutChanged()
{
  UpdateField();
  RecordChanged(nullptr);
}

void TFieldDataLink::RecordChanged(TField* AField)
{
  if (AField && AField != FField)
    return;
  if (OnDataChange)
    OnDataChange(*this);
  // Loading the control may mark it changed; that is no edit.
  FModified = false;
}

void TFieldDataLink::UpdateData()
{
  if (!FModified)
    return;
  if (FField && OnUpdateData)
    OnUpdateData(*this);
  // Not reached when the handler throws: the control then still counts as changed and can be
  // written again.
  FModified = false;
}
