// Loading a generated SQL file of 1,000,000 lines (about 51 MB) into a shown editor
// with the SQL rules and code folding on, beside the line store loading the same file
// alone; and copying all of that text to the clipboard, beside joining the same lines
// into one string.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const QString& ScriptFile()
{
  static QTemporaryDir folder;
  static const QString name = [] {
    const QString path = folder.filePath(QStringLiteral("script.sql"));
    QFile out(path);
    out.open(QIODevice::WriteOnly);
    for (int i = 0; i < ScriptLineCount; ++i)
      out.write((SqlScriptLine(i) + QStringLiteral(" -- %1\r\n").arg(i % 1000)).toUtf8());
    return path;
  }();
  return name;
}

struct TShownEditor
{
  TShownEditor()
  {
    Window.resize(800, 600);
    Editor = new Rodizizi::TRodizizi(&Window);
    Editor->setGeometry(0, 0, 800, 600);
    // The fold definition first: loading it clears the highlighter's rules.
    FoldDefinitions::Load(QStringLiteral("sql"), *Editor);
    BuildSqlRules(*Editor->Highlighter());
    Editor->CodeFolding()->SetVisible(true);
    Editor->Highlighter()->SetLoaded(true);
    Window.show();
    QApplication::processEvents();
  }

  QWidget Window;
  Rodizizi::TRodizizi* Editor = nullptr;
};

// One load before the timed ones, on either side alike: the first load of a process also
// pays for growing its heap, and whichever side ran first would carry that alone.
void BM_EditorLoadsFile(benchmark::State& AState)
{
  TShownEditor().Editor->LoadFromFile(ScriptFile());
  for (auto _ : AState)
  {
    AState.PauseTiming();
    auto shown = std::make_unique<TShownEditor>();
    AState.ResumeTiming();
    shown->Editor->LoadFromFile(ScriptFile());
    shown->Editor->viewport()->repaint();
    AState.PauseTiming();
    AState.counters["ranges"] = double(shown->Editor->AllCodeFoldingRanges()->AllCount());
    shown.reset();
    AState.ResumeTiming();
  }
  AState.counters["bytes"] = double(QFile(ScriptFile()).size());
}

void BM_LineStoreLoadsFile(benchmark::State& AState)
{
  {
    TRodiziziLines lines;
    QFile file(ScriptFile());
    file.open(QIODevice::ReadOnly);
    lines.LoadFromStream(file);
  }
  for (auto _ : AState)
  {
    AState.PauseTiming();
    auto lines = std::make_unique<TRodiziziLines>();
    QFile file(ScriptFile());
    file.open(QIODevice::ReadOnly);
    AState.ResumeTiming();
    lines->LoadFromStream(file);
    AState.PauseTiming();
    lines.reset();
    AState.ResumeTiming();
  }
}

std::unique_ptr<TShownEditor>& KeptEditor()
{
  static std::unique_ptr<TShownEditor> shown;
  return shown;
}

std::unique_ptr<TShownEditor>& LoadedEditor()
{
  std::unique_ptr<TShownEditor>& shown = KeptEditor();
  if (!shown)
  {
    shown = std::make_unique<TShownEditor>();
    shown->Editor->LoadFromFile(ScriptFile());
  }
  return shown;
}

void BM_EditorCopiesAll(benchmark::State& AState)
{
  TCustomRodizizi& editor = *LoadedEditor()->Editor;
  editor.SelectAll();
  for (auto _ : AState)
    editor.CommandProcessor(TKeyCommands::Copy, QChar(), nullptr);
  AState.counters["chars"] = double(QGuiApplication::clipboard()->text().size());
}

void BM_JoinLines(benchmark::State& AState)
{
  TRodiziziLines& lines = *LoadedEditor()->Editor->Lines();
  for (auto _ : AState)
  {
    QString text;
    for (int i = 0; i < lines.Count(); ++i)
    {
      text += lines.Get(i);
      text += QStringLiteral("\r\n");
    }
    benchmark::DoNotOptimize(text);
  }
}

}  // namespace

BENCHMARK(BM_EditorLoadsFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_LineStoreLoadsFile)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EditorCopiesAll)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_JoinLines)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv, [] { KeptEditor().reset(); });
}
