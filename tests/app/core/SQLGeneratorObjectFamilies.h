/*
 * Defines one family for each kind of object other than tables, constraints, views and triggers.
 * Each has a test for the extract's statements that it stands in for, a writer, mostly made by
 * CreateEach from a query of names, and snapshot queries over the system tables. The snapshots
 * leave out generated names and carriage returns, which may differ between equal databases.
 * Packages, functions and procedures share one snapshot, held by PackagesFamily. The last value,
 * true, is given to the five families that go before the extract.
 */
#pragma once

// The round-trip families of routines, packages, domains, sequences, exceptions, roles,
// indices and collations. The objects the extract's tables use (collations, domains,
// sequences, exceptions, roles) are written before the extract. The extract's routine
// headers stay, so that the routines, views and triggers that call each other find one
// another whatever their order; the generated routines then replace their bodies.

#include "tests/app/core/SQLGeneratorRoundTrip.h"

#include "common/Reredure.Options.Container.h"
#include "platform/StringList.h"

#include <functional>

// The extract puts a comment before the first statement of each kind.
inline bool StatementStartsWithOneOf(const QString& AStatement, std::initializer_list<const char*> AWords)
{
  QStringView statement(AStatement);
  while (statement.startsWith(u"/*") && statement.indexOf(u"*/") >= 0)
    statement = statement.mid(statement.indexOf(u"*/") + 2).trimmed();
  for (const char* words : AWords)
    if (statement.startsWith(QLatin1String(words), Qt::CaseInsensitive))
      return true;
  return false;
}

// A routine's text between terminator switches, which a script of ";" statements needs
// around the ";" of its body.
inline QStringList TerminatedRoutine(const QStringList& AText)
{
  // The order matters: the lone "^" ends the routine, and only then can "SET TERM ;^", itself
  // ended by "^", bring back the semicolon.
  return QStringList(QStringLiteral("SET TERM ^;")) + AText + QStringList({"^", "SET TERM ;^"});
}

// The user's objects one query names, each written by CreateObject as the kind; with
// ARoutines each object's text between terminator switches.
inline std::function<void(TSQLGeneratorDataModule&, TConnection&, TStrings&)>
CreateEach(TDBObjectType AKind, const char* ANamesSQL, bool ARoutines = false)
{
  // Captures the pointer to the query, not its text, so ANamesSQL must outlive the returned
  // function, as a string literal does.
  return [AKind, ANamesSQL, ARoutines](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection,
                                       TStrings& AStrings) {
    for (const QString& name : RoundTripNames(AConnection, QString::fromLatin1(ANamesSQL)))
    {
      // A fresh list for each object, so that the terminator switches enclose one routine at a
      // time.
      TStringList text;
      AGenerator.CreateObject(AConnection, name, AKind, QString(), text);
      AStrings.AddStrings(ARoutines ? TerminatedRoutine(text.ToStringList()) : text.ToStringList());
    }
  };
}

// The type of a field source "f" as the rows to compare give it, without its generated
// name.
inline const char RoundTripFieldSQL[] =
  "f.rdb$field_type || ',' || COALESCE(f.rdb$field_sub_type, 0) || ',' || f.rdb$field_length || ',' || "
  "COALESCE(f.rdb$field_scale, 0) || ',' || COALESCE(f.rdb$field_precision, 0) || ',' || "
  "COALESCE(f.rdb$character_set_id, -1) || ',' || COALESCE(f.rdb$collation_id, -1) || ',' || "
  "COALESCE(f.rdb$null_flag, 0) || ',' || COALESCE(f.rdb$segment_length, 0) || ',' || "
  "IIF(f.rdb$field_name STARTING WITH 'RDB$', '', TRIM(f.rdb$field_name))";

inline TRoundTripFamily CollationsFamily()
{
  // Names come in order of collation id, not by name as in the other families. The id is missing
  // from this snapshot, but RoundTripFieldSQL includes the collation id of a field, so the order
  // of creation can show in the rows of domains and parameters.
  return {QStringLiteral("collation"),
          [](const QString& AStatement) { return StatementStartsWithOneOf(AStatement, {"CREATE COLLATION "}); },
          CreateEach(otCollation, "SELECT rdb$collation_name FROM rdb$collations WHERE COALESCE(rdb$system_flag, 0) = 0 "
                                  "ORDER BY rdb$collation_id"),
          {QStringLiteral("SELECT c.rdb$collation_name, s.rdb$character_set_name, c.rdb$base_collation_name, "
                          "c.rdb$collation_attributes, c.rdb$specific_attributes FROM rdb$collations c "
                          "JOIN rdb$character_sets s ON s.rdb$character_set_id = c.rdb$character_set_id "
                          "WHERE COALESCE(c.rdb$system_flag, 0) = 0")},
          true};
}

inline TRoundTripFamily DomainsFamily()
{
  // RoundTripFieldSQL takes the place of %1 and needs rdb$fields under the alias f. It joins its
  // parts with ||, where a single null would make the whole value null, hence the COALESCE around
  // the parts that may be empty.
  return {QStringLiteral("domain"),
          [](const QString& AStatement) {
            return StatementStartsWithOneOf(AStatement, {"CREATE DOMAIN ", "ALTER DOMAIN "});
          },
          CreateEach(otDomain, "SELECT rdb$field_name FROM rdb$fields WHERE COALESCE(rdb$system_flag, 0) = 0 "
                               "AND rdb$field_name NOT STARTING WITH 'RDB$' ORDER BY 1"),
          {QStringLiteral("SELECT f.rdb$field_name, %1, f.rdb$default_source, f.rdb$validation_source, "
                          "f.rdb$dimensions FROM rdb$fields f WHERE COALESCE(f.rdb$system_flag, 0) = 0 "
                          "AND f.rdb$field_name NOT STARTING WITH 'RDB$'")
             .arg(QLatin1String(RoundTripFieldSQL))},
          true};
}

// The current value of every sequence comes from the sequence itself.
inline TRoundTripFamily SequencesFamily()
{
  // GEN_ID with a step of 0 reads a sequence without moving it. It takes a name and not a value,
  // so the block builds a statement for each sequence, doubling quotes inside the name: A"B is
  // written as "A""B".
  return {QStringLiteral("sequence"),
          [](const QString& AStatement) {
            return StatementStartsWithOneOf(AStatement,
                                            {"CREATE GENERATOR ", "CREATE SEQUENCE ", "ALTER SEQUENCE ", "SET GENERATOR "});
          },
          [](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AStrings) {
            // Must come before the writer runs. The option belongs to the shared container and is
            // not put back here, so it also holds for what is generated later.
            OptionsContainer()->SetSourceCreateSequenceAlterValue(true);
            CreateEach(otSequence, "SELECT rdb$generator_name FROM rdb$generators "
                                   "WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1")(AGenerator, AConnection, AStrings);
          },
          {QStringLiteral("SELECT rdb$generator_name, rdb$generator_increment FROM rdb$generators "
                          "WHERE COALESCE(rdb$system_flag, 0) = 0"),
           QStringLiteral("EXECUTE BLOCK RETURNS (NAME VARCHAR(63), CURRENT_VALUE BIGINT) AS BEGIN "
                          "FOR SELECT TRIM(rdb$generator_name) FROM rdb$generators "
                          "WHERE COALESCE(rdb$system_flag, 0) = 0 INTO :NAME DO BEGIN "
                          "EXECUTE STATEMENT 'SELECT GEN_ID(\"' || REPLACE(NAME, '\"', '\"\"') || '\", 0) "
                          "FROM rdb$database' INTO :CURRENT_VALUE; SUSPEND; END END")},
          true};
}

inline TRoundTripFamily ExceptionsFamily()
{
  // A null message gives a null row value while an empty one gives "[]", so the two stay distinct.
  return {QStringLiteral("exception"),
          [](const QString& AStatement) { return StatementStartsWithOneOf(AStatement, {"CREATE EXCEPTION "}); },
          CreateEach(otException, "SELECT rdb$exception_name FROM rdb$exceptions "
                                  "WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"),
          // The message between brackets, so that its blanks count.
          {QStringLiteral("SELECT rdb$exception_name, '[' || rdb$message || ']' FROM rdb$exceptions "
                          "WHERE COALESCE(rdb$system_flag, 0) = 0")},
          true};
}

inline TRoundTripFamily RolesFamily()
{
  // The owner is compared too, so both databases must have their roles created by the same user.
  return {QStringLiteral("role"),
          [](const QString& AStatement) { return StatementStartsWithOneOf(AStatement, {"CREATE ROLE "}); },
          CreateEach(otRole, "SELECT rdb$role_name FROM rdb$roles WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"),
          {QStringLiteral("SELECT rdb$role_name, rdb$owner_name FROM rdb$roles WHERE COALESCE(rdb$system_flag, 0) = 0")},
          true};
}

// The parameters of the routines of one system table, by routine (and package).
inline QString RoutineParametersSQL(const char* ATable, const char* ARoutine, const char* AName, const char* AType,
                                    const char* APosition, const char* AMechanism)
{
  // %2, %3 and %6 get their "p." here, while %4 and %5 are inserted as passed, so a caller can
  // give a constant such as "0" instead of a column. A routine P in package K is keyed "K.P", one
  // outside packages just "P". The text ends inside the WHERE clause so that a caller can append
  // another condition.
  return QStringLiteral("SELECT COALESCE(TRIM(p.rdb$package_name) || '.', '') || TRIM(p.%2), "
                        "COALESCE(p.%3, ''), %4, %5, COALESCE(p.rdb$null_flag, 0), "
                        "COALESCE(p.%6, 0), p.rdb$relation_name, p.rdb$field_name, p.rdb$default_source, %7 "
                        "FROM %1 p JOIN rdb$fields f ON f.rdb$field_name = p.rdb$field_source "
                        "WHERE COALESCE(p.rdb$system_flag, 0) = 0")
    .arg(QLatin1String(ATable), QLatin1String(ARoutine), QLatin1String(AName), QLatin1String(AType),
         QLatin1String(APosition), QLatin1String(AMechanism), QLatin1String(RoundTripFieldSQL));
}

// A stored source with the line breaks of the generated text (CR LF) read as the line
// feeds of the original's.
inline QString LineFeeds(const char* AColumn)
{
  // Returns an SQL expression, to be placed in a query. It removes every carriage return, not just
  // those before a line feed.
  return QStringLiteral("REPLACE(%1, ASCII_CHAR(13), '')").arg(QLatin1String(AColumn));
}

inline QStringList RoutineSnapshot()
{
  // Four queries: procedures, functions, and the parameters of each. Function arguments have no
  // input or output type, so "0" stands in its place. Legacy functions are left out, and the
  // appended EXISTS drops their arguments as well.
  return {QStringLiteral("SELECT COALESCE(TRIM(rdb$package_name) || '.', '') || TRIM(rdb$procedure_name), "
                         "rdb$procedure_type, %1, rdb$procedure_inputs, rdb$procedure_outputs "
                         "FROM rdb$procedures WHERE COALESCE(rdb$system_flag, 0) = 0").arg(LineFeeds("rdb$procedure_source")),
          QStringLiteral("SELECT COALESCE(TRIM(rdb$package_name) || '.', '') || TRIM(rdb$function_name), "
                         "%1, rdb$deterministic_flag, rdb$return_argument "
                         "FROM rdb$functions WHERE COALESCE(rdb$system_flag, 0) = 0 AND COALESCE(rdb$legacy_flag, 0) = 0")
            .arg(LineFeeds("rdb$function_source")),
          RoutineParametersSQL("rdb$procedure_parameters", "rdb$procedure_name", "rdb$parameter_name",
                               "p.rdb$parameter_type", "p.rdb$parameter_number", "rdb$parameter_mechanism"),
          RoutineParametersSQL("rdb$function_arguments", "rdb$function_name", "rdb$argument_name", "0",
                               "p.rdb$argument_position", "rdb$argument_mechanism") +
            QStringLiteral(" AND EXISTS (SELECT 1 FROM rdb$functions u WHERE u.rdb$function_name = p.rdb$function_name "
                           "AND COALESCE(u.rdb$legacy_flag, 0) = 0)")};
}

// Packages with their routines, then the functions and procedures outside packages, each
// in place of the body the extract gives it; the snapshot covers all three.
inline TRoundTripFamily PackagesFamily()
{
  // "CREATE PACKAGE " also matches "CREATE PACKAGE BODY ", so header and body are both recognised.
  // CreateEach gets no routine flag, so the package text is used just as the generator writes it.
  return {QStringLiteral("routine"),
          [](const QString& AStatement) { return StatementStartsWithOneOf(AStatement, {"CREATE PACKAGE "}); },
          CreateEach(otPackage, "SELECT rdb$package_name FROM rdb$packages WHERE COALESCE(rdb$system_flag, 0) = 0 "
                                "ORDER BY 1"),
          RoutineSnapshot() + QStringList(QStringLiteral(
                                "SELECT rdb$package_name, %1, %2 FROM rdb$packages WHERE COALESCE(rdb$system_flag, 0) = 0")
                                .arg(LineFeeds("rdb$package_header_source"), LineFeeds("rdb$package_body_source")))};
}

inline TRoundTripFamily FunctionsFamily()
{
  // Only ALTER is matched, so the CREATE FUNCTION headers of the extract stay. The empty snapshot
  // is deliberate: PackagesFamily already compares functions.
  return {QStringLiteral("function"),
          [](const QString& AStatement) { return StatementStartsWithOneOf(AStatement, {"ALTER FUNCTION "}); },
          CreateEach(otFunction, "SELECT rdb$function_name FROM rdb$functions WHERE COALESCE(rdb$system_flag, 0) = 0 "
                                 "AND rdb$package_name IS NULL AND COALESCE(rdb$legacy_flag, 0) = 0 ORDER BY 1",
                     true),
          {}};
}

inline TRoundTripFamily ProceduresFamily()
{
  // Packaged procedures are excluded because PackagesFamily writes them with their package; its
  // snapshot covers these too.
  return {QStringLiteral("procedure"),
          [](const QString& AStatement) { return StatementStartsWithOneOf(AStatement, {"ALTER PROCEDURE "}); },
          CreateEach(otProcedure, "SELECT rdb$procedure_name FROM rdb$procedures "
                                  "WHERE COALESCE(rdb$system_flag, 0) = 0 AND rdb$package_name IS NULL ORDER BY 1",
                      true),
          {}};
}

// The indices that no constraint made.
inline TRoundTripFamily IndicesFamily()
{
  // The inner query sorts the segments before LIST joins them, so an index on (A, B) gives "A,B"
  // and differs from one on (B, A). COALESCE makes a null flag equal to 0.
  return {QStringLiteral("index"),
          [](const QString& AStatement) {
            // "CREATE ASC" and "CREATE DESC" have no trailing blank, so they also match ASCENDING
            // and DESCENDING.
            return StatementStartsWithOneOf(AStatement, {"CREATE INDEX ", "CREATE UNIQUE ", "CREATE ASC",
                                                         "CREATE DESC", "ALTER INDEX "});
          },
          CreateEach(otIndex, "SELECT i.rdb$index_name FROM rdb$indices i WHERE COALESCE(i.rdb$system_flag, 0) = 0 "
                              "AND NOT EXISTS (SELECT 1 FROM rdb$relation_constraints c "
                              "WHERE c.rdb$index_name = i.rdb$index_name) ORDER BY 1"),
          {QStringLiteral("SELECT i.rdb$index_name, i.rdb$relation_name, COALESCE(i.rdb$unique_flag, 0), "
                          "COALESCE(i.rdb$index_type, 0), COALESCE(i.rdb$index_inactive, 0), i.rdb$expression_source, "
                          "(SELECT LIST(TRIM(s.rdb$field_name)) FROM (SELECT s.rdb$field_name FROM rdb$index_segments s "
                          "WHERE s.rdb$index_name = i.rdb$index_name ORDER BY s.rdb$field_position) s) "
                          "FROM rdb$indices i WHERE COALESCE(i.rdb$system_flag, 0) = 0 "
                          "AND NOT EXISTS (SELECT 1 FROM rdb$relation_constraints c "
                          "WHERE c.rdb$index_name = i.rdb$index_name)")}};
}

// In the order their objects depend on one another.
inline std::vector<TRoundTripFamily> ObjectFamilies()
{
  // A domain can name a collation, and routines can use domains, sequences and exceptions, so
  // those come first. Indices are last, as an index expression can call a function.
  return {CollationsFamily(), DomainsFamily(),   SequencesFamily(),  ExceptionsFamily(), RolesFamily(),
          PackagesFamily(),   FunctionsFamily(), ProceduresFamily(), IndicesFamily()};
}
