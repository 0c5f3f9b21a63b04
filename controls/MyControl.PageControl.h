#pragma once

#include "platform/PageControl.h"

#include <QPointer>

// The forms' page control. With RightClickSelect a right click on a tab chooses its
// page as a left click does. With TabDragDrop the active page's tab can be dragged
// (with HoldShiftToDragDrop only while Shift is held): within the control the tab
// follows the pointer, and into another such control with the same Tag the page moves
// over. A button tab stays where it is, and a control left with only a button tab shows
// no page.
class TMyPageControl : public TPageControl
{
public:
  explicit TMyPageControl(QWidget* AParent = nullptr);
  ~TMyPageControl() override;

  bool TabDragDrop() const noexcept { return FTabDragDrop; }
  void SetTabDragDrop(bool AValue) { FTabDragDrop = AValue; }
  bool HoldShiftToDragDrop() const noexcept { return FHoldShiftToDragDrop; }
  void SetHoldShiftToDragDrop(bool AValue) { FHoldShiftToDragDrop = AValue; }
  bool RightClickSelect() const noexcept { return FRightClickSelect; }
  void SetRightClickSelect(bool AValue) { FRightClickSelect = AValue; }
  // The page being dragged (the active page when the drag began).
  TTabSheet* ActiveDragTabSheet() const { return FActiveDragTabSheet; }
  // A drag is under way from this control.
  bool Dragging() const noexcept { return FDragging; }

  // A drag from ASource is over this control at APos (in this control's coordinates):
  // accepted only from a page control with the same Tag while this one takes drags, and
  // then dropped at once, so that the tab moves with the pointer.
  bool DragOver(TMyPageControl& ASource, const QPoint& APos);
  void DragDrop(TMyPageControl& ASource, const QPoint& APos);

protected:
  void ChangeActivePage(TTabSheet* APage) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  bool TabBarMousePress(const QMouseEvent& AEvent);
  bool TabBarMouseMove(const QMouseEvent& AEvent);
  bool TabBarMouseRelease(const QMouseEvent& AEvent);
  void DropWithin(TTabSheet& ASheet, const QPoint& APos);
  void DropFrom(TTabSheet& ASheet);
  // The position a sheet coming from another control may take: before the last page
  // when that is a button tab, so that the button tab stays last.
  int LimitIndex(int AIndex, const TTabSheet& ASheet) const;
  void EndDrag();

  bool FTabDragDrop = false;
  bool FHoldShiftToDragDrop = false;
  bool FRightClickSelect = false;
  QPointer<TTabSheet> FActiveDragTabSheet;
  // Left press on the active page's tab, waiting for the pointer to move far enough.
  bool FDragPending = false;
  bool FDragging = false;
  QPoint FPressPos;
};

// The page control whose tabs lie under the screen point; null when none does.
TMyPageControl* PageControlAt(const QPoint& AGlobalPos);
