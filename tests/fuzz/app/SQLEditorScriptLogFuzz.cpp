// The log line of a script statement on any text: it ends, is one line, and either
// names what ran with its elapsed text or is the rows part alone; FindWord finds only
// bounded places of the word.
#include "app/sqleditor/Reredure.Frame.SQLEditor.Statement.h"

#include <QStringDecoder>
#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool ACondition)
{
  if (!ACondition)
    std::abort();
}

void Scan(const QString& AText)
{
  const QString elapsed = QStringLiteral(" in 0.001 s");
  const QString line = SQLEditor::ScriptLogLine(AText, elapsed, 2);
  Check(!line.contains(QLatin1Char('\n')) && !line.contains(QLatin1Char('\r')));
  Check(line.contains(elapsed) || line == QLatin1String(" - 2 rows affected"));
  for (const char* word : {"CREATE", "INSERT", "A"})
  {
    const QString upper = AText.toUpper();
    for (int start = 1, at; (at = SQLEditor::FindWord(QLatin1String(word), upper, start)) > 0; start = at + 1)
    {
      Check(upper.mid(at - 1).startsWith(QLatin1String(word)));
      Check(at >= start);
    }
  }
  (void)SQLEditor::TransactionWord(AText);
  (void)SQLEditor::RunKind(AText);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const QByteArray data(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  QStringDecoder utf8(QStringDecoder::Utf8);
  Scan(utf8.decode(data));
  Scan(QString::fromLatin1(data));
  return 0;
}
