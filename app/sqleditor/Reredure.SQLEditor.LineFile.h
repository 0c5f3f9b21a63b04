#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// The two files of the SQL editor that keep one Base64 line per entry: the history of a
// connection and the statement list. Both are UTF-16 little endian with FF FE and may
// hold passwords, so only the user can read them, and a write that fails keeps the
// file that was there.

// The file's bytes. Raises EFOpenError or EReadError (also for a folder in its place).
QByteArray ReadLineFile(const QString& APath);
// Replaces the file with the bytes through a temporary file, created for the user
// alone; with ACreateFolder a missing folder is made, readable by the user alone.
// Raises EFCreateError or EWriteError; the old file then stays as it was.
void WriteLineFile(const QString& APath, const QByteArray& AData, bool ACreateFolder);

// Calls AOnLine with the decoded bytes of every line of the file's bytes that is Base64
// (standard alphabet, "=" padding, whole groups of four); other lines are skipped. The
// bytes are read as UTF-16 little endian: a leading FF FE is skipped, an odd last byte is
// dropped, lines end at CR LF, CR or LF, and a break after the last line ends it without
// adding an empty one. The file's text is never built: a line's bytes come straight from
// its units, and stay valid only during the call.
void ForEachBase64Line(const QByteArray& AData, const std::function<void(QByteArrayView)>& AOnLine);
// The bytes as UTF-8 text (a byte-order mark stays a character). False for bytes that
// are no UTF-8.
bool DecodeUTF8(QByteArrayView ABytes, QString& AText);

// FF FE, with which the files start.
QByteArray UTF16FileStart();
// Appends the Base64 of the bytes to the file as UTF-16 little endian.
void AppendBase64UTF16(QByteArray& AFile, QByteArrayView ABytes);
// Appends CR LF as UTF-16 little endian.
void AppendUTF16LineBreak(QByteArray& AFile);

class TDataSet;

// A grid's search panel filters its table itself; a file is written from every record,
// so the filter rests while this lives.
class TFilterSuspended
{
public:
  explicit TFilterSuspended(TDataSet& ADataSet);
  ~TFilterSuspended();
  TFilterSuspended(const TFilterSuspended&) = delete;
  TFilterSuspended& operator=(const TFilterSuspended&) = delete;

private:
  TDataSet& FDataSet;
  bool FFiltered;
};
