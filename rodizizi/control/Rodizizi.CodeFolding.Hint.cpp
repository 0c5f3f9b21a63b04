/*
 * Owns the indicator for the hint's lifetime; Assign copies values into that same object, so a
 * pointer from Indicator() stays valid.
 */
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.h"

TRodiziziCodeFoldingHint::TRodiziziCodeFoldingHint()
  : FIndicator(std::make_unique<TRodiziziCodeFoldingHintIndicator>())
{
}

TRodiziziCodeFoldingHint::~TRodiziziCodeFoldingHint() = default;

void TRodiziziCodeFoldingHint::Assign(const TRodiziziCodeFoldingHint& ASource)
{
  Cursor = ASource.Cursor;
  FIndicator->Assign(*ASource.FIndicator);
  RowCount = ASource.RowCount;
  Visible = ASource.Visible;
}
