#pragma once

#include <QApplication>
#include <benchmark/benchmark.h>
#include <functional>

// Widget benchmarks draw offscreen unless the caller picked a platform.
inline void UseOffscreenPlatform()
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
}

// Runs the benchmarks named on the command line under a widget application; AAfter frees
// what they kept while the application still lives.
inline int RunWidgetBenchmarks(int argc, char** argv, const std::function<void()>& AAfter = {})
{
  UseOffscreenPlatform();
  QApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (AAfter)
    AAfter();
  return 0;
}
