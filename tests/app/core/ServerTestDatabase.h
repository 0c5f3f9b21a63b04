#pragma once

#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "tests/support/FirebirdTestDatabase.h"

#include <QDir>
#include <QUuid>
#include <gtest/gtest.h>
#include <ibase.h>

// A database that the Firebird server of the test run creates and serves, in the
// folder that server may write to, dropped again when the object goes. Without a
// server (test.sh starts one and sets REREDURE_FB_SERVER_PASSWORD and
// REREDURE_FB_SERVER_DIR) it stays unavailable and the test skips.
class TServerTestDatabase
{
public:
  explicit TServerTestDatabase(const QString& ACharset = QStringLiteral("UTF8"))
  {
    FPassword = qEnvironmentVariable("REREDURE_FB_SERVER_PASSWORD");
    const QString folder = qEnvironmentVariable("REREDURE_FB_SERVER_DIR");
    if (FPassword.isEmpty() || folder.isEmpty())
      return;
    FPath = QDir(folder).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".fdb"));
    ISC_STATUS_ARRAY status{};
    isc_db_handle db = 0;
    isc_tr_handle tr = 0;
    const QByteArray sql = QStringLiteral("CREATE DATABASE 'localhost:%1' USER 'SYSDBA' PASSWORD '%2' DEFAULT CHARACTER SET %3")
                             .arg(FPath, FPassword, ACharset)
                             .toUtf8();
    isc_dsql_execute_immediate(status, &db, &tr, 0, sql.constData(), SQL_DIALECT_V6, nullptr);
    EXPECT_FALSE(FirebirdStatusFailed(status)) << FirebirdStatusText(status).toStdString();
    isc_detach_database(status, &db);
  }

  ~TServerTestDatabase()
  {
    if (FPath.isEmpty())
      return;
    TIBCConnection connection;
    connection.SetServer(QStringLiteral("localhost"));
    connection.SetDatabase(FPath);
    connection.SetUsername(QStringLiteral("SYSDBA"));
    connection.SetPassword(FPassword);
    try
    {
      connection.Connect();
      connection.DropDatabase();
    }
    catch (const Exception& e)
    {
      ADD_FAILURE() << "the test database was not dropped: " << e.Message().toStdString();
    }
  }

  TServerTestDatabase(const TServerTestDatabase&) = delete;
  TServerTestDatabase& operator=(const TServerTestDatabase&) = delete;

  bool Available() const { return !FPath.isEmpty(); }
  // The path on the server, without "localhost:".
  const QString& Path() const { return FPath; }
  const QString& Password() const { return FPassword; }

private:
  QString FPassword;
  QString FPath;
};

#define SKIP_WITHOUT_SERVER(ADatabase)                                                                    \
  if (!(ADatabase).Available())                                                                            \
  GTEST_SKIP() << "no Firebird server: test.sh starts one and sets REREDURE_FB_SERVER_PASSWORD and "    \
                  "REREDURE_FB_SERVER_DIR"
