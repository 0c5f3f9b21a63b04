// The SQL editor's Run against isql-fb, in one run on one embedded database: a
// 1,000,000-row SELECT fetched whole into the grid (count query included) beside isql-fb
// fetching the rows to /dev/null and beside isql-fb's select count(*), with the peak
// memory against the bytes of the rows; the same SELECT without fetch-all until the
// grid has painted the first screen, against the whole fetch's time, with the editor's
// count query timed alone; 100,000 single-row INSERTs run as a script,
// AutoCommit off and on, each on a fresh copy of the database, beside isql-fb -i with
// the same script (a COMMIT after each INSERT for AutoCommit on); and the editor's
// parameter scan of 1 MB beside tokenizing it.
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.Statement.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "bench/app/BenchProgram.h"
#include "bench/ProcessMemory.h"
#include "bench/WidgetBench.h"
#include "bench/platform/FirebirdBench.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Action.h"
#include "platform/Encoding.h"
#include "platform/Firebird.Params.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Statement.h"
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QTableView>
#include <QFile>
#include <QHBoxLayout>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <chrono>
#include <optional>

namespace {

constexpr int SelectRows = 1000000;
constexpr int InsertRows = 100000;
const char SelectSQL[] = "select ID, NAME, AMOUNT, CREATED from T";

const QString& SelectDatabase()
{
  static const QString path = [] {
    const QString file = BenchFile("select.fdb");
    CreateBenchTable(file, QStringLiteral("ID integer, NAME varchar(40), AMOUNT numeric(15, 2), CREATED timestamp"),
                     QStringLiteral(":i, 'name ' || :i, :i / 100.0, dateadd(:i second to timestamp '2026-01-01 00:00')"),
                     SelectRows)
      ->Disconnect();
    return file;
  }();
  return path;
}

// The database the INSERT scripts start from: the empty table, copied afresh per run.
const QString& InsertTemplate()
{
  static const QString path = [] {
    const QString file = BenchFile("insert-template.fdb");
    auto connection = CreateBenchDatabase(file);
    ExecuteBenchSQL(*connection, QStringLiteral("create table T (ID integer, NAME varchar(40), AMOUNT numeric(15, 2))"));
    CommitBench(*connection);
    connection->Disconnect();
    return file;
  }();
  return path;
}

QString InsertScript(bool ACommitEach)
{
  QString script;
  for (int i = 0; i < InsertRows; ++i)
  {
    script += QStringLiteral("insert into T values (%1, 'name %1', %1.25);\n").arg(i);
    if (ACommitEach)
      script += QStringLiteral("commit;\n");
  }
  return script;
}

// A shown SQL editor frame on its own connection to APath; freed with its connection
// before isql-fb may open the file.
struct TBenchEditor
{
  explicit TBenchEditor(const QString& APath)
  {
    Connection.SetDatabase(APath);
    Connection.SetUsername(QStringLiteral("SYSDBA"));
    Connection.Options().Charset = QStringLiteral("UTF8");
    Connection.SetEncoding(TEncoding::UTF8());
    Connection.Connect();
    Host.resize(1000, 700);
    new QHBoxLayout(&Host);
    Frame = new TSQLEditorFrame(&Host, &Connection, &Objects);
    Host.layout()->addWidget(Frame);
    Host.show();
    Frame->SetVisible(true);
    QApplication::processEvents();
  }
  ~TBenchEditor()
  {
    delete Frame;
    Connection.Disconnect();
  }

  SQLEditor::TsTabSheet& Tab() { return *Frame->GetActiveEditorTab(); }

  void Run(const QString& ASQL)
  {
    Tab().FEditor->SetText(ASQL);
    Frame->ActionRun->Execute();
    QApplication::processEvents();
  }

  TConnection Connection;
  TIBCQuery Objects;
  QWidget Host;
  TSQLEditorFrame* Frame = nullptr;
};

// The bytes of the rows as the server hands them over: ID, AMOUNT and CREATED take 20,
// NAME its characters.
double RawRowsMB(TConnection& AConnection)
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(QStringLiteral("select count(*) * 20 + sum(octet_length(NAME)) from T"));
  statement.Execute();
  const double bytes = statement.Fetch() ? double(statement.Fields(0).AsLargeInt()) : 0;
  statement.Close();
  return bytes / (1024 * 1024);
}

// When the grid's rows have been painted: the end of the first paint of its viewport
// after Arm.
class TFirstPaint : public QObject
{
public:
  explicit TFirstPaint(QWidget& AViewport) : FViewport(AViewport) { AViewport.installEventFilter(this); }
  ~TFirstPaint() override { FViewport.removeEventFilter(this); }

  void Arm() { FPainted.reset(); }
  std::optional<std::chrono::steady_clock::time_point> Painted() const { return FPainted; }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    if (AEvent->type() != QEvent::Paint || FInside || FPainted)
      return false;
    // The paint runs here, so that its end is seen.
    FInside = true;
    QCoreApplication::sendEvent(AWatched, AEvent);
    FInside = false;
    FPainted = std::chrono::steady_clock::now();
    return true;
  }

private:
  QWidget& FViewport;
  bool FInside = false;
  std::optional<std::chrono::steady_clock::time_point> FPainted;
};

// The whole fetch's time per run, for the first screen to be set against in the same run.
double& FullFetchSeconds()
{
  static double seconds = 0;
  return seconds;
}

// Without fetch-all the editor paints the first screen before it runs the count query
// (the statement a second time, to its end); the count is timed again alone on the
// tab's own count query.
void Select(benchmark::State& AState, bool AFetchAll)
{
  OptionsContainer()->SetSQLEditorFetchAllEnabled(AFetchAll);
  TBenchEditor editor(SelectDatabase());
  TFirstPaint paint(*editor.Tab().FResultGrid->View().viewport());
  ResetPeakMemory();
  const double base = ProcessMemoryMB("VmRSS:");
  double runSeconds = 0;
  double screenSeconds = 0;
  double countSeconds = 0;
  for (auto _ : AState)
  {
    paint.Arm();
    const auto start = std::chrono::steady_clock::now();
    editor.Run(QLatin1String(SelectSQL));
    runSeconds += SecondsSince(start);
    const int rows = editor.Tab().FQuery->RecordCount();
    if (AFetchAll ? rows != SelectRows : rows == 0 || rows >= SelectRows)
      AState.SkipWithError("the grid did not get the rows asked for");
    if (!paint.Painted())
      AState.SkipWithError("the grid was not painted");
    else
      screenSeconds += std::chrono::duration<double>(*paint.Painted() - start).count();
    AState.counters["rows"] = rows;
    if (AFetchAll)
      continue;
    AState.PauseTiming();
    if (editor.Tab().FLabelRecordCount->text() != QStringLiteral("Fetch count: %1 of %2").arg(rows).arg(SelectRows))
      AState.SkipWithError("the label does not show the total");
    TIBCQuery& count = *editor.Tab().FQueryDataCount;
    const auto countStart = std::chrono::steady_clock::now();
    count.Open();
    if (count.FieldByName(QStringLiteral("RECORDCOUNT")).AsInteger() != SelectRows)
      AState.SkipWithError("the count query did not count the rows");
    count.Close();
    countSeconds += SecondsSince(countStart);
    AState.ResumeTiming();
  }
  const double iterations = double(AState.iterations());
  AState.counters["first_screen_ms"] = screenSeconds * 1000 / iterations;
  if (AFetchAll)
  {
    FullFetchSeconds() = runSeconds / iterations;
    const double peak = ProcessMemoryMB("VmHWM:") - base;
    const double raw = RawRowsMB(editor.Connection);
    AState.counters["peak_MB"] = peak;
    AState.counters["raw_MB"] = raw;
    AState.counters["peak_per_raw"] = peak / raw;
  }
  else
  {
    AState.counters["count_ms"] = countSeconds * 1000 / iterations;
    if (FullFetchSeconds() > 0)
      AState.counters["screen_per_full_fetch_pct"] = screenSeconds / iterations / FullFetchSeconds() * 100;
  }
}

void BM_EditorSelectFetchAll(benchmark::State& AState) { Select(AState, true); }
void BM_EditorSelectFirstScreen(benchmark::State& AState) { Select(AState, false); }

void RunIsql(benchmark::State& AState, const QString& ADatabase, const QString& AInput,
             const std::function<void()>& ABefore = {})
{
  TimeCommand(AState,
              QStringLiteral("isql-fb -q -user SYSDBA -ch UTF8 '%1' -i '%2' > /dev/null 2>&1").arg(ADatabase, AInput).toLocal8Bit(),
              ABefore);
}

QString WriteInput(const char* AName, const QString& AText)
{
  const QString path = BenchFile(AName);
  QFile file(path);
  if (file.open(QIODevice::WriteOnly))
    file.write(AText.toUtf8());
  return path;
}

void BM_IsqlSelect(benchmark::State& AState)
{
  RunIsql(AState, SelectDatabase(), WriteInput("select.sql", QLatin1String(SelectSQL) + QStringLiteral(";\n")));
}

void BM_IsqlCount(benchmark::State& AState)
{
  RunIsql(AState, SelectDatabase(), WriteInput("count.sql", QStringLiteral("select count(*) from T;\n")));
}

QString FreshInsertDatabase()
{
  const QString path = BenchFile("insert.fdb");
  QFile::remove(path);
  QFile::copy(InsertTemplate(), path);
  return path;
}

void Insert(benchmark::State& AState, bool AAutoCommit)
{
  OptionsContainer()->SetAutoCommit(AAutoCommit);
  const QString script = InsertScript(false);
  for (auto _ : AState)
  {
    AState.PauseTiming();
    auto editor = std::make_unique<TBenchEditor>(FreshInsertDatabase());
    AState.ResumeTiming();
    editor->Run(script);
    if (!AAutoCommit)
      editor->Frame->ActionCommit->Execute();
    AState.PauseTiming();
    editor.reset();
    AState.ResumeTiming();
  }
  AState.SetItemsProcessed(AState.iterations() * InsertRows);
}

void BM_EditorInsertScript(benchmark::State& AState) { Insert(AState, false); }
void BM_EditorInsertScriptAutoCommit(benchmark::State& AState) { Insert(AState, true); }

void IsqlInsert(benchmark::State& AState, bool ACommitEach)
{
  const QString input = WriteInput(ACommitEach ? "insert-commit.sql" : "insert.sql",
                                   InsertScript(ACommitEach) + QStringLiteral("commit;\n"));
  RunIsql(AState, BenchFile("insert.fdb"), input, [] { FreshInsertDatabase(); });
  AState.SetItemsProcessed(AState.iterations() * InsertRows);
}

void BM_IsqlInsertScript(benchmark::State& AState) { IsqlInsert(AState, false); }
void BM_IsqlInsertScriptCommitEach(benchmark::State& AState) { IsqlInsert(AState, true); }

// About 1 MB of statements with parameters, strings and comments.
QString ParameterScript()
{
  QString script;
  while (script.size() < 1024 * 1024)
    script += QStringLiteral("select ID, ':not' as N from T where ID = :ID and NAME like :NAME -- :no\n"
                             "  and AMOUNT > :AMOUNT /* :none */ and CREATED < :CREATED;\n");
  return script;
}

void BM_ScanParameters(benchmark::State& AState)
{
  const QString script = ParameterScript();
  TIBCParams params;
  for (auto _ : AState)
    SQLEditor::ScanScriptParameters(params, script);
  AState.counters["params"] = params.Count();
  AState.SetBytesProcessed(AState.iterations() * script.size() * 2);
}

void BM_TokenizeParameterScript(benchmark::State& AState)
{
  const QString script = ParameterScript();
  int tokens = 0;
  for (auto _ : AState)
  {
    TSQLTokenizer tokenizer;
    tokens = tokenizer.Execute(script).Count();
  }
  AState.counters["tokens"] = tokens;
  AState.SetBytesProcessed(AState.iterations() * script.size() * 2);
}

// The anchors run while nothing of this process has the database open: the embedded
// engine holds the file for the process that opened it.
BENCHMARK(BM_IsqlSelect)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_IsqlCount)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_EditorSelectFetchAll)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_EditorSelectFirstScreen)->Unit(benchmark::kMillisecond)->Iterations(3)->MeasureProcessCPUTime()->UseRealTime();
BENCHMARK(BM_IsqlInsertScript)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_EditorInsertScript)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_IsqlInsertScriptCommitEach)->Unit(benchmark::kMillisecond)->Iterations(2)->UseManualTime();
BENCHMARK(BM_EditorInsertScriptAutoCommit)->Unit(benchmark::kMillisecond)->Iterations(2);
BENCHMARK(BM_ScanParameters)->Unit(benchmark::kMillisecond)->MinTime(1.0);
BENCHMARK(BM_TokenizeParameterScript)->Unit(benchmark::kMillisecond)->MinTime(1.0);

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  return RunFirebirdBenchmarks(argc, argv, [] {
    SelectDatabase();
    InsertTemplate();
  });
}
