/*
 * Checks a collection of named string lists: how names are stored and looked up, how the lines
 * come back as one text, and how a folder of files fills it. AddItem puts items into the fixture's
 * holder, and the tests read them back through the lookups by name. RaisedMessage turns an
 * expected exception into its message, so that refusals and successes can stand in one table.
 * GoogleTest builds a new fixture for each test, so each fixture test starts with an empty holder.
 */
#include "controls/MyComponent.MultiStringHolder.h"

#include "platform/FileError.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString Duplicate = QStringLiteral("String list does not allow duplicates");

// The message of the exception the call raises; empty when it raises none.
template <typename TCall>
QString RaisedMessage(TCall ACall)
{
  // Just EQzMultiStringHolderException is turned into a message; another exception passes through
  // and fails the test instead of looking like a refusal.
  try
  {
    ACall();
  }
  catch (const EQzMultiStringHolderException& e)
  {
    return e.Message();
  }
  return QString();
}

class MultiStringHolderTest : public ::testing::Test
{
protected:
  // The item is in the collection before it is named, and SetName applies the duplicate test.
  // Tests keep the returned reference while more items are added, so items must stay in place when
  // the collection grows.
  TMyMultiStringHolderCollectionItem& AddItem(const QString& AName, const QStringList& ALines)
  {
    TMyMultiStringHolderCollectionItem& item = FHolder.MultipleStrings().Add();
    item.SetName(AName);
    item.Strings().Assign(ALines);
    return item;
  }

  TMyMultiStringHolder FHolder;
};

} // namespace

TEST_F(MultiStringHolderTest, FetchesTextsByNameWithTheLettersInAnyCase)
{
  AddItem(QStringLiteral("SQLTables"), {QStringLiteral("SELECT *"), QStringLiteral("FROM T")});
  AddItem(QStringLiteral("Ärger"), {QStringLiteral("umlaut")});
  AddItem(QStringLiteral("Empty"), {});

  // A lookup does not trim its argument, so " SQLTables" finds nothing although SetName would drop
  // that blank. Lines are joined by CR LF with none after the last, so two lines give one break.
  struct
  {
    const char* Name;
    const char* Text;
  } const cases[] = {
    {"SQLTables", "SELECT *\r\nFROM T"},
    {"sqltables", "SELECT *\r\nFROM T"},
    {"SQLTABLES", "SELECT *\r\nFROM T"},
    {" SQLTables", ""},
    {"SQLTable", ""},
    {"Ärger", "umlaut"},
    // Only a to z compare without case.
    {"ärger", ""},
    {"Empty", ""},
    {"", ""},
    {"Missing", ""},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(FHolder.GetStringByName(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Text)) << c.Name;
    EXPECT_EQ(FHolder.GetUtf8ByName(QString::fromUtf8(c.Name)), QByteArray(c.Text)) << c.Name;
  }

  // An empty list and an unknown name both read as an empty text; the pointers tell them apart,
  // being null for the unknown name and set for the empty list.
  EXPECT_EQ(FHolder.GetItemByName(QStringLiteral("sqltables")), &FHolder.MultipleStrings().Items(0));
  EXPECT_EQ(FHolder.GetStringsByName(QStringLiteral("EMPTY")), &FHolder.MultipleStrings().Items(2).Strings());
  EXPECT_EQ(FHolder.GetItemByName(QStringLiteral("Missing")), nullptr);
  EXPECT_EQ(FHolder.GetStringsByName(QStringLiteral("Missing")), nullptr);
  EXPECT_TRUE(FHolder.MultipleStrings().DoesNameExist(QStringLiteral("EMPTY")));
  EXPECT_FALSE(FHolder.MultipleStrings().DoesNameExist(QString()));
}

// The UTF-8 text is kept between reads; every change of the lines is seen, also one
// made inside an update and read before its end.
TEST_F(MultiStringHolderTest, TheUtf8TextFollowsTheLines)
{
  TMyMultiStringHolderCollectionItem& item = AddItem(QStringLiteral("Theme"), {QStringLiteral("a")});
  const auto utf8 = [this] { return FHolder.GetUtf8ByName(QStringLiteral("Theme")); };
  EXPECT_EQ(utf8(), QByteArray("a"));
  item.Strings().Add(QString::fromUtf8("ü"));
  EXPECT_EQ(utf8(), QByteArray("a\r\n\xc3\xbc"));
  item.Strings().SetStrings(0, QStringLiteral("b"));
  EXPECT_EQ(utf8(), QByteArray("b\r\n\xc3\xbc"));
  // The read after Clear builds the text again while the update is still open, so the Add that
  // follows has to discard it a second time; dropping it just at EndUpdate would give stale bytes
  // here.
  item.Strings().BeginUpdate();
  item.Strings().Clear();
  EXPECT_EQ(utf8(), QByteArray());
  item.Strings().Add(QStringLiteral("c"));
  EXPECT_EQ(utf8(), QByteArray("c"));
  item.Strings().EndUpdate();
  EXPECT_EQ(utf8(), QByteArray("c"));
  item.Strings().Delete(0);
  EXPECT_EQ(utf8(), QByteArray());
  item.SetStrings(TStringList(QStringList{QStringLiteral("d")}));
  EXPECT_EQ(utf8(), QByteArray("d"));
}

TEST_F(MultiStringHolderTest, NamesAreTrimmedAndUnique)
{
  TMyMultiStringHolderCollectionItem& first = AddItem(QStringLiteral("  First\t"), {});
  EXPECT_EQ(first.Name(), QStringLiteral("First"));
  TMyMultiStringHolderCollectionItem& second = AddItem(QStringLiteral("Second"), {});

  // The cases run in order on the same item: a refused name leaves the old one, so Second stands
  // until Third is accepted. The name is trimmed before it is compared, which makes " first " a
  // duplicate. The literal is split before Fourth because its F would otherwise be read as a
  // further digit of the hex escape.
  struct
  {
    const char* Value;
    const char* Message;
    const char* Name;
  } const cases[] = {
    {"FIRST", "String list does not allow duplicates", "Second"},
    {" first ", "String list does not allow duplicates", "Second"},
    // Its own name again is a duplicate too.
    {"Second", "String list does not allow duplicates", "Second"},
    {"second", "String list does not allow duplicates", "Second"},
    {"Third", "", "Third"},
    {"\x01\x02" "Fourth\x1F", "", "Fourth"},
    {"   ", "", ""},
    {"", "", ""},
  };
  for (const auto& c : cases)
  {
    EXPECT_EQ(RaisedMessage([&] { second.SetName(QLatin1String(c.Value)); }), QLatin1String(c.Message)) << c.Value;
    EXPECT_EQ(second.Name(), QLatin1String(c.Name)) << c.Value;
  }
  EXPECT_EQ(second.DisplayName(), QStringLiteral("(unnamed)"));
  EXPECT_EQ(first.DisplayName(), QStringLiteral("First"));
  // Any number of items may be unnamed.
  TMyMultiStringHolderCollectionItem& third = AddItem(QString(), {});
  EXPECT_EQ(third.DisplayName(), QStringLiteral("(unnamed)"));
}

TEST_F(MultiStringHolderTest, ItemsAreAddedInsertedAndCopied)
{
  TMyMultiStringHolderCollection& items = FHolder.MultipleStrings();
  AddItem(QStringLiteral("A"), {QStringLiteral("a")});
  AddItem(QStringLiteral("C"), {QStringLiteral("c")});
  TMyMultiStringHolderCollectionItem& b = items.Insert(1);
  EXPECT_EQ(b.Index(), 1);
  EXPECT_EQ(&b.Collection(), &items);
  EXPECT_EQ(&items.Owner(), &FHolder);
  EXPECT_EQ(items.Items(2).Name(), QStringLiteral("C"));
  // Insert takes an index from 0 to Count: with three items, 3 appends. With five, 6 and -1 raise
  // and leave the count as it was.
  EXPECT_EQ(items.Insert(3).Index(), 3);
  EXPECT_EQ(items.Insert(0).Index(), 0);
  EXPECT_EQ(items.Count(), 5);
  EXPECT_THROW(items.Insert(6), EStringListError);
  EXPECT_THROW(items.Insert(-1), EStringListError);
  EXPECT_EQ(items.Count(), 5);
  EXPECT_THROW(items.Items(5), EStringListError);

  // Now: (unnamed), A, B, C, (unnamed).
  EXPECT_EQ(items.Items(3).Name(), QStringLiteral("C"));
  b.SetStrings(items.Items(3).Strings());
  b.SetStrings(b.Strings());
  EXPECT_EQ(b.Strings().ToStringList(), QStringList{QStringLiteral("c")});
  b.SetStrings(items.Items(4).Strings());
  EXPECT_EQ(b.Strings().Count(), 0);

  // Assign takes the name without the duplicate test.
  b.Assign(items.Items(1));
  EXPECT_EQ(b.Name(), QStringLiteral("A"));
  EXPECT_EQ(b.Strings().ToStringList(), QStringList{QStringLiteral("a")});
  b.Assign(b);
  EXPECT_EQ(b.Name(), QStringLiteral("A"));
  // b, at index 2, is now called A as well, and the lookup gives the first match, at index 1.
  EXPECT_EQ(FHolder.GetItemByName(QStringLiteral("a")), &items.Items(1));
}

TEST_F(MultiStringHolderTest, FillsFromResourcesOneFilePerItem)
{
  FHolder.LoadFromResources(QStringLiteral(":/controls/holder"));
  ASSERT_EQ(FHolder.MultipleStrings().Count(), 4);
  EXPECT_EQ(FHolder.GetStringByName(QStringLiteral("SQLTables")),
            QStringLiteral("SELECT RDB$RELATION_NAME\r\nFROM RDB$RELATIONS\r\nWHERE RDB$SYSTEM_FLAG = 0"));
  EXPECT_EQ(FHolder.GetStringsByName(QStringLiteral("sqltables"))->Count(), 3);
  EXPECT_EQ(FHolder.GetStringByName(QStringLiteral("Template")), QStringLiteral("<html>\r\n<body>%s</body>\r\n</html>"));
  EXPECT_EQ(FHolder.GetStringByName(QStringLiteral("Theme.Dark")), QString::fromUtf8("-- Grüße\r\nSELECT 1 FROM RDB$DATABASE"));
  ASSERT_NE(FHolder.GetItemByName(QStringLiteral("Empty")), nullptr);
  EXPECT_EQ(FHolder.GetStringByName(QStringLiteral("Empty")), QString());
  EXPECT_EQ(FHolder.GetStringByName(QStringLiteral("Missing")), QString());

  // A folder that is not there adds nothing.
  FHolder.LoadFromResources(QStringLiteral(":/controls/nothing"));
  EXPECT_EQ(FHolder.MultipleStrings().Count(), 4);
  // A second load of the same texts meets its own names.
  EXPECT_EQ(RaisedMessage([&] { FHolder.LoadFromResources(QStringLiteral(":/controls/holder")); }), Duplicate);

  // The load stops at the repeated name: the item added before it stays, and the refused one is
  // not left behind.
  TMyMultiStringHolder duplicates;
  EXPECT_EQ(RaisedMessage([&] { duplicates.LoadFromResources(QStringLiteral(":/controls/duplicates")); }), Duplicate);
  EXPECT_EQ(duplicates.MultipleStrings().Count(), 1);
}

TEST_F(MultiStringHolderTest, AFileThatCannotBeReadIsAnError)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString file = folder.filePath(QStringLiteral("Locked.sql"));
  {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("text");
  }
  // Taking away all permissions makes the open fail; the block above has closed the file by then,
  // so its text is written. A user such as root can read it all the same, and then the test is
  // skipped.
  QFile::setPermissions(file, QFileDevice::Permissions());
  if (QFile(file).open(QIODevice::ReadOnly))
    GTEST_SKIP() << "this user reads files without read permission";
  EXPECT_THROW(FHolder.LoadFromResources(folder.path()), EFOpenError);
}

// The holder is a child of the form object, so resetting the form deletes it; a delete here as
// well would free it twice. After the reset holder points to freed memory.
TEST(MultiStringHolder, IsOwnedByItsForm)
{
  auto form = std::make_unique<QObject>();
  auto* holder = new TMyMultiStringHolder(form.get());
  holder->MultipleStrings().Add().SetName(QStringLiteral("x"));
  EXPECT_EQ(holder->parent(), form.get());
  form.reset();
}
