/*
 * Checks a data-aware editor against a Firebird database: typing opens an edit on the data set,
 * Post or a change of focus carries the text into the record, and Escape brings the stored text
 * back. The fixture starts each test on the first of two committed rows, with both editors bound
 * to one data source and so to one edit state. Results are read either from the query's current
 * record or, after Post and Commit, through a second connection that sees just what was committed.
 */
#include "tests/platform/FirebirdTestConnection.h"
#include "tests/rodizizi/control/EditorFixture.h"

#include "platform/DataSource.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.DBRodizizi.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <gtest/gtest.h>

namespace {

// A query over a table with a VARCHAR and a text BLOB on its own transaction, and a
// shown window with an editor for each of the two fields.
class DBRodiziziTest : public TFirebirdDatabaseTest
{
protected:
  void SetUp() override
  {
    TFirebirdDatabaseTest::SetUp();
    Connection = OpenEmbedded(Database());
    // Table and rows are committed on their own first, because the transaction that the query gets
    // below would not see uncommitted work of another.
    ExecuteCommitted(*Connection, QStringLiteral("create table t (id integer not null primary key, name varchar(40), "
                                                 "note blob sub_type 1)"));
    // ascii_char(10) puts a line feed into the value, so this note loads as two lines.
    ExecuteCommitted(*Connection, QStringLiteral("insert into t values (1, 'first', 'line one' || ascii_char(10) || 'line two')"));
    ExecuteCommitted(*Connection, QStringLiteral("insert into t values (2, 'second', null)"));
    Transaction = std::make_unique<TIBCTransaction>(Connection.get());
    Query = std::make_unique<TIBCQuery>(Connection.get());
    Query->SetTransaction(Transaction.get());
    Query->SetSQL(QStringLiteral("select id, name, note from t order by id"));
    Query->Open();
    Source = std::make_unique<TDataSource>(Query.get());

    Window.resize(500, 300);
    Name = new Rodizizi::TDBRodizizi(&Window);
    Name->setGeometry(0, 0, 500, 60);
    Note = new Rodizizi::TDBRodizizi(&Window);
    Note->setGeometry(0, 60, 500, 200);
    Other = new QLineEdit(&Window);
    Other->setGeometry(0, 260, 500, 40);
    Window.show();
    (void)QTest::qWaitForWindowExposed(&Window);
    // Hooked up before the editors are bound, so that the load caused by binding the field is
    // counted.
    Name->OnLoadData = [this](TCustomRodizizi*) { ++Loads; };
    for (auto [editor, field] : {std::pair{Name, "NAME"}, std::pair{Note, "NOTE"}})
    {
      editor->SetDataSource(Source.get());
      editor->SetDataField(QString::fromLatin1(field));
    }
  }

  void TearDown() override
  {
    // Goes from user to used: editors, source, query, transaction, connection. Deleting a child
    // widget takes it out of Window, which therefore does not delete it again; Other is left to
    // Window.
    delete Name;
    delete Note;
    Source.reset();
    Query.reset();
    Transaction.reset();
    Connection.reset();
    TFirebirdDatabaseTest::TearDown();
  }

  // Reads through a new connection, so an edit that was posted but not committed would not show up
  // here.
  QString Committed(const QString& ASQL)
  {
    auto other = OpenEmbedded(Database());
    return QueryText(*other, ASQL);
  }

  // Sends characters straight to the command processor, so no key events and no focus are needed.
  static void Type(TCustomRodizizi& AEditor, const QString& AText)
  {
    for (QChar c : AText)
      AEditor.CommandProcessor(TKeyCommands::Char, c, nullptr);
  }

  std::unique_ptr<TIBCConnection> Connection;
  std::unique_ptr<TIBCTransaction> Transaction;
  std::unique_ptr<TIBCQuery> Query;
  std::unique_ptr<TDataSource> Source;
  QWidget Window;
  Rodizizi::TDBRodizizi* Name = nullptr;
  Rodizizi::TDBRodizizi* Note = nullptr;
  QLineEdit* Other = nullptr;
  int Loads = 0;
};

}  // namespace

// Typing starts the edit without losing what is typed; posting writes both fields back
// and what was committed reads back as it was typed.
TEST_F(DBRodiziziTest, EditsPostAndCommitAVarcharAndABlob)
{
  EXPECT_EQ(Name->Text(), QStringLiteral("first"));
  EXPECT_EQ(Note->Lines()->ToStringList(), (QStringList{QStringLiteral("line one"), QStringLiteral("line two")}));
  EXPECT_GE(Loads, 1);

  // Characters count from 1 and lines from 0: this is behind "line" in the second line. The typed
  // blank joins the one already there, hence two blanks before "two" below.
  Note->SetTextPosition({5, 1});
  Type(*Note, QStringLiteral("ä€ "));
  EXPECT_EQ(Query->State(), dsEdit);
  EXPECT_EQ(Note->Lines()->Get(1), QStringLiteral("lineä€  two")) << "the edit's own data change is skipped";
  Name->SetTextPosition({6, 0});
  Type(*Name, QStringLiteral("!"));
  Name->viewport()->repaint();
  Window.grab().save(QStringLiteral("/tmp/rodizizi-dbeditor.png"));

  Query->Post();
  Transaction->Commit();
  EXPECT_EQ(Committed(QStringLiteral("select name from t where id = 1")), QStringLiteral("first!"));
  EXPECT_EQ(Committed(QStringLiteral("select note from t where id = 1")),
            QStringLiteral("line one\nlineä€  two"));

  Query->Next();
  EXPECT_EQ(Name->Text(), QStringLiteral("second"));
  EXPECT_EQ(Note->Text(), QString()) << "a NULL BLOB shows no text";
}

// Escape shows the stored value again; moving away writes the text into the record.
TEST_F(DBRodiziziTest, EscapeRestoresAndLeavingWritesBack)
{
  Name->SetTextPosition({1, 0});
  Type(*Name, QStringLiteral("x"));
  EXPECT_EQ(Name->Text(), QStringLiteral("xfirst"));
  // Escape comes in as character 27 of the Char command.
  Name->CommandProcessor(TKeyCommands::Char, QChar(27), nullptr);
  EXPECT_EQ(Name->Text(), QStringLiteral("first"));

  Name->setFocus();
  QApplication::processEvents();
  // The caret is at the start of the restored text, so this gives "yfirst".
  Type(*Name, QStringLiteral("y"));
  Other->setFocus();
  QApplication::processEvents();
  EXPECT_EQ(Query->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("yfirst"));
  // Cancel drops the value written on leaving, and the editor follows the record back.
  Query->Cancel();
  EXPECT_EQ(Name->Text(), QStringLiteral("first"));
}

// In insert state no skip is armed: the new record's text is what is typed.
TEST_F(DBRodiziziTest, TypingIntoANewRecord)
{
  Query->Append();
  // No editor shows the key, and the column is not null, so it is set by hand before Post.
  Query->FieldByName(QStringLiteral("ID")).SetAsInteger(3);
  Type(*Name, QStringLiteral("third"));
  Type(*Note, QStringLiteral("n"));
  Query->Post();
  Transaction->Commit();
  // In SQL a NULL operand makes the whole concatenation NULL, so this one value proves that both
  // fields were written.
  EXPECT_EQ(Committed(QStringLiteral("select name || '/' || note from t where id = 3")), QStringLiteral("third/n"));
}

// A read-only link or a data set that cannot be edited: changing commands do nothing,
// Copy still copies.
TEST_F(DBRodiziziTest, ReadOnlyLinksAndDataSets)
{
  Name->SetReadOnly(true);
  EXPECT_TRUE(Name->ReadOnly());
  Name->setFocus();
  Type(*Name, QStringLiteral("x"));
  EXPECT_EQ(Name->Text(), QStringLiteral("first"));
  EXPECT_EQ(Query->State(), dsBrowse);
  Name->SetReadOnly(false);
  EXPECT_FALSE(Name->ReadOnly());

  Query->SetReadOnly(true);
  Note->SelectAll();
  // Text that is not in the note, so a paste that got through would show.
  QApplication::clipboard()->setText(QStringLiteral("pasted"));
  Note->CutToClipboard();
  Note->PasteFromClipboard();
  Type(*Note, QStringLiteral("x"));
  EXPECT_EQ(Note->Lines()->ToStringList(), (QStringList{QStringLiteral("line one"), QStringLiteral("line two")}));
  Note->CommandProcessor(TKeyCommands::Copy, QChar(), nullptr);
  EXPECT_EQ(QApplication::clipboard()->text(), Note->Lines()->Text());
  EXPECT_EQ(Query->State(), dsBrowse);
}

TEST_F(DBRodiziziTest, RemovingTheDataSourceClearsIt)
{
  // TearDown resets this pointer again, which does nothing once it is empty.
  Source.reset();
  EXPECT_EQ(Name->DataSource(), nullptr);
  EXPECT_EQ(Name->Field(), nullptr);
  EXPECT_EQ(Name->Text(), QString());
}
