/*
 * Checks an in-memory table through its public calls: records go in by Append or Insert, field
 * setters and Post, and come out by walking the view from First to Eof. The fixture builds a fresh
 * table for each test, and most tests reduce the view to a string of GUIDs, so that one comparison
 * covers both which records show and their order. Two tests use fixed random seeds and compare the
 * view the table kept up to date with one built anew. The rest cover filters, Locate, navigation,
 * field conversion, and the events and notifications a data source receives.
 */
#include "platform/DataSource.h"
#include "platform/MemTable.h"

#include <QDateTime>
#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

// A table shaped like the connection store.
class MemTableTest : public ::testing::Test
{
protected:
  // The field definitions have to be in place before CreateDataSet, which opens the table with
  // them. OnNewRecord gives new records SQLDIALECT 3 and VISIBLE true, so a test that sets neither
  // still gets known values.
  void SetUp() override
  {
    FTable.FieldDefs().Add(QStringLiteral("GUID"), ftString, 40);
    FTable.FieldDefs().Add(QStringLiteral("GROUP"), ftString, 50);
    FTable.FieldDefs().Add(QStringLiteral("PROFILE"), ftString, 50);
    FTable.FieldDefs().Add(QStringLiteral("SQLDIALECT"), ftSmallint);
    FTable.FieldDefs().Add(QStringLiteral("LASTCONNECT"), ftDateTime);
    FTable.FieldDefs().Add(QStringLiteral("VISIBLE"), ftBoolean);
    FTable.SetCaseInsensitive(true);
    FTable.OnNewRecord = [](TDataSet& ADataSet) {
      ADataSet.FieldByName(QStringLiteral("SQLDIALECT")).SetAsInteger(3);
      ADataSet.FieldByName(QStringLiteral("VISIBLE")).SetAsBoolean(true);
    };
    FTable.CreateDataSet();
  }

  // Posts one record. A null ALastConnect leaves the field unset, hence NULL, which differs from
  // an empty text. SQLDIALECT is not set here and keeps the 3 from OnNewRecord.
  void Add(const char* AGuid, const char* AGroup, const char* AProfile, const char* ALastConnect, bool AVisible = true)
  {
    FTable.Append();
    FTable.FieldByName(QStringLiteral("GUID")).SetAsString(QLatin1String(AGuid));
    FTable.FieldByName(QStringLiteral("GROUP")).SetAsString(QLatin1String(AGroup));
    FTable.FieldByName(QStringLiteral("PROFILE")).SetAsString(QLatin1String(AProfile));
    if (ALastConnect)
      FTable.FieldByName(QStringLiteral("LASTCONNECT")).SetAsString(QLatin1String(ALastConnect));
    FTable.FieldByName(QStringLiteral("VISIBLE")).SetAsBoolean(AVisible);
    FTable.Post();
  }

  // The values are chosen for their edge cases: GROUP differs in case only within "work" and
  // within "home", {3} and {5} share one LASTCONNECT so that a further key must decide, {4} has
  // none, and {2} alone is hidden. Changing a record here changes the expected strings of several
  // tests.
  void AddSample()
  {
    Add("{1}", "work", "Sales", "2026-01-02 10:00:00");
    Add("{2}", "Home", "music", "2026-03-01 08:00:00", false);
    Add("{3}", "Work", "accounts", "2026-02-01 09:30:00");
    Add("{4}", "home", "Books", nullptr);
    Add("{5}", "WORK", "Budget", "2026-02-01 09:30:00");
  }

  // The GUIDs of all records in the table's order.
  QString Guids()
  {
    QStringList result;
    // The walk moves the cursor and leaves it at Eof, so a caller that cares about the current
    // record has to read it before calling this.
    for (FTable.First(); !FTable.Eof(); FTable.Next())
      result.append(FTable.FieldByName(QStringLiteral("GUID")).AsString());
    return result.join(QLatin1Char(' '));
  }

  TMemTable FTable;
};

} // namespace

// With "GROUP;LASTCONNECT DESC;PROFILE" the home group gives {2} and then {4}, as NULL goes last
// when descending. In the work group {3} and {5} tie on the time, so "accounts" goes before
// "Budget", and the older {1} ends the list. The lower-case order string shows that field names
// and DESC are read in any case.
TEST_F(MemTableTest, SortsCaseInsensitivelyOnSeveralFieldsWithDescending)
{
  AddSample();
  const struct
  {
    const char* Order;
    const char* Expected;
  } cases[] = {
    {"", "{1} {2} {3} {4} {5}"},
    {"GROUP;PROFILE", "{4} {2} {3} {5} {1}"},
    {"GROUP;LASTCONNECT DESC;PROFILE", "{2} {4} {3} {5} {1}"},
    {"group desc;profile desc", "{1} {5} {3} {2} {4}"},
  };
  for (const auto& c : cases)
  {
    FTable.SetSortOrder(QLatin1String(c.Order));
    EXPECT_EQ(Guids(), QLatin1String(c.Expected)) << c.Order;
  }
  // A record posted into a sorted table takes its place in the order.
  FTable.SetSortOrder(QStringLiteral("GROUP;PROFILE"));
  // "HOME" equals "home" under the case rule and "Apples" sorts before "Books", so the new record
  // becomes number 1. The cursor must follow it there instead of staying where Append opened it.
  Add("{6}", "HOME", "Apples", nullptr);
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("GUID")).AsString(), QStringLiteral("{6}"));
  EXPECT_EQ(FTable.RecNo(), 1);
}

// The order is worked out once for all records and kept while they stay as they are: each
// new filter takes from it, and any change of a record, the order or the case rule is seen.
TEST_F(MemTableTest, EachFilterOfASortedTableFollowsTheOrderAndTheRecordsAsTheyAreNow)
{
  AddSample();
  FTable.SetSortOrder(QStringLiteral("GROUP;PROFILE"));
  FTable.SetFiltered(true);
  // Sets the filter and reads the view through it. The filter stays in force afterwards, so the
  // Locate calls below find a record only if the last filter used lets it through.
  const auto filtered = [this](const char* AFilter) {
    FTable.SetFilter(QLatin1String(AFilter));
    return Guids();
  };
  EXPECT_EQ(filtered("VISIBLE = 1"), QStringLiteral("{4} {3} {5} {1}"));
  EXPECT_EQ(filtered("PROFILE LIKE 'b%'"), QStringLiteral("{4} {5}"));
  // The first filter again: the narrower one in between must not have cost the kept order any
  // records.
  EXPECT_EQ(filtered("VISIBLE = 1"), QStringLiteral("{4} {3} {5} {1}"));

  ASSERT_TRUE(FTable.Locate(QStringLiteral("GUID"), QStringLiteral("{3}"), {}));
  FTable.Edit();
  // PROFILE is the second sort key, so this edit must move {3} from the front of the work group,
  // before "Budget", to its end, after "Sales".
  FTable.FieldByName(QStringLiteral("PROFILE")).SetAsString(QStringLiteral("Zebra"));
  FTable.Post();
  EXPECT_EQ(filtered("VISIBLE = 1"), QStringLiteral("{4} {5} {1} {3}")) << "an edited key";
  Add("{6}", "home", "Apples", nullptr);
  EXPECT_EQ(filtered("PROFILE LIKE '%a%'"), QStringLiteral("{6} {1} {3}")) << "an added record";
  ASSERT_TRUE(FTable.Locate(QStringLiteral("GUID"), QStringLiteral("{6}"), {}));
  FTable.Delete();
  EXPECT_EQ(filtered("VISIBLE = 1"), QStringLiteral("{4} {5} {1} {3}")) << "a deleted record";

  FTable.SetSortOrder(QStringLiteral("PROFILE DESC"));
  EXPECT_EQ(filtered("VISIBLE = 1"), QStringLiteral("{3} {1} {5} {4}")) << "another order";
  FTable.SetSortOrder(QStringLiteral("GROUP;PROFILE"));
  // With case counting, capitals sort before small letters: "Home", "WORK", "Work", "home",
  // "work", which gives {2} {5} {3} {4} {1} before filtering. LIKE 'h%' then matches only {4}, and
  // {2} gets in through VISIBLE = 0.
  FTable.SetCaseInsensitive(false);
  EXPECT_EQ(filtered("VISIBLE = 0 OR GROUP LIKE 'h%'"), QStringLiteral("{2} {4}")) << "case counts";
  EXPECT_EQ(filtered("VISIBLE = 1"), QStringLiteral("{5} {3} {4} {1}")) << "case counts";
}

// Covers bare Boolean fields, NOT, AND, OR and brackets, IN, LIKE, IS NULL, quoted field names and
// doubled quotes. A date without a time counts from midnight: {3} and {5} at 09:30 on 1 February
// pass the lower bound, while {2} at 08:00 on 1 March fails the upper one.
TEST_F(MemTableTest, FilterExpressionsSelectRecords)
{
  AddSample();
  const struct
  {
    const char* Filter;
    const char* Expected;
  } cases[] = {
    {"VISIBLE = 1", "{1} {3} {4} {5}"},
    {"VISIBLE = 0", "{2}"},
    {"VISIBLE", "{1} {3} {4} {5}"},
    {"NOT VISIBLE", "{2}"},
    {"GROUP = 'work'", "{1} {3} {5}"},
    {"GROUP = 'work' AND PROFILE LIKE 'b%'", "{5}"},
    {"LASTCONNECT IS NULL OR SQLDIALECT <> 3", "{4}"},
    {"LASTCONNECT >= '2026-02-01' AND LASTCONNECT < '2026-03-01'", "{3} {5}"},
    {"\"GUID\" IN ('{2}', '{4}')", "{2} {4}"},
    {"(GROUP = 'home' OR PROFILE = 'sales') AND NOT GUID = '{4}'", "{1} {2}"},
    {"PROFILE = 'O''Brien'", ""},
  };
  FTable.SetFiltered(true);
  for (const auto& c : cases)
  {
    FTable.SetFilter(QLatin1String(c.Filter));
    EXPECT_EQ(Guids(), QLatin1String(c.Expected)) << c.Filter;
    // SkipEmptyParts matters for the filter that selects nothing: splitting an empty string would
    // otherwise give one empty part and a count of 1 instead of 0.
    EXPECT_EQ(FTable.RecordCount(), QString::fromLatin1(c.Expected).split(QLatin1Char(' '), Qt::SkipEmptyParts).size());
  }
  FTable.SetFiltered(false);
  EXPECT_EQ(FTable.RecordCount(), 5);
}

// A record added or edited in a sorted table takes its place in the order that is kept
// for the next view, where a sort of all the records would have put it: among equal keys
// by the order in which the records came.
TEST_F(MemTableTest, PostedRecordsStandWhereAFreshSortPutsThem)
{
  // The fixed seed lets a failing step be reproduced. The few groups and profiles make equal keys
  // frequent, which is where a wrong place among ties would show.
  QRandomGenerator random(5);
  const QStringList groups{"work", "Home", "WORK", "home", "x"};
  const QStringList profiles{"a", "B", "b", "c"};
  FTable.SetSortOrder(QStringLiteral("GROUP;LASTCONNECT DESC;PROFILE"));
  FTable.SetFiltered(true);
  FTable.SetFilter(QStringLiteral("VISIBLE = 1"));
  for (int step = 0; step < 120; ++step)
  {
    const QString group = groups[random.bounded(groups.size())];
    const QString profile = profiles[random.bounded(profiles.size())];
    // About two steps in three add a record and the others edit one. An empty view forces an add,
    // as there would be no record to edit.
    if (FTable.IsEmpty() || random.bounded(3) != 0)
      Add(QByteArray::number(step).constData(), group.toLatin1().constData(), profile.toLatin1().constData(),
          random.bounded(2) ? "2026-01-02 10:00:00" : nullptr, random.bounded(4) != 0);
    else
    {
      // Record numbers start at 1 and count within the filtered view, so the range is 1 to
      // RecordCount().
      FTable.SetRecNo(1 + int(random.bounded(FTable.RecordCount())));
      FTable.Edit();
      FTable.FieldByName(QStringLiteral("PROFILE")).SetAsString(profile);
      FTable.Post();
    }
    FTable.SetFilter(QStringLiteral("VISIBLE = 1"));
    const QString kept = Guids();
    // Switching to another order and back makes the table drop the order it kept, so the second
    // Guids() reads a fresh sort. The kept view has to be read before this.
    FTable.SetSortOrder(QStringLiteral("GUID"));
    FTable.SetSortOrder(QStringLiteral("GROUP;LASTCONNECT DESC;PROFILE"));
    ASSERT_EQ(kept, Guids()) << "step " << step;
  }
}

// Records inserted one by one into a sorted or filtered table take their place at once,
// where a view rebuilt from all the records puts them: the same comparison, ties in the
// order the records came, NULLs first (last when descending), and the filter's choice;
// edits and deletes come in between.
TEST_F(MemTableTest, InsertedRecordsStandWhereARebuiltViewPutsThem)
{
  // The cases cross sorted and unsorted views with a filter text, a filter event, both or neither,
  // under both case rules. The last filter names GROUP IS NULL because a comparison with NULL does
  // not select a record.
  const struct
  {
    const char* Order;
    const char* Filter;
    bool Event;
    bool CaseInsensitive;
  } cases[] = {
    {"GROUP;LASTCONNECT DESC;PROFILE", "", false, true},
    {"PROFILE DESC;GROUP", "", false, false},
    {"LASTCONNECT;GROUP DESC", "VISIBLE = 1", false, true},
    {"", "VISIBLE = 1 AND PROFILE <> 'c'", false, true},
    {"", "", true, false},
    {"GROUP DESC", "GROUP IS NULL OR GROUP <> 'x'", true, false},
  };
  const QStringList groups{"work", "Home", "WORK", "home", "x", ""};
  const QStringList profiles{"a", "B", "b", "c"};
  for (const auto& c : cases)
  {
    SCOPED_TRACE(testing::Message() << "order " << c.Order << ", filter " << c.Filter << ", event " << c.Event);
    // All cases share one table, so filter, order and records of the previous case are cleared
    // before the new settings go in. Filtering is switched on last, when both the text and the
    // event are set.
    FTable.SetFiltered(false);
    FTable.SetSortOrder(QString());
    FTable.EmptyTable();
    FTable.SetCaseInsensitive(c.CaseInsensitive);
    FTable.SetSortOrder(QLatin1String(c.Order));
    FTable.SetFilter(QLatin1String(c.Filter));
    FTable.OnFilterRecord = nullptr;
    if (c.Event)
      FTable.OnFilterRecord = [](TDataSet& ADataSet, bool& AAccept) {
        // Hides the records with SQLDIALECT 1, about a third of them, since the values are drawn
        // from 1 to 3.
        AAccept = ADataSet.FieldByName(QStringLiteral("SQLDIALECT")).AsInteger() != 1;
      };
    FTable.SetFiltered(*c.Filter || c.Event);
    // The view as RebuildView makes it from all the records, with no order kept.
    const auto rebuilt = [this] {
      const QString order = FTable.SortOrder();
      FTable.SetSortOrder(QStringLiteral("GUID"));
      FTable.SetSortOrder(order);
      return Guids();
    };
    QRandomGenerator random(11);
    int inserted = 0;
    for (int step = 0; step < 200; ++step)
    {
      // Of ten equally likely values, 0 to 5 insert, 6 and 7 edit, 8 and 9 delete. Inserts
      // outnumber deletes three to one, so the table grows although records keep leaving it.
      const int action = int(random.bounded(10));
      if (action < 6 || FTable.IsEmpty())
      {
        // Half of the inserts open at a random record and the others at the end. Where the record
        // was opened must make no difference to the comparison with the rebuilt view.
        if (!FTable.IsEmpty() && random.bounded(2))
        {
          FTable.SetRecNo(1 + int(random.bounded(FTable.RecordCount())));
          FTable.Insert();
        }
        else
          FTable.Append();
        const QString guid = QString::number(step);
        FTable.FieldByName(QStringLiteral("GUID")).SetAsString(guid);
        // The empty entry stands for no group: the field is left unset and stays NULL, so that
        // NULL keys get sorted too.
        if (const QString group = groups[random.bounded(groups.size())]; !group.isEmpty())
          FTable.FieldByName(QStringLiteral("GROUP")).SetAsString(group);
        FTable.FieldByName(QStringLiteral("PROFILE")).SetAsString(profiles[random.bounded(profiles.size())]);
        if (random.bounded(2))
          FTable.FieldByName(QStringLiteral("LASTCONNECT")).SetAsString(random.bounded(2) ? "2026-01-02 10:00:00" : "2026-03-01");
        FTable.FieldByName(QStringLiteral("SQLDIALECT")).SetAsInteger(1 + int(random.bounded(3)));
        FTable.FieldByName(QStringLiteral("VISIBLE")).SetAsBoolean(random.bounded(4) != 0);
        FTable.Post();
        // Read before Guids() below moves the cursor away from the record just posted.
        const QString current = FTable.FieldByName(QStringLiteral("GUID")).AsString();
        // Several inserts in a row, then the view is compared with a rebuilt one.
        if (++inserted % 4 == 0)
        {
          const QString kept = Guids();
          // The list is split before the search because the GUIDs are plain step numbers: a search
          // in the joined text would find "1" inside "12". If the filter hides the new record, the
          // cursor is expected on the first record of the view.
          const bool shown = kept.split(QLatin1Char(' ')).contains(guid);
          EXPECT_EQ(current, shown ? guid : kept.section(QLatin1Char(' '), 0, 0)) << "the current record, step " << step;
          ASSERT_EQ(kept, rebuilt()) << "step " << step;
        }
      }
      else if (action < 8)
      {
        FTable.SetRecNo(1 + int(random.bounded(FTable.RecordCount())));
        FTable.Edit();
        FTable.FieldByName(QStringLiteral("PROFILE")).SetAsString(profiles[random.bounded(profiles.size())]);
        FTable.FieldByName(QStringLiteral("SQLDIALECT")).SetAsInteger(1 + int(random.bounded(3)));
        FTable.Post();
      }
      else
      {
        FTable.SetRecNo(1 + int(random.bounded(FTable.RecordCount())));
        FTable.Delete();
      }
    }
    // Guards against a run that proves little: the last view must still hold more than 20 records.
    EXPECT_GT(FTable.RecordCount(), 20);
  }
}

// The pattern of LIKE can come from a field, so it may change from record to record.
TEST_F(MemTableTest, LikeTakesEachRecordsOwnPatternAndTheCaseRuleAsItIsNow)
{
  // GROUP holds the pattern here. Ignoring case, "s%" takes "Sales" and "sales", and "a_c%" takes
  // "ABCd" but not "abd", whose third letter is no c. Once case counts only "sales" is left,
  // without the filter being set again.
  Add("{1}", "s%", "Sales", nullptr);
  Add("{2}", "%x", "music", nullptr);
  Add("{3}", "a_c%", "ABCd", nullptr);
  Add("{4}", "a_c%", "abd", nullptr);
  Add("{5}", "s%", "sales", nullptr);
  FTable.SetFiltered(true);
  FTable.SetFilter(QStringLiteral("PROFILE LIKE GROUP"));
  EXPECT_EQ(Guids(), QStringLiteral("{1} {3} {5}"));
  FTable.SetCaseInsensitive(false);
  EXPECT_EQ(Guids(), QStringLiteral("{5}"));
}

// Positions in the messages count from 1. "VISIBLE = " has 10 characters, so the missing operand
// is reported at 11, just past the end; the unclosed text is reported at its opening quote,
// character 9.
TEST_F(MemTableTest, FilterOrSortNamingNoFieldRaisesAndKeepsTheTableUsable)
{
  AddSample();
  FTable.SetFiltered(true);
  const struct
  {
    const char* Filter;
    const char* Message;
  } cases[] = {
    {"NOSUCH = 1", "Field 'NOSUCH' not found"},
    {"VISIBLE = ", "Invalid filter expression \"VISIBLE = \" near position 11"},
    {"GROUP = 'open", "Invalid filter expression \"GROUP = 'open\" near position 9"},
  };
  for (const auto& c : cases)
  {
    try
    {
      FTable.SetFilter(QLatin1String(c.Filter));
      ADD_FAILURE() << c.Filter;
    }
    catch (const EDatabaseError& e)
    {
      EXPECT_EQ(e.Message(), QLatin1String(c.Message));
    }
  }
  // Filtering is still on, so five records mean that none of the rejected filters took effect. The
  // rejected sort order below likewise leaves the former, empty one in place.
  EXPECT_EQ(FTable.RecordCount(), 5);
  try
  {
    FTable.SetSortOrder(QStringLiteral("GROUP;NOSUCH DESC"));
    ADD_FAILURE();
  }
  catch (const EDatabaseError& e)
  {
    EXPECT_EQ(e.Message(), QStringLiteral("Field 'NOSUCH' not found"));
  }
  EXPECT_EQ(FTable.SortOrder(), QString());
  EXPECT_EQ(Guids(), QStringLiteral("{1} {2} {3} {4} {5}"));
}

TEST_F(MemTableTest, LocateFindsExactValuesAndLeavesTheRecordWhenNotFound)
{
  AddSample();
  FTable.SetSortOrder(QStringLiteral("GROUP;PROFILE"));
  EXPECT_TRUE(FTable.Locate(QStringLiteral("GUID"), QStringLiteral("{3}")));
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("PROFILE")).AsString(), QStringLiteral("accounts"));
  EXPECT_FALSE(FTable.Locate(QStringLiteral("GUID"), QStringLiteral("{9}")));
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("GUID")).AsString(), QStringLiteral("{3}"));
  EXPECT_TRUE(FTable.Locate(QStringLiteral("GROUP;PROFILE"), QVariantList{QStringLiteral("home"), QStringLiteral("Books")}));
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("GUID")).AsString(), QStringLiteral("{4}"));
  // Locate does not follow the table's case rule: the table ignores case, yet "books" finds
  // "Books" only with loCaseInsensitive. With loPartialKey the start of the value is enough, and a
  // null QVariant finds the record whose field is NULL.
  EXPECT_FALSE(FTable.Locate(QStringLiteral("PROFILE"), QStringLiteral("books")));
  EXPECT_TRUE(FTable.Locate(QStringLiteral("PROFILE"), QStringLiteral("books"), {loCaseInsensitive}));
  EXPECT_TRUE(FTable.Locate(QStringLiteral("PROFILE"), QStringLiteral("Bud"), {loPartialKey}));
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("GUID")).AsString(), QStringLiteral("{5}"));
  EXPECT_TRUE(FTable.Locate(QStringLiteral("LASTCONNECT"), QVariant()));
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("GUID")).AsString(), QStringLiteral("{4}"));
}

TEST_F(MemTableTest, NavigationBookmarksAndEditing)
{
  EXPECT_TRUE(FTable.IsEmpty());
  EXPECT_TRUE(FTable.Eof());
  EXPECT_TRUE(FTable.Bof());
  EXPECT_EQ(FTable.RecNo(), 0);
  AddSample();
  FTable.First();
  EXPECT_TRUE(FTable.Bof());
  // MoveBy returns the distance really moved, with its sign. From record 4 of 5 a move by 5 gets 1
  // further and sets Eof; from there -10 gets back 4 and sets Bof.
  EXPECT_EQ(FTable.MoveBy(3), 3);
  EXPECT_EQ(FTable.RecNo(), 4);
  EXPECT_EQ(FTable.MoveBy(5), 1);
  EXPECT_TRUE(FTable.Eof());
  EXPECT_EQ(FTable.MoveBy(-10), -4);
  EXPECT_TRUE(FTable.Bof());
  FTable.SetRecNo(2);
  const TBookmark second = FTable.GetBookmark();
  FTable.Last();
  EXPECT_EQ(FTable.RecNo(), 5);
  FTable.GotoBookmark(second);
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("GUID")).AsString(), QStringLiteral("{2}"));

  // New records get the defaults of OnNewRecord; a value set and cancelled is gone.
  FTable.Edit();
  EXPECT_EQ(FTable.State(), dsEdit);
  FTable.FieldByName(QStringLiteral("PROFILE")).SetAsString(QStringLiteral("changed"));
  EXPECT_TRUE(FTable.Modified());
  FTable.Cancel();
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("PROFILE")).AsString(), QStringLiteral("music"));
  FTable.Insert();
  EXPECT_EQ(FTable.State(), dsInsert);
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("SQLDIALECT")).AsInteger(), 3);
  // Values set by OnNewRecord do not count as a change by the user.
  EXPECT_FALSE(FTable.Modified());
  // Cancelling the insert has to bring the cursor back to {2}, because the edit that follows is
  // looked up under that record's bookmark.
  FTable.Cancel();
  EXPECT_EQ(FTable.RecordCount(), 5);

  // Moving away from an edited record posts it.
  FTable.Edit();
  FTable.FieldByName(QStringLiteral("PROFILE")).SetAsString(QStringLiteral("changed"));
  FTable.Next();
  FTable.GotoBookmark(second);
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("PROFILE")).AsString(), QStringLiteral("changed"));

  // The record after the deleted one becomes current. The bookmark of a deleted record turns
  // invalid, and going to it raises an error instead of landing on a neighbour.
  FTable.Delete();
  EXPECT_EQ(FTable.RecordCount(), 4);
  EXPECT_EQ(FTable.FieldByName(QStringLiteral("GUID")).AsString(), QStringLiteral("{3}"));
  EXPECT_FALSE(FTable.BookmarkValid(second));
  EXPECT_THROW(FTable.GotoBookmark(second), EDatabaseError);

  FTable.EmptyTable();
  EXPECT_TRUE(FTable.IsEmpty());
  EXPECT_THROW(FTable.Delete(), EDatabaseError);
  FTable.Close();
  EXPECT_THROW(FTable.First(), EDatabaseError);
}

TEST_F(MemTableTest, FieldsConvertValuesAndRefuseWhatDoesNotFit)
{
  Add("{1}", "g", "p", "2026-12-14 13:05:09");
  TField& dialect = FTable.FieldByName(QStringLiteral("SQLDIALECT"));
  TField& last = FTable.FieldByName(QStringLiteral("LASTCONNECT"));
  TField& visible = FTable.FieldByName(QStringLiteral("VISIBLE"));
  EXPECT_NE(dynamic_cast<TSmallintField*>(&dialect), nullptr);
  EXPECT_NE(dynamic_cast<TBooleanField*>(&visible), nullptr);
  EXPECT_EQ(visible.AsString(), QStringLiteral("True"));
  EXPECT_EQ(last.AsString(), QStringLiteral("2026-12-14 13:05:09"));
  // In the display format mm is the month and nn the minute. The format shapes DisplayText.
  last.SetDisplayFormat(QStringLiteral("dd.mm.yyyy hh:nn"));
  EXPECT_EQ(last.DisplayText(), QStringLiteral("14.12.2026 13:05"));
  EXPECT_EQ(dialect.AsString(), QStringLiteral("3"));

  EXPECT_THROW(dialect.SetAsString(QStringLiteral("1")), EDatabaseError); // not in edit state
  FTable.Edit();
  const struct
  {
    TField* Field;
    const char* Text;
    const char* Message;
  } bad[] = {
    {&dialect, "abc", "'abc' is not a valid integer value"},
    {&dialect, "40000", "'40000' is not a valid integer value"},
    {&last, "14/12", "'14/12' is not a valid date and time"},
    {&visible, "maybe", "'maybe' is not a valid Boolean value"},
  };
  for (const auto& c : bad)
  {
    try
    {
      c.Field->SetAsString(QLatin1String(c.Text));
      ADD_FAILURE() << c.Text;
    }
    catch (const EDatabaseError& e)
    {
      EXPECT_EQ(e.Message(), QLatin1String(c.Message));
    }
  }
  dialect.SetAsString(QStringLiteral(" 1 "));
  visible.SetAsString(QStringLiteral("false"));
  last.Clear();
  FTable.Post();
  EXPECT_EQ(dialect.AsInteger(), 1);
  EXPECT_FALSE(visible.AsBoolean());
  EXPECT_TRUE(last.IsNull());
  EXPECT_EQ(last.DisplayText(), QString());
  EXPECT_THROW(FTable.FieldByName(QStringLiteral("NOSUCH")), EDatabaseError);
  // Field names are found in any case, and field indexes start at 0, so PROFILE, defined third, is
  // number 2.
  EXPECT_EQ(FTable.FindField(QStringLiteral("profile")), &FTable.Fields(2));
}

// The handlers are attached after the sample is in, so its inserts are not recorded. First and
// Next each give one pair of scroll events; Edit, Post and Delete add a pair of their own.
TEST_F(MemTableTest, EventsRunInOrderAndControlsCanBeHeldBack)
{
  AddSample();
  QStringList events;
  const auto record = [&](const char* AName) { return [&events, AName](TDataSet&) { events.append(QLatin1String(AName)); }; };
  FTable.BeforeScroll = record("BeforeScroll");
  FTable.AfterScroll = record("AfterScroll");
  FTable.BeforeEdit = record("BeforeEdit");
  FTable.AfterEdit = record("AfterEdit");
  FTable.BeforePost = record("BeforePost");
  FTable.AfterPost = record("AfterPost");
  FTable.BeforeDelete = record("BeforeDelete");
  FTable.AfterDelete = record("AfterDelete");
  TDataSource source(&FTable);
  int changes = 0;
  source.OnDataChange = [&](TDataSource&, TField*) { ++changes; };

  FTable.First();
  FTable.Next();
  FTable.Edit();
  FTable.FieldByName(QStringLiteral("PROFILE")).SetAsString(QStringLiteral("x"));
  FTable.Post();
  FTable.Delete();
  EXPECT_EQ(events.join(QLatin1Char(',')), QStringLiteral("BeforeScroll,AfterScroll,BeforeScroll,AfterScroll,BeforeEdit,AfterEdit,"
                                                          "BeforePost,AfterPost,BeforeDelete,AfterDelete"));
  EXPECT_GT(changes, 0);

  changes = 0;
  // The calls nest: after two DisableControls the first EnableControls still reports nothing, and
  // the second sends a single change for the whole walk.
  FTable.DisableControls();
  FTable.DisableControls();
  for (FTable.First(); !FTable.Eof(); FTable.Next())
    ;
  FTable.EnableControls();
  EXPECT_EQ(changes, 0);
  FTable.EnableControls();
  EXPECT_EQ(changes, 1);
}
