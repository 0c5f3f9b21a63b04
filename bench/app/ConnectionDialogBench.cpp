// The connection dialog over 1,000 profiles in 20 groups: opening it until it has drawn
// itself, and typing a two-letter search into its list; beside it a plain QTableView
// over a QSortFilterProxyModel of the same memory table, opened and filtered for the
// same two letters on the profile column, showing the two columns the dialog's list
// shows. Both are repainted after each step. The openings also report their processor
// time, faults and context switches, which tell wall time spent waiting or in the kernel
// from time spent computing.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.Dialog.Connection.h"
#include "bench/WidgetBench.h"
#include "common/RoRuvazo.FileUtils.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSetModel.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QUuid>
#include <ctime>
#include <memory>
#include <sys/resource.h>

namespace {

constexpr int Profiles = 1000;
constexpr int Groups = 20;
const char Search[] = "pr";

QTemporaryDir& Folder()
{
  static QTemporaryDir folder;
  return folder;
}

TMainDataModule& Store()
{
  static std::unique_ptr<TMainDataModule> store;
  if (store)
    return *store;
  StartupSettings().IniPath = Folder().path();
  StartupSettings().IniFileName = QStringLiteral("bench");
  store = std::make_unique<TMainDataModule>();
  TMemTable& table = store->MemTableConnections;
  const char* const words[] = {"Prod", "Test", "Dev", "Stage", "Backup", "Archive", "Sales", "Print"};
  for (int i = 0; i < Profiles; ++i)
  {
    table.Append();
    store->FConnectionFieldGUID->SetAsString(QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
    store->FConnectionFieldGROUP->SetAsString(QStringLiteral("Group %1").arg(i % Groups));
    store->FConnectionFieldPROFILE->SetAsString(QStringLiteral("%1 %2").arg(QLatin1String(words[i % 8])).arg(i));
    store->FConnectionFieldSERVER->SetAsString(QStringLiteral("server%1").arg(i % 5));
    store->FConnectionFieldDATABASE->SetAsString(QStringLiteral("/data/db%1.fdb").arg(i));
    store->FConnectionFieldCOLOR->SetAsString(i % 3 ? QStringLiteral("clNone") : QStringLiteral("clBlue"));
    store->FConnectionFieldVISIBLE->SetAsBoolean(true);
    table.Post();
  }
  return *store;
}

// What the calling thread spends on the timed steps besides wall time: processor time,
// minor page faults and voluntary and forced context switches, per iteration.
struct TUsage
{
  double Cpu = 0, MinFlt = 0, Nvcsw = 0, Nivcsw = 0;
  double StartCpu = 0;
  rusage Start{};
  static double CpuMs()
  {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
  }
  void Begin()
  {
    getrusage(RUSAGE_THREAD, &Start);
    StartCpu = CpuMs();
  }
  void End()
  {
    Cpu += CpuMs() - StartCpu;
    rusage end{};
    getrusage(RUSAGE_THREAD, &end);
    MinFlt += double(end.ru_minflt - Start.ru_minflt);
    Nvcsw += double(end.ru_nvcsw - Start.ru_nvcsw);
    Nivcsw += double(end.ru_nivcsw - Start.ru_nivcsw);
  }
  void Report(benchmark::State& AState) const
  {
    const double n = double(AState.iterations());
    AState.counters["cpu ms"] = Cpu / n;
    AState.counters["minor faults"] = MinFlt / n;
    AState.counters["waits"] = Nvcsw / n;
    AState.counters["preempted"] = Nivcsw / n;
  }
};

void Type(QLineEdit& AEdit, char AChar)
{
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (AChar - 'a'), Qt::NoModifier, QString(QLatin1Char(AChar)));
  QApplication::sendEvent(&AEdit, &press);
}

TConnectionDialog& OpenDialog()
{
  TConnectionDialog& dialog = *ConnectionDialog();
  dialog.resize(900, 560);
  dialog.show();
  QCoreApplication::processEvents();
  dialog.repaint();
  return dialog;
}

void CloseDialog(TConnectionDialog& ADialog)
{
  ADialog.reject();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_DialogOpen(benchmark::State& AState)
{
  Store();
  TUsage usage;
  for (auto _ : AState)
  {
    usage.Begin();
    TConnectionDialog& dialog = OpenDialog();
    usage.End();
    AState.PauseTiming();
    CloseDialog(dialog);
    AState.ResumeTiming();
  }
  usage.Report(AState);
}

// The anchor view shows what the dialog's list shows: the check box and the profile.
void ShowListColumns(QTableView& AView, const TDataSetModel& AModel)
{
  for (int i = 0; i < AModel.columnCount(); ++i)
  {
    const QString name = AModel.ColumnField(i)->FieldName();
    AView.setColumnHidden(i, name != QLatin1String("CHECKBOX") && name != QLatin1String("PROFILE"));
  }
}

void BM_ProxyOpen(benchmark::State& AState)
{
  TMemTable& table = Store().MemTableConnections;
  TUsage usage;
  for (auto _ : AState)
  {
    usage.Begin();
    TDataSetModel model(&table);
    QSortFilterProxyModel proxy;
    proxy.setSourceModel(&model);
    proxy.setSortCaseSensitivity(Qt::CaseInsensitive);
    proxy.sort(model.DataSet()->FieldByName(QStringLiteral("GROUP")).Index());
    QTableView view;
    view.setModel(&proxy);
    ShowListColumns(view, model);
    view.resize(900, 560);
    view.show();
    QCoreApplication::processEvents();
    view.repaint();
    usage.End();
  }
  usage.Report(AState);
}

void BM_DialogSearchKeystroke(benchmark::State& AState)
{
  Store();
  TConnectionDialog& dialog = OpenDialog();
  QLineEdit& edit = dialog.Grid->SearchPanel().Edit();
  edit.setFocus();
  int rows = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    dialog.Grid->SearchPanel().CancelSearchFilter();
    AState.ResumeTiming();
    for (const char* c = Search; *c; ++c)
    {
      Type(edit, *c);
      dialog.Grid->View().viewport()->repaint();
    }
    AState.PauseTiming();
    rows = Store().MemTableConnections.RecordCount();
    if (edit.text() != QLatin1String(Search))
      AState.SkipWithError("the keystrokes did not reach the search box");
    AState.ResumeTiming();
  }
  AState.counters["rows shown"] = rows;
  AState.counters["keystrokes"] = 2;
  CloseDialog(dialog);
}

void BM_ProxySearchKeystroke(benchmark::State& AState)
{
  TMemTable& table = Store().MemTableConnections;
  TDataSetModel model(&table);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  proxy.setFilterKeyColumn(table.FieldByName(QStringLiteral("PROFILE")).Index());
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  QTableView view;
  view.setModel(&proxy);
  ShowListColumns(view, model);
  view.resize(900, 560);
  view.show();
  // Until the window is exposed, repaint() draws nothing.
  QCoreApplication::processEvents();
  for (auto _ : AState)
  {
    AState.PauseTiming();
    proxy.setFilterFixedString(QString());
    AState.ResumeTiming();
    for (int length = 1; length <= 2; ++length)
    {
      proxy.setFilterFixedString(QLatin1String(Search).left(length));
      view.viewport()->repaint();
    }
  }
  AState.counters["rows shown"] = proxy.rowCount();
  AState.counters["keystrokes"] = 2;
}

BENCHMARK(BM_DialogOpen)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProxyOpen)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_DialogSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_ProxySearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
