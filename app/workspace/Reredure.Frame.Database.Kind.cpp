/*
 * Describes kinds of database objects as data and shows any of them with one frame class. A
 * TObjectKind holds queries and pages, and a page names its query by position, so the two lists
 * must be changed together. ObjectKind hands out the descriptions. From one of them the frame
 * makes a query and a data source per entry, then the sheets, grids and editors. Whenever a query
 * opens, QueryBeforeOpen titles its fields and puts the object's name into its parameters. The
 * Source page has no query: its text comes from the SQL generator.
 */
#include "app/workspace/Reredure.Frame.Database.Kind.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Queries.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.StringUtils.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSource.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QHBoxLayout>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>
#include <set>

namespace {

// Values from 0 up are positions in the kind's Queries. This one makes CreatePage use the sheet
// that the base class already has.
constexpr int SourcePageQuery = -1;
// Makes CreatePage stop after the empty sheet, so the content has to be added by other code.
constexpr int OtherPageQuery = -2;

// The height the editor below a grid starts with.
constexpr int EditorBelowGridHeight = 300;

// The text is written for the aliases f and cs, so a query that inserts it must join rdb$fields as
// f and rdb$character_sets as cs.
const QString TypeNameSQL = FieldTypeSQL(QStringLiteral("f"), QStringLiteral("cs"), true);

// Firebird names the domain behind a plainly typed column itself, with a name such as RDB$12. Such
// a name becomes null, while a domain like D_PRICE is shown by its name.
QString DomainSQL(const QString& AColumn)
{
  return QStringLiteral("CASE WHEN %1 STARTING WITH 'RDB$' THEN NULL ELSE %2 END")
    .arg(AColumn, StoredNameSQL(QStringLiteral("TRIM(%1)").arg(AColumn)));
}

// The field names here must match the aliases that GrantsSQL gives its columns.
std::vector<TObjectGridColumn> GrantColumns()
{
  return {{QStringLiteral("PRIVILEGE_USER"), QStringLiteral("User")},
          {QStringLiteral("PRIVILEGE_GRANTOR"), QStringLiteral("Grantor")},
          {QStringLiteral("PRIVILEGE"), QStringLiteral("Privilege")},
          {QStringLiteral("GRANT_OPTION"), QStringLiteral("Grant Option")}};
}

// Only the caption is given, since the sheet and its editor come from the base class.
TObjectPage SourcePage()
{
  return {QStringLiteral("Source")};
}

// The page of DependsOnSQL.
TObjectPage DependsOnPage(int AQuery)
{
  return DependenciesPage(AQuery, QStringLiteral("RELATION_NAME"), QStringLiteral("FIELD_NAME"), QStringLiteral("OBJECT_NAME"));
}

// Lists the objects that use this one, from DependentsSQL, while DependsOnPage lists what the
// object itself uses.
TObjectPage DependentsPage(int AQuery)
{
  TObjectPage page{QStringLiteral("Dependencies"),
                   AQuery,
                   {{QStringLiteral("DEPENDENT_TYPE"), QStringLiteral("Type")}, {QStringLiteral("DEPENDENT_NAME"), QStringLiteral("Name")}},
                   {},
                   QStringLiteral("DEPENDENT_NAME")};
  // Rows can lead to objects of different kinds, so a double-click reads the kind from this field.
  // It is not among the columns and stays hidden.
  page.NavigateKind = QStringLiteral("OBJECT_KIND");
  return page;
}

// Differs from DependsOnPage only in the field names that RoutineDependenciesSQL returns. The name
// shown is NAME, but a double-click goes by OBJECT_NAME.
TObjectPage RoutineDependenciesPage(int AQuery)
{
  return DependenciesPage(AQuery, QStringLiteral("NAME"), QStringLiteral("FIELDS"), QStringLiteral("OBJECT_NAME"));
}

// The page reads query 0, where RoutineKind puts the parameters. The function and the procedure
// statement must both return these five aliases.
TObjectPage ParametersPage()
{
  return {QStringLiteral("Parameters"),
          0,
          {{QStringLiteral("PARAMETER_TYPE"), QStringLiteral("Parameter Type")},
           {QStringLiteral("PARAMETER_NAME"), QStringLiteral("Parameter Name")},
           {QStringLiteral("FIELD_TYPE"), QStringLiteral("Data type")},
           {QStringLiteral("FIELD_DOMAIN"), QStringLiteral("Domain")},
           {QStringLiteral("PARAMETER_DESCRIPTION"), QStringLiteral("Description")}}};
}

// With an editor field and no columns the page is an editor alone. The Description flag makes
// LoadData give it the highlighter for plain text. The query may be shared, as packages do with
// their header and body.
TObjectPage DescriptionPage(int AQuery)
{
  TObjectPage page{QStringLiteral("Description"), AQuery};
  page.EditorField = QStringLiteral("DESCRIPTION");
  page.Description = true;
  return page;
}

// The key columns of a constraint by its index.
QString ConstraintColumnsSQL(const QString& AType)
{
  // The sorted inner select feeds LIST the key's columns by position, so a key on A and B reads
  // "A, B". GROUP BY matters for a constraint of another type: without it the aggregate would
  // return one row of nulls, and the page, which is hidden only when its query is empty, would
  // stay visible.
  return QStringLiteral("SELECT %2 AS relation_name, %3 AS table_column "
                        "FROM rdb$relation_constraints rc "
                        "INNER JOIN (SELECT si.rdb$index_name, si.rdb$field_name FROM rdb$index_segments si "
                        "ORDER BY si.rdb$index_name, si.rdb$field_position) s ON s.rdb$index_name = rc.rdb$index_name "
                        "WHERE rc.rdb$constraint_name = :OBJECT_NAME AND rc.rdb$constraint_type = '%1' "
                        "GROUP BY rc.rdb$relation_name")
    .arg(AType, StoredNameSQL(QStringLiteral("TRIM(rc.rdb$relation_name)")),
         StoredNamesSQL(QStringLiteral("LIST(TRIM(s.rdb$field_name), ', ')")));
}

TObjectKind CollationsKind()
{
  // With Source as its only page this kind has no queries, and LoadData builds the text at once.
  TObjectKind kind;
  kind.Kind = otCollation;
  kind.Pages = {SourcePage()};
  return kind;
}

// One name is looked up by four queries, one for each type of constraint. The constraint's own
// type decides which of them returns rows, and so which page remains.
TObjectKind ConstraintsKind()
{
  TObjectKind kind;
  kind.Kind = otConstraint;
  // The foreign key query joins both indices on equal positions, so each row pairs one column with
  // its counterpart: a key on A and B that refers to X and Y gives A with X, then B with Y. In the
  // check query the trigger type condition picks one trigger, as Firebird stores a check as
  // several with the same source.
  kind.Queries = {
    ConstraintColumnsSQL(QStringLiteral("PRIMARY KEY")),
    QStringLiteral("SELECT %1 AS relation_name, %2 AS child_column, %3 AS parent_table, %4 AS parent_column, "
                   "TRIM(rc.rdb$update_rule) AS update_rule, TRIM(rc.rdb$delete_rule) AS delete_rule "
                   "FROM rdb$ref_constraints rc "
                   "INNER JOIN rdb$relation_constraints rcc ON rcc.rdb$constraint_name = rc.rdb$constraint_name "
                   "INNER JOIN rdb$index_segments isc ON isc.rdb$index_name = rcc.rdb$index_name "
                   "INNER JOIN rdb$relation_constraints rcp ON rcp.rdb$constraint_name = rc.rdb$const_name_uq "
                   "INNER JOIN rdb$index_segments isp ON isp.rdb$index_name = rcp.rdb$index_name "
                   "AND isp.rdb$field_position = isc.rdb$field_position "
                   "WHERE rc.rdb$constraint_name = :OBJECT_NAME ORDER BY isc.rdb$field_position")
      .arg(StoredNameSQL(QStringLiteral("TRIM(rcc.rdb$relation_name)")), StoredNameSQL(QStringLiteral("TRIM(isc.rdb$field_name)")),
           StoredNameSQL(QStringLiteral("TRIM(rcp.rdb$relation_name)")), StoredNameSQL(QStringLiteral("TRIM(isp.rdb$field_name)"))),
    QStringLiteral("SELECT %2 AS relation_name, %1 AS trigger_source "
                   "FROM rdb$relation_constraints rc "
                   "INNER JOIN rdb$check_constraints cc ON cc.rdb$constraint_name = rc.rdb$constraint_name "
                   "INNER JOIN rdb$triggers t ON t.rdb$trigger_name = cc.rdb$trigger_name AND t.rdb$trigger_type = 1 "
                   "WHERE rc.rdb$constraint_name = :OBJECT_NAME AND rc.rdb$constraint_type = 'CHECK'")
      .arg(StoredSourceSQL(QStringLiteral("t.rdb$trigger_source")), StoredNameSQL(QStringLiteral("TRIM(rc.rdb$relation_name)"))),
    ConstraintColumnsSQL(QStringLiteral("UNIQUE"))};
  const TObjectGridColumn relation{QStringLiteral("RELATION_NAME"), QStringLiteral("Relation Name")};
  // The number after each caption is the position in Queries above, so a query inserted there
  // shifts the numbers here.
  kind.Pages = {
    {QStringLiteral("Primary Key"), 0, {relation, {QStringLiteral("TABLE_COLUMN"), QStringLiteral("Columns")}},
     {QStringLiteral("TABLE_COLUMN")}, QStringLiteral("RELATION_NAME")},
    {QStringLiteral("Foreign Keys"), 1,
     {relation,
      {QStringLiteral("CHILD_COLUMN"), QStringLiteral("Column")},
      {QStringLiteral("PARENT_TABLE"), QStringLiteral("Reference Table")},
      {QStringLiteral("PARENT_COLUMN"), QStringLiteral("Reference Column")},
      {QStringLiteral("UPDATE_RULE"), QStringLiteral("Update Rule")},
      {QStringLiteral("DELETE_RULE"), QStringLiteral("Delete Rule")}},
     {}, QStringLiteral("RELATION_NAME")},
    {QStringLiteral("Checks"), 2, {relation, {QStringLiteral("TRIGGER_SOURCE"), QStringLiteral("Source")}},
     {QStringLiteral("TRIGGER_SOURCE")}, QStringLiteral("RELATION_NAME"), QStringLiteral("TRIGGER_SOURCE")},
    {QStringLiteral("Uniques"), 3, {relation, {QStringLiteral("TABLE_COLUMN"), QStringLiteral("Column")}},
     {QStringLiteral("TABLE_COLUMN")}, QStringLiteral("RELATION_NAME")}};
  // Makes LoadData open all the queries at once and hide the pages whose query is empty.
  kind.PagesNeedRows = true;
  return kind;
}

TObjectKind DomainsKind()
{
  TObjectKind kind;
  kind.Kind = otDomain;
  // A collation's id is unique only within its character set, so the join compares both ids. The
  // second query treats a column without a base field as a table's and the others as a view's.
  // Grouping by type and relation gives one row per relation, with the names of all its columns
  // that use the domain in one cell.
  kind.Queries = {
    QStringLiteral("SELECT %1 AS field_type, TRIM(cs.rdb$character_set_name) AS field_charset, "
                   "TRIM(co.rdb$collation_name) AS field_collate, "
                   "CASE WHEN f.rdb$null_flag = 1 THEN 'NOT NULL' ELSE 'NULL' END AS field_nullable, "
                   "%2 AS field_check, %3 AS field_default_value "
                   "FROM rdb$fields f "
                   "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id "
                   "LEFT JOIN rdb$collations co ON co.rdb$collation_id = f.rdb$collation_id "
                   "AND co.rdb$character_set_id = f.rdb$character_set_id "
                   "WHERE f.rdb$field_name = :DOMAIN_NAME")
      .arg(TypeNameSQL, StoredSourceSQL(QStringLiteral("f.rdb$validation_source")),
           StoredSourceSQL(QStringLiteral("f.rdb$default_source"))),
    QStringLiteral("SELECT CASE WHEN rf.rdb$base_field IS NULL THEN 'TABLE' ELSE 'VIEW' END AS object_type, "
                   "%1 AS relation_name, %2 AS field_name "
                   "FROM rdb$relation_fields rf WHERE rf.rdb$field_source = :DOMAIN_NAME "
                   "GROUP BY 1, 2 ORDER BY 1, 2")
      .arg(StoredNameSQL(QStringLiteral("TRIM(rf.rdb$relation_name)")),
           StoredNamesSQL(QStringLiteral("LIST(TRIM(rf.rdb$field_name), ', ')")))};
  kind.Pages = {{QStringLiteral("Properties"),
                 0,
                 {{QStringLiteral("FIELD_TYPE"), QStringLiteral("Type")},
                  {QStringLiteral("FIELD_CHARSET"), QStringLiteral("Charset")},
                  {QStringLiteral("FIELD_COLLATE"), QStringLiteral("Collate")},
                  {QStringLiteral("FIELD_NULLABLE"), QStringLiteral("Nullable")},
                  {QStringLiteral("FIELD_CHECK"), QStringLiteral("Check")},
                  {QStringLiteral("FIELD_DEFAULT_VALUE"), QStringLiteral("Default")}},
                 {QStringLiteral("FIELD_CHECK"), QStringLiteral("FIELD_DEFAULT_VALUE")}},
                DependenciesPage(1, QStringLiteral("RELATION_NAME"), QStringLiteral("FIELD_NAME")),
                SourcePage()};
  // A function and not a fixed caption, so the option is read when a frame is set up and a changed
  // setting counts for the next frame.
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultDomainTab(); };
  // A domain whose name begins with one of these prefixes loses the pages listed next when
  // LoadData runs.
  kind.SystemPrefixes = {QStringLiteral("RDB$")};
  kind.SystemHiddenPages = {QStringLiteral("Source")};
  return kind;
}

// The exception's own number and message are query 0, and the objects that use it are query 1.
TObjectKind ExceptionsKind()
{
  TObjectKind kind;
  kind.Kind = otException;
  kind.Queries = {QStringLiteral("SELECT e.rdb$exception_number AS exception_number, e.rdb$message AS message "
                                 "FROM rdb$exceptions e WHERE e.rdb$exception_name = :OBJECT_NAME"),
                  DependentsSQL(7)};
  kind.Pages = {{QStringLiteral("Properties"),
                 0,
                 {{QStringLiteral("EXCEPTION_NUMBER"), QStringLiteral("Number")}, {QStringLiteral("MESSAGE"), QStringLiteral("Message")}}},
                DependentsPage(1),
                SourcePage()};
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultExceptionTab(); };
  return kind;
}

// Functions and procedures: parameters, description, dependencies, source and grants.
TObjectKind RoutineKind(TDBObjectType AKind, const QString& AParametersSQL, const QString& ATable,
                        const QString& AKeyword, int AObjectType)
{
  // The order of the queries is fixed here for functions and procedures alike: parameters,
  // description, dependencies, grants. The pages below count on the positions 0 to 3.
  TObjectKind kind;
  kind.Kind = AKind;
  // ATable comes without its plural ending, because the text needs both forms: "rdb$function"
  // gives the table rdb$functions and the column rdb$function_name. The test for a null package
  // keeps out a routine of the same name that lives in a package.
  kind.Queries = {AParametersSQL,
                  QStringLiteral("SELECT %2 AS description FROM %1s r WHERE r.%1_name = :OBJECT_NAME "
                                 "AND r.rdb$package_name IS NULL")
                    .arg(ATable, StoredTextSQL(QStringLiteral("r.rdb$description"), LongStoredTextLength)),
                  RoutineDependenciesSQL(AObjectType), GrantsSQL(QStringLiteral("AND u.rdb$object_type = %1").arg(AObjectType))};
  kind.Pages = {ParametersPage(), DescriptionPage(1), RoutineDependenciesPage(2), SourcePage(), GrantsPage(3)};
  // A keyword that is not empty also makes AddSource append the grants to the source.
  kind.GrantsKeyword = AKeyword;
  return kind;
}

// A function's result is the argument without a name, so it is labelled OUT. Sorting by the label
// first puts IN before OUT, and the result comes last whatever its position. The left joins keep
// an argument that has no matching row in rdb$fields.
TObjectKind FunctionsKind()
{
  TObjectKind kind = RoutineKind(
    otFunction,
    QStringLiteral("SELECT CASE WHEN a.rdb$argument_name IS NULL THEN 'OUT' ELSE 'IN' END AS parameter_type, "
                   "%4 AS parameter_name, %1 AS field_type, %2 AS field_domain, "
                   "%3 AS parameter_description "
                   "FROM rdb$function_arguments a "
                   "LEFT JOIN rdb$fields f ON f.rdb$field_name = a.rdb$field_source "
                   "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id "
                   "WHERE a.rdb$function_name = :OBJECT_NAME AND a.rdb$package_name IS NULL "
                   "ORDER BY 1, a.rdb$argument_position")
      .arg(TypeNameSQL, DomainSQL(QStringLiteral("a.rdb$field_source")), StoredTextSQL(QStringLiteral("a.rdb$description")),
           StoredNameSQL(QStringLiteral("TRIM(a.rdb$argument_name)"))),
    QStringLiteral("rdb$function"), QStringLiteral("FUNCTION"), 15);
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultFunctionTab(); };
  return kind;
}

// Sorts by the stored type and then by number, so the inputs come before the outputs.
// PARAMETER_NUMBER counts from 1, but ParametersPage has no column for it and it stays hidden.
TObjectKind ProceduresKind()
{
  TObjectKind kind = RoutineKind(
    otProcedure,
    QStringLiteral("SELECT CASE p.rdb$parameter_type WHEN 0 THEN 'IN' WHEN 1 THEN 'OUT' END AS parameter_type, "
                   "%4 AS parameter_name, %1 AS field_type, %2 AS field_domain, "
                   "%3 AS parameter_description, p.rdb$parameter_number + 1 AS parameter_number "
                   "FROM rdb$procedure_parameters p "
                   "LEFT JOIN rdb$fields f ON f.rdb$field_name = p.rdb$field_source "
                   "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id "
                   "WHERE p.rdb$procedure_name = :OBJECT_NAME AND p.rdb$package_name IS NULL "
                   "ORDER BY p.rdb$parameter_type, p.rdb$parameter_number")
      .arg(TypeNameSQL, DomainSQL(QStringLiteral("p.rdb$field_source")), StoredTextSQL(QStringLiteral("p.rdb$description")),
           StoredNameSQL(QStringLiteral("TRIM(p.rdb$parameter_name)"))),
    QStringLiteral("rdb$procedure"), QStringLiteral("PROCEDURE"), 5);
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultProcedureTab(); };
  return kind;
}

TObjectKind IndicesKind()
{
  TObjectKind kind;
  kind.Kind = otIndex;
  // PRIMARY_KEY is computed as 1 or 0 because the grid draws a ticked box for 1. The test compares
  // the table's name as well as the index's.
  kind.Queries = {QStringLiteral(
    "SELECT %3 AS relation_name, %1 AS field_names, "
    "CASE WHEN EXISTS(SELECT 1 FROM rdb$relation_constraints rc WHERE rc.rdb$index_name = i.rdb$index_name "
    "AND rc.rdb$relation_name = i.rdb$relation_name AND rc.rdb$constraint_type = 'PRIMARY KEY') THEN 1 ELSE 0 END AS primary_key, "
    "%2 FROM rdb$indices i WHERE i.rdb$index_name = :OBJECT_NAME ORDER BY i.rdb$index_id")
                    .arg(IndexColumnsSQL(QStringLiteral("i")), IndexFactsSQL(QStringLiteral("i")),
                         StoredNameSQL(QStringLiteral("TRIM(i.rdb$relation_name)")))};
  // The index's own name needs no column here, so the relation takes the first place, and a
  // double-click leads to it.
  kind.Pages = {IndexPage(QStringLiteral("Properties"), 0, {QStringLiteral("RELATION_NAME"), QStringLiteral("Relation Name")},
                         QStringLiteral("RELATION_NAME")),
                SourcePage()};
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultIndexTab(); };
  return kind;
}

TObjectKind PackagesKind()
{
  TObjectKind kind;
  kind.Kind = otPackage;
  // One row holds the header, the body and the description, and three pages read it through query
  // 0, so a single opening serves them all.
  kind.Queries = {QStringLiteral("SELECT %2 AS header, %3 AS body, "
                                 "%1 AS description FROM rdb$packages p WHERE p.rdb$package_name = :OBJECT_NAME")
                    .arg(StoredTextSQL(QStringLiteral("p.rdb$description"), LongStoredTextLength),
                         StoredSourceSQL(QStringLiteral("p.rdb$package_header_source")),
                         StoredSourceSQL(QStringLiteral("p.rdb$package_body_source"))),
                  DependsOnSQL(QStringLiteral("18, 19")), GrantsSQL(QStringLiteral("AND u.rdb$object_type = 18"))};
  // Header and body have an editor field but no columns, so CreatePage gives each an editor that
  // fills the page.
  TObjectPage header{QStringLiteral("Header"), 0};
  header.EditorField = QStringLiteral("HEADER");
  TObjectPage body{QStringLiteral("Body"), 0};
  body.EditorField = QStringLiteral("BODY");
  kind.Pages = {header, body, DescriptionPage(0), DependsOnPage(1), SourcePage(), GrantsPage(2)};
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultPackageTab(); };
  return kind;
}

TObjectKind RolesKind()
{
  TObjectKind kind;
  kind.Kind = otRole;
  kind.Queries = {QStringLiteral("SELECT %2 AS owner_name, %1 AS description "
                                 "FROM rdb$roles r WHERE r.rdb$role_name = :OBJECT_NAME")
                    .arg(StoredTextSQL(QStringLiteral("r.rdb$description"), LongStoredTextLength),
                         StoredNameSQL(QStringLiteral("TRIM(r.rdb$owner_name)"))),
                  UserPrivilegesSQL()};
  // The page captioned Dependencies shows the role's privileges from UserPrivilegesSQL, and a
  // double-click goes to the relation of the row.
  TObjectPage privileges{QStringLiteral("Dependencies"),
                         1,
                         {{QStringLiteral("RELATION_NAME"), QStringLiteral("Relation Name")},
                          {QStringLiteral("PRIVILEGE_GRANTOR"), QStringLiteral("Grantor")},
                          {QStringLiteral("PRIVILEGE"), QStringLiteral("Privilege")},
                          {QStringLiteral("GRANT_OPTION"), QStringLiteral("Grant Option")}},
                         {QStringLiteral("PRIVILEGE")},
                         QStringLiteral("RELATION_NAME")};
  privileges.NavigateKind = QStringLiteral("OBJECT_KIND");
  kind.Pages = {{QStringLiteral("Properties"),
                 0,
                 {{QStringLiteral("OWNER_NAME"), QStringLiteral("Owner")}, {QStringLiteral("DESCRIPTION"), QStringLiteral("Description")}},
                 {QStringLiteral("DESCRIPTION")}},
                privileges,
                SourcePage()};
  // Puts a commented drop statement before the create statement in the source.
  kind.CommentedDrop = true;
  return kind;
}

TObjectKind SequencesKind()
{
  TObjectKind kind;
  kind.Kind = otSequence;
  // The value query names the sequence in its text; the frame writes it.
  kind.Queries = {QString(), DependentsSQL(14), GrantsSQL(QStringLiteral("AND u.rdb$object_type = 14"))};
  // The text of query 0 is empty in this description, so it has to be set before the query opens
  // and must return the alias SEQUENCE_VALUE.
  kind.Pages = {{QStringLiteral("Properties"), 0, {{QStringLiteral("SEQUENCE_VALUE"), QStringLiteral("Value")}}},
                DependentsPage(1),
                SourcePage(),
                GrantsPage(2)};
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultSequenceTab(); };
  kind.SystemPrefixes = {QStringLiteral("RDB$"), QStringLiteral("SQL$")};
  // These are compared with the captions of the sheets, so a renamed page must be renamed here
  // too.
  kind.SystemHiddenPages = {QStringLiteral("Dependencies"), QStringLiteral("Source")};
  kind.CommentedDrop = true;
  kind.GrantsKeyword = QStringLiteral("SEQUENCE");
  kind.BlankLineBeforeGrants = false;
  return kind;
}

TObjectKind TriggersKind()
{
  TObjectKind kind;
  kind.Kind = otTrigger;
  // Firebird stores an inactive flag, so TRIGGER_ACTIVE turns it round: null or 0 gives 1, a
  // ticked box. The dependencies statement has its parameter renamed to the one used in the first
  // query. Replace edits in place, hence the copy.
  kind.Queries = {QStringLiteral("SELECT t.rdb$trigger_sequence AS trigger_position, %4 AS relation_name, "
                                 "%1 AS trigger_type, "
                                 "CASE WHEN COALESCE(t.rdb$trigger_inactive, 0) = 0 THEN 1 ELSE 0 END AS trigger_active, "
                                 "%2 AS trigger_description, %5 AS trigger_name, "
                                 "%3 AS trigger_source "
                                 "FROM rdb$triggers t WHERE t.rdb$trigger_name = :TRIGGER_NAME")
                    .arg(TriggerTypeSQL(QStringLiteral("t.rdb$trigger_type")), StoredTextSQL(QStringLiteral("t.rdb$description")),
                         StoredSourceSQL(QStringLiteral("t.rdb$trigger_source")),
                         StoredNameSQL(QStringLiteral("TRIM(t.rdb$relation_name)")),
                         StoredNameSQL(QStringLiteral("TRIM(t.rdb$trigger_name)"))),
                  // Code 4 is a domain's check, under the domain's name.
                  QString(DependsOnSQL(QStringLiteral("2"))).replace(QStringLiteral(":OBJECT_NAME"), QStringLiteral(":TRIGGER_NAME"))};
  // With both columns and an editor field, this page gets a grid above an editor that shows the
  // trigger's source. TRIGGER_NAME is selected by the query but has no column, so it stays hidden.
  kind.Pages = {{QStringLiteral("Properties"),
                 0,
                 {{QStringLiteral("TRIGGER_POSITION"), QStringLiteral("Position")},
                  {QStringLiteral("RELATION_NAME"), QStringLiteral("Relation Name")},
                  {QStringLiteral("TRIGGER_TYPE"), QStringLiteral("Type")},
                  {QStringLiteral("TRIGGER_ACTIVE"), QStringLiteral("Active"), true},
                  {QStringLiteral("TRIGGER_DESCRIPTION"), QStringLiteral("Description")}},
                 {QStringLiteral("TRIGGER_DESCRIPTION")},
                 QStringLiteral("RELATION_NAME"),
                 QStringLiteral("TRIGGER_SOURCE")},
                DependsOnPage(1),
                SourcePage()};
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultTriggerTab(); };
  kind.SystemPrefixes = {QStringLiteral("RDB$")};
  kind.SystemHiddenPages = {QStringLiteral("Source")};
  return kind;
}

TObjectKind UDFsKind()
{
  TObjectKind kind;
  kind.Kind = otUDF;
  // Positions are shown from 1. A mechanism of 0 or less gives OUT, and a null one falls to the
  // ELSE and gives IN. The type is read from the argument's own row, so rdb$fields is not joined.
  kind.Queries = {QStringLiteral("SELECT a.rdb$argument_position + 1 AS argument_position, "
                                 "CASE WHEN a.rdb$mechanism <= 0 THEN 'OUT' ELSE 'IN' END AS argument_kind, "
                                 "%1 AS argument_type, TRIM(cs.rdb$character_set_name) AS argument_charset "
                                 "FROM rdb$function_arguments a "
                                 "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = a.rdb$character_set_id "
                                 "WHERE a.rdb$function_name = :OBJECT_NAME AND a.rdb$package_name IS NULL "
                                 "ORDER BY a.rdb$argument_position")
                    .arg(FieldTypeSQL(QStringLiteral("a"), QStringLiteral("cs"), false))};
  // There is no Source page in this kind, so CreatePages hides the sheet of the base class.
  kind.Pages = {{QStringLiteral("Parameters"),
                 0,
                 {{QStringLiteral("ARGUMENT_POSITION"), QStringLiteral("#")},
                  {QStringLiteral("ARGUMENT_KIND"), QStringLiteral("Kind")},
                  {QStringLiteral("ARGUMENT_TYPE"), QStringLiteral("Data Type")},
                  {QStringLiteral("ARGUMENT_CHARSET"), QStringLiteral("Charset")}}}};
  return kind;
}

// Compares with case, and an empty list of prefixes gives false, so kinds without prefixes hide
// nothing.
bool StartsWithAny(const QString& AName, const QStringList& APrefixes)
{
  for (const QString& prefix : APrefixes)
    if (AName.startsWith(prefix))
      return true;
  return false;
}

} // namespace

TObjectPage GrantsPage(int AQuery)
{
  // A kind that uses this page needs a GrantsSQL query at the position given.
  return {QStringLiteral("Grants"), AQuery, GrantColumns(), {QStringLiteral("PRIVILEGE")}};
}

TObjectPage RelationTriggersPage(int AQuery)
{
  // The rows carry no kind of their own. All of them are triggers, so that kind is fixed for the
  // double-click.
  return WithListKind({QStringLiteral("Triggers"),
          AQuery,
          {{QStringLiteral("TRIGGER_POSITION"), QStringLiteral("Position")},
           {QStringLiteral("TRIGGER_NAME"), QStringLiteral("Name")},
           {QStringLiteral("TRIGGER_TYPE"), QStringLiteral("Type")},
           {QStringLiteral("TRIGGER_ACTIVE"), QStringLiteral("Active"), true},
           {QStringLiteral("TRIGGER_SOURCE"), QStringLiteral("Source")},
           {QStringLiteral("TRIGGER_DESCRIPTION"), QStringLiteral("Description")}},
          {QStringLiteral("TRIGGER_DESCRIPTION"), QStringLiteral("TRIGGER_SOURCE")},
          QStringLiteral("TRIGGER_NAME"),
          QStringLiteral("TRIGGER_SOURCE")},
                      otTrigger);
}

// Without ANavigate the shown name is also the one a double-click follows: domains go by
// RELATION_NAME, while DependsOnPage passes OBJECT_NAME since its shown text is not the one to
// look up.
TObjectPage DependenciesPage(int AQuery, const QString& AName, const QString& AFields, const QString& ANavigate)
{
  TObjectPage page{QStringLiteral("Dependencies"),
                   AQuery,
                   {{QStringLiteral("OBJECT_TYPE"), QStringLiteral("Type")},
                    {AName, QStringLiteral("Name")},
                    {AFields, QStringLiteral("Columns")}},
                   {AFields},
                   ANavigate.isEmpty() ? AName : ANavigate};
  page.NavigateKind = QStringLiteral("OBJECT_KIND");
  return page;
}

// Sets the kind that GridDblClick falls back on when a row names none. The page is taken by value,
// so a temporary can be passed and the caller's page is not changed.
TObjectPage WithListKind(TObjectPage APage, TDBObjectType AKind)
{
  APage.NavigateListKind = AKind;
  return APage;
}

TObjectPage IndexPage(const QString& ACaption, int AQuery, const TObjectGridColumn& AFirst, const QString& ANavigate)
{
  std::vector<TObjectGridColumn> columns{AFirst};
  // A first column of INDEX_ID means a list of several indices, which needs their names. The
  // properties of a single index pass RELATION_NAME and get no such column.
  if (AFirst.Field == QLatin1String("INDEX_ID"))
    columns.push_back({QStringLiteral("INDEX_NAME"), QStringLiteral("Name")});
  // Columns marked true are drawn as check boxes, so the query has to return 1 for them where the
  // box is ticked.
  columns.insert(columns.end(), {{QStringLiteral("FIELD_NAMES"), QStringLiteral("Columns")},
                                 {QStringLiteral("PRIMARY_KEY"), QStringLiteral("PK"), true},
                                 {QStringLiteral("FOREIGN_KEY"), QStringLiteral("FK"), true},
                                 {QStringLiteral("UNIQUE_FLAG"), QStringLiteral("Unique"), true},
                                 {QStringLiteral("INDEX_ACTIVE"), QStringLiteral("Active"), true},
                                 {QStringLiteral("INDEX_TYPE"), QStringLiteral("Direction")},
                                 {QStringLiteral("INDEX_STATISTICS"), QStringLiteral("Statistics")},
                                 {QStringLiteral("DESCRIPTION"), QStringLiteral("Description")},
                                 {QStringLiteral("EXPRESSION_SOURCE"), QStringLiteral("Computed by")}});
  return {ACaption,
          AQuery,
          columns,
          {QStringLiteral("DESCRIPTION"), QStringLiteral("EXPRESSION_SOURCE"), QStringLiteral("FIELD_NAMES")},
          ANavigate};
}

// Gives the description of a kind, or null for a kind that has none here. The pointer stays valid
// until the program ends.
const TObjectKind* ObjectKind(TDBObjectType AKind)
{
  // All the descriptions are built together on the first call and only read afterwards.
  static const TObjectKind collations = CollationsKind(), constraints = ConstraintsKind(), domains = DomainsKind(),
                           exceptions = ExceptionsKind(), functions = FunctionsKind(), indices = IndicesKind(),
                           packages = PackagesKind(), procedures = ProceduresKind(), roles = RolesKind(),
                           sequences = SequencesKind(), triggers = TriggersKind(), udfs = UDFsKind();
  switch (AKind)
  {
  case otCollation: return &collations;
  case otConstraint: return &constraints;
  case otDomain: return &domains;
  case otException: return &exceptions;
  case otFunction: return &functions;
  case otIndex: return &indices;
  case otPackage: return &packages;
  case otProcedure: return &procedures;
  case otRole: return &roles;
  case otSequence: return &sequences;
  case otTrigger: return &triggers;
  case otUDF: return &udfs;
  // The constructors at the end of the file dereference the result without a test, so a kind used
  // there must have a case above.
  default: return nullptr;
  }
}

// The position i ties everything together: query i, its source i and the pages whose Query is i.
// The pages come last, because CreatePage looks up the sources.
TDatabaseKindFrame::TDatabaseKindFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName,
                                       const TObjectKind& AKind)
  : TDatabaseBaseFrame(AOwner, AConnection, AObjectName)
  , FKind(AKind)
{
  for (int i = 0; i < FKind.Queries.size(); ++i)
  {
    auto query = std::make_unique<TIBCQuery>(AConnection);
    query->SetSQL(FKind.Queries.at(i));
    query->SetReadOnly(true);
    query->SetFetchAll(true);
    // Captures the position by value, as i is gone by the time a query opens.
    query->BeforeOpen = [this, i](TDataSet& ADataSet) { QueryBeforeOpen(i, ADataSet); };
    AddQuery(*query);
    // The source keeps the plain pointer. It stays right after the move on the next line, since
    // only the ownership moves and not the query.
    FSources.push_back(std::make_unique<TDataSource>(query.get()));
    FQueries.push_back(std::move(query));
  }
  CreatePages();
}

TDatabaseKindFrame::~TDatabaseKindFrame()
{
  // The grids and editors let go of the sources before these go.
  for (const TPageControls& controls : FControls)
  {
    // Either pointer may be null: the Source page and the empty pages have neither control, and
    // others have just one.
    if (controls.Grid)
      controls.Grid->SetDataSource(nullptr);
    if (controls.Editor)
      controls.Editor->SetDataSource(nullptr);
  }
}

void TDatabaseKindFrame::CreatePages()
{
  // Both lists get their full size first, because CreatePage writes by position and leaves the
  // controls of some pages null.
  FSheets.resize(FKind.Pages.size());
  FControls.resize(FKind.Pages.size());
  for (int i = 0; i < int(FKind.Pages.size()); ++i)
    CreatePage(i);
  // Pages take their places in the kind's order, the base's Source page among them and
  // the holder of the nested pages where the first of them stands.
  int index = 0;
  // A nested sheet has its place in the inner control, so only the first one, at index 0 there,
  // places the holder. For pages P, nested A, nested B and Source, P gets 0, the holder 1 and
  // Source 2, while B is passed over.
  for (TTabSheet* sheet : FSheets)
    if (sheet->PageControl() == PageControl)
      sheet->SetPageIndex(index++);
    else if (sheet->PageIndex() == 0)
      FNestedHolder->SetPageIndex(index++);
  // A kind without a Source page still has the base's sheet, which must not show as a tab.
  if (std::find(FSheets.begin(), FSheets.end(), TabSheetSource) == FSheets.end())
    TabSheetSource->SetTabVisible(false);
}

// The sheet gets an empty layout without margins, and CreatePage and AddDataPage add their widgets
// through it.
TTabSheet* TDatabaseKindFrame::NewSheet(TPageControl& APageControl, const QString& ACaption)
{
  auto* sheet = new TTabSheet(&APageControl);
  sheet->SetCaption(ACaption);
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  return sheet;
}

// Builds the sheet of one page and, if the page has a query, its grid, its editor or both. Which
// of them appear depends only on whether the page has columns and an editor field.
void TDatabaseKindFrame::CreatePage(int AIndex)
{
  const TObjectPage& page = FKind.Pages.at(size_t(AIndex));
  // The sheet and its editor exist already, so it only takes its place in FSheets, where the
  // lookups by caption find it.
  if (page.Query == SourcePageQuery)
  {
    FSheets[size_t(AIndex)] = TabSheetSource;
    return;
  }
  // The first nested page creates the holder and the inner page control, and later ones find them
  // made.
  if (page.Nested && !FNestedPageControl)
  {
    FNestedHolder = NewSheet(*PageControl, FKind.NestedCaption);
    FNestedPageControl = new TMyPageControl(FNestedHolder);
    FNestedPageControl->SetTabDragDrop(false);
    FNestedHolder->layout()->addWidget(FNestedPageControl);
    FNestedPageControl->OnChange = [this](TPageControl&) { PageControlNestedChange(); };
  }
  TTabSheet* sheet = NewSheet(page.Nested ? *FNestedPageControl : *PageControl, page.Caption);
  FSheets[size_t(AIndex)] = sheet;
  // Done after the sheet is stored, so that Page can find it for the code that fills it.
  if (page.Query == OtherPageQuery)
    return;
  auto* body = new TMyPanel(sheet);
  sheet->layout()->addWidget(body);
  auto* bodyLayout = new QHBoxLayout(body);
  bodyLayout->setContentsMargins(0, 0, 0, 0);
  bodyLayout->setSpacing(0);
  // A page number beyond the kind's queries throws here at once, instead of reading outside the
  // list.
  TDataSource* source = FSources.at(size_t(page.Query)).get();
  TPageControls& controls = FControls[size_t(AIndex)];
  QSplitter* splitter = nullptr;
  // A splitter is needed only when a grid and an editor share the page. Its null value below tells
  // that a control goes straight into the body's layout.
  if (!page.Columns.empty() && !page.EditorField.isEmpty())
  {
    splitter = new QSplitter(Qt::Vertical, body);
    splitter->setChildrenCollapsible(false);
    bodyLayout->addWidget(splitter, 1);
  }
  if (!page.Columns.empty())
  {
    auto* grid = new TMyDBGrid(splitter ? static_cast<QWidget*>(splitter) : body);
    grid->SetOptions(TDBGridOptions{dgTitles, dgColLines, dgRowLines, dgRowSelect, dgAlwaysShowSelection, dgColumnResize});
    grid->SetOptionsEh(TDBGridOptionsEh{dghAutoSortMarking, dghMultiSortMarking});
    grid->SetReadOnly(true);
    grid->SetFilterRowVisible(false);
    grid->SetDataSource(source);
    // Collected into a set of its own, which the handler copies, so drawing a cell does not search
    // the page's columns.
    std::set<QString> checkBoxes;
    for (const TObjectGridColumn& column : page.Columns)
      if (column.CheckBox)
        checkBoxes.insert(column.Field);
    if (!checkBoxes.empty())
      grid->OnGetCellParams = [checkBoxes](const TDBGrid& AGrid, int ARow, const TDBGridColumn& AColumn,
                                           TDBGridCellParams& AParams) {
        // The descriptions give field names in upper case, so the column's name is raised to
        // match. A column without a field has no value to read.
        if (!checkBoxes.count(AColumn.FieldName().toUpper()) || !AColumn.Field())
          return;
        AParams.CheckBox = true;
        // The value is taken from the row being drawn, which need not be the current record. Only
        // 1 ticks the box, and a null counts as 0.
        AParams.Checked = AGrid.DataSet()->RecordValue(ARow, AColumn.Field()->Index()).toInt() == 1;
      };
    // A page without a navigation field gets no handler at all, and GridDblClick relies on a
    // page's Navigate being filled.
    if (!page.Navigate.isEmpty())
      connect(&grid->View(), &QTableView::doubleClicked, this, [this, AIndex] { GridDblClick(AIndex); });
    if (splitter)
      splitter->addWidget(grid);
    else
      bodyLayout->addWidget(grid, 1);
    controls.Grid = grid;
  }
  if (!page.EditorField.isEmpty())
  {
    auto* editor = new Rodizizi::TDBRodizizi(splitter ? static_cast<QWidget*>(splitter) : body);
    editor->SetReadOnly(true);
    editor->SetDataSource(source);
    editor->SetDataField(page.EditorField);
    if (splitter)
    {
      splitter->addWidget(editor);
      // QSplitter scales the sizes to the height it has, so two equal numbers share the page in
      // halves.
      splitter->setSizes({EditorBelowGridHeight, EditorBelowGridHeight});
    }
    else
      bodyLayout->addWidget(editor, 1);
    controls.Editor = editor;
  }
}

// The kind must have a page captioned "Data", because the sheet that Page returns is used without
// a test. The data page becomes a child of that sheet, which deletes it.
TDataPage* TDatabaseKindFrame::AddDataPage(TDataPageKind AKind)
{
  TTabSheet* sheet = Page(QStringLiteral("Data"));
  // The page reads, refreshes and closes its rows itself.
  FDataPage = new TDataPage(sheet, Connection(), ObjectName(), AKind);
  sheet->layout()->addWidget(FDataPage);
  UseFrameCopy(*FDataPage, *sheet);
  return FDataPage;
}

void TDatabaseKindFrame::UseFrameCopy(TDataPage& APage, TTabSheet& ASheet)
{
  // The data page's copy serves every page of the frame, and the base's copy steps
  // aside: two actions on one key would leave both silent.
  TAction* copy = APage.ActionCopy;
  // The action moves from the data page to the frame, so its key works while the focus is on
  // another page.
  APage.removeAction(copy);
  addAction(copy);
  // The earlier handler is moved into the new one before the new one is stored. Calling
  // copy->OnExecute from inside instead would make it call itself for ever.
  copy->OnExecute = [this, &ASheet, copyData = std::move(copy->OnExecute)](TAction& ASender) {
    // On the data page the earlier handler copies the rows, and elsewhere the focused control is
    // copied.
    if (PageControl->ActivePage() == &ASheet)
      copyData(ASender);
    else
      CopyFocusedToClipboard(*PageControl);
  };
  EditCopy->setVisible(false);
  // The insertion comes before the removal, because EditCopy marks the place in the editor's menu
  // where the new action goes.
  RodiziziSource->insertAction(EditCopy, copy);
  RodiziziSource->removeAction(EditCopy);
}

// Finds a sheet by its caption: the holder of nested pages first, then the top and nested pages in
// the kind's order. The first match wins, and null means that there is none, as with an optional
// page.
TTabSheet* TDatabaseKindFrame::Page(const QString& ACaption) const
{
  if (FNestedHolder && FNestedHolder->Caption() == ACaption)
    return FNestedHolder;
  for (TTabSheet* sheet : FSheets)
    if (sheet->Caption() == ACaption)
      return sheet;
  return nullptr;
}

// Null has two meanings here: no page has that caption, or the page has no grid.
TMyDBGrid* TDatabaseKindFrame::Grid(const QString& ACaption) const
{
  for (size_t i = 0; i < FSheets.size(); ++i)
    if (FSheets[i]->Caption() == ACaption)
      return FControls[i].Grid;
  return nullptr;
}

// Prepares query AQuery each time it opens. The steps go in order: fields are made, all are
// hidden, then those that a page on this query names are titled and shown.
void TDatabaseKindFrame::QueryBeforeOpen(int AQuery, TDataSet& ADataSet)
{
  // Each field's change would reset the grid's model; one reset at the end does.
  const TControlsDisabled disabled(ADataSet);
  CreateMissingFields(ADataSet);
  ShowStoredTexts(ADataSet);
  // Fields that serve only the code, such as OBJECT_KIND, stay hidden but can still be read.
  for (int i = 0; i < ADataSet.FieldCount(); ++i)
    ADataSet.Fields(i).SetVisible(false);
  // Several pages may read one query, so the loop does not stop at the first. The visible fields
  // are those of all these pages together.
  for (const TObjectPage& page : FKind.Pages)
  {
    if (page.Query != AQuery)
      continue;
    for (const TObjectGridColumn& column : page.Columns)
      if (TField* field = ADataSet.FindField(column.Field))
      {
        field->SetDisplayLabel(column.Title);
        field->SetVisible(true);
      }
    for (const QString& name : page.SingleLine)
      SetFieldSingleLine(ADataSet, name);
  }
  // The cast holds because the constructor sets this handler on TIBCQuery objects only.
  TIBCParams& params = static_cast<TIBCQuery&>(ADataSet).Params();
  // Every parameter gets the object's name whatever it is called, so :OBJECT_NAME, :DOMAIN_NAME
  // and :TRIGGER_NAME all work. A statement that needs another value cannot rely on this.
  for (int i = 0; i < params.Count(); ++i)
    params.Items(i).SetAsString(ObjectName());
}

void TDatabaseKindFrame::GridDblClick(int APage)
{
  const TObjectPage& page = FKind.Pages.at(size_t(APage));
  TDataSet* dataSet = FControls.at(size_t(APage)).Grid->DataSet();
  // A double-click can arrive on an empty grid, where there is no row to follow.
  if (!dataSet || !dataSet->Active() || dataSet->IsEmpty())
    return;
  // The kind named in the row comes first. When the page names no such field, the query does not
  // return it or it is null, the page's NavigateListKind is used.
  const TField* kind = page.NavigateKind.isEmpty() ? nullptr : dataSet->FindField(page.NavigateKind);
  if (TField* field = dataSet->FindField(page.Navigate))
    SelectDBObject(CatalogueText(*field), kind && !kind->IsNull() ? kind->AsInteger() : page.NavigateListKind);
}

void TDatabaseKindFrame::LoadData()
{
  // Example: the domain RDB$12 matches the prefix RDB$, so its Source page is hidden. A caption
  // that no sheet has is passed over.
  if (StartsWithAny(ObjectName(), FKind.SystemPrefixes))
    for (const QString& caption : FKind.SystemHiddenPages)
      if (TTabSheet* sheet = Page(caption))
        sheet->SetTabVisible(false);
  for (size_t i = 0; i < FControls.size(); ++i)
    if (Rodizizi::TDBRodizizi* editor = FControls[i].Editor)
    {
      // Set before the queries below open, so the first text shown is already read in the
      // connection's encoding.
      editor->Lines()->SetEncoding(Connection()->Encoding());
      if (FKind.Pages[i].Description)
        ApplyHighlighter(*editor, QStringLiteral("TEXT"));
    }
  // The pages can be judged only once all their queries have run, so all are opened here, and
  // pages without a query of their own are left as they are. Other kinds open at most the first
  // query at this point.
  if (FKind.PagesNeedRows)
  {
    for (auto& query : FQueries)
      query->Open();
    for (size_t i = 0; i < FSheets.size(); ++i)
      if (FKind.Pages[i].Query >= 0)
        FSheets[i]->SetTabVisible(!FQueries.at(size_t(FKind.Pages[i].Query))->IsEmpty());
  }
  else if (FKind.OpenMainQuery && !FQueries.empty())
    FQueries.front()->Open();
  if (FNestedPageControl)
    FNestedPageControl->SetActivePage(FNestedPageControl->Pages(0));
  // A single page leaves no change of tab that would lead to PageControlChange, so the text is
  // built here.
  if (FSheets.size() == 1 && FSheets.front() == TabSheetSource)
    BuildSourceText();
}

void TDatabaseKindFrame::InitializeView()
{
  // Kinds without such an option, roles for one, leave the function empty and keep the page that
  // is active.
  if (FKind.DefaultTab)
  {
    const QString caption = FKind.DefaultTab(*OptionsContainer());
    // Hidden tabs are skipped, so an option naming Source has no effect on a system domain. If no
    // visible page has the caption, the active page stays.
    for (int i = 0; i < PageControl->PageCount(); ++i)
      if (TTabSheet* page = PageControl->Pages(i); page->TabVisible() && page->Caption() == caption)
      {
        PageControl->SetActivePage(page);
        // Called directly, so the chosen page gets its data or source text now.
        PageControlChange();
        break;
      }
  }
}

void TDatabaseKindFrame::PageControlChange()
{
  TDatabaseBaseFrame::PageControlChange();
  TTabSheet* page = PageControl->ActivePage();
  // The holder has no query of its own, so the active page inside it is opened instead. A frame
  // that is not visible reads nothing yet.
  if (page && page == FNestedHolder && isVisible())
    if (TTabSheet* nested = FNestedPageControl->ActivePage())
      OpenTabData(*nested);
  // Built anew each time the page comes up, so the text follows changes made to the object in the
  // meantime.
  if (page == TabSheetSource)
    BuildSourceText();
}

// The inner page control has its own change event, so a nested page opens its data here when it is
// chosen.
void TDatabaseKindFrame::PageControlNestedChange()
{
  if (TTabSheet* nested = FNestedPageControl->ActivePage(); nested && isVisible())
    OpenTabData(*nested);
  SetNestedTabSkins();
}

// Does nothing for kinds without nested pages, so callers need not check.
void TDatabaseKindFrame::SetNestedTabSkins()
{
  if (FNestedPageControl)
    SetTabSkins(*FNestedPageControl);
}

void TDatabaseKindFrame::SetOptions()
{
  TDatabaseBaseFrame::SetOptions();
  // The rest concerns the inner page control, which only kinds with nested pages have.
  if (!FNestedPageControl)
    return;
  FNestedPageControl->setContentsMargins(OptionsContainer()->HighlightActiveTabDBObject() ? QMargins(0, 4, 0, 0)
                                                                                          : QMargins(3, 3, 3, 3));
  SetNestedTabSkins();
}

// Reads again what is open. Failures are collected along the way, so one that fails does not keep
// the later steps from running, and they are raised together at the end.
void TDatabaseKindFrame::RefreshQueries()
{
  QStringList failures;
  RefreshOpenQueries(failures);
  // A plain re-read would drop the row changes not yet committed, and would show the
  // columns the rows were first read with after the table's changed.
  if (FDataPage)
    RunCollecting(failures, [this] { FDataPage->ActionRefreshExecute(); });
  // The DDL on show would otherwise stay as it was before the object changed.
  if (PageControl->ActivePage() == TabSheetSource)
    RunCollecting(failures, [this] { BuildSourceText(); });
  RaiseCollected(failures);
}

// Writes the object's whole script in the order it would run: the commented drop, the create
// statement, the comments, the triggers and the grants. The flags of the kind choose the optional
// parts.
void TDatabaseKindFrame::AddSource(TMyStringList& ALines)
{
  TSQLGeneratorDataModule& generator = *SQLGeneratorDataModule();
  // The generator keeps its settings between calls, so the option is applied before each build.
  generator.SetFormatSQL(OptionsContainer()->DBObjectsFormatSQL());
  if (FKind.CommentedDrop)
  {
    generator.DropObject(*Connection(), ObjectName(), FKind.Kind, ALines, true);
    ALines.AddNewLine();
  }
  generator.CreateObject(*Connection(), ObjectName(), FKind.Kind, QString(), ALines);
  ALines.AddNewLine();
  generator.CreateComments(*Connection(), ObjectName(), FKind.Kind, ALines);
  if (FKind.ObjectTriggers)
  {
    ALines.AddNewLine();
    generator.CreateObject(*Connection(), ObjectName(), otObjectTriggers, QString(), ALines);
  }
  // An empty keyword means that this kind's source carries no grants, and the generator's setting
  // below is left alone.
  if (FKind.GrantsKeyword.isEmpty())
    return;
  if (FKind.BlankLineBeforeGrants)
    ALines.AddNewLine();
  // The reminder of missing grants belongs to scripts, not to one object's source.
  const bool showEmptyGrants = generator.ShowEmptyGrants();
  generator.SetShowEmptyGrants(false);
  // Puts the setting back on every way out, also when writing the grants throws. Otherwise scripts
  // made later with this generator would lose their reminder.
  const auto restore = qScopeGuard([&] { generator.SetShowEmptyGrants(showEmptyGrants); });
  generator.CreateObject(*Connection(), ObjectName(), otGrant, FKind.GrantsKeyword, ALines);
}

void TDatabaseKindFrame::BuildSourceText()
{
  // The text is gathered apart and reaches the editor only when complete, so a failure leaves the
  // earlier text on show.
  TMyStringList lines;
  try
  {
    AddSource(lines);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  RodiziziSource->SetText(lines.Text());
}

// Defines the constructor of a frame class that differs from the others only in its kind.
#define REREDURE_KIND_FRAME(Name, Kind)                                                              \
  Name::Name(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)                  \
    : TDatabaseKindFrame(AOwner, AConnection, AObjectName, *ObjectKind(Kind))                          \
  {                                                                                                  \
  }
// Sequences have a description but no entry here, because their first query has to be written for
// each sequence by name.
REREDURE_KIND_FRAME(TDatabaseCollationsFrame, otCollation)
REREDURE_KIND_FRAME(TDatabaseConstraintsFrame, otConstraint)
REREDURE_KIND_FRAME(TDatabaseDomainsFrame, otDomain)
REREDURE_KIND_FRAME(TDatabaseExceptionsFrame, otException)
REREDURE_KIND_FRAME(TDatabaseFunctionsFrame, otFunction)
REREDURE_KIND_FRAME(TDatabaseIndicesFrame, otIndex)
REREDURE_KIND_FRAME(TDatabasePackagesFrame, otPackage)
REREDURE_KIND_FRAME(TDatabaseProceduresFrame, otProcedure)
REREDURE_KIND_FRAME(TDatabaseRolesFrame, otRole)
REREDURE_KIND_FRAME(TDatabaseTriggersFrame, otTrigger)
REREDURE_KIND_FRAME(TDatabaseUDFsFrame, otUDF)
#undef REREDURE_KIND_FRAME
