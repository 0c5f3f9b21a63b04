/*
 * Gives tests a live Firebird table to edit through data-aware widgets, and a way to check what
 * was really stored. A test adds rows with AddRow, opens the query on one of them with OpenQuery,
 * hands FSource to the widget or form under test and, after a post, compares the result with
 * Stored. AddRow and Stored run statements of their own on the shared connection and commit its
 * default transaction if they leave it active.
 */
#pragma once

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Options.Container.h"
#include "platform/DataSource.h"
#include "platform/Encoding.h"
#include "platform/Firebird.Query.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <memory>

// A table of BLOB and binary columns in an embedded database, a query over it in key
// order, and the settings in a folder of their own.
class BlobDatabaseTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    // The base goes first because Database() supplies the path and user for the connection below.
    TFirebirdDatabaseTest::SetUp();
    OptionsContainer()->ReadIniFile();
    FDataModule = std::make_unique<TMainDataModule>();
    FConnection = std::make_unique<TConnection>();
    FConnection->SetDatabase(Database().Path());
    FConnection->SetUsername(Database().User());
    FConnection->Options().Protocol = TIBCProtocol::Local;
    FConnection->Options().Charset = QStringLiteral("UTF8");
    FConnection->SetEncoding(TEncoding::UTF8());
    FConnection->Connect();
    ExecuteCommitted(*FConnection, QStringLiteral("create table BLOBS (ID integer not null primary key, NAME varchar(20), "
                                                  "DATA blob sub_type 0, MEMO blob sub_type 1, "
                                                  "BIN char(8) character set octets)"));
  }

  void TearDown() override
  {
    // Released from the user to the used: the source points at the query, and the query at the
    // connection.
    FSource.reset();
    FQuery.reset();
    FConnection.reset();
    FDataModule.reset();
    FreeOptionsContainer();
    TFirebirdDatabaseTest::TearDown();
  }

  // A row with the given values; DATA and BIN as bytes, MEMO as text.
  void AddRow(int AId, const QByteArray& AData, const QString& AMemo = QString(), const QByteArray& ABin = QByteArray(8, '\0'))
  {
    TIBCSQL statement(FConnection.get());
    statement.SetSQL(QStringLiteral("insert into BLOBS (ID, NAME, DATA, MEMO, BIN) values (:ID, 'row', :DATA, :MEMO, :BIN)"));
    statement.ParamByName(QStringLiteral("ID")).SetAsInteger(AId);
    statement.ParamByName(QStringLiteral("DATA")).SetAsBytes(AData);
    // A null QString stores SQL null, while an empty but non-null one is bound as text.
    if (AMemo.isNull())
      statement.ParamByName(QStringLiteral("MEMO")).Clear();
    else
      statement.ParamByName(QStringLiteral("MEMO")).SetAsString(AMemo);
    statement.ParamByName(QStringLiteral("BIN")).SetAsBytes(ABin);
    statement.Execute();
    statement.Close();
    if (FConnection->DefaultTransaction()->Active())
      FConnection->DefaultTransaction()->Commit();
  }

  // Opens the query on the row with AId.
  TIBCQuery& OpenQuery(int AId, bool AReadOnly = false)
  {
    // The old source holds a plain pointer to the old query, so it goes before that query is
    // replaced.
    FSource.reset();
    FQuery = std::make_unique<TIBCQuery>(FConnection.get());
    FQuery->SetSQL(QStringLiteral("select ID, NAME, DATA, MEMO, BIN from BLOBS order by ID"));
    FQuery->SetReadOnly(AReadOnly);
    FSource = std::make_unique<TDataSource>(FQuery.get());
    FQuery->Open();
    // EXPECT rather than ASSERT, since a fatal assertion cannot be used in a function that returns
    // a value.
    EXPECT_TRUE(FQuery->Locate(QStringLiteral("ID"), AId));
    return *FQuery;
  }

  // A column of the row as the database holds it now.
  QByteArray Stored(int AId, const QString& AColumn)
  {
    TIBCSQL statement(FConnection.get());
    // Reads with a select of its own, so an edit still waiting in FQuery does not show here. The
    // column name is put into the text because SQL takes no parameter for an identifier.
    statement.SetSQL(QStringLiteral("select %1 from BLOBS where ID = %2").arg(AColumn).arg(AId));
    statement.Execute();
    EXPECT_TRUE(statement.Fetch());
    const QByteArray bytes = statement.Fields(0).AsBytes();
    statement.Close();
    if (FConnection->DefaultTransaction()->Active())
      FConnection->DefaultTransaction()->Commit();
    return bytes;
  }

  static void ShowActive(QWidget& AWidget)
  {
    AWidget.show();
    QApplication::setActiveWindow(&AWidget);
    // A widget gets the keyboard focus only in an active window, so callers set the focus after
    // this returns.
    EXPECT_TRUE(QTest::qWaitForWindowActive(&AWidget));
  }

  TSettingsTestFolder FSettings;
  TMessageCapture FMessages;
  std::unique_ptr<TMainDataModule> FDataModule;
  std::unique_ptr<TConnection> FConnection;
  std::unique_ptr<TIBCQuery> FQuery;
  std::unique_ptr<TDataSource> FSource;
};
