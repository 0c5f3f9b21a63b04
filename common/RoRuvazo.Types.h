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
  // Frees the form once control is back in the event loop. A form that waits for that
  // is not shown again: a modal loop run on it before would free it while it shows.
  void Release();
  bool Released() const noexcept { return FReleased; }

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  bool FReleased = false;
};

// The window a new form belongs to: the active one, or, while that one waits to be freed
// after it closed, the nearest shown window it belongs to, which outlives it.
QWidget* ActiveOwner();

// The size of the buttons of the program's dialogs.
constexpr QSize DialogButtonSize(75, 25);

// A pop-up closes; ASkipMenuShowing tells that it was closed with Escape.
using TPopupCloseEvent = std::function<void(bool ASkipMenuShowing)>;
