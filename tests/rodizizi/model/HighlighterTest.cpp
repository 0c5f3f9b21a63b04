#include "rodizizi/model/Rodizizi.Highlighter.h"

#include "HighlighterTestRules.h"
#include "JSONDataObjectsPrint.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"

#include <gtest/gtest.h>

namespace {

struct TLineCase
{
  // Becomes part of the test's name, so it has to be unique in the table and made of letters and
  // digits.
  const char* Name;
  QString Previous;  // tokenized first from the main rules; its end state starts the line
  QString Line;
  QStringList Tokens;
  // The range that is current after the line's end has been dealt with, which can differ from the
  // range of the last token.
  QString EndRange;
};

// GoogleTest finds this by its name and argument type, and prints the case name on a failure.
// Without it the report would show the raw bytes of the structure.
void PrintTo(const TLineCase& ACase, std::ostream* AStream)
{
  *AStream << ACase.Name;
}

// A small SQL-like language: keywords, numbers, strings with an escape character, line
// and block comments.
class HighlighterSqlTest : public ::testing::TestWithParam<TLineCase>
{
protected:
  HighlighterSqlTest() : Highlighter(nullptr)
  {
    TRodiziziRange& main = *Highlighter.MainRules();
    NameMainRules(Highlighter);
    AddKeyList(main, QStringLiteral("Key"), {QStringLiteral("SELECT"), QStringLiteral("FROM"), QStringLiteral("A")});
    AddSet(main, QStringLiteral("Num"), QStringLiteral("0123456789"));
    TRodiziziRange* text = AddRange(main, QStringLiteral("String"), QStringLiteral("'"), QStringLiteral("'"), Types::ttString);
    // The escape character sits on the string's own attribute, so a backslash has its effect
    // inside strings and not in the main rules.
    text->Attribute()->SetEscapeChar(QLatin1Char('\\'));
    // The close symbol is empty, so the end of the line is what ends this comment.
    AddRange(main, QStringLiteral("LineComment"), QStringLiteral("--"), QString(), Types::ttLineComment)->SetCloseOnEndOfLine(true);
    AddRange(main, QStringLiteral("BlockComment"), QStringLiteral("/*"), QStringLiteral("*/"), Types::ttBlockComment);
  }

  TRodiziziHighlighter Highlighter;
};

TEST_P(HighlighterSqlTest, TokenizesTheLine)
{
  const TLineCase& c = GetParam();
  Highlighter.ResetRange();
  // Where the previous line is empty this changes nothing, since an empty line leaves the main
  // rules current. Otherwise it leaves its open range behind for the line under test.
  TokenizeLine(Highlighter, c.Previous);
  const TTokenizedLine line = TokenizeLine(Highlighter, c.Line);
  EXPECT_EQ(line.Tokens, c.Tokens);
  EXPECT_EQ(line.EndRange, c.EndRange);
}

// In the escaped string the backslash is a token of its own, and the quote after it does not close
// but joins the s as one token; the next quote closes. "3x" is no number because x follows the
// digit without a delimiter. The line comment colours its last token, yet the end range is Main,
// as the range closes after that token. Letters with codes below 256 and those above never share a
// token, so a mixed word comes out in two parts.
const TLineCase SqlCases[] = {
  {"EmptyLineIsOneEmptyToken", {}, QString(), {QStringLiteral("/Main")}, QStringLiteral("Main")},
  {"KeywordsAnyCase",
   {},
   QStringLiteral("select a;"),
   {QStringLiteral("select/Key"), QStringLiteral(" /Main"), QStringLiteral("a/Key"), QStringLiteral(";/Main")},
   QStringLiteral("Main")},
  {"KeywordInsideAWordIsNotSeen",
   {},
   QStringLiteral("selected fromage"),
   {QStringLiteral("selected/Main"), QStringLiteral(" /Main"), QStringLiteral("fromage/Main")},
   QStringLiteral("Main")},
  {"NumbersEndAtADelimiter",
   {},
   QStringLiteral("12;3x 7"),
   {QStringLiteral("12/Num"), QStringLiteral(";/Main"), QStringLiteral("3x/Main"), QStringLiteral(" /Main"),
    QStringLiteral("7/Num")},
   QStringLiteral("Main")},
  {"StringWithEscapedQuote",
   {},
   QStringLiteral("x 'it\\'s' y"),
   {QStringLiteral("x/Main"), QStringLiteral(" /Main"), QStringLiteral("'/String"), QStringLiteral("it/String"),
    QStringLiteral("\\/String"), QStringLiteral("'s/String"), QStringLiteral("'/String"), QStringLiteral(" /Main"),
    QStringLiteral("y/Main")},
   QStringLiteral("Main")},
  {"StringStaysOpenAtTheEndOfTheLine",
   {},
   QStringLiteral("'abc"),
   {QStringLiteral("'/String"), QStringLiteral("abc/String")},
   QStringLiteral("String")},
  {"LineCommentClosesAtTheEndOfTheLine",
   {},
   QStringLiteral("a -- note 'x"),
   {QStringLiteral("a/Key"), QStringLiteral(" /Main"), QStringLiteral("--/LineComment"), QStringLiteral(" /LineComment"),
    QStringLiteral("note/LineComment"), QStringLiteral(" /LineComment"), QStringLiteral("'/LineComment"),
    QStringLiteral("x/LineComment")},
   QStringLiteral("Main")},
  {"BlockCommentOpensOnOneLine",
   {},
   QStringLiteral("from /* a"),
   {QStringLiteral("from/Key"), QStringLiteral(" /Main"), QStringLiteral("/*/BlockComment"), QStringLiteral(" /BlockComment"),
    QStringLiteral("a/BlockComment")},
   QStringLiteral("BlockComment")},
  {"BlockCommentClosesOnTheNext",
   QStringLiteral("/* a"),
   QStringLiteral("b */ select"),
   {QStringLiteral("b/BlockComment"), QStringLiteral(" /BlockComment"), QStringLiteral("*//BlockComment"),
    QStringLiteral(" /Main"), QStringLiteral("select/Key")},
   QStringLiteral("Main")},
  {"BlockCommentWithoutCloseStaysOpen",
   QStringLiteral("/* a"),
   QStringLiteral("select 'x"),
   {QStringLiteral("select/BlockComment"), QStringLiteral(" /BlockComment"), QStringLiteral("'/BlockComment"),
    QStringLiteral("x/BlockComment")},
   QStringLiteral("BlockComment")},
  {"LatinThenCyrillicSplitsAt256",
   {},
   QStringLiteral("abc\u0436\u0437\u044b d"),
   {QStringLiteral("abc/Main"), QStringLiteral("\u0436\u0437\u044b/Main"), QStringLiteral(" /Main"), QStringLiteral("d/Main")},
   QStringLiteral("Main")},
  {"TabIsATokenOfItsOwn",
   {},
   QStringLiteral("\tselect"),
   {QStringLiteral("\t/Main"), QStringLiteral("select/Key")},
   QStringLiteral("Main")},
};

INSTANTIATE_TEST_SUITE_P(Lines, HighlighterSqlTest, ::testing::ValuesIn(SqlCases),
                         [](const ::testing::TestParamInfo<TLineCase>& AInfo) { return std::string(AInfo.param.Name); });

// The range is reset once, before the first line, and then handed on. Line one opens a block
// comment, line two stays inside it, line three closes it and opens a string, and line four closes
// the string and starts a line comment that ends with the line.
TEST_F(HighlighterSqlTest, EndStatesChainFromLineToLine)
{
  const QStringList script = {QStringLiteral("select 1 /* one"), QStringLiteral("two"), QStringLiteral("*/ from 'x"),
                              QStringLiteral("y' -- z")};
  const QStringList expected = {QStringLiteral("BlockComment"), QStringLiteral("BlockComment"), QStringLiteral("String"),
                                QStringLiteral("Main")};
  Highlighter.ResetRange();
  QStringList ends;
  for (const QString& line : script)
    ends << TokenizeLine(Highlighter, line).EndRange;
  EXPECT_EQ(ends, expected);
}

// With a before-prepare hook the rules are built again for every line; a range left
// open by the line before still closes with the close symbol of its pair.
TEST_F(HighlighterSqlTest, ARangeOpenOverAPrepareStillClosesWithItsPair)
{
  int prepares = 0;
  // The hook counts its runs in a local variable held by reference, which has to outlive the last
  // line set.
  Highlighter.SetBeforePrepare([&prepares] { ++prepares; });
  Highlighter.SetOption(hoExecuteBeforePrepare, true);
  Highlighter.ResetRange();
  EXPECT_EQ(TokenizeLine(Highlighter, QStringLiteral("/* a")).EndRange, QStringLiteral("BlockComment"));
  const TTokenizedLine next = TokenizeLine(Highlighter, QStringLiteral("b */ c"));
  EXPECT_EQ(next.Tokens, (QStringList{QStringLiteral("b/BlockComment"), QStringLiteral(" /BlockComment"),
                                      QStringLiteral("*//BlockComment"), QStringLiteral(" /Main"), QStringLiteral("c/Main")}));
  EXPECT_EQ(next.EndRange, QStringLiteral("Main"));
  // Two lines were set, so the hook ran twice; the option stays on because this hook does not
  // switch it off.
  EXPECT_EQ(prepares, 2);
}

TEST_F(HighlighterSqlTest, TokenTypeComesFromTheRangeOrTheKeyList)
{
  // The line splits into Select, a blank, x, a blank, the quote and y. The key list gives the
  // first its type, while x has no rule of its own and takes the type of the main rules.
  Highlighter.ResetRange();
  Highlighter.SetLine(QStringLiteral("Select x 'y"));
  EXPECT_EQ(Highlighter.TokenType(), Types::ttReservedWord);
  EXPECT_EQ(Highlighter.TokenPosition(), 0);
  EXPECT_EQ(Highlighter.TokenLength(), 6);
  Highlighter.Next();  // blank
  Highlighter.Next();
  EXPECT_EQ(Highlighter.GetToken(), QStringLiteral("x"));
  EXPECT_EQ(Highlighter.TokenType(), Types::ttUnspecified);
  // Two steps, since the blank after x is a token too.
  Highlighter.Next();
  Highlighter.Next();
  EXPECT_EQ(Highlighter.GetToken(), QStringLiteral("'"));
  Highlighter.Next();  // the quote opened the string range, which is current now
  EXPECT_EQ(Highlighter.GetToken(), QStringLiteral("y"));
  EXPECT_EQ(Highlighter.TokenType(), Types::ttString);
  EXPECT_EQ(Highlighter.RangeAttribute()->Name(), QStringLiteral("String"));
}

TEST_F(HighlighterSqlTest, LongWordsAreSplitAfter501Characters)
{
  // There is no delimiter in the line, so the length limit is the one thing that can end a token.
  // The first takes 501 characters and the second the other 99 of the 600.
  Highlighter.ResetRange();
  Highlighter.SetLine(QString(600, QLatin1Char('x')));
  EXPECT_EQ(Highlighter.TokenLength(), 501);
  Highlighter.Next();
  EXPECT_EQ(Highlighter.TokenPosition(), 501);
  EXPECT_EQ(Highlighter.TokenLength(), 99);
  Highlighter.Next();
  EXPECT_TRUE(Highlighter.EndOfLine());
}

TEST_F(HighlighterSqlTest, RightToLeftTextIsOneTokenWithoutTrailingBlanks)
{
  Highlighter.ResetRange();
  // Two Hebrew words with a blank between them. That inner blank stays in the token, while the two
  // blanks behind the text do not.
  const QString hebrew = QStringLiteral("\u05e9\u05dc\u05d5\u05dd \u05e2\u05d5\u05dc\u05dd");
  Highlighter.SetLine(QStringLiteral("a ") + hebrew + QStringLiteral("  ;"));
  // Two steps pass the letter and the blank before the Hebrew text.
  Highlighter.Next();
  Highlighter.Next();
  EXPECT_EQ(Highlighter.GetToken(), hebrew);
  EXPECT_TRUE(Highlighter.RightToLeftToken());
  // The blanks left off the right-to-left token come back as ordinary tokens, and the direction
  // flag goes off with them.
  Highlighter.Next();
  EXPECT_EQ(Highlighter.GetToken(), QStringLiteral(" "));
  EXPECT_FALSE(Highlighter.RightToLeftToken());
}

TEST_F(HighlighterSqlTest, NumbersMakeTemporaryTokensThatLiveUntilTheNextStep)
{
  Highlighter.ResetRange();
  Highlighter.SetLine(QStringLiteral("42 7"));
  // The name is checked before moving on, because the token made for a number match is gone after
  // the next step. The walk to the end passes two numbers, so one such token is made while an
  // older one has already been replaced.
  ASSERT_EQ(RuleName(Highlighter.TokenAttribute()), QStringLiteral("Num"));
  Highlighter.NextToEndOfLine();  // the sanitizer reports a leak or a double free
  EXPECT_TRUE(Highlighter.EndOfLine());
}

TEST_F(HighlighterSqlTest, AttributesAreListedDepthFirst)
{
  // The list of attributes is read after a line has been set, so the rules are prepared by then.
  Highlighter.SetLine(QString());
  QStringList names;
  for (int i = 0; i < Highlighter.AttributeCount(); ++i)
    names << Highlighter.Attribute(i)->Name();
  // A range lists itself first, then its key lists, its sets and last its sub-ranges, in the order
  // in which they were added.
  EXPECT_EQ(names, (QStringList{QStringLiteral("Main"), QStringLiteral("Key"), QStringLiteral("Num"), QStringLiteral("String"),
                                QStringLiteral("LineComment"), QStringLiteral("BlockComment")}));
  // An index outside the list, on either side, gives null, so callers have to test the result.
  EXPECT_EQ(Highlighter.Attribute(-1), nullptr);
  EXPECT_EQ(Highlighter.Attribute(names.size()), nullptr);
}

TEST_F(HighlighterSqlTest, KeywordsAreCollectedAndAdded)
{
  TStringList extra;
  // The blanks and the tab around the word are trimmed off when it is added; otherwise "where" in
  // the line below could not match it.
  extra.Add(QStringLiteral("  WHERE\t"));
  Highlighter.AddKeywords(extra);
  TStringList words;
  Highlighter.GetKeywords(&words);
  EXPECT_EQ(words.ToStringList(), (QStringList{QStringLiteral("A"), QStringLiteral("FROM"), QStringLiteral("SELECT"),
                                               QStringLiteral("WHERE")}));
  // A null list is accepted and ignored.
  Highlighter.GetKeywords(nullptr);
  Highlighter.ResetRange();
  Highlighter.SetLine(QStringLiteral("where"));
  EXPECT_EQ(Highlighter.TokenType(), Types::ttReservedWord);
  // The added words get the element name of reserved words, so that a theme can colour them like
  // those of the definition.
  EXPECT_EQ(Highlighter.TokenAttribute()->Element(), QStringLiteral("ReservedWord"));
}

// Ranges with the close and open behaviours of the definition's "Properties".
class HighlighterRangeBehaviourTest : public ::testing::Test
{
protected:
  HighlighterRangeBehaviourTest() : Highlighter(nullptr) { NameMainRules(Highlighter); }

  QStringList Tokens(const QString& ALine)
  {
    Highlighter.ResetRange();
    // The whole result is kept so that a test can look at the end range after checking the tokens.
    // It describes the latest call, so such a check has to come before the next line is tokenized.
    Last = TokenizeLine(Highlighter, ALine);
    return Last.Tokens;
  }

  TRodiziziRange& Main() { return *Highlighter.MainRules(); }

  TRodiziziHighlighter Highlighter;
  TTokenizedLine Last;
};

// The delimiter that closes the range is no longer part of it: the blank after "@ab" is already
// coloured by Main. When a blank follows the open symbol directly, the range colours nothing but
// that symbol.
TEST_F(HighlighterRangeBehaviourTest, CloseOnTermClosesAtTheFirstDelimiter)
{
  AddRange(Main(), QStringLiteral("Attr"), QStringLiteral("@"), QString())->SetCloseOnTerm(true);
  EXPECT_EQ(Tokens(QStringLiteral("@ab cd")),
            (QStringList{QStringLiteral("@/Attr"), QStringLiteral("ab/Attr"), QStringLiteral(" /Main"), QStringLiteral("cd/Main")}));
  EXPECT_EQ(Tokens(QStringLiteral("@ ab")),
            (QStringList{QStringLiteral("@/Attr"), QStringLiteral(" /Main"), QStringLiteral("ab/Main")}));
  // Open at the end of the line: closed before the range is stored.
  Tokens(QStringLiteral("x @"));
  EXPECT_EQ(Last.EndRange, QStringLiteral("Main"));
}

// CloseOnTerm alone would end the range at the first blank. Here the blank after the open symbol
// is passed over, and the semicolon behind it too, so name is still in Attr. The skip is used up
// by then, and the next blank closes the range.
TEST_F(HighlighterRangeBehaviourTest, SkipWhitespaceOnceKeepsTheRangeOverTheBlanksAfterItsOpenSymbol)
{
  TRodiziziRange* range = AddRange(Main(), QStringLiteral("Attr"), QStringLiteral("@"), QString());
  range->SetCloseOnTerm(true);
  range->SetSkipWhitespaceOnce(true);
  EXPECT_EQ(Tokens(QStringLiteral("@ ;name rest")),
            (QStringList{QStringLiteral("@/Attr"), QStringLiteral(" /Attr"), QStringLiteral(";/Attr"), QStringLiteral("name/Attr"),
                         QStringLiteral(" /Main"), QStringLiteral("rest/Main")}));
}

// Unlike the skip that works once, this one holds for the whole range: the blank between a and b
// stays in Attr, and the semicolon, a delimiter that is no blank, closes it.
TEST_F(HighlighterRangeBehaviourTest, SkipWhitespaceLetsOnlyOtherDelimitersClose)
{
  TRodiziziRange* range = AddRange(Main(), QStringLiteral("Attr"), QStringLiteral("@"), QString());
  range->SetCloseOnTerm(true);
  range->SetSkipWhitespace(true);
  EXPECT_EQ(Tokens(QStringLiteral("@a b;c")),
            (QStringList{QStringLiteral("@/Attr"), QStringLiteral("a/Attr"), QStringLiteral(" /Attr"), QStringLiteral("b/Attr"),
                         QStringLiteral(";/Main"), QStringLiteral("c/Main")}));
}

TEST_F(HighlighterRangeBehaviourTest, CloseOnAnyTermClosesAtTheNextToken)
{
  // With CloseOnTerm the word after the open symbol would still belong to Attr. Here the range
  // ends before the next token whatever it is, so ab goes to Main.
  AddRange(Main(), QStringLiteral("Attr"), QStringLiteral("@"), QString())->SetCloseOnAnyTerm(true);
  EXPECT_EQ(Tokens(QStringLiteral("@ab")), (QStringList{QStringLiteral("@/Attr"), QStringLiteral("ab/Main")}));
}

// The blank ends Inner through CloseOnTerm, and the flag then ends Outer as well. The line returns
// to Main although Outer's own close symbol does not occur in it.
TEST_F(HighlighterRangeBehaviourTest, CloseParentLeavesTheEnclosingRangeToo)
{
  TRodiziziRange* outer = AddRange(Main(), QStringLiteral("Outer"), QStringLiteral("<"), QStringLiteral(">"));
  TRodiziziRange* inner = AddRange(*outer, QStringLiteral("Inner"), QStringLiteral("="), QString());
  inner->SetCloseOnTerm(true);
  inner->SetCloseParent(true);
  EXPECT_EQ(Tokens(QStringLiteral("<a=b c")),
            (QStringList{QStringLiteral("</Outer"), QStringLiteral("a/Outer"), QStringLiteral("=/Inner"), QStringLiteral("b/Inner"),
                         QStringLiteral(" /Main"), QStringLiteral("c/Main")}));
}

TEST_F(HighlighterRangeBehaviourTest, AlternativeCloseEndsTheRangeWithoutTakingTheText)
{
  TRodiziziRange* tag = AddRange(Main(), QStringLiteral("Tag"), QStringLiteral("<"), QStringLiteral("/>"));
  // The count makes room first; the two texts are then set by index.
  tag->SetAlternativeCloseArrayCount(2);
  tag->SetAlternativeClose(0, QStringLiteral("?>"));
  tag->SetAlternativeClose(1, QStringLiteral(">"));
  // The alternative ends the range before its text is read, so ">" is tokenized again by the main
  // rules. The range's real close symbol, tried on the following line, is coloured by Tag instead.
  EXPECT_EQ(Tokens(QStringLiteral("<a>b")),
            (QStringList{QStringLiteral("</Tag"), QStringLiteral("a/Tag"), QStringLiteral(">/Main"), QStringLiteral("b/Main")}));
  EXPECT_EQ(Tokens(QStringLiteral("<a/>b")),
            (QStringList{QStringLiteral("</Tag"), QStringLiteral("a/Tag"), QStringLiteral("/>/Tag"),
                         QStringLiteral("b/Main")}));
  // Compared exactly: a different case does not close.
  tag->SetAlternativeClose(1, QStringLiteral("X"));
  Tokens(QStringLiteral("<axb"));
  // The line has a lower-case x where the alternative is an upper-case one, so nothing closes the
  // range and it is still open at the end.
  EXPECT_EQ(Last.EndRange, QStringLiteral("Tag"));
}

// In the first line nothing but blanks comes before the symbol, so the range opens. In the second
// a word precedes it: the symbol is then an ordinary delimiter and the text after it stays in
// Main.
TEST_F(HighlighterRangeBehaviourTest, OpenBeginningOfLineOpensOnlyAfterBlanks)
{
  AddRange(Main(), QStringLiteral("Directive"), QStringLiteral("#"), QString())->SetOpenBeginningOfLine(true);
  Main().Ranges(0)->SetCloseOnEndOfLine(true);
  EXPECT_EQ(Tokens(QStringLiteral("  #if")),
            (QStringList{QStringLiteral(" /Main"), QStringLiteral(" /Main"), QStringLiteral("#/Directive"), QStringLiteral("if/Directive")}));
  EXPECT_EQ(Tokens(QStringLiteral("a #if")),
            (QStringList{QStringLiteral("a/Main"), QStringLiteral(" /Main"), QStringLiteral("#/Main"), QStringLiteral("if/Main")}));
}

TEST_F(HighlighterRangeBehaviourTest, OpenEndOfLineOpensOnlyAtTheEnd)
{
  // In "a<<" nothing follows the symbol, so the range opens and stays open for the next line. In
  // "<<a" the symbol is still read as one token, but it takes the colour of Main and opens
  // nothing.
  AddRange(Main(), QStringLiteral("Here"), QStringLiteral("<<"), QString())->SetOpenEndOfLine(true);
  EXPECT_EQ(Tokens(QStringLiteral("a<<")), (QStringList{QStringLiteral("a/Main"), QStringLiteral("<</Here")}));
  EXPECT_EQ(Last.EndRange, QStringLiteral("Here"));
  EXPECT_EQ(Tokens(QStringLiteral("<<a")), (QStringList{QStringLiteral("<</Main"), QStringLiteral("a/Main")}));
  EXPECT_EQ(Last.EndRange, QStringLiteral("Main"));
}

// The open token grows over the allowed characters that follow, so "$ab1" is one token, and the
// range closes with it. The blank therefore already belongs to Main, and nothing stays open for
// the next line.
TEST_F(HighlighterRangeBehaviourTest, AllowedCharactersExtendTheOpenTokenAndCloseTheRange)
{
  AddRange(Main(), QStringLiteral("Var"), QStringLiteral("$"), QString())
    ->SetAllowedCharacters(CharsOf(QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789")));
  EXPECT_EQ(Tokens(QStringLiteral("$ab1 x")),
            (QStringList{QStringLiteral("$ab1/Var"), QStringLiteral(" /Main"), QStringLiteral("x/Main")}));
  EXPECT_EQ(Last.EndRange, QStringLiteral("Main"));
}

// The full stop and the hyphen are default delimiters and would split this text into five parts.
// With the flag on, words end at the range's own delimiters, which are the closing bracket and the
// blanks that Prepare adds, so "a.b-c" stays whole.
TEST_F(HighlighterRangeBehaviourTest, UseDelimitersForTextMakesWordsEndOnlyAtTheRangesDelimiters)
{
  TRodiziziRange* path = AddRange(Main(), QStringLiteral("Path"), QStringLiteral("["), QStringLiteral("]"));
  path->SetDelimiters(CharsOf(QStringLiteral("]")));
  path->SetUseDelimitersForText(true);
  EXPECT_EQ(Tokens(QStringLiteral("[a.b-c d]")),
            (QStringList{QStringLiteral("[/Path"), QStringLiteral("a.b-c/Path"), QStringLiteral(" /Path"), QStringLiteral("d/Path"),
                         QStringLiteral("]/Path")}));
}

// Once the rules are prepared, a null range stays null through the next SetLine. There are then no
// rules to find words by, so tokens have a length of 1, and the type and the range's attribute
// fall back to unspecified and null.
TEST_F(HighlighterRangeBehaviourTest, WithoutARangeTheLineIsTakenCharacterByCharacter)
{
  Highlighter.SetLine(QString());
  Highlighter.SetRange(nullptr);
  Highlighter.SetLine(QStringLiteral("ab"));
  EXPECT_EQ(Highlighter.TokenLength(), 1);
  Highlighter.Next();
  EXPECT_EQ(Highlighter.TokenPosition(), 1);
  Highlighter.Next();
  EXPECT_TRUE(Highlighter.EndOfLine());
  EXPECT_EQ(Highlighter.Range(), nullptr);
  EXPECT_EQ(Highlighter.TokenType(), Types::ttUnspecified);
  EXPECT_EQ(Highlighter.RangeAttribute(), nullptr);
}

// The main rules have no enclosing range to return to, so closing them at the end of the line must
// leave them current rather than null.
TEST_F(HighlighterRangeBehaviourTest, MainRulesThatCloseOnEndOfLineStayCurrent)
{
  Main().SetCloseOnEndOfLine(true);
  Tokens(QStringLiteral("a"));
  EXPECT_EQ(Last.EndRange, QStringLiteral("Main"));
}

// Colours come from the theme's elements, or from the enclosing range.
TEST(RodiziziHighlighter, UpdateAttributesResolvesElementsAndParentColours)
{
  TRodiziziHighlighter highlighter(nullptr);
  TRodiziziRange& main = *highlighter.MainRules();
  NameMainRules(highlighter);
  TRodiziziRange* text = AddRange(main, QStringLiteral("String"), QStringLiteral("'"), QStringLiteral("'"));
  // The list belongs to the string range, so the parent background asked for below is the string's
  // and not the editor's.
  TRodiziziKeyList* words = AddKeyList(*text, QStringLiteral("Escape"), {QStringLiteral("N")});
  words->Attribute()->SetParentBackground(true);
  // No element with this name is put in the theme, which makes the range fall back on the editor's
  // colours.
  TRodiziziRange* unknown = AddRange(main, QStringLiteral("Missing"), QStringLiteral("`"), QStringLiteral("`"));
  unknown->Attribute()->SetParentForeground(true);

  auto& elements = highlighter.Colors()->Elements();
  // The values are background, font styles, foreground and name, in this order. The main rules
  // take their colours from this element.
  elements[QStringLiteral("Editor")] = {clWhite, {}, clNavy, QStringLiteral("Editor")};
  elements[QStringLiteral("String")] = {clYellow, {fsItalic}, clRed, QStringLiteral("String")};
  elements[QStringLiteral("Escape")] = {clAqua, {fsBold}, clGreen, QStringLiteral("Escape")};
  // Changing the elements does not touch the attributes by itself; this call looks up each
  // attribute's element and then applies the parent flags.
  highlighter.UpdateAttributes();

  EXPECT_EQ(main.Attribute()->Background(), clWhite);
  EXPECT_EQ(text->Attribute()->Foreground(), clRed);
  EXPECT_EQ(text->Attribute()->FontStyles(), TFontStyles{fsItalic});
  EXPECT_EQ(words->Attribute()->Background(), clYellow);  // the string's, not the element's
  EXPECT_EQ(words->Attribute()->Foreground(), clGreen);
  EXPECT_EQ(words->Attribute()->FontStyles(), TFontStyles{fsBold});
  EXPECT_EQ(unknown->Attribute()->Background(), clWhite);  // the editor's, not black
  EXPECT_EQ(unknown->Attribute()->Foreground(), clNavy);
  EXPECT_TRUE(unknown->Attribute()->FontStyles().IsEmpty());
}

// The editor side of the highlighter: a control without a widget.
class TTestOwner : public IRodiziziHighlighterOwner
{
public:
  // The highlighted-line object gets no editor, in keeping with an owner that has no widget.
  TTestOwner() : HighlightLine(nullptr) {}
  void ClearMatchingPair() override { ++MatchingPairClears; }
  // This one does the real work instead of counting, so that a test can see which items are left
  // after a load.
  void ClearHighlightLine() override { HighlightLine.DeleteItemsOnHighlighterLoad(); }
  bool InDesign() const override { return Designing; }
  // The method is const but hands out a pointer through which the colours can be changed, which is
  // why the members below are mutable.
  TRodiziziColors* Colors() const override { return &EditorColors; }
  TRodiziziFonts* Fonts() const override { return &EditorFonts; }
  TRodiziziFontStyles* FontStyles() const override { return &EditorFontStyles; }
  void ClearMinimapBuffer() override { ++MinimapClears; }
  void Invalidate() override { ++Paints; }

  int MatchingPairClears = 0;
  int MinimapClears = 0;
  int Paints = 0;
  bool Designing = false;
  TRodiziziHighlightLine HighlightLine;
  mutable TRodiziziColors EditorColors;
  mutable TRodiziziFonts EditorFonts;
  mutable TRodiziziFontStyles EditorFontStyles;
};

TEST(RodiziziHighlighterColors, ElementsFollowTheControlsColoursAfterAnUpdate)
{
  TTestOwner owner;
  TRodiziziHighlighter highlighter(&owner);
  NameMainRules(highlighter);
  TRodiziziRange* text = AddRange(*highlighter.MainRules(), QStringLiteral("String"), QStringLiteral("'"), QStringLiteral("'"));
  TRodiziziKeyList* words =
    AddKeyList(*highlighter.MainRules(), QStringLiteral("MethodName"), {QStringLiteral("x")}, Types::ttMethodName);
  TRodiziziHighlighterColors& colors = *highlighter.Colors();

  // While the update is open the highlighter reports that it is loading. The owner's colours
  // change in between without telling anybody; EndUpdate carries them into the elements and
  // attributes and asks for one clearing of the minimap and one repaint.
  colors.BeginUpdate();
  EXPECT_TRUE(highlighter.Loading());
  owner.EditorColors.SetEditorStringForeground(clRed);
  owner.EditorColors.SetEditorMethodNameBackground(clYellow);
  owner.EditorFontStyles.SetStringOfCharacters({fsUnderline});
  colors.EndUpdate();
  EXPECT_FALSE(highlighter.Loading());
  EXPECT_EQ(colors.Elements().size(), 20u);
  const TRodiziziHighlighterElement* element = colors.GetElement(QStringLiteral("String"));
  ASSERT_NE(element, nullptr);
  EXPECT_EQ(element->Foreground, clRed);
  EXPECT_EQ(element->FontStyles, TFontStyles{fsUnderline});
  // Element names are looked up with exact case, so a definition has to write them as the theme
  // does.
  EXPECT_EQ(colors.GetElement(QStringLiteral("string")), nullptr);
  EXPECT_EQ(text->Attribute()->Foreground(), clRed);
  EXPECT_EQ(words->Attribute()->Background(), clYellow);
  EXPECT_EQ(highlighter.MainRules()->Attribute()->Foreground(), owner.EditorColors.EditorForeground());
  EXPECT_EQ(owner.MinimapClears, 1);
  EXPECT_EQ(owner.Paints, 1);

  // While the control is designed the elements stay as they were.
  owner.Designing = true;
  owner.EditorColors.SetEditorStringForeground(clBlue);
  // The owner's string colour is blue by now, but in design mode this call leaves the elements
  // alone, so the old red is still there.
  colors.AddElements();
  EXPECT_EQ(colors.GetElement(QStringLiteral("String"))->Foreground, clRed);

  owner.Designing = false;
  // Design mode is off again, so the reset goes all the way: the owner's colours return to those
  // of a new object, the attributes follow, the underline is gone, and a second repaint is asked
  // for.
  colors.SetDefaults();
  EXPECT_EQ(owner.EditorColors.EditorStringForeground(), TRodiziziColors().EditorStringForeground());
  EXPECT_EQ(text->Attribute()->Foreground(), owner.EditorColors.EditorStringForeground());
  EXPECT_TRUE(text->Attribute()->FontStyles().IsEmpty());
  EXPECT_FALSE(highlighter.Loading());
  EXPECT_EQ(owner.Paints, 2);
}

TEST(RodiziziHighlighter, ClearEmptiesTheDefinitionAndTellsTheOwner)
{
  TTestOwner owner;
  owner.HighlightLine.Items().Add()->SetPattern(QStringLiteral("^--"));
  // The two items differ in this option. Clear calls the owner, which deletes the first and keeps
  // this one.
  owner.HighlightLine.Items().Add()->SetOption(hlDeleteOnHighlighterLoad, false);
  TRodiziziHighlighter highlighter(&owner);
  EXPECT_EQ(highlighter.Editor(), &owner);
  NameMainRules(highlighter);
  TRodiziziRange* text = AddRange(*highlighter.MainRules(), QStringLiteral("String"), QStringLiteral("'"), QStringLiteral("'"));
  highlighter.MainRules()->SetDelimiters(CharsOf(QStringLiteral(",")));
  highlighter.SetName(QStringLiteral("SQL"));
  highlighter.MatchingPairs().push_back({QStringLiteral("("), QStringLiteral(")")});
  highlighter.SetCodeFoldingRangeCount(2);
  highlighter.AddKeyChar(ctFoldOpen, QLatin1Char('B'));
  highlighter.AddKeyChar(ctSkipClose, QChar(0x0141));  // only its low 8 bits count
  highlighter.SetMatchingPairHighlight(false);
  // The list of void elements has to be created before anything is added to it. The lookup ignores
  // case, so "BR" finds "br".
  highlighter.CreateCodeFoldingVoidElements();
  highlighter.CodeFoldingVoidElements()->Add(QStringLiteral("br"));
  EXPECT_TRUE(highlighter.InCodeFoldingVoidElements(QStringLiteral("BR")));
  EXPECT_EQ(highlighter.FoldKeyChars(), TRodiziziCharSet{'B'});
  EXPECT_EQ(highlighter.SkipCloseKeyChars(), TRodiziziCharSet{0x41});
  highlighter.ResetRange();
  // The quote leaves the string range current. Clear deletes that range, so it also has to move
  // the current range back to the main rules, or the highlighter would point at a deleted object.
  highlighter.SetLine(QStringLiteral("' open"));
  EXPECT_EQ(highlighter.Range(), text);

  highlighter.Clear();
  EXPECT_EQ(owner.MatchingPairClears, 1);
  ASSERT_EQ(owner.HighlightLine.Items().Count(), 1);
  EXPECT_FALSE(owner.HighlightLine.GetItem(0)->Options().Contains(hlDeleteOnHighlighterLoad));
  EXPECT_EQ(highlighter.MainRules()->RangeCount(), 0);
  EXPECT_EQ(highlighter.Range(), highlighter.MainRules());
  EXPECT_EQ(highlighter.MatchingPairs().size(), 0u);
  EXPECT_EQ(highlighter.CodeFoldingRangeCount(), 0);
  // The two sets do not reset alike: the fold characters go back to a set holding the null
  // character, the skip characters to an empty one.
  EXPECT_EQ(highlighter.FoldKeyChars(), TRodiziziCharSet{0});
  EXPECT_TRUE(highlighter.SkipCloseKeyChars().IsEmpty());
  EXPECT_TRUE(highlighter.MatchingPairHighlight());
  EXPECT_FALSE(highlighter.InCodeFoldingVoidElements(QStringLiteral("br")));
  // The name and the delimiters of the main rules outlast Clear, so whoever loads another
  // definition has to replace them if they should differ.
  EXPECT_EQ(highlighter.Name(), QStringLiteral("SQL"));
  EXPECT_TRUE(highlighter.MainRules()->Delimiters().Contains(','));
}

TEST(RodiziziHighlighter, AssignTakesTheDefinitionTextOnly)
{
  TRodiziziHighlighter source(nullptr);
  TStringList json;
  json.Add(QStringLiteral("{"));
  json.Add(QStringLiteral("}"));
  source.SetJSON(json);
  source.SetName(QStringLiteral("JSON"));
  TRodiziziHighlighter target(nullptr);
  // The text of the definition is copied but the name is not, so a target needs its own name from
  // elsewhere.
  target.Assign(source);
  EXPECT_EQ(target.JSON().ToStringList(), json.ToStringList());
  EXPECT_TRUE(target.Name().isEmpty());
}

TEST(RodiziziHighlighter, YAMLKeysBecomeReservedWordsBeforeEachPrepare)
{
  // These lines try the ways a key can be written: a plain one, an indented one, one whose quoted
  // value has a colon too, one with a bracket in front and a blank before the colon, and a colon
  // alone. They give name:, list:, text: and "inner :", without the bracket, while "a:" in quotes
  // and the lone colon give nothing.
  TRodiziziLines lines;
  lines.Add(QStringLiteral("name: x"));
  lines.Add(QStringLiteral("  list: [a]"));
  lines.Add(QStringLiteral("text: \"a: b\""));
  lines.Add(QStringLiteral("(inner :y"));
  lines.Add(QStringLiteral(":"));
  TRodiziziHighlighter highlighter(nullptr);
  highlighter.SetLines(&lines);
  // The hook keeps references to the highlighter and, through SetLines, to the lines, so both have
  // to live as long as lines are being set.
  highlighter.SetBeforePrepare([&highlighter] { highlighter.PrepareYAMLHighlighter(); });
  highlighter.SetOption(hoExecuteBeforePrepare, true);
  highlighter.ResetRange();
  highlighter.SetLine(QStringLiteral("name: 1"));
  // Preparing the YAML rules switches the option off, so the hook runs once per request and not
  // for each line. That is why the option is set again below before the second run.
  EXPECT_FALSE(highlighter.Options().Contains(hoExecuteBeforePrepare));
  TStringList words;
  highlighter.GetKeywords(&words);
  EXPECT_EQ(words.ToStringList(), (QStringList{QStringLiteral("inner :"), QStringLiteral("list:"), QStringLiteral("name:"),
                                               QStringLiteral("text:")}));
  // The key words include their colon, and a symbol ending in a delimiter counts as it stands, so
  // the token is "name:" and not the bare word.
  EXPECT_EQ(highlighter.GetToken(), QStringLiteral("name:"));
  EXPECT_EQ(highlighter.TokenType(), Types::ttReservedWord);

  // The next run replaces the list instead of adding another.
  lines.Put(lines.IndexOf(QStringLiteral("name: x")), QStringLiteral("other: x"));
  highlighter.SetOption(hoExecuteBeforePrepare, true);
  highlighter.SetLine(QString());
  EXPECT_EQ(highlighter.MainRules()->KeyListCount(), 1);
  EXPECT_EQ(highlighter.MainRules()->KeyLists(0)->KeyList().IndexOf(QStringLiteral("name:")), -1);
}

}  // namespace
