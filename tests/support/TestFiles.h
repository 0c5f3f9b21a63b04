#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QFile>
#include <QString>

// The whole content of a file the test reads, failing the test when it cannot be opened.
inline QByteArray ReadTestFile(const QString& AFileName)
{
  QFile file(AFileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AFileName.toStdString();
  return file.readAll();
}
