#include "platform/DBGrid.FilterRow.h"
#include "platform/DBGrid.Selection.h"
#include "platform/DataSetFilter.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

struct TConditionCase
{
  const char* Name;
  TFieldType Type;
  const char* Typed;
  const char* Condition;
  // A value of the field, and whether the data set's filter lets it through.
  QVariant Value;
  bool Accepted;
};

// The quoting keeps every typed text inside its literal.
const TConditionCase ConditionCases[] = {
  {"NAME", ftString, "", "", {}, true},
  {"NAME", ftString, "   ", "", {}, true},
  {"NAME", ftString, "abc", "\"NAME\" LIKE '%abc%'", QStringLiteral("xabcx"), true},
  {"NAME", ftString, "O'Brien", "\"NAME\" LIKE '%O''Brien%'", QStringLiteral("Pat O'Brien"), true},
  {"NAME", ftString, "x' OR 1=1 --", "\"NAME\" LIKE '%x'' OR 1=1 --%'", QStringLiteral("anything"), false},
  {"NAME", ftString, "a*c", "\"NAME\" LIKE 'a%c'", QStringLiteral("abbc"), true},
  {"NAME", ftString, "= O'Brien", "\"NAME\" = 'O''Brien'", QStringLiteral("O'Brien"), true},
  {"NAME", ftWideString, "<> ''", "\"NAME\" <> ''''''", QStringLiteral("''"), false},
  {"My \"odd\" name", ftString, "x", "\"My \"\"odd\"\" name\" LIKE '%x%'", QStringLiteral("x"), true},
  {"ID", ftInteger, "12", "\"ID\" = 12", 12, true},
  {"ID", ftInteger, ">= -5", "\"ID\" >= -5", -5, true},
  {"ID", ftInteger, "+7", "\"ID\" = 7", 7, true},
  {"ID", ftInteger, "1 OR 1=1", "\"ID\" = '1 OR 1=1'", 1, false},
  {"ID", ftInteger, "=", "", {}, true},
  {"PRICE", ftBCD, "1,5", "\"PRICE\" = 1.5", 1.5, true},
  {"PRICE", ftFloat, "< 2.25", "\"PRICE\" < 2.25", 2.0, true},
  {"PRICE", ftFloat, "1e3", "\"PRICE\" = '1e3'", 1000.0, true},
  {"DONE", ftBoolean, "true", "\"DONE\" = TRUE", true, true},
  {"DONE", ftBoolean, "maybe", "\"DONE\" = 'maybe'", true, false},
  {"CREATED", ftDate, ">2024-01-31", "\"CREATED\" > '2024-01-31'", QDate(2024, 2, 1), true},
};

} // namespace

TEST(DBGridFilterRowTest, TypedValuesBecomeQuotedConditions)
{
  for (const TConditionCase& c : ConditionCases)
    EXPECT_EQ(FilterRowCondition(QString::fromUtf8(c.Name), c.Type, QString::fromUtf8(c.Typed)), QString::fromUtf8(c.Condition))
      << c.Name << " / " << c.Typed;
}

TEST(DBGridFilterRowTest, TheDataSetsFilterReadsEachConditionAsOneComparisonOfItsField)
{
  for (const TConditionCase& c : ConditionCases)
  {
    const QString condition = FilterRowCondition(QString::fromUtf8(c.Name), c.Type, QString::fromUtf8(c.Typed));
    if (condition.isEmpty())
      continue;
    const TFilterExpression expression(condition, [&](const QString& AName) { return AName == QString::fromUtf8(c.Name) ? 0 : -1; });
    EXPECT_EQ(expression.Evaluate([&](int) { return c.Value; }, false), c.Accepted) << condition.toStdString();
  }
  EXPECT_EQ(JoinFilterRowConditions({QStringLiteral("\"A\" = 1"), QStringLiteral("\"B\" LIKE '%x%'")}),
            QStringLiteral("(\"A\" = 1) AND (\"B\" LIKE '%x%')"));
  EXPECT_EQ(JoinFilterRowConditions({}), QString());
}

TEST(DBGridSelectionTest, RowsAreBitsByBookmarkAndOneKindIsChosenAtATime)
{
  TDBGridSelection selection;
  TDBGridSelectedRows& rows = selection.Rows();
  EXPECT_EQ(selection.SelectionType(), gstNon);
  for (TBookmark bookmark : {0, 63, 64, 1000000, 63})
    rows.Add(bookmark);
  rows.Add(-1);
  EXPECT_EQ(rows.Count(), 4);
  EXPECT_TRUE(rows.Contains(64));
  EXPECT_FALSE(rows.Contains(65));
  EXPECT_FALSE(rows.Contains(-1));
  EXPECT_FALSE(rows.Contains(5000000));
  rows.Remove(63);
  rows.Remove(63);
  rows.Remove(7);
  EXPECT_EQ(rows.Count(), 3);
  EXPECT_EQ(selection.SelectionType(), gstRecordBookmarks);
  rows.Clear();
  selection.ToggleColumn(2);
  selection.ToggleColumn(0);
  EXPECT_EQ(selection.SelectionType(), gstColumns);
  EXPECT_EQ(selection.Columns(), (std::vector<int>{2, 0}));
  selection.ToggleColumn(2);
  EXPECT_EQ(selection.Columns(), (std::vector<int>{0}));
  selection.Clear();
  EXPECT_EQ(selection.SelectionType(), gstNon);
}
