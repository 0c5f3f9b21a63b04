/*
 * Checks a set of six fonts and a companion set of font styles: their defaults, copying, scaling
 * and change notices. One table pairs getters with expected sizes, so a single loop can reach the
 * fonts through pointers to members. The notification tests hang counters on both the single fonts
 * and the object that owns them, since the two report different events: a changed font calls its
 * own handler, and Assign calls the owner's as well.
 */
#include "rodizizi/control/Rodizizi.Fonts.h"

#include <gtest/gtest.h>

namespace {

struct TFontCase
{
  const char* Name;
  // Called as (fonts.*c.Get)(), so a new font needs just a new row here.
  TFont* (TRodiziziFonts::*Get)() const;
  int Size;
};

const TFontCase FontCases[] = {
  {"CodeFoldingHint", &TRodiziziFonts::CodeFoldingHint, 8},
  {"CompletionProposal", &TRodiziziFonts::CompletionProposal, 9},
  {"LineNumbers", &TRodiziziFonts::LineNumbers, 8},
  {"Minimap", &TRodiziziFonts::Minimap, 1},
  {"Ruler", &TRodiziziFonts::Ruler, 8},
  {"Text", &TRodiziziFonts::Text, 9},
};

} // namespace

TEST(RodiziziFontsTest, SixFixedPitchFontsWithTheirSizes)
{
  TRodiziziFonts fonts;
  for (const TFontCase& c : FontCases)
  {
    EXPECT_EQ((fonts.*c.Get)()->Name(), QStringLiteral("DejaVu Sans Mono")) << c.Name;
    EXPECT_EQ((fonts.*c.Get)()->Size(), c.Size) << c.Name;
  }
}

TEST(RodiziziFontsTest, SetDefaultsNotifiesThroughEachChangedFont)
{
  TRodiziziFonts fonts;
  int textChanges = 0;
  int rulerChanges = 0;
  fonts.Text()->OnChange = [&](TPersistent* ASender) {
    EXPECT_EQ(ASender, fonts.Text());
    ++textChanges;
  };
  fonts.Ruler()->OnChange = [&](TPersistent*) { ++rulerChanges; };
  int ownChanges = 0;
  fonts.OnChange = [&](TPersistent*) { ++ownChanges; };
  // Both values differ from the defaults, so each setter notifies once. SetDefaults then puts back
  // face and size as two separate changes.
  fonts.Text()->SetName(QStringLiteral("DejaVu Sans"));
  fonts.Text()->SetSize(14);
  fonts.SetDefaults();
  EXPECT_EQ(textChanges, 4) << "two changes, then face and size back";
  EXPECT_EQ(rulerChanges, 0) << "a font already at its default does not change";
  EXPECT_EQ(ownChanges, 0) << "only Assign calls the object's own OnChange";
  EXPECT_EQ(fonts.Text()->Size(), 9);
}

TEST(RodiziziFontsTest, AssignCopiesTheSixFontsThenNotifiesOnce)
{
  TRodiziziFonts source;
  // The target's minimap font starts at size 1, so copying a 2 is a real change and its own
  // handler must fire too.
  source.Minimap()->SetSize(2);
  source.Text()->SetStyle({fsBold});
  TRodiziziFonts target;
  int ownChanges = 0;
  int minimapChanges = 0;
  target.OnChange = [&](TPersistent* ASender) {
    EXPECT_EQ(ASender, &target);
    ++ownChanges;
  };
  target.Minimap()->OnChange = [&](TPersistent*) { ++minimapChanges; };
  target.Assign(source);
  EXPECT_EQ(target.Minimap()->Size(), 2);
  EXPECT_EQ(target.Text()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(ownChanges, 1);
  EXPECT_EQ(minimapChanges, 1);
  EXPECT_NE(target.Text(), source.Text()) << "the owned fonts are never replaced";
}

TEST(RodiziziFontsTest, ChangeScaleScalesEachFont)
{
  TRodiziziFonts fonts;
  // The ratio is 150 / 100. The minimap's 1 * 1.5 = 1.5 rounds to 2 in the same way as the text
  // size.
  fonts.ChangeScale(150, 100, false);
  EXPECT_EQ(fonts.Text()->Size(), 14) << "9 * 1.5 = 13.5 rounds away from zero";
  EXPECT_EQ(fonts.Minimap()->Size(), 2);
  // The third argument selects a density change: the resolution doubles from 96 to 192 and the
  // height follows, 14 * 192 / 72 = 37.33, rounded to 37.
  fonts.ChangeScale(2, 1, true);
  EXPECT_EQ(fonts.Text()->Size(), 14) << "a density change keeps the points";
  EXPECT_EQ(fonts.Text()->PixelsPerInch(), 192);
  EXPECT_EQ(fonts.Text()->Height(), 37);
}

TEST(RodiziziFontStylesTest, DefaultsClearAndAssign)
{
  TRodiziziFontStyles styles;
  EXPECT_EQ(styles.AssemblerComment(), TFontStyles{fsItalic});
  EXPECT_EQ(styles.ReservedWord(), TFontStyles{fsBold});
  EXPECT_EQ(styles.Value(), TFontStyles{fsBold});
  EXPECT_TRUE(styles.WebLink().IsEmpty());
  int nonEmpty = 0;
// Expanded once per entry of the style list. It uses the local names styles and nonEmpty and
// ignores the default, so nonEmpty must be reset before each count.
#define COUNT_STYLE(Name, Default) nonEmpty += styles.Name().IsEmpty() ? 0 : 1;
  RODIZIZI_FONT_STYLES(COUNT_STYLE)
  EXPECT_EQ(nonEmpty, 8);

  styles.Clear();
  nonEmpty = 0;
  RODIZIZI_FONT_STYLES(COUNT_STYLE)
  EXPECT_EQ(nonEmpty, 0);
  // Clear has just emptied the styles, so a count of eight shows that the defaults are really set
  // again.
  styles.SetDefaults();
  nonEmpty = 0;
  RODIZIZI_FONT_STYLES(COUNT_STYLE)
#undef COUNT_STYLE
  EXPECT_EQ(nonEmpty, 8);

  TRodiziziFontStyles target;
  styles.SetNumber({fsUnderline, fsStrikeOut});
  styles.SetComment({});
  target.Assign(styles);
  EXPECT_EQ(target.Number(), (TFontStyles{fsUnderline, fsStrikeOut}));
  EXPECT_TRUE(target.Comment().IsEmpty());
}
