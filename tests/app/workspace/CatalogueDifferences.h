/*
 * Turns the system tables of two databases into sorted lines of text and compares them.
 * CatalogueRows runs every statement of CatalogueQueries on one connection and makes one line of
 * each row, with generated numbers, padding and line-break style evened out. ExpectSameCatalogue
 * does this for both databases and passes the lists to DifferentLines. Each line starts with a
 * word for its table, so a difference shows where it came from. A column that no query names is
 * not compared.
 */
#pragma once

// A copy of a database compared with its original row by row in the system tables that
// describe its objects.

#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/app/workspace/ExtractDifferences.h"

#include "platform/Firebird.Statement.h"

#include <QRegularExpression>

// Per system table, the columns that a database rebuilt from its script must give back;
// the first names the table in the differences.
inline const QStringList& CatalogueQueries()
{
  // Where a system flag is tested, null counts as 0, so a user's object passes either way. A
  // view's compiled form is compared only as null or not, and a null inactive flag of an index as
  // 0. Segments of indices named RDB$INDEX_ are left out. A check constraint is joined to its
  // trigger for the source, while the trigger's name is not selected.
  static const QStringList queries = {
    "SELECT 'DATABASE', rdb$description FROM rdb$database",
    "SELECT 'RELATION', rdb$relation_name, rdb$relation_type, rdb$view_blr IS NULL, rdb$view_source, "
    "rdb$description FROM rdb$relations WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'FIELD', rdb$relation_name, rdb$field_name, rdb$field_position, rdb$field_source, rdb$null_flag, "
    "rdb$default_source, rdb$collation_id, rdb$identity_type, rdb$description FROM rdb$relation_fields "
    "WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'DOMAIN', rdb$field_name, rdb$field_type, rdb$field_sub_type, rdb$field_length, rdb$field_scale, "
    "rdb$field_precision, rdb$character_set_id, rdb$collation_id, rdb$null_flag, rdb$default_source, "
    "rdb$validation_source, rdb$computed_source, rdb$dimensions, rdb$description FROM rdb$fields "
    "WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'PROCEDURE', rdb$procedure_name, rdb$package_name, rdb$procedure_type, rdb$procedure_inputs, "
    "rdb$procedure_outputs, rdb$procedure_source, rdb$private_flag, rdb$description FROM rdb$procedures "
    "WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'PARAMETER', rdb$procedure_name, rdb$package_name, rdb$parameter_name, rdb$parameter_type, "
    "rdb$parameter_number, rdb$field_source, rdb$null_flag, rdb$parameter_mechanism, rdb$relation_name, "
    "rdb$field_name, rdb$default_source, rdb$description FROM rdb$procedure_parameters "
    "WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'ARGUMENT', rdb$function_name, rdb$package_name, rdb$argument_name, rdb$argument_position, "
    "rdb$field_source, rdb$null_flag, rdb$argument_mechanism, rdb$relation_name, rdb$field_name, "
    "rdb$default_source, rdb$description FROM rdb$function_arguments WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'FUNCTION', rdb$function_name, rdb$package_name, rdb$deterministic_flag, rdb$function_source, "
    "rdb$legacy_flag, rdb$private_flag, rdb$description FROM rdb$functions WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'PACKAGE', rdb$package_name, rdb$package_header_source, rdb$package_body_source, rdb$description "
    "FROM rdb$packages WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'PRIVILEGE', rdb$user, rdb$user_type, rdb$grantor, rdb$privilege, rdb$grant_option, "
    "rdb$relation_name, rdb$object_type, rdb$field_name FROM rdb$user_privileges",
    "SELECT 'TRIGGER', rdb$trigger_name, rdb$relation_name, rdb$trigger_sequence, rdb$trigger_type, "
    "rdb$trigger_source, rdb$trigger_inactive, rdb$flags, rdb$description FROM rdb$triggers "
    "WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'INDEX', rdb$index_name, rdb$relation_name, rdb$unique_flag, rdb$index_type, COALESCE(rdb$index_inactive, 0), "
    "rdb$segment_count, rdb$expression_source, rdb$foreign_key, rdb$description FROM rdb$indices "
    "WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'SEGMENT', rdb$index_name, rdb$field_name, rdb$field_position FROM rdb$index_segments "
    "WHERE rdb$index_name NOT STARTING WITH 'RDB$INDEX_'",
    "SELECT 'CONSTRAINT', rdb$constraint_name, rdb$constraint_type, rdb$relation_name, rdb$deferrable, "
    "rdb$initially_deferred, rdb$index_name FROM rdb$relation_constraints",
    "SELECT 'REFERENCE', rdb$constraint_name, rdb$const_name_uq, rdb$update_rule, rdb$delete_rule "
    "FROM rdb$ref_constraints",
    "SELECT 'CHECK', c.rdb$constraint_name, t.rdb$trigger_source FROM rdb$check_constraints c "
    "JOIN rdb$triggers t ON t.rdb$trigger_name = c.rdb$trigger_name",
    "SELECT 'EXCEPTION', rdb$exception_name, rdb$message, rdb$description FROM rdb$exceptions "
    "WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'SEQUENCE', rdb$generator_name, rdb$initial_value, rdb$generator_increment, rdb$description "
    "FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'ROLE', rdb$role_name, rdb$description FROM rdb$roles WHERE COALESCE(rdb$system_flag, 0) = 0",
    "SELECT 'COLLATION', rdb$collation_name, rdb$character_set_id, rdb$collation_attributes, "
    "rdb$base_collation_name, rdb$specific_attributes, rdb$description FROM rdb$collations "
    "WHERE COALESCE(rdb$system_flag, 0) = 0",
  };
  return queries;
}

// The rows of the queries, each its columns joined by "|", the names the system makes up
// and the padding left out.
inline QStringList CatalogueRows(const TFirebirdTestDatabase& ADatabase)
{
  // Such numbers depend on the order in which objects were made, so a rebuilt database can differ
  // in them alone. INTEG_12 becomes INTEG_n and RDB$PRIMARY3 becomes RDB$PRIMARYn; a name with no
  // digits at its end is not touched.
  static const QRegularExpression systemNames(
    QStringLiteral("\\b(INTEG_|RDB\\$PRIMARY|RDB\\$FOREIGN|RDB\\$CHECK_|RDB\\$INDEX_|RDB\\$)\\d+\\b"));
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
  QStringList rows;
  for (const QString& sql : CatalogueQueries())
  {
    // Made anew for each query and gone at the end of the pass, before the connection it uses.
    TIBCSQL statement(connection.get());
    statement.SetSQL(sql);
    statement.Execute();
    while (statement.Fetch())
    {
      QStringList columns;
      // Null is written as a word of its own, so it differs from an empty text. Trimming takes
      // white space from both ends of a value, so a source that differs only there counts as
      // equal.
      for (int i = 0; i < statement.FieldCount(); ++i)
        // A script's lines end in CR LF, which a stored source keeps.
        columns << (statement.Fields(i).IsNull() ? QStringLiteral("<null>")
                                                 : statement.Fields(i).AsString().trimmed().replace(
                                                     QStringLiteral("\r\n"), QStringLiteral("\n")));
      // Done on the joined line, so generated names inside a trigger's or procedure's source are
      // replaced as well as those in name columns.
      rows << columns.join(u'|').replace(systemNames, QStringLiteral("\\1n"));
    }
  }
  // The queries have no ORDER BY, and the two databases may return rows in different orders.
  // Sorting comes after the numbers are replaced, so they cannot affect the order. Equal lines are
  // kept, so their count still matters.
  rows.sort();
  return rows;
}

// AKnown are the differences the script still makes, as DifferentLines gives them.
inline void ExpectSameCatalogue(const TFirebirdTestDatabase& AOriginal, const TFirebirdTestDatabase& ACopy,
                                const QStringList& AKnown = {})
{
  // The lists must be equal, so a known difference that disappears fails the check just as a new
  // one does, and AKnown then has to be shortened. By default no difference is accepted.
  EXPECT_EQ(DifferentLines(CatalogueRows(ACopy), CatalogueRows(AOriginal)), AKnown);
}
