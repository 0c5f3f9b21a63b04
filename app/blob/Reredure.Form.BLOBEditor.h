#pragma once

#include "app/blob/Reredure.FieldEditState.h"
#include "common/RoRuvazo.Types.h"

#include <QByteArrayView>
#include <QString>
#include <functional>
#include <optional>

class QAction;
class QComboBox;
class QIODevice;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollArea;
class QTabWidget;
class QTextBrowser;
class QTimer;
class QToolButton;
class TBlobField;
class TConnection;
class TDataSet;
class TDataSource;
class TDBHexEditor;
class THexEditorCore;
class TPdfView;
class TPopupHighlighterDialog;
class TSourceSearchBar;
namespace Rodizizi {
class TDBRodizizi;
}

// The pages of the BLOB editor, in tab order.
enum TBLOBEditorPage
{
  bpHexEditor,
  bpText,
  bpImage,
  bpPDF,
  bpWebBrowser
};

// What the content of a BLOB chooses: the page it opens on, the text view's
// highlighter, and whether the image and PDF pages make sense for it.
struct TBLOBContentChoice
{
  TBLOBEditorPage Page = bpHexEditor;
  QString Highlighter;
  bool HideImageAndPDF = false;
};

// AText is the field as the text view loaded it, ASubType the column's BLOB sub-type
// (0 without a known column). A "%PDF" start opens the PDF page only when APDFView.
TBLOBContentChoice ChooseBLOBView(const QString& AText, int ASubType, bool APDFView);
// The same choice for the BLOB's bytes, without making the text the text view would
// load from them.
TBLOBContentChoice ChooseBLOBViewOfBytes(QByteArrayView ABytes, int ASubType, bool APDFView);
// The same with the sub-type asked for only when the content leaves the choice to it.
TBLOBContentChoice ChooseBLOBViewOfBytes(QByteArrayView ABytes, const std::function<int()>& ASubType, bool APDFView);

// A stream of even size that starts with a UTF-16 byte-order mark shows in Unicode mode,
// two bytes a column in the mark's byte order; other streams leave the editor as it is.
void SetHexEditorEncoding(THexEditorCore& AEditor, QIODevice& AStream);

// The size of a BLOB as the editor's label shows it: "999 B", "1 KB", "1.99 KB" (the
// locale's decimal separator, the third decimal cut off).
QString BLOBSizeText(qint64 ASize);

// The modal editor of one BLOB field of the current record, in a hex, a text, an image,
// a PDF and a web view.
class TBLOBEditorForm : public TMyForm
{
public:
  explicit TBLOBEditorForm(QWidget* AOwner = nullptr);
  ~TBLOBEditorForm() override;

  // Edits the BLOB field AFieldName of the data source's current record; AObjectName is
  // the table or view that holds it (empty from the SQL editor). Read-only when
  // AReadOnly or when the data set cannot be changed. True when closed with OK.
  static bool ClassShowModal(TConnection* AConnection, TDataSource* ADataSource, const QString& AObjectName,
                             const QString& AFieldName, bool AReadOnly);

  // ClassShowModal's steps before the show, apart for tests.
  void Open(TConnection* AConnection, TDataSource* ADataSource, const QString& AObjectName, const QString& AFieldName,
            bool AReadOnly);
  bool IsReadOnly() const noexcept { return FReadOnly; }

  void ActionOKExecute();
  void ActionCancelExecute();
  void ActionLoadExecute();
  void ActionSaveExecute();
  void ActionClearExecute();
  void ActionFindExecute();
  void FormatText(int AKind);
  // Loads a file into the field (also the end of a drop); refused while read-only.
  void LoadBLOBFromFile(const QString& AFileName);
  void LoadActiveView();
  // The highlighter of the text view, as the picker reports it.
  void SelectedHighlighterClick(const QString& AName);
  QString GetSelectedHighlighter() const;

  // The PDF view.
  void PDFComboBoxZoomChange();
  void ActionPDFZoomInExecute();
  void ActionPDFZoomOutExecute();
  void PDFEditPageNumberExit();
  void SearchPDF();
  void ActionPDFFindNextExecute();
  void ActionPDFFindPreviousExecute();
  void ActionPDFSearchCloseExecute();

  // The pages are built when they first show or are asked for here.
  TDBHexEditor* DBHexEditor();
  Rodizizi::TDBRodizizi* DBRodizizi();
  QScrollArea* ScrollBoxImage();
  QLabel* Image();
  QTextBrowser* WebBrowser();
  // Load, Save and Clear, the dialog's menu; made when it first pops up.
  QMenu* PopupMenuActions();

  QTabWidget* PageControl = nullptr;
  QWidget* PanelPDFView = nullptr;
  QLabel* LabelBLOBSize = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;
  QToolButton* TitleBarItemHighlighter = nullptr;
  QToolButton* SpeedButtonOpen = nullptr;
  QToolButton* SpeedButtonSave = nullptr;
  QToolButton* SpeedButtonClear = nullptr;
  QToolButton* SpeedButtonOpenClose = nullptr;
  QAction* ActionLoad = nullptr;
  QAction* ActionSave = nullptr;
  QAction* ActionClear = nullptr;
  QAction* ActionSplitViewShowHide = nullptr;
  QAction* ActionFind = nullptr;
  TPopupHighlighterDialog* HighlighterPopup = nullptr;
  // The text view's find bar, built with the text view.
  TSourceSearchBar* PanelSourceSearch = nullptr;

  // The PDF view's controls; null when the view could not be built, and the search
  // bar's until it first shows.
  TPdfView* FPDFiumControl = nullptr;
  QWidget* FPDFSearchPanel = nullptr;
  QLineEdit* FPDFSearchEdit = nullptr;
  QToolButton* FPDFSpeedButtonHighlightAll = nullptr;
  QToolButton* FPDFSpeedButtonMatchCase = nullptr;
  QToolButton* FPDFSpeedButtonWholeWords = nullptr;
  QLabel* FPDFLabelSearchResult = nullptr;
  QWidget* FPDFControlPanel = nullptr;
  QLineEdit* FPDFSpinEditPageNumber = nullptr;
  QLabel* FPDFLabelPageCount = nullptr;
  QComboBox* FPDFComboBoxZoom = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void FormShow();
  void FocusEditorOfPage();
  int FieldSubType();
  void PageControlChange();
  void UpdateBLOBSizeLabel();
  void LoadWebView();
  void LoadImageView();
  void LoadPDFView();
  void InitHexEditorEncoding();
  void BuildHexPage();
  void BindHexEditor();
  void BuildTextPage();
  void CreateFindBar();
  void SetUpTextView();
  void BuildImagePage();
  void BuildWebPage();
  // The text view is bound to the field when it first shows: a large BLOB is not made
  // into text unless someone looks at it as text.
  void BindTextView();
  void ApplyHighlighter(const QString& AName);
  void ThemeHexEditor();
  // Writes what the focused editor holds into the field.
  void FlushEditors();
  QByteArray FieldBytes() const;
  void ReadIniFile();
  void WriteIniFile();

  void CreatePDFControl();
  void CreatePDFSearchPanel();
  void AlignPDFBar(QWidget* APanel, int ASetting);
  void UpdatePDFSearchResult();
  void ShowPDFPageNumber();

  TConnection* FConnection = nullptr;
  TBlobField* FBlobField = nullptr;
  TDataSet* FDataSet = nullptr;
  TDataSource* FDataSource = nullptr;
  QString FObjectName;
  QString FInitialDir;
  bool FReadOnly = false;
  bool FShown = false;
  std::optional<TFieldEditState> FFieldState;
  // The field's bytes as read at the opening, for the views until the hex editor holds
  // them; a load or a clear of the field makes the field's own value current again.
  QByteArray FBytes;
  bool FFieldReplaced = false;
  TDBHexEditor* FDBHexEditor = nullptr;
  // The highlighter the content chose, for the text view once it is built.
  QString FHighlighter;
  bool FHexEditorThemed = false;
  Rodizizi::TDBRodizizi* FDBRodizizi = nullptr;
  QMenu* FPopupMenuActions = nullptr;
  QMenu* FPopupMenuEditor = nullptr;
  QScrollArea* FScrollBoxImage = nullptr;
  QLabel* FImage = nullptr;
  QTextBrowser* FWebBrowser = nullptr;
  QTimer* TimerPDFSearchOnTyping = nullptr;
};
