#pragma once

#include "app/workspace/Reredure.Frame.Database.Script.h"
#include "common/Reredure.Types.h"
#include "platform/Firebird.Query.h"

#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TDoubleProgressDialog;

// The copy order of the data pump: each checked table whose turn comes moves the checked
// tables it references (names compared without regard to case) to just before itself
// when they stand behind it; then the list is sorted by position, equal positions by
// name. One pass, not a full dependency sort.
void SortTablesForCopy(std::vector<TTableData>& AList,
                       const std::function<QStringList(const QString& ATable)>& AReferencedTables);

// The data pump view of a connection tab: a script that copies the data of the chosen
// user tables, their checks, foreign keys and triggers out of the way while the rows go
// in, and the sequences set to their current values.
class TDataPumpFrame : public TScriptFrame
{
public:
  ~TDataPumpFrame() override;

  void CreateDataPump(bool AShowTableFilter);
  // Reads the user tables anew, unless the user's filter holds the list.
  void LoadTableList();
  bool FilterTables();

  std::vector<TTableData>& TableDataList() noexcept { return FTableDataList; }
  bool ObjectsFiltered() const noexcept { return FObjectsFiltered; }
  // The run's progress window, while a run goes on.
  TDoubleProgressDialog* ProgressDialog() const noexcept { return FProgressDialog.get(); }

  TIBCQuery QueryTables;
  TIBCQuery QueryTriggers;
  TIBCQuery QuerySequences;
  TIBCQuery QueryForeignKeys;
  TIBCQuery QueryAllForeignKeys;
  TIBCQuery QueryIdentities;

protected:
  friend class TDatabaseBaseFrame;
  TDataPumpFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  void InitializeView() override;
  void LoadData() override;
  TScriptViewOptions ViewOptions() const override;
  void CreateScript(bool AShowFilter) override { CreateDataPump(AShowFilter); }
  bool FilterObjects() override { return FilterTables(); }

private:
  // Each section: false when it noticed the cancel.
  bool DropChecks();
  bool DropForeignKeys();
  bool AlterTriggers(const QString& AActivity);
  bool TableData();
  bool Sequences();
  // The statements that bring the table's identity columns to their values here.
  void RestartIdentities(const QString& ATable, TStrings& AStatements);
  bool CreateForeignKeys();
  bool CreateChecks();
  // The first names of the query's rows, their padding dropped.
  QStringList QueryNames(TIBCQuery& AQuery);
  // The second gauge restarted for a section.
  void StartGauge2(const QString& AMessage, int AMax);
  // "COMMIT;" at the end of a section that wrote its header: with ABlankBefore an empty
  // line before it unless the statements are formatted.
  void CommitSection(bool AHeaderWritten, bool ABlankBefore);
  void Commit();
  bool Cancelled() const;

  std::vector<TTableData> FTableDataList;
  // The tables of the list whose names the connection cannot send.
  QStringList FUnsentTables;
  bool FObjectsFiltered = false;
  std::unique_ptr<TDoubleProgressDialog> FProgressDialog;
  QStringList FTriggers;
  QStringList FSequences;
  // The run reached the table blocks.
  bool FTableBlocks = false;
};
