#pragma once

#include "platform/StringList.h"

#include <QString>

#include <initializer_list>

// The application's string list: object names, generated text and line files.
class TMyStringList : public TStringList
{
public:
  explicit TMyStringList(bool ATrailingLineBreak = true) : FTrailingLineBreak(ATrailingLineBreak) {}

  // Adds one empty line to separate blocks, unless the list is empty or already ends
  // with an empty line.
  void AddNewLine();
  // Every line followed by the line break, the last one only with the trailing break.
  QString Text() const;
  bool TrailingLineBreak() const noexcept { return FTrailingLineBreak; }
  void SetTrailingLineBreak(bool AValue) { FTrailingLineBreak = AValue; }

private:
  bool FTrailingLineBreak;
};

// One blank between groups of AGroupSize characters, counted from the right.
QString InsertGroupSeparators(const QString& AText, int AGroupSize);
// The XML indented; text that is no XML is shown as an error and comes back unchanged.
QString FormatXML(const QString& AText);
QString XMLToOneLine(const QString& AText);
// The JSON laid out with AIndent blanks per level and ALineBreak between items; an
// indent below 1 gives the compact form.
QString FormatJSON(const QString& AText, int AIndent, const QString& ALineBreak);
// Whether AText equals one of AValues; without ACaseSensitive, letters compare regardless
// of case under the user's locale.
bool MatchString(const QString& AText, std::initializer_list<QString> AValues, bool ACaseSensitive);
// The first character that is neither a letter nor a blank; a blank when none is.
QChar FirstNonLetterChar(const QString& AText);
// The separator of a time format: its FirstNonLetterChar, the 12-hour markers "am/pm" and
// "a/p" left out.
QChar TimeFormatSeparator(const QString& AFormat);
