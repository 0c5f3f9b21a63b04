#pragma once

#include "app/core/Reredure.DataModule.Main.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Connection.h"

#include <QString>
#include <QUuid>
#include <memory>

// An embedded attachment as SYSDBA to a database file, not connected yet.
inline std::unique_ptr<TIBCConnection> EmbeddedFileConnection(const QString& APath)
{
  auto connection = std::make_unique<TIBCConnection>();
  connection->SetDatabase(APath);
  connection->SetUsername(QStringLiteral("SYSDBA"));
  return connection;
}

// Adds a profile to the connection store: shown in the title, user SYSDBA with a stored
// password, so that no login form asks. Returns its GUID.
inline QString AddTestProfile(TMainDataModule& AStore, const QString& AProfile, const QString& ADatabase,
                              const QString& AServer = QString(), const QString& APassword = QStringLiteral("masterkey"),
                              const QString& APort = QString())
{
  const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  AStore.MemTableConnections.Append();
  AStore.FConnectionFieldGUID->SetAsString(guid);
  AStore.FConnectionFieldPROFILE->SetAsString(AProfile);
  AStore.FConnectionFieldPROFILESHOWINTITLE->SetAsBoolean(true);
  AStore.FConnectionFieldSERVER->SetAsString(AServer);
  AStore.FConnectionFieldPORT->SetAsString(APort);
  AStore.FConnectionFieldDATABASE->SetAsString(ADatabase);
  AStore.FConnectionFieldUSERNAME->SetAsString(QStringLiteral("SYSDBA"));
  AStore.FConnectionFieldPASSWORD->SetAsString(APassword);
  AStore.FConnectionFieldCHARSET->SetAsString(QStringLiteral("UTF8"));
  AStore.FConnectionFieldCOLOR->SetAsString(QStringLiteral("clNone"));
  AStore.FConnectionFieldVISIBLE->SetAsBoolean(true);
  AStore.MemTableConnections.Post();
  return guid;
}
