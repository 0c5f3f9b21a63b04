// The SQL editor frame's files and tabs: opening, dropping, saving, closing and printing
// editor tabs, and the "~" of unsaved tabs.
#include "app/sqleditor/Reredure.Frame.SQLEditor.Files.h"

#include "app/core/Reredure.Connections.h"
#include "app/core/Reredure.DataModule.Main.h"
#include "app/sqleditor/Reredure.Dialog.Replace.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/sqleditor/Reredure.SQLEditor.EventHook.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.PageControl.h"
#include "controls/RoRuvazo.Form.Print.Preview.h"
#include "platform/Action.h"
#include "platform/Align.h"
#include "platform/Exception.h"
#include "platform/FileDialogs.h"
#include "platform/Firebird.Transaction.h"
#include "platform/Printer.h"
#include "rodizizi/control/Rodizizi.Fonts.h"
#include "rodizizi/control/Rodizizi.Selection.h"
#include "rodizizi/control/Rodizizi.Tabs.h"
#include "rodizizi/model/Rodizizi.Print.HeaderFooter.h"
#include "rodizizi/model/Rodizizi.Print.Margins.h"
#include "rodizizi/model/Rodizizi.Print.Preview.h"
#include "rodizizi/model/Rodizizi.Print.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTabBar>
#include <QUrl>
#include <algorithm>

namespace {

// Shared by the open and the save dialog: a label, then the pattern after the bar.
const QString SQLFileFilter = QStringLiteral("SQL files (*.sql)|*.sql");

bool IsDatabaseFile(const QString& AFileName)
{
  // suffix() is what follows the last dot, and the case is ignored: "Sales.FDB" gives ".fdb" and
  // matches, while "sales.fdb.sql" gives ".sql" and does not. A name without a suffix gives just
  // "." and matches nothing.
  const QString extension = QStringLiteral(".") + QFileInfo(AFileName).suffix().toLower();
  return extension == QLatin1String(".fdb") || extension == QLatin1String(".gdb") || extension == QLatin1String(".ib");
}

// Runs a command whose error the user must see.
void ShowingErrors(const std::function<void()>& ACommand)
{
  // The commands are started from Qt's signals and event handling, which an exception must not
  // pass through. Only Exception and what derives from it is caught; anything else still goes on
  // to the caller.
  try
  {
    ACommand();
  }
  catch (const Exception& e)
  {
    ShowErrorMessage(e.Message());
  }
}

} // namespace

// Creates the file actions and then ties the tab bar to them, so PageControl has to exist before
// this runs.
void TSQLEditorFrame::CreateFileActions()
{
  const QKeySequence none;
  ActionOpen = AddAction(QStringLiteral("Open"), QStringLiteral("Open a file"), QKeySequence(Qt::CTRL | Qt::Key_O), [this] {
    TFileDialogRequest request;
    request.Owner = window();
    request.Title = QStringLiteral("Open");
    request.Filter = SQLFileFilter;
    request.DefaultExt = QStringLiteral("sql");
    // The files are opened one by one. One that cannot be opened shows its own message and the
    // rest still open.
    for (const QString& name : ExecuteOpenFilesDialog(request))
      OpenEditorFile(name);
  });
  ActionSave = AddAction(QStringLiteral("Save"), QStringLiteral("Save the file"), QKeySequence(Qt::CTRL | Qt::Key_S), [this] {
    // SaveEditorTab needs somewhere to put the chosen name, but the command has no use for it.
    // Having no active tab is no special case either, as SaveEditorTab answers false to null.
    QString name;
    ShowingErrors([&] { SaveEditorTab(name, GetActiveEditorTab(), false); });
  });
  ActionSaveAs = AddAction(QStringLiteral("Save as"), QString(), none, [this] {
    QString name;
    ShowingErrors([&] { SaveEditorTab(name, GetActiveEditorTab(), true); });
  });
  ActionSaveAll = AddAction(QStringLiteral("Save all"), QString(), none, [this] { ShowingErrors([this] { SaveAllEditorTabs(); }); });
  // To CloseEditorTab, -1 means the active tab.
  ActionClose = AddAction(QStringLiteral("Close"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F4),
                          [this] { ShowingErrors([this] { CloseEditorTab(-1); }); });
  ActionCloseAll = AddAction(QStringLiteral("Close all"), QString(), none,
                             [this] { ShowingErrors([this] { CloseAllEditorTabs(true); }); });
  ActionCloseAllOther = AddAction(QStringLiteral("Close all other"), QString(),
                                  QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4),
                                  [this] { ShowingErrors([this] { CloseAllOtherEditorTabs(); }); });

  QTabBar& tabBar = *PageControl->tabBar();
  connect(&tabBar, &QTabBar::tabCloseRequested, this, [this](int AIndex) { PageControlCloseBtnClick(AIndex); });
  TEventHook::Install(tabBar, [this, &tabBar](QEvent* AEvent) {
    if (AEvent->type() == QEvent::MouseButtonPress)
    {
      const auto* mouse = static_cast<QMouseEvent*>(AEvent);
      if (mouse->button() == Qt::MiddleButton && OptionsContainer()->FileCloseTabByMiddleClick())
      {
        PageControlMouseDown(mouse->position().toPoint(), mouse->button());
        // True keeps the press from the tab bar. This holds for a middle press beside the tabs
        // too, although PageControlMouseDown closes nothing there.
        return true;
      }
    }
    else if (AEvent->type() == QEvent::MouseButtonDblClick && TabIndexAt(tabBar, static_cast<QMouseEvent*>(AEvent)->position().toPoint()) >= 0)
    {
      if (OptionsContainer()->FileCloseTabByDblClick())
      {
        // The active tab is closed, not one looked up by position: this relies on the first click
        // of the pair having made the tab under the mouse the active one.
        ShowingErrors([this] { CloseEditorTab(-1); });
        return true;
      }
    }
    // Everything not handled above goes on to the tab bar, among it the left press that selects a
    // tab.
    return false;
  });
  // The menu is created empty and CreateEditorMenu fills it, so this method has to run first. The
  // frame is its parent and frees it.
  PopupMenuPageControl = new QMenu(this);
  connect(PopupMenuPageControl, &QMenu::aboutToShow, this, [this] { UpdateFileActions(); });
  // With this policy Qt emits a signal instead of handling the menu itself. The position comes in
  // the tab bar's coordinates, while popup() wants those of the screen.
  tabBar.setContextMenuPolicy(Qt::CustomContextMenu);
  connect(&tabBar, &QWidget::customContextMenuRequested, this,
          [this, &tabBar](const QPoint& APos) { PopupMenuPageControl->popup(tabBar.mapToGlobal(APos)); });
}

void TSQLEditorFrame::UpdateFileActions()
{
  const SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  const bool modified = tab && tab->FEditor->Modified();
  ActionSave->setEnabled(modified);
  ActionSaveAs->setEnabled(modified);
  // FModifiedEditors is a kept flag and not a fresh count. EditorChange raises it and
  // UpdateModifiedEditors works it out anew, so code that saves or closes tabs must call the
  // latter or this state goes stale.
  ActionSaveAll->setEnabled(EditorTabCount() > 0 && FModifiedEditors);
  ActionClose->setEnabled(EditorTabCount() > 0);
  // With a single tab, Close does the same work, so the two wider commands need at least two.
  ActionCloseAll->setEnabled(EditorTabCount() > 1);
  ActionCloseAllOther->setEnabled(EditorTabCount() > 1);
  ActionPreview->setEnabled(EditorTabCount() > 0);
  ActionPrint->setEnabled(EditorTabCount() > 0);
}

SQLEditor::TsTabSheet* TSQLEditorFrame::OpenEditorFile(const QString& AFileName)
{
  const QFileInfo info(AFileName);
  QString error;
  // A folder is tested first because isFile() is false for it too, and it would then get the less
  // exact message below.
  if (info.isDir())
    error = QStringLiteral("\"%1\" is a folder, not a file.").arg(AFileName);
  else if (!info.isFile() || !info.isReadable())
    error = QStringLiteral("Cannot open file \"%1\".").arg(AFileName);
  if (!error.isEmpty())
  {
    ShowErrorMessage(error);
    return nullptr;
  }
  // The absolute path is handed on, so the tab does not depend on the current directory staying
  // the same.
  return CreateEditorTab(info.absoluteFilePath());
}

// True means that the text was written. False means there was no editor to save or the user
// cancelled the dialog, and a failed write is thrown to the caller. AFileName is filled only when
// the dialog supplied a name; a plain save of a named file leaves it empty.
bool TSQLEditorFrame::SaveEditorTab(QString& AFileName, SQLEditor::TsTabSheet* ATab, bool ASaveAs,
                                    const QString& AInitialDir)
{
  AFileName.clear();
  if (!ATab || !ATab->FEditor)
    return false;
  SQLEditor::TRodizizi& editor = *ATab->FEditor;
  const QString previousName = editor.FullFilename();
  if (ASaveAs || previousName.isEmpty())
  {
    TFileDialogRequest request;
    request.Owner = window();
    request.Save = true;
    request.Title = QStringLiteral("Save as");
    request.FileName = previousName.isEmpty() ? QString() : editor.Filename();
    // The dialog starts in the folder of the editor's file. AInitialDir only serves an editor that
    // has no folder yet.
    request.InitialDir = editor.FilePath().isEmpty() ? AInitialDir : editor.FilePath();
    request.Filter = SQLFileFilter;
    request.DefaultExt = QStringLiteral("sql");
    const TFileDialogAnswer answer = ExecuteFileDialog(request);
    if (!answer.Accepted)
    {
      editor.setFocus();
      return false;
    }
    AFileName = answer.FileName;
    // The new name is set before the write because everything below asks the editor for its name.
    // If the write fails, the handler puts the old name back.
    editor.SetFullFilename(AFileName);
  }
  try
  {
    editor.SaveToFile(editor.FullFilename());
  }
  catch (...)
  {
    editor.SetFileDateTime(GetFileTimeStamp(editor.FullFilename()));
    // The tab keeps the file it had: nothing was written under the new name.
    editor.SetFullFilename(previousName);
    throw;
  }
  // The stamp is read after the write, since writing changes it.
  editor.SetFileDateTime(GetFileTimeStamp(editor.FullFilename()));
  if (!OptionsContainer()->UndoAfterSave())
    editor.ClearUndo();
  // A successful save lets auto save work on this tab again after a cancelled dialog or a failed
  // write had stopped it.
  ATab->FAutoSaveDeclined = false;
  // The object name keeps the bare file name. EditorChange and UpdateTabCaption build the caption
  // from it, with or without the "~", so it has to be set along with the file.
  ATab->setObjectName(editor.Filename());
  ATab->SetCaption(GetFileTabCaption(editor.Filename(), false));
  return true;
}

bool TSQLEditorFrame::SaveAllEditorTabs()
{
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  LockFrameRedraw();
  bool saved = true;
  try
  {
    // The loop stops at the first save the user cancels. Tabs before it stay saved, those after it
    // are not touched, and the result is false.
    for (int i = 0; i < EditorTabCount() && saved; ++i)
      if (SQLEditor::TsTabSheet* tab = EditorTab(i); tab->FEditor && tab->FEditor->Modified())
      {
        QString name;
        saved = SaveEditorTab(name, tab, false);
      }
  }
  catch (...)
  {
    // The lock has to be released on this way out too, or the frame would stop repainting for
    // good.
    UnlockFrameRedraw();
    throw;
  }
  UnlockFrameRedraw();
  // SaveEditorTab does not touch the flag for the whole frame, so it is worked out here after the
  // saves.
  UpdateModifiedEditors();
  return saved;
}

void TSQLEditorFrame::EditorChange(SQLEditor::TsTabSheet& ATab)
{
  SQLEditor::TRodizizi& editor = *ATab.FEditor;
  // The flag is only raised here. Lowering it needs a look at the other tabs, which
  // UpdateModifiedEditors does.
  if (!FModifiedEditors)
    FModifiedEditors = editor.Modified();
  // An untitled tab asks for its file once; after a cancelled dialog it waits until the
  // user saves it.
  if (OptionsContainer()->AutoSave() && &ATab == GetActiveEditorTab() && editor.Modified() && !ATab.FAutoSaveDeclined)
  {
    QString name;
    const bool untitled = editor.FullFilename().isEmpty();
    try
    {
      if (!SaveEditorTab(name, &ATab, false) && untitled)
        ATab.FAutoSaveDeclined = true;
    }
    catch (const Exception& e)
    {
      // A failed write stops auto save for named files too; without this the same message would
      // come back with every further change to the text.
      ATab.FAutoSaveDeclined = true;
      ShowErrorMessage(e.Message());
    }
  }
  // Modified() is asked after the auto save, so a tab that was just saved loses its "~" at once.
  ATab.SetCaption(GetFileTabCaption(ATab.objectName(), editor.Modified()));
  UpdateEditActions();
}

// Changes the caption of the active tab only, so the state passed in must be that of the active
// tab's editor.
void TSQLEditorFrame::UpdateTabCaption(bool AModified)
{
  if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
    tab->SetCaption(GetFileTabCaption(tab->objectName(), AModified));
}

bool TSQLEditorFrame::AnyEditorModified(bool AIncludeActive) const
{
  const SQLEditor::TsTabSheet* active = GetActiveEditorTab();
  for (int i = 0; i < EditorTabCount(); ++i)
  {
    const SQLEditor::TsTabSheet* tab = EditorTab(i);
    // Hidden tabs and pages of another type do not count. CloseEditorTab hides a tab before
    // freeing it, so a tab closed without saving cannot keep the flag up.
    if (!tab->TabVisible() || tab->TabType() != ttTab || (!AIncludeActive && tab == active))
      continue;
    if (tab->FEditor && tab->FEditor->Modified())
      return true;
  }
  return false;
}

bool TSQLEditorFrame::UpdateModifiedEditors()
{
  FModifiedEditors = AnyEditorModified(true);
  return FModifiedEditors;
}

void TSQLEditorFrame::LockFrameRedraw()
{
  // This is a switch and not a counter: in nested pairs the first unlock would already turn
  // painting on again.
  setUpdatesEnabled(false);
}

void TSQLEditorFrame::UnlockFrameRedraw()
{
  setUpdatesEnabled(true);
  update();
}

void TSQLEditorFrame::FreeEditorTab(SQLEditor::TsTabSheet* ATab)
{
  // The dialog keeps its own record of editors and must drop this one before it is deleted, or it
  // would hold a dangling pointer. The transaction is ended while the tab still exists. After the
  // call no pointer to the tab may be used.
  if (TReplaceDialog* dialog = TReplaceDialog::Instance())
    dialog->RemoveEditorFromDictionary(ATab->FEditor);
  EndTransaction(*ATab);
  delete ATab;
}

void TSQLEditorFrame::EndTransaction(SQLEditor::TsTabSheet& ATab)
{
  // The transaction stays with the connection, but its work was ended by the close's
  // question: still active (after a read, or a rollback that retains), it would hold
  // the server's oldest active transaction back until the connection goes.
  if (!ATab.FTransaction || !ATab.FTransaction->Active())
    return;
  try
  {
    // An Exception thrown here stops at the handler below, so FreeEditorTab still gets to delete
    // the tab.
    ATab.FTransaction->Rollback();
  }
  catch (const Exception&)
  {
    // A server that cannot end it now ends it with the attachment.
  }
}

// Returns the answer to the question about saving: 0 if there was no tab or nothing to ask, and
// mrCancel also when the save dialog was cancelled. A result other than mrCancel does not prove
// that the tab closed, since AskEndOpenWork can still keep it.
int TSQLEditorFrame::CloseEditorTab(int AIndex)
{
  SQLEditor::TsTabSheet* tab = AIndex == -1 ? GetActiveEditorTab() : EditorTab(AIndex);
  if (!tab)
    return 0;
  int answer = 0;
  // Noted so that closing another tab can return to the page the user was on, as the question may
  // switch pages.
  TTabSheet* const previous = PageControl->ActivePage();
  if (tab->FEditor->Modified())
  {
    // The question names no file: the tab it is about is shown while it is asked.
    PageControl->SetActivePage(tab);
    answer = AskSaveChanges(true);
    // A cancelled save dialog keeps the tab and its text, as Cancel in the question does.
    QString name;
    if (answer == mrYes && !SaveEditorTab(name, tab, false))
      answer = mrCancel;
  }
  bool cancelled = false;
  // The question about open work comes only if the first one was not cancelled. "No" to saving and
  // "nothing to save" both lead here.
  const bool close = answer != mrCancel && AskEndOpenWork(*tab, &cancelled);
  LockFrameRedraw();
  const auto finish = [this] {
    UpdateTabSkins(GetActiveEditorTab());
    UnlockFrameRedraw();
    PageControl->update();
  };
  if (close)
  {
    // The tab disappears first and is then freed, unless it is the only page left; in that case it
    // just stays hidden.
    tab->SetTabVisible(false);
    if (PageControl->PageCount() > 1)
      FreeEditorTab(tab);
  }
  // When the active tab itself was closed there is nothing to go back to, and the pointer may
  // already be freed; it is only compared here, not used.
  if (previous != tab)
    PageControl->SetActivePage(previous);
  if (close)
  {
    const TTabSheet* active = PageControl->ActivePage();
    // The page for adding files should not be left active while there are others, so the first
    // page is shown instead.
    if (!active || (active == TabSheetAddFile && PageControl->PageCount() > 1))
      PageControl->SetActivePageIndex(0);
  }
  if (SQLEditor::TsTabSheet* active = GetActiveEditorTab())
    active->FEditor->setFocus();
  if (close)
  {
    UpdateModifiedEditors();
    // With one page left, no page is active and the numbering of new editors starts over.
    if (PageControl->PageCount() == 1)
    {
      PageControl->SetActivePage(nullptr);
      FNumberOfNewEditor = 0;
    }
  }
  finish();
  return answer;
}

// Only asks and collects; the callers do the closing, so the indexes stay valid during the loop.
// It runs from the last tab to the first. With tabs 0, 1 and 2, if 2 agrees and 1 is cancelled,
// the result holds only 2 and 0 is not asked. AKept is left out, and null leaves nobody out.
std::vector<SQLEditor::TsTabSheet*> TSQLEditorFrame::TabsEndingOpenWork(const SQLEditor::TsTabSheet* AKept)
{
  std::vector<SQLEditor::TsTabSheet*> result;
  bool cancelled = false;
  // Cancel keeps the tab asked and those not asked yet.
  for (int i = EditorTabCount() - 1; i >= 0 && !cancelled; --i)
    if (SQLEditor::TsTabSheet* tab = EditorTab(i);
        tab != AKept && tab->TabType() == ttTab && AskEndOpenWork(*tab, &cancelled))
      result.push_back(tab);
  return result;
}

void TSQLEditorFrame::CloseAllEditorTabs(bool ACancel)
{
  int answer = 0;
  // One question covers all tabs. Answering yes and then cancelling a save dialog counts as
  // cancelling the whole command, and nothing is closed.
  if (FModifiedEditors)
  {
    const QString profile = FConnection ? FConnection->Profile() : QString();
    answer = AskSaveChanges(ACancel, QStringLiteral("Save all changes in SQL editors for connection %1?").arg(profile));
    if (answer == mrYes && !SaveAllEditorTabs())
      answer = mrCancel;
  }
  if (answer == mrCancel)
    return;
  // The questions are asked before the redraw lock and the wait cursor, so they appear in a frame
  // that still paints.
  const std::vector<SQLEditor::TsTabSheet*> closing = TabsEndingOpenWork(nullptr);
  {
    // The wait cursor lasts as long as this pointer, so it ends with the block.
    const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
    LockFrameRedraw();
    for (SQLEditor::TsTabSheet* tab : closing)
      FreeEditorTab(tab);
    UnlockFrameRedraw();
    // A tab kept for its work keeps its number taken.
    if (EditorTabCount() == 0)
      FNumberOfNewEditor = 0;
  }
  UpdateModifiedEditors();
  // If tabs were kept, the last of them is shown: with three left that is index 2.
  if (PageControl->PageCount() == 1)
    PageControl->SetActivePage(nullptr);
  else
    PageControl->SetActivePageIndex(EditorTabCount() - 1);
  UpdateTabSkins(GetActiveEditorTab());
}

void TSQLEditorFrame::CloseAllOtherEditorTabs()
{
  SQLEditor::TsTabSheet* active = GetActiveEditorTab();
  if (!active)
    return;
  int answer = 0;
  // The active tab is left out of the check because it stays open, changes and all.
  if (AnyEditorModified(false))
  {
    answer = AskSaveChanges(true);
    if (answer == mrCancel)
      return;
  }
  // Everything is saved before anything closes, so that a cancelled save dialog keeps
  // every tab.
  if (answer == mrYes)
    for (int i = EditorTabCount() - 1; i >= 0; --i)
      if (SQLEditor::TsTabSheet* tab = EditorTab(i); tab != active && tab->FEditor->Modified())
      {
        QString name;
        // Tabs saved before the cancel stay saved, but none has been hidden or freed yet.
        if (!SaveEditorTab(name, tab, false))
          return;
      }
  const std::vector<SQLEditor::TsTabSheet*> closing = TabsEndingOpenWork(active);
  // All closing tabs are hidden first and processEvents() lets the window show this before they
  // are freed.
  for (SQLEditor::TsTabSheet* tab : closing)
    tab->SetTabVisible(false);
  // The kept tab moves to the front, which is why index 0 selects it further down.
  active->SetPageIndex(0);
  {
    const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
    QApplication::processEvents();
    for (SQLEditor::TsTabSheet* tab : closing)
      FreeEditorTab(tab);
  }
  PageControl->SetActivePageIndex(0);
  // An untitled tab that remains keeps number 1 taken, while one with a file frees all numbers.
  if (EditorTabCount() == 1)
    FNumberOfNewEditor = active->FEditor->FullFilename().isEmpty() ? 1 : 0;
  UpdateModifiedEditors();
  UpdateTabSkins(GetActiveEditorTab());
}

void TSQLEditorFrame::PageControlCloseBtnClick(int AIndex)
{
  // A page without an editor tab behind it has nothing to close.
  if (EditorTab(AIndex))
    ShowingErrors([this, AIndex] { CloseEditorTab(AIndex); });
}

void TSQLEditorFrame::PageControlMouseDown(const QPoint& APos, Qt::MouseButton AButton)
{
  if (AButton != Qt::MiddleButton || !OptionsContainer()->FileCloseTabByMiddleClick())
    return;
  const int index = TabIndexAt(*PageControl->tabBar(), APos);
  if (SQLEditor::TsTabSheet* tab = EditorTab(index))
  {
    // The tab under the mouse is made active first, since the close below works on the active one.
    PageControl->SetActivePage(tab);
    ShowingErrors([this] { CloseEditorTab(-1); });
  }
}

void TSQLEditorFrame::DropFiles(const QStringList& AFiles)
{
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  // Database files are passed over without a message, going by their extension alone. Everything
  // else goes to OpenEditorFile, which reports what it cannot open.
  for (const QString& file : AFiles)
    if (!IsDatabaseFile(file))
      OpenEditorFile(file);
}

void TSQLEditorFrame::DropNonLocalURLs(const QList<QUrl>& AURLs)
{
  if (AURLs.isEmpty())
    return;
  // A long list is cut: the box must still fit on the screen.
  const qsizetype shown = std::min<qsizetype>(AURLs.size(), 10);
  QString text = QStringLiteral("Only local files can be opened. Not opened:");
  for (qsizetype i = 0; i < shown; ++i)
    text += QStringLiteral("\r\n") + AURLs[i].toDisplayString();
  // Twelve addresses give ten lines and "... and 2 more"; with ten or fewer this line is missing.
  if (AURLs.size() > shown)
    text += QStringLiteral("\r\n... and %1 more").arg(AURLs.size() - shown);
  ShowErrorMessage(text);
}

namespace {

TSQLEditorPrintDialogHandler& PrintDialogHandler()
{
  // Created on first use and shared by all frames. It starts out empty, which makes
  // ActionPrintExecute show the real dialog.
  static TSQLEditorPrintDialogHandler handler;
  return handler;
}

// Codes 0 and 1 put the text into the footer, 2 and 3 into the header, the even ones at
// the left and the odd ones at the right; any other code prints nothing.
void AddPrintItem(TRodiziziPrint& APrint, int APosition, const QString& AText)
{
  if (APosition < 0 || APosition > 3)
    return;
  // The casts give both branches the same type, the section class that header and footer share.
  TRodiziziSection& section = APosition <= 1 ? static_cast<TRodiziziSection&>(*APrint.Footer())
                                             : static_cast<TRodiziziSection&>(*APrint.Header());
  QString text = AText;
  // Cuts spaces and control characters, that is, everything up to 0x20, from both ends.
  while (!text.isEmpty() && text.front() <= QChar(0x20))
    text.remove(0, 1);
  while (!text.isEmpty() && text.back() <= QChar(0x20))
    text.chop(1);
  section.Add(text, nullptr, APosition % 2 == 0 ? taLeftJustify : taRightJustify, 1);
}

} // namespace

// Returns the handler that was set before, so the caller can put it back later. An empty handler
// brings back the real dialog.
TSQLEditorPrintDialogHandler SetSQLEditorPrintDialogHandler(TSQLEditorPrintDialogHandler AHandler)
{
  return std::exchange(PrintDialogHandler(), std::move(AHandler));
}

void TSQLEditorFrame::CreatePrintActions()
{
  ActionPreview = AddAction(QStringLiteral("Preview..."), QStringLiteral("Preview"), QKeySequence(),
                            [this] { ActionPreviewExecute(); });
  ActionPrint = AddAction(QStringLiteral("Print"), QString(), QKeySequence(Qt::CTRL | Qt::Key_P), [this] { ActionPrintExecute(); });
}

void TSQLEditorFrame::SetUpEditorPrint(TRodiziziPrint& AEditorPrint)
{
  const SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  const SQLEditor::TRodizizi& source = *tab->FEditor;
  // The print component owns the copy from now on, and frees it with itself or with the
  // next editor it is given: the preview window keeps its component while it lives.
  auto* copy = new SQLEditor::TRodizizi();
  // Without the data module the copy simply gets no highlighter.
  if (const TMainDataModule* dataModule = MainDataModule())
    dataModule->SetEditorHighlighter(copy, QStringLiteral("SQL"));
  copy->SetText(source.Text());
  // Tabs print as wide as the editor shows them, and the text in the editor's font.
  copy->Tabs()->Assign(*source.Tabs());
  copy->Fonts()->Text()->Assign(*source.Fonts()->Text());
  // The copy carries the selection too, so that printing the selection prints it: in the
  // editor's mode, which keeps a block's edges past the ends of lines, and as a block
  // when the editor shows it as one.
  copy->Selection()->SetMode(source.Selection()->Mode());
  // Comes after SetText, because the positions refer to the text that is now in the copy.
  copy->SetTextPositionAndSelection(source.SelectionEndPosition(), source.SelectionBeginPosition(),
                                    source.SelectionEndPosition());
  copy->Selection()->SetActiveMode(source.Selection()->ActiveMode());
  AEditorPrint.SetEditor(copy);

  // An editor without a file lends its tab's caption to both the title and the file name item.
  const QString name = source.FullFilename().isEmpty() ? tab->Caption() : source.FullFilename();
  AEditorPrint.SetTitle(name);
  // The preview passes in a component that may have been set up before, so old items are removed
  // or they would pile up.
  AEditorPrint.Header()->Clear();
  AEditorPrint.Footer()->Clear();
  const TOptionsContainer& options = *OptionsContainer();
  // Each of these options is a position code for AddPrintItem. A code outside 0 to 3 leaves the
  // item out, and two items with the same code share one section and side.
  AddPrintItem(AEditorPrint, options.PrintPrintedBy(),
               QStringLiteral("Printed by %1").arg(QGuiApplication::applicationDisplayName()));
  AddPrintItem(AEditorPrint, options.PrintPageNumber(),
               options.PrintShowOnlyPageNumber() ? QStringLiteral("$PAGENUM$")
                                                 : QStringLiteral("Page: $PAGENUM$ of $PAGECOUNT$"));
  AddPrintItem(AEditorPrint, options.PrintFilename(), name);
  AddPrintItem(AEditorPrint, options.PrintDateTime(), QStringLiteral("$DATE$ $TIME$"));
  AEditorPrint.Header()->SetFrameTypes(options.PrintShowHeaderLine() ? TRodiziziFrameTypes{ftLine} : TRodiziziFrameTypes{});
  AEditorPrint.Footer()->SetFrameTypes(options.PrintShowFooterLine() ? TRodiziziFrameTypes{ftLine} : TRodiziziFrameTypes{});
  AEditorPrint.SetLineNumbers(options.PrintShowLineNumbers());
  AEditorPrint.SetWrap(options.PrintWordWrapLine());
  AEditorPrint.SetColors(options.PrintColors());
  AEditorPrint.Margins()->SetLeft(options.PrintMarginLeft());
  AEditorPrint.Margins()->SetTop(options.PrintMarginTop());
  AEditorPrint.Margins()->SetRight(options.PrintMarginRight());
  AEditorPrint.Margins()->SetBottom(options.PrintMarginBottom());
  AEditorPrint.SetLineNumbersInMargin(options.PrintLineNumbersInMargin());
  AEditorPrint.Header()->SetRomanNumbers(options.PrintUseRomanNumbers());
  AEditorPrint.Footer()->SetRomanNumbers(options.PrintUseRomanNumbers());
  AEditorPrint.SetHighlight(false);
}

void TSQLEditorFrame::ActionPreviewExecute()
{
  if (!GetActiveEditorTab())
    return;
  if (!Printer()->HasPrinter())
  {
    ShowErrorMessage(QStringLiteral("No default printer"));
    return;
  }
  TPrintPreviewForm* form = PrintPreviewForm();
  // Set up anew each time from the tab that is active now, before the form is shown.
  SetUpEditorPrint(*form->PrintPreview()->EditorPrint());
  form->ShowModal();
}

void TSQLEditorFrame::ActionPrintExecute()
{
  if (!GetActiveEditorTab())
    return;
  // The dialog works directly on the shared printer's device, so what the user chooses is set on
  // that device.
  QPrintDialog dialog(&Printer()->Device(), this);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange);
  // A print of no selection would print nothing.
  dialog.setOption(QAbstractPrintDialog::PrintSelection, GetActiveEditorTab()->FEditor->SelectionAvailable());
  // An installed handler takes the place of exec() and must answer with a QDialog result; anything
  // but Accepted prints nothing.
  const int result = PrintDialogHandler() ? PrintDialogHandler()(dialog) : dialog.exec();
  if (result != QDialog::Accepted)
    return;
  TRodiziziPrint print(this);
  SetUpEditorPrint(print);
  // The copies are printed here, so the device is not asked to repeat them.
  print.SetCopies(std::max(1, dialog.printer()->copyCount()));
  dialog.printer()->setCopyCount(1);
  print.SetSelectedOnly(dialog.printRange() == QAbstractPrintDialog::Selection);
  ShowingErrors([&] {
    // The page numbers of the dialog are used only if the user chose a range. Otherwise printing
    // starts at page 1 with -1 as the open end, for a selection as well.
    if (dialog.printRange() == QAbstractPrintDialog::PageRange)
      print.Print(dialog.fromPage(), dialog.toPage());
    else
      print.Print(1, -1);
  });
}
