#pragma once

#include <QPointer>
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

class QLineEdit;
class QScrollArea;
class QVBoxLayout;
class TCustomImageList;

// One searchable option: the page it is on (its index and caption, the group's icon),
// the control's name on that page and the text the search matches.
struct TSearchItem
{
  QString Caption;
  QString ControlName;
  int ImageIndex = -1;
  int Index = 0;
  QString Text;
};

// The properties a result button carries: the page index and the control's name.
inline constexpr char OptionsSearchIndexProperty[] = "Tag";
inline constexpr char OptionsSearchControlProperty[] = "ControlName";

// The borderless list of search results above the options window's search box, one
// group of result buttons per page. Clicking a result hands its button to
// FOnClickResult and hides the list.
class TOptionsSearchForm : public QWidget
{
public:
  explicit TOptionsSearchForm(QWidget* AOwner);

  // Fills the searchable entries; there are none.
  void GetData();
  // Runs one search for FEdit's text: hides the list when nothing matches, else lays
  // out the results and shows the list above FEdit.
  void Execute(QWidget* AOwner);

  std::vector<TSearchItem>& SearchList() noexcept { return FSearchList; }
  const std::vector<TSearchItem>& FilterList() const noexcept { return FFilterList; }
  QWidget* PanelItems() const noexcept { return FPanelItems; }

  QPointer<QLineEdit> FEdit;
  // The icons of the groups, by the entries' ImageIndex; none without a list.
  TCustomImageList* FImageList16 = nullptr;
  std::function<void(QObject* AButton)> FOnClickResult;

protected:
  void keyPressEvent(QKeyEvent* AEvent) override;

private:
  bool Filter();
  void LayoutResults();
  void PlaceAboveEdit();
  void ResultClick(QObject* AButton);

  std::vector<TSearchItem> FSearchList;
  std::vector<TSearchItem> FFilterList;
  int FTextWidth = 0;
  int FCaptionWidth = 0;
  QWidget* FOwner = nullptr;
  QScrollArea* FScrollBox;
  QWidget* FPanelItems;
  QVBoxLayout* FItemsLayout;
};
