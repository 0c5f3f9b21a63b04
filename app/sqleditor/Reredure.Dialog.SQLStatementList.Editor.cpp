/*
 * Lets the user edit one SQL text in a modal window and hands the result back through the caller's
 * string. Open() is the only way in: it makes the dialog, fills the editor, waits in ShowModal(),
 * copies the text out on OK and deletes the dialog. The file-wide pointer set there is cleared by
 * the destructor, so it tells whether a dialog is alive. Window size and position are read when
 * the form shows and written when it ends.
 */
#include "app/sqleditor/Reredure.Dialog.SQLStatementList.Editor.h"

#include "app/core/Reredure.DataModule.Main.h"
#include "common/Reredure.Options.Container.h"
#include "common/RoRuvazo.FormSettings.h"
#include "platform/Encoding.h"
#include "platform/Forms.h"
#include "platform/MessageDialog.h"
#include "rodizizi/control/Rodizizi.LeftMargin.h"
#include "rodizizi/control/Rodizizi.RightMargin.h"
#include "rodizizi/control/Rodizizi.h"
#include "rodizizi/model/Rodizizi.CompletionProposal.h"
#include "rodizizi/model/Rodizizi.Lines.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString EditorFormName = QStringLiteral("SQLStatementListEditor");
TSQLStatementsEditorDialog* FEditorDialog = nullptr;

} // namespace

TSQLStatementsEditorDialog::TSQLStatementsEditorDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("SQL statement editor"), QSize(527, 423))
{
  ApplyAlphaBlending(*this);
  Editor = new Rodizizi::TRodizizi(this);
  Editor->setObjectName(QStringLiteral("Editor"));
  Editor->LeftMargin()->SetWidth(55);
  Editor->RightMargin()->SetVisible(false);
  Editor->CompletionProposal()->SetKeywordCase(kcUpperCase);
  // Without a data module the dialog still opens; the editor then just gets no highlighter here.
  if (TMainDataModule* module = MainDataModule())
    module->SetEditorHighlighter(Editor, QStringLiteral("SQL"));
  ButtonOK = new QPushButton(QStringLiteral("&OK"));
  ButtonOK->setDefault(true);
  ButtonOK->setAutoDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addWidget(Editor, 1);
  layout->addLayout(NewButtonRow({ButtonOK, ButtonCancel}));
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

TSQLStatementsEditorDialog::~TSQLStatementsEditorDialog()
{
  FEditorDialog = nullptr;
}

TSQLStatementsEditorDialog* TSQLStatementsEditorDialog::Instance()
{
  return FEditorDialog;
}

bool TSQLStatementsEditorDialog::Open(QString& ASQL)
{
  if (!FEditorDialog)
    FEditorDialog = new TSQLStatementsEditorDialog(ApplicationMainForm());
  TSQLStatementsEditorDialog& dialog = *FEditorDialog;
  dialog.Editor->Lines()->SetEncoding(TEncoding::UTF8());
  OptionsContainer()->AssignTo(*dialog.Editor);
  dialog.Editor->SetText(ASQL);
  // The editor's text ends without a break after its last line unless told otherwise.
  dialog.Editor->Lines()->SetTrailingLineBreak(ASQL.endsWith(QLatin1Char('\n')) || ASQL.endsWith(QLatin1Char('\r')));
  dialog.Editor->setFocus();
  const bool confirmed = dialog.ShowModal() == mrOk;
  if (confirmed)
    ASQL = dialog.Editor->Text();
  // The text has been copied out by now, as the editor dies with the dialog. The destructor clears
  // the pointer, so the next call builds a new window.
  delete &dialog;
  return confirmed;
}

void TSQLStatementsEditorDialog::FormShow()
{
  TBaseDialog::FormShow();
  ReadFormSizeAndPosition(*this, EditorFormName, true, false);
}

// OK and Cancel both pass through here, so the placement is kept whichever ends the dialog; it is
// written before the base class closes the window.
void TSQLStatementsEditorDialog::done(int AResult)
{
  WriteFormSizeAndPosition(*this, EditorFormName, true);
  TBaseDialog::done(AResult);
}
