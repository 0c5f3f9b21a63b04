/*
 * Runs a modal dialog that edits one binary field of a data source's current record as bytes, and
 * supplies the look, theme colours, buttons and standard icons for such dialogs. ClassShowModal
 * builds the form on the stack, Open records the field's state and binds the editor to it, and OK
 * or Cancel then posts the edit or restores that state. Open has to run before the form is shown,
 * because both actions work on the state it records. Size and position are read at the first show
 * and written back by the destructor.
 */
#include "app/blob/Reredure.Form.HexEditor.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/RoRuvazo.FormSettings.h"
#include "hexeditor/HexEditor.Editor.DB.h"
#include "platform/DataSource.h"
#include "rodizizi/control/Rodizizi.h"

#include <QApplication>
#include <QHash>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>
#include <utility>

namespace {

const QString HexEditorSettingsName = QStringLiteral("HexEditor");

} // namespace

void AddDialogButtons(QBoxLayout& AButtons, QPushButton*& AOK, QPushButton*& ACancel)
{
  // The buttons are made without a parent: the widget that carries the layout becomes their parent
  // and deletes them.
  AOK = new QPushButton(QStringLiteral("OK"));
  AOK->setFixedSize(DialogButtonSize);
  AOK->setDefault(true);
  ACancel = new QPushButton(QStringLiteral("Cancel"));
  ACancel->setFixedSize(DialogButtonSize);
  AButtons.addWidget(AOK);
  AButtons.addWidget(ACancel);
}

void SetDialogHexEditorLook(TDBHexEditor& AEditor)
{
  AEditor.SetBytesPerColumn(1);
  AEditor.SetBytesPerRow(16);
  AEditor.SetDrawGridLines(false);
  AEditor.SetDrawGutter3D(true);
  AEditor.SetOffsetFormat(QStringLiteral("-!10:0x|"));
  AEditor.SetTranslation(tkAsIs);
  AEditor.setCursor(Qt::IBeamCursor);
}

void SetDialogHexEditorThemeColors(TDBHexEditor& AEditor)
{
  if (const TMainDataModule* dataModule = MainDataModule())
  {
    // A text editor that is never shown serves as carrier: it loads the current theme, and its
    // colours are then copied to the hex editor. Without a main data module the hex editor keeps
    // the colours it has.
    TCustomRodizizi themed;
    dataModule->SetEditorHighlighter(&themed, QStringLiteral("SQL"));
    TMainDataModule::SetHighlighterColors(&themed, &AEditor);
  }
}

namespace {

using TStandardIcons = QHash<QPair<QString, int>, QIcon>;
TStandardIcons* StandardIcons = nullptr;

// Icons hold pixmaps, which must go while the application still exists.
void FreeStandardIcons()
{
  // The pointer is null after this, so a later DialogStandardIcon call would start a new table
  // instead of reading a deleted one.
  delete std::exchange(StandardIcons, nullptr);
}

} // namespace

QIcon DialogStandardIcon(QStyle::StandardPixmap AIcon)
{
  if (!StandardIcons)
  {
    StandardIcons = new TStandardIcons;
    qAddPostRoutine(FreeStandardIcons);
  }
  QStyle* style = QApplication::style();
  // The style's name is part of the key, so after a change of style the icons are fetched again
  // from the new one.
  const QPair<QString, int> key(style->name(), int(AIcon));
  auto icon = StandardIcons->find(key);
  if (icon == StandardIcons->end())
    icon = StandardIcons->insert(key, style->standardIcon(AIcon));
  return *icon;
}

THexEditorForm::THexEditorForm(QWidget* AOwner) : TMyForm(AOwner)
{
  setWindowTitle(QStringLiteral("Hex Editor"));
  resize(624, 441);
  ApplyAlphaBlending(*this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 0);
  DBHexEditor = new TDBHexEditor;
  SetDialogHexEditorLook(*DBHexEditor);
  SetDialogHexEditorThemeColors(*DBHexEditor);
  layout->addWidget(DBHexEditor, 1);

  auto* panelButton = new QWidget;
  panelButton->setFixedHeight(36);
  auto* buttons = new QHBoxLayout(panelButton);
  buttons->setContentsMargins(0, 0, 0, 0);
  buttons->addStretch();
  AddDialogButtons(*buttons, ButtonOK, ButtonCancel);
  layout->addWidget(panelButton);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ActionOKExecute(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { ActionCancelExecute(); });
}

THexEditorForm::~THexEditorForm()
{
  // A form that was opened but not shown has not read its stored placement; writing it here would
  // replace that with the constructor's 624 by 441.
  if (FShown)
    WriteFormSizeAndPosition(*this, HexEditorSettingsName, true);
}

void THexEditorForm::ClassShowModal(TDataSource* ADataSource, const QString& AFieldName, bool AReadOnly)
{
  THexEditorForm form(QApplication::activeWindow());
  form.Open(ADataSource, AFieldName, AReadOnly);
  form.ShowModal();
}

void THexEditorForm::Open(TDataSource* ADataSource, const QString& AFieldName, bool AReadOnly)
{
  TDataSet& dataSet = *ADataSource->DataSet();
  const bool readOnly = AReadOnly || !dataSet.CanModify();
  TField& field = dataSet.FieldByName(AFieldName);
  FFieldState.emplace(field);
  // The server keeps a fixed-length value at its length: the bytes are overwritten, never
  // inserted or removed, so what the dialog shows is what is stored. A null value has no
  // bytes to overwrite and is typed in insert mode.
  DBHexEditor->SetFixedFileSize(field.DataType() == ftBytes && !field.IsNull());
  DBHexEditor->SetDataSource(ADataSource);
  DBHexEditor->SetDataField(AFieldName);
  DBHexEditor->SetReadOnlyView(readOnly);
  DBHexEditor->DataLink()->SetReadOnly(readOnly);
}

void THexEditorForm::showEvent(QShowEvent* AEvent)
{
  if (!FShown)
  {
    // Later show events, after a hide for instance, must not move the window back to the stored
    // place.
    FShown = true;
    ReadFormSizeAndPosition(*this, HexEditorSettingsName, true);
  }
  TMyForm::showEvent(AEvent);
}

// Bytes typed just before Enter are still in the editor: they reach the field first. A
// refused value keeps the dialog open with the record in edit state.
void THexEditorForm::ActionOKExecute()
{
  // Post is given the step that moves the editor's bytes into the field. A form without a recorded
  // state has nothing to post and just closes as accepted.
  if (FFieldState && !FFieldState->Post([this] { DBHexEditor->DataLink()->UpdateRecord(); }))
    return;
  done(Accepted);
}

void THexEditorForm::ActionCancelExecute()
{
  if (FFieldState)
    FFieldState->Restore();
  done(Rejected);
}
