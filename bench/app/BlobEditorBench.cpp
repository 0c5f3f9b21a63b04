// The BLOB editor against its anchors, in one run: a 100 MB BLOB opened until the hex page
// is painted, beside reading the BLOB through the data-access layer; and the first page of
// a 500-page PDF BLOB shown, beside the PDF library rendering that page by itself. The
// peak resident memory of each opening is reported in MB beside the BLOB's size.
#include "app/blob/Reredure.Form.BLOBEditor.h"
#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "bench/app/BenchProgram.h"
#include "bench/ProcessMemory.h"
#include "bench/WidgetBench.h"
#include "bench/platform/FirebirdBench.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "platform/DataSource.h"
#include "platform/Firebird.Query.h"
#include "platform/PdfView.h"

#include <QApplication>
#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr int BigBlobSize = 100 * 1024 * 1024;
constexpr int PdfPages = 500;

const QString& DatabasePath()
{
  static const QString path = [] {
    const QString file = BenchFile("blobs.fdb");
    auto connection = CreateBenchDatabase(file);
    ExecuteBenchSQL(*connection, QStringLiteral("create table b (id integer not null primary key, data blob sub_type 0)"));
    CommitBench(*connection);
    QByteArray big(BigBlobSize, Qt::Uninitialized);
    QRandomGenerator generator(20261215);
    generator.fillRange(reinterpret_cast<quint32*>(big.data()), big.size() / 4);
    QByteArray pdf;
    {
      QBuffer buffer(&pdf);
      buffer.open(QIODevice::WriteOnly);
      QPdfWriter writer(&buffer);
      QPainter painter(&writer);
      for (int page = 1; page <= PdfPages; ++page)
      {
        if (page > 1)
          writer.newPage();
        painter.drawText(200, 400, QStringLiteral("Page %1 of the benchmark document").arg(page));
      }
    }
    for (const auto& [id, bytes] : {std::pair{1, &big}, std::pair{2, &pdf}})
    {
      TIBCSQL statement(connection.get());
      statement.SetSQL(QStringLiteral("insert into b values (:ID, :DATA)"));
      statement.ParamByName(QStringLiteral("ID")).SetAsInteger(id);
      statement.ParamByName(QStringLiteral("DATA")).SetAsBytes(*bytes);
      statement.Execute();
    }
    CommitBench(*connection);
    connection->Disconnect();
    return file;
  }();
  return path;
}

std::unique_ptr<TConnection> Connect()
{
  return ConnectAppBench(DatabasePath());
}

std::unique_ptr<TIBCQuery> OpenRow(TConnection& AConnection, int AId)
{
  auto query = std::make_unique<TIBCQuery>(&AConnection);
  query->SetSQL(QStringLiteral("select id, data from b where id = %1").arg(AId));
  query->Open();
  return query;
}

void ReportMemory(benchmark::State& AState, double ABaseMB)
{
  AState.counters["peak_MB"] = ProcessMemoryMB("VmHWM:") - ABaseMB;
}

// Anchor: the BLOB read through the data-access layer.
void BM_BigBlobRead(benchmark::State& AState)
{
  const auto connection = Connect();
  for (auto _ : AState)
  {
    ResetPeakMemory();
    const double base = ProcessMemoryMB("VmRSS:");
    const auto query = OpenRow(*connection, 1);
    const QByteArray bytes = query->FieldByName(QStringLiteral("DATA")).AsBytes();
    benchmark::DoNotOptimize(bytes.constData());
    ReportMemory(AState, base);
  }
}

// Ours: the dialog opened on the BLOB until its hex page is painted.
void BM_BigBlobEditorHexPainted(benchmark::State& AState)
{
  const auto connection = Connect();
  for (auto _ : AState)
  {
    ResetPeakMemory();
    const double base = ProcessMemoryMB("VmRSS:");
    const auto query = OpenRow(*connection, 1);
    TDataSource source(query.get());
    TBLOBEditorForm form;
    form.Open(connection.get(), &source, QStringLiteral("B"), QStringLiteral("DATA"), true);
    form.show();
    QImage painted(form.DBHexEditor()->size(), QImage::Format_RGB32);
    form.DBHexEditor()->render(&painted);
    benchmark::DoNotOptimize(painted.constBits());
    ReportMemory(AState, base);
  }
}

// Each side of the PDF pair runs its own work this many times before it is timed, so both
// meet the PDF engine, the fonts and the database pages equally warm.
constexpr int PdfWarmUpRuns = 3;

// The library renders the first page of the document at the size the view shows it.
void RenderFirstPageAlone(TConnection& AConnection)
{
  const auto query = OpenRow(AConnection, 2);
  QByteArray bytes = query->FieldByName(QStringLiteral("DATA")).AsBytes();
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  const QSizeF size = document.pagePointSize(0) * (96.0 / 72.0);
  const QImage page = document.render(0, size.toSize());
  benchmark::DoNotOptimize(page.constBits());
}

// The dialog opened on the PDF BLOB until the first page is painted.
void ShowFirstPageInEditor(TConnection& AConnection)
{
  const auto query = OpenRow(AConnection, 2);
  TDataSource source(query.get());
  TBLOBEditorForm form;
  form.Open(&AConnection, &source, QStringLiteral("B"), QStringLiteral("DATA"), true);
  form.show();
  QImage painted(form.FPDFiumControl->viewport()->size(), QImage::Format_RGB32);
  form.FPDFiumControl->viewport()->render(&painted);
  benchmark::DoNotOptimize(painted.constBits());
}

void RunWarm(benchmark::State& AState, void (*AWork)(TConnection&))
{
  const auto connection = Connect();
  for (int i = 0; i < PdfWarmUpRuns; ++i)
    AWork(*connection);
  for (auto _ : AState)
    AWork(*connection);
}

// Anchor.
void BM_PdfRenderFirstPage(benchmark::State& AState)
{
  RunWarm(AState, RenderFirstPageAlone);
}

// Ours.
void BM_PdfEditorFirstPage(benchmark::State& AState)
{
  RunWarm(AState, ShowFirstPageInEditor);
}

BENCHMARK(BM_BigBlobRead)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_BigBlobEditorHexPainted)->Unit(benchmark::kMillisecond)->Iterations(3);

// The minimum is the repetition the other work on the machine disturbed least.
double Minimum(const std::vector<double>& AValues)
{
  return *std::min_element(AValues.begin(), AValues.end());
}

// The PDF pair moves with the machine's load by more than the gap it measures: its medians
// (and minimums) over repetitions are compared, the repetitions of all benchmarks run
// interleaved.
void PdfPairRuns(benchmark::internal::Benchmark* ABenchmark)
{
  ABenchmark->Unit(benchmark::kMillisecond)->Iterations(10)->Repetitions(7)->ComputeStatistics("min", Minimum)->ReportAggregatesOnly();
}

BENCHMARK(BM_PdfRenderFirstPage)->Apply(PdfPairRuns);
BENCHMARK(BM_PdfEditorFirstPage)->Apply(PdfPairRuns);

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  // Interleaving is the default here; a flag given on the command line comes later and wins.
  std::vector<char*> arguments(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  arguments.insert(arguments.begin() + 1, interleave);
  int count = int(arguments.size());
  arguments.push_back(nullptr);
  return RunFirebirdBenchmarks(count, arguments.data(), [] { DatabasePath(); });
}
