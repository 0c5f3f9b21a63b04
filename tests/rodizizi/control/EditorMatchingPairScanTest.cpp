#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/FoldDefinitions.h"
#include "tests/rodizizi/model/HighlighterTestRules.h"

#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"

#include <gtest/gtest.h>

namespace {

class ScanFixture : public TEditorFixture
{
public:
  explicit ScanFixture(const QString& ADefinition)
  {
    Editor->CodeFolding()->SetVisible(true);
    FoldDefinitions::Load(ADefinition, *Editor);
    Editor->Highlighter()->SetLoaded(true);
  }

  // The scan at the caret as "result open@char,line close@char,line".
  std::string Scan(const TRodiziziTextPosition& ACaret)
  {
    Editor->SetTextPosition(ACaret);
    Editor->ScanMatchingPair();
    const TRodiziziMatchingPairMatch& match = Editor->MatchingPairMatch();
    return QStringLiteral("%1 %2@%3,%4 %5@%6,%7")
      .arg(int(Editor->MatchingPairResult()))
      .arg(match.OpenToken).arg(match.OpenTokenPos.Char).arg(match.OpenTokenPos.Line)
      .arg(match.CloseToken).arg(match.CloseTokenPos.Char).arg(match.CloseTokenPos.Line)
      .toStdString();
  }
};

std::string Expected(TRodiziziMatchingTokenResult AResult, const char* APositions)
{
  return std::to_string(int(AResult)) + " " + APositions;
}

}  // namespace

// Without a pair of the highlighter's own tokens, a fold keyword at the caret pairs with
// the other end of its range, in the text's own case.
TEST(MatchingPairScan, FoldKeywordsPairWithTheirRange)
{
  ScanFixture f(QStringLiteral("sql"));
  f.Editor->SetText(QStringLiteral("begin\n  x;\n  END;\nBEGIN\n  y;\nEND"));
  const std::pair<TRodiziziTextPosition, std::string> cases[] = {
    {{1, 0}, Expected(trOpenAndCloseTokenFound, "begin@1,0 END@3,2")},
    {{4, 2}, Expected(trOpenAndCloseTokenFound, "begin@1,0 END@3,2")},
    {{2, 3}, Expected(trOpenAndCloseTokenFound, "BEGIN@1,3 END@1,5")},
    // Not on a keyword; a line beyond the text puts the caret on the last one.
    {{3, 1}, Expected(trNotFound, "@0,0 @0,0")},
    {{1, 9}, Expected(trOpenAndCloseTokenFound, "BEGIN@1,3 END@1,5")},
  };
  for (const auto& [caret, expected] : cases)
    EXPECT_EQ(f.Scan(caret), expected) << caret.Char << "," << caret.Line;

  // A collapsed range shows its close after the open token on the first line.
  f.Editor->CodeFoldingCollapse(f.Editor->CodeFoldingRangeForLine(4));
  EXPECT_EQ(f.Scan({1, 3}), Expected(trOpenAndCloseTokenFound, "BEGIN@1,3 END@8,3"));

  f.Editor->CodeFolding()->SetOption(cfoHighlightMatchingPair, false);
  EXPECT_EQ(f.Scan({1, 0}), Expected(trNotFound, "@0,0 @0,0"));
}

// Tags pair only when both stand on the caret's line; the positions are those of the
// names after "<" and "</".
TEST(MatchingPairScan, TagsPairOnTheCaretsLine)
{
  ScanFixture f(QStringLiteral("markup"));
  f.Editor->CodeFolding()->SetOption(cfoHighlightMatchingPair, false);
  f.Editor->SetText(QStringLiteral("<div><b>x</b></div>\n<p>\n</p>"));
  const std::pair<TRodiziziTextPosition, std::string> cases[] = {
    {{7, 0}, Expected(trOpenAndCloseTokenFound, "<b@7,0 </b@12,0")},
    {{6, 0}, Expected(trOpenAndCloseTokenFound, "<b@7,0 </b@12,0")},
    // On the ">" of the tag, and on the name of its closing tag.
    {{8, 0}, Expected(trOpenAndCloseTokenFound, "<b@7,0 </b@12,0")},
    {{12, 0}, Expected(trOpenAndCloseTokenFound, "<b@7,0 </b@12,0")},
    {{3, 0}, Expected(trOpenAndCloseTokenFound, "<div@2,0 </div@16,0")},
    // Between the tags, and a closing tag on another line.
    {{9, 0}, Expected(trNotFound, "@0,0 @0,0")},
    {{2, 1}, Expected(trNotFound, "<p@2,1 </p@0,0")},
  };
  for (const auto& [caret, expected] : cases)
    EXPECT_EQ(f.Scan(caret), expected) << caret.Char << "," << caret.Line;
}

// The highlighter's own pairs come first; after a token the column before the caret is
// tried when the options ask for it; without pair highlighting nothing is scanned.
TEST(MatchingPairScan, HighlighterPairsFirstAndAfterTheToken)
{
  ScanFixture f(QStringLiteral("sql"));
  TRodiziziHighlighter& highlighter = *f.Editor->Highlighter();
  NameMainRules(highlighter);
  AddKeyList(*highlighter.MainRules(), QStringLiteral("Symbol"), {QStringLiteral("("), QStringLiteral(")")},
             Types::ttSymbol);
  highlighter.MatchingPairs() = {{QStringLiteral("("), QStringLiteral(")")}};
  f.Editor->SetText(QStringLiteral("((a)b"));
  // The search takes the token that ends at the caret: after "(" at 1, after ")" at 4.
  EXPECT_EQ(f.Scan({2, 0}), Expected(trOpenTokenFound, "(@1,0 @0,0"));
  EXPECT_EQ(f.Scan({5, 0}), Expected(trCloseAndOpenTokenFound, "(@2,0 )@4,0"));
  // One further right, only when asked for.
  f.Editor->MatchingPairs()->SetOption(mpoHighlightAfterToken, false);
  EXPECT_EQ(f.Scan({6, 0}), Expected(trNotFound, "@0,0 @0,0"));
  f.Editor->MatchingPairs()->SetOption(mpoHighlightAfterToken, true);
  EXPECT_EQ(f.Scan({6, 0}), Expected(trCloseAndOpenTokenFound, "(@2,0 )@4,0"));

  highlighter.SetMatchingPairHighlight(false);
  f.Editor->ClearMatchingPair();
  f.Scan({2, 0});
  EXPECT_EQ(f.Editor->MatchingPairResult(), trNotFound);
}

// Commands that move the caret or change the text search the pair again, undo among
// them; a selecting move does not.
TEST(MatchingPairScan, CommandsScanAgain)
{
  ScanFixture f(QStringLiteral("sql"));
  TRodiziziHighlighter& highlighter = *f.Editor->Highlighter();
  NameMainRules(highlighter);
  AddKeyList(*highlighter.MainRules(), QStringLiteral("Symbol"), {QStringLiteral("("), QStringLiteral(")")},
             Types::ttSymbol);
  highlighter.MatchingPairs() = {{QStringLiteral("("), QStringLiteral(")")}};
  f.Editor->MatchingPairs()->SetOption(mpoHighlightAfterToken, false);
  f.Editor->SetText(QStringLiteral("((a)b"));
  EXPECT_EQ(f.Scan({2, 0}), Expected(trOpenTokenFound, "(@1,0 @0,0"));
  const auto run = [&](TRodiziziCommand ACommand, QChar AChar = QChar()) {
    f.Editor->CommandProcessor(ACommand, AChar, nullptr);
    return f.Editor->MatchingPairResult();
  };
  EXPECT_EQ(run(TKeyCommands::SelectionRight), trOpenTokenFound);
  EXPECT_EQ(run(TKeyCommands::EditorBottom), trNotFound);
  EXPECT_EQ(run(TKeyCommands::Left), trCloseAndOpenTokenFound);
  EXPECT_EQ(run(TKeyCommands::Char, QLatin1Char('x')), trNotFound);
  EXPECT_EQ(run(TKeyCommands::Undo), trCloseAndOpenTokenFound);
  EXPECT_EQ(f.Editor->MatchingPairMatch().CloseTokenPos, (TRodiziziTextPosition{4, 0}));
  EXPECT_EQ(run(TKeyCommands::Backspace), trNotFound);
}
