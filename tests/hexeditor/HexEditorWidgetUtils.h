#pragma once

#include "hexeditor/HexEditor.Editor.h"
#include "tests/hexeditor/HexEditorTestUtils.h"

#include <QApplication>
#include <QImage>
#include <QStyleHints>
#include <QTest>
#include <functional>

// Every colour of the set different from the others, none a system colour, so that a
// pixel tells which colour painted it.
inline THexEditorColors DistinctColors()
{
  const auto rgb = [](int ARed, int AGreen, int ABlue) { return TColor(ARed | (AGreen << 8) | (ABlue << 16)); };
  THexEditorColors colors;
  colors.SetActiveFieldBackground(rgb(250, 250, 240));
  colors.SetActiveRowBackground(rgb(220, 230, 250));
  colors.SetBackground(rgb(255, 255, 255));
  colors.SetChangedBackground(rgb(255, 255, 160));
  colors.SetChangedForeground(rgb(160, 0, 0));
  colors.SetEvenColumn(rgb(0, 0, 140));
  colors.SetForeground(rgb(20, 20, 20));
  colors.SetGrid(rgb(120, 200, 120));
  colors.SetLeftMarginActiveBackground(rgb(120, 120, 130));
  colors.SetLeftMarginActiveForeground(rgb(250, 250, 250));
  colors.SetLeftMarginBackground(rgb(210, 210, 200));
  colors.SetLeftMarginForeground(rgb(10, 10, 10));
  colors.SetOddColumn(rgb(0, 0, 250));
  colors.SetSelectedBackground(rgb(30, 90, 30));
  colors.SetSelectedForeground(rgb(240, 255, 240));
  colors.SetSelectionBackground(rgb(40, 60, 200));
  colors.SetSelectionForeground(rgb(255, 250, 200));
  return colors;
}

inline QColor ToQColor(TColor AColor)
{
  const TColor rgb = ColorToRGB(AColor);
  return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

// A shown, focused editor of 760 x 360 pixels in the distinct colours, its caret steady.
class THexEditorWidgetTest : public ::testing::Test
{
protected:
  THexEditorWidgetTest()
  {
    QGuiApplication::styleHints()->setCursorFlashTime(0);
    Editor.SetColors(DistinctColors());
    Editor.resize(760, 360);
    Editor.show();
    QApplication::setActiveWindow(&Editor);
    Editor.setFocus();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Editor));
  }

  void Load(const QByteArray& AData) { ::Load(Editor, AData); }

  void CaretTo(int APosition, bool ASecondDigit = false, bool AInCharField = false)
  {
    TGridCoord cell = Editor.GetCursorAtPos(APosition, AInCharField);
    if (ASecondDigit)
      ++cell.X;
    Editor.DoMoveColRow(cell.X, cell.Y, true);
  }

  // The viewport as painted now.
  QImage Picture()
  {
    QCoreApplication::processEvents();
    return Editor.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  }

  // The cell of a position in a pane, in viewport coordinates.
  QRect Cell(int APosition, bool AInCharField, bool ASecondDigit = false) const
  {
    TGridCoord cell = Editor.GetCursorAtPos(APosition, AInCharField);
    if (ASecondDigit)
      ++cell.X;
    return Editor.CellRect(cell.X, cell.Y);
  }

  // The centre of a cell, where a click lands.
  QPoint Centre(int APosition, bool AInCharField, bool ASecondDigit = false) const
  {
    const QRect cell = Cell(APosition, AInCharField, ASecondDigit);
    return QPoint(cell.left() + Editor.CharWidth() / 2 - 1, cell.center().y());
  }

  // The bottom pixel row of a cell holds no ink: its left end shows the text background,
  // a point right of the character the cell's fill.
  static QColor TextBackgroundAt(const QImage& AImage, const QRect& ACell)
  {
    return AImage.pixelColor(ACell.left(), ACell.bottom());
  }
  QColor FillAt(const QImage& AImage, const QRect& ACell) const
  {
    return AImage.pixelColor(ACell.left() + Editor.CharWidth() + 1, ACell.bottom());
  }

  void Click(const QPoint& APoint, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    QTest::mouseClick(Editor.viewport(), Qt::LeftButton, AModifiers, APoint);
  }

  void Key(int AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
  {
    QTest::keyClick(&Editor, Qt::Key(AKey), AModifiers);
  }

  TCustomHexEditor Editor;
};
