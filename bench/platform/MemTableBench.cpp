// Posts 5,000 records one by one into a memory table that is sorted on three fields and
// filtered, as an import of connection profiles does, beside appending the same records
// to an unsorted table and sorting it once at the end. Then inserts 20,000 rows one by one
// into a table sorted on two fields, beside the floor of that work in the same run: the
// same rows appended to a std::vector and sorted once.
#include "platform/MemTable.h"

#include <QRandomGenerator>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <vector>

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

constexpr int InsertCount = 20000;

struct TRow
{
  QString Group;
  QString Profile;
};

const std::vector<TRow>& Rows()
{
  static const std::vector<TRow> rows = [] {
    QRandomGenerator random(2);
    std::vector<TRow> result;
    for (int i = 0; i < InsertCount; ++i)
      result.push_back({QStringLiteral("Group %1").arg(random.bounded(50)), QStringLiteral("Profile %1").arg(random.bounded(InsertCount))});
    return result;
  }();
  return rows;
}

void BM_InsertIntoSortedTable(benchmark::State& AState)
{
  const std::vector<TRow>& rows = Rows();
  for (auto _ : AState)
  {
    TMemTable table;
    Define(table);
    table.SetSortOrder(QStringLiteral("GROUP;PROFILE DESC"));
    TField& group = table.FieldByName(QStringLiteral("GROUP"));
    TField& profile = table.FieldByName(QStringLiteral("PROFILE"));
    for (const TRow& row : rows)
    {
      table.Insert();
      group.SetAsString(row.Group);
      profile.SetAsString(row.Profile);
      table.Post();
    }
    benchmark::DoNotOptimize(table.RecordCount());
  }
  AState.counters["rows"] = InsertCount;
}

void BM_VectorAppendThenSortOnce(benchmark::State& AState)
{
  const std::vector<TRow>& rows = Rows();
  for (auto _ : AState)
  {
    std::vector<TRow> sorted;
    for (const TRow& row : rows)
      sorted.push_back(row);
    std::stable_sort(sorted.begin(), sorted.end(), [](const TRow& A, const TRow& B) {
      if (const int order = A.Group.compare(B.Group, Qt::CaseInsensitive); order != 0)
        return order < 0;
      return A.Profile.compare(B.Profile, Qt::CaseInsensitive) > 0;
    });
    benchmark::DoNotOptimize(sorted.data());
  }
  AState.counters["rows"] = InsertCount;
}

BENCHMARK(BM_PostIntoSortedTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_AppendThenSortOnce)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_InsertIntoSortedTable)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_VectorAppendThenSortOnce)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
