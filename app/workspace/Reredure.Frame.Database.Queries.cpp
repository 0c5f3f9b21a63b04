/*
 * Builds the SQL text with which the object frames read Firebird's system tables; nothing here
 * runs a query. Small functions return expressions over an alias or column that the caller
 * supplies, and the larger ones put these into whole SELECTs that take the object's name as the
 * parameter :OBJECT_NAME. Codes are translated inside the SQL by CASE, so rows arrive with
 * readable words and with the object-list kind a double click needs. The privilege queries share
 * one grouping of RDB$USER_PRIVILEGES, on which the column lists inside PrivilegeListSQL rely. The
 * pieces are joined through numbered markers, so the order of the arguments matters more than the
 * order of the markers in the text.
 */
#include "app/workspace/Reredure.Frame.Database.Queries.h"

#include "common/Reredure.Types.h"

#include <QStringList>

QString DependencyTypeSQL(const QString& AColumn, bool ADependedOn)
{
  // Codes 0 to 8 read the same on both sides; the second part adds the rest and the END. There is
  // no ELSE, so an unlisted code gives NULL: 14 is 'GENERATOR' with ADependedOn and NULL without
  // it.
  QString text = QStringLiteral("CASE %1 WHEN 0 THEN 'TABLE' WHEN 1 THEN 'VIEW' WHEN 2 THEN 'TRIGGER' "
                                "WHEN 3 THEN 'COMPUTED COLUMN' WHEN 4 THEN 'CHECK' WHEN 5 THEN 'PROCEDURE' "
                                "WHEN 6 THEN 'INDEX' WHEN 7 THEN 'EXCEPTION' WHEN 8 THEN 'USER' ")
                   .arg(AColumn);
  text += ADependedOn ? QStringLiteral("WHEN 9 THEN 'DOMAIN' WHEN 10 THEN 'INDEX' WHEN 14 THEN 'GENERATOR' "
                                       "WHEN 15 THEN 'UDF' WHEN 17 THEN 'COLLATION' END")
                      : QStringLiteral("WHEN 9 THEN 'COLUMN' WHEN 10 THEN 'INDEX' END");
  return text;
}

QString FieldTypeSQL(const QString& AAlias, const QString& ACharsetAlias, bool ADimensions)
{
  const QString f = AAlias + QLatin1Char('.');
  // RDB$FIELD_LENGTH counts bytes while a declaration counts characters: 80 bytes at 4 bytes per
  // character give 20. Where the join finds no character set, the divisor is 1 and the byte length
  // stands.
  const QString length = QStringLiteral("CAST(%1rdb$field_length / COALESCE(%2.rdb$bytes_per_character, 1) AS INTEGER)")
                           .arg(f, ACharsetAlias);
  // The scale is stored as a negative number, hence the subtraction: precision 10 and scale -2
  // give 'NUMERIC(10, 2)'. The text is filled twice below, once for each word.
  const QString exact = QStringLiteral("'%2(' || %1rdb$field_precision || ', ' || (0 - %1rdb$field_scale) || ')'");
  // The sub type is tested before the type, because an exact numeric is stored in an integer type:
  // type 8 with sub type 1 is NUMERIC, with sub type 0 it falls through to INTEGER. An unlisted
  // type shows its code, as in 'RDB$FIELD_TYPE: 99?', and an unlisted BLOB sub type is called
  // CUSTOM.
  QString text =
    QStringLiteral(
      "CASE WHEN %1rdb$field_type IN (7, 8, 16, 26) AND %1rdb$field_sub_type = 1 THEN %3 "
      "WHEN %1rdb$field_type IN (7, 8, 16, 26) AND %1rdb$field_sub_type = 2 THEN %4 "
      "ELSE CASE %1rdb$field_type "
      "WHEN 7 THEN 'SMALLINT' WHEN 8 THEN 'INTEGER' WHEN 16 THEN 'BIGINT' WHEN 26 THEN 'INT128' "
      "WHEN 9 THEN 'QUAD' WHEN 10 THEN 'FLOAT' WHEN 12 THEN 'DATE' WHEN 13 THEN 'TIME' "
      "WHEN 14 THEN 'CHAR(' || %2 || ')' WHEN 23 THEN 'BOOLEAN' "
      "WHEN 24 THEN 'DECFLOAT(16)' WHEN 25 THEN 'DECFLOAT(32)' WHEN 27 THEN 'DOUBLE PRECISION' "
      "WHEN 28 THEN 'TIME WITH TIME ZONE' WHEN 29 THEN 'TIMESTAMP WITH TIME ZONE' WHEN 35 THEN 'TIMESTAMP' "
      "WHEN 37 THEN 'VARCHAR(' || %2 || ')' WHEN 40 THEN 'CSTRING(' || %2 || ')' WHEN 45 THEN 'BLOB_ID' "
      "WHEN 261 THEN 'BLOB SUB_TYPE ' || CASE %1rdb$field_sub_type WHEN 0 THEN 'BINARY' WHEN 1 THEN 'TEXT' "
      "WHEN 2 THEN 'BLR' WHEN 3 THEN 'ACL' WHEN 5 THEN 'ENCODED' WHEN 6 THEN 'FORMAT' ELSE 'CUSTOM' END "
      "ELSE 'RDB$FIELD_TYPE: ' || %1rdb$field_type || '?' END END")
      .arg(f, length, exact.arg(f, QStringLiteral("NUMERIC")), exact.arg(f, QStringLiteral("DECIMAL")));
  // The bounds are found by the field name under AAlias, which is why they need an RDB$FIELDS row
  // there. A field that is no array has no dimension rows; LIST then gives NULL, and without the
  // COALESCE the whole type text would become NULL too.
  if (!ADimensions)
    return text;
  // LIST gives a BLOB, which would make the whole type text one.
  return QStringLiteral("(%1) || COALESCE(CAST((SELECT LIST(' [' || d.rdb$lower_bound || ':' || d.rdb$upper_bound || ']', '') "
                        "FROM rdb$field_dimensions d WHERE d.rdb$field_name = %2rdb$field_name) AS VARCHAR(200)), '')")
    .arg(text, f);
}

QString TriggerTypeSQL(const QString& AColumn)
{
  // Below 8192 an odd code is a BEFORE trigger and the next even code its AFTER twin: 17 and 18
  // are both INSERT OR UPDATE. The codes from 8192 on are the database triggers, which belong to
  // no table.
  static const std::pair<int, const char*> types[] = {
    {1, "BEFORE INSERT"}, {2, "AFTER INSERT"}, {3, "BEFORE UPDATE"}, {4, "AFTER UPDATE"}, {5, "BEFORE DELETE"},
    {6, "AFTER DELETE"}, {17, "BEFORE INSERT OR UPDATE"}, {18, "AFTER INSERT OR UPDATE"},
    {25, "BEFORE INSERT OR DELETE"}, {26, "AFTER INSERT OR DELETE"}, {27, "BEFORE UPDATE OR DELETE"},
    {28, "AFTER UPDATE OR DELETE"}, {113, "BEFORE INSERT OR UPDATE OR DELETE"}, {114, "AFTER INSERT OR UPDATE OR DELETE"},
    {8192, "ON CONNECT"}, {8193, "ON DISCONNECT"}, {8194, "ON TRANSACTION START"}, {8195, "ON TRANSACTION COMMIT"},
    {8196, "ON TRANSACTION ROLLBACK"}};
  QString text = QStringLiteral("CASE %1").arg(AColumn);
  // The first arg call fills the code and the second the word, each name going into an SQL literal
  // as it is, so a new name must not contain an apostrophe.
  for (const auto& [code, name] : types)
    text += QStringLiteral(" WHEN %1 THEN '%2'").arg(code).arg(QLatin1String(name));
  return text + QStringLiteral(" END");
}

namespace {

// The names of the columns, in name order, on which the group of RDB$USER_PRIVILEGES rows
// under AAlias grants the privilege ACode; NULL when it grants none.
QString PrivilegeColumnsSQL(const QString& AAlias, const QString& ACode)
{
  // The subquery finds the group again by the six columns that GrantsSQL and UserPrivilegesSQL
  // group by; a column dropped from those GROUP BY clauses would make this reference to the outer
  // row invalid. IS NOT DISTINCT FROM lets a NULL grantor or grant option match itself, which =
  // would not. The inner ORDER BY sorts the names before LIST joins them, and SUBSTRING cuts a
  // long list so that the cast to VARCHAR(4000) does not fail on its length.
  return QStringLiteral(
           "(SELECT CAST(SUBSTRING(LIST(c.name, ', ') FROM 1 FOR 4000) AS VARCHAR(4000)) FROM ("
           "SELECT TRIM(f.rdb$field_name) AS name FROM rdb$user_privileges f "
           "WHERE f.rdb$relation_name = %1.rdb$relation_name AND f.rdb$object_type = %1.rdb$object_type "
           "AND f.rdb$user = %1.rdb$user AND f.rdb$user_type = %1.rdb$user_type "
           "AND f.rdb$grantor IS NOT DISTINCT FROM %1.rdb$grantor "
           "AND f.rdb$grant_option IS NOT DISTINCT FROM %1.rdb$grant_option "
           "AND f.rdb$privilege = '%2' AND f.rdb$field_name IS NOT NULL ORDER BY 1) c)")
    .arg(AAlias, ACode);
}

} // namespace

// Turns the one-letter privilege rows of a group into one text. Every word is tested by an
// aggregate of its own, so the order of the array below, not that of the rows, is the order of the
// words.
QString PrivilegeListSQL(const QString& AAlias)
{
  // The rights to change the metadata (GRANT CREATE TABLE ...) come last.
  static const std::pair<const char*, const char*> words[] = {
    {"S", "SELECT"}, {"I", "INSERT"}, {"U", "UPDATE"}, {"D", "DELETE"},    {"X", "EXECUTE"}, {"R", "REFERENCES"},
    {"A", "ALL"},    {"G", "USAGE"},  {"C", "CREATE"}, {"L", "ALTER ANY"}, {"O", "DROP ANY"}};
  // Each missing word gives blanks, which are trimmed away.
  QStringList parts;
  for (const auto& [code, word] : words)
  {
    // For these two a row with a field name grants one column only. The plain word therefore asks
    // for a row without a field name, and a second part lists the columns; a group having both
    // kinds of row shows both, as in "UPDATE, UPDATE (A)".
    const bool columns = code[0] == 'U' || code[0] == 'R';
    // MAX prefers the word to the empty string as soon as one row of the group has the privilege.
    // Each word brings its own leading ", ", which keeps the parts independent of each other.
    parts << QStringLiteral("TRIM(MAX(IIF(%1.rdb$privilege = '%2'%4, ', %3', '')))")
               .arg(AAlias, QLatin1String(code), QLatin1String(word),
                    columns ? QStringLiteral(" AND %1.rdb$field_name IS NULL").arg(AAlias) : QString());
    // Firebird grants these two on single columns too.
    if (columns)
      parts << QStringLiteral("COALESCE(', %1 (' || %2 || ')', '')")
                 .arg(QLatin1String(word), PrivilegeColumnsSQL(AAlias, QLatin1String(code)));
  }
  // Position 3 skips the ", " of the first word found: rows S, and U on the columns A and B, join
  // to ", SELECT, UPDATE (A, B)" and give "SELECT, UPDATE (A, B)".
  return QStringLiteral("SUBSTRING(%1 FROM 3)").arg(parts.join(QStringLiteral(" || ")));
}

QString GrantOptionSQL(const QString& AAlias)
{
  // A NULL option counts as not included, since the comparison is then not true.
  return QStringLiteral("IIF(%1.rdb$grant_option = 1, 'INCLUDED', 'NOT INCLUDED')").arg(AAlias);
}

QString StoredSourceSQL(const QString& AExpression)
{
  return QStringLiteral("CAST(%1 AS BLOB SUB_TYPE BINARY)").arg(AExpression);
}

QString ViewBaseFieldsSQL()
{
  // The first SELECT seeds one row per column of the view, and the second steps to the column it
  // reads, found through the view context and the base field. A step is taken only while nf is
  // NULL, so the first level with a flag ends the walk; a table's column ends it too, having no
  // RDB$VIEW_RELATIONS row. The column's own flag goes before its domain's. The text must open the
  // statement, and its trailing blank separates it from the SELECT that follows.
  return QStringLiteral("WITH RECURSIVE base_fields (col, rel, ctx, base, nf, depth) AS ("
                        "SELECT r.rdb$field_name, r.rdb$relation_name, r.rdb$view_context, r.rdb$base_field, "
                        "COALESCE(r.rdb$null_flag, f.rdb$null_flag), 0 "
                        "FROM rdb$relation_fields r INNER JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
                        "WHERE r.rdb$relation_name = :OBJECT_NAME "
                        "UNION ALL "
                        "SELECT s.col, b.rdb$relation_name, b.rdb$view_context, b.rdb$base_field, "
                        "COALESCE(b.rdb$null_flag, bf.rdb$null_flag), s.depth + 1 "
                        "FROM base_fields s "
                        "INNER JOIN rdb$view_relations vr ON vr.rdb$view_name = s.rel AND vr.rdb$view_context = s.ctx "
                        "INNER JOIN rdb$relation_fields b ON b.rdb$relation_name = vr.rdb$relation_name "
                        "AND b.rdb$field_name = s.base "
                        "INNER JOIN rdb$fields bf ON bf.rdb$field_name = b.rdb$field_source "
                        "WHERE s.nf IS NULL) ");
}

QString ViewColumnNullableSQL(const QString& AColumn)
{
  // MAX skips the NULL flags of the levels passed on the way. If a view's column A reads column B
  // of another view, which reads a NOT NULL table column, the flags are NULL, NULL and 1, and the
  // answer is 'NOT NULL'; if no level has a flag, it is 'NULL'.
  return QStringLiteral("CASE WHEN (SELECT MAX(s.nf) FROM base_fields s WHERE s.col = %1) = 1 "
                        "THEN 'NOT NULL' ELSE 'NULL' END")
    .arg(AColumn);
}

QString RelationTriggersSQL()
{
  // The stored flag says inactive, the result says active: NULL or 0 becomes 1. The system's own
  // triggers are filtered out. The 2 in ORDER BY is the trigger's name, which settles triggers of
  // equal position.
  return QStringLiteral("SELECT t.rdb$trigger_sequence AS trigger_position, %4 AS trigger_name, "
                        "%1 AS trigger_type, CASE WHEN COALESCE(t.rdb$trigger_inactive, 0) = 0 THEN 1 ELSE 0 END AS trigger_active, "
                        "%3 AS trigger_source, %2 AS trigger_description "
                        "FROM rdb$triggers t "
                        "WHERE t.rdb$relation_name = :OBJECT_NAME AND COALESCE(t.rdb$system_flag, 0) = 0 "
                        "ORDER BY t.rdb$trigger_sequence, 2")
    .arg(TriggerTypeSQL(QStringLiteral("t.rdb$trigger_type")), StoredTextSQL(QStringLiteral("t.rdb$description")),
         StoredSourceSQL(QStringLiteral("t.rdb$trigger_source")), StoredNameSQL(QStringLiteral("TRIM(t.rdb$trigger_name)")));
}

QString GrantsSQL(const QString& ACondition)
{
  // A grantee has one row per privilege and column in the table; the GROUP BY folds them into one
  // line, and its columns are those PrivilegeColumnsSQL compares. ACondition is placed inside the
  // WHERE as it stands, so it must be empty or begin with AND, and name the table as u. The 4 in
  // ORDER BY is the grant option.
  return QStringLiteral("SELECT %4 AS privilege_user, %5 AS privilege_grantor, %1 AS privilege, %2 AS grant_option "
                        "FROM rdb$user_privileges u WHERE u.rdb$relation_name = :OBJECT_NAME %3 "
                        "GROUP BY u.rdb$relation_name, u.rdb$object_type, u.rdb$user, u.rdb$user_type, u.rdb$grantor, "
                        "u.rdb$grant_option "
                        "ORDER BY u.rdb$user, u.rdb$user_type, u.rdb$grantor, 4")
    .arg(PrivilegeListSQL(QStringLiteral("u")), GrantOptionSQL(QStringLiteral("u")), ACondition,
         StoredNameSQL(QStringLiteral("TRIM(u.rdb$user)")), StoredNameSQL(QStringLiteral("TRIM(u.rdb$grantor)")));
}

// Translates a catalogue type code into the number of a TDBObjectType value, written into the SQL.
// The first arg call fills the type and name columns; each later call fills the lowest marker
// left, so otTable becomes %3 and otPackage %14, and the calls must keep the order of the markers.
// For code 0 the relation itself is looked up: one without RDB$VIEW_BLR is a table. A relation not
// found or a code not listed gives NULL.
QString ListKindSQL(const QString& ATypeColumn, const QString& ANameColumn)
{
  // Code 0 is a view too in RDB$USER_PRIVILEGES; 19 is a package body.
  return QStringLiteral("CASE %1 WHEN 0 THEN (SELECT IIF(lk.rdb$view_blr IS NULL, %3, %4) FROM rdb$relations lk "
                        "WHERE lk.rdb$relation_name = %2) "
                        "WHEN 1 THEN %4 WHEN 2 THEN %5 WHEN 5 THEN %6 WHEN 6 THEN %7 WHEN 7 THEN %8 WHEN 9 THEN %9 "
                        "WHEN 10 THEN %7 WHEN 13 THEN %10 WHEN 14 THEN %11 WHEN 15 THEN %12 WHEN 17 THEN %13 "
                        "WHEN 18 THEN %14 WHEN 19 THEN %14 END")
    .arg(ATypeColumn, ANameColumn)
    .arg(otTable)
    .arg(otView)
    .arg(otTrigger)
    .arg(otProcedure)
    .arg(otIndex)
    .arg(otException)
    .arg(otDomain)
    .arg(otRole)
    .arg(otSequence)
    .arg(otFunction)
    .arg(otCollation)
    .arg(otPackage);
}

QString UserPrivilegesSQL()
{
  // User type 13 limits the rows to roles, so a user of the same name is not mixed in. The user
  // columns are constant here, yet they stay in the GROUP BY because PrivilegeColumnsSQL refers to
  // them.
  return QStringLiteral("SELECT %4 AS relation_name, %5 AS privilege_grantor, %1 AS privilege, %2 AS grant_option, "
                        "%3 AS object_kind "
                        "FROM rdb$user_privileges u WHERE u.rdb$user = :OBJECT_NAME AND u.rdb$user_type = 13 "
                        "GROUP BY u.rdb$relation_name, u.rdb$object_type, u.rdb$user, u.rdb$user_type, u.rdb$grantor, "
                        "u.rdb$grant_option "
                        "ORDER BY u.rdb$relation_name, u.rdb$object_type, u.rdb$grantor, 4")
    .arg(PrivilegeListSQL(QStringLiteral("u")), GrantOptionSQL(QStringLiteral("u")),
         ListKindSQL(QStringLiteral("u.rdb$object_type"), QStringLiteral("u.rdb$relation_name")),
         StoredNameSQL(QStringLiteral("TRIM(u.rdb$relation_name)")), StoredNameSQL(QStringLiteral("TRIM(u.rdb$grantor)")));
}

QString DependedOnNameSQL(const QString& AAlias)
{
  // A NULL package makes the whole prefix NULL, dot included, and COALESCE then drops it: RUN in
  // package PKG gives "PKG.RUN", RUN alone gives "RUN".
  return QStringLiteral("COALESCE(TRIM(%1.rdb$package_name) || '.', '') || TRIM(%1.rdb$depended_on_name)").arg(AAlias);
}

QString DependedOnObjectSQL(const QString& AAlias)
{
  return QStringLiteral("TRIM(COALESCE(%1.rdb$package_name, %1.rdb$depended_on_name))").arg(AAlias);
}

QString DependedOnKindSQL(const QString& AAlias)
{
  // The package is tested first because the type code of a member is that of the routine, which
  // would lead to a standalone object of that name.
  return QStringLiteral("CASE WHEN %1.rdb$package_name IS NULL THEN %2 ELSE %3 END")
    .arg(AAlias,
         ListKindSQL(AAlias + QLatin1String(".rdb$depended_on_type"), AAlias + QLatin1String(".rdb$depended_on_name")))
    .arg(otPackage);
}

QString DependsOnSQL(const QString& ATypes)
{
  // RDB$DEPENDENCIES has a row for each column used; grouping makes one row per object and LIST
  // gathers the columns, so uses of T.A and T.B show T with "A, B". LIST skips NULLs, so an object
  // used only as a whole has a NULL field_name. The LEFT JOIN keeps objects whose type code has no
  // name in RDB$TYPES. ATypes goes into IN (...) unchanged and must hold at least one code.
  return QStringLiteral(
           "SELECT TRIM(t.rdb$type_name) AS object_type, %1 AS relation_name, "
           "%5 AS field_name, %2 AS object_kind, "
           "%3 AS object_name "
           "FROM rdb$dependencies d "
           "LEFT JOIN rdb$types t ON t.rdb$type = d.rdb$depended_on_type AND t.rdb$field_name = 'RDB$OBJECT_TYPE' "
           "WHERE d.rdb$dependent_name = :OBJECT_NAME AND d.rdb$dependent_type IN (%4) "
           "GROUP BY t.rdb$type_name, d.rdb$package_name, d.rdb$depended_on_name, d.rdb$depended_on_type ORDER BY 1, 2")
    .arg(StoredNameSQL(DependedOnNameSQL(QStringLiteral("d"))), DependedOnKindSQL(QStringLiteral("d")),
         StoredNameSQL(DependedOnObjectSQL(QStringLiteral("d"))), ATypes,
         StoredNamesSQL(QStringLiteral("LIST(TRIM(d.rdb$field_name), ', ')")));
}

QString DependentsSQL(int AType)
{
  // An object that uses several columns has several rows here, which DISTINCT reduces to one.
  return QStringLiteral("SELECT DISTINCT %1 AS dependent_type, %4 AS dependent_name, %2 AS object_kind "
                        "FROM rdb$dependencies d WHERE d.rdb$depended_on_name = :OBJECT_NAME AND d.rdb$depended_on_type = %3 "
                        "ORDER BY 2, 1")
    .arg(DependencyTypeSQL(QStringLiteral("d.rdb$dependent_type"), false),
         ListKindSQL(QStringLiteral("d.rdb$dependent_type"), QStringLiteral("d.rdb$dependent_name")),
         QString::number(AType), StoredNameSQL(QStringLiteral("TRIM(d.rdb$dependent_name)")));
}

// The first half of the union lists what the routine uses, the second what uses it, both one row
// per field in the same column order, since UNION ALL matches columns by position. The outer query
// then groups by object and joins the field names. The second half names its types from RDB$TYPES,
// the first through DependencyTypeSQL.
QString RoutineDependenciesSQL(int AType)
{
  // A use of a packaged routine of the same name is the package's, not this routine's.
  return QStringLiteral(
           "SELECT x.object_type, %7 AS name, %8 AS fields, x.object_kind, %9 AS object_name FROM ("
           "SELECT %1 AS object_type, %2 AS name, TRIM(d.rdb$field_name) AS field_name, "
           "%3 AS object_kind, %4 AS object_name "
           "FROM rdb$dependencies d WHERE d.rdb$dependent_name = :OBJECT_NAME AND d.rdb$dependent_type = %6 "
           "UNION ALL "
           "SELECT TRIM(t.rdb$type_name), TRIM(d.rdb$dependent_name), TRIM(d.rdb$field_name), %5, TRIM(d.rdb$dependent_name) "
           "FROM rdb$dependencies d "
           "LEFT JOIN rdb$types t ON t.rdb$type = d.rdb$dependent_type AND t.rdb$field_name = 'RDB$OBJECT_TYPE' "
           "WHERE d.rdb$depended_on_name = :OBJECT_NAME AND d.rdb$depended_on_type = %6 "
           "AND d.rdb$package_name IS NULL) x "
           "GROUP BY x.object_type, x.name, x.object_kind, x.object_name ORDER BY x.object_type, x.name")
    .arg(DependencyTypeSQL(QStringLiteral("d.rdb$depended_on_type"), true), DependedOnNameSQL(QStringLiteral("d")),
         DependedOnKindSQL(QStringLiteral("d")), DependedOnObjectSQL(QStringLiteral("d")),
         ListKindSQL(QStringLiteral("d.rdb$dependent_type"), QStringLiteral("d.rdb$dependent_name")),
         QString::number(AType), StoredNameSQL(QStringLiteral("x.name")), StoredNamesSQL(QStringLiteral("LIST(x.field_name, ', ')")),
         StoredNameSQL(QStringLiteral("x.object_name")));
}

QString IndexColumnsSQL(const QString& AAlias)
{
  // An index on an expression has no segments, so this gives NULL for it; its text comes from
  // expression_source in IndexFactsSQL.
  return QStringLiteral("(SELECT %2 FROM rdb$index_segments s WHERE s.rdb$index_name = %1.rdb$index_name)")
    .arg(AAlias, StoredNamesSQL(QStringLiteral("LIST(TRIM(s.rdb$field_name), ', ')")));
}

QString IndexFactsSQL(const QString& AAlias)
{
  // NULL flags take the usual meaning: not unique, active, ascending. The items end without a
  // comma, so the caller adds one when more follow.
  return QStringLiteral("CASE WHEN %1.rdb$foreign_key IS NULL THEN 0 ELSE 1 END AS foreign_key, "
                        "COALESCE(%1.rdb$unique_flag, 0) AS unique_flag, "
                        "CASE WHEN COALESCE(%1.rdb$index_inactive, 0) = 0 THEN 1 ELSE 0 END AS index_active, "
                        "CASE WHEN %1.rdb$index_type = 1 THEN 'DESC' ELSE 'ASC' END AS index_type, "
                        "%1.rdb$statistics AS index_statistics, %2 AS description, "
                        "%3 AS expression_source")
    .arg(AAlias, StoredTextSQL(AAlias + QLatin1String(".rdb$description")),
         StoredSourceSQL(AAlias + QLatin1String(".rdb$expression_source")));
}
