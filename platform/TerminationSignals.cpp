#include "platform/TerminationSignals.h"

#include "platform/Exception.h"
#include "platform/Firebird.Cancel.h"

#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A desktop session that ends sends SIGHUP right after SIGTERM: left to its default, it
// ended the program before the request to end was carried out.
constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};

// How long a request may go unheard by the event loop before the statement that keeps
// the program from it is cancelled.
constexpr int UnheardCancelMs = 1000;

// The handler only writes a byte, which the event loop then reads, and another, which
// wakes the watcher.
int RequestSockets[2] = {-1, -1};
int WatchSockets[2] = {-1, -1};
std::atomic<bool> Unheard = false;
std::thread Watcher;
struct sigaction PreviousActions[Signals.size()];
// A signal ignored when the program started (nohup, or a start in the background) stays
// ignored: the client library, which takes it all the same, gets it taken back too.
bool Taken[Signals.size()] = {};
bool Installed = false;

void HandleSignal(int)
{
  const int savedErrno = errno;
  const char request = 1;
  Unheard = true;
  // A full socket already holds a request: the byte may go.
  [[maybe_unused]] const ssize_t written = ::write(RequestSockets[1], &request, 1);
  [[maybe_unused]] const ssize_t woken = ::write(WatchSockets[1], &request, 1);
  errno = savedErrno;
}

// A statement that runs long on the server keeps the event loop from the request, and
// a session that ends would kill the program unasked: the statement is cancelled.
void Watch()
{
  pollfd watched = {WatchSockets[0], POLLIN, 0};
  for (;;)
  {
    const int ready = ::poll(&watched, 1, Unheard ? UnheardCancelMs : -1);
    if (ready > 0)
    {
      char bytes[64];
      // Nothing to read: the object ends.
      if (::read(WatchSockets[0], bytes, sizeof bytes) == 0)
        return;
    }
    else if (ready == 0 && Unheard)
      CancelRunningOperation();
  }
}

void OpenSocketPair(int (&ASockets)[2])
{
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, ASockets) != 0)
    throw Exception(QStringLiteral("Cannot create the socket pair for the termination signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

void InstallHandler(std::size_t AIndex)
{
  struct sigaction action = {};
  action.sa_handler = HandleSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  ::sigaction(Signals[AIndex], &action, nullptr);
}

} // namespace

TTerminationSignals::TTerminationSignals(QObject* AParent) : QObject(AParent)
{
  if (Installed)
    throw Exception(QStringLiteral("The termination signals are already taken."));
  OpenSocketPair(RequestSockets);
  OpenSocketPair(WatchSockets);
  Watcher = std::thread(Watch);
  FNotifier = new QSocketNotifier(RequestSockets[0], QSocketNotifier::Read, this);
  connect(FNotifier, &QSocketNotifier::activated, this, &TTerminationSignals::ReadRequests);
  for (std::size_t i = 0; i < Signals.size(); ++i)
  {
    ::sigaction(Signals[i], nullptr, &PreviousActions[i]);
    Taken[i] = PreviousActions[i].sa_handler != SIG_IGN;
    if (Taken[i])
      InstallHandler(i);
  }
  Installed = true;
}

TTerminationSignals::~TTerminationSignals()
{
  Installed = false;
  for (std::size_t i = 0; i < Signals.size(); ++i)
  {
    ::sigaction(Signals[i], &PreviousActions[i], nullptr);
    Taken[i] = false;
  }
  delete FNotifier;
  ::shutdown(WatchSockets[1], SHUT_WR);
  Watcher.join();
  Unheard = false;
  for (int* sockets : {RequestSockets, WatchSockets})
    for (int i = 0; i < 2; ++i)
      ::close(std::exchange(sockets[i], -1));
}

void TTerminationSignals::Reclaim()
{
  if (!Installed)
    return;
  for (std::size_t i = 0; i < Signals.size(); ++i)
  {
    struct sigaction current = {};
    ::sigaction(Signals[i], nullptr, &current);
    if (Taken[i] && current.sa_handler != HandleSignal)
      InstallHandler(i);
    else if (!Taken[i] && current.sa_handler != SIG_IGN)
      ::sigaction(Signals[i], &PreviousActions[i], nullptr);
  }
}

void TTerminationSignals::ReadRequests()
{
  char requests[64];
  while (::read(RequestSockets[0], requests, sizeof requests) > 0)
    ;
  Unheard = false;
  emit Requested();
}
