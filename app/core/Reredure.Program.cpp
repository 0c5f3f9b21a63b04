#include "app/core/Reredure.Program.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.Dialog.About.h"
#include "app/core/Reredure.Dialog.Connection.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/core/Reredure.SingleInstance.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "platform/Application.h"
#include "platform/Exception.h"
#include "platform/StandardInput.h"
#include "platform/TerminationSignals.h"

#include <QApplication>

namespace {

// How long a start whose hand-over failed waits for the running instance to end.
constexpr int ClosingInstanceWaitMs = 2000;

// The setting counts only with the settings file in use and without "-mi".
void ReadAllowMultipleInstances()
{
  TStartupSettings& settings = StartupSettings();
  if (!settings.UseIniFile || settings.AllowMultipleInstances)
    return;
  TIniFile ini(GetSettingsFileName(sfkIni));
  settings.AllowMultipleInstances = ini.ReadBoolean(QStringLiteral("Options"), QStringLiteral("AllowMultipleInstances"), false);
}

int RunFirstInstance(QApplication& AApplication, TInstanceServer* AInstance)
{
  TMainDataModule mainDataModule;
  TSQLGeneratorDataModule sqlGeneratorDataModule;
  TMainForm mainForm;
  TTerminationSignals terminationSignals;
  QObject::connect(&terminationSignals, &TTerminationSignals::Requested, &mainForm, &TMainForm::EndRequested);
  mainForm.UseConnectionTabs();
  mainForm.OnExecuteConnectionDialog = [](TMainForm::TConnections& AConnections, const QString& AGUID) {
    return ConnectionDialog()->Execute(AConnections, AGUID);
  };
  if (AInstance)
    AInstance->SetOnMessage([&mainForm](bool ARestore, const QString& AText) {
      if (ARestore)
        mainForm.WMWindowStateNormal();
      else
        mainForm.WMCopyData(AText);
    });
  mainForm.show();
  const int result = mainForm.Ended() ? 0 : AApplication.exec();
  // What is handed over from now on could no longer be acted on.
  if (AInstance)
    AInstance->Close();
  return result;
}

} // namespace

int RunProgram(int& argc, char* argv[])
{
  DetachStandardInput();
  TApplication application(argc, argv);
  QApplication::setApplicationName(QLatin1String(ApplicationTitle));
  QApplication::setApplicationVersion(QStringLiteral(REREDURE_VERSION));
  QApplication::setWindowIcon(ProductIcon());
  try
  {
    ParseCommandLine();
    ReadAllowMultipleInstances();
    std::unique_ptr<TInstanceServer> instance;
    if (!StartupSettings().AllowMultipleInstances)
    {
      instance = std::make_unique<TInstanceServer>();
      // A running instance that does not take the hand-over may be closing: once it has
      // ended, this start takes its place rather than losing its files.
      if (!instance->TryLock() && (SendCommandLineToFirstInstance(QCoreApplication::arguments()) ||
                                   !instance->TryLock(ClosingInstanceWaitMs)))
        return 0;
      instance->Listen();
    }
    return RunFirstInstance(application, instance.get());
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return 1;
  }
}
