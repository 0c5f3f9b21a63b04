// The SQL editor's parameter scan and the error-position parse on any text: both end,
// every name found is a piece of the text, a message without a line puts the caret on
// the offset's line at char 1, and one with a line is read only when it names a column.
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
  const QStringList names = SQLEditor::ScanParameterNames(AText);
  Check(names.size() <= AText.count(QLatin1Char(':')));
  // A quoted name holds its quote once where the text doubles it.
  for (const QString& name : names)
    Check(AText.contains(name) || AText.contains(QString(name).replace(u'"', QStringLiteral("\"\""))) ||
          AText.contains(QString(name).replace(u'\'', QStringLiteral("''"))) ||
          AText.contains(QString(name).replace(u'`', QStringLiteral("``"))));
  const std::optional<TRodiziziTextPosition> position = SQLEditor::StatementErrorPosition(AText, 7);
  if (!AText.contains(QLatin1String(" line ")))
    Check(position && position->Line == 7 && position->Char == 1);
  else if (position)
    Check(AText.contains(QLatin1String(", column ")));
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
