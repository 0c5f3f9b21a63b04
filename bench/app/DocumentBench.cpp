// The documentation of the workspace benchmark's database of 500 tables, in one run
// beside its anchors: the build beside isql-fb extracting the same database's DDL (the
// catalogue floor), the showing beside a bare QTextBrowser::setHtml of the same text,
// and the PDF export beside QTextDocument::print of the same HTML into a QPdfWriter.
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
#include <QPdfWriter>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// The documentation view of a tab whose workspace has filled the object list.
struct TBenchDocument
{
  TBenchDocument() : Connection(ConnectWorkspaceBench())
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

// Made after the application and freed before it.
std::unique_ptr<TBenchDocument>& BenchHolder()
{
  static std::unique_ptr<TBenchDocument> bench;
  return bench;
}

TBenchDocument& Bench()
{
  if (!BenchHolder())
    BenchHolder() = std::make_unique<TBenchDocument>();
  return *BenchHolder();
}

const QString& DocumentHtml()
{
  static const QString html = TDocumentBuilder::JoinLines(Bench().Builder->CreateDocument(false));
  return html;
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
  ResetPeakMemory();
  for (auto _ : AState)
  {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteDocumentPDF(DocumentHtml(), buffer);
    AState.counters["KB"] = double(buffer.size()) / 1024;
  }
  AState.counters["peakMB"] = ProcessMemoryMB("VmHWM:");
}

void BM_TextDocumentPrint(benchmark::State& AState)
{
  ResetPeakMemory();
  for (auto _ : AState)
  {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::A4));
    QTextDocument document;
    document.setHtml(DocumentHtml());
    document.print(&writer);
    AState.counters["KB"] = double(buffer.size()) / 1024;
  }
  AState.counters["peakMB"] = ProcessMemoryMB("VmHWM:");
}

// isql-fb runs before the benchmark attaches: while this process's embedded engine has
// the database open, no other process can open the file.
BENCHMARK(BM_IsqlFbExtract)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_DocumentBuild)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DocumentShow)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TextBrowserSetHtml)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_DocumentPDF)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TextDocumentPrint)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

} // namespace

int main(int argc, char** argv)
{
  return RunWorkspaceBenchmarks(argc, argv, [] { BenchHolder().reset(); });
}
