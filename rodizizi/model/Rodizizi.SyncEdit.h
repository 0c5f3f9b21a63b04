#pragma once

#include "platform/Set.h"
#include "platform/ShortCut.h"
#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QList>

#include <functional>
#include <memory>

using TRodiziziSyncEditOptions = TSet<TRodiziziSyncEditOption>;

// The sync-edit options and the state of the mode: the block that limits it, the word being edited
// and the begin positions of the word's twins, which change with it.
class TRodiziziSyncEdit
{
public:
  using TNotifyEvent = std::function<void(TRodiziziSyncEdit* ASender)>;

  // Drawn beside a selection as the click target that starts the mode.
  TRodiziziGlyph* Activator() const noexcept { return FActivator.get(); }
  void SetActivator(const TRodiziziGlyph& AValue) { FActivator->Assign(AValue); }
  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue) noexcept { FActive = AValue; }
  TRodiziziSyncEditOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziSyncEditOptions& AValue) { FOptions = AValue; }
  // Ordinals above 7 are ignored.
  void SetOption(TRodiziziSyncEditOption AOption, bool AEnabled);
  TShortCut ShortCut() const noexcept { return FShortCut; }
  void SetShortCut(TShortCut AValue) noexcept { FShortCut = AValue; }
  bool Visible() const noexcept { return FVisible; }
  // Notifies even when the value is unchanged.
  void SetVisible(bool AValue);
  // Leaves the mode without notifying.
  void Abort() noexcept { FVisible = false; }
  void Assign(const TRodiziziSyncEdit& ASource);

  void ClearSyncItems() { SyncItems.clear(); }
  bool IsTextPositionInEdit(const TRodiziziTextPosition& ATextPosition) const;
  bool IsTextPositionInBlock(const TRodiziziTextPosition& ATextPosition) const;
  void MoveBeginPositionChar(int ACount) noexcept { EditBeginPosition.Char += ACount; }
  void MoveEndPositionChar(int ACount) noexcept { EditEndPosition.Char += ACount; }

  TRodiziziTextPosition BlockBeginPosition;
  TRodiziziTextPosition BlockEndPosition;
  bool BlockSelected = false;
  TRodiziziTextPosition EditBeginPosition;
  TRodiziziTextPosition EditEndPosition;
  // The word's length before the latest change.
  int EditWidth = 0;
  // The mode is running and holds an open undo block.
  bool InEditor = false;
  TNotifyEvent OnChange;
  // The begin positions of the twins, in text order.
  QList<TRodiziziTextPosition> SyncItems;

private:
  std::unique_ptr<TRodiziziGlyph> FActivator =
    std::make_unique<TRodiziziGlyph>(QStringLiteral("RODIZIZISYNCEDIT"), clFuchsia);
  bool FActive = true;
  TRodiziziSyncEditOptions FOptions{seCaseSensitive};
  TShortCut FShortCut = scCtrl | scShift | 'J';
  bool FVisible = false;
};
