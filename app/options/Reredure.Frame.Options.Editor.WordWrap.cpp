/*
 * Builds a page with a check box and a drop-down list and binds both to the application's options
 * in the constructor. The list starts empty and gets its entries in InitControlsHook.
 */
#include "app/options/Reredure.Frame.Options.Editor.WordWrap.h"

#include "controls/MyControl.ComboBox.h"

#include <QCheckBox>

TOptionsEditorWordWrapFrame::TOptionsEditorWordWrapFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorWordWrapFrame"));
  CheckBoxActive = AddCheckBox(*this, "CheckBoxActive", QStringLiteral(" Active"));
  ComboBoxWidth = AddComboBox(*this, "ComboBoxWidth", QStringLiteral("Width"), {}, false);

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxActive, &O::WordWrapActive, &O::SetWordWrapActive);
  FBindings.ListIndex(ComboBoxWidth, &O::WordWrapWidth, &O::SetWordWrapWidth);
}

void TOptionsEditorWordWrapFrame::InitControlsHook()
{
  ComboBoxWidth->clear();
  // The width is bound by list index, 0 for "Page" and 1 for "RightMargin", so reordering the
  // entries would change what a stored value means.
  ComboBoxWidth->addItems({QStringLiteral("Page"), QStringLiteral("RightMargin")});
}

TOptionsEditorWordWrapFrame* OptionsEditorWordWrapFrame(QWidget* AOwner)
{
  static QPointer<TOptionsEditorWordWrapFrame> page;
  return OptionsPage(page, AOwner);
}
