/*
 * Builds the options page for the minimap, from its visibility, side and width to what it shows
 * and how it blends. The constructor creates the controls and binds them to TOptionsContainer, but
 * leaves the alignment list empty. InitControlsHook supplies that list's entries, so it has to run
 * before an alignment can be selected. OptionsEditorMinimapFrame returns the page and remembers it
 * between calls.
 */
#include "app/options/Reredure.Frame.Options.Editor.Minimap.h"

#include "controls/MyControl.ComboBox.h"
#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>


TOptionsEditorMinimapFrame::TOptionsEditorMinimapFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorMinimapFrame"));
  CheckBoxVisible = AddCheckBox(*this, "CheckBoxVisible", QStringLiteral(" Visible"));
  // The empty braces mean the box starts without entries; InitControlsHook adds them.
  ComboBoxAlign = AddComboBox(*this, "ComboBoxAlign", QStringLiteral("Align"), {}, false);
  SpinEditWidth = AddSpinEdit(*this, "SpinEditWidth", QStringLiteral("Width"), "MinimapWidth");
  CheckBoxShowBookmarks = AddCheckBox(*this, "CheckBoxShowBookmarks", QStringLiteral(" Show bookmarks"));
  CheckBoxShowBorder = AddCheckBox(*this, "CheckBoxShowBorder", QStringLiteral(" Show border"));
  CheckBoxShowSearchResults = AddCheckBox(*this, "CheckBoxShowSearchResults", QStringLiteral(" Show search results"));
  CheckBoxShowSelection = AddCheckBox(*this, "CheckBoxShowSelection", QStringLiteral(" Show selection"));
  CheckBoxShowShadow = AddCheckBox(*this, "CheckBoxShowShadow", QStringLiteral(" Show shadow"));
  QGroupBox* blending = AddGroupBox(*this, "GroupBoxBlending", QStringLiteral("Blending"));
  CheckBoxBlendingEnabled = AddCheckBox(*blending, "CheckBoxBlendingEnabled", QStringLiteral(" Enabled"));
  CheckBoxBlendingInvert = AddCheckBox(*blending, "CheckBoxBlendingInvert", QStringLiteral(" Invert"));

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxVisible, &O::MinimapVisible, &O::SetMinimapVisible);
  // This option is bound by position in the list and not by text, so it depends on the order of
  // the entries that InitControlsHook adds.
  FBindings.ListIndex(ComboBoxAlign, &O::MinimapAlign, &O::SetMinimapAlign);
  FBindings.Spin(SpinEditWidth, &O::MinimapWidth, &O::SetMinimapWidth, 100);
  FBindings.Check(CheckBoxShowBookmarks, &O::MinimapShowBookmarks, &O::SetMinimapShowBookmarks);
  FBindings.Check(CheckBoxShowBorder, &O::MinimapShowBorder, &O::SetMinimapShowBorder);
  FBindings.Check(CheckBoxShowSearchResults, &O::MinimapShowSearchResults, &O::SetMinimapShowSearchResults);
  FBindings.Check(CheckBoxShowSelection, &O::MinimapShowSelection, &O::SetMinimapShowSelection);
  FBindings.Check(CheckBoxShowShadow, &O::MinimapShowShadow, &O::SetMinimapShowShadow);
  FBindings.Check(CheckBoxBlendingEnabled, &O::MinimapUseBlending, &O::SetMinimapUseBlending);
  FBindings.Check(CheckBoxBlendingInvert, &O::MinimapInvertBlending, &O::SetMinimapInvertBlending);
}

void TOptionsEditorMinimapFrame::InitControlsHook()
{
  // Left gets index 0 and Right index 1. Swapping them, or putting an entry in front, would change
  // what an index already stored means. The call appends to whatever is there, so the hook relies
  // on the box being empty when it runs.
  ComboBoxAlign->addItems({QStringLiteral("Left"), QStringLiteral("Right")});
}

TOptionsEditorMinimapFrame* OptionsEditorMinimapFrame(QWidget* AOwner)
{
  // The static pointer clears itself when the page is deleted, so no later call sees a stale
  // address.
  static QPointer<TOptionsEditorMinimapFrame> page;
  return OptionsPage(page, AOwner);
}
