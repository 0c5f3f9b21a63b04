/*
 * Checks that an exception thrown while an event is handled ends up as one error message box with
 * its text, and that control returns to the caller. Each case posts an event to a throwing object,
 * delivers it at once and reads the captured boxes.
 */
#include "platform/Application.h"

#include "platform/Exception.h"
#include "tests/support/MessageCapture.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

namespace {

// Raises what it is given from its event handler.
class TThrowingObject : public QObject
{
public:
  std::function<void()> Raise;

protected:
  bool event(QEvent* AEvent) override
  {
    if (AEvent->type() == QEvent::User)
      Raise();
    return QObject::event(AEvent);
  }
};

TEST(ApplicationTest, AnExceptionLeavingAnEventHandlerIsShownAndTheEventLoopGoesOn)
{
  ASSERT_NE(dynamic_cast<TApplication*>(QCoreApplication::instance()), nullptr);
  TThrowingObject object;
  const struct
  {
    std::function<void()> Raise;
    const char* Shown;
  } cases[] = {
    {[] { throw Exception(QStringLiteral("The table is locked")); }, "The table is locked"},
    {[] { throw std::runtime_error("out of range"); }, "out of range"},
  };
  for (const auto& c : cases)
  {
    object.Raise = c.Raise;
    TMessageCapture boxes;
    // The queue owns and deletes the event, so it must come from the heap.
    QCoreApplication::postEvent(&object, new QEvent(QEvent::User));
    // Delivers synchronously; an exception that escaped would fail the test here.
    QCoreApplication::sendPostedEvents(&object, QEvent::User);
    ASSERT_EQ(boxes.Messages().size(), 1u) << c.Shown;
    EXPECT_EQ(boxes.Messages()[0].Text, QLatin1String(c.Shown));
    EXPECT_EQ(boxes.Messages()[0].DlgType, mtError);
  }
}

} // namespace
