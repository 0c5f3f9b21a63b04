/*
 * Exercises a dialog that asks for the values of a query's parameters and macros and remembers
 * them in an ini file. The fixture's Open shows it on FParams and FMacros and runs the test's
 * steps from a timer, because the call returns only once the dialog has closed. ValueEditor and
 * Type address the rows by number, parameters first and macros after them. When Open is back, a
 * test compares the two lists, and the file through IniValue, with what was typed.
 */
#include "app/sqleditor/Reredure.Dialog.Query.Params.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.IniFile.h"
#include "platform/Firebird.Query.h"
#include "tests/app/core/SettingsTestFolder.h"
#include "tests/support/QStringPrint.h"
#include "tests/support/Pictures.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

class QueryParamsDialogTest : public ::testing::Test
{
protected:
  // Members are constructed before this body runs, so FFolder is in place when the settings are
  // read. The destructor's body in turn frees the container while FFolder still exists, and the
  // next test reads its settings afresh.
  QueryParamsDialogTest() { OptionsContainer()->ReadIniFile(); }
  ~QueryParamsDialogTest() override { FreeOptionsContainer(); }

  // Opens the dialog on the lists; AWork acts on it while it is shown.
  bool Open(const std::function<void(TQueryParamsDialog&)>& AWork)
  {
    bool worked = false;
    // Set before the dialog opens, since nothing after TQueryParamsDialog::Open runs until it
    // closes; the zero timer fires inside the dialog's own event loop.
    QTimer::singleShot(0, [&] {
      TQueryParamsDialog* dialog = TQueryParamsDialog::Instance();
      if (!dialog)
        return;
      EXPECT_TRUE(QTest::qWaitForWindowExposed(dialog));
      AWork(*dialog);
      // A failed ASSERT inside AWork returns from AWork alone, so this line and the cancelling
      // below still run and the dialog does not stay open.
      worked = true;
      // A dialog the work left open is cancelled, so that the test ends.
      if (dialog->isVisible())
        dialog->reject();
    });
    // True after OK, false after a cancel. The worked flag tells a cancelled dialog from one that
    // the steps never reached.
    const bool result = TQueryParamsDialog::Open(FParams, FMacros);
    EXPECT_TRUE(worked);
    return result;
  }

  // Column 1 holds the value, column 0 the name. ARow must be a row with a line edit in it, as the
  // result is a reference. With three parameters, the first macro is row 3.
  static QLineEdit& ValueEditor(TQueryParamsDialog& ADialog, int ARow)
  {
    auto* editor = qobject_cast<QLineEdit*>(ADialog.DBGrid->indexWidget(ADialog.MemTable.index(ARow, 1)));
    EXPECT_NE(editor, nullptr);
    return *editor;
  }

  static void Type(TQueryParamsDialog& ADialog, int ARow, const QString& AText)
  {
    QLineEdit& editor = ValueEditor(ADialog, ARow);
    editor.setFocus();
    // With everything selected, the keys replace the old value instead of adding to it. An empty
    // text has no keys to send, so Delete removes the selection.
    editor.selectAll();
    if (AText.isEmpty())
      QTest::keyClick(&editor, Qt::Key_Delete);
    else
      QTest::keyClicks(&editor, AText);
  }

  QString IniValue(const QString& ASection, const QString& AKey)
  {
    TIniFile ini(FFolder.IniFile());
    return ini.ReadString(ASection, AKey, QStringLiteral("<none>"));
  }

  TSettingsTestFolder FFolder;
  TIBCParams FParams;
  TMacros FMacros;
};

} // namespace

TEST_F(QueryParamsDialogTest, ParameterRowsThenMacroRowsEachNameOnce)
{
  // Four parameter names give two rows, because the second "a" and the "A" fall on the first. The
  // macro "a" still gets a row of its own, as names are matched within their own list.
  for (const char* name : {"a", "b", "a", "A"})
    FParams.Add(QLatin1String(name));
  FMacros.Add(QStringLiteral("a"));
  FMacros.Add(QStringLiteral("m"));
  Open([](TQueryParamsDialog& ADialog) {
    const auto& rows = ADialog.MemTable.Rows();
    // The data layer takes "a" and "A" for one name, and so does the dialog.
    ASSERT_EQ(rows.size(), 4u);
    const char* expected[][2] = {{"P", "a"}, {"P", "b"}, {"M", "a"}, {"M", "m"}};
    // expected has four entries, and the ASSERT on the number of rows keeps i within them.
    for (size_t i = 0; i < rows.size(); ++i)
    {
      EXPECT_EQ(QString(rows[i].Type), QLatin1String(expected[i][0]));
      EXPECT_EQ(rows[i].Name, QLatin1String(expected[i][1]));
    }
    EXPECT_EQ(ADialog.windowTitle(), QStringLiteral("Parameters"));
    ADialog.resize(400, 300);
    SavePicture(ADialog, QStringLiteral("query-params-dialog.png"));
  });
}

TEST_F(QueryParamsDialogTest, OkSetsValuesNullsBlanksAndRemembersEveryName)
{
  FParams.Add(QStringLiteral("a"));
  FParams.Add(QStringLiteral("b"));
  FParams.Add(QStringLiteral("c"));
  // This parameter and the macro "m" start with a value, so the checks below see it being removed,
  // not merely never set.
  FParams.Items(2).SetAsString(QStringLiteral("old"));
  FMacros.Add(QStringLiteral("m"));
  FMacros.Items(0).SetAsString(QStringLiteral("old"));
  FMacros.Add(QStringLiteral("n"));
  EXPECT_TRUE(Open([](TQueryParamsDialog& ADialog) {
    // Blanks around a value belong to it and must come back unchanged; a parameter of nothing but
    // blanks, as in row 2, becomes NULL.
    Type(ADialog, 0, QStringLiteral(" 5 "));
    Type(ADialog, 1, QStringLiteral("x"));
    Type(ADialog, 2, QStringLiteral("   "));
    Type(ADialog, 3, QString());
    Type(ADialog, 4, QStringLiteral("ID"));
    // Enter in a value still being edited gives OK with it.
    QTest::keyClick(&ValueEditor(ADialog, 4), Qt::Key_Return);
  }));
  EXPECT_EQ(FParams.Items(0).AsString(), QStringLiteral(" 5 "));
  EXPECT_EQ(FParams.Items(1).AsString(), QStringLiteral("x"));
  EXPECT_TRUE(FParams.Items(2).IsNull());
  EXPECT_EQ(FMacros.Items(0).Value(), QString());
  EXPECT_EQ(FMacros.Items(1).Value(), QStringLiteral("ID"));
  EXPECT_EQ(IniValue(QStringLiteral("SQLParameters"), QStringLiteral("a")), QStringLiteral(" 5 "));
  EXPECT_EQ(IniValue(QStringLiteral("SQLParameters"), QStringLiteral("c")), QString());
  EXPECT_EQ(IniValue(QStringLiteral("SQLMacros"), QStringLiteral("m")), QString());
  EXPECT_EQ(IniValue(QStringLiteral("SQLMacros"), QStringLiteral("n")), QStringLiteral("ID"));
}

TEST_F(QueryParamsDialogTest, RememberedValuesAreFoundIgnoringCaseAndKeptInOrder)
{
  {
    // The block ends the life of this object before the dialog reads the file.
    TIniFile ini(FFolder.IniFile());
    ini.WriteString(QStringLiteral("SQLParameters"), QStringLiteral("Old"), QStringLiteral("1"));
    ini.WriteString(QStringLiteral("SQLParameters"), QStringLiteral("Id"), QStringLiteral("42"));
    ini.WriteString(QStringLiteral("SQLMacros"), QStringLiteral("Col"), QStringLiteral("NAME"));
  }
  FParams.Add(QStringLiteral("ID"));
  FParams.Add(QStringLiteral("new"));
  FMacros.Add(QStringLiteral("col"));
  EXPECT_TRUE(Open([](TQueryParamsDialog& ADialog) {
    // The file says "Id" and the parameter is "ID", so the value is found only if case is ignored.
    EXPECT_EQ(ValueEditor(ADialog, 0).text(), QStringLiteral("42"));
    EXPECT_EQ(ValueEditor(ADialog, 1).text(), QString());
    EXPECT_EQ(ValueEditor(ADialog, 2).text(), QStringLiteral("NAME"));
    Type(ADialog, 1, QStringLiteral("7"));
    ADialog.ButtonOK->click();
  }));
  EXPECT_EQ(FParams.Items(0).AsString(), QStringLiteral("42"));
  EXPECT_EQ(FMacros.Items(0).Value(), QStringLiteral("NAME"));
  TIniFile ini(FFolder.IniFile());
  QStringList lines;
  ini.ReadSectionValues(QStringLiteral("SQLParameters"), [&lines](QStringView AName, QStringView AValue) {
    lines << AName.toString() + QLatin1Char('=') + AValue.toString();
  });
  // The key keeps its stored spelling "Id" and its place although the query wrote "ID". "Old",
  // which this query does not use, stays as well, and the new name goes to the end.
  EXPECT_EQ(lines, QStringList({QStringLiteral("Old=1"), QStringLiteral("Id=42"), QStringLiteral("new=7")}));
}

TEST_F(QueryParamsDialogTest, TheFirstValueOpensSelectedSoThatTypingReplacesTheRememberedOne)
{
  {
    TIniFile ini(FFolder.IniFile());
    ini.WriteString(QStringLiteral("SQLParameters"), QStringLiteral("d"), QStringLiteral("1990-01-01"));
  }
  FParams.Add(QStringLiteral("d"));
  EXPECT_TRUE(Open([](TQueryParamsDialog& ADialog) {
    // Qt gives no focus widget while no window of the application is active, and the keys below go
    // straight to that widget.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ADialog));
    ASSERT_EQ(QApplication::focusWidget(), &ValueEditor(ADialog, 0));
    // Sent without the selectAll() that Type does. Were the remembered date not selected on
    // opening, the result would hold both dates.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("2024-02-29"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  }));
  EXPECT_EQ(FParams.Items(0).AsString(), QStringLiteral("2024-02-29"));
}

TEST_F(QueryParamsDialogTest, CancelChangesNothingButSavesSizeAndPositionAlsoWithoutSettingsFile)
{
  // Size and position have to reach the file with this switched off, too.
  StartupSettings().UseIniFile = false;
  FParams.Add(QStringLiteral("a"));
  FParams.Items(0).SetAsString(QStringLiteral("kept"));
  EXPECT_FALSE(Open([](TQueryParamsDialog& ADialog) {
    Type(ADialog, 0, QStringLiteral("typed"));
    // A size of its own for this test, so that the 333 and 222 read back below can only come from
    // this resize.
    ADialog.resize(333, 222);
    QTest::keyClick(&ValueEditor(ADialog, 0), Qt::Key_Escape);
  }));
  EXPECT_EQ(FParams.Items(0).AsString(), QStringLiteral("kept"));
  // A cancel leaves no key for the name, not even one with an empty value.
  EXPECT_EQ(IniValue(QStringLiteral("SQLParameters"), QStringLiteral("a")), QStringLiteral("<none>"));
  EXPECT_EQ(IniValue(QStringLiteral("QueryParamsSize"), QStringLiteral("Width")), QStringLiteral("333"));
  EXPECT_EQ(IniValue(QStringLiteral("QueryParamsSize"), QStringLiteral("Height")), QStringLiteral("222"));
  // Just the presence of the key is checked, because the platform has a say in where the window
  // lands.
  EXPECT_NE(IniValue(QStringLiteral("QueryParamsPosition"), QStringLiteral("Left")), QStringLiteral("<none>"));
  EXPECT_EQ(TQueryParamsDialog::Instance(), nullptr);
}

TEST_F(QueryParamsDialogTest, TabAndShiftTabGoFromValueToValueSoThatEveryTypedValueCounts)
{
  for (const char* name : {"a", "b", "c"})
    FParams.Add(QLatin1String(name));
  FMacros.Add(QStringLiteral("m"));
  EXPECT_TRUE(Open([](TQueryParamsDialog& ADialog) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ADialog));
    // Both helpers send to whatever has the focus at that moment, so each step depends on the one
    // before having moved it. A step added in the middle shifts the target of those after it.
    const auto typeHere = [](const QString& AText) { QTest::keyClicks(QApplication::focusWidget(), AText); };
    const auto key = [](Qt::Key AKey, Qt::KeyboardModifiers AModifiers = Qt::NoModifier) {
      QTest::keyClick(QApplication::focusWidget(), AKey, AModifiers);
    };
    ValueEditor(ADialog, 0).setFocus();
    typeHere(QStringLiteral("1"));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &ValueEditor(ADialog, 1));
    typeHere(QStringLiteral("2"));
    key(Qt::Key_Tab);
    typeHere(QStringLiteral("3"));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &ValueEditor(ADialog, 3));
    typeHere(QStringLiteral("X"));
    // Qt reports Shift+Tab as Key_Backtab with the Shift modifier, not as Key_Tab.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &ValueEditor(ADialog, 2));
    // A value reached with Tab is taken whole: what is typed replaces it.
    typeHere(QStringLiteral("4"));
    // The grid's current row has to follow the focus, although the keys went to the editors and
    // not to the grid.
    EXPECT_EQ(ADialog.DBGrid->currentIndex().row(), 2);
    // A value reached with the mouse goes on from its own row.
    ValueEditor(ADialog, 0).setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), &ValueEditor(ADialog, 1));
    // A click on a name gives the focus to that row's value.
    QTest::mouseClick(ADialog.DBGrid->viewport(), Qt::LeftButton, {},
                      ADialog.DBGrid->visualRect(ADialog.MemTable.index(3, 0)).center());
    EXPECT_EQ(QApplication::focusWidget(), &ValueEditor(ADialog, 3));
    // The arrows go up and down the values.
    key(Qt::Key_Up);
    EXPECT_EQ(QApplication::focusWidget(), &ValueEditor(ADialog, 2));
    key(Qt::Key_Down);
    EXPECT_EQ(QApplication::focusWidget(), &ValueEditor(ADialog, 3));
    // After the last value come the buttons.
    ValueEditor(ADialog, 3).setFocus();
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), ADialog.ButtonOK);
    ADialog.ButtonOK->click();
  }));
  EXPECT_EQ(FParams.Items(0).AsString(), QStringLiteral("1"));
  EXPECT_EQ(FParams.Items(1).AsString(), QStringLiteral("2"));
  // Row 2 first got "3" and later "4" after Shift+Tab; had the value not been selected on arrival,
  // this would be "34" or "43".
  EXPECT_EQ(FParams.Items(2).AsString(), QStringLiteral("4"));
  EXPECT_EQ(FMacros.Items(0).Value(), QStringLiteral("X"));
}

TEST_F(QueryParamsDialogTest, PastedLongAndMultiLineValuesAreHandedOverWholeAndTheOtherNamesRemembered)
{
  {
    TIniFile ini(FFolder.IniFile());
    ini.WriteString(QStringLiteral("SQLParameters"), QStringLiteral("earlier"), QStringLiteral("1"));
  }
  for (const char* name : {"lines", "long", "c"})
    FParams.Add(QLatin1String(name));
  const QString lines = QStringLiteral("line 1\nline 2");
  // 40001 characters, beyond the 32767 a QLineEdit takes by default. The different last letter
  // shows a cut at the very end.
  const QString longText = QString(40000, QLatin1Char('x')) + QLatin1Char('y');
  // Goes through the clipboard and Ctrl+V instead of setText(), so the editor's own handling of a
  // paste runs, line breaks included.
  const auto paste = [](QLineEdit& AEditor, const QString& AText) {
    QApplication::clipboard()->setText(AText);
    AEditor.setFocus();
    QTest::keyClick(&AEditor, Qt::Key_V, Qt::ControlModifier);
  };
  EXPECT_TRUE(Open([&](TQueryParamsDialog& ADialog) {
    paste(ValueEditor(ADialog, 0), lines);
    paste(ValueEditor(ADialog, 1), longText);
    Type(ADialog, 2, QStringLiteral("kept"));
    ADialog.ButtonOK->click();
  }));
  EXPECT_EQ(FParams.Items(0).AsString(), lines);
  EXPECT_EQ(FParams.Items(1).AsString(), longText);
  // A line break is more than the settings file holds: that value alone is not kept.
  EXPECT_EQ(IniValue(QStringLiteral("SQLParameters"), QStringLiteral("earlier")), QStringLiteral("1"));
  EXPECT_EQ(IniValue(QStringLiteral("SQLParameters"), QStringLiteral("long")), longText);
  EXPECT_EQ(IniValue(QStringLiteral("SQLParameters"), QStringLiteral("c")), QStringLiteral("kept"));
  EXPECT_EQ(IniValue(QStringLiteral("SQLParameters"), QStringLiteral("lines")), QStringLiteral("<none>"));
  // The next run starts with the long value whole.
  Open([&](TQueryParamsDialog& ADialog) { EXPECT_EQ(ValueEditor(ADialog, 1).text(), longText); });
}
