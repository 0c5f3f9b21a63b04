#pragma once

#include <QString>
#include <initializer_list>

// A text of the given UTF-16 code units.
inline QString Units(std::initializer_list<char16_t> AUnits)
{
  QString text;
  for (const char16_t u : AUnits)
    text += QChar(u);
  return text;
}
