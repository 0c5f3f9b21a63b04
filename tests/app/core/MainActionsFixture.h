#pragma once

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.Dialog.Backup.h"
#include "app/core/Reredure.Dialog.Restore.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/ServiceDialogFixture.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/core/TestProfiles.h"

#include <QApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

// A settings folder, database files made through the embedded engine, and a shown main
// window with the real connection tabs.
class MainActionsTest : public ::testing::Test
{
protected:
  MainActionsTest()
  {
    QCoreApplication::setApplicationVersion(QStringLiteral("15.0.0"));
    OptionsContainer()->ReadIniFile();
    OptionsContainer()->SetOpenMainFormWhenNoConnections(true);
    OptionsContainer()->SetAskConfirmationForClosingConnection(false);
    FStore = std::make_unique<TMainDataModule>();
  }
  ~MainActionsTest() override
  {
    FForm.reset();
    FStore.reset();
    FreeOptionsContainer();
    QCoreApplication::setApplicationVersion(QString());
  }

  QString CreateDatabase(const QString& AName)
  {
    const auto connection = EmbeddedFileConnection(FFiles.filePath(AName));
    connection->CreateDatabase();
    connection->Disconnect();
    AddProfile(connection->Database());
    return connection->Database();
  }
  // A database of its own made by the statement.
  QString CreateDatabase(const QString& AName, const QString& ASQL)
  {
    const QString file = CreateDatabase(AName);
    const auto connection = EmbeddedFileConnection(file);
    connection->Connect();
    ExecuteSQL(*connection, ASQL);
    return file;
  }
  // Runs and commits the statements on a connection of its own.
  static void ExecuteIn(const QString& AFile, std::initializer_list<QString> AStatements)
  {
    const auto connection = EmbeddedFileConnection(AFile);
    connection->Connect();
    for (const QString& sql : AStatements)
      ExecuteSQL(*connection, sql);
  }
  // A database whose commit fails while its table F holds a negative number.
  QString CreateDatabaseRefusingNegatives(const QString& AName)
  {
    const QString file = CreateDatabase(AName);
    ExecuteIn(file, {QStringLiteral("CREATE TABLE F (I INTEGER)"), QStringLiteral("CREATE EXCEPTION E_NEGATIVE 'no negative numbers'"),
                     QStringLiteral("CREATE TRIGGER T_NEGATIVE ON TRANSACTION COMMIT AS BEGIN "
                                    "IF (EXISTS(SELECT 1 FROM F WHERE I < 0)) THEN EXCEPTION E_NEGATIVE; END")});
    return file;
  }
  // Runs "Backup..." or "Restore..." of the window with the script filling its dialog; the
  // last message of the run's progress window, empty when none came up. Without
  // APressOK, nothing presses the window's OK.
  template <typename TDialog>
  QString RunServiceAction(TAction& AAction, const std::function<void(TDialog&)>& AFill,
                           std::function<void(TProgressDialog&)> AWhileRunning = {}, bool APressOK = true)
  {
    TProgressCloser closer(std::move(AWhileRunning), nullptr, APressOK);
    TModalScript<TDialog> script([&](TDialog& ADialog) {
      AFill(ADialog);
      Type(ADialog.EditUsername, QStringLiteral("SYSDBA"));
      Type(ADialog.EditPassword, QStringLiteral("secret"));
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    });
    Form().UpdateActions();
    AAction.trigger();
    EXPECT_TRUE(script.Ran());
    return closer.Record.Message;
  }
  // A backup of the database to the file, then a restore of it over the database, each
  // named and run as "Backup..." and "Restore..." of the window run it.
  using TServiceRun = std::pair<const char*, std::function<QString()>>;
  std::vector<TServiceRun> BackupThenRestore(TMainForm& AForm, const QString& ADatabase, const QString& ABackup)
  {
    return {{"backup",
             [&AForm, ABackup, this] {
               return RunServiceAction<TBackupDialog>(*AForm.ActionBackupConnection,
                                                      [&](TBackupDialog& ADialog) { Type(ADialog.ComboBoxBackup->lineEdit(), ABackup); });
             }},
            {"restore", [&AForm, ADatabase, ABackup, this] {
               return RunServiceAction<TRestoreDialog>(*AForm.ActionRestoreConnection, [&](TRestoreDialog& ADialog) {
                 Type(ADialog.ComboBoxBackup->lineEdit(), ABackup);
                 Type(ADialog.ComboBoxRestore->lineEdit(), ADatabase);
               });
             }}};
  }
  // The first value the query reads on a connection of its own: what others see.
  static QString Committed(const QString& AFile, const QString& ASQL)
  {
    const auto reader = EmbeddedFileConnection(AFile);
    reader->Connect();
    TIBCSQL query(reader.get());
    query.SetSQL(ASQL);
    query.Execute();
    return query.Fetch() ? query.Fields(0).AsString() : QString();
  }
  // Shows the tab's SQL editor (F12) and runs the text in its active editor tab.
  SQLEditor::TsTabSheet& RunInSQLEditor(Main::TsTabSheet& ATab, const QString& ASQL)
  {
    QTest::keyClick(&Form(), Qt::Key_F12);
    SQLEditor::TsTabSheet& editorTab = *ATab.SQLEditorFrame()->GetActiveEditorTab();
    editorTab.FEditor->SetText(ASQL);
    Form().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Form()));
    editorTab.FEditor->setFocus();
    QTest::keyClick(editorTab.FEditor, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    return editorTab;
  }
  // The profile a dropped or named file finds: named like the file, with the login
  // stored, so that no login form asks.
  void AddProfile(const QString& ADatabase)
  {
    AddTestProfile(*FStore, QFileInfo(ADatabase).completeBaseName(), ADatabase);
  }
  // The window, made and shown on first use with the database files of its command line.
  TMainForm& Form(const QStringList& AFiles = {})
  {
    if (!FForm)
    {
      FForm = std::make_unique<TMainForm>();
      FForm->CommandLine = QStringList{QStringLiteral("reredure")} + AFiles;
      FForm->UseConnectionTabs();
      FForm->show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
      QCoreApplication::processEvents();
      // The window read the options anew.
      OptionsContainer()->SetAskConfirmationForClosingConnection(false);
    }
    return *FForm;
  }
  void OpenFiles(const QStringList& AFiles) { Form().OpenDatabaseFiles(AFiles); }
  Main::TsTabSheet* Tab(int AIndex) { return qobject_cast<Main::TsTabSheet*>(Form().PageControl->Pages(AIndex)); }
  int TabCount() { return Form().PageControl->PageCount() - 1; }
  std::vector<TSelectedTabSheet> ShownViews(Main::TsTabSheet& ATab)
  {
    std::vector<TSelectedTabSheet> shown;
    for (int view = stsDatabase; view <= stsSource; ++view)
      if (QWidget* frame = ATab.ExistingView(TSelectedTabSheet(view)); frame && frame->isVisibleTo(&ATab))
        shown.push_back(TSelectedTabSheet(view));
    return shown;
  }
  const TSettingsTestFolder& Folder() const { return FFolder; }
  QString FilePath(const QString& AName) const { return FFiles.filePath(AName); }
  TMainDataModule& Store() { return *FStore; }
  // The window opened on a database of its own with a table and a view over it.
  TMainForm& FormOnCustomerDatabase(const QString& AName)
  {
    const auto connection = EmbeddedFileConnection(FilePath(AName));
    connection->CreateDatabase();
    ExecuteSQL(*connection, QStringLiteral("CREATE TABLE CUSTOMER (CUST_NO INTEGER, CUST_NAME VARCHAR(20))"));
    ExecuteSQL(*connection, QStringLiteral("CREATE VIEW V_CUSTOMER AS SELECT CUST_NO FROM CUSTOMER"));
    connection->Disconnect();
    AddProfile(connection->Database());
    return Form({connection->Database()});
  }

private:
  TSettingsTestFolder FFolder;
  QTemporaryDir FFiles;
  std::unique_ptr<TMainDataModule> FStore;
  std::unique_ptr<TMainForm> FForm;
};
