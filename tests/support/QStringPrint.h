#pragma once

#include <QString>

#include <ostream>

// Shows a failed comparison of texts as text, with the line breaks visible.
inline void PrintTo(const QString& AText, std::ostream* AStream)
{
  *AStream << '\n' << QString(AText).replace(QStringLiteral("\r\n"), QStringLiteral("\\r\\n\n")).toStdString();
}
