#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// A character of an unquoted name: of a parameter, or of a word that a quote must not follow.
inline bool IsIdentifierChar(QChar AChar)
{
  return AChar.isLetterOrNumber() || AChar == QLatin1Char('_') || AChar == QLatin1Char('$');
}

// The position after the string (q'{...}' ones too), quoted name, back-quoted text or
// comment that starts at APos, read as the server reads them; APos when none starts
// there. One left open runs to the end of the text.
qsizetype SkipSQLLiteral(QStringView ASQL, qsizetype APos);

// One named parameter of a statement. Its value is a QVariant: a null or invalid
// variant is NULL; strings are handed to the server, which converts them to the
// parameter's type; numbers, TDecimal, dates, times, date-times, Booleans and byte
// arrays are converted by the access layer.
class TIBCParam
{
public:
  explicit TIBCParam(const QString& AName) : FName(AName) {}

  const QString& Name() const noexcept { return FName; }
  const QVariant& Value() const noexcept { return FValue; }
  void SetValue(const QVariant& AValue) { Bind(AValue); }
  bool IsNull() const noexcept { return FValue.isNull(); }
  // Makes the parameter NULL.
  void Clear() { Bind(QVariant()); }
  // A value was given, NULL too; a statement refuses to run with a parameter that has none.
  bool Bound() const noexcept { return FBound; }
  // Takes the value of ASource, or its lack of one; the name stays.
  void AssignValue(const TIBCParam& ASource);

  QString AsString() const { return FValue.toString(); }
  void SetAsString(const QString& AValue) { Bind(AValue); }
  void SetAsInteger(int AValue) { Bind(AValue); }
  void SetAsLargeInt(qint64 AValue) { Bind(AValue); }
  void SetAsFloat(double AValue) { Bind(AValue); }
  void SetAsBoolean(bool AValue) { Bind(AValue); }
  void SetAsBytes(const QByteArray& AValue) { Bind(AValue); }

private:
  void Bind(const QVariant& AValue)
  {
    FValue = AValue;
    FBound = true;
  }

  QString FName;
  QVariant FValue;
  bool FBound = false;
};

// The parameters of a statement, in the order of their names' first places in the
// text. A name used at several places is one parameter, unless the list was filled
// by hand with one item per place; then every place takes the first item of its name.
// The items are held by value and Clear keeps their room, so that a list filled anew
// for every run allocates nothing; a reference to an item holds until the next Add.
class TIBCParams
{
public:
  int Count() const noexcept { return int(FItems.size()); }
  TIBCParam& Items(int AIndex) { return FItems.at(size_t(AIndex)); }
  const TIBCParam& Items(int AIndex) const { return FItems.at(size_t(AIndex)); }
  // Names are compared without regard to case. ParamByName raises EDAError for a
  // name that is not in the list; FindParam returns null.
  TIBCParam& ParamByName(const QString& AName);
  TIBCParam* FindParam(const QString& AName);
  const TIBCParam* FindParam(const QString& AName) const;
  TIBCParam& Add(const QString& AName);
  void Clear() { FItems.clear(); }
  // Each parameter takes the value of the one of its name in ASource, or has none when
  // ASource has no value or no parameter of that name.
  void AssignValues(const TIBCParams& ASource);

private:
  std::vector<TIBCParam> FItems;
};

// A statement text with its ":name" parameters taken out: each place becomes "?"
// padded with blanks to the length of the place, so that the server's line and
// column numbers still point into the text the user wrote.
struct TParsedSQL
{
  QString Text;
  // The parameter name of each "?", in order.
  QStringList Names;
  // The text the user wrote holds "?" places of its own.
  bool Positional = false;
};

// Finds the ":name" places, the name also in double, single or back quotes (a doubled
// quote inside standing for one) or beginning with a digit. Not parameters: strings
// (q'{...}' ones too), quoted identifiers, comments, "::", array bounds ("[1:3]"),
// anything inside BEGIN ... END blocks and,
// in a statement that BeginsPSQL, everything after the AS of its header (the local
// variables and parameters of PSQL).
TParsedSQL ParseSQLParameters(const QString& ASQL);

// The text begins a statement that holds PSQL: a procedure, function, trigger or package
// created, altered or recreated, or an EXECUTE BLOCK.
bool BeginsPSQL(QStringView AText);
