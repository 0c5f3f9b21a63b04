#pragma once

#include <QFrame>

#include <functional>

class QToolButton;
class QVBoxLayout;
class TAction;

// A compact bar of command buttons down the side of a dialog: closed, it shows only the
// buttons' images; open, their captions beside them. The button at its bottom opens and
// closes it. Widths are given at 96 dots per inch.
class TMySideBar : public QFrame
{
public:
  TMySideBar(QWidget* AParent, int AClosedWidth, int AOpenWidth);

  // A button that runs the action and follows its caption and state; AGlyph is the
  // character drawn as its image.
  QToolButton* AddAction(TAction& AAction, QChar AGlyph);
  // A new action of the caption, owned by the bar, that runs AExecute, with its button.
  TAction* AddNewAction(const QString& ACaption, QChar AGlyph, std::function<void()> AExecute);
  void AddDivider();
  bool Opened() const noexcept { return FOpened; }
  void SetOpened(bool AValue);
  QToolButton* ToggleButton() const noexcept { return FToggleButton; }

private:
  QToolButton* NewButton();

  int FClosedWidth;
  int FOpenWidth;
  bool FOpened = true;
  QVBoxLayout* FButtons = nullptr;
  QToolButton* FToggleButton = nullptr;
};
