#pragma once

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
