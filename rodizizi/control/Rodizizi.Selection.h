#pragma once

#include "platform/Persistent.h"
#include "platform/Set.h"
#include "rodizizi/model/Rodizizi.Types.h"

#include <QString>

enum TRodiziziSelectionOption
{
  soALTSetsColumnMode,
  soExpandPrefix,
  soExpandRealNumbers,
  soHighlightSimilarTerms,
  soTermsCaseSensitive,
  soToEndOfLine,
  soTripleClickRowSelect,
  soAutoCopyToClipboard
};
using TRodiziziSelectionOptions = TSet<TRodiziziSelectionOption>;

// How text is selected and shown selected.
class TRodiziziSelection : public TPersistent
{
public:
  // The characters that extend a word selected by a double click; not notified, and
  // not copied by Assign.
  QString PrefixCharacters = QStringLiteral("$%:@");
  TNotifyEvent OnChange;

  // The mode in force, which the editor may switch for a while without touching Mode.
  TRodiziziSelectionMode ActiveMode() const noexcept { return FActiveMode; }
  void SetActiveMode(TRodiziziSelectionMode AValue);
  // A new mode is also made the active one, which notifies on its own.
  TRodiziziSelectionMode Mode() const noexcept { return FMode; }
  void SetMode(TRodiziziSelectionMode AValue);
  TRodiziziSelectionOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziSelectionOptions& AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void SetOption(TRodiziziSelectionOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziSelection& ASource);

private:
  void DoChange();

  TRodiziziSelectionMode FActiveMode = smNormal;
  TRodiziziSelectionMode FMode = smNormal;
  TRodiziziSelectionOptions FOptions{soHighlightSimilarTerms, soTermsCaseSensitive};
  bool FVisible = true;
};
