/*
 * Drives the modal options window with clicks and key presses and checks its tree, its pages, OK
 * and Cancel, Open and Save as, and the search pop-up. A test usually writes the settings file
 * with Settings, then hands Run a lambda that acts while the window is open. Results are captured
 * by reference and compared once Run has returned, when the window has already stored or undone
 * its changes. A lambda that leaves the window open gets it cancelled by Run, so a plain Run also
 * exercises the Cancel path. The options containers and the settings folder outlive a single Run,
 * so a second Run in the same test starts from what the first one left.
 */
#include "tests/app/options/OptionsFormFixture.h"

#include "app/options/Reredure.Form.Options.Search.h"
#include "app/options/Reredure.Frame.Options.Application.h"
#include "app/options/Reredure.Frame.Options.CSVFiles.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using OptionsForm_ = OptionsFormFixture;

// Climbs from the entry to its root and puts each parent's text in front: "Fonts" becomes
// "Theme/Fonts" and then "SQL Editor/Theme/Fonts". A null item gives an empty path.
QString Path(const QTreeWidgetItem* AItem)
{
  QString path;
  for (; AItem; AItem = AItem->parent())
    path = path.isEmpty() ? AItem->text(0) : AItem->text(0) + QLatin1Char('/') + path;
  return path;
}

// Call it while the window is open: isVisible is also false for a page whose window is hidden, so
// after Run the list would be empty whatever page was chosen.
QList<TMyOptionsBaseFrame*> VisiblePages(TOptionsForm& AForm)
{
  QList<TMyOptionsBaseFrame*> pages;
  for (TMyOptionsBaseFrame* page : AForm.ScrollBox()->Pages())
    if (page->isVisible())
      pages.append(page);
  return pages;
}

// Searches the whole tree, entries under collapsed parents included. A path that is not found
// fails the test and answers null, so the caller has to check the result before using it.
QTreeWidgetItem* Node(TOptionsForm& AForm, const QString& APath)
{
  for (QTreeWidgetItemIterator it(AForm.VirtualDrawTreeOptions()); *it; ++it)
    if (Path(*it) == APath)
      return *it;
  ADD_FAILURE() << "no tree entry " << APath.toStdString();
  return nullptr;
}

// Selects an entry with a real mouse click, so the tree's own click handling is what switches the
// page.
void ClickNode(TOptionsForm& AForm, const QString& APath)
{
  QTreeWidget* tree = AForm.VirtualDrawTreeOptions();
  QTreeWidgetItem* node = Node(AForm, APath);
  // Leaves this helper alone when the entry is missing; the calling lambda runs on with the
  // failure recorded.
  ASSERT_NE(node, nullptr);
  // An entry below a collapsed parent has no row on the screen and so no rectangle to click; all
  // its ancestors have to be open first.
  for (QTreeWidgetItem* parent = node->parent(); parent; parent = parent->parent())
    parent->setExpanded(true);
  // The scroll has to come before the rectangle is read: visualItemRect answers viewport
  // coordinates, which move with the scroll position, and a click outside the visible part would
  // miss the entry.
  tree->scrollToItem(node);
  QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, tree->visualItemRect(node).center());
}

// A page that counts its hooks.
class TCountingPage : public TMyOptionsBaseFrame
{
public:
  using TMyOptionsBaseFrame::TMyOptionsBaseFrame;
  void InitControlsHook() override { ++Init; }
  void LoadOptionsHook() override { ++Load; }
  void UpdateControlsHook() override { ++Update; }
  // The log entries carry the object name, so one shared list shows the order of calls across
  // several pages.
  void StoreOptionsHook() override { Log->append(QStringLiteral("store ") + objectName()); }
  void CancelOptionsHook() override { Log->append(QStringLiteral("cancel ") + objectName()); }
  void RefreshData() override { Log->append(QStringLiteral("refresh ") + objectName()); }
  bool ValidateInput() override
  {
    // Logged before the answer is given, so a page that refuses still shows up in the log.
    Log->append(QStringLiteral("validate ") + objectName());
    return Valid;
  }
  int Init = 0;
  int Load = 0;
  int Update = 0;
  // Set to false to make this page refuse OK.
  bool Valid = true;
  // Has to be set before the window validates or closes, since the hooks use it unchecked. The
  // tests point it at a list declared outside Run, which is still there to compare after the
  // window is gone.
  QStringList* Log = nullptr;
};

} // namespace

// Walks all entries and checks that the index of each equals its position in the walk, 0 to 49.
// The sampled paths then tie some of those numbers to captions; other tests use them, such as 9
// and 45.
TEST_F(OptionsForm_, TheTreeHoldsEveryEntryInTableOrderUnderItsParent)
{
  Settings(QString());
  QStringList paths;
  QList<int> indexes;
  Run([&](TOptionsForm& AForm) {
    for (QTreeWidgetItemIterator it(AForm.VirtualDrawTreeOptions()); *it; ++it)
    {
      paths.append(Path(*it));
      // Drawn at the screen's pixels at 150 %, not stretched from 18 × 16.
      EXPECT_EQ((*it)->icon(0).pixmap(QSize(18, 16), 1.5).size(), QSize(27, 24)) << Path(*it).toStdString();
      // SelectedNode follows the tree's current item, so the entry is made current before its
      // index is read.
      AForm.VirtualDrawTreeOptions()->setCurrentItem(*it);
      indexes.append(AForm.SelectedNode()->Index);
    }
  });
  // Fatal, because the loop and the samples below index both lists up to 49.
  ASSERT_EQ(paths.size(), 50);
  for (int i = 0; i < 50; ++i)
    EXPECT_EQ(indexes[i], i);
  EXPECT_EQ(paths[0], QStringLiteral("Application"));
  EXPECT_EQ(paths[2], QStringLiteral("BLOB Editor/PDF View"));
  EXPECT_EQ(paths[11], QStringLiteral("Data grids/Import"));
  EXPECT_EQ(paths[29], QStringLiteral("SQL Editor/Completion proposal/Snippets"));
  EXPECT_EQ(paths[45], QStringLiteral("SQL Editor/Theme/Fonts"));
  EXPECT_EQ(paths[49], QStringLiteral("SQL Formatter/Indentation"));
}

// Opens the window once for each stored index and checks the caption, the number of shown pages
// and the index written back on closing. Entry 1 is a heading without a page of its own, so
// nothing is shown. An index beyond the last entry, here 60, gives the caption of the first entry
// but no page, and 0 is written back.
TEST_F(OptionsForm_, TheStoredIndexChoosesThePageAndTheCaption)
{
  const struct
  {
    // -1 leaves the key out of the settings file altogether, which is the case of a first start.
    int Stored;
    QString Caption;
    int Pages; // shown pages, -1 not checked
    QString StoredAfter;
  } cases[] = {
    {-1, QStringLiteral("Options  >  Application"), 1, QStringLiteral("0")},
    {1, QStringLiteral("Options  >  BLOB Editor"), 0, QStringLiteral("1")},
    {45, QStringLiteral("Options  >  SQL Editor  >  Theme  >  Fonts"), -1, QStringLiteral("45")},
    {9, QStringLiteral("Options  >  Data grids  >  Display format"), 1, QStringLiteral("9")},
    {60, QStringLiteral("Options  >  Application"), 0, QStringLiteral("0")},
  };
  for (const auto& c : cases)
  {
    SCOPED_TRACE(c.Stored);
    Settings(c.Stored < 0 ? QString() : QStringLiteral("[Options]\nOptionsSelectedIndex=%1\n").arg(c.Stored));
    QString caption;
    // Starts at a value that no row expects, so an action that did not run cannot pass for a
    // window with 0 pages.
    int visible = -1;
    Run([&](TOptionsForm& AForm) {
      caption = AForm.windowTitle();
      visible = int(VisiblePages(AForm).size());
    });
    EXPECT_EQ(caption, c.Caption);
    if (c.Pages >= 0)
    {
      EXPECT_EQ(visible, c.Pages);
    }
    // Run cancels the window here, so this also shows that the selected index is written without
    // OK.
    EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex")), c.StoredAfter);
  }
}

TEST_F(OptionsForm_, WithoutTheSettingsFileInUseTheWindowOpensOnTheFirstPageAndKeepsNoIndex)
{
  Settings(QStringLiteral("[Options]\nOptionsSelectedIndex=5\n"));
  // Switched off after Settings has put the 5 into the file. The window must neither read that 5
  // nor overwrite it.
  StartupSettings().UseIniFile = false;
  QString caption;
  Run([&](TOptionsForm& AForm) {
    caption = AForm.windowTitle();
    // Moves the selection away from the first page, so a write on closing would change the 5 in
    // the file.
    AForm.ShowPage(9, false);
  });
  // Set back before the checks, which do not end the test early, so the flag is not left switched
  // off.
  StartupSettings().UseIniFile = true;
  EXPECT_EQ(caption, QStringLiteral("Options  >  Application"));
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex")), QStringLiteral("5"));
}

// Follows the number of created pages: 1 on opening, 2 after CSV Files, still 2 after going back
// and forth, 3 after the arrow key reaches Data grids.
TEST_F(OptionsForm_, PagesAreMadeOnDemandOnceEachAndShownOneAtATime)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    // A fatal failure inside the lambda leaves the lambda only; Run then cancels the window, so
    // the test does not hang in the modal loop.
    ASSERT_EQ(AForm.ScrollBox()->Pages().size(), 1);
    ClickNode(AForm, QStringLiteral("CSV Files"));
    EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Options  >  CSV Files"));
    ASSERT_EQ(AForm.ScrollBox()->Pages().size(), 2);
    // Pages lists the pages in the order they were made, so the one just opened is at index 1.
    EXPECT_EQ(VisiblePages(AForm), QList<TMyOptionsBaseFrame*>{AForm.ScrollBox()->Pages()[1]});
    ClickNode(AForm, QStringLiteral("Application"));
    ClickNode(AForm, QStringLiteral("CSV Files"));
    EXPECT_EQ(AForm.ScrollBox()->Pages().size(), 2);
    // The arrow keys switch pages too, on the key's release.
    AForm.VirtualDrawTreeOptions()->setFocus();
    QTest::keyClick(AForm.VirtualDrawTreeOptions(), Qt::Key_Down);
    EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Options  >  Data grids"));
    EXPECT_EQ(AForm.ScrollBox()->Pages().size(), 3);
    // A heading without a page hides the page shown before it instead of leaving it on screen.
    ClickNode(AForm, QStringLiteral("BLOB Editor"));
    EXPECT_TRUE(VisiblePages(AForm).isEmpty());
  });
}

// Page a is shown, hidden and shown again, and the totals after both shows are one Init, two Load
// and two Update. Page b is never shown, yet it is validated, stored or cancelled like a: being
// created is enough.
TEST_F(OptionsForm_, AFirstShowLoadsTwiceAndTheResultDecidesStoreOrCancel)
{
  Settings(QString());
  for (const bool confirm : {true, false})
  {
    QStringList log;
    int init = 0, load = 0, update = 0;
    const bool result = Run([&](TOptionsForm& AForm) {
      auto* a = TMyOptionsBaseFrame::Create<TCountingPage>(&AForm);
      a->setObjectName(QStringLiteral("a"));
      a->Log = &log;
      auto* b = TMyOptionsBaseFrame::Create<TCountingPage>(&AForm);
      b->setObjectName(QStringLiteral("b"));
      b->Log = &log;
      a->ShowFrame();
      a->HideFrame();
      a->ShowFrame();
      // The counters are copied out while the window is open, because the pages do not outlive it.
      init = a->Init;
      load = a->Load;
      update = a->Update;
      if (confirm)
        ClickOK(AForm);
      else
        ClickCancel(AForm);
    });
    EXPECT_EQ(result, confirm);
    EXPECT_EQ(init, 1);
    EXPECT_EQ(load, 2);
    EXPECT_EQ(update, 2);
    // OK validates every page before it stores the first one, so a late refusal cannot leave
    // earlier pages stored. Cancel likewise refreshes all pages before it calls the first cancel
    // hook.
    if (confirm)
      EXPECT_EQ(log, QStringList({"validate a", "validate b", "store a", "store b"}));
    else
      EXPECT_EQ(log, QStringList({"refresh a", "refresh b", "cancel a", "cancel b"}));
  }
}

// Page a refuses, so b is not asked and nothing is stored. The refresh and cancel entries in the
// log come from Run, which cancels the window that OK left open.
TEST_F(OptionsForm_, OKStaysOpenAtTheFirstPageThatRefusesAndAsksNoFurther)
{
  Settings(QString());
  QStringList log;
  bool stillOpen = false;
  const bool result = Run([&](TOptionsForm& AForm) {
    auto* a = TMyOptionsBaseFrame::Create<TCountingPage>(&AForm);
    a->setObjectName(QStringLiteral("a"));
    a->Log = &log;
    a->Valid = false;
    auto* b = TMyOptionsBaseFrame::Create<TCountingPage>(&AForm);
    b->setObjectName(QStringLiteral("b"));
    b->Log = &log;
    ClickOK(AForm);
    // Has to be read inside the action, since Run closes the window right after it.
    stillOpen = AForm.isVisible();
  });
  EXPECT_TRUE(stillOpen);
  EXPECT_FALSE(result);
  EXPECT_EQ(log, QStringList({"validate a", "refresh a", "refresh b", "cancel a", "cancel b"}));
}

TEST_F(OptionsForm_, OKStoresTheCreatedPagesAndWritesTheFormatterSection)
{
  Settings(QStringLiteral("[Options]\nStayOnTop=False\nIconBlend=222\n[SQLFormatter]\nIndentLength=4\n"));
  const bool result = Run([&](TOptionsForm& AForm) {
    // The file says False, so the box starts unchecked and one click turns the option on.
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxStayOnTop"));
    ClickOK(AForm);
  });
  ASSERT_TRUE(result);
  EXPECT_TRUE(OptionsContainer()->StayOnTop());
  // The window writes only the formatter's section; the caller writes the options.
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("StayOnTop")), QStringLiteral("False"));
  EXPECT_EQ(IniValue(QStringLiteral("SQLFormatter"), QStringLiteral("IndentLength")), QStringLiteral("4"));
  // This key was not in the file above; the window writes the formatter's section with its
  // defaults, not just the keys it read.
  EXPECT_EQ(IniValue(QStringLiteral("SQLFormatter"), QStringLiteral("ExpandCommaLists")), QStringLiteral("True"));
  OptionsContainer()->WriteIniFile();
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("StayOnTop")), QStringLiteral("True"));
}

// Memory and file are made to differ on purpose: the indent length is 7 in memory and 3 in the
// file, and the separator is not in the file at all. A Cancel that simply read the file again
// would lose these values, so the checks tell restoring from rereading.
TEST_F(OptionsForm_, CancelKeepsTheOptionsInForceBeforeTheWindowOpenedAndLeavesTheFileAlone)
{
  Settings(QStringLiteral("[Options]\nStayOnTop=False\nSQLEditorFetchAllEnabled=False\n[SQLFormatter]\nIndentLength=3\n"));
  // Has to come before SetIndentLength below, as reading the file afterwards would put the 3 back.
  SQLFormatterOptionsContainer()->ReadIniFile();
  // In force but not in the file: toggled elsewhere in the program, or kept after a
  // save that the settings folder refused.
  OptionsContainer()->SetCSVSeparator(QLatin1Char('|'));
  OptionsContainer()->SetSQLEditorFetchAllEnabled(true);
  TSnippetRecord snippet;
  snippet.Keyword = QStringLiteral("sel");
  OptionsContainer()->SnippetList()->push_back(snippet);
  SQLFormatterOptionsContainer()->SetIndentLength(7);
  const QString other = WriteFile(QStringLiteral("other.ini"), "[Options]\nCSVSeparator=,\nSQLEditorFetchAllEnabled=False\n");
  // The second pass also opens another settings file before cancelling, so Cancel has to undo a
  // whole replaced set of options and not just edited controls.
  for (const bool open : {false, true})
  {
    SCOPED_TRACE(open);
    AnswerFileDialogs({other});
    int indentShown = 0;
    const bool result = Run([&](TOptionsForm& AForm) {
      AForm.ShowPage(0, false);
      ClickBox(Control<QCheckBox>(AForm, "CheckBoxStayOnTop"));
      AForm.ShowPage(49, false);
      // Read before the edit: 7 shows that the page was filled from the options in memory, not
      // from the file.
      indentShown = Control<QSpinBox>(AForm, "SpinEditIndentLength")->value();
      Control<QSpinBox>(AForm, "SpinEditIndentLength")->setValue(5);
      if (open)
        QTest::mouseClick(AForm.ButtonOpen(), Qt::LeftButton);
      ClickCancel(AForm);
    });
    EXPECT_FALSE(result);
    EXPECT_EQ(indentShown, 7);
    const TOptionsContainer& options = *OptionsContainer();
    EXPECT_FALSE(options.StayOnTop());
    EXPECT_EQ(options.CSVSeparator(), QLatin1Char('|'));
    EXPECT_TRUE(options.SQLEditorFetchAllEnabled());
    // Exactly one entry: the snippet is neither lost nor added twice by the restore. Fatal,
    // because front needs an entry.
    ASSERT_EQ(options.SnippetList()->size(), 1u);
    EXPECT_EQ(options.SnippetList()->front().Keyword, QStringLiteral("sel"));
    EXPECT_EQ(SQLFormatterOptionsContainer()->IndentLength(), 7);
  }
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("StayOnTop")), QStringLiteral("False"));
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("CSVSeparator")), QStringLiteral("<none>"));
  EXPECT_EQ(IniValue(QStringLiteral("SQLFormatter"), QStringLiteral("IndentLength")), QStringLiteral("3"));
  // The snippet lives in memory only, so Cancel must not have written a snippets file either.
  EXPECT_FALSE(QFile::exists(GetSettingsFileName(sfkSnippets)));
}

// The first Run closes maximised and must leave the size keys out, while the selected page 3 is
// still stored. The second Run closes at a normal size and stores 700 by 600.
TEST_F(OptionsForm_, AMaximisedWindowStoresNoGeometryButTheSelectedPage)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    AForm.setWindowState(Qt::WindowMaximized);
    ClickNode(AForm, QStringLiteral("Connection"));
  });
  EXPECT_EQ(IniValue(QStringLiteral("OptionsSize"), QStringLiteral("Width")), QStringLiteral("<none>"));
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex")), QStringLiteral("3"));

  Run([&](TOptionsForm& AForm) { AForm.resize(700, 600); });
  EXPECT_EQ(IniValue(QStringLiteral("OptionsSize"), QStringLiteral("Width")), QStringLiteral("700"));
  EXPECT_EQ(IniValue(QStringLiteral("OptionsSize"), QStringLiteral("Height")), QStringLiteral("600"));
  // Only its presence is checked, since the width depends on the layout.
  EXPECT_NE(IniValue(QStringLiteral("OptionsSize"), QStringLiteral("TreeWidth")), QStringLiteral("<none>"));
}

TEST_F(OptionsForm_, OpenReplacesTheOptionsAndCancelBringsTheStoredOnesBack)
{
  Settings(QStringLiteral("[Options]\nStayOnTop=False\nCSVSeparator=;\n"));
  const QString other = WriteFile(QStringLiteral("other.ini"), "[Options]\nStayOnTop=True\nCSVSeparator=|\n");
  // Cancel comes first, because it leaves the options at their stored values for the second pass;
  // OK would leave those of the other file in force.
  for (const bool confirm : {false, true})
  {
    SCOPED_TRACE(confirm);
    AnswerFileDialogs({other});
    bool shown = false;
    QString separator;
    const bool result = Run([&](TOptionsForm& AForm) {
      // Both pages are created before Open is clicked, so the checks below show that existing
      // controls are refilled from the opened file.
      AForm.ShowPage(0, false);
      AForm.ShowPage(5, false);
      QTest::mouseClick(AForm.ButtonOpen(), Qt::LeftButton);
      shown = Control<QCheckBox>(AForm, "CheckBoxStayOnTop")->isChecked();
      separator = Control<QLineEdit>(AForm, "EditSeparator")->text();
      AForm.ShowPage(confirm ? 0 : 5, false);
      if (confirm)
        ClickOK(AForm);
    });
    EXPECT_EQ(result, confirm);
    EXPECT_TRUE(shown);
    EXPECT_EQ(separator, QStringLiteral("|"));
    // The opened file turns the option on and the settings file has it off, so the expected value
    // equals confirm.
    EXPECT_EQ(OptionsContainer()->StayOnTop(), confirm);
    EXPECT_EQ(OptionsContainer()->CSVSeparator(), confirm ? QLatin1Char('|') : QLatin1Char(';'));
  }
  ASSERT_FALSE(FRequests.empty());
  // The dialog starts at the settings file in use. FRequests collects the requests of both passes,
  // and the first one is looked at.
  EXPECT_EQ(FRequests[0].FileName, FFolder.IniFile());
  EXPECT_EQ(FRequests[0].Filter, QStringLiteral("INI Files (*.ini)|*.ini"));
}

TEST_F(OptionsForm_, OpenRefusesAFileThatIsNoSettingsFileAndChangesNothing)
{
  Settings(QStringLiteral("[Options]\nStayOnTop=True\n"));
  const struct
  {
    const char* Name;
    // A byte array rather than a C string, since the last file has a NUL in the middle, where a C
    // string would end.
    QByteArray Bytes;
    const char* Reason;
  } files[] = {
    {"notes.ini", "[Other]\nStayOnTop=False\n", "has no section \"Options\""},
    {"broken.ini", "[Options]\nStayOnTop=False\nName=\xff\xfe\xc3\n", ""},
    {"nul.ini", QByteArray("[Options]\nStayOnTop=False\n") + '\0' + QByteArray("rest\n"), "NUL"},
  };
  for (const auto& f : files)
  {
    SCOPED_TRACE(f.Name);
    const QString path = WriteFile(QLatin1String(f.Name), f.Bytes);
    AnswerFileDialogs({path});
    TMessageCapture messages;
    Run([&](TOptionsForm& AForm) {
      QTest::mouseClick(AForm.ButtonOpen(), Qt::LeftButton);
      // Each of the files sets StayOnTop to False, so a file that was taken over in part before
      // being refused would uncheck the box.
      EXPECT_TRUE(Control<QCheckBox>(AForm, "CheckBoxStayOnTop")->isChecked());
      ClickOK(AForm);
    });
    EXPECT_TRUE(messages.OnlyText().contains(QLatin1String(f.Reason))) << messages.OnlyText().toStdString();
    EXPECT_TRUE(OptionsContainer()->StayOnTop());
  }
  // The file dialog cancelled: nothing happens.
  AnswerFileDialogs({QString()});
  // The null name makes the fixture's handler answer as not accepted. The window has to stay
  // usable, so OK still succeeds.
  EXPECT_TRUE(Run([&](TOptionsForm& AForm) {
    QTest::mouseClick(AForm.ButtonOpen(), Qt::LeftButton);
    ClickOK(AForm);
  }));
  EXPECT_TRUE(OptionsContainer()->StayOnTop());
}

// The copy is made from three sources: the edited but unconfirmed StayOnTop, the connection
// section as it stands in the settings file, and the formatter's indent length. The old content of
// the target has to disappear.
TEST_F(OptionsForm_, SaveAsWritesACompleteSettingsFileReadableByItsOwnerOnly)
{
  Settings(QStringLiteral("[Options]\nStayOnTop=False\n[Connection1]\nPassword=scrambled\n[SQLFormatter]\nIndentLength=3\n"));
  const QString target = WriteFile(QStringLiteral("copy.ini"), "[Old]\nKey=1\n");
  // The target starts readable by group and others, so the check below proves that saving narrows
  // the rights of an existing file instead of keeping them.
  QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                  QFileDevice::ReadOther);
  AnswerFileDialogs({target});
  const bool result = Run([&](TOptionsForm& AForm) {
    ClickBox(Control<QCheckBox>(AForm, "CheckBoxStayOnTop"));
    QTest::mouseClick(AForm.ButtonSaveAs(), Qt::LeftButton);
    ClickCancel(AForm);
  });
  EXPECT_FALSE(result);
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("StayOnTop"), target), QStringLiteral("True"));
  EXPECT_EQ(IniValue(QStringLiteral("Connection1"), QStringLiteral("Password"), target), QStringLiteral("scrambled"));
  EXPECT_EQ(IniValue(QStringLiteral("SQLFormatter"), QStringLiteral("IndentLength"), target), QStringLiteral("3"));
  EXPECT_EQ(IniValue(QStringLiteral("Old"), QStringLiteral("Key"), target), QStringLiteral("<none>"));
  // Qt reports the rights of the current user next to those of the owner on Unix; they are masked
  // out so that the comparison covers owner, group and others.
  EXPECT_EQ(QFile::permissions(target) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
            QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  // Cancel afterwards: the settings file and the options keep the stored values.
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("StayOnTop")), QStringLiteral("False"));
  EXPECT_FALSE(OptionsContainer()->StayOnTop());
}

TEST_F(OptionsForm_, SaveAsWithoutASettingsFileReportsTheErrorAndWritesNothing)
{
  // Settings is not called here, so the folder holds no settings file and the options are read
  // without one.
  OptionsContainer()->ReadIniFile();
  const QString target = FFolder.Path(QStringLiteral("copy.ini"));
  AnswerFileDialogs({target});
  TMessageCapture messages;
  Run([&](TOptionsForm& AForm) { QTest::mouseClick(AForm.ButtonSaveAs(), Qt::LeftButton); });
  EXPECT_TRUE(messages.OnlyText().startsWith(QStringLiteral("Cannot open file"))) << messages.OnlyText().toStdString();
  EXPECT_FALSE(QFile::exists(target));
}

// The 9 is set inside the action, after the window has opened, so it counts as an edit and Cancel
// goes back to 3. A value set before Run would be one in force and would be kept.
TEST_F(OptionsForm_, CancelAfterSaveAsReadsTheFormatterSettingsBack)
{
  Settings(QStringLiteral("[Options]\n[SQLFormatter]\nIndentLength=3\n"));
  AnswerFileDialogs({FFolder.Path(QStringLiteral("copy.ini"))});
  Run([&](TOptionsForm& AForm) {
    // What a formatter page posts into the formatter's settings.
    SQLFormatterOptionsContainer()->SetIndentLength(9);
    QTest::mouseClick(AForm.ButtonSaveAs(), Qt::LeftButton);
    ClickCancel(AForm);
  });
  EXPECT_EQ(SQLFormatterOptionsContainer()->IndentLength(), 3);
}

TEST_F(OptionsForm_, TheSearchPopupFindsAnOptionAndOpensItsPage)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    EXPECT_FALSE(AForm.EditSearch()->isVisibleTo(&AForm));
    TOptionsSearchForm* popup = AForm.SearchForm();
    EXPECT_TRUE(popup->SearchList().empty());
    // Replaces the search entries with a fixed list, so the match counts do not depend on the real
    // pages. The 5 is the tree index of CSV Files.
    popup->SearchList() = {
      {QStringLiteral("Application"), QStringLiteral("CheckBoxStayOnTop"), 0, 0, QStringLiteral("Stay on top")},
      {QStringLiteral("CSV Files"), QStringLiteral("EditSeparator"), 5, 5, QStringLiteral("Separator")},
      {QStringLiteral("CSV Files"), QStringLiteral("EditQuote"), 5, 5, QStringLiteral("Quote")},
    };
    // Checks that typing starts the delay timer, then stops it and calls its handler directly, so
    // the test need not wait and the search does not run a second time.
    const auto search = [&](const QString& AText) {
      AForm.EditSearch()->setText(AText);
      EXPECT_TRUE(AForm.TimerSearch()->isActive());
      AForm.TimerSearch()->stop();
      AForm.TimerSearchTimer();
    };
    search(QStringLiteral("   "));
    EXPECT_FALSE(popup->isVisible());
    search(QStringLiteral("nothing"));
    EXPECT_FALSE(popup->isVisible());
    // Upper-case A to Z match either case; the page caption matches too.
    search(QStringLiteral("CSV"));
    // Both entries match through their page caption, as neither "Separator" nor "Quote" contains
    // the text.
    EXPECT_EQ(popup->FilterList().size(), 2u);
    search(QStringLiteral("SEPAR"));
    ASSERT_TRUE(popup->isVisible());
    QList<QPushButton*> buttons;
    // Result buttons are told from other buttons in the panel by their index property.
    for (QPushButton* button : popup->PanelItems()->findChildren<QPushButton*>())
      if (button->property(OptionsSearchIndexProperty).isValid())
        buttons.append(button);
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral(" Separator"));
    // The pop-up opens above the search box: its bottom edge may not lie below the top of the box,
    // both in screen coordinates.
    EXPECT_LE(popup->geometry().bottom(), AForm.EditSearch()->mapToGlobal(QPoint(0, 0)).y());
    // One click has to hide the pop-up, empty the box, open page 5 and put the focus on the
    // control named in the entry.
    QTest::mouseClick(buttons[0], Qt::LeftButton);
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(AForm.EditSearch()->text().isEmpty());
    EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Options  >  CSV Files"));
    QWidget* separator = Control<QLineEdit>(AForm, "EditSeparator");
    EXPECT_EQ(AForm.focusWidget(), separator);
    // Escape closes the pop-up and empties the box; the window stays open.
    search(QStringLiteral("quote"));
    EXPECT_TRUE(popup->isVisible());
    auto* closeSearch = AForm.findChild<QAction*>(QStringLiteral("ActionCloseSearch"));
    ASSERT_NE(closeSearch, nullptr);
    EXPECT_EQ(closeSearch->shortcut(), QKeySequence(Qt::Key_Escape));
    // The action is triggered directly; its shortcut was checked just above, so no key press has
    // to reach the window.
    closeSearch->trigger();
    EXPECT_FALSE(popup->isVisible());
    EXPECT_TRUE(AForm.EditSearch()->text().isEmpty());
    EXPECT_TRUE(AForm.isVisible());
  });
}

// Searches typed in other cases than the entries, in Latin and other scripts, find them,
// and a result opens its page with its tree entry selected, also above the current one.
TEST_F(OptionsForm_, TheSearchMatchesAnyCaseAndSelectsTheFoundPageInTheTree)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    TOptionsSearchForm* popup = AForm.SearchForm();
    popup->SearchList() = {
      {QStringLiteral("Application"), QStringLiteral("CheckBoxStayOnTop"), 0, 0, QStringLiteral("Stay on top")},
      {QStringLiteral("CSV Files"), QStringLiteral("EditSeparator"), 5, 5, QStringLiteral("Trennzeichen für Übergaben")},
      {QStringLiteral("CSV Files"), QStringLiteral("EditQuote"), 5, 5, QStringLiteral("Кавычки")},
      {QStringLiteral("Theme"), QStringLiteral("ComboBoxTheme"), 44, 44, QStringLiteral("Θέμα")},
    };
    const struct
    {
      const char* Text;
      int Matches;
    } cases[] = {
      {"stay ON top", 1}, {"ÜBERGABEN", 1}, {"übergaben", 1}, {"КАВЫЧКИ", 1}, {"кавычки", 1}, {"ΘΈΜΑ", 1}, {"csv files", 2},
    };
    for (const auto& c : cases)
    {
      AForm.EditSearch()->setText(QString::fromUtf8(c.Text));
      AForm.TimerSearchTimer();
      EXPECT_EQ(popup->FilterList().size(), std::size_t(c.Matches)) << c.Text;
    }
    // SearchResultClick takes its target from the properties of the object it is given, so a plain
    // QObject carrying the index can replace a result button.
    const auto openResult = [&](int AIndex) {
      QObject button;
      button.setProperty(OptionsSearchIndexProperty, AIndex);
      button.setProperty(OptionsSearchControlProperty, QString());
      AForm.SearchResultClick(&button);
    };
    // Opens 44 first so that 5 is a move upwards in the tree, where the selection has to follow
    // just as it does downwards.
    openResult(44);
    EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Options  >  SQL Editor  >  Theme"));
    openResult(5);
    ASSERT_TRUE(AForm.SelectedNode());
    EXPECT_EQ(AForm.SelectedNode()->Index, 5);
    EXPECT_EQ(AForm.windowTitle(), QStringLiteral("Options  >  CSV Files"));
    ASSERT_EQ(VisiblePages(AForm).size(), 1);
    EXPECT_EQ(VisiblePages(AForm)[0], OptionsCSVFilesFrame(&AForm));
  });
  EXPECT_EQ(IniValue(QStringLiteral("Options"), QStringLiteral("OptionsSelectedIndex")), QStringLiteral("5"));
}

TEST_F(OptionsForm_, AnotherWindowMakesNewPages)
{
  Settings(QString());
  // QPointer turns null when its object is destroyed, so the check after Run proves that the page
  // went away with its window and cannot be reused by the next one.
  QPointer<TMyOptionsBaseFrame> first;
  Run([&](TOptionsForm& AForm) { first = OptionsApplicationFrame(&AForm); });
  EXPECT_TRUE(first.isNull());
  Run([&](TOptionsForm& AForm) {
    EXPECT_EQ(OptionsApplicationFrame(&AForm)->OwnerForm(), &AForm);
    EXPECT_EQ(AForm.ScrollBox()->Pages().size(), 1);
  });
}

TEST_F(OptionsForm_, SetControlFocusReachesDirectChildrenOnly)
{
  Settings(QString());
  Run([&](TOptionsForm& AForm) {
    // Gives the focus a known place, so that a name without a control can be seen to leave it
    // unchanged.
    AForm.ButtonOK()->setFocus();
    TMyOptionsBaseFrame* page = OptionsCSVFilesFrame(&AForm);
    AForm.ShowPage(5, false);
    page->SetControlFocus(QStringLiteral("NoSuchControl"));
    // focusWidget answers the child that last took the focus within the window, so the check does
    // not need the window to be the active one.
    EXPECT_EQ(AForm.focusWidget(), AForm.ButtonOK());
    page->SetControlFocus(QStringLiteral("EditQuote"));
    EXPECT_EQ(AForm.focusWidget(), Control<QLineEdit>(AForm, "EditQuote"));
    // The radio buttons of the scaling group sit inside a group box.
    AForm.ShowPage(0, false);
    // The button exists on the page but is no direct child of it, so the call finds nothing and
    // the focus stays on EditQuote from the step before.
    OptionsApplicationFrame(&AForm)->SetControlFocus(QStringLiteral("RadioButtonAuto"));
    EXPECT_EQ(AForm.focusWidget(), Control<QLineEdit>(AForm, "EditQuote"));
  });
}
