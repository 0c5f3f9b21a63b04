/*
 * Builds the options page for scrolling: how far the view may scroll, the scroll hint, the shadow
 * and the two scroll bars. All eight settings are plain check boxes, so the constructor creates
 * them and binds each to its getter and setter in TOptionsContainer, with no hooks or handlers of
 * its own. OptionsEditorScrollFrame returns the page and remembers it between calls.
 */
#include "app/options/Reredure.Frame.Options.Editor.Scroll.h"

#include <QCheckBox>

TOptionsEditorScrollFrame::TOptionsEditorScrollFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorScrollFrame"));
  CheckBoxHalfPage = AddCheckBox(*this, "CheckBoxHalfPage", QStringLiteral(" Half page"));
  CheckBoxHintFollows = AddCheckBox(*this, "CheckBoxHintFollows", QStringLiteral(" Hint follows"));
  CheckBoxPastEndOfFile = AddCheckBox(*this, "CheckBoxPastEndOfFile", QStringLiteral(" Past end of file"));
  CheckBoxPastEndOfLineMarker = AddCheckBox(*this, "CheckBoxPastEndOfLineMarker", QStringLiteral(" Past end of line marker"));
  CheckBoxShowHint = AddCheckBox(*this, "CheckBoxShowHint", QStringLiteral(" Show hint"));
  CheckBoxShowShadow = AddCheckBox(*this, "CheckBoxShowShadow", QStringLiteral(" Show shadow"));
  CheckBoxShowHorizontalScrollBar = AddCheckBox(*this, "CheckBoxShowHorizontalScrollBar", QStringLiteral(" Show horizontal scroll bar"));
  CheckBoxShowVerticalScrollBar = AddCheckBox(*this, "CheckBoxShowVerticalScrollBar", QStringLiteral(" Show vertical scroll bar"));

  using O = TOptionsContainer;
  // The bindings follow the order of the controls above, which makes a check box without a binding
  // easy to spot. No box here enables or disables another, so "Hint follows" can be changed even
  // while "Show hint" is unchecked.
  FBindings.Check(CheckBoxHalfPage, &O::ScrollHalfPage, &O::SetScrollHalfPage);
  FBindings.Check(CheckBoxHintFollows, &O::ScrollHintFollows, &O::SetScrollHintFollows);
  FBindings.Check(CheckBoxPastEndOfFile, &O::ScrollPastEndOfFile, &O::SetScrollPastEndOfFile);
  FBindings.Check(CheckBoxPastEndOfLineMarker, &O::ScrollPastEndOfLineMarker, &O::SetScrollPastEndOfLineMarker);
  FBindings.Check(CheckBoxShowHint, &O::ScrollShowHint, &O::SetScrollShowHint);
  FBindings.Check(CheckBoxShowShadow, &O::ScrollShowShadow, &O::SetScrollShowShadow);
  FBindings.Check(CheckBoxShowHorizontalScrollBar, &O::ScrollShowHorizontalScrollBar, &O::SetScrollShowHorizontalScrollBar);
  FBindings.Check(CheckBoxShowVerticalScrollBar, &O::ScrollShowVerticalScrollBar, &O::SetScrollShowVerticalScrollBar);
}

TOptionsEditorScrollFrame* OptionsEditorScrollFrame(QWidget* AOwner)
{
  // Static, so the pointer outlives the call, and a QPointer, so it becomes null when the page is
  // deleted.
  static QPointer<TOptionsEditorScrollFrame> page;
  return OptionsPage(page, AOwner);
}
