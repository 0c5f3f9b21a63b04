#pragma once

#include <QString>
#include <QStringList>
#include <ibase.h>
#include <memory>

// The functions of the Firebird client library's C API that the access layer calls.
// Each entry is resolved from the loaded library by its own name.
#define REREDURE_FIREBIRD_API(X)                                                           \
  X(isc_attach_database) X(isc_detach_database) X(isc_database_info)                       \
  X(isc_start_multiple) X(isc_commit_transaction) X(isc_commit_retaining)                  \
  X(isc_rollback_transaction) X(isc_rollback_retaining)                                    \
  X(isc_dsql_allocate_statement) X(isc_dsql_prepare) X(isc_dsql_describe)                  \
  X(isc_dsql_describe_bind) X(isc_dsql_execute) X(isc_dsql_execute2) X(isc_dsql_fetch)     \
  X(isc_dsql_free_statement) X(isc_dsql_sql_info)                                          \
  X(isc_open_blob2) X(isc_create_blob2) X(isc_get_segment) X(isc_put_segment)              \
  X(isc_close_blob) X(isc_cancel_blob)                                                     \
  X(fb_interpret) X(isc_sqlcode) X(isc_get_client_version)                                 \
  X(isc_create_database)                                                                   \
  X(isc_service_attach) X(isc_service_detach) X(isc_service_start) X(isc_service_query)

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
};
