/*
 * Stateless helpers for building alphabets and for the integer arithmetic of block sizes.
 */
#include "rodizizi/model/BcpUtils.h"

#include "platform/Exception.h"

#include <algorithm>

bool CharInString(QChar c, const QString& s) noexcept
{
  return s.contains(c);
}

char16_t MaxValue(const QString& s)
{
  if (s.isEmpty())
    throw Exception(QStringLiteral("Maximum value not found"));
  char16_t result = 0;
  for (const QChar c : s)
    result = std::max(result, c.unicode());
  return result;
}

int IntLog2(quint32 x) noexcept
{
  int result = 0;
  while (x > 1)
  {
    x >>= 1;
    ++result;
  }
  return result;
}

int LeastCommonMultiple(int a, int b) noexcept
{
  const int smaller = std::min(a, b);
  const int greater = std::max(a, b);
  if (smaller <= 0)
    return smaller;
  // Tries multiples of the greater number: for 6 and 8, 8 and 16 fail and 24 is returned.
  for (int i = 1; i < smaller; ++i)
    if ((greater * i) % smaller == 0)
      return greater * i;
  return greater * smaller;
}

QString AlphabetFromRanges(std::initializer_list<std::pair<char16_t, char16_t>> ARanges)
{
  QString result;
  // The counter is wider than the bounds, because a 16-bit one would wrap at 0xFFFF and never end.
  // A reversed range adds nothing.
  for (const auto& [first, last] : ARanges)
    for (char32_t c = first; c <= last; ++c)
      result.append(QChar(char16_t(c)));
  return result;
}
