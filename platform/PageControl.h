#pragma once

#include <QColor>
#include <QPointer>
#include <QString>
#include <QTabWidget>

#include <functional>
#include <optional>

class QTabBar;
class TCustomImageList;
class TPageControl;

// What a tab is: a page of its own, a button that only runs its click event, or a
// button with a menu.
enum TTabType { ttTab, ttButton, ttMenu };

// One page of a page control. It keeps its caption, tab type and tab visibility itself,
// so that they go with it when it moves to another control.
class TTabSheet : public QWidget
{
  Q_OBJECT

public:
  explicit TTabSheet(TPageControl* APageControl = nullptr);
  ~TTabSheet() override;

  TPageControl* PageControl() const noexcept { return FPageControl; }
  // Takes the sheet out of its control and puts it last in the other; null leaves it
  // in none.
  void SetPageControl(TPageControl* AValue);
  // The position among the control's pages, from 0; -1 outside a control.
  int PageIndex() const;
  // Moves the sheet to that position, limited to the control's pages.
  void SetPageIndex(int AValue);
  const QString& Caption() const noexcept { return FCaption; }
  void SetCaption(const QString& AValue);
  bool TabVisible() const noexcept { return FTabVisible; }
  void SetTabVisible(bool AValue);
  TTabType TabType() const noexcept { return FTabType; }
  void SetTabType(TTabType AValue);
  // The colour of the tab's caption; invalid: the control's own.
  const QColor& FontColor() const noexcept { return FFontColor; }
  void SetFontColor(const QColor& AValue);
  // The tab's image in the control's image list; -1: none.
  int ImageIndex() const noexcept { return FImageIndex; }
  void SetImageIndex(int AValue);

  // A click on the tab of a button-type sheet.
  std::function<void(TTabSheet& ASender)> OnClickBtn;

private:
  friend class TPageControl;

  TPageControl* FPageControl = nullptr;
  QString FCaption;
  bool FTabVisible = true;
  TTabType FTabType = ttTab;
  QColor FFontColor;
  int FImageIndex = -1;
};

// The size and look of a control's tabs, in pixels at the current density: every tab
// Height high, Margin on either side of its image and caption within the room the
// style gives them, Spacing between one tab and the next. The active tab's caption is
// bold with BoldActiveTab, and the active tab Enlarge pixels taller than the others.
// With MultiLine the tabs wrap into rows within the control's width, and the row of
// the active tab lies next to the pages.
struct TTabLayout
{
  int Height = 0;
  int Margin = 0;
  int Spacing = 0;
  bool BoldActiveTab = false;
  int Enlarge = 0;
  bool MultiLine = false;

  bool operator==(const TTabLayout&) const = default;
};

// The tab whose drawn tab holds the point of the bar, also in the rows of a multi-line
// page control; -1 over no tab and between two tabs.
int TabIndexAt(const QTabBar& ABar, const QPoint& APos);

// Pages with tabs, of which one or none is shown. A user's choice of a page is asked
// of OnChanging first and told to OnChange afterwards; pages set by the program are
// neither. A click on a button tab runs its sheet's OnClickBtn and shows no page.
class TPageControl : public QTabWidget
{
  Q_OBJECT

public:
  explicit TPageControl(QWidget* AParent = nullptr);
  ~TPageControl() override;

  int PageCount() const { return count(); }
  // Null for an index outside the pages.
  TTabSheet* Pages(int AIndex) const;
  // Null while no page is shown.
  TTabSheet* ActivePage() const;
  void SetActivePage(TTabSheet* APage);
  int ActivePageIndex() const;
  void SetActivePageIndex(int AIndex);
  // A number the program gives the control for its own use.
  int Tag() const noexcept { return FTag; }
  void SetTag(int AValue) { FTag = AValue; }
  // The page whose tab holds the point of the control; null over no tab.
  TTabSheet* PageAtPos(const QPoint& APos) const;
  // The page's tab as it is drawn, in the control's coordinates; empty when the tab is
  // not shown.
  QRect TabRect(const TTabSheet& APage) const;
  // Without a layout the tabs take the size the style gives them.
  const std::optional<TTabLayout>& TabLayout() const noexcept { return FTabLayout; }
  void SetTabLayout(const std::optional<TTabLayout>& AValue);
  // The images the tabs show by their sheets' ImageIndex; null: none.
  TCustomImageList* Images() const;
  void SetImages(TCustomImageList* AValue);

  std::function<void(TPageControl& ASender, bool& AAllowChange)> OnChanging;
  std::function<void(TPageControl& ASender)> OnChange;

  // Whether the active page may change now: OnChanging decides, when set.
  virtual bool CanChange();
  // The user has changed the active page.
  virtual void Change();

protected:
  // Every change of the shown page passes here; null shows none.
  virtual void ChangeActivePage(TTabSheet* APage);
  // The user chooses a page: asked of CanChange, switched to and told to Change.
  void SelectPage(TTabSheet* APage);
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  friend class TTabSheet;
  friend class TPageControlTabBar;

  void InsertPage(TTabSheet& APage, int AIndex);
  void RemovePage(TTabSheet& APage);
  void UpdateTab(const TTabSheet& APage);
  void CurrentChanged(int AIndex);
  // The next ordinary visible page after (ADirection 1) or before (-1) the active one,
  // round the end; null when there is none other.
  TTabSheet* NeighbourPage(int ADirection) const;
  // While no page is shown, the page Qt makes current stays hidden.
  void HideShownPage();

  // The tabs are sized and drawn again: their sizes depend on which one is active.
  void LayoutTabs();

  QPointer<TTabSheet> FActivePage;
  std::optional<TTabLayout> FTabLayout;
  QPointer<TCustomImageList> FImages;
  // No page is shown by choice: pages that Qt makes current stay hidden.
  bool FNoActivePage = false;
  bool FSwitching = false;
  // A page is being inserted.
  bool FInserting = false;
  int FTag = 0;
};
