#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

class QIODevice;

// Writes a ZIP archive to a device as a stream: each entry is deflated as its bytes
// come, and its checksum and sizes follow its data, so that no entry is ever held
// whole. Archives and entries are limited to 4 GB (no ZIP64); past that, and on any
// error of the device, EWriteError.
class TZipWriter
{
public:
  explicit TZipWriter(QIODevice& ADevice, const QDateTime& ATime = QDateTime::currentDateTime());
  ~TZipWriter();
  TZipWriter(const TZipWriter&) = delete;
  TZipWriter& operator=(const TZipWriter&) = delete;

  // Starts an entry of this name (with "/" between folders); ends the one before.
  void BeginEntry(const QString& AName);
  void Write(const char* AData, qsizetype ASize);
  void Write(const QByteArray& AData) { Write(AData.constData(), AData.size()); }
  void EndEntry();
  // A whole entry at once.
  void AddEntry(const QString& AName, const QByteArray& AData);
  // Ends the last entry and writes the archive's directory; nothing may follow.
  void Finish();

private:
  struct TEntry
  {
    QByteArray Name;
    quint32 Crc = 0;
    quint64 CompressedSize = 0;
    quint64 Size = 0;
    quint64 Offset = 0;
  };
  struct TDeflater;

  void Put(const QByteArray& ABytes);
  void Deflate(const char* AData, qsizetype ASize, bool AFinish);

  QIODevice& FDevice;
  quint16 FDosTime = 0;
  quint16 FDosDate = 0;
  quint64 FOffset = 0;
  std::vector<TEntry> FEntries;
  std::unique_ptr<TDeflater> FDeflater;
  bool FInEntry = false;
  QByteArray FOutput;
};

// The CRC-32 of ZIP and PNG files, continued from ACrc (0 to start).
quint32 Crc32(quint32 ACrc, const char* AData, qsizetype ASize);
