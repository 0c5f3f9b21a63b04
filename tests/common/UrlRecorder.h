#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

// Takes the addresses that the desktop services hand to a registered handler.
class TUrlRecorder : public QObject
{
  Q_OBJECT

public:
  QList<QUrl> Urls;

public slots:
  void Open(const QUrl& AUrl) { Urls.append(AUrl); }
};
