#pragma once

#include "rodizizi/control/Rodizizi.CompletionProposal.PopupWindow.h"

#include <QApplication>

// The completion list an editor shows now; nullptr while none is open.
inline TRodiziziCompletionProposalPopupWindow* ShownCompletionPopup()
{
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* window = dynamic_cast<TRodiziziCompletionProposalPopupWindow*>(widget); window && window->isVisible())
      return window;
  return nullptr;
}
