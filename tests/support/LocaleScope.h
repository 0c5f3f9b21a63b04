#pragma once

#include <QLocale>

// While it lives, the default locale is the one named; the earlier one comes back after.
class TLocaleScope
{
public:
  explicit TLocaleScope(const QString& AName) : FSaved(QLocale()) { QLocale::setDefault(QLocale(AName)); }
  ~TLocaleScope() { QLocale::setDefault(FSaved); }
  TLocaleScope(const TLocaleScope&) = delete;
  TLocaleScope& operator=(const TLocaleScope&) = delete;

private:
  QLocale FSaved;
};
