#pragma once

#include "platform/Convert.h"
#include "platform/Exception.h"
#include "platform/Set.h"

#include <QChar>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <concepts>
#include <functional>
#include <type_traits>
#include <vector>

// Loads and saves an object's settings without per-setting code: a table lists, for
// each persisted member in declaration order, its ini section, key and default text,
// and how the member's value turns into its stored text and back.

class IniValueAttribute
{
public:
  IniValueAttribute(const QString& ASection, const QString& AName, const QString& ADefaultValue);

  const QString& Section() const noexcept { return FSection; }
  const QString& Name() const noexcept { return FName; }
  const QString& DefaultValue() const noexcept { return FDefaultValue; }
  // The default is "True" or "False" (case ignored).
  bool BooleanValue() const noexcept { return FBooleanValue; }

private:
  QString FSection;
  QString FName;
  QString FDefaultValue;
  bool FBooleanValue;
};

class EIniPersist : public Exception
{
public:
  EIniPersist();
};

// An enumeration is persisted by its member names once it names them here:
//   template <> struct TIniEnumNames<TMyEnum> { static QStringList Names() { return {...}; } };
template <typename E>
struct TIniEnumNames;

template <typename E>
concept IniNamedEnum = std::is_enum_v<E> && requires { { TIniEnumNames<E>::Names() } -> std::convertible_to<QStringList>; };

// Stored text to value and back, by the member's type.
template <typename V>
struct TIniText
{
  // Types the table has no conversion for.
  static V FromText(const QString&) { throw EIniPersist(); }
  static QString ToText(const V&) { throw EIniPersist(); }
};

template <>
struct TIniText<bool>
{
  static bool FromText(const QString& AText);
  static QString ToText(bool AValue);
};

template <std::integral V>
  requires(!std::is_same_v<V, bool>)
struct TIniText<V>
{
  static V FromText(const QString& AText)
  {
    if (AText == QLatin1String("True"))
      return V(1);
    if (AText == QLatin1String("False"))
      return V(0);
    const qint64 value = StrToInt64(AText);
    if (!std::in_range<V>(value))
      throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(AText));
    return V(value);
  }
  static QString ToText(V AValue) { return QString::number(AValue); }
};

template <std::floating_point V>
struct TIniText<V>
{
  static V FromText(const QString& AText)
  {
    bool ok = false;
    const double value = QLocale::system().toDouble(AText.trimmed(), &ok);
    if (!ok)
      throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(AText));
    return V(value);
  }
  static QString ToText(V AValue) { return QLocale::system().toString(double(AValue), 'g', 15); }
};

template <>
struct TIniText<QString>
{
  static QString FromText(const QString& AText) { return AText; }
  static QString ToText(const QString& AValue) { return AValue; }
};

template <>
struct TIniText<QChar>
{
  static QChar FromText(const QString& AText);
  static QString ToText(QChar AValue) { return QString(AValue); }
};

// The member whose name equals the text, case ignored; raises EConvertError.
int IniEnumFromText(const QStringList& ANames, const QString& AText);

template <IniNamedEnum E>
struct TIniText<E>
{
  static E FromText(const QString& AText) { return E(IniEnumFromText(TIniEnumNames<E>::Names(), AText)); }
  static QString ToText(E AValue) { return TIniEnumNames<E>::Names().value(int(AValue)); }
};

// "[" member names separated by "," "]"; reading also takes the text without brackets
// and with blanks around the names.
QString IniSetToText(const QStringList& ANames, const std::vector<int>& AMembers);
std::vector<int> IniSetFromText(const QStringList& ANames, const QString& AText);

template <IniNamedEnum E>
struct TIniText<TSet<E>>
{
  static TSet<E> FromText(const QString& AText)
  {
    TSet<E> result;
    for (int m : IniSetFromText(TIniEnumNames<E>::Names(), AText))
      result.Include(E(m));
    return result;
  }
  static QString ToText(const TSet<E>& AValue)
  {
    const QStringList names = TIniEnumNames<E>::Names();
    std::vector<int> members;
    for (int m = 0; m < names.size(); ++m)
      if (AValue.Contains(E(m)))
        members.push_back(m);
    return IniSetToText(names, members);
  }
};

// One persisted member: a published property or a field of the object.
struct TIniMember
{
  IniValueAttribute Attribute;
  bool IsProperty;
  std::function<QString(const void* AObject)> Get;
  std::function<void(void* AObject, const QString& AText)> Set;
};

using TIniMembers = std::vector<TIniMember>;

template <typename C, typename V>
TIniMember IniMember(V C::*AMember, bool AIsProperty, const IniValueAttribute& AAttribute)
{
  return TIniMember{
    AAttribute, AIsProperty,
    [AMember](const void* o) { return TIniText<V>::ToText(static_cast<const C*>(o)->*AMember); },
    [AMember](void* o, const QString& t) { static_cast<C*>(o)->*AMember = TIniText<V>::FromText(t); }};
}

// A property backed by the field AField.
template <typename C, typename V>
TIniMember IniProperty(V C::*AField, const IniValueAttribute& AAttribute)
{
  return IniMember(AField, true, AAttribute);
}

template <typename C, typename V>
TIniMember IniField(V C::*AField, const IniValueAttribute& AAttribute)
{
  return IniMember(AField, false, AAttribute);
}

// A persisted class C names its members by a static C::IniMembers().
class TIniPersist
{
public:
  // Sets every member from the file. A stored text that does not convert gives that
  // member its default and the walk goes on; the keys concerned are returned.
  template <typename C>
  static QStringList Load(const QString& AFilename, C& AObj)
  {
    return LoadMembers(AFilename, &AObj, C::IniMembers());
  }
  // Writes every member; the file is saved when a value changed.
  template <typename C>
  static void Save(const QString& AFilename, const C& AObj)
  {
    SaveMembers(AFilename, &AObj, C::IniMembers());
  }
  // Sets every member to its default.
  template <typename C>
  static void NoIniFile(C& AObj)
  {
    NoIniFileMembers(&AObj, C::IniMembers());
  }

  static QStringList LoadMembers(const QString& AFilename, void* AObj, const TIniMembers& AMembers);
  static void SaveMembers(const QString& AFilename, const void* AObj, const TIniMembers& AMembers);
  static void NoIniFileMembers(void* AObj, const TIniMembers& AMembers);
};
