/*
 * Sends keys, wheel turns and mouse clicks to a Rodizizi editor and checks its completion list,
 * text and caret. TListFixture supplies known keywords through OnCompletionProposalExecute, which
 * runs when the list is opened, so a test that changes the keywords or options closes the list and
 * opens it again. While the list is open, keys still go to the editor and act on the list from
 * there. The popup pointer can be null, so tests assert that the list is open before they use it.
 * In text positions the character counts from 1 and the line from 0; list rows also count from 0.
 */
#include "EditorFixture.h"
#include "EditorKeys.h"
#include "EditorTestAccess.h"

#include "tests/support/CaseName.h"
#include "rodizizi/control/Rodizizi.CompletionProposal.PopupWindow.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QWheelEvent>
#include <functional>

namespace {

// Qt's codes for letter keys equal the upper-case ASCII letters, so 'a' gives Qt::Key_A while the
// text stays "a". No Shift is set, even for a capital.
TKey LetterKey(char AChar)
{
  return {Qt::Key(QChar(AChar).toUpper().unicode()), Qt::NoModifier, QString(QLatin1Char(AChar))};
}

// Qt's codes for printable ASCII symbols and digits equal the characters themselves, so '.'
// converts directly to Qt::Key_Period. A lower-case letter has no such match and needs LetterKey.
TKey SymbolKey(char AChar)
{
  return {Qt::Key(AChar), Qt::NoModifier, QString(QLatin1Char(AChar))};
}

// Carries a blank as its text, so a test that expects the editor to stay empty also proves that
// the shortcut's blank is dropped.
const TKey CtrlSpace{Qt::Key_Space, Qt::ControlModifier, QStringLiteral(" ")};
const TKey EnterKey{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
const TKey EscapeKey{Qt::Key_Escape, Qt::NoModifier, QStringLiteral("\x1b")};
const TKey BackspaceKey{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
const TKey RightKey{Qt::Key_Right};
const TKey DownKey{Qt::Key_Down};

// Sends one key press per char up to the terminating zero. Chars are taken one by one as Latin-1,
// so multi-byte UTF-8 text would not arrive as intended.
void TypeText(TCustomRodizizi& AEditor, const char* AText)
{
  for (const char* c = AText; *c; ++c)
    Press(AEditor, QChar(*c).isLetter() ? LetterKey(*c) : SymbolKey(*c));
}

// Returns the keywords in display order. ItemIndexArray holds indexes into Items, already filtered
// and sorted, so reading Items directly would give the unfiltered list instead.
QStringList ListRows(const TRodiziziCompletionProposalPopupWindow& APopup)
{
  QStringList rows;
  // The cast is there to call Items() on a const popup; nothing is changed through it.
  auto& popup = const_cast<TRodiziziCompletionProposalPopupWindow&>(APopup);
  for (int index : APopup.ItemIndexArray())
    rows << popup.Items().Items(index).Keyword;
  return rows;
}

// An editor whose list holds exactly the given keywords: the handler fills it and the
// other sources stay off.
struct TListFixture : TEditorFixture
{
  // The handler captures this and reads Keywords at each opening, not now. That is why it may be
  // installed before Keywords is filled, and why a test can assign new keywords later and see them
  // after reopening.
  explicit TListFixture(const QStringList& AKeywords = {"alpha", "beta", "alphabet", "gamma"})
  {
    Editor->OnCompletionProposalExecute = [this](TCustomRodizizi*, TCompletionProposalParams& AParams) {
      for (const QString& keyword : Keywords)
        AParams.Items->Add({keyword, QString(), -1});
      AParams.Options.ParseItemsFromText = false;
      AParams.Options.AddHighlighterKeywords = false;
      // Kept so that tests can check what the editor told the handler about the word before the
      // caret and about the way the list was opened.
      LastWord = AParams.LastWord;
      Triggered = AParams.Options.Triggered;
    };
    Keywords = AKeywords;
    Editor->setFocus();
  }

  TRodiziziCompletionProposalPopupWindow* Popup() const { return Editor->CompletionProposalPopupWindow(); }
  // Both checks are needed: before the first opening there is no popup, and a list that has closed
  // can still exist, hidden, until a later key frees it.
  bool Open() const { return Popup() && Popup()->isVisible(); }
  void SetText(const QString& AText, const TRodiziziTextPosition& ACaret)
  {
    // The text goes first because the caret position refers to the new text.
    Editor->SetText(AText);
    Editor->SetTextPosition(ACaret);
  }

  QStringList Keywords;
  QString LastWord;
  bool Triggered = false;
};

}  // namespace

// Filtering and sorting

TEST(CompletionProposalPopup, FiltersPrefixMatchesFirstThenInfixMatches)
{
  TListFixture f;
  f.SetText(QString(), {1, 0});
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  TRodiziziCompletionProposalPopupWindow& popup = *f.Popup();
  EXPECT_EQ(ListRows(popup), QStringList({"alpha", "alphabet", "beta", "gamma"}));
  // An infix match is the filter found further inside a keyword. "bet" starts "beta" and sits
  // inside "alphabet", so "beta" comes first although it sorts later. "a" starts two keywords and
  // is inside the other two, which gives all four.
  const struct
  {
    QString Filter;
    QStringList Rows;
  } cases[] = {{"al", {"alpha", "alphabet"}},
               {"ph", {"alpha", "alphabet"}},
               {"a", {"alpha", "alphabet", "beta", "gamma"}},
               {"AL", {"alpha", "alphabet"}},
               {"bet", {"beta", "alphabet"}},
               {"x", {}}};
  // The cases run on one popup in this order. Going from "ph" with two rows to "a" with four shows
  // that each filter works on the full list, not on what the last one left.
  for (const auto& c : cases)
  {
    popup.SetCurrentString(c.Filter);
    EXPECT_EQ(ListRows(popup), c.Rows) << c.Filter.toStdString();
    EXPECT_EQ(popup.TopLine(), 0);
  }
  // The selected row keeps its index when the list shrinks.
  popup.SetCurrentString(QString());
  // Row 3 is "gamma". The filter "al" then leaves two rows, so SelectedLine can lie beyond the
  // last row, and code that uses it as an index into ItemIndexArray has to check the range first.
  popup.MoveSelectedLine(3);
  popup.SetCurrentString(QStringLiteral("al"));
  EXPECT_EQ(popup.SelectedLine(), 3);
}

TEST(CompletionProposalPopup, CaseSensitiveAndUnfilteredLists)
{
  TListFixture f({"Alpha", "alpha", "beta", "delta", "epsilon", "zeta"});
  TRodiziziCompletionProposal& proposal = *f.Editor->CompletionProposal();
  // With case sensitivity "al" matches "alpha" but not "Alpha".
  proposal.SetOption(cpoCaseSensitive, true);
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  f.Popup()->SetCurrentString(QStringLiteral("al"));
  EXPECT_EQ(ListRows(*f.Popup()), QStringList({"alpha"}));
  f.Editor->CloseCompletionProposal();

  proposal.SetOption(cpoCaseSensitive, false);
  proposal.SetOption(cpoFiltered, false);
  // With six rows and two visible the top line can go up to 4, so "delta" at index 3 is able to
  // reach the top. With more visible lines the end of the list would hold it lower down.
  proposal.SetVisibleLines(2);
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  // Unfiltered: every row stays and the first keyword beginning with the text comes to the top.
  f.Popup()->SetCurrentString(QStringLiteral("del"));
  EXPECT_EQ(ListRows(*f.Popup()).size(), 6);
  EXPECT_EQ(f.Popup()->TopLine(), 3);
  f.Popup()->SetCurrentString(QStringLiteral("q"));
  EXPECT_EQ(f.Popup()->TopLine(), 0);
}

// Size, place and scrolling

TEST(CompletionProposalPopup, SizeFollowsRowsKeywordsAndDescriptions)
{
  TListFixture f({"one", "three", "seventeen"});
  f.Editor->CompletionProposal()->SetOption(cpoAutoConstraints, true);
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  TRodiziziCompletionProposalPopupWindow& popup = *f.Popup();
  // Measured with the list's own font, so the expected sizes hold whatever font the machine
  // provides.
  const QFontMetrics metrics(f.Editor->Fonts()->CompletionProposal()->ToQFont());
  const int scrollBar = popup.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &popup);
  EXPECT_EQ(popup.ItemHeight(), metrics.size(Qt::TextSingleLine, QStringLiteral("X")).height());
  // Three rows plus 2 pixels that belong to no row. The mouse positions in the scrolling test
  // place the first row at y 1.
  EXPECT_EQ(popup.height(), 3 * popup.ItemHeight() + 2);
  EXPECT_EQ(popup.width(), metrics.horizontalAdvance(QStringLiteral("seventeen")) + 2 * scrollBar);
  EXPECT_EQ(popup.minimumSize(), popup.size());
  EXPECT_FALSE(popup.ScrollBar()->isVisible());
  // All three rows fit, so there is nowhere to scroll and the wheel leaves the top line at 0.
  popup.MouseWheel(TShiftState(), -120);
  EXPECT_EQ(popup.TopLine(), 0);
  f.Editor->CloseCompletionProposal();

  // Descriptions widen the list by the longest description; the gap before them comes out
  // of the room left for the scroll bar.
  f.Editor->OnCompletionProposalExecute = [](TCustomRodizizi*, TCompletionProposalParams& AParams) {
    AParams.Items->Add({QStringLiteral("one"), QStringLiteral("a number"), -1});
    AParams.Items->Add({QStringLiteral("seventeen"), QStringLiteral("x"), -1});
    AParams.Options.ShowDescription = true;
    AParams.Options.ParseItemsFromText = false;
  };
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  EXPECT_EQ(f.Popup()->width(), metrics.horizontalAdvance(QStringLiteral("seventeen")) + 2 * scrollBar
                                  + metrics.horizontalAdvance(QStringLiteral("a number")));
}

TEST(CompletionProposalPopup, OpensAboveNearTheBottomAndMovesLeftNearTheRightEdge)
{
  TListFixture f;
  // Covers all screens of the virtual desktop, which is the area the popup has to stay inside.
  const QRect desktop = f.Editor->screen()->availableVirtualGeometry();
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  TRodiziziCompletionProposalPopupWindow& popup = *f.Popup();
  const int width = popup.width();
  const int height = popup.height();
  // Near the bottom the list goes above the point by its own height, one editor line and 2 pixels:
  // with bottom 1079, height 66 and line height 16 the y is 1074 - 66 - 16 - 2 = 990. Near the
  // right edge it ends 5 pixels before the edge; QRect::right() is the last pixel inside, hence
  // the + 1. With right 1919 and width 100 the x is 1920 - 100 - 5 = 1815.
  const struct
  {
    const char* Name;
    QPoint Point;
    QPoint Expected;
  } cases[] = {
    {"free", {100, 100}, {100, 100}},
    {"bottom", {100, desktop.bottom() - 5}, {100, desktop.bottom() - 5 - height - f.Editor->LineHeight() - 2}},
    {"right", {desktop.right() - 10, 100}, {desktop.right() + 1 - width - 5, 100}},
    {"never left of 0", {desktop.right(), 100}, {std::max(desktop.right() + 1 - width - 5, 0), 100}},
  };
  for (const auto& c : cases)
  {
    // Calls the popup directly, so the position depends on the given point and not on where the
    // caret happens to be.
    popup.Execute(QString(), c.Point, TCompletionProposalOptions());
    EXPECT_EQ(popup.pos(), c.Expected) << c.Name;
  }
  // A list wider than the screen still starts at x 0.
  f.Keywords = {QString(2000, QLatin1Char('w'))};
  // The open list still holds the old keywords. It has to close so that the next Ctrl+Space runs
  // the handler again and picks up the wide one.
  Press(*f.Editor, EscapeKey);
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  EXPECT_EQ(f.Popup()->x(), 0);
}

TEST(CompletionProposalPopup, ScrollsBySelectionWheelAndScrollBar)
{
  // The two-digit padding gives word00 to word19, so alphabetical order equals numeric order and
  // row n holds the keyword with number n.
  QStringList keywords;
  for (int i = 0; i < 20; ++i)
    keywords << QStringLiteral("word%1").arg(i, 2, 10, QLatin1Char('0'));
  TListFixture f(keywords);
  f.Editor->CompletionProposal()->SetVisibleLines(8);
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  TRodiziziCompletionProposalPopupWindow& popup = *f.Popup();
  EXPECT_TRUE(popup.ScrollBar()->isVisible());
  // The scroll range ends where the last page is full: 20 rows less 8 visible ones is 12.
  EXPECT_EQ(popup.ScrollBar()->maximum(), 12);
  for (int i = 0; i < 9; ++i)
    Press(*f.Editor, DownKey);
  // Scrolls just enough to keep the selection as the last visible row: 9 - 8 + 1 = 2.
  EXPECT_EQ(popup.SelectedLine(), 9);
  EXPECT_EQ(popup.TopLine(), 2);
  Press(*f.Editor, {Qt::Key_PageDown});
  // A page moves the selection and the top line together by the 8 visible rows: 9 to 17 and 2 to
  // 10.
  EXPECT_EQ(popup.SelectedLine(), 17);
  EXPECT_EQ(popup.TopLine(), 10);
  Press(*f.Editor, {Qt::Key_Up, Qt::ControlModifier});
  // Ctrl+Up selects the first row but does not scroll, so the selected row can be out of view.
  // Home is what brings the top line back to 0.
  EXPECT_EQ(popup.SelectedLine(), 0);
  EXPECT_EQ(popup.TopLine(), 10);
  Press(*f.Editor, {Qt::Key_Home});
  EXPECT_EQ(popup.TopLine(), 0);
  // The editor hands its wheel to the list; Ctrl turns a page.
  QWheelEvent wheel(QPointF(10, 10), QPointF(10, 10), QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ControlModifier,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(f.Editor->viewport(), &wheel);
  EXPECT_EQ(popup.TopLine(), 8);
  // The editor's own top line counts from 1 and must not move while the list takes the wheel.
  EXPECT_EQ(f.Editor->TopLine(), 1);
  // From 8, five notches of even one row each would reach 13, so the result also shows that the
  // top line stops at the maximum of 12.
  popup.MouseWheel(TShiftState(), -120);
  popup.MouseWheel(TShiftState(), -120);
  popup.MouseWheel(TShiftState(), -120);
  popup.MouseWheel(TShiftState(), -120);
  popup.MouseWheel(TShiftState(), -120);
  EXPECT_EQ(popup.TopLine(), 12);
  popup.ScrollBar()->setValue(5);
  EXPECT_EQ(popup.TopLine(), 5);
  // A click selects the row under the pointer.
  QTest::mouseClick(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(10, 1 + popup.ItemHeight() * 2 + 1));
  EXPECT_EQ(popup.SelectedLine(), 7);
  // A double click chooses the row, puts "word07" into the text and hides the list.
  QTest::mouseDClick(&popup, Qt::LeftButton, Qt::NoModifier, QPoint(10, 1 + popup.ItemHeight() * 2 + 1));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("word07"));
  EXPECT_FALSE(popup.isVisible());
}

// Invocation

struct TInvocationCase
{
  const char* Name;
  bool AutoInvoke;
  std::vector<TKey> Keys;
  bool Open;
  QString Text;
};

// GoogleTest registers the instantiated suite as Keys/CompletionProposalInvocation, so the plain
// TESTs of the same name further down do not clash with this fixture class.
class CompletionProposalInvocation : public ::testing::TestWithParam<TInvocationCase>
{
};

TEST_P(CompletionProposalInvocation, KeysOpenTheList)
{
  const TInvocationCase& c = GetParam();
  TListFixture f;
  f.Editor->CompletionProposal()->SetOption(cpoAutoInvoke, c.AutoInvoke);
  for (const TKey& key : c.Keys)
    Press(*f.Editor, key);
  EXPECT_EQ(f.Open(), c.Open);
  EXPECT_EQ(f.Editor->Text(), c.Text);
  if (f.Open())
  {
    // The editor started empty and the cases that open the list type at most one word, so the
    // filter must equal the whole text.
    EXPECT_EQ(f.Popup()->CurrentString(), c.Text);
  }
}

// With the fixture's keywords 'a' matches and "aq" does not, so the last case opens the list on
// the first key and closes it on the second. The Ctrl and Alt cases send no text and expect none.
// GoogleTest needs the generated case names to be unique and free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(
  Keys, CompletionProposalInvocation,
  ::testing::Values(TInvocationCase{"CtrlSpaceInsertsNoSpace", false, {CtrlSpace}, true, ""},
                    TInvocationCase{"LetterDoesNotOpenWithoutAutoInvoke", false, {LetterKey('a')}, false, "a"},
                    TInvocationCase{"AutoInvokeLetterOpensAndIsTyped", true, {LetterKey('a')}, true, "a"},
                    TInvocationCase{"AutoInvokeDigitDoesNotOpen", true, {SymbolKey('1')}, false, "1"},
                    TInvocationCase{"AutoInvokeCtrlLetterDoesNotOpen", true, {{Qt::Key_A, Qt::ControlModifier}}, false, ""},
                    TInvocationCase{"AutoInvokeAltLetterDoesNotOpen", true, {{Qt::Key_A, Qt::AltModifier}}, false, ""},
                    TInvocationCase{"AutoInvokeKeypadDigitDoesNotOpen",
                                    true,
                                    {{Qt::Key_1, Qt::KeypadModifier, QStringLiteral("1")}},
                                    false,
                                    "1"},
                    TInvocationCase{"AutoInvokeShortcutInsertsNoSpace", true, {CtrlSpace}, true, ""},
                    TInvocationCase{"AutoInvokeClosesWhenNothingMatches", true, {LetterKey('a'), LetterKey('q')}, false, "aq"}),
  TCaseName());

TEST(CompletionProposalInvocation, TriggerCharacterOpensAfterTheInterval)
{
  // The list must still be closed right after the character and at half the interval, then open
  // within a further second. The wait has a limit so that a list that never opens fails the test
  // instead of hanging it.
  TListFixture f;
  TRodiziziCompletionProposalTrigger& trigger = *f.Editor->CompletionProposal()->Trigger();
  trigger.SetActive(true);
  trigger.SetChars(QStringLiteral("."));
  trigger.SetInterval(300);
  TypeText(*f.Editor, "a.");
  EXPECT_FALSE(f.Open());
  QTest::qWait(150);
  EXPECT_FALSE(f.Open());
  EXPECT_TRUE(QTest::qWaitFor([&] { return f.Open(); }, 1000));
  EXPECT_TRUE(f.Triggered);
  // The list has to be closed before the second half, otherwise the check for a stopped timer
  // would find the first list still open.
  f.Editor->CloseCompletionProposal();
  // Another character first stops the timer.
  TypeText(*f.Editor, ".b");
  // Longer than the 300 of the interval, so a timer that kept running would have fired by now.
  QTest::qWait(450);
  EXPECT_FALSE(f.Open());
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("a..b"));
}

TEST(CompletionProposalInvocation, ReadOnlyEditorOpensOnlyByTriggerAndChoosingChangesNothing)
{
  TListFixture f;
  f.SetText(QStringLiteral("x."), {3, 0});
  f.Editor->SetReadOnly(true);
  Press(*f.Editor, CtrlSpace);
  // Checks for no popup at all, which is stricter than a hidden one.
  EXPECT_FALSE(f.Popup());
  f.Editor->CompletionProposal()->SetOption(cpoAutoInvoke, true);
  Press(*f.Editor, LetterKey('a'));
  EXPECT_FALSE(f.Popup());
  TRodiziziCompletionProposalTrigger& trigger = *f.Editor->CompletionProposal()->Trigger();
  trigger.SetActive(true);
  // SetChars is not called here, so the test relies on '.' being among the characters the trigger
  // starts with.
  trigger.SetInterval(10);
  Press(*f.Editor, SymbolKey('.'));
  ASSERT_TRUE(QTest::qWaitFor([&] { return f.Open(); }, 1000));
  // Taken after the '.' was pressed, so the comparison below covers the effect of Enter alone.
  const TRodiziziTextPosition caret = f.Editor->TextPosition();
  Press(*f.Editor, EnterKey);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x."));
  EXPECT_EQ(f.Editor->TextPosition(), caret);
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  EXPECT_FALSE(f.Popup());
  EXPECT_FALSE(f.Editor->CompletionProposal()->Visible());
}

TEST(CompletionProposalInvocation, LastWordSkipsBlanksBeforeTheCaret)
{
  TListFixture f;
  // Char is the caret position before which the word is sought. In "abc x" at 5 the caret stands
  // before the x, so the blank is skipped and "abc" found; in "x abc" at 3 the result is "x", not
  // the word that follows. At 9, past the end of "abc", there is no word.
  const struct
  {
    QString Text;
    int Char;
    QString LastWord;
  } cases[] = {{"abc  ", 6, "abc"}, {"abc", 4, "abc"}, {"abc x", 5, "abc"}, {"x abc", 3, "x"}, {"  ", 3, ""}, {"abc", 9, ""}};
  // Allows the caret at character 9 of a three-character line, which the last case needs.
  f.Editor->Scroll()->SetOption(soPastEndOfLine, true);
  for (const auto& c : cases)
  {
    f.SetText(c.Text, {c.Char, 0});
    EXPECT_EQ(f.Editor->GetWordBeforeCaret(), c.LastWord) << c.Text.toStdString() << c.Char;
    Press(*f.Editor, CtrlSpace);
    EXPECT_EQ(f.LastWord, c.LastWord);
    // Without closing, the next Ctrl+Space would meet an open list and the handler might not
    // report the new word.
    f.Editor->CloseCompletionProposal();
  }
}

TEST(CompletionProposalInvocation, ClosesWhenTheFocusGoesElsewhereAndLeavesItThere)
{
  TListFixture f;
  // Belongs to the fixture's window, which deletes it.
  auto* other = new QLineEdit(&f.Window);
  other->setGeometry(0, 0, 50, 20);
  other->show();
  f.Window.activateWindow();
  // Widgets gain the keyboard focus only in an active window. The editor's focus is set again
  // afterwards so that it really has it when the list opens.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&f.Window));
  f.Editor->setFocus();
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  // No events are processed between this and the checks, so the list has to go at once, and
  // closing it must not pull the focus back to the editor.
  other->setFocus();
  EXPECT_FALSE(f.Popup());
  EXPECT_TRUE(other->hasFocus());
}

// Keys while the list is open

struct TListKeyCase
{
  const char* Name;
  QString Text;
  int Char;
  std::vector<TKey> Keys;
  QString ExpectedText;
  int ExpectedChar;
  bool Open;
  QString Filter;
};

class CompletionProposalKeys : public ::testing::TestWithParam<TListKeyCase>
{
};

TEST_P(CompletionProposalKeys, KeysFilterChooseAndClose)
{
  const TListKeyCase& c = GetParam();
  TListFixture f;
  f.SetText(c.Text, {c.Char, 0});
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  for (const TKey& key : c.Keys)
    Press(*f.Editor, key);
  EXPECT_EQ(f.Editor->Text(), c.ExpectedText);
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{c.ExpectedChar, 0}));
  EXPECT_EQ(f.Open(), c.Open);
  if (c.Open)
  {
    EXPECT_EQ(f.Popup()->CurrentString(), c.Filter);
  }
  // The next key frees a list that closed.
  Press(*f.Editor, {Qt::Key_Shift, Qt::ShiftModifier});
  EXPECT_EQ(f.Popup() != nullptr, c.Open);
}

// In the "x " cases the word before the caret is empty, so Backspace and Left have no filter to
// shorten and close the list. In "alpha" at 3 Right passes the p and the filter grows from "al" to
// "alp". In "x alpzz y" the caret splits the word at "al", yet all five letters go, leaving the
// caret at 3 + 5 = 8. Space chooses "gamma" and is then inserted itself, so the caret ends at 7.
INSTANTIATE_TEST_SUITE_P(
  Keys, CompletionProposalKeys,
  ::testing::Values(
    TListKeyCase{"TypingFilters", "", 1, {LetterKey('g')}, "g", 2, true, "g"},
    TListKeyCase{"CloseCharClosesAndIsInserted", "al", 3, {SymbolKey('(')}, "al(", 4, false, ""},
    TListKeyCase{"BackspaceWithNothingTypedDeletesAndCloses", "x ", 3, {BackspaceKey}, "x", 2, false, ""},
    TListKeyCase{"BackspaceShortensTheFilter", "alp", 4, {BackspaceKey}, "al", 3, true, "al"},
    TListKeyCase{"LeftWithNothingTypedCloses", "x ", 3, {{Qt::Key_Left}}, "x ", 2, false, ""},
    TListKeyCase{"RightOntoALetterExtendsTheFilter", "alpha", 3, {RightKey}, "alpha", 4, true, "alp"},
    TListKeyCase{"RightOntoABlankCloses", "al x", 3, {RightKey}, "al x", 4, false, ""},
    TListKeyCase{"EnterInsertsTheSelectedKeyword", "al", 3, {EnterKey}, "alpha", 6, false, ""},
    TListKeyCase{"DownThenTabTakesTheNextRow", "al", 3, {DownKey, {Qt::Key_Tab, Qt::NoModifier, "\t"}}, "alphabet", 9,
                 false, ""},
    TListKeyCase{"ChoosingInsideAWordReplacesTheWholeWord", "x alpzz y", 5, {EnterKey}, "x alpha y", 8, false, ""},
    TListKeyCase{"EscapeClosesAndChangesNothing", "al", 3, {EscapeKey}, "al", 3, false, ""},
    TListKeyCase{"SpaceChoosesWithoutAutoInvoke", "gam", 4, {{Qt::Key_Space, Qt::NoModifier, " "}}, "gamma ", 7,
                 false, ""}),
  TCaseName());

// A keyword holding characters that end a word replaces all of it typed before the caret;
// one that only contains the typed word replaces that word alone.
TEST(CompletionProposalKeys, AKeywordReplacesAllThatWasTypedOfIt)
{
  // The $ and the quote end a word, so for "rdb$da" the word alone is "da". The text before the
  // caret is compared with the start of the keyword, ignoring case: "rdb$da" begins RDB$DATABASE
  // and is replaced whole. "$da" does not begin it, so just "da" goes and the $ stays in front.
  const struct
  {
    const char* Text;
    const char* Keyword;
    const char* Expected;
  } cases[] = {
    {"x rdb$da", "RDB$DATABASE", "x RDB$DATABASE"},
    {"x \"Or", "\"Order\"", "x \"Order\""},
    {"x $da", "RDB$DATABASE", "x $RDB$DATABASE"},
    {"x da", "RDB$DATABASE", "x RDB$DATABASE"},
  };
  for (const auto& test : cases)
  {
    SCOPED_TRACE(test.Text);
    TListFixture f({QString::fromUtf8(test.Keyword)});
    // The texts are plain ASCII, so the byte count equals the character count and the caret lands
    // right behind the last character.
    f.SetText(QString::fromUtf8(test.Text), {int(qstrlen(test.Text)) + 1, 0});
    Press(*f.Editor, CtrlSpace);
    ASSERT_TRUE(f.Open());
    Press(*f.Editor, EnterKey);
    EXPECT_EQ(f.Editor->Text(), QString::fromUtf8(test.Expected));
  }
}

TEST(CompletionProposalKeys, ChoosingIsOneUndoStep)
{
  TListFixture f;
  f.SetText(QStringLiteral("x alpzz"), {5, 0});
  Press(*f.Editor, CtrlSpace);
  Press(*f.Editor, EnterKey);
  ASSERT_EQ(f.Editor->Text(), QStringLiteral("x alpha"));
  // Choosing removes the old word and inserts the keyword; a single undo must bring back both
  // changes, including the "zz" after the caret.
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x alpzz"));
}

// Snippets chosen from the list

struct TListSnippetCase
{
  const char* Name;
  QString Line;
  int Char;
  bool TabsToSpaces;
  int TabWidth;
  QString Expected;
};

class CompletionProposalSnippets : public ::testing::TestWithParam<TListSnippetCase>
{
};

TEST_P(CompletionProposalSnippets, LaterLinesGetTheIndentOfTheWord)
{
  const TListSnippetCase& c = GetParam();
  TEditorFixture f;
  f.Editor->setFocus();
  f.Editor->Tabs()->SetOption(toTabsToSpaces, c.TabsToSpaces);
  f.Editor->Tabs()->SetWidth(c.TabWidth);
  // Keeps words of the text out of the list, so the snippet is the first item and Enter takes it.
  f.Editor->CompletionProposal()->SetOption(cpoParseItemsFromText, false);
  TRodiziziCompletionProposalSnippetItem& snippet = *f.Editor->CompletionProposal()->Snippets()->Items()->Add();
  snippet.SetKeyword(QStringLiteral("loop"));
  snippet.SetSnippet({QStringLiteral("for x do"), QStringLiteral("end")});
  f.Editor->SetText(c.Line);
  f.Editor->SetTextPosition({c.Char, 0});
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Editor->CompletionProposalPopupWindow());
  EXPECT_EQ(f.Editor->CompletionProposalPopupWindow()->Items().Items(0).Description, QStringLiteral("Snippet"));
  Press(*f.Editor, EnterKey);
  EXPECT_EQ(f.Editor->Text(), c.Expected);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), c.Line);
}

// The first line keeps its indent as typed; the later line gets one of equal width, built by the
// tab settings. Five columns at tab width 2 make two tabs and one blank, so the last case has
// blanks on line one and "\t\t " on line two. In the second case two tabs and a blank are also
// five columns.
INSTANTIATE_TEST_SUITE_P(
  Indent, CompletionProposalSnippets,
  ::testing::Values(
    TListSnippetCase{"Spaces", "    lo", 7, true, 4, "    for x do\n    end"},
    TListSnippetCase{"TabsKept", "\t\t lo", 6, false, 2, "\t\t for x do\n\t\t end"},
    TListSnippetCase{"FiveColumnsOfSpacesWithTabsKept", "     lo", 8, false, 2, "     for x do\n\t\t end"}),
  TCaseName());

TEST(CompletionProposalSnippets, PositionAndSelectionTargets)
{
  TEditorFixture f;
  f.Editor->setFocus();
  f.Editor->Tabs()->SetOption(toTabsToSpaces, false);
  f.Editor->Tabs()->SetWidth(4);
  f.Editor->CompletionProposal()->SetOption(cpoParseItemsFromText, false);
  TRodiziziCompletionProposalSnippetItem& snippet = *f.Editor->CompletionProposal()->Snippets()->Items()->Add();
  snippet.SetKeyword(QStringLiteral("sel"));
  snippet.SetSnippet({QStringLiteral("select x"), QStringLiteral("from t")});
  snippet.Position()->SetActive(true);
  snippet.Position()->SetColumn(6);
  snippet.Position()->SetRow(2);
  snippet.Selection()->SetActive(true);
  snippet.Selection()->SetFromColumn(8);
  snippet.Selection()->SetFromRow(1);
  snippet.Selection()->SetToColumn(9);
  snippet.Selection()->SetToRow(1);
  f.Editor->SetText(QStringLiteral("\tse"));
  f.Editor->SetTextPosition({4, 0});
  Press(*f.Editor, CtrlSpace);
  Press(*f.Editor, EnterKey);
  ASSERT_EQ(f.Editor->Text(), QStringLiteral("\tselect x\n\tfrom t"));
  // Row 1 starts at the word; row 2 after the one tab of the indent.
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{7, 1}));
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TRodiziziTextPosition{9, 0}));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{10, 0}));
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("x"));
}

// Bad input

TEST(CompletionProposalBadInput, ManyItemsEmptyKeywordsAndAFarCaret)
{
  QStringList keywords;
  for (int i = 0; i < 50000; ++i)
    keywords << QStringLiteral("item%1").arg(i);
  // Two equal, empty keywords: neither is dropped, so the list has 50002 rows.
  keywords << QString() << QString();
  TListFixture f(keywords);
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  EXPECT_EQ(ListRows(*f.Popup()).size(), 50002);
  TypeText(*f.Editor, "item4999");
  // Matches are item4999 itself and item49990 to item49999, which makes 11.
  EXPECT_EQ(ListRows(*f.Popup()).size(), 11);
  Press(*f.Editor, {Qt::Key_End});
  // Renders the list at once, so painting is run with the last row selected without waiting for a
  // paint event.
  f.Popup()->grab();
  Press(*f.Editor, EscapeKey);

  // A caret far past the line's end has no input; the keyword goes in at the caret.
  f.Keywords = {QStringLiteral("zz")};
  f.Editor->Scroll()->SetOption(soPastEndOfLine, true);
  f.SetText(QStringLiteral("ab"), {10, 0});
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Open());
  EXPECT_EQ(f.Popup()->CurrentString(), QString());
  Press(*f.Editor, EnterKey);
  // Checks just the two ends, so what fills the gap between the old line end and the caret is left
  // open.
  EXPECT_TRUE(f.Editor->Text().startsWith(QStringLiteral("ab")));
  EXPECT_TRUE(f.Editor->Text().endsWith(QStringLiteral("zz")));
}

TEST(CompletionProposalBadInput, TextReplacedOrEditorDestroyedWhileOpen)
{
  {
    TListFixture f;
    f.SetText(QStringLiteral("one two three al"), {17, 0});
    Press(*f.Editor, CtrlSpace);
    ASSERT_TRUE(f.Open());
    // The new text is much shorter than the caret position and word the list was opened with, so
    // Enter must not rely on those old values. The line count shows that it adds no line break
    // either.
    f.Editor->SetText(QStringLiteral("x"));
    Press(*f.Editor, EnterKey);
    EXPECT_EQ(f.Editor->Lines()->Count(), 1);
    Press(*f.Editor, EscapeKey);
  }
  // Built without the fixture because the test itself has to decide when the editor dies.
  auto* window = new QWidget;
  auto* editor = new Rodizizi::TRodizizi(window);
  editor->OnCompletionProposalExecute = [](TCustomRodizizi*, TCompletionProposalParams& AParams) {
    AParams.Items->Add({QStringLiteral("k"), QString(), -1});
  };
  window->show();
  editor->DoCompletionProposal(false);
  ASSERT_TRUE(editor->CompletionProposalPopupWindow());
  // Deleting the parent deletes the editor with its list still open. There is nothing left to
  // check afterwards; reaching the end without a crash is the result.
  delete window;
}

TEST(CompletionProposalBadInput, HandlerThatClosesTheListOrAddsNothing)
{
  TEditorFixture f;
  f.Editor->CompletionProposal()->SetOption(cpoParseItemsFromText, false);
  f.Editor->DoCompletionProposal(false);
  // With no items from any source no popup stays behind, and the proposal must not report itself
  // as visible.
  EXPECT_FALSE(f.Editor->CompletionProposalPopupWindow());
  EXPECT_FALSE(f.Editor->CompletionProposal()->Visible());
  f.Editor->OnCompletionProposalExecute = [](TCustomRodizizi* ASender, TCompletionProposalParams&) {
    // Closes the list from inside the call that is opening it, so the editor cannot assume after
    // the handler returns that its popup still exists.
    ASender->CloseCompletionProposal();
  };
  f.Editor->DoCompletionProposal(false);
  EXPECT_FALSE(f.Editor->CompletionProposalPopupWindow());
}

// The picture of an open list: filtered, with descriptions and a scroll bar.
TEST(CompletionProposalPicture, FilteredListWithDescriptionsAndScrollBar)
{
  TEditorFixture f(500, 300);
  f.Editor->setFocus();
  // Adds no items, so the rows come from the text and the highlighter, whose descriptions "Text"
  // and "Keyword" are checked below.
  f.Editor->OnCompletionProposalExecute = [](TCustomRodizizi*, TCompletionProposalParams& AParams) {
    AParams.Options.ShowDescription = true;
  };
  TStringList keywords;
  for (const char* keyword : {"SELECT", "SET", "SEQUENCE", "SECOND", "SEGMENT", "SENSITIVE", "SERVER", "SESSION",
                              "SHADOW", "SIMILAR", "SNAPSHOT", "SOME", "START", "STATEMENT", "SUBSTRING", "SUSPEND"})
    keywords.Add(QString::fromLatin1(keyword));
  f.Editor->Highlighter()->AddKeywords(keywords);
  f.Editor->CompletionProposal()->SetKeywordCase(kcUpperCase);
  f.Editor->SetText(QStringLiteral("update sales set segment_name = 'se'\nwhere se"));
  // Directly behind the final "se" of the second line: eight characters, so position 9.
  f.Editor->SetTextPosition({9, 1});
  Press(*f.Editor, CtrlSpace);
  ASSERT_TRUE(f.Editor->CompletionProposalPopupWindow());
  TRodiziziCompletionProposalPopupWindow& popup = *f.Editor->CompletionProposalPopupWindow();
  // Two steps down put the selection on row 2, the row sampled at the end.
  Press(*f.Editor, DownKey);
  Press(*f.Editor, DownKey);
  EXPECT_EQ(popup.CurrentString(), QStringLiteral("se"));
  EXPECT_TRUE(popup.ScrollBar()->isVisible());
  QStringList descriptions;
  for (int index : popup.ItemIndexArray())
    descriptions << popup.Items().Items(index).Description;
  EXPECT_TRUE(descriptions.contains(QStringLiteral("Text")));
  EXPECT_TRUE(descriptions.contains(QStringLiteral("Keyword")));
  const QImage picture = popup.grab().toImage();
  // Saving is part of the test, so /tmp has to exist and be writable.
  EXPECT_TRUE(picture.save(QStringLiteral("/tmp/completion_proposal_list.png")));
  // Three times as large, to see the underlined match.
  EXPECT_TRUE(picture.scaled(picture.size() * 3).save(QStringLiteral("/tmp/completion_proposal_list_x3.png")));
  const QImage editor = f.Editor->grab().toImage();
  EXPECT_TRUE(editor.save(QStringLiteral("/tmp/completion_proposal_editor.png")));
  // The selected row is painted in the selection colour, and some other row is not.
  EXPECT_NE(picture.pixelColor(popup.width() / 2, 1 + popup.ItemHeight() * 2 + popup.ItemHeight() / 2),
            picture.pixelColor(popup.width() / 2, 1 + popup.ItemHeight() / 2));
}
