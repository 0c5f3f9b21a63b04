#include "app/workspace/Reredure.Frame.Database.Document.h"

#include "app/core/Reredure.Connections.h"
#include "app/workspace/Reredure.Document.Builder.h"
#include "app/workspace/Reredure.Document.Chunks.h"
#include "app/workspace/Reredure.Document.PDF.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Messages.h"
#include "platform/Action.h"
#include "platform/Exception.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Query.h"
#include "platform/ImageList.h"
#include "platform/SaveFile.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QtMath>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextOption>
#include <QTreeWidget>
#include <QVBoxLayout>

TDocumentViewer::TDocumentViewer(QWidget* AParent) : QTextBrowser(AParent)
{
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameShape(QFrame::NoFrame);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& AUrl) {
    if (AUrl.isRelative() && AUrl.path().isEmpty() && AUrl.hasFragment())
      scrollToAnchor(AUrl.fragment());
  });
}

QVariant TDocumentViewer::loadResource(int, const QUrl&)
{
  // The report is built from the database: nothing it names is fetched.
  return QVariant();
}

namespace {

// The report without the anchors of its section headings, and the anchor of each h2 and
// h3 heading in turn, empty for a heading without one.
struct TSectionAnchors
{
  QString Html;
  QStringList Names;
};

TSectionAnchors TakeSectionAnchors(const QString& AHtml)
{
  static const QRegularExpression heading(QStringLiteral("<h[23]>(?:<a id=\"(sec-[0-9.]+)\" name=\"\\1\"></a>)?"));
  TSectionAnchors result;
  result.Html.reserve(AHtml.size());
  qsizetype from = 0;
  for (const QRegularExpressionMatch& match : heading.globalMatch(AHtml))
  {
    const qsizetype tagEnd = match.capturedStart() + 4;
    result.Html.append(QStringView(AHtml).sliced(from, tagEnd - from));
    result.Names.append(match.captured(1));
    from = match.capturedEnd();
  }
  result.Html.append(QStringView(AHtml).sliced(from));
  return result;
}

} // namespace

// Tables keep the widths their cells ask for and scroll sideways, as in a browser,
// rather than squeezing their columns to the window; the separator lines, which take
// the width of the page, need a page as wide as the window at least. The page is laid
// out once, at that width: an unwrapped layout of the whole report to measure it took
// as long again as the report's own, and grew with the square of its tables. The
// section anchors are set after the report is read, which grew with the square of
// their number.
void TDocumentViewer::SetPage(const QString& AHtml, qsizetype AMeasureChunkSize)
{
  clear();
  FContentWidth = ContentWidth(AHtml, AMeasureChunkSize);
  setLineWrapMode(QTextEdit::FixedPixelWidth);
  FitPageWidth();
  const TSectionAnchors anchors = TakeSectionAnchors(AHtml);
  setHtml(anchors.Html);
  if (!PlaceSectionAnchors(anchors.Names))
    setHtml(AHtml);
}

// The width of the widest content of the report unwrapped, measured a few sections at a
// time: what the view's unwrapped layout of the whole report gives.
int TDocumentViewer::ContentWidth(const QString& AHtml, qsizetype AChunkSize) const
{
  const TDocumentChunks chunks(AHtml, AChunkSize);
  qreal width = 0;
  for (int chunk = 0; chunk < chunks.Count(); ++chunk)
  {
    QTextDocument document;
    document.setUndoRedoEnabled(false);
    document.setDefaultFont(font());
    QTextOption option = document.defaultTextOption();
    option.setWrapMode(QTextOption::NoWrap);
    document.setDefaultTextOption(option);
    document.setPageSize(QSizeF(QWIDGETSIZE_MAX, -1));
    document.setHtml(chunks.Text(chunk));
    width = std::max(width, document.idealWidth());
  }
  return qCeil(width);
}

// Gives each section heading its anchor on its first letter, as the HTML reader does,
// but with the name kept as one text instead of a list: Qt finds the format of new text
// among the document's formats by a hash that takes a list by its type alone, so that
// each anchor read was compared with all those before. False when the headings are not
// those of the anchors.
bool TDocumentViewer::PlaceSectionAnchors(const QStringList& ANames)
{
  QTextDocument& page = *document();
  std::vector<QTextBlock> headings;
  for (QTextBlock block = page.begin(); block.isValid(); block = block.next())
    if (const int level = block.blockFormat().headingLevel(); level == 2 || level == 3)
      headings.push_back(block);
  if (qsizetype(headings.size()) != ANames.size())
    return false;
  const bool undo = page.isUndoRedoEnabled();
  page.setUndoRedoEnabled(false);
  QTextCursor cursor(&page);
  cursor.beginEditBlock();
  for (size_t heading = 0; heading < headings.size(); ++heading)
  {
    const QString& name = ANames[qsizetype(heading)];
    if (name.isEmpty() || headings[heading].length() <= 1)
      continue;
    QTextCharFormat anchor;
    anchor.setAnchor(true);
    anchor.setProperty(QTextFormat::AnchorName, name);
    cursor.setPosition(headings[heading].position());
    cursor.setPosition(headings[heading].position() + 1, QTextCursor::KeepAnchor);
    cursor.mergeCharFormat(anchor);
  }
  cursor.endEditBlock();
  page.setUndoRedoEnabled(undo);
  return true;
}

void TDocumentViewer::resizeEvent(QResizeEvent* AEvent)
{
  QTextBrowser::resizeEvent(AEvent);
  if (lineWrapMode() == QTextEdit::FixedPixelWidth)
    FitPageWidth();
}

void TDocumentViewer::FitPageWidth()
{
  setLineWrapColumnOrWidth(std::max(FContentWidth, viewport()->width()));
}

TDocumentFrame::TDocumentFrame(QWidget* AOwner, TConnection* AConnection, TIBCQuery* AObjectsQuery)
  : QFrame(AOwner)
  , FConnection(AConnection)
  , FBuilder(std::make_unique<TDocumentBuilder>(*AConnection, AObjectsQuery->SQL()))
  , FShowTree(OptionsContainer()->DocumentShowTableOfContents())
{
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  Splitter = new QSplitter(Qt::Horizontal, this);
  Splitter->setChildrenCollapsible(false);
  layout->addWidget(Splitter);

  PanelTree = new QWidget(this);
  auto* treeLayout = new QVBoxLayout(PanelTree);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  TreeView = new QTreeWidget(PanelTree);
  TreeView->setHeaderHidden(true);
  TreeView->setFrameShape(QFrame::NoFrame);
  TreeView->setRootIsDecorated(true);
  TreeView->setExpandsOnDoubleClick(true);
  TreeView->setContextMenuPolicy(Qt::CustomContextMenu);
  treeLayout->addWidget(TreeView, 1);
  EditFilterByString = new QLineEdit(PanelTree);
  EditFilterByString->setPlaceholderText(QStringLiteral("Filter by string..."));
  EditFilterByString->setClearButtonEnabled(true);
  treeLayout->addSpacing(2);
  treeLayout->addWidget(EditFilterByString);
  treeLayout->addSpacing(2);

  PanelViewer = new QWidget(this);
  auto* viewerLayout = new QVBoxLayout(PanelViewer);
  HtmlViewer = new TDocumentViewer(PanelViewer);
  HtmlViewer->setContextMenuPolicy(Qt::CustomContextMenu);
  viewerLayout->addWidget(HtmlViewer);
  if (FShowTree)
  {
    Splitter->addWidget(PanelTree);
    Splitter->addWidget(PanelViewer);
    Splitter->setStretchFactor(1, 1);
    Splitter->setSizes({185, 800});
  }
  else
  {
    // The filter box stays at the bottom of the left panel.
    TreeView->hide();
    Splitter->hide();
    PanelTree->setFixedWidth(185);
    layout->addWidget(PanelTree);
    layout->addWidget(PanelViewer, 1);
  }
  CreateActions();
  connect(EditFilterByString, &QLineEdit::textChanged, this, [this] { FilterTree(); });
  connect(TreeView, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* AItem) { TreeViewClick(AItem); });
  SetOptions();
}

TDocumentFrame::~TDocumentFrame() = default;

void TDocumentFrame::CreateActions()
{
  const auto add = [this](TAction*& AAction, const QString& ACaption, int AImage, QKeySequence AShortCut,
                          void (TDocumentFrame::*AHandler)()) {
    AAction = new TAction(this);
    AAction->setText(ACaption);
    AAction->SetImageIndex(AImage);
    AAction->setIcon(VirtualImageListSmall().Icon(AImage));
    AAction->setShortcut(AShortCut);
    AAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    AAction->OnExecute = [this, AHandler](TAction&) { (this->*AHandler)(); };
    addAction(AAction);
  };
  add(ActionSave, QStringLiteral("Save as..."), 20, QKeySequence(Qt::CTRL | Qt::Key_S), &TDocumentFrame::ActionSaveExecute);
  add(ActionRefresh, QStringLiteral("Refresh"), 39, QKeySequence(Qt::Key_F5), &TDocumentFrame::ActionRefreshExecute);
  PopupMenu = new QMenu(this);
  PopupMenu->addAction(ActionSave);
  PopupMenu->addSeparator();
  PopupMenu->addAction(ActionRefresh);
  for (QWidget* widget : {static_cast<QWidget*>(TreeView), static_cast<QWidget*>(HtmlViewer)})
    connect(widget, &QWidget::customContextMenuRequested, this,
            [this, widget](const QPoint& APos) { PopupMenu->popup(widget->mapToGlobal(APos)); });
}

void TDocumentFrame::SetOptions()
{
  const int margin = OptionsContainer()->HighlightActiveTabDatabase() ? 0 : 3;
  PanelViewer->layout()->setContentsMargins(margin, margin, margin, margin);
}

void TDocumentFrame::SetVisible(bool AVisible)
{
  setVisible(AVisible);
  if (!AVisible)
    return;
  raise();
  if (!FLoaded)
    FLoaded = LoadDocument();
}

bool TDocumentFrame::LoadDocument()
{
  // The view is shown from a signal, through which no error may pass.
  try
  {
    FDocumentText = TDocumentBuilder::JoinLines(FBuilder->CreateDocument(OptionsContainer()->DocumentUseColorTheme()));
    FContentsText = TDocumentBuilder::JoinLines(FBuilder->TableOfContents());
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return false;
  }
  ShowDocument();
  return true;
}

void TDocumentFrame::ShowDocument()
{
  if (FShowTree)
    FillTree();
  HtmlViewer->SetPage(FDocumentText);
}

void TDocumentFrame::FillTree()
{
  TreeView->setUpdatesEnabled(false);
  const auto done = qScopeGuard([this] { TreeView->setUpdatesEnabled(true); });
  TreeView->clear();
  QTreeWidgetItem* kind = nullptr;
  for (const TDocumentOutlineItem& entry : FBuilder->Outline())
  {
    auto* item = entry.Level == 0 || !kind ? new QTreeWidgetItem(TreeView) : new QTreeWidgetItem(kind);
    if (entry.Level == 0)
      kind = item;
    item->setText(0, entry.Caption);
    item->setData(0, Qt::UserRole, entry.HRef.toLower());
  }
  if (TreeView->topLevelItemCount() > 0)
    TreeView->setCurrentItem(TreeView->topLevelItem(0));
}

void TDocumentFrame::FilterTree()
{
  const bool empty = EditFilterByString->text().trimmed().isEmpty();
  const QString text = EditFilterByString->text().toUpper();
  TreeView->setUpdatesEnabled(false);
  const auto done = qScopeGuard([this] { TreeView->setUpdatesEnabled(true); });
  for (int root = 0; root < TreeView->topLevelItemCount(); ++root)
  {
    QTreeWidgetItem* kind = TreeView->topLevelItem(root);
    bool anyShown = false;
    for (int child = 0; child < kind->childCount(); ++child)
    {
      QTreeWidgetItem* object = kind->child(child);
      const bool shown = empty || object->text(0).contains(text);
      object->setHidden(!shown);
      anyShown = anyShown || shown;
    }
    kind->setHidden(!empty && !anyShown);
    kind->setExpanded(!empty && anyShown);
  }
}

namespace {

// The block that holds the anchor of the name: a section heading. Its text is not the
// caption to search for, as the view shows runs of blanks in a name as one.
QTextBlock AnchorBlock(const QTextDocument& ADocument, const QString& AName)
{
  for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator fragment = block.begin(); !fragment.atEnd(); ++fragment)
      if (fragment.fragment().charFormat().anchorNames().contains(AName))
        return block;
  return QTextBlock();
}

} // namespace

void TDocumentFrame::TreeViewClick(QTreeWidgetItem* AItem)
{
  if (!AItem)
    return;
  QTextDocument* document = HtmlViewer->document();
  const QTextBlock block = AnchorBlock(*document, AItem->data(0, Qt::UserRole).toString());
  if (!block.isValid())
    return;
  QTextCursor found(block);
  found.setPosition(block.position() + qsizetype(QStringView(block.text()).trimmed().size()), QTextCursor::KeepAnchor);
  HtmlViewer->setTextCursor(found);
  // The heading goes to the top of the view with its section below it, as a link takes
  // a browser there; scrolled only into view, it stood on the last line when found
  // further down.
  const QRectF heading = document->documentLayout()->blockBoundingRect(found.block());
  HtmlViewer->verticalScrollBar()->setValue(qFloor(heading.top()));
}

void TDocumentFrame::ActionSaveExecute()
{
  // A first build that failed left no document, and an empty file would pass for one.
  if (FDocumentText.isEmpty())
  {
    ShowErrorMessage(QStringLiteral("No document to save. Refresh builds it again."));
    return;
  }
  TFileDialogRequest request;
  request.Owner = this;
  request.Save = true;
  request.Title = QStringLiteral("Save as");
  request.FileName = QStringLiteral("Document");
  request.Filter = QStringLiteral("HTML files (*.html)|*.html|PDF files (*.pdf)|*.pdf");
  request.DefaultExt = QStringLiteral("html");
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted)
    return;
  try
  {
    SaveDocument(answer.FileName, answer.FilterIndex);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

void TDocumentFrame::SaveDocument(const QString& AFileName, int AFilterIndex)
{
  if (AFilterIndex == 2)
    SaveAsPDF(AFileName);
  else
    SaveAsHTML(AFileName);
}

void TDocumentFrame::SaveAsHTML(const QString& AFileName)
{
  QString text = FDocumentText;
  const qsizetype marker = text.indexOf(QLatin1String(TDocumentBuilder::TOCMarker));
  if (marker >= 0)
    text.replace(marker, qsizetype(qstrlen(TDocumentBuilder::TOCMarker)), FContentsText);
  // Sources from the database may end their lines in LF or CR alone.
  text.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  SaveBytesToFile(AFileName, QByteArray("\xEF\xBB\xBF") + text.toUtf8());
}

void TDocumentFrame::SaveAsPDF(const QString& AFileName)
{
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto restore = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
  const QStringList lines = FBuilder->CreateDocument(false);
  // A build that was cancelled, or failed with its error shown, leaves the file as it was.
  if (lines.isEmpty() || FBuilder->Cancelled())
    return;
  QBuffer pdf;
  pdf.open(QIODevice::WriteOnly);
  WriteDocumentPDF(TDocumentBuilder::JoinLines(lines), pdf);
  SaveBytesToFile(AFileName, pdf.data());
}
