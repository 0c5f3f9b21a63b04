/*
 * Finds the main form by searching Qt's top-level widgets for a QMainWindow without a parent.
 */
#include "platform/Forms.h"

#include <QApplication>
#include <QMainWindow>

QWidget* ApplicationMainForm()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(widget) && !widget->parentWidget())
      return widget;
  return nullptr;
}
