/*
 * Checks how FilterRowCondition turns a typed text into a condition on one field, and that
 * TFilterExpression, given that condition, accepts the right values. Tables of cases drive most
 * tests: a field type and a typed text go in, a condition or an error comes out. Two optional
 * callbacks translate a text in the column's display format, one into the first and last timestamp
 * shown that way, the other into a pair of number bounds. The last test covers TDBGridSelection,
 * which holds either chosen rows or chosen columns.
 */
#include "platform/DBGrid.FilterRow.h"
#include "platform/DBGrid.Selection.h"
#include "platform/DataSetFilter.h"
#include "tests/support/LocaleScope.h"

#include <QDate>
#include <gtest/gtest.h>

namespace {

// Each case serves two tests: one compares the condition's text, the other evaluates that
// condition against Value.
struct TConditionCase
{
  const char* Name;
  TFieldType Type;
  const char* Typed;
  // Empty when the text asks for nothing, as blanks or a lone "=" do; Value and Accepted are not
  // used then.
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
  {"PRICE", ftBCD, "1.5", "\"PRICE\" = 1.5", 1.5, true},
  {"PRICE", ftFloat, "< 2.25", "\"PRICE\" < 2.25", 2.0, true},
  {"PRICE", ftFloat, "1e3", "\"PRICE\" = '1e3'", 1000.0, true},
  {"DONE", ftBoolean, "true", "\"DONE\" = TRUE", true, true},
  {"DONE", ftBoolean, "maybe", "\"DONE\" = 'maybe'", true, false},
  {"CREATED", ftDate, ">2024-01-31", "\"CREATED\" > '2024-01-31'", QDate(2024, 2, 1), true},
};

} // namespace

// On a text field a plain word becomes LIKE '%word%', a star typed by the user replaces the outer
// percent signs (a*c gives 'a%c'), and an operator asks for an exact comparison. Quotes are
// doubled inside the literal. A number goes in bare only when it reads as one; "1 OR 1=1" stays a
// single quoted literal.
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
    // The lookup knows just the case's own field, as index 0, and answers -1 for other names, so
    // typed text that slipped out of its quotes as a name would find no field.
    const TFilterExpression expression(condition, [&](const QString& AName) { return AName == QString::fromUtf8(c.Name) ? 0 : -1; });
    EXPECT_EQ(expression.Evaluate([&](int) { return c.Value; }, false), c.Accepted) << condition.toStdString();
  }
  // The parentheses keep each condition whole: one with an OR inside, as "<>" gives for a span,
  // would otherwise be split by the stronger AND.
  EXPECT_EQ(JoinFilterRowConditions({QStringLiteral("\"A\" = 1"), QStringLiteral("\"B\" LIKE '%x%'")}),
            QStringLiteral("(\"A\" = 1) AND (\"B\" LIKE '%x%')"));
  EXPECT_EQ(JoinFilterRowConditions({}), QString());
}

// A value typed as the column shows it stands for every value shown alike: here a
// minute, 13:05:00 to 13:05:59.9999.
TEST(DBGridFilterRowTest, AShownValueStandsForTheSpanOfValuesShownAlike)
{
  // Units count ten-thousandths of a second: 13:05 is 47,100 seconds, so 471,000,000 units.
  const TFirebirdTimeStamp first{QDate(2031, 12, 17), TFirebirdTime{(13 * 3600 + 5 * 60) * 10000}};
  // 599,999 units are 59.9999 seconds, the last step before 13:06.
  const TFirebirdTimeStamp last{QDate(2031, 12, 17), TFirebirdTime{first.Time.Units + 599999}};
  // Plays the column's display format. No value means the text is not in that format; equal ends
  // mean it stands for one instant, which gives a plain "=" instead of a range.
  const TShownDateTimeRange shown = [&](const QString& AText) -> std::optional<std::pair<TFirebirdTimeStamp, TFirebirdTimeStamp>> {
    if (AText == QLatin1String("17/12/2031 13:05"))
      return std::pair(first, last);
    if (AText == QLatin1String("17/12/2031"))
      return std::pair(TFirebirdTimeStamp{first.Date, {}}, TFirebirdTimeStamp{first.Date, {}});
    return std::nullopt;
  };
  // The operator picks the end of the span: "<" and ">=" compare with the first value, "<=" and
  // ">" with the last. Equality needs both ends joined by AND, "<>" the outside joined by OR. The
  // field type decides whether the date, the time or both are written.
  const struct
  {
    TFieldType Type;
    const char* Typed;
    const char* Condition;
  } cases[] = {
    {ftDateTime, "17/12/2031 13:05", "(\"T\" >= '2031-12-17 13:05:00' AND \"T\" <= '2031-12-17 13:05:59.9999')"},
    {ftDateTime, "<> 17/12/2031 13:05", "(\"T\" < '2031-12-17 13:05:00' OR \"T\" > '2031-12-17 13:05:59.9999')"},
    {ftDateTime, "< 17/12/2031 13:05", "\"T\" < '2031-12-17 13:05:00'"},
    {ftDateTime, "<= 17/12/2031 13:05", "\"T\" <= '2031-12-17 13:05:59.9999'"},
    {ftDateTime, "> 17/12/2031 13:05", "\"T\" > '2031-12-17 13:05:59.9999'"},
    {ftDateTime, ">= 17/12/2031 13:05", "\"T\" >= '2031-12-17 13:05:00'"},
    {ftDateTime, "17/12/2031", "\"T\" = '2031-12-17 00:00:00'"},
    {ftDate, "17/12/2031", "\"T\" = '2031-12-17'"},
    {ftTime, "17/12/2031 13:05", "(\"T\" >= '13:05:00' AND \"T\" <= '13:05:59.9999')"},
    // Not as the column shows it: left to the server's reading.
    {ftDateTime, "17.12.2031", "\"T\" = '17.12.2031'"},
    // Only dates and times are read so.
    {ftString, "= 17/12/2031", "\"T\" = '17/12/2031'"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FilterRowCondition(QStringLiteral("T"), c.Type, QLatin1String(c.Typed), shown), QLatin1String(c.Condition)) << c.Typed;
}

// A number is read as the user's locale writes it; digits with a separator the locale
// does not read so are refused, not compared as text: "1,000" in en_US selects no 1.
TEST(DBGridFilterRowTest, ANumberIsReadInTheUsersLocale)
{
  const struct
  {
    const char* Locale;
    TFieldType Type;
    const char* Typed;
    // Null where the typed text must be refused with an error.
    const char* Condition;
  } cases[] = {
    {"de_DE", ftBCD, "1,5", "\"N\" = 1.5"},
    {"de_DE", ftFloat, "< -2,25", "\"N\" < -2.25"},
    {"de_DE", ftFloat, "2.25", "\"N\" = 2.25"},
    {"en_US", ftFloat, ">= 2.5", "\"N\" >= 2.5"},
    {"en_US", ftInteger, "1 OR 1=1", "\"N\" = '1 OR 1=1'"},
    {"en_US", ftFloat, "1,000", nullptr},
    {"en_US", ftBCD, "< 1,5", nullptr},
    {"C", ftInteger, "1,5", nullptr},
    {"de_DE", ftBCD, "1.234,5", nullptr},
    {"fr_FR", ftFloat, "1\u202f000", nullptr},
  };
  for (const auto& c : cases)
  {
    const TLocaleScope locale(QLatin1String(c.Locale));
    // UTF-8 matters for the French case: its narrow space takes three bytes, which Latin-1 would
    // read as three characters.
    const QString typed = QString::fromUtf8(c.Typed);
    if (c.Condition)
      EXPECT_EQ(FilterRowCondition(QStringLiteral("N"), c.Type, typed), QLatin1String(c.Condition)) << c.Locale << " " << c.Typed;
    else
      EXPECT_THROW(FilterRowCondition(QStringLiteral("N"), c.Type, typed), EDatabaseError) << c.Locale << " " << c.Typed;
  }
}

// A date or time that neither the column's format nor the server reads is refused:
// compared as text, "31.02.2026" would select rows by their characters.
TEST(DBGridFilterRowTest, ADateOrTimeThatNoReadingTakesIsRefused)
{
  const TShownDateTimeRange shown = [](const QString& AText) -> std::optional<std::pair<TFirebirdTimeStamp, TFirebirdTimeStamp>> {
    // An impossible day such as 31/02/2026 gives an invalid date, so the callback reports no
    // match, just as for another format.
    const QDate date = QDate::fromString(AText, QStringLiteral("dd/MM/yyyy"));
    if (!date.isValid())
      return std::nullopt;
    return std::pair(TFirebirdTimeStamp{date, {}}, TFirebirdTimeStamp{date, {}});
  };
  const struct
  {
    TFieldType Type;
    const char* Typed;
    // The message quotes the value without its operator: "> 31/02/2026" is reported as
    // '31/02/2026'.
    const char* Message;
  } cases[] = {
    {ftDate, "31.02.2026", "'31.02.2026' is not a valid date"},
    {ftDate, "> 31/02/2026", "'31/02/2026' is not a valid date"},
    {ftDateTime, "<> 2026-13-01", "'2026-13-01' is not a valid date and time"},
    {ftTime, "25:00", "'25:00' is not a valid time"},
    {ftDate, "tomorrow-ish", "'tomorrow-ish' is not a valid date"},
  };
  for (const auto& c : cases)
  {
    try
    {
      FilterRowCondition(QStringLiteral("D"), c.Type, QLatin1String(c.Typed), shown);
      // Reached only when nothing was thrown; the failure is recorded and the loop goes on to the
      // other cases.
      ADD_FAILURE() << c.Typed;
    }
    catch (const EDatabaseError& e)
    {
      EXPECT_EQ(e.Message(), QLatin1String(c.Message));
    }
  }
  // What the server reads stays its reading.
  EXPECT_EQ(FilterRowCondition(QStringLiteral("D"), ftDate, QStringLiteral("28.02.2026"), shown), QStringLiteral("\"D\" = '28.02.2026'"));
  EXPECT_EQ(FilterRowCondition(QStringLiteral("D"), ftDate, QStringLiteral("today"), shown), QStringLiteral("\"D\" = 'today'"));
  // Read by the callback, so it is rewritten year first, while the two texts above keep their
  // typed form.
  EXPECT_EQ(FilterRowCondition(QStringLiteral("D"), ftDate, QStringLiteral("28/02/2026"), shown), QStringLiteral("\"D\" = '2026-02-28'"));
}

// A floating point number typed as the column shows it stands for the values between
// the bounds AShownNumber gives; the data set's filter reads the bounds' exponents.
TEST(DBGridFilterRowTest, AShownFloatStandsForTheValuesBetweenItsBounds)
{
  const TShownNumberRange shown = [](const QString& AText) -> std::optional<std::pair<double, double>> {
    if (AText == QLatin1String("3e+38"))
      return std::pair(2.9999999e38, 3.0000001e38);
    if (AText == QLatin1String("1e-300"))
      return std::pair(0.999999999999999e-300, 1.000000000000001e-300);
    return std::nullopt;
  };
  const struct
  {
    const char* Typed;
    const char* Condition;
    // double(3e38f) is a single precision number widened to double; it differs slightly from
    // 3e+38, so a plain equality would miss it. The bounds take it in, and "<" turns it away
    // because it compares with the lower bound.
    double Value;
    bool Accepted;
  } cases[] = {
    {"3e+38", "(\"F\" >= 2.9999999e+38 AND \"F\" <= 3.0000001e+38)", double(3e38f), true},
    {"< 3e+38", "\"F\" < 2.9999999e+38", double(3e38f), false},
    {"> 3e+38", "\"F\" > 3.0000001e+38", 3.1e38, true},
    // Where the server reads too few digits for the bounds, the value itself.
    {"1e-300", "\"F\" = 1e-300", 1e-300, true},
    {"2.5", "\"F\" = 2.5", 2.5, true},
  };
  for (const auto& c : cases)
  {
    // The empty argument is the date callback, which a number has no use for.
    const QString condition = FilterRowCondition(QStringLiteral("F"), ftFloat, QLatin1String(c.Typed), {}, shown);
    EXPECT_EQ(condition, QLatin1String(c.Condition)) << c.Typed;
    const TFilterExpression expression(condition, [](const QString&) { return 0; });
    EXPECT_EQ(expression.Evaluate([&](int) { return QVariant(c.Value); }, false), c.Accepted) << c.Typed;
  }
}

TEST(DBGridSelectionTest, RowsAreBitsByBookmarkAndOneKindIsChosenAtATime)
{
  TDBGridSelection selection;
  TDBGridSelectedRows& rows = selection.Rows();
  EXPECT_EQ(selection.SelectionType(), gstNon);
  // 63 and 64 lie on either side of a 64-bit boundary, and 63 comes twice: five additions leave
  // four rows.
  for (TBookmark bookmark : {0, 63, 64, 1000000, 63})
    rows.Add(bookmark);
  // A negative bookmark is ignored, so the count stays at four.
  rows.Add(-1);
  EXPECT_EQ(rows.Count(), 4);
  EXPECT_TRUE(rows.Contains(64));
  EXPECT_FALSE(rows.Contains(65));
  EXPECT_FALSE(rows.Contains(-1));
  // Far beyond the largest bookmark added: the answer is no, without the row having to exist.
  EXPECT_FALSE(rows.Contains(5000000));
  rows.Remove(63);
  // Removing a row again, or one never chosen, must not lower the count: four less one is three.
  rows.Remove(63);
  rows.Remove(7);
  EXPECT_EQ(rows.Count(), 3);
  EXPECT_EQ(selection.SelectionType(), gstRecordBookmarks);
  rows.Clear();
  selection.ToggleColumn(2);
  selection.ToggleColumn(0);
  EXPECT_EQ(selection.SelectionType(), gstColumns);
  // Columns keep the order in which they were chosen, not their numeric order.
  EXPECT_EQ(selection.Columns(), (std::vector<int>{2, 0}));
  selection.ToggleColumn(2);
  EXPECT_EQ(selection.Columns(), (std::vector<int>{0}));
  selection.Clear();
  EXPECT_EQ(selection.SelectionType(), gstNon);
}
