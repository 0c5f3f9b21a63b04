#pragma once

#include <QFrame>
#include <QString>
#include <QStringList>
#include <QTextBrowser>
#include <memory>

class QLineEdit;
class QMenu;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TAction;
class TConnection;
class TDocumentBuilder;
class TIBCQuery;

// The HTML viewer of the documentation: it loads nothing, neither files nor network
// resources, and follows only the links inside the document.
class TDocumentViewer : public QTextBrowser
{
public:
  explicit TDocumentViewer(QWidget* AParent);

  QVariant loadResource(int AType, const QUrl& AName) override;
  // Shows the page as wide as its widest content, and at least as wide as the window;
  // the content is measured in pieces of about AMeasureChunkSize characters.
  void SetPage(const QString& AHtml, qsizetype AMeasureChunkSize = 64 * 1024);

protected:
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  void FitPageWidth();
  int ContentWidth(const QString& AHtml, qsizetype AChunkSize) const;
  bool PlaceSectionAnchors(const QStringList& ANames);

  int FContentWidth = 0;
};

// The documentation view of a connection tab: the report of the database's user objects
// in an HTML viewer, an outline of its sections with a filter on the left, and the
// commands that save the report as an HTML file or as a PDF on A4 paper.
class TDocumentFrame : public QFrame
{
public:
  // AObjectsQuery is the tab's object list; its SQL is copied now, so the workspace
  // has filled it before.
  TDocumentFrame(QWidget* AOwner, TConnection* AConnection, TIBCQuery* AObjectsQuery);
  ~TDocumentFrame() override;

  void SetOptions();
  void SetVisible(bool AVisible);
  // The builder closes its statements after each build: nothing stays open.
  void CloseQueries() {}

  // The document as last loaded into the viewer, without its table of contents.
  const QString& DocumentText() const noexcept { return FDocumentText; }
  bool Loaded() const noexcept { return FLoaded; }

  // Builds the document and shows it; a build that fails shows its message in an error
  // box and answers false.
  bool LoadDocument();
  // Shows the document last built in the viewer, and its outline.
  void ShowDocument();
  void ActionSaveExecute();
  void ActionRefreshExecute() { LoadDocument(); }
  // The file type follows AFilterIndex (1 HTML, 2 PDF), not the name's extension.
  void SaveDocument(const QString& AFileName, int AFilterIndex);
  void SaveAsHTML(const QString& AFileName);
  void SaveAsPDF(const QString& AFileName);
  void FilterTree();
  // Scrolls the viewer to the section of the item.
  void TreeViewClick(QTreeWidgetItem* AItem);

  QWidget* PanelTree = nullptr;
  QTreeWidget* TreeView = nullptr;
  QLineEdit* EditFilterByString = nullptr;
  QSplitter* Splitter = nullptr;
  QWidget* PanelViewer = nullptr;
  TDocumentViewer* HtmlViewer = nullptr;
  TAction* ActionSave = nullptr;
  TAction* ActionRefresh = nullptr;
  QMenu* PopupMenu = nullptr;

private:
  void CreateActions();
  void FillTree();

  TConnection* FConnection;
  std::unique_ptr<TDocumentBuilder> FBuilder;
  bool FLoaded = false;
  bool FShowTree;
  QString FDocumentText;
  // The table of contents of FDocumentText's build: a PDF export or a failed build since
  // leaves both as they were.
  QString FContentsText;
};
