/*
 * Checks two parts of the highlighter model: the registry of comment tokens and the list of
 * patterns that colour whole lines. The registry collects block and line tokens together with the
 * set of characters they use. The line list holds regular expressions with colours and options; it
 * is searched in order for a line of text, and only while it is active. Items are created through
 * the list, which keeps them, so the tests use the returned pointers without deleting them.
 */
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"

#include "JSONDataObjectsPrint.h"

#include <gtest/gtest.h>

namespace {

TEST(RodiziziHighlighterComments, PairsAndLineTokensAreListedOnce)
{
  TRodiziziHighlighterComments comments;
  EXPECT_FALSE(comments.BlockCommentsFound());
  comments.AddBlockComment(QStringLiteral("/*"), QStringLiteral("*/"));
  comments.AddBlockComment(QStringLiteral("/*"), QStringLiteral("*/"));
  // Duplicates are judged by the pair, so the same opening token with another closing token is a
  // new entry. The list is flat: openings sit at even indexes, each followed by its closing token.
  comments.AddBlockComment(QStringLiteral("/*"), QStringLiteral("*+/"));
  comments.AddLineComment(QStringLiteral("--"));
  comments.AddLineComment(QStringLiteral("--"));
  comments.AddLineComment(QStringLiteral("\u0123"));
  EXPECT_EQ(comments.BlockComments(),
            (QStringList{QStringLiteral("/*"), QStringLiteral("*/"), QStringLiteral("/*"), QStringLiteral("*+/")}));
  EXPECT_EQ(comments.LineComments(), (QStringList{QStringLiteral("--"), QStringLiteral("\u0123")}));
  EXPECT_TRUE(comments.BlockCommentsFound());
  EXPECT_TRUE(comments.LineCommentsFound());
  // The set holds byte values, so U+0123 appears as its low byte 0x23, while the token list above
  // keeps the full character.
  EXPECT_EQ(comments.Chars(), (TRodiziziCharSet{'/', '*', '+', '-', 0x23}));
  comments.Clear();
  EXPECT_FALSE(comments.BlockCommentsFound());
  EXPECT_FALSE(comments.LineCommentsFound());
  EXPECT_TRUE(comments.BlockComments().isEmpty());
  EXPECT_TRUE(comments.LineComments().isEmpty());
  EXPECT_TRUE(comments.Chars().IsEmpty());
}

TEST(RodiziziHighlightLine, NewItemsAndDisplayNames)
{
  TRodiziziHighlightLine highlightLine(nullptr);
  EXPECT_FALSE(highlightLine.Active());
  EXPECT_EQ(highlightLine.MaxLineLength(), 200);
  TRodiziziHighlightLineItem* item = highlightLine.Items().Add();
  EXPECT_EQ(item->Background(), clNone);
  EXPECT_EQ(item->Foreground(), clNone);
  EXPECT_EQ(item->Options(), (TRodiziziHighlightLineItemOptions{hlIgnoreCase, hlDeleteOnHighlighterLoad}));
  EXPECT_EQ(item->GetDisplayName(), QStringLiteral("(unnamed)"));
  item->SetPattern(QStringLiteral("^--"));
  EXPECT_EQ(item->GetDisplayName(), QStringLiteral("^--"));
  // Inserting in front moves the older item to index 1, but the pointer to it stays valid.
  TRodiziziHighlightLineItem* first = highlightLine.Items().Insert(0);
  EXPECT_EQ(highlightLine.GetItem(0), first);
  EXPECT_EQ(highlightLine.GetItem(1), item);
}

TEST(RodiziziHighlightLine, FirstMatchingItemColoursTheLine)
{
  TRodiziziHighlightLine highlightLine(nullptr);
  TRodiziziHighlightLineItem* error = highlightLine.Items().Add();
  error->SetPattern(QStringLiteral("^error"));
  error->SetForeground(clRed);
  TRodiziziHighlightLineItem* exact = highlightLine.Items().Add();
  exact->SetPattern(QStringLiteral("Warning"));
  exact->SetOption(hlIgnoreCase, false);
  TRodiziziHighlightLineItem* broken = highlightLine.Items().Insert(0);
  // The broken pattern goes first on purpose: a regular expression that does not compile must be
  // passed over without ending the search.
  broken->SetPattern(QStringLiteral("(unclosed"));

  EXPECT_EQ(highlightLine.FindMatch(QStringLiteral("ERROR: x")), nullptr);  // inactive
  highlightLine.SetActive(true);
  // The lower-case pattern finds ERROR because new items ignore case by default.
  EXPECT_EQ(highlightLine.FindMatch(QStringLiteral("ERROR: x")), error);
  EXPECT_EQ(highlightLine.FindMatch(QStringLiteral("a Warning")), exact);
  // This item had hlIgnoreCase switched off, so the lower-case word does not match.
  EXPECT_EQ(highlightLine.FindMatch(QStringLiteral("a warning")), nullptr);
  EXPECT_EQ(highlightLine.FindMatch(QString()), nullptr);
  // Only the first MaxLineLength characters are looked at.
  highlightLine.SetMaxLineLength(5);
  EXPECT_EQ(highlightLine.FindMatch(QStringLiteral("12345Warning")), nullptr);
  // A changed pattern is compiled again.
  exact->SetPattern(QStringLiteral("^12"));
  // The match now lies within the first five characters, 12345, so the limit no longer hides it.
  EXPECT_EQ(highlightLine.FindMatch(QStringLiteral("12345Warning")), exact);
}

TEST(RodiziziHighlightLine, AssignCopiesItemsAndALoadRemovesOnlyItsOwn)
{
  TRodiziziHighlightLine source(nullptr);
  source.SetActive(true);
  source.SetMaxLineLength(80);
  TRodiziziHighlightLineItem* fromDefinition = source.Items().Add();
  fromDefinition->SetPattern(QStringLiteral("^--"));
  fromDefinition->SetBackground(clYellow);
  TRodiziziHighlightLineItem* fromUser = source.Items().Add();
  fromUser->SetPattern(QStringLiteral("TODO"));
  fromUser->SetOption(hlDeleteOnHighlighterLoad, false);
  fromUser->SetOption(hlMultiline, true);

  TRodiziziHighlightLine target(nullptr);
  // This blank item must be gone after Assign, which replaces the list: two items remain, not
  // three.
  target.Items().Add();
  target.Assign(source);
  EXPECT_TRUE(target.Active());
  EXPECT_EQ(target.MaxLineLength(), 80);
  ASSERT_EQ(target.Items().Count(), 2);
  EXPECT_EQ(target.GetItem(0)->Background(), clYellow);
  EXPECT_EQ(target.GetItem(1)->Options(), (TRodiziziHighlightLineItemOptions{hlIgnoreCase, hlMultiline}));
  EXPECT_NE(target.GetItem(1), fromUser);

  target.DeleteItemsOnHighlighterLoad();
  ASSERT_EQ(target.Items().Count(), 1);
  EXPECT_EQ(target.GetItem(0)->Pattern(), QStringLiteral("TODO"));
}

}  // namespace
