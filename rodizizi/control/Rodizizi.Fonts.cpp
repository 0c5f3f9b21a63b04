/*
 * Sets up, copies and rescales the editor's six fonts and the style sets of the highlighter
 * elements. The constructor creates all six fonts before applying defaults, because the other
 * methods dereference them without a test. The style methods each expand the same macro list, so
 * an element added to that list is covered here without further edits.
 */
#include "rodizizi/control/Rodizizi.Fonts.h"

namespace {

void SetFontDefault(TFont& AFont, int ASize)
{
  AFont.SetName(QLatin1String(RodiziziDefaultFontName));
  AFont.SetSize(ASize);
}

} // namespace

TRodiziziFonts::TRodiziziFonts()
  : FCodeFoldingHint(std::make_unique<TFont>()),
    FCompletionProposal(std::make_unique<TFont>()),
    FLineNumbers(std::make_unique<TFont>()),
    FMinimap(std::make_unique<TFont>()),
    FRuler(std::make_unique<TFont>()),
    FText(std::make_unique<TFont>())
{
  SetDefaults();
}

TRodiziziFonts::~TRodiziziFonts() = default;

void TRodiziziFonts::SetDefaults()
{
  SetFontDefault(*FCodeFoldingHint, 8);
  SetFontDefault(*FCompletionProposal, 9);
  SetFontDefault(*FLineNumbers, 8);
  SetFontDefault(*FMinimap, 1);
  SetFontDefault(*FRuler, 8);
  SetFontDefault(*FText, 9);
}

void TRodiziziFonts::Assign(const TRodiziziFonts& ASource)
{
  FCodeFoldingHint->Assign(*ASource.FCodeFoldingHint);
  FCompletionProposal->Assign(*ASource.FCompletionProposal);
  FLineNumbers->Assign(*ASource.FLineNumbers);
  FMinimap->Assign(*ASource.FMinimap);
  FRuler->Assign(*ASource.FRuler);
  FText->Assign(*ASource.FText);
  // Runs after the sixth copy, so a handler of the object's OnChange sees the complete new set.
  DoChange();
}

void TRodiziziFonts::ChangeScale(int AMultiplier, int ADivider, bool AIsDpiChange)
{
  for (TFont* font : {FCodeFoldingHint.get(), FCompletionProposal.get(), FLineNumbers.get(), FMinimap.get(),
                      FRuler.get(), FText.get()})
    font->ChangeScale(AMultiplier, ADivider, AIsDpiChange);
}

void TRodiziziFonts::DoChange()
{
  if (OnChange)
    OnChange(this);
}

void TRodiziziFontStyles::SetDefaults()
{
// Default is a braced list, so Comment expands to FComment = TFontStyles {fsItalic}. The
// assignment replaces the whole set, and styles set earlier do not survive.
#define RODIZIZI_FONT_STYLE_DEFAULT(Name, Default) F##Name = TFontStyles Default;
  RODIZIZI_FONT_STYLES(RODIZIZI_FONT_STYLE_DEFAULT)
#undef RODIZIZI_FONT_STYLE_DEFAULT
}

void TRodiziziFontStyles::Clear()
{
#define RODIZIZI_FONT_STYLE_CLEAR(Name, Default) F##Name.Clear();
  RODIZIZI_FONT_STYLES(RODIZIZI_FONT_STYLE_CLEAR)
#undef RODIZIZI_FONT_STYLE_CLEAR
}

void TRodiziziFontStyles::Assign(const TRodiziziFontStyles& ASource)
{
#define RODIZIZI_FONT_STYLE_COPY(Name, Default) F##Name = ASource.F##Name;
  RODIZIZI_FONT_STYLES(RODIZIZI_FONT_STYLE_COPY)
#undef RODIZIZI_FONT_STYLE_COPY
}
