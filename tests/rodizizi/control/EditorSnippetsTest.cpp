/*
 * Checks where completion proposals come from and how snippets are put into the text. Words of the
 * text, highlighter keywords and snippets are appended in turn to one item list, where an item
 * that is already present is skipped; the tests compare that list as "keyword/description"
 * strings. The snippet tests add items to an editor, insert them directly or by key press, and
 * then compare text, caret and selection. Skip regions, keywords, tab options and snippets must be
 * in place before the call that uses them.
 */
#include "EditorFixture.h"
#include "EditorKeys.h"

#include "tests/support/CaseName.h"
#include "platform/StringList.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.SkipRegions.h"

#include <gtest/gtest.h>

namespace {

// Returns the item held in the editor's own snippet list, not a copy, so callers can go on to set
// a description, shortcut or trigger on it.
TRodiziziCompletionProposalSnippetItem& AddSnippet(TCustomRodizizi& AEditor, const QString& AKeyword,
                                                   const QStringList& ALines)
{
  TRodiziziCompletionProposalSnippetItem& item = *AEditor.CompletionProposal()->Snippets()->Items()->Add();
  item.SetKeyword(AKeyword);
  item.SetSnippet(ALines);
  return item;
}

// Joins keyword and description with a slash so that one string comparison covers both. An item
// without a description keeps the slash, as in "x1/".
QStringList Keywords(const TRodiziziCompletionProposalItems& AItems)
{
  QStringList result;
  for (int i = 0; i < AItems.Count(); ++i)
    result << AItems.Items(i).Keyword + QLatin1Char('/') + AItems.Items(i).Description;
  return result;
}

// The regions belong to the highlighter. A single-line comment has no closing mark, so its close
// string is empty and the region runs to the end of the line.
void AddRegion(TCustomRodizizi& AEditor, const char* AOpen, const char* AClose, TRodiziziSkipRegionItemType AType)
{
  AEditor.Highlighter()->CompletionProposalSkipRegions()->Add(QString::fromLatin1(AOpen), QString::fromLatin1(AClose))
    ->SetRegionType(AType);
}

}  // namespace

// The words of the text

struct TTextWordsCase
{
  const char* Name;
  QString Text;
  QStringList Expected;
};

class CompletionSourcesText : public ::testing::TestWithParam<TTextWordsCase>
{
};

TEST_P(CompletionSourcesText, ListsIdentifiersOutsideStringsAndComments)
{
  TEditorFixture f;
  AddRegion(*f.Editor, "--", "", ritSingleLineComment);
  AddRegion(*f.Editor, "/*", "*/", ritMultiLineComment);
  AddRegion(*f.Editor, "'", "'", ritSingleLineString);
  f.Editor->SetText(GetParam().Text);
  TRodiziziCompletionProposalItems items;
  // With false the items carry no description, so only the words themselves decide what counts as
  // a duplicate.
  f.Editor->AddItemsParsedFromText(items, false);
  EXPECT_EQ(Keywords(items), GetParam().Expected);
}

// A word needs at least two characters and may not start with a digit: in "x1 x 1a _a b2c x1" the
// lone x and 1a drop out, and the second x1 is a duplicate. An open region hides every other
// opener, so the quote in "it's" starts no string. A region also splits words, which makes nn'x'oo
// two of them.
INSTANTIATE_TEST_SUITE_P(
  Words, CompletionSourcesText,
  ::testing::Values(
    TTextWordsCase{"IdentifiersOfTwoOrMoreCharacters", "x1 x 1a _a b2c x1", {"x1/", "_a/", "b2c/"}},
    TTextWordsCase{"NumbersAreNoWords", "1ab 12.5e10 x_2", {"x_2/"}},
    TTextWordsCase{"StringsAndCommentsAreSkipped", "select aa -- bb cc\n'dd ee' ff", {"select/", "aa/", "ff/"}},
    TTextWordsCase{"MultiLineCommentSpansLines", "gg /* hh\nii\njj */ kk\nll", {"gg/", "kk/", "ll/"}},
    TTextWordsCase{"QuoteInsideACommentOpensNothing", "/* it's */ mm", {"mm/"}},
    TTextWordsCase{"WordEndsWhereARegionOpens", "nn'x'oo", {"nn/", "oo/"}},
    TTextWordsCase{"CaseMatters", "Abc abc ABC", {"Abc/", "abc/", "ABC/"}},
    TTextWordsCase{"NonAsciiLettersEndAWord", QStringLiteral("ab\u00e9cd"), {"ab/", "cd/"}}),
  TCaseName());

// Keywords, snippets and descriptions

TEST(CompletionSources, DescriptionsTellTheSourcesApart)
{
  TEditorFixture f;
  TStringList keywords;
  // Of these, "a" is too short and "1st" and "#x" start with characters that cannot begin a word,
  // so three keywords are left. Accented letters are accepted here, although they end a word when
  // the text is parsed.
  for (const char* keyword : {"SELECT", "a", "1st", "#x", "_id", "\u00e9t\u00e9"})
    keywords.Add(QString::fromUtf8(keyword));
  // The highlighter keeps its keywords sorted without case.
  f.Editor->Highlighter()->AddKeywords(keywords);
  AddSnippet(*f.Editor, QStringLiteral("loop"), {QStringLiteral("for")});
  AddSnippet(*f.Editor, QStringLiteral("sel"), {QStringLiteral("select")}).SetDescription(QStringLiteral("Query"));
  f.Editor->SetText(QStringLiteral("select foo"));

  TRodiziziCompletionProposalItems items;
  f.Editor->AddItemsParsedFromText(items, true);
  f.Editor->AddHighlighterKeywordItems(items, true);
  f.Editor->AddSnippetItems(items, true);
  // The description is part of an item's identity, so "select" appears once as text and once as
  // keyword. SELECT is listed in lower case because that is the keyword case in force until it is
  // changed below. A snippet's own description, "Query", replaces the general "Snippet".
  EXPECT_EQ(Keywords(items), QStringList({"select/Text", "foo/Text", "_id/Keyword", "select/Keyword",
                                          QStringLiteral("\u00e9t\u00e9/Keyword"), "loop/Snippet", "sel/Query"}));
  // The index leads from a proposal back to its entry in the snippet list, counted from zero;
  // items from other sources carry -1.
  EXPECT_EQ(items.Items(5).SnippetIndex, 0);
  EXPECT_EQ(items.Items(6).SnippetIndex, 1);
  EXPECT_EQ(items.Items(0).SnippetIndex, -1);

  items.Clear();
  f.Editor->AddItemsParsedFromText(items, false);
  f.Editor->AddHighlighterKeywordItems(items, false);
  // Without descriptions the keyword "select" equals the word already taken from the text and is
  // left out.
  EXPECT_EQ(Keywords(items), QStringList({"select/", "foo/", "_id/", QStringLiteral("\u00e9t\u00e9/")}));

  // Another case makes another item.
  items.Clear();
  f.Editor->CompletionProposal()->SetKeywordCase(kcUpperCase);
  f.Editor->AddItemsParsedFromText(items, false);
  f.Editor->AddHighlighterKeywordItems(items, false);
  // The case setting applies to keywords and not to words of the text, so "select" and "SELECT" no
  // longer match and both are listed.
  EXPECT_EQ(Keywords(items), QStringList({"select/", "foo/", "_ID/", "SELECT/", QStringLiteral("\u00c9T\u00c9/")}));
  items.Clear();
  f.Editor->CompletionProposal()->SetKeywordCase(kcSentenceCase);
  f.Editor->AddHighlighterKeywordItems(items, false);
  // Sentence case raises the first character only; the underscore has no upper case, so "_id"
  // stays as it is.
  EXPECT_EQ(Keywords(items), QStringList({"_id/", "Select/", QStringLiteral("\u00c9t\u00e9/")}));
}

TEST(CompletionSources, DuplicatesCompareTrimmedAndWithCase)
{
  TRodiziziCompletionProposalItems items;
  items.Add({QStringLiteral("foo"), QStringLiteral("Text"), -1});
  const struct
  {
    QString Keyword;
    QString Description;
    // Spaces and tabs around either string are ignored, but letter case counts, and so does an
    // empty description, which does not match "Text".
    bool Contained;
  } cases[] = {{"foo", "Text", true},  {" foo\t", "Text ", true}, {"Foo", "Text", false},
               {"foo", "Keyword", false}, {"foo", "", false}};
  for (const auto& c : cases)
    EXPECT_EQ(TCustomRodizizi::ContainsCompletionItem(items, {c.Keyword, c.Description, -1}), c.Contained)
      << c.Keyword.toStdString() << "/" << c.Description.toStdString();
}

// Snippet insertion

struct TSnippetCase
{
  const char* Name;
  QString Text;
  TRodiziziTextPosition At;
  QStringList Snippet;
  bool TabsToSpaces;
  QString Expected;
  TRodiziziTextPosition Caret;
};

class SnippetInsertion : public ::testing::TestWithParam<TSnippetCase>
{
};

TEST_P(SnippetInsertion, ReplacesTheWordAndIndentsLaterLines)
{
  const TSnippetCase& c = GetParam();
  TEditorFixture f;
  f.Editor->Tabs()->SetWidth(4);
  f.Editor->Tabs()->SetOption(toTabsToSpaces, c.TabsToSpaces);
  f.Editor->SetText(c.Text);
  const TRodiziziCompletionProposalSnippetItem& item = AddSnippet(*f.Editor, QStringLiteral("s"), c.Snippet);
  // The position picks the word to replace; the snippet's keyword "s" appears in none of the texts
  // and plays no part.
  f.Editor->InsertSnippet(&item, c.At);
  EXPECT_EQ(f.Editor->Text(), c.Expected);
  EXPECT_EQ(f.Editor->TextPosition(), c.Caret);
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  // One undo must bring back the original text, so removing the word and inserting all lines have
  // to form a single undo step.
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), c.Text);
}

// Later lines repeat the indent of the first. Two tabs of width 4 become eight spaces, so the
// caret after "end" is at 8 + 3 + 1 = 12; with tabs kept it is at 2 + 3 + 1 = 6. The first line
// keeps its tabs either way, since text before the word is not touched. With nothing selected,
// {SelectedText} yields the word being replaced, and placeholders that are unknown or not closed
// stay as literal text.
INSTANTIATE_TEST_SUITE_P(
  Snippets, SnippetInsertion,
  ::testing::Values(
    TSnippetCase{"SelectedTextIsTheWord", "foo bar", {2, 0}, {"{SelectedText}X"}, true, "fooX bar", {5, 0}},
    TSnippetCase{"CurrentWordAndText", "ab", {1, 0}, {"[{CurrentWord}|{Text}]"}, true, "[ab|ab]", {8, 0}},
    TSnippetCase{"UnknownAndUnbalancedPlaceholdersStay", "ab", {1, 0}, {"{Other}{Selected"}, true,
                 "{Other}{Selected", {17, 0}},
    TSnippetCase{"BlankPositionReplacesThatCharacter", "a  b", {2, 0}, {"Z"}, true, "aZ b", {3, 0}},
    TSnippetCase{"ThreeLinesAfterTwoTabsKeepTabs", "\t\tfoo", {3, 0}, {"begin", "x;", "end"}, false,
                 "\t\tbegin\n\t\tx;\n\t\tend", {6, 2}},
    TSnippetCase{"ThreeLinesAfterTwoTabsAsSpaces", "\t\tfoo", {3, 0}, {"begin", "x;", "end"}, true,
                 "\t\tbegin\n        x;\n        end", {12, 2}},
    TSnippetCase{"TrailingLineBreakIsDropped", "foo", {1, 0}, {"a", ""}, true, "a", {2, 0}},
    TSnippetCase{"EmptySnippetRemovesTheWord", "x foo y", {3, 0}, {}, true, "x  y", {3, 0}}),
  TCaseName());

TEST(SnippetInsertion, CaretAndSelectionTargets)
{
  const struct
  {
    const char* Name;
    QString Text;
    bool TabsToSpaces;
    TRodiziziTextPosition Caret;
  } cases[] = {
    {"spaces: indent width 8", "        foo", true, {13, 1}},
    // Tabs kept: the indent holds two characters, so the target counts those.
    {"tabs: two indent characters", "\t\tfoo", false, {7, 1}},
  };
  for (const auto& c : cases)
  {
    TEditorFixture f;
    f.Editor->Tabs()->SetWidth(4);
    f.Editor->Tabs()->SetOption(toTabsToSpaces, c.TabsToSpaces);
    f.Editor->SetText(c.Text);
    TRodiziziCompletionProposalSnippetItem& item =
      AddSnippet(*f.Editor, QStringLiteral("s"), {QStringLiteral("if x then"), QStringLiteral("abcdefgh")});
    item.Position()->SetActive(true);
    // Snippet rows and columns count from one and leave out the indent, so column 5 is the "e" of
    // "abcdefgh": 8 + 5 = 13 with spaces, 2 + 5 = 7 with tabs.
    item.Position()->SetRow(2);
    item.Position()->SetColumn(5);
    // Four less than the expected caret is the "f" of "foo": 13 - 4 = 9 after eight spaces, 7 - 4
    // = 3 after two tabs.
    f.Editor->InsertSnippet(&item, {c.Caret.Char - 4, 0});
    EXPECT_EQ(f.Editor->TextPosition(), c.Caret) << c.Name;
    EXPECT_EQ(f.Editor->Lines()->Get(1).mid(c.Caret.Char - 1, 1), QStringLiteral("e")) << c.Name;

    // A selection without a position: the caret goes to its end.
    item.Position()->SetActive(false);
    item.Selection()->SetActive(true);
    item.Selection()->SetFromRow(1);
    item.Selection()->SetFromColumn(4);
    item.Selection()->SetToRow(2);
    item.Selection()->SetToColumn(3);
    // The first insertion replaced "foo", so the text is set again to give the second one the same
    // start.
    f.Editor->SetText(c.Text);
    f.Editor->InsertSnippet(&item, {c.Caret.Char - 4, 0});
    // Column 4 of "if x then" is the "x". The end column is exclusive: 3 on the second row stops
    // before "c", leaving "ab" after the indent.
    EXPECT_EQ(f.Editor->SelectedText().section(QLatin1Char('\n'), 0, 0), QStringLiteral("x then")) << c.Name;
    EXPECT_TRUE(f.Editor->SelectedText().endsWith(QStringLiteral("ab"))) << c.Name;
  }
}

TEST(SnippetInsertion, ShortcutInsertsEverySnippetOfTheKey)
{
  TEditorFixture f;
  f.Editor->setFocus();
  AddSnippet(*f.Editor, QStringLiteral("a"), {QStringLiteral("A")}).SetShortCut(scCtrl | 'J');
  AddSnippet(*f.Editor, QStringLiteral("k"), {QStringLiteral("K")}).SetShortCut(scCtrl | 'K');
  AddSnippet(*f.Editor, QStringLiteral("b"), {QStringLiteral("B")}).SetShortCut(scCtrl | 'J');
  Press(*f.Editor, {Qt::Key_J, Qt::ControlModifier});
  // Both Ctrl+J snippets run in list order, the second at the caret left by the first, and the
  // Ctrl+K one between them is passed over.
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("AB"));
  f.Editor->SetReadOnly(true);
  // In a read-only editor the shortcut must leave the text alone.
  Press(*f.Editor, {Qt::Key_J, Qt::ControlModifier});
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("AB"));
}

TEST(SnippetInsertion, KeywordFollowedBySpaceOrEnter)
{
  const struct
  {
    const char* Name;
    quint8 ExecuteWith;
    TKey Key;
    QString Expected;
  } cases[] = {
    {"space", TRodiziziCompletionProposalSnippetItem::ExecuteWithSpace, {Qt::Key_Space, Qt::NoModifier, " "},
     "x select * from"},
    {"enter", TRodiziziCompletionProposalSnippetItem::ExecuteWithEnter, {Qt::Key_Return, Qt::NoModifier, "\r"},
     "x select * from"},
    {"list only", TRodiziziCompletionProposalSnippetItem::ExecuteWithListOnly,
     {Qt::Key_Space, Qt::NoModifier, " "}, "x sel "},
    {"other trigger", TRodiziziCompletionProposalSnippetItem::ExecuteWithEnter, {Qt::Key_Space, Qt::NoModifier, " "},
     "x sel "},
  };
  for (const auto& c : cases)
  {
    TEditorFixture f;
    f.Editor->setFocus();
    // The blanks around the keyword are ignored when it is compared with the word before the
    // caret.
    AddSnippet(*f.Editor, QStringLiteral(" sel "), {QStringLiteral("select * from")}).SetExecuteWith(c.ExecuteWith);
    f.Editor->SetText(QStringLiteral("x sel"));
    f.Editor->SetTextPosition({6, 0});
    Press(*f.Editor, c.Key);
    // A matching trigger key is used up by the snippet, so no space or line break follows "from".
    // When the item asks for another key or for the list only, the space is typed as usual and
    // gives "x sel ".
    EXPECT_EQ(f.Editor->Text(), c.Expected) << c.Name;
  }
}
