// The object search with an empty text (every row of every part) on a database of 2,000
// tables and 100,000 columns, until the grouped result is painted, next to isql-fb
// running the same search statement with its output thrown away, in one run.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/workspace/Reredure.Frame.Find.h"
#include "bench/app/BenchProgram.h"
#include "bench/WidgetBench.h"
#include "bench/platform/FirebirdBench.h"
#include "common/RoRuvazo.FileUtils.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Firebird.Transaction.h"
#include "platform/MemTable.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int SearchBenchTables = 2000;
constexpr int SearchBenchColumnsPerTable = 50;

// The initializer of the static runs once, on the first call, so the tables are built a single
// time and later callers get the stored path.
const QString& SearchBenchDatabasePath()
{
  static const QString path = [] {
    const QString file = BenchFile("search.fdb");
    const std::unique_ptr<TIBCConnection> connection = CreateBenchDatabase(file);
    QStringList columns;
    for (int column = 0; column < SearchBenchColumnsPerTable; ++column)
      columns << QStringLiteral("column_%1 varchar(20)").arg(column);
    for (int table = 0; table < SearchBenchTables; ++table)
      ExecuteBenchSQL(*connection, QStringLiteral("create table table_%1 (%2)").arg(table).arg(columns.join(u',')));
    // Firebird's DDL is transactional: tables still uncommitted at the disconnect would be lost.
    if (connection->DefaultTransaction()->Active())
      connection->DefaultTransaction()->Commit();
    // The embedded engine holds the file for the process that opened it, so it is released here
    // for isql-fb.
    connection->Disconnect();
    return file;
  }();
  return path;
}

// Members are destroyed in reverse order, so Window, the parent given to the frame, goes before
// the Connection that the frame uses.
struct TBenchSearch
{
  TBenchSearch()
  {
    Connection = ConnectAppBench(SearchBenchDatabasePath());
    Window.resize(1000, 700);
    Find = new TFindFrame(&Window, Connection.get(), nullptr);
    Find->resize(1000, 700);
    Window.show();
    Find->SetVisible(true);
  }

  std::unique_ptr<TConnection> Connection;
  QWidget Window;
  TFindFrame* Find;
};

void BM_ObjectSearch(benchmark::State& AState)
{
  // Connecting and showing the window happen before the loop and stay out of the measured time.
  TBenchSearch bench;
  for (auto _ : AState)
  {
    bench.Find->Search();
    // repaint() paints before it returns, where update() would only queue the paint and let it
    // fall outside the iteration.
    bench.Find->DBGrid->View().viewport()->repaint();
  }
  AState.counters["rows"] = double(bench.Find->MemTable->RecordCount());
}

void BM_IsqlFbSearch(benchmark::State& AState)
{
  const QString input = BenchFile("search.sql");
  QFile file(input);
  // An existing script is reused: the exists() test short-circuits, and the file is neither opened
  // nor rewritten.
  if (!file.exists() && file.open(QIODevice::WriteOnly))
  {
    // The statement the view runs, with its parameter given as the empty text.
    TConnection connection;
    // This connection is given no database and is never opened here; the frame serves only to
    // produce the statement's text.
    TFindFrame find(nullptr, &connection, nullptr);
    QString sql = find.GetSearchSQL(true);
    sql.replace(QStringLiteral(":searchstring"), QStringLiteral("''"));
    // isql-fb runs a statement only once it meets the terminator, hence the added semicolon.
    file.write(("SET HEADING OFF;\n" + sql + ";\n").toUtf8());
  }
  file.close();
  TimeCommand(AState, QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 '%1' -i '%2' > /dev/null 2>&1")
                        .arg(SearchBenchDatabasePath(), input)
                        .toLocal8Bit());
}

// Wall-clock time, to compare with the external command's time below.
BENCHMARK(BM_ObjectSearch)->Unit(benchmark::kMillisecond)->Iterations(10)->UseRealTime();
BENCHMARK(BM_IsqlFbSearch)->Unit(benchmark::kMillisecond)->Iterations(10)->UseManualTime();

} // namespace

int main(int argc, char** argv)
{
  // Qt picks its platform plugin while QApplication is constructed, so this has to come first.
  UseOffscreenPlatform();
  QApplication application(argc, argv);
  // Declared before the module, so the directory is removed only after the module is destroyed.
  QTemporaryDir settings;
  StartupSettings().IniPath = settings.path();
  StartupSettings().IniFileName = QStringLiteral("bench");
  TMainDataModule module;
  return RunFirebirdBenchmarks(argc, argv, [] { SearchBenchDatabasePath(); }, {});
}
