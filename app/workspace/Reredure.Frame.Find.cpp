/*
 * Searches a database's catalogue for a text and lists the hits in a grid grouped by kind. Search
 * docks the box, empties the in-memory table, opens the query through OpenQuery and copies its
 * rows through LoadRows; the grid reads only that table, so the query can be closed as soon as
 * Search ends. The kind code POS ties the steps together: it picks the image, the group count and
 * the object list's own kind that OpenFoundObject passes to the database frame. The cached field
 * pointers are set by Search and cleared by CloseQueries, so they hold only while the table is
 * open.
 */
#include "app/workspace/Reredure.Frame.Find.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/core/Reredure.StoredText.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyComponent.MultiStringHolder.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DataSet.FieldDefs.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSource.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"
#include "platform/MemTable.h"
#include "platform/Skin.h"
#include "platform/Trim.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// POS leads because the grid groups by that field.
const char ResultOrder[] = "POS;DATA;NAME";
// The markers are SQL comments, so the statement still parses where they stay unreplaced.
const char StandaloneProceduresMarker[] = "/*STANDALONEPROCEDURES*/";
const char FunctionsMarker[] = "/*FUNCTIONS*/";
const char PackagesMarker[] = "/*PACKAGES*/";
// The kind codes run from 0 to 18.
constexpr int GroupCodes = 19;

// The object list's kind of what a result row opens: its table, view, routine or the
// object itself.
int ObjectKind(int APos)
{
  // Several search kinds fold into one list kind: codes 0, 1 and 2 give 0, and 10 and 11 both give
  // 5. The array must keep one entry for each code below GroupCodes.
  static const int kinds[GroupCodes] = {0, 0, 0, 1, 1, 1, 2, 2, 3, 4, 5, 5, 6, 7, 8, 9, 10, 11, 12};
  // The -1 for an unknown code reaches SelectDBObject, where it stands for an object of any kind.
  return APos >= 0 && APos < GroupCodes ? kinds[APos] : -1;
}

constexpr int FunctionsPos = 8;
constexpr int PackagesPos = 9;

// As ObjectKind, for a row: a package's function, named PACKAGE.NAME, opens its package,
// whose name the row holds as its object.
int RowObjectKind(int APos, const QString& AName, const QString& AObjectName)
{
  // A row of code 8 named PKG.F with the object PKG is looked up as code 9 and gives 4; a function
  // F whose object is also F stays at 8 and gives 3.
  return ObjectKind(APos == FunctionsPos && AName != AObjectName ? PackagesPos : APos);
}

QString ReplaceFirstMarker(QString AText, const QString& AMarker, const QString& AReplacement)
{
  // Only the first occurrence is replaced, and a text without the marker comes back unchanged.
  if (const qsizetype at = AText.indexOf(AMarker); at >= 0)
    AText.replace(at, AMarker.size(), AReplacement);
  return AText;
}

} // namespace

TFindFrame::TFindFrame(QWidget* AOwner, TConnection* AConnection, TDatabaseFrame* ADatabaseFrame)
  : QFrame(AOwner)
  , FConnection(AConnection)
  , FDatabaseFrame(ADatabaseFrame)
{
  setVisible(false);
  setFrameShape(QFrame::NoFrame);
  MultiStringHolder = new TMyMultiStringHolder(this);
  MultiStringHolder->LoadFromResources(QStringLiteral(":/find"));
  QueryData = new TIBCQuery(AConnection);
  QueryData->SetSQL(MultiStringHolder->GetStringByName(QStringLiteral("FindSQL")));
  QueryData->SetReadOnly(true);
  // Rows are read once, front to back, by LoadRows; moving backwards happens in MemTable only.
  QueryData->SetUniDirectional(true);
  QueryData->SetFetchRows(500);
  MemTable = new TMemTable;
  MemTable->FieldDefs().Add(QStringLiteral("POS"), ftShortint);
  // "Package Header Source" needs 21 characters.
  MemTable->FieldDefs().Add(QStringLiteral("DATA"), ftString, 21);
  MemTable->FieldDefs().Add(QStringLiteral("NAME"), ftString, 250);
  MemTable->FieldDefs().Add(QStringLiteral("OBJECTNAME"), ftString, 63);
  MemTable->SetSortOrder(QLatin1String(ResultOrder));
  DataSource = new TDataSource(MemTable);
  // The grid is given DataSource in here, so that must exist already, and SetOptions works on the
  // controls made here.
  CreateControls();
  SetOptions();
  // Until the first search docks the box, the view shows nothing else.
  PanelGrid->setVisible(false);
}

TFindFrame::~TFindFrame()
{
  MemTable->Close();
  // The grid is a child widget and outlives this body, so it has to let go of the data source
  // before that is deleted.
  DBGrid->SetDataSource(nullptr);
  delete DataSource;
  delete MemTable;
  delete QueryData;
}

void TFindFrame::CreateControls()
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);

  PanelFind = new TMyPanel(this);
  // The edit box is in no layout; its place is computed from the panel's size, so each resize of
  // the panel has to be seen.
  PanelFind->installEventFilter(this);
  ComboEditFind = new QLineEdit(PanelFind);
  ComboEditFind->setPlaceholderText(QStringLiteral("Search the database"));
  ComboEditFind->setToolTip(QStringLiteral("Search the database"));
  ComboEditFind->setTextMargins(6, 0, 0, 0);
  ComboEditFind->setMinimumHeight(TSkinManager::ScaleByDefault(28));
  ComboEditFindButton = ComboEditFind->addAction(VirtualImageListSmall().Icon(14), QLineEdit::TrailingPosition);
  connect(ComboEditFindButton, &QAction::triggered, this, [this] { Search(); });
  connect(ComboEditFind, &QLineEdit::returnPressed, this, [this] { Search(); });
  // The stretch lets the panel fill the view while the grid panel is hidden; DockPanelFind takes
  // it back to 0.
  layout->addWidget(PanelFind, 1);

  PanelGrid = new TMyPanel(this);
  auto* gridLayout = new QVBoxLayout(PanelGrid);
  gridLayout->setContentsMargins(0, 0, 0, 0);
  LabelGrid = new QLabel(PanelGrid);
  LabelGrid->setAlignment(Qt::AlignCenter);
  gridLayout->addWidget(LabelGrid, 1);
  DBGrid = new TMyDBGrid(PanelGrid);
  DBGrid->SetOptions(TDBGridOptions{dgRowSelect, dgAlwaysShowSelection});
  DBGrid->SetReadOnly(true);
  DBGrid->SetFilterRowVisible(false);
  DBGrid->SetGroupFieldName(QStringLiteral("POS"));
  DBGrid->View().horizontalHeader()->setStretchLastSection(true);
  DBGrid->SetDataSource(DataSource);
  DBGrid->OnGetCellParams = [this](const TDBGrid&, int ARow, const TDBGridColumn&, TDBGridCellParams& AParams) {
    AParams.Image = VirtualImageListSmall().Icon(GetObjectImageIndex(MemTable->RecordValue(ARow, FMemTablePOSField->Index()).toInt()));
  };
  DBGrid->OnGetGroupRowParams = [this](const TDBGrid&, int ARow, TDBGridGroupRowParams& AParams) {
    AParams.Background = palette().color(QPalette::Button);
    // The field is null before the first search and after CloseQueries; the band then keeps only
    // its background.
    if (!FMemTablePOSField)
      return;
    const int pos = MemTable->RecordValue(ARow, FMemTablePOSField->Index()).toInt();
    AParams.Image = VirtualImageListSmall().Icon(GetObjectImageIndex(pos));
    AParams.Text = MemTable->RecordText(ARow, FMemTableDATAField->Index(), false) + QStringLiteral(" (%1)").arg(GroupCount(pos));
  };
  connect(&DBGrid->View(), &QTableView::doubleClicked, this, [this] { OpenFoundObject(); });
  // Key presses go to the inner view, not to the grid around it, so the filter sits there.
  DBGrid->View().installEventFilter(this);
  DBGrid->setVisible(false);
  gridLayout->addWidget(DBGrid, 1);
  layout->addWidget(PanelGrid, 1);
}

bool TFindFrame::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // This filter is installed on PanelFind before DBGrid is made, so an event can arrive while
  // DBGrid is still null; hence the test in the second branch.
  if (AWatched == PanelFind && AEvent->type() == QEvent::Resize)
    PanelFindResize();
  else if (DBGrid && AWatched == &DBGrid->View() && AEvent->type() == QEvent::KeyPress)
  {
    const int key = static_cast<QKeyEvent*>(AEvent)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter)
    {
      OpenFoundObject();
      // Enter is used up here, so the view does not act on it as well.
      return true;
    }
  }
  return QFrame::eventFilter(AWatched, AEvent);
}

void TFindFrame::PanelFindResize()
{
  // In a panel 800 wide and 600 high, a box 28 high takes x 200 and width 400; its top is 286 when
  // centred and 258 while floating. Docked, the panel is 38 high and the top is 5.
  const int height = ComboEditFind->height();
  int top = (PanelFind->height() - height) / 2;
  // Floating in the empty view, the box sits a little above the middle.
  if (!FPanelFindDocked)
    top -= height;
  ComboEditFind->setGeometry(PanelFind->width() / 4, top, PanelFind->width() / 2, height);
}

void TFindFrame::DockPanelFind()
{
  // Set before the box is placed, since PanelFindResize reads it. Every search comes through here,
  // and repeating it changes nothing.
  FPanelFindDocked = true;
  PanelFind->setFixedHeight(ComboEditFind->height() + 10);
  static_cast<QVBoxLayout*>(layout())->setStretchFactor(PanelFind, 0);
  PanelGrid->setVisible(true);
  // A panel that already has its docked height sends no resize event, so the box is placed
  // directly.
  PanelFindResize();
}

void TFindFrame::SetOptions()
{
  const TOptionsContainer& options = *OptionsContainer();
  const bool highlight = options.HighlightActiveTabDatabase();
  DBGrid->View().verticalScrollBar()->setFixedWidth(options.ScrollBarSize());
  DBGrid->View().horizontalScrollBar()->setFixedHeight(options.ScrollBarSize());
  DBGrid->SetGroupRowHeight(TSkinManager::ScaleByDefault(19));
  DBGrid->SetRowHeight(TSkinManager::ScaleByDefault(17));
  // Without the highlight the grid draws its own box and keeps a margin of 3 around its contents;
  // with it, both go.
  DBGrid->setContentsMargins(highlight ? QMargins() : QMargins(3, 3, 3, 3));
  DBGrid->setFrameShape(highlight ? QFrame::NoFrame : QFrame::Box);
  for (TMyPanel* panel : {PanelFind, PanelGrid})
    SetSkinSection(*panel, highlight ? QStringLiteral("PANEL_LOW") : QString());
}

void TFindFrame::SetVisible(bool AVisible)
{
  setVisible(AVisible);
  if (AVisible)
  {
    // The layout is settled now, so that the panels have their sizes before the box takes the
    // focus.
    layout()->activate();
    raise();
  }
  PanelFind->setVisible(AVisible);
  // isVisible is true only when all parents are shown too, so a frame inside a hidden page does
  // not ask for the focus.
  if (AVisible && ComboEditFind->isVisible() && ComboEditFind->isEnabled())
    ComboEditFind->setFocus();
}

void TFindFrame::CloseQueries()
{
  if (!MemTable->Active())
    return;
  MemTable->DisableControls();
  MemTable->EmptyTable();
  MemTable->Close();
  // The group row callback tests the POS pointer to learn whether there is data, so it must not
  // outlast the open table.
  FMemTablePOSField = FMemTableDATAField = FMemTableNAMEField = FMemTableOBJECTNAMEField = nullptr;
}

QString TFindFrame::GetSearchSQL(bool AFB3Parts) const
{
  QString sql = MultiStringHolder->GetStringByName(QStringLiteral("FindSQL"));
  if (!AFB3Parts)
    return sql;
  // Each part is looked up by name in the same resource as the main statement and put in place of
  // its marker.
  sql = ReplaceFirstMarker(sql, QLatin1String(StandaloneProceduresMarker),
                           MultiStringHolder->GetStringByName(QStringLiteral("DBObjectsSQLStandaloneProcedures")));
  sql = ReplaceFirstMarker(sql, QLatin1String(FunctionsMarker),
                           MultiStringHolder->GetStringByName(QStringLiteral("DBObjectsSQLFunctions")));
  return ReplaceFirstMarker(sql, QLatin1String(PackagesMarker),
                            MultiStringHolder->GetStringByName(QStringLiteral("DBObjectsSQLPackages")));
}

int TFindFrame::GetObjectImageIndex(int APos)
{
  // The first code of each list kind has that kind's image, ObjectKind plus 21: code 12 is kind 6
  // and has image 27. The further codes folded into a kind have 43, 44 or 45 instead. A change to
  // the codes has to be made both here and in ObjectKind.
  static const int images[GroupCodes] = {21, 43, 43, 22, 43, 43, 23, 44, 24, 25, 26, 45, 27, 28, 29, 30, 31, 32, 33};
  return APos >= 0 && APos < GroupCodes ? images[APos] : APos;
}

int TFindFrame::GroupCount(int APos) const
{
  // The counts are empty before the first search, which gives 0.
  return APos >= 0 && APos < int(FGroupCounts.size()) ? FGroupCounts[size_t(APos)] : 0;
}

void TFindFrame::Search()
{
  if (FSearching)
    return;
  FSearching = true;
  // The pending messages may bring a second Enter, which the flag turns away, or
  // close the tab and free this frame.
  const QPointer<TFindFrame> alive(this);
  DockPanelFind();
  // Lets the docked layout be drawn before the query blocks the thread.
  QApplication::processEvents();
  if (!alive)
    return;
  // Made only after the check, because it writes to this frame when it runs.
  const auto done = qScopeGuard([this] { FSearching = false; });
  if (!MemTable->Active())
    MemTable->Open();
  // Looked up on every search, since CloseQueries may have cleared them in between.
  FMemTablePOSField = MemTable->FindField(QStringLiteral("POS"));
  FMemTableDATAField = MemTable->FindField(QStringLiteral("DATA"));
  FMemTableNAMEField = MemTable->FindField(QStringLiteral("NAME"));
  FMemTableOBJECTNAMEField = MemTable->FindField(QStringLiteral("OBJECTNAME"));
  MemTable->SetReadOnly(false);
  MemTable->DisableControls();
  // The grid is detached while the table is emptied and filled; the guard below attaches it again.
  DBGrid->SetDataSource(nullptr);
  MemTable->EmptyTable();
  FGroupCounts.assign(GroupCodes, 0);
  // Runs on every way out, the error return included, and before the guard above, so FSearching
  // falls only once the table and grid are whole again. Setting the order here sorts the rows
  // once, after LoadRows had switched sorting off. The columns are hidden after the data source is
  // back, leaving only NAME in view.
  const auto restore = qScopeGuard([this] {
    QueryData->Close();
    MemTable->SetSortOrder(QLatin1String(ResultOrder));
    MemTable->SetReadOnly(true);
    MemTable->EnableControls();
    DBGrid->SetDataSource(DataSource);
    for (const char* hidden : {"POS", "DATA", "OBJECTNAME"})
      DBGrid->SetVisibleByFieldName(QLatin1String(hidden), false);
    MemTable->First();
  });
  const QString text = Trim(ComboEditFind->text());
  try
  {
    OpenQuery(text);
  }
  catch (const Exception& e)
  {
    DBGrid->setVisible(false);
    LabelGrid->setText(QString());
    ShowErrorMessage(e.Message());
    return;
  }
  // At the end straight after opening means that no row matched.
  const bool found = !QueryData->Eof();
  DBGrid->setVisible(found);
  LabelGrid->setVisible(!found);
  LabelGrid->setText(QString());
  if (found)
    LoadRows();
  else
    LabelGrid->setText(QStringLiteral("Data not found."));
}

void TFindFrame::OpenQuery(const QString& AText)
{
  const QString plain = GetSearchSQL(false);
  // The check asks about the client library, so a new client can still meet an older server. Any
  // error leads to the second attempt, whatever its cause; if that fails too, its exception goes
  // to Search, which shows it.
  try
  {
    QueryData->SetSQL(GetSearchSQL(FConnection && FConnection->IsClientFB3OrGreater()));
    QueryData->ParamByName(QStringLiteral("SEARCHSTRING")).SetAsString(AText);
    QueryData->Open();
  }
  catch (const Exception&)
  {
    // An older server refuses the parts of Firebird 3: the search goes without them.
    QueryData->Close();
    QueryData->SetSQL(plain);
    // The parameter is filled again because the statement it belonged to has been replaced.
    QueryData->ParamByName(QStringLiteral("SEARCHSTRING")).SetAsString(AText);
    QueryData->Open();
  }
}

void TFindFrame::LoadRows()
{
  // Sorted while filling, the table would sort itself again after every row.
  MemTable->SetSortOrder(QString());
  TField& pos = QueryData->FieldByName(QStringLiteral("POS"));
  TField& data = QueryData->FieldByName(QStringLiteral("DATA"));
  // The names, snippets and objects come as the bytes the catalogue keeps: read as text,
  // a name or source the connection's character set cannot hold would fail the whole
  // search.
  TField& name = QueryData->FieldByName(QStringLiteral("NAME"));
  TField& objectName = QueryData->FieldByName(QStringLiteral("OBJECTNAME"));
  for (; !QueryData->Eof(); QueryData->Next())
  {
    const int kind = pos.AsInteger();
    MemTable->Append();
    FMemTablePOSField->SetValue(kind);
    FMemTableDATAField->SetValue(data.AsString().trimmed());
    FMemTableNAMEField->SetValue(CatalogueText(name));
    FMemTableOBJECTNAMEField->SetValue(CatalogueText(objectName));
    MemTable->Post();
    // A row with a code outside the range is still listed, but its group shows a count of 0.
    if (kind >= 0 && kind < GroupCodes)
      ++FGroupCounts[size_t(kind)];
  }
}

void TFindFrame::OpenFoundObject()
{
  if (!MemTable->Active() || MemTable->IsEmpty() || !FDatabaseFrame)
    return;
  // The object's name is passed, not the hit's: a row whose NAME differs, such as a package's
  // function, opens the object that holds it.
  FDatabaseFrame->SelectDBObject(FMemTableOBJECTNAMEField->AsString(),
                                 RowObjectKind(FMemTablePOSField->AsInteger(), FMemTableNAMEField->AsString(),
                                               FMemTableOBJECTNAMEField->AsString()));
  // The object is selected first, then the main form is switched to the workspace that shows it.
  if (auto* mainForm = dynamic_cast<TMainForm*>(ApplicationMainForm()))
    mainForm->ActionViewDBObjects->Execute();
}
