#pragma once

// The rows of a database's user tables as the data pump copies them, to compare a copy
// with its original.

#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "platform/StringList.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/app/core/SQLGeneratorRoundTrip.h"
#include "tests/platform/FirebirdTestConnection.h"

#include <QCryptographicHash>

#include <functional>
#include <map>

inline constexpr char PumpedTablesSQL[] = "SELECT rdb$relation_name FROM rdb$relations WHERE COALESCE(rdb$system_flag, 0) = 0 "
                                          "AND rdb$view_blr IS NULL ORDER BY 1";

// The columns the data pump copies: neither computed nor arrays.
inline QStringList PumpedColumns(TIBCConnection& AConnection, const QString& ATable)
{
  QStringList columns;
  for (const QString& name : RoundTripNames(
         AConnection, QStringLiteral("SELECT r.rdb$field_name FROM rdb$relation_fields r "
                                     "JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
                                     "WHERE r.rdb$relation_name = '%1' AND f.rdb$computed_blr IS NULL "
                                     "AND f.rdb$dimensions IS NULL ORDER BY r.rdb$field_position")
                        .arg(QString(ATable).replace(u'\'', QLatin1String("''")))))
    columns << u'"' + QString(name).replace(u'"', QLatin1String("\"\"")) + u'"';
  return columns;
}

// The rows a query gives, each as its values joined by "|", null as "<null>" and any
// other value as AValue writes it, sorted.
inline QStringList SelectedRows(TIBCConnection& AConnection, const QString& ASQL,
                                const std::function<QString(const TIBCSQLField&)>& AValue)
{
  QStringList rows = QueryRows(AConnection, ASQL, AValue);
  rows.sort();
  return rows;
}

// The rows of every table, each as its values joined by "|" (BLOBs by their digest),
// sorted, by table.
inline std::map<QString, QStringList> TableRows(const TFirebirdTestDatabase& ADatabase)
{
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
  std::map<QString, QStringList> tables;
  for (const QString& table : RoundTripNames(*connection, QString::fromLatin1(PumpedTablesSQL)))
    tables[table] = SelectedRows(
      *connection,
      QStringLiteral("SELECT %1 FROM \"%2\"")
        .arg(PumpedColumns(*connection, table).join(u','), QString(table).replace(u'"', QLatin1String("\"\""))),
      [](const TIBCSQLField& AField) {
        return AField.DataType() == TIBCDataType::Blob
                 ? QString::fromLatin1(QCryptographicHash::hash(AField.AsBytes(), QCryptographicHash::Sha1).toHex()) +
                     u'/' + QString::number(AField.AsBytes().size())
                 : AField.AsString();
      });
  return tables;
}

inline constexpr char CopyForeignKeysSQL[] =
  "SELECT rdb$constraint_name FROM rdb$relation_constraints WHERE rdb$constraint_type = 'FOREIGN KEY' %1 ORDER BY 1";

// The statements that take the checks and foreign keys of a copy made from isql's
// extract out of the way, and with ATriggers switch its table triggers off: the copy's
// constraints carry names of its own where the DDL gave none.
inline QStringList DropCopyConstraints(TSQLGeneratorDataModule& AGenerator, TConnection& AConnection, bool ATriggers)
{
  TStringList statements;
  for (const QString& table : RoundTripNames(AConnection, QString::fromLatin1(PumpedTablesSQL)))
    AGenerator.DropChecks(AConnection, table, statements);
  for (const QString& table : RoundTripNames(AConnection, QString::fromLatin1(PumpedTablesSQL)))
    for (const QString& foreignKey :
         RoundTripNames(AConnection, QString::fromLatin1(CopyForeignKeysSQL)
                                       .arg(QStringLiteral("AND rdb$relation_name = '%1'")
                                              .arg(QString(table).replace(u'\'', QLatin1String("''"))))))
      AGenerator.DropForeignKey(AConnection, foreignKey, table, statements);
  if (ATriggers)
    for (const QString& trigger : RoundTripNames(
           AConnection, QStringLiteral("SELECT rdb$trigger_name FROM rdb$triggers WHERE COALESCE(rdb$system_flag, 0) = 0 "
                                       "AND rdb$relation_name IS NOT NULL ORDER BY 1")))
      AGenerator.AlterTrigger(AConnection, trigger, QStringLiteral("INACTIVE"), statements);
  return statements.ToStringList();
}
