/*
 * Drives an editor by command ids and key presses and checks the text, carets, selection, undo
 * list and handler calls that result. The first tests work with a single caret, the later ones
 * mostly with several, set up by MultiCaretFixture. TStepLog hangs itself on the editor's events
 * and writes them into one string, so that a whole sequence is compared at once. Text positions
 * count columns from 1 and lines from 0, while view positions count both from 1, so the same place
 * has two spellings here. Tables that change the text mostly build a new editor for each row,
 * which keeps undo steps and carets apart.
 */
#include "EditorFixture.h"
#include "EditorKeys.h"
#include "EditorTestAccess.h"
#include "FoldDefinitions.h"
#include "HighlighterTestFiles.h"

#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.Item.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Every step the processor takes that an outsider can see, as one line each.
class TStepLog
{
public:
  // The handlers capture this, so the log must stay at its address for as long as the editor may
  // run a command; it must not be copied or moved after construction.
  explicit TStepLog(TCustomRodizizi& AEditor)
  {
    // The command comes by reference, so a cancel is made by writing None into it. The hooks are
    // then skipped, but the processed event still comes, with id 0.
    AEditor.OnProcessCommand = [this](void*, TRodiziziCommand& ACommand, QChar, void*) {
      Add("process", ACommand);
      if (CancelIn == "process")
        ACommand = TKeyCommands::None;
    };
    AEditor.OnProcessUserCommand = [this](void*, TRodiziziCommand& ACommand, QChar, void*) { Add("user", ACommand); };
    // Two hooks are needed to show that the second is still called after the first has marked the
    // command as handled.
    for (int handler = 1; handler <= 2; ++handler)
      TRodiziziTestAccess::AddHookedCommandHandler(
        AEditor, [this, handler](void*, bool AAfter, bool& AHandled, TRodiziziCommand& ACommand, QChar&, void* AData) {
          // The "!" tells that the flag was already set on entry. It is written before this
          // handler may set the flag itself, so a cancel by hook 1 shows first at hook 2, as
          // "before2!(514)".
          Add((AAfter ? "after" : "before") + std::to_string(handler) + (AHandled ? "!" : ""), ACommand);
          // Checks that the caller's data pointer reaches the hooks unchanged, before and after
          // the command. Data must therefore be set before the command runs.
          EXPECT_EQ(AData, Data);
          if (!AAfter && handler == 1 && CancelIn == "hook")
            AHandled = true;
        });
    AEditor.OnCommandProcessed = [this](void*, TRodiziziCommand& ACommand, QChar, void*) { Add("processed", ACommand); };
    // The change event has no command id, so it is logged as a bare word. Its place at the end of
    // the string proves that it comes after the processed event.
    AEditor.OnChange = [this](TCustomRodizizi*) { Steps += "change "; };
  }

  // Each step ends with a blank, also the last one, so the expected strings need that trailing
  // blank too.
  void Add(const std::string& AStep, TRodiziziCommand ACommand) { Steps += AStep + "(" + std::to_string(ACommand) + ") "; }

  std::string Steps;
  std::string CancelIn;
  void* Data = nullptr;
};

}  // namespace

// The order of the steps, and what a cancel in each place leaves out.
TEST(CommandProcessor, StepsInOrderAndCancelling)
{
  // Char has the id 514 and None is 0. The id in each step is the one the handler received, so
  // "after1(0)" in the hook row shows that a handled command reaches the after steps as None. The
  // user row starts with the user event in place of the process event.
  const struct
  {
    const char* Name;
    TRodiziziCommand Command;
    QChar Char;
    const char* CancelIn;
    const char* Steps;
    const char* Text;
  } cases[] = {
    {"typed", TKeyCommands::Char, QLatin1Char('x'), "",
     "process(514) before1(514) before2(514) after1(514) after2(514) processed(514) change ", "xab"},
    {"cancelled by the event", TKeyCommands::Char, QLatin1Char('x'), "process", "process(514) processed(0) ", "ab"},
    {"handled by a hook", TKeyCommands::Char, QLatin1Char('x'), "hook",
     "process(514) before1(514) before2!(514) after1(0) after2(0) processed(0) ", "ab"},
    {"user command", 1001, QChar(), "", "user(1001) before1(1001) before2(1001) after1(1001) after2(1001) processed(1001) ",
     "ab"},
    {"a move is no change", TKeyCommands::Right, QChar(), "",
     "process(2) before1(2) before2(2) after1(2) after2(2) processed(2) ", "ab"},
  };
  for (const auto& c : cases)
  {
    TEditorFixture f;
    f.Editor->SetText(QStringLiteral("ab"));
    // Created after SetText, so nothing that setting the text may raise gets into Steps.
    TStepLog log(*f.Editor);
    log.CancelIn = c.CancelIn;
    // Just the address matters: it is a pointer the hooks can recognize, and the value is not
    // read.
    int data = 0;
    log.Data = &data;
    f.Editor->CommandProcessor(c.Command, c.Char, &data);
    EXPECT_EQ(log.Steps, c.Steps) << c.Name;
    EXPECT_EQ(f.Editor->Text(), QString::fromLatin1(c.Text)) << c.Name;
  }
}

// Control characters insert nothing but count as a change; a read-only editor still
// reports its editing commands as changes.
TEST(CommandProcessor, ChangeByIdAlsoWhenNothingChanged)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("ab"));
  int changes = 0;
  f.Editor->OnChange = [&](TCustomRodizizi*) { ++changes; };
  for (ushort code : {9, 13, 27, 127})
    f.Editor->CommandProcessor(TKeyCommands::Char, QChar(code), nullptr);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab"));
  EXPECT_EQ(changes, 4);
  f.Editor->SetReadOnly(true);
  f.Editor->CommandProcessor(TKeyCommands::Backspace, QChar(), nullptr);
  f.Editor->CommandProcessor(TKeyCommands::Text, QChar(), nullptr);
  // The four control characters gave 4, and the two commands on the read-only editor add one each.
  EXPECT_EQ(changes, 6);
}

// The read-only rows do nothing on a read-only editor; moves, modes and the line moves'
// own test behave as the rows say.
TEST(CommandProcessor, ReadOnlyRows)
{
  const TRodiziziCommand editing[] = {
    TKeyCommands::Backspace, TKeyCommands::DeleteBeginningOfLine, TKeyCommands::DeleteChar, TKeyCommands::DeleteEndOfLine,
    TKeyCommands::DeleteLine, TKeyCommands::DeleteWhitespaceBackward, TKeyCommands::DeleteWhitespaceForward,
    TKeyCommands::DeleteWord, TKeyCommands::DeleteWordBackward, TKeyCommands::DeleteWordForward, TKeyCommands::LineBreak,
    TKeyCommands::InsertLine, TKeyCommands::Char, TKeyCommands::Undo, TKeyCommands::Redo, TKeyCommands::Cut,
    TKeyCommands::Paste, TKeyCommands::BlockIndent, TKeyCommands::BlockUnindent, TKeyCommands::Tab,
    TKeyCommands::ShiftTab, TKeyCommands::UpperCase, TKeyCommands::LowerCase, TKeyCommands::AlternatingCase,
    TKeyCommands::SentenceCase, TKeyCommands::TitleCase, TKeyCommands::UpperCaseBlock, TKeyCommands::LowerCaseBlock,
    TKeyCommands::AlternatingCaseBlock, 628, 629, 630, TKeyCommands::MoveLineUp, TKeyCommands::MoveLineDown,
    TKeyCommands::LineComment, TKeyCommands::BlockComment};
  // Paste needs something to insert, or its row would pass with an empty clipboard whatever the
  // editor did.
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  const QString text = QStringLiteral("one  two\n\tthree four\nfive");
  TEditorFixture f;
  for (TRodiziziCommand command : editing)
  {
    // The round before ended read-only, and the typing below must take effect.
    f.Editor->SetReadOnly(false);
    f.Editor->SetText(text);
    // Leaves a step on the undo list, so that Undo has something it could take back and its row
    // tests the read-only rule.
    f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char('z'), nullptr);
    // One selected character on the second line gives commands that work on a selection something
    // to change.
    f.Editor->SetTextPositionAndSelection({3, 1}, {2, 1}, {3, 1});
    f.Editor->SetReadOnly(true);
    // Taken after the typing, since the text to be kept already includes the z.
    const QString before = f.Editor->Text();
    f.Editor->CommandProcessor(command, QLatin1Char('q'), nullptr);
    EXPECT_EQ(f.Editor->Text(), before) << command;
  }
  f.Editor->CommandProcessor(TKeyCommands::EditorBottom, QChar(), nullptr);
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{5, 2}));
  f.Editor->CommandProcessor(TKeyCommands::ToggleMode, QChar(), nullptr);
  EXPECT_EQ(f.Editor->OvertypeMode(), omOverwrite);
}

// Ids without an action do nothing and never raise; null data is no position.
TEST(CommandProcessor, UnknownIdsAndNullData)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("abc\ndef"));
  f.Editor->SetTextPosition({2, 1});
  // 514 + 1 is the id right after Char. The lone surrogate goes along as the character, so an id
  // that typed it by mistake would show up in the text.
  for (int command : {18, 99, 100, 118, 200, 400, 514 + 1, 999, 1000, 65535})
    f.Editor->CommandProcessor(TRodiziziCommand(command), QChar(0xD800), nullptr);
  // With null data neither command has an argument to work on, so the caret must still be at {2,
  // 1} below.
  f.Editor->CommandProcessor(TKeyCommands::GoToXY, QChar(), nullptr);
  f.Editor->CommandProcessor(TKeyCommands::ImeStr, QChar(), nullptr);
  // A null character is not inserted, unlike the lone surrogate further down.
  f.Editor->CommandProcessor(TKeyCommands::Char, QChar(), nullptr);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abc\ndef"));
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{2, 1}));
  // A lone surrogate typed goes in as it is, and goes again with one undo.
  f.Editor->CommandProcessor(TKeyCommands::Char, QChar(0xDC00), nullptr);
  f.Editor->CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abc\ndef"));
}

// Selection rows, page width moves and horizontal scrolling.
TEST(CommandProcessor, SelectionPageAndScrollRows)
{
  TEditorFixture f(300, 200);
  f.Editor->Scroll()->SetOption(soPastEndOfLine, true);
  // The long second line leaves room to move a page to the right. Its 300 characters put the end
  // of the full selection at column 301.
  f.Editor->SetText(QStringLiteral("alpha beta\n") + QString(300, QLatin1Char('x')));
  // Column 8 is the "e" of "beta", so the word is found from inside it and not from its start.
  f.Editor->SetTextPosition({8, 0});
  f.Editor->CommandProcessor(TKeyCommands::SelectionWord, QChar(), nullptr);
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("beta"));
  f.Editor->CommandProcessor(TKeyCommands::SelectAll, QChar(), nullptr);
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TRodiziziTextPosition{1, 0}));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{301, 1}));

  // Right and left by the same page of columns; the selecting twin takes it along.
  f.Editor->SetTextPosition({1, 1});
  f.Editor->CommandProcessor(TKeyCommands::PageRight, QChar(), nullptr);
  // The page width is measured instead of written down. The caret started in column 1, so landing
  // in column 31, say, would mean a page of 30.
  const int page = f.Editor->TextPosition().Char - 1;
  // Guards the checks below, which a page of zero columns would pass without any movement.
  EXPECT_GT(page, 10);
  f.Editor->CommandProcessor(TKeyCommands::PageLeft, QChar(), nullptr);
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{1, 1}));
  f.Editor->CommandProcessor(TKeyCommands::SelectionPageRight, QChar(), nullptr);
  EXPECT_EQ(f.Editor->SelectedText().size(), page);

  f.Editor->SetHorizontalScrollPosition(50);
  // Read back, so that the steps below are compared with the position the editor really took.
  const int position = f.Editor->HorizontalScrollPosition();
  f.Editor->CommandProcessor(TKeyCommands::ScrollRight, QChar(), nullptr);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), position + 1);
  f.Editor->CommandProcessor(TKeyCommands::ScrollLeft, QChar(), nullptr);
  f.Editor->CommandProcessor(TKeyCommands::ScrollLeft, QChar(), nullptr);
  // One step right and two left leave it one below the start.
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), position - 1);
}

// A few bindings as the keyboard sends them.
TEST(CommandProcessor, KeysReachTheirCommands)
{
  TEditorFixture f;
  LoadDefinition(*f.Editor, QStringLiteral(R"({"Highlighter": {"MainRules": {"Attributes": {"Element": "Editor"},
    "SubRules": {"Range": [{"Type": "BlockComment", "Attributes": {"Element": "Comment"},
     "TokenRange": {"Open": "/*", "Close": "*/", "OpenBreakType": "Any", "CloseBreakType": "Any"}},
    {"Type": "LineComment", "Attributes": {"Element": "Comment"}, "Properties": {"CloseOnEndOfLine": true},
     "TokenRange": {"Open": "--", "OpenBreakType": "Any"}}]}}}})"));
  std::vector<TRodiziziCommand> seen;
  f.Editor->OnCommandProcessed = [&](void*, TRodiziziCommand& ACommand, QChar, void*) { seen.push_back(ACommand); };
  f.Editor->SetText(QStringLiteral("a b"));
  const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
  Press(*f.Editor, TKey(Qt::Key_Slash, Qt::ControlModifier));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("--a b"));
  Press(*f.Editor, TKey(Qt::Key_Z, Qt::ControlModifier));
  // Undo removes the "--" and redo puts it back, so the text below is the same as before the two
  // keys.
  Press(*f.Editor, TKey(Qt::Key_Z, ctrlShift));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("--a b"));
  // Without the selection the block comment would have no range to enclose; with it the marks go
  // around the whole line, "--" included.
  Press(*f.Editor, TKey(Qt::Key_A, Qt::ControlModifier));
  // Layouts report Shift+/ as a question mark.
  Press(*f.Editor, TKey(Qt::Key_Question, ctrlShift));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("/*--a b*/"));
  Press(*f.Editor, TKey(Qt::Key_F3));
  Press(*f.Editor, TKey(Qt::Key_Down, Qt::ControlModifier | Qt::AltModifier));
  Press(*f.Editor, TKey(Qt::Key_1, ctrlShift));
  // One id for each key press, in order: 900 for the line comment, 601 and 602 for undo and redo,
  // 122 for select all, 901 for the block comment. The last three keys are checked by their ids
  // alone.
  EXPECT_EQ(seen, (std::vector<TRodiziziCommand>{900, 601, 602, 122, 901, 800, 912, 320}));
}

// With folding shown, a deletion over a selection whose last line starts a collapsed
// block opens it and takes the whole block.
TEST(CommandProcessor, EditsOpenTheCollapsedBlocksTheyTouch)
{
  TEditorFixture f;
  f.Editor->CodeFolding()->SetVisible(true);
  FoldDefinitions::Load(QStringLiteral("sql"), *f.Editor);
  f.Editor->Highlighter()->SetLoaded(true);
  f.Editor->SetText(QStringLiteral("x\nbegin\n  y;\nend\nz"));
  // The ranges belong to the text they were scanned from, so a rescan must follow SetText before a
  // range is looked up.
  f.Editor->RescanCodeFoldingRanges();
  TRodiziziCodeFoldingRange* range = f.Editor->CodeFoldingRangeForLine(2);
  ASSERT_NE(range, nullptr);
  f.Editor->CodeFoldingCollapse(range);
  // Selects "x" and its break and ends at the start of "begin". As that line heads the collapsed
  // block, the deletion runs on through "end" and leaves "\nz".
  f.Editor->SetTextPositionAndSelection({1, 1}, {1, 0}, {1, 1});
  f.Editor->CommandProcessor(TKeyCommands::Backspace, QChar(), nullptr);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("\nz"));

  // Without a selection the block on the caret's line opens.
  f.Editor->SetText(QStringLiteral("begin\n  y;\nend"));
  f.Editor->RescanCodeFoldingRanges();
  // Looked up again, because the earlier pointer came from the scan of the earlier text.
  range = f.Editor->CodeFoldingRangeForLine(1);
  ASSERT_NE(range, nullptr);
  f.Editor->CodeFoldingCollapse(range);
  // Column 6 is right behind "begin", on the line that heads the collapsed block.
  f.Editor->SetTextPosition({6, 0});
  f.Editor->CommandProcessor(TKeyCommands::Char, QLatin1Char(' '), nullptr);
  EXPECT_FALSE(range->Collapsed());
}

// Multiple carets

namespace {

class MultiCaretFixture : public TEditorFixture
{
public:
  // Sets the text first, so that the carets are placed on rows that exist. Carets are view
  // positions with rows from 1.
  MultiCaretFixture(const QString& AText, std::initializer_list<TRodiziziViewPosition> ACarets)
  {
    Editor->SetText(AText);
    for (const TRodiziziViewPosition& caret : ACarets)
      Editor->AddCaret(caret);
  }

  // Copies the carets in the editor's own order, so the expected lists must name them in that
  // order too.
  std::vector<TRodiziziViewPosition> Carets() const
  {
    std::vector<TRodiziziViewPosition> carets;
    for (int i = 0; i < Editor->MultiCaretCount(); ++i)
      carets.push_back(Editor->MultiCaret(i));
    return carets;
  }

  void Run(TRodiziziCommand ACommand, QChar AChar = QChar()) { Editor->CommandProcessor(ACommand, AChar, nullptr); }
};

}  // namespace

// What each replayed command does to the text and where it leaves the carets.
TEST(CommandProcessor, MultiCaretArithmetic)
{
  using P = TRodiziziViewPosition;
  // All rows start with carets in column 2 of three lines. In the two-line paste each paste adds a
  // line above the carets that follow, so they end on rows 2, 4 and 6, in column 2 behind the "y".
  const struct
  {
    const char* Name;
    TRodiziziCommand Command;
    QChar Char;
    QString Clipboard;
    QString Text;
    std::vector<P> Carets;
  } cases[] = {
    {"typing", TKeyCommands::Char, QLatin1Char('#'), {}, "a#bc\nd#ef\ng#hi", {{3, 1}, {3, 2}, {3, 3}}},
    {"tab", TKeyCommands::Tab, {}, {}, "a  bc\nd  ef\ng  hi", {{4, 1}, {4, 2}, {4, 3}}},
    {"backspace", TKeyCommands::Backspace, {}, {}, "bc\nef\nhi", {{1, 1}, {1, 2}, {1, 3}}},
    {"one-line paste", TKeyCommands::Paste, {}, "xyz", "axyzbc\ndxyzef\ngxyzhi", {{5, 1}, {5, 2}, {5, 3}}},
    {"two-line paste", TKeyCommands::Paste, {}, "x\ny", "ax\nybc\ndx\nyef\ngx\nyhi", {{2, 2}, {2, 4}, {2, 6}}},
    {"left", TKeyCommands::Left, {}, {}, "abc\ndef\nghi", {{1, 1}, {1, 2}, {1, 3}}},
    {"right", TKeyCommands::Right, {}, {}, "abc\ndef\nghi", {{3, 1}, {3, 2}, {3, 3}}},
    {"line end", TKeyCommands::LineEnd, {}, {}, "abc\ndef\nghi", {{4, 1}, {4, 2}, {4, 3}}},
    {"down is not replayed", TKeyCommands::Down, {}, {}, "abc\ndef\nghi", {{2, 1}, {2, 2}, {2, 3}}},
  };
  for (const auto& c : cases)
  {
    MultiCaretFixture f(QStringLiteral("abc\ndef\nghi"), {{2, 1}, {2, 2}, {2, 3}});
    f.Editor->Tabs()->SetOptions({toTabsToSpaces});
    // With tabs as spaces and a width of 2, Tab inserts two blanks, taking each caret from column
    // 2 to 4.
    f.Editor->Tabs()->SetWidth(2);
    if (!c.Clipboard.isEmpty())
      QApplication::clipboard()->setText(c.Clipboard);
    // The count before the command is also the index of the first item the command adds, which is
    // used below to fetch the marker.
    const int items = f.Editor->UndoList()->ItemCount();
    f.Run(c.Command, c.Char);
    EXPECT_EQ(f.Editor->Text(), c.Text) << c.Name;
    EXPECT_EQ(f.Carets(), c.Carets) << c.Name;
    // One marker item in block 8 comes first, whatever the command did.
    ASSERT_GT(f.Editor->UndoList()->ItemCount(), items) << c.Name;
    const TRodiziziUndoItem& marker = *f.Editor->UndoList()->Items(items);
    EXPECT_EQ(marker.ChangeReason, crMultiCaret) << c.Name;
    EXPECT_EQ(marker.ChangeBlockNumber, 8) << c.Name;
    // The caret at view position {2, 1} is kept as a text position, whose lines start at 0.
    EXPECT_EQ(marker.ChangeCaretPosition, (TRodiziziTextPosition{2, 0})) << c.Name;
  }
}

// Backspace moves the extra carets back over what it removed, also while Shift is held
// (where the caret alone keeps its text position) and where it joins lines.
TEST(CommandProcessor, BackspaceMovesTheExtraCarets)
{
  // In "one row" the carets remove "a" and "c". The second caret goes from 4 to 2: one column for
  // its own deletion, one for the deletion before it. In "joining lines" the second line lands
  // behind "ab" at column 3 and the third behind "abcd" at column 5.
  const struct
  {
    const char* Name;
    bool Shift;
    QString Text;
    std::vector<TRodiziziViewPosition> Carets;
    QString Expected;
    std::vector<TRodiziziViewPosition> ExpectedCarets;
  } cases[] = {
    {"one row", false, "abcd", {{2, 1}, {4, 1}}, "bd", {{1, 1}, {2, 1}}},
    {"shift held", true, "abc\ndef", {{2, 1}, {2, 2}}, "bc\nef", {{1, 1}, {1, 2}}},
    {"joining lines", false, "ab\ncd\nef", {{1, 2}, {1, 3}}, "abcdef", {{3, 1}, {5, 1}}},
  };
  for (const auto& c : cases)
  {
    MultiCaretFixture f(c.Text, {});
    for (const TRodiziziViewPosition& caret : c.Carets)
      f.Editor->AddCaret(caret);
    // Run passes no modifiers, so the editor learns of the held Shift from a real key event, which
    // must come before the command.
    if (c.Shift)
      QTest::keyPress(f.Editor, Qt::Key_Shift, Qt::ShiftModifier);
    f.Run(TKeyCommands::Backspace);
    if (c.Shift)
      QTest::keyRelease(f.Editor, Qt::Key_Shift, Qt::NoModifier);
    EXPECT_EQ(f.Editor->Text(), c.Expected) << c.Name;
    EXPECT_EQ(f.Carets(), c.ExpectedCarets) << c.Name;
  }
}

// Command sequences after which undoing everything once failed to give the first text
// back: a split line lost the break it had in a text of mixed breaks, and a line break
// redone on a line emptied by its selection added a line more.
TEST(CommandProcessor, UndoingAndRedoingEverythingRestoresTheText)
{
  using namespace TKeyCommands;
  // The first row splits a line ending in LF while the default is CR LF, so undo must restore the
  // line's own break and not the default. In the last row the redo meets a line that the
  // selection's removal has emptied.
  const struct
  {
    const char* Name;
    QString Text;
    TRodiziziLineBreak Default;
    TRodiziziTextPosition Caret;
    std::vector<TRodiziziCommand> Commands;
  } cases[] = {
    {"split in a text of LF breaks, CR LF by default", "ab\ncd\r\nef", lbCRLF, {2, 0}, {LineBreak, Down, LineBreak}},
    {"split at the line end and at its start", "ab\ncd", lbCRLF, {3, 0}, {LineBreak, Down, LineBegin, LineBreak}},
    {"break over the whole text, undone and redone", "ab\ncd", lbLF, {1, 0}, {SelectAll, LineBreak, Undo, Redo}},
  };
  for (const auto& c : cases)
  {
    TEditorFixture f;
    f.Editor->Lines()->SetLineBreak(c.Default);
    f.Editor->SetText(c.Text);
    f.Editor->SetTextPosition(c.Caret);
    for (TRodiziziCommand command : c.Commands)
      f.Editor->CommandProcessor(command, QChar(), nullptr);
    // A row may end with steps still to be redone. Running them first makes the text kept in last
    // the furthest state, the one a full redo must reach again.
    while (f.Editor->CanRedo())
      f.Editor->DoRedo();
    const QString last = f.Editor->Text();
    // Undoes until nothing is left, so the check does not depend on how many steps the commands
    // were grouped into.
    while (f.Editor->CanUndo())
      f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), c.Text) << c.Name;
    while (f.Editor->CanRedo())
      f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text(), last) << c.Name;
  }
}

// Typed at three carets, one undo takes it back after leaving multi-caret mode; a
// picture shows the carets after typing.
TEST(CommandProcessor, TypingAtThreeCaretsAndUndo)
{
  // Column 7 is right behind the six letters of "select"; two typed characters take each caret to
  // column 9.
  MultiCaretFixture f(QStringLiteral("select a\nselect b\nselect c"), {{7, 1}, {7, 2}, {7, 3}});
  int changed = 0;
  f.Editor->OnMultiCaretChanged = [&](TCustomRodizizi*) { ++changed; };
  for (QChar c : QStringLiteral("x."))
    Press(*f.Editor, TKey(Qt::Key_X, Qt::NoModifier, QString(c)));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("selectx. a\nselectx. b\nselectx. c"));
  EXPECT_EQ(f.Carets(), (std::vector<TRodiziziViewPosition>{{9, 1}, {9, 2}, {9, 3}}));
  // One event for each typed character, not one for each caret.
  EXPECT_EQ(changed, 2);
  // The result of saving is not checked, so the picture has no say in whether the test passes.
  f.Editor->viewport()->grab().save(QStringLiteral("/tmp/ed11-three-carets.png"));

  f.Run(TKeyCommands::Undo);
  // The first undo already ends multi-caret mode, and no carets are left in the list. The loop
  // below takes back any steps that remain.
  EXPECT_EQ(f.Editor->MultiCaretCount(), 0);
  while (f.Editor->CanUndo())
    f.Run(TKeyCommands::Undo);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("select a\nselect b\nselect c"));
}

// Over selections: Copy runs once without the after steps, Tab does nothing, typing
// replaces every selection; carets that meet merge.
TEST(CommandProcessor, MultiCaretSelectionsAndMerging)
{
  MultiCaretFixture f(QStringLiteral("abcd\nefgh"), {{1, 1}, {1, 2}});
  f.Run(TKeyCommands::SelectionRight);
  // Two steps at each caret select "ab" and "ef", which the typed "-" later replaces.
  f.Run(TKeyCommands::SelectionRight);
  int processed = 0;
  // Set after the selecting moves, so that these are not counted.
  f.Editor->OnCommandProcessed = [&](void*, TRodiziziCommand&, QChar, void*) { ++processed; };
  f.Run(TKeyCommands::Copy);
  f.Run(TKeyCommands::Tab);
  EXPECT_EQ(processed, 0);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abcd\nefgh"));
  f.Run(TKeyCommands::Char, QLatin1Char('-'));
  EXPECT_EQ(processed, 1);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("-cd\n-gh"));
  EXPECT_EQ(f.Carets(), (std::vector<TRodiziziViewPosition>{{2, 1}, {2, 2}}));

  // The caret in column 1 cannot go further left and the other one moves onto it. A single caret
  // is no multi-caret state, so the count is 0 and not 1.
  MultiCaretFixture same(QStringLiteral("ab"), {{1, 1}, {2, 1}});
  same.Run(TKeyCommands::Left);
  EXPECT_EQ(same.Editor->MultiCaretCount(), 0);
}

// A throwing handler passes its exception and leaves no undo block open; a handler
// that unregisters itself while called leaves the others called.
TEST(CommandProcessor, HandlersThatThrowOrUnregister)
{
  MultiCaretFixture f(QStringLiteral("ab\ncd"), {{1, 1}, {1, 2}});
  f.Editor->OnMultiCaretChanged = [](TCustomRodizizi*) { throw std::runtime_error("multi-caret handler"); };
  EXPECT_THROW(f.Run(TKeyCommands::Char, QLatin1Char('x')), std::runtime_error);
  // The event comes after the typing, so both carets have written their x by the time the handler
  // throws, and the edit stays.
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("xab\nxcd"));
  EXPECT_EQ(f.Editor->UndoList()->BlockCount(), 0);
  // Removed before the undo, which changes the carets and must not run into the throwing handler.
  f.Editor->OnMultiCaretChanged = nullptr;
  f.Run(TKeyCommands::Undo);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab\ncd"));
  f.Editor->OnChange = [](TCustomRodizizi*) { throw std::runtime_error("change handler"); };
  EXPECT_THROW(f.Run(TKeyCommands::Char, QLatin1Char('y')), std::runtime_error);
  EXPECT_EQ(f.Editor->UndoList()->BlockCount(), 0);
  // The lock count must be back at zero as well, or the editor would stay locked for painting
  // after the exception.
  EXPECT_EQ(f.Editor->PaintLock(), 0);
  f.Editor->OnChange = nullptr;

  int others = 0;
  // Declared before it is assigned, because the handler captures it by reference to unregister the
  // very method it belongs to.
  TRodiziziHookedCommandMethod self;
  self = {&others, f.Editor, [&](void*, bool, bool&, TRodiziziCommand&, QChar&, void*) {
            f.Editor->UnregisterCommandHandler(self);
          }};
  f.Editor->RegisterCommandHandler(self);
  // Registered twice, so the list holds more than one entry for the handler when it removes itself
  // during a call.
  f.Editor->RegisterCommandHandler(self);
  TRodiziziTestAccess::AddHookedCommandHandler(*f.Editor, [&](void*, bool, bool&, TRodiziziCommand&, QChar&, void*) {
    ++others;
  });
  f.Run(TKeyCommands::Right);
  f.Run(TKeyCommands::Right);
  // Two moves, each calling the counting handler once before and once after the command, make
  // four; a handler skipped when the list shrinks would make it fewer.
  EXPECT_EQ(others, 4);
}
