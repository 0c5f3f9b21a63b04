#pragma once

#include "platform/DataSource.h"

#include <QAbstractTableModel>
#include <functional>
#include <memory>
#include <vector>

class TDataSet;

// Shows a data set in a QTableView: one column per visible field, one row per record,
// and a row of its own for a record being inserted (rows as the data set's
// DisplayRowCount counts them; the current record is row RecNo - 1). Rows of a query
// are fetched as the view scrolls towards them; the view never moves the data set's
// current record by reading.
class TDataSetModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  explicit TDataSetModel(TDataSet* ADataSet = nullptr, QObject* AParent = nullptr);
  ~TDataSetModel() override;

  TDataSet* DataSet() const noexcept { return FDataSource.DataSet(); }
  void SetDataSet(TDataSet* ADataSet);
  // The field of a column; null for a column that is not there.
  TField* ColumnField(int AColumn) const;

  int rowCount(const QModelIndex& AParent = QModelIndex()) const override;
  int columnCount(const QModelIndex& AParent = QModelIndex()) const override;
  QVariant data(const QModelIndex& AIndex, int ARole = Qt::DisplayRole) const override;
  QVariant headerData(int ASection, Qt::Orientation AOrientation, int ARole = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& AIndex) const override;
  // In browse state: moves to the record, edits the field and posts it; a value the
  // data set refuses cancels that edit. On the record being edited or inserted: sets
  // the field and leaves the posting to the caller. Another row while a record is
  // edited or inserted: that record is posted first. Errors go to OnError; the result
  // is then false.
  bool setData(const QModelIndex& AIndex, const QVariant& AValue, int ARole = Qt::EditRole) override;
  bool canFetchMore(const QModelIndex& AParent) const override;
  void fetchMore(const QModelIndex& AParent) override;

  // An error of the data set while the model writes a value or fetches rows: Qt
  // cannot carry it through the view.
  std::function<void(const QString& AMessage)> OnError;

private:
  class TLink;
  friend class TLink;

  void Reset();
  void DataSetChanged();
  void CurrentRecordChanged();

  TDataSource FDataSource;
  std::unique_ptr<TLink> FLink;
  std::vector<int> FColumns;
  int FRowCount = 0;
  // The row of the record being inserted; -1 when none is.
  int FInsertRow = -1;
  bool FFetching = false;
};
