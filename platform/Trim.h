#pragma once

#include <QString>

// The text without blanks and control characters (every code up to 32) at both ends.
QString Trim(const QString& AText);
