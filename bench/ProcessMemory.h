#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>

// Resident memory of the process in MB from its status: "VmRSS:" now, "VmHWM:" the peak
// since the last ResetPeakMemory.
inline double ProcessMemoryMB(const char* AKey)
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(AKey))
      return line.mid(int(qstrlen(AKey))).trimmed().split(' ').first().toDouble() / 1024.0;
  return 0;
}

inline void ResetPeakMemory()
{
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
}
