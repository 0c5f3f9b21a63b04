#pragma once

#include <QFrame>

// A borderless pop-up with a thin frame, shown at a screen point on top of the other
// windows without taking the keyboard focus from the editor that owns it. The
// completion list derives from it.
class TRodiziziPopupWindow : public QFrame
{
public:
  // AOwner is the editor; the pop-up starts hidden.
  explicit TRodiziziPopupWindow(QWidget* AOwner);

  // Hides the pop-up without activating any window.
  virtual void HidePopup();
  // Shows the pop-up with its top-left corner at the screen point, size unchanged.
  virtual void ShowPopup(const QPoint& APoint);
};
