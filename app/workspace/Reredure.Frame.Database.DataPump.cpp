/*
 * Writes an SQL script that copies the rows of the connected database's user tables, with optional
 * sections around the rows that switch triggers off and on, drop and recreate checks and foreign
 * keys, and restart sequences. CreateDataPump reads the names from the catalogue into lists held
 * by the frame, then runs the sections in a fixed order. A section returns false on a cancel,
 * which ends the chain and drops the script. The sections share the table list, the stream writer
 * and the progress dialog, and the dialog exists just while CreateDataPump is running them.
 */
#include "app/workspace/Reredure.Frame.Database.DataPump.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.StoredText.h"
#include "app/workspace/Reredure.Dialog.DataPump.TableFilter.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/Reredure.Dialog.DoubleProgress.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Error.h"
#include "platform/Gauge.h"
#include "platform/StringList.h"
#include "rodizizi/control/Rodizizi.h"

#include <QApplication>
#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

namespace {

// The names come as the bytes the catalogue keeps: read as text, one name the
// connection's character set cannot hold would fail the whole run.
const char TablesSQL[] = "SELECT %1 AS name FROM rdb$relations "
                         "WHERE rdb$view_blr IS NULL AND COALESCE(rdb$system_flag, 0) = 0";
// Only the triggers active now: the script switches off and on again just those, so
// that a trigger the user had switched off stays off.
const char TriggersSQL[] = "SELECT %1 AS name FROM rdb$triggers "
                           "WHERE COALESCE(rdb$system_flag, 0) = 0 AND COALESCE(rdb$trigger_inactive, 0) = 0";
// Firebird gives the sequences behind identity columns a nonzero system flag, so this list leaves
// them out; RestartIdentities handles them per table.
const char SequencesSQL[] = "SELECT %1 AS name FROM rdb$generators "
                            "WHERE COALESCE(rdb$system_flag, 0) = 0";
// Firebird 3 and later: the identity columns of a table and their sequences.
const char IdentitiesSQL[] = "SELECT %1 AS name, %2 AS sequence_name, "
                             "g.rdb$generator_increment AS sequence_increment FROM rdb$relation_fields r "
                             "JOIN rdb$generators g ON g.rdb$generator_name = r.rdb$generator_name "
                             "WHERE r.rdb$relation_name = :OBJECT_NAME ORDER BY r.rdb$field_position";
// The tables that one table refers to, used to order the copy. A table's references to itself are
// left out, since they say nothing about order. A parent referred to by two keys comes twice,
// which does no harm: the second time it already stands in front.
const char ForeignKeysSQL[] = "SELECT %1 AS name FROM rdb$ref_constraints r "
                              "JOIN rdb$relation_constraints c ON c.rdb$constraint_name = r.rdb$constraint_name "
                              "JOIN rdb$relation_constraints p ON p.rdb$constraint_name = r.rdb$const_name_uq "
                              "WHERE c.rdb$relation_name = :OBJECT_NAME AND p.rdb$relation_name <> c.rdb$relation_name";
// Unlike the query above, this one keeps keys that refer to their own table, because those have to
// be dropped as well. It gives one row per constraint, sorted by the constraint's name.
const char AllForeignKeysSQL[] = "SELECT %1 AS fk_name, %2 AS name "
                                 "FROM rdb$ref_constraints r "
                                 "JOIN rdb$relation_constraints c ON c.rdb$constraint_name = r.rdb$constraint_name "
                                 "JOIN rdb$relation_constraints p ON p.rdb$constraint_name = r.rdb$const_name_uq "
                                 "WHERE c.rdb$relation_name = :OBJECT_NAME ORDER BY 1";

constexpr int ImageTable = 21;
constexpr int ImageTrigger = 26;
constexpr int ImageSequence = 27;
constexpr int ImageConstraint = 32;


// The result is a regular expression for finding the statement in the script, not SQL. Callers
// append the rest of the statement's pattern to it.
QString AlterTablePattern(const QString& ATable, int ASQLDialect)
{
  return QStringLiteral("ALTER\\sTABLE\\s") + ScriptNamePattern(ATable, ASQLDialect);
}

// The block that drops the table's constraints of the type whose names the system made
// up: from its first line, when the lines up to its end name the table and the type.
QString SystemNamedConstraintsPattern(const QString& ATable, const QString& AConstraintType)
{
  // The lookahead stops the match at the first END^, so the search cannot start in one block and
  // find its table in a later one. The name stands inside an SQL literal there, so its quotes are
  // doubled as in the script: A'B is searched as A''B.
  return QStringLiteral("EXECUTE\\sBLOCK(?:(?!END\\^)[\\s\\S])*?RDB\\$RELATION_NAME\\s=\\s'") +
         QRegularExpression::escape(QString(ATable).replace(u'\'', QLatin1String("''"))) +
         QStringLiteral("'\\sAND\\sRDB\\$CONSTRAINT_TYPE\\s=\\s'") + QRegularExpression::escape(AConstraintType) +
         u'\'';
}

} // namespace

// Works by lowering positions and then sorting by them. With a table at 10 that refers to one at
// 20, the second gets 9 and is copied first. Positions can become zero or negative in long chains;
// they serve just for comparison.
void SortTablesForCopy(std::vector<TTableData>& AList,
                       const std::function<QStringList(const QString& ATable)>& AReferencedTables)
{
  for (TTableData& table : AList)
  {
    // An unchecked table gets no rows in the script, so its references must not move others.
    if (!table.Checked)
      continue;
    // Read here and not before the loop, because an earlier table may have lowered it. Where 10
    // refers to 20 and 20 to 30, the second becomes 9 and, when its turn comes, moves the third to
    // 8.
    const int position = table.Position;
    for (const QString& name : AReferencedTables(table.Name))
    {
      const auto referenced = std::find_if(AList.begin(), AList.end(), [&name](const TTableData& AEntry) {
        return AEntry.Checked && AEntry.Name.compare(name, Qt::CaseInsensitive) == 0;
      });
      // A referenced table that already has a lower position keeps it, so the user's order changes
      // no more than the references ask for.
      if (referenced != AList.end() && position < referenced->Position)
        referenced->Position = position - 1;
    }
  }
  // Two tables can end at the same position, as when both are referred to by the table at 10 and
  // get 9; the name then decides, which keeps the script's order the same from run to run.
  std::stable_sort(AList.begin(), AList.end(), [](const TTableData& A, const TTableData& B) {
    if (A.Position != B.Position)
      return A.Position < B.Position;
    return A.Name < B.Name;
  });
}

TDataPumpFrame::TDataPumpFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)
  : TScriptFrame(AOwner, AConnection, AObjectName, QStringLiteral("Filter tables"))
{
  for (TIBCQuery* query : {&QueryTables, &QueryTriggers, &QuerySequences, &QueryForeignKeys, &QueryAllForeignKeys, &QueryIdentities})
  {
    query->SetReadOnly(true);
    AddQuery(*query);
  }
  // Catalogue names may be padded with blanks on the right, so they are trimmed before
  // StoredNameSQL turns the expression into the one that is selected.
  const auto name = [](const char* AColumn) { return StoredNameSQL(QStringLiteral("TRIM(TRAILING FROM %1)").arg(QLatin1String(AColumn))); };
  QueryTables.SetSQL(QLatin1String(TablesSQL).arg(name("rdb$relation_name")));
  QueryTriggers.SetSQL(QLatin1String(TriggersSQL).arg(name("rdb$trigger_name")));
  QuerySequences.SetSQL(QLatin1String(SequencesSQL).arg(name("rdb$generator_name")));
  QueryForeignKeys.SetSQL(QLatin1String(ForeignKeysSQL).arg(name("p.rdb$relation_name")));
  // Its rows are read by QueryNames, which steps forward once and closes, so rows already passed
  // need not be kept.
  QueryForeignKeys.SetUniDirectional(true);
  // Both expressions go into one arg call, which replaces the two markers in a single pass; text
  // put in for %1 is not searched for %2.
  QueryAllForeignKeys.SetSQL(QLatin1String(AllForeignKeysSQL).arg(name("r.rdb$constraint_name"), name("p.rdb$relation_name")));
  QueryIdentities.SetSQL(QLatin1String(IdentitiesSQL).arg(name("r.rdb$field_name"), name("r.rdb$generator_name")));
  // Progress reports may come when no dialog is up, as CreateDataPump destroys it at the end of a
  // run, hence the null check. A null AMessage leaves the text shown so far in place.
  OnLoadingProgress = [this](int APercent, const QString* AMessage) {
    if (!FProgressDialog)
      return;
    FProgressDialog->Gauge2->SetProgress(APercent);
    if (AMessage)
      FProgressDialog->SetProgress2Message(*AMessage);
  };
}

TDataPumpFrame::~TDataPumpFrame() = default;

void TDataPumpFrame::InitializeView()
{
  CreateDataPump(OptionsContainer()->DataPumpShowTableFilter());
}

void TDataPumpFrame::LoadData()
{
  // With the flag down, the next LoadTableList reads the tables from the catalogue again instead
  // of keeping a filtered list.
  FObjectsFiltered = false;
  TScriptFrame::LoadData();
  FTableDataList.clear();
}

TScriptFrame::TScriptViewOptions TDataPumpFrame::ViewOptions() const
{
  const TOptionsContainer& options = *OptionsContainer();
  return {options.DataPumpShowNavigationTree(), options.DataPumpShowMinimap(), options.DataPumpShowSpecialChars(),
          options.DataPumpShowVerticalScrollBar()};
}

// The query must select a column named NAME, and its parameters must be set before the call. It is
// closed afterwards, so the same query can run again for another table, as the sort in TableData
// does.
QStringList TDataPumpFrame::QueryNames(TIBCQuery& AQuery)
{
  QStringList names;
  AQuery.Open();
  for (; !AQuery.Eof(); AQuery.Next())
    names << StoredName(AQuery.FieldByName(QStringLiteral("NAME")));
  AQuery.Close();
  return names;
}

void TDataPumpFrame::LoadTableList()
{
  // A filtered list is kept as it stands, with its check marks and positions. FUnsentTables stays
  // with it, so the names left out are reported on such a run too.
  if (FObjectsFiltered)
    return;
  FTableDataList.clear();
  FUnsentTables.clear();
  const QStringList names = SendableNames(QueryNames(QueryTables), FUnsentTables);
  // Steps of ten leave room for SortTablesForCopy to put a table between two others: with 10, 20
  // and 30, a third table that the second refers to gets 19.
  for (int i = 0; i < names.size(); ++i)
    FTableDataList.push_back(TTableData{true, (i + 1) * 10, names[i]});
}

bool TDataPumpFrame::FilterTables()
{
  return DataPumpTableFilterDialog()->Execute(FTableDataList, FObjectsFiltered);
}

bool TDataPumpFrame::Cancelled() const
{
  // Needs the dialog to exist, so it may be called just from the sections and not while the lists
  // are being read.
  return FProgressDialog->Cancelled();
}

void TDataPumpFrame::StartGauge2(const QString& AMessage, int AMax)
{
  FProgressDialog->SetProgress2Message(AMessage);
  // The progress goes back to 0 before the maximum changes, so a shorter section does not start
  // with a value above its own maximum.
  FProgressDialog->Gauge2->SetProgress(0);
  FProgressDialog->Gauge2->SetMaxValue(AMax);
}

void TDataPumpFrame::CommitSection(bool AHeaderWritten, bool ABlankBefore)
{
  // Without a header the section wrote nothing, and a lone COMMIT would be noise. Most callers
  // combine this flag with the option for commits after sections; AlterTriggers passes the header
  // alone, so its commit does not depend on that option.
  if (!AHeaderWritten)
    return;
  // With formatting on, Commit removes trailing empty lines anyway, so a blank line written here
  // would be lost.
  if (ABlankBefore && !OptionsContainer()->DataPumpFormatSQL())
    WriteLine(QString());
  Commit();
}

void TDataPumpFrame::Commit()
{
  // Formatted statements stand without empty lines before their COMMIT.
  if (OptionsContainer()->DataPumpFormatSQL())
    FStreamWriter->DropTrailingEmptyLines();
  WriteLine(QStringLiteral("COMMIT;"));
}

// The order of preparation matters: the name lists and the filter dialog come first, because the
// number of steps depends on them, then the progress dialog, then the sections. The early return,
// the normal end and the error path each finish with EndScript.
void TDataPumpFrame::CreateDataPump(bool AShowTableFilter)
{
  const TOptionsContainer& options = *OptionsContainer();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  SQLGeneratorDataModule()->SetFormatSQL(options.DataPumpFormatSQL());
  // Tells a cancel before the table rows from one after they began; DropScript gets the text
  // "Cancelled" just in the second case.
  FTableBlocks = false;
  try
  {
    if (!BeginScript(options.DataPumpSaveToFile(), QStringLiteral(" data pump.sql")))
    {
      EndScript();
      return;
    }
    // Counts the steps of the upper gauge. A pair of sections such as drop and create counts two,
    // the sequences one, and each listed table one, checked or not. With all four options on and
    // five tables that makes 2 + 2 + 2 + 1 + 5 = 12.
    int steps = 0;
    if (options.DataPumpDisableChecks())
      steps += 2;
    if (options.DataPumpDisableForeignKeys())
      steps += 2;
    QStringList unsent;
    // Emptied even when the option is off, since the frame keeps its fields from one run to the
    // next.
    FTriggers.clear();
    if (options.DataPumpDisableTriggers())
    {
      steps += 2;
      // Read once and used for both switches, so the triggers switched on at the end are the same
      // ones that were switched off at the start.
      FTriggers = SendableNames(QueryNames(QueryTriggers), unsent);
    }
    FSequences.clear();
    if (options.DataPumpUpdateSequences())
    {
      steps += 1;
      FSequences = SendableNames(QueryNames(QuerySequences), unsent);
    }
    LoadTableList();
    // Added separately because LoadTableList may have kept a filtered list and not read the names
    // in this run.
    unsent += FUnsentTables;
    if (AShowTableFilter)
      FilterTables();
    steps += int(FTableDataList.size());
    FProgressDialog = std::make_unique<TDoubleProgressDialog>(0, steps, QStringLiteral("Generating data..."));
    FProgressDialog->show();
    RodiziziSource->Clear();

    // After each section the run goes on only while no cancel came.
    const auto section = [this](bool AEnabled, const std::function<bool()>& ASection) {
      // A disabled section counts as done, but a cancel is still looked for. As the calls below
      // are joined with &&, the first false skips all that follow, and a cancel during the last
      // section still discards the script.
      return (!AEnabled || ASection()) && !Cancelled();
    };
    // The triggers go off before the first constraint is dropped and on again after the
    // last is added: a DDL trigger would otherwise run on the script's own statements,
    // write into the tables being copied, and fail the statement when its row collides.
    const bool finished =
      section(options.DataPumpDisableTriggers(), [this] { return AlterTriggers(QStringLiteral("INACTIVE")); }) &&
      section(options.DataPumpDisableChecks(), [this] { return DropChecks(); }) &&
      section(options.DataPumpDisableForeignKeys(), [this] { return DropForeignKeys(); }) &&
      section(true, [this] { return TableData(); }) &&
      section(options.DataPumpUpdateSequences(), [this] { return Sequences(); }) &&
      section(options.DataPumpDisableForeignKeys(), [this] { return CreateForeignKeys(); }) &&
      section(options.DataPumpDisableChecks(), [this] { return CreateChecks(); }) &&
      section(options.DataPumpDisableTriggers(), [this] { return AlterTriggers(QStringLiteral("ACTIVE")); });
    if (finished)
    {
      // Both gauges are set to their ends here because the steps may not add up: with no table
      // checked, TableData returns before counting any.
      FProgressDialog->Gauge1->SetProgress(FProgressDialog->Gauge1->MaxValue());
      FProgressDialog->Gauge2->SetProgress(FProgressDialog->Gauge2->MaxValue());
      if (!options.DataPumpSaveToFile())
      {
        FProgressDialog->SetProgress1Message(QStringLiteral("Loading..."));
        FProgressDialog->SetProgress2Message(QStringLiteral("Done."));
        FProgressDialog->Gauge2->SetProgress(0);
        // Loading the script into the editor reports a percentage through OnLoadingProgress, so
        // the lower gauge now runs to 100.
        FProgressDialog->Gauge2->SetMaxValue(100);
      }
      ShowScript(options.DataPumpSaveToFile(), QStringLiteral("Data pump saved into a file: "));
      FProgressDialog->SetProgress1Message(QStringLiteral("Loading..."));
      FProgressDialog->SetProgress2Message(QStringLiteral("Done."));
    }
    else
      DropScript(FTableBlocks ? QStringLiteral("Cancelled") : QString());
    FProgressDialog.reset();
    if (finished)
      ReportUnsent(unsent);
  }
  catch (const Exception& e)
  {
    // The dialog goes before the error box comes up. From here on Cancelled must not be called.
    FProgressDialog.reset();
    // A script cut short by an error would look complete to whoever runs it.
    DropScript(QString());
    ShowErrorMessage(e.Message());
  }
  EndScript();
}

bool TDataPumpFrame::DropChecks()
{
  StartGauge2(QStringLiteral("Generating checks..."), int(FTableDataList.size()));
  bool header = false;
  for (const TTableData& table : FTableDataList)
  {
    if (Cancelled())
      return false;
    if (table.Checked)
    {
      // The two lists need not match one to one: items holds the constraint names, and one block
      // in statements may drop several of them. That is why they are walked in separate loops
      // below.
      TStringList statements, items;
      SQLGeneratorDataModule()->DropChecks(*Connection(), table.Name, statements, &items);
      if (statements.Count() > 0)
      {
        // std::exchange returns the old value, so the header is written once, before the first
        // table that has something to drop, and a database without checks gets no empty section.
        if (!std::exchange(header, true))
          AddSectionHeader(QStringLiteral("Drop checks"));
        // A constraint with a system-made name is found through its table and type, as its block
        // does not spell the name. For the others, the lookahead at the end keeps CHK_1 from
        // matching inside CHK_10.
        for (int i = 0; i < items.Count(); ++i)
          AddNavigationRow(table.Name + u'.' + items.Strings(i), ImageConstraint,
                           TSQLGeneratorDataModule::IsSystemConstraintName(items.Strings(i))
                             ? SystemNamedConstraintsPattern(table.Name, QStringLiteral("CHECK"))
                             : AlterTablePattern(table.Name, Connection()->SQLDialect()) + QStringLiteral("\\s*.*") +
                                 QRegularExpression::escape(items.Strings(i)) + QStringLiteral("(?![\\w$])"));
        for (int i = 0; i < statements.Count(); ++i)
          WriteLine(statements.Strings(i));
      }
    }
    // Counted for unchecked tables too, because the gauge's maximum is the length of the whole
    // list.
    FProgressDialog->Gauge2AddProgress(1);
  }
  CommitSection(header && OptionsContainer()->DataPumpAddCommitAfterSection(), true);
  FProgressDialog->Gauge1AddProgress(1);
  return true;
}

bool TDataPumpFrame::DropForeignKeys()
{
  StartGauge2(QStringLiteral("Generating foreign keys..."), int(FTableDataList.size()));
  bool header = false;
  for (const TTableData& table : FTableDataList)
  {
    if (table.Checked)
    {
      QueryAllForeignKeys.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(table.Name);
      QueryAllForeignKeys.Open();
      // One block drops all the table's foreign keys whose names the system made up.
      bool systemNamed = false;
      for (; !QueryAllForeignKeys.Eof(); QueryAllForeignKeys.Next())
      {
        if (Cancelled())
        {
          // The query is shared by all tables and runs, so it must be closed before leaving in the
          // middle of its rows.
          QueryAllForeignKeys.Close();
          return false;
        }
        const QString foreignKey = StoredName(QueryAllForeignKeys.FieldByName(QStringLiteral("FK_NAME")));
        const bool system = TSQLGeneratorDataModule::IsSystemConstraintName(foreignKey);
        TStringList statements;
        // A name made up by the server can differ in the database where the script runs, so such
        // keys are not dropped by name. The first one of a table writes the block for all of them;
        // the later ones leave statements empty and get just their navigation row.
        if (!system)
          SQLGeneratorDataModule()->DropForeignKey(*Connection(), foreignKey, table.Name, statements);
        else if (!std::exchange(systemNamed, true))
          TSQLGeneratorDataModule::DropSystemNamedConstraints(table.Name, QStringLiteral("FOREIGN KEY"),
                                                              Connection()->SQLDialect(), statements);
        if (!std::exchange(header, true))
          AddSectionHeader(QStringLiteral("Drop foreign keys"));
        AddNavigationRow(table.Name + u'.' + foreignKey, ImageConstraint,
                         system ? SystemNamedConstraintsPattern(table.Name, QStringLiteral("FOREIGN KEY"))
                                : AlterTablePattern(table.Name, Connection()->SQLDialect()) +
                                    QStringLiteral("\\s*.*DROP.*") +
                                    ScriptNamePattern(foreignKey, Connection()->SQLDialect()));
        for (int i = 0; i < statements.Count(); ++i)
          WriteLine(statements.Strings(i));
      }
      QueryAllForeignKeys.Close();
    }
    else if (Cancelled())
      return false;
    FProgressDialog->Gauge2AddProgress(1);
  }
  CommitSection(header && OptionsContainer()->DataPumpAddCommitAfterSection(), true);
  FProgressDialog->Gauge1AddProgress(1);
  return true;
}

bool TDataPumpFrame::AlterTriggers(const QString& AActivity)
{
  StartGauge2(QStringLiteral("Generating triggers..."), int(FTriggers.size()));
  bool header = false;
  for (const QString& trigger : FTriggers)
  {
    if (Cancelled())
      return false;
    TStringList statements;
    SQLGeneratorDataModule()->AlterObject(*Connection(), trigger, otTrigger, AActivity, statements);
    if (statements.Count() > 0 && !std::exchange(header, true))
      AddSectionHeader(AActivity == QLatin1String("ACTIVE") ? QStringLiteral("Enable triggers")
                                                           : QStringLiteral("Disable triggers"));
    // The pattern ends with the activity, so the two rows of one trigger lead to different
    // statements. The whitespace in front of it keeps ACTIVE from matching inside INACTIVE.
    AddStatements(trigger, statements, ImageTrigger,
                  QStringLiteral("ALTER\\sTRIGGER\\s") + ScriptNamePattern(trigger, Connection()->SQLDialect()) +
                    QStringLiteral("\\s") + AActivity);
    FProgressDialog->Gauge2AddProgress(1);
  }
  // Switching triggers is DDL, which the rows that follow must not share a transaction with.
  CommitSection(header, true);
  FProgressDialog->Gauge1AddProgress(1);
  return true;
}

bool TDataPumpFrame::TableData()
{
  if (std::none_of(FTableDataList.begin(), FTableDataList.end(), [](const TTableData& AEntry) { return AEntry.Checked; }))
    return true;
  // The list itself is sorted, so the sections that recreate keys and checks follow the new order,
  // while the drops before used the old one.
  SortTablesForCopy(FTableDataList, [this](const QString& ATable) {
    QueryForeignKeys.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(ATable);
    return QueryNames(QueryForeignKeys);
  });
  FTableBlocks = true;
  const TOptionsContainer& options = *OptionsContainer();
  TSQLGeneratorDataModule& generator = *SQLGeneratorDataModule();
  bool header = false;
  for (const TTableData& table : FTableDataList)
  {
    if (Cancelled())
      return false;
    if (table.Checked)
    {
      if (!std::exchange(header, true))
        AddSectionHeader(QStringLiteral("Table data"));
      // The rows go to the file as they are made; a table that fails takes back what
      // it wrote, and the next one follows.
      const TScriptWriter::TMark mark = FStreamWriter->Mark();
      try
      {
        // The generator writes straight into the writer's lines, so a large table's rows are not
        // gathered in a list of their own first.
        TStrings& lines = FStreamWriter->Lines();
        if (options.DataPumpEmptyTables())
          generator.DeleteFrom(*Connection(), table.Name, lines);
        // The result is false for a table without rows. The navigation row then points to the
        // comment line that stands in place of the inserts.
        const bool rows = generator.CreateTableInsert(*Connection(), table.Name, lines, FProgressDialog.get());
        AddNavigationRow(table.Name, ImageTable,
                         rows ? QStringLiteral("INSERT\\sINTO\\s") + ScriptNamePattern(table.Name, Connection()->SQLDialect())
                              : QStringLiteral("-- TABLE ") + QRegularExpression::escape(table.Name) +
                                  QStringLiteral(" IS EMPTY"));
        if (!options.DataPumpFormatSQL())
          WriteLine(QString());
        // The commit follows each table and not the whole section, and it lies inside the try
        // block, so a table that fails leaves no COMMIT of its own behind.
        if (options.DataPumpAddCommitAfterSection())
        {
          Commit();
          WriteLine(QString());
        }
      }
      catch (const Exception& e)
      {
        // Takes the script back to where this table began. The error is shown and the loop goes
        // on, so a run with a failed table can still finish and show its script.
        FStreamWriter->Rollback(mark);
        ShowErrorMessage(QStringLiteral("Table ") + table.Name + QStringLiteral(": \r\n\r\n") + e.Message());
      }
    }
    // The tables move the upper gauge one by one, which is why this section adds no step of its
    // own at the end as the others do.
    FProgressDialog->Gauge1AddProgress(1);
  }
  return true;
}

bool TDataPumpFrame::Sequences()
{
  StartGauge2(QStringLiteral("Generating sequences..."), int(FSequences.size()));
  bool header = false;
  for (const QString& sequence : FSequences)
  {
    if (Cancelled())
      return false;
    // The header comes even when no statement follows, as the value is not asked for.
    if (!std::exchange(header, true))
      AddSectionHeader(QStringLiteral("Sequences"));
    // The generator writes the restart whatever the option says; here it decides.
    TStringList statements;
    if (OptionsContainer()->SourceCreateSequenceAlterValue())
      SQLGeneratorDataModule()->AlterObject(*Connection(), sequence, otSequence, QString(), statements);
    // Called even when statements is empty, which is the case while the option for sequence values
    // is off.
    AddStatements(sequence, statements, ImageSequence,
                  QStringLiteral("ALTER\\sSEQUENCE\\s") + ScriptNamePattern(sequence, Connection()->SQLDialect()));
    FProgressDialog->Gauge2AddProgress(1);
  }
  // The copied rows keep their keys: the identities that made them go on from where they
  // stand here, or the next row added to the copy would take a key already there.
  if (OptionsContainer()->SourceCreateSequenceAlterValue() && Connection()->IsClientFB3OrGreater())
    for (const TTableData& table : FTableDataList)
    {
      if (Cancelled())
        return false;
      TStringList statements;
      if (table.Checked)
        RestartIdentities(table.Name, statements);
      // Most often a table has no identity column; skipping it here avoids a header with nothing
      // under it.
      if (statements.Count() == 0)
        continue;
      if (!std::exchange(header, true))
        AddSectionHeader(QStringLiteral("Sequences"));
      AddStatements(table.Name, statements, ImageSequence,
                    AlterTablePattern(table.Name, Connection()->SQLDialect()) + QStringLiteral("\\sALTER\\sCOLUMN"));
    }
  CommitSection(header && OptionsContainer()->DataPumpAddCommitAfterSection(), true);
  FProgressDialog->Gauge1AddProgress(1);
  return true;
}

void TDataPumpFrame::RestartIdentities(const QString& ATable, TStrings& AStatements)
{
  TConnection& connection = *Connection();
  const int dialect = connection.SQLDialect();
  const int major = ServerMajorVersion(connection);
  const auto quoted = [dialect](const QString& AName) { return MainDataModule()->QuotedName(AName, dialect); };
  QueryIdentities.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(ATable);
  QueryIdentities.Open();
  // Closes the query however the method is left, also when an error is thrown on from the loop;
  // the next table needs it closed to open it with its own name.
  const auto close = qScopeGuard([this] { QueryIdentities.Close(); });
  for (; !QueryIdentities.Eof(); QueryIdentities.Next())
  {
    const QString column = quoted(StoredName(QueryIdentities.FieldByName(QStringLiteral("NAME"))));
    // The try block lies inside the loop, so one column whose value may not be read does not keep
    // the table's other identities from being restarted.
    try
    {
      const qint64 value =
        SQLGeneratorDataModule()->SequenceValue(connection, StoredName(QueryIdentities.FieldByName(QStringLiteral("SEQUENCE_NAME"))));
      const qint64 increment = QueryIdentities.FieldByName(QStringLiteral("SEQUENCE_INCREMENT")).AsLargeInt();
      AStatements.Add(IdentityRestartLine(quoted(ATable), column, value, increment, major));
    }
    catch (const EIBCError& e)
    {
      // As for a sequence: the value needs the USAGE right, and the script says what it
      // leaves out.
      if (e.ErrorCode() != isc_no_priv)
        throw;
      // The message may have several lines. simplified() turns line breaks into spaces, so all of
      // it stays behind the comment marks and none of it is run as SQL.
      AStatements.Add(QStringLiteral("-- The value of column %1 could not be read: %2").arg(column, e.Message().simplified()));
    }
  }
}

// Runs after the rows are written, so the keys are checked against the full data and rows that
// refer to each other can be inserted in any order.
bool TDataPumpFrame::CreateForeignKeys()
{
  StartGauge2(QStringLiteral("Generating foreign keys..."), int(FTableDataList.size()));
  bool header = false;
  for (const TTableData& table : FTableDataList)
  {
    if (Cancelled())
      return false;
    TStringList statements;
    // The check mark is tested first, so the generator is not asked about tables left out of the
    // copy.
    if (table.Checked && SQLGeneratorDataModule()->CreateForeignKeys(*Connection(), table.Name, statements))
    {
      if (!std::exchange(header, true))
        AddSectionHeader(QStringLiteral("Create foreign keys"));
      AddStatements(table.Name, statements, ImageConstraint,
                    AlterTablePattern(table.Name, Connection()->SQLDialect()) + QStringLiteral("\\s*.*ADD.*FOREIGN\\sKEY"));
    }
    FProgressDialog->Gauge2AddProgress(1);
  }
  CommitSection(header && OptionsContainer()->DataPumpAddCommitAfterSection(), true);
  FProgressDialog->Gauge1AddProgress(1);
  return true;
}

bool TDataPumpFrame::CreateChecks()
{
  StartGauge2(QStringLiteral("Generating checks..."), int(FTableDataList.size()));
  bool header = false;
  for (const TTableData& table : FTableDataList)
  {
    if (Cancelled())
      return false;
    TStringList statements;
    if (table.Checked && SQLGeneratorDataModule()->CreateChecks(*Connection(), table.Name, statements))
    {
      if (!std::exchange(header, true))
        AddSectionHeader(QStringLiteral("Create checks"));
      // A check the user named is added as "ADD CONSTRAINT name CHECK".
      AddStatements(table.Name, statements, ImageConstraint,
                    AlterTablePattern(table.Name, Connection()->SQLDialect()) +
                      QStringLiteral("\\s*.*ADD\\s(CONSTRAINT\\s.*)?CHECK"));
    }
    FProgressDialog->Gauge2AddProgress(1);
  }
  // Unlike the other sections, this one asks for no blank line before its COMMIT.
  CommitSection(header && OptionsContainer()->DataPumpAddCommitAfterSection(), false);
  FProgressDialog->Gauge1AddProgress(1);
  return true;
}
