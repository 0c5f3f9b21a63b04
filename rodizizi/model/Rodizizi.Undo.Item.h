#pragma once

#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>

// One recorded change of the text, caret or selection.
class TRodiziziUndoItem
{
public:
  TRodiziziTextPosition ChangeBeginPosition;
  TRodiziziTextPosition ChangeEndPosition;
  // 0 when the item belongs to no block.
  int ChangeBlockNumber = 0;
  TRodiziziTextPosition ChangeCaretPosition;
  // An extra that the list never sets.
  void* ChangeData = nullptr;
  TRodiziziChangeReason ChangeReason = crNothing;
  TRodiziziSelectionMode ChangeSelectionMode = smNormal;
  QString ChangeString;

  void Assign(const TRodiziziUndoItem& ASource);
};
