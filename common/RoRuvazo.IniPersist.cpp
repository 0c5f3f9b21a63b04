/*
 * Moves member values between an object and an ini file as text. Loading passes each text that was
 * read through MapBoolean to the member's Set, and saving writes what Get returns. Both walk the
 * table in the order VisitingOrder gives, with a file object that lives for one call. The
 * name-list helpers do the shared work of the bool, enumeration and set conversions in TIniText.
 */
#include "common/RoRuvazo.IniPersist.h"

#include "common/RoRuvazo.IniFile.h"

namespace {

// Properties first, then fields, each in declaration order.
std::vector<const TIniMember*> VisitingOrder(const TIniMembers& AMembers)
{
  // Holds pointers into AMembers, so the table must outlive the returned list.
  std::vector<const TIniMember*> order;
  order.reserve(AMembers.size());
  for (bool properties : {true, false})
    for (const TIniMember& m : AMembers)
      if (m.IsProperty == properties)
        order.push_back(&m);
  return order;
}

// Maps only properties whose default is True or False. The bool conversion knows just those two
// names, so a stored 1 loads into a bool property as True, while in a bool field it fails to
// convert.
QString MapBoolean(const TIniMember& AMember, const QString& AText)
{
  if (!AMember.IsProperty || !AMember.Attribute.BooleanValue())
    return AText;
  if (AText == QLatin1String("0"))
    return QStringLiteral("False");
  if (AText == QLatin1String("1"))
    return QStringLiteral("True");
  return AText;
}

} // namespace

IniValueAttribute::IniValueAttribute(const QString& ASection, const QString& AName, const QString& ADefaultValue)
  : FSection(ASection), FName(AName), FDefaultValue(ADefaultValue),
    FBooleanValue(ADefaultValue.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0
                  || ADefaultValue.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0)
{
}

EIniPersist::EIniPersist()
  : Exception(QStringLiteral("Type not Supported"))
{
}

bool TIniText<bool>::FromText(const QString& AText)
{
  return IniEnumFromText({QStringLiteral("False"), QStringLiteral("True")}, AText) == 1;
}

QString TIniText<bool>::ToText(bool AValue)
{
  return AValue ? QStringLiteral("True") : QStringLiteral("False");
}

QChar TIniText<QChar>::FromText(const QString& AText)
{
  // Counts UTF-16 units, so an empty text and a character stored as a surrogate pair are both
  // refused.
  if (AText.size() != 1)
    throw EConvertError(QStringLiteral("'%1' is not a single character").arg(AText));
  return AText.at(0);
}

// The position found becomes the enumerator's value, so ANames must follow the values from 0
// without gaps.
int IniEnumFromText(const QStringList& ANames, const QString& AText)
{
  for (int i = 0; i < ANames.size(); ++i)
    if (ANames.at(i).compare(AText, Qt::CaseInsensitive) == 0)
      return i;
  throw EConvertError(QStringLiteral("'%1' is not a valid value").arg(AText));
}

QString IniSetToText(const QStringList& ANames, const std::vector<int>& AMembers)
{
  QStringList names;
  for (int m : AMembers)
    names.append(ANames.value(m));
  return QLatin1Char('[') + names.join(QLatin1Char(',')) + QLatin1Char(']');
}

std::vector<int> IniSetFromText(const QStringList& ANames, const QString& AText)
{
  QString text = AText.trimmed();
  // With the names A, B, C, the text "[A, C]" is cut to "A, C" and gives 0 and 2; "[]" gives an
  // empty list. One unknown name fails the whole text.
  if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
    text = text.mid(1, text.size() - 2);
  std::vector<int> members;
  for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
    if (!name.trimmed().isEmpty())
      members.push_back(IniEnumFromText(ANames, name.trimmed()));
  return members;
}

QStringList TIniPersist::LoadMembers(const QString& AFilename, void* AObj, const TIniMembers& AMembers)
{
  QStringList failed;
  TIniFile ini(AFilename);
  for (const TIniMember* m : VisitingOrder(AMembers))
  {
    const IniValueAttribute& a = m->Attribute;
    try
    {
      m->Set(AObj, MapBoolean(*m, ini.ReadString(a.Section(), a.Name(), a.DefaultValue())));
    }
    catch (const EConvertError&)
    {
      // The failed conversion threw before assigning. A default that does not convert either
      // raises out of LoadMembers.
      m->Set(AObj, MapBoolean(*m, a.DefaultValue()));
      failed.append(a.Name());
    }
  }
  return failed;
}

void TIniPersist::SaveMembers(const QString& AFilename, const void* AObj, const TIniMembers& AMembers)
{
  TIniFile ini(AFilename);
  for (const TIniMember* m : VisitingOrder(AMembers))
    ini.WriteString(m->Attribute.Section(), m->Attribute.Name(), m->Get(AObj));
}

void TIniPersist::NoIniFileMembers(void* AObj, const TIniMembers& AMembers)
{
  for (const TIniMember* m : VisitingOrder(AMembers))
    m->Set(AObj, MapBoolean(*m, m->Attribute.DefaultValue()));
}
