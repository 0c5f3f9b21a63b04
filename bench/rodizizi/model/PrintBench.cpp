// Printing a 100,000-line SQL script into PDF with word wrap, line numbers and
// highlighting, beside QTextDocument::print of the same plain text in the same font and
// on the same A4 page at 300 pixels per inch, in one run.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "platform/Font.h"
#include "platform/Printer.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Print.h"

#include <QPageSize>
#include <QPdfDocument>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>
#include <QTextDocument>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int PrintLineCount = 100000;

QString Script()
{
  return SqlScriptLines(PrintLineCount).join(QLatin1Char('\n'));
}

QTemporaryDir& Folder()
{
  static QTemporaryDir folder;
  return folder;
}

// Used by both benchmarks, so that page size, margins and resolution stay equal and the page
// counts can be compared.
void SetUpPrinter(QPrinter& APrinter, const QString& AFileName)
{
  APrinter.setOutputFormat(QPrinter::PdfFormat);
  APrinter.setOutputFileName(AFileName);
  APrinter.setResolution(300);
  APrinter.setPageSize(QPageSize(QPageSize::A4));
  APrinter.setPageMargins(QMarginsF(5, 5, 5, 5), QPageLayout::Millimeter);
}

// Kept apart from Print() so that main can destroy the object through its callback; otherwise this
// static would live until after main returns.
std::unique_ptr<TRodiziziPrint>& SharedPrint()
{
  static std::unique_ptr<TRodiziziPrint> print;
  return print;
}

TRodiziziPrint& Print()
{
  std::unique_ptr<TRodiziziPrint>& print = SharedPrint();
  // The editor, its text and the highlighter are set up on the first call only. Both benchmarks
  // call this before their loops, which keeps the setup out of the timing.
  if (!print)
  {
    auto* editor = new Rodizizi::TRodizizi;
    editor->SetText(Script());
    editor->Highlighter()->LoadFromFile(QStringLiteral(REREDURE_RESOURCES "/highlighters/SQL.json"));
    print = std::make_unique<TRodiziziPrint>();
    print->SetEditor(editor);
    print->SetWrap(true);
    print->SetLineNumbers(true);
    print->SetHighlight(true);
    print->SetColors(true);
  }
  return *print;
}

// Counts pages by reading the finished PDF back, after the timed loop.
int PageCountOf(const QString& AFileName)
{
  QPdfDocument document;
  document.load(AFileName);
  return document.pageCount();
}

void BM_RodiziziPrint(benchmark::State& AState)
{
  TRodiziziPrint& print = Print();
  const QString fileName = Folder().filePath(QStringLiteral("rodizizi.pdf"));
  SetUpPrinter(Printer()->Device(), fileName);
  Printer()->SetOutputFileName(fileName);
  for (auto _ : AState)
    print.Print();
  AState.counters["pages"] = PageCountOf(fileName);
  // Clears the name set above, so that it does not outlast this benchmark.
  Printer()->SetOutputFileName(QString());
}

void BM_QTextDocumentPrint(benchmark::State& AState)
{
  const TRodiziziPrint& print = Print();
  QTextDocument document;
  document.setPlainText(Script());
  TFont font;
  font.Assign(*print.Editor()->Fonts()->Text());
  // Must match the resolution in SetUpPrinter. At 300 pixels per inch a 12-point font is 50 pixels
  // high; a different value here would change the text size and so the page count.
  font.SetPixelsPerInch(300);
  document.setDefaultFont(font.ToQFont());
  const QString fileName = Folder().filePath(QStringLiteral("textdocument.pdf"));
  for (auto _ : AState)
  {
    // A new printer for each iteration, inside the timing. The resolution that HighResolution
    // picks is replaced by 300 in SetUpPrinter.
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, fileName);
    document.print(&printer);
  }
  AState.counters["pages"] = PageCountOf(fileName);
}

}  // namespace

BENCHMARK(BM_RodiziziPrint)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_QTextDocumentPrint)->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv)
{
  // Resetting is harmless when no benchmark has created the print object, since the pointer is
  // then empty.
  return RunWidgetBenchmarks(argc, argv, [] { SharedPrint().reset(); });
}
