/*
 * Builds the options page for the left margin, with separate group boxes for line numbers and for
 * bookmarks. The constructor first creates the controls and then binds each one to a getter and
 * setter of TOptionsContainer, so the page itself holds no copy of the settings.
 * OptionsEditorLeftMarginFrame returns the page after an extra step: it measures the check boxes
 * in the line number group and raises the group's minimum width to fit the widest.
 */
#include "app/options/Reredure.Frame.Options.Editor.LeftMargin.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>

#include <algorithm>

TOptionsEditorLeftMarginFrame::TOptionsEditorLeftMarginFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorLeftMarginFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  CheckBoxAutosize = AddCheckBox(*this, "CheckBoxAutosize", QStringLiteral(" Autosize"));
  SpinEditWidth = AddSpinEdit(*this, "SpinEditWidth", QStringLiteral("Width"), "LeftMarginWidth");
  // This puts a number in the box while the page is being built, before the box is bound to its
  // option further down.
  SpinEditWidth->setValue(48);
  CheckBoxShowLineState = AddCheckBox(*this, "CheckBoxShowLineState", QStringLiteral(" Show line state"));
  // This group is kept in a member because OptionsEditorLeftMarginFrame measures it later. The
  // bookmarks group below is needed only while its controls are created, so a local variable is
  // enough there.
  GroupBoxLineNumbers = AddGroupBox(*this, "GroupBoxLineNumbers", QStringLiteral("Line numbers"));
  CheckBoxLineNumbersVisible = AddCheckBox(*GroupBoxLineNumbers, "CheckBoxLineNumbersVisible", QStringLiteral(" Visible"));
  CheckBoxShowInTens = AddCheckBox(*GroupBoxLineNumbers, "CheckBoxShowInTens", QStringLiteral(" Show in tens"));
  CheckBoxShowLeadingZeros = AddCheckBox(*GroupBoxLineNumbers, "CheckBoxShowLeadingZeros", QStringLiteral(" Show leading zeros"));
  CheckBoxShowAfterLastLine =
    AddCheckBox(*GroupBoxLineNumbers, "CheckBoxShowAfterLastLine", QStringLiteral(" Show after last line"));
  SpinEditLineNumbersStartFrom =
    AddSpinEdit(*GroupBoxLineNumbers, "SpinEditLineNumbersStartFrom", QStringLiteral("Start from"),
                "LeftMarginLineNumbersStartFrom");
  QGroupBox* bookmarks = AddGroupBox(*this, "GroupBoxBookmarks", QStringLiteral("Bookmarks"));
  CheckBoxShowBookmarks = AddCheckBox(*bookmarks, "CheckBoxShowBookmarks", QStringLiteral(" Visible"));
  CheckBoxShowBookmarkPanel = AddCheckBox(*bookmarks, "CheckBoxShowBookmarkPanel", QStringLiteral(" Show panel"));
  SpinEditBookmarkPanelWidth =
    AddSpinEdit(*bookmarks, "SpinEditBookmarkPanelWidth", QStringLiteral("Panel width"), "LeftMarginBookmarkPanelWidth");
  ColorComboBoxBookmarkLineColor =
    AddColorComboBox(*bookmarks, "ColorComboBoxBookmarkLineColor", QStringLiteral("Line color"), true);

  using O = TOptionsContainer;
  // Each binding names a control, the getter that reads its option and the setter that writes it.
  // The controls must exist by now, as their members are not initialised before the assignments
  // above.
  FBindings.Check(CheckBoxVisible, &O::LeftMarginVisible, &O::SetLeftMarginVisible);
  FBindings.Check(CheckBoxAutosize, &O::LeftMarginAutosize, &O::SetLeftMarginAutosize);
  FBindings.Spin(SpinEditWidth, &O::LeftMarginWidth, &O::SetLeftMarginWidth, 57);
  FBindings.Check(CheckBoxShowLineState, &O::LeftMarginShowLineState, &O::SetLeftMarginShowLineState);
  FBindings.Check(CheckBoxLineNumbersVisible, &O::LeftMarginLineNumbersVisible, &O::SetLeftMarginLineNumbersVisible);
  FBindings.Check(CheckBoxShowInTens, &O::LeftMarginLineNumbersShowInTens, &O::SetLeftMarginLineNumbersShowInTens);
  FBindings.Check(CheckBoxShowLeadingZeros, &O::LeftMarginLineNumbersShowLeadingZeros,
                  &O::SetLeftMarginLineNumbersShowLeadingZeros);
  FBindings.Check(CheckBoxShowAfterLastLine, &O::LeftMarginLineNumbersShowAfterLastLine,
                  &O::SetLeftMarginLineNumbersShowAfterLastLine);
  FBindings.Spin(SpinEditLineNumbersStartFrom, &O::LeftMarginLineNumbersStartFrom, &O::SetLeftMarginLineNumbersStartFrom, 1);
  FBindings.Check(CheckBoxShowBookmarks, &O::LeftMarginShowBookmarks, &O::SetLeftMarginShowBookmarks);
  FBindings.Check(CheckBoxShowBookmarkPanel, &O::LeftMarginShowBookmarkPanel, &O::SetLeftMarginShowBookmarkPanel);
  FBindings.Spin(SpinEditBookmarkPanelWidth, &O::LeftMarginBookmarkPanelWidth, &O::SetLeftMarginBookmarkPanelWidth, 20);
  FBindings.ColorText(ColorComboBoxBookmarkLineColor, &O::LeftMarginBookmarkLineColor, &O::SetLeftMarginBookmarkLineColor);
}

// The width is worked out again on each call, not just when the page is built. Starting from the
// current minimum means the group can grow but never shrink, and a repeated call with unchanged
// boxes leaves it as it is. The page is used at once, so OptionsPage must not return null here.
TOptionsEditorLeftMarginFrame* OptionsEditorLeftMarginFrame(QWidget* AOwner)
{
  static QPointer<TOptionsEditorLeftMarginFrame> page;
  TOptionsEditorLeftMarginFrame* frame = OptionsPage(page, AOwner);
  QGroupBox* group = frame->GroupBoxLineNumbers;
  int width = group->minimumWidth();
  // Each box needs its left offset, its preferred width and 12 pixels to spare. With a minimum of
  // 0, a box at x 10 with a hint of 150 gives 172, and a following box that needs 140 leaves it at
  // 172. The search takes in QCheckBox children only, so the "Start from" box has no say in the
  // width.
  for (const QCheckBox* box : group->findChildren<QCheckBox*>())
    width = std::max(width, box->x() + box->sizeHint().width() + 12);
  group->setMinimumWidth(width);
  return frame;
}
