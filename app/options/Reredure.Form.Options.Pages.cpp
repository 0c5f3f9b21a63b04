#include "app/options/Reredure.Form.Options.Pages.h"

#include "app/options/Reredure.Frame.Options.Application.h"
#include "app/options/Reredure.Frame.Options.BLOBEditor.PDFView.h"
#include "app/options/Reredure.Frame.Options.CSVFiles.h"
#include "app/options/Reredure.Frame.Options.Connection.TabSheet.h"
#include "app/options/Reredure.Frame.Options.Connection.h"
#include "app/options/Reredure.Frame.Options.DataGrids.ClipboardFormats.h"
#include "app/options/Reredure.Frame.Options.DataGrids.Columns.h"
#include "app/options/Reredure.Frame.Options.DataGrids.DisplayFormat.h"
#include "app/options/Reredure.Frame.Options.DataGrids.Export.h"
#include "app/options/Reredure.Frame.Options.DataGrids.Import.h"
#include "app/options/Reredure.Frame.Options.DataGrids.h"

TMyOptionsBaseFrame* OptionsPageOf(int AIndex, QWidget* AOwner)
{
  switch (AIndex)
  {
  case 0: return OptionsApplicationFrame(AOwner);
  case 2: return OptionsBLOBEditorPDFViewFrame(AOwner);
  case 3: return OptionsConnectionFrame(AOwner);
  case 4: return OptionsConnectionTabSheetFrame(AOwner);
  case 5: return OptionsCSVFilesFrame(AOwner);
  case 6: return OptionsDataGridsFrame(AOwner);
  case 7: return OptionsDataGridsClipboardFormatsFrame(AOwner);
  case 8: return OptionsDataGridsColumnsFrame(AOwner);
  case 9: return OptionsDataGridsDisplayFormatFrame(AOwner);
  case 10: return OptionsDataGridsExportFrame(AOwner);
  case 11: return OptionsDataGridsImportFrame(AOwner);
  default: return nullptr;
  }
}
