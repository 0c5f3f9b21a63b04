#include "app/core/Reredure.Form.Main.TabSheet.h"

#include "app/core/Reredure.Connections.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.DataPump.h"
#include "app/workspace/Reredure.Frame.Database.Source.h"
#include "app/workspace/Reredure.Frame.Database.Document.h"
#include "app/workspace/Reredure.Frame.Database.Info.h"
#include "app/workspace/Reredure.Frame.Find.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.Panel.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"

#include <QAbstractButton>
#include <QEvent>
#include <QVBoxLayout>

namespace {

// A hint that shows nothing but still counts as the view's own.
const QString EmptyHint = QString(QChar(0));

// Calls AFunction with the view as the class it is.
template <class TFunction>
void CallView(QWidget& AView, TFunction AFunction)
{
  if (auto* editor = dynamic_cast<TSQLEditorFrame*>(&AView))
    AFunction(*editor);
  else if (auto* workspace = dynamic_cast<TDatabaseFrame*>(&AView))
    AFunction(*workspace);
  else if (auto* document = dynamic_cast<TDocumentFrame*>(&AView))
    AFunction(*document);
  else if (auto* find = dynamic_cast<TFindFrame*>(&AView))
    AFunction(*find);
  else
    AFunction(static_cast<TDatabaseBaseFrame&>(AView));
}

} // namespace

namespace Main {

TsTabSheet::TsTabSheet(TPageControl* AOwner)
  : TTabSheet(AOwner)
  , FDBObjectsQuery(std::make_unique<TIBCQuery>())
{
  FDBObjectsQuery->SetUniDirectional(true);
  FDBObjectsQuery->SetReadOnly(true);
  FDBObjectsQuery->SetAutoCommit(false);
  FLayout = new QVBoxLayout(this);
  FLayout->setContentsMargins(0, 0, 0, 0);
  FLayout->setSpacing(0);
  // Takes the room of the views while none is shown (a disconnected tab), so that the
  // highlight strip stays at the top; a shown view, stretched, leaves it none.
  FLayout->addStretch(0);
}

TsTabSheet::~TsTabSheet()
{
  Destroy();
}

void TsTabSheet::Destroy()
{
  try
  {
    CloseLostConnection();
    DatabaseFrameCloseQueries();
    SQLEditorFrameCloseQueries();
    FindFrameCloseQueries();
    // The find view uses the database view, and every view the connection.
    for (const TSelectedTabSheet view : {stsDocument, stsSQLEditor, stsFind, stsDataPump, stsInfo, stsSource, stsDatabase})
      FreeView(view);
    FConnection.reset();
    FDBObjectsQuery.reset();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

void TsTabSheet::FreeView(TSelectedTabSheet AView)
{
  delete std::exchange(FViews[AView], nullptr);
}

void TsTabSheet::SetConnection(std::unique_ptr<TConnection> AValue)
{
  FConnection = std::move(AValue);
}

void TsTabSheet::SetPanelHighlight(TMyPanel* AValue)
{
  FPanelHighlight = AValue;
  if (AValue)
    FLayout->insertWidget(0, AValue);
}

QWidget* TsTabSheet::View(TSelectedTabSheet AView)
{
  if (!FViews[AView])
  {
    if (AView == stsFind)
      DatabaseFrame();
    QWidget* view = MakeView(AView);
    view->hide();
    view->installEventFilter(this);
    FLayout->addWidget(view, 1);
    FViews[AView] = view;
  }
  FViews[AView]->setToolTip(EmptyHint);
  return FViews[AView];
}

QWidget* TsTabSheet::MakeView(TSelectedTabSheet AView)
{
  switch (AView)
  {
  case stsDatabase: return new TDatabaseFrame(this, FConnection.get(), FDBObjectsQuery.get());
  case stsSQLEditor: return new TSQLEditorFrame(this, FConnection.get(), FDBObjectsQuery.get());
  case stsDocument: return new TDocumentFrame(this, FConnection.get(), FDBObjectsQuery.get());
  case stsDataPump: return TDatabaseBaseFrame::Create<TDataPumpFrame>(this, FConnection.get(), QString());
  case stsInfo: return TDatabaseBaseFrame::Create<TDatabaseInfoFrame>(this, FConnection.get(), QString());
  case stsFind: return new TFindFrame(this, FConnection.get(), DatabaseFrame());
  case stsSource: return TDatabaseBaseFrame::Create<TSourceFrame>(this, FConnection.get(), QString());
  }
  Q_UNREACHABLE();
}

TDatabaseFrame* TsTabSheet::DatabaseFrame()
{
  return static_cast<TDatabaseFrame*>(View(stsDatabase));
}

TDatabaseInfoFrame* TsTabSheet::DatabaseInfoFrame()
{
  return static_cast<TDatabaseInfoFrame*>(View(stsInfo));
}

TDataPumpFrame* TsTabSheet::DataPumpFrame()
{
  return static_cast<TDataPumpFrame*>(View(stsDataPump));
}

TDocumentFrame* TsTabSheet::DocumentFrame()
{
  return static_cast<TDocumentFrame*>(View(stsDocument));
}

TFindFrame* TsTabSheet::FindFrame()
{
  return static_cast<TFindFrame*>(View(stsFind));
}

TSourceFrame* TsTabSheet::SourceFrame()
{
  return static_cast<TSourceFrame*>(View(stsSource));
}

TSQLEditorFrame* TsTabSheet::SQLEditorFrame()
{
  return static_cast<TSQLEditorFrame*>(View(stsSQLEditor));
}

void TsTabSheet::SetViewVisible(TSelectedTabSheet AView, bool AVisible)
{
  if (QWidget* view = FViews[AView])
    CallView(*view, [AVisible](auto& AView) { AView.SetVisible(AVisible); });
  else if (AVisible)
    CallView(*View(AView), [](auto& AView) { AView.SetVisible(true); });
}

void TsTabSheet::HideViews()
{
  for (int view = stsDatabase; view <= stsSource; ++view)
    SetViewVisible(TSelectedTabSheet(view), false);
}

void TsTabSheet::SetViewOptions(TSelectedTabSheet AView)
{
  if (QWidget* view = FViews[AView])
    CallView(*view, [](auto& AView) { AView.SetOptions(); });
}

void TsTabSheet::CloseViewQueries(TSelectedTabSheet AView)
{
  if (QWidget* view = FViews[AView])
    CallView(*view, [](auto& AView) { AView.CloseQueries(); });
}

void TsTabSheet::DatabaseFrameGetConnectionItems()
{
  // The shared query is closed once the list is filled: the list itself tells.
  if (auto* workspace = static_cast<TDatabaseFrame*>(FViews[stsDatabase]); workspace && workspace->MemTable->Active())
    workspace->GetConnectionItems();
}

void TsTabSheet::DatabaseFrameSetOptions()
{
  SetViewOptions(stsDatabase);
}

void TsTabSheet::SQLEditorFrameSetOptions()
{
  SetViewOptions(stsSQLEditor);
}

void TsTabSheet::FindFrameSetOptions()
{
  SetViewOptions(stsFind);
}

void TsTabSheet::DocumentFrameSetOptions()
{
  SetViewOptions(stsDocument);
}

void TsTabSheet::DataPumpFrameSetOptions()
{
  SetViewOptions(stsDataPump);
}

void TsTabSheet::SourceFrameSetOptions()
{
  SetViewOptions(stsSource);
}

void TsTabSheet::DatabaseFrameCloseQueries()
{
  CloseViewQueries(stsDatabase);
}

void TsTabSheet::SQLEditorFrameCloseQueries()
{
  CloseViewQueries(stsSQLEditor);
}

void TsTabSheet::FindFrameCloseQueries()
{
  CloseViewQueries(stsFind);
}

bool TsTabSheet::AskEndOpenWork()
{
  bool ended = true;
  if (auto* workspace = dynamic_cast<TDatabaseFrame*>(FViews[stsDatabase]))
  {
    // Cancel keeps everything open: the editor's tabs are not asked after it.
    bool cancelled = false;
    ended = workspace->AskEndOpenWork(&cancelled);
    if (cancelled)
      return false;
  }
  if (auto* editor = dynamic_cast<TSQLEditorFrame*>(FViews[stsSQLEditor]))
    ended = editor->AskEndAllOpenWork() && ended;
  return ended;
}

bool TsTabSheet::CloseLostConnection()
{
  if (!FConnection || !FConnection->Connected() || FConnection->Alive())
    return false;
  // Edits in the grids are the user's own until they are applied: they are still asked
  // about, and a commit that cannot reach the server is told of.
  auto* editor = dynamic_cast<TSQLEditorFrame*>(FViews[stsSQLEditor]);
  if (editor)
    editor->AskEndGridEdits();
  if (auto* workspace = dynamic_cast<TDatabaseFrame*>(FViews[stsDatabase]))
    try
    {
      workspace->AskEndOpenWork();
    }
    catch (const Exception& e)
    {
      ShowErrorMessage(e.Message());
    }
  try
  {
    FConnection->Disconnect();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  if (editor)
    editor->ForgetEndedWork();
  return true;
}

QString TsTabSheet::GetCaption() const
{
  if (!FViews[stsDatabase] || !FConnection)
    return QString();
  return QStringLiteral("  -  ") + FConnection->Database() + QStringLiteral("  [") + Caption().trimmed() + QLatin1Char(']');
}

bool TsTabSheet::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  // Qt would show the NUL in a tip box of its own: the view takes the hint request and
  // shows nothing, so the tab's hint does not come up over it either.
  if (AEvent->type() == QEvent::ToolTip)
    if (auto* view = qobject_cast<QWidget*>(AWatched); view && view->toolTip() == EmptyHint)
      return true;
  return TTabSheet::eventFilter(AWatched, AEvent);
}

} // namespace Main
