/*
 * Opens, creates, questions and closes one Firebird attachment, and keeps track of the data sets,
 * statements and transactions that work through it. Connecting prepares a parameter block and a
 * text codec, calls the client library, and stores FAttachment and FCodec only once the status
 * shows success. Before an attachment goes, CloseWork ends the work on it and notes which data
 * sets were open, so that OpenDataSets can open the queries among them again later. The
 * information queries read replies made of an item byte, a two-byte length and the value.
 */
#include "platform/Firebird.Connection.h"

#include "platform/Firebird.Error.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Statement.h"
#include "platform/Firebird.StatementCache.h"
#include "platform/Firebird.Transaction.h"
#include "platform/TerminationSignals.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

enum class TParameterKind { Text, Number, Switch };

// One parameter that a line may name; Kind decides how AddExtraParameter writes the value.
struct TParameterName
{
  const char* Name;
  quint8 Tag;
  TParameterKind Kind;
};

// The attachment parameters that may be given as extra lines.
const TParameterName ParameterNames[] = {
  {"user_name", isc_dpb_user_name, TParameterKind::Text},
  {"password", isc_dpb_password, TParameterKind::Text},
  {"sql_role_name", isc_dpb_sql_role_name, TParameterKind::Text},
  {"lc_ctype", isc_dpb_lc_ctype, TParameterKind::Text},
  {"lc_messages", isc_dpb_lc_messages, TParameterKind::Text},
  {"working_directory", isc_dpb_working_directory, TParameterKind::Text},
  {"process_name", isc_dpb_process_name, TParameterKind::Text},
  {"auth_plugin_list", isc_dpb_auth_plugin_list, TParameterKind::Text},
  {"config", isc_dpb_config, TParameterKind::Text},
  {"sql_dialect", isc_dpb_sql_dialect, TParameterKind::Number},
  {"num_buffers", isc_dpb_num_buffers, TParameterKind::Number},
  {"connect_timeout", isc_dpb_connect_timeout, TParameterKind::Number},
  {"dummy_packet_interval", isc_dpb_dummy_packet_interval, TParameterKind::Number},
  {"process_id", isc_dpb_process_id, TParameterKind::Number},
  {"force_write", isc_dpb_force_write, TParameterKind::Number},
  {"no_garbage_collect", isc_dpb_no_garbage_collect, TParameterKind::Switch},
  {"no_db_triggers", isc_dpb_no_db_triggers, TParameterKind::Switch},
  {"trusted_auth", isc_dpb_trusted_auth, TParameterKind::Switch},
};

// Builds a database parameter block: a version byte, then entries of a tag byte, a length byte and
// the value. There is no end mark, so two blocks can be joined once the version byte of the second
// is cut off, as CreateDatabase does.
class TParameterBuffer
{
public:
  TParameterBuffer() { FBytes.append(char(isc_dpb_version1)); }

  void AddText(quint8 ATag, const QByteArray& AValue)
  {
    // The length has to fit in the single byte written below. It counts the encoded bytes, not the
    // characters.
    if (AValue.size() > 255)
      throw EDAError(QStringLiteral("A connection parameter is longer than 255 bytes"));
    FBytes.append(char(ATag));
    FBytes.append(char(AValue.size()));
    FBytes.append(AValue);
  }
  void AddText(quint8 ATag, const QString& AValue) { AddText(ATag, AValue.toUtf8()); }
  void AddNumber(quint8 ATag, quint32 AValue)
  {
    FBytes.append(char(ATag));
    FBytes.append(char(4));
    // Lowest byte first, whatever the machine's own order: 8192 is written as 00 20 00 00.
    for (int i = 0; i < 4; ++i)
      FBytes.append(char((AValue >> (8 * i)) & 0xFF));
  }
  // The server reads a switch as a Boolean of one byte.
  void AddSwitch(quint8 ATag)
  {
    FBytes.append(char(ATag));
    FBytes.append(char(1));
    FBytes.append(char(1));
  }
  const QByteArray& Bytes() const noexcept { return FBytes; }

private:
  QByteArray FBytes;
};

// The name of an extra parameter line, without the "isc_dpb_" it may start with.
QString ExtraParameterName(const QString& ALine)
{
  const qsizetype equals = ALine.indexOf(QLatin1Char('='));
  const QString name = (equals < 0 ? ALine : ALine.left(equals)).trimmed();
  return name.startsWith(QLatin1String("isc_dpb_"), Qt::CaseInsensitive) ? name.mid(8) : name;
}

// A line has the form "name=value", the name in upper or lower case. Only the first equals sign
// splits it, so a value may contain others. A name that is not in the table raises an error.
void AddExtraParameter(TParameterBuffer& ABuffer, const QString& ALine)
{
  const qsizetype equals = ALine.indexOf(QLatin1Char('='));
  const QString name = ExtraParameterName(ALine);
  const QString value = equals < 0 ? QString() : ALine.mid(equals + 1).trimmed();
  for (const TParameterName& known : ParameterNames)
  {
    if (name.compare(QLatin1String(known.Name), Qt::CaseInsensitive) != 0)
      continue;
    bool ok = true;
    switch (known.Kind)
    {
    case TParameterKind::Text:
      ABuffer.AddText(known.Tag, value);
      return;
    case TParameterKind::Number:
      // toUInt gives 0 for a text that is no number. That 0 is already in the buffer when the
      // exception is raised, but ParameterBlock's buffer goes with it.
      ABuffer.AddNumber(known.Tag, value.toUInt(&ok));
      if (!ok)
        throw EDAError(QStringLiteral("The connection parameter \"%1\" needs a number").arg(ALine.trimmed()));
      return;
    case TParameterKind::Switch:
      // The line alone sets the switch; a value after an equals sign is not read.
      ABuffer.AddSwitch(known.Tag);
      return;
    }
  }
  throw EDAError(QStringLiteral("Unknown connection parameter \"%1\"").arg(ALine.trimmed()));
}

// The clauses of a create-database parameter line: USER "name" PASSWORD "secret"
// ROLE "role" PAGE_SIZE 8192, values bare or quoted with their quotes doubled.
struct TCreateClauses
{
  QString User;
  QString Password;
  QString Role;
  QString PageSize;
  QStringList Others;
};

// White space must follow the keyword, so "user_name=x" and "password=x" are no clauses:
// ParseCreateClauses puts them in Others, as attachment parameters.
bool IsCreateClauseLine(const QString& ALine)
{
  static const QRegularExpression start(QStringLiteral("^\\s*(USER|PASSWORD|ROLE|PAGE_SIZE)\\s"), QRegularExpression::CaseInsensitiveOption);
  return start.match(ALine).hasMatch();
}

// The field of a clause that is not given stays null, which CreateDatabase relies on. A clause
// given twice keeps its last value.
TCreateClauses ParseCreateClauses(const QStringList& AParams)
{
  static const QRegularExpression clause(QStringLiteral("\\G\\s*(\\w+)\\s+(\"(?:[^\"]|\"\")*\"|'(?:[^']|'')*'|[^\\s\"']\\S*)\\s*"));
  TCreateClauses clauses;
  for (const QString& line : AParams)
  {
    if (!IsCreateClauseLine(line))
    {
      clauses.Others << line;
      continue;
    }
    // The \G in the pattern ties each match to the place where the one before ended. The loop
    // therefore stops at the first text that is no clause instead of skipping it, and the check
    // after the loop reports that text.
    qsizetype position = 0;
    for (QRegularExpressionMatch match = clause.match(line); match.hasMatch(); match = clause.match(line, position))
    {
      position = match.capturedEnd();
      QString value = match.captured(2);
      // Takes off the outer quotes, then makes each doubled quote inside a single one: "a""b"
      // becomes a"b. The pattern lets no bare value begin with a quote, so those pass unchanged.
      if (value.size() >= 2 && (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))))
        value = value.mid(1, value.size() - 2).replace(QString(2, value.at(0)), QString(value.at(0)));
      const QString name = match.captured(1).toUpper();
      if (name == QLatin1String("USER"))
        clauses.User = value;
      else if (name == QLatin1String("PASSWORD"))
        clauses.Password = value;
      else if (name == QLatin1String("ROLE"))
        clauses.Role = value;
      else if (name == QLatin1String("PAGE_SIZE"))
        clauses.PageSize = value;
      else
        throw EDAError(QStringLiteral("Unknown create database clause \"%1\"").arg(match.captured(1)));
    }
    if (!line.mid(position).trimmed().isEmpty())
      throw EDAError(QStringLiteral("Cannot read the create database parameters \"%1\"").arg(line.mid(position).trimmed()));
  }
  return clauses;
}

quint32 CheckedPageSize(const QString& AText)
{
  bool ok = false;
  const uint size = AText.trimmed().toUInt(&ok);
  if (!ok || (size != 4096 && size != 8192 && size != 16384 && size != 32768))
    throw EDAError(QStringLiteral("Page size \"%1\" is not allowed; use 4096, 8192, 16384 or 32768").arg(AText));
  return size;
}

} // namespace

TIBCConnection::TIBCConnection() = default;

TIBCConnection::~TIBCConnection()
{
  try
  {
    Disconnect();
  }
  catch (const Exception&)
  {
    // A destructor must not throw; the server drops the attachment's work when the
    // process ends.
  }
  // Goes over a copy, so that a statement may leave the list while the loop runs; the transactions
  // below are handled the same way.
  for (TIBCSQL* statement : std::vector<TIBCSQL*>(FStatements))
    statement->ConnectionGone();
  // The transactions the connection owns are destroyed before the list is copied for the loop
  // below, which tells the ones still listed that the connection is gone.
  FOwnedTransactions.clear();
  FInternalTransaction.reset();
  for (TIBCTransaction* transaction : std::vector<TIBCTransaction*>(FTransactions))
    transaction->ConnectionGone();
}

// Loads the library at the first need, so that a connection can be set up without one. Load raises
// EDAError when no library can be used.
const TFirebirdClient& TIBCConnection::Client()
{
  if (!FClient)
    FClient = TFirebirdClient::Load(FClientLibrary);
  return *FClient;
}

QString TIBCConnection::ClientVersion()
{
  const TIBCClientVersion version = ClientVersionRecord();
  return QStringLiteral("%1.%2").arg(version.Major).arg(version.Minor);
}

TIBCClientVersion TIBCConnection::ClientVersionRecord()
{
  // The text's first two numbers are those of the old numbering; the product's own
  // version follows its name.
  static const QRegularExpression pattern(QStringLiteral("V\\d+\\.\\d+\\.(\\d+)\\.(\\d+).* (\\d+)\\.(\\d+)$"));
  // For "LI-V6.3.11.33703 Firebird 3.0" the captures are 11, 33703, 3 and 0, and the record
  // becomes {3, 0, 11, 33703}.
  const QRegularExpressionMatch match = pattern.match(Client().Version().trimmed());
  if (!match.hasMatch())
    throw EDAError(QStringLiteral("Unknown client library version \"%1\"").arg(Client().Version()));
  return {match.captured(3).toInt(), match.captured(4).toInt(), match.captured(1).toInt(), match.captured(2).toInt()};
}

// UseUnicode goes before the Charset option. With neither, the answer is NONE, whose bytes the
// codec reads as UTF-8.
QString TIBCConnection::ConnectionCharset() const
{
  if (FOptions.UseUnicode)
    return QStringLiteral("UTF8");
  const QString charset = FOptions.Charset.trimmed().toUpper();
  return charset.isEmpty() ? QStringLiteral("NONE") : charset;
}

const TFirebirdTextCodec& TIBCConnection::ColumnCodec(int ACharsetId) const
{
  // With any other connection set the server delivers text converted to that set, so one codec
  // serves all columns. Under NONE the bytes arrive as the column stores them, and each column set
  // gets a codec of its own, made once and kept under its number.
  if (FCodec.Charset() != QLatin1String("NONE"))
    return FCodec;
  const auto cached = FColumnCodecs.find(ACharsetId);
  if (cached != FColumnCodecs.end())
    return cached->second;
  const QString name = FirebirdCharsetName(ACharsetId);
  if (name.isEmpty() || name == QLatin1String("NONE"))
    return FCodec;
  return FColumnCodecs.emplace(ACharsetId, TFirebirdTextCodec(name)).first->second;
}

// Server "db1", port "3051" and database "/data/a.fdb" give "db1/3051:/data/a.fdb". Without a
// server, or with the Local protocol, the database name stands alone and the port is ignored.
QString TIBCConnection::ConnectString() const
{
  if (FOptions.Protocol == TIBCProtocol::Local || FServer.trimmed().isEmpty())
    return FDatabase;
  QString target = FServer.trimmed();
  if (!FPort.trimmed().isEmpty())
    target += QLatin1Char('/') + FPort.trimmed();
  return target + QLatin1Char(':') + FDatabase;
}

void TIBCConnection::Connect()
{
  if (Connected())
    return;
  if (FLoginPrompt && OnConnectPrompt)
  {
    // The handler can refuse, which ends Connect without an error, or make the connection itself,
    // after which a second attach must not follow.
    if (!OnConnectPrompt(*this) || Connected())
      return;
  }
  PerformConnect();
}

void TIBCConnection::PerformConnect()
{
  if (Connected())
    return;
  const QString charset = ConnectionCharset();
  // Made before the attach: a character set without a converter raises its error while there is no
  // attachment to undo.
  TFirebirdTextCodec codec(charset);

  const QByteArray parameters = ParameterBlock(FUsername, FPassword, FOptions.Role, FParams);
  const QByteArray target = ConnectString().toUtf8();
  TFirebirdStatus status(Client());
  Firebird::IAttachment* attachment = Client().Provider()->attachDatabase(&status, target.constData(), unsigned(parameters.size()),
                                                                          reinterpret_cast<const unsigned char*>(parameters.constData()));
  // Stands before the check, which may throw, so that it runs after a failed attach as well.
  TTerminationSignals::Reclaim();
  status.Check(&codec);
  FAttachment = attachment;
  FCodec = std::move(codec);
}

// Joins the login, the options and the extra lines into one block. The extra lines come after the
// fixed entries and add to them; they do not replace an entry already written.
QByteArray TIBCConnection::ParameterBlock(const QString& AUsername, const QString& APassword, const QString& ARole,
                                          const QStringList& AExtra) const
{
  TParameterBuffer parameters;
  if (FOptions.TrustedAuthentication)
    parameters.AddSwitch(isc_dpb_trusted_auth);
  else
  {
    parameters.AddText(isc_dpb_user_name, AUsername);
    parameters.AddText(isc_dpb_password, APassword);
  }
  if (!ARole.trimmed().isEmpty())
    parameters.AddText(isc_dpb_sql_role_name, ARole.trimmed());
  parameters.AddText(isc_dpb_lc_ctype, ConnectionCharset());
  parameters.AddNumber(isc_dpb_sql_dialect, quint32(FSQLDialect));
  if (FOptions.NoDBTriggers)
    parameters.AddSwitch(isc_dpb_no_db_triggers);
  // Declares the texts of the block and the file name to be UTF-8, which is how AddText and the
  // callers of ConnectString encode them.
  parameters.AddSwitch(isc_dpb_utf8_filename);
  for (const QString& line : AExtra)
    if (!line.trimmed().isEmpty())
      AddExtraParameter(parameters, line);
  // A timeout given in an extra line, with or without its prefix, keeps the default from being
  // added as a second entry.
  const auto timeoutGiven = [](const QString& ALine) {
    return ExtraParameterName(ALine).compare(QLatin1String("connect_timeout"), Qt::CaseInsensitive) == 0;
  };
  if (std::none_of(AExtra.begin(), AExtra.end(), timeoutGiven))
    parameters.AddNumber(isc_dpb_connect_timeout, DefaultConnectTimeout);
  return parameters.Bytes();
}

void TIBCConnection::CreateDatabase()
{
  if (Connected())
    throw EDAError(QStringLiteral("The connection is already connected"));
  // The clauses and the page size are checked before the server is called, so a mistake in them
  // creates no database.
  const TCreateClauses clauses = ParseCreateClauses(FParams);
  TParameterBuffer creation;
  if (!clauses.PageSize.isEmpty())
    creation.AddNumber(isc_dpb_page_size, CheckedPageSize(clauses.PageSize));
  // The new database's own character set comes from the Charset option alone, even when UseUnicode
  // makes the connection itself use UTF8. When the option is empty, no set is named to the server.
  const QString charset = FOptions.Charset.trimmed();
  if (!charset.isEmpty())
    creation.AddText(isc_dpb_set_db_charset, charset);

  TFirebirdTextCodec codec(ConnectionCharset());
  // A null field means that the clause was not given, and the connection's own value is used. The
  // mid(1) drops the second block's version byte, since the joined block may have only the one at
  // its start.
  const QByteArray parameters = ParameterBlock(clauses.User.isNull() ? FUsername : clauses.User,
                                               clauses.Password.isNull() ? FPassword : clauses.Password,
                                               clauses.Role.isNull() ? FOptions.Role : clauses.Role, clauses.Others)
                                + creation.Bytes().mid(1);
  const QByteArray target = ConnectString().toUtf8();
  TFirebirdStatus status(Client());
  Firebird::IAttachment* attachment = Client().Provider()->createDatabase(&status, target.constData(), unsigned(parameters.size()),
                                                                          reinterpret_cast<const unsigned char*>(parameters.constData()));
  TTerminationSignals::Reclaim();
  status.Check(&codec);
  FAttachment = attachment;
  FCodec = std::move(codec);
}

// Goes from the users to what they use: data sets, then statements and the statement cache, then
// transactions. A failing data set is reported through the result instead of an exception, so that
// the caller can decide whether to go on.
std::exception_ptr TIBCConnection::CloseWork()
{
  // The cursors of an attachment the server ended fail to close: the rest closes all the
  // same, and the first failure goes to the caller.
  std::exception_ptr failure;
  FClosedDataSets.clear();
  for (TDataSet* dataSet : std::vector<TDataSet*>(FDataSets))
    try
    {
      // Noted before the close, so that a data set whose close fails is still in the list for
      // OpenDataSets.
      if (dataSet->Active())
        FClosedDataSets.push_back(dataSet);
      dataSet->Close();
    }
    catch (const Exception&)
    {
      if (!failure)
        failure = std::current_exception();
    }
  ReleaseStatements();
  TIBCStatementCache::Drop(*this, Client());
  RollbackTransactions();
  return failure;
}

void TIBCConnection::Disconnect()
{
  if (!Connected())
    return;
  const std::exception_ptr closing = CloseWork();
  TFirebirdStatus status(Client());
  // Cleared before the detach, so that a failure below cannot leave a pointer to an attachment
  // that is gone.
  Firebird::IAttachment* attachment = std::exchange(FAttachment, nullptr);
  attachment->detach(&status);
  // Whatever the server answered, the attachment is of no further use; a detach that
  // succeeded let the interface go itself.
  if (status.Failed())
    attachment->release();
  // Only one error can be raised: a failure to close a data set goes before one of the detach.
  if (closing)
    std::rethrow_exception(closing);
  status.Check(&FCodec);
}

// Asks the server, because FAttachment stays set when the server has ended the connection. A
// failed ping gives false and changes nothing here, so Disconnect still has to be called.
bool TIBCConnection::Alive()
{
  if (!Connected())
    return false;
  TFirebirdStatus status(Client());
  FAttachment->ping(&status);
  return !status.Failed();
}

// A data set that fails to close prevents the drop, though the other work on the attachment has
// been ended by then.
void TIBCConnection::DropDatabase()
{
  if (const std::exception_ptr closing = CloseWork())
    std::rethrow_exception(closing);
  TFirebirdStatus status(Client());
  Handle()->dropDatabase(&status);
  status.Check(&FCodec);
  // Reached only after a successful drop, which let the interface go itself. A failed one keeps
  // the attachment, and the connection stays open.
  FAttachment = nullptr;
}

void TIBCConnection::ReleaseStatements()
{
  for (TIBCSQL* statement : std::vector<TIBCSQL*>(FStatements))
    statement->ReleaseHandle();
}

void TIBCConnection::RollbackTransactions()
{
  for (TIBCTransaction* transaction : std::vector<TIBCTransaction*>(FTransactions))
    if (transaction->Active())
      transaction->Abandon();
}

// A transaction set from outside goes first. Otherwise the connection makes its own at the first
// need and returns the same one from then on; setting null goes back to it.
TIBCTransaction* TIBCConnection::DefaultTransaction()
{
  if (FDefaultTransaction)
    return FDefaultTransaction;
  if (!FInternalTransaction)
    FInternalTransaction = std::make_unique<TIBCTransaction>(this);
  return FInternalTransaction.get();
}

void TIBCConnection::SetDefaultTransaction(TIBCTransaction* ATransaction)
{
  FDefaultTransaction = ATransaction;
}

TIBCTransaction* TIBCConnection::AddTransaction(std::unique_ptr<TIBCTransaction> ATransaction)
{
  // The list holds owning pointers, so the transaction itself does not move when the list grows,
  // and the returned pointer stays good while the connection keeps it.
  FOwnedTransactions.push_back(std::move(ATransaction));
  return FOwnedTransactions.back().get();
}

Firebird::IAttachment* TIBCConnection::Handle()
{
  if (!Connected())
    throw EDAError(QStringLiteral("The connection is not connected"));
  return FAttachment;
}

QByteArray TIBCConnection::DatabaseInfo(quint8 AItem)
{
  const unsigned char items[] = {AItem, isc_info_end};
  QByteArray buffer(1024, '\0');
  TFirebirdStatus status(Client());
  Handle()->getInfo(&status, sizeof items, items, unsigned(buffer.size()), reinterpret_cast<unsigned char*>(buffer.data()));
  status.Check(&FCodec);
  // A reply that does not begin with the item asked for carries no value for it.
  if (quint8(buffer[0]) != AItem)
    throw EDAError(QStringLiteral("The server does not know the database information item %1").arg(AItem));
  const int length = int(FirebirdInfoInteger(buffer.constData() + 1, 2));
  return buffer.mid(3, length);
}

qint64 TIBCConnection::DatabaseInfoInteger(quint8 AItem)
{
  const QByteArray value = DatabaseInfo(AItem);
  // FirebirdInfoInteger handles up to 8 bytes, so a longer value is cut to its first 8; an empty
  // one gives 0.
  return FirebirdInfoInteger(value.constData(), int(std::min<qsizetype>(value.size(), 8)));
}

qint64 TIBCConnection::RecordsWritten()
{
  // Each item is a list of a table's number (2 bytes) and its count (4 bytes) for every
  // table the attachment wrote; a buffer too small for the lists ends in a truncation
  // mark, and the question is asked again with a larger one.
  const unsigned char items[] = {isc_info_insert_count, isc_info_update_count, isc_info_delete_count, isc_info_end};
  QByteArray buffer(1024, '\0');
  for (;;)
  {
    TFirebirdStatus status(Client());
    Handle()->getInfo(&status, sizeof items, items, unsigned(buffer.size()), reinterpret_cast<unsigned char*>(buffer.data()));
    status.Check(&FCodec);
    // Starts again at 0 in each round, because the larger buffer receives the lists from their
    // beginning.
    qint64 written = 0;
    qsizetype at = 0;
    while (at + 3 <= buffer.size() && quint8(buffer[at]) != isc_info_end && quint8(buffer[at]) != isc_info_truncated)
    {
      const qsizetype length = FirebirdInfoInteger(buffer.constData() + at + 1, 2);
      const qsizetype end = std::min(at + 3 + length, buffer.size());
      // An entry takes 6 bytes, with the count after the table's number. A list of 12 bytes covers
      // two tables; counts of 5 and 7 add 12 to the sum.
      for (at += 3; at + 6 <= end; at += 6)
        written += FirebirdInfoInteger(buffer.constData() + at + 2, 4);
      at = end;
    }
    if (at < buffer.size() && quint8(buffer[at]) == isc_info_end)
      return written;
    // Ten doublings lead from 1024 bytes to this limit, so the questions come to an end.
    if (buffer.size() >= 1024 * 1024)
      throw EDAError(QStringLiteral("The server's counts of written records do not fit in 1 MiB"));
    buffer.fill('\0', buffer.size() * 2);
  }
}

QString TIBCConnection::ServerVersionFull()
{
  // A count of texts, each with its length; the first describes the server itself.
  const QByteArray value = DatabaseInfo(isc_info_firebird_version);
  if (value.size() < 2)
    return QString();
  // Capped by the bytes that are there: a value of 20 bytes has room for 18 bytes of text after
  // the count and the length.
  const int length = std::min(int(quint8(value[1])), int(value.size()) - 2);
  return QString::fromUtf8(value.constData() + 2, length);
}

void TIBCConnection::OpenDataSets()
{
  // A query that was never open, or that the user closed, is not opened unasked: its
  // statement may lack its parameters, be refused, or write.
  std::exception_ptr failure;
  // The exchange empties the list before the first query opens, so a query that fails now is not
  // tried again by the next call.
  for (TDataSet* dataSet : std::exchange(FClosedDataSets, {}))
    if (auto* query = dynamic_cast<TIBCQuery*>(dataSet); query && !query->Active() && !query->SQL().trimmed().isEmpty())
      try
      {
        query->Open();
      }
      catch (const Exception&)
      {
        if (!failure)
          failure = std::current_exception();
      }
  if (failure)
    std::rethrow_exception(failure);
}

void TIBCConnection::AttachDataSet(TDataSet* ADataSet)
{
  FDataSets.push_back(ADataSet);
}

// Clears both lists: a pointer left in FClosedDataSets could outlive its data set and be used by
// OpenDataSets.
void TIBCConnection::DetachDataSet(TDataSet* ADataSet)
{
  FDataSets.erase(std::remove(FDataSets.begin(), FDataSets.end(), ADataSet), FDataSets.end());
  FClosedDataSets.erase(std::remove(FClosedDataSets.begin(), FClosedDataSets.end(), ADataSet), FClosedDataSets.end());
}
