/*
 * Shows a data set's records in a table view and turns the user's actions into record moves,
 * edits, sorting, filtering and selection. TLink brings the data set's notices, while the model's
 * signals rebuild columns, group bands and the current cell. The data set's record leads:
 * SyncCurrentRow moves the view's cell to it under FSyncing, and ViewCurrentChanged carries the
 * user's own moves the other way. Filter row and search share one saved copy of the owner's
 * filter, put back when neither is in use. The view, delegate and editor classes hand their work
 * to TDBGrid.
 */
#include "platform/DBGrid.h"

#include "platform/DBGrid.FilterRow.h"
#include "platform/DBGrid.Header.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.h"
#include "platform/DataSetModel.h"
#include "platform/DataSource.h"
#include "platform/Font.h"
#include "platform/MessageDialog.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollBar>
#include <QStyleOptionButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QValidator>
#include <QVBoxLayout>
#include <algorithm>
#include <set>

namespace {

// The character a key types, as the grid's key-press handling sees it: Ctrl with a
// letter gives the letter's control code, Ctrl with anything else gives nothing.
QString TypedText(const QKeyEvent& AEvent)
{
  const Qt::KeyboardModifiers modifiers = AEvent.modifiers();
  // Ctrl together with Alt is let through, because Windows reports AltGr that way and AltGr types
  // characters on many keyboards.
  if (modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::AltModifier))
  {
    // Ctrl+A gives code 1 and Ctrl+Z gives 26.
    if (AEvent.key() >= Qt::Key_A && AEvent.key() <= Qt::Key_Z)
      return QString(QChar(AEvent.key() - Qt::Key_A + 1));
    return QString();
  }
  return AEvent.text();
}

bool HasOnlyCharsOf(const QString& AText, QLatin1String AValid)
{
  // An empty text passes, so a numeric cell can be emptied in its editor.
  return std::all_of(AText.begin(), AText.end(), [&](QChar c) { return AValid.contains(c); });
}

// Qt lays out no text of tens of millions of characters, and elides none of millions:
// a cell gets no more of its value than any cell is wide, with the ellipsis that says
// the rest was left out.
constexpr qsizetype MaxCellTextLength = 4096;

// The text is cut before it is measured. PaintCell asks for one character more than the limit, so
// a text of 4097 characters is known here to go on and gets its ellipsis even when the cell would
// be wide enough.
QString CellText(const QString& AText, const QFontMetrics& AMetrics, int AWidth)
{
  if (AText.size() <= MaxCellTextLength)
    return AMetrics.elidedText(AText, Qt::ElideRight, AWidth);
  return AMetrics.elidedText(AText.left(MaxCellTextLength) + QChar(0x2026), Qt::ElideRight, AWidth);
}

} // namespace

// --- the parts of the grid ------------------------------------------------------------------

class TDBGridView : public QTableView
{
public:
  explicit TDBGridView(TDBGrid& AGrid) : QTableView(&AGrid), FGrid(AGrid) {}

  // Makes the protected layout step of the view callable for the grid's UpdateLayout.
  void RefreshGeometries() { updateGeometries(); }

protected:
  void keyPressEvent(QKeyEvent* AEvent) override
  {
    // Tab moves between the cells; with Ctrl it turns the pages around the grid.
    const bool pageKey = AEvent->key() == Qt::Key_Tab || AEvent->key() == Qt::Key_Backtab;
    // An ignored key event travels on to the parent widgets, where a page control can take it.
    if (pageKey && AEvent->modifiers().testFlag(Qt::ControlModifier))
      AEvent->ignore();
    else if (FGrid.HandleViewKey(*AEvent))
      AEvent->accept();
    else
      QTableView::keyPressEvent(AEvent);
  }
  void currentChanged(const QModelIndex& ACurrent, const QModelIndex& APrevious) override
  {
    QTableView::currentChanged(ACurrent, APrevious);
    // Reported for moves by code as well; the grid tells them apart by FSyncing.
    FGrid.ViewCurrentChanged(ACurrent.row(), APrevious.row());
  }
  void mousePressEvent(QMouseEvent* AEvent) override
  {
    // Cell and modifiers are taken before the view handles the press, since that can move the
    // record, run handlers and scroll other rows under the pointer.
    const QModelIndex index = indexAt(AEvent->position().toPoint());
    const Qt::KeyboardModifiers modifiers = AEvent->modifiers();
    QTableView::mousePressEvent(AEvent);
    if (index.isValid() && AEvent->button() == Qt::LeftButton)
      FGrid.ViewClicked(index.row(), modifiers);
  }
  void paintEvent(QPaintEvent* AEvent) override
  {
    FGrid.BeforePaint();
    QTableView::paintEvent(AEvent);
    // Drawn after the cells, over the strip PaintCell leaves free at the top of a group's first
    // row, so that a band runs across the columns unbroken.
    FGrid.PaintGroupBands(*viewport());
  }
  void updateGeometries() override
  {
    // A hidden view gets its geometries from its next resize, which comes before it is
    // shown or rendered, or when it is shown again: the grid's settings and its model's
    // resets need not each lay out a view nobody sees, one being made or one on a page
    // in the background.
    if (!isVisible() && !FResizing)
    {
      // Remembered so that showEvent can make up for the layout put off here.
      FGeometriesPending = true;
      return;
    }
    FGeometriesPending = false;
    QTableView::updateGeometries();
    // The corner cell exists only where the indicator column and the title row meet, so it needs
    // both of them.
    const bool shown = !verticalHeader()->isHidden() && !horizontalHeader()->isHidden();
    // Most grids show no indicator column, so the cell above it is made when first shown.
    if (!FGrid.FIndicatorTitleWidget)
    {
      if (!shown)
        return;
      FGrid.FIndicatorTitleWidget = new TDBGridIndicatorTitleWidget(FGrid, this);
      FGrid.FIndicatorTitleWidget->setObjectName(QStringLiteral("IndicatorTitle"));
    }
    QWidget& corner = *FGrid.FIndicatorTitleWidget;
    corner.setVisible(shown);
    if (shown)
    {
      // Laid exactly over the corner between the two headers and raised, as later siblings could
      // otherwise cover it.
      corner.setGeometry(verticalHeader()->x(), horizontalHeader()->y(), verticalHeader()->width(), horizontalHeader()->height());
      corner.raise();
    }
  }
  void contextMenuEvent(QContextMenuEvent* AEvent) override
  {
    if (FGrid.PopupMenu())
      FGrid.PopupMenu()->popup(AEvent->globalPos());
  }
  void showEvent(QShowEvent* AEvent) override
  {
    QTableView::showEvent(AEvent);
    if (FGeometriesPending)
      updateGeometries();
  }
  void resizeEvent(QResizeEvent* AEvent) override
  {
    // Qt lays out the geometries from within its resize handler, and the flag lets that pass
    // although the view may be hidden. The guard takes the flag back even if the handler is left
    // by an exception.
    FResizing = true;
    const auto resized = qScopeGuard([this] { FResizing = false; });
    QTableView::resizeEvent(AEvent);
  }
  void focusInEvent(QFocusEvent* AEvent) override
  {
    QTableView::focusInEvent(AEvent);
    // CellSelected depends on the focus, so gaining or losing it changes how the current cell or
    // row is painted.
    viewport()->update();
  }
  void focusOutEvent(QFocusEvent* AEvent) override
  {
    QTableView::focusOutEvent(AEvent);
    viewport()->update();
  }

private:
  TDBGrid& FGrid;
  bool FGeometriesPending = false;
  bool FResizing = false;
};

// Lets the grid judge what is typed into a cell editor. It is owned by the editor, and the field
// it refers to has to outlive it.
class TDBGridEditValidator : public QValidator
{
public:
  TDBGridEditValidator(const TDBGrid& AGrid, const TField& AField, QObject* AParent)
    : QValidator(AParent), FGrid(AGrid), FField(AField)
  {
  }
  // There is no intermediate state: what is not acceptable cannot be typed. IsValidEditText must
  // therefore accept unfinished input, such as a lone minus sign.
  State validate(QString& AInput, int&) const override { return FGrid.IsValidEditText(FField, AInput) ? Acceptable : Invalid; }

private:
  const TDBGrid& FGrid;
  const TField& FField;
};

// The line edit placed in a cell. Keys go to the grid first, and those it takes do not reach the
// text.
class TDBGridInplaceEdit : public QLineEdit
{
public:
  TDBGridInplaceEdit(TDBGrid& AGrid, QWidget* AParent) : QLineEdit(AParent), FGrid(AGrid) { setFrame(false); }

protected:
  void keyPressEvent(QKeyEvent* AEvent) override
  {
    if (FGrid.HandleEditorKey(*AEvent))
      AEvent->accept();
    else
      QLineEdit::keyPressEvent(AEvent);
  }

private:
  TDBGrid& FGrid;
};

// The editor's property that holds the text the cell's editor started with.
const char StartTextProperty[] = "startText";

// Connects Qt's editing and painting of cells with the grid, which does the work. The text the
// editor started with travels in a property of the editor, set in setEditorData and compared in
// setModelData.
class TDBGridDelegate : public QStyledItemDelegate
{
public:
  TDBGridDelegate(TDBGrid& AGrid, QObject* AParent) : QStyledItemDelegate(AParent), FGrid(AGrid) {}

  void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
  {
    FGrid.PaintCell(*APainter, AOption, AIndex);
  }
  QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
  {
    // Comes from the grid's settings instead of the value, so no record is read and no text
    // measured for it.
    return QSize(FGrid.View().columnWidth(AIndex.column()), FGrid.RowHeight());
  }
  QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex& AIndex) const override
  {
    // A null result, as for a lookup column, means that no editor opens.
    return FGrid.CreateInplaceEditor(AParent, AIndex.column());
  }
  void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
  {
    auto* editor = static_cast<QLineEdit*>(AEditor);
    try
    {
      // The text as the field gives it, even where the editor would not let it be typed.
      const QValidator* validator = editor->validator();
      editor->setValidator(nullptr);
      editor->setText(FGrid.Columns().Items(AIndex.column()).EditText(AIndex.row()));
      // Read back from the editor and not from the field: if the line edit cut the text to its
      // maximum length, that does not count as a change by the user.
      editor->setProperty(StartTextProperty, editor->text());
      editor->setValidator(validator);
    }
    catch (const Exception& e)
    {
      // Qt calls this from its own event code, which exceptions must not pass through.
      FGrid.ShowError(e.Message());
    }
  }
  // Only a text the user changed goes to the field: a cell opened and left unchanged, or
  // typed back to its text, writes nothing, not even the value its text reads back as
  // (the empty text of a NULL would be an empty value).
  void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
  {
    const auto* editor = static_cast<QLineEdit*>(AEditor);
    // Setting the text in code clears the modified flag, so both tests point to the user's typing.
    if (editor->isModified() && editor->text() != editor->property(StartTextProperty).toString())
      AModel->setData(AIndex, editor->text());
  }
  void updateEditorGeometry(QWidget* AEditor, const QStyleOptionViewItem& AOption, const QModelIndex&) const override
  {
    AEditor->setGeometry(AOption.rect);
  }
  void destroyEditor(QWidget* AEditor, const QModelIndex& AIndex) const override
  {
    // The editor is closed now; it is deleted later.
    if (FGrid.FInplaceEditor == AEditor)
      FGrid.FInplaceEditor = nullptr;
    QStyledItemDelegate::destroyEditor(AEditor, AIndex);
  }

private:
  TDBGrid& FGrid;
};

// The row of column totals below the view. It is a separate widget that does not scroll, so it
// takes the column positions from the view each time it paints.
class TDBGridFooter : public QWidget
{
public:
  explicit TDBGridFooter(TDBGrid& AGrid) : QWidget(&AGrid), FGrid(AGrid) {}

  QSize sizeHint() const override { return QSize(100, FGrid.RowHeight() + 2); }

protected:
  void paintEvent(QPaintEvent*) override
  {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Button));
    const QTableView& view = FGrid.View();
    // The footer also runs under the indicator column. If the view's cells begin 30 pixels from
    // the footer's left edge, the offset is 30; horizontal scrolling is already part of the
    // section positions.
    const int offset = view.viewport()->mapTo(&FGrid, QPoint(0, 0)).x() - x();
    painter.setPen(palette().color(QPalette::ButtonText));
    for (const auto& column : FGrid.Columns())
    {
      if (view.isColumnHidden(column->Index()))
        continue;
      const QRect cell(offset + view.horizontalHeader()->sectionViewportPosition(column->Index()), 0,
                       view.columnWidth(column->Index()), height());
      // The margin of 2 pixels on both sides is the 4 taken off the width for eliding.
      painter.drawText(cell.adjusted(2, 0, -2, 0), column->Alignment(),
                       fontMetrics().elidedText(column->FooterValue(), Qt::ElideRight, cell.width() - 4));
    }
  }

private:
  TDBGrid& FGrid;
};

// Passes the data set's notices to the grid. Each is held back once FDestroying is set, because
// detaching the link in the destructor can still send some while the grid is being taken apart.
class TDBGrid::TLink : public TDataLink
{
public:
  explicit TLink(TDBGrid& AGrid) : FGrid(AGrid) {}

protected:
  void ActiveChanged() override
  {
    if (!FGrid.FDestroying)
      FGrid.DataSetActiveChanged();
  }
  void DataSetChanged() override
  {
    if (!FGrid.FDestroying)
      FGrid.DataSetChanged();
  }
  void DataSetScrolled() override
  {
    if (!FGrid.FDestroying)
      FGrid.DataSetScrolled();
  }
  void RecordChanged(TField*) override
  {
    // A changed value alters neither rows nor columns, so repainting is enough.
    if (!FGrid.FDestroying)
      FGrid.InvalidateRows();
  }
  void EditingChanged() override
  {
    if (!FGrid.FDestroying)
      FGrid.InvalidateRows();
  }

private:
  TDBGrid& FGrid;
};

// Pairs the two calls by scope, so that an exception during a walk over the records still enables
// the controls again.
TControlsDisabled::TControlsDisabled(TDataSet& ADataSet) : FDataSet(ADataSet)
{
  FDataSet.DisableControls();
}

TControlsDisabled::~TControlsDisabled()
{
  FDataSet.EnableControls();
}

// --- construction ------------------------------------------------------------------------------

TDBGrid::TDBGrid(QWidget* AParent)
  : QFrame(AParent), FLink(std::make_unique<TLink>(*this)), FModel(std::make_unique<TDataSetModel>()),
    FOptions{dgEditing, dgTitles, dgIndicator, dgColumnResize, dgColLines, dgRowLines, dgTabs},
    FOptionsEh{dghClearSelection, dghColumnMove}, FIndicatorOptions{gioShowRowIndicatorEh}
{
  // The view has to come first: the title and the indicator column are built on it, and FIndicator
  // is the view's own vertical header.
  FView = new TDBGridView(*this);
  FTitle = new TDBGridTitle(*this);
  FView->setHorizontalHeader(FTitle);
  FIndicator = FView->verticalHeader();
  FIndicatorColumn = new TDBGridIndicator(*this, *FIndicator);
  FView->setCornerButtonEnabled(false);
  FView->setItemDelegate(new TDBGridDelegate(*this, FView));
  // Heard before the view, which moves the current cell off a row being removed (a
  // cancelled insert): that move is not the user's and moves no record, and what was typed
  // into the removed row goes with it instead of into the row the cell moves to.
  connect(FModel.get(), &QAbstractItemModel::rowsAboutToBeRemoved, this, [this](const QModelIndex&, int AFirst, int ALast) {
    // Stays set until the rowsRemoved handler below clears it, so that ViewCurrentChanged ignores
    // the moves the view makes in between.
    FSyncing = true;
    const int row = FView->currentIndex().row();
    // Closes the editor without a commitData before it, which is what drops the typed text.
    if (FInplaceEditor && row >= AFirst && row <= ALast)
      emit FView->itemDelegate()->closeEditor(FInplaceEditor, QAbstractItemDelegate::NoHint);
  });
  // Qt calls the receivers of a signal in the order they were connected, so the connection above
  // has to be made before the view connects itself here.
  FView->setModel(FModel.get());
  FView->setSelectionMode(QAbstractItemView::SingleSelection);
  FView->setWordWrap(false);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FView, 1);
  setFocusProxy(FView);

  FModel->OnError = [this](const QString& AMessage) { ShowError(AMessage); };
  connect(FModel.get(), &QAbstractItemModel::modelReset, this, [this] {
    // Columns come first, since SyncCurrentRow steps over hidden ones and RebuildColumns decides
    // which are hidden.
    RebuildColumns();
    UpdateGroups();
    SyncCurrentRow();
  });
  // The view moves its current cell along with the rows that an insert or a cancel shifts,
  // and what is typed then goes into that cell: it follows the data set's record instead.
  for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
    connect(FModel.get(), signal, this, [this] {
      // Cleared before SyncCurrentRow, which may return early without touching the flag.
      FSyncing = false;
      UpdateGroups();
      SyncCurrentRow();
    });
  connect(FModel.get(), &QAbstractItemModel::dataChanged, this, [this] { UpdateGroups(); });
  connect(FTitle, &QHeaderView::sectionResized, this, [this](int AIndex, int, int ASize) {
    // Hiding a section reports a size of 0. Storing it would lose the width the column needs when
    // it is shown again.
    if (AIndex < FColumns.Count() && ASize > 0)
      FColumns.Items(AIndex).SetWidth(ASize);
  });
  UpdateLayout();
}

TDBGrid::~TDBGrid()
{
  // Must be set before the link lets go of its source, as TLink checks it before calling into the
  // grid.
  FDestroying = true;
  FLink->SetDataSource(nullptr);
  // The view and its headers ask the grid about its settings for as long as they live.
  delete FView;
  // Releasing the data set filters its records again and can make the model emit signals, whose
  // handlers would use the view deleted above.
  FModel->disconnect(this);
  try
  {
    // The data set is taken from the model, because the link no longer has a source to ask.
    ReleaseDataSet(FModel->DataSet());
  }
  catch (const Exception&)
  {
    // The data set's own filter failed on its records: it raises again where its owner
    // filters next, and a grid going away has nobody to tell.
  }
}

QTableView& TDBGrid::View() const noexcept
{
  return *FView;
}

// The panel is made at its first use, so a grid that shows no search box carries none. Code that
// only wants to know whether there is one has to look at FSearchPanel.
TDBGridSearchPanel& TDBGrid::SearchPanel() const
{
  if (!FSearchPanel)
  {
    auto* self = const_cast<TDBGrid*>(this);
    FSearchPanel = new TDBGridSearchPanel(self);
    FSearchPanel->setVisible(FSearchPanelVisible);
    FSearchPanel->OnApplyFilter = [self] { self->ApplySearchFilter(); };
    FSearchPanel->OnLeave = [self] { self->FView->setFocus(Qt::OtherFocusReason); };
    // Position 0 puts it above the view; the footer is appended and so comes below.
    static_cast<QBoxLayout*>(self->layout())->insertWidget(0, FSearchPanel);
  }
  return *FSearchPanel;
}

TDataSource* TDBGrid::DataSource() const noexcept
{
  return FLink->DataSource();
}

void TDBGrid::SetDataSource(TDataSource* AValue)
{
  FLink->SetDataSource(AValue);
  // Does nothing if a notice from the link has already brought the model to the new data set.
  Rebind();
}

TDataSet* TDBGrid::DataSet() const
{
  return DataSource() ? DataSource()->DataSet() : nullptr;
}

// --- options and layout ------------------------------------------------------------------------------

void TDBGrid::SetOptions(const TDBGridOptions& AValue)
{
  FOptions = AValue;
  UpdateLayout();
}

void TDBGrid::SetOptionsEh(const TDBGridOptionsEh& AValue)
{
  FOptionsEh = AValue;
  UpdateLayout();
}

void TDBGrid::SetIndicatorOptions(const TDBGridIndicatorOptions& AValue)
{
  FIndicatorOptions = AValue;
  UpdateLayout();
}

void TDBGrid::SetIndicatorTitle(const TDBGridIndicatorTitle& AValue)
{
  FIndicatorTitle = AValue;
  if (FIndicatorTitleWidget)
    FIndicatorTitleWidget->update();
}

void TDBGrid::SetReadOnly(bool AValue)
{
  FReadOnly = AValue;
  UpdateLayout();
}

void TDBGrid::SetTitleHeight(int AValue)
{
  // Every height given lays out all rows again: the one the grid has changes nothing.
  if (const int height = qMax(1, AValue); height != FTitleHeight)
  {
    FTitleHeight = height;
    UpdateLayout();
  }
}

void TDBGrid::SetRowHeight(int AValue)
{
  // Every height given lays out all rows again: the one the grid has changes nothing.
  if (const int height = qMax(1, AValue); height != FRowHeight)
  {
    FRowHeight = height;
    UpdateLayout();
  }
}

void TDBGrid::SetTitleButtons(bool AValue)
{
  // Reaches the columns made from now on: RebuildColumns hands the setting to new columns, and
  // existing ones keep theirs.
  FTitleButtons = AValue;
}

void TDBGrid::SetTitleCheckBoxes(bool AValue)
{
  FTitleCheckBoxes = AValue;
  FTitle->viewport()->update();
}

void TDBGrid::SetFooterRowCount(int AValue)
{
  // There is at most one footer row: 5 becomes 1 and -1 becomes 0.
  FFooterRowCount = std::clamp(AValue, 0, 1);
  UpdateLayout();
}

// Brings the view, headers, footer and search panel in line with the settings. The setters call it
// after storing their value, so it has to work from any combination of options.
void TDBGrid::UpdateLayout()
{
  // CanEditCell tests the same three conditions for editors opened from code; a change here
  // belongs there too.
  const bool editable = FOptions.Contains(dgEditing) && !FReadOnly && !FOptions.Contains(dgRowSelect);
  FView->setEditTriggers(editable ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                      QAbstractItemView::EditKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
  FView->setSelectionBehavior(FOptions.Contains(dgRowSelect) ? QAbstractItemView::SelectRows : QAbstractItemView::SelectItems);
  FView->setShowGrid(FOptions.Contains(dgColLines) || FOptions.Contains(dgRowLines));
  FView->setTabKeyNavigation(FOptions.Contains(dgTabs));
  FTitle->setVisible(FOptions.Contains(dgTitles));
  FIndicator->setVisible(FOptions.Contains(dgIndicator));
  FIndicator->setFixedWidth(FIndicatorColumn->Width());
  FTitle->SetResizeMode(FOptions.Contains(dgColumnResize) ? QHeaderView::Interactive : QHeaderView::Fixed);
  FTitle->setSectionsMovable(FOptionsEh.Contains(dghColumnMove));
  FIndicator->setDefaultSectionSize(FRowHeight);
  // Made when first needed and from then on only hidden or shown.
  if (FFooterRowCount > 0 && !FFooter)
    CreateFooter();
  if (FFooter)
  {
    FFooter->setVisible(FFooterRowCount > 0);
    FFooter->setFixedHeight(FRowHeight + 2);
  }
  // The first test keeps this from creating a panel merely to hide it.
  if (FSearchPanel || FSearchPanelVisible)
    SearchPanel().setVisible(FSearchPanelVisible);
  FTitle->updateGeometry();
  FIndicator->updateGeometry();
  // Has to follow the default section size set above, which lays rows out at their plain height:
  // here the first rows of groups get the room for their bands back.
  ApplyGroupHeights();
  FView->RefreshGeometries();
  FView->viewport()->update();
}

void TDBGrid::CreateFooter()
{
  FFooter = new TDBGridFooter(*this);
  static_cast<QBoxLayout*>(layout())->addWidget(FFooter);
  // Scrolling sideways moves the view's columns but not this widget, which has to paint them at
  // their new places.
  connect(FView->horizontalScrollBar(), &QScrollBar::valueChanged, FFooter, qOverload<>(&QWidget::update));
}

void TDBGrid::UpdateFooter()
{
  if (FFooter)
    FFooter->update();
}

void TDBGrid::SetGroupFieldName(const QString& AValue)
{
  FGroupFieldName = AValue;
  UpdateGroups();
}

void TDBGrid::SetGroupRowHeight(int AValue)
{
  // Every height given lays out all rows again: the one the grid has changes nothing.
  if (const int height = qMax(1, AValue); height != FGroupRowHeight)
  {
    FGroupRowHeight = height;
    ApplyGroupHeights();
  }
}

bool TDBGrid::RowStartsGroup(int ARow) const
{
  // False for a row outside the list too, including the -1 that rowAt gives below the last row, so
  // callers need no check of their own.
  return ARow >= 0 && size_t(ARow) < FGroupStarts.size() && FGroupStarts[size_t(ARow)];
}

bool TDBGrid::IsGroupBandAt(const QPoint& APos) const
{
  const int row = FView->rowAt(APos.y());
  // The band takes the top of the row: with the row at 40 and a band height of 20, positions 40 to
  // 59 belong to it.
  return RowStartsGroup(row) && APos.y() < FView->rowViewportPosition(row) + FGroupRowHeight;
}

void TDBGrid::UpdateGroups()
{
  const TDataSet* dataSet = DataSet();
  // Stays null with a closed data set, without a group field name or when no field has that name;
  // grouping is then off.
  const TField* field = dataSet && dataSet->Active() && !FGroupFieldName.isEmpty() ? dataSet->FindField(FGroupFieldName) : nullptr;
  const int rows = FModel->rowCount();
  // A grid that never grouped has every row at its plain height.
  if (!field && FGroupStarts.empty())
    return;
  // Without a field the list becomes empty, which the other group functions read as no groups.
  FGroupStarts.assign(field ? size_t(rows) : 0, false);
  const Qt::CaseSensitivity sensitivity = dataSet && dataSet->CaseInsensitive() ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString previous;
  for (int row = 0; field && row < rows; ++row)
  {
    // Only neighbouring rows are compared, so the records should be ordered by the group field: A,
    // A, B, A makes three groups. Where the data set ignores case, A and a fall into one.
    QString text = dataSet->RecordText(row, field->Index());
    // Most rows repeat the group above them letter for letter, which is found at once.
    FGroupStarts[size_t(row)] = row == 0 || (text != previous && text.compare(previous, sensitivity) != 0);
    previous = std::move(text);
  }
  // Forces ApplyGroupHeights through the rows even if the last groups have just gone, as their
  // heights must still be given back.
  FPlainHeights = false;
  ApplyGroupHeights();
}

void TDBGrid::ApplyGroupHeights()
{
  // Without groups every row keeps the header's own size, once given back after the
  // last groups went.
  if (FGroupStarts.empty() && FPlainHeights)
    return;
  for (int row = 0; row < FModel->rowCount(); ++row)
  {
    // With a row height of 20 and a band height of 18, a group's first row is 38 high. Only
    // sections that differ are resized, because each resize makes the header lay out again.
    const int height = RowStartsGroup(row) ? FRowHeight + FGroupRowHeight : FRowHeight;
    if (FIndicator->sectionSize(row) != height)
      FIndicator->resizeSection(row, height);
  }
  FPlainHeights = FGroupStarts.empty();
}

void TDBGrid::PaintGroupBands(QWidget& AViewport) const
{
  if (FGroupStarts.empty())
    return;
  const TDataSet* dataSet = DataSet();
  // The field can be gone while the group starts still stand, until the next UpdateGroups.
  const TField* field = dataSet ? dataSet->FindField(FGroupFieldName) : nullptr;
  if (!field)
    return;
  // Only visible rows are visited. rowAt gives -1 where no row lies: at the top that means an
  // empty view, at the bottom that the rows end early, so the last row is taken. With no rows,
  // last is -1 and the loop does not run.
  const int first = qMax(0, FView->rowAt(0));
  int last = FView->rowAt(AViewport.height() - 1);
  if (last < 0)
    last = FModel->rowCount() - 1;
  QPainter painter(&AViewport);
  QFont bold = font();
  bold.setBold(true);
  painter.setFont(bold);
  const QPalette& colors = palette();
  for (int row = first; row <= last; ++row)
  {
    if (!RowStartsGroup(row))
      continue;
    // Filled with the defaults first; the handler then changes what it likes before anything is
    // drawn.
    TDBGridGroupRowParams params{dataSet->RecordText(row, field->Index()), QIcon(), colors.color(QPalette::Button),
                                 colors.color(QPalette::ButtonText)};
    if (OnGetGroupRowParams)
      OnGetGroupRowParams(*this, row, params);
    // As wide as the viewport and starting at 0, so the band does not move when the columns are
    // scrolled sideways.
    const QRect band(0, FView->rowViewportPosition(row), AViewport.width(), FGroupRowHeight);
    painter.fillRect(band, params.Background);
    painter.setPen(colors.color(QPalette::Mid));
    painter.drawLine(band.bottomLeft(), band.bottomRight());
    QRect text = band.adjusted(4, 0, -4, 0);
    if (!params.Image.isNull())
    {
      const int side = qMin(text.height(), 16);
      params.Image.paint(&painter, QRect(text.left(), text.top() + (text.height() - side) / 2, side, side));
      text.setLeft(text.left() + side + 4);
    }
    painter.setPen(params.Font);
    painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, painter.fontMetrics().elidedText(params.Text, Qt::ElideRight, text.width()));
  }
}

void TDBGrid::BeginLayout()
{
  // Calls may be nested: updates stop at the outermost BeginLayout and resume at its matching
  // EndLayout.
  if (FLayoutLock++ == 0)
    setUpdatesEnabled(false);
}

void TDBGrid::EndLayout()
{
  // An EndLayout without a BeginLayout is ignored and cannot push the count below zero.
  if (FLayoutLock > 0 && --FLayoutLock == 0)
    setUpdatesEnabled(true);
}

void TDBGrid::SetSelectionColors(const QColor& ABackground, const QColor& AText)
{
  // An invalid colour makes PaintCell use the palette's highlight colours instead.
  FSelectionColor = ABackground;
  FSelectionFontColor = AText;
}

void TDBGrid::ShowError(const QString& AMessage)
{
  TMessageDlgRequest request;
  request.Text = AMessage;
  request.DlgType = mtError;
  request.Position = mapToGlobal(rect().center());
  MessageDlgPos(request);
}

// Wraps actions started from Qt's signals and events, where an exception must not travel through
// Qt's code. The error is shown and the caller goes on, so what follows a call must not rely on
// its success. Only Exception and its descendants are caught.
void TDBGrid::RunAction(const std::function<void()>& AAction)
{
  try
  {
    AAction();
  }
  catch (const Exception& e)
  {
    ShowError(e.Message());
  }
}

// --- the data set ------------------------------------------------------------------------------

void TDBGrid::Rebind()
{
  TDataSet* wanted = DataSet();
  TDataSet* current = FModel->DataSet();
  // Called with each notice of the data set, so the usual case has to end here.
  if (wanted == current)
    return;
  // Bookmarks and column numbers mean nothing in another data set.
  FSelection.Clear();
  // The model changes over before the old data set is released, so that the old one's last
  // filtering no longer reaches this view.
  FModel->SetDataSet(wanted);
  // The search's text goes with the filter it made.
  if (FSearchHooked && FSearchPanel)
    FSearchPanel->SetSearchingText(QString());
  RunAction([this, current] { ReleaseDataSet(current); });
}

// The data set the grid leaves (null when it is gone) stops asking the grid about its
// records and shows them through its own filter again: to its other grids, and to this
// one when it comes back.
void TDBGrid::ReleaseDataSet(TDataSet* ADataSet)
{
  // Comes before Refilter below, whose pass over the records should ask the owner's handler and no
  // longer the grid.
  if (FSearchHooked && ADataSet)
    ADataSet->OnFilterRecord = FSavedFilterRecord;
  // The grid's state is cleared before filtering, which can raise or send notices back here; a
  // copy keeps the answer for the end.
  const bool filtering = FGridFiltering;
  FSearchHooked = false;
  FSavedFilterRecord = nullptr;
  FGridFiltering = false;
  FFilterTexts.clear();
  if (filtering && ADataSet)
    Refilter(*ADataSet, FSavedFilter, FSavedFiltered);
}

void TDBGrid::DataSetActiveChanged()
{
  Rebind();
  if (FSelection.Rows().Count() > 0)
  {
    // Bookmarks do not outlive the records they were taken of.
    FSelection.Rows().Clear();
    SelectionChanged();
  }
  DataSetChanged();
}

void TDBGrid::DataSetChanged()
{
  Rebind();
  CheckFilterOwner();
  // The order's text is compared with the one the markers were made from, so the titles are worked
  // out anew only when it changed.
  if (DataSet() && DataSet()->IndexFieldNames() != FMarkedOrder)
    SortMarkersFromDataSet();
  SyncCurrentRow();
  InvalidateRows();
  UpdateFooter();
}

void TDBGrid::DataSetScrolled()
{
  SyncCurrentRow();
  InvalidateRows();
}

int TDBGrid::DefaultColumnWidth(const TField& AField) const
{
  // The width in characters for types without a case of their own.
  int chars = 10;
  switch (AField.DataType())
  {
  case ftString:
  case ftWideString:
  // The field's size within limits: 2 becomes 4, and 100 becomes 30.
  case ftFixedChar: chars = std::clamp(AField.Size(), 4, 30); break;
  case ftBytes:
  // Two characters for each byte, as in hexadecimal digits.
  case ftVarBytes: chars = std::clamp(AField.Size() * 2, 4, 30); break;
  case ftShortint:
  case ftSmallint:
  case ftBoolean: chars = 6; break;
  case ftDateTime: chars = 19; break;
  case ftLargeint:
  case ftFloat:
  case ftBCD:
  case ftFMTBcd: chars = 14; break;
  default: break;
  }
  const QFontMetrics metrics(font());
  // A column is at least as wide as its title. Six characters of 7 pixels make 42, but a title of
  // 60 pixels wins and gives 68 with the padding.
  return qMax(chars * metrics.averageCharWidth(), TextWidth(font(), AField.DisplayName())) + 8;
}

void TDBGrid::RebuildColumns()
{
  std::vector<TField*> fields;
  for (int i = 0; i < FModel->columnCount(); ++i)
    fields.push_back(FModel->ColumnField(i));
  // The columns are kept if the fields have the same names in the same order, apart from case.
  // That saves the widths, visibility and titles set on them.
  bool same = int(fields.size()) == FColumns.Count();
  for (size_t i = 0; same && i < fields.size(); ++i)
    same = fields[i]->FieldName().compare(FColumns.Items(int(i)).FieldName(), Qt::CaseInsensitive) == 0;
  if (same)
  {
    // The same fields again (a new filter or order of the records): titles and footer
    // are repainted only when their fields or the view's columns changed.
    bool changed = false;
    for (size_t i = 0; i < fields.size(); ++i)
    {
      TDBGridColumn& column = FColumns.Items(int(i));
      // Compared before Rebind replaces it: the field object can be a new one although its name is
      // the same.
      changed = changed || column.Field() != fields[i];
      column.Rebind(*fields[i]);
    }
    SortMarkersFromDataSet();
    // PlaceColumn stands before the flag in the condition on purpose; the other way round, the
    // first change would keep it from running for the remaining columns.
    for (const auto& column : FColumns)
      changed = PlaceColumn(*column) || changed;
    if (changed)
    {
      FTitle->viewport()->update();
      UpdateFooter();
    }
    return;
  }
  FColumns.Clear();
  // Chosen columns are kept as indexes, which would now point at other fields.
  FSelection.ClearColumns();
  for (TField* field : fields)
  {
    TDBGridColumn& column = FColumns.Add(*field);
    column.Title().SetTitleButton(FTitleButtons);
    column.SetWidth(DefaultColumnWidth(*field));
    // Attached after the first settings, so that they do not each repaint the grid; the loop at
    // the end applies the columns together.
    column.OnChange = [this](TDBGridColumn& AColumn) { ApplyColumn(AColumn); };
  }
  // A closed data set keeps its filter: the texts stay until other fields come.
  if (!fields.empty())
    for (const QString& name : FFilterTexts.keys())
      if (!FColumns.FindColumn(name))
        FFilterTexts.remove(name);
  SortMarkersFromDataSet();
  for (const auto& column : FColumns)
    ApplyColumn(*column);
  FTitle->viewport()->update();
  UpdateFooter();
}

void TDBGrid::ApplyColumn(TDBGridColumn& AColumn)
{
  // A column can report a change while the model has fewer columns than the list.
  if (AColumn.Index() >= FModel->columnCount())
    return;
  PlaceColumn(AColumn);
  FTitle->viewport()->update();
  FView->viewport()->update();
  UpdateFooter();
}

// Gives the view the column's visibility and width where they differ, and tells whether it changed
// something, so that the caller can leave out needless repaints.
bool TDBGrid::PlaceColumn(const TDBGridColumn& AColumn)
{
  const int index = AColumn.Index();
  if (index >= FModel->columnCount())
    return false;
  bool changed = false;
  // Hidden and visible being equal means that view and column disagree.
  if (FView->isColumnHidden(index) == AColumn.Visible())
  {
    FView->setColumnHidden(index, !AColumn.Visible());
    changed = true;
  }
  // Checked for visible columns only, since the view reports a width of 0 for a hidden one.
  if (AColumn.Visible() && FView->columnWidth(index) != AColumn.Width())
  {
    FView->setColumnWidth(index, AColumn.Width());
    changed = true;
  }
  return changed;
}

void TDBGrid::SortMarkersFromDataSet()
{
  // Worked out first and then set where they differ: a marker set is a title repainted.
  std::vector<std::pair<TSortMarker, int>> markers(size_t(FColumns.Count()), {smNone, 0});
  const TDataSet* dataSet = DataSet();
  // Kept for DataSetChanged, which compares it with the data set's order.
  FMarkedOrder = dataSet ? dataSet->IndexFieldNames() : QString();
  int index = 0;
  for (const QString& part : FMarkedOrder.split(QLatin1Char(';'), Qt::SkipEmptyParts))
  {
    QStringList words = part.simplified().split(QLatin1Char(' '));
    // Needs a second word, so that a field which is itself called DESC is still read as a name.
    const bool descending = words.size() > 1 && words.last().compare(QLatin1String("DESC"), Qt::CaseInsensitive) == 0;
    if (words.size() > 1 && (descending || words.last().compare(QLatin1String("ASC"), Qt::CaseInsensitive) == 0))
      words.removeLast();
    // The remaining words are joined again, as a field name may contain blanks. From "NAME
    // DESC;CITY", NAME gets descending with index 1 and CITY ascending with index 2; a part
    // without a column takes no index.
    if (const TDBGridColumn* column = FColumns.FindColumn(words.join(QLatin1Char(' ')));
        column && size_t(column->Index()) < markers.size())
      markers[size_t(column->Index())] = {descending ? smDescending : smAscending, ++index};
  }
  for (const auto& column : FColumns)
  {
    if (size_t(column->Index()) >= markers.size())
      continue;
    const auto& [marker, sortIndex] = markers[size_t(column->Index())];
    if (column->Title().SortMarker() != marker || column->Title().SortIndex() != sortIndex)
      column->Title().SetSortMarker(marker, sortIndex);
  }
}

int TDBGrid::CurrentRow() const
{
  const TDataSet* dataSet = DataSet();
  // RecNo counts from 1 and the view's rows from 0.
  return dataSet && dataSet->Active() ? dataSet->RecNo() - 1 : -1;
}

// Puts the view's current cell on the data set's record and keeps the column where possible. It is
// called after notices and model changes, so it returns early when nothing has to move.
void TDBGrid::SyncCurrentRow()
{
  const int row = CurrentRow();
  // The data set can be on a record the model does not have as a row yet; a later model signal
  // brings the cell there.
  if (row < 0 || row >= FModel->rowCount() || FModel->columnCount() == 0)
    return;
  const QModelIndex current = FView->currentIndex();
  int column = current.isValid() ? current.column() : 0;
  // Steps right off hidden columns and stops at the last one at the latest.
  while (column < FModel->columnCount() - 1 && FView->isColumnHidden(column))
    ++column;
  if (current.row() == row && current.column() == column)
    return;
  const QModelIndex index = FModel->index(row, column);
  // Without the flag ViewCurrentChanged would take this for a move by the user, set the record
  // number again and clear the chosen rows.
  FSyncing = true;
  FView->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
  FSyncing = false;
  FView->scrollTo(index);
}

void TDBGrid::InvalidateRows()
{
  FIndicator->viewport()->update();
  FView->viewport()->update();
}

// --- sorting -----------------------------------------------------------------------------------

void TDBGrid::TitleClick(int AColumn, Qt::KeyboardModifiers AModifiers)
{
  TDBGridColumn& column = FColumns.Items(AColumn);
  // The title sorts only with its button and automatic marking both on; otherwise the click
  // chooses the column.
  if (!column.Title().TitleButton() || !FOptionsEh.Contains(dghAutoSortMarking))
  {
    if (FOptions.Contains(dgRowSelect))
      return;
    // Choosing columns: a click takes one, Ctrl adds or removes one.
    if (!AModifiers.testFlag(Qt::ControlModifier))
      FSelection.Clear();
    // Ctrl keeps the columns already chosen, but the rows go in either case, since one kind is
    // chosen at a time.
    FSelection.Rows().Clear();
    FSelection.ToggleColumn(AColumn);
    SelectionChanged();
    return;
  }
  // Rebuilds the present sort order from the markers in the titles, which are its only record
  // here.
  std::vector<std::pair<TDBGridColumn*, TSortMarker>> sort;
  for (const auto& c : FColumns)
    if (c->Title().SortMarker() != smNone)
      sort.emplace_back(c.get(), c->Title().SortMarker());
  std::sort(sort.begin(), sort.end(),
            [](const auto& A, const auto& B) { return A.first->Title().SortIndex() < B.first->Title().SortIndex(); });
  const auto found = std::find_if(sort.begin(), sort.end(), [&](const auto& A) { return A.first == &column; });
  if (AModifiers.testFlag(Qt::ControlModifier) && FOptionsEh.Contains(dghMultiSortMarking))
  {
    // Ctrl adds the column as the next sort level, turns it round, then takes it out.
    if (found == sort.end())
      sort.emplace_back(&column, smAscending);
    else if (found->second == smAscending)
      found->second = smDescending;
    else
      sort.erase(found);
  }
  else
  {
    // A plain click sorts by this column alone. Ascending turns to descending; descending or
    // unsorted becomes ascending.
    const TSortMarker marker = found != sort.end() && found->second == smAscending ? smDescending : smAscending;
    sort = {{&column, marker}};
  }
  // The markers are cleared first and then numbered afresh, which closes gaps: if the second of
  // three levels is taken out, the third becomes the second.
  for (const auto& c : FColumns)
    c->Title().SetSortMarker(smNone, 0);
  for (size_t i = 0; i < sort.size(); ++i)
    sort[i].first->Title().SetSortMarker(sort[i].second, int(i) + 1);
  RunAction([this] { DefaultApplySorting(); });
}

// Writes the order from the title markers, in the form SortMarkersFromDataSet reads back, such as
// "NAME DESC;CITY". Without markers the text is empty and no order is asked for.
void TDBGrid::DefaultApplySorting()
{
  TDataSet* dataSet = DataSet();
  if (!dataSet)
    return;
  std::vector<const TDBGridColumn*> sorted;
  for (const auto& column : FColumns)
    if (column->Title().SortMarker() != smNone)
      sorted.push_back(column.get());
  std::sort(sorted.begin(), sorted.end(), [](const auto* A, const auto* B) { return A->Title().SortIndex() < B->Title().SortIndex(); });
  QStringList names;
  for (const TDBGridColumn* column : sorted)
    names.append(column->FieldName() + (column->Title().SortMarker() == smDescending ? QStringLiteral(" DESC") : QString()));
  dataSet->SetIndexFieldNames(names.join(QLatin1Char(';')));
}

// --- filter row and search panel ----------------------------------------------------------------

void TDBGrid::SetFilterRowVisible(bool AValue)
{
  FFilterRowVisible = AValue;
  // Conditions the user can no longer see must not go on hiding rows.
  if (!AValue && !FFilterTexts.isEmpty())
  {
    FFilterTexts.clear();
    RunAction([this] { UpdateDataSetFilter(); });
  }
  UpdateLayout();
}

QString TDBGrid::ColumnFilterText(const TDBGridColumn& AColumn) const
{
  // Kept by field name and not by column, so the texts survive when the columns are made anew.
  return FFilterTexts.value(AColumn.FieldName());
}

void TDBGrid::SetColumnFilterText(const TDBGridColumn& AColumn, const QString& AText)
{
  RunAction([&] {
    // The result is dropped. The call stands here so that a text it refuses by an exception leaves
    // the stored texts and the data set's filter as they were.
    ColumnFilterCondition(AColumn, AText);
    if (AText.trimmed().isEmpty())
      FFilterTexts.remove(AColumn.FieldName());
    else
      FFilterTexts.insert(AColumn.FieldName(), AText.trimmed());
    FTitle->viewport()->update();
    UpdateDataSetFilter();
  });
}

void TDBGrid::FilterValuesMenu(int AColumn, const QPoint& AGlobalPos)
{
  const TDBGridColumn& column = FColumns.Items(AColumn);
  const TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active())
    return;
  constexpr size_t MaxValues = 100;
  // The set sorts the values and drops repeated ones.
  std::set<QString> values;
  // Stops at 101 different values: the last is not offered but shows that there are more. Only the
  // rows the data set has at hand are read.
  for (int row = 0; row < dataSet->DisplayRowCount() && values.size() <= MaxValues; ++row)
  {
    const QString text = column.EditText(row);
    if (!text.isEmpty())
      values.insert(text);
  }
  auto* menu = new QMenu(this);
  menu->setObjectName(QStringLiteral("FilterValuesMenu"));
  menu->setAttribute(Qt::WA_DeleteOnClose);
  // The menu stays open after this function returns and the columns may be rebuilt meanwhile. Its
  // actions therefore hold the field name and look the column up when chosen.
  const QString fieldName = column.FieldName();
  const auto setFilter = [this, fieldName](const QString& AText) {
    if (const TDBGridColumn* target = FColumns.FindColumn(fieldName))
      SetColumnFilterText(*target, AText);
  };
  if (!ColumnFilterText(column).isEmpty())
  {
    menu->addAction(QStringLiteral("Clear filter"), this, [setFilter] { setFilter(QString()); });
    menu->addSeparator();
  }
  size_t shown = 0;
  for (const QString& value : values)
  {
    if (++shown > MaxValues)
    {
      menu->addAction(QStringLiteral("..."))->setEnabled(false);
      break;
    }
    // Choosing Berlin puts =Berlin into the filter row.
    menu->addAction(value, this, [setFilter, value] { setFilter(QLatin1Char('=') + value); });
  }
  // popup returns at once, so the menu cannot be deleted here and deletes itself on closing.
  menu->popup(AGlobalPos);
}

void TDBGrid::SetSearchPanelVisible(bool AValue)
{
  FSearchPanelVisible = AValue;
  if (!AValue && FSearchHooked)
    SearchPanel().CancelSearchFilter();
  UpdateLayout();
}

// The data set's filter handler while a search is on. It looks at the current record and accepts
// it if a visible, searchable column shows the text, in whatever case.
bool TDBGrid::FilterSearchRecord(TDataSet&)
{
  const QString text = SearchPanel().SearchingText().trimmed();
  for (const auto& column : FColumns)
    if (column->Visible() && column->Searchable() && column->CurrentDisplayText().contains(text, Qt::CaseInsensitive))
      return true;
  // Reached when no column matched or there is none to search; an empty text then still accepts
  // the record.
  return text.isEmpty();
}

void TDBGrid::ApplySearchFilter()
{
  TDataSet* dataSet = DataSet();
  // Looks at the pointer directly, because SearchPanel() would create the panel.
  const bool search = FSearchPanel && !FSearchPanel->SearchingText().trimmed().isEmpty();
  // Without a text and without a search in force there is nothing to apply or undo.
  if (!dataSet || (!search && !FSearchHooked))
    return;
  try
  {
    // The owner's handler is saved only when the search starts. Saving it again for the next text
    // would store the grid's own handler in its place.
    if (search && !FSearchHooked)
    {
      FSavedFilterRecord = dataSet->OnFilterRecord;
      dataSet->OnFilterRecord = [this](TDataSet& ADataSet, bool& AAccept) { AAccept = FilterSearchRecord(ADataSet); };
      FSearchHooked = true;
    }
    else if (!search)
      UnhookSearch();
    // Needed for a changed search text too: the filter text may be the same, but setting it again
    // makes the data set ask the handler about its records anew.
    UpdateDataSetFilter();
  }
  catch (const Exception& e)
  {
    ShowError(e.Message());
    // The rows of a filter that failed half way are no rows to show.
    if (FSearchHooked)
    {
      // The hook goes first, so that the second filtering runs with the owner's handler and not
      // with the one that has just failed.
      UnhookSearch();
      RunAction([this] { UpdateDataSetFilter(); });
    }
  }
}

// Gives the handler back without filtering; the caller has to follow with UpdateDataSetFilter.
void TDBGrid::UnhookSearch()
{
  if (TDataSet* dataSet = DataSet())
    dataSet->OnFilterRecord = FSavedFilterRecord;
  FSavedFilterRecord = nullptr;
  FSearchHooked = false;
}

QString TDBGrid::ColumnFilterCondition(const TDBGridColumn& AColumn, const QString& AText) const
{
  const TField* field = AColumn.Field();
  // The two functions let the condition ask the field which range of values a shown date or number
  // stands for. They hold the field's pointer, so the column must have a field.
  return FilterRowCondition(
    AColumn.FieldName(), field->DataType(), AText, [field](const QString& AShown) { return field->ShownDateTimeRange(AShown); },
    [field](const QString& AShown) { return field->ShownNumberRange(AShown); });
}

void TDBGrid::UpdateDataSetFilter()
{
  TDataSet* dataSet = DataSet();
  if (!dataSet)
    return;
  QStringList conditions;
  for (const auto& column : FColumns)
  {
    const QString condition = ColumnFilterCondition(*column, ColumnFilterText(*column));
    if (!condition.isEmpty())
      conditions.append(condition);
  }
  const QString rowFilter = JoinFilterRowConditions(conditions);
  // A search needs filtering switched on even if the filter row is empty, or the handler would not
  // be asked.
  const bool wanted = !rowFilter.isEmpty() || FSearchHooked;
  // The owner's filter is saved only on the way into grid filtering; later calls would find the
  // grid's own text there.
  if (wanted && !FGridFiltering)
  {
    FSavedFilter = dataSet->Filter();
    FSavedFiltered = dataSet->Filtered();
    FGridFiltering = true;
  }
  if (!FGridFiltering)
    return;
  if (wanted)
  {
    // A search alone keeps the owner's filter text, while conditions of the filter row take its
    // place. FWrittenFilter is set before filtering, because the notices that causes lead to
    // CheckFilterOwner, which would take an unknown text for the owner's.
    FWrittenFilter = rowFilter.isEmpty() ? FSavedFilter : rowFilter;
    Refilter(*dataSet, FWrittenFilter, true);
  }
  else
  {
    // The owner's text and switch return together, and the flag is down before the notices arrive.
    FGridFiltering = false;
    FWrittenFilter = FSavedFilter;
    Refilter(*dataSet, FSavedFilter, FSavedFiltered);
  }
  if (OnAfterApplyFilter)
    OnAfterApplyFilter(*this);
}

// Gives the data set its filter text and filtering with a single pass over its records.
void TDBGrid::Refilter(TDataSet& ADataSet, const QString& AFilter, bool AFiltered)
{
  // The text goes in while filtering is off, so that switching it on makes the one pass.
  if (AFiltered && !ADataSet.Filtered())
  {
    ADataSet.SetFilter(AFilter);
    ADataSet.SetFiltered(true);
  }
  else if (!AFiltered && ADataSet.Filtered())
  {
    // Switched off first, so that changing the text afterwards does not filter the records a
    // second time.
    ADataSet.SetFiltered(false);
    ADataSet.SetFilter(AFilter);
  }
  else
    // Filtering already, the same text filters the records again.
    ADataSet.SetFilter(AFilter);
}

void TDBGrid::CheckFilterOwner()
{
  const TDataSet* dataSet = DataSet();
  if (!FGridFiltering || !dataSet || dataSet->Filter() == FWrittenFilter)
    return;
  // The owner gave the data set a filter of its own: the filter row's texts are gone.
  FFilterTexts.clear();
  FSavedFilter = dataSet->Filter();
  FSavedFiltered = dataSet->Filtered();
  FWrittenFilter = FSavedFilter;
  // Grid filtering goes on only for a search still in force; its end then restores the owner's new
  // filter saved above.
  FGridFiltering = FSearchHooked;
  FTitle->viewport()->update();
}

// --- selection ---------------------------------------------------------------------------------

bool TDBGrid::CurrentRowSelected() const
{
  const TDataSet* dataSet = DataSet();
  return dataSet && dataSet->Active() && FSelection.Rows().Contains(dataSet->GetBookmark());
}

void TDBGrid::SetCurrentRowSelected(bool AValue)
{
  const TDataSet* dataSet = DataSet();
  const TBookmark bookmark = dataSet && dataSet->Active() ? dataSet->GetBookmark() : -1;
  // Returning when nothing would change keeps OnSelectionChanged from being raised for no reason.
  if (bookmark < 0 || FSelection.Rows().Contains(bookmark) == AValue)
    return;
  // Rows and columns are not chosen together.
  FSelection.ClearColumns();
  if (AValue)
    FSelection.Rows().Add(bookmark);
  else
    FSelection.Rows().Remove(bookmark);
  SelectionChanged();
}

void TDBGrid::SelectAllRows()
{
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active())
    return;
  // Comes first, as the loop reaches only rows the data set has fetched.
  FetchRemainingRows();
  FSelection.ClearColumns();
  for (int row = 0; row < dataSet->DisplayRowCount(); ++row)
    FSelection.Rows().Add(dataSet->RowBookmark(row));
  SelectionChanged();
}

void TDBGrid::FetchRemainingRows()
{
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active() || !dataSet->CanFetchMore())
    return;
  // One change for the view at the end instead of one per block.
  const TControlsDisabled disabled(*dataSet);
  dataSet->FetchRemaining();
}

void TDBGrid::SelectionChanged()
{
  // A walk over the records with the controls disabled repaints once at its end.
  if (!DataSet() || !DataSet()->ControlsDisabled())
    InvalidateRows();
  // Raised even with the controls disabled, when the repaint is left out.
  if (OnSelectionChanged)
    OnSelectionChanged(*this);
}

void TDBGrid::ToggleRowByUser(int ARow)
{
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active() || ARow < 0 || ARow >= dataSet->DisplayRowCount())
    return;
  RunAction([&] {
    // The record is moved first, since CurrentRowSelected, SetCurrentRowSelected and the handler
    // work on the current one.
    if (ARow != CurrentRow())
      dataSet->SetRecNo(ARow + 1);
    bool allowed = true;
    // The handler is asked only when a row is to be chosen; taking the choice back needs no
    // permission.
    if (!CurrentRowSelected() && OnSelectionAllowed)
      OnSelectionAllowed(*this, *dataSet, allowed);
    if (allowed)
      SetCurrentRowSelected(!CurrentRowSelected());
  });
}

void TDBGrid::RowCheckBoxClick(int ARow)
{
  ToggleRowByUser(ARow);
  // The row from which a later click with Shift chooses a range.
  FAnchorRow = ARow;
}

void TDBGrid::ViewClicked(int ARow, Qt::KeyboardModifiers AModifiers)
{
  // The press may have left the current cell on another row; the clicked row is made current, with
  // the column kept.
  if (ARow != FView->currentIndex().row())
    FView->setCurrentIndex(FModel->index(ARow, qMax(0, FView->currentIndex().column())));
  if (!FOptions.Contains(dgMultiSelect))
    return;
  if (AModifiers.testFlag(Qt::ControlModifier))
    ToggleRowByUser(ARow);
  else if (AModifiers.testFlag(Qt::ShiftModifier) && FAnchorRow >= 0)
  {
    TDataSet* dataSet = DataSet();
    RunAction([&] {
      // The walk makes one record after another current, which the view should not follow.
      const TControlsDisabled disabled(*dataSet);
      const int position = dataSet->RecNo();
      for (int row = qMin(FAnchorRow, ARow); row <= qMax(FAnchorRow, ARow); ++row)
      {
        // Each record is made current because the handler judges the current one. Rows already
        // chosen do no harm, as Add ignores them.
        dataSet->SetRecNo(row + 1);
        bool allowed = true;
        if (OnSelectionAllowed)
          OnSelectionAllowed(*this, *dataSet, allowed);
        if (allowed)
          FSelection.Rows().Add(dataSet->GetBookmark());
      }
      // Back to the record the user was on, as the walk ended on the last row of the range.
      dataSet->SetRecNo(position);
    });
    FSelection.ClearColumns();
    SelectionChanged();
    // Leaves before the anchor is set, so that further Shift clicks reach from the same row. From
    // anchor 3, a click on 6 takes 3 to 6, and one on 1 then adds 1 and 2.
    return;
  }
  FAnchorRow = ARow;
}

void TDBGrid::ViewCurrentChanged(int ARow, int APreviousRow)
{
  // The grid's own moves follow the data set and must not be sent back to it.
  if (FSyncing)
    return;
  TDataSet* dataSet = DataSet();
  if (!dataSet || !dataSet->Active() || ARow < 0)
    return;
  // If the record cannot be left, the error is shown here.
  if (ARow != CurrentRow())
    RunAction([&] { dataSet->SetRecNo(ARow + 1); });
  // Asked of the application, since the change of cell comes without the key or mouse event behind
  // it.
  const Qt::KeyboardModifiers modifiers = QGuiApplication::keyboardModifiers();
  // Moving to another row drops the chosen rows, except with Ctrl or Shift, which the user holds
  // to extend the choice.
  if (ARow != APreviousRow && FOptionsEh.Contains(dghClearSelection) && FSelection.Rows().Count() > 0 &&
      !modifiers.testFlag(Qt::ControlModifier) && !modifiers.testFlag(Qt::ShiftModifier))
  {
    FSelection.Rows().Clear();
    SelectionChanged();
  }
  InvalidateRows();
}

void TDBGrid::IndicatorTitleClick(const QPoint& AGlobalPos)
{
  if (!FIndicatorTitle.TitleButton)
    return;
  // The handler gets the menu before each popup, so it can fit the entries to the present state; a
  // menu left empty is not shown.
  if (OnBuildIndicatorTitleMenu)
    OnBuildIndicatorTitleMenu(*this, FIndicatorTitleMenu);
  if (FIndicatorTitleMenu && !FIndicatorTitleMenu->isEmpty())
    FIndicatorTitleMenu->popup(AGlobalPos);
}

// --- cells and keys ----------------------------------------------------------------------------

int TDBGrid::SelectedIndex() const
{
  return FView->currentIndex().isValid() ? FView->currentIndex().column() : -1;
}

void TDBGrid::SetSelectedIndex(int AValue)
{
  // Without a current record the first row is used, if there is one.
  const int row = qMax(0, CurrentRow());
  if (AValue >= 0 && AValue < FModel->columnCount() && row < FModel->rowCount())
    FView->setCurrentIndex(FModel->index(row, AValue));
}

TDBGridColumn* TDBGrid::CurrentColumn() const
{
  const int index = SelectedIndex();
  return index >= 0 && index < FColumns.Count() ? &FColumns.Items(index) : nullptr;
}

QLineEdit* TDBGrid::InplaceEditor() const
{
  return FInplaceEditor.data();
}

bool TDBGrid::CanEditCell() const
{
  const TDBGridColumn* column = CurrentColumn();
  // Repeats the conditions of UpdateLayout, as edit triggers do not stop an editor opened by
  // ShowEditor. Lookup columns and cells the model does not let be edited are refused too.
  return FOptions.Contains(dgEditing) && !FReadOnly && !FOptions.Contains(dgRowSelect) && column && !column->Lookup() &&
         FModel->flags(FView->currentIndex()).testFlag(Qt::ItemIsEditable);
}

void TDBGrid::ShowEditor()
{
  if (!EditorMode() && CanEditCell())
    FView->edit(FView->currentIndex());
}

void TDBGrid::HideEditor()
{
  // Committing writes the text to the field through setModelData. The pointer is then fetched
  // again, because that write can already have ended the editor.
  if (QLineEdit* editor = InplaceEditor())
    emit FView->itemDelegate()->commitData(editor);
  // The record's change may have closed the editor already.
  if (QLineEdit* editor = InplaceEditor())
    emit FView->itemDelegate()->closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QWidget* TDBGrid::CreateInplaceEditor(QWidget* AParent, int AColumn)
{
  if (AColumn >= FColumns.Count() || FColumns.Items(AColumn).Lookup())
    return nullptr;
  auto* editor = new TDBGridInplaceEdit(*this, AParent);
  // The editor is the validator's parent and deletes it along with itself.
  editor->setValidator(new TDBGridEditValidator(*this, *FColumns.Items(AColumn).Field(), editor));
  // Set before InplaceEditorCreated, so that InplaceEditor() already answers there.
  FInplaceEditor = editor;
  InplaceEditorCreated(*editor);
  return editor;
}

// Does nothing here. It is called with the validator in place, but before the delegate fills in
// the cell's text.
void TDBGrid::InplaceEditorCreated(QLineEdit&)
{
}

bool TDBGrid::IsValidEditText(const TField& AField, const QString& AText) const
{
  // A size of 0 or less sets no limit. Counted in characters, an emoji made of two UTF-16 units
  // takes one place.
  const TFieldType type = AField.DataType();
  // The server counts characters, not UTF-16 units: a text longer than its column would
  // only be refused when the row is written.
  if (type == ftString || type == ftWideString || type == ftFixedChar)
    return AField.Size() <= 0 || AText.toUcs4().size() <= AField.Size();
  if (!IsNumericFieldType(type))
    return true;
  // Only the characters are checked, not their order, because unfinished input such as "-" or "1e"
  // has to pass while the user is typing.
  switch (type)
  {
  case ftFloat: return HasOnlyCharsOf(AText, QLatin1String("0123456789+-.,eE"));
  case ftBCD:
  case ftFMTBcd: return HasOnlyCharsOf(AText, QLatin1String("0123456789+-.,"));
  default: return HasOnlyCharsOf(AText, QLatin1String("0123456789+-"));
  }
}

// Does nothing here. Setting the key to 0 tells HandleViewKey that the key has been dealt with.
void TDBGrid::KeyDown(int&, Qt::KeyboardModifiers)
{
}

// Does nothing here. Emptying the text keeps the key from the view or the editor.
void TDBGrid::KeyPress(QString&)
{
}

// Returns true when the key has been used up and the view must not see it. KeyDown is asked first,
// then the grid's own keys, and KeyPress last for keys that type something.
bool TDBGrid::HandleViewKey(QKeyEvent& AEvent)
{
  FKeyModifiers = AEvent.modifiers();
  // A copy, so that KeyDown can change it; the event itself keeps its key.
  int key = AEvent.key();
  RunAction([&] { KeyDown(key, AEvent.modifiers()); });
  if (key == 0)
    return true;
  // The cell editor's own Escape drops what was typed in it; with no editor open,
  // Escape gives up the record being inserted or edited.
  if (key == Qt::Key_Escape && FLink->Editing())
  {
    RunAction([this] { DataSet()->Cancel(); });
    return true;
  }
  if (AEvent.matches(QKeySequence::Paste))
  {
    RunAction([this] { PasteFromClipboard(); });
    return true;
  }
  // The view knows only the rows fetched so far: the last row of the result comes first.
  // A record being edited or inserted keeps its place.
  if (key == Qt::Key_End && AEvent.modifiers().testFlag(Qt::ControlModifier) && DataSet() &&
      DataSet()->State() == dsBrowse)
    RunAction([this] { FetchRemainingRows(); });
  // Ctrl+End types nothing and leaves below with false, so the view itself then moves to the last
  // row, by now among those fetched.
  QString text = TypedText(AEvent);
  // Separates a key that typed nothing from one whose text KeyPress empties, which counts as used
  // up.
  if (text.isEmpty())
    return false;
  RunAction([&] { KeyPress(text); });
  return text.isEmpty();
}

// The counterpart of HandleViewKey for an open cell editor: KeyPress is asked, while KeyDown and
// the grid's own keys are left out, so Escape and paste act on the editor's text.
bool TDBGrid::HandleEditorKey(QKeyEvent& AEvent)
{
  FKeyModifiers = AEvent.modifiers();
  QString text = TypedText(AEvent);
  if (text.isEmpty())
    return false;
  RunAction([&] { KeyPress(text); });
  return text.isEmpty();
}

bool TDBGrid::CellSelected(int ARow, int AColumn) const
{
  const TDataSet* dataSet = DataSet();
  // The count is tested first: it spares the bookmark lookup for each painted cell when no row is
  // chosen, and it keeps a missing data set from being used.
  if (FSelection.Rows().Count() > 0 && FSelection.Rows().Contains(dataSet->RowBookmark(ARow)))
    return true;
  const std::vector<int>& columns = FSelection.Columns();
  if (std::find(columns.begin(), columns.end(), AColumn) != columns.end())
    return true;
  // Past the chosen rows and columns, only the current row can be highlighted, and without the
  // focus only if the option asks for it.
  if (ARow != CurrentRow() || (!FView->hasFocus() && !FOptions.Contains(dgAlwaysShowSelection)))
    return false;
  return FOptions.Contains(dgRowSelect) || AColumn == FView->currentIndex().column();
}

void TDBGrid::PaintCell(QPainter& APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const
{
  // While the columns are being rebuilt, the model can have more of them than the list.
  if (AIndex.column() >= FColumns.Count())
    return;
  const TDBGridColumn& column = FColumns.Items(AIndex.column());
  QString text;
  try
  {
    // One character more than a cell shows tells that there is more: a BLOB is not
    // read whole each time its cell is painted.
    text = column.DisplayText(AIndex.row(), MaxCellTextLength + 1);
  }
  catch (const Exception& e)
  {
    // A value that cannot be read shows why in its cell.
    text = e.Message();
  }
  // A cell shows one line, and line breaks would make the text layout start new ones. A CR
  // followed by LF becomes two blanks.
  if (text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')))
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
  TDBGridCellParams params;
  // The colours are settled in layers: the palette's, then the column's or, for a selected cell,
  // the selection's, and last whatever the handler sets.
  params.Selected = CellSelected(AIndex.row(), AIndex.column());
  params.Background = AOption.palette.color(QPalette::Base);
  params.Font = AOption.palette.color(QPalette::Text);
  if (params.Selected)
  {
    params.Background = FSelectionColor.isValid() ? FSelectionColor : AOption.palette.color(QPalette::Highlight);
    params.Font = FSelectionFontColor.isValid() ? FSelectionFontColor : AOption.palette.color(QPalette::HighlightedText);
  }
  else if (column.Color() != clNone)
    params.Background = ColorToQColor(column.Color());
  if (OnGetCellParams)
    OnGetCellParams(*this, AIndex.row(), column, params);
  // The band of a group's first row is drawn over the view afterwards.
  const QRect cell = RowStartsGroup(AIndex.row()) ? AOption.rect.adjusted(0, FGroupRowHeight, 0, 0) : AOption.rect;
  APainter.fillRect(cell, params.Background);
  // A check box takes the place of the text and image, and the cell is finished without
  // OnDrawColumnCell.
  if (params.CheckBox)
  {
    QStyleOptionButton box;
    box.rect = QRect(0, 0, qMin(cell.height(), 13), qMin(cell.height(), 13));
    box.rect.moveCenter(cell.center());
    box.state = QStyle::State_Enabled | (params.Checked ? QStyle::State_On : QStyle::State_Off);
    style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, &APainter, FView);
    return;
  }
  QRect rect = cell.adjusted(2, 0, -2, 0);
  if (!params.Image.isNull())
  {
    const int side = qMin(rect.height(), 16);
    params.Image.paint(&APainter, QRect(rect.left(), rect.top() + (rect.height() - side) / 2, side, side));
    // The text starts 3 pixels after the image, so it is elided to the room that is left.
    rect.setLeft(rect.left() + side + 3);
  }
  APainter.setPen(params.Font);
  const QString shown = CellText(text, AOption.fontMetrics, rect.width());
  APainter.drawText(rect, int(column.Alignment()), shown);
  // Called after the grid's own drawing, so the handler can paint over it; it gets the text as
  // shown, already elided.
  if (OnDrawColumnCell)
    OnDrawColumnCell(*this, APainter, rect, shown, AIndex.row(), column, params);
}
