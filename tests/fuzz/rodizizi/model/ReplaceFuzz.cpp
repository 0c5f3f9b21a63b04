// The input, split at its first two NUL bytes into a text, a pattern and a replace text
// (UTF-8, lone surrogates and all), goes through the escape expansion of the extended
// engine and through the regular-expression replace. A replace that fails leaves the
// text and says why; one that takes every match back as it stands ("$0") leaves the
// text as it was; a replace text without a backslash has no escapes to expand.
#include "rodizizi/model/Rodizizi.Replace.h"

#include <QByteArray>
#include <QList>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

void Require(bool ACondition, const char* AWhat)
{
  if (ACondition)
    return;
  std::fprintf(stderr, "replace: %s\n", AWhat);
  std::abort();
}

// Raw 16-bit units, so that unpaired surrogates and NUL reach the library too.
QString Units(const QByteArray& ABytes)
{
  QString text;
  for (qsizetype i = 0; i + 1 < ABytes.size(); i += 2)
    text += QChar(char16_t(quint8(ABytes[i]) | quint8(ABytes[i + 1]) << 8));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const QByteArray input(reinterpret_cast<const char*>(AData), qsizetype(ASize));
  if (input.isEmpty())
    return 0;
  const bool wide = input[0] & 1;
  const bool caseSensitive = input[0] & 2;
  const QList<QByteArray> parts = input.mid(1).split('\0');
  const auto part = [&](int AIndex) {
    const QByteArray bytes = AIndex < parts.size() ? parts[AIndex] : QByteArray();
    return wide ? Units(bytes) : QString::fromUtf8(bytes);
  };
  const QString text = part(0);
  const QString pattern = part(1);
  const QString replace = part(2);

  const QString expanded = ExpandReplaceEscapes(replace, QStringLiteral("\r\n"));
  Require(replace.contains(QLatin1Char('\\')) || expanded == replace, "escapes without a backslash");

  QString replaced = text;
  QString status;
  if (!RegularExpressionReplace(replaced, pattern, replace, caseSensitive, status))
  {
    Require(replaced == text, "a failed replace changed the text");
    Require(!status.isEmpty(), "a failed replace without a reason");
  }
  else
    Require(status.isEmpty(), "a reason after a replace");
  QString same = text;
  if (RegularExpressionReplace(same, pattern, QStringLiteral("$0"), caseSensitive, status))
    Require(same == text, "every match replaced by itself changed the text");
  return 0;
}
