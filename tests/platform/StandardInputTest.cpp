/*
 * Checks DetachStandardInput in forked children, because it may change descriptors 0 to 2, which
 * the test runner itself needs. A child reports through its exit code, and in the second test also
 * through a pipe; the parent waits for it and makes the expectations.
 */
#include "platform/StandardInput.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

namespace {

bool IsNullDevice(int ADescriptor)
{
  char link[64] = {};
  char path[32] = {};
  std::snprintf(path, sizeof path, "/proc/self/fd/%d", ADescriptor);
  // readlink adds no terminating zero; the zeroed buffer and the byte held back supply it.
  const ssize_t length = ::readlink(path, link, sizeof link - 1);
  return length > 0 && std::strcmp(link, "/dev/null") == 0;
}

// Runs the check in a child whose standard streams are closed first, so that this
// process keeps its own. The exit code names the first step that failed.
int InChildWithClosedStreams(int (*ACheck)())
{
  const pid_t child = ::fork();
  if (child == 0)
  {
    ::close(STDIN_FILENO);
    ::close(STDOUT_FILENO);
    ::close(STDERR_FILENO);
    ::_exit(ACheck());
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  // A child killed by a signal gives 100, apart from the check's own codes 1 to 4 and 10.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100;
}

} // namespace

TEST(StandardInputTest, ClosedStreamsGetTheNullDeviceBeforeAFileTakesTheirNumbers)
{
  const int result = InChildWithClosedStreams([] {
    if (!DetachStandardInput())
      return 1;
    for (int descriptor : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO})
      if (!IsNullDevice(descriptor))
        return 2 + descriptor;
    // open returns the lowest free number, so a file above 2 shows that 0 to 2 are still taken.
    const int file = ::open("/proc/self/status", O_RDONLY);
    return file > STDERR_FILENO ? 0 : 10;
  });
  EXPECT_EQ(result, 0);
}

TEST(StandardInputTest, OpenOutputStreamsAreLeftAsTheyWere)
{
  int pipeEnds[2] = {-1, -1};
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  if (child == 0)
  {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    const bool detached = DetachStandardInput();
    ::_exit(detached && IsNullDevice(STDIN_FILENO) && !IsNullDevice(STDOUT_FILENO) && ::write(STDOUT_FILENO, "x", 1) == 1 ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  int status = 0;
  ::waitpid(child, &status, 0);
  char received = 0;
  // With the parent's write end closed and the child gone, a pipe without data gives 0 here
  // instead of blocking.
  EXPECT_EQ(::read(pipeEnds[0], &received, 1), 1);
  EXPECT_EQ(received, 'x');
  ::close(pipeEnds[0]);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}
