#pragma once

// Checks of a page control's tabs against the tab options (height, margin, spacing,
// bold and enlarged active tab), each applied the way the options window's OK applies
// it, by measuring the tabs as they are drawn.

#include "platform/PageControl.h"

#include <QFontMetrics>
#include <QImage>
#include <QStyle>
#include <QTabBar>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

// The tab options of one page control, at 96 dots per inch.
struct TTabOptionValues
{
  int Height = 26;
  int Margin = 3;
  int Spacing = 6;
  bool Bold = false;
  bool Enlarge = false;
  bool MultiLine = false;
};

using TApplyTabOptions = std::function<void(const TTabOptionValues&)>;

inline QRect DrawnTab(const TPageControl& APages, int AIndex)
{
  return APages.TabRect(*APages.Pages(AIndex));
}

// The pixels of the tab in the colour of the bar's text: more for a bold caption.
inline int CaptionInk(TPageControl& APages, int AIndex)
{
  QTabBar& bar = *APages.tabBar();
  const QRect rect = DrawnTab(APages, AIndex).translated(-bar.mapTo(&APages, QPoint()));
  const QImage image = bar.grab(rect).toImage();
  const QColor text = bar.palette().color(QPalette::WindowText);
  int ink = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
    {
      const QColor c = image.pixelColor(x, y);
      ink += qAbs(c.red() - text.red()) + qAbs(c.green() - text.green()) + qAbs(c.blue() - text.blue()) < 90;
    }
  return ink;
}

// The control shows at least two ordinary tabs with captions; the first one becomes the
// active one.
inline void CheckTabOptions(TPageControl& APages, const TApplyTabOptions& AApply)
{
  APages.SetActivePageIndex(0);
  const QTabBar& bar = *APages.tabBar();
  const auto gap = [&] { return DrawnTab(APages, 1).left() - DrawnTab(APages, 0).right() - 1; };
  TTabOptionValues values;
  AApply(values);
  const QRect first = DrawnTab(APages, 0);
  const QRect second = DrawnTab(APages, 1);
  EXPECT_EQ(first.height(), 26);
  EXPECT_EQ(second.height(), 26);
  EXPECT_EQ(gap(), 6);
  EXPECT_EQ(first.top(), second.top());

  values.Height = 40;
  AApply(values);
  EXPECT_EQ(DrawnTab(APages, 0).height(), 40);
  EXPECT_EQ(DrawnTab(APages, 1).height(), 40);
  EXPECT_GT(APages.ActivePage()->mapTo(&APages, QPoint()).y(), bar.geometry().bottom()) << "the page lies under the taller tabs";

  values.Height = 26;
  values.Margin = 10;
  AApply(values);
  EXPECT_EQ(DrawnTab(APages, 0).width(), first.width() + 14) << "7 more pixels on either side";
  EXPECT_EQ(DrawnTab(APages, 1).width(), second.width() + 14);

  values.Margin = 3;
  for (const int spacing : {0, 15})
  {
    values.Spacing = spacing;
    AApply(values);
    EXPECT_EQ(gap(), spacing);
    EXPECT_EQ(DrawnTab(APages, 0).width(), first.width()) << "spacing lies between the tabs";
  }
  const QPoint between(DrawnTab(APages, 0).right() + 8, DrawnTab(APages, 0).center().y());
  APages.SetActivePageIndex(1);
  QTest::mouseClick(APages.tabBar(), Qt::LeftButton, {}, APages.tabBar()->mapFrom(&APages, between));
  QTest::mouseClick(APages.tabBar(), Qt::RightButton, {}, APages.tabBar()->mapFrom(&APages, between));
  EXPECT_EQ(APages.ActivePageIndex(), 1) << "a click between two tabs chooses neither";
  APages.SetActivePageIndex(0);

  values.Spacing = 6;
  const int plainInk = CaptionInk(APages, 0);
  values.Bold = true;
  AApply(values);
  QFont bold = bar.font();
  bold.setBold(true);
  const QString caption = bar.tabText(0);
  const int wider = QFontMetrics(bold).size(Qt::TextShowMnemonic, caption).width() -
                    QFontMetrics(bar.font()).size(Qt::TextShowMnemonic, caption).width();
  ASSERT_GT(wider, 0);
  EXPECT_EQ(DrawnTab(APages, 0).width(), first.width() + wider) << "the active caption is bold";
  EXPECT_EQ(DrawnTab(APages, 1).width(), second.width()) << "the others are not";
  EXPECT_GT(CaptionInk(APages, 0), plainInk) << "and it is drawn bold";
  APages.SetActivePageIndex(1);
  EXPECT_EQ(DrawnTab(APages, 0).width(), first.width());
  EXPECT_GT(DrawnTab(APages, 1).width(), second.width());
  APages.SetActivePageIndex(0);

  values.Bold = false;
  values.Enlarge = true;
  AApply(values);
  EXPECT_EQ(DrawnTab(APages, 0).height(), 28);
  EXPECT_EQ(DrawnTab(APages, 1).height(), 26);
  EXPECT_EQ(DrawnTab(APages, 0).top() + 2, DrawnTab(APages, 1).top()) << "the active tab stands out above the others";
  EXPECT_EQ(DrawnTab(APages, 0).bottom(), DrawnTab(APages, 1).bottom());
  EXPECT_EQ(DrawnTab(APages, 0).width(), first.width());
  AApply(TTabOptionValues());
}

// Each tab too wide to share a row goes to a row of its own; the active tab's row lies
// next to the pages and a click anywhere on a tab of another row chooses it. The
// control shows at least two ordinary tabs and then a button tab.
inline void CheckMultiLineTabs(TPageControl& APages, const TApplyTabOptions& AApply)
{
  APages.SetActivePageIndex(0);
  QTabBar& bar = *APages.tabBar();
  TTabOptionValues values;
  values.MultiLine = true;
  AApply(values);
  EXPECT_EQ(bar.height(), 26) << "the tabs fit in one row";
  values.Margin = APages.width() / 4;
  AApply(values);
  const int rows = APages.PageCount();
  ASSERT_EQ(bar.height(), rows * 26);
  const auto row = [&](int AIndex) { return (DrawnTab(APages, AIndex).top() - bar.geometry().top()) / 26; };
  EXPECT_EQ(row(0), rows - 1) << "the active tab's row lies on the pages";
  EXPECT_EQ(row(1), 0);
  EXPECT_EQ(row(rows - 1), rows - 2) << "the others keep their order";
  EXPECT_GT(APages.ActivePage()->mapTo(&APages, QPoint()).y(), bar.geometry().bottom());
  for (int i = 0; i < rows; ++i)
  {
    EXPECT_TRUE(bar.geometry().contains(DrawnTab(APages, i))) << i;
    if (const QWidget* button = bar.tabButton(i, QTabBar::RightSide))
    {
      EXPECT_TRUE(DrawnTab(APages, i).contains(button->geometry().translated(bar.pos()))) << "the close button of " << i;
    }
  }

  QTest::mouseClick(&bar, Qt::LeftButton, {}, bar.mapFrom(&APages, DrawnTab(APages, 1).center()));
  EXPECT_EQ(APages.ActivePageIndex(), 1);
  EXPECT_EQ(row(1), rows - 1);
  EXPECT_EQ(row(0), 0);
  EXPECT_EQ(APages.PageAtPos(DrawnTab(APages, 0).center()), APages.Pages(0));
  APages.SetActivePageIndex(0);

  values.MultiLine = false;
  AApply(values);
  EXPECT_EQ(bar.height(), 26) << "one row again";
  AApply(TTabOptionValues());
}

// A tab with an image and no caption: as wide as the style's padding, the margins and
// the image.
inline int ImageTabWidth(const TPageControl& APages, int AMargin)
{
  const QTabBar& bar = *APages.tabBar();
  return bar.style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, &bar) + 2 * AMargin + bar.iconSize().width();
}
