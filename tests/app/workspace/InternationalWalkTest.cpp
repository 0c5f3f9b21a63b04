// A user in Russia, Germany, Japan or Brazil walks the workspace of a database whose file
// lies in a folder named in Russian and whose objects and rows are in many scripts.
#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DataSet.Fields.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Query.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/UserWalk.h"
#include "tests/app/workspace/WorkspaceHost.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"
#include "tests/support/TypeText.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A connection to the database file at APath, as a profile with that character set has it.
std::unique_ptr<TConnection> IntlConnection(const QString& APath, const QString& ACharset = QStringLiteral("UTF8"))
{
  auto connection = std::make_unique<TConnection>();
  connection->SetDatabase(APath);
  connection->SetUsername(QStringLiteral("SYSDBA"));
  connection->Options().Protocol = TIBCProtocol::Local;
  connection->Options().Charset = ACharset;
  // The charset option and the encoding come from the same name, so the two agree. For a name
  // without a known encoding GetCharsetEncoding gives null and UTF-8 takes its place.
  TEncoding* encoding = GetCharsetEncoding(ACharset);
  connection->SetEncoding(encoding ? encoding : TEncoding::UTF8());
  return connection;
}

// Gives the first column of the first row as raw bytes. An empty result gives an empty array,
// which fails a comparison with any non-empty text. Callers cast the column to OCTETS or to a
// binary blob in their SQL, so that no character set conversion comes between what is stored and
// what is compared.
QByteArray Bytes(TConnection& AConnection, const QString& ASQL)
{
  TIBCQuery query(&AConnection);
  query.SetSQL(ASQL);
  query.Open();
  return query.IsEmpty() ? QByteArray() : query.Fields(0).AsBytes();
}

// The tests share one database, made once for the suite, so a test that changes the rows of the
// fixture has to put them back or another test will read the wrong values. The test of WIN1251
// makes a database of its own in the same folder.
class InternationalWalkTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    // QTemporaryDir replaces the XXXXXX with random characters, so two runs never meet in one
    // folder.
    Folder = new QTemporaryDir(TFirebirdTestEnvironment::Folder() + QStringLiteral("/intl-XXXXXX"));
    ASSERT_TRUE(QDir(Folder->path()).mkpath(QStringLiteral("Базы данных")));
    // The path mixes Cyrillic with ü on purpose: Windows-1251 has no ü and Windows-1252 has no
    // Cyrillic, so the path survives only where it is handled as Unicode.
    DatabasePath = Folder->filePath(QStringLiteral("Базы данных/тест ü.fdb"));
    const std::unique_ptr<TConnection> connection = IntlConnection(DatabasePath);
    connection->CreateDatabase();
    // The script is read as UTF-8 and sent over a UTF8 connection. That connection ends with this
    // function, and the tests attach anew through Connect.
    RunFirebirdTestScript(*connection,
                          QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/intl/Fixture.sql"))));
  }
  // Deleting the QTemporaryDir removes the folder with the databases in it; std::exchange has
  // already set the static pointer to null by then.
  static void TearDownTestSuite() { delete std::exchange(Folder, nullptr); }

  // The body runs after the members are constructed, so the settings folder and the data modules
  // are in place before the options are read.
  InternationalWalkTest()
  {
    OptionsContainer()->ReadIniFile();
    // Comes after ReadIniFile, which could otherwise replace the value.
    OptionsContainer()->SetDBObjectsFetchAllEnabled(false);
  }
  // The clean-up is here and not at the end of the tests because an ASSERT leaves a test early,
  // while the destructor still runs. The frames close before the options container is freed, so
  // that they can still read options while closing. The dialog handler is taken away so that an
  // answer set by one test is not given in another.
  ~InternationalWalkTest() override
  {
    SetFileDialogHandler(nullptr);
    Frames.Close();
    FreeOptionsContainer();
  }

  // Each call makes a new attachment. The tests use that to read back through a second connection,
  // which sees only what the first has committed.
  static std::unique_ptr<TConnection> Connect(const QString& ACharset = QStringLiteral("UTF8"))
  {
    auto connection = IntlConnection(DatabasePath, ACharset);
    connection->Connect();
    return connection;
  }

  // The frame belongs to the window in Frames, so the reference is not to be used after
  // Frames.Close().
  TDatabaseTablesFrame& OpenTable(TConnection& AConnection, const QString& AName, const QString& APage)
  {
    TDatabaseTablesFrame& frame = Frames.Make<TDatabaseTablesFrame>(AConnection, AName);
    ShowObjectPage(frame, APage);
    return frame;
  }

  static QTemporaryDir* Folder;
  static QString DatabasePath;
  // Members are constructed in this order and destroyed in reverse: the settings folder comes
  // first and goes last, and the frames go before the data modules.
  TSettingsTestFolder Settings;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  TFrameWindow Frames;
};

QTemporaryDir* InternationalWalkTest::Folder = nullptr;
QString InternationalWalkTest::DatabasePath;

// The index given to Names and the Pos given to Open number the same groups: 0 holds the tables, 1
// the views, 6 the sequences, and so on. The lists are compared first, then objects are opened by
// name and group.
TEST_F(InternationalWalkTest, TheListShowsEveryNameAndEveryObjectOpensWithItsSource)
{
  // Declared before the host, so that it catches boxes from the moment the host starts loading.
  TMessageCapture boxes;
  TWorkspaceHost host(Connect(), QStringLiteral("Тест Größe 顧客"));
  // The comparison includes the order. Here it is that of the code points: Latin names first, then
  // Cyrillic, then Chinese characters.
  EXPECT_EQ(host.Names(0), QStringList({QStringLiteral("Ação Ümlaut"), QStringLiteral("Größe"),
                                         QStringLiteral("Клиенты"), QStringLiteral("顧客")}));
  EXPECT_EQ(host.Names(1), QStringList(QStringLiteral("Вид клиентов")));
  EXPECT_EQ(host.Names(2), QStringList(QStringLiteral("Приветствие")));
  EXPECT_EQ(host.Names(3), QStringList(QStringLiteral("Größer")));
  EXPECT_EQ(host.Names(4), QStringList(QStringLiteral("パッケージ")));
  EXPECT_EQ(host.Names(5), QStringList(QStringLiteral("Тр_Клиенты")));
  EXPECT_EQ(host.Names(6), QStringList(QStringLiteral("Счётчик")));
  EXPECT_EQ(host.Names(7), QStringList(QStringLiteral("Ошибка")));
  EXPECT_EQ(host.Names(8), QStringList(QStringLiteral("Роль")));
  EXPECT_EQ(host.Names(9), QStringList(QStringLiteral("Имя")));
  EXPECT_EQ(host.Names(13), QStringList(QStringLiteral("Без регистра")));
  // Source is a fragment that the object's DDL must contain. Where it can, it reaches past the
  // object's own name to a column, a literal or a referenced table, so that text inside the
  // definition is checked too. The 😀 in the exception's message takes four bytes in UTF-8 and two
  // units in a QString.
  const struct
  {
    const char* Name;
    int Pos;
    const char* Source;
  } objects[] = {
    {"Клиенты", 0, "CREATE TABLE \"Клиенты\""},
    {"Größe", 0, "CREATE TABLE \"Größe\""},
    {"顧客", 0, "REFERENCES \"Клиенты\" (\"Ид\")"},
    {"Ação Ümlaut", 0, "\"Coração\" VARCHAR(10)"},
    {"Вид клиентов", 1, "CREATE VIEW \"Вид клиентов\""},
    {"Приветствие", 2, "'Привет, ' || \"Кому\" || ' «ü»'"},
    {"Größer", 3, "\"Größer\""},
    {"パッケージ", 4, "\"パッケージ\""},
    {"Тр_Клиенты", 5, "NEXT VALUE FOR \"Счётчик\""},
    {"Счётчик", 6, "\"Счётчик\""},
    {"Ошибка", 7, "'Ошибка 😀 Größe 顧客'"},
    {"Роль", 8, "\"Роль\""},
    {"Имя", 9, "CREATE DOMAIN \"Имя\""},
    {"ИДХ_Имя", 10, "ON \"Клиенты\" (\"Имя\")"},
    {"ПК_Клиенты", 11, "\"ПК_Клиенты\""},
    {"Без регистра", 13, "\"Без регистра\""},
  };
  for (const auto& object : objects)
  {
    const QString name = QString::fromUtf8(object.Name);
    TQuickAccessButton* button = host.Open(name, object.Pos);
    // An ASSERT, because the lines below dereference the button.
    ASSERT_NE(button, nullptr) << object.Name;
    EXPECT_EQ(button->text(), name);
    TDatabaseBaseFrame& frame = *button->DatabaseBaseFrame();
    // Visits the visible pages as a user would. PageControlChange is called explicitly after the
    // index is set, so the frame acts on the switch without relying on the page control to report
    // one made from code.
    for (int page = 0; page < frame.PageControl->PageCount(); ++page)
      if (frame.PageControl->Pages(page)->TabVisible())
      {
        frame.PageControl->SetActivePageIndex(page);
        frame.PageControlChange();
        SavePicture(host.Window, QStringLiteral("intl_%1_%2.png").arg(name, frame.PageControl->Pages(page)->Caption()));
      }
    // An object without a visible Source page has only the walk through its pages checked.
    if (frame.TabSheetSource->TabVisible())
    {
      EXPECT_TRUE(frame.RodiziziSource->Text().contains(QString::fromUtf8(object.Source)))
      << object.Name << "\n" << frame.RodiziziSource->Text().toStdString();
    }
  }
  // A message box does not stop the walk; what was caught on the way is reported here.
  for (const TMessageDlgRequest& box : boxes.Messages())
    ADD_FAILURE() << box.Text.toStdString();
}

// The search box of the list filters by any part of a name, in any letter case.
TEST_F(InternationalWalkTest, TheSearchBoxFiltersTheListByNamesInAnyScript)
{
  TWorkspaceHost host(Connect(), QStringLiteral("intl"));
  TDBGridSearchPanel& search = host.Workspace->DBGrid->SearchPanel();
  // The typed texts differ in letter case from the names, or match only part of them: "клиент"
  // finds "Клиенты" and the middle of "Вид клиентов", and "ケー" lies inside "パッケージ". A name that
  // the list holds in two rows, such as ПК_Клиенты, is expected twice.
  const struct
  {
    const char* Typed;
    const char* Expected;
  } cases[] = {
    {"клиент", "Вид клиентов,Клиенты,ПК_Клиенты,ПК_Клиенты,Тр_Клиенты"},
    {"GRÖßE", "Größe,Größer,PK_Größe,PK_Größe"},
    {"AÇÃO", "Ação Ümlaut"},
    {"顧", "ВК_顧客,ВК_顧客,顧客"},
    {"ケー", "パッケージ"},
  };
  for (const auto& c : cases)
  {
    search.Edit().setFocus();
    search.Edit().clear();
    TypeText(&search.Edit(), QString::fromUtf8(c.Typed));
    // The filter is applied by a direct call and pending events are handled before the rows are
    // read, so the result does not depend on timing.
    search.ApplySearchFilter();
    QApplication::processEvents();
    QStringList names;
    TMemTable& table = *host.Workspace->MemTable;
    for (table.First(); !table.Eof(); table.Next())
      names << table.FieldByName(QStringLiteral("NAME")).AsString();
    // Sorting frees the comparison from the grouping of the list. The expected strings are written
    // in the order this sort gives: В before К before П before Т.
    names.sort();
    EXPECT_EQ(names.join(u','), QString::fromUtf8(c.Expected)) << c.Typed;
  }
  SavePicture(host.Window, QStringLiteral("intl_search.png"));
}

// Values typed into the Data page reach the database as the very bytes of their text.
TEST_F(InternationalWalkTest, TheDataPageWritesEveryScriptByteForByte)
{
  // Edits one row through the page, commits, and reads it back through a second attachment as
  // bytes. Comparing bytes shows a change that comparing decoded texts could hide.
  const std::unique_ptr<TConnection> connection = Connect();
  TDataPage& page = OpenTable(*connection, QStringLiteral("Клиенты"), QStringLiteral("Data")).DataPage();
  TIBCQuery& data = page.QueryData();
  ASSERT_TRUE(data.Active());
  SavePicture(Frames.Window, QStringLiteral("intl_data.png"));
  EXPECT_EQ(data.FieldByName(QStringLiteral("Имя")).AsString(), QStringLiteral("Иван 😀"));
  EXPECT_EQ(data.FieldByName(QStringLiteral("顧客 名")).AsString(), QStringLiteral("山田 太郎"));
  // Compared as bytes, so that decoding cannot cover up an altered byte.
  EXPECT_EQ(data.FieldByName(QStringLiteral("Код")).AsBytes(), QByteArray("\xD0\xA1\xE2\x82"));
  // The texts are chosen for what a conversion may damage: emoji held together by joiners, a
  // Chinese character outside the basic plane, which a QString holds as two units, and
  // right-to-left scripts. The e followed by U+0301 must stay two code points: it is stored as
  // three bytes, where a composed é would be two.
  const QString texts[] = {
    QStringLiteral("👨‍👩‍👧 𠮷 e\u0301 ﷺ"),
    QStringLiteral("שלום עולם مرحبا"),
    QStringLiteral("Ärger über Größe"),
  };
  for (const QString& text : texts)
  {
    // Edit works on the row the query stands on, which must be the one with "Ид" = 1, since that
    // row is read back below.
    data.Edit();
    data.FieldByName(QStringLiteral("Имя")).SetAsString(text);
    // The text is doubled so that the two columns hold different values and a mix-up between them
    // would show.
    data.FieldByName(QStringLiteral("Notiz")).SetAsString(text + text);
    page.ActionPost->trigger();
    page.ActionCommit->trigger();
    // The reader attaches only after the commit, so it finds the row as stored and not as the page
    // has it in memory.
    const std::unique_ptr<TConnection> reader = Connect();
    EXPECT_EQ(Bytes(*reader, QStringLiteral("SELECT CAST(\"Имя\" AS VARCHAR(160) CHARACTER SET OCTETS) FROM \"Клиенты\" WHERE \"Ид\" = 1")),
              text.toUtf8());
    EXPECT_EQ(Bytes(*reader, QStringLiteral("SELECT CAST(\"Notiz\" AS BLOB SUB_TYPE BINARY) FROM \"Клиенты\" WHERE \"Ид\" = 1")),
              (text + text).toUtf8());
    // After the commit the page's own query has to be open still, on the same row and with the
    // value just written.
    EXPECT_EQ(data.FieldByName(QStringLiteral("Имя")).AsString(), text);
  }
  // Puts back the fixture's row for the other tests. The combining accent is given as its UTF-8
  // bytes CC 81, which keeps it a character separate from the e before it.
  RunFirebirdTestScript(*Connect(), QStringLiteral("UPDATE \"Клиенты\" SET \"Имя\" = 'Иван 😀', \"Notiz\" = "
                                                   "'Заметка 😀👍🏽 e' || _UTF8 x'CC81' || ' שלום עולם مرحبا' "
                                                   "WHERE \"Ид\" = 1;"));
}

// Every file format of the grid export keeps the names and values, into a folder named
// in Russian, and the INSERT statements run back into the table give the same rows.
TEST_F(InternationalWalkTest, TheExportsKeepEveryScriptAndTheirSQLRunsBack)
{
  ASSERT_TRUE(QDir(Folder->path()).mkpath(QStringLiteral("Экспорт данных")));
  const std::unique_ptr<TConnection> connection = Connect();
  TDataPage& page = OpenTable(*connection, QStringLiteral("Клиенты"), QStringLiteral("Data")).DataPage();
  // Answers the file dialog before triggering the export, since the dialog opens inside that call.
  // The message capture is new for each export, so OnlyText sees the boxes of that one alone. The
  // file is decoded as UTF-8, so a file written in another encoding would fail the searches for
  // the values.
  const auto exported = [&](const QString& AName) {
    const QString path = Folder->filePath(QStringLiteral("Экспорт данных/") + AName);
    AnswerFileDialogWith(path);
    TMessageCapture boxes;
    page.ActionExport->trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Data saved to file ") + path);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return QString::fromUtf8(file.readAll());
  };
  // The half-width katakana and the combining accent would come out different if an export
  // normalised its text.
  const QString values[] = {QStringLiteral("Иван 😀"), QStringLiteral("山田 太郎"), QStringLiteral("Jürgen Größe"),
                            QStringLiteral("ｶﾀｶﾅ"), QStringLiteral("José\u0301"), QStringLiteral("שלום")};
  for (const char* name : {"данные ü.csv", "данные ü.htm", "данные ü.json", "данные ü.txt"})
  {
    const QString text = exported(QString::fromUtf8(name));
    for (const QString& value : values)
      EXPECT_TRUE(text.contains(value)) << name << " " << value.toStdString() << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("顧客 名"))) << name;
  }
  const QString script = exported(QStringLiteral("данные ü.sql"));
  EXPECT_TRUE(script.contains(QStringLiteral("INSERT INTO \"Клиенты\" (\"Ид\", \"Имя\", \"Größe\", \"顧客 名\""))) << script.toStdString();
  // Reads the table as rows of bytes, ordered by key so that two readings can be compared. A null
  // becomes "<null>" to tell it from an empty value.
  const auto rows = [&] {
    TIBCQuery query(connection.get());
    query.SetSQL(QStringLiteral("SELECT \"Ид\", CAST(\"Имя\" AS VARCHAR(160) CHARACTER SET OCTETS), \"Größe\", "
                                "CAST(\"顧客 名\" AS VARCHAR(80) CHARACTER SET OCTETS), CAST(\"Notiz\" AS BLOB SUB_TYPE BINARY), "
                                "\"Bild\", \"Код\" FROM \"Клиенты\" ORDER BY 1"));
    query.Open();
    QList<QByteArrayList> all;
    for (; !query.Eof(); query.Next())
    {
      QByteArrayList row;
      for (int i = 0; i < query.FieldCount(); ++i)
        row << (query.Fields(i).IsNull() ? QByteArray("<null>") : query.Fields(i).AsBytes());
      all << row;
    }
    return all;
  };
  const QList<QByteArrayList> before = rows();
  page.ActionRefresh->trigger();
  // The frame on the table is closed before the script empties and refills that table over the
  // same connection. The page is not used after this.
  Frames.Close();
  // "顧客" references "Клиенты", so its rows are deleted first and its row is inserted again last.
  // The byte order mark U+FEFF is removed because the exported text no longer stands at the start
  // of the script, where such a mark belongs.
  RunFirebirdTestScript(*connection, QStringLiteral("DELETE FROM \"顧客\";\nDELETE FROM \"Клиенты\";\n") +
                                       QString(script).remove(QChar(0xFEFF)) +
                                       QStringLiteral("\nINSERT INTO \"顧客\" VALUES (1, '𠮷野家', 1);\nCOMMIT;"));
  EXPECT_EQ(rows(), before);
}

// A WIN1251 database with Cyrillic names and rows, opened by a profile of WIN1251 and by
// one of UTF8: the list, the source and the Data page show the same texts, and a value
// written through either is stored as the WIN1251 bytes of its text.
TEST_F(InternationalWalkTest, AWin1251DatabaseReadsAndWritesTheSameTextsUnderEitherCharset)
{
  const QString path = Folder->filePath(QStringLiteral("Базы данных/кириллица 1251.fdb"));
  {
    // The block ends the creator's connection before the profiles attach.
    const std::unique_ptr<TConnection> creator = IntlConnection(path, QStringLiteral("WIN1251"));
    creator->CreateDatabase();
    // The columns name no character set, so they take the default of the database.
    RunFirebirdTestScript(*creator, QStringLiteral("CREATE TABLE \"Товары\" (\"Ид\" INTEGER NOT NULL PRIMARY KEY, "
                                                   "\"Название\" VARCHAR(30), \"Описание\" BLOB SUB_TYPE TEXT);\n"
                                                   "INSERT INTO \"Товары\" VALUES (1, 'Ёлка зелёная', "
                                                   "'Ёлка зелёная — съешь же ещё');\nCOMMIT;"));
  }
  // Carries the text from one round to the next: the WIN1251 round reads what the creator wrote,
  // and the UTF8 round reads what the WIN1251 round wrote.
  QString stored = QStringLiteral("Ёлка зелёная");
  for (const QString& charset : {QStringLiteral("WIN1251"), QStringLiteral("UTF8")})
  {
    // Lives outside the inner block, so boxes shown while the host closes are caught as well.
    TMessageCapture boxes;
    {
      std::unique_ptr<TConnection> connection = IntlConnection(path, charset);
      connection->Connect();
      TWorkspaceHost host(std::move(connection), QStringLiteral("Профиль ") + charset);
      EXPECT_EQ(host.Names(0), QStringList(QStringLiteral("Товары"))) << charset.toStdString();
      // A cast to a reference throws if the opened frame is not that of a table.
      auto& table = dynamic_cast<TDatabaseTablesFrame&>(*host.Open(QStringLiteral("Товары"), 0)->DatabaseBaseFrame());
      ShowObjectPage(table, QStringLiteral("Source"));
      EXPECT_TRUE(table.RodiziziSource->Text().contains(QStringLiteral("\"Название\" VARCHAR(30)")))
        << table.RodiziziSource->Text().toStdString();
      ShowObjectPage(table, QStringLiteral("Data"));
      SavePicture(host.Window, QStringLiteral("intl_win1251_%1.png").arg(charset));
      TIBCQuery& data = table.DataPage().QueryData();
      ASSERT_TRUE(data.Active()) << charset.toStdString();
      EXPECT_EQ(data.FieldByName(QStringLiteral("Название")).AsString(), stored);
      EXPECT_EQ(data.FieldByName(QStringLiteral("Описание")).AsString(), stored + QStringLiteral(" — съешь же ещё"));
      // The letters, №, the guillemets and the dash added below all have a code in WIN1251, so
      // nothing may be lost. The name of the charset makes the texts of the two rounds differ.
      const QString text = QStringLiteral("Щука №%1 «ёж»").arg(charset);
      data.Edit();
      data.FieldByName(QStringLiteral("Название")).SetAsString(text);
      data.FieldByName(QStringLiteral("Описание")).SetAsString(text + QStringLiteral(" — съешь же ещё"));
      table.DataPage().ActionPost->trigger();
      table.DataPage().ActionCommit->trigger();
      // The reader uses WIN1251 in both rounds, and the expected bytes are made from the same
      // text. For "Щука №WIN1251 «ёж»" that is 18 bytes, one for each character.
      const std::unique_ptr<TConnection> reader = IntlConnection(path, QStringLiteral("WIN1251"));
      reader->Connect();
      const QByteArray expected = GetCharsetEncoding(QStringLiteral("WIN1251"))->GetBytes(text);
      EXPECT_EQ(Bytes(*reader, QStringLiteral("SELECT CAST(\"Название\" AS VARCHAR(30) CHARACTER SET OCTETS) FROM \"Товары\"")),
                expected);
      EXPECT_EQ(Bytes(*reader, QStringLiteral("SELECT CAST(\"Описание\" AS BLOB SUB_TYPE BINARY) FROM \"Товары\"")),
                GetCharsetEncoding(QStringLiteral("WIN1251"))->GetBytes(text + QStringLiteral(" — съешь же ещё")));
      stored = text;
    }
    for (const TMessageDlgRequest& box : boxes.Messages())
      ADD_FAILURE() << charset.toStdString() << ": " << box.Text.toStdString();
  }
}

} // namespace
