// Feeds arbitrary text to every base-N decoder and text-transform decoder, and checks
// that every codec gives arbitrary bytes back unchanged. The first input byte picks the
// codec or transform; the rest is the text (read as UTF-16 when the byte is odd) or the
// bytes to round-trip.
#include "platform/Exception.h"
#include "rodizizi/model/BcpBase1024.h"
#include "rodizizi/model/BcpBase128.h"
#include "rodizizi/model/BcpBase256.h"
#include "rodizizi/model/BcpBase32.h"
#include "rodizizi/model/BcpBase4096.h"
#include "rodizizi/model/BcpBase64.h"
#include "rodizizi/model/BcpBase85.h"
#include "rodizizi/model/BcpBase91.h"
#include "rodizizi/model/Rodizizi.Encoding.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace {

std::shared_ptr<IBaseNcoding> Codec(int AIndex)
{
  switch (AIndex % 9)
  {
    case 0: return std::make_shared<TBase32>();
    case 1: return std::make_shared<TBase64>();
    case 2: return std::make_shared<TBase85>();
    case 3: return std::make_shared<TBase85>(QString(), QChar(0), true);
    case 4: return std::make_shared<TBase91>();
    case 5: return std::make_shared<TBase128>();
    case 6: return std::make_shared<TBase256>();
    case 7: return std::make_shared<TBase1024>();
    default: return std::make_shared<TBase4096>();
  }
}

TNetEncoding* Transform(int AIndex)
{
  TNetEncoding* const transforms[] = {
    ASCIIDecimalEncoding(), BinaryEncoding(), HexEncoding(), HexBigEndianEncoding(), HexLittleEndianEncoding(),
    HexWithoutSpacesEncoding(), HexBigEndianWithoutSpacesEncoding(), HexLittleEndianWithoutSpacesEncoding(),
    OctalEncoding(), Rotate47Encoding(), Base32Encoding(), Base64NoLineBreaksEncoding(), Base85Encoding(),
    Base91Encoding(), Base128Encoding(), Base256Encoding(), Base1024Encoding(), Base4096Encoding(),
  };
  return transforms[AIndex % std::size(transforms)];
}

QString Text(const QByteArray& ABytes, bool AUtf16)
{
  if (!AUtf16)
    return QString::fromUtf8(ABytes);
  return QString(reinterpret_cast<const QChar*>(ABytes.constData()), ABytes.size() / 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  if (ASize == 0)
    return 0;
  const int selector = AData[0];
  const QByteArray rest(reinterpret_cast<const char*>(AData + 1), qsizetype(ASize - 1));
  const QString text = Text(rest, (selector & 1) != 0);
  try
  {
    const auto codec = Codec(selector >> 1);
    codec->Decode(text);
    codec->DecodeToString(text);
    if (codec->Decode(codec->Encode(rest)) != rest)
      std::abort();
  }
  catch (const Exception&)
  {
    // The Base85 decoder's errors on malformed text are expected.
  }
  try
  {
    Transform(selector >> 1)->Decode(text);
  }
  catch (const Exception&)
  {
    // Octal digits that are no digits and Base85 errors are expected.
  }
  return 0;
}
