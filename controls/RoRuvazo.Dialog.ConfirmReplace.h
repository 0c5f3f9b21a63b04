#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

class QLabel;
class QPushButton;

// Asks whether to replace one match: Yes (6), No (7), Cancel (2) or Yes to all (14).
// A window of its own, on top of the others, that comes back where the user left it
// when the settings file is in use.
class TConfirmReplaceDialog : public TBaseDialog
{
public:
  explicit TConfirmReplaceDialog(QWidget* AOwner);
  ~TConfirmReplaceDialog() override;

  static int ClassShowModal(QWidget* AOwner, const QString& AConfirmation);

  QLabel* Image = nullptr;
  QLabel* LabelConfirmation = nullptr;
  QPushButton* ButtonYes = nullptr;
  QPushButton* ButtonNo = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QPushButton* ButtonYesToAll = nullptr;

protected:
  void FormShow() override;
};
