// A result of 1,000,000 rows (a Firebird query, fetched before the clock runs) shown in
// the grid and in a plain QTableView over the same data-set model: the first paint,
// then scrolling from the top to the bottom a page at a time with painting, and the heap
// each view takes beyond the data set.
#include "bench/WidgetBench.h"
#include "bench/platform/FirebirdBench.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DataSetModel.h"
#include "platform/DataSource.h"
#include "platform/Firebird.Query.h"

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableView>
#include <malloc.h>

namespace {

constexpr int RowCount = 1000000;
const char Query[] = "select id, code, qty, price from t order by id";

QString& DatabasePath()
{
  static QString path;
  return path;
}

struct TResult
{
  std::unique_ptr<TIBCConnection> Connection;
  std::unique_ptr<TIBCQuery> Query;
};

std::unique_ptr<TResult>& ResultHolder()
{
  static std::unique_ptr<TResult> result;
  return result;
}

// The query, open with every row fetched.
TResult& Result()
{
  std::unique_ptr<TResult>& result = ResultHolder();
  if (result)
    return *result;
  result = std::make_unique<TResult>();
  result->Connection = ConnectBench(DatabasePath());
  result->Query = std::make_unique<TIBCQuery>(result->Connection.get());
  result->Query->SetSQL(QString::fromLatin1(Query));
  result->Query->SetFetchAll(true);
  result->Query->Open();
  return *result;
}

size_t HeapInUse()
{
  malloc_trim(0);
  return mallinfo2().uordblks;
}

// Scrolls the rows from the top to the bottom a page at a time and paints the whole
// widget for each page; answers the number of pages.
int ScrollThrough(QWidget& AWidget, QAbstractItemView& AView)
{
  QImage picture(AWidget.size(), QImage::Format_ARGB32_Premultiplied);
  QScrollBar& bar = *AView.verticalScrollBar();
  int pages = 0;
  for (int value = 0;; value += bar.pageStep())
  {
    bar.setValue(value);
    AWidget.render(&picture);
    ++pages;
    if (value >= bar.maximum())
      break;
  }
  return pages;
}

// The result in the grid, and in a plain QTableView over the data-set model.
class TGridResult
{
public:
  explicit TGridResult(TIBCQuery& AQuery) : FSource(&AQuery) { FGrid.SetDataSource(&FSource); }
  QWidget& Widget() { return FGrid; }
  QAbstractItemView& View() { return FGrid.View(); }

private:
  TDataSource FSource;
  TMyDBGrid FGrid;
};

class TPlainResult
{
public:
  // Rows as high as the grid's without a skin, set before the rows come (a header
  // sets a new default size on each of its sections).
  explicit TPlainResult(TIBCQuery& AQuery) : FModel(&AQuery)
  {
    FView.verticalHeader()->setDefaultSectionSize(17);
    FView.setModel(&FModel);
  }
  QWidget& Widget() { return FView; }
  QAbstractItemView& View() { return FView; }

private:
  TDataSetModel FModel;
  QTableView FView;
};

// Shows the result and paints it the first time.
template <typename TResultView>
void ShowResult(TIBCQuery& AQuery)
{
  TResultView result(AQuery);
  result.Widget().resize(1000, 600);
  result.Widget().show();
  benchmark::DoNotOptimize(result.Widget().grab());
}

template <typename TResultView>
void BM_FirstPaint(benchmark::State& AState)
{
  TIBCQuery& query = *Result().Query;
  // Once untimed: the first widgets of a kind load fonts and styles.
  ShowResult<TResultView>(query);
  for (auto _ : AState)
    ShowResult<TResultView>(query);
}

template <typename TResultView>
void BM_ScrollPageByPage(benchmark::State& AState)
{
  TIBCQuery& query = *Result().Query;
  const size_t before = HeapInUse();
  TResultView result(query);
  result.Widget().resize(1000, 600);
  result.Widget().show();
  int pages = 0;
  for (auto _ : AState)
    pages = ScrollThrough(result.Widget(), result.View());
  AState.counters["pages"] = pages;
  AState.counters["heap bytes/row"] = double(HeapInUse() - before) / RowCount;
}

BENCHMARK_TEMPLATE(BM_FirstPaint, TGridResult)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_TEMPLATE(BM_FirstPaint, TPlainResult)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_TEMPLATE(BM_ScrollPageByPage, TGridResult)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_TEMPLATE(BM_ScrollPageByPage, TPlainResult)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
  UseOffscreenPlatform();
  QApplication application(argc, argv);
  return RunFirebirdBenchmarks(argc, argv, [] {
    DatabasePath() = BenchFile("scroll.fdb");
    CreateBenchTable(DatabasePath(), QStringLiteral("id integer not null primary key, code varchar(8), qty smallint, price numeric(9, 2)"),
                     QStringLiteral(":i, 'C' || mod(:i, 100000), mod(:i, 1000), :i / 100.0"), RowCount);
  }, [] { ResultHolder().reset(); });
}
