#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP ask the program to close, as closing its main window does; a
// signal ignored when the object is made (nohup) stays ignored. The Firebird client
// library takes SIGTERM and SIGINT at its first attachment in the process: on either it
// shuts every attachment down and lets the program run on without them.
// While an object of this class lives, the signals are the program's, taken back after
// each attachment. A request the event loop has not heard after a second, because a
// statement keeps the program busy, cancels that statement. One object at a time.
class TTerminationSignals : public QObject
{
  Q_OBJECT

public:
  explicit TTerminationSignals(QObject* AParent = nullptr);
  ~TTerminationSignals() override;

  // Takes the signals back from whoever took them since: called after each attachment
  // and service attachment. Does nothing while no object lives.
  static void Reclaim();

signals:
  // From the event loop, once per burst of signals.
  void Requested();

private:
  void ReadRequests();

  QSocketNotifier* FNotifier = nullptr;
};
