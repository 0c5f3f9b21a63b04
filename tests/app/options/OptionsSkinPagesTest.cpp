/*
 * Drives the skin pages of the options window against a live skin manager and a main window, and
 * checks when a change takes effect and whether Cancel undoes it. Some controls change the skin,
 * font or opacity at once, some wait for OK, and some are simply stored as options. After Run the
 * tests therefore look in two places: the skin manager and main window of the fixture, and the
 * saved text given by Stored. Since a skin manager keeps its state between two calls of Run in one
 * test, several tests open the window twice to see what the first visit left behind.
 */
#include "tests/app/options/OptionsFormFixture.h"
#include "tests/app/options/OptionsPageInput.h"

#include "app/options/Reredure.Frame.Options.Skin.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ComboBox.h"
#include "platform/Skin.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QMainWindow>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QToolButton>
#include <QToolTip>

#include <set>

namespace {

// The skin pages on the program's skin manager and a main window, as the program has
// them: a dark skin, a little more saturated than designed.
class OptionsSkinPages : public OptionsPageFixture
{
protected:
  // The saturation of 10 lets the Cancel test tell restoring from resetting: the value has to come
  // back as 10, not as 0.
  OptionsSkinPages()
  {
    FSkin.SetSkinName(QStringLiteral("Fluent Night"));
    FSkin.SetSaturation(10);
    FSkin.SetActive(true);
  }
  // The font page changes the font of the whole application, which would otherwise carry over into
  // the tests that run after this one.
  ~OptionsSkinPages() override { QApplication::setFont(FFont); }

  void SetUp() override
  {
    OptionsPageFixture::SetUp();
    // The pages are checked through FSkin, so it has to be the manager that the program finds as
    // its default. A failed ASSERT in SetUp keeps the test body from running.
    ASSERT_EQ(TSkinManager::Default(), &FSkin);
  }

  // The arrow and page keys move the bar to the value, as a user would, each key let go.
  static void KeysTo(QSlider* ABar, int AValue)
  {
    ABar->setFocus();
    // The loop ends only at the exact value, so the value must lie within the bar's range.
    while (ABar->value() != AValue)
    {
      const int distance = AValue - ABar->value();
      // Large distances go by page step and the rest by single steps. With a page step of 10,
      // going from 255 to 200 takes five Page Downs and then five Left keys.
      const Qt::Key key = std::abs(distance) >= ABar->pageStep() ? (distance > 0 ? Qt::Key_PageUp : Qt::Key_PageDown)
                                                                 : (distance > 0 ? Qt::Key_Right : Qt::Key_Left);
      // A click is a press and a release. The release matters, because the hue, saturation and
      // brightness bars pass their value to the skin only then.
      QTest::keyClick(ABar, key);
    }
  }

  // The opacity is a fraction, and 200 / 255 x 255 may come out just below 200. Rounding gives 200
  // where cutting off would give 199.
  int MainOpacity() const { return int(std::lround(FMain.windowOpacity() * 255)); }

  // Declared before the skin manager and so initialised before it, which makes this the font from
  // before the skin became active.
  const QFont FFont = QApplication::font();
  TSkinManager FSkin;
  QMainWindow FMain;
};

// The hues of the strip's columns, in degrees.
std::vector<int> Hues(const QImage& AStrip, int ARow)
{
  // Qt gives -1 for a grey pixel, which has no hue, so callers that read a picture with other
  // content must skip negative values.
  std::vector<int> hues;
  for (int x = 0; x < AStrip.width(); ++x)
    hues.push_back(AStrip.pixelColor(x, ARow).hslHue());
  return hues;
}

} // namespace

TEST_F(OptionsSkinPages, EachControlStoresItsOption)
{
  // The page control boxes on page 22 set two options with one choice: the last entry turns Simple
  // on and Highlight off, which is why ComboBoxConnection has two rows. The two rows for
  // SpinEditScrollBarSize show the limit: 20 is stored as typed, while 50 is stored as 36.
  const TPageRow rows[] = {
    {18, "CheckBoxShowButtonFocusRect", Click(), "ShowButtonFocusRect", "True"},
    {18, "CheckBoxUseButtonColors", Click(), "UseButtonColors", "False"},
    {19, "CheckBoxAllowAnimation", Click(), "SkinAllowAnimation", "False"},
    {21, "CheckBoxAnimated", Click(), "HintAnimated", "True"},
    {21, "ComboBoxStyle", Pick("None"), "HintTemplate", "None"},
    {21, "SpinEditShowInterval", Type("900"), "HintShowInterval", "900"},
    {21, "SpinEditHideInterval", Type("2500"), "HintHideInterval", "2500"},
    {22, "ComboBoxBLOBEditor", Choose(0), "HighlightActiveTabBLOBEditor", "False"},
    {22, "ComboBoxConnection", Choose(2), "SimplePageControlConnection", "True"},
    {22, "ComboBoxConnection", Choose(2), "HighlightActiveTabConnection", "False"},
    {22, "ComboBoxDatabase", Choose(2), "SimplePageControlDatabase", "True"},
    {22, "ComboBoxDatabaseInfo", Choose(0), "HighlightActiveTabDatabaseInfo", "False"},
    {22, "ComboBoxDBObject", Choose(2), "SimplePageControlDBObject", "True"},
    {22, "ComboBoxSQLEditor", Choose(0), "SimplePageControlSQLEditor", "False"},
    {22, "CheckBoxUseSkinColors", Click(), "HighlightActiveTabUseSkinColors", "False"},
    {23, "CheckBoxArrowButtonsVisible", Click(), "ArrowButtonsVisible", "True"},
    {23, "CheckBoxScrollBarDefaultSize", Click(), "ScrollBarDefaultSize", "True"},
    {23, "SpinEditScrollBarSize", Type("20"), "ScrollBarSize", "20"},
    {23, "SpinEditScrollBarSize", Type("50"), "ScrollBarSize", "36"},
    {24, "CheckBoxUseCardGroupBoxStyle", Click(), "UseCardGroupBoxStyle", "False"},
  };
  ExpectStored(rows);
  const TPageRow colors[] = {
    {22, "ColorComboBoxBackground", Pick("Red"), "HighlightActiveTabBackgroundColor", "clRed"},
    {22, "ColorComboBoxForeground", Pick("White"), "HighlightActiveTabForegroundColor", "clWhite"},
  };
  // The colour boxes are disabled while the skin's colours are used, which is the default, so
  // these rows need that option off.
  ExpectStored(colors, QStringLiteral("[Options]\nHighlightActiveTabUseSkinColors=False\n"));
  const TPageRow arrows[] = {
    {23, "CheckBoxArrowButtonsDefaultSize", Click(), "ArrowButtonsDefaultSize", "True"},
    {23, "SpinEditArrowButtonsSize", Type("30"), "ArrowButtonsSize", "30"},
  };
  // The default size box needs the arrow buttons visible, and the size itself also needs the
  // default size off. Neither holds with the default settings.
  ExpectStored(arrows, QStringLiteral("[Options]\nArrowButtonsVisible=True\nArrowButtonsDefaultSize=False\n"));
}

// The opacity follows the bar while the page is open, on the main window and on the options window
// alike. OK has to store the value and leave the main window as it is shown.
TEST_F(OptionsSkinPages, TransparencyOKKeepsTheMainWindowsOpacity)
{
  Settings(QString());
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(17, false);
    auto* bar = Control<TSkinTrackBar>(AForm, "TrackBarTransparency");
    EXPECT_EQ(bar->value(), 255);
    KeysTo(bar, 200);
    EXPECT_EQ(Control<QLabel>(AForm, "LabelTransparencyValue")->text(), QStringLiteral("200"));
    EXPECT_EQ(MainOpacity(), 200);
    EXPECT_EQ(int(std::lround(AForm.windowOpacity() * 255)), 200);
    ClickOK(AForm);
  }));
  EXPECT_EQ(Stored("AlphaBlendValue"), QStringLiteral("200"));
  EXPECT_EQ(MainOpacity(), 200);
}

TEST_F(OptionsSkinPages, TransparencyCancelGoesBackToTheOpacityFoundAtOpening)
{
  // 220 differs from the stored 255, so the second round proves that Cancel returns to the opacity
  // the main window had when the page opened and not to the option or to fully opaque.
  for (int found : {255, 220})
  {
    SCOPED_TRACE(found);
    Settings(QString());
    // This must happen before the window opens, because the page takes both the bar's position and
    // the value for Cancel from the main window.
    FMain.setWindowOpacity(found / 255.0);
    EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
      AForm.ShowPage(17, false);
      auto* bar = Control<TSkinTrackBar>(AForm, "TrackBarTransparency");
      EXPECT_EQ(bar->value(), found);
      KeysTo(bar, 120);
      EXPECT_EQ(MainOpacity(), 120);
      KeysTo(bar, 255);
      // Compared without rounding: the top of the bar must make the window exactly opaque, not
      // nearly so.
      EXPECT_EQ(FMain.windowOpacity(), 1.0);
      // The bar is left away from both starting values. Stopping at 255 would let the first round
      // pass even if Cancel did nothing.
      KeysTo(bar, 60);
      ClickCancel(AForm);
    }));
    EXPECT_EQ(MainOpacity(), found);
    EXPECT_EQ(Stored("AlphaBlendValue"), QStringLiteral("255"));
  }
}

// The skin and its colour bars take effect as they are used, so Cancel has to put them back. The
// second half makes similar changes and ends with OK, to show that the same steps are kept there.
TEST_F(OptionsSkinPages, CancelRestoresTheSkinFoundWhenThePageOpenedButNotThePriority)
{
  Settings(QString());
  EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(17, false);
    Apply(AForm, "SkinSelector", Pick("Windows 11"));
    EXPECT_EQ(FSkin.SkinName(), QStringLiteral("Windows 11"));
    EXPECT_TRUE(FSkin.Active());
    KeysTo(Control<TSkinTrackBar>(AForm, "TrackBarHueOffset"), 40);
    EXPECT_EQ(FSkin.HueOffset(), 40);
    KeysTo(Control<TSkinTrackBar>(AForm, "TrackBarSaturation"), -20);
    EXPECT_EQ(FSkin.Saturation(), -20);
    KeysTo(Control<TSkinTrackBar>(AForm, "TrackBarBrightness"), 15);
    EXPECT_EQ(FSkin.Brightness(), 15);
    Apply(AForm, "ComboBoxOptimizingPriority", Pick("Memory"));
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxExtendedBordersEnabled"));
    // Borders change only on OK; something else changed them meanwhile.
    EXPECT_TRUE(FSkin.ExtendedBorders());
    // Changing the borders behind the page's back shows that Cancel writes back the state found at
    // opening, even for a setting the page itself has not yet applied.
    FSkin.SetExtendedBorders(false);
    FSkin.SetExtBordersMode(ebmShadow);
    ClickCancel(AForm);
  }));
  EXPECT_EQ(FSkin.SkinName(), QStringLiteral("Fluent Night"));
  EXPECT_EQ(FSkin.HueOffset(), 0);
  EXPECT_EQ(FSkin.Saturation(), 10);
  EXPECT_EQ(FSkin.Brightness(), 0);
  EXPECT_TRUE(FSkin.ExtendedBorders());
  EXPECT_EQ(FSkin.ExtBordersMode(), ebmFull);
  EXPECT_TRUE(FSkin.Active());
  // The Memory picked on the page does not outlast Cancel; after OK in the second half it does.
  EXPECT_EQ(FSkin.OptimizingPriority(), opSpeed);
  // The program's sections are rebuilt for the skin restored.
  EXPECT_TRUE(FSkin.HasSection(QStringLiteral("HLTAB")));

  // The same on OK keeps them and takes the priority and the borders.
  FSkin.SetExtendedBorders(true);
  // A failed EXPECT above does not stop the test, so the borders are set again to give the second
  // half a known start.
  FSkin.SetExtBordersMode(ebmFull);
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(17, false);
    Apply(AForm, "SkinSelector", Pick("Windows 11"));
    KeysTo(Control<TSkinTrackBar>(AForm, "TrackBarHueOffset"), 40);
    Apply(AForm, "ComboBoxOptimizingPriority", Pick("Memory"));
    // This click takes the check mark off Full while the borders stay enabled, so OK is expected
    // to give ebmShadow with ExtendedBorders still true.
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxExtendedBordersFull"));
    ClickOK(AForm);
  }));
  EXPECT_EQ(FSkin.SkinName(), QStringLiteral("Windows 11"));
  EXPECT_EQ(FSkin.HueOffset(), 40);
  EXPECT_EQ(FSkin.OptimizingPriority(), opMemory);
  EXPECT_TRUE(FSkin.ExtendedBorders());
  EXPECT_EQ(FSkin.ExtBordersMode(), ebmShadow);
}

// Dragging or holding a key moves the number on the label, but the skin waits for the release, so
// it is not recoloured at each step in between.
TEST_F(OptionsSkinPages, TrackBarsApplyOnReleaseOnly)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(17, false);
    auto* bar = Control<TSkinTrackBar>(AForm, "TrackBarSaturation");
    auto* label = Control<QLabel>(AForm, "LabelSaturationValue");
    bar->setFocus();
    // Two presses without a release take the label from 10 to 12 while the skin stays at 10.
    QTest::keyPress(bar, Qt::Key_Right);
    QTest::keyPress(bar, Qt::Key_Right);
    EXPECT_EQ(label->text(), QStringLiteral("12"));
    EXPECT_EQ(FSkin.Saturation(), 10);
    QTest::keyRelease(bar, Qt::Key_Right);
    EXPECT_EQ(FSkin.Saturation(), 12);

    // A press on the channel puts the thumb there; the skin follows on release.
    auto* brightness = Control<TSkinTrackBar>(AForm, "TrackBarBrightness");
    const QRect channel = brightness->ChannelRect();
    // Half a thumb's width from the channel's right end is about the furthest point the middle of
    // the thumb can reach, so a press there should bring the bar close to its maximum.
    const QPoint right(channel.right() - brightness->ThumbRect().width() / 2 - 1, channel.center().y());
    QTest::mousePress(brightness, Qt::LeftButton, {}, right);
    // The exact value depends on the widths of the channel and the thumb, so a lower bound is
    // checked here and the later lines compare with the bar's own value.
    EXPECT_GT(brightness->value(), 90);
    EXPECT_EQ(Control<QLabel>(AForm, "LabelBrightnessValue")->text(), QString::number(brightness->value()));
    EXPECT_EQ(FSkin.Brightness(), 0);
    QTest::mouseRelease(brightness, Qt::LeftButton, {}, right);
    EXPECT_EQ(FSkin.Brightness(), brightness->value());
  });
}

// The page has to show the manager's present state, even where its controls cannot express it, and
// merely opening the page must not change that state.
TEST_F(OptionsSkinPages, LoadsTheSkinManagersStateAndRefusesNoName)
{
  FSkin.SetExtBordersMode(ebmShadow);
  FSkin.SetOptimizingPriority(opMemory);
  FSkin.SetSkinName(QStringLiteral("Nonesuch"));
  FSkin.SetHueOffset(500);
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(17, false);
    EXPECT_TRUE(Control<QCheckBox>(AForm, "CheckBoxExtendedBordersEnabled")->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(AForm, "CheckBoxExtendedBordersFull")->isChecked());
    EXPECT_EQ(Control<QComboBox>(AForm, "ComboBoxOptimizingPriority")->currentText(), QStringLiteral("Memory"));
    // A name the selector does not list shows no entry.
    EXPECT_EQ(Control<QComboBox>(AForm, "SkinSelector")->currentIndex(), -1);
    // The offset of 500 lies beyond the bar, which stands at its end, 360.
    EXPECT_EQ(Control<TSkinTrackBar>(AForm, "TrackBarHueOffset")->value(), 360);
    QStringList names;
    auto* selector = Control<QComboBox>(AForm, "SkinSelector");
    for (int i = 0; i < selector->count(); ++i)
      names << selector->itemText(i);
    EXPECT_EQ(names, SkinNames());
  });
  // The selector had no current entry, and that must not be written back as an empty or different
  // skin name.
  EXPECT_EQ(FSkin.SkinName(), QStringLiteral("Nonesuch"));
}

TEST_F(OptionsSkinPages, HueStripRunsOnceThroughAllHues)
{
  // With 360 columns and no offset, column i should show hue i. The tolerance of one degree allows
  // for the rounding of the colour channels.
  const std::vector<int> hues = Hues(HueStrip(360, 0), 1);
  for (int i = 0; i < 360; ++i)
    EXPECT_NEAR(hues[i], i, 1) << i;
  // With 120 columns each one is 3 degrees wide. Starting from 90, column 30 is at 90 + 90 = 180,
  // and column 90 is at 270 + 90 = 360, which wraps round to 0.
  const std::vector<int> shifted = Hues(HueStrip(120, 90), 0);
  EXPECT_NEAR(shifted.front(), 90, 1);
  EXPECT_NEAR(shifted[30], 180, 1);
  EXPECT_NEAR(shifted[90], 0, 1);
  EXPECT_EQ(HueStrip(120, 0).height(), 3);

  // On the page after a hue change: every twelfth of the wheel shows in the strip.
  const QString folder = QDir::temp().filePath(QStringLiteral("reredure-options"));
  QDir().mkpath(folder);
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    AForm.resize(751, 658);
    AForm.ShowPage(17, false);
    auto* bar = Control<TSkinTrackBar>(AForm, "TrackBarHueOffset");
    KeysTo(bar, 120);
    // Lets pending layout and paint events run, so that the picture shows the strip after the hue
    // change.
    QCoreApplication::processEvents();
    EXPECT_TRUE(AForm.grab().toImage().save(QDir(folder).filePath(QStringLiteral("page-17.png"))));
    // The strip lies below the channel with a gap of 4 pixels and has the same width. This must
    // follow the place where the track bar draws it.
    QRect strip = bar->ChannelRect().translated(0, bar->ChannelRect().height() + 4);
    const QImage picture = bar->grab().toImage();
    std::set<int> twelfths;
    // The row one below the top is the middle of the strip's three. It is read across the whole
    // bar, so grey pixels beside the strip give -1 and are left out. Dividing by 30 sorts the hues
    // into groups 0 to 11, and all twelve must occur.
    for (int hue : Hues(picture, strip.top() + 1))
      if (hue >= 0)
        twelfths.insert(hue / 30);
    EXPECT_EQ(twelfths.size(), 12u);
  });
}

// Two Boolean options feed one box, so saved settings can ask for Highlight and Simple at the same
// time. Highlight wins on loading, and OK then stores the pair without the contradiction.
TEST_F(OptionsSkinPages, PageControlsWithHighlightAndSimpleLoadHighlight)
{
  // The SQL editor has both options on, the database object has Simple alone, and the database has
  // neither entry and so shows its default.
  Settings(QStringLiteral("[Options]\nHighlightActiveTabSQLEditor=True\nSimplePageControlSQLEditor=True\n"
                          "HighlightActiveTabDBObject=False\nSimplePageControlDBObject=True\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(22, false);
    EXPECT_EQ(Control<QComboBox>(AForm, "ComboBoxSQLEditor")->currentText(), QStringLiteral("Highlight"));
    EXPECT_EQ(Control<QComboBox>(AForm, "ComboBoxDBObject")->currentText(), QStringLiteral("Simple"));
    EXPECT_EQ(Control<QComboBox>(AForm, "ComboBoxDatabase")->currentText(), QStringLiteral("Highlight"));
    // The colours can be chosen only after the skin's own colours are switched off, which the
    // click below does.
    EXPECT_FALSE(Control<TMyColorComboBox>(AForm, "ColorComboBoxBackground")->isEnabled());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxUseSkinColors"));
    EXPECT_TRUE(Control<TMyColorComboBox>(AForm, "ColorComboBoxBackground")->isEnabled());
    EXPECT_TRUE(Control<TMyColorComboBox>(AForm, "ColorComboBoxForeground")->isEnabled());
    ClickOK(AForm);
  }));
  EXPECT_EQ(Stored("HighlightActiveTabSQLEditor"), QStringLiteral("True"));
  EXPECT_EQ(Stored("SimplePageControlSQLEditor"), QStringLiteral("False"));
  // Enabling the box without choosing a colour leaves its default, which is stored by name.
  EXPECT_EQ(Stored("HighlightActiveTabBackgroundColor"), QStringLiteral("clHighlight"));
}

// The arrow style goes straight to the skin manager and Cancel does not take it back, unlike the
// skin and its colours on page 17. Opening the window a second time checks that the page then
// loads the style left behind.
TEST_F(OptionsSkinPages, ArrowStylesApplyAtOnceAndStayAfterCancel)
{
  for (int index = 0; index <= 4; ++index)
  {
    SCOPED_TRACE(index);
    // The list position and the style must convert both ways without loss, or the page would show
    // a different entry from the one picked.
    EXPECT_EQ(ArrowStyleToIndex(IndexToArrowStyle(index)), index);
    Settings(QString());
    Run([&](TOptionsForm& AForm) {
      AForm.ShowPage(24, false);
      Apply(AForm, "ComboBoxArrowStyle", Choose(index));
      EXPECT_EQ(FSkin.ArrowStyle(), IndexToArrowStyle(index));
      ClickCancel(AForm);
    });
    EXPECT_EQ(ArrowStyleToIndex(FSkin.ArrowStyle()), index);
    Run([&](TOptionsForm& AForm) {
      AForm.ShowPage(24, false);
      EXPECT_EQ(Control<QComboBox>(AForm, "ComboBoxArrowStyle")->currentIndex(), index);
    });
  }
  // Positions outside the list, including the -1 of a box without a current entry, fall back to
  // the default style.
  EXPECT_EQ(IndexToArrowStyle(5), arsDefault);
  EXPECT_EQ(IndexToArrowStyle(-1), arsDefault);
}

// The size depends on two switches and the default size box on one. Disabled controls are stored
// all the same, so the size of 20 must survive although it cannot be edited at the time of OK.
TEST_F(OptionsSkinPages, ArrowButtonsSwitchTheirSizesWhichStillStore)
{
  Settings(QStringLiteral("[Options]\nArrowButtonsVisible=True\nArrowButtonsDefaultSize=False\nArrowButtonsSize=20\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(23, false);
    auto* defaultSize = Control<QCheckBox>(AForm, "CheckBoxArrowButtonsDefaultSize");
    auto* size = Control<QSpinBox>(AForm, "SpinEditArrowButtonsSize");
    EXPECT_TRUE(defaultSize->isEnabled());
    EXPECT_TRUE(size->isEnabled());
    ClickBox(defaultSize);
    EXPECT_FALSE(size->isEnabled());
    // The default size is switched off again so that hiding the arrow buttons is the one remaining
    // reason for the size to be disabled.
    ClickBox(defaultSize);
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxArrowButtonsVisible"));
    EXPECT_FALSE(defaultSize->isEnabled());
    EXPECT_FALSE(size->isEnabled());
    auto* barSize = Control<QSpinBox>(AForm, "SpinEditScrollBarSize");
    EXPECT_TRUE(barSize->isEnabled());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxScrollBarDefaultSize"));
    EXPECT_FALSE(barSize->isEnabled());
    ClickOK(AForm);
  }));
  EXPECT_EQ(Stored("ArrowButtonsVisible"), QStringLiteral("False"));
  EXPECT_EQ(Stored("ArrowButtonsDefaultSize"), QStringLiteral("False"));
  EXPECT_EQ(Stored("ArrowButtonsSize"), QStringLiteral("20"));
}

// The font mode changes the application's font at once and Cancel leaves it so. The second visit
// starts from the custom font and goes back to the default.
TEST_F(OptionsSkinPages, FontModesApplyAtOnceAndCancelKeepsThem)
{
  const QString titleFont = QFontDatabase::systemFont(QFontDatabase::TitleFont).family();
  // Taken before the page changes anything, because the default mode has to lead back to exactly
  // this family.
  const QString platform = QApplication::font().family();
  Settings(QString());
  EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(20, false);
    auto* box = Control<QFontComboBox>(AForm, "FontComboBox");
    EXPECT_TRUE(Control<QRadioButton>(AForm, "RadioButtonDefault")->isChecked());
    EXPECT_FALSE(box->isEnabled());
    ClickBox(Control<QRadioButton>(AForm, "RadioButtonFromSkin"));
    EXPECT_EQ(FSkin.MainFontMode(), fmFromSkin);
    EXPECT_EQ(QApplication::font().family(), titleFont);
    ClickBox(Control<QRadioButton>(AForm, "RadioButtonCustom"));
    EXPECT_TRUE(box->isEnabled());
    EXPECT_EQ(FSkin.MainFontMode(), fmCustom);
    // Choosing the custom mode already applies the font shown in the box, without waiting for a
    // new choice there.
    EXPECT_EQ(QApplication::font().family(), box->currentFont().family());
    // Moves to the last family in the list, to see the font follow a change in the box as well.
    box->setCurrentIndex(box->count() - 1);
    EXPECT_EQ(QApplication::font().family(), box->currentFont().family());
    ClickCancel(AForm);
  }));
  EXPECT_EQ(FSkin.MainFontMode(), fmCustom);
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(20, false);
    EXPECT_TRUE(Control<QRadioButton>(AForm, "RadioButtonCustom")->isChecked());
    EXPECT_EQ(Control<QFontComboBox>(AForm, "FontComboBox")->currentFont().family(), QApplication::font().family());
    ClickBox(Control<QRadioButton>(AForm, "RadioButtonDefault"));
    EXPECT_EQ(QApplication::font().family(), platform);
  });
}

// The example has to use the values on the page before they are saved, and it must do so without
// leaving its animation setting behind in the application.
TEST_F(OptionsSkinPages, TheHintExampleShowsThePagesUnsavedSettings)
{
  Settings(QStringLiteral("[Options]\nHintTemplate=Fancy\nHintAnimated=True\n"));
  // Effects show only while the user interface's effects are on at all.
  const bool general = QApplication::isEffectEnabled(Qt::UI_General);
  QApplication::setEffectEnabled(Qt::UI_General, true);
  // Read after the general switch is on, because Qt reports each single effect as off while the
  // general one is off, and the wrong value would then be restored.
  const bool animated = QApplication::isEffectEnabled(Qt::UI_AnimateTooltip);
  // These switches belong to the whole application. The guard puts them back even when an ASSERT
  // leaves the test early.
  const auto restore = qScopeGuard([general, animated] {
    QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, animated);
    QApplication::setEffectEnabled(Qt::UI_General, general);
  });
  QApplication::setEffectEnabled(Qt::UI_AnimateTooltip, true);
  EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
    AForm.show();
    AForm.ShowPage(21, false);
    // A template the hints do not have shows no entry.
    EXPECT_EQ(Control<QComboBox>(AForm, "ComboBoxStyle")->currentIndex(), -1);
    // The saved setting is True, so this click turns the animation off on the page while the
    // option still asks for it.
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxAnimated"));
    Apply(AForm, "SpinEditHideInterval", Type("9000"));
    QTest::mouseClick(Control<QToolButton>(AForm, "SpeedButtonHintExample"), Qt::LeftButton);
    // Shown at once, without the animation the saved settings still ask for.
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), QStringLiteral("Hint example"));
    EXPECT_FALSE(QApplication::isEffectEnabled(Qt::UI_AnimateTooltip));
    // Takes the example down so that it does not stay up after the window has closed.
    QToolTip::hideText();
    ClickCancel(AForm);
  }));
  // The hints animate again as before the page.
  EXPECT_TRUE(QApplication::isEffectEnabled(Qt::UI_AnimateTooltip));
  // The 9000 typed on the page is gone after Cancel and the option still has its default.
  EXPECT_EQ(Stored("HintHideInterval"), QStringLiteral("4000"));
  EXPECT_EQ(Stored("HintAnimated"), QStringLiteral("True"));
}

// One page mixes both kinds of setting: blending while moving reaches the skin on the click, while
// glowing, blurring, outer effects and animation wait for OK.
TEST_F(OptionsSkinPages, EffectsBlendOnMoveAtOnceTheOthersOnOK)
{
  Settings(QString());
  // Animation is switched on first, so that the click below turns it off and the times have
  // something to lose.
  SetAnimationEffects(FSkin, true);
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(19, false);
    EXPECT_TRUE(Control<QCheckBox>(AForm, "CheckBoxAllowAnimation")->isChecked());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxBlendOnMove"));
    EXPECT_TRUE(FSkin.BlendOnMoving());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxAllowGlowing"));
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxAllowAeroBlurring"));
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxAllowOuterEffects"));
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxAllowAnimation"));
    EXPECT_TRUE(FSkin.AllowGlowing());
    // Default-constructed times stand for no animation, so the times must differ from them before
    // OK and equal them after it.
    EXPECT_NE(FSkin.AnimationTimes(), TSkinAnimationTimes());
    ClickOK(AForm);
  }));
  EXPECT_FALSE(FSkin.AllowGlowing());
  EXPECT_FALSE(FSkin.AllowAeroBluring());
  EXPECT_FALSE(FSkin.AllowOuterEffects());
  EXPECT_TRUE(FSkin.BlendOnMoving());
  EXPECT_EQ(FSkin.AnimationTimes(), TSkinAnimationTimes());
  EXPECT_EQ(Stored("SkinAllowAnimation"), QStringLiteral("False"));
}

// Pictures of the skin's detail pages, for a person to look at.
TEST_F(OptionsSkinPages, RendersTheDetailPages)
{
  const QString folder = QDir::temp().filePath(QStringLiteral("reredure-options"));
  QDir().mkpath(folder);
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    AForm.resize(751, 658);
    // Page 17 is not in this list; the hue strip test saves its picture.
    for (int index : {18, 19, 20, 21, 22, 23, 24})
    {
      AForm.ShowPage(index, false);
      // The page is pictured with an arrow style picked from its list. The pick reaches the skin
      // manager at once, which is why the style is set back at the end.
      if (index == 24)
        Control<QComboBox>(AForm, "ComboBoxArrowStyle")->setCurrentIndex(3);
      QCoreApplication::processEvents();
      // The index is padded to two digits, as in page-18.png, so the pictures sort in page order.
      const QString path = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(index, 2, 10, QLatin1Char('0')));
      EXPECT_TRUE(AForm.grab().toImage().save(path)) << path.toStdString();
    }
  });
  FSkin.SetArrowStyle(arsDefault);
}
