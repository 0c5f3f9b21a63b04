#pragma once

#include <QString>
#include <QStringList>
#include <firebird/Interface.h>
#include <ibase.h>
#include <memory>

// The table below names every entry in the global namespace.
using Firebird::fb_get_master_interface;

// The functions of the Firebird client library that the access layer calls: the entry
// to its interfaces, and the C API's texts of errors and of the version. Each entry is
// resolved from the loaded library by its own name.
#define REREDURE_FIREBIRD_API(X) \
  X(fb_get_master_interface) X(fb_interpret) X(isc_sqlcode) X(isc_get_client_version)

struct TFirebirdApi
{
#define REREDURE_FIREBIRD_API_MEMBER(name) decltype(&::name) name = nullptr;
  REREDURE_FIREBIRD_API(REREDURE_FIREBIRD_API_MEMBER)
#undef REREDURE_FIREBIRD_API_MEMBER
};

// An integer of an information buffer (database, statement or BLOB information):
// little-endian, of any length up to 8 bytes, signed.
qint64 FirebirdInfoInteger(const char* AData, int ASize);

// One loaded Firebird client library with its resolved function table. The library
// stays loaded for the life of the process: its engine plugins keep threads of their
// own that must not lose their code.
class TFirebirdClient
{
public:
  // The library named (a file name or path), or else the first of the platform's
  // search list that loads. Raises EDAError naming every library tried and why it
  // failed. Libraries already loaded are shared.
  static std::shared_ptr<const TFirebirdClient> Load(const QString& ALibraryName = QString());
  // The names tried when a connection names no client library, in order.
  static QStringList SearchList();

  const TFirebirdApi& Api() const noexcept { return FApi; }
  // The library's interfaces: every call goes through them, so that an error keeps
  // all it reports (the C API's status vector holds only 20 entries).
  Firebird::IMaster* Master() const noexcept { return FMaster; }
  Firebird::IProvider* Provider() const noexcept { return FProvider; }
  // The file the library was loaded from, as the dynamic loader found it.
  const QString& FileName() const noexcept { return FFileName; }
  // The library's version text; it keeps the old numbering in front, for example
  // "LI-V6.3.11.33703 Firebird 3.0" for Firebird 3.0.11.33703.
  QString Version() const;

  TFirebirdClient(const TFirebirdClient&) = delete;
  TFirebirdClient& operator=(const TFirebirdClient&) = delete;

private:
  TFirebirdClient(QString AFileName, const TFirebirdApi& AApi);

  QString FFileName;
  TFirebirdApi FApi;
  Firebird::IMaster* FMaster;
  Firebird::IProvider* FProvider;
};
