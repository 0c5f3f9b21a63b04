#pragma once

#include "platform/Font.h"
#include "platform/Persistent.h"

#include <memory>

// The fixed-pitch face the editor's fonts start with.
inline constexpr const char RodiziziDefaultFontName[] = "DejaVu Sans Mono";

// The six fonts the editor draws with. Each reports its own changes through its
// OnChange; the object's OnChange is called by Assign only.
class TRodiziziFonts : public TPersistent
{
public:
  TRodiziziFonts();
  ~TRodiziziFonts() override;

  TFont* CodeFoldingHint() const noexcept { return FCodeFoldingHint.get(); }
  void SetCodeFoldingHint(const TFont& AValue) { FCodeFoldingHint->Assign(AValue); }
  TFont* CompletionProposal() const noexcept { return FCompletionProposal.get(); }
  void SetCompletionProposal(const TFont& AValue) { FCompletionProposal->Assign(AValue); }
  TFont* LineNumbers() const noexcept { return FLineNumbers.get(); }
  void SetLineNumbers(const TFont& AValue) { FLineNumbers->Assign(AValue); }
  TFont* Minimap() const noexcept { return FMinimap.get(); }
  void SetMinimap(const TFont& AValue) { FMinimap->Assign(AValue); }
  TFont* Ruler() const noexcept { return FRuler.get(); }
  void SetRuler(const TFont& AValue) { FRuler->Assign(AValue); }
  TFont* Text() const noexcept { return FText.get(); }
  void SetText(const TFont& AValue) { FText->Assign(AValue); }

  // The default face, and the default size of each font; every font notifies as it changes.
  void SetDefaults();
  void Assign(const TRodiziziFonts& ASource);
  void ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange);

  TNotifyEvent OnChange;

private:
  void DoChange();

  std::unique_ptr<TFont> FCodeFoldingHint;
  std::unique_ptr<TFont> FCompletionProposal;
  std::unique_ptr<TFont> FLineNumbers;
  std::unique_ptr<TFont> FMinimap;
  std::unique_ptr<TFont> FRuler;
  std::unique_ptr<TFont> FText;
};

// The font style of each highlighter element; plain values, no notification.
#define RODIZIZI_FONT_STYLES(X) \
  X(AssemblerComment, {fsItalic}) \
  X(AssemblerReservedWord, {fsBold}) \
  X(Attribute, {}) \
  X(Character, {}) \
  X(Comment, {fsItalic}) \
  X(Directive, {}) \
  X(Editor, {}) \
  X(HexNumber, {}) \
  X(HighlightedBlock, {}) \
  X(HighlightedBlockSymbol, {}) \
  X(LogicalOperator, {fsBold}) \
  X(Method, {fsBold}) \
  X(MethodItalic, {fsItalic}) \
  X(NameOfMethod, {}) \
  X(Number, {}) \
  X(ReservedWord, {fsBold}) \
  X(StringOfCharacters, {}) \
  X(Symbol, {}) \
  X(Value, {fsBold}) \
  X(WebLink, {})

class TRodiziziFontStyles : public TPersistent
{
public:
  TRodiziziFontStyles() { SetDefaults(); }

#define RODIZIZI_FONT_STYLE_ACCESSORS(Name, Default) \
  TFontStyles Name() const { return F##Name; } \
  void Set##Name(const TFontStyles& AValue) { F##Name = AValue; }
  RODIZIZI_FONT_STYLES(RODIZIZI_FONT_STYLE_ACCESSORS)
#undef RODIZIZI_FONT_STYLE_ACCESSORS

  // Clear, then the bold and italic defaults.
  void SetDefaults();
  // Every set empty.
  void Clear();
  // Copies all twenty sets.
  void Assign(const TRodiziziFontStyles& ASource);

private:
#define RODIZIZI_FONT_STYLE_FIELD(Name, Default) TFontStyles F##Name;
  RODIZIZI_FONT_STYLES(RODIZIZI_FONT_STYLE_FIELD)
#undef RODIZIZI_FONT_STYLE_FIELD
};
