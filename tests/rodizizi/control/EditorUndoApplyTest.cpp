#include "EditorFixture.h"
#include "EditorKeys.h"
#include "EditorTestAccess.h"

#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <random>

namespace {

// Three typed characters, recorded as typing records them.
void TypeThree(TCustomRodizizi& AEditor)
{
  AEditor.SetText(QStringLiteral("abc"));
  for (int i = 1; i <= 3; ++i)
    AEditor.UndoList()->AddChange(crInsert, {i + 1, 0}, {i, 0}, {i + 1, 0}, QString(), smNormal);
}

int FreshCharacterCount(const QString& AText)
{
  return int(std::count_if(AText.begin(), AText.end(), [](QChar C) { return C.unicode() > 32; }));
}

}  // namespace

TEST(RodiziziUndoApply, GroupingFollowsTheOptionAndTheBlocks)
{
  TEditorFixture f;
  TypeThree(*f.Editor);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QString());
  EXPECT_EQ(f.Editor->RedoList()->ItemCount(), 3);
  f.Editor->DoRedo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abc"));

  f.Editor->Undo()->SetOption(uoGroupUndo, false);
  TypeThree(*f.Editor);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab"));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("a"));

  // Two reasons in one block go together, with grouping only.
  for (const bool grouped : {true, false})
  {
    TEditorFixture g;
    g.Editor->Undo()->SetOption(uoGroupUndo, grouped);
    g.Editor->SetText(QStringLiteral("one two"));
    g.Editor->SetSelectionBeginPosition({5, 0});
    g.Editor->SetSelectionEndPosition({8, 0});
    g.Editor->BeginUndoBlock();
    g.Editor->SetSelectedText(QStringLiteral("three"));
    g.Editor->EndUndoBlock();
    g.Editor->DoUndo();
    EXPECT_EQ(g.Editor->Text(), grouped ? QStringLiteral("one two") : QStringLiteral("one ")) << grouped;
  }
}

TEST(RodiziziUndoApply, GroupBreaksMoveAndRedoKeepsTheRest)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("x"));
  f.Editor->SetTextPosition({2, 0});
  f.Editor->SetSelectedText(QStringLiteral("1"));
  f.Editor->UndoList()->AddGroupBreak();
  f.Editor->SetSelectedText(QStringLiteral("2"));
  f.Editor->UndoList()->AddGroupBreak();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x12"));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x1"));
  EXPECT_EQ(f.Editor->RedoList()->LastChangeReason(), crInsert);
  EXPECT_EQ(f.Editor->RedoList()->Items(0)->ChangeReason, crGroupBreak);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x"));
  f.Editor->DoRedo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x1"));
  EXPECT_TRUE(f.Editor->CanRedo());
  EXPECT_EQ(f.Editor->UndoList()->LastChangeReason(), crGroupBreak);
  f.Editor->DoRedo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("x12"));
  EXPECT_FALSE(f.Editor->CanRedo());
}

TEST(RodiziziUndoApply, ModifiedClearsOnlyWhenNeverSaved)
{
  for (const bool saved : {false, true})
  {
    TEditorFixture f;
    f.Editor->SetText(QStringLiteral("a"));
    TRodiziziTestAccess::SetSaved(*f.Editor, saved);
    f.Editor->SetSelectedText(QStringLiteral("b"));
    EXPECT_TRUE(f.Editor->Modified());
    f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Modified(), saved) << saved;
  }
}

TEST(RodiziziUndoApply, ReadOnlyAndEmptyListsChangeNothing)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("abc"));
  f.Editor->DoUndo();
  f.Editor->DoRedo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abc"));
  EXPECT_FALSE(TRodiziziTestAccess::UndoRedoRunning(*f.Editor));
  f.Editor->SetSelectedText(QStringLiteral("x"));
  f.Editor->SetReadOnly(true);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("xabc"));
}

// Typing past the line's end fills with tabs and spaces after blanks only; the filler
// goes with the typed text.
TEST(RodiziziUndoApply, VirtualSpaceIsFilledAndUndoneWithTheTyping)
{
  struct TCase
  {
    QString Line;
    int Char;
    bool TabsToSpaces;
    QString Expected;
  };
  const TCase cases[] = {
    {QString(), 10, false, QStringLiteral("\t\t x")},
    {QStringLiteral("  "), 10, false, QStringLiteral("  \t\t x")},
    {QStringLiteral("ab"), 6, false, QStringLiteral("ab   x")},
    {QString(), 6, true, QStringLiteral("     x")},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->Tabs()->SetWidth(4);
    f.Editor->Tabs()->SetOption(toTabsToSpaces, c.TabsToSpaces);
    f.Editor->Scroll()->SetOption(soPastEndOfLine, true);
    f.Editor->SetText(c.Line + QStringLiteral("\nnext"));
    f.Editor->SetTextPosition({c.Char, 0});
    f.Editor->SetSelectedText(QStringLiteral("x"));
    EXPECT_EQ(f.Editor->Lines()->Get(0), c.Expected) << c.Line.size() << " " << c.Char;
    f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Lines()->Get(0), c.Line);
    f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Lines()->Get(0), c.Expected);
  }
}

TEST(RodiziziUndoApply, ColumnBlocksNearTheEndAppendLines)
{
  struct TCase
  {
    QString Block;
    QString Expected;
  };
  const TCase cases[] = {
    {QStringLiteral("X\nY"), QStringLiteral("abX\nY")},
    {QStringLiteral("X\n\nY"), QStringLiteral("abX\n\n  Y")},
    {QStringLiteral("X\r\nY\rZ"), QStringLiteral("abX\nY\nZ")},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->Tabs()->SetWidth(4);
    f.Editor->SetText(QStringLiteral("ab"));
    f.Editor->Selection()->SetMode(smColumn);
    f.Editor->SetTextPosition({3, 0});
    f.Editor->SetSelectedText(c.Block);
    f.Editor->Lines()->SetLineBreak(lbLF);
    EXPECT_EQ(f.Editor->Text(), c.Expected);
    while (f.Editor->CanUndo())
      f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab"));
    while (f.Editor->CanRedo())
      f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text(), c.Expected);
  }
}

// The reasons that commands of other areas record, each applied both ways.
TEST(RodiziziUndoApply, EveryReasonBothWays)
{
  TEditorFixture f;
  // A line break: "ab|cd" split as the line-break command records it; the command's
  // split takes the store's default break, LF here as in the text.
  f.Editor->Lines()->SetLineBreak(lbLF);
  f.Editor->SetText(QStringLiteral("ab\ncd"));
  f.Editor->UndoList()->AddChange(crLineBreak, {1, 1}, {3, 0}, {1, 1}, QStringLiteral("cd"), smNormal);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abcd"));
  f.Editor->DoRedo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab\ncd"));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abcd"));

  // A paste and a selection move.
  f.Editor->SetText(QStringLiteral("hello"));
  f.Editor->UndoList()->AddChange(crSelection, {6, 0}, {1, 0}, {6, 0}, QString(), smNormal);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{1, 0}));
  f.Editor->DoRedo();
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("hello"));
  f.Editor->SetText(QStringLiteral("hello"));
  f.Editor->UndoList()->AddChange(crPaste, {6, 0}, {1, 0}, {6, 0}, QString(), smNormal);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QString());
  f.Editor->DoRedo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("hello"));

  // A caret move and an indent only move the caret and the selection.
  f.Editor->UndoList()->AddChange(crCaret, {2, 0}, {2, 0}, {4, 0}, QString(), smNormal);
  f.Editor->UndoList()->AddChange(crIndent, {3, 0}, {1, 0}, {3, 0}, QStringLiteral("  "), smNormal, 1);
  f.Editor->Undo()->SetOption(uoGroupUndo, false);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("he"));
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{2, 0}));
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("el"));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("hello"));

  // Extra carets move by the recorded distance; without carets the item goes.
  f.Editor->SetText(TEditorFixture::NumberedLines(4));
  f.Editor->AddCaret({1, 1});
  f.Editor->AddCaret({1, 2});
  f.Editor->UndoList()->AddChange(crMultiCaret, {3, 0}, {1, 0}, {1, 0}, QString(), smNormal);
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->MultiCaret(0), (TRodiziziViewPosition{3, 1}));
  EXPECT_EQ(f.Editor->MultiCaret(1), (TRodiziziViewPosition{3, 2}));
  f.Editor->DoRedo();
  EXPECT_EQ(f.Editor->MultiCaret(0), (TRodiziziViewPosition{1, 1}));
  f.Editor->SetText(QStringLiteral("x"));
  f.Editor->RemoveDuplicateMultiCarets();
  f.Editor->UndoList()->AddChange(crMultiCaret, {3, 0}, {1, 0}, {1, 0}, QString(), smNormal);
  f.Editor->DoUndo();
  EXPECT_FALSE(f.Editor->CanUndo());
  EXPECT_FALSE(f.Editor->CanRedo());
}

// A redo that deletes lines keeps the selection made before it, but within what is left:
// replacing that selection afterwards must not reach past the last line.
TEST(RodiziziUndoApply, ASelectionKeptByARedoStaysWithinTheShorterText)
{
  for (const TRodiziziSelectionMode mode : {smNormal, smColumn})
  {
    TEditorFixture f;
    f.Editor->SetText(QStringLiteral("one\ntwo\nthree"));
    f.Editor->SetSelectionBeginPosition({1, 0});
    f.Editor->SetSelectionEndPosition({6, 2});
    f.Editor->SetSelectedText(QString());
    ASSERT_EQ(f.Editor->Text(), QString());
    f.Editor->DoUndo();
    ASSERT_EQ(f.Editor->Text(), QStringLiteral("one\ntwo\nthree"));

    f.Editor->Selection()->SetMode(mode);
    f.Editor->SetSelectionBeginPosition({2, 1});
    f.Editor->SetSelectionEndPosition({4, 2});
    f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text(), QString()) << mode;
    EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TRodiziziTextPosition{1, 0})) << mode;
    EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{1, 0})) << mode;
    EXPECT_FALSE(f.Editor->SelectionAvailable()) << mode;

    f.Editor->Selection()->SetMode(smNormal);
    f.Editor->SetSelectedText(QStringLiteral("x"));
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("x")) << mode;
    while (f.Editor->CanUndo())
      f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("one\ntwo\nthree")) << mode;
  }
}

TEST(RodiziziUndoApply, UnindentRedoesWithEveryLineBreak)
{
  for (const QString& lineBreak : {QStringLiteral("\r\n"), QStringLiteral("\n"), QStringLiteral("\r")})
  {
    TEditorFixture f;
    f.Editor->Tabs()->SetWidth(4);
    f.Editor->SetText(QStringLiteral("a") + lineBreak + QStringLiteral("b") + lineBreak + QStringLiteral("c"));
    f.Editor->UndoList()->AddChange(crUnindent, {1, 0}, {5, 0}, {2, 2},
                                    QStringLiteral("    ") + lineBreak + QStringLiteral("\t") + lineBreak, smNormal);
    f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("    a") + lineBreak + QStringLiteral("\tb") + lineBreak + QStringLiteral("c"));
    f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("a") + lineBreak + QStringLiteral("b") + lineBreak + QStringLiteral("c"));
    EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TRodiziziTextPosition{1, 0}));
  }
}

// Whatever passes out of an undo, the editor is left as it was before it began.
TEST(RodiziziUndoApply, AFailingChangeHandlerLeavesNothingBehind)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("abc"));
  f.Editor->SetOption(eoTrimTrailingSpaces, true);
  f.Editor->SetTextPosition({4, 0});
  f.Editor->SetSelectedText(QStringLiteral("d"));
  f.Editor->OnChange = [](TCustomRodizizi*) { throw std::runtime_error("handler failed"); };
  for (const bool undo : {true, false})
  {
    EXPECT_THROW(undo ? f.Editor->DoUndo() : f.Editor->DoRedo(), std::runtime_error);
    EXPECT_EQ(f.Editor->PaintLock(), 0);
    EXPECT_FALSE(f.Editor->Scroll()->Options().Contains(soPastEndOfLine));
    EXPECT_TRUE(f.Editor->Options().Contains(eoTrimTrailingSpaces));
    EXPECT_FALSE(f.Editor->UndoList()->InsideRedo());
    EXPECT_FALSE(TRodiziziTestAccess::UndoRedoRunning(*f.Editor));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  }
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("abcd"));
}

// Random edits (typing, deleting, multi-line pastes, breaks, tabs, column blocks):
// undoing all gives the first text and caret back, redoing all the last text, and the
// kept character count stays true.
TEST(RodiziziUndoApply, UndoAllAndRedoAllAfterRandomEdits)
{
  std::mt19937 random(20261215);
  const QString pieces[] = {QStringLiteral("x"), QStringLiteral("select"), QStringLiteral("a\nb"),
                            QStringLiteral("\r\n"), QStringLiteral("\t"), QStringLiteral("one\ntwo\nthree"),
                            QStringView(u"\U0001F600").toString(), QString()};
  for (int round = 0; round < 25; ++round)
  {
    TEditorFixture f;
    // Mixed line breaks: each line keeps its own through every edit, undo and redo.
    const QString original = QStringLiteral("select a, b\nfrom t\r\n\twhere x = 1\rend");
    f.Editor->SetText(original);
    EXPECT_EQ(f.Editor->CharacterCount(), FreshCharacterCount(original));
    TRodiziziTextPosition originalCaret;
    for (int step = 0; step < 12; ++step)
    {
      const int lines = f.Editor->Lines()->Count();
      const auto position = [&] {
        const int line = int(random() % std::max(lines, 1));
        return TRodiziziTextPosition{int(random() % (f.Editor->Lines()->StringLength(line) + 1)) + 1, line};
      };
      f.Editor->Selection()->SetMode(random() % 3 ? smNormal : smColumn);
      f.Editor->SetTextPosition(position());
      if (random() % 2)
      {
        f.Editor->SetSelectionBeginPosition(f.Editor->TextPosition());
        f.Editor->SetSelectionEndPosition(position());
      }
      // Undo all puts the caret where the first recorded edit found it.
      if (f.Editor->UndoList()->ItemCount() == 0)
        originalCaret = f.Editor->TextPosition();
      f.Editor->SetSelectedText(pieces[random() % std::size(pieces)]);
    }
    const QString final = f.Editor->Text();
    EXPECT_EQ(f.Editor->CharacterCount(), FreshCharacterCount(final)) << round;
    while (f.Editor->CanUndo())
      f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), original) << round;
    EXPECT_EQ(f.Editor->TextPosition(), originalCaret) << round;
    EXPECT_EQ(f.Editor->CharacterCount(), FreshCharacterCount(original)) << round;
    while (f.Editor->CanRedo())
      f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text(), final) << round;
    EXPECT_EQ(f.Editor->CharacterCount(), FreshCharacterCount(final)) << round;
  }
}

// Typed lines with auto-indent, undone any number of steps back and redone: the typed
// text comes back once, with grouping and one item per undo. Each line break also
// records the indent it inserted; the last case splits a line in its middle.
TEST(RodiziziUndoApply, RedoAfterTypedIndentedLines)
{
  const TKey enter{Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r")};
  const TKey left{Qt::Key_Left};
  const QString texts[] = {QStringLiteral("  a\nb"), QStringLiteral("  a\n\nb\nc"), QStringLiteral("\tx\ny"),
                           QStringLiteral("a\nb"), QStringLiteral("  ab<\nc")};
  for (const QString& text : texts)
    for (const bool grouped : {false, true})
      for (int undoCount = 1; undoCount <= 12; ++undoCount)
      {
        TEditorFixture f;
        f.Editor->Undo()->SetOption(uoGroupUndo, grouped);
        for (const QChar c : text)
          Press(*f.Editor, c == QLatin1Char('\n') ? enter
                           : c == QLatin1Char('<') ? left
                                                    : TKey{Qt::Key_A, Qt::NoModifier, QString(c)});
        const QString typed = f.Editor->Text();
        for (int i = 0; i < undoCount; ++i)
          f.Editor->DoUndo();
        while (f.Editor->CanRedo())
          f.Editor->DoRedo();
        EXPECT_EQ(f.Editor->Text(), typed) << text.toStdString() << " grouped " << grouped << " undos " << undoCount;
        while (f.Editor->CanUndo())
          f.Editor->DoUndo();
        EXPECT_EQ(f.Editor->Text(), QString()) << text.toStdString() << " grouped " << grouped;
      }
}

// After undoing or redoing a column block the block's mode stays in force while the
// editor's own mode is normal; a block without width is no selection there, but in the
// normal mode its edges take in text, which replacing the selection removes: undoing
// must give it back.
TEST(RodiziziUndoApply, ReplacingAWidthlessColumnBlockInNormalModeIsUndoneWhole)
{
  for (const bool grouped : {true, false})
  {
    TEditorFixture f;
    f.Editor->Undo()->SetOption(uoGroupUndo, grouped);
    f.Editor->SetText(QStringLiteral("ab\ncd\nef"));
    f.Editor->Selection()->SetMode(smNormal);
    f.Editor->SetSelectionBeginPosition({2, 0});
    f.Editor->SetSelectionEndPosition({2, 1});
    f.Editor->Selection()->SetActiveMode(smColumn);
    f.Editor->SetTextPosition({3, 0});
    f.Editor->SetSelectedText(QStringLiteral("x"));
    const QString replaced = f.Editor->Text();
    while (f.Editor->CanUndo())
      f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), QStringLiteral("ab\ncd\nef")) << grouped;
    while (f.Editor->CanRedo())
      f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text(), replaced) << grouped;
  }
}

// A pasted text of several lines trims the lines it touches, blanks after the caret
// included; undo gives back the text exactly as it was, redo the trimmed one.
TEST(RodiziziUndoApply, UndoAfterATrimmingPasteGivesTheBlanksBack)
{
  struct TCase
  {
    QString Text;
    TRodiziziTextPosition Caret;
    QString Pasted;
    QString Trimmed;
  };
  const TCase cases[] = {
    {"ab cd   \nx", {3, 0}, "1 \n2", "ab1\n2 cd\nx"},
    {"abc   \nx", {7, 0}, "\nxyz  ", "abc\nxyz\nx"},
    {"ab  \t\ny", {3, 0}, "1\n\n2", "ab1\n\n2\ny"},
  };
  for (const TCase& c : cases)
  {
    SCOPED_TRACE(c.Pasted.toStdString());
    TEditorFixture f;
    f.Editor->SetOption(eoTrimTrailingSpaces, true);
    f.Editor->SetText(c.Text);
    f.Editor->SetTextPosition(c.Caret);
    f.Editor->InsertText(c.Pasted);
    EXPECT_EQ(f.Editor->Text(), c.Trimmed);
    f.Editor->DoUndo();
    EXPECT_EQ(f.Editor->Text(), c.Text);
    EXPECT_EQ(f.Editor->TextPosition(), c.Caret);
    f.Editor->DoRedo();
    EXPECT_EQ(f.Editor->Text(), c.Trimmed);
  }
}
