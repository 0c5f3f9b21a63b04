/*
 * Pins down how TStringList sorts, looks up, splits and joins its strings, and when it raises its
 * events. Within a test the settings build up: sorting, duplicates, case and delimiter set by one
 * step govern the steps after it, so their order matters. Lists are compared whole, which checks
 * the order as well as the content.
 */
#include "platform/StringList.h"

#include <gtest/gtest.h>

TEST(StringList, SortedListsAndDuplicates)
{
  TStringList list;
  list.SetSorted(true);
  for (const char* s : {"pear", "Apple", "plum", "apple"})
    list.Add(QLatin1String(s));
  EXPECT_EQ(list.ToStringList(), (QStringList{"Apple", "pear", "plum"})) << "dupIgnore, case ignored";
  EXPECT_EQ(list.IndexOf(QStringLiteral("PLUM")), 2);
  int at = -1;
  EXPECT_FALSE(list.Find(QStringLiteral("peach"), at));
  // On a miss Find still gives the place to insert at: "peach" comes after "Apple" and before
  // "pear", so 1.
  EXPECT_EQ(at, 1);
  list.SetDuplicates(dupAccept);
  list.Add(QStringLiteral("APPLE"));
  // An accepted duplicate goes behind its equal; the "apple" dropped earlier does not return.
  EXPECT_EQ(list.ToStringList(), (QStringList{"Apple", "APPLE", "pear", "plum"}));
  list.SetDuplicates(dupError);
  EXPECT_THROW(list.Add(QStringLiteral("pear")), EStringListError);
  // A sorted list decides positions itself, so Insert is refused even for a string it does not
  // hold.
  EXPECT_THROW(list.Insert(0, QStringLiteral("x")), EStringListError);
  list.SetCaseSensitive(true);
  EXPECT_EQ(list.IndexOf(QStringLiteral("PEAR")), -1);
  EXPECT_THROW(list.Strings(9), EStringListError);
}

// Strings added in order, each after the last, with the last one again in other cases.
TEST(StringList, SortedListsFilledInOrder)
{
  const struct
  {
    TDuplicates Duplicates;
    QStringList Expected;
  } cases[] = {
    {dupIgnore, {"a", "B", "c"}},
    {dupAccept, {"a", "B", "b", "c", "C"}},
  };
  for (const auto& c : cases)
  {
    TStringList list;
    list.SetSorted(true);
    list.SetDuplicates(c.Duplicates);
    EXPECT_EQ(list.Add(QStringLiteral("a")), 0);
    EXPECT_EQ(list.Add(QStringLiteral("B")), 1);
    // Differs from the last string only in case: dropped under dupIgnore, put behind "B" under
    // dupAccept.
    list.Add(QStringLiteral("b"));
    list.Add(QStringLiteral("c"));
    list.Add(QStringLiteral("C"));
    EXPECT_EQ(list.ToStringList(), c.Expected) << int(c.Duplicates);
  }
  TStringList strict;
  strict.SetSorted(true);
  strict.SetDuplicates(dupError);
  strict.Add(QStringLiteral("a"));
  EXPECT_THROW(strict.Add(QStringLiteral("A")), EStringListError);
  // The refused "A" left nothing behind, so "b" lands at 1.
  EXPECT_EQ(strict.Add(QStringLiteral("b")), 1);
}

TEST(StringList, NamesAndValues)
{
  TStringList list(QStringList{"a=1", "B=2=3", "plain", "=empty"});
  EXPECT_EQ(list.Names(1), QStringLiteral("B"));
  // The first "=" splits, and a later one belongs to the value.
  EXPECT_EQ(list.ValueFromIndex(1), QStringLiteral("2=3"));
  EXPECT_EQ(list.Values(QStringLiteral("b")), QStringLiteral("2=3"));
  EXPECT_EQ(list.Names(2), QString());
  // "plain" at 2 has an empty name too, but a line without "=" is no match; "=empty" at 3 is.
  EXPECT_EQ(list.IndexOfName(QString()), 3);
  list.SetValues(QStringLiteral("c"), QStringLiteral("4"));
  list.SetValues(QStringLiteral("A"), QStringLiteral("5"));
  list.SetValues(QStringLiteral("B"), QString());
  // "a=1" is replaced in place and takes the new spelling of the name, the empty value removes
  // "B=2=3", and the unknown name "c" is added at the end.
  EXPECT_EQ(list.ToStringList(), (QStringList{"A=5", "plain", "=empty", "c=4"}));
}

TEST(StringList, TextForms)
{
  struct TCase
  {
    QStringList Items;
    const char* Comma;
  };
  // A lone empty string is written as a pair of quotes, since an empty text reads back as no
  // strings at all; after a comma an empty last item needs none.
  const TCase cases[] = {
    {{"a", "b c", "d,e", "say \"hi\"", ""}, "a,\"b c\",\"d,e\",\"say \"\"hi\"\"\","},
    {{""}, "\"\""},
    {{}, ""},
  };
  for (const TCase& c : cases)
  {
    TStringList list(c.Items);
    EXPECT_EQ(list.CommaText(), QLatin1String(c.Comma));
    TStringList back;
    back.SetCommaText(QLatin1String(c.Comma));
    EXPECT_EQ(back.ToStringList(), c.Items) << c.Comma;
  }
  TStringList list;
  list.SetCommaText(QStringLiteral(" one two , three"));
  EXPECT_EQ(list.ToStringList(), (QStringList{"one", "two", "three"})) << "blanks separate too";
  list.SetStrictDelimiter(true);
  list.SetDelimiter(QLatin1Char(';'));
  list.SetDelimitedText(QStringLiteral("a b;c"));
  EXPECT_EQ(list.ToStringList(), (QStringList{"a b", "c"}));
  EXPECT_EQ(list.DelimitedText(), QStringLiteral("a b;c"));
  // CR LF, LF and CR each end one line on reading; on writing, each line gets CR LF, the last too.
  list.SetText(QStringLiteral("x\r\ny\nz\r"));
  EXPECT_EQ(list.ToStringList(), (QStringList{"x", "y", "z"}));
  EXPECT_EQ(list.Text(), QStringLiteral("x\r\ny\r\nz\r\n"));
}

TEST(StringList, ChangeEventsOncePerUpdate)
{
  TStringList list;
  int changing = 0;
  int changed = 0;
  list.OnChanging = [&](TStrings*) { ++changing; };
  list.OnChange = [&](TStrings*) { ++changed; };
  list.Add(QStringLiteral("a"));
  EXPECT_EQ(changed, 1);
  list.BeginUpdate();
  list.Add(QStringLiteral("b"));
  list.Add(QStringLiteral("c"));
  list.Delete(0);
  EXPECT_EQ(changed, 1);
  list.EndUpdate();
  // OnChange waits for EndUpdate and then comes once for three changes; OnChanging counts the
  // update as one as well.
  EXPECT_EQ(changing, 2);
  EXPECT_EQ(changed, 2);
  list.BeginUpdate();
  list.EndUpdate();
  EXPECT_EQ(changed, 2) << "an update without change says nothing";
}
