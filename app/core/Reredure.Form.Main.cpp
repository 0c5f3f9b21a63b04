#include "app/core/Reredure.Form.Main.h"

TMainForm::TMainForm(QWidget* AParent)
  : QMainWindow(AParent)
{
  setWindowTitle(QStringLiteral("Reredure"));
  resize(1024, 700);
}
