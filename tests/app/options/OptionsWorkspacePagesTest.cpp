/*
 * Drives the options dialog the way a user would and checks what each workspace, print and
 * formatter page loads, enables and stores. A test seeds the settings text, then Run hands a form
 * to a lambda that shows a page by index, works its controls by object name and ends in OK or
 * Cancel. Afterwards the test reads the settings back through Stored or IniValue. Formatter pages
 * have a second home, the live formatter options object, which FormatterStored reads, so those
 * tests compare both places. Seeding has to come before Run, because the form shows what was
 * stored when it opens.
 */
#include "tests/app/options/OptionsFormFixture.h"
#include "tests/app/options/OptionsPageInput.h"

#include "app/options/Reredure.Frame.Options.Print.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.PageControl.h"

#include <QCheckBox>
#include <QDir>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>

namespace {

using OptionsWorkspacePages = OptionsPageFixture;

// The formatter option's text as the section "SQLFormatter" holds it.
QString FormatterStored(const char* AKey)
{
  // The value comes from the live options object and not from the settings file, so it shows a
  // change that has been applied in memory but not yet written. The search is by attribute name
  // and stops at the first match.
  for (const TIniMember& m : TSQLFormatterOptionsContainer::IniMembers())
    if (m.Attribute.Name() == QLatin1String(AKey))
      return m.Get(SQLFormatterOptionsContainer());
  // ADD_FAILURE does not stop the test. A mistyped key is reported here by name, and the null
  // string returned next makes a comparison with any non-empty value fail too.
  ADD_FAILURE() << "no formatter option " << AKey;
  return QString();
}

} // namespace

// Table test over six pages: each row names a page index, a control, one user action, an option
// key and the text expected in the settings. The page index matters as well as the name, since
// pages 12 and 25 both have a CheckBoxFormatSQL but store it under different keys.
TEST_F(OptionsWorkspacePages, EachControlStoresItsOption)
{
  // A clicked check box flips its default, so an expected "False" means the option starts on.
  // Typing "x" for the commit frequency stores 500, the fallback for text that is no number. Radio
  // buttons store position codes: the file name starts at 2 (header, left), so clicking Footer
  // keeps the left side and gives 0. Clicking CheckBoxDateTimeVisible hides that item, which is
  // code 4.
  const TPageRow rows[] = {
    {12, "CheckBoxAddCommitAfterSection", Click(), "DataPumpAddCommitAfterSection", "False"},
    {12, "CheckBoxCommitFrequency", Click(), "DataPumpCommitFrequency", "True"},
    {12, "SpinEditCommitFrequency", Type("250"), "DataPumpCommitFrequencyValue", "250"},
    {12, "SpinEditCommitFrequency", Type("x"), "DataPumpCommitFrequencyValue", "500"},
    {12, "CheckBoxDisableChecks", Click(), "DataPumpDisableChecks", "False"},
    {12, "CheckBoxDisableForeignKeys", Click(), "DataPumpDisableForeignKeys", "False"},
    {12, "CheckBoxDisableTriggers", Click(), "DataPumpDisableTriggers", "False"},
    {12, "CheckBoxEmptyTables", Click(), "DataPumpEmptyTables", "False"},
    {12, "CheckBoxFormatSQL", Click(), "DataPumpFormatSQL", "True"},
    {12, "CheckBoxIgnoreBLOBs", Click(), "DataPumpIgnoreBLOBs", "False"},
    {12, "CheckBoxSaveToFile", Click(), "DataPumpSaveToFile", "True"},
    {12, "CheckBoxShowMinimap", Click(), "DataPumpShowMinimap", "False"},
    {12, "CheckBoxShowNavigationTree", Click(), "DataPumpShowNavigationTree", "False"},
    {12, "CheckBoxShowSpecialChars", Click(), "DataPumpShowSpecialChars", "True"},
    {12, "CheckBoxShowTableFilter", Click(), "DataPumpShowTableFilter", "True"},
    {12, "CheckBoxShowVerticalScrollBar", Click(), "DataPumpShowVerticalScrollBar", "True"},
    {12, "CheckBoxUpdateSequences", Click(), "DataPumpUpdateSequences", "False"},
    {13, "CheckBoxAutoCommit", Click(), "DBObjectsAutoCommit", "True"},
    {13, "CheckBoxAutoSelect", Click(), "DBObjectsAutoSelect", "True"},
    {13, "CheckBoxFormatSourceSQL", Click(), "DBObjectsFormatSQL", "True"},
    {13, "CheckBoxShowComment", Click(), "ShowObjectComment", "False"},
    {13, "CheckBoxShowCommentAsHint", Click(), "ShowObjectCommentAsHint", "False"},
    {13, "CheckBoxFetchAll", Click(), "DBObjectsFetchAllEnabled", "False"},
    {13, "CheckBoxShowSystemObjects", Click(), "ShowSystemObjects", "True"},
    {13, "ColorComboBoxTitle", Pick("Red"), "SystemObjectColor", "clRed"},
    {13, "ColorComboBoxObject", Pick("None"), "SystemObjectColorObjects", "clNone"},
    {14, "ComboBoxTableTab", Pick("Grants"), "DefaultTableTab", "Grants"},
    {14, "ComboBoxViewTab", Pick("Grants"), "DefaultViewTab", "Grants"},
    {14, "ComboBoxFunction", Pick("Description"), "DefaultFunctionTab", "Description"},
    {14, "ComboBoxProcedure", Pick("Parameters"), "DefaultProcedureTab", "Parameters"},
    {14, "ComboBoxPackage", Pick("Body"), "DefaultPackageTab", "Body"},
    {14, "ComboBoxTrigger", Pick("Dependencies"), "DefaultTriggerTab", "Dependencies"},
    {14, "ComboBoxSequence", Pick("Source"), "DefaultSequenceTab", "Source"},
    {14, "ComboBoxException", Pick("Properties"), "DefaultExceptionTab", "Properties"},
    {14, "ComboBoxDomain", Pick("Source"), "DefaultDomainTab", "Source"},
    {14, "ComboBoxIndex", Pick("Indices"), "DefaultIndexTab", "Indices"},
    {15, "CheckBoxUseColorTheme", Click(), "DocumentUseColorTheme", "True"},
    {15, "CheckBoxShowTitle", Click(), "DocumentShowTitle", "False"},
    {15, "CheckBoxShowDate", Click(), "DocumentShowDate", "False"},
    {15, "CheckBoxShowFilename", Click(), "DocumentShowFilename", "False"},
    {15, "CheckBoxShowTableOfContents", Click(), "DocumentShowTableOfContents", "False"},
    {15, "CheckBoxShowCollations", Click(), "DocumentShowCollations", "False"},
    {15, "CheckBoxShowConstraints", Click(), "DocumentShowConstraints", "False"},
    {15, "CheckBoxShowDomains", Click(), "DocumentShowDomains", "False"},
    {15, "CheckBoxShowExceptions", Click(), "DocumentShowExceptions", "False"},
    {15, "CheckBoxShowFunctions", Click(), "DocumentShowFunctions", "False"},
    {15, "CheckBoxShowIndices", Click(), "DocumentShowIndices", "False"},
    {15, "CheckBoxShowPackages", Click(), "DocumentShowPackages", "False"},
    {15, "CheckBoxShowProcedures", Click(), "DocumentShowProcedures", "False"},
    {15, "CheckBoxShowRoles", Click(), "DocumentShowRoles", "False"},
    {15, "CheckBoxShowSequences", Click(), "DocumentShowSequences", "False"},
    {15, "CheckBoxShowTables", Click(), "DocumentShowTables", "False"},
    {15, "CheckBoxShowTriggers", Click(), "DocumentShowTriggers", "False"},
    {15, "CheckBoxShowUDFs", Click(), "DocumentShowUDFs", "False"},
    {15, "CheckBoxShowViews", Click(), "DocumentShowViews", "False"},
    {16, "CheckBoxWordWrap", Click(), "PrintWordWrapLine", "True"},
    {16, "CheckBoxColors", Click(), "PrintColors", "False"},
    {16, "CheckBoxLineNumbersVisible", Click(), "PrintShowLineNumbers", "True"},
    {16, "SpinEditMarginLeft", Type("25"), "PrintMarginLeft", "25"},
    {16, "SpinEditMarginTop", Type(""), "PrintMarginTop", "0"},
    {16, "SpinEditMarginRight", Type("9"), "PrintMarginRight", "9"},
    {16, "SpinEditMarginBottom", Type("30"), "PrintMarginBottom", "30"},
    {16, "CheckBoxShowHeaderLine", Click(), "PrintShowHeaderLine", "False"},
    {16, "CheckBoxShowFooterLine", Click(), "PrintShowFooterLine", "False"},
    {16, "CheckBoxShowOnlyPageNumber", Click(), "PrintShowOnlyPageNumber", "True"},
    {16, "CheckBoxUseRomanNumerals", Click(), "PrintUseRomanNumbers", "True"},
    {16, "RadioButtonFilenameFooter", Click(), "PrintFilename", "0"},
    {16, "RadioButtonPageNumberLeft", Click(), "PrintPageNumber", "2"},
    {16, "CheckBoxDateTimeVisible", Click(), "PrintDateTime", "4"},
    {16, "RadioButtonPrintedByHeader", Click(), "PrintPrintedBy", "2"},
    {25, "CheckBoxFormatSQL", Click(), "SourceFormatSQL", "True"},
    {25, "CheckBoxSaveToFile", Click(), "SourceSaveToFile", "True"},
    {25, "CheckBoxShowMinimap", Click(), "SourceShowMinimap", "False"},
    {25, "CheckBoxShowNavigationTree", Click(), "SourceShowNavigationTree", "False"},
    {25, "CheckBoxShowObjectFilter", Click(), "SourceShowObjectFilter", "True"},
    {25, "CheckBoxShowSpecialChars", Click(), "SourceShowSpecialChars", "True"},
    {25, "CheckBoxShowVerticalScrollBar", Click(), "SourceShowVerticalScrollBar", "True"},
    {25, "CheckBoxChecks", Click(), "SourceCreateChecks", "False"},
    {25, "CheckBoxCollations", Click(), "SourceCreateCollations", "False"},
    {25, "CheckBoxDomains", Click(), "SourceCreateDomains", "False"},
    {25, "CheckBoxExceptions", Click(), "SourceCreateExceptions", "False"},
    {25, "CheckBoxForeignKeys", Click(), "SourceCreateForeignKeys", "False"},
    {25, "CheckBoxFunctions", Click(), "SourceCreateFunctions", "False"},
    {25, "CheckBoxFunctionGrants", Click(), "SourceCreateFunctionGrants", "False"},
    {25, "CheckBoxPackages", Click(), "SourceCreatePackages", "False"},
    {25, "CheckBoxProcedures", Click(), "SourceCreateProcedures", "False"},
    {25, "CheckBoxProcedureGrants", Click(), "SourceCreateProcedureGrants", "False"},
    {25, "CheckBoxRoles", Click(), "SourceCreateRoles", "False"},
    {25, "CheckBoxSequences", Click(), "SourceCreateSequences", "False"},
    {25, "CheckBoxSequenceAlterValue", Click(), "SourceCreateSequenceAlterValue", "False"},
    {25, "CheckBoxSequenceGrants", Click(), "SourceCreateSequenceGrants", "False"},
    {25, "CheckBoxTables", Click(), "SourceCreateTables", "False"},
    {25, "CheckBoxTableGrants", Click(), "SourceCreateTableGrants", "False"},
    {25, "CheckBoxTriggers", Click(), "SourceCreateTriggers", "False"},
    {25, "CheckBoxViews", Click(), "SourceCreateViews", "False"},
    {25, "CheckBoxViewGrants", Click(), "SourceCreateViewGrants", "False"},
  };
  // No settings text is passed here, so these rows start from the defaults, which is what the
  // expected values are worked out from.
  ExpectStored(rows);
  // "Rows" takes typing while " All" is off.
  const TPageRow fetchRows[] = {
    {13, "SpinEditFetchRows", Type("1000"), "DBObjectsFetchRowsCount", "1000"},
    {13, "SpinEditFetchRows", Type("abc"), "DBObjectsFetchRowsCount", "500"},
    {13, "SpinEditFetchRows", Type(""), "DBObjectsFetchRowsCount", "500"},
  };
  // Fetching all rows is on by default and disables the row count box, so this table needs a
  // preset that turns it off. Both "abc" and an emptied box then fall back to 500, unlike a print
  // margin, where an emptied box stores 0.
  ExpectStored(fetchRows, QStringLiteral("[Options]\nDBObjectsFetchAllEnabled=False\n"));
}

// A formatter page control, what the user does to it, and the formatter option after OK.
TEST_F(OptionsWorkspacePages, FormatterControlsStoreIntoTheFormatterOptions)
{
  // Capitalization is stored as the list index: 0 upper, 1 lower, 2 sentence case, 3 no change,
  // and -1 when nothing is selected. Each row picks a value that differs from the control's
  // default, so a control that stored nothing would be caught. Keywords and parameters default to
  // upper case, the other lists to lower case.
  const TPageRow rows[] = {
    {47, "CheckBoxAlignKeywordsRightInStatements", Click(), "AlignKeywordsRightInStatements", "False"},
    {47, "CheckBoxBreakJoinOnSections", Click(), "BreakJoinOnSections", "True"},
    {47, "CheckBoxExpandJoinOnBooleanExpressions", Click(), "ExpandJoinOnBooleanExpressions", "False"},
    {47, "CheckBoxExpandBetweenConditions", Click(), "ExpandBetweenConditions", "False"},
    {47, "CheckBoxExpandBooleanExpressions", Click(), "ExpandBooleanExpressions", "False"},
    {47, "CheckBoxExpandCaseStatements", Click(), "ExpandCaseStatements", "False"},
    {47, "CheckBoxExpandCommaLists", Click(), "ExpandCommaLists", "False"},
    {47, "CheckBoxTrailingCommas", Click(), "TrailingCommas", "False"},
    {47, "CheckBoxSpaceAfterComma", Click(), "SpaceAfterComma", "True"},
    {47, "CheckBoxExpandGroupByClause", Click(), "ExpandGroupByClause", "True"},
    {47, "CheckBoxExpandInLists", Click(), "ExpandInLists", "True"},
    {47, "CheckBoxExpandInsertStatements", Click(), "ExpandInsertStatements", "True"},
    {47, "CheckBoxExpandOrderByClause", Click(), "ExpandOrderByClause", "True"},
    {48, "ComboBoxColumns", Pick("Upper case"), "CapitalizationColumns", "0"},
    {48, "ComboBoxDomains", Pick("Sentence case"), "CapitalizationDomains", "2"},
    {48, "ComboBoxFunctions", Pick("No change"), "CapitalizationFunctions", "3"},
    {48, "ComboBoxKeywords", Pick("Lower case"), "CapitalizationKeywords", "1"},
    {48, "ComboBoxLabels", Choose(-1), "CapitalizationLabels", "-1"},
    {48, "ComboBoxPackages", Choose(0), "CapitalizationPackages", "0"},
    {48, "ComboBoxParameters", Choose(3), "CapitalizationParameters", "3"},
    {48, "ComboBoxProcedures", Choose(2), "CapitalizationProcedures", "2"},
    {48, "ComboBoxSystemTables", Choose(0), "CapitalizationSystemTables", "0"},
    {48, "ComboBoxTables", Choose(3), "CapitalizationTables", "3"},
    {48, "ComboBoxViews", Choose(2), "CapitalizationViews", "2"},
    {49, "SpinEditIndentLength", Type("4"), "IndentLength", "4"},
    {49, "SpinEditIndentLength", Type("x"), "IndentLength", "2"},
    {49, "SpinEditIndentLength", Type(""), "IndentLength", "2"},
    {49, "CheckBoxUseTab", Click(), "IndentUseTab", "True"},
    {49, "CheckBoxRightPadColumnNames", Click(), "RightPadColumnNames", "False"},
  };
  // Every row gets its own settings and its own form, so no row sees what an earlier one stored.
  for (const TPageRow& row : rows)
  {
    SCOPED_TRACE(row.Control);
    // The seeded 6 is neither the default nor any expected value. Typing "x" or emptying the box
    // must give 2, which shows that bad input falls back to the default and not to the value that
    // was loaded.
    Settings(QStringLiteral("[SQLFormatter]\nIndentLength=6\n"));
    // Run returns true when the form is confirmed with OK. The ASSERT ends the whole test on the
    // first row that is not confirmed, since the stored values would mean nothing after that.
    ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
      AForm.ShowPage(row.Page, false);
      Apply(AForm, row.Control, row.Input);
      ClickOK(AForm);
    }));
    // First the options object in memory, then the settings file: OK has to update both, and
    // either one could be right while the other is stale.
    EXPECT_EQ(FormatterStored(row.Key), row.Value);
    // The window itself writes the formatter's section on OK.
    EXPECT_EQ(IniValue(QStringLiteral("SQLFormatter"), QLatin1String(row.Key)), row.Value);
  }
}

// Pins the defaults that the formatter pages show. The expected values in
// FormatterControlsStoreIntoTheFormatterOptions rest on these, so a changed default has to be
// followed in both tests.
TEST_F(OptionsWorkspacePages, FormatterPagesShowTheDefaultsWithoutTheirSection)
{
  Settings(QString());
  // The lambda never clicks OK, so the form ends unconfirmed and the result of Run is not needed.
  // The check after it relies on this.
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(47, false);
    for (const char* name : {"CheckBoxAlignKeywordsRightInStatements", "CheckBoxExpandJoinOnBooleanExpressions",
                             "CheckBoxExpandBetweenConditions", "CheckBoxExpandBooleanExpressions",
                             "CheckBoxExpandCaseStatements", "CheckBoxExpandCommaLists", "CheckBoxTrailingCommas"})
      EXPECT_TRUE(Control<QCheckBox>(AForm, name)->isChecked()) << name;
    // These six start off and the seven above start on, which together cover the thirteen check
    // boxes of page 47.
    for (const char* name : {"CheckBoxBreakJoinOnSections", "CheckBoxSpaceAfterComma", "CheckBoxExpandGroupByClause",
                             "CheckBoxExpandInLists", "CheckBoxExpandInsertStatements", "CheckBoxExpandOrderByClause"})
      EXPECT_FALSE(Control<QCheckBox>(AForm, name)->isChecked()) << name;
    AForm.ShowPage(48, false);
    for (const char* name : {"ComboBoxColumns", "ComboBoxDomains", "ComboBoxFunctions", "ComboBoxKeywords", "ComboBoxLabels",
                             "ComboBoxPackages", "ComboBoxParameters", "ComboBoxProcedures", "ComboBoxSystemTables",
                             "ComboBoxTables", "ComboBoxViews"})
    {
      // Keywords and parameters are the two lists whose default is upper case; they are told apart
      // by control name.
      const bool upper = QLatin1String(name) == QLatin1String("ComboBoxKeywords") ||
                         QLatin1String(name) == QLatin1String("ComboBoxParameters");
      auto* box = Control<QComboBox>(AForm, name);
      // The four entries match the stored codes 0 to 3, so adding or reordering entries would
      // change what existing settings mean.
      EXPECT_EQ(box->count(), 4) << name;
      EXPECT_EQ(box->currentText(), upper ? QStringLiteral("Upper case") : QStringLiteral("Lower case")) << name;
    }
    AForm.ShowPage(49, false);
    // The text of a spin box includes any prefix or suffix, so this also shows that the number
    // stands alone.
    EXPECT_EQ(Control<QSpinBox>(AForm, "SpinEditIndentLength")->text(), QStringLiteral("2"));
    EXPECT_FALSE(Control<QCheckBox>(AForm, "CheckBoxUseTab")->isChecked());
    EXPECT_TRUE(Control<QCheckBox>(AForm, "CheckBoxRightPadColumnNames")->isChecked());
  });
  // Cancel writes nothing of the formatter.
  EXPECT_EQ(IniValue(QStringLiteral("SQLFormatter"), QStringLiteral("IndentLength")), QStringLiteral("<none>"));
}

// "Save as..." stores the pages into the formatter's options; Cancel must not leave
// them there, as they were never confirmed.
TEST_F(OptionsWorkspacePages, FormatterValuesSavedElsewhereAreGoneAfterCancel)
{
  // An indent of 3 differs from the default 2. The check after Cancel can therefore tell going
  // back to the stored value from a mere reset to defaults.
  Settings(QStringLiteral("[SQLFormatter]\nIndentLength=3\nExpandInLists=False\n"));
  const QString other = FFolder.Path(QStringLiteral("other.ini"));
  // The answer must be in place before the button is clicked, because the file dialog is opened by
  // that click.
  AnswerFileDialogs({other});
  // Cancel makes Run return false, even though a save to another file took place while the form
  // was open.
  EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(47, false);
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxExpandInLists"));
    AForm.ShowPage(49, false);
    Apply(AForm, "SpinEditIndentLength", Type("8"));
    QTest::mouseClick(AForm.ButtonSaveAs(), Qt::LeftButton);
    // Proves that saving elsewhere really changed the live options to 8. Without this step the
    // checks after Cancel would pass even if nothing had ever been applied.
    EXPECT_EQ(FormatterStored("IndentLength"), QStringLiteral("8"));
    ClickCancel(AForm);
  }));
  // The indent went 3, 8 and back to 3, and the check box went from False through a click back to
  // False.
  EXPECT_EQ(FormatterStored("IndentLength"), QStringLiteral("3"));
  EXPECT_EQ(FormatterStored("ExpandInLists"), QStringLiteral("False"));
  // A second form is opened without seeding again, so it shows what the first one left behind: its
  // controls must load the restored values too.
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(47, false);
    EXPECT_FALSE(Control<QCheckBox>(AForm, "CheckBoxExpandInLists")->isChecked());
    AForm.ShowPage(49, false);
    EXPECT_EQ(Control<QSpinBox>(AForm, "SpinEditIndentLength")->text(), QStringLiteral("3"));
  });
}

// Checks the choices of each default tab list, and that a stored tab name missing from its list
// leaves the box without a selection.
TEST_F(OptionsWorkspacePages, DefaultsListsHoldTheirTabsAndAnUnknownValueStoresNothing)
{
  // "Nonesuch" is in none of the lists. The table tab has no entry here, so the same run also
  // covers a key that is absent and loads its default.
  Settings(QStringLiteral("[Options]\nDefaultTriggerTab=Nonesuch\n"));
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(14, false);
    // Joins the entries in list order, so one comparison covers their wording, number and
    // sequence.
    const auto items = [&](const char* AName) {
      QStringList texts;
      auto* box = Control<QComboBox>(AForm, AName);
      for (int i = 0; i < box->count(); ++i)
        texts << box->itemText(i);
      return texts.join(QLatin1Char(','));
    };
    EXPECT_EQ(items("ComboBoxTableTab"), QStringLiteral("Columns,Constraints,Indices,Triggers,Data,Dependencies,Source,Grants"));
    EXPECT_EQ(items("ComboBoxViewTab"), QStringLiteral("Columns,Triggers,Data,Dependencies,Source,Grants"));
    EXPECT_EQ(items("ComboBoxFunction"), QStringLiteral("Parameters,Description,Dependencies,Source,Grants"));
    EXPECT_EQ(items("ComboBoxProcedure"), QStringLiteral("Parameters,Description,Dependencies,Source,Grants"));
    EXPECT_EQ(items("ComboBoxPackage"), QStringLiteral("Header,Body,Description,Dependencies,Source,Grants"));
    // These four kinds of object share one list of tabs.
    for (const char* name : {"ComboBoxTrigger", "ComboBoxSequence", "ComboBoxException", "ComboBoxDomain"})
      EXPECT_EQ(items(name), QStringLiteral("Properties,Dependencies,Source")) << name;
    EXPECT_EQ(items("ComboBoxIndex"), QStringLiteral("Indices,Source"));
    // Index -1 is Qt's value for no selection: the unknown name is not replaced by the first entry
    // or by a default.
    EXPECT_EQ(Control<QComboBox>(AForm, "ComboBoxTrigger")->currentIndex(), -1);
    EXPECT_EQ(Control<QComboBox>(AForm, "ComboBoxTableTab")->currentText(), QStringLiteral("Data"));
    ClickOK(AForm);
  }));
  // OK writes the text of the empty selection, so "Nonesuch" does not survive. A null QString
  // compares equal to an empty one, so this does not tell the two apart. The table tab next to it
  // is written with its default "Data".
  EXPECT_EQ(Stored("DefaultTriggerTab"), QString());
  EXPECT_EQ(Stored("DefaultTableTab"), QStringLiteral("Data"));
}

// Each switch, clicked, sets the controls that depend on it; their values stay stored.
TEST_F(OptionsWorkspacePages, SwitchesDisableTheirControlsWhichStillStore)
{
  Settings(QString());
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(13, false);
    auto* rows = Control<QSpinBox>(AForm, "SpinEditFetchRows");
    // Fetching all rows starts on, so the count is disabled from the moment the page is shown,
    // before any click. The two clicks below then test both directions.
    EXPECT_FALSE(rows->isEnabled());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxFetchAll"));
    EXPECT_TRUE(rows->isEnabled());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxFetchAll"));
    EXPECT_FALSE(rows->isEnabled());

    AForm.ShowPage(25, false);
    auto* alter = Control<QCheckBox>(AForm, "CheckBoxSequenceAlterValue");
    auto* grants = Control<QCheckBox>(AForm, "CheckBoxSequenceGrants");
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxSequences"));
    EXPECT_FALSE(alter->isEnabled());
    EXPECT_FALSE(grants->isEnabled());
    // Switching sequences off disables the dependent boxes but must not uncheck them; their own
    // choices come back when the switch is turned on again.
    EXPECT_TRUE(alter->isChecked() && grants->isChecked());
    for (const char* kind : {"Functions", "Procedures", "Tables", "Views"})
    {
      // The dependent's name uses the singular, so the last letter is dropped: "Functions" gives
      // CheckBoxFunctionGrants, while the switch itself is CheckBoxFunctions. The temporary byte
      // array lives until the end of the full expression, so its pointer is valid during the
      // lookup but must not be kept.
      auto* dependent = Control<QCheckBox>(AForm, (QByteArray("CheckBox") + QByteArray(kind).chopped(1) + "Grants").constData());
      ClickBox(Control<QCheckBox>(AForm, (QByteArray("CheckBox") + kind).constData()));
      EXPECT_FALSE(dependent->isEnabled()) << kind;
    }

    AForm.ShowPage(15, false);
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxShowTitle"));
    EXPECT_FALSE(Control<QCheckBox>(AForm, "CheckBoxShowDate")->isEnabled());
    EXPECT_FALSE(Control<QCheckBox>(AForm, "CheckBoxShowFilename")->isEnabled());
    ClickOK(AForm);
  }));
  // Only the switch itself turns False. Its disabled dependents are stored as True, so OK saves
  // the checked state whether or not a control is enabled.
  EXPECT_EQ(Stored("SourceCreateSequences"), QStringLiteral("False"));
  EXPECT_EQ(Stored("SourceCreateSequenceAlterValue"), QStringLiteral("True"));
  EXPECT_EQ(Stored("SourceCreateSequenceGrants"), QStringLiteral("True"));
  EXPECT_EQ(Stored("DocumentShowTitle"), QStringLiteral("False"));
  EXPECT_EQ(Stored("DocumentShowDate"), QStringLiteral("True"));
  EXPECT_EQ(Stored("DocumentShowFilename"), QStringLiteral("True"));
}

// A stored position code, what the user does on the file name's controls, what they
// show before, and the code OK stores.
TEST_F(OptionsWorkspacePages, PrintPositionCodes)
{
  struct TCase
  {
    QString Code;
    // Object name of the control to click, or null to confirm the page untouched, which tests that
    // loading and storing agree.
    const char* Click;
    bool Visible;
    // Captions of the checked buttons, vertical choice first, joined by a comma; empty when the
    // item is hidden, as then no button is checked.
    const char* Checked;
    QString Stored;
  };
  // Codes 0 to 3 add 2 for the header and 1 for the right side, and 4 means not printed. Clicking
  // Header on code 1 (footer, right) keeps the right side and gives 2 + 1 = 3. Making a hidden
  // item visible also gives 3, which is not the default of 2 that a code out of range gets.
  const TCase cases[] = {
    {"4", nullptr, false, "", "4"},
    {"4", "CheckBoxFilenameVisible", false, "", "3"},
    {"0", nullptr, true, "Footer,Left", "0"},
    {"1", nullptr, true, "Footer,Right", "1"},
    {"2", nullptr, true, "Header,Left", "2"},
    {"3", nullptr, true, "Header,Right", "3"},
    {"1", "RadioButtonFilenameHeader", true, "Footer,Right", "3"},
    {"3", "CheckBoxFilenameVisible", true, "Header,Right", "4"},
    // Codes no item can have load as the item's default.
    {"7", nullptr, true, "Header,Left", "2"},
    {"-1", nullptr, true, "Header,Left", "2"},
  };
  for (const TCase& c : cases)
  {
    // The null test is needed because appending a null pointer to a std::string is undefined.
    SCOPED_TRACE(c.Code.toStdString() + (c.Click ? std::string(" ") + c.Click : std::string()));
    Settings(QStringLiteral("[Options]\nPrintFilename=%1\n").arg(c.Code));
    ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
      AForm.ShowPage(16, false);
      auto* page = OptionsPrintFrame(&AForm);
      EXPECT_EQ(page->Filename.Visible->isChecked(), c.Visible);
      QStringList checked;
      // The order of this list fixes the order of the captions in TCase::Checked: header or
      // footer, then left or right.
      for (auto* button : {page->Filename.Header, page->Filename.Footer, page->Filename.Left, page->Filename.Right})
        if (button->isChecked())
          checked << button->text().trimmed();
      EXPECT_EQ(checked.join(QLatin1Char(',')), QLatin1String(c.Checked));
      // The position controls follow the visible box: a hidden item cannot be moved.
      EXPECT_EQ(page->Filename.VerticalAlignment->isEnabled(), c.Visible);
      EXPECT_EQ(page->Filename.Right->isEnabled(), c.Visible);
      // Brings the second tab to the front before the click. The reads above only ask for state
      // and do not need it.
      page->PageControl->setCurrentIndex(1);
      if (c.Click)
        Apply(AForm, c.Click, Click());
      ClickOK(AForm);
    }));
    EXPECT_EQ(Stored("PrintFilename"), c.Stored);
  }
}

// An emptied margin, a text that is no number and a step below the lowest value are three
// different cases with different results, checked in one run.
TEST_F(OptionsWorkspacePages, PrintMarginsEmptiedOrNoNumber)
{
  Settings(QString());
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(16, false);
    Apply(AForm, "SpinEditMarginLeft", Type(""));
    // A text the box would not take from the keys, as a pasted one arrives.
    Control<QSpinBox>(AForm, "SpinEditMarginTop")->findChild<QLineEdit*>()->setText(QStringLiteral("abc"));
    // Stepping down from 1 stays at 1, so 0 cannot be reached with the arrows, although an emptied
    // box stores it.
    auto* right = Control<QSpinBox>(AForm, "SpinEditMarginRight");
    right->setValue(1);
    right->stepDown();
    EXPECT_EQ(right->value(), 1);
    ClickOK(AForm);
  }));
  // Emptied gives 0, "abc" gives 1, and the step held at 1 stores 1. The bottom margin was not
  // touched and keeps its default of 18.
  EXPECT_EQ(Stored("PrintMarginLeft"), QStringLiteral("0"));
  EXPECT_EQ(Stored("PrintMarginTop"), QStringLiteral("1"));
  EXPECT_EQ(Stored("PrintMarginRight"), QStringLiteral("1"));
  EXPECT_EQ(Stored("PrintMarginBottom"), QStringLiteral("18"));
}

// Checks which print controls follow the line number box and the page number's visible box. The
// form is not confirmed, so nothing stored is looked at.
TEST_F(OptionsWorkspacePages, PrintLineNumbersAndPageNumberSwitches)
{
  // Code 4 hides the page number, so its dependent controls start disabled and one click has to
  // enable them.
  Settings(QStringLiteral("[Options]\nPrintPageNumber=4\n"));
  Run([&](TOptionsForm& AForm) {
    AForm.ShowPage(16, false);
    auto* inMargin = Control<QCheckBox>(AForm, "CheckBoxLineNumbersInMargin");
    // Line numbers are off by default, so the choice to put them in the margin is not available
    // yet.
    EXPECT_FALSE(inMargin->isEnabled());
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxLineNumbersVisible"));
    EXPECT_TRUE(inMargin->isEnabled());
    auto* page = OptionsPrintFrame(&AForm);
    page->PageControl->setCurrentIndex(1);
    EXPECT_FALSE(page->CheckBoxShowOnlyPageNumber->isEnabled());
    EXPECT_FALSE(page->CheckBoxUseRomanNumerals->isEnabled());
    EXPECT_FALSE(page->PageNumber.Alignment->isEnabled());
    ClickBox(page->PageNumber.Visible);
    EXPECT_TRUE(page->CheckBoxShowOnlyPageNumber->isEnabled());
    EXPECT_TRUE(page->CheckBoxUseRomanNumerals->isEnabled());
    EXPECT_TRUE(page->PageNumber.Alignment->isEnabled());
    // The button is checked as well as its alignment control, to show that enabling reaches the
    // single choices.
    EXPECT_TRUE(page->PageNumber.Left->isEnabled());
  });
}

// Pictures of the pages for a person to look at, in reredure-options under the
// temporary folder.
TEST_F(OptionsWorkspacePages, RendersThePages)
{
  const QString folder = QDir::temp().filePath(QStringLiteral("reredure-options"));
  QDir().mkpath(folder);
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    // A fixed size keeps pictures from different runs comparable.
    AForm.resize(751, 658);
    for (int index : {12, 13, 14, 15, 16, 25, 47, 48, 49})
    {
      AForm.ShowPage(index, false);
      // The print page has two tabs, so it gives two pictures: the first tab is saved here under
      // its own name, and the second goes through the common path below as page-16.png.
      if (index == 16)
      {
        AForm.grab().toImage().save(QDir(folder).filePath(QStringLiteral("page-16-options.png")));
        OptionsPrintFrame(&AForm)->PageControl->setCurrentIndex(1);
      }
      // Lets pending layout and paint events run, so the picture shows the page in its settled
      // state.
      QCoreApplication::processEvents();
      const QString path = QDir(folder).filePath(QStringLiteral("page-%1.png").arg(index, 2, 10, QLatin1Char('0')));
      // The only check made here is that the picture could be written. EXPECT lets the remaining
      // pages be rendered even if one fails.
      EXPECT_TRUE(AForm.grab().toImage().save(path)) << path.toStdString();
    }
  });
}
