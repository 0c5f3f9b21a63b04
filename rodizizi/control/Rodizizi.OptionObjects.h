#pragma once

#include "platform/Set.h"

#include <memory>

class TRodiziziActiveLine;
class TRodiziziCaret;
class TRodiziziCodeFolding;
class TRodiziziColors;
class TRodiziziCompletionProposal;
class TRodiziziFonts;
class TRodiziziFontStyles;
class TRodiziziLeftMargin;
class TRodiziziLines;
class TRodiziziMatchingPairs;
class TRodiziziMinimap;
class TRodiziziReplace;
class TRodiziziRightMargin;
class TRodiziziRuler;
class TRodiziziScroll;
class TRodiziziSearch;
class TRodiziziSelection;
class TRodiziziSpecialChars;
class TRodiziziSyncEdit;
class TRodiziziTabs;
class TRodiziziUndo;
class TRodiziziUnknownChars;
class TRodiziziWordWrap;

enum TRodiziziOption
{
  eoAddHTMLCodeToClipboard,
  eoAutoIndent,
  eoDragDropEditing,
  eoDropFiles,
  eoLoadColors,
  eoLoadFontNames,
  eoLoadFontSizes,
  eoLoadFontStyles,
  eoShowControlCharacters,
  eoShowLineNumbersInHTMLExport,
  eoShowNonBreakingSpaceAsSpace,
  eoShowNullCharacters,
  eoShowZeroWidthSpaces,
  eoTrimTrailingSpaces,
  eoTrailingLineBreak
};
using TRodiziziOptions = TSet<TRodiziziOption>;

// Everything that configures an editor: its option objects, its own line store and the
// editor-wide settings, each created once and never replaced. The editor control owns
// them through this group, so whoever sets an editor up by property name (the
// application's options, colour themes) needs nothing else of the control.
class TRodiziziOptionObjects
{
public:
  TRodiziziOptionObjects();
  TRodiziziOptionObjects(const TRodiziziOptionObjects&) = delete;
  TRodiziziOptionObjects& operator=(const TRodiziziOptionObjects&) = delete;
  virtual ~TRodiziziOptionObjects();

  TRodiziziActiveLine* ActiveLine() const noexcept { return FActiveLine.get(); }
  TRodiziziCaret* Caret() const noexcept { return FCaret.get(); }
  TRodiziziCodeFolding* CodeFolding() const noexcept { return FCodeFolding.get(); }
  TRodiziziColors* Colors() const noexcept { return FColors.get(); }
  TRodiziziCompletionProposal* CompletionProposal() const noexcept { return FCompletionProposal.get(); }
  TRodiziziFonts* Fonts() const noexcept { return FFonts.get(); }
  TRodiziziFontStyles* FontStyles() const noexcept { return FFontStyles.get(); }
  TRodiziziLeftMargin* LeftMargin() const noexcept { return FLeftMargin.get(); }
  // The line store in use: the group's own, unless the control shows another's.
  virtual TRodiziziLines* Lines() const { return FLines.get(); }
  TRodiziziMatchingPairs* MatchingPairs() const noexcept { return FMatchingPairs.get(); }
  TRodiziziMinimap* Minimap() const noexcept { return FMinimap.get(); }
  TRodiziziReplace* Replace() const noexcept { return FReplace.get(); }
  TRodiziziRightMargin* RightMargin() const noexcept { return FRightMargin.get(); }
  TRodiziziRuler* Ruler() const noexcept { return FRuler.get(); }
  TRodiziziScroll* Scroll() const noexcept { return FScroll.get(); }
  TRodiziziSearch* Search() const noexcept { return FSearch.get(); }
  TRodiziziSelection* Selection() const noexcept { return FSelection.get(); }
  TRodiziziSpecialChars* SpecialChars() const noexcept { return FSpecialChars.get(); }
  TRodiziziSyncEdit* SyncEdit() const noexcept { return FSyncEdit.get(); }
  TRodiziziTabs* Tabs() const noexcept { return FTabs.get(); }
  TRodiziziUndo* Undo() const noexcept { return FUndo.get(); }
  TRodiziziUnknownChars* UnknownChars() const noexcept { return FUnknownChars.get(); }
  TRodiziziWordWrap* WordWrap() const noexcept { return FWordWrap.get(); }

  // Pixels between the window's edge and its content.
  int BorderWidth() const noexcept { return FBorderWidth; }
  void SetBorderWidth(int AValue) { FBorderWidth = AValue; }
  // Extra pixels per row.
  int LineSpacing() const noexcept { return FLineSpacing; }
  void SetLineSpacing(int AValue) { FLineSpacing = AValue; }
  TRodiziziOptions Options() const { return FOptions; }
  // The control repaints and follows eoDropFiles.
  virtual void SetOptions(const TRodiziziOptions& AValue) { FOptions = AValue; }

  // The line store the group created.
  TRodiziziLines* OwnLines() const noexcept { return FLines.get(); }

  // Whether the loaded highlighter defines a code-folding region; without one the
  // folding column stays hidden. The control answers from its highlighter.
  virtual bool HasCodeFoldingRegions() const { return false; }

private:
  std::unique_ptr<TRodiziziActiveLine> FActiveLine;
  int FBorderWidth = 0;
  std::unique_ptr<TRodiziziCaret> FCaret;
  std::unique_ptr<TRodiziziCodeFolding> FCodeFolding;
  std::unique_ptr<TRodiziziColors> FColors;
  std::unique_ptr<TRodiziziCompletionProposal> FCompletionProposal;
  std::unique_ptr<TRodiziziFonts> FFonts;
  std::unique_ptr<TRodiziziFontStyles> FFontStyles;
  std::unique_ptr<TRodiziziLeftMargin> FLeftMargin;
  std::unique_ptr<TRodiziziLines> FLines;
  int FLineSpacing = 0;
  std::unique_ptr<TRodiziziMatchingPairs> FMatchingPairs;
  std::unique_ptr<TRodiziziMinimap> FMinimap;
  TRodiziziOptions FOptions{eoAutoIndent,     eoDragDropEditing, eoLoadColors,           eoLoadFontNames,
                            eoLoadFontSizes,  eoLoadFontStyles,  eoShowControlCharacters, eoShowNullCharacters};
  std::unique_ptr<TRodiziziReplace> FReplace;
  std::unique_ptr<TRodiziziRightMargin> FRightMargin;
  std::unique_ptr<TRodiziziRuler> FRuler;
  std::unique_ptr<TRodiziziScroll> FScroll;
  std::unique_ptr<TRodiziziSearch> FSearch;
  std::unique_ptr<TRodiziziSelection> FSelection;
  std::unique_ptr<TRodiziziSpecialChars> FSpecialChars;
  std::unique_ptr<TRodiziziSyncEdit> FSyncEdit;
  std::unique_ptr<TRodiziziTabs> FTabs;
  std::unique_ptr<TRodiziziUndo> FUndo;
  std::unique_ptr<TRodiziziUnknownChars> FUnknownChars;
  std::unique_ptr<TRodiziziWordWrap> FWordWrap;
};
