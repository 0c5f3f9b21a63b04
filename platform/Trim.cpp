/*
 * Moves inward from both ends, so a text of blanks alone gives an empty string.
 */
#include "platform/Trim.h"

QString Trim(const QString& AText)
{
  qsizetype first = 0;
  qsizetype end = AText.size();
  while (first < end && AText.at(first).unicode() <= 32)
    ++first;
  while (end > first && AText.at(end - 1).unicode() <= 32)
    --end;
  return AText.mid(first, end - first);
}
