#pragma once

#include "controls/RoRuvazo.Popup.List.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <functional>

class QListWidget;

// "Normal", "Extended", "RegularExpression" or "Wildcard"; "Unknown search engine" for
// any other value.
QString GetSearchEngineName(TRodiziziSearchEngine AValue);

// A pop-up list of the search engines with the one in use selected. A click or Enter
// chooses an engine, Escape closes the list without a choice.
class TMyPopupSearchEngineDialog : public TPopupListForm
{
public:
  explicit TMyPopupSearchEngineDialog(QWidget* AOwner = nullptr);

  // Shows the list at the mouse pointer, after closing the other pop-ups.
  void Execute();
  std::function<void(TRodiziziSearchEngine& ASearchEngine)> OnGetSelectSearchEngine;
  std::function<void(TRodiziziSearchEngine ASearchEngine)> OnSelectSearchEngine;

  QListWidget* VirtualDrawTree = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FillList();
  void Choose();
};
