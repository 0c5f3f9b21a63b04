/*
 * Checks the rule objects behind the highlighter, first alone and then through the tokens they
 * give for whole lines. The plain tests build a range on the stack and call Prepare by hand, which
 * turns key words, sets and open symbols into a sorted symbol table and into 256 slots of parsers.
 * The fixture tests instead add rules to a highlighter's main rules and let SetLine do the
 * preparing. Expected tokens are written as the text, a slash and the name of the rule that
 * coloured it, so "A-B/Key" is the text A-B coloured by Key and ";/Main" a semicolon left to the
 * main rules.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Rules.h"

#include "HighlighterTestRules.h"
#include "JSONDataObjectsPrint.h"

#include <gtest/gtest.h>

namespace {

// Assign carries over the name, both colours, the font styles and the two parent flags. Code that
// copies an attribute and still needs its element or escape character has to set them on the
// target itself.
TEST(RodiziziHighlighterAttribute, AssignLeavesElementAndEscapeCharacter)
{
  TRodiziziHighlighterAttribute source(QStringLiteral("Comment"));
  source.SetElement(QStringLiteral("Comment"));
  source.SetEscapeChar(QLatin1Char('\\'));
  source.SetBackground(clYellow);
  source.SetForeground(clRed);
  source.SetFontStyles({fsBold, fsUnderline});
  source.SetParentBackground(true);
  source.SetParentForeground(true);
  TRodiziziHighlighterAttribute target(QStringLiteral("Fresh"));
  // The defaults are checked before Assign, so that the values found afterwards can only have come
  // from the source.
  EXPECT_EQ(target.Background(), clNone);
  EXPECT_EQ(target.Foreground(), clNone);
  EXPECT_TRUE(target.EscapeChar().isNull());
  target.Assign(source);
  EXPECT_EQ(target.Name(), QStringLiteral("Comment"));
  EXPECT_EQ(target.Background(), clYellow);
  EXPECT_EQ(target.Foreground(), clRed);
  EXPECT_EQ(target.FontStyles(), (TFontStyles{fsBold, fsUnderline}));
  EXPECT_TRUE(target.ParentBackground());
  EXPECT_TRUE(target.ParentForeground());
  EXPECT_TRUE(target.Element().isEmpty());
  EXPECT_TRUE(target.EscapeChar().isNull());
}

TEST(RodiziziHighlighterRules, FixedDelimiterSets)
{
  const TRodiziziCharSet delimiters = DefaultDelimiters();
  // ASCII has 32 punctuation characters and the set holds 31 of them: the underscore is left out,
  // so a name such as a_b stays one word.
  EXPECT_EQ(delimiters.Count(), 31u);
  EXPECT_EQ(delimiters, CharsOf(QStringLiteral("!\"#$%&'()*+,-./:;<=>?@[\\]^`{|}~")));
  // The length 6 must be passed because the string begins with a null character; without it the
  // conversion would stop there and give an empty string.
  EXPECT_EQ(BlankDelimiters(), CharsOf(QString::fromUtf16(u"\0\t\n\r\x1a ", 6)));
  // This character is U+0121, whose low byte is the code of the exclamation mark. A lookup that
  // cut the character to 8 bits would wrongly find it in the set.
  EXPECT_FALSE(CharInSet(QChar(0x100 + '!'), delimiters));
}

// A multi-token shares one attribute and one break type among several symbols, and a token made
// from it picks one symbol by index. Here index 1 was CASE by then, so the token has that text
// together with the shared attribute and btAny.
TEST(RodiziziHighlighterRules, TokensAndMultiTokens)
{
  TRodiziziHighlighterAttribute attribute(QStringLiteral("a"));
  TRodiziziMultiToken multi(&attribute);
  multi.SetBreakType(btAny);
  multi.AddSymbol(QStringLiteral("begin"));
  multi.AddSymbol(QStringLiteral("case"));
  multi.SetSymbol(1, QStringLiteral("CASE"));
  TRodiziziToken token(multi, 1);
  EXPECT_EQ(token.Symbol(), QStringLiteral("CASE"));
  EXPECT_EQ(token.Attribute(), &attribute);
  EXPECT_EQ(token.BreakType(), btAny);
  TRodiziziRange rule{QString(), QString()};
  // The rule is a local object, so the token merely points at it. The copy made next takes the
  // symbol but not this link, and therefore opens nothing.
  token.SetOpenRule(&rule);
  TRodiziziToken copy(token);
  EXPECT_EQ(copy.Symbol(), QStringLiteral("CASE"));
  EXPECT_EQ(copy.OpenRule(), nullptr);
  multi.DeleteSymbol(0);
  EXPECT_EQ(multi.SymbolCount(), 1);
  multi.Clear();
  EXPECT_EQ(multi.SymbolCount(), 0);
  // Clear drops the symbols and leaves the break type as it was set.
  EXPECT_EQ(multi.BreakType(), btAny);
}

TEST(RodiziziHighlighterRules, NodeListsFindTheLatestNode)
{
  TRodiziziToken first, second;
  TRodiziziTokenNodeList list;
  list.AddNode(std::make_unique<TRodiziziTokenNode>(QLatin1Char('x'), &first, btAny));
  list.AddNode(std::make_unique<TRodiziziTokenNode>(QLatin1Char('x'), &second, btTerm));
  // Both nodes stand for x, and the search gives the one added last. Replacing index 1 with a node
  // for y uncovers the first again, while the count stays 2 because SetNode replaces and does not
  // insert.
  EXPECT_EQ(list.FindNode(QLatin1Char('x'))->Token(), &second);
  EXPECT_EQ(list.FindNode(QLatin1Char('y')), nullptr);
  list.SetNode(1, std::make_unique<TRodiziziTokenNode>(QLatin1Char('y')));
  EXPECT_EQ(list.FindNode(QLatin1Char('x'))->Token(), &first);
  EXPECT_EQ(list.GetCount(), 2);
}

TEST(RodiziziHighlighterRules, SymbolTableIsSortedByCodeUnitAndUnique)
{
  TRodiziziRange range{QString(), QString()};
  // By code unit B is 0x42, a is 0x61 and b is 0x62, so the table ends up as B, a, b whatever the
  // order of adding. The second b is a duplicate and leaves the count at 3. The search compares
  // exactly, which is why A is not found beside a.
  for (const char* symbol : {"b", "B", "a", "b"})
  {
    auto token = std::make_unique<TRodiziziToken>();
    token->SetSymbol(QString::fromLatin1(symbol));
    range.AddToken(token);
  }
  ASSERT_EQ(range.TokenCount(), 3);
  EXPECT_EQ(range.Tokens(0)->Symbol(), QStringLiteral("B"));
  EXPECT_EQ(range.Tokens(2)->Symbol(), QStringLiteral("b"));
  EXPECT_EQ(range.FindToken(QStringLiteral("a")), range.Tokens(1));
  EXPECT_EQ(range.FindToken(QStringLiteral("A")), nullptr);
}

// A range made from empty strings still has one symbol each for opening and closing, namely the
// empty one. Prepare enters it in the symbol table with its range as the open rule, but no slot
// may get a parser from it, since an empty symbol has no first character to choose a slot by.
TEST(RodiziziHighlighterRules, EmptySymbolsOpenNothing)
{
  TRodiziziRange main{QString(), QString()};
  main.SetParent(&main);
  auto sub = std::make_unique<TRodiziziRange>(QString(), QString());
  EXPECT_EQ(sub->OpenToken().SymbolCount(), 1);
  EXPECT_EQ(sub->CloseToken().SymbolCount(), 1);
  main.AddRange(std::move(sub));
  main.Prepare();
  EXPECT_EQ(main.TokenCount(), 1);
  EXPECT_EQ(main.Tokens(0)->OpenRule(), main.Ranges(0));
  // The cast gives null both for an empty slot and for a slot holding some other kind of object,
  // so the loop checks just that no parser was made.
  for (int slot = 0; slot < 256; ++slot)
    EXPECT_EQ(dynamic_cast<TRodiziziParser*>(main.SymbolList(slot)), nullptr) << slot;
}

TEST(RodiziziHighlighterRules, PrepareAddsTheBlankDelimitersEverywhere)
{
  TRodiziziRange main{QString(), QString()};
  // The sub-range is added before the comma is set and is given no comma itself, so finding it
  // there shows that the main range passes its delimiters down. Prepare then adds the blank
  // delimiters to both.
  AddRange(main, QStringLiteral("Sub"), QStringLiteral("'"), QStringLiteral("'"));
  main.SetDelimiters(CharsOf(QStringLiteral(",")));
  main.Prepare();
  for (const TRodiziziRange* range : {&main, main.Ranges(0)})
    EXPECT_EQ(range->Delimiters(), CharsOf(QStringLiteral(",")) + BlankDelimiters());
  EXPECT_TRUE(main.Prepared());
  EXPECT_TRUE(main.Ranges(0)->Prepared());
  // Reset works down the tree as Prepare does, clearing the sub-range's prepared state and
  // emptying the slots.
  main.Reset();
  EXPECT_FALSE(main.Ranges(0)->Prepared());
  EXPECT_EQ(main.SymbolList(','), nullptr);
}

// Each case: the rules, then lines whose tokens the main rules give.
class HighlighterSymbolTest : public ::testing::Test
{
protected:
  // There is no owner, so these tests need no editor. The main rules are named here because the
  // "/Main" part of the expected tokens relies on it.
  HighlighterSymbolTest() : Highlighter(nullptr) { NameMainRules(Highlighter); }

  QStringList Tokens(const QString& ALine)
  {
    // A range left open by an earlier line would otherwise colour the start of this one, so each
    // call begins in the main rules.
    Highlighter.ResetRange();
    return TokenizeLine(Highlighter, ALine).Tokens;
  }

  TRodiziziRange& Main() { return *Highlighter.MainRules(); }

  TRodiziziHighlighter Highlighter;
};

// In "A-BC" the path through the tree reaches A-B, but C follows and is no delimiter, so the match
// is refused. The shorter A is not tried after that, although a hyphen follows it, and A comes out
// plain. In "A-x" the path ends at A itself, the hyphen after it counts as a delimiter, and A is a
// key word.
TEST_F(HighlighterSymbolTest, OnlyTheLongestSymbolOnThePathIsTried)
{
  AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("A"), QStringLiteral("A-B")});
  EXPECT_EQ(Tokens(QStringLiteral("A-BC")),
            (QStringList{QStringLiteral("A/Main"), QStringLiteral("-/Main"), QStringLiteral("BC/Main")}));
  EXPECT_EQ(Tokens(QStringLiteral("A-B;")), (QStringList{QStringLiteral("A-B/Key"), QStringLiteral(";/Main")}));
  EXPECT_EQ(Tokens(QStringLiteral("A;")), (QStringList{QStringLiteral("A/Key"), QStringLiteral(";/Main")}));
  EXPECT_EQ(Tokens(QStringLiteral("A-x")), (QStringList{QStringLiteral("A/Key"), QStringLiteral("-/Main"), QStringLiteral("x/Main")}));
}

TEST_F(HighlighterSymbolTest, ASlotsTreeHoldsEveryWordOfItsSlotWhenFirstAskedFor)
{
  AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("AB"), QStringLiteral("AC"), QStringLiteral("ACE"), QStringLiteral("B")});
  // An empty line is enough to prepare the rules, which fills the slots that are looked at next.
  Highlighter.SetLine(QString());
  auto* parser = dynamic_cast<TRodiziziParser*>(Main().SymbolList('A'));
  ASSERT_NE(parser, nullptr);
  const TRodiziziTokenNode* head = parser->HeadNode();
  ASSERT_NE(head, nullptr);
  // The head stands for the slot's letter A, so its children are the second letters B and C. ACE
  // hangs below C as its one child, and the word B is missing here because it belongs to another
  // slot.
  ASSERT_EQ(head->NextNodes().GetCount(), 2);
  const TRodiziziTokenNode* c = head->NextNodes().FindNode(QLatin1Char('C'));
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->Token()->Symbol(), QStringLiteral("AC"));
  ASSERT_EQ(c->NextNodes().GetCount(), 1);
  EXPECT_EQ(c->NextNodes().GetNode(0)->Token()->Symbol(), QStringLiteral("ACE"));
  EXPECT_EQ(Tokens(QStringLiteral("ace ab b")),
            (QStringList{QStringLiteral("ace/Key"), QStringLiteral(" /Main"), QStringLiteral("ab/Key"), QStringLiteral(" /Main"),
                         QStringLiteral("b/Key")}));
}

// Reset comes between a Prepare and the first real line, and a second list is added after it. The
// key lists themselves survive the reset, so the old word and the new one must both be found on
// the next line.
TEST_F(HighlighterSymbolTest, AResetBeforeAnyLineDropsTheWordsNotYetInATree)
{
  AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("AB")});
  Highlighter.SetLine(QString());
  Main().Reset();
  AddKeyList(Main(), QStringLiteral("Other"), {QStringLiteral("AC")});
  EXPECT_EQ(Tokens(QStringLiteral("ab ac")),
            (QStringList{QStringLiteral("ab/Key"), QStringLiteral(" /Main"), QStringLiteral("ac/Other")}));
}

TEST_F(HighlighterSymbolTest, SymbolsEndingInTheDigitZeroAreNeverFound)
{
  // X1 differs from X0 in its last character alone and is found, which shows that the ending
  // decides and not the presence of a digit.
  AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("0"), QStringLiteral("X0"), QStringLiteral("X1")});
  EXPECT_EQ(Tokens(QStringLiteral("0;X0;X1;")),
            (QStringList{QStringLiteral("0/Main"), QStringLiteral(";/Main"), QStringLiteral("X0/Main"), QStringLiteral(";/Main"),
                         QStringLiteral("X1/Key"), QStringLiteral(";/Main")}));
}

// A symbol ending in a letter needs a delimiter behind it. These two end in a delimiter
// themselves, so "x(" counts although y follows directly, and "->" although z does.
TEST_F(HighlighterSymbolTest, ASymbolEndingInADelimiterCountsAnywhere)
{
  AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("x("), QStringLiteral("->")});
  EXPECT_EQ(Tokens(QStringLiteral("x(y->z")),
            (QStringList{QStringLiteral("x(/Key"), QStringLiteral("y/Main"), QStringLiteral("->/Key"), QStringLiteral("z/Main")}));
}

// In ordinal order BEGIN comes before Begin, since E is 0x45 and e is 0x65. The table compares
// exactly and keeps both, but in the case-insensitive tree they are the same word, and the later
// entry takes it.
TEST_F(HighlighterSymbolTest, SameWordInTwoKeyListsBelongsToTheLaterInOrdinalOrder)
{
  TRodiziziKeyList* upper = AddKeyList(Main(), QStringLiteral("Upper"), {QStringLiteral("BEGIN")});
  AddKeyList(Main(), QStringLiteral("Mixed"), {QStringLiteral("Begin")});
  EXPECT_EQ(Tokens(QStringLiteral("begin")), (QStringList{QStringLiteral("begin/Mixed")}));
  EXPECT_EQ(Main().TokenCount(), 2);
  // Within one key list the comparison ignores case, so Begin counts as a duplicate of BEGIN and
  // the list keeps one word.
  upper->KeyList().Add(QStringLiteral("Begin"));
  EXPECT_EQ(upper->KeyList().Count(), 1);
}

// The symbols arrive as IF from the range, then ZED, ALPHA, IF, MID, ALPHA and finally MID, BETA.
// Repeats do not add entries, which leaves five, but a later list takes over the colour: MID goes
// to Second, and IF, entered by Block, goes to First.
TEST_F(HighlighterSymbolTest, KeyListWordsJoinTheSymbolTableOnceEachInOrder)
{
  AddRange(Main(), QStringLiteral("Block"), QStringLiteral("IF"), QStringLiteral("END"));
  AddKeyList(Main(), QStringLiteral("First"),
             {QStringLiteral("ZED"), QStringLiteral("ALPHA"), QStringLiteral("IF"), QStringLiteral("MID"), QStringLiteral("ALPHA")});
  AddKeyList(Main(), QStringLiteral("Second"), {QStringLiteral("MID"), QStringLiteral("BETA")});
  EXPECT_EQ(Tokens(QStringLiteral("zed beta mid")),
            (QStringList{QStringLiteral("zed/First"), QStringLiteral(" /Main"), QStringLiteral("beta/Second"), QStringLiteral(" /Main"),
                         QStringLiteral("mid/Second")}));
  QStringList symbols;
  for (int i = 0; i < Main().TokenCount(); ++i)
    symbols << Main().Tokens(i)->Symbol();
  EXPECT_EQ(symbols, (QStringList{QStringLiteral("ALPHA"), QStringLiteral("BETA"), QStringLiteral("IF"), QStringLiteral("MID"),
                                  QStringLiteral("ZED")}));
  for (const QString& symbol : symbols)
    EXPECT_NE(Main().FindToken(symbol), nullptr) << symbol.toStdString();
  EXPECT_EQ(Main().FindToken(QStringLiteral("IF"))->Attribute()->Name(), QStringLiteral("First"));
}

// Colour and open rule of a symbol are separate. The key list replaces the colour of IF, while the
// link to Block stays, so the text after it is in Block and remains there because END does not
// come.
TEST_F(HighlighterSymbolTest, ALaterKeyListColoursAnOpenSymbolThatStillOpens)
{
  AddRange(Main(), QStringLiteral("Block"), QStringLiteral("IF"), QStringLiteral("END"));
  AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("IF")});
  Highlighter.ResetRange();
  const TTokenizedLine line = TokenizeLine(Highlighter, QStringLiteral("if x"));
  EXPECT_EQ(line.Tokens, (QStringList{QStringLiteral("if/Key"), QStringLiteral(" /Block"), QStringLiteral("x/Block")}));
  EXPECT_EQ(line.EndRange, QStringLiteral("Block"));
}

// The second range replaces the open rule of the shared symbol but not its colour. That is why ">"
// is plain text here: the open range is Second, and "]" is what closes it.
TEST_F(HighlighterSymbolTest, TwoRangesWithOneOpenSymbolOpenTheLaterWithTheFirstsColour)
{
  AddRange(Main(), QStringLiteral("First"), QStringLiteral("<"), QStringLiteral(">"));
  AddRange(Main(), QStringLiteral("Second"), QStringLiteral("<"), QStringLiteral("]"));
  Highlighter.ResetRange();
  const TTokenizedLine line = TokenizeLine(Highlighter, QStringLiteral("<a>]"));
  EXPECT_EQ(line.Tokens,
            (QStringList{QStringLiteral("</First"), QStringLiteral("a/Second"), QStringLiteral(">/Second"), QStringLiteral("]/Second")}));
  EXPECT_EQ(line.EndRange, QStringLiteral("Main"));
}

TEST_F(HighlighterSymbolTest, CaseSensitiveRangesCompareExactly)
{
  Main().SetCaseSensitive(true);
  AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("Select")});
  EXPECT_EQ(Tokens(QStringLiteral("Select select")),
            (QStringList{QStringLiteral("Select/Key"), QStringLiteral(" /Main"), QStringLiteral("select/Main")}));
}

// Folding happens in two places, for a whole symbol when the tree is built and for single
// characters of the line. A word is found when both give the same letters, as they do for plain
// English ones.
TEST_F(HighlighterSymbolTest, CaseInsensitiveRangesFoldCharactersAndSymbolsApart)
{
  AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("CAF\u00e9"), QStringLiteral("\u015fi\u015f")});
  // The tree holds É; the line's é is not folded by the character function.
  EXPECT_EQ(Tokens(QStringLiteral("CAF\u00e9;")), (QStringList{QStringLiteral("CAF\u00e9/Main"), QStringLiteral(";/Main")}));
  // Ş takes the slot of S, but the rest of the symbol is upper-cased as a string (ş to
  // Ş) while the line's ş folds to S: never found, and the word splits at code 256.
  EXPECT_EQ(Tokens(QStringLiteral("\u015fi\u015f;")),
            (QStringList{QStringLiteral("\u015f/Main"), QStringLiteral("i/Main"), QStringLiteral("\u015f/Main"), QStringLiteral(";/Main")}));
}

TEST_F(HighlighterSymbolTest, SetsOfLowerCaseLettersAloneNeverRegisterInACaseInsensitiveRange)
{
  // The Hex set of the next test holds its letters in both cases and is found in the same kind of
  // range.
  AddSet(Main(), QStringLiteral("Lower"), QStringLiteral("abc"));
  Highlighter.SetLine(QString());
  for (int slot = 0; slot < 256; ++slot)
    EXPECT_EQ(dynamic_cast<TRodiziziParser*>(Main().SymbolList(slot)), nullptr) << slot;
  EXPECT_EQ(Tokens(QStringLiteral("abc;")), (QStringList{QStringLiteral("abc/Main"), QStringLiteral(";/Main")}));
}

// A delimiter that belongs to one of the sets does not end a match. Hex reads BEEF and stops at
// the full stop, which is in Ident, so Hex is refused and Ident takes BEEF.x up to the blank. ACE
// ends at a blank, so Hex, the first set, wins. In "fg" Hex stops at g, no delimiter, and Ident
// takes both letters.
TEST_F(HighlighterSymbolTest, SetsAreTriedInOrderAndEndBeforeADelimiterOutsideThem)
{
  AddSet(Main(), QStringLiteral("Hex"), QStringLiteral("0123456789ABCDEFabcdef"));
  AddSet(Main(), QStringLiteral("Ident"), QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz.:"));
  EXPECT_EQ(Tokens(QStringLiteral("BEEF.x ACE fg")),
            (QStringList{QStringLiteral("BEEF.x/Ident"), QStringLiteral(" /Main"), QStringLiteral("ACE/Hex"), QStringLiteral(" /Main"),
                         QStringLiteral("fg/Ident")}));
  auto* parser = dynamic_cast<TRodiziziParser*>(Main().SymbolList('B'));
  ASSERT_NE(parser, nullptr);
  EXPECT_EQ(parser->HeadNode(), nullptr);
  // b folds to B: the sets are appended a second time for it.
  EXPECT_EQ(parser->Sets().size(), 4u);
}

TEST_F(HighlighterSymbolTest, AnEscapeCharacterBeforeASymbolHidesIt)
{
  TRodiziziKeyList* keys = AddKeyList(Main(), QStringLiteral("Key"), {QStringLiteral("$x")});
  // The escape character is set on the key list's attribute, not on the range's. The second "$x"
  // follows a backslash, so it comes out as plain text in one piece.
  keys->Attribute()->SetEscapeChar(QLatin1Char('\\'));
  EXPECT_EQ(Tokens(QStringLiteral("$x \\$x")),
            (QStringList{QStringLiteral("$x/Key"), QStringLiteral(" /Main"), QStringLiteral("\\/Main"), QStringLiteral("$x/Main")}));
}

TEST(RodiziziHighlighterRules, ClearKeepsDelimitersAllowedCharactersAndAlternativeClose)
{
  TRodiziziRange main{QString(), QString()};
  main.SetParent(&main);
  AddRange(main, QStringLiteral("Sub"), QStringLiteral("("), QStringLiteral(")"));
  AddKeyList(main, QStringLiteral("Key"), {QStringLiteral("X")});
  AddSet(main, QStringLiteral("Set"), QStringLiteral("1"));
  main.SetDelimiters(CharsOf(QStringLiteral(";")));
  main.SetAllowedCharacters(CharsOf(QStringLiteral("ab")));
  main.SetAlternativeCloseArrayCount(1);
  main.SetAlternativeClose(0, QStringLiteral("?>"));
  main.SetCaseSensitive(true);
  main.SetCloseOnTerm(true);
  main.SetUseDelimitersForText(true);
  // Preparing first gives Clear a filled symbol table and a set flag to undo, not just the rules.
  main.Prepare();
  main.Clear();
  // Counts cannot be negative, so a sum of zero means that each of the four is zero.
  EXPECT_EQ(main.RangeCount() + main.KeyListCount() + main.SetCount() + main.TokenCount(), 0);
  EXPECT_EQ(main.OpenToken().SymbolCount(), 0);
  EXPECT_FALSE(main.Prepared());
  EXPECT_FALSE(main.CloseOnTerm());
  // Prepare has already added the blank delimiters to this set, so the test asks for the semicolon
  // instead of comparing the whole set.
  EXPECT_TRUE(main.Delimiters().Contains(';'));
  EXPECT_EQ(main.AllowedCharacters(), CharsOf(QStringLiteral("ab")));
  EXPECT_EQ(main.AlternativeCloseArray(), QStringList{QStringLiteral("?>")});
  EXPECT_TRUE(main.CaseSensitive());
  EXPECT_TRUE(main.UseDelimitersForText());
}

TEST(RodiziziHighlighterRules, ClearReservedWordsRemovesOnlyReservedWordLists)
{
  TRodiziziRange main{QString(), QString()};
  // The two reserved word lists stand on either side of the one to keep, so removing by index has
  // to cope with the shift after a deletion. The survivor must still have main as its parent.
  AddKeyList(main, QStringLiteral("R1"), {QStringLiteral("A")});
  AddKeyList(main, QStringLiteral("Other"), {QStringLiteral("B")}, Types::ttSymbol);
  AddKeyList(main, QStringLiteral("R2"), {QStringLiteral("C")});
  main.ClearReservedWords();
  ASSERT_EQ(main.KeyListCount(), 1);
  EXPECT_EQ(main.KeyLists(0)->Attribute()->Name(), QStringLiteral("Other"));
  EXPECT_EQ(main.KeyLists(0)->Parent(), &main);
}

}  // namespace
