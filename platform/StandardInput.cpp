#include "platform/StandardInput.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {

bool IsOpen(int ADescriptor)
{
  return ::fcntl(ADescriptor, F_GETFD) != -1 || errno != EBADF;
}

// A closed standard output would be handed to the next file the process opens, and the
// engine's volume prompt would then be written into that file, a database perhaps.
bool FillClosedOutput(int ADescriptor)
{
  if (IsOpen(ADescriptor))
    return true;
  const int nullDevice = ::open("/dev/null", O_WRONLY);
  if (nullDevice < 0)
    return false;
  if (nullDevice == ADescriptor)
    return true;
  const bool replaced = ::dup2(nullDevice, ADescriptor) == ADescriptor;
  ::close(nullDevice);
  return replaced;
}

} // namespace

bool DetachStandardInput()
{
  const int nullDevice = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nullDevice < 0)
    return false;
  // When standard input was closed, the null device took its number; programs started
  // later inherit it.
  bool detached = true;
  if (nullDevice == STDIN_FILENO)
    detached = ::fcntl(STDIN_FILENO, F_SETFD, 0) == 0;
  else
  {
    detached = ::dup2(nullDevice, STDIN_FILENO) == STDIN_FILENO;
    ::close(nullDevice);
  }
  const bool outputs = FillClosedOutput(STDOUT_FILENO) && FillClosedOutput(STDERR_FILENO);
  return detached && outputs;
}
