#pragma once

#include <QDir>
#include <QString>

// While it lives, the process's current folder is the one given; the earlier one comes
// back after.
class TCurrentFolderScope
{
public:
  explicit TCurrentFolderScope(const QString& AFolder) : FSaved(QDir::currentPath()) { QDir::setCurrent(AFolder); }
  ~TCurrentFolderScope() { QDir::setCurrent(FSaved); }
  TCurrentFolderScope(const TCurrentFolderScope&) = delete;
  TCurrentFolderScope& operator=(const TCurrentFolderScope&) = delete;

private:
  QString FSaved;
};
