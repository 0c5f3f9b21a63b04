#pragma once

#include <QMainWindow>

// The application's main window.
class TMainForm : public QMainWindow
{
  Q_OBJECT

public:
  explicit TMainForm(QWidget* AParent = nullptr);
};
