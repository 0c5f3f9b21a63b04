/*
 * Drives an editor through its text, caret and selection setters and checks the text, positions,
 * indexes and undo records that come back. A position is written {Char, Line}, with Char counted
 * from 1 and Line from 0, while a character index counts from 0 over the text including its
 * breaks. Each test builds its own editor and sets the text first, because positions are clamped
 * to the text present. Selections are set begin first and end second, as setting the begin leaves
 * an empty selection.
 */
#include "EditorFixture.h"

#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Marks.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Undo.List.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <memory>

namespace {

// Mixed breaks: CR LF after line 0, LF after line 1, CR after line 2, none after line 3.
const QString MixedText = QStringLiteral("ab\r\ncd\nef\rgh");

}  // namespace

// The index counts each line's own break, so that writing it back lands where it was read.
TEST(RodiziziTextAccess, CaretIndexCountsEachLinesOwnBreak)
{
  TEditorFixture f;
  f.Editor->SetText(MixedText);
  struct TCase
  {
    int Index;
    TRodiziziTextPosition Position;
  };
  // The lines start at indexes 0, 4, 7 and 10: "ab" with CR LF takes four indexes, "cd" with LF
  // and "ef" with CR take three each. Index 6 is the place behind "cd", in front of its break, and
  // 12 is the end of the text.
  const TCase cases[] = {
    {0, {1, 0}}, {2, {3, 0}}, {4, {1, 1}}, {6, {3, 1}}, {7, {1, 2}}, {10, {1, 3}}, {12, {3, 3}},
  };
  for (const TCase& c : cases)
  {
    f.Editor->SetCaretIndex(c.Index);
    EXPECT_EQ(f.Editor->TextPosition(), c.Position) << c.Index;
    EXPECT_EQ(f.Editor->CaretIndex(), c.Index) << c.Index;
    // The conversion has to be the exact inverse of SetCaretIndex for each place in the table,
    // with no regard to where the caret is.
    EXPECT_EQ(f.Editor->TextPositionToCharIndex(c.Position), c.Index);
  }
  // Out of range: clamped to the text.
  f.Editor->SetCaretIndex(-5);
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{1, 0}));
  f.Editor->SetCaretIndex(1 << 30);
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{3, 3}));
  // Inside a CR LF pair: the next line.
  f.Editor->SetCaretIndex(3);
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{1, 1}));
}

TEST(RodiziziTextAccess, SelectionStartAndLengthAgreeWithTheCaretIndex)
{
  TEditorFixture f;
  f.Editor->SetText(MixedText);
  f.Editor->SetSelectionStart(4);
  f.Editor->SetSelectionLength(5);
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TRodiziziTextPosition{1, 1}));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{3, 2}));
  EXPECT_EQ(f.Editor->SelectionStart(), 4);
  EXPECT_EQ(f.Editor->SelectionLength(), 5);
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("cd\nef"));
  EXPECT_EQ(f.Editor->SelectionLineCount(), 2);
  // Past the end: the end of the last line.
  f.Editor->SetSelectionLength(1000);
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{3, 3}));
  f.Editor->SetSelectionBeginPosition({1, 0});
  EXPECT_EQ(f.Editor->SelectionLength(), 0);
  // An empty selection covers no lines, not the one line that holds the caret.
  EXPECT_EQ(f.Editor->SelectionLineCount(), 0);
}

// The status bar reads the selection's length after every caret move, also after each
// step of a long undo: near the end of a long text it must cost no more than at its start.
TEST(RodiziziTextAccess, SelectionLengthCostsOnlyTheSelectedLines)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("abcdef\r\n").repeated(100000) + QStringLiteral("xyz"));
  const auto timeOf = [&f](const TRodiziziTextPosition& ABegin, const TRodiziziTextPosition& AEnd, int AExpected) {
    // The arguments are the caret, then the begin and the end of the selection; the caret sits at
    // the end here.
    f.Editor->SetTextPositionAndSelection(AEnd, ABegin, AEnd);
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < 200; ++i)
      EXPECT_EQ(f.Editor->SelectionLength(), AExpected);
    return timer.elapsed();
  };
  // From {2, 0} to {3, 1} there are "bcdef", CR LF and "ab": 5 + 2 + 2 = 9. The second range has
  // "ef", CR LF and "xy", which makes 6. Both touch two lines, so their cost should be alike.
  const qint64 atStart = timeOf({2, 0}, {3, 1}, 9);
  const qint64 atEnd = timeOf({5, 99999}, {3, 100000}, 6);
  // Elapsed time is in whole milliseconds and may be 0 for the first range; the extra 100 ms keep
  // the limit usable then and absorb some noise.
  EXPECT_LT(atEnd, 10 * atStart + 100) << "at the start " << atStart << " ms";
}

TEST(RodiziziTextAccess, SelectionEndsClampAndAlwaysReport)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("abc\ndef\nghij"));
  int changes = 0;
  f.Editor->OnSelectionChanged = [&](TCustomRodizizi*) { ++changes; };
  f.Editor->SetSelectionBeginPosition({2, 0});
  f.Editor->SetSelectionEndPosition({1, 50});
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{5, 2}));
  f.Editor->SetSelectionEndPosition({1, 50});
  // The second call names the same place as the first, yet two reports are counted over the begin
  // setter and the two end setters together.
  EXPECT_EQ(changes, 2);
  f.Editor->SetSelectionEndPosition({-3, -3});
  // {-3, -3} is clamped to {1, 0}, which lies before the begin at {2, 0}. The two ends are then
  // reported in text order, so the old begin shows up as the end.
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TRodiziziTextPosition{1, 0}));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{2, 0}));

  // A zero-width column selects nothing, though its lines differ.
  f.Editor->Selection()->SetMode(smColumn);
  f.Editor->SetSelectionBeginPosition({3, 0});
  f.Editor->SetSelectionEndPosition({3, 2});
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  f.Editor->Selection()->SetMode(smNormal);
  // The same two positions do select text in normal mode, where the range runs through the lines
  // between them.
  f.Editor->SetSelectionBeginPosition({3, 0});
  f.Editor->SetSelectionEndPosition({3, 2});
  EXPECT_TRUE(f.Editor->SelectionAvailable());
}

TEST(RodiziziTextAccess, ColumnTextEndsEachRowWithItsBreakAndPadsShortRows)
{
  struct TCase
  {
    bool Trim;
    QString Expected;
  };
  // Columns 2 up to 5 hold "bcd". The line "ab" has only "b" there, so two spaces fill it to the
  // width of three; trimming leaves them out. The last row ends with a break too.
  const TCase cases[] = {{false, QStringLiteral("bcd\nb  \nbcd\n")}, {true, QStringLiteral("bcd\nb\nbcd\n")}};
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    f.Editor->SetText(QStringLiteral("abcdef\nab\nabcdef\nlast"));
    f.Editor->SetOption(eoTrimTrailingSpaces, c.Trim);
    f.Editor->Selection()->SetMode(smColumn);
    f.Editor->SetSelectionBeginPosition({2, 0});
    f.Editor->SetSelectionEndPosition({5, 2});
    EXPECT_EQ(f.Editor->SelectedText(), c.Expected) << c.Trim;
  }
}

TEST(RodiziziTextAccess, SettingSelectedTextRecordsUndoAndRescansFoldsWhenItFails)
{
  // The override only counts and does not call the base, so no fold ranges are built in this test.
  struct TScanCounter : Rodizizi::TRodizizi
  {
    using TRodizizi::TRodizizi;
    int Scans = 0;
    void ScanCodeFoldingRanges() override { ++Scans; }
  };
  QWidget window;
  window.resize(400, 300);
  // The window is the Qt parent and deletes the editor, so the raw pointer needs no delete here.
  auto* editor = new TScanCounter(&window);
  editor->setGeometry(0, 0, 400, 300);
  window.show();
  editor->CodeFolding()->SetVisible(true);
  editor->SetText(QStringLiteral("one two\nthree"));
  // Setting the text may scan by itself; starting from zero makes the later counts belong to
  // SetSelectedText alone.
  editor->Scans = 0;
  editor->SetSelectionBeginPosition({5, 0});
  editor->SetSelectionEndPosition({4, 1});
  editor->SetSelectedText(QStringLiteral("2\n3"));
  EXPECT_EQ(editor->Text(), QStringLiteral("one 2\n3ee"));
  EXPECT_EQ(editor->TextPosition(), (TRodiziziTextPosition{2, 1}));
  EXPECT_FALSE(editor->SelectionAvailable());
  // A replacement is recorded as a deletion followed by an insertion, and the deletion carries the
  // removed text so that undo can put it back.
  ASSERT_EQ(editor->UndoList()->ItemCount(), 2);
  EXPECT_EQ(editor->UndoList()->Items(0)->ChangeReason, crDelete);
  EXPECT_EQ(editor->UndoList()->Items(0)->ChangeString, QStringLiteral("two\nthr"));
  EXPECT_EQ(editor->UndoList()->Items(1)->ChangeReason, crInsert);
  EXPECT_EQ(editor->UndoList()->Items(1)->ChangeBeginPosition, (TRodiziziTextPosition{5, 0}));
  EXPECT_EQ(editor->UndoList()->Items(1)->ChangeEndPosition, (TRodiziziTextPosition{2, 1}));
  EXPECT_EQ(editor->Scans, 1);

  editor->SelectAll();
  // The handler throws in the middle of the replacement. The scan must still run and the paint
  // lock must still return to 0, or the editor would stay unpainted after the exception. SelectAll
  // makes sure there is something to delete.
  editor->OnAfterDeleteSelection = [](TCustomRodizizi*) { throw std::runtime_error("refused"); };
  EXPECT_THROW(editor->SetSelectedText(QStringLiteral("x")), std::runtime_error);
  EXPECT_EQ(editor->Scans, 2);
  EXPECT_EQ(editor->PaintLock(), 0);
}

TEST(RodiziziTextAccess, TextBetweenCharactersAndCaretSetters)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("hello\nworld"));
  EXPECT_EQ(f.Editor->GetTextBetween({2, 0}, {3, 1}), QStringLiteral("ello\nwo"));
  // Reading text between two positions has a side effect: the range stays selected afterwards.
  EXPECT_EQ(f.Editor->SelectionBeginPosition(), (TRodiziziTextPosition{2, 0}));
  EXPECT_EQ(f.Editor->SelectionEndPosition(), (TRodiziziTextPosition{3, 1}));

  f.Editor->SetTextBetween({1, 1}, {6, 1}, QStringLiteral("there"));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("hello\nthere"));
  // Replacing takes out "world" and puts in "there", and a single undo reverses both.
  f.Editor->DoUndo();
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("hello\nworld"));

  f.Editor->SetTextPosition({3, 0});
  EXPECT_EQ(f.Editor->CharAtCursor(), QLatin1Char('l'));
  EXPECT_EQ(f.Editor->PreviousCharAtCursor(), QLatin1Char('e'));
  f.Editor->SetTextPositionLine(1);
  // Setting only the line keeps Char at 3.
  EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{3, 1}));
  f.Editor->SetTextPositionChar(6);
  // Char 6 is the place behind "world", where there is no character, and the answer is a null
  // QChar. Char 0 and a line past the end give the same below.
  EXPECT_EQ(f.Editor->CharAtCursor(), QChar());
  EXPECT_EQ(f.Editor->GetCharAtTextPosition({0, 0}), QChar());
  EXPECT_EQ(f.Editor->GetCharAtTextPosition({1, 7}), QChar());
  // With true as the second argument the character is also selected, as the next check shows.
  EXPECT_EQ(f.Editor->GetCharAtTextPosition({2, 1}, true), QLatin1Char('o'));
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("o"));
}

TEST(RodiziziTextAccess, ModifiedAndTheRedoListFollowTheUndoList)
{
  TEditorFixture f;
  f.Editor->SetText(QStringLiteral("a\nb"));
  int modified = 0;
  f.Editor->OnModified = [&](TCustomRodizizi*) { ++modified; };
  // The handler was set after SetText, so the single report expected below comes from the
  // insertion.
  f.Editor->SetTextPosition({2, 1});
  f.Editor->SetSelectedText(QStringLiteral("c"));
  EXPECT_TRUE(f.Editor->Modified());
  EXPECT_EQ(modified, 1);
  EXPECT_EQ(f.Editor->Lines()->LineState(1), lsModified);
  f.Editor->SetModified(false);
  EXPECT_EQ(f.Editor->Lines()->LineState(1), lsNormal);
  // Resetting the modified state also leaves a group break as the last undo reason, so typing that
  // follows is kept apart from the changes before.
  EXPECT_EQ(f.Editor->UndoList()->LastChangeReason(), crGroupBreak);

  // Records are added by hand to separate two rules: a caret record leaves the redo list alone,
  // while a change of the text empties it, since the redo steps would no longer fit the text.
  f.Editor->RedoList()->AddChange(crInsert, {1, 0}, {1, 0}, {2, 0}, QString(), smNormal);
  f.Editor->UndoList()->AddChange(crCaret, {1, 0}, {1, 0}, {1, 0}, QString(), smNormal);
  EXPECT_EQ(f.Editor->RedoList()->ItemCount(), 1);
  f.Editor->UndoList()->AddChange(crDelete, {1, 0}, {1, 0}, {2, 0}, QStringLiteral("a"), smNormal);
  EXPECT_EQ(f.Editor->RedoList()->ItemCount(), 0);

  f.Editor->SetReadOnly(true);
  // The undo list still holds its records; read-only merely blocks them, and CanUndo is true again
  // once it is lifted.
  EXPECT_FALSE(f.Editor->CanUndo());
  EXPECT_FALSE(f.Editor->CanPaste());
  f.Editor->SetReadOnly(false);
  EXPECT_TRUE(f.Editor->CanUndo());
  EXPECT_FALSE(f.Editor->CanRedo());
}

// What comes in comes out: breaks of every kind, NUL and halves of surrogate pairs.
TEST(RodiziziTextAccess, UnusualTextRoundTrips)
{
  // The second string is given its length of 5, since the NUL would otherwise look like the end of
  // the literal. The spaces after the hexadecimal escapes end them; a hex digit there would be
  // taken into the escape.
  const QString texts[] = {
    QStringLiteral("a\r\nb\nc\rd"),
    QStringView(u"x\0y\nz", 5).toString(),
    QStringView(u"\xD800 lone\n\xDC00 low").toString(),
    QString(),
  };
  for (const QString& text : texts)
  {
    TEditorFixture f;
    f.Editor->SetText(text);
    EXPECT_EQ(f.Editor->Text(), text);
    f.Editor->SelectAll();
    EXPECT_EQ(f.Editor->SelectedText(), text);
    // The length counts UTF-16 units with each break at its own size, so CR LF counts two and a
    // lone surrogate one.
    EXPECT_EQ(f.Editor->SelectionLength(), text.size());
    // Replacing everything with itself sends the same text through deletion and insertion, a
    // different path from SetText.
    f.Editor->SetSelectedText(text);
    EXPECT_EQ(f.Editor->Text(), text);
  }
}

// Replacing any stretch of a text with mixed breaks changes that stretch only: every
// other line keeps its own break, and undo and redo give both texts back exactly.
TEST(RodiziziTextAccess, ReplacingKeepsEachLinesOwnBreak)
{
  const QString original = QStringLiteral("ab\ncd\r\nef\rgh\r\n\nij");
  const QString replacements[] = {QString(), QStringLiteral("X"), QStringLiteral("1\r2\n3"), QStringLiteral("\r\n")};
  TEditorFixture f;
  // Runs over each pair of places in the text. Of the 18 indexes from 0 to 17, 6 and 13 fall
  // inside a CR LF, so 16 places remain, which makes 136 ranges and, with four replacements, 544
  // rounds.
  for (int from = 0; from <= original.size(); ++from)
    for (int to = from; to <= original.size(); ++to)
    {
      // An index between CR and LF is no place in the text.
      const auto insidePair = [&](int AIndex) {
        return AIndex > 0 && AIndex < original.size() && original[AIndex - 1] == QLatin1Char('\r')
          && original[AIndex] == QLatin1Char('\n');
      };
      if (insidePair(from) || insidePair(to))
        continue;
      for (const QString& replacement : replacements)
      {
        // One editor serves all rounds, so the undo loop below relies on SetText leaving no steps
        // of the round before; otherwise undo would run past the original text.
        f.Editor->SetText(original);
        f.Editor->SetCaretIndex(from);
        f.Editor->SetSelectionStart(from);
        f.Editor->SetSelectionLength(to - from);
        f.Editor->SetSelectedText(replacement);
        // The expected text comes from plain string operations, independent of how the editor
        // splits its lines.
        const QString expected = original.left(from) + replacement + original.mid(to);
        ASSERT_EQ(f.Editor->Text(), expected) << from << ".." << to << " " << replacement.size();
        // Undoes until nothing is left, because this test is about the text and not about how many
        // steps a replacement takes.
        while (f.Editor->CanUndo())
          f.Editor->DoUndo();
        ASSERT_EQ(f.Editor->Text(), original) << from << ".." << to;
        while (f.Editor->CanRedo())
          f.Editor->DoRedo();
        ASSERT_EQ(f.Editor->Text(), expected) << from << ".." << to;
      }
    }
}

TEST(RodiziziTextAccess, MultiEditCaretRowsShowWhenAsked)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(5));
  EXPECT_FALSE(f.Editor->IsMultiEditCaretFound(2));
  // Carets are given as {Column, Row} with rows counted from 1, and the lookup takes the same row
  // number. Rows 2 and 4 have a caret, row 3 between them does not.
  f.Editor->AddCaret({1, 2});
  f.Editor->AddCaret({1, 4});
  EXPECT_TRUE(f.Editor->IsMultiEditCaretFound(2));
  EXPECT_FALSE(f.Editor->IsMultiEditCaretFound(3));
}

TEST(RodiziziTextAccess, MarkBackgroundsComeFromBookmarksThenMarks)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(3));
  auto bookmark = std::make_unique<TRodiziziMark>(f.Editor);
  bookmark->Line = 1;
  f.Editor->Bookmarks()->Add(std::move(bookmark));
  // A bookmark gives no background until the colors define one for bookmark lines.
  EXPECT_EQ(f.Editor->GetMarkBackgroundColor(2), clNone);
  f.Editor->Colors()->SetBookmarkLineBackground(clYellow);
  EXPECT_EQ(f.Editor->GetMarkBackgroundColor(2), clYellow);
  auto mark = std::make_unique<TRodiziziMark>(f.Editor);
  mark->Line = 1;
  mark->Background = clRed;
  f.Editor->Marks()->Add(std::move(mark));
  // The mark and the bookmark share the line, and the mark's own color wins.
  EXPECT_EQ(f.Editor->GetMarkBackgroundColor(2), clRed);
  EXPECT_EQ(f.Editor->GetMarkBackgroundColor(1), clNone);
}
