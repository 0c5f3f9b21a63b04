/*
 * Checks that a key code combined with modifier flags turns into text and back, and that reading
 * accepts another letter case or modifier order while unusable text gives scNone.
 */
#include "platform/ShortCut.h"

#include <gtest/gtest.h>

TEST(ShortCut, TextsBothWays)
{
  // Function keys count up from vkF1, so vkF1 + 4 is F5 and vkF1 + 23 is F24.
  const std::pair<TShortCut, const char*> cases[] = {
    {TShortCut(scCtrl | vkSpace), "Ctrl+Space"},
    {TShortCut(scShift | scCtrl | 'A'), "Shift+Ctrl+A"},
    {TShortCut(scShift | scCtrl | scAlt | '5'), "Shift+Ctrl+Alt+5"},
    {TShortCut(vkF1 + 4), "F5"},
    {TShortCut(scAlt | (vkF1 + 23)), "Alt+F24"},
    {TShortCut(scCtrl | vkReturn), "Ctrl+Enter"},
    {TShortCut(vkDelete), "Del"},
    {TShortCut(scCtrl | 0xBB), "Ctrl+="},
    {TShortCut(scCtrl | 0x6B), "Ctrl+Num +"},
  };
  for (const auto& [shortCut, text] : cases)
  {
    EXPECT_EQ(ShortCutToText(shortCut), QLatin1String(text));
    EXPECT_EQ(TextToShortCut(QLatin1String(text)), shortCut) << text;
  }
  EXPECT_EQ(ShortCut('S', true, true, false), TShortCut(scShift | scCtrl | 'S'));
}

TEST(ShortCut, ReadingIsLenient)
{
  EXPECT_EQ(TextToShortCut(QStringLiteral("ctrl+shift+a")), TShortCut(scShift | scCtrl | 'A'));
  EXPECT_EQ(TextToShortCut(QStringLiteral("Alt+f12")), TShortCut(scAlt | (vkF1 + 11)));
  // F0 and F25 lie just outside F1 to F24, and a modifier without a key is no shortcut at all.
  for (const char* none : {"", "None", "Ctrl+", "Ctrl+Nothing", "F25", "F0", "Shift"})
    EXPECT_EQ(TextToShortCut(QLatin1String(none)), scNone) << none;
  EXPECT_EQ(ShortCutToText(scNone), QString());
  EXPECT_EQ(ShortCutToText(scCtrl), QString());
}
