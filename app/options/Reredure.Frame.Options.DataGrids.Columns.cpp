/*
 * Builds the column settings of the data grids and a group for the column view, and ties them to
 * the options object through FBindings. The autosize box controls whether autosizing after a sort
 * can be chosen: its toggled signal runs UpdateControlsHook, which sets the dependent box's
 * enabled state.
 */
#include "app/options/Reredure.Frame.Options.DataGrids.Columns.h"

#include "platform/SpinEdit.h"

#include <QCheckBox>
#include <QGroupBox>


TOptionsDataGridsColumnsFrame::TOptionsDataGridsColumnsFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDataGridsColumnsFrame"));
  CheckBoxAutoSize = AddCheckBox(*this, "CheckBoxAutoSize", QStringLiteral(" Autosize"));
  CheckBoxAutoSizeColumnsAfterSort =
    AddCheckBox(*this, "CheckBoxAutoSizeColumnsAfterSort", QStringLiteral(" Autosize after sort"));
  SpinEditAutosizeMaxRows =
    AddSpinEdit(*this, "SpinEditAutosizeMaxRows", QStringLiteral("Autosize max rows"), "DBGridsAutosizeMaxRows");
  CheckBoxAllowColumnMove = AddCheckBox(*this, "CheckBoxAllowColumnMove", QStringLiteral(" Allow move"));
  CheckBoxAllowColumnResize = AddCheckBox(*this, "CheckBoxAllowColumnResize", QStringLiteral(" Allow resize"));
  CheckBoxShowFilter = AddCheckBox(*this, "CheckBoxShowFilter", QStringLiteral(" Show filter"));
  CheckBoxShowColumnPosition = AddCheckBox(*this, "CheckBoxShowColumnPosition", QStringLiteral(" Show column position"));
  QGroupBox* view = AddGroupBox(*this, "GroupBoxColumnView", QStringLiteral("Table data column view"));
  CheckBoxColumnViewVisible = AddCheckBox(*view, "CheckBoxColumnViewVisible", QStringLiteral(" Visible"));
  SpinEditColumnViewWidth = AddSpinEdit(*view, "SpinEditColumnViewWidth", QStringLiteral("Width"), "DBGridsColumnViewWidth");
  // Unlike clicked, toggled is also emitted when code changes the box, so a loaded value that
  // differs from the shown one updates the dependent box too. Setting the state it already has
  // emits nothing.
  connect(CheckBoxAutoSize, &QCheckBox::toggled, this, [this] { UpdateControlsHook(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxAutoSize, &O::DBGridsAutosize, &O::SetDBGridsAutosize);
  FBindings.Check(CheckBoxAutoSizeColumnsAfterSort, &O::DBGridsAutoSizeColumnsAfterSort, &O::SetDBGridsAutoSizeColumnsAfterSort);
  // An emptied edit stores 0 here, as it does for the column view's width below.
  FBindings.Spin(SpinEditAutosizeMaxRows, &O::DBGridsAutosizeMaxRows, &O::SetDBGridsAutosizeMaxRows, 0);
  // This row and the next three use properties with the DBObjects prefix, while the other rows on
  // the page use DBGrids ones.
  FBindings.Check(CheckBoxAllowColumnMove, &O::DBObjectsAllowColumnMove, &O::SetDBObjectsAllowColumnMove);
  FBindings.Check(CheckBoxAllowColumnResize, &O::DBObjectsAllowColumnResize, &O::SetDBObjectsAllowColumnResize);
  FBindings.Check(CheckBoxShowFilter, &O::DBObjectsShowDataGridColumnFilter, &O::SetDBObjectsShowDataGridColumnFilter);
  FBindings.Check(CheckBoxShowColumnPosition, &O::DBObjectsShowDataGridColumnPosition, &O::SetDBObjectsShowDataGridColumnPosition);
  FBindings.Check(CheckBoxColumnViewVisible, &O::DBGridsColumnViewVisible, &O::SetDBGridsColumnViewVisible);
  FBindings.Spin(SpinEditColumnViewWidth, &O::DBGridsColumnViewWidth, &O::SetDBGridsColumnViewWidth, 0);
}

void TOptionsDataGridsColumnsFrame::UpdateControlsHook()
{
  // Only the box for autosizing after a sort follows the autosize box; the maximum row count is
  // left as it is. A disabled box keeps its check mark, so the earlier choice returns with
  // autosize.
  CheckBoxAutoSizeColumnsAfterSort->setEnabled(CheckBoxAutoSize->isChecked());
}

TOptionsDataGridsColumnsFrame* OptionsDataGridsColumnsFrame(QWidget* AOwner)
{
  static QPointer<TOptionsDataGridsColumnsFrame> page;
  return OptionsPage(page, AOwner);
}
