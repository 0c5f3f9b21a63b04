/*
 * Sets up a plain frame that takes its look from a skin section.
 */
#include "controls/MyControl.Panel.h"

#include "platform/Skin.h"

TMyPanel::TMyPanel(QWidget* AParent) : QFrame(AParent)
{
  setFrameShape(QFrame::NoFrame);
  SetSkinSection(*this, QStringLiteral("PANEL"));
}
