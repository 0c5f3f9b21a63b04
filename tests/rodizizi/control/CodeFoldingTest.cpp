/*
 * Checks the code folding settings: defaults, which setters raise OnChange, what Assign leaves out
 * and how scaling rounds. Nested objects hold the guide line, hint and text folding settings, many
 * of them plain fields that change without an event. TFoldingEvents records the kind of each
 * event, so the tests compare whole sequences and would notice an extra one.
 */
#include "rodizizi/control/Rodizizi.CodeFolding.h"

#include <gtest/gtest.h>

#include <QList>

namespace {

// Records the events of one folding object. The handler holds a pointer to this recorder, so the
// recorder must stay where it is, and the folding must raise no event once it is gone.
struct TFoldingEvents
{
  explicit TFoldingEvents(TRodiziziCodeFolding& AFolding)
  {
    AFolding.OnChange = [this](TRodiziziCodeFoldingChanges AEvent) { Events << AEvent; };
  }
  QList<TRodiziziCodeFoldingChanges> Events;
};

} // namespace

TEST(CodeFoldingTest, DefaultsAndTheWidthItTakes)
{
  TRodiziziCodeFolding folding;
  TFoldingEvents events(folding);
  EXPECT_FALSE(folding.Visible());
  EXPECT_EQ(folding.Width(), 14);
  // Width is the setting, GetWidth the room really taken: 0 while the folding is hidden, 14 once
  // it shows.
  EXPECT_EQ(folding.GetWidth(), 0);
  EXPECT_EQ(folding.MarkStyle(), msSquare);
  EXPECT_EQ(folding.Padding(), 2);
  EXPECT_EQ(folding.CollapsedRowCharacterCount, 20);
  EXPECT_EQ(folding.DelayInterval, 300u);
  EXPECT_EQ(folding.Options(), (TRodiziziCodeFoldingOptions{cfoAutoPadding, cfoAutoWidth, cfoHighlightMatchingPair,
                                                            cfoShowTreeLine, cfoExpandByHintClick}));
  EXPECT_EQ(folding.GuideLines()->Options, TRodiziziCodeFoldingGuideLineOptions{cfgHideOverText});
  EXPECT_EQ(folding.GuideLines()->Padding, 3);
  EXPECT_EQ(folding.Hint()->Cursor, Qt::PointingHandCursor);
  EXPECT_EQ(folding.Hint()->RowCount, 40);
  EXPECT_EQ(folding.Hint()->Indicator()->Width, 26);
  EXPECT_EQ(folding.Hint()->Indicator()->Padding, (TRodiziziCodeFoldingHintIndicatorPadding{0, 1, 0, 1}));
  EXPECT_FALSE(folding.Hint()->Indicator()->Glyph()->Visible());
  EXPECT_EQ(folding.Hint()->Indicator()->Glyph()->Width(), 0);
  EXPECT_TRUE(folding.TextFolding()->OutlinedBySpacesAndTabs);
  EXPECT_EQ(folding.TextFolding()->OutlineCharacter, QLatin1Char('.'));

  folding.SetVisible(true);
  folding.SetVisible(true);
  EXPECT_EQ(folding.GetWidth(), 14);
  // The second SetVisible(true) changed nothing and so left no event.
  EXPECT_EQ(events.Events, QList<TRodiziziCodeFoldingChanges>{fcVisible});
}

TEST(CodeFoldingTest, WhichSettersNotify)
{
  TRodiziziCodeFolding folding;
  TFoldingEvents events(folding);
  folding.SetOptions(folding.Options());
  EXPECT_EQ(events.Events.size(), 1) << "the options notify even when unchanged";
  // Negative widths become 0. Going from 14 to 0 notifies; the -1 that follows also becomes 0,
  // which is no change.
  folding.SetWidth(-5);
  EXPECT_EQ(folding.Width(), 0);
  folding.SetWidth(-1);
  folding.SetMarkStyle(msSquare);
  folding.SetPadding(2);
  EXPECT_EQ(events.Events.size(), 2) << "a width already 0, an unchanged mark style and padding";
  // A single option switched this way raises no event, unlike SetOptions, and neither does the
  // guide line padding, so the count stays at two.
  folding.SetOption(cfoExpandByHintClick, false);
  folding.GuideLines()->Padding = 9;
  EXPECT_FALSE(folding.Options().Contains(cfoExpandByHintClick)) << "ordinal 8 fits the 16-bit set";
  EXPECT_EQ(events.Events, (QList<TRodiziziCodeFoldingChanges>{fcRefresh, fcRefresh}));
}

TEST(CodeFoldingTest, AssignKeepsTheMarkStyleOutliningAndIndicatorOptions)
{
  TRodiziziCodeFolding source;
  source.SetMarkStyle(msCircle);
  source.Outlining = true;
  source.SetWidth(20);
  source.SetVisible(true);
  source.DelayInterval = 500;
  source.GuideLines()->Style = lsSolid;
  source.Hint()->RowCount = 10;
  source.Hint()->Indicator()->Options = {};
  source.Hint()->Indicator()->MarkStyle = imsTriangle;
  source.TextFolding()->Active = true;
  TRodiziziCodeFolding target;
  TFoldingEvents events(target);
  target.Assign(source);
  // The copied width and visibility raise no events of their own: one fcRefresh stands for the
  // whole copy, and no fcVisible comes although Visible changed.
  EXPECT_EQ(events.Events, QList<TRodiziziCodeFoldingChanges>{fcRefresh});
  // MarkStyle and Outlining keep the target's values, here the defaults, although the source has
  // others.
  EXPECT_EQ(target.MarkStyle(), msSquare);
  EXPECT_FALSE(target.Outlining);
  EXPECT_EQ(target.Width(), 20);
  EXPECT_TRUE(target.Visible());
  EXPECT_EQ(target.DelayInterval, 500u);
  EXPECT_EQ(target.GuideLines()->Style, lsSolid);
  EXPECT_EQ(target.Hint()->RowCount, 10);
  EXPECT_EQ(target.Hint()->Indicator()->MarkStyle, imsTriangle);
  // The source's set is empty, so finding both defaults here shows that the indicator's options
  // were not copied, while its mark style just above was.
  EXPECT_EQ(target.Hint()->Indicator()->Options, (TRodiziziCodeFoldingHintIndicatorOptions{hioShowBorder, hioShowMark}));
  EXPECT_TRUE(target.TextFolding()->Active);
}

TEST(CodeFoldingTest, ScalingIsProportionalAndNotifies)
{
  TRodiziziCodeFolding folding;
  TFoldingEvents events(folding);
  folding.ChangeScale(144, 96);
  EXPECT_EQ(folding.Width(), 21);
  EXPECT_EQ(folding.Padding(), 3);
  // 144 / 96 is 1.5. Width 14 gives 21 and padding 2 gives 3 exactly, but 3 gives 4.5, which
  // rounds up to 5.
  EXPECT_EQ(folding.GuideLines()->Padding, 5);
  EXPECT_EQ(events.Events, QList<TRodiziziCodeFoldingChanges>{fcRefresh});
}
