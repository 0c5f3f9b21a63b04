// Typing 10,000 characters and 1,000 line breaks through the command processor in the
// middle of the 1,000,000-line SQL script, with folding shown (the SQL fold definition's
// ranges and the tree line) and the SQL highlighter, beside the same in a 100-line script:
// the work follows the change, not the file. And
// 10,000 characters and 100 line breaks through the processor beside the same handed
// straight to ExecuteCommand, on the 100-line script: what the processor's steps cost.
#include "bench/WidgetBench.h"
#include "bench/rodizizi/SqlScript.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include <QWidget>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

const int WindowWidth = 800;
const int WindowHeight = 600;
const QString Statement = QStringLiteral("x := y + 1");

struct TShownEditor
{
  std::unique_ptr<QWidget> Window;
  Rodizizi::TRodizizi* Editor = nullptr;
};

// Freed while the application still lives.
std::map<int, TShownEditor>& ShownEditors()
{
  static std::map<int, TShownEditor> editors;
  return editors;
}

// One shown editor per line count for the whole run, caret on its middle line.
Rodizizi::TRodizizi& ShownEditor(int ALineCount)
{
  TShownEditor& shown = ShownEditors()[ALineCount];
  if (!shown.Editor)
  {
    shown.Window = std::make_unique<QWidget>();
    shown.Window->resize(WindowWidth, WindowHeight);
    shown.Editor = new Rodizizi::TRodizizi(shown.Window.get());
    shown.Editor->setGeometry(0, 0, WindowWidth, WindowHeight);
    // The fold definition first: loading it clears the highlighter's rules.
    FoldDefinitions::Load(QStringLiteral("sql"), *shown.Editor);
    BuildSqlRules(*shown.Editor->Highlighter());
    shown.Editor->Highlighter()->SetLoaded(true);
    shown.Editor->CodeFolding()->SetVisible(true);
    shown.Window->show();
    QApplication::processEvents();
    shown.Editor->SetText(SqlScriptLines(ALineCount).join(QLatin1Char('\n')));
    shown.Editor->RescanHighlighterRanges();
    shown.Editor->RescanCodeFoldingRanges();
    shown.Editor->GoToLine(ALineCount / 2);
  }
  return *shown.Editor;
}

void BM_ProcessorTypesLines(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = ShownEditor(int(AState.range(0)));
  for (auto _ : AState)
    for (int line = 0; line < 1000; ++line)
    {
      for (QChar c : Statement)
        editor.CommandProcessor(TKeyCommands::Char, c, nullptr);
      editor.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
    }
  AState.counters["lines"] = double(editor.Lines()->Count());
  AState.counters["ranges"] = double(editor.AllCodeFoldingRanges()->AllCount());
  AState.counters["treeLine"] = double(editor.CodeFolding()->Options().Contains(cfoShowTreeLine));
}

void BM_ProcessorTypesCharacters(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = ShownEditor(100);
  for (auto _ : AState)
  {
    for (int i = 0; i < 1000; ++i)
    {
      for (QChar c : Statement)
        editor.CommandProcessor(TKeyCommands::Char, c, nullptr);
      if (i % 10 == 9)
        editor.CommandProcessor(TKeyCommands::LineBreak, QChar(), nullptr);
    }
  }
}

void BM_ExecuteCommandTypesCharacters(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = ShownEditor(100);
  for (auto _ : AState)
  {
    for (int i = 0; i < 1000; ++i)
    {
      for (QChar c : Statement)
        editor.ExecuteCommand(TKeyCommands::Char, c, nullptr);
      if (i % 10 == 9)
        editor.ExecuteCommand(TKeyCommands::LineBreak, QChar(), nullptr);
    }
  }
}

}  // namespace

// The texts grow by what each run types: a set count keeps them comparable.
BENCHMARK(BM_ProcessorTypesLines)->Arg(100)->Arg(ScriptLineCount)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_ExecuteCommandTypesCharacters)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ProcessorTypesCharacters)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv, [] { ShownEditors().clear(); });
}
