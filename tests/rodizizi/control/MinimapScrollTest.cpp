/*
 * Checks the settings of the minimap and of scrolling on bare objects, without an editor. The two
 * are built alike, with parts such as a shadow and an indicator, but differ in which parts report
 * changes and which values Assign copies. The tests pin down those differences by recording
 * senders and by copying between objects.
 */
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.Scroll.h"

#include <gtest/gtest.h>

#include <QList>

TEST(MinimapScrollTest, Defaults)
{
  TRodiziziMinimap minimap;
  EXPECT_FALSE(minimap.Visible());
  EXPECT_EQ(minimap.Width(), 140);
  // Width is the stored setting, while GetWidth is the space taken up, which is 0 as long as the
  // minimap is hidden.
  EXPECT_EQ(minimap.GetWidth(), 0);
  EXPECT_EQ(minimap.Align(), maRight);
  EXPECT_EQ(minimap.Cursor, Qt::ArrowCursor);
  EXPECT_EQ(minimap.TopLine, 1);
  EXPECT_EQ(minimap.Indicator()->AlphaBlending(), 96);
  EXPECT_FALSE(minimap.Shadow()->Visible());
  EXPECT_EQ(minimap.Shadow()->Width(), 8);
  minimap.SetVisible(true);
  EXPECT_EQ(minimap.GetWidth(), 140);

  TRodiziziScroll scroll;
  EXPECT_EQ(scroll.Bars(), ssBoth);
  EXPECT_EQ(scroll.Options(), (TRodiziziScrollOptions{soShowVerticalScrollHint, soWheelClickMove}));
  EXPECT_EQ(scroll.Hint()->Format, shfTopLineOnly);
  EXPECT_TRUE(scroll.Shadow()->Visible());
  EXPECT_EQ(scroll.Shadow()->AlphaBlending(), 96);
  EXPECT_EQ(scroll.Indicator()->Width(), 22) << "the built-in wheel-scroll picture";
}

TEST(MinimapScrollTest, NotificationsReachTheOwnerOnlyFromWiredParts)
{
  TRodiziziMinimap minimap;
  QList<TPersistent*> senders;
  minimap.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
  // Stored as 0, which is a change from 140 and notifies. The next call sets the same 0 and is
  // silent, so the minimap appears once in the list.
  minimap.SetWidth(-1);
  minimap.SetWidth(0);
  minimap.Indicator()->SetAlphaBlending(50);
  minimap.Shadow()->SetColor(clRed);
  minimap.SetOption(moShowBookmarks, true);
  EXPECT_EQ(minimap.Width(), 0);
  EXPECT_EQ(senders, (QList<TPersistent*>{&minimap, minimap.Indicator(), minimap.Shadow()}));

  TRodiziziScroll scroll;
  senders.clear();
  scroll.SetOnChange([&](TPersistent* ASender) { senders << ASender; });
  // Changes to the hint, the indicator and the options send nothing here; the shadow and the bars
  // do. The minimap's indicator, by contrast, does report.
  scroll.Hint()->Format = shfTopToBottom;
  scroll.Indicator()->SetLeft(7);
  scroll.SetOption(soHalfPage, true);
  scroll.Shadow()->SetVisible(false);
  scroll.SetBars(ssVertical);
  EXPECT_EQ(senders, (QList<TPersistent*>{scroll.Shadow(), &scroll}));
}

TEST(MinimapScrollTest, AssignLeavesTheIndicatorAndTheShadowWidth)
{
  TRodiziziMinimap source;
  source.SetAlign(maLeft);
  source.SetWidth(90);
  source.Options = {moShowSelection};
  // Neither this nor the shadow's width is copied: the target keeps its defaults of 96 and 8,
  // though the shadow's visibility comes across.
  source.Indicator()->SetAlphaBlending(10);
  source.Shadow()->SetWidth(20);
  source.Shadow()->SetVisible(true);
  TRodiziziMinimap target;
  int calls = 0;
  target.SetOnChange([&](TPersistent*) { ++calls; });
  target.Assign(source);
  EXPECT_EQ(target.Align(), maLeft);
  EXPECT_EQ(target.Width(), 90);
  EXPECT_EQ(target.Options, TRodiziziMinimapOptions{moShowSelection});
  EXPECT_EQ(target.Indicator()->AlphaBlending(), 96);
  EXPECT_TRUE(target.Shadow()->Visible());
  EXPECT_EQ(target.Shadow()->Width(), 8);
  EXPECT_EQ(calls, 2) << "the shadow, then the minimap";

  TRodiziziScroll scroll;
  scroll.SetBars(ssNone);
  scroll.Hint()->Format = shfTopToBottom;
  scroll.Indicator()->SetVisible(false);
  scroll.Shadow()->SetAlphaBlending(1);
  // Scrolling copies its indicator, unlike the minimap.
  TRodiziziScroll scrollCopy;
  scrollCopy.Assign(scroll);
  EXPECT_EQ(scrollCopy.Bars(), ssNone);
  EXPECT_EQ(scrollCopy.Hint()->Format, shfTopToBottom);
  EXPECT_FALSE(scrollCopy.Indicator()->Visible());
  EXPECT_EQ(scrollCopy.Shadow()->AlphaBlending(), 1);
}

TEST(MinimapScrollTest, MinimapScalesItsWidth)
{
  TRodiziziMinimap minimap;
  int calls = 0;
  minimap.SetOnChange([&](TPersistent*) { ++calls; });
  // The factor of 2 takes the width from 140 to 280. The shadow keeps its 8, and the handler is
  // called once.
  minimap.ChangeScale(192, 96);
  EXPECT_EQ(minimap.Width(), 280);
  EXPECT_EQ(minimap.Shadow()->Width(), 8);
  EXPECT_EQ(calls, 1);
}
