/*
 * Mirrors a data set as a Qt table model by way of a private data source and link. The data set's
 * notifications reach the link, which turns them into a reset, a one-row insert or removal, or a
 * repaint. Columns and row count are cached and change between Qt's begin and end calls, so views
 * see the old shape until told of the new one. Reads go by row number; setData moves the current
 * record before it writes.
 */
#include "platform/DataSetModel.h"

#include "platform/DataSet.h"

class TDataSetModel::TLink : public TDataLink
{
public:
  explicit TLink(TDataSetModel& AModel) : FModel(AModel) {}

protected:
  void ActiveChanged() override { FModel.Reset(); }
  void DataSetChanged() override
  {
    // While fetchMore runs, it announces the new rows itself; passing this on would end in a full
    // Reset and lose the view's place.
    if (!FModel.FFetching)
      FModel.DataSetChanged();
  }
  // The inherited version calls DataSetChanged, which would repaint the whole table at each move
  // of the current record.
  void DataSetScrolled() override {}
  void LayoutChanged() override { FModel.Reset(); }
  void RecordChanged(TField*) override { FModel.CurrentRecordChanged(); }

private:
  TDataSetModel& FModel;
};

TDataSetModel::TDataSetModel(TDataSet* ADataSet, QObject* AParent)
  : QAbstractTableModel(AParent), FLink(std::make_unique<TLink>(*this))
{
  // The link joins first, so that an open data set given next reaches it as a change to active.
  FLink->SetDataSource(&FDataSource);
  SetDataSet(ADataSet);
}

TDataSetModel::~TDataSetModel()
{
  FLink->SetDataSource(nullptr);
}

void TDataSetModel::SetDataSet(TDataSet* ADataSet)
{
  const bool shown = FLink->Active();
  const bool same = ADataSet == DataSet();
  FDataSource.SetDataSet(ADataSet);
  // The source tells the link of a move to, from or between open data sets, and the link
  // resets the model; a second reset would lay out every row of the views again.
  if (same || (!shown && !FLink->Active()))
    Reset();
}

void TDataSetModel::Reset()
{
  beginResetModel();
  // Maps columns to field indexes: with fields 0, 1 and 2 and field 1 hidden, it holds 0 and 2,
  // and column 1 shows field 2.
  FColumns.clear();
  TDataSet* dataSet = DataSet();
  const bool active = dataSet && dataSet->Active();
  if (active)
    for (int i = 0; i < dataSet->FieldCount(); ++i)
      if (dataSet->Fields(i).Visible())
        FColumns.push_back(i);
  FRowCount = active ? dataSet->DisplayRowCount() : 0;
  FInsertRow = active && dataSet->State() == dsInsert ? dataSet->RecNo() - 1 : -1;
  endResetModel();
}

void TDataSetModel::DataSetChanged()
{
  TDataSet* dataSet = DataSet();
  const bool active = dataSet && dataSet->Active();
  // A closed data set shows nothing: a model that shows nothing stays as it is.
  if (!active && FColumns.empty() && FRowCount == 0)
    return;
  // With no columns the last index built below would be invalid, so the layout is made afresh.
  if (!active || FColumns.empty())
    return Reset();
  const int rows = dataSet->DisplayRowCount();
  const int insertRow = dataSet->State() == dsInsert ? dataSet->RecNo() - 1 : -1;
  // An insert has just begun: with 5 rows known, RecNo 3 and 6 rows now, row 2 alone is announced,
  // and the view keeps its place.
  if (insertRow >= 0 && FInsertRow < 0 && rows == FRowCount + 1)
  {
    beginInsertRows(QModelIndex(), insertRow, insertRow);
    FRowCount = rows;
    FInsertRow = insertRow;
    endInsertRows();
  }
  else if (insertRow < 0 && FInsertRow >= 0 && rows == FRowCount - 1)
  {
    // The insert was given up. The data set no longer tells which row it had, so the remembered
    // one is removed.
    beginRemoveRows(QModelIndex(), FInsertRow, FInsertRow);
    FRowCount = rows;
    FInsertRow = -1;
    endRemoveRows();
  }
  else if (rows == FRowCount)
  {
    // The same rows with other values (a post, a new order): the view keeps its place.
    FInsertRow = insertRow;
    if (rows > 0)
      emit dataChanged(index(0, 0), index(rows - 1, int(FColumns.size()) - 1));
  }
  else
    Reset();
}

void TDataSetModel::CurrentRecordChanged()
{
  TDataSet* dataSet = DataSet();
  const int row = dataSet && dataSet->Active() ? dataSet->RecNo() - 1 : -1;
  // The current record may lie beyond the rows announced so far, and views must not hear of such a
  // row.
  if (row >= 0 && row < FRowCount && !FColumns.empty())
    emit dataChanged(index(row, 0), index(row, int(FColumns.size()) - 1));
}

TField* TDataSetModel::ColumnField(int AColumn) const
{
  if (AColumn < 0 || size_t(AColumn) >= FColumns.size())
    return nullptr;
  return &DataSet()->Fields(FColumns[size_t(AColumn)]);
}

int TDataSetModel::rowCount(const QModelIndex& AParent) const
{
  return AParent.isValid() ? 0 : FRowCount;
}

int TDataSetModel::columnCount(const QModelIndex& AParent) const
{
  return AParent.isValid() ? 0 : int(FColumns.size());
}

QVariant TDataSetModel::data(const QModelIndex& AIndex, int ARole) const
{
  const TField* field = ColumnField(AIndex.column());
  // An invalid index has column -1 and so no field.
  if (!field || AIndex.row() >= FRowCount)
    return QVariant();
  switch (ARole)
  {
  case Qt::DisplayRole: return DataSet()->RecordText(AIndex.row(), field->Index(), true);
  case Qt::EditRole: return DataSet()->RecordText(AIndex.row(), field->Index(), false);
  case Qt::TextAlignmentRole:
    if (dynamic_cast<const TNumericField*>(field))
      return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    return QVariant();
  default: return QVariant();
  }
}

QVariant TDataSetModel::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
  if (ARole != Qt::DisplayRole)
    return QVariant();
  if (AOrientation == Qt::Vertical)
    return ASection + 1;
  const TField* field = ColumnField(ASection);
  return field ? QVariant(field->DisplayName()) : QVariant();
}

Qt::ItemFlags TDataSetModel::flags(const QModelIndex& AIndex) const
{
  Qt::ItemFlags result = QAbstractTableModel::flags(AIndex);
  const TField* field = ColumnField(AIndex.column());
  if (field && !field->ReadOnly() && !field->IsBlob() && DataSet()->CanModify())
    result |= Qt::ItemIsEditable;
  return result;
}

bool TDataSetModel::setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole)
{
  TField* field = ColumnField(AIndex.column());
  if (ARole != Qt::EditRole || !field || AIndex.row() >= FRowCount)
    return false;
  TDataSet& dataSet = *DataSet();
  bool own = false;
  try
  {
    if (dataSet.State() == dsBrowse)
      dataSet.SetRecNo(AIndex.row() + 1);
    else if (AIndex.row() != dataSet.RecNo() - 1)
    {
      // Posting may shift the rows, so the target is held by a bookmark taken before
      // CheckBrowseMode; its row number could mean another record afterwards.
      const TBookmark target = dataSet.RowBookmark(AIndex.row());
      dataSet.CheckBrowseMode();
      dataSet.GotoBookmark(target);
    }
    // True when the edit starts here; an edit already under way on this row stays open for its
    // owner to post or cancel.
    own = dataSet.State() == dsBrowse;
    if (own)
      dataSet.Edit();
    field->SetValue(AValue);
    if (own)
      dataSet.Post();
  }
  catch (const Exception& e)
  {
    // A failure before the edit began leaves nothing to cancel.
    if (own && (dataSet.State() == dsEdit || dataSet.State() == dsInsert))
      dataSet.Cancel();
    if (OnError)
      OnError(e.Message());
    return false;
  }
  return true;
}

bool TDataSetModel::canFetchMore(const QModelIndex& AParent) const
{
  return !AParent.isValid() && DataSet() && DataSet()->Active() && DataSet()->CanFetchMore();
}

void TDataSetModel::fetchMore(const QModelIndex& AParent)
{
  if (!canFetchMore(AParent))
    return;
  FFetching = true;
  try
  {
    DataSet()->FetchMore();
  }
  catch (const Exception& e)
  {
    if (OnError)
      OnError(e.Message());
  }
  FFetching = false;
  // Counted after a failure too, so rows that arrived before the error are shown. From 100 rows to
  // 150, rows 100 to 149 are announced.
  const int count = DataSet()->DisplayRowCount();
  if (count > FRowCount)
  {
    beginInsertRows(QModelIndex(), FRowCount, count - 1);
    FRowCount = count;
    endInsertRows();
  }
}
