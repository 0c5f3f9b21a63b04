#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

class QPushButton;
class TMyEdit;
class TMyPanel;
class TSpinEdit;

// Asks for one text or one whole number.
class TInputQueryDialog : public TBaseDialog
{
public:
  explicit TInputQueryDialog(QWidget* AOwner);

  // Asks for a text in a dialog AWidth pixels wide (at 96 dots per inch); on OK the
  // value takes the edited text. Returns the modal result.
  static int ClassShowModal(QWidget* AOwner, const QString& ACaption, QString& AValue, int AWidth);
  // Asks for a whole number within the limits, of which 0 means none; with both limits
  // set the caption shows them ("Caption 1-100"). On OK the value takes the number.
  static int ClassShowModal(QWidget* AOwner, const QString& ACaption, int& AValue, int AMinimum, int AMaximum);
  // Asks for any signed 64-bit whole number; OK is enabled only while the text is one.
  static int ClassShowModal(QWidget* AOwner, const QString& ACaption, qint64& AValue);

  TMyPanel* PanelTop = nullptr;
  TMyEdit* EditValue = nullptr;
  TSpinEdit* SpinEdit = nullptr;
  TMyPanel* PanelButton = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

private:
  // Centres the dialog on its owner's window, else on the main form or the screen.
  void PlaceAtOwner();
};
