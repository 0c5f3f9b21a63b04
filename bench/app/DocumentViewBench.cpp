// The documentation view of databases of 300, 1000 and 3000 tables (each with its index,
// trigger, comment, view and procedure): showing the document in the view, until its
// layout is complete, beside its anchor in the same run, QTextDocument::setHtml of the
// same HTML with no layout. The view's time should grow with the text as the anchor's does.
#include "app/workspace/Reredure.Document.Builder.h"
#include "app/workspace/Reredure.Frame.Database.Document.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "bench/ProcessMemory.h"
#include "bench/app/WorkspaceBenchDatabase.h"
#include "platform/Firebird.Query.h"

#include <QAbstractTextDocumentLayout>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <chrono>
#include <malloc.h>
#include <map>

namespace {

// The document of a database of ATables tables, built as the view builds it: the
// workspace has filled the object list first.
QString BuildDocument(int ATables)
{
  const QString path = BenchFile("document-view.fdb");
  QFile::remove(path);
  CreateWorkspaceBenchObjects(path, ATables);
  std::unique_ptr<TConnection> connection = ConnectWorkspaceBench(path);
  TIBCQuery query;
  query.SetConnection(connection.get());
  QString html;
  {
    QWidget window;
    auto* workspace = new TDatabaseFrame(&window, connection.get(), &query);
    window.show();
    workspace->SetVisible(true);
    workspace->SetVisible(false);
    TDocumentBuilder builder(*connection, query.SQL());
    html = TDocumentBuilder::JoinLines(builder.CreateDocument(false));
    workspace->CloseQueries();
  }
  connection->Disconnect();
  QFile::remove(path);
  return html;
}

const QString& DocumentHtml(int ATables)
{
  static std::map<int, QString> documents;
  auto found = documents.find(ATables);
  if (found == documents.end())
    found = documents.emplace(ATables, BuildDocument(ATables)).first;
  return found->second;
}

void ReportSize(benchmark::State& AState, double ABaseMB)
{
  AState.counters["MB"] = double(DocumentHtml(int(AState.range(0))).size()) * 2 / 1e6;
  AState.counters["riseMB"] = ProcessMemoryMB("VmHWM:") - ABaseMB;
}

double MemoryBefore()
{
  malloc_trim(0);
  ResetPeakMemory();
  return ProcessMemoryMB("VmRSS:");
}

// The view shown at the size of a documentation view, the page laid out to its end;
// shown_ms is the time until the view shows the page's start and takes input again.
void BM_DocumentViewSetPage(benchmark::State& AState)
{
  const QString& html = DocumentHtml(int(AState.range(0)));
  double base = 0;
  double shown = 0;
  for (auto _ : AState)
  {
    base = MemoryBefore();
    QWidget window;
    window.resize(1000, 700);
    auto* viewer = new TDocumentViewer(&window);
    viewer->resize(815, 700);
    window.show();
    QCoreApplication::processEvents();
    const auto start = std::chrono::steady_clock::now();
    viewer->SetPage(html);
    QCoreApplication::processEvents();
    shown = SecondsSince(start);
    benchmark::DoNotOptimize(viewer->document()->pageCount());
    AState.SetIterationTime(SecondsSince(start));
  }
  AState.counters["shown_ms"] = shown * 1000;
  ReportSize(AState, base);
}

void BM_TextDocumentSetHtml(benchmark::State& AState)
{
  const QString& html = DocumentHtml(int(AState.range(0)));
  double base = 0;
  for (auto _ : AState)
  {
    base = MemoryBefore();
    QTextDocument document;
    const auto start = std::chrono::steady_clock::now();
    document.setHtml(html);
    benchmark::DoNotOptimize(document.characterCount());
    AState.SetIterationTime(SecondsSince(start));
  }
  ReportSize(AState, base);
}

void Sizes(benchmark::internal::Benchmark* ABenchmark)
{
  ABenchmark->Arg(300)->Arg(1000)->Arg(3000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_TextDocumentSetHtml)->Apply(Sizes);
BENCHMARK(BM_DocumentViewSetPage)->Apply(Sizes);

} // namespace

int main(int argc, char** argv)
{
  TBenchProgram program(argc, argv);
  TSQLGeneratorDataModule generator;
  return RunFirebirdBenchmarks(argc, argv, [] {});
}
