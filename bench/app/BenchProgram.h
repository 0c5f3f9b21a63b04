#pragma once

// The start of the program as the application's benchmarks need it: an offscreen
// application, a settings folder of their own read as the program reads its settings at
// start, and the main data module.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Encoding.h"
#include "bench/WidgetBench.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"

#include <QApplication>
#include <QTemporaryDir>
#include <memory>

class TBenchProgram
{
public:
  TBenchProgram(int& argc, char** argv)
    : FApplication(Offscreen(argc), argv)
  {
    StartupSettings().IniPath = FSettings.path();
    StartupSettings().IniFileName = QStringLiteral("bench");
    OptionsContainer()->ReadIniFile();
    FModule = std::make_unique<TMainDataModule>();
  }

  TMainDataModule& Module() { return *FModule; }

private:
  static int& Offscreen(int& argc)
  {
    UseOffscreenPlatform();
    return argc;
  }

  QApplication FApplication;
  QTemporaryDir FSettings;
  std::unique_ptr<TMainDataModule> FModule;
};

// A connection to a benchmark's database as the program opens a profile: SYSDBA, UTF8.
inline std::unique_ptr<TConnection> ConnectAppBench(const QString& APath)
{
  auto connection = std::make_unique<TConnection>();
  connection->SetDatabase(APath);
  connection->SetUsername(QStringLiteral("SYSDBA"));
  connection->Options().Charset = QStringLiteral("UTF8");
  connection->SetEncoding(GetCharsetEncoding(QStringLiteral("UTF8")));
  connection->Connect();
  return connection;
}
