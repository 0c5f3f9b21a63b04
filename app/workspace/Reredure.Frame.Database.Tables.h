#pragma once

#include "app/workspace/Reredure.Frame.Database.Kind.h"

class TDataPage;
class TIBCTransaction;

// The frame of a table: its columns, constraints, indices, triggers, rows,
// dependencies, DDL source and grants.
class TDatabaseTablesFrame : public TDatabaseKindFrame
{
public:
  ~TDatabaseTablesFrame() override;

  // The rows of the "Data" page.
  TDataPage& DataPage() const noexcept { return *FDataPage; }
  TIBCQuery& QueryData() const;
  TIBCTransaction* DataTransaction() const;
  const QString& KeyField() const;
  const QString& KeyGenerator() const;

  // With row changes pending, asks whether to commit them: Yes commits, No discards.
  // Then the data's transaction goes and every query closes.
  void CloseQueries() override;
  void CommitData();
  void RollbackData();
  void SetOptions() override;

protected:
  friend class TDatabaseBaseFrame;
  TDatabaseTablesFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  void LoadData() override;
  void AddSource(TMyStringList& ALines) override;

private:
  std::unique_ptr<TIBCQuery> FQuerySourceIndices;
  TDataPage* FDataPage = nullptr;
};

// The catalogue text of the table's columns; "/*SEQUENCE*/" stands where Firebird 3
// and later add the identity's sequence.
QString TableColumnsSQL();
