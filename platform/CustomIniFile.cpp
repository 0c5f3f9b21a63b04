/*
 * Builds the integer and existence operations on the string and section operations of the derived
 * class, so an override of those also changes the results here.
 */
#include "platform/CustomIniFile.h"

#include "platform/Convert.h"

TCustomIniFile::TCustomIniFile(const QString& AFileName)
  : FFileName(AFileName)
{
}

TCustomIniFile::~TCustomIniFile() = default;

int TCustomIniFile::ReadInteger(const QString& ASection, const QString& AIdent, int ADefault)
{
  // An empty text is no integer, so a ReadString that returns its default leads to ADefault.
  return IniStrToInt(ReadString(ASection, AIdent, QString()), ADefault);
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

int IniStrToInt(const QString& AText, int ADefault)
{
  // "0x1F" goes on as "$1F" and gives 31.
  if (AText.size() > 2 && AText.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    return StrToIntDef(QLatin1Char('$') + AText.mid(2), ADefault);
  return StrToIntDef(AText, ADefault);
}
