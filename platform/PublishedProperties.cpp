#include "platform/PublishedProperties.h"

#include <algorithm>

std::vector<const TPropInfo*> GetPropList(const TClassInfo& AClassInfo)
{
  std::vector<const TPropInfo*> list;
  for (const TPropInfo& prop : AClassInfo.Properties)
    list.push_back(&prop);
  std::stable_sort(list.begin(), list.end(), [](const TPropInfo* A, const TPropInfo* B) {
    return A->Name.compare(B->Name, Qt::CaseInsensitive) < 0;
  });
  return list;
}

TObjectRef GetObjectProp(const TObjectRef& AObject, const TPropInfo& AProp)
{
  if (!AObject || !AProp.GetObject)
    return {};
  TObjectRef object = AProp.GetObject(AObject.Instance);
  object.Changed = AObject.Changed;
  return object;
}

QString SetToString(const TTypeInfo& AType, quint32 AValue, bool ABrackets)
{
  QStringList names;
  for (int i = 0; i < AType.ElementNames.size() && i < 32; ++i)
    if (AValue & (1u << i))
      names.append(AType.ElementNames.at(i));
  const QString text = names.join(QLatin1Char(','));
  return ABrackets ? QLatin1Char('[') + text + QLatin1Char(']') : text;
}

quint32 StringToSet(const TTypeInfo& AType, const QString& AText)
{
  QString text = AText.trimmed();
  if (text.startsWith(QLatin1Char('[')) && text.endsWith(QLatin1Char(']')))
    text = text.mid(1, text.size() - 2);
  quint32 value = 0;
  for (const QString& name : text.split(QLatin1Char(','), Qt::SkipEmptyParts))
  {
    const int index = AType.ElementNames.indexOf(name.trimmed());
    if (index >= 0 && index < 32)
      value |= 1u << index;
  }
  return value;
}

QString GetPropValueText(const TObjectRef& AObject, const TPropInfo& AProp)
{
  if (!AObject || !AProp.Get || !AProp.PropType)
    return QString();
  const TTypeInfo& type = *AProp.PropType;
  const QVariant value = AProp.Get(AObject.Instance);
  switch (type.Kind)
  {
  case tkInteger:
  {
    QString ident;
    if (type.IntToIdent && type.IntToIdent(value.toInt(), ident))
      return ident;
    return QString::number(value.toInt());
  }
  case tkEnumeration:
    return type.ElementNames.value(value.toInt());
  case tkSet:
    return SetToString(type, value.toUInt(), true);
  case tkString:
    return value.toString();
  default:
    return QString();
  }
}

void SetPropValueText(const TObjectRef& AObject, const TPropInfo& AProp, const QString& AText)
{
  if (!AObject || !AProp.Set || !AProp.PropType)
    return;
  const TTypeInfo& type = *AProp.PropType;
  QVariant value;
  switch (type.Kind)
  {
  case tkInteger:
  {
    int number = 0;
    if (!(type.IdentToInt && type.IdentToInt(AText, number)))
      number = AText.trimmed().toInt();
    value = number;
    break;
  }
  case tkEnumeration:
  {
    const int index = type.ElementNames.indexOf(AText.trimmed());
    if (index < 0)
      return;
    value = index;
    break;
  }
  case tkSet:
    value = StringToSet(type, AText);
    break;
  case tkString:
    value = AText;
    break;
  default:
    return;
  }
  AProp.Set(AObject.Instance, value);
  if (AObject.Changed)
    AObject.Changed();
}
