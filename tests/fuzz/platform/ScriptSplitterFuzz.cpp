// The script splitter on any text: no crash, an end, and statements in the order of the
// text, each standing in the text where its position says.
#include "platform/Firebird.ScriptSplitter.h"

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
  const QString script = QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  const QStringList lines = script.split(u'\n');
  int line = -1;
  int column = -1;
  for (const TIBCScriptStatement& statement : TIBCScriptSplitter::Split(script))
  {
    Check(statement.StartLine > line || (statement.StartLine == line && statement.StartColumn > column));
    line = statement.StartLine;
    column = statement.StartColumn;
    Check(line < lines.size() && column < lines.at(line).size());
    if (statement.Kind != TIBCScriptStatementKind::SQL)
      continue;
    Check(!statement.SQL.trimmed().isEmpty());
    const QString firstLine = statement.SQL.section(u'\n', 0, 0);
    Check(lines.at(line).mid(column).startsWith(firstLine));
  }
  return 0;
}
