/*
 * Runs short SQL texts through the tokenizer and compares what comes out with expected type and
 * text pairs. Most of the checking is table driven: each row holds a text, its tokens and whether
 * the last run ended inside an unclosed token, and one parameterized test feeds every row through
 * a helper that copies the tokens out. The remaining tests drive the tokenizer's cursor directly,
 * covering its ends, positions outside the list, text comparison and a second run on the same
 * object. Each test builds its own tokenizer, so no test depends on the order in which they run.
 */
#include "sqlformatter/RoRuvazo.SQL.Formatter.Tokenizer.h"

#include "platform/ListErrors.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Holds its own copy of a token's type and text, so a list of these stays valid after the
// tokenizer that produced the tokens is gone.
struct TExpectedToken
{
  TSQLTokenType TokenType;
  QString Value;

  // Comparing two vectors of tokens calls this for each pair of elements. It has to be const
  // because the vectors are compared through const references.
  bool operator==(const TExpectedToken& AOther) const
  {
    return TokenType == AOther.TokenType && Value == AOther.Value;
  }
};

// GoogleTest finds this overload by argument-dependent lookup, so it must stay in the same
// namespace as the type. Without it a failed comparison would print raw bytes. The type appears as
// its enum number, and quotes around the text make blanks visible.
void PrintTo(const TExpectedToken& AToken, std::ostream* AStream)
{
  *AStream << "{" << int(AToken.TokenType) << ", \"" << AToken.Value.toStdString() << "\"}";
}

// One row of the table below, filled by aggregate initialization, so the order of the fields is
// the order of the values in a row.
struct TTokenizerCase
{
  // Becomes part of the generated test name, so it must be unique in the table and use only
  // letters and digits.
  const char* Name;
  QString SQL;
  std::vector<TExpectedToken> Tokens;
  // Comes last and has a default, so just the rows with an unclosed string, name or comment need
  // to spell it out.
  bool Unfinished = false;
};

// Prints the name alone, which keeps failure messages and test listings short even when the SQL
// contains line breaks.
void PrintTo(const TTokenizerCase& ACase, std::ostream* AStream) { *AStream << ACase.Name; }

// Runs a fresh tokenizer over the text and returns copies of its tokens in order. The flag is
// written only when the caller passes a pointer for it.
std::vector<TExpectedToken> Tokenize(const QString& ASQL, bool* AUnfinished = nullptr)
{
  TSQLTokenizer tokenizer;
  // The list belongs to the local tokenizer, so the reference must not leave this function. That
  // is why the loop below turns each value into a QString of its own.
  const TSQLTokenList& list = tokenizer.Execute(ASQL);
  if (AUnfinished)
    *AUnfinished = list.HasUnfinishedToken();
  std::vector<TExpectedToken> tokens;
  for (const TSQLToken token : list)
    tokens.push_back({token.TokenType(), token.Value().toString()});
  return tokens;
}

// These constants and Break are built at run time in order of definition, and the table uses them
// while it is being built, so they have to stay above it.
const QString Space = QStringLiteral(" ");
const QString Lf = QStringLiteral("\n");

// The table expects this type for more than plain words: "?", a lone "!" and names led by an
// ampersand such as "&cols" get it too.
TExpectedToken Word(const QString& AValue) { return {ttOtherNode, AValue}; }
TExpectedToken Op(const QString& AValue) { return {ttOtherOperator, AValue}; }
// Whitespace tokens keep their exact characters, so a run such as "\r\n  " has to be passed in
// full; the default covers a single blank.
TExpectedToken Ws(const QString& AValue = Space) { return {ttWhitespace, AValue}; }
TExpectedToken Num(const QString& AValue) { return {ttNumber, AValue}; }
// A line break token carries no text. In the table it stands ahead of comments, in place of the
// whitespace: "a \n--c" gives the word, this token and the comment.
const TExpectedToken Break{ttLinebreak, QString()};

// Needs no state of its own; GetParam() hands each test instance its row.
class TokenizerCases : public testing::TestWithParam<TTokenizerCase>
{
};

TEST_P(TokenizerCases, GivesTheTokens)
{
  bool unfinished = false;
  // Vector equality checks the number of tokens, their order and their contents together. This
  // call also fills the flag, so it has to come before the next check.
  EXPECT_EQ(Tokenize(GetParam().SQL, &unfinished), GetParam().Tokens);
  EXPECT_EQ(unfinished, GetParam().Unfinished);
}

// Rows are independent and may be added anywhere. Strings and double-quoted names keep their
// quotes, while bracketed names and comments lose their delimiters: "[a]]b]" gives "a]]b", with
// the doubled bracket left as it is. An unclosed string still gets its closing quote, so 'abc is
// expected as 'abc' with the flag set. A minus directly before a nonzero digit joins the number:
// "a-5" is "a" and "-5", but "- 5" is three tokens and "-0" is two. A second decimal point starts
// a new number, so "1.2.3" is "1.2" and ".3".
const TTokenizerCase Cases[] = {
  {"Empty", "", {}},
  {"Statement", "SELECT a, b FROM t;",
   {Word("SELECT"), Ws(), Word("a"), {ttComma, ","}, Ws(), Word("b"), Ws(), Word("FROM"), Ws(), Word("t"),
    {ttSemicolon, ";"}}},
  {"Parameter", ":name", {{ttColon, ":"}, Word("name")}},
  {"DoubleColon", "::", {{ttColon, ":"}, {ttColon, ":"}}},
  {"DoublePipe", "a||b", {Word("a"), {ttDoublePipe, "||"}, Word("b")}},
  {"SinglePipe", "a|b", {Word("a"), Op("|"), Word("b")}},
  {"Compounds", "a>=b<>c!=d+=e", {Word("a"), Op(">="), Word("b"), Op("<>"), Word("c"), Op("!="), Word("d"),
                                  Op("+="), Word("e")}},
  {"MoreCompounds", "-=/=<=!<!>%=&=",
   {Op("-="), Op("/="), Op("<="), Op("!<"), Op("!>"), Op("%="), Op("&=")}},
  {"EqualsThenGreater", "=>", {Op("="), Op(">")}},
  {"CircumflexEquals", "^=", {{ttCircumflex, "^"}, Op("=")}},
  {"SingleOperators", "*~%&+>~",
   {{ttAsterisk, "*"}, Op("~"), Op("%"), Op("&"), Op("+"), Op(">"), Op("~")}},
  // The server reads these as one operator each: "~ =" or ": =" would no longer parse.
  {"TildeCompounds", "a~=b~<c~>d", {Word("a"), Op("~="), Word("b"), Op("~<"), Word("c"), Op("~>"), Word("d")}},
  {"NamedArgument", "(x:=a, :p)",
   {{ttOpenParens, "("}, Word("x"), Op(":="), Word("a"), {ttComma, ","}, Ws(), {ttColon, ":"}, Word("p"),
    {ttCloseParens, ")"}}},
  {"Macros", "&cols&_x,& y&=1&Ёж", {Word("&cols"), Word("&_x"), {ttComma, ","}, Op("&"), Ws(), Word("y"), Op("&="),
                                    Num("1"), Word("&Ёж")}},
  {"Parens", "f(x)", {Word("f"), {ttOpenParens, "("}, Word("x"), {ttCloseParens, ")"}}},
  {"NegativeNumber", "-5", {Num("-5")}},
  {"NegativeAfterWord", "a-5", {Word("a"), Num("-5")}},
  {"MinusSpaceDigit", "- 5", {Op("-"), Ws(), Num("5")}},
  {"MinusZero", "-0", {Op("-"), Num("0")}},
  {"Binary", "0x1aF 0XFF", {{ttBinaryValue, "0x1aF"}, Ws(), {ttBinaryValue, "0XFF"}}},
  {"DoubleZero", "00", {Num("00")}},
  {"LeadingPeriod", ".5", {Num(".5")}},
  {"TwoDecimalPoints", "1.2.3", {Num("1.2"), Num(".3")}},
  {"ZeroDecimal", "0.25", {Num("0.25")}},
  {"ExponentMinus", "1e-5 2E-3", {Num("1e-5"), Ws(), Num("2E-3")}},
  {"ExponentPlus", "1e+5 2E+3", {Num("1e+5"), Ws(), Num("2E+3")}},
  {"PlusAfterExponentDigits", "1e5+2", {Num("1e5"), Op("+"), Num("2")}},
  {"DecimalExponent", "1.5e3", {Num("1.5e3")}},
  {"MinusAfterExponentDigits", "1e5-2", {Num("1e5"), Num("-2")}},
  {"Monetary", "$12.50.1", {{ttMonetaryValue, "$12.50"}, Num(".1")}},
  {"PseudoName", "$action+1", {{ttPseudoName, "$action"}, Op("+"), Num("1")}},
  {"DollarStopsAtOtherCharacters", "$(,", {{ttMonetaryValue, "$"}, {ttOpenParens, "("}, {ttComma, ","}}},
  {"DollarStopsAtABlank", "$ 1", {{ttMonetaryValue, "$"}, Ws(), Num("1")}},
  {"DollarStopsAtALineBreak", "$\n1", {{ttMonetaryValue, "$"}, Num("1")}},
  {"SystemName", "RDB$DATABASE MON$ATTACHMENTS", {Word("RDB$DATABASE"), Ws(), Word("MON$ATTACHMENTS")}},
  {"WordContinuers", "a]#@?{}\\`b", {Word("a]#@?{}\\`b")}},
  {"QuestionMark", "?", {Word("?")}},
  {"DoubledQuote", "'it''s'", {{ttString, "'it''s'"}}},
  {"UnfinishedString", "'abc", {{ttString, "'abc'"}}, true},
  {"NationalPrefix", "N'x'", {Word("N"), {ttString, "'x'"}}},
  {"QuotedName", "\"a\"\"b\"", {{ttQuotedString, "\"a\"\"b\""}}},
  {"UnfinishedQuotedName", "\"ab", {{ttQuotedString, "\"ab\""}}, true},
  {"BracketName", "[a]]b]", {{ttBracketQuotedName, "a]]b"}}},
  {"UnfinishedBracketName", "[ab", {{ttBracketQuotedName, "ab"}}, true},
  {"CommentsDoNotNest", "/* a /* b */ c */x",
   {{ttMultiLineComment, " a /* b "}, Ws(), Word("c"), Ws(), {ttAsterisk, "*"}, Op("/"), Word("x")}},
  {"UnfinishedComment", "/* a", {{ttMultiLineComment, " a"}}, true},
  {"CommentOpenedInsideOneEndsAtItsClose", "/* a /* b */", {{ttMultiLineComment, " a /* b "}}},
  {"CommentEndingInStars", "/* a **/b", {{ttMultiLineComment, " a *"}, Word("b")}},
  {"CommentAtEnd", "a --note", {Word("a"), Ws(), {ttSingleLineComment, "note"}}},
  {"CommentWithCrLf", "--x\r\ny", {{ttSingleLineComment, "x\r\n"}, Word("y")}},
  {"CrLfBetweenWords", "a\r\nb", {Word("a"), Ws("\r\n"), Word("b")}},
  {"LfBetweenWords", "a\nb", {Word("a"), Ws(Lf), Word("b")}},
  {"CrLfAfterStringLikeLf", "'x'\r\n--c", {{ttString, "'x'"}, Break, {ttSingleLineComment, "c"}}},
  {"CrLfBeforeCommentAfterStringLikeLf", "SELECT\r\n  'x' --c",
   {Word("SELECT"), Ws("\r\n  "), {ttString, "'x'"}, Ws(), {ttSingleLineComment, "c"}}},
  {"CrLfBeforeCommentAfterParenLikeLf", "f(a\r\n) --c",
   {Word("f"), {ttOpenParens, "("}, Word("a"), Ws("\r\n"), {ttCloseParens, ")"}, Ws(), {ttSingleLineComment, "c"}}},
  {"LfBeforeCommentAfterString", "SELECT\n  'x' --c",
   {Word("SELECT"), Ws("\n  "), {ttString, "'x'"}, Ws(), {ttSingleLineComment, "c"}}},
  {"LoneCrIsALineBreak", "a \r--c", {Word("a"), Break, {ttSingleLineComment, "c"}}},
  {"HexLiterals", "x'0A0b' X''", {{ttString, "x'0A0b'"}, Ws(), {ttString, "X''"}}},
  {"HexPrefixWithoutHexDigits", "x'0' x'0G' x'0A 0B'",
   {Word("x"), {ttString, "'0'"}, Ws(), Word("x"), {ttString, "'0G'"}, Ws(), Word("x"), {ttString, "'0A 0B'"}}},
  {"HexPrefixEndsAWord", "ax'0A'", {Word("ax"), {ttString, "'0A'"}}},
  {"AlternativeQuotes", "q'{it's}' Q'(a(b)c)' q'<a>' q'[x]'",
   {{ttString, "q'{it's}'"}, Ws(), {ttString, "Q'(a(b)c)'"}, Ws(), {ttString, "q'<a>'"}, Ws(), {ttString, "q'[x]'"}}},
  {"AlternativeQuoteAnyDelimiter", "q'!a'b!' q' a ' q''''",
   {{ttString, "q'!a'b!'"}, Ws(), {ttString, "q' a '"}, Ws(), {ttString, "q''''"}}},
  {"AlternativeQuoteEndsAtTheFirstClosing", "q'!a!!'q'{a}b}'", {{ttString, "q'!a!!'"}, {ttString, "q'{a}b}'"}}},
  {"AlternativeQuoteUnclosed", "q'{a' b", {Word("q"), {ttString, "'{a'"}, Ws(), Word("b")}},
  {"AlternativeQuoteWithoutDelimiter", "q'", {Word("q"), {ttString, "''"}}, true},
  {"AlternativeQuoteKeepsLineBreakFlag", "q'{a\r\nb}' --c", {{ttString, "q'{a\r\nb}'"}, Break, {ttSingleLineComment, "c"}}},
  {"CommentOnNewLine", "a \n--c", {Word("a"), Break, {ttSingleLineComment, "c"}}},
  {"BlockCommentOnNewLine", "a\n\n/*c*/", {Word("a"), Break, {ttMultiLineComment, "c"}}},
  {"TwoCommentsAndEmptyLine", "--a\n\n--b\n",
   {{ttSingleLineComment, "a\n"}, Break, Break, {ttSingleLineComment, "b\n"}}},
  {"StringKeepsLineBreakFlag", "SELECT \r\n  'x' --c",
   {Word("SELECT"), {ttString, "'x'"}, Break, {ttSingleLineComment, "c"}}},
  {"TrailingWhitespaceKept", "a\r\n", {Word("a"), Ws("\r\n")}},
  {"UnicodeWhitespace", QString::fromUtf8("a\u3000\u2028b\u00A0"),
   {Word("a"), Ws(QString::fromUtf8("\u3000\u2028")), Word("b"), Ws(QString::fromUtf8("\u00A0"))}},
  {"NonAsciiWord", QString::fromUtf8("größe"), {Word(QString::fromUtf8("größe"))}},
  {"PendingLessThan", "<", {Op("<")}},
  {"PendingHyphen", "-", {Op("-")}},
  {"PendingPipe", "|", {Op("|")}},
  {"PendingExclamation", "!", {Word("!")}},
  {"ExclamationBeforeWord", "!a", {Word("!"), Word("a")}},
  {"PendingDollar", "$", {{ttMonetaryValue, "$"}}},
  {"PendingPeriod", "a.", {Word("a"), {ttPeriod, "."}}},
  {"PendingZero", "0", {Num("0")}},
  {"PendingSlash", "/", {Op("/")}},
  {"PendingCompoundable", "%", {Op("%")}},
  {"QualifiedName", "t.c", {Word("t"), {ttPeriod, "."}, Word("c")}},
};

// The lambda replaces the default numeric suffix with the row's name, so a single row can be
// picked with a test filter and adding rows does not rename the others.
INSTANTIATE_TEST_SUITE_P(Tokenizer, TokenizerCases, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TTokenizerCase>& AInfo) { return AInfo.param.Name; });

// With no tokens, position 0 is the start and the end at once, so both tests hold. Reading there
// gives neutral values instead of raising.
TEST(TokenizerCursor, EmptyTextHasNoToken)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(QString());
  EXPECT_TRUE(tokenizer.Bof());
  EXPECT_TRUE(tokenizer.Eof());
  EXPECT_EQ(tokenizer.TokenType(), ttNone);
  EXPECT_EQ(tokenizer.TokenStr(), QString());
  // Past the end nothing matches, not even the empty text that TokenStr() returns there.
  EXPECT_FALSE(tokenizer.TokenIs(QString(), false));
  // Last() goes to Count - 1, which is -1 for an empty list. Bof() then turns false because it
  // holds at position 0, not at every position before the first token.
  tokenizer.Last();
  EXPECT_EQ(tokenizer.Bookmark(), -1);
  EXPECT_FALSE(tokenizer.Bof());
}

// The text gives three tokens: "commit" at 0, the blank at 1 and "work" at 2. Whitespace counts as
// a step of its own, so reaching "work" by Next() takes two calls.
TEST(TokenizerCursor, WalksForwardAndBackward)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(QStringLiteral("commit work"));
  // The second argument asks for an exact match of case; with false, "COMMIT" matches "commit".
  EXPECT_TRUE(tokenizer.TokenIs(QStringLiteral("COMMIT"), false));
  EXPECT_FALSE(tokenizer.TokenIs(QStringLiteral("COMMIT"), true));
  EXPECT_TRUE(tokenizer.TokenIs(QStringLiteral("commit"), true));
  tokenizer.Next();
  EXPECT_EQ(tokenizer.TokenType(), ttWhitespace);
  EXPECT_FALSE(tokenizer.Bof());
  tokenizer.Last();
  EXPECT_EQ(tokenizer.TokenStr(), QStringLiteral("work"));
  EXPECT_FALSE(tokenizer.Eof());
  // Last() stands on the final token, not behind it, so one more step is needed before Eof()
  // holds.
  tokenizer.Next();
  EXPECT_TRUE(tokenizer.Eof());
  EXPECT_EQ(tokenizer.TokenType(), ttNone);
  // Stepping on at the end must be harmless: the cursor still reads as empty text.
  tokenizer.Next();
  EXPECT_EQ(tokenizer.TokenStr(), QString());
  // A bookmark is a plain token index, so the cursor can jump back from beyond the end. One step
  // back from 1 then reaches the start.
  tokenizer.SetBookmark(1);
  tokenizer.Previous();
  EXPECT_TRUE(tokenizer.Bof());
  tokenizer.Last();
  tokenizer.First();
  EXPECT_EQ(tokenizer.Bookmark(), 0);
}

// Only a to z and A to Z are folded. "GRößE" matches because just its ASCII letters differ in
// case; "GRÖßE" fails on the first umlaut, and "GRÖSSE" would need ß expanded to two letters as
// well.
TEST(TokenizerCursor, CaseInsensitiveComparisonFoldsAsciiOnly)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(QString::fromUtf8("größe"));
  EXPECT_TRUE(tokenizer.TokenIs(QString::fromUtf8("GRößE"), false));
  EXPECT_FALSE(tokenizer.TokenIs(QString::fromUtf8("GRÖSSE"), false));
  EXPECT_FALSE(tokenizer.TokenIs(QString::fromUtf8("GRÖßE"), false));
}

// Previous() does not stop at 0: it moves to -1 without raising, and neither Bof() nor Eof() holds
// there. The error comes on the first read, unlike a position past the end, which reads as empty.
TEST(TokenizerCursor, NegativePositionRaises)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(QStringLiteral("a"));
  tokenizer.Previous();
  EXPECT_FALSE(tokenizer.Bof());
  EXPECT_FALSE(tokenizer.Eof());
  EXPECT_THROW(tokenizer.TokenType(), EArgumentOutOfRangeException);
  EXPECT_THROW(tokenizer.TokenStr(), EArgumentOutOfRangeException);
  EXPECT_THROW(tokenizer.TokenIs(QStringLiteral("a"), false), EArgumentOutOfRangeException);
}

// The object is const, so this also makes the compiler check that these readers can be called
// without changing the tokenizer.
TEST(TokenizerCursor, BeforeAnyRunReadsAsEmpty)
{
  const TSQLTokenizer tokenizer;
  EXPECT_TRUE(tokenizer.Bof());
  EXPECT_TRUE(tokenizer.Eof());
  EXPECT_EQ(tokenizer.TokenType(), ttNone);
  EXPECT_EQ(tokenizer.SQLTokenList().Count(), 0);
}

// The first run leaves the unfinished flag set, so the second must clear it as well as drop the
// old token. "x y" gives three tokens, counting the blank.
TEST(TokenizerCursor, SecondRunReplacesTheListAndRewinds)
{
  TSQLTokenizer tokenizer;
  tokenizer.Execute(QStringLiteral("'open"));
  tokenizer.Last();
  const TSQLTokenList& list = tokenizer.Execute(QStringLiteral("x y"));
  // Execute() returns the tokenizer's own list, not a copy, so a reference kept from one run shows
  // the tokens of the next.
  EXPECT_EQ(&list, &tokenizer.SQLTokenList());
  EXPECT_EQ(list.Count(), 3);
  EXPECT_FALSE(list.HasUnfinishedToken());
  EXPECT_EQ(tokenizer.Bookmark(), 0);
  EXPECT_EQ(tokenizer.TokenStr(), QStringLiteral("x"));
}

} // namespace
