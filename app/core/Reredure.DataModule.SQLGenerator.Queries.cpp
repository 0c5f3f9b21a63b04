// The texts of the generator's system-table queries.
#include "app/core/Reredure.DataModule.SQLGenerator.h"

#include "app/core/Reredure.StoredText.h"

namespace {

// The declared type of the RDB$FIELDS row "f" whose character set row is "cs", as DDL
// writes it, with the bounds of an array in one pair of brackets. The length is cast
// because a division on a dialect 1 connection gives a floating-point number.
const char FieldTypeSQL[] = R"SQL(
  (CASE
    WHEN f.rdb$field_type IN (7, 8, 16, 26) AND f.rdb$field_sub_type = 1
      THEN 'NUMERIC(' || f.rdb$field_precision || ', ' || (-f.rdb$field_scale) || ')'
    WHEN f.rdb$field_type IN (7, 8, 16, 26) AND f.rdb$field_sub_type = 2
      THEN 'DECIMAL(' || f.rdb$field_precision || ', ' || (-f.rdb$field_scale) || ')'
    WHEN f.rdb$field_type = 7 THEN 'SMALLINT'
    WHEN f.rdb$field_type = 8 THEN 'INTEGER'
    WHEN f.rdb$field_type = 16 THEN 'BIGINT'
    WHEN f.rdb$field_type = 26 THEN 'INT128'
    WHEN f.rdb$field_type = 9 THEN 'QUAD'
    WHEN f.rdb$field_type = 10 THEN 'FLOAT'
    WHEN f.rdb$field_type = 12 THEN 'DATE'
    WHEN f.rdb$field_type = 13 THEN 'TIME'
    WHEN f.rdb$field_type = 14
      THEN 'CHAR(' || CAST(f.rdb$field_length / COALESCE(cs.rdb$bytes_per_character, 1) AS INTEGER) || ')'
    WHEN f.rdb$field_type = 23 THEN 'BOOLEAN'
    WHEN f.rdb$field_type = 24 THEN 'DECFLOAT(16)'
    WHEN f.rdb$field_type = 25 THEN 'DECFLOAT(32)'
    WHEN f.rdb$field_type = 27 THEN 'DOUBLE PRECISION'
    WHEN f.rdb$field_type = 28 THEN 'TIME WITH TIME ZONE'
    WHEN f.rdb$field_type = 29 THEN 'TIMESTAMP WITH TIME ZONE'
    WHEN f.rdb$field_type = 35 THEN 'TIMESTAMP'
    WHEN f.rdb$field_type = 37
      THEN 'VARCHAR(' || CAST(f.rdb$field_length / COALESCE(cs.rdb$bytes_per_character, 1) AS INTEGER) || ')'
    WHEN f.rdb$field_type = 40
      THEN 'CSTRING(' || CAST(f.rdb$field_length / COALESCE(cs.rdb$bytes_per_character, 1) AS INTEGER) || ')'
    WHEN f.rdb$field_type = 45 THEN 'BLOB_ID'
    WHEN f.rdb$field_type = 261 THEN 'BLOB SUB_TYPE ' ||
      CASE f.rdb$field_sub_type
        WHEN 0 THEN 'BINARY' WHEN 1 THEN 'TEXT' WHEN 2 THEN 'BLR' WHEN 3 THEN 'ACL'
        WHEN 5 THEN 'ENCODED' WHEN 6 THEN 'FORMAT'
        -- A user's own sub-type by its number, the only form DDL takes.
        ELSE IIF(f.rdb$field_sub_type < 0, f.rdb$field_sub_type, 'CUSTOM')
      END
    ELSE 'RDB$FIELD_TYPE: ' || f.rdb$field_type || '?'
  END) ||
  COALESCE((SELECT ' [' || CAST(LIST(b.rdb$lower_bound || ':' || b.rdb$upper_bound, ', ') AS VARCHAR(1024)) || ']'
            FROM (SELECT d.rdb$lower_bound, d.rdb$upper_bound FROM rdb$field_dimensions d
                  WHERE d.rdb$field_name = f.rdb$field_name ORDER BY d.rdb$dimension) b), '')
)SQL";

// The name column AColumn, as the bytes the catalogue keeps, under the name AAlias: a
// name the connection's character set cannot hold would fail the whole fetch.
QString NameAs(const char* AColumn, const char* AAlias)
{
  return StoredNameSQL(QStringLiteral("TRIM(TRAILING FROM %1)").arg(QLatin1String(AColumn))) + QStringLiteral(" AS ") +
         QLatin1String(AAlias);
}

// The field source as a domain name; null for the system's own field sources.
QString FieldDomainSQL()
{
  return QStringLiteral("IIF(f.rdb$field_name STARTING WITH 'RDB$', NULL, %1)")
    .arg(StoredNameSQL(QStringLiteral("TRIM(TRAILING FROM f.rdb$field_name)")));
}

// The character set a column of a text type without a domain must name, because it is
// not the database's default; null for every other column.
const char ColumnCharacterSetSQL[] = R"SQL(
  IIF(f.rdb$field_name STARTING WITH 'RDB$'
      AND (f.rdb$field_type IN (14, 37) OR (f.rdb$field_type = 261 AND f.rdb$field_sub_type = 1))
      AND cs.rdb$character_set_name IS DISTINCT FROM
        (SELECT COALESCE(d.rdb$character_set_name, 'NONE') FROM rdb$database d),
    cs.rdb$character_set_name, NULL)
)SQL";

// The segment size of a BLOB field "f" when it is not the one a declaration without it
// gets; null otherwise.
const char SegmentLengthSQL[] =
  "IIF(f.rdb$field_type = 261 AND f.rdb$segment_length IS DISTINCT FROM 80, f.rdb$segment_length, NULL) "
  "AS field_segment_length";

const char TriggerTypeSQL[] = R"SQL(
  CASE t.rdb$trigger_type
    WHEN 1 THEN 'BEFORE INSERT' WHEN 2 THEN 'AFTER INSERT'
    WHEN 3 THEN 'BEFORE UPDATE' WHEN 4 THEN 'AFTER UPDATE'
    WHEN 5 THEN 'BEFORE DELETE' WHEN 6 THEN 'AFTER DELETE'
    WHEN 17 THEN 'BEFORE INSERT OR UPDATE' WHEN 18 THEN 'AFTER INSERT OR UPDATE'
    WHEN 25 THEN 'BEFORE INSERT OR DELETE' WHEN 26 THEN 'AFTER INSERT OR DELETE'
    WHEN 27 THEN 'BEFORE UPDATE OR DELETE' WHEN 28 THEN 'AFTER UPDATE OR DELETE'
    WHEN 113 THEN 'BEFORE INSERT OR UPDATE OR DELETE' WHEN 114 THEN 'AFTER INSERT OR UPDATE OR DELETE'
    WHEN 8192 THEN 'ON CONNECT' WHEN 8193 THEN 'ON DISCONNECT'
    WHEN 8194 THEN 'ON TRANSACTION START' WHEN 8195 THEN 'ON TRANSACTION COMMIT'
    WHEN 8196 THEN 'ON TRANSACTION ROLLBACK'
  END
)SQL";

// The queries of a table's constraints join their other system tables as outer joins
// whose rows the last test demands: with inner joins the server reads the whole of
// RDB$INDEX_SEGMENTS or RDB$CHECK_CONSTRAINTS for every table, which for a database of
// thousands of tables is most of the time its script takes. The constraint row first,
// by its index, is a few reads.

// The segments of constraints of one type: the constraint's row "rc" and its index
// segment "s".
QString ConstraintSegmentsSQL(const QString& ASelect, const char* ATest, const char* AType)
{
  return QStringLiteral("SELECT %1 FROM rdb$relation_constraints rc "
                        "LEFT JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name "
                        "WHERE rc.%2 = :OBJECT_NAME AND rc.rdb$constraint_type = '%3' "
                        "AND s.rdb$index_name IS NOT NULL "
                        "ORDER BY rc.rdb$index_name, s.rdb$field_position")
    .arg(ASelect, QLatin1String(ATest), QLatin1String(AType));
}

// The segments of foreign keys paired by position with those of the key they refer to.
QString ForeignKeySQL(const QString& AFirstColumn, const char* ATest)
{
  return QStringLiteral(
           "SELECT %1, %3, %4, %5, ref.rdb$update_rule AS update_rule, ref.rdb$delete_rule AS delete_rule "
           "FROM rdb$relation_constraints rc "
           "LEFT JOIN rdb$ref_constraints ref ON ref.rdb$constraint_name = rc.rdb$constraint_name "
           "LEFT JOIN rdb$index_segments s ON s.rdb$index_name = rc.rdb$index_name "
           "LEFT JOIN rdb$relation_constraints prc ON prc.rdb$constraint_name = ref.rdb$const_name_uq "
           "LEFT JOIN rdb$index_segments ps ON ps.rdb$index_name = prc.rdb$index_name "
           "AND ps.rdb$field_position = s.rdb$field_position "
           "WHERE rc.%2 = :OBJECT_NAME AND rc.rdb$constraint_type = 'FOREIGN KEY' "
           "AND ps.rdb$index_name IS NOT NULL "
           "ORDER BY rc.rdb$constraint_name, s.rdb$field_position")
    .arg(AFirstColumn, QLatin1String(ATest), NameAs("s.rdb$field_name", "child_column"),
         NameAs("prc.rdb$relation_name", "parent_table"), NameAs("ps.rdb$field_name", "parent_column"));
}

QString CheckSQL(const QString& AFirstColumn, const char* ATest)
{
  return QStringLiteral("SELECT %1, CAST(t.rdb$trigger_source AS BLOB SUB_TYPE BINARY) AS trigger_source FROM rdb$relation_constraints rc "
                        "LEFT JOIN rdb$check_constraints cc ON cc.rdb$constraint_name = rc.rdb$constraint_name "
                        "LEFT JOIN rdb$triggers t ON t.rdb$trigger_name = cc.rdb$trigger_name "
                        "AND t.rdb$trigger_type = 1 "
                        "WHERE rc.%2 = :OBJECT_NAME AND rc.rdb$constraint_type = 'CHECK' "
                        "AND t.rdb$trigger_name IS NOT NULL "
                        "ORDER BY rc.rdb$constraint_name")
    .arg(AFirstColumn, QLatin1String(ATest));
}

QString ColumnsSQL()
{
  return QStringLiteral(
           "SELECT %6, %1 AS field_type, %2 AS field_domain, "
           "IIF(r.rdb$null_flag = 1, 'NOT NULL', 'NULL') AS field_not_null_constraint, "
           // The default as stored, keyword and all: the generator drops the keyword. A
           // column of a domain has its own default only where it overrides the domain's.
           "%3 AS field_default_value, "
           "cs.rdb$character_set_name AS field_charset, %4 AS field_character_set, "
           "CAST(r.rdb$description AS BLOB SUB_TYPE BINARY) AS field_description, "
           "CAST(f.rdb$computed_source AS BLOB SUB_TYPE BINARY) AS field_computed, rel.rdb$relation_type AS relation_type, "
           "%5, "
           // Likewise its collation.
           "IIF(f.rdb$field_name STARTING WITH 'RDB$' OR (r.rdb$collation_id IS NOT NULL "
           "AND r.rdb$collation_id IS DISTINCT FROM f.rdb$collation_id), co.rdb$collation_name, NULL) "
           "AS field_collation /*IDENTITY*/ "
           "FROM rdb$relation_fields r "
           "JOIN rdb$relations rel ON rel.rdb$relation_name = r.rdb$relation_name "
           "JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
           "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id "
           "LEFT JOIN rdb$collations co ON co.rdb$collation_id = COALESCE(r.rdb$collation_id, f.rdb$collation_id) "
           "AND co.rdb$character_set_id = f.rdb$character_set_id "
           "WHERE r.rdb$relation_name = :OBJECT_NAME ORDER BY r.rdb$field_position")
    .arg(QLatin1String(FieldTypeSQL), FieldDomainSQL(),
         QLatin1String("CAST(IIF(f.rdb$field_name STARTING WITH 'RDB$', "
                       "COALESCE(r.rdb$default_source, f.rdb$default_source), r.rdb$default_source) AS BLOB SUB_TYPE BINARY)"),
         QLatin1String(ColumnCharacterSetSQL), QLatin1String(SegmentLengthSQL),
         NameAs("r.rdb$field_name", "field_name"));
}

// The character set of a text field "f" when it is not the database's default, and its
// collation when it is not the character set's default; null otherwise.
const char FieldCharsetSQL[] =
  "IIF(f.rdb$field_type IN (14, 37, 40) OR (f.rdb$field_type = 261 AND f.rdb$field_sub_type = 1), "
  "IIF(cs.rdb$character_set_name = (SELECT COALESCE(rdb$character_set_name, 'NONE') FROM rdb$database), NULL, "
  "cs.rdb$character_set_name), NULL) AS field_charset, "
  "IIF(COALESCE(f.rdb$collation_id, 0) = 0, NULL, "
  "(SELECT co.rdb$collation_name FROM rdb$collations co WHERE co.rdb$collation_id = f.rdb$collation_id "
  "AND co.rdb$character_set_id = f.rdb$character_set_id)) AS field_collation";

// A routine's parameters with what their declaration needs beyond the type: the
// mechanism (1 is TYPE OF), the column of TYPE OF COLUMN, NOT NULL and the default.
QString ParametersSQL(const QString& ASelect, const char* ATable, const char* ATest, const char* AOrder)
{
  return QStringLiteral("SELECT %1, %2 AS field_type, %3 AS field_domain, %4, "
                        "p.rdb$null_flag AS null_flag, CAST(p.rdb$default_source AS BLOB SUB_TYPE BINARY) AS default_source, "
                        "%8, %9 FROM %5 p "
                        "JOIN rdb$fields f ON f.rdb$field_name = p.rdb$field_source "
                        "LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id "
                        "WHERE %6 ORDER BY %7")
    .arg(ASelect, QLatin1String(FieldTypeSQL), FieldDomainSQL(), QLatin1String(FieldCharsetSQL), QLatin1String(ATable),
         QLatin1String(ATest), QLatin1String(AOrder), NameAs("p.rdb$relation_name", "type_of_relation"),
         NameAs("p.rdb$field_name", "type_of_column"));
}

QString TriggersSQL(const char* ATest, const char* AOrder)
{
  return QStringLiteral("SELECT %4, %5, t.rdb$trigger_sequence AS trigger_position, %1 AS trigger_type, "
                        "t.rdb$trigger_type AS trigger_type_code, "
                        "COALESCE(t.rdb$trigger_inactive, 0) AS trigger_inactive, "
                        "CAST(t.rdb$trigger_source AS BLOB SUB_TYPE BINARY) AS trigger_source "
                        "FROM rdb$triggers t WHERE %2%3")
    .arg(QLatin1String(TriggerTypeSQL), QLatin1String(ATest), QLatin1String(AOrder), NameAs("t.rdb$trigger_name", "trigger_name"),
         NameAs("t.rdb$relation_name", "relation_name"));
}

} // namespace

QString FieldTypeSQLText()
{
  return QLatin1String(FieldTypeSQL);
}

void TSQLGeneratorDataModule::SetQueryTexts()
{
  QueryColumns.SetSQL(ColumnsSQL());
  QueryComputedColumns.SetSQL(QStringLiteral("SELECT ") + NameAs("r.rdb$field_name", "field_name") + QStringLiteral(
    ", CAST(f.rdb$computed_source AS BLOB SUB_TYPE BINARY) AS field_computed, "
    "(SELECT COUNT(*) FROM rdb$relation_fields o WHERE o.rdb$relation_name = r.rdb$relation_name "
    "AND o.rdb$field_position < r.rdb$field_position) + 1 AS field_place, "
    "(SELECT COUNT(*) FROM rdb$relation_fields o WHERE o.rdb$relation_name = r.rdb$relation_name) AS field_count "
    "FROM rdb$relation_fields r JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
    "WHERE r.rdb$relation_name = :OBJECT_NAME AND f.rdb$computed_source IS NOT NULL ORDER BY r.rdb$field_position"));
  const QString tableColumn = NameAs("s.rdb$field_name", "table_column");
  const QString tableName = NameAs("rc.rdb$relation_name", "table_name");
  QueryPrimaryKey.SetSQL(ConstraintSegmentsSQL(NameAs("rc.rdb$constraint_name", "pk_name") + u',' + tableColumn,
                                               "rdb$relation_name", "PRIMARY KEY"));
  QueryUniques.SetSQL(ConstraintSegmentsSQL(NameAs("rc.rdb$index_name", "unique_name") + u',' + tableColumn,
                                            "rdb$relation_name", "UNIQUE"));
  QueryForeignKeys.SetSQL(ForeignKeySQL(NameAs("rc.rdb$constraint_name", "fk_name"), "rdb$relation_name"));
  QueryChecks.SetSQL(CheckSQL(NameAs("rc.rdb$constraint_name", "constraint_name"), "rdb$relation_name"));
  QueryConstraintPrimaryKey.SetSQL(ConstraintSegmentsSQL(tableName + u',' + tableColumn, "rdb$constraint_name", "PRIMARY KEY"));
  QueryConstraintForeignKey.SetSQL(ForeignKeySQL(tableName, "rdb$constraint_name"));
  QueryConstraintUnique.SetSQL(ConstraintSegmentsSQL(tableName + u',' + tableColumn, "rdb$constraint_name", "UNIQUE"));
  QueryConstraintCheck.SetSQL(CheckSQL(tableName, "rdb$constraint_name"));
  QueryConstraintTable.SetSQL(QStringLiteral("SELECT %1 FROM rdb$relation_constraints rc WHERE rc.rdb$constraint_name = :OBJECT_NAME")
                                .arg(tableName));

  // One row per column of the view, with the column its select takes it from: the
  // generator writes the column list when the names differ.
  QueryView.SetSQL(QStringLiteral(
    "SELECT CAST(v.rdb$view_source AS BLOB SUB_TYPE BINARY) AS source, %1, %2 FROM rdb$relations v "
    "LEFT JOIN rdb$relation_fields c ON c.rdb$relation_name = v.rdb$relation_name "
    "WHERE v.rdb$relation_name = :OBJECT_NAME AND v.rdb$view_blr IS NOT NULL ORDER BY c.rdb$field_position")
                      .arg(NameAs("c.rdb$field_name", "field_name"), NameAs("c.rdb$base_field", "base_field")));
  QueryTriggers.SetSQL(TriggersSQL("t.rdb$trigger_name = :OBJECT_NAME", ""));
  QueryObjectTriggers.SetSQL(TriggersSQL("t.rdb$relation_name = :OBJECT_NAME AND COALESCE(t.rdb$system_flag, 0) = 0",
                                         " ORDER BY t.rdb$trigger_sequence, t.rdb$trigger_name"));

  QueryProcedure.SetSQL(QStringLiteral("SELECT CAST(rdb$procedure_source AS BLOB SUB_TYPE BINARY) AS procedure_source "
                                       "FROM rdb$procedures p WHERE p.rdb$procedure_name = :PROCEDURE_NAME"));
  QueryProcedureParameters.SetSQL(ParametersSQL(
    NameAs("p.rdb$parameter_name", "parameter_name") +
      QStringLiteral(", IIF(p.rdb$parameter_type = 0, 'IN', 'OUT') AS parameter_type, p.rdb$parameter_mechanism AS mechanism"),
    "rdb$procedure_parameters", "p.rdb$procedure_name = :PROCEDURE_NAME",
    "p.rdb$parameter_type, p.rdb$parameter_number"));
  // The routines are indexed by package first: a package name that is not empty, not
  // one that is not null, lets the server read the packaged routines only.
  // A routine outside packages of the same name is itself.
  QueryPackageProcedure.SetSQL(QStringLiteral("SELECT p.rdb$package_name AS package_name FROM rdb$procedures p "
                                              "WHERE p.rdb$procedure_name = :PROCEDURE_NAME AND p.rdb$package_name > '' "
                                              "AND NOT EXISTS (SELECT 1 FROM rdb$procedures s WHERE "
                                              "s.rdb$procedure_name = p.rdb$procedure_name AND s.rdb$package_name IS NULL)"));
  QueryFunction.SetSQL(QStringLiteral("SELECT CAST(rdb$function_source AS BLOB SUB_TYPE BINARY) AS function_source, "
                                      "rdb$deterministic_flag AS deterministic_flag "
                                      "FROM rdb$functions p WHERE p.rdb$function_name = :OBJECT_NAME"));
  QueryFunctionParameters.SetSQL(ParametersSQL(
    NameAs("p.rdb$argument_name", "parameter_name") +
      QStringLiteral(", IIF(CHAR_LENGTH(TRIM(p.rdb$argument_name)) > 0, 'IN', 'OUT') AS parameter_type, "
                     "p.rdb$argument_mechanism AS mechanism"),
    "rdb$function_arguments", "p.rdb$function_name = :OBJECT_NAME", "2, p.rdb$argument_position"));
  // A column's type as a parameter of its type would declare it: TYPE OF COLUMN takes
  // neither its NOT NULL nor its default.
  QueryColumnType.SetSQL(ParametersSQL(
    NameAs("p.rdb$field_name", "parameter_name") + QStringLiteral(", 1 AS mechanism"),
    "(SELECT rdb$relation_name, rdb$field_name, rdb$field_source, CAST(NULL AS SMALLINT) AS rdb$null_flag, "
    "CAST(NULL AS BLOB SUB_TYPE TEXT) AS rdb$default_source FROM rdb$relation_fields)",
    "p.rdb$relation_name = :RELATION_NAME AND p.rdb$field_name = :FIELD_NAME", "1"));
  QueryPackage.SetSQL(QStringLiteral("SELECT CAST(rdb$package_header_source AS BLOB SUB_TYPE BINARY) AS header, "
                                     "CAST(rdb$package_body_source AS BLOB SUB_TYPE BINARY) AS body "
                                     "FROM rdb$packages WHERE rdb$package_name = :OBJECT_NAME"));
  QueryPackageFunction.SetSQL(QStringLiteral("SELECT f.rdb$package_name AS package_name FROM rdb$functions f "
                                             "WHERE f.rdb$function_name = :PROCEDURE_NAME AND f.rdb$package_name > '' "
                                             "AND NOT EXISTS (SELECT 1 FROM rdb$functions s WHERE "
                                             "s.rdb$function_name = f.rdb$function_name AND s.rdb$package_name IS NULL)"));

  QueryDomainProperties.SetSQL(
    QStringLiteral("SELECT %1 AS field_type, IIF(f.rdb$null_flag = 1, 'NOT NULL', 'NULL') AS field_nullable, "
                   "CAST(f.rdb$validation_source AS BLOB SUB_TYPE BINARY) AS field_check, "
                   "CAST(f.rdb$default_source AS BLOB SUB_TYPE BINARY) AS field_default_value, %2, %3 "
                   "FROM rdb$fields f LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id "
                   "WHERE f.rdb$field_name = :DOMAIN_NAME")
      .arg(QLatin1String(FieldTypeSQL), QLatin1String(FieldCharsetSQL), QLatin1String(SegmentLengthSQL)));
  QueryExceptionProperties.SetSQL(
    QStringLiteral("SELECT rdb$message AS message FROM rdb$exceptions WHERE rdb$exception_name = :OBJECT_NAME"));
  // The segments in their order: a server may return them in any other.
  QueryIndices.SetSQL(QStringLiteral(
    "SELECT %1, %2, COALESCE(i.rdb$unique_flag, 0) AS unique_flag, IIF(i.rdb$index_type = 1, 'DESC', '') AS index_type, "
    "CAST(i.rdb$expression_source AS BLOB SUB_TYPE BINARY) AS expression_source, "
    "COALESCE(i.rdb$index_inactive, 0) AS index_inactive "
    "FROM rdb$indices i "
    "LEFT JOIN rdb$index_segments s ON s.rdb$index_name = i.rdb$index_name "
    "WHERE i.rdb$index_name = :OBJECT_NAME ORDER BY s.rdb$field_position")
                         .arg(NameAs("i.rdb$relation_name", "relation_name"), NameAs("s.rdb$field_name", "field_name")));
  QueryCollations.SetSQL(QStringLiteral(
    "SELECT c.rdb$collation_name AS collation_name, cs.rdb$character_set_name AS character_set_name, "
    "c.rdb$collation_attributes AS collation_attributes, c.rdb$base_collation_name AS base_collation_name, "
    "c.rdb$specific_attributes AS specific_attributes, "
    "(SELECT FIRST 1 1 FROM rdb$collations b WHERE b.rdb$collation_name = c.rdb$base_collation_name) AS base_found "
    "FROM rdb$collations c JOIN rdb$character_sets cs ON cs.rdb$character_set_id = c.rdb$character_set_id "
    "WHERE c.rdb$collation_name = :OBJECT_NAME AND COALESCE(c.rdb$system_flag, 0) = 0"));

  // One row per privilege, in the order S, I, U, D, X, R, A, G of the codes; the
  // generator joins a grantee's privileges into one statement.
  QueryGrants.SetSQL(QStringLiteral(
    "SELECT %1, p.rdb$user_type AS privilege_user_type, %2, p.rdb$privilege AS privilege_code, "
    "CASE p.rdb$privilege WHEN 'S' THEN 'SELECT' WHEN 'I' THEN 'INSERT' WHEN 'U' THEN 'UPDATE' "
    "WHEN 'D' THEN 'DELETE' WHEN 'X' THEN 'EXECUTE' WHEN 'R' THEN 'REFERENCES' WHEN 'A' THEN 'ALL' "
    "WHEN 'G' THEN 'USAGE' END AS privilege, "
    "%3, COALESCE(p.rdb$grant_option, 0) AS grant_option "
    "FROM rdb$user_privileges p WHERE p.rdb$relation_name = :OBJECT_NAME "
    "AND (CAST(:OBJECT_TYPE AS SMALLINT) IS NULL OR p.rdb$object_type = :OBJECT_TYPE) "
    "ORDER BY p.rdb$user, p.rdb$user_type, p.rdb$grantor, 7, "
    "POSITION(TRIM(p.rdb$privilege) IN 'SIUDXRAG'), p.rdb$field_name")
                        .arg(NameAs("p.rdb$user", "privilege_user"), NameAs("p.rdb$grantor", "privilege_grantor"),
                             NameAs("p.rdb$field_name", "field_name")));
  QueryDataPumpColumns.SetSQL(QStringLiteral("SELECT ") + NameAs("r.rdb$field_name", "name") + QStringLiteral(
    " FROM rdb$relation_fields r "
    "JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
    "WHERE r.rdb$relation_name = :OBJECT_NAME AND f.rdb$computed_blr IS NULL "
    "AND NOT EXISTS (SELECT 1 FROM rdb$field_dimensions d WHERE d.rdb$field_name = f.rdb$field_name) "
    "ORDER BY r.rdb$field_position"));
}

QString TSQLGeneratorDataModule::ObjectCommentSQL(TDBObjectType AObjectType)
{
  struct TCommentTable
  {
    TDBObjectType Kind;
    const char* Table;
    const char* NameColumn;
  };
  static const TCommentTable Tables[] = {
    {otTable, "rdb$relations", "rdb$relation_name"},     {otView, "rdb$relations", "rdb$relation_name"},
    {otProcedure, "rdb$procedures", "rdb$procedure_name"}, {otFunction, "rdb$functions", "rdb$function_name"},
    {otPackage, "rdb$packages", "rdb$package_name"},       {otTrigger, "rdb$triggers", "rdb$trigger_name"},
    {otSequence, "rdb$generators", "rdb$generator_name"},  {otException, "rdb$exceptions", "rdb$exception_name"},
    {otRole, "rdb$roles", "rdb$role_name"},                {otDomain, "rdb$fields", "rdb$field_name"},
    {otIndex, "rdb$indices", "rdb$index_name"},            {otCollation, "rdb$collations", "rdb$collation_name"},
  };
  // A routine of a package may share the name; its description is not this object's.
  const QLatin1String outsidePackages(AObjectType == otProcedure || AObjectType == otFunction
                                        ? " AND rdb$package_name IS NULL"
                                        : "");
  for (const TCommentTable& table : Tables)
    if (table.Kind == AObjectType)
      return QStringLiteral("SELECT CAST(rdb$description AS BLOB SUB_TYPE BINARY) AS comment FROM %1 "
                            "WHERE %2 = :OBJECT_NAME%3")
        .arg(QLatin1String(table.Table), QLatin1String(table.NameColumn), outsidePackages);
  return QString();
}
