/*
 * Checks that TOptionsContainer::AssignTo carries the settings into an editor's option objects.
 * Nearly all tests follow one path: take options with the defaults of a new file, change a few,
 * push them into a fresh editor and read the result back. Plain values come first, then ordinals,
 * opposites and rules that join several values, then fonts, colour texts and snippets. The last
 * test repeats the push on a real control to see its own reactions.
 */
#include "common/Reredure.Options.Container.h"
#include "platform/Convert.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.OptionObjects.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "tests/common/IniTestFiles.h"

#include <QFontDatabase>
#include <gtest/gtest.h>

namespace {

// An editor whose highlighter may or may not define fold regions.
class TFoldingEditor : public TRodiziziOptionObjects
{
public:
  explicit TFoldingEditor(bool AHasRegions) : FHasRegions(AHasRegions) {}
  // Takes the place of a highlighter's answer. With false, AssignTo leaves folding hidden even
  // when ShowCodeFolding is on.
  bool HasCodeFoldingRegions() const override { return FHasRegions; }

private:
  bool FHasRegions;
};

// The options with the defaults of a new settings file.
std::unique_ptr<TOptionsContainer> DefaultOptions()
{
  auto options = std::make_unique<TOptionsContainer>();
  TIniTestFolder folder;
  // The folder is new and empty, so the file does not exist and each key falls back to its
  // default. The temporary folder goes away on return; the options no longer need it.
  TIniPersist::Load(folder.Path(QStringLiteral("none.ini")), *options);
  return options;
}

// One row of a table test: Set changes the default options, Check looks at the editor after the
// push. HasRegions comes last with a default, so rows that do not care about folding can leave it
// out.
struct TAssignCase
{
  const char* Name;
  std::function<void(TOptionsContainer&)> Set;
  std::function<void(const TRodiziziOptionObjects&)> Check;
  bool HasRegions = false;
};

// Options and editor are made anew for every case, so nothing carries over from one row to the
// next. The trace adds the case name to failures reported inside Check, which would otherwise
// point only at a shared lambda.
void RunCase(const TAssignCase& ACase)
{
  SCOPED_TRACE(ACase.Name);
  const auto options = DefaultOptions();
  ACase.Set(*options);
  TFoldingEditor editor(ACase.HasRegions);
  options->AssignTo(editor);
  ACase.Check(editor);
}

// For cases that check what the untouched defaults give.
void Nothing(TOptionsContainer&) {}

} // namespace

TEST(OptionsAssignToTest, DefaultSettingsReachTheEditor)
{
  const auto options = DefaultOptions();
  TFoldingEditor editor(true);
  // Set to something other than the expected lbCRLF beforehand, so the later check proves that
  // AssignTo wrote the line break.
  editor.Lines()->SetLineBreak(lbLF);
  options->AssignTo(editor);
  EXPECT_EQ(editor.Caret()->Styles()->Insert(), csThinVerticalLine);
  EXPECT_EQ(editor.Caret()->Styles()->Overwrite(), csBlock);
  EXPECT_EQ(editor.Colors()->CaretNonBlinkingBackground(), clBlack);
  EXPECT_EQ(editor.Colors()->BookmarkLineBackground(), clNone);
  EXPECT_EQ(editor.Tabs()->Width(), 2);
  EXPECT_EQ(editor.Tabs()->Options(), (TRodiziziTabOptions{toColumns, toSelectedBlockIndent, toTabsToSpaces}));
  EXPECT_EQ(editor.LeftMargin()->Width(), 57);
  EXPECT_EQ(editor.Minimap()->Width(), 100);
  EXPECT_FALSE(editor.Minimap()->Visible());
  // The editor reports fold regions here, so only the setting can be what keeps folding hidden.
  EXPECT_FALSE(editor.CodeFolding()->Visible()) << "ShowCodeFolding is off by default";
  EXPECT_EQ(editor.CompletionProposal()->KeywordCase(), kcUpperCase);
  EXPECT_EQ(editor.CompletionProposal()->ShortCut(), TextToShortCut(QStringLiteral("Ctrl+Space")));
  EXPECT_EQ(editor.Selection()->PrefixCharacters, QStringLiteral("$@%:"));
  EXPECT_EQ(editor.Selection()->Mode(), smNormal);
  EXPECT_EQ(editor.Scroll()->Bars(), ssBoth);
  EXPECT_EQ(editor.Lines()->LineBreak(), lbCRLF);
  EXPECT_EQ(editor.Fonts()->Text()->Name(), QStringLiteral("DejaVu Sans Mono")) << "fonts follow the theme by default";
  EXPECT_TRUE(editor.Options().Contains(eoLoadFontNames));
  EXPECT_TRUE(editor.Options().Contains(eoTrimTrailingSpaces));
  EXPECT_FALSE(editor.SyncEdit()->Active());
  EXPECT_FALSE(editor.SyncEdit()->Activator()->Visible());
  EXPECT_EQ(editor.Undo()->Options(), (TRodiziziUndoOptions{uoGroupUndo, uoUndoAfterSave}));
  EXPECT_EQ(editor.Search()->Map().Align(), saRight);
}

TEST(OptionsAssignToTest, PlainValuesAndSetMembers)
{
  // The lambdas are generic to keep the rows short; storing them in the std::function members
  // fixes their parameter types. Most rows expect the value unchanged, but a tab width of 1000
  // arrives as 256, the upper limit. Rows about options change single members of a set, and
  // switching one off must leave the others, as with the ruler, which keeps roShowGuideLine.
  const TAssignCase cases[] = {
    {"border width", [](auto& o) { o.SetEditorBorderWidth(3); }, [](const auto& e) { EXPECT_EQ(e.BorderWidth(), 3); }},
    {"line spacing", [](auto& o) { o.SetLineSpacing(4); }, [](const auto& e) { EXPECT_EQ(e.LineSpacing(), 4); }},
    {"ruler height", [](auto& o) { o.SetRulerHeight(30); }, [](const auto& e) { EXPECT_EQ(e.Ruler()->Height(), 30); }},
    {"tab width goes through the limit", [](auto& o) { o.SetTabWidth(1000); },
     [](const auto& e) { EXPECT_EQ(e.Tabs()->Width(), 256); }},
    {"fold delay", [](auto& o) { o.SetCodeFoldingDelayInterval(900); },
     [](const auto& e) { EXPECT_EQ(e.CodeFolding()->DelayInterval, 900u); }},
    {"hint row count", [](auto& o) { o.SetCodeFoldingHintRowCount(7); },
     [](const auto& e) { EXPECT_EQ(e.CodeFolding()->Hint()->RowCount, 7); }},
    {"line numbers start", [](auto& o) { o.SetLeftMarginLineNumbersStartFrom(0); },
     [](const auto& e) { EXPECT_EQ(e.LeftMargin()->LineNumbers()->StartFrom(), 0); }},
    {"ruler selection off", [](auto& o) { o.SetRulerShowSelection(false); },
     [](const auto& e) { EXPECT_EQ(e.Ruler()->Options, TRodiziziRulerOptions{roShowGuideLine}); }},
    {"zero-width spaces on", [](auto& o) { o.SetSQLEditorShowZeroWidthSpaceCharacters(true); },
     [](const auto& e) { EXPECT_TRUE(e.Options().Contains(eoShowZeroWidthSpaces)); }},
    {"null characters off", [](auto& o) { o.SetSQLEditorShowNullCharacters(false); },
     [](const auto& e) { EXPECT_FALSE(e.Options().Contains(eoShowNullCharacters)); }},
    {"search options", [](auto& o) { o.SetSearchWrapAround(true); o.SetSearchBeepIfSearchStringNotFound(false); },
     [](const auto& e) {
       EXPECT_TRUE(e.Search()->Options().Contains(soWrapAround));
       EXPECT_FALSE(e.Search()->Options().Contains(soBeepIfStringNotFound));
     }},
    {"guide lines", [](auto& o) { o.SetHighlightGuideLines(true); o.SetShowIndentGuides(false); },
     [](const auto& e) {
       EXPECT_TRUE(e.CodeFolding()->GuideLines()->Options.Contains(cfgHighlightIndentGuides));
       EXPECT_FALSE(e.CodeFolding()->GuideLines()->Visible);
     }},
    {"multiple carets", [](auto& o) { o.SetMultipleCaretsShowGhost(false); o.SetMultipleCaretsActive(false); },
     [](const auto& e) {
       // Turning the ghost caret off removes only its own option; the active line option, on by
       // default, remains.
       EXPECT_EQ(e.Caret()->MultiEdit()->Options(), TRodiziziCaretMultiEditOptions{meoShowActiveLine});
       EXPECT_FALSE(e.Caret()->MultiEdit()->Active());
     }},
    {"minimap indicator", [](auto& o) { o.SetMinimapUseBlending(true); },
     [](const auto& e) { EXPECT_EQ(e.Minimap()->Indicator()->Options, TRodiziziMinimapIndicatorOptions{ioUseBlending}); }},
    {"sync edit", [](auto& o) { o.SetSyncEditActive(true); o.SetSyncEditCaseSensitive(false); o.SetSyncEditShowActivateIcon(true); },
     [](const auto& e) {
       EXPECT_TRUE(e.SyncEdit()->Active());
       // Case sensitivity was the one option set by default, so clearing it leaves an empty set.
       // Activity and the activator icon are separate values, not members of that set.
       EXPECT_TRUE(e.SyncEdit()->Options().IsEmpty());
       EXPECT_TRUE(e.SyncEdit()->Activator()->Visible());
     }},
    {"special chars colour modes", [](auto& o) { o.SetSpecialCharsUseTextColor(true); },
     [](const auto& e) { EXPECT_EQ(e.SpecialChars()->Options(), TRodiziziSpecialCharsOptions{scoTextColor}); }},
  };
  for (const TAssignCase& c : cases)
    RunCase(c);
}

TEST(OptionsAssignToTest, OppositesOrdinalsAndDerivedValues)
{
  // These settings do not map one to one. Some switch an editor option off when they are on, and
  // some are stored as integers that pick an enum value by position.
  const TAssignCase cases[] = {
    {"matching pair underline when not highlighted", [](auto& o) { o.SetMatchingPairHighlight(false); },
     [](const auto& e) { EXPECT_TRUE(e.MatchingPairs()->Options.Contains(mpoUnderline)); }},
    {"no underline when highlighted", Nothing,
     [](const auto& e) { EXPECT_FALSE(e.MatchingPairs()->Options.Contains(mpoUnderline)); }},
    {"same fonts for all themes stop fonts loading", [](auto& o) { o.SetUseSameFontSettingsForAllColorThemes(true); },
     [](const auto& e) {
       // Names and sizes then come from the settings, so the editor must stop loading them from
       // the theme. Styles are still loaded.
       EXPECT_FALSE(e.Options().Contains(eoLoadFontNames));
       EXPECT_FALSE(e.Options().Contains(eoLoadFontSizes));
       EXPECT_TRUE(e.Options().Contains(eoLoadFontStyles));
     }},
    {"caret style by ordinal", [](auto& o) { o.SetInsertCaret(5); o.SetOverwriteCaret(0); },
     [](const auto& e) {
       EXPECT_EQ(e.Caret()->Styles()->Insert(), csBlock);
       EXPECT_EQ(e.Caret()->Styles()->Overwrite(), csVerticalLine);
     }},
    {"an ordinal out of range leaves the editor's value", [](auto& o) { o.SetInsertCaret(9); o.SetMinimapAlign(-1); },
     [](const auto& e) {
       // Neither 9 nor -1 names an enum value, so the assignment is skipped instead of casting the
       // number. The fresh editor's own caret style and minimap side remain.
       EXPECT_EQ(e.Caret()->Styles()->Insert(), csThinVerticalLine);
       EXPECT_EQ(e.Minimap()->Align(), maRight);
     }},
    {"aligns, styles and widths by ordinal",
     [](auto& o) {
       o.SetMinimapAlign(0);
       o.SetSearchMapAlign(0);
       o.SetWordWrapWidth(1);
       o.SetCodeFoldingMarkStyle(2);
       o.SetCodeFoldingGuideLineStyle(2);
       o.SetSpecialCharsLineBreakStyle(3);
     },
     [](const auto& e) {
       EXPECT_EQ(e.Minimap()->Align(), maLeft);
       EXPECT_EQ(e.Search()->Map().Align(), saLeft);
       EXPECT_EQ(e.WordWrap()->Width(), wwwRightMargin);
       EXPECT_EQ(e.CodeFolding()->MarkStyle(), msTriangle);
       EXPECT_EQ(e.CodeFolding()->GuideLines()->Style, lsSolid);
       EXPECT_EQ(e.SpecialChars()->LineBreak()->Style(), eolPilcrow);
     }},
    {"column selection mode", [](auto& o) { o.SetSelectionModeEnabled(true); },
     [](const auto& e) {
       // Both are checked because the setting has to change the mode in effect as well as the
       // configured one.
       EXPECT_EQ(e.Selection()->Mode(), smColumn);
       EXPECT_EQ(e.Selection()->ActiveMode(), smColumn);
     }},
    {"completion shortcut only while active", [](auto& o) { o.SetCompletionProposalActive(false); },
     [](const auto& e) {
       EXPECT_FALSE(e.CompletionProposal()->Active());
       // The default shortcut is Ctrl+Space, so scNone shows that switching the proposal off takes
       // the key away from it.
       EXPECT_EQ(e.CompletionProposal()->ShortCut(), scNone);
     }},
    {"completion trigger and rows", [](auto& o) { o.SetCompletionProposalAliasDelayInterval(750); o.SetCompletionProposalNumberOfRows(12); },
     [](const auto& e) {
       EXPECT_EQ(e.CompletionProposal()->Trigger()->Interval(), 750);
       EXPECT_EQ(e.CompletionProposal()->VisibleLines(), 12);
     }},
  };
  for (const TAssignCase& c : cases)
    RunCase(c);

  // Stored values 0, 1 and 2 pick upper, lower and sentence case. 7 is outside that range and ends
  // as upper case, the same as 0.
  struct TKeywordCase
  {
    int Stored;
    TRodiziziCompletionProposalKeywordCase Case;
  };
  // The lambdas hold k by reference, which works because RunCase calls them before it returns.
  for (const TKeywordCase& k : {TKeywordCase{0, kcUpperCase}, {1, kcLowerCase}, {2, kcSentenceCase}, {7, kcUpperCase}})
    RunCase({"keyword case", [&](auto& o) { o.SetCompletionProposalKeywordCase(k.Stored); },
         [&](const auto& e) { EXPECT_EQ(e.CompletionProposal()->KeywordCase(), k.Case) << k.Stored; }});

  // Two independent flags are folded into one scroll style: both give ssBoth, one alone gives its
  // own direction, none gives ssNone.
  struct TBarsCase
  {
    bool Horizontal;
    bool Vertical;
    TScrollStyle Bars;
  };
  for (const TBarsCase& b : {TBarsCase{true, true, ssBoth}, {true, false, ssHorizontal}, {false, true, ssVertical},
                             {false, false, ssNone}})
    RunCase({"scroll bars",
         [&](auto& o) {
           o.SetScrollShowHorizontalScrollBar(b.Horizontal);
           o.SetScrollShowVerticalScrollBar(b.Vertical);
         },
         [&](const auto& e) { EXPECT_EQ(e.Scroll()->Bars(), b.Bars) << b.Horizontal << b.Vertical; }});
}

TEST(OptionsAssignToTest, RulesThatDependOnMoreThanOneValue)
{
  // Stored is a number with several meanings, not a flag: 0 keeps what the editor has, 2 sets the
  // option, 1 and 3 clear it. EditorHides is the state before the push. For 1, 2 and 3 it is the
  // opposite of the expected result, so leaving the option alone would fail.
  struct TFirstColumnCase
  {
    int Stored;
    bool EditorHides;
    bool Hidden;
  };
  const TFirstColumnCase firstColumn[] = {
    {0, true, true}, {0, false, false}, {1, true, false}, {2, false, true}, {3, true, false}};
  for (const TFirstColumnCase& c : firstColumn)
  {
    const auto options = DefaultOptions();
    options->SetCodeFoldingGuideLineHideAtFirstColumn(c.Stored);
    TFoldingEditor editor(false);
    // Has to come before AssignTo, since the rows with 0 check that this state survives.
    editor.CodeFolding()->GuideLines()->SetOption(cfgHideAtFirstColumn, c.EditorHides);
    options->AssignTo(editor);
    EXPECT_EQ(editor.CodeFolding()->GuideLines()->Options.Contains(cfgHideAtFirstColumn), c.Hidden) << c.Stored;
  }

  // Folding becomes visible only when the setting is on and the highlighter has regions; either
  // one missing keeps it hidden.
  struct TFoldingCase
  {
    bool Show;
    bool HasRegions;
    bool Visible;
  };
  for (const TFoldingCase& c : {TFoldingCase{true, true, true}, {true, false, false}, {false, true, false}})
  {
    const auto options = DefaultOptions();
    options->SetShowCodeFolding(c.Show);
    TFoldingEditor editor(c.HasRegions);
    QList<TRodiziziCodeFoldingChanges> events;
    // Attached before the push to record the events AssignTo causes. In the two hidden cases no
    // fcVisible event may arrive, as the visibility does not change.
    editor.CodeFolding()->OnChange = [&](TRodiziziCodeFoldingChanges AEvent) { events << AEvent; };
    options->AssignTo(editor);
    EXPECT_EQ(editor.CodeFolding()->Visible(), c.Visible) << c.Show << c.HasRegions;
    EXPECT_EQ(events.contains(fcVisible), c.Visible) << "a change of visibility reaches the editor's handler";
  }

  // The font settings are stored but not used while fonts follow the theme, so the size stays 9
  // and not 14.
  RunCase({"fonts only when the same for all themes",
       [](auto& o) {
         o.SetTextFontName(QStringLiteral("DejaVu Sans"));
         o.SetTextFontSize(14);
       },
       [](const auto& e) { EXPECT_EQ(e.Fonts()->Text()->Size(), 9); }});
  RunCase({"fonts of the settings",
       [](auto& o) {
         // This switch is what makes the font values below count; without it they have no effect,
         // as the case above shows.
         o.SetUseSameFontSettingsForAllColorThemes(true);
         o.SetTextFontName(QStringLiteral("DejaVu Sans"));
         o.SetTextFontSize(14);
         o.SetMinimapFontSize(2);
       },
       [](const auto& e) {
         EXPECT_EQ(e.Fonts()->Text()->Name(), QStringLiteral("DejaVu Sans"));
         EXPECT_EQ(e.Fonts()->Text()->Size(), 14);
         EXPECT_EQ(e.Fonts()->Minimap()->Size(), 2);
         // "Consolas", a font this system does not have, gives an installed fixed-pitch one.
         EXPECT_TRUE(QFontDatabase::hasFamily(e.Fonts()->LineNumbers()->Name()));
         EXPECT_TRUE(QFontDatabase::isFixedPitch(e.Fonts()->LineNumbers()->Name()));
       }});
}

TEST(OptionsAssignToTest, ColourTexts)
{
  RunCase({"names and numbers",
       [](auto& o) {
         // The texts come in three forms: a colour name, a hexadecimal number after a dollar sign
         // and a decimal number. "$0000FF00" must arrive as 0x00FF00, and clHighlight as the named
         // constant itself.
         o.SetSpecialCharsColor(QStringLiteral("clRed"));
         o.SetSpecialCharsLineBreakColor(QStringLiteral("$0000FF00"));
         o.SetSpecialCharsSelectionColor(QStringLiteral("clHighlight"));
         o.SetNonblinkingCaretForegroundColor(QStringLiteral("255"));
         o.SetLeftMarginBookmarkLineColor(QStringLiteral("clYellow"));
       },
       [](const auto& e) {
         EXPECT_EQ(e.SpecialChars()->Color(), clRed);
         EXPECT_EQ(e.SpecialChars()->LineBreak()->Color(), 0x00FF00);
         EXPECT_EQ(e.SpecialChars()->Selection()->Color(), clHighlight);
         EXPECT_EQ(e.Colors()->CaretNonBlinkingForeground(), 255);
         EXPECT_EQ(e.Colors()->BookmarkLineBackground(), clYellow);
       }});

  const auto options = DefaultOptions();
  options->SetEditorBorderWidth(5);
  options->SetSpecialCharsColor(QStringLiteral("not a colour"));
  TFoldingEditor editor(false);
  // The editor is not rolled back when a colour text cannot be converted. The exception leaves
  // AssignTo midway, so a caller that catches it holds an editor with part of the new settings.
  EXPECT_THROW(options->AssignTo(editor), EConvertError);
  EXPECT_EQ(editor.BorderWidth(), 5) << "what was pushed before the bad colour stays";
  EXPECT_EQ(editor.Caret()->Styles()->Overwrite(), csBlock);
}

TEST(OptionsAssignToTest, SnippetsReplaceTheEditorsItems)
{
  const auto options = DefaultOptions();
  // Called before the list is used; the check below stops the test if there is still no list to
  // add to.
  options->ReadSnippets();
  ASSERT_NE(options->SnippetList(), nullptr);
  TSnippetRecord snippet;
  snippet.Description = QStringLiteral("Select all");
  snippet.Keyword = QStringLiteral("sel");
  snippet.GroupName = QStringLiteral("Queries");
  // The item's value is unsigned, so -1 comes out as 255, the same bits in one byte. The second
  // snippet uses 1, which passes unchanged.
  snippet.ExecuteWith = -1;
  snippet.PositionActive = true;
  // Column first, then row: {3, 2} is expected back as column 3, row 2. The selection ends below
  // read the same way.
  snippet.Position = {3, 2};
  snippet.SelectionActive = true;
  snippet.SelectionFrom = {1, 1};
  snippet.SelectionTo = {5, 2};
  snippet.ShortCut = scCtrl | 'Q';
  snippet.Snippet = {QStringLiteral("SELECT *"), QStringLiteral("FROM T")};
  options->SnippetList()->push_back(snippet);
  // push_back copied the record, so this changes only the second entry and the first keeps -1.
  snippet.ExecuteWith = 1;
  options->SnippetList()->push_back(snippet);
  // Turns the snippets off without emptying the list: the items are still expected in the editor,
  // only Active is false.
  options->SetCompletionProposalShowSnippets(false);

  TFoldingEditor editor(false);
  // An item already in the editor. The count of 2 below, not 3, shows that the push clears the old
  // items first.
  editor.CompletionProposal()->Snippets()->Items()->Add()->SetKeyword(QStringLiteral("old"));
  options->AssignTo(editor);
  const TRodiziziCompletionProposalSnippetItems& items = *editor.CompletionProposal()->Snippets()->Items();
  ASSERT_EQ(items.Count(), 2);
  const TRodiziziCompletionProposalSnippetItem& item = *items.Items(0);
  EXPECT_EQ(item.Description(), QStringLiteral("Select all"));
  EXPECT_EQ(item.Keyword(), QStringLiteral("sel"));
  // The group name was set to "Queries" above, but AssignTo does not carry it to the item.
  EXPECT_TRUE(item.GroupName().isEmpty());
  EXPECT_EQ(item.ExecuteWith(), 255);
  EXPECT_EQ(items.Items(1)->ExecuteWith(), 1);
  EXPECT_TRUE(item.Position()->Active());
  EXPECT_EQ(item.Position()->Column(), 3);
  EXPECT_EQ(item.Position()->Row(), 2);
  EXPECT_TRUE(item.Selection()->Active());
  EXPECT_EQ(item.Selection()->ToColumn(), 5);
  EXPECT_EQ(item.Selection()->ToRow(), 2);
  EXPECT_EQ(item.ShortCut(), scCtrl | 'Q');
  // The two stored lines are joined with CRLF into a single string, so the item's list has one
  // entry, not two.
  EXPECT_EQ(item.Snippet(), QStringList{QStringLiteral("SELECT *\r\nFROM T")});
  EXPECT_FALSE(editor.CompletionProposal()->Snippets()->Active());
}

// The settings reach a real editor control through the same objects, with the control's
// reactions: its line store takes the tab width, and its options setter the drops.
TEST(OptionsAssignToTest, AnEditorControlTakesTheSettings)
{
  auto options = DefaultOptions();
  options->SetTabWidth(6);
  options->SetDropFiles(true);
  QWidget window;
  // The window is the parent and deletes the editor when it goes out of scope.
  auto* editor = new Rodizizi::TRodizizi(&window);
  options->AssignTo(*editor);
  EXPECT_EQ(editor->Tabs()->Width(), 6);
  // The option object and the line store each hold a tab width; both must be 6, or the settings
  // and the text would disagree about tab stops.
  EXPECT_EQ(editor->Lines()->TabWidth(), 6);
  EXPECT_TRUE(editor->Options().Contains(eoDropFiles));
  // The option alone would not make Qt deliver drops; the control's options setter must also turn
  // on the widget's acceptDrops.
  EXPECT_TRUE(editor->acceptDrops());
  EXPECT_EQ(editor->Lines()->LineBreak(), options->DefaultLineBreak());
  // The folding column stays hidden while the highlighter defines no fold region.
  EXPECT_FALSE(editor->CodeFolding()->Visible());
}
