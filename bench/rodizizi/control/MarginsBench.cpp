// One screen of the editor painted with everything around the text shown: the left
// margin, the folding column over 100,000 fold ranges with their guide lines, the
// minimap and a search map of 1,000,000 results; beside the same screen with the text
// alone, in the same run. "Still" repaints the screen as it stands (the minimap keeps
// its picture, band included, since nothing it shows changed); "Paging" moves a page
// between paints (the minimap moves its picture and paints the rows that came in and
// the band it left and the one it shows).
#include "bench/WidgetBench.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Regions.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Search.h"

#include <QApplication>
#include <QStringList>
#include <memory>

namespace {

const int LineCount = 200000;
const int ResultCount = 1000000;

// Blocks of four lines with two ranges each, one nested in the other: 100,000 ranges.
QString BlockText()
{
  QStringList lines;
  lines.reserve(LineCount);
  for (int i = 0; i < LineCount; i += 4)
  {
    lines << QStringLiteral("procedure p%1 {").arg(i) << QStringLiteral("    if (value > %1) {").arg(i)
          << QStringLiteral("      call(value, 'text'); }") << QStringLiteral("}");
  }
  return lines.join(QLatin1Char('\n'));
}

void UseBraces(TRodiziziHighlighter& AHighlighter)
{
  AHighlighter.Clear();
  AHighlighter.SetCodeFoldingRangeCount(1);
  AHighlighter.CodeFoldingRegions()[0] = std::make_unique<TRodiziziCodeFoldingRegion>();
  TRodiziziCodeFoldingRegionItem* braces = AHighlighter.CodeFoldingRegions()[0]->Add(QStringLiteral("{"), QStringLiteral("}"));
  braces->SetBreakCharFollows(false);
  braces->SetShowGuideLine(true);
  AHighlighter.AddKeyChar(ctFoldOpen, QLatin1Char('{'));
  AHighlighter.AddKeyChar(ctFoldClose, QLatin1Char('}'));
}

struct TShown
{
  std::unique_ptr<QWidget> Window;
  Rodizizi::TRodizizi* Editor = nullptr;
};

TShown& Shown(bool AOverlays)
{
  static TShown shown[2];
  TShown& result = shown[AOverlays ? 1 : 0];
  if (result.Window)
    return result;
  result.Window = std::make_unique<QWidget>();
  result.Window->resize(800, 700);
  result.Editor = new Rodizizi::TRodizizi(result.Window.get());
  result.Editor->setGeometry(0, 0, 800, 700);
  TCustomRodizizi& editor = *result.Editor;
  UseBraces(*editor.Highlighter());
  editor.LeftMargin()->SetVisible(AOverlays);
  editor.CodeFolding()->SetVisible(AOverlays);
  editor.Minimap()->SetVisible(AOverlays);
  editor.Search()->Map().SetVisible(AOverlays);
  editor.SetText(BlockText());
  editor.RescanCodeFoldingRanges();
  if (AOverlays)
  {
    QList<TRodiziziSearchItem>& items = editor.Search()->Items();
    items.reserve(ResultCount);
    for (int i = 0; i < ResultCount; ++i)
    {
      const int line = int(qint64(i) * LineCount / ResultCount);
      items.append(TRodiziziSearchItem{{5, line}, {10, line}});
    }
  }
  editor.SetTopLine(LineCount / 2 + 2);
  editor.SetTextPosition({6, LineCount / 2 + 4});
  result.Window->show();
  QApplication::processEvents();
  return result;
}

void BM_Screen(benchmark::State& AState, bool AOverlays, bool APaging)
{
  TCustomRodizizi& editor = *Shown(AOverlays).Editor;
  editor.SetTopLine(LineCount / 2 + 2);
  editor.viewport()->repaint();
  int step = 0;
  for (auto _ : AState)
  {
    if (APaging)
      editor.SetTopLine(LineCount / 2 + 2 + (++step % 50) * editor.VisibleLineCount());
    editor.viewport()->repaint();
  }
  AState.counters["ranges"] = AOverlays ? editor.AllCodeFoldingRanges()->AllCount() : 0;
}

BENCHMARK_CAPTURE(BM_Screen, TextAloneStill, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, OverlaysStill, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, TextAlonePaging, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Screen, OverlaysPaging, true, true)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv, [] {
    for (const bool overlays : {false, true})
      Shown(overlays).Window.reset();
  });
}
