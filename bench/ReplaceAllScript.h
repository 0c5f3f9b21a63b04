#pragma once

// The script the replace-all benchmarks work on: one INSERT line per row, each holding one
// match of the pattern, replaced by a shorter text that keeps the captured number.

#include <QString>
#include <QStringList>

inline const QString ReplaceAllPattern = QStringLiteral("name (\\d+) abc");
inline const QString ReplaceAllReplacement = QStringLiteral("nm $1 x");

inline QString ReplaceAllScriptText(int ALineCount)
{
  QStringList lines;
  lines.reserve(ALineCount);
  for (int line = 0; line < ALineCount; ++line)
    lines << QStringLiteral("INSERT INTO T1 (ID, NAME) VALUES (%1, 'name %1 abc');").arg(line);
  return lines.join(QLatin1Char('\n'));
}
