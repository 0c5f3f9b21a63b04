#pragma once

#include "app/workspace/Reredure.Frame.Database.Kind.h"

class TIBCTransaction;

// The frame of a view: its columns, triggers, rows, the objects it reads, its DDL
// source and grants. Nothing in it changes data, so closing asks nothing.
class TDatabaseViewsFrame : public TDatabaseKindFrame
{
public:
  ~TDatabaseViewsFrame() override;

  // The rows of the Data page, on a read-committed transaction of their own.
  TIBCQuery& QueryData() const noexcept { return *FQueryData; }
  TIBCTransaction* DataTransaction() const noexcept { return FDataTransaction.get(); }

  void CloseQueries() override;

protected:
  friend class TDatabaseBaseFrame;
  TDatabaseViewsFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  void LoadData() override;

private:
  std::unique_ptr<TIBCQuery> FQueryData;
  std::unique_ptr<TIBCTransaction> FDataTransaction;
};
