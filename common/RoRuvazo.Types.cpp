/*
 * Gives the application's dialogs their way of closing and being freed, and finds the window that
 * is to own a new one.
 */
#include "common/RoRuvazo.Types.h"

#include "platform/MessageDialog.h"

#include <QApplication>
#include <QKeyEvent>

TMyForm::TMyForm(QWidget* AOwner, Qt::WindowFlags AFlags) : QDialog(AOwner, AFlags)
{
}

void TMyForm::reject()
{
  done(mrCancel);
}

void TMyForm::Release()
{
  FReleased = true;
  deleteLater();
}

void TMyForm::keyPressEvent(QKeyEvent* AEvent)
{
  if (AEvent->key() == Qt::Key_Escape)
  {
    // QDialog's own handler would call reject() on Escape, so the key must not reach it.
    AEvent->ignore();
    return;
  }
  QDialog::keyPressEvent(AEvent);
}

QWidget* ActiveOwner()
{
  QWidget* owner = QApplication::activeWindow();
  while (owner && !owner->isVisible())
    owner = owner->parentWidget() ? owner->parentWidget()->window() : nullptr;
  return owner;
}
