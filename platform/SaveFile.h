#pragma once

class QSaveFile;

// Puts the written file in the place of the target only when every byte reached it.
// QSaveFile::commit() alone replaces the target even when its last buffered bytes could
// not be written (a full disk), leaving it cut short and saying it succeeded. On false
// the target is as it was, the file's errorString() says why, and the written file goes
// with the QSaveFile.
bool CommitWhole(QSaveFile& AFile);
