#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"
#include "platform/DataSource.h"

class QPushButton;
class TMyDBGrid;

// Sets up a grid over the connection defaults as the defaults dialogs show them: the
// columns Group to SQL dialect, whole rows chosen, title buttons, a search panel that
// filters while the user types, and the chosen row in the highlight colour while the
// grid has the focus, in a paler one otherwise. The owner breaks the returned link to the
// focus changes before the grid goes.
QMetaObject::Connection SetDefaultsGridLayout(TMyDBGrid& AGrid, TDataSource& ADataSource);
// Ends the grid's search as its dialog closes, so that the defaults show whole again to
// those who read them afterwards; the current default stays current.
void EndDefaultsSearch(TMyDBGrid& AGrid);

// Lets the user pick the connection default of a profile being made; the default
// current when it closes is the one taken, however it was closed.
class TConnectionDefaultSelectionDialog : public TBaseDialog
{
public:
  explicit TConnectionDefaultSelectionDialog(QWidget* AOwner);
  ~TConnectionDefaultSelectionDialog() override;

  void done(int AResult) override;

  TMyDBGrid* Grid = nullptr;
  QPushButton* ButtonSelect = nullptr;

protected:
  void FormShow() override;

private:
  TDataSource FDataSource;
  QMetaObject::Connection FGridFocus;
};

// The dialog, made on first use; it frees itself once it has closed.
TConnectionDefaultSelectionDialog* ConnectionDefaultSelectionDialog();
