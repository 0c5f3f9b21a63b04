/*
 * Keeps the editor's palette in one table and generates the code for it. RODIZIZI_COLORS applies
 * the macro it is given to each row; the class expands it once for getters and setters and once
 * for fields, and SetDefaults and Assign expand it again for their assignments. A new colour
 * therefore needs just one new row, and every macro passed in must take the same four arguments in
 * the same order. Painting code reads the getters and converts the result with ColorToQColor.
 */
#pragma once

#include "platform/Color.h"
#include "platform/Persistent.h"

// Every colour of the editor: X(property, default, value stored for clDefault, whether
// the setter notifies).
#define RODIZIZI_COLORS(X) \
  X(ActiveLineBackground, 0xE6FAFF, 0xE6FAFF, false) \
  X(ActiveLineBackgroundUnfocused, 0xF0F0F0, 0xF0F0F0, true) \
  X(ActiveLineForeground, clNone, clNone, false) \
  X(ActiveLineForegroundUnfocused, clNone, clNone, true) \
  X(BookmarkLineBackground, clNone, clNone, false) \
  X(CaretMultiEditBackground, 0x000000, 0x000000, false) \
  X(CaretMultiEditForeground, 0xFFFFFF, 0xFFFFFF, false) \
  X(CaretNonBlinkingBackground, 0x000000, 0x000000, false) \
  X(CaretNonBlinkingForeground, 0xFFFFFF, 0xFFFFFF, false) \
  X(CodeFoldingActiveLineBackground, 0xE6FAFF, 0xE6FAFF, false) \
  X(CodeFoldingActiveLineBackgroundUnfocused, 0xF0F0F0, 0xF0F0F0, false) \
  X(CodeFoldingBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(CodeFoldingCollapsedLine, 0xCC9999, 0xCC9999, false) \
  X(CodeFoldingFoldingLine, 0xCC9999, 0xCC9999, false) \
  X(CodeFoldingFoldingLineHighlight, 0xCC9999, 0xCC9999, false) \
  X(CodeFoldingHintBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(CodeFoldingHintBorder, 0xCC9999, 0xCC9999, false) \
  X(CodeFoldingHintIndicatorBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(CodeFoldingHintIndicatorBorder, 0xCC9999, 0xCC9999, false) \
  X(CodeFoldingHintIndicatorMark, 0xCC9999, 0xCC9999, false) \
  X(CodeFoldingHintText, 0x000000, 0x000000, false) \
  X(CodeFoldingIndent, 0xCC9999, 0xCC9999, false) \
  X(CodeFoldingIndentHighlight, 0xCC9999, 0xCC9999, false) \
  X(CompletionProposalBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(CompletionProposalForeground, 0x000000, 0x000000, false) \
  X(CompletionProposalSelectedBackground, clHighlight, clHighlight, false) \
  X(CompletionProposalSelectedText, clHighlightText, clHighlightText, false) \
  X(EditorAssemblerCommentBackground, 0xEEFFFF, 0xEEFFFF, false) \
  X(EditorAssemblerCommentForeground, 0x008000, 0x008000, false) \
  X(EditorAssemblerReservedWordBackground, 0xEEFFFF, 0xEEFFFF, false) \
  X(EditorAssemblerReservedWordForeground, 0x800000, 0x800000, false) \
  X(EditorAttributeBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorAttributeForeground, 0x000080, 0x000080, false) \
  X(EditorBackground, 0xFFFFFF, clDefault, true) \
  X(EditorCharacterBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorCharacterForeground, 0x800080, 0x800080, false) \
  X(EditorCommentBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorCommentForeground, 0x008000, 0x008000, false) \
  X(EditorDirectiveBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorDirectiveForeground, 0x808000, 0x808000, false) \
  X(EditorForeground, 0x000000, clDefault, true) \
  X(EditorHexNumberBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorHexNumberForeground, 0xFF0000, 0xFF0000, false) \
  X(EditorHighlightedBlockBackground, 0xEEFFFF, 0xEEFFFF, false) \
  X(EditorHighlightedBlockForeground, 0x000000, 0x000000, false) \
  X(EditorHighlightedBlockSymbolBackground, 0xEEFFFF, 0xEEFFFF, false) \
  X(EditorHighlightedBlockSymbolForeground, 0x800000, 0x800000, false) \
  X(EditorLogicalOperatorBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorLogicalOperatorForeground, 0x800000, 0x800000, false) \
  X(EditorMethodBackground, clNone, clNone, false) \
  X(EditorMethodForeground, 0x800000, 0x800000, false) \
  X(EditorMethodItalicBackground, clNone, clNone, false) \
  X(EditorMethodItalicForeground, 0x800000, 0x800000, false) \
  X(EditorMethodNameBackground, clNone, clNone, false) \
  X(EditorMethodNameForeground, 0x000000, 0x000000, false) \
  X(EditorNumberBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorNumberForeground, 0xFF0000, 0xFF0000, false) \
  X(EditorReservedWordBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorReservedWordForeground, 0x800000, 0x800000, false) \
  X(EditorStringBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorStringForeground, 0xFF0000, 0xFF0000, false) \
  X(EditorSymbolBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorSymbolForeground, 0x800000, 0x800000, false) \
  X(EditorValueBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorValueForeground, 0x800000, 0x800000, false) \
  X(EditorWebLinkBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(EditorWebLinkForeground, 0xFF0000, 0xFF0000, false) \
  X(LeftMarginActiveLineBackground, 0xE6FAFF, 0xE6FAFF, false) \
  X(LeftMarginActiveLineBackgroundUnfocused, 0xF0F0F0, 0xF0F0F0, true) \
  X(LeftMarginActiveLineNumber, 0xCC9999, clNone, true) \
  X(LeftMarginBackground, 0xFFFFFF, 0xFFFFFF, true) \
  X(LeftMarginBookmarkPanelBackground, 0xFFFFFF, clNone, true) \
  X(LeftMarginBorder, 0xFFFFFF, 0xFFFFFF, true) \
  X(LeftMarginLineNumberLine, 0xCC9999, 0xCC9999, true) \
  X(LeftMarginLineNumbers, 0xCC9999, clWindowText, true) \
  X(LeftMarginLineStateModified, 0x00FFFF, 0x00FFFF, false) \
  X(LeftMarginLineStateNormal, 0x00FF00, 0x00FF00, false) \
  X(MatchingPairMatched, 0xFFFF00, 0xFFFF00, false) \
  X(MatchingPairUnderline, 0x000000, 0x000000, false) \
  X(MatchingPairUnmatched, 0x00FFFF, 0x00FFFF, false) \
  X(MinimapBackground, clNone, clNone, false) \
  X(MinimapBookmark, 0x008000, 0x008000, false) \
  X(MinimapVisibleRows, 0xE6FAFF, 0xE6FAFF, false) \
  X(RightMargin, 0xC0C0C0, 0xC0C0C0, false) \
  X(RightMovingEdge, 0xC0C0C0, 0xC0C0C0, false) \
  X(RulerBackground, 0xFFFFFF, 0xFFFFFF, false) \
  X(RulerBorder, 0xCC9999, 0xCC9999, false) \
  X(RulerLines, 0xCC9999, 0xCC9999, false) \
  X(RulerMovingEdge, 0xC0C0C0, 0xC0C0C0, false) \
  X(RulerNumbers, 0xCC9999, 0xCC9999, false) \
  X(RulerSelection, 0xE6FAFF, 0xE6FAFF, false) \
  X(SearchHighlighterBackground, 0x78AAFF, 0x78AAFF, false) \
  X(SearchHighlighterBorder, clNone, clNone, false) \
  X(SearchHighlighterForeground, 0x000000, 0x000000, false) \
  X(SearchInSelectionBackground, 0xFAFFE6, 0xFAFFE6, false) \
  X(SearchMapActiveLine, 0xF0F0F0, 0xF0F0F0, false) \
  X(SearchMapBackground, clNone, clNone, false) \
  X(SearchMapForeground, 0x78AAFF, 0x78AAFF, false) \
  X(SelectionBackground, 0xA56D53, 0xA56D53, false) \
  X(SelectionBackgroundUnfocused, 0x6B6B6B, 0x6B6B6B, false) \
  X(SelectionForeground, 0xFFFFFF, 0xFFFFFF, false) \
  X(SelectionForegroundUnfocused, 0xFFFFFF, 0xFFFFFF, false) \
  X(SyncEditBackground, 0xFAFFE6, 0xFAFFE6, false) \
  X(SyncEditEditBorder, 0x000000, 0x000000, false) \
  X(SyncEditWordBorder, 0xA56D53, 0xA56D53, false) \
  X(WordWrapIndicatorArrow, 0x800000, 0x800000, false) \
  X(WordWrapIndicatorLines, 0x000000, 0x000000, false)

// The colours the editor paints with. Setters store without comparing; only a few
// notify, and only while the editor is being designed: at run time whoever sets
// colours refreshes the editor itself.
class TRodiziziColors : public TPersistent
{
public:

// Makes a getter and a setter per row. A setter given clDefault stores the row's third value,
// which may differ from the second, the starting value: LeftMarginLineNumbers starts as 0xCC9999
// but becomes clWindowText, while ActiveLineBackground gets 0xE6FAFF in both cases.
// EditorBackground and EditorForeground keep clDefault itself, so readers of these two must be
// ready for it. Other values, clNone included, are stored as given; PaintCodeFolding, for one,
// takes clNone as a sign to leave a background unpainted.
#define RODIZIZI_COLOR_ACCESSORS(Name, Default, OnDefault, Notifies) \
  TColor Name() const noexcept { return F##Name; } \
  void Set##Name(TColor AValue) \
  { \
    F##Name = AValue == clDefault ? TColor(OnDefault) : AValue; \
    if (Notifies) \
      DoChange(); \
  }
  // The generated bodies use fields declared further down, which C++ permits because member
  // function bodies are compiled as if the class were complete. The macro is undefined right after
  // use, so its name does not leak into files that include this header.
  RODIZIZI_COLORS(RODIZIZI_COLOR_ACCESSORS)
#undef RODIZIZI_COLOR_ACCESSORS

  // Every colour back to its default, without notifying.
  void SetDefaults();
  // Copies every colour (not InDesign and not OnChange), then notifies.
  void Assign(const TRodiziziColors& ASource);

  // While this is false, setters and Assign still store their values but OnChange is not called. A
  // designer has to set it before changing the colours it wants to hear about.
  bool InDesign = false;
  // Called directly from within the setter or Assign, after the value is stored, with this object
  // as the argument. Since setters do not compare, a handler that calls a notifying setter on the
  // same object is entered again, even for an equal value.
  TNotifyEvent OnChange;

private:
  // The single gate for notification: it needs both InDesign and a handler, so an empty OnChange
  // is fine.
  void DoChange();

// Declares one F-prefixed field per row, the name the accessors, SetDefaults and Assign build in
// the same way. The initializer takes the second column, so a new object already has the state
// SetDefaults restores, and no constructor has to call it.
#define RODIZIZI_COLOR_FIELD(Name, Default, OnDefault, Notifies) TColor F##Name = TColor(Default);
  RODIZIZI_COLORS(RODIZIZI_COLOR_FIELD)
#undef RODIZIZI_COLOR_FIELD
};
