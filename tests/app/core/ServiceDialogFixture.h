#pragma once

#include "app/core/Reredure.Connections.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Services.h"
#include "platform/Firebird.Statement.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TypeText.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <gtest/gtest.h>

// Replaces the text of a box by typing.
inline void Type(QLineEdit* AEdit, const QString& AText)
{
  AEdit->setFocus();
  AEdit->selectAll();
  QTest::keyClick(AEdit, Qt::Key_Backspace);
  TypeText(AEdit, AText);
}

inline bool HasFocus(const QWidget* AWidget)
{
  const QWidget* focused = QApplication::focusWidget();
  return focused && (focused == AWidget || AWidget->isAncestorOf(focused));
}

// Pressing OK shows the one error box with AMessage and keeps the dialog open, with
// the focus on AFocus.
inline void ExpectRefused(QWidget& ADialog, QPushButton* AOK, const TMessageCapture& AMessages, const QString& AMessage,
                          const QWidget* AFocus)
{
  const size_t before = AMessages.Messages().size();
  QTest::mouseClick(AOK, Qt::LeftButton);
  ASSERT_EQ(AMessages.Messages().size(), before + 1);
  EXPECT_EQ(AMessages.Messages().back().Text, AMessage);
  EXPECT_TRUE(ADialog.isVisible());
  if (AFocus)
  {
    EXPECT_TRUE(HasFocus(AFocus));
  }
}

// Runs a statement and commits it.
inline void ExecuteSQL(TIBCConnection& AConnection, const QString& ASQL)
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(ASQL);
  statement.Execute();
  if (AConnection.DefaultTransaction()->Active())
    AConnection.DefaultTransaction()->Commit();
}

// An embedded connection (or one through the server) to a database file, UTF8.
inline std::unique_ptr<TConnection> DatabaseConnection(const QString& APath, const QString& AServer = QString(),
                                                       const QString& APassword = QString())
{
  auto connection = std::make_unique<TConnection>();
  connection->SetServer(AServer);
  connection->SetDatabase(APath);
  connection->SetUsername(QStringLiteral("SYSDBA"));
  connection->SetPassword(APassword);
  connection->Options().Charset = QStringLiteral("UTF8");
  return connection;
}

// The open work of connections that no tab shows: there is none to ask about.
inline bool NoOpenWork(TConnection&)
{
  return true;
}

// Backs the database up into AFile through the embedded service manager.
inline void BackUpDatabase(const QString& ADatabase, const QString& AFile)
{
  TIBCBackupService backup;
  backup.Params() << QStringLiteral("USER_NAME=SYSDBA") << QStringLiteral("PASSWORD=");
  backup.SetDatabase(ADatabase);
  backup.BackupFile() << AFile;
  backup.Attach();
  backup.ServiceStart();
  while (!backup.Eof())
    backup.GetNextLine();
  backup.Detach();
}

// The rows of table t of a database, which is dropped afterwards.
inline QStringList RowsAndDrop(const QString& APath, const QString& AServer = QString(), const QString& APassword = QString())
{
  auto connection = DatabaseConnection(APath, AServer, APassword);
  connection->Connect();
  const QStringList rows = TableRows(*connection, QStringLiteral("t"));
  connection->DropDatabase();
  return rows;
}

// How a run ended, as its progress window showed it when it asked for OK.
struct TRunRecord
{
  bool Seen = false;
  QString Message;
  QString Memo;
  bool MemoVisible = false;
  QString Button;
  // The bar: where it stands in its range.
  int BarMinimum = 0;
  int BarValue = 0;
  int BarMaximum = 0;
  QImage Picture;
  // The message boxes shown by then, when the closer was given the capture.
  size_t MessagesBeforeOK = 0;
};

// While it lives, a progress window that finished its run is recorded and closed with
// its OK button (unless APressOK is false); AWhileRunning runs once on a window that is
// still running (with the output shown so far). With AMessages, the record counts the
// boxes shown before OK.
class TProgressCloser
{
public:
  explicit TProgressCloser(std::function<void(TProgressDialog&)> AWhileRunning = {}, const TMessageCapture* AMessages = nullptr,
                           bool APressOK = true)
    : FWhileRunning(std::move(AWhileRunning)), FMessages(AMessages), FPressOK(APressOK)
  {
    // Every pass of the event loop: the run pumps once per output line.
    FPoll.setInterval(0);
    QObject::connect(&FPoll, &QTimer::timeout, [this] { Poll(); });
    FPoll.start();
  }

  TRunRecord Record;

private:
  void Poll()
  {
    for (QWidget* widget : QApplication::topLevelWidgets())
    {
      auto* progress = dynamic_cast<TProgressDialog*>(widget);
      if (!progress || !progress->isVisible())
        continue;
      // A finished run's bar is no marquee any more.
      const bool finished = progress->ProgressBar->maximum() > 0;
      if (!finished)
      {
        if (FWhileRunning)
          std::exchange(FWhileRunning, nullptr)(*progress);
        continue;
      }
      if (progress->Closed())
        continue;
      Record.Seen = true;
      Record.Message = progress->LabelProgress->text();
      Record.Memo = progress->Memo->toPlainText();
      Record.MemoVisible = progress->PanelOutput->isVisible();
      Record.Button = progress->Button->text();
      Record.BarMinimum = progress->ProgressBar->minimum();
      Record.BarValue = progress->ProgressBar->value();
      Record.BarMaximum = progress->ProgressBar->maximum();
      Record.Picture = progress->grab().toImage();
      Record.MessagesBeforeOK = FMessages ? FMessages->Messages().size() : 0;
      if (FPressOK)
        QTest::mouseClick(progress->Button, Qt::LeftButton);
    }
  }

  std::function<void(TProgressDialog&)> FWhileRunning;
  const TMessageCapture* FMessages;
  bool FPressOK;
  QTimer FPoll;
};

// Runs AScript once on the modal dialog of type T when it shows.
template <typename T>
class TModalScript
{
public:
  explicit TModalScript(std::function<void(T&)> AScript) : FScript(std::move(AScript))
  {
    FPoll.setInterval(5);
    QObject::connect(&FPoll, &QTimer::timeout, [this] {
      auto* dialog = dynamic_cast<T*>(QApplication::activeModalWidget());
      if (!dialog || !FScript)
        return;
      // As a user sees it: the dialog is the active window, so that focus moves.
      dialog->activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
      std::exchange(FScript, nullptr)(*dialog);
    });
    FPoll.start();
  }
  bool Ran() const { return !FScript; }

private:
  std::function<void(T&)> FScript;
  QTimer FPoll;
};

// The settings folder, the options the dialogs read, a database with a few rows and
// the message boxes, for the backup and restore dialog tests.
class TServiceDialogTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FSavedBackupDirectory = OptionsContainer()->BackupDirectory();
    FSavedAlphaBlend = OptionsContainer()->AlphaBlendValue();
    OptionsContainer()->SetBackupDirectory(QString());
    OptionsContainer()->SetAlphaBlendValue(255);
    auto connection = DatabaseConnection(FDatabase.Path());
    connection->Connect();
    ExecuteSQL(*connection, QStringLiteral("create table t (id integer primary key, name varchar(20), note blob sub_type text)"));
    ExecuteSQL(*connection, QStringLiteral("insert into t values (1, 'first', 'a long note')"));
    ExecuteSQL(*connection, QStringLiteral("insert into t values (2, null, null)"));
    ExecuteSQL(*connection, QStringLiteral("insert into t values (3, 'ÄÖÜ€ \"quoted\"', 'x')"));
    FRows = TableRows(*connection, QStringLiteral("t"));
    connection->Disconnect();
  }

  void TearDown() override
  {
    OptionsContainer()->SetBackupDirectory(FSavedBackupDirectory);
    OptionsContainer()->SetAlphaBlendValue(FSavedAlphaBlend);
  }

  // The values of a recent list in the settings file, in the order of their keys.
  QStringList RecentList(const QString& ASection) const
  {
    TIniFile ini(FSettings.IniFile());
    QStringList values;
    ini.ReadSectionValues(ASection, [&](QStringView AName, QStringView AValue) {
      EXPECT_EQ(AName, QString::number(values.size()));
      values << AValue.toString();
    });
    return values;
  }

  // Writes the values as the recent list, numbered from "0".
  void WriteRecentList(const QString& ASection, const QStringList& AValues) const
  {
    TIniFile ini(FSettings.IniFile());
    for (int i = 0; i < AValues.size(); ++i)
      ini.WriteString(ASection, QString::number(i), AValues[i]);
  }

  // The items a box offers.
  static QStringList Items(const QComboBox& ABox)
  {
    QStringList items;
    for (int i = 0; i < ABox.count(); ++i)
      items << ABox.itemText(i);
    return items;
  }

  // A file of the test's own in the engine's test folder.
  QString FilePath(const QString& AEnding) const
  {
    return QDir(TFirebirdTestEnvironment::Folder()).filePath(FPrefix + AEnding);
  }

  TSettingsTestFolder FSettings;
  TMessageCapture FMessages;
  TFirebirdTestDatabase FDatabase;
  QStringList FRows;
  const QString FPrefix = QUuid::createUuid().toString(QUuid::WithoutBraces);

private:
  QString FSavedBackupDirectory;
  int FSavedAlphaBlend = 255;
};
