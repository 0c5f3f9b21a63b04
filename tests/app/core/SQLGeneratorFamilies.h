/*
 * Assembles the full list of round-trip families and adds two of its own, for privileges and for
 * comments, to those of the object and table headers. A family here is a name, a test that
 * recognises its statements, a function that has the generator write them, and the queries whose
 * rows describe the result. The two writers get their object names through ForEachObject, which
 * runs the query that RoundTripKinds holds for a kind. GeneratorFamilies joins everything, with
 * privileges and comments last because they refer to objects of the other families.
 */
#pragma once

// The families of the round trip, one per part of the generator, and the lists of the
// user's objects of each kind that they generate for.

#include "tests/app/core/SQLGeneratorObjectFamilies.h"
#include "tests/app/core/SQLGeneratorRoundTrip.h"
#include "tests/app/core/SQLGeneratorTableFamilies.h"

#include <algorithm>

// Ties an object kind to the query that lists its objects. The query text is read as Latin-1, so
// keep it to plain ASCII.
struct TRoundTripKind
{
  TDBObjectType Kind;
  // The first column of every row names one of the user's objects of the kind.
  const char* SQL;
};

inline const std::vector<TRoundTripKind>& RoundTripKinds()
{
  // Built once, on the first call. Tables and views share rdb$relations and are told apart by
  // rdb$view_blr. Routines inside packages are left out, since they belong to their package, and
  // so are legacy functions. COALESCE counts a null system flag as a user object. Indices made by
  // constraints are listed here, unlike in IndicesFamily.
  static const std::vector<TRoundTripKind> kinds = {
    {otTable, "SELECT rdb$relation_name FROM rdb$relations WHERE COALESCE(rdb$system_flag, 0) = 0 "
              "AND rdb$view_blr IS NULL ORDER BY 1"},
    {otView, "SELECT rdb$relation_name FROM rdb$relations WHERE COALESCE(rdb$system_flag, 0) = 0 "
             "AND rdb$view_blr IS NOT NULL ORDER BY 1"},
    {otProcedure, "SELECT rdb$procedure_name FROM rdb$procedures WHERE COALESCE(rdb$system_flag, 0) = 0 "
                  "AND rdb$package_name IS NULL ORDER BY 1"},
    {otFunction, "SELECT rdb$function_name FROM rdb$functions WHERE COALESCE(rdb$system_flag, 0) = 0 "
                 "AND rdb$package_name IS NULL AND COALESCE(rdb$legacy_flag, 0) = 0 ORDER BY 1"},
    {otPackage, "SELECT rdb$package_name FROM rdb$packages WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"},
    {otTrigger, "SELECT rdb$trigger_name FROM rdb$triggers WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"},
    {otSequence, "SELECT rdb$generator_name FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"},
    {otException, "SELECT rdb$exception_name FROM rdb$exceptions WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"},
    {otRole, "SELECT rdb$role_name FROM rdb$roles WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"},
    {otDomain, "SELECT rdb$field_name FROM rdb$fields WHERE COALESCE(rdb$system_flag, 0) = 0 "
               "AND rdb$field_name NOT STARTING WITH 'RDB$' ORDER BY 1"},
    {otIndex, "SELECT rdb$index_name FROM rdb$indices WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"},
    {otCollation, "SELECT rdb$collation_name FROM rdb$collations WHERE COALESCE(rdb$system_flag, 0) = 0 ORDER BY 1"},
  };
  return kinds;
}

// Calls AEach for every user object of the kinds.
inline void ForEachObject(TConnection& AConnection, const std::vector<TDBObjectType>& AKinds,
                          const std::function<void(TDBObjectType, const QString&)>& AEach)
{
  // The outer loop runs over RoundTripKinds, so objects come in that table's order whatever the
  // order of AKinds. A kind repeated in AKinds is still visited once, and one without an entry is
  // skipped silently.
  for (const TRoundTripKind& kind : RoundTripKinds())
    if (std::find(AKinds.begin(), AKinds.end(), kind.Kind) != AKinds.end())
      for (const QString& name : RoundTripNames(AConnection, QString::fromLatin1(kind.SQL)))
        AEach(kind.Kind, name);
}

inline bool StatementStartsWith(const QString& AStatement, const char* AWords)
{
  // Looks at the very first characters only; unlike StatementStartsWithOneOf, it does not step
  // over a leading comment.
  return AStatement.startsWith(QLatin1String(AWords), Qt::CaseInsensitive);
}

// Every privilege of every object that can carry one.
inline TRoundTripFamily GrantsFamily()
{
  return {QStringLiteral("privilege"),
          [](const QString& AStatement) { return StatementStartsWith(AStatement, "GRANT "); },
          [](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AStrings) {
            // Stays set on the generator afterwards, as nothing here puts it back.
            AGenerator.SetShowEmptyGrants(false);
            ForEachObject(AConnection, {otTable, otView, otProcedure, otFunction, otPackage, otSequence, otException, otRole},
                          [&](TDBObjectType AKind, const QString& AName) {
                            // The kind asked for is otGrant, so the object's own kind has to
                            // travel as text in the next argument.
                            AGenerator.CreateObject(AConnection, AName, otGrant,
                                                    TSQLGeneratorDataModule::ObjectTypeToString(AKind), AStrings);
                          });
          },
          {QStringLiteral("SELECT TRIM(rdb$relation_name) || ' ' || rdb$object_type, rdb$user, rdb$user_type, rdb$grantor, "
                          "rdb$privilege, rdb$grant_option, rdb$field_name FROM rdb$user_privileges "
                          // The system's objects, and the domains it makes for columns under
                          // names it numbers anew in every database.
                          "WHERE rdb$relation_name NOT STARTING WITH 'RDB$'")}};
}

// The comments of every object, of the columns of tables and views too.
inline TRoundTripFamily CommentsFamily()
{
  const auto description = [](const char* AKind, const char* ATable, const char* AName) {
    // For example, the role call gives SELECT 'role ' || TRIM(rdb$role_name), rdb$description FROM
    // rdb$roles. The column call passes a name that closes the TRIM and opens another, so a row
    // reads like "column T.NAME". Changing the brackets around %3 breaks that call.
    return QStringLiteral("SELECT '%1 ' || TRIM(%3), rdb$description FROM %2 WHERE rdb$description IS NOT NULL")
      .arg(QLatin1String(AKind), QLatin1String(ATable), QLatin1String(AName));
  };
  return {QStringLiteral("comment"),
          [](const QString& AStatement) { return StatementStartsWith(AStatement, "COMMENT ON "); },
          [](TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, TStrings& AStrings) {
            ForEachObject(AConnection,
                          {otTable, otView, otProcedure, otFunction, otPackage, otTrigger, otSequence, otException,
                           otRole, otDomain, otIndex, otCollation},
                          [&](TDBObjectType AKind, const QString& AName) {
                            AGenerator.CreateComments(AConnection, AName, AKind, AStrings);
                          });
          },
          {description("relation", "rdb$relations", "rdb$relation_name"),
           description("column", "rdb$relation_fields", "rdb$relation_name) || '.' || TRIM(rdb$field_name"),
           description("procedure", "rdb$procedures", "rdb$procedure_name"),
           description("function", "rdb$functions", "rdb$function_name"),
           description("package", "rdb$packages", "rdb$package_name"),
           description("trigger", "rdb$triggers", "rdb$trigger_name"),
           description("sequence", "rdb$generators", "rdb$generator_name"),
           description("exception", "rdb$exceptions", "rdb$exception_name"),
           description("role", "rdb$roles", "rdb$role_name"),
           description("domain", "rdb$fields", "rdb$field_name"),
           description("index", "rdb$indices", "rdb$index_name"),
           description("collation", "rdb$collations", "rdb$collation_name")}};
}

// The families the generator writes so far.
inline std::vector<TRoundTripFamily> GeneratorFamilies()
{
  std::vector<TRoundTripFamily> families = ObjectFamilies();
  // The elements of a braced list are const, so each family is copied into the loop variable and
  // only that copy is moved.
  for (TRoundTripFamily family : {TablesFamily(), ConstraintsFamily(), ViewsFamily(), TriggersFamily(), GrantsFamily(),
                                  CommentsFamily()})
    families.push_back(std::move(family));
  return families;
}
