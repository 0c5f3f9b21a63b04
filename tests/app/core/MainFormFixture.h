#pragma once

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Form.Main.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.PageControl.h"
#include "tests/app/core/SettingsTestFolder.h"

#include <QTest>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <vector>

// The connection tabs and the connection manager as the main window meets them: each
// connection becomes a plain page before "New connection" that owns it and is made the
// active page, and the connection manager is counted and cancelled.
class TTabsStandIn
{
public:
  void Attach(TMainForm& AForm)
  {
    AForm.OnCreateConnectionTabs = [this, &AForm](TMainForm::TConnections AConnections) {
      for (auto& connection : AConnections)
      {
        auto* tab = new TTabSheet(AForm.PageControl);
        tab->SetCaption(connection->Profile());
        tab->SetPageIndex(AForm.PageControl->PageCount() - 2);
        AForm.PageControl->SetActivePage(tab);
        Opened.push_back(connection->Database());
        FConnections[tab] = std::move(connection);
        if (OnOpened)
          OnOpened(Opened.back());
      }
    };
    AForm.OnGetTabConnection = [this](TTabSheet& ATab) -> TConnection* {
      const auto found = FConnections.find(&ATab);
      return found == FConnections.end() ? nullptr : found->second.get();
    };
    AForm.OnInsertSQL = [this](TTabSheet& ATab, const QString& AText) { Inserted.emplace_back(ATab.Caption(), AText); };
    AForm.OnExecuteConnectionDialog = [this](TMainForm::TConnections&, const QString& AGUID) {
      DialogGUIDs.push_back(AGUID);
      return false;
    };
  }

  // The database of each connection given a tab, in order.
  std::vector<QString> Opened;
  // The tab caption and the text of each insertion into an SQL editor.
  std::vector<std::pair<QString, QString>> Inserted;
  // The GUID the connection manager was shown with, once per showing.
  std::vector<QString> DialogGUIDs;
  // Called after each tab is made, with its database.
  std::function<void(const QString& ADatabase)> OnOpened;

private:
  std::map<TTabSheet*, std::unique_ptr<TConnection>> FConnections;
};

// A settings folder of its own, the connection store over it, and main windows made on
// demand with the stand-in tabs; the window goes before the tabs' connections.
class MainFormFixture : public ::testing::Test
{
protected:
  MainFormFixture()
  {
    QCoreApplication::setApplicationVersion(QStringLiteral("15.0.0"));
    OptionsContainer()->ReadIniFile();
    FStore = std::make_unique<TMainDataModule>();
  }
  ~MainFormFixture() override
  {
    FForm.reset();
    FStore.reset();
    FreeOptionsContainer();
    QCoreApplication::setApplicationVersion(QString());
  }

  TMainDataModule& Store() { return *FStore; }
  const TSettingsTestFolder& Folder() const { return FFolder; }
  TTabsStandIn& Tabs() { return FTabs; }

  // A visible profile named after the file, written to the settings file; its GUID.
  QString AddProfile(const QString& ADatabase)
  {
    const QString guid = Store().AddNewConnection(ADatabase, true).toString(QUuid::WithBraces).toUpper();
    Store().ConnectionPost();
    Store().WriteConnections();
    return guid;
  }

  // The saved tabs sales, damaged and hr, in that order; the middle profile's hand-edited
  // colour names none, so it makes no connection. Their GUIDs, in the same order.
  QStringList SaveTabsWithADamagedProfileBetween()
  {
    const QStringList saved = {AddProfile(QStringLiteral("/db/sales.fdb")), AddProfile(QStringLiteral("/db/damaged.fdb")),
                               AddProfile(QStringLiteral("/db/hr.fdb"))};
    EXPECT_TRUE(Store().MemTableConnections.Locate(QStringLiteral("GUID"), saved.at(1)));
    Store().ConnectionEdit();
    Store().FConnectionFieldCOLOR->SetAsString(QStringLiteral("purplish"));
    Store().ConnectionPost();
    for (qsizetype i = 0; i < saved.size(); ++i)
      WriteSetting(QStringLiteral("OpenConnections"), QString::number(i), saved.at(i));
    return saved;
  }

  void WriteSetting(const QString& ASection, const QString& AIdent, const QString& AValue)
  {
    TIniFile ini(FFolder.IniFile());
    ini.WriteString(ASection, AIdent, AValue);
  }
  QString ReadSetting(const QString& ASection, const QString& AIdent)
  {
    TIniFile ini(FFolder.IniFile());
    return ini.ReadString(ASection, AIdent, QStringLiteral("<none>"));
  }
  bool SectionExists(const QString& ASection)
  {
    TIniFile ini(FFolder.IniFile());
    return ini.SectionExists(ASection);
  }

  // A new main window (the previous one closed and freed) with the stand-in tabs, made
  // and, unless told otherwise, shown with its queued after-show work done.
  TMainForm& CreateForm(const QStringList& ACommandLine = {QStringLiteral("reredure")}, bool AShow = true)
  {
    FForm.reset();
    FTabs = TTabsStandIn();
    FForm = std::make_unique<TMainForm>();
    FForm->CommandLine = ACommandLine;
    FTabs.Attach(*FForm);
    if (AShow)
      Show();
    return *FForm;
  }
  void Show()
  {
    FForm->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(FForm.get()));
    // The after-show call is queued behind the show.
    QCoreApplication::processEvents();
  }
  TMainForm& Form() { return *FForm; }
  // The close request and close, as the window's close button makes them.
  bool CloseForm() { return FForm->close(); }

private:
  TSettingsTestFolder FFolder;
  std::unique_ptr<TMainDataModule> FStore;
  TTabsStandIn FTabs;
  std::unique_ptr<TMainForm> FForm;
};
