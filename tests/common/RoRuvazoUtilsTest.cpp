/*
 * Checks helpers that compare versions, judge colours and skins, write skin sections, fill combo
 * boxes, place windows, open files and colour tabs and trees. Pure calculations run through tables
 * of cases, and a failing case prints its input. The placement rules are tested twice, first on
 * plain rectangles and then on real widgets on the primary screen; the latter expect frame sizes
 * equal to widget sizes, so they count on windows without a frame. Some helpers follow the
 * TSkinManager a test creates without being given it. URL handlers are set for the whole process,
 * so the test that sets them also removes them.
 */
#include "common/RoRuvazo.Utils.h"

#include "platform/Convert.h"
#include "platform/PageControl.h"
#include "platform/StringList.h"
#include "tests/common/UrlRecorder.h"

#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QMainWindow>
#include <QScreen>
#include <QStyleOptionViewItem>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

#include <limits>

TEST(RoRuvazoUtils, CompareVersionsSaysWhichIsNewer)
{
  // Result is 1 when B is newer, -1 when A is, and 0 when they are equal. Parts are compared as
  // numbers from the left: 2.5.10 beats 2.5.9 because 10 is more than 9, although it sorts lower
  // as text. In the pair around 2147483647 the first part still fits an int and the second does
  // not, so the second counts as -1 and A is newer.
  struct
  {
    const char* A;
    const char* B;
    int Result;
  } const cases[] = {
    {"2.0.1", "2.0.10", 1},
    {"2.1", "2.1", 0},
    {"3", "2.9", -1},
    {"2.5.10", "2.5.9", -1},
    {"2.5.9", "2.5.10", 1},
    // A missing part counts as -1.
    {"1.2", "1.2.0", 1},
    {"1.2.0", "1.2", -1},
    {"1.2.", "1.2", 0},
    {"", "", 0},
    {"", "1", 1},
    {"1", "", -1},
    // Empty, non-numeric and overlong parts are -1 too, without overflow.
    {"1..2", "1.0.2", 1},
    {"1.a", "1.0", 1},
    {"1.0", "1.a", -1},
    {"1.x", "1.y", 0},
    {"1.99999999999999999999", "1.0", 1},
    {"1.2147483647", "1.2147483648", -1},
    {"1.-5", "1.0", 1},
    // A part with a line break or blanks around it is no number.
    {"2.5.9", "2.5.10\r\n", -1},
    {" 2", "1", 1},
  };
  for (const auto& c : cases)
    EXPECT_EQ(CompareVersions(QLatin1String(c.A), QLatin1String(c.B)), c.Result) << c.A << " / " << c.B;
}

TEST(RoRuvazoUtils, IsColorDarkWeighsTheChannelsByBrightness)
{
  // A TColor holds red in its low byte, so 0x0000FF is red and 0xFF0000 blue. Each of them alone
  // is dark, while green alone is light, which a plain average of the channels could not tell
  // apart. For greys the limit lies between 0x81 and 0x82.
  struct
  {
    TColor Color;
    bool Dark;
  } const cases[] = {
    {clBlack, true},    {clWhite, false},    {0x808080, true},  {0x818181, true},  {0x828282, false},
    {0x0000FF, true},   {0x00FF00, false},   {0xFF0000, true},  {0x00FFFF, false}, {0x2B2B2E, true},
    {0xF0F0F0, false},  {0x1F1F21, true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsColorDark(c.Color), c.Dark) << std::hex << c.Color;
}

TEST(RoRuvazoUtils, IsLightSkinIsFalseForTheDarkSkinsOnly)
{
  // Names are matched whole and without regard to case, so each one is tried as written and in
  // lower case. Among the light names below, "WMP" and "Fluent Night 2" resemble dark ones and
  // guard against matching by prefix; an empty name counts as light.
  const char* const dark[] = {
    "AFTERBURNER", "ALUMINIUM", "AUTUMNSKY", "BLACK BOX", "CALCIUM", "CLEAN CARD", "COLD", "DEEP",
    "FLAT BOX", "FLUENT NIGHT", "KARAKUM", "MOONLIGHT", "NAUTILUS", "OFFICE2013 BLUE", "OFFICE2013 GREEN",
    "OFFICE2013 RED", "PULSAR", "SAPPHIRE", "SHINE", "SMOKY", "STEAM2", "TERMINAL4BIT", "UNDERWATER",
    "WINDOWS 10 DARK", "WINDOWS 11 DARK", "WLM", "WMP 2008", "WMP 11", "WOT"};
  TSkinManager skin;
  for (const char* name : dark)
  {
    skin.SetSkinName(QLatin1String(name));
    EXPECT_FALSE(IsLightSkin(skin)) << name;
    skin.SetSkinName(QLatin1String(name).toString().toLower());
    EXPECT_FALSE(IsLightSkin(skin)) << name;
  }
  for (const char* name : {"", "Windows 11", "Windows 10", "Fluent", "Fluent Night 2", "WMP", "Office2013 White"})
  {
    skin.SetSkinName(QLatin1String(name));
    EXPECT_TRUE(IsLightSkin(skin)) << name;
  }
}

namespace {

// 255 and 16777215 are clRed and clWhite. The last line has no line break after it, unlike the
// text GetMainSkinPatchSections is compared with, and the comparison is exact.
const char ExpectedPatchFromTexts[] =
  "[EDIT_NOBORDER]\r\n"
  "PARENTCLASS=EDIT\r\n"
  "BORDERSMASK=NA\r\n"
  "BORDERWIDTH=0\r\n"
  "\r\n"
  "[HLTAB]\r\n"
  "PARENTCLASS=TABTOP\r\n"
  "COLOR=255\r\n"
  "HOTCOLOR=255\r\n"
  "FONTCOLOR=16777215\r\n"
  "HOTFONTCOLOR=16777215\r\n"
  "HOTTRANSPARENCY=0\r\n"
  "TRANSPARENCY=0\r\n"
  "GRADIENTPERCENT=0\r\n"
  "IMAGEPERCENT=0\r\n"
  "BORDERSMASK=NA\r\n"
  "BORDERWIDTH=0\r\n"
  "HOTGRADIENTPERCENT=0\r\n"
  "USESTATE2=0\r\n"
  "\r\n"
  "[HLPANEL]\r\n"
  "PARENTCLASS=PANEL\r\n"
  "COLOR=255\r\n"
  "BORDERSMASK=NA\r\n"
  "BORDERWIDTH=0\r\n"
  "GRADIENTPERCENT=0\r\n"
  "IMAGEPERCENT=0\r\n"
  "BORDERRADIUS=0\r\n"
  "TRANSPARENCY=0\r\n"
  "OUTERMASK=NA\r\n"
  "OUTOPACITY=0\r\n"
  "\r\n"
  "[HLTRANSPARENT]\r\n"
  "PARENTCLASS=PANEL\r\n"
  "TRANSPARENCY=0\r\n"
  "BORDERWIDTH=0\r\n"
  "BORDERCOLOR0=0\r\n"
  "BORDERSMASK=NA\r\n"
  "\r\n"
  "[HLSPLITTER]\r\n"
  "PARENTCLASS=SPLITTER\r\n"
  "TRANSPARENCY=100\r\n"
  "GRADIENTPERCENT=0\r\n"
  "HOTGRADIENTPERCENT=0\r\n"
  "BORDERWIDTH=0\r\n"
  "HOTCOLOR=255\r\n"
  "COLOR2=255\r\n"
  "OUTERMASK=NA\r\n"
  "OUTOPACITY=40\r\n"
  "HOTTRANSPARENCY=0\r\n"
  "\r\n"
  "[ACCESS_BUTTON]\r\n"
  "PARENTCLASS=TOOLBUTTON\r\n"
  "COLOR2=255\r\n"
  "FONTCOLOR=16777215\r\n"
  "HOTFONTCOLOR=16777215\r\n"
  "\r\n"
  "[ROLLOUT_TITLE_HL]\r\n"
  "PARENTCLASS=PANEL_LOW\r\n"
  "COLOR=255\r\n"
  "FONTCOLOR=16777215";

} // namespace

TEST(RoRuvazoUtils, GetSkinPatchSectionsWritesTheSectionsByteForByte)
{
  TSkinManager skin;
  skin.SetSkinName(QStringLiteral("Windows 11"));
  EXPECT_EQ(GetSkinPatchSections(skin, false, QStringLiteral("clRed"), QStringLiteral("clWhite")),
            QLatin1String(ExpectedPatchFromTexts));
  // The same two colours as above, once in hexadecimal with a dollar sign and once in decimal, so
  // the output must not depend on how a colour is written.
  EXPECT_EQ(GetSkinPatchSections(skin, false, QStringLiteral("$000000FF"), QStringLiteral("16777215")),
            QLatin1String(ExpectedPatchFromTexts));

  // The skin's own highlight colours replace the texts, which are then not read.
  const QString fromSkin = GetSkinPatchSections(skin, true, QStringLiteral("nonsense"), QString());
  QString expected = QLatin1String(ExpectedPatchFromTexts);
  // The carriage return in the pattern makes it match the whole value 255 and not the start of a
  // longer number.
  expected.replace(QStringLiteral("=255\r"), QStringLiteral("=%1\r").arg(skin.GetHighLightColor()));
  expected.replace(QStringLiteral("=16777215"), QStringLiteral("=%1").arg(skin.GetHighLightFontColor()));
  expected.replace(QStringLiteral("COLOR=255"), QStringLiteral("COLOR=%1").arg(skin.GetHighLightColor()));
  EXPECT_EQ(fromSkin, expected);
  // If the skin's highlight were 255 as well, the comparison above could not show where the colour
  // came from.
  EXPECT_NE(skin.GetHighLightColor(), 255);

  // System colours are written as the platform's values of them.
  const QString system = GetSkinPatchSections(skin, false, QStringLiteral("clHighlight"), QStringLiteral("clHighlightText"));
  // The values are 32-bit numbers read as signed: 0xFF00000D is -16777216 + 13 = -16777203, and
  // the text colour is one more.
  EXPECT_TRUE(system.contains(QStringLiteral("[HLTAB]\r\nPARENTCLASS=TABTOP\r\nCOLOR=-16777203\r\nHOTCOLOR=-16777203\r\n"
                                             "FONTCOLOR=-16777202\r\n")));

  // Either text can fail, and an empty one is an error too once the skin's colours are not asked
  // for.
  EXPECT_THROW(GetSkinPatchSections(skin, false, QStringLiteral("nonsense"), QStringLiteral("clWhite")), EConvertError);
  EXPECT_THROW(GetSkinPatchSections(skin, false, QStringLiteral("clRed"), QString()), EConvertError);
}

TEST(RoRuvazoUtils, MatchIntegerFindsTheValue)
{
  EXPECT_TRUE(MatchInteger(3, {1, 2, 3}));
  EXPECT_FALSE(MatchInteger(4, {1, 2, 3}));
  EXPECT_FALSE(MatchInteger(0, {}));
  EXPECT_TRUE(MatchInteger(-1, {-1}));
}

TEST(RoRuvazoUtils, FillComboFromValueListTakesTheNumberedValuesOnce)
{
  // The names give the order, not the place in the list: 0, 1, 2, 4. The second "first" is dropped
  // as a duplicate, but "First" stays because case counts. The entry without a number and the one
  // with an empty value are left out, which makes three items.
  TStringList values;
  values.Assign(QStringList{QStringLiteral("1=second"), QStringLiteral("0=first"), QStringLiteral("2=first"),
                            QStringLiteral("name=not numbered"), QStringLiteral("3="), QStringLiteral("4=First")});
  QComboBox box;
  box.setEditable(true);
  box.addItem(QStringLiteral("old"));
  // Text typed into an editable box must survive the refill although it is none of the items.
  box.setEditText(QStringLiteral("typed"));
  FillComboFromValueList(values, box);
  ASSERT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(0), QStringLiteral("first"));
  EXPECT_EQ(box.itemText(1), QStringLiteral("second"));
  EXPECT_EQ(box.itemText(2), QStringLiteral("First"));
  EXPECT_EQ(box.currentText(), QStringLiteral("typed"));

  QComboBox list;
  list.addItems({QStringLiteral("second"), QStringLiteral("gone")});
  // A box that is not editable keeps its selection by text: "second" moves from index 0 to index 1
  // and stays current.
  list.setCurrentIndex(0);
  FillComboFromValueList(values, list);
  EXPECT_EQ(list.count(), 3);
  EXPECT_EQ(list.currentText(), QStringLiteral("second"));

  TStringList none;
  // An empty list clears the items but still leaves the typed text.
  FillComboFromValueList(none, box);
  EXPECT_EQ(box.count(), 0);
  EXPECT_EQ(box.currentText(), QStringLiteral("typed"));
}

TEST(RoRuvazoUtils, MoveComboTextToTopPutsTheRecentValueFirst)
{
  QComboBox box;
  box.setEditable(true);
  box.addItems({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
  box.setEditText(QString());
  // With no text there is nothing to move: -1, and the items stay as they are.
  EXPECT_EQ(MoveComboTextToTop(box), -1);
  EXPECT_EQ(box.count(), 3);

  // A text already in the list is moved, not added again: a, b, c becomes b, a, c. Taking the item
  // out must not disturb the edit text, which is checked last.
  box.setEditText(QStringLiteral("b"));
  EXPECT_EQ(MoveComboTextToTop(box), 0);
  EXPECT_EQ(box.itemText(0), QStringLiteral("b"));
  EXPECT_EQ(box.itemText(1), QStringLiteral("a"));
  EXPECT_EQ(box.itemText(2), QStringLiteral("c"));
  EXPECT_EQ(box.currentText(), QStringLiteral("b"));

  box.setEditText(QStringLiteral("c"));
  EXPECT_EQ(MoveComboTextToTop(box), 0);
  EXPECT_EQ(box.count(), 3);
  EXPECT_EQ(box.itemText(0), QStringLiteral("c"));

  // A text that is not in the list yet is inserted at the top, so the count grows from 3 to 4.
  box.setEditText(QStringLiteral("/data/A.fdb"));
  EXPECT_EQ(MoveComboTextToTop(box), 0);
  EXPECT_EQ(box.count(), 4);
  EXPECT_EQ(box.itemText(0), QStringLiteral("/data/A.fdb"));
  EXPECT_EQ(box.currentText(), QStringLiteral("/data/A.fdb"));
}

namespace {

const QSize FormSize(400, 300);
// The right monitor is 56 rows shorter than the primary; the left one has negative x and starts 56
// rows lower. The cases use these gaps to put forms where no monitor shows them.
const QRect Primary(0, 0, 1920, 1080);
const QRect RightOfPrimary(1920, 0, 1280, 1024);
const QRect LeftOfPrimary(-1280, 56, 1280, 1024);

// A stored place, the monitors present when it is read back, and where the form should end up.
// Layout is just the text printed on failure.
struct TPlacementCase
{
  const char* Layout;
  QList<QRect> Monitors;
  int Left;
  int Top;
  QPoint Expected;
};

} // namespace

TEST(RoRuvazoUtils, FormPositionKeepsPlacesOnAMonitorAndCentresTheRest)
{
  constexpr int maxInt = std::numeric_limits<int>::max();
  constexpr int minInt = std::numeric_limits<int>::min();
  // The form's place in the middle of the primary monitor: (1920 - 400) / 2 = 760 and (1080 - 300)
  // / 2 = 390.
  const QPoint centred(760, 390);
  const QList<QRect> two = {Primary, RightOfPrimary};
  const QList<QRect> three = {Primary, RightOfPrimary, LeftOfPrimary};
  // A place is kept when more than 100 pixels of the form show in both directions: at 1819 there
  // are 1920 - 1819 = 101 columns, at 1820 just 100. Exactly 0, 0 counts as no stored place. On
  // the left monitor a top of -100 still shows rows 56 to 199, which is enough. The cases near the
  // limits of int would overflow if the width were simply added to the left edge.
  const TPlacementCase cases[] = {
    {"one", {Primary}, 100, 100, QPoint(100, 100)},
    {"one", {Primary}, 0, 50, QPoint(0, 50)},
    {"one", {Primary}, 0, 0, centred},
    {"one: 100 pixels are not enough", {Primary}, 1820, 100, centred},
    {"one: 101 pixels are", {Primary}, 1819, 100, QPoint(1819, 100)},
    {"one: 100 rows are not enough", {Primary}, 100, 980, centred},
    {"one: the monitor that held it is gone", {Primary}, 2000, 100, centred},
    {"two", two, 2000, 100, QPoint(2000, 100)},
    {"two: across both", two, 1800, 100, QPoint(1800, 100)},
    {"two: below the shorter one", two, 2000, 1000, centred},
    {"three: left of the primary", three, -1000, 200, QPoint(-1000, 200)},
    {"three: partly above the left one", three, -1000, -100, QPoint(-1000, -100)},
    {"three: far negative", three, -100000, -100000, centred},
    {"three: huge", three, maxInt, maxInt, centred},
    {"three: huge less the width", three, maxInt - 399, maxInt - 299, centred},
    {"three: smallest", three, minInt, minInt, centred},
    {"three: beyond the right one", three, 3300, 100, centred},
  };
  for (const TPlacementCase& c : cases)
    EXPECT_EQ(FormPosition(c.Left, c.Top, FormSize, c.Monitors, Primary), c.Expected) << c.Layout << " " << c.Left << "," << c.Top;

  // A form under 101 pixels high, as the replace confirmation is, stays where it was
  // put while all of it is on a monitor.
  const QSize small(335, 81);
  EXPECT_EQ(FormPosition(140, 90, small, {Primary}, Primary), QPoint(140, 90));
  // bottom() is the last row inside, 1079. A top of 999 plus 81 rows ends exactly there and is
  // kept, while one row lower the form sticks out and is moved.
  EXPECT_EQ(FormPosition(140, Primary.bottom() - 80, small, {Primary}, Primary), QPoint(140, Primary.bottom() - 80));
  EXPECT_NE(FormPosition(140, Primary.bottom() - 79, small, {Primary}, Primary), QPoint(140, Primary.bottom() - 79));

  // Centred on the main form, in whole pixels; a form larger than it starts left of it.
  EXPECT_EQ(FormPosition(0, 0, FormSize, three, QRect(101, 100, 801, 601)), QPoint(301, 250));
  // (800 - 1001) / 2 is -100 because integer division cuts towards zero; rounding down would give
  // -101.
  EXPECT_EQ(FormPosition(0, 0, QSize(1001, 700), three, QRect(0, 0, 800, 600)), QPoint(-100, -50));
}

TEST(RoRuvazoUtils, SetFormPositionPlacesARealForm)
{
  const QRect screen = QGuiApplication::primaryScreen()->geometry();
  const QPoint centred(screen.x() + (screen.width() - 300) / 2, screen.y() + (screen.height() - 200) / 2);
  QWidget form;
  form.resize(300, 200);
  SetFormPosition(form, 40, 30, false);
  EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(40, 30));
  SetFormPosition(form, 0, 0, false);
  EXPECT_EQ(form.frameGeometry().topLeft(), centred);
  // Far left of the screen, so the stored place is dropped even though its top would be fine.
  SetFormPosition(form, -5000, 30, false);
  EXPECT_EQ(form.frameGeometry().topLeft(), centred);
  // Without a main form the screen is the centre.
  SetFormPosition(form, 0, 0, true);
  EXPECT_EQ(form.frameGeometry().topLeft(), centred);

  // Creating the window is enough for it to serve as the main form; it is not shown. The form is
  // centred in it at 10 + (500 - 300) / 2 and 20 + (400 - 200) / 2.
  QMainWindow main;
  main.setGeometry(10, 20, 500, 400);
  SetFormPosition(form, 0, 0, true);
  EXPECT_EQ(form.frameGeometry().topLeft(), QPoint(10 + 100, 20 + 100));
  // With false the main form is ignored although it still exists.
  SetFormPosition(form, 0, 0, false);
  EXPECT_EQ(form.frameGeometry().topLeft(), centred);
}

TEST(RoRuvazoUtils, FitRectToWorkAreaKeepsThreePixelsFromTheEdges)
{
  const QRect area(0, 0, 1920, 1040);
  const QRect second(1920, 40, 1280, 984);
  // The margin of 3 applies to a side that sticks out; a form that just touches the edge stays.
  // Below the area the top becomes 1040 - 300 - 3 = 737. A form too tall goes to the top margin,
  // and if it is sizeable its height shrinks to 1040 - 6 = 1034. The second area starts at 1920,
  // 40, which shows that its origin is taken into account.
  struct
  {
    const char* What;
    QRect Area;
    QRect Bounds;
    bool Sizeable;
    QRect Expected;
  } const cases[] = {
    {"inside", area, QRect(100, 100, 400, 300), false, QRect(100, 100, 400, 300)},
    {"bottom on the edge", area, QRect(100, 740, 400, 300), false, QRect(100, 740, 400, 300)},
    {"above", area, QRect(100, -50, 400, 300), false, QRect(100, 3, 400, 300)},
    {"below", area, QRect(100, 900, 400, 300), false, QRect(100, 737, 400, 300)},
    {"left", area, QRect(-20, 100, 400, 300), false, QRect(3, 100, 400, 300)},
    {"right", area, QRect(1700, 100, 400, 300), true, QRect(1517, 100, 400, 300)},
    {"too tall, fixed size", area, QRect(100, 0, 400, 1100), false, QRect(100, 3, 400, 1100)},
    {"too tall, sizeable", area, QRect(100, 0, 400, 1100), true, QRect(100, 3, 400, 1034)},
    {"too wide, sizeable", area, QRect(-10, 0, 2000, 300), true, QRect(3, 0, 1914, 300)},
    {"on the second monitor", second, QRect(1900, 0, 400, 300), false, QRect(1923, 43, 400, 300)},
    {"below on the second", second, QRect(2000, 900, 400, 300), false, QRect(2000, 721, 400, 300)},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FitRectToWorkArea(c.Bounds, c.Area, c.Sizeable), c.Expected) << c.What;
}

TEST(RoRuvazoUtils, FitFormToWorkAreaMovesARealFormIntoItsScreen)
{
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  QWidget form;
  // Most of the form lies past the lower right corner. It should come back by its own size plus
  // the margin, hence 203 and 103.
  form.setGeometry(area.right() - 50, area.bottom() - 20, 200, 100);
  FitFormToWorkArea(form);
  EXPECT_EQ(form.frameGeometry(), QRect(area.x() + area.width() - 203, area.y() + area.height() - 103, 200, 100));

  // With a fixed size the form may be moved but not shrunk, so it stays 50 rows taller than the
  // area.
  form.setFixedSize(200, area.height() + 50);
  form.move(area.topLeft());
  FitFormToWorkArea(form, QGuiApplication::primaryScreen());
  EXPECT_EQ(form.height(), area.height() + 50);
  // Lifting the limits makes the form sizeable again, so the next call may cut its height to fit.
  form.setMinimumSize(0, 0);
  form.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  FitFormToWorkArea(form);
  EXPECT_EQ(form.frameGeometry(), QRect(area.x(), area.y() + 3, 200, area.height() - 6));
}

// A window taller and wider than a small screen, as the options window is at 1024 × 640
// or at 200 %, centred: its caption and its buttons stay on the screen, a sizeable one by
// becoming smaller. A stored place on the screen is kept as it was.
TEST(RoRuvazoUtils, SetFormPositionKeepsACentredFormOnItsScreen)
{
  const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
  // Larger than the work area both ways, so centring alone would put the caption above the screen.
  const QSize large = area.size() + QSize(100, 60);
  QWidget sizeable;
  sizeable.resize(large);
  SetFormPosition(sizeable, 0, 0, false);
  EXPECT_EQ(sizeable.frameGeometry(), area.adjusted(3, 3, -3, -3));

  QWidget fixed;
  fixed.setFixedSize(large);
  SetFormPosition(fixed, 0, 0, false);
  // A fixed form cannot shrink, so its top left corner, where the caption is, takes precedence
  // over the far edges.
  EXPECT_EQ(fixed.frameGeometry().topLeft(), area.topLeft() + QPoint(3, 3));
  EXPECT_EQ(fixed.size(), large);

  SetFormPosition(sizeable, 40, 30, false);
  EXPECT_EQ(sizeable.frameGeometry().topLeft(), QPoint(40, 30));
  // The form was shrunk by the first call, so it is enlarged again to show that a stored place
  // leaves the size alone too, even where the form runs off the screen.
  sizeable.resize(large);
  SetFormPosition(sizeable, 40, 30, false);
  EXPECT_EQ(sizeable.frameGeometry(), QRect(QPoint(40, 30), large));
}

TEST(RoRuvazoUtils, ArrowStyleAndOptimizingPriorityMaps)
{
  // Stored is the index that comes back after a round trip. Indexes outside 0 to 4 turn into the
  // default style and therefore come back as 0.
  struct
  {
    int Index;
    TArrowStyle Style;
    int Stored;
  } const arrows[] = {
    {0, arsDefault, 0}, {1, arsLines1, 1}, {2, arsLines2, 2}, {3, arsSolid1, 3},
    {4, arsSolid2, 4},  {5, arsDefault, 0}, {-1, arsDefault, 0}, {100, arsDefault, 0},
  };
  for (const auto& a : arrows)
  {
    EXPECT_EQ(IndexToArrowStyle(a.Index), a.Style) << a.Index;
    EXPECT_EQ(ArrowStyleToIndex(IndexToArrowStyle(a.Index)), a.Stored) << a.Index;
  }
  EXPECT_EQ(OptimizingPriorityToIndex(opSpeed), 0);
  EXPECT_EQ(OptimizingPriorityToIndex(opMemory), 1);
  EXPECT_EQ(IndexToOptimizingPriority(0), opSpeed);
  // Anything but 0 means memory, negative and large values included.
  for (int index : {1, 2, -1, 1000})
    EXPECT_EQ(IndexToOptimizingPriority(index), opMemory) << index;
}

TEST(RoRuvazoUtils, SetAnimationEffectsSetsEveryTimeOrNone)
{
  TSkinManager skin;
  SetAnimationEffects(skin, true);
  const TSkinAnimationTimes& on = skin.AnimationTimes();
  EXPECT_EQ(on.BlendOnMoving, 200);
  EXPECT_EQ(on.DialogHide, 80);
  EXPECT_EQ(on.DialogShow, 80);
  EXPECT_EQ(on.FormHide, 80);
  EXPECT_EQ(on.FormShow, 80);
  EXPECT_EQ(on.Minimizing, 80);
  EXPECT_EQ(on.SkinChanging, 100);
  SetAnimationEffects(skin, false);
  // Switched off, the times equal a default-constructed TSkinAnimationTimes.
  EXPECT_EQ(skin.AnimationTimes(), TSkinAnimationTimes());
}

TEST(RoRuvazoUtils, SetFormCaptionSetsTheTitle)
{
  QWidget form;
  SetFormCaption(form, QStringLiteral("Please wait"));
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Please wait"));
}

TEST(RoRuvazoUtils, ShellOpenHandsTheNameOverAsOneArgument)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // Blanks, quotes, semicolons and a command substitution: a shell would split or run them.
  const QString name = folder.filePath(QStringLiteral("a b \"c\"; touch pwned $(touch pwned2) 'd'.txt"));
  // The program touch creates a file named after its argument, so the folder shows exactly what
  // was handed over.
  ASSERT_TRUE(ShellOpen(name, QStringLiteral("touch")));
  // The program runs on its own after ShellOpen returns, so the file may take a moment to appear.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QFile::exists(name); }, 10000));
  // A name split at its blanks would have left several files or none here.
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).size(), 1);
  EXPECT_FALSE(QFile::exists(QStringLiteral("pwned")));

  // A program that cannot be started is reported as false.
  EXPECT_FALSE(ShellOpen(name, folder.filePath(QStringLiteral("no such program"))));
}

TEST(RoRuvazoUtils, ShellOpenGivesFilesAndAddressesToTheirDefaultHandler)
{
  TUrlRecorder recorder;
  QDesktopServices::setUrlHandler(QStringLiteral("file"), &recorder, "Open");
  QDesktopServices::setUrlHandler(QStringLiteral("https"), &recorder, "Open");
  QTemporaryDir folder;
  // In an address, # would begin a fragment and ? a query. The path must be turned into a URL as a
  // file name, so that toLocalFile() below gives it back whole.
  const QString file = folder.filePath(QStringLiteral("a b#c;d?.sql"));
  QFile(file).open(QIODevice::WriteOnly);

  EXPECT_TRUE(ShellOpen(file));
  EXPECT_TRUE(ShellOpen(QStringLiteral("https://example.org/donate?x=1;y")));
  // An empty name is refused and must not reach the handlers; the recorder therefore holds two
  // addresses.
  EXPECT_FALSE(ShellOpen(QString()));
  // The handlers are removed before the ASSERT, which leaves the test when it fails; otherwise
  // they would still point to a destroyed recorder.
  QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
  QDesktopServices::unsetUrlHandler(QStringLiteral("https"));

  ASSERT_EQ(recorder.Urls.size(), 2);
  EXPECT_EQ(recorder.Urls[0].toLocalFile(), file);
  EXPECT_EQ(recorder.Urls[1].toString(), QStringLiteral("https://example.org/donate?x=1;y"));
}

namespace {

// Tells for each tab whether its close button can be seen. A tab may have no button or a hidden
// one, and both count as not shown. The window must be on the screen, since isVisible() is false
// for children of a hidden window.
QList<bool> CloseButtonsShown(QTabWidget& APages)
{
  QList<bool> shown;
  QTabBar& bar = *APages.tabBar();
  // The style decides whether close buttons sit left or right, so the side is asked for and not
  // assumed.
  const auto side = QTabBar::ButtonPosition(bar.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, &bar));
  for (int i = 0; i < bar.count(); ++i)
    shown.append(bar.tabButton(i, side) && bar.tabButton(i, side)->isVisible());
  return shown;
}

} // namespace

TEST(RoRuvazoUtils, SetPageControlCloseButtonsTakesTheOptionsValue)
{
  QTabWidget pages;
  for (const char* caption : {"one", "two", "three"})
    pages.addTab(new QLabel(QLatin1String(caption)), QLatin1String(caption));
  pages.resize(400, 200);
  pages.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&pages));
  // The middle page is current, which lets values 2 and 3 be told apart from all and none.
  pages.setCurrentIndex(1);

  // 0 and below switch the buttons off, 1 shows them on all tabs, 2 on the current tab, 3 on the
  // others. With 4 the tabs are closable but no button shows. The cases run on the same widget, so
  // each one also has to undo the one before it.
  struct
  {
    int Value;
    bool Closable;
    QList<bool> Shown;
  } const cases[] = {
    {0, false, {false, false, false}}, {-3, false, {false, false, false}}, {1, true, {true, true, true}},
    {2, true, {false, true, false}},   {3, true, {true, false, true}},    {4, true, {false, false, false}},
  };
  for (const auto& c : cases)
  {
    SetPageControlCloseButtons(pages, c.Value);
    EXPECT_EQ(pages.tabsClosable(), c.Closable) << c.Value;
    EXPECT_EQ(CloseButtonsShown(pages), c.Shown) << c.Value;
  }
  EXPECT_TRUE(pages.currentWidget()->isVisible());

  // A lone page, the button tab that adds pages, shows no page.
  QTabWidget lone;
  lone.addTab(new QLabel(QStringLiteral("add")), QStringLiteral("+"));
  lone.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&lone));
  SetPageControlCloseButtons(lone, 1);
  EXPECT_FALSE(lone.widget(0)->isVisible());
  lone.addTab(new QLabel(QStringLiteral("new")), QStringLiteral("new"));
  // Page 0 is current already and setting it again would change nothing, so the test goes to page
  // 1 and back to make the page appear.
  lone.setCurrentIndex(1);
  lone.setCurrentIndex(0);
  EXPECT_TRUE(lone.widget(0)->isVisible());

  // The program's page controls then have no active page at all.
  TPageControl control;
  auto* button = new TTabSheet(&control);
  button->SetTabType(ttButton);
  control.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&control));
  SetPageControlCloseButtons(control, 1);
  EXPECT_EQ(control.ActivePage(), nullptr);
  EXPECT_FALSE(button->isVisible());
}

TEST(RoRuvazoUtils, SetVirtualTreeCellColorsTakesSkinOrPlatformColours)
{
  TSkinManager skin;
  skin.SetSkinName(QStringLiteral("Fluent Night"));
  // 4210752 is 0x404040, the grey expected further down as the background of an unselected cell.
  skin.SetExtraSections(QStringLiteral("[CELLS]\r\nPARENTCLASS=PANEL\r\nCOLOR=4210752"));
  // Starts from a fresh option for each state, so no colour carries over from an earlier call, and
  // returns the background and text colours that were set.
  const auto colours = [](QStyle::State AState) {
    QStyleOptionViewItem option;
    option.state = AState;
    SetVirtualTreeCellColors(QStringLiteral("CELLS"), option);
    return std::make_pair(option.backgroundBrush.color(), option.palette.color(QPalette::Text));
  };

  // Without an active skin: the platform's colours.
  EXPECT_EQ(colours(QStyle::State_Selected), std::make_pair(ColorToQColor(clHighlight), ColorToQColor(clHighlightText)));
  EXPECT_EQ(colours(QStyle::State_None), std::make_pair(ColorToQColor(clWindow), ColorToQColor(clWindowText)));
  // Under the mouse the text colour changes but the background stays that of a normal cell.
  EXPECT_EQ(colours(QStyle::State_MouseOver), std::make_pair(ColorToQColor(clWindow), ColorToQColor(clHighlightText)));

  skin.SetActive(true);
  EXPECT_EQ(colours(QStyle::State_Selected),
            std::make_pair(ColorToQColor(skin.GetHighLightColor()), ColorToQColor(skin.GetHighLightFontColor())));
  EXPECT_EQ(colours(QStyle::State_None), std::make_pair(QColor(0x40, 0x40, 0x40), ColorToQColor(skin.GetActiveEditFontColor())));
  // With an active skin the mouse makes no difference, unlike with the platform's colours.
  EXPECT_EQ(colours(QStyle::State_MouseOver), colours(QStyle::State_None));
}

TEST(RoRuvazoUtils, SetDarkModeThemeFollowsTheSkinsEditColour)
{
  TSkinManager skin;
  QTreeView tree;
  // Taken before the first call, so it shows that a tree is left untouched while no skin is
  // active.
  const QColor platformBase = tree.palette().color(QPalette::Base);
  SetDarkModeTheme(tree);
  EXPECT_EQ(tree.palette().color(QPalette::Base), platformBase);

  skin.SetSkinName(QStringLiteral("Fluent Night"));
  skin.SetActive(true);
  SetDarkModeTheme(tree);
  // The dark skin gives the tree the dark scheme, and the light one set next must bring it back to
  // the light scheme instead of leaving the earlier palette.
  EXPECT_EQ(tree.palette().color(QPalette::Base), skin.SchemePalette(true).color(QPalette::Base));
  skin.SetSkinName(QStringLiteral("Windows 11"));
  SetDarkModeTheme(tree);
  EXPECT_EQ(tree.palette().color(QPalette::Base), skin.SchemePalette(false).color(QPalette::Base));
}
