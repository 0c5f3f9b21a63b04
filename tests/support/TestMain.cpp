#include "platform/Application.h"
#include "platform/StandardInput.h"
#include "tests/support/FirebirdTestDatabase.h"
#include "tests/support/MessageCapture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// The sanitizer runtime's hook on __tls_get_addr takes any dynamic TLS block that
// starts 16 bytes past a page boundary for glibc 2.19's layout and reads its range from
// the 16 bytes before it; for a heap block that range is garbage, and the leak check at
// exit crashes on it. Where a library's block lands depends on the heap's history, so
// one more test could set it off. Without the hook the check still reaches these blocks
// as heap chunks through the threads' own TLS.
extern "C" const char* __asan_default_options()
{
  return "detect_leaks=1:intercept_tls_get_addr=0";
}

extern "C" const char* __lsan_default_options()
{
  return "suppressions=" REREDURE_LSAN_SUPPRESSIONS ":print_suppressions=0";
}

extern "C" const char* __ubsan_default_options()
{
  return "print_stacktrace=1:halt_on_error=1";
}

// Every test binary runs with the program's application object on the offscreen platform, so widget
// tests need no display, and with the embedded Firebird engine's lock and temporary
// files in a folder of its own. Standard input is the null device, as in the program.
int main(int argc, char** argv)
{
  DetachStandardInput();
  QTemporaryDir runtimeDir;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
  {
    QFile::setPermissions(runtimeDir.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtimeDir.path().toLocal8Bit());
  }
  TFirebirdTestEnvironment firebird;

  TApplication application(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);

  // A box that a test did not expect would block the run: fail instead.
  SetMessageDlgHandler([](const TMessageDlgRequest& r) {
    ADD_FAILURE() << "unexpected message box: " << r.Text.toStdString();
    return EscapeResult(r.Buttons);
  });
  return RUN_ALL_TESTS();
}
