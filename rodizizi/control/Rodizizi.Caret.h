/*
 * Keeps the settings of a caret in one object, which owns four parts and holds the visibility, the
 * options and the change event itself. Callers either take a part through its getter and change it
 * in place, or hand a filled part to its setter, which copies the values over.
 */
#pragma once

#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.Caret.NonBlinking.h"
#include "rodizizi/control/Rodizizi.Caret.Offsets.h"
#include "rodizizi/control/Rodizizi.Caret.Styles.h"

#include <memory>

enum TRodiziziCaretOption { coRightMouseClickMove };
using TRodiziziCaretOptions = TSet<TRodiziziCaretOption>;

// The editor's caret: shown or not, its shapes, offset, non-blinking variant and the
// options of multiple carets.
class TRodiziziCaret : public TPersistent
{
public:
  TRodiziziCaret();
  ~TRodiziziCaret() override;

  TRodiziziCaretMultiEdit* MultiEdit() const noexcept { return FMultiEdit.get(); }
  // Copies into the existing part instead of replacing it, so a pointer taken earlier from
  // MultiEdit() still points to the live part afterwards. The setters of the other three parts
  // work the same way.
  void SetMultiEdit(const TRodiziziCaretMultiEdit& AValue) { FMultiEdit->Assign(AValue); }
  TRodiziziCaretNonBlinking* NonBlinking() const noexcept { return FNonBlinking.get(); }
  void SetNonBlinking(const TRodiziziCaretNonBlinking& AValue) { FNonBlinking->Assign(AValue); }
  TRodiziziCaretOffsets* Offsets() const noexcept { return FOffsets.get(); }
  void SetOffsets(const TRodiziziCaretOffsets& AValue) { FOffsets->Assign(AValue); }
  TRodiziziCaretOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziCaretOptions& AValue);
  TRodiziziCaretStyles* Styles() const noexcept { return FStyles.get(); }
  void SetStyles(const TRodiziziCaretStyles& AValue) { FStyles->Assign(AValue); }
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
  // Also the four parts', so that one handler hears every change.
  void SetOnChange(const TNotifyEvent& AValue);

  void SetOption(TRodiziziCaretOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziCaret& ASource);

private:
  void DoChange();

  // The caret owns its parts; the getters lend bare pointers, which callers must not delete or
  // keep beyond the caret's life.
  std::unique_ptr<TRodiziziCaretMultiEdit> FMultiEdit;
  std::unique_ptr<TRodiziziCaretNonBlinking> FNonBlinking;
  std::unique_ptr<TRodiziziCaretOffsets> FOffsets;
  std::unique_ptr<TRodiziziCaretStyles> FStyles;
  TNotifyEvent FOnChange;
  TRodiziziCaretOptions FOptions;
  bool FVisible = true;
};
