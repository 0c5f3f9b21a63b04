#pragma once

#include <QString>
#include <QStringList>

#include <initializer_list>
#include <map>

// The named sections of a skin text: a line "[NAME]" opens a section, the lines
// "KEY=VALUE" after it are its keys. A key a section does not hold is looked up in the
// section its "PARENTCLASS" names, and so on up. Names and keys compare without case.
class TSkinSections
{
public:
  // Adds the sections of the text; the keys of a section that is there already
  // replace its keys of the same name. Lines outside a section, and lines that are
  // neither a section name nor a key, are passed over.
  void AddText(const QString& AText);
  void Clear() { FSections.clear(); }

  bool HasSection(const QString& ASection) const;
  // The value of the key in the section or its parent classes; empty when none has it.
  QString Value(const QString& ASection, const QString& AKey) const;
  // Value read as an integer; false when no section has it or it is no integer.
  bool IntegerValue(const QString& ASection, const QString& AKey, int& AValue) const;

private:
  using TKeys = std::map<QString, QString>;
  const TKeys* Find(const QString& ASection) const;

  std::map<QString, TKeys> FSections;
};

// One section to write: its name and its "KEY=VALUE" lines.
struct TSkinSectionText
{
  QString Name;
  QStringList Lines;
};

// The sections as skin text: "[NAME]" and then each line, every line ended by CR LF,
// one empty line between two sections, nothing after the last line's CR LF.
QString FormatSkinSections(std::initializer_list<TSkinSectionText> ASections);
