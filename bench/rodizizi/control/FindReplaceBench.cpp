// Find all and replace all beside the plain string operations, in one run. FindAll (the
// search and a caret at the end of every result) on 1,000,000 lines with 100,000 results
// of a word, beside a QString::indexOf loop over the same lines counting the same
// matches; and the replace-all pass over 10,000 matches in 100,000 lines, with its undo
// step, beside QString::replace on the joined text.
#include "bench/WidgetBench.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.h"

#include <QStringList>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>

namespace {

const QString Word = QStringLiteral("needle");

// Every tenth line holds the word once.
const QStringList& BenchLines(int ACount)
{
  static std::map<int, QStringList> texts;
  QStringList& lines = texts[ACount];
  if (lines.isEmpty())
  {
    lines.reserve(ACount);
    for (int line = 0; line < ACount; ++line)
      lines << (line % 10 == 0 ? QStringLiteral("select %1 from t where a = %2;").arg(Word).arg(line)
                               : QStringLiteral("select b, c from t where a = %1;").arg(line));
  }
  return lines;
}

struct TShownEditor
{
  TShownEditor()
  {
    Window.resize(800, 600);
    Editor = new Rodizizi::TRodizizi(&Window);
    Editor->setGeometry(0, 0, 800, 600);
    Window.show();
    QApplication::processEvents();
  }
  QWidget Window;
  Rodizizi::TRodizizi* Editor;
};

void BM_FindAll(benchmark::State& AState)
{
  TShownEditor shown;
  Rodizizi::TRodizizi& editor = *shown.Editor;
  editor.SetText(BenchLines(1000000).join(QLatin1Char('\n')));
  editor.Caret()->MultiEdit()->SetActive(true);
  editor.Search()->SetSearchText(Word);
  int carets = 0;
  for (auto _ : AState)
  {
    editor.SearchAll();
    editor.FindAll();
    AState.PauseTiming();
    carets = editor.MultiCaretCount();
    // Undo leaves multi-caret mode first.
    editor.CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
    AState.ResumeTiming();
  }
  AState.counters["carets"] = carets;
}
BENCHMARK(BM_FindAll)->Unit(benchmark::kMillisecond);

void BM_IndexOfLoopAnchor(benchmark::State& AState)
{
  const QStringList& lines = BenchLines(1000000);
  int found = 0;
  for (auto _ : AState)
  {
    found = 0;
    for (const QString& line : lines)
      for (qsizetype at = line.indexOf(Word, 0, Qt::CaseInsensitive); at >= 0;
           at = line.indexOf(Word, at + Word.size(), Qt::CaseInsensitive))
        ++found;
    benchmark::DoNotOptimize(found);
  }
  AState.counters["carets"] = found;
}
BENCHMARK(BM_IndexOfLoopAnchor)->Unit(benchmark::kMillisecond);

void BM_ReplaceAll(benchmark::State& AState)
{
  TShownEditor shown;
  Rodizizi::TRodizizi& editor = *shown.Editor;
  const QString text = BenchLines(100000).join(QLatin1Char('\n'));
  editor.Replace()->SetOptions({roReplaceAll, roEntireScope});
  int replaced = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    editor.SetText(text);
    AState.ResumeTiming();
    replaced = editor.ReplaceText(Word, QStringLiteral("pin"), true, 0);
  }
  AState.counters["replaced"] = replaced;
}
BENCHMARK(BM_ReplaceAll)->Unit(benchmark::kMillisecond);

void BM_QStringReplaceAnchor(benchmark::State& AState)
{
  const QString text = BenchLines(100000).join(QLatin1Char('\n'));
  for (auto _ : AState)
  {
    AState.PauseTiming();
    QString copy = text;
    copy.detach();
    AState.ResumeTiming();
    copy.replace(Word, QStringLiteral("pin"), Qt::CaseInsensitive);
    benchmark::DoNotOptimize(copy.data());
  }
}
BENCHMARK(BM_QStringReplaceAnchor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
