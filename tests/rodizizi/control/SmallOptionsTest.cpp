/*
 * Pins how the editor's small option objects behave: what a new object holds, which changes are
 * notified, which object appears as sender, what Assign copies and how the ruler height scales.
 * Each test builds its objects on the stack, changes them through setters or directly assigned
 * members, and reads them back. Notifications are counted either by the helper below, for objects
 * whose OnChange is assigned directly, or by a local counter passed to SetOnChange, for objects
 * that own parts. Many expected counts depend on the defaults checked in the first test, so a
 * changed default can alter them.
 */
#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.UnknownChars.h"

#include <gtest/gtest.h>

namespace {

// Counts the notifications of one object while a step runs.
template <typename T>
int Notifications(T& AObject, const std::function<void(T&)>& AStep)
{
  int calls = 0;
  // Replaces any handler the object already had. A wrong sender fails the test but is still
  // counted, because EXPECT_EQ does not stop the handler.
  AObject.OnChange = [&](TPersistent* ASender) {
    EXPECT_EQ(ASender, &AObject);
    ++calls;
  };
  AStep(AObject);
  // The handler refers to the local counter, so it has to go before the function returns; a later
  // change to the object would otherwise write to a dead variable.
  AObject.OnChange = nullptr;
  return calls;
}

} // namespace

TEST(SmallOptionsTest, Defaults)
{
  TRodiziziActiveLine activeLine;
  EXPECT_TRUE(activeLine.Visible());
  EXPECT_FALSE(activeLine.Indicator()->Visible());
  EXPECT_EQ(activeLine.Indicator()->Width(), 16) << "the built-in active-line picture";
  TRodiziziMatchingPairs pairs;
  // Members read without a call, such as Active and Options here, are assigned directly by the
  // tests. Values read through a call are changed by a setter, which may notify.
  EXPECT_TRUE(pairs.Active);
  EXPECT_FALSE(pairs.AutoComplete);
  EXPECT_EQ(pairs.Options, TRodiziziMatchingPairOptions{mpoUseMatchedColor});
  TRodiziziRightMargin rightMargin;
  EXPECT_EQ(rightMargin.Cursor, Qt::SplitHCursor);
  EXPECT_EQ(rightMargin.Options, (TRodiziziRightMarginOptions{rmoMouseMove, rmoShowMovingHint}));
  EXPECT_EQ(rightMargin.Position(), 80);
  EXPECT_TRUE(rightMargin.Visible());
  TRodiziziRuler ruler;
  EXPECT_EQ(ruler.Height(), 18);
  EXPECT_FALSE(ruler.Visible());
  EXPECT_EQ(ruler.Options, (TRodiziziRulerOptions{roShowGuideLine, roShowSelection}));
  TRodiziziSelection selection;
  // The mode and the active mode are separate values. They start equal, and later tests change the
  // active one alone.
  EXPECT_EQ(selection.Mode(), smNormal);
  EXPECT_EQ(selection.ActiveMode(), smNormal);
  EXPECT_EQ(selection.Options(), (TRodiziziSelectionOptions{soHighlightSimilarTerms, soTermsCaseSensitive}));
  EXPECT_EQ(selection.PrefixCharacters, QStringLiteral("$%:@"));
  TRodiziziSpecialChars chars;
  EXPECT_EQ(chars.Options(), TRodiziziSpecialCharsOptions{scoMiddleColor});
  EXPECT_EQ(chars.Style(), scsDot);
  EXPECT_FALSE(chars.Visible());
  EXPECT_EQ(chars.LineBreak()->Style(), eolArrow);
  EXPECT_FALSE(chars.Selection()->Visible());
  TRodiziziTabs tabs;
  EXPECT_EQ(tabs.Options(), (TRodiziziTabOptions{toColumns, toSelectedBlockIndent}));
  EXPECT_TRUE(tabs.WantTabs());
  EXPECT_EQ(tabs.Width(), 2);
  TRodiziziUnknownChars unknown;
  EXPECT_EQ(unknown.ReplaceChar, '?');
  EXPECT_TRUE(unknown.Visible());
}

TEST(SmallOptionsTest, SettersNotifyOnlyWhenTheStoredValueChanges)
{
  struct TCase
  {
    const char* Name;
    // Holds a whole scenario, so each row works on a new object. Changes made before Notifications
    // is entered are preparation and are not counted.
    std::function<int()> Run;
    int Expected;
  };
  // Tab widths are limited to 1 to 256 before they are compared with the stored width: 0 becomes 1
  // and differs from the default 2, 1000 becomes 256 and the following 300 does too, so one call
  // remains, and -4 becomes the 1 already stored. SetMode from the defaults also changes the
  // active mode, hence two calls, or one if that was column already. The option setters stay
  // silent here even when the set changes.
  const TCase cases[] = {
    {"right margin position same", [] { TRodiziziRightMargin m; return Notifications<TRodiziziRightMargin>(m, [](auto& o) { o.SetPosition(80); }); }, 0},
    {"right margin position new", [] { TRodiziziRightMargin m; return Notifications<TRodiziziRightMargin>(m, [](auto& o) { o.SetPosition(100); }); }, 1},
    {"ruler height", [] { TRodiziziRuler r; return Notifications<TRodiziziRuler>(r, [](auto& o) { o.SetHeight(18); o.SetHeight(20); }); }, 1},
    {"ruler set option", [] { TRodiziziRuler r; return Notifications<TRodiziziRuler>(r, [](auto& o) { o.SetOption(roShowGuideLine, false); }); }, 0},
    {"tabs width 0 stores 1", [] { TRodiziziTabs t; return Notifications<TRodiziziTabs>(t, [](auto& o) { o.SetWidth(0); EXPECT_EQ(o.Width(), 1); }); }, 1},
    {"tabs width 1000 stores 256", [] { TRodiziziTabs t; return Notifications<TRodiziziTabs>(t, [](auto& o) { o.SetWidth(1000); EXPECT_EQ(o.Width(), 256); o.SetWidth(300); }); }, 1},
    {"tabs width -4 when already 1", [] { TRodiziziTabs t; t.SetWidth(1); return Notifications<TRodiziziTabs>(t, [](auto& o) { o.SetWidth(-4); }); }, 0},
    {"tabs set option then same set", [] { TRodiziziTabs t; return Notifications<TRodiziziTabs>(t, [](auto& o) { o.SetOption(toTabsToSpaces, true); o.SetOptions(o.Options()); }); }, 0},
    {"selection mode to column", [] { TRodiziziSelection s; return Notifications<TRodiziziSelection>(s, [](auto& o) { o.SetMode(smColumn); EXPECT_EQ(o.ActiveMode(), smColumn); }); }, 2},
    {"selection mode with the active mode already column", [] { TRodiziziSelection s; s.SetActiveMode(smColumn); return Notifications<TRodiziziSelection>(s, [](auto& o) { o.SetMode(smColumn); }); }, 1},
    {"selection prefix characters", [] { TRodiziziSelection s; return Notifications<TRodiziziSelection>(s, [](auto& o) { o.PrefixCharacters = QStringLiteral("#"); }); }, 0},
    {"special chars line break colour", [] { TRodiziziSpecialCharsLineBreak l; return Notifications<TRodiziziSpecialCharsLineBreak>(l, [](auto& o) { o.SetColor(clRed); o.SetColor(clRed); }); }, 1},
    {"unknown chars visible", [] { TRodiziziUnknownChars u; return Notifications<TRodiziziUnknownChars>(u, [](auto& o) { o.SetVisible(true); o.SetVisible(false); }); }, 1},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(c.Run(), c.Expected) << c.Name;
}

TEST(SmallOptionsTest, SpecialCharsColourModesExcludeEachOther)
{
  struct TCase
  {
    TRodiziziSpecialCharsOptions Given;
    TRodiziziSpecialCharsOptions Stored;
    int Notifications;
  };
  // Text colour wins when both colour modes are given. Each row starts from the default set, which
  // holds only scoMiddleColor: storing that again is silent, while the empty set differs from it
  // and notifies once.
  const TCase cases[] = {
    {{scoTextColor, scoMiddleColor}, {scoTextColor}, 1},
    {{scoMiddleColor}, {scoMiddleColor}, 0},
    {{scoTextColor, scoShowOnlyInSelection}, {scoTextColor, scoShowOnlyInSelection}, 1},
    {{}, {}, 1},
  };
  for (const TCase& c : cases)
  {
    TRodiziziSpecialChars chars;
    int calls = 0;
    // This handler also reaches the line break and the selection part, so a count of 1 shows that
    // storing options makes neither of them notify.
    chars.SetOnChange([&](TPersistent*) { ++calls; });
    chars.SetOptions(c.Given);
    EXPECT_EQ(chars.Options(), c.Stored);
    EXPECT_EQ(calls, c.Notifications);
  }
}

TEST(SmallOptionsTest, CompositesPassTheirHandlerToTheirParts)
{
  TRodiziziSpecialChars chars;
  QList<TPersistent*> senders;
  chars.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
  chars.LineBreak()->SetVisible(true);
  chars.Selection()->SetColor(clBlue);
  chars.SetVisible(true);
  // Three changes give exactly three entries. A part reports itself as sender, and its owner does
  // not repeat the notification under its own name.
  EXPECT_EQ(senders, (QList<TPersistent*>{chars.LineBreak(), chars.Selection(), &chars}));

  TRodiziziActiveLine activeLine;
  senders.clear();
  activeLine.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
  activeLine.Indicator()->SetLeft(4);
  EXPECT_EQ(senders, QList<TPersistent*>{activeLine.Indicator()});
}

TEST(SmallOptionsTest, AssignCopiesItsListOnly)
{
  TRodiziziSelection selection;
  selection.SetMode(smColumn);
  selection.SetVisible(false);
  selection.PrefixCharacters = QStringLiteral("#");
  TRodiziziSelection selectionCopy;
  // Mode, active mode and visibility all change, yet Assign notifies once, whereas SetMode alone
  // gives two calls from the defaults. PrefixCharacters is left out and keeps its default.
  EXPECT_EQ(Notifications<TRodiziziSelection>(selectionCopy, [&](auto& o) { o.Assign(selection); }), 1);
  EXPECT_EQ(selectionCopy.Mode(), smColumn);
  EXPECT_EQ(selectionCopy.ActiveMode(), smColumn);
  EXPECT_FALSE(selectionCopy.Visible());
  EXPECT_EQ(selectionCopy.PrefixCharacters, QStringLiteral("$%:@"));

  TRodiziziMatchingPairs pairs;
  pairs.Active = false;
  pairs.AutoComplete = true;
  pairs.Options = {mpoUnderline};
  TRodiziziMatchingPairs pairsCopy;
  // Active and AutoComplete are carried over, but Options is not, so the copy keeps
  // mpoUseMatchedColor instead of taking mpoUnderline.
  pairsCopy.Assign(pairs);
  EXPECT_FALSE(pairsCopy.Active);
  EXPECT_TRUE(pairsCopy.AutoComplete);
  EXPECT_EQ(pairsCopy.Options, TRodiziziMatchingPairOptions{mpoUseMatchedColor});

  TRodiziziSpecialChars chars;
  chars.SetStyle(scsSolid);
  chars.SetColor(clRed);
  chars.LineBreak()->SetStyle(eolPilcrow);
  TRodiziziSpecialChars charsCopy;
  int calls = 0;
  charsCopy.SetOnChange([&](TPersistent*) { ++calls; });
  // The object's own style is not copied and stays at the dot, while its colour and the style of
  // its line break follow the source.
  charsCopy.Assign(chars);
  EXPECT_EQ(charsCopy.Style(), scsDot);
  EXPECT_EQ(charsCopy.Color(), clRed);
  EXPECT_EQ(charsCopy.LineBreak()->Style(), eolPilcrow);
  // The selection part has equal values in source and copy and still adds a call, so assigning it
  // notifies without a comparison.
  EXPECT_EQ(calls, 3) << "line break, selection, then the whole";

  TRodiziziRightMargin margin;
  margin.Cursor = Qt::ArrowCursor;
  margin.SetPosition(120);
  TRodiziziRightMargin marginCopy;
  marginCopy.Assign(margin);
  EXPECT_EQ(marginCopy.Cursor, Qt::ArrowCursor);
  EXPECT_EQ(marginCopy.Position(), 120);

  TRodiziziTabs tabs;
  tabs.SetWidth(8);
  tabs.SetWantTabs(false);
  TRodiziziTabs tabsCopy;
  tabsCopy.Assign(tabs);
  EXPECT_EQ(tabsCopy.Width(), 8);
  EXPECT_FALSE(tabsCopy.WantTabs());

  TRodiziziUnknownChars unknown;
  unknown.ReplaceChar = '#';
  unknown.SetVisible(false);
  TRodiziziUnknownChars unknownCopy;
  // Both members change, but Assign is silent for this class, unlike for the selection. Code that
  // reacts to changes gets no signal from it.
  EXPECT_EQ(Notifications<TRodiziziUnknownChars>(unknownCopy, [&](auto& o) { o.Assign(unknown); }), 0);
  EXPECT_EQ(unknownCopy.ReplaceChar, '#');
  EXPECT_FALSE(unknownCopy.Visible());

  TRodiziziActiveLine activeLine;
  activeLine.SetVisible(false);
  activeLine.Indicator()->SetVisible(true);
  TRodiziziActiveLine activeLineCopy;
  // The counter is shared with the handler of charsCopy, so it must be reset, and charsCopy must
  // not be changed from here on.
  calls = 0;
  activeLineCopy.SetOnChange([&](TPersistent*) { ++calls; });
  activeLineCopy.Assign(activeLine);
  EXPECT_FALSE(activeLineCopy.Visible());
  EXPECT_TRUE(activeLineCopy.Indicator()->Visible());
  EXPECT_EQ(calls, 2) << "the indicator, then the active line";
}

TEST(SmallOptionsTest, RulerScalesItsHeightProportionally)
{
  TRodiziziRuler ruler;
  // The new scale comes first and the old one second: 18 * 144 / 96 = 27, and back again 27 * 96 /
  // 144 = 18. Both divisions are exact, so rounding is not covered here.
  EXPECT_EQ(Notifications<TRodiziziRuler>(ruler, [](auto& o) { o.ChangeScale(144, 96); }), 1);
  EXPECT_EQ(ruler.Height(), 27);
  ruler.ChangeScale(96, 144);
  EXPECT_EQ(ruler.Height(), 18);
}
