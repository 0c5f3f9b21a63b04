/*
 * Checks which object names the SQL editor needs for its options, how it loads them, and what the
 * Format command does to the editor's text. The first tests start from option containers that need
 * no names, turn options on and look at the lists of the frame. The later ones put text into the
 * active editor, execute ActionFormatSQL, and check text, caret, selection and undo. The lists
 * hold "name;description" strings, and a reload is expected to replace them, so options have to be
 * set before LoadObjectNames is called.
 */
#include "platform/Action.h"
#include "tests/app/sqleditor/SQLEditorObjectsFixture.h"
#include "tests/support/MessageCapture.h"

#include <QLabel>
#include <QRegularExpression>

namespace {

using TKind = TSQLEditorFrame::TObjectNameKind;

// Every completion option that adds names off, every capitalisation "No change".
void NoNamesNeeded(TOptionsContainer& AOptions, TSQLFormatterOptionsContainer& AFormatter)
{
  AOptions.SetCompletionProposalAddColumnNames(false);
  AOptions.SetCompletionProposalAddFunctionNames(false);
  AOptions.SetCompletionProposalAddPackageNames(false);
  AOptions.SetCompletionProposalAddProcedureNames(false);
  AOptions.SetCompletionProposalAddTableNames(false);
  AOptions.SetCompletionProposalAddViewNames(false);
  // The braced list deduces one member pointer type, so it compiles only while all of these
  // setters share one signature. The tests below use 0, 1 and 2 as values that do need names.
  for (auto setter : {&TSQLFormatterOptionsContainer::SetCapitalizationColumns,
                      &TSQLFormatterOptionsContainer::SetCapitalizationDomains,
                      &TSQLFormatterOptionsContainer::SetCapitalizationFunctions,
                      &TSQLFormatterOptionsContainer::SetCapitalizationPackages,
                      &TSQLFormatterOptionsContainer::SetCapitalizationProcedures,
                      &TSQLFormatterOptionsContainer::SetCapitalizationSystemTables,
                      &TSQLFormatterOptionsContainer::SetCapitalizationTables,
                      &TSQLFormatterOptionsContainer::SetCapitalizationViews})
    (AFormatter.*setter)(3);
}

// Joins all eight lists, so an empty result proves that none holds a name, and equality with a
// single list proves that the other seven are empty.
QStringList AllNames(const TSQLEditorFrame& AFrame)
{
  return AFrame.FColumnNames + AFrame.FDomainNames + AFrame.FFunctionNames + AFrame.FPackageNames +
         AFrame.FProcedureNames + AFrame.FSystemTableNames + AFrame.FTableNames + AFrame.FViewNames;
}

} // namespace

// Each row is run for a Firebird 3 server and for an older one, and all kinds are asked each time.
// A kind the row does not name must answer false, which also catches an option that asks for too
// much.
TEST_F(SQLEditorObjectsTest, EachListIsNeededOnlyByItsOptionsAndRoutinesOfPackagesOnlyFromFirebird3)
{
  TOptionsContainer options;
  TSQLFormatterOptionsContainer formatter;
  // One option turned on at a time over a state that needs nothing.
  const struct
  {
    const char* Case;
    // Captures the two containers by reference, so it changes the state that NoNamesNeeded has
    // just reset.
    std::function<void()> Turn;
    // Completion of table names is the one row that needs two lists, since system tables are
    // offered along with the user's tables.
    std::vector<TKind> Needed;
  } cases[] = {
    {"nothing", [] {}, {}},
    {"column names", [&] { options.SetCompletionProposalAddColumnNames(true); }, {TSQLEditorFrame::onkColumns}},
    {"column case", [&] { formatter.SetCapitalizationColumns(0); }, {TSQLEditorFrame::onkColumns}},
    {"domain case", [&] { formatter.SetCapitalizationDomains(2); }, {TSQLEditorFrame::onkDomains}},
    {"function names", [&] { options.SetCompletionProposalAddFunctionNames(true); }, {TSQLEditorFrame::onkFunctions}},
    {"function case", [&] { formatter.SetCapitalizationFunctions(1); }, {TSQLEditorFrame::onkFunctions}},
    {"procedure names", [&] { options.SetCompletionProposalAddProcedureNames(true); }, {TSQLEditorFrame::onkProcedures}},
    {"package case", [&] { formatter.SetCapitalizationPackages(0); }, {TSQLEditorFrame::onkPackages}},
    {"table names", [&] { options.SetCompletionProposalAddTableNames(true); },
     {TSQLEditorFrame::onkSystemTables, TSQLEditorFrame::onkTables}},
    {"system table case", [&] { formatter.SetCapitalizationSystemTables(0); }, {TSQLEditorFrame::onkSystemTables}},
    {"table case", [&] { formatter.SetCapitalizationTables(1); }, {TSQLEditorFrame::onkTables}},
    {"view names", [&] { options.SetCompletionProposalAddViewNames(true); }, {TSQLEditorFrame::onkViews}},
    {"view case", [&] { formatter.SetCapitalizationViews(2); }, {TSQLEditorFrame::onkViews}},
  };
  for (const auto& c : cases)
    for (const bool fb3 : {true, false})
    {
      // The containers outlive the loops; without this reset the options of earlier rows would
      // stay on and add their kinds to the answer.
      NoNamesNeeded(options, formatter);
      c.Turn();
      // Walks the enumeration as integers, so onkColumns has to stay its first kind and onkViews
      // its last, without gaps; a kind added outside that range would not be tested.
      for (int kind = TSQLEditorFrame::onkColumns; kind <= TSQLEditorFrame::onkViews; ++kind)
      {
        bool expected = std::find(c.Needed.begin(), c.Needed.end(), TKind(kind)) != c.Needed.end();
        // For "function case" with fb3 false this turns the single expected true into false, so no
        // kind at all is needed.
        if (!fb3 && (kind == TSQLEditorFrame::onkFunctions || kind == TSQLEditorFrame::onkPackages))
          expected = false;
        EXPECT_EQ(TSQLEditorFrame::ObjectNamesNeeded(TKind(kind), options, formatter, fb3), expected)
          << c.Case << ", kind " << kind << ", Firebird 3: " << fb3;
      }
    }
}

TEST_F(SQLEditorObjectsTest, LoadObjectNamesFillsTheNeededListsWithNamesAndDescriptions)
{
  TSQLEditorFrame& frame = Frame();
  EXPECT_TRUE(frame.FTableNames.contains(QStringLiteral("CUSTOMER;Table")));
  EXPECT_TRUE(frame.FTableNames.contains(QStringLiteral("Order;Table")));
  EXPECT_TRUE(frame.FViewNames.contains(QStringLiteral("V_CUSTOMER;View")));
  EXPECT_TRUE(frame.FColumnNames.contains(QStringLiteral("ID;Column in table CUSTOMER")));
  EXPECT_TRUE(frame.FColumnNames.contains(QStringLiteral("NAME;Column in view V_CUSTOMER")));
  EXPECT_TRUE(frame.FProcedureNames.contains(QStringLiteral("P_PARAMETERS;Procedure")));
  EXPECT_TRUE(frame.FFunctionNames.contains(QStringLiteral("F_DOUBLE;Function")));
  EXPECT_TRUE(frame.FPackageNames.contains(QStringLiteral("PK_TOOLS;Package")));
  EXPECT_TRUE(frame.FDomainNames.contains(QStringLiteral("D_CODE;Domain")));
  EXPECT_TRUE(frame.FSystemTableNames.contains(QStringLiteral("RDB$DATABASE;System table")));
  // The count leaves out views and system relations, so an equal size shows that no table is
  // missing and that none of those slipped in.
  EXPECT_EQ(frame.FTableNames.size(), Count(QStringLiteral(
    "select count(*) from rdb$relations where rdb$view_blr is null and coalesce(rdb$system_flag, 0) = 0")));
  // Sorting a copy and comparing checks the order of the whole "name;description" strings, not of
  // the names alone.
  QStringList sorted = frame.FColumnNames;
  sorted.sort();
  EXPECT_EQ(frame.FColumnNames, sorted);

  // Nothing needed: every list is emptied and stays so.
  NoNamesNeeded(*OptionsContainer(), *SQLFormatterOptionsContainer());
  // The lists are still full from the first load, so this also shows that loading replaces their
  // content and does not append to it.
  frame.LoadObjectNames();
  EXPECT_TRUE(AllNames(frame).isEmpty());

  // Names a client can only have from Firebird 3 on are read when needed.
  SQLFormatterOptionsContainer()->SetCapitalizationPackages(0);
  frame.LoadObjectNames();
  EXPECT_EQ(AllNames(frame), frame.FPackageNames);
  EXPECT_TRUE(frame.FPackageNames.contains(QStringLiteral("PK_TOOLS;Package")));
}

TEST_F(SQLEditorObjectsTest, TheFormatterGetsTheBareNamesOfTheLists)
{
  TSQLEditorFrame& frame = Frame();
  // Names set by hand make the result independent of the database. "EMP;Table" must reach the
  // formatter as EMP; if the description went along, "Table" could turn up in the output.
  frame.FTableNames = {QStringLiteral("EMP;Table")};
  frame.FColumnNames = {QStringLiteral("ENAME;Column in table EMP")};
  SQLFormatterOptionsContainer()->SetCapitalizationTables(0);
  SQLFormatterOptionsContainer()->SetCapitalizationColumns(0);
  SQLFormatterOptionsContainer()->SetCapitalizationKeywords(0);
  const QString formatted = frame.FormatEditorSQL(QStringLiteral("select ename from emp"));
  EXPECT_TRUE(formatted.contains(QStringLiteral("ENAME"))) << formatted.toStdString();
  EXPECT_TRUE(formatted.contains(QStringLiteral("EMP"))) << formatted.toStdString();
  EXPECT_FALSE(formatted.contains(QStringLiteral("Table"))) << formatted.toStdString();

  // The same text without the names keeps them as typed.
  frame.FTableNames.clear();
  // The capitalisation options stay as they were, so the different result can come from the
  // emptied lists alone.
  frame.FColumnNames.clear();
  const QString plain = frame.FormatEditorSQL(QStringLiteral("select ename from emp"));
  EXPECT_TRUE(plain.contains(QStringLiteral("ename"))) << plain.toStdString();
  EXPECT_TRUE(plain.contains(QStringLiteral("emp"))) << plain.toStdString();
}

TEST_F(SQLEditorObjectsTest, FormatReformatsTheWholeTextAsOneUndoStep)
{
  TSQLEditorFrame& frame = Frame();
  SQLEditor::TRodizizi& editor = Editor();
  const QString text = QStringLiteral("select id, name   \nfrom customer where id=1");
  editor.SetText(text);
  // Part of the text selected, the caret in it.
  editor.SetTextPositionAndSelection({8, 1}, {3, 0}, {8, 1});
  ASSERT_TRUE(editor.SelectionAvailable());
  const TRodiziziTextPosition caret = editor.TextPosition();
  SavePicture(FHost, QStringLiteral("sqleditor-before-format.png"));

  frame.ActionFormatSQL->Execute();
  QString expected = frame.FormatEditorSQL(text);
  // The editor drops blanks at line ends while FormatEditorSQL may return them, so the expected
  // lines are trimmed too. Splitting at either line ending keeps the comparison independent of the
  // one in use.
  QStringList lines = expected.split(QRegularExpression(QStringLiteral("\r\n|\n")));
  for (QString& line : lines)
    while (line.endsWith(QLatin1Char(' ')))
      line.chop(1);
  EXPECT_EQ(editor.Text().split(QRegularExpression(QStringLiteral("\r\n|\n"))), lines);
  EXPECT_NE(editor.Text(), text);
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{1, 0}));
  EXPECT_FALSE(editor.SelectionAvailable());
  EXPECT_TRUE(frame.GetActiveEditorTab()->Caption().endsWith(QLatin1Char('~')));
  SavePicture(FHost, QStringLiteral("sqleditor-after-format.png"));

  // A single undo has to bring back both text and caret; had Format recorded several steps, an
  // intermediate text would show here.
  editor.DoUndo();
  EXPECT_EQ(editor.Text(), text);
  EXPECT_EQ(editor.TextPosition(), caret);
  editor.DoRedo();
  EXPECT_EQ(editor.Text().split(QRegularExpression(QStringLiteral("\r\n|\n"))), lines);
}

TEST_F(SQLEditorObjectsTest, FormattingAnEmptyEditorLeavesAValidUndoableState)
{
  TSQLEditorFrame& frame = Frame();
  SQLEditor::TRodizizi& editor = Editor();
  frame.ActionFormatSQL->Execute();
  EXPECT_TRUE(editor.Text().trimmed().isEmpty());
  EXPECT_EQ(editor.TextPosition(), (TRodiziziTextPosition{1, 0}));
  // Undo right after formatting nothing must leave a usable position: text inserted next has to
  // stand alone, without a leftover line break or blank.
  editor.DoUndo();
  editor.InsertText(QStringLiteral("select 1 from rdb$database"));
  EXPECT_EQ(editor.Text(), QStringLiteral("select 1 from rdb$database"));
}

TEST_F(SQLEditorObjectsTest, AMegabyteOfTextFormatsWithoutHarm)
{
  TSQLEditorFrame& frame = Frame();
  QString text;
  // One line has 68 characters, so the loop stops after 15421 statements. The semicolon inside
  // 'x;y' must not be mistaken for the end of a statement.
  while (text.size() < 1024 * 1024)
    text += QStringLiteral("select c.id, c.name from customer c where c.id = 1 and 'x;y' <> '';\n");
  Editor().SetText(text);
  // Read back from the editor, so that the comparison after the undo does not depend on how the
  // editor represents line ends.
  const QString before = Editor().Text();
  frame.ActionFormatSQL->Execute();
  EXPECT_GT(Editor().Lines()->Count(), 10000);
  Editor().DoUndo();
  EXPECT_EQ(Editor().Text(), before);
}

// The blanks at the end of a line inside a string literal or a quoted name belong to
// it: Format trims the other lines only, and the literal reads as it did.
TEST_F(SQLEditorObjectsTest, FormatKeepsTheBlanksThatEndALineInsideALiteral)
{
  TSQLEditorFrame& frame = Frame();
  // Blanks end lines in two places outside quotes, after id and after customer, and in three
  // inside: two literals, one of them with a tab, and a quoted alias.
  const QString text = QStringLiteral("select 'first   \nsecond  ' as \"Two  \nlines\", id   \nfrom customer   \n"
                                      "where 'a\t\nb' <> ''");
  Editor().SetText(text);
  frame.ActionFormatSQL->Execute();
  // Carriage returns go first, because the expected pieces below contain a bare line feed.
  const QString formatted = Editor().Text().remove(u'\r');
  EXPECT_TRUE(formatted.contains(QStringLiteral("'first   \nsecond  '"))) << formatted.toStdString();
  EXPECT_TRUE(formatted.contains(QStringLiteral("\"Two  \nlines\""))) << formatted.toStdString();
  EXPECT_TRUE(formatted.contains(QStringLiteral("'a\t\nb'"))) << formatted.toStdString();
  // The lines that open a quoted piece end inside it and keep their blanks, so they are skipped;
  // the remaining ones must end without a space or tab.
  for (const QString& line : formatted.split(u'\n'))
    if (!line.contains(QStringLiteral("'first")) && !line.contains(QStringLiteral("\"Two")) &&
        !line.contains(QStringLiteral("'a")))
    {
      EXPECT_FALSE(line.endsWith(u' ') || line.endsWith(u'\t')) << line.toStdString();
    }
}
