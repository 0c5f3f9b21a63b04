/*
 * Checks how a Firebird script is cut into statements and lines, without opening a database
 * connection. The golden cases load a script and its expected rendering from the data folder, turn
 * the statements the splitter returns into text and compare the two. Each script goes through both
 * ways into the splitter, the static call on the whole text and the line-fed object, and must come
 * out the same. The other tests use short literals to pin down blank statements, strings,
 * q-strings, zero-based positions and line breaks.
 */
#include "platform/Firebird.ScriptSplitter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

const char* KindName(TIBCScriptStatementKind AKind)
{
  // There is no default branch, so a compiler that checks enum switches can point at a kind
  // missing here; at run time such a kind renders as "?".
  switch (AKind)
  {
  case TIBCScriptStatementKind::SQL: return "SQL";
  case TIBCScriptStatementKind::SetTerm: return "SetTerm";
  case TIBCScriptStatementKind::SetAutoDDL: return "SetAutoDDL";
  case TIBCScriptStatementKind::SetNames: return "SetNames";
  case TIBCScriptStatementKind::SetSQLDialect: return "SetSQLDialect";
  case TIBCScriptStatementKind::SetDisplay: return "SetDisplay";
  case TIBCScriptStatementKind::CreateDatabase: return "CreateDatabase";
  case TIBCScriptStatementKind::Connect: return "Connect";
  case TIBCScriptStatementKind::Input: return "Input";
  case TIBCScriptStatementKind::Show: return "Show";
  case TIBCScriptStatementKind::Output: return "Output";
  case TIBCScriptStatementKind::End: return "End";
  }
  return "?";
}

// One block per statement: "=== line:column kind [argument]", then its text.
QString Render(const std::vector<TIBCScriptStatement>& AStatements)
{
  QString result;
  for (const TIBCScriptStatement& statement : AStatements)
  {
    // Positions are written zero-based, just as the splitter gives them, so the .expected files
    // must count from zero too.
    result += QStringLiteral("=== %1:%2 %3").arg(statement.StartLine).arg(statement.StartColumn).arg(QLatin1String(KindName(statement.Kind)));
    if (!statement.Argument.isEmpty())
      result += QLatin1Char(' ') + statement.Argument;
    result += QLatin1Char('\n') + statement.SQL + QLatin1Char('\n');
  }
  return result;
}

QString ReadText(const QString& APath)
{
  QFile file(APath);
  // A file that cannot be read becomes a text naming its path. Render gives either nothing or a
  // text starting with "===", so a missing .expected file fails the comparison and shows the path
  // in the failure message.
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("<cannot read %1>").arg(APath);
  return QString::fromUtf8(file.readAll());
}

// The compiler may name this file relative to the build folder, which lies in the
// source tree: then the folder is found from the test program upwards.
QDir DataFolder()
{
  const QString relative = QStringLiteral("tests/data/script");
  const QFileInfo source(QStringLiteral(__FILE__));
  if (source.isAbsolute())
    return QDir(source.absolutePath() + QStringLiteral("/../data/script"));
  // The walk stops on reaching the root without testing the root itself. If no parent folder holds
  // the data, the relative path is left to resolve against the working directory.
  for (QDir folder(QCoreApplication::applicationDirPath()); !folder.isRoot(); folder.cdUp())
    if (folder.exists(relative))
      return QDir(folder.filePath(relative));
  return QDir(relative);
}

std::vector<TIBCScriptStatement> SplitLines(const QStringList& ALines)
{
  TIBCScriptSplitter splitter(ALines);
  std::vector<TIBCScriptStatement> statements;
  // Next fills the one statement object again on each pass and returns false at the end; push_back
  // stores a copy, so earlier results are not overwritten.
  for (TIBCScriptStatement statement; splitter.Next(statement);)
    statements.push_back(statement);
  return statements;
}

class TScriptSplitterGolden : public ::testing::TestWithParam<const char*>
{
};

// The script as one text, as its lines (as the editor hands them over) and as pairs
// of lines (pieces that hold line feeds of their own) splits alike.
TEST_P(TScriptSplitterGolden, MatchesExpectedStatements)
{
  const QString name = QLatin1String(GetParam());
  const QString text = ReadText(DataFolder().filePath(name + QStringLiteral(".sql")));
  const QString actual = Render(TIBCScriptSplitter::Split(text));
  const QString expected = ReadText(DataFolder().filePath(name + QStringLiteral(".expected")));
  EXPECT_EQ(expected.toStdString(), actual.toStdString());
  const QStringList lines = text.split(QLatin1Char('\n'));
  EXPECT_EQ(expected.toStdString(), Render(SplitLines(lines)).toStdString()) << "split as lines";
  QStringList pairs;
  // mid returns what is left when fewer than two lines remain, so five lines become pieces of two,
  // two and one.
  for (qsizetype i = 0; i < lines.size(); i += 2)
    pairs << lines.mid(i, 2).join(QLatin1Char('\n'));
  EXPECT_EQ(expected.toStdString(), Render(SplitLines(pairs)).toStdString()) << "split as pairs of lines";
  // Only a mismatch of the whole-text split writes the file; if just the line or pair split
  // differs, the failure message is the only output.
  if (expected != actual)
  {
    // Left for comparing with a diff tool, and for taking over once checked.
    QFile file(QDir::temp().filePath(name + QStringLiteral(".actual")));
    if (file.open(QIODevice::WriteOnly))
      file.write(actual.toUtf8());
  }
}

// Each name stands for two files in the data folder, name.sql and name.expected; a new case needs
// both.
INSTANTIATE_TEST_SUITE_P(Cases, TScriptSplitterGolden,
                         ::testing::Values("terminator-in-strings", "comments", "set-term", "isql-commands",
                                           "multi-char-terminator", "unterminated", "crlf", "psql-blocks"));

TEST(TScriptSplitter, EmptyAndBlankScriptsHaveNoStatements)
{
  EXPECT_TRUE(TIBCScriptSplitter::Split(QString()).empty());
  // Whitespace between terminators does not make a statement, so four semicolons still give an
  // empty result.
  EXPECT_TRUE(TIBCScriptSplitter::Split(QStringLiteral(" \n\t;\n;;")).empty());
}

TEST(TScriptSplitter, AStatementOfOnlyAStringIsKept)
{
  // The comment ahead of the string stays in the statement's text, while the terminator is left
  // out.
  const auto statements = TIBCScriptSplitter::Split(QStringLiteral("/* note */ 'text';\n\"name\";"));
  ASSERT_EQ(2u, statements.size());
  EXPECT_EQ(QStringLiteral("/* note */ 'text'"), statements[0].SQL);
  EXPECT_EQ(QStringLiteral("\"name\""), statements[1].SQL);
}

// A q-string ends at the first closing character followed by a quote, however short.
TEST(TScriptSplitter, ShortQStringsEndWhereTheServerEndsThem)
{
  // In q'<'>' the first inner quote follows "<", not the closing ">", so it belongs to the value.
  // In q'x;x' the same letter opens and closes. If a literal ended too late or a semicolon inside
  // it counted, the total would no longer be four; the last statement has no terminator and still
  // counts.
  const auto statements = TIBCScriptSplitter::Split(QStringLiteral("select q'{}' from rdb$database;\n"
                                                                   "select q'(;)', q'x;x' from rdb$database;\n"
                                                                   "select q'<'>' from rdb$database;\n"
                                                                   "select 2 from rdb$database"));
  ASSERT_EQ(4u, statements.size()) << Render(statements).toStdString();
  EXPECT_EQ(QStringLiteral("select q'{}' from rdb$database"), statements[0].SQL);
  EXPECT_EQ(QStringLiteral("select q'(;)', q'x;x' from rdb$database"), statements[1].SQL);
  EXPECT_EQ(QStringLiteral("select q'<'>' from rdb$database"), statements[2].SQL);
}

TEST(TScriptSplitter, CountsLinesAndColumnsFromZero)
{
  const auto statements = TIBCScriptSplitter::Split(QStringLiteral("select 1 from rdb$database;\n\n   select 2\n from rdb$database;  select 3 from rdb$database"));
  ASSERT_EQ(3u, statements.size());
  EXPECT_EQ(0, statements[0].StartLine);
  EXPECT_EQ(2, statements[1].StartLine);
  EXPECT_EQ(3, statements[1].StartColumn);
  EXPECT_EQ(3, statements[2].StartLine);
  EXPECT_EQ(21, statements[2].StartColumn);
}

// A line break inside a string, a quoted name or a Q-string is part of its value; one in
// code or a comment ends a line, and a quote in a comment opens nothing.
TEST(TScriptSplitter, LinesBreakOutsideStringsOnly)
{
  struct TCase
  {
    QString Text;
    QStringList Lines;
  };
  // A break at the very end closes the last line and adds no empty one, while "a\n\r\n" does hold
  // an empty second line. In the xq case the q is the tail of a longer word, so a plain string
  // starts there, ends at the second quote, and the break after it counts. An unclosed string runs
  // to the end of the text.
  const TCase cases[] = {
    {QString(), {}},
    {QStringLiteral("a\r\nb\nc\rd\n"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}},
    {QStringLiteral("a\n\r\n"), {QStringLiteral("a"), QString()}},
    {QStringLiteral("x = 'a\nb\r\nc\rd';\r\ny"), {QStringLiteral("x = 'a\nb\r\nc\rd';"), QStringLiteral("y")}},
    {QStringLiteral("'it''s\n' ||\n'x'"), {QStringLiteral("'it''s\n' ||"), QStringLiteral("'x'")}},
    {QStringLiteral("\"a\r\nb\"\nc"), {QStringLiteral("\"a\r\nb\""), QStringLiteral("c")}},
    {QStringLiteral("q'{it's\n}' ||\nQ'x\r\nx'"), {QStringLiteral("q'{it's\n}' ||"), QStringLiteral("Q'x\r\nx'")}},
    {QStringLiteral("q'{a'\nb}'"), {QStringLiteral("q'{a'\nb}'")}},
    {QStringLiteral("xq'{a'\nb}'"), {QStringLiteral("xq'{a'"), QStringLiteral("b}'")}},
    {QStringLiteral("-- it's\nx\n/* it's\r\n*/ 'a\nb'"),
     {QStringLiteral("-- it's"), QStringLiteral("x"), QStringLiteral("/* it's"), QStringLiteral("*/ 'a\nb'")}},
    {QStringLiteral("'open\nto the end"), {QStringLiteral("'open\nto the end")}},
  };
  for (const TCase& c : cases)
    EXPECT_EQ(TIBCScriptSplitter::Lines(c.Text), c.Lines) << c.Text.toStdString();
}

} // namespace
