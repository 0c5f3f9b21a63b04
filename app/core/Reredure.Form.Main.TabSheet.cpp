#include "app/core/Reredure.Form.Main.TabSheet.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.Frame.Placeholder.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.Panel.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"

#include <QAbstractButton>
#include <QEvent>
#include <QVBoxLayout>

namespace {

// The names the view buttons carry.
const char* const ViewNames[] = {"DB Objects", "Data pump", "SQL Editor", "Find", "Document", "Info", "Source"};

// A hint that shows nothing but still counts as the view's own.
const QString EmptyHint = QString(QChar(0));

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
}

TsTabSheet::~TsTabSheet()
{
  Destroy();
}

void TsTabSheet::Destroy()
{
  try
  {
    DatabaseFrameCloseQueries();
    SQLEditorFrameCloseQueries();
    FindFrameCloseQueries();
    // The find view uses the database view, and every view the connection.
    for (const TSelectedTabSheet view : {stsDocument, stsSQLEditor, stsFind, stsDataPump, stsSource, stsDatabase})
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
  if (AView == stsDatabase)
    delete std::exchange(FDatabaseFrame, nullptr);
  else
    delete std::exchange(FViews[AView], nullptr);
}

QWidget* TsTabSheet::ExistingView(TSelectedTabSheet AView) const
{
  if (AView == stsDatabase)
    return FDatabaseFrame;
  return FViews[AView];
}

void TsTabSheet::AddView(QWidget& AView)
{
  AView.hide();
  AView.installEventFilter(this);
  FLayout->addWidget(&AView, 1);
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

TViewPlaceholder* TsTabSheet::View(TSelectedTabSheet AView)
{
  Q_ASSERT(AView != stsDatabase);
  if (!FViews[AView])
  {
    if (AView == stsFind)
      DatabaseFrame();
    auto* view = new TViewPlaceholder(this, QString::fromLatin1(ViewNames[AView]));
    AddView(*view);
    FViews[AView] = view;
  }
  FViews[AView]->setToolTip(EmptyHint);
  return FViews[AView];
}

TDatabaseFrame* TsTabSheet::DatabaseFrame()
{
  if (!FDatabaseFrame)
  {
    FDatabaseFrame = new TDatabaseFrame(this, FConnection.get(), FDBObjectsQuery.get());
    AddView(*FDatabaseFrame);
  }
  FDatabaseFrame->setToolTip(EmptyHint);
  return FDatabaseFrame;
}

TViewPlaceholder* TsTabSheet::DatabaseInfoFrame()
{
  return View(stsInfo);
}

TViewPlaceholder* TsTabSheet::DataPumpFrame()
{
  return View(stsDataPump);
}

TViewPlaceholder* TsTabSheet::DocumentFrame()
{
  return View(stsDocument);
}

TViewPlaceholder* TsTabSheet::FindFrame()
{
  return View(stsFind);
}

TViewPlaceholder* TsTabSheet::SourceFrame()
{
  return View(stsSource);
}

TViewPlaceholder* TsTabSheet::SQLEditorFrame()
{
  return View(stsSQLEditor);
}

void TsTabSheet::SetViewVisible(TSelectedTabSheet AView, bool AVisible)
{
  if (AView == stsDatabase)
  {
    if (FDatabaseFrame || AVisible)
      DatabaseFrame()->SetVisible(AVisible);
    return;
  }
  if (TViewPlaceholder* view = FViews[AView])
    view->SetVisible(AVisible);
  else if (AVisible)
    View(AView)->SetVisible(true);
}

void TsTabSheet::HideViews()
{
  for (int view = stsDatabase; view <= stsSource; ++view)
    SetViewVisible(TSelectedTabSheet(view), false);
}

void TsTabSheet::SetViewOptions(TSelectedTabSheet AView)
{
  if (AView == stsDatabase && FDatabaseFrame)
    FDatabaseFrame->SetOptions();
  if (TViewPlaceholder* view = FViews[AView])
    view->SetOptions();
}

void TsTabSheet::CloseViewQueries(TSelectedTabSheet AView)
{
  if (AView == stsDatabase && FDatabaseFrame)
    FDatabaseFrame->CloseQueries();
  if (TViewPlaceholder* view = FViews[AView])
    view->CloseQueries();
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

QString TsTabSheet::GetCaption() const
{
  if (!FDatabaseFrame || !FConnection)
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
