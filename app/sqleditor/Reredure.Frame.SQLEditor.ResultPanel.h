#pragma once

#include <QColor>
#include <QString>
#include <QStyledItemDelegate>

#include <optional>

class QLocale;
class TDataSet;
class TField;
class TIBCQuery;
class TMyDBGrid;

// What the result panel of an editor tab shows of a result: the text table, the texts
// of NULL and BLOB cells, which editor a cell opens, and the stored panel height.
namespace SQLEditor {

// The result set as a text table: a line of names, a line of type texts and a line of
// dashes, then one line per record, every value padded to its column's width and
// followed by "|". Reads every record; the current record and the controls stay as
// they were.
QString ResultAsText(TDataSet& ADataSet);

// "(BLOB)  " and the size in decimal units: "999 B", "1.53 KB" (cut, not rounded, to
// two decimals, the locale's separator, trailing zeros dropped), "MB", "GB".
QString BlobSizeText(qint64 ASize, const QLocale& ALocale);

// A grid cell that is not drawn as its plain text: NULLs, and BLOBs by the options.
struct TResultCellText
{
  QString Text;
  // Drawn in the colours of a NULL.
  bool Null = false;
};
std::optional<TResultCellText> ResultCellText(const TDataSet& ADataSet, int ARow, const TField& AField, bool ABlobsAsText,
                                              bool ABlobSize, const QLocale& ALocale);

enum TResultCellEditor
{
  rceNone,
  rceBlobEditor, // binary BLOBs, read-only
  rceHexEditor   // fixed binary values but GUIDs
};
TResultCellEditor ResultCellEditorOf(const TField& AField);

// Whether an edited value of the field can be written back to exactly its own row: the
// result comes from one table and holds that table's primary key, or its RDB$DB_KEY,
// under the columns' own names. With the DB_KEY alone the query gets an update
// statement keyed by it. The key fields themselves are never written.
bool PrepareKeyedWriteBack(TIBCQuery& AQuery, const TField& AField);

// With BLOB sizes on, BLOB columns are made wide enough for the longest size text, which
// the column sizing does not measure.
void FitBlobSizeColumns(TMyDBGrid& AGrid);

// A height at APixelsPerInch as it would be at 96 dots per inch, to the nearest pixel.
int HeightAt96Dpi(int APixels, int APixelsPerInch);

// The colour of NULL texts: the window and text colours blended half and half.
QColor NullTextColor(const QColor& AWindow, const QColor& AText);

// Draws the result grid's NULL and BLOB cells; every other cell the grid's own
// delegate draws.
class TResultGridDelegate : public QStyledItemDelegate
{
public:
  TResultGridDelegate(TMyDBGrid& AGrid, QAbstractItemDelegate& AGridDelegate);

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;
  QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override;

private:
  TMyDBGrid& FGrid;
  QAbstractItemDelegate& FGridDelegate;
};

} // namespace SQLEditor
