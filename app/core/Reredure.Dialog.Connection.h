#pragma once

#include "controls/MyControl.ComboBox.h"
#include "controls/RoRuvazo.Dialog.Base.h"
#include "platform/DataSource.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QCompleter;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class QScrollArea;
class QSplitter;
class QToolButton;
class TAction;
class TConnection;
class TDataSet;
class TDBGridColumn;
struct TDBGridCellParams;
class TField;
class TIniFile;
class TMainDataModule;
class TMyDBEdit;
class TMyDBGrid;
class TMyPageControl;
class TMySideBar;
class TTabSheet;

// A data-aware, editable combo box that tells its owner when the focus has left it, after
// it has written its text into its field. Its completer, which completes a typed text from
// the items as Qt's own does, is made when the box is first entered or typed in: the
// window has four such boxes, and their completers and drop-down lists were a tenth of
// its opening. Until then the box holds AStandIn, a completer without a model that the
// window's boxes share, so that Qt makes none of its own.
class TMyDBExitComboBox : public TMyDBComboBox
{
public:
  TMyDBExitComboBox(QWidget* AParent, QCompleter& AStandIn);

  std::function<void()> OnExit;

protected:
  void focusInEvent(QFocusEvent* AEvent) override;
  void focusOutEvent(QFocusEvent* AEvent) override;
  void keyPressEvent(QKeyEvent* AEvent) override;
  void inputMethodEvent(QInputMethodEvent* AEvent) override;

private:
  void MakeCompleter();

  bool FCompleterMade = false;
};

// The "Connections" window: the profiles of the connection store listed by group with a
// search, the current profile edited in bound controls, and the profiles to open chosen
// by their check boxes or as the current one. Whatever was edited is written to the
// settings file when the window closes, by OK or by Cancel.
class TConnectionDialog : public TBaseDialog
{
public:
  explicit TConnectionDialog(QWidget* AOwner);
  ~TConnectionDialog() override;

  // Shows the window modally with the profile of AGUID (may be empty) current. True when
  // the user confirmed: AConnections then holds one new connection per checked profile
  // in list order, or for the current profile when none is checked.
  bool Execute(std::vector<std::unique_ptr<TConnection>>& AConnections, const QString& AGUID);
  // Hides the window, writes the store, lifts the filter of hidden profiles, saves the
  // window's settings and frees the window.
  void done(int AResult) override;
  // The window has closed and waits to be freed.
  bool Closed() const noexcept { return FClosed; }

  // The order of the profiles: by profile, or by last connect with the newest first
  // when descending.
  static QString SortOrder(bool ABySortLastConnect, bool ADescending);
  // A profile that cannot be opened: no database, or a database file missing on this
  // computer (the server is blank, "localhost" or "127.0.0.1").
  static bool IsInvalidConnection(const QString& AServer, const QString& ADatabase);
  // The database files of the dropped paths: each file itself, and the files directly
  // inside each folder, whose extension is ".fdb" or ".gdb".
  static QStringList DroppedDatabaseFiles(const QStringList& APaths);
  // Adds a profile for each database file among the dropped paths.
  void DropFiles(const QStringList& APaths);

  QToolButton* ButtonMenu = nullptr;
  QMenu* PopupMenuMain = nullptr;
  QMenu* PopupMenuImport = nullptr;
  QMenu* PopupMenuGrid = nullptr;
  QMenu* PopupMenuDelete = nullptr;
  QMenu* PopupMenuItems = nullptr;
  QMenu* PopupMenuColor = nullptr;
  TMySideBar* SideBar = nullptr;
  TAction* ActionAdd = nullptr;
  TAction* ActionClone = nullptr;
  TAction* ActionDelete = nullptr;
  TAction* ActionDefaults = nullptr;
  QAction* ActionAddConnection = nullptr;
  QAction* ActionCloneConnection = nullptr;
  QAction* ActionDeleteConnection = nullptr;
  QAction* ActionConnectionDefaults = nullptr;
  QAction* ActionExport = nullptr;
  QAction* ActionImportDBeaver = nullptr;
  QAction* ActionImportReredure = nullptr;
  QAction* ActionImportInterbaseQuery = nullptr;
  QAction* ActionSortByLastConnect = nullptr;
  QAction* ActionSortByProfile = nullptr;
  QAction* ActionSortAscending = nullptr;
  QAction* ActionSortDescending = nullptr;
  QAction* ActionSelectAll = nullptr;
  QAction* ActionUnselectAll = nullptr;
  QAction* ActionDeleteActive = nullptr;
  QAction* ActionDeleteSelected = nullptr;
  QAction* ActionDeleteInvalid = nullptr;
  QAction* ActionEditItems = nullptr;
  QAction* ActionClearColor = nullptr;
  TMyDBGrid* Grid = nullptr;
  QSplitter* Splitter = nullptr;
  TMyPageControl* PageControl = nullptr;
  TTabSheet* TabSheetConnection = nullptr;
  TTabSheet* TabSheetOptions = nullptr;
  QScrollArea* ScrollBoxConnection = nullptr;
  QScrollArea* ScrollBoxOptions = nullptr;
  TMyDBEdit* EditProfile = nullptr;
  QCheckBox* CheckBoxProfileShowInTitle = nullptr;
  TMyColorComboBox* ColorBox = nullptr;
  TMyDBExitComboBox* ComboBoxGroup = nullptr;
  TMyDBExitComboBox* ComboBoxServer = nullptr;
  QCheckBox* CheckBoxServerShowInTitle = nullptr;
  TMyDBComboBox* ComboBoxProtocol = nullptr;
  TMyDBEdit* EditPort = nullptr;
  TMyDBExitComboBox* ComboBoxDatabase = nullptr;
  QToolButton* ButtonDatabase = nullptr;
  TMyDBExitComboBox* ComboBoxClientLibrary = nullptr;
  QToolButton* ButtonClientLibrary = nullptr;
  TMyDBComboBox* ComboBoxCharset = nullptr;
  TMyDBComboBox* ComboBoxSQLDialect = nullptr;
  TMyDBEdit* EditUsername = nullptr;
  TMyDBEdit* EditPassword = nullptr;
  QCheckBox* CheckBoxSavePassword = nullptr;
  TMyDBEdit* EditRole = nullptr;
  QPlainTextEdit* MemoParams = nullptr;
  QCheckBox* CheckBoxTrustedAuthentication = nullptr;
  QCheckBox* CheckBoxNoDBTriggers = nullptr;
  QCheckBox* CheckBoxConnectPrompt = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

protected:
  void FormShow() override;
  bool event(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;
  void dragEnterEvent(QDragEnterEvent* AEvent) override;
  void dragMoveEvent(QDragMoveEvent* AEvent) override;
  void dropEvent(QDropEvent* AEvent) override;

private:
  void CreateMenus();
  void CreateEditors(QWidget& AConnectionPage, QWidget& AOptionsPage);
  void BindControls();
  TMainDataModule& Store() const;
  TDataSet& Table() const;

  void ActionOKExecute();
  void ActionAddExecute();
  void ActionCloneExecute();
  void ActionDefaultsExecute();
  void WriteSharedRecentLists();
  void ActionDeleteActiveExecute();
  // Deletes, after the question, every row that AMatches, the controls held meanwhile.
  void DeleteRows(const QString& AQuestion, const std::function<bool()>& AMatches);
  void ActionSelectAllExecute(bool AChecked);
  void ActionEditItemsExecute();
  void SelectDatabaseFile();
  void SelectClientLibraryFile();
  void ApplySortOrder();
  void ProtocolSelected(int AIndex);
  void ServerShowInTitleClicked();
  void ColorSelected();
  void GroupExit();
  void GridMousePress(const QPoint& APos, bool APress);
  // Edits and posts one field of the current row.
  void SetCurrentField(TField* AField, const QVariant& AValue);
  // Posts the current row with what was typed into the edit that has the focus: the
  // side bar's buttons, the menus and the keys leave the focus there.
  void PostTypedText();

  // What changes with the rows: their order, the group list, the port, the delete
  // commands; ApplyLayout all but the order.
  void RefreshLayout();
  void ApplyLayout();
  void Resort();
  void FillGroups();
  void RefreshColorBox();
  void RefreshValidity();
  void RefreshAfterMove();
  void LoadUnboundControls();
  void UpdateDeleteActions();
  void UpdateReadOnly();
  bool CurrentRowInvalid() const;
  bool RowInvalid(int ARow) const;
  void GetCellParams(int ARow, const TDBGridColumn& AColumn, TDBGridCellParams& AParams) const;

  void ReadSettings();
  void WriteSettings(TIniFile& AIni);

  TDataSource FDataSource;
  std::vector<std::unique_ptr<TConnection>>* FConnections = nullptr;
  QString FGUID;
  bool FProfileClicked = false;
  bool FClosed = false;
  bool FLoading = false;
  std::function<void(TDataSet&)> FSavedAfterScroll;
  QMetaObject::Connection FGridFocus;
};

// The window, made on first use; it frees itself once it has closed, so that the next
// call makes a fresh one.
TConnectionDialog* ConnectionDialog();
