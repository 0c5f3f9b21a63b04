/*
 * Lays out XML and JSON text, groups digits, finds the separator of a time format and compares
 * words, and gives a string list control over its last line break. XML is read token by token and
 * written again, so malformed input is noticed; JSON is only scanned character by character and
 * never checked. No function keeps state, but FormatXML opens an error box when the reader fails.
 */
#include "common/RoRuvazo.StringUtils.h"

#include "common/RoRuvazo.Messages.h"
#include "platform/Trim.h"

#include <QLocale>
#include <QRegularExpression>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>

namespace {

constexpr int XMLIndent = 2;

bool IsBreakChar(QChar c) noexcept
{
  return c == QLatin1Char('\r') || c == QLatin1Char('\n');
}

// Counts the backslashes right before the quote. An odd count escapes it; with two, they form one
// escaped backslash (2 % 2 = 0) and the quote is a real one.
bool QuoteIsEscaped(const QString& AText, qsizetype AQuote)
{
  qsizetype backslashes = 0;
  while (AQuote - backslashes > 0 && AText.at(AQuote - backslashes - 1) == QLatin1Char('\\'))
    ++backslashes;
  return backslashes % 2 == 1;
}

// Every token again, white space between elements left out; the writer indents.
QString WriteIndented(QXmlStreamReader& AReader)
{
  QString output;
  QXmlStreamWriter writer(&output);
  writer.setAutoFormatting(true);
  writer.setAutoFormattingIndent(XMLIndent);
  while (!AReader.atEnd())
  {
    AReader.readNext();
    if (AReader.isWhitespace() || AReader.tokenType() == QXmlStreamReader::Invalid)
      continue;
    writer.writeCurrentToken(AReader);
  }
  return output;
}

}  // namespace

void TMyStringList::AddNewLine()
{
  // A last line that trims to nothing counts as empty too, so repeated calls add no second
  // separator.
  if (Count() > 0 && !Trim(Strings(Count() - 1)).isEmpty())
    Add(QString());
}

QString TMyStringList::Text() const
{
  QString text = TStringList::Text();
  // An empty list has no break to chop.
  if (!FTrailingLineBreak && Count() > 0)
    text.chop(LineBreak().size());
  return text;
}

QString InsertGroupSeparators(const QString& AText, int AGroupSize)
{
  if (AGroupSize <= 0)
    return AText;
  QString result;
  result.reserve(AText.size() + AText.size() / AGroupSize);
  for (qsizetype i = 0; i < AText.size(); ++i)
  {
    // Counts from the right: "1234567" in threes gets a blank before i = 1 (6 left) and i = 4 (3
    // left), giving "1 234 567". The test for i > 0 keeps "123456" from starting with a blank.
    if (i > 0 && (AText.size() - i) % AGroupSize == 0)
      result += QLatin1Char(' ');
    result += AText.at(i);
  }
  return result;
}

QString FormatXML(const QString& AText)
{
  QXmlStreamReader reader(AText);
  const QString output = WriteIndented(reader);
  // After an error the output holds only the tokens before it, so it is dropped.
  if (reader.hasError())
  {
    ShowErrorMessage(reader.errorString());
    return AText;
  }
  // The trip through the list gives the lines the list's own line break.
  TStringList lines;
  lines.SetText(output);
  const QString result = lines.Text();
  return result.isEmpty() ? AText : result;
}

QString XMLToOneLine(const QString& AText)
{
  QString result;
  // Text between tags is collected here and trimmed at the next "<": "<a>", break, " x ", break,
  // "</a>" becomes "<a>x</a>".
  QString outside;
  bool inside = true;
  for (QChar c : AText)
  {
    if (c == QLatin1Char('<'))
    {
      result += Trim(outside);
      outside.clear();
      inside = true;
    }
    if (inside)
    {
      if (!IsBreakChar(c))
        result += c;
    }
    else
      outside += IsBreakChar(c) ? QChar(QLatin1Char(' ')) : c;
    if (c == QLatin1Char('>'))
      inside = false;
  }
  return result;
}

QString FormatJSON(const QString& AText, int AIndent, const QString& ALineBreak)
{
  QString result;
  int depth = 0;
  bool inString = false;
  const auto lineBreak = [&] {
    if (AIndent > 0)
    {
      result += ALineBreak;
      // More closing than opening brackets make the depth negative; the indent then stays at 0.
      result += QString(qsizetype(std::max(depth, 0)) * AIndent, QLatin1Char(' '));
    }
  };
  for (qsizetype i = 0; i < AText.size() && AText.at(i) != QChar(0); ++i)
  {
    const QChar c = AText.at(i);
    if (c == QLatin1Char('"'))
    {
      result += c;
      if (!QuoteIsEscaped(AText, i))
        inString = !inString;
    }
    else if (inString)
      result += c;
    else if (c == QLatin1Char('\t') || c == QLatin1Char('\n') || c == QLatin1Char('\r') || c == QLatin1Char(' '))
      continue;
    else if (c == QLatin1Char(','))
    {
      result += c;
      lineBreak();
    }
    else if (c == QLatin1Char(':'))
      result += AIndent > 0 ? QStringLiteral(": ") : QStringLiteral(":");
    else if (c == QLatin1Char('{') || c == QLatin1Char('['))
    {
      result += c;
      ++depth;
      lineBreak();
    }
    else if (c == QLatin1Char('}') || c == QLatin1Char(']'))
    {
      // The depth falls before the break, so the bracket lines up with the line that opened it.
      --depth;
      lineBreak();
      result += c;
    }
    else
      result += c;
  }
  return result;
}

QChar FirstNonLetterChar(const QString& AText)
{
  for (QChar c : AText)
    if (!c.isLetter() && c.unicode() > 32)
      return c;
  return QLatin1Char(' ');
}

QChar TimeFormatSeparator(const QString& AFormat)
{
  static const QRegularExpression markers(QStringLiteral("am/pm|a/p"), QRegularExpression::CaseInsensitiveOption);
  // The markers go first, or "am/pm h:mm" would answer "/" instead of ":".
  return FirstNonLetterChar(QString(AFormat).remove(markers));
}


namespace {

// ASCII text without small letters is its own upper case in every locale, so the
// formatter's word lists need no locale conversion at each call.
QString LocaleUpper(const QLocale& ALocale, const QString& AText)
{
  for (QChar c : AText)
    if (c.unicode() >= 0x80 || (c >= u'a' && c <= u'z'))
      return ALocale.toUpper(AText);
  return AText;
}

}  // namespace

bool MatchString(const QString& AText, std::initializer_list<QString> AValues, bool ACaseSensitive)
{
  if (ACaseSensitive)
    return std::find(AValues.begin(), AValues.end(), AText) != AValues.end();
  const QLocale locale;
  const QString text = LocaleUpper(locale, AText);
  for (const QString& value : AValues)
    if (LocaleUpper(locale, value) == text)
      return true;
  return false;
}
