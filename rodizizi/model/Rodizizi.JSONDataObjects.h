#pragma once

// The editor component's own JSON document model: objects, arrays, strings, Booleans and
// null (no numbers), with a reader for UTF-8 and UTF-16 text and a compact or indented
// writer. Highlighter definitions and colour themes are read and written through it.

#include "platform/Color.h"
#include "platform/Exception.h"
#include "platform/Set.h"

#include <QString>
#include <QtGlobal>
#include <array>
#include <memory>
#include <type_traits>
#include <vector>

class QByteArray;
class QIODevice;

// The 256 one-byte character codes.
using TRodiziziCharSet = TSet<quint8>;

enum TJSONDataType : quint8 { jdtNone, jdtString, jdtBool, jdtArray, jdtObject };

class EJSONException : public Exception
{
public:
  using Exception::Exception;
};

class EJSONCastException : public EJSONException
{
public:
  using EJSONException::EJSONException;
};

class EJSONPathException : public EJSONException
{
public:
  using EJSONException::EJSONException;
};

class EJSONParserException : public EJSONException
{
public:
  EJSONParserException(const QString& AText, qint64 ALineNum, qint64 AColumn, qint64 APosition);

  qint64 LineNum() const noexcept { return FLineNum; }
  qint64 Column() const noexcept { return FColumn; }
  qint64 Position() const noexcept { return FPosition; }

private:
  qint64 FLineNum;
  qint64 FColumn;
  qint64 FPosition;
};

class TJSONArray;
class TJSONObject;
class TJSONBaseObject;
class TJSONTextOutput;

// One value slot. It owns the array or object it holds.
class TJSONDataValue
{
public:
  TJSONDataValue() noexcept {}
  TJSONDataValue(TJSONDataValue&& AOther) noexcept;
  TJSONDataValue& operator=(TJSONDataValue&& AOther) noexcept;
  TJSONDataValue(const TJSONDataValue&) = delete;
  TJSONDataValue& operator=(const TJSONDataValue&) = delete;
  ~TJSONDataValue() { Clear(); }

  TJSONDataType DataType() const noexcept { return FDataType; }
  bool IsNull() const noexcept { return FDataType == jdtObject && !FValue.ValueObject; }

  // Reads; a kind that cannot be read as the one asked for raises EJSONCastException.
  QString GetValueString() const;
  bool GetValueBoolean() const;
  TJSONArray* GetValueArray() const;
  TJSONObject* GetValueObject() const;

  // Writes release what the slot holds first; the slot takes ownership of an array or object.
  void SetValueString(const QString& AValue);
  void SetValueString(QString&& AValue);
  void SetValueBoolean(bool AValue);
  void SetValueArray(TJSONArray* AValue);
  void SetValueObject(TJSONObject* AValue);
  void SetNull();

  // Releases the value: the slot becomes jdtNone.
  void Clear() noexcept;
  // A deep copy of ASource's value into this slot.
  void Assign(const TJSONDataValue& ASource);
  // Takes the array or object out of the slot without freeing it; the slot becomes jdtNone.
  TJSONBaseObject* Extract() noexcept;

private:
  friend class TJSONDataValueHelper;
  friend class TJSONObject;
  // The kind and the value cell that hold a T (TJSONArray or TJSONObject).
  template <typename T>
  static constexpr TJSONDataType KindOf() { return std::is_same_v<T, TJSONArray> ? jdtArray : jdtObject; }
  template <typename T>
  T*& Cell()
  {
    if constexpr (std::is_same_v<T, TJSONArray>)
      return FValue.ValueArray;
    else
      return FValue.ValueObject;
  }
  template <typename T>
  T* GetContainer() const;
  template <typename T>
  void SetContainer(T* AValue);
  template <typename T>
  void AssignCopy(const T* ASource);

  TJSONDataType FDataType = jdtNone;
  union TJSONDataValueRec
  {
    TJSONDataValueRec() noexcept : ValueArray(nullptr) {}
    ~TJSONDataValueRec() {}
    QString ValueString;
    bool ValueBoolean;
    TJSONArray* ValueArray;
    TJSONObject* ValueObject;
  } FValue;
};

// Stands for a slot, for a member still missing from an object, or for a free-standing value.
// It owns nothing: it is valid while the slot it stands for is neither moved nor released.
class TJSONDataValueHelper
{
public:
  TJSONDataValueHelper() = default;
  TJSONDataValueHelper(const QString& AValue);
  template <typename B, typename = std::enable_if_t<std::is_same_v<B, bool>>>
  TJSONDataValueHelper(B AValue)
  {
    FData.FDataType = jdtBool;
    FData.FBoolValue = AValue;
  }
  // Free-standing; a slot that this accessor is written into takes ownership of the instance.
  TJSONDataValueHelper(TJSONArray* AValue);
  TJSONDataValueHelper(TJSONObject* AValue);

  static TJSONDataValueHelper OnSlot(TJSONDataValue* ASlot);
  static TJSONDataValueHelper OnMissing(TJSONObject* AResolver, const QString& AName);

  TJSONDataType DataType() const;
  bool IsNull() const;

  operator QString() const { return AsJSONString(); }
  operator TJSONArray*() { return AsJSONArray(); }
  operator TJSONObject*() { return AsJSONObject(); }

  QString AsJSONString() const;
  bool AsBoolean() const;
  // Both create the missing member, and a new empty container in an empty slot.
  TJSONArray* AsJSONArray();
  TJSONObject* AsJSONObject();
  TJSONDataValueHelper MemberValue(const QString& AName);

  QString ToStr(const QString& ADefault = QString()) const;
  int ToInt(int ADefault) const;
  TColor ToColor() const;
  TRodiziziCharSet ToSet() const;

  // Writes this accessor's value into ATarget (a deep copy of a slot; a free-standing array
  // or object is handed over).
  void WriteTo(TJSONDataValue& ATarget) const;

private:
  friend class TJSONObject;
  // Creates the missing member this accessor names; answers the slot it stands for.
  TJSONDataValue* ResolveName() const;
  template <typename T>
  T* AsContainer();

  struct TData
  {
    TJSONDataValue* FIntern = nullptr;
    QString FName;
    TJSONObject* FNameResolver = nullptr;
    QString FValue;
    TJSONDataType FDataType = jdtNone;
    bool FBoolValue = false;
    TJSONBaseObject* FObj = nullptr;
  };
  mutable TData FData;
};

struct TJSONNameValuePair
{
  QString Name;
  TJSONDataValueHelper Value;
};

// Lets a range-based for walk an enumerator that has MoveNext and Current.
template <typename TEnumerator>
class TJSONEnumeratorIterator
{
public:
  explicit TJSONEnumeratorIterator(TEnumerator AEnumerator) : FEnumerator(AEnumerator), FValid(FEnumerator.MoveNext()) {}
  TJSONEnumeratorIterator() : FEnumerator(nullptr), FValid(false) {}
  auto operator*() const { return FEnumerator.Current(); }
  TJSONEnumeratorIterator& operator++()
  {
    FValid = FEnumerator.MoveNext();
    return *this;
  }
  bool operator!=(const TJSONEnumeratorIterator& AOther) const { return FValid != AOther.FValid; }

private:
  TEnumerator FEnumerator;
  bool FValid;
};

// Walks the indexes of a container: FIndex starts before the first item.
template <typename TContainer>
class TJSONIndexEnumerator
{
public:
  explicit TJSONIndexEnumerator(TContainer* AContainer) : FContainer(AContainer) {}
  bool MoveNext()
  {
    if (FIndex >= FContainer->Count() - 1)
      return false;
    ++FIndex;
    return true;
  }

protected:
  int FIndex = -1;
  TContainer* FContainer;
};

class TJSONArrayEnumerator : public TJSONIndexEnumerator<TJSONArray>
{
public:
  using TJSONIndexEnumerator::TJSONIndexEnumerator;
  TJSONDataValueHelper Current() const;
};

class TJSONObjectEnumerator : public TJSONIndexEnumerator<TJSONObject>
{
public:
  using TJSONIndexEnumerator::TJSONIndexEnumerator;
  TJSONNameValuePair Current() const;
};

class TJSONBaseObject
{
public:
  virtual ~TJSONBaseObject() = default;
  TJSONBaseObject(const TJSONBaseObject&) = delete;
  TJSONBaseObject& operator=(const TJSONBaseObject&) = delete;

  // A new document (object or array, as the text's first bracket says); nullptr for an empty
  // or blank text. Parser errors raise EJSONParserException.
  static std::unique_ptr<TJSONBaseObject> Parse(const QString& S);
  // ALen < 0: up to the terminating zero.
  static std::unique_ptr<TJSONBaseObject> Parse(const QChar* S, int ALen);
  static std::unique_ptr<TJSONBaseObject> ParseUtf8Bytes(const char* S, qint64 ALen);
  // AByteCount -1: the rest from AByteIndex.
  static std::unique_ptr<TJSONBaseObject> Parse(const QByteArray& ABytes, qint64 AByteIndex, qint64 AByteCount = -1);
  // Reads the stream from its position to the end: UTF-8, or UTF-16 with its byte-order mark.
  static std::unique_ptr<TJSONBaseObject> ParseFromStream(QIODevice* AStream);

  void FromJSON(const QString& S);
  void FromJSON(const QChar* S, int ALen);
  void FromUtf8JSON(const char* S, qint64 ALen);
  void LoadFromStream(QIODevice* AStream);

  QString ToJSON(bool ACompact = true) const;
  QString ToString() const { return ToJSON(true); }
  virtual void WriteJSON(TJSONTextOutput& AOutput) const = 0;

protected:
  TJSONBaseObject() = default;
};

class TJSONArray : public TJSONBaseObject
{
public:
  TJSONArray() = default;
  ~TJSONArray() override;

  int Count() const noexcept { return int(FItems.size()); }
  void SetCount(int AValue);
  int Capacity() const noexcept { return FCapacity; }
  void SetCapacity(int AValue);

  // No range check: the caller passes 0..Count-1.
  TJSONDataValue& GetItem(int AIndex) { return FItems[std::size_t(AIndex)]; }
  const TJSONDataValue& GetItem(int AIndex) const { return FItems[std::size_t(AIndex)]; }
  TJSONDataType GetType(int AIndex) const { return GetItem(AIndex).DataType(); }
  QString GetValueString(int AIndex) const { return GetItem(AIndex).GetValueString(); }
  bool GetValueBoolean(int AIndex) const { return GetItem(AIndex).GetValueBoolean(); }
  TJSONArray* GetValueArray(int AIndex) const { return GetItem(AIndex).GetValueArray(); }
  TJSONObject* GetValueObject(int AIndex) const { return GetItem(AIndex).GetValueObject(); }
  TJSONDataValueHelper GetValue(int AIndex) { return TJSONDataValueHelper::OnSlot(&GetItem(AIndex)); }
  TJSONDataValueHelper operator[](int AIndex) { return GetValue(AIndex); }

  void SetValueString(int AIndex, const QString& AValue) { GetItem(AIndex).SetValueString(AValue); }
  void SetValueBoolean(int AIndex, bool AValue) { GetItem(AIndex).SetValueBoolean(AValue); }
  void SetValueArray(int AIndex, std::unique_ptr<TJSONArray> AValue) { GetItem(AIndex).SetValueArray(AValue.release()); }
  void SetValueObject(int AIndex, std::unique_ptr<TJSONObject> AValue) { GetItem(AIndex).SetValueObject(AValue.release()); }
  void SetValue(int AIndex, const TJSONDataValueHelper& AValue) { AValue.WriteTo(GetItem(AIndex)); }

  void Add(const QString& AValue);
  void Add(bool AValue);
  void Add(std::unique_ptr<TJSONArray> AValue);
  void Add(std::unique_ptr<TJSONObject> AValue);
  TJSONArray* AddArray();
  TJSONObject* AddObject();

  // AIndex may be Count (appends); above it raises EStringListError.
  void Insert(int AIndex, const QString& AValue);
  void Insert(int AIndex, bool AValue);
  void Insert(int AIndex, std::unique_ptr<TJSONArray> AValue);
  void Insert(int AIndex, std::unique_ptr<TJSONObject> AValue);
  TJSONArray* InsertArray(int AIndex);
  TJSONObject* InsertObject(int AIndex);

  void Delete(int AIndex);
  void Clear();
  void Assign(const TJSONArray* ASource);

  TJSONArrayEnumerator GetEnumerator() { return TJSONArrayEnumerator(this); }
  TJSONEnumeratorIterator<TJSONArrayEnumerator> begin() { return TJSONEnumeratorIterator(GetEnumerator()); }
  TJSONEnumeratorIterator<TJSONArrayEnumerator> end() { return {}; }

  void WriteJSON(TJSONTextOutput& AOutput) const override;

private:
  friend class TJSONReader;
  TJSONDataValue& AddItem();
  TJSONDataValue& InsertItem(int AIndex);
  void Grow();

  std::vector<TJSONDataValue> FItems;
  int FCapacity = 0;
};

class TJSONObject : public TJSONBaseObject
{
public:
  TJSONObject() = default;
  ~TJSONObject() override;

  int Count() const noexcept { return int(FItems.size()); }
  int Capacity() const noexcept { return FCapacity; }
  void SetCapacity(int AValue);

  // Lookups compare names exactly and find the first member of that name.
  int IndexOf(const QString& AName) const;
  bool Contains(const QString& AName) const { return IndexOf(AName) >= 0; }

  // No range check: the caller passes 0..Count-1.
  const QString& GetName(int AIndex) const { return FNames[std::size_t(AIndex)]; }
  TJSONDataValue& GetItem(int AIndex) { return FItems[std::size_t(AIndex)]; }
  const TJSONDataValue& GetItem(int AIndex) const { return FItems[std::size_t(AIndex)]; }

  // A missing member reads as empty, false or jdtNone; as an array or object it is added.
  QString GetValueString(const QString& AName) const;
  bool GetValueBoolean(const QString& AName) const;
  TJSONArray* GetValueArray(const QString& AName);
  TJSONObject* GetValueObject(const QString& AName);
  TJSONDataType GetType(const QString& AName) const;
  // For a missing member the accessor names it; nothing is created yet.
  TJSONDataValueHelper GetValue(const QString& AName);
  TJSONDataValueHelper operator[](const QString& AName) { return GetValue(AName); }

  // A missing member is added first.
  void SetValueString(const QString& AName, const QString& AValue);
  void SetValueBoolean(const QString& AName, bool AValue);
  void SetValueArray(const QString& AName, std::unique_ptr<TJSONArray> AValue);
  void SetValueObject(const QString& AName, std::unique_ptr<TJSONObject> AValue);
  void SetValue(const QString& AName, const TJSONDataValueHelper& AValue);

  // Raises EStringListError for an index outside 0..Count-1.
  void Delete(int AIndex);
  void Remove(const QString& AName);
  // The member's array or object, now owned by the caller (nullptr for any other kind); the
  // member is deleted unless it is missing.
  std::unique_ptr<TJSONBaseObject> Extract(const QString& AName);
  // As Extract; a member of the other kind raises EInvalidCast.
  std::unique_ptr<TJSONArray> ExtractArray(const QString& AName);
  std::unique_ptr<TJSONObject> ExtractObject(const QString& AName);
  void Clear();
  void Assign(const TJSONObject* ASource);

  // Dotted member names with array indexes in brackets: "a.b[1].c".
  TJSONDataValueHelper GetPath(const QString& ANamePath);
  void SetPath(const QString& ANamePath, const TJSONDataValueHelper& AValue);

  TJSONObjectEnumerator GetEnumerator() { return TJSONObjectEnumerator(this); }
  TJSONEnumeratorIterator<TJSONObjectEnumerator> begin() { return TJSONEnumeratorIterator(GetEnumerator()); }
  TJSONEnumeratorIterator<TJSONObjectEnumerator> end() { return {}; }

  void WriteJSON(TJSONTextOutput& AOutput) const override;

private:
  friend class TJSONReader;
  friend class TJSONDataValueHelper;
  // Appends a member without looking for one of that name.
  TJSONDataValue& AddItem(const QString& AName);
  TJSONDataValue& RequireItem(const QString& AName);
  template <typename T>
  T* GetOrAddContainer(const QString& AName);
  template <typename T>
  std::unique_ptr<T> ExtractAs(const QString& AName);
  void Grow();
  // ANullDot: where the dot that led into a null value stands, -1 when none did.
  TJSONDataValueHelper WalkPath(const QString& ANamePath, qsizetype& ANullDot);

  std::vector<QString> FNames;
  std::vector<TJSONDataValue> FItems;
  int FCapacity = 0;
};

enum TJSONTokenKind : quint8
{
  jtkEof, jtkInvalidSymbol, jtkLBrace, jtkRBrace, jtkLBracket, jtkRBracket, jtkComma, jtkColon,
  jtkIdent, jtkValue, jtkString, jtkTrue, jtkFalse, jtkNull
};

struct TJSONToken
{
  TJSONTokenKind Kind = jtkEof;
  QString S;
};

// Tokenizer and recursive-descent parser; the subclasses read UTF-8 bytes or UTF-16 text.
class TJSONReader
{
public:
  // Containers nested deeper than this are rejected instead of exhausting the stack.
  static constexpr int MaxDepth = 1024;

  virtual ~TJSONReader() = default;
  void Parse(TJSONBaseObject* AData);

protected:
  explicit TJSONReader(const void* AStart) : FStart(AStart) {}
  // Characters (bytes for UTF-8) from AFrom to the current position.
  virtual qint64 CharDistance(const void* AFrom) const = 0;
  // Reads the next token into FLook; false at the end of the text.
  virtual bool ReadToken() = 0;
  [[noreturn]] void Error(const QString& AText) const;
  // The token rules that both encodings share, over the subclass's current position.
  template <typename TChar>
  bool ReadTokenFrom(const TChar*& AText, const TChar* ATextEnd);

  TJSONToken FLook;
  int FLineNum = 1;
  const void* FStart;
  const void* FLineStart = nullptr;

private:
  void Accept(TJSONTokenKind AKind);
  [[noreturn]] void ErrorExpected(TJSONTokenKind AKind) const;
  void ParseObjectBody(TJSONObject* AData, int ADepth);
  void ParseArrayBody(TJSONArray* AData, int ADepth);
  void ParseObjectProperty(TJSONObject* AData, int ADepth);
  template <typename TAddSlot>
  void ParseValue(TAddSlot AAddSlot, int ADepth);
  template <typename TChar>
  void ReadString(const TChar*& AText, const TChar* ATextEnd);
  template <typename TChar>
  QString DecodeString(const TChar* AFrom, const TChar* ATo, const TChar* AFirstEscape, bool AAscii);
  template <typename TChar>
  QString SharedText(const TChar* AFrom, const TChar* ATo, bool AAscii);

  // Short texts read before, handed out again instead of being allocated anew: member names
  // and many values repeat throughout a document.
  std::unique_ptr<std::array<QString, 256>> FTextCache;
};

// The position of a reader over characters of type TChar (bytes of UTF-8, or UTF-16 units).
template <typename TChar>
class TJSONTextReader : public TJSONReader
{
protected:
  TJSONTextReader(const TChar* S, qint64 ALen) : TJSONReader(S), FText(S), FTextEnd(S + ALen) {}
  qint64 CharDistance(const void* AFrom) const override;
  bool ReadToken() override;

private:
  const TChar* FText;
  const TChar* FTextEnd;
};

class TUTF8JSONReader : public TJSONTextReader<char>
{
public:
  TUTF8JSONReader(const char* S, qint64 ALen) : TJSONTextReader(S, ALen) {}
};

class TStringJSONReader : public TJSONTextReader<char16_t>
{
public:
  TStringJSONReader(const QChar* S, qint64 ALen) : TJSONTextReader(reinterpret_cast<const char16_t*>(S), ALen) {}
};
