#pragma once

#include "common/RoRuvazo.Types.h"

#include <QList>
#include <optional>
#include <QPointer>
#include <QScrollArea>
#include <QString>

class QLineEdit;
class QPushButton;
class QSplitter;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TCustomImageList;
class TMyOptionsBaseFrame;
class TOptionsSearchForm;

// The page host of the options window: every page lives in it, one shown at a time.
class TMyScrollBox : public QScrollArea
{
public:
  explicit TMyScrollBox(QWidget* AParent = nullptr);

  void AddPage(TMyOptionsBaseFrame& APage);
  // The pages in the order they were made.
  QList<TMyOptionsBaseFrame*> Pages() const;

private:
  QWidget* FContent;
  QVBoxLayout* FLayout;
  QList<QPointer<TMyOptionsBaseFrame>> FPages;
};

// One entry of the page tree.
struct TTreeDataRec
{
  int Index = 0;
  QString Caption;
  int ImageIndex = -1;
  bool Visible = true;
};

// A row of the page table: the page index, the action's name and caption, the index of
// the parent entry (-1 at the root) and the icon.
struct TOptionsPageEntry
{
  int Index;
  const char* ActionName;
  const char* Caption;
  int ParentIndex;
};

// The entries in tree order, parents before their children.
const QList<TOptionsPageEntry>& OptionsPageTable();
constexpr int OptionsPageCount = 50;

// The modal options window: a tree of the option pages on the left, the chosen page on
// the right. It edits the options object and the SQL formatter's settings; the caller
// writes the settings file when Execute answers true.
class TOptionsForm : public TMyForm
{
public:
  explicit TOptionsForm(QWidget* AOwner = nullptr);
  ~TOptionsForm() override;

  // Shows the window modally and frees it; true when it was closed with OK.
  bool Execute();
  // Shows the page of the index (none for the group entry and unknown indexes) and, with
  // a control name, focuses that control of the page.
  void ShowPage(int AIndex, bool AFromTree, const QString& AControlName = QString());
  void SearchResultClick(QObject* ASender);

  void ActionOKExecute();
  void ActionOpenExecute();
  void ActionSaveAsExecute();
  void ActionCloseSearchExecute();
  void TimerSearchTimer();

  QTreeWidget* VirtualDrawTreeOptions() const noexcept { return FTree; }
  TMyScrollBox* ScrollBox() const noexcept { return FScrollBox; }
  QLineEdit* EditSearch() const noexcept { return FEditSearch; }
  QTimer* TimerSearch() const noexcept { return FTimerSearch; }
  QPushButton* ButtonOK() const noexcept { return FButtonOK; }
  QPushButton* ButtonCancel() const noexcept { return FButtonCancel; }
  QPushButton* ButtonOpen() const noexcept { return FButtonOpen; }
  QPushButton* ButtonSaveAs() const noexcept { return FButtonSaveAs; }
  QWidget* PanelVirtualDrawTree() const noexcept { return FPanelTree; }
  TCustomImageList* CharImageList() const noexcept { return FCharImageList; }
  // The pop-up, made with its entries on first use.
  TOptionsSearchForm* SearchForm();
  // The data of the selected tree entry; none when nothing is selected.
  std::optional<TTreeDataRec> SelectedNode() const;

  void done(int AResult) override;

protected:
  void showEvent(QShowEvent* AEvent) override;
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void CreateControls();
  void FormShow();
  void BuildTree();
  void ReadWindowSettings();
  void WriteWindowSettings();
  void WriteSelectedIndex();
  void UpdateCaption();
  void TreeClicked(QTreeWidgetItem* AItem);
  QTreeWidgetItem* FindNode(int AIndex) const;
  QString SettingsFileName() const;

  bool FChangingFrame = false;
  bool FSearching = false;
  bool FShown = false;
  QTreeWidget* FTree = nullptr;
  QWidget* FPanelTree = nullptr;
  QSplitter* FSplitter = nullptr;
  QLineEdit* FEditSearch = nullptr;
  TMyScrollBox* FScrollBox = nullptr;
  QPushButton* FButtonOpen = nullptr;
  QPushButton* FButtonSaveAs = nullptr;
  QPushButton* FButtonOK = nullptr;
  QPushButton* FButtonCancel = nullptr;
  QTimer* FTimerSearch = nullptr;
  TCustomImageList* FCharImageList = nullptr;
  QPointer<TOptionsSearchForm> FSearchForm;
};

// The window, made when there is none; Execute frees it.
TOptionsForm* OptionsForm();
