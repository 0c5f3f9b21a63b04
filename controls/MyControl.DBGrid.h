#pragma once

#include "platform/DBGrid.h"
#include "platform/DataSet.Types.h"
#include "platform/GridClipboardFormat.h"

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

class QSaveFile;
class TCustomImageList;
class TGridExportWriter;
struct TGridExportColumn;
class TStrings;

// The data grid of every result, object-data and list view: the platform grid with the
// program's defaults, a selection toolkit with its keys and menu, a search that
// matches words across columns and numbers from their start, typing that starts a
// search, input rules for float cells, paste into the cell editor, and routines that
// address a column by its field name.
class TMyDBGrid : public TDBGrid
{
public:
  explicit TMyDBGrid(QWidget* AOwner = nullptr);

  bool AutoSized() const noexcept { return FAutoSized; }
  void SetAutoSized(bool AValue) { FAutoSized = AValue; }
  // Records whose field of this name holds this text pass every search.
  const QString& CheckBoxSelectionField() const noexcept { return FCheckBoxSelectionField; }
  void SetCheckBoxSelectionField(const QString& AValue) { FCheckBoxSelectionField = AValue; }
  const QString& CheckBoxSelectionValue() const noexcept { return FCheckBoxSelectionValue; }
  void SetCheckBoxSelectionValue(const QString& AValue) { FCheckBoxSelectionValue = AValue; }
  // The search panel filters the rows; off, every row passes.
  bool Filtered() const noexcept { return FFiltered; }
  void SetFiltered(bool AValue) { FFiltered = AValue; }
  bool SearchNumbersFromStart() const noexcept { return FSearchNumbersFromStart; }
  void SetSearchNumbersFromStart(bool AValue) { FSearchNumbersFromStart = AValue; }
  bool SearchNumbersAlwaysFromStart() const noexcept { return FSearchNumbersAlwaysFromStart; }
  void SetSearchNumbersAlwaysFromStart(bool AValue) { FSearchNumbersAlwaysFromStart = AValue; }
  // The columns the search looks at, by field name; empty: the visible columns.
  const QStringList& SearchColumns() const noexcept { return FSearchColumns; }
  void SetSearchColumns(const QStringList& AValue) { FSearchColumns = AValue; }
  // Words that force quoting in the SQL export; not owned.
  TStrings* SQLKeyWords() const noexcept { return FSQLKeyWords; }
  void SetSQLKeyWords(TStrings* AValue) { FSQLKeyWords = AValue; }
  // The table of the SQL export; empty: no SQL export.
  const QString& TableName() const noexcept { return FTableName; }
  void SetTableName(const QString& AValue) { FTableName = AValue; }
  // Fields that show sixteen octets as UUID text: the SQL export of the grid's own rows
  // writes them back as octets.
  const QStringList& UUIDFields() const noexcept { return FUUIDFields; }
  void SetUUIDFields(const QStringList& AValue) { FUUIDFields = AValue; }
  // Images of the indicator title's menu; not owned.
  TCustomImageList* PopupMenuImages() const noexcept { return FPopupMenuImages; }
  void SetPopupMenuImages(TCustomImageList* AValue) { FPopupMenuImages = AValue; }

  // True only while OnSelectionChanged runs for the bulk change of that name.
  bool SelectedAll() const noexcept { return FSelectedAll; }
  bool SelectedInverse() const noexcept { return FSelectedInverse; }
  bool UnselectedAll() const noexcept { return FUnselectedAll; }

  void SelectAll();
  void SelectInverse();
  void UnselectAll();
  // Toggles the current row, when OnSelectionAllowed (if set) allows it.
  void SelectCurrentRow();
  // Chooses exactly the rows whose field AName has the text ACheckedValue; raises no
  // selection event.
  void SetRowSelCheckBoxesByFieldName(const QString& AName, const QString& ACheckedValue);
  // These find the column of the field and change it; nothing without one.
  void SetCaptionByFieldName(const QString& AName, const QString& ACaption);
  void SetColorByFieldName(const QString& AName, TColor AColor);
  void SetFooterValueByFieldName(const QString& AName, const QString& AValue);
  void SetVisibleByFieldName(const QString& AName, bool AVisibility);
  // Every column whose title is unchecked gets this visibility.
  void SetUncheckedColumsVisible(bool AValue);
  void DefaultApplySorting() override;
  // Saves the rows to a file the user picks: AFilter empty gives the standard filter,
  // AFilterIndex counts from 0; AFileName comes back as the chosen path. True when a
  // file was written; a failure leaves an older file of that name as it was. The message
  // after success also tells of values the file type could not hold as they were.
  virtual bool SaveAs(QString& AFileName, const QString& AFilter, int AFilterIndex, bool AShowMessage);
  // Loads a grid-data file the user picks into the data set, from a new record on, or
  // with AClear over the records from the first. True when the file was loaded.
  bool LoadFromFile(bool AClear);
  // Appends the rows of grid data on the clipboard to the data set, by column name;
  // false when the clipboard holds none or a column the data set does not have.
  bool PasteGridData();
  // Puts the chosen rows, or the current one, on the clipboard in the formats given,
  // written as the file types of the same names are.
  void CopyToClipboard(const TGridClipboardFormats& AFormats);
  // The line of titles, with its break, that the text of such a copy begins with.
  QString CopiedTitleLine();
  // The file types SaveAs offers when given no filter.
  QString StandardFilter() const;
  // Writes the rows as INSERT statements into TableName, one a line, to the file: the
  // chosen rows, else with TableName "Reredure" or while the search filters the rows
  // every row the data set shows, else every row of the table that the data set's
  // filter passes, read anew. Errors of the server and of the file are raised; an
  // older file of the name stays whole then.
  void ExportToSQL(const QString& AFileName);
  // The name bare where Firebird reads it so (upper-case letters, digits, "$" and "_",
  // starting with a letter, no keyword), else in double quotes.
  QString QuoteIdentifier(const QString& AName) const;
  // The field's value in the current record as an SQL literal that gives it back.
  QString FieldToSQLValue(const TField& AField) const;

  std::function<void(TMyDBGrid& ASender)> OnAfterSort;
  std::function<void(TMyDBGrid& ASender)> OnAfterSelectAll;
  std::function<void(TMyDBGrid& ASender)> OnAfterSelectInverse;
  std::function<void(TMyDBGrid& ASender)> OnAfterUnselectAll;
  // When set, the indicator title's menu offers "Restore default column widths".
  std::function<void(TMyDBGrid& ASender)> OnRestoreOriginalGridColumnWidths;

  // Set by BlendSelectionWhenUnfocused: the skin's highlight then takes the selection
  // only while the grid has the focus.
  void SetBlendSelectionWhenUnfocused(bool AValue) { FBlendSelectionWhenUnfocused = AValue; }

protected:
  void KeyDown(int& AKey, Qt::KeyboardModifiers AShift) override;
  void KeyPress(QString& AKey) override;
  bool FilterSearchRecord(TDataSet& ADataSet) override;
  void PasteFromClipboard() override;
  bool IsValidEditText(const TField& AField, const QString& AText) const override;
  void InplaceEditorCreated(QLineEdit& AEditor) override;
  void BeforePaint() override;
  void ShowError(const QString& AMessage) override;

private:
  void BuildIndicatorTitleMenu(QMenu*& AMenu);
  // Runs a change of many rows with OnSelectionChanged detached, then calls it once with
  // AFlag set, and then AAfter.
  void BulkSelectionChange(bool& AFlag, const std::function<void()>& AChange,
                           const std::function<void(TMyDBGrid&)>& AAfter);
  bool CurrentColumnIsFloat() const;
  // Opens the file, writes the rows with the unchecked columns hidden, and replaces
  // any older file of the name with it.
  void WriteFile(QSaveFile& AFile, TGridExportWriter& AWriter);
  // Writes the chosen rows; with none chosen every row the data set shows when it sorts
  // or filters them itself, else every row of its statement read anew.
  void ExportRows(TGridExportWriter& AWriter);
  // The columns an export writes: the visible ones, BLOBs only with dghExportBlobFields.
  std::vector<TGridExportColumn> ExportColumns() const;
  // The chosen rows of the data set, or with none chosen all its rows or, with
  // ACurrentOnly, the current one.
  void WriteDataSetRows(TDataSet& ADataSet, TGridExportWriter& AWriter, bool ACurrentOnly);
  // Hands the statement of each of the data set's rows to AWrite: the chosen rows when
  // AChosen, else all from the first; the gauge counts them against AExpected.
  void WriteSQLRows(TDataSet& ADataSet, bool AChosen, qint64 AExpected, const std::function<void(const QByteArray&)>& AWrite);
  // The searched columns, in the order they are searched.
  std::vector<const TDBGridColumn*> SearchedColumns() const;
  void PrepareSearchWords();
  // The text in upper case, folded again only when the text of this record and column
  // differs from the one folded last time.
  QString FoldedSearchText(TBookmark ABookmark, size_t AColumn, size_t AColumns, const QString& AText);

  bool FAutoSized = false;
  QString FCheckBoxSelectionField;
  QString FCheckBoxSelectionValue;
  bool FFiltered = true;
  bool FSearchNumbersFromStart = true;
  bool FSearchNumbersAlwaysFromStart = false;
  QStringList FSearchColumns;
  TStrings* FSQLKeyWords = nullptr;
  QString FTableName;
  QStringList FUUIDFields;
  TCustomImageList* FPopupMenuImages = nullptr;
  bool FBlendSelectionWhenUnfocused = false;
  bool FSelectedAll = false;
  bool FSelectedInverse = false;
  bool FUnselectedAll = false;
  // The search text the words below were taken from.
  bool FSearchWordsReady = false;
  QString FSearchText;
  QStringList FSearchWords;
  std::vector<bool> FSearchWordIsNumber;
  // The searched texts of the records as last folded, by bookmark and searched column:
  // a search typed letter by letter folds a record's texts once, not at every letter.
  struct TFoldedText
  {
    QString Text;
    QString Folded;
    bool Ready = false;
  };
  std::vector<TFoldedText> FFoldedTexts;
};

// The chosen rows take the highlight while the grid has the focus, else the highlight
// blended half into the window colour; answers the connection that follows the focus.
QMetaObject::Connection BlendSelectionWhenUnfocused(TMyDBGrid& AGrid);
