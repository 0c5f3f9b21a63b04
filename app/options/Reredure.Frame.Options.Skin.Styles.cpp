/*
 * Edits the group box style and the skin's arrow style, and draws the arrow pictures for the list.
 * InitControlsHook fills the list, LoadOptionsHook selects the skin's current style, and a later
 * selection goes straight to the default TSkinManager. FUpdating keeps the first two from counting
 * as a selection. The group box style goes through a binding instead.
 */
#include "app/options/Reredure.Frame.Options.Skin.Styles.h"

#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ComboBox.h"

#include <QCheckBox>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <array>

QPixmap ArrowStylePicture(TArrowStyle AStyle, int AHeight, const QColor& AColor)
{
  // At least 2, so that a low picture still shows arrows. A height of 20 gives a size of 8, a step
  // of 18 and a width of 75.
  const int size = qMax(2, AHeight / 2 - 2);
  const int step = 2 * size + 2;
  QPixmap picture(3 + 4 * step, AHeight);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool solid = AStyle == arsSolid1 || AStyle == arsSolid2;
  // The second style of each kind is the heavier one.
  const double weight = AStyle == arsLines2 || AStyle == arsSolid2 ? 2.0 : 1.2;
  painter.setPen(QPen(AColor, weight, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  painter.setBrush(solid ? QBrush(AColor) : Qt::NoBrush);
  // Left, right, up, down: the tip and the two ends of each arrow, around its centre.
  const double h = size / 2.0;
  // Half the arrow's length from tip to base. At size 8 the heavier styles get 4 and the lighter
  // ones about 2.7, while the width across stays the same.
  const double hw = AStyle == arsSolid2 || AStyle == arsLines2 ? size / 2.0 : size / 3.0;
  const std::array<std::array<QPointF, 3>, 4> arrows = {{
    {QPointF(-hw, 0), QPointF(hw, -h), QPointF(hw, h)},
    {QPointF(hw, 0), QPointF(-hw, -h), QPointF(-hw, h)},
    {QPointF(0, -hw), QPointF(-h, hw), QPointF(h, hw)},
    {QPointF(0, hw), QPointF(-h, -hw), QPointF(h, -hw)},
  }};
  for (int i = 0; i < 4; ++i)
  {
    // With size 8 the centres lie at x = 11, 29, 47 and 65.
    const QPointF centre(3 + i * step + size, AHeight / 2.0);
    const auto& a = arrows[i];
    // The tip is the middle point, so the open line bends there and leaves the base open, while
    // the polygon closes it.
    if (solid)
      painter.drawPolygon(QPolygonF({centre + a[1], centre + a[0], centre + a[2]}));
    else
      painter.drawPolyline(QPolygonF({centre + a[1], centre + a[0], centre + a[2]}));
  }
  return picture;
}

TOptionsSkinStylesFrame::TOptionsSkinStylesFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSkinStylesFrame"));
  CheckBoxUseCardGroupBoxStyle = AddCheckBox(*this, "CheckBoxUseCardGroupBoxStyle", QStringLiteral(" Use card group box style"));
  ComboBoxArrowStyle = AddComboBox(*this, "ComboBoxArrowStyle", QStringLiteral("Arrow style"), {}, false);
  ComboBoxArrowStyle->setMaxVisibleItems(9);
  connect(ComboBoxArrowStyle, &QComboBox::currentIndexChanged, this, [this] { ComboBoxArrowStyleChange(); });

  using O = TOptionsContainer;
  FBindings.Check(CheckBoxUseCardGroupBoxStyle, &O::UseCardGroupBoxStyle, &O::SetUseCardGroupBoxStyle);
}

void TOptionsSkinStylesFrame::InitControlsHook()
{
  // Adding the first item to an empty list selects it, and without the flag that would set the
  // skin's arrows to Default.
  FUpdating = true;
  ComboBoxArrowStyle->clear();
  ComboBoxArrowStyle->addItem(QStringLiteral("Default"));
  const int height = ComboBoxArrowStyle->fontMetrics().height() + 4;
  const QColor color = ComboBoxArrowStyle->palette().color(QPalette::Text);
  // The position in the list is what IndexToArrowStyle and ArrowStyleToIndex translate, so this
  // order must agree with them.
  for (TArrowStyle style : {arsLines1, arsLines2, arsSolid1, arsSolid2})
  {
    const QPixmap picture = ArrowStylePicture(style, height, color);
    ComboBoxArrowStyle->addItem(QIcon(picture), QString());
    // Keeps the wide picture from being scaled down to the default icon size.
    ComboBoxArrowStyle->setIconSize(picture.size());
  }
  FUpdating = false;
}

void TOptionsSkinStylesFrame::LoadOptionsHook()
{
  TMyOptionsBaseFrame::LoadOptionsHook();
  FUpdating = true;
  if (const TSkinManager* skin = TSkinManager::Default())
    ComboBoxArrowStyle->setCurrentIndex(ArrowStyleToIndex(skin->ArrowStyle()));
  FUpdating = false;
}

void TOptionsSkinStylesFrame::ComboBoxArrowStyleChange()
{
  if (FUpdating || ComboBoxArrowStyle->currentIndex() < 0)
    return;
  if (TSkinManager* skin = TSkinManager::Default())
    skin->SetArrowStyle(IndexToArrowStyle(ComboBoxArrowStyle->currentIndex()));
}

TOptionsSkinStylesFrame* OptionsSkinStylesFrame(QWidget* AOwner)
{
  static QPointer<TOptionsSkinStylesFrame> page;
  return OptionsPage(page, AOwner);
}
