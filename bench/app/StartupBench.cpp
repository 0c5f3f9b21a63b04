// The time from process start to the first shown main window, with no settings, next to
// a bare Qt Widgets program that shows an empty QMainWindow, in one run. Both are this
// binary started again as a child process on the offscreen platform, so both load the
// same libraries; each child ends the moment its first window is exposed, so neither
// pays for its shutdown.
#include "app/core/Reredure.Program.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMainWindow>
#include <QProcess>
#include <QTemporaryDir>
#include <QWindow>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>

namespace {

const char BareSwitch[] = "--bare-main-window";
const char ProgramSwitch[] = "--program";

bool& IsChild()
{
  static bool child = false;
  return child;
}

class TExitOnFirstExpose : public QObject
{
protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::Expose)
      if (const auto* window = qobject_cast<QWindow*>(AWatched); window && window->isExposed())
        std::_Exit(0);
    return false;
  }
};

void InstallExitOnFirstExpose()
{
  if (IsChild())
    qApp->installEventFilter(new TExitOnFirstExpose);
}
Q_COREAPP_STARTUP_FUNCTION(InstallExitOnFirstExpose)

// Runs this binary with the switch until its first window shows.
void StartChild(benchmark::State& AState, const char* ASwitch)
{
  QTemporaryDir settings;
  QTemporaryDir runtime;
  QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
  const QStringList arguments = {QLatin1String(ASwitch), QStringLiteral("-inipath=") + settings.path()};
  for (auto _ : AState)
  {
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProgram(QCoreApplication::applicationFilePath());
    child.setArguments(arguments);
    QElapsedTimer timer;
    timer.start();
    child.start();
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
    {
      AState.SkipWithError("the child did not show its window");
      return;
    }
    AState.SetIterationTime(double(timer.nsecsElapsed()) / 1e9);
  }
}

void BM_BareMainWindowShown(benchmark::State& AState)
{
  StartChild(AState, BareSwitch);
}
BENCHMARK(BM_BareMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void BM_ProgramMainWindowShown(benchmark::State& AState)
{
  StartChild(AState, ProgramSwitch);
}
BENCHMARK(BM_ProgramMainWindowShown)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

int RunBareMainWindow(int& argc, char* argv[])
{
  QApplication application(argc, argv);
  QMainWindow window;
  window.show();
  return application.exec();
}

} // namespace

int main(int argc, char* argv[])
{
  if (argc > 1 && (std::strcmp(argv[1], BareSwitch) == 0 || std::strcmp(argv[1], ProgramSwitch) == 0))
  {
    IsChild() = true;
    // The program sees its own arguments only.
    const bool bare = std::strcmp(argv[1], BareSwitch) == 0;
    argv[1] = argv[0];
    int childArgc = argc - 1;
    return bare ? RunBareMainWindow(childArgc, argv + 1) : RunProgram(childArgc, argv + 1);
  }
  QCoreApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
