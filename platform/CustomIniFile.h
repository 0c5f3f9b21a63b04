#pragma once

#include "platform/StringList.h"

#include <QDateTime>
#include <QString>

// The platform's abstract ini file: sections of name=value lines. Its typed
// operations are built on ReadString and WriteString.
class TCustomIniFile
{
public:
  explicit TCustomIniFile(const QString& AFileName);
  TCustomIniFile(const TCustomIniFile&) = delete;
  TCustomIniFile& operator=(const TCustomIniFile&) = delete;
  virtual ~TCustomIniFile();

  const QString& FileName() const noexcept { return FFileName; }

  virtual bool SectionExists(const QString& ASection) = 0;
  virtual QString ReadString(const QString& ASection, const QString& AIdent, const QString& ADefault) = 0;
  virtual void WriteString(const QString& ASection, const QString& AIdent, const QString& AValue) = 0;
  // A text longer than two characters that starts with "0x" is hexadecimal; a text
  // that is no 32-bit integer gives the default.
  virtual int ReadInteger(const QString& ASection, const QString& AIdent, int ADefault);
  virtual void WriteInteger(const QString& ASection, const QString& AIdent, int AValue);
  // Whether ReadSection of the section lists the ident (case ignored).
  virtual bool ValueExists(const QString& ASection, const QString& AIdent);
  virtual QDateTime ReadDateTime(const QString& ASection, const QString& AName, const QDateTime& ADefault) = 0;
  virtual void WriteDateTime(const QString& ASection, const QString& AName, const QDateTime& AValue) = 0;
  virtual void ReadSection(const QString& ASection, TStrings& AStrings) = 0;
  virtual void ReadSections(TStrings& AStrings) = 0;
  virtual void ReadSectionValues(const QString& ASection, TStrings& AStrings) = 0;
  virtual void EraseSection(const QString& ASection) = 0;
  virtual void DeleteKey(const QString& ASection, const QString& AIdent) = 0;
  virtual void UpdateFile() = 0;

protected:
  QString FFileName;
};

// An integer as ReadInteger reads it: a text longer than two characters that starts
// with "0x" is hexadecimal; a text that is no 32-bit integer gives the default.
int IniStrToInt(const QString& AText, int ADefault);
