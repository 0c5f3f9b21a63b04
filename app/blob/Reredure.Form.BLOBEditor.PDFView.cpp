/*
 * Builds and drives the PDF page of the BLOB editor dialog: the viewer, a control bar for page,
 * zoom and rotation, and a search bar made on demand. CreatePDFControl has to run first, since
 * both bars are placed relative to the viewer. LoadPDFView then hands the field's bytes to the
 * viewer; the buttons, boxes and typing timer call the viewer and refresh the page number or match
 * count where these can change. The zoom box's index holds the zoom choice, and the zoom buttons
 * work by moving it. The viewer pointer is null when its creation failed, hence the handlers'
 * early returns.
 */
#include "app/blob/Reredure.Form.BLOBEditor.h"

#include "app/blob/Reredure.Form.HexEditor.h"
#include "common/Reredure.Options.Container.h"
#include "platform/DataSet.h"
#include "platform/PdfView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The zoom box's items: three modes, then percentages.
const char* const PDFZoomItems[] = {"Actual size", "Fit height", "Fit width", "50 %", "75 %", "100 %",
                                    "125 %", "150 %", "200 %", "300 %", "400 %"};
// Runs parallel to PDFZoomItems, and the 0 entries stand for the three modes. The zoom handlers
// and the stored zoom option use these indexes as plain numbers, so an item added or moved here
// means changing their case labels too.
constexpr int PDFZoomPercents[] = {0, 0, 0, 50, 75, 100, 125, 150, 200, 300, 400};
constexpr int PDFZoomItemCount = int(std::size(PDFZoomItems));
constexpr int PDFBarHeight = 23;

QToolButton* PDFIconButton(QWidget* AParent, const QString& AHint, QStyle::StandardPixmap AIcon)
{
  auto* button = new QToolButton(AParent);
  button->setToolTip(AHint);
  button->setIcon(DialogStandardIcon(AIcon));
  button->setAutoRaise(true);
  button->setFixedWidth(21);
  return button;
}

// The checked state is set before the caller connects anything, so building the button starts no
// search.
QToolButton* PDFToggleButton(QWidget* AParent, const QString& ACaption, bool AChecked)
{
  auto* button = new QToolButton(AParent);
  button->setText(ACaption);
  button->setToolTip(ACaption);
  button->setCheckable(true);
  button->setChecked(AChecked);
  button->setAutoRaise(true);
  return button;
}

// The zoom box's two size hints come from its items alike: Qt would measure them for each.
class TPDFZoomComboBox : public QComboBox
{
public:
  using QComboBox::QComboBox;
  QSize minimumSizeHint() const override { return sizeHint(); }
};

// Enter in the page box hands the focus to the viewer, which ends the box's editing.
class TPageNumberKeys : public QObject
{
public:
  TPageNumberKeys(QObject* AParent, QWidget* AViewer) : QObject(AParent), FViewer(AViewer) {}

  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::KeyPress)
    {
      const int key = static_cast<QKeyEvent*>(AEvent)->key();
      if (key == Qt::Key_Return || key == Qt::Key_Enter)
      {
        // The focus loss makes the page box emit editingFinished, which runs
        // PDFEditPageNumberExit. The key is consumed because the line edit would otherwise emit
        // the signal for Enter too.
        FViewer->setFocus(Qt::OtherFocusReason);
        return true;
      }
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  // Not owned; the filter itself is a child of the page box and goes with it.
  QWidget* FViewer;
};

} // namespace

// The constructor calls this and, on an exception, hides the PDF tab and sets the viewer pointer
// to null. The viewer gets its search options first, because the search bar's toggle buttons read
// their starting state from it.
void TBLOBEditorForm::CreatePDFControl()
{
  const TOptionsContainer& options = *OptionsContainer();
  auto* layout = new QVBoxLayout(PanelPDFView);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  FPDFiumControl = new TPdfView(PanelPDFView);
  FPDFiumControl->OnScroll = [this] { ShowPDFPageNumber(); };
  FPDFiumControl->SetHighlightAll(options.PDFViewSearchHighlightAll());
  FPDFiumControl->SetMatchCase(options.PDFViewSearchMatchCase());
  FPDFiumControl->SetWholeWords(options.PDFViewSearchWholeWords());

  FPDFControlPanel = new QWidget(PanelPDFView);
  FPDFControlPanel->setFixedHeight(PDFBarHeight);
  auto* control = new QHBoxLayout(FPDFControlPanel);
  control->setContentsMargins(0, 0, 0, 0);
  control->setSpacing(2);
  FPDFSpinEditPageNumber = new QLineEdit(QStringLiteral("1"), FPDFControlPanel);
  FPDFSpinEditPageNumber->setFixedWidth(40);
  FPDFSpinEditPageNumber->setAlignment(Qt::AlignRight);
  // Up to six digits, or none: an empty box still passes the validator, so editingFinished comes
  // and the handler can put page 1 back.
  FPDFSpinEditPageNumber->setValidator(
    new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), FPDFSpinEditPageNumber));
  FPDFSpinEditPageNumber->installEventFilter(new TPageNumberKeys(FPDFSpinEditPageNumber, FPDFiumControl));
  connect(FPDFSpinEditPageNumber, &QLineEdit::editingFinished, this, [this] { PDFEditPageNumberExit(); });
  control->addWidget(FPDFSpinEditPageNumber);
  FPDFLabelPageCount = new QLabel(QStringLiteral("/ 0"), FPDFControlPanel);
  control->addWidget(FPDFLabelPageCount);
  QToolButton* nextPage = PDFIconButton(FPDFControlPanel, QStringLiteral("Next page"), QStyle::SP_ArrowDown);
  QToolButton* previousPage = PDFIconButton(FPDFControlPanel, QStringLiteral("Previous page"), QStyle::SP_ArrowUp);
  control->addWidget(nextPage);
  control->addWidget(previousPage);
  control->addStretch();
  QToolButton* zoomIn = PDFIconButton(FPDFControlPanel, QStringLiteral("Zoom in"), QStyle::SP_ArrowUp);
  zoomIn->setText(QStringLiteral("+"));
  zoomIn->setToolButtonStyle(Qt::ToolButtonTextOnly);
  QToolButton* zoomOut = PDFIconButton(FPDFControlPanel, QStringLiteral("Zoom out"), QStyle::SP_ArrowDown);
  zoomOut->setText(QStringLiteral("-"));
  zoomOut->setToolButtonStyle(Qt::ToolButtonTextOnly);
  control->addWidget(zoomIn);
  control->addWidget(zoomOut);
  FPDFComboBoxZoom = new TPDFZoomComboBox(FPDFControlPanel);
  FPDFComboBoxZoom->setMaxVisibleItems(PDFZoomItemCount);
  for (int i = 0; i < PDFZoomItemCount; ++i)
    FPDFComboBoxZoom->addItem(QLatin1String(PDFZoomItems[i]), PDFZoomPercents[i]);
  // A stored index outside the list is pulled to its ends: -1 gives 0, "Actual size", and 12 gives
  // 10, "400 %". The change signal is not connected yet, so the viewer gets the zoom from the call
  // at the end of this method.
  FPDFComboBoxZoom->setCurrentIndex(std::clamp(options.PDFViewZoom(), 0, PDFZoomItemCount - 1));
  control->addWidget(FPDFComboBoxZoom);
  control->addStretch();
  QToolButton* rotateClockwise = PDFIconButton(FPDFControlPanel, QStringLiteral("Rotate page clockwise"), QStyle::SP_BrowserReload);
  QToolButton* rotateCounterClockwise =
    PDFIconButton(FPDFControlPanel, QStringLiteral("Rotate page counter clockwise"), QStyle::SP_MediaSeekBackward);
  control->addWidget(rotateClockwise);
  control->addWidget(rotateCounterClockwise);
  // The bar shows with the view unless the option hides it: a show here would lay it out
  // now, and again at the dialog's show.
  if (!options.PDFViewControlPanelVisible())
    FPDFControlPanel->hide();
  connect(nextPage, &QToolButton::clicked, this, [this] {
    FPDFiumControl->NextPage();
    ShowPDFPageNumber();
  });
  connect(previousPage, &QToolButton::clicked, this, [this] {
    FPDFiumControl->PreviousPage();
    ShowPDFPageNumber();
  });
  connect(zoomIn, &QToolButton::clicked, this, [this] { ActionPDFZoomInExecute(); });
  connect(zoomOut, &QToolButton::clicked, this, [this] { ActionPDFZoomOutExecute(); });
  connect(FPDFComboBoxZoom, &QComboBox::currentIndexChanged, this, [this] { PDFComboBoxZoomChange(); });
  connect(rotateClockwise, &QToolButton::clicked, this, [this] { FPDFiumControl->RotatePageClockwise(); });
  connect(rotateCounterClockwise, &QToolButton::clicked, this, [this] { FPDFiumControl->RotatePageCounterClockwise(); });

  // The viewer has to be in the layout before AlignPDFBar looks up its position; the stretch of 1
  // gives it the height the bars leave.
  layout->addWidget(FPDFiumControl, 1);
  // The control panel goes in before the search bar, which is what puts the search bar next to the
  // viewer when both are on the same side.
  AlignPDFBar(FPDFControlPanel, options.PDFViewControlPanelAlign());
  if (options.PDFViewSearchBarVisible())
    CreatePDFSearchPanel();
  PDFComboBoxZoomChange();
}

// The search bar is made when it first shows: by the options, or at the first Find.
void TBLOBEditorForm::CreatePDFSearchPanel()
{
  FPDFSearchPanel = new QWidget(PanelPDFView);
  FPDFSearchPanel->setFixedHeight(PDFBarHeight);
  auto* search = new QHBoxLayout(FPDFSearchPanel);
  search->setContentsMargins(0, 0, 0, 0);
  search->setSpacing(2);
  FPDFSearchEdit = new QLineEdit(FPDFSearchPanel);
  FPDFSearchEdit->setFixedWidth(180);
  search->addWidget(FPDFSearchEdit);
  search->addSpacing(7);
  QToolButton* previous = PDFIconButton(FPDFSearchPanel, QStringLiteral("Find previous"), QStyle::SP_ArrowUp);
  QToolButton* next = PDFIconButton(FPDFSearchPanel, QStringLiteral("Find next"), QStyle::SP_ArrowDown);
  search->addWidget(previous);
  search->addWidget(next);
  // The three toggles start from the viewer's flags, so a bar made later at the first Find agrees
  // with what the viewer already uses.
  FPDFSpeedButtonHighlightAll = PDFToggleButton(FPDFSearchPanel, QStringLiteral("Highlight all"), FPDFiumControl->HighlightAll());
  FPDFSpeedButtonMatchCase = PDFToggleButton(FPDFSearchPanel, QStringLiteral("Match case"), FPDFiumControl->MatchCase());
  FPDFSpeedButtonWholeWords = PDFToggleButton(FPDFSearchPanel, QStringLiteral("Whole words"), FPDFiumControl->WholeWords());
  search->addWidget(FPDFSpeedButtonHighlightAll);
  search->addWidget(FPDFSpeedButtonMatchCase);
  search->addWidget(FPDFSpeedButtonWholeWords);
  search->addStretch();
  FPDFLabelSearchResult = new QLabel(FPDFSearchPanel);
  search->addWidget(FPDFLabelSearchResult);
  search->addSpacing(6);
  QToolButton* close = PDFIconButton(FPDFSearchPanel, QStringLiteral("Close"), QStyle::SP_TitleBarCloseButton);
  close->setFixedWidth(20);
  search->addWidget(close);

  TimerPDFSearchOnTyping = new QTimer(this);
  TimerPDFSearchOnTyping->setSingleShot(true);
  // Each change restarts the single-shot timer, so quick typing ends in one search after the last
  // key. The delay is read from the options every time, so a changed setting counts from the next
  // key on.
  connect(FPDFSearchEdit, &QLineEdit::textChanged, this, [this] {
    TimerPDFSearchOnTyping->stop();
    TimerPDFSearchOnTyping->setInterval(int(OptionsContainer()->SearchSearchOnTypingDelayInterval()));
    TimerPDFSearchOnTyping->start();
  });
  connect(TimerPDFSearchOnTyping, &QTimer::timeout, this, [this] { SearchPDF(); });
  connect(previous, &QToolButton::clicked, this, [this] { ActionPDFFindPreviousExecute(); });
  connect(next, &QToolButton::clicked, this, [this] { ActionPDFFindNextExecute(); });
  // Match case and whole words change what is found and need a new search; highlighting all is
  // only passed to the viewer.
  connect(FPDFSpeedButtonMatchCase, &QToolButton::clicked, this, [this] { SearchPDF(); });
  connect(FPDFSpeedButtonWholeWords, &QToolButton::clicked, this, [this] { SearchPDF(); });
  connect(FPDFSpeedButtonHighlightAll, &QToolButton::toggled, this,
          [this](bool AChecked) { FPDFiumControl->SetHighlightAll(AChecked); });
  connect(close, &QToolButton::clicked, this, [this] { ActionPDFSearchCloseExecute(); });
  AlignPDFBar(FPDFSearchPanel, OptionsContainer()->PDFViewSearchBarAlign());
  // Tab goes from the viewer through the search bar to the control panel, as it would
  // had the bar been made with the viewer.
  QWidget* const chain[] = {FPDFSearchEdit, previous, next, FPDFSpeedButtonHighlightAll, FPDFSpeedButtonMatchCase,
                            FPDFSpeedButtonWholeWords, close};
  QWidget* before = FPDFiumControl;
  for (QWidget* widget : chain)
  {
    // Each widget is placed right after the one before it, so the order of the array is the order
    // of the Tab key.
    setTabOrder(before, widget);
    before = widget;
  }
}

// 0 puts the bar right below the viewer, any other value right above it: the search
// bar, placed after the control panel, sits between the viewer and that panel.
void TBLOBEditorForm::AlignPDFBar(QWidget* APanel, int ASetting)
{
  // The cast relies on CreatePDFControl having given the panel a QVBoxLayout.
  auto* layout = static_cast<QVBoxLayout*>(PanelPDFView->layout());
  layout->removeWidget(APanel);
  // The index is looked up after the removal, so it is right for a bar that was already placed.
  // With the viewer and the control panel at 0 and 1, a search bar with setting 0 goes in at 1,
  // between them; with setting 1 it goes in at 0, above the viewer.
  layout->insertWidget(layout->indexOf(FPDFiumControl) + (ASetting == 0 ? 1 : 0), APanel);
  // The 2 pixels above and below come out of the bar's fixed 23, which leaves 19 for its widgets.
  APanel->setContentsMargins(0, 2, 0, 2);
}

// Runs when the PDF page is loaded as the current one and after a file was loaded while it is.
// FieldBytes supplies the bytes, so hex edits not yet written to the field show too. An exception
// is reported by LoadActiveView.
void TBLOBEditorForm::LoadPDFView()
{
  if (!FPDFiumControl)
    return;
  FPDFiumControl->LoadFromData(FieldBytes());
  FPDFLabelPageCount->setText(QStringLiteral("/ ") + QString::number(FPDFiumControl->PageCount()));
  ShowPDFPageNumber();
}

// The viewer counts pages from 0, the box from 1. Setting the text does not emit editingFinished,
// so a scroll that updates the box does not lead back into GotoPage.
void TBLOBEditorForm::ShowPDFPageNumber()
{
  if (FPDFiumControl)
    FPDFSpinEditPageNumber->setText(QString::number(FPDFiumControl->CurrentPage() + 1));
}

void TBLOBEditorForm::PDFComboBoxZoomChange()
{
  if (!FPDFiumControl)
    return;
  const int item = FPDFComboBoxZoom->currentIndex();
  switch (item)
  {
  case 0: FPDFiumControl->SetZoomMode(TPdfView::zmActualSize); break;
  case 1: FPDFiumControl->SetZoomMode(TPdfView::zmFitHeight); break;
  case 2: FPDFiumControl->SetZoomMode(TPdfView::zmFitWidth); break;
  default:
    // The index is 3 to 10 here, since the box is filled and clamped at creation and the zoom
    // buttons stay in range: item 6 gives 125.
    FPDFiumControl->SetZoomPercent(PDFZoomPercents[item]);
    FPDFiumControl->SetZoomMode(TPdfView::zmPercent);
  }
}

// Zoom in goes to the next larger percentage: from a mode item to 125 %, 100 % and 150 %
// as the mode was actual size, fit height or fit width; 400 % stays.
void TBLOBEditorForm::ActionPDFZoomInExecute()
{
  if (!FPDFiumControl)
    return;
  const int item = FPDFComboBoxZoom->currentIndex();
  int next = item + 1;
  switch (item)
  {
  case 0: next = 6; break;
  case 1: next = 5; break;
  case 2: next = 7; break;
  case PDFZoomItemCount - 1: next = item; break;
  default: break;
  }
  // A changed index runs the zoom handler through the signal; an unchanged one, as at 400 %, sends
  // none, and the call below applies the zoom anyway.
  FPDFComboBoxZoom->setCurrentIndex(next);
  PDFComboBoxZoomChange();
}

// Zoom out goes to the next smaller percentage: from actual size or fit height to 75 %,
// from fit width to 100 %; 50 % stays.
void TBLOBEditorForm::ActionPDFZoomOutExecute()
{
  if (!FPDFiumControl)
    return;
  const int item = FPDFComboBoxZoom->currentIndex();
  int next = item - 1;
  switch (item)
  {
  case 0:
  case 1: next = 4; break;
  case 2: next = 5; break;
  // Item 3 is 50 %, the first percentage; one step less would land on the "Fit width" mode.
  case 3: next = 3; break;
  default: break;
  }
  FPDFComboBoxZoom->setCurrentIndex(next);
  PDFComboBoxZoomChange();
}

void TBLOBEditorForm::PDFEditPageNumberExit()
{
  if (!FPDFiumControl)
    return;
  bool ok = false;
  int page = FPDFSpinEditPageNumber->text().toInt(&ok);
  if (!ok)
    page = 1;
  // The lower limit is applied last, so a document of 0 pages still gives 1. With 12 pages, 99
  // becomes 12 and goes to the viewer as 11; 0 becomes 1.
  page = std::max(1, std::min(page, FPDFiumControl->PageCount()));
  FPDFiumControl->GotoPage(page - 1);
  FPDFSpinEditPageNumber->setText(QString::number(page));
}

// Runs from the typing timer and the two toggles that change the matches. The flags go to the
// viewer before SearchAll, so the search starts with the buttons' present state.
void TBLOBEditorForm::SearchPDF()
{
  if (!FPDFSearchPanel)
    return;
  FPDFiumControl->SetHighlightAll(FPDFSpeedButtonHighlightAll->isChecked());
  FPDFiumControl->SetMatchCase(FPDFSpeedButtonMatchCase->isChecked());
  FPDFiumControl->SetWholeWords(FPDFSpeedButtonWholeWords->isChecked());
  FPDFiumControl->SearchAll(FPDFSearchEdit->text());
  UpdatePDFSearchResult();
}

void TBLOBEditorForm::ActionPDFFindNextExecute()
{
  if (!FPDFiumControl)
    return;
  FPDFiumControl->FindNext();
  UpdatePDFSearchResult();
}

void TBLOBEditorForm::ActionPDFFindPreviousExecute()
{
  if (!FPDFiumControl)
    return;
  FPDFiumControl->FindPrevious();
  UpdatePDFSearchResult();
}

void TBLOBEditorForm::UpdatePDFSearchResult()
{
  const int count = FPDFiumControl->MatchCount();
  QString text;
  // The match index counts from 0: index 2 of 7 shows "3/7 matches found". With no match the text
  // stays empty, which also clears an earlier result.
  if (count > 1)
    text = QStringLiteral("%1/%2 matches found").arg(FPDFiumControl->CurrentMatchIndex() + 1).arg(count);
  else if (count == 1)
    text = QStringLiteral("1 match found");
  if (FPDFLabelSearchResult)
    FPDFLabelSearchResult->setText(text);
  // Moving to a match can change the page, so the page box is refreshed as well.
  ShowPDFPageNumber();
}

void TBLOBEditorForm::ActionPDFSearchCloseExecute()
{
  if (!FPDFSearchPanel)
    return;
  // Clearing a filled edit starts the typing timer, and the search that follows, with an empty
  // text, runs after the bar is hidden. The bar is kept, and the next Find shows it again.
  FPDFSearchEdit->clear();
  FPDFSearchPanel->hide();
}
