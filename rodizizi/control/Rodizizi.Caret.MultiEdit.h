/*
 * Holds whether editing at several carets is on, its options and the shape of the additional
 * carets. SetActive, SetOptions and SetStyle report a change through OnChange, which the owning
 * caret fills with its own handler. Editing at several carets starts switched on, with both
 * options set.
 */
#pragma once

#include "rodizizi/control/Rodizizi.Caret.Styles.h"

#include "platform/Set.h"

enum TRodiziziCaretMultiEditOption { meoShowActiveLine, meoShowGhost };
using TRodiziziCaretMultiEditOptions = TSet<TRodiziziCaretMultiEditOption>;

// Editing at several carets at once.
class TRodiziziCaretMultiEdit : public TPersistent
{
public:
  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue);
  TRodiziziCaretMultiEditOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziCaretMultiEditOptions& AValue);
  // The shape of the additional carets.
  TRodiziziCaretStyle Style() const noexcept { return FStyle; }
  void SetStyle(TRodiziziCaretStyle AValue);
  void SetOption(TRodiziziCaretMultiEditOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziCaretMultiEdit& ASource);

  // May be empty, in which case changes go unreported. Assign does not copy it.
  TNotifyEvent OnChange;

private:
  void DoChange();

  bool FActive = true;
  TRodiziziCaretMultiEditOptions FOptions{meoShowActiveLine, meoShowGhost};
  TRodiziziCaretStyle FStyle = csThinVerticalLine;
};
