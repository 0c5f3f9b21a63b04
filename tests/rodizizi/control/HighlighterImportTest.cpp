/*
 * Loads highlighter definitions written in JSON into an editor and checks the rules, fold regions,
 * pairs, colours and error messages that come out. A test typically composes a small definition,
 * passes it through LoadDefinition or LoadFailure, then reads the state back from the editor and
 * its highlighter. The fixture holds an editor for the length of one test, so loads within a test
 * follow each other on the same object and a later one has to replace what an earlier one left. A
 * derived fixture answers include requests from an in-memory map and records the names asked for.
 */
#include "EditorFixture.h"
#include "HighlighterTestFiles.h"

#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.HighlightLine.h"
#include "rodizizi/model/Rodizizi.Highlighter.Colors.h"
#include "rodizizi/model/Rodizizi.Highlighter.Comments.h"
#include "rodizizi/model/Rodizizi.Highlighter.Import.JSON.h"
#include "rodizizi/model/Rodizizi.Highlighter.h"
#include "rodizizi/model/Rodizizi.SkipRegions.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// A definition whose main rules hold the given members, and whose other sections follow.
QString Definition(const QString& AMainRules, const QString& ARest = QString())
{
  // The two-argument arg fills both places in one pass, so a percent sign inside the rules is not
  // taken for a place marker. The separating comma is added here only when there is a rest:
  // callers pass further sections without a leading comma, and Definition({}) still gives valid
  // JSON with empty main rules.
  return QStringLiteral(R"({ "Highlighter": { "MainRules": { %1 } }%2 })")
    .arg(AMainRules, ARest.isEmpty() ? QString() : QStringLiteral(", ") + ARest);
}

QString FoldRanges(const QString& ARanges)
{
  // The result is a bare member without enclosing braces, so it fits as the second argument of
  // Definition but is not a JSON document by itself.
  return QStringLiteral(R"("CodeFolding": { "Ranges": [ %1 ] })").arg(ARanges);
}

// Gives null when the definition produced no region, so a test that is not sure of one has to
// check before using it. The highlighter keeps ownership; fetch the pointer again after a load,
// because the regions are rebuilt from the new definition.
TRodiziziCodeFoldingRegion* FirstRegion(TRodiziziHighlighter& AHighlighter)
{
  return AHighlighter.CodeFoldingRegions().empty() ? nullptr : AHighlighter.CodeFoldingRegions().front().get();
}

class HighlighterImport : public ::testing::Test
{
protected:
  TRodiziziHighlighter& Highlighter() { return *Editor.Highlighter(); }

  // Googletest builds a new fixture object for each test, so options and event handlers set on
  // this editor do not reach the next test. They do last from one load to the next inside a test.
  Rodizizi::TRodizizi Editor;
};

// How values of each kind are read, as the definitions write them.
TEST_F(HighlighterImport, ReadsFlagsAndTextFlagsAsWritten)
{
  const struct
  {
    // Holds raw JSON, quotes included, so that the text "true" and the bare flag true are separate
    // cases. Text is compared exactly here: "True" and "1" both read as false.
    const char* FoldTags;
    bool Expected;
  } foldTags[] = {{R"("true")", true}, {R"("True")", false}, {"true", true}, {"false", false}, {R"("1")", false}};
  for (const auto& c : foldTags)
  {
    LoadDefinition(Editor, Definition({}, FoldRanges(QStringLiteral(R"({ "Options": { "FoldTags": %1 } })").arg(c.FoldTags))));
    EXPECT_EQ(Highlighter().FoldTags(), c.Expected) << c.FoldTags;
  }

  const struct
  {
    // These flags are read more loosely than FoldTags: case does not matter, "0" is false and "7"
    // is true. The NoSubs row leaves ShowGuideLine out and still expects true, which shows the
    // default; the unreadable "maybe" gives true as well.
    const char* Properties;
    bool Expected;
  } guideLines[] = {{R"("ShowGuideLine": "False")", false}, {R"("ShowGuideLine": "TRUE")", true},
                    {R"("ShowGuideLine": "0")", false},     {R"("ShowGuideLine": "7")", true},
                    {R"("ShowGuideLine": "maybe")", true}, {R"("ShowGuideLine": false)", false},
                    {R"("NoSubs": true)", true}};
  for (const auto& c : guideLines)
  {
    LoadDefinition(Editor, Definition({}, FoldRanges(QStringLiteral(
                                         R"({ "FoldRegion": [ { "OpenToken": "BEGIN", "CloseToken": "END", "Properties": { %1 } } ] })")
                                                       .arg(c.Properties))));
    // An assertion rather than an expectation, because the next line dereferences the region.
    ASSERT_NE(FirstRegion(Highlighter()), nullptr);
    EXPECT_EQ(FirstRegion(Highlighter())->Items(0)->ShowGuideLine(), c.Expected) << c.Properties;
  }
}

TEST_F(HighlighterImport, CodeFoldingFollowsTheDefinition)
{
  // Members of one definition end up in three places: the guide-line option on the editor's code
  // folding, the pair highlight and shared-close flag on the highlighter, and the rest on the
  // region item itself.
  LoadDefinition(Editor, Definition({}, FoldRanges(QStringLiteral(
                                       R"({ "Options": { "HideGuideLineAtFirstColumn": true, "MatchingPairHighlight": false },
                                            "FoldRegion": [ { "OpenToken": "BEGIN", "CloseToken": "END",
                                                              "Properties": { "SharedClose": true, "BreakCharFollows": false,
                                                                              "SkipIfFoundAfterOpenToken": [ "X", "Y" ] } } ] })"))));
  EXPECT_TRUE(Editor.CodeFolding()->Visible());
  EXPECT_TRUE(Editor.CodeFolding()->GuideLines()->Options.Contains(cfgHideAtFirstColumn));
  EXPECT_FALSE(Highlighter().MatchingPairHighlight());
  EXPECT_TRUE(Highlighter().IsSharedCloseFound());
  TRodiziziCodeFoldingRegionItem* item = FirstRegion(Highlighter())->Items(0);
  EXPECT_FALSE(item->BreakCharFollows());
  EXPECT_EQ(item->SkipIfFoundAfterOpenTokenArray(), QStringList({QStringLiteral("X"), QStringLiteral("Y")}));
  // The key characters are the first characters of the tokens, 'B' from BEGIN and 'E' from END. If
  // a token were missing from these sets, a scan that looks at them first would pass it by.
  EXPECT_TRUE(Highlighter().FoldOpenKeyChars().Contains('B'));
  EXPECT_TRUE(Highlighter().FoldCloseKeyChars().Contains('E'));

  // Without "CodeFolding" the editor folds nothing and the guide-line option is cleared.
  LoadDefinition(Editor, Definition({}));
  EXPECT_FALSE(Editor.CodeFolding()->Visible());
  EXPECT_FALSE(Editor.CodeFolding()->GuideLines()->Options.Contains(cfgHideAtFirstColumn));
  EXPECT_EQ(Highlighter().CodeFoldingRangeCount(), 0);
  // The first definition switched this off and the second does not mention it, so true here means
  // that a load goes back to the default instead of keeping the earlier value.
  EXPECT_TRUE(Highlighter().MatchingPairHighlight());
}

TEST_F(HighlighterImport, BreakTypesOfTokenRanges)
{
  // Without break types both tokens get btTerm. Names are matched with their case: "Any" gives
  // btAny, while "any" and the unknown "Never" give btUnspecified, not the btTerm of an absent
  // member.
  const struct
  {
    const char* TokenRange;
    TRodiziziBreakType Open;
    TRodiziziBreakType Close;
  } cases[] = {
    {R"("Open": "'", "Close": "'")", btTerm, btTerm},
    {R"("Open": "'", "Close": "'", "OpenBreakType": "Any", "CloseBreakType": "Term")", btAny, btTerm},
    {R"("Open": "'", "Close": "'", "OpenBreakType": "any", "CloseBreakType": "Never")", btUnspecified, btUnspecified},
  };
  for (const auto& c : cases)
  {
    LoadDefinition(Editor, Definition(QStringLiteral(R"("SubRules": { "Range": [ { "TokenRange": { %1 } } ] })").arg(c.TokenRange)));
    TRodiziziRange* range = Highlighter().MainRules()->Ranges(0);
    EXPECT_EQ(range->OpenToken().BreakType(), c.Open) << c.TokenRange;
    EXPECT_EQ(range->CloseToken().BreakType(), c.Close) << c.TokenRange;
  }
}

// A multi-line comment folds when the editor folds comments, and is skipped otherwise.
TEST_F(HighlighterImport, MultiLineCommentSkipRegionBecomesAFoldItemWhenCommentsFold)
{
  // There is no FoldRegion in this definition, so any fold item found after loading must have been
  // made from a skip region.
  const QString definition = Definition({}, FoldRanges(QStringLiteral(
                                              R"({ "SkipRegion": [ { "OpenToken": "/*", "CloseToken": "*/", "RegionType": "MultiLine" },
                                                                   { "OpenToken": "'", "CloseToken": "'", "RegionType": "SingleLineString",
                                                                     "NextCharIsNot": "'", "SkipEmptyChars": true } ] })")));
  // The option has to be set before the load, since the choice between fold item and skip region
  // is made while the definition is read. Changing it later takes effect with the next load, as
  // the second half of the test does.
  Editor.CodeFolding()->SetOption(cfoFoldMultilineComments, true);
  LoadDefinition(Editor, definition);
  TRodiziziCodeFoldingRegion* region = FirstRegion(Highlighter());
  ASSERT_EQ(region->Count(), 1);
  EXPECT_EQ(region->Items(0)->OpenToken(), QStringLiteral("/*"));
  EXPECT_TRUE(region->Items(0)->NoSubs());
  // Of the two skip regions in the definition only the quote is left, because the comment became
  // the fold item. It therefore sits at index 0 here, but at index 1 when comments do not fold.
  ASSERT_EQ(region->SkipRegions()->Count(), 1);
  TRodiziziSkipRegionItem* quote = region->SkipRegions()->SkipRegionItems(0);
  EXPECT_EQ(quote->RegionType(), ritSingleLineString);
  EXPECT_EQ(quote->SkipIfNextCharIsNot(), QLatin1Char('\''));
  EXPECT_TRUE(quote->SkipEmptyChars());
  // The opening character follows the region to its new role: '/' is now a fold key, while the
  // quote stays a skip key.
  EXPECT_TRUE(Highlighter().FoldOpenKeyChars().Contains('/'));
  EXPECT_TRUE(Highlighter().SkipOpenKeyChars().Contains('\''));

  Editor.CodeFolding()->SetOption(cfoFoldMultilineComments, false);
  LoadDefinition(Editor, definition);
  // The region is fetched anew because the load above replaced the regions; the earlier pointer
  // must not be used any more.
  region = FirstRegion(Highlighter());
  EXPECT_EQ(region->Count(), 0);
  ASSERT_EQ(region->SkipRegions()->Count(), 2);
  EXPECT_EQ(region->SkipRegions()->SkipRegionItems(0)->RegionType(), ritMultiLineComment);
}

// Sub-rules keep the order of the document, across members of the same name.
TEST_F(HighlighterImport, SubRulesKeepDocumentOrder)
{
  // The member name "Range" occurs twice on purpose of the format, so a reader that stores members
  // in a map by name would lose one of them. The null in the second list adds no range, and the
  // empty "Comment" list is accepted.
  LoadDefinition(Editor, Definition(QStringLiteral(R"(
    "Delimiters": " ;", "AllowedCharacters": "", "CaseSensitive": true,
    "Attributes": { "Element": "Editor" },
    "SubRules": {
      "Range": [ { "Type": "String", "Attributes": { "Element": "String", "EscapeChar": "\\" },
                   "TokenRange": { "Open": "'", "Close": "'" } } ],
      "KeyList": [ { "Type": "ReservedWord", "Words": [ "select", "from" ], "Attributes": { "Element": "ReservedWord" } } ],
      "Range": [ { "Type": "BlockComment", "Attributes": { "Element": "Comment" }, "TokenRange": { "Open": "/*", "Close": "*/" },
                   "Properties": { "CloseOnEndOfLine": true, "AlternativeClose": [ "x", "y" ] } },
                 null ],
      "Set": [ { "Symbols": "+-", "Attributes": { "Element": "Symbol", "ParentBackground": "true" } } ],
      "Comment": []
    })")));
  TRodiziziRange* main = Highlighter().MainRules();
  EXPECT_TRUE(main->CaseSensitive());
  EXPECT_TRUE(main->Delimiters().Contains(';'));
  EXPECT_FALSE(main->Delimiters().Contains(','));
  // One range comes from each "Range" member: the string at index 0 and the block comment at index
  // 1, with the key list between them kept in its own list.
  ASSERT_EQ(main->RangeCount(), 2);
  EXPECT_EQ(main->Ranges(0)->TokenType(), Types::ttString);
  // The raw literal holds two backslashes, which JSON reads as one escaped backslash, so the
  // escape character is a single one.
  EXPECT_EQ(main->Ranges(0)->Attribute()->EscapeChar(), QLatin1Char('\\'));
  EXPECT_EQ(main->Ranges(1)->TokenType(), Types::ttBlockComment);
  EXPECT_TRUE(main->Ranges(1)->CloseOnEndOfLine());
  EXPECT_EQ(main->Ranges(1)->AlternativeCloseArrayCount(), 2);
  ASSERT_EQ(main->KeyListCount(), 1);
  EXPECT_EQ(main->KeyLists(0)->KeyList().Count(), 2);
  ASSERT_EQ(main->SetCount(), 1);
  EXPECT_TRUE(main->Sets(0)->CharSet().Contains('+'));
  EXPECT_TRUE(main->Sets(0)->Attribute()->ParentBackground());
  EXPECT_EQ(Highlighter().Comments()->BlockComments().size(), 2u);  // open and close
}

TEST_F(HighlighterImport, ErrorsNameTheirCause)
{
  const struct
  {
    const char* Json;
    const char* Message;  // exact, or a pattern after "~"
  } cases[] = {
    {R"({ "Highlighter": { "MainRules": { "SubRules": { "Comment": "x" } } } })",
     "Error in highlighter import: Cannot cast String into Array"},
    {R"([ "x" ])", "Error in highlighter import: Invalid class typecast"},
    {R"({ "Highlighter": "x" })", "Error in highlighter import: Cannot cast String into Object"},
    {R"({ "Highlighter": { "MainRules": [] } })", "Error in highlighter import: Cannot cast Array into Object"},
    {R"({ "Highlighter": { "MainRules": { "SubRules": { "KeyList": [ { "Words": "x" } ] } } } })",
     "Error in highlighter import: Cannot cast String into Array"},
    {R"({ "Highlighter": { "MainRules": { "SubRules": { "Range": [ "7" ] } } } })",
     "Error in highlighter import: Cannot cast String into Object"},
    {R"({ "MatchingPair": { "Pairs": [ "(" ] } })", "Error in highlighter import: Cannot cast String into Object"},
    {R"({ "Highlighter": { "MainRules": { "Attributes": { "Element": [] } } } })",
     "Error in highlighter import: Cannot cast Array into String"},
    {R"({ "HighlightLine": { "Items": [ { "BackgroundColor": "clNoSuchColour" } ] } })",
     "~^Error in highlighter import: .*clNoSuchColour"},
    {"{\n  \"Highlighter\": {\n    \"Sample\": [ \"a\" \n  }\n}", "~^JSON parse error on line 4 column \\d+: .+"},
    {"{ \"Highlighter\": ", "~^JSON parse error on line 1 column \\d+: .+"},
  };
  for (const auto& c : cases)
  {
    // LoadFailure hands back the message of the failed load as text, so a failure can be compared
    // like any other value.
    const QString message = LoadFailure(Editor, QString::fromUtf8(c.Json));
    const QString expected = QString::fromUtf8(c.Message);
    // The mark is dropped by mid(1) and the rest is used as a regular expression. Column numbers
    // and the wording after them are left open this way, while the line number stays fixed.
    if (expected.startsWith(QLatin1Char('~')))
      EXPECT_TRUE(QRegularExpression(expected.mid(1)).match(message).hasMatch()) << c.Json << "\n" << message.toStdString();
    else
      EXPECT_EQ(message, expected) << c.Json;
    // The flag must be cleared on the error path too, or the highlighter would appear to be
    // loading for good after one bad definition.
    EXPECT_FALSE(Highlighter().Loading()) << c.Json;
  }
}

// A broken definition leaves an editor that lays out and paints with what was read.
TEST_F(HighlighterImport, FailedLoadLeavesAPaintingEditor)
{
  // This test needs a widget with a size to lay out and paint, so it uses its own fixture object
  // and not the Editor member.
  TEditorFixture fixture(300, 200);
  Rodizizi::TRodizizi* editor = fixture.Editor;
  // The comment opens on the second line and closes on the third, so the scan state carried
  // between lines is in use when the rules are replaced.
  editor->SetText(QStringLiteral("select 'a' from t\n/* open\ncomment */ x"));
  LoadDefinition(*editor, ReadTestText(QStringLiteral("highlighters/SQLLike.json")));
  // The "Range" member comes first and is read before "KeyList" fails, so the load stops with part
  // of the new rules in place and the good definition already gone.
  const QString message = LoadFailure(*editor, QStringLiteral(R"({ "Highlighter": { "MainRules": { "SubRules": {
      "Range": [ { "TokenRange": { "Open": "'", "Close": "'" } } ], "KeyList": "x" } } } })"));
  EXPECT_EQ(message, QStringLiteral("Error in highlighter import: Cannot cast String into Array"));
  EXPECT_FALSE(editor->Highlighter()->Loading());
  // The range stored for each line is where scanning of the following text resumes. After the
  // failure every line must have one again, taken from the rules that exist now.
  for (int line = 0; line < editor->Lines()->Count(); ++line)
    EXPECT_NE(editor->Lines()->Ranges(line), nullptr);
  // Rendering the widget into a pixmap runs the paint code at once, without waiting for the event
  // loop, so painting is exercised with the half-read rules.
  EXPECT_FALSE(editor->grab().isNull());
}

// Follows a load from a file through its steps: the name, the extra keywords asked for by that
// name, the finished state and the new scan of text that was already there. It then loads a YAML
// definition over it to check the hook that collects keywords from the text.
TEST_F(HighlighterImport, LoadingStepsNameKeywordAndPrepare)
{
  QString keywordsFor;
  // The handler writes to a local by reference, so the editor must not load anything after this
  // test body ends. The blanks around EXTRA are deliberate input: the keyword is looked up below
  // without them.
  Editor.OnAdditionalKeywords = [&](TCustomRodizizi*, const QString& AName, TStrings* AKeywords) {
    keywordsFor = AName;
    AKeywords->Add(QStringLiteral("  EXTRA "));
  };
  QTemporaryDir folder;
  // The copy gets a name different from its source, so the expected "sql" is the base name of the
  // file that was loaded and cannot be mistaken for SQLTest.
  const QString fileName = folder.filePath(QStringLiteral("sql.json"));
  QFile::copy(HighlighterTestPath(QStringLiteral("highlighters/SQLTest.json")), fileName);
  // The text is set before the load, so a range on line index 1 afterwards shows that the load
  // highlighted the existing lines.
  Editor.SetText(QStringLiteral("select 1\nfrom t"));
  Highlighter().LoadFromFile(fileName);

  EXPECT_EQ(Highlighter().Name(), QStringLiteral("sql"));
  EXPECT_EQ(keywordsFor, QStringLiteral("sql"));
  EXPECT_TRUE(Highlighter().Loaded());
  EXPECT_FALSE(Highlighter().Loading());
  TStringList keywords;
  Highlighter().GetKeywords(&keywords);
  EXPECT_GE(keywords.IndexOf(QStringLiteral("EXTRA")), 0);
  EXPECT_GE(keywords.IndexOf(QStringLiteral("SELECT")), 0);
  EXPECT_NE(Editor.Lines()->Ranges(1), nullptr);
  EXPECT_TRUE(Highlighter().Sample().startsWith(QStringLiteral("-- Firebird SQL\r\n")));
  EXPECT_FALSE(Highlighter().Options().Contains(hoExecuteBeforePrepare));

  // The YAML hook runs before the lines are highlighted again, and takes their keys.
  Editor.SetText(QStringLiteral("name: x\nlist:\n  - item"));
  LoadDefinition(Editor, QStringLiteral(R"({ "Highlighter": { "YAML": true, "MainRules": {} } })"));
  keywords.Clear();
  Highlighter().GetKeywords(&keywords);
  // The keys are taken with their colon, "name:" and "list:". They can only be there if the hook
  // ran during the load, since the definition itself lists no words.
  EXPECT_GE(keywords.IndexOf(QStringLiteral("name:")), 0);
  EXPECT_GE(keywords.IndexOf(QStringLiteral("list:")), 0);
  // The option is off again once the load is over, while the hook itself stays installed, as the
  // next check shows.
  EXPECT_FALSE(Highlighter().Options().Contains(hoExecuteBeforePrepare));
  EXPECT_TRUE(static_cast<bool>(Highlighter().BeforePrepare()));
  // The name "sql" from the file load must not stay behind when the next definition is loaded from
  // text.
  EXPECT_EQ(Highlighter().Name(), QString());
}

TEST_F(HighlighterImport, LoadFromJSONAndFileErrors)
{
  TStringList json;
  json.SetText(Definition(QStringLiteral(R"("Attributes": { "Element": "Comment" })")));
  // SetJSON supplies the definition text and LoadFromJSON turns it into rules, so the two calls
  // belong in this order.
  Highlighter().SetJSON(json);
  Highlighter().LoadFromJSON();
  EXPECT_EQ(Highlighter().MainRules()->Attribute()->Element(), QStringLiteral("Comment"));

  Highlighter().SetJSON(TStringList());
  Highlighter().LoadFromJSON();  // a blank definition loads nothing
  // The element of the previous definition is still there: blank input leaves the rules alone
  // rather than clearing them.
  EXPECT_EQ(Highlighter().MainRules()->Attribute()->Element(), QStringLiteral("Comment"));

  // A file that cannot be opened is reported by an exception, and the loading flag must be down
  // again afterwards.
  EXPECT_THROW(Highlighter().LoadFromFile(QStringLiteral("/nonexistent/sql.json")), Exception);
  EXPECT_FALSE(Highlighter().Loading());
  // Reading Load gives a fixed caption and not a path; the file name goes in through SetLoad.
  EXPECT_EQ(Highlighter().Load(), QStringLiteral("Load highlighter from file"));
}

// Load takes a file as the JSON reader takes a definition: UTF-16 after its byte-order
// mark, UTF-8 with or without one.
TEST_F(HighlighterImport, LoadReadsTheEncodingsOfDefinitionFiles)
{
  // The bytes spell an e with acute accent and the euro sign, two and three bytes long in UTF-8
  // but one unit each in UTF-16. Text in plain ASCII would not show a wrong choice of encoding
  // between UTF-8 and an 8-bit character set.
  const QString element = QString::fromUtf8("Comment\xc3\xa9\xe2\x82\xac");
  const QString text = Definition(QStringLiteral(R"("Attributes": { "Element": "%1" })").arg(element));
  QByteArray utf16LE("\xff\xfe");
  QByteArray utf16BE("\xfe\xff");
  for (QChar c : text)
  {
    // Little-endian puts the low byte first and big-endian the high byte. The euro sign, U+20AC,
    // becomes AC 20 in the first array and 20 AC in the second, each after its own byte-order
    // mark.
    utf16LE.append(char(c.unicode() & 0xFF)).append(char(c.unicode() >> 8));
    utf16BE.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xFF));
  }
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("definition.json"));
  for (const QByteArray& bytes : {text.toUtf8(), QByteArray("\xef\xbb\xbf") + text.toUtf8(), utf16LE, utf16BE})
  {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
    // Closing flushes the bytes to disk; without it SetLoad could find a file that is still empty.
    file.close();
    Highlighter().SetLoad(fileName);
    // The comparison also shows that the byte-order mark is not kept as a character of the text.
    // The list ends its single line with CR LF when read as text, hence the added ending.
    EXPECT_EQ(Highlighter().JSON().Text(), text + QStringLiteral("\r\n")) << bytes.left(2).toHex().toStdString();
    Highlighter().LoadFromJSON();
    EXPECT_EQ(Highlighter().MainRules()->Attribute()->Element(), element);
  }
}

TEST_F(HighlighterImport, EditorSettingsSampleAndSkipRegions)
{
  // The raw string needs its own delimiter because the closing-bracket token contains a bracket
  // followed by a quote, which would end a plain raw string early.
  LoadDefinition(Editor, QStringLiteral(R"json({ "Highlighter": {
      "ExcludedWordBreakCharacters": "-$",
      "Sample": [ "one\r\n", "two\r\n" ],
      "Editor": { "URIOpener": "true", "Outlining": "False", "TextFolding": "1" },
      "MainRules": {} },
    "CompletionProposal": { "SkipRegion": [ { "OpenToken": "'", "CloseToken": "'", "RegionType": "SingleLineString" },
                                            { "OpenToken": "'", "CloseToken": "'" } ] },
    "MatchingPair": { "Pairs": [ { "OpenToken": "(", "CloseToken": ")" }, {} ] } })json"));
  EXPECT_TRUE(Highlighter().ExludedWordBreakCharacters().Contains('$'));
  // The sample lines are joined as they are: each brings its own line ending and no separator is
  // put between them.
  EXPECT_EQ(Highlighter().Sample(), QStringLiteral("one\r\ntwo\r\n"));
  EXPECT_TRUE(Editor.URIOpener());
  EXPECT_FALSE(Editor.CodeFolding()->Outlining);
  EXPECT_TRUE(Editor.CodeFolding()->TextFolding()->Active);
  ASSERT_EQ(Highlighter().CompletionProposalSkipRegions()->Count(), 2);  // no duplicate check without includes
  // The second region gives no "RegionType" and is read as a multi-line string, although its
  // tokens equal those of the first.
  EXPECT_EQ(Highlighter().CompletionProposalSkipRegions()->SkipRegionItems(1)->RegionType(), ritMultiLineString);
  // The empty object still counts as a pair, so the list has two entries and the second has no
  // tokens.
  ASSERT_EQ(Highlighter().MatchingPairs().size(), 2u);
  EXPECT_EQ(Highlighter().MatchingPairs()[1].OpenToken, QString());
}

// Line highlights: element colours, options, and a pattern that does not compile.
TEST_F(HighlighterImport, HighlightLineItems)
{
  // The method colours are set before the load because the second item takes them by its "Element"
  // while the definition is read.
  Editor.Colors()->SetEditorMethodBackground(clYellow);
  Editor.Colors()->SetEditorMethodForeground(clNavy);
  LoadDefinition(Editor, QStringLiteral(R"({ "HighlightLine": { "Items": [
      { "BackgroundColor": "$00FF0000", "ForegroundColor": "", "Pattern": "^ERROR", "Multiline": true },
      { "BackgroundColor": "clRed", "Element": "Method", "Pattern": "(" } ] } })"));
  TRodiziziHighlightLine* lines = Editor.HighlightLine();
  EXPECT_TRUE(lines->Active());
  ASSERT_EQ(lines->Items().Count(), 2);
  // The hexadecimal form holds blue in the highest of its three colour bytes, then green, then
  // red, so $00FF0000 is blue and not red.
  EXPECT_EQ(lines->GetItem(0)->Background(), clBlue);
  EXPECT_EQ(lines->GetItem(0)->Foreground(), clDefault);
  EXPECT_TRUE(lines->GetItem(0)->Options().Contains(hlMultiline));
  EXPECT_TRUE(lines->GetItem(0)->Options().Contains(hlDeleteOnHighlighterLoad));
  // The item names both clRed and the element "Method", and the colour of the element wins.
  EXPECT_EQ(lines->GetItem(1)->Background(), clYellow);
  EXPECT_EQ(lines->GetItem(1)->Foreground(), clNavy);
  // A pattern with an unclosed group is kept as written, but the item matches nothing. The text
  // f(x) below contains a bracket, so it would match if the pattern were taken as literal text.
  EXPECT_EQ(lines->GetItem(1)->Pattern(), QStringLiteral("("));
  EXPECT_TRUE(lines->GetItem(0)->Matches(QStringLiteral("ERROR here")));
  EXPECT_FALSE(lines->GetItem(1)->Matches(QStringLiteral("f(x)")));

  LoadDefinition(Editor, Definition({}));  // the next load removes them
  EXPECT_EQ(lines->Items().Count(), 0);
}

// An element that the theme does not know takes the editor's colours, not black on black.
TEST_F(HighlighterImport, UnknownElementsTakeTheEditorColours)
{
  // Two colours far from black, so that an attribute left without any colour cannot pass for one
  // that took the editor's.
  Editor.Colors()->SetEditorBackground(clCream);
  Editor.Colors()->SetEditorForeground(clMaroon);
  LoadDefinition(Editor, Definition(QStringLiteral(R"("Attributes": { "Element": "NoSuchElement" })")));
  EXPECT_EQ(Highlighter().MainRules()->Attribute()->Background(), clCream);
  EXPECT_EQ(Highlighter().MainRules()->Attribute()->Foreground(), clMaroon);
}

// Includes, served by name through the editor's event.
class HighlighterInclude : public HighlighterImport
{
protected:
  void SetUp() override
  {
    // The request is recorded before the lookup, so names without a file are seen too. Leaving
    // AStream untouched is how the handler says that it has no such file.
    Editor.OnCreateHighlighterStream = [this](TCustomRodizizi*, const QString& AName, QIODevice*& AStream) {
      Requested << AName;
      if (!Files.contains(AName))
        return;
      auto* buffer = new QBuffer;
      // The data has to be set before opening, because QBuffer does not accept new data while it
      // is open. The handler keeps no pointer to the buffer and passes it on ready for reading.
      buffer->setData(Files.value(AName).toUtf8());
      buffer->open(QIODevice::ReadOnly);
      AStream = buffer;
    };
  }

  QMap<QString, QString> Files;
  QStringList Requested;
};

TEST_F(HighlighterInclude, RangesRegionsAndPairsComeFromNamedFiles)
{
  Files[QStringLiteral("Markup.json")] = ReadTestText(QStringLiteral("highlighters/Markup.json"));
  // "MultiHighlighter" makes "File" an include. The same file serves here for ranges, fold regions
  // and matching pairs, and each place takes the part that belongs to it.
  LoadDefinition(Editor, QStringLiteral(R"({ "Highlighter": { "MultiHighlighter": true, "MainRules": {
      "Attributes": { "Element": "Editor" },
      "SubRules": { "Range": [
        { "File": "Markup.json", "IncludeRange": "Tag", "ElementPrefix": "HTML" },
        { "File": "Markup.json", "IncludeRange": "Markup" },
        { "File": "Missing.json", "IncludeRange": "Tag", "Type": "String" } ] } } },
    "CodeFolding": { "Ranges": [ { "FoldRegion": [ { "File": "Markup.json" }, { "OpenToken": "<", "CloseToken": ">" } ] } ] },
    "MatchingPair": { "Pairs": [ { "File": "Markup.json" } ] } })"));
  TRodiziziRange* main = Highlighter().MainRules();
  // Five ranges from three entries: "Tag" fills index 0, "Markup" brings its two sub-ranges as 1
  // and 2 and leaves its own range at 3, and the missing file leaves an unread range at 4.
  ASSERT_EQ(main->RangeCount(), 5);
  // The prefix is put before the element names of the included range and of the key lists inside
  // it. It ends with that entry: the second include of the same file gives plain "Tag" at index 1.
  EXPECT_EQ(main->Ranges(0)->Attribute()->Element(), QStringLiteral("HTMLTag"));
  EXPECT_EQ(main->Ranges(0)->KeyLists(0)->Attribute()->Element(), QStringLiteral("HTMLReservedWord"));
  // "Markup" names the included main rules: their sub-rules join the including range's
  // parent before the (empty) including range itself.
  EXPECT_EQ(main->Ranges(1)->Attribute()->Element(), QStringLiteral("Tag"));
  EXPECT_EQ(main->Ranges(2)->Attribute()->Element(), QStringLiteral("Comment"));
  EXPECT_EQ(main->Ranges(3)->RangeCount(), 0);
  EXPECT_EQ(main->Ranges(3)->Attribute()->Element(), QString());
  // A file the handler does not know is skipped, and so is the rest of the object.
  EXPECT_EQ(main->Ranges(4)->TokenType(), Types::ttUnspecified);
  // The included pair, the including item's own empty pair, and the same pair again skipped.
  TRodiziziCodeFoldingRegion* region = FirstRegion(Highlighter());
  ASSERT_EQ(region->Count(), 2);
  EXPECT_EQ(region->Items(0)->OpenToken(), QStringLiteral("<"));
  EXPECT_EQ(region->Items(1)->OpenToken(), QString());
  ASSERT_EQ(Highlighter().MatchingPairs().size(), 2u);
  EXPECT_EQ(Highlighter().MatchingPairs()[0].OpenToken, QStringLiteral("<"));
  EXPECT_TRUE(Requested.contains(QStringLiteral("Missing.json")));
}

// The map holds the file, so a request would have been answered; the empty record shows that none
// was made. "Type" and the attributes after "File" are read normally, unlike in an include.
TEST_F(HighlighterInclude, WithoutMultiHighlighterFileIsAnOrdinaryMember)
{
  Files[QStringLiteral("Markup.json")] = ReadTestText(QStringLiteral("highlighters/Markup.json"));
  LoadDefinition(Editor, Definition(QStringLiteral(R"("SubRules": { "Range": [
      { "File": "Markup.json", "IncludeRange": "Tag", "Type": "String", "Attributes": { "Element": "String" } } ] })")));
  EXPECT_TRUE(Requested.isEmpty());
  EXPECT_EQ(Highlighter().MainRules()->Ranges(0)->TokenType(), Types::ttString);
}

TEST_F(HighlighterInclude, LoopsPathsAndBrokenFilesAreRefused)
{
  // A template with one place for the file name. Each arg call returns a new string, so the same
  // template serves for the files in the map and for the outer definition of every case.
  const QString including = QStringLiteral(R"({ "Highlighter": { "MultiHighlighter": true, "MainRules": { "Name": "Self",
      "SubRules": { "Range": [ { "File": "%1", "IncludeRange": "Self" } ] } } } })");
  Files[QStringLiteral("Self.json")] = including.arg(QStringLiteral("Self.json"));
  Files[QStringLiteral("Broken.json")] = QStringLiteral("{\n \"Highlighter\": [ }");
  // The outer definition includes A, A includes B and B asks for A again. The loop is noticed at
  // that second request, so the message names A.json and not B.json.
  Files[QStringLiteral("A.json")] = including.arg(QStringLiteral("B.json"));
  Files[QStringLiteral("B.json")] = including.arg(QStringLiteral("A.json"));
  const struct
  {
    const char* File;
    const char* Message;
  } cases[] = {
    {"Self.json", R"(Error in highlighter import: Include "Self.json" includes itself)"},
    {"A.json", R"(Error in highlighter import: Include "A.json" includes itself)"},
    {"../secret.json", R"(Error in highlighter import: Invalid include name "../secret.json")"},
    {"/etc/passwd", R"(Error in highlighter import: Invalid include name "/etc/passwd")"},
    {"sub\\x.json", R"(Error in highlighter import: Invalid include name "sub\x.json")"},
    {".hidden", R"(Error in highlighter import: Invalid include name ".hidden")"},
    {"Broken.json", "JSON parse error on line 2 column "},
  };
  for (const auto& c : cases)
  {
    Requested.clear();
    // The name is pasted into JSON text, where a backslash must be doubled. The reader turns it
    // back into one, so the message shows sub\x.json as in the table.
    QString file = QString::fromUtf8(c.File);
    file.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    const QString message = LoadFailure(Editor, including.arg(file));
    // Only the start is compared, because the parse error for Broken.json goes on with a column
    // and a description.
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(c.Message))) << c.File << ": " << message.toStdString();
    // Refused names must be turned down before the event is raised, so the handler is not asked
    // for them.
    EXPECT_FALSE(Requested.contains(QStringLiteral("../secret.json")));
    EXPECT_FALSE(Highlighter().Loading());
  }
}

// The three small definitions of the tests and the program's own SQL definition load.
TEST_F(HighlighterImport, GoodDefinitionsLoad)
{
  // The order matters: JSON.json comes last, and the escape character checked after the loop
  // belongs to its region.
  for (const QString& name : {QStringLiteral("SQLLike.json"), QStringLiteral("Markup.json"), QStringLiteral("JSON.json")})
  {
    LoadDefinition(Editor, ReadTestText(QStringLiteral("highlighters/") + name));
    EXPECT_TRUE(Highlighter().Loaded()) << name.toStdString();
    EXPECT_GT(Highlighter().MainRules()->RangeCount() + Highlighter().MainRules()->KeyListCount(), 0);
  }
  EXPECT_EQ(FirstRegion(Highlighter())->StringEscapeChar(), QLatin1Char('\\'));

  LoadDefinition(Editor, QString::fromUtf8(ReadTestFile(HighlighterTestPath(QStringLiteral("highlighters/SQLTest.json")))));
  EXPECT_EQ(FirstRegion(Highlighter())->Count(), 3);
  EXPECT_EQ(Highlighter().MatchingPairs().size(), 4u);
  // Scanning starts from the main rules after ResetRange, and SetLine already stands on the first
  // token, so its attribute can be read without calling Next.
  Highlighter().ResetRange();
  Highlighter().SetLine(QStringLiteral("select"));
  EXPECT_EQ(Highlighter().TokenAttribute()->Element(), QStringLiteral("ReservedWord"));
}

// Every token of the lines with its element, range by range as an editor scans them.
QStringList Tokens(TRodiziziHighlighter& AHighlighter, const QStringList& ALines)
{
  QStringList tokens;
  AHighlighter.ResetRange();
  for (const QString& line : ALines)
  {
    AHighlighter.SetLine(line);
    for (; !AHighlighter.EndOfLine(); AHighlighter.Next())
      tokens << AHighlighter.GetToken() + QLatin1Char('=')
                  + (AHighlighter.TokenAttribute() ? AHighlighter.TokenAttribute()->Element() : QStringLiteral("?"));
    // Marks the end of a line, so a token that moves to another line changes the result. It also
    // means that an empty scan gives as many entries as there are lines.
    tokens << QStringLiteral("|");
  }
  return tokens;
}

// A definition read again, by another editor or after another one, gives the same rules,
// also after a load that failed half way.
TEST_F(HighlighterImport, ADefinitionLoadedAgainGivesTheSameRules)
{
  // One text for all definitions: SQL with a comment across two lines, and a line mixing markup
  // and JSON.
  const QStringList text{QStringLiteral("select 'a' /* x"), QStringLiteral("y */ from t where a = 1; -- z"),
                         QStringLiteral("<a b=\"c\">{ \"k\": [1, true] }</a>")};
  const QString broken = QStringLiteral(R"({ "Highlighter": { "MainRules": { "SubRules": { "KeyList": "x" } } } })");
  for (const QString& name : {QStringLiteral("SQLLike.json"), QStringLiteral("Markup.json"), QStringLiteral("JSON.json"),
                              QStringLiteral("SQLTest.json")})
  {
    const QString definition = ReadTestText(QStringLiteral("highlighters/") + name);
    LoadDefinition(Editor, definition);
    const QStringList first = Tokens(Highlighter(), text);
    const int ranges = Highlighter().MainRules()->RangeCount();
    const size_t regions = Highlighter().CodeFoldingRegions().size();
    // The line marks alone already make the sizes equal, so only a greater size proves that real
    // tokens were found. Without this, the comparisons below could pass on empty scans.
    ASSERT_GT(first.size(), text.size()) << name.toStdString();

    // A new editor has loaded nothing before, while Editor still carries the previous definition
    // of the loop from the second pass on. Equal results show that nothing from earlier loads
    // mixes in.
    Rodizizi::TRodizizi other;
    LoadDefinition(other, definition);
    EXPECT_EQ(Tokens(*other.Highlighter(), text), first) << name.toStdString();
    EXPECT_EQ(other.Highlighter()->MainRules()->RangeCount(), ranges) << name.toStdString();
    EXPECT_EQ(other.Highlighter()->CodeFoldingRegions().size(), regions) << name.toStdString();

    // The failure comes in the middle of the main rules. The load after it must start from a clean
    // state and give the baseline tokens again.
    EXPECT_FALSE(LoadFailure(Editor, broken).isEmpty());
    LoadDefinition(Editor, definition);
    EXPECT_EQ(Tokens(Highlighter(), text), first) << name.toStdString();
  }
  EXPECT_EQ(LoadFailure(Editor, broken), QStringLiteral("Error in highlighter import: Cannot cast String into Array"));
}

}  // namespace
