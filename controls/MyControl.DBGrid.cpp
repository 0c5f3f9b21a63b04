/*
 * Adds to the base database grid what the forms share: row selection commands, export to files and
 * the clipboard, import of grid data, a title menu, key handling and the search filter. Exports
 * run from a file dialog or the clipboard through a writer chosen by extension, which is handed
 * the data set and the visible columns and then told to write the current record, row after row;
 * SQL export builds its INSERT statements here instead. Many methods move the data set's current
 * record to do their work, so most save the position and put it back. The search filter runs for
 * each record and therefore keeps its split words and upper-cased texts between calls.
 */
#include "controls/MyControl.DBGrid.h"

#include "common/RoRuvazo.Messages.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/DBGrid.Export.h"
#include "platform/DBGrid.GridData.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.h"
#include "platform/FileDialogs.h"
#include "platform/FileError.h"
#include "platform/Firebird.Literals.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.ReservedWords.h"
#include "platform/Firebird.Values.h"
#include "platform/ImageList.h"
#include "platform/SaveFile.h"
#include "platform/ShortCut.h"
#include "platform/Skin.h"
#include "platform/StringList.h"
#include "platform/Trim.h"

#include <QBuffer>
#include <QClipboard>
#include <QFile>
#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMimeData>
#include <QSaveFile>
#include <QScopeGuard>
#include <QTableView>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <memory>

namespace {

// Not empty, and every character a number of some script.
bool IsDigitsOnly(const QString& AText)
{
  return !AText.isEmpty() && std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.isNumber(); });
}

// The field kinds whose values a search of digits matches from their start.
bool IsNumberKind(const TField& AField)
{
  switch (AField.DataType())
  {
  case ftShortint:
  case ftSmallint:
  case ftInteger:
  case ftFloat: return true;
  default: return false;
  }
}

// A name Firebird 3 reads bare: upper-case ASCII letters, digits, "$" and "_", starting
// with a letter.
bool IsBareIdentifier(const QString& AName)
{
  if (AName.isEmpty() || AName[0] < QLatin1Char('A') || AName[0] > QLatin1Char('Z'))
    return false;
  return std::all_of(AName.begin(), AName.end(), [](QChar c) {
    return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) || (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           c == QLatin1Char('$') || c == QLatin1Char('_');
  });
}

// The WHERE clause of the data set's filter; empty while it filters by no text.
QString FilterClause(const TDataSet& ADataSet)
{
  // The filter's text goes in unchanged, so it has to read as SQL as well. A text of blanks counts
  // as no filter.
  if (!ADataSet.Filtered() || Trim(ADataSet.Filter()).isEmpty())
    return QString();
  return QLatin1String("\nWHERE ") + ADataSet.Filter();
}

// The data set shows its rows in an order or a choice of its own, made in memory, which
// the statement read anew would not give.
bool ShowsItsOwnRows(const TDataSet& ADataSet)
{
  return !ADataSet.IndexFieldNames().isEmpty() || (ADataSet.Filtered() && (!Trim(ADataSet.Filter()).isEmpty() || ADataSet.OnFilterRecord));
}

QString MenuText(const char* ACaption, TShortCut AShortCut)
{
  // A menu shows what follows the tab in its shortcut column but does not bind the key; KeyDown
  // handles these keys.
  return QLatin1String(ACaption) + QLatin1Char('\t') + ShortCutToText(AShortCut);
}

} // namespace

TMyDBGrid::TMyDBGrid(QWidget* AOwner) : TDBGrid(AOwner)
{
  // The menu pointer is passed on by reference, so the builder can create the menu on the first
  // call and refill it on later ones.
  OnBuildIndicatorTitleMenu = [this](TDBGrid&, QMenu*& AMenu) { BuildIndicatorTitleMenu(AMenu); };
  SetOptionsEh((OptionsEh() + dghAutoSortMarking + dghMultiSortMarking) - dghClearSelection - dghColumnMove);
  SetIndicatorTitle({true, true});
  SetTitleButtons(true);
  SetTitleCheckBoxes(true);
  const TSkinManager* skin = TSkinManager::Default();
  // Without a skin manager the heights stay at their unscaled pixel values.
  SetTitleHeight(skin ? skin->ScaleInt(19) : 19);
  SetRowHeight(skin ? skin->ScaleInt(17) : 17);
}

// --- selection toolkit -----------------------------------------------------------------------

void TMyDBGrid::BulkSelectionChange(bool& AFlag, const std::function<void()>& AChange,
                                    const std::function<void(TMyDBGrid&)>& AAfter)
{
  // Runs AChange with OnSelectionChanged silenced and then raises the event once, so that a change
  // over thousands of rows is one event to the owner. AAfter follows only when both the change and
  // the event have ended without an exception.
  const auto event = OnSelectionChanged;
  OnSelectionChanged = nullptr;
  try
  {
    AChange();
  }
  catch (...)
  {
    // The handler goes back before the exception leaves; otherwise the grid would stay silent from
    // then on.
    OnSelectionChanged = event;
    throw;
  }
  OnSelectionChanged = event;
  if (event)
  {
    // The flag is up only while the handler runs, which lets it tell this bulk change from a
    // single row's. It comes down on an exception too.
    AFlag = true;
    try
    {
      event(*this);
    }
    catch (...)
    {
      AFlag = false;
      throw;
    }
    AFlag = false;
  }
  if (AAfter)
    AAfter(*this);
}

void TMyDBGrid::UnselectAll()
{
  BulkSelectionChange(FUnselectedAll, [this] {
    Selection().Clear();
    SelectionChanged();
  }, OnAfterUnselectAll);
}

void TMyDBGrid::SelectAll()
{
  // A bulk change of its own, so the owner gets the unselect event and its after-call before those
  // of the selection.
  UnselectAll();
  BulkSelectionChange(FSelectedAll, [this] {
    SelectAllRows();
    TDataSet* dataSet = DataSet();
    // With nobody to ask, every row that SelectAllRows took stays selected.
    if (!OnSelectionAllowed || !dataSet || !dataSet->Active())
      return;
    // The owner looks at each chosen record as the current one, from the last to the first.
    const TControlsDisabled disabled(*dataSet);
    for (int row = dataSet->DisplayRowCount() - 1; row >= 0; --row)
    {
      const TBookmark bookmark = dataSet->RowBookmark(row);
      if (!Selection().Rows().Contains(bookmark))
        continue;
      // Rows count from 0 and record numbers from 1, so row 0 is record 1.
      dataSet->SetRecNo(row + 1);
      bool allowed = true;
      OnSelectionAllowed(*this, *dataSet, allowed);
      if (!allowed)
        Selection().Rows().Remove(bookmark);
    }
  }, OnAfterSelectAll);
}

void TMyDBGrid::SelectInverse()
{
  // Visits every record and toggles it through SelectCurrentRow, so a row the owner refuses keeps
  // the state it had.
  BulkSelectionChange(FSelectedInverse, [this] {
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
      return;
    const TControlsDisabled disabled(*dataSet);
    const TBookmark position = dataSet->GetBookmark();
    dataSet->First();
    while (!dataSet->Eof())
    {
      SelectCurrentRow();
      dataSet->Next();
    }
    // The position is put back only if there was one and its record can still be reached.
    if (position >= 0 && dataSet->BookmarkValid(position))
      dataSet->GotoBookmark(position);
  }, OnAfterSelectInverse);
}

void TMyDBGrid::SelectCurrentRow()
{
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active())
    return;
  // A refusal blocks the toggle both ways: a selected row stays selected, an unselected one stays
  // unselected.
  bool allowed = true;
  if (OnSelectionAllowed)
    OnSelectionAllowed(*this, *dataSet, allowed);
  if (allowed)
    SetCurrentRowSelected(!CurrentRowSelected());
}

void TMyDBGrid::SetRowSelCheckBoxesByFieldName(const QString& AName, const QString& ACheckedValue)
{
  // Replaces the selection by the rows whose field text equals ACheckedValue, without raising
  // OnSelectionChanged even at the end. The old selection is gone even when the data set is not
  // active.
  const auto event = OnSelectionChanged;
  OnSelectionChanged = nullptr;
  Selection().Clear();
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active())
  {
    OnSelectionChanged = event;
    InvalidateRows();
    return;
  }
  // Silenced because the walk below would call the owner's handler for every record it passes.
  const auto afterScroll = dataSet->AfterScroll;
  dataSet->AfterScroll = nullptr;
  const TBookmark position = dataSet->GetBookmark();
  dataSet->DisableControls();
  // The order counts: the record is put back while AfterScroll is still silent, so the owner sees
  // no scrolling at all, and the controls wake up last.
  const auto restore = [&] {
    if (position >= 0 && dataSet->BookmarkValid(position))
      dataSet->GotoBookmark(position);
    dataSet->AfterScroll = afterScroll;
    OnSelectionChanged = event;
    dataSet->EnableControls();
  };
  try
  {
    // The field reads from the current record, so one reference serves the whole walk.
    const TField& field = dataSet->FieldByName(AName);
    dataSet->First();
    const int count = dataSet->RecordCount();
    for (int i = 0; i < count; ++i)
    {
      if (field.Text() == ACheckedValue)
        Selection().Rows().Add(dataSet->GetBookmark());
      // No step after the last record, so the walk ends on it and not beyond the end.
      if (i < count - 1)
        dataSet->Next();
    }
  }
  catch (...)
  {
    restore();
    throw;
  }
  restore();
  InvalidateRows();
}

// --- columns by field name ---------------------------------------------------------------------

void TMyDBGrid::SetCaptionByFieldName(const QString& AName, const QString& ACaption)
{
  // Here and in the next three methods a name that no column has is passed over silently, so
  // callers may name columns that a grid lacks.
  if (TDBGridColumn* column = Columns().FindColumn(AName))
    column->Title().SetCaption(ACaption);
}

void TMyDBGrid::SetColorByFieldName(const QString& AName, TColor AColor)
{
  if (TDBGridColumn* column = Columns().FindColumn(AName))
    column->SetColor(AColor);
}

void TMyDBGrid::SetFooterValueByFieldName(const QString& AName, const QString& AValue)
{
  if (TDBGridColumn* column = Columns().FindColumn(AName))
    column->SetFooterValue(AValue);
}

void TMyDBGrid::SetVisibleByFieldName(const QString& AName, bool AVisibility)
{
  if (TDBGridColumn* column = Columns().FindColumn(AName))
    column->SetVisible(AVisibility);
}

void TMyDBGrid::SetUncheckedColumsVisible(bool AValue)
{
  // WriteFile calls this before and after an export, as ExportColumns takes only visible columns.
  for (const auto& column : Columns())
    if (!column->Title().Checked())
      column->SetVisible(AValue);
}

void TMyDBGrid::DefaultApplySorting()
{
  TDBGrid::DefaultApplySorting();
  if (OnAfterSort)
    OnAfterSort(*this);
}

QString TMyDBGrid::StandardFilter() const
{
  QString filter = QStringLiteral("Grid data files (*.gd)|*.gd|Text files (*.txt)|*.txt|CSV files (*.csv)|*.csv|HTML files (*.htm)|*.htm|"
                                   "JSON files (*.json)|*.json|Rich Text files (*.rtf)|*.rtf|"
                                   "Microsoft Excel 97-2003 files (*.xls)|*.xls|Microsoft Excel files (*.xlsx)|*.xlsx");
  // Offered only with a table name, which the INSERT statements need.
  if (!FTableName.isEmpty())
    filter += QLatin1String("|SQL files (*.sql)|*.sql");
  return filter;
}

bool TMyDBGrid::SaveAs(QString& AFileName, const QString& AFilter, int AFilterIndex, bool AShowMessage)
{
  TFileDialogRequest request;
  request.Owner = this;
  request.Save = true;
  request.FileName = AFileName.isEmpty() ? QStringLiteral("Data") : AFileName;
  request.Filter = AFilter.isEmpty() ? StandardFilter() : AFilter;
  // AFilterIndex counts from 0, the dialog's filter index from 1.
  request.FilterIndex = AFilterIndex + 1;
  const std::vector<TFileFilterEntry> entries = ParseFileFilter(request.Filter);
  // Turns a filter's pattern into its extension: index 3 of the standard filter, "*.csv", gives
  // ".csv". An index outside the list gives an empty text.
  const auto extension = [&](int AIndex) {
    return AIndex >= 1 && AIndex <= int(entries.size()) ? QString(entries[size_t(AIndex - 1)].Pattern).remove(QLatin1Char('*')).toLower()
                                                         : QString();
  };
  // The dialog takes the default extension without its dot, so ".gd" becomes "gd".
  request.DefaultExt = extension(1).mid(1);
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted)
    return false;
  const QString ext = extension(answer.FilterIndex);
  QString fileName = answer.FileName;
  // "Data" saved as CSV becomes "Data.csv". An empty extension is contained in every name and adds
  // nothing.
  if (!fileName.toLower().contains(ext))
    fileName += ext;
  // Handed back before writing, so the caller has the chosen name even when the export fails.
  AFileName = fileName;
  bool sql = false;
  QString altered;
  try
  {
    QSaveFile file(fileName);
    std::unique_ptr<TGridExportWriter> writer = CreateGridExportWriter(ext, file);
    // An extension without a writer means SQL when the grid has a table name, and is refused
    // otherwise.
    sql = !writer && !FTableName.isEmpty();
    if (!writer && !sql)
      throw Exception(QStringLiteral("Files of the type %1 cannot be written.").arg(ext));
    if (writer)
      WriteFile(file, *writer);
    // Asked after WriteFile, as the count builds up while the rows are written.
    if (writer && writer->AlteredValues() > 0)
      altered = QLatin1String("\n\n") + writer->AlteredNote().arg(writer->AlteredValues());
  }
  catch (const Exception& e)
  {
    ShowInfoMessage(QStringLiteral("Unable to save file.\n\n") + e.Message());
    return false;
  }
  // The SQL export's errors reach the caller: they come from the server or the file.
  if (sql)
    ExportToSQL(fileName);
  if (AShowMessage)
    ShowInfoMessage(QStringLiteral("Data saved to file ") + fileName + altered);
  return true;
}

void TMyDBGrid::WriteFile(QSaveFile& AFile, TGridExportWriter& AWriter)
{
  // Opened before the columns are hidden, so a failure here leaves the grid as it was.
  if (!AFile.open(QIODevice::WriteOnly))
    throw EFCreateError(AFile.fileName(), AFile.errorString());
  SetUncheckedColumsVisible(false);
  try
  {
    ExportRows(AWriter);
  }
  catch (...)
  {
    // The columns must come back whatever the export threw, or the grid would go on without them.
    SetUncheckedColumsVisible(true);
    throw;
  }
  SetUncheckedColumsVisible(true);
  // A QSaveFile replaces its target only on commit. An exception before this point discards the
  // new data and leaves an existing file as it was.
  if (!CommitWhole(AFile))
    throw EFCreateError(AFile.fileName(), AFile.errorString());
}

std::vector<TGridExportColumn> TMyDBGrid::ExportColumns() const
{
  // Visibility is what decides, so WriteFile leaves unchecked columns out by hiding them first,
  // while the clipboard methods, which hide nothing, copy them too. Blob columns need
  // dghExportBlobFields.
  std::vector<TGridExportColumn> columns;
  for (const auto& column : Columns())
    if (column->Visible() && column->Field() && (!column->Field()->IsBlob() || OptionsEh().Contains(dghExportBlobFields)))
      columns.push_back({column->FieldName(), column->Title().Caption(), column->Width()});
  return columns;
}

void TMyDBGrid::ExportRows(TGridExportWriter& AWriter)
{
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active())
    throw Exception(QStringLiteral("The grid shows no data."));
  auto* query = dynamic_cast<TIBCQuery*>(dataSet);
  // The grid's own rows are written when some are selected, when the data set is no query, or when
  // its order or filter exists only in memory. Otherwise the statement runs again below.
  if (Selection().Rows().Count() > 0 || !query || ShowsItsOwnRows(*dataSet))
  {
    // Selected rows are already in memory; for a full export the rest has to be fetched first.
    if (Selection().Rows().Count() == 0)
      dataSet->FetchRemaining();
    WriteDataSetRows(*dataSet, AWriter, false);
    return;
  }
  // Every row of the statement, also those the grid has not fetched, one at a time.
  TIBCQuery all(query->Connection());
  // The same transaction and parameter values, so that the second run sees what the grid's query
  // sees, its uncommitted changes included.
  all.SetTransaction(query->Transaction());
  all.SetSQL(query->FinalSQL());
  all.Params().AssignValues(query->Params());
  all.SetUniDirectional(true);
  all.Open();
  AWriter.Begin(all, ExportColumns());
  for (; !all.Eof(); all.Next())
    AWriter.WriteRow();
  AWriter.End();
  all.Close();
}

// Writes the selected rows if there are any. With none selected it writes the current record alone
// when ACurrentOnly is set, and every row otherwise. Rows go out in display order, not in the
// order of selection.
void TMyDBGrid::WriteDataSetRows(TDataSet& ADataSet, TGridExportWriter& AWriter, bool ACurrentOnly)
{
  const bool chosen = Selection().Rows().Count() > 0;
  AWriter.Begin(ADataSet, ExportColumns());
  if (ACurrentOnly && !chosen)
  {
    // An empty data set still gets Begin and End, so the output is complete but without rows.
    if (!ADataSet.IsEmpty())
      AWriter.WriteRow();
    AWriter.End();
    return;
  }
  const TControlsDisabled disabled(ADataSet);
  const int position = ADataSet.RecNo();
  for (int row = 0; row < ADataSet.DisplayRowCount(); ++row)
  {
    if (chosen && !Selection().Rows().Contains(ADataSet.RowBookmark(row)))
      continue;
    ADataSet.SetRecNo(row + 1);
    AWriter.WriteRow();
  }
  AWriter.End();
  // A number of 0 or less stands for no current record to return to.
  if (position > 0)
    ADataSet.SetRecNo(position);
}

QString TMyDBGrid::QuoteIdentifier(const QString& AName) const
{
  const QString name = Trim(AName);
  // Words of the editor's keyword list that Firebird does not reserve.
  if (name == QLatin1String("FIRSTNAME") || name == QLatin1String("LASTNAME"))
    return name;
  // A name stays bare only if it passes all three tests: CITY2 does, while City has lower-case
  // letters and is delimited, as its case would be lost otherwise. The keyword list may be absent.
  if (IsBareIdentifier(name) && !IsFirebirdReservedWord(name) && !(FSQLKeyWords && FSQLKeyWords->IndexOf(name) >= 0))
    return name;
  return SQLDelimitedIdentifier(name);
}

QString TMyDBGrid::FieldToSQLValue(const TField& AField) const
{
  // A text of character set NONE that is no text of the connection goes in as its bytes,
  // which its characters would not give back.
  const auto* query = dynamic_cast<const TIBCQuery*>(&AField.DataSet());
  QString literal;
  // Only a TIBCQuery can give the exact value; a field of another data set goes in with its plain
  // value. Blob contents depend on the same option as in ExportColumns.
  AppendSQLFieldLiteral(literal, AField, query ? query->ExactValue(AField.Index()) : AField.Value(),
                        OptionsEh().Contains(dghExportBlobFields));
  return literal;
}

void TMyDBGrid::ExportToSQL(const QString& AFileName)
{
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active())
    throw Exception(QStringLiteral("The grid shows no data."));
  const bool chosen = Selection().Rows().Count() > 0;
  auto* query = dynamic_cast<TIBCQuery*>(dataSet);
  std::unique_ptr<TIBCQuery> table;
  // Serves only the progress display; it does not limit the rows written.
  qint64 expected = Selection().Rows().Count();
  // The search's choice of rows has no WHERE clause: those rows are the grid's own.
  const bool searched = dataSet->Filtered() && dataSet->OnFilterRecord;
  // Reading the table anew gives all of its columns and rows, whatever the grid's statement
  // selects. Selected rows, a search, another kind of data set or the table name tested here make
  // the export use the grid's data set instead.
  if (FTableName != QLatin1String("Reredure") && !chosen && query && !searched)
  {
    // The table anew, through the filter the grid shows it with.
    table = std::make_unique<TIBCQuery>(query->Connection());
    table->SetTransaction(query->Transaction());
    table->SetUniDirectional(true);
    const QString from = SQLDelimitedIdentifier(FTableName) + FilterClause(*dataSet);
    // Counted first, because a query read forward only does not know its number of rows before the
    // end.
    table->SetSQL(QStringLiteral("SELECT COUNT(1) AS RECORDCOUNT FROM ") + from);
    table->Open();
    expected = table->FieldByName(QStringLiteral("RECORDCOUNT")).AsLargeInt();
    table->Close();
    table->SetSQL(QStringLiteral("SELECT * FROM ") + from);
    table->Open();
  }
  // Opened only after the queries have succeeded, so an error from the server comes before the
  // file is touched.
  QSaveFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EFCreateError(AFileName, file.errorString());
  // UTF-8 without a byte order mark, which isql-fb reads as the start of the first
  // statement and refuses.
  QByteArray buffer;
  const auto flush = [&] {
    if (file.write(buffer) != buffer.size())
      throw EWriteError(file.errorString());
    buffer.clear();
  };
  WriteSQLRows(table ? *table : *dataSet, chosen, expected, [&](const QByteArray& AStatement) {
    buffer += AStatement;
    // Statements are gathered to 65536 bytes before they are written, which spares a write for
    // each row.
    if (buffer.size() >= (1 << 16))
      flush();
  });
  // The rest that never reached the limit; without this the last rows would be missing from the
  // file.
  flush();
  if (!CommitWhole(file))
    throw EFCreateError(AFileName, file.errorString());
}

void TMyDBGrid::WriteSQLRows(TDataSet& ADataSet, bool AChosen, qint64 AExpected, const std::function<void(const QByteArray&)>& AWrite)
{
  TProgressDialog progress(this, 0, 100, QStringLiteral("Exporting..."), false, false);
  // This dialog shows its gauge in place of the progress bar.
  progress.ProgressBar->hide();
  progress.Gauge->show();
  progress.show();
  // The three lists run in step: entry i of each belongs to the same column, so a field left out
  // must be left out of all of them.
  std::vector<const TField*> fields;
  std::vector<bool> uuids;
  QStringList names;
  // Read-only is looked up in the grid's data set, as ADataSet may be the table read anew.
  const TDataSet* shown = DataSet();
  for (int i = 0; i < ADataSet.FieldCount(); ++i)
  {
    const TField& field = ADataSet.Fields(i);
    // A column the grid holds read-only (computed by the table, or shown beside its own
    // columns) takes no value: the server refuses it or does not know it.
    if (const TField* own = shown ? shown->FindField(field.FieldName()) : nullptr; own && own->ReadOnly())
      continue;
    fields.push_back(&field);
    // The UUID names are applied only to the grid's own data set; fields of the table read anew
    // are written without the conversion.
    uuids.push_back(&ADataSet == shown && FUUIDFields.contains(field.FieldName()));
    names.append(QuoteIdentifier(field.FieldName()));
  }
  const QString head = QStringLiteral("INSERT INTO ") + QuoteIdentifier(FTableName) + QLatin1String(" (") + names.join(QLatin1String(", ")) +
                       QLatin1String(") VALUES (");
  // For 1000 rows the step is 10, and the gauge moves at rows 1, 11, 21 and so on, 100 times in
  // all. Below 100 rows the step is 0, the threshold stays at 0 and every row moves the gauge by
  // one.
  const qint64 step = AExpected / 100;
  qint64 threshold = 0;
  qint64 written = 0;
  const auto writeRow = [&] {
    QString statement = head;
    for (size_t i = 0; i < fields.size(); ++i)
    {
      if (i > 0)
        statement += QLatin1String(", ");
      const QString value = FieldToSQLValue(*fields[i]);
      // A NULL is written bare, without the conversion around it.
      statement += uuids[i] && !fields[i]->IsNull() ? QLatin1String("CHAR_TO_UUID(") + value + QLatin1Char(')') : value;
    }
    statement += QLatin1String(");\r\n");
    AWrite(statement.toUtf8());
    if (threshold < ++written)
    {
      progress.GaugeAddProgress(1);
      threshold += step;
    }
  };
  // A query read forward only is already at its first row and cannot go back, so it is read
  // straight through with no position to save.
  if (const auto* query = dynamic_cast<const TIBCQuery*>(&ADataSet); query && query->UniDirectional())
  {
    for (; !ADataSet.Eof(); ADataSet.Next())
      writeRow();
    return;
  }
  const TControlsDisabled disabled(ADataSet);
  const TBookmark position = ADataSet.GetBookmark();
  const auto restore = [&] {
    if (position >= 0 && ADataSet.BookmarkValid(position))
      ADataSet.GotoBookmark(position);
  };
  try
  {
    // Selected rows are found by their place on display and made current one by one, since
    // FieldToSQLValue reads the current record.
    if (AChosen)
      for (int row = 0; row < ADataSet.DisplayRowCount(); ++row)
      {
        if (!Selection().Rows().Contains(ADataSet.RowBookmark(row)))
          continue;
        ADataSet.SetRecNo(row + 1);
        writeRow();
      }
    else
      for (ADataSet.First(); !ADataSet.Eof(); ADataSet.Next())
        writeRow();
  }
  catch (...)
  {
    // The user's record comes back after a failed write as well.
    restore();
    throw;
  }
  restore();
}

void TMyDBGrid::CopyToClipboard(const TGridClipboardFormats& AFormats)
{
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active())
    return;
  struct TKind
  {
    TGridClipboardFormat Format;
    const char* Extension;
    const char* MimeType;
  };
  // Each format is made by the file writer of its extension, so a copy has the form of a saved
  // file. Formats may share a MIME type, as the two plain texts do.
  static const TKind kinds[] = {{gcfText, ".txt", "text/plain"}, {gcfUnicodeText, ".txt", "text/plain"}, {gcfCSV, ".csv", "text/csv"},
                                {gcfRTF, ".rtf", "text/rtf"}, {gcfGridData, ".gd", GridDataMimeType},
                                {gcfXML, ".xls", "application/x-qt-windows-mime;value=\"XML Spreadsheet\""}};
  auto data = std::make_unique<QMimeData>();
  for (const TKind& kind : kinds)
  {
    // A MIME type already filled is not written again: asking for both gcfText and gcfUnicodeText
    // produces the text once.
    if (!AFormats.Contains(kind.Format) || data->hasFormat(QLatin1String(kind.MimeType)))
      continue;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    std::unique_ptr<TGridExportWriter> writer = CreateGridExportWriter(QLatin1String(kind.Extension), buffer);
    // With no rows selected, only the current record is copied.
    WriteDataSetRows(*dataSet, *writer, true);
    // The byte order mark belongs at the start of a file; on the clipboard it would be pasted as a
    // character of the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
      bytes.remove(0, 3);
    data->setData(QLatin1String(kind.MimeType), bytes);
  }
  // The clipboard takes ownership of the data, hence release().
  QGuiApplication::clipboard()->setMimeData(data.release());
}

QString TMyDBGrid::CopiedTitleLine()
{
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active())
    return QString();
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  const std::unique_ptr<TGridExportWriter> writer = CreateGridExportWriter(QStringLiteral(".txt"), buffer);
  // Begin and End with no row between them leave just what the text writer puts around the rows,
  // for the same columns that CopyToClipboard uses.
  writer->Begin(*dataSet, ExportColumns());
  writer->End();
  return QString::fromUtf8(bytes.startsWith("\xEF\xBB\xBF") ? bytes.mid(3) : bytes);
}

// Answers false, with nothing changed, when the clipboard holds no grid data, the data set is not
// active or a column is unknown to it, so the caller can try another way of pasting.
bool TMyDBGrid::PasteGridData()
{
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  TDataSet* dataSet = DataSet();
  if (!data || !data->hasFormat(QLatin1String(GridDataMimeType)) || !dataSet || !dataSet->Active())
    return false;
  QByteArray bytes = data->data(QLatin1String(GridDataMimeType));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  // Rows of other column names are the caller's to paste by position.
  const TGridDataReader reader(buffer);
  for (const TGridDataColumn& column : reader.Columns())
    if (!dataSet->FindField(column.Name))
      return false;
  // The reader above has moved through the buffer, and the import starts again from the beginning.
  buffer.seek(0);
  BeginLayout();
  // Ends the layout on every way out, also when the import throws; the exception itself goes on to
  // the caller.
  const auto end = qScopeGuard([this] { EndLayout(); });
  ImportGridData(buffer, *dataSet, false);
  return true;
}

bool TMyDBGrid::LoadFromFile(bool AClear)
{
  TFileDialogRequest request;
  request.Owner = this;
  request.Filter = QStringLiteral("Grid data files (*.gd)|*.gd");
  request.DefaultExt = QStringLiteral("gd");
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted)
    return false;
  // From here each way out has to call EndLayout once: the handler below does so for a failure,
  // the end of the method for success.
  BeginLayout();
  try
  {
    TDataSet* dataSet = DataSet();
    if (!dataSet || !dataSet->Active())
      throw Exception(QStringLiteral("The grid shows no data."));
    QFile file(answer.FileName);
    if (!file.open(QIODevice::ReadOnly))
      throw EFOpenError(answer.FileName, file.errorString());
    // At the start of the data set the new record goes in front, elsewhere at the end.
    if (dataSet->Bof())
      dataSet->Insert();
    else
      dataSet->Append();
    SetSelectedIndex(0);
    ImportGridData(file, *dataSet, AClear);
    dataSet->First();
  }
  catch (const Exception& e)
  {
    EndLayout();
    ShowInfoMessage(QStringLiteral("Unable to load file.\n\n") + e.Message());
    return false;
  }
  EndLayout();
  return true;
}

// --- indicator title menu -------------------------------------------------------------------------

void TMyDBGrid::BuildIndicatorTitleMenu(QMenu*& AMenu)
{
  if (AMenu)
  {
    const QList<QAction*> actions = AMenu->actions();
    // An existing menu is emptied and refilled, so the pointer others hold stays good.
    // removeAction only takes the entry out of the menu; the action still has to be deleted.
    for (qsizetype i = actions.size() - 1; i >= 0; --i)
    {
      AMenu->removeAction(actions[i]);
      delete actions[i];
    }
  }
  else
    AMenu = new QMenu(this);
  // Left only now, so that AMenu is a valid, empty menu even when the title button is off.
  if (!IndicatorTitle().TitleButton)
    return;
  const auto add = [&](const QString& AText, int AImage, const std::function<void()>& AAction) {
    QAction* action = AMenu->addAction(AText);
    if (FPopupMenuImages && AImage >= 0)
      action->setIcon(FPopupMenuImages->Icon(AImage));
    // The action is captured by value, because the reference ends with this call while the
    // connection lives as long as the menu entry.
    QObject::connect(action, &QAction::triggered, this, [this, AAction] { RunAction(AAction); });
  };
  const bool saveAs = IndicatorOptions().Contains(gioShowSaveAs);
  if (IndicatorOptions().Contains(gioShowRowselCheckboxesEh))
  {
    add(MenuText("Select all", ShortCut('A', false, true, false)), 57, [this] {
      // Asked when the entry is chosen, not when the menu is built, as the data set may have
      // changed in between.
      if (DataSet() && !DataSet()->IsEmpty())
        SelectAll();
    });
    add(MenuText("Select invert", ShortCut('A', true, true, false)), 57, [this] {
      if (DataSet() && !DataSet()->IsEmpty())
        SelectInverse();
    });
    add(MenuText("Unselect all", ShortCut('D', false, true, false)), 57, [this] { UnselectAll(); });
    // A separator only when another group follows.
    if (saveAs || OnRestoreOriginalGridColumnWidths)
      AMenu->addSeparator();
  }
  if (OnRestoreOriginalGridColumnWidths)
  {
    add(QStringLiteral("Restore default column widths"), -1, [this] {
      // Tested again, since the handler may have been taken away while the menu was open, and
      // calling an empty std::function throws.
      if (OnRestoreOriginalGridColumnWidths)
        OnRestoreOriginalGridColumnWidths(*this);
    });
    AMenu->addSeparator();
  }
  if (saveAs)
    add(QStringLiteral("Save..."), 20, [this] {
      // With an empty name and filter, SaveAs proposes "Data" and offers the standard file types.
      QString fileName;
      SaveAs(fileName, QString(), 0, true);
    });
}

// --- keys, paste and the float editor ------------------------------------------------------------

void TMyDBGrid::KeyDown(int& AKey, Qt::KeyboardModifiers AShift)
{
  // The selection keys work only while the row check boxes are offered; otherwise the key is left
  // as it came.
  if (!IndicatorOptions().Contains(gioShowRowselCheckboxesEh))
    return;
  // Drops modifiers such as the keypad's, which would make the exact comparisons below fail. Space
  // is taken with any modifiers.
  const Qt::KeyboardModifiers modifiers = AShift & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  std::function<void()> action;
  if (AKey == Qt::Key_Space)
    action = [this] { SelectCurrentRow(); };
  else if (AKey == Qt::Key_A && modifiers == Qt::KeyboardModifiers(Qt::ControlModifier))
    action = [this] { SelectAll(); };
  else if (AKey == Qt::Key_A && modifiers == (Qt::ControlModifier | Qt::ShiftModifier))
    action = [this] { SelectInverse(); };
  else if (AKey == Qt::Key_D && modifiers == Qt::KeyboardModifiers(Qt::ControlModifier))
    action = [this] { UnselectAll(); };
  if (!action)
    return;
  // Cleared before the action runs, so the key counts as used even if the action throws.
  AKey = 0;
  action();
}

bool TMyDBGrid::CurrentColumnIsFloat() const
{
  const TDBGridColumn* column = CurrentColumn();
  return column && column->Field() && dynamic_cast<const TFloatField*>(column->Field());
}

void TMyDBGrid::KeyPress(QString& AKey)
{
  if (AKey == QString(QChar(6)))
  {
    AKey.clear();
    return;
  }
  // While a float cell is edited, a blank or a second comma is dropped: after "1,5" another comma
  // goes nowhere. The return keeps every other key for the editor, so none starts a search.
  if (EditorMode() && CurrentColumnIsFloat())
  {
    if (AKey == QLatin1String(" ") || (AKey == QLatin1String(",") && InplaceEditor()->text().contains(QLatin1Char(','))))
      AKey.clear();
    return;
  }
  // In a grid that selects whole rows, a typed character starts a search. Blanks and control
  // characters have codes up to 32 and are left out, as is anything typed with Ctrl.
  if (SearchPanelVisible() && Options().Contains(dgRowSelect) && !AKey.isEmpty() && AKey[0].unicode() > 32 &&
      !KeyModifiers().testFlag(Qt::ControlModifier))
  {
    // The typed character becomes the search text and is applied before the focus moves; the key
    // is then cleared so that the grid does not handle it too.
    SearchPanel().SetSearchingText(AKey);
    SearchPanel().ApplySearchFilter();
    SearchPanel().SetFocusToEdit();
    SearchPanel().ClearSelection();
    AKey.clear();
  }
}

void TMyDBGrid::PasteFromClipboard()
{
  if (!ReadOnly() && Options().Contains(dgEditing))
    ShowEditor();
  // No editor opens in a read-only grid, and then nothing is pasted.
  if (QLineEdit* editor = InplaceEditor())
    editor->paste();
}

bool TMyDBGrid::IsValidEditText(const TField& AField, const QString& AText) const
{
  // The base grid's rules come first and can only be narrowed here. For a float field "1,5"
  // passes, while "1,5,2" with two commas and "1 5" with a blank are refused.
  if (!TDBGrid::IsValidEditText(AField, AText))
    return false;
  // A float cell takes no blank and one comma at most, typed or pasted.
  return !dynamic_cast<const TFloatField*>(&AField) || (!AText.contains(QLatin1Char(' ')) && AText.count(QLatin1Char(',')) <= 1);
}

void TMyDBGrid::InplaceEditorCreated(QLineEdit& AEditor)
{
  // Without a popup menu of the grid the editor keeps its own context menu.
  if (!PopupMenu())
    return;
  AEditor.setContextMenuPolicy(Qt::CustomContextMenu);
  QObject::connect(&AEditor, &QWidget::customContextMenuRequested, this, [this, &AEditor](const QPoint& APos) {
    // Asked again at each request, as the grid's menu may have been removed since the editor was
    // made.
    if (PopupMenu())
      PopupMenu()->popup(AEditor.mapToGlobal(APos));
  });
}

void TMyDBGrid::BeforePaint()
{
  const TSkinManager* skin = TSkinManager::Default();
  // The skin's colours must not overwrite the blended ones that UpdateSelectionColors sets while
  // the focus is outside the grid, so the method leaves them alone in that case.
  if (!skin || !skin->Active() || (FBlendSelectionWhenUnfocused && !isAncestorOf(QApplication::focusWidget())))
    return;
  SetSelectionColors(ColorToQColor(skin->GetHighLightColor()), ColorToQColor(skin->GetHighLightFontColor()));
}

void TMyDBGrid::ShowError(const QString& AMessage)
{
  ShowErrorMessage(AMessage);
}

// --- search filter -------------------------------------------------------------------------------

void TMyDBGrid::PrepareSearchWords()
{
  const QString text = SearchPanel().SearchingText();
  // FilterSearchRecord calls this for every record, so the text is split only when it has changed.
  if (FSearchWordsReady && text == FSearchText)
    return;
  FSearchWordsReady = true;
  FSearchText = text;
  // Upper-cased in the same way as the cell texts, which makes the search ignore case. "ab  12"
  // gives the words AB and 12 with the number flags false and true; the double blank makes no
  // empty word.
  FSearchWords = QLocale().toUpper(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
  FSearchWordIsNumber.clear();
  for (const QString& word : FSearchWords)
    FSearchWordIsNumber.push_back(IsDigitsOnly(word));
}

QString TMyDBGrid::FoldedSearchText(TBookmark ABookmark, size_t AColumn, size_t AColumns, const QString& AText)
{
  // Bounded, so that searching a large result does not hold a second copy of its texts.
  constexpr size_t MaxFoldedTexts = 256 * 1024;
  // One slot for each cell: with 5 searched columns, column 2 of bookmark 3 has slot 3 * 5 + 2 =
  // 17.
  const size_t slot = size_t(ABookmark) * AColumns + AColumn;
  // Cells without a slot are upper-cased anew on every call; the result is the same, only slower.
  if (ABookmark < 0 || slot >= MaxFoldedTexts)
    return QLocale().toUpper(AText);
  // Grows to at least double, up to the limit, so that going through the records does not resize
  // at each step: slot 17 in an empty list makes 18 entries, slot 18 then makes 36.
  if (slot >= FFoldedTexts.size())
    FFoldedTexts.resize(std::min(MaxFoldedTexts, std::max(slot + 1, FFoldedTexts.size() * 2)));
  TFoldedText& folded = FFoldedTexts[slot];
  // The kept text is compared as well, because an edited cell or another set of searched columns
  // can bring a different text to the same slot.
  if (!folded.Ready || folded.Text != AText)
  {
    folded.Text = AText;
    folded.Folded = QLocale().toUpper(AText);
    folded.Ready = true;
  }
  return folded.Folded;
}

std::vector<const TDBGridColumn*> TMyDBGrid::SearchedColumns() const
{
  // Selected columns come first, then the named ones, then all visible ones. A named column is
  // searched even while hidden, and a name without a column is skipped.
  std::vector<const TDBGridColumn*> columns;
  if (Selection().SelectionType() == gstColumns)
    for (int index : Selection().Columns())
      columns.push_back(&Columns().Items(index));
  else if (!FSearchColumns.isEmpty())
  {
    for (const QString& name : FSearchColumns)
      if (const TDBGridColumn* column = Columns().FindColumn(name))
        columns.push_back(column);
  }
  else
    for (const auto& column : Columns())
      if (column->Visible())
        columns.push_back(column.get());
  // Applies to all three choices, so even a selected column is dropped when it is not searchable.
  std::erase_if(columns, [](const TDBGridColumn* AColumn) { return !AColumn->Searchable(); });
  return columns;
}

bool TMyDBGrid::FilterSearchRecord(TDataSet& ADataSet)
{
  // A record handler that was there before the search has the first word, and its refusal is
  // final.
  if (const auto& previous = SavedFilterRecord())
  {
    bool accept = true;
    previous(ADataSet, accept);
    if (!accept)
      return false;
  }
  // A marked record stays in view whatever the search text says.
  if (!FCheckBoxSelectionField.isEmpty())
    if (const TField* marking = ADataSet.FindField(FCheckBoxSelectionField); marking && marking->Text() == FCheckBoxSelectionValue)
      return true;
  const std::vector<const TDBGridColumn*> columns = SearchedColumns();
  PrepareSearchWords();
  // With the search off or its text blank, every record that came this far is shown.
  if (!FFiltered || FSearchWords.isEmpty())
    return true;
  // Each word must be found in some column, but the words may lie in different ones: "SMITH 12"
  // accepts a record with SMITH in one column and 12 in another.
  std::vector<bool> matched(size_t(FSearchWords.size()), false);
  qsizetype left = FSearchWords.size();
  const TBookmark bookmark = ADataSet.GetBookmark();
  for (size_t c = 0; c < columns.size(); ++c)
  {
    const TDBGridColumn* column = columns[c];
    // A lookup whose source is not active has no text to search.
    if (column->Lookup() && !column->Lookup()->Active())
      continue;
    QString text;
    try
    {
      text = FoldedSearchText(bookmark, c, columns.size(), column->CurrentDisplayText());
    }
    catch (const Exception&)
    {
      // A value that cannot be read takes no part in the search.
      continue;
    }
    const bool numberColumn = !column->Lookup() && IsNumberKind(*column->Field());
    const bool digitsOnly = IsDigitsOnly(text);
    for (qsizetype i = 0; i < FSearchWords.size(); ++i)
    {
      if (matched[size_t(i)])
        continue;
      const qsizetype position = text.indexOf(FSearchWords[i]);
      // A word of digits matches a number only from its start, alone or among other
      // words, so that adding a word never widens what a number matches.
      const bool fromStart = FSearchWordIsNumber[size_t(i)] &&
                             (FSearchNumbersAlwaysFromStart || (FSearchNumbersFromStart && (numberColumn || digitsOnly)));
      // With FSearchNumbersFromStart, 12 matches 1234 in a number column at position 0 but not
      // 512, where it stands at 1. In a text such as "A 512" it matches, unless
      // FSearchNumbersAlwaysFromStart is set.
      if (position == 0 || (position > 0 && !fromStart))
      {
        matched[size_t(i)] = true;
        // The last missing word ends the search, so the remaining columns are not read.
        if (--left == 0)
          return true;
      }
    }
  }
  // At least one word was found in no column.
  return false;
}

namespace {

void UpdateSelectionColors(TMyDBGrid& AGrid)
{
  if (AGrid.isAncestorOf(QApplication::focusWidget()))
  {
    // With the focus inside the grid, invalid colours take the place of the blend.
    AGrid.SetSelectionColors(QColor(), QColor());
  }
  else
  {
    const QPalette palette = AGrid.palette();
    const QColor highlight = palette.color(QPalette::Highlight);
    const QColor base = palette.color(QPalette::Base);
    // Each channel is the mean of highlight and base: 0 and 255 give 127. The selection stays
    // visible but paler.
    AGrid.SetSelectionColors(QColor((highlight.red() + base.red()) / 2, (highlight.green() + base.green()) / 2,
                                    (highlight.blue() + base.blue()) / 2),
                             palette.color(QPalette::Text));
  }
  AGrid.View().viewport()->update();
}

} // namespace

QMetaObject::Connection BlendSelectionWhenUnfocused(TMyDBGrid& AGrid)
{
  // The flag goes first, as BeforePaint reads it to decide whether the skin's colours apply.
  AGrid.SetBlendSelectionWhenUnfocused(true);
  // Called once by hand, because the signal comes only with the next change of focus.
  UpdateSelectionColors(AGrid);
  // With the grid as context object the connection ends when the grid is destroyed, so the
  // captured reference is not used after that. The caller can use the returned connection to end
  // it earlier.
  return QObject::connect(qApp, &QApplication::focusChanged, &AGrid, [&AGrid] { UpdateSelectionColors(AGrid); });
}
