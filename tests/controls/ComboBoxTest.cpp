/*
 * Sends wheel, key, paste and context menu events to the combo boxes and compares the text, index
 * and key codes that come out. Tables hold the cases for quotes, colour names and colour texts,
 * and the paste and colour text cases each start with a new box. Other tests open the list to
 * check where it appears and how many rows it shows. The paste tests go through the application's
 * clipboard and replace what it holds.
 */
#include "controls/MyControl.ComboBox.h"
#include "tests/support/QStringPrint.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

// A delta of 120 is one notch up and -120 one notch down. The event is delivered before sendEvent
// returns, so the caller can check the box at once.
void Wheel(QWidget& AWidget, int ADelta, Qt::KeyboardModifiers AModifiers = Qt::NoModifier)
{
  const QPointF pos(5, 5);
  QWheelEvent event(pos, AWidget.mapToGlobal(pos), QPoint(), QPoint(0, ADelta), Qt::NoButton, AModifiers,
                    Qt::NoScrollPhase, false);
  QApplication::sendEvent(&AWidget, &event);
}

void Fill(QComboBox& ABox)
{
  ABox.addItems({QStringLiteral("one"), QStringLiteral("two"), QStringLiteral("three")});
  // The middle item leaves room for a step in either direction.
  ABox.setCurrentIndex(1);
}

} // namespace

TEST(MyComboBox, WheelGoesToTheEventAndScrollsOnlyWhenAllowed)
{
  TMyComboBox box;
  Fill(box);
  int calls = 0;
  TShiftState shift;
  int delta = 0;
  box.OnMouseWheel = [&](TMyComboBox& ASender, TShiftState AShift, int AWheelDelta, const QPoint&) {
    EXPECT_EQ(&ASender, &box);
    ++calls;
    shift = AShift;
    delta = AWheelDelta;
  };
  // Scrolling is off at first: the handler hears of the notch but the index stays at 1.
  Wheel(box, -120, Qt::ShiftModifier);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(delta, -120);
  EXPECT_TRUE(shift.Contains(ssShift));
  EXPECT_EQ(box.currentIndex(), 1);

  box.SetUseMouseWheel(true);
  Wheel(box, -120);
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(box.currentIndex(), 2);

  // The box scrolls without a handler too, here from 2 back to 1.
  box.OnMouseWheel = nullptr;
  Wheel(box, 120);
  EXPECT_EQ(box.currentIndex(), 1);
  EXPECT_EQ(box.maxVisibleItems(), 16);
}

TEST(MyComboBox, BeforeKeyDownSeesEveryKeyAndStopsKeysSetToZero)
{
  TMyComboBox box;
  std::vector<quint16> keys;
  bool emptyShift = true;
  box.OnBeforeKeyDown = [&](TMyComboBox&, quint16& AKey, TShiftState AShift) {
    keys.push_back(AKey);
    emptyShift = emptyShift && AShift.IsEmpty();
    // The key comes by reference; set to zero, it goes no further, which is why "axb" leaves "ab".
    // The code is that of the key, so a small x arrives as 'X'.
    if (AKey == 'X')
      AKey = 0;
  };
  QTest::keyClicks(&box, QStringLiteral("axb"));
  QTest::keyClick(&box, Qt::Key_Left, Qt::ShiftModifier);
  EXPECT_EQ(box.currentText(), QStringLiteral("ab"));
  // Pressing Shift is a key of its own (code 16) before the arrow.
  EXPECT_EQ(keys, (std::vector<quint16>{'A', 'X', 'B', 0x10, vkLeft}));
  // The handler gets an empty shift state even for Shift with the arrow, yet the edit still sees
  // the modifier and extends the selection.
  EXPECT_TRUE(emptyShift);
  EXPECT_TRUE(box.lineEdit()->hasSelectedText());
}

TEST(MyComboBox, SelectAllAndQuotesStrippedFromPastedText)
{
  TMyComboBox box;
  box.setCurrentText(QStringLiteral("employee.fdb"));
  // Starts with nothing selected, so that the selection must come from SelectAll.
  box.lineEdit()->deselect();
  box.SelectAll();
  EXPECT_EQ(box.lineEdit()->selectedText(), QStringLiteral("employee.fdb"));

  // One pair of enclosing quotes is removed, and only if both are there: a doubled pair keeps its
  // inner quotes, and a lone quote is not taken for both ends of a pair.
  struct
  {
    bool Strip;
    const char* Clipboard;
    const char* Expected;
  } const cases[] = {
    {true, R"("/var/db/a b.fdb")", "/var/db/a b.fdb"},
    {true, R"(""x"")", R"("x")"},
    {true, R"(")", R"(")"},
    {true, R"("half)", R"("half)"},
    {false, R"("/var/db/a.fdb")", R"("/var/db/a.fdb")"},
  };
  for (const auto& c : cases)
  {
    TMyComboBox paste;
    paste.SetStripQuotesInPaste(c.Strip);
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.Clipboard));
    QTest::keyClick(&paste, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(paste.currentText(), QString::fromUtf8(c.Expected)) << c.Clipboard;
  }

  // The Paste entry of the edit's own menu pastes the same way.
  TMyComboBox menuPaste;
  menuPaste.SetStripQuotesInPaste(true);
  menuPaste.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&menuPaste));
  QGuiApplication::clipboard()->setText(QStringLiteral(R"("/var/db/menu.fdb")"));
  bool pasted = false;
  // Queued before the event is sent, because the menu is expected to open and close within that
  // call; the timer fires while it is open.
  QTimer::singleShot(0, [&pasted] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    // Within the lambda this leaves only the lambda; the check on pasted then fails the test
    // itself.
    ASSERT_NE(menu, nullptr);
    // Entries are compared by their beginning, since Qt adds the shortcut behind the text.
    for (QAction* action : menu->actions())
      if (action->text().startsWith(QLatin1String("&Paste")))
      {
        pasted = true;
        action->trigger();
      }
    // The menu has to be closed, or the call that opened it would not return.
    menu->close();
  });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), menuPaste.lineEdit()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(menuPaste.lineEdit(), &event);
  EXPECT_TRUE(pasted);
  EXPECT_EQ(menuPaste.currentText(), QStringLiteral("/var/db/menu.fdb"));
}

// The list opens below the box, never around the selected item as some styles open it,
// for the plain box (edited or not) and the colour box alike.
TEST(MyComboBox, ListOpensBelowTheBox)
{
  TMyComboBox editable;
  TMyComboBox fixed;
  fixed.setEditable(false);
  TMyColorComboBox colors;
  for (QComboBox* box : {static_cast<QComboBox*>(&editable), static_cast<QComboBox*>(&fixed), static_cast<QComboBox*>(&colors)})
  {
    SCOPED_TRACE(box == &colors ? "colour box" : box->isEditable() ? "edited box" : "fixed box");
    // The colour box fills its own list; the other two get forty items.
    if (box != &colors)
      for (int i = 0; i < 40; ++i)
        box->addItem(QStringLiteral("item %1").arg(i));
    // With a late item selected, a list opened around that item would start above the box and fail
    // the position check.
    box->setCurrentIndex(30);
    box->setGeometry(100, 300, 160, 24);
    box->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(box));
    box->showPopup();
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = box->isEditable();
    // Zero tells Qt to open a plain list and not one laid over the current item.
    EXPECT_EQ(box->style()->styleHint(QStyle::SH_ComboBox_Popup, &option, box), 0);
    const QWidget* list = box->view()->window();
    ASSERT_TRUE(list->isVisible());
    // One pixel of overlap with the lower edge is allowed.
    EXPECT_GE(list->geometry().top(), box->mapToGlobal(QPoint(0, box->height())).y() - 1);
    box->hidePopup();
  }
}

TEST(MyColorComboBox, NamesOfColours)
{
  // A colour without a name of its own gives "Custom...", and so do the system colour numbers 25
  // and 31.
  struct
  {
    TColor Color;
    const char* Name;
  } const cases[] = {
    {clBlack, "Black"},
    {clMaroon, "Maroon"},
    {clWhite, "White"},
    {clMoneyGreen, "Money Green"},
    {clMedGray, "Medium Gray"},
    {clNone, "None"},
    {clDefault, "Default"},
    {clScrollBar, "Scroll Bar"},
    {clWindow, "Window Background"},
    {clInfoBk, "Info Background"},
    {clHotLight, "Hot Light"},
    {clMenuBar, "Menu Bar"},
    {TColor(0x00123456), "Custom..."},
    {clSystemColor | 25, "Custom..."},
    {clSystemColor | 31, "Custom..."},
  };
  for (const auto& c : cases)
    EXPECT_EQ(ColorBoxName(c.Color), QLatin1String(c.Name)) << c.Name;
}

TEST(MyColorComboBox, ColorTextReadsAndSelects)
{
  // Text that cannot be read gives black. An empty text selects None if the list has it and
  // otherwise changes nothing. Numbers may be decimal: 255 is FF in the lowest byte, which is red.
  // Short hexadecimal is filled up to eight digits, so $12 reads back as $00000012.
  struct
  {
    TColorBoxStyles Style;
    const char* Set;
    const char* Text;   // ColorText afterwards
    const char* Shown;  // the name the box shows
  } const cases[] = {
    {{cbStandardColors}, "clRed", "clRed", "Red"},
    {{cbStandardColors, cbSystemColors}, "clWindow", "clWindow", "Window Background"},
    {{cbStandardColors}, "$00123456", "$00123456", "Custom..."},
    {{cbStandardColors, cbCustomColor}, "$00123456", "$00123456", "Custom..."},
    {{cbStandardColors}, "$FF000019", "$FF000019", "Custom..."},
    {{cbStandardColors}, "nonsense", "clBlack", "Black"},
    {{cbStandardColors}, "$12", "$00000012", "Custom..."},
    {{cbStandardColors}, "$GGGGGGGG", "clBlack", "Black"},
    {{cbStandardColors}, "255", "clRed", "Red"},
    {{cbStandardColors, cbIncludeNone}, "", "clNone", "None"},
    {{cbStandardColors}, "", "clGreen", "Green"},
    {{cbStandardColors, cbIncludeDefault}, "clDefault", "clDefault", "Default"},
  };
  for (const auto& c : cases)
  {
    TMyColorComboBox box;
    box.SetStyle(c.Style);
    // A known colour is set first, so that a text without effect shows up as clGreen.
    box.SetColorText(QStringLiteral("clGreen"));
    box.SetColorText(QLatin1String(c.Set));
    EXPECT_EQ(box.ColorText(), QLatin1String(c.Text)) << c.Set;
    EXPECT_EQ(box.currentText(), QLatin1String(c.Shown)) << c.Set;
  }
}

TEST(MyColorComboBox, CustomEntryComesFirstAndTheListOpens)
{
  TMyColorComboBox box;
  box.SetStyle({cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor});
  EXPECT_EQ(box.itemText(0), QStringLiteral("Custom..."));
  EXPECT_EQ(box.itemText(1), QStringLiteral("None"));
  // One custom entry, None, 16 standard, 4 extended and 30 system colours make 52.
  EXPECT_EQ(box.count(), 1 + 1 + 16 + 4 + 30);
  EXPECT_EQ(box.maxVisibleItems(), 16);
  box.SetColorText(QStringLiteral("clTeal"));
  // A changed style keeps the selected colour.
  box.SetStyle({cbStandardColors});
  EXPECT_EQ(box.ColorText(), QStringLiteral("clTeal"));

  box.SetStyle({cbStandardColors, cbExtendedColors, cbSystemColors, cbIncludeNone, cbCustomColor});
  box.BoundLabel().SetCaption(QStringLiteral("Background colour"));
  box.resize(220, box.sizeHint().height());
  box.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
  box.showPopup();
  QWidget* popup = box.view()->window();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
  // Box and list are drawn into one picture, the list starting where the box ends, so the picture
  // takes the larger width and the sum of the heights.
  QPixmap picture(std::max(box.width(), popup->width()), box.height() + popup->height());
  picture.fill(Qt::white);
  box.render(&picture);
  popup->render(&picture, QPoint(0, box.height()));
  picture.save(QDir::temp().filePath(QStringLiteral("reredure-colour-box-open.png")));
  // Sixteen rows show at a time.
  const int rowHeight = box.view()->sizeHintForRow(0);
  // One row of tolerance either way leaves room for the frame that a style adds.
  EXPECT_LE(box.view()->height(), 17 * rowHeight);
  EXPECT_GE(box.view()->height(), 15 * rowHeight);
  box.hidePopup();
}
