/*
 * Gives the dialogs a common frame, caption and skin, and watches the keys of the whole
 * application while one is shown. Showing installs the event filter, and hiding or destroying the
 * dialog takes it off again. A showing ends with FormShow, where a descendant does its own
 * preparation.
 */
#include "controls/RoRuvazo.Dialog.Base.h"

#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Utils.h"
#include "platform/MessageDialog.h"
#include "platform/Skin.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

TBaseDialog::TBaseDialog(QWidget* AOwner, const QString& ACaption, const QSize& AClientSize)
  : TMyForm(AOwner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                      Qt::WindowCloseButtonHint),
    FOrigCaption(ACaption), FOrigWidth(AClientSize.width()), FOrigHeight(AClientSize.height())
{
  SetSkinSection(*this, QStringLiteral("FORM"));
  resize(AClientSize);
  SetFormCaption(*this, ACaption);
}

TBaseDialog::~TBaseDialog()
{
  qApp->removeEventFilter(this);
}

void TBaseDialog::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // The keys of every control of the dialog pass here first while it is shown.
  qApp->installEventFilter(this);
  if (!FShown)
  {
    FShown = true;
    // Done at the first showing and not in the constructor, since the group boxes of a descendant
    // do not exist there yet.
    SetGroupBoxCaptionStyle(*this);
  }
  // The window system's own show events (a restore after minimising) are no new showing.
  if (!AEvent->spontaneous())
    FormShow();
}

void TBaseDialog::hideEvent(QHideEvent* AEvent)
{
  qApp->removeEventFilter(this);
  TMyForm::hideEvent(AEvent);
}

bool TBaseDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // Escape in another window, such as a message box over this dialog, fails the window test and is
  // passed on.
  if (AEvent->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape)
    if (auto* widget = qobject_cast<QWidget*>(AWatched); widget && widget->window() == this)
    {
      done(mrCancel);
      return true;
    }
  return TMyForm::eventFilter(AWatched, AEvent);
}

QHBoxLayout* NewButtonRow(std::initializer_list<QPushButton*> AButtons)
{
  auto* row = new QHBoxLayout;
  // The stretch comes first and takes the spare width, which pushes the buttons to the right.
  row->addStretch();
  for (QPushButton* button : AButtons)
  {
    button->setFixedSize(DialogButtonSize);
    row->addWidget(button);
  }
  return row;
}
