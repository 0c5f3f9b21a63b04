/*
 * Passes the command line to RunProgram, whose result becomes the exit code.
 */
#include "app/core/Reredure.Program.h"

int main(int argc, char* argv[])
{
  return RunProgram(argc, argv);
}
