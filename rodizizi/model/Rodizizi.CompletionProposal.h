/*
 * Collects the settings of the completion list with their defaults. The snippets and the trigger
 * are separate objects, owned here for the whole lifetime; their getters give direct access and
 * their setters copy values in. Plain setters store what they get without checking it or notifying
 * anybody.
 */
#pragma once

#include "platform/ShortCut.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.Snippets.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.Trigger.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>
#include <memory>

// The settings of an editor's completion list.
class TRodiziziCompletionProposal
{
public:
  // The owner is kept as an untyped pointer, neither owned nor followed here.
  explicit TRodiziziCompletionProposal(void* AOwner = nullptr) : FOwner(AOwner) {}
  // The owned snippets point back at this object; Assign copies the values and leaves the owners
  // alone.
  TRodiziziCompletionProposal(const TRodiziziCompletionProposal&) = delete;
  TRodiziziCompletionProposal& operator=(const TRodiziziCompletionProposal&) = delete;

  void* Owner() const noexcept { return FOwner; }
  // Copies all but the keyword case, the minimum size and the visibility.
  void Assign(const TRodiziziCompletionProposal& ASource);
  // Scales the width when the editor's resolution changes.
  void ChangeScale(int AMultiplier, int ADivider);
  // Turns one option on or off and leaves the others as they are, unlike SetOptions, which
  // replaces the whole set.
  void SetOption(TRodiziziCompletionProposalOption AOption, bool AEnabled);

  bool Active() const noexcept { return FActive; }
  void SetActive(bool AValue) { FActive = AValue; }
  const QString& CloseChars() const noexcept { return FCloseChars; }
  void SetCloseChars(const QString& AValue) { FCloseChars = AValue; }
  TRodiziziCompletionProposalKeywordCase KeywordCase() const noexcept { return FKeywordCase; }
  void SetKeywordCase(TRodiziziCompletionProposalKeywordCase AValue) { FKeywordCase = AValue; }
  int MinHeight() const noexcept { return FMinHeight; }
  // ChangeScale changes only the width, so the minimum sizes are not scaled with it.
  void SetMinHeight(int AValue) { FMinHeight = AValue; }
  int MinWidth() const noexcept { return FMinWidth; }
  void SetMinWidth(int AValue) { FMinWidth = AValue; }
  TRodiziziCompletionProposalOptions Options() const noexcept { return FOptions; }
  void SetOptions(TRodiziziCompletionProposalOptions AValue) { FOptions = AValue; }
  TShortCut ShortCut() const noexcept { return FShortCut; }
  void SetShortCut(TShortCut AValue) { FShortCut = AValue; }
  // Never null; the object stays the same when SetSnippets or Assign refills it.
  TRodiziziCompletionProposalSnippets* Snippets() const noexcept { return FSnippets.get(); }
  void SetSnippets(const TRodiziziCompletionProposalSnippets& AValue) { FSnippets->Assign(AValue); }
  TRodiziziCompletionProposalTrigger* Trigger() const noexcept { return FTrigger.get(); }
  void SetTrigger(const TRodiziziCompletionProposalTrigger& AValue) { FTrigger->Assign(AValue); }
  // Set by the editor while the list is shown.
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue) { FVisible = AValue; }
  int VisibleLines() const noexcept { return FVisibleLines; }
  void SetVisibleLines(int AValue) { FVisibleLines = AValue; }
  // Pixels at the design resolution.
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue) { FWidth = AValue; }

private:
  void* FOwner;
  bool FActive = true;
  // The space at the end is part of the set.
  QString FCloseChars = QStringLiteral("()[]. ");
  TRodiziziCompletionProposalKeywordCase FKeywordCase = kcLowerCase;
  int FMinHeight = 0;
  int FMinWidth = 0;
  TRodiziziCompletionProposalOptions FOptions{
    cpoAutoConstraints, cpoAddHighlighterKeywords, cpoFiltered, cpoParseItemsFromText};
  // A shortcut is the modifier combined with the key code, here Ctrl+Space.
  TShortCut FShortCut = scCtrl | vkSpace;
  // Stores this as the owner while the object is still under construction, so it must not be used
  // before construction ends.
  std::unique_ptr<TRodiziziCompletionProposalSnippets> FSnippets =
    std::make_unique<TRodiziziCompletionProposalSnippets>(this);
  std::unique_ptr<TRodiziziCompletionProposalTrigger> FTrigger = std::make_unique<TRodiziziCompletionProposalTrigger>();
  bool FVisible = false;
  int FVisibleLines = 8;
  // The starting value for ChangeScale, which overwrites it; repeated scaling builds on the
  // rounded result.
  int FWidth = 260;
};
