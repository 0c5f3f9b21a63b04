#include "app/core/Reredure.DataModule.SQLGenerator.h"
#include "app/core/Reredure.Dialog.Backup.h"
#include "app/core/Reredure.Dialog.Database.Create.h"
#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/DataSet.Fields.h"
#include "tests/app/core/MainActionsFixture.h"

#include <QClipboard>
#include <QPointer>
#include <QPushButton>
#include <QTableView>
#include <functional>
#include <map>

namespace {

// The widget and its first parents, for the messages of failed checks.
std::string Describe(QWidget* AWidget)
{
  if (!AWidget)
    return "<none>";
  QStringList chain;
  for (QWidget* widget = AWidget; widget && chain.size() < 5; widget = widget->parentWidget())
    chain.append(QStringLiteral("%1(%2)").arg(QLatin1String(widget->metaObject()->className()), widget->objectName()));
  return chain.join(QStringLiteral(" < ")).toStdString();
}

// The shortcuts that two enabled actions within reach of the focused widget share, each
// as "key: caption / caption": Qt fires neither of them. An action is within reach as
// its shortcut context says: a window action from anywhere in its window, a widget
// action from its widget, with children when so set.
QStringList SharedShortcuts(QWidget& AFocus)
{
  std::map<QString, QStringList> byKey;
  for (QAction* action : AFocus.window()->findChildren<QAction*>())
  {
    if (!action->isEnabled() || !action->isVisible() || action->shortcuts().isEmpty())
      continue;
    bool reached = false;
    for (QObject* object : action->associatedObjects())
    {
      auto* widget = qobject_cast<QWidget*>(object);
      if (!widget || !widget->isVisible() || widget->window() != AFocus.window())
        continue;
      switch (action->shortcutContext())
      {
      case Qt::WindowShortcut:
      case Qt::ApplicationShortcut:
        reached = true;
        break;
      case Qt::WidgetWithChildrenShortcut:
        reached = reached || widget == &AFocus || widget->isAncestorOf(&AFocus);
        break;
      case Qt::WidgetShortcut:
        reached = reached || widget == &AFocus;
        break;
      }
    }
    if (reached)
      for (const QKeySequence& key : action->shortcuts())
        byKey[key.toString()].append(action->text());
  }
  QStringList shared;
  for (const auto& [key, captions] : byKey)
    if (captions.size() > 1)
      shared.append(key + QStringLiteral(": ") + captions.join(QStringLiteral(" / ")));
  return shared;
}

// The main window with two connections open, driven by keys alone: each key goes to the
// widget that has the focus, as the user's keyboard sends it.
class KeyboardUseTest : public MainActionsTest
{
protected:
  // The object frames' source pages ask the program's SQL generator.
  TSQLGeneratorDataModule FGenerator;

  // A database of its own with a table of thirty customers and an empty table of orders.
  QString CreateCustomerDatabase(const QString& AName)
  {
    return CreateDatabase(AName, QStringLiteral("CREATE TABLE CUSTOMER (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40))"));
  }
  void OpenTwo()
  {
    const QString alpha = CreateCustomerDatabase(QStringLiteral("alpha.fdb"));
    const QString beta = CreateCustomerDatabase(QStringLiteral("beta.fdb"));
    for (const QString& file : {alpha, beta})
      ExecuteIn(file, {QStringLiteral("CREATE TABLE ORDERS (ID INTEGER NOT NULL PRIMARY KEY, CUSTOMER_ID INTEGER)"),
                       QStringLiteral("EXECUTE BLOCK AS DECLARE I INTEGER = 1; BEGIN WHILE (I <= 30) DO BEGIN "
                                      "INSERT INTO CUSTOMER VALUES (:I, 'name ' || :I); I = I + 1; END END")});
    OpenFiles({alpha, beta});
    Form().activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&Form()));
    QCoreApplication::processEvents();
  }
  // Runs the action, whose dialog the check meets once it is shown and active, then
  // presses Escape, which cancels the dialog.
  void InDialogOf(TAction& AAction, const std::function<void(QWidget& ADialog)>& ACheck)
  {
    bool ran = false;
    WhenModalShown([&ran, &ACheck](QWidget& ADialog) {
      ran = true;
      ASSERT_TRUE(QTest::qWaitForWindowActive(&ADialog));
      QCoreApplication::processEvents();
      ACheck(ADialog);
      const QPointer<QDialog> dialog = qobject_cast<QDialog*>(&ADialog);
      Key(Qt::Key_Escape);
      EXPECT_TRUE(!dialog || !dialog->isVisible()) << "Escape cancels";
      if (dialog && dialog->isVisible())
        dialog->done(mrCancel);
    });
    AAction.trigger();
    QCoreApplication::processEvents();
    EXPECT_TRUE(ran);
  }
  // Typed character by character, each to the widget that has the focus by then.
  static void Type(const QString& AText)
  {
    for (QChar c : AText)
    {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      QTest::keyClicks(target, QString(c));
      QCoreApplication::processEvents();
    }
  }
  static void Key(int AKey, Qt::KeyboardModifiers AModifiers = {})
  {
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : QApplication::activeWindow();
    ASSERT_NE(target, nullptr);
    QTest::keyClick(target, Qt::Key(AKey), AModifiers);
    QCoreApplication::processEvents();
  }
};

// Enter on an object opens its frame and the frame's grid takes the keys; the workspace
// shown again gives them back to that grid.
TEST_F(KeyboardUseTest, AnOpenedObjectsGridTakesTheFocusAndGetsItBackWithTheWorkspace)
{
  OpenTwo();
  TDatabaseFrame& workspace = *Tab(1)->DatabaseFrame();
  ASSERT_EQ(QApplication::focusWidget(), &workspace.DBGrid->View()) << "the object list has the keys";
  Key(Qt::Key_Down);
  Key(Qt::Key_Return);
  ASSERT_NE(workspace.PreviousQuickAccessButton(), nullptr) << "Enter opened the object";
  TDatabaseBaseFrame* frame = workspace.PreviousQuickAccessButton()->DatabaseBaseFrame();
  ASSERT_NE(frame, nullptr);
  QWidget* focused = QApplication::focusWidget();
  EXPECT_TRUE(frame->isAncestorOf(focused)) << Describe(focused);
  EXPECT_NE(qobject_cast<QTableView*>(focused), nullptr) << Describe(focused);

  Key(Qt::Key_F1);
  Key(Qt::Key_F11);
  focused = QApplication::focusWidget();
  EXPECT_TRUE(frame->isAncestorOf(focused)) << Describe(focused);
  EXPECT_NE(qobject_cast<QTableView*>(focused), nullptr) << Describe(focused);
}

// Ctrl+C copies from the grid that has the focus on every page of a table's frame: the
// data grid's rows on the Data page, the catalogue grid's rows on the others.
TEST_F(KeyboardUseTest, CtrlCCopiesFromTheFocusedGridOnEveryPageOfATablesFrame)
{
  OpenTwo();
  TDatabaseFrame& workspace = *Tab(1)->DatabaseFrame();
  Key(Qt::Key_Return);
  ASSERT_NE(workspace.PreviousQuickAccessButton(), nullptr);
  ASSERT_EQ(workspace.PreviousQuickAccessButton()->text(), QStringLiteral("CUSTOMER"));
  TDatabaseBaseFrame& frame = *workspace.PreviousQuickAccessButton()->DatabaseBaseFrame();
  ASSERT_EQ(frame.PageControl->ActivePage()->Caption(), QStringLiteral("Data"));
  EXPECT_EQ(SharedShortcuts(*QApplication::focusWidget()), QStringList());
  QApplication::clipboard()->clear();
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("name 1"))) << QApplication::clipboard()->text().toStdString();

  Key(Qt::Key_PageUp, Qt::ControlModifier);
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  ASSERT_EQ(frame.PageControl->ActivePage()->Caption(), QStringLiteral("Indices"));
  ASSERT_TRUE(frame.PageControl->ActivePage()->isAncestorOf(QApplication::focusWidget()))
      << Describe(QApplication::focusWidget());
  EXPECT_EQ(SharedShortcuts(*QApplication::focusWidget()), QStringList());
  QApplication::clipboard()->clear();
  Key(Qt::Key_C, Qt::ControlModifier);
  EXPECT_TRUE(QApplication::clipboard()->text().contains(QStringLiteral("INTEG_2\tID"))) << QApplication::clipboard()->text().toStdString();
}

// Backup and restore: Tab walks from the pages' boxes to OK and Cancel, and Escape
// cancels.
TEST_F(KeyboardUseTest, TheServiceDialogsTabThroughTheirBoxesBeforeTheirButtons)
{
  OpenTwo();
  for (TAction* action : {Form().ActionBackupConnection, Form().ActionRestoreConnection})
  {
    SCOPED_TRACE(action->text().toStdString());
    InDialogOf(*action, [](QWidget& AWindow) {
      auto& dialog = dynamic_cast<TServiceDialog&>(AWindow);
      std::vector<QWidget*> visited;
      for (int i = 0; i < 40 && QApplication::focusWidget() != dialog.ButtonCancel; ++i)
      {
        Key(Qt::Key_Tab);
        visited.push_back(QApplication::focusWidget());
      }
      const auto at = [&visited](QWidget* AWidget) { return std::find(visited.begin(), visited.end(), AWidget) - visited.begin(); };
      EXPECT_LT(at(dialog.ComboBoxServer), at(dialog.ButtonOK));
      EXPECT_LT(at(dialog.CheckBoxShowOutput), at(dialog.ButtonOK));
      EXPECT_LT(at(dialog.ButtonOK), at(dialog.ButtonCancel));
    });
  }
}

// The create-database dialog opens with the file name box to type into, and its Cancel
// button answers Escape.
TEST_F(KeyboardUseTest, EscapeCancelsTheCreateDatabaseDialog)
{
  OpenTwo();
  InDialogOf(*Form().ActionCreateNewDatabase, [](QWidget& AWindow) {
    auto& dialog = dynamic_cast<TDatabaseCreateDialog&>(AWindow);
    EXPECT_EQ(QApplication::focusWidget(), dialog.EditFilename) << Describe(QApplication::focusWidget());
  });
  EXPECT_EQ(TabCount(), 2) << "nothing was created or opened";
}

// Ctrl+Tab and Ctrl+Shift+Tab in a grid that moves between its cells by Tab turn the
// pages around the grid, as they do from any other control on a page.
TEST_F(KeyboardUseTest, CtrlTabInADataGridTurnsThePagesAndLeavesTheCell)
{
  OpenTwo();
  Key(Qt::Key_Return);
  TDatabaseBaseFrame& frame = *Tab(1)->DatabaseFrame()->PreviousQuickAccessButton()->DatabaseBaseFrame();
  auto* view = qobject_cast<QTableView*>(QApplication::focusWidget());
  ASSERT_NE(view, nullptr);
  ASSERT_TRUE(view->tabKeyNavigation()) << "the data grid takes Tab";
  ASSERT_EQ(frame.PageControl->ActivePage()->Caption(), QStringLiteral("Data"));
  const QModelIndex cell = view->currentIndex();
  Key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(frame.PageControl->ActivePage()->Caption(), QStringLiteral("Triggers"));
  EXPECT_EQ(view->currentIndex(), cell);
  frame.PageControl->SetActivePage(frame.PageControl->Pages(4));
  view->setFocus();
  Key(Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(frame.PageControl->ActivePage()->Caption(), QStringLiteral("Dependencies"));
  EXPECT_EQ(view->currentIndex(), cell);
}

// A statement with a parameter, run from the keyboard: the value typed into the asked
// parameter's box and Enter run it with that value, and the result grid has the keys.
TEST_F(KeyboardUseTest, AParameterTypedAndEnterRunTheStatement)
{
  OpenTwo();
  Key(Qt::Key_F12);
  Type(QStringLiteral("select NAME from CUSTOMER where ID = :ID"));
  bool asked = false;
  WhenModalShown([&asked](QWidget& ADialog) {
    asked = true;
    ASSERT_TRUE(QTest::qWaitForWindowActive(&ADialog));
    QCoreApplication::processEvents();
    Type(QStringLiteral("5"));
    Key(Qt::Key_Return);
  });
  Key(Qt::Key_Return, Qt::ControlModifier);
  ASSERT_TRUE(asked);
  SQLEditor::TsTabSheet& tab = *Tab(1)->SQLEditorFrame()->GetActiveEditorTab();
  ASSERT_TRUE(tab.FQuery->Active());
  EXPECT_EQ(tab.FQuery->RecordCount(), 1);
  EXPECT_EQ(tab.FQuery->FieldByName(QStringLiteral("NAME")).AsString(), QStringLiteral("name 5"));
  Form().activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&Form()));
  QCoreApplication::processEvents();
  EXPECT_EQ(QApplication::focusWidget(), &tab.FResultGrid->View()) << Describe(QApplication::focusWidget());
}

// From every place the keys reach in turn, no two actions within reach share a
// shortcut, so that none of them goes silent.
TEST_F(KeyboardUseTest, NoTwoActionsWithinReachShareAShortcut)
{
  OpenTwo();
  const auto check = [](const char* APlace) {
    QWidget* focused = QApplication::focusWidget();
    ASSERT_NE(focused, nullptr) << APlace;
    EXPECT_EQ(SharedShortcuts(*focused), QStringList()) << APlace << ": " << Describe(focused);
  };
  check("object list");
  Key(Qt::Key_Return);
  check("data grid of a table");
  Key(Qt::Key_PageUp, Qt::ControlModifier);
  check("triggers of a table");
  Key(Qt::Key_F12);
  check("SQL editor");
  Type(QStringLiteral("select * from CUSTOMER"));
  Key(Qt::Key_F, Qt::ControlModifier);
  check("search box of the SQL editor");
  Key(Qt::Key_Escape);
  Key(Qt::Key_Return, Qt::ControlModifier);
  check("result grid");
  Key(Qt::Key_H, Qt::ControlModifier);
  check("SQL history");
  Key(Qt::Key_F6);
  check("object search");
}

} // namespace
