#include "platform/PageControl.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QWheelEvent>

#include <algorithm>

// The tabs of a page control: a press chooses a page through the control, so that
// the control may refuse it, and a button tab is clicked instead of chosen.
class TPageControlTabBar : public QTabBar
{
public:
  explicit TPageControlTabBar(TPageControl& AControl) : QTabBar(&AControl), FControl(AControl) {}

protected:
  void mousePressEvent(QMouseEvent* AEvent) override
  {
    TTabSheet* page = AEvent->button() == Qt::LeftButton ? FControl.Pages(tabAt(AEvent->position().toPoint())) : nullptr;
    if (!page)
    {
      QTabBar::mousePressEvent(AEvent);
      return;
    }
    AEvent->accept();
    if (page->TabType() == ttTab)
      FControl.SelectPage(page);
    else
      FPressedButton = page;
  }

  void mouseReleaseEvent(QMouseEvent* AEvent) override
  {
    if (AEvent->button() != Qt::LeftButton || !FPressedButton)
    {
      QTabBar::mouseReleaseEvent(AEvent);
      return;
    }
    AEvent->accept();
    TTabSheet* page = FPressedButton;
    FPressedButton = nullptr;
    if (FControl.Pages(tabAt(AEvent->position().toPoint())) == page && page->OnClickBtn)
      page->OnClickBtn(*page);
  }

  // The wheel scrolls what lies under the tabs; it does not switch pages.
  void wheelEvent(QWheelEvent* AEvent) override { AEvent->ignore(); }

  void keyPressEvent(QKeyEvent* AEvent) override
  {
    const bool back = isRightToLeft() ? AEvent->key() == Qt::Key_Right : AEvent->key() == Qt::Key_Left;
    const bool forward = isRightToLeft() ? AEvent->key() == Qt::Key_Left : AEvent->key() == Qt::Key_Right;
    if (!back && !forward)
    {
      QTabBar::keyPressEvent(AEvent);
      return;
    }
    FControl.SelectPage(FControl.NeighbourPage(forward ? 1 : -1));
  }

  // Only the shown page's tab looks chosen: a button tab never does, and no tab does
  // while no page is shown.
  void initStyleOption(QStyleOptionTab* AOption, int ATabIndex) const override
  {
    QTabBar::initStyleOption(AOption, ATabIndex);
    TTabSheet* page = FControl.Pages(ATabIndex);
    if (!page || page != FControl.ActivePage())
      AOption->state &= ~QStyle::State_Selected;
  }

private:
  TPageControl& FControl;
  QPointer<TTabSheet> FPressedButton;
};

// --- TTabSheet ------------------------------------------------------------------

TTabSheet::TTabSheet(TPageControl* APageControl)
{
  SetPageControl(APageControl);
}

TTabSheet::~TTabSheet()
{
  if (FPageControl)
    FPageControl->RemovePage(*this);
}

void TTabSheet::SetPageControl(TPageControl* AValue)
{
  if (FPageControl == AValue)
    return;
  if (TPageControl* old = FPageControl)
  {
    old->RemovePage(*this);
    // Until it finds another control the sheet stays with the old one, hidden, so that
    // it is freed with it.
    hide();
    setParent(old);
  }
  if (AValue)
    AValue->InsertPage(*this, AValue->PageCount());
}

int TTabSheet::PageIndex() const
{
  return FPageControl ? FPageControl->indexOf(const_cast<TTabSheet*>(this)) : -1;
}

void TTabSheet::SetPageIndex(int AValue)
{
  const int index = PageIndex();
  if (index < 0)
    return;
  const int target = std::clamp(AValue, 0, FPageControl->PageCount() - 1);
  if (target != index)
    FPageControl->tabBar()->moveTab(index, target);
}

void TTabSheet::SetCaption(const QString& AValue)
{
  FCaption = AValue;
  if (FPageControl)
    FPageControl->UpdateTab(*this);
}

void TTabSheet::SetTabVisible(bool AValue)
{
  FTabVisible = AValue;
  if (FPageControl)
    FPageControl->UpdateTab(*this);
}

void TTabSheet::SetFontColor(const QColor& AValue)
{
  FFontColor = AValue;
  if (FPageControl)
    FPageControl->UpdateTab(*this);
}

void TTabSheet::SetTabType(TTabType AValue)
{
  FTabType = AValue;
  if (FPageControl)
    FPageControl->tabBar()->update();
}

// --- TPageControl ---------------------------------------------------------------

TPageControl::TPageControl(QWidget* AParent) : QTabWidget(AParent)
{
  setTabBar(new TPageControlTabBar(*this));
  connect(this, &QTabWidget::currentChanged, this, &TPageControl::CurrentChanged);
}

TPageControl::~TPageControl()
{
  // The pages go with the widget tree after this destructor: they must not come back.
  disconnect(this, &QTabWidget::currentChanged, this, nullptr);
  for (int i = 0; i < count(); ++i)
    if (TTabSheet* page = Pages(i))
      page->FPageControl = nullptr;
}

TTabSheet* TPageControl::Pages(int AIndex) const
{
  return qobject_cast<TTabSheet*>(widget(AIndex));
}

TTabSheet* TPageControl::ActivePage() const
{
  return FNoActivePage ? nullptr : FActivePage.data();
}

void TPageControl::SetActivePage(TTabSheet* APage)
{
  ChangeActivePage(APage && APage->PageControl() == this ? APage : nullptr);
}

int TPageControl::ActivePageIndex() const
{
  const TTabSheet* page = ActivePage();
  return page ? page->PageIndex() : -1;
}

void TPageControl::SetActivePageIndex(int AIndex)
{
  SetActivePage(Pages(AIndex));
}

TTabSheet* TPageControl::PageAtPos(const QPoint& APos) const
{
  return Pages(tabBar()->tabAt(tabBar()->mapFrom(this, APos)));
}

QRect TPageControl::TabRect(const TTabSheet& APage) const
{
  const QRect rect = tabBar()->tabRect(indexOf(const_cast<TTabSheet*>(&APage)));
  return rect.isValid() ? rect.translated(tabBar()->mapTo(this, QPoint())) : QRect();
}

bool TPageControl::CanChange()
{
  bool allow = true;
  if (OnChanging)
    OnChanging(*this, allow);
  return allow;
}

void TPageControl::Change()
{
  if (OnChange)
    OnChange(*this);
}

void TPageControl::ChangeActivePage(TTabSheet* APage)
{
  FSwitching = true;
  if (APage)
  {
    setCurrentWidget(APage);
    APage->show();
    FActivePage = APage;
    FNoActivePage = false;
  }
  else
  {
    FActivePage = nullptr;
    FNoActivePage = true;
    HideShownPage();
  }
  FSwitching = false;
  tabBar()->update();
}

void TPageControl::SelectPage(TTabSheet* APage)
{
  if (!APage || APage == ActivePage() || !CanChange())
    return;
  ChangeActivePage(APage);
  Change();
}

void TPageControl::keyPressEvent(QKeyEvent* AEvent)
{
  const bool ctrl = AEvent->modifiers().testFlag(Qt::ControlModifier);
  const int key = AEvent->key();
  if (ctrl && (key == Qt::Key_Tab || key == Qt::Key_PageDown))
    SelectPage(NeighbourPage(AEvent->modifiers().testFlag(Qt::ShiftModifier) ? -1 : 1));
  else if (ctrl && (key == Qt::Key_Backtab || key == Qt::Key_PageUp))
    SelectPage(NeighbourPage(-1));
  else
    QTabWidget::keyPressEvent(AEvent);
}

void TPageControl::InsertPage(TTabSheet& APage, int AIndex)
{
  APage.FPageControl = this;
  insertTab(AIndex, &APage, APage.FCaption);
  UpdateTab(APage);
}

void TPageControl::RemovePage(TTabSheet& APage)
{
  APage.FPageControl = nullptr;
  const int index = indexOf(&APage);
  if (index >= 0)
    removeTab(index);
}

void TPageControl::UpdateTab(const TTabSheet& APage)
{
  const int index = indexOf(const_cast<TTabSheet*>(&APage));
  if (index < 0)
    return;
  setTabText(index, APage.FCaption);
  setTabVisible(index, APage.FTabVisible);
  tabBar()->setTabTextColor(index, APage.FFontColor);
}

void TPageControl::CurrentChanged(int AIndex)
{
  if (FSwitching)
    return;
  if (AIndex < 0)
  {
    FActivePage = nullptr;
    FNoActivePage = false;
    return;
  }
  // Qt moved the current tab itself (a page came or went).
  if (FNoActivePage)
    HideShownPage();
  else
    ChangeActivePage(Pages(AIndex));
}

void TPageControl::HideShownPage()
{
  if (QWidget* shown = currentWidget())
    shown->hide();
  tabBar()->update();
}

TTabSheet* TPageControl::NeighbourPage(int ADirection) const
{
  const int n = PageCount();
  const int start = ActivePage() ? ActivePageIndex() : (ADirection > 0 ? -1 : n);
  for (int step = 1; step <= n; ++step)
  {
    TTabSheet* page = Pages(((start + ADirection * step) % n + n) % n);
    if (page && page != ActivePage() && page->TabVisible() && page->TabType() == ttTab)
      return page;
  }
  return nullptr;
}
