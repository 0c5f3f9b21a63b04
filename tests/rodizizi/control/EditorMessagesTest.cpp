/*
 * Drives the editor through what reaches it from outside, such as scroll bars, search prompts,
 * repaint requests, dialog keys, dropped URLs and scaling, and checks the state it ends up in.
 * Each test builds its own editor, and the tables that need a known start build a new one per
 * case. The row arithmetic of the vertical tests rests on a viewport of forty rows, and a thumb
 * drag is split into press, move and release so that a test can look at the editor in between.
 * Handlers append to local counters or lists, which are compared after the events have been
 * delivered.
 */
#include "EditorFixture.h"

#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.Scroll.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "tests/support/MessageCapture.h"

#include "platform/Convert.h"
#include "platform/StringList.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// An editor whose viewport holds exactly forty rows.
struct TFortyRows : TEditorFixture
{
  TFortyRows() : TEditorFixture(500, 700)
  {
    // The frame takes its width at the top and at the bottom. The extra half row is slack: too
    // little to count as a forty-first row, yet enough that a few pixels of difference do not cost
    // the fortieth.
    const int height = 40 * Editor->LineHeight() + 2 * Editor->frameWidth() + Editor->LineHeight() / 2;
    Editor->resize(500, height);
    Window.resize(500, height);
  }
};

// Drags the thumb to the position and lets it go, as the user does.
void DragThumb(QScrollBar* ABar, int APosition, const std::function<void()>& AWhileDown = {})
{
  // The slider has to be down before it is moved, since Qt reports a thumb move to its listeners
  // only while the slider is pressed.
  ABar->setSliderDown(true);
  ABar->setSliderPosition(APosition);
  // The callback runs between move and release, the only moment when the scrolling state and the
  // hint window of a drag can be seen.
  if (AWhileDown)
    AWhileDown();
  ABar->setSliderDown(false);
}

}  // namespace

// Beyond 32767 rows the thumb maps proportionally; below, the bar counts rows from 0.
TEST(RodiziziMessages, ThumbPositionsGiveTheTopLine)
{
  // With 50000 rows the expected line is Rows * Thumb / 32767 cut to a whole number: 50000 * 16383
  // / 32767 gives 24999, and a thumb of 2 gives 3. With 20000 rows it is Thumb + 1, so 19960 gives
  // 19961, the top line that leaves exactly forty rows.
  struct TCase
  {
    int Rows;
    int Thumb;
    int TopLine;
  };
  const TCase cases[] = {{50000, 16383, 24999}, {50000, 2, 3}, {20000, 5000, 5001}, {20000, 19960, 19961}};
  for (const TCase& c : cases)
  {
    TFortyRows f;
    f.Editor->SetText(TEditorFixture::NumberedLines(c.Rows));
    ASSERT_EQ(f.Editor->VisibleLineCount(), 40);
    QScrollBar* bar = f.Editor->verticalScrollBar();
    int scrolls = 0;
    f.Editor->OnScroll = [&](TCustomRodizizi*, Qt::Orientation) { ++scrolls; };
    // Taken while the thumb is held, because the release ends the state again.
    bool scrolling = false;
    DragThumb(bar, c.Thumb, [&] { scrolling = f.Editor->IsScrolling(); });
    EXPECT_EQ(f.Editor->TopLine(), c.TopLine) << c.Rows << " " << c.Thumb;
    EXPECT_EQ(f.Editor->ThumbToTopLine(c.Thumb), c.TopLine);
    EXPECT_TRUE(scrolling);
    EXPECT_FALSE(f.Editor->IsScrolling()) << "the release ends the scrolling";
    // A drag may report more than once, so this is a lower bound, unlike the single call expected
    // of a bar step in ScrollBarSteps.
    EXPECT_GE(scrolls, 2);
    // Computing the thumb back from the top line would move it: 24999 * 32767 / 50000 cuts to
    // 16382, one less than where it was released.
    if (c.Rows == 50000 && c.Thumb == 16383)
    {
      EXPECT_EQ(bar->value(), 16383) << "the thumb stays where it was let go";
    }
  }
}

TEST(RodiziziMessages, ScrollHintTexts)
{
  // The numbers are top line, visible rows and row count. The end of the span is top plus visible
  // rows, 120 + 40 = 160, and is limited to the row count, so 980 + 40 = 1020 becomes 1000.
  EXPECT_EQ(TCustomRodizizi::ScrollHintText(shfTopLineOnly, 120, 40, 1000), QStringLiteral("Top line: 120"));
  EXPECT_EQ(TCustomRodizizi::ScrollHintText(shfTopToBottom, 120, 40, 1000), QStringLiteral("120 - 160"));
  EXPECT_EQ(TCustomRodizizi::ScrollHintText(shfTopToBottom, 980, 40, 1000), QStringLiteral("980 - 1000"));

  TFortyRows f;
  f.Editor->SetText(TEditorFixture::NumberedLines(1000));
  f.Editor->Scroll()->Hint()->Format = shfTopToBottom;
  QLabel* hint = TCustomRodizizi::GetScrollHintWindow();
  QString shown;
  bool visible = false;
  DragThumb(f.Editor->verticalScrollBar(), 959, [&] {
    shown = hint->text();
    visible = hint->isVisible();
  });
  EXPECT_EQ(f.Editor->TopLine(), 960) << "the last page";
  EXPECT_EQ(shown, QStringLiteral("960 - 1000"));
  EXPECT_TRUE(visible);
  EXPECT_FALSE(hint->isVisible());

  f.Editor->Scroll()->SetOption(soShowVerticalScrollHint, false);
  // The variable still holds true from the first drag, so a false afterwards can only come from
  // this callback.
  DragThumb(f.Editor->verticalScrollBar(), 100, [&] { visible = hint->isVisible(); });
  EXPECT_FALSE(visible);
}

TEST(RodiziziMessages, ScrollBarSteps)
{
  struct TCase
  {
    QAbstractSlider::SliderAction Action;
    int TopLine;
  };
  const TCase cases[] = {
    {QAbstractSlider::SliderSingleStepAdd, 101}, {QAbstractSlider::SliderSingleStepSub, 99},
    {QAbstractSlider::SliderPageStepAdd, 140},   {QAbstractSlider::SliderPageStepSub, 60},
    {QAbstractSlider::SliderToMinimum, 1},       {QAbstractSlider::SliderToMaximum, 461},
  };
  for (const TCase& c : cases)
  {
    TFortyRows f;
    f.Editor->SetText(TEditorFixture::NumberedLines(500));
    f.Editor->SetTopLine(100);
    QList<Qt::Orientation> scrolls;
    // Attached after SetTopLine so that only the triggered action is recorded. Comparing the whole
    // list then checks both the direction and that there was exactly one call.
    f.Editor->OnScroll = [&](TCustomRodizizi*, Qt::Orientation AOrientation) { scrolls << AOrientation; };
    f.Editor->verticalScrollBar()->triggerAction(c.Action);
    EXPECT_EQ(f.Editor->TopLine(), c.TopLine) << c.Action;
    EXPECT_EQ(f.Editor->verticalScrollBar()->value(), c.TopLine - 1);
    EXPECT_EQ(scrolls, QList<Qt::Orientation>{Qt::Vertical});
  }
}

// A horizontal page is the text area's width; the far right is the end of the range.
TEST(RodiziziMessages, HorizontalScrollBarSteps)
{
  TEditorFixture f(400, 300);
  f.Editor->SetText(QString(500, QLatin1Char('x')));
  const int cw = f.Editor->CharWidth();
  const int page = f.Editor->PageWidth();
  // The largest scroll position, in pixels: the last position of the range less one page. The
  // steps below share one editor, so each expectation starts from the position the step before it
  // left.
  const int end = f.Editor->GetHorizontalScrollMax() - 1 - page;
  QScrollBar* bar = f.Editor->horizontalScrollBar();
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), cw);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), cw + page);
  bar->triggerAction(QAbstractSlider::SliderToMaximum);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), end);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), end) << "no page past the end";
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), end - page);
  bar->triggerAction(QAbstractSlider::SliderToMinimum);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), 0);
  // The thumb position is taken in pixels as it is, without rounding to whole characters.
  DragThumb(bar, 123);
  EXPECT_EQ(f.Editor->HorizontalScrollPosition(), 123);
}

TEST(RodiziziMessages, SearchMessagesGoThroughTheMessageFunction)
{
  TEditorFixture f;
  TMessageCapture capture;
  // Answers are used up in the order they are queued: the first question gets yes and returns
  // true, the second gets no and returns false.
  capture.Answer(mrYes);
  capture.Answer(mrNo);
  EXPECT_TRUE(f.Editor->AskSearchWrapAround());
  EXPECT_FALSE(f.Editor->AskSearchWrapAround());
  f.Editor->Search()->SetSearchText(QStringLiteral("xyz"));
  f.Editor->ShowSearchStringNotFound();
  // Stops the test here if a message is missing, as entries 0 and 2 are read below. Entry 1 is the
  // repeated question.
  ASSERT_EQ(capture.Messages().size(), 3u);
  const TMessageDlgRequest& ask = capture.Messages()[0];
  EXPECT_EQ(ask.Text, QStringLiteral("Search match not found.\r\n\r\nRestart search from the beginning of the file?"));
  EXPECT_EQ(ask.DlgType, mtConfirmation);
  EXPECT_EQ(ask.Buttons, TMsgDlgButtons(mbYes | mbNo));
  const TMessageDlgRequest& notFound = capture.Messages()[2];
  EXPECT_EQ(notFound.Text, QStringLiteral("Search string 'xyz' not found"));
  EXPECT_EQ(notFound.DlgType, mtInformation);
  EXPECT_EQ(notFound.Buttons, TMsgDlgButtons(mbOK));
}

TEST(RodiziziMessages, NestedPaintLocksRepaintOnceAtTheOutermostRelease)
{
  TEditorFixture f;
  f.Editor->SetText(TEditorFixture::NumberedLines(200));
  // Delivers the paints still pending from showing the window and setting the text, so that the
  // counter attached next starts from a quiet editor.
  QCoreApplication::processEvents();
  int paints = 0;
  f.Editor->OnPaint = [&](TCustomRodizizi*, QPainter*) { ++paints; };
  f.Editor->IncPaintLock();
  f.Editor->IncPaintLock();
  f.Editor->SetTopLine(50);
  // repaint() paints at once instead of queueing, so it tests the lock directly, here at depth two
  // and again below at depth one. OnPaint has to stay silent in both.
  f.Editor->viewport()->repaint();
  f.Editor->DecPaintLock();
  f.Editor->viewport()->repaint();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 0);
  f.Editor->DecPaintLock();
  QCoreApplication::processEvents();
  EXPECT_EQ(paints, 1);
  f.Editor->DecPaintLock();
  EXPECT_EQ(f.Editor->PaintLock(), 0) << "an extra release is ignored";
}

TEST(RodiziziMessages, AssignCopiesSettingsButNotTheContent)
{
  TEditorFixture f;
  TCustomRodizizi source;
  source.SetText(QStringLiteral("source text"));
  source.RightMargin()->SetPosition(100);
  source.Tabs()->SetWidth(7);
  source.Scroll()->SetOption(soHalfPage, true);
  source.SetOption(eoTrimTrailingSpaces, true);
  source.Fonts()->Text()->SetSize(17);
  source.SetReadOnly(true);
  source.SetWantReturns(false);
  source.SetLineSpacing(3);
  // An empty command list in the source makes a copy noticeable: the target's count would drop to
  // 0 instead of staying at the number taken before Assign.
  source.KeyCommands()->Clear();

  f.Editor->SetText(QStringLiteral("own text"));
  const int keys = f.Editor->KeyCommands()->Count();
  f.Editor->Assign(&source);
  EXPECT_EQ(f.Editor->RightMargin()->Position(), 100);
  EXPECT_EQ(f.Editor->Tabs()->Width(), 7);
  EXPECT_TRUE(f.Editor->Scroll()->Options().Contains(soHalfPage));
  EXPECT_TRUE(f.Editor->Options().Contains(eoTrimTrailingSpaces));
  EXPECT_EQ(f.Editor->Fonts()->Text()->Size(), 17);
  EXPECT_TRUE(f.Editor->ReadOnly());
  EXPECT_FALSE(f.Editor->WantReturns());
  EXPECT_EQ(f.Editor->LineSpacing(), 3);
  EXPECT_EQ(f.Editor->Text(), QStringLiteral("own text"));
  EXPECT_EQ(f.Editor->KeyCommands()->Count(), keys);

  QObject plain;
  try
  {
    f.Editor->Assign(&plain);
    // Reached only when Assign returns normally; the expected path goes to the handler, which
    // checks that the message names both classes.
    ADD_FAILURE() << "a plain object was assigned";
  }
  catch (const EConvertError& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Cannot assign a QObject to a TCustomRodizizi"));
  }
  EXPECT_THROW(f.Editor->Assign(nullptr), EConvertError);
}

TEST(RodiziziMessages, TabAndEnterStayInTheEditorWhileItWantsThem)
{
  QDialog dialog;
  // The dialog owns its children and deletes them when it leaves scope, so the plain pointers need
  // no cleanup.
  auto* editor = new Rodizizi::TRodizizi(&dialog);
  auto* next = new QLineEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(editor);
  layout->addWidget(next);
  layout->addWidget(ok);
  dialog.show();
  dialog.activateWindow();
  // Focus is only given reliably in an active window, and all the checks below depend on it.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  editor->setFocus();
  ASSERT_TRUE(editor->hasFocus());

  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_TRUE(editor->hasFocus()) << "tabs wanted";
  QTest::keyClick(editor, Qt::Key_Return);
  // Rejected is also the result of a dialog that has not finished yet, so the visibility check is
  // what shows that Return did not close it.
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
  EXPECT_TRUE(dialog.isVisible()) << "returns wanted";

  editor->Tabs()->SetWantTabs(false);
  QTest::keyClick(editor, Qt::Key_Tab);
  EXPECT_TRUE(next->hasFocus()) << "Tab moves on";

  editor->setFocus();
  editor->SetWantReturns(false);
  QTest::keyClick(editor, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted) << "Enter reaches the default button";
}

namespace {

// Sends the enter event before the drop, in the order of a real drag. sendEvent returns after the
// event has been handled, so the mime data on the stack lives long enough.
void Drop(TCustomRodizizi& AEditor, const QList<QUrl>& AUrls, const QPoint& APoint)
{
  QMimeData data;
  data.setUrls(AUrls);
  QDragEnterEvent enter(APoint, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(AEditor.viewport(), &enter);
  QDropEvent drop(APoint, Qt::CopyAction, &data, Qt::LeftButton, {});
  QApplication::sendEvent(AEditor.viewport(), &drop);
}

}  // namespace

// Only local files reach OnDropFiles, and only while the editor takes dropped files.
TEST(RodiziziMessages, DroppedFilesReachTheHandler)
{
  TEditorFixture f;
  QList<QStringList> drops;
  QPoint where;
  // Two local files around a remote link. The blank, semicolon, quotes and non-ASCII letters must
  // arrive as a plain path, neither percent-encoded nor split into several names.
  const QList<QUrl> urls{QUrl::fromLocalFile(QStringLiteral("/tmp/a b.sql")), QUrl(QStringLiteral("https://example.com/x.sql")),
                         QUrl::fromLocalFile(QStringLiteral("/tmp/ünï ; 'q'.txt"))};
  Drop(*f.Editor, urls, {30, 40});
  f.Editor->SetOption(eoDropFiles, true);
  Drop(*f.Editor, urls, {30, 40});
  EXPECT_TRUE(drops.isEmpty()) << "no handler, nothing happens";

  f.Editor->OnDropFiles = [&](TCustomRodizizi*, const QPoint& APos, TStrings* AFiles) {
    drops << AFiles->ToStringList();
    where = APos;
  };
  Drop(*f.Editor, urls, {30, 40});
  ASSERT_EQ(drops.size(), 1);
  EXPECT_EQ(drops[0], (QStringList{QStringLiteral("/tmp/a b.sql"), QStringLiteral("/tmp/ünï ; 'q'.txt")}));
  EXPECT_EQ(where, QPoint(30, 40));

  // Without a local file the handler is not called at all, rather than called with an empty list.
  Drop(*f.Editor, {QUrl(QStringLiteral("https://example.com/only-remote"))}, {1, 1});
  EXPECT_EQ(drops.size(), 1) << "remote links are not files";

  QList<QUrl> many;
  for (int i = 0; i < 5000; ++i)
    many << QUrl::fromLocalFile(QStringLiteral("/tmp/file%1").arg(i));
  Drop(*f.Editor, many, {1, 1});
  ASSERT_EQ(drops.size(), 2);
  EXPECT_EQ(drops[1].size(), 5000);

  // With a handler for them, the other links follow the files of the same drop, and a
  // drop of such links alone is taken too.
  QStringList order;
  // Both handlers now append to the same list, so its contents show the order of the calls as well
  // as what was passed.
  f.Editor->OnDropFiles = [&](TCustomRodizizi*, const QPoint&, TStrings* AFiles) { order << AFiles->ToStringList(); };
  f.Editor->OnDropNonLocalURLs = [&](TCustomRodizizi*, const QList<QUrl>& AURLs) {
    for (const QUrl& url : AURLs)
      order << url.toString();
  };
  Drop(*f.Editor, urls, {30, 40});
  EXPECT_EQ(order, (QStringList{QStringLiteral("/tmp/a b.sql"), QStringLiteral("/tmp/ünï ; 'q'.txt"),
                                QStringLiteral("https://example.com/x.sql")}));
  order.clear();
  Drop(*f.Editor, {QUrl(QStringLiteral("https://example.com/only-remote"))}, {1, 1});
  EXPECT_EQ(order, QStringList{QStringLiteral("https://example.com/only-remote")});

  f.Editor->SetOption(eoDropFiles, false);
  order.clear();
  Drop(*f.Editor, urls, {30, 40});
  EXPECT_EQ(drops.size(), 2) << "dropped files switched off";
  EXPECT_TRUE(order.isEmpty());
}

TEST(RodiziziMessages, ScalingOnlyForAFactorOtherThanOne)
{
  TEditorFixture f;
  // With autosizing off, the margin's width changes through the scaling alone and can be compared
  // exactly.
  f.Editor->LeftMargin()->SetAutosize(false);
  const int density = f.Editor->Fonts()->Text()->PixelsPerInch();
  const int margin = f.Editor->LeftMargin()->Width();
  const int lineHeight = f.Editor->LineHeight();
  f.Editor->ChangeScale(96, 96, false);
  EXPECT_EQ(f.Editor->Fonts()->Text()->PixelsPerInch(), density);
  f.Editor->ChangeObjectScale(192, 96);
  EXPECT_EQ(f.Editor->Fonts()->Text()->PixelsPerInch(), density * 2);
  EXPECT_EQ(f.Editor->LeftMargin()->Width(), margin * 2);
  // Only a lower bound, because the line height follows from font metrics and need not double
  // exactly.
  EXPECT_GT(f.Editor->LineHeight(), lineHeight * 3 / 2) << "the geometry follows";
  // Scaling by 96/192 halves what was doubled and must lead back to the starting density and line
  // height.
  f.Editor->ChangeScale(96, 192, true);
  EXPECT_EQ(f.Editor->Fonts()->Text()->PixelsPerInch(), density);
  EXPECT_EQ(f.Editor->LineHeight(), lineHeight);
}
