#pragma once

#include <QHeaderView>
#include <QPointer>
#include <QWidget>

class QLineEdit;
class TDBGrid;

// The column titles of a data grid: caption, check box and sort marker in the upper
// part, the filter row's cell in the lower part while the filter row is shown. A click
// on a title sorts or chooses the column; a click on a filter cell edits it, and its
// button (shown while the pointer is over the cell) lists the column's values.
class TDBGridTitle : public QHeaderView
{
public:
  explicit TDBGridTitle(TDBGrid& AGrid);

  QSize sizeHint() const override;
  QRect CheckBoxRect(int ASection) const;
  QRect FilterRect(int ASection) const;
  QRect FilterButtonRect(int ASection) const;
  // Opens the editor of a filter cell; Enter or leaving it applies the text, Escape
  // drops it.
  void EditFilter(int ASection);
  QLineEdit* FilterEditor() const { return FFilterEditor; }
  // The resize mode of every section. Set again only when it changes: the header
  // takes its sections anew from the model each time, and an empty one reports that.
  void SetResizeMode(QHeaderView::ResizeMode AMode);

protected:
  void paintSection(QPainter* APainter, const QRect& ARect, int ALogicalIndex) const override;
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  QRect SectionRect(int ASection) const;
  bool OnSectionHandle(int AX) const;
  void Clicked(const QPoint& APos, Qt::KeyboardModifiers AModifiers);
  void CloseFilterEditor(bool AApply);
  void PaintSortMarker(QPainter& APainter, QRect& ARect, int ALogicalIndex) const;
  void PaintFilterCell(QPainter& APainter, const QRect& ARect, int ALogicalIndex) const;

  TDBGrid& FGrid;
  int FHotSection = -1;
  QPoint FPressPos;
  bool FPressOnHandle = false;
  QPointer<QLineEdit> FFilterEditor;
  int FFilterSection = -1;
  // Qt's own default.
  QHeaderView::ResizeMode FResizeMode = QHeaderView::Interactive;
};

// The indicator column: the current row's marker and, when asked, a check box per row
// that chooses the row. It paints and answers clicks on the view's own vertical header,
// which rows are laid out by anyway: a grid makes no second header for it.
class TDBGridIndicator : public QObject
{
public:
  TDBGridIndicator(TDBGrid& AGrid, QHeaderView& AHeader);

  // The width the column takes for the grid's indicator options.
  int Width() const;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Paint(const QRect& ARect) const;
  void PaintSection(QPainter& APainter, const QRect& ARect, int ALogicalIndex) const;
  void MousePress(const QMouseEvent& AEvent) const;

  TDBGrid& FGrid;
  QHeaderView& FHeader;
  QWidget* FViewport;
};

// The cell above the indicator column; a click opens the indicator title's menu.
class TDBGridIndicatorTitleWidget : public QWidget
{
public:
  TDBGridIndicatorTitleWidget(TDBGrid& AGrid, QWidget* AParent);

protected:
  void paintEvent(QPaintEvent* AEvent) override;
  void mousePressEvent(QMouseEvent* AEvent) override;

private:
  TDBGrid& FGrid;
};
