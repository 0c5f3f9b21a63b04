#pragma once

#include "app/workspace/Reredure.Frame.Database.Kind.h"

class TDataPage;
class TIBCTransaction;

// The frame of a view: its columns, triggers, rows, the objects it reads, its DDL
// source and grants. Nothing in it changes data, so closing asks nothing.
class TDatabaseViewsFrame : public TDatabaseKindFrame
{
public:
  ~TDatabaseViewsFrame() override;

  // The rows of the Data page, read-only, on a read-committed transaction of their own.
  TDataPage& DataPage() const noexcept { return *FDataPage; }
  TIBCQuery& QueryData() const;
  TIBCTransaction* DataTransaction() const;

  void CloseQueries() override;
  void SetOptions() override;

protected:
  friend class TDatabaseBaseFrame;
  TDatabaseViewsFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  void LoadData() override;

private:
  TDataPage* FDataPage = nullptr;
};
