// A database copied the way an administrator copies one: the source script and the data
// pump script are generated in their views, run one after the other in the SQL editor
// on a new empty database and committed, and the copy must have the same objects and
// every value of the original.
#include "app/workspace/Reredure.Frame.Database.DataPump.h"
#include "app/workspace/Reredure.Frame.Database.Kind.h"
#include "app/workspace/Reredure.Frame.Database.Sequences.h"
#include "app/workspace/Reredure.Frame.Database.Source.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.Views.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.Statement.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Literals.h"
#include "platform/Firebird.Query.h"
#include "platform/Firebird.Transaction.h"
#include "rodizizi/control/Rodizizi.h"
#include "platform/Firebird.Params.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/core/SQLGeneratorTableRows.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/app/workspace/ExtractDifferences.h"
#include "tests/app/workspace/ScriptGolden.h"
#include "tests/app/workspace/WorkspaceDatabases.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QStringPrint.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// The workspace fixture without what cannot be copied, with the rich rows added.
std::unique_ptr<TFirebirdTestDatabase> CreateRichDatabase()
{
  std::unique_ptr<TFirebirdTestDatabase> database = CreateWorkspaceFixtureDatabase();
  RunFirebirdTestScript(*OpenGeneratorConnection(*database),
                        QLatin1String(WithoutUnreplayable) +
                          QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/workspace/copy/Rich.sql"))));
  return database;
}

// The awkward fixture, with BLOBs of more than 64 KB: text with characters beyond 16
// bits and line breaks in UTF8 and WIN1252, and bytes of every value.
std::unique_ptr<TFirebirdTestDatabase> CreateAwkwardDatabase()
{
  auto database = std::make_unique<TFirebirdTestDatabase>();
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(*database);
  RunFirebirdTestScript(*connection,
                        QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/workspace/copy/Awkward.sql"))));
  QString text, text1252;
  for (int i = 0; i < 3000; ++i)
  {
    text += QStringLiteral("Zeile %1 😀 ü 'q' -- ;\n").arg(i);
    text1252 += QStringLiteral("Zeile %1 € ü 'q' -- ;\r\n").arg(i);
  }
  QByteArray bytes(76800, '\0');
  for (qsizetype i = 0; i < bytes.size(); ++i)
    bytes[i] = char(i % 256);
  TIBCSQL large(connection.get());
  large.SetSQL(QStringLiteral("INSERT INTO \"odd \"\"name\"\" table\" (\"Id\", BT, BT1252, BB) VALUES (9, :BT, :BT1252, :BB)"));
  large.ParamByName(QStringLiteral("BT")).SetValue(text);
  large.ParamByName(QStringLiteral("BT1252")).SetValue(text1252);
  large.ParamByName(QStringLiteral("BB")).SetValue(bytes);
  large.Execute();
  large.Close();
  if (connection->DefaultTransaction()->Active())
    connection->DefaultTransaction()->Commit();
  return database;
}

// Every value of every table, exactly: floating-point numbers with all their digits,
// times and time stamps with their ten-thousandths, texts and BLOBs by their bytes.
std::map<QString, QStringList> ExactRows(const TFirebirdTestDatabase& ADatabase)
{
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
  std::map<QString, QStringList> tables;
  for (const QString& table : RoundTripNames(*connection, QString::fromLatin1(PumpedTablesSQL)))
  {
    const QString quotedTable = QString(table).replace(u'\'', QLatin1String("''"));
    // Times and time stamps are read as text, which keeps their ten-thousandths.
    QStringList selected;
    for (const QString& column : PumpedColumns(*connection, table))
    {
      const QString type = RoundTripNames(*connection, QStringLiteral("SELECT f.rdb$field_type FROM rdb$relation_fields r "
                                                                     "JOIN rdb$fields f ON f.rdb$field_name = r.rdb$field_source "
                                                                     "WHERE r.rdb$relation_name = '%1' AND '\"' || "
                                                                     "REPLACE(TRIM(r.rdb$field_name), '\"', '\"\"') || '\"' = '%2'")
                                                         .arg(quotedTable, QString(column).replace(u'\'', QLatin1String("''"))))
                             .value(0);
      selected << (type == QLatin1String("13") || type == QLatin1String("35")
                     ? QStringLiteral("CAST(%1 AS VARCHAR(30))").arg(column)
                     : column);
    }
    tables[table] = SelectedRows(
      *connection,
      QStringLiteral("SELECT %1 FROM \"%2\"").arg(selected.join(u','), QString(table).replace(u'"', QLatin1String("\"\""))),
      [](const TIBCSQLField& AField) {
        switch (AField.DataType())
        {
        case TIBCDataType::Float:
        case TIBCDataType::Double:
          return QString::number(AField.AsFloat(), 'g', 17);
        case TIBCDataType::Char:
        case TIBCDataType::VarChar:
        case TIBCDataType::Blob:
          return QString::fromLatin1(AField.AsBytes().toHex());
        default:
          return AField.AsString();
        }
      });
  }
  return tables;
}

// The current value of each identity column's sequence, by table and column.
QStringList IdentityValues(const TFirebirdTestDatabase& ADatabase)
{
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
  QStringList values;
  for (const QString& row : RoundTripNames(*connection, QStringLiteral("SELECT TRIM(rdb$generator_name) || '|' || "
                                                                       "TRIM(rdb$relation_name) || '.' || TRIM(rdb$field_name) "
                                                                       "FROM rdb$relation_fields WHERE rdb$generator_name IS NOT NULL")))
    values << row.section(u'|', 1) + u' ' +
                RoundTripNames(*connection, QStringLiteral("SELECT GEN_ID(\"%1\", 0) FROM rdb$database").arg(row.section(u'|', 0, 0)))
                  .value(0);
  values.sort();
  return values;
}

// The rows of each query, every value by its bytes; a query that fails gives its error.
QStringList ResultBytes(const TFirebirdTestDatabase& ADatabase, const QStringList& AQueries)
{
  const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
  QStringList results;
  for (const QString& query : AQueries)
    try
    {
      results << query + QStringLiteral(": ") +
                   QueryRows(*connection, query, [](const TIBCSQLField& AField) {
                     return QString::fromLatin1(AField.AsBytes().toHex());
                   }).join(u' ');
    }
    catch (const Exception& e)
    {
      results << query + QStringLiteral(": ") + e.Message();
    }
  if (connection->DefaultTransaction()->Active())
    connection->DefaultTransaction()->Rollback();
  return results;
}

class DatabaseCopyTest : public ::testing::Test
{
protected:
  DatabaseCopyTest()
  {
    OptionsContainer()->ReadIniFile();
    // The user's choices for a whole copy: BLOBs too, and a commit every few rows.
    OptionsContainer()->SetDataPumpIgnoreBLOBs(false);
    OptionsContainer()->SetDataPumpCommitFrequency(true);
    OptionsContainer()->SetDataPumpCommitFrequencyValue(2);
    Window.resize(1000, 700);
    new QHBoxLayout(&Window);
    Window.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&Window));
  }
  ~DatabaseCopyTest() override
  {
    delete Editor;
    EditorConnection.reset();
    FreeOptionsContainer();
  }

  // The script the view of type T shows for the database; with FThroughFiles the file
  // the user chose to save it in.
  template <typename T>
  QString Generate(const TFirebirdTestDatabase& ADatabase)
  {
    const QString file = FFolder.Path(QString::number(++FFiles) + QStringLiteral(".sql"));
    SetFileDialogHandler([file](const TFileDialogRequest&) { return TFileDialogAnswer{true, file, 1}; });
    OptionsContainer()->SetSourceSaveToFile(FThroughFiles);
    OptionsContainer()->SetDataPumpSaveToFile(FThroughFiles);
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(ADatabase);
    connection->SetProfile(QStringLiteral("original"));
    T* frame = TDatabaseBaseFrame::Create<T>(&Window, connection.get(), QString());
    Window.layout()->addWidget(frame);
    frame->SetVisible(true);
    const QString text = frame->RodiziziSource->Text();
    delete frame;
    SetFileDialogHandler({});
    if (!FThroughFiles)
      return text;
    EXPECT_TRUE(text.endsWith(QFileInfo(file).absoluteFilePath())) << text.toStdString();
    return file;
  }

  // The SQL editor on the copy, opened the first time.
  TSQLEditorFrame& SQLEditor(const TFirebirdTestDatabase& ACopy)
  {
    if (!Editor)
    {
      EditorConnection = std::make_unique<TConnection>();
      EditorConnection->SetDatabase(ACopy.Path());
      EditorConnection->SetUsername(ACopy.User());
      EditorConnection->Options().Protocol = TIBCProtocol::Local;
      EditorConnection->Options().Charset = QStringLiteral("UTF8");
      EditorConnection->SetEncoding(TEncoding::UTF8());
      EditorConnection->SetDefaultTransaction(CreateTransaction(*EditorConnection, true));
      EditorConnection->Connect();
      Editor = new TSQLEditorFrame(&Window, EditorConnection.get(), &ObjectsQuery);
      Window.layout()->addWidget(Editor);
      Editor->SetVisible(true);
      QApplication::processEvents();
    }
    return *Editor;
  }

  // Puts the script into the SQL editor on the copy, or with FThroughFiles opens its
  // file there, runs it with Ctrl+Enter and commits with the editor's Commit; gives the
  // editor's status line.
  QString RunAndCommit(const TFirebirdTestDatabase& ACopy, const QString& AScript)
  {
    TSQLEditorFrame& editor = SQLEditor(ACopy);
    if (FThroughFiles)
    {
      SetFileDialogHandler([AScript](const TFileDialogRequest&) { return TFileDialogAnswer{true, AScript, 1}; });
      editor.ActionOpen->trigger();
      SetFileDialogHandler({});
    }
    SQLEditor::TsTabSheet& tab = *editor.GetActiveEditorTab();
    if (!FThroughFiles)
      tab.FEditor->SetText(AScript);
    Window.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Window));
    tab.FEditor->setFocus();
    QTest::keyClick(tab.FEditor, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    const QString status = tab.FEditor->StatusPanelMessage()->text();
    if (editor.ActionCommit->isEnabled())
      editor.ActionCommit->trigger();
    EXPECT_FALSE(tab.FTransaction->Active()) << "the copy's work is committed";
    return status + u'\n' + tab.FResultRodizizi->Text().right(3000);
  }

  // Runs the script's file in isql-fb as a user does, with the character set of the
  // connection it was written on, stopping at the first error; gives "Done in isql-fb"
  // or what isql-fb said.
  static QString RunIsql(const TFirebirdTestDatabase& ACopy, const QString& AScript)
  {
    QProcess isql;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FIREBIRD"), TFirebirdTestEnvironment::SeparateSecurityRoot());
    isql.setProcessEnvironment(environment);
    isql.setProcessChannelMode(QProcess::MergedChannels);
    isql.start(QStringLiteral("isql-fb"), {QStringLiteral("-bail"), QStringLiteral("-q"), QStringLiteral("-ch"),
                                           QStringLiteral("UTF8"), QStringLiteral("-user"), ACopy.User(),
                                           QStringLiteral("-i"), AScript, ACopy.Path()});
    if (!isql.waitForFinished(600000))
      return QStringLiteral("isql-fb did not finish");
    const QString output = QString::fromUtf8(isql.readAll()).right(3000);
    return isql.exitCode() == 0 && output.trimmed().isEmpty() ? QStringLiteral("Done in isql-fb") : output;
  }

  // Copies the rich database through the two scripts and the SQL editor, shows the
  // editor after the data in APicture, and compares the copy's values and metadata
  // with the original's.
  // AKnown: the differences of the extracts that the copy still has, as DifferentLines
  // gives them.
  void ExpectCopy(const QString& APicture, const std::unique_ptr<TFirebirdTestDatabase>& AOriginal = CreateRichDatabase(),
                  const QStringList& AKnown = {})
  {
    const std::unique_ptr<TFirebirdTestDatabase>& original = AOriginal;
    const QString source = Generate<TSourceFrame>(*original);
    const QString pump = Generate<TDataPumpFrame>(*original);
    EXPECT_TRUE(FMessages.Messages().empty()) << FMessages.Messages().front().Text.toStdString();
    const TFirebirdTestDatabase copy;
    const QString sourceRun = FByIsql ? RunIsql(copy, source) : RunAndCommit(copy, source);
    EXPECT_TRUE(sourceRun.startsWith(QLatin1String("Done in "))) << sourceRun.toStdString();
    const QString pumpRun = FByIsql ? RunIsql(copy, pump) : RunAndCommit(copy, pump);
    EXPECT_TRUE(pumpRun.startsWith(QLatin1String("Done in "))) << pumpRun.toStdString();
    Window.grab().save(APicture);
    delete std::exchange(Editor, nullptr);
    EditorConnection.reset();

    const std::map<QString, QStringList> originalRows = ExactRows(*original);
    const std::map<QString, QStringList> copiedRows = ExactRows(copy);
    for (const auto& [table, rows] : originalRows)
      EXPECT_EQ(copiedRows.count(table) ? copiedRows.at(table) : QStringList({"<missing>"}), rows) << table.toStdString();
    // The copy's identity columns go on counting where the original's stopped.
    EXPECT_EQ(IdentityValues(copy), IdentityValues(*original));
    EXPECT_EQ(ResultBytes(copy, FSameResults), ResultBytes(*original, FSameResults));
    // Formatted, the bodies of views, triggers and routines are laid out anew.
    if (!OptionsContainer()->SourceFormatSQL())
      ExpectSameExtract(*original, copy, AKnown);
  }

  // The awkward fixture copied, with a commit now and then as a user copies a large
  // table. The scripts restart the sequence at the value it stands at, which makes that
  // its starting value too.
  void ExpectAwkwardCopy(const QString& APicture)
  {
    OptionsContainer()->SetDataPumpCommitFrequencyValue(10000);
    ExpectCopy(APicture, CreateAwkwardDatabase(),
               {"+CREATE GENERATOR SEQ_LOG START WITH 2;", "-CREATE GENERATOR SEQ_LOG;"});
  }

  // Queries whose results the copy must give with the same bytes: what its views,
  // routines, defaults and triggers make.
  QStringList FSameResults;
  // A database whose texts hold the line breaks of ABreaks, in rows and in the sources of
  // its objects, copied.
  void ExpectLineBreaksKept(const QString& APicture, const QString& ABreaks)
  {
    auto original = std::make_unique<TFirebirdTestDatabase>();
    const auto text = [&ABreaks](const char* AStart) { return QStringLiteral("'") + QLatin1String(AStart) + ABreaks + u'\''; };
    RunFirebirdTestScript(
      *OpenGeneratorConnection(*original),
      QStringLiteral("CREATE DOMAIN D_LF AS VARCHAR(20) DEFAULT %1 CHECK (VALUE <> %2);\n"
                     "CREATE EXCEPTION E_LF %3;\n"
                     "CREATE TABLE T_LF (ID INTEGER, V VARCHAR(20) DEFAULT %4, D D_LF, B BLOB SUB_TYPE TEXT,\n"
                     "  CONSTRAINT C_LF CHECK (V <> %5));\n"
                     "COMMENT ON TABLE T_LF IS %6;\n"
                     "CREATE VIEW V_LF AS SELECT CAST(%7 AS VARCHAR(20)) AS X FROM RDB$DATABASE;\n"
                     "SET TERM ^;\n"
                     "CREATE TRIGGER T_LF_BI FOR T_LF BEFORE INSERT AS\nBEGIN\n  IF (NEW.ID = 0) THEN NEW.V = %8;\nEND^\n"
                     "CREATE PROCEDURE P_LF RETURNS (X VARCHAR(20)) AS\nBEGIN\n  X = %9;\n  SUSPEND;\nEND^\n"
                     "CREATE FUNCTION F_LF RETURNS VARCHAR(20) AS\nBEGIN\n  RETURN %10;\nEND^\n"
                     "CREATE PACKAGE K_LF AS\nBEGIN\n  FUNCTION G RETURNS VARCHAR(20);\nEND^\n"
                     "CREATE PACKAGE BODY K_LF AS\nBEGIN\n  FUNCTION G RETURNS VARCHAR(20) AS\n  BEGIN\n    RETURN %11;\n  END\nEND^\n"
                     "SET TERM ;^\n"
                     "INSERT INTO T_LF (ID, V, B) VALUES (1, 'a' || ASCII_CHAR(10) || 'b',\n"
                     "  'x' || ASCII_CHAR(10) || 'y' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'z');\n")
        .arg(text("d"), text("dc"), text("e"), text("c"), text("cc"), text("m"), text("v"), text("t"), text("p"))
        .arg(text("f"), text("k")));
    // Whether a check refuses a text with the line breaks of the one it names.
    const auto refused = [&ABreaks](const char* AColumn, const char* AText) {
      return QStringLiteral("EXECUTE BLOCK RETURNS (R VARCHAR(10)) AS BEGIN BEGIN R = 'taken'; "
                            "INSERT INTO T_LF (ID, %1) VALUES (3, %2); WHEN ANY DO R = 'refused'; END SUSPEND; END")
        .arg(QLatin1String(AColumn), SQLTextLiteral(QLatin1String(AText) + ABreaks));
    };
    FSameResults = {QStringLiteral("SELECT X FROM V_LF"), QStringLiteral("SELECT X FROM P_LF"),
                    QStringLiteral("SELECT F_LF(), K_LF.G() FROM RDB$DATABASE"),
                    QStringLiteral("SELECT rdb$message FROM rdb$exceptions WHERE rdb$exception_name = 'E_LF'"),
                    QStringLiteral("SELECT rdb$description FROM rdb$relations WHERE rdb$relation_name = 'T_LF'"),
                    QStringLiteral("INSERT INTO T_LF (ID) VALUES (0) RETURNING V, D"),
                    QStringLiteral("INSERT INTO T_LF (ID) VALUES (2) RETURNING V"), refused("V", "cc"), refused("D", "dc")};
    // The original's texts are the ones meant.
    EXPECT_EQ(ResultBytes(*original, {FSameResults.first()}),
              QStringList(FSameResults.first() + QStringLiteral(": ") + QString::fromLatin1((QStringLiteral("v") + ABreaks).toLatin1().toHex())));
    ExpectCopy(APicture, original);
  }

  bool FThroughFiles = false;
  // The scripts' files run in isql-fb in place of the SQL editor.
  bool FByIsql = false;
  int FFiles = 0;
  TMessageCapture FMessages;
  TSettingsTestFolder FFolder;
  TMainDataModule FMainDataModule;
  TSQLGeneratorDataModule FGenerator;
  QWidget Window;
  TIBCQuery ObjectsQuery;
  std::unique_ptr<TConnection> EditorConnection;
  TSQLEditorFrame* Editor = nullptr;
};

} // namespace

TEST_F(DatabaseCopyTest, SourceThenDataPumpInTheSQLEditorGiveTheSameObjectsAndValues)
{
  ExpectCopy(QStringLiteral("/tmp/e2epump_copy.png"));
}

// The formatter lays the statements out anew; the texts and numbers in them stay.
TEST_F(DatabaseCopyTest, FormattedScriptsCopyTheSameValues)
{
  OptionsContainer()->SetSourceFormatSQL(true);
  OptionsContainer()->SetDataPumpFormatSQL(true);
  ExpectCopy(QStringLiteral("/tmp/e2epump_copy_formatted.png"));
}

// Both scripts saved to the files the user chose and opened from them in the SQL editor.
TEST_F(DatabaseCopyTest, ScriptsSavedToFilesAndOpenedInTheSQLEditor)
{
  FThroughFiles = true;
  ExpectCopy(QStringLiteral("/tmp/e2epump_copy_files.png"));
}

TEST_F(DatabaseCopyTest, AwkwardContentCopiesWholeThroughTheSQLEditor)
{
  ExpectAwkwardCopy(QStringLiteral("/tmp/datapump-awkward.png"));
}

TEST_F(DatabaseCopyTest, AwkwardContentCopiesWholeThroughIsql)
{
  FThroughFiles = true;
  FByIsql = true;
  ExpectAwkwardCopy(QStringLiteral("/tmp/datapump-awkward-isql.png"));
}

// The formatter lays the statements out anew; the values in them stay.
TEST_F(DatabaseCopyTest, AwkwardContentFormattedCopiesWholeThroughIsql)
{
  OptionsContainer()->SetDataPumpFormatSQL(true);
  FThroughFiles = true;
  FByIsql = true;
  ExpectAwkwardCopy(QStringLiteral("/tmp/datapump-awkward-formatted.png"));
}

// Line breaks inside texts are part of the texts: a line feed, a carriage return and the
// two together stay as they are, in the copied rows and in what the copied views,
// routines, defaults, checks, triggers, messages and comments hold.
TEST_F(DatabaseCopyTest, LineBreaksInsideTextsKeepTheirBytesThroughTheSQLEditor)
{
  ExpectLineBreaksKept(QStringLiteral("/tmp/e2ecopy_linebreaks.png"), QStringLiteral("\n1\r2\r\n3"));
}

// isql-fb reads a carriage return with a line feed as a line feed wherever it stands, so
// only the others can reach it whole.
TEST_F(DatabaseCopyTest, LineBreaksInsideTextsKeepTheirBytesThroughIsql)
{
  FThroughFiles = true;
  FByIsql = true;
  ExpectLineBreaksKept(QStringLiteral("/tmp/e2ecopy_linebreaks_isql.png"), QStringLiteral("\n1\r2"));
}

// Constraints the original's server named itself get other names in the copy; the
// pump's script takes them off and puts them back all the same, so that a tree of rows
// whose children come before their parents goes in.
TEST_F(DatabaseCopyTest, ConstraintsTheServerNamedAreDroppedAndCreatedAgainInTheCopy)
{
  ASSERT_TRUE(OptionsContainer()->DataPumpDisableForeignKeys());
  ASSERT_TRUE(OptionsContainer()->DataPumpDisableChecks());
  auto original = std::make_unique<TFirebirdTestDatabase>();
  RunFirebirdTestScript(*OpenGeneratorConnection(*original),
                        QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/workspace/copy/Unnamed.sql"))));
  ExpectCopy(QStringLiteral("/tmp/e2ecopy_unnamed.png"), original);
}

// The objects of every kind in the order the source script writes them, each a query of
// names in the catalogue's order: routines of packages come with their package, triggers
// of tables with their table.
const std::pair<TDBObjectType, const char*> ReplayedKinds[] = {
  {otCollation, "SELECT rdb$collation_name FROM rdb$collations WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otDomain, "SELECT rdb$field_name FROM rdb$fields WHERE COALESCE(rdb$system_flag, 0) = 0 "
             "AND rdb$field_name NOT STARTING WITH 'RDB$'"},
  {otRole, "SELECT rdb$role_name FROM rdb$roles WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otException, "SELECT rdb$exception_name FROM rdb$exceptions WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otSequence, "SELECT rdb$generator_name FROM rdb$generators WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otTable, "SELECT rdb$relation_name FROM rdb$relations WHERE rdb$view_blr IS NULL AND COALESCE(rdb$system_flag, 0) = 0"},
  {otView, "SELECT rdb$relation_name FROM rdb$relations WHERE rdb$view_blr IS NOT NULL AND COALESCE(rdb$system_flag, 0) = 0"},
  {otFunction, "SELECT rdb$function_name FROM rdb$functions WHERE COALESCE(rdb$system_flag, 0) = 0 "
               "AND rdb$package_name IS NULL"},
  {otProcedure, "SELECT rdb$procedure_name FROM rdb$procedures WHERE COALESCE(rdb$system_flag, 0) = 0 "
                "AND rdb$package_name IS NULL"},
  {otPackage, "SELECT rdb$package_name FROM rdb$packages WHERE COALESCE(rdb$system_flag, 0) = 0"},
  {otTrigger, "SELECT rdb$trigger_name FROM rdb$triggers WHERE COALESCE(rdb$system_flag, 0) = 0 "
              "AND rdb$relation_name IS NULL"},
};

// The text of the object's Source page in the frame the workspace opens for it.
QString SourcePage(QWidget& AWindow, TConnection& AConnection, TDBObjectType AKind, const QString& AName)
{
  TDatabaseKindFrame* frame = nullptr;
  switch (AKind)
  {
  case otTable: frame = TDatabaseBaseFrame::Create<TDatabaseTablesFrame>(&AWindow, &AConnection, AName); break;
  case otView: frame = TDatabaseBaseFrame::Create<TDatabaseViewsFrame>(&AWindow, &AConnection, AName); break;
  case otProcedure: frame = TDatabaseBaseFrame::Create<TDatabaseProceduresFrame>(&AWindow, &AConnection, AName); break;
  case otFunction: frame = TDatabaseBaseFrame::Create<TDatabaseFunctionsFrame>(&AWindow, &AConnection, AName); break;
  case otPackage: frame = TDatabaseBaseFrame::Create<TDatabasePackagesFrame>(&AWindow, &AConnection, AName); break;
  case otTrigger: frame = TDatabaseBaseFrame::Create<TDatabaseTriggersFrame>(&AWindow, &AConnection, AName); break;
  case otSequence: frame = TDatabaseBaseFrame::Create<TDatabaseSequencesFrame>(&AWindow, &AConnection, AName); break;
  case otException: frame = TDatabaseBaseFrame::Create<TDatabaseExceptionsFrame>(&AWindow, &AConnection, AName); break;
  case otRole: frame = TDatabaseBaseFrame::Create<TDatabaseRolesFrame>(&AWindow, &AConnection, AName); break;
  case otDomain: frame = TDatabaseBaseFrame::Create<TDatabaseDomainsFrame>(&AWindow, &AConnection, AName); break;
  default: frame = TDatabaseBaseFrame::Create<TDatabaseCollationsFrame>(&AWindow, &AConnection, AName); break;
  }
  frame->SetVisible(true);
  frame->PageControl->SetActivePage(frame->TabSheetSource);
  frame->PageControlChange();
  const QString text = frame->RodiziziSource->Text();
  frame->CloseQueries();
  delete frame;
  return text;
}

// A developer recreates each object of the database from its Source page, one after the
// other in the SQL editor on a new database, and commits; a grant waits until its holder
// exists, as the holders of grants on tables are made after the tables.
TEST_F(DatabaseCopyTest, EveryObjectsSourcePageRunInTheSQLEditorGivesTheSameObject)
{
  const std::unique_ptr<TFirebirdTestDatabase> original = CreateWorkspaceFixtureDatabase();
  RunFirebirdTestScript(*OpenGeneratorConnection(*original),
                        QLatin1String(WithoutUnreplayable) +
                          QString::fromUtf8(ReadTestFile(QStringLiteral(REREDURE_TEST_DATA "/app/workspace/replay/Objects.sql"))));
  // The sequences' current values are data, which the extract does not show.
  OptionsContainer()->SetSourceCreateSequenceAlterValue(false);
  std::vector<std::pair<QString, QString>> pages;
  {
    const std::unique_ptr<TConnection> connection = OpenGeneratorConnection(*original);
    for (const auto& [kind, sql] : ReplayedKinds)
      for (const QString& name : RoundTripNames(*connection, QString::fromLatin1(sql)))
        pages.emplace_back(TSQLGeneratorDataModule::ObjectTypeToString(kind) + u' ' + name,
                           SourcePage(Window, *connection, kind, name));
  }
  const TFirebirdTestDatabase copy;
  QStringList failures, grants, asked;
  for (const auto& [object, text] : pages)
  {
    QStringList statements;
    for (const QString& line : Lines(text))
      (line.startsWith(QLatin1String("GRANT ")) ? grants : statements) << line;
    // Were a parameter of the script found, the editor would ask for its value; the user
    // answers with OK.
    TIBCParams parameters;
    SQLEditor::ScanScriptParameters(parameters, statements.join(u'\n'));
    if (parameters.Count() > 0)
    {
      asked << object + QStringLiteral(": ") + parameters.Items(0).Name();
      WhenModalShown([](QWidget& ADialog) { static_cast<QDialog&>(ADialog).accept(); });
    }
    const QString run = RunAndCommit(copy, statements.join(u'\n'));
    if (!run.startsWith(QLatin1String("Done in ")))
      failures << object + QStringLiteral(": ") + run.left(400);
  }
  const QString run = RunAndCommit(copy, grants.join(u'\n'));
  if (!run.startsWith(QLatin1String("Done in ")))
    failures << QStringLiteral("grants: ") + run.left(400);
  Window.grab().save(QStringLiteral("/tmp/e2ecopy_replay.png"));
  EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
  // A cursor declared over the procedure's own parameter (P_R_CURSOR) names no parameter
  // of the script: nothing is asked that would not be bound.
  EXPECT_EQ(asked.join(u'\n').toStdString(), "");
  delete std::exchange(Editor, nullptr);
  EditorConnection.reset();
  // The pages of roles and exceptions show no grants, and a table's page writes its
  // indices and triggers without their comments, which their own pages show.
  const QStringList known = {"-GRANT  ON CUSTOMER TO USER USER_E;",
                             "-GRANT \"Mixed Role\" TO \"lower user\";",
                             "-GRANT R_READER TO USER_U WITH ADMIN OPTION;",
                             "-GRANT R_READER TO USER_V;",
                             "-GRANT USAGE ON EXCEPTION CUSTOMER TO USER USER_E;",
                             "-COMMENT ON TRIGGER      T_CUSTOMER_BI IS 'Fills the key';",
                             "-COMMENT ON INDEX        IX_ORDER_QUANTITY IS 'By quantity';"};
  const QStringList differences = DifferentLines(Lines(NormalisedExtract(ExtractDDL(copy))),
                                                 Lines(NormalisedExtract(ExtractDDL(*original))));
  EXPECT_EQ(differences.join(u'\n').toStdString(), known.join(u'\n').toStdString());
}

// Firebird's example database: keys and checks without names, a department that
// references itself and its manager in the employees, who reference their departments.
TEST_F(DatabaseCopyTest, TheEmployeeDatabaseCopiesWhole)
{
  std::unique_ptr<TFirebirdTestDatabase> original = CreateEmployeeDatabase();
  if (!original)
    GTEST_SKIP() << "the example script is not installed";
  // The example sets its sequences with SET GENERATOR; the scripts restart them, which
  // makes the value they stand at their starting value too.
  ExpectCopy(QStringLiteral("/tmp/e2ecopy_employee.png"), original,
             {"+CREATE GENERATOR CUST_NO_GEN START WITH 1015;", "+CREATE GENERATOR EMP_NO_GEN START WITH 145;",
              "-CREATE GENERATOR CUST_NO_GEN;", "-CREATE GENERATOR EMP_NO_GEN;"});
}
