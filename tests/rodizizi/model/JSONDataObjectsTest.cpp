/*
 * Checks the JSON tree itself: objects with ordered named slots, arrays, and the value accessor
 * that reads, converts and writes a slot. Most tests build a tree with ParseObject or the setters,
 * act on it, and compare the text from ToJSON, so order and nesting are checked together. Expected
 * exceptions go through ErrorOf, which turns them into message texts. Recurring themes are which
 * reads create missing members, who owns a container after it is stored or extracted, and that
 * copies between slots share nothing.
 */
#include "rodizizi/model/Rodizizi.JSONDataObjects.h"

#include "JSONDataObjectsPrint.h"

#include "platform/Convert.h"

#include <gtest/gtest.h>

namespace {

// Parses a text whose root must be an object and hands it over under its own type. A wrong root is
// recorded with EXPECT, because the ASSERT macros need a function returning void; callers then get
// a null pointer.
std::unique_ptr<TJSONObject> ParseObject(const QString& AText)
{
  std::unique_ptr<TJSONBaseObject> document = TJSONBaseObject::Parse(AText);
  auto* object = dynamic_cast<TJSONObject*>(document.get());
  EXPECT_NE(object, nullptr) << AText.toStdString();
  // Ownership passes to the pointer returned below; without the release both would delete the same
  // object.
  document.release();
  return std::unique_ptr<TJSONObject>(object);
}

// Returns the message of the expected exception. Since the catch is by reference, a base class
// also accepts its derived errors, while unrelated types escape and fail the test.
template <typename TError, typename TAction>
QString ErrorOf(TAction AAction)
{
  try
  {
    AAction();
  }
  catch (const TError& e)
  {
    return e.Message();
  }
  return QStringLiteral("<no error>");
}

} // namespace

// Reading a missing string or boolean gives an empty value and leaves the object alone. Asking for
// an array or object adds an empty one, so even a read-only looking call can change the tree.
TEST(JSONDataObjects, MissingMembersReadEmptyButArraysAndObjectsAreAdded)
{
  TJSONObject object;
  EXPECT_EQ(object.GetValueString(QStringLiteral("a")), QString());
  EXPECT_FALSE(object.GetValueBoolean(QStringLiteral("a")));
  EXPECT_EQ(object.GetType(QStringLiteral("a")), jdtNone);
  EXPECT_EQ(object.Count(), 0);

  TJSONArray* array = object.GetValueArray(QStringLiteral("list"));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->Count(), 0);
  TJSONObject* child = object.GetValueObject(QStringLiteral("child"));
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(object.Count(), 2);
  // The same instance after another member was added, so pointers to child containers survive the
  // growth of the parent.
  EXPECT_EQ(object.GetValueArray(QStringLiteral("list")), array);
  EXPECT_EQ(object.GetType(QStringLiteral("child")), jdtObject);
}

// Fixes which kinds may be read as which. Booleans and strings convert into each other, but only
// the exact text "true" counts as true; containers convert to nothing else.
TEST(JSONDataObjects, SlotReadsFollowTheKindTable)
{
  auto object = ParseObject(QStringLiteral(R"({"b": true, "f": false, "t": "true", "T": "TRUE", "s": "x", "n": null, "a": [], "o": {}})"));
  EXPECT_EQ(object->GetValueString(QStringLiteral("b")), QStringLiteral("true"));
  EXPECT_EQ(object->GetValueString(QStringLiteral("f")), QStringLiteral("false"));
  EXPECT_TRUE(object->GetValueBoolean(QStringLiteral("t")));
  EXPECT_FALSE(object->GetValueBoolean(QStringLiteral("T")));
  EXPECT_FALSE(object->GetValueBoolean(QStringLiteral("s")));

  // A JSON null is an object slot without an object. Asking for the object gives null and doesn't
  // create one, unlike a missing member.
  EXPECT_EQ(object->GetValueObject(QStringLiteral("n")), nullptr);
  EXPECT_EQ(object->GetValueString(QStringLiteral("n")), QString());
  EXPECT_FALSE(object->GetValueBoolean(QStringLiteral("n")));
  EXPECT_EQ(object->GetType(QStringLiteral("n")), jdtObject);

  struct TCase { const char* Name; std::function<void()> Read; const char* Message; };
  // The lambdas hold the document by reference and run in the loop below, while it is still alive.
  // The null case names Object as its source kind, since that is how null is stored.
  const std::vector<TCase> cases = {
    {"string as object", [&] { object->GetValueObject(QStringLiteral("s")); }, "Cannot cast String into Object"},
    {"string as array", [&] { object->GetValueArray(QStringLiteral("s")); }, "Cannot cast String into Array"},
    {"bool as array", [&] { object->GetValueArray(QStringLiteral("b")); }, "Cannot cast Bool into Array"},
    {"null as array", [&] { object->GetValueArray(QStringLiteral("n")); }, "Cannot cast Object into Array"},
    {"array as string", [&] { object->GetValueString(QStringLiteral("a")); }, "Cannot cast Array into String"},
    {"object as bool", [&] { object->GetValueBoolean(QStringLiteral("o")); }, "Cannot cast Object into Bool"},
    {"array as object", [&] { object->GetValueObject(QStringLiteral("a")); }, "Cannot cast Array into Object"},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(ErrorOf<EJSONCastException>(c.Read), QString::fromUtf8(c.Message)) << c.Name;
  // None of the failed casts added or removed a member.
  EXPECT_EQ(object->Count(), 8);
}

// Setting an existing name overwrites its slot in place, whatever kind it held, so "a" stays the
// first member through three kinds.
TEST(JSONDataObjects, SettersReplaceAndAddMembers)
{
  TJSONObject object;
  object.SetValueString(QStringLiteral("a"), QStringLiteral("x"));
  object.SetValueBoolean(QStringLiteral("a"), true);
  object.SetValueBoolean(QStringLiteral("b"), false);
  EXPECT_EQ(object.Count(), 2);
  EXPECT_EQ(object.GetType(QStringLiteral("a")), jdtBool);

  auto array = std::make_unique<TJSONArray>();
  // The move below empties the unique pointer, so the raw pointer is kept for the identity checks.
  TJSONArray* kept = array.get();
  kept->Add(QStringLiteral("one"));
  object.SetValueArray(QStringLiteral("a"), std::move(array));
  EXPECT_EQ(object.GetValueArray(QStringLiteral("a")), kept);
  // Storing the instance the slot already holds keeps it alive.
  object.SetValueArray(QStringLiteral("a"), std::unique_ptr<TJSONArray>(kept));
  EXPECT_EQ(object.GetValueArray(QStringLiteral("a"))->GetValueString(0), QStringLiteral("one"));
  EXPECT_EQ(object.ToJSON(), QStringLiteral(R"({"a":["one"],"b":false})"));
}

// The parser keeps repeated names as separate slots. Lookups are case-sensitive and stop at the
// first match, so removing "a" uncovers the second one with the value 3.
TEST(JSONDataObjects, DuplicateNamesAreKeptAndLookupsFindTheFirst)
{
  auto object = ParseObject(QStringLiteral(R"({"a": "1", "b": "2", "a": "3"})"));
  EXPECT_EQ(object->Count(), 3);
  EXPECT_EQ(object->IndexOf(QStringLiteral("a")), 0);
  EXPECT_EQ(object->GetValueString(QStringLiteral("a")), QStringLiteral("1"));
  EXPECT_EQ(object->IndexOf(QStringLiteral("A")), -1);
  object->Remove(QStringLiteral("a"));
  EXPECT_EQ(object->GetValueString(QStringLiteral("a")), QStringLiteral("3"));
  // Removing an unknown name does nothing and raises no error.
  object->Remove(QStringLiteral("missing"));
  EXPECT_EQ(object->Count(), 2);
}

// Delete accepts 0 to Count - 1, while Insert also accepts Count itself, which appends. With one
// element, Insert at 2 and Delete at 1 are both refused.
TEST(JSONDataObjects, DeleteAndInsertCheckTheirIndex)
{
  auto object = ParseObject(QStringLiteral(R"({"a": "1", "b": "2", "c": "3"})"));
  EXPECT_EQ(ErrorOf<EStringListError>([&] { object->Delete(3); }), QStringLiteral("List index out of bounds (3)"));
  EXPECT_EQ(ErrorOf<EStringListError>([&] { object->Delete(-1); }), QStringLiteral("List index out of bounds (-1)"));
  object->Delete(1);
  EXPECT_EQ(object->ToJSON(), QStringLiteral(R"({"a":"1","c":"3"})"));

  TJSONArray array;
  array.Add(QStringLiteral("x"));
  EXPECT_EQ(ErrorOf<EStringListError>([&] { array.Insert(2, true); }), QStringLiteral("List index out of bounds (2)"));
  EXPECT_EQ(ErrorOf<EStringListError>([&] { array.InsertObject(5); }), QStringLiteral("List index out of bounds (5)"));
  EXPECT_EQ(ErrorOf<EStringListError>([&] { array.Delete(1); }), QStringLiteral("List index out of bounds (1)"));
  // Each index refers to the array as the previous calls left it: [true,"x"], then "end" at 2,
  // then the inner array at 1 pushes "x" to 2, and the object at 0 shifts everything by one.
  array.Insert(0, true);
  array.Insert(2, QStringLiteral("end"));
  array.InsertArray(1)->Add(false);
  array.InsertObject(0)->SetValueString(QStringLiteral("k"), QStringLiteral("v"));
  array.Add(std::make_unique<TJSONObject>());
  EXPECT_EQ(array.ToJSON(), QStringLiteral(R"([{"k":"v"},true,[false],"x","end",{}])"));
  array.Delete(0);
  EXPECT_EQ(array.ToJSON(), QStringLiteral(R"([true,[false],"x","end",{}])"));
}

// Pins the growth steps: 4 at a time up to 12, then 16 up to 76, then a quarter of the current
// capacity rounded down, so 76 + 19 = 95 and 95 + 23 = 118.
TEST(JSONDataObjects, CapacityGrowsByTheRuleAndShrinksOnRequest)
{
  TJSONArray array;
  std::vector<int> capacities;
  for (int i = 0; i < 100; ++i)
  {
    array.Add(true);
    // Records the capacity only when it changes, so the list holds the growth steps and not 100
    // entries.
    if (capacities.empty() || capacities.back() != array.Capacity())
      capacities.push_back(array.Capacity());
  }
  EXPECT_EQ(capacities, (std::vector<int>{4, 8, 12, 28, 44, 60, 76, 95, 118}));

  // A capacity below the count cuts the elements off at the end: 100 become 10.
  array.SetCapacity(10);
  EXPECT_EQ(array.Count(), 10);
  EXPECT_EQ(array.Capacity(), 10);
  // Growing the count fills the new slots with null, which reports as an object without an
  // instance.
  array.SetCount(12);
  EXPECT_EQ(array.GetType(11), jdtObject);
  EXPECT_EQ(array.GetValueObject(11), nullptr);
  array.SetCount(1);
  EXPECT_EQ(array.ToJSON(), QStringLiteral("[true]"));

  TJSONObject object;
  for (int i = 0; i < 9; ++i)
    object.SetValueBoolean(QString::number(i), true);
  // Nine members need the third step, 4, 8, 12, so objects grow by the same rule as arrays.
  EXPECT_EQ(object.Capacity(), 12);
  object.SetCapacity(2);
  EXPECT_EQ(object.Count(), 2);
  EXPECT_EQ(object.ToJSON(), QStringLiteral(R"({"0":true,"1":true})"));
  object.Clear();
  EXPECT_EQ(object.Count(), 0);
  // Clear drops the members but keeps the allocated slots.
  EXPECT_EQ(object.Capacity(), 2);
}

// Extract removes the member and gives its container to the caller, who then owns it.
TEST(JSONDataObjects, ExtractHandsOverContainersAndDeletesTheMember)
{
  auto object = ParseObject(QStringLiteral(R"({"a": [true], "o": {"x": "y"}, "s": "text", "n": null})"));
  std::unique_ptr<TJSONArray> array = object->ExtractArray(QStringLiteral("a"));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array->ToJSON(), QStringLiteral("[true]"));
  EXPECT_FALSE(object->Contains(QStringLiteral("a")));

  // A string has no container to hand over, so the result is null, yet the member is removed all
  // the same. A null result therefore doesn't show whether the name existed.
  EXPECT_EQ(object->Extract(QStringLiteral("s")), nullptr);
  EXPECT_FALSE(object->Contains(QStringLiteral("s")));
  EXPECT_EQ(object->Extract(QStringLiteral("n")), nullptr);
  EXPECT_EQ(object->Extract(QStringLiteral("missing")), nullptr);

  // Asking for the wrong container kind throws only after the member has left the object, which
  // the count of 0 confirms: the extracted object is lost to the caller.
  EXPECT_EQ(ErrorOf<EInvalidCast>([&] { object->ExtractArray(QStringLiteral("o")); }), QStringLiteral("Invalid class typecast"));
  EXPECT_EQ(object->Count(), 0);

  auto second = ParseObject(QStringLiteral(R"({"o": {"x": "y"}})"));
  std::unique_ptr<TJSONObject> extracted = second->ExtractObject(QStringLiteral("o"));
  EXPECT_EQ(extracted->ToJSON(), QStringLiteral(R"({"x":"y"})"));
}

// Assign replaces the previous content with a full copy of the source, nested containers included.
TEST(JSONDataObjects, AssignCopiesDeeply)
{
  auto source = ParseObject(QStringLiteral(R"({"a": {"b": ["x", {"c": null}]}, "d": true})"));
  TJSONObject copy;
  copy.SetValueString(QStringLiteral("old"), QStringLiteral("gone"));
  copy.Assign(source.get());
  EXPECT_EQ(copy.ToJSON(), source->ToJSON());
  // The copy allocates exactly the two slots it needs instead of following the growth steps.
  EXPECT_EQ(copy.Capacity(), 2);
  copy.GetValueObject(QStringLiteral("a"))->GetValueArray(QStringLiteral("b"))->SetValueString(0, QStringLiteral("changed"));
  // The change was made three levels down in the copy; the source still reading x proves that no
  // level is shared.
  EXPECT_EQ(source->GetPath(QStringLiteral("a.b[0]")).AsJSONString(), QStringLiteral("x"));

  // Assigning an object to itself must leave it intact, though Assign normally discards the old
  // content first.
  copy.Assign(&copy);
  EXPECT_EQ(copy.Count(), 2);
  // Assigning null empties the object and gives up its slots, where Clear would keep the capacity.
  copy.Assign(nullptr);
  EXPECT_EQ(copy.Count(), 0);
  EXPECT_EQ(copy.Capacity(), 0);

  TJSONArray array;
  array.Assign(source->GetValueObject(QStringLiteral("a"))->GetValueArray(QStringLiteral("b")));
  EXPECT_EQ(array.ToJSON(), QStringLiteral(R"(["x",{"c":null}])"));
}

// Both containers support range-based loops in slot order. Object loops yield name and value
// pairs, array loops yield accessors by value.
TEST(JSONDataObjects, EnumeratorsWalkMembersAndElementsInOrder)
{
  auto object = ParseObject(QStringLiteral(R"({"a": "1", "b": true, "c": ["x", "y"]})"));
  QStringList seen;
  // The array is shown as [] because an array slot has no string form.
  for (const TJSONNameValuePair& pair : *object)
    seen << pair.Name + QLatin1Char('=') + (pair.Value.DataType() == jdtArray ? QStringLiteral("[]") : pair.Value.AsJSONString());
  EXPECT_EQ(seen, (QStringList{QStringLiteral("a=1"), QStringLiteral("b=true"), QStringLiteral("c=[]")}));

  QStringList elements;
  for (TJSONDataValueHelper value : *object->GetValueArray(QStringLiteral("c")))
    elements << value.AsJSONString();
  EXPECT_EQ(elements, (QStringList{QStringLiteral("x"), QStringLiteral("y")}));

  TJSONArray empty;
  TJSONArrayEnumerator enumerator = empty.GetEnumerator();
  // The first MoveNext already reports the end, so the loop condition must be tested before an
  // element is read.
  EXPECT_FALSE(enumerator.MoveNext());
}

// An accessor for a missing member remembers where the member would go. Plain reads through it
// leave the object untouched; converting it to a container adds the member.
TEST(JSONDataObjects, AccessorOnMissingMemberCreatesOnlyWhenWrittenOrConvertedToAContainer)
{
  TJSONObject object;
  TJSONDataValueHelper missing = object[QStringLiteral("a")];
  EXPECT_EQ(missing.AsJSONString(), QString());
  EXPECT_FALSE(missing.AsBoolean());
  EXPECT_EQ(missing.DataType(), jdtNone);
  EXPECT_EQ(object.Count(), 0);

  TJSONArray* array = missing.AsJSONArray();
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(object.Count(), 1);
  // After creating the array the accessor refers to the new slot, so a second conversion returns
  // the same instance and adds nothing.
  EXPECT_EQ(missing.AsJSONArray(), array);

  // Neither "b" nor "c" exists. The final conversion creates the whole chain, with "b" as the
  // object that holds "c".
  TJSONObject* child = object[QStringLiteral("b")].MemberValue(QStringLiteral("c")).AsJSONObject();
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(object.ToJSON(), QStringLiteral(R"({"a":[],"b":{"c":{}}})"));

  auto withNull = ParseObject(QStringLiteral(R"({"n": null, "s": "x"})"));
  // The member exists and holds null, so nothing is created in its place.
  EXPECT_EQ(withNull->GetValue(QStringLiteral("n")).AsJSONObject(), nullptr);
  EXPECT_TRUE(withNull->GetValue(QStringLiteral("n")).IsNull());
  EXPECT_EQ(ErrorOf<EJSONCastException>([&] { withNull->GetValue(QStringLiteral("s")).AsJSONArray(); }),
            QStringLiteral("Cannot cast String into Array"));
}

// An accessor can also carry a value that belongs to no slot. Conversions work as for a member,
// but a string asked for an array gives null here instead of the cast error.
TEST(JSONDataObjects, FreeStandingAccessorsConvertAndWrite)
{
  EXPECT_EQ(TJSONDataValueHelper(true).AsJSONString(), QStringLiteral("true"));
  EXPECT_TRUE(TJSONDataValueHelper(QStringLiteral("true")).AsBoolean());
  EXPECT_FALSE(TJSONDataValueHelper(QStringLiteral("yes")).AsBoolean());
  EXPECT_EQ(TJSONDataValueHelper().AsJSONString(), QString());
  EXPECT_EQ(TJSONDataValueHelper(QStringLiteral("x")).AsJSONArray(), nullptr);

  TJSONObject object;
  object.SetValue(QStringLiteral("s"), QStringLiteral("text"));
  object.SetValue(QStringLiteral("b"), true);
  // The object takes over this instance when it is stored, as the pointer comparison shows, so the
  // test must not delete it.
  auto* array = new TJSONArray;
  array->Add(QStringLiteral("owned"));
  object.SetValue(QStringLiteral("a"), TJSONDataValueHelper(array));
  EXPECT_EQ(object.GetValueArray(QStringLiteral("a")), array);
  // An empty accessor resets the slot to no kind but keeps the member, which is then written as
  // null.
  object.SetValue(QStringLiteral("s"), TJSONDataValueHelper());
  EXPECT_EQ(object.GetType(QStringLiteral("s")), jdtNone);
  EXPECT_EQ(object.ToJSON(), QStringLiteral(R"({"s":null,"b":true,"a":["owned"]})"));
}

// Storing an accessor that points at another slot copies its value. The cases overlap source and
// target on purpose, where a copy made too late would read moved or already changed data.
TEST(JSONDataObjects, WritingAnAccessorOnASlotCopiesDeeply)
{
  auto object = ParseObject(QStringLiteral(R"({"a": {"list": ["x"]}})"));
  // The new member moves the slots of the object while the source still points into them.
  for (int i = 0; i < 20; ++i)
    object->SetValue(QStringLiteral("copy%1").arg(i), object->GetValue(QStringLiteral("a")));
  // Changing one copy must affect neither the original nor the other copies.
  object->GetValueObject(QStringLiteral("copy0"))->GetValueArray(QStringLiteral("list"))->Add(true);
  EXPECT_EQ(object->GetPath(QStringLiteral("a.list")).AsJSONArray()->Count(), 1);
  EXPECT_EQ(object->GetPath(QStringLiteral("copy19.list[0]")).AsJSONString(), QStringLiteral("x"));

  // A value copied into a member of itself, and a member written onto itself.
  TJSONObject* a = object->GetValueObject(QStringLiteral("a"));
  // The value is copied before "self" is added, so the copy holds only the list and the tree
  // doesn't contain itself.
  a->SetValue(QStringLiteral("self"), object->GetValue(QStringLiteral("a")));
  EXPECT_EQ(a->GetValueObject(QStringLiteral("self"))->ToJSON(), QStringLiteral(R"({"list":["x"]})"));
  // Writing a slot onto itself keeps the same instance, so pointers to it stay valid.
  object->SetValue(QStringLiteral("a"), object->GetValue(QStringLiteral("a")));
  EXPECT_EQ(object->GetValueObject(QStringLiteral("a")), a);

  // A parent written into its own child.
  a->GetValueArray(QStringLiteral("list"))->SetValue(0, object->GetValue(QStringLiteral("a")));
  // The first list element was "x" and is now a copy of the whole "a" taken before the write, so
  // its own list still starts with "x".
  EXPECT_EQ(object->GetPath(QStringLiteral("a.list[0].list[0]")).AsJSONString(), QStringLiteral("x"));

  // The source member does not exist yet: it is created empty, the target becomes empty too.
  object->SetValue(QStringLiteral("target"), object->GetValue(QStringLiteral("source")));
  EXPECT_TRUE(object->Contains(QStringLiteral("source")));
  EXPECT_EQ(object->GetType(QStringLiteral("target")), jdtNone);
}

// Covers the conversions of the accessor to number, text, colour and character set, and when each
// one falls back to its default.
TEST(JSONDataObjects, ConversionsOfTheAccessor)
{
  auto object = ParseObject(QStringLiteral(
    R"({"blank": "  ", "n": "42", "hex": "$1F", "bad": "4x", "neg": "-7", "red": "clRed", "rgb": "$00FF8000",)"
    R"( "color": "nonsense", "set": "ab\u0161", "flag": true})"));
  struct TIntCase { const char* Name; int Expected; };
  // A leading $ marks hexadecimal, so $1F is 16 + 15 = 31. Anything that isn't a whole number,
  // including 4x, blanks and a boolean, gives the default of -1.
  for (const TIntCase& c : {TIntCase{"n", 42}, {"hex", 31}, {"bad", -1}, {"neg", -7}, {"blank", -1}, {"missing", -1}, {"flag", -1}})
    EXPECT_EQ(object->GetValue(QString::fromLatin1(c.Name)).ToInt(-1), c.Expected) << c.Name;

  // A text of blanks counts as absent and gives the default, just like a missing member.
  EXPECT_EQ(object->GetValue(QStringLiteral("blank")).ToStr(QStringLiteral("def")), QStringLiteral("def"));
  EXPECT_EQ(object->GetValue(QStringLiteral("missing")).ToStr(QStringLiteral("def")), QStringLiteral("def"));
  EXPECT_EQ(object->GetValue(QStringLiteral("n")).ToStr(QStringLiteral("def")), QStringLiteral("42"));
  EXPECT_EQ(object->GetValue(QStringLiteral("flag")).ToStr(), QStringLiteral("true"));

  EXPECT_EQ(object->GetValue(QStringLiteral("blank")).ToColor(), clDefault);
  EXPECT_EQ(object->GetValue(QStringLiteral("missing")).ToColor(), clDefault);
  EXPECT_EQ(object->GetValue(QStringLiteral("red")).ToColor(), clRed);
  EXPECT_EQ(object->GetValue(QStringLiteral("rgb")).ToColor(), TColor(0x00FF8000));
  // Only absent or blank values fall back to the default colour; an unknown colour name throws.
  EXPECT_THROW(object->GetValue(QStringLiteral("color")).ToColor(), EConvertError);

  const TRodiziziCharSet set = object->GetValue(QStringLiteral("set")).ToSet();
  EXPECT_EQ(set, (TRodiziziCharSet{quint8('a'), quint8('b'), quint8(0x61)}));
  EXPECT_EQ(set.Count(), 2u); // U+0161 keeps its low byte 0x61, which is 'a'
  EXPECT_TRUE(object->GetValue(QStringLiteral("missing")).ToSet().IsEmpty());
  // Still the ten parsed members: converting "missing" to four different types added nothing.
  EXPECT_EQ(object->Count(), 10);
}

// A path names members separated by dots, with array elements in brackets. Steps before the last
// are converted to containers and so created if missing, while the last one is only looked up.
TEST(JSONDataObjects, PathReadsWalkAndCreateContainers)
{
  auto object = ParseObject(QStringLiteral(R"({"a": {"b": ["s", {"c": true}]}, "n": null, "e": [null]})"));
  EXPECT_TRUE(object->GetPath(QStringLiteral("a.b[1].c")).AsBoolean());
  EXPECT_EQ(object->GetPath(QStringLiteral("a.b[0]")).AsJSONString(), QStringLiteral("s"));
  // Empty brackets mean index 0.
  EXPECT_EQ(object->GetPath(QStringLiteral("a.b[]")).AsJSONString(), QStringLiteral("s"));
  // An empty path refers to the object itself.
  EXPECT_EQ(object->GetPath(QString()).AsJSONObject(), object.get());
  // One step below a null still reads as absent; going further, as n.x.y does below, throws.
  EXPECT_EQ(object->GetPath(QStringLiteral("n.x")).DataType(), jdtNone);
  const int count = object->Count();
  EXPECT_EQ(object->GetPath(QStringLiteral("a.missing")).AsJSONString(), QString());
  EXPECT_FALSE(object->GetValueObject(QStringLiteral("a"))->Contains(QStringLiteral("missing")));
  EXPECT_EQ(object->Count(), count);

  TJSONObject empty;
  // The read fails, but "a" and its empty array "b" have been created on the way and stay. The
  // number in the message is the element count, here 0, not the requested index 1.
  EXPECT_EQ(ErrorOf<EJSONPathException>([&] { empty.GetPath(QStringLiteral("a.b[1].c")); }),
            QStringLiteral(R"(JSON path index out of bounds (0) "a.b[1]")"));
  EXPECT_EQ(empty.ToJSON(), QStringLiteral(R"({"a":{"b":[]}})"));

  struct TCase { const char* Path; const char* Message; };
  // A syntax error quotes the path up to the point where reading stopped, so "a..b" is reported as
  // "a..". A null is reported with the path leading to it. An index too large for an integer ends
  // as out of bounds instead of wrapping round to a valid one.
  const TCase cases[] = {
    {"a..b", R"(Invalid JSON path "a..")"},
    {".a", R"(Invalid JSON path ".")"},
    {"a.", R"(Invalid JSON path "a.")"},
    {"a.b[x]", R"(Invalid JSON path "a.b[x")"},
    {"a.b[1", R"(Invalid JSON path "a.b[1")"},
    {"a.b[0]x", R"(Invalid JSON path "a.b[0]x")"},
    {"a.b[2]", R"(JSON path index out of bounds (2) "a.b[2]")"},
    {"a.b[99999999999999999999]", R"(JSON path index out of bounds (2) "a.b[99999999999999999999]")"},
    {"n.x.y", R"(JSON path contains null value ("n"))"},
    {"n.x[0]", R"(JSON path contains null value ("n"))"},
    {"e[0].x.y", R"(JSON path contains null value ("e[0]"))"},
    {"n[0]", "Cannot cast Object into Array"},
    {"a.b[0].c", "Cannot cast String into Object"},
  };
  // The cases raise both path and cast errors, so their common base class is caught.
  for (const TCase& c : cases)
    EXPECT_EQ(ErrorOf<EJSONException>([&] { object->GetPath(QString::fromUtf8(c.Path)); }), QString::fromUtf8(c.Message)) << c.Path;
}

// Writing creates missing objects along the path and then the last member, or replaces it if
// present. Arrays are never extended: an element must exist before it can be written by index.
TEST(JSONDataObjects, PathWritesCreateTheFinalMember)
{
  TJSONObject object;
  object.SetPath(QStringLiteral("theme.colors.Editor"), QStringLiteral("clWindow"));
  object.SetPath(QStringLiteral("theme.colors.Editor"), QStringLiteral("clRed"));
  EXPECT_EQ(ErrorOf<EJSONPathException>([&] { object.SetPath(QStringLiteral("theme.list[0]"), true); }),
            QStringLiteral(R"(JSON path index out of bounds (0) "theme.list[0]")"));
  // Converting to an array yields the list to which the first element can be added, after which
  // the same write to index 0 succeeds.
  object.GetPath(QStringLiteral("theme.list")).AsJSONArray()->Add(QStringLiteral("x"));
  object.SetPath(QStringLiteral("theme.list[0]"), true);
  // Copies the whole subtree, so "copy" is independent of "theme".
  object.SetPath(QStringLiteral("copy"), object.GetValue(QStringLiteral("theme")));
  EXPECT_EQ(object.ToJSON(),
            QStringLiteral(R"({"theme":{"colors":{"Editor":"clRed"},"list":[true]},"copy":{"colors":{"Editor":"clRed"},"list":[true]}})"));

  object.SetValueObject(QStringLiteral("n"), nullptr);
  // Reading n.x below a null gives an absent value, but writing it throws, since there is no
  // object to hold the member.
  EXPECT_EQ(ErrorOf<EJSONPathException>([&] { object.SetPath(QStringLiteral("n.x"), true); }),
            QStringLiteral(R"(JSON path contains null value ("n"))"));
  // The empty path can be read as the root, but the root can't be replaced through it.
  EXPECT_EQ(ErrorOf<EJSONPathException>([&] { object.SetPath(QString(), true); }), QStringLiteral(R"(Invalid JSON path "")"));
}
