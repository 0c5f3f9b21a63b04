// The history and statement list readers on any bytes, the first byte choosing the
// file: no crash, and what they read writes and reads back the same.
#include "app/sqleditor/Reredure.Dialog.SQLStatementList.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.History.h"

#include <climits>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

QStringList SQLOf(const std::vector<TSQLHistoryEntry>& AEntries)
{
  QStringList texts;
  for (const TSQLHistoryEntry& entry : AEntries)
    texts.append(entry.SQL);
  return texts;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  if (ASize == 0)
    return 0;
  const QByteArray data(reinterpret_cast<const char*>(AData) + 1, qsizetype(ASize - 1));
  if (AData[0] % 2 == 0)
  {
    static const QLocale locales[] = {QLocale::c(), QLocale(QLocale::German, QLocale::Germany)};
    const QLocale& locale = locales[AData[0] / 2 % 2];
    const std::vector<TSQLHistoryEntry> entries = ReadSQLHistory(data, locale);
    const std::vector<TSQLHistoryEntry> again = ReadSQLHistory(WriteSQLHistory(entries, INT_MAX, locale), locale);
    // An empty list writes nothing but the mark; any other keeps every entry.
    Check(SQLOf(again) == SQLOf(entries));
  }
  else
  {
    const QStringList statements = ReadSQLStatements(data);
    const QByteArray written = WriteSQLStatements(statements);
    Check(ReadSQLStatements(written) == statements);
    Check(written.startsWith("\xFF\xFE"));
  }
  return 0;
}
