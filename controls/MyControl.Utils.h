#pragma once

class QFont;
class QPainter;
class TSkinManager;

// The font to measure and draw a control's text with: the application's font when the
// skin leaves scaling to the platform, else the given one.
QFont CanvasFont(const QFont& AFont, const TSkinManager* ASkinManager);
void SetCanvasFont(QPainter& ACanvas, const QFont& AFont, const TSkinManager* ASkinManager);
