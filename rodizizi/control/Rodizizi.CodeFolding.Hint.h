#pragma once

#include "rodizizi/control/Rodizizi.CodeFolding.Hint.Indicator.h"
#include "rodizizi/model/Rodizizi.Types.h"

// The pop-up that shows the text of a collapsed block; plain values, no notification.
class TRodiziziCodeFoldingHint
{
public:
  TRodiziziCodeFoldingHint();
  ~TRodiziziCodeFoldingHint();

  TRodiziziCodeFoldingHintIndicator* Indicator() const noexcept { return FIndicator.get(); }

  TCursor Cursor = Qt::PointingHandCursor;
  // The most rows the pop-up lists.
  int RowCount = 40;
  bool Visible = true;

  void Assign(const TRodiziziCodeFoldingHint& ASource);

private:
  std::unique_ptr<TRodiziziCodeFoldingHintIndicator> FIndicator;
};
