/*
 * Shows the objects of one connection: a grouped, searchable list on the left, and on the right a
 * bar of buttons over the frame of the current object. FillList copies the catalogue query into
 * MemTable, which feeds the grid; a double-click, Enter or SelectDBObject leads to OpenObject,
 * which finds or adds a button, and ShowObjectFrame creates that button's frame when it is first
 * needed. FButtons holds the open buttons in opening order and FPreviousQuickAccessButton the
 * current one. Closing ends the frame's work first, then frees the frame, and removes the button
 * last.
 */
#include "app/workspace/Reredure.Frame.Database.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Object.h"
#include "app/workspace/Reredure.Frame.Database.Queries.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.Views.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/Color.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSet.FieldDefs.h"
#include "platform/DataSource.h"
#include "platform/Encoding.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"
#include "platform/MemTable.h"
#include "platform/Skin.h"
#include "platform/Trim.h"

#include <QApplication>
#include <QCollator>
#include <QContextMenuEvent>
#include <QDrag>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QCursor>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QPainter>
#include <QScopeGuard>
#include <QScrollArea>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// Marks a drag as one of the bar's buttons. The data under it is empty; the button itself comes
// from the event's source.
const char DragMimeType[] = "application/x-reredure-quick-access-button";
const char NoObjectCaption[] = "Select the database object from the tree on the left";
// The list's width while the settings file holds none for the profile.
constexpr int DesignGridWidth = 250;
// POS comes first so that the rows of one group stand together, as the grid's grouping on POS
// needs; within a group the order is by DATA and then by name.
const char ListOrder[] = "POS;DATA;NAME";
// Image of a user table that is a global temporary table (relation types 4 and 5).
constexpr int GlobalTemporaryTableImage = 68;
constexpr int RefreshImage = 39;

// Holds a widget's painting until it goes, then repaints the widget once.
class TRedrawLock
{
public:
  explicit TRedrawLock(QWidget& AWidget) : FWidget(AWidget), FWasEnabled(AWidget.updatesEnabled())
  {
    FWidget.setUpdatesEnabled(false);
  }
  ~TRedrawLock()
  {
    // Locks nest. OpenObject holds one and calls PanelButtonsClick, which takes another: the inner
    // one found painting already off, so it leaves it off, and the outer one alone repaints.
    if (!FWasEnabled)
      return;
    FWidget.setUpdatesEnabled(true);
    FWidget.update();
  }
  TRedrawLock(const TRedrawLock&) = delete;
  TRedrawLock& operator=(const TRedrawLock&) = delete;

private:
  // A reference: the widget must outlive the lock.
  QWidget& FWidget;
  bool FWasEnabled;
};

// A hidden object frame keeps its painting off on its own account: the workspace's redraw
// lock, which would otherwise walk every widget of every open frame, then passes it by.
void HideObjectFrame(TDatabaseBaseFrame& AFrame)
{
  AFrame.SetVisible(false);
  AFrame.setUpdatesEnabled(false);
}

// Under a redraw lock, the frame paints when the lock ends.
void RevealObjectFrame(TDatabaseBaseFrame& AFrame)
{
  // Undoes both halves of HideObjectFrame. A frame made visible without this line would stay
  // unpainted.
  AFrame.setUpdatesEnabled(true);
  AFrame.SetVisible(true);
}

QString TrimRight(const QString& AText)
{
  // Cuts plain spaces at the end and nothing else: "ab  " has size 4, end stops at 2 and "ab" is
  // left. A text of spaces alone becomes empty; leading spaces and tabs stay.
  qsizetype end = AText.size();
  while (end > 0 && AText.at(end - 1) == QLatin1Char(' '))
    --end;
  return AText.left(end);
}

// The selected row is drawn in the highlight only while the list has the focus; otherwise
// it is darkened and keeps the list's own text colours, which read in light skins too.
bool DrawnHighlighted(const QWidget& AGrid, const TDBGridCellParams& AParams)
{
  // isAncestorOf does not count the grid as its own ancestor, so the focus must be on a widget
  // inside it.
  return AParams.Selected && AGrid.isAncestorOf(QApplication::focusWidget());
}

QString ReplaceFirst(QString AText, const QString& AMarker, const QString& AReplacement)
{
  // A text without the marker comes back unchanged, and later occurrences of the marker stay as
  // they are.
  if (const qsizetype at = AText.indexOf(AMarker); at >= 0)
    AText.replace(at, AMarker.size(), AReplacement);
  return AText;
}

// The frame of an object by its button's image index: user objects 21 to 34, system
// objects 77 to 90, each the kind code plus 21 or 77.
TDatabaseBaseFrame* CreateObjectFrame(int AImageIndex, TDatabaseFrame& AOwner, TConnection* AConnection,
                                      const QString& AObjectName)
{
  // Both ranges fall on the same codes: images 21 and 77 both give 0, and 34 and 90 both give 13,
  // so a system object gets the same frame class as a user object of its kind.
  const auto kind = TDBObjectType(AImageIndex >= 77 ? AImageIndex - 77 : AImageIndex - 21);
  // A template lambda, so the class can be named per case while the three arguments are written
  // once; it has to be called through operator() to pass the type.
  const auto create = [&]<class T>() -> TDatabaseBaseFrame* {
    return TDatabaseBaseFrame::Create<T>(&AOwner, AConnection, AObjectName);
  };
  switch (kind)
  {
  case otTable: return create.operator()<TDatabaseTablesFrame>();
  case otView: return create.operator()<TDatabaseViewsFrame>();
  case otProcedure: return create.operator()<TDatabaseProceduresFrame>();
  case otFunction: return create.operator()<TDatabaseFunctionsFrame>();
  case otPackage: return create.operator()<TDatabasePackagesFrame>();
  case otTrigger: return create.operator()<TDatabaseTriggersFrame>();
  case otSequence: return create.operator()<TDatabaseSequencesFrame>();
  case otException: return create.operator()<TDatabaseExceptionsFrame>();
  case otRole: return create.operator()<TDatabaseRolesFrame>();
  case otDomain: return create.operator()<TDatabaseDomainsFrame>();
  case otIndex: return create.operator()<TDatabaseIndicesFrame>();
  case otConstraint: return create.operator()<TDatabaseConstraintsFrame>();
  case otUDF: return create.operator()<TDatabaseUDFsFrame>();
  case otCollation: return create.operator()<TDatabaseCollationsFrame>();
  // Kinds without a class of their own share one frame class, which is therefore told the kind as
  // well.
  default: return TDatabaseBaseFrame::Create<TDatabaseObjectFrame>(&AOwner, AConnection, AObjectName, kind);
  }
}

} // namespace

// The comment as the list stores it. Both a null field and bytes for which StoredText returns no
// text give a null value, so such a comment does not stop the list from being read.
QVariant ListedComment(const TField& AComment)
{
  if (AComment.IsNull())
    return QVariant();
  const std::optional<QString> text = StoredText(AComment.AsBytes());
  return text ? QVariant(*text) : QVariant();
}

// The settings a list of objects needs, whatever table feeds it: the table must have the fields
// POS, for the groups, and NAME, for the search.
void SetUpObjectListGrid(TMyDBGrid& AGrid, QMenu* AMenu)
{
  AGrid.setMinimumSize(150, 100);
  AGrid.SetOptions(TDBGridOptions{dgRowSelect, dgAlwaysShowSelection});
  AGrid.SetReadOnly(true);
  AGrid.SetGroupFieldName(QStringLiteral("POS"));
  AGrid.SetGroupRowHeight(19);
  AGrid.SetSearchPanelVisible(true);
  AGrid.SearchPanel().SetFilterOnTyping(true);
  AGrid.SetFilterRowVisible(false);
  // The search looks at the names alone; the group captions and comments do not match.
  AGrid.SetSearchColumns({QStringLiteral("NAME")});
  AGrid.SetPopupMenu(AMenu);
  AGrid.View().horizontalHeader()->setStretchLastSection(true);
}

// TQuickAccessButton

TQuickAccessButton::TQuickAccessButton(QWidget* AOwner)
  : QToolButton(AOwner)
  , FAction(new TAction(this))
{
  FAction->setCheckable(true);
  FAction->SetGroupIndex(1);
  // From here on the button takes its text, icon and checked state from the action, so callers set
  // those on Action() and not on the button.
  setDefaultAction(FAction);
  // The caption runs the action and the arrow opens the menu.
  setPopupMode(QToolButton::MenuButtonPopup);
  setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  setAutoRaise(true);
  // A click on the bar leaves the keyboard focus where it was.
  setFocusPolicy(Qt::NoFocus);
  setIconSize(QSize(16, 16));
  // Without tracking, Qt reports moves only while a mouse button is down, and the close glyph
  // would not be redrawn as the pointer passes over it.
  setMouseTracking(true);
  SetSkinSection(*this, QStringLiteral("ACCESS_BUTTON"));
}

TQuickAccessButton::~TQuickAccessButton() = default;

// More than a picture: CreateObjectFrame derives the object's kind from this number, and
// OpenObject tells objects of the same name apart by it.
int TQuickAccessButton::ImageIndex() const
{
  return FAction->ImageIndex();
}

namespace {

// The room the close glyph takes at the right of the caption, and the glyph's size.
int CloseGlyphRoom()
{
  return TSkinManager::ScaleByDefault(14);
}

int CloseGlyphSize()
{
  return TSkinManager::ScaleByDefault(8);
}

} // namespace

void TQuickAccessButton::SetWidth()
{
  const int margins = contentsMargins().left() + contentsMargins().right();
  // With no scaling, a caption 60 wide and an image 16 wide give 60 + 16 + 30 + 14 = 120, plus the
  // margins. The width is fixed, so the text must be set before the call, and a changed text needs
  // another call.
  setFixedWidth(fontMetrics().horizontalAdvance(text()) + VirtualImageListSmall().Width() +
                TSkinManager::ScaleByDefault(30) + CloseGlyphRoom() + margins);
}

QRect TQuickAccessButton::CloseGlyphRect() const
{
  // The rectangle comes from the style's button part, which leaves out the menu arrow. QRect's
  // right edge is the last pixel inside, hence the + 1: for a button over pixels 0 to 99, a room
  // of 14 and a size of 8, the left edge is 100 - 14 + 3 = 89, so 3 pixels stay free on either
  // side. Painting and mouse handling both use this rectangle.
  QStyleOptionToolButton option;
  initStyleOption(&option);
  const QRect button = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
  const int size = CloseGlyphSize();
  const int room = CloseGlyphRoom();
  return QRect(button.right() + 1 - room + (room - size) / 2, button.top() + (button.height() - size) / 2, size, size);
}

void TQuickAccessButton::paintEvent(QPaintEvent*)
{
  QStylePainter painter(this);
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // The style would read a single "&" as a mnemonic mark and not draw it; doubled, "A&B" shows as
  // it is.
  option.text.replace(QLatin1Char('&'), QLatin1String("&&"));
  // A copy without text and icon draws the bare button over the full width, since the second
  // drawing is clipped.
  QStyleOptionToolButton bevel = option;
  bevel.text.clear();
  bevel.icon = QIcon();
  painter.drawComplexControl(QStyle::CC_ToolButton, bevel);
  // The caption and image once more, left-aligned and kept out of the glyph's room: drawn by
  // the style, they keep the colours it gives this state.
  QRect caption = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this);
  caption.setRight(caption.right() - CloseGlyphRoom());
  painter.save();
  painter.setClipRect(caption);
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  painter.restore();

  // Half a pixel inwards on each side, so the line ends lie on pixel centres.
  const QRectF glyph = QRectF(CloseGlyphRect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QColor color = palette().color(foregroundRole());
  // The glyph is paler unless the pointer is over it; the cursor is asked at paint time, so
  // mouseMoveEvent has nothing to store and just asks for a repaint.
  if (!underMouse() || !CloseGlyphRect().contains(mapFromGlobal(QCursor::pos())))
    color.setAlpha(170);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(color, TSkinManager::ScaleByDefault(2) * 0.75, Qt::SolidLine, Qt::RoundCap));
  painter.drawLine(glyph.topLeft(), glyph.bottomRight());
  painter.drawLine(glyph.topRight(), glyph.bottomLeft());
}

// Asks the owner to close this button. It is used by the middle button and by the close glyph, and
// does nothing without a handler.
void TQuickAccessButton::CloseButtonClick()
{
  if (!OnCloseButtonClick)
    return;
  // The handler frees this button: it runs after the mouse event is over, and not at all
  // when the button went meanwhile.
  QMetaObject::invokeMethod(
    this,
    [this] {
      // The owner hears first which button is meant: the close handler TDatabaseFrame installs
      // ignores its argument and lets ActionCloseExecute choose the button.
      if (OnMouseEnter)
        OnMouseEnter(*this);
      OnCloseButtonClick(*this);
    },
    Qt::QueuedConnection);
}

void TQuickAccessButton::enterEvent(QEnterEvent* AEvent)
{
  QToolButton::enterEvent(AEvent);
  if (OnMouseEnter)
    OnMouseEnter(*this);
}

void TQuickAccessButton::contextMenuEvent(QContextMenuEvent* AEvent)
{
  // The button's menu is its pop-up menu too, not only the drop-down of its arrow.
  if (menu())
    menu()->exec(AEvent->globalPos());
}

void TQuickAccessButton::mousePressEvent(QMouseEvent* AEvent)
{
  // Ctrl with a button starts a drag that reorders the bar; the middle button closes, and
  // so does a left click on the close glyph, once the button is released over it.
  if (AEvent->button() == Qt::MiddleButton)
  {
    CloseButtonClick();
    return;
  }
  if (AEvent->button() == Qt::LeftButton && !AEvent->modifiers().testFlag(Qt::ControlModifier) &&
      CloseGlyphRect().contains(AEvent->position().toPoint()))
  {
    // The base class does not see this press, so pressing the glyph neither activates the object
    // nor shows the button as pressed. The matching release is kept from it too.
    FCloseArmed = true;
    return;
  }
  // A press with Ctrl is also kept from the base class, so it does not activate the object even if
  // no drag follows.
  FDragArmed = AEvent->modifiers().testFlag(Qt::ControlModifier);
  FDragStart = AEvent->position().toPoint();
  if (!FDragArmed)
    QToolButton::mousePressEvent(AEvent);
}

void TQuickAccessButton::mouseMoveEvent(QMouseEvent* AEvent)
{
  // The glyph is drawn stronger under the pointer.
  update(CloseGlyphRect());
  // The distance is the sum of both directions: with a start distance of 10, a move of 6 across
  // and 4 down begins the drag. Shorter moves go on to the base class.
  if (!FDragArmed || (AEvent->position().toPoint() - FDragStart).manhattanLength() < QApplication::startDragDistance())
  {
    QToolButton::mouseMoveEvent(AEvent);
    return;
  }
  // Disarmed before the drag, because exec returns only when the drag is over, and the release
  // that ended it may not reach this button.
  FDragArmed = false;
  auto* drag = new QDrag(this);
  auto* data = new QMimeData;
  // The format alone matters to the receiver. The drag takes over the mime data, so nothing here
  // deletes it.
  data->setData(QLatin1String(DragMimeType), QByteArray());
  drag->setMimeData(data);
  drag->setPixmap(grab());
  drag->setHotSpot(FDragStart);
  drag->exec(Qt::MoveAction);
}

void TQuickAccessButton::mouseReleaseEvent(QMouseEvent* AEvent)
{
  if (FCloseArmed)
  {
    // Released away from the glyph, the click is cancelled; either way the flag is cleared for the
    // next press.
    FCloseArmed = false;
    if (AEvent->button() == Qt::LeftButton && CloseGlyphRect().contains(AEvent->position().toPoint()))
      CloseButtonClick();
    return;
  }
  // Ctrl was held but the pointer did not move far enough to drag: the click ends here without
  // effect.
  if (FDragArmed)
  {
    FDragArmed = false;
    return;
  }
  QToolButton::mouseReleaseEvent(AEvent);
}

// TDatabaseFrame

TDatabaseFrame::TDatabaseFrame(QWidget* AOwner, TConnection* AConnection, TIBCQuery* ADBObjectsQuery)
  : QFrame(AOwner)
  , FConnection(AConnection)
  , FProfileName(AConnection ? AConnection->Profile() : QString())
  , FDBObjectsQuery(ADBObjectsQuery)
{
  setFrameShape(QFrame::NoFrame);
  setContentsMargins(2, 2, 2, 2);
  // The actions come first because their menus are attached by CreateList and CreateContent.
  CreateActions();
  CreateList();
  CreateContent();
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  Splitter = new QSplitter(Qt::Horizontal, this);
  SetSkinSection(*Splitter, QStringLiteral("HLSPLITTERMAIN"));
  Splitter->addWidget(DBGrid);
  Splitter->addWidget(PanelContent);
  // When the frame is resized, the content side takes the change and the list keeps its width.
  Splitter->setStretchFactor(1, 1);
  Splitter->setChildrenCollapsible(false);
  layout->addWidget(Splitter);
  // Needs both panels in the splitter, since it sets one size for each.
  ReadGridWidth();
  SetOptions();
}

TDatabaseFrame::~TDatabaseFrame()
{
  // Written while the splitter still exists; Qt frees the child widgets after this body.
  WriteGridWidth();
  MemTable->Close();
  // The grid is a child widget and lives on past this body, so it lets go of the data source
  // before that is deleted, and the data source goes before the table it reads.
  DBGrid->SetDataSource(nullptr);
  delete DataSource;
  delete MemTable;
}

void TDatabaseFrame::CreateActions()
{
  // Makes one action and ties it to a method of this frame. It also enters the action in FActions,
  // through which SetActionsEnabled reaches it; an action made another way would stay enabled
  // while the tab is hidden.
  const auto add = [this](TAction*& AAction, const QString& ACaption, const QString& AHint, int AImage,
                          void (TDatabaseFrame::*AHandler)()) {
    AAction = new TAction(this);
    AAction->setText(ACaption);
    AAction->SetHint(AHint);
    AAction->SetImageIndex(AImage);
    AAction->setIcon(VirtualImageListSmall().Icon(AImage));
    AAction->OnExecute = [this, AHandler](TAction&) { (this->*AHandler)(); };
    FActions.push_back(AAction);
  };
  add(ActionRefreshObject, QStringLiteral("Refresh object"), QStringLiteral("Refresh object"), RefreshImage,
      &TDatabaseFrame::ActionRefreshObjectExecute);
  add(ActionClose, QStringLiteral("Close"), QStringLiteral("Close object"), 37, &TDatabaseFrame::ActionCloseExecute);
  add(ActionCloseAll, QStringLiteral("Close all"), QStringLiteral("Close all objects"), 37,
      &TDatabaseFrame::ActionCloseAllExecute);
  add(ActionCloseAllOther, QStringLiteral("Close all other"), QStringLiteral("Close all other objects"), 37,
      &TDatabaseFrame::ActionCloseAllOtherExecute);
  add(ActionShowSQLEditor, QStringLiteral("Show SQL editor"), QString(), 11, &TDatabaseFrame::ActionShowSQLEditorExecute);
  PopupMenuButton = new QMenu(this);
  PopupMenuButton->addAction(ActionClose);
  PopupMenuButton->addAction(ActionCloseAll);
  PopupMenuButton->addAction(ActionCloseAllOther);
  PopupMenuButton->addSeparator();
  PopupMenuButton->addAction(ActionRefreshObject);
  PopupMenuButtons = new QMenu(this);
  // Filled each time it opens, so it needs no upkeep when buttons come and go.
  connect(PopupMenuButtons, &QMenu::aboutToShow, this, [this] { PopupMenuButtonsPopup(); });
  PopupMenuGrid = new QMenu(this);
  PopupMenuGrid->addAction(ActionShowSQLEditor);
}

void TDatabaseFrame::CreateList()
{
  // The table has no owner; the destructor deletes it and the data source. Its fields exist only
  // after GetConnectionItems has opened it.
  MemTable = new TMemTable;
  MemTable->FieldDefs().Add(QStringLiteral("POS"), ftShortint);
  MemTable->FieldDefs().Add(QStringLiteral("DATA"), ftString, 40);
  MemTable->FieldDefs().Add(QStringLiteral("NAME"), ftString, 63);
  MemTable->FieldDefs().Add(QStringLiteral("RELATION_TYPE"), ftSmallint);
  MemTable->FieldDefs().Add(QStringLiteral("COMMENT"), ftWideString, 512);
  MemTable->SetSortOrder(QLatin1String(ListOrder));
  DataSource = new TDataSource(MemTable);
  DBGrid = new TMyDBGrid(this);
  SetUpObjectListGrid(*DBGrid, PopupMenuGrid);
  DBGrid->SetRowHeight(19);
  DBGrid->SetDataSource(DataSource);
  // The search panel's refresh button reads the list again, with the objects made since.
  connect(DBGrid->SearchPanel().AddRefreshButton(VirtualImageListSmall().Icon(RefreshImage)), &QToolButton::clicked, this,
          [this] { GetConnectionItems(); });
  HookGrid();
}

void TDatabaseFrame::HookGrid()
{
  // The handlers below read the field pointers set by BindFields. GetConnectionItems sets them
  // while the grid is detached, so no cell is asked for before they are there.
  DBGrid->OnGetCellParams = [this](const TDBGrid&, int ARow, const TDBGridColumn& AColumn, TDBGridCellParams& AParams) {
    if (AColumn.FieldName() != QLatin1String("NAME"))
      return;
    const int pos = MemTable->RecordValue(ARow, FMemTablePOSField->Index()).toInt();
    int image = ObjectImageIndex(pos);
    const QVariant relationType = MemTable->RecordValue(ARow, FMemTableRELATION_TYPEField->Index());
    // Relation types count for group 0 alone. FillList stores a missing type as -1, which matches
    // neither number.
    if (pos == 0 && (relationType.toInt() == 4 || relationType.toInt() == 5))
      image = GlobalTemporaryTableImage;
    AParams.Image = VirtualImageListSmall().Icon(image);
    if (AParams.Selected && !DrawnHighlighted(*DBGrid, AParams))
    {
      AParams.Background = palette().color(QPalette::Window).darker(111);
      AParams.Font = palette().color(QPalette::Text);
    }
    // Groups from 20 on hold system objects. Their colour is set after the selection's, so it also
    // wins on a selected row; "clNone" leaves the text colour alone.
    if (pos >= 20 && OptionsContainer()->SystemObjectColorObjects() != QLatin1String("clNone"))
      AParams.Font = ColorToQColor(StringToColor(OptionsContainer()->SystemObjectColorObjects()));
  };
  DBGrid->OnGetGroupRowParams = [this](const TDBGrid&, int ARow, TDBGridGroupRowParams& AParams) {
    const int pos = MemTable->RecordValue(ARow, FMemTablePOSField->Index()).toInt();
    int image = ObjectImageIndex(pos);
    if (pos >= 20 && OptionsContainer()->SystemObjectColor() != QLatin1String("clNone"))
    {
      image += 14;
      AParams.Font = ColorToQColor(StringToColor(OptionsContainer()->SystemObjectColor()));
    }
    AParams.Image = VirtualImageListSmall().Icon(image);
    // A group number outside the counters shows 0 instead of reading past the vector. The counts
    // are taken while the list is filled, so a group of 12 still shows "(12)" when the search
    // leaves 3 of its rows.
    const int count = pos >= 0 && pos < int(FGroupCounts.size()) ? FGroupCounts[size_t(pos)] : 0;
    AParams.Text = MemTable->RecordText(ARow, FMemTableDATAField->Index(), false) + QStringLiteral(" (%1)").arg(count);
  };
  // Adds the object's comment behind its name, in brackets, when the option asks for it.
  DBGrid->OnDrawColumnCell = [this](const TDBGrid&, QPainter& APainter, const QRect& ATextRect, const QString& AText,
                                    int ARow, const TDBGridColumn&, const TDBGridCellParams& AParams) {
    if (!OptionsContainer()->ShowObjectComment())
      return;
    const QString comment = DecodedComment(ARow);
    if (comment.isEmpty())
      return;
    // The comment starts where the name ends plus a gap: with a name 80 wide and no scaling, 86
    // from the left edge of the text.
    const QRect rect = ATextRect.adjusted(APainter.fontMetrics().horizontalAdvance(AText) + TSkinManager::ScaleByDefault(6), 0, 0, 0);
    APainter.setPen(palette().color(DrawnHighlighted(*DBGrid, AParams) ? QPalette::HighlightedText : QPalette::Highlight));
    // Line breaks become spaces so that the comment stays on one line; a carriage return with a
    // line feed leaves two spaces. What does not fit is cut with an ellipsis.
    const QString text = QStringLiteral("[%1]").arg(QString(comment).replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    APainter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, APainter.fontMetrics().elidedText(text, Qt::ElideRight, rect.width()));
  };
  // Two filters because tool tips arrive at the viewport while key presses arrive at the view;
  // eventFilter tells them apart by the watched object.
  DBGrid->View().viewport()->installEventFilter(this);
  DBGrid->View().installEventFilter(this);
  connect(&DBGrid->View(), &QTableView::doubleClicked, this, [this] { OpenObject(); });
}

void TDatabaseFrame::CreateContent()
{
  PanelContent = new TMyPanel(this);
  auto* contentLayout = new QVBoxLayout(PanelContent);
  contentLayout->setContentsMargins(0, 0, 0, 0);
  PanelFrame = new TMyPanel(PanelContent);
  contentLayout->addWidget(PanelFrame);
  auto* frameLayout = new QVBoxLayout(PanelFrame);
  frameLayout->setContentsMargins(0, 0, 0, 0);
  frameLayout->setSpacing(0);

  PanelPageScrollerObjects = new TMyPanel(PanelFrame);
  PanelPageScrollerObjects->setFixedHeight(27);
  // Hidden while no object is open: OpenObject shows the bar and UpdateBarVisible hides it with
  // the last button.
  PanelPageScrollerObjects->setVisible(false);
  auto* barLayout = new QHBoxLayout(PanelPageScrollerObjects);
  barLayout->setContentsMargins(0, 0, 0, 0);
  barLayout->setSpacing(0);
  PageScrollerObjects = new QScrollArea(PanelPageScrollerObjects);
  PageScrollerObjects->setFrameShape(QFrame::NoFrame);
  // No scroll bars: ActivateButton scrolls the current button into view, and the menu of
  // SpeedButtonAllObjects lists the buttons that are out of sight.
  PageScrollerObjects->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PageScrollerObjects->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PageScrollerObjects->setWidgetResizable(true);
  // Made without a parent; setWidget below hands it to the scroll area. Drags over it are handled
  // in eventFilter.
  PanelButtons = new QWidget;
  PanelButtons->setAcceptDrops(true);
  PanelButtons->installEventFilter(this);
  auto* buttonsLayout = new QHBoxLayout(PanelButtons);
  buttonsLayout->setContentsMargins(0, 1, 0, 1);
  buttonsLayout->setSpacing(TSkinManager::ScaleByDefault(3));
  // The stretch keeps the buttons to the left and must stay the last item, so OpenObject inserts
  // new buttons at count() - 1.
  buttonsLayout->addStretch(1);
  PageScrollerObjects->setWidget(PanelButtons);
  barLayout->addWidget(PageScrollerObjects, 1);
  SpeedButtonAllObjects = new QToolButton(PanelPageScrollerObjects);
  SpeedButtonAllObjects->setFixedSize(24, 24);
  SpeedButtonAllObjects->setAutoRaise(true);
  SpeedButtonAllObjects->setPopupMode(QToolButton::InstantPopup);
  SpeedButtonAllObjects->setArrowType(Qt::DownArrow);
  SpeedButtonAllObjects->setMenu(PopupMenuButtons);
  barLayout->addWidget(SpeedButtonAllObjects);
  frameLayout->addWidget(PanelPageScrollerObjects);

  // The frames lie over the caption, which shows while none of them does.
  PanelObject = new TMyPanel(PanelFrame);
  // One cell for all: the caption and the object frames share row 0, column 0.
  auto* objectLayout = new QGridLayout(PanelObject);
  objectLayout->setContentsMargins(0, 0, 0, 0);
  LabelContent = new QLabel(QLatin1String(NoObjectCaption), PanelObject);
  LabelContent->setAlignment(Qt::AlignCenter);
  objectLayout->addWidget(LabelContent, 0, 0);
  frameLayout->addWidget(PanelObject, 1);
}

void TDatabaseFrame::ReadGridWidth()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  // The key carries the profile, so each profile keeps its own width: for "Test" it is
  // DBGridWidthTest.
  const int width = ini.ReadInteger(QStringLiteral("Database"), QStringLiteral("DBGridWidth") + FProfileName, DesignGridWidth);
  // The frame may still be narrower than the stored width when the constructor calls this: 100 -
  // 250 would be -150, and qMax makes it 1. The list does not go below its minimum width either.
  Splitter->setSizes({qMax(width, DBGrid->minimumWidth()), qMax(1, this->width() - width)});
  DBGrid->resize(width, DBGrid->height());
}

void TDatabaseFrame::WriteGridWidth()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  ini.WriteInteger(QStringLiteral("Database"), QStringLiteral("DBGridWidth") + FProfileName, Splitter->sizes().value(0));
}

// Applies the options to the list and to the object frames already open. The constructor calls it
// too, which replaces the unscaled row heights set by CreateList with scaled ones.
void TDatabaseFrame::SetOptions()
{
  const TOptionsContainer& options = *OptionsContainer();
  const bool highlight = options.HighlightActiveTabDatabase();
  DBGrid->SetGroupRowHeight(TSkinManager::ScaleByDefault(19));
  DBGrid->SetRowHeight(TSkinManager::ScaleByDefault(17));
  setContentsMargins(highlight ? QMargins() : QMargins(2, 2, 2, 2));
  DBGrid->setContentsMargins(highlight ? QMargins(1, 1, 0, 0) : QMargins());
  DBGrid->setFrameShape(highlight ? QFrame::NoFrame : QFrame::Box);
  SetSkinSection(*this, highlight ? QStringLiteral("PANEL_LOW") : QString());
  DBGrid->update();
  // A button whose frame could not be created has none, so the pointer is checked.
  for (TQuickAccessButton* button : FButtons)
    if (TDatabaseBaseFrame* frame = button->DatabaseBaseFrame())
      frame->SetOptions();
}

void TDatabaseFrame::SetActionsEnabled(bool AEnabled)
{
  for (TAction* action : FActions)
    action->setEnabled(AEnabled);
}

// Shows or hides the whole tab, the current object frame and the actions together.
void TDatabaseFrame::SetVisible(bool AVisible)
{
  setVisible(AVisible);
  TDatabaseBaseFrame* frame = FPreviousQuickAccessButton ? FPreviousQuickAccessButton->DatabaseBaseFrame() : nullptr;
  if (!AVisible)
  {
    if (frame)
      frame->SetVisible(false);
    SetActionsEnabled(false);
    return;
  }
  // The list is read when the tab is first shown, not when it is created, and again after
  // CloseQueries has closed the table.
  if (!MemTable->Active())
    GetConnectionItems();
  raise();
  if (frame)
    frame->SetVisible(true);
  SetActionsEnabled(true);
  // The list takes the focus only when no object is current.
  if (!FPreviousQuickAccessButton && DBGrid->isVisible())
    DBGrid->View().setFocus();
}

void TDatabaseFrame::CloseQueries()
{
  if (MemTable->Active())
  {
    MemTable->EmptyTable();
    // The closed table also tells SetVisible to read the list again at the next showing.
    MemTable->Close();
  }
  // The tab goes: a frame whose commit failed goes too, its changes told lost.
  CloseObjectFrames(true, false);
}

bool TDatabaseFrame::AskEndOpenWork(bool* ACancelled)
{
  bool ended = true;
  // The newest button comes first. A cancel ends the loop, but only a caller that passes
  // ACancelled lets it stop early.
  for (auto at = FButtons.rbegin(); at != FButtons.rend() && !(ACancelled && *ACancelled); ++at)
    if (TDatabaseBaseFrame* frame = (*at)->DatabaseBaseFrame())
      ended = EndOpenWork(*frame, ACancelled) && ended;
  return ended;
}

// Only frames of tables and views have a data page with a transaction to end; for the other
// classes there is nothing to ask and the result is true.
bool TDatabaseFrame::EndOpenWork(TDatabaseBaseFrame& AFrame, bool* ACancelled)
{
  if (auto* tables = dynamic_cast<TDatabaseTablesFrame*>(&AFrame))
    return tables->DataPage().AskEndOpenWork(ACancelled);
  if (auto* views = dynamic_cast<TDatabaseViewsFrame*>(&AFrame))
    return views->DataPage().AskEndOpenWork(ACancelled);
  return true;
}

// Puts the list's query together from stored pieces. The markers are SQL comments, so one that is
// not replaced leaves the statement valid, just without that part.
QString TDatabaseFrame::GetObjectsSQL(bool AFB3Parts) const
{
  const TMyMultiStringHolder& holder = MainDataModule()->MultiStringHolder;
  QString sql = holder.GetStringByName(QStringLiteral("DBObjectsSQL"));
  if (AFB3Parts)
  {
    sql = ReplaceFirst(sql, QStringLiteral("/*STANDALONEPROCEDURES*/"),
                       holder.GetStringByName(QStringLiteral("DBObjectsSQLStandaloneProcedures")));
    sql = ReplaceFirst(sql, QStringLiteral("/*FUNCTIONS*/"), holder.GetStringByName(QStringLiteral("DBObjectsSQLFunctions")));
    sql = ReplaceFirst(sql, QStringLiteral("/*PACKAGES*/"), holder.GetStringByName(QStringLiteral("DBObjectsSQLPackages")));
  }
  if (OptionsContainer()->ShowSystemObjects())
    sql = ReplaceFirst(sql, QStringLiteral("/*SYSTEMOBJECTS*/"), holder.GetStringByName(QStringLiteral("DBSystemObjectsSQL")));
  return sql;
}

void TDatabaseFrame::GetConnectionItems()
{
  if (!MemTable->Active())
    MemTable->Open();
  MemTable->SetReadOnly(false);
  MemTable->DisableControls();
  // Sorted or filtered while filling, the table would lay out its rows again after every
  // row; the search's filter goes while the grid still knows the table, which it gives
  // back unfiltered.
  DBGrid->SearchPanel().CancelSearchFilter();
  DBGrid->SetDataSource(nullptr);
  MemTable->EmptyTable();
  MemTable->SetSortOrder(QString());
  // One counter for each group number from 0 to 39; FillList adds to them and the group rows show
  // them.
  FGroupCounts.assign(40, 0);
  // Runs on every way out, also after a failed read, so the grid does not stay without its data.
  // The sort order is restored before the grid gets the data source back, which spares it a second
  // ordering of the rows.
  const auto done = qScopeGuard([this] {
    MemTable->SetSortOrder(QLatin1String(ListOrder));
    MemTable->SetReadOnly(true);
    MemTable->EnableControls();
    DBGrid->SetDataSource(DataSource);
    // These columns serve the groups, images and comments and are hidden once the source is
    // attached.
    for (const char* hidden : {"POS", "DATA", "RELATION_TYPE", "COMMENT"})
      DBGrid->SetVisibleByFieldName(QLatin1String(hidden), false);
    DBGrid->SearchPanel().SetSearchingText(QString());
    DBGrid->SearchPanel().CancelSearchFilter();
    if (MemTable->Active())
      MemTable->First();
  });
  BindFields();
  try
  {
    FillList();
  }
  catch (const Exception& e)
  {
    // The error is told and not passed on: the callers go on with whatever rows were read before
    // it.
    ShowErrorMessage(QStringLiteral("Connection \"%1\" error: \r\n\r\n%2").arg(FProfileName, Trim(e.Message())));
  }
}

// Must follow Open and precede FillList, which writes through these pointers, as the grid's
// handlers read through them.
void TDatabaseFrame::BindFields()
{
  FMemTablePOSField = MemTable->FindField(QStringLiteral("POS"));
  FMemTableDATAField = MemTable->FindField(QStringLiteral("DATA"));
  FMemTableNAMEField = MemTable->FindField(QStringLiteral("NAME"));
  FMemTableRELATION_TYPEField = MemTable->FindField(QStringLiteral("RELATION_TYPE"));
  FMemTableCOMMENTField = MemTable->FindField(QStringLiteral("COMMENT"));
}

void TDatabaseFrame::FillList()
{
  bool fb3 = false;
  try
  {
    // This asks about the client library, not the server, which is why the server may still refuse
    // the fuller query below.
    fb3 = FConnection && FConnection->IsClientFB3OrGreater();
    FDBObjectsQuery->SetSQL(GetObjectsSQL(fb3));
    // No filter: the list holds every object.
    FDBObjectsQuery->ParamByName(QStringLiteral("FILTER")).Clear();
    FDBObjectsQuery->Open();
    // Set only after the query has opened: ObjectStillListed builds its own query from this flag
    // and must use the parts the server accepted.
    FListFB3Parts = fb3;
  }
  catch (const Exception&)
  {
    // An older server refuses the parts of Firebird 3: the list goes without them.
    FListFB3Parts = false;
    FDBObjectsQuery->Close();
    FDBObjectsQuery->SetSQL(GetObjectsSQL(false));
    FDBObjectsQuery->ParamByName(QStringLiteral("FILTER")).Clear();
    FDBObjectsQuery->Open();
  }
  const auto close = qScopeGuard([this] { FDBObjectsQuery->Close(); });
  // The fields are looked up once, before the loop, and stay valid while the query is open.
  TField& pos = FDBObjectsQuery->FieldByName(QStringLiteral("POS"));
  TField& data = FDBObjectsQuery->FieldByName(QStringLiteral("DATA"));
  // The names come as the bytes the catalogue keeps: read as text, one name the
  // connection's character set cannot hold would fail the whole list.
  TField& name = FDBObjectsQuery->FieldByName(QStringLiteral("NAME"));
  TField& relationType = FDBObjectsQuery->FieldByName(QStringLiteral("RELATION_TYPE"));
  TField& comment = FDBObjectsQuery->FieldByName(QStringLiteral("COMMENT"));
  while (!FDBObjectsQuery->Eof())
  {
    const int kind = pos.AsInteger();
    MemTable->Append();
    FMemTablePOSField->SetValue(kind);
    FMemTableDATAField->SetValue(TrimRight(data.AsString()));
    FMemTableNAMEField->SetValue(CatalogueText(name));
    FMemTableRELATION_TYPEField->SetValue(relationType.IsNull() ? QVariant(-1) : QVariant(relationType.AsInteger()));
    FMemTableCOMMENTField->SetValue(ListedComment(comment));
    MemTable->Post();
    // A row with a group number outside 0 to 39 is still listed but not counted.
    if (kind >= 0 && kind < int(FGroupCounts.size()))
      ++FGroupCounts[size_t(kind)];
    FDBObjectsQuery->Next();
  }
}

// The text was decoded when the list was filled. A null comment comes back as an empty string,
// which the callers take to mean no comment.
QString TDatabaseFrame::DecodedComment(int ARow) const
{
  return MemTable->RecordValue(ARow, FMemTableCOMMENTField->Index()).toString();
}

// Finds an object in the list and opens it. A negative AKind means that the name alone decides.
void TDatabaseFrame::SelectDBObject(const QString& AObjectName, int AKind)
{
  // No object has an empty name: reading the list again to look for one would only
  // drop the list's search.
  if (AObjectName.isEmpty())
    return;
  DBGrid->BeginLayout();
  const auto endLayout = qScopeGuard([this] { DBGrid->EndLayout(); });
  // Kind and name together are tried first, then the name alone, so an object whose kind does not
  // match the request can still be found by its name.
  const auto locate = [this, &AObjectName, AKind] {
    return (AKind >= 0 && MemTable->Locate(QStringLiteral("POS;NAME"), QVariantList{AKind, AObjectName})) ||
           MemTable->Locate(QStringLiteral("NAME"), AObjectName);
  };
  if (!MemTable->Active())
    GetConnectionItems();
  bool found = locate();
  // A row the list's search hides comes back with the search gone: no need to read the
  // whole list again for it. A name the list does not hold keeps the search.
  TDBGridSearchPanel& search = DBGrid->SearchPanel();
  const QString searched = search.SearchingText();
  if (!found && !searched.isEmpty())
  {
    search.SetSearchingText(QString());
    search.CancelSearchFilter();
    found = locate();
    if (!found)
    {
      // The name is not in the list, so the search the user had typed is put back.
      search.SetSearchingText(searched);
      DBGrid->ApplySearchFilter();
    }
  }
  // An object the list leaves out, such as a computed column's field or a system table
  // while system objects are hidden, would not be found either, and the search would go.
  if (!found && ObjectStillListed(-1, AObjectName))
  {
    GetConnectionItems();
    found = locate();
  }
  // OpenObject works on the table's current row, which the successful locate has just set.
  if (found)
    OpenObject();
}

void TDatabaseFrame::OpenObject()
{
  if (!MemTable->Active() || MemTable->RecordCount() == 0)
    return;
  // A copy, because GetConnectionItems below empties the table and moves its current row.
  const QString name = FMemTableNAMEField->AsString();
  if (name.isEmpty())
    return;
  // Checked before any query or button is made for a name that cannot be sent over this
  // connection.
  if (FConnection && !NameCanBeSent(*FConnection, name))
  {
    ShowErrorMessage(QStringLiteral("\"%1\" cannot be opened: %2.").arg(name, UnsentNameReason(*FConnection)));
    return;
  }
  const TRedrawLock lock(*this);
  const int image = ObjectImageIndex(FMemTablePOSField->AsInteger());
  // Name and image must both match: an index may bear the name of a table, and each gets its own
  // button.
  for (TQuickAccessButton* button : FButtons)
    if (button->text() == name && button->ImageIndex() == image)
    {
      PanelButtonsClick(*button);
      return;
    }
  // Asked before the button is made, so a dropped object leaves no empty button behind; the list
  // is read again so that its row goes too.
  if (!ObjectStillListed(FMemTablePOSField->AsInteger(), name))
  {
    GetConnectionItems();
    ShowErrorMessage(QStringLiteral("\"%1\" no longer exists: it was dropped after the list of objects was read.").arg(name));
    return;
  }
  PanelPageScrollerObjects->setVisible(true);
  auto* button = new TQuickAccessButton(PanelButtons);
  button->Action()->SetImageIndex(image);
  button->Action()->setIcon(VirtualImageListSmall().Icon(image));
  // This text is more than a caption: ShowObjectFrame creates the frame for the object it names.
  button->Action()->setText(name);
  // The button shows the icon text, which would otherwise lose every "&" and "...".
  button->Action()->setIconText(name);
  button->Action()->OnExecute = [this, button](TAction&) { PanelButtonsClick(*button); };
  button->setMenu(PopupMenuButton);
  button->OnMouseEnter = [this](TQuickAccessButton& AButton) { ButtonObjectMouseEnter(AButton); };
  button->OnCloseButtonClick = [this](TQuickAccessButton&) { ActionCloseExecute(); };
  auto* layout = static_cast<QHBoxLayout*>(PanelButtons->layout());
  // The last item of the layout is the stretch: with 3 buttons the count is 4, and the new button
  // goes in at index 3, right before it.
  layout->insertWidget(layout->count() - 1, button);
  // Qt shows a widget added to a shown layout only from the event loop; until then the
  // button has no place in the bar to be scrolled to.
  button->show();
  button->SetWidth();
  // Entered before the activation, because ActivateButton checks and unchecks the buttons it finds
  // in FButtons.
  FButtons.push_back(button);
  PanelButtonsClick(*button);
}

// Asks the database whether the list's query would still return the object. A negative APos leaves
// the group out of the question.
bool TDatabaseFrame::ObjectStillListed(int APos, const QString& AName)
{
  if (!FConnection)
    return true;
  TIBCQuery query(FConnection);
  // The list's transaction and commit mode are taken over, so the question is asked under the same
  // terms as the list was read.
  query.SetTransaction(FDBObjectsQuery->Transaction());
  query.SetAutoCommit(FDBObjectsQuery->AutoCommit());
  query.SetReadOnly(true);
  // The list's query becomes a derived table. The line breaks around it keep a closing line
  // comment in it from swallowing the bracket. With APos 0 the condition is "L.POS = :POS AND
  // L.NAME = :NAME", with -1 just "L.NAME = :NAME".
  query.SetSQL(QStringLiteral("SELECT COUNT(*) FROM (\n%1\n) L WHERE %2L.NAME = :NAME")
                 .arg(GetObjectsSQL(FListFB3Parts), APos < 0 ? QString() : QStringLiteral("L.POS = :POS AND ")));
  if (APos >= 0)
    query.ParamByName(QStringLiteral("POS")).SetAsInteger(APos);
  query.ParamByName(QStringLiteral("NAME")).SetAsBytes(AName.toUtf8());
  // Null as in FillList; a derived table with a filter would not stand for the whole list.
  query.ParamByName(QStringLiteral("FILTER")).Clear();
  try
  {
    query.Open();
  }
  catch (const Exception&)
  {
    // Unanswered, the question is left to the frame, which tells its own errors.
    return true;
  }
  return query.Fields(0).AsInteger() > 0;
}

void TDatabaseFrame::PanelButtonsClick(TQuickAccessButton& AButton)
{
  const TRedrawLock lock(*this);
  ActivateButton(AButton);
}

// Checks the button, scrolls it into view and shows its frame. Callers take the redraw lock, so
// the steps between do not appear on screen.
void TDatabaseFrame::ActivateButton(TQuickAccessButton& AButton)
{
  for (TQuickAccessButton* button : FButtons)
    button->Action()->setChecked(button == &AButton);
  // The scrolling below relies on the buttons' places, so the layout has to be brought up to date
  // first.
  LayOutBar();
  PageScrollerObjects->ensureWidgetVisible(&AButton, 0, 0);
  try
  {
    ShowObjectFrame(AButton);
  }
  catch (const Exception& e)
  {
    // The button stays without a frame, and the next activation tries again; the
    // current object stays shown.
    if (FPreviousQuickAccessButton)
    {
      for (TQuickAccessButton* button : FButtons)
        button->Action()->setChecked(button == FPreviousQuickAccessButton);
      if (TDatabaseBaseFrame* frame = FPreviousQuickAccessButton->DatabaseBaseFrame())
        RevealObjectFrame(*frame);
    }
    ShowErrorMessage(e.Message());
  }
}

void TDatabaseFrame::LayOutBar()
{
  // A button just added or removed moves the others only when the bar is next laid out,
  // which Qt leaves to the event loop: a button scrolled to before that could stay out
  // of sight.
  QEvent layoutRequest(QEvent::LayoutRequest);
  QCoreApplication::sendEvent(PageScrollerObjects, &layoutRequest);
  PanelButtons->layout()->activate();
}

void TDatabaseFrame::ShowObjectFrame(TQuickAccessButton& AButton)
{
  // The current button's frame is already showing. CloseObjectFrames resets this pointer before it
  // activates a button, so that this shortcut does not apply there.
  if (&AButton == FPreviousQuickAccessButton)
    return;
  // Goes through all buttons and not just the previous one, since that pointer is null after the
  // current object was closed.
  for (TQuickAccessButton* button : FButtons)
    if (TDatabaseBaseFrame* frame = button->DatabaseBaseFrame())
      HideObjectFrame(*frame);
  if (!AButton.DatabaseBaseFrame())
  {
    // The class follows the button's own image: a retry after a failed creation may
    // come while the list shows another row.
    TDatabaseBaseFrame* frame = CreateObjectFrame(AButton.ImageIndex(), *this, FConnection, AButton.text());
    static_cast<QGridLayout*>(PanelObject->layout())->addWidget(frame, 0, 0);
    // Stored at once, so a later failure does not lead the next activation to create a second
    // frame.
    AButton.SetDatabaseBaseFrame(frame);
  }
  AButton.DatabaseBaseFrame()->SetDBGridObjects(DBGrid);
  RevealObjectFrame(*AButton.DatabaseBaseFrame());
  // Set last: until then the handler in ActivateButton must find the object that was shown before.
  FPreviousQuickAccessButton = &AButton;
  // By kind too: another object may share the name.
  if (OptionsContainer()->DBObjectsAutoSelect())
    MemTable->Locate(QStringLiteral("POS;NAME"), QVariantList{ObjectKindOfImage(AButton.ImageIndex()), AButton.text()});
}

// Ends the frame's work and frees it; the button stays for the caller to remove. With AKeepRefused
// the user can keep the frame, and false means it was kept. A button without a frame counts as
// done.
bool TDatabaseFrame::FreeObjectFrame(TQuickAccessButton& AButton, bool AKeepRefused)
{
  TDatabaseBaseFrame* frame = AButton.DatabaseBaseFrame();
  if (!frame)
    return true;
  bool cancelled = false;
  // A cancel and a refusal have the same outcome here, so cancelled is not looked at afterwards.
  if (AKeepRefused && !EndOpenWork(*frame, &cancelled))
    return false;
  // The link is cut before CloseQueries, and the guard deletes the frame even if that call throws.
  // ActionCloseExecute relies on it: after an exception, a button that still has its frame failed
  // while ending the work and stays, and one without a frame can go.
  AButton.SetDatabaseBaseFrame(nullptr);
  const auto free = qScopeGuard([frame] { delete frame; });
  frame->CloseQueries();
  return true;
}

// Takes the button out of the shared state and frees it. Its frame must have been freed before,
// and the reference is dead after the call.
void TDatabaseFrame::RemoveButton(TQuickAccessButton& AButton)
{
  if (FPreviousQuickAccessButton == &AButton)
    FPreviousQuickAccessButton = nullptr;
  std::erase(FButtons, &AButton);
  AButton.hide();
  delete &AButton;
}

void TDatabaseFrame::UpdateBarVisible()
{
  PanelPageScrollerObjects->setVisible(!FButtons.empty());
}

void TDatabaseFrame::ActionCloseExecute()
{
  // The selected button comes first and the current one stands in for it; the shortcuts and menus
  // share this choice with ActionRefreshObjectExecute.
  TQuickAccessButton* button = FSelectedQuickAccessButton ? FSelectedQuickAccessButton.data() : FPreviousQuickAccessButton;
  if (!button)
    return;
  const TRedrawLock lock(*this);
  TQuickAccessButton* next = nullptr;
  // A neighbour is needed only when the shown object goes; closing another one leaves the shown
  // frame alone. The order is that of opening: with A, B and C, closing B moves to A, and closing
  // A moves to B. It is picked before RemoveButton changes FButtons.
  if (button == FPreviousQuickAccessButton || !FPreviousQuickAccessButton)
  {
    const auto at = std::find(FButtons.begin(), FButtons.end(), button);
    if (at != FButtons.begin())
      next = *(at - 1);
    else if (at + 1 != FButtons.end())
      next = *(at + 1);
  }
  try
  {
    if (!FreeObjectFrame(*button, true))
      return;
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    // A frame that failed to end its work stays with its button.
    if (button->DatabaseBaseFrame())
      return;
  }
  RemoveButton(*button);
  if (next)
    ActivateButton(*next);
  UpdateBarVisible();
}

void TDatabaseFrame::CloseObjectFrames(bool AAll, bool AKeepRefused)
{
  // Locks only a visible frame: a hidden tab has nothing on screen to hold still.
  std::optional<TRedrawLock> lock;
  if (isVisible())
    lock.emplace(*this);
  // With AAll nothing is kept; otherwise the selected button is, and a null one means that all go.
  TQuickAccessButton* keep = AAll ? nullptr : FSelectedQuickAccessButton.data();
  // A copy, because RemoveButton erases from FButtons while the loop runs.
  const std::vector<TQuickAccessButton*> buttons = FButtons;
  try
  {
    for (auto at = buttons.rbegin(); at != buttons.rend(); ++at)
      if (*at != keep)
      {
        // A refusal ends the whole closing; objects closed before it stay closed.
        if (!FreeObjectFrame(**at, AKeepRefused))
          break;
        RemoveButton(**at);
      }
  }
  catch (const Exception& e)
  {
    // Closing stops at the object that failed; the rest stay open.
    ShowErrorMessage(e.Message());
  }
  // Reset so that ShowObjectFrame does not take its shortcut and shows the kept button's frame
  // again in full.
  FPreviousQuickAccessButton = nullptr;
  if (keep)
    ActivateButton(*keep);
  UpdateBarVisible();
}

void TDatabaseFrame::ActionRefreshObjectExecute()
{
  TQuickAccessButton* button = FSelectedQuickAccessButton ? FSelectedQuickAccessButton.data() : FPreviousQuickAccessButton;
  // A button whose frame could not be created has nothing to refresh.
  if (!button || !button->DatabaseBaseFrame())
    return;
  try
  {
    button->DatabaseBaseFrame()->RefreshQueries();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

void TDatabaseFrame::ActionShowSQLEditorExecute()
{
  auto* mainForm = dynamic_cast<TMainForm*>(ApplicationMainForm());
  if (!mainForm || !MemTable->Active() || MemTable->RecordCount() == 0)
    return;
  // Read before the action runs, so the name is that of the row the user chose.
  const QString name = FMemTableNAMEField->AsString();
  mainForm->ActionViewSQLEditor->Execute();
  mainForm->SelectSQLEditorObject(name);
}

// The buttons as they stand on the bar, which differs from FButtons once one has been dragged. The
// stretch at the end has no widget, and the cast passes over it.
std::vector<TQuickAccessButton*> TDatabaseFrame::ButtonsInBarOrder() const
{
  std::vector<TQuickAccessButton*> buttons;
  const QLayout* layout = PanelButtons->layout();
  for (int i = 0; i < layout->count(); ++i)
    if (auto* button = dynamic_cast<TQuickAccessButton*>(layout->itemAt(i)->widget()))
      buttons.push_back(button);
  return buttons;
}

void TDatabaseFrame::PopupMenuButtonsPopup()
{
  PopupMenuButtons->clear();
  // Sorts a copy, since the order of FButtons decides which neighbour follows a closed button.
  std::vector<TQuickAccessButton*> buttons = FButtons;
  QCollator collator;
  collator.setCaseSensitivity(Qt::CaseInsensitive);
  // Groups by image, then sorts by caption without regard to case; equal entries keep the order of
  // opening.
  std::stable_sort(buttons.begin(), buttons.end(), [&collator](const TQuickAccessButton* A, const TQuickAccessButton* B) {
    if (A->ImageIndex() != B->ImageIndex())
      return A->ImageIndex() < B->ImageIndex();
    return collator.compare(A->text(), B->text()) < 0;
  });
  for (TQuickAccessButton* button : buttons)
  {
    // A caption names objects of other kinds too, and its "&" is no mnemonic.
    QAction* item = PopupMenuButtons->addAction(button->icon(), QString(button->text()).replace(QLatin1Char('&'), QLatin1String("&&")));
    // The button can be freed between the filling of the menu and the click, and the guarded
    // pointer is null then.
    connect(item, &QAction::triggered, this, [this, target = QPointer(button)] {
      if (target)
        PanelButtonsClick(*target);
    });
  }
}

void TDatabaseFrame::ButtonDragDrop(TQuickAccessButton& ASource, const QPoint& APos)
{
  auto* layout = static_cast<QHBoxLayout*>(PanelButtons->layout());
  const std::vector<TQuickAccessButton*> order = ButtonsInBarOrder();
  // Taken before the removal, because the index tells from which side the button comes.
  const int from = layout->indexOf(&ASource);
  auto* target = dynamic_cast<TQuickAccessButton*>(PanelButtons->childAt(APos));
  if (target == &ASource)
    return;
  layout->removeWidget(&ASource);
  if (target)
  {
    // From the left it goes after the target, from the right before it.
    const int at = layout->indexOf(target);
    // The index of the target is taken after the removal. From A, B, C, dragging A onto B gives
    // from 0 and at 0, so A goes in at 1: B, A, C. With < in place of <= it would go back where it
    // was. Dragging C onto A gives from 2 and at 0, so C goes in at 0: C, A, B.
    layout->insertWidget(from <= at ? at + 1 : at, &ASource);
    return;
  }
  // Dropped beside the buttons, it goes after those whose centre lies left of the drop. At most
  // that is all the others, so it still lands before the stretch.
  int at = 0;
  for (TQuickAccessButton* button : order)
    if (button != &ASource && button->geometry().center().x() < APos.x())
      ++at;
  layout->insertWidget(at, &ASource);
}

void TDatabaseFrame::ShowCommentHint(QHelpEvent& AEvent)
{
  // The event comes from the viewport, so its position fits rowAt as it is. Below the last row
  // rowAt gives -1, the comment stays empty and a hint still showing is hidden.
  const int row = DBGrid->View().rowAt(AEvent.pos().y());
  const QString comment = row >= 0 && OptionsContainer()->ShowObjectCommentAsHint() ? DecodedComment(row) : QString();
  if (comment.isEmpty())
    QToolTip::hideText();
  else
    QToolTip::showText(AEvent.globalPos(), comment, DBGrid->View().viewport());
}

bool TDatabaseFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == DBGrid->View().viewport() && AEvent->type() == QEvent::ToolTip)
  {
    ShowCommentHint(*static_cast<QHelpEvent*>(AEvent));
    // Handled here even without a comment, so the view does not show a tool tip of its own.
    return true;
  }
  if (AWatched == &DBGrid->View() && AEvent->type() == QEvent::KeyPress)
  {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    // Return is the main key and Enter the one on the number pad. The event stops here, so the
    // view does not act on it as well.
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
    {
      OpenObject();
      return true;
    }
  }
  if (AWatched == PanelButtons)
  {
    if (AEvent->type() == QEvent::DragEnter || AEvent->type() == QEvent::DragMove)
    {
      // In Qt the enter event derives from the move event, so one cast serves both.
      auto* drag = static_cast<QDragMoveEvent*>(AEvent);
      // The source is null for a drag from another program, so the format alone is not enough.
      const bool ours = drag->mimeData()->hasFormat(QLatin1String(DragMimeType)) &&
                        dynamic_cast<TQuickAccessButton*>(drag->source());
      drag->setAccepted(ours);
      return true;
    }
    if (AEvent->type() == QEvent::Drop)
    {
      auto* drop = static_cast<QDropEvent*>(AEvent);
      // The button must sit on this very bar: one dragged over from another connection's frame is
      // not moved.
      if (auto* source = dynamic_cast<TQuickAccessButton*>(drop->source()); source && source->parentWidget() == PanelButtons)
      {
        ButtonDragDrop(*source, drop->position().toPoint());
        drop->acceptProposedAction();
      }
      return true;
    }
  }
  return QFrame::eventFilter(AWatched, AEvent);
}
