/*
 * Builds the options page for sorting, two check boxes that the constructor creates and then binds
 * to options of TOptionsContainer.
 */
#include "app/options/Reredure.Frame.Options.Editor.Sort.h"

#include <QCheckBox>

TOptionsEditorSortFrame::TOptionsEditorSortFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorSortFrame"));
  CheckBoxCaseSensitive = AddCheckBox(*this, "CheckBoxCaseSensitive", QStringLiteral(" Case sensitive"));
  CheckBoxNaturalSortOrder = AddCheckBox(*this, "CheckBoxNaturalSortOrder", QStringLiteral(" Natural sort order"));

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxCaseSensitive, &O::SortCaseSensitive, &O::SetSortCaseSensitive);
  FBindings.Check(CheckBoxNaturalSortOrder, &O::SortNaturalSortOrder, &O::SetSortNaturalSortOrder);
}

TOptionsEditorSortFrame* OptionsEditorSortFrame(QWidget* AOwner)
{
  // The static keeps the page between calls; as a QPointer it becomes null when the page is
  // destroyed.
  static QPointer<TOptionsEditorSortFrame> page;
  return OptionsPage(page, AOwner);
}
