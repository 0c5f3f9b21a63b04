// Running the text of the active tab on the tab's own transaction as a query or a
// script, ending that work, the result views, the history grid and the button strips.
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"

#include "app/core/Reredure.Connections.h"
#include "app/sqleditor/Reredure.Dialog.Query.Params.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.ResultPanel.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.Statement.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "platform/DateTimeFormat.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Script.h"
#include "platform/Firebird.ScriptSplitter.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.Transaction.h"
#include "platform/Skin.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

#include <optional>

namespace {

// The text Run takes: the selection, else the whole text trimmed.
QString StatementText(SQLEditor::TRodizizi& AEditor)
{
  return AEditor.SelectionAvailable() ? AEditor.SelectedText() : AEditor.Text().trimmed();
}

// Where that text begins in the editor, without the selection's start: the whole
// text's first character that trimming keeps.
TRodiziziTextPosition StatementStart(SQLEditor::TRodizizi& AEditor)
{
  if (!AEditor.SelectionAvailable())
    for (int line = 0; line < AEditor.Lines()->Count(); ++line)
    {
      const QString text = AEditor.Lines()->Strings(line);
      for (int i = 0; i < text.size(); ++i)
        if (!text[i].isSpace())
          return {i + 1, line};
    }
  return {1, 0};
}

// The count query reads the statement as a derived table, which takes no terminator.
QString CountSQL(const QString& ASQL)
{
  QString statement = ASQL;
  while (!statement.isEmpty() && (statement.back().isSpace() || statement.back() == QLatin1Char(';')))
    statement.chop(1);
  QString result = QStringLiteral("SELECT COUNT(1) AS RECORDCOUNT FROM (");
  for (const QString& line : TIBCScriptSplitter::Lines(statement))
    result += line + QLatin1Char('\n');
  return result + QLatin1Char(')');
}

QString TimeIntervalText(const QDateTime& AStart)
{
  const TFormatSettings settings = TFormatSettings::FromLocale(QLocale());
  const QString format = OptionsContainer()->DBGridsTimeFormat();
  return QStringLiteral("  -  From ") + FormatDateTime(format, AStart, settings) + QStringLiteral(" to ") +
         FormatDateTime(format, QDateTime::currentDateTime(), settings);
}

// The frame draws nothing while a statement runs, and everything once it ended.
class TFrameRedrawLock
{
public:
  explicit TFrameRedrawLock(QWidget& AFrame) : FFrame(AFrame) { FFrame.setUpdatesEnabled(false); }
  ~TFrameRedrawLock()
  {
    FFrame.setUpdatesEnabled(true);
    FFrame.update();
  }
  TFrameRedrawLock(const TFrameRedrawLock&) = delete;
  TFrameRedrawLock& operator=(const TFrameRedrawLock&) = delete;

private:
  QWidget& FFrame;
};

QString QueryPlanText(TIBCQuery& AQuery)
{
  const QString plan = AQuery.ExplainedPlan().trimmed();
  return plan.isEmpty() ? AQuery.Plan().trimmed() : plan;
}

void WriteLogLine(QStringList& ALog, const QString& ALine)
{
  const TOptionsContainer& options = *OptionsContainer();
  ALog << SQLEditor::LogLinePrefix(options.SQLEditorShowExecutionLogDate(), options.SQLEditorShowExecutionLogTime()) +
            ALine
       << QString();
}

void RunOnTransaction(TIBCTransaction& ATransaction, const QString& ASQL)
{
  TIBCSQL statement(ATransaction.DefaultConnection());
  statement.SetTransaction(&ATransaction);
  statement.SetAutoCommit(false);
  statement.SetSQL(ASQL);
  statement.Execute();
}

// The total of the count query; none when the statement cannot be a derived table (an
// unnamed column): the rows read then stand as the total.
std::optional<int> CountedRecords(TIBCQuery& ACount)
{
  std::optional<int> result;
  try
  {
    ACount.Open();
    result = ACount.FieldByName(QStringLiteral("RECORDCOUNT")).AsInteger();
  }
  catch (const Exception&)
  {
  }
  // Prepared, the count would keep what it read in use for DDL until the next run.
  ACount.UnPrepare();
  return result;
}

// The tab's total from its count query, when it has one. The count reads the statement
// once more: what it writes then (a selectable procedure that inserts) is undone, so
// that the tab's work holds each write once.
void ReadRecordCount(SQLEditor::TsTabSheet& ATab)
{
  TIBCQuery& count = *ATab.FQueryDataCount;
  if (count.SQL().isEmpty())
    return;
  TIBCTransaction& transaction = count.EffectiveTransaction();
  try
  {
    if (!transaction.Active())
      transaction.StartTransaction();
    RunOnTransaction(transaction, QStringLiteral("SAVEPOINT REREDURE_RECORD_COUNT"));
  }
  catch (const Exception&)
  {
    // Without the savepoint the statement is not read again.
    return;
  }
  if (const std::optional<int> total = CountedRecords(count))
    ATab.FRecordCount = *total;
  try
  {
    RunOnTransaction(transaction, QStringLiteral("ROLLBACK TO SAVEPOINT REREDURE_RECORD_COUNT"));
    RunOnTransaction(transaction, QStringLiteral("RELEASE SAVEPOINT REREDURE_RECORD_COUNT"));
  }
  catch (const Exception&)
  {
    // A transaction that cannot go back to its savepoint is gone with its connection.
  }
}

// The parameters that the macros' values brought into the text (AFound) and that were
// not asked for yet are asked for now and join AAsked: none goes to the server as NULL
// unasked. False when the user cancelled.
bool AskParametersOfMacros(TIBCParams& AAsked, const TIBCParams& AFound)
{
  TIBCParams added;
  for (int i = 0; i < AFound.Count(); ++i)
    if (const QString& name = AFound.Items(i).Name(); !AAsked.FindParam(name) && !added.FindParam(name))
      added.Add(name);
  if (added.Count() == 0)
    return true;
  TMacros none;
  if (!TQueryParamsDialog::Open(added, none))
    return false;
  for (int i = 0; i < added.Count(); ++i)
    AAsked.Add(added.Items(i).Name()).SetValue(added.Items(i).Value());
  return true;
}

// The count query takes the value of every parameter of the query, also of those that
// only the macros' values hold.
void AssignParameterValues(TIBCParams& ATarget, const TIBCParams& ASource)
{
  for (int i = 0; i < ASource.Count(); ++i)
  {
    const QString name = ASource.Items(i).Name();
    TIBCParam* target = ATarget.FindParam(name);
    (target ? *target : ATarget.Add(name)).AssignValue(*ASource.FindParam(name));
  }
}

// The records the query's connection has written so far, in all its transactions; none
// when it cannot tell. The statement's own counts would leave out what the procedures
// and functions it calls write.
std::optional<qint64> RecordsWritten(const TIBCQuery& AQuery)
{
  if (!AQuery.Connection())
    return std::nullopt;
  try
  {
    return AQuery.Connection()->RecordsWritten();
  }
  catch (const Exception&)
  {
    return std::nullopt;
  }
}

// Whether the query's connection wrote records since it had written ABefore. Other tabs
// write on the same connection: only what the tab's own statement did in between may lie
// between the two looks.
bool WroteSince(const TIBCQuery& AQuery, std::optional<qint64> ABefore)
{
  if (!ABefore)
    return false;
  const std::optional<qint64> after = RecordsWritten(AQuery);
  return after && *after > *ABefore;
}

} // namespace

void TSQLEditorFrame::ActionRunExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  // With the history in focus, Run takes its current entry.
  if (tab->FSQLHistoryGrid->isVisibleTo(tab) && tab->FSQLHistoryGrid->View().hasFocus())
  {
    InsertSQLIntoRodizizi(FFieldSQLHistorySQL->AsString(), false);
    return;
  }
  try
  {
    switch (SQLEditor::RunKind(StatementText(*tab->FEditor)))
    {
    case SQLEditor::rkNothing:
      // Nothing runs: an earlier run's status and log do not stand as this run's report.
      // The rows of an earlier query are no report, and stay with their text.
      tab->FEditor->StatusPanelMessage()->setText(QString());
      if (!tab->FQuery->Active())
        tab->FResultRodizizi->SetText(QString());
      break;
    case SQLEditor::rkQuery:
      ExecuteQuery(false);
      break;
    case SQLEditor::rkExecuteBlockQuery:
      ExecuteQuery(true);
      break;
    case SQLEditor::rkScript:
      ExecuteScript();
      break;
    }
  }
  catch (const Exception& e)
  {
    // What the run does not handle itself (a rollback after a failure that fails too).
    ShowErrorMessage(e.Message());
  }
  SetTransactionActions(tab);
}

bool TSQLEditorFrame::PostResultEdits(SQLEditor::TsTabSheet& ATab)
{
  TIBCQuery& query = *ATab.FQuery;
  if (!query.UpdatesPending())
    return true;
  try
  {
    query.ApplyUpdates();
    query.CommitUpdates();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
    return false;
  }
  ATab.FUpdatesPending = true;
  return true;
}

void TSQLEditorFrame::ExecuteQuery(bool AExecuteBlock, bool APlanOnly)
{
  SQLEditor::TsTabSheet& tab = *GetActiveEditorTab();
  TIBCQuery& query = *tab.FQuery;
  if (!PostResultEdits(tab))
    return;
  tab.FResultTextAdded = false;
  query.Close();
  query.SetFilter(QString());
  query.SetFiltered(false);
  query.SetIndexFieldNames(QString());
  tab.FResultGrid->SearchPanel().SetSearchingText(QString());
  // The filter box would show an expression the new rows do not follow; its list keeps it.
  tab.FResultFilter->setCurrentIndex(-1);
  tab.FResultFilter->clearEditText();
  query.SetSQL(StatementText(*tab.FEditor));
  query.SetSQLUpdate(QString());
  try
  {
    if (APlanOnly)
    {
      // Prepared only: nothing runs, so nothing is counted or goes into the history.
      QElapsedTimer stopwatch;
      stopwatch.start();
      query.Prepare();
      tab.FResultPlanRodizizi->SetText(QueryPlanText(query));
      tab.FEditor->StatusPanelMessage()->setText(QStringLiteral("Done in ") + SQLEditor::ElapsedTimeText(stopwatch.elapsed()));
      // The result was closed above: there is no grid to show nor rows to render.
      ActionGrid->setEnabled(false);
      ActionText->setEnabled(false);
      ActionPlan->setEnabled(true);
      ShowResultView(tab, rvPlan);
      return;
    }
    // The editor's own scan decides the parameters: one per place, none inside blocks.
    SQLEditor::ScanParameters(query.Params(), query.SQL());
    query.Macros().Scan(query.SQL());
    if ((query.Params().Count() > 0 || query.Macros().Count() > 0) &&
        !TQueryParamsDialog::Open(query.Params(), query.Macros()))
      return;
    if (query.Macros().Count() > 0)
    {
      TIBCParams found;
      SQLEditor::ScanParameters(found, query.FinalSQL());
      if (!AskParametersOfMacros(query.Params(), found))
        return;
    }
    std::optional<TFrameRedrawLock> redrawLock(std::in_place, *this);
    // The count query gets its text once the rows are open, so that the open does not
    // count: the count reads the statement to its end, which takes longer than the
    // first rows, so they are painted first, and the status and the total follow when
    // the count returns.
    TIBCQuery& count = *tab.FQueryDataCount;
    count.SetSQL(QString());
    const QDateTime start = QDateTime::currentDateTime();
    QElapsedTimer stopwatch;
    std::optional<qint64> written;
    {
      const TControlsDisabled controlsOff(query);
      written = tab.FUpdatesPending ? std::nullopt : RecordsWritten(query);
      stopwatch.start();
      query.Open();
    }
    // A block may write, a select WITH LOCK holds its rows as an update does, and the
    // procedures and functions a select calls may write: what it did is the tab's work
    // until Commit or Rollback, and not rolled back unasked when the tab closes.
    if (AExecuteBlock || SQLEditor::LocksRows(query.SQL()) || (!tab.FUpdatesPending && WroteSince(query, written)))
      tab.FUpdatesPending = true;
    ActionGrid->setEnabled(true);
    ActionText->setEnabled(true);
    ActionPlan->setEnabled(true);
    ShowResultView(tab, rvGrid);
    tab.FResultPlanRodizizi->SetText(QueryPlanText(query));
    if (!AExecuteBlock)
    {
      count.SetSQL(CountSQL(query.SQL()));
      AssignParameterValues(count.Params(), query.Params());
      count.Macros().AssignValues(query.Macros());
      // No text of an earlier run stands beside the rows meanwhile.
      tab.FEditor->StatusPanelMessage()->setText(QString());
      tab.FLabelRecordCount->setText(QString());
      redrawLock.reset();
      repaint();
      ReadRecordCount(tab);
    }
    QString status = QStringLiteral("Done in ") + SQLEditor::ElapsedTimeText(stopwatch.elapsed());
    if (OptionsContainer()->SQLEditorShowExecutionTimeInterval())
      status += TimeIntervalText(start);
    tab.FEditor->StatusPanelMessage()->setText(status);
    tab.FLabelRecordCount->setText(GetRecordCountText(query, tab.FRecordCount));
    AddToSQLHistory();
  }
  catch (const Exception& e)
  {
    const TRodiziziTextPosition start = StatementStart(*tab.FEditor);
    ShowStatementError(tab, e.Message(), start.Line, start.Char - 1);
  }
}

void TSQLEditorFrame::QueryAfterOpen(SQLEditor::TsTabSheet& ATab)
{
  TIBCQuery& query = *ATab.FQuery;
  for (int i = 0; i < query.FieldCount(); ++i)
  {
    TField& field = query.Fields(i);
    // CHAR(16) OCTETS holds a UUID.
    if (field.DataType() == ftBytes && field.Size() == 16)
      field.OnGetText = [](TField& ASender, QString& AText, bool) { AText = OctetsToGUIDString(ASender.AsBytes()); };
  }
  // Without a count, the rows read so far are the total; an earlier statement's never is.
  ATab.FRecordCount = query.RecordCount();
  ReadRecordCount(ATab);
}

void TSQLEditorFrame::ShowStatementError(SQLEditor::TsTabSheet& ATab, const QString& AMessage, int ALineOffset,
                                         int AColumnOffset)
{
  ATab.FEditor->StatusPanelMessage()->setText(QStringLiteral("Error."));
  ATab.FResultRodizizi->SetText(AMessage);
  // A place the text cannot show leaves the caret where it is.
  try
  {
    if (std::optional<TRodiziziTextPosition> position = SQLEditor::StatementErrorPosition(AMessage, ALineOffset))
    {
      // A line past the text is none of the statement's: its start is shown instead.
      const int firstLine = ATab.FEditor->SelectionAvailable() ? ATab.FEditor->SelectionBeginPosition().Line : 0;
      if (position->Line >= ATab.FEditor->Lines()->Count() - firstLine)
        position = TRodiziziTextPosition{1, ALineOffset};
      // The server counts the statement's first line from where the statement starts,
      // and that line from where the selection starts when it is the selection's first.
      int skipped = position->Line == ALineOffset ? AColumnOffset : 0;
      if (ATab.FEditor->SelectionAvailable())
      {
        const TRodiziziTextPosition begin = ATab.FEditor->SelectionBeginPosition();
        if (position->Line == 0)
          skipped += begin.Char - 1;
        position->Line += begin.Line;
      }
      if (FConnection && position->Line >= 0 && position->Line < ATab.FEditor->Lines()->Count())
        position->Char = SQLEditor::ServerColumnCharacter(ATab.FEditor->Lines()->Strings(position->Line).mid(skipped),
                                                          position->Char, FConnection->Codec());
      position->Char += skipped;
      ATab.FEditor->SetTextPositionClamped(*position);
    }
  }
  catch (const Exception&)
  {
  }
  ActionGrid->setEnabled(false);
  ActionText->setEnabled(true);
  ActionPlan->setEnabled(false);
  ShowResultView(ATab, rvText);
}

void TSQLEditorFrame::ExecuteScript()
{
  SQLEditor::TsTabSheet& tab = *GetActiveEditorTab();
  if (!PostResultEdits(tab))
    return;
  // The previous result goes with its statements: prepared, they would keep what they
  // read in use, and the script could not drop or alter it.
  tab.FQuery->UnPrepare();
  tab.FQueryDataCount->UnPrepare();
  TIBCScript& script = *tab.FSQLScript;
  const QString text = tab.FEditor->SelectionAvailable() ? tab.FEditor->SelectedText() : tab.FEditor->Text();
  script.SQL() = TIBCScriptSplitter::Lines(text);
  QStringList log;
  // Firebird undoes only the failing statement: the work before it stays the tab's.
  const bool hadWork = HasOpenWork(tab);
  bool ran = false;
  try
  {
    SQLEditor::ScanScriptParameters(script.Params(), text);
    TMacros macros;
    macros.Scan(text);
    // Macros alone ask nothing: they keep their place holders' text.
    if (script.Params().Count() > 0)
    {
      if (!TQueryParamsDialog::Open(script.Params(), macros))
        return;
      if (macros.Count() > 0)
      {
        const QString expanded = macros.Expand(text);
        TIBCParams found;
        SQLEditor::ScanScriptParameters(found, expanded);
        if (!AskParametersOfMacros(script.Params(), found))
          return;
        script.SQL() = TIBCScriptSplitter::Lines(expanded);
      }
    }
    ActionGrid->setEnabled(false);
    ActionPlan->setEnabled(false);
    ActionText->setEnabled(true);
    ShowResultView(tab, rvText);
    tab.FResultRodizizi->SetText(QString());
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    QElapsedTimer statementStopwatch;
    script.BeforeExecute = [&log, &statementStopwatch](TIBCScript&, QString& ASQL, bool&) {
      // Written before the statement runs, without prefix or time.
      if (const QString word = SQLEditor::TransactionWord(ASQL); !word.isEmpty())
        log << word + QStringLiteral(" executed") << QString();
      statementStopwatch.restart();
    };
    script.AfterExecute = [&tab, &log, &statementStopwatch, &ran](TIBCScript& ASender, const QString& ASQL) {
      const TIBCScriptStatement& statement = ASender.Statement();
      if (statement.Kind != TIBCScriptStatementKind::SQL)
        WriteLogLine(log, SQLEditor::ScriptCommandLogLine(statement));
      // A COMMIT or ROLLBACK was logged before it ran, and changes no rows.
      else if (SQLEditor::TransactionWord(ASQL).isEmpty())
      {
        const QString elapsed = QStringLiteral(" in ") + SQLEditor::ElapsedTimeText(statementStopwatch.elapsed());
        WriteLogLine(log, SQLEditor::ScriptLogLine(ASQL, elapsed, ASender.RowsAffected()));
      }
      // isql would commit at EXIT and roll back at QUIT, but the tab's transaction may
      // hold work from before the script: that stays for the user to end.
      if (statement.Kind == TIBCScriptStatementKind::End)
        return;
      ran = true;
      // A refused commit ends the script as a failing statement does: the log would hide
      // it, and the statements after it would run on in the uncommitted work. Without a
      // transaction there is nothing to commit, and the log does not say otherwise.
      if (OptionsContainer()->AutoCommit() && tab.FTransaction->Active())
      {
        WriteLogLine(log, QStringLiteral("Commit executed"));
        tab.FTransaction->Commit();
      }
    };
    struct TLogToView
    {
      SQLEditor::TsTabSheet& Tab;
      TIBCScript& Script;
      QStringList& Log;
      bool& Running;
      ~TLogToView()
      {
        Running = false;
        Script.BeforeExecute = nullptr;
        Script.AfterExecute = nullptr;
        QString text;
        for (const QString& line : Log)
          text += line + QLatin1Char('\n');
        Tab.FResultRodizizi->SetText(text);
      }
    };
    {
      const TLogToView logToView{tab, script, log, FScriptRunning};
      FScriptRunning = true;
      if (!tab.FTransaction->Active())
        tab.FTransaction->StartTransaction();
      const QDateTime start = QDateTime::currentDateTime();
      QElapsedTimer stopwatch;
      stopwatch.start();
      script.Execute();
      tab.FUpdatesPending = tab.FTransaction->Active();
      QString status = QStringLiteral("Done in ") + SQLEditor::ElapsedTimeText(stopwatch.elapsed());
      if (OptionsContainer()->SQLEditorShowExecutionTimeInterval())
        status += TimeIntervalText(start);
      tab.FEditor->StatusPanelMessage()->setText(status);
    }
    AddToSQLHistory();
  }
  catch (const Exception& e)
  {
    // The transaction that the run started holds nothing when the first statement failed.
    if (OptionsContainer()->AutoRollbackOnError())
      RollbackTransaction(tab);
    else
      tab.FUpdatesPending = tab.FTransaction->Active() && (hadWork || ran);
    // Where the statement starts within the script; ShowStatementError adds the
    // selection's start.
    ShowStatementError(tab, e.Message(), script.StartLine(), script.StartColumn());
  }
}

bool TSQLEditorFrame::HasOpenWork(const SQLEditor::TsTabSheet& ATab)
{
  return ATab.FUpdatesPending || (ATab.FQuery && ATab.FQuery->UpdatesPending());
}

bool TSQLEditorFrame::AskEndOpenWork(SQLEditor::TsTabSheet& ATab, bool* ACancelled)
{
  if (!HasOpenWork(ATab))
    return true;
  // Escape or the window's close button answers Cancel where there is one: only No
  // discards the work.
  const int answer = MessageDialog(QStringLiteral("Confirmation"),
                                   QStringLiteral("Commit transaction in \"%1\"?").arg(ATab.Caption().trimmed()),
                                   mtConfirmation, mbYes | mbNo | (ACancelled ? mbCancel : 0u));
  if (answer == mrCancel && ACancelled)
  {
    *ACancelled = true;
    return false;
  }
  // The result goes with the tab or the connection: the rows it has not read need no
  // reading, and a statement that wrote is not run again when the connection reopens.
  if (answer != mrYes)
  {
    RollbackTransaction(ATab);
    ATab.FQuery->Close();
    return true;
  }
  if (!ATab.FQuery->UpdatesPending())
    ATab.FQuery->Close();
  CommitTransaction(ATab);
  // A commit that went through ends the transaction; a failed one leaves it active.
  return !ATab.FTransaction->Active();
}

void TSQLEditorFrame::CommitTransaction(SQLEditor::TsTabSheet& ATab)
{
  TIBCQuery& query = *ATab.FQuery;
  TIBCTransaction& transaction = *ATab.FTransaction;
  const auto handle = [this, &ATab, &transaction](const Exception& AError) {
    if (OptionsContainer()->AutoRollbackOnError() && transaction.Active())
      transaction.RollbackRetaining();
    ShowStatementError(ATab, AError.Message(), 0);
  };
  if (query.UpdatesPending())
  {
    // A failure to apply reaches the caller: nothing is committed, the edits stay.
    query.ApplyUpdates();
    if (transaction.Active())
      try
      {
        transaction.CommitRetaining();
        AddResultTextLine(ATab, QStringLiteral("Commit"));
      }
      catch (const Exception& e)
      {
        handle(e);
        // A commit the server refuses keeps the edits for another try, unless they went
        // with the work rolled back.
        if (!OptionsContainer()->AutoRollbackOnError())
          return;
        query.CancelUpdates();
      }
    query.CommitUpdates();
    query.Refresh();
  }
  if (transaction.Active())
  {
    // The commit closes the result's cursor. A row that fails to be read belongs to
    // the result, not to the work: it is told, and the work is committed all the same.
    try
    {
      query.FetchRemaining();
    }
    catch (const Exception& e)
    {
      ShowErrorMessage(e.Message());
    }
    try
    {
      transaction.Commit();
      AddResultTextLine(ATab, QStringLiteral("Commit"));
    }
    catch (const Exception& e)
    {
      handle(e);
    }
  }
  if (ATab.FUpdatesPending)
    try
    {
      if (transaction.Active())
        transaction.CommitRetaining();
      ATab.FUpdatesPending = false;
    }
    catch (const Exception& e)
    {
      handle(e);
    }
}

void TSQLEditorFrame::RollbackTransaction(SQLEditor::TsTabSheet& ATab)
{
  TIBCQuery& query = *ATab.FQuery;
  TIBCTransaction& transaction = *ATab.FTransaction;
  if (query.UpdatesPending())
  {
    query.CancelUpdates();
    if (transaction.Active())
      transaction.RollbackRetaining();
    query.Refresh();
    AddResultTextLine(ATab, QStringLiteral("Rollback"));
  }
  if (transaction.Active())
  {
    transaction.RollbackRetaining();
    AddResultTextLine(ATab, QStringLiteral("Rollback"));
  }
  if (ATab.FUpdatesPending)
  {
    if (transaction.Active())
      transaction.RollbackRetaining();
    ATab.FUpdatesPending = false;
  }
}

void TSQLEditorFrame::EndTransaction(bool ACommit)
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  // The status tells how the last action went: an earlier error is over once the work
  // it left is committed or rolled back, and a failure here writes its own.
  tab->FEditor->StatusPanelMessage()->setText(QString());
  try
  {
    if (ACommit)
      CommitTransaction(*tab);
    else
      RollbackTransaction(*tab);
  }
  catch (const Exception& e)
  {
    tab->FEditor->StatusPanelMessage()->setText(QStringLiteral("Error."));
    ShowErrorMessage(e.Message());
  }
  SetTransactionActions(tab);
}

void TSQLEditorFrame::AddResultTextLine(SQLEditor::TsTabSheet& ATab, const QString& AText)
{
  if (!ATab.FResultRodizizi || FScriptRunning)
    return;
  const TOptionsContainer& options = *OptionsContainer();
  ATab.FResultRodizizi->SetText(
    TextTrim(ATab.FResultRodizizi->Text()) + QStringLiteral("\r\n") +
    SQLEditor::LogLinePrefix(options.SQLEditorShowExecutionLogDate(), options.SQLEditorShowExecutionLogTime()) + AText);
}

void TSQLEditorFrame::ShowResultView(SQLEditor::TsTabSheet& ATab, TResultView AView)
{
  if (!ATab.FPanelBottom->isVisibleTo(&ATab))
  {
    const int total = ATab.FResultSplitter->height();
    const int height = ResultPanelHeight(TSkinManager::ScaleByDefault(FPanelBottomHeight), ATab.Panel->height());
    ATab.FPanelBottom->show();
    ATab.FResultSplitter->setSizes({std::max(0, total - height - ATab.FResultSplitter->handleWidth()), height});
  }
  ATab.FPanelGrid->setVisible(AView == rvGrid);
  ATab.FResultRodizizi->setVisible(AView == rvText);
  ATab.FResultPlanRodizizi->setVisible(AView == rvPlan);
  if (AView == rvGrid)
  {
    AutoSizeDBGridColumns(*ATab.FResultGrid, false);
    SQLEditor::FitBlobSizeColumns(*ATab.FResultGrid);
    ATab.FResultGrid->View().viewport()->update();
    ATab.FResultGrid->View().setFocus();
  }
  SetViewButtonSkin(AView == rvGrid, ATab.FSpeedButtonViewGrid);
  SetViewButtonSkin(AView == rvText, ATab.FSpeedButtonViewText);
  SetViewButtonSkin(AView == rvPlan, ATab.FSpeedButtonViewPlan);
}

void TSQLEditorFrame::ActionCloseResultExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab || !tab->FPanelBottom->isVisibleTo(tab))
    return;
  tab->FPanelBottom->hide();
  tab->FPanelGrid->hide();
  // Edits held for the commit keep their result open. A closed result lets go of its
  // statement, and a transaction that holds no work ends as closing the tab ends it:
  // both would keep what they read in use, and DDL on it would fail.
  if (!tab->FQuery->UpdatesPending())
    try
    {
      tab->FQuery->UnPrepare();
      if (!HasOpenWork(*tab) && tab->FTransaction->Active())
        tab->FTransaction->Rollback();
    }
    catch (const Exception& e)
    {
      ShowErrorMessage(e.Message());
    }
  tab->FResultTextAdded = false;
  SetViewButtonSkin(false, tab->FSpeedButtonViewGrid);
  tab->FEditor->setFocus();
}

void TSQLEditorFrame::QueryBeforeFetch(SQLEditor::TsTabSheet& ATab)
{
  ATab.FRecordsWrittenBeforeFetch = ATab.FUpdatesPending ? std::nullopt : RecordsWritten(*ATab.FQuery);
}

void TSQLEditorFrame::QueryAfterFetch(SQLEditor::TsTabSheet& ATab)
{
  if (ATab.FUpdatesPending || !WroteSince(*ATab.FQuery, ATab.FRecordsWrittenBeforeFetch))
    return;
  ATab.FUpdatesPending = true;
  SetTransactionActions(GetActiveEditorTab());
}

void TSQLEditorFrame::SetTransactionActions(const SQLEditor::TsTabSheet* ATab)
{
  const bool open = ATab && HasOpenWork(*ATab);
  ActionCommit->setEnabled(open);
  ActionRollback->setEnabled(open);
}

void TSQLEditorFrame::ActionSplitViewShowHide(bool AEditor)
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  QToolBar& splitView = AEditor ? *tab->FSplitViewEditor : *tab->FSplitViewResult;
  const bool open = splitView.width() < TSkinManager::ScaleByDefault(SplitViewOpenedWidth);
  splitView.setFixedWidth(TSkinManager::ScaleByDefault(open ? SplitViewOpenedWidth : SplitViewCompactWidth));
  // Opened, the strip shows the captions beside the images.
  for (QToolButton* button : splitView.findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    button->setToolButtonStyle(open ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}
