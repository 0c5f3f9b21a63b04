#pragma once

#include <QString>

// Firebird 3 reserves this word (compared in upper case): it names a column or table
// only in double quotes.
bool IsFirebirdReservedWord(const QString& AWord);
