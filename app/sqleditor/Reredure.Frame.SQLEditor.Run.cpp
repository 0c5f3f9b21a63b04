// Running the text of the active tab on the tab's own transaction, ending that work,
// the result panel, the history grid and the button strips.
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"

#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Panel.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Script.h"
#include "platform/Firebird.Transaction.h"
#include "platform/Skin.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QSplitter>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>

namespace {


// The words of the text, comments and blanks left out, upper-cased; at most ACount.
QStringList LeadingWords(const QString& ASQL, int ACount)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(ASQL);
  QStringList words;
  for (tokenizer.First(); !tokenizer.Eof() && words.size() < ACount; tokenizer.Next())
    if (tokenizer.TokenType() == ttOtherNode)
      words.append(tokenizer.TokenStr().toUpper());
  return words;
}

// SELECT, WITH and an EXECUTE BLOCK that returns values give rows.
bool ReturnsRows(const QString& ASQL)
{
  const QStringList words = LeadingWords(ASQL, 2);
  if (words.isEmpty())
    return false;
  if (words[0] == QLatin1String("SELECT") || words[0] == QLatin1String("WITH"))
    return true;
  return words[0] == QLatin1String("EXECUTE") && words.value(1) == QLatin1String("BLOCK") &&
         LeadingWords(ASQL, INT_MAX).contains(QLatin1String("RETURNS"));
}

} // namespace

void TSQLEditorFrame::ActionRunExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  const QString sql = (tab->FEditor->SelectionAvailable() ? tab->FEditor->SelectedText() : tab->FEditor->Text()).trimmed();
  if (sql.isEmpty())
    return;
  QLabel& message = *tab->FEditor->StatusPanelMessage();
  QElapsedTimer stopwatch;
  stopwatch.start();
  const bool rows = ReturnsRows(sql);
  try
  {
    if (rows)
    {
      tab->FQuery->Close();
      tab->FQuery->SetSQL(sql);
      tab->FQuery->Open();
      tab->FRecordCount = RecordCount(*tab, sql);
      tab->FLabelRecordCount->setText(GetRecordCountText(*tab->FQuery, tab->FRecordCount));
      ShowResultPanel(*tab);
    }
    else
    {
      tab->FSQLScript->SQL() = QString(sql).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(QLatin1Char('\n'));
      tab->FSQLScript->Execute();
    }
    AddToSQLHistory();
    message.setText(QStringLiteral("Done in %1 ms").arg(stopwatch.elapsed()));
  }
  catch (const Exception& e)
  {
    message.setText(QStringLiteral("Error."));
    ShowErrorMessage(e.Message());
  }
  // Reading starts the transaction too, but only a script's statements are work to end.
  if (!rows)
    tab->FUpdatesPending = tab->FTransaction && tab->FTransaction->Active();
  SetTransactionActions(tab);
}

int TSQLEditorFrame::RecordCount(SQLEditor::TsTabSheet& ATab, const QString& ASQL)
{
  // An EXECUTE BLOCK cannot be wrapped, and some statements cannot be counted as a
  // derived table (an unnamed expression column): their total is what was read.
  if (LeadingWords(ASQL, 1).value(0) == QLatin1String("EXECUTE"))
    return ATab.FQuery->RecordCount();
  TIBCQuery& count = *ATab.FQueryDataCount;
  count.SetSQL(QStringLiteral("SELECT COUNT(1) AS RECORDCOUNT FROM (") + ATab.FQuery->FinalSQL() + QStringLiteral("\n)"));
  try
  {
    count.Open();
    const int total = count.Fields(0).AsInteger();
    count.Close();
    return total;
  }
  catch (const Exception&)
  {
    count.Close();
    return ATab.FQuery->RecordCount();
  }
}

void TSQLEditorFrame::ShowResultPanel(SQLEditor::TsTabSheet& ATab)
{
  if (!ATab.FPanelBottom->isVisibleTo(&ATab))
  {
    const int total = ATab.FResultSplitter->height();
    const int height = ResultPanelHeight(FPanelBottomHeight, ATab.Panel->height());
    ATab.FPanelBottom->show();
    ATab.FResultSplitter->setSizes({std::max(0, total - height - ATab.FResultSplitter->handleWidth()), height});
  }
  ATab.FResultRodizizi->hide();
  ATab.FResultPlanRodizizi->hide();
  ATab.FPanelGrid->show();
  SetViewButtonSkin(true, ATab.FSpeedButtonViewGrid);
  SetViewButtonSkin(false, ATab.FSpeedButtonViewText);
  SetViewButtonSkin(false, ATab.FSpeedButtonViewPlan);
}

void TSQLEditorFrame::ActionCloseResultExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab || !tab->FPanelBottom->isVisibleTo(tab))
    return;
  tab->FPanelBottom->hide();
  tab->FPanelGrid->hide();
  SetViewButtonSkin(false, tab->FSpeedButtonViewGrid);
  tab->FEditor->setFocus();
}

void TSQLEditorFrame::SetTransactionActions(const SQLEditor::TsTabSheet* ATab)
{
  const bool pending = ATab && ATab->FUpdatesPending;
  ActionCommit->setEnabled(pending);
  ActionRollback->setEnabled(pending);
}

void TSQLEditorFrame::EndTransaction(bool ACommit)
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab || !tab->FTransaction || !tab->FTransaction->Active())
    return;
  try
  {
    if (ACommit)
      tab->FTransaction->Commit();
    else
      tab->FTransaction->Rollback();
    tab->FUpdatesPending = false;
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
  SetTransactionActions(tab);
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
