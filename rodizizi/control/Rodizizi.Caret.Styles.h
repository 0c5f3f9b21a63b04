/*
 * Names the caret shapes and keeps one for each typing mode, reporting changes through OnChange.
 * The same shapes serve the additional carets of multi-caret editing.
 */
#pragma once

#include "platform/Persistent.h"

enum TRodiziziCaretStyle
{
  csVerticalLine,
  csThinVerticalLine,
  csHorizontalLine,
  csThinHorizontalLine,
  csHalfBlock,
  csBlock
};

// The caret's shape in insert and in overwrite mode.
class TRodiziziCaretStyles : public TPersistent
{
public:
  TRodiziziCaretStyle Insert() const noexcept { return FInsert; }
  void SetInsert(TRodiziziCaretStyle AValue);
  TRodiziziCaretStyle Overwrite() const noexcept { return FOverwrite; }
  void SetOverwrite(TRodiziziCaretStyle AValue);
  void Assign(const TRodiziziCaretStyles& ASource);

  TNotifyEvent OnChange;

private:
  void DoChange();

  // Both modes start with the same shape, so they look alike until one is set.
  TRodiziziCaretStyle FInsert = csThinVerticalLine;
  TRodiziziCaretStyle FOverwrite = csThinVerticalLine;
};
