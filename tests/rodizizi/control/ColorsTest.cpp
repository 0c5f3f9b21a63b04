/*
 * Checks the editor's colour settings: default values, what a colour reads as after clDefault is
 * set, which setters notify, and what Assign copies. One test goes through a table of getters and
 * setters, another expands the RODIZIZI_COLORS list so that it calls the setter of each colour in
 * it. Notifications depend on InDesign, so the tests that count them run with it off and on.
 */
#include "rodizizi/control/Rodizizi.Colors.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// Default is the value of a fresh object, and OnDefault what the getter returns after clDefault
// has been set. The two can differ: LeftMarginLineNumbers starts as 0xCC9999 but then reads as
// clWindowText.
struct TColorCase
{
  const char* Name;
  TColor (TRodiziziColors::*Get)() const;
  void (TRodiziziColors::*Set)(TColor);
  TColor Default;
  TColor OnDefault;
};

// Builds the text, the getter and the setter from one name, so a row cannot pair a getter with
// another colour's setter. It relies on each setter being called Set plus the getter's name.
#define COLOR_CASE(Name, Default, OnDefault) \
  TColorCase{#Name, &TRodiziziColors::Name, &TRodiziziColors::Set##Name, TColor(Default), TColor(OnDefault)}

// Where OnDefault is clDefault, as for EditorBackground, the getter passes the value on without
// replacing it.
const TColorCase ColorCases[] = {
  COLOR_CASE(ActiveLineBackground, 0xE6FAFF, 0xE6FAFF),
  COLOR_CASE(ActiveLineForeground, clNone, clNone),
  COLOR_CASE(CompletionProposalSelectedBackground, clHighlight, clHighlight),
  COLOR_CASE(CompletionProposalSelectedText, clHighlightText, clHighlightText),
  COLOR_CASE(EditorAttributeForeground, 0x000080, 0x000080),
  COLOR_CASE(EditorBackground, 0xFFFFFF, clDefault),
  COLOR_CASE(EditorForeground, 0x000000, clDefault),
  COLOR_CASE(EditorMethodNameBackground, clNone, clNone),
  COLOR_CASE(LeftMarginActiveLineNumber, 0xCC9999, clNone),
  COLOR_CASE(LeftMarginBookmarkPanelBackground, 0xFFFFFF, clNone),
  COLOR_CASE(LeftMarginLineNumbers, 0xCC9999, clWindowText),
  COLOR_CASE(LeftMarginLineStateModified, 0x00FFFF, 0x00FFFF),
  COLOR_CASE(SearchHighlighterBackground, 0x78AAFF, 0x78AAFF),
  COLOR_CASE(SelectionBackground, 0xA56D53, 0xA56D53),
  COLOR_CASE(SelectionBackgroundUnfocused, 0x6B6B6B, 0x6B6B6B),
  COLOR_CASE(SyncEditWordBorder, 0xA56D53, 0xA56D53),
  COLOR_CASE(WordWrapIndicatorLines, 0x000000, 0x000000),
};

} // namespace

TEST(RodiziziColorsTest, DefaultsAndDefaultSubstitutes)
{
  for (const TColorCase& c : ColorCases)
  {
    // A fresh object for each row, so that no colour set by an earlier row can affect this one.
    TRodiziziColors colors;
    EXPECT_EQ((colors.*c.Get)(), c.Default) << c.Name;
    (colors.*c.Set)(0x123456);
    EXPECT_EQ((colors.*c.Get)(), 0x123456) << c.Name;
    (colors.*c.Set)(clDefault);
    EXPECT_EQ((colors.*c.Get)(), c.OnDefault) << c.Name;
    (colors.*c.Set)(0x654321);
    // Another colour was set just before, so the default read below can only come from this call.
    colors.SetDefaults();
    EXPECT_EQ((colors.*c.Get)(), c.Default) << c.Name << " after SetDefaults";
  }
}

TEST(RodiziziColorsTest, OnlyTheElevenMarkedSettersNotifyAndOnlyInDesign)
{
  for (bool inDesign : {false, true})
  {
    TRodiziziColors colors;
    colors.InDesign = inDesign;
    QStringList notified;
    QString current;
    // The event carries the object but not the colour, so the handler notes the name that was put
    // into current before the setter ran.
    colors.OnChange = [&](TPersistent* ASender) {
      EXPECT_EQ(ASender, &colors);
      notified << current;
    };
// Sets each colour to the value it already has. The Notifies argument is ignored here: the
// expected names are written out below, so a changed flag in the list shows up as a failure.
#define COLOR_SET(Name, Default, OnDefault, Notifies) \
    current = QStringLiteral(#Name); \
    colors.Set##Name(colors.Name());
    // The names are collected in the order of this list and compared in that order, so moving a
    // notifying colour within it also means moving its name below.
    RODIZIZI_COLORS(COLOR_SET)
#undef COLOR_SET
    const QStringList expected = inDesign ? QStringList{
      "ActiveLineBackgroundUnfocused", "ActiveLineForegroundUnfocused", "EditorBackground", "EditorForeground",
      "LeftMarginActiveLineBackgroundUnfocused", "LeftMarginActiveLineNumber", "LeftMarginBackground",
      "LeftMarginBookmarkPanelBackground", "LeftMarginBorder", "LeftMarginLineNumberLine", "LeftMarginLineNumbers"}
                                          : QStringList{};
    EXPECT_EQ(notified, expected) << "unchanged values notify too: setters do not compare";
  }
}

TEST(RodiziziColorsTest, AssignCopiesEveryColourAndNotifiesOnceInDesign)
{
  TRodiziziColors source;
  source.SetSelectionBackground(0x010203);
  // The getter of this colour returns clDefault itself, so the copy can be checked for it
  // directly.
  source.SetEditorBackground(clDefault);
  source.SetMinimapBackground(0x0A0B0C);
  // The source is in design mode in both passes, so whether the target notifies depends on its own
  // flag alone.
  source.InDesign = true;
  for (bool inDesign : {false, true})
  {
    TRodiziziColors target;
    target.InDesign = inDesign;
    int calls = 0;
    target.OnChange = [&](TPersistent*) { ++calls; };
    target.Assign(source);
    EXPECT_EQ(target.SelectionBackground(), 0x010203);
    EXPECT_EQ(target.EditorBackground(), clDefault);
    EXPECT_EQ(target.MinimapBackground(), 0x0A0B0C);
    EXPECT_EQ(target.InDesign, inDesign) << "InDesign is not copied";
    // Three colours differ from the defaults, yet the copy is reported once and not per colour.
    EXPECT_EQ(calls, inDesign ? 1 : 0);
  }
}
