#pragma once

#include "common/RoRuvazo.Types.h"

#include <QPointer>

class QAction;
class QComboBox;
class QLineEdit;
class QListView;
class QSortFilterProxyModel;
class QStringListModel;
class TMyDBGrid;

// A pop-up list of a data grid's column names under the grid's filter box, with a search
// box above it. The picked name is appended to the filter box's text; the pop-up frees
// itself when it closes.
class TPopupColumnDialog : public TMyForm
{
public:
  TPopupColumnDialog(TMyDBGrid* ADBGrid, QComboBox* AComboBox);

  // Shows the pop-up below the filter box and returns at once.
  void Execute();

  QLineEdit* ButtonedEdit = nullptr;
  QListView* VirtualDrawTree = nullptr;
  QAction* ActionClose = nullptr;
  QAction* ActionClear = nullptr;
  QAction* ActionSearch = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FormShow();
  void KeepOnScreen();
  void ActionSearchExecute();
  void Pick();
  void SelectFirstVisible();

  QPointer<TMyDBGrid> FDBGrid;
  QPointer<QComboBox> FComboBox;
  QStringListModel* FNames = nullptr;
  QSortFilterProxyModel* FFilter = nullptr;
};
