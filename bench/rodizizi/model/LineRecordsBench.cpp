// Typing 1,000 lines in the middle of 1,000,000 line records, one record at a time, and
// reading every record once: the line store's records with their gap beside a plain
// vector of the same records given the same changes, in one run.
#include "rodizizi/model/Rodizizi.Lines.Records.h"

#include <benchmark/benchmark.h>
#include <vector>

namespace {

constexpr std::size_t RecordCount = 1000000;
constexpr std::size_t TypedLines = 1000;

TRodiziziStringRecord Record(std::size_t AIndex)
{
  TRodiziziStringRecord record;
  // The number makes each text different, so every record filled in has a string buffer of its own
  // instead of sharing one.
  record.TextLine = QStringLiteral("SELECT c.id FROM customers c WHERE c.id = %1;").arg(AIndex);
  record.OriginalLineNumber = int(AIndex);
  return record;
}

template <class TRecords>
void Fill(TRecords& ARecords)
{
  // Room for 64,000 extra records, so the vector never reallocates during the timed insertions and
  // pays only for moving records.
  ARecords.reserve(RecordCount + TypedLines * 64);
  for (std::size_t i = 0; i < RecordCount; ++i)
    ARecords.push_back(Record(i));
}

void Insert(TRodiziziLineRecords& ARecords, std::size_t AIndex, const TRodiziziStringRecord& ARecord)
{
  ARecords.insert(AIndex, 1, ARecord);
}

// Each insertion shifts every record behind it, about 500,000 in the middle of the vector.
void Insert(std::vector<TRodiziziStringRecord>& ARecords, std::size_t AIndex, const TRodiziziStringRecord& ARecord)
{
  ARecords.insert(ARecords.begin() + std::ptrdiff_t(AIndex), ARecord);
}

template <class TRecords>
void BM_TypeLinesInTheMiddle(benchmark::State& AState)
{
  TRecords records;
  Fill(records);
  const TRodiziziStringRecord typed = Record(0);
  // Declared outside the loop, so typing continues where the last iteration stopped: three
  // iterations run from 500,000 to 503,000 and leave 1,003,000 records.
  std::size_t at = RecordCount / 2;
  for (auto _ : AState)
    for (std::size_t line = 0; line < TypedLines; ++line)
      Insert(records, at++, typed);
  AState.counters["records"] = double(records.size());
}

template <class TRecords>
void BM_ReadEveryRecord(benchmark::State& AState)
{
  TRecords records;
  Fill(records);
  // One insertion in the middle first, so that the read goes over a store that has been edited,
  // not one only appended to.
  Insert(records, RecordCount / 2, Record(0));
  qint64 sum = 0;
  for (auto _ : AState)
    for (std::size_t i = 0; i < records.size(); ++i)
      sum += records[i].TextLine.size();
  benchmark::DoNotOptimize(sum);
}

}  // namespace

// Three iterations insert 3,000 records, well within the room reserved by Fill; a count above 64
// would let the vector reallocate.
BENCHMARK_TEMPLATE(BM_TypeLinesInTheMiddle, TRodiziziLineRecords)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_TypeLinesInTheMiddle, std::vector<TRodiziziStringRecord>)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_ReadEveryRecord, TRodiziziLineRecords)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_TEMPLATE(BM_ReadEveryRecord, std::vector<TRodiziziStringRecord>)->Unit(benchmark::kMillisecond)->Iterations(5);
