#pragma once

#include <QString>

#include <initializer_list>

// Whether AText equals one of AValues; without ACaseSensitive, letters compare regardless
// of case under the user's locale.
bool MatchString(const QString& AText, std::initializer_list<QString> AValues, bool ACaseSensitive);
