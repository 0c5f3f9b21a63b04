// HTML export of a 100,000-line SQL script beside tokenizing the same lines with the
// highlighter alone, in one run. Both use the program's SQL definition; the tokenizer
// side restores and stores the range per line as the export reads it. The export runs
// as a file export does, into a device (one that keeps nothing, so that no disk is
// timed), and as the text the clipboard takes.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"

#include <QApplication>
#include <QFile>
#include <QIODevice>
#include <QStringList>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int ExportLineCount = 100000;

QString Script()
{
  return SqlScriptLines(ExportLineCount).join(QLatin1Char('\n'));
}

// Counts what is written and keeps none of it.
class TNullDevice : public QIODevice
{
public:
  TNullDevice() { open(QIODevice::WriteOnly); }
  qint64 Written = 0;

protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char*, qint64 ALength) override
  {
    Written += ALength;
    return ALength;
  }
};

std::unique_ptr<Rodizizi::TRodizizi>& SharedEditor()
{
  static std::unique_ptr<Rodizizi::TRodizizi> editor;
  return editor;
}

Rodizizi::TRodizizi& Editor()
{
  std::unique_ptr<Rodizizi::TRodizizi>& editor = SharedEditor();
  if (!editor)
  {
    editor = std::make_unique<Rodizizi::TRodizizi>();
    editor->SetText(Script());
    editor->Highlighter()->LoadFromFile(QStringLiteral(REREDURE_RESOURCES "/highlighters/SQL.json"));
  }
  return *editor;
}

void BM_TokenizeLines(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = Editor();
  TRodiziziHighlighter& highlighter = *editor.Highlighter();
  TRodiziziLines& lines = *editor.Lines();
  qint64 tokens = 0;
  for (auto _ : AState)
  {
    highlighter.ResetRange();
    for (int line = 0; line < lines.Count(); ++line)
    {
      if (line > 0)
        highlighter.SetRange(static_cast<TRodiziziRange*>(lines.Ranges(line - 1)));
      highlighter.SetLine(lines.ExpandedStrings(line));
      for (; !highlighter.EndOfLine(); highlighter.Next())
      {
        benchmark::DoNotOptimize(highlighter.TokenAttribute());
        ++tokens;
      }
    }
  }
  AState.counters["tokens/line"] = double(tokens) / (double(lines.Count()) * double(AState.iterations()));
}

void BM_ExportHTMLToStream(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = Editor();
  qint64 size = 0;
  for (auto _ : AState)
  {
    TNullDevice device;
    editor.ExportToHTML(&device, QString(), nullptr);
    size = device.Written;
  }
  AState.counters["bytes/line"] = double(size) / double(editor.Lines()->Count());
}

void BM_ExportHTML(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = Editor();
  qint64 size = 0;
  for (auto _ : AState)
  {
    const QString html = editor.TextToHTML(true);
    size = html.size();
    benchmark::DoNotOptimize(html.constData());
  }
  AState.counters["chars/line"] = double(size) / double(editor.Lines()->Count());
}

}  // namespace

BENCHMARK(BM_TokenizeLines)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportHTMLToStream)->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_ExportHTML)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv, [] { SharedEditor().reset(); });
}
