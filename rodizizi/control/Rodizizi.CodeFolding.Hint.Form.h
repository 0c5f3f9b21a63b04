#pragma once

#include <QColor>
#include <QFont>
#include <QImage>
#include <QStringList>
#include <QWidget>

// The pop-up that lists the lines of a collapsed block below its first line. It is a
// tool tip window of its own: shown without activation, it never takes the focus.
class TRodiziziCodeFoldingHintForm : public QWidget
{
public:
  // AOwner: the editor, whose line height places the window above a line.
  explicit TRodiziziCodeFoldingHintForm(QWidget* AOwner, int AOwnerLineHeight);

  QColor BackgroundColor = Qt::white;
  QColor BorderColor = QColor(0xF0, 0xF0, 0xF0);
  QColor TextColor = Qt::black;
  int Margin = 2;

  const QFont& Font() const noexcept { return FFont; }
  void SetFont(const QFont& AValue);
  // Pixels between rows; 0 takes the height of "X" in the font.
  int ItemHeight() const noexcept { return FItemHeight; }
  void SetItemHeight(int AValue);
  int EffectiveItemHeight() const noexcept { return FEffectiveItemHeight; }
  const QStringList& ItemList() const noexcept { return FItemList; }
  void SetItemList(const QStringList& AValue) { FItemList = AValue; }

  // Sized to its lines and shown at the screen point, moved left or above the line to
  // stay on the screens' available area.
  void Execute(int X, int Y);

protected:
  void paintEvent(QPaintEvent* AEvent) override;

private:
  void UpdateItemHeight();

  QFont FFont;
  int FEffectiveItemHeight = 0;
  int FItemHeight = 0;
  QStringList FItemList;
  int FOwnerLineHeight;
};
