#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.Form.Main.TabSheet.h"
#include "app/core/Reredure.Form.Main.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/workspace/Reredure.Frame.Database.Data.h"
#include "app/workspace/Reredure.Frame.Database.Tables.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Firebird.Query.h"
#include "platform/MemTable.h"
#include "platform/FileDialogs.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include "tests/app/core/MainActionsFixture.h"
#include "tests/app/core/OptionsDialogDriving.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QComboBox>
#include <QScopeGuard>
#include <QRegularExpression>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

QString CellText(TDBGrid& AGrid, int ARow, const QString& AField)
{
  for (int c = 0; c < AGrid.Columns().Count(); ++c)
    if (AGrid.Columns().Items(c).Field() && AGrid.Columns().Items(c).Field()->FieldName() == AField)
      return AGrid.View().model()->index(ARow, c).data(Qt::DisplayRole).toString();
  return QStringLiteral("<no column %1>").arg(AField);
}

// Types into the box as the user does, with the focus in it: the box proposes the first
// entry that begins with the text, selected after it ("hh:nn:ss am/pm" for "hh:nn:ss"),
// and Delete takes the proposal away.
void TypeText(QWidget& APage, const char* AName, const QString& AText)
{
  auto* box = APage.findChild<QComboBox*>(QLatin1String(AName));
  ASSERT_NE(box, nullptr) << AName;
  QLineEdit* edit = box->lineEdit();
  edit->setFocus();
  QTRY_VERIFY(edit->hasFocus());
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, AText);
  QTest::keyClick(edit, Qt::Key_Delete);
}

// The window takes the keys only once it is the active one.
void Activate(QWidget& AWindow)
{
  AWindow.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&AWindow));
}

} // namespace

class OptionsReachTest : public MainActionsTest
{
protected:
  // The program makes one at start; the object frames' source needs it.
  TSQLGeneratorDataModule FGenerator;

  TMainForm& FormOnTypesDatabase()
  {
    const QString file = CreateDatabase(QStringLiteral("types.fdb"),
                                        QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY, D DATE, TS TIMESTAMP, TM TIME, "
                                                       "B BLOB SUB_TYPE TEXT, N NUMERIC(10,2), S VARCHAR(40))"));
    ExecuteIn(file, {QStringLiteral("INSERT INTO T VALUES (1, '2024-03-05', '2024-03-05 14:07:09', '14:07:09', 'hello blob', 12.5, 'abc')"),
                     QStringLiteral("INSERT INTO T (ID) VALUES (2)")});
    TMainForm& form = Form({file});
    OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
    return form;
  }
  TDataPage& OpenData(Main::TsTabSheet& ATab)
  {
    ATab.DatabaseFrame()->SelectDBObject(QStringLiteral("T"));
    EXPECT_FALSE(ATab.DatabaseFrame()->Buttons().empty());
    return static_cast<TDatabaseTablesFrame*>(ATab.DatabaseFrame()->Buttons().back()->DatabaseBaseFrame())->DataPage();
  }
};

// The display formats of the options window, typed as a user types them, show a date,
// a time and a timestamp the same way in a table's Data page and in the SQL editor's
// result grid, once each is opened again.
TEST_F(OptionsReachTest, DisplayFormatsShowTheSameInTheDataPageAndTheResultGrid)
{
  struct TCase
  {
    QString Date, Time, D, TM, TS;
  };
  const TCase cases[] = {
    {"dd.mm.yyyy", "hh:nn:ss", "05.03.2024", "14:07:09", "05.03.2024 14:07:09"},
    {"d mmm yyyy", "h:nn am/pm", "5 Mar 2024", "2:07 pm", "5 Mar 2024 2:07 pm"},
    {"yyyy-mm-dd", "h.nn.ss am/pm", "2024-03-05", "2.07.09 pm", "2024-03-05 2.07.09 pm"},
    {"mmm. dd. yyyy", "hh:nn", "Mar. 05. 2024", "14:07", "Mar. 05. 2024 14:07"},
    // The slash of the 12-hour marker is no separator.
    {"dd/mm/yyyy", "am/pm hh:nn:ss", "05/03/2024", "pm 14:07:09", "05/03/2024 pm 14:07:09"},
    {"yyyy-mm-dd", "a/p h:nn", "2024-03-05", "p 14:07", "2024-03-05 p 14:07"},
  };
  TMessageCapture messages;
  TMainForm& form = FormOnTypesDatabase();
  Main::TsTabSheet& tab = *Tab(0);
  TDataPage& page = OpenData(tab);
  SQLEditor::TsTabSheet& editorTab = RunInSQLEditor(tab, QStringLiteral("SELECT * FROM T"));
  for (const TCase& c : cases)
  {
    SCOPED_TRACE((c.Date + u' ' + c.Time).toStdString());
    RunOptionsDialog(form, [&](TOptionsForm& ADialog) {
      Activate(ADialog);
      QWidget& formats = OptionsPage(ADialog, 9);
      if (formats.findChild<QCheckBox*>(QStringLiteral("CheckBoxUseSystemFormatSettings"))->isChecked())
        ClickInto(formats, "CheckBoxUseSystemFormatSettings");
      TypeText(formats, "ComboBoxDateFormat", c.Date);
      TypeText(formats, "ComboBoxTimeFormat", c.Time);
      const QString example = formats.findChild<QLineEdit*>(QStringLiteral("EditDateTime"))->text();
      EXPECT_TRUE(example.contains(QRegularExpression(QStringLiteral("\\d[:.]\\d\\d([:.]\\d\\d)?( [ap]m)?$"))))
        << example.toStdString();
      QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
    });
    page.ActionRefresh->trigger();
    Activate(form);
    editorTab.FEditor->setFocus();
    QTRY_VERIFY(editorTab.FEditor->hasFocus());
    QTest::keyClick(editorTab.FEditor, Qt::Key_Return, Qt::ControlModifier);
    QApplication::processEvents();
    for (TDBGrid* grid : {static_cast<TDBGrid*>(page.DBGridData), static_cast<TDBGrid*>(editorTab.FResultGrid)})
    {
      EXPECT_EQ(CellText(*grid, 0, QStringLiteral("D")), c.D);
      EXPECT_EQ(CellText(*grid, 0, QStringLiteral("TM")), c.TM);
      EXPECT_EQ(CellText(*grid, 0, QStringLiteral("TS")), c.TS);
    }
  }
  EXPECT_TRUE(messages.Messages().empty());
}

// " Visible" of the system objects, changed in the options window, shows or hides them
// in the object list of the workspace that is open, each time.
TEST_F(OptionsReachTest, SystemObjectsComeAndGoInTheOpenWorkspace)
{
  const QString file = CreateDatabase(QStringLiteral("system.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER)"));
  TMainForm& form = Form({file});
  TDatabaseFrame& workspace = *Tab(0)->DatabaseFrame();
  const auto listed = [&workspace](const QString& AName) {
    TMemTable& list = *workspace.MemTable;
    const int name = list.FieldByName(QStringLiteral("NAME")).Index();
    for (int row = 0; row < list.RecordCount(); ++row)
      if (list.RecordText(row, name, false).trimmed() == AName)
        return true;
    return false;
  };
  ASSERT_TRUE(listed(QStringLiteral("T")));
  ASSERT_FALSE(listed(QStringLiteral("RDB$RELATIONS")));
  for (const bool shown : {true, false})
  {
    RunOptionsDialog(form, [](TOptionsForm& ADialog) {
      ClickInto(OptionsPage(ADialog, 13), "CheckBoxShowSystemObjects");
      QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
    });
    ASSERT_EQ(OptionsContainer()->ShowSystemObjects(), shown);
    EXPECT_EQ(listed(QStringLiteral("RDB$RELATIONS")), shown);
    EXPECT_TRUE(listed(QStringLiteral("T")));
  }
}

// The fetch, commit and confirmation settings reach a Data page that is open: the rows
// come in blocks of the new size from the next refresh on, and a delete or an empty
// asks nothing and is committed at once.
TEST_F(OptionsReachTest, FetchCommitAndConfirmationSettingsReachTheOpenDataPage)
{
  TMessageCapture messages;
  const QString file = CreateDatabase(QStringLiteral("rows.fdb"), QStringLiteral("CREATE TABLE T (ID INTEGER NOT NULL PRIMARY KEY)"));
  ExecuteIn(file, {QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 30) DO BEGIN INSERT INTO T VALUES (:I); "
                                  "I = I + 1; END END")});
  TMainForm& form = Form({file});
  OptionsContainer()->SetDefaultTableTab(QStringLiteral("Data"));
  TDataPage& page = OpenData(*Tab(0));
  const auto committed = [&file] { return Committed(file, QStringLiteral("SELECT COUNT(*) FROM T")); };
  ASSERT_EQ(page.LabelRecordCount->text(), QStringLiteral("Record count: 30"));
  page.ActionDelete->trigger();
  ASSERT_EQ(messages.Messages().size(), 1u) << "deleting asks first";
  RunOptionsDialog(form, [](TOptionsForm& ADialog) {
    QWidget& objects = OptionsPage(ADialog, 13);
    ClickInto(objects, "CheckBoxFetchAll");
    TypeInto(objects, "SpinEditFetchRows", QStringLiteral("5"));
    ClickInto(objects, "CheckBoxAutoCommit");
    QWidget& grids = OptionsPage(ADialog, 6);
    ClickInto(grids, "CheckBoxAskConfirmationForDelete");
    ClickInto(grids, "CheckBoxAskConfirmationForEmpty");
    QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
  });
  EXPECT_FALSE(page.ActionFetchAll->isChecked());
  page.ActionRefresh->trigger();
  EXPECT_EQ(page.LabelRecordCount->text(), QStringLiteral("Fetch count: 5 of 30"));
  page.ActionDelete->trigger();
  EXPECT_EQ(committed(), QStringLiteral("29"));
  page.ActionEmpty->trigger();
  EXPECT_EQ(committed(), QStringLiteral("0"));
  EXPECT_EQ(messages.Messages().size(), 1u) << "nothing more was asked";
}

// The CSV separator and the export's default file type reach the exports of the Data
// page and of the SQL editor's result grid.
TEST_F(OptionsReachTest, CSVSeparatorAndDefaultFileTypeReachBothExports)
{
  TMessageCapture messages;
  TMainForm& form = FormOnTypesDatabase();
  Main::TsTabSheet& tab = *Tab(0);
  TDataPage& page = OpenData(tab);
  RunInSQLEditor(tab, QStringLiteral("SELECT ID, S FROM T"));
  RunOptionsDialog(form, [&](TOptionsForm& ADialog) {
    auto* separator = OptionsPage(ADialog, 5).findChild<QLineEdit*>(QStringLiteral("EditSeparator"));
    separator->setFocus();
    separator->selectAll();
    QTest::keyClicks(separator, QStringLiteral(","));
    auto* type = OptionsPage(ADialog, 10).findChild<QComboBox*>(QStringLiteral("ComboBoxDefaultFileType"));
    type->setCurrentIndex(type->findText(QStringLiteral("CSV files (*.csv)")));
    QTest::mouseClick(ADialog.ButtonOK(), Qt::LeftButton);
  });
  QTemporaryDir folder;
  std::vector<int> offered;
  SetFileDialogHandler([&](const TFileDialogRequest& ARequest) {
    offered.push_back(ARequest.FilterIndex);
    return TFileDialogAnswer{true, folder.filePath(QStringLiteral("export%1").arg(offered.size())), ARequest.FilterIndex};
  });
  const auto reset = qScopeGuard([] { SetFileDialogHandler(nullptr); });
  page.ActionExport->trigger();
  tab.SQLEditorFrame()->ActionExport->trigger();
  EXPECT_EQ(offered, (std::vector<int>{3, 3}));
  const auto firstLines = [&folder](const QString& AName) {
    QFile file(folder.filePath(AName));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << AName.toStdString();
    return QString::fromUtf8(file.readAll()).remove(QChar(0xFEFF)).split(QStringLiteral("\r\n")).mid(0, 2);
  };
  EXPECT_EQ(firstLines(QStringLiteral("export1.csv")),
            (QStringList{"ID,D,TS,TM,B,N,S", "1,2024-03-05,2024-03-05 14:07:09,14:07:09,hello blob,12.50,abc"}));
  EXPECT_EQ(firstLines(QStringLiteral("export2.csv")), (QStringList{"ID,S", "1,abc"}));
}
