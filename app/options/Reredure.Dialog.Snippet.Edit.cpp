/*
 * Lets the user edit one snippet record in a modal dialog. EditSnippet sets the order: the
 * constructor builds the controls, Prepare fills them from the record, ShowModal runs the dialog,
 * and only after OK does Store copy the controls back. The cursor position and the selection each
 * have an Active box that switches their number boxes on, and a click on one box clears the other.
 * The two context menu actions of the text editor fill those number boxes from the caret or the
 * selection.
 */
#include "app/options/Reredure.Dialog.Snippet.Edit.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "app/options/Reredure.Options.ShortCuts.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.ComboBox.h"
#include "controls/MyControl.Edit.h"
#include "platform/SpinEdit.h"
#include "rodizizi/control/Rodizizi.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <climits>

namespace {

// The range starts at 1, so the 0 that PositionValue can return stands for an emptied box and not
// for a number the user entered.
TSpinEdit* NewPositionEdit(QWidget* AParent, const char* AName)
{
  auto* edit = new TSpinEdit(AParent);
  edit->setObjectName(QLatin1String(AName));
  edit->setRange(1, INT_MAX);
  edit->setFixedWidth(70);
  return edit;
}

// An empty box stores 0.
int PositionValue(const TSpinEdit& AEdit)
{
  // The text has to be looked at first, because value() still gives a number when the box is
  // empty.
  return AEdit.cleanText().trimmed().isEmpty() ? 0 : AEdit.value();
}

// A label above the control in the grid cell.
void PlaceLabeled(QGridLayout& AGrid, int ARow, int AColumn, const QString& ALabel, QWidget* AControl, int AColumnSpan = 1)
{
  // The label is made without a parent and gets one from the layout: at once in the two group
  // boxes, whose grids already belong to a widget, and for the grid of the upper fields when that
  // is added to the dialog's layout.
  auto* label = new QLabel(ALabel);
  label->setBuddy(AControl);
  AGrid.addWidget(label, ARow, AColumn, 1, AColumnSpan);
  AGrid.addWidget(AControl, ARow + 1, AColumn, 1, AColumnSpan);
}

} // namespace

// Builds the controls and their connections only. The lists of the combo boxes, the highlighter
// and the values come from Prepare, which has to run before the dialog is shown.
TSnippetEditDialog::TSnippetEditDialog(QWidget* AOwner) : TBaseDialog(AOwner, QStringLiteral("Snippet"), QSize(560, 520))
{
  setObjectName(QStringLiteral("SnippetEditDialog"));
  EditKeyword = new TMyEdit(this);
  EditKeyword->setObjectName(QStringLiteral("EditKeyword"));
  EditDescription = new TMyEdit(this);
  EditDescription->setObjectName(QStringLiteral("EditDescription"));
  ComboBoxGroupName = new TMyComboBox(this);
  ComboBoxGroupName->setObjectName(QStringLiteral("ComboBoxGroupName"));
  ComboBoxGroupName->setEditable(true);
  // A group name typed here is not added to the list; Store reads it from the edit text, so a new
  // group needs no entry.
  ComboBoxGroupName->setInsertPolicy(QComboBox::NoInsert);
  ComboBoxGroupName->setMaxVisibleItems(20);
  // Fixed lists: the entry chosen is the value, a typed text would be none of them.
  ComboBoxExecuteWith = new TMyComboBox(this, false);
  ComboBoxExecuteWith->setObjectName(QStringLiteral("ComboBoxExecuteWith"));
  ComboBoxShortcut = new TMyComboBox(this, false);
  ComboBoxShortcut->setObjectName(QStringLiteral("ComboBoxShortcut"));

  GroupBoxCursorPosition = new QGroupBox(QStringLiteral("Cursor position"), this);
  CheckBoxCursorPositionActive = new QCheckBox(QStringLiteral(" Active"), GroupBoxCursorPosition);
  CheckBoxCursorPositionActive->setObjectName(QStringLiteral("CheckBoxCursorPositionActive"));
  SpinEditCursorPositionRow = NewPositionEdit(GroupBoxCursorPosition, "SpinEditCursorPositionRow");
  SpinEditCursorPositionColumn = NewPositionEdit(GroupBoxCursorPosition, "SpinEditCursorPositionColumn");
  auto* position = new QGridLayout(GroupBoxCursorPosition);
  position->addWidget(CheckBoxCursorPositionActive, 0, 0, 1, 2);
  PlaceLabeled(*position, 1, 0, QStringLiteral("Row"), SpinEditCursorPositionRow);
  PlaceLabeled(*position, 1, 1, QStringLiteral("Column"), SpinEditCursorPositionColumn);

  GroupBoxSelection = new QGroupBox(QStringLiteral("Selection"), this);
  CheckBoxSelectionActive = new QCheckBox(QStringLiteral(" Active"), GroupBoxSelection);
  CheckBoxSelectionActive->setObjectName(QStringLiteral("CheckBoxSelectionActive"));
  SpinEditSelectionFromRow = NewPositionEdit(GroupBoxSelection, "SpinEditSelectionFromRow");
  SpinEditSelectionFromColumn = NewPositionEdit(GroupBoxSelection, "SpinEditSelectionFromColumn");
  SpinEditSelectionToRow = NewPositionEdit(GroupBoxSelection, "SpinEditSelectionToRow");
  SpinEditSelectionToColumn = NewPositionEdit(GroupBoxSelection, "SpinEditSelectionToColumn");
  auto* selection = new QGridLayout(GroupBoxSelection);
  selection->addWidget(CheckBoxSelectionActive, 0, 0, 1, 4);
  PlaceLabeled(*selection, 1, 0, QStringLiteral("From row"), SpinEditSelectionFromRow);
  PlaceLabeled(*selection, 1, 1, QStringLiteral("From column"), SpinEditSelectionFromColumn);
  PlaceLabeled(*selection, 1, 2, QStringLiteral("To row"), SpinEditSelectionToRow);
  PlaceLabeled(*selection, 1, 3, QStringLiteral("To column"), SpinEditSelectionToColumn);

  // The member has the same name as the namespace. Before "::" the compiler looks only for
  // namespaces and types, so the right side still finds the namespace.
  Rodizizi = new Rodizizi::TRodizizi(this);
  Rodizizi->setObjectName(QStringLiteral("Rodizizi"));
  // With this policy Qt builds the context menu from the widget's own actions, so an action
  // appears in it only after addAction.
  Rodizizi->setContextMenuPolicy(Qt::ActionsContextMenu);
  ActionSetCursorPosition = new QAction(QStringLiteral("Set cursor position"), this);
  ActionSetSelection = new QAction(QStringLiteral("Set selection"), this);
  Rodizizi->addAction(ActionSetCursorPosition);
  Rodizizi->addAction(ActionSetSelection);
  connect(ActionSetCursorPosition, &QAction::triggered, this, [this] { ActionSetCursorPositionExecute(); });
  connect(ActionSetSelection, &QAction::triggered, this, [this] { ActionSetSelectionExecute(); });

  ButtonFind = new QPushButton(QStringLiteral("&OK"), this);
  ButtonFind->setObjectName(QStringLiteral("ButtonFind"));
  ButtonFind->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
  // OK goes through the keyword check, while Cancel closes directly and so works with an empty
  // keyword too.
  connect(ButtonFind, &QPushButton::clicked, this, [this] { ButtonFindClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });

  // Each labelled field takes two grid rows, the label's and the control's. The fields therefore
  // start at rows 0, 2 and 4, and the group boxes follow at row 6.
  auto* fields = new QGridLayout;
  PlaceLabeled(*fields, 0, 0, QStringLiteral("Keyword"), EditKeyword, 3);
  PlaceLabeled(*fields, 2, 0, QStringLiteral("Description"), EditDescription, 3);
  PlaceLabeled(*fields, 4, 0, QStringLiteral("Group name"), ComboBoxGroupName);
  PlaceLabeled(*fields, 4, 1, QStringLiteral("Execute with"), ComboBoxExecuteWith);
  PlaceLabeled(*fields, 4, 2, QStringLiteral("Shortcut"), ComboBoxShortcut);
  fields->addWidget(GroupBoxCursorPosition, 6, 0);
  fields->addWidget(GroupBoxSelection, 6, 1, 1, 2);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  auto* snippetLabel = new QLabel(QStringLiteral("Snippet"), this);
  snippetLabel->setIndent(4);
  snippetLabel->setBuddy(Rodizizi);
  layout->addWidget(snippetLabel);
  layout->addWidget(Rodizizi, 1);
  layout->addLayout(NewButtonRow({ButtonFind, ButtonCancel}));

  // The two " Active" boxes exclude each other.
  const auto exclude = [this](QCheckBox* AOther) {
    // AOther is captured by value, since the parameter is gone by the time the box is clicked.
    return [this, AOther](bool AChecked) {
      if (AChecked)
        AOther->setChecked(false);
      UpdateEnabling();
    };
  };
  // clicked comes from the user's click and not from setChecked, so clearing the other box does
  // not call its handler in turn. Code that ticks a box has to clear the other one itself, as the
  // two actions do.
  connect(CheckBoxCursorPositionActive, &QCheckBox::clicked, this, exclude(CheckBoxSelectionActive));
  connect(CheckBoxSelectionActive, &QCheckBox::clicked, this, exclude(CheckBoxCursorPositionActive));
  // toggled also follows setChecked, so the number boxes keep up when code changes a box.
  for (QCheckBox* box : {CheckBoxCursorPositionActive, CheckBoxSelectionActive})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateEnabling(); });
}

// Meant for one call on a new dialog: the lists are appended to, so a second call would offer the
// entries twice.
void TSnippetEditDialog::Prepare(const TSnippetRecord& ARecord, const QStringList& AGroupNames)
{
  if (MainDataModule())
    MainDataModule()->SetEditorHighlighter(Rodizizi, QStringLiteral("SQL"));
  // The placeholder shows while no entry is chosen. Index -1 is thus a value of its own beside 0
  // for Enter and 1 for Space.
  ComboBoxExecuteWith->setPlaceholderText(QStringLiteral("Show only in list"));
  ComboBoxExecuteWith->addItems({QStringLiteral("Enter"), QStringLiteral("Space")});
  ComboBoxGroupName->addItems(AGroupNames);
  // The blank entry lets the user choose no shortcut.
  ComboBoxShortcut->addItem(QString());
  ComboBoxShortcut->addItems(EditorShortCutTexts());

  EditDescription->setText(ARecord.Description);
  // A number outside the list, such as 7, is shown as no choice, and OK then stores -1.
  ComboBoxExecuteWith->setCurrentIndex(ARecord.ExecuteWith >= 0 && ARecord.ExecuteWith < 2 ? ARecord.ExecuteWith : -1);
  CheckBoxCursorPositionActive->setChecked(ARecord.PositionActive);
  // The search respects case, so of two groups "Sql" and "SQL" the record's own one is chosen.
  ComboBoxGroupName->setCurrentIndex(ComboBoxGroupName->findText(ARecord.GroupName, Qt::MatchExactly | Qt::MatchCaseSensitive));
  if (ComboBoxGroupName->currentIndex() < 0)
    ComboBoxGroupName->setEditText(QString());
  EditKeyword->setText(ARecord.Keyword);
  SpinEditCursorPositionRow->setValue(ARecord.Position.Row);
  SpinEditCursorPositionColumn->setValue(ARecord.Position.Column);
  SpinEditSelectionFromRow->setValue(ARecord.SelectionFrom.Row);
  SpinEditSelectionFromColumn->setValue(ARecord.SelectionFrom.Column);
  SpinEditSelectionToRow->setValue(ARecord.SelectionTo.Row);
  SpinEditSelectionToColumn->setValue(ARecord.SelectionTo.Column);
  CheckBoxSelectionActive->setChecked(ARecord.SelectionActive);
  if (ARecord.ShortCut != scNone)
  {
    // One the list lacks (a hand-edited file) is offered too, so that OK keeps it.
    const QString shortCut = ShortCutToText(ARecord.ShortCut);
    if (ComboBoxShortcut->findText(shortCut) < 0)
      ComboBoxShortcut->addItem(shortCut);
    ComboBoxShortcut->setCurrentIndex(ComboBoxShortcut->findText(shortCut));
  }
  OptionsContainer()->AssignTo(*Rodizizi);
  Rodizizi->SetText(ARecord.Snippet.join(QLatin1String("\r\n")));
  // Needed although toggled is connected: a new box is unticked, so setChecked(false) changes
  // nothing and sends no signal, and the number boxes would stay enabled.
  UpdateEnabling();
}

// Reads the controls without checking them; ButtonFindClick has refused an empty keyword before OK
// closes the dialog.
void TSnippetEditDialog::Store(TSnippetRecord& ARecord) const
{
  ARecord.Description = EditDescription->text();
  ARecord.ExecuteWith = ComboBoxExecuteWith->currentIndex();
  ARecord.PositionActive = CheckBoxCursorPositionActive->isChecked();
  ARecord.GroupName = ComboBoxGroupName->currentText();
  ARecord.Keyword = EditKeyword->text();
  // The braces take the column before the row, the reverse of the order in which the boxes stand
  // in the dialog.
  ARecord.Position = {PositionValue(*SpinEditCursorPositionColumn), PositionValue(*SpinEditCursorPositionRow)};
  ARecord.SelectionActive = CheckBoxSelectionActive->isChecked();
  ARecord.SelectionFrom = {PositionValue(*SpinEditSelectionFromColumn), PositionValue(*SpinEditSelectionFromRow)};
  ARecord.SelectionTo = {PositionValue(*SpinEditSelectionToColumn), PositionValue(*SpinEditSelectionToRow)};
  ARecord.ShortCut = ComboBoxShortcut->currentIndex() < 0 ? scNone : TextToShortCut(ComboBoxShortcut->currentText());
  // "\r\n" has to come first in the pattern, or a Windows line end would count as two breaks and
  // add an empty line. An empty text gives one empty line, not an empty list.
  ARecord.Snippet = Rodizizi->Text().split(QRegularExpression(QStringLiteral("\r\n|\r|\n")));
}

// Disabling leaves the numbers in place, so they come back when the box is ticked again, and Store
// writes them even while it is unticked.
void TSnippetEditDialog::UpdateEnabling()
{
  const bool position = CheckBoxCursorPositionActive->isChecked();
  SpinEditCursorPositionRow->setEnabled(position);
  SpinEditCursorPositionColumn->setEnabled(position);
  const bool selection = CheckBoxSelectionActive->isChecked();
  for (TSpinEdit* edit : {SpinEditSelectionFromRow, SpinEditSelectionFromColumn, SpinEditSelectionToRow, SpinEditSelectionToColumn})
    edit->setEnabled(selection);
}

void TSnippetEditDialog::ButtonFindClick()
{
  // Clears the result first, so that a refused keyword leaves the dialog open without one.
  setResult(mrNone);
  if (EditKeyword->IsEmpty())
  {
    ShowErrorMessage(QStringLiteral("Enter keyword"));
    return;
  }
  done(mrOk);
}

void TSnippetEditDialog::ActionSetCursorPositionExecute()
{
  // Ticking by code sends toggled, which enables the number boxes, but not clicked; hence the
  // other box is cleared on the next line.
  CheckBoxCursorPositionActive->setChecked(true);
  CheckBoxSelectionActive->setChecked(false);
  const TRodiziziViewPosition position = Rodizizi->ViewPosition();
  SpinEditCursorPositionColumn->setValue(position.Column);
  SpinEditCursorPositionRow->setValue(position.Row);
}

void TSnippetEditDialog::ActionSetSelectionExecute()
{
  CheckBoxSelectionActive->setChecked(true);
  CheckBoxCursorPositionActive->setChecked(false);
  const TRodiziziTextPosition begin = Rodizizi->SelectionBeginPosition();
  const TRodiziziTextPosition end = Rodizizi->SelectionEndPosition();
  SpinEditSelectionFromColumn->setValue(begin.Char);
  SpinEditSelectionFromRow->setValue(begin.Line + 1);
  SpinEditSelectionToColumn->setValue(end.Char);
  SpinEditSelectionToRow->setValue(end.Line + 1);
}

void TSnippetEditDialog::FormShow()
{
  TBaseDialog::FormShow();
  if (StartupSettings().UseIniFile)
    ReadFormSizeAndPosition(*this, QStringLiteral("Snippet"));
  else
    SetFormPosition(*this, 0, 0, false);
  EditKeyword->setFocus();
}

void TSnippetEditDialog::done(int AResult)
{
  // Saved before the base class closes the dialog, under the same name "Snippet" that FormShow
  // reads.
  if (StartupSettings().UseIniFile)
    WriteFormSizeAndPosition(*this, QStringLiteral("Snippet"));
  TBaseDialog::done(AResult);
}

bool EditSnippet(TSnippetRecord& ARecord, const QStringList& AGroupNames)
{
  TSnippetEditDialog dialog(QApplication::activeWindow());
  dialog.Prepare(ARecord, AGroupNames);
  if (dialog.ShowModal() != mrOk)
    return false;
  // The dialog is closed but still exists here, so its controls can be read. Leaving before this
  // line is what keeps a cancelled record unchanged.
  dialog.Store(ARecord);
  return true;
}
