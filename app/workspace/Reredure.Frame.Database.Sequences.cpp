/*
 * Shows the current value of a sequence on the Properties page and lets the user change it. The
 * value comes from a query on the sequence's catalogue row. A change runs on a transaction of its
 * own, is committed and is then followed by a refresh, so the page shows what the server holds. A
 * narrow vertical toolbar beside the grid carries the actions; it is built once in the constructor
 * and afterwards only resized and restyled.
 */
#include "app/workspace/Reredure.Frame.Database.Sequences.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Workspace.Images.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "controls/RoRuvazo.Dialog.InputQuery.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"

#include <QBoxLayout>
#include <QToolBar>
#include <QToolButton>

#include <memory>

namespace {

// Both widths are unscaled; SetSplitViewOpen passes them through ScaleByDefault before use.
constexpr int SplitViewCompactWidth = 40;
constexpr int SplitViewOpenWidth = 104;

// Quoted only where the connection's dialect needs it: dialect 1 reads a double-quoted
// name as a text.
QString QuotedName(const QString& AName, const TConnection& AConnection)
{
  return MainDataModule()->QuotedName(AName, AConnection.SQLDialect());
}

} // namespace

// The order matters: a button takes its action when it is made, and SetSplitViewOpen walks all
// three buttons, so it can only come last.
TDatabaseSequencesFrame::TDatabaseSequencesFrame(QWidget* AOwner, TConnection* AConnection, const QString& AObjectName)
  : TDatabaseKindFrame(AOwner, AConnection, AObjectName, *ObjectKind(otSequence))
{
  ActionChangeSequenceValue = NewAction(QStringLiteral("Change"), QStringLiteral("Change sequence value"), 11,
                                        &TDatabaseSequencesFrame::ActionChangeSequenceValueExecute);
  ActionRefresh = NewAction(QStringLiteral("Refresh"), QStringLiteral("Refresh"), 39, &TDatabaseSequencesFrame::ActionRefreshExecute);
  ActionSplitViewShowHide = NewAction(QStringLiteral("Hide"), QStringLiteral("Show captions"), 8,
                                      &TDatabaseSequencesFrame::ActionSplitViewShowHideExecute);
  QWidget* body = Grid(QStringLiteral("Properties"))->parentWidget();
  SplitView = new QToolBar(body);
  SplitView->setOrientation(Qt::Vertical);
  SplitView->setMovable(false);
  SplitView->setFloatable(false);
  ButtonChange = NewSplitViewButton(ActionChangeSequenceValue, 40);
  SplitView->addSeparator();
  ButtonRefresh = NewSplitViewButton(ActionRefresh, 40);
  // The expanding spacer takes up the free height and so keeps the show/hide button at the bottom
  // end of the toolbar.
  auto* spacer = new QWidget(SplitView);
  spacer->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
  SplitView->addWidget(spacer);
  ButtonSplitViewShowHide = NewSplitViewButton(ActionSplitViewShowHide, 24);
  // The cast is not checked at run time: the parent of the Properties grid must have a box layout.
  // Index 0 puts the toolbar ahead of the grid.
  static_cast<QBoxLayout*>(body->layout())->insertWidget(0, SplitView);
  SetSplitViewOpen(false);
}

TAction* TDatabaseSequencesFrame::NewAction(const QString& ACaption, const QString& AHint, int AImage,
                                            void (TDatabaseSequencesFrame::*AHandler)())
{
  auto* action = new TAction(this);
  action->setText(ACaption);
  action->SetHint(AHint);
  action->setIcon(VirtualImageListSmall().Icon(AImage));
  // The member pointer is bound to this frame, which is also the action's owner, so the captured
  // pointer does not outlive the frame.
  action->OnExecute = [this, AHandler](TAction&) { (this->*AHandler)(); };
  return action;
}

// Each call appends to the toolbar, so the order of the calls is the order of the buttons from top
// to bottom. Text and icon come from the default action and follow its later changes.
QToolButton* TDatabaseSequencesFrame::NewSplitViewButton(TAction* AAction, int AHeight)
{
  auto* button = new QToolButton(SplitView);
  button->setDefaultAction(AAction);
  button->setAutoRaise(true);
  button->setFixedHeight(TSkinManager::ScaleByDefault(AHeight));
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  SetSkinSection(*button, QStringLiteral("LBTN"));
  SplitView->addWidget(button);
  return button;
}

// Keeps the width, the button style and the show/hide action in step with FSplitViewOpen. The
// action describes what the next click does, so an open toolbar offers "Hide captions".
void TDatabaseSequencesFrame::SetSplitViewOpen(bool AOpen)
{
  FSplitViewOpen = AOpen;
  SplitView->setFixedWidth(TSkinManager::ScaleByDefault(AOpen ? SplitViewOpenWidth : SplitViewCompactWidth));
  const Qt::ToolButtonStyle style = AOpen ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
  for (QToolButton* button : {ButtonChange, ButtonRefresh, ButtonSplitViewShowHide})
  {
    button->setToolButtonStyle(style);
    button->setToolTip(static_cast<TAction*>(button->defaultAction())->Hint());
  }
  ActionSplitViewShowHide->setIcon(VirtualImageListSmall().Icon(AOpen ? 7 : 8));
  ActionSplitViewShowHide->SetHint(AOpen ? QStringLiteral("Hide captions") : QStringLiteral("Show captions"));
  // The loop above set this tooltip from the old hint, so it is set again now that the hint has
  // changed.
  ButtonSplitViewShowHide->setToolTip(ActionSplitViewShowHide->Hint());
}

// GEN_ID with a step of 0 reads the value without advancing it. The name goes in twice: as an
// identifier, and as a text with its apostrophes doubled, so O'X is compared as 'O''X'. The SQL is
// set before the base class loads.
void TDatabaseSequencesFrame::LoadData()
{
  // Read through the sequence's own row: a statement prepared before (the connection
  // keeps those that read system tables) goes on reading a sequence that another
  // attachment has dropped since, and the row that is gone then shows no value.
  Query(0).SetSQL(QStringLiteral("SELECT GEN_ID(%1, 0) AS sequence_value FROM rdb$generators WHERE rdb$generator_name = '%2'")
                    .arg(QuotedName(ObjectName(), *Connection()), QString(ObjectName()).replace(u'\'', QStringLiteral("''"))));
  TDatabaseKindFrame::LoadData();
}

// Gives 0 when the query is closed or the row is gone, so 0 alone does not prove that the sequence
// stands at 0.
qint64 TDatabaseSequencesFrame::SequenceValue() const
{
  TIBCQuery& query = Query(0);
  return query.Active() && !query.IsEmpty() ? query.FieldByName(QStringLiteral("SEQUENCE_VALUE")).Value().toLongLong() : 0;
}

void TDatabaseSequencesFrame::ActionChangeSequenceValueExecute()
{
  // The dialog starts from the value last read, which another attachment may have moved on since.
  qint64 value = SequenceValue();
  if (TInputQueryDialog::ClassShowModal(window(), QStringLiteral("Sequence value"), value) != mrOk)
    return;
  try
  {
    ChangeSequenceValue(value);
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

void TDatabaseSequencesFrame::ChangeSequenceValue(qint64 AValue)
{
  TConnection& connection = *Connection();
  const int major = ServerMajorVersion(connection);
  qint64 increment = 1;
  // Both go when this returns, whatever happened.
  auto transaction = std::make_unique<TIBCTransaction>(&connection, TIBCIsolationLevel::ReadCommitted);
  // Made after the transaction and therefore destroyed before it, so the statement never refers to
  // a transaction that is gone.
  auto statement = std::make_unique<TIBCSQL>(&connection);
  statement->SetTransaction(transaction.get());
  statement->SetAutoCommit(false);
  // From Firebird 4 on, RESTART WITH names the next value to be handed out, not the current one,
  // so the increment is needed to arrive at AValue. It stays 1 for older servers and when no row
  // is found.
  if (major >= 4)
  {
    statement->SetSQL(QStringLiteral("SELECT rdb$generator_increment FROM rdb$generators WHERE rdb$generator_name = :NAME"));
    statement->ParamByName(QStringLiteral("NAME")).SetAsString(ObjectName());
    statement->Execute();
    if (statement->Fetch())
      increment = statement->Fields(0).AsLargeInt();
    statement->Close();
  }
  statement->SetSQL(SequenceRestartSQL(QuotedName(ObjectName(), connection), AValue, increment, major));
  statement->Execute();
  // The commit comes before the refresh, so the page reads the value after the change is complete.
  transaction->Commit();
  ActionRefreshExecute();
}

void TDatabaseSequencesFrame::ActionRefreshExecute()
{
  TIBCQuery& query = Query(0);
  if (!query.Active())
  {
    OpenDataSet(query);
    return;
  }
  try
  {
    query.Refresh();
  }
  catch (const Exception& e)
  {
    // A closed query shows no outdated value, and the next refresh then takes the branch above and
    // opens it again.
    query.Close();
    ShowErrorMessage(e.Message());
  }
}

void TDatabaseSequencesFrame::ActionSplitViewShowHideExecute()
{
  SetSplitViewOpen(!FSplitViewOpen);
}
