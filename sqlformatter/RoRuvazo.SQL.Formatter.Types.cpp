/*
 * Maps token types to node types and node types to their names, upper-cases words, and implements
 * the token list. A list keeps one text and, for the tokens, records of start and length into it,
 * so a value is a view cut out on request. The last token can differ: its value may come from a
 * separate string, which ranges that reach the end of the list take along.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Types.h"

#include "platform/Exception.h"
#include "platform/ListErrors.h"

#include <algorithm>
#include <climits>

QString NodeTypeName(TNodeType ANodeType)
{
#define REREDURE_SQL_NODE_TYPE_NAME(Name) #Name,
  // The same macro list makes the enumeration, so the ordinal of a type is its index here.
  static constexpr const char* Names[] = {REREDURE_SQL_NODE_TYPES(REREDURE_SQL_NODE_TYPE_NAME)};
#undef REREDURE_SQL_NODE_TYPE_NAME
  const std::size_t index = ANodeType;
  return index < std::size(Names) ? QString::fromLatin1(Names[index]) : QString();
}

void AppendUpperCase(QString& AText, QStringView AWord)
{
  const bool ascii = std::all_of(AWord.begin(), AWord.end(), [](QChar c) { return c.unicode() < 0x80; });
  if (!ascii)
  {
    AText += AWord.toString().toUpper();
    return;
  }
  const qsizetype start = AText.size();
  AText.resize(start + AWord.size());
  // The pointer is taken after resize, which may move the text to another buffer.
  char16_t* target = reinterpret_cast<char16_t*>(AText.data()) + start;
  for (const QChar c : AWord)
  {
    const char16_t code = c.unicode();
    *target++ = code >= u'a' && code <= u'z' ? char16_t(code - (u'a' - u'A')) : code;
  }
}

TNodeType TokenTypeToNodeType(TSQLTokenType ATokenType)
{
  switch (ATokenType)
  {
    case ttWhitespace: return ntWhitespace;
    case ttSingleLineComment: return ntSingleLineComment;
    case ttMultiLineComment: return ntMultiLineComment;
    case ttString: return ntString;
    case ttNationalString: return ntNationalString;
    case ttBracketQuotedName: return ntBracketQuotedName;
    case ttQuotedString: return ntQuotedString;
    case ttComma: return ntComma;
    case ttPeriod: return ntPeriod;
    case ttAsterisk: return ntAsterisk;
    case ttEqualsSign: return ntEqualsSign;
    case ttMonetaryValue: return ntMonetaryValue;
    case ttNumber: return ntNumberValue;
    case ttBinaryValue: return ntBinaryValue;
    case ttOtherOperator: return ntOtherOperator;
    case ttPseudoName: return ntPseudoName;
    default: throw Exception(QStringLiteral("Mapping not found for provided Token Type"));
  }
}

const TSQLTokenRecord& TSQLTokenList::Record(int AIndex) const
{
  if (AIndex < 0 || AIndex >= Count())
    throw EArgumentOutOfRangeException();
  return FItems[std::size_t(AIndex)];
}

QStringView TSQLTokenList::Value(int AIndex) const
{
  const TSQLTokenRecord& token = Record(AIndex);
  if (AIndex == Count() - 1 && !FLastValue.isNull())
    return FLastValue;
  return QStringView(FText).mid(token.Start, token.Length);
}

TSQLToken TSQLTokenList::Items(int AIndex) const
{
  return TSQLToken(TokenType(AIndex), Value(AIndex));
}

void TSQLTokenList::Add(TSQLTokenType ATokenType, QStringView AValue)
{
  // Records are offsets, so appending to the text leaves the earlier ones valid even when its
  // buffer moves.
  const qsizetype start = FText.size();
  FText.append(AValue);
  FItems.push_back({quint32(start), quint32(AValue.size()), ATokenType});
}

void TSQLTokenList::Clear() noexcept
{
  FItems.clear();
  FLastValue = QString();
}

TSQLTokenList TSQLTokenList::GetRange(int AIndex, int ACount) const
{
  TSQLTokenList range(FText);
  if (ACount < 1)
    return range;
  // The sum is taken in 64 bits so that a large ACount cannot wrap round and pass the test.
  if (AIndex < 0 || qint64(AIndex) + ACount > Count())
    throw EArgumentOutOfRangeException();
  const auto first = FItems.begin() + AIndex;
  range.FItems.assign(first, first + ACount);
  if (AIndex + ACount == Count())
    range.FLastValue = FLastValue;
  return range;
}

TSQLTokenList TSQLTokenList::GetRangeByIndex(int AFromIndex, int AToIndex) const
{
  // From 3 to 5 gives a count of 3; from 3 to 2 gives 0 and so an empty list. The 64-bit
  // difference cannot overflow.
  const qint64 count = qint64(AToIndex) - AFromIndex + 1;
  return GetRange(AFromIndex, int(std::clamp<qint64>(count, 0, INT_MAX)));
}
