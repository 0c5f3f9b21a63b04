#include "platform/PageControl.h"

#include "platform/ImageList.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QToolButton>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <vector>

namespace {

// The room the style leaves between a tab's image, caption and buttons.
constexpr int LabelGap = 4;

bool TabsBelow(QTabBar::Shape AShape)
{
  return AShape == QTabBar::RoundedSouth || AShape == QTabBar::TriangularSouth;
}

} // namespace

// The tabs of a page control: a press chooses a page through the control, so that
// the control may refuse it, and a button tab is clicked instead of chosen. With a tab
// layout the tabs take its sizes and the style draws them in the room that leaves, so
// they keep the look of the style and the skin's colours.
class TPageControlTabBar : public QTabBar
{
public:
  explicit TPageControlTabBar(TPageControl& AControl) : QTabBar(&AControl), FControl(AControl) {}

  // The tab as drawn: without the spacing after it, and below the enlarged active tab.
  QRect DrawnTabRect(int AIndex) const
  {
    QRect rect = MultiLine() ? RowRects().value(AIndex) : tabRect(AIndex);
    const TTabLayout* layout = Layout();
    if (!layout || !rect.isValid())
      return rect;
    if (isRightToLeft())
      rect.setLeft(rect.left() + layout->Spacing);
    else
      rect.setRight(rect.right() - layout->Spacing);
    if (!IsActive(AIndex))
    {
      if (TabsBelow(shape()))
        rect.setBottom(rect.bottom() - layout->Enlarge);
      else
        rect.setTop(rect.top() + layout->Enlarge);
    }
    return rect;
  }

  int TabIndexAt(const QPoint& APos) const
  {
    if (!Layout())
      return tabAt(APos);
    for (int i = 0; i < count(); ++i)
      if (isTabVisible(i) && DrawnTabRect(i).contains(APos))
        return i;
    return -1;
  }

  // The control is being destroyed: the bar still takes events while its parent is a
  // plain widget, and asks the control nothing more.
  void ControlGone() { FControlGone = true; }

  // Sizes and draws the tabs again, as a new font would.
  void Relayout()
  {
    QEvent event(QEvent::FontChange);
    changeEvent(&event);
  }

protected:
  // Qt's styles put a tab's buttons at the height of a tab in the bar's first row and
  // at the top; they are centred in the tab as drawn.
  void tabLayoutChange() override
  {
    QTabBar::tabLayoutChange();
    if (!Layout())
      return;
    for (int i = 0; i < count(); ++i)
    {
      const QRect tab = DrawnTabRect(i);
      for (const ButtonPosition side : {LeftSide, RightSide})
        if (QWidget* button = tabButton(i, side))
          button->move(button->x(), tab.top() + (tab.height() - button->height() + 1) / 2);
    }
  }

  bool event(QEvent* AEvent) override
  {
    if (FControlGone)
      return QTabBar::event(AEvent);
    // Qt follows the pointer over the tabs in their one row.
    if (MultiLine() && (AEvent->type() == QEvent::HoverMove || AEvent->type() == QEvent::HoverEnter ||
                        AEvent->type() == QEvent::HoverLeave))
    {
      const int hot = AEvent->type() == QEvent::HoverLeave ? -1 : TabIndexAt(static_cast<QHoverEvent*>(AEvent)->position().toPoint());
      if (hot != FHotIndex)
      {
        FHotIndex = hot;
        update();
      }
    }
    if (AEvent->type() != QEvent::ToolTip)
      return QTabBar::event(AEvent);
    // A tab shows the hint of its page.
    const auto* help = static_cast<QHelpEvent*>(AEvent);
    const int index = TabIndexAt(help->pos());
    const TTabSheet* page = FControl.Pages(index);
    if (page && !page->toolTip().isEmpty())
      QToolTip::showText(help->globalPos(), page->toolTip(), this, DrawnTabRect(index));
    else
      QToolTip::hideText();
    return true;
  }

  QSize tabSizeHint(int AIndex) const override
  {
    const TTabLayout* layout = Layout();
    if (!layout)
      return QTabBar::tabSizeHint(AIndex);
    // The style's own padding, the margins, then what the style lays out between them.
    const QString text = tabText(AIndex);
    int width = style()->pixelMetric(QStyle::PM_TabBarTabHSpace, nullptr, this) + 2 * layout->Margin + layout->Spacing;
    if (!tabIcon(AIndex).isNull())
      width += iconSize().width() + (text.isEmpty() ? 0 : LabelGap);
    if (!text.isEmpty())
      width += QFontMetrics(TabFont(AIndex)).size(Qt::TextShowMnemonic, text).width();
    for (const ButtonPosition side : {LeftSide, RightSide})
      if (const QWidget* button = tabButton(AIndex, side))
        width += button->width() + LabelGap;
    return QSize(width, layout->Height + layout->Enlarge);
  }

  // Tabs that do not fit scroll, or go to another row; they are not squeezed.
  QSize minimumTabSizeHint(int AIndex) const override
  {
    return Layout() ? tabSizeHint(AIndex) : QTabBar::minimumTabSizeHint(AIndex);
  }

  QSize sizeHint() const override
  {
    // A hidden control asks its bar's size at each insert only to place the pages'
    // frame below the tabs, which any tab's size does as well; laying out every tab
    // again there made a control of n pages measure n * n tabs while it was built.
    if (FControl.FInserting && !FControl.isVisible() && count() > 0)
      return tabSizeHint(count() - 1);
    const QSize hint = QTabBar::sizeHint();
    return MultiLine() ? QSize(hint.width(), RowsHeight()) : hint;
  }

  QSize minimumSizeHint() const override
  {
    return MultiLine() ? QSize(0, RowsHeight()) : QTabBar::minimumSizeHint();
  }

  void paintEvent(QPaintEvent* AEvent) override
  {
    if (!Layout())
    {
      QTabBar::paintEvent(AEvent);
      return;
    }
    QStylePainter painter(this);
    if (drawBase())
      DrawBase(painter);
    // The scroll buttons keep their own place.
    QRegion clip(rect());
    for (const QToolButton* button : findChildren<QToolButton*>(Qt::FindDirectChildrenOnly))
      if (button->isVisible())
        clip -= button->geometry();
    painter.setClipRegion(clip);
    // The active tab comes last, over its neighbours.
    int active = -1;
    for (int i = 0; i < count(); ++i)
      if (IsActive(i))
        active = i;
      else if (isTabVisible(i))
        DrawTab(painter, i);
    if (active >= 0 && isTabVisible(active))
      DrawTab(painter, active);
  }

  void mousePressEvent(QMouseEvent* AEvent) override
  {
    const QPoint pos = AEvent->position().toPoint();
    const bool left = AEvent->button() == Qt::LeftButton;
    TTabSheet* page = left ? FControl.Pages(TabIndexAt(pos)) : nullptr;
    // Between two tabs, or where Qt would find a tab in its one row, a press chooses none.
    if (!page && left && Layout() && tabAt(pos) >= 0)
    {
      AEvent->accept();
      return;
    }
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
    if (FControl.Pages(TabIndexAt(AEvent->position().toPoint())) == page && page->OnClickBtn)
      page->OnClickBtn(*page);
  }

  void mouseDoubleClickEvent(QMouseEvent* AEvent) override
  {
    if (!MultiLine())
    {
      QTabBar::mouseDoubleClickEvent(AEvent);
      return;
    }
    emit tabBarDoubleClicked(TabIndexAt(AEvent->position().toPoint()));
    mousePressEvent(AEvent);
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
    if (!IsActive(ATabIndex))
      AOption->state &= ~QStyle::State_Selected;
    // The style lays out the image, the caption and the buttons in the drawn tab.
    if (Layout())
      AOption->rect = DrawnTabRect(ATabIndex);
    if (MultiLine())
      AOption->state.setFlag(QStyle::State_MouseOver, ATabIndex == FHotIndex);
  }

private:
  // Null without a tab layout.
  const TTabLayout* Layout() const
  {
    if (FControlGone)
      return nullptr;
    const std::optional<TTabLayout>& layout = FControl.TabLayout();
    return layout ? &*layout : nullptr;
  }

  bool MultiLine() const
  {
    const TTabLayout* layout = Layout();
    return layout && layout->MultiLine;
  }

  // The visible tabs by rows from the far edge towards the pages: a tab that would
  // pass the control's width begins a row, and the row of the active tab comes last.
  std::vector<std::vector<int>> Rows() const
  {
    std::vector<std::vector<int>> rows(1);
    int x = 0;
    for (int i = 0; i < count(); ++i)
    {
      if (!isTabVisible(i))
        continue;
      const int width = tabSizeHint(i).width();
      if (!rows.back().empty() && x + width > FControl.width())
      {
        rows.emplace_back();
        x = 0;
      }
      rows.back().push_back(i);
      x += width;
    }
    const int active = FControl.ActivePageIndex();
    const auto activeRow = std::find_if(rows.begin(), rows.end(), [active](const std::vector<int>& ARow) {
      return std::find(ARow.begin(), ARow.end(), active) != ARow.end();
    });
    if (activeRow != rows.end())
      std::rotate(activeRow, activeRow + 1, rows.end());
    return rows;
  }

  int RowHeight() const { return Layout()->Height + Layout()->Enlarge; }
  int RowsHeight() const { return int(Rows().size()) * RowHeight(); }

  // Every tab's place in the rows; empty for a hidden tab.
  QList<QRect> RowRects() const
  {
    QList<QRect> rects(count());
    const std::vector<std::vector<int>> rows = Rows();
    const int last = int(rows.size()) - 1;
    for (int row = 0; row <= last; ++row)
    {
      const int y = (TabsBelow(shape()) ? last - row : row) * RowHeight();
      int x = 0;
      for (const int index : rows[size_t(row)])
      {
        const int width = tabSizeHint(index).width();
        rects[index] = QStyle::visualRect(layoutDirection(), rect(), QRect(x, y, width, RowHeight()));
        x += width;
      }
    }
    return rects;
  }

  bool IsActive(int AIndex) const
  {
    const TTabSheet* page = FControlGone ? nullptr : FControl.Pages(AIndex);
    return page && page == FControl.ActivePage();
  }

  QFont TabFont(int AIndex) const
  {
    QFont result = font();
    if (Layout()->BoldActiveTab && IsActive(AIndex))
      result.setBold(true);
    return result;
  }

  void DrawTab(QStylePainter& APainter, int AIndex) const
  {
    QStyleOptionTab option;
    initStyleOption(&option, AIndex);
    // The room of a hidden close button stays, so that tabs do not change their size
    // as it comes and goes; the caption is centred as if the button were not there.
    if (const QWidget* button = tabButton(AIndex, LeftSide); button && !button->isVisibleTo(this))
      option.leftButtonSize = QSize();
    if (const QWidget* button = tabButton(AIndex, RightSide); button && !button->isVisibleTo(this))
      option.rightButtonSize = QSize();
    APainter.drawControl(QStyle::CE_TabBarTabShape, option);
    // The style would put a lone image where a caption follows it.
    if (option.text.isEmpty())
    {
      const QRect image = QStyle::alignedRect(layoutDirection(), Qt::AlignCenter, iconSize(), option.rect);
      option.icon.paint(&APainter, image, Qt::AlignCenter, isTabEnabled(AIndex) ? QIcon::Normal : QIcon::Disabled);
      return;
    }
    APainter.setFont(TabFont(AIndex));
    APainter.drawControl(QStyle::CE_TabBarTabLabel, option);
    APainter.setFont(font());
  }

  void DrawBase(QStylePainter& APainter) const
  {
    QStyleOptionTabBarBase option;
    option.initFrom(this);
    option.shape = shape();
    option.documentMode = documentMode();
    const int overlap = style()->pixelMetric(QStyle::PM_TabBarBaseOverlap, nullptr, this);
    option.rect = TabsBelow(shape()) ? QRect(0, 0, width(), overlap) : QRect(0, height() - overlap, width(), overlap);
    for (int i = 0; i < count(); ++i)
      if (isTabVisible(i))
        option.tabBarRect |= DrawnTabRect(i);
    option.selectedTabRect = DrawnTabRect(FControl.ActivePageIndex());
    APainter.drawPrimitive(QStyle::PE_FrameTabBarBase, option);
  }

  TPageControl& FControl;
  QPointer<TTabSheet> FPressedButton;
  // The tab under the pointer in a multi-line control.
  int FHotIndex = -1;
  bool FControlGone = false;
};

int TabIndexAt(const QTabBar& ABar, const QPoint& APos)
{
  const auto* bar = dynamic_cast<const TPageControlTabBar*>(&ABar);
  return bar ? bar->TabIndexAt(APos) : ABar.tabAt(APos);
}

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
  // Captions follow every change of an editor's text; the tab bar lays itself out again
  // on each new caption, so the same one is not set twice.
  if (FCaption == AValue)
    return;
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

void TTabSheet::SetImageIndex(int AValue)
{
  FImageIndex = AValue;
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
  static_cast<TPageControlTabBar*>(tabBar())->ControlGone();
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
  return Pages(TabIndexAt(*tabBar(), tabBar()->mapFrom(this, APos)));
}

QRect TPageControl::TabRect(const TTabSheet& APage) const
{
  const QRect rect = static_cast<const TPageControlTabBar*>(tabBar())->DrawnTabRect(indexOf(const_cast<TTabSheet*>(&APage)));
  return rect.isValid() ? rect.translated(tabBar()->mapTo(this, QPoint())) : QRect();
}

void TPageControl::SetTabLayout(const std::optional<TTabLayout>& AValue)
{
  if (FTabLayout == AValue)
    return;
  FTabLayout = AValue;
  tabBar()->setUsesScrollButtons(!AValue || !AValue->MultiLine);
  LayoutTabs();
}

TCustomImageList* TPageControl::Images() const
{
  return FImages;
}

void TPageControl::SetImages(TCustomImageList* AValue)
{
  FImages = AValue;
  for (int i = 0; i < count(); ++i)
    if (const TTabSheet* page = Pages(i))
      UpdateTab(*page);
}

void TPageControl::LayoutTabs()
{
  static_cast<TPageControlTabBar*>(tabBar())->Relayout();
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
  // The active tab may be bolder or taller than the one before.
  if (FTabLayout)
    LayoutTabs();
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
  FInserting = true;
  const auto inserted = qScopeGuard([this] { FInserting = false; });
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
  setTabIcon(index, FImages && APage.FImageIndex >= 0 ? FImages->Icon(APage.FImageIndex) : QIcon());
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
