#pragma once

#include <QCoreApplication>
#include <QTimer>

// Runs the program's event loop, as the program's main does, until the code under test
// ends it; 1 when it has not ended after AGiveUpMs. The main window that closes on the
// way posts a request to quit of its own, which a program about to end never reads: it
// is dropped here, or it would end the event loop of a later test's dialog at once.
inline int RunUntilTheProgramEnds(int AGiveUpMs)
{
  QTimer giveUp;
  giveUp.setSingleShot(true);
  QObject::connect(&giveUp, &QTimer::timeout, [] { QCoreApplication::exit(1); });
  giveUp.start(AGiveUpMs);
  const int result = QCoreApplication::exec();
  QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::Quit);
  return result;
}
