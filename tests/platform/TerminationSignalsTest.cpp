#include "platform/TerminationSignals.h"

#include "platform/Exception.h"
#include "tests/platform/FirebirdTestConnection.h"

#include <QElapsedTimer>
#include <QTest>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>
#include <unistd.h>

namespace {

struct sigaction CurrentAction(int ASignal)
{
  struct sigaction action = {};
  ::sigaction(ASignal, nullptr, &action);
  return action;
}

void Handle(int ASignal, void (*AHandler)(int))
{
  struct sigaction action = {};
  action.sa_handler = AHandler;
  sigemptyset(&action.sa_mask);
  ::sigaction(ASignal, &action, nullptr);
}

} // namespace

TEST(TerminationSignalsTest, EachBurstOfSignalsIsOneRequestAndWhatWasThereComesBack)
{
  const struct sigaction before = CurrentAction(SIGTERM);
  int requests = 0;
  {
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Requested, [&requests] { ++requests; });
    EXPECT_THROW(TTerminationSignals(), Exception);
    ::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 1; }, 5000));
    ::raise(SIGINT);
    ::raise(SIGTERM);
    EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 2; }, 5000));
    QTest::qWait(50);
    EXPECT_EQ(requests, 2);
  }
  EXPECT_EQ(CurrentAction(SIGTERM).sa_handler, before.sa_handler);
}

// A desktop session that ends sends SIGHUP right after SIGTERM, and a closed terminal
// SIGHUP alone: each asks to end as SIGTERM does, instead of ending the program at once.
TEST(TerminationSignalsTest, EachSignalAsksToEnd)
{
  for (const int signal : {SIGTERM, SIGINT, SIGHUP})
  {
    const struct sigaction before = CurrentAction(signal);
    int requests = 0;
    {
      TTerminationSignals termination;
      QObject::connect(&termination, &TTerminationSignals::Requested, [&requests] { ++requests; });
      ASSERT_NE(CurrentAction(signal).sa_handler, SIG_DFL) << signal;
      ::raise(signal);
      EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 1; }, 5000)) << signal;
    }
    EXPECT_EQ(CurrentAction(signal).sa_handler, before.sa_handler) << signal;
  }
}

// Started with nohup, the program keeps SIGHUP ignored, also after another handler took it.
TEST(TerminationSignalsTest, ASignalIgnoredAtTheStartStaysIgnored)
{
  const struct sigaction before = CurrentAction(SIGHUP);
  Handle(SIGHUP, SIG_IGN);
  int requests = 0;
  {
    TTerminationSignals termination;
    QObject::connect(&termination, &TTerminationSignals::Requested, [&requests] { ++requests; });
    EXPECT_EQ(CurrentAction(SIGHUP).sa_handler, SIG_IGN);
    Handle(SIGHUP, [](int) {});
    TTerminationSignals::Reclaim();
    EXPECT_EQ(CurrentAction(SIGHUP).sa_handler, SIG_IGN);
    ::raise(SIGHUP);
    QTest::qWait(200);
  }
  EXPECT_EQ(requests, 0);
  EXPECT_EQ(CurrentAction(SIGHUP).sa_handler, SIG_IGN);
  ::sigaction(SIGHUP, &before, nullptr);
}

// Started in the background by a shell, the program has SIGINT ignored. The client
// library takes it at the first attachment all the same, and on it would shut every
// attachment down: it is ignored again, and the attachment outlives it.
TEST(TerminationSignalsTest, AnIgnoredSignalStaysIgnoredAfterAnAttachment)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      Handle(SIGINT, SIG_IGN);
      TTerminationSignals termination;
      TFirebirdTestDatabase database;
      auto connection = OpenEmbedded(database);
      const bool ignored = CurrentAction(SIGINT).sa_handler == SIG_IGN;
      ::raise(SIGINT);
      QTest::qWait(1500);
      const bool alive = QueryText(*connection, QStringLiteral("select 'alive' from rdb$database")) == QLatin1String("alive");
      ::_exit(ignored && alive ? 0 : 1 + int(ignored));
    },
    ::testing::ExitedWithCode(0), "");
}

// In a process of its own, where the client library meets its first attachment only
// after the handlers are in place: it takes the signals then, and would shut the
// attachment down on them.
TEST(TerminationSignalsTest, AnAttachmentOutlivesTheSignalThatAsksToEnd)
{
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
    {
      TTerminationSignals termination;
      bool requested = false;
      QObject::connect(&termination, &TTerminationSignals::Requested, [&requested] { requested = true; });
      const auto ours = CurrentAction(SIGTERM).sa_handler;
      TFirebirdTestDatabase database;
      auto connection = OpenEmbedded(database);
      const bool kept = CurrentAction(SIGTERM).sa_handler == ours && CurrentAction(SIGINT).sa_handler == ours &&
                        CurrentAction(SIGHUP).sa_handler == ours;
      ::raise(SIGTERM);
      const bool heard = QTest::qWaitFor([&requested] { return requested; }, 5000);
      // The library's shutdown runs on a thread of its own: give it time to show.
      QTest::qWait(1500);
      const bool alive = QueryText(*connection, QStringLiteral("select 'alive' from rdb$database")) == QLatin1String("alive");
      ::_exit(kept && heard && alive ? 0 : 1 + int(kept) + 2 * int(heard));
    },
    ::testing::ExitedWithCode(0), "");
}

// A statement that runs long on the server keeps the event loop from a request to end:
// after a moment the statement is cancelled, the request is heard and the attachment
// goes on. A request the event loop hears cancels nothing.
TEST(TerminationSignalsTest, ARequestCancelsTheStatementThatKeepsItUnheard)
{
  TFirebirdTestDatabase database;
  auto connection = OpenEmbedded(database);
  TTerminationSignals termination;
  int requests = 0;
  QObject::connect(&termination, &TTerminationSignals::Requested, [&requests] { ++requests; });

  ::raise(SIGTERM);
  EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 1; }, 5000));
  QTest::qWait(1500);
  EXPECT_EQ(QueryText(*connection, QStringLiteral("select 'alive' from rdb$database")), QStringLiteral("alive"));

  std::thread asker([] {
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    ::kill(::getpid(), SIGTERM);
  });
  QElapsedTimer stopwatch;
  stopwatch.start();
  QString error;
  try
  {
    QueryText(*connection, QStringLiteral("select count(*) from rdb$types a, rdb$types b, rdb$types c, rdb$types d"));
  }
  catch (const Exception& e)
  {
    error = e.Message();
  }
  asker.join();
  EXPECT_LT(stopwatch.elapsed(), 20000);
  EXPECT_TRUE(error.contains(QStringLiteral("cancelled"))) << error.toStdString();
  EXPECT_TRUE(QTest::qWaitFor([&requests] { return requests == 2; }, 5000));
  EXPECT_EQ(QueryText(*connection, QStringLiteral("select 'alive' from rdb$database")), QStringLiteral("alive"));
}
