#include "common/RoRuvazo.Types.h"

#include "platform/MessageDialog.h"

#include <QKeyEvent>

TMyForm::TMyForm(QWidget* AOwner, Qt::WindowFlags AFlags) : QDialog(AOwner, AFlags)
{
}

void TMyForm::reject()
{
  done(mrCancel);
}

void TMyForm::keyPressEvent(QKeyEvent* AEvent)
{
  if (AEvent->key() == Qt::Key_Escape)
  {
    AEvent->ignore();
    return;
  }
  QDialog::keyPressEvent(AEvent);
}
