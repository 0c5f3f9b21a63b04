/*
 * These tests send key presses and input method events to the text control and check the resulting
 * text, caret, undo steps and commands. The table of typing cases feeds one parameterised test
 * that sets up an editor, loads text, places the caret, presses the keys, and then undoes and
 * redoes the change. The separate tests cover state that lasts from one key to the next, such as a
 * half-entered key binding, the Alt column mode and the delayed fold rescan. Text positions are
 * written as column and line, with columns counted from 1 and lines from 0.
 */
#include "EditorFixture.h"
#include "EditorKeys.h"
#include "EditorTestAccess.h"
#include "FoldDefinitions.h"

#include "tests/support/CaseName.h"
#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.MatchingPairs.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.h"

#include <gtest/gtest.h>

#include <QKeyEvent>
#include <functional>

namespace {

// Qt's codes for the basic letters are those of the capitals, so the character is raised for the
// key code while the text keeps its case. A capital is sent without the Shift modifier:
// Letter('X') differs from Letter('x') in its text alone.
TKey Letter(char AChar)
{
  return {Qt::Key(QChar(AChar).toUpper().unicode()), Qt::NoModifier, QString(QLatin1Char(AChar))};
}

// Each character is a key press of its own, so key handlers and undo grouping see it as they would
// real typing. An empty string presses nothing.
void Type(TCustomRodizizi& AEditor, const char* AText)
{
  for (const char* c = AText; *c; ++c)
    Press(AEditor, *c == ' ' ? TKey{Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")} : Letter(*c));
}

// Return and Backspace carry a control character as their text, and Delete carries none. The cases
// using them therefore also show that this text does not end up in the document.
const TKey Enter{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
const TKey Backspace{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
const TKey Delete{Qt::Key_Delete, Qt::NoModifier, QString()};

// One row of the typing table. When Expected equals Text, the row states that the keys must change
// nothing, and the test then checks the modified flag instead of undo and redo.
struct TTypingCase
{
  const char* Name;
  QString Text;
  // The column counts UTF-16 units, so a character outside the basic plane moves the caret by two.
  // A column beyond the line's end needs the past-end-of-line scroll option, which Setup has to
  // switch on.
  TRodiziziTextPosition Caret;
  // Runs before the text is loaded and the caret is placed, so the options it sets already hold
  // for both.
  std::function<void(TCustomRodizizi&)> Setup;
  // A single undo has to take back everything these keys did, so a row that changes the text with
  // more than one key relies on the control grouping them.
  std::vector<TKey> Keys;
  QString Expected;
  TRodiziziTextPosition ExpectedCaret;
};

// Filling up to column 8 of an empty line takes seven columns. With a tab width of 4 that is one
// tab and three spaces, so after the typed letter the line holds five characters and the caret is
// at column 6.
void TabsKept(TCustomRodizizi& AEditor)
{
  AEditor.Tabs()->SetWidth(4);
  AEditor.Tabs()->SetOption(toTabsToSpaces, false);
  AEditor.Scroll()->SetOption(soPastEndOfLine, true);
}

// With a width of 4, Backspace before the b in a line indented by six spaces goes back to the stop
// after four, leaving the caret at column 5. When the line above is indented less, its indent is
// the target instead: eight spaces below a line with four become four.
void SpacesIndent(TCustomRodizizi& AEditor)
{
  AEditor.Tabs()->SetWidth(4);
  AEditor.Tabs()->SetOption(toTabsToSpaces, true);
  AEditor.SetOption(eoAutoIndent, true);
}

void Nothing(TCustomRodizizi&) {}

// One code point stored as two UTF-16 units. Removing just one of them would leave half a
// surrogate pair, which is why the cases expect both to go with a single key.
const QString Smile = QString::fromUtf8("\xF0\x9F\x98\x80");

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid.
const std::vector<TTypingCase>& TypingCases()
{
  static const std::vector<TTypingCase> cases = {
    {"letters", QString(), {1, 0}, Nothing, {Letter('a'), Letter('b')}, QStringLiteral("ab"), {3, 0}},
    {"virtual space on an empty line fills with a tab and spaces", QString(), {8, 0}, TabsKept, {Letter('a')},
     QStringLiteral("\t   a"), {6, 0}},
    {"line break at the start of a line opens a line above", QStringLiteral("abc"), {1, 0}, SpacesIndent, {Enter},
     QStringLiteral("\nabc"), {1, 1}},
    {"line break on an empty line never indents", QStringLiteral("    x\n\ny"), {1, 1}, SpacesIndent, {Enter},
     QStringLiteral("    x\n\n\ny"), {1, 2}},
    {"split keeps the indent", QStringLiteral("    foo bar"), {9, 0}, SpacesIndent, {Enter},
     QStringLiteral("    foo \n    bar"), {5, 1}},
    {"split without auto indent", QStringLiteral("    foo bar"), {9, 0},
     [](TCustomRodizizi& AEditor) { AEditor.SetOption(eoAutoIndent, false); }, {Enter}, QStringLiteral("    foo \nbar"),
     {1, 1}},
    {"line break at the end indents the new line", QStringLiteral("  ab"), {5, 0}, SpacesIndent, {Enter},
     QStringLiteral("  ab\n  "), {3, 1}},
    {"backspace unindents to the line above", QStringLiteral("    a\n        b"), {9, 1}, SpacesIndent, {Backspace},
     QStringLiteral("    a\n    b"), {5, 1}},
    {"backspace unindents to the previous tab stop", QStringLiteral("      b"), {7, 0}, SpacesIndent, {Backspace},
     QStringLiteral("    b"), {5, 0}},
    {"backspace at the start joins the lines", QStringLiteral("ab\ncd"), {1, 1}, Nothing, {Backspace},
     QStringLiteral("abcd"), {3, 0}},
    {"backspace at the start of the text does nothing", QStringLiteral("ab"), {1, 0}, Nothing, {Backspace},
     QStringLiteral("ab"), {1, 0}},
    {"backspace deletes a surrogate pair whole", QStringLiteral("a") + Smile, {4, 0}, Nothing, {Backspace},
     QStringLiteral("a"), {2, 0}},
    {"delete removes a surrogate pair whole", Smile + QStringLiteral("b"), {1, 0}, Nothing, {Delete},
     QStringLiteral("b"), {1, 0}},
    {"delete at the line end joins the next line", QStringLiteral("ab\ncd"), {3, 0}, Nothing, {Delete},
     QStringLiteral("abcd"), {3, 0}},
    {"overwrite replaces a surrogate pair whole", Smile + QStringLiteral("b"), {1, 0},
     [](TCustomRodizizi& AEditor) { AEditor.SetOvertypeMode(omOverwrite); }, {Letter('x')}, QStringLiteral("xb"),
     {2, 0}},
    {"overwrite types a surrogate pair as one character", QStringLiteral("ab"), {1, 0},
     [](TCustomRodizizi& AEditor) { AEditor.SetOvertypeMode(omOverwrite); }, {{Qt::Key_unknown, Qt::NoModifier, Smile}},
     Smile + QStringLiteral("b"), {3, 0}},
    {"delete word at the line end removes the break", QStringLiteral("ab\ncd"), {3, 0}, Nothing,
     {{Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17")}}, QStringLiteral("abcd"), {3, 0}},
    {"delete word takes the word only", QStringLiteral("ab cd"), {1, 0}, Nothing,
     {{Qt::Key_W, Qt::ControlModifier, QStringLiteral("\x17")}}, QStringLiteral(" cd"), {1, 0}},
    {"delete line on the last line removes the break before it", QStringLiteral("ab\ncd"), {2, 1}, Nothing,
     {{Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19")}}, QStringLiteral("ab"), {1, 0}},
    {"delete line in the middle", QStringLiteral("ab\ncd\nef"), {2, 1}, Nothing,
     {{Qt::Key_Y, Qt::ControlModifier, QStringLiteral("\x19")}}, QStringLiteral("ab\nef"), {1, 1}},
    {"delete to the line end", QStringLiteral("abcd"), {2, 0}, Nothing,
     {{Qt::Key_Y, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x19")}}, QStringLiteral("a"), {2, 0}},
    {"insert line keeps the caret", QStringLiteral("ab\ncd"), {2, 0}, Nothing,
     {{Qt::Key_M, Qt::ControlModifier, QStringLiteral("\r")}}, QStringLiteral("ab\n\ncd"), {2, 0}},
    {"control characters insert nothing", QStringLiteral("ab"), {3, 0}, Nothing,
     {{Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\x07")}, {Qt::Key_unknown, Qt::NoModifier, QStringLiteral("\x7f")}},
     QStringLiteral("ab"), {3, 0}},
    {"several characters of one key go in", QString(), {1, 0}, Nothing,
     {{Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xC3\xA4\xC3\xB6")}}, QString::fromUtf8("\xC3\xA4\xC3\xB6"),
     {3, 0}},
    {"alt and backspace insert nothing", QStringLiteral("ab"), {3, 0}, Nothing,
     {{Qt::Key_Backspace, Qt::AltModifier, QStringLiteral("\b")}}, QStringLiteral("ab"), {3, 0}},
    {"typing at column 10000", QString(), {10000, 0},
     [](TCustomRodizizi& AEditor) {
       // With tabs turned into spaces, the gap before column 10000 becomes exactly 9999 spaces,
       // and the typed letter moves the caret to 10001.
       AEditor.Tabs()->SetOption(toTabsToSpaces, true);
       AEditor.Scroll()->SetOption(soPastEndOfLine, true);
     },
     {Letter('z')}, QString(9999, QLatin1Char(' ')) + QLatin1Char('z'), {10001, 0}},
  };
  return cases;
}

class RodiziziTyping : public ::testing::TestWithParam<TTypingCase>
{};

}  // namespace

// Undo is checked against the text before the first key and redo against the expected text, so a
// row fails if its change is split over several undo steps or is not fully recorded.
TEST_P(RodiziziTyping, KeysChangeTextAndCaretAndOneUndoRestores)
{
  const TTypingCase& c = GetParam();
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  c.Setup(editor);
  // New line breaks are the store's; the texts here use line feeds.
  editor.Lines()->SetLineBreak(lbLF);
  editor.SetText(c.Text);
  editor.SetTextPosition(c.Caret);
  // Read back from the editor rather than taken from the row, so undo is compared with the text as
  // the control returns it after loading.
  const QString before = editor.Text();
  for (const TKey& key : c.Keys)
    Press(editor, key);
  EXPECT_EQ(editor.Text(), c.Expected);
  EXPECT_EQ(editor.TextPosition(), c.ExpectedCaret);
  // Keys that change nothing must not mark the text as modified either. Undo is left out here, as
  // there is no change for it to take back.
  if (before == c.Expected)
  {
    EXPECT_FALSE(editor.Modified());
    return;
  }
  Press(editor, {Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")});
  EXPECT_EQ(editor.Text(), before);
  Press(editor, {Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, QStringLiteral("\x1a")});
  EXPECT_EQ(editor.Text(), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, RodiziziTyping, ::testing::ValuesIn(TypingCases()), TCaseName());

// Grouping is switched on explicitly here. The four letters come as four presses, yet one undo
// removes them all and puts the caret back at column 3, where typing began.
TEST(RodiziziKeyInput, ATypedWordIsOneUndoStep)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.Undo()->SetOption(uoGroupUndo, true);
  editor.SetText(QStringLiteral("x "));
  editor.SetTextPosition({3, 0});
  Type(editor, "word");
  EXPECT_EQ(editor.Text(), QStringLiteral("x word"));
  Press(editor, {Qt::Key_Z, Qt::ControlModifier, QStringLiteral("\x1a")});
  EXPECT_EQ(editor.Text(), QStringLiteral("x "));
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{3, 0}));
}

// A quote opens and closes with the same character, so the number of quotes before the caret
// decides. None or two before it means a new pair, while one, as in a'b, means the typed quote
// closes it and no second one is added.
TEST(RodiziziKeyInput, QuotesPairAfterAnEvenCount)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.MatchingPairs()->AutoComplete = true;
  editor.Highlighter()->MatchingPairs() = {{QStringLiteral("'"), QStringLiteral("'")},
                                           {QStringLiteral("("), QStringLiteral(")")}};
  const TKey quote{Qt::Key_Apostrophe, Qt::NoModifier, QStringLiteral("'")};
  const struct
  {
    QString Text;
    QString Expected;
  } cases[] = {{QStringLiteral("x = "), QStringLiteral("x = ''")},
               {QStringLiteral("a'b'c "), QStringLiteral("a'b'c ''")},
               {QStringLiteral("a'b"), QStringLiteral("a'b'")}};
  for (const auto& c : cases)
  {
    editor.SetText(c.Text);
    editor.SetTextPosition({int(c.Text.size()) + 1, 0});
    Press(editor, quote);
    EXPECT_EQ(editor.Text(), c.Expected) << c.Text.toStdString();
    // The expected column is the same whether or not a partner was added: just behind the typed
    // quote, which for a new pair is between the two.
    EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{int(c.Text.size()) + 2, 0}));
  }
  // Brackets have different opening and closing characters, so the opening one brings its partner
  // even in an empty text.
  editor.SetText(QString());
  Press(editor, {Qt::Key_ParenLeft, Qt::ShiftModifier, QStringLiteral("(")});
  EXPECT_EQ(editor.Text(), QStringLiteral("()"));
}

// Covers bindings of two keys in a row: the first must run nothing by itself, and the second
// completes the command only while the first is still pending.
TEST(RodiziziKeyInput, TwoKeyBindingsAndThePendingKey)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  TRodiziziKeyCommand& binding = *editor.KeyCommands()->NewItem();
  binding.SetCommand(TKeyCommands::InsertLine);
  binding.SetKey('K');
  binding.SetShiftState(TShiftState{ssCtrl});
  binding.SetSecondaryKey('B');
  binding.SetSecondaryShiftState(TShiftState{ssCtrl});
  std::vector<TRodiziziCommand> commands;
  editor.OnCommandProcessed = [&commands](void*, TRodiziziCommand& ACommand, QChar, void*) { commands.push_back(ACommand); };
  const TKey ctrlK{Qt::Key_K, Qt::ControlModifier, QStringLiteral("\x0b")};
  const TKey ctrlB{Qt::Key_B, Qt::ControlModifier, QStringLiteral("\x02")};
  editor.Lines()->SetLineBreak(lbLF);
  editor.SetText(QStringLiteral("a"));

  Press(editor, ctrlK);
  // The first key may be reported as a plain character command or not at all, but not as the bound
  // command. Its control character must not reach the text either, which the text check after the
  // second key would show.
  EXPECT_TRUE(commands.empty() || commands.back() == TKeyCommands::Char);
  commands.clear();
  Press(editor, ctrlB);
  ASSERT_FALSE(commands.empty());
  EXPECT_EQ(commands.front(), TKeyCommands::InsertLine);
  EXPECT_EQ(editor.Text(), QStringLiteral("a\n"));

  // Ctrl pressed again between the two keys cancels the pending one.
  commands.clear();
  Press(editor, ctrlK);
  Press(editor, {Qt::Key_Control, Qt::NoModifier, QString()});
  Press(editor, ctrlB);
  // Without the pending first key, Ctrl+B alone does not give the bound command, so the text keeps
  // the one line break added before.
  EXPECT_EQ(std::count(commands.begin(), commands.end(), TKeyCommands::InsertLine), 0);
  EXPECT_EQ(editor.Text(), QStringLiteral("a\n"));

  // Codes 29 and 146 that bind nothing never wait for a second key; 30 and 145 do.
  for (const quint16 first : {29, 146, 30, 145})
  {
    TRodiziziKeyCommand& chord = *editor.KeyCommands()->NewItem();
    chord.SetCommand(TKeyCommands::DeleteLine);
    chord.SetKey(first);
    chord.SetSecondaryKey('Q');
    // TranslateKeyCode is called directly, without key events, so the pending key is carried
    // inside the editor from this call to the next. For 30 the first call gives no command and Q
    // then gives DeleteLine; for 29 both calls give none.
    EXPECT_EQ(editor.TranslateKeyCode(first, TShiftState()), TKeyCommands::None);
    const bool pending = first >= 30 && first <= 145;
    EXPECT_EQ(editor.TranslateKeyCode('Q', TShiftState()), pending ? TKeyCommands::DeleteLine : TKeyCommands::None)
      << first;
    // The new binding is the last in the list. Taking it out after each round leaves Q as the
    // second key of no earlier round's binding.
    editor.KeyCommands()->Delete(editor.KeyCommands()->Count() - 1);
  }
}

// Follows a key through the places where it can be changed or stopped: the key press event, the
// chained handlers, the hooked command handlers and the process-command event.
TEST(RodiziziKeyInput, KeyPressEventAndChainsAndHookedHandlers)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  int chainCalls = 0;
  editor.KeyboardHandler()->AddKeyPressHandler(
    {&chainCalls, [](void* AData, QObject*, QChar&) { ++*static_cast<int*>(AData); }});
  // Setting the character to null cancels the key before the chained handlers see it. Of the three
  // keys in axb just a and b reach them, hence two chain calls.
  editor.OnKeyPress = [](TCustomRodizizi*, QChar& AKey) {
    if (AKey == QLatin1Char('x'))
      AKey = QChar();
  };
  Type(editor, "axb");
  EXPECT_EQ(editor.Text(), QStringLiteral("ab"));
  EXPECT_EQ(chainCalls, 2);

  // The second handler runs although the first one handled the command, which then is none.
  std::vector<bool> seenHandled;
  std::vector<TRodiziziCommand> processed;
  TRodiziziTestAccess::AddHookedCommandHandler(
    editor, [](void*, bool AAfter, bool& AHandled, TRodiziziCommand& ACommand, QChar&, void*) {
      // Hooked handlers run both before and after a command. Marking it handled in the first pass
      // keeps the typed c out of the text.
      if (!AAfter && ACommand == TKeyCommands::Char)
        AHandled = true;
    });
  TRodiziziTestAccess::AddHookedCommandHandler(
    editor, [&seenHandled](void*, bool AAfter, bool& AHandled, TRodiziziCommand&, QChar&, void*) {
      if (!AAfter)
        seenHandled.push_back(AHandled);
    });
  editor.OnCommandProcessed = [&processed](void*, TRodiziziCommand& ACommand, QChar, void*) {
    processed.push_back(ACommand);
  };
  Type(editor, "c");
  EXPECT_EQ(editor.Text(), QStringLiteral("ab"));
  ASSERT_EQ(seenHandled.size(), 1u);
  EXPECT_TRUE(seenHandled.front());
  // The processed event still fires once for a handled command, but reports none in place of the
  // character command.
  ASSERT_EQ(processed.size(), 1u);
  EXPECT_EQ(processed.front(), TKeyCommands::None);

  // A command changed by the process-command event is the one that runs.
  TEditorFixture g;
  g.Editor->SetText(QStringLiteral("abc"));
  g.Editor->SetTextPosition({2, 0});
  g.Editor->OnProcessCommand = [](void*, TRodiziziCommand& ACommand, QChar, void*) {
    if (ACommand == TKeyCommands::Backspace)
      ACommand = TKeyCommands::DeleteChar;
  };
  Press(*g.Editor, Backspace);
  // With the caret between a and b, Backspace would have left bc. The result ac shows that the
  // character after the caret was deleted instead.
  EXPECT_EQ(g.Editor->Text(), QStringLiteral("ac"));
}

// The unchanged text also shows that the escape character sent with the key is not inserted.
TEST(RodiziziKeyInput, EscapeRemovesTheExtraCaretsOnly)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(TEditorFixture::NumberedLines(3));
  editor.AddCaret({1, 1});
  editor.AddCaret({1, 2});
  ASSERT_GT(editor.MultiCaretCount(), 0);
  Press(editor, {Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")});
  EXPECT_EQ(editor.MultiCaretCount(), 0);
  EXPECT_EQ(editor.Text(), TEditorFixture::NumberedLines(3));
}

TEST(RodiziziKeyInput, AltSetsColumnModeUntilAKeyWithoutIt)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.Selection()->SetOption(soALTSetsColumnMode, true);
  // Switched off first, so that finding it on after Alt and off again after Shift shows that the
  // Alt mode sets the option for its own duration and then restores it.
  editor.Scroll()->SetOption(soPastEndOfLine, false);
  editor.SetText(QStringLiteral("abc"));
  // Qt reports the pressed modifier key itself among the modifiers of its press.
  Press(editor, {Qt::Key_Alt, Qt::NoModifier, QString()});
  EXPECT_EQ(editor.Selection()->Mode(), smColumn);
  EXPECT_TRUE(editor.Scroll()->Options().Contains(soPastEndOfLine));
  Press(editor, {Qt::Key_Shift, Qt::NoModifier, QString()});
  EXPECT_EQ(editor.Selection()->Mode(), smNormal);
  EXPECT_FALSE(editor.Scroll()->Options().Contains(soPastEndOfLine));
}

// Of twelve letters the last two are dropped at the limit of 10. Backspace leaves nine, so x fits
// and y is refused.
TEST(RodiziziKeyInput, TypingStopsAtTheMaximumLength)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetMaxLength(10);
  Type(editor, "abcdefghijkl");
  EXPECT_EQ(editor.Text(), QStringLiteral("abcdefghij"));
  // Backspace still works; a paste-like insertion is not cut.
  Press(editor, Backspace);
  EXPECT_EQ(editor.Text(), QStringLiteral("abcdefghi"));
  Type(editor, "xy");
  EXPECT_EQ(editor.Text(), QStringLiteral("abcdefghix"));
}

TEST(RodiziziKeyInput, InputMethodTextGoesInAsOneStep)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(QStringLiteral("ab"));
  editor.SetTextPosition({2, 0});
  QInputMethodEvent event;
  event.setCommitString(QString::fromUtf8("\xE6\xBC\xA2\xE5\xAD\x97"));
  QApplication::sendEvent(&editor, &event);
  // The literal is split before the b because b is a hexadecimal digit and would otherwise be read
  // as part of the escape in front of it.
  EXPECT_EQ(editor.Text(), QString::fromUtf8("a\xE6\xBC\xA2\xE5\xAD\x97" "b"));
  EXPECT_EQ(editor.inputMethodQuery(Qt::ImSurroundingText).toString(), editor.Text());
  // The query counts from 0. One letter and two committed characters, each a single UTF-16 unit,
  // stand before the caret, which gives 3.
  EXPECT_EQ(editor.inputMethodQuery(Qt::ImCursorPosition).toInt(), 3);
  EXPECT_TRUE(editor.inputMethodQuery(Qt::ImFont).canConvert<QFont>());
  editor.DoUndo();
  EXPECT_EQ(editor.Text(), QStringLiteral("ab"));
}

// While the delay runs, the fold ranges stay as last scanned even though the text has changed. The
// range's last line is 1 as long as no end exists, and becomes 3, the line of the typed end
// counted from 1, once the rescan has run.
TEST(RodiziziKeyInput, TypingEndRescansTheFoldsOnlyWhenTheDelayEnds)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.CodeFolding()->SetVisible(true);
  FoldDefinitions::Load(QStringLiteral("sql"), editor);
  editor.Highlighter()->SetLoaded(true);
  editor.SetText(QStringLiteral("begin\n  x;\n\nnext"));
  editor.RescanCodeFoldingRanges();
  ASSERT_EQ(editor.AllCodeFoldingRanges()->AllCount(), 1);
  EXPECT_EQ(editor.AllCodeFoldingRanges()->Items(0)->ToLine(), 1);
  editor.SetTextPosition({1, 2});
  Type(editor, "end");
  EXPECT_EQ(editor.Text(), QStringLiteral("begin\n  x;\nend\nnext"));
  EXPECT_TRUE(TRodiziziTestAccess::FoldRescanPending(editor));
  EXPECT_TRUE(TRodiziziTestAccess::FoldDelayTimerActive(editor));
  EXPECT_EQ(editor.AllCodeFoldingRanges()->Items(0)->ToLine(), 1);
  // Waiting here keeps the event loop running, without which the delay timer could not fire.
  QTRY_VERIFY(!TRodiziziTestAccess::FoldDelayTimerActive(editor));
  ASSERT_EQ(editor.AllCodeFoldingRanges()->AllCount(), 1);
  EXPECT_EQ(editor.AllCodeFoldingRanges()->Items(0)->ToLine(), 3);
}

// Holding Alt, the arrows draw a block; a character typed after Alt is let go replaces
// the block as a block, or goes in at the caret when the block has no width, and the
// lines the block spans stay.
TEST(RodiziziKeyInput, AltArrowsDrawABlockThatTypingReplaces)
{
  const QString text = QStringLiteral("abcdef\nabcdef\nabcdef\nabcdef");
  const struct
  {
    int Width;
    TRodiziziTextPosition End;
    const char* Typed;
  } cases[] = {
    {2, {4, 2}, "aXdef\nadef\nadef\nabcdef"},
    {0, {2, 2}, "abcdef\nabcdef\naXbcdef\nabcdef"},
  };
  for (const auto& c : cases)
  {
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    editor.Selection()->SetOption(soALTSetsColumnMode, true);
    editor.SetText(text);
    editor.SetTextPosition({2, 0});
    Press(editor, {Qt::Key_Alt, Qt::AltModifier});
    Press(editor, {Qt::Key_Down, Qt::AltModifier});
    Press(editor, {Qt::Key_Down, Qt::AltModifier});
    for (int column = 0; column < c.Width; ++column)
      Press(editor, {Qt::Key_Right, Qt::AltModifier});
    EXPECT_EQ(editor.Selection()->ActiveMode(), smColumn) << c.Width;
    EXPECT_EQ(editor.SelectionBeginPosition(), (TRodiziziTextPosition{2, 0})) << c.Width;
    EXPECT_EQ(editor.SelectionEndPosition(), c.End) << c.Width;
    // This key comes without the Alt modifier, which ends the Alt mode, yet the block drawn before
    // must still be replaced as a block and not as running text.
    Type(editor, "X");
    EXPECT_EQ(editor.Text().toStdString(), c.Typed) << c.Width;
    EXPECT_EQ(editor.Selection()->Mode(), smNormal) << c.Width << ": the Alt mode has ended";
    // Removing the block on all its lines and inserting the letter count as one step, so a single
    // undo brings back the whole text.
    editor.DoUndo();
    EXPECT_EQ(editor.Text(), text) << c.Width;
  }
}
