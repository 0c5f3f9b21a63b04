#pragma once

// The program's start: the command line, the instance check, the data modules and the
// main window, then the event loop until the main window closes. A further instance
// that is not allowed hands its arguments to the running one and ends. Returns the
// process exit code.
int RunProgram(int& argc, char* argv[]);
