#pragma once

#include <QString>
#include <QStringView>

// The text without blanks and control characters (every code up to 32) at both ends.
QString Trim(const QString& AText);
QStringView Trim(QStringView AText);
