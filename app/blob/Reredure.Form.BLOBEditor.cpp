#include "app/blob/Reredure.Form.BLOBEditor.h"

#include "app/blob/Reredure.Dialog.Popup.Highlighter.h"
#include "app/blob/Reredure.Form.HexEditor.h"
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "platform/Encoding.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.StringUtils.h"
#include "controls/MyControl.SourceSearchBar.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "platform/Action.h"
#include "platform/DataSet.h"
#include "platform/DataSource.h"
#include "platform/FileDialogs.h"
#include "platform/ImageList.h"
#include "platform/Firebird.Query.h"
#include "platform/PdfView.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QAction>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QImageReader>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <bit>
#include <cstring>

namespace {

const QString BLOBEditorSettingsName = QStringLiteral("BLOBEditor");
// Images above this many megabytes of pixels are refused rather than decoded.
constexpr int ImageAllocationLimitMB = 256;

// The document of the web view fetches nothing, neither from the network nor from local
// files: the text document's own loader would read a local file the view refused.
class TBLOBWebDocument : public QTextDocument
{
public:
  using QTextDocument::QTextDocument;

protected:
  QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

// The web view shows the BLOB's HTML as it stands and follows no link.
class TBLOBWebView : public QTextBrowser
{
public:
  TBLOBWebView()
  {
    setDocument(new TBLOBWebDocument(this));
    setOpenLinks(false);
    setOpenExternalLinks(false);
  }

  QVariant loadResource(int, const QUrl&) override { return QVariant(); }
};

} // namespace

namespace {

// The rule on what it needs of the text: how it starts and whether it holds an XML mark.
// The sub-type and the XML mark are asked for only when the head leaves the choice to them.
TBLOBContentChoice ChooseBLOBView(QStringView AHead, const std::function<bool()>& AHasXML,
                                  const std::function<int()>& ASubType, bool APDFView)
{
  TBLOBContentChoice choice;
  if (AHead.startsWith(QLatin1String("%PDF")) && APDFView)
    choice.Page = bpPDF;
  else if (ASubType() == 1)
    choice.Page = bpText;
  // A PDF often carries XML (metadata, forms) in its body: it stays on the PDF page.
  if (choice.Page == bpPDF)
    choice.Highlighter = QStringLiteral("Text");
  else if (AHead.startsWith(u'{') && !AHead.startsWith(QLatin1String("{\\")))
    choice.Highlighter = QStringLiteral("JSON");
  else if (AHasXML())
    choice.Highlighter = QStringLiteral("XML");
  else
    choice.Highlighter = QStringLiteral("Text");
  if (choice.Highlighter != QLatin1String("Text"))
  {
    choice.Page = bpText;
    choice.HideImageAndPDF = true;
  }
  return choice;
}

// No Latin-1 letter outside A to Z lowers to an ASCII one, so for an ASCII pattern this
// is the text's lowering without a call per byte.
char LowerASCII(char AByte)
{
  return AByte >= 'A' && AByte <= 'Z' ? char(AByte - 'A' + 'a') : AByte;
}

// Whether the characters of AWidth bytes (2: UTF-16, the low byte at ALow) from AStart
// spell the ASCII pattern (lower case) in any letter case.
bool SpellsASCIIIgnoringCase(QByteArrayView ABytes, qsizetype AStart, QLatin1StringView APattern, int AWidth, qsizetype ALow)
{
  if (AStart < 0 || AStart % AWidth != 0 || AStart + APattern.size() * AWidth > ABytes.size())
    return false;
  for (qsizetype i = 0; i < APattern.size(); ++i)
  {
    const qsizetype at = AStart + i * AWidth;
    if (LowerASCII(ABytes[at + ALow]) != APattern.at(i).toLatin1() || (AWidth == 2 && ABytes[at + 1 - ALow] != 0))
      return false;
  }
  return true;
}

// Whether a '<' stands at AAt with the second character of "<?xml" or "<xml" AWidth
// bytes after it.
template <int AWidth>
bool XMLMarkStartAt(const quint8* AAt)
{
  const quint8 next = AAt[AWidth];
  return AAt[0] == '<' && (next == '?' || (next | 0x20) == 'x');
}

// Sixteen bytes tested at once: GCC and Clang lower these vectors to SSE2 on x86-64 and to
// NEON on ARM, and to plain code elsewhere.
using TByteLanes = quint8 __attribute__((vector_size(16)));
using TByteMask = signed char __attribute__((vector_size(16)));
using TWordLanes = quint64 __attribute__((vector_size(16)));

// XMLMarkStartAt for the sixteen bytes from AAt, a lane each.
template <int AWidth>
TByteMask XMLMarkStartsIn(const quint8* AAt)
{
  TByteLanes bytes;
  TByteLanes next;
  std::memcpy(&bytes, AAt, sizeof bytes);
  std::memcpy(&next, AAt + AWidth, sizeof next);
  return (bytes == '<') & ((next == '?') | ((next | 0x20) == 'x'));
}

// Whether the bytes hold "<?xml" or "<xml" in any letter case, as characters of AWidth
// bytes (2: UTF-16 in the given byte order). One pass looks for a '<' followed by the
// marks' second character, 64 bytes at a time, and only such a pair is looked at closer:
// a PDF is full of '<' and has few of them. Three passes of memchr, one for each byte after
// the '<', took three times as long over 100 MB of binary bytes.
template <int AWidth>
bool ContainsXMLMark(QByteArrayView ABytes, bool ABigEndian)
{
  constexpr qsizetype Block = 64;
  constexpr qsizetype PrefetchAhead = 4096;
  const auto* data = reinterpret_cast<const quint8*>(ABytes.data());
  const qsizetype low = AWidth == 2 && ABigEndian ? 1 : 0;
  const auto marksAt = [&](qsizetype AFrom, qsizetype ATo) {
    for (qsizetype i = AFrom; i < ATo; ++i)
      if (XMLMarkStartAt<AWidth>(data + i) &&
          (SpellsASCIIIgnoringCase(ABytes, i - low, QLatin1StringView("<?xml"), AWidth, low) ||
           SpellsASCIIIgnoringCase(ABytes, i - low, QLatin1StringView("<xml"), AWidth, low)))
        return true;
    return false;
  };
  // A '<' counts only where the byte after it lies within the bytes.
  const qsizetype starts = std::max<qsizetype>(ABytes.size() - AWidth, 0);
  qsizetype at = 0;
  for (; at + Block <= starts; at += Block)
  {
    // A large BLOB comes from memory, not from the cache: the test of a block is quicker
    // than the memory's answer, so the bytes are asked for well ahead.
    if (at + PrefetchAhead < starts)
      __builtin_prefetch(data + at + PrefetchAhead);
    const quint8* block = data + at;
    const auto any = std::bit_cast<TWordLanes>(XMLMarkStartsIn<AWidth>(block) | XMLMarkStartsIn<AWidth>(block + 16) |
                                               XMLMarkStartsIn<AWidth>(block + 32) | XMLMarkStartsIn<AWidth>(block + 48));
    if ((any[0] | any[1]) != 0 && marksAt(at, at + Block))
      return true;
  }
  return marksAt(at, starts);
}

// The length of the bytes without a UTF-8 sequence they cut off at the end: the decoder
// takes a cut sequence for an error.
qsizetype WholeUTF8Size(const QByteArray& ABytes)
{
  for (qsizetype i = ABytes.size() - 1; i >= 0 && i >= ABytes.size() - 4; --i)
  {
    const auto lead = quint8(ABytes.at(i));
    if ((lead & 0xC0) == 0x80)
      continue;
    const qsizetype length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return i + length > ABytes.size() ? i : ABytes.size();
  }
  return ABytes.size();
}

// A page built on first use fills the tab that stood empty for it.
void FillPage(QWidget& APage, QWidget* AContent)
{
  auto* layout = new QVBoxLayout(&APage);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(AContent);
  AContent->show();
}

// A data-aware editor linked while the record is edited takes the first data change for
// the start of that edit and skips it, and would stay empty: one more change loads it.
void ShowLinkedField(TFieldDataLink& ALink, const TDataSet& ADataSet)
{
  if (ADataSet.State() == dsEdit)
    ALink.Reset();
}

} // namespace

TBLOBContentChoice ChooseBLOBView(const QString& AText, int ASubType, bool APDFView)
{
  const auto xml = [&AText] {
    return AText.contains(QLatin1String("<?xml"), Qt::CaseInsensitive) ||
           AText.contains(QLatin1String("<xml"), Qt::CaseInsensitive);
  };
  return ChooseBLOBView(AText, xml, [ASubType] { return ASubType; }, APDFView);
}

// The encoding is found as the text view finds it; the text itself is never made: only
// its head is decoded, and the XML marks are looked for in the bytes.
TBLOBContentChoice ChooseBLOBViewOfBytes(QByteArrayView ABytes, int ASubType, bool APDFView)
{
  return ChooseBLOBViewOfBytes(ABytes, [ASubType] { return ASubType; }, APDFView);
}

TBLOBContentChoice ChooseBLOBViewOfBytes(QByteArrayView ABytes, const std::function<int()>& ASubType, bool APDFView)
{
  constexpr qsizetype FeedSize = 1 << 20;
  TEncodingDetector detector;
  for (qsizetype at = 0; at < ABytes.size() || at == 0; at += FeedSize)
    if (!detector.Feed(ABytes.data() + at, std::min(FeedSize, ABytes.size() - at)))
      break;
  const TEncoding* encoding = detector.Encoding();
  const bool utf16 = encoding == TEncoding::Unicode() || encoding == TEncoding::BigEndianUnicode();
  const int width = utf16 ? 2 : 1;
  QByteArrayView body = ABytes;
  const QByteArray preamble = encoding->GetPreamble();
  if (!preamble.isEmpty() && body.startsWith(preamble))
    body = body.sliced(preamble.size());
  QByteArray head = body.first(std::min<qsizetype>(body.size(), 64)).toByteArray();
  head.chop(head.size() % width);
  if (encoding->CodePage() == 65001)
    head.chop(head.size() - WholeUTF8Size(head));
  const QString text = encoding->GetString(head);
  const bool bigEndian = encoding == TEncoding::BigEndianUnicode();
  // A PDF or a JSON text is never searched for the marks.
  const auto xml = [&] { return utf16 ? ContainsXMLMark<2>(body, bigEndian) : ContainsXMLMark<1>(body, false); };
  return ChooseBLOBView(QStringView(text), xml, ASubType, APDFView);
}

QString BLOBSizeText(qint64 ASize)
{
  if (ASize < 1000)
    return QString::number(ASize) + QStringLiteral(" B");
  const auto cut = [ASize](qint64 AUnit, const char* AName) {
    // Whole hundredths, the rest cut off.
    const qint64 hundredths = ASize / (AUnit / 100);
    QString text = QString::number(hundredths / 100);
    if (const qint64 fraction = hundredths % 100)
      text += QLocale().decimalPoint() + (fraction % 10 ? QString::asprintf("%02d", int(fraction)) : QString::number(fraction / 10));
    return text + QLatin1String(AName);
  };
  if (ASize < 1000000)
    return cut(1000, " KB");
  if (ASize < 1000000000)
    return cut(1000000, " MB");
  return cut(1000000000, " GB");
}

TBLOBEditorForm::TBLOBEditorForm(QWidget* AOwner) : TMyForm(AOwner)
{
  setWindowTitle(QStringLiteral("BLOB Editor"));
  resize(762, 514);
  ApplyAlphaBlending(*this);
  setAcceptDrops(true);

  ActionLoad = new QAction(QStringLiteral("Load"), this);
  ActionLoad->setToolTip(QStringLiteral("Load from file"));
  ActionSave = new QAction(QStringLiteral("Save"), this);
  ActionSave->setToolTip(QStringLiteral("Save to file"));
  ActionClear = new QAction(QStringLiteral("Clear"), this);
  ActionClear->setToolTip(QStringLiteral("Clear field"));
  ActionSplitViewShowHide = new QAction(QStringLiteral("Hide"), this);
  ActionSplitViewShowHide->setToolTip(QStringLiteral("Show captions"));
  ActionFind = new QAction(VirtualImageListSmall().Icon(14), QStringLiteral("Find"), this);
  ActionFind->setToolTip(QStringLiteral("Find"));
  ActionFind->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
  ActionFind->setShortcutContext(Qt::WindowShortcut);
  addAction(ActionFind);
  connect(ActionLoad, &QAction::triggered, this, [this] { ActionLoadExecute(); });
  connect(ActionSave, &QAction::triggered, this, [this] { ActionSaveExecute(); });
  connect(ActionClear, &QAction::triggered, this, [this] { ActionClearExecute(); });
  connect(ActionFind, &QAction::triggered, this, [this] { ActionFindExecute(); });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto* middle = new QHBoxLayout;
  middle->setContentsMargins(0, 0, 6, 0);
  layout->addLayout(middle, 1);

  // The split view: icon buttons, with their captions while it is open.
  auto* splitView = new QWidget;
  splitView->setFixedWidth(40);
  auto* splitLayout = new QVBoxLayout(splitView);
  splitLayout->setContentsMargins(2, 2, 2, 2);
  const auto addButton = [splitLayout](QAction* AAction, QStyle::StandardPixmap AIcon) {
    AAction->setIcon(DialogStandardIcon(AIcon));
    auto* button = new QToolButton;
    button->setDefaultAction(AAction);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    splitLayout->addWidget(button);
    return button;
  };
  SpeedButtonOpen = addButton(ActionLoad, QStyle::SP_DialogOpenButton);
  SpeedButtonSave = addButton(ActionSave, QStyle::SP_DialogSaveButton);
  SpeedButtonClear = addButton(ActionClear, QStyle::SP_DialogDiscardButton);
  splitLayout->addStretch();
  SpeedButtonOpenClose = addButton(ActionSplitViewShowHide, QStyle::SP_ArrowRight);
  connect(ActionSplitViewShowHide, &QAction::triggered, this, [this, splitView] {
    const bool open = splitView->width() < 90;
    splitView->setFixedWidth(open ? 90 : 40);
    for (QToolButton* button : {SpeedButtonOpen, SpeedButtonSave, SpeedButtonClear, SpeedButtonOpenClose})
      button->setToolButtonStyle(open ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    ActionSplitViewShowHide->setIcon(DialogStandardIcon(open ? QStyle::SP_ArrowLeft : QStyle::SP_ArrowRight));
    ActionSplitViewShowHide->setToolTip(open ? QStringLiteral("Hide captions") : QStringLiteral("Show captions"));
  });
  middle->addWidget(splitView);

  PageControl = new QTabWidget;
  PageControl->setMinimumSize(80, 40);
  middle->addWidget(PageControl, 1);

  // The pages are empty until they first show: a PDF BLOB never pays for the hex editor,
  // a PDF or hex BLOB never for the text editor, the image box or the web view.
  PageControl->addTab(new QWidget, QStringLiteral("Hex editor"));
  PageControl->addTab(new QWidget, QStringLiteral("Text editor"));
  PageControl->addTab(new QWidget, QStringLiteral("Image"));
  PanelPDFView = new QWidget;
  PageControl->addTab(PanelPDFView, QStringLiteral("PDF"));
  PageControl->addTab(new QWidget, QStringLiteral("Web Browser"));

  TitleBarItemHighlighter = new QToolButton;
  TitleBarItemHighlighter->setAutoRaise(true);
  TitleBarItemHighlighter->setMinimumSize(51, 22);
  TitleBarItemHighlighter->setVisible(false);
  PageControl->setCornerWidget(TitleBarItemHighlighter, Qt::TopRightCorner);
  connect(TitleBarItemHighlighter, &QToolButton::clicked, this, [this] {
    // Made at the first click: most BLOBs are never looked at in another highlighter.
    if (!HighlighterPopup)
    {
      HighlighterPopup = new TPopupHighlighterDialog(this);
      HighlighterPopup->OnGetSelectedHighlighter = [this](QString& AName) { AName = GetSelectedHighlighter(); };
      HighlighterPopup->OnSelectHighlighter = [this](const QString& AName) { SelectedHighlighterClick(AName); };
    }
    HighlighterPopup->move(TitleBarItemHighlighter->mapToGlobal(QPoint(0, TitleBarItemHighlighter->height() + 2)));
    HighlighterPopup->show();
  });

  auto* panelButton = new QWidget;
  panelButton->setFixedHeight(36);
  auto* buttons = new QHBoxLayout(panelButton);
  buttons->setContentsMargins(6, 0, 6, 0);
  LabelBLOBSize = new QLabel(QStringLiteral("Size: x"));
  buttons->addWidget(LabelBLOBSize);
  buttons->addStretch();
  AddDialogButtons(*buttons, ButtonOK, ButtonCancel);
  layout->addWidget(panelButton);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionOKExecute(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ActionCancelExecute(); });

  try
  {
    CreatePDFControl();
  }
  catch (const Exception&)
  {
    // Without the PDF view the dialog works on; the page is simply not offered.
    PageControl->setTabVisible(bpPDF, false);
    FPDFiumControl = nullptr;
  }

  connect(PageControl, &QTabWidget::currentChanged, this, [this] { PageControlChange(); });
}

TBLOBEditorForm::~TBLOBEditorForm()
{
  if (FShown)
    WriteIniFile();
}

bool TBLOBEditorForm::ClassShowModal(TConnection* AConnection, TDataSource* ADataSource, const QString& AObjectName,
                                     const QString& AFieldName, bool AReadOnly)
{
  TBLOBEditorForm form(QApplication::activeWindow());
  form.Open(AConnection, ADataSource, AObjectName, AFieldName, AReadOnly);
  return form.ShowModal() == Accepted;
}

void TBLOBEditorForm::Open(TConnection* AConnection, TDataSource* ADataSource, const QString& AObjectName,
                           const QString& AFieldName, bool AReadOnly)
{
  FConnection = AConnection;
  FDataSet = ADataSource->DataSet();
  FObjectName = AObjectName;
  FBlobField = dynamic_cast<TBlobField*>(&FDataSet->FieldByName(AFieldName));
  if (!FBlobField)
    throw Exception(QStringLiteral("Field '%1' is not a BLOB field").arg(AFieldName));
  FFieldState.emplace(*FBlobField);
  FReadOnly = AReadOnly || !FDataSet->CanModify();
  FDataSource = ADataSource;
  // The BLOB is read from the server once: the size, the content rule and the views read
  // these bytes, and the hex editor takes them over when it is built.
  FBytes = FBlobField->AsBytes();
  FFieldReplaced = false;
  if (FDBHexEditor)
    BindHexEditor();
  if (FDBRodizizi)
    SetUpTextView();
  ActionLoad->setEnabled(!FReadOnly);
  ActionClear->setEnabled(!FReadOnly);
  setContextMenuPolicy(FReadOnly ? Qt::NoContextMenu : Qt::DefaultContextMenu);
  LabelBLOBSize->setText(QStringLiteral("Size: ") + BLOBSizeText(FBytes.size()));
}

TDBHexEditor* TBLOBEditorForm::DBHexEditor()
{
  if (!FDBHexEditor)
    BuildHexPage();
  return FDBHexEditor;
}

Rodizizi::TDBRodizizi* TBLOBEditorForm::DBRodizizi()
{
  if (!FDBRodizizi)
    BuildTextPage();
  return FDBRodizizi;
}

QScrollArea* TBLOBEditorForm::ScrollBoxImage()
{
  if (!FScrollBoxImage)
    BuildImagePage();
  return FScrollBoxImage;
}

QLabel* TBLOBEditorForm::Image()
{
  if (!FImage)
    BuildImagePage();
  return FImage;
}

QMenu* TBLOBEditorForm::PopupMenuActions()
{
  if (!FPopupMenuActions)
  {
    FPopupMenuActions = new QMenu(this);
    FPopupMenuActions->addAction(ActionLoad);
    FPopupMenuActions->addAction(ActionSave);
    FPopupMenuActions->addSeparator();
    FPopupMenuActions->addAction(ActionClear);
  }
  return FPopupMenuActions;
}

QTextBrowser* TBLOBEditorForm::WebBrowser()
{
  if (!FWebBrowser)
    BuildWebPage();
  return FWebBrowser;
}

void TBLOBEditorForm::BuildHexPage()
{
  FDBHexEditor = new TDBHexEditor;
  // Its colours come from the colour theme when the page first shows.
  SetDialogHexEditorLook(*FDBHexEditor);
  FillPage(*PageControl->widget(bpHexEditor), FDBHexEditor);
  if (FDataSource)
    BindHexEditor();
}

// The editor loads the bytes the dialog holds instead of reading the BLOB again, and
// holds them from then on with its edits.
void TBLOBEditorForm::BindHexEditor()
{
  FDBHexEditor->PreloadBytes(FieldBytes());
  FDBHexEditor->SetDataSource(FDataSource);
  FDBHexEditor->SetDataField(FBlobField->FieldName());
  ShowLinkedField(*FDBHexEditor->DataLink(), *FDataSet);
  FDBHexEditor->SetReadOnlyView(FReadOnly);
  FDBHexEditor->DataLink()->SetReadOnly(FReadOnly);
  InitHexEditorEncoding();
  FBytes = QByteArray();
}

void TBLOBEditorForm::BuildTextPage()
{
  FDBRodizizi = new Rodizizi::TDBRodizizi;
  FDBRodizizi->setContextMenuPolicy(Qt::CustomContextMenu);
  FillPage(*PageControl->widget(bpText), FDBRodizizi);

  FPopupMenuEditor = new QMenu(this);
  FPopupMenuEditor->addAction(ActionFind);
  FPopupMenuEditor->addSeparator();
  QMenu* json = FPopupMenuEditor->addMenu(QStringLiteral("Format JSON"));
  const char* jsonCaptions[] = {"Minify", "Indent 2", "Indent 3", "Indent 4"};
  for (int kind = 0; kind < 4; ++kind)
    connect(json->addAction(QLatin1String(jsonCaptions[kind])), &QAction::triggered, this, [this, kind] { FormatText(kind); });
  QMenu* xml = FPopupMenuEditor->addMenu(QStringLiteral("Format XML"));
  connect(xml->addAction(QStringLiteral("Format")), &QAction::triggered, this, [this] { FormatText(4); });
  connect(xml->addAction(QStringLiteral("Minify")), &QAction::triggered, this, [this] { FormatText(5); });
  connect(FDBRodizizi, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { FPopupMenuEditor->popup(FDBRodizizi->mapToGlobal(APos)); });

  CreateFindBar();
  SetUpTextView();
  if (!FHighlighter.isEmpty())
    ApplyHighlighter(FHighlighter);
}

// The bar sits under the text view; its keys (F3, Shift+F3) work while the focus is on
// the text page.
void TBLOBEditorForm::CreateFindBar()
{
  QWidget* page = PageControl->widget(bpText);
  PanelSourceSearch = new TSourceSearchBar(*FDBRodizizi, sakMoveEditorCaret, VirtualImageListSmall(), page);
  page->layout()->addWidget(PanelSourceSearch);
  for (TAction* action : PanelSourceSearch->Actions())
  {
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    page->addAction(action);
  }
}

void TBLOBEditorForm::SetUpTextView()
{
  if (FConnection && FConnection->Encoding())
    FDBRodizizi->Lines()->SetEncoding(FConnection->Encoding());
  FDBRodizizi->SetReadOnly(FReadOnly);
}

void TBLOBEditorForm::BuildImagePage()
{
  FScrollBoxImage = new QScrollArea;
  FScrollBoxImage->setFrameShape(QFrame::NoFrame);
  FImage = new QLabel;
  FImage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  FScrollBoxImage->setWidget(FImage);
  FScrollBoxImage->setWidgetResizable(false);
  FillPage(*PageControl->widget(bpImage), FScrollBoxImage);
}

void TBLOBEditorForm::BuildWebPage()
{
  FWebBrowser = new TBLOBWebView;
  FWebBrowser->installEventFilter(this);
  FWebBrowser->setContextMenuPolicy(Qt::CustomContextMenu);
  // The web view's menu is the dialog's Load, Save and Clear.
  connect(FWebBrowser, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
    if (contextMenuPolicy() != Qt::NoContextMenu)
      PopupMenuActions()->popup(FWebBrowser->mapToGlobal(APos));
  });
  FillPage(*PageControl->widget(bpWebBrowser), FWebBrowser);
}

void TBLOBEditorForm::BindTextView()
{
  Rodizizi::TDBRodizizi* editor = DBRodizizi();
  if (!FDataSource || editor->DataSource())
    return;
  editor->SetDataSource(FDataSource);
  editor->SetDataField(FBlobField->FieldName());
  ShowLinkedField(*editor->DataLink(), *FDataSet);
  editor->SetReadOnly(FReadOnly);
}

// The hex view takes the colours the text view has under the colour theme.
void TBLOBEditorForm::ThemeHexEditor()
{
  if (FHexEditorThemed)
    return;
  FHexEditorThemed = true;
  SetDialogHexEditorThemeColors(*DBHexEditor());
}

void TBLOBEditorForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  if (!FShown)
  {
    FShown = true;
    FormShow();
  }
}

void TBLOBEditorForm::FormShow()
{
  ReadIniFile();
  if (!FBlobField)
    return;
  // The sub-type is a query to the server: a PDF or a marked text does not need it.
  const TBLOBContentChoice choice =
    ChooseBLOBViewOfBytes(FieldBytes(), [this] { return FieldSubType(); }, FPDFiumControl != nullptr);
  if (choice.HideImageAndPDF)
  {
    PageControl->setTabVisible(bpImage, false);
    PageControl->setTabVisible(bpPDF, false);
  }
  ApplyHighlighter(choice.Highlighter);
  // A change of page loads the view itself; only the page already current needs a call.
  if (PageControl->currentIndex() == choice.Page)
    PageControlChange();
  else
    PageControl->setCurrentIndex(choice.Page);
  FocusEditorOfPage();
}

// The editor the dialog opens on takes the typing, not the first button of the form.
void TBLOBEditorForm::FocusEditorOfPage()
{
  if (PageControl->currentIndex() == bpHexEditor)
    DBHexEditor()->setFocus(Qt::OtherFocusReason);
  else if (PageControl->currentIndex() == bpText)
    DBRodizizi()->setFocus(Qt::OtherFocusReason);
}

// The sub-type of the column behind the field; 0 when the object is not known.
int TBLOBEditorForm::FieldSubType()
{
  if (FObjectName.isEmpty() || !FConnection)
    return 0;
  TIBCQuery query(FConnection);
  query.SetSQL(QStringLiteral("SELECT F.RDB$FIELD_SUB_TYPE AS FIELD_SUB_TYPE\n"
                              "  FROM rdb$relation_fields r\n"
                              "INNER JOIN rdb$fields f ON r.rdb$field_source = f.rdb$field_name\n"
                              " WHERE r.rdb$relation_name = :OBJECT_NAME\n"
                              "   AND r.rdb$field_name = :FIELD_NAME"));
  query.ParamByName(QStringLiteral("OBJECT_NAME")).SetAsString(FObjectName);
  query.ParamByName(QStringLiteral("FIELD_NAME")).SetAsString(FBlobField->FieldName());
  query.Open();
  const int subType = query.IsEmpty() ? 0 : query.FieldByName(QStringLiteral("FIELD_SUB_TYPE")).AsInteger();
  query.Close();
  return subType;
}

// The text view takes the highlighter when it is built; until then the title-bar item
// names the one chosen.
void TBLOBEditorForm::ApplyHighlighter(const QString& AName)
{
  FHighlighter = AName;
  QString name;
  if (FDBRodizizi)
  {
    if (const TMainDataModule* dataModule = MainDataModule())
      dataModule->SetEditorHighlighter(FDBRodizizi, AName);
    name = FDBRodizizi->Highlighter()->Name();
  }
  TitleBarItemHighlighter->setText(name.isEmpty() ? AName : name);
}

void TBLOBEditorForm::SelectedHighlighterClick(const QString& AName)
{
  ApplyHighlighter(AName);
}

QString TBLOBEditorForm::GetSelectedHighlighter() const
{
  return TitleBarItemHighlighter->text();
}

void TBLOBEditorForm::PageControlChange()
{
  if (PageControl->currentIndex() == bpHexEditor)
    ThemeHexEditor();
  else if (PageControl->currentIndex() == bpText)
    BindTextView();
  LoadActiveView();
  TitleBarItemHighlighter->setVisible(PageControl->currentIndex() == bpText);
}

void TBLOBEditorForm::LoadActiveView()
{
  try
  {
    switch (PageControl->currentIndex())
    {
    case bpWebBrowser: LoadWebView(); break;
    case bpImage: LoadImageView(); break;
    case bpPDF: LoadPDFView(); break;
    default: break;
    }
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
}

// Until the text view is in, the hex editor, or before it the dialog, holds the field's
// bytes (with the hex editor's edits not yet written back): the field itself would read
// the BLOB from the server again. The views share these bytes; an edit in the hex view
// copies them first.
QByteArray TBLOBEditorForm::FieldBytes() const
{
  if (!FBlobField)
    return QByteArray();
  if (FDBRodizizi && FDBRodizizi->DataSource())
    return FBlobField->AsBytes();
  if (FDBHexEditor && FDBHexEditor->DataSource())
    return FDBHexEditor->DataStorage().Bytes();
  return FFieldReplaced ? FBlobField->AsBytes() : FBytes;
}

void TBLOBEditorForm::LoadWebView()
{
  const QByteArray bytes = FieldBytes();
  QStringDecoder decoder = QStringDecoder::decoderForHtml(bytes);
  WebBrowser()->setHtml(decoder.isValid() ? QString(decoder(bytes)) : QString::fromUtf8(bytes));
}

void TBLOBEditorForm::LoadImageView()
{
  const QByteArray bytes = FieldBytes();
  if (bytes.isEmpty())
    return;
  QBuffer buffer;
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  QImageReader::setAllocationLimit(ImageAllocationLimitMB);
  const QImage image = reader.read();
  if (image.isNull())
  {
    ShowErrorMessage(QStringLiteral("Invalid image format"));
    return;
  }
  Image()->setPixmap(QPixmap::fromImage(image));
  Image()->resize(image.size());
}

void TBLOBEditorForm::UpdateBLOBSizeLabel()
{
  if (FBlobField)
    LabelBLOBSize->setText(QStringLiteral("Size: ") + BLOBSizeText(FBlobField->BlobSize()));
}

void SetHexEditorEncoding(THexEditorCore& AEditor, QIODevice& AStream)
{
  // Odd-sized bytes are no UTF-16 text, whatever they start with; and the editor cannot
  // switch while it holds an odd number of bytes.
  if (AStream.size() % 2 != 0 || AEditor.DataSize() % 2 != 0)
    return;
  // Only a byte-order mark gives UTF-16, so the head of the stream is enough.
  AStream.seek(0);
  const TEncoding* encoding = DetectBufferEncoding(AStream.peek(3));
  if (encoding != TEncoding::Unicode() && encoding != TEncoding::BigEndianUnicode())
    return;
  AEditor.SetBytesPerColumn(2);
  AEditor.SetUnicodeBigEndian(encoding == TEncoding::BigEndianUnicode());
  AEditor.SetUnicodeChars(true);
}

void TBLOBEditorForm::InitHexEditorEncoding()
{
  // The editor's bytes where they lie, without a copy.
  QByteArray bytes = QByteArray::fromRawData(FDBHexEditor->DataStorage().Bytes().constData(), FDBHexEditor->DataSize());
  QBuffer stream(&bytes);
  stream.open(QIODevice::ReadOnly);
  SetHexEditorEncoding(*FDBHexEditor, stream);
}

void TBLOBEditorForm::FlushEditors()
{
  if (FReadOnly)
    return;
  if (FDBHexEditor)
    FDBHexEditor->DataLink()->UpdateRecord();
  if (FDBRodizizi)
    FDBRodizizi->DataLink()->UpdateRecord();
}

// A read-only dialog takes no file: neither the field's flag nor the data set's is lifted.
void TBLOBEditorForm::LoadBLOBFromFile(const QString& AFileName)
{
  if (FReadOnly || !FBlobField)
    return;
  QFile file(AFileName);
  if (!file.open(QIODevice::ReadOnly))
  {
    ShowErrorMessage(QStringLiteral("Cannot open file \"%1\". %2").arg(QDir::toNativeSeparators(AFileName), file.errorString()));
    return;
  }
  // A hex editor not yet built takes the encoding from the bytes when it is.
  if (FDBHexEditor)
    SetHexEditorEncoding(*FDBHexEditor, file);
  FFieldReplaced = true;
  try
  {
    FDataSet->Edit();
    file.seek(0);
    FBlobField->LoadFromStream(file);
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  UpdateBLOBSizeLabel();
  LoadActiveView();
}

void TBLOBEditorForm::ActionLoadExecute()
{
  if (FReadOnly)
    return;
  TFileDialogRequest request;
  request.Owner = this;
  request.Title = QStringLiteral("Open");
  request.InitialDir = QFileInfo(FInitialDir).isDir() ? FInitialDir : QDir::currentPath();
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted)
    return;
  FInitialDir = QFileInfo(answer.FileName).absolutePath();
  LoadBLOBFromFile(answer.FileName);
}

// What the focused editor holds goes into the field first, so the file has it.
void TBLOBEditorForm::ActionSaveExecute()
{
  TFileDialogRequest request;
  request.Owner = this;
  request.Save = true;
  request.Title = QStringLiteral("Save as");
  request.InitialDir = QFileInfo(FInitialDir).isDir() ? FInitialDir : QDir::currentPath();
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted)
    return;
  try
  {
    FlushEditors();
    FBlobField->SaveToFile(answer.FileName);
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
}

void TBLOBEditorForm::ActionClearExecute()
{
  if (FReadOnly)
    return;
  FFieldReplaced = true;
  try
  {
    FDataSet->Edit();
    FBlobField->Clear();
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  UpdateBLOBSizeLabel();
}

void TBLOBEditorForm::ActionOKExecute()
{
  if (FFieldState && !FFieldState->Post([this] { FlushEditors(); }))
    return;
  done(Accepted);
}

void TBLOBEditorForm::ActionCancelExecute()
{
  if (FFieldState)
    FFieldState->Restore();
  done(Rejected);
}

void TBLOBEditorForm::ActionFindExecute()
{
  // The text view and its bar are built by the time the text page shows.
  if (PageControl->currentIndex() == bpText)
    PanelSourceSearch->Show();
  else if (PageControl->currentIndex() == bpPDF && FPDFiumControl)
  {
    if (!FPDFSearchPanel)
      CreatePDFSearchPanel();
    FPDFSearchPanel->show();
    FPDFSearchEdit->setFocus(Qt::ShortcutFocusReason);
  }
}

// One undo takes the whole formatting back.
void TBLOBEditorForm::FormatText(int AKind)
{
  Rodizizi::TDBRodizizi* editor = DBRodizizi();
  QApplication::setOverrideCursor(Qt::WaitCursor);
  editor->BeginUndoBlock();
  try
  {
    editor->SelectAll();
    const QString text = editor->SelectedText();
    QString formatted;
    switch (AKind)
    {
    case 0: formatted = FormatJSON(text, -1, editor->Lines()->DefaultLineBreak()); break;
    case 1:
    case 2:
    case 3: formatted = FormatJSON(text, AKind + 1, editor->Lines()->DefaultLineBreak()); break;
    case 4: formatted = FormatXML(text); break;
    default: formatted = XMLToOneLine(text); break;
    }
    if (formatted != text)
      editor->SetSelectedText(formatted);
  }
  catch (const Exception& E)
  {
    ShowErrorMessage(E.Message());
  }
  editor->TrimTrailingSpaces();
  editor->SetTextPosition(TRodiziziTextPosition{1, 0});
  editor->EndUndoBlock();
  QApplication::restoreOverrideCursor();
}

void TBLOBEditorForm::contextMenuEvent(QContextMenuEvent* AEvent)
{
  if (contextMenuPolicy() == Qt::NoContextMenu)
    return;
  PopupMenuActions()->popup(AEvent->globalPos());
}

void TBLOBEditorForm::dragEnterEvent(QDragEnterEvent* AEvent)
{
  if (!FReadOnly && AEvent->mimeData()->hasUrls())
  {
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
  }
}

void TBLOBEditorForm::dragMoveEvent(QDragMoveEvent* AEvent)
{
  if (!FReadOnly && AEvent->mimeData()->hasUrls())
  {
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
  }
}

// A drop is always taken as a copy, so the source never deletes the dropped file. The
// file loads once the drop is over: a box shown inside it would hold the program the file
// came from until the box is closed.
void TBLOBEditorForm::dropEvent(QDropEvent* AEvent)
{
  if (FReadOnly)
  {
    AEvent->ignore();
    return;
  }
  AEvent->setDropAction(Qt::CopyAction);
  AEvent->accept();
  for (const QUrl& url : AEvent->mimeData()->urls())
    if (url.isLocalFile())
    {
      QMetaObject::invokeMethod(this, [this, file = url.toLocalFile()] { LoadBLOBFromFile(file); }, Qt::QueuedConnection);
      break;
    }
}

bool TBLOBEditorForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // F5 does not reload the web page.
  if (AWatched == FWebBrowser && (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::ShortcutOverride) &&
      static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_F5)
  {
    AEvent->accept();
    return true;
  }
  return TMyForm::eventFilter(AWatched, AEvent);
}

// The geometry and the folder come from one reading of the settings file.
void TBLOBEditorForm::ReadIniFile()
{
  ReadFormSizeAndPosition(*this, BLOBEditorSettingsName, true, true, [this](TIniFile& AIni) {
    FInitialDir = AIni.ReadString(BLOBEditorSettingsName + QStringLiteral("Size"), QStringLiteral("InitialDir"), QString());
  });
}

void TBLOBEditorForm::WriteIniFile()
{
  WriteFormSizeAndPosition(*this, BLOBEditorSettingsName, true, [this](TIniFile& AIni) {
    AIni.WriteString(BLOBEditorSettingsName + QStringLiteral("Size"), QStringLiteral("InitialDir"), FInitialDir);
  });
}
