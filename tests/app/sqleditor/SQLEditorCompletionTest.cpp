/*
 * Exercises what the SQL editor's completion offers: parameters after a routine's parenthesis,
 * columns after an alias, and the general lists of names. All but the last two tests go through
 * Propose, which calls the editor's completion handler directly and returns the filled list with
 * the options the handler set. Expected columns are read from the database's system tables by
 * SQLEditorCompletionTestColumns and so follow the fixture's schema. The alias options sit in the
 * shared options container and must be set before the Propose call they are meant for.
 */
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "tests/app/sqleditor/CompletionPopup.h"
#include "tests/app/sqleditor/SQLEditorObjectsFixture.h"
#include "tests/support/LocaleScope.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QLabel>
#include <QPainter>
#include <QRegularExpression>

namespace {

// Params holds a pointer to Items, so the two have to stay together at one address. Propose
// therefore creates the object on the heap and hands over the pointer; a copy would still point to
// the Items of the first object.
struct TProposal
{
  TRodiziziCompletionProposalItems Items;
  TCompletionProposalParams Params;

  // Goes through the items in the same order as Descriptions, so an index into one result fits the
  // other.
  QStringList Keywords() const
  {
    QStringList keywords;
    for (int i = 0; i < Items.Count(); ++i)
      keywords.append(Items.Items(i).Keyword);
    return keywords;
  }
  QStringList Descriptions() const
  {
    QStringList descriptions;
    for (int i = 0; i < Items.Count(); ++i)
      descriptions.append(Items.Items(i).Description);
    return descriptions;
  }
};

} // namespace

class SQLEditorCompletionTest : public SQLEditorObjectsTest
{
protected:
  // The list asked for as the editor asks: with the text, the word before the caret and
  // the character before it.
  // The caret stands at ACaret of the text, at its end when negative.
  std::unique_ptr<TProposal> Propose(const QString& AText, const QString& ALastWord, const QString& APrevious,
                                     bool ATriggered = false, int ACaret = -1)
  {
    auto proposal = std::make_unique<TProposal>();
    Editor().SetText(AText);
    // The index counts over the whole text, line breaks included, and belongs to the text just
    // set; hence the order of these two calls.
    Editor().SetCaretIndex(ACaret < 0 ? int(AText.size()) : ACaret);
    proposal->Params.Items = &proposal->Items;
    // The word and the character are taken from the caller, not worked out from the text, so a
    // test must pass what really stands before its caret.
    proposal->Params.LastWord = ALastWord;
    proposal->Params.PreviousCharAtCursor = APrevious;
    proposal->Params.Options.Triggered = ATriggered;
    // Starts as true so that a test can see the handler switch it off for lists that come in an
    // order of their own.
    proposal->Params.Options.SortByKeyword = true;
    Editor().OnCompletionProposalExecute(&Editor(), proposal->Params);
    return proposal;
  }
};

TEST_F(SQLEditorCompletionTest, AParenthesisAfterAProcedureListsItsInputParametersInOrder)
{
  // Collects the messages of the whole test, since parameter mode has to stay silent even when its
  // query fails.
  TMessageCapture boxes;
  const auto proposal = Propose(QStringLiteral("EXECUTE PROCEDURE p_parameters("), QStringLiteral("p_parameters"),
                                QStringLiteral("("));
  EXPECT_EQ(proposal->Keywords(), (QStringList{"A", "C", "D", "E", "F", "G", "H"}));
  // Index 0 is the type of A and index 4 that of F, the fifth name. value() gives an empty string
  // if the list is shorter, so a failure shows up as a plain mismatch.
  EXPECT_EQ(proposal->Descriptions().value(0), QStringLiteral("INTEGER"));
  EXPECT_EQ(proposal->Descriptions().value(4), QStringLiteral("VARCHAR(10)"));
  EXPECT_TRUE(proposal->Params.Options.CodeInsight);
  EXPECT_TRUE(proposal->Params.Options.ShowDescription);
  EXPECT_FALSE(proposal->Params.Options.SortByKeyword);
  EXPECT_FALSE(proposal->Params.Options.ParseItemsFromText);
  // The general lists have "()[]. " here. A blank or a point is common inside the arguments, so
  // neither is among the characters for a parameter list.
  EXPECT_EQ(Editor().CompletionProposal()->CloseChars(), QStringLiteral(")"));

  // A function's named arguments come the same way.
  const auto function = Propose(QStringLiteral("SELECT F_DOUBLE("), QStringLiteral("F_DOUBLE"), QStringLiteral("("));
  EXPECT_FALSE(function->Keywords().isEmpty());

  // An unknown name, and a name that breaks the query, list nothing and say nothing.
  for (const QString& name : {QStringLiteral("NO_SUCH_ROUTINE"), QStringLiteral("X'; --\"")})
    EXPECT_TRUE(Propose(name + QLatin1Char('('), name, QStringLiteral("("))->Keywords().isEmpty());
  EXPECT_TRUE(boxes.Messages().empty());
  // A database that is gone fails the query.
  FConnection->Disconnect();
  // No database can be opened at this path. The test does not put the connection right again, so
  // this part has to stay last.
  FConnection->SetDatabase(QStringLiteral("/nonexistent/gone.fdb"));
  EXPECT_TRUE(Propose(QStringLiteral("P_PARAMETERS("), QStringLiteral("P_PARAMETERS"), QStringLiteral("("))->Keywords().isEmpty());
  EXPECT_TRUE(boxes.Messages().empty());
}

TEST_F(SQLEditorCompletionTest, AParenthesisAfterAQuotedRoutineNameListsItsParameters)
{
  Execute(QStringLiteral("CREATE PROCEDURE \"my proc\" (\"First\" INTEGER, B VARCHAR(5)) AS BEGIN END"));
  const QStringList expected = {QStringLiteral("FIRST"), QStringLiteral("B")};
  // The editor's last word is the part of the name before the parenthesis.
  for (const char* text : {"execute procedure \"my proc\"(", "execute procedure \"my proc\" ("})
    EXPECT_EQ(Propose(QLatin1String(text), QStringLiteral("proc"), QStringLiteral("("))->Keywords(), expected) << text;
  // The loop checks with EXPECT, not ASSERT, so a failed case does not skip this clean-up.
  Execute(QStringLiteral("DROP PROCEDURE \"my proc\""));
}

// The columns of a relation of the fixture as the list shows them, by name: in the case
// asked for (lower case by default), or in double quotes as stored when the name cannot
// be written bare.
QString SQLEditorCompletionTestQuoted(const QString& AName)
{
  // Capitals first, then capitals, digits, underscore or dollar: ID and RDB$DATABASE pass,
  // FirstName and a name with a blank do not. Reserved words are not looked at, so BOOLEAN passes
  // and is expected without quotes.
  static const QRegularExpression bare(QStringLiteral("^[A-Z][A-Z0-9_$]*$"));
  if (bare.match(AName).hasMatch())
    return AName;
  return QLatin1Char('"') + QString(AName).replace(QLatin1String("\""), QLatin1String("\"\"")) + QLatin1Char('"');
}

QStringList SQLEditorCompletionTestColumns(TIBCConnection& AConnection, const QString& ARelation, bool AUpper = false)
{
  QStringList names;
  TIBCQuery query(&AConnection);
  // Firebird pads the names in its system tables with blanks, hence the trim. ARelation is
  // compared as stored, so a name created without quotes must be given in upper case.
  query.SetSQL(QStringLiteral("select trim(rdb$field_name) from rdb$relation_fields "
                              "where rdb$relation_name = :r order by rdb$field_name"));
  query.ParamByName(QStringLiteral("r")).SetAsString(ARelation);
  query.Open();
  for (; !query.Eof(); query.Next())
  {
    const QString name = query.Fields(0).AsString();
    const QString quoted = SQLEditorCompletionTestQuoted(name);
    // A name that quoting changed stays as stored, whatever AUpper says: FirstName gives
    // "FirstName" in quotes both ways. A bare name is upper case already, so ID comes back as it
    // is with AUpper and as "id" without.
    names.append(quoted != name || AUpper ? quoted : name.toLower());
  }
  return names;
}

TEST_F(SQLEditorCompletionTest, AnAliasIsLookedUpInTheStatementAtTheCaretFirst)
{
  const QStringList customer = SQLEditorCompletionTestColumns(*FConnection, QStringLiteral("CUSTOMER"));
  const QStringList item = SQLEditorCompletionTestColumns(*FConnection, QStringLiteral("ITEM"));
  // A misspelt relation gives an empty list, not an error, and an equally empty proposal would
  // then pass.
  ASSERT_FALSE(customer.isEmpty());
  ASSERT_FALSE(item.isEmpty());
  // The alias c stands for customer in the first statement, for item in the second and for nothing
  // in the third. The semicolons in the second one's strings and comment must not end it, and its
  // alias is declared behind the caret.
  const QString script = QStringLiteral("select * from customer c where c.ID = 1;\n"
                                        "select c. from item c where 'a;b' = ';' /* ; */;\n"
                                        "select c.");
  // Adding 2 steps over "c." and puts the caret right behind the point.
  const int inSecond = int(script.indexOf(QStringLiteral("c. from item")) + 2);
  const int inFirst = int(script.indexOf(QStringLiteral("c.ID")) + 2);
  EXPECT_EQ(Propose(script, QStringLiteral("c"), QStringLiteral("."), false, inSecond)->Keywords(), item);
  EXPECT_EQ(Propose(script, QStringLiteral("c"), QStringLiteral("."), false, inFirst)->Keywords(), customer);
  // A statement that names no relation for the alias takes the first one of the text.
  EXPECT_EQ(Propose(script, QStringLiteral("c"), QStringLiteral("."))->Keywords(), customer);
  // Without aliases the last relation of the caret's statement gives the columns.
  OptionsContainer()->SetCompletionProposalAliasEnabled(false);
  // The general name lists follow the columns here, so only the leading part is compared.
  EXPECT_EQ(Propose(script, QStringLiteral("c"), QStringLiteral("."), false, inFirst)->Keywords().mid(0, customer.size()),
            customer);
}

TEST_F(SQLEditorCompletionTest, QuotedRelationNamesGiveTheirColumns)
{
  Execute(QString::fromUtf8("CREATE TABLE \"Заказ\" (\"Сумма\" INTEGER, \"Дата\" DATE)"));
  // Reads the names again after the CREATE TABLE, so that the frame knows the new table.
  Frame().LoadObjectNames();
  // 0 lists bare names in upper case, which is why the expected columns are asked for with AUpper
  // true.
  OptionsContainer()->SetCompletionProposalAliasCase(0);
  const struct
  {
    const char* Text;
    // In the order of the names: "Дата" comes before "Сумма", although the table declares them the
    // other way round.
    QStringList Columns;
  } cases[] = {
    {"select * from \"Order\" o where o.", SQLEditorCompletionTestColumns(*FConnection, QStringLiteral("Order"), true)},
    {"select * from \"Order\" as O where o.", SQLEditorCompletionTestColumns(*FConnection, QStringLiteral("Order"), true)},
    {"select * from \"Заказ\" z where z.", {QString::fromUtf8("\"Дата\""), QString::fromUtf8("\"Сумма\"")}},
    // Unquoted, a name is upper case: ORDER is no table of the fixture.
    {"select * from \"ORDER\" o where o.", {}},
  };
  for (const auto& c : cases)
  {
    const QStringList& expected = c.Columns;
    // The last word of the text without its point: "... where z." gives "z".
    const QString alias = QString::fromUtf8(c.Text).section(QLatin1Char(' '), -1).chopped(1);
    EXPECT_EQ(Propose(QString::fromUtf8(c.Text), alias, QStringLiteral("."))->Keywords(), expected) << c.Text;
  }
  Execute(QString::fromUtf8("DROP TABLE \"Заказ\""));
}

TEST_F(SQLEditorCompletionTest, AnAliasFindsItsRelationOnTheSameLineOnly)
{
  // "FirstName" can only be written quoted; the other names come lower-cased.
  const QStringList columns = SQLEditorCompletionTestColumns(*FConnection, QStringLiteral("CUSTOMER"));
  // Makes sure that the expected list has a name in quotes; otherwise the cases below would not
  // show that quoting works.
  ASSERT_TRUE(columns.contains(QStringLiteral("\"FirstName\"")));
  ASSERT_FALSE(columns.isEmpty());
  const struct
  {
    const char* Text;
    // False also where a line break or a comment stands between relation and alias, while a second
    // blank between them does no harm.
    bool Found;
  } cases[] = {
    {"SELECT * FROM CUSTOMER E WHERE E.", true},
    {"select * from customer as e where e.", true},
    {"SELECT * FROM CUSTOMER AS  E WHERE E.", true},
    {"SELECT * FROM CUSTOMER\nE WHERE E.", false},
    {"SELECT * FROM CUSTOMER /* x */ E WHERE E.", false},
    {"SELECT * FROM ITEM I, CUSTOMER E WHERE E.", true},
    {"SELECT * FROM NO_TABLE E WHERE E.", false},
    {"E.", false},
  };
  for (const auto& c : cases)
  {
    // The word is "e" even where the text writes "E", so those hits also show that case is
    // ignored.
    const auto proposal = Propose(QLatin1String(c.Text), QStringLiteral("e"), QStringLiteral("."));
    EXPECT_EQ(proposal->Keywords(), c.Found ? columns : QStringList()) << c.Text;
    EXPECT_FALSE(proposal->Params.Options.ParseItemsFromText) << c.Text;
    EXPECT_FALSE(proposal->Params.Options.AddHighlighterKeywords) << c.Text;
    // Columns that were found arrive in their final order, so sorting is off. Where nothing was
    // found the option still has the true that Propose gave it.
    EXPECT_EQ(proposal->Params.Options.SortByKeyword, !c.Found) << c.Text;
  }

  // Upper case, by position, with types.
  OptionsContainer()->SetCompletionProposalAliasCase(0);
  // By position ID leads, whereas by name "boolean" would come first.
  OptionsContainer()->SetCompletionProposalAliasSortBy(1);
  OptionsContainer()->SetCompletionProposalAliasShowFieldType(true);
  // The character before the caret is left empty and ATriggered is true, so the alias list has to
  // come without being told of the point.
  const auto typed = Propose(QStringLiteral("SELECT * FROM CUSTOMER E WHERE E."), QStringLiteral("E"), QString(), true);
  EXPECT_EQ(typed->Keywords().value(0), QStringLiteral("ID"));
  EXPECT_EQ(typed->Descriptions().value(0), QStringLiteral("INTEGER"));
  EXPECT_TRUE(typed->Params.Options.ShowDescription);
}

// A Turkish locale cases i as İ and I as ı; names are SQL identifiers, cased alike in
// every locale.
TEST_F(SQLEditorCompletionTest, NamesAreListedAndLookedUpAlikeInATurkishLocale)
{
  // Joins the lists for the three alias cases and one parameter list into a single result, so one
  // comparison covers them all.
  const auto lists = [this] {
    QStringList result;
    for (const int aliasCase : {0, 1, 2})
    {
      OptionsContainer()->SetCompletionProposalAliasCase(aliasCase);
      result += Propose(QStringLiteral("SELECT * FROM CUSTOMER E WHERE E."), QStringLiteral("E"), QStringLiteral("."))->Keywords();
    }
    result += Propose(QStringLiteral("SELECT f_deterministic("), QStringLiteral("f_deterministic"), QStringLiteral("("))->Keywords();
    return result;
  };
  const QStringList everywhere = lists();
  // "id" and "Id" hold the very letter that Turkish cases differently. Without them in the list,
  // the comparison below would prove nothing.
  ASSERT_TRUE(everywhere.contains(QStringLiteral("id")));
  ASSERT_TRUE(everywhere.contains(QStringLiteral("Id")));
  ASSERT_TRUE(everywhere.endsWith(QStringLiteral("Y")));
  // Stays in force until the test ends, so the list to compare with has to be made before this
  // line.
  const TLocaleScope turkish(QStringLiteral("tr_TR"));
  EXPECT_EQ(lists(), everywhere);
}

TEST_F(SQLEditorCompletionTest, WithoutAliasesTheLastRelationsColumnsComeWithEveryList)
{
  OptionsContainer()->SetCompletionProposalAliasEnabled(false);
  TSQLEditorFrame& frame = Frame();
  // CUSTOMER counts here as the last relation of the text, not because its alias is E.
  const auto proposal = Propose(QStringLiteral("SELECT * FROM ITEM I, CUSTOMER E WHERE E."), QStringLiteral("E"),
                                QStringLiteral("."));
  const QStringList keywords = proposal->Keywords();
  const int columns = Count(QStringLiteral("select count(*) from rdb$relation_fields where rdb$relation_name = 'CUSTOMER'"));
  // The columns of CUSTOMER plus seven lists of the frame. A further list offered by the handler
  // must be added here as well, or the total no longer fits.
  const int lists = int(frame.FColumnNames.size() + frame.FTableNames.size() + frame.FSystemTableNames.size() +
                        frame.FViewNames.size() + frame.FFunctionNames.size() + frame.FProcedureNames.size() +
                        frame.FPackageNames.size());
  ASSERT_EQ(keywords.size(), columns + lists);
  EXPECT_EQ(keywords.value(0), QStringLiteral("boolean"));  // the columns of CUSTOMER first, by name
  // FColumnNames comes right after the columns of CUSTOMER. Its entries hold several parts divided
  // by semicolons, and the name is the first.
  EXPECT_EQ(keywords.value(columns), SQLEditorCompletionTestQuoted(frame.FColumnNames.value(0).section(QLatin1Char(';'), 0, 0)));
  // Names that only work quoted are offered quoted.
  EXPECT_TRUE(keywords.contains(QStringLiteral("CUSTOMER")));
  EXPECT_TRUE(keywords.contains(QStringLiteral("\"Order\"")));
  EXPECT_FALSE(keywords.contains(QStringLiteral("Order")));
  EXPECT_TRUE(keywords.contains(QStringLiteral("\"has blank\"")));
  EXPECT_TRUE(proposal->Descriptions().contains(QStringLiteral("Table")));
  EXPECT_TRUE(proposal->Descriptions().contains(QStringLiteral("Package")));
  EXPECT_EQ(Editor().CompletionProposal()->CloseChars(), QStringLiteral("()[]. "));

  // An empty text looks at no token; the lists alone.
  EXPECT_EQ(Propose(QString(), QString(), QString())->Keywords().size(), lists);
}

TEST_F(SQLEditorCompletionTest, AFailingColumnsQueryIsShownOutsideParameterMode)
{
  // Called for its effect alone, while the connection still works; the database is out of reach
  // from the next lines on.
  Frame();
  FConnection->Disconnect();
  FConnection->SetDatabase(QStringLiteral("/nonexistent/gone.fdb"));
  // Starts after the disconnect, so it counts the messages of the completion alone. The same
  // failure after a parenthesis shows none.
  TMessageCapture boxes;
  Propose(QStringLiteral("SELECT * FROM CUSTOMER E WHERE E."), QStringLiteral("E"), QStringLiteral("."));
  EXPECT_EQ(boxes.Messages().size(), 1u);
}

TEST_F(SQLEditorCompletionTest, TheEditorOpensTheAliasListAndMarksRoutineNames)
{
  SQLEditor::TRodizizi& editor = Editor();
  editor.SetText(QStringLiteral("SELECT * FROM CUSTOMER E WHERE E."));
  // The text has 33 characters and columns count from 1, so 34 stands behind the final point;
  // lines count from 0.
  editor.SetTextPosition({34, 0});
  editor.setFocus();
  // Takes the editor's own way, unlike Propose: the word and the character before the caret now
  // come from the editor itself.
  editor.DoCompletionProposal(false);
  QApplication::processEvents();
  TRodiziziCompletionProposalPopupWindow* popup = ShownCompletionPopup();
  ASSERT_NE(popup, nullptr);
  EXPECT_TRUE(popup->Items().Count() > 0);
  EXPECT_EQ(popup->Items().Items(0).Keyword, QStringLiteral("boolean"));
  // The list is a window of its own and missing from the host's rendering, so it is grabbed
  // separately and painted over the picture at its place on the screen.
  QPixmap picture(FHost.size().width(), FHost.size().height());
  FHost.render(&picture);
  QPainter painter(&picture);
  painter.drawPixmap(FHost.mapFromGlobal(popup->pos()), popup->grab());
  painter.end();
  SavePicture(picture.toImage(), QStringLiteral("sqleditor-alias-completion.png"));
  editor.CloseCompletionProposal();

  TStringList keywords;
  // Asks the handler directly for the extra words to highlight: routines belong to them, tables do
  // not.
  editor.OnAdditionalKeywords(&editor, QStringLiteral("SQL"), &keywords);
  QStringList words;
  for (int i = 0; i < keywords.Count(); ++i)
    words.append(keywords.Strings(i));
  EXPECT_TRUE(words.contains(QStringLiteral("F_DOUBLE")));
  EXPECT_TRUE(words.contains(QStringLiteral("P_PARAMETERS")));
  EXPECT_FALSE(words.contains(QStringLiteral("CUSTOMER")));
}

TEST_F(SQLEditorCompletionTest, TheCaretPanelShowsLineColumnAndSelectionLength)
{
  SQLEditor::TRodizizi& editor = Editor();
  QStringList lines;
  for (int i = 0; i < 14; ++i)
    lines.append(QStringLiteral("select something from somewhere"));
  editor.SetText(lines.join(QLatin1Char('\n')));
  editor.setFocus();
  // Nine steps to the left from column 14 end at column 5 with 9 characters selected. Line index
  // 11 is shown as 12, as the panel counts lines from 1, which makes "12: 5 [9]".
  editor.SetTextPosition({14, 11});
  for (int i = 0; i < 9; ++i)
    QTest::keyClick(&editor, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(editor.StatusPanelCursor()->text(), QStringLiteral("12: 5 [9]"));
}
