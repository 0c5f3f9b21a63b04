/*
 * Pins down the character rules of the numeric edit for the ways text gets in: typed keys, paste,
 * SetText, insert and SetValueInt. Typed keys are filtered one by one, while pasted or set text is
 * taken or refused as a whole. Switching rules on does not touch text already there; a misplaced
 * minus goes when the focus leaves. Tests that depend on the focus use TFocusWindow, which has to
 * be active before the focus is moved.
 */
#include "controls/MyControl.Edit.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

namespace {

enum TOption { oNumbers = 1, oDots = 2, oSpots = 4, oMinus = 8, oPlus = 16 };

// Sets all five switches, so an option left out is turned off and 0 lifts the rules from text set
// next.
void SetOptions(TMyEdit& AEdit, int AOptions)
{
  AEdit.SetOnlyNumbers(AOptions & oNumbers);
  AEdit.SetNumbersWithDots(AOptions & oDots);
  AEdit.SetNumbersWithSpots(AOptions & oSpots);
  AEdit.SetNumbersAllowMinus(AOptions & oMinus);
  AEdit.SetNumbersAllowPlus(AOptions & oPlus);
}

// Goes through the clipboard and Ctrl+V as a user would, so the text passes the key handling too.
void Paste(TMyEdit& AEdit, const QString& AText)
{
  QGuiApplication::clipboard()->setText(AText);
  QTest::keyClick(&AEdit, Qt::Key_V, Qt::ControlModifier);
}

// An edit and a second control on a shown, active window, so that the focus can leave.
class TFocusWindow : public QWidget
{
public:
  TFocusWindow()
  {
    auto* layout = new QHBoxLayout(this);
    Edit = new TMyEdit;
    Other = new TMyEdit;
    layout->addWidget(Edit);
    layout->addWidget(Other);
    show();
    activateWindow();
  }

  bool Ready() { return QTest::qWaitForWindowActive(this); }

  // The edit takes the focus first, since it can lose just what it has; the second step then
  // triggers its leaving.
  void Leave()
  {
    Edit->setFocus(Qt::TabFocusReason);
    Other->setFocus(Qt::TabFocusReason);
  }

  TMyEdit* Edit = nullptr;
  TMyEdit* Other = nullptr;
};

} // namespace

TEST(MyEdit, TypedCharacters)
{
  // A refused character is dropped while the later ones still count. Under oDots "1.2.3" keeps
  // both dots, but comma, minus and plus are taken once each: "1,2,3" becomes "1,23" and "-1-2"
  // becomes "-12".
  struct
  {
    int Options;
    const char* Typed;
    const char* Expected;
  } const cases[] = {
    {0, "ab-1.,", "ab-1.,"},
    {oNumbers, "1a2.3,-+ 4", "1234"},
    {oNumbers | oDots, "1.2.3", "1.2.3"},
    {oNumbers | oSpots, "1,2,3", "1,23"},
    {oNumbers | oMinus, "-1-2", "-12"},
    {oNumbers | oPlus, "+1+2-", "+12"},
    {oNumbers | oMinus | oPlus | oSpots | oDots, "+-1,5.5,-", "+-1,5.5"},
  };
  for (const auto& c : cases)
  {
    TMyEdit edit;
    SetOptions(edit, c.Options);
    QTest::keyClicks(&edit, QLatin1String(c.Typed));
    EXPECT_EQ(edit.text(), QLatin1String(c.Expected)) << c.Typed;
  }
}

TEST(MyEdit, ControlKeysPassButOtherControlCharactersAreDropped)
{
  TMyEdit edit;
  SetOptions(edit, oNumbers);
  QTest::keyClicks(&edit, QStringLiteral("123"));
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  edit.selectAll();
  QTest::keyClick(&edit, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("12"));
  QTest::keyClick(&edit, Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), QString());
  QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  // Ctrl+A is the control character 1, which a numbers-only edit drops.
  edit.setCursorPosition(0);
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_FALSE(edit.hasSelectedText());
  // Keys that give no character move and delete as usual.
  QTest::keyClick(&edit, Qt::Key_End);
  // Left puts the caret between 1 and 2, so Delete removes the 2.
  QTest::keyClick(&edit, Qt::Key_Left);
  QTest::keyClick(&edit, Qt::Key_Delete);
  EXPECT_EQ(edit.text(), QStringLiteral("1"));
}

TEST(MyEdit, PastedSetAndInsertedTextIsTakenWholeOrNotAtAll)
{
  struct
  {
    int Options;
    const char* Before;
    // A QString because one case has a null character in the middle, where a plain C string would
    // end; that case therefore gives its length of 3.
    QString Text;
    const char* Pasted;  // the text after a paste at the end
    const char* Set;     // after SetText
  } const cases[] = {
    {oNumbers | oMinus, "", QStringLiteral("12a"), "", ""},
    {oNumbers | oMinus, "", QStringLiteral("123"), "123", "123"},
    {oNumbers | oMinus, "-5", QStringLiteral("1-2"), "-5", "-5"},
    // The once-only rules look at the text as it is, not at what the new text adds.
    {oNumbers | oMinus, "5", QStringLiteral("-1-"), "5-1-", "-1-"},
    {oNumbers, "7", QStringLiteral("1\n2"), "7", "7"},
    {oNumbers, "7", QString::fromUtf16(u"1\u00002", 3), "7", "7"},
    {oNumbers, "7", QStringLiteral("\""), "7", "7"},
    {oNumbers, "", QString(1000, QLatin1Char('9')), "", ""},
    {0, "x", QStringLiteral("a-b"), "xa-b", "a-b"},
  };
  for (const auto& c : cases)
  {
    TMyEdit pasted;
    SetOptions(pasted, c.Options);
    pasted.SetText(QLatin1String(c.Before));
    pasted.end(false);
    Paste(pasted, c.Text);
    // The case of a thousand nines leaves its expected columns empty; here its full text is
    // expected, so length alone is no reason to refuse.
    const QString thousand(1000, QLatin1Char('9'));
    EXPECT_EQ(pasted.text(), c.Text == thousand ? thousand : QLatin1String(c.Pasted)) << c.Text.toStdString();

    TMyEdit set;
    SetOptions(set, c.Options);
    set.SetText(QLatin1String(c.Before));
    set.SetText(c.Text);
    EXPECT_EQ(set.text(), c.Text == thousand ? thousand : QLatin1String(c.Set)) << c.Text.toStdString();
  }

  // Text replacing the selection.
  TMyEdit edit;
  SetOptions(edit, oNumbers | oMinus);
  edit.SetText(QStringLiteral("12"));
  edit.selectAll();
  // The refusal has to come before the selection is removed, or "12" would be lost.
  edit.insert(QStringLiteral("ab"));
  EXPECT_EQ(edit.text(), QStringLiteral("12"));
  edit.selectAll();
  edit.insert(QStringLiteral("-34"));
  EXPECT_EQ(edit.text(), QStringLiteral("-34"));
  EXPECT_EQ(edit.ValueInt(), -34);
}

TEST(MyEdit, LeavingRemovesAMisplacedMinus)
{
  TFocusWindow window;
  ASSERT_TRUE(window.Ready());
  // A leading minus stays, a later one goes, and without oNumbers nothing is removed.
  struct
  {
    int Options;
    const char* Text;
    const char* Left;
  } const cases[] = {
    {oNumbers | oMinus, "12-3", "123"},
    {oNumbers | oMinus, "-123", "-123"},
    {oNumbers | oMinus, "1-", "1"},
    {oMinus, "12-3", "12-3"},
  };
  for (const auto& c : cases)
  {
    // The rules are off while the text is set. Otherwise "1-" would be refused, because the "-123"
    // of the case before already holds a minus.
    SetOptions(*window.Edit, 0);
    window.Edit->SetText(QLatin1String(c.Text));
    SetOptions(*window.Edit, c.Options);
    window.Leave();
    EXPECT_EQ(window.Edit->text(), QLatin1String(c.Left)) << c.Text;
  }
  // The window losing the focus is no leaving.
  SetOptions(*window.Edit, 0);
  window.Edit->SetText(QStringLiteral("4-2"));
  SetOptions(*window.Edit, oNumbers | oMinus);
  QFocusEvent away(QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QApplication::sendEvent(window.Edit, &away);
  EXPECT_EQ(window.Edit->text(), QStringLiteral("4-2"));

  // Emptied first, as the minus in "4-2" would block the new one.
  window.Edit->SetText(QString());
  QTest::keyClicks(window.Edit, QStringLiteral("-12a5"));
  window.Edit->BoundLabel().SetCaption(QStringLiteral("&Port"));
  window.resize(320, 70);
  window.layout()->setContentsMargins(8, 24, 8, 8);
  QCoreApplication::processEvents();
  window.grab().save(QDir::temp().filePath(QStringLiteral("reredure-numeric-edit.png")));
  EXPECT_EQ(window.Edit->text(), QStringLiteral("-125"));
}

TEST(MyEdit, ValueIntEditableAndIsEmpty)
{
  TMyEdit edit;
  const struct
  {
    // Text that is not wholly a number in int range gives 0, as empty text does: "12a" is not read
    // as 12, while 2147483647, the largest int, still passes.
    const char* Text;
    int Value;
  } values[] = {{"123", 123}, {"-7", -7}, {"", 0}, {"abc", 0}, {"4294967296", 0}, {"2147483647", 2147483647}, {"12a", 0}};
  for (const auto& v : values)
  {
    edit.SetText(QLatin1String(v.Text));
    EXPECT_EQ(edit.ValueInt(), v.Value) << v.Text;
  }
  edit.SetValueInt(-42);
  EXPECT_EQ(edit.text(), QStringLiteral("-42"));
  // Writing goes through the numeric rules like any text set by the program.
  SetOptions(edit, oNumbers);
  // -5 is refused without oMinus, so "-42" stays; 5 then replaces it.
  edit.SetValueInt(-5);
  EXPECT_EQ(edit.text(), QStringLiteral("-42"));
  edit.SetValueInt(5);
  EXPECT_EQ(edit.text(), QStringLiteral("5"));

  // A read-only edit also leaves the Tab order, but a click can still focus it.
  edit.SetEditable(false);
  EXPECT_TRUE(edit.isReadOnly());
  EXPECT_EQ(edit.focusPolicy(), Qt::ClickFocus);
  edit.SetEditable(true);
  EXPECT_FALSE(edit.isReadOnly());
  EXPECT_EQ(edit.focusPolicy(), Qt::StrongFocus);

  TFocusWindow window;
  ASSERT_TRUE(window.Ready());
  // The focus starts elsewhere because IsEmpty does more than ask: on blank text it moves the
  // focus to its own edit. For " x " the focus stays where it is.
  window.Other->setFocus();
  window.Edit->setText(QStringLiteral(" \t "));
  EXPECT_TRUE(window.Edit->IsEmpty());
  EXPECT_TRUE(window.Edit->hasFocus());
  window.Other->setText(QStringLiteral(" x "));
  EXPECT_FALSE(window.Other->IsEmpty());
  EXPECT_TRUE(window.Edit->hasFocus());
}
