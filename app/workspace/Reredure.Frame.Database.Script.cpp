/*
 * Shows a generated SQL script in an editor beside a grid that lists its objects by section, and
 * jumps to an object's statement when its row is opened. A script is made between BeginScript and
 * EndScript: AddSectionHeader opens a section, AddStatements writes lines through FStreamWriter
 * and adds the grid row, and ShowScript loads the finished file or reports where it was saved.
 * FPosition, FTitle and FGroupCounts carry the current section between these calls. The grid's
 * table keeps a search pattern for each row, which ShowSelectedStatement runs over the editor's
 * text. Saving, refreshing and filtering are actions shared by the shortcuts and the menus.
 */
#include "app/workspace/Reredure.Frame.Database.Script.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.StoredText.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.FieldDefs.h"
#include "platform/DataSet.Fields.h"
#include "platform/DataSource.h"
#include "platform/Encoding.h"
#include "platform/FileDialogs.h"
#include "platform/ImageList.h"
#include "platform/MemTable.h"
#include "platform/Skin.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/model/Rodizizi.Encoding.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

namespace {

// POS keeps the sections in the order the script writes them; NAME sorts the objects inside each
// one.
const char NavigationOrder[] = "POS;NAME";
constexpr int NavigationGridWidth = 250;
constexpr int UTF8CodePage = 65001;

// Runs its action on Enter or Return in the control it watches, and keeps the key.
class TEnterKey : public QObject
{
public:
  TEnterKey(QObject* AParent, std::function<void()> AAction) : QObject(AParent), FAction(std::move(AAction)) {}

protected:
  // Return is the main key and Enter the one on the keypad. Returning true stops the event here,
  // so the watched view does not act on the key as well.
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::KeyPress)
      if (const int key = static_cast<QKeyEvent*>(AEvent)->key(); key == Qt::Key_Return || key == Qt::Key_Enter)
      {
        FAction();
        return true;
      }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  std::function<void()> FAction;
};

} // namespace

TScriptFrame::TScriptFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName,
                           const QString& AFilterCaption)
  : TDatabaseBaseFrame(AOwner, AConnection, AObjectName)
{
  // Adds to the base frame's editor and layout, so it can run only once the base constructor is
  // done.
  CreateNavigation(AFilterCaption);
}

TScriptFrame::~TScriptFrame()
{
  // The grid is a child of the splitter and outlives this body, until the QWidget destructor
  // deletes the children. It must let go of the data source first, and the source goes before the
  // table it was made for.
  MemTableDBGrid->Close();
  DBGrid->SetDataSource(nullptr);
  delete DataSourceDBGrid;
  delete MemTableDBGrid;
}

void TScriptFrame::CreateNavigation(const QString& AFilterCaption)
{
  // Makes an action that runs one of the frame's methods; the frame owns it, and addAction makes
  // its shortcut work even where no menu shows it.
  const auto add = [this](const QString& ACaption, int AImage, QKeySequence AShortCut, void (TScriptFrame::*AHandler)()) {
    auto* action = new TAction(this);
    action->setText(ACaption);
    action->SetHint(ACaption);
    action->SetImageIndex(AImage);
    action->setIcon(VirtualImageListSmall().Icon(AImage));
    action->setShortcut(AShortCut);
    // The shortcut answers only while the focus is inside this frame, so several open frames can
    // use the same keys.
    action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    action->OnExecute = [this, AHandler](TAction&) { (this->*AHandler)(); };
    addAction(action);
    return action;
  };
  ActionSave = add(QStringLiteral("Save as..."), 20, QKeySequence(Qt::CTRL | Qt::Key_S), &TScriptFrame::ActionSaveExecute);
  ActionRefresh = add(QStringLiteral("Refresh"), 39, QKeySequence(Qt::Key_F5), &TScriptFrame::ActionRefreshExecute);
  ActionFilter = add(AFilterCaption, 105, QKeySequence(), &TScriptFrame::ActionFilterExecute);

  PopupMenuGrid = new QMenu(this);
  PopupMenuGrid->addAction(ActionRefresh);
  PopupMenuGrid->addSeparator();
  PopupMenuGrid->addAction(ActionFilter);
  // The editor's menu: the base frame's items, then saving and refreshing.
  RodiziziSource->addAction(new QAction(RodiziziSource));
  RodiziziSource->actions().last()->setSeparator(true);
  RodiziziSource->addAction(ActionSave);
  RodiziziSource->addAction(new QAction(RodiziziSource));
  RodiziziSource->actions().last()->setSeparator(true);
  RodiziziSource->addAction(ActionRefresh);

  // The table has no owner, so the destructor deletes it. Its fields are defined here because
  // LoadData opens it and looks them up by name.
  MemTableDBGrid = new TMemTable;
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("POS"), ftSmallint);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("TITLE"), ftString, 50);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("NAME"), ftString, 63);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("IMAGEINDEX"), ftSmallint);
  MemTableDBGrid->FieldDefs().Add(QStringLiteral("REGEX"), ftString, 255);
  MemTableDBGrid->SetSortOrder(QLatin1String(NavigationOrder));
  DataSourceDBGrid = new TDataSource(MemTableDBGrid);

  Splitter = new QSplitter(Qt::Horizontal, this);
  Splitter->setChildrenCollapsible(false);
  Splitter->setHandleWidth(3);
  DBGrid = new TMyDBGrid(Splitter);
  SetUpObjectListGrid(*DBGrid, PopupMenuGrid);
  DBGrid->View().horizontalHeader()->hide();
  DBGrid->SetDataSource(DataSourceDBGrid);
  DBGrid->OnGetCellParams = [this](const TDBGrid&, int ARow, const TDBGridColumn&, TDBGridCellParams& AParams) {
    // The field pointers are null until LoadData has opened the table, and the grid may ask for
    // cells before that.
    if (!FFieldIMAGEINDEX || MemTableDBGrid->RecordIsNull(ARow, FFieldIMAGEINDEX->Index()))
      return;
    AParams.Image = VirtualImageListSmall().Icon(MemTableDBGrid->RecordValue(ARow, FFieldIMAGEINDEX->Index()).toInt());
  };
  DBGrid->OnGetGroupRowParams = [this](const TDBGrid&, int ARow, TDBGridGroupRowParams& AParams) {
    if (!FFieldPOS)
      return;
    const int pos = MemTableDBGrid->RecordValue(ARow, FFieldPOS->Index()).toInt();
    AParams.Image = VirtualImageListSmall().Icon(MemTableDBGrid->RecordValue(ARow, FFieldIMAGEINDEX->Index()).toInt());
    // POS is the index into FGroupCounts; a position outside the list counts as 0 instead of
    // reading past its end. A section titled "Tables" with three rows shows "Tables (3)".
    const int count = pos >= 0 && pos < int(FGroupCounts.size()) ? FGroupCounts[size_t(pos)] : 0;
    AParams.Text = MemTableDBGrid->RecordText(ARow, FFieldTITLE->Index(), false) + QStringLiteral(" (%1)").arg(count);
  };
  connect(&DBGrid->View(), &QTableView::doubleClicked, this, [this] { ShowSelectedStatement(); });
  DBGrid->View().installEventFilter(new TEnterKey(this, [this] { ShowSelectedStatement(); }));
  layout()->addWidget(Splitter);
}

void TScriptFrame::LoadData()
{
  // The editor leaves its page for the splitter, beside the grid; the pages go.
  Splitter->addWidget(PanelSource);
  Splitter->setStretchFactor(1, 1);
  Splitter->setSizes({NavigationGridWidth, qMax(1, width() - NavigationGridWidth)});
  RodiziziSource->OnLoadingProgress = [this](TCustomRodizizi*) { EditorLoadingProgress(); };
  RodiziziSource->Clear();
  PageControl->hide();
  // The table must be open before its fields are fetched. The pointers serve the grid's callbacks,
  // AddNavigationRow and ShowSelectedStatement.
  MemTableDBGrid->Open();
  FFieldIMAGEINDEX = &MemTableDBGrid->FieldByName(QStringLiteral("IMAGEINDEX"));
  FFieldNAME = &MemTableDBGrid->FieldByName(QStringLiteral("NAME"));
  FFieldPOS = &MemTableDBGrid->FieldByName(QStringLiteral("POS"));
  FFieldREGEX = &MemTableDBGrid->FieldByName(QStringLiteral("REGEX"));
  FFieldTITLE = &MemTableDBGrid->FieldByName(QStringLiteral("TITLE"));
  // Only NAME stays visible. The hidden fields are still read from the table: POS and TITLE for
  // the group rows, IMAGEINDEX for the icons, REGEX for the jump to a statement.
  DBGrid->SetVisibleByFieldName(QStringLiteral("POS"), false);
  for (const char* hidden : {"TITLE", "IMAGEINDEX", "REGEX"})
    DBGrid->SetVisibleByFieldName(QLatin1String(hidden), false);
}

void TScriptFrame::SetOptions()
{
  // The base applies the general options first, and the lines below then replace those that differ
  // in a script view.
  TDatabaseBaseFrame::SetOptions();
  // The script is saved as the view shows it: a blank at the end of a line may belong to
  // a string literal or a description, which the script would change.
  RodiziziSource->SetOption(eoTrimTrailingSpaces, false);
  const TOptionsContainer& options = *OptionsContainer();
  const TScriptViewOptions view = ViewOptions();
  DBGrid->setVisible(view.ShowNavigationTree);
  DBGrid->View().verticalScrollBar()->setFixedWidth(options.ScrollBarSize());
  DBGrid->View().horizontalScrollBar()->setFixedHeight(options.ScrollBarSize());
  DBGrid->SetGroupRowHeight(TSkinManager::ScaleByDefault(19));
  DBGrid->SetRowHeight(TSkinManager::ScaleByDefault(17));
  DBGrid->setContentsMargins(2, 2, 0, 2);
  const bool highlight = options.HighlightActiveTabDatabase();
  SetSkinSection(*this, highlight ? QStringLiteral("PANEL_LOW") : QString());
  setContentsMargins(highlight ? QMargins() : QMargins(2, 2, 2, 2));
  // The grid separates the editor from the frame's edge; without it the editor gets a left margin
  // of its own.
  PanelSource->setContentsMargins(view.ShowNavigationTree ? 0 : 2, 0, 0, 0);
  RodiziziSource->Minimap()->SetVisible(view.ShowMinimap);
  RodiziziSource->SpecialChars()->SetVisible(view.ShowSpecialChars);
  const bool horizontal = options.ScrollShowHorizontalScrollBar();
  // The vertical bar follows the script view's option and the horizontal one the general option,
  // which makes four combinations.
  if (view.ShowVerticalScrollBar)
    RodiziziSource->Scroll()->SetBars(horizontal ? ssBoth : ssVertical);
  else
    RodiziziSource->Scroll()->SetBars(horizontal ? ssHorizontal : ssNone);
  SetSkinSection(*Splitter, QStringLiteral("HLSPLITTERMAIN"));
  DBGrid->update();
}

void TScriptFrame::SetVisible(bool AVisible)
{
  TDatabaseBaseFrame::SetVisible(AVisible);
  // Disabled actions do not answer their shortcuts either, so a hidden frame cannot save or
  // rebuild its script.
  for (TAction* action : {ActionSave, ActionRefresh, ActionFilter})
    action->setEnabled(AVisible);
}

void TScriptFrame::ActionRefreshExecute()
{
  CreateScript(false);
}

void TScriptFrame::ActionFilterExecute()
{
  // When FilterObjects returns false the present script stays as it is.
  if (FilterObjects())
    CreateScript(false);
}

TFileDialogAnswer TScriptFrame::ExecuteSaveDialog(const QString& AFileName)
{
  // Qt asks before it replaces a file.
  TFileDialogRequest request;
  request.Owner = this;
  request.Save = true;
  request.Title = QStringLiteral("Save as");
  request.DefaultExt = QStringLiteral("sql");
  request.Filter = QStringLiteral("SQL files (*.sql)|*.sql");
  // Empty when the shown script is saved by hand; BeginScript proposes the connection's profile
  // name with a suffix.
  request.FileName = AFileName;
  return ExecuteFileDialog(request);
}

void TScriptFrame::ActionSaveExecute()
{
  const TFileDialogAnswer answer = ExecuteSaveDialog(QString());
  if (!answer.Accepted)
    return;
  // isql-fb reads a byte order mark as the start of the first statement and refuses the
  // script: it is saved like the files the view writes itself, without one.
  const TEncoding* encoding = RodiziziSource->Lines()->Encoding();
  RodiziziSource->SaveToFile(answer.FileName,
                             encoding && encoding->CodePage() == UTF8CodePage ? UTF8WithoutBOMEncoding() : nullptr);
}

// Builds a pattern that finds the name as the script writes it, with its special characters
// escaped. The lookahead takes no letters itself: a name written as EMP is found in "EMP (" but
// not in "EMPLOYEE" or "EMP$X".
QString ScriptNamePattern(const QString& AName, int ASQLDialect)
{
  // A name followed by more of a name's characters would be another object's.
  return QRegularExpression::escape(MainDataModule()->QuotedName(AName, ASQLDialect)) +
         QStringLiteral("(?![\\w$])");
}

void TScriptFrame::ShowSelectedStatement()
{
  if (MemTableDBGrid->IsEmpty())
    return;
  // Reads the pattern of the table's current row; a row without one leaves the caret where it is.
  const QString pattern = FFieldREGEX->AsString().trimmed();
  if (pattern.isEmpty())
    return;
  const QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption);
  const QRegularExpressionMatch match = expression.match(RodiziziSource->Text());
  // The first match in the text wins. Without a match the index is 0, which puts the caret at the
  // start of the script.
  const TRodiziziTextPosition position =
    RodiziziSource->CharIndexToTextPosition(match.hasMatch() ? match.capturedStart() : 0);
  RodiziziSource->SetTextPosition(position);
  // The view scrolls only when the caret has landed outside it, so a jump to a nearby statement
  // does not move the text.
  if (!RodiziziSource->CaretInView())
    RodiziziSource->GoToLineAndSetPosition(position.Line, position.Char, rpMiddle);
  RodiziziSource->update();
}

// Splits the names by whether the connection's character set can hold them, keeping their order.
// AUnsent is added to and not cleared, so one list can collect the names of several calls for a
// single ReportUnsent.
QStringList TScriptFrame::SendableNames(const QStringList& ANames, QStringList& AUnsent) const
{
  QStringList names;
  for (const QString& name : ANames)
    (NameCanBeSent(*Connection(), name) ? names : AUnsent) << name;
  return names;
}

void TScriptFrame::ReportUnsent(const QStringList& AUnsent) const
{
  if (AUnsent.isEmpty())
    return;
  QStringList names;
  for (const QString& name : AUnsent)
    names << u'"' + name + u'"';
  // Both values go in with one arg call, so a name that itself contains "%1" or "%2" is left as it
  // is.
  ShowErrorMessage(QStringLiteral("These objects are left out: their names have letters the character set %1 of the "
                                  "connection cannot hold.\r\n\r\n%2")
                     .arg(Connection()->Codec().Charset(), names.join(QLatin1String("\r\n"))));
}

// Prepares the table and the writer for a new script. On a cancelled dialog it returns false with
// the table already emptied, its sorting and filter off and its controls disabled, so EndScript
// must follow in that case too; FStreamWriter then holds no new writer.
bool TScriptFrame::BeginScript(bool ASaveToFile, const QString& AFileSuffix)
{
  MemTableDBGrid->DisableControls();
  // EndScript leaves the table read-only, which would refuse the new rows.
  MemTableDBGrid->SetReadOnly(false);
  FPosition = 0;
  // Sections are numbered from 1, so entry 0 only fills the place before the first one.
  FGroupCounts.assign(1, 0);
  DBGrid->BeginLayout();
  MemTableDBGrid->EmptyTable();
  // A sorted table sorts all its rows again at every row added: thousands of objects
  // would take longer than the script. The rows are sorted once, at the end.
  MemTableDBGrid->SetSortOrder(QString());
  // So would a filtered one, as the search of the grid filters it: it filters once too.
  FFilteredBeforeScript = MemTableDBGrid->Filtered();
  MemTableDBGrid->SetFiltered(false);
  QString fileName;
  if (ASaveToFile)
  {
    const TFileDialogAnswer answer = ExecuteSaveDialog(Connection()->Profile() + AFileSuffix);
    if (!answer.Accepted)
      return false;
    fileName = answer.FileName;
  }
  const TEncoding* encoding = Connection()->Encoding() ? Connection()->Encoding() : TEncoding::UTF8();
  // An unsaved script is written to a file as well, under an empty name here; ShowScript asks the
  // writer for the real name, loads the file and removes it.
  FStreamWriter = std::make_unique<TScriptWriter>(fileName, QFileInfo(GetSettingsFileName(sfkIni)).absolutePath(), *encoding);
  return true;
}

// Undoes BeginScript and releases the writer, so whatever writes lines or shows the script has to
// come before it.
void TScriptFrame::EndScript()
{
  // Takes back one override cursor; Qt does nothing here when none is set.
  QApplication::restoreOverrideCursor();
  FStreamWriter.reset();
  DBGrid->EndLayout();
  // The order goes back before First, so that the current row is the first in sorted order and not
  // the first one added.
  MemTableDBGrid->SetSortOrder(QLatin1String(NavigationOrder));
  MemTableDBGrid->SetFiltered(FFilteredBeforeScript);
  MemTableDBGrid->SetReadOnly(true);
  MemTableDBGrid->First();
  MemTableDBGrid->EnableControls();
  DBGrid->update();
  RodiziziSource->TrimEnd();
  RodiziziSource->update();
}

void TScriptFrame::ShowScript(bool ASavedToFile, const QString& AMessage)
{
  // Closed first, so that the file is complete before it is loaded or its name is given to the
  // user.
  FStreamWriter->Close();
  if (ASavedToFile)
  {
    // The editor now shows a message and a path, which are not to be coloured as SQL.
    ApplyHighlighter(*RodiziziSource, QStringLiteral("Text"));
    RodiziziSource->SetText(AMessage + QStringLiteral("\r\n\r\n") + QDir::toNativeSeparators(FStreamWriter->FileName()));
    return;
  }
  RodiziziSource->LoadFromFile(FStreamWriter->FileName(), Connection()->Encoding());
  // The editor has its own copy by now. A script saved on request returns above and keeps its
  // file.
  FStreamWriter->Remove();
}

void TScriptFrame::DropScript(const QString& AText)
{
  // There is no writer when the save dialog was cancelled. Otherwise the unfinished file is
  // removed, even one the user has named.
  if (FStreamWriter)
    FStreamWriter->Remove();
  RodiziziSource->SetText(AText);
}

void TScriptFrame::AddSectionHeader(const QString& ATitle)
{
  // Puts one blank line before the header, unless the last line is blank already.
  if (!LastTextLine().trimmed().isEmpty())
    WriteLine(QString());
  ++FPosition;
  FTitle = ATitle;
  // Keeps one count for each position up to the current one: the first section makes FPosition 1
  // and the list two entries long, the new one at 0.
  FGroupCounts.resize(size_t(FPosition) + 1, 0);
  WriteLine(QStringLiteral("-- ") + ATitle);
  WriteLine(QString());
}

// Needs the writable table of BeginScript and the position and title that AddSectionHeader has
// set.
void TScriptFrame::AddNavigationRow(const QString& AName, int AImageIndex, const QString& ARegex)
{
  MemTableDBGrid->Append();
  FFieldPOS->SetAsInteger(FPosition);
  FFieldTITLE->SetAsString(FTitle);
  FFieldNAME->SetAsString(AName);
  FFieldIMAGEINDEX->SetAsInteger(AImageIndex);
  FFieldREGEX->SetAsString(ARegex);
  MemTableDBGrid->Post();
  // Counts the row for the number in its section's group row, so rows must not be added to the
  // table by another way.
  ++FGroupCounts[size_t(FPosition)];
}

void TScriptFrame::AddStatements(const QString& AName, const TStrings& AStatements, int AImageIndex, const QString& ARegex)
{
  // An object without statements gets no row, since opening it would find nothing to jump to.
  if (AStatements.Count() == 0)
    return;
  AddNavigationRow(AName, AImageIndex, ARegex);
  for (int i = 0; i < AStatements.Count(); ++i)
    FStreamWriter->WriteLine(AStatements.Strings(i));
}

void TScriptFrame::WriteLine(const QString& ALine)
{
  // The writer exists only from a BeginScript that returned true until EndScript; outside that
  // span this must not be called.
  FStreamWriter->WriteLine(ALine);
}

QString TScriptFrame::LastTextLine() const
{
  return FStreamWriter->LastLine();
}

void TScriptFrame::EditorLoadingProgress()
{
  const TRodiziziLines& lines = *RodiziziSource->Lines();
  QString message;
  // The text is passed on only when the phase changes; between changes the null pointer says that
  // just the position is new. A phase other than processing and loading sends an empty text.
  const bool changed = lines.ProgressType() != FProgressType;
  if (changed)
  {
    FProgressType = lines.ProgressType();
    if (FProgressType == ptProcessing)
      message = QStringLiteral("Processing file...");
    else if (FProgressType == ptLoading)
      message = QStringLiteral("Loading file...");
  }
  if (OnLoadingProgress)
    OnLoadingProgress(lines.ProgressPosition(), changed ? &message : nullptr);
  // Lets the window repaint during a long load. Other waiting events, clicks and keys included,
  // are handled here too, before the load goes on.
  QCoreApplication::processEvents();
}
