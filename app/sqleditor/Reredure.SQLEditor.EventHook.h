#pragma once

#include <QCoreApplication>
#include <QObject>

#include <functional>

class QEvent;

// Hands the events of one object, or of the whole application, to a function, which
// answers whether it took them. It lives as the child of the watched object or of the
// given owner, so that it goes with it.
class TEventHook : public QObject
{
public:
  using THandler = std::function<bool(QEvent* AEvent)>;

  static void Install(QObject& AWatched, THandler AHandler)
  {
    AWatched.installEventFilter(new TEventHook(AWatched, &AWatched, std::move(AHandler)));
  }
  // Every event of the application passes the handler while AOwner lives.
  static void InstallForApplication(QObject& AOwner, THandler AHandler)
  {
    QCoreApplication::instance()->installEventFilter(new TEventHook(AOwner, nullptr, std::move(AHandler)));
  }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    return (!FWatched || AWatched == FWatched) && FHandler(AEvent);
  }

private:
  TEventHook(QObject& AOwner, QObject* AWatched, THandler AHandler)
    : QObject(&AOwner), FWatched(AWatched), FHandler(std::move(AHandler))
  {
  }

  QObject* FWatched;
  THandler FHandler;
};
