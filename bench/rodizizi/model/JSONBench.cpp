// Parses and writes a 10 MB document with the editor's JSON model and, on the same input in
// the same run, with QJsonDocument.
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <malloc.h>

namespace {

enum TDocumentKind { dkTheme, dkUnique };

// Theme-like records (the model has no numbers): names, colour texts, flags, nulls, nested
// lists, an escape or two and some text outside ASCII; about 10 MB. In dkTheme values repeat
// as they do in themes and highlighter definitions; in dkUnique every value is distinct.
QByteArray MakeDocument(TDocumentKind AKind)
{
  QByteArray text("[\n");
  for (int i = 0; text.size() < 10 * 1024 * 1024; ++i)
  {
    if (i > 0)
      text += ",\n";
    const QByteArray n = QByteArray::number(i);
    const QByteArray u = AKind == dkUnique ? n : QByteArray();
    text += "  {\"Name\": \"Element " + n + "\", \"Foreground\": \"$00" + QByteArray::number(i * 7919 % 0xFFFFFF, 16)
            + "\", \"Background\": \"clWindow" + u + "\", \"Bold\": " + (i % 2 ? "true" : "false")
            + ", \"Parent\": null, \"Delimiters\": \"\\t ,;()[]\\\"\", \"Sample\": \"Caf\xc3\xa9 \xe2\x82\xac " + n
            + "\", \"Tokens\": [\"select" + u + "\", \"from" + u + "\", \"where" + u + "\", {\"Open\": \"/*" + u
            + "\", \"Close\": \"*/" + u + "\"}]}";
  }
  text += "\n]\n";
  return text;
}

const QByteArray& Document(TDocumentKind AKind)
{
  static const QByteArray documents[] = {MakeDocument(dkTheme), MakeDocument(dkUnique)};
  return documents[AKind];
}

// glibc returns the freed top of the heap to the system and raises that limit only after a
// large mapped block was freed (as QJsonDocument's buffer is), so whichever parser ran first
// paid for page faults on every iteration. Fixed limits give every benchmark the same heap.
void StableHeap()
{
  mallopt(M_MMAP_THRESHOLD, 64 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, 1024 * 1024 * 1024);
}

void SetProcessed(benchmark::State& AState, TDocumentKind AKind)
{
  AState.SetBytesProcessed(qint64(AState.iterations()) * Document(AKind).size());
}

void ParseUtf8_Rodizizi(benchmark::State& AState, TDocumentKind AKind)
{
  StableHeap();
  const QByteArray& document = Document(AKind);
  for (auto _ : AState)
    benchmark::DoNotOptimize(TJSONBaseObject::Parse(document, 0));
  SetProcessed(AState, AKind);
}

void ParseUtf8_QJsonDocument(benchmark::State& AState, TDocumentKind AKind)
{
  StableHeap();
  const QByteArray& document = Document(AKind);
  for (auto _ : AState)
    benchmark::DoNotOptimize(QJsonDocument::fromJson(document));
  SetProcessed(AState, AKind);
}

void ParseUtf16_Rodizizi(benchmark::State& AState, TDocumentKind AKind)
{
  StableHeap();
  const QString text = QString::fromUtf8(Document(AKind));
  for (auto _ : AState)
    benchmark::DoNotOptimize(TJSONBaseObject::Parse(text));
  SetProcessed(AState, AKind);
}

// The model writes UTF-16 text; AUtf8 adds the conversion to the UTF-8 that QJsonDocument writes.
void Write_Rodizizi(benchmark::State& AState, bool ACompact, bool AUtf8)
{
  StableHeap();
  const std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::Parse(Document(dkTheme), 0);
  for (auto _ : AState)
  {
    const QString text = document->ToJSON(ACompact);
    if (AUtf8)
      benchmark::DoNotOptimize(text.toUtf8());
    benchmark::DoNotOptimize(text);
  }
  SetProcessed(AState, dkTheme);
}

void Write_QJsonDocument(benchmark::State& AState, bool ACompact)
{
  StableHeap();
  const QJsonDocument document = QJsonDocument::fromJson(Document(dkTheme));
  for (auto _ : AState)
    benchmark::DoNotOptimize(document.toJson(ACompact ? QJsonDocument::Compact : QJsonDocument::Indented));
  SetProcessed(AState, dkTheme);
}

} // namespace

BENCHMARK_CAPTURE(ParseUtf8_Rodizizi, Theme, dkTheme)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseUtf8_QJsonDocument, Theme, dkTheme)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseUtf16_Rodizizi, Theme, dkTheme)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseUtf8_Rodizizi, Unique, dkUnique)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseUtf8_QJsonDocument, Unique, dkUnique)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(ParseUtf16_Rodizizi, Unique, dkUnique)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_Rodizizi, Compact, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_Rodizizi, CompactUtf8, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_QJsonDocument, Compact, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_Rodizizi, Indented, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_Rodizizi, IndentedUtf8, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_QJsonDocument, Indented, false)->Unit(benchmark::kMillisecond);
