#include "app/core/Reredure.Form.Main.h"
#include "platform/StandardInput.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  DetachStandardInput();
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Reredure"));
  TMainForm mainForm;
  mainForm.show();
  return application.exec();
}
