/*
 * Chooses the font for a control's text; a null skin manager counts as no skin and keeps the given
 * font.
 */
#include "controls/MyControl.Utils.h"

#include "platform/Skin.h"

#include <QApplication>
#include <QPainter>

QFont CanvasFont(const QFont& AFont, const TSkinManager* ASkinManager)
{
  return ASkinManager && ASkinManager->ScaleMode() == smVCL ? QApplication::font() : AFont;
}

void SetCanvasFont(QPainter& ACanvas, const QFont& AFont, const TSkinManager* ASkinManager)
{
  ACanvas.setFont(CanvasFont(AFont, ASkinManager));
}
