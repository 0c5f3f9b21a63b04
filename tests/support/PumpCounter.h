#pragma once

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Counts how often the application handles its pending messages: a posted event that
// posts itself again each time it is handled.
class TPumpCounter : public QObject
{
public:
  TPumpCounter() { Post(); }
  int Count = 0;

protected:
  bool event(QEvent* AEvent) override
  {
    if (AEvent->type() != QEvent::User)
      return QObject::event(AEvent);
    ++Count;
    Post();
    return true;
  }

private:
  void Post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User)); }
};
