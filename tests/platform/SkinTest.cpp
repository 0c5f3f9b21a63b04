/*
 * Follows a skin from its section text to the pixels on the screen. Sections are parsed into keys
 * that fall back to parent classes; a manager combines them with the palette chosen by the skin's
 * name and hands the result to the application and to widgets tied to a section. The first living
 * manager is the default, and a second one leaves the application alone, so the fixture needs its
 * own manager to be that first one. An active skin changes the palette of the whole application,
 * which therefore has to be given back when the skin is switched off or its manager goes.
 */
#include "platform/Skin.h"
#include "platform/SkinSections.h"
#include "platform/TabCloseButtons.h"

#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

TEST(SkinSections, KeysComeFromTheSectionOrItsParentClasses)
{
  TSkinSections sections;
  // Names match whatever their letter case, and the two malformed lines in DEEP, one without an
  // equals sign and one without a key, must not disturb the lookups below.
  sections.AddText(QStringLiteral("[panel]\r\nColor=10\r\nFONTCOLOR=20\r\n\r\n"
                                  "[HLPANEL]\r\nPARENTCLASS=PANEL\r\nCOLOR=30\r\n"
                                  "[DEEP]\r\nPARENTCLASS=hlpanel\r\nnot a key\r\n=5\r\n"));
  EXPECT_TRUE(sections.HasSection(QStringLiteral("Panel")));
  EXPECT_FALSE(sections.HasSection(QStringLiteral("EDIT")));
  EXPECT_EQ(sections.Value(QStringLiteral("PANEL"), QStringLiteral("COLOR")), QStringLiteral("10"));
  EXPECT_EQ(sections.Value(QStringLiteral("HLPANEL"), QStringLiteral("color")), QStringLiteral("30"));
  // The nearest class wins: DEEP has no COLOR, so HLPANEL's 30 is taken before PANEL's 10.
  // FONTCOLOR is missing in both DEEP and HLPANEL and is found two steps up, at PANEL.
  EXPECT_EQ(sections.Value(QStringLiteral("DEEP"), QStringLiteral("COLOR")), QStringLiteral("30"));
  EXPECT_EQ(sections.Value(QStringLiteral("DEEP"), QStringLiteral("FONTCOLOR")), QStringLiteral("20"));
  // A key that nothing in the parent chain holds reads as an empty string, just like a key of a
  // section that does not exist.
  EXPECT_EQ(sections.Value(QStringLiteral("DEEP"), QStringLiteral("BORDERWIDTH")), QString());
  EXPECT_EQ(sections.Value(QStringLiteral("NONE"), QStringLiteral("COLOR")), QString());

  // Later text replaces the keys it names and keeps the others.
  sections.AddText(QStringLiteral("[PANEL]\nCOLOR=11"));
  EXPECT_EQ(sections.Value(QStringLiteral("PANEL"), QStringLiteral("COLOR")), QStringLiteral("11"));
  EXPECT_EQ(sections.Value(QStringLiteral("PANEL"), QStringLiteral("FONTCOLOR")), QStringLiteral("20"));

  int value = 0;
  // The integer lookup walks the parent classes as well: DEEP gets its 20 from PANEL.
  EXPECT_TRUE(sections.IntegerValue(QStringLiteral("DEEP"), QStringLiteral("FONTCOLOR"), value));
  EXPECT_EQ(value, 20);
  sections.AddText(QStringLiteral("[PANEL]\nCOLOR=x"));
  // Text that is no number is reported by the result, so a caller can tell it from a stored 0.
  EXPECT_FALSE(sections.IntegerValue(QStringLiteral("PANEL"), QStringLiteral("COLOR"), value));
}

TEST(SkinSections, ParentClassesThatLoopEndTheLookup)
{
  TSkinSections sections;
  // A and B name each other and SELF names itself. None of them has COLOR, so a lookup that
  // followed parents without a stop would never return.
  sections.AddText(QStringLiteral("[A]\nPARENTCLASS=B\n[B]\nPARENTCLASS=A\n[SELF]\nPARENTCLASS=SELF\n"));
  EXPECT_EQ(sections.Value(QStringLiteral("A"), QStringLiteral("COLOR")), QString());
  EXPECT_EQ(sections.Value(QStringLiteral("SELF"), QStringLiteral("COLOR")), QString());
}

TEST(SkinSections, FormatWritesCrLfLinesWithAnEmptyLineBetweenSections)
{
  // A section without keys still writes its heading. The empty line stands between sections only,
  // so the text ends with the line break of Z=3.
  EXPECT_EQ(FormatSkinSections({{QStringLiteral("A"), {QStringLiteral("X=1"), QStringLiteral("Y=2")}},
                                {QStringLiteral("B"), {}},
                                {QStringLiteral("C"), {QStringLiteral("Z=3")}}}),
            QStringLiteral("[A]\r\nX=1\r\nY=2\r\n\r\n[B]\r\n\r\n[C]\r\nZ=3\r\n"));
  EXPECT_EQ(FormatSkinSections({}), QString());
}

TEST(Skin, DarkSkinNamesAreCaseBlindAndExact)
{
  // Blanks are not trimmed and a part of a name is not enough: "Windows 11 Dark " with a space at
  // its end and plain "Office2013" both count as light.
  struct
  {
    const char* Name;
    bool Dark;
  } const cases[] = {
    {"Fluent Night", true}, {"FLUENT NIGHT", true}, {"fluent night", true}, {"Windows 11 Dark", true},
    {"WMP 11", true},       {"wot", true},          {"Black Box", true},    {"Office2013 Red", true},
    {"Fluent Day", false},  {"Windows 11", false},  {"Windows 11 Dark ", false}, {" WOT", false},
    {"", false},            {"Office2013", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(IsDarkSkinName(QLatin1String(c.Name)), c.Dark) << c.Name;
}

// Gives each test a fresh manager, built before SetUp runs and destroyed after the test, so
// settings made in one test do not reach the next.
class SkinManagerTest : public ::testing::Test
{
protected:
  // Fails early if a manager from elsewhere is still alive: FSkin would then not be the default,
  // and activating it would leave the application's palette as it was.
  void SetUp() override { ASSERT_EQ(TSkinManager::Default(), &FSkin); }

  TSkinManager FSkin;
};

TEST_F(SkinManagerTest, TheNameChoosesADarkOrLightPalette)
{
  FSkin.SetSkinName(QStringLiteral("Fluent Night"));
  const QPalette dark = FSkin.Palette();
  // Lightness runs from 0 to 255, so these bounds ask for a wide gap between the window and its
  // text, here light on dark and further down dark on light.
  EXPECT_LT(dark.color(QPalette::Window).lightness(), 80);
  EXPECT_GT(dark.color(QPalette::WindowText).lightness(), 180);
  EXPECT_LT(ColorToQColor(FSkin.GetActiveEditColor()).lightness(), 80);

  FSkin.SetSkinName(QStringLiteral("Windows 11"));
  const QPalette light = FSkin.Palette();
  EXPECT_GT(light.color(QPalette::Window).lightness(), 200);
  EXPECT_LT(light.color(QPalette::WindowText).lightness(), 60);
  EXPECT_EQ(FSkin.GetActiveEditColor(), clWhite);
  // The single colour getters have to agree with the palette, whose colours are converted to the
  // getters' type for the comparison.
  EXPECT_EQ(FSkin.GetActiveEditFontColor(), QColorToColor(light.color(QPalette::Text)));
  EXPECT_EQ(FSkin.GetHighLightColor(), QColorToColor(light.color(QPalette::Highlight)));
  EXPECT_EQ(FSkin.GetHighLightFontColor(), QColorToColor(light.color(QPalette::HighlightedText)));
}

TEST_F(SkinManagerTest, HueSaturationAndBrightnessShiftTheSkinsColours)
{
  const QColor highlight = FSkin.Palette().color(QPalette::Highlight);
  FSkin.SetHueOffset(120);
  EXPECT_EQ(FSkin.Palette().color(QPalette::Highlight).hslHue(), (highlight.hslHue() + 120) % 360);
  // Hue is an angle, so -240 lands on the same colour as 120. It also shows that a new offset
  // replaces the old one: added up they would give -120, a different hue.
  FSkin.SetHueOffset(-240);
  EXPECT_EQ(FSkin.Palette().color(QPalette::Highlight).hslHue(), (highlight.hslHue() + 120) % 360);
  // Each shift is set back to 0 so that the next one is measured alone.
  FSkin.SetHueOffset(0);

  FSkin.SetSaturation(-100);
  // Without saturation the highlight is a pure grey.
  EXPECT_EQ(FSkin.Palette().color(QPalette::Highlight).hslSaturation(), 0);
  FSkin.SetSaturation(0);

  FSkin.SetBrightness(100);
  EXPECT_EQ(FSkin.Palette().color(QPalette::Highlight), QColor(Qt::white));
  FSkin.SetBrightness(-100);
  EXPECT_EQ(FSkin.Palette().color(QPalette::WindowText), QColor(Qt::black));
  // Out of range values count as the end of the range.
  FSkin.SetBrightness(-500);
  EXPECT_EQ(FSkin.Palette().color(QPalette::Window), QColor(Qt::black));
}

TEST_F(SkinManagerTest, SectionsReadTheirColoursFromTheExtraText)
{
  FSkin.SetSkinName(QStringLiteral("Windows 11"));
  FSkin.SetExtraSections(QStringLiteral("[HLTAB]\r\nPARENTCLASS=TABTOP\r\nCOLOR=255\r\nFONTCOLOR=16711680\r\n\r\n"
                                        "[SELBTN]\r\nPARENTCLASS=TOOLBUTTON\r\nTRANSPARENCY=90\r\nCOLOR=0\r\n\r\n"
                                        "[SYS]\r\nPARENTCLASS=PANEL\r\nCOLOR=-16777203\r\nBORDERWIDTH=0"));
  const TSkinSectionColors tab = FSkin.SectionColors(QStringLiteral("hltab"));
  // Red is the lowest byte of a colour number and blue the third: 255 is pure red and 16711680,
  // which is 0xFF0000, is pure blue.
  EXPECT_EQ(tab.Color, QColor(255, 0, 0));
  EXPECT_EQ(tab.FontColor, QColor(0, 0, 255));
  // Keys the section lacks come from its parent class, the skin's tab.
  EXPECT_EQ(tab.HotColor, FSkin.Palette().color(QPalette::Midlight));

  const TSkinSectionColors button = FSkin.SectionColors(QStringLiteral("SELBTN"));
  EXPECT_EQ(button.Transparency, 90);
  // Transparency is a percentage that becomes the colour's alpha: 90 leaves 255 * 10 / 100 = 25.5,
  // cut to 25.
  EXPECT_EQ(button.Color, QColor(0, 0, 0, 25));

  // A system colour takes the skin's colour, not the platform's.
  const TSkinSectionColors system = FSkin.SectionColors(QStringLiteral("SYS"));
  // In 32 bits -16777203 is 0xFF00000D, the system colour with index 13, which is the highlight.
  EXPECT_EQ(system.Color, FSkin.Palette().color(QPalette::Highlight));
  EXPECT_EQ(system.BorderWidth, 0);

  // A section the skin does not know draws like a panel.
  const TSkinSectionColors unknown = FSkin.SectionColors(QStringLiteral("NO SUCH SECTION"));
  EXPECT_EQ(unknown.Color, FSkin.Palette().color(QPalette::Window));
  EXPECT_EQ(unknown.FontColor, FSkin.Palette().color(QPalette::WindowText));
  // The extra text has no such section, so the manager has to know this one by itself.
  EXPECT_EQ(FSkin.SectionColors(QStringLiteral("TRANSPARENT")).Transparency, 100);
}

TEST_F(SkinManagerTest, ActiveSkinColoursTheApplicationAndGivesItsPaletteBack)
{
  // Taken before the skin is switched on, as the reference for what must be back at the end.
  const QPalette platform = QApplication::palette();
  FSkin.SetSkinName(QStringLiteral("Fluent Night"));
  QFrame panel;
  SetSkinSection(panel, QStringLiteral("HLPANEL"));
  // Not active: nothing changes yet.
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
  EXPECT_FALSE(panel.autoFillBackground());

  FSkin.SetExtraSections(QStringLiteral("[HLPANEL]\nPARENTCLASS=PANEL\nCOLOR=65280\nBORDERWIDTH=0"));
  // The panel was tied to its section while the skin was inactive; activation has to find it and
  // colour it, with no further call on the panel.
  FSkin.SetActive(true);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), FSkin.Palette().color(QPalette::Window));
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(0, 255, 0));
  // Qt fills a child widget with its window colour only under this flag, so the skin sets it along
  // with the colour and has to clear it again when it lets go.
  EXPECT_TRUE(panel.autoFillBackground());
  EXPECT_EQ(panel.frameShape(), QFrame::NoFrame);

  // A new highlight colour reaches the panel without touching it.
  FSkin.SetExtraSections(QStringLiteral("[HLPANEL]\nPARENTCLASS=PANEL\nCOLOR=255"));
  EXPECT_EQ(panel.palette().color(QPalette::Window), QColor(255, 0, 0));

  FSkin.SetActive(false);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
  EXPECT_EQ(panel.palette().color(QPalette::Window), platform.color(QPalette::Window));
  EXPECT_FALSE(panel.autoFillBackground());
}

TEST_F(SkinManagerTest, SectionsColourEditsAndButtonsInTheirOwnRoles)
{
  FSkin.SetSkinName(QStringLiteral("Windows 11"));
  FSkin.SetExtraSections(QStringLiteral("[EDIT_NOBORDER]\r\nPARENTCLASS=EDIT\r\nBORDERSMASK=NA\r\nBORDERWIDTH=0"));
  FSkin.SetActive(true);
  QFrame panel;
  QLineEdit edit(&panel);
  SetSkinSection(panel, QStringLiteral("PANEL_LOW"));
  SetSkinSection(edit, QStringLiteral("EDIT_NOBORDER"));
  // The section's BORDERWIDTH=0 takes the frame off, while its colours, which it does not name,
  // come from EDIT.
  EXPECT_FALSE(edit.hasFrame());
  EXPECT_EQ(edit.palette().color(QPalette::Base), FSkin.Palette().color(QPalette::Base));
  EXPECT_EQ(edit.palette().color(QPalette::Text), FSkin.Palette().color(QPalette::Text));
  // The panel's colour is its window colour only: the edit inside keeps its own base.
  EXPECT_NE(panel.palette().color(QPalette::Window), FSkin.Palette().color(QPalette::Window));
  // Qt hands a parent's changed palette roles down to its children, so a panel that set Base too
  // would recolour the edits inside it.
  EXPECT_EQ(panel.palette().color(QPalette::Base), FSkin.Palette().color(QPalette::Base));
  FSkin.SetActive(false);
}

// Does without the fixture, whose FSkin would already hold the default place. The first manager is
// on the heap so that it can be destroyed in the middle of the test.
TEST(Skin, OnlyTheFirstManagerIsTheDefault)
{
  const QPalette platform = QApplication::palette();
  auto first = std::make_unique<TSkinManager>();
  {
    TSkinManager second;
    EXPECT_EQ(TSkinManager::Default(), first.get());
    second.SetSkinName(QStringLiteral("Fluent Night"));
    second.SetActive(true);
    // The second manager is active with a dark skin, yet the application keeps the platform's
    // window colour because the first one is the default.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
  }
  first->SetSkinName(QStringLiteral("Fluent Night"));
  first->SetActive(true);
  EXPECT_NE(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
  // Going, the default manager gives the platform its palette back.
  first.reset();
  EXPECT_EQ(TSkinManager::Default(), nullptr);
  EXPECT_EQ(QApplication::palette().color(QPalette::Window), platform.color(QPalette::Window));
}

TEST_F(SkinManagerTest, ScalesSizesOnlyByACustomDensity)
{
  FSkin.SetPixelsPerInch(144);
  // In the mode a manager starts with, the density is stored but does not scale: 16 stays 16 at
  // 144.
  EXPECT_EQ(FSkin.ScaleInt(16), 16);
  FSkin.SetScaleMode(smCustomPPI);
  // Scaling is relative to 96 pixels per inch: 144 / 96 is 1.5, so 16 becomes 24 and 6 becomes 9.
  EXPECT_EQ(FSkin.ScaleInt(16), 24);
  EXPECT_EQ(FSkin.ScaleInt(6), 9);
  FSkin.SetPixelsPerInch(120);
  // 120 / 96 is 1.25, and 6 * 1.25 = 7.5 is rounded up to 8 rather than cut to 7.
  EXPECT_EQ(FSkin.ScaleInt(6), 8);
  // A density of 0 is refused and the last one stays, since sizes scaled by 0 would vanish.
  FSkin.SetPixelsPerInch(0);
  EXPECT_EQ(FSkin.PixelsPerInch(), 120);
}

TEST_F(SkinManagerTest, GroupBoxCaptionsFollowTheScale)
{
  QGroupBox box(QStringLiteral("Caption"));
  // QMargins takes left, top, right, bottom, while a style sheet's padding lists top, right,
  // bottom, left: (4, 2, 4, 2) is written as 2 4 2 4.
  SetGroupBoxCaptionSkin(box, QStringLiteral("PANEL"), QMargins(4, 2, 4, 2));
  EXPECT_EQ(box.styleSheet(), QStringLiteral("QGroupBox::title { padding: 2px 4px 2px 4px; }"));
  FSkin.SetScaleMode(smCustomPPI);
  FSkin.SetPixelsPerInch(192);
  // 192 is twice 96, so the paddings double. The box itself was not touched: a change in the
  // manager has to rewrite its style sheet.
  EXPECT_EQ(box.styleSheet(), QStringLiteral("QGroupBox::title { padding: 4px 8px 4px 8px; }"));
  FSkin.SetActive(true);
  const QColor panel = FSkin.SectionColors(QStringLiteral("PANEL")).Color;
  // The inner arg calls build the rgba text from the panel's colour first, and the outer one puts
  // it into the rule. The background is there only while the skin is active.
  EXPECT_TRUE(box.styleSheet().contains(QStringLiteral("background-color: %1").arg(QStringLiteral("rgba(%1, %2, %3, 255)")
                                                                                    .arg(panel.red())
                                                                                    .arg(panel.green())
                                                                                    .arg(panel.blue()))));
  FSkin.SetActive(false);
  EXPECT_FALSE(box.styleSheet().contains(QStringLiteral("background-color")));
}

namespace {

// Tells for each tab whether its close button can be seen. The bar must be on the screen first,
// because isVisible is false for a child of a hidden widget; a tab without a button counts as not
// shown.
QList<bool> CloseButtonsShown(QTabBar& ABar)
{
  QList<bool> shown;
  // Tab buttons are kept by side and the style decides which side closes, so a fixed side would
  // find no buttons under some styles.
  const auto side = QTabBar::ButtonPosition(ABar.style()->styleHint(QStyle::SH_TabBar_CloseButtonPosition, nullptr, &ABar));
  for (int i = 0; i < ABar.count(); ++i)
  {
    QWidget* button = ABar.tabButton(i, side);
    shown.append(button && button->isVisible());
  }
  return shown;
}

} // namespace

TEST(TabCloseButtons, TheFourVisibilitiesFollowTheCurrentAndTheHotTab)
{
  QTabBar bar;
  for (const char* caption : {"one", "two", "three"})
    bar.addTab(QLatin1String(caption));
  bar.resize(400, 30);
  bar.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar));
  bar.setCurrentIndex(1);

  SetTabCloseButtons(bar, true, cbvAlways);
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({true, true, true}));
  SetTabCloseButtons(bar, true, cbvActiveTab);
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({false, true, false}));
  // The buttons have to follow the current tab at once: no repaint or event loop runs between this
  // line and the check.
  bar.setCurrentIndex(2);
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({false, false, true}));
  SetTabCloseButtons(bar, true, cbvOtherTabs);
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({true, true, false}));

  // A tab added later follows the rule as soon as the bar is drawn.
  bar.addTab(QStringLiteral("four"));
  // repaint draws immediately, whereas update would wait for the event loop and leave the new
  // tab's button unchecked by the rule.
  bar.repaint();
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({true, true, false, true}));

  SetTabCloseButtons(bar, true, cbvHotTab);
  // No mouse event has reached the bar yet, so there is no hot tab and no button shows, not even
  // on the current tab.
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({false, false, false, false}));
  QTest::mouseMove(&bar, bar.tabRect(0).center());
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({true, false, false, false}));
  QTest::mouseMove(&bar, bar.tabRect(3).center());
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({false, false, false, true}));
  // The pointer is not really moved away, so the event that ends the hot tab is sent by hand.
  QEvent leave(QEvent::Leave);
  QApplication::sendEvent(&bar, &leave);
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({false, false, false, false}));

  SetTabCloseButtons(bar, false);
  EXPECT_FALSE(bar.tabsClosable());
  EXPECT_EQ(CloseButtonsShown(bar), QList<bool>({false, false, false, false}));
}

TEST_F(SkinManagerTest, ToolButtonsTakeTheColourOfTheirState)
{
  FSkin.SetSkinName(QStringLiteral("Windows 11"));
  // With red in the lowest byte, 16776960 (0xFFFF00) is green and blue together, 65280 is green
  // and 255 is red; the checks below read these colours back from the pixels.
  FSkin.SetExtraSections(QStringLiteral("[PANE]\nPARENTCLASS=PANEL\nCOLOR=16776960\n"
                                        "[BTN]\nPARENTCLASS=TOOLBUTTON\nHOTCOLOR=65280\nCOLOR2=255\n"
                                        "[ONE]\nPARENTCLASS=TOOLBUTTON\nTRANSPARENCY=50\nCOLOR=0\nSTATES=1\n"));
  FSkin.SetActive(true);
  QFrame pane;
  pane.resize(200, 60);
  SetSkinSection(pane, QStringLiteral("PANE"));
  QToolButton button(&pane);
  button.setCheckable(true);
  button.setAutoRaise(true);
  button.setGeometry(10, 10, 80, 30);
  SetSkinSection(button, QStringLiteral("BTN"));
  // Grabbing the pane draws the button over it, so transparency can be seen. The button starts at
  // (10, 10), which puts the point two pixels inside its corner.
  const auto colourAt = [&] { return pane.grab().toImage().pixelColor(12, 12); };

  // Normal: transparent, the pane shows through.
  EXPECT_EQ(colourAt(), QColor(0, 255, 255));
  // Sets the hover state directly instead of moving the pointer, so HOTCOLOR applies.
  button.setAttribute(Qt::WA_UnderMouse, true);
  EXPECT_EQ(colourAt(), QColor(0, 255, 0));
  button.setChecked(true);
  // The button is still under the mouse, so the checked colour, COLOR2, takes precedence over
  // HOTCOLOR.
  EXPECT_EQ(colourAt(), QColor(255, 0, 0));

  // One state only: half black over the pane, pressed or not.
  SetSkinSection(button, QStringLiteral("ONE"));
  // Black at half strength over (0, 255, 255) leaves red at 0 and halves the others to about
  // 127.5; the tolerance of 1 allows for rounding either way.
  const auto halfDark = [](const QColor& AColor) {
    return AColor.red() == 0 && std::abs(AColor.green() - 128) <= 1 && std::abs(AColor.blue() - 128) <= 1;
  };
  EXPECT_TRUE(halfDark(colourAt())) << colourAt().name().toStdString();
  button.setChecked(false);
  button.setAttribute(Qt::WA_UnderMouse, false);
  EXPECT_TRUE(halfDark(colourAt())) << colourAt().name().toStdString();

  // Without a skin the platform draws the button again.
  FSkin.SetActive(false);
  // A widget without a style of its own returns the application's, so equality shows that the skin
  // has taken its style off the button.
  EXPECT_EQ(button.style(), QApplication::style());
}

TEST_F(SkinManagerTest, TranslucentSectionsAreLaidOverWhatIsBehindThem)
{
  FSkin.SetSkinName(QStringLiteral("Windows 11"));
  FSkin.SetExtraSections(QStringLiteral("[PANE]\nPARENTCLASS=PANEL\nCOLOR=16777215\n"
                                        "[TINT]\nPARENTCLASS=PANEL\nTRANSPARENCY=75\nCOLOR=255\nFONTCOLOR=0\n"));
  FSkin.SetActive(true);
  QFrame pane;
  QFrame tint(&pane);
  QFrame loose;
  SetSkinSection(pane, QStringLiteral("PANE"));
  SetSkinSection(tint, QStringLiteral("TINT"));
  SetSkinSection(loose, QStringLiteral("TINT"));
  // The palette gets the finished mix, not a translucent colour. Transparency 75 gives alpha 255 *
  // 25 / 100 = 63, so red over white keeps 255, while green and blue keep 255 * 192 / 255 = 192.
  EXPECT_EQ(tint.palette().color(QPalette::Window), QColor(255, 192, 192));
  // Without a skinned parent the skin's window is behind it.
  const QColor window = FSkin.Palette().color(QPalette::Window);
  // The same mix of 63 parts red and 192 parts background, now over the skin's window colour;
  // green and blue have only the background's share.
  EXPECT_EQ(loose.palette().color(QPalette::Window),
            QColor((255 * 63 + window.red() * 192) / 255, (window.green() * 192) / 255, (window.blue() * 192) / 255));
  FSkin.SetActive(false);
}

TEST_F(SkinManagerTest, OptionBoxesStandOutOnADarkWindow)
{
  FSkin.SetSkinName(QStringLiteral("Fluent Night"));
  FSkin.SetActive(true);
  const int window = FSkin.Palette().color(QPalette::Window).lightness();
  QCheckBox check(QStringLiteral("Option"));
  QRadioButton radio(QStringLiteral("Choice"));
  QCheckBox disabled(QStringLiteral("Greyed"));
  disabled.setEnabled(false);
  const struct
  {
    QAbstractButton* Button;
    QStyle::SubElement Indicator;
    // The least amount by which the outline must be lighter than the window, on the scale of 0 to
    // 255. A disabled box may be fainter but still has to be visible.
    int Contrast;
  } cases[] = {
    {&check, QStyle::SE_CheckBoxIndicator, 60},
    {&radio, QStyle::SE_RadioButtonIndicator, 60},
    {&disabled, QStyle::SE_CheckBoxIndicator, 20},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Button->text().toStdString());
    // The button is never shown and has no layout, so it gets its size here before it is measured
    // and grabbed.
    c.Button->resize(c.Button->sizeHint());
    QStyleOptionButton option;
    option.initFrom(c.Button);
    // Where the box sits depends on the style, so the style is asked, with an option that carries
    // the button's state and size.
    const QRect box = c.Button->style()->subElementRect(c.Indicator, &option, c.Button);
    const QImage image = c.Button->grab().toImage();
    // The left edge of the box, half-way down: its outline.
    int brightest = 0;
    // The outline may be softened or set in by a pixel, so the brightest of three columns counts.
    for (int x = box.left(); x <= box.left() + 2; ++x)
      brightest = std::max(brightest, image.pixelColor(x, box.center().y()).lightness());
    // The difference keeps its sign: an outline darker than the window fails, however strong its
    // contrast.
    EXPECT_GE(brightest - window, c.Contrast);
  }
  FSkin.SetActive(false);
}
