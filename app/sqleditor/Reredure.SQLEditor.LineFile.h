#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// The two files of the SQL editor that keep one Base64 line per entry: the history of a
// connection and the statement list. Both are UTF-16 little endian with FF FE and may
// hold passwords, so only the user can read them, and a write that fails keeps the
// file that was there.

// The lines of the bytes read as UTF-16 little endian: a leading FF FE is skipped, an
// odd last byte is dropped, lines end at CR LF, CR or LF, and a break after the last
// line ends it without adding an empty one.
QStringList ReadUTF16Lines(const QByteArray& AData);
// FF FE and the lines joined by CR LF; with ATrailingBreak every line, the last too,
// ends with CR LF.
QByteArray WriteUTF16Lines(const QStringList& ALines, bool ATrailingBreak);

// The file's bytes. Raises EFOpenError or EReadError (also for a folder in its place).
QByteArray ReadLineFile(const QString& APath);
// Replaces the file with the bytes through a temporary file, created for the user
// alone; with ACreateFolder a missing folder is made, readable by the user alone.
// Raises EFCreateError or EWriteError; the old file then stays as it was.
void WriteLineFile(const QString& APath, const QByteArray& AData, bool ACreateFolder);

// The UTF-8 text of one Base64 line (standard alphabet, "=" padding). False for a line
// that is no such text: characters outside the alphabet, a wrong length or padding,
// or bytes that are not UTF-8.
bool DecodeBase64Line(const QString& ALine, QString& AText);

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
