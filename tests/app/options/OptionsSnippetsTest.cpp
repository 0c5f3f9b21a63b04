/*
 * Drives the snippets page of the options window and its edit dialog through their widgets, and
 * checks the tree, the dialog fields and the stored list. A test first prepares the options with
 * SetSnippets or Settings, then opens the window with Run, or the dialog alone with EditSnippet.
 * The dialog is modal and blocks the call that opens it, so OnDialog has to queue its work before
 * that call. Where the stored list matters, ClickOK or ClickCancel ends the window, and
 * OptionsContainer is read after Run has returned.
 */
#include "tests/app/options/OptionsFormFixture.h"

#include "app/options/Reredure.Dialog.Snippet.Edit.h"
#include "app/options/Reredure.Frame.Options.Editor.CompletionProposal.Snippets.h"
#include "app/options/Reredure.Options.ShortCuts.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/SpinEdit.h"
#include "rodizizi/control/Rodizizi.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QPushButton>
#include <QTreeWidget>

#include <functional>

namespace {

// Builds a record whose text follows from its keyword, so a mixed-up record shows in its text too:
// keyword "x" gives the lines "SELECT x" and "FROM RDB$DATABASE". An empty group name makes a
// snippet without a group.
TSnippetRecord Snippet(const QString& AGroup, const QString& AKeyword, const QString& ADescription = QString())
{
  TSnippetRecord record;
  record.GroupName = AGroup;
  record.Keyword = AKeyword;
  record.Description = ADescription;
  record.Snippet = {QStringLiteral("SELECT ") + AKeyword, QStringLiteral("FROM RDB$DATABASE")};
  return record;
}

// The snippets page on a list of snippets in the options.
class OptionsSnippets : public OptionsFormFixture
{
protected:
  // Replaces the list in memory and writes it to the file as well. Without the write, a cancelled
  // window would read back a file that lacks these records.
  void SetSnippets(const std::vector<TSnippetRecord>& ARecords)
  {
    Settings(QString());
    // A failed ASSERT leaves only this helper; the calling test goes on.
    ASSERT_NE(OptionsContainer()->SnippetList(), nullptr);
    OptionsContainer()->SnippetList()->assign(ARecords.begin(), ARecords.end());
    // The window reads the files again when it is cancelled.
    OptionsContainer()->WriteSnippets();
  }
  // Brings the page up by its number and returns the frame that belongs to the given form, so the
  // result is valid only as long as that window.
  static TOptionsEditorCompletionProposalSnippetsFrame* Page(TOptionsForm& AForm)
  {
    AForm.ShowPage(29, false);
    return OptionsEditorCompletionProposalSnippetsFrame(&AForm);
  }
  // The tree as "caption" lines, children indented by two blanks.
  static QStringList TreeLines(const QTreeWidget& ATree)
  {
    QStringList lines;
    // The iterator walks depth first, so children follow their group directly. It takes a
    // non-const pointer, hence the cast; nothing is changed here.
    for (QTreeWidgetItemIterator it(const_cast<QTreeWidget*>(&ATree)); *it; ++it)
      lines.append(((*it)->parent() ? QStringLiteral("  ") : QString()) + (*it)->text(0));
    return lines;
  }
  // Looks through both levels for an exact, case-sensitive caption in column 0. With duplicate
  // captions the first one found wins, and with none the result is null, which callers that
  // dereference it must rule out.
  static QTreeWidgetItem* Find(QTreeWidget& ATree, const QString& ACaption)
  {
    const QList<QTreeWidgetItem*> found = ATree.findItems(ACaption, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }
  // Runs AAction on the snippet dialog the next action opens.
  static void OnDialog(std::function<void(TSnippetEditDialog&)> AAction)
  {
    // A zero timer fires once events are processed again, which is inside the event loop of the
    // modal dialog. The action is copied into the lambda because OnDialog has returned by then.
    QTimer::singleShot(0, [AAction] {
      auto* dialog = dynamic_cast<TSnippetEditDialog*>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      AAction(*dialog);
      // A dialog left open, for instance after a failed ASSERT in the action, would block the test
      // for good, so it is cancelled here.
      if (dialog->isVisible())
        dialog->done(mrCancel);
    });
  }

  // Catches the messages shown during a test, so that a test can compare their text.
  TMessageCapture Messages;
};

} // namespace

TEST_F(OptionsSnippets, UngroupedSnippetsComeFirstAndGroupsByCharacterCode)
{
  // The input is out of order on purpose: groups are mixed with ungrouped records, and "x" stands
  // before "w" in group "a".
  SetSnippets({Snippet("a", "x"), Snippet("", "z"), Snippet("B", "y"), Snippet("", "c"), Snippet("a", "w")});
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorCompletionProposalSnippetsFrame* page = Page(AForm);
    // "B" has code 66 and "a" has 97, so "B" comes first; an order that ignores case would put "a"
    // before it. Within a group the keywords are sorted too, "w" before "x".
    EXPECT_EQ(TreeLines(*page->VirtualDrawTree), QStringList({"c", "z", "B", "  y", "a", "  w", "  x"}));
    EXPECT_EQ(page->VirtualDrawTree->currentItem()->text(0), QStringLiteral("c"));
    // The ungrouped snippets add no empty name to the groups.
    EXPECT_EQ(page->GroupNames(), QStringList({"B", "a"}));
    EXPECT_TRUE(page->ActionEdit->isEnabled());
    page->VirtualDrawTree->setCurrentItem(Find(*page->VirtualDrawTree, QStringLiteral("B")));
    // A group line stands for no record, so there is nothing that Edit or Delete could act on.
    EXPECT_FALSE(page->ActionEdit->isEnabled());
    EXPECT_FALSE(page->ActionDelete->isEnabled());
  });
}

TEST_F(OptionsSnippets, DeletingTheLastSnippetOfAGroupRemovesTheGroup)
{
  SetSnippets({Snippet("a", "x"), Snippet("B", "y"), Snippet("", "c")});
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorCompletionProposalSnippetsFrame* page = Page(AForm);
    QTreeWidget& tree = *page->VirtualDrawTree;
    tree.setCurrentItem(Find(tree, QStringLiteral("y")));
    page->ActionDelete->trigger();
    // "y" was the only child of "B", so the group line has to go with it.
    EXPECT_EQ(TreeLines(tree), QStringList({"c", "a", "  x"}));
    // The rest keeps working: Edit on the renumbered snippet changes the right record.
    tree.setCurrentItem(Find(tree, QStringLiteral("x")));
    OnDialog([](TSnippetEditDialog& ADialog) {
      EXPECT_EQ(ADialog.EditKeyword->text(), QStringLiteral("x"));
      ADialog.EditDescription->setText(QStringLiteral("renamed"));
      // ButtonFind is the button that accepts the dialog: it stores the fields and closes the
      // window if the keyword is valid.
      QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
    });
    page->ActionEdit->trigger();
    EXPECT_EQ(Find(tree, QStringLiteral("x"))->text(1), QStringLiteral("renamed"));
    tree.setCurrentItem(Find(tree, QStringLiteral("c")));
    // Among the records as given, "c" stands behind the deleted "y", so its index drops from 2 to
    // 1. A tree item that still held the old index would miss it.
    page->ActionDelete->trigger();
    EXPECT_EQ(TreeLines(tree), QStringList({"a", "  x"}));
    ClickOK(AForm);
  }));
  const TSnippetList& list = *OptionsContainer()->SnippetList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].Keyword, QStringLiteral("x"));
  EXPECT_EQ(list[0].Description, QStringLiteral("renamed"));
  // Only the description was edited; the text of the snippet has to come through the dialog
  // unchanged.
  EXPECT_EQ(list[0].Snippet, QStringList({"SELECT x", "FROM RDB$DATABASE"}));
}

TEST_F(OptionsSnippets, ANewSnippetNeedsAKeywordAndStoresItsDefaults)
{
  SetSnippets({});
  ASSERT_TRUE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorCompletionProposalSnippetsFrame* page = Page(AForm);
    EXPECT_EQ(page->VirtualDrawTree->topLevelItemCount(), 0);
    OnDialog([&](TSnippetEditDialog& ADialog) {
      // The boxes are found by type, so the object name is added to a failure to tell which one is
      // wrong.
      for (TSpinEdit* edit : ADialog.findChildren<TSpinEdit*>())
        EXPECT_EQ(edit->text(), QStringLiteral("1")) << edit->objectName().toStdString();
      // Six boxes are a column and a row for each of three positions: cursor, selection start and
      // selection end. The count also keeps the loop above from passing on no boxes at all.
      EXPECT_EQ(ADialog.findChildren<TSpinEdit*>().size(), 6);
      // No entry is selected, which is stored as -1 below; the placeholder tells the user what
      // that means.
      EXPECT_EQ(ADialog.ComboBoxExecuteWith->currentIndex(), -1);
      EXPECT_EQ(ADialog.ComboBoxExecuteWith->placeholderText(), QStringLiteral("Show only in list"));
      // The entries run from 0 to 111. The empty one at 0 stands for no shortcut and is stored as
      // 0.
      ASSERT_EQ(ADialog.ComboBoxShortcut->count(), 112);
      EXPECT_EQ(ADialog.ComboBoxShortcut->itemText(0), QString());
      EXPECT_EQ(ADialog.ComboBoxShortcut->itemText(111), QStringLiteral("Shift+Ins"));
      // Blanks alone count as no keyword: the click shows the message and the dialog stays open
      // for another try.
      QTest::keyClicks(ADialog.EditKeyword, QStringLiteral("   "));
      QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
      EXPECT_TRUE(ADialog.isVisible());
      EXPECT_EQ(Messages.OnlyText(), QStringLiteral("Enter keyword"));
      ADialog.EditKeyword->setText(QStringLiteral("sel"));
      // The CRLF separates the lines and must not end up in them: the record holds "SELECT *" and
      // "FROM T".
      ADialog.Rodizizi->SetText(QStringLiteral("SELECT *\r\nFROM T"));
      const QString folder = QDir::temp().filePath(QStringLiteral("reredure-options"));
      QDir().mkpath(folder);
      // Leaves a picture of the dialog in the temporary folder, and fails the test if it cannot be
      // written.
      EXPECT_TRUE(ADialog.grab().save(QDir(folder).filePath(QStringLiteral("snippet-dialog.png"))));
      QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
      EXPECT_FALSE(ADialog.isVisible());
    });
    page->ActionAdd->trigger();
    EXPECT_EQ(TreeLines(*page->VirtualDrawTree), QStringList({"sel"}));
    ClickOK(AForm);
  }));
  const TSnippetList& list = *OptionsContainer()->SnippetList();
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].ExecuteWith, -1);
  // The position boxes were not touched, so their initial 1 is stored for column and row alike.
  EXPECT_EQ(list[0].Position, (TRodiziziViewPosition{1, 1}));
  EXPECT_EQ(list[0].SelectionFrom, (TRodiziziViewPosition{1, 1}));
  EXPECT_EQ(list[0].SelectionTo, (TRodiziziViewPosition{1, 1}));
  EXPECT_EQ(list[0].ShortCut, 0);
  EXPECT_EQ(list[0].Snippet, QStringList({"SELECT *", "FROM T"}));
}

TEST_F(OptionsSnippets, TheDialogLoadsAndStoresEveryField)
{
  // EditSnippet is called directly in this test, so neither the options window nor the stored list
  // takes part.
  Settings(QString());
  TSnippetRecord record = Snippet("Queries", "sel", "Select all");
  record.ExecuteWith = 1;
  record.ShortCut = TextToShortCut(QStringLiteral("Ctrl+Alt+Q"));
  record.SelectionActive = true;
  // The column comes first: {3, 2} is column 3 in row 2. The end {7, 2} therefore shows 7 in its
  // column box.
  record.SelectionFrom = {3, 2};
  record.SelectionTo = {7, 2};
  OnDialog([](TSnippetEditDialog& ADialog) {
    EXPECT_EQ(ADialog.ComboBoxGroupName->currentText(), QStringLiteral("Queries"));
    EXPECT_EQ(ADialog.ComboBoxExecuteWith->currentText(), QStringLiteral("Space"));
    EXPECT_EQ(ADialog.ComboBoxShortcut->currentText(), QStringLiteral("Ctrl+Alt+Q"));
    EXPECT_TRUE(ADialog.CheckBoxSelectionActive->isChecked());
    EXPECT_EQ(ADialog.SpinEditSelectionToColumn->value(), 7);
    // The selection is active, so the boxes of the cursor position are disabled until its own box
    // is checked.
    EXPECT_FALSE(ADialog.SpinEditCursorPositionRow->isEnabled());
    // The two " Active" boxes exclude each other.
    QTest::mouseClick(ADialog.CheckBoxCursorPositionActive, Qt::LeftButton, {},
                      QPoint(6, ADialog.CheckBoxCursorPositionActive->height() / 2));
    EXPECT_FALSE(ADialog.CheckBoxSelectionActive->isChecked());
    EXPECT_TRUE(ADialog.SpinEditCursorPositionRow->isEnabled());
    EXPECT_FALSE(ADialog.SpinEditSelectionFromRow->isEnabled());
    ADialog.SpinEditCursorPositionColumn->setValue(5);
    ADialog.ComboBoxShortcut->setCurrentIndex(0);
    // The group box also takes a name that is not among the groups handed to EditSnippet.
    ADialog.ComboBoxGroupName->setEditText(QStringLiteral("New group"));
    QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
  });
  ASSERT_TRUE(EditSnippet(record, {QStringLiteral("Other"), QStringLiteral("Queries")}));
  EXPECT_FALSE(record.SelectionActive);
  EXPECT_TRUE(record.PositionActive);
  // Column 5 was set in the dialog, while the row box still held 1.
  EXPECT_EQ(record.Position, (TRodiziziViewPosition{5, 1}));
  EXPECT_EQ(record.ShortCut, 0);
  EXPECT_EQ(record.GroupName, QStringLiteral("New group"));
  EXPECT_EQ(record.ExecuteWith, 1);

  // Cancel leaves the record as it was.
  const TSnippetRecord before = record;
  OnDialog([](TSnippetEditDialog& ADialog) {
    ADialog.EditKeyword->setText(QStringLiteral("changed"));
    QTest::mouseClick(ADialog.ButtonCancel, Qt::LeftButton);
  });
  // False tells the caller that the dialog was cancelled; the keyword typed before that must not
  // reach the record.
  EXPECT_FALSE(EditSnippet(record, {}));
  EXPECT_EQ(record.Keyword, before.Keyword);
}

// A snippet renamed, or cloned, to the keyword of another stays the selected one, so that
// the next Edit or Delete acts on it and not on the other.
TEST_F(OptionsSnippets, AnEditedSnippetStaysSelectedBesideOneOfTheSameKeyword)
{
  SetSnippets({Snippet("", "abc", "renamed"), Snippet("", "sel", "other"), Snippet("", "zzz", "last")});
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorCompletionProposalSnippetsFrame* page = Page(AForm);
    QTreeWidget& tree = *page->VirtualDrawTree;
    // Reads column 1, the description, because in the end all the captions are "sel" and could not
    // tell the snippets apart.
    const auto selectedDescription = [&tree] { return tree.currentItem() ? tree.currentItem()->text(1) : QString(); };
    const struct
    {
      const char* Description;
      QAction* Action;
      const char* NewDescription;
    } cases[] = {{"renamed", page->ActionEdit, "renamed"}, {"last", page->ActionEdit, "last"},
                 {"other", page->ActionClone, "clone"}};
    // The cases build on each other in one tree: two edits give three snippets named "sel", and
    // the clone makes a fourth.
    for (const auto& c : cases)
    {
      // The last argument searches column 1. If nothing is found, value(0) is null, no item is
      // current and the ASSERT below stops the test.
      tree.setCurrentItem(tree.findItems(QLatin1String(c.Description), Qt::MatchExactly | Qt::MatchRecursive, 1).value(0));
      ASSERT_EQ(selectedDescription(), QLatin1String(c.Description));
      // Capturing the case by reference works because trigger returns only after the dialog has
      // closed, within the same pass of the loop.
      OnDialog([&c](TSnippetEditDialog& ADialog) {
        ADialog.EditKeyword->setText(QStringLiteral("sel"));
        ADialog.EditDescription->setText(QLatin1String(c.NewDescription));
        QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
      });
      c.Action->trigger();
      EXPECT_EQ(selectedDescription(), QLatin1String(c.NewDescription)) << c.NewDescription;
    }
    // Delete takes the selected one: the clone.
    page->ActionDelete->trigger();
    QStringList descriptions;
    for (int i = 0; i < tree.topLevelItemCount(); ++i)
      descriptions.append(tree.topLevelItem(i)->text(1));
    // The order among equal keywords is left open, so the descriptions are sorted before they are
    // compared.
    descriptions.sort();
    EXPECT_EQ(descriptions, QStringList({"last", "other", "renamed"}));
  });
}

// Typing into the shortcut box picks one of its entries: a shortcut that the list does not
// hold would be shown empty, and dropped, the next time the snippet is edited.
TEST_F(OptionsSnippets, TheShortcutAndExecuteWithBoxesTakeOnlyTheirEntries)
{
  Settings(QString());
  TSnippetRecord record = Snippet("", "sel");
  OnDialog([](TSnippetEditDialog& ADialog) {
    EXPECT_FALSE(ADialog.ComboBoxExecuteWith->isEditable());
    ADialog.ComboBoxShortcut->setFocus();
    QTest::keyClicks(ADialog.ComboBoxShortcut, QStringLiteral("Ctrl+Shift+K"));
    QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
  });
  ASSERT_TRUE(EditSnippet(record, {}));
  // Which entry the typed text leads to is left open; it only has to be one that the list holds.
  EXPECT_TRUE(EditorShortCutTexts().contains(ShortCutToText(record.ShortCut))) << ShortCutToText(record.ShortCut).toStdString();
  OnDialog([&](TSnippetEditDialog& ADialog) {
    EXPECT_EQ(ADialog.ComboBoxShortcut->currentText(), ShortCutToText(record.ShortCut));
    QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
  });
  const TShortCut before = record.ShortCut;
  // Accepting the dialog without a change must give back the same shortcut, so opening it once
  // more loses nothing.
  ASSERT_TRUE(EditSnippet(record, {}));
  EXPECT_EQ(record.ShortCut, before);

  // One that the list lacks, from a hand-edited snippets file, is shown and kept.
  record.ShortCut = TextToShortCut(QStringLiteral("Shift+Ctrl+K"));
  OnDialog([&](TSnippetEditDialog& ADialog) {
    // The box has to show this text although it is none of its entries; an empty box would store 0
    // on the next click.
    EXPECT_EQ(ADialog.ComboBoxShortcut->currentText(), QStringLiteral("Shift+Ctrl+K"));
    QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
  });
  ASSERT_TRUE(EditSnippet(record, {}));
  EXPECT_EQ(record.ShortCut, TextToShortCut(QStringLiteral("Shift+Ctrl+K")));
}

TEST_F(OptionsSnippets, CancelOfTheWindowKeepsTheSnippets)
{
  SetSnippets({Snippet("", "a"), Snippet("g", "b")});
  Run([&](TOptionsForm& AForm) {
    TOptionsEditorCompletionProposalSnippetsFrame* page = Page(AForm);
    // A clone under a new keyword, then the original deleted.
    page->VirtualDrawTree->setCurrentItem(Find(*page->VirtualDrawTree, QStringLiteral("b")));
    OnDialog([](TSnippetEditDialog& ADialog) {
      // Clone opens the dialog with the fields of the selected snippet, here still under the old
      // keyword.
      EXPECT_EQ(ADialog.EditKeyword->text(), QStringLiteral("b"));
      ADialog.EditKeyword->setText(QStringLiteral("b2"));
      QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
    });
    page->ActionClone->trigger();
    EXPECT_EQ(TreeLines(*page->VirtualDrawTree), QStringList({"a", "g", "  b", "  b2"}));
    EXPECT_EQ(page->VirtualDrawTree->currentItem()->text(0), QStringLiteral("b2"));
    // The clone is the current item, so this removes "b2" and leaves "b" in its group.
    page->ActionDelete->trigger();
    page->VirtualDrawTree->setCurrentItem(Find(*page->VirtualDrawTree, QStringLiteral("a")));
    page->ActionDelete->trigger();
    EXPECT_EQ(TreeLines(*page->VirtualDrawTree), QStringList({"g", "  b"}));
    ClickCancel(AForm);
  });
  const TSnippetList& list = *OptionsContainer()->SnippetList();
  // Both records are back in their old order, although "a" was deleted on the page before the
  // cancel.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_EQ(list[0].Keyword, QStringLiteral("a"));
  EXPECT_EQ(list[1].Keyword, QStringLiteral("b"));
}

// "Save as..." writes the settings to the chosen file; snippets are no settings, and
// without a snippets file yet, a window cancelled afterwards kept the snippets it had
// added for the rest of the run and wrote them at the next OK.
TEST_F(OptionsSnippets, SettingsSavedAsAnotherFileAndThenCancelledKeepNoNewSnippet)
{
  Settings(QString());
  // Uses Settings and not SetSnippets, which would write the file. With no file there is nothing
  // to read back on cancel, and the list still has to end up empty.
  ASSERT_FALSE(QFile::exists(GetSettingsFileName(sfkSnippets)));
  // The answer is set up in advance because the file dialog is asked for within the click on the
  // button.
  AnswerFileDialogs({FFolder.Path(QStringLiteral("copy.ini"))});
  EXPECT_FALSE(Run([&](TOptionsForm& AForm) {
    TOptionsEditorCompletionProposalSnippetsFrame* page = Page(AForm);
    OnDialog([](TSnippetEditDialog& ADialog) {
      ADialog.EditKeyword->setText(QStringLiteral("sel"));
      QTest::mouseClick(ADialog.ButtonFind, Qt::LeftButton);
    });
    page->ActionAdd->trigger();
    // The new snippet is in the list of the page at this point, so the empty list after the cancel
    // means that it was dropped.
    ASSERT_EQ(page->SnippetList().size(), 1u);
    QTest::mouseClick(AForm.ButtonSaveAs(), Qt::LeftButton);
    ClickCancel(AForm);
  }));
  EXPECT_TRUE(QFile::exists(FFolder.Path(QStringLiteral("copy.ini"))));
  EXPECT_TRUE(OptionsContainer()->SnippetList()->empty());
  Run([&](TOptionsForm& AForm) { EXPECT_TRUE(Page(AForm)->SnippetList().empty()); });
}
