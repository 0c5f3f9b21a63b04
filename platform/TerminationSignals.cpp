#include "platform/TerminationSignals.h"

#include "platform/Exception.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <utility>

#include <sys/socket.h>
#include <unistd.h>

namespace {

// A desktop session that ends sends SIGHUP right after SIGTERM: left to its default, it
// ended the program before the request to end was carried out.
constexpr std::array<int, 3> Signals = {SIGTERM, SIGINT, SIGHUP};

// The handler only writes a byte, which the event loop then reads.
int RequestSockets[2] = {-1, -1};
struct sigaction PreviousActions[Signals.size()];
// A signal ignored when the program started (nohup) stays ignored.
bool Taken[Signals.size()] = {};
bool Installed = false;

void HandleSignal(int)
{
  const int savedErrno = errno;
  const char request = 1;
  // A full socket already holds a request: the byte may go.
  [[maybe_unused]] const ssize_t written = ::write(RequestSockets[1], &request, 1);
  errno = savedErrno;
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
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, RequestSockets) != 0)
    throw Exception(QStringLiteral("Cannot create the socket pair for the termination signals: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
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
    if (std::exchange(Taken[i], false))
      ::sigaction(Signals[i], &PreviousActions[i], nullptr);
  delete FNotifier;
  for (int& socket : RequestSockets)
    ::close(std::exchange(socket, -1));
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
  }
}

void TTerminationSignals::ReadRequests()
{
  char requests[64];
  while (::read(RequestSockets[0], requests, sizeof requests) > 0)
    ;
  emit Requested();
}
