#pragma once

#include <QString>
#include <optional>

// A number as the user typed it, with a point before its decimals as C++ and SQL read
// it. The locale's decimal separator marks the decimals, and so does a point, which is
// how the grid shows numbers in every locale. Nothing for a text that holds any other
// separator (a group separator, a comma where the locale has none) or two decimal
// marks: read as a decimal mark, the group separator of "1,000" in en_US gives 1.
std::optional<QString> TypedNumberText(const QString& AText);

// Why a text of digits was no number: "'1,000' is not a valid <kind> (...)", naming the
// separators the locale reads.
QString TypedNumberSeparatorMessage(const QString& AText, const QString& AKind);
