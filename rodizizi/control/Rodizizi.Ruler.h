#pragma once

#include "platform/Persistent.h"
#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Types.h"

enum TRodiziziRulerOption { roShowGuideLine, roShowSelection };
using TRodiziziRulerOptions = TSet<TRodiziziRulerOption>;

// The column ruler above the text.
class TRodiziziRuler : public TPersistent
{
public:
  TCursor Cursor = Qt::ArrowCursor;
  TRodiziziRulerOptions Options{roShowGuideLine, roShowSelection};
  // Set by the editor while the user drags on the ruler.
  bool Moving = false;
  TNotifyEvent OnChange;

  // Pixels.
  int Height() const noexcept { return FHeight; }
  void SetHeight(int AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void SetOption(TRodiziziRulerOption AOption, bool AEnabled) { Options.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziRuler& ASource);
  void ChangeScale(int AMultiplier, int ADivider);

private:
  void DoChange();

  int FHeight = 18;
  bool FVisible = false;
};
