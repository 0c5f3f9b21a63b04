#pragma once

#include <QChar>
#include <QString>
#include <initializer_list>
#include <utility>

bool CharInString(QChar c, const QString& s) noexcept;
// The largest code unit of s; raises Exception "Maximum value not found" when s is empty.
char16_t MaxValue(const QString& s);
// floor(log2 x) for x >= 1, 0 for x = 0.
int IntLog2(quint32 x) noexcept;
// The least multiple of the larger argument that the smaller one divides; the smaller
// argument itself when it is 0 or negative.
int LeastCommonMultiple(int a, int b) noexcept;

// The characters of the inclusive code-point ranges, in the order given.
QString AlphabetFromRanges(std::initializer_list<std::pair<char16_t, char16_t>> ARanges);
