// Bytes read as a macro file: a broken file raises the recorder's error and never more
// than that. Whatever was read saves and reads back to the same bytes.
#include "rodizizi/model/Rodizizi.MacroRecorder.h"

#include <QBuffer>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

QByteArray Saved(const TRodiziziMacroRecorder& ARecorder)
{
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  ARecorder.SaveToStream(buffer);
  return buffer.data();
}

void Load(TRodiziziMacroRecorder& ARecorder, const QByteArray& ABytes)
{
  QBuffer buffer;
  buffer.setData(ABytes);
  buffer.open(QIODevice::ReadOnly);
  try
  {
    ARecorder.LoadFromStream(buffer, true);
  }
  catch (const ERodiziziMacroRecorderException&)
  {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  TRodiziziMacroRecorder recorder;
  Load(recorder, QByteArray(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
  const QByteArray saved = Saved(recorder);
  TRodiziziMacroRecorder again;
  Load(again, saved);
  if (again.EventCount() != recorder.EventCount() || Saved(again) != saved)
  {
    std::fprintf(stderr, "macro file: %d events saved did not read back the same\n", recorder.EventCount());
    std::abort();
  }
  return 0;
}
