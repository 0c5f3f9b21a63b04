/*
 * Checks the checksum function and the archives TZipWriter produces, using Python's zipfile module
 * as an independent reader. The main test writes an empty, a well compressible and an
 * incompressible entry, then compares sizes, SHA-1 sums and times as Python reports them. Without
 * python3 it stops after the size check and counts as skipped.
 */
#include "platform/FileError.h"
#include "platform/ZipWriter.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ZipWriterTest, TheChecksumIsTheStandardOne)
{
  EXPECT_EQ(Crc32(0, "123456789", 9), 0xCBF43926u);
  // Passing the previous result as the first argument continues the sum, so data may arrive in
  // pieces.
  EXPECT_EQ(Crc32(Crc32(0, "1234", 4), "56789", 5), 0xCBF43926u);
  EXPECT_EQ(Crc32(0, "", 0), 0u);
}

TEST(ZipWriterTest, PythonsZipReaderReadsEveryEntryBack)
{
  QTemporaryDir folder;
  const QString fileName = folder.filePath(QStringLiteral("a.zip"));
  // Bytes that do not compress, so that the entry's output comes in many pieces.
  QByteArray noise(3 * 1024 * 1024 + 17, '\0');
  // The fixed start value gives the same bytes on each run. The unsigned product wraps, and the
  // top byte is taken because the low bits of such a generator repeat after short periods.
  quint32 state = 1;
  for (char& c : noise)
  {
    state = state * 1664525u + 1013904223u;
    c = char(state >> 24);
  }
  const QByteArray text = QByteArray("<row>repeated markup</row>\r\n").repeated(100000);
  {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The zip format stores seconds in steps of two, so an even second is needed for the time to
    // come back unchanged.
    TZipWriter zip(file, QDateTime(QDate(2024, 1, 31), QTime(8, 5, 10)));
    zip.AddEntry(QStringLiteral("empty.txt"), QByteArray());
    zip.BeginEntry(QStringLiteral("Größe/text.xml"));
    for (qsizetype at = 0; at < text.size(); at += 1000)
      zip.Write(text.mid(at, 1000));
    zip.AddEntry(QStringLiteral("noise.bin"), noise);
    zip.Finish();
  }
  // The text is 2,800,000 bytes, so it and the archive's own records may add at most 140,000 to
  // the noise. The block above has closed the file by now, so the size is complete.
  EXPECT_LT(QFile(fileName).size(), noise.size() + text.size() / 20);
  const QString python = QStandardPaths::findExecutable(QStringLiteral("python3"));
  if (python.isEmpty())
    GTEST_SKIP() << "no python3 to read the archive";
  // testzip returns the name of the first damaged entry, so None means that the checksums match.
  // After -c, the file name is sys.argv[1].
  QProcess process;
  process.start(python, {QStringLiteral("-c"), QStringLiteral(
    "import hashlib, json, sys, zipfile\n"
    "z = zipfile.ZipFile(sys.argv[1])\n"
    "assert z.testzip() is None\n"
    "print(json.dumps({i.filename: [i.file_size, hashlib.sha1(z.read(i)).hexdigest(), list(i.date_time)] for i in z.infolist()}))\n"),
    fileName});
  ASSERT_TRUE(process.waitForFinished(60000));
  ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const QJsonObject entries = QJsonDocument::fromJson(process.readAllStandardOutput()).object();
  // QJsonObject sorts its keys, so this is not the order in the archive: "G" comes before the
  // lower-case names.
  ASSERT_EQ(entries.keys(), (QStringList{QStringLiteral("Größe/text.xml"), QStringLiteral("empty.txt"), QStringLiteral("noise.bin")}));
  const auto sha1 = [](const QByteArray& ABytes) { return QString::fromLatin1(QCryptographicHash::hash(ABytes, QCryptographicHash::Sha1).toHex()); };
  EXPECT_EQ(entries[QStringLiteral("empty.txt")].toArray()[0].toInt(), 0);
  EXPECT_EQ(entries[QStringLiteral("Größe/text.xml")].toArray()[1].toString(), sha1(text));
  EXPECT_EQ(entries[QStringLiteral("noise.bin")].toArray()[1].toString(), sha1(noise));
  EXPECT_EQ(entries[QStringLiteral("noise.bin")].toArray()[2].toArray(), (QJsonArray{2024, 1, 31, 8, 5, 10}));
}

TEST(ZipWriterTest, ADeviceThatTakesNothingIsAWriteError)
{
  // The buffer is never opened, so it accepts no bytes.
  QBuffer buffer;
  TZipWriter zip(buffer);
  EXPECT_THROW(zip.AddEntry(QStringLiteral("a.txt"), QByteArray("text")), EWriteError);
}
