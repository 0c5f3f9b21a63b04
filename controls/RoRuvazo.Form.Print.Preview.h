#pragma once

#include "common/RoRuvazo.Types.h"

#include <QSlider>

class QLabel;
class QMenu;
class QPrintDialog;
class QStatusBar;
class TAction;
class TButtonBar;
class TCustomImageList;
class TMyPanel;
class TRodiziziPrint;
class TRodiziziPrintPreview;

// A track bar that jumps to the position clicked, instead of stepping towards it.
class TZoomTrackBar : public QSlider
{
public:
  explicit TZoomTrackBar(QWidget* AParent = nullptr);

protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
};

// The print preview window: page, zoom, option and print buttons above a preview of
// the pages, and a status bar with the page, the zoom and the current hint. At most one
// exists (PrintPreviewForm); it frees itself when it is closed.
class TPrintPreviewForm : public TMyForm
{
public:
  explicit TPrintPreviewForm(QWidget* AOwner = nullptr);
  ~TPrintPreviewForm() override;

  TRodiziziPrintPreview* PrintPreview() const noexcept { return FPrintPreview; }

  TButtonBar* ButtonBar = nullptr;
  TMyPanel* PanelPrintPreview = nullptr;
  QStatusBar* StatusBar = nullptr;
  // The page, the zoom and the hint.
  QLabel* StatusPanels[3] = {};
  TZoomTrackBar* TrackBarZoom = nullptr;
  QMenu* PopupMenuZoom = nullptr;
  QPrintDialog* PrintDialog = nullptr;
  TCustomImageList* ImageList32 = nullptr;

  TAction* ActionFirst = nullptr;
  TAction* ActionPrevious = nullptr;
  TAction* ActionNext = nullptr;
  TAction* ActionLast = nullptr;
  TAction* ActionZoomIn = nullptr;
  TAction* ActionZoomOut = nullptr;
  TAction* ActionZoom = nullptr;
  TAction* ActionLineNumbers = nullptr;
  TAction* ActionWordWrap = nullptr;
  TAction* ActionColors = nullptr;
  TAction* ActionHighlight = nullptr;
  TAction* ActionPrint = nullptr;
  TAction* ActionExit = nullptr;

  // Enables the page actions for the shown page and Colors for Highlight.
  void UpdateActions();

protected:
  void showEvent(QShowEvent* AEvent) override;
  void closeEvent(QCloseEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void CreateActions();
  void CreateButtonBar();
  void CreateStatusBar();
  void CreateZoomMenu();
  TAction* NewAction(const QString& ACaption, const QString& AHint, const QString& AIconName,
                     const QKeySequence& AShortCut = QKeySequence());
  TRodiziziPrint* EditorPrint() const;

  void FormShow();
  void ReadFormSettings();
  void WriteFormSettings();
  void PrintPreviewMouseDown(Qt::MouseButton AButton);
  void PrintPreviewPreviewPage(int APageNumber);
  void PrintPreviewScaleChange();
  void ShowHint(const QString& AHint);

  void ActionLineNumbersExecute();
  void ActionWordWrapExecute();
  void ActionColorsExecute();
  void ActionHighlightExecute();
  void ActionPrintExecute();
  void ActionZoomExecute();

  TRodiziziPrintPreview* FPrintPreview = nullptr;
  bool FShown = false;
};

// The one print preview window, made when none exists.
TPrintPreviewForm* PrintPreviewForm();

// The short hint (before "|") and the long hint (after it; the whole hint without one).
QString GetShortHint(const QString& AHint);
QString GetLongHint(const QString& AHint);
