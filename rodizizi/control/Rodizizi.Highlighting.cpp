// TCustomRodizizi: the text as HTML.
#include "rodizizi/control/Rodizizi.h"

#include "platform/FileError.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/model/Rodizizi.Export.HTML.h"

#include <QFile>

// The character set goes in empty here, while the export overloads pass on the one they are given.
QString TCustomRodizizi::TextToHTML(bool AClipboardFormat)
{
  return TRodiziziExportHTML(this, Fonts()->Text(), QString()).AsText(AClipboardFormat);
}

void TCustomRodizizi::ExportToHTML(const QString& AFileName, const QString& ACharSet, TEncoding* AEncoding)
{
  QFile file(AFileName);
  // Truncate drops any earlier content of the file as it opens; a failed open throws before the
  // exporter is created.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(AFileName, file.errorString());
  // The QFile closes when this method returns, after the stream overload has written to it.
  ExportToHTML(&file, ACharSet, AEncoding);
}

void TCustomRodizizi::ExportToHTML(QIODevice* AStream, const QString& ACharSet, TEncoding* AEncoding)
{
  TRodiziziExportHTML(this, Fonts()->Text(), ACharSet).SaveToStream(AStream, AEncoding);
}
