/*
 * Talks to Firebird's service manager in its binary buffers: attach, start a task, read its report
 * line by line, then deal with how it ended. A derived service builds a request and passes it to
 * Start; the reader then loops over Eof and GetNextLine. Eof calls Fill until a line is queued or
 * the output has ended, and once the queue is empty it calls Settle. Lines pass through the
 * virtual TaskLine and the outcome through the virtual TaskEnded, which is where a restore judges
 * its own report. FEnded and FSettled keep an outcome from being dealt with twice. Start and Query
 * throw unless Attach came first.
 */
#include "platform/Firebird.Services.h"

#include "platform/Firebird.Statement.h"
#include "platform/TerminationSignals.h"

#include <utility>
#include <vector>

namespace {

// The output buffer of one query; the client library takes at most 65535 bytes.
constexpr int OutputBufferSize = 60000;

// The report lines of a restore that say it created the database and that it reached
// its last step.
const char CreatedLinePrefix[] = "gbak:created database ";
// TaskLine compares this with the whole trimmed line, so a server that words the message
// differently would make a finished restore count as incomplete.
const char LastStepLine[] = "gbak:adjusting the ONLINE and FORCED WRITES flags";

// A service parameter buffer: attachment parameters carry one-byte lengths, the
// parameters of a task two-byte lengths and four-byte numbers.
class TServiceBuffer
{
public:
  void AddByte(quint8 AValue) { FBytes.append(char(AValue)); }
  // Writes tag, length, text. The limit counts UTF-8 bytes, not characters, and is checked before
  // anything is appended; 256 cast to one byte would become 0. An empty text gives the tag and a
  // zero length.
  void AddShortText(quint8 ATag, const QString& AValue)
  {
    const QByteArray value = AValue.toUtf8();
    if (value.size() > 255)
      throw EDAError(QStringLiteral("A service parameter is longer than 255 bytes"));
    AddByte(ATag);
    AddByte(quint8(value.size()));
    FBytes.append(value);
  }
  // The length goes low byte first: a text of 300 bytes (0x012C) is written as tag, 2C, 01, then
  // the text.
  void AddText(quint8 ATag, const QString& AValue)
  {
    const QByteArray value = AValue.toUtf8();
    if (value.size() > 65535)
      throw EDAError(QStringLiteral("A service parameter is longer than 65535 bytes"));
    AddByte(ATag);
    AddByte(quint8(value.size() & 0xFF));
    AddByte(quint8(value.size() >> 8));
    FBytes.append(value);
  }
  void AddNumber(quint8 ATag, quint32 AValue)
  {
    AddByte(ATag);
    AddFourBytes(AValue);
  }
  // A number among the attachment parameters, which carry its length.
  void AddShortNumber(quint8 ATag, quint32 AValue)
  {
    AddByte(ATag);
    AddByte(4);
    AddFourBytes(AValue);
  }
  const QByteArray& Bytes() const noexcept { return FBytes; }

private:
  // Least significant byte first, whatever the machine's own byte order: 8192 (0x2000) becomes 00
  // 20 00 00.
  void AddFourBytes(quint32 AValue)
  {
    for (int i = 0; i < 4; ++i)
      AddByte(quint8((AValue >> (8 * i)) & 0xFF));
  }

  QByteArray FBytes;
};

// The credentials among a service's parameter lines, each with its parameter tag.
std::vector<std::pair<quint8, QString>> Credentials(const QStringList& AParams)
{
  // Filled in the order of the lines; a name given twice is kept twice. Lines with a blank name
  // are skipped, and an unknown name throws.
  std::vector<std::pair<quint8, QString>> credentials;
  for (const QString& line : AParams)
  {
    // Only the first "=" separates name and value, so "password=a=b" gives "a=b". The name is
    // trimmed and lowercased, the value is taken as it stands, blanks included.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    QString name = (equals < 0 ? line : line.left(equals)).trimmed().toLower();
    const QString value = equals < 0 ? QString() : line.mid(equals + 1);
    // The prefix is 8 characters long and optional: "ISC_SPB_USER_NAME=x" and "user_name=x" mean
    // the same.
    if (name.startsWith(QLatin1String("isc_spb_")))
      name = name.mid(8);
    if (name == QLatin1String("user_name"))
      credentials.emplace_back(isc_spb_user_name, value);
    else if (name == QLatin1String("password"))
      credentials.emplace_back(isc_spb_password, value);
    else if (name == QLatin1String("sql_role_name"))
      credentials.emplace_back(isc_spb_sql_role_name, value);
    else if (!name.isEmpty())
      throw EDAError(QStringLiteral("Unknown service parameter \"%1\"").arg(name));
  }
  return credentials;
}

// Joins the flags of the options that are set. An option without a pair in AFlags adds nothing,
// which is how boSkipData and the like, sent as texts of their own, stay out of the number.
template <typename T>
quint32 OptionFlags(const TSet<T>& AOptions, std::initializer_list<std::pair<T, quint32>> AFlags)
{
  quint32 flags = 0;
  for (const auto& [option, flag] : AFlags)
    if (AOptions.Contains(option))
      flags |= flag;
  return flags;
}

// Reads the two-byte length at APosition; both bytes must lie inside the buffer. The mask keeps
// the result within 0 to 65535 even if the bytes were read as a signed number: 60000 would
// otherwise come out as -5536.
int InfoLength(const QByteArray& ABuffer, qsizetype APosition)
{
  return int(FirebirdInfoInteger(ABuffer.constData() + APosition, 2)) & 0xFFFF;
}

} // namespace

// Errors of this detach reach neither the caller nor OnError; call Detach first to hear of them.
// The handle is tested before FClient is used, because a service that never attached may have no
// client loaded.
TIBCService::~TIBCService()
{
  if (!FHandle)
    return;
  // A destructor must not throw; the engine ends the session with the process.
  TFirebirdStatus status(*FClient);
  FHandle->detach(&status);
  if (status.Failed())
    FHandle->release();
}

// Loads the library on first use and keeps it, so a later SetClientLibrary has no effect on this
// object.
const TFirebirdClient& TIBCService::Client()
{
  if (!FClient)
    FClient = TFirebirdClient::Load(FClientLibrary);
  return *FClient;
}

// Without a handler the answer stays true and the error is raised.
bool TIBCService::Fails(const EIBCError& AError)
{
  bool fail = true;
  if (OnError)
    OnError(*this, AError, fail);
  return fail;
}

// Returning normally does not mean success: a handler may have cleared the failure. Callers that
// depend on the result ask status.Failed() again, as Query does.
void TIBCService::Check(const TFirebirdStatus& AStatus)
{
  try
  {
    AStatus.Check();
  }
  catch (const EIBCError& e)
  {
    if (Fails(e))
      throw;
  }
}

// Server "db1" with port "3051" gives "db1/3051:service_mgr", without a port "db1:service_mgr". A
// blank server counts as local whatever the protocol, and the port is then ignored.
QString TIBCService::ServiceName() const
{
  const QString server = FServer.trimmed();
  if (FProtocol == TIBCProtocol::Local || server.isEmpty())
    return QStringLiteral("service_mgr");
  const QString port = FPort.trimmed();
  return server + (port.isEmpty() ? QString() : QLatin1Char('/') + port) + QStringLiteral(":service_mgr");
}

void TIBCService::Attach()
{
  if (Active())
    return;
  TServiceBuffer parameters;
  parameters.AddByte(isc_spb_version);
  parameters.AddByte(isc_spb_current_version);
  // A faulty parameter line throws here, before the service manager is contacted.
  for (const auto& [tag, value] : Credentials(FParams))
    parameters.AddShortText(tag, value);
  if (FTrustedAuthentication)
    parameters.AddShortText(isc_spb_trusted_auth, QString());
  parameters.AddShortNumber(isc_spb_connect_timeout, DefaultConnectTimeout);
  const QByteArray name = ServiceName().toUtf8();
  TFirebirdStatus status(Client());
  FHandle = Client().Provider()->attachServiceManager(&status, name.constData(), unsigned(parameters.Bytes().size()),
                                                      reinterpret_cast<const unsigned char*>(parameters.Bytes().constData()));
  // Stands before Check, which may throw, so that it also runs after a failed attach.
  TTerminationSignals::Reclaim();
  Check(status);
}

// Drops unread lines and a waiting error even when no session is open, so a later Eof returns true
// and raises nothing.
void TIBCService::Detach()
{
  FLines.clear();
  FError.reset();
  FEnded = true;
  FSettled = true;
  if (!Active())
    return;
  // A detach that succeeded let the interface go itself.
  TFirebirdStatus status(Client());
  // The handle is cleared before the call, so that Active() is false even if Check throws below,
  // and the destructor does not detach a second time.
  Firebird::IService* service = std::exchange(FHandle, nullptr);
  service->detach(&status);
  if (status.Failed())
    service->release();
  Check(status);
}

// Begins a task and forgets the lines and error of the one before. It does not wait for the task
// to finish.
void TIBCService::Start(const QByteArray& ARequest)
{
  if (!Active())
    throw EDAError(QStringLiteral("The service is not attached"));
  FLines.clear();
  FError.reset();
  TFirebirdStatus status(Client());
  FHandle->start(&status, unsigned(ARequest.size()), reinterpret_cast<const unsigned char*>(ARequest.constData()));
  // After a good start both are false and Eof begins to read; after a failed one both are true and
  // Eof has nothing left to do.
  FEnded = FSettled = status.Failed();
  // The task may have failed before the start returned: its end is dealt with as any.
  if (status.Failed())
  {
    // Going through Settle lets TaskEnded word the error, so a restore adds its notes to a failed
    // start too.
    FError.emplace(status.Error());
    Settle();
  }
}

// Returns the whole buffer, zeros after the answer included. If a handler excused the error, the
// result is a lone isc_info_end, which a parser reads as an empty answer.
QByteArray TIBCService::Query(const QByteArray& AItems, int ABufferSize)
{
  if (!Active())
    throw EDAError(QStringLiteral("The service is not attached"));
  QByteArray buffer(ABufferSize, '\0');
  TFirebirdStatus status(Client());
  FHandle->query(&status, 0, nullptr, unsigned(AItems.size()), reinterpret_cast<const unsigned char*>(AItems.constData()),
                 unsigned(buffer.size()), reinterpret_cast<unsigned char*>(buffer.data()));
  Check(status);
  if (status.Failed())
    return QByteArray(1, char(isc_info_end));
  return buffer;
}

// One line per query: the engine answers as soon as the task wrote a line, so that a
// reader sees the report as it grows, or with nothing once the task has ended. A task
// that failed reports its error once, perhaps before its last lines: they are read on,
// and the error waits until they were handed out.
void TIBCService::Fill()
{
  if (!Active())
    throw EDAError(QStringLiteral("The service is not attached"));
  // Zero-filled, so that a query that wrote nothing is not taken for a line below.
  QByteArray answer(OutputBufferSize, '\0');
  const unsigned char items[] = {isc_info_svc_line};
  TFirebirdStatus status(Client());
  FHandle->query(&status, 0, nullptr, sizeof items, items, unsigned(answer.size()), reinterpret_cast<unsigned char*>(answer.data()));
  const bool failed = status.Failed();
  QByteArray line;
  // The answer is the item tag, a two-byte length and then the text from byte 3. It is read even
  // when the query failed, since a failing query may still carry a line.
  if (quint8(answer[0]) == isc_info_svc_line)
    line = answer.mid(3, InfoLength(answer, 1));
  // The first error is only stored and FEnded stays false, so Eof goes on calling Fill until an
  // empty answer or a second failure.
  if (failed)
  {
    // A second failure means the session itself broke.
    if (FError)
      FEnded = true;
    else
      FError.emplace(status.Error());
  }
  else if (line.isEmpty())
    FEnded = true;
  // Tested before the blank is cut off: an empty report line still arrives as one blank, and must
  // reach TaskLine as a line rather than pass for the end.
  if (line.isEmpty())
    return;
  // The engine puts a blank in place of the line break.
  if (line.endsWith(' '))
    line.chop(1);
  // Comes after the blank, which is the outer of the two: "done\r " becomes "done\r" and then
  // "done".
  if (line.endsWith('\r'))
    line.chop(1);
  const QString text = QString::fromUtf8(line);
  if (TaskLine(text))
    FLines << text;
}

bool TIBCService::TaskLine(const QString&)
{
  return true;
}

// Throws a copy, because the error itself is a local of Settle.
void TIBCService::TaskEnded(const EIBCError* AError)
{
  if (AError)
    throw *AError;
}

void TIBCService::Settle()
{
  // Set before TaskEnded can throw, so the outcome is raised once and the next Eof simply returns
  // true.
  FSettled = true;
  const std::optional<EIBCError> error = std::exchange(FError, std::nullopt);
  try
  {
    // An EIBCError from here, derived ones included, is offered to OnError first; the bare rethrow
    // keeps its own type, such as EIBCRestoreIncomplete.
    TaskEnded(error ? &*error : nullptr);
  }
  catch (const EIBCError& e)
  {
    if (Fails(e))
      throw;
  }
}

bool TIBCService::Eof()
{
  // A loop, because one Fill may queue nothing: TaskLine can withhold the line, or the call only
  // stored an error.
  while (FLines.isEmpty() && !FEnded)
    Fill();
  if (FLines.isEmpty() && !FSettled)
    Settle();
  return FLines.isEmpty();
}

// An empty string can be a blank line or the end, so loop on Eof instead of testing the text. It
// can throw the task's error, as Eof does.
QString TIBCService::GetNextLine()
{
  return Eof() ? QString() : FLines.takeFirst();
}

// Returns once the task has started. Errors of the running backup come out of Eof, so the output
// has to be read to its end even without Verbose.
void TIBCBackupService::ServiceStart()
{
  if (FBackupFile.size() != 1)
    throw EDAError(QStringLiteral("A backup needs exactly one backup file (%1 given)").arg(FBackupFile.size()));
  TServiceBuffer request;
  request.AddByte(isc_action_svc_backup);
  request.AddText(isc_spb_dbname, FDatabase);
  request.AddText(isc_spb_bkp_file, FBackupFile.first());
  const quint32 flags = OptionFlags(FOptions, {
    {boIgnoreChecksums, quint32(isc_spb_bkp_ignore_checksums)},
    {boIgnoreLimbo, quint32(isc_spb_bkp_ignore_limbo)},
    {boMetadataOnly, quint32(isc_spb_bkp_metadata_only)},
    {boNoGarbageCollection, quint32(isc_spb_bkp_no_garbage_collect)},
    {boOldMetadataDesc, quint32(isc_spb_bkp_old_descriptions)},
    {boNonTransportable, quint32(isc_spb_bkp_non_transportable)},
    {boConvertExtTables, quint32(isc_spb_bkp_convert)},
  });
  request.AddNumber(isc_spb_options, flags);
  if (FOptions.Contains(boSkipData))
    request.AddText(isc_spb_bkp_skip_data, FSkipDataTables);
  if (Verbose())
    request.AddByte(isc_spb_verbose);
  Start(request.Bytes());
}

void TIBCRestoreService::ServiceStart()
{
  if (FOptions.Contains(roValidationCheck))
    throw EDAError(QStringLiteral("The restore option \"validation check before restoring\" is not supported by the Firebird service manager"));
  if (FBackupFile.isEmpty())
    throw EDAError(QStringLiteral("A restore needs a backup file"));
  if (FDatabase.size() != 1)
    throw EDAError(QStringLiteral("A restore needs exactly one database file (%1 given)").arg(FDatabase.size()));
  TServiceBuffer request;
  request.AddByte(isc_action_svc_restore);
  // Each file gets its own tag, in the order of the list.
  for (const QString& file : FBackupFile)
    request.AddText(isc_spb_bkp_file, file);
  request.AddText(isc_spb_dbname, FDatabase.first());
  const quint32 flags = OptionFlags(FOptions, {
    {roDeactivateIndexes, quint32(isc_spb_res_deactivate_idx)},
    {roNoShadow, quint32(isc_spb_res_no_shadow)},
    {roNoValidityCheck, quint32(isc_spb_res_no_validity)},
    {roOneRelationAtATime, quint32(isc_spb_res_one_at_a_time)},
    {roReplace, quint32(isc_spb_res_replace)},
    {roCreateNewDB, quint32(isc_spb_res_create)},
    {roUseAllSpace, quint32(isc_spb_res_use_all_space)},
    {roMetadataOnly, quint32(isc_spb_res_metadata_only)},
  });
  // Without either the engine would replace an existing database.
  request.AddNumber(isc_spb_options, flags & (isc_spb_res_replace | isc_spb_res_create) ? flags : flags | isc_spb_res_create);
  // Only positive values are sent; a negative one would turn into a huge number as quint32.
  if (FPageSize > 0)
    request.AddNumber(isc_spb_res_page_size, quint32(FPageSize));
  if (FPageBuffers > 0)
    request.AddNumber(isc_spb_res_buffers, quint32(FPageBuffers));
  if (FOptions.Contains(roFixFssData))
    request.AddText(isc_spb_res_fix_fss_data, FFixFssCharset);
  if (FOptions.Contains(roFixFssMetadata))
    request.AddText(isc_spb_res_fix_fss_metadata, FFixFssCharset);
  if (FOptions.Contains(roSkipData))
    request.AddText(isc_spb_res_skip_data, FSkipDataTables);
  // Asked for regardless of Verbose, because TaskLine needs the report to see how far the restore
  // came.
  request.AddByte(isc_spb_verbose);
  // Reset before Start, which on a failure calls TaskEnded at once; that would otherwise judge by
  // the flags of an earlier restore.
  FCreated = false;
  FCompleted = false;
  Start(request.Bytes());
}

bool TIBCRestoreService::TaskLine(const QString& ALine)
{
  if (ALine.startsWith(QLatin1String(CreatedLinePrefix)))
    FCreated = true;
  else if (ALine.trimmed() == QLatin1String(LastStepLine))
    FCompleted = true;
  // Withheld lines were still examined above, so a silent restore is judged like a verbose one.
  return Verbose();
}

// Starts with a line break because it is appended to a message. Database() must keep its entry
// until the output was read to the end.
QString TIBCRestoreService::HalfRestoredNote() const
{
  if (!FCreated)
    return QString();
  return QStringLiteral("\nThe half-restored database \"%1\" is left in place, offline, for inspection.").arg(FDatabase.first());
}

// The engine's words for a file that is no backup name neither the file nor the cause.
QString TIBCRestoreService::NoBackupNote(const EIBCError& AError) const
{
  QString why;
  if (AError.ErrorCode() == isc_gbak_missing_bkup_desc)
    why = QStringLiteral("is no Firebird backup");
  else if (AError.ErrorCode() == isc_gbak_inv_bkup_ver || AError.ErrorCode() == isc_gbak_inv_bkup_ver2)
    why = QStringLiteral("is no Firebird backup, or one of a version this server cannot read");
  else
    return QString();
  // Two files are named as "a.fbk", "b.fbk": the separator closes one quote and opens the next.
  return QStringLiteral("The file \"%1\" %2.\n").arg(FBackupFile.join(QStringLiteral("\", \"")), why);
}

// An error after the database was created means a half-done restore; one before it is a plain
// EIBCError. No error but no last step is incomplete as well, and only a restore that passes all
// this is checked for being online.
void TIBCRestoreService::TaskEnded(const EIBCError* AError)
{
  if (AError)
  {
    if (FCreated)
      throw EIBCRestoreIncomplete(AError->Message() + HalfRestoredNote(), FDatabase.first(), AError->ErrorCode(),
                                  AError->SQLErrorCode());
    throw EIBCError(NoBackupNote(*AError) + AError->Message(), AError->ErrorCode(), AError->SQLErrorCode());
  }
  if (!FCompleted)
    throw EIBCRestoreIncomplete(QStringLiteral("The restore did not complete: the engine stopped before the last step, "
                                               "so the backup \"%1\" is incomplete or damaged.")
                                    .arg(FBackupFile.join(QStringLiteral("\", \"")))
                                  + HalfRestoredNote(),
                                FDatabase.first());
  CheckOnline();
}

// The engine only sets the database online in its last step; a database left in a
// shutdown mode (or one that cannot be opened for that reason) was not restored.
void TIBCRestoreService::CheckOnline()
{
  TIBCConnection connection;
  connection.SetServer(Server());
  connection.SetPort(Port());
  connection.SetClientLibrary(ClientLibrary());
  connection.SetDatabase(FDatabase.first());
  connection.Options().Protocol = Protocol();
  connection.Options().TrustedAuthentication = TrustedAuthentication();
  // Keeps the restored database's own connect triggers from running during the check.
  connection.Options().NoDBTriggers = true;
  // The service's tags are turned into the connection's properties, so the check logs in with the
  // same credentials.
  for (const auto& [tag, value] : Credentials(Params()))
  {
    if (tag == isc_spb_user_name)
      connection.SetUsername(value);
    else if (tag == isc_spb_password)
      connection.SetPassword(value);
    else if (tag == isc_spb_sql_role_name)
      connection.Options().Role = value;
  }
  const QString notOnline = QStringLiteral("The restore ended, but the database \"%1\" is not online.").arg(FDatabase.first());
  try
  {
    connection.Connect();
  }
  catch (const EIBCError& e)
  {
    // Only a shutdown error says something about the restore itself. Others, such as a refused
    // login, leave its state unknown and are raised as a plain EIBCError.
    if (e.ErrorCode() == isc_shutdown)
      throw EIBCRestoreIncomplete(notOnline + QLatin1Char('\n') + e.Message(), FDatabase.first(), e.ErrorCode(), e.SQLErrorCode());
    throw EIBCError(QStringLiteral("The restore ended, but the database \"%1\" cannot be opened:\n%2").arg(FDatabase.first(), e.Message()),
                    e.ErrorCode(), e.SQLErrorCode());
  }
  TIBCSQL query(&connection);
  // Connecting is not proof enough, as some shutdown modes still admit privileged users. Mode 0 is
  // online; a missing row counts as not online.
  query.SetSQL(QStringLiteral("select mon$shutdown_mode from mon$database"));
  query.Execute();
  if (!query.Fetch() || query.Fields(0).AsInteger() != 0)
    throw EIBCRestoreIncomplete(notOnline, FDatabase.first());
}

// The codes stay 0 when the finding is the restore's own, such as a missing last step.
EIBCRestoreIncomplete::EIBCRestoreIncomplete(const QString& AMessage, const QString& ADatabaseFile, qint64 AErrorCode, int ASQLErrorCode)
  : EIBCError(AMessage, AErrorCode, ASQLErrorCode), FDatabaseFile(ADatabaseFile)
{
}

// AWait must not be negative, as it is sent unsigned.
void TIBCConfigService::ShutdownDatabase(int AWait)
{
  Run(isc_spb_prp_shutdown_mode, isc_spb_prp_sm_full, quint32(AWait));
}

void TIBCConfigService::BringDatabaseOnline()
{
  Run(isc_spb_prp_online_mode, isc_spb_prp_sm_normal, std::nullopt);
}

void TIBCConfigService::Run(quint8 AModeTag, quint8 AMode, std::optional<quint32> AWait)
{
  TServiceBuffer request;
  request.AddByte(isc_action_svc_properties);
  request.AddText(isc_spb_dbname, FDatabase);
  // Mode tag and mode are one byte each, without a length between them.
  request.AddByte(AModeTag);
  request.AddByte(AMode);
  if (AWait)
    request.AddNumber(isc_spb_prp_attachments_shutdown, *AWait);
  Start(request.Bytes());
  // Reading to the end makes the call wait for the task, and lets Eof raise its error; the lines
  // themselves are dropped.
  while (!Eof())
    GetNextLine();
}

void TIBCServerProperties::FetchVersionInfo()
{
  const char items[] = {char(isc_info_svc_server_version), char(isc_info_svc_implementation)};
  const QByteArray answer = Query(QByteArray(items, sizeof items), 1024);
  // Cleared only after Query, so texts fetched earlier survive if it throws; an item absent from
  // the answer is left empty.
  FVersionInfo = {};
  // Needs three bytes for a tag and its length. With a first text of 12 bytes, the next item
  // starts at 0 + 3 + 12 = 15. An unknown tag ends the walk.
  for (qsizetype i = 0; i + 3 <= answer.size() && quint8(answer[i]) != isc_info_end;)
  {
    const quint8 item = quint8(answer[i]);
    const int length = InfoLength(answer, i + 1);
    const QString text = QString::fromUtf8(answer.mid(i + 3, length));
    if (item == isc_info_svc_server_version)
      FVersionInfo.ServerVersion = text;
    else if (item == isc_info_svc_implementation)
      FVersionInfo.ServerImplementation = text;
    else
      break;
    i += 3 + length;
  }
}
