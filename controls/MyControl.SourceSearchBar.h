#pragma once

#include "controls/MyControl.Panel.h"

#include <vector>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;
class TAction;
class TCustomImageList;
class TCustomRodizizi;

// What Up and Down in the find box do.
enum TSourceSearchArrowKeys
{
  // The previous or the next match while the option SearchUseUpAndDownArrowKeysToFind
  // is on, else the focus goes to the editor.
  sakFindOrFocusEditor,
  // The focus goes to the editor, whose caret goes a line up or down.
  sakMoveEditorCaret
};

// The find bar under (or above) a read-only or data-aware text editor: the find box with
// search on typing, previous and next, the Match case, Whole words and In selection
// toggles, the match count and the close button, all over the editor's search. Its
// owner places it, shows it with its own Find command and gives its actions the scope
// of their keys (F3, Shift+F3).
class TSourceSearchBar : public TMyPanel
{
public:
  // The previous, next and close images are those of AImages at 17, 18 and 37.
  TSourceSearchBar(TCustomRodizizi& AEditor, TSourceSearchArrowKeys AArrowKeys, const TCustomImageList& AImages,
                   QWidget* AParent);

  // The bar shows, the editor's search with it, and the find box takes the focus.
  void Show();

  void ActionSearchFindNextExecute();
  void ActionSearchFindPreviousExecute();
  void ActionSearchCloseExecute();
  void ActionSearchMatchCaseExecute();
  void ActionSearchWholeWordsExecute();
  void ActionSearchInSelectionExecute();
  void EditSourceSearchTextChange();
  void OnSearchOnTypingTimer();
  // The actions of the bar, for the owner to put where their keys reach them.
  const std::vector<TAction*>& Actions() const noexcept { return FActions; }

  QLineEdit* EditSourceSearchText = nullptr;
  // Sizes the find box.
  QWidget* SplitterSourceSearch = nullptr;
  QToolButton* SpeedButtonSourceSearchPrevious = nullptr;
  QToolButton* SpeedButtonSourceSearchNext = nullptr;
  QToolButton* SpeedButtonSourceSearchMatchCase = nullptr;
  QToolButton* SpeedButtonSourceSearchWholeWords = nullptr;
  QToolButton* SpeedButtonSourceSearchInSelection = nullptr;
  QLabel* LabelSourceSearchResult = nullptr;
  QToolButton* SpeedButtonSourceSearchClose = nullptr;

  TAction* ActionSearchFindPrevious = nullptr;
  TAction* ActionSearchFindNext = nullptr;
  TAction* ActionSearchClose = nullptr;
  TAction* ActionSearchMatchCase = nullptr;
  TAction* ActionSearchWholeWords = nullptr;
  TAction* ActionSearchInSelection = nullptr;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override;

private:
  void CreateActions(const TCustomImageList& AImages);
  void CreateControls();
  void DoSearchOnTyping();
  // True when the text differs from the one searched before.
  bool ApplySearchText();
  void UpdateSearchResultLabel();
  void SearchAgain();
  void ClearEditorSelection();
  void SelectSearchItem(int AIndex);
  // Keys of the find box; true when swallowed.
  bool EditSourceSearchTextKeyDown(int AKey);

  TCustomRodizizi& FEditor;
  TSourceSearchArrowKeys FArrowKeys;
  QTimer* FSearchOnTypingTimer = nullptr;
  std::vector<TAction*> FActions;
};
