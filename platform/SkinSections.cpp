/*
 * Parses skin text into maps keyed by upper-case section and key names, reads values from them
 * and, separately, writes sections out as text. AddText may run several times, each call merging
 * into what is stored, and Find and Value upper-case what they are asked for so that it matches.
 * Value climbs from section to parent until one holds the key.
 */
#include "platform/SkinSections.h"

#include "platform/Convert.h"

#include <QStringList>

namespace {

// Deep enough for any real chain of parent classes; a chain that loops ends here.
constexpr int MaxParentDepth = 16;

} // namespace

void TSkinSections::AddText(const QString& AText)
{
  TKeys* keys = nullptr;
  const QStringList lines = AText.split(QLatin1Char('\n'));
  for (const QString& rawLine : lines)
  {
    const QString line = rawLine.trimmed();
    if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))
    {
      // The entry is created even when no key follows, so HasSection is true for an empty section.
      keys = &FSections[line.mid(1, line.size() - 2).trimmed().toUpper()];
      continue;
    }
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    // Only the first "=" splits, so "A=B=C" stores "B=C" under "A"; a line starting with "=" has
    // no key and is dropped.
    if (keys && equals > 0)
      (*keys)[line.left(equals).trimmed().toUpper()] = line.mid(equals + 1).trimmed();
  }
}

bool TSkinSections::HasSection(const QString& ASection) const
{
  return Find(ASection) != nullptr;
}

QString TSkinSections::Value(const QString& ASection, const QString& AKey) const
{
  const QString key = AKey.toUpper();
  QString section = ASection;
  for (int depth = 0; depth < MaxParentDepth; ++depth)
  {
    const TKeys* keys = Find(section);
    if (!keys)
      return QString();
    // A key held with an empty value ends the climb too, so a section can blank out what its
    // parent sets.
    if (const auto found = keys->find(key); found != keys->end())
      return found->second;
    const auto parent = keys->find(QStringLiteral("PARENTCLASS"));
    if (parent == keys->end())
      return QString();
    section = parent->second;
  }
  return QString();
}

bool TSkinSections::IntegerValue(const QString& ASection, const QString& AKey, int& AValue) const
{
  const QString text = Value(ASection, AKey);
  return !text.isEmpty() && TryStrToInt(text, AValue);
}

const TSkinSections::TKeys* TSkinSections::Find(const QString& ASection) const
{
  const auto found = FSections.find(ASection.trimmed().toUpper());
  return found == FSections.end() ? nullptr : &found->second;
}

QString FormatSkinSections(std::initializer_list<TSkinSectionText> ASections)
{
  const QString lineBreak = QStringLiteral("\r\n");
  QString text;
  for (const TSkinSectionText& section : ASections)
  {
    if (!text.isEmpty())
      text += lineBreak;
    text += QLatin1Char('[') + section.Name + QLatin1Char(']') + lineBreak;
    for (const QString& line : section.Lines)
      text += line + lineBreak;
  }
  return text;
}
