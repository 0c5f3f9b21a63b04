// Posts 5,000 records one by one into a memory table that is sorted on three fields and
// filtered, as an import of connection profiles does, beside appending the same records
// to an unsorted table and sorting it once at the end.
#include "platform/MemTable.h"

#include <QRandomGenerator>
#include <benchmark/benchmark.h>

namespace {

constexpr int RecordCount = 5000;

void Define(TMemTable& ATable)
{
  ATable.FieldDefs().Add(QStringLiteral("GROUP"), ftString, 50);
  ATable.FieldDefs().Add(QStringLiteral("PROFILE"), ftString, 50);
  ATable.FieldDefs().Add(QStringLiteral("LASTCONNECT"), ftDateTime);
  ATable.FieldDefs().Add(QStringLiteral("VISIBLE"), ftBoolean);
  ATable.SetCaseInsensitive(true);
  ATable.CreateDataSet();
}

void Append(TMemTable& ATable)
{
  QRandomGenerator random(1);
  for (int i = 0; i < RecordCount; ++i)
  {
    ATable.Append();
    ATable.FieldByName(QStringLiteral("GROUP")).SetAsString(QStringLiteral("Group %1").arg(random.bounded(20)));
    ATable.FieldByName(QStringLiteral("PROFILE")).SetAsString(QStringLiteral("Profile %1").arg(random.bounded(RecordCount)));
    ATable.FieldByName(QStringLiteral("VISIBLE")).SetAsBoolean(true);
    ATable.Post();
  }
}

void BM_PostIntoSortedTable(benchmark::State& AState)
{
  for (auto _ : AState)
  {
    TMemTable table;
    Define(table);
    table.SetSortOrder(QStringLiteral("GROUP;LASTCONNECT DESC;PROFILE"));
    table.SetFilter(QStringLiteral("VISIBLE = 1"));
    table.SetFiltered(true);
    Append(table);
    benchmark::DoNotOptimize(table.RecordCount());
  }
}

void BM_AppendThenSortOnce(benchmark::State& AState)
{
  for (auto _ : AState)
  {
    TMemTable table;
    Define(table);
    Append(table);
    table.SetSortOrder(QStringLiteral("GROUP;LASTCONNECT DESC;PROFILE"));
    table.SetFilter(QStringLiteral("VISIBLE = 1"));
    table.SetFiltered(true);
    benchmark::DoNotOptimize(table.RecordCount());
  }
}

BENCHMARK(BM_PostIntoSortedTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendThenSortOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
