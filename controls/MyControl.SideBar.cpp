/*
 * Builds a column of tool buttons that take caption and state from their actions, with a toggle
 * button below them. SetOpened switches the width and the style of the buttons already there, and
 * AddAction reads FOpened to give a later button the same style. The images are characters painted
 * into pixmaps.
 */
#include "controls/MyControl.SideBar.h"

#include "platform/Action.h"
#include "platform/Skin.h"

#include <QFont>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int GlyphSize = 20;
constexpr int ButtonHeight = 30;

// The character drawn in the text colour; the disabled look comes from the icon.
QIcon GlyphIcon(QChar AGlyph, const QColor& AColor)
{
  const qreal ratio = 2.0;
  // 40 by 40 real pixels with a ratio of 2 let the painter work in 20 by 20 units and keep the
  // glyph sharp on dense screens.
  QPixmap pixmap(QSize(GlyphSize, GlyphSize) * ratio);
  pixmap.setDevicePixelRatio(ratio);
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::TextAntialiasing);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setPixelSize(GlyphSize - 4);
  painter.setFont(font);
  painter.setPen(AColor);
  painter.drawText(QRect(0, 0, GlyphSize, GlyphSize), Qt::AlignCenter, QString(AGlyph));
  // Painting must end before the icon takes its copy of the pixmap.
  painter.end();
  return QIcon(pixmap);
}

} // namespace

TMySideBar::TMySideBar(QWidget* AParent, int AClosedWidth, int AOpenWidth)
  : QFrame(AParent), FClosedWidth(AClosedWidth), FOpenWidth(AOpenWidth)
{
  setFrameShape(QFrame::StyledPanel);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(0);
  FButtons = new QVBoxLayout;
  FButtons->setSpacing(1);
  // The buttons have a layout of their own above the stretch, so those added later still stand
  // above the toggle button.
  layout->addLayout(FButtons);
  layout->addStretch();
  FToggleButton = NewButton();
  layout->addWidget(FToggleButton);
  connect(FToggleButton, &QToolButton::clicked, this, [this] { SetOpened(!FOpened); });
  // Comes last because SetOpened uses the toggle button.
  SetOpened(false);
}

QToolButton* TMySideBar::NewButton()
{
  auto* button = new QToolButton(this);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  button->setFixedHeight(TSkinManager::ScaleByDefault(ButtonHeight));
  button->setIconSize(QSize(GlyphSize, GlyphSize));
  return button;
}

QToolButton* TMySideBar::AddAction(TAction& AAction, QChar AGlyph)
{
  QToolButton* button = NewButton();
  // The icon is set on the action, so other widgets that show the action get it too. Its colour is
  // the palette's at this moment.
  AAction.setIcon(GlyphIcon(AGlyph, palette().color(QPalette::WindowText)));
  if (AAction.toolTip().isEmpty() || AAction.toolTip() == AAction.text())
    AAction.setToolTip(AAction.text());
  button->setDefaultAction(&AAction);
  button->setToolButtonStyle(FOpened ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
  FButtons->addWidget(button);
  return button;
}

TAction* TMySideBar::AddNewAction(const QString& ACaption, QChar AGlyph, std::function<void()> AExecute)
{
  auto* action = new TAction(this);
  action->setText(ACaption);
  // AExecute must hold a function: calling an empty std::function throws.
  action->OnExecute = [AExecute = std::move(AExecute)](TAction&) { AExecute(); };
  AddAction(*action, AGlyph);
  return action;
}

void TMySideBar::AddDivider()
{
  auto* divider = new QFrame(this);
  divider->setFrameShape(QFrame::HLine);
  divider->setFrameShadow(QFrame::Sunken);
  FButtons->addSpacing(3);
  FButtons->addWidget(divider);
  FButtons->addSpacing(3);
}

void TMySideBar::SetOpened(bool AValue)
{
  FOpened = AValue;
  setFixedWidth(TSkinManager::ScaleByDefault(AValue ? FOpenWidth : FClosedWidth));
  const Qt::ToolButtonStyle style = AValue ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly;
  // NewButton makes each button a direct child of the bar, which is how they are found here
  // without a list. The toggle button is left out, as it has no caption to show.
  for (QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
    if (button != FToggleButton)
      button->setToolButtonStyle(style);
  FToggleButton->setIcon(GlyphIcon(AValue ? QChar(0x00AB) : QChar(0x00BB), palette().color(QPalette::WindowText)));
  FToggleButton->setToolTip(AValue ? QStringLiteral("Hide captions") : QStringLiteral("Show captions"));
}
