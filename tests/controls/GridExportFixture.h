#pragma once

#include "controls/MyControl.DBGrid.h"
#include "platform/DataSource.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Query.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/MessageCapture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

// Answers the file dialogs in place of the user and remembers what they were asked.
class TDialogAnswers
{
public:
  TDialogAnswers()
  {
    FPrevious = SetFileDialogHandler([this](const TFileDialogRequest& ARequest) {
      Requests.push_back(ARequest);
      TFileDialogAnswer answer = Next;
      return answer;
    });
  }
  ~TDialogAnswers() { SetFileDialogHandler(FPrevious); }
  TDialogAnswers(const TDialogAnswers&) = delete;
  TDialogAnswers& operator=(const TDialogAnswers&) = delete;

  TFileDialogAnswer Next;
  std::vector<TFileDialogRequest> Requests;

private:
  TFileDialogHandler FPrevious;
};

// A grid that exports BLOB columns, over "select * from t order by id" of an embedded
// database the test fills, and a temporary folder for the files.
class TGridExportTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    FConnection = OpenEmbedded(Database());
  }
  void TearDown() override
  {
    FGrid.reset();
    FSource.reset();
    FQuery.reset();
    FConnection.reset();
    TFirebirdDatabaseTest::TearDown();
  }
  // Once the table t is filled.
  void ShowTable(int AFetchRows)
  {
    FQuery = std::make_unique<TIBCQuery>(FConnection.get());
    FQuery->SetSQL(QStringLiteral("select * from t order by id"));
    FQuery->SetFetchRows(AFetchRows);
    FSource = std::make_unique<TDataSource>(FQuery.get());
    FGrid = std::make_unique<TMyDBGrid>();
    FGrid->SetDataSource(FSource.get());
    FGrid->SetOptionsEh(FGrid->OptionsEh() + dghExportBlobFields);
    FQuery->Open();
  }
  // Saves through the grid with the dialog answering the file name and the filter entry;
  // the messages shown are kept in FMessages.
  QString Save(const QString& AName, int AFilterIndex, bool AShowMessage = false)
  {
    TDialogAnswers answers;
    answers.Next = {true, FFolder.filePath(AName), AFilterIndex};
    TMessageCapture messages;
    QString fileName;
    EXPECT_TRUE(FGrid->SaveAs(fileName, QString(), 0, AShowMessage))
      << (messages.Messages().empty() ? std::string() : messages.OnlyText().toStdString());
    FMessages = messages.Messages().empty() ? QString() : messages.OnlyText();
    return fileName;
  }

  QTemporaryDir FFolder;
  std::unique_ptr<TIBCConnection> FConnection;
  std::unique_ptr<TIBCQuery> FQuery;
  std::unique_ptr<TDataSource> FSource;
  std::unique_ptr<TMyDBGrid> FGrid;
  QString FMessages;
};
