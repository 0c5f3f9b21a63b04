/*
 * Checks how TRodiziziKeyboardHandler passes key and mouse events along chains of added handlers.
 * MakeMethod binds TListener objects as handlers, and they write to a shared log whose order shows
 * which of them ran and when. Key chains run from the newest handler to the oldest and stop once
 * one clears the key, while the mouse chains go through to the end. A bound method holds the
 * address of its listener, so the listener must still exist when the chain runs.
 */
#include "rodizizi/model/Rodizizi.KeyboardHandler.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// A listener that logs its calls under its name and can consume keys or raise the event again.
struct TListener
{
  QString Name;
  // Listeners of one test point to the same list, so their entries stand in the order of the
  // calls.
  QStringList* Log;
  bool Consume = false;
  TRodiziziKeyboardHandler* Reenter = nullptr;
  bool Throw = false;

  void KeyDown(QObject*, quint16& Key, TShiftState)
  {
    // Logging comes first, so a call that throws afterwards is still recorded.
    Log->append(Name);
    if (Throw)
      throw std::runtime_error("handler failed");
    if (Reenter)
    {
      // The nested call gets a copy, so it cannot change the key of the outer event.
      quint16 inner = Key;
      Reenter->ExecuteKeyDown(nullptr, inner, TShiftState{});
    }
    // Key is a reference, and 0 tells the chain that the key is consumed; KeyPress uses a null
    // QChar for the same purpose.
    if (Consume)
      Key = 0;
  }
  void KeyPress(QObject*, QChar& Key)
  {
    Log->append(Name + Key);
    if (Consume)
      Key = QChar();
  }
  void MouseDown(QObject*, TMouseButton Button, TShiftState, int X, int Y)
  {
    Log->append(QStringLiteral("%1:%2,%3,%4").arg(Name).arg(int(Button)).arg(X).arg(Y));
  }
  void Cursor(QObject*, const TRodiziziTextPosition& APosition, TCursor& ACursor)
  {
    // The incoming cursor is logged before it is replaced, which shows what the previous handler
    // left behind.
    Log->append(QStringLiteral("%1:%2").arg(Name).arg(int(ACursor)));
    ACursor = APosition.Line > 0 ? Qt::IBeamCursor : Qt::PointingHandCursor;
  }
};

} // namespace

TEST(RodiziziKeyboardHandler, KeyChainsRunNewestFirstAndStopWhenConsumed)
{
  QStringList log;
  TListener a{QStringLiteral("A"), &log};
  TListener b{QStringLiteral("B"), &log};
  TRodiziziKeyboardHandler handler;
  quint16 key = 65;
  handler.ExecuteKeyDown(nullptr, key, TShiftState{});
  EXPECT_EQ(key, 65);
  handler.AddKeyDownHandler(MakeMethod<&TListener::KeyDown>(&a));
  handler.AddKeyDownHandler(MakeMethod<&TListener::KeyDown>(&b));
  handler.ExecuteKeyDown(nullptr, key, TShiftState{});
  EXPECT_EQ(log, (QStringList{"B", "A"}));
  log.clear();
  b.Consume = true;
  // The key is still 65, since neither listener consumed it before. Now B sets it to 0 and A is
  // not called.
  handler.ExecuteKeyDown(nullptr, key, TShiftState{});
  EXPECT_EQ(key, 0);
  EXPECT_EQ(log, QStringList{"B"});

  log.clear();
  QChar ch = u'x';
  handler.AddKeyPressHandler(MakeMethod<&TListener::KeyPress>(&a));
  handler.AddKeyPressHandler(MakeMethod<&TListener::KeyPress>(&b));
  handler.ExecuteKeyPress(nullptr, ch);
  EXPECT_TRUE(ch.isNull());
  EXPECT_EQ(log, QStringList{"Bx"});
  quint16 up = 13;
  // Key-up has a chain of its own: with no handler in it the key stays 13, although key-down
  // handlers are present.
  handler.ExecuteKeyUp(nullptr, up, TShiftState{});
  EXPECT_EQ(up, 13);
}

TEST(RodiziziKeyboardHandler, MouseChainsCallEveryHandler)
{
  QStringList log;
  TListener a{QStringLiteral("A"), &log};
  TListener b{QStringLiteral("B"), &log};
  TRodiziziKeyboardHandler handler;
  handler.AddMouseDownHandler(MakeMethod<&TListener::MouseDown>(&a));
  handler.AddMouseDownHandler(MakeMethod<&TListener::MouseDown>(&b));
  handler.ExecuteMouseDown(nullptr, Qt::LeftButton, TShiftState{}, 3, 4);
  handler.ExecuteMouseUp(nullptr, Qt::LeftButton, TShiftState{}, 3, 4);
  EXPECT_EQ(log, (QStringList{"B:1,3,4", "A:1,3,4"}));

  log.clear();
  handler.AddMouseCursorHandler(MakeMethod<&TListener::Cursor>(&a));
  handler.AddMouseCursorHandler(MakeMethod<&TListener::Cursor>(&b));
  TCursor cursor = Qt::ArrowCursor;
  handler.ExecuteMouseCursor(nullptr, {1, 2}, cursor);
  // B receives the arrow and sets the I-beam, which A then receives. The handler added first runs
  // last, so its cursor is the one that remains.
  EXPECT_EQ(log, (QStringList{QStringLiteral("B:%1").arg(int(Qt::ArrowCursor)), QStringLiteral("A:%1").arg(int(Qt::IBeamCursor))}));
  EXPECT_EQ(cursor, Qt::IBeamCursor);
}

TEST(RodiziziKeyboardHandler, AddingTwiceAndRemoving)
{
  QStringList log;
  TListener a{QStringLiteral("A"), &log};
  TListener b{QStringLiteral("B"), &log};
  TRodiziziKeyboardHandler handler;
  const TKeyEvent methodA = MakeMethod<&TListener::KeyDown>(&a);
  handler.AddKeyDownHandler(methodA);
  handler.AddKeyDownHandler(MakeMethod<&TListener::KeyDown>(&b));
  handler.AddKeyDownHandler(methodA);
  quint16 key = 1;
  handler.ExecuteKeyDown(nullptr, key, TShiftState{});
  // Adding A again makes a second entry instead of moving or ignoring it, so A runs before and
  // after B.
  EXPECT_EQ(log, (QStringList{"A", "B", "A"}));
  log.clear();
  handler.RemoveKeyDownHandler(methodA);
  TListener never{QStringLiteral("N"), &log};
  handler.RemoveKeyDownHandler(MakeMethod<&TListener::KeyDown>(&never));
  handler.ExecuteKeyDown(nullptr, key, TShiftState{});
  // One removal takes out one entry, the newest. From A, B, A it leaves A, B, which runs as B, A;
  // removing the oldest would have given A, B. Removing a method that was not added changes
  // nothing.
  EXPECT_EQ(log, (QStringList{"B", "A"}));

  TKeyEventList list;
  list.Add(methodA);
  list.Add(MakeMethod<&TListener::KeyDown>(&b));
  list.Remove(methodA);
  ASSERT_EQ(list.Count(), 1);
  EXPECT_EQ(list.GetItem(0).Data, &b);
}

TEST(RodiziziKeyboardHandler, ChainDoesNotRunInsideItself)
{
  QStringList log;
  TRodiziziKeyboardHandler handler;
  TListener a{QStringLiteral("A"), &log, false, &handler};
  handler.AddKeyDownHandler(MakeMethod<&TListener::KeyDown>(&a));
  quint16 key = 1;
  handler.ExecuteKeyDown(nullptr, key, TShiftState{});
  // A raises the event again from inside its own call, but the nested run calls no handler, so
  // there is one entry and no endless recursion.
  EXPECT_EQ(log, QStringList{"A"});

  // The guard is cleared when a handler raises, so the chain runs again afterwards.
  a.Reenter = nullptr;
  a.Throw = true;
  // The exception passes through ExecuteKeyDown to the caller. A was logged before throwing, so
  // the log is cleared before the last run.
  EXPECT_THROW(handler.ExecuteKeyDown(nullptr, key, TShiftState{}), std::runtime_error);
  a.Throw = false;
  log.clear();
  handler.ExecuteKeyDown(nullptr, key, TShiftState{});
  EXPECT_EQ(log, QStringList{"A"});
}
