#pragma once

// The golden files of the script views: one expected script per case, lines ended by LF.

#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

inline QStringList Lines(const QString& AText)
{
  return QString(AText).replace(QLatin1String("\r\n"), QLatin1String("\n")).split(u'\n');
}

// Compares the text with the expected file of the name in the folder under the test
// data's "app/workspace"; with REREDURE_UPDATE_GOLDEN set the file is written instead,
// to be read in the diff before it is committed.
inline void ExpectGolden(const QString& AFolder, const QString& AName, const QString& AText)
{
  const QString path =
    QStringLiteral(REREDURE_TEST_DATA "/app/workspace/") + AFolder + u'/' + AName + QStringLiteral(".sql");
  const QString text = Lines(AText).join(u'\n') + u'\n';
  if (qEnvironmentVariableIsSet("REREDURE_UPDATE_GOLDEN"))
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(text.toUtf8());
    return;
  }
  EXPECT_EQ(text.toStdString(), QString::fromUtf8(ReadTestFile(path)).toStdString()) << AName.toStdString();
}
