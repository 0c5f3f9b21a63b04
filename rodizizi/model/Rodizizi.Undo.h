#pragma once

#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Types.h"

using TRodiziziUndoOptions = TSet<TRodiziziUndoOption>;

// The editor's undo options: grouped undo, and whether saving keeps the undo list.
class TRodiziziUndo
{
public:
  TRodiziziUndoOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziUndoOptions& AValue) { FOptions = AValue; }
  void SetOption(TRodiziziUndoOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziUndo& ASource) { FOptions = ASource.FOptions; }

private:
  TRodiziziUndoOptions FOptions{uoGroupUndo};
};
