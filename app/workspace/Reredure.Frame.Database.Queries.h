#pragma once

#include "app/core/Reredure.StoredText.h"

#include <QString>

// Pieces of the catalogue queries that the object frames share.

// The SQL type name of a row that has the columns RDB$FIELD_TYPE, RDB$FIELD_SUB_TYPE,
// RDB$FIELD_PRECISION, RDB$FIELD_SCALE and RDB$FIELD_LENGTH under AAlias, with the
// character set joined as ACharsetAlias; with ADimensions the array bounds of the
// RDB$FIELDS row follow ("INTEGER [1:10]").
QString FieldTypeSQL(const QString& AAlias, const QString& ACharsetAlias, bool ADimensions);
// The most letters of a description that a page or the documentation shows whole.
constexpr int LongStoredTextLength = 8000;
// A source (or a text expression over sources) as the bytes the database keeps, whole:
// read as text, one the connection's character set cannot hold fails the whole fetch.
// The BLOB is binary, and a binary BLOB is read as stored.
QString StoredSourceSQL(const QString& AExpression);
// The object kind of an RDB$DEPENDENCIES type code in AColumn. Code 9 is a column on
// the dependent's side and a domain on the depended-on side, where the codes of
// sequences, UDFs and collations also occur.
QString DependencyTypeSQL(const QString& AColumn, bool ADependedOn);
// The text of a trigger type code; NULL for codes without one.
QString TriggerTypeSQL(const QString& AColumn);
// A view's column has no NOT NULL of its own: it takes the one of the column it reads,
// through views over views, as the engine's own tools show it. The common table
// expression "base_fields" follows each column of the view named by :OBJECT_NAME (col,
// at depth 0 its own relation rel) down to the column that says; nf is that flag.
QString ViewBaseFieldsSQL();
// "NOT NULL" or "NULL" for the view's column whose name is in AColumn, read from
// ViewBaseFieldsSQL's expression.
QString ViewColumnNullableSQL(const QString& AColumn);
// The triggers of the table or view named by :OBJECT_NAME, in firing order.
QString RelationTriggersSQL();
// The privilege words of a group of RDB$USER_PRIVILEGES rows under AAlias, joined by
// ", " in the order SELECT, INSERT, UPDATE, DELETE, EXECUTE, REFERENCES, ALL, USAGE, then
// the rights on metadata CREATE, ALTER ANY, DROP ANY; an UPDATE or REFERENCES of some
// columns only names them ("UPDATE (A, B)"). The group is one of relation, object type,
// user, user type, grantor and grant option.
QString PrivilegeListSQL(const QString& AAlias);
// "INCLUDED" or "NOT INCLUDED", the grant option of the RDB$USER_PRIVILEGES row under AAlias.
QString GrantOptionSQL(const QString& AAlias);
// The grants on the object named by :OBJECT_NAME, one row per grantee, grantor and grant
// option; grantees of one name but of other kinds (a user and a role) have rows of their
// own, in the order of their kind codes. ACondition adds to the filter
// ("AND u.rdb$object_type = 5").
QString GrantsSQL(const QString& ACondition);
// The kind in the object list, NULL for none, of the object named by ANameColumn whose
// catalogue type code (of RDB$DEPENDENCIES or RDB$USER_PRIVILEGES) is ATypeColumn:
// a procedure, a function and a package may share a name, and a table with a trigger.
QString ListKindSQL(const QString& ATypeColumn, const QString& ANameColumn);
// The privileges the role named by :OBJECT_NAME holds, one row per object, grantor and
// grant option; objects of one name but of other kinds have rows of their own, told
// apart by OBJECT_KIND, the object's kind in the object list (NULL for relations).
QString UserPrivilegesSQL();
// The depended-on object of the RDB$DEPENDENCIES row under AAlias as a user names it: a
// member of a package, which the row names by its own name, as PACKAGE.MEMBER.
QString DependedOnNameSQL(const QString& AAlias);
// The object of the list that the row's depended-on object opens: a member opens its package.
QString DependedOnObjectSQL(const QString& AAlias);
// The list kind of that object (ListKindSQL's, the package's for a member).
QString DependedOnKindSQL(const QString& AAlias);
// The RDB$DEPENDENCIES type codes below keep apart objects of one name but of other kinds.
// What the object named by :OBJECT_NAME, of the type codes ATypes ("18, 19"), depends on,
// by type and name (of DependedOnNameSQL), with the OBJECT_KIND and OBJECT_NAME a double
// click opens.
QString DependsOnSQL(const QString& ATypes);
// The objects that depend on the one named by :OBJECT_NAME of type code AType, with
// their OBJECT_KIND.
QString DependentsSQL(int AType);
// Both directions for the standalone routine of type code AType, with the OBJECT_KIND and
// OBJECT_NAME a double click opens.
QString RoutineDependenciesSQL(int AType);
// The trimmed column names of the index under AAlias, joined by ", ".
QString IndexColumnsSQL(const QString& AAlias);
// The select items FOREIGN_KEY to EXPRESSION_SOURCE of the index under AAlias.
QString IndexFactsSQL(const QString& AAlias);
