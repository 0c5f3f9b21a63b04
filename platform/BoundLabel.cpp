/*
 * Keeps a caption label beside a control by filtering the control's events. The setters and the
 * filter end in Place, which works out the geometry afresh from the control and the stored values.
 * There is no label, and Place does nothing, until SetCaption gets a text that is not empty.
 */
#include "platform/BoundLabel.h"

#include "platform/Skin.h"

#include <QEvent>
#include <QLabel>
#include <QWidget>

TBoundLabel::TBoundLabel(QWidget& AControl) : QObject(&AControl), FControl(AControl)
{
  FControl.installEventFilter(this);
}

// FLabel is a QPointer, so it is already null here when the parent widget has deleted the label
// first.
TBoundLabel::~TBoundLabel()
{
  // The label lives in the control's parent and goes with the control.
  delete FLabel;
}

QString TBoundLabel::Caption() const
{
  return FLabel ? FLabel->text() : QString();
}

void TBoundLabel::SetCaption(const QString& AValue)
{
  if (!FLabel)
  {
    if (AValue.isEmpty())
      return;
    FLabel = new QLabel(FControl.parentWidget());
    FLabel->setBuddy(&FControl);
  }
  FLabel->setText(AValue);
  FLabel->adjustSize();
  Place();
}

void TBoundLabel::SetLayout(TBoundLabelLayout AValue)
{
  FLayout = AValue;
  Place();
}

void TBoundLabel::SetIndent(int AValue)
{
  FIndent = AValue;
  Place();
}

void TBoundLabel::SetOffset(int AValue)
{
  FOffset = AValue;
  Place();
}

bool TBoundLabel::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == &FControl && FLabel)
  {
    switch (AEvent->type())
    {
    case QEvent::ParentChange:
      // setParent hides the label, so Place has to follow to show it again.
      FLabel->setParent(FControl.parentWidget());
      Place();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
      Place();
      break;
    default:
      break;
    }
  }
  return QObject::eventFilter(AWatched, AEvent);
}

void TBoundLabel::Place()
{
  if (!FLabel)
    return;
  const TSkinManager* skin = TSkinManager::Default();
  const auto scaled = [skin](int AValue) { return skin ? skin->ScaleInt(AValue) : AValue; };
  const QRect bounds = FControl.geometry();
  const QSize size = FLabel->sizeHint();
  // For a control at (100, 50) of height 24, a 40 by 16 label and an offset of 4, unscaled, the
  // label goes to (100, 30) above or (56, 54) at the left.
  if (FLayout == sclTopLeft)
    FLabel->setGeometry(bounds.left() + scaled(FIndent), bounds.top() - scaled(FOffset) - size.height(), size.width(),
                        size.height());
  else
    FLabel->setGeometry(bounds.left() - scaled(FOffset) - size.width(), bounds.top() + (bounds.height() - size.height()) / 2,
                        size.width(), size.height());
  FLabel->setEnabled(FControl.isEnabled());
  // isHidden, unlike isVisible, ignores a parent that is not shown yet. A label without a parent
  // stays hidden, or it would open as a window.
  FLabel->setVisible(!FControl.isHidden() && FLabel->parentWidget());
}
