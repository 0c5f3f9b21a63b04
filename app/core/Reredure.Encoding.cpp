#include "app/core/Reredure.Encoding.h"

#include "platform/Firebird.Error.h"
#include "platform/StringList.h"

#include <array>
#include <map>

namespace {

// The code pages of the table that take more than one byte for some characters.
constexpr std::array MultiByteCodePages = {932, 936, 949, 950, 20932, 20936, 54936};

bool IsMultiByteCodePage(int ACodePage)
{
  return std::find(MultiByteCodePages.begin(), MultiByteCodePages.end(), ACodePage) != MultiByteCodePages.end();
}

// The character-set table: the access layer's list of names in its order, each
// encoding made the first time it is asked for, so that a code page the system lacks
// fails only where it is used.
class TCharsetTable
{
public:
  TEncoding* Encoding(const QString& AName)
  {
    // The server takes its other names of a set ("WIN_1252", "LATIN1") as that set.
    const QString name = FirebirdCharsetListName(AName);
    const auto found = FEncodings.find(name);
    if (found != FEncodings.end())
      return found->second.get();
    if (name.isEmpty() || name == QLatin1String("NONE"))
      return nullptr;
    if (name == QLatin1String("ASCII"))
      return TEncoding::ASCII();
    if (name == QLatin1String("UTF8"))
      return TEncoding::UTF8();
    return FEncodings.emplace(name, std::make_unique<TCharsetEncoding>(name)).first->second.get();
  }

private:
  std::map<QString, std::unique_ptr<TEncoding>> FEncodings;
};

TCharsetTable& CharsetTable()
{
  static TCharsetTable table;
  return table;
}

const char* const ProtocolNames[] = {"TCP", "NetBEUI", "SPX", "Local"};

} // namespace

TCharsetEncoding::TCharsetEncoding(const QString& ACharset)
  : FCodec(ACharset), FCodePage(FirebirdCharsetCodePage(ACharset)), FSingleByte(!IsMultiByteCodePage(FCodePage))
{
}

QByteArray TCharsetEncoding::GetBytes(const QString& AText) const
{
  try
  {
    return FCodec.Encode(AText);
  }
  catch (const EDAError& e)
  {
    throw EEncodingError(e.Message());
  }
}

QString TCharsetEncoding::GetString(const QByteArray& ABytes) const
{
  return FCodec.Decode(ABytes);
}

std::unique_ptr<TEncoding> TCharsetEncoding::Clone() const
{
  return std::make_unique<TCharsetEncoding>(FCodec.Charset());
}

TEncoding* GetCharsetEncoding(const QString& AName)
{
  return CharsetTable().Encoding(AName);
}

void GetCharsetNames(TStrings& AStrings)
{
  AStrings.BeginUpdate();
  AStrings.Clear();
  AStrings.AddStrings(FirebirdCharsetNames());
  AStrings.EndUpdate();
}

TIBCProtocol GetProtocolIndex(const QString& AName)
{
  const QString name = AName.trimmed();
  for (int i = 0; i < int(std::size(ProtocolNames)); ++i)
    if (name.compare(QLatin1String(ProtocolNames[i]), Qt::CaseInsensitive) == 0)
      return TIBCProtocol(i);
  return TIBCProtocol::TCP;
}
