#pragma once

#include "app/workspace/Reredure.Frame.Database.Kind.h"

class TIBCTransaction;

// The frame of a table: its columns, constraints, indices, triggers, rows,
// dependencies, DDL source and grants.
class TDatabaseTablesFrame : public TDatabaseKindFrame
{
public:
  ~TDatabaseTablesFrame() override;

  TIBCQuery& QueryData() const noexcept { return *FQueryData; }
  TIBCTransaction* DataTransaction() const noexcept { return FDataTransaction.get(); }
  const QString& KeyField() const noexcept { return FKeyField; }
  const QString& KeyGenerator() const noexcept { return FKeyGenerator; }

  // With row changes pending, asks whether to commit them: Yes commits, No discards.
  // Then the data's transaction goes and every query closes.
  void CloseQueries() override;
  void CommitData();
  void RollbackData();

protected:
  friend class TDatabaseBaseFrame;
  TDatabaseTablesFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  void LoadData() override;
  void AddSource(TMyStringList& ALines) override;

private:
  std::unique_ptr<TIBCQuery> FQueryData;
  std::unique_ptr<TIBCQuery> FQuerySourceIndices;
  std::unique_ptr<TIBCTransaction> FDataTransaction;
  QString FKeyField;
  QString FKeyGenerator;
};

// The catalogue text of the table's columns; "/*SEQUENCE*/" stands where Firebird 3
// and later add the identity's sequence.
QString TableColumnsSQL();
