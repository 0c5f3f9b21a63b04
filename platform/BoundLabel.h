#pragma once

#include <QLabel>
#include <QObject>
#include <QPointer>
#include <QString>

class QWidget;

// Where a bound label stands: above the control, starting at its left edge (moved in
// by the indent), or to the left of it, centred on its height.
enum TBoundLabelLayout { sclTopLeft, sclLeft };

// A caption that belongs to a control: it sits beside it in the same parent, follows it
// when it moves, shows and hides with it, and its mnemonic focuses it. Sizes are given
// at 96 dots per inch.
class TBoundLabel : public QObject
{
public:
  explicit TBoundLabel(QWidget& AControl);
  ~TBoundLabel() override;

  QString Caption() const;
  // The label is made with the first caption that is not empty.
  void SetCaption(const QString& AValue);
  TBoundLabelLayout Layout() const noexcept { return FLayout; }
  void SetLayout(TBoundLabelLayout AValue);
  // Pixels from the control's left edge to the caption (top layouts).
  int Indent() const noexcept { return FIndent; }
  void SetIndent(int AValue);
  // Pixels between the caption and the control.
  int Offset() const noexcept { return FOffset; }
  void SetOffset(int AValue);
  // Null until there is a caption.
  QLabel* Label() const { return FLabel; }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void Place();

  QWidget& FControl;
  QPointer<QLabel> FLabel;
  TBoundLabelLayout FLayout = sclTopLeft;
  int FIndent = 0;
  int FOffset = 0;
};
