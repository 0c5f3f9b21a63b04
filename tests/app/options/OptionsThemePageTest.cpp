/*
 * Drives the theme page of the options window and checks its list, its preview, the theme files
 * and the messages. A test writes its settings first, because Run opens the window on them, then
 * changes colours through the inspector or picks another theme. Changed colours are held per theme
 * while the window is open; OK writes them to files in the themes folder and Cancel drops them.
 * New and Reset act on the files at once. File dialogs take their answers from AnswerFileDialogs,
 * which has to be called before the click that asks for one.
 */
#include "tests/app/options/OptionsFormFixture.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/options/Reredure.Frame.Options.Editor.Theme.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.ThemeInspector.h"
#include "rodizizi/control/Rodizizi.Colors.h"
#include "rodizizi/control/Rodizizi.h"
#include "tests/support/TestFiles.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The theme page of the options window, with the main data module's built-in themes
// and a themes folder in the temporary settings folder.
class OptionsThemePage : public OptionsFormFixture
{
protected:
  // The name is appended directly, so GetThemesPath has to end with a separator.
  QString ThemeFile(const QString& AName) const { return GetThemesPath() + AName + QStringLiteral(".json"); }
  // A file that cannot be opened gives an empty array, just like an empty file, so a check for a
  // colour in it fails in both cases.
  static QByteArray Read(const QString& AFileName)
  {
    QFile file(AFileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Brings the page up by its number and returns the frame of this form; it must not be used once
  // the window is gone.
  static TOptionsEditorThemeFrame* Page(TOptionsForm& AForm)
  {
    AForm.ShowPage(44, false);
    return OptionsEditorThemeFrame(&AForm);
  }
  // Changes the preview's editor background through the inspector.
  static void ChangeBackground(TOptionsEditorThemeFrame& APage, const QString& AColor)
  {
    TThemeInspector* inspector = APage.ThemeInspector;
    // The path to the colour is partly by position: the first top-level item, then its fifth
    // child. A new order of the inspector's items has to be followed here.
    QTreeWidgetItem* colors = inspector->topLevelItem(0);
    colors->setExpanded(true);
    QTreeWidgetItem* editor = colors->child(4);
    editor->setExpanded(true);
    // The last step goes by caption. If no child is called "Background", nothing is changed and no
    // error is raised here; the test fails later at its colour checks.
    for (int i = 0; i < editor->childCount(); ++i)
      if (editor->child(i)->text(0) == QLatin1String("Background"))
        inspector->SetValue(editor->child(i), AColor);
  }

  // Picks the theme in the list as the user does.
  static void Pick(TOptionsEditorThemeFrame& APage, const QString& AName)
  {
    const int index = APage.ComboBoxTheme->findText(AName);
    ASSERT_GE(index, 0) << AName.toStdString();
    APage.ComboBoxTheme->setCurrentIndex(index);
    // Qt emits activated only when the user chooses an entry, not on setCurrentIndex, so the
    // signal is sent by hand.
    emit APage.ComboBoxTheme->activated(index);
  }

  // Provides the names of the built-in themes. As a member it is there before the test body runs
  // and outlives each window that the test opens.
  TMainDataModule Module;
  TMessageCapture Messages;
};

} // namespace

TEST_F(OptionsThemePage, ListsTheBuiltInThemesThenTheFilesAndSelectsTheOption)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    QStringList items;
    for (int i = 0; i < page->ComboBoxTheme->count(); ++i)
      items.append(page->ComboBoxTheme->itemText(i));
    // There is no theme file yet, so the list holds the built-in names and nothing else.
    EXPECT_EQ(items, Module.GetHighlighterColors());
    // The settings are empty, so this is the default of the option.
    EXPECT_EQ(page->ComboBoxTheme->currentText(), QStringLiteral("Fluent Night"));
    EXPECT_EQ(page->ThemeInspector->topLevelItemCount(), 3);
    // Loading a theme into the inspector must not count as a change, or OK would write a file for
    // a theme that was only looked at.
    EXPECT_FALSE(page->ThemeInspector->Modified());
  });
  // A theme made before (by New) is listed after the built-in names the next time.
  ASSERT_TRUE(QDir().mkpath(GetThemesPath()));
  // The entry is named after the file: the content is that of Okaidia, yet the list shows "Mine".
  QFile::copy(QStringLiteral(":/themes/Okaidia.json"), ThemeFile(QStringLiteral("Mine")));
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Mine\n"));
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    EXPECT_EQ(page->ComboBoxTheme->itemText(page->ComboBoxTheme->count() - 1), QStringLiteral("Mine"));
    EXPECT_EQ(page->ComboBoxTheme->currentText(), QStringLiteral("Mine"));
  });
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(OptionsThemePage, AChangedColourIsSavedAsTheSelectedThemeOnOK)
{
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    ChangeBackground(*page, QStringLiteral("$00123456"));
    // The preview follows the inspector at once, before anything is saved. "$00123456" is the
    // hexadecimal number 0x123456.
    EXPECT_EQ(page->Rodizizi->Colors()->EditorBackground(), TColor(0x123456));
    EXPECT_TRUE(page->ThemeInspector->Modified());
    ClickOK(AForm);
  }));
  EXPECT_EQ(OptionsContainer()->DefaultColorTheme(), QStringLiteral("Okaidia"));
  // The file holds the colour in the same notation that was typed into the inspector.
  EXPECT_TRUE(Read(ThemeFile(QStringLiteral("Okaidia"))).contains("$00123456"));

  // The file is read back the next time, and Reset deletes it and brings the built-in
  // colours back, also over unsaved changes.
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    EXPECT_EQ(page->Rodizizi->Colors()->EditorBackground(), TColor(0x123456));
    // Now there are two colours that Reset has to get rid of: the saved 0x123456 and the unsaved
    // clRed.
    ChangeBackground(*page, QStringLiteral("clRed"));
    QTest::mouseClick(page->ButtonReset, Qt::LeftButton);
    // The file is gone right after the click, without waiting for OK.
    EXPECT_FALSE(QFileInfo::exists(ThemeFile(QStringLiteral("Okaidia"))));
    EXPECT_NE(page->Rodizizi->Colors()->EditorBackground(), TColor(0x123456));
    EXPECT_NE(page->Rodizizi->Colors()->EditorBackground(), clRed);
    // After Reset nothing is left to save, so closing the window would not bring the file back.
    EXPECT_FALSE(page->ThemeInspector->Modified());
  });
}

TEST_F(OptionsThemePage, NewWritesACopyOfTheCurrentThemeAndSelectsIt)
{
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    const TColor background = page->Rodizizi->Colors()->EditorBackground();
    // The answer lies outside the themes folder. Only its base name counts: "Mine.json" in the
    // temporary folder becomes the theme "Mine" in the themes folder.
    AnswerFileDialogs({QDir::temp().filePath(QStringLiteral("Mine.json"))});
    QTest::mouseClick(page->ButtonNew, Qt::LeftButton);
    ASSERT_EQ(FRequests.size(), 1u);
    EXPECT_EQ(FRequests[0].Title, QStringLiteral("Save as"));
    EXPECT_EQ(FRequests[0].Filter, QStringLiteral("JSON files (*.json)|*.json"));
    // The test has not made the themes folder, so New has to see to that as well.
    EXPECT_TRUE(QFileInfo::exists(ThemeFile(QStringLiteral("Mine"))));
    EXPECT_FALSE(QFileInfo::exists(QDir::temp().filePath(QStringLiteral("Mine.json"))));
    EXPECT_EQ(page->ComboBoxTheme->currentText(), QStringLiteral("Mine"));
    EXPECT_EQ(page->ComboBoxTheme->currentIndex(), page->ComboBoxTheme->count() - 1);
    // New sets the option at once; this is checked before OK is clicked.
    EXPECT_EQ(OptionsContainer()->DefaultColorTheme(), QStringLiteral("Mine"));
    // The new theme is a copy, so the preview keeps the colour it had.
    EXPECT_EQ(page->Rodizizi->Colors()->EditorBackground(), background);
    ClickOK(AForm);
  }));
  EXPECT_EQ(OptionsContainer()->DefaultColorTheme(), QStringLiteral("Mine"));
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(OptionsThemePage, UnsavedChangesStayWithTheirThemeWhenAnotherIsPicked)
{
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    ChangeBackground(*page, QStringLiteral("$00ABCDEF"));
    Pick(*page, QStringLiteral("Classic"));
    EXPECT_NE(page->Rodizizi->Colors()->EditorBackground(), TColor(0xABCDEF));
    // The flag belongs to the theme on show: Okaidia has unsaved changes, but Classic has none.
    EXPECT_FALSE(page->ThemeInspector->Modified());
    // Back on their theme, the changes show again.
    Pick(*page, QStringLiteral("Okaidia"));
    EXPECT_EQ(page->Rodizizi->Colors()->EditorBackground(), TColor(0xABCDEF));
    // OK is clicked while Classic is on show, so the changes of Okaidia have to be saved from
    // where they were kept, not from the preview.
    Pick(*page, QStringLiteral("Classic"));
    ClickOK(AForm);
  }));
  EXPECT_TRUE(Read(ThemeFile(QStringLiteral("Okaidia"))).contains("$00ABCDEF"));
  // Classic was picked but not changed, so it gets no file and stays built-in.
  EXPECT_FALSE(QFileInfo::exists(ThemeFile(QStringLiteral("Classic"))));
  EXPECT_EQ(OptionsContainer()->DefaultColorTheme(), QStringLiteral("Classic"));
  EXPECT_TRUE(Messages.Messages().empty());
}

// Changes to one theme and then another, and the window cancelled: no theme file is
// written, and the next window shows the themes as they were.
TEST_F(OptionsThemePage, CancelWritesNoThemeFile)
{
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  // Filled in the first window and compared in the second, so it has to live outside both lambdas.
  TColor okaidia = clNone;
  EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    okaidia = page->Rodizizi->Colors()->EditorBackground();
    ChangeBackground(*page, QStringLiteral("$00ABCDEF"));
    Pick(*page, QStringLiteral("Classic"));
    // Two themes now have unsaved changes, one on show and one kept aside; Cancel has to drop
    // both.
    ChangeBackground(*page, QStringLiteral("$00FEDCBA"));
    ClickCancel(AForm);
  }));
  EXPECT_FALSE(QFileInfo::exists(ThemeFile(QStringLiteral("Okaidia"))));
  EXPECT_FALSE(QFileInfo::exists(ThemeFile(QStringLiteral("Classic"))));
  // Picking Classic changed only the window; the option keeps its old value after the cancel.
  EXPECT_EQ(OptionsContainer()->DefaultColorTheme(), QStringLiteral("Okaidia"));
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    EXPECT_EQ(page->ComboBoxTheme->currentText(), QStringLiteral("Okaidia"));
    EXPECT_EQ(page->Rodizizi->Colors()->EditorBackground(), okaidia);
  });
  EXPECT_TRUE(Messages.Messages().empty());
}

// Settings opened from another file name another theme: the preview shows that theme, and
// changes made then are saved as that theme, not as the one shown before.
TEST_F(OptionsThemePage, OpenedSettingsShowTheirThemeInThePreview)
{
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  const QString other = WriteFile(QStringLiteral("other.ini"), "[Options]\nDefaultColorTheme=Classic\n");
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    // Picks Classic once to learn its background, which the preview has to show again after the
    // other settings are opened.
    Pick(*page, QStringLiteral("Classic"));
    const TColor classic = page->Rodizizi->Colors()->EditorBackground();
    Pick(*page, QStringLiteral("Okaidia"));
    // If both themes had the same background, the comparison below would prove nothing.
    ASSERT_NE(page->Rodizizi->Colors()->EditorBackground(), classic);
    AnswerFileDialogs({other});
    QTest::mouseClick(AForm.ButtonOpen(), Qt::LeftButton);
    EXPECT_EQ(page->ComboBoxTheme->currentText(), QStringLiteral("Classic"));
    EXPECT_EQ(page->Rodizizi->Colors()->EditorBackground(), classic);
    ChangeBackground(*page, QStringLiteral("$00ABCDEF"));
    ClickOK(AForm);
  }));
  EXPECT_TRUE(Read(ThemeFile(QStringLiteral("Classic"))).contains("$00ABCDEF"));
  // The change was made after the settings were opened, so it belongs to Classic; a file for
  // Okaidia would mean that the old name was still in use.
  EXPECT_FALSE(QFileInfo::exists(ThemeFile(QStringLiteral("Okaidia"))));
  EXPECT_EQ(OptionsContainer()->DefaultColorTheme(), QStringLiteral("Classic"));
  EXPECT_TRUE(Messages.Messages().empty());
}

// "Save as..." writes the settings with the theme's name to the chosen file; the theme's
// colours are no settings, and a window cancelled afterwards leaves its file unwritten.
TEST_F(OptionsThemePage, SettingsSavedAsAnotherFileAndThenCancelledWriteNoTheme)
{
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  const QString target = FFolder.Path(QStringLiteral("copy.ini"));
  EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    ChangeBackground(*page, QStringLiteral("$00ABCDEF"));
    // The changed theme and the selected one differ here: the copy must name Classic, while the
    // changes belong to Okaidia.
    Pick(*page, QStringLiteral("Classic"));
    AnswerFileDialogs({target});
    QTest::mouseClick(AForm.ButtonSaveAs(), Qt::LeftButton);
    // Saving the settings must not empty the inspector, as the window stays open.
    EXPECT_TRUE(page->ThemeInspector->topLevelItemCount() > 0);
    ClickCancel(AForm);
  }));
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("DefaultColorTheme"), target), QStringLiteral("Classic"));
  EXPECT_FALSE(QFileInfo::exists(ThemeFile(QStringLiteral("Okaidia"))));
  // The choice of Classic went into the copy only; after the cancel the options name Okaidia
  // again.
  EXPECT_EQ(OptionsContainer()->DefaultColorTheme(), QStringLiteral("Okaidia"));
  EXPECT_TRUE(Messages.Messages().empty());
}

TEST_F(OptionsThemePage, BadThemeFilesAndNamesAreReported)
{
  ASSERT_TRUE(QDir().mkpath(GetThemesPath()));
  QFile broken(ThemeFile(QStringLiteral("Broken")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The JSON breaks off where a value should follow, so the file exists and is listed, but cannot
  // be parsed.
  broken.write("{\"Theme\": {\"Colors\": ");
  broken.close();
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    const TColor background = page->Rodizizi->Colors()->EditorBackground();
    const int index = page->ComboBoxTheme->findText(QStringLiteral("Broken"));
    ASSERT_GE(index, 0);
    page->ComboBoxTheme->setCurrentIndex(index);
    emit page->ComboBoxTheme->activated(index);
    ASSERT_EQ(Messages.Messages().size(), 1u);
    EXPECT_TRUE(Messages.Messages()[0].Text.contains(QStringLiteral("JSON parse error on line")))
      << Messages.Messages()[0].Text.toStdString();
    // A theme that fails to load leaves the preview as it was, not half changed.
    EXPECT_EQ(page->Rodizizi->Colors()->EditorBackground(), background);

    // A name the save dialog gives that is no plain name is refused.
    AnswerFileDialogs({GetThemesPath() + QStringLiteral(".hidden.json")});
    QTest::mouseClick(page->ButtonSaveAs, Qt::LeftButton);
    // The messages add up over the test: the parse error is at 0, so the refused name is at 1.
    ASSERT_EQ(Messages.Messages().size(), 2u);
    EXPECT_EQ(Messages.Messages()[1].Text, QStringLiteral("\".hidden\" is no valid theme name."));
    EXPECT_FALSE(QFileInfo::exists(GetThemesPath() + QStringLiteral(".hidden.json")));
  });
}

// The theme file lies on a disk that is full: the small file is held back until it is
// closed, and the failure shows there.
TEST_F(OptionsThemePage, AThemeSavedOntoAFullDiskIsReported)
{
  // Declared first, so that it outlives the window that writes to it.
  const TFullDevice full;
  ASSERT_TRUE(QDir().mkpath(GetThemesPath()));
  // The theme's file name is a link to the full device, so saving Okaidia ends up there.
  ASSERT_TRUE(QFile::link(full.Path(), ThemeFile(QStringLiteral("Okaidia"))));
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    ChangeBackground(*page, QStringLiteral("$00123456"));
    ClickOK(AForm);
  });
  // One failed save gives exactly one message, which has to name the theme file and the reason.
  ASSERT_EQ(Messages.Messages().size(), 1u);
  EXPECT_TRUE(Messages.Messages()[0].Text.contains(QDir::toNativeSeparators(ThemeFile(QStringLiteral("Okaidia")))))
    << Messages.Messages()[0].Text.toStdString();
  EXPECT_TRUE(Messages.Messages()[0].Text.contains(QStringLiteral("No space left on device")))
    << Messages.Messages()[0].Text.toStdString();
  // Saving must not have replaced the device behind the link with a plain file.
  EXPECT_TRUE(full.IsDevice());
}

// A theme file that cannot be written whole, here past the size a file may have, is
// reported and keeps its earlier colours: it was emptied first and left cut short.
TEST_F(OptionsThemePage, AThemeThatCannotBeWrittenWholeKeepsItsFile)
{
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=Okaidia\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    ChangeBackground(*Page(AForm), QStringLiteral("$00123456"));
    ClickOK(AForm);
  }));
  // The first window has saved a good file; its bytes are the measure for everything after the
  // failed save.
  const QByteArray earlier = Read(ThemeFile(QStringLiteral("Okaidia")));
  ASSERT_TRUE(earlier.contains("$00123456"));
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    ChangeBackground(*page, QStringLiteral("$00ABCDEF"));
    // Half the earlier size is too little for a theme of about the same length: for a file of 4000
    // bytes the limit would be 2000. It holds until the end of the lambda.
    const TFileSizeLimit limit(earlier.size() / 2);
    // Called directly, so that the theme is the one thing saved under the limit; a click on OK
    // would write the settings too.
    page->SaveTheme();
  });
  EXPECT_EQ(Read(ThemeFile(QStringLiteral("Okaidia"))), earlier);
  // Hidden files are listed as well, so a temporary file left behind by the failed save would show
  // up here.
  EXPECT_EQ(QDir(GetThemesPath()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("Okaidia.json")});
  ASSERT_EQ(Messages.Messages().size(), 1u);
  EXPECT_TRUE(Messages.Messages()[0].Text.contains(QDir::toNativeSeparators(ThemeFile(QStringLiteral("Okaidia")))))
    << Messages.Messages()[0].Text.toStdString();
}

TEST_F(OptionsThemePage, AThemeNameFromTheSettingsNeverLeavesTheThemesFolder)
{
  // This is where the name "../outside" would lead if it were simply appended to the path of the
  // themes folder.
  const QString outside = FFolder.Path(QStringLiteral("outside.json"));
  Settings(QStringLiteral("[Options]\nDefaultColorTheme=../outside\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    // The name matches no entry, so nothing is selected, yet the colours can still be changed and
    // OK tries to save them.
    EXPECT_EQ(page->ComboBoxTheme->currentIndex(), -1);
    ChangeBackground(*page, QStringLiteral("clRed"));
    ClickOK(AForm);
  }));
  EXPECT_FALSE(QFileInfo::exists(outside));
  ASSERT_EQ(Messages.Messages().size(), 1u);
  // The name is refused with a message, and OK still closes the window with success, as the ASSERT
  // on Run shows.
  EXPECT_EQ(Messages.Messages()[0].Text, QStringLiteral("\"../outside\" is no valid theme name."));
}

TEST_F(OptionsThemePage, AThemesFolderThatCannotBeMadeIsReported)
{
  Settings(QString());
  // A file where the folder should be.
  QFile blocker(GetThemesPath().chopped(1));
  // The path was cut by its final separator, so "x/themes/" becomes the file "x/themes". With that
  // name taken, no folder can be made there.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorThemeFrame* page = Page(AForm);
    AnswerFileDialogs({GetThemesPath() + QStringLiteral("Mine.json")});
    QTest::mouseClick(page->ButtonNew, Qt::LeftButton);
    // The folder is tried before the user is asked for a name, so the prepared answer stays
    // unused.
    EXPECT_TRUE(FRequests.empty());
    ASSERT_EQ(Messages.Messages().size(), 1u);
    EXPECT_FALSE(Messages.Messages()[0].Text.isEmpty());
  });
}
