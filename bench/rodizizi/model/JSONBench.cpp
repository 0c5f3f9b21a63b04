// Parses and writes a 10 MB document with the editor's JSON model and, on the same input in
// the same run, with QJsonDocument.
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include <QJsonDocument>
#include <benchmark/benchmark.h>

namespace {

// Theme-like records (the model has no numbers): names, colour texts, flags, nulls, nested
// lists, an escape or two and some text outside ASCII; about 10 MB.
const QByteArray& Document()
{
  static const QByteArray document = [] {
    QByteArray text("[\n");
    for (int i = 0; text.size() < 10 * 1024 * 1024; ++i)
    {
      if (i > 0)
        text += ",\n";
      const QByteArray n = QByteArray::number(i);
      text += "  {\"Name\": \"Element " + n + "\", \"Foreground\": \"$00" + QByteArray::number(i * 7919 % 0xFFFFFF, 16)
              + "\", \"Background\": \"clWindow\", \"Bold\": " + (i % 2 ? "true" : "false")
              + ", \"Parent\": null, \"Delimiters\": \"\\t ,;()[]\\\"\", \"Sample\": \"Caf\xc3\xa9 \xe2\x82\xac " + n
              + "\", \"Tokens\": [\"select\", \"from\", \"where\", {\"Open\": \"/*\", \"Close\": \"*/\"}]}";
    }
    text += "\n]\n";
    return text;
  }();
  return document;
}

void SetProcessed(benchmark::State& AState)
{
  AState.SetBytesProcessed(qint64(AState.iterations()) * Document().size());
  AState.counters["MB"] = double(Document().size()) / (1024 * 1024);
}

void ParseUtf8_Rodizizi(benchmark::State& AState)
{
  Document();
  for (auto _ : AState)
    benchmark::DoNotOptimize(TJSONBaseObject::Parse(Document(), 0));
  SetProcessed(AState);
}

void ParseUtf8_QJsonDocument(benchmark::State& AState)
{
  Document();
  for (auto _ : AState)
    benchmark::DoNotOptimize(QJsonDocument::fromJson(Document()));
  SetProcessed(AState);
}

void ParseUtf16_Rodizizi(benchmark::State& AState)
{
  const QString text = QString::fromUtf8(Document());
  for (auto _ : AState)
    benchmark::DoNotOptimize(TJSONBaseObject::Parse(text));
  SetProcessed(AState);
}

void Write_Rodizizi(benchmark::State& AState, bool ACompact)
{
  const std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::Parse(Document(), 0);
  for (auto _ : AState)
    benchmark::DoNotOptimize(document->ToJSON(ACompact));
  SetProcessed(AState);
}

void WriteUtf8_Rodizizi(benchmark::State& AState, bool ACompact)
{
  const std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::Parse(Document(), 0);
  for (auto _ : AState)
    benchmark::DoNotOptimize(document->ToJSON(ACompact).toUtf8());
  SetProcessed(AState);
}

void Write_QJsonDocument(benchmark::State& AState, bool ACompact)
{
  const QJsonDocument document = QJsonDocument::fromJson(Document());
  for (auto _ : AState)
    benchmark::DoNotOptimize(document.toJson(ACompact ? QJsonDocument::Compact : QJsonDocument::Indented));
  SetProcessed(AState);
}

} // namespace

BENCHMARK(ParseUtf8_Rodizizi)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseUtf8_QJsonDocument)->Unit(benchmark::kMillisecond);
BENCHMARK(ParseUtf16_Rodizizi)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_Rodizizi, Compact, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteUtf8_Rodizizi, Compact, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_QJsonDocument, Compact, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_Rodizizi, Indented, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(WriteUtf8_Rodizizi, Indented, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Write_QJsonDocument, Indented, false)->Unit(benchmark::kMillisecond);
