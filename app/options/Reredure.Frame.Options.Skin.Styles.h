#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"
#include "platform/Skin.h"

#include <QColor>
#include <QPixmap>

// Four arrows of the style, pointing left, right, up and down, side by side on an item
// AHeight pixels high, in AColor.
QPixmap ArrowStylePicture(TArrowStyle AStyle, int AHeight, const QColor& AColor);

// "Styles" under "Skin": the group box style (after OK) and the skin's arrows (at once,
// and not undone by Cancel).
class TOptionsSkinStylesFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsSkinStylesFrame(QWidget* AOwner);

  void InitControlsHook() override;
  void LoadOptionsHook() override;

  void ComboBoxArrowStyleChange();

  QCheckBox* CheckBoxUseCardGroupBoxStyle;
  TMyComboBox* ComboBoxArrowStyle;

private:
  bool FUpdating = false;
};

TOptionsSkinStylesFrame* OptionsSkinStylesFrame(QWidget* AOwner);
