#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <vector>

// Run-time type information of the properties an object publishes: list them, read
// and write them by name and as text. A class describes its properties once in a
// TClassInfo; an object is reached through a TObjectRef.

enum TTypeKind { tkInteger, tkEnumeration, tkSet, tkString, tkClass, tkOther };

struct TTypeInfo
{
  QString Name;
  TTypeKind Kind = tkOther;
  // Enumerations and sets: the element names by ordinal ("fsBold", "fsItalic" ...).
  QStringList ElementNames;
  // Integer kinds with registered identifiers (colours): value to identifier and back.
  std::function<bool(int, QString&)> IntToIdent;
  std::function<bool(const QString&, int&)> IdentToInt;
};

struct TClassInfo;

// An object and the description of its class. Changed, when set, is called after a
// property of the object, or of an object reached through it, was written.
struct TObjectRef
{
  void* Instance = nullptr;
  const TClassInfo* ClassInfo = nullptr;
  std::function<void()> Changed;

  explicit operator bool() const noexcept { return Instance && ClassInfo; }
};

// One published property. Values travel as QVariant: integer kinds and enumerations as
// int (an enumeration's ordinal), sets as a bit mask of ordinals in quint32, strings
// as QString. A property without Set is read-only; class properties have GetObject.
struct TPropInfo
{
  QString Name;
  const TTypeInfo* PropType = nullptr;
  std::function<QVariant(void*)> Get;
  std::function<void(void*, const QVariant&)> Set;
  std::function<TObjectRef(void*)> GetObject;
};

struct TClassInfo
{
  QString Name;
  std::vector<TPropInfo> Properties;
};

// The properties sorted by name without regard to case.
std::vector<const TPropInfo*> GetPropList(const TClassInfo& AClassInfo);
// The object a class property holds, carrying the owner's Changed; empty when none.
TObjectRef GetObjectProp(const TObjectRef& AObject, const TPropInfo& AProp);
// The property as text: an integer's identifier, else its decimal number; an
// enumeration's element name; a set as "[fsBold,fsItalic]"; a string as it is; empty
// for every other kind.
QString GetPropValueText(const TObjectRef& AObject, const TPropInfo& AProp);
// Writes the property from text: an integer from its identifier or decimal number (0
// for any other text), an enumeration by element name, a set from element names
// separated by "," (brackets allowed), a string as it is. Then calls Changed.
void SetPropValueText(const TObjectRef& AObject, const TPropInfo& AProp, const QString& AText);
// The set's text from its bit mask, and the mask from element names.
QString SetToString(const TTypeInfo& AType, quint32 AValue, bool ABrackets);
quint32 StringToSet(const TTypeInfo& AType, const QString& AText);
