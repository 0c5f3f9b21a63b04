/*
 * Checks editors chained together so that one shows and edits another's text, and, in the last
 * test, how key and command handlers are hooked up. Chained editors share the text and its undo
 * list, but each keeps its own caret, bookmarks, marks and change event. The tests type, undo or
 * sort in one editor and look at the other, then destroy editors in different orders and check
 * that those left show the right text and still work. The text an editor had before chaining is
 * kept aside and comes back when the owner of the shown text goes.
 */
#include "tests/rodizizi/control/EditorFixture.h"
#include "tests/rodizizi/control/EditorKeys.h"
#include "tests/rodizizi/control/FoldDefinitions.h"

#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <utility>

namespace {

// Two shown editors; the second may show the first's text.
struct TChainFixture
{
  TChainFixture()
  {
    Window.resize(600, 300);
    First = new Rodizizi::TRodizizi(&Window);
    First->setGeometry(0, 0, 300, 300);
    Second = new Rodizizi::TRodizizi(&Window);
    Second->setGeometry(300, 0, 300, 300);
    Window.show();
    (void)QTest::qWaitForWindowExposed(&Window);
    First->SetText(QStringLiteral("first text"));
    Second->SetText(QStringLiteral("second text"));
    // Set after the texts, so loading them leaves no entries in Changes. An entry tells which
    // editor fired, and the order of entries is part of what is tested.
    for (TCustomRodizizi* editor : {First, Second})
      editor->OnChange = [this](TCustomRodizizi* ASender) { Changes << (ASender == First ? 1 : 2); };
  }

  QWidget Window;
  Rodizizi::TRodizizi* First;
  Rodizizi::TRodizizi* Second;
  QList<int> Changes;
};

}  // namespace

// Typing in either editor changes the one text; both fire their change events and
// undo in one takes back what was typed in the other.
TEST(RodiziziChain, ChainedEditorsShareTheirText)
{
  TChainFixture f;
  f.Second->ChainEditor(f.First);
  EXPECT_EQ(f.Second->ChainedEditor(), f.First);
  EXPECT_EQ(f.Second->Text(), QStringLiteral("first text"));

  f.First->CommandProcessor(TKeyCommands::Char, QLatin1Char('A'), nullptr);
  EXPECT_EQ(f.Second->Text(), QStringLiteral("Afirst text"));
  // The editor that took the key fires first, then the one that shows the same text.
  EXPECT_EQ(f.Changes, (QList<int>{1, 2}));

  f.Changes.clear();
  // "Afirst text" has 11 characters, so 12 is its end.
  f.Second->SetTextPosition({12, 0});
  f.Second->CommandProcessor(TKeyCommands::Char, QLatin1Char('!'), nullptr);
  EXPECT_EQ(f.First->Text(), QStringLiteral("Afirst text!"));
  EXPECT_EQ(f.Changes, (QList<int>{2, 1}));
  // The last edit came through the second editor, yet the first counts as modified.
  EXPECT_TRUE(f.First->Modified());

  // The "!" was typed in the second editor; undo in the first has to find it.
  f.First->CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
  EXPECT_FALSE(f.Second->Text().contains(QLatin1Char('!'))) << "one undo list";
  f.Second->viewport()->repaint();
}

// Destroying the editor whose text is shown returns the other to its own, unchanged.
TEST(RodiziziChain, TheOwnTextComesBackWhenTheChainedEditorGoes)
{
  TChainFixture f;
  f.Second->ChainEditor(f.First);
  // Goes into the first editor's text, so it must not turn up in the second's own text later.
  f.Second->CommandProcessor(TKeyCommands::Char, QLatin1Char('x'), nullptr);
  delete f.First;
  f.First = nullptr;
  EXPECT_EQ(f.Second->ChainedEditor(), nullptr);
  EXPECT_EQ(f.Second->Text(), QStringLiteral("second text"));
  f.Second->CommandProcessor(TKeyCommands::Char, QLatin1Char('y'), nullptr);
  EXPECT_EQ(f.Second->Text(), QStringLiteral("ysecond text"));
  // The undo has to work on the second's own list: it takes back the "y" and nothing made on the
  // chained text.
  f.Second->CommandProcessor(TKeyCommands::Undo, QChar(), nullptr);
  EXPECT_EQ(f.Second->Text(), QStringLiteral("second text"));
  f.Second->viewport()->repaint();
}

// Chaining again leaves the first text; an editor destroyed while chained leaves the
// other's text and events working.
TEST(RodiziziChain, ChainingAgainUnhooksFirst)
{
  TChainFixture f;
  // Declared after the fixture, so it is destroyed before Window and has left its parent by then.
  Rodizizi::TRodizizi third(&f.Window);
  third.SetText(QStringLiteral("third"));
  f.Second->ChainEditor(f.First);
  f.Second->ChainEditor(&third);
  EXPECT_EQ(f.Second->Text(), QStringLiteral("third"));
  // The second no longer shows this text, so the change must reach neither it nor the third.
  f.First->CommandProcessor(TKeyCommands::Char, QLatin1Char('1'), nullptr);
  EXPECT_EQ(f.First->Text(), QStringLiteral("1first text"));
  EXPECT_EQ(third.Text(), QStringLiteral("third"));

  delete f.Second;
  f.Second = nullptr;
  f.Changes.clear();
  third.CommandProcessor(TKeyCommands::Char, QLatin1Char('3'), nullptr);
  EXPECT_EQ(third.Text(), QStringLiteral("3third"));
  f.First->CommandProcessor(TKeyCommands::Char, QLatin1Char('2'), nullptr);
  // The third has no change handler. A leftover link to the deleted editor would show here as a 2
  // or a crash.
  EXPECT_EQ(f.Changes, (QList<int>{1}));
}

// Each editor keeps its own bookmarks and marks, and they stay on their text whichever
// of the two editors moves, joins, splits or deletes lines, and whichever undoes it.
TEST(RodiziziChain, TheMarkersOfBothEditorsFollowTheSharedText)
{
  const TKey moveDown{Qt::Key_Down, Qt::ControlModifier | Qt::ShiftModifier};
  const TKey undo{Qt::Key_Z, Qt::ControlModifier};
  const TKey deleteLine{Qt::Key_Y, Qt::ControlModifier};
  const QStringList original{"line 3", "line 4", "line 4"};
  struct TCase
  {
    const char* Name;
    // The editor that takes the keys: 1 or 2, and the caret there.
    int Editor;
    TRodiziziTextPosition Caret;
    std::vector<TKey> Keys;
    // Then the other editor's keys.
    std::vector<TKey> OtherKeys;
    // The first's bookmark, the second's bookmark and the second's mark stand on these.
    QStringList Expected;
  };
  const TCase cases[] = {
    {"MoveDownInTheFirst", 1, {1, 2}, {moveDown}, {}, original},
    {"MoveDownInTheSecond", 2, {1, 2}, {moveDown}, {}, original},
    {"MoveDownUndoneInTheOther", 2, {1, 2}, {moveDown}, {undo}, original},
    {"JoinInTheFirst", 1, {1, 3}, {{Qt::Key_Backspace}}, {}, {"line 3line 4", "line 3line 4", "line 3line 4"}},
    {"JoinUndoneInTheOther", 1, {1, 3}, {{Qt::Key_Backspace}}, {undo}, original},
    {"EnterAtALineStartInTheSecond", 2, {1, 3}, {{Qt::Key_Return}}, {}, original},
    {"DeleteLineUndoneInTheOther", 1, {1, 2}, {deleteLine}, {undo}, original},
    {"DeleteLineUndoneInTheSame", 2, {1, 3}, {deleteLine, undo}, {}, original},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TChainFixture f;
    f.First->SetText(TEditorFixture::NumberedLines(8));
    // Chained before the markers are set, as their lines refer to the shared text.
    f.Second->ChainEditor(f.First);
    f.First->SetBookmark(0, {1, 2});
    f.Second->SetBookmark(0, {1, 3});
    f.Second->SetMark(0, {1, 3}, 0, clNone);
    TCustomRodizizi* editor = c.Editor == 1 ? f.First : f.Second;
    TCustomRodizizi* other = c.Editor == 1 ? f.Second : f.First;
    editor->SetTextPosition(c.Caret);
    for (const TKey& key : c.Keys)
      Press(*editor, key);
    for (const TKey& key : c.OtherKeys)
      Press(*other, key);
    const TRodiziziLines& lines = *f.First->Lines();
    // Compares the text under each marker and not its line number, so one expectation serves for
    // lines that moved and lines that did not.
    EXPECT_EQ((QStringList{lines.Strings(f.First->Bookmarks()->First()->Line),
                           lines.Strings(f.Second->Bookmarks()->First()->Line),
                           lines.Strings(f.Second->Marks()->First()->Line)}),
              c.Expected);
    // Sharing the text does not share the markers: none is lost, doubled or handed to the other
    // editor.
    EXPECT_EQ(f.First->Bookmarks()->Count(), 1);
    EXPECT_EQ(f.Second->Bookmarks()->Count(), 1);
    EXPECT_EQ(f.First->Marks()->Count(), 0);
  }
}

// Lines sorted in one editor take the other's markers along, and undo in the other
// takes them back.
TEST(RodiziziChain, SortingInOneEditorTakesTheOthersMarkersAlong)
{
  TChainFixture f;
  f.First->SetText(QStringLiteral("d\nb\na\nc"));
  f.Second->ChainEditor(f.First);
  f.Second->SetBookmark(0, {1, 2});
  f.First->SetTextPositionAndSelection({2, 3}, {1, 0}, {2, 3});
  f.First->Sort({soAsc});
  ASSERT_EQ(f.Second->Text(), QStringLiteral("a\nb\nc\nd"));
  EXPECT_EQ(f.Second->Bookmarks()->First()->Line, 0);
  Press(*f.Second, {Qt::Key_Z, Qt::ControlModifier});
  ASSERT_EQ(f.Second->Text(), QStringLiteral("d\nb\na\nc"));
  EXPECT_EQ(f.Second->Bookmarks()->First()->Line, 2);
}

// The editor whose text is shown goes while the other holds state made on that text:
// a selection, search results, bookmarks and marks, folds, wrapped rows, extra carets,
// a sync edit, a scrolled view, the focus. The other is back on its own text, and
// painting, typing, undo, redo, moving and searching there work on that text alone.
TEST(RodiziziChain, StateMadeOnTheChainedTextGoesWithIt)
{
  // Prepare leaves one kind of state in the second editor while it shows the long text.
  struct TCase
  {
    const char* Name;
    std::function<void(TChainFixture&)> Prepare;
  };
  // The lines used here, 100 and beyond, do not exist in the second's one-line text, so state that
  // was left behind would point outside it. An ASSERT in one of these functions ends just that
  // function; the loop below still goes on with the case.
  const TCase cases[] = {
    {"Selection", [](TChainFixture& f) { f.Second->SetTextPositionAndSelection({3, 150}, {1, 100}, {3, 150}); }},
    {"Search",
     [](TChainFixture& f) {
       f.Second->Search()->Map().SetVisible(true);
       f.Second->Search()->SetSearchText(QStringLiteral("end"));
       f.Second->SearchAll();
       // Search hits and the current one now lie far down in the text that is about to go.
       ASSERT_EQ(f.Second->Search()->Items().size(), 50);
       f.Second->SetTextPosition({1, 180});
       f.Second->FindNext();
     }},
    {"BookmarksAndMarks",
     [](TChainFixture& f) {
       f.Second->SetBookmark(3, {1, 170});
       f.Second->SetMark(0, {1, 190}, 0, clRed);
       f.Second->GoToBookmark(3);
     }},
    {"Folds",
     [](TChainFixture& f) {
       f.Second->CodeFolding()->SetVisible(true);
       ASSERT_TRUE(FoldDefinitions::Load(QStringLiteral("sql"), *f.Second));
       f.Second->RescanCodeFoldingRanges();
       f.Second->CollapseAll();
       ASSERT_TRUE(f.Second->CodeFoldingRangeForLine(1) && f.Second->CodeFoldingRangeForLine(1)->Collapsed());
     }},
    {"WordWrap", [](TChainFixture& f) { f.Second->WordWrap()->SetActive(true); }},
    {"ExtraCarets",
     [](TChainFixture& f) {
       f.Second->AddCaret({3, 120});
       f.Second->AddCaret({3, 160});
       ASSERT_EQ(f.Second->MultiCaretCount(), 2);
     }},
    {"SyncEdit",
     [](TChainFixture& f) {
       f.Second->SetTextPositionAndSelection({6, 100}, {1, 100}, {6, 100});
       Press(*f.Second, {Qt::Key_J, Qt::ControlModifier | Qt::ShiftModifier});
       ASSERT_TRUE(f.Second->SyncEdit()->Visible());
       Press(*f.Second, {Qt::Key_Y, Qt::NoModifier, QStringLiteral("y")});
       ASSERT_TRUE(f.Second->SyncEdit()->InEditor);
     }},
    {"ScrolledAndMinimap",
     [](TChainFixture& f) {
       f.Second->Minimap()->SetVisible(true);
       f.Second->SetTopLine(170);
     }},
    {"FocusAndMouseOnTheFirst",
     [](TChainFixture& f) {
       f.First->setFocus();
       QTest::mouseMove(f.First->viewport(), {20, 20});
       QTest::mouseClick(f.Second->viewport(), Qt::LeftButton, Qt::NoModifier, {40, 40});
       f.First->setFocus();
     }},
  };
  // Fifty blocks of four lines, 200 in all, with "end" once in each block. That is where the 50
  // hits above come from.
  QStringList text;
  for (int i = 0; i < 50; ++i)
    text << QStringLiteral("begin") << QStringLiteral("  x%1;").arg(i) << QStringLiteral("end") << QString();
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Name);
    TChainFixture f;
    f.First->SetText(text.join(u'\n'));
    f.Second->ChainEditor(f.First);
    c.Prepare(f);
    // Painting once lets the view build what it needs from the long text before that text goes.
    f.Second->viewport()->repaint();
    // The pointer is null before the destructor runs, so nothing can reach the dying editor
    // through the fixture.
    delete std::exchange(f.First, nullptr);
    EXPECT_EQ(f.Second->Text(), QStringLiteral("second text"));
    EXPECT_EQ(f.Second->TextPosition(), (TRodiziziTextPosition{1, 0}));
    EXPECT_FALSE(f.Second->SelectionAvailable());
    EXPECT_EQ(f.Second->MultiCaretCount(), 0);
    EXPECT_FALSE(f.Second->SyncEdit()->Visible());
    f.Second->viewport()->repaint();
    EXPECT_TRUE(f.Second->Search()->Items().isEmpty()) << "no hit of \"end\" in its own text";
    // Gives events and timers that were started on the old text time to fire.
    QTest::qWait(20);
    f.Second->setFocus();
    Press(*f.Second, {Qt::Key_End});
    // The new line is stored as CR LF, as the comparison below shows.
    Press(*f.Second, {Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")});
    Press(*f.Second, {Qt::Key_Z, Qt::NoModifier, QStringLiteral("z")});
    EXPECT_EQ(f.Second->Text(), QStringLiteral("second text\r\nz"));
    f.Second->viewport()->repaint();
    // Undo may take several steps, but it must stop at the editor's own text and bring in nothing
    // from the shared one.
    while (f.Second->CanUndo())
      f.Second->DoUndo();
    EXPECT_EQ(f.Second->Text(), QStringLiteral("second text"));
    f.Second->DoRedo();
    Press(*f.Second, {Qt::Key_Down});
    Press(*f.Second, {Qt::Key_PageDown});
    Press(*f.Second, {Qt::Key_A, Qt::ControlModifier});
    // One hit proves that searching works on the own text again.
    f.Second->Search()->SetSearchText(QStringLiteral("text"));
    f.Second->SearchAll();
    EXPECT_EQ(f.Second->Search()->Items().size(), 1);
    f.Second->viewport()->repaint();
    QTest::qWait(20);
  }
}

// Two editors show the first's text; whichever goes first, the other still hears every
// change of that text, and once both went the first changes alone.
TEST(RodiziziChain, EditorsShowingOneTextGoInAnyOrder)
{
  // Two editors show the first's text, and each round deletes a different one of them first.
  for (const bool secondFirst : {true, false})
  {
    SCOPED_TRACE(secondFirst ? "second goes first" : "third goes first");
    TChainFixture f;
    auto* third = new Rodizizi::TRodizizi(&f.Window);
    third->OnChange = [&f](TCustomRodizizi*) { f.Changes << 3; };
    f.Second->ChainEditor(f.First);
    third->ChainEditor(f.First);
    // A reference, so that the exchange below sets the right variable to null.
    Rodizizi::TRodizizi*& gone = secondFirst ? f.Second : third;
    Rodizizi::TRodizizi* stays = secondFirst ? third : f.Second;
    delete std::exchange(gone, nullptr);
    f.Changes.clear();
    f.First->CommandProcessor(TKeyCommands::Char, QLatin1Char('A'), nullptr);
    EXPECT_EQ(stays->Text(), QStringLiteral("Afirst text"));
    // One event for the editor that took the key and one for the viewer that is left; none for the
    // deleted one.
    EXPECT_EQ(f.Changes, (QList<int>{1, stays == third ? 3 : 2}));
    stays->viewport()->repaint();
    delete stays;
    f.Changes.clear();
    f.First->CommandProcessor(TKeyCommands::Char, QLatin1Char('B'), nullptr);
    EXPECT_EQ(f.First->Text(), QStringLiteral("ABfirst text"));
    EXPECT_EQ(f.Changes, (QList<int>{1}));
    // The owner keeps the undo list, so steps made while others were watching can be undone after
    // they went.
    while (f.First->CanUndo())
      f.First->DoUndo();
    EXPECT_EQ(f.First->Text(), QStringLiteral("first text"));
    f.Second = nullptr;
  }
}

// An editor chained to one that shows a third's text shows that text too, and follows
// the editor that owns it: when that one goes, both come back to their own.
TEST(RodiziziChain, ChainingAnEditorThatShowsAnothersTextFollowsTheOwner)
{
  TChainFixture f;
  auto* third = new Rodizizi::TRodizizi(&f.Window);
  third->setGeometry(0, 150, 300, 150);
  third->SetText(QStringLiteral("third"));
  f.Second->ChainEditor(f.First);
  // The second editor shows the first's text at this moment, so the third is tied to the first
  // directly and not to the second.
  third->ChainEditor(f.Second);
  EXPECT_EQ(third->Text(), QStringLiteral("first text"));
  EXPECT_EQ(third->ChainedEditor(), f.First);
  third->CommandProcessor(TKeyCommands::Char, QLatin1Char('3'), nullptr);
  EXPECT_EQ(f.Second->Text(), QStringLiteral("3first text"));

  delete std::exchange(f.First, nullptr);
  EXPECT_EQ(f.Second->Text(), QStringLiteral("second text"));
  EXPECT_EQ(third->Text(), QStringLiteral("third"));
  EXPECT_EQ(third->ChainedEditor(), nullptr);
  third->viewport()->repaint();
  // Both are independent again: typing in the third leaves the second alone.
  third->CommandProcessor(TKeyCommands::Char, QLatin1Char('t'), nullptr);
  EXPECT_EQ(third->Text(), QStringLiteral("tthird"));
  EXPECT_EQ(f.Second->Text(), QStringLiteral("second text"));
}

namespace {

// Notes the order in which handlers are called.
struct TRecorder
{
  QStringList Calls;
  void KeyDownA(QObject*, quint16&, TShiftState) { Calls << QStringLiteral("A"); }
  void KeyDownB(QObject*, quint16&, TShiftState) { Calls << QStringLiteral("B"); }
};

}  // namespace

// The key-down handler added last runs first; a command handler registered twice runs
// once, and unregistering one never registered does nothing.
TEST(RodiziziChain, HandlersAndBindings)
{
  TEditorFixture f;
  TRecorder recorder;
  f.Editor->AddKeyDownHandler(MakeMethod<&TRecorder::KeyDownA>(&recorder));
  f.Editor->AddKeyDownHandler(MakeMethod<&TRecorder::KeyDownB>(&recorder));
  f.Editor->setFocus();
  QTest::keyClick(f.Editor, Qt::Key_Left);
  // B was added last and is called first.
  EXPECT_EQ(recorder.Calls, (QStringList{QStringLiteral("B"), QStringLiteral("A")}));
  f.Editor->RemoveKeyDownHandler(MakeMethod<&TRecorder::KeyDownB>(&recorder));
  recorder.Calls.clear();
  QTest::keyClick(f.Editor, Qt::Key_Left);
  EXPECT_EQ(recorder.Calls, (QStringList{QStringLiteral("A")}));
  // The recorder is declared after the fixture and so is destroyed first. Its handlers are taken
  // off before that.
  f.Editor->RemoveKeyDownHandler(MakeMethod<&TRecorder::KeyDownA>(&recorder));

  static const int code = 0;
  // A lambda cannot be compared with another, so the addresses of code and recorder are what can
  // tell that two registrations mean the same handler.
  const TRodiziziHookedCommandMethod handler{
    &code, &recorder, [&recorder](void*, bool AAfter, bool&, TRodiziziCommand&, QChar&, void* AData) {
      recorder.Calls << QStringLiteral("%1 %2").arg(AAfter ? "after" : "before").arg(AData ? *static_cast<int*>(AData) : 0);
    }};
  // Not registered yet, so this must change nothing.
  f.Editor->UnregisterCommandHandler(handler);
  f.Editor->RegisterCommandHandler(handler);
  f.Editor->RegisterCommandHandler(handler);
  recorder.Calls.clear();
  int data = 7;
  f.Editor->CommandProcessor(TKeyCommands::Right, QChar(), &data);
  // One command calls the handler twice, before and after it runs, and passes on the caller's data
  // pointer. Without the check for duplicates there would be four entries.
  EXPECT_EQ(recorder.Calls, (QStringList{QStringLiteral("before 7"), QStringLiteral("after 7")}));
  f.Editor->UnregisterCommandHandler(handler);
  recorder.Calls.clear();
  f.Editor->CommandProcessor(TKeyCommands::Right, QChar(), nullptr);
  EXPECT_TRUE(recorder.Calls.isEmpty());

  f.Editor->SetText(QStringLiteral("abc"));
  f.Editor->AddKeyCommand(TKeyCommands::EditorBottom, TShiftState{ssCtrl}, 'K');
  f.Editor->SetTextPosition({1, 0});
  QTest::keyClick(f.Editor, Qt::Key_K, Qt::ControlModifier);
  // A key bound at run time works at once: Ctrl+K goes to the end of "abc", character 4.
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{4, 0}));
}

