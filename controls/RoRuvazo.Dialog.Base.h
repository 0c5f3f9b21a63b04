#pragma once

#include "common/RoRuvazo.Types.h"

#include <QString>

#include <initializer_list>

class QHBoxLayout;
class QPushButton;

// The base of the application's modal dialogs: drawn in the skin's "FORM" section, it
// closes with the Cancel result on Escape, which no control of it sees first.
class TBaseDialog : public TMyForm
{
public:
  // ACaption and AClientSize are the dialog's designed caption and size; a descendant
  // that changes them keeps them in OrigCaption, OrigWidth and OrigHeight.
  explicit TBaseDialog(QWidget* AOwner, const QString& ACaption = QStringLiteral("Dialog"),
                       const QSize& AClientSize = QSize(527, 423));
  ~TBaseDialog() override;

  const QString& OrigCaption() const noexcept { return FOrigCaption; }
  int OrigWidth() const noexcept { return FOrigWidth; }
  int OrigHeight() const noexcept { return FOrigHeight; }

protected:
  // Runs each time the dialog is shown, not when it is restored after minimising;
  // descendants call it first from theirs.
  virtual void FormShow() {}
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  QString FOrigCaption;
  int FOrigWidth = 0;
  int FOrigHeight = 0;
  bool FShown = false;
};

// A row of dialog buttons of the standard size, kept to the right in the given order.
QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> AButtons);
