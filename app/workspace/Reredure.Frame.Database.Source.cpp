/*
 * Writes an SQL script that rebuilds the database's own objects and shows it in the editor or
 * leaves it in a file. CreateSource drives a run: it reads the object names from the catalogue,
 * lets the user filter them, then walks the table of sections and asks the SQL generator for the
 * text of each object. Text that may need something created later is held back in members and
 * written further down, such as table definitions that call routines, triggers of views and grants
 * to other objects. The steps that write objects return false once the user cancels, and a
 * cancelled or failed generation drops the script.
 */
#include "app/workspace/Reredure.Frame.Database.Source.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.StoredText.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/DataSet.Fields.h"
#include "platform/Gauge.h"
#include "platform/StringList.h"
#include "rodizizi/control/Rodizizi.h"

#include <QApplication>
#include <QProgressBar>

#include <QSet>

#include <algorithm>
#include <functional>
#include <map>

namespace {

using TOptionSwitch = bool (TOptionsContainer::*)() const;

// The values index NamesSQL, FStringList and SourceObjectGroups() alike, so a new list needs its
// entry at the same position in each. The order of writing comes from Sections() instead.
enum TSourceList
{
  slCollations,
  slDomains,
  slRoles,
  slExceptions,
  slSequences,
  slTables,
  slViews,
  slFunctions,
  slProcedures,
  slPackages
};

// The names of each list, in the order of the lists. Where the system tables number the
// objects, in the order they were made, which is an order they can be made again in. The
// names come as the bytes the catalogue keeps (%1 the name column): read as text, one
// name the connection's character set cannot hold would fail the whole run.
const std::pair<const char*, const char*> NamesSQL[] = {
  {"rdb$collation_name", "SELECT %1 AS name FROM rdb$collations WHERE COALESCE(rdb$system_flag, 0) = 0 "
                         "ORDER BY rdb$character_set_id, rdb$collation_id"},
  {"rdb$field_name", "SELECT %1 AS name FROM rdb$fields WHERE COALESCE(rdb$system_flag, 0) = 0 "
                     "AND rdb$field_name NOT STARTING WITH 'RDB$' ORDER BY rdb$field_name"},
  {"rdb$role_name", "SELECT %1 AS name FROM rdb$roles WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY rdb$role_name"},
  {"rdb$exception_name", "SELECT %1 AS name FROM rdb$exceptions WHERE COALESCE(rdb$system_flag, 0) = 0 "
                         "ORDER BY rdb$exception_number"},
  {"rdb$generator_name", "SELECT %1 AS name FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0 "
                         "ORDER BY rdb$generator_id"},
  {"rdb$relation_name", "SELECT %1 AS name FROM rdb$relations WHERE rdb$view_blr IS NULL "
                        "AND COALESCE(rdb$system_flag, 0) = 0 ORDER BY rdb$relation_id"},
  {"rdb$relation_name", "SELECT %1 AS name FROM rdb$relations WHERE rdb$view_blr IS NOT NULL "
                        "AND COALESCE(rdb$system_flag, 0) = 0 ORDER BY rdb$relation_id"},
  // A routine of a package comes with its package, and a legacy UDF has no text here.
  {"rdb$function_name", "SELECT %1 AS name FROM rdb$functions WHERE COALESCE(rdb$system_flag, 0) = 0 "
                        "AND rdb$package_name IS NULL AND COALESCE(rdb$legacy_flag, 0) = 0 ORDER BY rdb$function_id"},
  {"rdb$procedure_name", "SELECT %1 AS name FROM rdb$procedures WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {"rdb$package_name", "SELECT %1 AS name FROM rdb$packages WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY rdb$package_name"}};
// Before Firebird 3 procedures have no package.
const char ProceduresOutsidePackages[] = " AND rdb$package_name IS NULL";
// Kept apart from the procedures' query because the package condition, where it applies, has to go
// in between the WHERE clause and the ordering.
const char ProceduresOrder[] = " ORDER BY rdb$procedure_id";

// Indexes that belong to a constraint are left out: the server makes those itself along with the
// primary, unique or foreign key, and creating them again would fail. OBJECT_NAME is bound for
// each table in ObjectStatements.
const char IndicesSQL[] = "SELECT %1 AS index_name FROM rdb$indices i "
                          "WHERE i.rdb$relation_name = :OBJECT_NAME AND NOT EXISTS ("
                          "SELECT 1 FROM rdb$relation_constraints c "
                          "WHERE c.rdb$index_name = i.rdb$index_name AND c.rdb$relation_name = i.rdb$relation_name)";
// Which view reads which other view.
const char ViewsReadSQL[] = "SELECT %1 AS name, %2 AS reads "
                            "FROM rdb$dependencies d JOIN rdb$relations r "
                            "ON r.rdb$relation_name = d.rdb$depended_on_name AND r.rdb$view_blr IS NOT NULL "
                            "WHERE d.rdb$dependent_type = 1 AND d.rdb$dependent_name <> d.rdb$depended_on_name";
// The tables with a computed column or an index whose expression calls a function or a
// procedure.
const char TablesCallingRoutinesSQL[] =
  "SELECT %1 AS name FROM rdb$relation_fields rf "
  "JOIN rdb$dependencies d ON d.rdb$dependent_name = rf.rdb$field_source AND d.rdb$dependent_type = 3 "
  "WHERE d.rdb$depended_on_type IN (5, 15) "
  "UNION SELECT %2 FROM rdb$indices i "
  "JOIN rdb$dependencies d ON d.rdb$dependent_name = i.rdb$index_name AND d.rdb$dependent_type = 6 "
  "WHERE d.rdb$depended_on_type IN (5, 15)";
// The domains whose check calls a function or a procedure.
const char DomainsCallingRoutinesSQL[] = "SELECT %1 AS name FROM rdb$dependencies "
                                         "WHERE rdb$dependent_type = 4 AND rdb$depended_on_type IN (5, 15)";
// The triggers of the database itself (connect, transaction and DDL events). The
// triggers of DDL events come last, those switched off first among them: making a
// trigger is such an event, which an active one would write down as the script runs.
const char DatabaseTriggersSQL[] = "SELECT %1 AS name FROM rdb$triggers "
                                   "WHERE rdb$relation_name IS NULL AND COALESCE(rdb$system_flag, 0) = 0 "
                                   "ORDER BY BIN_AND(rdb$trigger_type, 16384), COALESCE(rdb$trigger_inactive, 0) DESC, "
                                   "rdb$trigger_sequence, rdb$trigger_name";

// Icons for navigation rows of triggers and constraints, which have no list and so no entry in
// SourceObjectGroups() to take one from.
constexpr int ImageTrigger = 26;
constexpr int ImageConstraint = 32;

// APattern is already a regular expression and goes in unescaped; only the name passes through
// ScriptNamePattern.
QString NamedPattern(const char* APattern, const QString& AName, int ASQLDialect)
{
  return QLatin1String(APattern) + ScriptNamePattern(AName, ASQLDialect);
}

QString TriggerPattern(const QString& ATrigger, int ASQLDialect)
{
  return NamedPattern("CREATE\\sOR\\sALTER\\sTRIGGER\\s", ATrigger, ASQLDialect);
}

// The name column AColumn as the bytes the catalogue keeps.
QString NameSQL(const char* AColumn)
{
  // Catalogue names are padded with blanks at the end. Untrimmed, they would not match when
  // compared with each other and would be quoted with their padding. Only the trailing side is
  // cut, since a quoted name may begin with a blank.
  return StoredNameSQL(QStringLiteral("TRIM(TRAILING FROM %1)").arg(QLatin1String(AColumn)));
}


// The text of a relation's triggers cut into one statement per trigger: each begins with
// the line that creates it.
std::vector<QStringList> SplitTriggers(const QStringList& ALines, const QStringList& ANames, int ASQLDialect)
{
  // Each search resumes after the header found last, so the names must come in the order in which
  // their triggers stand in the text.
  std::vector<qsizetype> starts;
  qsizetype from = 0;
  for (const QString& name : ANames)
  {
    // A line counts only when it is the whole header or goes on with FOR, so the search for
    // trigger T1 does not stop at the line of T10.
    const QString header =
      QStringLiteral("CREATE OR ALTER TRIGGER ") + MainDataModule()->QuotedName(name, ASQLDialect);
    for (qsizetype i = from; i < ALines.size(); ++i)
      if (ALines[i] == header || ALines[i].startsWith(header + QStringLiteral(" FOR ")))
      {
        starts.push_back(i);
        from = i + 1;
        break;
      }
  }
  std::vector<QStringList> triggers;
  for (size_t i = 0; i < starts.size(); ++i)
    triggers.push_back(ALines.mid(starts[i], (i + 1 < starts.size() ? starts[i + 1] : ALines.size()) - starts[i]));
  return triggers;
}

// The lines with AMore put in before their trailing blank lines, so that the blank line
// still ends the whole.
QStringList InsertedBeforeBlankLines(QStringList ALines, const QStringList& AMore)
{
  // After the loop, end is the index just past the last line with text. For "END", "" it is 1, so
  // a comment goes between the two; when all lines are blank it is 0 and AMore goes in front.
  qsizetype end = ALines.size();
  while (end > 0 && ALines[end - 1].trimmed().isEmpty())
    --end;
  for (qsizetype i = 0; i < AMore.size(); ++i)
    ALines.insert(end + i, AMore[i]);
  return ALines;
}

// The names with every view after the views it reads, else in their order: a script
// can only make a view once what it reads exists.
std::vector<TSourceObjectName> InDependencyOrder(const std::vector<TSourceObjectName>& ANames,
                                                 const std::multimap<QString, QString>& AReads)
{
  // A depth-first walk: placing a view first places the views it reads. With V1 reading V2 and the
  // names in the order V1, V2, the result is V2, V1.
  std::vector<TSourceObjectName> ordered;
  QSet<QString> placed;
  const std::function<void(const TSourceObjectName&)> place = [&](const TSourceObjectName& AName) {
    if (placed.contains(AName.Name))
      return;
    // Marked before the views it reads are visited, so views that read each other in a circle end
    // the recursion instead of keeping it going forever.
    placed.insert(AName.Name);
    // A view that is read but not in ANames, for example one whose name cannot be sent, is passed
    // over here.
    for (auto [read, end] = AReads.equal_range(AName.Name); read != end; ++read)
      if (const auto found = std::find_if(ANames.begin(), ANames.end(),
                                          [&](const TSourceObjectName& AOther) { return AOther.Name == read->second; });
          found != ANames.end())
        place(*found);
    ordered.push_back(AName);
  };
  for (const TSourceObjectName& name : ANames)
    place(name);
  return ordered;
}

} // namespace

// Wraps a statement in SET TERM lines, so that whoever runs the script ends it at the ^ and not at
// the first semicolon inside its body. "END;" followed by an empty line becomes "SET TERM ^ ;",
// "END^", "SET TERM ; ^" and the empty line. A statement of nothing but blank lines comes back
// unchanged.
QStringList WithTerminator(const QStringList& AStatement)
{
  qsizetype last = AStatement.size() - 1;
  while (last >= 0 && AStatement[last].trimmed().isEmpty())
    --last;
  if (last < 0)
    return AStatement;
  QStringList lines{QStringLiteral("SET TERM ^ ;")};
  lines += AStatement.mid(0, last);
  QString closing = AStatement[last];
  // Blanks behind the semicolon would hide it from the test below.
  while (closing.endsWith(u' '))
    closing.chop(1);
  // A text the generator could not decode ends in its comment line: the terminator
  // then stands on its own line, so that the statement still ends there.
  if (closing.endsWith(u';'))
  {
    closing.chop(1);
    lines << closing + u'^';
  }
  else
    lines << closing << QStringLiteral("^");
  lines << QStringLiteral("SET TERM ; ^");
  lines += AStatement.mid(last + 1);
  return lines;
}

// One row of the table that drives a run: which list holds the names, what the generator is asked
// for, which option switches it on and how its blocks are found again in the script. A null Switch
// marks the end of the table.
struct TSourceSection
{
  TSourceList List;
  TDBObjectType Kind;
  TOptionSwitch Switch;
  // A regular expression for the start of the creating statement; the object's name is appended to
  // it.
  const char* Pattern;
  // The grants follow while this option is on; the keyword names the object's kind.
  TOptionSwitch Grants;
  const char* GrantKeyword;
  // An empty line ends each block.
  bool EmptyEntry;
  // Its text holds statements of its own and needs a terminator of its own.
  bool Terminator;
  // Such a section is skipped when IsClientFB3OrGreater is false, as its query reads catalogue
  // tables or columns that came with Firebird 3.
  bool Firebird3;
};

namespace {

// Declared ahead because the methods below walk the table, which is defined at the end.
const TSourceSection* Sections();

} // namespace

TSourceFrame::TSourceFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)
  : TScriptFrame(AOwner, AConnection, AObjectName, QStringLiteral("Filter objects"))
{
  // These four queries live as long as the frame and are run through QueryNames, which reads
  // forward once and closes them. That is why a read-only, unidirectional cursor is enough.
  for (TIBCQuery* query : {&QueryIndices, &QueryDatabaseTriggers, &QueryTablesCallingRoutines, &QueryDomainsCallingRoutines})
  {
    query->SetReadOnly(true);
    query->SetUniDirectional(true);
    AddQuery(*query);
  }
  QueryIndices.SetSQL(QLatin1String(IndicesSQL).arg(NameSQL("i.rdb$index_name")));
  QueryDatabaseTriggers.SetSQL(QLatin1String(DatabaseTriggersSQL).arg(NameSQL("rdb$trigger_name")));
  QueryTablesCallingRoutines.SetSQL(
    QLatin1String(TablesCallingRoutinesSQL).arg(NameSQL("rf.rdb$relation_name"), NameSQL("i.rdb$relation_name")));
  QueryDomainsCallingRoutines.SetSQL(QLatin1String(DomainsCallingRoutinesSQL).arg(NameSQL("rdb$dependent_name")));
  // The progress dialog exists only during a run, so a call from the editor at another time has
  // nothing to update.
  OnLoadingProgress = [this](int APercent, const QString* AMessage) {
    if (!FProgressDialog)
      return;
    FProgressDialog->Gauge->SetProgress(APercent);
    if (AMessage)
      FProgressDialog->SetProgressMessage(*AMessage);
  };
}

TSourceFrame::~TSourceFrame() = default;

void TSourceFrame::InitializeView()
{
  CreateSource(OptionsContainer()->SourceShowObjectFilter());
}

// With the flag cleared, the next run reads the names again; left set, LoadObjectNames would keep
// the old lists with the choice made in them.
void TSourceFrame::LoadData()
{
  FObjectsFiltered = false;
  TScriptFrame::LoadData();
}

TScriptFrame::TScriptViewOptions TSourceFrame::ViewOptions() const
{
  const TOptionsContainer& options = *OptionsContainer();
  // The values are assigned by position, so they must follow the order of the fields in
  // TScriptViewOptions. All four are bool, and the compiler would not notice two of them swapped.
  return {options.SourceShowNavigationTree(), options.SourceShowMinimap(), options.SourceShowSpecialChars(),
          options.SourceShowVerticalScrollBar()};
}

bool TSourceFrame::FilterObjects()
{
  // The dialog works on the lists themselves. While FObjectsFiltered is true, LoadObjectNames
  // leaves them alone, so the Selected marks last from one run to the next.
  return SourceObjectFilterDialog()->Execute(FStringList, FObjectsFiltered);
}

// May only be called while the progress dialog exists, that is between its creation and its reset
// in CreateSource.
bool TSourceFrame::Cancelled() const
{
  return FProgressDialog->Cancelled();
}

// Parameters must be bound before the call. The query is closed at the end, so that the caller can
// run it again, as happens with QueryIndices for one table after another.
QStringList TSourceFrame::QueryNames(TIBCQuery& AQuery)
{
  QStringList names;
  AQuery.Open();
  for (; !AQuery.Eof(); AQuery.Next())
    names << StoredName(AQuery.Fields(0));
  AQuery.Close();
  return names;
}

// Fills the lists of the sections that are switched on, with every object selected at first. Names
// that cannot be sent go to FUnsentObjects and not into a list.
void TSourceFrame::LoadObjectNames()
{
  if (FObjectsFiltered)
    return;
  for (auto& list : FStringList)
    list.clear();
  FUnsentObjects.clear();
  const TOptionsContainer& options = *OptionsContainer();
  const bool firebird3 = Connection()->IsClientFB3OrGreater();
  // Foreign keys, triggers and checks are found by walking the list of tables. It is therefore
  // filled when any of them is wanted, even if the tables themselves are not to be written.
  const bool tables = options.SourceCreateTables() || options.SourceCreateForeignKeys() ||
                      options.SourceCreateTriggers() || options.SourceCreateChecks();
  TIBCQuery query;
  query.SetConnection(Connection());
  query.SetReadOnly(true);
  query.SetUniDirectional(true);
  for (const TSourceSection* section = Sections(); section->Switch; ++section)
  {
    const bool on = section->List == slTables ? tables : (options.*section->Switch)();
    if (!on || (section->Firebird3 && !firebird3))
      continue;
    const auto& [column, select] = NamesSQL[section->List];
    QString sql = QLatin1String(select).arg(NameSQL(column));
    if (section->List == slProcedures)
      sql += (firebird3 ? QLatin1String(ProceduresOutsidePackages) : QLatin1String()) + QLatin1String(ProceduresOrder);
    query.SetSQL(sql);
    for (const QString& name : SendableNames(QueryNames(query), FUnsentObjects))
      FStringList[section->List].push_back({name, true});
  }
  // Sorted before any filtering, so the order holds whichever views the user then selects.
  if (!FStringList[slViews].empty())
    FStringList[slViews] = InDependencyOrder(FStringList[slViews], ViewsRead(query));
}

// The key is the view that reads, the value the view it reads, with several entries for a view
// that reads several. The catalogue keeps dependencies by column, so the same pair can turn up
// repeatedly; InDependencyOrder places each view once all the same.
std::multimap<QString, QString> TSourceFrame::ViewsRead(TIBCQuery& AQuery)
{
  std::multimap<QString, QString> reads;
  AQuery.SetSQL(QLatin1String(ViewsReadSQL).arg(NameSQL("d.rdb$dependent_name"), NameSQL("d.rdb$depended_on_name")));
  AQuery.Open();
  for (; !AQuery.Eof(); AQuery.Next())
    reads.emplace(StoredName(AQuery.Fields(0)), StoredName(AQuery.Fields(1)));
  AQuery.Close();
  return reads;
}

// One whole run, from the save dialog to the finished or dropped script. The paths out of it,
// cancelling and a caught error included, go through EndScript, which gives back the wait cursor
// set here.
void TSourceFrame::CreateSource(bool AShowObjectFilter)
{
  const TOptionsContainer& options = *OptionsContainer();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  TSQLGeneratorDataModule& generator = *SQLGeneratorDataModule();
  generator.SetFormatSQL(options.SourceFormatSQL());
  generator.SetShowEmptyGrants(false);
  try
  {
    if (!BeginScript(options.SourceSaveToFile(), QStringLiteral(" source.sql")))
    {
      EndScript();
      return;
    }
    // A run that was cancelled or failed can leave held-back text in these members, which would
    // otherwise end up in this script.
    FObjectGrants.clear();
    FViewTriggers.clear();
    FTablesCallingRoutines.clear();
    FDomainChecks.clear();
    LoadObjectNames();
    // FUnsent grows during the run by the names of indexes and database triggers. FUnsentObjects
    // stays as it was loaded, so a filtered run, which does not load again, starts from the same
    // names.
    FUnsent = FUnsentObjects;
    // A table whose computed column or index expression calls a routine can only be made once that
    // routine is declared. This set tells ObjectSection which tables to hold back; it stays empty
    // when tables are not written.
    const QStringList callingRoutines =
      options.SourceCreateTables() ? QueryNames(QueryTablesCallingRoutines) : QStringList();
    FCallingRoutines = QSet<QString>(callingRoutines.begin(), callingRoutines.end());
    const QStringList domainsCalling =
      options.SourceCreateDomains() ? QueryNames(QueryDomainsCallingRoutines) : QStringList();
    // Domains of this set are created without their check, which follows after the routine
    // headers.
    FDomainsCallingRoutines = QSet<QString>(domainsCalling.begin(), domainsCalling.end());
    if (AShowObjectFilter)
      FilterObjects();
    // One step for each listed object, and three more for each table, as foreign keys, triggers
    // and checks each walk the tables again. 10 tables and 5 other objects give 30 + 15 = 45.
    int steps = 3 * int(FStringList[slTables].size());
    for (const auto& list : FStringList)
      steps += int(list.size());
    FProgressDialog =
      std::make_unique<TProgressDialog>(nullptr, 0, steps, QStringLiteral("Generating source..."), false, true);
    FProgressDialog->ProgressBar->hide();
    FProgressDialog->Gauge->show();
    FProgressDialog->show();
    RodiziziSource->Clear();

    DatabaseComment();
    const bool firebird3 = Connection()->IsClientFB3OrGreater();
    bool finished = true;
    for (const TSourceSection* section = Sections(); section->Switch && finished; ++section)
    {
      // Views may call routines, so the headers go in before them, and the bodies, which may read
      // views, come later. The test is on the list alone, so this also happens when views are
      // switched off.
      if (section->List == slViews)
      {
        finished = RoutineHeaders() && !Cancelled();
        if (finished)
          ObjectsCallingRoutines();
      }
      if (finished && SectionOn(*section, firebird3))
        finished = ObjectSection(*section) && !Cancelled();
    }
    // Only now do all the tables exist, so a key can refer to any of them, whatever order they
    // were created in.
    if (finished && options.SourceCreateForeignKeys())
      finished = ForeignKeys() && !Cancelled();
    if (finished && options.SourceCreateTriggers())
      finished = Triggers() && !Cancelled();
    if (finished && options.SourceCreateChecks())
      finished = Checks() && !Cancelled();
    // The database's own triggers come after the objects, so that they do not react to the
    // statements that create those.
    if (finished && options.SourceCreateTriggers())
      finished = DatabaseTriggers() && !Cancelled();
    // The views, triggers and routines that receive these grants have all been written by now.
    if (finished)
      ObjectGrants();
    if (finished)
    {
      // The gauge counted objects so far. For the loading it starts again with a maximum of 100,
      // because OnLoadingProgress delivers percent.
      if (!options.SourceSaveToFile())
      {
        FProgressDialog->SetProgressMessage(QStringLiteral("Loading..."));
        FProgressDialog->Gauge->SetProgress(0);
        FProgressDialog->Gauge->SetMaxValue(100);
      }
      ShowScript(options.SourceSaveToFile(), QStringLiteral("Database source saved into a file: "));
      // The user can still cancel while the editor loads, and a partly loaded script must not be
      // taken for the whole one.
      if (Cancelled())
        RodiziziSource->SetText(QStringLiteral("Cancelled"));
    }
    else
      DropScript(QStringLiteral("Cancelled"));
    // Goes only after the last call of Cancelled(), which needs the dialog, and before the unsent
    // names are reported.
    FProgressDialog.reset();
    if (finished)
      ReportUnsent(FUnsent);
  }
  catch (const Exception& e)
  {
    FProgressDialog.reset();
    // A script cut short by an error would look complete to whoever runs it.
    DropScript(QString());
    ShowErrorMessage(e.Message());
  }
  EndScript();
}

void TSourceFrame::DatabaseComment()
{
  const TOptionsContainer& options = *OptionsContainer();
  // With every option off the script stays empty; a comment on the database alone is not written.
  bool any = options.SourceCreateForeignKeys() || options.SourceCreateTriggers() || options.SourceCreateChecks();
  for (const TSourceSection* section = Sections(); section->Switch; ++section)
    any = any || (options.*section->Switch)();
  if (!any)
    return;
  TStringList comment;
  SQLGeneratorDataModule()->CreateDatabaseComment(*Connection(), comment);
  if (comment.Count() == 0)
    return;
  AddSectionHeader(QStringLiteral("Database"));
  AddBlock(QString(), comment.ToStringList(), 0, QString());
}

// For tables this asks for their own option only, unlike LoadObjectNames, which also lists them
// for the sake of their constraints and triggers.
bool TSourceFrame::SectionOn(const TSourceSection& ASection, bool AFirebird3)
{
  return (OptionsContainer()->*ASection.Switch)() && (!ASection.Firebird3 || AFirebird3);
}

// Declares the selected functions, procedures and packages ahead of their full text, so that
// views, tables and routines calling one another find them. The blocks get no navigation row,
// since the rows lead to the full definitions. False means cancelled.
bool TSourceFrame::RoutineHeaders()
{
  const bool firebird3 = Connection()->IsClientFB3OrGreater();
  bool header = false;
  for (const TSourceSection* section = Sections(); section->Switch; ++section)
  {
    const bool routine = section->Kind == otFunction || section->Kind == otProcedure || section->Kind == otPackage;
    if (!routine || !SectionOn(*section, firebird3))
      continue;
    for (const TSourceObjectName& object : FStringList[section->List])
    {
      if (Cancelled())
        return false;
      if (!object.Selected)
        continue;
      // std::exchange returns the old value, so the title is written once, just before the first
      // block, and a section without blocks gets none. The other sections use the same device.
      if (!std::exchange(header, true))
        AddSectionHeader(QStringLiteral("Routine headers"));
      TStringList text;
      SQLGeneratorDataModule()->CreateRoutineHeader(*Connection(), object.Name, section->Kind, text, RelationsMadeLater());
      AddBlock(QString(), WithTerminator(text.ToStringList()) << QString(), 0, QString());
    }
  }
  return true;
}

// Names the relations that do not exist yet at the point where the headers stand. The section of
// tables must have run before, as it fills FTablesCallingRoutines. Views are named whether
// selected or not.
QStringList TSourceFrame::RelationsMadeLater() const
{
  QStringList names;
  for (const auto& table : FTablesCallingRoutines)
    names << table.first;
  for (const TSourceObjectName& view : FStringList[slViews])
    names << view.Name;
  return names;
}

// Writes what had to wait for the routine headers: first the checks of domains, then the tables,
// whose columns may be based on those domains.
void TSourceFrame::ObjectsCallingRoutines()
{
  if (!FDomainChecks.empty())
  {
    AddSectionHeader(QStringLiteral("Domain checks"));
    // std::exchange empties the member and hands its old content to the loop, which keeps it alive
    // until the end.
    for (const auto& [name, lines] : std::exchange(FDomainChecks, {}))
      AddBlock(name, lines, SourceObjectGroups()[slDomains].ImageIndex,
               NamedPattern("ALTER\\sDOMAIN\\s", name, Connection()->SQLDialect()));
  }
  if (FTablesCallingRoutines.empty())
    return;
  AddSectionHeader(QStringLiteral("Tables calling routines"));
  // Looked up for its pattern, so that these rows are found like those of the section of tables.
  // The loop does not test for the end of the table and relies on the entry for slTables being
  // there.
  const TSourceSection* tables = Sections();
  while (tables->List != slTables)
    ++tables;
  for (const auto& [name, lines] : std::exchange(FTablesCallingRoutines, {}))
    AddBlock(name, lines, SourceObjectGroups()[slTables].ImageIndex,
             NamedPattern(tables->Pattern, name, Connection()->SQLDialect()));
}

// Drops a blank line that would follow another one. Blocks can thus each end in an empty line
// without the gaps adding up. The writer must be open, which BeginScript sees to.
void TSourceFrame::WriteSourceLine(const QString& ALine)
{
  if (ALine.trimmed().isEmpty() && LastTextLine().trimmed().isEmpty())
    return;
  FStreamWriter->WriteLine(ALine);
}

// An empty text leaves no trace, not even a navigation row. An empty name writes the lines without
// a row, as for routine headers and the triggers of views.
void TSourceFrame::AddBlock(const QString& AName, const QStringList& ALines, int AImageIndex, const QString& ARegex)
{
  if (ALines.isEmpty())
    return;
  if (!AName.isEmpty())
    AddNavigationRow(AName, AImageIndex, ARegex);
  for (const QString& line : ALines)
    WriteSourceLine(line);
}

// False means cancelled; a section with nothing selected counts as done and returns true.
bool TSourceFrame::ObjectSection(const TSourceSection& ASection)
{
  const std::vector<TSourceObjectName>& list = FStringList[ASection.List];
  if (std::none_of(list.begin(), list.end(), [](const TSourceObjectName& AName) { return AName.Selected; }))
    return true;
  const TSourceObjectGroup& group = SourceObjectGroups()[ASection.List];
  bool header = false;
  for (const TSourceObjectName& object : list)
  {
    if (Cancelled())
      return false;
    if (object.Selected)
    {
      bool cancelled = false;
      const QStringList lines = ObjectStatements(ASection, object.Name, cancelled);
      if (cancelled)
        return false;
      // The table's whole text waits, its comments, indexes and grants to users included, because
      // these need the table to exist.
      if (ASection.Kind == otTable && FCallingRoutines.contains(object.Name))
        FTablesCallingRoutines.emplace_back(object.Name, lines);
      else
      {
        if (!std::exchange(header, true))
          AddSectionHeader(QLatin1String(group.Title));
        AddBlock(object.Name, lines, group.ImageIndex, NamedPattern(ASection.Pattern, object.Name, Connection()->SQLDialect()));
      }
    }
    // Objects that are not selected count as well, since the maximum was taken from the full
    // lists.
    FProgressDialog->GaugeAddProgress(1);
  }
  // A view's trigger may read any view: it follows them all.
  AddBlock(QString(), std::exchange(FViewTriggers, {}), 0, QString());
  return true;
}

// Collects the text of one object in the order it must run: the creating statement, the comments,
// a table's indexes, then the grants to users and roles. A domain's late check, a view's triggers
// and the grants to other objects are put into members for later. An empty result can also be an
// object without text, so cancelling is told through ACancelled.
QStringList TSourceFrame::ObjectStatements(const TSourceSection& ASection, const QString& AName, bool& ACancelled)
{
  const TOptionsContainer& options = *OptionsContainer();
  TSQLGeneratorDataModule& generator = *SQLGeneratorDataModule();
  TConnection& connection = *Connection();
  const auto generated = [&](TDBObjectType AKind, const QString& AText) {
    TStringList list;
    generator.CreateObject(connection, AName, AKind, AText, list);
    return list.ToStringList();
  };
  const bool checkLater = ASection.Kind == otDomain && FDomainsCallingRoutines.contains(AName);
  // The extra text asks for a reduced statement: tables leave out their foreign keys, which
  // ForeignKeys() writes later, and a domain whose check calls a routine leaves out the check.
  QStringList lines = generated(ASection.Kind, ASection.Kind == otTable ? QStringLiteral("NO FOREIGN KEYS")
                                               : checkLater              ? QStringLiteral("NO CHECK")
                                                                         : QString());
  if (checkLater)
  {
    TStringList check;
    generator.CreateDomainCheck(connection, AName, check);
    FDomainChecks.emplace_back(AName, check.ToStringList());
  }
  // A routine the generator wrote as its package brings its own terminator.
  if (ASection.Terminator && !lines.isEmpty() && !lines.first().startsWith(QLatin1String("SET TERM")))
    lines = WithTerminator(lines);
  // Added after the terminator has been put on, so the comment statements stand outside the SET
  // TERM pair and end in an ordinary semicolon.
  TStringList comments;
  generator.CreateComments(connection, AName, ASection.Kind, comments);
  lines += comments.ToStringList();
  if (ASection.Kind == otTable)
  {
    // Index names are read anew for each table in each run, so those that cannot be sent go into
    // FUnsent and not into the lasting FUnsentObjects.
    QueryIndices.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(AName);
    for (const QString& index : SendableNames(QueryNames(QueryIndices), FUnsent))
    {
      if (Cancelled())
      {
        ACancelled = true;
        return {};
      }
      TStringList text;
      generator.CreateObject(connection, index, otIndex, QString(), text);
      // Without its comment a database rebuilt from the script would lose it.
      generator.CreateComments(connection, index, otIndex, text);
      lines += text.ToStringList();
    }
  }
  // These triggers come with their view, whatever SourceCreateTriggers says; that option governs
  // the triggers of tables and of the database. They wait in FViewTriggers until ObjectSection has
  // written the last view.
  if (ASection.Kind == otView)
  {
    TStringList triggers, names;
    if (generator.CreateObject(connection, AName, otObjectTriggers, QString(), triggers, &names))
    {
      const QStringList triggerNames = names.ToStringList();
      const std::vector<QStringList> texts = SplitTriggers(triggers.ToStringList(), triggerNames, connection.SQLDialect());
      for (size_t i = 0; i < texts.size(); ++i)
        FViewTriggers += InsertedBeforeBlankLines(WithTerminator(texts[i]), TriggerComments(triggerNames[qsizetype(i)]));
    }
  }
  const bool grants = ASection.Grants && (options.*ASection.Grants)();
  if (grants)
  {
    const auto granted = [&](TGrantees AGrantees) {
      TStringList list;
      generator.CreateGrants(connection, AName, QLatin1String(ASection.GrantKeyword), AGrantees, list);
      return list.ToStringList();
    };
    // Roles are created before the other kinds that have grants, so these can follow the object at
    // once. A grant to a view, trigger or routine has to wait until that exists, and goes to
    // ObjectGrants().
    lines += granted(TGrantees::UsersAndRoles);
    if (const QStringList objectGrants = granted(TGrantees::Objects); !objectGrants.isEmpty())
      FObjectGrants.push_back({AName, SourceObjectGroups()[ASection.List].ImageIndex, objectGrants});
  }
  // Sequences normally follow each other without a gap; only when their grants are written does an
  // empty line separate them.
  if (ASection.EmptyEntry || (grants && ASection.Kind == otSequence))
    lines << QString();
  return lines;
}

QStringList TSourceFrame::TriggerComments(const QString& ATrigger)
{
  TStringList comments;
  SQLGeneratorDataModule()->CreateComments(*Connection(), ATrigger, otTrigger, comments);
  return comments.ToStringList();
}

// Writes the keys that the creating statements left out, with one step of progress for each table,
// selected or not. False means cancelled.
bool TSourceFrame::ForeignKeys()
{
  bool header = false;
  for (const TSourceObjectName& table : FStringList[slTables])
  {
    if (Cancelled())
      return false;
    TStringList statements;
    if (table.Selected && SQLGeneratorDataModule()->CreateForeignKeys(*Connection(), table.Name, statements))
    {
      if (!std::exchange(header, true))
        AddSectionHeader(QStringLiteral("Foreign keys"));
      // The part after the table's name tells this ALTER TABLE from the one that adds a check,
      // since both begin with the same words.
      AddBlock(table.Name, statements.ToStringList(), ImageConstraint,
               NamedPattern("ALTER\\sTABLE\\s", table.Name, Connection()->SQLDialect()) +
                 QStringLiteral("\\s*.*ADD.*FOREIGN\\sKEY"));
    }
    FProgressDialog->GaugeAddProgress(1);
  }
  return true;
}

bool TSourceFrame::Triggers()
{
  bool header = false;
  for (const TSourceObjectName& table : FStringList[slTables])
  {
    if (Cancelled())
      return false;
    TStringList text, names;
    if (table.Selected &&
        SQLGeneratorDataModule()->CreateObject(*Connection(), table.Name, otObjectTriggers, QString(), text, &names))
    {
      const QStringList triggerNames = names.ToStringList();
      // The generator returns all triggers of a table as one text. It is cut up so that each gets
      // its own terminator, its own comment and its own navigation row.
      const std::vector<QStringList> triggers = SplitTriggers(text.ToStringList(), triggerNames, Connection()->SQLDialect());
      for (size_t i = 0; i < triggers.size(); ++i)
      {
        if (!std::exchange(header, true))
          AddSectionHeader(QStringLiteral("Triggers"));
        // The row shows the table as well, such as ORDERS.ORDERS_BI, while the search pattern
        // needs the bare name of the trigger.
        TriggerBlock(table.Name + u'.' + triggerNames[qsizetype(i)], triggerNames[qsizetype(i)], triggers[i]);
      }
    }
    FProgressDialog->GaugeAddProgress(1);
  }
  return true;
}

// Adds no progress, because these triggers are not in a list and were not counted in the total.
// The order of the query is kept, as it decides when a trigger on DDL events starts to react.
bool TSourceFrame::DatabaseTriggers()
{
  bool header = false;
  for (const QString& trigger : SendableNames(QueryNames(QueryDatabaseTriggers), FUnsent))
  {
    if (Cancelled())
      return false;
    if (!std::exchange(header, true))
      AddSectionHeader(QStringLiteral("Database triggers"));
    TStringList text;
    SQLGeneratorDataModule()->CreateObject(*Connection(), trigger, otTrigger, QString(), text);
    TriggerBlock(trigger, trigger, text.ToStringList());
  }
  return true;
}

void TSourceFrame::TriggerBlock(const QString& ARowName, const QString& ATrigger, const QStringList& AText)
{
  // The comment goes behind the closing SET TERM line but ahead of the blank line, so the block
  // still ends in a gap.
  AddBlock(ARowName, InsertedBeforeBlankLines(WithTerminator(AText), TriggerComments(ATrigger)), ImageTrigger,
           TriggerPattern(ATrigger, Connection()->SQLDialect()));
}

// Checks come after the routines because a check may call a function, which has to exist when the
// constraint is added.
bool TSourceFrame::Checks()
{
  bool header = false;
  for (const TSourceObjectName& table : FStringList[slTables])
  {
    if (Cancelled())
      return false;
    TStringList statements;
    if (table.Selected && SQLGeneratorDataModule()->CreateChecks(*Connection(), table.Name, statements))
    {
      if (!std::exchange(header, true))
        AddSectionHeader(QStringLiteral("Checks"));
      // The optional group covers unnamed and named constraints: both ADD CHECK and ADD CONSTRAINT
      // CK_QTY CHECK are found.
      AddBlock(table.Name, statements.ToStringList(), ImageConstraint,
               NamedPattern("ALTER\\sTABLE\\s", table.Name, Connection()->SQLDialect()) +
                 QStringLiteral("\\s*.*ADD\\s(CONSTRAINT\\s.*)?CHECK"));
    }
    FProgressDialog->GaugeAddProgress(1);
  }
  return true;
}

// Writes the grants that ObjectStatements put aside because they go to other objects of the
// script.
void TSourceFrame::ObjectGrants()
{
  if (FObjectGrants.empty())
    return;
  AddSectionHeader(QStringLiteral("Grants"));
  // The optional word before the name takes in a keyword such as SEQUENCE. The ending limits the
  // match to grants to objects, so that a row does not lead to the grants to users, which stand
  // with the object itself.
  for (const TObjectGrants& grants : FObjectGrants)
    AddBlock(grants.Name, grants.Lines, grants.ImageIndex,
             NamedPattern("GRANT\\s[^;]*\\sON\\s(\\w+\\s)?", grants.Name, Connection()->SQLDialect()) +
               QStringLiteral("\\sTO\\s(VIEW|TRIGGER|PROCEDURE|FUNCTION|PACKAGE)\\s"));
  FObjectGrants.clear();
}

namespace {

// The order of the rows is the order of writing, so each kind must come after those it is built
// from: domains before tables, tables before views. The last three values are the closing empty
// line, the terminator and the need for Firebird 3; functions have all three, procedures the first
// two. A row with an option for grants also needs its keyword, which ObjectStatements passes on.
const TSourceSection* Sections()
{
  using O = TOptionsContainer;
  // Ends with an entry without a switch.
  static const TSourceSection sections[] = {
    {slCollations, otCollation, &O::SourceCreateCollations, "CREATE\\sCOLLATION\\s", nullptr, nullptr, false, false, false},
    {slDomains, otDomain, &O::SourceCreateDomains, "CREATE\\sDOMAIN\\s", nullptr, nullptr, false, false, false},
    // Who holds a role and who may raise an exception would be lost without their grants.
    {slRoles, otRole, &O::SourceCreateRoles, "CREATE\\sROLE\\s", &O::SourceCreateRoles, "ROLE", true, false, false},
    {slExceptions, otException, &O::SourceCreateExceptions, "CREATE\\sOR\\sALTER\\sEXCEPTION\\s",
     &O::SourceCreateExceptions, "EXCEPTION", false, false, false},
    {slSequences, otSequence, &O::SourceCreateSequences, "CREATE\\sSEQUENCE\\s", &O::SourceCreateSequenceGrants,
     "SEQUENCE", false, false, false},
    // A global temporary table is a table too.
    {slTables, otTable, &O::SourceCreateTables, "CREATE\\s(GLOBAL\\sTEMPORARY\\s)?TABLE\\s", &O::SourceCreateTableGrants,
     "TABLE", true, false, false},
    {slViews, otView, &O::SourceCreateViews, "CREATE\\sVIEW\\s", &O::SourceCreateViewGrants, "VIEW", true, false, false},
    {slFunctions, otFunction, &O::SourceCreateFunctions, "CREATE\\sOR\\sALTER\\sFUNCTION\\s",
     &O::SourceCreateFunctionGrants, "FUNCTION", true, true, true},
    {slProcedures, otProcedure, &O::SourceCreateProcedures, "CREATE\\sOR\\sALTER\\sPROCEDURE\\s",
     &O::SourceCreateProcedureGrants, "PROCEDURE", true, true, false},
    // No option of their own: who may run a package would be lost without its grants.
    {slPackages, otPackage, &O::SourceCreatePackages, "CREATE\\sOR\\sALTER\\sPACKAGE\\s", &O::SourceCreatePackages,
     "PACKAGE", true, false, true},
    {slCollations, otCollation, nullptr, nullptr, nullptr, nullptr, false, false, false}};
  return sections;
}

} // namespace
