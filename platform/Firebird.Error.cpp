#include "platform/Firebird.Error.h"

#include "platform/Firebird.Charsets.h"
#include "platform/Firebird.Client.h"

#include <cstring>

EIBCError::EIBCError(const QString& AMessage, qint64 AErrorCode, int ASQLErrorCode)
  : EDAError(AMessage), FErrorCode(AErrorCode), FSQLErrorCode(ASQLErrorCode)
{
}

QString FirebirdStatusMessage(const TFirebirdApi& AApi, const ISC_STATUS* AStatus, const TFirebirdTextCodec* ACodec)
{
  QStringList lines;
  const ISC_STATUS* cursor = AStatus;
  char buffer[1024];
  while (AApi.fb_interpret(buffer, sizeof buffer, &cursor) > 0)
    lines << (ACodec ? ACodec->Decode(buffer, qsizetype(std::strlen(buffer))) : QString::fromUtf8(buffer));
  return lines.join(QLatin1Char('\n'));
}

EIBCError FirebirdStatusError(const TFirebirdApi& AApi, const ISC_STATUS* AStatus, const TFirebirdTextCodec* ACodec)
{
  return EIBCError(FirebirdStatusMessage(AApi, AStatus, ACodec), AStatus[1], int(AApi.isc_sqlcode(AStatus)));
}

void CheckFirebirdStatus(const TFirebirdApi& AApi, const ISC_STATUS* AStatus, const TFirebirdTextCodec* ACodec)
{
  if (FirebirdStatusFailed(AStatus))
    throw FirebirdStatusError(AApi, AStatus, ACodec);
}
