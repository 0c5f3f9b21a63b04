// Feeds arbitrary bytes to the JSON reader, as a stream (with its byte-order-mark check) and
// as UTF-16 text. Any input must either parse or raise one of the reader's own errors with a
// position inside the text; what parses must write out and read back to the same text.
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include <QBuffer>
#include <QByteArray>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

void CheckRoundTrip(const TJSONBaseObject& ADocument)
{
  for (bool compact : {true, false})
  {
    const QString text = ADocument.ToJSON(compact);
    const std::unique_ptr<TJSONBaseObject> again = TJSONBaseObject::Parse(text);
    Require(again != nullptr);
    Require(again->ToJSON(compact) == text);
  }
}

template <typename TParse>
void ParseChecked(TParse AParse, qint64 ALength)
{
  try
  {
    if (const std::unique_ptr<TJSONBaseObject> document = AParse())
      CheckRoundTrip(*document);
  }
  catch (const EJSONParserException& e)
  {
    Require(e.LineNum() >= 1 && e.Column() >= 1 && e.Position() >= 0 && e.Position() <= ALength);
  }
  catch (const EJSONException& e)
  {
    Require(e.Message() == QLatin1String("File encoding is not supported"));
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  QByteArray bytes(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  ParseChecked([&] {
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    return TJSONBaseObject::ParseFromStream(&stream);
  }, qint64(ASize));
  const QString text = QString::fromUtf8(bytes);
  ParseChecked([&] { return TJSONBaseObject::Parse(text); }, text.size());
  return 0;
}
