#pragma once

#include "platform/Firebird.Charsets.h"
#include "platform/Firebird.Client.h"

#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class TDataSet;
class TIBCSQL;
class TIBCTransaction;

// How a connection reaches its database, in the order of the stored values. NetBEUI
// and SPX are accepted and connect over TCP like TCP itself.
enum class TIBCProtocol { TCP = 0, NetBEUI = 1, SPX = 2, Local = 3 };

// A server that takes the network connection and never answers would hold an attach
// for the client's own three minutes: without a time of the user's, it is given up
// after this many seconds.
inline constexpr quint32 DefaultConnectTimeout = 15;

// The connection settings that live in the connection's options.
struct TIBCConnectionOptions
{
  TIBCProtocol Protocol = TIBCProtocol::TCP;
  QString Role;
  // The character set the attachment talks in; empty means NONE.
  QString Charset;
  // Talk UTF8 with the server whatever Charset says.
  bool UseUnicode = false;
  bool TrustedAuthentication = false;
  // Attach without firing the database's connect and transaction triggers.
  bool NoDBTriggers = false;
};

// The numbers of the client library's version, "3.0.11.33703".
struct TIBCClientVersion
{
  int Major = 0;
  int Minor = 0;
  int MinorMinor = 0;
  int Build = 0;
};

// One attachment to a Firebird database, local or through a server.
class TIBCConnection
{
public:
  TIBCConnection();
  virtual ~TIBCConnection();
  TIBCConnection(const TIBCConnection&) = delete;
  TIBCConnection& operator=(const TIBCConnection&) = delete;

  const QString& Server() const noexcept { return FServer; }
  void SetServer(const QString& AValue) { FServer = AValue; }
  // A port number or service name; empty for the default port.
  const QString& Port() const noexcept { return FPort; }
  void SetPort(const QString& AValue) { FPort = AValue; }
  const QString& Database() const noexcept { return FDatabase; }
  void SetDatabase(const QString& AValue) { FDatabase = AValue; }
  const QString& Username() const noexcept { return FUsername; }
  void SetUsername(const QString& AValue) { FUsername = AValue; }
  const QString& Password() const noexcept { return FPassword; }
  void SetPassword(const QString& AValue) { FPassword = AValue; }
  // The client library to load; empty searches TFirebirdClient::SearchList().
  const QString& ClientLibrary() const noexcept { return FClientLibrary; }
  void SetClientLibrary(const QString& AValue) { FClientLibrary = AValue; }
  int SQLDialect() const noexcept { return FSQLDialect; }
  void SetSQLDialect(int AValue) { FSQLDialect = AValue; }
  // Further attachment parameters, one "name=value" (or a bare "name" for a switch)
  // per line; names as the client library knows them, with or without "isc_dpb_".
  const QStringList& Params() const noexcept { return FParams; }
  void SetParams(const QStringList& AValue) { FParams = AValue; }
  TIBCConnectionOptions& Options() noexcept { return FOptions; }
  const TIBCConnectionOptions& Options() const noexcept { return FOptions; }
  // Statements on a transaction they started themselves commit it after a change.
  bool AutoCommit() const noexcept { return FAutoCommit; }
  void SetAutoCommit(bool AValue) { FAutoCommit = AValue; }

  // With LoginPrompt on, Connect asks OnConnectPrompt first; the prompt may connect
  // itself through PerformConnect. It returns false when the user gave up, and
  // Connect then ends without connecting.
  bool LoginPrompt() const noexcept { return FLoginPrompt; }
  void SetLoginPrompt(bool AValue) { FLoginPrompt = AValue; }
  std::function<bool(TIBCConnection&)> OnConnectPrompt;

  void Connect();
  // Attaches with the current settings, without any prompt.
  void PerformConnect();
  // Creates the database the settings name and stays attached to it. Params may hold
  // a line of clauses USER "name" PASSWORD "secret" ROLE "role" PAGE_SIZE 8192
  // (quotes inside a quoted value doubled), which take the place of the settings;
  // Options().Charset becomes the database's default character set. The page size
  // must be 4096, 8192, 16384 or 32768.
  void CreateDatabase();
  // Rolls back the transactions still active, frees the statements' server
  // resources and detaches.
  void Disconnect();
  // Deletes the database the connection is attached to, as Disconnect ends its work
  // first; the connection is then closed. Fails while others are attached to it.
  void DropDatabase();
  bool Connected() const noexcept { return FAttachment != nullptr; }
  // Asks the server whether it still knows the attachment: false when it went away, the
  // network broke or it ended the attachment, though the connection counts as connected
  // until it is disconnected.
  bool Alive();

  // The transaction of statements that name none. Without one set, the connection
  // makes a read-committed transaction of its own.
  TIBCTransaction* DefaultTransaction();
  void SetDefaultTransaction(TIBCTransaction* ATransaction);
  // Makes the connection the owner of a transaction, which then lives as long as it.
  TIBCTransaction* AddTransaction(std::unique_ptr<TIBCTransaction> ATransaction);

  // The text the client library is given to find the database ("host/port:path").
  QString ConnectString() const;
  // The character set the attachment talks in: UTF8 with UseUnicode, else Charset.
  QString ConnectionCharset() const;
  const TFirebirdTextCodec& Codec() const noexcept { return FCodec; }
  // The codec of text in a column or parameter of the character set of that number.
  // The server talks in the attachment's character set, except under NONE, where each
  // column comes and goes in its own; there a character set the program does not know
  // (UNICODE_FSS ...) falls back to Codec().
  const TFirebirdTextCodec& ColumnCodec(int ACharsetId) const;

  // The loaded client library; loads it on first use.
  const TFirebirdClient& Client();
  QString ClientVersion();
  TIBCClientVersion ClientVersionRecord();

  // Database information items (isc_info_ods_version 32, isc_info_ods_minor_version 33,
  // isc_info_db_sql_dialect 62 ...) as integers.
  qint64 DatabaseInfoInteger(quint8 AItem);
  int ODSMajorVersion() { return int(DatabaseInfoInteger(isc_info_ods_version)); }
  int ODSMinorVersion() { return int(DatabaseInfoInteger(isc_info_ods_minor_version)); }
  int DatabaseSQLDialect() { return int(DatabaseInfoInteger(isc_info_db_sql_dialect)); }
  // The server's version text, for example "LI-V3.0.11.33703 Firebird 3.0".
  QString ServerVersionFull();
  // The records the attachment inserted, updated and deleted since it was made, in all
  // its transactions and wherever written: in a statement itself or in the procedures,
  // functions and triggers it ran. Undoing them does not lower the count; reading,
  // locking rows (SELECT ... WITH LOCK) and taking a sequence's next value add nothing.
  qint64 RecordsWritten();

  // The attachment for calls of the client library; raises EDAError when the
  // connection is not connected.
  Firebird::IAttachment* Handle();

  // The data sets that read through this connection, in the order they were attached;
  // Disconnect closes them first.
  int DataSetCount() const noexcept { return int(FDataSets.size()); }
  TDataSet* DataSets(int AIndex) const { return FDataSets.at(size_t(AIndex)); }
  // Opens again, in attachment order, the queries that the last Disconnect closed and
  // that are still closed with an SQL text that is not blank. A query that fails to open
  // does not keep the others closed: the first failure is raised after all were tried.
  void OpenDataSets();
  // Called by the data sets.
  void AttachDataSet(TDataSet* ADataSet);
  void DetachDataSet(TDataSet* ADataSet);

private:
  friend class TIBCTransaction;
  friend class TIBCSQL;

  QByteArray DatabaseInfo(quint8 AItem);
  QByteArray ParameterBlock(const QString& AUsername, const QString& APassword, const QString& ARole,
                            const QStringList& AExtra) const;
  void ReleaseStatements();
  void RollbackTransactions();
  std::exception_ptr CloseWork();

  QString FServer;
  QString FPort;
  QString FDatabase;
  QString FUsername;
  QString FPassword;
  QString FClientLibrary;
  int FSQLDialect = 3;
  QStringList FParams;
  TIBCConnectionOptions FOptions;
  bool FAutoCommit = true;
  bool FLoginPrompt = false;

  std::shared_ptr<const TFirebirdClient> FClient;
  TFirebirdTextCodec FCodec;
  mutable std::map<int, TFirebirdTextCodec> FColumnCodecs;
  Firebird::IAttachment* FAttachment = nullptr;

  TIBCTransaction* FDefaultTransaction = nullptr;
  std::unique_ptr<TIBCTransaction> FInternalTransaction;
  std::vector<std::unique_ptr<TIBCTransaction>> FOwnedTransactions;
  // Every transaction and statement that works on this connection, so that they can be
  // told when it goes away.
  std::vector<TIBCTransaction*> FTransactions;
  std::vector<TIBCSQL*> FStatements;
  std::vector<TDataSet*> FDataSets;
  // Those that were open when the work was last closed: only they are opened again.
  std::vector<TDataSet*> FClosedDataSets;
};
