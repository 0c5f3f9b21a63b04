/*
 * Checks the text helpers that join lines, group digits and reformat JSON and XML. The inputs are
 * short and the results are mostly compared whole, line breaks included. The test of the indenting
 * XML formatter also captures messages, because a parse error is reported that way while the input
 * comes back unchanged.
 */
#include "common/RoRuvazo.StringUtils.h"
#include "tests/support/MessageCapture.h"

#include <gtest/gtest.h>

TEST(StringUtilsFormat, MyStringListTrailingBreakAndNewLines)
{
  // Passing false leaves out the break after the last line; the list made without an argument
  // below ends its text with one.
  TMyStringList lines(false);
  // An empty list takes no empty line.
  lines.AddNewLine();
  EXPECT_EQ(lines.Count(), 0);
  lines.Add(QStringLiteral("a"));
  lines.AddNewLine();
  // The second call in a row adds nothing, since the last line is already empty: the list is "a",
  // "", "b".
  lines.AddNewLine();
  lines.Add(QStringLiteral("b"));
  EXPECT_EQ(lines.Text(), QStringLiteral("a\r\n\r\nb"));
  lines.Add(QStringLiteral(" \t"));
  // A line of blanks counts as empty too, so the count stays at 4.
  lines.AddNewLine();
  EXPECT_EQ(lines.Count(), 4);
  TMyStringList trailing;
  trailing.Add(QStringLiteral("x"));
  EXPECT_EQ(trailing.Text(), QStringLiteral("x\r\n"));
}

TEST(StringUtilsFormat, GroupsDigitsFromTheRight)
{
  const std::pair<QString, QString> cases[] = {
    {QStringLiteral("1234567"), QStringLiteral("1 234 567")},
    {QStringLiteral("12345678"), QStringLiteral("12 345 678")},
    {QStringLiteral("123"), QStringLiteral("123")},
    {QStringLiteral("7"), QStringLiteral("7")},
    {QString(), QString()},
  };
  for (const auto& [input, expected] : cases)
    EXPECT_EQ(InsertGroupSeparators(input, 3), expected);
}

TEST(StringUtilsFormat, FormatsJSON)
{
  const QString compact = QStringLiteral(R"({"a":[1,2],"b":"x, y"})");
  EXPECT_EQ(FormatJSON(compact, 2, QStringLiteral("\r\n")),
            QStringLiteral("{\r\n  \"a\": [\r\n    1,\r\n    2\r\n  ],\r\n  \"b\": \"x, y\"\r\n}"));
  // An empty array still gets its inner line, which holds just the indent.
  EXPECT_EQ(FormatJSON(QStringLiteral("[]"), 2, QStringLiteral("\n")), QStringLiteral("[\n  \n]"));
  // An indent of -1 drops breaks and blanks outside strings. The escaped quote does not end the
  // string, so the brace and the blank after it are kept.
  EXPECT_EQ(FormatJSON(QStringLiteral("{ \"q\\\"{ \" :\n [ 1 , 2 ] }"), -1, QStringLiteral("\n")),
            QStringLiteral("{\"q\\\"{ \":[1,2]}"));
  // Here the backslash is itself escaped, so the quote after it does close the string.
  EXPECT_EQ(FormatJSON(QStringLiteral("[\"a\\\\\",1]"), -1, QStringLiteral("\n")), QStringLiteral("[\"a\\\\\",1]"));
  // The text ends at the null character; the second array is ignored.
  EXPECT_EQ(FormatJSON(QStringLiteral("[1]") + QChar(0) + QStringLiteral("[2]"), -1, QString()), QStringLiteral("[1]"));
}

TEST(StringUtilsFormat, XMLToOneLine)
{
  // Between the two words a CR, an LF and two blanks become four blanks, while inside the tag only
  // one blank is left.
  EXPECT_EQ(XMLToOneLine(QStringLiteral("<a\r\n x=\"1\">\r\n  some\r\n  text  \r\n</a>\r\n")),
            QStringLiteral("<a x=\"1\">some    text</a>"));
  EXPECT_EQ(XMLToOneLine(QStringLiteral("<r><i>1</i>\n<i>2</i></r>tail")), QStringLiteral("<r><i>1</i><i>2</i></r>"));
}

TEST(StringUtilsFormat, FormatXMLIndentsOrReportsTheParserError)
{
  TMessageCapture capture;
  EXPECT_EQ(FormatXML(QStringLiteral("<r><i a=\"1\">x</i>  <i/></r>")),
            QStringLiteral("<?xml version=\"1.0\"?>\r\n<r>\r\n  <i a=\"1\">x</i>\r\n  <i/>\r\n</r>\r\n"));
  EXPECT_TRUE(capture.Messages().empty());
  EXPECT_EQ(FormatXML(QStringLiteral("<r><i></r>")), QStringLiteral("<r><i></r>"));
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_FALSE(capture.OnlyText().isEmpty());
}

TEST(StringUtilsFormat, FirstNonLetterChar)
{
  // The blank is passed over although it comes first; it is returned only when nothing else is
  // found. Accented and Greek characters count as letters.
  EXPECT_EQ(FirstNonLetterChar(QStringLiteral("abc dé1x")), QLatin1Char('1'));
  EXPECT_EQ(FirstNonLetterChar(QStringLiteral("ab cd")), QLatin1Char(' '));
  EXPECT_EQ(FirstNonLetterChar(QString()), QLatin1Char(' '));
  EXPECT_EQ(FirstNonLetterChar(QStringLiteral("Ωx_")), QLatin1Char('_'));
}
