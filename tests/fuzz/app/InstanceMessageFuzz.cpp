// The hand-over reader on any bytes, fed in pieces of every size: it ends; whatever it
// accepts begins with the restore request, stays within the caps, holds no NUL and
// reads the same when the same bytes come in one piece; once it fails it stays failed.
#include "app/core/Reredure.SingleInstance.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

struct TReading
{
  std::vector<QString> Texts;
  bool Failed = false;
};

void Drain(TInstanceMessageReader& AReader, TReading& AReading)
{
  bool restore = false;
  QString text;
  for (;;)
  {
    const TInstanceMessageReader::TResult result = AReader.Next(restore, text);
    if (result == TInstanceMessageReader::mrNeedMore)
      return;
    if (result == TInstanceMessageReader::mrMalformed)
    {
      AReading.Failed = true;
      Check(AReader.Next(restore, text) == TInstanceMessageReader::mrMalformed);
      return;
    }
    Check(restore == AReading.Texts.empty());
    Check(restore ? text.isEmpty() : !text.isEmpty());
    Check(!text.contains(QChar(u'\0')) && text.toUtf8().size() <= SingleInstance::MaxMessageSize);
    AReading.Texts.push_back(text);
    Check(int(AReading.Texts.size()) <= SingleInstance::MaxMessages);
  }
}

TReading Read(QByteArrayView AData, qsizetype APiece)
{
  TInstanceMessageReader reader;
  TReading reading;
  for (qsizetype at = 0; at < AData.size() && !reading.Failed; at += APiece)
  {
    reader.Append(AData.sliced(at, std::min(APiece, AData.size() - at)));
    Drain(reader, reading);
  }
  return reading;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const QByteArrayView data(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  const TReading whole = Read(data, std::max<qsizetype>(data.size(), 1));
  // The first byte chooses how small the pieces are.
  const qsizetype piece = data.isEmpty() ? 1 : 1 + std::uint8_t(data.at(0)) % 7;
  const TReading pieces = Read(data, piece);
  Check(whole.Failed == pieces.Failed && whole.Texts == pieces.Texts);
  return 0;
}
