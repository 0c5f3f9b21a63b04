// Tokenizes any input and checks that the tokens account for every character exactly
// once, in order: each token stands for a run of the text, and the only text left out
// is white space that a pending line break made redundant.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

[[noreturn]] void Fail(const char* AWhat, const QString& AText, qsizetype APosition)
{
  std::fprintf(stderr, "SQL tokenizer: %s at %lld of %lld code units\n", AWhat, static_cast<long long>(APosition),
               static_cast<long long>(AText.size()));
  std::abort();
}

bool IsWhitespace(QChar c)
{
  const char16_t u = c.unicode();
  if (u <= 0xFF)
    return (u >= 9 && u <= 13) || u == ' ' || u == 0x85 || u == 0xA0;
  return c.category() == QChar::Separator_Space || c.category() == QChar::Separator_Line
    || c.category() == QChar::Separator_Paragraph;
}

// The text a token was cut from. An unfinished token is the last one and lacks its
// closing delimiter; an unfinished string or quoted name received one in its value.
QString SourceOf(const TSQLToken& AToken, bool AUnfinished)
{
  const QString value = AToken.Value().toString();
  switch (AToken.TokenType())
  {
    case ttSingleLineComment: return QStringLiteral("--") + value;
    case ttMultiLineComment: return QStringLiteral("/*") + value + (AUnfinished ? QString() : QStringLiteral("*/"));
    case ttBracketQuotedName: return u'[' + value + (AUnfinished ? QString() : QStringLiteral("]"));
    case ttString: case ttQuotedString: return AUnfinished ? value.chopped(1) : value;
    default: return value;
  }
}

bool CanBeUnfinished(TSQLTokenType AType)
{
  return AType == ttMultiLineComment || AType == ttString || AType == ttQuotedString || AType == ttBracketQuotedName;
}

void Check(const QString& AText)
{
  TSQLTokenizer tokenizer;
  const TSQLTokenList& tokens = tokenizer.Execute(AText);
  qsizetype position = 0;
  for (int i = 0; i < tokens.Count(); ++i)
  {
    const TSQLToken token = tokens.Items(i);
    const bool last = i == tokens.Count() - 1;
    if (tokens.HasUnfinishedToken() && last && !CanBeUnfinished(token.TokenType()))
      Fail("unfinished flag on a token that has no closing delimiter", AText, position);
    if (token.TokenType() == ttLinebreak)
    {
      if (!token.Value().isEmpty())
        Fail("line-break token with a value", AText, position);
      continue;
    }
    if (token.TokenType() == ttNone)
      Fail("token without a type", AText, position);
    const QString source = SourceOf(token, last && tokens.HasUnfinishedToken());
    if (source.isEmpty())
      Fail("empty token", AText, position);
    if (!QStringView(AText).mid(position).startsWith(source) && token.TokenType() != ttWhitespace)
      while (position < AText.size() && IsWhitespace(AText[position]))
        ++position;
    if (!QStringView(AText).mid(position).startsWith(source))
      Fail("token does not match the text", AText, position);
    position += source.size();
  }
  if (position != AText.size())
    Fail("text left over after the last token", AText, position);

  tokenizer.Last();
  if (tokenizer.Bookmark() != tokens.Count() - 1 || (tokens.Count() > 0 && tokenizer.Eof()))
    Fail("cursor disagrees with the list", AText, position);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* AData, std::size_t ASize)
{
  const char* bytes = reinterpret_cast<const char*>(AData);
  // Once as UTF-8 text, as files are read, and once as raw UTF-16 code units, so that
  // every code unit, unpaired surrogates included, reaches the tokenizer.
  Check(QString::fromUtf8(bytes, qsizetype(ASize)));
  QString units(qsizetype(ASize / 2), Qt::Uninitialized);
  std::memcpy(units.data(), AData, std::size_t(units.size()) * sizeof(QChar));
  Check(units);
  return 0;
}
