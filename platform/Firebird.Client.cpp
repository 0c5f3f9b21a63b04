/*
 * Loads the Firebird client library at run time, resolves the functions listed in
 * REREDURE_FIREBIRD_API and shares one TFirebirdClient for each name that loaded. Load does this
 * under a mutex that guards the map of loaded clients. FirebirdInfoInteger stands apart: it
 * decodes the numbers in the engine's information buffers.
 */
#include "platform/Firebird.Client.h"

#include "platform/Firebird.Error.h"

#include <QLibrary>
#include <QMutex>
#include <map>

namespace {

struct TLoadAttempt
{
  std::shared_ptr<const TFirebirdClient> Client;
  QString Error;
};

// The key is the name asked for, not the file found. Only successes are stored, so a name that
// failed is tried again at the next call.
std::map<QString, std::shared_ptr<const TFirebirdClient>>& LoadedClients()
{
  static std::map<QString, std::shared_ptr<const TFirebirdClient>> clients;
  return clients;
}

QMutex& LoadedClientsMutex()
{
  static QMutex mutex;
  return mutex;
}

} // namespace

// The provider lives as long as the library: it is never released.
TFirebirdClient::TFirebirdClient(QString AFileName, const TFirebirdApi& AApi)
  : FFileName(std::move(AFileName)), FApi(AApi), FMaster(AApi.fb_get_master_interface()), FProvider(FMaster->getDispatcher())
{
}

QStringList TFirebirdClient::SearchList()
{
  return {QStringLiteral("libfbclient.so.2"), QStringLiteral("libfbclient.so"), QStringLiteral("libgds.so")};
}

std::shared_ptr<const TFirebirdClient> TFirebirdClient::Load(const QString& ALibraryName)
{
  const QStringList candidates = ALibraryName.trimmed().isEmpty() ? SearchList() : QStringList{ALibraryName.trimmed()};
  // Held during the loading too, so that two threads asking for one name get the same object.
  QMutexLocker locker(&LoadedClientsMutex());
  QStringList failures;
  for (const QString& name : candidates)
  {
    const auto known = LoadedClients().find(name);
    if (known != LoadedClients().end())
      return known->second;

    QLibrary library(name);
    library.setLoadHints(QLibrary::ResolveAllSymbolsHint);
    if (!library.load())
    {
      failures << QStringLiteral("%1 (%2)").arg(name, library.errorString());
      continue;
    }
    TFirebirdApi api;
    // Collects every function not found, so that the error names them all at once.
    QStringList missing;
#define REREDURE_FIREBIRD_API_RESOLVE(function)                                               \
  api.function = reinterpret_cast<decltype(api.function)>(library.resolve(#function));       \
  if (!api.function)                                                                         \
    missing << QStringLiteral(#function);
    REREDURE_FIREBIRD_API(REREDURE_FIREBIRD_API_RESOLVE)
#undef REREDURE_FIREBIRD_API_RESOLVE
    if (!missing.isEmpty())
    {
      failures << QStringLiteral("%1 (it lacks %2)").arg(name, missing.join(QStringLiteral(", ")));
      continue;
    }
    // QLibrary keeps the library loaded after the object goes; it is never unloaded.
    std::shared_ptr<const TFirebirdClient> client(new TFirebirdClient(library.fileName(), api));
    LoadedClients().emplace(name, client);
    return client;
  }
  throw EDAError(QStringLiteral("Cannot load the Firebird client library. Tried: %1")
                   .arg(failures.join(QStringLiteral("; "))));
}

qint64 FirebirdInfoInteger(const char* AData, int ASize)
{
  quint64 value = 0;
  for (int i = 0; i < ASize; ++i)
    value |= quint64(quint8(AData[i])) << (8 * i);
  // Spreads the sign: the bytes 00 20 give 8192, FF FF give -1. Eight bytes leave nothing to fill,
  // and a shift by 64 bits would be undefined. A size of 0 gives 0.
  if (ASize > 0 && ASize < 8 && (quint8(AData[ASize - 1]) & 0x80))
    value |= ~quint64(0) << (8 * ASize);
  return qint64(value);
}

QString TFirebirdClient::Version() const
{
  char buffer[256] = {};
  FApi.isc_get_client_version(buffer);
  return QString::fromLatin1(buffer);
}
