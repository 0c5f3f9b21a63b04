#include "app/workspace/Reredure.Frame.Database.Document.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/workspace/Reredure.Document.Builder.h"
#include "app/workspace/Reredure.Document.PDF.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "common/Reredure.Options.Container.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Action.h"
#include "platform/FileDialogs.h"
#include "platform/TickCount.h"
#include "platform/Exception.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Statement.h"
#include "platform/Skin.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/PageFetches.h"

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPdfDocument>
#include <QPdfSelection>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSplitter>
#include <QStringDecoder>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextBrowser>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QUrl>
#include <QtMath>
#include <QVBoxLayout>
#include <chrono>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// Names, comments and defaults that need care in HTML, on top of the workspace fixture.
const char DocumentScript[] = R"SQL(
CREATE DOMAIN D_DEFAULTED INTEGER DEFAULT 5;
CREATE SEQUENCE "GEN_""X""";
CREATE TABLE "<b>&""'" (
  OWN D_DEFAULTED DEFAULT 7,
  INHERITED D_DEFAULTED,
  QUOTED VARCHAR(20) DEFAULT 'DEFAULT X',
  "Größe" VARCHAR(10)
);
COMMENT ON TABLE "<b>&""'" IS '<b>&"''';
COMMENT ON COLUMN "<b>&""'".OWN IS 'a < b
and  c';
COMMIT;
)SQL";

std::unique_ptr<TFirebirdTestDatabase> CreateDocumentFixtureDatabase()
{
  std::unique_ptr<TFirebirdTestDatabase> database = CreateWorkspaceFixtureDatabase();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), QString::fromUtf8(DocumentScript));
  return database;
}

// A connection tab's workspace and documentation view on one window: the workspace is
// shown first, which fills the object list's SQL that the view copies.
class TDocumentHost
{
public:
  explicit TDocumentHost(const TFirebirdTestDatabase& ADatabase, bool AShow = true)
    : TDocumentHost(OpenGeneratorConnection(ADatabase), AShow)
  {
  }
  explicit TDocumentHost(std::unique_ptr<TConnection> AConnection, bool AShow = true)
    : Connection(std::move(AConnection))
  {
    Connection->SetProfile(QStringLiteral("doc"));
    Query.SetConnection(Connection.get());
    Window.resize(1000, 700);
    auto* layout = new QVBoxLayout(&Window);
    layout->setContentsMargins(0, 0, 0, 0);
    Workspace = new TDatabaseFrame(&Window, Connection.get(), &Query);
    layout->addWidget(Workspace);
    Window.show();
    Workspace->SetVisible(true);
    Workspace->SetVisible(false);
    Document = new TDocumentFrame(&Window, Connection.get(), &Query);
    layout->addWidget(Document);
    if (AShow)
      Document->SetVisible(true);
  }
  ~TDocumentHost()
  {
    Workspace->CloseQueries();
    delete Document;
    delete Workspace;
  }

  // The document with the database's path, which changes from run to run, named.
  QString Text() const { return QString(Document->DocumentText()).replace(Connection->Database(), QStringLiteral("DATABASE")); }
  QTreeWidgetItem* Kind(const QString& ACaption) const
  {
    for (int i = 0; i < Document->TreeView->topLevelItemCount(); ++i)
      if (Document->TreeView->topLevelItem(i)->text(0) == ACaption)
        return Document->TreeView->topLevelItem(i);
    return nullptr;
  }

  std::unique_ptr<TConnection> Connection;
  TIBCQuery Query;
  QWidget Window;
  TDatabaseFrame* Workspace = nullptr;
  TDocumentFrame* Document = nullptr;
};

// What a small tokenizer finds wrong with an HTML file: links without exactly one
// target, tags left open or closed out of turn, as an HTML parser reads them.
QStringList HtmlFaults(const QString& AText)
{
  QStringList faults;
  static const QRegularExpression idPattern(QStringLiteral("\\bid=\"([^\"]*)\""));
  static const QRegularExpression hrefPattern(QStringLiteral("\\bhref=\"#([^\"]*)\""));
  QMap<QString, int> ids;
  for (const QRegularExpressionMatch& match : idPattern.globalMatch(AText))
    ++ids[match.captured(1)];
  for (const QRegularExpressionMatch& match : hrefPattern.globalMatch(AText))
    if (ids.value(match.captured(1)) != 1)
      faults << QStringLiteral("link #%1 has %2 targets").arg(match.captured(1)).arg(ids.value(match.captured(1)));
  static const QStringList voidTags = {QStringLiteral("meta"), QStringLiteral("br"), QStringLiteral("hr"),
                                       QStringLiteral("img"), QStringLiteral("input"), QStringLiteral("link")};
  QStringList open;
  qsizetype at = 0;
  while ((at = AText.indexOf(QLatin1Char('<'), at)) >= 0)
  {
    if (AText.mid(at, 4) == QLatin1String("<!--"))
    {
      at = AText.indexOf(QLatin1String("-->"), at) + 3;
      continue;
    }
    const qsizetype end = AText.indexOf(QLatin1Char('>'), at);
    if (end < 0)
    {
      faults << QStringLiteral("tag without end at %1").arg(at);
      break;
    }
    const QString tag = AText.mid(at + 1, end - at - 1);
    at = end + 1;
    if (tag.startsWith(QLatin1Char('!')))
      continue;
    if (tag.startsWith(QLatin1Char('/')))
    {
      const QString name = tag.mid(1).trimmed().toLower();
      if (open.isEmpty() || open.last() != name)
        faults << QStringLiteral("</%1> closes %2").arg(name, open.isEmpty() ? QStringLiteral("nothing") : open.last());
      else
        open.removeLast();
      continue;
    }
    const QString name = tag.section(QLatin1Char(' '), 0, 0).remove(QLatin1Char('/')).toLower();
    // A browser ignores the slash of "<a/>": only the void elements end where they start.
    if (voidTags.contains(name))
      continue;
    open << name;
    // The contents of scripts and styles are no markup.
    if (name == QLatin1String("script") || name == QLatin1String("style"))
    {
      at = AText.indexOf(QStringLiteral("</%1>").arg(name), at);
      if (at < 0)
        break;
    }
  }
  if (!open.isEmpty())
    faults << QStringLiteral("left open: ") + open.join(u' ');
  return faults;
}

// The entries of a saved file's table of contents whose section heading names another
// kind or object than the entry does.
QStringList ContentsMismatches(const QString& AText)
{
  const auto unescaped = [](QString AValue) {
    return AValue.replace(QLatin1String("&lt;"), QLatin1String("<"))
      .replace(QLatin1String("&gt;"), QLatin1String(">"))
      .replace(QLatin1String("&quot;"), QLatin1String("\""))
      .replace(QLatin1String("&#39;"), QLatin1String("'"))
      .replace(QLatin1String("&amp;"), QLatin1String("&"));
  };
  QStringList mismatches;
  static const QRegularExpression entryPattern(QStringLiteral("<a href=\"#sec-([0-9.]+)\">([^<]*)</a>"));
  for (const QRegularExpressionMatch& entry : entryPattern.globalMatch(AText))
  {
    const QString number = entry.captured(1);
    const QRegularExpression headingPattern(QStringLiteral("<h[23]><a id=\"sec-%1\"[^>]*>(</a>)?%1 ([^<]*)</h[23]>")
                                              .arg(QRegularExpression::escape(number)));
    const QRegularExpressionMatch heading = headingPattern.match(AText);
    if (!heading.hasMatch() || unescaped(heading.captured(2)) != unescaped(entry.captured(2)).toUpper())
      mismatches << QStringLiteral("%1 %2 leads to: %3").arg(number, entry.captured(2), heading.captured(2));
  }
  return mismatches;
}

class DocumentFrameTest : public ::testing::Test
{
protected:
  static void SetUpTestSuite()
  {
    FixtureDatabase = CreateDocumentFixtureDatabase().release();
    EmployeeDatabase = CreateEmployeeDatabase().release();
  }
  static void TearDownTestSuite()
  {
    delete std::exchange(FixtureDatabase, nullptr);
    delete std::exchange(EmployeeDatabase, nullptr);
  }

  DocumentFrameTest()
  {
    OptionsContainer()->ReadIniFile();
    // The date changes from day to day; the tests that want it set it.
    OptionsContainer()->SetDocumentShowDate(false);
  }
  ~DocumentFrameTest() override
  {
    SetFileDialogHandler({});
    FreeOptionsContainer();
  }

  // Saves through the save dialog, answered with the name and the filter entry.
  void Save(TDocumentFrame& AFrame, const QString& AFileName, int AFilterIndex)
  {
    SetFileDialogHandler([AFileName, AFilterIndex](const TFileDialogRequest& ARequest) {
      EXPECT_EQ(ARequest.Filter, QStringLiteral("HTML files (*.html)|*.html|PDF files (*.pdf)|*.pdf"));
      return TFileDialogAnswer{true, AFileName, AFilterIndex};
    });
    AFrame.ActionSave->trigger();
  }

  static void SetAllKinds(bool AShown)
  {
    TOptionsContainer& o = *OptionsContainer();
    for (auto setter : {&TOptionsContainer::SetDocumentShowTables, &TOptionsContainer::SetDocumentShowViews,
                        &TOptionsContainer::SetDocumentShowProcedures, &TOptionsContainer::SetDocumentShowFunctions,
                        &TOptionsContainer::SetDocumentShowPackages, &TOptionsContainer::SetDocumentShowTriggers,
                        &TOptionsContainer::SetDocumentShowSequences, &TOptionsContainer::SetDocumentShowExceptions,
                        &TOptionsContainer::SetDocumentShowRoles, &TOptionsContainer::SetDocumentShowDomains,
                        &TOptionsContainer::SetDocumentShowIndices, &TOptionsContainer::SetDocumentShowConstraints,
                        &TOptionsContainer::SetDocumentShowUDFs, &TOptionsContainer::SetDocumentShowCollations})
      (o.*setter)(AShown);
  }

  static TFirebirdTestDatabase* FixtureDatabase;
  static TFirebirdTestDatabase* EmployeeDatabase;
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  QTemporaryDir FFiles;
};

TFirebirdTestDatabase* DocumentFrameTest::FixtureDatabase = nullptr;
TFirebirdTestDatabase* DocumentFrameTest::EmployeeDatabase = nullptr;

} // namespace

TEST_F(DocumentFrameTest, KindFilterNamesTheKindsLeftOut)
{
  EXPECT_EQ(TDocumentBuilder::GetObjectKindFilter(), QString());
  OptionsContainer()->SetDocumentShowPackages(false);
  OptionsContainer()->SetDocumentShowUDFs(false);
  EXPECT_EQ(TDocumentBuilder::GetObjectKindFilter(), QStringLiteral("NOT POS IN (4, 12)"));
  SetAllKinds(false);
  EXPECT_EQ(TDocumentBuilder::GetObjectKindFilter(),
            QStringLiteral("NOT POS IN (0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13)"));
}

// Each table's keys and checks are looked up by the table's name: the document of a
// database of thousands of tables took minutes when every table's primary key, unique
// and check constraints were found by reading the keys of all tables.
TEST_F(DocumentFrameTest, ATablesKeysAndChecksAreReadWithoutPassingOverThoseOfEveryTable)
{
  TFirebirdTestDatabase database;
  QString script;
  for (int i = 0; i < 200; ++i)
    script += QStringLiteral("CREATE TABLE T_%1 (ID INTEGER NOT NULL PRIMARY KEY, CODE VARCHAR(5) NOT NULL UNIQUE, "
                             "N INTEGER CHECK (N > 0), A INTEGER, B INTEGER);\nCREATE INDEX I_%1 ON T_%1 (A, B, N);\n")
                .arg(i);
  RunFirebirdTestScript(*OpenGeneratorConnection(database), script + QStringLiteral("COMMIT;\n"));
  SetAllKinds(false);
  OptionsContainer()->SetDocumentShowTables(true);
  TDocumentHost host(database, false);
  // All the records a table's sections read, through an index or not.
  const auto reads = [&host] {
    qint64 count = 0;
    for (const char* table : {"RDB$INDEX_SEGMENTS", "RDB$CHECK_CONSTRAINTS"})
      for (const char* counter : {"MON$RECORD_SEQ_READS", "MON$RECORD_IDX_READS"})
        count += RecordReads(*host.Connection, QLatin1String(table), counter);
    return count;
  };
  const qint64 before = reads();
  host.Document->SetVisible(true);
  const QString text = host.Document->DocumentText();
  for (const char* part : {"<h4>Primary key</h4>", "<h4>Uniques</h4>", "<h4>Checks</h4>", "T_199"})
    EXPECT_TRUE(text.contains(QLatin1String(part))) << part;
  EXPECT_LT(reads() - before, 200 * 30);
}

TEST_F(DocumentFrameTest, EveryCatalogueQueryPrepares)
{
  using namespace DocumentQueries;
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(*FixtureDatabase);
  const QString queries[] = {Columns(), ComputedColumns(), PrimaryKey(), ForeignKeys(), Checks(), Uniques(), Indices(),
                             Triggers(), Dependencies(), Grants(), ViewColumns(), ViewDependencies(),
                             ProcedureParameters(), FunctionParameters(), ProcedureDependencies(QStringLiteral("18, 19")),
                             PackageDependencies(), Package(), Trigger(), TriggerProperties(), TriggerDependencies(),
                             GeneratorProperties(QStringLiteral("GEN_\"X\""), 3), GeneratorDependencies(),
                             ExceptionProperties(), ExceptionDependencies(), RoleProperties(), RoleDependencies(),
                             DomainProperties(), DomainDependencies(), ConstraintPrimaryKey(), ConstraintForeignKeys(),
                             ConstraintChecks(), ConstraintUniques(), Index(), UDFParameters(), Descriptions()};
  for (const QString& sql : queries)
  {
    TIBCSQL statement(connection.get());
    statement.SetSQL(sql);
    try
    {
      statement.Prepare();
    }
    catch (const Exception& e)
    {
      ADD_FAILURE() << e.Message().toStdString() << "\n" << sql.toStdString();
    }
  }
}

TEST_F(DocumentFrameTest, PlainColourBlockIsWrittenAsItStands)
{
  EXPECT_EQ(TDocumentBuilder::GetColorStyles(false),
            QStringLiteral("h1, h2 { color: #000000; }\r\n"
                           "table.prettytable { background: whitesmoke; } table.prettytable th { background: gainsboro; }\r\n"
                           "</style>\r\n</head>\r\n"
                           "<body style=\"color: #111; background-color: #fff\">"));
}

// The plain document is black on white whatever the program's skin: a dark skin's light text
// made its headings unreadable in the view and the PDF.
TEST_F(DocumentFrameTest, PlainHeadingsKeepThePlatformColourUnderADarkSkin)
{
  const QString platform = TDocumentBuilder::GetColorStyles(false);
  TSkinManager skin;
  skin.SetSkinName(QStringLiteral("Fluent Night"));
  skin.SetActive(true);
  ASSERT_EQ(TSkinManager::Default(), &skin);
  EXPECT_EQ(TDocumentBuilder::GetColorStyles(false), platform);
  EXPECT_NE(TDocumentBuilder::GetColorStyles(true), platform);
}

TEST_F(DocumentFrameTest, EncodingEscapesMarkupBlanksAndLineBreaks)
{
  EXPECT_EQ(TDocumentBuilder::HTMLEscape(QStringLiteral("<b>&\"'")), QStringLiteral("&lt;b&gt;&amp;&quot;&#39;"));
  EXPECT_EQ(TDocumentBuilder::HTMLEncode(QStringLiteral("a < b\r\nand  c")),
            QStringLiteral("a&nbsp;&lt;&nbsp;b<br>and&nbsp;&nbsp;c"));
}

// REREDURE_UPDATE_GOLDEN=1 writes the files anew; read their diff before committing.
TEST_F(DocumentFrameTest, DocumentsMatchTheGoldenFiles)
{
  const bool update = qEnvironmentVariableIsSet("REREDURE_UPDATE_GOLDEN");
  const struct
  {
    const char* Name;
    std::function<void()> Options;
  } cases[] = {
    {"Document.All.html", [] {}},
    {"Document.NoTitle.TablesAndSequences.html",
     [] {
       SetAllKinds(false);
       OptionsContainer()->SetDocumentShowTables(true);
       OptionsContainer()->SetDocumentShowSequences(true);
       OptionsContainer()->SetDocumentShowTitle(false);
       OptionsContainer()->SetDocumentShowDate(true);
     }},
    {"Document.ColorTheme.Views.html",
     [] {
       SetAllKinds(false);
       OptionsContainer()->SetDocumentShowViews(true);
       OptionsContainer()->SetDocumentUseColorTheme(true);
       OptionsContainer()->SetDocumentShowFilename(false);
     }},
  };
  for (const auto& c : cases)
  {
    OptionsContainer()->ReadIniFile();
    OptionsContainer()->SetDocumentShowDate(false);
    c.Options();
    TDocumentHost host(*FixtureDatabase);
    const QString golden = QStringLiteral(REREDURE_TEST_DATA "/app/workspace/") + QLatin1String(c.Name);
    // A collation's source names the version of the machine's ICU.
    static const QRegularExpression version(QStringLiteral("COLL-VERSION=[0-9.]+"));
    const QByteArray written = host.Text().replace(version, QStringLiteral("COLL-VERSION=ICU")).toUtf8();
    if (update)
    {
      QFile file(golden);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(written);
      continue;
    }
    EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(ReadTestFile(golden))) << c.Name;
  }
}

TEST_F(DocumentFrameTest, SectionsAreNumberedByTheKindsPresent)
{
  SetAllKinds(false);
  OptionsContainer()->SetDocumentShowTables(true);
  OptionsContainer()->SetDocumentShowSequences(true);
  TDocumentHost host(*FixtureDatabase);
  const QString text = host.Text();
  EXPECT_TRUE(text.contains(QStringLiteral("<h2><a id=\"sec-1\" name=\"sec-1\"></a>1 TABLES</h2>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<h2><a id=\"sec-2\" name=\"sec-2\"></a>2 SEQUENCES</h2>")));
  EXPECT_FALSE(text.contains(QStringLiteral("sec-3\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("<h1>DATABASE DOCUMENT</h1>\r\n<h3>DATABASE</h3>\r\n<hr/>\r\n<!-- ADD TOC HERE -->\r\n<br/>")));
  EXPECT_EQ(host.Document->TreeView->topLevelItemCount(), 2);
  EXPECT_EQ(host.Document->TreeView->topLevelItem(1)->text(0), QStringLiteral("2 SEQUENCES"));
}

// A legacy UDF (DECLARE EXTERNAL FUNCTION) has its own section with its parameters; the
// functions are the PSQL ones. With UDFs left out it shows nowhere.
TEST_F(DocumentFrameTest, UDFsShowOnlyInTheirOwnSection)
{
  for (const bool udfs : {true, false})
  {
    OptionsContainer()->SetDocumentShowUDFs(udfs);
    TDocumentHost host(*FixtureDatabase);
    const QString text = host.Text();
    QStringList headings;
    static const QRegularExpression heading(QStringLiteral("<h3><a id=\"sec-[0-9.]+\"[^>]*></a>[0-9.]+ U_ABS</h3>"));
    for (const QRegularExpressionMatch& match : heading.globalMatch(text))
      headings << match.captured(0);
    EXPECT_EQ(headings.size(), udfs ? 1 : 0) << udfs << headings.join(u'\n').toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("FUNCTION U_ABS"))) << udfs;
    const auto kind = [&host](const QString& ATitle) -> QTreeWidgetItem* {
      for (int item = 0; item < host.Document->TreeView->topLevelItemCount(); ++item)
        if (host.Document->TreeView->topLevelItem(item)->text(0).section(u' ', 1) == ATitle)
          return host.Document->TreeView->topLevelItem(item);
      return nullptr;
    };
    QTreeWidgetItem* functions = kind(QStringLiteral("FUNCTIONS"));
    ASSERT_NE(functions, nullptr);
    ASSERT_GT(functions->childCount(), 0);
    for (int child = 0; child < functions->childCount(); ++child)
      EXPECT_NE(functions->child(child)->text(0).section(u' ', 1), QStringLiteral("U_ABS")) << udfs;
    EXPECT_EQ(kind(QStringLiteral("UDFS")) != nullptr, udfs);
  }
}

TEST_F(DocumentFrameTest, TitleOffLeavesNoTitleWhateverDateAndFileNameSay)
{
  OptionsContainer()->SetDocumentShowTitle(false);
  OptionsContainer()->SetDocumentShowDate(true);
  OptionsContainer()->SetDocumentShowFilename(true);
  TDocumentHost host(*FixtureDatabase);
  const QString text = host.Text();
  EXPECT_FALSE(text.contains(QStringLiteral("<h1>")));
  EXPECT_FALSE(text.contains(QStringLiteral("DATABASE</h3>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<body style=\"color: #111; background-color: #fff\">\r\n<!-- ADD TOC HERE -->")));
}

TEST_F(DocumentFrameTest, DateFollowsTheTitle)
{
  TDocumentHost host(*FixtureDatabase);
  EXPECT_TRUE(host.Text().contains(QStringLiteral("<h1>DATABASE DOCUMENT</h1>")));
  OptionsContainer()->SetDocumentShowDate(true);
  host.Document->ActionRefresh->trigger();
  EXPECT_TRUE(host.Text().contains(
    QStringLiteral("<h1>DATABASE DOCUMENT %1</h1>").arg(QLocale().toString(QDate::currentDate(), QLocale::ShortFormat))));
}

TEST_F(DocumentFrameTest, TextFromTheDatabaseIsEscaped)
{
  TDocumentHost host(*FixtureDatabase);
  const QString text = host.Text();
  // The name in the contents and the heading, the comment as the description.
  EXPECT_TRUE(text.contains(QStringLiteral(" &lt;B&gt;&amp;&quot;&#39;</h3>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<h4>Description</h4><p>&lt;b&gt;&amp;&quot;&#39;</p>")));
  EXPECT_FALSE(text.contains(QStringLiteral("<b>&")));
  EXPECT_TRUE(text.contains(QStringLiteral("<td><pre class=\"nomargin\">a&nbsp;&lt;&nbsp;b")));
  // A comment over two lines keeps its break inside the paragraph.
  EXPECT_TRUE(text.contains(QStringLiteral("<p>Documents &lt;b&gt;with&lt;/b&gt; markup")));
  EXPECT_TRUE(text.contains(QStringLiteral(">Größe</td>")));
  EXPECT_TRUE(text.contains(QStringLiteral("&quot;Таблица&quot;")) || text.contains(QStringLiteral("ТАБЛИЦА")));
  EXPECT_TRUE(HtmlFaults(text).isEmpty()) << HtmlFaults(text).join(u'\n').toStdString();
}

TEST_F(DocumentFrameTest, DefaultsTakeTheColumnsOwnBeforeTheDomainsWithoutTheKeyword)
{
  TDocumentHost host(*FixtureDatabase);
  const QString text = host.Text();
  const auto row = [&text](const QString& AColumn) {
    const qsizetype at = text.indexOf(QStringLiteral("<td>%1</td>").arg(AColumn));
    return at < 0 ? QString() : text.mid(at, text.indexOf(QLatin1String("</tr>"), at) - at);
  };
  EXPECT_TRUE(row(QStringLiteral("OWN")).contains(QStringLiteral("<td class=\"center\">7</td>"))) << row(QStringLiteral("OWN")).toStdString();
  EXPECT_TRUE(row(QStringLiteral("INHERITED")).contains(QStringLiteral("<td class=\"center\">5</td>")));
  EXPECT_TRUE(row(QStringLiteral("QUOTED")).contains(QStringLiteral("<td class=\"center\">&#39;DEFAULT X&#39;</td>")));
}

// A column of a NOT NULL domain cannot hold NULL, and neither can a view's column that
// reads one, through a view over a view, as the object frames show them.
TEST_F(DocumentFrameTest, NullableFollowsTheDomainAndTheColumnAViewReads)
{
  TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral(R"SQL(
CREATE DOMAIN D_REQUIRED INTEGER NOT NULL;
CREATE TABLE T (A D_REQUIRED, B INTEGER NOT NULL, C INTEGER);
CREATE VIEW V AS SELECT A, B, C FROM T;
CREATE VIEW VV (X, Y, Z) AS SELECT A, B, C FROM V;
COMMIT;
)SQL"));
  SetAllKinds(false);
  OptionsContainer()->SetDocumentShowTables(true);
  OptionsContainer()->SetDocumentShowViews(true);
  TDocumentHost host(database);
  const QString text = host.Text();
  // The table's cell is plain, the views' is centred.
  EXPECT_EQ(text.count(QStringLiteral("<td>NOT NULL</td>")), 2) << text.toStdString();
  EXPECT_EQ(text.count(QStringLiteral("<td>NULL</td>")), 1);
  EXPECT_EQ(text.count(QStringLiteral("<td class=\"center\">NOT NULL</td>")), 4);
  EXPECT_EQ(text.count(QStringLiteral("<td class=\"center\">NULL</td>")), 2);
}

// On a dialect 1 connection a division gives a floating-point number; the lengths of text
// types stay whole numbers in columns, view columns, parameters and domains.
TEST_F(DocumentFrameTest, TextLengthsOfADialectOneDatabaseAreWholeNumbers)
{
  TDocumentHost host(CreateDialectOneDatabase(FFiles.filePath(QStringLiteral("dialect1.fdb"))));
  const QString text = host.Text();
  EXPECT_EQ(text.count(QStringLiteral("VARCHAR(20)")), 2) << "the table's column and the view's";
  EXPECT_TRUE(text.contains(QStringLiteral("CHAR(3)")));
  EXPECT_TRUE(text.contains(QStringLiteral("VARCHAR(5)")));
  EXPECT_FALSE(text.contains(QStringLiteral(".000"))) << text.toStdString();
}

// Double quotes delimit texts in dialect 1: a sequence's value is read by its plain name,
// also when the name is a keyword of the SQL definition.
TEST_F(DocumentFrameTest, ADialectOneDatabaseDocumentsItsSequences)
{
  TMessageCapture boxes;
  TDocumentHost host(CreateDialectOneDatabase(FFiles.filePath(QStringLiteral("dialect1.fdb"))));
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();
  EXPECT_TRUE(host.Text().contains(QStringLiteral("S_NEXT")));
}

// Each object named SHARED lists the privileges of its own kind only: its own user, and
// for the role the privilege granted to the role, not those of the package or function.
TEST_F(DocumentFrameTest, GrantsOfObjectsSharingANameStayApart)
{
  const auto database = CreateSharedNameDatabase();
  TDocumentHost host(*database);
  const QString text = host.Text();
  QStringList sections;
  for (const QString& section : text.split(QStringLiteral("<h3")))
    if (section.contains(QStringLiteral(" SHARED</h3>")))
      sections << section;
  ASSERT_EQ(sections.size(), 6) << text.toStdString();
  for (const char* user : {"ON_TABLE", "ON_PACKAGE", "ON_FUNCTION", "ON_SEQUENCE"})
    EXPECT_EQ(text.count(QStringLiteral("<td>%1</td>").arg(QLatin1String(user))), 1) << user;
  const QString role = sections.last();
  EXPECT_TRUE(role.contains(QStringLiteral("<td>INSERT</td>"))) << role.toStdString();
}

// The first column and the privileges (or the second column, with AColumn 2) of the rows
// of the table under the caption in the section of the object, whose section holds the
// text AMark.
QStringList PrivilegeRows(const QString& AText, const QString& AName, const QString& ACaption, const QString& AMark,
                          int AColumn = 3)
{
  for (const QString& section : AText.split(QStringLiteral("<h3")))
  {
    const qsizetype start = section.indexOf(QStringLiteral("<h4>%1</h4>").arg(ACaption));
    if (!section.contains(QStringLiteral(" %1</h3>").arg(AName)) || !section.contains(AMark) || start < 0)
      continue;
    const QString table = section.mid(start, section.indexOf(QStringLiteral("</table>"), start) - start);
    static const QRegularExpression third(QStringLiteral("<tr><td>([^<]*)</td><td>[^<]*</td><td>([^<]*)</td>"));
    static const QRegularExpression second(QStringLiteral("<tr><td>([^<]*)</td><td>([^<]*)</td>"));
    const QRegularExpression& row = AColumn == 2 ? second : third;
    QStringList rows;
    for (const QRegularExpressionMatch& match : row.globalMatch(table))
      rows << match.captured(1) + QStringLiteral(" | ") + match.captured(2);
    return rows;
  }
  return {QStringLiteral("no section")};
}

// As on the Grants pages: each grantee named SHARED keeps its own row, its privileges in
// the fixed order; the role keeps its EXECUTE on three objects named SHARED apart; a
// privilege on some columns only names them; a right to change the metadata is named.
TEST_F(DocumentFrameTest, GranteesSharingANameKeepTheirOwnRows)
{
  const auto database = CreateSharedGranteeDatabase();
  TDocumentHost host(*database);
  const QString text = host.Text();
  const QString grants = QStringLiteral("Grants");
  const QString owner = QStringLiteral("SYSDBA | SELECT, INSERT, UPDATE, DELETE, REFERENCES");
  EXPECT_EQ(PrivilegeRows(text, QStringLiteral("T_GRANTED"), grants, grants),
            QStringList({"SHARED | SELECT", "SHARED | INSERT", "SHARED | INSERT, UPDATE, DELETE",
                         "SHARED | SELECT, REFERENCES", "SHARED | UPDATE", "SHARED | DELETE", owner,
                         "V_SHARED | SELECT", "V_SHARED | SELECT, DELETE"}));
  EXPECT_EQ(PrivilegeRows(text, QStringLiteral("V_GRANTED"), grants, grants),
            QStringList({"SHARED | SELECT", "SHARED | UPDATE, DELETE", owner}));
  EXPECT_EQ(PrivilegeRows(text, QStringLiteral("T_COLUMNS"), grants, grants),
            QStringList({"COLUMNIST | UPDATE (A, B), REFERENCES (A)", "READER | SELECT, UPDATE (B)", "SHARED | UPDATE (A)", owner}));
  for (const char* name : {"P_GRANTED", "F_GRANTED", "PK_GRANTED"})
    EXPECT_EQ(PrivilegeRows(text, QLatin1String(name), grants, grants),
              QStringList({"SHARED | EXECUTE", "SHARED | EXECUTE", "SYSDBA | EXECUTE"}))
      << name;
  EXPECT_EQ(PrivilegeRows(text, QStringLiteral("S_GRANTED"), grants, grants),
            QStringList({"SHARED | USAGE", "SHARED | USAGE", "SYSDBA | USAGE"}));
  EXPECT_EQ(PrivilegeRows(text, QStringLiteral("SHARED"), QStringLiteral("Dependencies"), QStringLiteral("<th>Relation name</th>")),
            QStringList({"F_GRANTED | EXECUTE", "SHARED | EXECUTE", "SHARED | EXECUTE", "SHARED | EXECUTE",
                         "S_GRANTED | USAGE", "T_COLUMNS | UPDATE (A)", "T_GRANTED | SELECT, REFERENCES",
                         "V_GRANTED | UPDATE, DELETE"}));
  EXPECT_EQ(PrivilegeRows(text, QStringLiteral("R_DDL"), QStringLiteral("Dependencies"), QStringLiteral("<th>Relation name</th>")),
            QStringList({"SQL$PROCEDURES | DROP ANY", "SQL$PROCEDURES | ALTER ANY", "SQL$TABLES | CREATE"}));
}

// As on the Dependencies pages: a use of a package's member names it PKG.F, apart from
// a use of the standalone F; an object lists neither what another object of its name
// uses nor what uses it (USE_T uses the function T, the trigger V the table T, USE_SEQ
// the sequence T, USE_EXC the exception T, USE_TABLE_PKG the table PKG). The package PKG
// lists the users of its members with the members each uses (column 3).
TEST_F(DocumentFrameTest, DependenciesKeepToTheObjectAndNameAPackagesMembers)
{
  struct TCase
  {
    const char* Name;
    const char* Mark;
    QStringList Rows;
    int Column = 2;
  };
  const TCase cases[] = {
    {"PKG", "<h4>Header</h4>", {"PACKAGE BODY | USES_BOTH", "PROCEDURE | USER_P", "TRIGGER | TR", "VIEW | V"}},
    {"PKG", "<h4>Header</h4>", {"PACKAGE BODY | PKG.F", "PROCEDURE | PKG.F", "TRIGGER | PKG.F", "VIEW | PKG.P"}, 3},
    {"USER_P", "ALTER PROCEDURE", {"UDF | PKG.F"}},
    {"USES_BOTH", "<h4>Header</h4>", {"UDF | F", "UDF | PKG.F"}},
    {"TR", "<h4>Properties</h4>", {"RELATION | T", "UDF | PKG.F"}},
    {"V", "<h4>Columns</h4>", {"PROCEDURE | PKG.P"}},
    {"V", "<h4>Properties</h4>", {"RELATION | T"}},
    {"F", "ALTER FUNCTION", {"PACKAGE BODY | USES_BOTH", "PROCEDURE | USER_Q"}},
    {"T", "ALTER FUNCTION", {"PROCEDURE | USE_T"}},
    {"T", "<h4>Columns</h4>", {"TRIGGER | TR", "TRIGGER | V"}},
    {"T", "<th>Value</th>", {"PROCEDURE | USE_SEQ"}},
    {"T", "<th>Number</th>", {"PROCEDURE | USE_EXC"}},
    {"PKG", "<h4>Columns</h4>", {"PROCEDURE | USE_TABLE_PKG"}},
  };
  const auto database = CreatePackagedRoutineDatabase();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database), QStringLiteral(R"SQL(
CREATE SEQUENCE T;
CREATE EXCEPTION T 'T';
SET TERM ^;
CREATE PROCEDURE USE_SEQ AS DECLARE X BIGINT; BEGIN X = GEN_ID(T, 1); END^
CREATE PROCEDURE USE_EXC AS BEGIN EXCEPTION T; END^
CREATE PROCEDURE USE_TABLE_PKG AS DECLARE X INTEGER; BEGIN SELECT COUNT(*) FROM PKG INTO X; END^
SET TERM ;^
COMMIT;)SQL"));
  TDocumentHost host(*database);
  const QString text = host.Text();
  for (const TCase& test : cases)
  {
    QStringList rows =
      PrivilegeRows(text, QLatin1String(test.Name), QStringLiteral("Dependencies"), QLatin1String(test.Mark), test.Column);
    rows = rows.filter(QRegularExpression(QStringLiteral("^(?!.*\\| RDB\\$)")));
    EXPECT_EQ(rows, test.Rows) << test.Name << " " << test.Mark << " " << test.Column;
  }
}

// Does AWork once on the progress window of the next build, as soon as that window
// handles messages: a clock a second further on each reading makes it do so at its
// first step.
class TDuringNextBuild
{
public:
  explicit TDuringNextBuild(std::function<void(TProgressDialog&)> AWork)
    : FPrevious(SetTickCountSource([this] { return FNow += 1000; }))
  {
    QObject::connect(&FTimer, &QTimer::timeout, [this, AWork] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* progress = dynamic_cast<TProgressDialog*>(widget))
        {
          FTimer.stop();
          AWork(*progress);
          return;
        }
    });
    FTimer.start(0);
  }
  ~TDuringNextBuild() { SetTickCountSource(FPrevious); }

private:
  quint32 FNow = 0;
  TTickCountSource FPrevious;
  QTimer FTimer;
};

// Presses Cancel on the progress window of the next build.
class TCancelNextBuild : public TDuringNextBuild
{
public:
  TCancelNextBuild() : TDuringNextBuild([](TProgressDialog& AProgress) { AProgress.ActionCancelExecute(); }) {}
};

// The database after AScript, opened as CLERK, a user the script granted nothing.
std::unique_ptr<TConnection> ClerkConnection(const TFirebirdTestDatabase& ADatabase, const QString& AScript)
{
  RunFirebirdTestScript(*OpenGeneratorConnection(ADatabase), AScript);
  auto connection = OpenGeneratorConnection(ADatabase);
  connection->Disconnect();
  connection->SetUsername(QStringLiteral("CLERK"));
  connection->Connect();
  return connection;
}

// A user without the right to read a sequence's value gets the document all the same:
// that value is unknown, with the server's reason, and the rest of its section and the
// other sequences follow.
TEST_F(DocumentFrameTest, ASequenceTheUserMayNotReadHasAnUnknownValue)
{
  const TFirebirdTestDatabase database;
  TMessageCapture boxes;
  TDocumentHost host(ClerkConnection(database, QStringLiteral("CREATE SEQUENCE S_OPEN;\n"
                                                              "CREATE SEQUENCE S_SECRET;\n"
                                                              "ALTER SEQUENCE S_OPEN RESTART WITH 41;\n"
                                                              "CREATE TABLE T (ID INTEGER);\n"
                                                              "COMMIT;\n"
                                                              "SET TERM ^;\n"
                                                              "CREATE TRIGGER T_ID FOR T BEFORE INSERT AS BEGIN "
                                                              "NEW.ID = GEN_ID(S_SECRET, 1); END^\n"
                                                              "SET TERM ;^\n"
                                                              "GRANT USAGE ON SEQUENCE S_OPEN TO CLERK;\n")));
  EXPECT_TRUE(boxes.Messages().empty()) << boxes.Messages().front().Text.toStdString();
  const QString text = host.Text();
  const QString secret = text.mid(text.indexOf(QStringLiteral(" S_SECRET</h3>")));
  EXPECT_TRUE(secret.startsWith(QStringLiteral(" S_SECRET</h3>\r\n<h4>Properties</h4><table class=\"prettytable\"><tr><th>Value</th></tr>\r\n"
                                               "<tr><td>unknown (no permission for USAGE access to GENERATOR S_SECRET)</td></tr>\r\n"
                                               "</table>\r\n<h4>Dependencies</h4>")))
    << secret.left(400).toStdString();
  EXPECT_TRUE(secret.contains(QStringLiteral("<td>TRIGGER</td><td>T_ID</td>")));
  EXPECT_TRUE(text.contains(QStringLiteral(" S_OPEN</h3>\r\n<h4>Properties</h4><table class=\"prettytable\"><tr><th>Value</th></tr>\r\n"
                                           "<tr><td>41</td></tr>")));
  EXPECT_TRUE(HtmlFaults(text).isEmpty());
}

// A query of an object that fails ends the build with its message in an error box; the
// view stays usable, and Refresh or its next showing builds again. Here a sequence that
// another attachment drops while the document is built, after the list named it.
TEST_F(DocumentFrameTest, AFailingObjectQueryShowsItsMessageAndRefreshBuildsAgain)
{
  const TFirebirdTestDatabase database;
  const auto run = [&database](const char* AScript) {
    RunFirebirdTestScript(*OpenGeneratorConnection(database), QString::fromLatin1(AScript));
  };
  const auto dropTheSequence = [&run](TProgressDialog&) { run("DROP SEQUENCE S_GONE;\n"); };
  run("CREATE TABLE T (ID INTEGER);\nCREATE SEQUENCE S_GONE;\n");
  TMessageCapture boxes;
  TDocumentHost host(database, false);
  {
    const TDuringNextBuild drop(dropTheSequence);
    host.Document->SetVisible(true);
  }
  ASSERT_EQ(boxes.Messages().size(), 1u);
  EXPECT_EQ(boxes.Messages()[0].DlgType, mtError);
  EXPECT_TRUE(boxes.Messages()[0].Text.contains(QStringLiteral("S_GONE"))) << boxes.Messages()[0].Text.toStdString();
  EXPECT_TRUE(host.Document->isVisible());

  run("CREATE SEQUENCE S_GONE;\n");
  {
    const TDuringNextBuild drop(dropTheSequence);
    host.Document->ActionRefresh->trigger();
  }
  EXPECT_EQ(boxes.Messages().size(), 2u) << "Refresh builds again";

  // Left alone, the view's next showing builds the document.
  run("CREATE SEQUENCE S_GONE;\n");
  host.Document->SetVisible(false);
  host.Document->SetVisible(true);
  EXPECT_EQ(boxes.Messages().size(), 2u);
  EXPECT_TRUE(host.Text().contains(QStringLiteral("S_GONE")));
}

// After a first build that failed the view has no document: Ctrl+S says so, asks for no
// file and writes none.
TEST_F(DocumentFrameTest, SavingAfterAFailedFirstBuildSaysThereIsNoDocument)
{
  const TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral("CREATE TABLE T (ID INTEGER);\n"
                                                                           "CREATE SEQUENCE S_GONE;\n"));
  TMessageCapture boxes;
  TDocumentHost host(database, false);
  {
    const TDuringNextBuild drop([&database](TProgressDialog&) {
      RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral("DROP SEQUENCE S_GONE;\n"));
    });
    host.Document->SetVisible(true);
  }
  ASSERT_EQ(boxes.Messages().size(), 1u);
  host.Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.Window));
  host.Document->HtmlViewer->setFocus();
  const QString fileName = FFiles.filePath(QStringLiteral("Document.html"));
  int asked = 0;
  SetFileDialogHandler([&](const TFileDialogRequest&) {
    ++asked;
    return TFileDialogAnswer{true, fileName, 1};
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(asked, 0);
  ASSERT_EQ(boxes.Messages().size(), 2u);
  EXPECT_EQ(boxes.Messages()[1].DlgType, mtError);
  EXPECT_EQ(boxes.Messages()[1].Text, QStringLiteral("No document to save. Refresh builds it again."));
  EXPECT_FALSE(QFile::exists(fileName));
}

TEST_F(DocumentFrameTest, SavedHtmlFileHoldsTheContentsAndParses)
{
  TDocumentHost host(*FixtureDatabase);
  // The filter decides the type, not the extension.
  const QString fileName = FFiles.filePath(QStringLiteral("x.pdf"));
  Save(*host.Document, fileName, 1);
  const QByteArray bytes = ReadTestFile(fileName);
  ASSERT_TRUE(bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html>\r\n"));
  QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString text = decoder.decode(bytes.mid(3));
  EXPECT_FALSE(decoder.hasError());
  EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
  EXPECT_FALSE(text.contains(QLatin1String(TDocumentBuilder::TOCMarker)));
  EXPECT_TRUE(text.contains(QStringLiteral("<h2>TABLE OF CONTENTS</h2><ul id=\"content\">\r\n"
                                           "<li><span class=\"caret\">1 <a href=\"#sec-1\">TABLES</a></span><ul class=\"nested\">")));
  EXPECT_TRUE(text.contains(QStringLiteral("<a href=\"#sec-1.1\">&lt;b&gt;&amp;&quot;&#39;</a>")));
  EXPECT_FALSE(text.contains(QStringLiteral("<b>&")));
  EXPECT_TRUE(HtmlFaults(text).isEmpty()) << HtmlFaults(text).join(u'\n').toStdString();
}

// The saved file is the document the view shows, with its own contents: an export to PDF
// built since, with other options, gives the file no contents of another build.
TEST_F(DocumentFrameTest, SavedContentsAreThoseOfTheShownDocumentAfterAPdfExport)
{
  TDocumentHost host(*FixtureDatabase);
  OptionsContainer()->SetDocumentShowTables(false);
  Save(*host.Document, FFiles.filePath(QStringLiteral("Document.pdf")), 2);
  const QString fileName = FFiles.filePath(QStringLiteral("Document.html"));
  Save(*host.Document, fileName, 1);
  const QString saved = QString::fromUtf8(ReadTestFile(fileName));
  ASSERT_TRUE(saved.contains(QStringLiteral("<h2><a id=\"sec-1\" name=\"sec-1\"></a>1 TABLES</h2>")));
  EXPECT_TRUE(saved.contains(QStringLiteral("<a href=\"#sec-1\">TABLES</a>")));
  EXPECT_TRUE(ContentsMismatches(saved).isEmpty()) << ContentsMismatches(saved).join(u'\n').toStdString();
  EXPECT_TRUE(HtmlFaults(saved).isEmpty()) << HtmlFaults(saved).join(u'\n').toStdString();
}

TEST_F(DocumentFrameTest, EmployeeFileParsesAndLinksEverySection)
{
  if (!EmployeeDatabase)
    GTEST_SKIP() << "the example database's script is not installed";
  TDocumentHost host(*EmployeeDatabase);
  const QString fileName = FFiles.filePath(QStringLiteral("employee.html"));
  Save(*host.Document, fileName, 1);
  const QString text = QString::fromUtf8(ReadTestFile(fileName));
  EXPECT_TRUE(HtmlFaults(text).isEmpty()) << HtmlFaults(text).join(u'\n').toStdString();
  EXPECT_TRUE(ContentsMismatches(text).isEmpty()) << ContentsMismatches(text).join(u'\n').toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("<h4>Source</h4><pre>")));
  EXPECT_TRUE(text.contains(QStringLiteral("<h4>Grants</h4>")));
}

TEST_F(DocumentFrameTest, UnwritableTargetShowsAnErrorAndLeavesNoFile)
{
  TDocumentHost host(*FixtureDatabase);
  TMessageCapture messages;
  const QString fileName = FFiles.filePath(QStringLiteral("missing/Document.html"));
  Save(*host.Document, fileName, 1);
  ASSERT_EQ(messages.Messages().size(), 1u);
  EXPECT_TRUE(messages.OnlyText().contains(fileName)) << messages.OnlyText().toStdString();
  EXPECT_FALSE(QFile::exists(fileName));
  Save(*host.Document, fileName, 2);
  EXPECT_EQ(messages.Messages().size(), 2u);
  EXPECT_FALSE(QFile::exists(fileName));
  EXPECT_TRUE(QDir(FFiles.path()).entryList(QDir::Files).isEmpty());
}

// A folder of the name chosen stays as it was, and the error box says which name failed.
TEST_F(DocumentFrameTest, AFolderOfTheChosenNameShowsAnErrorAndStaysAsItWas)
{
  TDocumentHost host(*FixtureDatabase);
  const QString fileName = FFiles.filePath(QStringLiteral("Document.html"));
  ASSERT_TRUE(QDir().mkpath(fileName));
  TMessageCapture messages;
  for (int filter : {1, 2})
  {
    Save(*host.Document, fileName, filter);
    ASSERT_EQ(messages.Messages().size(), size_t(filter));
    EXPECT_EQ(messages.Messages().back().DlgType, mtError);
    EXPECT_TRUE(messages.Messages().back().Text.contains(fileName)) << messages.Messages().back().Text.toStdString();
    EXPECT_TRUE(QFileInfo(fileName).isDir());
    EXPECT_TRUE(QDir(FFiles.path()).entryList(QDir::Files).isEmpty());
  }
}

// Reads a named pipe in a thread of its own until its writer has come and gone, or ten
// seconds have passed.
class TPipeReader
{
public:
  explicit TPipeReader(const QString& AFileName)
  {
    const QByteArray name = QFile::encodeName(AFileName);
    if (mkfifo(name.constData(), 0600) != 0)
      return;
    // Open at once, without a writer; a poll reports nothing until one has come.
    FHandle = ::open(name.constData(), O_RDONLY | O_NONBLOCK);
    if (FHandle >= 0)
      FThread = std::thread([this] { Read(); });
  }
  ~TPipeReader() { Finish(); }

  bool Opened() const { return FHandle >= 0; }
  const QByteArray& Finish()
  {
    if (FThread.joinable())
      FThread.join();
    if (FHandle >= 0)
      ::close(std::exchange(FHandle, -1));
    return FReceived;
  }

private:
  void Read()
  {
    // The document is built before the first byte comes, which takes long on a loaded
    // machine; the reader gives up only after two minutes without a byte.
    constexpr auto idleLimit = std::chrono::minutes(2);
    auto deadline = std::chrono::steady_clock::now() + idleLimit;
    char buffer[65536];
    while (std::chrono::steady_clock::now() < deadline)
    {
      pollfd ready{FHandle, POLLIN, 0};
      if (poll(&ready, 1, 100) <= 0)
        continue;
      const ssize_t count = ::read(FHandle, buffer, sizeof buffer);
      if (count == 0)
        break;
      if (count > 0)
      {
        FReceived.append(buffer, qsizetype(count));
        deadline = std::chrono::steady_clock::now() + idleLimit;
      }
    }
  }

  int FHandle = -1;
  QByteArray FReceived;
  std::thread FThread;
};

// A named pipe given as the target gets the document, as other files the program writes
// do, and stays a pipe: a file written beside it took its place before.
TEST_F(DocumentFrameTest, SavingIntoANamedPipeHandsTheDocumentToItsReader)
{
  TDocumentHost host(*FixtureDatabase);
  const std::pair<int, QByteArray> cases[] = {{1, QByteArray("\xEF\xBB\xBF<!DOCTYPE html>")}, {2, QByteArray("%PDF-")}};
  for (const auto& [filter, start] : cases)
  {
    const QString fileName = FFiles.filePath(QStringLiteral("pipe%1").arg(filter));
    TPipeReader reader(fileName);
    ASSERT_TRUE(reader.Opened());
    TMessageCapture messages;
    Save(*host.Document, fileName, filter);
    const QByteArray received = reader.Finish();
    EXPECT_TRUE(messages.Messages().empty()) << messages.OnlyText().toStdString();
    EXPECT_TRUE(received.startsWith(start)) << filter << ": " << received.left(20).toStdString();
    EXPECT_TRUE(received.endsWith(filter == 1 ? QByteArray("</html>\r\n") : QByteArray("%%EOF\n"))) << filter;
    struct stat info = {};
    ASSERT_EQ(stat(QFile::encodeName(fileName).constData(), &info), 0);
    EXPECT_TRUE(S_ISFIFO(info.st_mode)) << filter;
  }
}

TEST_F(DocumentFrameTest, PdfHasA4PagesEachWithItsFooter)
{
  if (!EmployeeDatabase)
    GTEST_SKIP() << "the example database's script is not installed";
  TDocumentHost host(*EmployeeDatabase);
  const QString fileName = FFiles.filePath(QStringLiteral("Document.pdf"));
  Save(*host.Document, fileName, 2);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(fileName), QPdfDocument::Error::None);
  const int pages = pdf.pageCount();
  ASSERT_GT(pages, 2);
  for (int page = 0; page < pages; ++page)
  {
    const QSizeF size = pdf.pagePointSize(page);
    EXPECT_NEAR(size.width(), 595, 1);
    EXPECT_NEAR(size.height(), 842, 1);
    EXPECT_TRUE(pdf.getAllText(page).text().contains(QStringLiteral("Page %1/%2").arg(page + 1).arg(pages))) << page;
  }
  // Plain colours and no contents; the view keeps its own document.
  EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("DATABASE DOCUMENT")));
  EXPECT_FALSE(pdf.getAllText(0).text().contains(QStringLiteral("TABLE OF CONTENTS")));
  for (int page : {0, 1})
    EXPECT_TRUE(pdf.render(page, QSize(893, 1263)).save(QDir::temp().filePath(QStringLiteral("reredure-document-page%1.png").arg(page + 1))));
}

// A cell of pre-formatted text does not wrap, however long: the page is scaled so that
// the widest table fits its width, the text ends inside the right margin, and the
// other columns break between words only.
TEST_F(DocumentFrameTest, PdfScalesAWideTableToThePageWidth)
{
  const QString description = QStringLiteral("A&nbsp;long&nbsp;description").repeated(12) + QStringLiteral("&nbsp;LASTWORD");
  const QString html = QStringLiteral("<html><body><h1>WIDE</h1><table border=\"1\"><tr><td>NAME</td><td>VARCHAR(30)</td>"
                                      "<td><pre class=\"nomargin\">%1</pre></td></tr></table></body></html>")
                         .arg(description);
  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  WriteDocumentPDF(html, buffer);
  buffer.close();
  buffer.open(QIODevice::ReadOnly);
  QPdfDocument pdf;
  pdf.load(&buffer);
  ASSERT_EQ(pdf.pageCount(), 1);
  const QString text = pdf.getAllText(0).text();
  const qsizetype last = text.indexOf(QStringLiteral("LASTWORD"));
  ASSERT_GE(last, 0) << text.toStdString();
  const QRectF bounds = pdf.getSelectionAtIndex(0, int(last), 8).boundingRectangle();
  const qreal rightMargin = 10 / 25.4 * 72;
  EXPECT_LE(bounds.right(), pdf.pagePointSize(0).width() - rightMargin + 1) << bounds.right();
  EXPECT_GT(bounds.width(), 0);
  // The other columns keep their words whole.
  const qsizetype type = text.indexOf(QStringLiteral("VARCHAR(30)"));
  ASSERT_GE(type, 0) << text.toStdString();
  EXPECT_LT(pdf.getSelectionAtIndex(0, int(type), 11).boundingRectangle().height(), 2 * bounds.height());
}

namespace {

// Ninety short sections; with AWide, a table too wide for the page after the 45th.
QString SectionsReport(bool AWide)
{
  QString html = QStringLiteral("<html><body>");
  for (int section = 1; section <= 90; ++section)
  {
    html += QStringLiteral("<h3><a id=\"sec-1.%1\" name=\"sec-1.%1\"></a>1.%1 ORDINARY</h3><p>Ordinary text.</p>").arg(section);
    if (AWide && section == 45)
      html += QStringLiteral("<table border=\"1\"><tr><td>NAME</td><td><pre class=\"nomargin\">%1</pre></td></tr></table>")
                .arg(QStringLiteral("A&nbsp;long&nbsp;description").repeated(12) + QStringLiteral("&nbsp;LASTWORD"));
  }
  return html + QStringLiteral("</body></html>");
}

void WritePdfToBuffer(const QString& AHtml, qsizetype AChunkSize, QBuffer& ABuffer)
{
  ABuffer.open(QIODevice::WriteOnly);
  WriteDocumentPDF(AHtml, ABuffer, AChunkSize);
  ABuffer.close();
  ABuffer.open(QIODevice::ReadOnly);
}

} // namespace

// One table too wide for the page scales down the pages it stands on, not the report:
// the pages before and after it keep the text at the size of a report without it. Cut
// into pieces or laid out whole, the pages are the same.
TEST_F(DocumentFrameTest, PdfScalesOnlyThePagesOfAWideTable)
{
  const auto report = SectionsReport;
  const auto write = WritePdfToBuffer;
  // The height of the first letter Y of a heading (ORDINARY) on the page: the reader's
  // text of a page may break a word into letters on lines of their own.
  const auto wordHeight = [](QPdfDocument& APdf, int APage) {
    const qsizetype count = APdf.getAllText(APage).text().size();
    for (int at = 0; at < count; ++at)
      if (const QPdfSelection letter = APdf.getSelectionAtIndex(APage, at, 1); letter.text() == QStringLiteral("Y"))
        return letter.boundingRectangle().height();
    return 0.0;
  };
  QBuffer plainBytes;
  write(report(false), 64 * 1024, plainBytes);
  QPdfDocument plain;
  plain.load(&plainBytes);
  ASSERT_GT(plain.pageCount(), 2);
  const qreal normal = wordHeight(plain, 0);
  ASSERT_GT(normal, 0);
  for (const qsizetype chunkSize : {qsizetype(64 * 1024), qsizetype(1000)})
  {
    QBuffer bytes;
    write(report(true), chunkSize, bytes);
    QPdfDocument pdf;
    pdf.load(&bytes);
    ASSERT_GT(pdf.pageCount(), 2) << chunkSize;
    int widePages = 0;
    for (int page = 0; page < pdf.pageCount(); ++page)
    {
      const QString text = pdf.getAllText(page).text();
      EXPECT_TRUE(text.contains(QStringLiteral("Page %1/%2").arg(page + 1).arg(pdf.pageCount()))) << page;
      const qsizetype last = text.indexOf(QStringLiteral("LASTWORD"));
      if (last < 0)
      {
        EXPECT_NEAR(wordHeight(pdf, page), normal, normal * 0.02) << "page " << page << ", pieces of " << chunkSize;
        continue;
      }
      ++widePages;
      const QRectF bounds = pdf.getSelectionAtIndex(page, int(last), 8).boundingRectangle();
      EXPECT_GT(bounds.width(), 0);
      EXPECT_LE(bounds.right(), pdf.pagePointSize(page).width() - 10 / 25.4 * 72 + 1) << bounds.right();
      EXPECT_LT(wordHeight(pdf, page), normal * 0.9) << "the wide page is scaled down";
    }
    EXPECT_EQ(widePages, 1) << chunkSize;
  }
}

// A page scaled down for a wide table holds as much more of the report as it is smaller:
// its text reaches as far down the paper as on a page of normal size, cut into pieces or
// laid out whole.
TEST_F(DocumentFrameTest, PdfPageScaledForAWideTableFillsThePaper)
{
  // The bottom of the lowest text above the footer "Page i/N".
  const auto textBottom = [](QPdfDocument& APdf, int APage) {
    const QString text = APdf.getAllText(APage).text();
    const qsizetype footer = text.indexOf(QStringLiteral("Page %1/%2").arg(APage + 1).arg(APdf.pageCount()));
    qreal bottom = 0;
    for (int at = 0; at < footer; ++at)
      if (const QRectF box = APdf.getSelectionAtIndex(APage, at, 1).boundingRectangle(); !box.isEmpty())
        bottom = qMax(bottom, box.bottom());
    return bottom;
  };
  for (const qsizetype chunkSize : {qsizetype(64 * 1024), qsizetype(1000)})
  {
    QBuffer bytes;
    WritePdfToBuffer(SectionsReport(true), chunkSize, bytes);
    QPdfDocument pdf;
    pdf.load(&bytes);
    int wide = -1;
    for (int page = 0; page < pdf.pageCount() && wide < 0; ++page)
      if (pdf.getAllText(page).text().contains(QStringLiteral("LASTWORD")))
        wide = page;
    ASSERT_GT(wide, 0) << chunkSize;
    ASSERT_LT(wide, pdf.pageCount() - 1) << chunkSize;
    const qreal normal = textBottom(pdf, 0);
    ASSERT_GT(normal, pdf.pagePointSize(0).height() / 2);
    EXPECT_NEAR(textBottom(pdf, wide), normal, pdf.pagePointSize(0).height() * 0.05) << "pieces of " << chunkSize;
  }
}

// The report is laid out a few sections at a time: cut into many small pieces, it comes
// out page for page as one layout of the whole gives it, numbered on through all pages.
TEST_F(DocumentFrameTest, PdfLaidOutInPiecesHasThePagesOfOneLayout)
{
  if (!EmployeeDatabase)
    GTEST_SKIP() << "the example database's script is not installed";
  TDocumentHost host(*EmployeeDatabase, false);
  const QString html = TDocumentBuilder::JoinLines(TDocumentBuilder(*host.Connection, host.Query.SQL()).CreateDocument(false));
  const auto pageTexts = [&html](qsizetype AChunkSize) {
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    WriteDocumentPDF(html, buffer, AChunkSize);
    buffer.close();
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument pdf;
    pdf.load(&buffer);
    QStringList texts;
    for (int page = 0; page < pdf.pageCount(); ++page)
      texts << pdf.getAllText(page).text();
    return texts;
  };
  const QStringList whole = pageTexts(html.size());
  const QStringList pieces = pageTexts(3000);
  ASSERT_GT(whole.size(), 20);
  ASSERT_EQ(pieces.size(), whole.size());
  for (int page = 0; page < pieces.size(); ++page)
  {
    EXPECT_TRUE(pieces[page].contains(QStringLiteral("Page %1/%2").arg(page + 1).arg(pieces.size()))) << page;
    EXPECT_EQ(pieces[page], whole[page]) << page;
  }
}

TEST_F(DocumentFrameTest, OutlineFilterKeepsMatchingObjectsAndTheirKinds)
{
  if (!EmployeeDatabase)
    GTEST_SKIP() << "the example database's script is not installed";
  TDocumentHost host(*EmployeeDatabase);
  QTreeWidget& tree = *host.Document->TreeView;
  QTest::keyClicks(host.Document->EditFilterByString, QStringLiteral("emp"));
  QTreeWidgetItem* tables = host.Kind(QStringLiteral("1 TABLES"));
  ASSERT_NE(tables, nullptr);
  EXPECT_FALSE(tables->isHidden());
  EXPECT_TRUE(tables->isExpanded());
  QStringList shown;
  for (int root = 0; root < tree.topLevelItemCount(); ++root)
  {
    QTreeWidgetItem* kind = tree.topLevelItem(root);
    bool any = false;
    for (int child = 0; child < kind->childCount(); ++child)
    {
      const bool matches = kind->child(child)->text(0).contains(QStringLiteral("EMP"));
      EXPECT_EQ(kind->child(child)->isHidden(), !matches) << kind->child(child)->text(0).toStdString();
      any = any || matches;
      if (matches && kind == tables)
        shown << kind->child(child)->text(0).section(u' ', 1);
    }
    EXPECT_EQ(kind->isHidden(), !any) << kind->text(0).toStdString();
  }
  EXPECT_TRUE(shown.contains(QStringLiteral("EMPLOYEE")));
  EXPECT_FALSE(shown.contains(QStringLiteral("COUNTRY")));
  // Blanks only count as no filter: every kind shows, collapsed.
  host.Document->EditFilterByString->setText(QStringLiteral("   "));
  for (int root = 0; root < tree.topLevelItemCount(); ++root)
  {
    EXPECT_FALSE(tree.topLevelItem(root)->isHidden());
    EXPECT_FALSE(tree.topLevelItem(root)->isExpanded());
    for (int child = 0; child < tree.topLevelItem(root)->childCount(); ++child)
      EXPECT_FALSE(tree.topLevelItem(root)->child(child)->isHidden());
  }
}

TEST_F(DocumentFrameTest, ClickOnAnObjectScrollsItsSectionIntoView)
{
  TDocumentHost host(*FixtureDatabase);
  QTreeWidget& tree = *host.Document->TreeView;
  QTreeWidgetItem* tables = host.Kind(QStringLiteral("1 TABLES"));
  ASSERT_NE(tables, nullptr);
  tables->setExpanded(true);
  // The second table of the fixture is stored in lower case; the heading is upper case.
  QTreeWidgetItem* last = tables->child(tables->childCount() - 1);
  QTreeWidgetItem* second = tables->child(1);
  for (QTreeWidgetItem* item : {last, second})
  {
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    const QTextCursor cursor = host.Document->HtmlViewer->textCursor();
    EXPECT_EQ(cursor.selectedText(), item->text(0));
    EXPECT_EQ(cursor.block().blockFormat().headingLevel(), 3);
    const QRect caret = host.Document->HtmlViewer->cursorRect(cursor);
    EXPECT_TRUE(host.Document->HtmlViewer->viewport()->rect().intersects(caret)) << item->text(0).toStdString();
    // The section shows below its heading, which stands at the top of the view, as far as
    // the document reaches.
    const QScrollBar& bar = *host.Document->HtmlViewer->verticalScrollBar();
    EXPECT_TRUE(caret.top() < host.Document->HtmlViewer->viewport()->height() / 8 || bar.value() == bar.maximum())
      << item->text(0).toStdString() << " at " << caret.top();
  }
  EXPECT_GT(host.Document->HtmlViewer->verticalScrollBar()->maximum(), 0);
  EXPECT_TRUE(host.Window.grab().save(QDir::temp().filePath(QStringLiteral("reredure-document-view.png"))));
}

// The view shows a run of blanks in a name as one blank, so the object is found by its
// section, not by the text of its outline entry: names that differ only in their blanks
// each lead to their own heading.
TEST_F(DocumentFrameTest, ClickFindsObjectsWhoseNamesHoldRunsOfBlanks)
{
  TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database),
                        QStringLiteral("CREATE TABLE \"A  B\" (X INTEGER);\n"
                                       "CREATE TABLE \"A B\" (X INTEGER);\n"
                                       "CREATE TABLE \"  LEAD\" (X INTEGER);\n"
                                       "CREATE TABLE \"TRAIL  \" (X INTEGER);\n"
                                       "CREATE TABLE \"TAB\tX\" (X INTEGER);\n"
                                       "CREATE TABLE \"MID   \tDLE\" (X INTEGER);\n"
                                       "COMMIT;\n"));
  TDocumentHost host(database);
  QTreeWidget& tree = *host.Document->TreeView;
  QTreeWidgetItem* tables = host.Kind(QStringLiteral("1 TABLES"));
  ASSERT_NE(tables, nullptr);
  ASSERT_EQ(tables->childCount(), 6);
  tables->setExpanded(true);
  // From the last to the first, so that every click has to move the view.
  for (int child = tables->childCount() - 1; child >= 0; --child)
  {
    QTreeWidgetItem* item = tables->child(child);
    const QString number = item->text(0).section(u' ', 0, 0);
    tree.scrollToItem(item);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.visualItemRect(item).center());
    const QTextCursor cursor = host.Document->HtmlViewer->textCursor();
    EXPECT_TRUE(cursor.hasSelection()) << item->text(0).toStdString();
    EXPECT_EQ(cursor.block().blockFormat().headingLevel(), 3) << item->text(0).toStdString();
    EXPECT_EQ(cursor.selectedText().simplified(), item->text(0).simplified()) << item->text(0).toStdString();
    EXPECT_TRUE(cursor.block().text().startsWith(number + u' ')) << item->text(0).toStdString();
    const QRect caret = host.Document->HtmlViewer->cursorRect(cursor);
    EXPECT_TRUE(host.Document->HtmlViewer->viewport()->rect().intersects(caret)) << item->text(0).toStdString();
  }
}

// The separator lines run across the view, as wide as the page, also beside a table
// wider than the window.
TEST_F(DocumentFrameTest, SeparatorsAreLinesAcrossTheView)
{
  TDocumentHost host(*FixtureDatabase);
  TDocumentViewer& viewer = *host.Document->HtmlViewer;
  QTextBlock separator = viewer.document()->begin();
  while (separator.isValid() && !separator.blockFormat().hasProperty(QTextFormat::BlockTrailingHorizontalRulerWidth))
    separator = separator.next();
  ASSERT_TRUE(separator.isValid());
  const QRectF place = viewer.document()->documentLayout()->blockBoundingRect(separator);
  const QImage image = viewer.viewport()->grab().toImage();
  const QRgb background = image.pixel(image.width() - 2, int(place.top()));
  int longest = 0;
  for (int y = int(place.top()); y <= int(place.bottom()) && y < image.height(); ++y)
  {
    int drawn = 0;
    for (int x = 0; x < image.width(); ++x)
      drawn += image.pixel(x, y) != background;
    longest = std::max(longest, drawn);
  }
  EXPECT_GT(longest, image.width() / 2);
}

// The view lays the report out once, as wide as an unwrapped layout of the whole report
// shows its widest content, or as the window when that is wider: measured a section at a
// time or in larger pieces, the width is the same.
TEST_F(DocumentFrameTest, ViewPageIsAsWideAsTheWidestContentOfTheWholeReport)
{
  TDocumentHost host(*FixtureDatabase);
  TDocumentViewer& viewer = *host.Document->HtmlViewer;
  const struct
  {
    const char* Name;
    QString Html;
    bool WiderThanTheWindow;
  } reports[] = {{"fixture", host.Document->DocumentText(), true},
                 {"wide table in the middle", SectionsReport(true), true},
                 {"narrow sections", SectionsReport(false), false}};
  for (const auto& report : reports)
  {
    QTextBrowser whole;
    whole.setFont(viewer.font());
    whole.setLineWrapMode(QTextEdit::NoWrap);
    whole.setHtml(report.Html);
    const int widest = qCeil(whole.document()->idealWidth());
    for (const qsizetype chunkSize : {qsizetype(1), qsizetype(64 * 1024)})
    {
      viewer.SetPage(report.Html, chunkSize);
      EXPECT_EQ(viewer.lineWrapMode(), QTextEdit::FixedPixelWidth) << report.Name;
      EXPECT_EQ(viewer.lineWrapColumnOrWidth(), std::max(widest, viewer.viewport()->width())) << report.Name << " " << chunkSize;
      EXPECT_EQ(viewer.lineWrapColumnOrWidth() > viewer.viewport()->width(), report.WiderThanTheWindow) << report.Name;
      EXPECT_EQ(viewer.toPlainText(), whole.toPlainText()) << report.Name;
    }
  }
}

namespace {

// A piece of a document's text with its format, the anchor names apart: the HTML reader
// keeps them as a list, the view as one name.
struct TShownFragment
{
  int Block;
  QString Text;
  QStringList AnchorNames;
  QTextCharFormat Format;
};

std::vector<TShownFragment> ShownFragments(const QTextDocument& ADocument)
{
  std::vector<TShownFragment> fragments;
  for (QTextBlock block = ADocument.begin(); block.isValid(); block = block.next())
    for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it)
    {
      QTextCharFormat format = it.fragment().charFormat();
      const QStringList names = format.anchorNames();
      format.clearProperty(QTextFormat::AnchorName);
      fragments.push_back({block.blockNumber(), it.fragment().text(), names, format});
    }
  return fragments;
}

} // namespace

// The view holds the document the HTML reader makes of the report: every section heading
// has its anchor on its first letter, also after a heading the view does not know, and a
// link to a section brings its heading to the top of the view.
TEST_F(DocumentFrameTest, ViewHoldsTheReportAsReadWithEveryAnchorInItsPlace)
{
  TDocumentHost host(*FixtureDatabase);
  TDocumentViewer& viewer = *host.Document->HtmlViewer;
  const QString otherHeading = QStringLiteral("<body><h3 class=\"center\">1.1 NO SECTION</h3>");
  const struct
  {
    const char* Name;
    QString Html;
  } reports[] = {{"fixture", host.Document->DocumentText()},
                 {"sections", SectionsReport(true)},
                 {"a heading of another form", SectionsReport(false).replace(QStringLiteral("<body>"), otherHeading)}};
  for (const auto& report : reports)
  {
    QTextDocument read;
    read.setHtml(report.Html);
    viewer.SetPage(report.Html);
    const std::vector<TShownFragment> expected = ShownFragments(read);
    const std::vector<TShownFragment> shown = ShownFragments(*viewer.document());
    ASSERT_EQ(shown.size(), expected.size()) << report.Name;
    qsizetype anchors = 0;
    for (size_t at = 0; at < shown.size(); ++at)
    {
      EXPECT_EQ(shown[at].Block, expected[at].Block) << report.Name << " " << at;
      EXPECT_EQ(shown[at].Text, expected[at].Text) << report.Name << " " << at;
      EXPECT_EQ(shown[at].AnchorNames, expected[at].AnchorNames) << report.Name << " " << shown[at].Text.toStdString();
      EXPECT_TRUE(shown[at].Format == expected[at].Format) << report.Name << " " << shown[at].Text.toStdString();
      anchors += shown[at].AnchorNames.size();
    }
    EXPECT_EQ(anchors, report.Html.count(QStringLiteral("<a id=\"sec-"))) << report.Name;
  }
  viewer.SetPage(SectionsReport(false));
  for (const QString number : {QStringLiteral("1.60"), QStringLiteral("1.30"), QStringLiteral("1.2")})
  {
    emit viewer.anchorClicked(QUrl(QStringLiteral("#sec-") + number));
    const QTextBlock top = viewer.cursorForPosition(QPoint(viewer.viewport()->width() / 2, 2)).block();
    EXPECT_TRUE(top.text().startsWith(number + u' ')) << number.toStdString() << ": " << top.text().toStdString();
  }
}

TEST_F(DocumentFrameTest, WithoutTableOfContentsTheTreeAndSplitterHideAndTheFilterStays)
{
  OptionsContainer()->SetDocumentShowTableOfContents(false);
  TDocumentHost host(*FixtureDatabase);
  EXPECT_FALSE(host.Document->TreeView->isVisible());
  EXPECT_FALSE(host.Document->Splitter->isVisible());
  EXPECT_TRUE(host.Document->EditFilterByString->isVisible());
  EXPECT_EQ(host.Document->TreeView->topLevelItemCount(), 0);
  EXPECT_TRUE(host.Window.grab().save(QDir::temp().filePath(QStringLiteral("reredure-document-notoc.png"))));
  const QString fileName = FFiles.filePath(QStringLiteral("Document.html"));
  Save(*host.Document, fileName, 1);
  EXPECT_TRUE(QString::fromUtf8(ReadTestFile(fileName)).contains(QStringLiteral("<h2>TABLE OF CONTENTS</h2>")));
}

TEST_F(DocumentFrameTest, AllKindsOffGivesAnEmptyContents)
{
  SetAllKinds(false);
  TDocumentHost host(*FixtureDatabase);
  EXPECT_FALSE(host.Text().contains(QStringLiteral("<h2>")));
  EXPECT_TRUE(host.Text().contains(QLatin1String(TDocumentBuilder::TOCMarker)));
  const QString fileName = FFiles.filePath(QStringLiteral("Document.html"));
  Save(*host.Document, fileName, 1);
  EXPECT_TRUE(QString::fromUtf8(ReadTestFile(fileName)).contains(
    QStringLiteral("<h2>TABLE OF CONTENTS</h2><ul id=\"content\">\r\n</ul><hr/>")));
}

TEST_F(DocumentFrameTest, DatabaseWithoutUserObjectsHasNoSections)
{
  TFirebirdTestDatabase empty;
  TDocumentHost host(empty);
  EXPECT_FALSE(host.Text().contains(QStringLiteral("<h2>")));
  EXPECT_TRUE(host.Text().contains(QStringLiteral("<h1>DATABASE DOCUMENT</h1>")));
  EXPECT_EQ(host.Document->TreeView->topLevelItemCount(), 0);
  EXPECT_TRUE(HtmlFaults(host.Text()).isEmpty());
}

TEST_F(DocumentFrameTest, CancelShowsTheCancelledPage)
{
  TDocumentHost host(*FixtureDatabase, false);
  {
    const TCancelNextBuild cancel;
    host.Document->SetVisible(true);
  }
  const QString text = host.Text();
  EXPECT_TRUE(text.contains(QStringLiteral("<body style=\"color: #111; background-color: #fff\">\r\nCancelled\r\n<script")));
  EXPECT_FALSE(text.contains(QStringLiteral("<h1>")));
  EXPECT_FALSE(text.contains(QStringLiteral("<h2>")));
  // Saving it writes the cancelled page.
  const QString fileName = FFiles.filePath(QStringLiteral("Document.html"));
  Save(*host.Document, fileName, 1);
  EXPECT_TRUE(QString::fromUtf8(ReadTestFile(fileName)).contains(QStringLiteral("Cancelled")));
}

// The PDF export builds the document again; cancelled, it writes nothing, and a PDF of
// that name stays as it was.
TEST_F(DocumentFrameTest, CancelledPdfExportKeepsTheExistingFile)
{
  TDocumentHost host(*FixtureDatabase);
  const QString fileName = FFiles.filePath(QStringLiteral("Document.pdf"));
  {
    QFile existing(fileName);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("%PDF-1.4 the report of last week");
  }
  TMessageCapture messages;
  {
    const TCancelNextBuild cancel;
    Save(*host.Document, fileName, 2);
  }
  EXPECT_EQ(ReadTestFile(fileName), QByteArray("%PDF-1.4 the report of last week"));
  EXPECT_EQ(QDir(FFiles.path()).entryList(QDir::Files), QStringList{QStringLiteral("Document.pdf")});
  EXPECT_TRUE(messages.Messages().empty());
  // Not cancelled, the export replaces it.
  Save(*host.Document, fileName, 2);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(fileName), QPdfDocument::Error::None);
  EXPECT_TRUE(pdf.getAllText(0).text().contains(QStringLiteral("DATABASE DOCUMENT")));
}

TEST_F(DocumentFrameTest, ViewLoadsNothingFromOutside)
{
  TDocumentHost host(*FixtureDatabase);
  EXPECT_FALSE(host.Document->HtmlViewer->openLinks());
  EXPECT_FALSE(host.Document->HtmlViewer->openExternalLinks());
  EXPECT_FALSE(host.Document->HtmlViewer->loadResource(QTextDocument::ImageResource, QUrl(QStringLiteral("file:///etc/passwd"))).isValid());
  EXPECT_FALSE(host.Document->HtmlViewer->loadResource(QTextDocument::HtmlResource, QUrl(QStringLiteral("http://127.0.0.1/"))).isValid());
  // The script of the file's contents is not shown as text.
  EXPECT_FALSE(host.Document->HtmlViewer->toPlainText().contains(QStringLiteral("getElementsByClassName")));
}

TEST_F(DocumentFrameTest, ConnectionTabMakesTheViewOnFirstShowAfterTheWorkspace)
{
  TPageControl pages;
  auto* tab = new Main::TsTabSheet(&pages);
  tab->SetConnection(OpenGeneratorConnection(*FixtureDatabase));
  tab->DBObjectsQuery()->SetConnection(tab->Connection());
  pages.resize(1000, 700);
  pages.show();
  tab->SetDatabaseFrameVisible(true);
  EXPECT_EQ(tab->ExistingView(stsDocument), nullptr);
  tab->SetDatabaseFrameVisible(false);
  tab->SetDocumentFrameVisible(true);
  TDocumentFrame* frame = tab->DocumentFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_TRUE(frame->Loaded());
  EXPECT_TRUE(frame->isVisible());
  EXPECT_TRUE(frame->DocumentText().contains(QStringLiteral("1 TABLES</h2>")));
  OptionsContainer()->SetHighlightActiveTabDatabase(false);
  tab->DocumentFrameSetOptions();
  EXPECT_EQ(frame->PanelViewer->layout()->contentsMargins().left(), 3);
  tab->SetDocumentFrameVisible(false);
  EXPECT_FALSE(frame->isVisible());
}

// The keys work again after a build: the progress window took the focus from the view
// while it worked, and F5 then Ctrl+S saves the document rebuilt.
TEST_F(DocumentFrameTest, KeysReachTheViewAgainAfterRefresh)
{
  TDocumentHost host(*FixtureDatabase);
  host.Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.Window));
  TDocumentViewer& viewer = *host.Document->HtmlViewer;
  viewer.setFocus();
  ASSERT_TRUE(viewer.hasFocus());
  OptionsContainer()->SetDocumentShowTitle(false);
  QTest::keyClick(&viewer, Qt::Key_F5);
  ASSERT_FALSE(host.Text().contains(QStringLiteral("<h1>"))) << "F5 rebuilt the document";
  host.Window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&host.Window));
  EXPECT_TRUE(viewer.hasFocus());
  int asked = 0;
  SetFileDialogHandler([&asked](const TFileDialogRequest&) {
    ++asked;
    return TFileDialogAnswer{};
  });
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::ControlModifier);
  EXPECT_EQ(asked, 1);
}

// What another attachment commits while the view is open shows on Refresh: the build
// leaves no snapshot behind that would hide it.
TEST_F(DocumentFrameTest, RefreshShowsWhatAnotherAttachmentCommitted)
{
  const TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral("CREATE TABLE FIRST_TABLE (ID INTEGER);\n"));
  TDocumentHost host(database);
  ASSERT_TRUE(host.Text().contains(QStringLiteral("FIRST_TABLE")));
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral("CREATE TABLE LATER_TABLE (ID INTEGER);\n"
                                                                           "CREATE SEQUENCE LATER_SEQUENCE;\n"));
  host.Document->ActionRefresh->trigger();
  EXPECT_TRUE(host.Text().contains(QStringLiteral("LATER_TABLE"))) << "Refresh shows the new table";
  EXPECT_NE(host.Kind(QStringLiteral("2 SEQUENCES")), nullptr);
}

// Markup and Cyrillic in every kind of text an administrator writes: procedure and
// trigger sources, an exception's message, a domain's check, a role's comment, and a
// source line far wider than the page. The view shows them as written, the HTML file
// parses, and the PDF holds them inside its pages.
TEST_F(DocumentFrameTest, MarkupAndCyrillicInSourcesStayTextInViewFileAndPdf)
{
  const TFirebirdTestDatabase database;
  const QString wide = QStringLiteral("wide_%1").arg(QStringLiteral("x").repeated(300)) + QStringLiteral(" ENDOFLINE");
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral(
    "CREATE DOMAIN D_RANGE INTEGER CHECK (VALUE > 0 AND VALUE < 10);\n"
    "CREATE EXCEPTION E_MARKUP '<b>Ошибка</b> & \"quoted\"';\n"
    "CREATE ROLE R_CLERK;\n"
    "COMMENT ON ROLE R_CLERK IS 'Роль <i>clerk</i>';\n"
    "CREATE TABLE \"Заказы\" (ID D_RANGE, NOTE VARCHAR(40));\n"
    "COMMENT ON TABLE \"Заказы\" IS 'Таблица заказов </p><script>alert(1)</script>';\n"
    "SET TERM ^ ;\n"
    "CREATE PROCEDURE P_MARKUP RETURNS (R VARCHAR(60)) AS\n"
    "BEGIN\n"
    "  /* <script>alert(\"x\")</script> & a > b */\n"
    "  R = '%1';\n"
    "  SUSPEND;\n"
    "END^\n"
    "CREATE TRIGGER T_MARKUP FOR \"Заказы\" BEFORE INSERT AS\n"
    "BEGIN\n"
    "  IF (NEW.ID < 1) THEN EXCEPTION E_MARKUP; -- <!-- not a comment -->\n"
    "END^\n"
    "SET TERM ; ^\n").arg(wide));
  TDocumentHost host(database);
  const QString text = host.Text();
  EXPECT_TRUE(HtmlFaults(text).isEmpty()) << HtmlFaults(text).join(u'\n').toStdString();
  EXPECT_FALSE(text.contains(QStringLiteral("<script>alert")));
  EXPECT_FALSE(text.contains(QStringLiteral("<!-- not")));
  EXPECT_EQ(text.count(QStringLiteral("<script")), 1) << "the footer's own";
  const QString shown = host.Document->HtmlViewer->toPlainText();
  for (const QString& written :
       {QStringLiteral("/* <script>alert(\"x\")</script> & a > b */"), QStringLiteral("<b>Ошибка</b> & \"quoted\""),
        QStringLiteral("VALUE > 0 AND VALUE < 10"), QStringLiteral("Роль <i>clerk</i>"),
        QStringLiteral("Таблица заказов </p><script>alert(1)</script>"), QStringLiteral("-- <!-- not a comment -->"), wide})
    EXPECT_TRUE(shown.contains(written)) << written.toStdString();

  const QString htmlFile = FFiles.filePath(QStringLiteral("markup.html"));
  Save(*host.Document, htmlFile, 1);
  const QString saved = QString::fromUtf8(ReadTestFile(htmlFile));
  EXPECT_TRUE(HtmlFaults(saved).isEmpty()) << HtmlFaults(saved).join(u'\n').toStdString();
  EXPECT_TRUE(saved.contains(QStringLiteral("<a href=\"#sec-1.1\">Заказы</a>")));
  // Each object has one heading and one entry in the contents.
  for (const QString& name : {QStringLiteral("P_MARKUP"), QStringLiteral("T_MARKUP"), QStringLiteral("E_MARKUP"),
                              QStringLiteral("R_CLERK"), QStringLiteral("D_RANGE"), QStringLiteral("Заказы")})
  {
    EXPECT_EQ(saved.count(QRegularExpression(QStringLiteral("<h3><a [^>]*></a>[0-9.]+ %1</h3>").arg(name.toUpper()))), 1) << name.toStdString();
    EXPECT_EQ(saved.count(QStringLiteral("\">%1</a></li>").arg(name)), 1) << name.toStdString();
  }

  const QString pdfFile = FFiles.filePath(QStringLiteral("markup.pdf"));
  Save(*host.Document, pdfFile, 2);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(pdfFile), QPdfDocument::Error::None);
  QString all;
  for (int page = 0; page < pdf.pageCount(); ++page)
    all += pdf.getAllText(page).text() + u'\n';
  for (const QString& written : {QStringLiteral("<script>alert(\"x\")</script>"), QStringLiteral("<b>Ошибка</b>"),
                                 QStringLiteral("Таблица заказов"), QStringLiteral("VALUE < 10")})
    EXPECT_TRUE(all.contains(written)) << written.toStdString();
  const qreal rightMargin = 10 / 25.4 * 72;
  for (int page = 0; page < pdf.pageCount(); ++page)
  {
    const QString pageText = pdf.getAllText(page).text();
    const qsizetype end = pageText.indexOf(QStringLiteral("ENDOFLINE"));
    if (end >= 0)
    {
      EXPECT_LE(pdf.getSelectionAtIndex(page, int(end), 9).boundingRectangle().right(),
                pdf.pagePointSize(page).width() - rightMargin + 1);
    }
  }
  EXPECT_TRUE(all.contains(QStringLiteral("ENDOFLINE")));
}

// Names that need quotes in SQL, with blanks, quotes, markup and Greek letters, stand
// in the PDF's text as in the view: the headings in upper case, the columns as stored.
TEST_F(DocumentFrameTest, PdfHoldsTheNamesAsWritten)
{
  const TFirebirdTestDatabase database;
  RunFirebirdTestScript(*OpenGeneratorConnection(database), QStringLiteral(
    "CREATE TABLE \"my table\" (ID INTEGER);\n"
    "CREATE TABLE \"Πίνακας Ω\" (\"Όνομα\" VARCHAR(10));\n"
    "CREATE SEQUENCE \"seq \"\"q\"\" ü\";\n"
    "CREATE VIEW \"view & <co>\" AS SELECT ID FROM \"my table\";\n"
    "CREATE EXCEPTION \"exc 'x'\" 'm';\n"));
  TDocumentHost host(database);
  const QString fileName = FFiles.filePath(QStringLiteral("names.pdf"));
  Save(*host.Document, fileName, 2);
  QPdfDocument pdf;
  ASSERT_EQ(pdf.load(fileName), QPdfDocument::Error::None);
  ASSERT_GT(pdf.pageCount(), 0);
  QString all;
  for (int page = 0; page < pdf.pageCount(); ++page)
    all += pdf.getAllText(page).text() + u'\n';
  for (const QString& name : {QStringLiteral("my table"), QStringLiteral("Πίνακας Ω"), QStringLiteral("seq \"q\" ü"),
                              QStringLiteral("view & <co>"), QStringLiteral("exc 'x'")})
    EXPECT_TRUE(all.contains(name.toUpper())) << name.toStdString();
  EXPECT_TRUE(all.contains(QStringLiteral("Όνομα")));
}

// The save dialog itself, answered as a user does: the file type chosen in its list and
// the name it offers kept. The file gets the extension of the chosen type.
TEST_F(DocumentFrameTest, TheChosenFileTypeGivesTheOfferedNameItsExtension)
{
  TDocumentHost host(*FixtureDatabase);
  const std::pair<int, const char*> cases[] = {{0, "Document.html"}, {1, "Document.pdf"}};
  for (const auto& [type, expected] : cases)
  {
    const QString folder = FFiles.filePath(QString::number(type));
    ASSERT_TRUE(QDir().mkpath(folder));
    QString offered;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible())
        {
          answer.stop();
          dialog->setDirectory(folder);
          auto* types = dialog->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
          ASSERT_NE(types, nullptr);
          for (int step = 0; step < type; ++step)
            QTest::keyClick(types, Qt::Key_Down);
          offered = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->text();
          QMetaObject::invokeMethod(dialog, "accept");
        }
    });
    answer.start(20);
    host.Document->ActionSave->trigger();
    EXPECT_EQ(offered, QStringLiteral("Document"));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files), QStringList{QLatin1String(expected)}) << type;
    const QByteArray bytes = ReadTestFile(QDir(folder).filePath(QLatin1String(expected)));
    EXPECT_TRUE(type == 1 ? bytes.startsWith("%PDF-") : bytes.startsWith("\xEF\xBB\xBF<!DOCTYPE html>")) << type;
  }
}
