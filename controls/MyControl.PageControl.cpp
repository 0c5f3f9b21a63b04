/*
 * Moves tabs by following the mouse events of the tab bar, without Qt's own drag and drop. A left
 * press marks a possible drag, a move far enough starts it, and from then on each move offers the
 * sheet to the control under the pointer, which takes it at once. The control where the press
 * happened keeps the drag state until the release, even after its page has gone to another
 * control. DragOver decides whether a control accepts, and DragDrop splits the work between
 * DropWithin and DropFrom.
 */
#include "controls/MyControl.PageControl.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTabBar>

#include <algorithm>

TMyPageControl* PageControlAt(const QPoint& AGlobalPos)
{
  // widgetAt gives the innermost widget, so the search climbs through the parents until it meets a
  // page or a page control.
  for (QWidget* widget = QApplication::widgetAt(AGlobalPos); widget; widget = widget->parentWidget())
  {
    // A page's own area takes no tabs.
    if (qobject_cast<TTabSheet*>(widget))
      return nullptr;
    // TMyPageControl has no Q_OBJECT of its own, so qobject_cast could not tell it from its base.
    if (auto* control = dynamic_cast<TMyPageControl*>(widget))
      return control;
  }
  return nullptr;
}

TMyPageControl::TMyPageControl(QWidget* AParent) : TPageControl(AParent)
{
  setMinimumSize(80, 40);
  tabBar()->installEventFilter(this);
}

TMyPageControl::~TMyPageControl()
{
  // The override cursor belongs to the whole application and would stay if the control went away
  // in mid-drag.
  EndDrag();
}

void TMyPageControl::ChangeActivePage(TTabSheet* APage)
{
  TPageControl::ChangeActivePage(APage);
  if (ActivePage() && PageCount() == 1 && Pages(0)->TabType() == ttButton)
    TPageControl::ChangeActivePage(nullptr);
}

bool TMyPageControl::eventFilter(QObject* AWatched, QEvent* AEvent)
{
  if (AWatched == tabBar())
    switch (AEvent->type())
    {
    case QEvent::MouseButtonPress: return TabBarMousePress(*static_cast<QMouseEvent*>(AEvent));
    case QEvent::MouseMove: return TabBarMouseMove(*static_cast<QMouseEvent*>(AEvent));
    case QEvent::MouseButtonRelease: return TabBarMouseRelease(*static_cast<QMouseEvent*>(AEvent));
    default: break;
    }
  return TPageControl::eventFilter(AWatched, AEvent);
}

bool TMyPageControl::TabBarMousePress(const QMouseEvent& AEvent)
{
  TTabSheet* page = PageAtPos(tabBar()->mapTo(this, AEvent.position().toPoint()));
  const bool ordinary = page && page->TabType() == ttTab;
  if (AEvent.button() == Qt::RightButton && FRightClickSelect && ordinary)
    SelectPage(page);
  else if (AEvent.button() == Qt::LeftButton && FTabDragDrop &&
           (!FHoldShiftToDragDrop || AEvent.modifiers().testFlag(Qt::ShiftModifier)))
  {
    // Whether the page is the active one is not tested yet: the tabs handle this press only after
    // the filter returns.
    FDragPending = ordinary;
    FPressPos = AEvent.globalPosition().toPoint();
  }
  // The press goes on to the tabs as usual.
  return false;
}

bool TMyPageControl::TabBarMouseMove(const QMouseEvent& AEvent)
{
  if (!FDragPending || !AEvent.buttons().testFlag(Qt::LeftButton))
    return false;
  const QPoint global = AEvent.globalPosition().toPoint();
  if (!FDragging)
  {
    // With a start distance of 10, a move by (6, 3) counts 9 and is still a click; (6, 4) starts
    // the drag.
    if ((global - FPressPos).manhattanLength() < QApplication::startDragDistance())
      return false;
    // The press chose the page it was on, unless the control refused the change.
    TTabSheet* page = PageAtPos(mapFromGlobal(FPressPos));
    if (!page || page != ActivePage())
    {
      FDragPending = false;
      return false;
    }
    FActiveDragTabSheet = page;
    FDragging = true;
    // Pushed once per drag and popped once by EndDrag; the moves below replace the cursor instead
    // of pushing more.
    QApplication::setOverrideCursor(Qt::DragMoveCursor);
  }
  TMyPageControl* target = PageControlAt(global);
  const bool accepted = target && target->DragOver(*this, target->mapFromGlobal(global));
  QApplication::changeOverrideCursor(accepted ? Qt::DragMoveCursor : Qt::ForbiddenCursor);
  return true;
}

bool TMyPageControl::TabBarMouseRelease(const QMouseEvent& AEvent)
{
  if (AEvent.button() != Qt::LeftButton)
    return false;
  // Read before EndDrag clears it. The release that ends a drag is kept from the tab bar, while
  // that of a plain click goes on.
  const bool dragging = FDragging;
  if (dragging)
  {
    const QPoint global = AEvent.globalPosition().toPoint();
    if (TMyPageControl* target = PageControlAt(global))
      target->DragOver(*this, target->mapFromGlobal(global));
  }
  EndDrag();
  return dragging;
}

void TMyPageControl::EndDrag()
{
  if (FDragging)
    QApplication::restoreOverrideCursor();
  FDragging = false;
  FDragPending = false;
}

bool TMyPageControl::DragOver(TMyPageControl& ASource, const QPoint& APos)
{
  const bool accepted = FTabDragDrop && Tag() == ASource.Tag();
  if (accepted)
    DragDrop(ASource, APos);
  update();
  return accepted;
}

void TMyPageControl::DragDrop(TMyPageControl& ASource, const QPoint& APos)
{
  TTabSheet* sheet = ASource.ActiveDragTabSheet();
  // The sheet is held by a QPointer, so it is null here if the page was deleted during the drag.
  if (!sheet)
    return;
  if (sheet->PageControl() == this)
    DropWithin(*sheet, APos);
  else
    DropFrom(*sheet);
  update();
}

void TMyPageControl::DropWithin(TTabSheet& ASheet, const QPoint& APos)
{
  // Over no tab the tab stays where it is; a button tab keeps its place.
  TTabSheet* page = PageAtPos(APos);
  // The sheet takes the index of the tab under the pointer: dragging A over C in A, B, C gives B,
  // C, A.
  if (page && page != &ASheet && page->TabType() == ttTab)
    ASheet.SetPageIndex(page->PageIndex());
}

void TMyPageControl::DropFrom(TTabSheet& ASheet)
{
  TPageControl* old = ASheet.PageControl();
  // The old control then shows the page that stood left of the sheet. (The tab stays
  // visible meanwhile: nothing is drawn between these steps, and hiding the current
  // tab would make Qt choose the page to show itself.)
  if (old && ASheet.PageIndex() > 0)
    ASheet.SetPageIndex(ASheet.PageIndex() - 1);
  const bool oldLeft = old && old->mapToGlobal(QPoint()).x() < mapToGlobal(QPoint()).x();
  // Read after the step left above, so a sheet that stood at 3 gives 2. It is used only when the
  // old control is not to the left; from the left the sheet enters at 0.
  const int index = ASheet.PageIndex();
  ASheet.SetPageControl(this);
  if (old && old->PageCount() == 1)
    old->SetActivePage(nullptr);
  ASheet.SetPageIndex(oldLeft ? 0 : LimitIndex(index, ASheet));
  SetActivePage(&ASheet);
  ASheet.SetPageIndex(LimitIndex(ASheet.PageIndex(), ASheet));
}

int TMyPageControl::LimitIndex(int AIndex, const TTabSheet& ASheet) const
{
  int last = PageCount() - 1;
  if (const TTabSheet* lastPage = Pages(last); lastPage && lastPage != &ASheet && lastPage->TabType() == ttButton)
    --last;
  // With four pages and another sheet's button tab at index 3, an AIndex of 5 gives 2. When the
  // only page is a button tab, last falls to -1, and the max keeps clamp's upper bound from lying
  // below its lower one.
  return std::clamp(AIndex, 0, std::max(last, 0));
}
