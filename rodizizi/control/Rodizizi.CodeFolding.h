#pragma once

#include "rodizizi/control/Rodizizi.CodeFolding.GuideLines.h"
#include "rodizizi/control/Rodizizi.CodeFolding.Hint.h"
#include "rodizizi/control/Rodizizi.TextFolding.h"

#include <QtGlobal>
#include <functional>
#include <memory>

enum TRodiziziCodeFoldingMarkStyle { msCircle, msSquare, msTriangle };
enum TRodiziziCodeFoldingChanges { fcRefresh, fcVisible };
enum TRodiziziCodeFoldingOption
{
  cfoAutoPadding,
  cfoAutoWidth,
  cfoFoldMultilineComments,
  cfoHighlightFoldingLine,
  cfoHighlightMatchingPair,
  cfoShowCollapsedLine,
  cfoShowTreeLine,
  cfoShowCollapseMarkAtTheEnd,
  cfoExpandByHintClick
};
using TRodiziziCodeFoldingOptions = TSet<TRodiziziCodeFoldingOption>;
using TRodiziziCodeFoldingChangeEvent = std::function<void(TRodiziziCodeFoldingChanges AEvent)>;

// The folding column, its marks and the delay before fold ranges are rescanned. Its
// event says what changed; the parts never notify.
class TRodiziziCodeFolding
{
public:
  TRodiziziCodeFolding();
  ~TRodiziziCodeFolding();

  TRodiziziCodeFoldingGuideLines* GuideLines() const noexcept { return FGuideLines.get(); }
  void SetGuideLines(const TRodiziziCodeFoldingGuideLines& AValue) { FGuideLines->Assign(AValue); }
  TRodiziziCodeFoldingHint* Hint() const noexcept { return FHint.get(); }
  void SetHint(const TRodiziziCodeFoldingHint& AValue) { FHint->Assign(AValue); }
  TRodiziziTextFolding* TextFolding() const noexcept { return FTextFolding.get(); }
  void SetTextFolding(const TRodiziziTextFolding& AValue) { FTextFolding->Assign(AValue); }

  TRodiziziCodeFoldingMarkStyle MarkStyle() const noexcept { return FMarkStyle; }
  void SetMarkStyle(TRodiziziCodeFoldingMarkStyle AValue);
  TRodiziziCodeFoldingOptions Options() const { return FOptions; }
  // Notifies even when the set is unchanged.
  void SetOptions(const TRodiziziCodeFoldingOptions& AValue);
  // Pixels.
  int Padding() const noexcept { return FPadding; }
  void SetPadding(int AValue);
  bool Visible() const noexcept { return FVisible; }
  // Notifies fcVisible.
  void SetVisible(bool AValue);
  // Pixels; a negative width is 0.
  int Width() const noexcept { return FWidth; }
  void SetWidth(int AValue);
  // The width the column takes: Width while visible, else 0.
  int GetWidth() const noexcept { return FVisible ? FWidth : 0; }

  // Ordinals above 15 are ignored.
  void SetOption(TRodiziziCodeFoldingOption AOption, bool AEnabled);
  // Copies all but the mark style, Outlining and the event.
  void Assign(const TRodiziziCodeFolding& ASource);
  void ChangeScale(int AMultiplier, int ADivider);

  int CollapsedRowCharacterCount = 20;
  // Milliseconds after the last edit before the ranges are rescanned.
  quint32 DelayInterval = 300;
  bool Outlining = false;
  // Set by the editor while the mouse rests on a collapsed block's indicator.
  bool MouseOverHint = false;
  TRodiziziCodeFoldingChangeEvent OnChange;

private:
  void DoChange(TRodiziziCodeFoldingChanges AEvent = fcRefresh);

  std::unique_ptr<TRodiziziCodeFoldingGuideLines> FGuideLines;
  std::unique_ptr<TRodiziziCodeFoldingHint> FHint;
  std::unique_ptr<TRodiziziTextFolding> FTextFolding;
  TRodiziziCodeFoldingMarkStyle FMarkStyle = msSquare;
  TRodiziziCodeFoldingOptions FOptions{
    cfoAutoPadding, cfoAutoWidth, cfoHighlightMatchingPair, cfoShowTreeLine, cfoExpandByHintClick};
  int FPadding = 2;
  bool FVisible = false;
  int FWidth = 14;
};
