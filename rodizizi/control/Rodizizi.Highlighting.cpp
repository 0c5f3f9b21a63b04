// TCustomRodizizi: the highlighter state kept per line, and the text as HTML.
#include "rodizizi/control/Rodizizi.h"

#include "platform/FileError.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/model/Rodizizi.Export.HTML.h"

#include <QFile>

void TCustomRodizizi::RescanHighlighterRanges()
{
  FHighlighter->ResetRange();
  for (int line = 0; line < FLines->Count(); ++line)
  {
    FHighlighter->SetLine(FLines->Get(line));
    FHighlighter->NextToEndOfLine();
    FLines->SetRanges(line, FHighlighter->Range());
  }
}

QString TCustomRodizizi::TextToHTML(bool AClipboardFormat)
{
  return TRodiziziExportHTML(this, Fonts()->Text(), QString()).AsText(AClipboardFormat);
}

void TCustomRodizizi::ExportToHTML(const QString& AFileName, const QString& ACharSet, TEncoding* AEncoding)
{
  QFile file(AFileName);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
    throw EFCreateError(AFileName, file.errorString());
  ExportToHTML(&file, ACharSet, AEncoding);
}

void TCustomRodizizi::ExportToHTML(QIODevice* AStream, const QString& ACharSet, TEncoding* AEncoding)
{
  TRodiziziExportHTML(this, Fonts()->Text(), ACharSet).SaveToStream(AStream, AEncoding);
}
