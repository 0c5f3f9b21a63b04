// The documentation of the workspace benchmark's database of 500 tables, in one run
// beside its anchors: the build beside isql-fb extracting the same database's DDL (the
// catalogue floor), the showing beside a bare QTextBrowser::setHtml of the same text,
// and the PDF export beside QTextDocument::print of the same HTML into a QPdfWriter. The
// exports also run on a database of 100 tables, so that their memory shows against the
// page count; each reports its peak above what the process held before it.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Document.Builder.h"
#include "app/workspace/Reredure.Document.PDF.h"
#include "app/workspace/Reredure.Frame.Database.Document.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "bench/ProcessMemory.h"
#include "bench/WidgetBench.h"
#include "bench/app/WorkspaceBenchDatabase.h"
#include "bench/platform/FirebirdBench.h"
#include "common/RoRuvazo.FileUtils.h"
#include "platform/Firebird.Query.h"

#include <QBuffer>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

// The documentation view of a tab whose workspace has filled the object list.
struct TBenchDocument
{
  explicit TBenchDocument(std::unique_ptr<TConnection> AConnection) : Connection(std::move(AConnection))
  {
    Query.SetConnection(Connection.get());
    Window.resize(1000, 700);
    Workspace = new TDatabaseFrame(&Window, Connection.get(), &Query);
    Window.show();
    Workspace->SetVisible(true);
    Workspace->SetVisible(false);
    Document = new TDocumentFrame(&Window, Connection.get(), &Query);
    Document->resize(1000, 700);
    Builder = std::make_unique<TDocumentBuilder>(*Connection, Query.SQL());
  }

  std::unique_ptr<TConnection> Connection;
  TIBCQuery Query;
  QWidget Window;
  TDatabaseFrame* Workspace;
  TDocumentFrame* Document;
  std::unique_ptr<TDocumentBuilder> Builder;
};

constexpr int SmallTables = 100;

// Made after the application and freed before it.
std::unique_ptr<TBenchDocument>& BenchHolder()
{
  static std::unique_ptr<TBenchDocument> bench;
  return bench;
}

TBenchDocument& Bench()
{
  if (!BenchHolder())
    BenchHolder() = std::make_unique<TBenchDocument>(ConnectWorkspaceBench());
  return *BenchHolder();
}

const QString& DocumentHtml()
{
  static const QString html = TDocumentBuilder::JoinLines(Bench().Builder->CreateDocument(false));
  return html;
}

// The documentation of the smaller database, made on first use.
const QString& DocumentHtml(int ATables)
{
  if (ATables != SmallTables)
    return DocumentHtml();
  static const QString html = [] {
    const QString path = BenchFile("workspace-small.fdb");
    CreateWorkspaceBenchObjects(path, SmallTables);
    TBenchDocument small(ConnectWorkspaceBench(path));
    return TDocumentBuilder::JoinLines(small.Builder->CreateDocument(false));
  }();
  return html;
}

// The resident memory before an export, its peak then counted from here: the memory
// the allocator kept from earlier runs goes back first, or the export would reuse it unseen.
double MemoryBeforeExport()
{
  malloc_trim(0);
  ResetPeakMemory();
  return ProcessMemoryMB("VmRSS:");
}

// The export's counters: its peak memory above ABaseMB, its size and its pages.
void ReportExport(benchmark::State& AState, double ABaseMB, const QByteArray& APdf)
{
  AState.counters["riseMB"] = ProcessMemoryMB("VmHWM:") - ABaseMB;
  AState.counters["KB"] = double(APdf.size()) / 1024;
  AState.PauseTiming();
  QBuffer buffer;
  buffer.setData(APdf);
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument document;
  document.load(&buffer);
  AState.counters["pages"] = document.pageCount();
  AState.ResumeTiming();
}

void BM_DocumentBuild(benchmark::State& AState)
{
  qsizetype size = 0;
  for (auto _ : AState)
    size = TDocumentBuilder::JoinLines(Bench().Builder->CreateDocument(false)).size();
  AState.counters["chars"] = double(size);
}

void BM_IsqlFbExtract(benchmark::State& AState)
{
  TimeCommand(AState, QStringLiteral("isql-fb -x -user SYSDBA -ch UTF8 '%1' > /dev/null 2>&1")
                        .arg(WorkspaceBenchDatabasePath())
                        .toLocal8Bit());
}

void BM_DocumentShow(benchmark::State& AState)
{
  Bench().Document->LoadDocument();
  for (auto _ : AState)
  {
    Bench().Document->ShowDocument();
    QCoreApplication::processEvents();
  }
}

void BM_TextBrowserSetHtml(benchmark::State& AState)
{
  QTextBrowser browser;
  browser.resize(815, 700);
  browser.show();
  for (auto _ : AState)
  {
    browser.setHtml(DocumentHtml());
    QCoreApplication::processEvents();
  }
}

void BM_DocumentPDF(benchmark::State& AState)
{
  const QString& html = DocumentHtml(int(AState.range(0)));
  for (auto _ : AState)
  {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const double base = MemoryBeforeExport();
    WriteDocumentPDF(html, buffer);
    ReportExport(AState, base, buffer.data());
  }
}

void BM_TextDocumentPrint(benchmark::State& AState)
{
  const QString& html = DocumentHtml(int(AState.range(0)));
  for (auto _ : AState)
  {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    const double base = MemoryBeforeExport();
    {
      QPdfWriter writer(&buffer);
      writer.setPageSize(QPageSize(QPageSize::A4));
      QTextDocument document;
      document.setHtml(html);
      document.print(&writer);
    }
    ReportExport(AState, base, buffer.data());
  }
}

// isql-fb runs before the benchmark attaches: while this process's embedded engine has
// the database open, no other process can open the file.
BENCHMARK(BM_IsqlFbExtract)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DocumentBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DocumentShow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TextBrowserSetHtml)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DocumentPDF)->Unit(benchmark::kMillisecond)->Arg(SmallTables)->Arg(WorkspaceBenchTables)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TextDocumentPrint)->Unit(benchmark::kMillisecond)->Arg(SmallTables)->Arg(WorkspaceBenchTables)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  return RunWorkspaceBenchmarks(argc, argv, [] { BenchHolder().reset(); });
}
