#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"

class QToolButton;

// "Hints" under "Skin". While the page exists every hint is shown with the page's
// settings, saved or not, so that they can be tried before OK.
class TOptionsSkinHintsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinHintsFrame(QWidget* AOwner);
  ~TOptionsSkinHintsFrame() override;

  void InitControlsHook() override;

  // Shows the hint of the control under the button's top left corner, at once.
  void SpeedButtonHintExampleClick();

  QCheckBox* CheckBoxAnimated;
  TMyComboBox* ComboBoxStyle;
  TSpinEdit* SpinEditShowInterval;
  TSpinEdit* SpinEditHideInterval;
  QToolButton* SpeedButtonHintExample;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  // Sets the hints' animation from the page and shows AHint at APos for the page's
  // hide interval.
  void ShowHint(const QPoint& APos, const QString& AHint, QWidget* AControl);

  // The animation of hints before the page took them over.
  bool FSavedAnimated = false;
};

TOptionsSkinHintsFrame* OptionsSkinHintsFrame(QWidget* AOwner);
