/*
 * Builds the page that sets the default file type for grid imports: one drop-down list, bound to
 * its option by position and filled in InitControlsHook.
 */
#include "app/options/Reredure.Frame.Options.DataGrids.Import.h"

#include "controls/MyControl.ComboBox.h"

TOptionsDataGridsImportFrame::TOptionsDataGridsImportFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDataGridsImportFrame"));
  // The entries are fixed: a typed text would store no index.
  ComboBoxDefaultFileType = AddComboBox(*this, "ComboBoxDefaultFileType", QStringLiteral("Default file type"), {}, false, 260);

  using O = TOptionsContainer;
  FBindings.ListIndex(ComboBoxDefaultFileType, &O::DBGridsImportDefaultFileType, &O::SetDBGridsImportDefaultFileType);
}

void TOptionsDataGridsImportFrame::InitControlsHook()
{
  ComboBoxDefaultFileType->clear();
  // This list is not the one of the export page: it has no JSON entry, so position 4 is Rich Text
  // here and JSON there. An index from one page must not be used with the other, and reordering
  // changes what a stored index selects.
  ComboBoxDefaultFileType->addItems(
    {QStringLiteral("Grid data files (*.gd)"), QStringLiteral("Text files (*.txt)"), QStringLiteral("CSV files (*.csv)"),
     QStringLiteral("HTML files (*.htm)"), QStringLiteral("Rich Text files (*.rtf)"),
     QStringLiteral("Microsoft Excel 97-2003 files (*.xls)"), QStringLiteral("Microsoft Excel files (*.xlsx)"),
     QStringLiteral("SQL files (*.sql)")});
}

TOptionsDataGridsImportFrame* OptionsDataGridsImportFrame(QWidget* AOwner)
{
  static QPointer<TOptionsDataGridsImportFrame> page;
  return OptionsPage(page, AOwner);
}
