#pragma once

#include "app/workspace/Reredure.Dialog.Source.ObjectFilter.h"
#include "app/workspace/Reredure.Frame.Database.Script.h"
#include "common/Reredure.Types.h"
#include "platform/Firebird.Query.h"

#include <QSet>
#include <QString>
#include <QStringList>

#include <map>
#include <memory>

class TProgressDialog;
struct TSourceSection;

// The statement of a trigger, procedure or function as a script runs it: between
// "SET TERM ^ ;" and "SET TERM ; ^", its closing ";" turned into "^", so that the
// semicolons of its body do not end it. Blank lines after the statement stay after it.
QStringList WithTerminator(const QStringList& AStatement);

// The source view of a connection tab: one script that recreates the database's user
// objects, kind by kind in the sections the options switch on, limited by the object
// filter; the routines and triggers are set off by their own terminator.
class TSourceFrame : public TScriptFrame
{
public:
  ~TSourceFrame() override;

  void CreateSource(bool AShowObjectFilter);
  // Reads the names anew, unless the user's filter holds the lists.
  void LoadObjectNames();

  TSourceObjectNameStringLists& StringList() noexcept { return FStringList; }
  bool ObjectsFiltered() const noexcept { return FObjectsFiltered; }
  // The run's progress window, while a run goes on.
  TProgressDialog* ProgressDialog() const noexcept { return FProgressDialog.get(); }

  TIBCQuery QueryIndices;
  TIBCQuery QueryDatabaseTriggers;
  TIBCQuery QueryTablesCallingRoutines;
  TIBCQuery QueryDomainsCallingRoutines;

protected:
  friend class TDatabaseBaseFrame;
  TSourceFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName);

  void InitializeView() override;
  void LoadData() override;
  TScriptViewOptions ViewOptions() const override;
  void CreateScript(bool AShowFilter) override { CreateSource(AShowFilter); }
  bool FilterObjects() override;

private:
  // A line; an empty one only when the line before is not empty too.
  void WriteSourceLine(const QString& ALine);
  // The block of one object: its navigation row, then its lines.
  void AddBlock(const QString& AName, const QStringList& ALines, int AImageIndex, const QString& ARegex);
  // The section's switch is on, and the server has its kind.
  static bool SectionOn(const TSourceSection& ASection, bool AFirebird3);
  // Functions, procedures and packages declared with empty bodies before the views, which
  // may call them; their real bodies, which may read the views, follow the views. False
  // when the run noticed the cancel.
  bool RoutineHeaders();
  // The tables that wait for the routine headers and the views, which follow them: a
  // header cannot take a type of their columns.
  QStringList RelationsMadeLater() const;
  // What can be made only once the routine headers are there: the checks of domains
  // that call a routine, and the tables whose computed columns or indices call one.
  void ObjectsCallingRoutines();
  // The database's own description, ahead of its objects, when any section is on.
  void DatabaseComment();
  // Sections 1 to 10: false when the run noticed the cancel.
  bool ObjectSection(const TSourceSection& ASection);
  QStringList ObjectStatements(const TSourceSection& ASection, const QString& AName, bool& ACancelled);
  // The COMMENT ON statement of a trigger, when it has a description.
  QStringList TriggerComments(const QString& ATrigger);
  // Sections 11 to 13, over the selected tables.
  bool ForeignKeys();
  bool Triggers();
  bool Checks();
  // The triggers of the database itself, after every statement a trigger of DDL events
  // would run on: a database rebuilt from the script would otherwise have the rows such
  // a trigger writes.
  bool DatabaseTriggers();
  void TriggerBlock(const QString& ARowName, const QString& ATrigger, const QStringList& AText);
  // The views each view reads, by the query on the connection.
  static std::multimap<QString, QString> ViewsRead(TIBCQuery& AQuery);
  // The grants to procedures, functions, packages, views and triggers, at the end of the
  // script, where every object that holds them exists.
  void ObjectGrants();
  // The names of the query's rows, their padding dropped.
  QStringList QueryNames(TIBCQuery& AQuery);
  bool Cancelled() const;

  TSourceObjectNameStringLists FStringList;
  // The objects of the lists whose names the connection cannot send, and those the run
  // meets besides (indices, database triggers).
  QStringList FUnsentObjects;
  QStringList FUnsent;
  bool FObjectsFiltered = false;
  std::unique_ptr<TProgressDialog> FProgressDialog;
  // The grants to objects of the objects written so far.
  struct TObjectGrants
  {
    QString Name;
    int ImageIndex = 0;
    QStringList Lines;
  };
  std::vector<TObjectGrants> FObjectGrants;
  // The triggers of the views written so far, which follow the last view.
  QStringList FViewTriggers;
  // The names of the tables and domains that wait for the routine headers, and the texts
  // of those written so far.
  QSet<QString> FCallingRoutines;
  QSet<QString> FDomainsCallingRoutines;
  std::vector<std::pair<QString, QStringList>> FTablesCallingRoutines;
  std::vector<std::pair<QString, QStringList>> FDomainChecks;
};
