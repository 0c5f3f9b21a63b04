/*
 * Shows the snippets in a two-level tree and lets the user add, clone, edit and delete them in a
 * private list, FSnippetList. Loading copies the options' list into it, sorts it and builds the
 * tree; storing copies it back. Each snippet node carries the index of its record, so list order
 * and tree order must agree after every change. Add, clone and edit reach that by sorting and
 * rebuilding the tree, while delete removes one node and renumbers the rest. Every action ends in
 * UpdateActions, which matches the edit and delete buttons to the selection.
 */
#include "app/options/Reredure.Frame.Options.Editor.CompletionProposal.Snippets.h"

#include "app/options/Reredure.Dialog.Snippet.Edit.h"
#include "common/Reredure.Options.Container.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyle>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <numeric>

namespace {

// The node data: a snippet node holds its record's index in the page list.
constexpr int SnippetIndexRole = Qt::UserRole;

// A group node never gets data under this role, so its QVariant stays invalid and the test fails
// for it. A null item is accepted and answers false, which lets callers pass currentItem()
// unchecked.
bool IsSnippetNode(const QTreeWidgetItem* AItem)
{
  return AItem && AItem->data(0, SnippetIndexRole).isValid();
}

} // namespace

TOptionsEditorCompletionProposalSnippetsFrame::TOptionsEditorCompletionProposalSnippetsFrame(QWidget* AOwner)
  : TMyOptionsBaseFrame(AOwner)
{
  setObjectName(QStringLiteral("OptionsEditorCompletionProposalSnippetsFrame"));
  // Builds one action from its caption, which also forms the object name: "Add" gives "ActionAdd".
  // The method to run comes as a member pointer, so the refresh of the enabled states after it is
  // written just once. With a null hint no tool tip is set, and Qt then derives one from the
  // action's text.
  const auto action = [this](const char* ACaption, const char* AHint, QStyle::StandardPixmap AIcon, void (TOptionsEditorCompletionProposalSnippetsFrame::*AExecute)()) {
    auto* a = new QAction(style()->standardIcon(AIcon), QLatin1String(ACaption), this);
    a->setObjectName(QStringLiteral("Action") + QLatin1String(ACaption));
    if (AHint)
      a->setToolTip(QLatin1String(AHint));
    connect(a, &QAction::triggered, this, [this, AExecute] {
      (this->*AExecute)();
      UpdateActions();
    });
    return a;
  };
  ActionAdd = action("Add", "Add snippet", QStyle::SP_FileDialogNewFolder, &TOptionsEditorCompletionProposalSnippetsFrame::ActionAddExecute);
  ActionClone = action("Clone", nullptr, QStyle::SP_FileDialogContentsView, &TOptionsEditorCompletionProposalSnippetsFrame::ActionCloneExecute);
  ActionEdit = action("Edit", "Edit snippet", QStyle::SP_FileDialogDetailedView, &TOptionsEditorCompletionProposalSnippetsFrame::ActionEditExecute);
  ActionDelete = action("Delete", "Delete selected snippet", QStyle::SP_TrashIcon, &TOptionsEditorCompletionProposalSnippetsFrame::ActionDeleteExecute);
  ActionDelete->setEnabled(false);

  auto* buttonBar = new QWidget(this);
  buttonBar->setObjectName(QStringLiteral("ButtonBar"));
  buttonBar->setFixedHeight(62);
  auto* buttons = new QHBoxLayout(buttonBar);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->setSpacing(0);
  for (QAction* a : {ActionAdd, ActionClone, ActionEdit, ActionDelete})
  {
    auto* button = new QToolButton(buttonBar);
    button->setDefaultAction(a);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    button->setIconSize(QSize(32, 32));
    button->setFixedWidth(60);
    button->setAutoRaise(true);
    buttons->addWidget(button);
  }
  buttons->addStretch();

  VirtualDrawTree = new QTreeWidget(this);
  VirtualDrawTree->setObjectName(QStringLiteral("VirtualDrawTree"));
  VirtualDrawTree->setHeaderLabels({QStringLiteral("Snippet"), QStringLiteral("Description")});
  VirtualDrawTree->setColumnWidth(0, 150);
  VirtualDrawTree->setColumnWidth(1, 293);
  VirtualDrawTree->setSelectionBehavior(QAbstractItemView::SelectRows);
  // With this policy Qt builds the context menu from the actions added to the tree itself, so no
  // menu code is needed.
  VirtualDrawTree->setContextMenuPolicy(Qt::ActionsContextMenu);
  VirtualDrawTree->addActions({ActionAdd, ActionEdit, ActionDelete});
  connect(VirtualDrawTree, &QTreeWidget::currentItemChanged, this, [this] { UpdateActions(); });
  // Going through the action instead of calling the method keeps its enabled state in force and
  // runs UpdateActions afterwards. A double click on a group is left to the tree's own handling.
  connect(VirtualDrawTree, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* AItem) {
    if (IsSnippetNode(AItem))
      ActionEdit->trigger();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(buttonBar);
  // The stretch factor gives the tree all height that the fixed button bar leaves.
  layout->addWidget(VirtualDrawTree, 1);
}

void TOptionsEditorCompletionProposalSnippetsFrame::InitControlsHook()
{
  FSnippetList.clear();
}

void TOptionsEditorCompletionProposalSnippetsFrame::LoadOptionsHook()
{
  // Emptying the list first means that a null list in the options leaves an empty page, not the
  // records of an earlier load.
  FSnippetList.clear();
  if (const TSnippetList* list = OptionsContainer()->SnippetList())
    FSnippetList.assign(list->begin(), list->end());
  // There is no record to follow here, so -1 is passed and the result is ignored. FillTree(0) then
  // selects the first snippet, or nothing when the list is empty.
  SortSnippets(-1);
  FillTree(0);
  UpdateActions();
}

void TOptionsEditorCompletionProposalSnippetsFrame::StoreOptionsHook()
{
  // The snippets are no part of a settings file written now; they wait for OK.
  if (Posting())
    return;
  OptionsContainer()->ClearSnippetList();
  // The records are copied, not moved, so the page can go on showing and editing its list after
  // storing.
  if (TSnippetList* list = OptionsContainer()->SnippetList())
    list->assign(FSnippetList.begin(), FSnippetList.end());
}

// Sorts indices rather than records so that one record can be followed to its new place. With the
// keywords "b", "a" in one group and AIndex 0, the order becomes 1, 0 and the answer is 1. An
// AIndex outside the list, such as -1, matches nothing and gives -1. Tree nodes still hold the old
// indices afterwards, so callers rebuild the tree.
int TOptionsEditorCompletionProposalSnippetsFrame::SortSnippets(int AIndex)
{
  std::vector<int> order(FSnippetList.size());
  std::iota(order.begin(), order.end(), 0);
  // The stable sort keeps records with equal group and keyword in their former order. The
  // comparison reads FSnippetList, so no record may be moved out before the sort is finished.
  std::stable_sort(order.begin(), order.end(), [this](int A, int B) {
    const TSnippetRecord& a = FSnippetList[std::size_t(A)];
    const TSnippetRecord& b = FSnippetList[std::size_t(B)];
    const int group = a.GroupName.compare(b.GroupName, Qt::CaseSensitive);
    return group != 0 ? group < 0 : a.Keyword.compare(b.Keyword, Qt::CaseSensitive) < 0;
  });
  std::vector<TSnippetRecord> sorted;
  sorted.reserve(order.size());
  int moved = -1;
  for (int i = 0; i < int(order.size()); ++i)
  {
    if (order[std::size_t(i)] == AIndex)
      moved = i;
    sorted.push_back(std::move(FSnippetList[std::size_t(order[std::size_t(i)])]));
  }
  FSnippetList = std::move(sorted);
  return moved;
}

// Relies on a sorted list: a group node is created whenever the group name changes, so scattered
// records of one group would produce several nodes. Any index that is not in the list, such as -1,
// selects nothing. The old nodes are deleted, so node pointers taken before the call are invalid
// after it.
void TOptionsEditorCompletionProposalSnippetsFrame::FillTree(int ASelectIndex)
{
  VirtualDrawTree->setUpdatesEnabled(false);
  VirtualDrawTree->clear();
  // A null QString equals an empty one, so records without a group name cause no change of group.
  // They sort first, while group is still null, and become top-level nodes. Group names "", "A",
  // "A" give one loose snippet and one group with two children.
  QString previousGroup;
  QTreeWidgetItem* group = nullptr;
  QTreeWidgetItem* selected = nullptr;
  for (int i = 0; i < int(FSnippetList.size()); ++i)
  {
    const TSnippetRecord& record = FSnippetList[std::size_t(i)];
    if (record.GroupName != previousGroup)
    {
      group = new QTreeWidgetItem(VirtualDrawTree, {record.GroupName});
      previousGroup = record.GroupName;
    }
    auto* node = group ? new QTreeWidgetItem(group, {record.Keyword, record.Description})
                       : new QTreeWidgetItem(VirtualDrawTree, {record.Keyword, record.Description});
    node->setData(0, SnippetIndexRole, i);
    node->setToolTip(0, record.Snippet.join(QLatin1Char('\n')));
    if (i == ASelectIndex)
      selected = node;
  }
  VirtualDrawTree->expandAll();
  if (selected)
    VirtualDrawTree->setCurrentItem(selected);
  VirtualDrawTree->setUpdatesEnabled(true);
}

// The current item can be unselected, for instance after a Ctrl+click on it, so both states are
// tested.
QTreeWidgetItem* TOptionsEditorCompletionProposalSnippetsFrame::SelectedSnippetNode() const
{
  QTreeWidgetItem* item = VirtualDrawTree->currentItem();
  return IsSnippetNode(item) && item->isSelected() ? item : nullptr;
}

void TOptionsEditorCompletionProposalSnippetsFrame::UpdateActions()
{
  const bool snippet = SelectedSnippetNode() != nullptr;
  ActionEdit->setEnabled(snippet);
  ActionDelete->setEnabled(snippet);
}

QStringList TOptionsEditorCompletionProposalSnippetsFrame::GroupNames() const
{
  QStringList names;
  // Snippets without a group also sit at the top level and are skipped, since their text is a
  // keyword.
  for (int i = 0; i < VirtualDrawTree->topLevelItemCount(); ++i)
    if (const QTreeWidgetItem* item = VirtualDrawTree->topLevelItem(i); !IsSnippetNode(item))
      names.append(item->text(0));
  return names;
}

void TOptionsEditorCompletionProposalSnippetsFrame::AddEdited(TSnippetRecord ARecord)
{
  FSnippetList.push_back(std::move(ARecord));
  // The new record starts at the last index, and the sort reports where it ends up. As a fourth
  // record it has index 3; if it sorts second, FillTree(1) selects it.
  FillTree(SortSnippets(int(FSnippetList.size()) - 1));
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionAddExecute()
{
  TSnippetRecord record;
  if (EditSnippet(record, GroupNames()))
    AddEdited(std::move(record));
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionCloneExecute()
{
  const QTreeWidgetItem* node = SelectedSnippetNode();
  if (!node)
    return;
  // Works on a copy, so the original record stays as it is and a cancelled dialog adds nothing.
  TSnippetRecord record = FSnippetList[std::size_t(node->data(0, SnippetIndexRole).toInt())];
  if (EditSnippet(record, GroupNames()))
    AddEdited(std::move(record));
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionEditExecute()
{
  const QTreeWidgetItem* node = SelectedSnippetNode();
  if (!node)
    return;
  // The index is taken out of the node now, because FillTree deletes the node. The record keeps
  // this index until the sort, which may move it when its group or keyword was changed.
  const std::size_t index = std::size_t(node->data(0, SnippetIndexRole).toInt());
  TSnippetRecord record = FSnippetList[index];
  if (!EditSnippet(record, GroupNames()))
    return;
  FSnippetList[index] = std::move(record);
  FillTree(SortSnippets(int(index)));
}

void TOptionsEditorCompletionProposalSnippetsFrame::ActionDeleteExecute()
{
  QTreeWidgetItem* node = SelectedSnippetNode();
  if (!node)
    return;
  // The index and the parent are both read from the node before it is deleted. Deleting an item
  // also detaches it from the tree, so childCount() below no longer counts it, and a group that
  // lost its last snippet goes too.
  FSnippetList.erase(FSnippetList.begin() + node->data(0, SnippetIndexRole).toInt());
  QTreeWidgetItem* group = node->parent();
  delete node;
  if (group && group->childCount() == 0)
    delete group;
  // Renumber the snippet nodes in tree order, which is the list's order.
  int index = 0;
  // After the record at index 1 of three is erased, the node that held 2 must hold 1, or it would
  // point past the end of the list. Group nodes are passed over, because an index would turn them
  // into snippet nodes for IsSnippetNode.
  for (QTreeWidgetItemIterator it(VirtualDrawTree); *it; ++it)
    if (IsSnippetNode(*it))
      (*it)->setData(0, SnippetIndexRole, index++);
}

TOptionsEditorCompletionProposalSnippetsFrame* OptionsEditorCompletionProposalSnippetsFrame(QWidget* AOwner)
{
  // Becomes null when the page is destroyed, so the next call does not meet a stale address.
  static QPointer<TOptionsEditorCompletionProposalSnippetsFrame> page;
  return OptionsPage(page, AOwner);
}
