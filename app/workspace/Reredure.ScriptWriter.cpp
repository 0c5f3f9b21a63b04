/*
 * Turns lines into encoded bytes, gathers them in a buffer and hands them to a named file, a
 * device or a temporary file. WriteLine fills the buffer and Flush empties it into the file, so a
 * position in the script is FWritten plus the buffer's size; Mark and Rollback work on that sum.
 * Empty lines are only counted until a filled line or Close writes them out. The list behind Lines
 * feeds the same WriteLine.
 */
#include "app/workspace/Reredure.ScriptWriter.h"

#include "platform/Encoding.h"
#include "platform/FileError.h"
#include "platform/SaveFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {

// Large pieces keep the number of writes low; the size bounds what the writer holds.
constexpr qsizetype BufferSize = 256 * 1024;

// Added as raw bytes, without passing through FEncoding.
const char LineBreak[] = "\r\n";

} // namespace

TScriptWriter::TScriptWriter(const QString& AFileName, const QString& ATemporaryFolder, const TEncoding& AEncoding)
  : FEncoding(AEncoding)
{
  if (AFileName.isEmpty())
  {
    // Created exclusively under a name nobody can guess, with the owner's rights only.
    auto file = std::make_unique<QTemporaryFile>(QDir(ATemporaryFolder).filePath(QStringLiteral("XXXXXX.sql")));
    if (!file->open())
      throw EFCreateError(file->fileTemplate(), file->errorString());
    // FTemporary and FNamed only point into what FFile owns, so they are taken before the move.
    FTemporary = file.get();
    FFile = std::move(file);
  }
  else if (const QFileInfo target(AFileName); target.exists() && !target.isFile())
  {
    // A device or a pipe takes the script as it comes: there is no file to keep, and a
    // file put in its place would hide it.
    FFile = std::make_unique<QFile>(AFileName);
    if (!FFile->open(QIODevice::WriteOnly | QIODevice::Truncate))
      throw EFCreateError(AFileName, FFile->errorString());
  }
  else
  {
    auto file = std::make_unique<QSaveFile>(AFileName);
    if (!file->open(QIODevice::WriteOnly))
      throw EFCreateError(AFileName, file->errorString());
    FNamed = file.get();
    FFile = std::move(file);
  }
  // The extra room lets the line that crosses the limit fit, unless it is very long, without the
  // buffer growing.
  FBuffer.reserve(BufferSize + 4096);
}

// A named file not closed is dropped by its device; a temporary file removes itself.
TScriptWriter::~TScriptWriter() = default;

QString TScriptWriter::FileName() const
{
  return FFile ? FFile->fileName() : QString();
}

void TScriptWriter::WriteLine(const QString& ALine)
{
  if (ALine.isEmpty())
  {
    ++FEmptyLines;
    FLastLine = ALine;
    return;
  }
  // Encoded before anything changes, so an error here leaves the buffer and the waiting empty
  // lines as they were.
  const QByteArray bytes = FEncoding.GetBytes(ALine);
  for (; FEmptyLines > 0; --FEmptyLines)
    FBuffer += LineBreak;
  FBuffer += bytes;
  FBuffer += LineBreak;
  FLastLine = ALine;
  FLastFilledLine = ALine;
  if (FBuffer.size() >= BufferSize)
    Flush();
}

void TScriptWriter::DropTrailingEmptyLines()
{
  FEmptyLines = 0;
  // After "A" and two empty lines the last line is empty; once those are dropped it is "A" again.
  FLastLine = FLastFilledLine;
}

void TScriptWriter::Flush()
{
  if (FBuffer.isEmpty())
    return;
  // A write of fewer bytes than asked counts as a failure.
  if (FFile->write(FBuffer) != FBuffer.size())
    throw EWriteError(FFile->errorString());
  FWritten += FBuffer.size();
  // Unlike clear, resize keeps the reserved memory for the next piece.
  FBuffer.resize(0);
}

TScriptWriter::TMark TScriptWriter::Mark() const
{
  return TMark{FWritten + FBuffer.size(), FEmptyLines, FLastLine, FLastFilledLine};
}

void TScriptWriter::Rollback(const TMark& AMark)
{
  // With 1000 bytes in the file and 200 in the buffer, a mark at 1100 cuts the buffer to 100,
  // while a mark at 900 empties it and cuts the file.
  if (AMark.Size >= FWritten)
    FBuffer.truncate(AMark.Size - FWritten);
  else
  {
    FBuffer.resize(0);
    // Resizing does not move the write position, so it is set as well; otherwise the next write
    // would leave a gap.
    if (!FFile->resize(AMark.Size) || !FFile->seek(AMark.Size))
      throw EWriteError(FFile->errorString());
    FWritten = AMark.Size;
  }
  FEmptyLines = AMark.EmptyLines;
  FLastLine = AMark.LastLine;
  FLastFilledLine = AMark.LastFilledLine;
}

void TScriptWriter::Close()
{
  // A second Close does nothing.
  if (!FFile->isOpen())
    return;
  for (; FEmptyLines > 0; --FEmptyLines)
    FBuffer += LineBreak;
  Flush();
  if (FNamed)
  {
    if (!CommitWhole(*FNamed))
      throw EFCreateError(FNamed->fileName(), FNamed->errorString());
    return;
  }
  // close reports no result, so the last bytes are pushed out first, where a failure can still be
  // raised.
  if (!FFile->flush())
    throw EWriteError(FFile->errorString());
  FFile->close();
}

void TScriptWriter::Remove()
{
  FBuffer.resize(0);
  // Once Close has committed the named file it is no longer open, and nothing is cancelled.
  if (FNamed && FNamed->isOpen())
    FNamed->cancelWriting();
  else if (FTemporary)
  {
    FTemporary->close();
    FTemporary->remove();
  }
}

QString TScriptWriter::TWrittenLines::Strings(int AIndex) const
{
  if (AIndex != FCount - 1)
    throw Exception(QStringLiteral("Only the last line written can be read back"));
  return FWriter.FLastLine;
}

void TScriptWriter::TWrittenLines::SetStrings(int, const QString&)
{
  throw Exception(QStringLiteral("A line written cannot be changed"));
}

void TScriptWriter::TWrittenLines::Insert(int AIndex, const QString& AValue)
{
  if (AIndex != FCount)
    throw Exception(QStringLiteral("Lines can only be added at the end"));
  Add(AValue);
}

void TScriptWriter::TWrittenLines::Delete(int)
{
  throw Exception(QStringLiteral("A line written cannot be taken back"));
}

void TScriptWriter::TWrittenLines::Clear()
{
  // Clearing a list that has had nothing added is allowed, as there is nothing to take back.
  if (FCount > 0)
    throw Exception(QStringLiteral("A line written cannot be taken back"));
}

int TScriptWriter::TWrittenLines::Add(const QString& AValue)
{
  FWriter.WriteLine(AValue);
  // Returns the new line's index; when WriteLine raises, the count stays as it was.
  return FCount++;
}
