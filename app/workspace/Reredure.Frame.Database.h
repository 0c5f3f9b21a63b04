#pragma once

#include <QFrame>
#include <QPointer>
#include <QString>
#include <QToolButton>
#include <QVariant>
#include <vector>

class QHelpEvent;
class QLabel;
class QMenu;
class QScrollArea;
class QSplitter;
class TAction;
class TConnection;
class TDataSource;
class TDatabaseBaseFrame;
class TEncoding;
class TField;
class TIBCQuery;
class TMemTable;
class TMyDBGrid;
class TMyPanel;

// The description of an object as the object list reads it: the bytes the database keeps
// (the metadata's UTF-8: read in a narrower connection character set, one description
// that set cannot hold failed the whole list), as text; null when there is none or the
// bytes are no UTF-8.
QVariant ListedComment(const TField& AComment);

// The look of a grid listing objects grouped by kind ("POS") with a search on "NAME":
// read-only rows, group rows, filtering as the user types, AMenu as its pop-up.
void SetUpObjectListGrid(TMyDBGrid& AGrid, QMenu* AMenu);

// A button of the workspace's quick-access bar: one opened object, known by its caption
// (the object's name) and image index (the object's kind), holding the object's frame
// once the frame has been shown.
class TQuickAccessButton : public QToolButton
{
public:
  explicit TQuickAccessButton(QWidget* AOwner);
  ~TQuickAccessButton() override;

  TAction* Action() const noexcept { return FAction; }
  int ImageIndex() const;
  TDatabaseBaseFrame* DatabaseBaseFrame() const noexcept { return FDatabaseBaseFrame; }
  void SetDatabaseBaseFrame(TDatabaseBaseFrame* AValue) { FDatabaseBaseFrame = AValue; }
  // Fits the width to the caption, the image and the close glyph.
  void SetWidth();
  // Where the close glyph is drawn, left of the menu arrow; a click there closes the
  // button as the middle button does.
  QRect CloseGlyphRect() const;

  std::function<void(TQuickAccessButton& ASender)> OnMouseEnter;
  std::function<void(TQuickAccessButton& ASender)> OnCloseButtonClick;

protected:
  void enterEvent(QEnterEvent* AEvent) override;
  void contextMenuEvent(QContextMenuEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

private:
  void CloseButtonClick();

  TAction* FAction;
  TDatabaseBaseFrame* FDatabaseBaseFrame = nullptr;
  QPoint FDragStart;
  bool FDragArmed = false;
  bool FCloseArmed = false;
};

// The object workspace of one connection tab: on the left the database's objects grouped
// by kind, with a search; on the right a bar of buttons, one per opened object, and
// under it the frame of the object whose button is down. Frames are made on the first
// showing of their object and kept until their button is closed.
class TDatabaseFrame : public QFrame
{
public:
  TDatabaseFrame(QWidget* AOwner, TConnection* AConnection, TIBCQuery* ADBObjectsQuery);
  ~TDatabaseFrame() override;

  void SetVisible(bool AVisible);
  void SetOptions();
  void CloseQueries();
  // Asks every open table's and view's data page about its pending row changes, the last
  // opened first; false when a commit failed. Given ACancelled, each question offers
  // Cancel too, which keeps the changes of that page and of those not asked yet.
  bool AskEndOpenWork(bool* ACancelled = nullptr);
  // (Re)fills the object list from the database.
  void GetConnectionItems();
  // Opens the object of that exact name, refilling the list once when it is not there
  // but would be then; an empty name opens nothing.
  // With a kind (the list's POS), the object of that kind goes before another of the
  // same name: a constraint and its index share theirs.
  void SelectDBObject(const QString& AObjectName, int AKind = -1);

  // The object-list SQL, with or without the parts that need Firebird 3.
  QString GetObjectsSQL(bool AFB3Parts) const;
  static int ObjectImageIndex(int APos) { return APos < 20 ? APos + 21 : APos + 57; }
  // The kind code (POS) that ObjectImageIndex gives the image of.
  static int ObjectKindOfImage(int AImageIndex) { return AImageIndex < 77 ? AImageIndex - 21 : AImageIndex - 57; }

  // The buttons in the order they were added, and the current and hovered ones.
  const std::vector<TQuickAccessButton*>& Buttons() const noexcept { return FButtons; }
  TQuickAccessButton* PreviousQuickAccessButton() const noexcept { return FPreviousQuickAccessButton; }
  TQuickAccessButton* SelectedQuickAccessButton() const { return FSelectedQuickAccessButton; }
  // The buttons in the bar's order, left to right.
  std::vector<TQuickAccessButton*> ButtonsInBarOrder() const;

  // Opens the object of the list's current row.
  void OpenObject();
  void PanelButtonsClick(TQuickAccessButton& AButton);
  void ActionCloseExecute();
  void ActionCloseAllExecute() { CloseObjectFrames(true, true); }
  void ActionCloseAllOtherExecute() { CloseObjectFrames(false, true); }
  void ActionRefreshObjectExecute();
  void ActionShowSQLEditorExecute();
  void ButtonObjectMouseEnter(TQuickAccessButton& AButton) { FSelectedQuickAccessButton = &AButton; }
  // Rebuilds the all-objects menu: by image index, then by caption regardless of case;
  // each item shows the object of its own button.
  void PopupMenuButtonsPopup();
  // A dragged button dropped at the point of PanelButtons.
  void ButtonDragDrop(TQuickAccessButton& ASource, const QPoint& APos);

  TMyDBGrid* DBGrid = nullptr;
  QSplitter* Splitter = nullptr;
  TMyPanel* PanelContent = nullptr;
  QLabel* LabelContent = nullptr;
  TMyPanel* PanelFrame = nullptr;
  TMyPanel* PanelPageScrollerObjects = nullptr;
  QScrollArea* PageScrollerObjects = nullptr;
  QWidget* PanelButtons = nullptr;
  QToolButton* SpeedButtonAllObjects = nullptr;
  TMyPanel* PanelObject = nullptr;
  TMemTable* MemTable = nullptr;
  TDataSource* DataSource = nullptr;
  TAction* ActionRefreshObject = nullptr;
  TAction* ActionClose = nullptr;
  TAction* ActionCloseAll = nullptr;
  TAction* ActionCloseAllOther = nullptr;
  TAction* ActionShowSQLEditor = nullptr;
  QMenu* PopupMenuButton = nullptr;
  QMenu* PopupMenuButtons = nullptr;
  QMenu* PopupMenuGrid = nullptr;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void CreateList();
  void CreateContent();
  void CreateActions();
  void HookGrid();
  void ReadGridWidth();
  void WriteGridWidth();
  // Fills the list from the query; the rows read stay when reading fails.
  void FillList();
  void BindFields();
  // Whether the list, read again now, would still hold the object of that kind code (of
  // any kind for -1) and name; true when the database cannot say.
  bool ObjectStillListed(int APos, const QString& AName);
  void ActivateButton(TQuickAccessButton& AButton);
  // Gives the buttons their places in the bar now, and the bar its scroll range.
  void LayOutBar();
  void ShowObjectFrame(TQuickAccessButton& AButton);
  // The table's or view's data page asks about its pending row changes; false when the
  // commit failed.
  static bool EndOpenWork(TDatabaseBaseFrame& AFrame, bool* ACancelled = nullptr);
  // Frees the button's frame. With AKeepRefused its pending row changes are asked about
  // first, and a commit that fails keeps the frame with its changes: false.
  bool FreeObjectFrame(TQuickAccessButton& AButton, bool AKeepRefused);
  // Frees the frames, the last opened first; with AKeepRefused closing stops at a frame
  // whose commit failed.
  void CloseObjectFrames(bool AAll, bool AKeepRefused);
  void RemoveButton(TQuickAccessButton& AButton);
  void UpdateBarVisible();
  void SetActionsEnabled(bool AEnabled);
  QString DecodedComment(int ARow) const;
  void ShowCommentHint(QHelpEvent& AEvent);

  TConnection* FConnection;
  QString FProfileName;
  TIBCQuery* FDBObjectsQuery;
  TField* FMemTablePOSField = nullptr;
  TField* FMemTableDATAField = nullptr;
  TField* FMemTableNAMEField = nullptr;
  TField* FMemTableRELATION_TYPEField = nullptr;
  TField* FMemTableCOMMENTField = nullptr;
  TQuickAccessButton* FPreviousQuickAccessButton = nullptr;
  QPointer<TQuickAccessButton> FSelectedQuickAccessButton;
  std::vector<TQuickAccessButton*> FButtons;
  std::vector<TAction*> FActions;
  // The rows of each kind code, for the group bands.
  std::vector<int> FGroupCounts;
  // The list was read with the parts that need Firebird 3.
  bool FListFB3Parts = false;
};
