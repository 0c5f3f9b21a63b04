#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"
#include "platform/Color.h"
#include "platform/Skin.h"

#include <QImage>
#include <QSlider>

#include <functional>

class QLabel;

// A track bar that reports when the key or the mouse button is let go on it, so that
// a change costly to show is shown once; a click on the channel moves the thumb there.
class TSkinTrackBar : public QSlider
{
public:
  explicit TSkinTrackBar(QWidget* AParent = nullptr);

  std::function<void()> OnRelease;
  // Draws over the track bar after it has drawn itself.
  std::function<void(QPainter& APainter)> OnSkinPaint;

  // The channel the thumb runs in, and the thumb.
  QRect ChannelRect() const;
  QRect ThumbRect() const;

protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseReleaseEvent(QMouseEvent* AEvent) override;
  void keyReleaseEvent(QKeyEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;
};

// The hue strip under the "HUE Offset" track bar: AWidth columns, 3 pixels high, column
// i the colour RGB(255, 83, 83) turned by i × 360 / AWidth degrees and then by AShift.
QImage HueStrip(int AWidth, int AShift);

// "Skin": the skin and its colours, shown at once on the whole program. The state
// found when the page was made comes back when the window is cancelled.
class TOptionsSkinFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinFrame(QWidget* AOwner);

  void InitControlsHook() override;
  void LoadOptionsHook() override;
  void StoreOptionsHook() override;
  void UpdateControlsHook() override;
  void CancelOptionsHook() override;

  void SkinSelectorChange();
  void TrackBarBrightnessRelease();
  void TrackBarHueOffsetRelease();
  void TrackBarSaturationRelease();
  void TrackBarTransparencyRelease();

  TMyComboBox* SkinSelector;
  TSkinTrackBar* TrackBarHueOffset;
  TSkinTrackBar* TrackBarSaturation;
  TSkinTrackBar* TrackBarBrightness;
  TSkinTrackBar* TrackBarTransparency;
  QLabel* LabelHueOffsetValue;
  QLabel* LabelSaturationValue;
  QLabel* LabelBrightnessValue;
  QLabel* LabelTransparencyValue;
  TMyComboBox* ComboBoxOptimizingPriority;
  QCheckBox* CheckBoxExtendedBordersEnabled;
  QCheckBox* CheckBoxExtendedBordersFull;

private:
  TSkinTrackBar* AddTrackBar(QWidget& AParent, const char* AName, const QString& ACaption, int AMinimum, int AMaximum,
                             QLabel*& AValueLabel);
  void PaintHueStrip(QPainter& APainter);
  // The main window and this window, blended at that opacity (none at 255).
  void SetOpacity(bool AAlphaBlend, int AValue);

  bool FActive = false;
  bool FAlphaBlend = false;
  int FAlphaBlendValue = 255;
  bool FExtendedBorders = false;
  TExtBordersMode FExtBordersMode = ebmFull;
  TColor FGlobalColor = 0;
  int FHueOffset = 0;
  int FSaturation = 0;
  int FBrightness = 0;
  QString FSkinName;
  int FTrackBarHueOffset = 0;
  bool FUpdating = false;
};

TOptionsSkinFrame* OptionsSkinFrame(QWidget* AOwner);
