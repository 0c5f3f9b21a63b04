#pragma once

#include <QDialog>
#include <QSize>

#include <functional>

// The base of the application's forms and dialogs. Qt scales every window for the
// density of its screen by itself, so no form hears of a change of density.
// Escape does not close a form (dialogs that close on it say so), and a form closed
// through its window frame ends with the Cancel result.
class TMyForm : public QDialog
{
public:
  explicit TMyForm(QWidget* AOwner = nullptr, Qt::WindowFlags AFlags = Qt::WindowFlags());

  // Shows the form modally and returns its modal result.
  int ShowModal() { return exec(); }
  void reject() override;

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;
};

// The size of the buttons of the program's dialogs.
constexpr QSize DialogButtonSize(75, 25);

// A pop-up closes; ASkipMenuShowing tells that it was closed with Escape.
using TPopupCloseEvent = std::function<void(bool ASkipMenuShowing)>;
