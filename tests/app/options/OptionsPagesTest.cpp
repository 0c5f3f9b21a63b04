/*
 * Drives the general, tab, CSV, grid and display format pages of the options window with simulated
 * input and checks what reaches the options. A test seeds the settings text with Settings, then
 * hands Run a lambda that works the controls while the window is up, and afterwards compares the
 * values in OptionsContainer. Run gives true once OK has been accepted, and false where the lambda
 * never presses OK. Tests that look up controls on a page other than 0 call ShowPage for it first.
 * The last tests call the format and percent helpers directly, without a window.
 */
#include "tests/app/options/OptionsFormFixture.h"
#include "tests/app/options/OptionsPageInput.h"

#include "app/options/Reredure.Frame.Options.Application.h"
#include "app/options/Reredure.Frame.Options.Connection.TabSheet.h"
#include "app/options/Reredure.Frame.Options.DataGrids.DisplayFormat.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/TrackEdit.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

namespace {

using OptionsPages = OptionsPageFixture;

} // namespace

// Each row on the default settings: the input on the page, then OK, stores the value.
TEST_F(OptionsPages, EachControlStoresItsOption)
{
  // A row holds the page index, the control's object name, the input, the option's name and the
  // text expected for it after OK. Clicking a check box flips it, so its expected text is the
  // opposite of the default: "False" for AllowDropDatabaseFiles means that the option starts as
  // True. Changing a default in the program therefore means changing its row here. A control may
  // have several rows, one for each input worth checking, such as the two for SpinEditTabHeight.
  const TPageRow rows[] = {
    {0, "CheckBoxAllowDropDatabaseFiles", Click(), "AllowDropDatabaseFiles", "False"},
    {0, "CheckBoxAllowMultipleInstances", Click(), "AllowMultipleInstances", "True"},
    {0, "CheckBoxCloseMinimizes", Click(), "CloseMinimizes", "True"},
    {0, "CheckBoxMinimizeToSystemTray", Click(), "MinimizeToSystemTray", "True"},
    {0, "CheckBoxOpenMainFormWhenNoConnections", Click(), "OpenMainFormWhenNoConnections", "True"},
    {0, "CheckBoxStayOnTop", Click(), "StayOnTop", "True"},
    {0, "CheckBoxUseLatestCommonDialogs", Click(), "UseLatestCommonDialogs", "True"},
    {0, "TrackEditIconBlend", Type("180"), "IconBlend", "180"},
    {0, "CheckBoxCheckForUpdatesAtStartup", Click(), "CheckForUpdatesAtStartup", "True"},
    {0, "CheckBoxCheckForUpdatesWhenClosing", Click(), "CheckForUpdatesWhenClosing", "True"},
    {2, "CheckBoxControlBarVisible", Click(), "PDFViewControlPanelVisible", "False"},
    {2, "ComboBoxControlBarAlign", Choose(1), "PDFViewControlPanelAlign", "1"},
    {2, "CheckBoxSearchBarVisible", Click(), "PDFViewSearchBarVisible", "True"},
    {2, "ComboBoxSearchBarAlign", Choose(0), "PDFViewSearchBarAlign", "0"},
    {2, "CheckBoxSearchBarHighlightAll", Click(), "PDFViewSearchHighlightAll", "True"},
    {2, "ComboBoxZoom", Choose(10), "PDFViewZoom", "10"},
    {3, "CheckBoxAddConnectionWhenDroppingDatabaseFile", Click(), "AddConnectionWhenDroppingDatabaseFile", "False"},
    {3, "CheckBoxAskConfirmation", Click(), "AskConfirmationForClosingConnection", "False"},
    {3, "EditBackupDirectory", Type("/srv/backup"), "BackupDirectory", "/srv/backup"},
    {3, "RadioButtonCustomDirectory", Click(), "ConnectionDefaultDirectoryCustom", "True"},
    {3, "RadioButtonCurrentWindowsDirectory", Click(), "ConnectionDefaultDirectoryCurrentWindows", "True"},
    {4, "CheckBoxBoldActiveTab", Click(), "ConnectionBoldActiveTab", "False"},
    {4, "CheckBoxCloseTabByDblClick", Click(), "ConnectionCloseTabByDblClick", "True"},
    {4, "CheckBoxCloseTabByMiddleClick", Click(), "ConnectionCloseTabByMiddleClick", "True"},
    {4, "CheckBoxEnlargeActiveTab", Click(), "ConnectionEnlargeActiveTab", "True"},
    {4, "CheckBoxMultiline", Click(), "ConnectionMultiLine", "True"},
    {4, "CheckBoxRightClickSelect", Click(), "ConnectionRightClickSelect", "False"},
    {4, "CheckBoxSaveTabs", Click(), "ConnectionSaveTabs", "False"},
    {4, "CheckBoxShowConnectionHint", Click(), "ConnectionShowHint", "False"},
    {4, "CheckBoxShowIcon", Click(), "ConnectionShowImage", "False"},
    {4, "CheckBoxShowUser", Click(), "ConnectionShowUser", "True"},
    {4, "ComboBoxShowCloseButton", Choose(4), "ConnectionShowCloseButton", "4"},
    {4, "SpinEditTabHeight", Type("30"), "ConnectionTabHeight", "30"},
    {4, "SpinEditTabHeight", Type(""), "ConnectionTabHeight", "1"},
    {4, "SpinEditTabMargin", Type("0"), "ConnectionTabMargin", "0"},
    {4, "SpinEditTabSpacing", Type("12"), "ConnectionTabSpacing", "12"},
    {4, "CheckBoxNewConnectionButtonVisible", Click(), "ConnectionShowOpenConnectionButton", "False"},
    {4, "CheckBoxNewConnectionButtonShowHint", Click(), "ConnectionShowOpenConnectionButtonHint", "False"},
    {4, "ComboBoxNewConnectionButtonImage", Choose(3), "ConnectionNewButtonImage", "3"},
    {5, "EditSeparator", Type(","), "CSVSeparator", ","},
    {5, "EditSeparator", Type(""), "CSVSeparator", ";"},
    {5, "EditQuote", Type("'"), "CSVQuote", "'"},
    {5, "EditQuote", Type(""), "CSVQuote", "\""},
    {6, "CheckBoxSQLExpressionAutoComplete", Click(), "DBGridsSQLExpressionAutoComplete", "True"},
    {6, "CheckBoxAskConfirmationForDelete", Click(), "DBGridsAskConfirmationForDelete", "False"},
    {6, "CheckBoxAskConfirmationForEmpty", Click(), "DBGridsAskConfirmationForEmpty", "False"},
    {6, "CheckBoxClearSelection", Click(), "DBGridsClearSelection", "False"},
    {6, "CheckBoxShowBLOBSize", Click(), "DBGridsShowBLOBSize", "True"},
    {6, "CheckBoxShowBLOBsAsText", Click(), "DBGridsShowBLOBsAsText", "True"},
    {7, "CheckBoxText", Click(), "DBGridsClipboardFormatText", "True"},
    {7, "CheckBoxUnicodeText", Click(), "DBGridsClipboardFormatUnicodeText", "False"},
    {7, "CheckBoxCSV", Click(), "DBGridsClipboardFormatCSV", "True"},
    {7, "CheckBoxRichText", Click(), "DBGridsClipboardFormatRTF", "True"},
    {7, "CheckBoxGridData", Click(), "DBGridsClipboardFormatGridData", "False"},
    {7, "CheckBoxXML", Click(), "DBGridsClipboardFormatXML", "True"},
    {8, "CheckBoxAutoSize", Click(), "DBGridsAutosize", "False"},
    {8, "CheckBoxAutoSizeColumnsAfterSort", Click(), "DBGridsAutoSizeColumnsAfterSort", "True"},
    {8, "SpinEditAutosizeMaxRows", Type("-5"), "DBGridsAutosizeMaxRows", "-5"},
    {8, "CheckBoxAllowColumnMove", Click(), "DBObjectsAllowColumnMove", "True"},
    {8, "CheckBoxAllowColumnResize", Click(), "DBObjectsAllowColumnResize", "False"},
    {8, "CheckBoxShowFilter", Click(), "DBObjectsShowDataGridColumnFilter", "False"},
    {8, "CheckBoxShowColumnPosition", Click(), "DBObjectsShowDataGridColumnPosition", "True"},
    {8, "CheckBoxColumnViewVisible", Click(), "DBGridsColumnViewVisible", "True"},
    {8, "SpinEditColumnViewWidth", Type("300"), "DBGridsColumnViewWidth", "300"},
    {9, "CheckBoxUseSystemFormatSettings", Click(), "DBGridsUseSystemFormatSettings", "False"},
    {10, "ComboBoxDefaultFileType", Choose(8), "DBGridsExportDefaultFileType", "8"},
    {10, "CheckBoxIgnoreBLOBs", Click(), "DBGridsExportIgnoreBLOBs", "True"},
    {11, "ComboBoxDefaultFileType", Choose(7), "DBGridsImportDefaultFileType", "7"},
  };
  // Without a second argument the rows start from the defaults. Rows for controls that are
  // disabled by default need a settings text as well, as the skin pages' colour and arrow rows do.
  ExpectStored(rows);
}

// The percent box edits the same option as the pixel track edit, so a percentage is converted to
// pixels per inch on its way to the options. The radio button decides which of the two inputs is
// enabled.
TEST_F(OptionsPages, ApplicationPercentListAndScalingStore)
{
  Settings(QStringLiteral("[Options]\nScaling=1\nPixelsPerInch=106\n"));
  // 110 % of 96 is 105.6 and is stored as 106; 150 % gives 144. Text without a number counts as
  // 100 %, which is 96. In the last row 200% would give 192, but the automatic mode does not take
  // the percentage and 96 is expected.
  const struct
  {
    const char* Radio;
    QString Percent;
    // 0 belongs to the automatic radio button, 1 to the percentage and 2 to the pixels per inch.
    int Scaling;
    int PixelsPerInch;
  } cases[] = {
    {"RadioButtonPercent", QStringLiteral("110 %"), 1, 106},
    {"RadioButtonPercent", QStringLiteral("abc"), 1, 96},
    {"RadioButtonPercent", QStringLiteral("150%"), 1, 144},
    {"RadioButtonAuto", QStringLiteral("200%"), 0, 96},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Percent.toStdString());
    // The OK of the round before has stored its own values, so the start is set again. After the
    // "abc" round the option holds 96, and the next window would open on 100% where 110% is
    // expected.
    Settings(QStringLiteral("[Options]\nScaling=1\nPixelsPerInch=106\n"));
    ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
      auto* box = Control<TMyComboBox>(AForm, "ComboBoxPercent");
      QStringList items;
      for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
      // The entries hold no spaces themselves, so this one comparison covers their number, order
      // and text.
      EXPECT_EQ(items.join(QLatin1Char(' ')), QStringLiteral("100% 110% 125% 150% 175% 200% 225% 250% 300%"));
      // 106 / 96 x 100 is 110.4, which the page rounds to the listed 110%.
      EXPECT_EQ(box->currentText(), QStringLiteral("110%"));
      EXPECT_TRUE(box->isEnabled());
      EXPECT_FALSE(Control<TTrackEdit>(AForm, "TrackEdit")->isEnabled());
      // The radio button comes before the text, so the percentage is typed with the row's mode
      // already chosen.
      Apply(AForm, c.Radio, Click());
      Apply(AForm, "ComboBoxPercent", Type(c.Percent));
      ClickOK(AForm);
    }));
    EXPECT_EQ(OptionsContainer()->Scaling(), c.Scaling);
    EXPECT_EQ(OptionsContainer()->PixelsPerInch(), c.PixelsPerInch);
  }
  // Starting from the automatic mode shows the other side of the switch: the percent box is
  // disabled, and the track edit becomes usable through its radio button before 120 is typed into
  // it.
  Settings(QStringLiteral("[Options]\nScaling=0\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    EXPECT_FALSE(Control<TMyComboBox>(AForm, "ComboBoxPercent")->isEnabled());
    Apply(AForm, "RadioButtonPixelsPerInch", Click());
    EXPECT_TRUE(Control<TTrackEdit>(AForm, "TrackEdit")->isEnabled());
    Apply(AForm, "TrackEdit", Type("120"));
    ClickOK(AForm);
  }));
  EXPECT_EQ(OptionsContainer()->Scaling(), 2);
  EXPECT_EQ(OptionsContainer()->PixelsPerInch(), 120);
}

// Cancelling has to bring the scaling controls back to the stored option, not merely leave the
// option alone. Neither OK nor Cancel is pressed, so Run gives false.
TEST_F(OptionsPages, ApplicationCancelReloadsTheScalingGroup)
{
  Settings(QStringLiteral("[Options]\nScaling=2\nPixelsPerInch=120\n"));
  EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
    Apply(AForm, "RadioButtonAuto", Click());
    TOptionsApplicationFrame* page = OptionsApplicationFrame(&AForm);
    // Calling the hook directly keeps the window up, so the reloaded controls can be read right
    // after it.
    page->CancelOptionsHook();
    EXPECT_TRUE(page->RadioButtonPixelsPerInch->isChecked());
    EXPECT_EQ(page->TrackEdit->Value(), 120);
  }));
  // The click on the automatic button changed the page alone; the option still holds the mode it
  // was seeded with.
  EXPECT_EQ(OptionsContainer()->Scaling(), 2);
}

// Switching the search bar off disables its detail controls, yet OK must still write what they
// hold. Skipping disabled controls when storing would lose the user's choices.
TEST_F(OptionsPages, PDFViewSearchBarSwitchesItsControlsAndStillStoresThem)
{
  // MatchCase is seeded as True so that the last check can tell whether the disabled check box
  // kept its value.
  Settings(QStringLiteral("[Options]\nPDFViewSearchBarVisible=True\nPDFViewSearchMatchCase=True\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(2, false);
    EXPECT_TRUE(Control<QCheckBox>(AForm, "CheckBoxSearchBarMatchCase")->isEnabled());
    Apply(AForm, "CheckBoxSearchBarVisible", Click());
    for (const char* name : {"ComboBoxSearchBarAlign", "CheckBoxSearchBarHighlightAll", "CheckBoxSearchBarMatchCase",
                             "CheckBoxSearchBarToggleSearchBar", "CheckBoxSearchBarWholeWords"})
      EXPECT_FALSE(Control<QWidget>(AForm, name)->isEnabled()) << name;
    // The control bar's settings do not depend on the search bar and stay enabled.
    EXPECT_TRUE(Control<QWidget>(AForm, "ComboBoxControlBarAlign")->isEnabled());
    // Eleven entries make 10 the last valid zoom index. The option table stores exactly that one,
    // and the test for indexes out of range uses 11, the first one past the end.
    EXPECT_EQ(Control<TMyComboBox>(AForm, "ComboBoxZoom")->count(), 11);
    ClickOK(AForm);
  }));
  EXPECT_FALSE(OptionsContainer()->PDFViewSearchBarVisible());
  EXPECT_TRUE(OptionsContainer()->PDFViewSearchMatchCase());
}

// Three separate Boolean options describe one choice, so storing has to clear two of them whenever
// it sets the third.
TEST_F(OptionsPages, ConnectionKeepsExactlyOneDefaultDirectory)
{
  // The position in this array is what chosen stands for in the checks below: 0 is the latest
  // directory, 1 the custom one and 2 the current Windows directory.
  const char* radios[] = {"RadioButtonLatestDirectory", "RadioButtonCustomDirectory", "RadioButtonCurrentWindowsDirectory"};
  for (int chosen = 0; chosen < 3; ++chosen)
  {
    // Each round starts on the custom directory, so its edit is enabled at first and the rounds
    // for the other two buttons can show it being disabled.
    Settings(QStringLiteral("[Options]\nConnectionDefaultDirectoryCustom=True\nConnectionDefaultDirectoryLatest=False\n"));
    ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
      AForm.ShowPage(3, false);
      EXPECT_TRUE(Control<QRadioButton>(AForm, "RadioButtonCustomDirectory")->isChecked());
      EXPECT_TRUE(Control<QWidget>(AForm, "EditCustomDirectory")->isEnabled());
      Apply(AForm, radios[chosen], Click());
      const bool custom = chosen == 1;
      EXPECT_EQ(Control<QWidget>(AForm, "EditCustomDirectory")->isEnabled(), custom);
      EXPECT_EQ(Control<QWidget>(AForm, "ButtonCustomDirectory")->isEnabled(), custom);
      ClickOK(AForm);
    }));
    const TOptionsContainer& o = *OptionsContainer();
    // Adding the flags as 0 or 1 catches both no choice and a double one. In the round for the
    // custom directory the two checks below expect False, so a sum of 1 proves that the custom
    // flag is the one set.
    EXPECT_EQ(int(o.ConnectionDefaultDirectoryLatest()) + int(o.ConnectionDefaultDirectoryCustom()) +
                int(o.ConnectionDefaultDirectoryCurrentWindows()),
              1);
    EXPECT_EQ(o.ConnectionDefaultDirectoryLatest(), chosen == 0);
    EXPECT_EQ(o.ConnectionDefaultDirectoryCurrentWindows(), chosen == 2);
  }
}

TEST_F(OptionsPages, ConnectionFolderButtonsPickAFolderAndCancelLeavesTheEdit)
{
  Settings(QStringLiteral("[Options]\nBackupDirectory=/old\n"));
  // The answers are used in order, one for each dialog. The null string of the second one leaves
  // the edit with the folder picked first.
  AnswerFileDialogs({QStringLiteral("/srv/new"), QString()});
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(3, false);
    QTest::mouseClick(Control<QToolButton>(AForm, "ButtonBackupDirectory"), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(AForm, "EditBackupDirectory")->text(), QStringLiteral("/srv/new"));
    QTest::mouseClick(Control<QToolButton>(AForm, "ButtonBackupDirectory"), Qt::LeftButton);
    EXPECT_EQ(Control<QLineEdit>(AForm, "EditBackupDirectory")->text(), QStringLiteral("/srv/new"));
    ClickOK(AForm);
  }));
  // Both clicks must have asked for a folder. This has to be an ASSERT, because the lines below
  // index the list and would read past its end if it were empty.
  ASSERT_EQ(FRequests.size(), 2u);
  EXPECT_TRUE(FRequests[0].Folder);
  // The dialog is given the folder that the edit held at the time of the click, so browsing begins
  // at the current value.
  EXPECT_EQ(FRequests[0].FileName, QStringLiteral("/old"));
  EXPECT_EQ(OptionsContainer()->BackupDirectory(), QStringLiteral("/srv/new"));
}

TEST_F(OptionsPages, TabsListsShowTheirEntries)
{
  // The position of a caption is the number stored in ConnectionShowCloseButton: "No" is 0 and
  // "Hovered" is 4. Reordering the list would change the meaning of settings already saved.
  EXPECT_EQ(CloseButtonCaptions(), QStringList({"No", "Yes", "Active", "Inactive", "Hovered"}));
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(4, false);
    auto* images = Control<TMyComboBox>(AForm, "ComboBoxNewConnectionButtonImage");
    // Inside the lambda a failed ASSERT returns from the lambda and not from the test, which is
    // enough to keep the indexes below within the list.
    ASSERT_EQ(images->count(), 4);
    EXPECT_EQ(images->itemText(0), QStringLiteral("Default"));
    // The entries after "Default" are pictures without text, so the icon is the one thing that
    // tells them apart.
    for (int i = 1; i < 4; ++i)
    {
      EXPECT_TRUE(images->itemText(i).isEmpty());
      EXPECT_FALSE(images->itemIcon(i).isNull());
    }
    EXPECT_EQ(Control<TMyComboBox>(AForm, "ComboBoxShowCloseButton")->currentText(), QStringLiteral("Yes"));
  });
}

// A list that cannot show a stored index has no current entry, which Qt reports as -1. OK must not
// write that -1 over the option.
TEST_F(OptionsPages, AListIndexOutOfRangeShowsNothingAndKeepsTheStoredValue)
{
  // The close button list ends at 4 and the zoom list at 10, so 9 and 11 lie past their ends,
  // while -3 lies before the first entry.
  Settings(QStringLiteral("[Options]\nConnectionShowCloseButton=9\nDBGridsExportDefaultFileType=-3\nPDFViewZoom=11\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    // The three pages are opened before OK so that their lists have met the bad indexes. Otherwise
    // the values could survive simply because no control had touched them.
    for (const int page : {2, 4, 10})
      AForm.ShowPage(page, false);
    EXPECT_EQ(Control<TMyComboBox>(AForm, "ComboBoxShowCloseButton")->currentIndex(), -1);
    EXPECT_EQ(Control<TMyComboBox>(AForm, "ComboBoxZoom")->currentIndex(), -1);
    ClickOK(AForm);
  }));
  EXPECT_EQ(OptionsContainer()->ConnectionShowCloseButton(), 9);
  EXPECT_EQ(OptionsContainer()->DBGridsExportDefaultFileType(), -3);
  EXPECT_EQ(OptionsContainer()->PDFViewZoom(), 11);
}

// The row limit still matters when automatic sizing is off, so it has to stay editable; the choice
// for sizing after a sort does not.
TEST_F(OptionsPages, ColumnsAutosizeSwitchesOnlyAfterSort)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(8, false);
    // Automatic sizing is on by default, so this click turns it off.
    Apply(AForm, "CheckBoxAutoSize", Click());
    EXPECT_FALSE(Control<QWidget>(AForm, "CheckBoxAutoSizeColumnsAfterSort")->isEnabled());
    EXPECT_TRUE(Control<QWidget>(AForm, "SpinEditAutosizeMaxRows")->isEnabled());
  });
}

// The test goes through a refused OK and an accepted one in the same window. The first must leave
// the window open with the focus on the faulty box, so that the user can correct the text and
// press OK again.
TEST_F(OptionsPages, DisplayFormatListsExampleAndValidation)
{
  Settings(QStringLiteral("[Options]\nDBGridsUseSystemFormatSettings=False\nDBGridsDateFormat=dd.mm.yyyy\n"
                          "DBGridsTimeFormat=hh:nn:ss\n"));
  TMessageCapture messages;
  bool stayedOpen = false;
  bool focusInDateBox = false;
  const bool result = Run([&](TOptionsForm& AForm) {
    AForm.setProperty("KeepOpen", true);
    AForm.ShowPage(9, false);
    TOptionsDataGridsDisplayFormatFrame* page = OptionsDataGridsDisplayFormatFrame(&AForm);
    // The date list ends at index 37 with 38 entries. The counts are checked again after Enter,
    // when a typed format must not have been added.
    EXPECT_EQ(page->ComboBoxDateFormat->count(), 38);
    EXPECT_EQ(page->ComboBoxTimeFormat->count(), 24);
    EXPECT_EQ(page->ComboBoxDateFormat->itemText(37), QStringLiteral("yyyy-mm-dd"));
    EXPECT_EQ(page->ComboBoxTimeFormat->itemText(8), QStringLiteral("hh.nn tt"));
    // A fixed clock makes the example text predictable. Its one-digit day, month, minute and
    // second also show the leading zeros: dd.mm.yyyy gives 05.03.2024.
    page->Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9)); };
    // Replacing the clock changes no control, so no signal refreshes the example; the handler is
    // called by hand.
    page->ComboBoxDateFormatChange();
    EXPECT_EQ(page->EditDateTime->text(), QStringLiteral("05.03.2024 14:07:09"));
    // Choosing an entry shows it at once.
    page->ComboBoxDateFormat->setCurrentIndex(37);
    EXPECT_EQ(page->EditDateTime->text(), QStringLiteral("2024-03-05 14:07:09"));
    // The capital M is not among the date letters, where the month is a small m. Typing it is
    // accepted and the objection comes with OK.
    Apply(AForm, "ComboBoxDateFormat", Type(QStringLiteral("dd.MM.yyyy")));
    // Enter takes the typed format without adding it to the list.
    QTest::keyClick(page->ComboBoxDateFormat->lineEdit(), Qt::Key_Return);
    EXPECT_EQ(page->ComboBoxDateFormat->count(), 38);
    EXPECT_EQ(page->ComboBoxDateFormat->currentText(), QStringLiteral("dd.MM.yyyy"));
    EXPECT_TRUE(AForm.isVisible());
    // The focus is moved away from the date box first. Finding it there after OK then proves that
    // the refused format brought it back.
    AForm.ButtonOK()->setFocus();
    ClickOK(AForm);
    stayedOpen = AForm.isVisible();
    // The focus may rest on the combo box itself or on the line edit inside it, and either one
    // lets the user type the correction.
    focusInDateBox = AForm.focusWidget() == page->ComboBoxDateFormat ||
                     AForm.focusWidget() == page->ComboBoxDateFormat->lineEdit();
    Apply(AForm, "ComboBoxDateFormat", Type(QStringLiteral("yyyy-mm-dd")));
    // The two time entries with "t" are accepted: the locale's time format.
    page->ComboBoxTimeFormat->setCurrentIndex(12);
    ClickOK(AForm);
  });
  EXPECT_TRUE(stayedOpen);
  EXPECT_TRUE(focusInDateBox);
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Invalid character 'M' in date format. See hint for help."));
  EXPECT_TRUE(result);
  EXPECT_EQ(OptionsContainer()->DBGridsDateFormat(), QStringLiteral("yyyy-mm-dd"));
  EXPECT_EQ(OptionsContainer()->DBGridsTimeFormat(), QStringLiteral("hh:nn tt"));
}

// Switching to the system's formats disables the boxes but does not exempt their contents: a bad
// letter still stops OK, and valid text is still stored.
TEST_F(OptionsPages, DisplayFormatIsValidatedAndStoredWhileTheSystemFormatsAreOn)
{
  // A thousand times the valid letter d passes the letter check, so the one open question is
  // whether the text comes through the box and the options at full length.
  const QString longFormat = QString(1000, QLatin1Char('d'));
  // The capital H in the time format is the fault here; a small h is the accepted letter.
  Settings(QStringLiteral("[Options]\nDBGridsUseSystemFormatSettings=True\nDBGridsDateFormat=%1\nDBGridsTimeFormat=HH:nn\n")
             .arg(longFormat));
  TMessageCapture messages;
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(9, false);
    TOptionsDataGridsDisplayFormatFrame* page = OptionsDataGridsDisplayFormatFrame(&AForm);
    EXPECT_FALSE(page->ComboBoxDateFormat->isEnabled());
    EXPECT_EQ(page->ComboBoxDateFormat->currentText(), longFormat);
    ClickOK(AForm);
  });
  EXPECT_EQ(messages.OnlyText(), QStringLiteral("Invalid character 'H' in time format. See hint for help."));
  Settings(QStringLiteral("[Options]\nDBGridsUseSystemFormatSettings=True\nDBGridsDateFormat=%1\nDBGridsTimeFormat=\n")
             .arg(longFormat));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(9, false);
    ClickOK(AForm);
  }));
  EXPECT_EQ(OptionsContainer()->DBGridsDateFormat(), longFormat);
}

// The function returns the first letter of the text that is not in the given set. Digits, spaces
// and punctuation pass, so "d/m/yy 12:00 - x" fails at x. In a time format m is accepted next to
// n, and "hh:mm:ss dd" fails at d. Letters outside ASCII count as letters and are reported, while
// a middle dot or a dash is not.
TEST(DisplayFormat, FirstInvalidFormatLetter)
{
  const struct
  {
    QString Text;
    const char* Letters;
    // A null QChar means that the whole format is valid.
    QChar Invalid;
  } cases[] = {
    {QStringLiteral("dd.mm.yyyy"), DateFormatLetters, QChar()},
    {QStringLiteral(""), DateFormatLetters, QChar()},
    {QStringLiteral("dd.MM.yyyy"), DateFormatLetters, QLatin1Char('M')},
    {QStringLiteral("d/m/yy 12:00 - x"), DateFormatLetters, QLatin1Char('x')},
    {QStringLiteral("hh:nn:ss am/pm"), TimeFormatLetters, QChar()},
    {QStringLiteral("hh:nn tt"), TimeFormatLetters, QChar()},
    {QStringLiteral("hh:nn:ss.zzz ampm"), TimeFormatLetters, QChar()},
    {QStringLiteral("hh:mm:ss dd"), TimeFormatLetters, QLatin1Char('d')},
    {QStringLiteral("dd\u00E9"), DateFormatLetters, QChar(0xE9)},
    {QStringLiteral("d\u0434"), DateFormatLetters, QChar(0x434)},
    {QStringLiteral("d.\u00B7\u2014 1"), DateFormatLetters, QChar()},
  };
  for (const auto& c : cases)
    EXPECT_EQ(FirstInvalidFormatLetter(c.Text, c.Letters), c.Invalid) << c.Text.toStdString();
}

TEST(DisplayFormat, HintsHoldOneLinePerSpecifier)
{
  const QStringList date = DateFormatHint().split(QStringLiteral("\r\n"));
  // The split keeps empty parts, so a line break after the last specifier would make 14 parts. The
  // exact count also protects the indexes below.
  ASSERT_EQ(date.size(), 13);
  EXPECT_EQ(date[0], QStringLiteral("d \t= Day number without a leading zero"));
  EXPECT_EQ(date[3], QStringLiteral("dddd \t= Day using LongDayNames  (Sunday)"));
  const QStringList time = TimeFormatHint().split(QStringLiteral("\r\n"));
  ASSERT_EQ(time.size(), 11);
  // The text is compared to the character, including the tab and the space before it, which this
  // line does not have but the "ampm" line does.
  EXPECT_EQ(time[2], QStringLiteral("n\t= Minute number without a leading zero"));
  EXPECT_EQ(time[6], QStringLiteral("z\t= Millisecond number without a leading zeros"));
  EXPECT_EQ(time[10], QStringLiteral("ampm \t= Uses the 12-hour clock (locale)"));
}

TEST(ApplicationPage, PercentConversions)
{
  // 106 / 96 x 100 is 110.4 and rounds down to 110; the next two, 125 and 300, come out exactly.
  EXPECT_EQ(PixelsPerInchToPercent(106), 110);
  EXPECT_EQ(PixelsPerInchToPercent(120), 125);
  EXPECT_EQ(PixelsPerInchToPercent(288), 300);
  // 101 / 96 x 100 = 105.2; 102 % of 96 = 97.92; 62.5 % of 96 = 60 exactly.
  EXPECT_EQ(PercentTextToPixelsPerInch(QStringLiteral("110 %")), 106);
  // Spaces are dropped even between the digits, so this reads as 125 %, and 125 % of 96 is 120.
  EXPECT_EQ(PercentTextToPixelsPerInch(QStringLiteral(" 1 2 5%")), 120);
  EXPECT_EQ(PercentTextToPixelsPerInch(QStringLiteral("abc")), 96);
  EXPECT_EQ(PercentTextToPixelsPerInch(QStringLiteral("")), 96);
  EXPECT_EQ(PercentTextToPixelsPerInch(QStringLiteral("%%")), 96);
  // Halves go to the even neighbour: 50 % of 96 + 0.5 steps.
  EXPECT_EQ(PercentTextToPixelsPerInch(QStringLiteral("13%")), 12);  // 12.48
  // Taken together, this line and the next rule out a rounding that always goes one way: 12.5 goes
  // down to 12 and 37.5 goes up to 38.
  EXPECT_EQ(PixelsPerInchToPercent(12), 12);                          // 12.5 -> 12
  EXPECT_EQ(PixelsPerInchToPercent(36), 38);                          // 37.5 -> 38
}
