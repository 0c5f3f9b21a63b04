// The SQL editor frame's search panel and its part of the replace dialog: the frame
// carries out the dialog's requests on the active tab, or on every tab.
#include "app/sqleditor/Reredure.Dialog.Replace.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/sqleditor/Reredure.SQLEditor.EventHook.h"
#include "common/Reredure.Options.Container.h"
#include "common/Reredure.Utils.h"
#include "common/RoRuvazo.Messages.h"
#include "controls/MyControl.DBGrid.h"
#include "controls/MyControl.PageControl.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Panel.h"
#include "controls/RoRuvazo.Dialog.ConfirmReplace.h"
#include "controls/RoRuvazo.Dialog.Progress.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/MessageDialog.h"
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.h"
#include "rodizizi/model/Rodizizi.Utils.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QSignalBlocker>
#include <QTableView>

namespace {

// Carries search and replace commands from the frame's actions, a tab's search box and the replace
// dialog to the editor of a tab. HookEditorTab connects a tab's editor and search box to the
// frame, after which key presses, box text and dialog requests end in the editor's search object,
// and the match count goes back to the tab's result label. The handlers look up the tab and the
// dialog when they run instead of keeping them, so they must cope with either being absent. When
// search is not file specific, the tabs share one search text, kept in the options container.
bool DeletesAWord(const QKeyEvent& AEvent)
{
  return AEvent.matches(QKeySequence::DeleteStartOfWord) || AEvent.matches(QKeySequence::DeleteEndOfWord);
}

// Setting the text marks the matches only once the editor searches for them.
void SetEditorSearchText(TCustomRodizizi& AEditor, const QString& AText)
{
  AEditor.Search()->SetSearchText(AText);
  AEditor.SearchAll();
  AEditor.viewport()->update();
}

bool HasFocus(const QWidget* AWidget)
{
  return AWidget && AWidget->hasFocus();
}

// A pattern the engine could not use (an invalid regular expression) finds nothing; the
// user is told why.
bool SearchFailed(const TCustomRodizizi& AEditor)
{
  const QString status = AEditor.SearchStatus();
  // An empty status counts as success; having no matches is not tested here.
  if (status.isEmpty())
    return false;
  ShowErrorMessage(status);
  return true;
}

} // namespace

// Adds the find and replace actions with their shortcuts, then gives the search panel's actions
// their commands. Those panel actions are dereferenced here, so they must exist before this runs.
void TSQLEditorFrame::CreateSearchActions()
{
  ActionFind = AddAction(QStringLiteral("Find"), QString(), QKeySequence(Qt::CTRL | Qt::Key_F), [this] { ActionFindExecute(); });
  ActionSearchReplace = AddAction(QStringLiteral("Replace"), QString(), QKeySequence(Qt::CTRL | Qt::Key_R),
                                  [this] { ShowReplaceDialog(); });
  // Builds a command from a pointer to one of the dialog's action members. The dialog is looked up
  // when the command runs, so the command can be set up before a dialog exists, and it does
  // nothing without a dialog or an active tab.
  auto dialogAction = [this](TAction* (TReplaceDialog::*AMember)) {
    return [this, AMember] {
      TReplaceDialog* dialog = TReplaceDialog::Instance();
      if (GetActiveEditorTab() && dialog)
        (dialog->*AMember)->trigger();
    };
  };
  ActionReplaceNext = AddAction(QStringLiteral("Replace next"), QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R),
                                dialogAction(&TReplaceDialog::ActionReplaceNext));
  ActionReplaceAll = AddAction(QStringLiteral("Replace all"), QString(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return),
                               dialogAction(&TReplaceDialog::ActionReplaceAll));
  // Both start disabled, since their commands have no effect until there is a replace dialog.
  ActionReplaceNext->setEnabled(false);
  ActionReplaceAll->setEnabled(false);

  ActionSearchFindNext->SetHint(QStringLiteral("Find the next matching text"));
  ActionSearchFindPrevious->SetHint(QStringLiteral("Find the previous matching text"));
  SetActionExecute(*ActionSearchFindNext, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
      tab->FEditor->FindNext(true);
  });
  SetActionExecute(*ActionSearchFindPrevious, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
      tab->FEditor->FindPrevious(true);
  });
  SetActionExecute(*ActionSearchFindAll, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
      tab->FEditor->FindAll();
  });
  SetActionExecute(*ActionSearchMatchCase, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
    {
      TRodiziziSearch& search = *tab->FEditor->Search();
      // Changing the option does not by itself renew the matches, so the search runs again before
      // the label counts them.
      search.SetOption(soCaseSensitive, ActionSearchMatchCase->isChecked());
      search.Execute();
      tab->FEditor->SearchAll();
      UpdateSearchResultLabel();
    }
  });
  SetActionExecute(*ActionSearchWholeWords, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
    {
      SQLEditor::TRodizizi& editor = *tab->FEditor;
      editor.Search()->SetOption(soWholeWordsOnly, ActionSearchWholeWords->isChecked());
      // With no search text only the option is stored. Otherwise the caret returns to the top
      // first, so that moving through the new matches starts from the beginning of the text.
      if (const QString text = editor.Search()->SearchText(); !text.isEmpty())
      {
        editor.MoveCaretToBeginning();
        SetEditorSearchText(editor, text);
      }
      UpdateSearchResultLabel();
    }
  });
  SetActionExecute(*ActionSearchInSelection, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
      tab->FEditor->Search()->InSelection().SetActive(ActionSearchInSelection->isChecked());
  });
  SetActionExecute(*ActionSearchClose, [this] { ActionSearchCloseExecute(); });
  // The check buttons flip their own check before their command reads it.
  for (TAction* action : {ActionSearchFindNext, ActionSearchFindPrevious, ActionSearchFindAll, ActionSearchMatchCase,
                          ActionSearchWholeWords, ActionSearchInSelection, ActionSearchClose})
    action->setEnabled(true);
}

// The handlers keep the address of the tab and of this frame, so both must outlive the editor
// callbacks and the search box hook set here.
void TSQLEditorFrame::HookEditorTab(SQLEditor::TsTabSheet& ATab)
{
  SQLEditor::TRodizizi& editor = *ATab.FEditor;
  editor.OnChange = [this, tab = &ATab](TCustomRodizizi*) { EditorChange(*tab); };
  // The commands that depend on the text or the selection follow them at once, so that
  // menus and buttons show the current state.
  editor.OnSelectionChanged = [this](TCustomRodizizi*) { UpdateEditActions(); };
  editor.OnDropFiles = [this](TCustomRodizizi*, const QPoint&, TStrings* AFiles) {
    // The names are copied out because the queued call runs after this handler has returned, when
    // the caller's list may no longer exist.
    QStringList files;
    for (int i = 0; i < AFiles->Count(); ++i)
      files.append(AFiles->Strings(i));
    // The drop is over when the tabs open: a message box must not run inside it.
    QMetaObject::invokeMethod(this, [this, files] { DropFiles(files); }, Qt::QueuedConnection);
  };
  // Queued behind the files of the same drop, so the message comes after their tabs.
  editor.OnDropNonLocalURLs = [this](TCustomRodizizi*, const QList<QUrl>& AURLs) {
    QMetaObject::invokeMethod(this, [this, AURLs] { DropNonLocalURLs(AURLs); }, Qt::QueuedConnection);
  };
  editor.OnReplaceSearchCount = [this](TCustomRodizizi* AEditor, int ACount, int APageIndex) {
    EditorReplaceSearchCount(*AEditor, ACount, APageIndex);
  };
  editor.OnReplaceText = [this](TCustomRodizizi*, const TRodiziziReplaceTextParams& AParams, TRodiziziReplaceAction& AAction) {
    EditorReplaceText(AParams, AAction);
  };
  TEventHook::Install(*ATab.FEditSearchText, [this, &ATab](QEvent* AEvent) {
    // Qt sends ShortcutOverride before it runs a matching shortcut; accepting it makes the key
    // arrive as an ordinary key press in the box instead.
    if (AEvent->type() == QEvent::ShortcutOverride && DeletesAWord(*static_cast<QKeyEvent*>(AEvent)))
    {
      // The box deletes a word of its own text; the frame's word deletions would delete
      // one of the SQL text, out of the user's sight.
      AEvent->accept();
      return true;
    }
    // SearchBoxKeyDown works on the active tab, not on the one hooked here, so keys from another
    // tab's box must not reach it.
    if (AEvent->type() != QEvent::KeyPress || GetActiveEditorTab() != &ATab)
      return false;
    bool handled = false;
    SearchBoxKeyDown(*static_cast<QKeyEvent*>(AEvent), handled);
    return handled;
  });
}

// Sets AHandled only for the keys it acts on. For other keys it stays as the caller set it, false,
// so that the box receives them as normal typing.
void TSQLEditorFrame::SearchBoxKeyDown(QKeyEvent& AEvent, bool& AHandled)
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  const TOptionsContainer& options = *OptionsContainer();
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  switch (AEvent.key())
  {
    case Qt::Key_Up:
    case Qt::Key_Down:
      // With the option off, either arrow only moves the focus to the text; with it on, the focus
      // stays in the box while the matches are stepped through.
      if (!options.SearchUseUpAndDownArrowKeysToFind())
        editor.setFocus();
      else if (AEvent.key() == Qt::Key_Up)
        editor.FindPrevious(true);
      else
        editor.FindNext(true);
      AHandled = true;
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // When searching on typing is on, the key is still taken but starts no second search.
      if (!options.SearchSearchOnTyping())
      {
        editor.setFocus();
        SearchEditorText(&editor, false);
      }
      AHandled = true;
      break;
    case Qt::Key_Escape:
      // Escape only hides the panel. The search text and the search's visible flag stay as they
      // are, unlike in ActionSearchCloseExecute.
      tab->FPanelSearch->hide();
      editor.setFocus();
      AHandled = true;
      break;
    default:
      break;
  }
}

// Chooses what to search by the focus: a focused grid opens its own search panel, and otherwise
// the editor must have the focus for the tab's panel to open.
void TSQLEditorFrame::ActionFindExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  // Without an active tab the two tab grids are null and only the frame's own grid is tried.
  for (TMyDBGrid* grid : {DBGrid, tab ? tab->FSQLHistoryGrid : nullptr, tab ? tab->FResultGrid : nullptr})
    if (grid && HasFocus(&grid->View()))
    {
      grid->SearchPanel().SetFocusToEdit();
      return;
    }
  if (!tab || !HasFocus(tab->FEditor))
    return;
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  tab->FPanelSearch->show();
  editor.Search()->SetVisible(true);
  QLineEdit& box = *tab->FEditSearchText;
  if (!box.isEnabled())
    return;
  {
    // The box is filled here and searched at once; typing in it is what waits.
    const QSignalBlocker blocker(&box);
    if (editor.SelectionAvailable() && editor.SelectionBeginPosition().Line == editor.SelectionEndPosition().Line)
      box.setText(editor.SelectedText());
    else if (OptionsContainer()->FindWordAtCursor())
      if (const QString word = editor.WordAtCursor(); !word.isEmpty())
        box.setText(word);
  }
  if (!box.text().isEmpty())
    SearchEditorText(&editor, false);
  // Focus by a shortcut selects the box's text, so that typing replaces the word it took.
  box.setFocus(Qt::ShortcutFocusReason);
}

// Searches AEditor for the active tab's box text, or for nothing when AClear is set, and returns
// whether the search text differs from the one before. It also returns false when there is no
// editor or no active search box, so false does not mean that a search ran.
bool TSQLEditorFrame::SearchEditorText(SQLEditor::TRodizizi* AEditor, bool AClear)
{
  TOptionsContainer& options = *OptionsContainer();
  SQLEditor::TsTabSheet* active = GetActiveEditorTab();
  // With a shared search only the active tab keeps its search text; the others are emptied here.
  // This comes before the null check below, so it happens even when AEditor is null.
  if (!options.FileSpecificSearch())
    for (int i = 0; i < EditorTabCount(); ++i)
    {
      SQLEditor::TsTabSheet* tab = EditorTab(i);
      if (tab == active || !tab->FEditSearchText || tab->FEditSearchText->text().isEmpty())
        continue;
      SQLEditor::TRodizizi& editor = *tab->FEditor;
      // The caret, selection and scroll position are saved and put back, so that a tab in the
      // background looks unchanged when the user returns to it. The top line is restored last,
      // because placing the caret may scroll the text.
      const TRodiziziTextPosition caret = editor.TextPosition();
      const TRodiziziTextPosition selectionBegin = editor.SelectionBeginPosition();
      const TRodiziziTextPosition selectionEnd = editor.SelectionEndPosition();
      const int topLine = editor.TopLine();
      {
        // Without the blocker, clearing the box would emit its change signals as if the user had
        // typed.
        const QSignalBlocker blocker(tab->FEditSearchText);
        tab->FEditSearchText->clear();
      }
      SetEditorSearchText(editor, QString());
      tab->FLabelSearchResult->clear();
      editor.SetSelectionBeginPosition(caret);
      editor.SetTextPositionAndSelection(caret, selectionBegin, selectionEnd);
      editor.SetTopLine(topLine);
    }
  if (!AEditor || !active || !active->FEditSearchText)
    return false;
  QLineEdit& box = *active->FEditSearchText;
  QString text;
  // Here the text stays empty, so the search below runs with nothing, while what stands in the box
  // is left alone.
  if (AClear)
    AEditor->SetSelectionBeginPosition(AEditor->TextPosition());
  else if (options.FileSpecificSearch())
    text = box.text();
  else
  {
    // Despite its name, this option holds the text shared between tabs when search is not file
    // specific. If the last search was for "abc" and this tab's box is empty, the box takes over
    // "abc"; a box with text of its own keeps it.
    text = box.text().isEmpty() ? options.FileSpecificSearchText : box.text();
    const QSignalBlocker blocker(&box);
    box.setText(text);
  }
  TRodiziziSearch& search = *AEditor->Search();
  search.SetOption(soCaseSensitive, ActionSearchMatchCase->isChecked());
  search.SetOption(soWholeWordsOnly, ActionSearchWholeWords->isChecked());
  // Must be compared before the new text is stored. Going from "abc" to "abd" gives true and sends
  // the caret to the top; searching "abd" again gives false and leaves the caret where it is.
  const bool changed = text != search.SearchText();
  if (changed)
  {
    if (!text.isEmpty())
      AEditor->MoveCaretToBeginning();
    SetEditorSearchText(*AEditor, text);
  }
  else
    SetEditorSearchText(*AEditor, text);
  UpdateSearchResultLabel();
  // Cleared first, so that nothing is carried between tabs while search is file specific.
  options.FileSpecificSearchText.clear();
  if (!options.FileSpecificSearch())
    options.FileSpecificSearchText = search.SearchText();
  return changed;
}

// Shows the match count or the engine's status for the active tab. A box that is empty or holds
// only blanks gives an empty label.
void TSQLEditorFrame::UpdateSearchResultLabel()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab || !tab->FLabelSearchResult)
    return;
  if (tab->FEditSearchText && !tab->FEditSearchText->text().trimmed().isEmpty())
  {
    const int count = int(tab->FEditor->Search()->Items().size());
    // Why nothing was found, when the engine could not search.
    const QString status = tab->FEditor->SearchStatus();
    // The count is put only into the two match texts; a status is shown exactly as it came. Two
    // matches give "2 matches found", one gives "1 match found".
    tab->FLabelSearchResult->setText(
      !status.isEmpty() ? status
                        : (count > 1 ? QStringLiteral("%1 matches found") : QStringLiteral("%1 match found")).arg(count));
  }
  else
    tab->FLabelSearchResult->clear();
  tab->FLabelSearchResult->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void TSQLEditorFrame::ActionSearchCloseExecute()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  if (OptionsContainer()->SearchClearWhenClosed())
  {
    SetEditorSearchText(editor, QString());
    editor.SetSelectionBeginPosition(editor.TextPosition());
    editor.setFocus();
    UpdateSearchResultLabel();
  }
  tab->FPanelSearch->hide();
  // Undoes the SetVisible(true) of ActionFindExecute; the repaint then draws the text without the
  // search showing.
  editor.Search()->SetVisible(false);
  editor.viewport()->update();
  editor.setFocus();
}

// Opens the replace dialog for the active tab and points its requests at this frame. The handlers
// are assigned on every call, replacing those of a frame that opened it earlier.
void TSQLEditorFrame::ShowReplaceDialog()
{
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!tab)
    return;
  TReplaceDialog& dialog = *TReplaceDialog::Create();
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  // A selection with a line break is not offered, and the dialog then keeps the search text it
  // had.
  if (editor.SelectionAvailable())
    if (const QString selected = editor.SelectedText(); !selected.contains(QLatin1Char('\n')) && !selected.contains(QLatin1Char('\r')))
      dialog.SetSearchFor(selected);
  dialog.GetSearchOptions(&editor);
  // The dialog's requests go to the frame that opened it last, while that frame lives.
  const QPointer<TSQLEditorFrame> self(this);
  dialog.FindNextEvent = [self] {
    if (self)
      self->ReplaceDialogFindNext();
  };
  dialog.ReplaceEvent = [self] {
    if (self)
      self->ReplaceDialogReplace();
  };
  dialog.ReplaceAllEvent = [self] {
    if (self)
      self->ReplaceDialogReplaceAll();
  };
  dialog.ReplaceSearchEvent = [self] {
    if (self)
      self->ReplaceDialogSearchChanged();
  };
  dialog.show();
  dialog.raise();
  dialog.activateWindow();
  if (dialog.ComboBoxSearchFor->isEnabled())
    dialog.ComboBoxSearchFor->setFocus();
  UpdateEditActions();
}

void TSQLEditorFrame::ReplaceDialogFindNext()
{
  TReplaceDialog* dialog = TReplaceDialog::Instance();
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!dialog || !tab)
    return;
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  // The search is renewed only when the dialog's text differs from the editor's, so pressing the
  // button repeatedly steps from match to match.
  if (editor.Search()->SearchText() != dialog->SearchFor())
  {
    dialog->GetSearchOptions(&editor);
    SetEditorSearchText(editor, dialog->SearchFor());
  }
  if (!SearchFailed(editor))
    editor.FindNext(true);
}

void TSQLEditorFrame::ReplaceDialogReplace()
{
  TReplaceDialog* dialog = TReplaceDialog::Instance();
  if (SQLEditor::TsTabSheet* tab = GetEditingTab(); dialog && tab)
  {
    SQLEditor::TRodizizi& editor = *tab->FEditor;
    // The options come first, because the replace action passed on the next line is read from the
    // editor's replace object.
    dialog->GetReplaceOptions(&editor);
    editor.ReplaceSelectedText(dialog->ReplaceWith(), dialog->SearchFor(), editor.Replace()->Action());
    UpdateTabCaption(editor.Modified());
    // Moves on to the next match, so that repeated requests work their way through the text.
    editor.FindNext(true);
  }
  UpdateModifiedEditors();
}

// Renews the matches while the dialog's search settings change. Unlike ReplaceDialogFindNext it
// neither moves to a match nor reports a bad pattern, so a half-typed expression brings up no
// message box.
void TSQLEditorFrame::ReplaceDialogSearchChanged()
{
  TReplaceDialog* dialog = TReplaceDialog::Instance();
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (!dialog || !tab)
    return;
  dialog->GetSearchOptions(tab->FEditor);
  SetEditorSearchText(*tab->FEditor, dialog->SearchFor());
}

// Replaces in one tab or in the open tabs in turn, depending on the dialog's choice, and refreshes
// the modified state at the end even if the run stopped early.
void TSQLEditorFrame::ReplaceDialogReplaceAll()
{
  TReplaceDialog* dialog = TReplaceDialog::Instance();
  if (!dialog)
    return;
  // The returned object is held until the method ends, which keeps the wait cursor for the whole
  // run.
  const std::shared_ptr<IAutoCursor> cursor = SetAutoCursor(Qt::WaitCursor);
  // Both texts are copied up front, so every tab gets the same ones even if the dialog changes
  // while events are processed.
  const QString searchFor = dialog->SearchFor();
  const QString replaceWith = dialog->ReplaceWith();
  if (dialog->ReplaceInActiveFile())
  {
    if (SQLEditor::TsTabSheet* tab = GetEditingTab())
    {
      dialog->GetReplaceOptions(tab->FEditor);
      tab->FEditor->ReplaceText(searchFor, replaceWith, true, -1);
      // Called only for its message; with a single tab there is nothing further to stop.
      SearchFailed(*tab->FEditor);
      UpdateTabCaption(tab->FEditor->Modified());
    }
  }
  else
  {
    TProgressDialog progress(this, 0, EditorTabCount(), QStringLiteral("Replacing..."), false, false);
    progress.setWindowTitle(QStringLiteral("Please wait"));
    progress.show();
    for (int i = 0; i < EditorTabCount(); ++i)
    {
      // Lets the progress window repaint between tabs, as the loop otherwise keeps the event loop
      // from running.
      QApplication::processEvents();
      SQLEditor::TsTabSheet* tab = EditorTab(i);
      // The dialog may have gone while the messages ran.
      if (!(dialog = TReplaceDialog::Instance()))
        break;
      EndSyncEdit(*tab->FEditor);
      dialog->GetReplaceOptions(tab->FEditor);
      tab->FEditor->ReplaceText(searchFor, replaceWith, true, i);
      // A cancel or an unusable pattern ends the whole run, so the user is not shown the same
      // error for tab after tab. Tabs already done keep their replacements.
      if (tab->FEditor->ReplaceCanceled() || SearchFailed(*tab->FEditor))
        break;
      tab->SetCaption(GetFileTabCaption(tab->objectName(), tab->FEditor->Modified()));
      progress.SetValue(progress.Value() + 1);
    }
    progress.close();
  }
  UpdateModifiedEditors();
}

void TSQLEditorFrame::EditorReplaceSearchCount(TCustomRodizizi& AEditor, int ACount, int APageIndex)
{
  // The page is brought to the front only when the user will be asked about replacements, so that
  // the text in question is in view; without prompts the tabs do not flicker past.
  if (!AEditor.Replace()->Options().Contains(roPrompt) || ACount < 0)
    return;
  if (TTabSheet* page = PageControl->Pages(APageIndex))
    PageControl->SetActivePage(page);
}

// Answers the editor's question about one match by setting AAction.
void TSQLEditorFrame::EditorReplaceText(const TRodiziziReplaceTextParams& AParams, TRodiziziReplaceAction& AAction)
{
  // Replacing a text with itself changes nothing, so the match is skipped without asking.
  if (AParams.SearchText == AParams.ReplaceText)
  {
    AAction = raSkip;
    return;
  }
  switch (TConfirmReplaceDialog::ClassShowModal(window(), QStringLiteral("Replace this occurence of \"%1\"?").arg(AParams.SearchText)))
  {
    case mrYes: AAction = raReplace; break;
    case mrNo: AAction = raSkip; break;
    case mrYesToAll: AAction = raReplaceAll; break;
    // Any other result, such as dismissing the dialog, counts as cancel rather than as a no.
    default: AAction = raCancel; break;
  }
}
