/*
 * Edits the skin, its colours, borders and optimizing priority, and the transparency of the
 * windows, with a preview on the running application. InitControlsHook records the state to go
 * back to, and LoadOptionsHook copies the current values into the controls. A chosen skin and a
 * released track bar take effect at once, while StoreOptionsHook applies the borders and priority
 * and stores the transparency. CancelOptionsHook puts the recorded state back. TSkinTrackBar
 * supplies the release callback and lets the page paint a hue strip under the hue bar.
 */
#include "app/options/Reredure.Frame.Options.Skin.h"

#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ComboBox.h"
#include "platform/Exception.h"
#include "platform/Forms.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <cmath>

namespace {

// Can be null, so callers check the result before using it.
TSkinManager* Skin()
{
  return TSkinManager::Default();
}

bool Animated()
{
  return OptionsContainer()->SkinAllowAnimation();
}

// The colour turned by ADegrees on the colour wheel.
QColor TurnHue(const QColor& AColor, int ADegrees)
{
  // A grey has no hue and reports -1, which counts as 0 here.
  const int hue = AColor.hslHue() < 0 ? 0 : AColor.hslHue();
  // The second remainder brings negative sums into 0 to 359: hue 10 turned by -30 gives -20, then
  // 340.
  return QColor::fromHsl(((hue + ADegrees) % 360 + 360) % 360, AColor.hslSaturation(), AColor.lightness());
}

} // namespace

TSkinTrackBar::TSkinTrackBar(QWidget* AParent) : QSlider(Qt::Horizontal, AParent)
{
  setTickPosition(QSlider::NoTicks);
  setPageStep(24);
  setMinimumWidth(200);
  // Room for the hue strip under the channel.
  setFixedHeight(30);
}

// Asks the current style for the groove, so callers get the place where the slider is really
// drawn.
QRect TSkinTrackBar::ChannelRect() const
{
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this);
}

QRect TSkinTrackBar::ThumbRect() const
{
  QStyleOptionSlider option;
  initStyleOption(&option);
  return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

// A left press beside the thumb moves its centre to the pointer; other presses are left to
// QSlider.
void TSkinTrackBar::mousePressEvent(QMouseEvent* AEvent)
{
  if (AEvent->button() == Qt::LeftButton && !ThumbRect().contains(AEvent->position().toPoint()))
  {
    const QRect channel = ChannelRect();
    const int half = ThumbRect().width() / 2;
    // The thumb can travel the channel's width less its own. With a channel at 5, 200 wide, and a
    // thumb of 10, a press at 105 gives 95 of 190, the middle of the range. A press beyond either
    // end gives the minimum or maximum.
    setValue(QStyle::sliderValueFromPosition(minimum(), maximum(), int(AEvent->position().x()) - channel.left() - half,
                                             qMax(1, channel.width() - 2 * half)));
    // QSlider has not seen this press, so the pressed state is set here and cleared in
    // mouseReleaseEvent.
    setSliderDown(true);
    AEvent->accept();
    return;
  }
  QSlider::mousePressEvent(AEvent);
}

void TSkinTrackBar::mouseReleaseEvent(QMouseEvent* AEvent)
{
  if (isSliderDown())
    setSliderDown(false);
  QSlider::mouseReleaseEvent(AEvent);
  // Runs after the base class has handled the release, so the callback reads the final value.
  if (AEvent->button() == Qt::LeftButton && OnRelease)
    OnRelease();
}

void TSkinTrackBar::keyReleaseEvent(QKeyEvent* AEvent)
{
  QSlider::keyReleaseEvent(AEvent);
  // A held key sends repeated releases; skipping them applies the value once, when the key is let
  // go.
  if (!AEvent->isAutoRepeat() && OnRelease)
    OnRelease();
}

void TSkinTrackBar::paintEvent(QPaintEvent* AEvent)
{
  // The slider is painted first, so the callback draws on top of it.
  QSlider::paintEvent(AEvent);
  if (!OnSkinPaint)
    return;
  QPainter painter(this);
  OnSkinPaint(painter);
}

QImage HueStrip(int AWidth, int AShift)
{
  // At least one pixel wide, since an image of width 0 would be null.
  QImage strip(qMax(1, AWidth), 3, QImage::Format_RGB32);
  const QColor base(255, 83, 83);
  for (int i = 0; i < strip.width(); ++i)
  {
    // Spreads the full circle over the width: in a strip of 180, column 90 is turned by 180
    // degrees, plus the shift.
    const QColor color = TurnHue(base, int(std::lround(double(i) * 360 / strip.width())) + AShift);
    for (int y = 0; y < strip.height(); ++y)
      strip.setPixelColor(i, y, color);
  }
  return strip;
}

TOptionsSkinFrame::TOptionsSkinFrame(QWidget* AOwner) : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsSkinFrame"));
  // Only the built-in skins are offered, so no name ever becomes a path.
  SkinSelector = AddComboBox(*this, "SkinSelector", QStringLiteral("Skin"), SkinNames(), false);
  SkinSelector->setMaxVisibleItems(30);
  // Connected after the names were added, so filling the list does not apply a skin.
  connect(SkinSelector, &QComboBox::currentIndexChanged, this, [this] { SkinSelectorChange(); });

  QGroupBox* colorization = AddGroupBox(*this, "GroupBoxColorization", QStringLiteral("Colorization"));
  TrackBarHueOffset = AddTrackBar(*colorization, "TrackBarHueOffset", QStringLiteral("HUE Offset"), 0, 360, LabelHueOffsetValue);
  TrackBarSaturation =
    AddTrackBar(*colorization, "TrackBarSaturation", QStringLiteral("Saturation"), -100, 100, LabelSaturationValue);
  TrackBarBrightness =
    AddTrackBar(*colorization, "TrackBarBrightness", QStringLiteral("Brightness"), -100, 100, LabelBrightnessValue);
  const TOptionRange transparency = OptionRanges().value(QStringLiteral("AlphaBlendValue"));
  TrackBarTransparency = AddTrackBar(*colorization, "TrackBarTransparency", QStringLiteral("Transparency"),
                                     transparency.Minimum, transparency.Maximum, LabelTransparencyValue);
  TrackBarTransparency->setValue(255);
  // The callbacks run on release and not on each new value, so a drag changes just the number
  // until it ends. Loading calls setValue, which does not run them, so they need no check of
  // FUpdating.
  TrackBarHueOffset->OnRelease = [this] { TrackBarHueOffsetRelease(); };
  TrackBarSaturation->OnRelease = [this] { TrackBarSaturationRelease(); };
  TrackBarBrightness->OnRelease = [this] { TrackBarBrightnessRelease(); };
  TrackBarTransparency->OnRelease = [this] { TrackBarTransparencyRelease(); };
  TrackBarHueOffset->OnSkinPaint = [this](QPainter& APainter) { PaintHueStrip(APainter); };

  ComboBoxOptimizingPriority =
    AddComboBox(*this, "ComboBoxOptimizingPriority", QStringLiteral("Optimizing priority"), {}, false);
  ComboBoxOptimizingPriority->setMaxVisibleItems(9);
  QGroupBox* borders = AddGroupBox(*this, "GroupBoxExtendedBorders", QStringLiteral("Extended borders"));
  CheckBoxExtendedBordersEnabled = AddCheckBox(*borders, "CheckBoxExtendedBordersEnabled", QStringLiteral(" Enabled"));
  CheckBoxExtendedBordersFull = AddCheckBox(*borders, "CheckBoxExtendedBordersFull", QStringLiteral(" Full"));
}

// Puts the caption above the bar, the limits beside it and the current value below, and hands the
// value label back through AValueLabel.
TSkinTrackBar* TOptionsSkinFrame::AddTrackBar(QWidget& AParent, const char* AName, const QString& ACaption, int AMinimum,
                                              int AMaximum, QLabel*& AValueLabel)
{
  auto* panel = new QWidget(&AParent);
  auto* grid = new QGridLayout(panel);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(0);
  auto* caption = new QLabel(ACaption, panel);
  caption->setAlignment(Qt::AlignCenter);
  grid->addWidget(caption, 0, 1);
  auto* bar = new TSkinTrackBar(panel);
  bar->setObjectName(QLatin1String(AName));
  bar->setRange(AMinimum, AMaximum);
  grid->addWidget(bar, 1, 1);
  const auto limit = [panel](int AValue, Qt::Alignment AAlignment) {
    auto* label = new QLabel(QString::number(AValue), panel);
    label->setAlignment(AAlignment | Qt::AlignTop);
    // Room for the widest limit on both sides keeps bars with different ranges aligned.
    label->setMinimumWidth(label->fontMetrics().horizontalAdvance(QStringLiteral("-100")));
    label->setForegroundRole(QPalette::PlaceholderText);
    return label;
  };
  grid->addWidget(limit(AMinimum, Qt::AlignRight), 1, 0);
  grid->addWidget(limit(AMaximum, Qt::AlignLeft), 1, 2);
  AValueLabel = new QLabel(QString::number(bar->value()), panel);
  // Drops the eight letters of TrackBar, so TrackBarSaturation gives LabelSaturationValue. AName
  // has to start with that word.
  AValueLabel->setObjectName(QLatin1String(AName).mid(8).toString().prepend(QStringLiteral("Label")).append(QStringLiteral("Value")));
  AValueLabel->setAlignment(Qt::AlignCenter);
  grid->addWidget(AValueLabel, 2, 1);
  QLabel* valueLabel = AValueLabel;
  connect(bar, &QSlider::valueChanged, valueLabel, [valueLabel](int AValue) { valueLabel->setText(QString::number(AValue)); });
  AddLabeled(AParent, QString(), panel);
  return bar;
}

void TOptionsSkinFrame::InitControlsHook()
{
  TMyOptionsBaseFrame::InitControlsHook();
  // CancelOptionsHook restores these fields, so they must be read before the first preview changes
  // the skin.
  if (const TSkinManager* skin = Skin())
  {
    FActive = skin->Active();
    FSkinName = skin->SkinName();
    FHueOffset = skin->HueOffset();
    FSaturation = skin->Saturation();
    FBrightness = skin->Brightness();
    FExtendedBorders = skin->ExtendedBorders();
    FExtBordersMode = skin->ExtBordersMode();
  }
  if (const QWidget* main = ApplicationMainForm())
  {
    // Full opacity counts as no blending. An opacity of 0.8 gives true and 204, and rounding
    // undoes the division by 255 in SetOpacity.
    FAlphaBlend = main->windowOpacity() < 1.0;
    FAlphaBlendValue = int(std::lround(main->windowOpacity() * 255));
  }
  ComboBoxOptimizingPriority->clear();
  ComboBoxOptimizingPriority->addItems({QStringLiteral("Speed"), QStringLiteral("Memory")});
}

void TOptionsSkinFrame::LoadOptionsHook()
{
  // Selecting the loaded name fires SkinSelectorChange, which would otherwise set the skin again
  // and make it active.
  FUpdating = true;
  if (const TSkinManager* skin = Skin())
  {
    // Ignores case; a name that is not listed gives -1 and no selection.
    SkinSelector->setCurrentIndex(SkinSelector->findText(skin->SkinName(), Qt::MatchFixedString));
    TrackBarHueOffset->setValue(skin->HueOffset());
    TrackBarSaturation->setValue(skin->Saturation());
    TrackBarBrightness->setValue(skin->Brightness());
    CheckBoxExtendedBordersEnabled->setChecked(skin->ExtendedBorders());
    CheckBoxExtendedBordersFull->setChecked(skin->ExtBordersMode() == ebmFull);
    ComboBoxOptimizingPriority->setCurrentIndex(OptimizingPriorityToIndex(skin->OptimizingPriority()));
  }
  const QWidget* main = ApplicationMainForm();
  // The window's real opacity comes first, so the bar agrees with the screen; the stored option
  // serves when there is no main form.
  TrackBarTransparency->setValue(main ? int(std::lround(main->windowOpacity() * 255)) : OptionsContainer()->AlphaBlendValue());
  // setValue sends no signal when the value stays the same, so the labels are written directly.
  for (const auto& [bar, label] : {std::pair{TrackBarHueOffset, LabelHueOffsetValue}, std::pair{TrackBarSaturation, LabelSaturationValue},
                                   std::pair{TrackBarBrightness, LabelBrightnessValue},
                                   std::pair{TrackBarTransparency, LabelTransparencyValue}})
    label->setText(QString::number(bar->value()));
  FUpdating = false;
}

void TOptionsSkinFrame::StoreOptionsHook()
{
  if (TSkinManager* skin = Skin())
  {
    skin->BeginUpdate();
    skin->SetExtendedBorders(CheckBoxExtendedBordersEnabled->isChecked());
    skin->SetExtBordersMode(CheckBoxExtendedBordersFull->isChecked() ? ebmFull : ebmShadow);
    // With nothing selected the index is -1, which is stored as 0, Speed.
    skin->SetOptimizingPriority(IndexToOptimizingPriority(ComboBoxOptimizingPriority->currentIndex() == 1 ? 1 : 0));
    skin->EndUpdate(true, Animated());
  }
  OptionsContainer()->SetAlphaBlendValue(TrackBarTransparency->value());
}

void TOptionsSkinFrame::UpdateControlsHook()
{
  TMyOptionsBaseFrame::UpdateControlsHook();
  if (const TSkinManager* skin = Skin())
  {
    // Both values are kept together for PaintHueStrip, which subtracts one from the other's hue
    // and so needs them from the same moment.
    FGlobalColor = skin->GlobalColor();
    FTrackBarHueOffset = skin->HueOffset();
  }
  TrackBarHueOffset->update();
}

void TOptionsSkinFrame::CancelOptionsHook()
{
  if (TSkinManager* skin = Skin())
  {
    const TOptionsContainer& options = *OptionsContainer();
    skin->BeginUpdate();
    skin->SetActive(FActive);
    skin->SetSkinName(FSkinName);
    skin->SetHueOffset(FHueOffset);
    skin->SetSaturation(FSaturation);
    skin->SetBrightness(FBrightness);
    skin->SetExtendedBorders(FExtendedBorders);
    skin->SetExtBordersMode(FExtBordersMode);
    // Caught inside the update, so that EndUpdate below still runs and closes the BeginUpdate
    // above.
    try
    {
      skin->SetExtraSections(
        GetMainSkinPatchSections(*skin, options.HighlightActiveTabUseSkinColors(), options.HighlightActiveTabBackgroundColor(),
                                 options.HighlightActiveTabForegroundColor()) +
        GetSkinPatchSections(*skin, options.HighlightActiveTabUseSkinColors(), options.HighlightActiveTabBackgroundColor(),
                             options.HighlightActiveTabForegroundColor()));
    }
    catch (const Exception& e)
    {
      // The sections stay as they were; the skin itself is back.
      ShowErrorMessage(e.Message());
    }
    skin->EndUpdate(true, Animated());
  }
  // Stands outside the skin check because the opacity belongs to the windows. With FAlphaBlend
  // false it becomes 1.0, whatever the value.
  SetOpacity(FAlphaBlend, FAlphaBlendValue);
}

void TOptionsSkinFrame::SkinSelectorChange()
{
  TSkinManager* skin = Skin();
  if (FUpdating || !skin || SkinSelector->currentIndex() < 0)
    return;
  skin->SetSkinName(SkinSelector->currentText());
  skin->SetActive(true);
  // Reads the new skin's global colour and repaints the hue strip with it.
  UpdateControlsHook();
}

void TOptionsSkinFrame::TrackBarBrightnessRelease()
{
  if (TSkinManager* skin = Skin())
    skin->SetBrightness(TrackBarBrightness->value());
}

void TOptionsSkinFrame::TrackBarHueOffsetRelease()
{
  if (TSkinManager* skin = Skin())
  {
    skin->BeginUpdate();
    skin->SetHueOffset(TrackBarHueOffset->value());
    skin->EndUpdate(true, Animated());
  }
  UpdateControlsHook();
}

void TOptionsSkinFrame::TrackBarSaturationRelease()
{
  if (TSkinManager* skin = Skin())
  {
    skin->BeginUpdate();
    skin->SetSaturation(TrackBarSaturation->value());
    skin->EndUpdate(true, Animated());
  }
}

void TOptionsSkinFrame::TrackBarTransparencyRelease()
{
  const int value = TrackBarTransparency->value();
  // 255 turns blending off; 204 gives an opacity of 0.8.
  SetOpacity(value != 255, value);
}

void TOptionsSkinFrame::SetOpacity(bool AAlphaBlend, int AValue)
{
  const double opacity = AAlphaBlend ? qBound(0, AValue, 255) / 255.0 : 1.0;
  if (QWidget* main = ApplicationMainForm())
    main->setWindowOpacity(opacity);
  if (OwnerForm())
    OwnerForm()->setWindowOpacity(opacity);
}

void TOptionsSkinFrame::PaintHueStrip(QPainter& APainter)
{
  QRect rect = TrackBarHueOffset->ChannelRect();
  rect.translate(0, rect.height() + 4);
  // Half a thumb is left out at each end, so the strip spans just the path of the thumb's centre.
  const int half = TrackBarHueOffset->ThumbRect().width() / 2;
  rect.adjust(half, 0, -half, 0);
  rect.setHeight(3);
  int shift = 0;
  const TSkinManager* skin = Skin();
  if (skin && skin->Active())
  {
    const int hue = qMax(0, ColorToQColor(FGlobalColor).hslHue());
    // Takes the current offset out of the hue to find the colour at the strip's left end: hue 30
    // with offset 50 gives -20, then 340. Without an active skin the shift stays 0.
    shift = hue - FTrackBarHueOffset;
    if (shift < 0)
      shift += 360;
  }
  APainter.drawImage(rect.topLeft(), HueStrip(rect.width(), shift));
}

TOptionsSkinFrame* OptionsSkinFrame(QWidget* AOwner)
{
  static QPointer<TOptionsSkinFrame> page;
  return OptionsPage(page, AOwner);
}
