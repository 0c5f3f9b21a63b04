// Loading and saving a history of 100,000 entries (time stamp and a one-line statement
// of some 80 characters each) from and to the bytes of its file, next to decoding and
// encoding the same lines with QByteArray::fromBase64/toBase64 and QString::fromUtf8 in
// a plain loop.
#include "app/sqleditor/Reredure.Frame.SQLEditor.History.h"

#include <QStringList>
#include <benchmark/benchmark.h>

namespace {

constexpr int EntryCount = 100000;

const std::vector<TSQLHistoryEntry>& Entries()
{
  static const std::vector<TSQLHistoryEntry> entries = [] {
    std::vector<TSQLHistoryEntry> result;
    const QDateTime start(QDate(2026, 12, 15), QTime(17, 50, 3));
    for (int i = 0; i < EntryCount; ++i)
      result.push_back({start.addSecs(-17 * i),
                        QStringLiteral("select ID, NAME, CREATED from CUSTOMER_ORDERS where ID = %1 order by CREATED desc").arg(i)});
    return result;
  }();
  return entries;
}

const QByteArray& FileBytes()
{
  static const QByteArray bytes = WriteSQLHistory(Entries(), EntryCount);
  return bytes;
}

// The file's lines as the anchor gets them, already split.
const QStringList& Lines()
{
  static const QStringList lines = [] {
    QStringList result;
    for (const TSQLHistoryEntry& entry : Entries())
      result << QString::fromLatin1(
        (SQLHistoryTimestampText(entry.Timestamp) + QLatin1Char(';') + entry.SQL).toUtf8().toBase64());
    return result;
  }();
  return lines;
}

// The inputs are made before the first timed run, so that no run pays for them.
void BM_LoadHistory(benchmark::State& AState)
{
  FileBytes();
  for (auto _ : AState)
  {
    const std::vector<TSQLHistoryEntry> entries = ReadSQLHistory(FileBytes());
    benchmark::DoNotOptimize(entries.data());
    if (entries.size() != size_t(EntryCount))
      AState.SkipWithError("entries lost");
  }
}
BENCHMARK(BM_LoadHistory)->Unit(benchmark::kMillisecond);

void BM_DecodeLinesAnchor(benchmark::State& AState)
{
  Lines();
  for (auto _ : AState)
  {
    QStringList texts;
    texts.reserve(Lines().size());
    for (const QString& line : Lines())
      texts.append(QString::fromUtf8(QByteArray::fromBase64(line.toLatin1())));
    benchmark::DoNotOptimize(texts.data());
  }
}
BENCHMARK(BM_DecodeLinesAnchor)->Unit(benchmark::kMillisecond);

void BM_SaveHistory(benchmark::State& AState)
{
  Entries();
  for (auto _ : AState)
  {
    const QByteArray bytes = WriteSQLHistory(Entries(), EntryCount);
    benchmark::DoNotOptimize(bytes.data());
  }
}
BENCHMARK(BM_SaveHistory)->Unit(benchmark::kMillisecond);

void BM_EncodeLinesAnchor(benchmark::State& AState)
{
  QStringList texts;
  for (const TSQLHistoryEntry& entry : Entries())
    texts << SQLHistoryTimestampText(entry.Timestamp) + QLatin1Char(';') + entry.SQL;
  for (auto _ : AState)
  {
    QStringList lines;
    lines.reserve(texts.size());
    for (const QString& text : texts)
      lines.append(QString::fromLatin1(text.toUtf8().toBase64()));
    benchmark::DoNotOptimize(lines.data());
  }
}
BENCHMARK(BM_EncodeLinesAnchor)->Unit(benchmark::kMillisecond);

} // namespace
