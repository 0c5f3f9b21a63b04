// The system-table queries of the documentation. Every one takes the object's name as
// OBJECT_NAME; names come back trimmed, lists of names joined with ", ", both as the
// bytes the catalogue keeps, so that a name the connection's character set cannot hold
// does not fail its object's section.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/workspace/Reredure.Document.Builder.h"
#include "app/workspace/Reredure.Frame.Database.Queries.h"

namespace {

// The type of the field row "f" (or any row with the same type columns) whose character
// set row is "cs". The full variant knows the newer types; with bounds, an array's
// dimensions follow, cut to 20 characters. A length is cast because a division on a
// dialect 1 connection gives a floating-point number.
QString DataTypeSQL(const QString& AAlias, bool AFull, bool ABounds)
{
  // The CASE takes the first branch that matches, so the scaled branches must stay above the plain
  // ones: type 8 with subtype 1, precision 9 and scale -2 gives "NUMERIC(9, 2)", while the same
  // type with a null or zero subtype falls through to "INTEGER". Text lengths are stored in bytes,
  // so 40 bytes at 4 bytes per character give "CHAR(10)"; without a character set row the divisor
  // is 1. Without AFull a newer code reaches the ELSE and shows as "RDB$FIELD_TYPE: 26?". A field
  // without dimensions makes the LIST null, and with it the bracketed text, which COALESCE turns
  // into an empty string.
  QString sql = QStringLiteral(R"SQL(
  (CASE
    WHEN f.rdb$field_type IN (7, 8, 16%1) AND f.rdb$field_sub_type = 1
      THEN 'NUMERIC(' || f.rdb$field_precision || ', ' || (-f.rdb$field_scale) || ')'
    WHEN f.rdb$field_type IN (7, 8, 16%1) AND f.rdb$field_sub_type = 2
      THEN 'DECIMAL(' || f.rdb$field_precision || ', ' || (-f.rdb$field_scale) || ')'
    WHEN f.rdb$field_type = 7 THEN 'SMALLINT'
    WHEN f.rdb$field_type = 8 THEN 'INTEGER'
    WHEN f.rdb$field_type = 16 THEN 'BIGINT'
    WHEN f.rdb$field_type = 9 THEN 'QUAD'
    WHEN f.rdb$field_type = 10 THEN 'FLOAT'
    WHEN f.rdb$field_type = 12 THEN 'DATE'
    WHEN f.rdb$field_type = 13 THEN 'TIME'
    WHEN f.rdb$field_type = 14
      THEN 'CHAR(' || CAST(f.rdb$field_length / COALESCE(cs.rdb$bytes_per_character, 1) AS INTEGER) || ')'
    WHEN f.rdb$field_type = 37
      THEN 'VARCHAR(' || CAST(f.rdb$field_length / COALESCE(cs.rdb$bytes_per_character, 1) AS INTEGER) || ')'
    WHEN f.rdb$field_type = 40
      THEN 'CSTRING(' || CAST(f.rdb$field_length / COALESCE(cs.rdb$bytes_per_character, 1) AS INTEGER) || ')'
    WHEN f.rdb$field_type = 23 THEN 'BOOLEAN'
%2
    WHEN f.rdb$field_type = 27 THEN 'DOUBLE PRECISION'
    WHEN f.rdb$field_type = 28 THEN 'TIME WITH TIME ZONE'
    WHEN f.rdb$field_type = 29 THEN 'TIMESTAMP WITH TIME ZONE'
    WHEN f.rdb$field_type = 35 THEN 'TIMESTAMP'
    WHEN f.rdb$field_type = 45 THEN 'BLOB_ID'
    WHEN f.rdb$field_type = 261 THEN 'BLOB SUB_TYPE ' ||
      CASE f.rdb$field_sub_type
        WHEN 0 THEN 'BINARY' WHEN 1 THEN 'TEXT' WHEN 2 THEN 'BLR' WHEN 3 THEN 'ACL'
        WHEN 5 THEN 'ENCODED' WHEN 6 THEN 'FORMAT' ELSE 'CUSTOM'
      END
    ELSE 'RDB$FIELD_TYPE: ' || f.rdb$field_type || '?'
  END)%3)SQL")
                  .arg(AFull ? QStringLiteral(", 26") : QString(),
                       AFull ? QStringLiteral("    WHEN f.rdb$field_type = 24 THEN 'DECFLOAT(16)'\n"
                                              "    WHEN f.rdb$field_type = 25 THEN 'DECFLOAT(32)'\n"
                                              "    WHEN f.rdb$field_type = 26 THEN 'INT128'")
                             : QString(),
                       ABounds ? QStringLiteral(R"SQL( ||
  COALESCE((SELECT ' [' || CAST(SUBSTRING(LIST(b.bounds, ',') FROM 1 FOR 20) AS VARCHAR(20)) || ']'
            FROM (SELECT d.rdb$lower_bound || ':' || d.rdb$upper_bound AS bounds FROM rdb$field_dimensions d
                  WHERE d.rdb$field_name = f.rdb$field_name ORDER BY d.rdb$dimension) b), ''))SQL")
                               : QString());
  // The text is written for the alias "f" and renamed here in one go, the bounds subquery
  // included; "cs.rdb$" and "d.rdb$" do not contain the searched text and stay as they are. With
  // bounds, the renamed row must have a column rdb$field_name, as the dimensions are looked up by
  // it.
  return sql.replace(QLatin1String("f.rdb$"), AAlias + QLatin1String(".rdb$"));
}

// The field source as a domain name; null for the system's own field sources.
QString DocumentDomainSQL()
{
  // A column declared with a plain type gets a field source that the server names itself, such as
  // RDB$12; showing that as a domain would mislead, so it becomes null. The expression needs a row
  // with the alias "f" in the surrounding query.
  return QStringLiteral("IIF(f.rdb$field_name STARTING WITH 'RDB$', NULL, %1)")
    .arg(StoredNameSQL(QStringLiteral("TRIM(f.rdb$field_name)")));
}

// The column's own default before its domain's, without its leading keyword.
const char DefaultSQL[] = R"SQL(
  (SELECT CAST(SUBSTRING(IIF(UPPER(x.s) STARTING WITH 'DEFAULT', TRIM(SUBSTRING(x.s FROM 8)), x.s) FROM 1 FOR 100)
               AS VARCHAR(400) CHARACTER SET OCTETS)
   FROM (SELECT TRIM(CAST(SUBSTRING(COALESCE(rf.rdb$default_source, f.rdb$default_source) FROM 1 FOR 4000)
                         AS VARCHAR(4000) CHARACTER SET UTF8)) AS s FROM rdb$database) x))SQL";

// Needs the trigger row as "t". The codes pack the phase and up to three events: 17 + 1 is 10010
// in binary, whose last bit 0 means BEFORE, the next two bits 01 INSERT and the two after them 10
// UPDATE. There is no ELSE, so a code that is not listed, such as that of a DDL trigger, gives
// null.
const char DocumentTriggerTypeSQL[] = R"SQL(
  CASE t.rdb$trigger_type
    WHEN 1 THEN 'BEFORE INSERT' WHEN 2 THEN 'AFTER INSERT' WHEN 3 THEN 'BEFORE UPDATE'
    WHEN 4 THEN 'AFTER UPDATE' WHEN 5 THEN 'BEFORE DELETE' WHEN 6 THEN 'AFTER DELETE'
    WHEN 17 THEN 'BEFORE INSERT OR UPDATE' WHEN 18 THEN 'AFTER INSERT OR UPDATE'
    WHEN 25 THEN 'BEFORE INSERT OR DELETE' WHEN 26 THEN 'AFTER INSERT OR DELETE'
    WHEN 27 THEN 'BEFORE UPDATE OR DELETE' WHEN 28 THEN 'AFTER UPDATE OR DELETE'
    WHEN 113 THEN 'BEFORE INSERT OR UPDATE OR DELETE' WHEN 114 THEN 'AFTER INSERT OR UPDATE OR DELETE'
    WHEN 8192 THEN 'ON CONNECT' WHEN 8193 THEN 'ON DISCONNECT' WHEN 8194 THEN 'ON TRANSACTION START'
    WHEN 8195 THEN 'ON TRANSACTION COMMIT' WHEN 8196 THEN 'ON TRANSACTION ROLLBACK'
  END)SQL";

// The segments of the index "i.name", in their order.
QString SegmentsSQL(const QString& AIndexName)
{
  // AIndexName is an SQL expression of the surrounding query, not a quoted name, and must not use
  // the aliases "s" or "g", which are taken in here. The rows are sorted in the derived table
  // because LIST joins them in the order they arrive; sorted outside, the key (DEPT, EMP) could
  // come out as "EMP, DEPT". An index on an expression has no segments and gives null.
  return QStringLiteral("(SELECT %2 FROM (SELECT TRIM(s.rdb$field_name) AS name FROM rdb$index_segments s "
                        "WHERE s.rdb$index_name = %1 ORDER BY s.rdb$field_position) g)")
    .arg(AIndexName, StoredNamesSQL(QStringLiteral("LIST(g.name, ', ')")));
}

// Goes directly after a FROM whose row is "rf" and supplies the "f" and "cs" that DataTypeSQL,
// DocumentDomainSQL and DefaultSQL read. The character set is joined outer, since numbers and
// dates have none and their columns would otherwise vanish from the list.
const char FieldJoinsSQL[] = R"SQL(
  JOIN rdb$fields f ON f.rdb$field_name = rf.rdb$field_source
  LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id)SQL";

// What the object of the dependency type codes ATypes ("1") depends on, the depended-on
// kind named by rdb$types; a member of a package by PACKAGE.MEMBER.
QString DocumentDependsOnSQL(const QString& ATypes)
{
  // The catalogue keeps one row per column used, and the grouping folds them: a view reading
  // EMP.ID and EMP.NAME gives one row for EMP with both columns listed. A use of the whole object
  // has a null field name, which LIST passes over, so the list is null when there is nothing else.
  // The outer join to rdb$types keeps a dependency whose kind has no name there. ATypes goes into
  // the text as it is and must be a list of numbers.
  return QStringLiteral(R"SQL(
SELECT TRIM(ty.rdb$type_name), %1, %3
FROM rdb$dependencies d
LEFT JOIN rdb$types ty ON ty.rdb$field_name = 'RDB$OBJECT_TYPE' AND ty.rdb$type = d.rdb$depended_on_type
WHERE d.rdb$dependent_name = :OBJECT_NAME AND d.rdb$dependent_type IN (%2)
GROUP BY 1, 2
ORDER BY 1, 2)SQL")
    .arg(StoredNameSQL(DependedOnNameSQL(QStringLiteral("d"))), ATypes,
         StoredNamesSQL(QStringLiteral("LIST(DISTINCT TRIM(d.rdb$field_name), ', ')")));
}

// The foreign key rows "c" with their columns matched to the referenced ones.
const char ForeignKeyJoinsSQL[] = R"SQL(
FROM rdb$relation_constraints c
JOIN rdb$ref_constraints rc ON rc.rdb$constraint_name = c.rdb$constraint_name
JOIN rdb$relation_constraints pc ON pc.rdb$constraint_name = rc.rdb$const_name_uq
JOIN rdb$index_segments s ON s.rdb$index_name = c.rdb$index_name
JOIN rdb$index_segments ps ON ps.rdb$index_name = pc.rdb$index_name AND ps.rdb$field_position = s.rdb$field_position)SQL";

// The outer joins, with their rows required in the WHERE clause, make the server start
// from the relation's own constraints: joined plainly, it may read the segments or the
// checks of every relation and look each one's constraint up.
QString KeySegmentsSQL(const QString& AType)
{
  // Gives one row per key column. Stored positions count from 0, so UNIQUE (A, B) comes out as 1 A
  // and 2 B, and the numbers start again with the next constraint; sorting by constraint name
  // first keeps the columns of one constraint together. The test for null takes back the rows that
  // the outer join adds, so the result is that of an inner join.
  return QStringLiteral(R"SQL(
SELECT s.rdb$field_position + 1, %2, %3
FROM rdb$relation_constraints c
LEFT JOIN rdb$index_segments s ON s.rdb$index_name = c.rdb$index_name
WHERE c.rdb$relation_name = :OBJECT_NAME AND c.rdb$constraint_type = '%1' AND s.rdb$index_name IS NOT NULL
ORDER BY c.rdb$constraint_name, s.rdb$field_position)SQL")
    .arg(AType, StoredNameSQL(QStringLiteral("TRIM(c.rdb$constraint_name)")), StoredNameSQL(QStringLiteral("TRIM(s.rdb$field_name)")));
}

// Where KeySegmentsSQL starts from a relation and gives a row per column, this starts from one
// constraint and gives a single row: its relation and its columns as one list. A constraint of
// another type gives no row at all.
QString ConstraintSegmentsSQL(const QString& AType)
{
  return QStringLiteral(R"SQL(
SELECT %3, %1
FROM rdb$relation_constraints c
WHERE c.rdb$constraint_name = :OBJECT_NAME AND c.rdb$constraint_type = '%2')SQL")
    .arg(SegmentsSQL(QStringLiteral("c.rdb$index_name")), AType, StoredNameSQL(QStringLiteral("TRIM(c.rdb$relation_name)")));
}

// The key positions of the column "rf" in the relation's constraints of the type; a listed
// sum is cast back to a whole number, as a dialect 1 connection adds in floating point.
QString KeyPositionsSQL(const QString& AType, bool AList)
{
  // A subquery used as a value may return one row at most, and a column can belong to several
  // constraints, so both forms aggregate. A column that is first in one foreign key and second in
  // another lists both 1 and 2, and DISTINCT keeps two first places from showing as "1, 1". A
  // relation has at most one primary key, so MIN just picks its position. A column outside such
  // constraints gets null. The surrounding query must supply "rf".
  return QStringLiteral(R"SQL(
  (SELECT %1
   FROM rdb$relation_constraints c JOIN rdb$index_segments s ON s.rdb$index_name = c.rdb$index_name
   WHERE c.rdb$relation_name = rf.rdb$relation_name AND c.rdb$constraint_type = '%2'
     AND s.rdb$field_name = rf.rdb$field_name))SQL")
    .arg(AList ? QStringLiteral("LIST(DISTINCT CAST(s.rdb$field_position + 1 AS INTEGER), ', ')") : QStringLiteral("MIN(s.rdb$field_position + 1)"),
         AType);
}

// One row per name, kind, grantor and grant option: objects or grantees of one name but
// of other kinds keep rows of their own.
QString PrivilegesQuery(const QString& ANameColumn, const QString& AKindColumn, const QString& AWhere)
{
  // Each privilege is a catalogue row of its own, so the grouping gathers those of one grant into
  // one list. ANameColumn and AKindColumn are also sorted by, outside any aggregate, so they must
  // be among the grouped columns; the 4 in ORDER BY is the grant option, the fourth column
  // selected.
  return QStringLiteral("SELECT %6, %7, %3, %4 FROM rdb$user_privileges p WHERE %5 "
                        "GROUP BY p.rdb$relation_name, p.rdb$object_type, p.rdb$user, p.rdb$user_type, p.rdb$grantor, "
                        "p.rdb$grant_option ORDER BY %1, %2, p.rdb$grantor, 4")
    .arg(ANameColumn, AKindColumn, PrivilegeListSQL(QStringLiteral("p")), GrantOptionSQL(QStringLiteral("p")), AWhere,
         StoredNameSQL(QStringLiteral("TRIM(%1)").arg(ANameColumn)), StoredNameSQL(QStringLiteral("TRIM(p.rdb$grantor)")));
}

// Lists just the users of the object, unlike BothDirectionsSQL, and without what they use, since a
// sequence or an exception has no columns. Nothing is grouped: each catalogue row gives a row. The
// type code is matched as well as the name because objects of different kinds may share a name.
QString SequenceOrExceptionDependencies(int AType)
{
  // The code is turned into a string so that all three texts go in with one arg call, which does
  // not look for placeholders inside the texts it inserts.
  return QStringLiteral("SELECT %1, %3 FROM rdb$dependencies d "
                        "WHERE d.rdb$depended_on_name = :OBJECT_NAME AND d.rdb$depended_on_type = %2 "
                        "ORDER BY d.rdb$dependent_name")
    .arg(DependencyTypeSQL(QStringLiteral("d.rdb$dependent_type"), false), QString::number(AType),
         StoredNameSQL(QStringLiteral("TRIM(d.rdb$dependent_name)")));
}

// What the object of the dependency type codes ATypes ("5") depends on, then the users
// that the condition AUsedBy picks, each with what it uses (AUsed) listed.
QString BothDirectionsSQL(const QString& ATypes, const QString& AUsed, const QString& AUsedBy)
{
  // Both halves must keep the same three columns: kind, name, list. Each GROUP BY belongs to its
  // own half, but the closing ORDER BY sorts the whole union. UNION ALL keeps two rows for an
  // object that both uses this one and is used by it. AUsedBy is a complete condition on "d" and
  // has to name OBJECT_NAME itself, as nothing else in the second half ties it to the object.
  return QStringLiteral(R"SQL(
SELECT %1, %2, %6
FROM rdb$dependencies d
WHERE d.rdb$dependent_name = :OBJECT_NAME AND d.rdb$dependent_type IN (%3)
GROUP BY 1, 2
UNION ALL
SELECT TRIM(ty.rdb$type_name), %7, %4
FROM rdb$dependencies d
LEFT JOIN rdb$types ty ON ty.rdb$field_name = 'RDB$OBJECT_TYPE' AND ty.rdb$type = d.rdb$dependent_type
WHERE %5
GROUP BY 1, 2
ORDER BY 1, 2)SQL")
    .arg(DependencyTypeSQL(QStringLiteral("d.rdb$depended_on_type"), true), StoredNameSQL(DependedOnNameSQL(QStringLiteral("d"))),
         ATypes, StoredNamesSQL(QStringLiteral("LIST(DISTINCT %1, ', ')").arg(AUsed)), AUsedBy,
         StoredNamesSQL(QStringLiteral("LIST(DISTINCT TRIM(d.rdb$field_name), ', ')")),
         StoredNameSQL(QStringLiteral("TRIM(d.rdb$dependent_name)")));
}

} // namespace

namespace DocumentQueries {

// A column's own null flag, default and collation come before its domain's. When both null flags
// are null the comparison is unknown and IIF takes its second value, "NULL". Collation numbers are
// unique just within a character set, so the join needs both ids; by the collation id alone, one
// column would match the collations of several sets and be repeated.
QString Columns()
{
  // The joins of placeholder 7 must come before the collation join, which already refers to "f".
  // The placeholders are numbered by argument, not by place: 9, the column's name, stands between
  // the key positions and the data type.
  return QStringLiteral(R"SQL(
SELECT rf.rdb$field_position + 1, %1, %2, %3, %9, %4, %5,
  IIF(COALESCE(rf.rdb$null_flag, f.rdb$null_flag) = 1, 'NOT NULL', 'NULL'), %6, TRIM(cs.rdb$character_set_name), TRIM(co.rdb$collation_name),
  IIF(f.rdb$computed_source IS NULL, '', 'X'), %8
FROM rdb$relation_fields rf %7
LEFT JOIN rdb$collations co ON co.rdb$character_set_id = f.rdb$character_set_id
  AND co.rdb$collation_id = COALESCE(rf.rdb$collation_id, f.rdb$collation_id)
WHERE rf.rdb$relation_name = :OBJECT_NAME
ORDER BY rf.rdb$field_position)SQL")
    .arg(KeyPositionsSQL(QStringLiteral("PRIMARY KEY"), false), KeyPositionsSQL(QStringLiteral("FOREIGN KEY"), true),
         KeyPositionsSQL(QStringLiteral("UNIQUE"), true), DataTypeSQL(QStringLiteral("f"), true, true),
         DocumentDomainSQL(), QLatin1String(DefaultSQL), QLatin1String(FieldJoinsSQL),
         StoredTextSQL(QStringLiteral("rf.rdb$description")), StoredNameSQL(QStringLiteral("TRIM(rf.rdb$field_name)")));
}

// The expression is kept in the field source row, not in the column's. The position is counted
// from 1 as in Columns, so a row here can be matched to the "X" there. A relation without computed
// columns gives an empty result.
QString ComputedColumns()
{
  return QStringLiteral(R"SQL(
SELECT rf.rdb$field_position + 1, %2, %1
FROM rdb$relation_fields rf JOIN rdb$fields f ON f.rdb$field_name = rf.rdb$field_source
WHERE rf.rdb$relation_name = :OBJECT_NAME AND f.rdb$computed_source IS NOT NULL
ORDER BY rf.rdb$field_position)SQL")
    .arg(StoredSourceSQL(QStringLiteral("f.rdb$computed_source")), StoredNameSQL(QStringLiteral("TRIM(rf.rdb$field_name)")));
}

QString PrimaryKey()
{
  return KeySegmentsSQL(QStringLiteral("PRIMARY KEY"));
}

// One row per pair of columns, matched by position in the two indices. FOREIGN KEY (A, B)
// REFERENCES T (X, Y) gives A with X and B with Y; without the match on position, each column
// would pair with both and give four rows. The referenced constraint may be a primary key or a
// unique one. The update and delete rules are repeated on each row of a key.
QString ForeignKeys()
{
  return QStringLiteral(R"SQL(
SELECT s.rdb$field_position + 1, %2, %3, %4,
  %5, TRIM(rc.rdb$update_rule), TRIM(rc.rdb$delete_rule) %1
WHERE c.rdb$relation_name = :OBJECT_NAME AND c.rdb$constraint_type = 'FOREIGN KEY'
ORDER BY c.rdb$constraint_name, s.rdb$field_position)SQL")
    .arg(QLatin1String(ForeignKeyJoinsSQL), StoredNameSQL(QStringLiteral("TRIM(c.rdb$constraint_name)")),
         StoredNameSQL(QStringLiteral("TRIM(s.rdb$field_name)")), StoredNameSQL(QStringLiteral("TRIM(pc.rdb$relation_name)")),
         StoredNameSQL(QStringLiteral("TRIM(ps.rdb$field_name)")));
}

// Outer joins for the reason KeySegmentsSQL gives.
QString Checks()
{
  // The server enforces a check with two triggers of the same source, one before insert and one
  // before update. Taking just type 1 lists each check once. The type is tested in the join, so
  // the null test in the WHERE clause also drops the rows left without a matching trigger.
  return QStringLiteral(R"SQL(
SELECT %2, %1
FROM rdb$relation_constraints c
LEFT JOIN rdb$check_constraints cc ON cc.rdb$constraint_name = c.rdb$constraint_name
LEFT JOIN rdb$triggers t ON t.rdb$trigger_name = cc.rdb$trigger_name AND t.rdb$trigger_type = 1
WHERE c.rdb$relation_name = :OBJECT_NAME AND c.rdb$constraint_type = 'CHECK' AND t.rdb$trigger_name IS NOT NULL
ORDER BY c.rdb$constraint_name)SQL")
    .arg(StoredSourceSQL(QStringLiteral("t.rdb$trigger_source")), StoredNameSQL(QStringLiteral("TRIM(c.rdb$constraint_name)")));
}

// A relation may have several unique constraints, so a position alone does not identify a row
// here; the constraint's name does, together with it.
QString Uniques()
{
  return KeySegmentsSQL(QStringLiteral("UNIQUE"));
}

// An index that belongs to a constraint is shown, and sorted, under the constraint's name. The
// outer join keeps the indices that belong to none; their constraint type is null, which leaves
// the primary key mark empty. A null inactive flag counts as active, and a null index type as
// ascending. An index on an expression has null for its columns and fills the last column instead.
QString Indices()
{
  return QStringLiteral(R"SQL(
SELECT i.rdb$index_id, %4, %1,
  IIF(c.rdb$constraint_type = 'PRIMARY KEY', 'X', ''), IIF(i.rdb$foreign_key IS NULL, '', 'X'),
  IIF(i.rdb$unique_flag = 1, 'X', ''), IIF(COALESCE(i.rdb$index_inactive, 0) = 0, 'X', ''),
  IIF(i.rdb$index_type = 1, 'DESC', 'ASC'), %2, %3
FROM rdb$indices i
LEFT JOIN rdb$relation_constraints c ON c.rdb$index_name = i.rdb$index_name
WHERE i.rdb$relation_name = :OBJECT_NAME
ORDER BY 2)SQL")
    .arg(SegmentsSQL(QStringLiteral("i.rdb$index_name")), StoredTextSQL(QStringLiteral("i.rdb$description"), LongStoredTextLength),
         StoredSourceSQL(QStringLiteral("i.rdb$expression_source")),
         StoredNameSQL(QStringLiteral("TRIM(COALESCE(c.rdb$constraint_name, i.rdb$index_name))")));
}

// The sequence number is the order in which triggers of the same event fire, so the table reads in
// firing order; triggers with equal numbers come in no fixed order. A null system flag counts as a
// user's trigger.
QString Triggers()
{
  // The triggers of check constraints belong to the constraints.
  return QStringLiteral(R"SQL(
SELECT t.rdb$trigger_sequence, %4, %1, IIF(COALESCE(t.rdb$trigger_inactive, 0) = 0, 'X', ''),
  %3, %2
FROM rdb$triggers t
WHERE t.rdb$relation_name = :OBJECT_NAME AND COALESCE(t.rdb$system_flag, 0) = 0
  AND NOT EXISTS (SELECT 1 FROM rdb$check_constraints cc WHERE cc.rdb$trigger_name = t.rdb$trigger_name)
ORDER BY t.rdb$trigger_sequence)SQL")
    .arg(QLatin1String(DocumentTriggerTypeSQL), StoredTextSQL(QStringLiteral("t.rdb$description"), LongStoredTextLength),
         StoredSourceSQL(QStringLiteral("t.rdb$trigger_source")), StoredNameSQL(QStringLiteral("TRIM(t.rdb$trigger_name)")));
}

// Foreign keys that reference the relation are not in rdb$dependencies, so the first half finds
// them through the constraints: "c" is the referencing key and "pc" the referenced one in this
// relation. A key FK_LOG of EMP_LOG shows as "FK_LOG (EMP_LOG)" with its own columns. The second
// half adds the objects that use the relation, one row for each with the columns used. The last
// ORDER BY sorts both halves together.
QString Dependencies()
{
  return QStringLiteral(R"SQL(
SELECT TRIM(c.rdb$constraint_type), %2, %1
FROM rdb$relation_constraints c
JOIN rdb$ref_constraints rc ON rc.rdb$constraint_name = c.rdb$constraint_name
JOIN rdb$relation_constraints pc ON pc.rdb$constraint_name = rc.rdb$const_name_uq
WHERE pc.rdb$relation_name = :OBJECT_NAME
UNION ALL
SELECT TRIM(ty.rdb$type_name), %3, %4
FROM rdb$dependencies d
LEFT JOIN rdb$types ty ON ty.rdb$field_name = 'RDB$OBJECT_TYPE' AND ty.rdb$type = d.rdb$dependent_type
WHERE d.rdb$depended_on_name = :OBJECT_NAME AND d.rdb$depended_on_type = 0
GROUP BY 1, 2
ORDER BY 1, 2)SQL")
    .arg(SegmentsSQL(QStringLiteral("c.rdb$index_name")),
         StoredNameSQL(QStringLiteral("TRIM(c.rdb$constraint_name) || ' (' || TRIM(c.rdb$relation_name) || ')'")),
         StoredNameSQL(QStringLiteral("TRIM(d.rdb$dependent_name)")),
         StoredNamesSQL(QStringLiteral("LIST(DISTINCT TRIM(d.rdb$field_name), ', ')")));
}

// The object is what is granted, and the rows are named by who received it. This query takes a
// second parameter, OBJECT_TYPE, because a name alone may belong to objects of several kinds; the
// CAST gives that parameter a definite type when the statement is prepared.
QString Grants()
{
  return PrivilegesQuery(QStringLiteral("p.rdb$user"), QStringLiteral("p.rdb$user_type"),
                         QStringLiteral("p.rdb$relation_name = :OBJECT_NAME AND p.rdb$object_type = CAST(:OBJECT_TYPE AS INTEGER)"));
}

// ViewBaseFieldsSQL defines base_fields and has to stand before the SELECT. The rows of depth 0
// are the ones shown, joined back to the catalogue by relation and column; without that condition,
// rows of other depths would appear as columns too. The computed flag is 0 or 1 here, not the "X"
// that Columns gives.
QString ViewColumns()
{
  return ViewBaseFieldsSQL() + QStringLiteral(R"SQL(
SELECT rf.rdb$field_position + 1, %7, %1, %2, TRIM(cs.rdb$character_set_name),
  %6, IIF(f.rdb$computed_source IS NULL, 0, 1), %3,
  %5
FROM base_fields v
JOIN rdb$relation_fields rf ON rf.rdb$relation_name = v.rel AND rf.rdb$field_name = v.col %4
WHERE v.depth = 0
ORDER BY rf.rdb$field_position)SQL")
    .arg(DataTypeSQL(QStringLiteral("f"), false, true), DocumentDomainSQL(), QLatin1String(DefaultSQL),
         QLatin1String(FieldJoinsSQL), StoredTextSQL(QStringLiteral("rf.rdb$description")),
         ViewColumnNullableSQL(QStringLiteral("rf.rdb$field_name")), StoredNameSQL(QStringLiteral("TRIM(rf.rdb$field_name)")));
}

QString ViewDependencies()
{
  return DocumentDependsOnSQL(QStringLiteral("1"));
}

// A packaged procedure may have the same name as a standalone one, and the test on the package
// name keeps its parameters out. Inputs are type 0 and so sort before the outputs, each group in
// its own order.
QString ProcedureParameters()
{
  return QStringLiteral(R"SQL(
SELECT IIF(pp.rdb$parameter_type = 0, 'IN', 'OUT'), %4, %1, %2,
  %3
FROM rdb$procedure_parameters pp
JOIN rdb$fields f ON f.rdb$field_name = pp.rdb$field_source
LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id
WHERE pp.rdb$procedure_name = :OBJECT_NAME AND pp.rdb$package_name IS NULL
ORDER BY pp.rdb$parameter_type, pp.rdb$parameter_number)SQL")
    .arg(DataTypeSQL(QStringLiteral("f"), false, true), DocumentDomainSQL(), StoredTextSQL(QStringLiteral("pp.rdb$description")),
         StoredNameSQL(QStringLiteral("TRIM(pp.rdb$parameter_name)")));
}

// The returned value is an argument without a name, which is how it is told apart. The sort is on
// the label itself: "IN" comes before "OUT", so the result stands last whatever its position
// number. As in ProcedureParameters, arguments of packaged functions are kept out.
QString FunctionParameters()
{
  return QStringLiteral(R"SQL(
SELECT IIF(a.rdb$argument_name IS NULL, 'OUT', 'IN'), %4, %1, %2,
  %3
FROM rdb$function_arguments a
JOIN rdb$fields f ON f.rdb$field_name = a.rdb$field_source
LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id
WHERE a.rdb$function_name = :OBJECT_NAME AND a.rdb$package_name IS NULL
ORDER BY 1, a.rdb$argument_position)SQL")
    .arg(DataTypeSQL(QStringLiteral("f"), false, true), DocumentDomainSQL(), StoredTextSQL(QStringLiteral("a.rdb$description")),
         StoredNameSQL(QStringLiteral("TRIM(a.rdb$argument_name)")));
}

// A use of a packaged routine of the routine's name is the package's, not the routine's.
QString ProcedureDependencies(const QString& ATypes)
{
  // The same codes serve both directions: "5" picks the rows where the routine is the dependent
  // one, then those where it is depended on. The condition is filled in before it is handed over
  // as a finished text.
  return BothDirectionsSQL(ATypes, QStringLiteral("TRIM(d.rdb$field_name)"),
                           QStringLiteral("d.rdb$depended_on_name = :OBJECT_NAME AND d.rdb$depended_on_type IN (%1) "
                                          "AND d.rdb$package_name IS NULL")
                             .arg(ATypes));
}

// The catalogue names the package of a used member beside the member, never the package
// as the used object; each user lists the members it uses.
QString PackageDependencies()
{
  // What a package uses is recorded under two type codes, and the grouping merges an object found
  // under both. A procedure that calls PKG.A and PKG.B gives one row listing both names, not two
  // rows.
  return BothDirectionsSQL(QStringLiteral("18, 19"), DependedOnNameSQL(QStringLiteral("d")),
                           QStringLiteral("d.rdb$package_name = :OBJECT_NAME"));
}

// Both sources come as two columns of one row; a package without a body has null in the second.
QString Package()
{
  return QStringLiteral("SELECT %1, %2 FROM rdb$packages p WHERE p.rdb$package_name = :OBJECT_NAME")
    .arg(StoredSourceSQL(QStringLiteral("p.rdb$package_header_source")),
         StoredSourceSQL(QStringLiteral("p.rdb$package_body_source")));
}

QString Trigger()
{
  return QStringLiteral("SELECT %1 FROM rdb$triggers t WHERE t.rdb$trigger_name = :OBJECT_NAME")
    .arg(StoredSourceSQL(QStringLiteral("t.rdb$trigger_source")));
}

// A trigger on a database event belongs to no relation, so its second column is null. The activity
// mark follows the rule in Triggers: null or 0 is active.
QString TriggerProperties()
{
  return QStringLiteral("SELECT t.rdb$trigger_sequence, %3, %1, "
                        "IIF(COALESCE(t.rdb$trigger_inactive, 0) = 0, 'X', ''), %2 "
                        "FROM rdb$triggers t WHERE t.rdb$trigger_name = :OBJECT_NAME")
    .arg(QLatin1String(DocumentTriggerTypeSQL), StoredTextSQL(QStringLiteral("t.rdb$description"), LongStoredTextLength),
         StoredNameSQL(QStringLiteral("TRIM(t.rdb$relation_name)")));
}

QString TriggerDependencies()
{
  return DocumentDependsOnSQL(QStringLiteral("2"));
}

// The sequence is an identifier inside GEN_ID and cannot be passed as a parameter, so its name
// becomes part of the text, quoted for the dialect, and OBJECT_NAME is not used. The step of 0
// reads the value without advancing the sequence. RDB$DATABASE has a single row, so one value
// comes back. The text differs for each sequence, so a statement prepared for one cannot serve
// another.
QString GeneratorProperties(const QString& ASequenceName, int ASQLDialect)
{
  return QStringLiteral("SELECT GEN_ID(%1, 0) AS sequence_value FROM RDB$DATABASE")
    .arg(MainDataModule()->QuotedName(ASequenceName, ASQLDialect));
}

QString GeneratorDependencies()
{
  return SequenceOrExceptionDependencies(14);
}

QString ExceptionDependencies()
{
  return SequenceOrExceptionDependencies(7);
}

QString ExceptionProperties()
{
  return QStringLiteral("SELECT e.rdb$exception_number, %1 FROM rdb$exceptions e WHERE e.rdb$exception_name = :OBJECT_NAME")
    .arg(StoredTextSQL(QStringLiteral("e.rdb$message"), 1021));
}

QString RoleProperties()
{
  return QStringLiteral("SELECT %2, %1 FROM rdb$roles r WHERE r.rdb$role_name = :OBJECT_NAME")
    .arg(StoredTextSQL(QStringLiteral("r.rdb$description"), LongStoredTextLength), StoredNameSQL(QStringLiteral("TRIM(r.rdb$owner_name)")));
}

// The reverse of Grants: the role is the grantee, and the rows are named by the objects it has
// rights on. The test on the user type keeps out the grants of a user who has the same name as the
// role. Who holds the role is not in this list.
QString RoleDependencies()
{
  return PrivilegesQuery(QStringLiteral("p.rdb$relation_name"), QStringLiteral("p.rdb$object_type"),
                         QStringLiteral("p.rdb$user = :OBJECT_NAME AND p.rdb$user_type = 13"));
}

// A domain is itself a row of rdb$fields, so its flag, default and collation are read directly,
// with no column to override them. The outer joins keep domains without a character set, and the
// collation is matched by both ids as in Columns.
QString DomainProperties()
{
  return QStringLiteral(R"SQL(
SELECT %1, TRIM(cs.rdb$character_set_name), TRIM(co.rdb$collation_name),
  IIF(f.rdb$null_flag = 1, 'NOT NULL', 'NULL'), %2, %3
FROM rdb$fields f
LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = f.rdb$character_set_id
LEFT JOIN rdb$collations co ON co.rdb$character_set_id = f.rdb$character_set_id AND co.rdb$collation_id = f.rdb$collation_id
WHERE f.rdb$field_name = :OBJECT_NAME)SQL")
    .arg(DataTypeSQL(QStringLiteral("f"), false, true), StoredSourceSQL(QStringLiteral("f.rdb$validation_source")),
         StoredSourceSQL(QStringLiteral("f.rdb$default_source")));
}

// A table's columns have no base field, so they fall into one group: a domain used by two columns
// of EMP gives one TABLE row for EMP that lists both.
QString DomainDependencies()
{
  return QStringLiteral(R"SQL(
SELECT IIF(rf.rdb$base_field IS NULL, 'TABLE', 'VIEW'), %1, %2
FROM rdb$relation_fields rf
WHERE rf.rdb$field_source = :OBJECT_NAME
GROUP BY rf.rdb$base_field, rf.rdb$relation_name
ORDER BY 1, 2)SQL")
    .arg(StoredNameSQL(QStringLiteral("TRIM(rf.rdb$relation_name)")),
         StoredNamesSQL(QStringLiteral("LIST(TRIM(rf.rdb$field_name), ', ')")));
}

// Gives one row when the constraint is a primary key and none otherwise, as do the other
// Constraint queries for their own types.
QString ConstraintPrimaryKey()
{
  return ConstraintSegmentsSQL(QStringLiteral("PRIMARY KEY"));
}

QString ConstraintForeignKeys()
{
  // One row per column pair, as in ForeignKeys, but led by the relation that owns the key. The
  // position is sorted by without being shown, so the pairs keep the order of the key.
  return QStringLiteral(R"SQL(
SELECT %2, %3, %4, %5,
  TRIM(rc.rdb$update_rule), TRIM(rc.rdb$delete_rule) %1
WHERE c.rdb$constraint_name = :OBJECT_NAME AND c.rdb$constraint_type = 'FOREIGN KEY'
ORDER BY s.rdb$field_position)SQL")
    .arg(QLatin1String(ForeignKeyJoinsSQL), StoredNameSQL(QStringLiteral("TRIM(c.rdb$relation_name)")),
         StoredNameSQL(QStringLiteral("TRIM(s.rdb$field_name)")), StoredNameSQL(QStringLiteral("TRIM(pc.rdb$relation_name)")),
         StoredNameSQL(QStringLiteral("TRIM(ps.rdb$field_name)")));
}

// Unlike Checks, this does not pick one trigger type: each trigger behind the check has its row,
// and the type column tells them apart although the source is the same.
QString ConstraintChecks()
{
  return QStringLiteral(R"SQL(
SELECT %3, %1, %2
FROM rdb$relation_constraints c
JOIN rdb$check_constraints cc ON cc.rdb$constraint_name = c.rdb$constraint_name
JOIN rdb$triggers t ON t.rdb$trigger_name = cc.rdb$trigger_name
WHERE c.rdb$constraint_name = :OBJECT_NAME AND c.rdb$constraint_type = 'CHECK'
ORDER BY t.rdb$relation_name)SQL")
    .arg(QLatin1String(DocumentTriggerTypeSQL), StoredSourceSQL(QStringLiteral("t.rdb$trigger_source")),
         StoredNameSQL(QStringLiteral("TRIM(t.rdb$relation_name)")));
}

QString ConstraintUniques()
{
  return ConstraintSegmentsSQL(QStringLiteral("UNIQUE"));
}

// The name is matched against the index itself. Indices may show a constraint's name in its place,
// and that name finds nothing here when the two differ.
QString Index()
{
  return QStringLiteral(R"SQL(
SELECT %4, %1, IIF(i.rdb$unique_flag = 1, 'X', ''),
  IIF(COALESCE(i.rdb$index_inactive, 0) = 0, 'X', ''), %2, %3
FROM rdb$indices i
WHERE i.rdb$index_name = :OBJECT_NAME)SQL")
    .arg(SegmentsSQL(QStringLiteral("i.rdb$index_name")), StoredTextSQL(QStringLiteral("i.rdb$description"), LongStoredTextLength),
         StoredSourceSQL(QStringLiteral("i.rdb$expression_source")), StoredNameSQL(QStringLiteral("TRIM(i.rdb$relation_name)")));
}

// The type is read from the argument's own row, with no join to rdb$fields, so the alias is "a"
// and the character set is joined to it. Bounds are left out because an argument row has no
// rdb$field_name to find dimensions by. A null mechanism fails the comparison and counts as "IN".
QString UDFParameters()
{
  return QStringLiteral(R"SQL(
SELECT a.rdb$argument_position + 1, IIF(a.rdb$mechanism <= 0, 'OUT', 'IN'), %1, TRIM(cs.rdb$character_set_name)
FROM rdb$function_arguments a
LEFT JOIN rdb$character_sets cs ON cs.rdb$character_set_id = a.rdb$character_set_id
WHERE a.rdb$function_name = :OBJECT_NAME
ORDER BY a.rdb$argument_position)SQL")
    .arg(DataTypeSQL(QStringLiteral("a"), false, false));
}

// Takes no OBJECT_NAME: one run gives the descriptions of all user relations that have one, views
// included, as they are kept in rdb$relations too. A relation without a description has no row, so
// a lookup by name must allow for a miss.
QString Descriptions()
{
  // Read as text a description the connection's character set cannot hold fails the
  // fetch, and with it every description; its bytes are read in their own letters.
  return QStringLiteral("SELECT %2, %1 FROM rdb$relations r "
                        "WHERE r.rdb$system_flag = 0 AND r.rdb$description IS NOT NULL")
    .arg(StoredTextSQL(QStringLiteral("r.rdb$description"), LongStoredTextLength),
         StoredNameSQL(QStringLiteral("TRIM(r.rdb$relation_name)")));
}

} // namespace DocumentQueries
