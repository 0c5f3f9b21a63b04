#pragma once

#include "app/options/Reredure.Frame.Options.Base.h"
#include "common/Reredure.Types.h"

#include <vector>

class QAction;
class QTreeWidget;
class QTreeWidgetItem;

// "Snippets" under "Completion proposal": the code snippets of the SQL editors, in a
// tree of groups. The page edits a copy of the options' list and writes it back only
// when the options are stored.
class TOptionsEditorCompletionProposalSnippetsFrame : public TMyOptionsBaseFrame
{
public:
  explicit TOptionsEditorCompletionProposalSnippetsFrame(QWidget* AOwner);

  void InitControlsHook() override;
  void LoadOptionsHook() override;
  void StoreOptionsHook() override;

  void ActionAddExecute();
  void ActionCloneExecute();
  void ActionEditExecute();
  void ActionDeleteExecute();

  const std::vector<TSnippetRecord>& SnippetList() const noexcept { return FSnippetList; }
  // The group names in tree order, as the dialog offers them.
  QStringList GroupNames() const;

  QAction* ActionAdd;
  QAction* ActionClone;
  QAction* ActionEdit;
  QAction* ActionDelete;
  QTreeWidget* VirtualDrawTree;

private:
  // Sorted by group, then keyword, both by character code; answers where the record at
  // AIndex went.
  int SortSnippets(int AIndex);
  // Fills the tree from the list and selects the snippet at that index.
  void FillTree(int ASelectIndex);
  // The selected snippet's node; none when a group or nothing is selected.
  QTreeWidgetItem* SelectedSnippetNode() const;
  void UpdateActions();
  // Adds the record after the dialog confirmed it.
  void AddEdited(TSnippetRecord ARecord);

  std::vector<TSnippetRecord> FSnippetList;
};

TOptionsEditorCompletionProposalSnippetsFrame* OptionsEditorCompletionProposalSnippetsFrame(QWidget* AOwner);
