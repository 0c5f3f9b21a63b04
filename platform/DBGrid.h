#pragma once

#include "platform/DBGrid.Columns.h"
#include "platform/DBGrid.Selection.h"
#include "platform/Set.h"

#include <QColor>
#include <QFrame>
#include <QHash>
#include <QIcon>
#include <QPointer>
#include <functional>
#include <memory>
#include <vector>

class QHeaderView;
class QKeyEvent;
class QLineEdit;
class QMenu;
class QModelIndex;
class QPainter;
class QStyleOptionViewItem;
class QTableView;
class TDataSet;
class TDataSetModel;
class TDataSource;
class TDBGridDelegate;
class TDBGridFooter;
class TDBGridIndicator;
class TDBGridIndicatorTitleWidget;
class TDBGridInplaceEdit;
class TDBGridSearchPanel;
class TDBGridTitle;
class TDBGridView;
class TField;

enum TDBGridOption
{
  dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs, dgRowSelect,
  dgAlwaysShowSelection, dgMultiSelect
};
using TDBGridOptions = TSet<TDBGridOption>;

enum TDBGridOptionEh { dghAutoSortMarking, dghMultiSortMarking, dghClearSelection, dghColumnMove, dghExportBlobFields };
using TDBGridOptionsEh = TSet<TDBGridOptionEh>;

// What the indicator column shows: the current row's marker, a check box per row,
// and whether the indicator title's menu offers to save the rows.
enum TDBGridIndicatorOption { gioShowRowIndicatorEh, gioShowRowselCheckboxesEh, gioShowSaveAs };
using TDBGridIndicatorOptions = TSet<TDBGridIndicatorOption>;

// Disables a data set's controls for as long as it lives, so that a walk over the
// records repaints nothing until its end.
class TControlsDisabled
{
public:
  explicit TControlsDisabled(TDataSet& ADataSet);
  ~TControlsDisabled();
  TControlsDisabled(const TControlsDisabled&) = delete;
  TControlsDisabled& operator=(const TControlsDisabled&) = delete;

private:
  TDataSet& FDataSet;
};

// How one cell is drawn; the owner's OnGetCellParams may change it. With CheckBox the
// cell shows a check box, ticked with Checked, in place of its text.
struct TDBGridCellParams
{
  QColor Background;
  QColor Font;
  bool Selected = false;
  bool CheckBox = false;
  bool Checked = false;
  // Drawn before the text when not null.
  QIcon Image;
};

// How a group's band is drawn; the owner's OnGetGroupRowParams may change it.
struct TDBGridGroupRowParams
{
  QString Text;
  QIcon Image;
  QColor Background;
  QColor Font;
};

struct TDBGridIndicatorTitle
{
  bool ShowDropDownSign = false;
  // A click on the indicator title opens its menu.
  bool TitleButton = false;
};

// A grid over the records of a data set, on a QTableView: one column per visible
// field, titles that sort the rows and carry check boxes, a filter row inside the
// titles that filters the data set, a search panel above the rows, and rows chosen by
// their bookmarks through check boxes in the indicator column. The rows are read
// straight from the data set; the grid keeps nothing per row but the chosen rows' bits.
class TDBGrid : public QFrame
{
public:
  explicit TDBGrid(QWidget* AParent = nullptr);
  ~TDBGrid() override;

  TDataSource* DataSource() const noexcept;
  void SetDataSource(TDataSource* AValue);
  // The data source's data set; null without one.
  TDataSet* DataSet() const;
  TDBGridColumns& Columns() noexcept { return FColumns; }
  const TDBGridColumns& Columns() const noexcept { return FColumns; }
  QTableView& View() const noexcept;

  TDBGridOptions Options() const noexcept { return FOptions; }
  void SetOptions(const TDBGridOptions& AValue);
  TDBGridOptionsEh OptionsEh() const noexcept { return FOptionsEh; }
  void SetOptionsEh(const TDBGridOptionsEh& AValue);
  TDBGridIndicatorOptions IndicatorOptions() const noexcept { return FIndicatorOptions; }
  void SetIndicatorOptions(const TDBGridIndicatorOptions& AValue);
  const TDBGridIndicatorTitle& IndicatorTitle() const noexcept { return FIndicatorTitle; }
  void SetIndicatorTitle(const TDBGridIndicatorTitle& AValue);
  bool ReadOnly() const noexcept { return FReadOnly; }
  void SetReadOnly(bool AValue);
  // In pixels, as given (callers scale them).
  int TitleHeight() const noexcept { return FTitleHeight; }
  void SetTitleHeight(int AValue);
  int RowHeight() const noexcept { return FRowHeight; }
  void SetRowHeight(int AValue);
  // Columns made for the fields get title buttons.
  bool TitleButtons() const noexcept { return FTitleButtons; }
  void SetTitleButtons(bool AValue);
  bool TitleCheckBoxes() const noexcept { return FTitleCheckBoxes; }
  void SetTitleCheckBoxes(bool AValue);
  // The row of footers under the rows (0 or 1).
  int FooterRowCount() const noexcept { return FFooterRowCount; }
  void SetFooterRowCount(int AValue);
  // Rows are grouped by the text of this field (the data set's order keeps each group
  // together): the first row of a group carries a band of GroupRowHeight pixels above
  // it with the group's text in bold. Empty: no groups.
  const QString& GroupFieldName() const noexcept { return FGroupFieldName; }
  void SetGroupFieldName(const QString& AValue);
  int GroupRowHeight() const noexcept { return FGroupRowHeight; }
  void SetGroupRowHeight(int AValue);
  // The row has its group's band above it.
  bool RowStartsGroup(int ARow) const;
  // The point of the view's viewport lies on a group band.
  bool IsGroupBandAt(const QPoint& APos) const;
  QMenu* PopupMenu() const noexcept { return FPopupMenu; }
  void SetPopupMenu(QMenu* AValue) { FPopupMenu = AValue; }

  // The filter row shows a cell under each title in which the user types a condition
  // for the column (see FilterRowCondition); the data set's filter holds them all.
  bool FilterRowVisible() const noexcept { return FFilterRowVisible; }
  void SetFilterRowVisible(bool AValue);
  QString ColumnFilterText(const TDBGridColumn& AColumn) const;
  // A text that makes no condition is told and left out: the column keeps its text.
  void SetColumnFilterText(const TDBGridColumn& AColumn, const QString& AText);

  // Made on first use: most grids never show theirs.
  TDBGridSearchPanel& SearchPanel() const;
  bool SearchPanelVisible() const noexcept { return FSearchPanelVisible; }
  void SetSearchPanelVisible(bool AValue);
  // Filters the rows by the search panel's text through the data set's record filter
  // (FilterSearchRecord); an empty text shows every row again.
  void ApplySearchFilter();
  // The data set's record filter from before the search panel filtered.
  const std::function<void(TDataSet&, bool&)>& SavedFilterRecord() const noexcept { return FSavedFilterRecord; }

  TDBGridSelection& Selection() noexcept { return FSelection; }
  const TDBGridSelection& Selection() const noexcept { return FSelection; }
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool AValue);
  // Chooses every record of the data set, fetching those not read yet.
  void SelectAllRows();
  // Repaints the chosen rows and tells OnSelectionChanged.
  void SelectionChanged();

  // The current column; -1 without one.
  int SelectedIndex() const;
  void SetSelectedIndex(int AValue);
  TDBGridColumn* CurrentColumn() const;
  // The cell editor while it is shown, else null.
  QLineEdit* InplaceEditor() const;
  bool EditorMode() const { return InplaceEditor() != nullptr; }
  // Shows the cell editor on the current cell when the cell can be edited.
  void ShowEditor();
  // The cell editor's changed text goes into its field, as Enter puts it there, and the
  // editor closes; a value the field refuses is told.
  void HideEditor();
  bool CanEditCell() const;

  // Sorts the data set by the columns' sort markers.
  virtual void DefaultApplySorting();

  // Nothing is repainted between the two.
  void BeginLayout();
  void EndLayout();
  void SetSelectionColors(const QColor& ABackground, const QColor& AText);

  std::function<void(TDBGrid& ASender)> OnSelectionChanged;
  std::function<void(const TDBGrid& ASender, int ARow, const TDBGridColumn& AColumn, TDBGridCellParams& AParams)>
    OnGetCellParams;
  std::function<void(const TDBGrid& ASender, int ARow, TDBGridGroupRowParams& AParams)> OnGetGroupRowParams;
  // Paints over a data cell after its text; ATextRect is where the text went, AText what it said.
  std::function<void(const TDBGrid& ASender, QPainter& APainter, const QRect& ATextRect, const QString& AText, int ARow,
                     const TDBGridColumn& AColumn, const TDBGridCellParams& AParams)>
    OnDrawColumnCell;
  // The search panel or the filter row has filtered the rows anew.
  std::function<void(TDBGrid& ASender)> OnAfterApplyFilter;
  // The owner may refuse that the current record is chosen.
  std::function<void(TDBGrid& ASender, TDataSet& ADataSet, bool& AAllowed)> OnSelectionAllowed;
  // Builds the menu the indicator title opens; the menu is the grid's from the last time,
  // or null the first time.
  std::function<void(TDBGrid& ASender, QMenu*& AMenu)> OnBuildIndicatorTitleMenu;

protected:
  // Keys typed in the grid: AKey set to 0 goes no further.
  virtual void KeyDown(int& AKey, Qt::KeyboardModifiers AShift);
  // The character (a surrogate pair stays together) typed in the grid or its cell
  // editor; control keys with Ctrl come as their codes (Ctrl+F as 6). Emptied, it goes
  // no further.
  virtual void KeyPress(QString& AKey);
  // Whether the record the data set shows passes the search panel's text.
  virtual bool FilterSearchRecord(TDataSet& ADataSet);
  // Ctrl+V in the grid (not in its cell editor).
  virtual void PasteFromClipboard() {}
  // What the cell editor of a field may hold; the editor refuses any change that makes
  // it hold something else.
  virtual bool IsValidEditText(const TField& AField, const QString& AText) const;
  virtual void InplaceEditorCreated(QLineEdit& AEditor);
  virtual void BeforePaint() {}
  virtual void ShowError(const QString& AMessage);
  // Runs a user's action and shows the error it raises.
  void RunAction(const std::function<void()>& AAction);
  int CurrentRow() const;
  // The modifier keys held with the key being handled.
  Qt::KeyboardModifiers KeyModifiers() const noexcept { return FKeyModifiers; }
  // Repaints the rows and the indicator column.
  void InvalidateRows();

private:
  friend class TDBGridDelegate;
  friend class TDBGridEditValidator;
  friend class TDBGridFooter;
  friend class TDBGridIndicator;
  friend class TDBGridIndicatorTitleWidget;
  friend class TDBGridInplaceEdit;
  friend class TDBGridTitle;
  friend class TDBGridView;
  class TLink;

  // From the data set and its model.
  void Rebind();
  void DataSetActiveChanged();
  void DataSetChanged();
  void DataSetScrolled();
  void RebuildColumns();
  void ApplyColumn(TDBGridColumn& AColumn);
  // Shows or hides the column and gives it its width where the view differs; true when
  // it did.
  bool PlaceColumn(const TDBGridColumn& AColumn);
  void SortMarkersFromDataSet();
  void SyncCurrentRow();
  // From the view, its headers and editor.
  bool HandleViewKey(QKeyEvent& AEvent);
  void FetchRemainingRows();
  bool HandleEditorKey(QKeyEvent& AEvent);
  void ViewCurrentChanged(int ARow, int APreviousRow);
  void ViewClicked(int ARow, Qt::KeyboardModifiers AModifiers);
  void TitleClick(int AColumn, Qt::KeyboardModifiers AModifiers);
  void RowCheckBoxClick(int ARow);
  void IndicatorTitleClick(const QPoint& AGlobalPos);
  void FilterValuesMenu(int AColumn, const QPoint& AGlobalPos);
  void PaintCell(QPainter& APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const;
  void PaintGroupBands(QWidget& AViewport) const;
  // Gives the first row of each group its band, and every other row its plain height.
  void UpdateGroups();
  // The same after a change of the heights alone, from the groups as last read: the
  // model's signals read them whenever the rows change.
  void ApplyGroupHeights();
  bool CellSelected(int ARow, int AColumn) const;
  QWidget* CreateInplaceEditor(QWidget* AParent, int AColumn);
  void ToggleRowByUser(int ARow);
  // Filtering.
  QString ColumnFilterCondition(const TDBGridColumn& AColumn, const QString& AText) const;
  void UpdateDataSetFilter();
  void Refilter(TDataSet& ADataSet, const QString& AFilter, bool AFiltered);
  void ReleaseDataSet(TDataSet* ADataSet);
  void CheckFilterOwner();
  void UnhookSearch();
  void UpdateEditTriggers();
  void UpdateLayout();
  // The footer row is made when a footer row is first asked for.
  void CreateFooter();
  void UpdateFooter();
  int DefaultColumnWidth(const TField& AField) const;

  std::unique_ptr<TLink> FLink;
  std::unique_ptr<TDataSetModel> FModel;
  TDBGridView* FView = nullptr;
  TDBGridTitle* FTitle = nullptr;
  // The view's own vertical header, which the indicator column is drawn on.
  QHeaderView* FIndicator = nullptr;
  TDBGridIndicator* FIndicatorColumn = nullptr;
  TDBGridIndicatorTitleWidget* FIndicatorTitleWidget = nullptr;
  mutable TDBGridSearchPanel* FSearchPanel = nullptr;
  TDBGridFooter* FFooter = nullptr;
  QPointer<QLineEdit> FInplaceEditor;
  QMenu* FIndicatorTitleMenu = nullptr;
  QMenu* FPopupMenu = nullptr;
  TDBGridColumns FColumns;
  TDBGridSelection FSelection;
  TDBGridOptions FOptions;
  TDBGridOptionsEh FOptionsEh;
  TDBGridIndicatorOptions FIndicatorOptions;
  TDBGridIndicatorTitle FIndicatorTitle;
  bool FReadOnly = false;
  int FTitleHeight = 19;
  int FRowHeight = 17;
  bool FTitleButtons = false;
  bool FTitleCheckBoxes = false;
  int FFooterRowCount = 0;
  QString FGroupFieldName;
  int FGroupRowHeight = 19;
  std::vector<bool> FGroupStarts;
  // Every row has the plain height: no group band is left to take away.
  bool FPlainHeights = true;
  bool FFilterRowVisible = false;
  bool FSearchPanelVisible = false;
  int FLayoutLock = 0;
  bool FSyncing = false;
  bool FDestroying = false;
  int FAnchorRow = -1;
  // The data set's order the sort markers were last taken from.
  QString FMarkedOrder;
  Qt::KeyboardModifiers FKeyModifiers;
  QColor FSelectionColor;
  QColor FSelectionFontColor;

  // The filter row's texts by field name, and the data set's filter the grid wrote.
  QHash<QString, QString> FFilterTexts;
  QString FWrittenFilter;
  // While the grid filters, the data set's filter and filtering from before.
  bool FGridFiltering = false;
  QString FSavedFilter;
  bool FSavedFiltered = false;
  // While the search panel filters, the data set's record filter from before.
  bool FSearchHooked = false;
  std::function<void(TDataSet&, bool&)> FSavedFilterRecord;
};
