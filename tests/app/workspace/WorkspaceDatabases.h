#pragma once

// The databases the workspace is tested on: the generator's fixture with the objects
// only the workspace cares about added, and Debian's example employee database.

#include "tests/app/core/SQLGeneratorDatabases.h"

inline std::unique_ptr<TFirebirdTestDatabase> CreateWorkspaceFixtureDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  const QString script = GeneratorFixtureScript() + u'\n' +
                         QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/workspace/Fixture.sql")));
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), script);
  return database;
}

// Firebird lets a table, a package, a function, a sequence, an exception and a role
// share one name; RDB$USER_PRIVILEGES tells their privileges apart by object type only,
// and the grantees of one name by user type. Each object SHARED is granted to its own
// user ON_<kind>; the role, the package and the function are granted on OTHER.
inline std::unique_ptr<TFirebirdTestDatabase> CreateSharedNameDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), QStringLiteral(R"SQL(
CREATE TABLE SHARED (A INTEGER);
CREATE TABLE OTHER (A INTEGER);
CREATE SEQUENCE SHARED;
CREATE EXCEPTION SHARED 'shared';
CREATE ROLE SHARED;
SET TERM ^;
CREATE PACKAGE SHARED AS BEGIN PROCEDURE P; END^
CREATE PACKAGE BODY SHARED AS BEGIN PROCEDURE P AS BEGIN END END^
CREATE FUNCTION SHARED RETURNS INTEGER AS BEGIN RETURN 1; END^
SET TERM ;^
COMMIT;
GRANT SELECT ON TABLE SHARED TO ON_TABLE;
GRANT EXECUTE ON PACKAGE SHARED TO ON_PACKAGE;
GRANT EXECUTE ON FUNCTION SHARED TO ON_FUNCTION;
GRANT USAGE ON SEQUENCE SHARED TO ON_SEQUENCE;
GRANT USAGE ON EXCEPTION SHARED TO ON_EXCEPTION;
GRANT SHARED TO MEMBER;
GRANT INSERT ON TABLE OTHER TO ROLE SHARED;
GRANT DELETE ON TABLE OTHER TO PACKAGE SHARED;
GRANT UPDATE ON TABLE OTHER TO FUNCTION SHARED;
COMMIT;)SQL"));
  return database;
}
