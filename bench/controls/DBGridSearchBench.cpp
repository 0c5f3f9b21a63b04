// One keystroke in the search panel of a grid over 100,000 rows of 10 columns, which
// makes the text two words long; beside it a plain QTableView over a
// QSortFilterProxyModel that filters the same data-set model for the same text in
// every column. Both views are shown and repainted once after the filter.
#include "bench/WidgetBench.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSetModel.h"
#include "platform/DataSource.h"
#include "platform/MemTable.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int RowCount = 100000;
// This text followed by Typed must equal After, because the grid's benchmark compares the box with
// After once the key is sent.
const char Before[] = "ka ro";
const char Typed = 'm';
const char After[] = "ka rom";

// A word of two or three syllables, the same for the same number.
QString Word(quint32 ANumber)
{
  static const char* const syllables[] = {"ka", "ro", "mi", "ne", "tu", "sa", "lo", "vi", "de", "pu", "ga", "zo"};
  QString word;
  // ANumber changes in the body, so its parity after two syllables decides on a third: 0 becomes
  // 3, then 24, and gives "kane"; 1 becomes 10, then 73, and gives "rogaro".
  for (int i = 0; i < 2 + int(ANumber % 2); ++i)
  {
    word += QLatin1String(syllables[ANumber % 12]);
    ANumber = ANumber / 12 + ANumber * 7 + 3;
  }
  return word;
}

// The one table both benchmarks share, filled on the first call, which each makes before its timed
// loop; later calls find it active and return it as it stands.
TMemTable& Table()
{
  static TMemTable table;
  if (table.Active())
    return table;
  table.FieldDefs().Add(QStringLiteral("ID"), ftInteger);
  table.FieldDefs().Add(QStringLiteral("FIRST_NAME"), ftString, 20);
  table.FieldDefs().Add(QStringLiteral("LAST_NAME"), ftString, 20);
  table.FieldDefs().Add(QStringLiteral("CITY"), ftString, 20);
  table.FieldDefs().Add(QStringLiteral("STREET"), ftString, 40);
  table.FieldDefs().Add(QStringLiteral("NUMBER"), ftSmallint);
  table.FieldDefs().Add(QStringLiteral("QUANTITY"), ftInteger);
  table.FieldDefs().Add(QStringLiteral("PRICE"), ftFloat);
  table.FieldDefs().Add(QStringLiteral("TOTAL"), ftBCD);
  table.FieldDefs().Add(QStringLiteral("CREATED"), ftDate);
  table.CreateDataSet();
  for (int i = 0; i < RowCount; ++i)
  {
    table.Append();
    table.Fields(0).SetAsInteger(i + 1);
    table.Fields(1).SetAsString(Word(quint32(i)));
    table.Fields(2).SetAsString(Word(quint32(i) * 31 + 5));
    // The remainder limits this column to 97 different inputs, so its values repeat throughout the
    // table.
    table.Fields(3).SetAsString(Word(quint32(i) % 97));
    table.Fields(4).SetAsString(Word(quint32(i) * 13) + QStringLiteral(" street"));
    table.Fields(5).SetAsInteger(i % 300);
    table.Fields(6).SetAsInteger(i * 7 % 10000);
    table.Fields(7).SetAsFloat(i % 1000 / 8.0);
    table.Fields(8).SetAsString(QString::number(i % 5000 * 3.25, 'f', 2));
    table.Fields(9).SetValue(QDate(2020, 1, 1).addDays(i % 2000));
    table.Post();
  }
  table.First();
  return table;
}

// Sends the key press straight to the box and returns once it has been handled. The key code is
// counted from 'a', so AChar must be a lower-case letter: 'm' is 12 past it and gives Qt::Key_M.
void Type(QLineEdit& AEdit, char AChar)
{
  QKeyEvent press(QEvent::KeyPress, Qt::Key_A + (AChar - 'a'), Qt::NoModifier, QString(QLatin1Char(AChar)));
  QApplication::sendEvent(&AEdit, &press);
}

void BM_GridSearchKeystroke(benchmark::State& AState)
{
  TMemTable& table = Table();
  TDataSource source(&table);
  // Declared after its source, so the grid is destroyed first.
  TMyDBGrid grid;
  grid.SetDataSource(&source);
  grid.SetSearchPanelVisible(true);
  grid.resize(1000, 600);
  grid.show();
  QLineEdit& edit = grid.SearchPanel().Edit();
  // Once untimed, as the proxy's view below.
  edit.setText(QLatin1String(Before));
  Type(edit, Typed);
  int rows = 0;
  for (auto _ : AState)
  {
    AState.PauseTiming();
    // Puts the shorter text back with the clock stopped, so each timed key starts from the same
    // text; setText leaves the cursor at the end, where the letter is added.
    edit.setText(QLatin1String(Before));
    AState.ResumeTiming();
    Type(edit, Typed);
    // repaint() paints at once, whereas update() would wait for an event loop that does not run
    // here.
    grid.View().viewport()->repaint();
    AState.PauseTiming();
    rows = table.RecordCount();
    if (edit.text() != QLatin1String(After))
      AState.SkipWithError("the keystroke did not reach the search box");
    AState.ResumeTiming();
  }
  AState.counters["rows shown"] = rows;
  // The table outlives this grid, so the search must not stay on it for the next user.
  grid.SearchPanel().CancelSearchFilter();
}

void BM_ProxySearchKeystroke(benchmark::State& AState)
{
  TMemTable& table = Table();
  TDataSetModel model(&table);
  QSortFilterProxyModel proxy;
  proxy.setSourceModel(&model);
  // Key column -1 tests every column; a row stays if any one cell holds the text.
  proxy.setFilterKeyColumn(-1);
  proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
  QTableView view;
  view.setModel(&proxy);
  view.resize(1000, 600);
  view.show();
  // The first filtering and painting happen before the loop, outside the timing.
  proxy.setFilterFixedString(QLatin1String(After));
  view.viewport()->repaint();
  for (auto _ : AState)
  {
    AState.PauseTiming();
    // Setting the same text each time would leave no change to measure, so the shorter one is
    // restored untimed.
    proxy.setFilterFixedString(QLatin1String(Before));
    AState.ResumeTiming();
    proxy.setFilterFixedString(QLatin1String(After));
    view.viewport()->repaint();
  }
  AState.counters["rows shown"] = proxy.rowCount();
}

BENCHMARK(BM_GridSearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ProxySearchKeystroke)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
  return RunWidgetBenchmarks(argc, argv);
}
