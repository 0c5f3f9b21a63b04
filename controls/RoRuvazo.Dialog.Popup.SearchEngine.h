#pragma once

#include "common/RoRuvazo.Types.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <functional>

class QAction;
class QListWidget;

// "Normal", "Extended", "RegularExpression" or "Wildcard"; "Unknown search engine" for
// any other value.
QString GetSearchEngineName(TRodiziziSearchEngine AValue);

// A pop-up list of the search engines with the one in use selected. A click or Enter
// chooses an engine, Escape closes the list without a choice.
class TMyPopupSearchEngineDialog : public TMyForm
{
public:
  explicit TMyPopupSearchEngineDialog(QWidget* AOwner = nullptr);

  // Shows the list at the mouse pointer, after closing the other pop-ups.
  void Execute();
  // The list was closed with Escape.
  bool EscClose() const noexcept { return FEscClose; }

  std::function<void(TRodiziziSearchEngine& ASearchEngine)> OnGetSelectSearchEngine;
  std::function<void(TRodiziziSearchEngine ASearchEngine)> OnSelectSearchEngine;
  TPopupCloseEvent OnPopupClose;

  QListWidget* VirtualDrawTree = nullptr;
  QAction* ActionClose = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void hideEvent(QHideEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FillList();
  void Choose();

  bool FEscClose = false;
};
