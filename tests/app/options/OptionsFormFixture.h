#pragma once

#include "app/options/Reredure.Form.Options.h"
#include "app/options/Reredure.Frame.Options.Base.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.IniFile.h"
#include "platform/FileDialogs.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/MessageCapture.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

// The options window on settings files of a temporary folder: the settings file holds
// the given lines before the options are read, and Run drives the modal window.
class OptionsFormFixture : public ::testing::Test
{
protected:
  void TearDown() override
  {
    SetFileDialogHandler(nullptr);
    FreeOptionsContainer();
    FreeSQLFormatterOptionsContainer();
  }

  // A file of the settings folder with these bytes; answers its path.
  QString WriteFile(const QString& AName, const QByteArray& ABytes)
  {
    const QString path = FFolder.Path(AName);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(ABytes);
    return path;
  }

  // Writes the settings file and reads the options from it.
  void Settings(const QString& AText)
  {
    WriteFile(QStringLiteral("reredure.ini"), AText.toUtf8());
    OptionsContainer()->ReadIniFile();
  }

  QString IniValue(const QString& ASection, const QString& AKey, const QString& AFile = QString())
  {
    TIniFile ini(AFile.isEmpty() ? FFolder.IniFile() : AFile);
    return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
  }

  // Opens the window, runs AAction once it is shown (the action closes it, or the
  // window is cancelled after it) and answers what Execute answered.
  bool Run(const std::function<void(TOptionsForm&)>& AAction)
  {
    TOptionsForm* form = OptionsForm();
    QTimer::singleShot(0, form, [form, AAction] {
      AAction(*form);
      if (form->isVisible() && !form->property("KeepOpen").toBool())
        form->done(mrCancel);
    });
    return form->Execute();
  }

  static void ClickOK(TOptionsForm& AForm) { QTest::mouseClick(AForm.ButtonOK(), Qt::LeftButton); }
  static void ClickCancel(TOptionsForm& AForm) { QTest::mouseClick(AForm.ButtonCancel(), Qt::LeftButton); }

  // A click on the box itself, where a wide check box takes it.
  static void ClickBox(QWidget* ABox) { QTest::mouseClick(ABox, Qt::LeftButton, {}, QPoint(6, ABox->height() / 2)); }

  template <typename T>
  static T* Control(TOptionsForm& AForm, const char* AName)
  {
    T* control = AForm.ScrollBox()->findChild<T*>(QLatin1String(AName));
    EXPECT_NE(control, nullptr) << AName;
    return control;
  }

  // Answers the next file dialogs with these files, in order; a null name cancels.
  void AnswerFileDialogs(QStringList AFiles)
  {
    SetFileDialogHandler([this, AFiles](const TFileDialogRequest& ARequest) mutable {
      FRequests.push_back(ARequest);
      TFileDialogAnswer answer;
      if (!AFiles.isEmpty())
      {
        const QString file = AFiles.takeFirst();
        answer.Accepted = !file.isNull();
        answer.FileName = file;
      }
      return answer;
    });
  }

  TSettingsTestFolder FFolder;
  std::vector<TFileDialogRequest> FRequests;
};
