#pragma once

#include <QApplication>

// The program's application object. An exception that leaves an event handler is shown
// in the error box and the event loop goes on: unwinding through the toolkit's own code
// would end the program, with the user's unsaved work.
class TApplication : public QApplication
{
public:
  TApplication(int& argc, char** argv);

  bool notify(QObject* AReceiver, QEvent* AEvent) override;
};
