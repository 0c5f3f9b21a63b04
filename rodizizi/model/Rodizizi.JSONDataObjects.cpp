/*
 * Holds JSON documents as trees of tagged slots, and parses, edits and writes them. Text or a
 * stream passes through a tokeniser into a recursive-descent parser that fills arrays and objects,
 * and the writer walks the same tree back to text. Values are text, booleans, arrays, objects or
 * empty; there is no number type, so a bare value that starts with a digit is rejected. A slot
 * owns the container it holds, while an accessor may just point at a slot, or remember a missing
 * member's name and create it on demand. Adding items can move slots in memory, which is why
 * sources are resolved or copied before a target is extended.
 */
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include "platform/Convert.h"

#include <QBuffer>
#include <QByteArray>
#include <QIODevice>
#include <QStringDecoder>
#include <algorithm>
#include <cstring>

namespace {

QString DataTypeName(TJSONDataType AType)
{
  switch (AType)
  {
    case jdtNone: return QStringLiteral("null");
    case jdtString: return QStringLiteral("String");
    case jdtBool: return QStringLiteral("Bool");
    case jdtArray: return QStringLiteral("Array");
    case jdtObject: return QStringLiteral("Object");
  }
  return QString();
}

// Being noreturn lets the getters end in this call without a return value after it.
[[noreturn]] void CastError(TJSONDataType AFrom, TJSONDataType ATo)
{
  throw EJSONCastException(QStringLiteral("Cannot cast %1 into %2").arg(DataTypeName(AFrom), DataTypeName(ATo)));
}

[[noreturn]] void ListIndexError(int AIndex)
{
  throw EStringListError(QStringLiteral("List index out of bounds (%1)").arg(AIndex));
}

QString BoolText(bool AValue)
{
  return AValue ? QStringLiteral("true") : QStringLiteral("false");
}

// Blank as the settings texts count it: nothing but characters up to the space.
bool IsBlank(const QString& AText)
{
  // Empty text counts as blank too, since all_of holds over an empty range. A no-break space (160)
  // does not.
  return std::all_of(AText.begin(), AText.end(), [](QChar c) { return c.unicode() <= 32; });
}

// Grows in small steps first and by a quarter later: 0, 4, 8, 12, 28, 44, 60, 76, 95. The result
// is larger than the input even for 0, so a full container gains room.
int GrownCapacity(int ACapacity)
{
  if (ACapacity <= 8)
    return ACapacity + 4;
  if (ACapacity <= 64)
    return ACapacity + 16;
  return ACapacity + ACapacity / 4;
}

// Moves the first ACapacity items into storage of exactly that size.
template <typename T>
void Reallocate(std::vector<T>& AItems, int ACapacity)
{
  // A capacity below the item count cuts the list: with 10 items and a capacity of 4, the last 6
  // are destroyed together with what they own.
  if (std::size_t(ACapacity) < AItems.size())
    AItems.erase(AItems.begin() + ACapacity, AItems.end());
  // A fresh vector is filled because reserve on the old one would not shrink it. The items get new
  // addresses, so references and accessors taken earlier no longer hold.
  std::vector<T> items;
  items.reserve(std::size_t(ACapacity));
  std::move(AItems.begin(), AItems.end(), std::back_inserter(items));
  AItems.swap(items);
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Exceptions

EJSONParserException::EJSONParserException(const QString& AText, qint64 ALineNum, qint64 AColumn, qint64 APosition)
  : EJSONException(ALineNum > 0 ? QStringLiteral("%1 (%2, %3)").arg(AText).arg(ALineNum).arg(AColumn) : AText),
    FLineNum(ALineNum), FColumn(AColumn), FPosition(APosition)
{
}

// ---------------------------------------------------------------------------------------------
// Value slots

TJSONDataValue::TJSONDataValue(TJSONDataValue&& AOther) noexcept
  : FDataType(AOther.FDataType)
{
  switch (FDataType)
  {
    case jdtString:
      // The union has no live string yet, so one is constructed in place; plain assignment would
      // work on raw memory.
      new (&FValue.ValueString) QString(std::move(AOther.FValue.ValueString));
      // The source's tag is overwritten below, after which Clear would no longer destroy this
      // string, so it is destroyed here.
      AOther.FValue.ValueString.~QString();
      break;
    case jdtBool: FValue.ValueBoolean = AOther.FValue.ValueBoolean; break;
    case jdtObject: FValue.ValueObject = AOther.FValue.ValueObject; break;
    // An empty slot carries its null pointer along through the array member.
    case jdtNone:
    case jdtArray: FValue.ValueArray = AOther.FValue.ValueArray; break;
  }
  // The source is left empty so that a container has a single owner and is not deleted twice.
  AOther.FDataType = jdtNone;
  AOther.FValue.ValueArray = nullptr;
}

TJSONDataValue& TJSONDataValue::operator=(TJSONDataValue&& AOther) noexcept
{
  if (this != &AOther)
  {
    // The old content must be released before the slot is constructed anew over it. This also
    // destroys anything nested in this slot, so AOther must not lie inside it; the callers here
    // move from a local copy.
    Clear();
    new (this) TJSONDataValue(std::move(AOther));
  }
  return *this;
}

// Destroys by tag, as the union cannot do it itself, and deletes a held container with its whole
// subtree. The slot ends up empty with a null pointer, so a second call does nothing.
void TJSONDataValue::Clear() noexcept
{
  switch (FDataType)
  {
    case jdtString: FValue.ValueString.~QString(); break;
    case jdtArray: delete FValue.ValueArray; break;
    case jdtObject: delete FValue.ValueObject; break;
    case jdtNone:
    case jdtBool: break;
  }
  FDataType = jdtNone;
  FValue.ValueArray = nullptr;
}

// Hands the container over to the caller and empties the slot without deleting it. For text, a
// boolean or an empty slot the result is nullptr and the value stays in place.
TJSONBaseObject* TJSONDataValue::Extract() noexcept
{
  TJSONBaseObject* result = nullptr;
  if (FDataType == jdtArray)
    result = FValue.ValueArray;
  else if (FDataType == jdtObject)
    result = FValue.ValueObject;
  else
    return nullptr;
  FDataType = jdtNone;
  FValue.ValueArray = nullptr;
  return result;
}

// An empty slot and a null both read as empty text and a boolean as "true" or "false", while an
// actual array or object raises a cast exception.
QString TJSONDataValue::GetValueString() const
{
  switch (FDataType)
  {
    case jdtNone: return QString();
    case jdtString: return FValue.ValueString;
    case jdtBool: return BoolText(FValue.ValueBoolean);
    default:
      if (IsNull())
        return QString();
      CastError(FDataType, jdtString);
  }
}

bool TJSONDataValue::GetValueBoolean() const
{
  switch (FDataType)
  {
    case jdtNone: return false;
    // The comparison is exact, so "True" and "1" both read as false.
    case jdtString: return FValue.ValueString == QLatin1String("true");
    case jdtBool: return FValue.ValueBoolean;
    default:
      if (IsNull())
        return false;
      CastError(FDataType, jdtBool);
  }
}

template <typename T>
T* TJSONDataValue::GetContainer() const
{
  // An empty slot gives nullptr for either kind, but a slot of another kind throws. A null is
  // stored as an object without a pointer, so asking for it as an array throws as well.
  if (FDataType == jdtNone)
    return nullptr;
  if (FDataType != KindOf<T>())
    CastError(FDataType, KindOf<T>());
  return const_cast<TJSONDataValue*>(this)->Cell<T>();
}

TJSONArray* TJSONDataValue::GetValueArray() const { return GetContainer<TJSONArray>(); }
TJSONObject* TJSONDataValue::GetValueObject() const { return GetContainer<TJSONObject>(); }

void TJSONDataValue::SetValueString(const QString& AValue)
{
  // The copy is taken before the other overload clears the slot, so AValue may be a string that
  // lives inside the container this slot holds.
  SetValueString(QString(AValue));
}

void TJSONDataValue::SetValueString(QString&& AValue)
{
  if (FDataType == jdtString)
  {
    // Equal text is left alone, which keeps the buffer the slot already shares.
    if (FValue.ValueString != AValue)
      FValue.ValueString = std::move(AValue);
    return;
  }
  // The slot holds something else or nothing here, so it is released first and the string is then
  // constructed in the union rather than assigned.
  Clear();
  new (&FValue.ValueString) QString(std::move(AValue));
  FDataType = jdtString;
}

void TJSONDataValue::SetValueBoolean(bool AValue)
{
  // A boolean needs no release, so just the other kinds are cleared before the tag changes.
  if (FDataType != jdtBool)
    Clear();
  FDataType = jdtBool;
  FValue.ValueBoolean = AValue;
}

template <typename T>
void TJSONDataValue::SetContainer(T* AValue)
{
  // Setting the container the slot already holds must be a no-op: Clear would delete it and the
  // slot would keep a dangling pointer.
  if (FDataType == KindOf<T>() && Cell<T>() == AValue)
    return;
  Clear();
  FDataType = KindOf<T>();
  // From here on the slot owns the container and deletes it in Clear.
  Cell<T>() = AValue;
}

void TJSONDataValue::SetValueArray(TJSONArray* AValue) { SetContainer(AValue); }
void TJSONDataValue::SetValueObject(TJSONObject* AValue) { SetContainer(AValue); }

// Null is an object slot with a null pointer. It differs from an empty slot: AsContainer fills an
// empty slot with a new container but leaves a null as it is.
void TJSONDataValue::SetNull()
{
  SetValueObject(nullptr);
}

template <typename T>
void TJSONDataValue::AssignCopy(const T* ASource)
{
  // Copied before anything is released: the source may lie inside what this slot holds.
  std::unique_ptr<T> copy;
  if (ASource)
  {
    copy = std::make_unique<T>();
    copy->Assign(ASource);
  }
  // A null source still sets the tag, so the slot becomes an array or object of that kind without
  // a container behind it.
  SetContainer(copy.release());
}

// Copies deeply: nested containers are rebuilt through their own Assign, so the two trees share no
// container afterwards.
void TJSONDataValue::Assign(const TJSONDataValue& ASource)
{
  if (&ASource == this)
    return;
  switch (ASource.FDataType)
  {
    case jdtNone: Clear(); break;
    case jdtString: SetValueString(ASource.FValue.ValueString); break;
    case jdtBool: SetValueBoolean(ASource.FValue.ValueBoolean); break;
    case jdtArray: AssignCopy(ASource.FValue.ValueArray); break;
    case jdtObject: AssignCopy(ASource.FValue.ValueObject); break;
  }
}

// ---------------------------------------------------------------------------------------------
// Accessors

TJSONDataValueHelper::TJSONDataValueHelper(const QString& AValue)
{
  FData.FDataType = jdtString;
  FData.FValue = AValue;
}

TJSONDataValueHelper::TJSONDataValueHelper(TJSONArray* AValue)
{
  FData.FDataType = jdtArray;
  // The accessor just carries the pointer. WriteTo passes it to a slot, which then owns it, so an
  // accessor made this way must be written to one slot at most.
  FData.FObj = AValue;
}

TJSONDataValueHelper::TJSONDataValueHelper(TJSONObject* AValue)
{
  FData.FDataType = jdtObject;
  FData.FObj = AValue;
}

// The accessor refers to the slot itself, so writes reach the tree. It holds as long as the slot
// stays where it is: adding, inserting or deleting in the same container may move it.
TJSONDataValueHelper TJSONDataValueHelper::OnSlot(TJSONDataValue* ASlot)
{
  TJSONDataValueHelper result;
  result.FData.FIntern = ASlot;
  return result;
}

// Remembers where a missing member would go without adding it, so that merely looking up a name
// leaves the object unchanged.
TJSONDataValueHelper TJSONDataValueHelper::OnMissing(TJSONObject* AResolver, const QString& AName)
{
  TJSONDataValueHelper result;
  result.FData.FNameResolver = AResolver;
  result.FData.FName = AName;
  return result;
}

// The state is tested in a fixed order here and in the other readers: a bound slot, then a pending
// name, then the accessor's own value. A pending name counts as empty.
TJSONDataType TJSONDataValueHelper::DataType() const
{
  if (FData.FIntern)
    return FData.FIntern->DataType();
  return FData.FNameResolver ? jdtNone : FData.FDataType;
}

bool TJSONDataValueHelper::IsNull() const
{
  if (FData.FIntern)
    return FData.FIntern->IsNull();
  return !FData.FNameResolver && FData.FDataType == jdtObject && !FData.FObj;
}

// Turns a pending name into a real slot and remembers it, so later calls go straight there.
// Returns nullptr for an accessor that carries its own value.
TJSONDataValue* TJSONDataValueHelper::ResolveName() const
{
  if (!FData.FIntern && FData.FNameResolver)
  {
    // RequireItem searches again, so a member added under this name since the lookup is reused
    // rather than doubled. If it has to append, other slots of that object may move.
    FData.FIntern = &FData.FNameResolver->RequireItem(FData.FName);
    FData.FNameResolver = nullptr;
    FData.FName.clear();
  }
  return FData.FIntern;
}

// Reads without creating a pending member. A container carried by the accessor itself gives empty
// text, whereas one in a bound slot raises the cast exception of GetValueString.
QString TJSONDataValueHelper::AsJSONString() const
{
  if (FData.FIntern)
    return FData.FIntern->GetValueString();
  if (FData.FNameResolver)
    return QString();
  if (FData.FDataType == jdtString)
    return FData.FValue;
  return FData.FDataType == jdtBool ? BoolText(FData.FBoolValue) : QString();
}

bool TJSONDataValueHelper::AsBoolean() const
{
  if (FData.FIntern)
    return FData.FIntern->GetValueBoolean();
  if (FData.FNameResolver)
    return false;
  if (FData.FDataType == jdtString)
    return FData.FValue == QLatin1String("true");
  return FData.FDataType == jdtBool && FData.FBoolValue;
}

// Reading as a container can change the tree: a pending member is added, and an empty slot
// receives a new container of the wanted kind. This lets nested members be addressed without
// creating the levels first. An accessor with its own value creates nothing and gives nullptr on a
// kind mismatch.
template <typename T>
T* TJSONDataValueHelper::AsContainer()
{
  if (TJSONDataValue* slot = ResolveName())
  {
    if (slot->DataType() == jdtNone)
      slot->SetContainer(new T);
    return slot->GetContainer<T>();
  }
  return FData.FDataType == TJSONDataValue::KindOf<T>() ? static_cast<T*>(FData.FObj) : nullptr;
}

TJSONArray* TJSONDataValueHelper::AsJSONArray() { return AsContainer<TJSONArray>(); }
TJSONObject* TJSONDataValueHelper::AsJSONObject() { return AsContainer<TJSONObject>(); }

TJSONDataValueHelper TJSONDataValueHelper::MemberValue(const QString& AName)
{
  // This may create the object for an empty slot, but the member AName itself stays pending until
  // it is written or read as a container.
  TJSONObject* object = AsJSONObject();
  // A null value has no members.
  return object ? object->GetValue(AName) : TJSONDataValueHelper();
}

QString TJSONDataValueHelper::ToStr(const QString& ADefault) const
{
  const QString text = AsJSONString();
  // Blankness only selects the default; other text is returned with its outer spaces intact.
  return IsBlank(text) ? ADefault : text;
}

int TJSONDataValueHelper::ToInt(int ADefault) const
{
  return StrToIntDef(AsJSONString(), ADefault);
}

TColor TJSONDataValueHelper::ToColor() const
{
  const QString text = AsJSONString();
  // A missing member reads as empty text and so gives clDefault as well.
  return IsBlank(text) ? clDefault : StringToColor(text);
}

TRodiziziCharSet TJSONDataValueHelper::ToSet() const
{
  TRodiziziCharSet result;
  // Each UTF-16 unit contributes its low 8 bits, so "A" includes 65.
  for (QChar c : AsJSONString())
    result.Include(quint8(c.unicode() & 0xFF));
  return result;
}

void TJSONDataValueHelper::WriteTo(TJSONDataValue& ATarget) const
{
  // A pending source is created here as an empty member, so writing it clears the target rather
  // than leaving the old value.
  if (const TJSONDataValue* source = ResolveName())
  {
    if (source == &ATarget)
      return;
    // Copied first: the source may lie inside what the target releases.
    TJSONDataValue copy;
    copy.Assign(*source);
    ATarget = std::move(copy);
    return;
  }
  // Only an accessor with its own value gets here. Containers are handed over without copying, and
  // the target slot becomes their owner.
  switch (FData.FDataType)
  {
    case jdtNone: ATarget.Clear(); break;
    case jdtString: ATarget.SetValueString(FData.FValue); break;
    case jdtBool: ATarget.SetValueBoolean(FData.FBoolValue); break;
    case jdtArray: ATarget.SetValueArray(static_cast<TJSONArray*>(FData.FObj)); break;
    case jdtObject: ATarget.SetValueObject(static_cast<TJSONObject*>(FData.FObj)); break;
  }
}

// ---------------------------------------------------------------------------------------------
// Enumerators

TJSONDataValueHelper TJSONArrayEnumerator::Current() const
{
  return FContainer->GetValue(FIndex);
}

// The value part refers to the live slot, so writing through it changes the object. Adding members
// while a pair is held may move that slot.
TJSONNameValuePair TJSONObjectEnumerator::Current() const
{
  return {FContainer->GetName(FIndex), TJSONDataValueHelper::OnSlot(&FContainer->GetItem(FIndex))};
}

// ---------------------------------------------------------------------------------------------
// Arrays

TJSONArray::~TJSONArray() = default;

// FCapacity is tracked apart from the vector's own capacity, and its steps decide when to grow.
// Reserving that much keeps the appends up to the limit from reallocating.
void TJSONArray::Grow()
{
  FCapacity = GrownCapacity(FCapacity);
  FItems.reserve(std::size_t(FCapacity));
}

// Returns an empty slot for the caller to fill. The reference holds until the next change to the
// array.
TJSONDataValue& TJSONArray::AddItem()
{
  if (Count() == FCapacity)
    Grow();
  return FItems.emplace_back();
}

TJSONDataValue& TJSONArray::InsertItem(int AIndex)
{
  // An index equal to Count() is valid and appends. The check comes before growing, so a bad index
  // changes nothing.
  if (AIndex < 0 || AIndex > Count())
    ListIndexError(AIndex);
  if (Count() == FCapacity)
    Grow();
  return *FItems.emplace(FItems.begin() + AIndex);
}

// Negative counts become 0. Shrinking destroys the surplus items but keeps the capacity; growing
// from 2 to 5 adds three nulls rather than three empty slots.
void TJSONArray::SetCount(int AValue)
{
  AValue = std::max(AValue, 0);
  if (AValue < Count())
  {
    FItems.erase(FItems.begin() + AValue, FItems.end());
    return;
  }
  if (AValue > FCapacity)
  {
    FCapacity = AValue;
    FItems.reserve(std::size_t(FCapacity));
  }
  while (Count() < AValue)
    FItems.emplace_back().SetNull();
}

// Setting less than Count() is allowed and drops the items at the end.
void TJSONArray::SetCapacity(int AValue)
{
  FCapacity = std::max(AValue, 0);
  Reallocate(FItems, FCapacity);
}

void TJSONArray::Add(const QString& AValue) { AddItem().SetValueString(AValue); }
void TJSONArray::Add(bool AValue) { AddItem().SetValueBoolean(AValue); }
// The slot is added before release() runs, so if growing throws, the unique_ptr still owns the
// value and frees it.
void TJSONArray::Add(std::unique_ptr<TJSONArray> AValue) { AddItem().SetValueArray(AValue.release()); }
void TJSONArray::Add(std::unique_ptr<TJSONObject> AValue) { AddItem().SetValueObject(AValue.release()); }

// The array owns the new container; the caller gets a borrowed pointer to fill it. That pointer
// outlives slot moves because the container is a separate heap object.
TJSONArray* TJSONArray::AddArray()
{
  auto* result = new TJSONArray;
  AddItem().SetValueArray(result);
  return result;
}

TJSONObject* TJSONArray::AddObject()
{
  auto* result = new TJSONObject;
  AddItem().SetValueObject(result);
  return result;
}

void TJSONArray::Insert(int AIndex, const QString& AValue) { InsertItem(AIndex).SetValueString(AValue); }
void TJSONArray::Insert(int AIndex, bool AValue) { InsertItem(AIndex).SetValueBoolean(AValue); }
void TJSONArray::Insert(int AIndex, std::unique_ptr<TJSONArray> AValue) { InsertItem(AIndex).SetValueArray(AValue.release()); }
void TJSONArray::Insert(int AIndex, std::unique_ptr<TJSONObject> AValue) { InsertItem(AIndex).SetValueObject(AValue.release()); }

// A bad index throws in InsertItem, and the unique_ptr then frees the new array. Once the slot has
// taken it, release() just gives up the second claim to ownership.
TJSONArray* TJSONArray::InsertArray(int AIndex)
{
  auto result = std::make_unique<TJSONArray>();
  InsertItem(AIndex).SetValueArray(result.get());
  return result.release();
}

TJSONObject* TJSONArray::InsertObject(int AIndex)
{
  auto result = std::make_unique<TJSONObject>();
  InsertItem(AIndex).SetValueObject(result.get());
  return result.release();
}

// Later items move down by one, so a loop that deletes by index must run from the end or not
// advance after a deletion.
void TJSONArray::Delete(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    ListIndexError(AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

// Destroys the items but keeps FCapacity, so refilling follows the same growth steps.
void TJSONArray::Clear()
{
  FItems.clear();
}

void TJSONArray::Assign(const TJSONArray* ASource)
{
  if (ASource == this)
    return;
  // The old items go first, so ASource must not be nested in this array. AssignCopy meets this by
  // filling a new container before it releases the old one.
  Clear();
  if (!ASource)
  {
    SetCapacity(0);
    return;
  }
  // A larger capacity is kept; reserving up front avoids moving items while the copy runs.
  if (FCapacity < ASource->Count())
    SetCapacity(ASource->Count());
  for (const TJSONDataValue& item : ASource->FItems)
    AddItem().Assign(item);
}

// ---------------------------------------------------------------------------------------------
// Objects

TJSONObject::~TJSONObject() = default;

// Names and items are parallel vectors in which index i means the same member, so both have to
// grow, shrink and lose entries together.
void TJSONObject::Grow()
{
  FCapacity = GrownCapacity(FCapacity);
  FNames.reserve(std::size_t(FCapacity));
  FItems.reserve(std::size_t(FCapacity));
}

// Appends without looking for an existing member. The parser relies on this, so a name repeated in
// the text gives two members, of which IndexOf finds the first.
TJSONDataValue& TJSONObject::AddItem(const QString& AName)
{
  if (Count() == FCapacity)
    Grow();
  FNames.push_back(AName);
  return FItems.emplace_back();
}

// Finds the member or appends an empty one. Appending may move the existing slots, so references
// taken before the call must not be used after it.
TJSONDataValue& TJSONObject::RequireItem(const QString& AName)
{
  const int index = IndexOf(AName);
  return index >= 0 ? GetItem(index) : AddItem(AName);
}

void TJSONObject::SetCapacity(int AValue)
{
  FCapacity = std::max(AValue, 0);
  Reallocate(FNames, FCapacity);
  Reallocate(FItems, FCapacity);
}

// A linear search, exact in letter case, that returns the first match or -1.
int TJSONObject::IndexOf(const QString& AName) const
{
  const auto found = std::find(FNames.begin(), FNames.end(), AName);
  return found == FNames.end() ? -1 : int(found - FNames.begin());
}

// A missing name reads as empty text and is not added, unlike in GetValueArray and GetValueObject.
QString TJSONObject::GetValueString(const QString& AName) const
{
  const int index = IndexOf(AName);
  return index >= 0 ? GetItem(index).GetValueString() : QString();
}

bool TJSONObject::GetValueBoolean(const QString& AName) const
{
  const int index = IndexOf(AName);
  return index >= 0 && GetItem(index).GetValueBoolean();
}

// A missing member is added with a new container that the object owns. An existing one goes
// through GetContainer: another kind throws, and an empty slot gives nullptr instead of being
// filled.
template <typename T>
T* TJSONObject::GetOrAddContainer(const QString& AName)
{
  const int index = IndexOf(AName);
  if (index >= 0)
    return GetItem(index).GetContainer<T>();
  auto* result = new T;
  AddItem(AName).SetContainer(result);
  return result;
}

TJSONArray* TJSONObject::GetValueArray(const QString& AName) { return GetOrAddContainer<TJSONArray>(AName); }
TJSONObject* TJSONObject::GetValueObject(const QString& AName) { return GetOrAddContainer<TJSONObject>(AName); }

// jdtNone can mean a missing name or a member whose slot is empty; IndexOf tells them apart.
TJSONDataType TJSONObject::GetType(const QString& AName) const
{
  const int index = IndexOf(AName);
  return index >= 0 ? GetItem(index).DataType() : jdtNone;
}

TJSONDataValueHelper TJSONObject::GetValue(const QString& AName)
{
  const int index = IndexOf(AName);
  if (index >= 0)
    return TJSONDataValueHelper::OnSlot(&GetItem(index));
  return TJSONDataValueHelper::OnMissing(this, AName);
}

void TJSONObject::SetValueString(const QString& AName, const QString& AValue) { RequireItem(AName).SetValueString(AValue); }
void TJSONObject::SetValueBoolean(const QString& AName, bool AValue) { RequireItem(AName).SetValueBoolean(AValue); }
void TJSONObject::SetValueArray(const QString& AName, std::unique_ptr<TJSONArray> AValue)
{
  // The member is found or added before release() runs, so AValue keeps its ownership if adding
  // throws.
  RequireItem(AName).SetValueArray(AValue.release());
}
void TJSONObject::SetValueObject(const QString& AName, std::unique_ptr<TJSONObject> AValue)
{
  RequireItem(AName).SetValueObject(AValue.release());
}

void TJSONObject::SetValue(const QString& AName, const TJSONDataValueHelper& AValue)
{
  // Resolving can add a member to this very object, so it happens before the index lookup below.
  const TJSONDataValue* source = AValue.ResolveName();
  if (!source)
  {
    AValue.WriteTo(RequireItem(AName));
    return;
  }
  const int index = IndexOf(AName);
  // Assigning a member to itself needs no work.
  if (index >= 0 && &GetItem(index) == source)
    return;
  // Copied before a member is added: adding may move the source slot.
  TJSONDataValue copy;
  copy.Assign(*source);
  RequireItem(AName) = std::move(copy);
}

void TJSONObject::Delete(int AIndex)
{
  if (AIndex < 0 || AIndex >= Count())
    ListIndexError(AIndex);
  // Both vectors are erased at the same index to keep names and items paired.
  FNames.erase(FNames.begin() + AIndex);
  FItems.erase(FItems.begin() + AIndex);
}

void TJSONObject::Remove(const QString& AName)
{
  const int index = IndexOf(AName);
  if (index >= 0)
    Delete(index);
}

// Moves the container out to the caller and removes the member. A member that holds no container
// is removed too, with nullptr as the result.
std::unique_ptr<TJSONBaseObject> TJSONObject::Extract(const QString& AName)
{
  const int index = IndexOf(AName);
  if (index < 0)
    return nullptr;
  std::unique_ptr<TJSONBaseObject> result(GetItem(index).Extract());
  // The slot was emptied by Extract, so deleting the member does not delete the container now
  // owned by result.
  Delete(index);
  return result;
}

// The member has already left the object when its kind is checked. On a mismatch the exception
// unwinds through result, which frees the container.
template <typename T>
std::unique_ptr<T> TJSONObject::ExtractAs(const QString& AName)
{
  std::unique_ptr<TJSONBaseObject> result = Extract(AName);
  if (result && !dynamic_cast<T*>(result.get()))
    throw EInvalidCast();
  return std::unique_ptr<T>(static_cast<T*>(result.release()));
}

std::unique_ptr<TJSONArray> TJSONObject::ExtractArray(const QString& AName) { return ExtractAs<TJSONArray>(AName); }
std::unique_ptr<TJSONObject> TJSONObject::ExtractObject(const QString& AName) { return ExtractAs<TJSONObject>(AName); }

void TJSONObject::Clear()
{
  FNames.clear();
  FItems.clear();
}

void TJSONObject::Assign(const TJSONObject* ASource)
{
  if (ASource == this)
    return;
  Clear();
  if (!ASource)
  {
    SetCapacity(0);
    return;
  }
  // Sets the capacity to exactly the source's count, so the loop below does not reallocate; the
  // array version keeps a larger capacity instead.
  SetCapacity(ASource->Count());
  // AddItem keeps the order and any repeated names of the source.
  for (int i = 0; i < ASource->Count(); ++i)
    AddItem(ASource->GetName(i)).Assign(ASource->GetItem(i));
}

// ---------------------------------------------------------------------------------------------
// Path access

namespace {

[[noreturn]] void InvalidPath(const QString& APath)
{
  throw EJSONPathException(QStringLiteral("Invalid JSON path \"%1\"").arg(APath));
}

[[noreturn]] void NullInPath(const QString& APath)
{
  throw EJSONPathException(QStringLiteral("JSON path contains null value (\"%1\")").arg(APath));
}

} // namespace

// Follows a path such as "a.b[3].c". Missing members on the way are created as objects or arrays,
// while the last name is just looked up, so reading its absence adds nothing. ANullDot receives
// the position of the dot after a null parent: for "a.b" with a null "a" it is 1, and left(1)
// names "a" in the message.
TJSONDataValueHelper TJSONObject::WalkPath(const QString& ANamePath, qsizetype& ANullDot)
{
  ANullDot = -1;
  // The empty path means this object itself.
  if (ANamePath.isEmpty())
    return TJSONDataValueHelper(this);
  const qsizetype length = ANamePath.size();
  TJSONObject* current = this;
  qsizetype p = 0;
  for (;;)
  {
    const qsizetype nameStart = p;
    while (p < length && ANamePath[p] != QLatin1Char('.') && ANamePath[p] != QLatin1Char('['))
      ++p;
    // A name may not be empty: "a..b" stops at the second dot and reports "a..".
    if (p == nameStart)
      InvalidPath(ANamePath.left(p + 1));
    const QString name = ANamePath.mid(nameStart, p - nameStart);
    // The last name may follow a null parent; that gives an empty accessor instead of an error,
    // and SetPath turns it into one.
    if (p == length)
      return current ? current->GetValue(name) : TJSONDataValueHelper();
    // A null parent with more of the path to come cannot be passed, so the walk stops with the
    // part up to the null.
    if (!current)
      NullInPath(ANamePath.left(ANullDot));
    if (ANamePath[p] == QLatin1Char('.'))
    {
      current = current->GetValue(name).AsJSONObject();
      if (!current)
        ANullDot = p;
      ++p;
      continue;
    }
    TJSONArray* array = current->GetValue(name).AsJSONArray();
    qint64 index = 0;
    for (++p; p < length && ANamePath[p] != QLatin1Char(']'); ++p)
    {
      // isDigit also accepts digits of other scripts, so the second test limits them to 0 to 9.
      if (!ANamePath[p].isDigit() || ANamePath[p].unicode() > '9')
        InvalidPath(ANamePath.left(p + 1));
      // The cap keeps a long digit run from overflowing. At 2^40 the value is beyond what an int
      // count can reach, so the bounds check below rejects it.
      index = std::min<qint64>(index * 10 + (ANamePath[p].unicode() - '0'), qint64(1) << 40);
    }
    // The text ended before a closing bracket.
    if (p == length)
      InvalidPath(ANamePath);
    ++p;
    // Arrays are not extended by a path; an array that was just created has no items, so even
    // index 0 fails.
    if (index >= array->Count())
      throw EJSONPathException(QStringLiteral("JSON path index out of bounds (%1) \"%2\"")
                                 .arg(array->Count()).arg(ANamePath.left(p)));
    TJSONDataValueHelper element = TJSONDataValueHelper::OnSlot(&array->GetItem(int(index)));
    if (p == length)
      return element;
    // After an index only a dot may follow, so "a[0][1]" is rejected and reported as "a[0][".
    if (ANamePath[p] != QLatin1Char('.'))
      InvalidPath(ANamePath.left(p + 1));
    current = element.AsJSONObject();
    if (!current)
      ANullDot = p;
    ++p;
  }
}

TJSONDataValueHelper TJSONObject::GetPath(const QString& ANamePath)
{
  qsizetype nullDot = -1;
  return WalkPath(ANamePath, nullDot);
}

void TJSONObject::SetPath(const QString& ANamePath, const TJSONDataValueHelper& AValue)
{
  // The object itself has no slot that could be replaced, so the empty path is refused here
  // although GetPath accepts it.
  if (ANamePath.isEmpty())
    InvalidPath(ANamePath);
  // Created first, so that creating it cannot move the target slot afterwards.
  AValue.ResolveName();
  qsizetype nullDot = -1;
  const TJSONDataValueHelper target = WalkPath(ANamePath, nullDot);
  // A pending name is added by its owner through SetValue, and an existing slot is overwritten in
  // place. If there is neither, the parent was null and nullDot marks where.
  if (target.FData.FNameResolver)
    target.FData.FNameResolver->SetValue(target.FData.FName, AValue);
  else if (target.FData.FIntern)
    AValue.WriteTo(*target.FData.FIntern);
  else
    NullInPath(ANamePath.left(nullDot));
}

// ---------------------------------------------------------------------------------------------
// Reader

namespace {

// Going through unsigned char keeps bytes from 128 up as 128 to 255; a signed char would turn them
// into large UTF-16 values and spoil the ASCII test in ReadString.
inline char16_t Code(char AChar) { return static_cast<unsigned char>(AChar); }
inline char16_t Code(char16_t AChar) { return AChar; }

inline QString Text(const char* AFrom, const char* ATo) { return QString::fromUtf8(AFrom, ATo - AFrom); }
inline QString Text(const char16_t* AFrom, const char16_t* ATo)
{
  return QString(reinterpret_cast<const QChar*>(AFrom), ATo - AFrom);
}

// A dollar sign may start an identifier but not continue it, so "a$b" reads as two tokens.
inline bool IsIdentStart(char16_t c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '$';
}

inline bool IsIdentChar(char16_t c)
{
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
}

// The characters at AText spell AWord (whose length the caller has checked).
template <typename TChar>
inline bool Matches(const TChar* AText, const char* AWord)
{
  for (; *AWord; ++AText, ++AWord)
    if (Code(*AText) != char16_t(*AWord))
      return false;
  return true;
}

inline int HexDigit(char16_t c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

QString TokenText(TJSONTokenKind AKind)
{
  switch (AKind)
  {
    case jtkEof: return QStringLiteral("end of file");
    case jtkInvalidSymbol: return QStringLiteral("invalid symbol");
    case jtkLBrace: return QStringLiteral("\"{\"");
    case jtkRBrace: return QStringLiteral("\"}\"");
    case jtkLBracket: return QStringLiteral("\"[\"");
    case jtkRBracket: return QStringLiteral("\"]\"");
    case jtkComma: return QStringLiteral("\",\"");
    case jtkColon: return QStringLiteral("\":\"");
    case jtkIdent: return QStringLiteral("identifier");
    case jtkValue:
    case jtkString:
    case jtkTrue:
    case jtkFalse:
    case jtkNull: return QStringLiteral("value");
  }
  return QString();
}

} // namespace

// Column and position come from the current read position, the column from 1 and the position from
// 0, in bytes for UTF-8 text. The UTF-16 reader does not track line starts, so its column counts
// from the start of the text.
void TJSONReader::Error(const QString& AText) const
{
  const qint64 column = CharDistance(FLineStart ? FLineStart : FStart) + 1;
  throw EJSONParserException(AText, FLineNum, column, CharDistance(FStart));
}

void TJSONReader::ErrorExpected(TJSONTokenKind AKind) const
{
  if (FLook.Kind == jtkEof)
    Error(QStringLiteral("Unexpected end of file where %1 was expected").arg(TokenText(AKind)));
  Error(QStringLiteral("Expected %1 but found %2").arg(TokenText(AKind), TokenText(FLook.Kind)));
}

// Checks the look-ahead token and then reads the next one, so between parser steps FLook holds the
// first token not yet consumed.
void TJSONReader::Accept(TJSONTokenKind AKind)
{
  if (FLook.Kind != AKind)
    ErrorExpected(AKind);
  ReadToken();
}

// The root's kind must match the opening bracket. Old content is cleared first, so a syntax error
// leaves the container with whatever was parsed up to it.
void TJSONReader::Parse(TJSONBaseObject* AData)
{
  if (auto* object = dynamic_cast<TJSONObject*>(AData))
  {
    object->Clear();
    ReadToken();
    Accept(jtkLBrace);
    ParseObjectBody(object, 1);
    Accept(jtkRBrace);
  }
  else if (auto* array = dynamic_cast<TJSONArray*>(AData))
  {
    array->Clear();
    ReadToken();
    Accept(jtkLBracket);
    ParseArrayBody(array, 1);
    Accept(jtkRBracket);
  }
}

// Starts after the opening brace and leaves the closing one in FLook for the caller to accept. At
// the end of the text the loop just stops, and the caller's Accept reports the missing brace. A
// trailing comma fails because a name must follow it.
void TJSONReader::ParseObjectBody(TJSONObject* AData, int ADepth)
{
  if (FLook.Kind == jtkRBrace)
    return;
  while (FLook.Kind != jtkEof)
  {
    ParseObjectProperty(AData, ADepth);
    if (FLook.Kind == jtkRBrace)
      break;
    Accept(jtkComma);
  }
}

void TJSONReader::ParseArrayBody(TJSONArray* AData, int ADepth)
{
  if (FLook.Kind == jtkRBracket)
    return;
  while (FLook.Kind != jtkEof)
  {
    // The slot is added by a callback once the token proves to be a value, so a trailing comma as
    // in "[true,]" raises an error without adding an item.
    ParseValue([AData]() -> TJSONDataValue& { return AData->AddItem(); }, ADepth);
    if (FLook.Kind == jtkRBracket)
      break;
    Accept(jtkComma);
  }
}

void TJSONReader::ParseObjectProperty(TJSONObject* AData, int ADepth)
{
  QString name;
  switch (FLook.Kind)
  {
    case jtkIdent:
    // Names may be unquoted. The text is moved out now because the next ReadToken may overwrite
    // FLook.S.
    case jtkString: name = std::move(FLook.S); break;
    case jtkTrue:
    case jtkFalse:
    case jtkNull: break;
    default: ErrorExpected(jtkString);
  }
  ReadToken();
  Accept(jtkColon);
  ParseValue([AData, &name]() -> TJSONDataValue& { return AData->AddItem(name); }, ADepth);
}

// Reads one value and asks AAddSlot for its place once the kind is known. ADepth is the level of
// the enclosing container, with the root at 1.
template <typename TAddSlot>
void TJSONReader::ParseValue(TAddSlot AAddSlot, int ADepth)
{
  switch (FLook.Kind)
  {
    case jtkLBrace:
    {
      // Each level recurses, so the limit bounds the use of the call stack; the root counts as one
      // of the levels.
      if (ADepth >= MaxDepth)
        Error(QStringLiteral("Nesting too deep (more than %1 levels)").arg(MaxDepth));
      ReadToken();
      auto* object = new TJSONObject;
      // The new object joins the tree before its body is read, so an exception further down leaves
      // it owned and freed with the rest.
      AAddSlot().SetValueObject(object);
      ParseObjectBody(object, ADepth + 1);
      Accept(jtkRBrace);
      break;
    }
    case jtkLBracket:
    {
      if (ADepth >= MaxDepth)
        Error(QStringLiteral("Nesting too deep (more than %1 levels)").arg(MaxDepth));
      ReadToken();
      auto* array = new TJSONArray;
      AAddSlot().SetValueArray(array);
      ParseArrayBody(array, ADepth + 1);
      Accept(jtkRBracket);
      break;
    }
    case jtkIdent:
    case jtkString:
      // An unquoted identifier is accepted as text: [abc] gives the string "abc".
      AAddSlot().SetValueString(std::move(FLook.S));
      ReadToken();
      break;
    case jtkTrue:
    case jtkFalse:
      AAddSlot().SetValueBoolean(FLook.Kind == jtkTrue);
      ReadToken();
      break;
    case jtkNull:
      AAddSlot().SetNull();
      ReadToken();
      break;
    // The tokeniser does not produce jtkValue, so this Accept fails in every case and reports that
    // a value was expected.
    default: Accept(jtkValue);
  }
}

template <typename TChar>
bool TJSONReader::ReadTokenFrom(const TChar*& AText, const TChar* ATextEnd)
{
  // The alias advances the caller's position, so the next token starts where this one ended.
  const TChar*& p = AText;
  if constexpr (sizeof(TChar) == 1)
  {
    for (; p < ATextEnd; ++p)
    {
      const char16_t c = Code(*p);
      if (c == '\n' || c == '\r')
      {
        // A CR followed by LF counts as one line break; a lone CR or LF counts as one too.
        if (c == '\r' && p + 1 < ATextEnd && p[1] == '\n')
          ++p;
        ++FLineNum;
        FLineStart = p + 1;
      }
      else if (c != ' ' && c != '\t')
        break;
    }
  }
  else
  {
    // This form skips anything up to the space without counting lines.
    while (p < ATextEnd && *p < 33)
      ++p;
  }
  if (p >= ATextEnd)
  {
    FLook.Kind = jtkEof;
    return false;
  }
  const char16_t c = Code(*p);
  switch (c)
  {
    case '{': FLook.Kind = jtkLBrace; break;
    case '}': FLook.Kind = jtkRBrace; break;
    case '[': FLook.Kind = jtkLBracket; break;
    case ']': FLook.Kind = jtkRBracket; break;
    case ',': FLook.Kind = jtkComma; break;
    case ':': FLook.Kind = jtkColon; break;
    case '"': ReadString(p, ATextEnd); return true;
    default:
      // Digits and the minus sign end up here as invalid symbols, so numbers have to be quoted in
      // the text.
      if (!IsIdentStart(c))
      {
        FLook.Kind = jtkInvalidSymbol;
        break;
      }
      const TChar* start = p;
      for (++p; p < ATextEnd && IsIdentChar(Code(*p)); ++p)
        ;
      const qint64 length = p - start;
      // The length is compared first because Matches does not check the end of the text. It also
      // keeps "nullable" an identifier.
      if (length == 4 && Matches(start, "null"))
        FLook.Kind = jtkNull;
      else if (length == 4 && Matches(start, "true"))
        FLook.Kind = jtkTrue;
      else if (length == 5 && Matches(start, "false"))
        FLook.Kind = jtkFalse;
      else
      {
        FLook.Kind = jtkIdent;
        FLook.S = Text(start, p);
      }
      return true;
  }
  // Steps over the one-character tokens; strings and words have returned already with their own
  // end position.
  ++p;
  return true;
}

// Finds the end of the string first and decodes afterwards, so text without escapes can be taken
// in one piece.
template <typename TChar>
void TJSONReader::ReadString(const TChar*& AText, const TChar* ATextEnd)
{
  const TChar* quote = AText;
  const TChar* firstEscape = nullptr;
  const TChar*& p = AText;
  // Collects the bits of the characters, so a result below 0x80 means ASCII. Escaped characters
  // are left out, but DecodeString uses the flag only when there are no escapes.
  char16_t allBits = 0;
  for (++p; p < ATextEnd; ++p)
  {
    const char16_t c = Code(*p);
    allBits |= c;
    if (c == '"' || c == '\r' || c == '\n')
      break;
    if (c == '\\')
    {
      if (!firstEscape)
        firstEscape = p;
      // Skipping the character after a backslash keeps \" from closing the string. If the text
      // ends there, the string is reported as not closed.
      if (++p == ATextEnd)
        break;
    }
  }
  if (p >= ATextEnd)
  {
    // Moves the reader back so that the error points at the opening quote instead of the end of
    // the text.
    p = quote;
    Error(QStringLiteral("String not closed"));
  }
  FLook.Kind = jtkString;
  FLook.S = DecodeString(quote + 1, p, firstEscape, allBits < 0x80);
  // The scan can also stop at a raw line break, which is not allowed inside a string.
  if (*p != '"')
    Error(QStringLiteral("Invalid character in string"));
  ++p;
}

template <typename TChar>
QString TJSONReader::DecodeString(const TChar* AFrom, const TChar* ATo, const TChar* AFirstEscape, bool AAscii)
{
  if (!AFirstEscape)
    return SharedText(AFrom, ATo, AAscii);
  QString result;
  result.reserve(ATo - AFrom); // escapes only shorten the text
  result += Text(AFrom, AFirstEscape);
  constexpr int BufferSize = 128;
  char16_t buffer[BufferSize];
  const TChar* p = AFirstEscape;
  while (p < ATo)
  {
    if (*p != '\\')
    {
      const TChar* run = p;
      while (p < ATo && *p != '\\')
        ++p;
      result += Text(run, p);
      continue;
    }
    int count = 0;
    // A backslash always has its character before ATo: the scan passed over it.
    while (p < ATo && *p == '\\')
    {
      char16_t decoded = 0;
      switch (Code(p[1]))
      {
        case '"': decoded = '"'; break;
        case '\\': decoded = '\\'; break;
        case '/': decoded = '/'; break;
        case 'b': decoded = 8; break;
        case 'f': decoded = 12; break;
        case 'n': decoded = 10; break;
        case 'r': decoded = 13; break;
        case 't': decoded = 9; break;
        case 'u':
          if (ATo - (p + 2) < 4)
          {
            p += 2; // the characters after the u stay as they are
            continue;
          }
          for (int i = 2; i < 6; ++i)
          {
            const int digit = HexDigit(Code(p[i]));
            // The message shows one character, so enough units for one are converted, up to 4
            // bytes or 2 UTF-16 units, and the rest is cut off.
            if (digit < 0)
              Error(QStringLiteral("Invalid hex number \"%1\"").arg(Text(p + i, std::min(p + i + 4 / int(sizeof(TChar)), ATo)).left(1)));
            decoded = char16_t(decoded * 16 + digit);
          }
          p += 4;
          break;
        default:
          // Only the backslash is dropped. The next character then ends this loop, the buffer is
          // flushed before it, and it is copied as plain text, so \q gives "q".
          ++p; // the escaped character is kept as it is
          continue;
      }
      p += 2;
      buffer[count++] = decoded;
      if (count == BufferSize)
      {
        result.append(reinterpret_cast<const QChar*>(buffer), count);
        count = 0;
      }
    }
    result.append(reinterpret_cast<const QChar*>(buffer), count);
  }
  return result;
}

// Keeps recent short strings in a table, so that names repeated across many objects share one
// buffer instead of allocating each time.
template <typename TChar>
QString TJSONReader::SharedText(const TChar* AFrom, const TChar* ATo, bool AAscii)
{
  constexpr bool Utf8 = sizeof(TChar) == 1;
  const qsizetype length = ATo - AFrom;
  // For UTF-8 the comparison below needs one byte per character, which holds for ASCII alone. Long
  // texts are unlikely to repeat and are not cached.
  if (length > 32 || (Utf8 && !AAscii))
    return Text(AFrom, ATo);
  quint32 hash = 2166136261u;
  for (const TChar* p = AFrom; p < ATo; ++p)
    hash = (hash ^ Code(*p)) * 16777619u;
  if (!FTextCache)
    FTextCache = std::make_unique<std::array<QString, 256>>();
  // The hash is folded to 8 bits for the 256 entries. On a collision the newer text replaces the
  // entry; strings handed out before keep their own data through QString's implicit sharing.
  QString& entry = (*FTextCache)[(hash ^ (hash >> 8)) & 0xFF];
  if constexpr (Utf8)
  {
    if (entry.size() != length || entry != QLatin1StringView(AFrom, length))
      entry = QString::fromLatin1(AFrom, length);
  }
  else if (entry.size() != length || QStringView(entry) != QStringView(AFrom, length))
    entry = Text(AFrom, ATo);
  return entry;
}

template <typename TChar>
qint64 TJSONTextReader<TChar>::CharDistance(const void* AFrom) const
{
  // The base class does not know the character type and passes untyped pointers, so the cast
  // restores it and the distance comes out in characters of the text.
  return FText - static_cast<const TChar*>(AFrom);
}

template <typename TChar>
bool TJSONTextReader<TChar>::ReadToken()
{
  return ReadTokenFrom(FText, FTextEnd);
}

// The template bodies live here, so the two supported character types are instantiated explicitly
// for users elsewhere.
template class TJSONTextReader<char>;
template class TJSONTextReader<char16_t>;

// ---------------------------------------------------------------------------------------------
// Parse entry points

namespace {

// The container that the text's first significant character asks for; nullptr when blank.
template <typename TChar>
std::unique_ptr<TJSONBaseObject> NewDocumentFor(const TChar* AText, qint64 ALen)
{
  const TChar* end = AText + ALen;
  const TChar* p = std::find_if(AText, end, [](TChar c) { return Code(c) > 32; });
  if (p == end)
    return nullptr;
  if (*p == '[')
    return std::make_unique<TJSONArray>();
  // Other starts get an object too; for text such as "true" the parser then reports that "{" was
  // expected.
  return std::make_unique<TJSONObject>();
}

qint64 ZeroTerminatedLength(const QChar* S)
{
  qint64 length = 0;
  while (!S[length].isNull())
    ++length;
  return length;
}

// The rest of a stream, as UTF-8 bytes (in place for a memory stream) or as decoded UTF-16.
struct TStreamContent
{
  QByteArray Bytes;
  // Points into Bytes, so the structure has to live until parsing is done.
  const char* Utf8 = nullptr;
  qint64 Utf8Length = 0;
  QString Text;
  bool IsUtf16 = false;
};

TStreamContent ReadStreamContent(QIODevice* AStream)
{
  TStreamContent content;
  if (auto* buffer = qobject_cast<QBuffer*>(AStream))
  {
    const QByteArray& data = buffer->data();
    const qint64 position = buffer->pos();
    // The bytes are not copied, so the buffer must not change while the content is in use.
    content.Bytes = QByteArray::fromRawData(data.constData() + position, data.size() - position);
    // Leaves the stream at its end, just as readAll does in the other branch.
    buffer->seek(data.size());
  }
  else
    content.Bytes = AStream->readAll();
  const auto* b = reinterpret_cast<const unsigned char*>(content.Bytes.constData());
  const qint64 n = content.Bytes.size();
  qint64 skip = 0;
  auto encoding = QStringConverter::Utf8;
  if (n >= 2)
  {
    if (n >= 3 && b[0] == 0xEF && b[1] == 0xBB && b[2] == 0xBF)
      skip = 3;
    else if (b[0] == 0xFF && b[1] == 0xFE)
    {
      // The UTF-32 mark FF FE 00 00 begins like the UTF-16 one, so it has to be ruled out before
      // UTF-16 is assumed.
      if (n >= 4 && b[2] == 0 && b[3] == 0)
        throw EJSONException(QStringLiteral("File encoding is not supported"));
      skip = 2;
      encoding = QStringConverter::Utf16LE;
    }
    else if (b[0] == 0xFE && b[1] == 0xFF)
    {
      skip = 2;
      encoding = QStringConverter::Utf16BE;
    }
    else if (n >= 4 && b[0] == 0 && b[1] == 0 && b[2] == 0xFE && b[3] == 0xFF)
      throw EJSONException(QStringLiteral("File encoding is not supported"));
  }
  // Text without a byte order mark is taken as UTF-8.
  if (encoding == QStringConverter::Utf8)
  {
    content.Utf8 = content.Bytes.constData() + skip;
    content.Utf8Length = n - skip;
    return content;
  }
  QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
  content.Text = decoder(QByteArrayView(content.Bytes).sliced(skip));
  content.IsUtf16 = true;
  return content;
}

} // namespace

std::unique_ptr<TJSONBaseObject> TJSONBaseObject::Parse(const QString& S)
{
  return Parse(S.constData(), int(S.size()));
}

// Gives nullptr for a null pointer or blank text and throws on a syntax error, in which case
// result frees the partial tree. A negative length means that S ends with a zero character.
std::unique_ptr<TJSONBaseObject> TJSONBaseObject::Parse(const QChar* S, int ALen)
{
  if (!S)
    return nullptr;
  const qint64 length = ALen < 0 ? ZeroTerminatedLength(S) : ALen;
  const auto* text = reinterpret_cast<const char16_t*>(S);
  std::unique_ptr<TJSONBaseObject> result = NewDocumentFor(text, length);
  if (result)
    TStringJSONReader(S, length).Parse(result.get());
  return result;
}

std::unique_ptr<TJSONBaseObject> TJSONBaseObject::ParseUtf8Bytes(const char* S, qint64 ALen)
{
  if (!S)
    return nullptr;
  const qint64 length = ALen < 0 ? qint64(std::strlen(S)) : ALen;
  std::unique_ptr<TJSONBaseObject> result = NewDocumentFor(S, length);
  if (result)
    TUTF8JSONReader(S, length).Parse(result.get());
  return result;
}

std::unique_ptr<TJSONBaseObject> TJSONBaseObject::Parse(const QByteArray& ABytes, qint64 AByteIndex, qint64 AByteCount)
{
  // A count of -1 means up to the end: with 10 bytes and index 4 it becomes 6. A range outside the
  // array, such as index 4 with count 7, gives nullptr rather than an exception.
  if (AByteCount == -1)
    AByteCount = ABytes.size() - AByteIndex;
  if (AByteCount <= 0 || AByteIndex < 0 || AByteIndex + AByteCount > ABytes.size())
    return nullptr;
  return ParseUtf8Bytes(ABytes.constData() + AByteIndex, AByteCount);
}

std::unique_ptr<TJSONBaseObject> TJSONBaseObject::ParseFromStream(QIODevice* AStream)
{
  const TStreamContent content = ReadStreamContent(AStream);
  if (content.IsUtf16)
    return Parse(content.Text);
  return ParseUtf8Bytes(content.Utf8, content.Utf8Length);
}

void TJSONBaseObject::FromJSON(const QString& S)
{
  FromJSON(S.constData(), int(S.size()));
}

// Refills this container, so the text must start with its own kind of bracket. Null or blank text
// raises an error here, while the static Parse returns nullptr for it.
void TJSONBaseObject::FromJSON(const QChar* S, int ALen)
{
  const qint64 length = !S ? 0 : ALen < 0 ? ZeroTerminatedLength(S) : ALen;
  TStringJSONReader(S, length).Parse(this);
}

void TJSONBaseObject::FromUtf8JSON(const char* S, qint64 ALen)
{
  const qint64 length = !S ? 0 : ALen < 0 ? qint64(std::strlen(S)) : ALen;
  TUTF8JSONReader(S, length).Parse(this);
}

void TJSONBaseObject::LoadFromStream(QIODevice* AStream)
{
  const TStreamContent content = ReadStreamContent(AStream);
  if (content.IsUtf16)
    FromJSON(content.Text);
  else
    FromUtf8JSON(content.Utf8, content.Utf8Length);
}

// ---------------------------------------------------------------------------------------------
// Writer

class TJSONTextOutput
{
public:
  // FIndents[n] holds n tabs; the first five are made in advance and StartItem adds deeper ones
  // when needed.
  explicit TJSONTextOutput(bool ACompact) : FCompact(ACompact)
  {
    for (int depth = 0; depth < 5; ++depth)
      FIndents.push_back(QString(depth, QLatin1Char('\t')));
  }

  void OpenContainer(char16_t ABracket)
  {
    StartItem();
    Append(ABracket);
    ++FDepth;
    FLastType = ltOpen;
  }

  void CloseContainer(char16_t ABracket)
  {
    // The depth drops before the line starts, so the closing bracket lines up with the line that
    // opened it.
    --FDepth;
    StartItem();
    Append(ABracket);
    FLastType = ltClose;
  }

  void WriteName(const QString& AName)
  {
    StartItem();
    AppendQuoted(AName);
    Append(FCompact ? u":" : u": ");
    // Tells StartItem to keep the value that follows on the same line as its name.
    FLastType = ltName;
  }

  void WriteLiteral(QStringView AText)
  {
    StartItem();
    Append(AText);
    FLastType = ltValue;
  }

  void WriteString(const QString& AText)
  {
    StartItem();
    AppendQuoted(AText);
    FLastType = ltValue;
  }

  void WriteSeparator()
  {
    // The comma goes straight behind the previous item; the line break comes with the next
    // StartItem.
    Append(u',');
    FLastType = ltSeparator;
  }

  QString TakeResult()
  {
    // The indented form ends with a line break. FLineOpen stays false in the compact form, so
    // nothing is added there.
    if (FLineOpen)
      Append(u"\r\n");
    // The buffer is moved out, so the output object is finished after this call.
    return std::move(FBuffer);
  }

  // Recurses through WriteJSON for containers. An array slot without a container is written as [],
  // while a null object and an empty slot both become null, so reading the text back yields a null
  // for either.
  void WriteValue(const TJSONDataValue& AValue)
  {
    switch (AValue.DataType())
    {
      case jdtNone: WriteLiteral(u"null"); break;
      case jdtString: WriteString(AValue.GetValueString()); break;
      case jdtBool: WriteLiteral(AValue.GetValueBoolean() ? u"true" : u"false"); break;
      case jdtArray:
        if (const TJSONArray* array = AValue.GetValueArray())
          array->WriteJSON(*this);
        else
          WriteLiteral(u"[]");
        break;
      case jdtObject:
        if (const TJSONObject* object = AValue.GetValueObject())
          object->WriteJSON(*this);
        else
          WriteLiteral(u"null");
        break;
    }
  }

private:
  enum TLastType { ltNothing, ltOpen, ltClose, ltName, ltValue, ltSeparator };

  // Every item but a member's value begins a new line in the indented form.
  void StartItem()
  {
    if (FCompact || FLastType == ltName)
      return;
    // The break is written before an item rather than after it, so the text does not begin with an
    // empty line.
    if (FLineOpen)
      Append(u"\r\n");
    while (FDepth >= int(FIndents.size()))
      FIndents.push_back(QString(int(FIndents.size()), QLatin1Char('\t')));
    Append(FIndents[std::size_t(FDepth)]);
    FLineOpen = true;
  }

  void Reserve(qsizetype ACount)
  {
    const qsizetype needed = FBuffer.size() + ACount;
    // At least doubles the capacity to keep the number of reallocations low: at 250 of 256
    // characters, adding 10 reserves 512.
    if (needed > FBuffer.capacity())
      FBuffer.reserve(std::max({2 * FBuffer.capacity(), needed, qsizetype(256)}));
  }

  void Append(QStringView AText)
  {
    Reserve(AText.size());
    FBuffer.append(AText);
  }

  void Append(char16_t AChar)
  {
    Reserve(1);
    FBuffer.append(QChar(AChar));
  }

  void AppendQuoted(const QString& AText)
  {
    Append(u'"');
    // Only control characters, quotes and backslashes need escaping; other characters, including
    // non-ASCII ones, are written as they are.
    const auto needsEscape = [](QChar c) { return c.unicode() < 32 || c == u'"' || c == u'\\'; };
    if (std::none_of(AText.begin(), AText.end(), needsEscape))
      Append(AText);
    else
      AppendEscaped(AText);
    Append(u'"');
  }

  void AppendEscaped(const QString& AText)
  {
    static const char16_t hex[] = u"0123456789abcdef";
    Reserve(AText.size() + 16);
    for (QChar c : AText)
    {
      switch (c.unicode())
      {
        case 8: Append(u"\\b"); break;
        case 9: Append(u"\\t"); break;
        case 10: Append(u"\\n"); break;
        case 12: Append(u"\\f"); break;
        case 13: Append(u"\\r"); break;
        case '"': Append(u"\\\""); break;
        case '\\': Append(u"\\\\"); break;
        default:
          if (c.unicode() < 32)
          {
            const char16_t code[] = {u'\\', u'u', u'0', u'0', hex[c.unicode() >> 4], hex[c.unicode() & 15]};
            Append(QStringView(code, 6));
          }
          else
            Append(c.unicode());
      }
    }
  }

  bool FCompact;
  int FDepth = 0;
  std::vector<QString> FIndents;
  TLastType FLastType = ltNothing;
  bool FLineOpen = false;
  QString FBuffer;
};

QString TJSONBaseObject::ToJSON(bool ACompact) const
{
  TJSONTextOutput output(ACompact);
  WriteJSON(output);
  return output.TakeResult();
}

namespace {

// Brackets around the items, commas between them; an empty container is written as a value.
template <typename TWriteItem>
void WriteContainer(TJSONTextOutput& AOutput, char16_t AOpen, char16_t AClose, std::size_t ACount, TWriteItem AWriteItem)
{
  if (ACount == 0)
  {
    const char16_t empty[] = {AOpen, AClose};
    AOutput.WriteLiteral(QStringView(empty, 2));
    return;
  }
  AOutput.OpenContainer(AOpen);
  for (std::size_t i = 0; i < ACount; ++i)
  {
    // Commas go before each item but the first, so none trails the last.
    if (i > 0)
      AOutput.WriteSeparator();
    AWriteItem(i);
  }
  AOutput.CloseContainer(AClose);
}

} // namespace

void TJSONArray::WriteJSON(TJSONTextOutput& AOutput) const
{
  WriteContainer(AOutput, u'[', u']', FItems.size(), [&](std::size_t i) { AOutput.WriteValue(FItems[i]); });
}

void TJSONObject::WriteJSON(TJSONTextOutput& AOutput) const
{
  WriteContainer(AOutput, u'{', u'}', FItems.size(), [&](std::size_t i) {
    // The name comes first, since it makes the writer put the value on the same line. Repeated
    // names are written as often as they occur.
    AOutput.WriteName(FNames[i]);
    AOutput.WriteValue(FItems[i]);
  });
}
