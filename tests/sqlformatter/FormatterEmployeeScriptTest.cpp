// Formatting a real script must leave the database it builds unchanged. Debian's Firebird
// example script (package firebird3.0-examples) runs unformatted and formatted, each into a
// fresh database through the embedded engine, and the metadata and rows of the databases
// are compared: names, types, positions and flags as they are, the compiled code (BLR) of
// procedures, triggers, views, checks and defaults byte for byte, and their stored sources
// by their tokens, since formatting changes only their white space and the case of words.
#include "sqlformatter/RoRuvazo.SQL.Formatter.Options.h"

#include "FormatterOptionSets.h"
#include "FormatterTokens.h"
#include "platform/Firebird.Script.h"
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/support/FirebirdTestScripts.h"

#include <QFile>
#include <QProcess>
#include <QStringList>
#include <gtest/gtest.h>

#include <optional>

namespace {

// The script creates its own database, which the runner leaves out: it runs into a test
// database instead.
void RunScript(const TFirebirdTestDatabase& ADatabase, const QString& AScript)
{
  // The connection lives as long as this call, so Snapshot later opens its own and sees what the
  // script committed.
  const std::unique_ptr<TIBCConnection> connection = OpenEmbedded(ADatabase);
  RunFirebirdTestScript(*connection, AScript);
}

// Reduces a source text to its comparable tokens, one to a line, so that two texts that differ in
// layout or in the case of words come out equal.
QString TokensOf(const QString& ASource)
{
  return ComparableTokens(ASource).join(u'\n');
}

// Every row of a query, its columns as text joined by "|". Columns named in ASources are
// stored source texts and compared by their tokens; BLOBs of binary data (compiled code)
// are compared by their bytes.
QStringList Rows(TIBCConnection& AConnection, const QString& ASQL, const QStringList& ASources = {})
{
  TIBCSQL statement(&AConnection);
  statement.SetSQL(ASQL);
  statement.Execute();
  QStringList rows;
  while (statement.Fetch())
  {
    QStringList columns;
    for (int i = 0; i < statement.FieldCount(); ++i)
    {
      // The order of these checks matters. Null comes first, so that it can't be mistaken for an
      // empty text. An array is noted by a marker alone, so its elements aren't compared. Binary
      // data comes before the text cases and is written as hex. The remaining values are trimmed,
      // because Firebird pads CHAR columns with blanks.
      const TIBCSQLField& field = statement.Fields(i);
      if (field.IsNull())
        columns << QStringLiteral("<null>");
      else if (field.DataType() == TIBCDataType::Array)
        columns << QStringLiteral("<array>");
      else if (field.IsBinary())
        columns << QString::fromLatin1(field.AsBytes().toHex());
      else if (ASources.contains(field.Name().trimmed(), Qt::CaseInsensitive))
        columns << TokensOf(field.AsString());
      else
        columns << field.AsString().trimmed();
    }
    rows << columns.join(u'|');
  }
  return rows;
}

// The user's objects of the database and the rows of its tables, as lines of text.
QStringList Snapshot(const TFirebirdTestDatabase& ADatabase)
{
  const std::unique_ptr<TIBCConnection> connection = OpenEmbedded(ADatabase);
  TIBCConnection& c = *connection;
  // The flag can be null for the user's own objects, hence the coalesce. The blanks at both ends
  // are needed, as the text is set directly between "where" and "order by".
  const QString user = QStringLiteral(" coalesce(rdb$system_flag, 0) = 0 ");
  QStringList lines;
  // Puts the kind of object before each row, so that a line that differs tells by itself where it
  // comes from.
  const auto add = [&lines](const QString& AWhat, const QStringList& ARows) {
    for (const QString& row : ARows)
      lines << AWhat + u' ' + row;
  };
  add(QStringLiteral("relation"),
      Rows(c,
           QStringLiteral("select rdb$relation_name, rdb$relation_type, rdb$view_blr, rdb$view_source from rdb$relations "
                          "where") + user + QStringLiteral("order by 1"),
           {QStringLiteral("RDB$VIEW_SOURCE")}));
  // The queries are sorted because Firebird promises no order without it, and the snapshots are
  // compared line by line. The same holds for the queries below.
  add(QStringLiteral("relation field"),
      Rows(c,
           QStringLiteral("select rdb$relation_name, rdb$field_name, rdb$field_position, rdb$field_source, "
                          "rdb$null_flag, rdb$default_value, rdb$default_source, rdb$collation_id "
                          "from rdb$relation_fields where") + user + QStringLiteral("order by 1, 2"),
           {QStringLiteral("RDB$DEFAULT_SOURCE")}));
  // A column declared without a domain gets one from the engine, named RDB$ and a running number.
  // These names are compared as well, so the formatted script has to create its objects in the
  // same order as the unformatted one.
  add(QStringLiteral("field"),
      Rows(c,
           QStringLiteral("select rdb$field_name, rdb$field_type, rdb$field_sub_type, rdb$field_length, "
                          "rdb$field_scale, rdb$field_precision, rdb$character_set_id, rdb$collation_id, "
                          "rdb$character_length, rdb$dimensions, rdb$null_flag, rdb$validation_blr, "
                          "rdb$validation_source, rdb$default_value, rdb$default_source, rdb$computed_blr, "
                          "rdb$computed_source from rdb$fields where") + user + QStringLiteral("order by 1"),
           {QStringLiteral("RDB$VALIDATION_SOURCE"), QStringLiteral("RDB$DEFAULT_SOURCE"),
            QStringLiteral("RDB$COMPUTED_SOURCE")}));
  add(QStringLiteral("dimension"),
      Rows(c, QStringLiteral("select rdb$field_name, rdb$dimension, rdb$lower_bound, rdb$upper_bound "
                             "from rdb$field_dimensions order by 1, 2")));
  add(QStringLiteral("procedure"),
      Rows(c,
           QStringLiteral("select rdb$procedure_name, rdb$procedure_type, rdb$procedure_inputs, rdb$procedure_outputs, "
                          "rdb$procedure_blr, rdb$procedure_source from rdb$procedures where") + user
             + QStringLiteral("order by 1"),
           {QStringLiteral("RDB$PROCEDURE_SOURCE")}));
  // Sorted by type before number, since inputs and outputs are numbered separately.
  add(QStringLiteral("parameter"),
      Rows(c,
           QStringLiteral("select rdb$procedure_name, rdb$parameter_name, rdb$parameter_type, rdb$parameter_number, "
                          "rdb$field_source, rdb$null_flag, rdb$default_source from rdb$procedure_parameters where")
             + user + QStringLiteral("order by 1, 3, 4"),
           {QStringLiteral("RDB$DEFAULT_SOURCE")}));
  add(QStringLiteral("trigger"),
      Rows(c,
           QStringLiteral("select rdb$trigger_name, rdb$relation_name, rdb$trigger_type, rdb$trigger_sequence, "
                          "rdb$trigger_inactive, rdb$trigger_blr, rdb$trigger_source from rdb$triggers where")
             + user + QStringLiteral("order by 1"),
           {QStringLiteral("RDB$TRIGGER_SOURCE")}));
  add(QStringLiteral("index"),
      Rows(c,
           QStringLiteral("select rdb$index_name, rdb$relation_name, rdb$unique_flag, rdb$index_type, "
                          "rdb$foreign_key, rdb$expression_blr, rdb$expression_source, rdb$index_inactive "
                          "from rdb$indices where") + user + QStringLiteral("order by 1"),
           {QStringLiteral("RDB$EXPRESSION_SOURCE")}));
  // Index segments have no system flag of their own, so the join takes it from the index they
  // belong to.
  add(QStringLiteral("segment"),
      Rows(c, QStringLiteral("select s.rdb$index_name, s.rdb$field_name, s.rdb$field_position from rdb$index_segments s "
                             "join rdb$indices i on i.rdb$index_name = s.rdb$index_name where coalesce(i.rdb$system_flag, 0) = 0 "
                             "order by 1, 3")));
  // This table has no system flag either, so the constraints of system tables are left out by the
  // prefixes of their names.
  add(QStringLiteral("constraint"),
      Rows(c, QStringLiteral("select rdb$constraint_name, rdb$constraint_type, rdb$relation_name, rdb$deferrable, "
                             "rdb$initially_deferred, rdb$index_name from rdb$relation_constraints "
                             "where rdb$relation_name not starting with 'RDB$' and rdb$relation_name not starting with "
                             "'MON$' and rdb$relation_name not starting with 'SEC$' order by 1")));
  add(QStringLiteral("reference"),
      Rows(c, QStringLiteral("select rdb$constraint_name, rdb$const_name_uq, rdb$match_option, rdb$update_rule, "
                             "rdb$delete_rule from rdb$ref_constraints order by 1")));
  add(QStringLiteral("check"),
      Rows(c, QStringLiteral("select rdb$constraint_name, rdb$trigger_name from rdb$check_constraints "
                             "where rdb$constraint_name not starting with 'RDB$' order by 1, 2")));
  add(QStringLiteral("generator"),
      Rows(c, QStringLiteral("select rdb$generator_name, rdb$initial_value, rdb$generator_increment from rdb$generators "
                             "where") + user + QStringLiteral("order by 1")));
  add(QStringLiteral("exception"),
      Rows(c, QStringLiteral("select rdb$exception_name, rdb$exception_number, rdb$message from rdb$exceptions "
                             "where") + user + QStringLiteral("order by 1")));
  // The rows of every table, and where every generator stands.
  for (const QString& table :
       Rows(c, QStringLiteral("select trim(rdb$relation_name) from rdb$relations where") + user
                 + QStringLiteral("and rdb$view_blr is null order by 1")))
  {
    // The name is quoted so that it is taken exactly as stored. The query can't name a sort column
    // that fits any table, so the rows are sorted as text afterwards. Without that, a different
    // physical order would look like different data.
    QStringList rows = Rows(c, QStringLiteral("select * from \"%1\"").arg(table));
    rows.sort();
    add(QStringLiteral("row of ") + table, rows);
  }
  // gen_id with a step of 0 reads a generator without moving it, and rdb$database serves as a
  // table with exactly one row.
  for (const QString& generator :
       Rows(c, QStringLiteral("select trim(rdb$generator_name) from rdb$generators where") + user
                 + QStringLiteral("order by 1")))
    add(QStringLiteral("value of ") + generator,
        Rows(c, QStringLiteral("select gen_id(\"%1\", 0) from rdb$database").arg(generator)));
  return lines;
}

// Runs the comparison once for each option set. The unformatted script doesn't depend on the
// options, so its database is built and read a single time for the whole suite and kept as lines
// of text.
class FormatterEmployeeScript : public ::testing::TestWithParam<TOptionSet>
{
protected:
  static void SetUpTestSuite()
  {
    Script() = EmployeeScript();
    // Without the script there is nothing to build. SetUp then skips the tests one by one, with a
    // message that names the package.
    if (!Script())
      return;
    // The database is needed just until the snapshot is taken: the lines are plain copies and stay
    // valid after it is gone.
    const TFirebirdTestDatabase database;
    RunScript(database, *Script());
    Unformatted() = Snapshot(database);
  }
  static void TearDownTestSuite() { Unformatted().clear(); }

  void SetUp() override
  {
    if (!Script())
      GTEST_SKIP() << "Debian's Firebird example script " << EmployeeScriptFile
                   << " is missing: install the package firebird3.0-examples";
    UseOptionSet(GetParam());
  }
  // GoogleTest calls this for a skipped test too, so it also runs when SetUp returned before
  // choosing an option set.
  void TearDown() override { FreeSQLFormatterOptionsContainer(); }

  // GoogleTest makes a new fixture object for each test, so what the tests share has to be static.
  // Inside a function it is created at first use. An empty optional means that the script wasn't
  // found.
  static std::optional<QString>& Script()
  {
    static std::optional<QString> script;
    return script;
  }
  static QStringList& Unformatted()
  {
    static QStringList lines;
    return lines;
  }
};

} // namespace

TEST_P(FormatterEmployeeScript, BuildsTheSameDatabase)
{
  const QString formatted = FormatSQLText(*Script(), dbFirebird, TDBObjectList());
  // The formatter reports errors in a comment at the top of its output. Stopping here gives a
  // clearer message than a script that fails halfway through in the database.
  ASSERT_FALSE(formatted.startsWith(QStringLiteral("-- ERRORS"))) << "the example script parses without errors";
  // Guards against a hollow success: if the script had built nothing in either run, the two
  // snapshots would be equal and the test would pass.
  ASSERT_GT(Unformatted().size(), 700) << "the unformatted script built its objects and rows";
  const TFirebirdTestDatabase database;
  RunScript(database, formatted);
  const QStringList lines = Snapshot(database);
  // A different count doesn't end the test, because the loop below can still show the first line
  // that differs, which says more than two numbers.
  EXPECT_EQ(lines.size(), Unformatted().size());
  // Goes up to the shorter length, so neither list is read past its end. It stops at the first
  // difference, since one missing or extra line shifts those after it and would report them too.
  for (qsizetype i = 0; i < qMin(lines.size(), Unformatted().size()); ++i)
    ASSERT_EQ(lines[i].toStdString(), Unformatted()[i].toStdString()) << "line " << i;
}

// The name of the option set becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Formatter, FormatterEmployeeScript, ::testing::ValuesIn(OptionSets),
                         [](const ::testing::TestParamInfo<TOptionSet>& AInfo) { return std::string(AInfo.param.Name); });
