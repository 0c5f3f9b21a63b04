#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>
#include <functional>

// Runs AAction on the next modal dialog that opens above the one open now (none, or the
// dialog a test is driving), as soon as the dialog is shown; a test uses it to fill in
// and close a dialog that the code under test shows modally.
inline void WhenModalShown(std::function<void(QWidget& ADialog)> AAction)
{
  const QPointer<QWidget> below = QApplication::activeModalWidget();
  auto* timer = new QTimer(qApp);
  timer->setInterval(5);
  QObject::connect(timer, &QTimer::timeout, timer, [timer, below, AAction] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog || dialog == below || !dialog->isVisible())
      return;
    timer->stop();
    timer->deleteLater();
    AAction(*dialog);
  });
  timer->start();
}
