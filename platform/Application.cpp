/*
 * Wraps the delivery of every event so that an exception from a handler ends in a modal-style
 * error box instead of leaving notify. The box is measured before it is shown, because its
 * position is worked out from its size.
 */
#include "platform/Application.h"

#include "platform/Exception.h"
#include "platform/MessageDialog.h"

#include <QScreen>
#include <QWidget>

namespace {

// The error box, centred on the active window or else on the screen.
void ShowUnhandledException(const QString& AMessage)
{
  TMessageDlgRequest request;
  request.Caption = QStringLiteral("Error");
  request.Text = AMessage;
  request.DlgType = mtError;
  request.Buttons = mbOK;
  const QWidget* window = QApplication::activeWindow();
  const QRect area = window ? window->frameGeometry() : QGuiApplication::primaryScreen()->availableGeometry();
  const QSize size = MeasureMessageDlg(AMessage, request.DlgType, request.Buttons);
  // Half the size back from the centre gives the top-left corner: a 300 x 120 box around (960,
  // 540) starts at (810, 480).
  request.Position = area.center() - QPoint(size.width() / 2, size.height() / 2);
  MessageDlgPos(request);
}

} // namespace

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
}

bool TApplication::notify(QObject* AReceiver, QEvent* AEvent)
{
  try
  {
    return QApplication::notify(AReceiver, AEvent);
  }
  catch (const Exception& e)
  {
    ShowUnhandledException(e.Message());
  }
  catch (const std::exception& e)
  {
    ShowUnhandledException(QString::fromLocal8Bit(e.what()));
  }
  // Reached only after an exception; the event counts as not handled.
  return false;
}
