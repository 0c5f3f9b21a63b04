/*
 * Holds the tab options, whether tabs are wanted and the tab width, and tells OnChange of changes
 * made by the setters or Assign. Snippet indentation reads the width and toTabsToSpaces from here.
 */
#pragma once

#include "platform/Persistent.h"
#include "platform/Set.h"

enum TRodiziziTabOption { toColumns, toPreviousLineIndent, toSelectedBlockIndent, toTabsToSpaces };
using TRodiziziTabOptions = TSet<TRodiziziTabOption>;

// What the Tab key does and how wide a tab is.
class TRodiziziTabs : public TPersistent
{
public:
  TRodiziziTabOptions Options() const { return FOptions; }
  void SetOptions(const TRodiziziTabOptions& AValue);
  bool WantTabs() const noexcept { return FWantTabs; }
  void SetWantTabs(bool AValue);
  // Characters, kept within 1..256.
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  // Changes the set in place without calling DoChange, so OnChange is not raised.
  void SetOption(TRodiziziTabOption AOption, bool AEnabled) { FOptions.Toggle(AOption, AEnabled); }
  void Assign(const TRodiziziTabs& ASource);

  TNotifyEvent OnChange;

private:
  void DoChange();

  TRodiziziTabOptions FOptions{toColumns, toSelectedBlockIndent};
  bool FWantTabs = true;
  int FWidth = 2;
};
