#include "app/workspace/Reredure.Frame.Database.Base.h"
#include "app/workspace/Reredure.Frame.Database.h"
#include "controls/MyControl.DBGrid.h"
#include "tests/app/core/MainActionsFixture.h"

#include <QTableView>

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

// The main window with two connections open, driven by keys alone: each key goes to the
// widget that has the focus, as the user's keyboard sends it.
class KeyboardUseTest : public MainActionsTest
{
protected:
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

} // namespace
