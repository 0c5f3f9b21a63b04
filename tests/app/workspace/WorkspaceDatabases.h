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

// Firebird lets a user, a role, a procedure, a function, a package and a trigger share one
// name, and a view and a user another; RDB$USER_PRIVILEGES tells such grantees apart by
// user type only. Each grantee SHARED holds different privileges on the *_GRANTED objects,
// some granted in an order other than the grids'. Column privileges live on a table of
// their own (T_COLUMNS): Firebird 3 fails on a column grant on a table granted to a package.
inline std::unique_ptr<TFirebirdTestDatabase> CreateSharedGranteeDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), QStringLiteral(R"SQL(
CREATE TABLE T_GRANTED (A INTEGER, B INTEGER);
CREATE TABLE T_COLUMNS (A INTEGER, B INTEGER);
CREATE VIEW V_GRANTED AS SELECT A FROM T_GRANTED;
CREATE VIEW V_SHARED AS SELECT A FROM T_GRANTED;
CREATE SEQUENCE S_GRANTED;
CREATE ROLE SHARED;
CREATE ROLE R_DDL;
SET TERM ^;
CREATE PROCEDURE SHARED AS BEGIN END^
CREATE PROCEDURE P_GRANTED AS BEGIN END^
CREATE FUNCTION SHARED RETURNS INTEGER AS BEGIN RETURN 1; END^
CREATE FUNCTION F_GRANTED RETURNS INTEGER AS BEGIN RETURN 1; END^
CREATE PACKAGE SHARED AS BEGIN PROCEDURE P; END^
CREATE PACKAGE BODY SHARED AS BEGIN PROCEDURE P AS BEGIN END END^
CREATE PACKAGE PK_GRANTED AS BEGIN PROCEDURE P; END^
CREATE PACKAGE BODY PK_GRANTED AS BEGIN PROCEDURE P AS BEGIN END END^
CREATE TRIGGER SHARED FOR T_GRANTED BEFORE INSERT AS BEGIN END^
SET TERM ;^
COMMIT;
GRANT SELECT ON T_GRANTED TO TRIGGER SHARED;
GRANT INSERT ON T_GRANTED TO PROCEDURE SHARED;
GRANT DELETE, INSERT, UPDATE ON T_GRANTED TO USER SHARED;
GRANT REFERENCES, SELECT ON T_GRANTED TO ROLE SHARED;
GRANT UPDATE ON T_GRANTED TO FUNCTION SHARED;
GRANT DELETE ON T_GRANTED TO PACKAGE SHARED;
GRANT SELECT ON T_GRANTED TO VIEW V_SHARED;
GRANT DELETE, SELECT ON T_GRANTED TO USER V_SHARED;
GRANT SELECT ON V_GRANTED TO USER SHARED;
GRANT DELETE, UPDATE ON V_GRANTED TO ROLE SHARED;
GRANT EXECUTE ON PROCEDURE P_GRANTED TO USER SHARED;
GRANT EXECUTE ON PROCEDURE P_GRANTED TO FUNCTION SHARED;
GRANT EXECUTE ON FUNCTION F_GRANTED TO ROLE SHARED;
GRANT EXECUTE ON FUNCTION F_GRANTED TO PACKAGE SHARED;
GRANT EXECUTE ON PACKAGE PK_GRANTED TO PROCEDURE SHARED;
GRANT EXECUTE ON PACKAGE PK_GRANTED TO USER SHARED;
GRANT USAGE ON SEQUENCE S_GRANTED TO TRIGGER SHARED;
GRANT USAGE ON SEQUENCE S_GRANTED TO ROLE SHARED;
GRANT EXECUTE ON PROCEDURE SHARED TO ROLE SHARED;
GRANT EXECUTE ON FUNCTION SHARED TO ROLE SHARED;
GRANT EXECUTE ON PACKAGE SHARED TO ROLE SHARED;
GRANT SHARED TO MEMBER WITH ADMIN OPTION;
GRANT UPDATE (B, A), REFERENCES (A) ON T_COLUMNS TO USER COLUMNIST WITH GRANT OPTION;
GRANT SELECT, UPDATE (B) ON T_COLUMNS TO USER READER GRANTED BY COLUMNIST;
GRANT UPDATE (A) ON T_COLUMNS TO ROLE SHARED;
GRANT CREATE TABLE TO ROLE R_DDL;
GRANT DROP ANY PROCEDURE TO ROLE R_DDL WITH GRANT OPTION;
GRANT ALTER ANY PROCEDURE TO ROLE R_DDL;
COMMIT;)SQL"));
  return database;
}

// The names of the objects of CreateManyObjectsDatabase of one kind, in name order:
// APrefix followed by four digits.
inline QStringList ManyObjectNames(const QString& APrefix, int ACount)
{
  QStringList names;
  for (int i = 0; i < ACount; ++i)
    names.append(APrefix + QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0')));
  return names;
}

// A database of many objects, for what must stay quick on large databases: ATables
// tables T_0000... and ASequences sequences S_0000..., created last name first.
inline std::unique_ptr<TFirebirdTestDatabase> CreateManyObjectsDatabase(int ATables, int ASequences)
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  const QString script = QStringLiteral(R"SQL(
SET TERM ^;
EXECUTE BLOCK AS
DECLARE I INTEGER = %1;
DECLARE J INTEGER = %2;
BEGIN
  WHILE (I > 0) DO
  BEGIN
    I = I - 1;
    EXECUTE STATEMENT 'CREATE TABLE T_' || LPAD(I, 4, '0') || ' (ID INTEGER)';
  END
  WHILE (J > 0) DO
  BEGIN
    J = J - 1;
    EXECUTE STATEMENT 'CREATE SEQUENCE S_' || LPAD(J, 4, '0');
  END
END^
SET TERM ;^
COMMIT;)SQL");
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), script.arg(ATables).arg(ASequences));
  return database;
}

// A procedure, a function and a package TWIN, each used by other objects, so that their
// pages list rows of one name but of other kinds; and a table DUO with a trigger and a
// column domain DUO, as Firebird lets those share a table's name, and a primary key
// PK_DUO whose index takes its name.
inline std::unique_ptr<TFirebirdTestDatabase> CreateSharedDependencyDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), QStringLiteral(R"SQL(
CREATE TABLE T (A INTEGER);
CREATE SEQUENCE SEQ;
CREATE DOMAIN DUO AS INTEGER;
CREATE TABLE DUO (A DUO NOT NULL, CONSTRAINT PK_DUO PRIMARY KEY (A));
SET TERM ^;
CREATE FUNCTION TWIN RETURNS INTEGER AS DECLARE X INTEGER; BEGIN SELECT COUNT(*) FROM T INTO X; RETURN X; END^
CREATE PROCEDURE TWIN RETURNS (R INTEGER) AS BEGIN SELECT COUNT(*) FROM T INTO R; R = R + GEN_ID(SEQ, 0); SUSPEND; END^
CREATE PACKAGE TWIN AS BEGIN FUNCTION N RETURNS INTEGER; END^
CREATE PACKAGE BODY TWIN AS BEGIN FUNCTION N RETURNS INTEGER AS BEGIN RETURN GEN_ID(SEQ, 0); END END^
CREATE PROCEDURE CALLER AS DECLARE X INTEGER; BEGIN X = TWIN(); SELECT FIRST 1 R FROM TWIN INTO X; END^
CREATE TRIGGER TR FOR T BEFORE INSERT AS DECLARE X INTEGER; BEGIN X = TWIN(); SELECT FIRST 1 R FROM TWIN INTO X; END^
CREATE VIEW V AS SELECT R, TWIN() AS F FROM TWIN^
CREATE TRIGGER DUO FOR DUO BEFORE INSERT AS BEGIN END^
SET TERM ;^
COMMIT;)SQL"));
  return database;
}

// A package PKG with a function F and a procedure P, and a standalone function F: the
// catalogue records a use of PKG.F by the member's name F and the package's name apart.
// Every other object uses a member of PKG, and USER_Q the standalone F. USE_T uses the
// function T, not the table T; the trigger V, not the view V, uses T. A table shares the
// package's name.
inline std::unique_ptr<TFirebirdTestDatabase> CreatePackagedRoutineDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), QStringLiteral(R"SQL(
CREATE TABLE T (A INTEGER);
CREATE TABLE PKG (A INTEGER);
SET TERM ^;
CREATE FUNCTION F RETURNS INTEGER AS BEGIN RETURN 2; END^
CREATE PACKAGE PKG AS BEGIN FUNCTION F RETURNS INTEGER; PROCEDURE P RETURNS (R INTEGER); END^
CREATE PACKAGE BODY PKG AS BEGIN
  FUNCTION F RETURNS INTEGER AS BEGIN RETURN 1; END
  PROCEDURE P RETURNS (R INTEGER) AS BEGIN R = 1; SUSPEND; END
END^
CREATE PACKAGE USES_BOTH AS BEGIN FUNCTION G RETURNS INTEGER; END^
CREATE PACKAGE BODY USES_BOTH AS BEGIN FUNCTION G RETURNS INTEGER AS BEGIN RETURN PKG.F() + F(); END END^
CREATE PROCEDURE USER_P AS DECLARE X INTEGER; BEGIN X = PKG.F(); END^
CREATE PROCEDURE USER_Q AS DECLARE X INTEGER; BEGIN X = F(); END^
CREATE TRIGGER TR FOR T BEFORE INSERT AS BEGIN NEW.A = PKG.F(); END^
CREATE VIEW V AS SELECT R FROM PKG.P^
CREATE FUNCTION T RETURNS INTEGER AS BEGIN RETURN 3; END^
CREATE PROCEDURE USE_T AS DECLARE X INTEGER; BEGIN X = T(); END^
CREATE TRIGGER V FOR T AFTER INSERT AS DECLARE X INTEGER; BEGIN SELECT COUNT(*) FROM T INTO X; END^
SET TERM ;^
COMMIT;)SQL"));
  return database;
}
