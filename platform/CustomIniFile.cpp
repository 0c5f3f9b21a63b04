#include "platform/CustomIniFile.h"

#include "platform/Convert.h"

TCustomIniFile::TCustomIniFile(const QString& AFileName)
  : FFileName(AFileName)
{
}

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString& ASection, const QString& AIdent, int ADefault)
{
  QString text = ReadString(ASection, AIdent, QString());
  if (text.size() > 2 && text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    text = QLatin1Char('$') + text.mid(2);
  return StrToIntDef(text, ADefault);
}

void TCustomIniFile::WriteInteger(const QString& ASection, const QString& AIdent, int AValue)
{
  WriteString(ASection, AIdent, QString::number(AValue));
}

bool TCustomIniFile::ValueExists(const QString& ASection, const QString& AIdent)
{
  TStringList names;
  ReadSection(ASection, names);
  return names.IndexOf(AIdent) >= 0;
}
