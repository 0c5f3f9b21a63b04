#include "platform/Firebird.Services.h"

namespace {

// The output buffer of one query; the client library takes at most 65535 bytes.
constexpr int OutputBufferSize = 60000;

// A service parameter buffer: attachment parameters carry one-byte lengths, the
// parameters of a task two-byte lengths and four-byte numbers.
class TServiceBuffer
{
public:
  void AddByte(quint8 AValue) { FBytes.append(char(AValue)); }
  void AddShortText(quint8 ATag, const QString& AValue)
  {
    const QByteArray value = AValue.toUtf8();
    if (value.size() > 255)
      throw EDAError(QStringLiteral("A service parameter is longer than 255 bytes"));
    AddByte(ATag);
    AddByte(quint8(value.size()));
    FBytes.append(value);
  }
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
    for (int i = 0; i < 4; ++i)
      AddByte(quint8((AValue >> (8 * i)) & 0xFF));
  }
  const QByteArray& Bytes() const noexcept { return FBytes; }

private:
  QByteArray FBytes;
};

void AddCredential(TServiceBuffer& ABuffer, const QString& ALine)
{
  const qsizetype equals = ALine.indexOf(QLatin1Char('='));
  QString name = (equals < 0 ? ALine : ALine.left(equals)).trimmed().toLower();
  const QString value = equals < 0 ? QString() : ALine.mid(equals + 1);
  if (name.startsWith(QLatin1String("isc_spb_")))
    name = name.mid(8);
  if (name == QLatin1String("user_name"))
    ABuffer.AddShortText(isc_spb_user_name, value);
  else if (name == QLatin1String("password"))
    ABuffer.AddShortText(isc_spb_password, value);
  else if (name == QLatin1String("sql_role_name"))
    ABuffer.AddShortText(isc_spb_sql_role_name, value);
  else if (!name.isEmpty())
    throw EDAError(QStringLiteral("Unknown service parameter \"%1\"").arg(name));
}

template <typename T>
quint32 OptionFlags(const TSet<T>& AOptions, std::initializer_list<std::pair<T, quint32>> AFlags)
{
  quint32 flags = 0;
  for (const auto& [option, flag] : AFlags)
    if (AOptions.Contains(option))
      flags |= flag;
  return flags;
}

int InfoLength(const QByteArray& ABuffer, qsizetype APosition)
{
  return int(FirebirdInfoInteger(ABuffer.constData() + APosition, 2)) & 0xFFFF;
}

} // namespace

TIBCService::~TIBCService()
{
  if (FHandle != 0 && FClient)
  {
    // A destructor must not throw; the engine ends the session with the process.
    ISC_STATUS_ARRAY status{};
    FClient->Api().isc_service_detach(status, &FHandle);
  }
}

const TFirebirdApi& TIBCService::Api()
{
  if (!FClient)
    FClient = TFirebirdClient::Load(FClientLibrary);
  return FClient->Api();
}

void TIBCService::Check(const ISC_STATUS* AStatus)
{
  try
  {
    CheckFirebirdStatus(Api(), AStatus);
  }
  catch (const EIBCError& e)
  {
    bool fail = true;
    if (OnError)
      OnError(*this, e, fail);
    if (fail)
      throw;
  }
}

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
  for (const QString& line : FParams)
    AddCredential(parameters, line);
  if (FTrustedAuthentication)
    parameters.AddShortText(isc_spb_trusted_auth, QString());
  const QByteArray name = ServiceName().toUtf8();
  ISC_STATUS_ARRAY status{};
  Api().isc_service_attach(status, 0, name.constData(), &FHandle, static_cast<unsigned short>(parameters.Bytes().size()),
                           parameters.Bytes().constData());
  if (FirebirdStatusFailed(status))
    FHandle = 0;
  Check(status);
}

void TIBCService::Detach()
{
  FLines.clear();
  FPartialLine.clear();
  FEnded = true;
  if (!Active())
    return;
  ISC_STATUS_ARRAY status{};
  Api().isc_service_detach(status, &FHandle);
  FHandle = 0;
  Check(status);
}

void TIBCService::Start(const QByteArray& ARequest)
{
  if (!Active())
    throw EDAError(QStringLiteral("The service is not attached"));
  FLines.clear();
  FPartialLine.clear();
  ISC_STATUS_ARRAY status{};
  Api().isc_service_start(status, &FHandle, nullptr, static_cast<unsigned short>(ARequest.size()), ARequest.constData());
  Check(status);
  FEnded = FirebirdStatusFailed(status);
}

QByteArray TIBCService::Query(const QByteArray& AItems, int ABufferSize)
{
  if (!Active())
    throw EDAError(QStringLiteral("The service is not attached"));
  QByteArray buffer(ABufferSize, '\0');
  ISC_STATUS_ARRAY status{};
  Api().isc_service_query(status, &FHandle, nullptr, 0, nullptr, static_cast<unsigned short>(AItems.size()),
                          AItems.constData(), static_cast<unsigned short>(buffer.size()), buffer.data());
  Check(status);
  if (FirebirdStatusFailed(status))
    return QByteArray(1, char(isc_info_end));
  return buffer;
}

// The engine waits until it has output or the task has ended; an empty answer that is
// not cut short means the end.
void TIBCService::Fill()
{
  const QByteArray answer = Query(QByteArray(1, char(isc_info_svc_to_eof)), OutputBufferSize);
  QByteArray data;
  bool truncated = false;
  if (answer.size() >= 3 && quint8(answer[0]) == isc_info_svc_to_eof)
  {
    const int length = InfoLength(answer, 1);
    data = answer.mid(3, length);
    truncated = 3 + length < answer.size() && quint8(answer[3 + length]) == isc_info_truncated;
  }
  if (data.isEmpty() && !truncated)
  {
    FEnded = true;
    if (!FPartialLine.isEmpty())
      FLines << QString::fromUtf8(FPartialLine);
    FPartialLine.clear();
    return;
  }
  FPartialLine += data;
  qsizetype start = 0;
  for (qsizetype end = FPartialLine.indexOf('\n'); end >= 0; end = FPartialLine.indexOf('\n', start))
  {
    QByteArray line = FPartialLine.mid(start, end - start);
    if (line.endsWith('\r'))
      line.chop(1);
    FLines << QString::fromUtf8(line);
    start = end + 1;
  }
  FPartialLine.remove(0, start);
}

bool TIBCService::Eof()
{
  while (FLines.isEmpty() && !FEnded)
    Fill();
  return FLines.isEmpty();
}

QString TIBCService::GetNextLine()
{
  return Eof() ? QString() : FLines.takeFirst();
}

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
  if (Verbose())
    request.AddByte(isc_spb_verbose);
  Start(request.Bytes());
}

void TIBCServerProperties::FetchVersionInfo()
{
  const char items[] = {char(isc_info_svc_server_version), char(isc_info_svc_implementation)};
  const QByteArray answer = Query(QByteArray(items, sizeof items), 1024);
  FVersionInfo = {};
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
