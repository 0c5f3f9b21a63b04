/*
 * Groups the settings that make blanks, tabs and line ends visible. The object creates and owns
 * its line break and selection parts, which callers reach by pointer and may change directly. Such
 * changes are reported by the part itself, through the handler passed on by SetOnChange.
 */
#pragma once

#include "rodizizi/control/Rodizizi.SpecialChars.LineBreak.h"
#include "rodizizi/control/Rodizizi.SpecialChars.Selection.h"

#include "platform/Set.h"

#include <memory>

enum TRodiziziSpecialCharsOption { scoTextColor, scoMiddleColor, scoShowOnlyInSelection };
using TRodiziziSpecialCharsOptions = TSet<TRodiziziSpecialCharsOption>;
enum TRodiziziSpecialCharsStyle { scsDot, scsSolid };

// How blanks, tabs and line ends are made visible.
class TRodiziziSpecialChars : public TPersistent
{
public:
  TRodiziziSpecialChars();
  ~TRodiziziSpecialChars() override;

  TColor Color() const noexcept { return FColor; }
  void SetColor(TColor AValue);
  // The pointer stays owned by this object and is valid as long as it lives; callers must not
  // delete it.
  TRodiziziSpecialCharsLineBreak* LineBreak() const noexcept { return FLineBreak.get(); }
  void SetLineBreak(const TRodiziziSpecialCharsLineBreak& AValue) { FLineBreak->Assign(AValue); }
  TRodiziziSpecialCharsOptions Options() const { return FOptions; }
  // The text colour and the middle colour exclude each other; the text colour wins.
  void SetOptions(const TRodiziziSpecialCharsOptions& AValue);
  TRodiziziSpecialCharsSelection* Selection() const noexcept { return FSelection.get(); }
  // Copies the values into the existing part, so pointers handed out earlier stay valid and the
  // part keeps its handler.
  void SetSelection(const TRodiziziSpecialCharsSelection& AValue) { FSelection->Assign(AValue); }
  TRodiziziSpecialCharsStyle Style() const noexcept { return FStyle; }
  void SetStyle(TRodiziziSpecialCharsStyle AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  const TNotifyEvent& OnChange() const noexcept { return FOnChange; }
  // Also the line break's and the selection's.
  void SetOnChange(const TNotifyEvent& AValue);

  void SetOption(TRodiziziSpecialCharsOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  // Copies all but the style.
  void Assign(const TRodiziziSpecialChars& ASource);

private:
  void DoChange();

  TColor FColor = clBlack;
  // Created in the constructor and not replaced afterwards, so it is used without a null check.
  std::unique_ptr<TRodiziziSpecialCharsLineBreak> FLineBreak;
  TNotifyEvent FOnChange;
  // Starts with one of the two colour options, in keeping with their exclusion.
  TRodiziziSpecialCharsOptions FOptions{scoMiddleColor};
  std::unique_ptr<TRodiziziSpecialCharsSelection> FSelection;
  TRodiziziSpecialCharsStyle FStyle = scsDot;
  bool FVisible = false;
};
