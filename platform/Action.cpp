/*
 * Runs an action's handler when Qt triggers it, and emits changed only when a setter receives a
 * different value.
 */
#include "platform/Action.h"

TAction::TAction(QObject* AOwner) : QAction(AOwner)
{
  connect(this, &QAction::triggered, this, [this] { Execute(); });
}

bool TAction::Execute()
{
  if (!OnExecute)
    return false;
  OnExecute(*this);
  return true;
}

void TAction::SetImageIndex(int AValue)
{
  if (FImageIndex == AValue)
    return;
  FImageIndex = AValue;
  emit changed();
}

void TAction::SetGroupIndex(int AValue)
{
  if (FGroupIndex == AValue)
    return;
  FGroupIndex = AValue;
  emit changed();
}

void TAction::SetHint(const QString& AValue)
{
  if (FHint == AValue)
    return;
  FHint = AValue;
  // FHint is stored first because setToolTip can itself emit changed, and listeners must then read
  // the new hint.
  setToolTip(AValue);
  emit changed();
}

QList<QKeySequence> ShortcutWithKeypadEnter(const QKeySequence& AShortCut)
{
  if (AShortCut.isEmpty())
    return {};
  QList<QKeySequence> result{AShortCut};
  // Only single-chord sequences gain a twin: Ctrl+Return yields Ctrl+Return and Ctrl+Enter, while
  // a multi-chord one stays alone.
  if (AShortCut.count() == 1 && AShortCut[0].key() == Qt::Key_Return)
    result.append(QKeySequence(QKeyCombination(AShortCut[0].keyboardModifiers(), Qt::Key_Enter)));
  return result;
}

void SetActionShortcut(QAction& AAction, const QKeySequence& AShortCut)
{
  AAction.setShortcuts(ShortcutWithKeypadEnter(AShortCut));
}
