#include "app/core/Reredure.Form.Main.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Reredure"));
  TMainForm mainForm;
  mainForm.show();
  return application.exec();
}
