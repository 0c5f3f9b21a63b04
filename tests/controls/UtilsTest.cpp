/*
 * Checks which font the canvas helper gives a painter and how a new panel starts out.
 */
#include "controls/MyControl.Panel.h"
#include "controls/MyControl.Utils.h"
#include "platform/Skin.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

TEST(MyControlUtils, CanvasTakesTheApplicationFontOnlyWhenThePlatformScales)
{
  QFont given(QStringLiteral("DejaVu Sans Mono"));
  given.setPixelSize(23);
  QImage image(8, 8, QImage::Format_ARGB32);
  QPainter painter(&image);

  // Without a skin manager the given font is used; a fresh manager brings in the application font,
  // and smCustomPPI goes back to the given one.
  SetCanvasFont(painter, given, nullptr);
  EXPECT_EQ(painter.font(), given);
  TSkinManager skin;
  SetCanvasFont(painter, given, &skin);
  EXPECT_EQ(painter.font(), QApplication::font());
  skin.SetScaleMode(smCustomPPI);
  SetCanvasFont(painter, given, &skin);
  EXPECT_EQ(painter.font(), given);
}

TEST(MyPanel, StartsWithoutBevelInThePanelSection)
{
  TMyPanel panel;
  EXPECT_EQ(panel.frameShape(), QFrame::NoFrame);
  EXPECT_EQ(SkinSection(panel), QStringLiteral("PANEL"));
}
