/*
 * Edits the stored connection profiles and turns the ticked ones, or the current one, into
 * connection objects. The grid and the bound editors share the main data module's table through
 * FDataSource; the check boxes, the colour box and the parameters memo are loaded and written by
 * hand. FormShow filters the table, hooks its AfterScroll and binds the grid; done takes this
 * back, posts what was typed and writes the settings and the store. Changes to rows are followed
 * by RefreshLayout, which sorts again, and moves by RefreshAfterMove.
 */
#include "app/core/Reredure.Dialog.Connection.h"

#include "app/core/Reredure.Connection.Import.h"
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Backup.h"
#include "app/core/Reredure.Dialog.Connection.Default.List.h"
#include "app/core/Reredure.Dialog.ItemList.h"
#include "app/core/Reredure.Encoding.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.SideBar.h"
#include "platform/Action.h"
#include "platform/BandedPaint.h"
#include "platform/Color.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.h"
#include "platform/Exception.h"
#include "platform/MessageDialog.h"
#include "platform/Skin.h"
#include "platform/StringList.h"
#include "platform/Trim.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QCompleter>
#include <QContextMenuEvent>
#include <QCursor>
#include <QDateTime>
#include <QDir>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QUuid>
#include <QVBoxLayout>

namespace {

// Posted to itself once shown: the search panel takes the focus when the window has it.
constexpr QEvent::Type FocusSearchEvent = QEvent::Type(QEvent::User + 1147);
// The tone of a box whose value cannot be used, and of a profile that cannot be opened.
constexpr TColor ErrorTone = 0x006B6BFF;

// ReadSettings and WriteSettings share these section names, so each finds what the other wrote.
const char SectionSize[] = "ConnectionSize";
const char SectionSort[] = "ConnectionSort";

// Tells whether a database path can be looked up on this machine. Case and surrounding blanks do
// not matter, so " LocalHost " is local, but the match is on the whole text: the computer's own
// name, or localhost with a port behind it, counts as remote.
bool IsLocalServer(const QString& AServer)
{
  const QString server = Trim(AServer).toLower();
  return server.isEmpty() || server == QLatin1String("localhost") || server == QLatin1String("127.0.0.1");
}

// Without an error the base colour is taken from the application's palette again and not from the
// widget, whose own palette may still hold the error tone.
void SetErrorTone(QWidget& AWidget, bool AError)
{
  QPalette palette = AWidget.palette();
  palette.setColor(QPalette::Base, AError ? ColorToQColor(ErrorTone) : QApplication::palette(&AWidget).color(QPalette::Base));
  AWidget.setPalette(palette);
}

// A caption above a row of controls, the first of which stretches; the caption is made on
// APage, where the controls already are.
void AddLabelled(QWidget& APage, QVBoxLayout& ALayout, const QString& ACaption, std::initializer_list<QWidget*> AWidgets)
{
  ALayout.addWidget(new QLabel(ACaption, &APage));
  auto* row = new QHBoxLayout;
  bool first = true;
  for (QWidget* widget : AWidgets)
  {
    row->addWidget(widget, first ? 1 : 0);
    first = false;
  }
  ALayout.addLayout(row);
}

// The page inside a new scroll box that fills ASheet. It is in place before its controls
// are made on it: a control moved into another parent afterwards is polished again, with
// every control inside it.
QWidget& NewScrollBox(TTabSheet& ASheet, QScrollArea*& ABox)
{
  ABox = new QScrollArea(&ASheet);
  // Lets the page follow the width of the box, so scroll bars appear only when the controls no
  // longer fit.
  ABox->setWidgetResizable(true);
  ABox->setFrameShape(QFrame::NoFrame);
  auto* page = new QWidget;
  // The scroll box takes ownership of the page, so the returned reference is good for as long as
  // the box lives.
  ABox->setWidget(page);
  auto* layout = new QVBoxLayout(&ASheet);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(ABox);
  return *page;
}

QToolButton* NewFileButton(QWidget& AParent, const QString& AHint)
{
  auto* button = new QToolButton(&AParent);
  button->setText(QStringLiteral("..."));
  button->setToolTip(AHint);
  return button;
}

} // namespace

TMyDBExitComboBox::TMyDBExitComboBox(QWidget* AParent, QCompleter& AStandIn) : TMyDBComboBox(AParent, false)
{
  // What setEditable does, less the drop-down list, which is made when it first opens. A
  // line edit that already has a completer keeps it; the stand-in waits for MakeCompleter.
  auto* edit = new QLineEdit(this);
  edit->setPalette(palette());
  edit->setCompleter(&AStandIn);
  setLineEdit(edit);
  edit->installEventFilter(this);
}

// Called before focus, a key press or input method text is handled, so the real completer is there
// before the first typed character. The flag lets only the first call do the work; later ones
// leave the completer in place.
void TMyDBExitComboBox::MakeCompleter()
{
  if (FCompleterMade)
    return;
  FCompleterMade = true;
  // The completer Qt gives an editable box, in place of the stand-in.
  auto* completer = new QCompleter(model(), lineEdit());
  completer->setCaseSensitivity(Qt::CaseInsensitive);
  completer->setCompletionMode(QCompleter::InlineCompletion);
  completer->setCompletionColumn(modelColumn());
  setCompleter(completer);
}

void TMyDBExitComboBox::focusInEvent(QFocusEvent* AEvent)
{
  MakeCompleter();
  TMyDBComboBox::focusInEvent(AEvent);
}

void TMyDBExitComboBox::focusOutEvent(QFocusEvent* AEvent)
{
  // The base class handles the event first, so OnExit finds the box with its own work on leaving
  // done.
  TMyDBComboBox::focusOutEvent(AEvent);
  if (MovesFocus(*AEvent) && OnExit)
    OnExit();
}

void TMyDBExitComboBox::keyPressEvent(QKeyEvent* AEvent)
{
  MakeCompleter();
  TMyDBComboBox::keyPressEvent(AEvent);
}

void TMyDBExitComboBox::inputMethodEvent(QInputMethodEvent* AEvent)
{
  MakeCompleter();
  TMyDBComboBox::inputMethodEvent(AEvent);
}

// --- construction ------------------------------------------------------------------------------

TConnectionDialog::TConnectionDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("Connections"), QSize(860, 560)), FDataSource(&Table())
{
  ApplyAlphaBlending(*this);
  setAcceptDrops(true);

  SideBar = new TMySideBar(this, 40, 100);
  ActionAdd = SideBar->AddNewAction(QStringLiteral("Add"), QChar(0x271A), [this] { ActionAddExecute(); });
  ActionClone = SideBar->AddNewAction(QStringLiteral("Clone"), QChar(0x2750), [this] { ActionCloneExecute(); });
  // The menu is made further down, in CreateMenus; the closure reads the pointer only when the
  // command is used.
  ActionDelete = SideBar->AddNewAction(QStringLiteral("Delete"), QChar(0x2716), [this] {
    PopupMenuDelete->popup(QCursor::pos());
  });
  SideBar->AddDivider();
  ActionDefaults = SideBar->AddNewAction(QStringLiteral("Defaults"), QChar(0x2699), [this] { ActionDefaultsExecute(); });

  // Each control is made on its final parent (see NewScrollBox).
  Splitter = new QSplitter(Qt::Horizontal, this);
  Grid = new TMyDBGrid(Splitter);
  Grid->SetOptions(TDBGridOptions{dgTitles, dgColLines, dgRowLines, dgRowSelect, dgAlwaysShowSelection});
  Grid->SetReadOnly(true);
  Grid->SetSearchPanelVisible(true);
  Grid->SearchPanel().SetFilterOnTyping(true);
  Grid->SetSearchColumns({QStringLiteral("PROFILE")});
  // Bands need the rows of a group side by side, which holds because both orders from SortOrder
  // begin with GROUP.
  Grid->SetGroupFieldName(QStringLiteral("GROUP"));
  Grid->OnGetCellParams = [this](const TDBGrid&, int ARow, const TDBGridColumn& AColumn, TDBGridCellParams& AParams) {
    GetCellParams(ARow, AColumn, AParams);
  };
  Grid->View().horizontalHeader()->setStretchLastSection(true);

  // Needs the grid, to which it attaches the sort and selection menu.
  CreateMenus();

  PageControl = new TMyPageControl(Splitter);
  TabSheetConnection = new TTabSheet(PageControl);
  TabSheetConnection->SetCaption(QStringLiteral("Connection"));
  TabSheetOptions = new TTabSheet(PageControl);
  TabSheetOptions->SetCaption(QStringLiteral("Options"));
  QWidget& connectionPage = NewScrollBox(*TabSheetConnection, ScrollBoxConnection);
  QWidget& optionsPage = NewScrollBox(*TabSheetOptions, ScrollBoxOptions);
  // Makes the editors on their pages; the layouts below only arrange what exists by then.
  CreateEditors(connectionPage, optionsPage);

  auto* connection = new QVBoxLayout(&connectionPage);
  AddLabelled(connectionPage, *connection, QStringLiteral("Profile"), {EditProfile, CheckBoxProfileShowInTitle});
  AddLabelled(connectionPage, *connection, QStringLiteral("Color"), {ColorBox});
  AddLabelled(connectionPage, *connection, QStringLiteral("Group"), {ComboBoxGroup});
  AddLabelled(connectionPage, *connection, QStringLiteral("Server"), {ComboBoxServer, CheckBoxServerShowInTitle});
  auto* protocolRow = new QHBoxLayout;
  auto* protocolColumn = new QVBoxLayout;
  AddLabelled(connectionPage, *protocolColumn, QStringLiteral("Protocol"), {ComboBoxProtocol});
  auto* portColumn = new QVBoxLayout;
  AddLabelled(connectionPage, *portColumn, QStringLiteral("Port"), {EditPort});
  protocolRow->addLayout(protocolColumn, 1);
  protocolRow->addLayout(portColumn, 1);
  connection->addLayout(protocolRow);
  AddLabelled(connectionPage, *connection, QStringLiteral("Database"), {ComboBoxDatabase, ButtonDatabase});
  AddLabelled(connectionPage, *connection, QStringLiteral("Client library"), {ComboBoxClientLibrary, ButtonClientLibrary});
  auto* charsetRow = new QHBoxLayout;
  auto* charsetColumn = new QVBoxLayout;
  AddLabelled(connectionPage, *charsetColumn, QStringLiteral("Charset"), {ComboBoxCharset});
  auto* dialectColumn = new QVBoxLayout;
  AddLabelled(connectionPage, *dialectColumn, QStringLiteral("SQL dialect"), {ComboBoxSQLDialect});
  charsetRow->addLayout(charsetColumn, 1);
  charsetRow->addLayout(dialectColumn, 1);
  connection->addLayout(charsetRow);
  AddLabelled(connectionPage, *connection, QStringLiteral("Username"), {EditUsername});
  AddLabelled(connectionPage, *connection, QStringLiteral("Password"), {EditPassword});
  connection->addWidget(CheckBoxSavePassword);
  connection->addStretch();

  auto* options = new QVBoxLayout(&optionsPage);
  AddLabelled(optionsPage, *options, QStringLiteral("Role"), {EditRole});
  AddLabelled(optionsPage, *options, QStringLiteral("Parameters"), {MemoParams});
  options->addWidget(CheckBoxTrustedAuthentication);
  options->addWidget(CheckBoxNoDBTriggers);
  options->addWidget(CheckBoxConnectPrompt);
  options->addStretch();

  // Both are children of the splitter already; adding them in this order puts the list on the
  // left.
  Splitter->addWidget(Grid);
  Splitter->addWidget(PageControl);
  Splitter->setStretchFactor(0, 1);
  Splitter->setStretchFactor(1, 1);
  // Neither side can be dragged shut, so the list and the editors both stay in reach.
  Splitter->setChildrenCollapsible(false);

  ButtonMenu = new QToolButton(this);
  ButtonMenu->setText(QStringLiteral("\u2630"));
  ButtonMenu->setToolTip(QStringLiteral("Menu"));
  ButtonMenu->setAutoRaise(true);
  connect(ButtonMenu, &QToolButton::clicked, this,
          [this] { PopupMenuMain->popup(ButtonMenu->mapToGlobal(QPoint(0, ButtonMenu->height()))); });
  auto* title = new QHBoxLayout;
  title->addWidget(ButtonMenu);
  title->addWidget(new QLabel(QStringLiteral("Connections"), this), 1);

  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionOKExecute(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  auto* content = new QHBoxLayout;
  content->addWidget(SideBar);
  content->addWidget(Splitter, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(title);
  layout->addLayout(content, 1);
  layout->addLayout(NewButtonRow({ButtonOK, ButtonCancel}));

  // Only the editors are bound here. The grid gets its data source in FormShow, once the store has
  // checked its connections.
  BindControls();
  FGridFocus = BlendSelectionWhenUnfocused(*Grid);
  for (QScrollBar* bar : {Grid->View().verticalScrollBar(), ScrollBoxConnection->verticalScrollBar(),
                          ScrollBoxOptions->verticalScrollBar(), MemoParams->verticalScrollBar()})
    PaintInBands(*bar);
  PaintInBands(*PageControl);
}

TConnectionDialog::~TConnectionDialog()
{
  disconnect(FGridFocus);
  // After FormShow the table's AfterScroll holds a closure over this window, which must not stay
  // behind when the window goes. When FClosed is set, done has already put the old handler back.
  if (!FClosed)
  {
    // A window freed without closing leaves the store as closing would.
    Table().AfterScroll = FSavedAfterScroll;
    Table().SetFiltered(false);
  }
}

TMainDataModule& TConnectionDialog::Store() const
{
  return *MainDataModule();
}

// The table belongs to the data module and is used by the main window too, so a filter or handler
// set on it here has to be taken off again.
TDataSet& TConnectionDialog::Table() const
{
  return MainDataModule()->MemTableConnections;
}

void TConnectionDialog::CreateMenus()
{
  const auto add = [this](QMenu* AMenu, const QString& ACaption, void (TConnectionDialog::*AExecute)()) {
    return AMenu->addAction(ACaption, this, [this, AExecute] { (this->*AExecute)(); });
  };
  PopupMenuMain = new QMenu(this);
  // Export, import and the rest of the menu find the profile as it was typed.
  connect(PopupMenuMain, &QMenu::aboutToShow, this, [this] {
    try
    {
      PostTypedText();
    }
    catch (const Exception& e)
    {
      ShowErrorMessage(e.Message());
      // A record that cannot be posted falls back to its stored values, so the menu's commands do
      // not meet an open edit.
      Table().Cancel();
    }
  });
  ActionAddConnection = add(PopupMenuMain, QStringLiteral("Add connection"), &TConnectionDialog::ActionAddExecute);
  ActionCloneConnection = add(PopupMenuMain, QStringLiteral("Clone connection"), &TConnectionDialog::ActionCloneExecute);
  ActionDeleteConnection = PopupMenuMain->addAction(QStringLiteral("Delete connection"), this,
                                                    [this] { PopupMenuDelete->popup(QCursor::pos()); });
  ActionConnectionDefaults =
    add(PopupMenuMain, QStringLiteral("Connection defaults..."), &TConnectionDialog::ActionDefaultsExecute);
  PopupMenuMain->addSeparator();
  ActionExport = PopupMenuMain->addAction(QStringLiteral("Export connections"), this, [this] { ExportConnections(this); });
  PopupMenuImport = PopupMenuMain->addMenu(QStringLiteral("Import connections"));
  // Rows are sorted and laid out again only when the import reports a change, while the controls
  // are refreshed for the current row either way.
  const auto import = [this](const QString& ACaption, std::function<bool()> AImport) {
    return PopupMenuImport->addAction(ACaption, this, [this, AImport] {
      if (AImport())
        RefreshLayout();
      RefreshAfterMove();
    });
  };
  ActionImportDBeaver = import(QStringLiteral("DBeaver"), [] { return ImportDBeaverConnections(); });
  ActionImportReredure = import(QStringLiteral("Reredure"), [this] { return ImportReredureConnections(this); });
  ActionImportInterbaseQuery = import(QStringLiteral("Interbase Query"), [] { return ImportInterbaseQueryConnections(); });

  PopupMenuGrid = new QMenu(this);
  QMenu* sortBy = PopupMenuGrid->addMenu(QStringLiteral("Sort by"));
  QMenu* sortOrder = PopupMenuGrid->addMenu(QStringLiteral("Sort order"));
  // An action group is exclusive by default, so checking one entry unchecks its partner. The
  // handler answers to a choice in the menu and not to setChecked.
  const auto radio = [this](QMenu* AMenu, QActionGroup* AGroup, const QString& ACaption) {
    QAction* action = AMenu->addAction(ACaption, this, [this] { ApplySortOrder(); });
    action->setCheckable(true);
    AGroup->addAction(action);
    return action;
  };
  auto* byGroup = new QActionGroup(this);
  ActionSortByLastConnect = radio(sortBy, byGroup, QStringLiteral("Last connect"));
  ActionSortByProfile = radio(sortBy, byGroup, QStringLiteral("Profile"));
  auto* orderGroup = new QActionGroup(this);
  ActionSortAscending = radio(sortOrder, orderGroup, QStringLiteral("Ascending"));
  ActionSortDescending = radio(sortOrder, orderGroup, QStringLiteral("Descending"));
  // Starting values only: setChecked does not trigger the actions, so nothing is sorted here.
  // ReadSettings checks the stored choice later.
  ActionSortByProfile->setChecked(true);
  ActionSortAscending->setChecked(true);
  PopupMenuGrid->addSeparator();
  ActionSelectAll = PopupMenuGrid->addAction(QStringLiteral("Select all"), this, [this] { ActionSelectAllExecute(true); });
  ActionSelectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
  ActionUnselectAll =
    PopupMenuGrid->addAction(QStringLiteral("Unselect all"), this, [this] { ActionSelectAllExecute(false); });
  ActionUnselectAll->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_D));
  // The keys work wherever the focus is in the window.
  addAction(ActionSelectAll);
  addAction(ActionUnselectAll);
  Grid->SetPopupMenu(PopupMenuGrid);

  PopupMenuDelete = new QMenu(this);
  ActionDeleteActive = add(PopupMenuDelete, QStringLiteral("Delete active"), &TConnectionDialog::ActionDeleteActiveExecute);
  // The test reads the fields of the current record, which DeleteRows moves from row to row.
  ActionDeleteSelected = PopupMenuDelete->addAction(QStringLiteral("Delete selected"), this, [this] {
    DeleteRows(QStringLiteral("Delete selected connection(s)?"),
               [this] { return Store().FConnectionFieldCHECKBOX->AsBoolean(); });
  });
  ActionDeleteInvalid = PopupMenuDelete->addAction(QStringLiteral("Delete invalid"), this, [this] {
    DeleteRows(QStringLiteral("Delete invalid connection(s)?"), [this] { return CurrentRowInvalid(); });
  });
  // What can be deleted is worked out each time the menu opens, because ticks, paths and files may
  // have changed since.
  connect(PopupMenuDelete, &QMenu::aboutToShow, this, [this] { UpdateDeleteActions(); });

  PopupMenuItems = new QMenu(this);
  ActionEditItems = add(PopupMenuItems, QStringLiteral("Edit items..."), &TConnectionDialog::ActionEditItemsExecute);
  PopupMenuColor = new QMenu(this);
  ActionClearColor = PopupMenuColor->addAction(QStringLiteral("Clear"), this, [this] {
    // A colour set from code does not raise the activated signal, so ColorSelected is called by
    // hand to store it.
    ColorBox->SetSelected(clNone);
    ColorSelected();
  });
}

void TConnectionDialog::CreateEditors(QWidget& AConnectionPage, QWidget& AOptionsPage)
{
  EditProfile = new TMyDBEdit(&AConnectionPage);
  CheckBoxProfileShowInTitle = new QCheckBox(QStringLiteral("Show in title"), &AConnectionPage);
  ColorBox = new TMyColorComboBox(&AConnectionPage, {cbStandardColors, cbExtendedColors, cbIncludeNone, cbCustomColor});
  ColorBox->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ColorBox, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& APos) { PopupMenuColor->popup(ColorBox->mapToGlobal(APos)); });
  // Each completer costs its model's connections made by name.
  auto* standIn = new QCompleter;
  ComboBoxGroup = new TMyDBExitComboBox(&AConnectionPage, *standIn);
  ComboBoxServer = new TMyDBExitComboBox(&AConnectionPage, *standIn);
  CheckBoxServerShowInTitle = new QCheckBox(QStringLiteral("Show in title"), &AConnectionPage);
  ComboBoxProtocol = new TMyDBComboBox(&AConnectionPage, false);
  // The order of the entries matters: ProtocolSelected chooses the port by index, and the port box
  // is disabled for index 2.
  AddProtocols(*ComboBoxProtocol);
  EditPort = new TMyDBEdit(&AConnectionPage);
  ComboBoxDatabase = new TMyDBExitComboBox(&AConnectionPage, *standIn);
  ButtonDatabase = NewFileButton(AConnectionPage, QStringLiteral("Select database file"));
  ComboBoxClientLibrary = new TMyDBExitComboBox(&AConnectionPage, *standIn);
  // Freed after the boxes that may still hold it.
  standIn->setParent(&AConnectionPage);
  ButtonClientLibrary = NewFileButton(AConnectionPage, QStringLiteral("Select client library"));
  ComboBoxCharset = new TMyDBComboBox(&AConnectionPage, false);
  TStringList charsets;
  GetCharsetNames(charsets);
  for (int i = 0; i < charsets.Count(); ++i)
    ComboBoxCharset->addItem(charsets.Strings(i));
  ComboBoxSQLDialect = new TMyDBComboBox(&AConnectionPage, false);
  ComboBoxSQLDialect->addItems({QStringLiteral("1"), QStringLiteral("3")});
  EditUsername = new TMyDBEdit(&AConnectionPage);
  EditPassword = new TMyDBEdit(&AConnectionPage);
  EditPassword->setEchoMode(QLineEdit::Password);
  CheckBoxSavePassword = new QCheckBox(QStringLiteral("Save password"), &AConnectionPage);
  EditRole = new TMyDBEdit(&AOptionsPage);
  MemoParams = new QPlainTextEdit(&AOptionsPage);
  CheckBoxTrustedAuthentication = new QCheckBox(QStringLiteral("Trusted authentication"), &AOptionsPage);
  CheckBoxNoDBTriggers = new QCheckBox(QStringLiteral("No database triggers"), &AOptionsPage);
  CheckBoxConnectPrompt = new QCheckBox(QStringLiteral("Connect prompt"), &AOptionsPage);
}

void TConnectionDialog::BindControls()
{
  const std::pair<TMyDBEdit*, const char*> edits[] = {
    {EditProfile, "PROFILE"}, {EditPort, "PORT"}, {EditUsername, "USERNAME"}, {EditPassword, "PASSWORD"}, {EditRole, "ROLE"}};
  for (const auto& [edit, field] : edits)
  {
    edit->SetDataField(QLatin1String(field));
    edit->SetDataSource(&FDataSource);
  }
  const std::pair<TMyDBComboBox*, const char*> boxes[] = {
    {ComboBoxGroup, "GROUP"},       {ComboBoxServer, "SERVER"},   {ComboBoxProtocol, "PROTOCOL"},
    {ComboBoxDatabase, "DATABASE"}, {ComboBoxClientLibrary, "CLIENTLIBRARY"}, {ComboBoxCharset, "CHARSET"},
    {ComboBoxSQLDialect, "SQLDIALECT"}};
  for (const auto& [box, field] : boxes)
  {
    box->SetDataField(QLatin1String(field));
    box->SetDataSource(&FDataSource);
  }
  // Pairs each box with a pointer to a member of the data module; the field itself is looked up
  // when the box is clicked.
  const std::pair<QCheckBox*, TField* TMainDataModule::*> checks[] = {
    {CheckBoxProfileShowInTitle, &TMainDataModule::FConnectionFieldPROFILESHOWINTITLE},
    {CheckBoxSavePassword, &TMainDataModule::FConnectionFieldSAVEPASSWORD},
    {CheckBoxTrustedAuthentication, &TMainDataModule::FConnectionFieldTRUSTEDAUTHENTICATION},
    {CheckBoxNoDBTriggers, &TMainDataModule::FConnectionFieldNODBTRIGGERS},
    {CheckBoxConnectPrompt, &TMainDataModule::FConnectionFieldCONNECTPROMPT}};
  // The clicked signal comes from the user alone. LoadUnboundControls uses setChecked, which does
  // not raise it, so showing a row never writes the row back.
  for (const auto& [check, field] : checks)
    connect(check, &QCheckBox::clicked, this,
            [this, member = field](bool AChecked) { SetCurrentField(Store().*member, AChecked); });
  // Kept apart from the boxes above, because this one changes two fields and leaves them unposted.
  connect(CheckBoxServerShowInTitle, &QCheckBox::clicked, this, [this] { ServerShowInTitleClicked(); });

  FDataSource.OnDataChange = [this](TDataSource&, TField*) { LoadUnboundControls(); };
  connect(EditProfile, &QLineEdit::textChanged, this, [this] { Grid->View().viewport()->update(); });
  // Activated is raised by a choice of the user and not when the box is filled from the record, so
  // moving through the list does not reset the port.
  connect(ComboBoxProtocol, &QComboBox::activated, this, [this](int AIndex) { ProtocolSelected(AIndex); });
  connect(ColorBox, &QComboBox::activated, this, [this] { ColorSelected(); });
  connect(ButtonDatabase, &QToolButton::clicked, this, [this] { SelectDatabaseFile(); });
  connect(ButtonClientLibrary, &QToolButton::clicked, this, [this] { SelectClientLibraryFile(); });
  ComboBoxGroup->OnExit = [this] { GroupExit(); };
  ComboBoxServer->OnExit = [this] { RefreshValidity(); };
  ComboBoxDatabase->OnExit = [this] { RefreshValidity(); };
  // GridMousePress has seen the press before the view reports the double click. Only one on a
  // profile name opens it; one on a check box or a group band does not.
  connect(&Grid->View(), &QTableView::doubleClicked, this, [this] {
    if (FProfileClicked)
      ActionOKExecute();
  });
  Grid->OnAfterApplyFilter = [this](TDBGrid&) { UpdateReadOnly(); };
}

// --- showing and closing ----------------------------------------------------------------------

bool TConnectionDialog::Execute(std::vector<std::unique_ptr<TConnection>>& AConnections, const QString& AGUID)
{
  // The caller's list is only borrowed and has to live until ShowModal returns. ActionOKExecute
  // adds to it just before closing, so a cancelled dialog leaves it as it was.
  FConnections = &AConnections;
  FGUID = AGUID;
  return ShowModal() == mrOk;
}

void TConnectionDialog::FormShow()
{
  TBaseDialog::FormShow();
  TDataSet& table = Table();
  // Leaves out the hidden profiles, which the main window makes for opened files; done lifts this
  // filter again.
  table.SetFilter(QStringLiteral("VISIBLE = 1"));
  table.SetFiltered(true);
  // The handler found here is kept and still called first by the new one, and it is put back when
  // the window closes.
  FSavedAfterScroll = table.AfterScroll;
  table.AfterScroll = [this](TDataSet& ADataSet) {
    if (FSavedAfterScroll)
      FSavedAfterScroll(ADataSet);
    // Work that walks the rows with the controls disabled refreshes once at its end, and not for
    // each row it passes.
    if (!ADataSet.ControlsDisabled())
      RefreshAfterMove();
  };
  ReadSettings();
  // Before the list is bound, which would load again for the changed rows.
  Store().CheckConnections();
  PageControl->SetActivePage(TabSheetConnection);
  Grid->SetDataSource(&FDataSource);
  for (const char* field : {"CHECKBOX", "PROFILE"})
    Grid->SetVisibleByFieldName(QLatin1String(field), true);
  for (int i = 0; i < table.FieldCount(); ++i)
    if (const QString name = table.Fields(i).FieldName(); name != QLatin1String("CHECKBOX") && name != QLatin1String("PROFILE"))
      Grid->SetVisibleByFieldName(name, false);
  Grid->SetCaptionByFieldName(QStringLiteral("CHECKBOX"), QString());
  Grid->SetCaptionByFieldName(QStringLiteral("PROFILE"), QStringLiteral("Profile"));
  // The check box comes first and the profile fills the rest of the width.
  if (const TDBGridColumn* check = Grid->Columns().FindColumn(QStringLiteral("CHECKBOX")))
  {
    QHeaderView& titles = *Grid->View().horizontalHeader();
    // moveSection works with places on screen, so the column's index is translated to its present
    // place first.
    titles.moveSection(titles.visualIndex(check->Index()), 0);
  }
  // The order was applied by ReadSettings, and nothing since moved a row out of it.
  ApplyLayout();
  if (!Trim(FGUID).isEmpty())
    table.Locate(QStringLiteral("GUID"), FGUID, TLocateOptions{loCaseInsensitive});
  // Posted and not called, so that it is handled after this method has returned. Qt owns the event
  // from here on.
  QCoreApplication::postEvent(this, new QEvent(FocusSearchEvent));
}

bool TConnectionDialog::event(QEvent* AEvent)
{
  if (AEvent->type() == FocusSearchEvent)
  {
    Grid->SearchPanel().SetFocusToEdit();
    // Brings the colour box, the error tones and the read-only states in line with the row
    // FormShow ended on.
    RefreshAfterMove();
    return true;
  }
  return TBaseDialog::event(AEvent);
}

void TConnectionDialog::done(int AResult)
{
  // Closing restores handlers, writes files and releases the window, which must happen only once.
  if (FClosed)
    return;
  // Set before the window is hidden, because hiding can take the focus out of an editor.
  // GroupExit, RefreshValidity and RefreshAfterMove see the flag and do nothing.
  FClosed = true;
  hide();
  // The list is unbound first, so it does not follow the post and the filter changes below.
  Grid->SetDataSource(nullptr);
  TDataSet& table = Table();
  table.AfterScroll = FSavedAfterScroll;
  try
  {
    // Needs FDataSource still attached, as the bound editors hold the typed text; it is detached
    // only further down.
    PostTypedText();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    // A record that cannot be posted loses its changes, so an error does not keep the window open.
    table.Cancel();
  }
  {
    // One pass over the settings file, which also holds every profile. The boxes still
    // show the current row's values, which head the recent lists.
    TIniFile ini(GetSettingsFileName(sfkIni));
    WriteSettings(ini);
    FDataSource.SetDataSet(nullptr);
    // Goes into the same file object as the settings above, after the editors have been detached
    // from the table.
    Store().WriteConnections(ini);
  }
  // The main window finds the hidden profiles it makes for opened files.
  table.SetFiltered(false);
  table.SetFilter(QString());
  TBaseDialog::done(AResult);
  Release();
}

void TConnectionDialog::ReadSettings()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  const QString size = QLatin1String(SectionSize);
  const QString sort = QLatin1String(SectionSort);
  // The file also holds every profile.
  ini.LoadSections({size, sort, QLatin1String(SectionServerItems), QLatin1String(SectionDatabaseItems),
                    QLatin1String(SectionClientLibraryItems)});
  // The present size serves as the fallback when the file holds none.
  resize(ini.ReadInteger(size, QStringLiteral("Width"), width()), ini.ReadInteger(size, QStringLiteral("Height"), height()));
  const int treeWidth = ini.ReadInteger(size, QStringLiteral("TreeWidth"), width() / 2);
  // Sizes that do not add up to the splitter's width are scaled to it, and the list
  // would narrow at each opening.
  layout()->activate();
  // The editors get what the list and the handle leave over: in a splitter of 700 with a handle of
  // 5, a list of 300 leaves 395. When the stored list is wider than the window, the minimum of 1
  // keeps the size from going negative.
  Splitter->setSizes({treeWidth, qMax(1, Splitter->width() - Splitter->handleWidth() - treeWidth)});
  const bool byLastConnect = ini.ReadBoolean(sort, QStringLiteral("SortByLastConnect"), false);
  const bool descending = ini.ReadBoolean(sort, QStringLiteral("SortOrderDescending"), false);
  (byLastConnect ? ActionSortByLastConnect : ActionSortByProfile)->setChecked(true);
  (descending ? ActionSortDescending : ActionSortAscending)->setChecked(true);
  // Fills the three boxes with the recent values that WriteSettings stored, each from its own
  // section.
  ReadRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer);
  ReadRecentList(ini, QLatin1String(SectionDatabaseItems), *ComboBoxDatabase);
  ReadRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary);
  // The filter has just laid the rows out in the order they keep; the same order applied
  // again would only filter and lay them out once more.
  if (Table().IndexFieldNames() != SortOrder(byLastConnect, descending))
    ApplySortOrder();
}

void TConnectionDialog::WriteSettings(TIniFile& AIni)
{
  const QString size = QLatin1String(SectionSize);
  AIni.WriteInteger(size, QStringLiteral("Width"), width());
  AIni.WriteInteger(size, QStringLiteral("Height"), height());
  // The width of the list itself, which ReadSettings gives back to the splitter as its first size.
  AIni.WriteInteger(size, QStringLiteral("TreeWidth"), Grid->width());
  const QString sort = QLatin1String(SectionSort);
  AIni.WriteBoolean(sort, QStringLiteral("SortByLastConnect"), ActionSortByLastConnect->isChecked());
  AIni.WriteBoolean(sort, QStringLiteral("SortOrderDescending"), ActionSortDescending->isChecked());
  WriteRecentList(AIni, QLatin1String(SectionServerItems), *ComboBoxServer, false);
  WriteRecentList(AIni, QLatin1String(SectionDatabaseItems), *ComboBoxDatabase, false);
  WriteRecentList(AIni, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary, true);
}

// --- the state of the controls ----------------------------------------------------------------

void TConnectionDialog::Resort()
{
  // A posted row stays where it stood until the order is applied again.
  TDataSet& table = Table();
  const TBookmark current = table.GetBookmark();
  // Setting the order the table already has makes it sort again. The bookmark brings the current
  // row back, whose row number may be another by then.
  table.SetIndexFieldNames(table.IndexFieldNames());
  if (current >= 0 && table.BookmarkValid(current))
    table.GotoBookmark(current);
}

void TConnectionDialog::RefreshLayout()
{
  Resort();
  ApplyLayout();
}

// Sets row heights, the check box column and what depends on the rows, but does not sort;
// RefreshLayout sorts first and then comes here.
void TConnectionDialog::ApplyLayout()
{
  Grid->SetGroupRowHeight(TSkinManager::ScaleByDefault(19));
  Grid->SetRowHeight(TSkinManager::ScaleByDefault(17));
  Grid->SetTitleHeight(TSkinManager::ScaleByDefault(19));
  if (TDBGridColumn* check = Grid->Columns().FindColumn(QStringLiteral("CHECKBOX")))
    check->SetWidth(TSkinManager::ScaleByDefault(20));
  // Index 2 is a protocol for which ProtocolSelected leaves the port empty, so there is nothing to
  // type.
  EditPort->setEnabled(ComboBoxProtocol->currentIndex() != 2);
  ActionDelete->setEnabled(!Table().IsEmpty());
  ActionDeleteConnection->setEnabled(ActionDelete->isEnabled());
  FillGroups();
}

void TConnectionDialog::FillGroups()
{
  TDataSet& table = Table();
  QStringList groups;
  // Ends an edit under way, so that a group just typed is among those collected.
  table.CheckBrowseMode();
  // Read by row, without moving: a move would have the list and every bound control
  // load again.
  const int field = Store().FConnectionFieldGROUP->Index();
  for (int row = 0; row < table.RecordCount(); ++row)
    if (const QString group = table.RecordValue(row, field).toString(); !group.isEmpty() && !groups.contains(group))
      groups << group;
  // Clearing the list empties the box's text as well, so the text is put aside and set again. The
  // names keep the order in which the rows bring them, and they are compared by case, so "Sales"
  // and "sales" are two entries.
  const QString text = ComboBoxGroup->currentText();
  ComboBoxGroup->clear();
  ComboBoxGroup->addItems(groups);
  ComboBoxGroup->setCurrentText(text);
}

void TConnectionDialog::RefreshAfterMove()
{
  // Does nothing while the window closes, nor while a walk over the rows has the controls
  // disabled; such a walk calls this itself when it is through.
  if (FClosed || Table().ControlsDisabled())
    return;
  RefreshColorBox();
  RefreshValidity();
  UpdateReadOnly();
}

void TConnectionDialog::RefreshColorBox()
{
  // Loading the colour of a row must not pass for a choice, so the box sends no signals meanwhile.
  const QSignalBlocker block(ColorBox);
  ColorBox->SetColorText(Table().IsEmpty() ? QString() : Store().FConnectionFieldCOLOR->AsString());
}

void TConnectionDialog::RefreshValidity()
{
  if (FClosed || Table().ControlsDisabled())
    return;
  // Judges the text in the boxes and not the stored fields, so the tone answers to a path that has
  // been typed but not posted.
  SetErrorTone(*ComboBoxDatabase, !Table().IsEmpty() && IsInvalidConnection(ComboBoxServer->currentText(), ComboBoxDatabase->currentText()));
  // A record still being inserted may well have no name yet, so its profile box is not marked.
  if (Table().State() != dsInsert)
  {
    SetErrorTone(*EditProfile, !Table().IsEmpty() && Trim(EditProfile->text()).isEmpty());
    // The choice only exists while the server is in the title; otherwise the profile's name is
    // shown there anyway.
    CheckBoxProfileShowInTitle->setVisible(CheckBoxServerShowInTitle->isChecked());
  }
}

// Runs on each data change, for the controls that are not bound to a field. With no row they are
// unticked and emptied. A memo that has the focus is left alone, since its text is stored only
// when the focus leaves it or OK is pressed, and loading would wipe out what is being typed.
void TConnectionDialog::LoadUnboundControls()
{
  const bool rows = !Table().IsEmpty();
  const TMainDataModule& store = Store();
  const std::pair<QCheckBox*, TField*> checks[] = {
    {CheckBoxProfileShowInTitle, store.FConnectionFieldPROFILESHOWINTITLE},
    {CheckBoxServerShowInTitle, store.FConnectionFieldSERVERSHOWINTITLE},
    {CheckBoxSavePassword, store.FConnectionFieldSAVEPASSWORD},
    {CheckBoxTrustedAuthentication, store.FConnectionFieldTRUSTEDAUTHENTICATION},
    {CheckBoxNoDBTriggers, store.FConnectionFieldNODBTRIGGERS},
    {CheckBoxConnectPrompt, store.FConnectionFieldCONNECTPROMPT}};
  for (const auto& [check, field] : checks)
    check->setChecked(rows && field->AsBoolean());
  // Set only when it differs: setting the text lays out the whole document again.
  if (const QString params = rows ? store.FConnectionFieldPARAMS->AsString() : QString();
      !MemoParams->hasFocus() && MemoParams->toPlainText() != params)
    MemoParams->setPlainText(params);
  EditPort->setEnabled(ComboBoxProtocol->currentIndex() != 2);
}

void TConnectionDialog::UpdateReadOnly()
{
  // A search that leaves no row leaves nothing to edit.
  const bool editable = !Table().IsEmpty();
  for (TMyEdit* edit : {static_cast<TMyEdit*>(EditProfile), static_cast<TMyEdit*>(EditPort), static_cast<TMyEdit*>(EditUsername),
                        static_cast<TMyEdit*>(EditPassword), static_cast<TMyEdit*>(EditRole)})
    edit->setReadOnly(!editable);
  for (QComboBox* box : {static_cast<QComboBox*>(ComboBoxGroup), static_cast<QComboBox*>(ComboBoxServer),
                         static_cast<QComboBox*>(ComboBoxProtocol), static_cast<QComboBox*>(ComboBoxDatabase),
                         static_cast<QComboBox*>(ComboBoxClientLibrary), static_cast<QComboBox*>(ComboBoxCharset),
                         static_cast<QComboBox*>(ComboBoxSQLDialect), static_cast<QComboBox*>(ColorBox)})
  {
    // A box with a line edit stays enabled and only turns read-only, so its text can still be
    // selected and copied. One without a line edit can only be stopped from changing by disabling
    // it.
    if (box->lineEdit())
      box->lineEdit()->setReadOnly(!editable);
    box->setEnabled(editable || box->isEditable());
  }
  for (QCheckBox* check : {CheckBoxProfileShowInTitle, CheckBoxServerShowInTitle, CheckBoxSavePassword,
                           CheckBoxTrustedAuthentication, CheckBoxNoDBTriggers, CheckBoxConnectPrompt})
    check->setEnabled(editable);
  MemoParams->setReadOnly(!editable);
  ButtonDatabase->setEnabled(editable);
  ButtonClientLibrary->setEnabled(editable);
}

void TConnectionDialog::UpdateDeleteActions()
{
  TDataSet& table = Table();
  bool checked = false;
  bool invalid = false;
  {
    const TControlsDisabled hold(table);
    const TBookmark current = table.GetBookmark();
    // Stops as soon as both answers are known. RowInvalid may have to look for a file on disk, so
    // it is not asked again after the first invalid row.
    for (int row = 0; row < table.RecordCount() && !(checked && invalid); ++row)
    {
      checked = checked || table.RecordValue(row, Store().FConnectionFieldCHECKBOX->Index()).toBool();
      invalid = invalid || RowInvalid(row);
    }
    if (current >= 0 && table.BookmarkValid(current))
      table.GotoBookmark(current);
  }
  ActionDeleteActive->setEnabled(!table.IsEmpty());
  ActionDeleteSelected->setEnabled(checked);
  ActionDeleteInvalid->setEnabled(invalid);
}

// A profile without a database is invalid whatever its server. The file is looked for only when
// the server is local: with an empty server a missing path is invalid, while the same path on a
// server named "db1" passes, as it cannot be looked up from here.
bool TConnectionDialog::IsInvalidConnection(const QString& AServer, const QString& ADatabase)
{
  if (Trim(ADatabase).isEmpty())
    return true;
  return IsLocalServer(AServer) && !QFileInfo::exists(ADatabase);
}

// For walks in which the tested record is the current one, as in DeleteRows.
bool TConnectionDialog::CurrentRowInvalid() const
{
  return IsInvalidConnection(Store().FConnectionFieldSERVER->AsString(), Store().FConnectionFieldDATABASE->AsString());
}

// Reads the row by its number without moving the table, which painting and the opening of the
// delete menu rely on.
bool TConnectionDialog::RowInvalid(int ARow) const
{
  const TDataSet& table = Table();
  return IsInvalidConnection(table.RecordText(ARow, Store().FConnectionFieldSERVER->Index(), false),
                             table.RecordText(ARow, Store().FConnectionFieldDATABASE->Index(), false));
}

// Called for the cells of the list, so it reads by row number and never moves the table. The cases
// come in order of weight: the check box column, a selected row in the focused list, an invalid
// profile, and last the profile's own colour.
void TConnectionDialog::GetCellParams(int ARow, const TDBGridColumn& AColumn, TDBGridCellParams& AParams) const
{
  const TDataSet& table = Table();
  if (AColumn.Field() == Store().FConnectionFieldCHECKBOX)
  {
    AParams.CheckBox = true;
    AParams.Checked = table.RecordValue(ARow, AColumn.Field()->Index()).toBool();
    return;
  }
  // Such a row keeps the selection's own colours, and the file check below is spared.
  if (AParams.Selected && Grid->isAncestorOf(QApplication::focusWidget()))
    return;
  if (RowInvalid(ARow))
  {
    // The error tone is unreadable on the blended selection too: a selected row keeps the
    // selection's text colour, and the Database box shows its error tone.
    if (!AParams.Selected)
      AParams.Font = ColorToQColor(ErrorTone);
    return;
  }
  // Read as the stored text; empty and clNone both mean that the profile has no colour of its own.
  const QString color = table.RecordText(ARow, Store().FConnectionFieldCOLOR->Index(), false);
  if (Trim(color).isEmpty() || color.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0)
    return;
  try
  {
    AParams.Font = ColorToQColor(StringToColor(color));
  }
  catch (const EConvertError&)
  {
    // A colour text that names no colour leaves the row in the list's own colour.
  }
}

// --- editing ------------------------------------------------------------------------------------

void TConnectionDialog::SetCurrentField(TField* AField, const QVariant& AValue)
{
  TDataSet& table = Table();
  // Without a row there is no record to write to, except while a new one is being inserted.
  if (table.IsEmpty() && table.State() != dsInsert)
    return;
  try
  {
    // An edit or insert already under way is carried on. The post then stores all that is pending
    // in the record and not just this field.
    if (table.State() == dsBrowse)
      table.Edit();
    AField->SetValue(AValue);
    table.Post();
  }
  catch (const Exception& e)
  {
    // The record is not cancelled here, so the other changes pending in it are kept.
    ShowErrorMessage(e.Message());
  }
}

// Lets exceptions through to the callers, which show the message and cancel the record. With no
// row it only ends whatever state the table is in.
void TConnectionDialog::PostTypedText()
{
  TDataSet& table = Table();
  // The edit state keeps the typed text, which the post then takes.
  if (table.State() == dsBrowse && !table.IsEmpty())
    table.Edit();
  table.CheckBrowseMode();
}

// The base dialog watches every event of the application while it is shown.
bool TConnectionDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // The press is only looked at and then goes on to the base class. The memo has no bound field,
  // so the loss of focus is its moment to store the text; comparing first avoids an edit and a
  // post when nothing was typed.
  if (AWatched == Grid->View().viewport() &&
      (AEvent->type() == QEvent::MouseButtonPress || AEvent->type() == QEvent::MouseButtonDblClick) &&
      static_cast<QMouseEvent*>(AEvent)->button() == Qt::LeftButton)
    GridMousePress(static_cast<QMouseEvent*>(AEvent)->position().toPoint(), AEvent->type() == QEvent::MouseButtonPress);
  else if (AWatched == MemoParams && AEvent->type() == QEvent::FocusOut &&
           MemoParams->toPlainText() != Store().FConnectionFieldPARAMS->AsString() && !Table().IsEmpty())
    SetCurrentField(Store().FConnectionFieldPARAMS, MemoParams->toPlainText());
  else if (AEvent->type() == QEvent::ContextMenu)
    // The three lists of recent values share their menu, which replaces the edit menu.
    for (TMyDBExitComboBox* box : {ComboBoxServer, ComboBoxDatabase, ComboBoxClientLibrary})
      if (AWatched == box->lineEdit())
      {
        // Tells ActionEditItemsExecute for which of the three boxes the shared menu was opened.
        ActionEditItems->setData(QVariant::fromValue(static_cast<QObject*>(box)));
        PopupMenuItems->popup(static_cast<QContextMenuEvent*>(AEvent)->globalPos());
        // Stopping the event here keeps the line edit from opening its own menu as well.
        return true;
      }
  return TBaseDialog::eventFilter(AWatched, AEvent);
}

void TConnectionDialog::GridMousePress(const QPoint& APos, bool APress)
{
  const QModelIndex index = Grid->View().indexAt(APos);
  // Null for a press beside the cells or on a group band, which then counts neither as a profile
  // click nor as a tick.
  const TDBGridColumn* column = index.isValid() && !Grid->IsGroupBandAt(APos) ? &Grid->Columns().Items(index.column()) : nullptr;
  FProfileClicked = column && column->Field() == Store().FConnectionFieldPROFILE;
  // The second press of a double click only tells where it was.
  if (!APress || !column || column->Field() != Store().FConnectionFieldCHECKBOX)
    return;
  TDataSet& table = Table();
  // Rows count from 0 and records from 1, so row 4 is record 5. The filter runs before the view
  // handles the press, so the record is moved here; otherwise the tick would go to the row that
  // was current before.
  table.SetRecNo(index.row() + 1);
  SetCurrentField(Store().FConnectionFieldCHECKBOX, !Store().FConnectionFieldCHECKBOX->AsBoolean());
}

// Stores a changed group and moves the row to its new place in the list. A table in browse state
// has no change pending, so merely passing through the box costs nothing.
void TConnectionDialog::GroupExit()
{
  TDataSet& table = Table();
  if (FClosed || table.IsEmpty() || table.State() == dsBrowse)
    return;
  // Read while the edited row is still current, as the row is looked up by it once the list has
  // been sorted and filled again.
  const QString guid = Store().FConnectionFieldGUID->AsString();
  try
  {
    // The list hears of the new group only once the row is back in place.
    const TControlsDisabled hold(table);
    Store().ConnectionPost();
    Resort();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    // After a failed post the row is neither sorted nor looked up again, and the edit stays open
    // with what was typed.
    return;
  }
  FillGroups();
  table.Locate(QStringLiteral("GUID"), guid);
}

void TConnectionDialog::ServerShowInTitleClicked()
{
  if (Table().IsEmpty())
    return;
  // Unlike SetCurrentField, this leaves the record in edit state; both fields are stored by the
  // next post, for example the one OK makes.
  TDataSet& table = Table();
  if (table.State() == dsBrowse)
    table.Edit();
  Store().FConnectionFieldSERVERSHOWINTITLE->SetAsBoolean(CheckBoxServerShowInTitle->isChecked());
  // The profile's name is in the title whenever the server's is not.
  Store().FConnectionFieldPROFILESHOWINTITLE->SetAsBoolean(true);
  // Shows or hides the profile's own title box, which depends on the server's.
  RefreshValidity();
}

void TConnectionDialog::ProtocolSelected(int AIndex)
{
  if (Table().IsEmpty() && Table().State() != dsInsert)
    return;
  TDataSet& table = Table();
  if (table.State() == dsBrowse)
    table.Edit();
  // The default port for the first two protocols: index 0 gives 3050 and index 1 the service name
  // gds_db. Any other index, such as 2, clears the port.
  const char* const ports[] = {"3050", "gds_db"};
  Store().FConnectionFieldPORT->SetAsString(AIndex >= 0 && AIndex < 2 ? QString::fromLatin1(ports[AIndex]) : QString());
  // Comes after the port is set, as it posts the record and so stores both fields together.
  SetCurrentField(Store().FConnectionFieldPROTOCOL, ComboBoxProtocol->currentText());
  // Also enables or disables the port box for the new protocol.
  RefreshLayout();
}

void TConnectionDialog::ColorSelected()
{
  // The box is disabled while the list shows no row, and there is then no record to take the
  // colour.
  if (!ColorBox->isEnabled())
    return;
  SetCurrentField(Store().FConnectionFieldCOLOR, ColorBox->ColorText());
  // Colour is not a column of the list, but GetCellParams paints the row in it, so the rows are
  // drawn again.
  Grid->View().viewport()->update();
}

void TConnectionDialog::SelectDatabaseFile()
{
  // Starts in the folder of the present path, with the default directory from the options given as
  // the alternative.
  if (SelectFileInto(*ComboBoxDatabase, this,
                     ExistingFolderOf(ComboBoxDatabase->currentText(), OptionsContainer()->GetConnectionDefaultDirectory()),
                     QLatin1String(DatabaseFileFilter), false))
  {
    SetCurrentField(Store().FConnectionFieldDATABASE, ComboBoxDatabase->currentText());
    ComboBoxDatabase->setFocus();
    ComboBoxDatabase->lineEdit()->selectAll();
    // A picked file can turn an invalid profile into a valid one, so the tone is judged again.
    RefreshValidity();
  }
}

void TConnectionDialog::SelectClientLibraryFile()
{
  // Whether a file was picked is told by comparing the text, so a cancelled choice, or the same
  // file again, leaves the record untouched.
  const QString before = ComboBoxClientLibrary->currentText();
  SelectClientLibrary(*ComboBoxClientLibrary, this);
  if (ComboBoxClientLibrary->currentText() != before)
  {
    SetCurrentField(Store().FConnectionFieldCLIENTLIBRARY, ComboBoxClientLibrary->currentText());
    ComboBoxClientLibrary->setFocus();
    ComboBoxClientLibrary->lineEdit()->selectAll();
  }
}

// Works on a copy of the box's entries in a dialog of its own, and puts them back only after OK.
// They reach the settings file with the other recent lists.
void TConnectionDialog::ActionEditItemsExecute()
{
  auto* box = qobject_cast<QComboBox*>(ActionEditItems->data().value<QObject*>());
  if (!box)
    return;
  const QString caption = box == ComboBoxServer ? QStringLiteral("Server")
                          : box == ComboBoxDatabase ? QStringLiteral("Database")
                                                    : QStringLiteral("Client library");
  TItemListDialog dialog(this);
  dialog.setWindowTitle(caption + QStringLiteral(" items"));
  for (int i = 0; i < box->count(); ++i)
    dialog.ListBox->addItem(box->itemText(i));
  if (dialog.ShowModal() != mrOk)
    return;
  // Clearing the box would lose the text of the current profile, so it is kept and set again
  // afterwards.
  const QString text = box->currentText();
  box->clear();
  for (int i = 0; i < dialog.ListBox->count(); ++i)
    box->addItem(dialog.ListBox->item(i)->text());
  box->setCurrentText(text);
}

// The shortcuts work in the whole window, so Ctrl+A also arrives while the user is typing. Outside
// the list's rows, or in its search panel, it selects the text of the focused editor, and
// unselecting does nothing; with the focus in the rows, both change the ticks.
void TConnectionDialog::ActionSelectAllExecute(bool AChecked)
{
  if (!Grid->isAncestorOf(QApplication::focusWidget()) || Grid->SearchPanel().isAncestorOf(QApplication::focusWidget()))
  {
    QWidget* focused = QApplication::focusWidget();
    if (!AChecked)
      return;
    if (auto* edit = qobject_cast<QLineEdit*>(focused))
      edit->selectAll();
    else if (auto* box = qobject_cast<QComboBox*>(focused); box && box->lineEdit())
      box->lineEdit()->selectAll();
    else if (auto* memo = qobject_cast<QPlainTextEdit*>(focused))
      memo->selectAll();
    return;
  }
  TDataSet& table = Table();
  {
    const TControlsDisabled hold(table);
    const TBookmark current = table.GetBookmark();
    // Walks the rows the filter lets through, so profiles hidden from the list keep their ticks. A
    // row that already stands as wanted is not posted again.
    for (table.First(); !table.Eof(); table.Next())
      if (Store().FConnectionFieldCHECKBOX->AsBoolean() != AChecked)
      {
        table.Edit();
        Store().FConnectionFieldCHECKBOX->SetAsBoolean(AChecked);
        table.Post();
      }
    if (current >= 0 && table.BookmarkValid(current))
      table.GotoBookmark(current);
  }
  // The AfterScroll handler stayed quiet while the controls were disabled, so the refresh is made
  // up for here.
  RefreshAfterMove();
}

// By last connect, descending, this gives "GROUP;LASTCONNECT DESC;PROFILE"; by profile,
// descending, "GROUP;PROFILE DESC". The groups stay ascending either way. ReadSettings compares
// this text with the order the table has, so the two must be spelled alike.
QString TConnectionDialog::SortOrder(bool ABySortLastConnect, bool ADescending)
{
  const QString desc = ADescending ? QStringLiteral(" DESC") : QString();
  return ABySortLastConnect ? QStringLiteral("GROUP;LASTCONNECT") + desc + QStringLiteral(";PROFILE")
                            : QStringLiteral("GROUP;PROFILE") + desc;
}

void TConnectionDialog::ApplySortOrder()
{
  TDataSet& table = Table();
  try
  {
    // An open edit is ended before the rows move. If that fails, the message is shown and the old
    // order stays.
    table.CheckBrowseMode();
    table.SetIndexFieldNames(SortOrder(ActionSortByLastConnect->isChecked(), ActionSortDescending->isChecked()));
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

// --- adding, deleting, dropping -------------------------------------------------------------

void TConnectionDialog::ActionAddExecute()
{
  try
  {
    // The record being edited is stored before a new one is begun. If that fails, nothing is added
    // and the cancel below drops the pending changes.
    PostTypedText();
    Store().AddNewConnection();
    Store().ConnectionPost();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    Table().Cancel();
  }
  RefreshLayout();
  RefreshAfterMove();
  EditProfile->setFocus();
}

void TConnectionDialog::ActionCloneExecute()
{
  TDataSet& table = Table();
  if (table.IsEmpty())
    return;
  // Made up front, because it serves twice: as the identity of the clone and to find the clone
  // again after sorting.
  const QString guid = QUuid::createUuid().toString(QUuid::WithBraces).toUpper();
  try
  {
    PostTypedText();
    Store().CloneConnection();
    // The copied record is still open here, so it gets a GUID of its own before it is posted. The
    // tick is not taken over, or OK would open the clone together with the original.
    Store().FConnectionFieldGUID->SetAsString(guid);
    Store().FConnectionFieldCHECKBOX->SetAsBoolean(false);
    Store().ConnectionPost();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    table.Cancel();
  }
  RefreshLayout();
  // A search still running could hide the clone from the lookup that follows.
  Grid->SearchPanel().CancelSearchFilter();
  table.Locate(QStringLiteral("GUID"), guid);
  RefreshAfterMove();
  EditProfile->setFocus();
}

void TConnectionDialog::ActionDefaultsExecute()
{
  // The defaults editor reads and writes the recent servers and client libraries in
  // the file; each side takes up the other's list so that neither drops what the other added.
  WriteSharedRecentLists();
  ConnectionDefaultListDialog()->ShowModal();
  // The result of ShowModal does not matter: the dialog changes the defaults table directly, so
  // what it left there is written however it was closed.
  Store().WriteDefaults();
  // Opened only after the dialog has closed, so the lists read from it include what the defaults
  // editor added.
  TIniFile ini(GetSettingsFileName(sfkIni));
  ReadRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer);
  ReadRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary);
}

void TConnectionDialog::WriteSharedRecentLists()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  WriteRecentList(ini, QLatin1String(SectionServerItems), *ComboBoxServer, false);
  WriteRecentList(ini, QLatin1String(SectionClientLibraryItems), *ComboBoxClientLibrary, true);
}

// Deletes the current profile without asking first, unlike DeleteRows. The controls are disabled
// meanwhile, and the list and the editors are refreshed once at the end.
void TConnectionDialog::ActionDeleteActiveExecute()
{
  TDataSet& table = Table();
  if (table.IsEmpty())
    return;
  {
    const TControlsDisabled hold(table);
    table.CheckBrowseMode();
    Store().DeleteConnection(true);
  }
  RefreshLayout();
  RefreshAfterMove();
}

void TConnectionDialog::DeleteRows(const QString& AQuestion, const std::function<bool()>& AMatches)
{
  if (!AskYesOrNo(AQuestion))
    return;
  TDataSet& table = Table();
  {
    const TControlsDisabled hold(table);
    table.CheckBrowseMode();
    table.First();
    // Deleting makes the following record current, so Next is called only after a row that stays.
    // With A and B matching in A B C, B is tested right after A has gone; a further Next would
    // skip it.
    while (!table.Eof())
      if (AMatches())
        table.Delete();
      else
        table.Next();
    // The walk ends behind the last row, so the first one is made current before the controls wake
    // up.
    table.First();
  }
  RefreshLayout();
  RefreshAfterMove();
}

QStringList TConnectionDialog::DroppedDatabaseFiles(const QStringList& APaths)
{
  QStringList files;
  const auto take = [&files](const QFileInfo& AFile) {
    // Only the last suffix counts, in any case: "DATA.FDB" is taken and "data.fdb.zip" is not. The
    // content of the file is not looked at.
    const QString suffix = QLatin1Char('.') + AFile.suffix().toLower();
    if (suffix == QLatin1String(".fdb") || suffix == QLatin1String(".gdb"))
      files << AFile.absoluteFilePath();
  };
  for (const QString& path : APaths)
  {
    const QFileInfo info(path);
    if (!info.isDir())
    {
      take(info);
      continue;
    }
    // A dropped folder gives the files directly in it, hidden ones included and sorted by name;
    // its subfolders are not entered.
    for (const QFileInfo& file : QDir(path).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
      take(file);
  }
  return files;
}

void TConnectionDialog::DropFiles(const QStringList& APaths)
{
  const QStringList files = DroppedDatabaseFiles(APaths);
  TDataSet& table = Table();
  try
  {
    table.CheckBrowseMode();
    for (const QString& file : files)
    {
      Store().AddNewConnection(file, true);
      // Each file is posted before the next is begun, so a failure ends the loop but keeps what
      // came before: if the third of five fails, two profiles have been added.
      Store().ConnectionPost();
    }
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    table.Cancel();
  }
  RefreshLayout();
  RefreshAfterMove();
}

void TConnectionDialog::dragEnterEvent(QDragEnterEvent* AEvent)
{
  // Any addresses are welcome at this point; dropEvent sorts out those that are not local files.
  if (AEvent->mimeData()->hasUrls())
  {
    // The files stay where they are, whatever the source offers.
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
  }
}

void TConnectionDialog::dragMoveEvent(QDragMoveEvent* AEvent)
{
  if (AEvent->mimeData()->hasUrls())
  {
    // Each move event carries an action of its own, so the copy is set here again.
    AEvent->setDropAction(Qt::CopyAction);
    AEvent->accept();
  }
}

void TConnectionDialog::dropEvent(QDropEvent* AEvent)
{
  QStringList paths;
  for (const QUrl& url : AEvent->mimeData()->urls())
    if (url.isLocalFile())
      paths << url.toLocalFile();
  AEvent->setDropAction(Qt::CopyAction);
  AEvent->accept();
  // The list is empty when nothing local was dropped; no profile is added then.
  DropFiles(paths);
}

// --- OK -------------------------------------------------------------------------------------------

void TConnectionDialog::ActionOKExecute()
{
  // Each early return below leaves the window open, so no result may stand before done sets one.
  setResult(mrNone);
  // Takes the focus out of the editor in use, so what is done on leaving it, such as GroupExit,
  // happens before the record is read.
  ButtonOK->setFocus();
  TDataSet& table = Table();
  try
  {
    // A text already stored when the memo lost the focus compares equal here and is not posted a
    // second time.
    if (MemoParams->toPlainText() != Store().FConnectionFieldPARAMS->AsString() && !table.IsEmpty())
      SetCurrentField(Store().FConnectionFieldPARAMS, MemoParams->toPlainText());
    Store().ConnectionPost();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  // An empty message means that the value is there. The text on show is checked, and the first one
  // missing is reported.
  const std::pair<QWidget*, QString> required[] = {
    {EditProfile, Trim(EditProfile->text()).isEmpty() ? QStringLiteral("Enter profile.") : QString()},
    {ComboBoxDatabase, Trim(ComboBoxDatabase->currentText()).isEmpty() ? QStringLiteral("Enter database.") : QString()}};
  for (const auto& [control, message] : required)
    if (!message.isEmpty())
    {
      ShowErrorMessage(message);
      // The page is brought to the front first, as a control on a hidden page cannot take the
      // focus.
      PageControl->SetActivePage(TabSheetConnection);
      control->setFocus();
      return;
    }

  // Kept as bookmarks and not as row numbers, because the rows are edited and posted below.
  // Without any tick the current row is the one opened.
  std::vector<TBookmark> rows;
  for (int row = 0; row < table.RecordCount(); ++row)
    if (table.RecordValue(row, Store().FConnectionFieldCHECKBOX->Index()).toBool())
      rows.push_back(table.RowBookmark(row));
  if (rows.empty())
    rows.push_back(table.GetBookmark());
  std::vector<std::unique_ptr<TConnection>> connections;
  try
  {
    const TControlsDisabled hold(table);
    // All connections are made before any row is stamped. If one cannot be made, no row gets a new
    // LASTCONNECT, and the local list frees those already made.
    for (const TBookmark row : rows)
    {
      table.GotoBookmark(row);
      connections.push_back(CreateConnection(table));
    }
    // One time for all rows, so profiles opened together tie in the order by last connect and then
    // follow by name.
    const QDateTime now = QDateTime::currentDateTime();
    for (const TBookmark row : rows)
    {
      table.GotoBookmark(row);
      table.Edit();
      Store().FConnectionFieldLASTCONNECT->SetAsDateTime(now);
      table.Post();
    }
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return;
  }
  // Handed over only when every step has succeeded, so after an error the caller's list is
  // unchanged.
  if (FConnections)
    for (auto& connection : connections)
      FConnections->push_back(std::move(connection));
  done(mrOk);
}

// A window that has closed but is not deleted yet is not handed out again, as its data source is
// already detached. Once it is deleted, the QPointer is null and a new window is made as well.
TConnectionDialog* ConnectionDialog()
{
  static QPointer<TConnectionDialog> dialog;
  if (!dialog || dialog->Closed())
    dialog = new TConnectionDialog(ActiveOwner());
  return dialog;
}
