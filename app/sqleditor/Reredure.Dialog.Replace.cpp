/*
 * A single modeless search-and-replace window that turns its controls into search and replace
 * options on an editor. Create makes or returns the one dialog, and showing it loads the saved
 * choices. Edits to the search text and changes of the search options call ReplaceSearchEvent, and
 * the actions call the other event members, so the owner does the actual searching and replacing.
 * The owner passes an editor to GetSearchOptions or GetReplaceOptions to copy the current choices
 * into it. The first GetSearchOptions call for an editor records its own search settings, and
 * closing the dialog puts them back and saves the choices.
 */
#include "app/sqleditor/Reredure.Dialog.Replace.h"

#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/RoRuvazo.Dialog.Popup.SearchEngine.h"
#include "platform/Action.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.Replace.h"
#include "rodizizi/model/Rodizizi.Search.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

const QString SectionReplaceOptions = QStringLiteral("ReplaceOptions");
const QString SectionReplacePosition = QStringLiteral("ReplacePosition");
const QString DialogCaption = QStringLiteral("Replace");

// The one live dialog. As a QPointer it also turns null when the dialog is destroyed by some other
// way than closeEvent.
QPointer<TReplaceDialog> GReplaceDialog;

// A key read as true chooses its option and so releases the others of its group; read
// as false it only clears its own.
void SetChoice(QRadioButton& AButton, bool AValue)
{
  // Qt ignores an attempt to uncheck the checked button of an exclusive group, so exclusivity is
  // lifted around the clearing below. Setting a button needs no such step, because checking it
  // releases its siblings.
  if (AValue)
  {
    AButton.setChecked(true);
    return;
  }
  AButton.setAutoExclusive(false);
  AButton.setChecked(false);
  AButton.setAutoExclusive(true);
}

// Builds a push button that mirrors an action. Text and hint are read once, here, while the
// enabled state follows the action through its changed signal. ABeforeClick may be empty;
// otherwise it runs before the action triggers, so whatever it sets is already in place when the
// action's handler runs.
QPushButton* ActionButton(QWidget& AParent, TAction& AAction, std::function<void()> ABeforeClick)
{
  auto* button = new QPushButton(AAction.text(), &AParent);
  button->setFixedSize(DialogButtonSize);
  button->setToolTip(AAction.Hint());
  button->setEnabled(AAction.isEnabled());
  // The button is the context object, so Qt drops this connection when the button is destroyed and
  // the captured pointer is not used after that.
  QObject::connect(&AAction, &QAction::changed, button, [button, action = &AAction] { button->setEnabled(action->isEnabled()); });
  QObject::connect(button, &QPushButton::clicked, &AAction, [action = &AAction, before = std::move(ABeforeClick)] {
    if (before)
      before();
    action->trigger();
  });
  return button;
}

} // namespace

// The order matters: the controls are built from the actions, UpdateActions reads the search box,
// and ShowSearchEngine writes to the engine action. Swapping these calls would use pointers that
// are not set yet.
TReplaceDialog::TReplaceDialog()
  : TBaseDialog(nullptr, DialogCaption, QSize(409, 352))
{
  // A window of its own that stays over the main window while the user works there.
  setWindowFlags(Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("ReplaceDialog"));
  setModal(false);
  // 255 is fully opaque and leaves the window as it is. Other values are held to 0..255 and
  // scaled, so 128 gives about 0.5, while 300 gives 1.0.
  if (const int alpha = OptionsContainer()->AlphaBlendValue(); alpha != 255)
    setWindowOpacity(std::clamp(alpha, 0, 255) / 255.0);
  CreateActions();
  CreateControls();
  FPopupSearchEngineDialog = new TMyPopupSearchEngineDialog(this);
  // The popup asks for the current engine through the reference and reports the user's choice
  // through OnSelectSearchEngine, so FSearchEngine stays the one place that holds it.
  FPopupSearchEngineDialog->OnGetSelectSearchEngine = [this](TRodiziziSearchEngine& AEngine) { AEngine = FSearchEngine; };
  FPopupSearchEngineDialog->OnSelectSearchEngine = [this](TRodiziziSearchEngine AEngine) { SetSearchEngine(AEngine); };
  FPopupSearchEngineDialog->OnPopupClose = [this](bool) {
    if (ComboBoxSearchFor->isEnabled())
      ComboBoxSearchFor->setFocus();
  };
  UpdateActions();
  ShowSearchEngine();
}

// The editors are given back in closeEvent, not here.
TReplaceDialog::~TReplaceDialog() = default;

// Null when no dialog is open, also from the moment closeEvent has run, although the object itself
// may live a little longer.
TReplaceDialog* TReplaceDialog::Instance()
{
  return GReplaceDialog;
}

// Returns the open dialog if there is one and does not show it. The dialog deletes itself on
// closing, so a caller should ask again rather than keep the pointer.
TReplaceDialog* TReplaceDialog::Create()
{
  if (!GReplaceDialog)
    GReplaceDialog = new TReplaceDialog();
  return GReplaceDialog;
}

// The handlers test the event members at the time of the trigger, so the owner can set them after
// Create, and an action whose event is unset does nothing.
void TReplaceDialog::CreateActions()
{
  auto add = [this](const QString& ACaption, const QString& AHint, const QKeySequence& AShortCut) {
    auto* action = new TAction(this);
    action->setText(ACaption);
    action->SetHint(AHint.isEmpty() ? ACaption : AHint);
    SetActionShortcut(*action, AShortCut);
    // The action must belong to the window through addAction for its shortcut to work, and the
    // window context lets it act whichever control of the dialog has the focus.
    action->setShortcutContext(Qt::WindowShortcut);
    addAction(action);
    return action;
  };
  ActionFindNext = add(QStringLiteral("Find next"), QString(), QKeySequence());
  ActionFindNext->OnExecute = [this](TAction&) {
    if (FindNextEvent)
      FindNextEvent();
  };
  ActionReplaceNext = add(QStringLiteral("Replace"), QStringLiteral("Replace next"),
                          QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_R));
  ActionReplaceNext->OnExecute = [this](TAction&) {
    if (ReplaceEvent)
      ReplaceEvent();
  };
  ActionReplaceAll = add(QStringLiteral("Replace all"), QString(), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Return));
  ActionReplaceAll->OnExecute = [this](TAction&) {
    if (ReplaceAllEvent)
      ReplaceAllEvent();
  };
  ActionClose = add(QStringLiteral("Close"), QString(), QKeySequence());
  ActionClose->OnExecute = [this](TAction&) { close(); };
  ActionSearchEngine = add(QStringLiteral("Engine"), QStringLiteral("Select search engine"), QKeySequence());
  // The popup does not exist yet when this handler is made; the pointer is read through this only
  // when the action runs.
  ActionSearchEngine->OnExecute = [this](TAction&) { FPopupSearchEngineDialog->Execute(); };
}

void TReplaceDialog::CreateControls()
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->setSpacing(4);

  auto* labelSearchFor = new QLabel(QStringLiteral("Search for"), this);
  layout->addWidget(labelSearchFor);
  auto* searchRow = new QHBoxLayout;
  ComboBoxSearchFor = new TMyComboBox(this);
  ComboBoxSearchFor->setObjectName(QStringLiteral("ComboBoxSearchFor"));
  labelSearchFor->setBuddy(ComboBoxSearchFor);
  searchRow->addWidget(ComboBoxSearchFor, 1);
  ButtonSearchEngine = new QToolButton(this);
  ButtonSearchEngine->setDefaultAction(ActionSearchEngine);
  searchRow->addWidget(ButtonSearchEngine);
  layout->addLayout(searchRow);

  auto* choices = new QHBoxLayout;
  RadioButtonReplaceWith = new QRadioButton(QStringLiteral("Replace with"), this);
  RadioButtonAddLineBreak = new QRadioButton(QStringLiteral("Add line break"), this);
  RadioButtonDeleteLine = new QRadioButton(QStringLiteral("Delete line"), this);
  // Checked before the toggled handler is connected, because that handler uses
  // ComboBoxReplaceWith, which is created further down.
  RadioButtonReplaceWith->setChecked(true);
  choices->addWidget(RadioButtonReplaceWith);
  choices->addStretch(1);
  choices->addWidget(RadioButtonAddLineBreak);
  choices->addStretch(1);
  choices->addWidget(RadioButtonDeleteLine);
  // The three choices have a parent of their own, so that they exclude only each other.
  auto* choiceBox = new QWidget(this);
  choiceBox->setLayout(choices);
  choices->setContentsMargins(0, 0, 0, 0);
  for (QRadioButton* button : {RadioButtonReplaceWith, RadioButtonAddLineBreak, RadioButtonDeleteLine})
  {
    button->setParent(choiceBox);
    // A change of choice toggles two buttons, one off and one on. Reacting only to the one that
    // comes on runs ReplaceChoiceChanged once per change.
    connect(button, &QRadioButton::toggled, this, [this](bool AOn) {
      if (AOn)
        ReplaceChoiceChanged();
    });
  }
  layout->addWidget(choiceBox);
  ComboBoxReplaceWith = new TMyComboBox(this);
  ComboBoxReplaceWith->setObjectName(QStringLiteral("ComboBoxReplaceWith"));
  layout->addWidget(ComboBoxReplaceWith);

  auto* groups = new QGridLayout;
  GroupBoxOptions = new QGroupBox(QStringLiteral(" Options "), this);
  auto* optionsLayout = new QVBoxLayout(GroupBoxOptions);
  CheckBoxMatchCase = new QCheckBox(QStringLiteral(" Match case"), GroupBoxOptions);
  CheckBoxPromptOnReplace = new QCheckBox(QStringLiteral(" Prompt on replace"), GroupBoxOptions);
  CheckBoxSelectedOnly = new QCheckBox(QStringLiteral(" Selected only"), GroupBoxOptions);
  CheckBoxWholeWords = new QCheckBox(QStringLiteral(" Whole words"), GroupBoxOptions);
  CheckBoxPromptOnReplace->setChecked(true);
  for (QCheckBox* box : {CheckBoxMatchCase, CheckBoxPromptOnReplace, CheckBoxSelectedOnly, CheckBoxWholeWords})
    optionsLayout->addWidget(box);
  // Prompt on replace is left out because GetSearchOptions does not use it, so changing it cannot
  // alter what a search finds.
  for (QCheckBox* box : {CheckBoxMatchCase, CheckBoxSelectedOnly, CheckBoxWholeWords})
    connect(box, &QCheckBox::toggled, this, [this] { FireReplaceSearchEvent(); });
  groups->addWidget(GroupBoxOptions, 0, 0);

  // Makes a box with two radio buttons and stores them in the members passed by reference. The
  // first one is the default. The box is the parent of both, so each pair excludes only within
  // itself.
  auto group = [this](const QString& ACaption, QRadioButton*& AFirst, const QString& AFirstCaption,
                      QRadioButton*& ASecond, const QString& ASecondCaption) {
    auto* box = new QGroupBox(ACaption, this);
    auto* boxLayout = new QVBoxLayout(box);
    AFirst = new QRadioButton(AFirstCaption, box);
    ASecond = new QRadioButton(ASecondCaption, box);
    AFirst->setChecked(true);
    boxLayout->addWidget(AFirst);
    boxLayout->addWidget(ASecond);
    boxLayout->addStretch(1);
    return box;
  };
  groups->addWidget(group(QStringLiteral(" Origin "), RadioButtonEntireScope, QStringLiteral(" Entire scope"),
                          RadioButtonOriginFromCursor, QStringLiteral(" From cursor")),
                    0, 1);
  groups->addWidget(group(QStringLiteral(" Replace in "), RadioButtonActiveFile, QStringLiteral(" Active file"),
                          RadioButtonAllOpenFiles, QStringLiteral(" All open files")),
                    1, 0);
  groups->addWidget(group(QStringLiteral(" Direction "), RadioButtonDirectionForward, QStringLiteral(" Forward"),
                          RadioButtonDirectionBackward, QStringLiteral(" Backward")),
                    1, 1);
  layout->addLayout(groups);
  layout->addStretch(1);

  QPushButton* findNext = ActionButton(*this, *ActionFindNext, [this] { FReplaceAllPressed = false; });
  QPushButton* replace = ActionButton(*this, *ActionReplaceNext, [this] { FReplaceAllPressed = false; });
  QPushButton* replaceAll = ActionButton(*this, *ActionReplaceAll, [this] { FReplaceAllPressed = true; });
  QPushButton* closeButton = ActionButton(*this, *ActionClose, {});
  // Push buttons in a QDialog are auto-default, so Enter pressed in one of the text boxes could
  // otherwise click one of them.
  for (QPushButton* button : {findNext, replace, replaceAll, closeButton})
    button->setAutoDefault(false);
  layout->addLayout(NewButtonRow({findNext, replace, replaceAll, closeButton}));

  // The actions are updated before the event goes out, so a handler already sees them in step with
  // the new text.
  connect(ComboBoxSearchFor, &QComboBox::editTextChanged, this, [this] {
    UpdateActions();
    FireReplaceSearchEvent();
  });
}

// Only an empty text disables the three actions. Nothing is trimmed, so a single space counts as
// something to search for.
void TReplaceDialog::UpdateActions()
{
  const bool searchable = !ComboBoxSearchFor->currentText().isEmpty();
  for (TAction* action : {ActionFindNext, ActionReplaceNext, ActionReplaceAll})
    action->setEnabled(searchable);
}

// Leaving "Replace with" clears the replacement text as well as disabling its box, so ReplaceWith
// returns an empty string for the other two choices. Coming back does not bring the old text back.
void TReplaceDialog::ReplaceChoiceChanged()
{
  const bool replaceWith = RadioButtonReplaceWith->isChecked();
  if (!replaceWith)
    ComboBoxReplaceWith->setEditText(QString());
  ComboBoxReplaceWith->setEnabled(replaceWith);
}

void TReplaceDialog::FireReplaceSearchEvent()
{
  if (ReplaceSearchEvent)
    ReplaceSearchEvent();
}

QString TReplaceDialog::SearchFor() const
{
  return ComboBoxSearchFor->currentText();
}

// Takes the same path as typing: a text that differs from the present one updates the actions and
// calls ReplaceSearchEvent, so the owner's handler can run inside this call.
void TReplaceDialog::SetSearchFor(const QString& AValue)
{
  ComboBoxSearchFor->setEditText(AValue);
}

QString TReplaceDialog::ReplaceWith() const
{
  return ComboBoxReplaceWith->currentText();
}

// A text set before the dialog is shown is lost when the settings file then selects one of the
// other two choices, since ReadIniFile calls ReplaceChoiceChanged.
void TReplaceDialog::SetReplaceWith(const QString& AValue)
{
  ComboBoxReplaceWith->setEditText(AValue);
}

// The dialog only reports this choice; GetReplaceOptions does not pass it to the editor, so the
// caller has to act on it.
bool TReplaceDialog::ReplaceInActiveFile() const
{
  return RadioButtonActiveFile->isChecked();
}

// An editor receives the new engine when GetSearchOptions or GetReplaceOptions is next called for
// it.
void TReplaceDialog::SetSearchEngine(TRodiziziSearchEngine AValue)
{
  FSearchEngine = AValue;
  ShowSearchEngine();
}

// There is no skinned title bar here: the caption itself names the engine, and the
// engine button beside the search box chooses it.
void TReplaceDialog::ShowSearchEngine()
{
  const QString engine = GetSearchEngineName(FSearchEngine);
  // Built from OrigCaption rather than the current title, so repeated calls replace the engine
  // name instead of adding one after another.
  SetFormCaption(*this, QStringLiteral("%1 - %2 %3").arg(OrigCaption(), engine, QStringLiteral("Search")));
  ActionSearchEngine->setText(engine);
}

// Puts the dialog's search choices on an editor and may be called any number of times; null is
// ignored. It does not set the search text, which is left to the caller.
void TReplaceDialog::GetSearchOptions(TCustomRodizizi* AEditor)
{
  if (!AEditor)
    return;
  TRodiziziSearch& search = *AEditor->Search();
  const auto found = std::find_if(FEditorDictionary.begin(), FEditorDictionary.end(),
                                  [AEditor](const TEntry& AEntry) { return AEntry.Key == AEditor; });
  // Recorded on the first call only. If an editor had match case off and the dialog turns it on, a
  // second call would read "on", and recording that would lose the editor's own setting.
  if (found == FEditorDictionary.end())
  {
    auto saved = std::make_unique<TOriginalSearchOptions>();
    const TRodiziziSearchOptions options = search.Options();
    saved->Engine = search.Engine();
    saved->BeepIfStringNotFound = options.Contains(soBeepIfStringNotFound);
    saved->MatchCase = options.Contains(soCaseSensitive);
    saved->InSelectionActive = search.InSelection().Active();
    saved->SearchText = search.SearchText();
    saved->ShowSearchMatchNotFound = options.Contains(soShowSearchMatchNotFound);
    saved->ShowStringNotFound = options.Contains(soShowSearchStringNotFound);
    saved->WholeWordsOnly = options.Contains(soWholeWordsOnly);
    saved->WrapAround = options.Contains(soWrapAround);
    // A freed editor leaves the dictionary at once, so closing never touches it.
    QMetaObject::Connection destroyed =
      connect(AEditor, &QObject::destroyed, this, [this, AEditor] { RemoveEditorFromDictionary(AEditor); });
    FEditorDictionary.push_back(TEntry{AEditor, AEditor, std::move(saved), destroyed});
  }
  search.SetEngine(FSearchEngine);
  search.SetOption(soCaseSensitive, CheckBoxMatchCase->isChecked());
  search.SetOption(soWholeWordsOnly, CheckBoxWholeWords->isChecked());
  // Messages and beeps are off while the dialog drives the search, because ReplaceSearchEvent
  // comes with each edit of the text and a half-typed word often has no match.
  search.SetOption(soShowSearchMatchNotFound, false);
  search.SetOption(soBeepIfStringNotFound, false);
  search.SetOption(soShowSearchStringNotFound, false);
  search.SetOption(soWrapAround, true);
  search.InSelection().SetActive(CheckBoxSelectedOnly->isChecked());
}

// Copies the choices for a replace; null is ignored. Unlike the search settings, nothing is
// recorded here, so these options stay on the editor after the dialog closes.
void TReplaceDialog::GetReplaceOptions(TCustomRodizizi* AEditor)
{
  if (!AEditor)
    return;
  TRodiziziReplace& replace = *AEditor->Replace();
  replace.SetEngine(FSearchEngine);
  replace.SetOption(roCaseSensitive, CheckBoxMatchCase->isChecked());
  replace.SetOption(roPrompt, CheckBoxPromptOnReplace->isChecked());
  replace.SetOption(roSelectedOnly, CheckBoxSelectedOnly->isChecked());
  replace.SetOption(roWholeWordsOnly, CheckBoxWholeWords->isChecked());
  replace.SetOption(roReplaceAll, FReplaceAllPressed);
  replace.SetOption(roBackwards, RadioButtonDirectionBackward->isChecked());
  // "From cursor" has no option of its own; it is simply this one switched off.
  replace.SetOption(roEntireScope, RadioButtonEntireScope->isChecked());
  replace.SetAction(RadioButtonReplaceWith->isChecked()    ? rtaReplace
                    : RadioButtonAddLineBreak->isChecked() ? rtaAddLineBreak
                                                           : rtaDeleteLine);
}

// Called when an editor is being destroyed. Only the address in Key is compared and the editor
// itself is not used, because by the time of QObject's destroyed signal its derived parts are
// already gone. An unknown editor is ignored.
void TReplaceDialog::RemoveEditorFromDictionary(TCustomRodizizi* AEditor)
{
  const auto found = std::find_if(FEditorDictionary.begin(), FEditorDictionary.end(),
                                  [AEditor](const TEntry& AEntry) { return AEntry.Key == AEditor; });
  if (found == FEditorDictionary.end())
    return;
  disconnect(found->Destroyed);
  FEditorDictionary.erase(found);
  FEditorDictionary.shrink_to_fit();
}

void TReplaceDialog::FormShow()
{
  TBaseDialog::FormShow();
  if (StartupSettings().UseIniFile)
    ReadIniFile();
  else
    SetFormPosition(*this, 0, 0, true);
  if (ComboBoxSearchFor->isEnabled())
    ComboBoxSearchFor->setFocus();
  // ReadIniFile may have changed FSearchEngine directly, so the caption and the engine button are
  // refreshed here.
  ShowSearchEngine();
  // Loading the check boxes can already have sent events while later keys were still unread. This
  // last one goes out with the complete set of choices, and also when nothing was toggled.
  FireReplaceSearchEvent();
}

void TReplaceDialog::ReadIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  SetFormPosition(*this, ini.ReadInteger(SectionReplacePosition, QStringLiteral("Left"), 0),
                  ini.ReadInteger(SectionReplacePosition, QStringLiteral("Top"), 0), true);
  const int engine = ini.ReadInteger(SectionReplaceOptions, QStringLiteral("Engine"), int(seNormal));
  // A number outside seNormal..seWildcard falls back to seNormal instead of being cast to an
  // engine that does not exist.
  FSearchEngine = engine >= int(seNormal) && engine <= int(seWildcard) ? TRodiziziSearchEngine(engine) : seNormal;
  auto read = [&ini](const char* AKey, bool ADefault) {
    return ini.ReadBoolean(SectionReplaceOptions, QLatin1String(AKey), ADefault);
  };
  // Order decides when several keys of a group are true: the last one read wins. With ReplaceWith
  // missing, and so true by default, and DeleteLine=true, the first call checks "Replace with",
  // the second changes nothing and the third moves the choice to "Delete line".
  SetChoice(*RadioButtonReplaceWith, read("ReplaceWith", true));
  SetChoice(*RadioButtonAddLineBreak, read("AddLineBreak", false));
  SetChoice(*RadioButtonDeleteLine, read("DeleteLine", false));
  // Called directly because toggled does not fire for a button that was already checked, and the
  // replacement box must match the loaded choice in that case too.
  ReplaceChoiceChanged();
  CheckBoxMatchCase->setChecked(read("MatchCase", false));
  CheckBoxPromptOnReplace->setChecked(read("PromptOnReplace", true));
  CheckBoxSelectedOnly->setChecked(read("SelectedOnly", false));
  CheckBoxWholeWords->setChecked(read("WholeWordsOnly", false));
  SetChoice(*RadioButtonDirectionForward, read("DirectionForward", true));
  SetChoice(*RadioButtonDirectionBackward, read("DirectionBackward", false));
  // Read before the entire scope key, so the entire scope wins if both are true. A saved "From
  // cursor" comes back as true and then false: the first call checks it and the second clears only
  // the other button.
  SetChoice(*RadioButtonOriginFromCursor, read("OriginFromCursor", false));
  SetChoice(*RadioButtonEntireScope, read("OriginEntireScope", true));
  SetChoice(*RadioButtonActiveFile, read("WholeFile", true));
  SetChoice(*RadioButtonAllOpenFiles, read("AllOpenFiles", false));
}

// Section and key names must match those in ReadIniFile, or a choice silently returns to its
// default at the next show. The search and replacement texts are not stored.
void TReplaceDialog::WriteIniFile()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  ini.WriteInteger(SectionReplacePosition, QStringLiteral("Left"), x());
  ini.WriteInteger(SectionReplacePosition, QStringLiteral("Top"), y());
  ini.WriteInteger(SectionReplaceOptions, QStringLiteral("Engine"), int(FSearchEngine));
  const std::pair<const char*, bool> keys[] = {{"ReplaceWith", RadioButtonReplaceWith->isChecked()},
                                               {"AddLineBreak", RadioButtonAddLineBreak->isChecked()},
                                               {"DeleteLine", RadioButtonDeleteLine->isChecked()},
                                               {"MatchCase", CheckBoxMatchCase->isChecked()},
                                               {"PromptOnReplace", CheckBoxPromptOnReplace->isChecked()},
                                               {"SelectedOnly", CheckBoxSelectedOnly->isChecked()},
                                               {"WholeWordsOnly", CheckBoxWholeWords->isChecked()},
                                               {"DirectionForward", RadioButtonDirectionForward->isChecked()},
                                               {"DirectionBackward", RadioButtonDirectionBackward->isChecked()},
                                               {"OriginFromCursor", RadioButtonOriginFromCursor->isChecked()},
                                               {"OriginEntireScope", RadioButtonEntireScope->isChecked()},
                                               {"WholeFile", RadioButtonActiveFile->isChecked()},
                                               {"AllOpenFiles", RadioButtonAllOpenFiles->isChecked()}};
  for (const auto& [key, value] : keys)
    ini.WriteBoolean(SectionReplaceOptions, QLatin1String(key), value);
}

// Gives each recorded editor its own search settings back and empties the dictionary, so a second
// call finds nothing to do.
void TReplaceDialog::RestoreEditors()
{
  // Moved out first: giving back a search may free nothing, but must not meet a
  // dictionary that changes under it.
  std::vector<TEntry> entries = std::move(FEditorDictionary);
  FEditorDictionary.clear();
  for (const TEntry& entry : entries)
  {
    TCustomRodizizi* editor = entry.Editor;
    const TOriginalSearchOptions* saved = entry.Saved.get();
    // An entry without a living editor has nothing to restore.
    if (!editor)
      continue;
    disconnect(entry.Destroyed);
    TRodiziziSearch& search = *editor->Search();
    search.SetEngine(saved->Engine);
    search.SetOption(soCaseSensitive, saved->MatchCase);
    search.InSelection().SetActive(saved->InSelectionActive);
    search.SetOption(soWholeWordsOnly, saved->WholeWordsOnly);
    search.SetOption(soShowSearchMatchNotFound, saved->ShowSearchMatchNotFound);
    search.SetOption(soBeepIfStringNotFound, saved->BeepIfStringNotFound);
    search.SetOption(soShowSearchStringNotFound, saved->ShowStringNotFound);
    search.SetOption(soWrapAround, saved->WrapAround);
    editor->SetSelectionBeginPosition(editor->TextPosition());
    // The text goes back after the engine and the options, and SearchAll follows last, so the
    // matches are found again under the editor's own settings and not the dialog's. The viewport
    // is then repainted to show them.
    search.SetSearchText(saved->SearchText);
    editor->SearchAll();
    editor->viewport()->update();
  }
}

// QDialog's own reject, which Escape calls, hides the dialog without sending a close event. Going
// through close makes Escape restore the editors and save the settings as well.
void TReplaceDialog::reject()
{
  close();
}

void TReplaceDialog::closeEvent(QCloseEvent* AEvent)
{
  // A further close event must not write the settings or restore again, so this part runs once per
  // dialog.
  if (!FClosed)
  {
    FClosed = true;
    RestoreEditors();
    if (StartupSettings().UseIniFile)
      WriteIniFile();
  }
  AEvent->accept();
  // WA_DeleteOnClose deletes the object later, from the event loop. Clearing the pointer now lets
  // Create build a new dialog in the meantime instead of returning this closed one.
  if (GReplaceDialog == this)
    GReplaceDialog = nullptr;
}
