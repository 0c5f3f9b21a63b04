/*
 * Copies one undo item into another, field by field; ChangeData goes over as a bare pointer, so
 * both items then refer to the same object.
 */
#include "rodizizi/model/Rodizizi.Undo.Item.h"

void TRodiziziUndoItem::Assign(const TRodiziziUndoItem& ASource)
{
  ChangeBeginPosition = ASource.ChangeBeginPosition;
  ChangeEndPosition = ASource.ChangeEndPosition;
  ChangeBlockNumber = ASource.ChangeBlockNumber;
  ChangeCaretPosition = ASource.ChangeCaretPosition;
  ChangeData = ASource.ChangeData;
  ChangeReason = ASource.ChangeReason;
  ChangeSelectionMode = ASource.ChangeSelectionMode;
  ChangeString = ASource.ChangeString;
}
