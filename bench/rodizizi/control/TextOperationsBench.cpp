// Sorting 100,000 lines of the editor (natural order, ignoring case) with its undo
// records, beside std::stable_sort of the same lines in a QStringList with the same
// comparison.
#include "bench/WidgetBench.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QStringList>
#include <QWidget>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

const int LineCount = 100000;
const TRodiziziSortOptions NaturalIgnoreCase{soAsc, soNatural, soIgnoreCase};

// Words with numbers in them and mixed case, in a fixed pseudo-random order.
const QStringList& Lines()
{
  static const QStringList lines = [] {
    static const char* const words[] = {"Table", "column", "INDEX", "view", "Trigger", "proc", "Domain", "seq"};
    QStringList result;
    result.reserve(LineCount);
    quint32 seed = 12345;
    for (int i = 0; i < LineCount; ++i)
    {
      seed = seed * 1103515245u + 12345u;
      result << QStringLiteral("%1_%2 item%3").arg(QLatin1String(words[seed % 8])).arg(seed % 1000).arg(seed >> 20);
    }
    return result;
  }();
  return lines;
}

void BM_EditorSortNatural(benchmark::State& state)
{
  QWidget window;
  window.resize(600, 700);
  auto* editor = new Rodizizi::TRodizizi(&window);
  editor->setGeometry(0, 0, 600, 700);
  window.show();
  const QString text = Lines().join(QStringLiteral("\r\n"));
  for (auto _ : state)
  {
    state.PauseTiming();
    editor->SetText(text);
    state.ResumeTiming();
    editor->Sort(NaturalIgnoreCase);
  }
}
BENCHMARK(BM_EditorSortNatural)->Unit(benchmark::kMillisecond);

void BM_StableSortAnchor(benchmark::State& state)
{
  TRodiziziLines options;
  options.SetSortOptions(NaturalIgnoreCase);
  const auto compare = options.SortComparison();
  for (auto _ : state)
  {
    state.PauseTiming();
    QStringList lines = Lines();
    lines.detach();
    state.ResumeTiming();
    std::stable_sort(lines.begin(), lines.end(),
                     [&compare](const QString& A, const QString& B) { return compare(A, B) < 0; });
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_StableSortAnchor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
