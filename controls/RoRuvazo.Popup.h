#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

// A pop-up "menu" that shows a form in place of menu items.
class TFormPopupMenu : public QObject
{
public:
  explicit TFormPopupMenu(QObject* AOwner = nullptr);

  // The form shown as the pop-up.
  QPointer<QWidget> Form;
  // The form that owns the menu; it does not repaint while the pop-up opens.
  QPointer<QWidget> SkinProvider;

  // Shows Form as a pop-up with its top-left corner two pixels below (AX, AY), after
  // closing the other pop-ups.
  void Popup(int AX, int AY);
};

TFormPopupMenu* CreateFormPopupMenu(QWidget* AOwnerForm, QWidget* AForm, QWidget* ASkinProvider);

// Closes the open pop-up windows but AKeep, as a new pop-up does before it shows.
void CloseOtherPopups(const QWidget* AKeep);
