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
#include "tests/app/core/MainActionsFixture.h"
#include "tests/app/core/OptionsDialogDriving.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/Pictures.h"

#include <QComboBox>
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

void TypeText(QWidget& APage, const char* AName, const QString& AText)
{
  auto* box = APage.findChild<QComboBox*>(QLatin1String(AName));
  ASSERT_NE(box, nullptr) << AName;
  QLineEdit* edit = box->lineEdit();
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, AText);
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
    editorTab.FEditor->setFocus();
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
