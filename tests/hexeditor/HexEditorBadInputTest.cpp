/*
 * Puts the editor widget through extreme widths and font sizes, empty data and a font that does
 * not exist, and checks that it comes out in a legal state. The first two tests load data, set the
 * state under trial, send the whole burst of input and then check the caret or the data size. The
 * burst asserts nothing itself, so its own failure would show as a crash or a hang. The last test
 * sends no input and compares the font asked for with the face really used.
 */
#include "tests/hexeditor/HexEditorWidgetUtils.h"

#include <QFontDatabase>
#include <QFontInfo>
#include <QWheelEvent>

namespace
{

class HexEditorBadInput : public THexEditorWidgetTest
{
protected:
  // Everything a user can do at once: keys, typing, the wheel and clicks everywhere,
  // also outside the cells; then a paint.
  void Hammer()
  {
    for (int key : {Qt::Key_End, Qt::Key_PageDown, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Tab,
                    Qt::Key_Home, Qt::Key_PageUp, Qt::Key_Left, Qt::Key_Up, Qt::Key_Backtab})
      Key(key);
    for (int key : {Qt::Key_End, Qt::Key_Right, Qt::Key_Home, Qt::Key_PageDown, Qt::Key_1})
      Key(key, Qt::ControlModifier);
    Key(Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClicks(&Editor, QStringLiteral("a7"));
    const QPointF inside(2, 2);
    QWheelEvent wheel(inside, Editor.viewport()->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(Editor.viewport(), &wheel);
    const QSize size = Editor.viewport()->size();
    for (const QPoint& point : {QPoint(0, 0), QPoint(size.width() / 2, size.height() / 2),
                                QPoint(size.width() - 1, size.height() - 1), QPoint(size.width() + 50, -20)})
    {
      // A double click: a click, then a second press that comes as a double click, and
      // its release (QTest's double click alone leaves the button held).
      Click(point);
      QTest::mouseDClick(Editor.viewport(), Qt::LeftButton, Qt::NoModifier, point);
      QTest::mouseRelease(Editor.viewport(), Qt::LeftButton, Qt::NoModifier, point);
    }
    Picture();
  }

  // Cells count from 2 in both directions. In insert mode the caret may also stand one past the
  // last byte, to append there: 300 bytes allow positions up to 300, in overwrite mode only up to
  // 299.
  void ExpectCaretInsideTheData()
  {
    EXPECT_GE(Editor.Col(), 2);
    EXPECT_LT(Editor.Col(), Editor.ColCount());
    EXPECT_GE(Editor.Row(), 2);
    EXPECT_LT(Editor.Row(), Editor.RowCount());
    if (Editor.DataSize() > 0)
    {
      EXPECT_LE(Editor.CaretPosition(), Editor.InsertMode() ? Editor.DataSize() : Editor.DataSize() - 1);
    }
    else
    {
      // Without data there is no byte to compare with, so the cell itself is checked: the first
      // row, at the start of either pane.
      EXPECT_EQ(Editor.Row(), 2);
      EXPECT_TRUE(Editor.Col() == 2 || Editor.Col() == Editor.FirstCharCol());
    }
  }
};

}

TEST_F(HexEditorBadInput, WidthsAndFontSizes)
{
  for (bool autoFit : {false, true})
    for (int width : {1, 2, 7, 50, 333, 10000})
      for (int points : {1, 2, 5, 9, 30, 72})
      {
        SCOPED_TRACE(testing::Message() << width << " pixels, " << points << " points, fitting " << autoFit);
        // Loaded anew for each combination, because the typing in Hammer() can change the data.
        Load(Counting(300));
        Editor.SetAutoBytesPerRow(autoFit);
        Editor.Font().SetSize(points);
        Editor.resize(width, 200);
        // Lets posted events from the font change and the resize arrive before the cell sizes are
        // read.
        QCoreApplication::processEvents();
        EXPECT_GE(Editor.CharWidth(), 1);
        EXPECT_GE(Editor.CharHeight(), 1);
        Hammer();
        ExpectCaretInsideTheData();
      }
}

TEST_F(HexEditorBadInput, EmptyData)
{
  for (bool insert : {false, true})
  {
    SCOPED_TRACE(insert ? "insert" : "overwrite");
    Load(QByteArray());
    Editor.SetInsertMode(insert);
    Hammer();
    ExpectCaretInsideTheData();
    // In insert mode the typed characters may add bytes, so the size is pinned only for
    // overwriting.
    if (!insert)
    {
      EXPECT_EQ(Editor.DataSize(), 0) << "nothing to overwrite";
    }
  }
  Editor.SetInsertMode(false);
  Load(QByteArray());
  Editor.SetReadOnlyView(true);
  Hammer();
  EXPECT_EQ(Editor.DataSize(), 0);
}

TEST_F(HexEditorBadInput, AMissingFontFallsBackToAMonospacedFace)
{
  EXPECT_EQ(Editor.Font().Name(), QStringLiteral("Courier New"));
  // Name() keeps the name asked for, while QFontInfo tells the face in use; the two differ only
  // where the font is not installed.
  if (!QFontDatabase::hasFamily(QStringLiteral("Courier New")))
  {
    EXPECT_EQ(QFontInfo(Editor.font()).family(), QStringLiteral("DejaVu Sans Mono"));
  }
  Editor.Font().SetName(QStringLiteral("No Such Face Anywhere"));
  EXPECT_EQ(QFontInfo(Editor.font()).family(), QStringLiteral("DejaVu Sans Mono"));
  EXPECT_TRUE(QFontInfo(Editor.font()).fixedPitch());
}
