/*
 * Drives the SQL editor frame's tabs as a user would, through its actions, keys, tab bar and
 * drops, and checks captions, tab counts, messages and the bytes on disk. Answers for message
 * boxes and file dialogs are queued before the action that asks, because the action runs to its
 * end inside trigger(). What was asked is then read from FMessages and FFileDialogs, which add up
 * over a test, so later counts include the earlier steps. Options are likewise set before the step
 * they govern. Small helpers deliver a drag and drop, record paints during a load and limit the
 * process's memory.
 */
#include "app/core/Reredure.Encoding.h"
#include "controls/MyControl.PageControl.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "rodizizi/control/Rodizizi.WordWrap.h"
#include "tests/app/core/ModalDialogs.h"
#include "tests/app/sqleditor/SQLEditorTabsFixture.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeData>
#include <QRegularExpression>
#include <QTabBar>
#include <QUrl>

#include <cstdlib>
#include <sys/resource.h>
#include <unistd.h>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check for __has_feature stands in an #if of its own: a preprocessor without it could not
// parse the call on the same line. Such compilers may announce the sanitizer by
// __SANITIZE_ADDRESS__ instead, so the memory test looks at both.
#define REREDURE_TEST_ASAN 1
#endif
#endif

using SQLEditor::TsTabSheet;

TEST_F(SQLEditorTabsTest, CaptionMarksUnsavedChangesUntilTheTabIsSaved)
{
  // The four rounds go on in one frame with one file name.
  for (const bool extension : {false, true})
    for (const bool undoAfterSave : {false, true})
    {
      OptionsContainer()->SetFileShowFileExtension(extension);
      OptionsContainer()->SetUndoAfterSave(undoAfterSave);
      // Writing the file afresh truncates it, which takes away the "x" that the round before
      // saved.
      const QString file = WriteFile(QStringLiteral("Query.sql"), "select 1 from rdb$database");
      TsTabSheet& tab = *Frame().CreateEditorTab(file);
      EXPECT_EQ(tab.FEditor->FullFilename(), file);
      // The caret of a freshly opened tab is at the start, so the "x" lands before "select".
      Type(*tab.FEditor, QStringLiteral("x"));
      EXPECT_EQ(tab.Caption(), extension ? QStringLiteral("Query.sql~") : QStringLiteral("Query~"));
      Frame().ActionSave->trigger();
      EXPECT_EQ(tab.Caption(), extension ? QStringLiteral("Query.sql") : QStringLiteral("Query"));
      // The file had no UTF-8 mark when it was opened and gets none on saving, unlike a tab that
      // began untitled.
      EXPECT_EQ(ReadFile(file), QByteArray("xselect 1 from rdb$database"));
      EXPECT_TRUE(FFileDialogs.empty()) << "a tab with a file saves without asking";
      // Brings the actions' enabled flags up to date at once, so the checks below need not wait
      // for the event loop.
      Frame().UpdateEditActions();
      EXPECT_EQ(Frame().ActionUndo->isEnabled(), undoAfterSave) << "UndoAfterSave " << undoAfterSave;
      EXPECT_FALSE(Frame().ActionSave->isEnabled()) << "nothing left to save";
    }
}

TEST_F(SQLEditorTabsTest, CloseButtonOfAnInactiveTabSavesThatTabsOwnFile)
{
  // Both files get a change, so a close that saved the active tab instead would show in b.sql.
  const QString a = WriteFile(QStringLiteral("a.sql"), "A");
  const QString b = WriteFile(QStringLiteral("b.sql"), "B");
  TsTabSheet* tabA = Frame().CreateEditorTab(a);
  Type(*tabA->FEditor, QStringLiteral("1"));
  TsTabSheet* tabB = Frame().CreateEditorTab(b);
  Type(*tabB->FEditor, QStringLiteral("2"));
  ASSERT_EQ(&Active(), tabB);
  // The question names no file: the tab it is about is the one shown while it is asked.
  std::vector<QString> shownWhenAsked;
  // Stands in for FMessages because the active tab has to be read while the question is open. Any
  // other text is answered with Cancel, which would keep the tab and fail the checks below.
  const TMessageDlgHandler capture = SetMessageDlgHandler([&](const TMessageDlgRequest& ARequest) {
    shownWhenAsked.push_back(Active().Caption());
    return ARequest.Text == QStringLiteral("Save changes?") ? mrYes : mrCancel;
  });
  // The index is taken before the signal: tabA must not be used once its tab has been closed.
  const int index = tabA->PageIndex();
  emit Frame().PageControl->tabBar()->tabCloseRequested(index);
  // The fixture's capture has to be back before FMessages.Answer is used further down.
  SetMessageDlgHandler(capture);
  EXPECT_EQ(shownWhenAsked, (std::vector<QString>{QStringLiteral("a~")}));
  // "1" was typed before "A" and saved; b.sql still holds "B" while its tab holds the unsaved
  // "2B".
  EXPECT_EQ(ReadFile(a), QByteArray("1A"));
  EXPECT_EQ(ReadFile(b), QByteArray("B")) << "the active tab is left alone";
  EXPECT_EQ(Frame().EditorTabCount(), 2) << "the first untitled tab and b";
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Untitled1"), QStringLiteral("b~")}));
  EXPECT_EQ(&Active(), tabB) << "the tab that was active before is again";

  // Cancel keeps the asked-about tab and shows the one that was active again.
  TsTabSheet* untitled = Frame().EditorTab(0);
  // The keys go straight to the editor given, so this tab gets an unsaved change although b is the
  // active one.
  Type(*untitled->FEditor, QStringLiteral("3"));
  FMessages.Answer(mrCancel);
  emit Frame().PageControl->tabBar()->tabCloseRequested(untitled->PageIndex());
  EXPECT_EQ(FMessages.OnlyText(), QStringLiteral("Save changes?"));
  EXPECT_EQ(Frame().EditorTabCount(), 2);
  EXPECT_EQ(&Active(), tabB);
}

TEST_F(SQLEditorTabsTest, CancelledSaveDialogKeepsTheTabsOfEveryClose)
{
  // Both tabs are changed and neither has a file, so a Yes to saving has to lead on to the file
  // dialog.
  TsTabSheet& first = Active();
  Type(*first.FEditor, QStringLiteral("kept"));
  Frame().ActionNew->trigger();
  Type(*Active().FEditor, QStringLiteral("other"));

  // Close: Yes, then Cancel in the save dialog.
  FMessages.Answer(mrYes);
  // An empty name makes the fixture's handler return Accepted as false, which is the user's
  // Cancel.
  AnswerFileDialog(QString());
  Frame().ActionClose->trigger();
  EXPECT_EQ(Frame().EditorTabCount(), 2);
  EXPECT_EQ(Active().FEditor->Text(), QStringLiteral("other"));
  // An ASSERT, since back() on an empty vector below would be undefined.
  ASSERT_EQ(FFileDialogs.size(), 1u);
  EXPECT_EQ(FFileDialogs.back().Title, QStringLiteral("Save as"));
  EXPECT_EQ(FFileDialogs.back().DefaultExt, QStringLiteral("sql"));

  // Close all: Yes, then Cancel.
  FMessages.Answer(mrYes);
  AnswerFileDialog(QString());
  // One Yes covers both tabs, and the one cancelled dialog has to stop the whole close, not just
  // the tab being saved.
  Frame().ActionCloseAll->trigger();
  EXPECT_EQ(Frame().EditorTabCount(), 2);
  EXPECT_TRUE(FMessages.Messages().back().Text.startsWith(QStringLiteral("Save all changes in SQL editors for connection")));

  // Close all other: Yes, then Cancel for the other tab.
  FMessages.Answer(mrYes);
  AnswerFileDialog(QString());
  Frame().ActionCloseAllOther->trigger();
  EXPECT_EQ(Frame().EditorTabCount(), 2);
  EXPECT_EQ(first.FEditor->Text(), QStringLiteral("kept"));
  // Checked apart from the count: a tab may still be in the list and yet be hidden.
  EXPECT_TRUE(first.TabVisible());

  // Yes and a chosen file closes and saves.
  const QString file = FFolder.Path(QStringLiteral("saved.sql"));
  FMessages.Answer(mrYes);
  AnswerFileDialog(file);
  Frame().ActionClose->trigger();
  // The active tab, "other", is the one that went; "kept" stays open.
  EXPECT_EQ(Frame().EditorTabCount(), 1);
  EXPECT_EQ(ReadFile(file), Utf8Mark + "other");
}

// Three tabs are used, the middle one untouched, so closing the others from the third meets a
// changed tab and an unchanged one together.
TEST_F(SQLEditorTabsTest, CloseAllOtherAsksOnceAndTheLastCloseStartsTheNumbersAgain)
{
  Type(Editor(), QStringLiteral("one"));
  Frame().ActionNew->trigger();
  Frame().ActionNew->trigger();
  Type(Editor(), QStringLiteral("three"));
  ASSERT_EQ(Frame().EditorTabCount(), 3);
  Frame().UpdateEditActions();
  EXPECT_TRUE(Frame().ActionCloseAll->isEnabled());

  // Cancel comes first, since it must leave all three tabs in place for the second run.
  FMessages.Answer(mrCancel);
  Frame().ActionCloseAllOther->trigger();
  EXPECT_EQ(Frame().EditorTabCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Frame().EditorTab(i)->TabVisible());

  FMessages.Answer(mrNo);
  Frame().ActionCloseAllOther->trigger();
  ASSERT_EQ(Frame().EditorTabCount(), 1);
  EXPECT_EQ(Editor().Text(), QStringLiteral("three"));
  // One message from the cancelled run and one from this run: two other tabs were closed on a
  // single question.
  EXPECT_EQ(FMessages.Messages().size(), 2u);
  EXPECT_TRUE(FFileDialogs.empty()) << "No saves nothing";
  Frame().UpdateEditActions();
  EXPECT_FALSE(Frame().ActionCloseAll->isEnabled()) << "one tab left";
  EXPECT_TRUE(Frame().ActionClose->isEnabled());

  FMessages.Answer(mrNo);
  Frame().ActionClose->trigger();
  // The frame can be left with no editor tab at all; Active() would then dereference a null tab,
  // so it is not called until ActionNew has made one.
  EXPECT_EQ(Frame().EditorTabCount(), 0);
  EXPECT_EQ(Frame().PageControl->ActivePage(), nullptr) << "the button tab stays unselected";
  Frame().ActionNew->trigger();
  // Three numbers were used before, yet the count starts again at 1 because no tab was left.
  EXPECT_EQ(Active().Caption(), QStringLiteral("Untitled1"));
}

namespace {

// A drag over the editor and the drop, as the window system delivers them; whether the
// editor took the drag and the drop.
std::pair<bool, bool> DragAndDrop(QWidget& ATarget, const QMimeData& AData)
{
  // A point well inside the target. The enter event has to come before the drop, as a widget is
  // first asked whether it wants the data.
  const QPointF at(20, 20);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&ATarget, &enter);
  QDropEvent drop(at, Qt::CopyAction, &AData, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&ATarget, &drop);
  // sendEvent returns after delivery, so the flags are final here. They are read before
  // processEvents, which lets work put off by the drop run while AData, held only by pointer, is
  // still alive.
  const std::pair<bool, bool> taken{enter.isAccepted(), drop.isAccepted()};
  QApplication::processEvents();
  return taken;
}

// The first line of the message; the links follow, one to a line, joined with "\r\n".
const QString NotOpened = QStringLiteral("Only local files can be opened. Not opened:");

} // namespace

TEST_F(SQLEditorTabsTest, DroppedFilesOpenTabsButDatabasesAndFoldersDoNot)
{
  Frame();
  // The database file has its extension in capitals, so the test also covers matching it
  // regardless of case; the .txt file shows that a script need not end in .sql.
  const QStringList files{WriteFile(QStringLiteral("a.sql"), "select 1 from rdb$database"),
                          WriteFile(QStringLiteral("b.FDB"), "not a script"), WriteFile(QStringLiteral("c.txt"), "text"),
                          FFolder.Path(QString())};
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files)
    urls << QUrl::fromLocalFile(file);
  urls << QUrl(QStringLiteral("https://example.com/d.sql"));
  data.setUrls(urls);
  // What the tabs were when each message came.
  std::vector<QStringList> tabsAtMessage;
  // Setting an empty handler hands back the fixture's capture. The wrapper set next notes the
  // captions and passes each request on to it, so FMessages still records them.
  const TMessageDlgHandler capture = SetMessageDlgHandler({});
  SetMessageDlgHandler([&](const TMessageDlgRequest& ARequest) {
    tabsAtMessage.push_back(Captions());
    return capture(ARequest);
  });
  // The drop goes to the viewport, the widget that receives it in a scroll area. It counts as
  // taken as a whole, even though some of its entries are refused.
  EXPECT_EQ(DragAndDrop(*Editor().viewport(), data), std::make_pair(true, true));
  SetMessageDlgHandler(capture);
  // Tabs follow the order of the drop, and the last file opened is the active one.
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Untitled1"), QStringLiteral("a"), QStringLiteral("c")}));
  EXPECT_EQ(Active().FEditor->Text(), QStringLiteral("text"));
  // Three entries open no tab but only two messages come: one for the folder, one for the link.
  // The second is compared whole, so b.FDB cannot be named in it.
  ASSERT_EQ(FMessages.Messages().size(), 2u);
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(QStringLiteral("is a folder"))) << "the folder is named";
  EXPECT_EQ(FMessages.Messages()[1].Text, NotOpened + QStringLiteral("\r\nhttps://example.com/d.sql"));
  EXPECT_EQ(FMessages.Messages()[1].DlgType, mtError);
  ASSERT_EQ(tabsAtMessage.size(), 2u);
  EXPECT_EQ(tabsAtMessage[1], Captions()) << "the link is named after the files opened";
}

TEST_F(SQLEditorTabsTest, DroppedLinksAloneAreNamedOrGoInAsText)
{
  Frame();
  // Gives the tab a known text, so that anything the drop typed into it would show.
  Type(Editor(), QStringLiteral("select "));
  // Links without a text of their own: taken, named, nothing opened or typed.
  QMimeData links;
  QList<QUrl> urls{QUrl(QStringLiteral("http://example.com/a.sql")), QUrl(QStringLiteral("ftp://example.com/b c.sql"))};
  for (int i = 0; i < 12; ++i)
    urls << QUrl(QStringLiteral("https://example.com/%1.sql").arg(i));
  links.setUrls(urls);
  EXPECT_EQ(DragAndDrop(*Editor().viewport(), links), std::make_pair(true, true));
  EXPECT_EQ(Captions(), QStringList{QStringLiteral("Untitled1~")});
  EXPECT_EQ(Editor().Text(), QStringLiteral("select "));
  const QStringList lines = FMessages.OnlyText().split(QStringLiteral("\r\n"));
  // 2 + 12 = 14 links are dropped. The message has the heading, the first 10 links and a closing
  // line for the other 14 - 10 = 4, which makes 12 lines.
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[0], NotOpened);
  EXPECT_EQ(lines[1], QStringLiteral("http://example.com/a.sql"));
  // The space is shown as it is, not as %20.
  EXPECT_EQ(lines[2], QStringLiteral("ftp://example.com/b c.sql"));
  EXPECT_EQ(lines[11], QStringLiteral("... and 4 more")) << "a long list is cut";

  // A link dragged from a browser carries its text: that goes in where it is dropped.
  QMimeData linkWithText;
  linkWithText.setUrls({QUrl(QStringLiteral("https://example.com/c.sql"))});
  linkWithText.setText(QStringLiteral("https://example.com/c.sql"));
  EXPECT_EQ(DragAndDrop(*Editor().viewport(), linkWithText), std::make_pair(true, true));
  // Only contained, not compared whole: where the text goes in depends on the drop point.
  EXPECT_TRUE(Editor().Text().contains(QStringLiteral("https://example.com/c.sql")));
  EXPECT_EQ(FMessages.Messages().size(), 1u) << "no second message";
  EXPECT_EQ(Frame().EditorTabCount(), 1);
}

// Notes, at every paint of an editor that is loading a file, the tab's status text.
class TLoadingPaintSpy : public QObject
{
public:
  // The filter sits on the application, not on an editor, because the editor to watch is only
  // created by the Open action, after the spy.
  TLoadingPaintSpy() { QCoreApplication::instance()->installEventFilter(this); }
  ~TLoadingPaintSpy() override { QCoreApplication::instance()->removeEventFilter(this); }

  // One entry for each matching paint, repeats included, in the order painted.
  QStringList FStatusTexts;

protected:
  bool eventFilter(QObject* AWatched, QEvent* AEvent) override
  {
    // Paints of a scroll area arrive at its viewport, so the editor is found as the parent. A
    // widget without a parent gives a null pointer, which dynamic_cast passes on as null.
    if (AEvent->type() == QEvent::Paint)
      if (auto* editor = dynamic_cast<SQLEditor::TRodizizi*>(AWatched->parent());
          editor && AWatched == editor->viewport() && editor->Lines()->ShowProgress())
        FStatusTexts << editor->StatusPanelMessage()->text();
    // False lets the event go on to its widget; true would stop the painting being observed.
    return false;
  }
};

TEST_F(SQLEditorTabsTest, AFileOver40MiBOpensWholeWhileTheTabShowsItLoading)
{
  // Wrapping is switched on so that finding it off after the load means something.
  OptionsContainer()->SetWordWrapActive(true);
  Frame();
  const QByteArray line("insert into T values (1234567890, 'a line of a dump script');\n");
  // The line is 62 bytes. 41943040 / 62 rounds down to 676500 lines, or 41943000 bytes, which is
  // short of 40 MiB; the 1000 more bring it to 677500 lines and 42005000 bytes.
  const int lineCount = 40 * 1024 * 1024 / line.size() + 1000;
  QByteArray text;
  text.reserve(lineCount * line.size() + 64);
  for (int i = 0; i < lineCount; ++i)
    text += line;
  text += "select 'last' from rdb$database;";
  ASSERT_GT(text.size(), 40 * 1024 * 1024);
  AnswerFileDialog(WriteFile(QStringLiteral("dump.sql"), text));
  // Drops the test's own copy, so it is not in memory beside the loaded one.
  text.clear();

  TLoadingPaintSpy spy;
  Frame().ActionOpen->trigger();
  EXPECT_TRUE(FMessages.Messages().empty());
  ASSERT_EQ(Frame().EditorTabCount(), 2);
  EXPECT_EQ(Active().Caption(), QStringLiteral("dump"));
  // 677500 equal lines and the last one, which has no line break after it. An ASSERT, because the
  // next line reads by that index.
  ASSERT_EQ(Editor().Lines()->Count(), lineCount + 1);
  EXPECT_EQ(Editor().Lines()->Strings(lineCount), QStringLiteral("select 'last' from rdb$database;"));
  EXPECT_EQ(Editor().Lines()->Strings(0), QString::fromLatin1(line.chopped(1)));
  EXPECT_FALSE(Editor().Modified());
  EXPECT_FALSE(Editor().WordWrap()->Active()) << "a file this big is not wrapped";
  // No events are processed between trigger() and here, so these paints came during the load
  // itself.
  ASSERT_FALSE(spy.FStatusTexts.isEmpty()) << "the load's progress is painted where the user sees it";
  EXPECT_EQ(spy.FStatusTexts.front(), QStringLiteral("Loading file..."));
  EXPECT_TRUE(Editor().StatusPanelMessage()->text().isEmpty()) << "said while loading only";
}

// Lets the process take only so many more bytes of address space while it lives.
class TAddressSpaceLimit
{
public:
  // AMore is counted from what the process has mapped now, not from zero. Only the soft limit is
  // lowered: the hard one stays, so the destructor can raise the soft one again without special
  // rights.
  explicit TAddressSpaceLimit(rlim_t AMore)
  {
    getrlimit(RLIMIT_AS, &FPrevious);
    rlimit limit = FPrevious;
    limit.rlim_cur = VirtualSize() + AMore;
    setrlimit(RLIMIT_AS, &limit);
  }
  ~TAddressSpaceLimit() { setrlimit(RLIMIT_AS, &FPrevious); }

  // What can still be allocated: the heap keeps space that earlier tests freed.
  static qint64 Allocatable()
  {
    // Takes blocks until malloc gives null, then frees them all; 1024 blocks would mean 64 MiB.
    // Call it only while a limit is in force, or it goes on until the system's memory is used up.
    constexpr size_t block = 64 * 1024;
    std::vector<void*> blocks;
    while (void* taken = std::malloc(block))
      blocks.push_back(taken);
    for (void* taken : blocks)
      std::free(taken);
    return qint64(blocks.size() * block);
  }

private:
  static rlim_t VirtualSize()
  {
    // The first field of statm is the size of the address space in pages, so 50000 pages of 4096
    // bytes give 204800000 bytes.
    QFile statm(QStringLiteral("/proc/self/statm"));
    EXPECT_TRUE(statm.open(QIODevice::ReadOnly));
    return rlim_t(statm.readAll().split(' ').front().toULongLong()) * rlim_t(sysconf(_SC_PAGESIZE));
  }

  // The limits found at construction, put back by the destructor.
  rlimit FPrevious{};
};

TEST_F(SQLEditorTabsTest, AFileTheMemoryCannotHoldOpensAnEmptyTabThatCannotCutTheFileShort)
{
#if defined(__SANITIZE_ADDRESS__) || defined(REREDURE_TEST_ASAN)
  GTEST_SKIP() << "the address sanitizer ends the program where memory runs out";
#endif
  Frame();
  constexpr rlim_t headroom = 64 * 1024 * 1024;
  // A trial run under the same headroom finds how much can be had; the limit ends with the block,
  // so the big file can be built freely afterwards.
  qint64 allocatable = 0;
  {
    const TAddressSpaceLimit limit(headroom);
    allocatable = TAddressSpaceLimit::Allocatable();
  }
  // Its lines take more than the file's size.
  const QByteArray line("insert into T values (1234567890, 'a line of a dump script');\n");
  // The file is about 16 MiB larger than all that could be allocated. With 64 MiB allocatable that
  // is 83886080 / 62 = 1353001 lines.
  const qsizetype lineCount = qsizetype(allocatable + 16 * 1024 * 1024) / line.size();
  QByteArray text;
  for (qsizetype i = 0; i < lineCount; ++i)
    text += line;
  const QString path = WriteFile(QStringLiteral("dump.sql"), text);
  // Kept for the last check, as the bytes are dropped on the next line.
  const qint64 size = text.size();
  text = QByteArray();
  AnswerFileDialog(path);
  {
    // The limit covers the Open action alone; the checks and the typing below run without it.
    const TAddressSpaceLimit limit(headroom);
    Frame().ActionOpen->trigger();
  }
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text, QStringLiteral("Out of memory"));
  ASSERT_EQ(Frame().EditorTabCount(), 2);
  EXPECT_TRUE(Editor().Text().isEmpty()) << "no part of the file to edit";
  EXPECT_FALSE(Editor().Modified());

  // Had the empty tab kept the file's name, saving this "x" would replace the whole script. The
  // dialog is cancelled, so nothing may be written anywhere.
  Type(Editor(), QStringLiteral("x"));
  AnswerFileDialog(QString());
  Frame().ActionSave->trigger();
  // The Open dialog was the first and the save dialog is the second.
  EXPECT_EQ(FFileDialogs.size(), 2u) << "saving asks where to";
  EXPECT_EQ(QFileInfo(path).size(), size) << "the file stays whole";
}

TEST_F(SQLEditorTabsTest, FilesThatCannotBeOpenedAreNamedAndOpenNoTab)
{
  Frame();
  // The file is never created, so the dialog accepts a name that cannot be read.
  AnswerFileDialog(FFolder.Path(QStringLiteral("gone.sql")));
  Frame().ActionOpen->trigger();
  EXPECT_EQ(Frame().EditorTabCount(), 1);
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_TRUE(FMessages.Messages()[0].Text.contains(QStringLiteral("gone.sql")));
  EXPECT_EQ(FFileDialogs.front().Title, QStringLiteral("Open"));
  EXPECT_EQ(ParseFileFilter(FFileDialogs.front().Filter).front().Caption, QStringLiteral("SQL files (*.sql)"));

  // A file that cannot be written keeps the tab's text, caption and undo.
  Type(Editor(), QStringLiteral("kept"));
  // The folders do not exist, so the write fails after the dialog was accepted, a different path
  // from a cancelled dialog.
  AnswerFileDialog(FFolder.Path(QStringLiteral("no/such/folder/x.sql")));
  Frame().ActionSave->trigger();
  EXPECT_EQ(FMessages.Messages().size(), 2u) << "the error is shown";
  EXPECT_EQ(Active().Caption(), QStringLiteral("Untitled1~"));
  EXPECT_TRUE(Editor().FullFilename().isEmpty()) << "the tab keeps no file it could not write";
  // A failed save must not count as a save, which may clear the undo steps depending on
  // UndoAfterSave.
  EXPECT_TRUE(Editor().CanUndo());
}

// Several files chosen together in the platform's own Open dialog open in a tab each,
// in the order chosen.
TEST_F(SQLEditorTabsTest, OpenTakesSeveralFilesChosenTogether)
{
  Frame();
  const QString first = WriteFile(QStringLiteral("first.sql"), "select 1 from rdb$database");
  WriteFile(QStringLiteral("second.sql"), "select 2 from rdb$database");
  // Without a handler the real dialog is shown. The fixture's destructor puts the earlier handler
  // back.
  SetFileDialogHandler({});
  bool shown = false;
  // Set up before the trigger, which does not return until the dialog is closed.
  WhenModalShown([&](QWidget& ADialog) {
    shown = true;
    auto& files = dynamic_cast<QFileDialog&>(ADialog);
    // The bare names typed next are looked up in this folder.
    files.setDirectory(QFileInfo(first).absolutePath());
    // Qt's own dialog reads several quoted names, separated by spaces, from this field.
    files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(QStringLiteral("\"first.sql\" \"second.sql\""));
    // accept() is protected in QFileDialog but public in QDialog; being virtual, it still runs the
    // file dialog's version.
    static_cast<QDialog&>(files).accept();
  });
  Frame().ActionOpen->trigger();
  // If no dialog came, the callback never ran and the checks below would mean nothing.
  ASSERT_TRUE(shown);
  EXPECT_TRUE(FMessages.Messages().empty());
  EXPECT_EQ(Captions(), QStringList({QStringLiteral("Untitled1"), QStringLiteral("first"), QStringLiteral("second")}));
  EXPECT_EQ(Editor().Lines()->Strings(0), QStringLiteral("select 2 from rdb$database"));
}

TEST_F(SQLEditorTabsTest, AutoSaveAsksAnUntitledTabForItsFileOnce)
{
  OptionsContainer()->SetAutoSave(true);
  Frame();
  AnswerFileDialog(QString());
  // "a" brings up the dialog, which is cancelled; "b" must not bring it up again, and neither
  // character may be lost.
  Type(Editor(), QStringLiteral("ab"));
  EXPECT_EQ(FFileDialogs.size(), 1u) << "asked at the first change only";
  EXPECT_EQ(Editor().Text(), QStringLiteral("ab"));
  EXPECT_TRUE(Editor().hasFocus()) << "the cancelled dialog gives the editor the focus";
  EXPECT_EQ(Active().Caption(), QStringLiteral("Untitled1~"));

  const QString file = FFolder.Path(QStringLiteral("auto.sql"));
  AnswerFileDialog(file);
  // An explicit save still asks, although the automatic one was turned down; this is the second
  // dialog counted below.
  Frame().ActionSave->trigger();
  EXPECT_EQ(ReadFile(file), Utf8Mark + "ab");
  Type(Editor(), QStringLiteral("c"));
  EXPECT_EQ(ReadFile(file), Utf8Mark + "abc") << "a saved tab saves at every change";
  EXPECT_EQ(FFileDialogs.size(), 2u);
  EXPECT_EQ(Active().Caption(), QStringLiteral("auto"));
}

// A new tab's text is written in the connection's character set: nothing of it is lost
// to a code page that cannot hold it.
TEST_F(SQLEditorTabsTest, NewTabsSaveInTheConnectionsEncoding)
{
  // Six Cyrillic letters: twelve bytes in UTF-8, six in WIN1251, and none of them in a Western
  // code page.
  const QString text = QStringLiteral("select 'Привет' from rdb$database");
  struct TCase
  {
    const char* Charset;
    QByteArray Bytes;
  };
  const TCase cases[] = {
    {"UTF8", Utf8Mark + text.toUtf8()},
    {"WIN1251", QByteArray("select '\xCF\xF0\xE8\xE2\xE5\xF2' from rdb$database")},
  };
  for (const TCase& c : cases)
  {
    // The encoding is set before the tab is made, as the new tab takes it from the connection.
    FConnection->SetEncoding(GetCharsetEncoding(QLatin1String(c.Charset)));
    TsTabSheet& tab = *Frame().CreateEditorTab(QString());
    // Pasted, not typed: QTest::keyClicks turns its characters into Latin-1, which has no
    // Cyrillic.
    QApplication::clipboard()->setText(text);
    tab.FEditor->setFocus();
    QTest::keyClick(tab.FEditor, Qt::Key_V, Qt::ControlModifier);
    const QString file = FFolder.Path(QLatin1String(c.Charset) + QStringLiteral(".sql"));
    AnswerFileDialog(file);
    Frame().ActionSave->trigger();
    EXPECT_EQ(ReadFile(file), c.Bytes) << c.Charset;
  }
  // The connection is on WIN1251 after the loop, so the text comes back right only if the file is
  // read as UTF-8 regardless of the connection.
  EXPECT_EQ(Frame().CreateEditorTab(FFolder.Path(QStringLiteral("UTF8.sql")))->FEditor->Text(), text);
}

TEST_F(SQLEditorTabsTest, ClipboardCommandsFollowTheFocus)
{
  QApplication::clipboard()->setText(QStringLiteral("before"));
  Editor().SetText(QStringLiteral("select 1 from rdb$database"));
  // Typing an empty text only gives the editor the focus.
  Type(Editor(), QString());
  QTest::keyClick(&Editor(), Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(Editor().Text(), QStringLiteral("select 1 from rdb$database")) << "Ctrl+X without a selection";
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("before"));
  Frame().UpdateEditActions();
  EXPECT_FALSE(Frame().ActionUpperCase->isEnabled());
  EXPECT_FALSE(Frame().ActionLowerCase->isEnabled());
  EXPECT_FALSE(Frame().ActionCut->isEnabled());
  EXPECT_TRUE(Frame().ActionPaste->isEnabled());

  // Selects the whole single line. The selection has to outlast Ctrl+U, since the copy after it
  // takes the converted text.
  QTest::keyClick(&Editor(), Qt::Key_End, Qt::ShiftModifier);
  Frame().UpdateEditActions();
  EXPECT_TRUE(Frame().ActionUpperCase->isEnabled());
  QTest::keyClick(&Editor(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(Editor().Text(), QStringLiteral("SELECT 1 FROM RDB$DATABASE"));
  QTest::keyClick(&Editor(), Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("SELECT 1 FROM RDB$DATABASE"));

  QLineEdit& gridSearch = Frame().DBGrid->SearchPanel().Edit();
  gridSearch.setFocus();
  gridSearch.setText(QStringLiteral("EMPLOYEE"));
  gridSearch.setSelection(0, 3);
  QTest::keyClick(&gridSearch, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("EMP")) << "the grid's search box, not the editor";
  // The editor still has its own selection, so a copy taken from there would put the SELECT text
  // on the clipboard.
  Frame().ActionCopy->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("EMP"));
}

TEST_F(SQLEditorTabsTest, SortAndInsertTakeTheirFormsFromTheOptions)
{
  OptionsContainer()->SetSortCaseSensitive(false);
  OptionsContainer()->SetSortNaturalSortOrder(true);
  // Natural order puts 2 before 10, and ignoring case puts "a" before "B2". Plain comparison
  // without case would give a, b10, B2; with case, B2, a, b10.
  Editor().SetText(QStringLiteral("b10\nB2\na"));
  Type(Editor(), QString());
  Frame().ActionSortAscending->trigger();
  EXPECT_EQ(Editor().Text().remove(QLatin1Char('\r')), QStringLiteral("a\nB2\nb10"));
  EXPECT_EQ(Active().Caption(), QStringLiteral("Untitled1~"));

  // Emptied so that the pattern, anchored at both ends, can match the whole text.
  Editor().SetText(QString());
  Frame().ActionInsertGUID->trigger();
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\{[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}\\}$"))
                .match(Editor().Text())
                .hasMatch())
    << Editor().Text().toStdString();

  // A locale whose own time separator is a point still joins the time parts with ":".
  const QLocale saved;
  // The default locale is shared by the whole process, so it is put back right after the check.
  // Here "/" in the date format becomes the Finnish point, while ":" stays; "mm" is the month and
  // "nn" the minutes.
  QLocale::setDefault(QLocale(QLocale::Finnish, QLocale::Finland));
  const QDateTime at(QDate(2026, 3, 4), QTime(5, 6, 7));
  EXPECT_EQ(TSQLEditorFrame::DateAndTimeText(at, QStringLiteral("yyyy/mm/dd"), QStringLiteral("hh:nn:ss")),
            QStringLiteral("2026.03.04 05:06:07"));
  QLocale::setDefault(saved);
  EXPECT_EQ(TSQLEditorFrame::DateAndTimeText(at, QStringLiteral("yyyy-mm-dd"), QStringLiteral("hh:nn")),
            QStringLiteral("2026-03-04 05:06"));
}

TEST_F(SQLEditorTabsTest, TabsWithUnsavedChangesLookMarked)
{
  OptionsContainer()->SetFileShowFileExtension(false);
  Frame().CreateEditorTab(WriteFile(QStringLiteral("Query.sql"), "select * from EMPLOYEE"));
  Type(Editor(), QString());
  // A line break alone is enough of a change to mark the tab.
  QTest::keyClick(&Editor(), Qt::Key_Return);
  Frame().ActionNew->trigger();
  SavePicture(FHost, QStringLiteral("sqleditor-tabs-modified.png"));
  // The new tab is Untitled3, not Untitled2: the tab opened from a file uses up a number too.
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Untitled1"), QStringLiteral("Query~"), QStringLiteral("Untitled3")}));
}

TEST_F(SQLEditorTabsTest, ClosingTheQueriesOffersToSaveEveryTabWithoutCancel)
{
  OptionsContainer()->SetSQLEditorSaveModifiedFiles(true);
  // The profile's name is what the question gives as the connection.
  FConnection->SetProfile(QStringLiteral("Fixture"));
  Type(Editor(), QStringLiteral("select 1 from rdb$database"));
  const QString file = FFolder.Path(QStringLiteral("closing.sql"));
  FMessages.Answer(mrYes);
  AnswerFileDialog(file);
  Frame().CloseQueries();
  ASSERT_EQ(FMessages.Messages().size(), 1u);
  EXPECT_EQ(FMessages.Messages()[0].Text, QStringLiteral("Save all changes in SQL editors for connection Fixture?"));
  // Only Yes and No: the user cannot call off the closing from this question.
  EXPECT_EQ(FMessages.Messages()[0].Buttons, TMsgDlgButtons(mbYes | mbNo));
  EXPECT_EQ(ReadFile(file), Utf8Mark + "select 1 from rdb$database");
  EXPECT_EQ(Frame().EditorTabCount(), 0);
}

TEST_F(SQLEditorTabsTest, MiddleAndDoubleClicksCloseTabsOnlyWhenTheOptionsSaySo)
{
  Frame().ActionNew->trigger();
  Frame().ActionNew->trigger();
  QTabBar& bar = *Frame().PageControl->tabBar();
  // The rectangle is read at each call, so the centres stay right after a tab has closed and the
  // others have moved.
  const auto centre = [&bar](int AIndex) { return bar.tabRect(AIndex).center(); };
  // The same clicks are tried with the options off first, as a close here would leave fewer than
  // three tabs for the second half.
  QTest::mouseClick(&bar, Qt::MiddleButton, Qt::NoModifier, centre(0));
  QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, centre(1));
  EXPECT_EQ(Frame().EditorTabCount(), 3) << "both options off";

  OptionsContainer()->SetFileCloseTabByMiddleClick(true);
  OptionsContainer()->SetFileCloseTabByDblClick(true);
  QTest::mouseClick(&bar, Qt::MiddleButton, Qt::NoModifier, centre(0));
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Untitled2"), QStringLiteral("Untitled3")}));
  // Two tabs are left, so index 1 is Untitled3; it is made active before it is double-clicked.
  Frame().PageControl->SetActivePageIndex(1);
  QTest::mouseDClick(&bar, Qt::LeftButton, Qt::NoModifier, centre(1));
  EXPECT_EQ(Captions(), (QStringList{QStringLiteral("Untitled2")}));
  EXPECT_TRUE(FMessages.Messages().empty()) << "unchanged tabs close without a question";
}
