// The completion list in two steps, each beside a Qt anchor in the same run:
// - filtering 50,000 rows for each typed character, beside a QSortFilterProxyModel with a
//   fixed-string, case-insensitive filter over the same keywords;
// - filling the list from a text with 20,000 distinct identifiers (strings and comments
//   skipped, duplicates dropped), beside inserting the same words into a QSet<QString>.
#include "bench/WidgetBench.h"
#include "rodizizi/control/Rodizizi.CompletionProposal.PopupWindow.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.SkipRegions.h"

#include <QSet>
#include <QSortFilterProxyModel>
#include <QStringListModel>
#include <QWidget>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

const int FilterItemCount = 50000;
const int IdentifierCount = 20000;

// What a user types into the list, one character at a time, and takes back.
const QStringList Typed = {"c", "cu", "cus", "cust", "cust_", "cust_4", "cust_42", "ust_4", "st", "t", ""};

QStringList FilterKeywords()
{
  static const char* const stems[] = {"customer", "order", "invoice", "payment", "product", "stock", "audit",
                                      "account", "ledger", "region"};
  QStringList keywords;
  for (int i = 0; i < FilterItemCount; ++i)
    keywords << QStringLiteral("%1_%2").arg(QLatin1String(stems[i % 10])).arg(i * 7919 % 100000);
  return keywords;
}

struct TShownEditor
{
  std::unique_ptr<QWidget> Window;
  Rodizizi::TRodizizi* Editor = nullptr;
};

TShownEditor& ShownEditor()
{
  static TShownEditor shown;
  if (!shown.Editor)
  {
    shown.Window = std::make_unique<QWidget>();
    shown.Window->resize(800, 600);
    shown.Editor = new Rodizizi::TRodizizi(shown.Window.get());
    shown.Editor->setGeometry(0, 0, 800, 600);
    shown.Window->show();
    QApplication::processEvents();
  }
  return shown;
}

void BM_PopupFilter(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = *ShownEditor().Editor;
  TRodiziziCompletionProposalPopupWindow popup(&editor);
  popup.Assign(editor.CompletionProposal());
  for (const QString& keyword : FilterKeywords())
    popup.Items().Add({keyword, QString(), -1});
  TCompletionProposalOptions options;
  options.SortByKeyword = true;
  popup.Execute(QString(), QPoint(0, 0), options);
  qint64 rows = 0;
  for (auto _ : AState)
    for (const QString& typed : Typed)
    {
      popup.SetCurrentString(typed);
      rows += qint64(popup.ItemIndexArray().size());
    }
  benchmark::DoNotOptimize(rows);
  AState.SetItemsProcessed(AState.iterations() * Typed.size());
}

void BM_ProxyModelFilter(benchmark::State& AState)
{
  QStringList keywords = FilterKeywords();
  keywords.sort();
  QStringListModel model(keywords);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  qint64 rows = proxy.rowCount();
  for (auto _ : AState)
    for (const QString& typed : Typed)
    {
      proxy.setFilterFixedString(typed);
      rows += proxy.rowCount();
    }
  benchmark::DoNotOptimize(rows);
  AState.SetItemsProcessed(AState.iterations() * Typed.size());
}

// 20,000 lines of SQL, each naming two new identifiers and a few repeated ones, with a
// string and a comment whose words are not listed.
QString IdentifierText()
{
  QStringList lines;
  for (int i = 0; i < IdentifierCount / 2; ++i)
    lines << QStringLiteral("update t_%1 set c_%1 = 'not a word' where id = %1; -- skip these words").arg(i)
          << QStringLiteral("/* a comment */ select id from t_%1").arg(i);
  return lines.join(QLatin1Char('\n'));
}

// The identifiers in the order the list meets them, repeats included.
QStringList IdentifierWords()
{
  QStringList words;
  for (int i = 0; i < IdentifierCount / 2; ++i)
    words << QStringLiteral("update") << QStringLiteral("t_%1").arg(i) << QStringLiteral("set")
          << QStringLiteral("c_%1").arg(i) << QStringLiteral("where") << QStringLiteral("id")
          << QStringLiteral("select") << QStringLiteral("id") << QStringLiteral("from") << QStringLiteral("t_%1").arg(i);
  return words;
}

void BM_CompletionListFromText(benchmark::State& AState)
{
  Rodizizi::TRodizizi& editor = *ShownEditor().Editor;
  TRodiziziSkipRegions& regions = *editor.Highlighter()->CompletionProposalSkipRegions();
  if (regions.Count() == 0)
  {
    regions.Add(QStringLiteral("--"), QString())->SetRegionType(ritSingleLineComment);
    regions.Add(QStringLiteral("/*"), QStringLiteral("*/"))->SetRegionType(ritMultiLineComment);
    regions.Add(QStringLiteral("'"), QStringLiteral("'"))->SetRegionType(ritSingleLineString);
  }
  editor.SetText(IdentifierText());
  qint64 count = 0;
  for (auto _ : AState)
  {
    TRodiziziCompletionProposalItems items;
    editor.AddItemsParsedFromText(items, true);
    count += items.Count();
  }
  if (count / AState.iterations() != IdentifierCount + 6)
    AState.SkipWithError("the list does not hold the text's identifiers");
  AState.SetItemsProcessed(AState.iterations() * IdentifierCount);
}

void BM_QSetOfWords(benchmark::State& AState)
{
  const QStringList words = IdentifierWords();
  qint64 count = 0;
  for (auto _ : AState)
  {
    QSet<QString> set;
    for (const QString& word : words)
      set.insert(word);
    count += set.size();
  }
  benchmark::DoNotOptimize(count);
  AState.SetItemsProcessed(AState.iterations() * IdentifierCount);
}

BENCHMARK(BM_PopupFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyModelFilter)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompletionListFromText)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QSetOfWords)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
