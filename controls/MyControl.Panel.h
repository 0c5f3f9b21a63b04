#pragma once

#include <QFrame>

// The forms' panel: drawn in the skin's "PANEL" section unless given another, with no
// caption and no bevel.
class TMyPanel : public QFrame
{
public:
  explicit TMyPanel(QWidget* AParent = nullptr);
};
