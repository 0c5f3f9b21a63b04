// Formats any input under one of the option sets of FormatterOptionSets.h and checks that
// nothing but white space and the case of words changed: the output tokenizes to the
// input's tokens (see FormatterTokens.h), and no rule of the formatter fails on a tree the parser built. Writing
// the statements while the text is parsed gives the text of the whole tree.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"
#include "tests/sqlformatter/FormatterOptionSets.h"
#include "tests/sqlformatter/FormatterRuns.h"
#include "tests/sqlformatter/FormatterTokens.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace {

[[noreturn]] void Fail(const char* AWhat, const QString& AInput, const QString& AOutput)
{
  std::fprintf(stderr, "SQL formatter: %s\n--- input (hex):\n%s\n--- output (hex):\n%s\n", AWhat,
               AInput.toUtf8().toHex(' ').constData(), AOutput.toUtf8().toHex(' ').constData());
  std::abort();
}

void Check(const QString& AText)
{
  const QStringList expected = ComparableTokens(AText);
  // The length of the input picks the option set, so that each gets inputs of every kind.
  UseOptionSet(OptionSets[std::size_t(AText.size()) % std::size(OptionSets)]);
  QString output;
  try
  {
    output = FormatSQLText(AText, dbFirebird, TDBObjectList());
  }
  catch (const Exception& e)
  {
    Fail(e.Message().toUtf8().constData(), AText, QString());
  }
  const auto [whole, streamed] = FormatBothWays(AText);
  if (streamed != whole)
    Fail("writing while parsing changed the text", whole, streamed);
  const QStringList actual = ComparableTokens(output);
  if (actual == expected)
    return;
  qsizetype at = 0;
  while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
    ++at;
  std::fprintf(stderr, "first difference at token %lld: expected [%s], got [%s]\n", qint64(at),
               expected.value(at).toUtf8().constData(), actual.value(at).toUtf8().constData());
  Fail("the tokens changed", AText, output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  Check(QString::fromUtf8(reinterpret_cast<const char*>(AData), qsizetype(ASize)));
  return 0;
}
