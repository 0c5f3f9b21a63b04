/*
 * Lets the user edit a list of strings held in the list widget itself, which the caller fills
 * before showing the dialog. Each side bar command works on ListBox directly and then calls
 * UpdateActions, which signals of the list also trigger, so the enabled commands keep up with the
 * rows and the selection. Cancel undoes nothing in ListBox, so its items count only after OK.
 */
#include "app/core/Reredure.Dialog.ItemList.h"

#include "common/RoRuvazo.FormSettings.h"
#include "controls/MyControl.SideBar.h"
#include "controls/RoRuvazo.Dialog.InputQuery.h"
#include "platform/Action.h"
#include "platform/MessageDialog.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TItemListDialog::TItemListDialog(QWidget* AOwner) : TBaseDialog(AOwner, QStringLiteral("Items"), QSize(360, 320))
{
  ApplyAlphaBlending(*this);

  SideBar = new TMySideBar(this, 40, 120);
  // Clear all needs the UpdateActions call after the command: clear() resets the model without
  // sending rowsRemoved.
  const auto command = [this](const char* ACaption, char16_t AGlyph, void (TItemListDialog::*AExecute)()) {
    return SideBar->AddNewAction(QLatin1String(ACaption), QChar(AGlyph), [this, AExecute] {
      (this->*AExecute)();
      UpdateActions();
    });
  };
  ActionInsert = command("Insert", 0x271A, &TItemListDialog::ActionInsertExecute);
  ActionDelete = command("Delete", 0x2716, &TItemListDialog::ActionDeleteExecute);
  SideBar->AddDivider();
  ActionClearAll = command("Clear all", 0x2298, &TItemListDialog::ActionClearAllExecute);
  SideBar->AddDivider();
  ActionMoveUp = command("Move up", 0x2191, &TItemListDialog::ActionMoveUpExecute);
  ActionMoveDown = command("Move down", 0x2193, &TItemListDialog::ActionMoveDownExecute);
  ActionSort = command("Sort", 0x21C5, &TItemListDialog::ActionSortExecute);

  ListBox = new QListWidget;
  ButtonOK = new QPushButton(QStringLiteral("&OK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  QHBoxLayout* buttons = NewButtonRow({ButtonOK, ButtonCancel});
  buttons->setContentsMargins(6, 6, 6, 6);
  auto* content = new QHBoxLayout;
  content->setSpacing(0);
  content->addWidget(SideBar);
  content->addWidget(ListBox, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addLayout(content, 1);
  layout->addLayout(buttons);

  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(ListBox, &QListWidget::currentRowChanged, this, [this] { UpdateActions(); });
  connect(ListBox->model(), &QAbstractItemModel::rowsInserted, this, [this] { UpdateActions(); });
  connect(ListBox->model(), &QAbstractItemModel::rowsRemoved, this, [this] { UpdateActions(); });
  UpdateActions();
}

void TItemListDialog::FormShow()
{
  TBaseDialog::FormShow();
  if (ListBox->count() > 0)
    ListBox->setCurrentRow(0);
  ListBox->setFocus();
  UpdateActions();
}

void TItemListDialog::UpdateActions()
{
  const int count = ListBox->count();
  const bool selected = ListBox->currentRow() >= 0;
  ActionDelete->setEnabled(count > 0 && selected);
  ActionClearAll->setEnabled(count > 0);
  // The move commands stay enabled at either end of the list, where MoveSelected returns without a
  // change.
  ActionMoveUp->setEnabled(count >= 2 && selected);
  ActionMoveDown->setEnabled(selected);
  ActionSort->setEnabled(count > 1);
}

void TItemListDialog::ActionInsertExecute()
{
  QString text;
  if (TInputQueryDialog::ClassShowModal(this, QStringLiteral("Insert"), text, 300) != mrOk)
    return;
  // The new item takes the current row and pushes the old one down; without a current row it goes
  // to the end, which in an empty list is row 0.
  const int row = ListBox->currentRow() >= 0 ? ListBox->currentRow() : ListBox->count();
  ListBox->insertItem(row, text);
  ListBox->setCurrentRow(row);
}

void TItemListDialog::ActionDeleteExecute()
{
  // takeItem gives up ownership of the item, so it must be deleted here; for row -1 it returns
  // null and nothing happens.
  delete ListBox->takeItem(ListBox->currentRow());
}

void TItemListDialog::ActionClearAllExecute()
{
  ListBox->clear();
}

void TItemListDialog::ActionMoveUpExecute()
{
  MoveSelected(-1);
}

void TItemListDialog::ActionMoveDownExecute()
{
  MoveSelected(1);
}

void TItemListDialog::MoveSelected(int ADistance)
{
  const int row = ListBox->currentRow();
  const int target = std::clamp(row + ADistance, 0, ListBox->count() - 1);
  if (row < 0 || target == row)
    return;
  QListWidgetItem* item = ListBox->takeItem(row);
  // The target counts in the list without the taken item: moving B in A B C D from row 1 to 2
  // leaves A C D, and inserting at 2 gives A C B D.
  ListBox->insertItem(target, item);
  ListBox->setCurrentRow(target);
}

void TItemListDialog::ActionSortExecute()
{
  // The rows are rebuilt from their texts alone, so other item data would be lost. Texts that
  // differ only in case keep their order: b, A, B becomes A, b, B. The current row is found again
  // by its exact text, the first one among duplicates.
  QStringList items;
  for (int i = 0; i < ListBox->count(); ++i)
    items << ListBox->item(i)->text();
  const QString current = ListBox->currentItem() ? ListBox->currentItem()->text() : QString();
  std::stable_sort(items.begin(), items.end(),
                   [](const QString& A, const QString& B) { return A.compare(B, Qt::CaseInsensitive) < 0; });
  ListBox->clear();
  ListBox->addItems(items);
  ListBox->setCurrentRow(int(items.indexOf(current)));
}
