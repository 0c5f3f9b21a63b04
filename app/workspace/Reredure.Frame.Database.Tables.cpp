/*
 * Describes a table tab of the database browser and runs it. A description built once and shared
 * by the frames pairs catalog queries, which take the table's name as :OBJECT_NAME, with the grid
 * pages that show their rows. The frame hands that description to its base class and adds a data
 * page, which owns the transaction. Loading fits the column query to the client, loads the data
 * page, lends its transaction to the query for the source's indices and then lets the base load;
 * closing detaches that query before the page lets go. The source text is put together by the
 * shared SQL generator, which needs the lent transaction for the index names.
 */
#include "app/workspace/Reredure.Frame.Database.Tables.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Queries.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.StringUtils.h"
#include "controls/MyControl.PageControl.h"
#include "platform/PageControl.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Transaction.h"

#include <QLayout>
#include <QScopeGuard>

namespace {

// Must be spelled exactly as in TableColumnsSQL, where it holds the place of one more select
// column. To the server it is a plain SQL comment, so the statement also runs with the marker
// still in it.
const QString SequenceMarker = QStringLiteral("/*SEQUENCE*/");

// The key positions of the column in the table's constraints of the type, joined by ", ".
// A sum is cast back to a whole number: a dialect 1 connection adds in floating point.
QString ConstraintPositionsSQL(const QString& AType)
{
  // The r is the alias of rdb$relation_fields in the query around this subselect, so the text
  // works only inside such a query. Positions are stored from zero: a column second in one key and
  // first in another has 1 and 0 stored and shows both 2 and 1. DISTINCT shows a position shared
  // by two keys once, and a column in no such constraint gives NULL.
  return QStringLiteral("(SELECT CAST(LIST(DISTINCT CAST(CAST(s.rdb$field_position + 1 AS INTEGER) AS VARCHAR(5)), ', ') AS VARCHAR(200)) "
                        "FROM rdb$relation_constraints rc "
                        "INNER JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name "
                        "WHERE rc.rdb$relation_name = r.rdb$relation_name AND rc.rdb$constraint_type = '%1' "
                        "AND s.rdb$field_name = r.rdb$field_name)")
    .arg(AType);
}

// The key columns of the table's constraints of the type, one row per column. System
// indices carry no statistics, so the optimizer would read every index segment of the
// database first; the "|| ''" leaves it only the way from the table's constraints.
QString TableConstraintColumnsSQL(const QString& AName, const QString& AType)
{
  // AName becomes the alias of the constraint name, so it must be the field name the page asks
  // for, whatever its case. Ordering by name before position keeps the columns of each constraint
  // together when a table has several unique ones.
  return QStringLiteral("SELECT s.rdb$field_position + 1 AS field_position, %3 AS %1, %4 AS table_column "
                        "FROM rdb$relation_constraints rc "
                        "INNER JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name || '' "
                        "WHERE rc.rdb$relation_name = :OBJECT_NAME AND rc.rdb$constraint_type = '%2' "
                        "ORDER BY 2, 1")
    .arg(AName, AType, StoredNameSQL(QStringLiteral("TRIM(rc.rdb$constraint_name)")),
         StoredNameSQL(QStringLiteral("TRIM(s.rdb$field_name)")));
}

// The SQL expression for a column's default without its keyword. It relies on the aliases r for
// the column and f for its domain, and gives NULL when neither has a default.
QString DefaultValueSQL()
{
  // The column's own default overrides its domain's; only the leading keyword goes.
  const QString value = QStringLiteral("TRIM(LEADING FROM COALESCE(r.rdb$default_source, f.rdb$default_source))");
  // DEFAULT has seven letters, so the value starts from the eighth character: "DEFAULT 0" leaves "
  // 0", and the outer TRIM makes it "0". A text that does not start with the keyword passes
  // through the ELSE unchanged.
  return StoredSourceSQL(QStringLiteral("CASE WHEN UPPER(%1) STARTING WITH 'DEFAULT' THEN TRIM(LEADING FROM SUBSTRING(%1 FROM 8)) "
                                        "ELSE %1 END")
                           .arg(value));
}

// The grid columns for the rows of TableConstraintColumnsSQL. AName is the alias given there in
// upper case, as the server folds unquoted names: pk_name there is PK_NAME here.
std::vector<TObjectGridColumn> KeyColumns(const QString& AName)
{
  return {{QStringLiteral("FIELD_POSITION"), QStringLiteral("#")},
          {AName, QStringLiteral("Name")},
          {QStringLiteral("TABLE_COLUMN"), QStringLiteral("Column")}};
}

// A constraint page of the nested page control; its rows name constraints.
TObjectPage NestedPage(TObjectPage APage)
{
  APage.Nested = true;
  // Applies to the four constraint pages alike, so the page definitions below need not repeat it.
  APage.NavigateListKind = otConstraint;
  return APage;
}

// Puts the queries and the pages together. Nothing in it depends on one table or connection, which
// is what lets Tables() share a single copy.
TObjectKind TablesKind()
{
  TObjectKind kind;
  kind.Kind = otTable;
  // The pages find these queries by their place, so a new one belongs at the end, or the page
  // numbers must move along. The foreign key query pairs child and parent columns by equal
  // position: a key of two columns gives two rows, not four. The check query takes only the
  // trigger of type 1, since a check constraint has more than one trigger and would otherwise show
  // twice. In the dependency query the single arg fills %1 first, so the next call fills %2 to %6
  // in order.
  kind.Queries = {
    TableColumnsSQL(),
    TableConstraintColumnsSQL(QStringLiteral("pk_name"), QStringLiteral("PRIMARY KEY")),
    QStringLiteral("SELECT isc.rdb$field_position + 1 AS field_position, %1 AS fk_name, %2 AS child_column, "
                   "%3 AS parent_table, %4 AS parent_column, TRIM(rc.rdb$update_rule) AS update_rule, "
                   "TRIM(rc.rdb$delete_rule) AS delete_rule "
                   "FROM rdb$ref_constraints rc "
                   "INNER JOIN rdb$relation_constraints rcc ON rc.rdb$constraint_name = rcc.rdb$constraint_name "
                   "INNER JOIN rdb$index_segments isc ON rcc.rdb$index_name = isc.rdb$index_name "
                   "INNER JOIN rdb$relation_constraints rcp ON rc.rdb$const_name_uq = rcp.rdb$constraint_name "
                   "INNER JOIN rdb$index_segments isp ON rcp.rdb$index_name = isp.rdb$index_name "
                   "AND isp.rdb$field_position = isc.rdb$field_position "
                   "WHERE rcc.rdb$relation_name = :OBJECT_NAME ORDER BY 2, 1")
      .arg(StoredNameSQL(QStringLiteral("TRIM(rc.rdb$constraint_name)")), StoredNameSQL(QStringLiteral("TRIM(isc.rdb$field_name)")),
           StoredNameSQL(QStringLiteral("TRIM(rcp.rdb$relation_name)")), StoredNameSQL(QStringLiteral("TRIM(isp.rdb$field_name)"))),
    QStringLiteral("SELECT %2 AS constraint_name, %1 AS trigger_source "
                   "FROM rdb$relation_constraints rc "
                   "INNER JOIN rdb$check_constraints cc ON cc.rdb$constraint_name = rc.rdb$constraint_name || '' "
                   "INNER JOIN rdb$triggers t ON t.rdb$trigger_name = cc.rdb$trigger_name AND t.rdb$trigger_type = 1 "
                   "WHERE rc.rdb$relation_name = :OBJECT_NAME AND rc.rdb$constraint_type = 'CHECK' ORDER BY 1")
      .arg(StoredSourceSQL(QStringLiteral("t.rdb$trigger_source")), StoredNameSQL(QStringLiteral("TRIM(cc.rdb$constraint_name)"))),
    TableConstraintColumnsSQL(QStringLiteral("unique_name"), QStringLiteral("UNIQUE")),
    QStringLiteral("SELECT i.rdb$index_id AS index_id, %3 AS index_name, %1 AS field_names, "
                   "CASE WHEN rc.rdb$constraint_type = 'PRIMARY KEY' THEN 1 ELSE 0 END AS primary_key, "
                   "%2 FROM rdb$indices i "
                   "LEFT JOIN rdb$relation_constraints rc ON rc.rdb$index_name = i.rdb$index_name "
                   "AND rc.rdb$relation_name = i.rdb$relation_name "
                   "WHERE i.rdb$relation_name = :OBJECT_NAME ORDER BY 2")
      .arg(IndexColumnsSQL(QStringLiteral("i")), IndexFactsSQL(QStringLiteral("i")),
           StoredNameSQL(QStringLiteral("TRIM(COALESCE(rc.rdb$constraint_name, i.rdb$index_name))"))),
    RelationTriggersSQL(),
    // The lists stay blobs through the grouping and ordering sorts and are cast last: a
    // VARCHAR(8191) in UTF8 made each sorted row 32 KB. The branches never share a row.
    QStringLiteral("SELECT object_type, %4 AS object_name, %5 AS name, %6 AS fields, object_kind FROM ("
                   "SELECT TRIM(rcc.rdb$constraint_type) AS object_type, TRIM(rc.rdb$constraint_name) AS object_name, "
                   "TRIM(rc.rdb$constraint_name) || ' (' || TRIM(rcc.rdb$relation_name) || ')' AS name, "
                   "LIST(TRIM(isc.rdb$field_name), ', ') AS fields, %1 AS object_kind "
                   "FROM rdb$ref_constraints rc "
                   "INNER JOIN rdb$relation_constraints rcc ON rc.rdb$constraint_name = rcc.rdb$constraint_name "
                   "INNER JOIN rdb$index_segments isc ON rcc.rdb$index_name || '' = isc.rdb$index_name "
                   "INNER JOIN rdb$relation_constraints rcp ON rc.rdb$const_name_uq = rcp.rdb$constraint_name "
                   "WHERE rcp.rdb$relation_name = :OBJECT_NAME "
                   "GROUP BY rcc.rdb$constraint_type, rcc.rdb$relation_name, rc.rdb$constraint_name "
                   "UNION ALL "
                   "SELECT TRIM(tt.rdb$type_name), COALESCE(%3, TRIM(dep.rdb$dependent_name)), TRIM(dep.rdb$dependent_name), "
                   "LIST(TRIM(dep.rdb$field_name), ', '), IIF(%3 IS NULL, %2, %1) "
                   "FROM rdb$dependencies dep "
                   "INNER JOIN rdb$types tt ON tt.rdb$type = dep.rdb$dependent_type AND tt.rdb$field_name = 'RDB$OBJECT_TYPE' "
                   "WHERE dep.rdb$depended_on_name = :OBJECT_NAME AND dep.rdb$depended_on_type = 0 "
                   "GROUP BY tt.rdb$type_name, dep.rdb$dependent_name, dep.rdb$dependent_type) "
                   "ORDER BY object_type, object_name, name")
      .arg(otConstraint)
      .arg(ListKindSQL(QStringLiteral("dep.rdb$dependent_type"), QStringLiteral("dep.rdb$dependent_name")),
           // The list holds a check constraint, not the server's triggers that check it.
           QStringLiteral("(SELECT MAX(TRIM(cc.rdb$constraint_name)) FROM rdb$check_constraints cc "
                          "INNER JOIN rdb$relation_constraints ck ON ck.rdb$constraint_name = cc.rdb$constraint_name "
                          "AND ck.rdb$constraint_type = 'CHECK' "
                          "WHERE cc.rdb$trigger_name = dep.rdb$dependent_name AND dep.rdb$dependent_type = 2)"),
           StoredNameSQL(QStringLiteral("object_name")), StoredNameSQL(QStringLiteral("name")),
           StoredNamesSQL(QStringLiteral("fields"))),
    GrantsSQL(QStringLiteral("AND u.rdb$object_type = 0"))};
  // The number in a page is the place of its query in the list above, counted from zero: Foreign
  // Keys has 2 and reads the third query. The -2 of Data is no such place. Field names are the
  // queries' aliases in upper case, so renaming an alias means changing it here too.
  kind.Pages = {
    WithListKind({QStringLiteral("Columns"),
     0,
     {{QStringLiteral("FIELD_POSITION"), QStringLiteral("#")},
      {QStringLiteral("FIELD_PRIMARY_KEY"), QStringLiteral("PK")},
      {QStringLiteral("FIELD_FOREIGN_KEY"), QStringLiteral("FK")},
      {QStringLiteral("FIELD_UNIQUE"), QStringLiteral("Unique")},
      {QStringLiteral("FIELD_NAME"), QStringLiteral("Column Name")},
      {QStringLiteral("FIELD_TYPE"), QStringLiteral("Data Type")},
      {QStringLiteral("FIELD_DOMAIN"), QStringLiteral("Domain")},
      {QStringLiteral("FIELD_NOT_NULL_CONSTRAINT"), QStringLiteral("Nullable")},
      {QStringLiteral("FIELD_DEFAULT_VALUE"), QStringLiteral("Default")},
      {QStringLiteral("FIELD_CHARSET"), QStringLiteral("Charset")},
      {QStringLiteral("FIELD_COLLATION"), QStringLiteral("Collation")},
      {QStringLiteral("FIELD_DESCRIPTION"), QStringLiteral("Description")},
      {QStringLiteral("FIELD_COMPUTED"), QStringLiteral("Computed source")}},
     {QStringLiteral("FIELD_FOREIGN_KEY"), QStringLiteral("FIELD_UNIQUE"), QStringLiteral("FIELD_COMPUTED")},
     QStringLiteral("FIELD_DOMAIN")},
     otDomain),
    NestedPage({QStringLiteral("Primary Key"), 1, KeyColumns(QStringLiteral("PK_NAME")), {}, QStringLiteral("PK_NAME")}),
    NestedPage({QStringLiteral("Foreign Keys"),
                2,
                {{QStringLiteral("FIELD_POSITION"), QStringLiteral("#")},
                 {QStringLiteral("FK_NAME"), QStringLiteral("Name")},
                 {QStringLiteral("CHILD_COLUMN"), QStringLiteral("Column")},
                 {QStringLiteral("PARENT_TABLE"), QStringLiteral("Reference Table")},
                 {QStringLiteral("PARENT_COLUMN"), QStringLiteral("Reference Column")},
                 {QStringLiteral("UPDATE_RULE"), QStringLiteral("Update Rule")},
                 {QStringLiteral("DELETE_RULE"), QStringLiteral("Delete Rule")}},
                {},
                QStringLiteral("FK_NAME")}),
    NestedPage({QStringLiteral("Checks"),
                3,
                {{QStringLiteral("CONSTRAINT_NAME"), QStringLiteral("Name")}, {QStringLiteral("TRIGGER_SOURCE"), QStringLiteral("Source")}},
                {QStringLiteral("TRIGGER_SOURCE")},
                QStringLiteral("CONSTRAINT_NAME"),
                QStringLiteral("TRIGGER_SOURCE")}),
    NestedPage({QStringLiteral("Uniques"), 4, KeyColumns(QStringLiteral("UNIQUE_NAME")), {}, QStringLiteral("UNIQUE_NAME")}),
    WithListKind(IndexPage(QStringLiteral("Indices"), 5, {QStringLiteral("INDEX_ID"), QStringLiteral("#")}, QStringLiteral("INDEX_NAME")),
                 otIndex),
    RelationTriggersPage(6),
    {QStringLiteral("Data"), -2},
    DependenciesPage(7, QStringLiteral("NAME"), QStringLiteral("FIELDS"), QStringLiteral("OBJECT_NAME")),
    {QStringLiteral("Source")},
    GrantsPage(8)};
  // The caption over the nested pages. SystemHiddenPages below lists the same text, so both have
  // to change together.
  kind.NestedCaption = QStringLiteral("Constraints");
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultTableTab(); };
  kind.OpenMainQuery = false;
  // The frame's constructor tests for the same two prefixes when it picks the kind of data page; a
  // prefix added here has to be added there as well.
  kind.SystemPrefixes = {QStringLiteral("MON$"), QStringLiteral("RDB$")};
  kind.SystemHiddenPages = {QStringLiteral("Constraints"), QStringLiteral("Triggers"), QStringLiteral("Source")};
  return kind;
}

// Built on the first call and kept until the program ends, so the reference the constructor passes
// to the base class stays valid for every frame.
const TObjectKind& Tables()
{
  static const TObjectKind kind = TablesKind();
  return kind;
}

} // namespace

// One row per column of the table, in the order of the columns. The marker in the select list is
// left for the caller to replace, as LoadData does.
QString TableColumnsSQL()
{
  // The column's own null flag counts before its domain's, and only a 1 gives NOT NULL. A domain
  // whose name starts with RDB$ is one the server made for the column, so it shows as NULL. The
  // character set and collation are left joins, or a column without them, such as an integer,
  // would drop out. Collation ids repeat between character sets, hence the join on both ids. All
  // eight arguments go in by one call, so a percent sign inside one of them is not taken for a
  // placeholder.
  return QStringLiteral("SELECT r.rdb$field_position + 1 AS field_position, "
                        "(SELECT FIRST 1 s.rdb$field_position + 1 FROM rdb$relation_constraints rc "
                        "INNER JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name "
                        "WHERE rc.rdb$relation_name = r.rdb$relation_name AND rc.rdb$constraint_type = 'PRIMARY KEY' "
                        "AND s.rdb$field_name = r.rdb$field_name) AS field_primary_key, "
                        "%1 AS field_foreign_key, %2 AS field_unique, "
                        "%7 AS field_name, %3 AS field_type, "
                        "CASE WHEN r.rdb$field_source STARTING WITH 'RDB$' THEN NULL ELSE %8 END AS field_domain, "
                        "CASE WHEN COALESCE(r.rdb$null_flag, f.rdb$null_flag) = 1 THEN 'NOT NULL' ELSE 'NULL' END "
                        "AS field_not_null_constraint, "
                        "%4 AS field_default_value, "
                        "TRIM(cs.rdb$character_set_name) AS field_charset, TRIM(co.rdb$collation_name) AS field_collation, "
                        "%5 AS field_description, "
                        "%6 AS field_computed, "
                        "CASE WHEN f.rdb$field_type = 261 THEN 1 ELSE 0 END AS field_isblob "
                        "/*SEQUENCE*/ "
                        "FROM rdb$relation_fields r "
                        "INNER JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
                        "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id "
                        "LEFT JOIN rdb$collations co ON co.rdb$collation_id = COALESCE(r.rdb$collation_id, f.rdb$collation_id) "
                        "AND co.rdb$character_set_id = f.rdb$character_set_id "
                        "WHERE r.rdb$relation_name = :OBJECT_NAME ORDER BY r.rdb$field_position")
    .arg(ConstraintPositionsSQL(QStringLiteral("FOREIGN KEY")), ConstraintPositionsSQL(QStringLiteral("UNIQUE")),
         FieldTypeSQL(QStringLiteral("f"), QStringLiteral("cs"), true), DefaultValueSQL(),
         StoredTextSQL(QStringLiteral("r.rdb$description")), StoredSourceSQL(QStringLiteral("f.rdb$computed_source")),
         StoredNameSQL(QStringLiteral("TRIM(TRAILING FROM r.rdb$field_name)")),
         StoredNameSQL(QStringLiteral("TRIM(r.rdb$field_source)")));
}

TDatabaseTablesFrame::TDatabaseTablesFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)
  : TDatabaseKindFrame(AOwner, AConnection, AObjectName, Tables())
  , FQuerySourceIndices(std::make_unique<TIBCQuery>(AConnection))
{
  // Leaves out the indices that belong to a constraint: the server makes those itself along with
  // the key, so a CREATE INDEX for them would be a second one.
  FQuerySourceIndices->SetSQL(QStringLiteral(
    "SELECT i.rdb$index_name AS index_name FROM rdb$indices i WHERE i.rdb$relation_name = :OBJECT_NAME "
    "AND NOT EXISTS(SELECT 1 FROM rdb$relation_constraints rc "
    "WHERE rc.rdb$index_name = i.rdb$index_name AND rc.rdb$relation_name = i.rdb$relation_name) "
    "ORDER BY i.rdb$index_name"));
  FQuerySourceIndices->SetReadOnly(true);
  // AddSource reads the rows once from first to last, so nothing needs to step back.
  FQuerySourceIndices->SetUniDirectional(true);
  const bool system = AObjectName.startsWith(QLatin1String("MON$")) || AObjectName.startsWith(QLatin1String("RDB$"));
  // The methods below use FDataPage without a test, except SetOptions, so it has to be set before
  // the frame is loaded.
  FDataPage = AddDataPage(system ? TDataPageKind::SystemTable : TDataPageKind::Table);
}

// Defined here, where TIBCQuery is a complete type, as the owning pointer needs that to delete the
// query.
TDatabaseTablesFrame::~TDatabaseTablesFrame() = default;

TIBCQuery& TDatabaseTablesFrame::QueryData() const
{
  return FDataPage->QueryData();
}

// LoadData lends this same transaction to FQuerySourceIndices, so whoever ends it ends it for that
// query too.
TIBCTransaction* TDatabaseTablesFrame::DataTransaction() const
{
  return FDataPage->DataTransaction();
}

const QString& TDatabaseTablesFrame::KeyField() const
{
  return FDataPage->KeyField();
}

const QString& TDatabaseTablesFrame::KeyGenerator() const
{
  return FDataPage->KeyGenerator();
}

void TDatabaseTablesFrame::SetOptions()
{
  // The base gets the options in any case; the data page gets them only once the constructor has
  // added it.
  TDatabaseKindFrame::SetOptions();
  if (FDataPage)
    FDataPage->SetOptions();
}

void TDatabaseTablesFrame::LoadData()
{
  TIBCQuery& columns = Query(0);
  // Only the first load finds the marker; after that the statement stays as it is. The column
  // rdb$generator_name exists from Firebird 3 on, and naming it to an older server would fail the
  // whole query, so there the marker gives way to nothing.
  if (columns.SQL().contains(SequenceMarker))
    columns.SetSQL(QString(columns.SQL())
                     .replace(SequenceMarker, Connection()->IsClientFB3OrGreater()
                                                ? QStringLiteral(", r.rdb$generator_name AS field_generator")
                                                : QString()));
  // The page goes first because its transaction is needed on the next line, and the source query
  // must have it before AddSource opens it. CloseQueries takes it away again, so each load has to
  // set it anew.
  FDataPage->LoadData();
  FQuerySourceIndices->SetTransaction(FDataPage->DataTransaction());
  TDatabaseKindFrame::LoadData();
}

// Writes the table's script in an order that can run: the drop, the table, its comments, its
// indices, its triggers and last its grants, as the later statements need the table to exist.
// LoadData must have run, since the index query works in the data page's transaction.
void TDatabaseTablesFrame::AddSource(TMyStringList& ALines)
{
  TSQLGeneratorDataModule& generator = *SQLGeneratorDataModule();
  TConnection& connection = *Connection();
  generator.SetFormatSQL(OptionsContainer()->DBObjectsFormatSQL());
  generator.DropObject(connection, ObjectName(), otTable, ALines, true);
  ALines.AddNewLine();
  generator.CreateObject(connection, ObjectName(), otTable, QString(), ALines);
  ALines.AddNewLine();
  generator.CreateComments(connection, ObjectName(), otTable, ALines);
  ALines.AddNewLine();
  FQuerySourceIndices->ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(ObjectName());
  FQuerySourceIndices->Open();
  QStringList indices;
  // Closes the query when the method ends, also when the generator throws, so the next call can
  // set the parameter and open it again.
  const auto close = qScopeGuard([this] { FQuerySourceIndices->Close(); });
  for (; !FQuerySourceIndices->Eof(); FQuerySourceIndices->Next())
    indices << FQuerySourceIndices->Fields(0).AsString();
  // Works on the collected names, not on the query's current row. Indices are passed one by one
  // under their own names, while the triggers below take a single call with the table's name.
  for (const QString& index : indices)
    generator.CreateObject(connection, index, otIndex, QString(), ALines);
  ALines.AddNewLine();
  generator.CreateObject(connection, ObjectName(), otObjectTriggers, QString(), ALines);
  ALines.AddNewLine();
  const bool showEmptyGrants = generator.ShowEmptyGrants();
  // The generator is shared, so the setting is changed for this one call and the guard puts the
  // former value back, even if the call throws.
  generator.SetShowEmptyGrants(false);
  const auto restore = qScopeGuard([&] { generator.SetShowEmptyGrants(showEmptyGrants); });
  generator.CreateObject(connection, ObjectName(), otGrant, QStringLiteral("TABLE"), ALines);
}

void TDatabaseTablesFrame::CommitData()
{
  FDataPage->CommitData();
}

void TDatabaseTablesFrame::RollbackData()
{
  FDataPage->RollbackData();
}

void TDatabaseTablesFrame::CloseQueries()
{
  // The page frees the transaction this query shares.
  FQuerySourceIndices->SetTransaction(nullptr);
  // The base closes its queries after the page, and after this the source query has no transaction
  // until LoadData runs again.
  FDataPage->CloseQueries();
  TDatabaseKindFrame::CloseQueries();
}
