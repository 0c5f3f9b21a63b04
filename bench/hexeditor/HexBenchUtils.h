#pragma once

// What the hex editor's benchmarks share: a file of pseudo-random bytes and the
// kernel's account of this process's resident memory.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <cstring>

namespace HexBench
{

constexpr double MiB = 1024.0 * 1024.0;

// Pseudo-random bytes, the same in every run.
inline QByteArray RandomBytes(qint64 ASize)
{
  QByteArray data(ASize, Qt::Uninitialized);
  quint64 state = 0x9E3779B97F4A7C15ull;
  for (qint64 i = 0; i + 8 <= ASize; i += 8)
  {
    state = state * 6364136223846793005ull + 1442695040888963407ull;
    std::memcpy(data.data() + i, &state, 8);
  }
  return data;
}

inline void WriteFile(const QString& AFileName, const QByteArray& AData)
{
  QFile out(AFileName);
  if (!out.open(QIODevice::WriteOnly) || out.write(AData) != AData.size())
    qFatal("Cannot write the benchmark file %s", qPrintable(AFileName));
}

// The resident set and its peak, in bytes, from the kernel's status of this process.
inline qint64 StatusBytes(const char* AKey)
{
  QFile status(QStringLiteral("/proc/self/status"));
  status.open(QIODevice::ReadOnly);
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(AKey))
      return line.mid(int(std::strlen(AKey))).trimmed().split(' ').value(0).toLongLong() * 1024;
  return 0;
}

// Starts a new peak at the present resident set and returns it.
inline qint64 StartPeak()
{
  QFile clear(QStringLiteral("/proc/self/clear_refs"));
  if (clear.open(QIODevice::WriteOnly))
    clear.write("5");
  return StatusBytes("VmRSS:");
}

inline double PeakGrowthMiB(qint64 AStart)
{
  return double(StatusBytes("VmHWM:") - AStart) / MiB;
}

}
