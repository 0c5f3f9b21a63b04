/*
 * Describes a view to the generic kind frame and adds the page with the view's rows. ViewsKind
 * builds a table of queries and pages, which Views keeps in one static object shared by the frames
 * of this class, and the base constructor gets a reference to it. The catalogue pages run from
 * that description. The Data page has its own query and transaction in FDataPage, so loading,
 * closing and option changes are overridden to reach both the data page and the base class.
 */
#include "app/workspace/Reredure.Frame.Database.Views.h"

#include "app/core/Reredure.Connections.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Queries.h"
#include "common/Reredure.Options.Container.h"
#include "platform/Firebird.Query.h"
#include "platform/PageControl.h"

#include <QLayout>

namespace {

// A view's column has no default of its own; its domain's shows, without the keyword.
QString ViewColumnsSQL()
{
  // The multi-argument arg fills %1 to %6 in one pass, so a percent sign inside an inserted
  // expression is not taken for a placeholder; it applies to the literal alone, not to the
  // ViewBaseFieldsSQL text in front. The word DEFAULT has 7 characters, hence SUBSTRING FROM 8: "
  // default 0" is trimmed to "default 0", cut to " 0" and trimmed to "0". A field source starting
  // with RDB$ gives a null domain.
  return ViewBaseFieldsSQL() +
         QStringLiteral("SELECT r.rdb$field_position + 1 AS field_position, %5 AS field_name, "
                        "CASE WHEN f.rdb$field_type = 261 THEN 1 ELSE 0 END AS field_isblob, "
                        "%1 AS field_type, "
                        "CASE WHEN r.rdb$field_source STARTING WITH 'RDB$' THEN NULL ELSE %6 END AS field_domain, "
                        "%3 AS field_not_null_constraint, "
                        "%4 AS field_default_value, "
                        "TRIM(cs.rdb$character_set_name) AS field_charset, "
                        "%2 AS field_description "
                        "FROM base_fields v "
                        "INNER JOIN rdb$relation_fields r ON r.rdb$relation_name = v.rel AND r.rdb$field_name = v.col "
                        "INNER JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
                        "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id "
                        "WHERE v.depth = 0 ORDER BY r.rdb$field_position")
    .arg(FieldTypeSQL(QStringLiteral("f"), QStringLiteral("cs"), true), StoredTextSQL(QStringLiteral("r.rdb$description")),
         ViewColumnNullableSQL(QStringLiteral("r.rdb$field_name")),
         StoredSourceSQL(QStringLiteral("CASE WHEN UPPER(TRIM(LEADING FROM f.rdb$default_source)) STARTING WITH 'DEFAULT' "
                                        "THEN TRIM(LEADING FROM SUBSTRING(TRIM(LEADING FROM f.rdb$default_source) FROM 8)) "
                                        "ELSE TRIM(LEADING FROM f.rdb$default_source) END")),
         StoredNameSQL(QStringLiteral("TRIM(TRAILING FROM r.rdb$field_name)")), StoredNameSQL(QStringLiteral("TRIM(r.rdb$field_source)")));
}

// Builds the description afresh at each call; Views calls it once and keeps the result.
TObjectKind ViewsKind()
{
  TObjectKind kind;
  kind.Kind = otView;
  // The order counts: the pages below name these queries by index, 0 for columns, 1 for triggers,
  // 2 for dependencies and 3 for grants. In the dependencies, GROUP BY folds the rows of one
  // object together, so a view that reads ID and NAME of one table gets a single row with "ID,
  // NAME". Dependencies filter on type 1 but grants on type 0, so the two numbers are not
  // interchangeable.
  kind.Queries = {ViewColumnsSQL(),
                  RelationTriggersSQL(),
                  QStringLiteral("SELECT tt.rdb$type_name AS object_type, %1 AS name, "
                                 "%4 AS fields, %2 AS object_kind, "
                                 "%3 AS object_name "
                                 "FROM rdb$dependencies dep "
                                 "INNER JOIN rdb$types tt ON tt.rdb$type = dep.rdb$depended_on_type "
                                 "AND tt.rdb$field_name = 'RDB$OBJECT_TYPE' "
                                 "WHERE dep.rdb$dependent_name = :VIEW_NAME AND dep.rdb$dependent_type = 1 "
                                 "GROUP BY tt.rdb$type_name, dep.rdb$package_name, dep.rdb$depended_on_name, "
                                 "dep.rdb$depended_on_type "
                                 "ORDER BY object_type, name")
                    .arg(StoredNameSQL(DependedOnNameSQL(QStringLiteral("dep"))), DependedOnKindSQL(QStringLiteral("dep")),
                         StoredNameSQL(DependedOnObjectSQL(QStringLiteral("dep"))),
                         StoredNamesSQL(QStringLiteral("REPLACE(LIST(TRIM(dep.rdb$field_name)), ',', ', ')"))),
                  GrantsSQL(QStringLiteral("AND u.rdb$object_type = 0"))};
  // The column names are in capitals because Firebird folds the unquoted aliases of the query,
  // such as field_name, to upper case.
  kind.Pages = {WithListKind({QStringLiteral("Columns"),
                 0,
                 {{QStringLiteral("FIELD_POSITION"), QStringLiteral("#")},
                  {QStringLiteral("FIELD_NAME"), QStringLiteral("Column Name")},
                  {QStringLiteral("FIELD_TYPE"), QStringLiteral("Data Type")},
                  {QStringLiteral("FIELD_DOMAIN"), QStringLiteral("Domain")},
                  {QStringLiteral("FIELD_CHARSET"), QStringLiteral("Charset")},
                  {QStringLiteral("FIELD_NOT_NULL_CONSTRAINT"), QStringLiteral("Nullable")},
                  {QStringLiteral("FIELD_DEFAULT_VALUE"), QStringLiteral("Default")},
                  {QStringLiteral("FIELD_DESCRIPTION"), QStringLiteral("Description")}},
                 {},
                 QStringLiteral("FIELD_DOMAIN")},
                              otDomain),
                RelationTriggersPage(1),
                // The data page of tables and views fills this page.
                {QStringLiteral("Data"), -2},
                DependenciesPage(2, QStringLiteral("NAME"), QStringLiteral("FIELDS"), QStringLiteral("OBJECT_NAME")),
                {QStringLiteral("Source")},
                GrantsPage(3)};
  // The option is read when the function is called, not when the static description is built, so a
  // later change of the option still counts.
  kind.DefaultTab = [](const TOptionsContainer& AOptions) { return AOptions.DefaultViewTab(); };
  kind.CommentedDrop = true;
  kind.ObjectTriggers = true;
  kind.GrantsKeyword = QStringLiteral("VIEW");
  return kind;
}

const TObjectKind& Views()
{
  // Built on the first call and kept until the program ends, so the reference handed to the base
  // constructor stays valid for the frame's life.
  static const TObjectKind kind = ViewsKind();
  return kind;
}

} // namespace

TDatabaseViewsFrame::TDatabaseViewsFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)
  : TDatabaseKindFrame(AOwner, AConnection, AObjectName, Views())
{
  // The page is added in the body because the base class must first have taken in the description
  // from Views.
  FDataPage = AddDataPage(TDataPageKind::View);
}

TDatabaseViewsFrame::~TDatabaseViewsFrame() = default;

TIBCQuery& TDatabaseViewsFrame::QueryData() const
{
  // The constructor sets FDataPage and nothing here resets it, so the methods below use it without
  // a check.
  return FDataPage->QueryData();
}

TIBCTransaction* TDatabaseViewsFrame::DataTransaction() const
{
  return FDataPage->DataTransaction();
}

void TDatabaseViewsFrame::SetOptions()
{
  TDatabaseKindFrame::SetOptions();
  FDataPage->SetOptions();
}

void TDatabaseViewsFrame::LoadData()
{
  // The rows' page loads before the base class loads its part; an exception from it leaves the
  // base part unloaded.
  FDataPage->LoadData();
  TDatabaseKindFrame::LoadData();
}

void TDatabaseViewsFrame::CloseQueries()
{
  // The rows cannot have changed: the transaction ends without a question.
  FDataPage->CloseQueries();
  // The base class closes its own queries last, after the data page is done with its rows.
  TDatabaseKindFrame::CloseQueries();
}
