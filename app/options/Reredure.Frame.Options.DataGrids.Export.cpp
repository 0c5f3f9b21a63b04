/*
 * Builds the page that sets the default file type for grid exports and whether BLOBs are ignored.
 * The constructor creates and binds the two controls, and InitControlsHook supplies the file
 * types.
 */
#include "app/options/Reredure.Frame.Options.DataGrids.Export.h"

#include "controls/MyControl.ComboBox.h"

#include <QCheckBox>

TOptionsDataGridsExportFrame::TOptionsDataGridsExportFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsDataGridsExportFrame"));
  ComboBoxDefaultFileType = AddComboBox(*this, "ComboBoxDefaultFileType", QStringLiteral("Default file type"), {}, false, 260);
  CheckBoxIgnoreBLOBs = AddCheckBox(*this, "CheckBoxIgnoreBLOBs", QStringLiteral(" Ignore BLOBs"));

  using O = TOptionsContainer;
  // This binding goes by position in the list, so the option has meaning only together with the
  // order of entries in InitControlsHook.
  FBindings.ListIndex(ComboBoxDefaultFileType, &O::DBGridsExportDefaultFileType, &O::SetDBGridsExportDefaultFileType);
  FBindings.Check(CheckBoxIgnoreBLOBs, &O::DBGridsExportIgnoreBLOBs, &O::SetDBGridsExportIgnoreBLOBs);
}

void TOptionsDataGridsExportFrame::InitControlsHook()
{
  ComboBoxDefaultFileType->clear();
  // A new type belongs at the end: put in the middle, it would shift the later ones, and a stored
  // 4, now JSON, would select something else.
  ComboBoxDefaultFileType->addItems(
    {QStringLiteral("Grid data files (*.gd)"), QStringLiteral("Text files (*.txt)"), QStringLiteral("CSV files (*.csv)"),
     QStringLiteral("HTML files (*.htm)"), QStringLiteral("JSON files (*.json)"), QStringLiteral("Rich Text files (*.rtf)"),
     QStringLiteral("Microsoft Excel 97-2003 files (*.xls)"), QStringLiteral("Microsoft Excel files (*.xlsx)"),
     QStringLiteral("SQL files (*.sql)")});
}

TOptionsDataGridsExportFrame* OptionsDataGridsExportFrame(QWidget* AOwner)
{
  static QPointer<TOptionsDataGridsExportFrame> page;
  return OptionsPage(page, AOwner);
}
