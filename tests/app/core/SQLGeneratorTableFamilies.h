/*
 * Builds TRoundTripFamily values for RunRoundTrip: a predicate over the extract's statements, a
 * lambda that asks the generator for text, and the queries whose rows must agree afterwards. The
 * first helpers return SQL fragments to paste into those queries and run nothing themselves.
 * Tables are written without foreign keys and checks, so a constraint family has to supply them
 * once the tables exist. The two constraint families share their predicate and queries and differ
 * just in how they call the generator.
 */
#pragma once

// The round trip families of tables, constraints, views and triggers. Names the system
// makes up (of constraints without a name, and of their indices) are new in the copy,
// so the snapshots show them as "<system>"; the order of a table's columns is one row of
// its own, which names a computed column that did not come last.

#include "tests/app/core/SQLGeneratorRoundTrip.h"

#include <QRegularExpression>

// The name, or "<system>" for one the system made up.
inline QString RoundTripConstraintName(const char* AColumn)
{
  // The argument is a column expression, not a name, and goes into all three places. INTEG_12
  // becomes <system>, while PK_ITEM stays as it is. A name the user began with INTEG_ is masked as
  // well, so a change between two such names does not show.
  return QStringLiteral("IIF(%1 STARTING WITH 'INTEG_' OR %1 STARTING WITH 'RDB$', '<system>', TRIM(%1))")
    .arg(QLatin1String(AColumn));
}

// The segments of an index in their order, joined by commas.
inline QString RoundTripSegments(const char* AIndex)
{
  // A subquery tied to the outer query's index column. The sort sits in the inner select because
  // LIST takes the rows as they come: segments A at position 0 and B at position 1 give "A,B".
  // Swapped segments thus count as a difference.
  return QStringLiteral("(SELECT LIST(TRIM(x.rdb$field_name), ',') FROM (SELECT s.rdb$field_name "
                        "FROM rdb$index_segments s WHERE s.rdb$index_name = %1 ORDER BY s.rdb$field_position) x)")
    .arg(QLatin1String(AIndex));
}

// A stored source with the line breaks of the text that made it taken out.
inline QString RoundTripSource(const char* AColumn)
{
  // Takes out carriage returns and keeps line feeds. RunRoundTrip joins the generated lines with
  // CR LF, so a source first stored with bare LF still compares equal, while a line broken at
  // another place is reported.
  return QStringLiteral("TRIM(REPLACE(%1, ASCII_CHAR(13), ''))").arg(QLatin1String(AColumn));
}

// Expects the statement with its blanks simplified and its heading comment removed, as
// RunRoundTrip passes it. The words should end in a blank, so that the last one matches as a whole
// word.
inline bool RoundTripStarts(const QString& AStatement, const char* AWords)
{
  return AStatement.startsWith(QLatin1String(AWords), Qt::CaseInsensitive);
}

// The user's relations, tables or views.
inline QStringList UserRelationNames(TConnection& AConnection, bool AViews)
{
  // A relation with a stored view BLR is a view; without one it counts as a table, global
  // temporary tables included. Sorting by name keeps the generated text in the same order from run
  // to run.
  return RoundTripNames(AConnection, QStringLiteral("SELECT rdb$relation_name FROM rdb$relations "
                                                    "WHERE COALESCE(rdb$system_flag, 0) = 0 AND rdb$view_blr IS %1 "
                                                    "ORDER BY 1")
                                       .arg(AViews ? QLatin1String("NOT NULL") : QLatin1String("NULL")));
}

// Tables with their columns, primary keys and unique constraints, written as the source
// script writes them: without foreign keys and checks.
inline TRoundTripFamily TablesFamily()
{
  // The first query gives a row per table, the second a row per column under a key such as "table
  // ITEM.NAME", the third a row per primary key or unique constraint. Domain names starting with
  // RDB$ are shown as null, because the system makes them anew in the copy. Defaults and computed
  // expressions are compared by hash, so a difference there appears as two numbers, not as text.
  return {QStringLiteral("table"),
          [](const QString& AStatement) {
            // The extract may add computed columns with ALTER TABLE after the tables are made. The
            // family's CREATE TABLE already holds these columns, so running such a statement too
            // would add them twice. Other ALTER TABLE statements are left to the other families.
            return RoundTripStarts(AStatement, "CREATE TABLE ") ||
                   RoundTripStarts(AStatement, "CREATE GLOBAL TEMPORARY TABLE ") ||
                   (RoundTripStarts(AStatement, "ALTER TABLE ") &&
                    AStatement.contains(QLatin1String(" COMPUTED BY "), Qt::CaseInsensitive));
          },
          [](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AStrings) {
            // Tables come in name order, so a foreign key written here could point to a table that
            // does not exist yet.
            for (const QString& table : UserRelationNames(AConnection, false))
              AGenerator.CreateObject(AConnection, table, otTable, QStringLiteral("NO_FOREIGN_KEYS"), AStrings);
          },
          {QStringLiteral("SELECT TRIM(r.rdb$relation_name), r.rdb$relation_type, "
                          "(SELECT LIST(TRIM(x.rdb$field_name), ',') FROM (SELECT f.rdb$field_name "
                          "FROM rdb$relation_fields f WHERE f.rdb$relation_name = r.rdb$relation_name "
                          "ORDER BY f.rdb$field_position) x) FROM rdb$relations r "
                          "WHERE COALESCE(r.rdb$system_flag, 0) = 0 AND r.rdb$view_blr IS NULL"),
           QStringLiteral("SELECT TRIM(r.rdb$relation_name) || '.' || TRIM(r.rdb$field_name), f.rdb$field_type, "
                          "f.rdb$field_sub_type, f.rdb$field_length, f.rdb$field_scale, f.rdb$field_precision, "
                          "f.rdb$character_length, f.rdb$character_set_id, "
                          "COALESCE(r.rdb$collation_id, f.rdb$collation_id), COALESCE(r.rdb$null_flag, 0), "
                          "IIF(f.rdb$field_name STARTING WITH 'RDB$', NULL, TRIM(f.rdb$field_name)), "
                          // A column of a domain keeps its own default and collation apart.
                          "HASH(COALESCE(r.rdb$default_value, f.rdb$default_value)), HASH(r.rdb$default_value), "
                          "r.rdb$collation_id, f.rdb$segment_length, HASH(f.rdb$computed_blr), "
                          "r.rdb$identity_type, (SELECT g.rdb$initial_value FROM rdb$generators g "
                          "WHERE g.rdb$generator_name = r.rdb$generator_name), "
                          "(SELECT LIST(d.rdb$lower_bound || ':' || d.rdb$upper_bound) "
                          "FROM rdb$field_dimensions d WHERE d.rdb$field_name = f.rdb$field_name) "
                          "FROM rdb$relation_fields r JOIN rdb$relations t ON t.rdb$relation_name = r.rdb$relation_name "
                          "JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
                          "WHERE COALESCE(t.rdb$system_flag, 0) = 0 AND t.rdb$view_blr IS NULL"),
           QStringLiteral("SELECT TRIM(c.rdb$relation_name) || ' ' || TRIM(c.rdb$constraint_type), %1, %2, %3 "
                          "FROM rdb$relation_constraints c "
                          "WHERE c.rdb$constraint_type IN ('PRIMARY KEY', 'UNIQUE')")
             .arg(RoundTripConstraintName("c.rdb$constraint_name"), RoundTripConstraintName("c.rdb$index_name"),
                  RoundTripSegments("c.rdb$index_name"))}};
}

// Matches "ALTER TABLE T ADD CONSTRAINT FK_A FOREIGN KEY (A)" and the same without a constraint
// name, but not "ALTER TABLE T ADD PRIMARY KEY (A)", which belongs to the tables. The quoted
// alternative lets a constraint name hold blanks.
inline bool AddsForeignKeyOrCheck(const QString& AStatement)
{
  static const QRegularExpression statement(
    QStringLiteral("^ALTER TABLE .+ ADD (CONSTRAINT (\"[^\"]*\"|\\S+) )?(FOREIGN KEY|CHECK)\\b"),
    QRegularExpression::CaseInsensitiveOption);
  return statement.match(AStatement).hasMatch();
}

// Foreign keys and checks of every table, through TGenerate (connection, table, target).
template <typename TGenerate>
TRoundTripFamily ForeignKeysAndChecksFamily(TGenerate AGenerate)
{
  // AGenerate is captured by value because the family keeps the lambda after this function
  // returns. Several foreign keys of one table share a key such as "constraint ITEM FOREIGN KEY";
  // RoundTripMissing pairs their rows by content, so their order is free. Firebird stores a check
  // as more than one trigger, and the join on a single trigger type keeps it to one row.
  return {QStringLiteral("constraint"), AddsForeignKeyOrCheck,
          [AGenerate](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AStrings) {
            for (const QString& table : UserRelationNames(AConnection, false))
              AGenerate(AGenerator, AConnection, table, AStrings);
          },
          {QStringLiteral("SELECT TRIM(c.rdb$relation_name) || ' FOREIGN KEY', %1, %2, %3, TRIM(p.rdb$relation_name), "
                          "%4, r.rdb$update_rule, r.rdb$delete_rule FROM rdb$relation_constraints c "
                          "JOIN rdb$ref_constraints r ON r.rdb$constraint_name = c.rdb$constraint_name "
                          "JOIN rdb$relation_constraints p ON p.rdb$constraint_name = r.rdb$const_name_uq")
             .arg(RoundTripConstraintName("c.rdb$constraint_name"), RoundTripConstraintName("c.rdb$index_name"),
                  RoundTripSegments("c.rdb$index_name"), RoundTripSegments("p.rdb$index_name")),
           QStringLiteral("SELECT TRIM(c.rdb$relation_name) || ' CHECK', %1, %2 FROM rdb$relation_constraints c "
                          "JOIN rdb$check_constraints k ON k.rdb$constraint_name = c.rdb$constraint_name "
                          "JOIN rdb$triggers t ON t.rdb$trigger_name = k.rdb$trigger_name AND t.rdb$trigger_type = 1 "
                          "WHERE c.rdb$constraint_type = 'CHECK'")
             .arg(RoundTripConstraintName("c.rdb$constraint_name"), RoundTripSource("t.rdb$trigger_source"))}};
}

// As the table text of a whole table writes them.
inline TRoundTripFamily ConstraintsFamily()
{
  // Both calls are needed: the predicate drops foreign keys and checks from the extract, so a kind
  // not written here would be lacking in the copy.
  return ForeignKeysAndChecksFamily(
    [](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, const QString& ATable, TStrings& AStrings) {
      AGenerator.CreateForeignKeys(AConnection, ATable, AStrings);
      AGenerator.CreateChecks(AConnection, ATable, AStrings);
    });
}

// One constraint at a time.
inline TRoundTripFamily ConstraintObjectsFamily()
{
  return ForeignKeysAndChecksFamily(
    [](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, const QString& ATable, TStrings& AStrings) {
      // The table name goes into a string literal, so its quotes are doubled: A'B becomes 'A''B'.
      // Primary keys and unique constraints are left out because the tables family has already
      // written them.
      const QString sql = QStringLiteral("SELECT rdb$constraint_name FROM rdb$relation_constraints "
                                         "WHERE rdb$relation_name = '%1' AND rdb$constraint_type IN "
                                         "('FOREIGN KEY', 'CHECK') ORDER BY 1")
                            .arg(QString(ATable).replace(u'\'', QLatin1String("''")));
      for (const QString& constraint : RoundTripNames(AConnection, sql))
        AGenerator.CreateObject(AConnection, constraint, otConstraint, QString(), AStrings);
    });
}

inline TRoundTripFamily ViewsFamily()
{
  // Column names, positions and types get rows of their own beside the source, so a view whose
  // text agrees but whose columns came out differently is still reported.
  return {QStringLiteral("view"),
          [](const QString& AStatement) { return RoundTripStarts(AStatement, "CREATE VIEW "); },
          [](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AStrings) {
            for (const QString& view : UserRelationNames(AConnection, true))
              AGenerator.CreateObject(AConnection, view, otView, QString(), AStrings);
          },
          {QStringLiteral("SELECT TRIM(v.rdb$relation_name), %1 FROM rdb$relations v "
                          "WHERE v.rdb$view_blr IS NOT NULL AND COALESCE(v.rdb$system_flag, 0) = 0")
             .arg(RoundTripSource("v.rdb$view_source")),
           QStringLiteral("SELECT TRIM(r.rdb$relation_name), r.rdb$field_position, TRIM(r.rdb$field_name), "
                          "f.rdb$field_type, f.rdb$field_length, f.rdb$character_set_id "
                          "FROM rdb$relation_fields r JOIN rdb$relations v ON v.rdb$relation_name = r.rdb$relation_name "
                          "JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
                          "WHERE v.rdb$view_blr IS NOT NULL AND COALESCE(v.rdb$system_flag, 0) = 0")}};
}

inline TRoundTripFamily TriggersFamily()
{
  // The triggers behind check constraints carry a non-zero system flag, so they stay out of both
  // the text and the snapshot; the constraint families cover them. A trigger that belongs to no
  // table shows <null> as its relation.
  return {QStringLiteral("trigger"),
          [](const QString& AStatement) { return RoundTripStarts(AStatement, "CREATE TRIGGER "); },
          [](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AStrings) {
            // The bodies hold the script's terminator, as a source script's triggers do.
            AStrings.Add(QStringLiteral("SET TERM ^ ;"));
            for (const QString& trigger : RoundTripNames(
                   AConnection, QStringLiteral("SELECT rdb$trigger_name FROM rdb$triggers "
                                               "WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1")))
            {
              AGenerator.CreateObject(AConnection, trigger, otTrigger, QString(), AStrings);
              // Ends the trigger under the terminator set above. Without it the next CREATE would
              // be read as part of this body.
              AStrings.Add(QStringLiteral("^"));
            }
            // The terminator is still ^ here, so this statement must end with it as well.
            // Semicolons end statements again for whatever text follows.
            AStrings.Add(QStringLiteral("SET TERM ; ^"));
          },
          {QStringLiteral("SELECT TRIM(rdb$trigger_name), TRIM(rdb$relation_name), rdb$trigger_type, "
                          "rdb$trigger_sequence, COALESCE(rdb$trigger_inactive, 0), %1 FROM rdb$triggers "
                          "WHERE COALESCE(rdb$system_flag, 0) = 0")
             .arg(RoundTripSource("rdb$trigger_source"))}};
}
