#include "platform/TabCloseButtons.h"

#include "platform/PageControl.h"

#include <QEvent>
#include <QMouseEvent>
#include <QStyle>
#include <QTabBar>

namespace {

// Lives on the bar and shows the close buttons that the visibility asks for.
class TCloseButtonKeeper : public QObject
{
public:
  TCloseButtonKeeper(QTabBar& ABar, TCloseButtonVisibility AVisibility) : QObject(&ABar), FBar(ABar), FVisibility(AVisibility)
  {
    ABar.installEventFilter(this);
    QObject::connect(&ABar, &QTabBar::currentChanged, this, [this] { Update(); });
  }

  void SetVisibility(TCloseButtonVisibility AValue)
  {
    FVisibility = AValue;
    if (AValue == cbvHotTab)
      FBar.setMouseTracking(true);
    Update();
  }

  static TCloseButtonKeeper* Of(QTabBar& ABar)
  {
    for (QObject* child : ABar.children())
      if (auto* keeper = dynamic_cast<TCloseButtonKeeper*>(child))
        return keeper;
    return nullptr;
  }

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    // A bar being destroyed still gets the leave event of the pointer over it, when it is
    // a plain widget no more.
    if (!qobject_cast<QTabBar*>(AWatched))
      return QObject::eventFilter(AWatched, AEvent);
    switch (AEvent->type())
    {
    case QEvent::MouseMove:
      FHotTab = TabIndexAt(FBar, static_cast<QMouseEvent*>(AEvent)->position().toPoint());
      Update();
      break;
    case QEvent::Leave:
      FHotTab = -1;
      Update();
      break;
    // New tabs get their buttons without a signal; the bar repaints for them.
    case QEvent::Paint:
      Update();
      break;
    default:
      break;
    }
    return QObject::eventFilter(AWatched, AEvent);
  }

private:
  bool Shows(int AIndex) const
  {
    switch (FVisibility)
    {
    case cbvActiveTab: return AIndex == FBar.currentIndex();
    case cbvOtherTabs: return AIndex != FBar.currentIndex();
    case cbvHotTab: return AIndex == FHotTab;
    case cbvAlways: break;
    }
    return true;
  }

  void Update()
  {
    const auto side = QTabBar::ButtonPosition(FBar.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, &FBar));
    for (int i = 0; i < FBar.count(); ++i)
    {
      // A hidden tab keeps its button hidden.
      const bool shows = FBar.isTabVisible(i) && Shows(i);
      if (QWidget* button = FBar.tabButton(i, side); button && button->isVisibleTo(&FBar) != shows)
        button->setVisible(shows);
    }
  }

  QTabBar& FBar;
  TCloseButtonVisibility FVisibility;
  int FHotTab = -1;
};

} // namespace

void SetTabCloseButtons(QTabBar& ABar, bool AShow, TCloseButtonVisibility AVisibility)
{
  ABar.setTabsClosable(AShow);
  TCloseButtonKeeper* keeper = TCloseButtonKeeper::Of(ABar);
  if (!AShow)
  {
    delete keeper;
    return;
  }
  if (!keeper)
    keeper = new TCloseButtonKeeper(ABar, AVisibility);
  keeper->SetVisibility(AVisibility);
}
