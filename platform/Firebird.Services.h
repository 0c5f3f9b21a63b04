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
#include <optional>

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
  bool Active() const noexcept { return FHandle != nullptr; }

  // True when the task has no more output. Waits for the task's next line. When the
  // task failed, its error is raised once every line it wrote before was read.
  bool Eof();
  // The next line of the task's output, without its line break.
  QString GetNextLine();

protected:
  void Start(const QByteArray& ARequest);
  QByteArray Query(const QByteArray& AItems, int ABufferSize);
  void Check(const TFirebirdStatus& AStatus);
  const TFirebirdClient& Client();

  // Each line of the task's output as it arrives; false keeps it from the reader.
  virtual bool TaskLine(const QString& ALine);
  // The task's output has ended; AError is the error the service reported, if any. A
  // service may raise an EIBCError of its own finding instead.
  virtual void TaskEnded(const EIBCError* AError);

private:
  void Fill();
  void Settle();
  bool Fails(const EIBCError& AError);

  QString FServer;
  QString FPort;
  TIBCProtocol FProtocol = TIBCProtocol::TCP;
  QString FClientLibrary;
  QStringList FParams;
  bool FTrustedAuthentication = false;
  bool FVerbose = false;

  std::shared_ptr<const TFirebirdClient> FClient;
  Firebird::IService* FHandle = nullptr;
  QStringList FLines;
  // The output has ended (or was given up); its end was dealt with.
  bool FEnded = true;
  bool FSettled = true;
  std::optional<EIBCError> FError;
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

// A restore that did not complete although the service manager may have reported no
// error: the backup ended early (gbak's "Backup incomplete") or was damaged, or the new
// database is not online. The half-restored database is left where it is, offline,
// so that what was restored can be inspected; DatabaseFile names it.
class EIBCRestoreIncomplete : public EIBCError
{
public:
  EIBCRestoreIncomplete(const QString& AMessage, const QString& ADatabaseFile, qint64 AErrorCode = 0, int ASQLErrorCode = 0);

  const QString& DatabaseFile() const noexcept { return FDatabaseFile; }

private:
  QString FDatabaseFile;
};

// Restores a backup file into a database. The engine always reports its steps to the
// service, whether Verbose asks for them or not: a restore succeeded only when the
// report reached the last step and the new database is online; otherwise reading the
// output ends in EIBCRestoreIncomplete.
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

protected:
  bool TaskLine(const QString& ALine) override;
  void TaskEnded(const EIBCError* AError) override;

private:
  void CheckOnline();
  QString HalfRestoredNote() const;
  QString NoBackupNote(const EIBCError& AError) const;

  QStringList FDatabase;
  QStringList FBackupFile;
  TIBCRestoreOptions FOptions{roCreateNewDB};
  int FPageSize = 0;
  int FPageBuffers = 0;
  QString FSkipDataTables = QStringLiteral("%");
  QString FFixFssCharset = QStringLiteral("WIN1252");
  // What the engine's report said so far: it created the database, it reached the
  // restore's last step.
  bool FCreated = false;
  bool FCompleted = false;
};

// Takes a database offline for everyone and brings it back online.
class TIBCConfigService : public TIBCService
{
public:
  const QString& Database() const noexcept { return FDatabase; }
  void SetDatabase(const QString& AValue) { FDatabase = AValue; }

  // Shuts the database down fully, so that nobody can attach to it, once nobody is
  // attached any more; fails ("database shutdown unsuccessful") when someone still is
  // after AWait seconds, and the database stays online.
  void ShutdownDatabase(int AWait);
  void BringDatabaseOnline();

private:
  // Runs a properties task on the database to its end.
  void Run(quint8 AModeTag, quint8 AMode, std::optional<quint32> AWait);

  QString FDatabase;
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
