#pragma once

// The start of the program as the application's benchmarks need it: an offscreen
// application, a settings folder of their own read as the program reads its settings at
// start, and the main data module.
#include "app/core/Reredure.DataModule.Main.h"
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
