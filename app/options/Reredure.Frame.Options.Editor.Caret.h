/*
 * Declares the caret options page, whose public control pointers are assigned in the constructor
 * and whose two style lists are filled by the overridden hook.
 */
#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

// Forward declarations are enough for pointer members; code that calls these controls must include
// their full headers.
class QCheckBox;
class TMyColorComboBox;
class TMyComboBox;

// "Caret": visibility, the non-blinking caret, the caret styles and multiple carets.
class TOptionsEditorCaretFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorCaretFrame(QWidget* AOwner);

  void InitControlsHook() override;

  QCheckBox* CheckBoxVisible;
  QCheckBox* CheckBoxRightMouseClickMovesCaret;
  QCheckBox* CheckBoxNonblinkingCaretEnabled;
  TMyColorComboBox* ColorBoxNonblinkingCaretBackground;
  TMyColorComboBox* ColorBoxNonblinkingCaretForeground;
  // Shares its six item texts with the overwrite list below, in the same order.
  TMyComboBox* ComboBoxStylesInsertCaret;
  TMyComboBox* ComboBoxStylesOverwriteCaret;
  QCheckBox* CheckBoxMultipleCaretsActive;
  QCheckBox* CheckBoxMultipleCaretsShowActiveLine;
  QCheckBox* CheckBoxMultipleCaretsShowGhost;
};

TOptionsEditorCaretFrame* OptionsEditorCaretFrame(QWidget* AOwner);
