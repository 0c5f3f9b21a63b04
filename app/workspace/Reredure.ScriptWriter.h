#pragma once

#include "platform/StringList.h"

#include <QByteArray>
#include <QString>

#include <memory>

class QFileDevice;
class QSaveFile;
class QTemporaryFile;
class TEncoding;

// The file a script view writes its script into: lines ended by CR LF, encoded in the
// connection's character set, gathered in a buffer and written in large pieces. Without
// a file name it is a temporary file, readable by its owner only, in the folder given,
// removed when the writer goes. A file named is written beside it and takes its place
// only on Close: a script cancelled or cut short by an error leaves a file of that name
// as it was.
class TScriptWriter
{
public:
  // Raises an Exception with the file's error when the file cannot be created.
  TScriptWriter(const QString& AFileName, const QString& ATemporaryFolder, const TEncoding& AEncoding);
  ~TScriptWriter();
  TScriptWriter(const TScriptWriter&) = delete;
  TScriptWriter& operator=(const TScriptWriter&) = delete;

  QString FileName() const;
  // A line the encoding cannot hold raises its error and writes nothing. Empty lines
  // wait for the next line that is not, so that they can still be dropped.
  void WriteLine(const QString& ALine);
  // The empty lines written since the last line that was not empty go.
  void DropTrailingEmptyLines();
  // The last line written; empty before the first.
  const QString& LastLine() const noexcept { return FLastLine; }

  // The place reached so far, and going back to it: a block that failed halfway leaves
  // nothing of itself behind.
  struct TMark
  {
    qint64 Size = 0;
    int EmptyLines = 0;
    QString LastLine;
    QString LastFilledLine;
  };
  TMark Mark() const;
  void Rollback(const TMark& AMark);

  // Writes what is buffered and closes the file; it stays unless Remove follows.
  void Close();
  // The temporary file goes; a named file not yet closed leaves the file of its name as
  // it was, and one closed stays. A device named is left alone.
  void Remove();

  // A list whose every added string is written as a line at once, so that a long list
  // of statements never has to be held whole; it keeps only how many were added and
  // the last one, and can neither change nor drop what it passed on.
  TStrings& Lines() noexcept { return FLines; }

private:
  class TWrittenLines : public TStrings
  {
  public:
    explicit TWrittenLines(TScriptWriter& AWriter) : FWriter(AWriter) {}
    int Count() const override { return FCount; }
    QString Strings(int AIndex) const override;
    void SetStrings(int AIndex, const QString& AValue) override;
    void Insert(int AIndex, const QString& AValue) override;
    void Delete(int AIndex) override;
    void Clear() override;
    int Add(const QString& AValue) override;

  private:
    TScriptWriter& FWriter;
    int FCount = 0;
  };

  void Flush();

  std::unique_ptr<QFileDevice> FFile;
  // FFile as what it is: the file named, or the temporary one; neither for a device.
  QSaveFile* FNamed = nullptr;
  QTemporaryFile* FTemporary = nullptr;
  const TEncoding& FEncoding;
  QByteArray FBuffer;
  qint64 FWritten = 0;
  QString FLastLine;
  // The line before the empty lines that wait.
  QString FLastFilledLine;
  int FEmptyLines = 0;
  TWrittenLines FLines{*this};
};
