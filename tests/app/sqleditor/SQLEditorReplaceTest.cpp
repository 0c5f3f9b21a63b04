/*
 * Exercises the editor's search panel, its replace dialog and its printing through the frame's own
 * actions, key presses and widgets. Most tests set the editor's text, trigger an action and then
 * read labels, dialog controls, clipboard or the print object. Three things outlive a single step
 * and must be put back: the dialog behind TReplaceDialog::Instance(), the settings in
 * OptionsContainer() and StartupSettings(), and the output file name of Printer(). Boxes that
 * block the caller are answered from timers or handlers installed before the action is triggered.
 */
#include "app/sqleditor/Reredure.Dialog.Replace.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.Files.h"
#include "common/RoRuvazo.IniFile.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.Panel.h"
#include "controls/RoRuvazo.Dialog.ConfirmReplace.h"
#include "controls/RoRuvazo.Form.Print.Preview.h"
#include "controls/RoRuvazo.Dialog.Popup.SearchEngine.h"
#include "platform/Action.h"
#include "platform/Printer.h"
#include "platform/StringList.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"
#include "rodizizi/model/Rodizizi.Print.h"
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "tests/app/sqleditor/SQLEditorTabsFixture.h"

#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QTimer>

using SQLEditor::TsTabSheet;

namespace {

// Answers every confirm-replace box with the next queued result, noting the active page
// and the question of each.
class TConfirmAnswers : public QObject
{
public:
  // The replace run sits inside the confirm box's own event loop while the test waits for
  // trigger() to return, so the answers have to come from a timer that this loop serves. The 5 ms
  // poll finds each new box by itself, however many the run raises.
  explicit TConfirmAnswers(TSQLEditorFrame& AFrame) : FFrame(AFrame)
  {
    FTimer.setInterval(5);
    connect(&FTimer, &QTimer::timeout, this, [this] {
      auto* dialog = dynamic_cast<TConfirmReplaceDialog*>(QApplication::activeModalWidget());
      // Ticks also arrive when no box is up, when another modal window is active, or before the
      // box shows. Those must neither be noted nor use up a queued answer.
      if (!dialog || !dialog->isVisible())
        return;
      Questions << dialog->LabelConfirmation->text();
      ActivePages << FFrame.PageControl->ActivePageIndex();
      // With the queue empty the box gets mrCancel, so an unexpected extra question ends the run
      // instead of leaving the test hanging; it still shows up in Questions and ActivePages.
      const int answer = FAnswers.empty() ? mrCancel : FAnswers.front();
      if (!FAnswers.empty())
        FAnswers.pop_front();
      // Closes the box with the chosen result, which ends its event loop and lets the replace run
      // go on to its next match.
      dialog->done(answer);
    });
    FTimer.start();
  }
  // Queues one result for one box, first in, first out. Queue them before triggering the action,
  // because the action does not return until its boxes are answered.
  void Answer(int AResult) { FAnswers.push_back(AResult); }

  QStringList Questions;
  // Index n belongs to the same box as Questions[n], since both are appended in the same tick.
  QList<int> ActivePages;

private:
  TSQLEditorFrame& FFrame;
  QTimer FTimer;
  std::deque<int> FAnswers;
};

} // namespace

class SQLEditorReplaceTest : public SQLEditorTabsTest
{
protected:
  // Closes a dialog that a test left open, also when an ASSERT ended the test early, so that the
  // next test does not find it through Instance(). As a derived destructor it runs before the
  // members of the base fixture are destroyed.
  ~SQLEditorReplaceTest() override
  {
    if (TReplaceDialog* dialog = TReplaceDialog::Instance())
      dialog->close();
    // The dialog goes away through the event loop after close(), so pending events are handled
    // here.
    QApplication::processEvents();
  }
  // The frame searches once a second after it is made, with the empty box of the tab
  // then active: a slow run must not meet that search in the middle of a test.
  void StopStartUpSearch() { Frame().SearchOnTypingTimer()->stop(); }
  // Opens the dialog the way a user does, from the focused editor. The reference is good only
  // until the dialog is closed, because closing frees it; a test that needs it again calls this
  // again.
  TReplaceDialog& OpenReplaceDialog()
  {
    Editor().setFocus();
    Frame().ActionSearchReplace->trigger();
    TReplaceDialog* dialog = TReplaceDialog::Instance();
    EXPECT_NE(dialog, nullptr);
    QApplication::processEvents();
    return *dialog;
  }
};

TEST_F(SQLEditorReplaceTest, SearchPanelTakesOneLineSelectionsAndCountsMatches)
{
  OptionsContainer()->SetSearchVisible(false);
  OptionsContainer()->SetFindWordAtCursor(false);
  StopStartUpSearch();
  Editor().SetText(QStringLiteral("select ID from T\nwhere ID = 1"));
  Type(Editor(), QString());
  Editor().SetTextPositionAndSelection({10, 0}, {8, 0}, {10, 0});
  QTest::keyClick(&Editor(), Qt::Key_F, Qt::ControlModifier);
  TsTabSheet& tab = Active();
  EXPECT_TRUE(tab.FPanelSearch->isVisible());
  EXPECT_EQ(tab.FEditSearchText->text(), QStringLiteral("ID"));
  EXPECT_TRUE(tab.FEditSearchText->hasFocus());
  EXPECT_EQ(tab.FLabelSearchResult->text(), QStringLiteral("2 matches found"));
  SavePicture(FHost, QStringLiteral("sqleditor-search-panel.png"));

  Editor().setFocus();
  Editor().SetTextPositionAndSelection({1, 1}, {1, 0}, {1, 1});
  QTest::keyClick(&Editor(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(tab.FEditSearchText->text(), QStringLiteral("ID")) << "two lines are not taken";

  tab.FEditSearchText->setText(QStringLiteral("nothing"));
  QTest::keyClick(tab.FEditSearchText, Qt::Key_Return);
  // Searches directly, so the label is current whatever the typing delay. The wording is plural
  // only from two matches on: 0 and 1 both read "match found".
  Frame().SearchEditorText(tab.FEditor, false);
  EXPECT_EQ(tab.FLabelSearchResult->text(), QStringLiteral("0 match found"));

  QTest::keyClick(tab.FEditSearchText, Qt::Key_Escape);
  EXPECT_FALSE(tab.FPanelSearch->isVisible());
  EXPECT_TRUE(Editor().hasFocus());
}

// Tab A searches first, then tab B takes the search over. What must move is the search text, the
// highlights and the result label; what must stay in A is its caret and its selection.
TEST_F(SQLEditorReplaceTest, SharedSearchMovesToTheTabThatSearchesAndLeavesTheOthersCaret)
{
  OptionsContainer()->SetFileSpecificSearch(false);
  OptionsContainer()->SetFindWordAtCursor(false);
  // With searching on typing off, filling a box with setText is not meant to start a search, so
  // the test decides when each one happens.
  OptionsContainer()->SetSearchSearchOnTyping(false);
  StopStartUpSearch();
  TsTabSheet& a = Active();
  a.FEditor->SetText(QStringLiteral("ID one\nID two\nthree"));
  Type(*a.FEditor, QString());
  a.FEditor->SetTextPositionAndSelection({3, 2}, {1, 2}, {3, 2});
  a.FEditSearchText->setText(QStringLiteral("ID"));
  Frame().SearchEditorText(a.FEditor, false);
  a.FEditor->SetTextPositionAndSelection({3, 2}, {1, 2}, {3, 2});
  EXPECT_EQ(a.FEditor->Search()->Items().size(), 2);

  Frame().ActionNew->trigger();
  TsTabSheet& b = Active();
  b.FEditor->SetText(QStringLiteral("ID"));
  Type(*b.FEditor, QString());
  QTest::keyClick(b.FEditor, Qt::Key_F, Qt::ControlModifier);
  ASSERT_TRUE(b.FEditSearchText->hasFocus());
  // The box of B was filled from the shared text, not typed into, so Enter searches for "ID" and
  // finds the one occurrence in B.
  QTest::keyClick(b.FEditSearchText, Qt::Key_Return);
  EXPECT_EQ(b.FEditSearchText->text(), QStringLiteral("ID")) << "B takes A's text";
  EXPECT_TRUE(b.FEditor->hasFocus()) << "Enter searches from the editor";
  EXPECT_EQ(b.FLabelSearchResult->text(), QStringLiteral("1 match found"));
  EXPECT_TRUE(a.FEditSearchText->text().isEmpty());
  EXPECT_TRUE(a.FEditor->Search()->Items().isEmpty()) << "A's highlights go";
  EXPECT_TRUE(a.FLabelSearchResult->text().isEmpty());
  EXPECT_EQ(a.FEditor->TextPosition().Char, 3);
  EXPECT_EQ(a.FEditor->TextPosition().Line, 2);
  EXPECT_EQ(a.FEditor->SelectedText(), QStringLiteral("th"));
  EXPECT_EQ(OptionsContainer()->FileSpecificSearchText, QStringLiteral("ID"));

  // Once each tab has its own search text, the next search has to empty the shared one, or a later
  // tab would pick up the old "ID".
  OptionsContainer()->SetFileSpecificSearch(true);
  b.FEditSearchText->setText(QStringLiteral("own"));
  Frame().SearchEditorText(b.FEditor, false);
  EXPECT_TRUE(OptionsContainer()->FileSpecificSearchText.isEmpty());
}

// Three rounds: open with stored keys and save changed ones, save into a fresh file, then run with
// the settings file switched off. Each round closes the dialog and handles events before it looks
// at the file.
TEST_F(SQLEditorReplaceTest, ReplaceDialogKeepsItsKeysOnlyWithTheSettingsFile)
{
  {
    TIniFile ini(FFolder.IniFile());
    // Contradicting keys: the later one wins.
    ini.WriteBoolean(QStringLiteral("ReplaceOptions"), QStringLiteral("ReplaceWith"), true);
    // ReplaceWith and DeleteLine drive two radio buttons of one choice, so both being true cannot
    // be shown. DeleteLine is applied last and wins, which also disables the replacement box.
    ini.WriteBoolean(QStringLiteral("ReplaceOptions"), QStringLiteral("DeleteLine"), true);
    ini.WriteBoolean(QStringLiteral("ReplaceOptions"), QStringLiteral("DirectionBackward"), true);
    // The engine is stored as a number: 2 comes back as the regular expression title below, and
    // choosing seWildcard is later stored as 3.
    ini.WriteInteger(QStringLiteral("ReplaceOptions"), QStringLiteral("Engine"), 2);
    // The block ends the file object here, so the keys are on disk before the dialog reads them.
    ini.UpdateFile();
  }
  TReplaceDialog& dialog = OpenReplaceDialog();
  EXPECT_TRUE(dialog.RadioButtonDeleteLine->isChecked());
  EXPECT_FALSE(dialog.RadioButtonReplaceWith->isChecked());
  EXPECT_TRUE(dialog.ComboBoxReplaceWith->currentText().isEmpty());
  EXPECT_FALSE(dialog.ComboBoxReplaceWith->isEnabled());
  EXPECT_TRUE(dialog.RadioButtonDirectionBackward->isChecked());
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Replace - RegularExpression Search"));
  EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
  // Without a parent the dialog is a top-level window of its own, which is why the fixture has to
  // close it separately.
  EXPECT_EQ(dialog.parentWidget(), nullptr);
  dialog.PopupSearchEngineDialog()->OnSelectSearchEngine(seWildcard);
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Replace - Wildcard Search"));
  dialog.RadioButtonReplaceWith->click();
  EXPECT_TRUE(dialog.ComboBoxReplaceWith->isEnabled());
  SavePicture(dialog, QStringLiteral("sqleditor-replace-dialog.png"));
  dialog.close();
  QApplication::processEvents();
  EXPECT_EQ(TReplaceDialog::Instance(), nullptr) << "freed when closed";

  {
    // Reads the file through a new object, so the values come from what the dialog saved and not
    // from the object that wrote the first set.
    TIniFile ini(FFolder.IniFile());
    EXPECT_EQ(ini.ReadString(QStringLiteral("ReplaceOptions"), QStringLiteral("Engine"), QString()), QStringLiteral("3"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ReplaceOptions"), QStringLiteral("ReplaceWith"), QString()), QStringLiteral("True"));
    EXPECT_EQ(ini.ReadString(QStringLiteral("ReplaceOptions"), QStringLiteral("DeleteLine"), QString()), QStringLiteral("False"));
    EXPECT_TRUE(ini.SectionExists(QStringLiteral("ReplacePosition")));
  }
  // A fresh file takes the keys in their own order.
  QFile::remove(FFolder.IniFile());
  // Nothing is changed in the dialog, so the section holds exactly what closing writes by default.
  OpenReplaceDialog().close();
  QApplication::processEvents();
  TIniFile ini(FFolder.IniFile());
  TStringList written;
  ini.ReadSection(QStringLiteral("ReplaceOptions"), written);
  // Compares the whole list in order, so adding, dropping or moving a key in the dialog's save
  // needs the same change here.
  EXPECT_EQ(written.ToStringList(), (QStringList{"Engine", "ReplaceWith", "AddLineBreak", "DeleteLine", "MatchCase", "PromptOnReplace",
                                  "SelectedOnly", "WholeWordsOnly", "DirectionForward", "DirectionBackward",
                                  "OriginFromCursor", "OriginEntireScope", "WholeFile", "AllOpenFiles"}));

  // Without the settings file nothing is read or written.
  StartupSettings().UseIniFile = false;
  // Removed once more so that the check at the end can take the mere existence of the file as
  // proof of a write.
  QFile::remove(FFolder.IniFile());
  TReplaceDialog& plain = OpenReplaceDialog();
  EXPECT_TRUE(plain.RadioButtonReplaceWith->isChecked());
  EXPECT_EQ(plain.windowTitle(), QStringLiteral("Replace - Normal Search"));
  plain.close();
  QApplication::processEvents();
  EXPECT_FALSE(QFile::exists(FFolder.IniFile()));
}

// Counts callbacks instead of looking at matches. Typing "ID" is two changes and two searches, the
// three check boxes bring the count to five, and prompt and the radio buttons must leave it there.
TEST_F(SQLEditorReplaceTest, ReplaceCommandsWaitForASearchTextAndOnlySomeControlsSearchAgain)
{
  TReplaceDialog& dialog = OpenReplaceDialog();
  dialog.SetSearchFor(QString());
  for (TAction* action : {dialog.ActionFindNext, dialog.ActionReplaceNext, dialog.ActionReplaceAll})
    EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
  int searches = 0;
  // Replacing the events detaches the dialog from the frame, so no editor is searched or changed
  // during this test.
  dialog.ReplaceSearchEvent = [&searches] { ++searches; };
  int replaces = 0;
  dialog.ReplaceEvent = [&replaces] { ++replaces; };
  // Sends the key combination of the replace command to the focused edit line; a disabled action
  // does not fire its shortcut, so the count stays 0.
  QTest::keyClick(dialog.ComboBoxSearchFor->lineEdit(), Qt::Key_R, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(replaces, 0) << "the shortcut is off too";
  QTest::keyClicks(dialog.ComboBoxSearchFor->lineEdit(), QStringLiteral("ID"));
  EXPECT_EQ(searches, 2);
  EXPECT_TRUE(dialog.ActionReplaceNext->isEnabled());
  for (QCheckBox* box : {dialog.CheckBoxMatchCase, dialog.CheckBoxSelectedOnly, dialog.CheckBoxWholeWords})
    box->click();
  EXPECT_EQ(searches, 5);
  dialog.CheckBoxPromptOnReplace->click();
  for (QRadioButton* radio : {dialog.RadioButtonAddLineBreak, dialog.RadioButtonOriginFromCursor,
                              dialog.RadioButtonAllOpenFiles, dialog.RadioButtonDirectionBackward})
    radio->click();
  EXPECT_EQ(searches, 5) << "prompt and the radio buttons search nothing";
}

// The dialog puts its own search options into each editor it works on and has to give the old ones
// back on closing. Editor a starts with settings unlike the dialog's, b with one of its own, and c
// is closed while the dialog still knows it.
TEST_F(SQLEditorReplaceTest, ClosingGivesEachEditorItsSettingsFromTheFirstTouch)
{
  StopStartUpSearch();
  TsTabSheet& a = Active();
  a.FEditor->SetText(QStringLiteral("abc abc"));
  a.FEditor->Search()->SetEngine(seRegularExpression);
  a.FEditor->Search()->SetOption(soBeepIfStringNotFound, true);
  a.FEditor->Search()->SetOption(soWrapAround, false);
  a.FEditor->Search()->SetSearchText(QStringLiteral("a.c"));
  TReplaceDialog& dialog = OpenReplaceDialog();
  dialog.SetSearchFor(QStringLiteral("abc"));
  // Setting the search text already touches the active editor: its engine went from regular
  // expression to normal and wrap-around is now on.
  EXPECT_EQ(a.FEditor->Search()->Engine(), seNormal);
  EXPECT_TRUE(a.FEditor->Search()->Options().Contains(soWrapAround));
  dialog.ActionFindNext->trigger();
  EXPECT_TRUE(a.FEditor->SelectionAvailable());

  Frame().ActionNew->trigger();
  TsTabSheet& b = Active();
  b.FEditor->Search()->SetOption(soCaseSensitive, true);
  b.FEditor->SetText(QStringLiteral("x"));
  dialog.ActionFindNext->trigger();
  // The second search in b is the point: settings remembered again at this touch would be the
  // dialog's, and b would lose its own soCaseSensitive on closing.
  dialog.ActionFindNext->trigger();
  Frame().ActionNew->trigger();
  TsTabSheet& c = Active();
  dialog.ActionFindNext->trigger();
  EXPECT_EQ(dialog.EditorCount(), 3);
  // Queues "no" for a question that closing the tab may raise.
  FMessages.Answer(mrNo);
  Frame().ActionClose->trigger();
  EXPECT_EQ(dialog.EditorCount(), 2) << "a closed tab's editor is forgotten";
  (void)c;
  {
    // An editor freed by an owner that did not tell the dialog leaves it all the same.
    SQLEditor::TRodizizi loose;
    // Asking for the search options is enough to register an editor, so the count rises to 3. The
    // end of the block destroys the editor, and the count must fall back to 2 without a call to
    // the dialog.
    dialog.GetSearchOptions(&loose);
    EXPECT_EQ(dialog.EditorCount(), 3);
  }
  EXPECT_EQ(dialog.EditorCount(), 2);

  dialog.close();
  QApplication::processEvents();
  EXPECT_EQ(a.FEditor->Search()->Engine(), seRegularExpression);
  EXPECT_TRUE(a.FEditor->Search()->Options().Contains(soBeepIfStringNotFound));
  EXPECT_FALSE(a.FEditor->Search()->Options().Contains(soWrapAround));
  EXPECT_EQ(a.FEditor->Search()->SearchText(), QStringLiteral("a.c"));
  EXPECT_FALSE(a.FEditor->SelectionAvailable()) << "the selection collapses";
  EXPECT_TRUE(b.FEditor->Search()->Options().Contains(soCaseSensitive)) << "b's own, not the dialog's";
  EXPECT_TRUE(b.FEditor->Search()->SearchText().isEmpty());
}

// The answers map to matches in page order: Yes replaces the one on page 0, No skips the first on
// page 1, and Cancel at the second ends the run. Page 2 is never made active and gets no question,
// so the pages noted are 0, 1, 1.
TEST_F(SQLEditorReplaceTest, PromptedReplaceOverAllTabsFollowsThePagesAndStopsAtCancel)
{
  TConfirmAnswers answers(Frame());
  Editor().SetText(QStringLiteral("one X"));
  Frame().ActionNew->trigger();
  Editor().SetText(QStringLiteral("two X X"));
  Frame().ActionNew->trigger();
  Editor().SetText(QStringLiteral("three X"));
  TReplaceDialog& dialog = OpenReplaceDialog();
  dialog.SetSearchFor(QStringLiteral("X"));
  dialog.SetReplaceWith(QStringLiteral("Y"));
  dialog.RadioButtonAllOpenFiles->click();
  dialog.CheckBoxPromptOnReplace->setChecked(true);
  answers.Answer(mrYes);
  answers.Answer(mrNo);
  answers.Answer(mrCancel);
  dialog.ActionReplaceAll->trigger();
  EXPECT_EQ(answers.ActivePages, (QList<int>{0, 1, 1}));
  EXPECT_EQ(answers.Questions.front(), QStringLiteral("Replace this occurence of \"X\"?"));
  EXPECT_EQ(Frame().EditorTab(0)->FEditor->Text(), QStringLiteral("one Y"));
  EXPECT_EQ(Frame().EditorTab(1)->FEditor->Text(), QStringLiteral("two X X"));
  EXPECT_EQ(Frame().EditorTab(2)->FEditor->Text(), QStringLiteral("three X")) << "after Cancel nothing more";
  // The replaced text marks its tab as changed, which the caption shows with a trailing "~".
  EXPECT_EQ(Frame().EditorTab(0)->Caption(), QStringLiteral("Untitled1~"));

  // Equal texts skip every match without a question.
  dialog.SetReplaceWith(QStringLiteral("X"));
  // Limits the run to the active tab, which still holds the untouched "three X", so there is a
  // match that could have raised a question.
  dialog.RadioButtonActiveFile->click();
  answers.Questions.clear();
  dialog.ActionReplaceAll->trigger();
  EXPECT_TRUE(answers.Questions.isEmpty());
}

// Both the editor and the dialog's box have a selection, with different texts, so the clipboard
// shows which of the two the shared Copy action used.
TEST_F(SQLEditorReplaceTest, CopyInTheActiveReplaceDialogCopiesFromItsBox)
{
  Editor().SetText(QStringLiteral("editor text"));
  Type(Editor(), QString());
  QTest::keyClick(&Editor(), Qt::Key_End, Qt::ShiftModifier);
  TReplaceDialog& dialog = OpenReplaceDialog();
  dialog.SetSearchFor(QStringLiteral("dialog text"));
  dialog.activateWindow();
  // The action chooses its source by what is active, and window activation is asynchronous, so the
  // test waits for it before it sets the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.ComboBoxSearchFor->lineEdit()->setFocus();
  dialog.ComboBoxSearchFor->lineEdit()->selectAll();
  // Refreshes the enabled states directly; a disabled action would ignore trigger().
  Frame().UpdateEditActions();
  EXPECT_TRUE(Frame().ActionCopy->isEnabled());
  Frame().ActionCopy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("dialog text"));
}

// The expected sections show the codes at work: 2 puts "Printed by" at the left of the header, 3
// the file name at its right, 1 the page number at the right of the footer, and with 4 the date
// and time appear in neither.
TEST_F(SQLEditorReplaceTest, PrintSetUpPlacesItemsByTheirPositionCodes)
{
  OptionsContainer()->SetPrintPrintedBy(2);
  OptionsContainer()->SetPrintPageNumber(1);
  OptionsContainer()->SetPrintFilename(3);
  OptionsContainer()->SetPrintDateTime(4);
  OptionsContainer()->SetPrintShowOnlyPageNumber(false);
  Editor().SetText(QStringLiteral("select 1\nfrom rdb$database"));
  Editor().SetTextPositionAndSelection({1, 1}, {1, 1}, {5, 1});
  TRodiziziPrint print;
  Frame().SetUpEditorPrint(print);
  EXPECT_EQ(print.Title(), QStringLiteral("Untitled1")) << "an untitled tab prints its caption";
  // Turns a section into "alignment:text" strings, so that one comparison covers count, order,
  // side and text. The page placeholders are compared unexpanded.
  const auto items = [](TRodiziziSection& ASection) {
    QStringList texts;
    for (int i = 0; i < ASection.Count(); ++i)
      texts << QStringLiteral("%1:%2").arg(ASection.Get(i)->Alignment()).arg(ASection.Get(i)->Text());
    return texts;
  };
  EXPECT_EQ(items(*print.Header()),
            (QStringList{QStringLiteral("%1:Printed by %2").arg(taLeftJustify).arg(QGuiApplication::applicationDisplayName()),
                         QStringLiteral("%1:Untitled1").arg(taRightJustify)}));
  EXPECT_EQ(items(*print.Footer()), (QStringList{QStringLiteral("%1:Page: $PAGENUM$ of $PAGECOUNT$").arg(taRightJustify)}));
  ASSERT_NE(print.Editor(), nullptr);
  EXPECT_EQ(print.Editor()->Text(), Editor().Text());
  EXPECT_EQ(print.Editor()->SelectedText(), QStringLiteral("from")) << "the copy carries the selection";
}

// The print shows the text in the font the user chose for the editor, not the default.
TEST_F(SQLEditorReplaceTest, PrintTakesTheEditorsTextFont)
{
  OptionsContainer()->SetUseSameFontSettingsForAllColorThemes(true);
  OptionsContainer()->SetTextFontName(QStringLiteral("Noto Sans Mono"));
  OptionsContainer()->SetTextFontSize(15);
  Frame().SetOptions();
  // Asserted first, so a failure further down means the font was lost on the way to the print and
  // not on the way to the editor.
  ASSERT_EQ(Editor().Fonts()->Text()->Name(), QStringLiteral("Noto Sans Mono"));
  ASSERT_EQ(Editor().Fonts()->Text()->Size(), 15);
  Editor().SetText(QStringLiteral("select 1 from rdb$database"));
  TRodiziziPrint print;
  Frame().SetUpEditorPrint(print);
  EXPECT_EQ(print.Font()->Name(), QStringLiteral("Noto Sans Mono"));
  EXPECT_EQ(print.Font()->Size(), 15);
}

TEST_F(SQLEditorReplaceTest, PrintingToAPdfGivesThePagesOfTheText)
{
  QStringList lines;
  // 200 lines are meant to fill more than one page; the check that pages is above 1 guards this,
  // since a single page would prove little.
  for (int i = 1; i <= 200; ++i)
    lines << QStringLiteral("select %1 from rdb$database;").arg(i);
  Editor().SetText(lines.join(QLatin1Char('\n')));
  // Has to come before the output file name is set, because printing to a file needs no printer
  // and the message would no longer appear.
  if (!Printer()->HasPrinter())
  {
    Frame().ActionPreview->trigger();
    EXPECT_EQ(FMessages.OnlyText(), QStringLiteral("No default printer"));
  }
  const QString pdf = FFolder.Path(QStringLiteral("print.pdf"));
  Printer()->SetOutputFileName(pdf);
  // A second print object, set up the same way, supplies the expected page count, so the test does
  // not depend on a paper size or font metrics.
  TRodiziziPrint expected;
  Frame().SetUpEditorPrint(expected);
  const int pages = expected.PageCount();
  EXPECT_GT(pages, 1);

  int shown = 0;
  // The handler takes the place of the print dialog and accepts at once. The previous handler is
  // kept and put back right after the one print.
  const TSQLEditorPrintDialogHandler previous = SetSQLEditorPrintDialogHandler([&shown](QPrintDialog&) {
    ++shown;
    return int(QDialog::Accepted);
  });
  Frame().ActionPrint->trigger();
  SetSQLEditorPrintDialogHandler(previous);
  EXPECT_EQ(shown, 1);
  const QByteArray document = ReadFile(pdf);
  // Counts the page objects in the raw PDF. The character after "/Page" has to be checked, because
  // the page tree is marked "/Type /Pages" and would otherwise be counted too.
  EXPECT_EQ(document.count("/Type /Page\n") + document.count("/Type /Page\r") + document.count("/Type /Page "), pages);

  // The preview shows the same pages.
  QTimer::singleShot(0, [this] {
    // Runs inside the preview's own event loop: the timer is queued before the action, which
    // returns only when the preview is closed. A failed ASSERT leaves just this lambda.
    QWidget* preview = QApplication::activeModalWidget();
    ASSERT_NE(preview, nullptr);
    preview->resize(700, 600);
    SavePicture(*preview, QStringLiteral("sqleditor-print-preview.png"));
    preview->close();
  });
  Frame().ActionPreview->trigger();
  // The printer object is shared, so the file name is emptied for whatever prints next.
  Printer()->SetOutputFileName(QString());
}

// The editor contains the literal characters "(1", so a fallback to a plain search would find and
// replace them. Unchanged text and an unmodified editor show that the broken expression stopped
// both commands.
TEST_F(SQLEditorReplaceTest, AnInvalidRegularExpressionIsNamedAndChangesNothing)
{
  Editor().SetText(QStringLiteral("select (1) from rdb$database"));
  TReplaceDialog& dialog = OpenReplaceDialog();
  dialog.SetSearchEngine(seRegularExpression);
  dialog.SetSearchFor(QStringLiteral("(1"));
  dialog.SetReplaceWith(QStringLiteral("2"));
  // Without prompting, no confirm box can come up and block the run.
  dialog.CheckBoxPromptOnReplace->setChecked(false);
  dialog.ActionFindNext->trigger();
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_FALSE(FMessages.Messages()[0].Text.isEmpty());
  // Replace All reports the error anew, so the count goes from one message to two.
  dialog.ActionReplaceAll->trigger();
  EXPECT_EQ(FMessages.Messages().size(), 2u);
  EXPECT_EQ(Editor().Text(), QStringLiteral("select (1) from rdb$database"));
  EXPECT_FALSE(Editor().Modified());
}
