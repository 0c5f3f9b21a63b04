/*
 * Runs the options window: a tree of pages on the left, the chosen page on the right, and buttons
 * that load, save, confirm or cancel. Execute keeps copies of the options in force, runs the
 * dialog and puts them back on any result but OK; the pages store or drop their controls only when
 * the destructor closes them. OptionsPageTable drives the tree, the icons and the page indexes,
 * and ShowPage is the one way to a page, from the tree, the keyboard, a search result or the saved
 * index. FScrollBox's list of pages is what the actions walk through, so pages not yet made take
 * no part.
 */
#include "app/options/Reredure.Form.Options.h"

#include "app/options/Reredure.Form.Options.Pages.h"
#include "app/options/Reredure.Form.Options.Search.h"
#include "app/options/Reredure.Frame.Options.Base.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "platform/Exception.h"
#include "platform/FileDialogs.h"
#include "platform/FileError.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include <QAction>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSplitter>
#include <QTemporaryFile>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The size and tree width used until the settings file holds others.
const QSize DesignClientSize(751, 658);
constexpr int DesignTreeWidth = 200;
constexpr int IndexRole = Qt::UserRole;
const char* const PathSeparator = "  >  ";

// The QPointer turns null when Execute deletes the form, which is how OptionsForm knows to make a
// new one.
QPointer<TOptionsForm>& FormGlobal()
{
  static QPointer<TOptionsForm> form;
  return form;
}

// The window's icons: one per page, the caption's first letter on a tinted square, as
// transparent as the option says.
QIcon PageIcon(const QString& ACaption, int AIndex, int ABlend)
{
  return PaintedIcon(QSize(18, 16), [ACaption, AIndex, ABlend](QPainter& APainter, QIcon::Mode) {
    APainter.setRenderHint(QPainter::Antialiasing);
    APainter.setOpacity(qBound(0, ABlend, 255) / 255.0);
    APainter.setPen(Qt::NoPen);
    // 47 and 360 share no divisor, so each index of the table gets its own hue: index 1 gives 47,
    // index 8 gives 376 - 360 = 16.
    APainter.setBrush(QColor::fromHsv((AIndex * 47) % 360, 140, 190));
    APainter.drawRoundedRect(QRectF(1.5, 0.5, 15, 15), 3, 3);
    QFont font = APainter.font();
    font.setPixelSize(11);
    font.setBold(true);
    APainter.setFont(font);
    APainter.setPen(Qt::white);
    APainter.drawText(QRect(1, 0, 16, 16), Qt::AlignCenter, ACaption.left(1));
  });
}

// Copies the file whole to the target, which ends up readable and writable by its
// owner only: the settings hold stored passwords. The target is replaced only once
// the copy is complete.
void CopySettingsFile(const QString& ASource, const QString& ATarget)
{
  QFile source(ASource);
  if (!source.open(QIODevice::ReadOnly))
    throw EFOpenError(ASource, source.errorString());
  const QByteArray bytes = source.readAll();
  // readAll returns what it got before a failure, so only the error state tells a short read from
  // a whole file.
  if (source.error() != QFileDevice::NoError)
    throw EFOpenError(ASource, source.errorString());
  const QFileInfo target(ATarget);
  // The temporary file stands in the target's own folder because a rename cannot cross file
  // systems. For "my.ini" the template is ".my.ini.XXXXXX", whose X's Qt replaces to make the name
  // unique.
  QTemporaryFile copy(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  // The flush belongs to the test: write may only fill the buffer, and a full disk would then show
  // up here at the earliest.
  if (!copy.open() || copy.write(bytes) != bytes.size() || !copy.flush())
    throw EFCreateError(ATarget, copy.errorString());
  // Set before the rename, so that the file never stands under the target's name with wider
  // permissions.
  copy.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  copy.close();
  // QFile::rename refuses an existing target, whereas the POSIX call replaces it in one step. A
  // failure leaves the old target as it was.
  if (std::rename(QFile::encodeName(copy.fileName()).constData(), QFile::encodeName(ATarget).constData()) != 0)
    throw EFCreateError(ATarget, QString::fromLocal8Bit(std::strerror(errno)));
  // Reached only on success. Until here each throw lets the destructor delete the temporary file.
  copy.setAutoRemove(false);
}

// Raises with the reason when the file is no settings file the options can be read
// from: one that cannot be read or decoded, or one without the section "Options".
void CheckSettingsFile(const QString& AFileName)
{
  TIniItems items;
  items.SetFunctions(IniCompareAscii, IniHashAscii);
  items.LoadFromFile(AFileName, TEncoding::UTF8());
  // Asked before the section: a file cut short at a NUL ahead of "Options" would otherwise be
  // reported as merely lacking the section.
  if (items.StoppedAtNul())
    throw Exception(QStringLiteral("The file \"%1\" is no settings file: it holds a NUL character.").arg(AFileName));
  if (items.IndexOfSection(QStringLiteral("Options"), false) < 0)
    throw Exception(QStringLiteral("The file \"%1\" is no settings file: it has no section \"Options\".").arg(AFileName));
}

// A setting that fails does not stop the window from opening; the user gets one message naming the
// failed ones together.
void ReadFormatterOptions()
{
  const QStringList failed = SQLFormatterOptionsContainer()->ReadIniFile();
  if (!failed.isEmpty())
    ShowErrorMessage(QStringLiteral("These SQL formatter settings could not be read and were set to their defaults: %1")
                       .arg(failed.join(QStringLiteral(", "))));
}

// A page switch in progress: the flag set and the page host not drawn while it lasts.
class TPageSwitch
{
public:
  // Holds references only, so the flag and the host must outlive the object. ShowPage keeps it as
  // a local, which makes the destructor run on each way out, an exception included.
  TPageSwitch(bool& AFlag, QWidget& AHost) : FFlag(AFlag), FHost(AHost)
  {
    FFlag = true;
    FHost.setUpdatesEnabled(false);
  }
  ~TPageSwitch()
  {
    FHost.setUpdatesEnabled(true);
    FFlag = false;
  }
  // A copy would clear the flag and turn drawing on when it dies, with the switch still going on.
  TPageSwitch(const TPageSwitch&) = delete;
  TPageSwitch& operator=(const TPageSwitch&) = delete;

private:
  bool& FFlag;
  QWidget& FHost;
};

} // namespace

TMyScrollBox::TMyScrollBox(QWidget* AParent) : QScrollArea(AParent), FContent(new QWidget), FLayout(new QVBoxLayout(FContent))
{
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setViewportMargins(0, 3, 0, 0);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  // The stretch stays the last item and takes the spare height, which keeps the pages at the top.
  FLayout->addStretch(1);
  setWidget(FContent);
}

void TMyScrollBox::AddPage(TMyOptionsBaseFrame& APage)
{
  // Inserts just before the stretch: with two pages and the stretch the count is 3, so the new
  // page goes to position 2. The pages thus stay in the order they were made.
  FLayout->insertWidget(FLayout->count() - 1, &APage);
  FPages.append(&APage);
}

// Leaves out pages destroyed since they were added, as their QPointers are null by now. The list
// is a copy, so the callers can loop over it while FPages changes.
QList<TMyOptionsBaseFrame*> TMyScrollBox::Pages() const
{
  QList<TMyOptionsBaseFrame*> pages;
  for (const QPointer<TMyOptionsBaseFrame>& page : FPages)
    if (page)
      pages.append(page.data());
  return pages;
}

// The columns are index, action name, caption and parent index, with -1 for a top-level entry.
// Index must equal the position, since the icons are added in table order and fetched by Index. A
// parent must come before its children, as BuildTree looks it up among the nodes already made: 26,
// then 28, then 29 gives three levels. The index is also what the settings file stores as the last
// page, so renumbering makes saved values open other pages.
const QList<TOptionsPageEntry>& OptionsPageTable()
{
  static const QList<TOptionsPageEntry> table = {
    {0, "ActionApplication", "Application", -1},
    {1, "ActionBLOBEditor", "BLOB Editor", -1},
    {2, "ActionBLOBEditorPDFView", "PDF View", 1},
    {3, "ActionConnection", "Connection", -1},
    {4, "ActionConnectionTabs", "Tabs", 3},
    {5, "ActionCSVFiles", "CSV Files", -1},
    {6, "ActionDataGrids", "Data grids", -1},
    {7, "ActionDataGridsClipboardFormats", "Clipboard formats", 6},
    {8, "ActionDataGridsColumns", "Columns", 6},
    {9, "ActionDataGridsDisplayFormat", "Display format", 6},
    {10, "ActionDataGridsExport", "Export", 6},
    {11, "ActionDataGridsImport", "Import", 6},
    {12, "ActionDataPump", "Data pump", -1},
    {13, "ActionDBObjects", "DB Objects", -1},
    {14, "ActionDefaults", "Defaults", 13},
    {15, "ActionDocument", "Document", -1},
    {16, "ActionPrint", "Print", -1},
    {17, "ActionSkin", "Skin", -1},
    {18, "ActionSkinButtons", "Buttons", 17},
    {19, "ActionSkinEffects", "Effects", 17},
    {20, "ActionSkinFont", "Font", 17},
    {21, "ActionSkinHints", "Hints", 17},
    {22, "ActionSkinPageControls", "Page controls", 17},
    {23, "ActionSkinScrollBars", "Scroll bars", 17},
    {24, "ActionSkinStyles", "Styles", 17},
    {25, "ActionSource", "Source", -1},
    {26, "ActionSQLEditor", "SQL Editor", -1},
    {27, "ActionSQLEditorCaret", "Caret", 26},
    {28, "ActionSQLEditorCompletionProposal", "Completion proposal", 26},
    {29, "ActionSQLEditorCompletionProposalSnippets", "Snippets", 28},
    {30, "ActionSQLEditorFolding", "Folding", 26},
    {31, "ActionSQLEditorLeftMargin", "Left margin", 26},
    {32, "ActionSQLEditorMatchingPair", "Matching pair", 26},
    {33, "ActionSQLEditorMinimap", "Minimap", 26},
    {34, "ActionSQLEditorRightMargin", "Right Margin", 26},
    {35, "ActionSQLEditorRuler", "Ruler", 26},
    {36, "ActionSQLEditorScroll", "Scroll", 26},
    {37, "ActionSQLEditorSearch", "Search", 26},
    {38, "ActionSQLEditorSelection", "Selection", 26},
    {39, "ActionSQLEditorSort", "Sort", 26},
    {40, "ActionSQLEditorSpecialChars", "Special chars", 26},
    {41, "ActionSQLEditorSyncEdit", "Sync edit", 26},
    {42, "ActionSQLEditorTabs", "Tabs", 26},
    {43, "ActionSQLEditorTabulator", "Tabulator", 26},
    {44, "ActionSQLEditorTheme", "Theme", 26},
    {45, "ActionSQLEditorThemeFonts", "Fonts", 44},
    {46, "ActionSQLEditorWordWrap", "Word wrap", 26},
    {47, "ActionSQLFormatter", "SQL Formatter", -1},
    {48, "ActionSQLCapitalization", "Capitalization", 47},
    {49, "ActionSQLIndentation", "Indentation", 47},
  };
  return table;
}

TOptionsForm::TOptionsForm(QWidget* AOwner) : TMyForm(AOwner, Qt::Dialog | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
{
  setObjectName(QStringLiteral("OptionsForm"));
  setWindowTitle(QStringLiteral("Options"));
  setFont(QFont(QStringLiteral("Tahoma"), 8));
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  const TOptionsContainer& options = *OptionsContainer();
  // Full opacity is left alone; other values are clamped and scaled, so 204 gives 0.8.
  if (options.AlphaBlendValue() != 255)
    setWindowOpacity(qBound(0, options.AlphaBlendValue(), 255) / 255.0);
  CreateControls();
  resize(DesignClientSize);
}

TOptionsForm::~TOptionsForm()
{
  // The result the window was closed with decides whether each page stores its
  // controls or cancels, in the order the pages were made.
  const bool confirmed = result() == mrOk;
  // The pages still exist here, because Qt deletes child widgets in QWidget's destructor, which
  // runs after this body.
  for (TMyOptionsBaseFrame* page : FScrollBox->Pages())
    page->CloseFrame(confirmed);
}

void TOptionsForm::CreateControls()
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  FSplitter = new QSplitter(Qt::Horizontal, this);
  FSplitter->setObjectName(QStringLiteral("Splitter"));
  FSplitter->setChildrenCollapsible(false);
  SetSkinSection(*FSplitter, QStringLiteral("HLSPLITTER"));
  layout->addWidget(FSplitter, 1);

  FPanelTree = new QWidget(FSplitter);
  FPanelTree->setObjectName(QStringLiteral("PanelVirtualDrawTree"));
  auto* treeLayout = new QVBoxLayout(FPanelTree);
  treeLayout->setContentsMargins(0, 0, 0, 0);
  FTree = new QTreeWidget(FPanelTree);
  FTree->setObjectName(QStringLiteral("VirtualDrawTreeOptions"));
  FTree->setHeaderHidden(true);
  FTree->setRootIsDecorated(true);
  FTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTree->setIconSize(QSize(18, 16));
  FTree->setDragEnabled(false);
  // TreeClicked already folds and unfolds on a click; Qt's own toggle on a double click would come
  // on top of that.
  FTree->setExpandsOnDoubleClick(false);
  SetDarkModeTheme(*FTree);
  // Brings the tree's key releases to eventFilter, because itemClicked covers only the mouse.
  FTree->installEventFilter(this);
  connect(FTree, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* AItem) { TreeClicked(AItem); });
  treeLayout->addWidget(FTree, 1);
  FEditSearch = new QLineEdit(FPanelTree);
  FEditSearch->setObjectName(QStringLiteral("EditSearch"));
  FEditSearch->setPlaceholderText(QStringLiteral("Search"));
  FEditSearch->setClearButtonEnabled(true);
  FEditSearch->setVisible(false);
  // FTimerSearch is created further down. That works because the lambda reads the member when the
  // text changes, not when it is connected.
  connect(FEditSearch, &QLineEdit::textChanged, this, [this] { FTimerSearch->start(); });
  treeLayout->addWidget(FEditSearch);

  auto* optionsPanel = new QWidget(FSplitter);
  optionsPanel->setObjectName(QStringLiteral("OptionsPanel"));
  auto* optionsLayout = new QVBoxLayout(optionsPanel);
  optionsLayout->setContentsMargins(0, 0, 0, 0);
  FScrollBox = new TMyScrollBox(optionsPanel);
  FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  optionsLayout->addWidget(FScrollBox);
  FSplitter->setStretchFactor(1, 1);
  // The tree gets 200 and the page side 751 - 200 = 551; the stretch factor above gives later
  // growth to the page side.
  FSplitter->setSizes({DesignTreeWidth, DesignClientSize.width() - DesignTreeWidth});

  auto* buttons = new QHBoxLayout;
  buttons->setContentsMargins(0, 5, 0, 0);
  const auto button = [this, buttons](const char* AName, const QString& ACaption, int AWidth) {
    auto* b = new QPushButton(ACaption, this);
    b->setObjectName(QLatin1String(AName));
    // Push buttons in a dialog are auto-default otherwise, and Enter in a page's edit could then
    // press one of them.
    b->setAutoDefault(false);
    b->setMinimumWidth(AWidth);
    buttons->addWidget(b);
    return b;
  };
  FButtonOpen = button("ButtonOpen", QStringLiteral("Open..."), 97);
  FButtonOpen->setToolTip(QStringLiteral("Read options from INI file"));
  FButtonSaveAs = button("ButtonSaveAs", QStringLiteral("Save as..."), 97);
  FButtonSaveAs->setToolTip(QStringLiteral("Write options into INI file"));
  buttons->addStretch(1);
  FButtonOK = button("ButtonOK", QStringLiteral("OK"), 75);
  FButtonCancel = button("ButtonCancel", QStringLiteral("Cancel"), 75);
  layout->addLayout(buttons);
  connect(FButtonOpen, &QPushButton::clicked, this, [this] { ActionOpenExecute(); });
  connect(FButtonSaveAs, &QPushButton::clicked, this, [this] { ActionSaveAsExecute(); });
  connect(FButtonOK, &QPushButton::clicked, this, [this] { ActionOKExecute(); });
  connect(FButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* closeSearch = new QAction(this);
  closeSearch->setObjectName(QStringLiteral("ActionCloseSearch"));
  // The shortcut takes Escape before the dialog sees it as a key press, so Escape ends the search
  // instead of closing the window.
  closeSearch->setShortcut(QKeySequence(Qt::Key_Escape));
  closeSearch->setShortcutContext(Qt::WindowShortcut);
  connect(closeSearch, &QAction::triggered, this, [this] { ActionCloseSearchExecute(); });
  addAction(closeSearch);

  FTimerSearch = new QTimer(this);
  FTimerSearch->setObjectName(QStringLiteral("TimerSearch"));
  FTimerSearch->setSingleShot(true);
  // Each change of the text restarts the wait: keys at 0, 100 and 200 ms lead to a single search
  // at 500 ms.
  FTimerSearch->setInterval(300);
  connect(FTimerSearch, &QTimer::timeout, this, [this] { TimerSearchTimer(); });

  FCharImageList = new TCustomImageList(this, QSize(18, 16));
  // The icons go in by table order, so that an entry's Index is also its image index, here and in
  // the search list.
  for (const TOptionsPageEntry& entry : OptionsPageTable())
    FCharImageList->Add(PageIcon(QLatin1String(entry.Caption), entry.Index, OptionsContainer()->IconBlend()));
}

QString TOptionsForm::SettingsFileName() const
{
  return GetSettingsFileName(sfkIni);
}

// Shows the window modally and returns whether it was confirmed. The form deletes itself on the
// way, so it must live on the heap and the caller must not use its pointer afterwards.
bool TOptionsForm::Execute()
{
  SetFormCaption(*this, QStringLiteral("Options"));
  // Read once a run: afterwards the formatter object holds the settings in force,
  // which a refused save may have kept from the file.
  if (!SQLFormatterOptionsContainer()->IniFileRead())
    ReadFormatterOptions();
  // What Cancel goes back to: the options in force now, which need not be those of the
  // settings file.
  TOptionsContainer savedOptions;
  // Taken before exec, because Open and Save as change the options while the window is still open.
  savedOptions.Assign(*OptionsContainer());
  const TSQLFormatterOptionsContainer savedFormatterOptions = *SQLFormatterOptionsContainer();
  const bool confirmed = exec() == mrOk;
  if (!confirmed)
  {
    OptionsContainer()->Assign(savedOptions);
    *SQLFormatterOptionsContainer() = savedFormatterOptions;
    // Brings the controls back in line with the restored options before the destructor closes the
    // pages.
    for (TMyOptionsBaseFrame* page : FScrollBox->Pages())
      page->RefreshData();
  }
  // Both read the window's widgets and so must come before the deletion.
  WriteWindowSettings();
  WriteSelectedIndex();
  // The destructor closes the pages, which store their controls when confirmed. From here on only
  // locals may be used, which is why the result was kept in one.
  delete this;
  // Must follow the deletion: only then have the pages stored what they hold, and an earlier write
  // would miss it.
  if (confirmed)
    SQLFormatterOptionsContainer()->WriteIniFile();
  return confirmed;
}

void TOptionsForm::showEvent(QShowEvent* AEvent)
{
  TMyForm::showEvent(AEvent);
  // A show event can come again after the window was hidden; tree, size and page are set up once
  // only.
  if (FShown)
    return;
  FShown = true;
  FormShow();
}

void TOptionsForm::FormShow()
{
  // The tree comes first, because ShowPage looks for the node to select in it.
  BuildTree();
  ReadWindowSettings();
  int index = 0;
  if (StartupSettings().UseIniFile)
  {
    TIniFile ini(SettingsFileName());
    index = ini.ReadInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"), 0);
  }
  // A saved index outside the table finds neither node nor page: the first entry stays selected
  // and the page side stays empty.
  ShowPage(index, false);
}

void TOptionsForm::BuildTree()
{
  FTree->setUpdatesEnabled(false);
  FTree->clear();
  QHash<int, QTreeWidgetItem*> nodes;
  for (const TOptionsPageEntry& entry : OptionsPageTable())
  {
    const QString caption = QLatin1String(entry.Caption);
    // For a ParentIndex of -1 the hash has no entry and returns null, which makes the node a
    // top-level one.
    QTreeWidgetItem* parent = nodes.value(entry.ParentIndex);
    auto* node = parent ? new QTreeWidgetItem(parent) : new QTreeWidgetItem(FTree);
    node->setText(0, caption);
    node->setData(0, IndexRole, entry.Index);
    node->setIcon(0, FCharImageList->Icon(entry.Index));
    node->setSizeHint(0, QSize(-1, qMax(FTree->fontMetrics().height(), FCharImageList->Height()) + 4));
    nodes.insert(entry.Index, node);
  }
  FTree->setCurrentItem(FTree->topLevelItem(0));
  FTree->setUpdatesEnabled(true);
}

QTreeWidgetItem* TOptionsForm::FindNode(int AIndex) const
{
  // The whole tree: a search result may lie above the entry selected now.
  for (QTreeWidgetItemIterator it(FTree); *it; ++it)
    if ((*it)->data(0, IndexRole).toInt() == AIndex)
      return *it;
  return nullptr;
}

std::optional<TTreeDataRec> TOptionsForm::SelectedNode() const
{
  const QTreeWidgetItem* node = FTree->currentItem();
  if (!node)
    return std::nullopt;
  const int index = node->data(0, IndexRole).toInt();
  return TTreeDataRec{index, node->text(0), index, true};
}

void TOptionsForm::ShowPage(int AIndex, bool AFromTree, const QString& AControlName)
{
  // Hiding, showing or focusing a page may lead back here; the inner call is dropped and the outer
  // switch completes.
  if (FChangingFrame)
    return;
  // Cleared, and the host drawn again, however the switch ends.
  const TPageSwitch pageSwitch(FChangingFrame, *FScrollBox);
  if (!AFromTree)
    if (QTreeWidgetItem* node = FindNode(AIndex))
    {
      // Changing the current item in code does not emit itemClicked, so this does not start a
      // second switch.
      FTree->setCurrentItem(node);
      FTree->scrollToItem(node);
    }
  // No shown page is remembered, so each one made so far is hidden.
  for (TMyOptionsBaseFrame* page : FScrollBox->Pages())
    page->HideFrame();
  // A group entry has no page: the right side stays empty, yet the caption below still names the
  // entry.
  if (TMyOptionsBaseFrame* page = OptionsPageOf(AIndex, this))
  {
    page->ShowFrame();
    // After ShowFrame, since a control on a hidden page cannot take the focus yet.
    if (!AControlName.isEmpty())
      page->SetControlFocus(AControlName);
  }
  UpdateCaption();
}

void TOptionsForm::UpdateCaption()
{
  QString path;
  // Climbs from the selected entry to the root and puts each parent in front. "Fonts" becomes
  // "Theme  >  Fonts", then "SQL Editor  >  Theme  >  Fonts", and the title ends up as "Options  >
  // SQL Editor  >  Theme  >  Fonts". With nothing selected it is just "Options".
  for (const QTreeWidgetItem* node = FTree->currentItem(); node; node = node->parent())
    path = path.isEmpty() ? node->text(0) : node->text(0) + QLatin1String(PathSeparator) + path;
  if (!path.isEmpty())
    path.prepend(QLatin1String(PathSeparator));
  SetFormCaption(*this, QStringLiteral("Options") + path);
}

void TOptionsForm::TreeClicked(QTreeWidgetItem* AItem)
{
  if (!AItem)
    return;
  // True because the click has already selected the entry, so ShowPage need not look for it.
  ShowPage(AItem->data(0, IndexRole).toInt(), true);
  if (AItem->childCount() > 0)
    AItem->setExpanded(!AItem->isExpanded());
}

bool TOptionsForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // By the release, the key press has already moved the current item. The event is not consumed
  // and goes on to the base class.
  if (AWatched == FTree && AEvent->type() == QEvent::KeyRelease && FTree->currentItem())
    ShowPage(FTree->currentItem()->data(0, IndexRole).toInt(), true);
  return TMyForm::eventFilter(AWatched, AEvent);
}

void TOptionsForm::ActionOKExecute()
{
  // Leaves the result neutral while the pages are checked. The first page that refuses ends the
  // loop, and the window stays open.
  setResult(mrNone);
  for (TMyOptionsBaseFrame* page : FScrollBox->Pages())
    if (!page->ValidateInput())
      return;
  done(mrOk);
}

void TOptionsForm::ActionOpenExecute()
{
  TFileDialogRequest request;
  request.Owner = this;
  request.FileName = SettingsFileName();
  request.Filter = QStringLiteral("INI Files (*.ini)|*.ini");
  request.DefaultExt = QStringLiteral("ini");
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted)
    return;
  try
  {
    // Must precede ReadIniFile, which works on the options in force: a file refused here leaves
    // them untouched.
    CheckSettingsFile(answer.FileName);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  OptionsContainer()->ReadIniFile(answer.FileName);
  for (TMyOptionsBaseFrame* page : FScrollBox->Pages())
    page->RefreshData();
}

void TOptionsForm::ActionSaveAsExecute()
{
  TFileDialogRequest request;
  request.Owner = this;
  request.Save = true;
  request.FileName = SettingsFileName();
  request.Filter = QStringLiteral("INI Files (*.ini)|*.ini");
  request.DefaultExt = QStringLiteral("ini");
  const TFileDialogAnswer answer = ExecuteFileDialog(request);
  if (!answer.Accepted)
    return;
  // Moves the controls' values into the options first, so that the file gets what the window
  // shows. This confirms nothing: Cancel still goes back to the copies Execute took.
  for (TMyOptionsBaseFrame* page : FScrollBox->Pages())
    page->PostData();
  try
  {
    // For another target the whole settings file is copied first and the options are written into
    // that copy. When the target is the settings file itself there is nothing to copy.
    if (QFileInfo(answer.FileName).absoluteFilePath() != QFileInfo(SettingsFileName()).absoluteFilePath())
      CopySettingsFile(SettingsFileName(), answer.FileName);
    OptionsContainer()->WriteIniFile(answer.FileName);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

void TOptionsForm::ReadWindowSettings()
{
  TIniFile ini(SettingsFileName());
  resize(ini.ReadInteger(QStringLiteral("OptionsSize"), QStringLiteral("Width"), DesignClientSize.width()),
         ini.ReadInteger(QStringLiteral("OptionsSize"), QStringLiteral("Height"), DesignClientSize.height()));
  SetFormPosition(*this, ini.ReadInteger(QStringLiteral("OptionsPosition"), QStringLiteral("Left"), 0),
                  ini.ReadInteger(QStringLiteral("OptionsPosition"), QStringLiteral("Top"), 0), true);
  const int treeWidth = ini.ReadInteger(QStringLiteral("OptionsSize"), QStringLiteral("TreeWidth"), DesignTreeWidth);
  // Needs the width set above. At least 1 pixel is left for the page side: a stored tree width of
  // 900 in a window of 751 gives {900, 1}, not a negative size.
  FSplitter->setSizes({treeWidth, qMax(1, width() - treeWidth)});
}

void TOptionsForm::WriteWindowSettings()
{
  // A maximized, minimized or full-screen window has no size worth restoring, so the values stored
  // earlier stay.
  if (windowState() & (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen))
    return;
  TIniFile ini(SettingsFileName());
  ini.WriteInteger(QStringLiteral("OptionsSize"), QStringLiteral("Width"), width());
  ini.WriteInteger(QStringLiteral("OptionsSize"), QStringLiteral("Height"), height());
  ini.WriteInteger(QStringLiteral("OptionsPosition"), QStringLiteral("Left"), x());
  ini.WriteInteger(QStringLiteral("OptionsPosition"), QStringLiteral("Top"), y());
  ini.WriteInteger(QStringLiteral("OptionsSize"), QStringLiteral("TreeWidth"), FPanelTree->width());
  ini.UpdateFile();
}

void TOptionsForm::WriteSelectedIndex()
{
  if (!StartupSettings().UseIniFile || !FTree->currentItem())
    return;
  TIniFile ini(SettingsFileName());
  ini.WriteInteger(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex"),
                   FTree->currentItem()->data(0, IndexRole).toInt());
}

TOptionsSearchForm* TOptionsForm::SearchForm()
{
  // Made for the first search and wired up before its first Execute; it shares this window's
  // search box and icons.
  if (!FSearchForm)
  {
    FSearchForm = new TOptionsSearchForm(this);
    FSearchForm->FEdit = FEditSearch;
    FSearchForm->FImageList16 = FCharImageList;
    FSearchForm->FOnClickResult = [this](QObject* AButton) { SearchResultClick(AButton); };
    FSearchForm->GetData();
  }
  return FSearchForm;
}

void TOptionsForm::TimerSearchTimer()
{
  FTimerSearch->stop();
  // A run still going on (its pop-up laid out by a nested event loop) takes this
  // text up again later.
  if (FSearching)
  {
    // Without the restart the text typed during the running search would not be searched until the
    // next key; now it is tried again 300 ms later.
    FTimerSearch->start();
    return;
  }
  FSearching = true;
  SearchForm()->Execute(this);
  FSearching = false;
}

void TOptionsForm::ActionCloseSearchExecute()
{
  if (FSearchForm)
    FSearchForm->hide();
  // If there was text, this starts the timer once more; that run finds an empty text and just
  // hides the list.
  FEditSearch->clear();
}

void TOptionsForm::SearchResultClick(QObject* ASender)
{
  // A missing property would convert to 0 and open the first page, hence the test.
  if (ASender && ASender->property(OptionsSearchIndexProperty).isValid())
    ShowPage(ASender->property(OptionsSearchIndexProperty).toInt(), false,
             ASender->property(OptionsSearchControlProperty).toString());
  // Only starts the timer, so the clicked button is not deleted by a new search while its click is
  // still being handled.
  FEditSearch->clear();
}

void TOptionsForm::done(int AResult)
{
  delete FSearchForm;
  // Takes the focus from the control being edited, so that it can react to losing it before the
  // dialog ends.
  if (FButtonOK->isEnabled())
    FButtonOK->setFocus(Qt::OtherFocusReason);
  TMyForm::done(AResult);
}

TOptionsForm* OptionsForm()
{
  // While a form exists each call returns that one; after Execute has deleted it, the next call
  // makes a fresh one.
  if (!FormGlobal())
    FormGlobal() = new TOptionsForm(ApplicationMainForm());
  return FormGlobal();
}
