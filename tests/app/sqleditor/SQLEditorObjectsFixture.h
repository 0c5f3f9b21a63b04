/*
 * A GoogleTest fixture that builds one database per test suite and a fresh set of options, data
 * modules, connection and host window for each test. The constructor prepares all but the frame,
 * which Frame() builds on first call; Editor() and SelectRow() go through Frame(), so any of them
 * may come first in a test. Because the database outlives the single test, what Execute() commits
 * stays visible to the later tests of the suite.
 */
#pragma once

// An SQL editor frame on the generator's fixture database, which holds every kind of
// object, with the main data module, the generator and the options at their defaults.

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Script.h"
#include "platform/Firebird.Transaction.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "tests/app/core/SQLGeneratorDatabases.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <gtest/gtest.h>

class SQLEditorObjectsTest : public ::testing::Test
{
protected:
  // The raw static pointer owns the database from here until TearDownTestSuite() deletes it.
  static void SetUpTestSuite() { FDatabase = CreateGeneratorFixtureDatabase().release(); }
  static void TearDownTestSuite()
  {
    delete FDatabase;
    FDatabase = nullptr;
  }

  SQLEditorObjectsTest()
  {
    OptionsContainer()->ReadIniFile();
    SQLFormatterOptionsContainer()->ReadIniFile();
    FStore = std::make_unique<TMainDataModule>();
    FGenerator = std::make_unique<TSQLGeneratorDataModule>();
    FConnection = OpenGeneratorConnection(*FDatabase);
    FConnection->SetDefaultTransaction(CreateTransaction(*FConnection, true));
    FObjectsQuery.SetConnection(FConnection.get());
    const TMyMultiStringHolder& holder = MainDataModule()->MultiStringHolder;
    // The stored SQL carries two comment markers as placeholders; both are filled on every run,
    // whatever the test needs.
    FObjectsQuery.SetSQL(holder.GetStringByName(QStringLiteral("DBObjectsSQL"))
                           .replace(QStringLiteral("/*FUNCTIONS*/"), holder.GetStringByName(QStringLiteral("DBObjectsSQLFunctions")))
                           .replace(QStringLiteral("/*PACKAGES*/"), holder.GetStringByName(QStringLiteral("DBObjectsSQLPackages"))));
    FHost.resize(1100, 700);
    // Given a parent, the layout installs itself and belongs to FHost, so layout() finds it on the
    // next line.
    new QHBoxLayout(&FHost);
    FHost.layout()->setContentsMargins(0, 0, 0, 0);
  }
  ~SQLEditorObjectsTest() override
  {
    // The frame holds plain pointers to the connection and the objects query, so it goes before
    // both. Left to FHost, it would be deleted only after this body had already reset the
    // connection. Deleting null is harmless when no test step called Frame().
    delete FFrame;
    FObjectsQuery.Close();
    FConnection.reset();
    FGenerator.reset();
    FStore.reset();
    FreeSQLFormatterOptionsContainer();
    FreeOptionsContainer();
  }

  // The frame, shown with its first editor tab.
  TSQLEditorFrame& Frame()
  {
    if (!FFrame)
    {
      FFrame = new TSQLEditorFrame(&FHost, FConnection.get(), &FObjectsQuery);
      FHost.layout()->addWidget(FFrame);
      FHost.show();
      FFrame->SetVisible(true);
      // Handles the events queued by showing the window before the caller touches the frame.
      QApplication::processEvents();
    }
    return *FFrame;
  }
  SQLEditor::TRodizizi& Editor() { return *Frame().GetActiveEditorTab()->FEditor; }

  // Makes the grid's row of that name the current one.
  void SelectRow(const QString& AName)
  {
    // A failed ASSERT leaves only this helper; the calling test runs on.
    ASSERT_TRUE(Frame().MemTableDBGrid.Locate(QStringLiteral("NAME"), AName)) << AName.toStdString();
  }

  // The number of rows of a query's first column on the fixture.
  int Count(const QString& ASQL)
  {
    TIBCQuery query(FConnection.get());
    query.SetSQL(ASQL);
    query.Open();
    // Reads the first row's first field and counts nothing itself: "select count(*)" over 7 rows
    // gives 7.
    return query.Fields(0).AsInteger();
  }

  // Runs and commits one statement on the frame's connection.
  void Execute(const QString& ASQL)
  {
    // A transaction apart from the connection's default one, so the commit below ends this
    // statement's work alone.
    TIBCTransaction& transaction = *CreateTransaction(*FConnection, false);
    TIBCScript script(FConnection.get());
    script.SetTransaction(&transaction);
    script.SQL() = QStringList{ASQL};
    script.Execute();
    transaction.Commit();
  }

  static inline TFirebirdTestDatabase* FDatabase = nullptr;
  // Members are built before the constructor body runs, so the folder exists before the options
  // are read, and it goes after the destructor body.
  TSettingsTestFolder FFolder;
  std::unique_ptr<TMainDataModule> FStore;
  std::unique_ptr<TSQLGeneratorDataModule> FGenerator;
  std::unique_ptr<TConnection> FConnection;
  TIBCQuery FObjectsQuery;
  QWidget FHost;
  TSQLEditorFrame* FFrame = nullptr;
};
