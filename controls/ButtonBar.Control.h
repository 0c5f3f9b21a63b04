#pragma once

#include "platform/Align.h"
#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/Persistent.h"
#include "platform/Set.h"

#include <QFrame>
#include <QMargins>
#include <QPointer>
#include <QToolButton>

#include <functional>
#include <memory>
#include <vector>

class QMenu;
class TAction;
class TButtonBar;
class TButtonBarCollection;
class TButtonBarCollectionItem;
class TButtonBarControl;
class TCustomImageList;

// Errors of the button bar: an unknown item name, a name given twice.
class EButtonBarException : public Exception
{
public:
  using Exception::Exception;
};

enum TButtonBarControlStyle { csButton, csDropdown, csHorizontalDivider, csVerticalDivider };
enum TButtonBarItemStyle { stButton, stDivider };
enum TButtonBarOption { opFormatCaptions, opIgnoreFocus, opSetFocusOnButtonClick, opShowCaptions, opShowHints };
using TButtonBarOptions = TSet<TButtonBarOption>;
// Where a button's image stands beside its caption.
enum TButtonLayout { blGlyphLeft, blGlyphRight, blGlyphTop, blGlyphBottom };
// How a disabled button shows its image.
enum TDisabledGlyphKind { dgBlended, dgGrayed };
using TDisabledGlyphKinds = TSet<TDisabledGlyphKind>;
enum TPageScrollerOrientation { soHorizontal, soVertical };

// A counter changed: the handler may give the item another image for it.
using TSTCounterChangedEvent =
  std::function<void(TButtonBarCollectionItem& ASender, int ACounter, int& AImageIndex)>;

struct TButtonBarItemCounterColors
{
  TColor Zero = clBlack;
  TColor Other = clGreen;
  bool operator==(const TButtonBarItemCounterColors&) const = default;
};

// A number a button shows in a badge, in one colour for 0 and another for the rest.
class TButtonBarItemCounter : public TPersistent
{
public:
  const TButtonBarItemCounterColors& Colors() const noexcept { return FColors; }
  void SetColors(const TButtonBarItemCounterColors& AValue) { FColors = AValue; }
  int FontSize() const noexcept { return FFontSize; }
  void SetFontSize(int AValue) { FFontSize = AValue; }
  int Value() const noexcept { return FValue; }
  void SetValue(int AValue);
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void Assign(const TButtonBarItemCounter& ASource);

  TNotifyEvent OnChange;

private:
  void Changed();

  TButtonBarItemCounterColors FColors;
  int FFontSize = 8;
  int FValue = 0;
  bool FVisible = false;
};

// Sizes of the bar's buttons and dividers, at 96 dots per inch.
class TButtonBarDefaults : public TPersistent
{
public:
  int ButtonSize() const noexcept { return FButtonSize; }
  void SetButtonSize(int AValue);
  int DividerMargin() const noexcept { return FDividerMargin; }
  void SetDividerMargin(int AValue);
  int DividerSize() const noexcept { return FDividerSize; }
  void SetDividerSize(int AValue);
  int TextMargin() const noexcept { return FTextMargin; }
  void SetTextMargin(int AValue);
  int TextOffset() const noexcept { return FTextOffset; }
  void SetTextOffset(int AValue);
  void Assign(const TButtonBarDefaults& ASource);

  TNotifyEvent OnChange;

private:
  void Store(int& AField, int AValue);
  void Changed();

  int FButtonSize = 38;
  int FDividerMargin = 5;
  int FDividerSize = 8;
  int FTextMargin = 6;
  int FTextOffset = 0;
};

// The drop-down arrow of an item.
class TButtonBarItemDropdown : public TPersistent
{
public:
  int ButtonWidth() const noexcept { return FButtonWidth; }
  void SetButtonWidth(int AValue) { FButtonWidth = AValue; }
  const QString& Hint() const noexcept { return FHint; }
  void SetHint(const QString& AValue) { FHint = AValue; }
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  void Assign(const TButtonBarItemDropdown& ASource);

  TNotifyEvent OnChange;

private:
  int FButtonWidth = 16;
  QString FHint;
  bool FVisible = false;
};

// A flat tool button of the skin that can stay down within a group, with its image
// from an image list beside or above its caption.
class TButtonBarSpeedButton : public QToolButton
{
public:
  explicit TButtonBarSpeedButton(QWidget* AParent = nullptr);

  int GroupIndex() const noexcept { return FGroupIndex; }
  void SetGroupIndex(int AValue);
  bool AllowAllUp() const noexcept { return FAllowAllUp; }
  void SetAllowAllUp(bool AValue) { FAllowAllUp = AValue; }
  bool Down() const { return isChecked(); }
  void SetDown(bool AValue);
  bool Flat() const { return autoRaise(); }
  void SetFlat(bool AValue) { setAutoRaise(AValue); }
  TButtonLayout Layout() const noexcept { return FLayout; }
  void SetLayout(TButtonLayout AValue);
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* AValue);
  int ImageIndex() const noexcept { return FImageIndex; }
  void SetImageIndex(int AValue);
  bool ShowCaption() const noexcept { return FShowCaption; }
  void SetShowCaption(bool AValue);
  // Pixels between the image and the edge it stands at.
  int GlyphMargin() const noexcept { return FGlyphMargin; }
  void SetGlyphMargin(int AValue);
  // Image and caption start at the left edge instead of the middle.
  bool AlignLeft() const noexcept { return FAlignLeft; }
  void SetAlignLeft(bool AValue);
  // Pixels the caption moves down.
  int TextOffset() const noexcept { return FTextOffset; }
  void SetTextOffset(int AValue);
  // Percent of the image that the background shows through.
  int Blend() const noexcept { return FBlend; }
  void SetBlend(int AValue);
  bool Reflected() const noexcept { return FReflected; }
  void SetReflected(bool AValue) { FReflected = AValue; }
  TDisabledGlyphKinds DisabledGlyphKind() const noexcept { return FDisabledGlyphKind; }
  void SetDisabledGlyphKind(const TDisabledGlyphKinds& AValue) { FDisabledGlyphKind = AValue; }

protected:
  void nextCheckState() override;
  // Draws the image and the caption inside the rectangle.
  void DrawContent(QPainter& APainter, const QRect& ARect);

private:
  int FGroupIndex = 0;
  bool FAllowAllUp = false;
  TButtonLayout FLayout = blGlyphLeft;
  QPointer<TCustomImageList> FImages;
  int FImageIndex = -1;
  bool FShowCaption = true;
  int FGlyphMargin = 0;
  bool FAlignLeft = false;
  int FTextOffset = 0;
  int FBlend = 0;
  bool FReflected = false;
  TDisabledGlyphKinds FDisabledGlyphKind;
};

// One button, divider or drop-down arrow of a bar.
class TButtonBarControl : public TButtonBarSpeedButton
{
public:
  explicit TButtonBarControl(QWidget* AParent = nullptr);

  // The arrow's colour; grey while the control is disabled.
  TColor ArrowColor() const;
  void SetArrowColor(TColor AValue);
  TButtonBarItemCounter& Counter() noexcept { return FCounter; }
  bool DropdownButtonVisible() const noexcept { return FDropdownButtonVisible; }
  void SetDropdownButtonVisible(bool AValue);
  int DropdownButtonWidth() const noexcept { return FDropdownButtonWidth; }
  void SetDropdownButtonWidth(int AValue);
  QMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(QMenu* AValue) { FDropdownMenu = AValue; }
  bool IgnoreFocus() const noexcept { return FIgnoreFocus; }
  void SetIgnoreFocus(bool AValue) { FIgnoreFocus = AValue; }
  // The button a drop-down arrow part belongs to.
  TButtonBarControl* MainControl() const { return FMainControl; }
  void SetMainControl(TButtonBarControl* AValue) { FMainControl = AValue; }
  TButtonBarControlStyle Style() const noexcept { return FStyle; }
  void SetStyle(TButtonBarControlStyle AValue);
  // Space kept around the control when it aligns with margins (dividers do).
  bool AlignWithMargins() const noexcept { return FAlignWithMargins; }
  void SetAlignWithMargins(bool AValue) { FAlignWithMargins = AValue; }
  const QMargins& Margins() const noexcept { return FMargins; }
  // Whether a press runs something besides opening the menu.
  std::function<bool()> HasClickHandler;

  std::function<void(TButtonBarControl& ASender)> OnBeforeMenuDropdown;
  std::function<void()> OnMouseEnter;
  std::function<void()> OnMouseLeave;
  std::function<void(const QPoint& APos)> OnMouseMove;

protected:
  void mousePressEvent(QMouseEvent* AEvent) override;
  void mouseMoveEvent(QMouseEvent* AEvent) override;
  void enterEvent(QEnterEvent* AEvent) override;
  void leaveEvent(QEvent* AEvent) override;
  void paintEvent(QPaintEvent* AEvent) override;

private:
  void DropDown();
  void PaintArrow(QPainter& APainter, const QRect& ARect);
  void PaintCounter(QPainter& APainter);

  TColor FArrowColor = clWindowText;
  TButtonBarItemCounter FCounter;
  bool FDropdownButtonVisible = false;
  int FDropdownButtonWidth = 16;
  QPointer<QMenu> FDropdownMenu;
  bool FIgnoreFocus = false;
  QPointer<TButtonBarControl> FMainControl;
  TButtonBarControlStyle FStyle = csButton;
  bool FAlignWithMargins = false;
  QMargins FMargins{3, 3, 3, 3};
  bool FSkipDropdown = false;
};

// The panel that holds a bar's buttons, and the sub-panel of a split button.
class TButtonBarPanel : public QWidget
{
public:
  explicit TButtonBarPanel(QWidget* AParent = nullptr) : QWidget(AParent) {}
};

// Scrolls its one control when that is longer than itself, with an arrow button at each
// end.
class TButtonBarPageScroller : public QFrame
{
public:
  explicit TButtonBarPageScroller(QWidget* AParent = nullptr);

  TPageScrollerOrientation Orientation() const noexcept { return FOrientation; }
  void SetOrientation(TPageScrollerOrientation AValue);
  QWidget* Control() const { return FControl; }
  void SetControl(QWidget* AValue);
  // Pixels of the control scrolled out at the start.
  int Position() const noexcept { return FPosition; }
  void SetPosition(int AValue);
  // Shows the arrows as the control's length asks, after a change of either size.
  void UpdateScroll();
  QToolButton* ScrollBackButton() const { return FScrollBack; }
  QToolButton* ScrollForwardButton() const { return FScrollForward; }

protected:
  void resizeEvent(QResizeEvent* AEvent) override;
  void wheelEvent(QWheelEvent* AEvent) override;

private:
  int Length(const QWidget& AWidget) const;

  TPageScrollerOrientation FOrientation = soHorizontal;
  QPointer<QWidget> FControl;
  int FPosition = 0;
  QToolButton* FScrollBack = nullptr;
  QToolButton* FScrollForward = nullptr;
};

// Binds an item to an action: the item starts with the action's settings, and later
// changes of the action reach the item's settings that still equal the action's.
class TButtonBarItemActionLink : public QObject
{
public:
  TButtonBarItemActionLink(TButtonBarCollectionItem& AItem, TAction& AAction);

  TAction* Action() const { return FAction; }

private:
  struct TValues
  {
    QString Caption;
    bool Checked = false;
    bool Enabled = true;
    int GroupIndex = 0;
    QString Hint;
    int ImageIndex = -1;
    bool Visible = true;
  };
  static TValues Read(const TAction& AAction);
  void ActionChanged();

  TButtonBarCollectionItem& FItem;
  QPointer<TAction> FAction;
  TValues FValues;
};

class TButtonBarCollectionItem
{
public:
  explicit TButtonBarCollectionItem(TButtonBarCollection& ACollection);
  ~TButtonBarCollectionItem();
  TButtonBarCollectionItem(const TButtonBarCollectionItem&) = delete;
  TButtonBarCollectionItem& operator=(const TButtonBarCollectionItem&) = delete;

  TButtonBarCollection& Collection() const noexcept { return FCollection; }
  int Index() const;
  void SetIndex(int AValue);

  TAction* Action() const;
  // Binds the item to the action (see TButtonBarItemActionLink); null unbinds it.
  void SetAction(TAction* AValue);
  bool AllowAllUp() const noexcept { return FAllowAllUp; }
  void SetAllowAllUp(bool AValue);
  const QString& Caption() const noexcept { return FCaption; }
  void SetCaption(const QString& AValue);
  bool Checked() const noexcept { return FChecked; }
  void SetChecked(bool AValue);
  TButtonBarItemCounter& Counter() noexcept { return FCounter; }
  const TButtonBarItemCounter& Counter() const noexcept { return FCounter; }
  // The pointer shape over the button: 0 for the default, -21 for the hand.
  int Cursor() const noexcept { return FCursor; }
  void SetCursor(int AValue);
  bool Down() const noexcept { return FDown; }
  void SetDown(bool AValue);
  TButtonBarItemDropdown& Dropdown() noexcept { return FDropdown; }
  const TButtonBarItemDropdown& Dropdown() const noexcept { return FDropdown; }
  QMenu* DropdownMenu() const { return FDropdownMenu; }
  void SetDropdownMenu(QMenu* AValue);
  bool Enabled() const noexcept { return FEnabled; }
  void SetEnabled(bool AValue);
  bool Flat() const noexcept { return FFlat; }
  void SetFlat(bool AValue);
  int GroupIndex() const noexcept { return FGroupIndex; }
  void SetGroupIndex(int AValue);
  const QString& Hint() const noexcept { return FHint; }
  void SetHint(const QString& AValue);
  int ImageIndex() const noexcept { return FImageIndex; }
  void SetImageIndex(int AValue);
  TButtonLayout Layout() const noexcept { return FLayout; }
  void SetLayout(TButtonLayout AValue);
  const QString& Name() const noexcept { return FName; }
  // Trimmed; a button's name must not be one the bar holds already.
  void SetName(const QString& AValue);
  TButtonBarItemStyle Style() const noexcept { return FStyle; }
  void SetStyle(TButtonBarItemStyle AValue);
  int Tag() const noexcept { return FTag; }
  void SetTag(int AValue) { FTag = AValue; }
  bool Visible() const noexcept { return FVisible; }
  void SetVisible(bool AValue);
  int Blend() const noexcept { return FBlend; }
  void SetBlend(int AValue);
  TDisabledGlyphKinds DisabledGlyphKind() const noexcept { return FDisabledGlyphKind; }
  void SetDisabledGlyphKind(const TDisabledGlyphKinds& AValue);
  bool Reflected() const noexcept { return FReflected; }
  void SetReflected(bool AValue);
  int TextOffset() const noexcept { return FTextOffset; }
  void SetTextOffset(int AValue);

  // A click runs OnClick, or without one the item's action.
  std::function<void(TButtonBarCollectionItem& ASender)> OnClick;
  TSTCounterChangedEvent OnCounterChanged;
  std::function<void(TButtonBarCollectionItem& ASender)> OnMouseEnter;
  std::function<void(TButtonBarCollectionItem& ASender)> OnMouseLeave;
  std::function<void(TButtonBarCollectionItem& ASender, const QPoint& APos)> OnMouseMove;

  // The controls the bar made for the item.
  TButtonBarControl* Button() const { return FButton; }
  TButtonBarPanel* ButtonPanel() const { return FButtonPanel; }
  TButtonBarControl* DropdownButton() const { return FDropdownButton; }

  // Ten "-" for a divider; the name, or "(unnamed)".
  QString DisplayName() const;
  // Takes the source's settings and events, all but Checked.
  void Assign(const TButtonBarCollectionItem& ASource);
  // The text as the bar shows captions.
  QString FormatCaption(const QString& AText) const;
  // A press of the button: OnClick, else the action.
  void Click();
  // The button runs something when pressed.
  bool HasClickHandler() const;

private:
  friend class TButtonBar;
  friend class TButtonBarItemActionLink;

  template <typename T>
  void Set(T& AField, const T& AValue);
  void Changed();
  void CounterChanged();
  void DropdownChanged();
  TButtonBar* Bar() const;

  TButtonBarCollection& FCollection;
  std::unique_ptr<TButtonBarItemActionLink> FActionLink;
  bool FAllowAllUp = false;
  QString FCaption;
  bool FChecked = false;
  TButtonBarItemCounter FCounter;
  int FCursor = 0;
  bool FDown = false;
  TButtonBarItemDropdown FDropdown;
  QPointer<QMenu> FDropdownMenu;
  bool FEnabled = true;
  bool FFlat = true;
  int FGroupIndex = 0;
  QString FHint;
  int FImageIndex = -1;
  TButtonLayout FLayout = blGlyphTop;
  QString FName;
  TButtonBarItemStyle FStyle = stButton;
  int FTag = 0;
  bool FVisible = true;
  int FBlend = 0;
  TDisabledGlyphKinds FDisabledGlyphKind;
  bool FReflected = false;
  int FTextOffset = 0;
  QPointer<TButtonBarControl> FButton;
  QPointer<TButtonBarPanel> FButtonPanel;
  QPointer<TButtonBarControl> FDropdownButton;
};

class TButtonBarCollection
{
public:
  explicit TButtonBarCollection(TButtonBar& AOwner) : FOwner(AOwner) {}
  ~TButtonBarCollection();
  TButtonBarCollection(const TButtonBarCollection&) = delete;
  TButtonBarCollection& operator=(const TButtonBarCollection&) = delete;

  TButtonBar& Owner() const noexcept { return FOwner; }
  int Count() const noexcept { return int(FItems.size()); }
  // EStringListError outside the items.
  TButtonBarCollectionItem& Items(int AIndex) const;
  int IndexOf(const TButtonBarCollectionItem& AItem) const;
  TButtonBarCollectionItem& Add();
  TButtonBarCollectionItem& Insert(int AIndex);
  void Delete(int AIndex);
  void Clear();
  void Move(int AFrom, int ATo);
  // Copies the other collection's items.
  void Assign(const TButtonBarCollection& ASource);
  // An item's name equals it, ignoring case.
  bool DoesNameExist(const QString& AName) const;

  // Changes between these rebuild the bar once, at the end.
  void BeginUpdate() { ++FUpdateCount; }
  void EndUpdate();
  bool Updating() const noexcept { return FUpdateCount > 0; }

private:
  TButtonBar& FOwner;
  std::vector<std::unique_ptr<TButtonBarCollectionItem>> FItems;
  int FUpdateCount = 0;
};

// A bar of buttons made from its items: buttons with their images and captions, split
// buttons and drop-down buttons with a menu, and dividers that show only between
// buttons. A bar longer than its window scrolls.
class TButtonBar : public TButtonBarPageScroller
{
public:
  explicit TButtonBar(QWidget* AParent = nullptr);
  ~TButtonBar() override;

  TButtonBarDefaults& Defaults() noexcept { return FDefaults; }
  TCustomImageList* Images() const { return FImages; }
  void SetImages(TCustomImageList* AValue);
  TButtonBarCollection& Items() noexcept { return FItems; }
  void SetItems(const TButtonBarCollection& AValue) { FItems.Assign(AValue); }
  TButtonBarOptions Options() const noexcept { return FOptions; }
  void SetOptions(const TButtonBarOptions& AValue);
  bool AutoSize() const noexcept { return FAutoSize; }
  void SetAutoSize(bool AValue);
  TAlign Align() const noexcept { return FAlign; }
  void SetAlign(TAlign AValue);
  // The bar's own margins, counted when it aligns with margins.
  bool AlignWithMargins() const noexcept { return FAlignWithMargins; }
  void SetAlignWithMargins(bool AValue, const QMargins& AMargins = QMargins(3, 3, 3, 3));
  // The extent across the buttons: the height of a horizontal bar, the width of a
  // vertical one.
  int BarSize() const;
  void SetBarSize(int AValue);

  std::function<void(TButtonBarControl& ASender)> OnBeforeMenuDropdown;

  void Clear() { FItems.Clear(); }
  TButtonBarCollectionItem& GetItem(int AIndex) const { return FItems.Items(AIndex); }
  TButtonBarCollectionItem* FindItemByName(const QString& AName) const;
  // EButtonBarException "No item found with name "NAME"" for an unknown name.
  TButtonBarCollectionItem& GetItemByName(const QString& AName) const;
  TButtonBarControl* GetControlByName(const QString& AName) const { return GetItemByName(AName).Button(); }
  // Unbinds and hides the items of the names (ignoring case).
  void HideButtons(const QStringList& ANames);
  // The caption as shown with opFormatCaptions: without "&" and without "...".
  virtual QString FormatButtonCaption(const QString& ACaption) const;
  TButtonBarPanel* ButtonPanel() const { return FButtonPanel; }

  // Makes the bar's buttons anew from its items.
  void RebuildButtons();
  // Shows and places the buttons and dividers.
  void ArrangeButtons();
  // Sizes an unaligned bar to its buttons.
  void AdjustBarSize();
  // Gives the item's settings to its button.
  void ApplyItem(TButtonBarCollectionItem& AItem);

  void setVisible(bool AVisible) override;

protected:
  void resizeEvent(QResizeEvent* AEvent) override;

private:
  bool Horizontal() const { return Orientation() == soHorizontal; }
  int Scaled(int AValue) const;
  void CreateButton(TButtonBarCollectionItem& AItem);
  void ApplyCommon(TButtonBarCollectionItem& AItem, TButtonBarControl& AButton);
  void ApplyDivider(TButtonBarControl& AButton);
  void ApplySplit(TButtonBarCollectionItem& AItem, TButtonBarControl& AButton);
  void ApplySize(TButtonBarCollectionItem& AItem, TButtonBarControl& AButton);
  // Takes the button out of its sub-panel and frees the sub-panel and the arrow part.
  void FreeSplit(TButtonBarCollectionItem& AItem);
  int CaptionWidth(const TButtonBarControl& AButton) const;
  QWidget* PlacedControl(const TButtonBarCollectionItem& AItem) const;
  void LayOutSplit(const TButtonBarCollectionItem& AItem);
  void ShowDividers();
  QMargins BarMargins() const { return FAlignWithMargins ? FBarMargins : QMargins(); }

  TButtonBarDefaults FDefaults;
  QPointer<TCustomImageList> FImages;
  TButtonBarCollection FItems;
  TButtonBarOptions FOptions{opShowHints};
  bool FAutoSize = false;
  TAlign FAlign = alTop;
  bool FAlignWithMargins = false;
  QMargins FBarMargins;
  int FRememberedSize = 0;
  bool FDestroying = false;
  // Applying every item: the buttons are arranged once at the end.
  bool FRebuilding = false;
  QPointer<TButtonBarPanel> FButtonPanel;
};
