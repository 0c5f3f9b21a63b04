// The scan of a DBeaver data-source text on any bytes: it ends, finds no more entries
// than the text has "name" keys, and no value it takes holds a double quote.
#include "app/core/Reredure.Connection.Import.h"
#include "platform/Encoding.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

void CheckValue(const std::optional<QString>& AValue)
{
  Check(!AValue || !AValue->contains(QLatin1Char('"')));
}

void Scan(const QString& AText)
{
  const std::vector<TImportedConnection> found = ScanDBeaverDataSources(AText);
  Check(found.size() <= std::size_t(AText.count(QStringLiteral("\"name\": \""))));
  for (const TImportedConnection& c : found)
  {
    Check(c.Profile.has_value());
    for (const auto* value : {&c.Profile, &c.Server, &c.Database, &c.Charset})
      CheckValue(*value);
    Check(!c.Server || !c.Server->trimmed().isEmpty());
    Check(!c.Group && !c.Protocol && !c.Username && !c.Role && !c.Params && !c.SQLDialect);
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const QByteArray data(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  QStringDecoder utf8(QStringDecoder::Utf8);
  Scan(utf8.decode(data));
  Scan(TEncoding::ANSI()->GetString(data));
  return 0;
}
