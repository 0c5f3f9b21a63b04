/*
 * Checks how edits and a combo box bound to fields of a memory table pass values both ways: the
 * current record shows in the controls, and typed text goes into the field when the focus leaves,
 * to be kept by Post or dropped by Cancel. The fixture builds two rows and a window with four
 * bound controls and one plain edit. The window must be active, since loading and writing hang on
 * focus changes. Two controls share the NAME field, so a write through one can be seen in the
 * other.
 */
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/MemTable.h"
#include "tests/support/MessageCapture.h"
#include "tests/support/QStringPrint.h"

#include <QClipboard>
#include <QDropEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>

namespace {

// A memory table of people and a window with data-aware controls on it.
class DataControlsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    FTable.FieldDefs().Add(QStringLiteral("NAME"), ftString, 40);
    FTable.FieldDefs().Add(QStringLiteral("AGE"), ftInteger);
    FTable.FieldDefs().Add(QStringLiteral("NOTES"), ftMemo);
    FTable.CreateDataSet();
    Add("Alice", 31, "first");
    Add("Bob", 42, "second");
    // Adding rows leaves the table on the last one, Bob; the tests start from Alice.
    FTable.First();
    FSource.SetDataSet(&FTable);

    auto* layout = new QHBoxLayout(&FWindow);
    FName = Bound<TMyDBEdit>(layout, "NAME");
    FAge = Bound<TMyDBEdit>(layout, "AGE");
    FNotes = Bound<TMyDBEdit>(layout, "NOTES");
    FCombo = Bound<TMyDBComboBox>(layout, "NAME");
    FOther = new QLineEdit;
    layout->addWidget(FOther);
    FWindow.show();
    FWindow.activateWindow();
    // Focus changes reach the controls just in an active window, and a fatal failure here keeps
    // the test body from running.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&FWindow));
    // Parks the focus on the plain edit. Focusing a control that already has the focus sends no
    // event, so without this a later Enter on the first control could do nothing.
    Leave();
  }

  void Add(const char* AName, int AAge, const char* ANotes)
  {
    FTable.Append();
    FTable.FieldByName(QStringLiteral("NAME")).SetAsString(QLatin1String(AName));
    FTable.FieldByName(QStringLiteral("AGE")).SetAsInteger(AAge);
    FTable.FieldByName(QStringLiteral("NOTES")).SetAsString(QLatin1String(ANotes));
    FTable.Post();
  }

  template <typename TControl>
  TControl* Bound(QHBoxLayout* ALayout, const char* AField)
  {
    auto* control = new TControl;
    control->SetDataSource(&FSource);
    control->SetDataField(QLatin1String(AField));
    ALayout->addWidget(control);
    return control;
  }

  // Reads the table, not a control, so a test can tell a written value from one that is merely
  // displayed.
  QString Field(const char* AName) { return FTable.FieldByName(QLatin1String(AName)).AsString(); }

  void Enter(QWidget& AControl) { AControl.setFocus(Qt::TabFocusReason); }
  void Leave() { FOther->setFocus(Qt::TabFocusReason); }

  // Declared before the window so that it outlives it: members die in reverse order, and the
  // window takes its controls with it while their source and table still exist.
  TMemTable FTable;
  TDataSource FSource;
  QWidget FWindow;
  TMyDBEdit* FName = nullptr;
  TMyDBEdit* FAge = nullptr;
  TMyDBEdit* FNotes = nullptr;
  TMyDBComboBox* FCombo = nullptr;
  QLineEdit* FOther = nullptr;
};

} // namespace

// Leaving writes the text into the field but does not post, so the state stays dsEdit until Post
// or Cancel.
TEST_F(DataControlsTest, ShowsTheRecordAndWritesWhatWasTypedOnLeaving)
{
  int loads = 0;
  FName->OnLoadData = [&](TMyDBEdit& ASender) {
    EXPECT_EQ(&ASender, FName);
    ++loads;
  };
  FTable.Next();
  EXPECT_EQ(FName->text(), QStringLiteral("Bob"));
  EXPECT_EQ(FAge->text(), QStringLiteral("42"));
  EXPECT_EQ(FCombo->currentText(), QStringLiteral("Bob"));
  EXPECT_EQ(loads, 1);
  EXPECT_EQ(FName->Field(), FTable.FindField(QStringLiteral("NAME")));

  Enter(*FName);
  EXPECT_TRUE(FName->Editing());
  // Tab focus selects the whole text of a line edit. Dropping the selection puts the caret behind
  // "Bob", so that "by" gives "Bobby" instead of replacing the name.
  FName->end(false);
  QTest::keyClicks(FName, QStringLiteral("by"));
  EXPECT_EQ(FTable.State(), dsEdit) << "typing edits the record at once";
  Leave();
  EXPECT_FALSE(FName->Editing());
  EXPECT_EQ(FTable.State(), dsEdit);
  EXPECT_EQ(Field("NAME"), QStringLiteral("Bobby"));
  EXPECT_EQ(FName->text(), QStringLiteral("Bobby"));
  EXPECT_EQ(FCombo->currentText(), QStringLiteral("Bobby"));
  FTable.Post();
  FTable.First();
  FTable.Next();
  EXPECT_EQ(Field("NAME"), QStringLiteral("Bobby"));

  // The combo box writes the same way.
  Enter(*FCombo);
  FCombo->setCurrentText(QStringLiteral("Robert"));
  Leave();
  EXPECT_EQ(Field("NAME"), QStringLiteral("Robert"));
  EXPECT_EQ(FName->text(), QStringLiteral("Robert"));
  FTable.Cancel();
  EXPECT_EQ(FName->text(), QStringLiteral("Bobby"));
}

// Every change by the user puts the record into edit state at once, so that it can be
// posted or cancelled while the focus is still in the control; text set by the program
// does not.
TEST_F(DataControlsTest, AChangeByTheUserEditsTheRecordAtOnce)
{
  // Each case ends with a cancelled edit, so the next starts again from "Alice" in browse state.
  const struct
  {
    const char* Name;
    QWidget* Control;
    std::function<void()> Change;
  } cases[] = {
    {"typing", FName, [this] { QTest::keyClicks(FName, QStringLiteral("x")); }},
    {"deleting", FName, [this] { QTest::keyClick(FName, Qt::Key_Backspace); }},
    {"pasting", FName,
     [this] {
       QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
       QTest::keyClick(FName, Qt::Key_V, Qt::ControlModifier);
     }},
    {"typing in the combo box", FCombo, [this] { QTest::keyClicks(FCombo->lineEdit(), QStringLiteral("x")); }},
    {"choosing an item of the combo box", FCombo,
     [this] {
       FCombo->addItems({QStringLiteral("Alice"), QStringLiteral("Zoe")});
       QTest::keyClick(FCombo, Qt::Key_Down);
     }},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Name);
    Enter(*c.Control);
    c.Change();
    EXPECT_EQ(FTable.State(), dsEdit);
    FTable.Cancel();
    EXPECT_EQ(FName->text(), QStringLiteral("Alice"));
    EXPECT_EQ(FCombo->currentText(), QStringLiteral("Alice"));
    // After the cancel the control holds nothing of the user's, so leaving must not start a new
    // edit.
    Leave();
    EXPECT_EQ(FTable.State(), dsBrowse);
  }
  Enter(*FName);
  FName->end(false);
  QTest::keyClicks(FName, QStringLiteral("son"));
  // Posted with the focus still in the control: the field gets "Alice" plus "son" without a leave.
  FTable.Post();
  EXPECT_EQ(Field("NAME"), QStringLiteral("Aliceson"));

  FName->SetText(QStringLiteral("program"));
  EXPECT_EQ(FTable.State(), dsBrowse);
}

// On a table without rows the first key typed adds a row, and the text stays as typed.
TEST_F(DataControlsTest, TypingIntoAnEmptyTableAddsARowWithTheTypedText)
{
  FTable.First();
  FTable.Delete();
  FTable.Delete();
  ASSERT_EQ(FTable.RecordCount(), 0);
  Enter(*FName);
  // The first key "C" opens the new row, whose NAME is empty; showing that row must not wipe the
  // key already typed.
  QTest::keyClicks(FName, QStringLiteral("Carol"));
  EXPECT_EQ(FTable.State(), dsInsert);
  EXPECT_EQ(FName->text(), QStringLiteral("Carol"));
  FTable.Post();
  EXPECT_EQ(FTable.RecordCount(), 1);
  EXPECT_EQ(Field("NAME"), QStringLiteral("Carol"));
}

TEST_F(DataControlsTest, AValueThatDidNotChangeIsNotSetAgain)
{
  // Position 2 is neither start nor end of "Alice", so a caret that stays there shows the name was
  // left alone while AGE changed.
  FName->setCursorPosition(2);
  FTable.Edit();
  FTable.FieldByName(QStringLiteral("AGE")).SetAsInteger(32);
  FTable.Post();
  EXPECT_EQ(FAge->text(), QStringLiteral("32"));
  EXPECT_EQ(FName->text(), QStringLiteral("Alice"));
  EXPECT_EQ(FName->cursorPosition(), 2) << "the same text set again moves the caret to its end";

  // Another record of other values is shown, even one the caret stood in.
  FTable.Next();
  EXPECT_EQ(FName->text(), QStringLiteral("Bob"));
  EXPECT_EQ(FCombo->currentText(), QStringLiteral("Bob"));
}

TEST_F(DataControlsTest, TypedTextStaysWhenTheRecordGoesIntoEditState)
{
  // Text the control holds is not replaced by the field's when editing starts ...
  FName->SetText(QStringLiteral("typed"));
  FTable.Edit();
  EXPECT_EQ(FName->text(), QStringLiteral("typed"));
  // Post takes the text over although the focus was not in the control.
  FTable.Post();
  EXPECT_EQ(Field("NAME"), QStringLiteral("typed"));

  // ... but a new record shows its own (empty) values.
  FName->SetText(QStringLiteral("stale"));
  FTable.Insert();
  EXPECT_EQ(FName->text(), QString());
  // Returns to the row posted above, so "typed" shows and not "stale".
  FTable.Cancel();
  EXPECT_EQ(FName->text(), QStringLiteral("typed"));
}

TEST_F(DataControlsTest, ErrorOnLeavingTakesTheFocusBack)
{
  TMessageCapture capture;
  Enter(*FAge);
  FAge->selectAll();
  // "old" is no integer, so the write to AGE fails on leaving and the field keeps 31.
  QTest::keyClicks(FAge, QStringLiteral("old"));
  Leave();
  // Waited for, since the focus may come back after Leave has returned.
  EXPECT_TRUE(QTest::qWaitFor([&] { return FAge->hasFocus(); }));
  ASSERT_EQ(capture.Messages().size(), 1u);
  EXPECT_EQ(capture.Messages()[0].Caption, QStringLiteral("Error"));
  EXPECT_FALSE(capture.Messages()[0].Text.isEmpty());
  EXPECT_TRUE(FAge->Editing());
  EXPECT_EQ(FAge->text(), QStringLiteral("old"));
  EXPECT_EQ(Field("AGE"), QStringLiteral("31"));

  FAge->selectAll();
  QTest::keyClicks(FAge, QStringLiteral("32"));
  Leave();
  EXPECT_FALSE(FAge->Editing());
  EXPECT_EQ(Field("AGE"), QStringLiteral("32"));
  EXPECT_EQ(capture.Messages().size(), 1u);
}

TEST_F(DataControlsTest, FocusReloadsTheTextButNotOfBlobFields)
{
  FName->SetText(QStringLiteral("draft"));
  FNotes->SetText(QStringLiteral("draft"));
  Enter(*FName);
  EXPECT_EQ(FName->text(), QStringLiteral("Alice"));
  // NOTES is the memo field: its draft survives the focus and is then written on leaving, though
  // no key was typed.
  Enter(*FNotes);
  EXPECT_EQ(FNotes->text(), QStringLiteral("draft"));
  Leave();
  EXPECT_EQ(Field("NOTES"), QStringLiteral("draft"));
}

TEST_F(DataControlsTest, DropPutsTheRecordIntoEditState)
{
  // The events keep a pointer to this data, so it has to outlive both of them.
  QMimeData data;
  data.setText(QStringLiteral("dropped"));
  const QPointF at(4, 4);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(FName, &enter);
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(FName, &drop);
  EXPECT_EQ(FTable.State(), dsEdit);
  EXPECT_TRUE(FName->text().contains(QStringLiteral("dropped")));
}

TEST_F(DataControlsTest, ClosedDataSetUnknownFieldAndFreedSource)
{
  FTable.Close();
  EXPECT_EQ(FName->text(), QString());
  EXPECT_EQ(FName->Field(), nullptr);
  Enter(*FName);
  // With no field behind the control the typed text stays in it and goes nowhere.
  QTest::keyClicks(FName, QStringLiteral("lost"));
  Leave();
  EXPECT_EQ(FName->text(), QStringLiteral("lost"));

  FTable.Open();
  FName->SetDataField(QStringLiteral("NO_SUCH_FIELD"));
  EXPECT_EQ(FName->Field(), nullptr);
  EXPECT_EQ(FName->text(), QString());
  Enter(*FName);
  QTest::keyClicks(FName, QStringLiteral("x"));
  Leave();
  EXPECT_EQ(FTable.State(), dsBrowse);

  {
    // Dies at the end of the block while the combo box still refers to it; the combo box has to
    // let go and report null.
    TDataSource gone(&FTable);
    FCombo->SetDataSource(&gone);
    EXPECT_EQ(FCombo->DataSource(), &gone);
  }
  EXPECT_EQ(FCombo->DataSource(), nullptr);
  EXPECT_EQ(FCombo->Field(), nullptr);
}
