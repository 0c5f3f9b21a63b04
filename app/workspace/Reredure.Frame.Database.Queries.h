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
// The first ALength letters of the text AColumn the user wrote (a description), as the
// bytes the database keeps: read as text, one the connection's character set cannot
// hold fails the whole fetch. StoredText reads them.
QString StoredTextSQL(const QString& AColumn, int ALength = 255);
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
// The triggers of the table or view named by :OBJECT_NAME, in firing order.
QString RelationTriggersSQL();
// The grants on the object named by :OBJECT_NAME, one row per user, grantor and grant
// option; ACondition adds to the filter ("AND u.rdb$object_type = 5").
QString GrantsSQL(const QString& ACondition);
// The privileges a user holds, one row per relation, grantor and grant option.
QString UserPrivilegesSQL();
// What the object named by :OBJECT_NAME depends on, by type and name.
QString DependsOnSQL();
// The objects that depend on the one named by :OBJECT_NAME.
QString DependentsSQL();
// Both directions for routines.
QString RoutineDependenciesSQL();
// The trimmed column names of the index under AAlias, joined by ", ".
QString IndexColumnsSQL(const QString& AAlias);
// The select items FOREIGN_KEY to EXPRESSION_SOURCE of the index under AAlias.
QString IndexFactsSQL(const QString& AAlias);
