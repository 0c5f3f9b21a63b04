/*
 * Shows a form as a pop-up window after closing the pop-ups that are open, with the owner's
 * repainting suspended meanwhile.
 */
#include "controls/RoRuvazo.Popup.h"

#include <QApplication>

TFormPopupMenu::TFormPopupMenu(QObject* AOwner) : QObject(AOwner)
{
}

void TFormPopupMenu::Popup(int AX, int AY)
{
  if (!Form)
    return;
  if (SkinProvider)
    SkinProvider->setUpdatesEnabled(false);
  CloseOtherPopups(Form);
  // Changing window flags hides a widget, so this has to come before show().
  if (Form->windowType() != Qt::Popup)
    Form->setWindowFlags(Qt::Popup);
  Form->move(AX, AY + 2);
  Form->show();
  if (SkinProvider)
    SkinProvider->setUpdatesEnabled(true);
}

TFormPopupMenu* CreateFormPopupMenu(QWidget* AOwnerForm, QWidget* AForm, QWidget* ASkinProvider)
{
  auto* menu = new TFormPopupMenu(AOwnerForm);
  menu->Form = AForm;
  menu->SkinProvider = ASkinProvider;
  return menu;
}

void CloseOtherPopups(const QWidget* AKeep)
{
  while (QWidget* popup = QApplication::activePopupWidget())
  {
    // Stops at the kept window, so pop-ups stacked below it stay open too.
    if (popup == AKeep)
      break;
    popup->close();
  }
}
