#include "platform/StandardInput.h"

#include <fcntl.h>
#include <unistd.h>

bool DetachStandardInput()
{
  const int nullDevice = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (nullDevice < 0)
    return false;
  // When standard input was closed, the null device took its number; programs started
  // later inherit it.
  if (nullDevice == STDIN_FILENO)
    return ::fcntl(STDIN_FILENO, F_SETFD, 0) == 0;
  const bool replaced = ::dup2(nullDevice, STDIN_FILENO) == STDIN_FILENO;
  ::close(nullDevice);
  return replaced;
}
