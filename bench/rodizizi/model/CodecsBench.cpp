// Encodes and decodes 10 MB of random bytes with each codec. Throughput is counted in
// bytes of raw data in both directions.
#include "rodizizi/model/BcpBase1024.h"
#include "rodizizi/model/BcpBase128.h"
#include "rodizizi/model/BcpBase256.h"
#include "rodizizi/model/BcpBase32.h"
#include "rodizizi/model/BcpBase4096.h"
#include "rodizizi/model/BcpBase64.h"
#include "rodizizi/model/BcpBase85.h"
#include "rodizizi/model/BcpBase91.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <random>

namespace {

// 10 MB. An input of exactly 10 MiB makes the Base32 output exactly 32 MiB, and that
// buffer's addresses alias the input's in the cache, which measures the allocator's
// alignment rather than the codec.
constexpr int DataSize = 10 * 1000 * 1000;

// Built on the first call and shared by every benchmark after it. The fixed seed gives each codec,
// and each run of the program, the same bytes.
const QByteArray& Data()
{
  static const QByteArray data = [] {
    std::mt19937 random(42);
    // Skipping the zero fill is sound only because the loop below writes every byte before
    // anything reads one.
    QByteArray bytes(DataSize, Qt::Uninitialized);
    for (char& byte : bytes)
      byte = char(random());
    return bytes;
  }();
  return data;
}

template <class TCodec>
void Encode(benchmark::State& AState)
{
  const TCodec codec;
  // Builds the data ahead of the timed loop; without this call the first benchmark to run would
  // count the random generator in its first iteration.
  Data();
  for (auto _ : AState)
    benchmark::DoNotOptimize(codec.Encode(Data()));
  AState.SetBytesProcessed(AState.iterations() * DataSize);
}

template <class TCodec>
void Decode(benchmark::State& AState)
{
  const TCodec codec;
  // Encoding happens once, outside the timing, so the loop measures decoding alone.
  const QString text = codec.Encode(Data());
  for (auto _ : AState)
    benchmark::DoNotOptimize(codec.Decode(text));
  // Counts the decoded bytes, not the longer text, so both directions compare directly: Base32
  // reads 16,000,000 characters here but is credited with 10,000,000 bytes.
  AState.SetBytesProcessed(AState.iterations() * DataSize);
}

void EncodeBase64Parallel(benchmark::State& AState)
{
  const TBase64 codec(QString(), QLatin1Char('='), nullptr, true);
  Data();
  for (auto _ : AState)
    benchmark::DoNotOptimize(codec.Encode(Data()));
  AState.SetBytesProcessed(AState.iterations() * DataSize);
}

void DecodeBase64Parallel(benchmark::State& AState)
{
  const TBase64 codec(QString(), QLatin1Char('='), nullptr, true);
  const QString text = codec.Encode(Data());
  for (auto _ : AState)
    benchmark::DoNotOptimize(codec.Decode(text));
  AState.SetBytesProcessed(AState.iterations() * DataSize);
}

} // namespace

BENCHMARK_TEMPLATE(Encode, TBase32)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Decode, TBase32)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Encode, TBase64)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Decode, TBase64)->Unit(benchmark::kMillisecond);
// Wall-clock time, because the default is the CPU time of the main thread, which leaves out work
// done on other threads and would make the throughput look too high.
BENCHMARK(EncodeBase64Parallel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(DecodeBase64Parallel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_TEMPLATE(Encode, TBase85)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Decode, TBase85)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Encode, TBase91)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Decode, TBase91)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Encode, TBase128)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Decode, TBase128)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Encode, TBase256)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Decode, TBase256)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Encode, TBase1024)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Decode, TBase1024)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Encode, TBase4096)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(Decode, TBase4096)->Unit(benchmark::kMillisecond);
