/*
 * Feeds mouse, wheel and some key events to the editor and checks the caret, selection, scrolling,
 * folding and extra carets that result. Tests name a place by character and line, and the fixture
 * turns it into a viewport pixel and sends the event there. Its left margin is fixed at 40 pixels,
 * so the zones of margin, folding column, ruler and text can be computed. Within a test the steps
 * usually build on each other, as a click starts from the caret and selection the previous one
 * left, while table-driven tests mostly take a fresh editor per case.
 */
#include "EditorFixture.h"
#include "EditorTestAccess.h"

#include "rodizizi/control/Rodizizi.Caret.MultiEdit.h"
#include "rodizizi/control/Rodizizi.CodeFolding.h"
#include "rodizizi/control/Rodizizi.Caret.h"
#include "rodizizi/control/Rodizizi.LeftMargin.MarksPanel.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Ruler.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.CodeFolding.Ranges.h"
#include "rodizizi/model/Rodizizi.Lines.h"
#include "rodizizi/model/Rodizizi.Search.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDrag>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWheelEvent>

namespace {

using TPos = TRodiziziTextPosition;

// An editor with a 40-pixel left margin and no bookmark toggling by click, its text
// five numbered lines unless a test sets another.
struct TMouseFixture : TEditorFixture
{
  explicit TMouseFixture(int AWidth = 500, int AHeight = 300) : TEditorFixture(AWidth, AHeight)
  {
    // Autosizing goes off before the width is set and the text loaded, so that no later change of
    // the text can move the margin away from 40 pixels.
    Editor->LeftMargin()->SetAutosize(false);
    Editor->LeftMargin()->SetWidth(40);
    Editor->LeftMargin()->MarksPanel()->Options = {};
    Editor->SetText(QStringLiteral("alpha beta gamma\nsecond line here\nthird\nfourth line\nfifth"));
    Editor->SetFocus();
  }

  // The editor is a scroll area, so mouse and wheel events belong to its viewport, and all points
  // are in viewport coordinates.
  QWidget* View() const { return Editor->viewport(); }

  // Just right of the left edge of the character at the 1-based character of the
  // 0-based line, half a row down: a press there puts the caret before the character.
  QPoint At(int AChar, int ALine) const
  {
    const QPoint corner = Editor->ViewPositionToPixels(Editor->TextToViewPosition({AChar, ALine}));
    return corner + QPoint(1, Editor->LineHeight() / 2);
  }

  void Press(const QPoint& APoint, Qt::KeyboardModifiers AModifiers = {}, Qt::MouseButton AButton = Qt::LeftButton)
  {
    QTest::mousePress(View(), AButton, AModifiers, APoint);
  }
  void Release(const QPoint& APoint, Qt::KeyboardModifiers AModifiers = {}, Qt::MouseButton AButton = Qt::LeftButton)
  {
    QTest::mouseRelease(View(), AButton, AModifiers, APoint);
  }
  // A move with the left button held, as QTest's moves carry no buttons.
  void Drag(const QPoint& APoint, Qt::KeyboardModifiers AModifiers = {})
  {
    // A move names no button that caused it, only the one being held, hence NoButton followed by
    // LeftButton.
    QMouseEvent move(QEvent::MouseMove, APoint, View()->mapToGlobal(APoint), Qt::NoButton, Qt::LeftButton, AModifiers);
    QApplication::sendEvent(View(), &move);
  }
  void Click(const QPoint& APoint, Qt::KeyboardModifiers AModifiers = {})
  {
    Press(APoint, AModifiers);
    Release(APoint, AModifiers);
  }
  // The platform's order: press, release, the double click in place of the second
  // press, release.
  void DoubleClick(const QPoint& APoint)
  {
    Click(APoint);
    QTest::mouseDClick(View(), Qt::LeftButton, {}, APoint);
    Release(APoint);
  }
  void Wheel(int ADelta, Qt::KeyboardModifiers AModifiers = {})
  {
    const QPointF point(100, 50);
    // Only the angle delta is filled in, where Qt counts 120 for one notch of a common wheel and
    // positive values turn away from the user. The pixel delta stays empty.
    QWheelEvent wheel(point, View()->mapToGlobal(point), {}, {0, ADelta}, Qt::NoButton, AModifiers,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(View(), &wheel);
  }
  TPos Begin() const { return Editor->SelectionBeginPosition(); }
  TPos End() const { return Editor->SelectionEndPosition(); }
};

// Compares character and line separately so that a failure tells which of the two is off.
void ExpectPos(const TPos& AActual, const TPos& AExpected, const char* AWhat)
{
  EXPECT_EQ(AActual.Char, AExpected.Char) << AWhat;
  EXPECT_EQ(AActual.Line, AExpected.Line) << AWhat;
}

}  // namespace

// Left of the text, x 37 to 39 still act in the text; 36 is ours to choose and goes
// to the text as well; 35 and less are margin clicks.
TEST(RodiziziMouse, PressZonesAroundTheLeftMargin)
{
  struct TCase
  {
    int X;
    bool Margin;
  };
  // Each x gets a new editor. With the margin 40 wide, the last three pixels before the text and
  // the one before them count as text, and 35 is the first margin click from the right.
  const TCase cases[] = {{39, false}, {38, false}, {37, false}, {36, false}, {35, true}, {20, true}, {0, true}};
  for (const TCase& c : cases)
  {
    TMouseFixture f;
    ASSERT_EQ(f.Editor->LeftMarginWidth(), 40);
    int marginClicks = 0;
    int clickedLine = -1;
    f.Editor->OnLeftMarginClick = [&](TCustomRodizizi*, Qt::MouseButton, int, int, int ALine, TRodiziziMark*) {
      ++marginClicks;
      clickedLine = ALine;
    };
    // The caret starts on another line and character, so the expected {1, 2} can only come from
    // the click. It holds for margin clicks as well as for text clicks.
    f.Editor->SetTextPosition({4, 0});
    f.Click({c.X, f.At(1, 2).y()});
    EXPECT_EQ(marginClicks, c.Margin ? 1 : 0) << c.X;
    ExpectPos(f.Editor->TextPosition(), {1, 2}, "caret on the clicked row");
    if (c.Margin)
    {
      EXPECT_EQ(clickedLine, 2);
    }
  }
}

TEST(RodiziziMouse, PressesPlaceTheCaretAndShiftExtends)
{
  TMouseFixture f;
  f.Click(f.At(3, 0));
  ExpectPos(f.Editor->TextPosition(), {3, 0}, "click");
  EXPECT_FALSE(f.Editor->SelectionAvailable());

  // The caret left by the first click is the fixed end; the shift-click moves only the other one.
  f.Click(f.At(5, 2), Qt::ShiftModifier);
  ExpectPos(f.Begin(), {3, 0}, "shift-click keeps the begin");
  ExpectPos(f.End(), {5, 2}, "shift-click extends");

  // Below the last line: the end of the text, the selection gone.
  f.Click({200, f.View()->height() - 5});
  ExpectPos(f.Editor->TextPosition(), {6, 4}, "below the text");
  EXPECT_FALSE(f.Editor->SelectionAvailable());

  // Past a line's end in normal mode the caret stops at the end.
  f.Click({f.At(1, 2).x() + 40 * f.Editor->CharWidth(), f.At(1, 2).y()});
  ExpectPos(f.Editor->TextPosition(), {6, 2}, "past the end of the line");
}

TEST(RodiziziMouse, DragSelectsAndClickInSelectionCollapsesAtRelease)
{
  TMouseFixture f;
  f.Press(f.At(2, 0));
  f.Drag(f.At(4, 1));
  f.Drag(f.At(6, 2));
  f.Release(f.At(6, 2));
  ExpectPos(f.Begin(), {2, 0}, "drag begin");
  ExpectPos(f.End(), {6, 2}, "drag end");
  ExpectPos(f.Editor->TextPosition(), {6, 2}, "caret follows the drag");

  // A press inside the selection waits for a drag; a release without one collapses.
  f.Editor->SetSelectionBeginPosition({1, 1});
  // Characters 1 to 11 are selected, "second line", because the end position is the one after the
  // last selected character. Character 5 therefore lies well inside.
  f.Editor->SetSelectionEndPosition({12, 1});
  f.Press(f.At(5, 1));
  EXPECT_TRUE(f.Editor->SelectionAvailable()) << "the press alone keeps the selection";
  // One pixel stays within the drag distance, so the release still counts as a click.
  f.Drag(f.At(5, 1) + QPoint(1, 0));
  f.Release(f.At(5, 1) + QPoint(1, 0));
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  ExpectPos(f.Editor->TextPosition(), {5, 1}, "collapsed where released");

  // Without drag editing the press starts a new selection at once.
  f.Editor->SetOption(eoDragDropEditing, false);
  f.Editor->SetSelectionBeginPosition({1, 1});
  f.Editor->SetSelectionEndPosition({12, 1});
  // With drag editing off there is no drag to wait for, so the selection is gone before the button
  // is released.
  f.Press(f.At(5, 1));
  EXPECT_FALSE(f.Editor->SelectionAvailable());
  f.Release(f.At(5, 1));
}

// Past the drag distance the selection is dragged as text; nothing changes in the
// editor when the drag is given up.
TEST(RodiziziMouse, PressInSelectionStartsATextDragPastTheDistance)
{
  TMouseFixture f;
  f.Editor->SetSelectionBeginPosition({1, 1});
  f.Editor->SetSelectionEndPosition({7, 1});
  const QString before = f.Editor->Text();
  // Where the platform runs the drag in a loop of its own, a key press gives it up.
  QTimer escape;
  // The timer is armed before the events because the move past the distance may not return until
  // the drag ends. Fired once after 200 ms, it then supplies the Escape.
  escape.setSingleShot(true);
  QObject::connect(&escape, &QTimer::timeout, [&] { QTest::keyClick(f.Editor, Qt::Key_Escape); });
  escape.start(200);
  const QPoint from = f.At(3, 1);
  // Two pixels beyond the platform's own distance, so the test does not depend on its setting.
  const QPoint to = from + QPoint(QApplication::startDragDistance() + 2, 0);
  f.Press(from);
  f.Drag(from + QPoint(1, 1));
  EXPECT_EQ(f.Editor->findChild<QDrag*>(), nullptr) << "not yet past the distance";
  f.Drag(to);
  // The running drag is found as a child of the editor; its presence is what tells a started drag
  // from a pending press.
  const QDrag* drag = f.Editor->findChild<QDrag*>();
  ASSERT_NE(drag, nullptr);
  EXPECT_EQ(drag->mimeData()->text(), QStringLiteral("second"));
  // The drag carries the text twice: as plain text for other targets and as UTF-8 under the
  // editor's own type.
  EXPECT_EQ(QString::fromUtf8(drag->mimeData()->data(TCustomRodizizi::TextDragMimeType())), QStringLiteral("second"));
  f.Release(to);
  EXPECT_FALSE(TRodiziziTestAccess::Dragging(*f.Editor));
  EXPECT_EQ(f.Editor->Text(), before);
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("second")) << "a given-up drag keeps the selection";
}

TEST(RodiziziMouse, DoubleClickSelectsTheWordAndATripleClickTheLine)
{
  struct TCase
  {
    bool TripleOption;
    int ThirdLine;
    int WaitMs;
    bool LineSelected;
  };
  const int interval = QApplication::doubleClickInterval();
  // The line is selected only when the option is on, the third press is on the same line and it
  // comes within the double-click interval. The other three cases each break one of these.
  const TCase cases[] = {
    {true, 1, 0, true},
    {true, 2, 0, false},
    {true, 1, interval + 100, false},
    {false, 1, 0, false},
  };
  for (const TCase& c : cases)
  {
    TMouseFixture f;
    f.Editor->Selection()->SetOption(soTripleClickRowSelect, c.TripleOption);
    f.DoubleClick(f.At(9, 1));
    // In "second line here" the word "line" takes characters 8 to 11, so its end position is 12.
    // The whole line has 16 characters and ends at 17.
    ExpectPos(f.Begin(), {8, 1}, "double click: word begin");
    ExpectPos(f.End(), {12, 1}, "double click: word end");
    if (c.WaitMs > 0)
      QTest::qWait(c.WaitMs);
    // The press is at character 3 although the double click was at 9: the same line is enough, the
    // same spot is not needed. The result is checked before the release.
    f.Press(f.At(3, c.ThirdLine));
    if (c.LineSelected)
    {
      ExpectPos(f.Begin(), {1, 1}, "triple click: line begin");
      ExpectPos(f.End(), {17, 1}, "triple click: line end");
    }
    else
      EXPECT_FALSE(f.Editor->SelectionAvailable()) << c.ThirdLine << " " << c.WaitMs;
    f.Release(f.At(3, c.ThirdLine));
  }
}

TEST(RodiziziMouse, AltDragSelectsAColumn)
{
  TMouseFixture f;
  f.Editor->Selection()->SetOption(soALTSetsColumnMode, true);
  // Alt switches the mode when the key goes down, so the key event must come before the mouse
  // press. Key events go to the editor itself, not to its viewport.
  QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::NoModifier);
  QApplication::sendEvent(f.Editor, &altDown);
  ASSERT_EQ(f.Editor->Selection()->Mode(), smColumn) << "Alt down";
  f.Press(f.At(2, 0), Qt::AltModifier);
  f.Drag(f.At(5, 3), Qt::AltModifier);
  f.Release(f.At(5, 3), Qt::AltModifier);
  EXPECT_EQ(f.Editor->Selection()->ActiveMode(), smColumn);
  ExpectPos(f.Begin(), {2, 0}, "column begin");
  ExpectPos(f.End(), {5, 3}, "column end");
  QKeyEvent altUp(QEvent::KeyRelease, Qt::Key_Alt, Qt::AltModifier);
  QApplication::sendEvent(f.Editor, &altUp);
  // The mode is read after one more key press without Alt, so it must be normal by the time
  // ordinary typing goes on.
  QKeyEvent right(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  QApplication::sendEvent(f.Editor, &right);
  EXPECT_EQ(f.Editor->Selection()->Mode(), smNormal) << "Alt up ends the column mode";
}

TEST(RodiziziMouse, RightClickMovesTheCaretOnlyOutsideTheSelection)
{
  TMouseFixture f;
  f.Editor->Caret()->SetOptions({coRightMouseClickMove});
  f.Editor->SetSelectionBeginPosition({1, 0});
  f.Editor->SetSelectionEndPosition({6, 0});
  // The caret stands at the end of the selected "alpha", away from the right click at character 3,
  // so an unwanted move would show.
  f.Editor->SetTextPosition({6, 0});
  f.Press(f.At(3, 0), {}, Qt::RightButton);
  f.Release(f.At(3, 0), {}, Qt::RightButton);
  ExpectPos(f.Editor->TextPosition(), {6, 0}, "inside: caret kept");
  EXPECT_TRUE(f.Editor->SelectionAvailable());
  f.Press(f.At(4, 2), {}, Qt::RightButton);
  f.Release(f.At(4, 2), {}, Qt::RightButton);
  ExpectPos(f.Editor->TextPosition(), {4, 2}, "outside: caret moved");
  EXPECT_FALSE(f.Editor->SelectionAvailable());
}

// Two half notches make one; Ctrl scrolls a page, with soHalfPage half of one.
TEST(RodiziziMouse, WheelScrollsByLinesAndPages)
{
  // Notches is the number of whole notches the deltas add up to, positive upwards: 60 alone makes
  // none, two of 60 make one, and a run of small -8 steps reaching -120 makes one downwards. The
  // remainder has to be carried from event to event.
  struct TCase
  {
    QList<int> Deltas;
    Qt::KeyboardModifiers Modifiers;
    bool HalfPage;
    int Notches;
    bool Page;
  };
  const TCase cases[] = {
    {{60}, {}, false, 0, false},
    {{60, 60}, {}, false, 1, false},
    {{-120}, {}, false, -1, false},
    {{-8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8, -8}, {}, false, -1, false},
    {{-120}, Qt::ControlModifier, false, -1, true},
    {{-120}, Qt::ControlModifier, true, -1, true},
  };
  for (const TCase& c : cases)
  {
    TMouseFixture f;
    f.Editor->SetText(TEditorFixture::NumberedLines(500));
    f.Editor->Scroll()->SetOption(soHalfPage, c.HalfPage);
    f.Editor->SetTopLine(200);
    int scrolls = 0;
    // Attached after SetTopLine, so that only wheel events are counted.
    f.Editor->OnScroll = [&](TCustomRodizizi*, Qt::Orientation AOrientation) {
      EXPECT_EQ(AOrientation, Qt::Vertical);
      ++scrolls;
    };
    for (int delta : c.Deltas)
      f.Wheel(delta, c.Modifiers);
    const int visible = f.Editor->VisibleLineCount();
    // Expected distance of one notch: the platform's wheel lines, or with Ctrl the visible rows,
    // halved by integer division under soHalfPage. Turning up lowers the top line, so with three
    // wheel lines one notch up from 200 gives 197.
    const int lines = c.Page ? (c.HalfPage ? visible / 2 : visible) : QApplication::wheelScrollLines();
    EXPECT_EQ(f.Editor->TopLine(), 200 - c.Notches * lines) << c.Deltas.size() << " " << c.HalfPage;
    // OnScroll is expected once per event, even for a lone 60 that does not yet move the top line.
    EXPECT_EQ(scrolls, c.Deltas.size());
  }
}

// The margin at column 80 dragged by three characters lands on 83, also when the text
// is scrolled; a press and release on it leaves it.
TEST(RodiziziMouse, DraggingTheRightMarginMovesIt)
{
  struct TCase
  {
    int ScrolledChars;
    int MovedChars;
    int Expected;
  };
  const TCase cases[] = {{0, 3, 83}, {5, 3, 83}, {0, 0, 80}, {5, -2, 78}};
  for (const TCase& c : cases)
  {
    // Wide enough to keep column 80 in view, with a line of 300 characters so that there is
    // something to scroll.
    TMouseFixture f(1000, 300);
    f.Editor->SetText(QString(300, QLatin1Char('x')));
    const int cw = f.Editor->CharWidth();
    f.Editor->SetHorizontalScrollPosition(c.ScrolledChars * cw);
    ASSERT_EQ(f.Editor->HorizontalScrollPosition(), c.ScrolledChars * cw);
    int mouseUps = 0;
    f.Editor->OnRightMarginMouseUp = [&](TCustomRodizizi*) { ++mouseUps; };
    // The line stands 80 characters right of the left margin, less what is scrolled away. Scrolled
    // by 5 it is drawn at column 75; dropped at 78 it must become 78 + 5 = 83, so the scroll
    // offset has to be added back.
    const QPoint line(80 * cw + f.Editor->LeftMarginWidth() - c.ScrolledChars * cw, 40);
    f.Press(line);
    EXPECT_TRUE(f.Editor->RightMargin()->Moving);
    const QPoint to = line + QPoint(c.MovedChars * cw, 0);
    // The zero case sends no move at all, and OnRightMarginMouseUp must still be called once.
    if (c.MovedChars != 0)
      f.Drag(to);
    f.Release(to);
    EXPECT_FALSE(f.Editor->RightMargin()->Moving);
    EXPECT_EQ(f.Editor->RightMargin()->Position(), c.Expected) << c.ScrolledChars << " " << c.MovedChars;
    EXPECT_EQ(mouseUps, 1);
    EXPECT_FALSE(TCustomRodizizi::GetScrollHintWindow()->isVisible());
  }
}

TEST(RodiziziMouse, CtrlClicksAddCaretsAndAPlainClickRemovesThem)
{
  TMouseFixture f;
  f.Editor->SetTextPosition({2, 0});
  // The first Ctrl click yields two carets, since the existing caret joins the new one.
  f.Click(f.At(4, 2), Qt::ControlModifier);
  ASSERT_EQ(f.Editor->MultiCaretCount(), 2) << "one at the old caret first";
  EXPECT_EQ(f.Editor->MultiCaret(0), (TRodiziziViewPosition{2, 1}));
  EXPECT_EQ(f.Editor->MultiCaret(1), (TRodiziziViewPosition{4, 3}));
  f.Click(f.At(3, 3), Qt::ControlModifier);
  EXPECT_EQ(f.Editor->MultiCaretCount(), 3);
  f.Click(f.At(1, 1));
  EXPECT_EQ(f.Editor->MultiCaretCount(), 0);

  f.Editor->SetTextPosition({3, 0});
  f.Click(f.At(3, 4), Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(f.Editor->MultiCaretCount(), 5) << "a column of carets from the caret's row";
  f.Click(f.At(1, 1));
  EXPECT_EQ(f.Editor->MultiCaretCount(), 0);

  f.Editor->SetReadOnly(true);
  f.Click(f.At(3, 4), Qt::ControlModifier);
  EXPECT_EQ(f.Editor->MultiCaretCount(), 0) << "a read-only editor takes no extra carets";
}

TEST(RodiziziMouse, LinkClicksGoToTheEventOrTheRestrictedOpener)
{
  TMouseFixture f;
  f.Editor->SetText(QStringLiteral("https://example.com/a\nfile:///etc/passwd"));
  QStringList opened;
  // The opener is shared by all editors, and the replacement refers to local variables, so the
  // previous one is put back before they go out of scope.
  const auto previous = TCustomRodizizi::LinkOpener();
  TCustomRodizizi::LinkOpener() = [&](const QUrl& AUrl) {
    opened << AUrl.toString();
    return true;
  };
  QStringList clicked;
  f.Editor->OnLinkClick = [&](TCustomRodizizi*, const QString& ALink) { clicked << ALink; };
  // The state of being over a link is set directly instead of by hovering, and anew before each
  // click.
  TRodiziziTestAccess::SetOverURI(*f.Editor, true);
  f.Click(f.At(5, 0), Qt::ControlModifier);
  // The handler receives the whole link although the click hit character 5, and while a handler is
  // set the opener is not asked.
  EXPECT_EQ(clicked, QStringList{QStringLiteral("https://example.com/a")});
  EXPECT_TRUE(opened.isEmpty());

  f.Editor->OnLinkClick = nullptr;
  TRodiziziTestAccess::SetOverURI(*f.Editor, true);
  f.Click(f.At(5, 0), Qt::ControlModifier);
  TRodiziziTestAccess::SetOverURI(*f.Editor, true);
  f.Click(f.At(5, 1), Qt::ControlModifier);
  TCustomRodizizi::LinkOpener() = previous;
  EXPECT_EQ(opened, QStringList{QStringLiteral("https://example.com/a")}) << "a file link is never opened";
}

// The bottom edge of the search map stands for the last line, never the one after it.
TEST(RodiziziMouse, SearchMapClicksGoToTheirLine)
{
  TMouseFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(40));
  f.Editor->Search()->Map().SetVisible(true);
  const int x = f.View()->width() - 2;
  const int height = f.View()->height();
  struct TCase
  {
    int Y;
    int Line;
  };
  // A click maps to y * 40 / height: half the height gives 20 and height - 1 gives 39. The full
  // height would give 40, one past the last line, and is limited to 39.
  const TCase cases[] = {{0, 0}, {height / 2, 20}, {height - 1, 39}, {height, 39}};
  for (const TCase& c : cases)
  {
    f.Click({x, c.Y});
    EXPECT_EQ(f.Editor->TextPosition().Line, c.Line) << c.Y;
    EXPECT_EQ(f.Editor->TextPosition().Char, 1);
  }
  // A click on the map never reaches the text.
  f.Editor->SetText(QString());
  f.Click({x, height - 1});
  ExpectPos(f.Editor->TextPosition(), {1, 0}, "empty text");
}

TEST(RodiziziMouse, MinimapClickFarBelowCentresTheViewThere)
{
  TMouseFixture f(500, 300);
  f.Editor->SetText(TEditorFixture::NumberedLines(3000));
  f.Editor->Minimap()->SetVisible(true);
  f.Editor->Minimap()->CharHeight = 2;
  f.Editor->Minimap()->TopLine = 1;
  int left = 0;
  int right = 0;
  f.Editor->GetMinimapLeftRight(left, right);
  const int visible = f.Editor->VisibleLineCount();
  f.Click({(left + right) / 2, 200});
  EXPECT_EQ(f.Editor->TopLine(), 101 - visible / 2);
  EXPECT_FALSE(f.Editor->Minimap()->Clicked) << "the release ends the click";
}

// Presses in empty editors, past the text and in read-only editors change no text.
TEST(RodiziziMouse, OddPressesLoseNothing)
{
  TMouseFixture f;
  f.Editor->SetText(QString());
  // The points cover the corner, the space below the text, the text's edge and places outside the
  // viewport on both sides. Each gets a press, drag, release and double click.
  for (const QPoint& point : {QPoint(0, 0), QPoint(300, 280), QPoint(45, 5), QPoint(-20, -20), QPoint(5000, 5000)})
  {
    f.Press(point);
    f.Drag(point + QPoint(30, 40));
    f.Release(point + QPoint(30, 40));
    f.DoubleClick(point);
  }
  EXPECT_EQ(f.Editor->Text(), QString());
  ExpectPos(f.Editor->TextPosition(), {1, 0}, "empty");
  f.Editor->SetText(QStringLiteral("keep me"));
  f.Editor->SetReadOnly(true);
  f.Press(f.At(2, 0));
  f.Drag(f.At(6, 0));
  f.Release(f.At(6, 0));
  // Reading only does not prevent selecting: characters 2 to 5 of "keep me" are "eep" and the
  // blank.
  EXPECT_EQ(f.Editor->SelectedText(), QStringLiteral("eep "));
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("keep me"));
}

// A click in the folding column folds the range that starts on its row, and unfolds
// it again; with the mark at the end the range's last line does too.
TEST(RodiziziMouse, FoldingColumnClicksFoldAndUnfold)
{
  TMouseFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(10));
  f.Editor->CodeFolding()->SetVisible(true);
  TRodiziziCodeFoldingRegion region;
  TRodiziziCodeFoldingRegionItem* item = region.Add(QStringLiteral("A"), QStringLiteral("B"));
  TRodiziziAllCodeFoldingRanges* all = f.Editor->AllCodeFoldingRanges();
  TRodiziziCodeFoldingRange* range = all->Add(all, 2, 0, 0, item, 5);
  // The row lookups have to be rebuilt after a range is added directly, or the clicks would not
  // find it.
  f.Editor->UpdateFoldingLookups();
  ASSERT_GT(f.Editor->CodeFolding()->GetWidth(), 8);
  // The folding column is the rightmost part of the left margin, so half its width back from the
  // margin's edge is its middle.
  const int x = f.Editor->LeftMarginWidth() - f.Editor->CodeFolding()->GetWidth() / 2;
  f.Click({x, f.At(1, 1).y()});
  EXPECT_TRUE(range->Collapsed());
  f.Click({x, f.At(1, 1).y()});
  EXPECT_FALSE(range->Collapsed());

  f.Click({x, f.At(1, 4).y()});
  EXPECT_FALSE(range->Collapsed()) << "the last line needs the mark at the end";
  f.Editor->CodeFolding()->SetOption(cfoShowCollapseMarkAtTheEnd, true);
  f.Click({x, f.At(1, 4).y()});
  EXPECT_TRUE(range->Collapsed());
  // The clicked last line is hidden by the fold, so the caret cannot stay there and goes to the
  // line that remains visible.
  ExpectPos(f.Editor->TextPosition(), {1, 1}, "caret on the range's first line");
}

// A press on the ruler puts the caret at the clicked column of its own line, and a drag
// along the ruler at the column of the release, whatever the text of the top row.
TEST(RodiziziMouse, RulerClicksGoToTheColumnOnTheCaretsLine)
{
  // Columns are screen cells, Char values are positions in the text. A leading tab fills columns 1
  // to 4 but is one character, so column 10 is character 10 - 3 = 7 and column 15 is character 12;
  // without a tab the two agree.
  struct TCase
  {
    const char* CaretLine;
    int PressColumn;
    int PressChar;
    int ReleaseColumn;
    int ReleaseChar;
  };
  // Tabs are four columns wide.
  const TCase cases[] = {
    {"abcdefghijklmnopqrstuvwxyz", 10, 10, 15, 15},
    {"\tabcdefghijklmnopqrstuvwxyz", 10, 7, 15, 12},
  };
  for (const TCase& c : cases)
  {
    TMouseFixture f;
    f.Editor->Ruler()->SetVisible(true);
    f.Editor->Tabs()->SetWidth(4);
    // The top row starts with three tabs, so a column looked up there would differ: column 10
    // falls inside the third tab, character 3.
    f.Editor->SetText(QStringLiteral("\t\t\tabc\nx\n") + QString::fromUtf8(c.CaretLine));
    f.Editor->SetTextPosition({1, 2});
    auto rulerPoint = [&](int AColumn) {
      // One pixel right of the column's left edge and halfway down the ruler, so that rounding
      // cannot pick the neighbouring column.
      return QPoint(f.Editor->LeftMarginWidth() + (AColumn - 1) * f.Editor->CharWidth() + 1, f.Editor->Ruler()->Height() / 2);
    };
    f.Press(rulerPoint(c.PressColumn));
    ExpectPos(f.Editor->TextPosition(), {c.PressChar, 2}, c.CaretLine);
    f.Drag(rulerPoint(c.ReleaseColumn));
    f.Release(rulerPoint(c.ReleaseColumn));
    ExpectPos(f.Editor->TextPosition(), {c.ReleaseChar, 2}, c.CaretLine);
  }
}

// A middle press starts wheel-click scrolling, the next press of any button ends it.
TEST(RodiziziMouse, WheelClickScrollingRunsBetweenPresses)
{
  TMouseFixture f;
  f.Press(f.At(2, 1), {}, Qt::MiddleButton);
  f.Release(f.At(2, 1), {}, Qt::MiddleButton);
  // Checked after the release: the scrolling outlasts the middle button and does not need it held.
  EXPECT_TRUE(TRodiziziTestAccess::MouseScrolling(*f.Editor));
  f.Press(f.At(3, 2));
  f.Release(f.At(3, 2));
  EXPECT_FALSE(TRodiziziTestAccess::MouseScrolling(*f.Editor));

  // Without the option the same middle press and release must not start the scrolling.
  f.Editor->Scroll()->SetOption(soWheelClickMove, false);
  f.Press(f.At(2, 1), {}, Qt::MiddleButton);
  f.Release(f.At(2, 1), {}, Qt::MiddleButton);
  EXPECT_FALSE(TRodiziziTestAccess::MouseScrolling(*f.Editor));
}
