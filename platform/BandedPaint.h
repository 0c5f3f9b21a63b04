#pragma once

class QWidget;

// Has AWidget, a vertical scroll bar or a tab widget, draw itself band by band. Qt's raster
// engine hands every fill of 96 rows or more to its thread pool and waits for it: a bar 14
// pixels wide costs a few thousand pixels per fill and the hand-off many times that, and on a
// busy computer the waits were a third of the time a window with two tall bars took to open.
// The bands, each drawn into an image of 95 rows and laid down in place, stay below that
// threshold; the frame around a tab widget's pages, whose long lines across pass it as well,
// is drawn square by square within its bands. Only the Fusion style, whose bands join into the
// very pixels it paints in one piece, is drawn so. The bands of the last few pictures are
// kept, and a bar or frame painted again as it was (a repaint, a window opened again) is
// laid down from them.
void PaintInBands(QWidget& AWidget);
