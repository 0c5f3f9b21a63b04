#pragma once

#include "platform/FileDialogs.h"

#include <QString>

// The file dialog answers with this file and the entry of its filter that names the
// file's extension (the first when none does).
inline void AnswerFileDialogWith(const QString& APath)
{
  SetFileDialogHandler([APath](const TFileDialogRequest& ARequest) {
    const std::vector<TFileFilterEntry> entries = ParseFileFilter(ARequest.Filter);
    int index = 1;
    for (size_t i = 0; i < entries.size(); ++i)
      if (APath.endsWith(QString(entries[i].Pattern).remove(QLatin1Char('*'))))
        index = int(i) + 1;
    return TFileDialogAnswer{true, APath, index};
  });
}
