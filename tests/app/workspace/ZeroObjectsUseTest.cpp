// A new user's first steps, driven through the real main window and connection tabs:
// the window with nothing to act on, the first profile, a database that holds nothing
// but its system objects, a table without rows and values that are NULL.

#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.Dialog.Connection.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.DataPump.h"
#include "app/workspace/Reredure.Frame.Database.Document.h"
#include "app/workspace/Reredure.Frame.Database.Info.h"
#include "app/workspace/Reredure.Frame.Database.Kind.h"
#include "app/workspace/Reredure.Frame.Database.Source.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "app/workspace/Reredure.Frame.Find.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.Edit.h"
#include "platform/Action.h"
#include "platform/DataSet.Fields.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/app/core/MainActionsFixture.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/support/FileDialogAnswer.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>
#include <map>

namespace {

void Picture(QWidget& AWidget, const QString& AName) { SavePicture(AWidget, QStringLiteral("empty_%1.png").arg(AName)); }

// The dialog's button of that caption (an "&" in it ignored), or none.
QPushButton* DialogButton(QWidget& ADialog, const QString& ACaption)
{
  for (QPushButton* button : ADialog.findChildren<QPushButton*>())
    if (button->text().remove(QLatin1Char('&')) == ACaption)
      return button;
  return nullptr;
}

// Escape, or Cancel where Escape leaves the window open.
void Dismiss(QWidget& ADialog)
{
  QTest::keyClick(&ADialog, Qt::Key_Escape);
  if (!ADialog.isVisible())
    return;
  if (QPushButton* cancel = DialogButton(ADialog, QStringLiteral("Cancel")))
    cancel->click();
  else
    ADialog.close();
}

QString MessagesText(const TMessageCapture& AMessages)
{
  QStringList texts;
  for (const auto& message : AMessages.Messages())
    texts << message.Text;
  return texts.join(QStringLiteral(" | "));
}

QString FileText(const QString& APath)
{
  QFile file(APath);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QStringLiteral("<no file>");
}

} // namespace

class ZeroObjectsUseTest : public MainActionsTest
{
protected:
  ~ZeroObjectsUseTest() override { SetFileDialogHandler({}); }

  // The export into a file of each format, which must say it saved the file; the files'
  // texts by extension.
  std::map<QString, QString> ExportEveryFormat(TAction& AExport, const QString& APrefix)
  {
    std::map<QString, QString> texts;
    for (const char* extension : {"gd", "txt", "csv", "htm", "json", "rtf", "xls", "xlsx", "sql"})
    {
      const QString path = FilePath(APrefix + QLatin1Char('.') + QLatin1String(extension));
      AnswerFileDialogWith(path);
      TMessageCapture messages;
      AExport.trigger();
      EXPECT_EQ(MessagesText(messages), QStringLiteral("Data saved to file ") + path);
      texts[QLatin1String(extension)] = FileText(path);
    }
    SetFileDialogHandler({});
    return texts;
  }

  // The table's frame opened from the workspace of the only tab, on its Data page.
  TDataPage& OpenDataPage(const QString& ATable)
  {
    TDatabaseFrame& workspace = *Tab(0)->DatabaseFrame();
    workspace.SelectDBObject(ATable);
    EXPECT_NE(workspace.PreviousQuickAccessButton(), nullptr);
    auto* frame = dynamic_cast<TDatabaseTablesFrame*>(workspace.PreviousQuickAccessButton()->DatabaseBaseFrame());
    EXPECT_NE(frame, nullptr);
    frame->PageControl->SetActivePage(frame->Page(QStringLiteral("Data")));
    frame->PageControlChange();
    return frame->DataPage();
  }

  // Opens the editor of the grid's cell in that column with Enter and closes it with OK
  // unchanged; the messages shown meanwhile, or a note that no editor opened.
  QString AcceptCellEditor(TMyDBGrid& AGrid, int AColumn, const QString& APicture)
  {
    TMessageCapture messages;
    bool shown = false;
    WhenModalShown([&](QWidget& ADialog) {
      shown = true;
      Picture(ADialog, APicture);
      DialogButton(ADialog, QStringLiteral("OK"))->click();
    });
    Form().activateWindow();
    AGrid.SetSelectedIndex(AColumn);
    AGrid.View().setFocus();
    QTest::keyClick(&AGrid.View(), Qt::Key_Return);
    QTest::qWait(50);
    QApplication::processEvents();
    return shown ? MessagesText(messages) : QStringLiteral("no editor");
  }

  TSQLGeneratorDataModule FGenerator;
};

// Every enabled command of the empty main window's menu opens its window, which goes
// without a message or a tab; those that need a tab do nothing.
TEST_F(ZeroObjectsUseTest, TheEmptyMainWindowsCommandsOpenTheirWindows)
{
  TMainForm& form = Form();
  form.UpdateActions();
  ASSERT_EQ(TabCount(), 0);
  QStringList enabled;
  for (QAction* action : form.PopupMenu->actions())
    if (!action->isSeparator() && action->isEnabled())
      enabled << action->text();
  EXPECT_EQ(enabled, QStringList({"Open connection...", "Create new database...", "Backup...", "Restore...", "Options...",
                                  "Check for updates", "About Reredure", "Close"}));
  for (TAction* action : {form.ActionCreateNewDatabase, form.ActionBackupConnection, form.ActionRestoreConnection,
                          form.ActionOptions, form.ActionAbout})
  {
    const QString name = action->text().remove(QLatin1Char('.')).remove(QLatin1Char(' '));
    TMessageCapture messages;
    bool shown = false;
    WhenModalShown([&](QWidget& ADialog) {
      shown = true;
      Picture(ADialog, QStringLiteral("main_") + name);
      Dismiss(ADialog);
    });
    action->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(shown) << name.toStdString();
    EXPECT_EQ(MessagesText(messages), QString()) << name.toStdString();
    EXPECT_EQ(TabCount(), 0) << name.toStdString();
  }
  TMessageCapture messages;
  for (TAction* action : {form.ActionDisconnectConnection, form.ActionReconnectConnection, form.ActionCloseConnection,
                          form.ActionCloseAllOtherConnections, form.ActionOpenCommandPrompt, form.ActionOpenFileExplorer})
    action->trigger();
  EXPECT_EQ(MessagesText(messages), QString());
  EXPECT_EQ(TabCount(), 0);
}

// The options confirmed before any connection exists are written.
TEST_F(ZeroObjectsUseTest, OptionsConfirmedWithoutAConnection)
{
  TMainForm& form = Form();
  TMessageCapture messages;
  bool shown = false;
  WhenModalShown([&](QWidget& ADialog) {
    shown = true;
    DialogButton(ADialog, QStringLiteral("OK"))->click();
  });
  form.ActionOptions->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(shown);
  EXPECT_EQ(MessagesText(messages), QString());
  EXPECT_TRUE(QFile::exists(Folder().IniFile()));
}

// The first profile, made in the connection manager of an empty store: the empty profile
// it offers takes the database typed in and opens it; a database that does not exist
// opens nothing and says why.
TEST_F(ZeroObjectsUseTest, TheFirstProfileFromTheEmptyConnectionManager)
{
  const QString file = FilePath(QStringLiteral("first.fdb"));
  EmbeddedFileConnection(file)->CreateDatabase();
  TMainForm& form = Form();
  form.OnExecuteConnectionDialog = [](TMainForm::TConnections& AConnections, const QString& AGUID) {
    return ConnectionDialog()->Execute(AConnections, AGUID);
  };
  const auto open = [&](const QString& ADatabase) {
    TMessageCapture messages;
    TModalScript<TConnectionDialog> script([&](TConnectionDialog& ADialog) {
      EXPECT_EQ(ADialog.Grid->DataSource()->DataSet()->RecordCount(), 1);
      Picture(ADialog, QStringLiteral("connections_first"));
      ADialog.ComboBoxDatabase->setFocus();
      ADialog.ComboBoxDatabase->lineEdit()->selectAll();
      QTest::keyClicks(ADialog.ComboBoxDatabase->lineEdit(), ADatabase);
      ADialog.EditUsername->setFocus();
      ADialog.EditUsername->selectAll();
      QTest::keyClicks(ADialog.EditUsername, QStringLiteral("SYSDBA"));
      // A password, so that no login form asks for it.
      ADialog.EditPassword->setFocus();
      ADialog.EditPassword->selectAll();
      QTest::keyClicks(ADialog.EditPassword, QStringLiteral("masterkey"));
      QTest::mouseClick(ADialog.ButtonOK, Qt::LeftButton);
    });
    form.ActionOpenConnection->trigger();
    QApplication::processEvents();
    EXPECT_TRUE(script.Ran());
    return MessagesText(messages);
  };
  const QString said = open(FilePath(QStringLiteral("missing.fdb")));
  EXPECT_TRUE(said.startsWith(QStringLiteral("Couldn't open connection \"Unnamed - SYSDBA@missing.fdb\"."))) << said.toStdString();
  EXPECT_EQ(TabCount(), 0);
  EXPECT_EQ(open(file), QString());
  ASSERT_EQ(TabCount(), 1);
  EXPECT_TRUE(Tab(0)->Connection()->Connected());
  EXPECT_EQ(Tab(0)->Connection()->Database(), file);
}

// A database with nothing but system objects: every view of its tab shows its nothing
// without a message, and the generated texts are empty.
TEST_F(ZeroObjectsUseTest, EveryViewOfAnEmptyDatabase)
{
  OpenFiles({CreateDatabase(QStringLiteral("empty.fdb"))});
  ASSERT_EQ(TabCount(), 1);
  Main::TsTabSheet& tab = *Tab(0);
  TMainForm& form = Form();
  TMessageCapture messages;
  TDatabaseFrame& workspace = *tab.DatabaseFrame();
  EXPECT_EQ(workspace.MemTable->RecordCount(), 0);
  workspace.OpenObject();
  workspace.ActionRefreshObject->trigger();
  EXPECT_TRUE(workspace.Buttons().empty());
  Picture(form, QStringLiteral("objects"));

  OptionsContainer()->SetShowSystemObjects(true);
  workspace.GetConnectionItems();
  EXPECT_GT(workspace.MemTable->RecordCount(), 0);
  OptionsContainer()->SetShowSystemObjects(false);
  workspace.GetConnectionItems();
  EXPECT_EQ(workspace.MemTable->RecordCount(), 0);

  form.ActionViewFind->trigger();
  TFindFrame& find = *tab.FindFrame();
  find.ComboEditFind->setText(QStringLiteral("NOTHING"));
  find.Search();
  EXPECT_FALSE(find.DBGrid->isVisible());
  EXPECT_EQ(find.LabelGrid->text(), QStringLiteral("Data not found."));

  form.ActionViewDocument->trigger();
  Picture(form, QStringLiteral("document"));
  for (const char* extension : {"html", "pdf"})
  {
    const QString path = FilePath(QStringLiteral("document.") + QLatin1String(extension));
    AnswerFileDialogWith(path);
    tab.DocumentFrame()->ActionSave->trigger();
    EXPECT_GT(QFileInfo(path).size(), 100) << extension;
  }
  SetFileDialogHandler({});

  for (TScriptFrame* script : std::initializer_list<TScriptFrame*>{tab.SourceFrame(), tab.DataPumpFrame()})
  {
    script->ActionRefresh->trigger();
    EXPECT_EQ(script->RodiziziSource->Text(), QString());
    EXPECT_EQ(script->MemTableDBGrid->RecordCount(), 0);
  }
  form.ActionViewInfo->trigger();
  Picture(form, QStringLiteral("info"));
  TDatabaseInfoFrame& info = *tab.DatabaseInfoFrame();
  for (TAction* action : {info.ActionRefreshConnections, info.ActionRefreshTransactions, info.ActionCopyDatabaseInfoToClipboard})
    action->trigger();
  EXPECT_TRUE(tab.Connection()->Connected());
  EXPECT_FALSE(QApplication::clipboard()->text().isEmpty());
  EXPECT_EQ(MessagesText(messages), QString());
}

// The SQL editor's commands on an editor with no text say nothing, change nothing and
// leave no work open.
TEST_F(ZeroObjectsUseTest, TheSQLEditorsCommandsOnNoText)
{
  OpenFiles({CreateDatabase(QStringLiteral("empty.fdb"))});
  ASSERT_EQ(TabCount(), 1);
  Form().ActionViewSQLEditor->trigger();
  TSQLEditorFrame& editor = *Tab(0)->SQLEditorFrame();
  SQLEditor::TsTabSheet& editorTab = *editor.GetActiveEditorTab();
  TMessageCapture messages;
  for (TAction* action : {editor.ActionRun, editor.ActionFormatSQL, editor.ActionFind, editor.ActionSearchReplace,
                          editor.ActionReplaceNext, editor.ActionReplaceAll})
    action->trigger();
  QApplication::processEvents();
  EXPECT_EQ(editorTab.FEditor->Text(), QString());
  EXPECT_EQ(editorTab.FEditor->StatusPanelMessage()->text(), QString());
  EXPECT_FALSE(editor.ActionSave->isEnabled());
  EXPECT_FALSE(editor.ActionCommit->isEnabled());
  EXPECT_FALSE(editor.ActionRollback->isEnabled());
  editor.ActionShowPlan->trigger();
  EXPECT_EQ(editorTab.FResultRodizizi->Text(), QStringLiteral("No query."));
  EXPECT_EQ(MessagesText(messages), QString());
}

// A table without rows: its Data page's commands and exports of nothing, a query over
// it in the SQL editor, and statements that return nothing.
TEST_F(ZeroObjectsUseTest, ATableWithoutRows)
{
  OpenFiles({CreateDatabase(QStringLiteral("norows.fdb"), QStringLiteral("CREATE TABLE T (I INTEGER, B BLOB SUB_TYPE 0)"))});
  ASSERT_EQ(TabCount(), 1);
  TDataPage& page = OpenDataPage(QStringLiteral("T"));
  EXPECT_EQ(page.QueryData().RecordCount(), 0);
  Picture(Form(), QStringLiteral("data_norows"));
  for (TAction* action : {page.ActionDelete, page.ActionEmpty, page.ActionPost, page.ActionCancel, page.ActionCommit, page.ActionRollback})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  {
    TMessageCapture messages;
    for (TAction* action : {page.ActionSetToNull, page.ActionSetToDefault, page.ActionCopy, page.ActionCut})
      action->trigger();
    EXPECT_EQ(MessagesText(messages), QString());
  }
  EXPECT_EQ(page.QueryData().RecordCount(), 0);
  std::map<QString, QString> texts = ExportEveryFormat(*page.ActionExport, QStringLiteral("page"));
  EXPECT_EQ(texts[QStringLiteral("csv")], QStringLiteral("I;B\r\n"));
  EXPECT_EQ(texts[QStringLiteral("json")], QStringLiteral("[\r\n]\r\n"));
  EXPECT_FALSE(texts[QStringLiteral("sql")].contains(QStringLiteral("INSERT")));

  Form().ActionViewSQLEditor->trigger();
  TSQLEditorFrame& editor = *Tab(0)->SQLEditorFrame();
  SQLEditor::TsTabSheet& editorTab = *editor.GetActiveEditorTab();
  TMessageCapture messages;
  const auto run = [&](const QString& ASQL) {
    editorTab.FEditor->SetText(ASQL);
    editor.ActionRun->trigger();
    QApplication::processEvents();
    return editorTab.FResultRodizizi->Text().replace(QRegularExpression(QStringLiteral("\\d+\\.\\d{3} s")), QStringLiteral("X s"));
  };
  run(QStringLiteral("select * from T"));
  EXPECT_EQ(editorTab.FQuery->RecordCount(), 0);
  EXPECT_EQ(editorTab.FLabelRecordCount->text(), QStringLiteral("Record count: 0"));
  editor.ActionText->trigger();
  EXPECT_EQ(editorTab.FResultRodizizi->Text().split(QLatin1Char('\n')).size(), 3) << "the header alone";
  editor.ActionGrid->trigger();
  texts = ExportEveryFormat(*editor.ActionExport, QStringLiteral("query"));
  EXPECT_FALSE(texts[QStringLiteral("sql")].contains(QStringLiteral("INSERT")));
  EXPECT_EQ(texts[QStringLiteral("json")], QStringLiteral("[\r\n]\r\n"));

  EXPECT_EQ(run(QStringLiteral("execute block as begin end")), QStringLiteral("Block executed in X s\n"));
  EXPECT_EQ(run(QStringLiteral("create table U (I integer)")), QStringLiteral("Table created in X s\n"));
  EXPECT_EQ(run(QStringLiteral("update T set I = 1")), QStringLiteral("Update executed in X s - 0 rows affected\n"));
  EXPECT_EQ(run(QStringLiteral("delete from T")), QStringLiteral("Delete executed in X s - 0 rows affected\n"));
  EXPECT_EQ(run(QStringLiteral("-- only a comment")), QString()) << "a text without a word runs nothing";
  run(QStringLiteral("execute block returns (X integer) as begin end"));
  EXPECT_EQ(editorTab.FQuery->RecordCount(), 0);
  EXPECT_EQ(editorTab.FQuery->FieldCount(), 1);
  EXPECT_TRUE(editor.ActionCommit->isEnabled());
  editor.ActionCommit->trigger();
  EXPECT_TRUE(editorTab.FResultRodizizi->Text().endsWith(QStringLiteral("Commit")));
  EXPECT_FALSE(editor.ActionCommit->isEnabled());
  EXPECT_EQ(MessagesText(messages), QString());
  EXPECT_EQ(Committed(Tab(0)->Connection()->Database(), QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = 'U'")),
            QStringLiteral("1"));
}

// The BLOB and hex editors on NULL values, left with OK unchanged: the row keeps its
// NULLs and nothing waits to be committed.
TEST_F(ZeroObjectsUseTest, EditorsOnNullValuesLeftUnchanged)
{
  const QString file = CreateDatabase(QStringLiteral("nulls.fdb"),
                                      QStringLiteral("CREATE TABLE T (I INTEGER, B BLOB SUB_TYPE 0, H CHAR(8) CHARACTER SET OCTETS)"));
  ExecuteIn(file, {QStringLiteral("INSERT INTO T (I) VALUES (1)")});
  OpenFiles({file});
  ASSERT_EQ(TabCount(), 1);
  TDataPage& page = OpenDataPage(QStringLiteral("T"));
  ASSERT_EQ(page.QueryData().RecordCount(), 1);
  for (const QString& field : {QStringLiteral("B"), QStringLiteral("H")})
  {
    EXPECT_EQ(AcceptCellEditor(*page.DBGridData, page.QueryData().FieldByName(field).Index(), QStringLiteral("null_") + field),
              QString())
      << field.toStdString();
    EXPECT_TRUE(page.QueryData().FieldByName(field).IsNull()) << field.toStdString();
    EXPECT_FALSE(page.ActionCommit->isEnabled()) << field.toStdString();
    if (page.QueryData().State() != dsBrowse)
      page.QueryData().Post();
    page.ActionCommit->trigger();
    EXPECT_EQ(Committed(file, QStringLiteral("SELECT COUNT(*) FROM T WHERE %1 IS NULL").arg(field)), QStringLiteral("1"))
      << field.toStdString();
  }
}

// With the system objects shown, the first object of every kind opens on each of its
// pages without a message.
TEST_F(ZeroObjectsUseTest, TheFirstSystemObjectOfEveryKindOpens)
{
  OpenFiles({CreateDatabase(QStringLiteral("system.fdb"))});
  ASSERT_EQ(TabCount(), 1);
  TDatabaseFrame& workspace = *Tab(0)->DatabaseFrame();
  OptionsContainer()->SetShowSystemObjects(true);
  workspace.GetConnectionItems();
  TMemTable& list = *workspace.MemTable;
  const int posIndex = list.FieldByName(QStringLiteral("POS")).Index();
  const int nameIndex = list.FieldByName(QStringLiteral("NAME")).Index();
  std::map<int, int> firstRows;
  for (int row = 0; row < list.RecordCount(); ++row)
    firstRows.emplace(list.RecordValue(row, posIndex).toInt(), row);
  EXPECT_GE(firstRows.size(), 7u);
  QStringList said;
  for (const auto& [pos, row] : firstRows)
  {
    const QString name = list.RecordText(row, nameIndex, false);
    TMessageCapture messages;
    list.SetRecNo(row + 1);
    workspace.OpenObject();
    auto* frame = dynamic_cast<TDatabaseKindFrame*>(workspace.PreviousQuickAccessButton()->DatabaseBaseFrame());
    if (!frame)
    {
      said << QStringLiteral("%1 %2: no frame").arg(pos).arg(name);
      continue;
    }
    for (int page = 0; page < frame->PageControl->PageCount(); ++page)
    {
      frame->PageControl->SetActivePage(frame->PageControl->Pages(page));
      frame->PageControlChange();
      QApplication::processEvents();
    }
    if (!messages.Messages().empty())
      said << QStringLiteral("%1 %2: %3").arg(pos).arg(name, MessagesText(messages));
  }
  EXPECT_EQ(said, QStringList());
}

// The BLOB editor's every view on a NULL and on an empty BLOB opens, and only the PDF
// view has something to say.
TEST_F(ZeroObjectsUseTest, EveryViewOfTheBLOBEditorOnNothing)
{
  const QString file = CreateDatabase(QStringLiteral("blobs.fdb"), QStringLiteral("CREATE TABLE T (I INTEGER, B BLOB SUB_TYPE 0)"));
  ExecuteIn(file, {QStringLiteral("INSERT INTO T (I) VALUES (1)"), QStringLiteral("INSERT INTO T (I, B) VALUES (2, '')")});
  OpenFiles({file});
  ASSERT_EQ(TabCount(), 1);
  TDataPage& page = OpenDataPage(QStringLiteral("T"));
  ASSERT_EQ(page.QueryData().RecordCount(), 2);
  for (int row = 1; row <= 2; ++row)
  {
    page.QueryData().SetRecNo(row);
    TMessageCapture messages;
    bool shown = false;
    WhenModalShown([&](QWidget& ADialog) {
      shown = true;
      auto* pages = ADialog.findChild<QTabWidget*>();
      ASSERT_NE(pages, nullptr);
      for (int index = 0; index < pages->count(); ++index)
      {
        pages->setCurrentIndex(index);
        QApplication::processEvents();
        Picture(ADialog, QStringLiteral("blob_%1_%2").arg(row).arg(index));
      }
      DialogButton(ADialog, QStringLiteral("Cancel"))->click();
    });
    Form().activateWindow();
    page.DBGridData->SetSelectedIndex(page.QueryData().FieldByName(QStringLiteral("B")).Index());
    page.DBGridData->View().setFocus();
    QTest::keyClick(&page.DBGridData->View(), Qt::Key_Return);
    QTest::qWait(50);
    QApplication::processEvents();
    EXPECT_TRUE(shown) << row;
    // The PDF view reports what it cannot show, as it does any other load error.
    EXPECT_EQ(MessagesText(messages), QStringLiteral("The data is not a valid PDF document.")) << row;
  }
}

// The SQL editor's result grid: the hex and BLOB editors on NULL values, left with OK
// unchanged, leave the row as it was and no work to commit.
TEST_F(ZeroObjectsUseTest, TheResultGridsEditorsOnNullValuesLeftUnchanged)
{
  const QString file = CreateDatabase(QStringLiteral("hexres.fdb"), QStringLiteral("CREATE TABLE T (I INTEGER, H CHAR(8) CHARACTER SET OCTETS, B BLOB)"));
  ExecuteIn(file, {QStringLiteral("INSERT INTO T (I) VALUES (1)")});
  OpenFiles({file});
  ASSERT_EQ(TabCount(), 1);
  Form().ActionViewSQLEditor->trigger();
  TSQLEditorFrame& editor = *Tab(0)->SQLEditorFrame();
  SQLEditor::TsTabSheet& editorTab = *editor.GetActiveEditorTab();
  editorTab.FEditor->SetText(QStringLiteral("select * from T"));
  editor.ActionRun->trigger();
  QApplication::processEvents();
  for (const QString& field : {QStringLiteral("H"), QStringLiteral("B")})
  {
    EXPECT_EQ(AcceptCellEditor(*editorTab.FResultGrid, editorTab.FQuery->FieldByName(field).Index(),
                               QStringLiteral("result_null_") + field),
              QString())
      << field.toStdString();
    EXPECT_TRUE(editorTab.FQuery->FieldByName(field).IsNull()) << field.toStdString();
    EXPECT_FALSE(editorTab.FQuery->UpdatesPending()) << field.toStdString();
    EXPECT_FALSE(editor.ActionCommit->isEnabled()) << field.toStdString();
  }
}
