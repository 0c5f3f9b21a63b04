#pragma once

// Points the process's standard input at the null device. The program never reads its
// standard input, but the embedded Firebird engine asks on it for the next volume of a
// backup that ends early ("Done with volume #1 ... Name:"), and would wait there for
// as long as a terminal or an open pipe stays silent. The engine writes that prompt to
// standard output, so a closed standard output or error gets the null device too,
// before a file the program opens can take its number. Call it at start-up, before the
// engine runs. False when the null device cannot be opened; the streams are then left
// as they were.
bool DetachStandardInput();
