#pragma once

#include <QAction>
#include <QString>
#include <functional>

// A command of the program: a QAction with the handler it runs, an image of the form's
// image list, a group and a hint. Every change of what it shows is announced by
// QAction::changed, so that the controls bound to it follow.
class TAction : public QAction
{
public:
  explicit TAction(QObject* AOwner = nullptr);

  // Runs OnExecute; true when there was a handler to run.
  bool Execute();

  int ImageIndex() const noexcept { return FImageIndex; }
  void SetImageIndex(int AValue);
  int GroupIndex() const noexcept { return FGroupIndex; }
  void SetGroupIndex(int AValue);
  const QString& Hint() const noexcept { return FHint; }
  void SetHint(const QString& AValue);

  std::function<void(TAction& ASender)> OnExecute;

private:
  int FImageIndex = -1;
  int FGroupIndex = 0;
  QString FHint;
};

// Sets the action's shortcut. A shortcut on Return also answers the Enter key of the
// numeric pad, which Qt reports as a key of its own: both are one key to the user.
void SetActionShortcut(QAction& AAction, const QKeySequence& AShortCut);
// The shortcuts of a key sequence as SetActionShortcut gives them.
QList<QKeySequence> ShortcutWithKeypadEnter(const QKeySequence& AShortCut);
