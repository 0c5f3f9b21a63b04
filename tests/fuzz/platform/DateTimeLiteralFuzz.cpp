// Date and time literals typed as filter text, of each kind: no crash, and what is read
// is a valid date with a time inside its day; a date has no time, a time lies on day zero.
#include "platform/Firebird.DateTimeLiterals.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  const TFirebirdTimeStamp now{QDate(2026, 12, 17), TFirebirdTime::FromQTime(QTime(13, 5, 9, 789))};
  constexpr quint32 UnitsPerDay = quint32(ISC_TIME_SECONDS_PRECISION) * 86400;
  for (const TFirebirdDateTimeKind kind : {dtkDate, dtkTime, dtkTimeStamp})
  {
    const std::optional<TFirebirdTimeStamp> read = ReadFirebirdDateTimeLiteral(text, kind, now);
    if (!read)
      continue;
    Check(read->Date.isValid() && read->Time.Units < UnitsPerDay);
    if (kind == dtkDate)
      Check(read->Time.Units == 0);
    if (kind == dtkTime)
      Check(read->Date == QDate(1899, 12, 30));
  }
  return 0;
}
