/*
 * Builds the options page for the tab key and indentation. The constructor creates four check
 * boxes and the field for the tab width, then binds them to TOptionsContainer.
 */
#include "app/options/Reredure.Frame.Options.Editor.Tabulator.h"

#include "platform/SpinEdit.h"

#include <QCheckBox>


TOptionsEditorTabulatorFrame::TOptionsEditorTabulatorFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorTabulatorFrame"));
  CheckBoxColumns = AddCheckBox(*this, "CheckBoxColumns", QStringLiteral(" Columns"));
  CheckBoxPreviousLineIndent = AddCheckBox(*this, "CheckBoxPreviousLineIndent", QStringLiteral(" Previous line indent"));
  CheckBoxSelectedBlockIndent = AddCheckBox(*this, "CheckBoxSelectedBlockIndent", QStringLiteral(" Selected block indent"));
  CheckBoxTabsToSpaces = AddCheckBox(*this, "CheckBoxTabsToSpaces", QStringLiteral(" Tabs to spaces"));
  SpinEditWidth = AddSpinEdit(*this, "SpinEditWidth", QStringLiteral("Width"), "TabWidth");
  // Gives the field a usable width before any option is loaded. The same 2 is passed to the
  // binding of this field below, so change both numbers together.
  SpinEditWidth->setValue(2);

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxColumns, &O::TabsColumns, &O::SetTabsColumns);
  FBindings.Check(CheckBoxPreviousLineIndent, &O::TabsPreviousLineIndent, &O::SetTabsPreviousLineIndent);
  FBindings.Check(CheckBoxSelectedBlockIndent, &O::SelectedBlockIndent, &O::SetSelectedBlockIndent);
  FBindings.Check(CheckBoxTabsToSpaces, &O::TabsToSpaces, &O::SetTabsToSpaces);
  // This binding is Spin, which takes an extra number, and not the SpinValue used for spin edits
  // on other pages.
  FBindings.Spin(SpinEditWidth, &O::TabWidth, &O::SetTabWidth, 2);
}

TOptionsEditorTabulatorFrame* OptionsEditorTabulatorFrame(QWidget* AOwner)
{
  // Null until a page is stored in it, and null again after that page is deleted.
  static QPointer<TOptionsEditorTabulatorFrame> page;
  return OptionsPage(page, AOwner);
}
