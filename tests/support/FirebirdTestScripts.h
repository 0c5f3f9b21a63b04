#pragma once

// Scripts that build test databases: run with the project's script runner the way isql
// runs them, and Debian's example script of the employee database.

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Script.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

// Runs a script with DDL committed as isql does, and commits at its end as isql does at
// the end of its input. A CREATE DATABASE of the script is left out (the runner refuses
// it: the database exists), and so is every statement, its blanks simplified, that
// AOmit names.
inline void RunFirebirdTestScript(TIBCConnection& AConnection, const QString& AScript,
                                  const std::function<bool(const QString&)>& AOmit = {})
{
  TIBCTransaction transaction(&AConnection);
  TIBCScript script(&AConnection);
  script.SetTransaction(&transaction);
  script.SetAutoDDL(true);
  script.BeforeExecute = [&AOmit](TIBCScript&, QString& ASQL, bool& AOmitStatement) {
    const QString statement = ASQL.simplified();
    AOmitStatement = statement.startsWith(QLatin1String("create database"), Qt::CaseInsensitive) ||
                     (AOmit && AOmit(statement));
  };
  script.SQL() = QStringList{AScript};
  script.Execute();
  if (transaction.Active())
    transaction.Commit();
}

// Runs the statement in a transaction of its own and leaves it open: another user's
// uncommitted work, which the caller ends. Without waiting, a locked row fails at once.
inline std::unique_ptr<TIBCTransaction> HoldFirebirdTestStatement(TIBCConnection& AConnection, const QString& ASQL,
                                                                  bool ANoWait = false)
{
  auto transaction = std::make_unique<TIBCTransaction>(&AConnection);
  transaction->SetNoWait(ANoWait);
  TIBCSQL statement(&AConnection);
  statement.SetTransaction(transaction.get());
  statement.SetSQL(ASQL);
  transaction->StartTransaction();
  statement.Execute();
  return transaction;
}

// The script of Debian's package firebird3.0-examples. It begins with its own CREATE
// DATABASE and has no COMMIT after its last block.
inline constexpr char EmployeeScriptFile[] = "/usr/share/doc/firebird3.0-common-doc/examples/employee.sql.gz";

// The script's text; none when the package is not installed.
inline std::optional<QString> EmployeeScript()
{
  const QString file = QString::fromLatin1(EmployeeScriptFile);
  if (!QFile::exists(file))
    return std::nullopt;
  QProcess gzip;
  gzip.start(QStringLiteral("gzip"), {QStringLiteral("-dc"), file});
  EXPECT_TRUE(gzip.waitForFinished(30000));
  EXPECT_EQ(gzip.exitCode(), 0);
  return QString::fromUtf8(gzip.readAllStandardOutput());
}
