// The result views of an editor tab: the text table, the drawing of NULL and BLOB cells
// and the choice of a cell's editor.
#include "app/sqleditor/Reredure.Frame.SQLEditor.ResultPanel.h"

#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "app/blob/Reredure.Form.HexEditor.h"
#include "app/sqleditor/Reredure.Dialog.Popup.Column.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.Statement.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DBGrid.Columns.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DBGrid.Selection.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSet.h"
#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Literals.h"
#include "platform/Firebird.Query.h"
#include "platform/Skin.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QAbstractItemView>
#include <QLocale>
#include <QPainter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStyle>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <functional>
#include <vector>

namespace SQLEditor {

namespace {

// Shows a query's result in an editor tab as a text table, as grid cells with special texts for
// NULL and BLOB values, and in cell editors. ResultAsText keeps one TTextColumn for each field and
// lays out header and rows by its width. HookResultPanel puts TResultGridDelegate before the
// grid's own delegate; its paint asks ResultCellText for a text and hands the cell on if there is
// none. Enter or a double click reaches OpenResultCellEditor, where the field's type picks the
// editor and PrepareKeyedWriteBack tells if a hex edit can be written. After filtering,
// UpdateRecordCountLabel renews the count.
struct TTextColumn
{
  int Index;
  bool RightAligned;
  bool Guid;
  bool BinaryBlob;
  int Width;
};

// The widths the platform's number fields show by default, each wide enough for the
// longest text of its type.
int NumberDisplayWidth(const TField& AField)
{
  switch (AField.DataType())
  {
  // A sign and the digits of the lowest value: -32768 takes 6 characters, -2147483648 takes 11 and
  // -9223372036854775808 takes 20.
  case ftSmallint: return 6;
  case ftInteger: return 11;
  case ftLargeint: return 20;
  // In the shortest form, a double: a sign, 17 digits, a point and e-308; a single: 9
  // digits and e-38.
  case ftFloat: return AField.Precision() == SinglePrecision ? 15 : 24;
  // The 19 digits of a 64-bit integer, a sign and a point.
  case ftFMTBcd: return 21;
  default: return 20; // BCD: 18 digits, a sign and a point
  }
}

// The types named here are aligned to the right in the text table, and ResultAsText leaves their
// text as it comes, without looking for line breaks.
bool IsNumber(TFieldType AType)
{
  switch (AType)
  {
  case ftSmallint:
  case ftShortint:
  case ftInteger:
  case ftFloat:
  case ftBCD:
  case ftLargeint:
  case ftFMTBcd: return true;
  default: return false;
  }
}

// A text longer than its column is not cut: the count of blanks stops at 0 and the bar moves to
// the right. In a width of 5, "abc" becomes "  abc|" aligned to the right and "abc  |" otherwise.
void AppendPadded(QString& ALine, const QString& AText, const TTextColumn& AColumn)
{
  const qsizetype blanks = std::max<qsizetype>(0, AColumn.Width - AText.size());
  if (AColumn.RightAligned)
    ALine.append(QString(blanks, QLatin1Char(' '))).append(AText);
  else
    ALine.append(AText).append(QString(blanks, QLatin1Char(' ')));
  ALine.append(QLatin1Char('|'));
}

// Restores the current record and the controls, also after an error.
class TRecordKept
{
public:
  explicit TRecordKept(TDataSet& ADataSet) : FDataSet(ADataSet), FBookmark(ADataSet.GetBookmark())
  {
    // Override cursors stack, so this call needs its one counterpart in the destructor.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FDataSet.DisableControls();
  }
  ~TRecordKept()
  {
    // The way back is made while the controls are still disabled, so they do not follow the move.
    // The bookmark is tested first because its record may be gone by then.
    if (FDataSet.BookmarkValid(FBookmark))
      FDataSet.GotoBookmark(FBookmark);
    FDataSet.EnableControls();
    QApplication::restoreOverrideCursor();
  }
  // A copy would run the destructor a second time and enable the controls and restore the cursor
  // once too often.
  TRecordKept(const TRecordKept&) = delete;
  TRecordKept& operator=(const TRecordKept&) = delete;

private:
  TDataSet& FDataSet;
  TBookmark FBookmark;
};

// Cuts towards zero at two decimals; the locale writes the number without trailing
// zeros.
QString CutNumber(qint64 AValue, qint64 AUnit, const QLocale& ALocale)
{
  // Integer division does the cutting: 1999 with a unit of 1000 gives 199900 / 1000 = 199, shown
  // as 1.99, where rounding would show 2. AValue times 100 has to fit in 64 bits.
  const qint64 hundredths = AValue * 100 / AUnit;
  return ALocale.toString(double(hundredths) / 100.0, 'g', 15);
}

// Names that can serve both as a column and as a parameter of the update. The prefix OLD_ is
// refused in any case of letters, because PrepareKeyedWriteBack marks the key's parameter with it.
bool IsPlainName(const QString& AName)
{
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z][A-Za-z0-9_$]*$"));
  return plain.match(AName).hasMatch() && !AName.startsWith(QLatin1String("OLD_"), Qt::CaseInsensitive);
}

// Firebird reads a bare name as upper case, so only a name already in upper case means the same
// column or table without quotes.
bool IsUpperCasePlainName(const QString& AName)
{
  static const QRegularExpression plain(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
  return plain.match(AName).hasMatch();
}

// Returns an empty list for a table without a primary key. ATable must be spelled as the system
// tables store it. The columns come in no set order, which is enough for a caller that only tests
// for membership.
QStringList PrimaryKeyColumns(TIBCQuery& AQuery, const QString& ATable)
{
  TIBCQuery keys(AQuery.Connection());
  keys.SetTransaction(AQuery.Transaction());
  // The system tables pad names with blanks; without TRIM the names would not compare equal to the
  // field names of the result.
  keys.SetSQL(QStringLiteral("SELECT TRIM(s.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS c "
                             "JOIN RDB$INDEX_SEGMENTS s ON s.RDB$INDEX_NAME = c.RDB$INDEX_NAME "
                             "WHERE c.RDB$RELATION_NAME = :TABLE_NAME AND c.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'"));
  keys.ParamByName(QStringLiteral("TABLE_NAME")).SetValue(ATable);
  keys.Open();
  QStringList columns;
  for (; !keys.Eof(); keys.Next())
    columns.append(keys.Fields(0).AsString());
  return columns;
}

} // namespace

QString ResultAsText(TDataSet& ADataSet)
{
  // Made before FetchRemaining, so that the controls already rest while the remaining rows come
  // in.
  const TRecordKept kept(ADataSet);
  ADataSet.FetchRemaining();
  std::vector<TTextColumn> columns;
  QString names;
  QString types;
  QStringList typeTexts;
  for (int i = 0; i < ADataSet.FieldCount(); ++i)
  {
    const TField& field = ADataSet.Fields(i);
    const TFieldType type = field.DataType();
    const QString typeText = GetFieldTypeName(field);
    // The width starts at the longer of name and type text. An ftInteger field ID with a type text
    // of 7 characters starts at 7 and is then widened to 11. Bytes of size 16 are taken for a
    // GUID.
    TTextColumn column{i, IsNumber(type), type == ftBytes && field.Size() == 16, type == ftBlob,
                       int(std::max(field.FieldName().size(), typeText.size()))};
    // Each kind of value widens the column to its longest usual text; 36 is a GUID's 32 digits and
    // 4 hyphens. Other fields stop at 255, so one of size 2000 gets 255 and longer values run past
    // the bar.
    if (column.RightAligned)
      column.Width = std::max(column.Width, NumberDisplayWidth(field));
    else if (column.Guid)
      column.Width = std::max(column.Width, 36);
    else if (type == ftDateTime)
      // A date, a blank and a time to the ten-thousandth of a second.
      column.Width = std::max(column.Width, 24);
    else if (type == ftDate || type == ftTime)
      column.Width = std::max(column.Width, 21);
    else
      column.Width = std::max(column.Width, std::min(field.Size(), 255));
    AppendPadded(names, field.FieldName(), column);
    AppendPadded(types, typeText, column);
    columns.push_back(column);
  }
  // No column is narrower than its name or type text, so both header lines are equally long and
  // the dashes span them, bars included. Widths of 11 and 5 give 18 dashes.
  QString text = names + QLatin1Char('\n') + types + QLatin1Char('\n') + QString(names.size(), QLatin1Char('-'));
  const int rows = ADataSet.DisplayRowCount();
  QString line;
  for (int row = 0; row < rows; ++row)
  {
    line.clear();
    for (const TTextColumn& column : columns)
    {
      const bool null = ADataSet.RecordIsNull(row, column.Index);
      QString value;
      // Tested before NULL, since a BLOB has a marker for either case: small letters for NULL,
      // capitals for content. The content itself is not read.
      if (column.BinaryBlob)
        value = null ? QStringLiteral("(blob)") : QStringLiteral("(BLOB)");
      else if (null)
        value = QStringLiteral("(null)");
      else if (column.Guid)
        value = OctetsToGUIDString(ADataSet.RecordValue(row, column.Index).toByteArray());
      else
      {
        // Line breaks inside a value would split its record over several lines of the table, so
        // each becomes a blank; a pair of CR and LF leaves two.
        value = ADataSet.RecordText(row, column.Index, false);
        if (!column.RightAligned)
          value.replace(QLatin1Char('\n'), QLatin1Char(' ')).replace(QLatin1Char('\r'), QLatin1Char(' '));
      }
      AppendPadded(line, value, column);
    }
    text.append(QLatin1Char('\n')).append(line);
  }
  return text;
}

// Units go by thousands, not by 1024. 999 gives "999 B", and 999999 gives 999.99 KB and not 1000
// KB, because CutNumber does not round up.
QString BlobSizeText(qint64 ASize, const QLocale& ALocale)
{
  QString size;
  if (ASize < 1000)
    size = QString::number(ASize) + QStringLiteral(" B");
  else if (ASize < 1000000)
    size = CutNumber(ASize, 1000, ALocale) + QStringLiteral(" KB");
  else if (ASize < 1000000000)
    size = CutNumber(ASize, 1000000, ALocale) + QStringLiteral(" MB");
  else
    size = CutNumber(ASize, 1000000000, ALocale) + QStringLiteral(" GB");
  return QStringLiteral("(BLOB)  ") + size;
}

// An empty result means that the grid draws the cell itself, as it does for ordinary values that
// are not NULL. Showing BLOBs as text takes precedence over showing their size.
std::optional<TResultCellText> ResultCellText(const TDataSet& ADataSet, int ARow, const TField& AField, bool ABlobsAsText,
                                              bool ABlobSize, const QLocale& ALocale)
{
  const bool null = ADataSet.RecordIsNull(ARow, AField.Index());
  if (null && !AField.IsBlob())
    return TResultCellText{QStringLiteral("(null)"), true};
  if (!AField.IsBlob())
    return std::nullopt;
  if (ABlobsAsText)
  {
    // In text mode a NULL BLOB is an empty cell and is not marked as NULL, so it gets no dimmed
    // text.
    if (null)
      return TResultCellText{QString(), false};
    QString text;
    try
    {
      // One character more than the cell shows tells that there is more.
      text = GetBlobRecordText(ADataSet, ARow, AField, 201);
    }
    catch (const Exception&)
    {
      // This runs while the grid paints, and an exception must not travel through Qt's event
      // handling, so a failed read ends in the plain marker.
      return TResultCellText{QStringLiteral("(BLOB)"), false};
    }
    // Exactly 200 characters are shown whole. With 201 the cell gets the first 200 and the dots,
    // or 199 if the 200th is the first half of a surrogate pair.
    if (text.size() > 200)
      // A character outside the basic plane stays whole.
      text = text.left(text.at(199).isHighSurrogate() ? 199 : 200) + QStringLiteral("...");
    return TResultCellText{text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')), false};
  }
  if (ABlobSize && !null)
    return TResultCellText{BlobSizeText(ADataSet.RecordBlobSize(ARow, AField.Index()), ALocale), false};
  if (null)
    return TResultCellText{QStringLiteral("(blob)"), true};
  return std::nullopt;
}

// Bytes of size 16 get no editor, in line with ResultAsText, which writes them as GUIDs.
TResultCellEditor ResultCellEditorOf(const TField& AField)
{
  if (AField.DataType() == ftBlob)
    return rceBlobEditor;
  if (AField.DataType() == ftBytes && AField.Size() != 16)
    return rceHexEditor;
  return rceNone;
}

// Returns whether a change to AField can be written back to its record. With the whole primary key
// in the result SQLUpdate stays empty; failing that, a DB_KEY column in the result lets an
// explicit UPDATE be built. All other cases return false, and OpenResultCellEditor passes the
// negated answer to the hex editor.
bool PrepareKeyedWriteBack(TIBCQuery& AQuery, const TField& AField)
{
  // Drops the statement left by an earlier call, which may have been built for another result.
  // Each early return thus leaves none behind.
  AQuery.SetSQLUpdate(QString());
  const QString table = AField.Origin();
  // A field without a table behind it, or one shown under a name other than its column's, cannot
  // be traced to a column to update.
  if (table.isEmpty() || AQuery.ColumnName(AField.Index()) != AField.FieldName())
    return false;
  int dbKey = -1;
  QStringList tableFields;
  // Those the update can set: an array's cell holds only its marker.
  QStringList writable;
  for (int i = 0; i < AQuery.FieldCount(); ++i)
  {
    const TField& field = AQuery.Fields(i);
    // Computed columns have no origin and do not stand in the way, but a field from a second table
    // does: the record could then not be tied to one table.
    if (field.Origin().isEmpty())
      continue;
    if (field.Origin() != table)
      return false;
    // Firebird reports RDB$DB_KEY under the name DB_KEY, and for a table it is 8 bytes long. It
    // goes by column name here, so an alias in the statement does no harm.
    if (AQuery.ColumnName(i) == QLatin1String("DB_KEY") && field.DataType() == ftBytes && field.Size() == 8)
      dbKey = i;
    else if (AQuery.ColumnName(i) == field.FieldName())
    {
      tableFields.append(field.FieldName());
      if (!AQuery.FieldDefs().Items(i).ReadOnly)
        writable.append(field.FieldName());
    }
  }
  // The record's own key serves to find the record and cannot be set.
  if (dbKey == AField.Index())
    return false;
  const QStringList keys = PrimaryKeyColumns(AQuery, table);
  // The key must be complete and shown under its own column names; with one of two key columns
  // absent, the DB_KEY way is tried. A key column itself is not editable.
  if (!keys.isEmpty() && std::all_of(keys.begin(), keys.end(), [&](const QString& AKey) { return tableFields.contains(AKey); }))
    return !keys.contains(AField.FieldName());
  // The key's field name becomes part of the parameter :OLD_ and therefore has to be plain.
  if (dbKey < 0 || !IsPlainName(AQuery.Fields(dbKey).FieldName()))
    return false;
  // Dialect 1 reads a double-quoted name as a text: there only names it reads bare can be
  // written.
  const bool dialectOne = AQuery.Connection()->SQLDialect() == 1;
  const auto written = [dialectOne](const QString& AName) {
    return dialectOne ? AName : SQLDelimitedIdentifier(AName);
  };
  if (dialectOne && !IsUpperCasePlainName(table))
    return false;
  // Keyed by the DB_KEY the update sets every writable column the result holds under
  // its own name, so edits of several of them in one record all arrive.
  QStringList assignments;
  for (const QString& name : writable)
  {
    // One unsuitable name refuses the whole update. Leaving only that column out would silently
    // lose an edit made to it.
    if (!IsPlainName(name) || (dialectOne && !IsUpperCasePlainName(name)))
      return false;
    assignments.append(QStringLiteral("%1 = :%2").arg(written(name), name));
  }
  // In dialect 1, a table T with writable columns A and B and a key field DB_KEY gives: UPDATE T
  // SET A = :A, B = :B WHERE RDB$DB_KEY = :OLD_DB_KEY. All three parts go in with one arg call, so
  // a percent sign in a name is not taken for a place marker.
  AQuery.SetSQLUpdate(QStringLiteral("UPDATE %1 SET %2 WHERE RDB$DB_KEY = :OLD_%3")
                        .arg(written(table), assignments.join(QStringLiteral(", ")), AQuery.Fields(dbKey).FieldName()));
  return true;
}

// Does nothing unless sizes are what the cells show; text mode takes precedence, as in
// ResultCellText. Columns are only widened, so a width set larger stays.
void FitBlobSizeColumns(TMyDBGrid& AGrid)
{
  if (!OptionsContainer()->DBGridsShowBLOBSize() || OptionsContainer()->DBGridsShowBLOBsAsText())
    return;
  const QFontMetrics metrics(AGrid.View().font());
  // 999990 gives 999.99 KB, the most digits a size below 1000 GB can show. The three letters X
  // leave room at the sides.
  const int width = metrics.horizontalAdvance(BlobSizeText(999990, QLocale())) + 3 * metrics.horizontalAdvance(QLatin1Char('X'));
  for (const auto& column : AGrid.Columns())
    if (column->Field() && column->Field()->IsBlob() && column->Width() < width)
      column->SetWidth(width);
}

int HeightAt96Dpi(int APixels, int APixelsPerInch)
{
  if (APixelsPerInch <= 0)
    return APixels;
  // Adding half the divisor rounds to the nearest pixel: 100 at 144 per inch is (19200 + 144) /
  // 288 = 67, where plain division would give 66. The 64-bit product keeps large heights from
  // overflowing.
  return int((qint64(APixels) * 96 * 2 + APixelsPerInch) / (qint64(APixelsPerInch) * 2));
}

// Mixes the two colors about half and half. The weights add up to 255, so equal colors stay
// unchanged; a window value of 240 and a text value of 0 give 30720 / 255 = 120.
QColor NullTextColor(const QColor& AWindow, const QColor& AText)
{
  const auto blend = [](int A, int B) { return (A * 128 + B * 127) / 255; };
  return QColor(blend(AWindow.red(), AText.red()), blend(AWindow.green(), AText.green()),
                blend(AWindow.blue(), AText.blue()));
}

// The view becomes the parent and deletes this delegate. The grid and its former delegate are only
// referenced and have to outlive it.
TResultGridDelegate::TResultGridDelegate(TMyDBGrid& AGrid, QAbstractItemDelegate& AGridDelegate)
  : QStyledItemDelegate(&AGrid.View()), FGrid(AGrid), FGridDelegate(AGridDelegate)
{
}

void TResultGridDelegate::paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
  const TDataSet* dataSet = FGrid.DataSet();
  const TField* field =
    AIndex.column() < FGrid.Columns().Count() ? FGrid.Columns().Items(AIndex.column()).Field() : nullptr;
  std::optional<TResultCellText> cell;
  // A row whose bookmark is negative is left to the grid's delegate, as is a cell without a field.
  if (dataSet && field && dataSet->RowBookmark(AIndex.row()) >= 0)
  {
    const TOptionsContainer& options = *OptionsContainer();
    cell = ResultCellText(*dataSet, AIndex.row(), *field, options.DBGridsShowBLOBsAsText(), options.DBGridsShowBLOBSize(),
                          QLocale());
  }
  if (!cell)
    return FGridDelegate.paint(APainter, AOption, AIndex);
  const QTableView& view = FGrid.View();
  const bool current = AIndex == view.currentIndex();
  const bool chosen = FGrid.Selection().Rows().Contains(dataSet->RowBookmark(AIndex.row()));
  const QPalette& palette = AOption.palette;
  APainter->fillRect(AOption.rect, current || chosen ? palette.color(QPalette::Highlight) : palette.color(QPalette::Base));
  QColor font = current || chosen ? palette.color(QPalette::HighlightedText) : palette.color(QPalette::Text);
  // NULL text is dimmed even in a selected row. The exception is the current cell, which keeps the
  // highlighted text color unless the focus is inside the search panel.
  if (cell->Null && !(current && !FGrid.SearchPanel().isAncestorOf(QApplication::focusWidget())))
    font = NullTextColor(palette.color(QPalette::Window), palette.color(QPalette::Text));
  // The view paints its other cells with the same painter, so the pen must not stay changed.
  APainter->save();
  APainter->setPen(font);
  const QRect rect = AOption.rect.adjusted(2, 0, -2, 0);
  APainter->drawText(rect, int(FGrid.Columns().Items(AIndex.column()).Alignment()),
                     AOption.fontMetrics.elidedText(cell->Text, Qt::ElideRight, rect.width()));
  APainter->restore();
}

QSize TResultGridDelegate::sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
  return FGridDelegate.sizeHint(AOption, AIndex);
}

} // namespace SQLEditor

// --- The frame's result panel commands ----------------------------------------------------

namespace {

// Enter on the result grid opens the current cell's editor.
class TResultGridKeys : public QObject
{
public:
  TResultGridKeys(QObject* AParent, std::function<void()> AOpen) : QObject(AParent), FOpen(std::move(AOpen)) {}

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::KeyPress)
    {
      const int key = static_cast<QKeyEvent*>(AEvent)->key();
      if ((key == Qt::Key_Return || key == Qt::Key_Enter) && static_cast<QKeyEvent*>(AEvent)->modifiers() == Qt::NoModifier)
      {
        FOpen();
        // Ends the event here, so the table view does not act on the same key as well.
        return true;
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FOpen;
};

// The filter box takes half the width of the panel that holds the grid.
class THalfWidth : public QObject
{
public:
  THalfWidth(QObject* AParent, QWidget* AControl) : QObject(AParent), FControl(AControl) {}

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    // The filter is installed on the panel, so the watched object is that panel: a width of 601
    // gives the box 300. The event is passed on, and the width never falls below 1.
    if (AEvent->type() == QEvent::Resize)
      FControl->setFixedWidth(std::max(1, static_cast<QWidget*>(AWatched)->width() / 2));
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  QWidget* FControl;
};

// Name of the property that marks a filter box with a filter run already queued.
const char FilterPending[] = "FilterPending";

// Without a skin manager, or in another scale mode, 96 makes HeightAt96Dpi return the height
// unchanged.
int CurrentPixelsPerInch()
{
  const TSkinManager* skin = TSkinManager::Default();
  return skin && skin->ScaleMode() == smCustomPPI ? skin->PixelsPerInch() : 96;
}

} // namespace

// Meant to run once for a tab: a second call would wrap the delegate again and add another filter
// box. The handlers keep the tab's address, so the tab has to live as long as its box.
void TSQLEditorFrame::HookResultPanel(SQLEditor::TsTabSheet& ATab)
{
  TMyDBGrid& grid = *ATab.FResultGrid;
  QTableView& view = grid.View();
  // setItemDelegate does not delete the delegate it replaces, so the new one can go on using it.
  view.setItemDelegate(new SQLEditor::TResultGridDelegate(grid, *view.itemDelegate()));
  view.installEventFilter(new TResultGridKeys(&view, [this] { OpenResultCellEditor(); }));
  connect(&view, &QTableView::doubleClicked, this, [this] { OpenResultCellEditor(); });
  grid.OnAfterSort = [this](TMyDBGrid& ASender) { DBGridAfterSort(ASender); };

  auto* filter = new QComboBox(&grid.SearchPanel());
  filter->setObjectName(QStringLiteral("Control_0"));
  filter->setEditable(true);
  // The box adds nothing by itself; ResultFilterChange adds an expression once it has worked.
  filter->setInsertPolicy(QComboBox::NoInsert);
  filter->lineEdit()->setPlaceholderText(QStringLiteral("Filter by SQL expression..."));
  filter->setFixedWidth(TSkinManager::ScaleByDefault(300));
  static_cast<QBoxLayout*>(grid.SearchPanel().layout())->insertWidget(0, filter);
  ATab.FResultFilter = filter;
  // Enter applies the typed text, a pick from the list the picked one.
  // The box hands one Enter to its line edit twice: the filter is applied once, after
  // the key.
  const auto applyOnce = [this, tab = &ATab] {
    QComboBox& box = *tab->FResultFilter;
    // The first signal sets the mark and queues the run, and the second finds the mark and leaves.
    // The queued run clears it before filtering, so the next Enter counts again. With the box as
    // context, the run is dropped if the box is deleted first.
    if (box.property(FilterPending).toBool())
      return;
    box.setProperty(FilterPending, true);
    QTimer::singleShot(0, &box, [this, tab] {
      tab->FResultFilter->setProperty(FilterPending, false);
      ResultFilterChange(*tab);
    });
  };
  connect(filter->lineEdit(), &QLineEdit::returnPressed, this, applyOnce);
  connect(filter, qOverload<int>(&QComboBox::activated), this, [tab = &ATab, applyOnce] {
    // Stepping through the entries with the arrow keys while the list is closed sends this signal
    // too; nothing is applied then.
    if (tab->FResultFilter->view()->isVisible())
      applyOnce();
  });
  QAction* columns = filter->lineEdit()->addAction(style()->standardIcon(QStyle::SP_FileDialogListView),
                                                   QLineEdit::TrailingPosition);
  columns->setToolTip(QStringLiteral("Columns"));
  connect(columns, &QAction::triggered, this, [tab = &ATab] {
    (new TPopupColumnDialog(tab->FResultGrid, tab->FResultFilter))->Execute();
  });
  ATab.FPanelGrid->installEventFilter(new THalfWidth(ATab.FPanelGrid, filter));
  // The label follows the search panel's filter too.
  grid.SearchPanel().OnApplyFilter = [this, &grid, search = grid.SearchPanel().OnApplyFilter] {
    // The former handler is copied into the capture before the new one replaces it, so this call
    // runs the panel's own filter and not itself. The layout bracket holds filter and label
    // together.
    grid.BeginLayout();
    search();
    UpdateRecordCountLabel();
    grid.EndLayout();
  };
}

// Works on the active tab, not on the one whose filter changed. The text stays as it is while no
// query is open.
void TSQLEditorFrame::UpdateRecordCountLabel()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (tab && tab->FQuery && tab->FQuery->Active())
    tab->FLabelRecordCount->setText(GetRecordCountText(*tab->FQuery, tab->FRecordCount));
}

void TSQLEditorFrame::ActionTextExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  // The table is built only while FResultTextAdded is unset, so switching views does not build it
  // again. After an error the flag stays unset and the next call tries anew; the text view is
  // shown either way.
  if (tab->FQuery->Active() && !tab->FResultTextAdded)
  {
    try
    {
      tab->FResultRodizizi->SetText(SQLEditor::ResultAsText(*tab->FQuery));
      tab->FResultTextAdded = true;
    }
    catch (const Exception& e)
    {
      ShowErrorMessage(e.Message());
    }
  }
  ShowResultView(*tab, rvText);
  tab->FResultRodizizi->setFocus();
}

void TSQLEditorFrame::ActionShowPlanExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  // A selection is judged as it stands, the whole text only after trimming. An empty kind of
  // input, pkNothing, passes without a message.
  switch (SQLEditor::PlanKind(editor.SelectionAvailable() ? editor.SelectedText() : editor.Text().trimmed()))
  {
  case SQLEditor::pkNoQuery:
    ShowStatementError(*tab, QStringLiteral("No query."), 0);
    break;
  case SQLEditor::pkNothing:
    break;
  case SQLEditor::pkPlan:
    ExecuteQuery(false, true);
    break;
  case SQLEditor::pkNoPlan:
    ShowStatementError(*tab, QStringLiteral("Can't show a plan for the query."), 0);
    break;
  }
}

void TSQLEditorFrame::ActionExportExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  // This name makes the SQL export write the rows the grid holds.
  tab->FResultGrid->SetTableName(QStringLiteral("Reredure"));
  QString fileName;
  tab->FResultGrid->SaveAs(fileName, QString(), OptionsContainer()->DBGridsExportDefaultFileType(), true);
}

void TSQLEditorFrame::ActionFetchAllExecute()
{
  TOptionsContainer& options = *OptionsContainer();
  // The option is changed first because ApplyOptionsToEditorTabs reads it. Once it is on, that
  // pass fetches the remaining rows in the tabs' queries, not just in the active one.
  options.SetSQLEditorFetchAllEnabled(!options.SQLEditorFetchAllEnabled());
  ApplyOptionsToEditorTabs();
  if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
    ShowResultView(*tab, rvGrid);
}

void TSQLEditorFrame::OpenResultCellEditor()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab || !tab->FQuery->Active() || tab->FQuery->IsEmpty())
    return;
  const TDBGridColumn* column = tab->FResultGrid->CurrentColumn();
  if (!column || !column->Field())
    return;
  const TField& field = *column->Field();
  try
  {
    switch (SQLEditor::ResultCellEditorOf(field))
    {
    case SQLEditor::rceBlobEditor:
      TBLOBEditorForm::ClassShowModal(FConnection, tab->FDataSource.get(), QString(), field.FieldName(), true);
      break;
    case SQLEditor::rceHexEditor:
      // The arguments are evaluated before the call, so SQLUpdate is in place by the time the hex
      // editor opens.
      THexEditorForm::ClassShowModal(tab->FDataSource.get(), field.FieldName(),
                                     !SQLEditor::PrepareKeyedWriteBack(*tab->FQuery, field));
      break;
    case SQLEditor::rceNone:
      break;
    }
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  // Reached after an error too, since an editor may have changed data before it failed.
  SetTransactionActions(tab);
}

void TSQLEditorFrame::ResultFilterChange(SQLEditor::TsTabSheet& ATab)
{
  QComboBox& box = *ATab.FResultFilter;
  const QString expression = box.currentText();
  TIBCQuery& query = *ATab.FQuery;
  try
  {
    ATab.FResultGrid->BeginLayout();
    // The guard ends the layout when the try block is left, so on an error the grid is released
    // before the message appears.
    const auto layoutEnd = qScopeGuard([&ATab] { ATab.FResultGrid->EndLayout(); });
    query.SetFiltered(false);
    query.SetFilter(expression);
    query.SetFiltered(true);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  UpdateRecordCountLabel();
  const QString trimmed = TextTrim(expression);
  // Only an expression that was accepted and is not blank enters the list, and only once.
  // MatchFixedString alone ignores case, so the second flag is needed to keep 'a' and 'A' apart.
  if (!trimmed.isEmpty() && box.findText(expression, Qt::MatchFixedString | Qt::MatchCaseSensitive) < 0)
    box.addItem(expression);
}

void TSQLEditorFrame::DBGridAfterSort(TMyDBGrid& AGrid)
{
  if (OptionsContainer()->DBGridsAutoSizeColumnsAfterSort())
    AutoSizeDBGridColumns(AGrid, true);
  // The sort has changed the order, so the cursor goes to the record that is now first; a missing
  // or closed data set is left alone.
  if (TDataSet* dataSet = AGrid.DataSet(); dataSet && dataSet->Active())
    dataSet->First();
}

void TSQLEditorFrame::PanelBottomResize(SQLEditor::TsTabSheet& ATab)
{
  // Kept independent of the scale: 300 pixels at 144 per inch are stored as 200.
  FPanelBottomHeight = SQLEditor::HeightAt96Dpi(ATab.FPanelBottom->height(), CurrentPixelsPerInch());
}
