#include "rodizizi/control/Rodizizi.PopupWindow.h"

TRodiziziPopupWindow::TRodiziziPopupWindow(QWidget* AOwner)
  : QFrame(AOwner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
  // A tool-tip window is one that window systems never activate, also on a click.
  setFrameStyle(QFrame::Box | QFrame::Plain);
  setLineWidth(1);
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFocusPolicy(Qt::NoFocus);
  hide();
}

void TRodiziziPopupWindow::HidePopup()
{
  hide();
}

void TRodiziziPopupWindow::ShowPopup(const QPoint& APoint)
{
  move(APoint);
  show();
  raise();
}
