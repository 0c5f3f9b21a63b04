#pragma once

class QByteArray;
class QSaveFile;
class QString;

// Puts the written file in the place of the target only when every byte reached it.
// QSaveFile::commit() alone replaces the target even when its last buffered bytes could
// not be written (a full disk), leaving it cut short and saying it succeeded. On false
// the target is as it was, the file's errorString() says why, and the written file goes
// with the QSaveFile.
bool CommitWhole(QSaveFile& AFile);

// Writes ABytes as the whole content of AFileName. A device or a pipe takes them as they
// come; a file of that name stays as it was until all of them are written, and where
// its folder takes no new file the file itself is written. Raises EFCreateError with
// the reason.
void SaveBytesToFile(const QString& AFileName, const QByteArray& ABytes);
