#include "platform/Firebird.Error.h"

#include "platform/Firebird.Client.h"

EIBCError::EIBCError(const QString& AMessage, qint64 AErrorCode, int ASQLErrorCode)
  : EDAError(AMessage), FErrorCode(AErrorCode), FSQLErrorCode(ASQLErrorCode)
{
}

QString FirebirdStatusMessage(const TFirebirdApi& AApi, const ISC_STATUS* AStatus)
{
  QStringList lines;
  const ISC_STATUS* cursor = AStatus;
  char buffer[1024];
  while (AApi.fb_interpret(buffer, sizeof buffer, &cursor) > 0)
    lines << QString::fromUtf8(buffer);
  return lines.join(QLatin1Char('\n'));
}

void CheckFirebirdStatus(const TFirebirdApi& AApi, const ISC_STATUS* AStatus)
{
  if (!FirebirdStatusFailed(AStatus))
    return;
  throw EIBCError(FirebirdStatusMessage(AApi, AStatus), AStatus[1], int(AApi.isc_sqlcode(AStatus)));
}
