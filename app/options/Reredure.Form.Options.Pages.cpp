/*
 * Turns the number of an options page into the frame that shows it. Every page has its own
 * function, declared in one of the headers included here, and the switch calls just the one that
 * belongs to the number, with the owner passed through. A number without a page gives null. A new
 * page needs both its header and its case here.
 */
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
#include "app/options/Reredure.Frame.Options.Editor.CompletionProposal.Snippets.h"
#include "app/options/Reredure.Frame.Options.Editor.Options.h"
#include "app/options/Reredure.Frame.Options.Editor.Caret.h"
#include "app/options/Reredure.Frame.Options.Editor.CompletionProposal.h"
#include "app/options/Reredure.Frame.Options.Editor.Folding.h"
#include "app/options/Reredure.Frame.Options.Editor.LeftMargin.h"
#include "app/options/Reredure.Frame.Options.Editor.MatchingPair.h"
#include "app/options/Reredure.Frame.Options.Editor.Minimap.h"
#include "app/options/Reredure.Frame.Options.Editor.RightMargin.h"
#include "app/options/Reredure.Frame.Options.Editor.Ruler.h"
#include "app/options/Reredure.Frame.Options.Editor.Scroll.h"
#include "app/options/Reredure.Frame.Options.Editor.Search.h"
#include "app/options/Reredure.Frame.Options.Editor.Selection.h"
#include "app/options/Reredure.Frame.Options.Editor.Sort.h"
#include "app/options/Reredure.Frame.Options.Editor.SpecialChars.h"
#include "app/options/Reredure.Frame.Options.Editor.SyncEdit.h"
#include "app/options/Reredure.Frame.Options.Editor.TabSheet.h"
#include "app/options/Reredure.Frame.Options.Editor.Tabulator.h"
#include "app/options/Reredure.Frame.Options.Editor.Theme.h"
#include "app/options/Reredure.Frame.Options.Editor.Font.h"
#include "app/options/Reredure.Frame.Options.Editor.WordWrap.h"
#include "app/options/Reredure.Frame.Options.DBObjects.h"
#include "app/options/Reredure.Frame.Options.DataPump.h"
#include "app/options/Reredure.Frame.Options.Defaults.h"
#include "app/options/Reredure.Frame.Options.Document.h"
#include "app/options/Reredure.Frame.Options.Print.h"
#include "app/options/Reredure.Frame.Options.SQL.Capitalization.h"
#include "app/options/Reredure.Frame.Options.SQL.Formatter.h"
#include "app/options/Reredure.Frame.Options.SQL.Indentation.h"
#include "app/options/Reredure.Frame.Options.Skin.Buttons.h"
#include "app/options/Reredure.Frame.Options.Skin.Effects.h"
#include "app/options/Reredure.Frame.Options.Skin.Font.h"
#include "app/options/Reredure.Frame.Options.Skin.Hints.h"
#include "app/options/Reredure.Frame.Options.Skin.PageControls.h"
#include "app/options/Reredure.Frame.Options.Skin.ScrollBars.h"
#include "app/options/Reredure.Frame.Options.Skin.Styles.h"
#include "app/options/Reredure.Frame.Options.Skin.h"
#include "app/options/Reredure.Frame.Options.Source.h"

// The numbers are an agreement with the callers: whoever passes AIndex must count the pages in the
// same way, so moving or renumbering a case here alone would open the wrong page. For example, 29
// gives the snippets page, and 28 the completion proposal page it belongs to. The result can be
// null and has to be tested before use.
TMyOptionsBaseFrame* OptionsPageOf(int AIndex, QWidget* AOwner)
{
  switch (AIndex)
  {
  case 0: return OptionsApplicationFrame(AOwner);
  // The numbers go from 0 to 2: 1 has no case and ends in the default, which gives null. Closing
  // the gap would shift every page after it.
  case 2: return OptionsBLOBEditorPDFViewFrame(AOwner);
  case 3: return OptionsConnectionFrame(AOwner);
  case 4: return OptionsConnectionTabSheetFrame(AOwner);
  case 5: return OptionsCSVFilesFrame(AOwner);
  case 6: return OptionsDataGridsFrame(AOwner);
  // The general page of the data grids comes first and its parts follow as 7 to 11.
  case 7: return OptionsDataGridsClipboardFormatsFrame(AOwner);
  case 8: return OptionsDataGridsColumnsFrame(AOwner);
  case 9: return OptionsDataGridsDisplayFormatFrame(AOwner);
  case 10: return OptionsDataGridsExportFrame(AOwner);
  case 11: return OptionsDataGridsImportFrame(AOwner);
  case 12: return OptionsDataPumpFrame(AOwner);
  case 13: return OptionsDBObjectsFrame(AOwner);
  case 14: return OptionsDefaultsFrame(AOwner);
  case 15: return OptionsDocumentFrame(AOwner);
  case 16: return OptionsPrintFrame(AOwner);
  // The skin pages run from here to 24, again with the general page first.
  case 17: return OptionsSkinFrame(AOwner);
  case 18: return OptionsSkinButtonsFrame(AOwner);
  case 19: return OptionsSkinEffectsFrame(AOwner);
  // This is the font of the skin; the editor has a font page of its own at 45.
  case 20: return OptionsSkinFontFrame(AOwner);
  case 21: return OptionsSkinHintsFrame(AOwner);
  case 22: return OptionsSkinPageControlsFrame(AOwner);
  case 23: return OptionsSkinScrollBarsFrame(AOwner);
  case 24: return OptionsSkinStylesFrame(AOwner);
  case 25: return OptionsSourceFrame(AOwner);
  // The editor pages run from here to 46. Their order is not quite alphabetical, as Theme and Font
  // at 44 and 45 show, so a page's number cannot be worked out from its name.
  case 26: return OptionsEditorOptionsFrame(AOwner);
  case 27: return OptionsEditorCaretFrame(AOwner);
  case 28: return OptionsEditorCompletionProposalFrame(AOwner);
  case 29: return OptionsEditorCompletionProposalSnippetsFrame(AOwner);
  case 30: return OptionsEditorFoldingFrame(AOwner);
  case 31: return OptionsEditorLeftMarginFrame(AOwner);
  case 32: return OptionsEditorMatchingPairFrame(AOwner);
  case 33: return OptionsEditorMinimapFrame(AOwner);
  case 34: return OptionsEditorRightMarginFrame(AOwner);
  case 35: return OptionsEditorRulerFrame(AOwner);
  case 36: return OptionsEditorScrollFrame(AOwner);
  case 37: return OptionsEditorSearchFrame(AOwner);
  case 38: return OptionsEditorSelectionFrame(AOwner);
  case 39: return OptionsEditorSortFrame(AOwner);
  case 40: return OptionsEditorSpecialCharsFrame(AOwner);
  case 41: return OptionsEditorSyncEditFrame(AOwner);
  // The function says Tabs where its header says TabSheet, unlike the connection's page at 4,
  // where both say TabSheet. The tabulator page is the separate one at 43.
  case 42: return OptionsEditorTabsFrame(AOwner);
  case 43: return OptionsEditorTabulatorFrame(AOwner);
  case 44: return OptionsEditorThemeFrame(AOwner);
  case 45: return OptionsEditorFontFrame(AOwner);
  case 46: return OptionsEditorWordWrapFrame(AOwner);
  // The SQL pages close the list, with the formatter before capitalization and indentation.
  case 47: return OptionsSQLFormatterFrame(AOwner);
  case 48: return OptionsSQLCapitalizationFrame(AOwner);
  case 49: return OptionsSQLIndentationFrame(AOwner);
  // Reached by 1, by negative numbers and by those from 50 on. No frame function is called then,
  // so the owner is left as it was.
  default: return nullptr;
  }
}
