#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

class QPushButton;
namespace Rodizizi {
class TRodizizi;
}

// The modal editor of one statement of the statement list, with SQL highlighting.
class TSQLStatementsEditorDialog : public TBaseDialog
{
public:
  ~TSQLStatementsEditorDialog() override;
  // Shows the dialog with ASQL; on OK ASQL takes the editor's text and the result is
  // true, otherwise ASQL stays.
  static bool Open(QString& ASQL);
  // The dialog while it is shown; null otherwise.
  static TSQLStatementsEditorDialog* Instance();

  Rodizizi::TRodizizi* Editor = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

protected:
  void FormShow() override;
  void done(int AResult) override;

private:
  explicit TSQLStatementsEditorDialog(QWidget* AOwner);
};
