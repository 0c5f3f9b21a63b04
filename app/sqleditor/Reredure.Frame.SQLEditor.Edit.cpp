// The SQL editor frame's editing commands. The clipboard commands and Select all go to
// the control that has the focus; the others act on the active tab's editor.
#include "app/sqleditor/Reredure.Dialog.Replace.h"
#include "app/sqleditor/Reredure.Frame.SQLEditor.h"
#include "app/sqleditor/Reredure.SQLEditor.EventHook.h"
#include "common/Reredure.Options.Container.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.DBGrid.h"
#include "platform/Action.h"
#include "platform/DBGrid.SearchPanel.h"
#include "platform/DateTimeFormat.h"
#include "rodizizi/control/Rodizizi.Minimap.h"
#include "rodizizi/control/Rodizizi.SpecialChars.h"
#include "rodizizi/model/Rodizizi.KeyCommands.h"
#include "rodizizi/model/Rodizizi.SyncEdit.h"

#include <QApplication>
#include <QEvent>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QTableView>
#include <QUuid>

namespace {

// The commands travel through the frame as plain int, and each switch on them below leaves Select
// all to its default branch. A new command therefore needs a case of its own in every one of those
// switches, or it will select all.
enum TClipboardCommand { ccCut, ccCopy, ccPaste, ccSelectAll };

// Performs the command without asking whether it applies; that is left to the callers. A cut with
// nothing selected leaves the clipboard as it was, since QLineEdit cuts only a selection.
void RunOnLineEdit(QLineEdit& AEdit, int ACommand)
{
  switch (ACommand)
  {
    case ccCut: AEdit.cut(); break;
    case ccCopy: AEdit.copy(); break;
    case ccPaste: AEdit.paste(); break;
    default: AEdit.selectAll(); break;
  }
}

// What the platform's standard edit action would say of an edit box: Cut and Copy need
// a selection, Paste a writable box, Select all some text.
bool LineEditHandles(const QLineEdit& AEdit, int ACommand)
{
  switch (ACommand)
  {
    case ccCut: return AEdit.hasSelectedText() && !AEdit.isReadOnly();
    case ccCopy: return AEdit.hasSelectedText();
    // The clipboard itself is not looked at, so Paste counts as possible even when there is
    // nothing to paste.
    case ccPaste: return !AEdit.isReadOnly();
    default: return !AEdit.text().isEmpty();
  }
}

// Takes null, so that parts a tab may lack can be asked about directly. The answer is about the
// widget itself and not its children, which is why callers pass a grid's View() or its search box
// and not the grid.
bool Focused(const QWidget* AWidget)
{
  return AWidget && AWidget->hasFocus();
}

// The replace dialog's combo box whose edit part has the focus, while the dialog is the
// active window.
QLineEdit* ReplaceDialogFocusedEdit()
{
  TReplaceDialog* dialog = TReplaceDialog::Instance();
  if (!dialog || !dialog->isActiveWindow())
    return nullptr;
  // A combo box that is not editable has no line edit, so the pointer is tested before its focus
  // is asked for.
  for (TMyComboBox* box : {dialog->ComboBoxSearchFor, dialog->ComboBoxReplaceWith})
    if (box->lineEdit() && box->lineEdit()->hasFocus())
      return box->lineEdit();
  return nullptr;
}

// Wider than ReplaceDialogFocusedEdit: this is also true while the focus is on a control of the
// dialog other than its two combo boxes.
bool ReplaceDialogActive()
{
  const TReplaceDialog* dialog = TReplaceDialog::Instance();
  return dialog && dialog->isActiveWindow();
}

} // namespace

// UpdateEditActions and CreateEditorMenu use the action pointers set here without testing them, so
// this has to run before either. The commands that change text share one pattern: fetch the tab,
// change its editor, then pass the editor's Modified() to UpdateTabCaption so that the "~"
// follows.
void TSQLEditorFrame::CreateEditActions()
{
  const QKeySequence none;
  ActionCut = AddAction(QStringLiteral("Cut"), QString(), QKeySequence(Qt::CTRL | Qt::Key_X), [this] { RouteClipboardCommand(ccCut); });
  ActionCopy = AddAction(QStringLiteral("Copy"), QString(), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { RouteClipboardCommand(ccCopy); });
  ActionPaste = AddAction(QStringLiteral("Paste"), QString(), QKeySequence(Qt::CTRL | Qt::Key_V),
                          [this] { RouteClipboardCommand(ccPaste); });
  ActionSelectAll = AddAction(QStringLiteral("Select all"), QString(), QKeySequence(Qt::CTRL | Qt::Key_A),
                              [this] { RouteClipboardCommand(ccSelectAll); });
  ActionClear = AddAction(QStringLiteral("Clear"), QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C), [this] {
    SQLEditor::TsTabSheet* tab = GetEditingTab();
    if (!tab)
      return;
    // Clear goes by the focus: the editor, the result text or the plan text. With the focus
    // anywhere else nothing is cleared.
    if (Focused(tab->FEditor))
    {
      // The editor's own Clear, an undoable change: setting the text would drop the undo
      // list and the modified mark, and the cleared work with them.
      tab->FEditor->Clear();
      UpdateTabCaption(tab->FEditor->Modified());
    }
    else if (Focused(tab->FResultRodizizi))
      tab->FResultRodizizi->SetText(QString());
    else if (Focused(tab->FResultPlanRodizizi))
      tab->FResultPlanRodizizi->SetText(QString());
  });
  ActionUndo = AddAction(QStringLiteral("Undo"), QString(), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] {
    if (SQLEditor::TsTabSheet* tab = GetEditingTab())
    {
      tab->FEditor->DoUndo();
      // The state is read back from the editor and not taken as true, because an undo need not
      // leave the text modified.
      UpdateTabCaption(tab->FEditor->Modified());
    }
  });
  ActionRedo = AddAction(QStringLiteral("Redo"), QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), [this] {
    if (SQLEditor::TsTabSheet* tab = GetEditingTab())
    {
      tab->FEditor->DoRedo();
      UpdateTabCaption(tab->FEditor->Modified());
    }
  });
  // Makes an action that sends one editor command. The inner lambda copies the command and the
  // character, as the parameters are long gone when the action fires.
  auto command = [this](const QString& ACaption, const QKeySequence& AShortCut, TRodiziziCommand ACommand, QChar AChar) {
    return AddAction(ACaption, QString(), AShortCut, [this, ACommand, AChar] { RunEditorCommand(ACommand, AChar); });
  };
  ActionIncreaseIndent = command(QStringLiteral("Increase indent"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_I),
                                 TKeyCommands::BlockIndent, QLatin1Char('I'));
  ActionDecreaseIndent = command(QStringLiteral("Decrease indent"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_U),
                                 TKeyCommands::BlockUnindent, QLatin1Char('U'));
  ActionDeleteLine = command(QStringLiteral("Line"), QKeySequence(Qt::CTRL | Qt::Key_Y), TKeyCommands::DeleteLine, QLatin1Char('Y'));
  ActionDeleteBeginningOfLine = command(QStringLiteral("Beginning of line"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_T),
                                        TKeyCommands::DeleteBeginningOfLine, QLatin1Char('T'));
  ActionDeleteEndOfLine = command(QStringLiteral("End of line"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Y),
                                  TKeyCommands::DeleteEndOfLine, QLatin1Char('Y'));
  ActionDeleteWord = command(QStringLiteral("Word"), QKeySequence(Qt::CTRL | Qt::Key_W), TKeyCommands::DeleteWord, QLatin1Char('W'));
  ActionDeleteWordBackward = command(QStringLiteral("Word backward"), QKeySequence(Qt::CTRL | Qt::Key_Backspace),
                                     TKeyCommands::DeleteWordBackward, QChar(8));
  ActionDeleteWordForward = command(QStringLiteral("Word forward"), QKeySequence(Qt::CTRL | Qt::Key_Delete),
                                    TKeyCommands::DeleteWordForward, QChar(127));
  ActionUpperCase = AddAction(QStringLiteral("Upper case"), QString(), QKeySequence(Qt::CTRL | Qt::Key_U), [this] {
    if (SQLEditor::TsTabSheet* tab = GetEditingTab())
    {
      tab->FEditor->ToggleSelectedCase(0);
      UpdateTabCaption(tab->FEditor->Modified());
    }
  });
  ActionLowerCase = AddAction(QStringLiteral("Lower case"), QString(), QKeySequence(Qt::CTRL | Qt::Key_L), [this] {
    if (SQLEditor::TsTabSheet* tab = GetEditingTab())
    {
      tab->FEditor->ToggleSelectedCase(1);
      UpdateTabCaption(tab->FEditor->Modified());
    }
  });
  // The set starts with the order and gains a flag for each option that applies. With case
  // sensitivity off and natural order on, Sort ascending passes soAsc, soIgnoreCase and soNatural.
  // The options are read at each run, so a changed setting counts from the next sort. Both actions
  // keep their own copy of this lambda.
  auto sort = [this](TRodiziziSortOption AOrder) {
    SQLEditor::TsTabSheet* tab = GetEditingTab();
    if (!tab)
      return;
    TRodiziziSortOptions options{AOrder};
    if (!OptionsContainer()->SortCaseSensitive())
      options.Include(soIgnoreCase);
    if (OptionsContainer()->SortNaturalSortOrder())
      options.Include(soNatural);
    tab->FEditor->Sort(options);
    UpdateTabCaption(tab->FEditor->Modified());
  };
  ActionSortAscending = AddAction(QStringLiteral("Sort ascending"), QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A),
                                  [sort] { sort(soAsc); });
  ActionSortDescending = AddAction(QStringLiteral("Sort descending"), QString(),
                                   QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_D), [sort] { sort(soDesc); });
  auto insert = [this](const QString& AText) {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
    {
      tab->FEditor->InsertText(AText);
      UpdateTabCaption(tab->FEditor->Modified());
    }
  };
  // A new GUID is made at every run. With its braces it is 38 characters long, and toUpper() turns
  // the hex digits into capitals.
  ActionInsertGUID = AddAction(QStringLiteral("GUID"), QString(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G),
                               [insert] { insert(QUuid::createUuid().toString(QUuid::WithBraces).toUpper()); });
  ActionInsertDateAndTime = AddAction(QStringLiteral("Date and time"), QString(), QKeySequence(Qt::ALT | Qt::SHIFT | Qt::Key_D), [insert] {
    const TOptionsContainer& options = *OptionsContainer();
    // The formats are those of the data grids, read when the command runs, so the inserted text
    // follows the grids' current settings.
    insert(DateAndTimeText(QDateTime::currentDateTime(), options.DBGridsDateFormat(), options.DBGridsTimeFormat()));
  });
  ActionShowSpecialChars = AddAction(QStringLiteral("Show special chars"), QString(), none, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
      tab->FEditor->SpecialChars()->SetVisible(!tab->FEditor->SpecialChars()->Visible());
  });
  ActionShowMinimap = AddAction(QStringLiteral("Show minimap"), QString(), none, [this] {
    if (SQLEditor::TsTabSheet* tab = GetActiveEditorTab())
      tab->FEditor->Minimap()->SetVisible(!tab->FEditor->Minimap()->Visible());
  });
  // The check mark is only a display. The command flips the editor's own setting, and
  // UpdateEditActions copies that setting back into the mark, so after an update it shows the
  // state of the active tab and not of the one that was toggled last.
  for (TAction* toggle : {ActionShowSpecialChars, ActionShowMinimap})
    toggle->setCheckable(true);

  // Shortcuts look at the enabled state before their command runs; the key that is about
  // to become one brings the states up to date first.
  connect(qApp, &QApplication::focusChanged, this, [this] { UpdateEditActions(); });
  TEventHook::InstallForApplication(*this, [this](QEvent* AEvent) {
    // Qt sends ShortcutOverride to the focused widget before it looks for a matching shortcut,
    // which leaves just enough time to refresh the states. A hidden frame skips the work.
    if (AEvent->type() == QEvent::ShortcutOverride && isVisible())
      UpdateEditActions();
    // False lets the event go on to its target; the hook only watches.
    return false;
  });
}

QString TSQLEditorFrame::DateAndTimeText(const QDateTime& AValue, const QString& ADateFormat, const QString& ATimeFormat)
{
  // The settings come from the locale except for the time separator, which is fixed to a colon:
  // where the locale would write 14.07, the setting still asks for 14:07. Date and time are joined
  // by a single space.
  TFormatSettings settings = TFormatSettings::FromLocale(QLocale());
  settings.TimeSeparator = QLatin1Char(':');
  return FormatDateTime(ADateFormat + QLatin1Char(' ') + ATimeFormat, AValue, settings);
}

void TSQLEditorFrame::RunEditorCommand(int ACommand, QChar AChar)
{
  if (SQLEditor::TsTabSheet* tab = GetEditingTab())
  {
    // The command arrives as an int and is turned back into the editor's type here. Without an
    // active tab, GetEditingTab gives null and nothing runs.
    tab->FEditor->CommandProcessor(TRodiziziCommand(ACommand), AChar, nullptr);
    UpdateTabCaption(tab->FEditor->Modified());
  }
}

// The frame's shortcuts come before the editor's keys, whose filter keeps sync edit to
// what the twins of the edited word can follow: a command of the frame that changes the
// text ends the mode first, as Enter does, so that it acts on plain text and undo takes
// back the sync edit as one step.
void TSQLEditorFrame::EndSyncEdit(SQLEditor::TRodizizi& AEditor)
{
  if (AEditor.SyncEdit()->Visible())
    AEditor.SyncEdit()->SetVisible(false);
}

// The active tab, its editor out of sync edit.
SQLEditor::TsTabSheet* TSQLEditorFrame::GetEditingTab()
{
  // Fetching the tab this way has a side effect, the end of sync edit. The toggles for special
  // chars and the minimap take GetActiveEditorTab instead, so that they leave the mode running.
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  if (tab)
    EndSyncEdit(*tab->FEditor);
  return tab;
}

// Tries the possible targets in a fixed order: replace dialog, search boxes of the grids, editor,
// the tab's search text box, result grid, result and plan text. The first one that has the focus
// takes the command and the method returns. ClipboardCommandEnabled decides for the same targets
// whether the action is on, so a target added here must be added there too.
void TSQLEditorFrame::RouteClipboardCommand(int ACommand)
{
  if (ReplaceDialogActive())
  {
    if (QLineEdit* edit = ReplaceDialogFocusedEdit())
      RunOnLineEdit(*edit, ACommand);
    // While the dialog is active the command ends here, even if neither combo box has the focus.
    // Otherwise a key pressed in the dialog could act on the tab behind it.
    return;
  }
  SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  // Without a tab the last two entries are null and skipped, but the frame's own DBGrid is still
  // asked.
  for (const TMyDBGrid* grid : {DBGrid, tab ? tab->FSQLHistoryGrid : nullptr, tab ? tab->FResultGrid : nullptr})
    if (grid && Focused(&grid->SearchPanel().Edit()))
    {
      QLineEdit& edit = grid->SearchPanel().Edit();
      if (LineEditHandles(edit, ACommand))
        RunOnLineEdit(edit, ACommand);
      // A focused search box ends the search for a target even when it could not carry the command
      // out.
      return;
    }
  if (!tab)
    return;
  SQLEditor::TRodizizi& editor = *tab->FEditor;
  if (Focused(&editor))
  {
    switch (ACommand)
    {
      case ccCut:
        if (editor.SelectionAvailable())
        {
          editor.CutToClipboard();
          UpdateTabCaption(editor.Modified());
        }
        break;
      case ccCopy:
        if (editor.SelectionAvailable())
          editor.CopyToClipboard();
        break;
      case ccPaste: editor.PasteFromClipboard(); break;
      default:
        // The tab was fetched with GetActiveEditorTab, which leaves sync edit on, so the mode is
        // ended here before the whole text is selected.
        EndSyncEdit(editor);
        editor.SelectAll();
        break;
    }
    return;
  }
  if (Focused(tab->FEditSearchText))
  {
    // With nothing selected, Cut and Copy stop here; Paste and Select all go to the box in any
    // case.
    if ((ACommand == ccCut || ACommand == ccCopy) && tab->FEditSearchText->selectedText().isEmpty())
      return;
    RunOnLineEdit(*tab->FEditSearchText, ACommand);
    return;
  }
  // The targets left are the result views, which take neither Cut nor Paste. Past this point the
  // command can only be Copy or Select all, which is why the branches below test for ccCopy alone.
  if (ACommand == ccCut || ACommand == ccPaste)
    return;
  if (tab->FResultGrid && Focused(&tab->FResultGrid->View()))
  {
    if (ACommand == ccCopy)
      tab->FResultGrid->CopyToClipboard(OptionsContainer()->GetDBGridsClipboardFormats());
    else
      tab->FResultGrid->SelectAll();
    return;
  }
  for (SQLEditor::TRodizizi* view : {tab->FResultRodizizi, tab->FResultPlanRodizizi})
    if (Focused(view))
    {
      if (ACommand == ccCopy)
        view->CopyToClipboard();
      else
        view->SelectAll();
      return;
    }
}

// Answers for the target that has the focus, without running or changing anything. It must stay in
// step with RouteClipboardCommand, since an action that is off here never reaches that method
// through its shortcut.
bool TSQLEditorFrame::ClipboardCommandEnabled(int ACommand) const
{
  const SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  // A focused search box that cannot handle the command does not end the method. As only one
  // widget has the focus, the tests on the tab then fail as well and the last line decides.
  for (const TMyDBGrid* grid : {DBGrid, tab ? tab->FSQLHistoryGrid : nullptr, tab ? tab->FResultGrid : nullptr})
    if (grid && Focused(&grid->SearchPanel().Edit()) && LineEditHandles(grid->SearchPanel().Edit(), ACommand))
      return true;
  if (tab)
  {
    const bool editor = Focused(tab->FEditor);
    const bool searchBox = Focused(tab->FEditSearchText);
    const bool resultGrid = tab->FResultGrid && Focused(&tab->FResultGrid->View());
    const bool resultText = Focused(tab->FResultRodizizi);
    const bool planText = Focused(tab->FResultPlanRodizizi);
    switch (ACommand)
    {
      case ccCut:
      case ccCopy:
        if ((editor && tab->FEditor->SelectionAvailable()) || (searchBox && !tab->FEditSearchText->selectedText().isEmpty()))
          return true;
        // Copy from the result grid needs no selection, while the two text views must have one.
        if (ACommand == ccCopy &&
            (resultGrid || (resultText && tab->FResultRodizizi->SelectionAvailable()) ||
             (planText && tab->FResultPlanRodizizi->SelectionAvailable())))
          return true;
        break;
      case ccPaste:
        if (editor || searchBox)
          return true;
        break;
      default:
        if (editor || searchBox || resultGrid || resultText || planText)
          return true;
        break;
    }
  }
  // The whole dialog counts, whatever is selected in it. With the focus on one of its other
  // controls the action is on, but running it does nothing.
  return ReplaceDialogActive();
}

void TSQLEditorFrame::UpdateEditActions()
{
  // Focus changes and keys can call this at any time in the frame's life, so a missing page
  // control just means there is nothing to update yet.
  if (!PageControl)
    return;
  // Qt does not fire the shortcut of a disabled action, so these states decide whether the keys
  // work and not only how the menus look.
  ActionCut->setEnabled(ClipboardCommandEnabled(ccCut));
  ActionCopy->setEnabled(ClipboardCommandEnabled(ccCopy));
  ActionPaste->setEnabled(ClipboardCommandEnabled(ccPaste));
  ActionSelectAll->setEnabled(ClipboardCommandEnabled(ccSelectAll));
  const SQLEditor::TsTabSheet* tab = GetActiveEditorTab();
  // Without a tab every test of this kind is false, which turns the actions off.
  const bool selection = tab && tab->FEditor->SelectionAvailable();
  ActionUndo->setEnabled(tab && tab->FEditor->CanUndo());
  ActionRedo->setEnabled(tab && tab->FEditor->CanRedo());
  for (TAction* action : {ActionIncreaseIndent, ActionDecreaseIndent, ActionUpperCase, ActionLowerCase})
    action->setEnabled(selection);
  ActionShowSpecialChars->setVisible(tab != nullptr);
  ActionShowMinimap->setVisible(tab != nullptr);
  if (tab)
  {
    ActionShowSpecialChars->setChecked(tab->FEditor->SpecialChars()->Visible());
    ActionShowMinimap->setChecked(tab->FEditor->Minimap()->Visible());
  }
  // Only this pointer is tested, though ActionReplaceAll is used too, so the two have to be
  // created together. The dialog needs to be visible but not active: the commands can be used from
  // the editor while it stands open.
  if (ActionReplaceNext)
  {
    const TReplaceDialog* dialog = TReplaceDialog::Instance();
    const bool shown = dialog && dialog->isVisible();
    ActionReplaceNext->setEnabled(shown);
    ActionReplaceAll->setEnabled(shown);
  }
  // The file actions are refreshed as well, so one call here brings both groups up to date.
  UpdateFileActions();
}

// Run this once, after the actions and PopupMenuPageControl exist. Only the editor's menu is
// cleared first; a second run would add the entries of the other two menus again and connect the
// signals twice.
void TSQLEditorFrame::CreateEditorMenu()
{
  QMenu& menu = *PopupMenuSQLEditor;
  menu.clear();
  menu.addAction(ActionAddToSQLStatementList);
  menu.addAction(ActionSQLStatementList);
  menu.addSeparator();
  menu.addAction(ActionClear);
  menu.addSeparator();
  for (TAction* action : {ActionCut, ActionCopy, ActionPaste, ActionSelectAll})
    menu.addAction(action);
  menu.addSeparator();
  menu.addAction(ActionUndo);
  menu.addAction(ActionRedo);
  menu.addSeparator();
  menu.addAction(ActionUpperCase);
  menu.addAction(ActionLowerCase);
  menu.addSeparator();
  menu.addAction(ActionDecreaseIndent);
  menu.addAction(ActionIncreaseIndent);
  menu.addSeparator();
  menu.addAction(ActionSortAscending);
  menu.addAction(ActionSortDescending);
  menu.addSeparator();
  QMenu* insert = menu.addMenu(QStringLiteral("Insert"));
  insert->addAction(ActionInsertDateAndTime);
  insert->addAction(ActionInsertGUID);
  QMenu* remove = menu.addMenu(QStringLiteral("Delete"));
  remove->addAction(ActionDeleteLine);
  remove->addAction(ActionDeleteBeginningOfLine);
  remove->addAction(ActionDeleteEndOfLine);
  remove->addSeparator();
  remove->addAction(ActionDeleteWord);
  remove->addAction(ActionDeleteWordBackward);
  remove->addAction(ActionDeleteWordForward);
  menu.addSeparator();
  for (TAction* action : {ActionFind, ActionSearchReplace, ActionReplaceNext, ActionReplaceAll})
    menu.addAction(action);
  menu.addSeparator();
  menu.addAction(ActionFormatSQL);
  menu.addSeparator();
  menu.addAction(ActionShowPlan);
  menu.addSeparator();
  menu.addAction(ActionFetchAll);
  menu.addAction(ActionShowMinimap);
  menu.addAction(ActionShowSpecialChars);
  // Selecting text does not move the focus, so the states are brought up to date again as the menu
  // opens.
  connect(&menu, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });

  // The history grid's menu takes the clipboard commands too.
  PopupMenuSQLHistory->addSeparator();
  // These are the same action objects as in the editor's menu. They still go by the focus, so from
  // here they act on the history grid's search box only while it has the focus.
  PopupMenuSQLHistory->addAction(ActionCut);
  PopupMenuSQLHistory->addAction(ActionCopy);
  PopupMenuSQLHistory->addAction(ActionPaste);
  connect(PopupMenuSQLHistory, &QMenu::aboutToShow, this, [this] { UpdateEditActions(); });

  // This menu's states are refreshed by the aboutToShow connection made in CreateFileActions, so
  // none is added here.
  QMenu& pages = *PopupMenuPageControl;
  pages.addAction(ActionNew);
  pages.addAction(ActionOpen);
  pages.addSeparator();
  for (TAction* action : {ActionSave, ActionSaveAs, ActionSaveAll, ActionClose, ActionCloseAll, ActionCloseAllOther})
    pages.addAction(action);
  pages.addSeparator();
  pages.addAction(ActionPreview);
  pages.addAction(ActionPrint);
}
