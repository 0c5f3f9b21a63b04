#pragma once

#include <QApplication>
#include <QCoreApplication>

// Targets whose code posts events need an application object; under libFuzzer no main
// of ours makes one, so the first input does. It lives until the process ends.
inline void EnsureFuzzApplication()
{
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (!QCoreApplication::instance())
    new QCoreApplication(argc, argv);
}

// Targets that make widgets need the widget application, drawn offscreen; the smoke main
// makes one.
inline void EnsureFuzzWidgetApplication()
{
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  if (QCoreApplication::instance())
    return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
}
