#include "platform/SaveFile.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Writes AContent through a save file over APath, with files limited to ALimit bytes (a
// limit stands for a full disk), in a child so that this process and the database
// engine's threads keep their limits. Whether the commit said it succeeded.
bool SaveInChild(const QString& APath, const QByteArray& AContent, qint64 ALimit)
{
  const pid_t child = ::fork();
  if (child == 0)
  {
    const TFileSizeLimit limit(ALimit);
    QSaveFile file(APath);
    // Small writes wait in the file's buffer until the commit.
    const bool written = file.open(QIODevice::WriteOnly) && file.write(AContent) == AContent.size();
    const bool committed = written && CommitWhole(file);
    ::_exit(committed ? 0 : file.errorString().isEmpty() ? 2 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_NE(WEXITSTATUS(status), 2) << "a failure says why";
  return WEXITSTATUS(status) == 0;
}

} // namespace

// The bytes still in the buffer are those a full disk refuses at the end: the target
// stays as it was and no half-written file is left beside it.
TEST(SaveFile, ATargetIsReplacedOnlyByAFileWrittenWhole)
{
  struct TCase
  {
    int Size;
    qint64 Limit;
    bool Whole;
  };
  const TCase cases[] = {{4000, 1000, false}, {4000, 0, true}, {100, 1000, true}};
  for (const TCase& c : cases)
  {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("target.txt"));
    {
      QFile old(path);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("the earlier text");
    }
    const QByteArray content(c.Size, 'x');
    EXPECT_EQ(SaveInChild(path, content, c.Limit), c.Whole) << c.Size << "/" << c.Limit;
    EXPECT_EQ(ReadTestFile(path), c.Whole ? content : QByteArray("the earlier text")) << c.Size << "/" << c.Limit;
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("target.txt")});
  }
}
