/*
 * Gathers the caret's own options and visibility with four parts it creates and owns for its whole
 * life. One handler, set here, hears of changes to them all.
 */
#include "rodizizi/control/Rodizizi.Caret.h"

TRodiziziCaret::TRodiziziCaret()
  : FMultiEdit(std::make_unique<TRodiziziCaretMultiEdit>()),
    FNonBlinking(std::make_unique<TRodiziziCaretNonBlinking>()),
    FOffsets(std::make_unique<TRodiziziCaretOffsets>()),
    FStyles(std::make_unique<TRodiziziCaretStyles>())
{
}

TRodiziziCaret::~TRodiziziCaret() = default;

void TRodiziziCaret::SetOptions(const TRodiziziCaretOptions& AValue)
{
  if (StoreChanged(FOptions, AValue))
    DoChange();
}

void TRodiziziCaret::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    DoChange();
}

// Each part passes itself as the sender, so the handler cannot count on receiving the caret.
void TRodiziziCaret::SetOnChange(const TNotifyEvent& AValue)
{
  FOnChange = AValue;
  FOffsets->OnChange = AValue;
  FStyles->OnChange = AValue;
  FMultiEdit->OnChange = AValue;
  FNonBlinking->OnChange = AValue;
}

// The handler runs five times, once for each part and once at the end; only the last call sees the
// new options and visibility.
void TRodiziziCaret::Assign(const TRodiziziCaret& ASource)
{
  FStyles->Assign(*ASource.FStyles);
  FMultiEdit->Assign(*ASource.FMultiEdit);
  FNonBlinking->Assign(*ASource.FNonBlinking);
  FOffsets->Assign(*ASource.FOffsets);
  FOptions = ASource.FOptions;
  FVisible = ASource.FVisible;
  DoChange();
}

void TRodiziziCaret::DoChange()
{
  if (FOnChange)
    FOnChange(this);
}
