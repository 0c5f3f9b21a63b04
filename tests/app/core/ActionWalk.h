#pragma once

#include "platform/FileDialogs.h"
#include "tests/support/MessageCapture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <exception>
#include <functional>
#include <vector>

// What one walk over the actions in reach met: the actions it triggered, and each
// window, file dialog and message box they brought up, as "caption: what".
struct TActionWalk
{
  QStringList Triggered;
  QStringList Disabled;
  QStringList Shown;
  // What a user would call a fault: an empty box or window, an action that took longer
  // than a moment, an exception that left the action.
  QStringList Faults;
};

namespace ActionWalk {

// The widget a menu belongs to: its first parent that is no menu.
inline QWidget* MenuOwner(const QMenu& AMenu)
{
  QWidget* owner = AMenu.parentWidget();
  while (qobject_cast<QMenu*>(owner))
    owner = owner->parentWidget();
  return owner;
}

// The menus that show the action, and whether a user reaches it: it sits on a shown
// widget, or in a menu of a shown widget, in the window walked.
inline bool InReach(QAction& AAction, const QWidget& AWindow, std::vector<QMenu*>& AMenus)
{
  bool reached = false;
  for (QObject* object : AAction.associatedObjects())
  {
    if (auto* menu = qobject_cast<QMenu*>(object))
    {
      QWidget* owner = MenuOwner(*menu);
      if (owner && owner->isVisible() && owner->window() == &AWindow)
      {
        AMenus.push_back(menu);
        reached = true;
      }
    }
    // A widget shows a button's action; any other widget only lends the action its
    // shortcut.
    else if (auto* widget = qobject_cast<QWidget*>(object); widget && widget->isVisible() && widget->window() == &AWindow &&
                                                             (qobject_cast<QAbstractButton*>(widget) || !AAction.shortcuts().isEmpty()))
      reached = true;
  }
  return reached;
}

inline QString Caption(const QAction& AAction)
{
  QString text = AAction.text();
  return text.remove(QLatin1Char('&'));
}

// Closes every window that opened above the ones given, noting each: a modal one as its
// Escape would, another as its close button would.
class TWindowCloser
{
public:
  TWindowCloser(QStringList& AShown, QStringList& AFaults) : FShown(AShown), FFaults(AFaults)
  {
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible())
        FBefore.insert(widget);
    FTimer.setInterval(5);
    QObject::connect(&FTimer, &QTimer::timeout, [this] { CloseModal(); });
  }
  void Start(const QString& ACaption)
  {
    FCaption = ACaption;
    FTimer.start();
  }
  void Stop()
  {
    FTimer.stop();
    CloseModal();
    for (QWidget* widget : QApplication::topLevelWidgets())
      if (widget->isVisible() && !FBefore.contains(widget) && !qobject_cast<QMenu*>(widget) && widget->windowType() != Qt::ToolTip)
      {
        Note(*widget);
        widget->close();
      }
  }

private:
  void CloseModal()
  {
    if (QWidget* popup = QApplication::activePopupWidget(); popup && !FBefore.contains(popup))
      popup->close();
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || FBefore.contains(modal) || !modal->isVisible())
      return;
    Note(*modal);
    if (auto* dialog = qobject_cast<QDialog*>(modal))
      dialog->reject();
    else
      modal->close();
  }
  void Note(QWidget& AWindow)
  {
    FShown.append(QStringLiteral("%1: %2 \"%3\"")
                    .arg(FCaption, QLatin1String(AWindow.metaObject()->className()), AWindow.windowTitle()));
    if (AWindow.children().isEmpty())
      FFaults.append(FCaption + QStringLiteral(": an empty window"));
  }

  QStringList& FShown;
  QStringList& FFaults;
  QString FCaption;
  QSet<QWidget*> FBefore;
  QTimer FTimer;
};

} // namespace ActionWalk

// Triggers every enabled action a user reaches in the window, as its menus show them
// (each menu's about-to-show runs first, which updates them), except those skipped.
// Message boxes are answered as by Escape, file dialogs cancelled, and every window an
// action opens is closed again.
inline TActionWalk WalkActions(QWidget& AWindow, const std::function<bool(const QAction&)>& ASkip = {})
{
  TActionWalk walk;
  TMessageCapture messages;
  QStringList files;
  const TFileDialogHandler previous = SetFileDialogHandler([&files](const TFileDialogRequest& ARequest) {
    files.append(ARequest.Title);
    return TFileDialogAnswer{};
  });
  std::vector<QPointer<QAction>> actions;
  for (QAction* action : AWindow.findChildren<QAction*>())
    if (!action->isSeparator() && !action->menu())
      actions.emplace_back(action);
  for (const QPointer<QAction>& action : actions)
  {
    std::vector<QMenu*> menus;
    if (!action || !ActionWalk::InReach(*action, AWindow, menus) || (ASkip && ASkip(*action)))
      continue;
    for (QMenu* menu : menus)
      emit menu->aboutToShow();
    const QString caption = ActionWalk::Caption(*action);
    if (!action->isEnabled())
    {
      walk.Disabled.append(caption);
      continue;
    }
    walk.Triggered.append(caption);
    const size_t boxes = messages.Messages().size();
    files.clear();
    ActionWalk::TWindowCloser closer(walk.Shown, walk.Faults);
    closer.Start(caption);
    QElapsedTimer clock;
    clock.start();
    try
    {
      action->trigger();
      QCoreApplication::processEvents();
    }
    catch (const std::exception& e)
    {
      walk.Faults.append(caption + QStringLiteral(": an exception left it: ") + QString::fromUtf8(e.what()));
    }
    catch (...)
    {
      walk.Faults.append(caption + QStringLiteral(": an exception left it"));
    }
    closer.Stop();
    if (clock.elapsed() > 5000)
      walk.Faults.append(caption + QStringLiteral(": took %1 ms").arg(clock.elapsed()));
    for (size_t i = boxes; i < messages.Messages().size(); ++i)
    {
      const QString& text = messages.Messages()[i].Text;
      walk.Shown.append(caption + QStringLiteral(": box \"") + text + QLatin1Char('"'));
      if (text.trimmed().isEmpty())
        walk.Faults.append(caption + QStringLiteral(": an empty message box"));
    }
    for (const QString& title : files)
      walk.Shown.append(caption + QStringLiteral(": file dialog \"") + title + QLatin1Char('"'));
  }
  SetFileDialogHandler(previous);
  return walk;
}

// Presses the shortcut of every enabled action in reach, each on the widget AFocus gives
// the focus back to in the active window, and returns those whose key did not trigger
// them, as "caption (key) on class"; APressed counts the keys pressed. Windows that open
// are closed as by the walk.
inline QStringList PressShortcuts(int& APressed, QWidget& AWindow, const std::function<QWidget*()>& AFocus,
                                  const std::function<bool(const QAction&)>& ASkip = {})
{
  APressed = 0;
  QStringList silent;
  QStringList shown;
  QStringList faults;
  TMessageCapture messages;
  const TFileDialogHandler previous = SetFileDialogHandler([](const TFileDialogRequest&) { return TFileDialogAnswer{}; });
  std::vector<QPointer<QAction>> actions;
  for (QAction* action : AWindow.findChildren<QAction*>())
    if (!action->shortcuts().isEmpty())
      actions.emplace_back(action);
  for (const QPointer<QAction>& action : actions)
  {
    std::vector<QMenu*> menus;
    if (!action || !action->isEnabled() || !ActionWalk::InReach(*action, AWindow, menus) || (ASkip && ASkip(*action)))
      continue;
    AWindow.activateWindow();
    if (!QTest::qWaitForWindowActive(&AWindow))
      return {QStringLiteral("the window does not become active")};
    QWidget* focus = AFocus();
    focus->setFocus();
    QCoreApplication::processEvents();
    const QKeyCombination key = action->shortcuts().first()[0];
    int triggered = 0;
    const QMetaObject::Connection counting = QObject::connect(action, &QAction::triggered, [&triggered] { ++triggered; });
    ActionWalk::TWindowCloser closer(shown, faults);
    closer.Start(ActionWalk::Caption(*action));
    QTest::keyClick(focus, key.key(), key.keyboardModifiers());
    ++APressed;
    QCoreApplication::processEvents();
    closer.Stop();
    if (action)
      QObject::disconnect(counting);
    if (triggered == 0)
      silent.append(QStringLiteral("%1 (%2) on %3")
                      .arg(ActionWalk::Caption(*action), action->shortcuts().first().toString(),
                           QLatin1String(focus->metaObject()->className())));
  }
  SetFileDialogHandler(previous);
  return silent;
}
