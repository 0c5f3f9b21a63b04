#pragma once

#include "platform/Firebird.Client.h"
#include "platform/Firebird.Connection.h"
#include "platform/Firebird.Error.h"
#include "platform/Set.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A session with a Firebird service manager: the embedded engine's for local files,
// or a server's. The service reads its credentials from Params ("USER_NAME=...",
// "PASSWORD=...", "SQL_ROLE_NAME=...").
class TIBCService
{
public:
  TIBCService() = default;
  virtual ~TIBCService();
  TIBCService(const TIBCService&) = delete;
  TIBCService& operator=(const TIBCService&) = delete;

  // Empty for the embedded engine.
  const QString& Server() const noexcept { return FServer; }
  void SetServer(const QString& AValue) { FServer = AValue; }
  const QString& Port() const noexcept { return FPort; }
  void SetPort(const QString& AValue) { FPort = AValue; }
  TIBCProtocol Protocol() const noexcept { return FProtocol; }
  void SetProtocol(TIBCProtocol AValue) { FProtocol = AValue; }
  const QString& ClientLibrary() const noexcept { return FClientLibrary; }
  void SetClientLibrary(const QString& AValue) { FClientLibrary = AValue; }
  QStringList& Params() noexcept { return FParams; }
  bool TrustedAuthentication() const noexcept { return FTrustedAuthentication; }
  void SetTrustedAuthentication(bool AValue) { FTrustedAuthentication = AValue; }
  // Ask for the service's line-by-line report.
  bool Verbose() const noexcept { return FVerbose; }
  void SetVerbose(bool AValue) { FVerbose = AValue; }

  // An error of the service manager; the error is raised after the handler unless it
  // clears Fail.
  std::function<void(TIBCService& ASender, const EIBCError& AError, bool& AFail)> OnError;

  // The name the client library is given: "service_mgr", or "host/port:service_mgr".
  QString ServiceName() const;
  void Attach();
  // Ends the session at once, also while the service still runs.
  void Detach();
  bool Active() const noexcept { return FHandle != 0; }

  // True when the task has no more output. Waits for the task's next output.
  bool Eof();
  // The next line of the task's output, without its line break.
  QString GetNextLine();

protected:
  void Start(const QByteArray& ARequest);
  QByteArray Query(const QByteArray& AItems, int ABufferSize);
  void Check(const ISC_STATUS* AStatus);
  const TFirebirdApi& Api();

private:
  void Fill();

  QString FServer;
  QString FPort;
  TIBCProtocol FProtocol = TIBCProtocol::TCP;
  QString FClientLibrary;
  QStringList FParams;
  bool FTrustedAuthentication = false;
  bool FVerbose = false;

  std::shared_ptr<const TFirebirdClient> FClient;
  isc_svc_handle FHandle = 0;
  QStringList FLines;
  QByteArray FPartialLine;
  bool FEnded = true;
};

enum TIBCBackupOption
{
  boIgnoreChecksums,
  boIgnoreLimbo,
  boMetadataOnly,
  boNoGarbageCollection,
  boOldMetadataDesc,
  boNonTransportable,
  boConvertExtTables,
  boSkipData,
};
using TIBCBackupOptions = TSet<TIBCBackupOption>;

enum TIBCRestoreOption
{
  roDeactivateIndexes,
  roNoShadow,
  roNoValidityCheck,
  roOneRelationAtATime,
  roReplace,
  roCreateNewDB,
  roUseAllSpace,
  roValidationCheck,
  roMetadataOnly,
  roFixFssData,
  roFixFssMetadata,
  roSkipData,
};
using TIBCRestoreOptions = TSet<TIBCRestoreOption>;

// Backs up one database into a backup file.
class TIBCBackupService : public TIBCService
{
public:
  const QString& Database() const noexcept { return FDatabase; }
  void SetDatabase(const QString& AValue) { FDatabase = AValue; }
  QStringList& BackupFile() noexcept { return FBackupFile; }
  TIBCBackupOptions Options() const noexcept { return FOptions; }
  void SetOptions(TIBCBackupOptions AValue) { FOptions = AValue; }
  // The tables whose data boSkipData leaves out, as a SIMILAR TO pattern; all of them
  // by default.
  const QString& SkipDataTables() const noexcept { return FSkipDataTables; }
  void SetSkipDataTables(const QString& AValue) { FSkipDataTables = AValue; }

  // Starts the backup; raises EDAError for settings it cannot carry out before
  // anything is sent.
  void ServiceStart();

private:
  QString FDatabase;
  QStringList FBackupFile;
  TIBCBackupOptions FOptions;
  QString FSkipDataTables = QStringLiteral("%");
};

// Restores a backup file into a database.
class TIBCRestoreService : public TIBCService
{
public:
  QStringList& Database() noexcept { return FDatabase; }
  QStringList& BackupFile() noexcept { return FBackupFile; }
  TIBCRestoreOptions Options() const noexcept { return FOptions; }
  void SetOptions(TIBCRestoreOptions AValue) { FOptions = AValue; }
  // 0 keeps the page size of the backed-up database.
  int PageSize() const noexcept { return FPageSize; }
  void SetPageSize(int AValue) { FPageSize = AValue; }
  // 0 keeps the server's default cache size.
  int PageBuffers() const noexcept { return FPageBuffers; }
  void SetPageBuffers(int AValue) { FPageBuffers = AValue; }
  const QString& SkipDataTables() const noexcept { return FSkipDataTables; }
  void SetSkipDataTables(const QString& AValue) { FSkipDataTables = AValue; }
  // The character set malformed UNICODE_FSS texts are really in, for roFixFssData and
  // roFixFssMetadata; Windows-1252 by default, what old ANSI clients wrote.
  const QString& FixFssCharset() const noexcept { return FFixFssCharset; }
  void SetFixFssCharset(const QString& AValue) { FFixFssCharset = AValue; }

  // Starts the restore; raises EDAError for settings it cannot carry out before
  // anything is sent.
  void ServiceStart();

private:
  QStringList FDatabase;
  QStringList FBackupFile;
  TIBCRestoreOptions FOptions{roCreateNewDB};
  int FPageSize = 0;
  int FPageBuffers = 0;
  QString FSkipDataTables = QStringLiteral("%");
  QString FFixFssCharset = QStringLiteral("WIN1252");
};

struct TIBCServerVersionInfo
{
  QString ServerVersion;
  QString ServerImplementation;
};

// The server's version texts.
class TIBCServerProperties : public TIBCService
{
public:
  void FetchVersionInfo();
  const TIBCServerVersionInfo& VersionInfo() const noexcept { return FVersionInfo; }

private:
  TIBCServerVersionInfo FVersionInfo;
};
