/*
 * Presses keys in an editor holding "a", one sample character and "b", and compares the text,
 * caret and selection with what treating the sample as one character gives. Each sample gets a
 * fresh fixture, so no undo step or typing mode carries over. Texts are compared through Units, so
 * a character cut in half shows in the failure message.
 */
#include "EditorFixture.h"
#include "EditorKeys.h"
#include "tests/support/QStringPrint.h"

#include <gtest/gtest.h>

// A character of several code units, a surrogate pair or a letter with combining marks,
// is one character to the keys that move over and delete characters.
namespace {

// One code point beyond 16 bits, so size() is 2.
const QString Pair = QString::fromUtf8("\xF0\x9F\x98\x80");
const QString Accented = QString::fromUtf8("e\xCC\x81");
const QString TwoMarks = QString::fromUtf8("o\xCC\x88\xCC\x81");
// Built from Pair, which must stay above it: constants in one file are initialized in order.
const QString PairWithMark = Pair + QString::fromUtf8("\xCC\x81");


// Gives each code unit in hex with a blank after it, so "ab" becomes "61 62 ".
std::string Units(const QString& AText)
{
  std::string result;
  for (QChar c : AText)
    result += QString::number(c.unicode(), 16).toStdString() + " ";
  return result;
}

}  // namespace

TEST(RodiziziCharacters, DeleteAndBackspaceTakeTheWholeCharacter)
{
  const TKey deleteKey{Qt::Key_Delete};
  const TKey backspace{Qt::Key_Backspace, Qt::NoModifier, QStringLiteral("\b")};
  for (const QString& character : {Pair, Accented, TwoMarks, PairWithMark})
    for (const bool forward : {true, false})
    {
      SCOPED_TRACE(Units(character) + (forward ? "Delete" : "Backspace"));
      TEditorFixture f;
      TCustomRodizizi& editor = *f.Editor;
      editor.SetText("a" + character + "b");
      // Columns start at 1. Delete starts before the character at 2, Backspace behind it, at 4 for
      // Pair.
      editor.SetTextPosition({forward ? 2 : 2 + int(character.size()), 0});
      Press(editor, forward ? deleteKey : backspace);
      EXPECT_EQ(Units(editor.Text()), Units(QStringLiteral("ab")));
      EXPECT_EQ(editor.TextPosition().Char, 2);
      editor.DoUndo();
      EXPECT_EQ(Units(editor.Text()), Units("a" + character + "b"));
    }
}

TEST(RodiziziCharacters, TheCaretStepsOverTheWholeCharacter)
{
  for (const QString& character : {Pair, Accented, TwoMarks, PairWithMark})
  {
    SCOPED_TRACE(Units(character));
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    editor.SetText("a" + character + "b");
    editor.SetTextPosition({2, 0});
    Press(editor, {Qt::Key_Right});
    EXPECT_EQ(editor.TextPosition().Char, 2 + int(character.size()));
    Press(editor, {Qt::Key_Left});
    EXPECT_EQ(editor.TextPosition().Char, 2);
    Press(editor, {Qt::Key_Right, Qt::ShiftModifier});
    EXPECT_EQ(Units(editor.SelectedText()), Units(character));
  }
}

TEST(RodiziziCharacters, OverwritingReplacesTheWholeCharacter)
{
  for (const QString& character : {Pair, Accented, TwoMarks})
  {
    SCOPED_TRACE(Units(character));
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    editor.SetText("a" + character + "b");
    editor.SetTextPosition({2, 0});
    // Insert toggles the mode, so x replaces the character instead of pushing it right.
    Press(editor, {Qt::Key_Insert});
    Press(editor, {Qt::Key_X, Qt::NoModifier, QStringLiteral("x")});
    EXPECT_EQ(Units(editor.Text()), Units(QStringLiteral("axb")));
    editor.DoUndo();
    EXPECT_EQ(Units(editor.Text()), Units("a" + character + "b"));
  }
}
