/*
 * Shows a collection of items as a scrolling bar of buttons and dividers. An item setting such as
 * the caption is stored and passed to TButtonBar::ApplyItem, which creates the item's control when
 * needed, copies the settings to it and has ArrangeButtons lay the bar out again if its size
 * changed. Changes to the collection, the defaults or the options go through RebuildButtons, which
 * applies every item and arranges once. While the collection's update count is above 0 these steps
 * do nothing, and the EndUpdate that brings it to 0 rebuilds. An item owns its widgets, and its
 * action link carries later changes of the action over to it.
 */
#include "controls/ButtonBar.Control.h"

#include "platform/Action.h"
#include "platform/Forms.h"
#include "platform/ImageList.h"
#include "platform/Skin.h"

#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QWheelEvent>

#include <algorithm>

namespace {

constexpr int crHandPoint = -21;
constexpr int ScrollArrowSize = 12;
constexpr int ScrollStep = 24;
constexpr int ImageSpacing = 2;

// The handler the bar gives an action that opens a menu and runs nothing else, so that
// it stays enabled.
struct TEmptyExecute
{
  void operator()(TAction&) const {}
};

bool HasRealHandler(const TAction& AAction)
{
  // target() answers a pointer only when the stored callable is of exactly this type, which tells
  // the bar's own placeholder from a handler the program set.
  return AAction.OnExecute && !AAction.OnExecute.target<TEmptyExecute>();
}

} // namespace

// --- settings objects -----------------------------------------------------------

void TButtonBarItemCounter::SetValue(int AValue)
{
  if (StoreChanged(FValue, AValue))
    Changed();
}

void TButtonBarItemCounter::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue))
    Changed();
}

void TButtonBarItemCounter::Assign(const TButtonBarItemCounter& ASource)
{
  // The fields are copied directly, not through the setters, so that the listener hears of one
  // change and not of each field. It is told even when nothing differs.
  FColors = ASource.FColors;
  FFontSize = ASource.FFontSize;
  FValue = ASource.FValue;
  FVisible = ASource.FVisible;
  Changed();
}

void TButtonBarItemCounter::Changed()
{
  if (OnChange)
    OnChange(this);
}

void TButtonBarDefaults::Store(int& AField, int AValue)
{
  if (StoreChanged(AField, AValue))
    Changed();
}

void TButtonBarDefaults::SetButtonSize(int AValue) { Store(FButtonSize, AValue); }
void TButtonBarDefaults::SetDividerMargin(int AValue) { Store(FDividerMargin, AValue); }
void TButtonBarDefaults::SetDividerSize(int AValue) { Store(FDividerSize, AValue); }
void TButtonBarDefaults::SetTextMargin(int AValue) { Store(FTextMargin, AValue); }
void TButtonBarDefaults::SetTextOffset(int AValue) { Store(FTextOffset, AValue); }

void TButtonBarDefaults::Assign(const TButtonBarDefaults& ASource)
{
  // Copied past the setters for the same reason: each notice rebuilds the whole bar, and this way
  // there is one instead of up to five.
  FButtonSize = ASource.FButtonSize;
  FDividerMargin = ASource.FDividerMargin;
  FDividerSize = ASource.FDividerSize;
  FTextMargin = ASource.FTextMargin;
  FTextOffset = ASource.FTextOffset;
  Changed();
}

void TButtonBarDefaults::Changed()
{
  if (OnChange)
    OnChange(this);
}

void TButtonBarItemDropdown::SetVisible(bool AValue)
{
  if (StoreChanged(FVisible, AValue) && OnChange)
    OnChange(this);
}

void TButtonBarItemDropdown::Assign(const TButtonBarItemDropdown& ASource)
{
  FButtonWidth = ASource.FButtonWidth;
  FHint = ASource.FHint;
  FVisible = ASource.FVisible;
  if (OnChange)
    OnChange(this);
}

// --- TButtonBarSpeedButton ------------------------------------------------------

TButtonBarSpeedButton::TButtonBarSpeedButton(QWidget* AParent) : QToolButton(AParent)
{
  setAutoRaise(true);
  // A click must not take the focus for the button itself; TButtonBarControl hands it to the bar's
  // panel instead.
  setFocusPolicy(Qt::NoFocus);
}

void TButtonBarSpeedButton::SetGroupIndex(int AValue)
{
  FGroupIndex = AValue;
  // Qt ignores setChecked() on a button that is not checkable, so the group index has to be set
  // before SetDown can press the button.
  setCheckable(AValue > 0);
}

void TButtonBarSpeedButton::SetDown(bool AValue)
{
  // Only a button of a group stays down.
  setChecked(FGroupIndex > 0 && AValue);
}

void TButtonBarSpeedButton::nextCheckState()
{
  // Qt calls this on a click in place of its plain toggling. A pressed button comes up only with
  // FAllowAllUp; otherwise a click on it changes nothing and the group keeps one button down.
  if (isChecked())
  {
    if (FAllowAllUp)
      setChecked(false);
    return;
  }
  // The button goes down first, then the other buttons under the same parent widget that share its
  // group index come up.
  setChecked(true);
  if (QWidget* parent = parentWidget())
    for (QObject* child : parent->children())
      if (auto* other = dynamic_cast<TButtonBarSpeedButton*>(child); other && other != this && other->FGroupIndex == FGroupIndex)
        other->setChecked(false);
}

void TButtonBarSpeedButton::SetLayout(TButtonLayout AValue)
{
  FLayout = AValue;
  update();
}

void TButtonBarSpeedButton::SetImages(TCustomImageList* AValue)
{
  FImages = AValue;
  update();
}

void TButtonBarSpeedButton::SetImageIndex(int AValue)
{
  FImageIndex = AValue;
  update();
}

void TButtonBarSpeedButton::SetShowCaption(bool AValue)
{
  FShowCaption = AValue;
  update();
}

void TButtonBarSpeedButton::SetGlyphMargin(int AValue)
{
  FGlyphMargin = AValue;
  update();
}

void TButtonBarSpeedButton::SetAlignLeft(bool AValue)
{
  FAlignLeft = AValue;
  update();
}

void TButtonBarSpeedButton::SetTextOffset(int AValue)
{
  FTextOffset = AValue;
  update();
}

void TButtonBarSpeedButton::SetBlend(int AValue)
{
  // A percentage: DrawContent paints the icon with opacity (100 - FBlend) / 100, so 25 gives 0.75
  // and 100 makes it invisible. The clamp keeps the opacity within 0 to 1.
  FBlend = std::clamp(AValue, 0, 100);
  update();
}

void TButtonBarSpeedButton::DrawContent(QPainter& APainter, const QRect& ARect)
{
  const QIcon icon = FImages ? FImages->Icon(FImageIndex) : QIcon();
  // The size comes from the image list, so every button reserves the same room for its icon.
  const QSize iconSize = icon.isNull() ? QSize() : QSize(FImages->Width(), FImages->Height());
  const QString caption = FShowCaption ? text() : QString();
  const QFontMetrics metrics(font());
  const QSize textSize = caption.isEmpty() ? QSize() : QSize(metrics.horizontalAdvance(caption), metrics.height());
  // The gap is added only between an icon and a caption; either one alone gets none.
  const int gap = !iconSize.isEmpty() && !textSize.isEmpty() ? ImageSpacing : 0;
  const bool stacked = FLayout == blGlyphTop || FLayout == blGlyphBottom;
  const bool iconFirst = FLayout == blGlyphTop || FLayout == blGlyphLeft;
  const QSize total = stacked ? QSize(std::max(iconSize.width(), textSize.width()), iconSize.height() + gap + textSize.height())
                              : QSize(iconSize.width() + gap + textSize.width(), std::max(iconSize.height(), textSize.height()));
  // Icon and caption are centred as one block. A 16 pixel icon and a 40 pixel caption side by side
  // take 16 + 2 + 40 = 58; in 100 pixels the icon starts at 21 and the caption at 21 + 16 + 2 =
  // 39.
  QPoint origin(ARect.left() + (ARect.width() - total.width()) / 2, ARect.top() + (ARect.height() - total.height()) / 2);
  if (FAlignLeft)
    origin.setX(ARect.left() + FGlyphMargin);
  QRect iconRect(origin, iconSize);
  QRect textRect(origin, textSize);
  if (stacked)
  {
    // One above the other, the two differ in width, so each is centred on its own unless the
    // content is aligned left. The vertical order follows iconFirst.
    iconRect.moveLeft(FAlignLeft ? origin.x() : ARect.left() + (ARect.width() - iconSize.width()) / 2);
    textRect.moveLeft(FAlignLeft ? origin.x() : ARect.left() + (ARect.width() - textSize.width()) / 2);
    (iconFirst ? textRect : iconRect).moveTop(origin.y() + (iconFirst ? iconSize.height() : textSize.height()) + gap);
  }
  else
  {
    // Side by side, each is centred in height on its own and the second one moves behind the
    // first.
    iconRect.moveTop(ARect.top() + (ARect.height() - iconSize.height()) / 2);
    textRect.moveTop(ARect.top() + (ARect.height() - textSize.height()) / 2);
    (iconFirst ? textRect : iconRect).moveLeft(origin.x() + (iconFirst ? iconSize.width() : textSize.width()) + gap);
  }
  if (!iconSize.isEmpty())
  {
    APainter.save();
    // The blend fades the icon alone; restore() brings back full opacity before the caption is
    // drawn.
    APainter.setOpacity((100 - FBlend) / 100.0);
    icon.paint(&APainter, iconRect, Qt::AlignCenter, isEnabled() ? QIcon::Normal : QIcon::Disabled);
    APainter.restore();
  }
  if (!textSize.isEmpty())
  {
    APainter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    // The offset shifts only the drawn text, downwards when positive; it plays no part in the
    // centring.
    APainter.drawText(textRect.translated(0, FTextOffset), Qt::AlignCenter | Qt::TextSingleLine, caption);
  }
}

// --- TButtonBarControl ----------------------------------------------------------

TButtonBarControl::TButtonBarControl(QWidget* AParent) : TButtonBarSpeedButton(AParent)
{
  SetSkinSection(*this, QStringLiteral("TOOLBUTTON"));
}

TColor TButtonBarControl::ArrowColor() const
{
  // Decided at each paint, so the colour that was set returns by itself when the control is
  // enabled again.
  return isEnabled() ? FArrowColor : TColor(0x808080);
}

void TButtonBarControl::SetArrowColor(TColor AValue)
{
  FArrowColor = AValue;
  update();
}

void TButtonBarControl::SetDropdownButtonVisible(bool AValue)
{
  FDropdownButtonVisible = AValue;
  update();
}

void TButtonBarControl::SetDropdownButtonWidth(int AValue)
{
  FDropdownButtonWidth = AValue;
  update();
}

void TButtonBarControl::SetStyle(TButtonBarControlStyle AValue)
{
  FStyle = AValue;
  update();
}

void TButtonBarControl::mousePressEvent(QMouseEvent* AEvent)
{
  // Goes up to the nearest bar and focuses its button panel. A walk is needed because a button
  // lies directly in that panel, but the parts of a split button lie one sub-panel deeper. With
  // opIgnoreFocus the bar sets FIgnoreFocus and the focus stays where it was.
  if (!FIgnoreFocus)
    for (QWidget* owner = parentWidget(); owner; owner = owner->parentWidget())
      if (auto* bar = dynamic_cast<TButtonBar*>(owner))
      {
        if (TButtonBarPanel* panel = bar->ButtonPanel(); panel && panel->isEnabled() && panel->isVisible())
          panel->setFocus(Qt::MouseFocusReason);
        break;
      }
  // The press opens the menu when the control has an arrow, or when a click would have nothing
  // else to do. A button with a handler and no arrow is clicked as usual. Other mouse buttons and
  // presses on a disabled control go to the base class.
  const bool menuPress = AEvent->button() == Qt::LeftButton && isEnabled() && FDropdownMenu &&
                         (FDropdownButtonVisible || !(HasClickHandler && HasClickHandler()));
  if (!menuPress)
  {
    TButtonBarSpeedButton::mousePressEvent(AEvent);
    return;
  }
  AEvent->accept();
  // The press that closes the menu comes back to the control: it opens nothing.
  if (FSkipDropdown)
    FSkipDropdown = false;
  else
    DropDown();
}

void TButtonBarControl::DropDown()
{
  // Set before the menu's own event loop starts, so a press that arrives while the menu is still
  // closing already finds it.
  FSkipDropdown = true;
  // Runs before the menu is shown, so the handler can still change the menu's contents.
  if (OnBeforeMenuDropdown)
    OnBeforeMenuDropdown(*this);
  // The arrow part of a split button opens the menu under the main button, so that it lines up
  // with the whole button and not with the narrow arrow.
  const QWidget* anchor = FMainControl ? static_cast<QWidget*>(FMainControl.data()) : this;
  // exec() runs an event loop in which a chosen command may rebuild the bar and delete this
  // control. After it no member may be touched until the pointer has been checked.
  const QPointer<TButtonBarControl> self(this);
  FDropdownMenu->exec(anchor->mapToGlobal(QPoint(0, anchor->height())));
  if (!self)
    return;
  // The menu held the mouse, so the control may not have heard that the pointer left. Clearing the
  // attribute takes away a hover look that would otherwise stay.
  setAttribute(Qt::WA_UnderMouse, false);
  update();
  // With the pointer over the control the flag stays set and the next press uses it up. Anywhere
  // else it is cleared, so the next press opens the menu at once.
  FSkipDropdown = rect().contains(mapFromGlobal(QCursor::pos()));
}

void TButtonBarControl::mouseMoveEvent(QMouseEvent* AEvent)
{
  TButtonBarSpeedButton::mouseMoveEvent(AEvent);
  if (OnMouseMove)
    OnMouseMove(AEvent->position().toPoint());
}

void TButtonBarControl::enterEvent(QEnterEvent* AEvent)
{
  TButtonBarSpeedButton::enterEvent(AEvent);
  if (OnMouseEnter)
    OnMouseEnter();
}

void TButtonBarControl::leaveEvent(QEvent* AEvent)
{
  TButtonBarSpeedButton::leaveEvent(AEvent);
  if (OnMouseLeave)
    OnMouseLeave();
}

void TButtonBarControl::paintEvent(QPaintEvent*)
{
  QStylePainter painter(this);
  // A divider is a single line and gets no button frame. It stops GlyphMargin() pixels short of
  // both ends, which ApplyDivider sets to 4 scaled.
  if (FStyle == csHorizontalDivider || FStyle == csVerticalDivider)
  {
    painter.setPen(palette().color(QPalette::Mid));
    const QPoint c = rect().center();
    if (FStyle == csVerticalDivider)
      painter.drawLine(c.x(), GlyphMargin(), c.x(), height() - 1 - GlyphMargin());
    else
      painter.drawLine(GlyphMargin(), c.y(), width() - 1 - GlyphMargin(), c.y());
    return;
  }
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // Text, icon and the style's own menu arrow are taken out of the option, so the style paints
  // only the button's frame and background. DrawContent and PaintArrow add the rest in the bar's
  // own layout; otherwise they would appear twice.
  option.text.clear();
  option.icon = QIcon();
  option.features = QStyleOptionToolButton::None;
  painter.drawComplexControl(QStyle::CC_ToolButton, option);
  // The arrow part of a split button shows nothing but its arrow, centred in the whole control.
  if (FStyle == csDropdown)
  {
    PaintArrow(painter, rect());
    return;
  }
  QRect content = rect();
  if (FDropdownButtonVisible)
  {
    // The arrow takes the right end and the content is centred in what is left: at a width of 60
    // and an arrow of 15, the arrow starts at 45 and the content ends at pixel 44.
    const QRect arrow(width() - FDropdownButtonWidth, 0, FDropdownButtonWidth, height());
    content.setRight(arrow.left() - 1);
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawLine(arrow.left(), 4, arrow.left(), height() - 5);
    PaintArrow(painter, arrow);
  }
  DrawContent(painter, content);
  // Painted last, so the badge lies over the icon and the caption.
  PaintCounter(painter);
}

void TButtonBarControl::PaintArrow(QPainter& APainter, const QRect& ARect)
{
  QStyleOption option;
  option.initFrom(this);
  // The arrow is square and at most 9 pixels, smaller where the control leaves less room.
  const int size = std::min({ARect.width(), ARect.height(), 9});
  option.rect = QRect(0, 0, size, size);
  option.rect.moveCenter(ARect.center());
  const QColor color = ColorToQColor(ArrowColor());
  // Set for both roles because styles differ in which one they take the arrow's colour from.
  option.palette.setColor(QPalette::ButtonText, color);
  option.palette.setColor(QPalette::WindowText, color);
  style()->drawPrimitive(QStyle::PE_IndicatorArrowDown, &option, &APainter, this);
}

void TButtonBarControl::PaintCounter(QPainter& APainter)
{
  if (!FCounter.Visible())
    return;
  QFont counterFont = font();
  counterFont.setPointSize(FCounter.FontSize());
  const QFontMetrics metrics(counterFont);
  const QString number = QString::number(FCounter.Value());
  const int height = metrics.height();
  // Never narrower than high, so a single digit sits in a circle and a longer number in a pill. At
  // a height of 12, a number 21 wide gives max(12, 21 + 6) = 27.
  const int width = std::max(height, metrics.horizontalAdvance(number) + height / 2);
  // In the top right corner, with one pixel left free at the top and at the right.
  const QRect badge(this->width() - width - 1, 1, width, height);
  APainter.save();
  APainter.setRenderHint(QPainter::Antialiasing);
  APainter.setPen(Qt::NoPen);
  APainter.setBrush(ColorToQColor(FCounter.Value() == 0 ? FCounter.Colors().Zero : FCounter.Colors().Other));
  APainter.drawRoundedRect(badge, height / 2.0, height / 2.0);
  APainter.setPen(Qt::white);
  APainter.setFont(counterFont);
  APainter.drawText(badge, Qt::AlignCenter, number);
  APainter.restore();
}

// --- TButtonBarPageScroller -----------------------------------------------------

TButtonBarPageScroller::TButtonBarPageScroller(QWidget* AParent) : QFrame(AParent)
{
  FScrollBack = new QToolButton(this);
  FScrollForward = new QToolButton(this);
  for (QToolButton* button : {FScrollBack, FScrollForward})
  {
    // Holding an arrow down keeps scrolling, one ScrollStep at each repeat.
    button->setAutoRepeat(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->hide();
  }
  // The step may aim beyond either end, since SetPosition clamps it.
  connect(FScrollBack, &QToolButton::clicked, this, [this] { SetPosition(FPosition - ScrollStep); });
  connect(FScrollForward, &QToolButton::clicked, this, [this] { SetPosition(FPosition + ScrollStep); });
  // Comes last because it sets the arrow types of both buttons and places them.
  SetOrientation(soHorizontal);
}

void TButtonBarPageScroller::SetOrientation(TPageScrollerOrientation AValue)
{
  FOrientation = AValue;
  FScrollBack->setArrowType(AValue == soHorizontal ? Qt::LeftArrow : Qt::UpArrow);
  FScrollForward->setArrowType(AValue == soHorizontal ? Qt::RightArrow : Qt::DownArrow);
  UpdateScroll();
}

void TButtonBarPageScroller::SetControl(QWidget* AValue)
{
  FControl = AValue;
  if (AValue)
  {
    // Qt hides a widget when its parent changes, hence the show() after it.
    AValue->setParent(this);
    AValue->show();
  }
  FPosition = 0;
  UpdateScroll();
}

int TButtonBarPageScroller::Length(const QWidget& AWidget) const
{
  return FOrientation == soHorizontal ? AWidget.width() : AWidget.height();
}

void TButtonBarPageScroller::SetPosition(int AValue)
{
  // The furthest position shows the end of the control: a control of 500 in a scroller of 300
  // allows 0 to 200. One that fits allows only 0.
  FPosition = FControl ? std::clamp(AValue, 0, std::max(0, Length(*FControl) - Length(*this))) : 0;
  UpdateScroll();
}

void TButtonBarPageScroller::UpdateScroll()
{
  // Must run after any change of size, position or orientation. It brings the position back into
  // range, moves the control and shows an arrow only at an end where something is out of view.
  const bool scrolls = FControl && Length(*FControl) > Length(*this);
  if (FControl)
  {
    // Either length may have changed since the position was set: at 200, a control shortened to
    // 450 in a scroller of 300 is pulled back to 150.
    FPosition = std::clamp(FPosition, 0, std::max(0, Length(*FControl) - Length(*this)));
    FControl->move(FOrientation == soHorizontal ? QPoint(-FPosition, 0) : QPoint(0, -FPosition));
  }
  FScrollBack->setVisible(scrolls && FPosition > 0);
  FScrollForward->setVisible(scrolls && FControl && FPosition < Length(*FControl) - Length(*this));
  if (FOrientation == soHorizontal)
  {
    FScrollBack->setGeometry(0, 0, ScrollArrowSize, height());
    FScrollForward->setGeometry(width() - ScrollArrowSize, 0, ScrollArrowSize, height());
  }
  else
  {
    FScrollBack->setGeometry(0, 0, width(), ScrollArrowSize);
    FScrollForward->setGeometry(0, height() - ScrollArrowSize, width(), ScrollArrowSize);
  }
  // The arrows lie over the ends of the control and have to stay above it in the stacking order.
  FScrollBack->raise();
  FScrollForward->raise();
}

void TButtonBarPageScroller::resizeEvent(QResizeEvent* AEvent)
{
  QFrame::resizeEvent(AEvent);
  UpdateScroll();
}

void TButtonBarPageScroller::wheelEvent(QWheelEvent* AEvent)
{
  // Vertical movement comes first; a purely horizontal wheel scrolls as well, in both
  // orientations.
  const int delta = AEvent->angleDelta().y() != 0 ? AEvent->angleDelta().y() : AEvent->angleDelta().x();
  // A wheel notch is 120 units. Two notches down, -240, move the position 48 pixels forward.
  SetPosition(FPosition - delta / 120 * ScrollStep);
  AEvent->accept();
}

// --- TButtonBarItemActionLink ---------------------------------------------------

TButtonBarItemActionLink::TButtonBarItemActionLink(TButtonBarCollectionItem& AItem, TAction& AAction)
  : FItem(AItem), FAction(&AAction), FValues(Read(AAction))
{
  // The link is the receiver of the connection, so replacing or dropping it ends the item's
  // interest in the action.
  connect(&AAction, &QAction::changed, this, [this] { ActionChanged(); });
}

TButtonBarItemActionLink::TValues TButtonBarItemActionLink::Read(const TAction& AAction)
{
  return {AAction.text(), AAction.isChecked(), AAction.isEnabled(), AAction.GroupIndex(), AAction.Hint(),
          AAction.ImageIndex(), AAction.isVisible()};
}

void TButtonBarItemActionLink::ActionChanged()
{
  // The signal does not say which property changed, so the state kept from the last time is
  // compared with the present one. An item whose hint was set by hand to "A" keeps it when the
  // action goes from "B" to "C". Captions are compared after formatting, so with opFormatCaptions
  // "Open" still counts as the action's "&Open...".
  const TValues old = FValues;
  // Stored before the setters run, so that another change signalled meanwhile is compared with the
  // current state.
  FValues = Read(*FAction);
  // A setting follows the action while it still holds the action's former value.
  if (FValues.Caption != old.Caption && FItem.FormatCaption(FItem.Caption()) == FItem.FormatCaption(old.Caption))
    FItem.SetCaption(FValues.Caption);
  if (FValues.Checked != old.Checked && FItem.Checked() == old.Checked)
    FItem.SetChecked(FValues.Checked);
  if (FValues.Enabled != old.Enabled && FItem.Enabled() == old.Enabled)
    FItem.SetEnabled(FValues.Enabled);
  if (FValues.GroupIndex != old.GroupIndex && FItem.GroupIndex() == old.GroupIndex)
    FItem.SetGroupIndex(FValues.GroupIndex);
  if (FValues.Hint != old.Hint && FItem.Hint() == old.Hint)
    FItem.SetHint(FValues.Hint);
  if (FValues.ImageIndex != old.ImageIndex && FItem.ImageIndex() == old.ImageIndex)
    FItem.SetImageIndex(FValues.ImageIndex);
  if (FValues.Visible != old.Visible && FItem.Visible() == old.Visible)
    FItem.SetVisible(FValues.Visible);
}

// --- TButtonBarCollectionItem ---------------------------------------------------

TButtonBarCollectionItem::TButtonBarCollectionItem(TButtonBarCollection& ACollection) : FCollection(ACollection)
{
  FCounter.OnChange = [this](TPersistent*) { CounterChanged(); };
  FDropdown.OnChange = [this](TPersistent*) { DropdownChanged(); };
}

TButtonBarCollectionItem::~TButtonBarCollectionItem()
{
  // The parts go before the sub-panel that holds them. The other way round, Qt would already have
  // deleted them together with their parent.
  delete FDropdownButton;
  delete FButton;
  delete FButtonPanel;
}

TButtonBar* TButtonBarCollectionItem::Bar() const
{
  return &FCollection.Owner();
}

int TButtonBarCollectionItem::Index() const
{
  return FCollection.IndexOf(*this);
}

void TButtonBarCollectionItem::SetIndex(int AValue)
{
  FCollection.Move(Index(), AValue);
  // Only the order has changed, so the existing controls are laid out again and none is rebuilt.
  Bar()->ArrangeButtons();
}

template <typename T>
void TButtonBarCollectionItem::Set(T& AField, const T& AValue)
{
  // Shared by the plain setters: the bar is bothered only when StoreChanged reports a change.
  if (StoreChanged(AField, AValue))
    Changed();
}

void TButtonBarCollectionItem::Changed()
{
  Bar()->ApplyItem(*this);
}

TAction* TButtonBarCollectionItem::Action() const
{
  return FActionLink ? FActionLink->Action() : nullptr;
}

void TButtonBarCollectionItem::SetAction(TAction* AValue)
{
  // Setting the same action again must not overwrite a caption or state the item has been given
  // since.
  if (Action() == AValue)
    return;
  // The old link is dropped first, so the former action no longer reaches the item.
  FActionLink.reset();
  if (AValue)
  {
    FActionLink = std::make_unique<TButtonBarItemActionLink>(*this, *AValue);
    QObject::connect(AValue, &QObject::destroyed, FActionLink.get(), [this] {
      // The link goes after the signal that reaches it.
      FActionLink.release()->deleteLater();
      // Action() is null by now, so the bar updates the button without reading the action that is
      // being destroyed.
      Changed();
    });
    // Caption, enabled state and visibility are always taken from the action. Name, group, image
    // and hint are filled in only where the item has none of its own yet.
    SetCaption(AValue->text());
    if (FName.isEmpty())
    {
      QString name = AValue->objectName();
      // The first "Action" is cut out of the object name: "ActionCopy" gives "Copy" and
      // "FileOpenAction" gives "FileOpen". SetName refuses a name that is already taken, and its
      // exception then leaves this method.
      if (const qsizetype at = name.indexOf(QLatin1String("Action")); at >= 0)
        name.remove(at, 6);
      SetName(name);
    }
    SetEnabled(AValue->isEnabled());
    if (FGroupIndex == 0)
      SetGroupIndex(AValue->GroupIndex());
    if (FImageIndex == -1)
      SetImageIndex(AValue->ImageIndex());
    if (FHint.isEmpty())
      SetHint(AValue->Hint());
    SetVisible(AValue->isVisible());
  }
  Changed();
}

void TButtonBarCollectionItem::SetAllowAllUp(bool AValue) { Set(FAllowAllUp, AValue); }
void TButtonBarCollectionItem::SetCaption(const QString& AValue) { Set(FCaption, AValue); }
void TButtonBarCollectionItem::SetChecked(bool AValue) { Set(FChecked, AValue); }
void TButtonBarCollectionItem::SetCursor(int AValue) { Set(FCursor, AValue); }
void TButtonBarCollectionItem::SetDown(bool AValue) { Set(FDown, AValue); }
void TButtonBarCollectionItem::SetEnabled(bool AValue) { Set(FEnabled, AValue); }
void TButtonBarCollectionItem::SetFlat(bool AValue) { Set(FFlat, AValue); }
void TButtonBarCollectionItem::SetGroupIndex(int AValue) { Set(FGroupIndex, AValue); }
void TButtonBarCollectionItem::SetHint(const QString& AValue) { Set(FHint, AValue); }
void TButtonBarCollectionItem::SetImageIndex(int AValue) { Set(FImageIndex, AValue); }
void TButtonBarCollectionItem::SetLayout(TButtonLayout AValue) { Set(FLayout, AValue); }
void TButtonBarCollectionItem::SetBlend(int AValue) { Set(FBlend, AValue); }
void TButtonBarCollectionItem::SetDisabledGlyphKind(const TDisabledGlyphKinds& AValue) { Set(FDisabledGlyphKind, AValue); }
void TButtonBarCollectionItem::SetReflected(bool AValue) { Set(FReflected, AValue); }
void TButtonBarCollectionItem::SetTextOffset(int AValue) { Set(FTextOffset, AValue); }

void TButtonBarCollectionItem::SetDropdownMenu(QMenu* AValue)
{
  if (FDropdownMenu == AValue)
    return;
  FDropdownMenu = AValue;
  Changed();
}

void TButtonBarCollectionItem::SetStyle(TButtonBarItemStyle AValue)
{
  if (!StoreChanged(FStyle, AValue))
    return;
  Changed();
  // Which dividers show depends on their neighbours, and ApplyItem arranges by itself only when
  // the item's own control or size changes.
  Bar()->ArrangeButtons();
}

void TButtonBarCollectionItem::SetVisible(bool AValue)
{
  if (!StoreChanged(FVisible, AValue))
    return;
  Changed();
  // Hiding a button leaves its size as it was, so ApplyItem would not close the gap.
  Bar()->ArrangeButtons();
}

void TButtonBarCollectionItem::SetName(const QString& AValue)
{
  const QString name = AValue.trimmed();
  // Only a named button has to be unique, without regard to case. Dividers and unnamed items may
  // repeat.
  if (!name.isEmpty() && FStyle == stButton && FCollection.DoesNameExist(name))
    throw EButtonBarException(QStringLiteral("String list does not allow duplicates"));
  FName = name;
}

void TButtonBarCollectionItem::CounterChanged()
{
  if (OnCounterChanged)
  {
    // The handler may choose another image for the new value. The result is stored directly and
    // not through SetImageIndex, so the single Changed() below updates the button once.
    int imageIndex = FImageIndex;
    OnCounterChanged(*this, FCounter.Value(), imageIndex);
    FImageIndex = imageIndex;
  }
  Changed();
}

void TButtonBarCollectionItem::DropdownChanged()
{
  Changed();
  // The arrow's visibility can change the width of the item and so the place of those after it.
  Bar()->ArrangeButtons();
}

QString TButtonBarCollectionItem::DisplayName() const
{
  if (FStyle == stDivider)
    return QString(10, QLatin1Char('-'));
  return FName.isEmpty() ? QStringLiteral("(unnamed)") : FName;
}

void TButtonBarCollectionItem::Assign(const TButtonBarCollectionItem& ASource)
{
  // Holds the bar back while the fields are half copied; EndUpdate rebuilds once, or leaves it to
  // an outer update such as the collection's Assign.
  FCollection.BeginUpdate();
  // Comes first because it sets caption, name, hint, image and more from the action; the source's
  // own values then replace them.
  SetAction(ASource.Action());
  FAllowAllUp = ASource.FAllowAllUp;
  FCaption = ASource.FCaption;
  // The counter's notice may run this item's handler, which can change the image. FImageIndex is
  // copied further down, so the source's image wins.
  FCounter.Assign(ASource.FCounter);
  FCursor = ASource.FCursor;
  FDown = ASource.FDown;
  FDropdown.Assign(ASource.FDropdown);
  FDropdownMenu = ASource.FDropdownMenu;
  FEnabled = ASource.FEnabled;
  FFlat = ASource.FFlat;
  FGroupIndex = ASource.FGroupIndex;
  FHint = ASource.FHint;
  FImageIndex = ASource.FImageIndex;
  FLayout = ASource.FLayout;
  FStyle = ASource.FStyle;
  // The source's name as it is: the action may just have given this item the same.
  FName = ASource.FName;
  FTag = ASource.FTag;
  FVisible = ASource.FVisible;
  OnClick = ASource.OnClick;
  OnCounterChanged = ASource.OnCounterChanged;
  OnMouseEnter = ASource.OnMouseEnter;
  OnMouseLeave = ASource.OnMouseLeave;
  OnMouseMove = ASource.OnMouseMove;
  FBlend = ASource.FBlend;
  FDisabledGlyphKind = ASource.FDisabledGlyphKind;
  FReflected = ASource.FReflected;
  FTextOffset = ASource.FTextOffset;
  FCollection.EndUpdate();
}

QString TButtonBarCollectionItem::FormatCaption(const QString& AText) const
{
  const TButtonBar& bar = *Bar();
  return bar.Options().Contains(opFormatCaptions) ? bar.FormatButtonCaption(AText) : AText;
}

void TButtonBarCollectionItem::Click()
{
  // The item's own handler replaces the action: with OnClick set the action is not triggered as
  // well.
  if (OnClick)
    OnClick(*this);
  else if (TAction* action = Action())
    action->trigger();
}

bool TButtonBarCollectionItem::HasClickHandler() const
{
  const TAction* action = Action();
  // The empty placeholder counts as a handler here. Where the difference matters, ApplySplit asks
  // HasRealHandler in addition.
  return OnClick || (action && action->OnExecute);
}

// --- TButtonBarCollection -------------------------------------------------------

TButtonBarCollection::~TButtonBarCollection()
{
  // The raised count keeps the bar from applying or arranging items while they are being
  // destroyed.
  ++FUpdateCount;
  FItems.clear();
}

TButtonBarCollectionItem& TButtonBarCollection::Items(int AIndex) const
{
  // Delete and Move rely on this exception for their own range check.
  if (AIndex < 0 || AIndex >= Count())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  return *FItems[size_t(AIndex)];
}

int TButtonBarCollection::IndexOf(const TButtonBarCollectionItem& AItem) const
{
  const auto found = std::find_if(FItems.begin(), FItems.end(), [&](const auto& AEntry) { return AEntry.get() == &AItem; });
  return found == FItems.end() ? -1 : int(found - FItems.begin());
}

TButtonBarCollectionItem& TButtonBarCollection::Add()
{
  return Insert(Count());
}

TButtonBarCollectionItem& TButtonBarCollection::Insert(int AIndex)
{
  if (AIndex < 0 || AIndex > Count())
    throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
  BeginUpdate();
  // The list holds pointers, so an item keeps its address when others are inserted, removed or
  // moved. The handlers set in CreateButton depend on that.
  auto& item = *FItems.insert(FItems.begin() + AIndex, std::make_unique<TButtonBarCollectionItem>(*this));
  EndUpdate();
  return *item;
}

void TButtonBarCollection::Delete(int AIndex)
{
  // Called only for its range check, which throws before anything has changed.
  Items(AIndex);
  BeginUpdate();
  FItems.erase(FItems.begin() + AIndex);
  EndUpdate();
}

void TButtonBarCollection::Clear()
{
  BeginUpdate();
  FItems.clear();
  EndUpdate();
}

void TButtonBarCollection::Move(int AFrom, int ATo)
{
  Items(AFrom);
  // The target is the index the item has afterwards: moving 0 to 2 in A, B, C takes A out and
  // inserts it behind C, giving B, C, A. A target outside the list goes to the nearest end. The
  // caller has to arrange the bar.
  ATo = std::clamp(ATo, 0, Count() - 1);
  auto item = std::move(FItems[size_t(AFrom)]);
  FItems.erase(FItems.begin() + AFrom);
  FItems.insert(FItems.begin() + ATo, std::move(item));
}

void TButtonBarCollection::Assign(const TButtonBarCollection& ASource)
{
  // Each item's Assign opens and closes an update of its own; within this one they only raise and
  // lower the count, and the bar is rebuilt once at the end.
  BeginUpdate();
  FItems.clear();
  for (int i = 0; i < ASource.Count(); ++i)
    FItems.push_back(std::make_unique<TButtonBarCollectionItem>(*this));
  for (int i = 0; i < Count(); ++i)
    FItems[size_t(i)]->Assign(*ASource.FItems[size_t(i)]);
  EndUpdate();
}

bool TButtonBarCollection::DoesNameExist(const QString& AName) const
{
  return std::any_of(FItems.begin(), FItems.end(),
                     [&](const auto& AItem) { return AItem->Name().compare(AName, Qt::CaseInsensitive) == 0; });
}

void TButtonBarCollection::EndUpdate()
{
  // Updates nest: from 2 to 1 nothing happens, from 1 to 0 the bar is rebuilt. A call without a
  // matching BeginUpdate is ignored.
  if (FUpdateCount > 0 && --FUpdateCount == 0)
    FOwner.RebuildButtons();
}

// --- TButtonBar -----------------------------------------------------------------

TButtonBar::TButtonBar(QWidget* AParent) : TButtonBarPageScroller(AParent), FItems(*this)
{
  FDefaults.OnChange = [this](TPersistent*) { RebuildButtons(); };
  QFont small = font();
  small.setPointSize(7);
  setFont(small);
  SetBarSize(40);
}

TButtonBar::~TButtonBar()
{
  // Both guards are needed: ArrangeButtons asks only for a running update, setVisible only for
  // FDestroying. The items are destroyed after this body and must not bring the bar to work again.
  FDestroying = true;
  FItems.BeginUpdate();
}

int TButtonBar::Scaled(int AValue) const
{
  return TSkinManager::ScaleByDefault(AValue);
}

void TButtonBar::SetImages(TCustomImageList* AValue)
{
  FImages = AValue;
  // Handed straight to the controls that exist; those made later receive the list in ApplyCommon.
  for (int i = 0; i < FItems.Count(); ++i)
    if (TButtonBarControl* button = FItems.Items(i).Button())
      button->SetImages(AValue);
}

void TButtonBar::SetOptions(const TButtonBarOptions& AValue)
{
  if (FOptions == AValue)
    return;
  FOptions = AValue;
  RebuildButtons();
}

void TButtonBar::SetAutoSize(bool AValue)
{
  FAutoSize = AValue;
  AdjustBarSize();
}

void TButtonBar::SetAlign(TAlign AValue)
{
  FAlign = AValue;
  AdjustBarSize();
}

void TButtonBar::SetAlignWithMargins(bool AValue, const QMargins& AMargins)
{
  FAlignWithMargins = AValue;
  FBarMargins = AMargins;
}

int TButtonBar::BarSize() const
{
  return Horizontal() ? height() : width();
}

void TButtonBar::SetBarSize(int AValue)
{
  // Fixes only the size across the bar, the height of a horizontal one and the width of a vertical
  // one. The length stays free.
  if (Horizontal())
    setFixedHeight(AValue);
  else
    setFixedWidth(AValue);
}

TButtonBarCollectionItem* TButtonBar::FindItemByName(const QString& AName) const
{
  for (int i = 0; i < FItems.Count(); ++i)
    if (FItems.Items(i).Name().compare(AName, Qt::CaseInsensitive) == 0)
      return &FItems.Items(i);
  return nullptr;
}

TButtonBarCollectionItem& TButtonBar::GetItemByName(const QString& AName) const
{
  // For names that must exist; FindItemByName answers null where a missing item is acceptable.
  if (TButtonBarCollectionItem* item = FindItemByName(AName))
    return *item;
  throw EButtonBarException(QStringLiteral("No item found with name \"%1\"").arg(AName));
}

void TButtonBar::HideButtons(const QStringList& ANames)
{
  FItems.BeginUpdate();
  for (int i = 0; i < FItems.Count(); ++i)
  {
    TButtonBarCollectionItem& item = FItems.Items(i);
    if (ANames.contains(item.Name(), Qt::CaseInsensitive))
    {
      // The action goes first. With the link in place, an action hidden and shown again would
      // change from the hidden state the item also has, and the item would follow it back into
      // view.
      item.SetAction(nullptr);
      item.SetVisible(false);
    }
  }
  FItems.EndUpdate();
}

QString TButtonBar::FormatButtonCaption(const QString& ACaption) const
{
  // Removes every "&" and every "...": "&Open..." becomes "Open".
  return QString(ACaption).remove(QLatin1Char('&')).remove(QStringLiteral("..."));
}

void TButtonBar::RebuildButtons()
{
  if (FItems.Updating() || FDestroying)
    return;
  // The panel is made on first use, and again after an empty bar has deleted it. SetControl makes
  // it the child that the scroller moves.
  if (!FButtonPanel)
  {
    FButtonPanel = new TButtonBarPanel;
    FButtonPanel->setFocusPolicy(Qt::ClickFocus);
    SetControl(FButtonPanel);
  }
  if (FItems.Count() == 0)
  {
    delete FButtonPanel;
    update();
    return;
  }
  setUpdatesEnabled(false);
  // Only the size across is taken from the bar; the length follows from the items in
  // ArrangeButtons.
  if (Horizontal())
    FButtonPanel->resize(FButtonPanel->width(), height());
  else
    FButtonPanel->resize(width(), FButtonPanel->height());
  // Keeps ApplyItem from arranging the whole bar after each item; the one call below does it for
  // all of them.
  FRebuilding = true;
  for (int i = 0; i < FItems.Count(); ++i)
    ApplyItem(FItems.Items(i));
  FRebuilding = false;
  ArrangeButtons();
  // Has to follow ArrangeButtons, since it reads the positions given there.
  if (FAutoSize)
    AdjustBarSize();
  setUpdatesEnabled(true);
}

void TButtonBar::CreateButton(TButtonBarCollectionItem& AItem)
{
  auto* button = new TButtonBarControl(FButtonPanel);
  AItem.FButton = button;
  // The handlers keep a plain pointer to the item. It stays valid because the item deletes its
  // button in its destructor.
  TButtonBarCollectionItem* item = &AItem;
  connect(button, &QToolButton::clicked, this, [item] { item->Click(); });
  button->HasClickHandler = [item] { return item->HasClickHandler(); };
  // The item's handler is looked up when the event comes, so one assigned later works without a
  // rebuild.
  button->OnMouseEnter = [item] {
    if (item->OnMouseEnter)
      item->OnMouseEnter(*item);
  };
  button->OnMouseLeave = [item] {
    if (item->OnMouseLeave)
      item->OnMouseLeave(*item);
  };
  button->OnMouseMove = [item](const QPoint& APos) {
    if (item->OnMouseMove)
      item->OnMouseMove(*item, APos);
  };
}

void TButtonBar::ApplyItem(TButtonBarCollectionItem& AItem)
{
  if (FItems.Updating() || FDestroying)
    return;
  // Without a panel there is no parent for the button. RebuildButtons makes it and applies all
  // items, this one included.
  if (!FButtonPanel)
  {
    RebuildButtons();
    return;
  }
  if (!AItem.FButton)
    CreateButton(AItem);
  TButtonBarControl& button = *AItem.FButton;
  // Control and size are noted before the changes, to see at the end whether the item has to be
  // arranged again.
  const QWidget* placed = PlacedControl(AItem);
  const QSize oldSize = placed ? placed->size() : QSize();
  ApplyCommon(AItem, button);
  if (AItem.Style() == stDivider)
  {
    // A divider is a single control; the sub-panel and arrow it may have from its time as a button
    // go.
    FreeSplit(AItem);
    ApplyDivider(button);
  }
  else
  {
    button.SetImageIndex(AItem.ImageIndex());
    button.SetLayout(AItem.Layout());
    button.setFont(font());
    button.SetDropdownMenu(AItem.DropdownMenu());
    // Main control, style and margins are set back because the same control may have served as a
    // divider before.
    button.SetMainControl(nullptr);
    button.SetStyle(csButton);
    button.SetAlignWithMargins(false);
    button.SetBlend(AItem.Blend());
    button.SetDisabledGlyphKind(AItem.DisabledGlyphKind());
    button.SetReflected(AItem.Reflected());
    // The split comes before the size: the width depends on whether the arrow is drawn in the
    // button or is a control of its own.
    ApplySplit(AItem, button);
    ApplySize(AItem, button);
  }
  button.setVisible(AItem.Visible());
  button.update();
  // The buttons after it move when it changes its size.
  if (!FRebuilding && (PlacedControl(AItem) != placed || PlacedControl(AItem)->size() != oldSize))
    ArrangeButtons();
}

void TButtonBar::ApplyCommon(TButtonBarCollectionItem& AItem, TButtonBarControl& AButton)
{
  const bool captions = FOptions.Contains(opShowCaptions);
  AButton.SetImages(FImages);
  AButton.SetAllowAllUp(AItem.AllowAllUp());
  // The hand is the one cursor number that is translated; with any other the button shows its
  // parent's cursor.
  if (AItem.Cursor() == crHandPoint)
    AButton.setCursor(Qt::PointingHandCursor);
  else
    AButton.unsetCursor();
  AButton.setEnabled(AItem.Enabled());
  AButton.SetFlat(AItem.Flat());
  // Has to come before SetDown, which presses only a button that belongs to a group.
  AButton.SetGroupIndex(AItem.GroupIndex());
  AButton.SetDown(AItem.Down() || AItem.Checked());
  AButton.SetIgnoreFocus(FOptions.Contains(opIgnoreFocus));
  AButton.OnBeforeMenuDropdown = [this](TButtonBarControl& ASender) {
    if (OnBeforeMenuDropdown)
      OnBeforeMenuDropdown(ASender);
  };
  // An item's offset of 0 or less means that the bar's default applies.
  AButton.SetTextOffset(Scaled(AItem.TextOffset() > 0 ? AItem.TextOffset() : FDefaults.TextOffset()));
  AButton.SetShowCaption(captions);
  AButton.SetAlignLeft(AItem.Layout() == blGlyphLeft);
  AButton.SetGlyphMargin(AItem.Layout() == blGlyphLeft ? Scaled(3) : 0);
  QString hint;
  const TAction* action = AItem.Action();
  // A hint is left out when it would only repeat the caption on the button. It stays if captions
  // are off, if it differs from the caption or if the action has a shortcut.
  if (FOptions.Contains(opShowHints) &&
      (!captions || AItem.Hint() != AItem.Caption() || (action && !action->shortcut().isEmpty())))
    hint = AItem.Hint();
  AButton.setToolTip(hint);
  // The button keeps its own copy of the counter, which it reads when it paints.
  AButton.Counter().Assign(AItem.Counter());
  AButton.setText(AItem.Style() == stDivider || !captions ? QString() : AItem.FormatCaption(AItem.Caption()));
}

void TButtonBar::ApplyDivider(TButtonBarControl& AButton)
{
  // Makes ArrangeButtons leave the control's margins free around the divider; buttons get none.
  AButton.SetAlignWithMargins(true);
  AButton.SetGlyphMargin(Scaled(4));
  if (Horizontal())
  {
    // The line runs across the bar, so it is vertical in a horizontal one. DividerSize is the
    // control's length along the bar, not the thickness of the line.
    AButton.SetStyle(csVerticalDivider);
    AButton.resize(Scaled(FDefaults.DividerSize()), AButton.height());
  }
  else
  {
    AButton.SetStyle(csHorizontalDivider);
    AButton.resize(AButton.width(), Scaled(FDefaults.DividerSize()));
  }
  AButton.SetDropdownButtonVisible(false);
}

void TButtonBar::ApplySplit(TButtonBarCollectionItem& AItem, TButtonBarControl& AButton)
{
  TAction* action = AItem.Action();
  const bool menu = AItem.Visible() && AItem.Dropdown().Visible() && AItem.DropdownMenu();
  // The item is split when both a click and the menu have something to do: the main part runs the
  // action and a separate arrow opens the menu. An action that holds only the empty placeholder
  // leaves the button whole.
  if (menu && AItem.HasClickHandler() && action && HasRealHandler(*action))
  {
    if (!AItem.FButtonPanel)
    {
      AItem.FButtonPanel = new TButtonBarPanel(FButtonPanel);
      // Changing the parent hides the button; ApplyItem shows it again at its end.
      AButton.setParent(AItem.FButtonPanel);
      AItem.FButtonPanel->show();
    }
    if (!AItem.FDropdownButton)
      AItem.FDropdownButton = new TButtonBarControl(AItem.FButtonPanel);
  }
  else
    FreeSplit(AItem);
  if (menu && action && !action->OnExecute)
    action->OnExecute = TEmptyExecute{};

  TButtonBarControl* arrow = AItem.FDropdownButton;
  // The arrow is drawn inside the button only when no separate arrow control exists, so there are
  // never two.
  AButton.SetDropdownButtonVisible(AItem.Dropdown().Visible() && !arrow);
  AButton.SetDropdownButtonWidth(Scaled(AItem.Dropdown().ButtonWidth()));
  if (!arrow)
    return;
  arrow->SetStyle(csDropdown);
  // The arrow control has no click handler of its own; this setting makes every left press on it
  // open the menu.
  arrow->SetDropdownButtonVisible(true);
  arrow->SetFlat(AItem.Flat());
  arrow->SetDropdownMenu(AItem.DropdownMenu());
  arrow->resize(Scaled(AItem.Dropdown().ButtonWidth()), arrow->height());
  arrow->setToolTip(AItem.Dropdown().Hint());
  arrow->setVisible(AItem.Dropdown().Visible() && AItem.Visible());
  arrow->setEnabled(AItem.Enabled());
  arrow->SetMainControl(&AButton);
  arrow->OnBeforeMenuDropdown = AButton.OnBeforeMenuDropdown;
}

void TButtonBar::FreeSplit(TButtonBarCollectionItem& AItem)
{
  delete AItem.FDropdownButton;
  if (AItem.FButtonPanel)
  {
    // The button is moved back to the bar's panel first, or it would be deleted along with the
    // sub-panel. ApplyItem makes it visible again.
    if (AItem.FButton)
      AItem.FButton->setParent(FButtonPanel);
    delete AItem.FButtonPanel;
  }
}

int TButtonBar::CaptionWidth(const TButtonBarControl& AButton) const
{
  return QFontMetrics(font()).horizontalAdvance(AButton.text());
}

void TButtonBar::ApplySize(TButtonBarCollectionItem& AItem, TButtonBarControl& AButton)
{
  const int buttonSize = Scaled(FDefaults.ButtonSize());
  const int arrowWidth = Scaled(AItem.Dropdown().ButtonWidth());
  // In a vertical bar only the height is set here; ArrangeButtons stretches the width to the bar.
  if (!Horizontal())
  {
    AButton.resize(AButton.width(), buttonSize);
    return;
  }
  int width = buttonSize;
  // At a button size of 24, a text margin of 4 and a caption of 50, the caption needs 58, so the
  // button becomes 58 wide, and 73 with an arrow of 15. Without captions the text is empty and the
  // button size applies.
  const int captionWidth = CaptionWidth(AButton) + 2 * Scaled(FDefaults.TextMargin());
  if (FOptions.Contains(opShowCaptions))
    width = std::max(width, captionWidth);
  if (AButton.DropdownButtonVisible() && AItem.DropdownMenu())
    width += arrowWidth;
  AButton.resize(width, AButton.height());
  // In a split item the arrow's width is added here and not above, because the button itself then
  // draws no arrow.
  if (AItem.FButtonPanel)
    AItem.FButtonPanel->resize(std::max(captionWidth, buttonSize) + arrowWidth, AButton.height());
}

void TButtonBar::LayOutSplit(const TButtonBarCollectionItem& AItem)
{
  // The button fills the sub-panel but for the arrow part at its right.
  const QSize size = AItem.ButtonPanel()->size();
  // A sub-panel of 73 with an arrow of 15 puts the arrow at 58 and leaves 0 to 57 to the button.
  const int arrow = AItem.DropdownButton() ? AItem.DropdownButton()->width() : 0;
  if (AItem.DropdownButton())
    AItem.DropdownButton()->setGeometry(size.width() - arrow, 0, arrow, size.height());
  if (AItem.Button())
    AItem.Button()->setGeometry(0, 0, size.width() - arrow, size.height());
}

QWidget* TButtonBar::PlacedControl(const TButtonBarCollectionItem& AItem) const
{
  // The widget that takes the item's place in the bar: the sub-panel of a split item, else the
  // button. It is null until ApplyItem has made the button.
  if (AItem.FButtonPanel)
    return AItem.FButtonPanel;
  return AItem.FButton;
}

void TButtonBar::ShowDividers()
{
  // The first pass shows a divider only if a visible button came since the one before, which hides
  // leading and doubled ones. The second goes back from the end and hides those behind the last
  // visible button. Of divider, A, divider, divider, B, divider only the first one after A
  // remains.
  bool buttonSince = false;
  for (int i = 0; i < FItems.Count(); ++i)
  {
    TButtonBarCollectionItem& item = FItems.Items(i);
    if (item.Style() == stDivider)
    {
      if (item.Button())
        item.Button()->setVisible(item.Visible() && buttonSince);
      buttonSince = false;
    }
    else if (item.Visible())
      buttonSince = true;
  }
  for (int i = FItems.Count() - 1; i >= 0; --i)
  {
    TButtonBarCollectionItem& item = FItems.Items(i);
    if (item.Style() == stButton && item.Visible())
      break;
    if (item.Style() == stDivider && item.Button())
      item.Button()->setVisible(false);
  }
}

void TButtonBar::ArrangeButtons()
{
  if (!FButtonPanel || FItems.Updating())
    return;
  setUpdatesEnabled(false);
  // Comes before the loop, because a hidden divider takes no room there.
  ShowDividers();
  const bool horizontal = Horizontal();
  const int across = horizontal ? FButtonPanel->height() : FButtonPanel->width();
  int position = 0;
  for (int i = 0; i < FItems.Count(); ++i)
  {
    const TButtonBarCollectionItem& item = FItems.Items(i);
    QWidget* control = PlacedControl(item);
    if (!control)
      continue;
    // Margins apply only to a control that stands alone in the bar and asks for them, which here
    // means the dividers. A sub-panel has none.
    const TButtonBarControl* button = item.ButtonPanel() ? nullptr : item.Button();
    const QMargins m = button && button->AlignWithMargins() ? button->Margins() : QMargins();
    if (horizontal)
      control->setGeometry(position + m.left(), m.top(), control->width(), across - m.top() - m.bottom());
    else
      control->setGeometry(m.left(), position + m.top(), across - m.left() - m.right(), control->height());
    // Needs the sub-panel's new size, so it follows setGeometry.
    if (item.ButtonPanel())
      LayOutSplit(item);
    // isHidden() asks whether the control itself was hidden. isVisible() would be false for all of
    // them while the bar is not on screen, and they would pile up at 0. A sub-panel exists only
    // for a visible item, so it always counts.
    if (item.ButtonPanel() || !control->isHidden())
      position += horizontal ? control->width() + m.left() + m.right() : control->height() + m.top() + m.bottom();
  }
  // The panel becomes as long as its contents; UpdateScroll then compares it with the bar and
  // shows the scroll arrows if it is longer.
  if (horizontal)
    FButtonPanel->resize(position, across);
  else
    FButtonPanel->resize(across, position);
  setUpdatesEnabled(true);
  UpdateScroll();
}

void TButtonBar::AdjustBarSize()
{
  // An aligned bar gets its size from its surroundings; only a free one fits itself to its
  // buttons.
  if (FItems.Count() == 0 || FAlign != alNone || !FButtonPanel)
    return;
  const QMargins m = BarMargins();
  if (Horizontal())
  {
    const QWidget* last = PlacedControl(FItems.Items(FItems.Count() - 1));
    // right() is the last pixel inside, hence the + 1. The last item's end is the length of the
    // contents.
    const int right = last ? last->geometry().right() + 1 : 0;
    SetBarSize(Scaled(FDefaults.ButtonSize()) + m.top() + m.bottom());
    resize(right + m.left() + m.right(), height());
    return;
  }
  int bottom = 0;
  int width = 0;
  for (int i = 0; i < FItems.Count(); ++i)
  {
    const TButtonBarCollectionItem& item = FItems.Items(i);
    const TButtonBarControl* button = item.Button();
    if (!button || button->isHidden())
      continue;
    const bool divider = item.Style() == stDivider;
    const QRect bounds = PlacedControl(item)->geometry();
    // The bar reaches down to the lowest control that is not hidden, its glyph margin and its own
    // bottom margin included; a divider's glyph margin counts twice.
    bottom = std::max(bottom, bounds.bottom() + 1 + button->GlyphMargin() + Scaled(button->Margins().bottom()) +
                                (divider ? button->GlyphMargin() : 0));
    const bool imageShown = FImages && item.ImageIndex() >= 0;
    // The widest button decides: a caption of 60, text margins of 4, an image of 16 and a separate
    // arrow of 15 make 60 + 8 + 16 + 15 = 99.
    width = std::max(width, CaptionWidth(*button) + 2 * Scaled(FDefaults.TextMargin()) +
                              (imageShown ? FImages->Width() : 0) +
                              (item.DropdownButton() ? Scaled(item.Dropdown().ButtonWidth()) : 0));
  }
  resize(width + m.left() + m.right(), bottom + m.top() + m.bottom());
  SetBarSize(width + m.left() + m.right());
}

void TButtonBar::setVisible(bool AVisible)
{
  // Acts only on a real change. A second hide would otherwise remember the size 0 that the first
  // one set, and the bar would come back without any.
  if (!FDestroying && AVisible != ControlVisible(*this))
  {
    if (!AVisible)
    {
      FRememberedSize = BarSize();
      SetBarSize(0);
    }
    else if (FRememberedSize > 0)
      SetBarSize(FRememberedSize);
  }
  TButtonBarPageScroller::setVisible(AVisible);
}

void TButtonBar::resizeEvent(QResizeEvent* AEvent)
{
  TButtonBarPageScroller::resizeEvent(AEvent);
  if (!FButtonPanel)
    return;
  // The panel follows the bar's size across, and ArrangeButtons stretches the controls to it. A
  // change of length reaches the scroll range through the UpdateScroll at its end.
  if (Horizontal())
    FButtonPanel->resize(FButtonPanel->width(), height());
  else
    FButtonPanel->resize(width(), FButtonPanel->height());
  ArrangeButtons();
}
