/*
 * Drives an editor widget through caret jumps, selection, nested updates, option changes, zoom and
 * key presses, then reads the resulting state back; the last test grabs pictures instead. Each
 * test builds its own editors, from TEditorFixture or by hand inside a plain window, so no state
 * passes from one test to the next. Text positions are written {character, line} with the
 * character counted from 1 and the line from 0, while TopLine and view rows count from 1. Where
 * painting, focus or shortcuts matter, the event loop has to run before the checks, because Qt
 * delivers those asynchronously.
 */
#include "tests/rodizizi/control/EditorFixture.h"

#include "rodizizi/control/Rodizizi.ActiveLine.h"
#include "rodizizi/control/Rodizizi.CodeFolding.GuideLines.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Glyph.h"
#include "rodizizi/control/Rodizizi.LeftMargin.Bookmarks.h"
#include "rodizizi/control/Rodizizi.LeftMargin.LineState.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.PaintHelper.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QKeyEvent>
#include <gtest/gtest.h>

namespace {

// An editor with room for exactly twenty rows.
class TTwentyRows : public TEditorFixture
{
public:
  TTwentyRows()
  {
    const int lineHeight = Editor->LineHeight();
    // The frame counts twice, above and below. The spare half row is too small to show a whole
    // line, so the row count stays at twenty without depending on an exact pixel fit.
    Editor->resize(400, 20 * lineHeight + 2 * Editor->frameWidth() + lineHeight / 2);
  }
};

// Every length and size that zooming scales.
// A margin of its own width, which zooming scales rather than the line numbers' autosizing.
void FixMarginWidth(TEditorFixture& AFixture)
{
  AFixture.Editor->LeftMargin()->SetAutosize(false);
}

// Returns the sizes in a stable order, so two zoom states can be compared with a single ==. The
// zoom test also picks entries by index: 0 is the text font, 6 the left margin's width, 15 the
// active line indicator's width and 17 the character width. Inserting an entry in the middle
// shifts those indices.
std::vector<int> ZoomedSizes(TCustomRodizizi& AEditor)
{
  const TRodiziziFonts& fonts = *AEditor.Fonts();
  return {fonts.Text()->Size(),
          fonts.LineNumbers()->Size(),
          fonts.Minimap()->Size(),
          fonts.Ruler()->Size(),
          fonts.CodeFoldingHint()->Size(),
          fonts.CompletionProposal()->Size(),
          AEditor.LeftMargin()->Width(),
          AEditor.LeftMargin()->Bookmarks()->LeftMargin,
          AEditor.LeftMargin()->LineState()->Width(),
          AEditor.Ruler()->Height(),
          AEditor.CodeFolding()->Width(),
          AEditor.CodeFolding()->GuideLines()->Padding,
          AEditor.CompletionProposal()->Width(),
          AEditor.Minimap()->Width(),
          AEditor.Search()->Map().Width(),
          AEditor.ActiveLine()->Indicator()->Width(),
          AEditor.ActiveLine()->Indicator()->Height(),
          AEditor.CharWidth(),
          AEditor.LineHeight()};
}

class TKeyRecordingEditor : public Rodizizi::TRodizizi
{
public:
  using Rodizizi::TRodizizi::TRodizizi;
  // Backspace presses that reached the key handling.
  int KeyPresses = 0;

protected:
  // Takes every key without calling the base class, so nothing is typed and the text stays as it
  // was. Accepting the event also keeps it from travelling on to the parent window.
  void keyPressEvent(QKeyEvent* AEvent) override
  {
    if (AEvent->key() == Qt::Key_Backspace)
      ++KeyPresses;
    AEvent->accept();
  }
};

}  // namespace

TEST(RodiziziNavigation, GoingToALinePlacesItAsAsked)
{
  struct TCase
  {
    int Line;
    TRodiziziResultPosition Place;
    int TopLine;
  };
  // Line index 49 is row 50. At the top it gives 50, at the bottom of twenty rows 50 - 19 = 31, in
  // the middle nine rows stay above it, giving 41. Results below 1 are raised to 1, as for index 4
  // in the middle (5 - 9). With 100 lines the top row stops at 81, where the last twenty rows fill
  // the view.
  const TCase cases[] = {
    {49, rpTop, 50}, {49, rpMiddle, 41}, {49, rpBottom, 31}, {4, rpMiddle, 1}, {4, rpBottom, 1}, {4, rpTop, 5},
    {99, rpBottom, 81}, {99, rpTop, 81},
  };
  for (const TCase& c : cases)
  {
    // A fresh editor for each case, so the scroll position left by one jump cannot influence the
    // next.
    TTwentyRows f;
    f.Editor->SetText(TEditorFixture::NumberedLines(100));
    // The expected top lines are worked out for twenty rows and mean nothing with another count.
    ASSERT_EQ(f.Editor->VisibleLineCount(), 20);
    f.Editor->GoToLineAndSetPosition(c.Line, 3, c.Place);
    EXPECT_EQ(f.Editor->TopLine(), c.TopLine) << c.Line << " " << c.Place;
    EXPECT_EQ(f.Editor->TextPosition(), (TRodiziziTextPosition{3, c.Line}));
    EXPECT_FALSE(f.Editor->SelectionAvailable());
  }
}

TEST(RodiziziNavigation, GoingToALineComputesTheVisibleRowsWhenNoneAreKnown)
{
  QWidget window;
  // The window is the parent and deletes the editor with itself.
  auto* editor = new Rodizizi::TRodizizi(&window);
  // Has to come before the resize: the test needs an editor whose row count is still 0 after it
  // was resized and shown, which the assertion below makes sure of.
  editor->SetCanChangeSize(false);
  const int lineHeight = editor->LineHeight();
  editor->resize(400, 20 * lineHeight + 2 * editor->frameWidth() + lineHeight / 2);
  window.show();
  editor->SetText(TEditorFixture::NumberedLines(100));
  ASSERT_EQ(editor->VisibleLineCount(), 0);
  editor->GoToLineAndSetPosition(49, 1, rpMiddle);
  // The jump itself has to work out the count first; the middle placement then gives 41, as it
  // does for an editor that knew its twenty rows beforehand.
  EXPECT_EQ(editor->VisibleLineCount(), 20);
  EXPECT_EQ(editor->TopLine(), 41);
}

TEST(RodiziziNavigation, GoingToALineOpensTheFoldsAboveIt)
{
  TTwentyRows f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(TEditorFixture::NumberedLines(100));
  editor.CodeFolding()->SetVisible(true);
  TRodiziziAllCodeFoldingRanges* all = editor.AllCodeFoldingRanges();
  TRodiziziCodeFoldingRange* around = all->Add(all, 10, 0, 0, nullptr, 20);
  TRodiziziCodeFoldingRange* below = all->Add(all, 30, 0, 0, nullptr, 35);
  editor.CodeFoldingCollapse(around);
  editor.CodeFoldingCollapse(below);
  editor.GoToLineAndSetPosition(14, 1, rpTop);
  EXPECT_FALSE(around->Collapsed());
  EXPECT_TRUE(below->Collapsed());
  EXPECT_EQ(editor.ViewPosition().Row, 15);
  EXPECT_EQ(editor.TopLine(), 15);
  EXPECT_EQ(editor.RowToLineNumber(30), 30);
  EXPECT_EQ(editor.RowToLineNumber(31), 36);
}

TEST(RodiziziNavigation, GoToLineCountsFromOneAndClamps)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(10));
  const std::pair<int, TRodiziziTextPosition> cases[] = {
    {1, {1, 0}}, {4, {1, 3}}, {10, {1, 9}}, {0, {1, 0}}, {-7, {1, 0}}, {500, {8, 9}},
  };
  for (const auto& [line, position] : cases)
  {
    f.Editor->GoToLine(line);
    EXPECT_EQ(f.Editor->TextPosition(), position) << line;
    EXPECT_FALSE(f.Editor->SelectionAvailable());
  }
}

TEST(RodiziziNavigation, OriginalLinesAreFoundAfterInsertsAndDeletes)
{
  TTwentyRows f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(TEditorFixture::NumberedLines(40));
  editor.Lines()->Insert(3, QStringLiteral("new a"));
  editor.Lines()->Insert(3, QStringLiteral("new b"));
  editor.Lines()->Delete(0);
  const std::pair<int, int> cases[] = {{5, 6}, {30, 31}, {1, 0}, {39, 40}};
  for (const auto& [original, index] : cases)
  {
    editor.GoToOriginalLineAndSetPosition(original, 2, QString(), rpTop);
    EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{2, index})) << original;
    EXPECT_EQ(editor.Lines()->Get(index), QStringLiteral("line %1").arg(original + 1));
  }
  // A line that no longer exists, or was never there, moves nothing.
  editor.GoToOriginalLineAndSetPosition(0, 1);
  editor.GoToOriginalLineAndSetPosition(400, 1);
  // Still the position the last case of the loop left behind.
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{2, 40}));
  // The same text, in another case, is the line looked for.
  editor.GoToOriginalLineAndSetPosition(10, 1, QStringLiteral("LINE 11"));
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{1, 11}));
}

TEST(RodiziziNavigation, SelectAll)
{
  struct TCase
  {
    QString Text;
    TRodiziziSelectionMode Mode;
    TRodiziziTextPosition End;
  };
  // In normal mode the end is behind the last character of the last line, so "x" gives character
  // 2. In column mode it has to reach past the longest line, and the four letters of "cdef" give
  // character 5. Empty text ends where it begins, which counts as no selection.
  const TCase cases[] = {
    {QString(), smNormal, {1, 0}},
    {QStringLiteral("ab\ncdef\nx"), smNormal, {2, 2}},
    {QStringLiteral("ab\ncdef\nx"), smColumn, {5, 2}},
    {QStringLiteral("one line"), smNormal, {9, 0}},
  };
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    TCustomRodizizi& editor = *f.Editor;
    editor.SetText(c.Text);
    editor.Selection()->SetMode(c.Mode);
    editor.SelectAll();
    EXPECT_EQ(editor.SelectionBeginPosition(), (TRodiziziTextPosition{1, 0}));
    EXPECT_EQ(editor.SelectionEndPosition(), c.End) << c.Text.toStdString();
    EXPECT_EQ(editor.SelectionAvailable(), !c.Text.isEmpty());
    EXPECT_EQ(editor.Selection()->ActiveMode(), c.Mode);
  }
}

TEST(RodiziziNavigation, CaretAndSelectionInOneStepRestoreTheModeWhateverHappens)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  editor.SetText(QStringLiteral("abc\ndef\nghi"));
  // Column mode is set beforehand so that a call which changed the mode on its way and left it
  // changed would show.
  editor.Selection()->SetActiveMode(smColumn);
  int changes = 0;
  editor.OnSelectionChanged = [&](TCustomRodizizi*) { ++changes; };
  // The caret comes first, then begin and end. It is placed inside the selection, at neither end,
  // so the three values can be told apart.
  editor.SetTextPositionAndSelection({2, 1}, {1, 0}, {3, 2});
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{2, 1}));
  EXPECT_EQ(editor.SelectionBeginPosition(), (TRodiziziTextPosition{1, 0}));
  EXPECT_EQ(editor.SelectionEndPosition(), (TRodiziziTextPosition{3, 2}));
  EXPECT_EQ(editor.Selection()->ActiveMode(), smColumn);
  // Three values change, but the listener hears of it once.
  EXPECT_EQ(changes, 1);

  editor.OnSelectionChanged = [](TCustomRodizizi*) { throw std::runtime_error("handler failed"); };
  // The exception has to come through to the caller, and on its way out the call still has to put
  // the mode back and release its paint lock; a lock left behind would stop the editor from
  // painting.
  EXPECT_THROW(editor.SetTextPositionAndSelection({1, 0}, {1, 0}, {2, 0}), std::runtime_error);
  EXPECT_EQ(editor.Selection()->ActiveMode(), smColumn);
  EXPECT_EQ(editor.PaintLock(), 0);
}

TEST(RodiziziNavigation, NestedUpdatesPaintOnceAndHoldTheLineEventsBack)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  int paints = 0;
  editor.OnPaint = [&](TCustomRodizizi*, QPainter*) { ++paints; };
  int lineChanges = 0;
  TRodiziziLines& lines = *editor.Lines();
  // The handler already installed is kept and called from the new one, so that counting does not
  // cut it off from the changes. It is called without a test, so one has to be set.
  auto changed = lines.OnChange;
  lines.OnChange = [&](TStrings* ASender) {
    ++lineChanges;
    changed(ASender);
  };
  // Lets paints still pending from construction happen now; the counter is then cleared and counts
  // the block below alone.
  QApplication::processEvents();
  paints = 0;
  editor.BeginUpdate();
  editor.BeginUpdate();
  lines.Add(QStringLiteral("one"));
  lines.Add(QStringLiteral("two"));
  editor.Invalidate();
  // Runs the event loop while the lock is held, so a paint that slipped through would be counted.
  QApplication::processEvents();
  // Brings the nesting from two to one, which must release nothing yet.
  editor.EndUpdate();
  QApplication::processEvents();
  EXPECT_EQ(paints, 0);
  EXPECT_EQ(lineChanges, 0);
  EXPECT_EQ(editor.PaintLock(), 1);
  editor.EndUpdate();
  // Checked before events are processed: the two added lines are reported as one change from
  // within the outermost EndUpdate. The paint, in contrast, needs the event loop.
  EXPECT_EQ(lineChanges, 1);
  QApplication::processEvents();
  EXPECT_EQ(paints, 1);
  EXPECT_EQ(editor.PaintLock(), 0);
  // An unpaired release changes nothing.
  editor.DecPaintLock();
  EXPECT_EQ(editor.PaintLock(), 0);
}

TEST(RodiziziNavigation, SetOptionChangesOneOptionWithoutSideEffects)
{
  TEditorFixture f;
  TCustomRodizizi& editor = *f.Editor;
  int paints = 0;
  editor.OnPaint = [&](TCustomRodizizi*, QPainter*) { ++paints; };
  QApplication::processEvents();
  paints = 0;
  const TRodiziziOptions before = editor.Options();
  // The option is on by default, so the set has to stay equal to the earlier copy.
  editor.SetOption(eoAutoIndent, true);
  EXPECT_EQ(editor.Options(), before);
  editor.SetOption(eoDropFiles, true);
  EXPECT_TRUE(editor.Options().Contains(eoDropFiles));
  // The option is recorded in the set, but the widget's own drop flag is not touched.
  EXPECT_FALSE(editor.acceptDrops());
  editor.SetOption(eoAutoIndent, false);
  EXPECT_FALSE(editor.Options().Contains(eoAutoIndent));
  QApplication::processEvents();
  EXPECT_EQ(paints, 0);
  // The options setter does have its effects.
  editor.SetOptions(before);
  EXPECT_EQ(editor.Options(), before);
  // Setting the whole set passes the drop option on to the widget, which SetOption did not do.
  editor.SetOptions(before + eoDropFiles);
  EXPECT_TRUE(editor.acceptDrops());
}

TEST(RodiziziNavigation, ZoomIsRelativeToTheSizesBeforeTheFirstZoom)
{
  TEditorFixture base;
  FixMarginWidth(base);
  const std::vector<int> original = ZoomedSizes(*base.Editor);

  TEditorFixture once;
  FixMarginWidth(once);
  once.Editor->Zoom(200);
  const std::vector<int> doubled = ZoomedSizes(*once.Editor);
  EXPECT_EQ(once.Editor->ZoomPercentage(), 200);
  EXPECT_EQ(once.Editor->ZoomDivider(), 200);
  EXPECT_EQ(doubled[0], 2 * original[0]);
  EXPECT_EQ(doubled[6], 2 * original[6]);
  EXPECT_EQ(doubled[15], 2 * original[15]);
  // Character width comes from the font's metrics and need not double exactly with the font size,
  // so growth is enough here.
  EXPECT_GT(doubled[17], original[17]);

  TEditorFixture twice;
  FixMarginWidth(twice);
  // Going through 150 must end where a direct 200 ends. Were the second zoom applied to the
  // current sizes, the result would be 300 %.
  twice.Editor->Zoom(150);
  EXPECT_NE(ZoomedSizes(*twice.Editor), original);
  twice.Editor->Zoom(200);
  EXPECT_EQ(ZoomedSizes(*twice.Editor), doubled);

  struct TCase
  {
    int Percentage;
    int Stored;
  };
  // Percentages are held between 10 and 1000, so 0 and -20 are stored as 10 and 100000 as 1000.
  const TCase cases[] = {{50, 50}, {0, 10}, {-20, 10}, {100000, 1000}, {133, 133}, {75, 75}, {300, 300}};
  for (const TCase& c : cases)
  {
    TEditorFixture f;
    FixMarginWidth(f);
    f.Editor->Zoom(c.Percentage);
    EXPECT_EQ(f.Editor->ZoomPercentage(), c.Stored);
    EXPECT_GE(f.Editor->Fonts()->Text()->Size(), 1);
    EXPECT_GT(f.Editor->CharWidth(), 0);
    // Returning to 100 has to restore each size exactly. Values such as 133 and 75 would show
    // rounding errors if sizes were scaled back from the zoomed ones.
    f.Editor->Zoom(100);
    EXPECT_EQ(ZoomedSizes(*f.Editor), original) << c.Percentage;
  }
}

TEST(RodiziziNavigation, ALengthChangedWhileZoomedCountsAsZoomed)
{
  TEditorFixture f;
  FixMarginWidth(f);
  f.Editor->Zoom(200);
  // 120 set at 200 % stands for 60 at 100 %, and so for 180 at 300 %. Taken as an unscaled width
  // it would come back as 120.
  f.Editor->LeftMargin()->SetWidth(120);
  f.Editor->Zoom(100);
  EXPECT_EQ(f.Editor->LeftMargin()->Width(), 60);
  f.Editor->Zoom(300);
  EXPECT_EQ(f.Editor->LeftMargin()->Width(), 180);
}

// Alt+Backspace reaches neither the key handling nor a shortcut of the window; other
// keys and shortcuts still do.
TEST(RodiziziNavigation, AltBackspaceIsSwallowed)
{
  QWidget window;
  auto* editor = new TKeyRecordingEditor(&window);
  int altBackspace = 0;
  int altX = 0;
  auto* undo = new QAction(&window);
  // A window-wide shortcut on the same keys, which would fire if the editor let the combination
  // through.
  undo->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Backspace));
  QObject::connect(undo, &QAction::triggered, [&] { ++altBackspace; });
  window.addAction(undo);
  auto* other = new QAction(&window);
  other->setShortcut(QKeySequence(Qt::ALT | Qt::Key_X));
  QObject::connect(other, &QAction::triggered, [&] { ++altX; });
  window.addAction(other);
  window.show();
  (void)QTest::qWaitForWindowExposed(&window);
  editor->setFocus();
  QApplication::processEvents();
  // Key events and shortcuts depend on the focused widget in the active window, so the counts
  // below say nothing without focus.
  ASSERT_TRUE(editor->hasFocus());

  // The key press reaches the key handling, which types nothing for it; no shortcut fires.
  QTest::keyClick(editor, Qt::Key_Backspace, Qt::AltModifier);
  EXPECT_EQ(editor->KeyPresses, 1);
  EXPECT_EQ(altBackspace, 0);
  QTest::keyClick(editor, Qt::Key_Backspace);
  EXPECT_EQ(editor->KeyPresses, 2);
  // Shows that shortcuts do work in this window, so the zero for Alt+Backspace comes from the
  // editor holding it back.
  QTest::keyClick(editor, Qt::Key_X, Qt::AltModifier);
  EXPECT_EQ(altX, 1);
}

// Pictures of the control at 100 % and 200 % zoom, to be looked at. Until the text
// rows are painted it shows its frame and background.
TEST(RodiziziNavigation, RendersAtBothZooms)
{
  for (int zoom : {100, 200})
  {
    TEditorFixture f(320, 200);
    f.Editor->SetText(TEditorFixture::NumberedLines(30));
    f.Editor->Colors()->SetEditorBackground(clInfoBk);
    f.Editor->UpdateColors();
    f.Editor->Zoom(zoom);
    const QImage picture = f.Editor->grab().toImage();
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(picture.pixelColor(picture.width() / 2, picture.height() / 2),
              ColorToQColor(f.Editor->Colors()->EditorBackground()));
    // One file name for each zoom in the temporary folder, so a later run replaces the pictures.
    picture.save(QDir::temp().filePath(QStringLiteral("rodizizi-editor-%1.png").arg(zoom)));
  }
}
