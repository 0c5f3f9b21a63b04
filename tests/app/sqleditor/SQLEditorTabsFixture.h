#pragma once

// The SQL editor frame on the generator's fixture database, with file dialogs and
// message boxes answered by the test, and small helpers for files and tabs.

#include "platform/FileDialogs.h"
#include "tests/app/sqleditor/SQLEditorObjectsFixture.h"
#include "tests/support/MessageCapture.h"

#include <QFile>
#include <QStringList>

#include <deque>

// What a new tab on the fixture's UTF8 connection writes before its text.
inline const QByteArray Utf8Mark("\xEF\xBB\xBF");

class SQLEditorTabsTest : public SQLEditorObjectsTest
{
protected:
  SQLEditorTabsTest()
  {
    FPreviousFileDialog = SetFileDialogHandler([this](const TFileDialogRequest& ARequest) {
      FFileDialogs.push_back(ARequest);
      TFileDialogAnswer answer;
      if (!FFileAnswers.empty())
      {
        answer.FileName = FFileAnswers.front();
        answer.Accepted = !answer.FileName.isEmpty();
        FFileAnswers.pop_front();
      }
      return answer;
    });
  }
  ~SQLEditorTabsTest() override { SetFileDialogHandler(FPreviousFileDialog); }

  // The next file dialog chooses this file; an empty name cancels it.
  void AnswerFileDialog(const QString& AFileName) { FFileAnswers.push_back(AFileName); }

  QString WriteFile(const QString& AName, const QByteArray& AText)
  {
    const QString path = FFolder.Path(AName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AText);
    return path;
  }
  static QByteArray ReadFile(const QString& APath)
  {
    QFile file(APath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  SQLEditor::TsTabSheet& Active() { return *Frame().GetActiveEditorTab(); }
  // Types one character at the caret, as the user does.
  static void Type(SQLEditor::TRodizizi& AEditor, const QString& AText)
  {
    AEditor.setFocus();
    QTest::keyClicks(&AEditor, AText);
  }
  QStringList Captions()
  {
    QStringList captions;
    for (int i = 0; i < Frame().EditorTabCount(); ++i)
      captions << Frame().EditorTab(i)->Caption();
    return captions;
  }

  TMessageCapture FMessages;
  std::vector<TFileDialogRequest> FFileDialogs;
  std::deque<QString> FFileAnswers;
  TFileDialogHandler FPreviousFileDialog;
};
