#pragma once

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>
#include <gtest/gtest.h>

// Pictures of widgets for a person to look at, in reredure-pictures under /tmp.
inline const QString PicturesFolder = QStringLiteral("/tmp/reredure-pictures/");

inline void SavePicture(const QImage& AImage, const QString& AFileName)
{
  QDir().mkpath(PicturesFolder);
  EXPECT_TRUE(AImage.save(PicturesFolder + AFileName)) << AFileName.toStdString();
}

// Layouts asked for by the last steps are laid out first, as a shown window would be
// before it paints.
inline void SavePicture(QWidget& AWidget, const QString& AFileName)
{
  QApplication::processEvents();
  SavePicture(AWidget.grab().toImage(), AFileName);
}
