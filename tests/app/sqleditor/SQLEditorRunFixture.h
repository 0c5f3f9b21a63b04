#pragma once

// A shown SQL editor frame on a connection to an embedded database, or to the server's
// when FServer holds one; options at their defaults. Runs statements as the user does.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/sqleditor/Reredure.Dialog.Query.Params.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Encoding.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Script.h"
#include "platform/Firebird.Transaction.h"
#include "tests/app/core/ServerTestDatabase.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>
#include <memory>


// A shown frame on a connection to an embedded database, or to the server's when
// AServer holds one; options at their defaults.
class SQLEditorRunTest : public ::testing::Test
{
protected:
  SQLEditorRunTest()
  {
    OptionsContainer()->ReadIniFile();
    FStore = std::make_unique<TMainDataModule>();
  }
  ~SQLEditorRunTest() override
  {
    delete FFrame;
    FConnection.reset();
    FStore.reset();
    FreeOptionsContainer();
  }

  std::unique_ptr<TConnection> Connect() const
  {
    auto connection = std::make_unique<TConnection>();
    if (FServer)
    {
      connection->SetServer(QStringLiteral("localhost"));
      connection->SetDatabase(FServer->Path());
      connection->SetPassword(FServer->Password());
    }
    else
      connection->SetDatabase(FDatabase.Path());
    connection->SetUsername(QStringLiteral("SYSDBA"));
    connection->SetEncoding(TEncoding::UTF8());
    connection->SetDefaultTransaction(CreateTransaction(*connection, true));
    connection->Connect();
    return connection;
  }

  // Runs and commits a script on a connection of its own.
  void Prepare(const QString& ASQL) const
  {
    const auto connection = Connect();
    TIBCTransaction& transaction = *CreateTransaction(*connection, false);
    TIBCScript script(connection.get());
    script.SetTransaction(&transaction);
    script.SQL() = ASQL.split(QLatin1Char('\n'));
    script.Execute();
    transaction.Commit();
  }

  // A table N of the numbers 0 to 99, fetched 25 rows at a time.
  void PrepareHundredRows()
  {
    Prepare(QStringLiteral("create table N (I integer);\ncommit;\n"
                           "insert into N select row_number() over () - 1 from rdb$types rows 100;"));
    OptionsContainer()->SetSQLEditorFetchAllEnabled(false);
    OptionsContainer()->SetSQLEditorFetchRowsCount(25);
    Frame().ApplyOptionsToEditorTabs();
  }

  // The first column of the first row, read on a connection of its own: what others see.
  QString Committed(const QString& ASQL) const
  {
    const auto connection = Connect();
    TIBCQuery query(connection.get());
    query.SetSQL(ASQL);
    query.Open();
    return query.Eof() ? QString() : query.Fields(0).AsString();
  }

  // Closes the tab answering No to the one question, that it commit its work; what
  // ASQL then reads committed.
  QString CloseRollingBack(const QString& ASQL)
  {
    TMessageCapture messages;
    messages.Answer(mrNo);
    Frame().ActionClose->trigger();
    EXPECT_EQ(messages.OnlyText(), QStringLiteral("Commit transaction in \"Untitled1\"?"));
    return Committed(ASQL);
  }

  TSQLEditorFrame& Frame()
  {
    if (!FFrame)
    {
      FConnection = Connect();
      FHost.resize(1000, 700);
      new QHBoxLayout(&FHost);
      FFrame = new TSQLEditorFrame(&FHost, FConnection.get(), &FObjectsQuery);
      FHost.layout()->addWidget(FFrame);
      FHost.show();
      FFrame->SetVisible(true);
      QApplication::processEvents();
    }
    return *FFrame;
  }
  SQLEditor::TsTabSheet& Active() { return *Frame().GetActiveEditorTab(); }

  // Types the text into the active editor, selects it from character AFirstChar of the
  // line AFirstLine on when asked, and runs it with Ctrl+Enter.
  void Run(const QString& ASQL, int AFirstLine = -1, int AFirstChar = 1)
  {
    SQLEditor::TsTabSheet& tab = Active();
    tab.FEditor->SetText(ASQL);
    if (AFirstLine >= 0)
      tab.FEditor->SetTextPositionAndSelection({AFirstChar, AFirstLine}, {AFirstChar, AFirstLine},
                                               {1, tab.FEditor->Lines()->Count()});
    // A closed modal dialog leaves no window active; shortcuts act in the active one.
    FHost.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&FHost));
    tab.FEditor->setFocus();
    QTest::keyClick(tab.FEditor, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
  }

  // Answers the parameter dialog that the next run shows with the values, by typing;
  // AThen runs once it is answered (to answer a dialog that follows).
  static void AnswerDialog(const QStringList& AValues, bool AOk = true, const std::function<void()>& AThen = {})
  {
    QTimer::singleShot(0, [AValues, AOk, AThen] {
      TQueryParamsDialog* dialog = TQueryParamsDialog::Instance();
      if (!dialog || !dialog->isVisible())
      {
        AnswerDialog(AValues, AOk, AThen);
        return;
      }
      for (int row = 0; row < AValues.size(); ++row)
      {
        auto* editor = qobject_cast<QLineEdit*>(dialog->DBGrid->indexWidget(dialog->MemTable.index(row, 1)));
        if (!editor)
        {
          ADD_FAILURE() << "the dialog has no row " << row << " for " << AValues[row].toStdString();
          continue;
        }
        editor->selectAll();
        QTest::keyClicks(editor, AValues[row]);
      }
      (AOk ? dialog->ButtonOK : dialog->ButtonCancel)->click();
      if (AThen)
        AThen();
    });
  }

  QString Status() { return Active().FEditor->StatusPanelMessage()->text(); }
  QString ResultText() { return Active().FResultRodizizi->Text(); }
  // Runs the text, which fails on the table "nosuch" of its last line: the caret must
  // land on that name.
  void ExpectCaretOnTheUnknownTable(const QString& AText)
  {
    Run(AText);
    EXPECT_EQ(Status(), QStringLiteral("Error.")) << AText.toStdString();
    const QStringList lines = AText.split(u'\n');
    const TRodiziziTextPosition caret = Active().FEditor->TextPosition();
    EXPECT_EQ(caret.Line, lines.size() - 1) << AText.toStdString() << "\n" << ResultText().toStdString();
    EXPECT_EQ(caret.Char, lines.last().indexOf(QStringLiteral("nosuch")) + 1)
        << AText.toStdString() << "\n" << ResultText().toStdString();
  }
  // The text view's lines with every elapsed time written as "X".
  QStringList LogLines()
  {
    QString text = ResultText();
    text.replace(QRegularExpression(QStringLiteral("\\d+(\\.\\d{3})? s\\b")), QStringLiteral("X s"));
    return text.split(QRegularExpression(QStringLiteral("\r\n|\n")));
  }
  QString LastHistory()
  {
    Frame().MemTableSQLHistory.Last();
    return Frame().MemTableSQLHistory.FieldByName(QStringLiteral("SQL")).AsString();
  }

  void SavePicture(const QString& AName)
  {
    ::SavePicture(FHost, AName);
  }

  TSettingsTestFolder FFolder;
  TFirebirdTestDatabase FDatabase;
  std::unique_ptr<TServerTestDatabase> FServer;
  std::unique_ptr<TMainDataModule> FStore;
  std::unique_ptr<TConnection> FConnection;
  TIBCQuery FObjectsQuery;
  QWidget FHost;
  TSQLEditorFrame* FFrame = nullptr;
};

