/*
 * Declares the options page for editor scrolling, with a pointer for each check box and a function
 * that hands out the page; the pointers have no initialiser, so the constructor must set them.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QCheckBox;

// "Scroll": scrolling and the scroll bars.
class TOptionsEditorScrollFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorScrollFrame(QWidget* AOwner);

  QCheckBox* CheckBoxHalfPage;
  QCheckBox* CheckBoxHintFollows;
  QCheckBox* CheckBoxPastEndOfFile;
  QCheckBox* CheckBoxPastEndOfLineMarker;
  QCheckBox* CheckBoxShowHint;
  QCheckBox* CheckBoxShowShadow;
  QCheckBox* CheckBoxShowHorizontalScrollBar;
  QCheckBox* CheckBoxShowVerticalScrollBar;
};

TOptionsEditorScrollFrame* OptionsEditorScrollFrame(QWidget* AOwner);
