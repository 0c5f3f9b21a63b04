/*
 * Asks in a small dialog of fixed size whether an import may add profiles, update them or do both.
 * Each box reports its changes to UpdateButtons, which keeps OK disabled until at least one is
 * ticked, and the two getters read the boxes directly, so they need the dialog to be alive.
 */
#include "app/core/Reredure.Dialog.Connection.Import.h"

#include "common/RoRuvazo.FormSettings.h"
#include "platform/MessageDialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TConnectionImportDialog::TConnectionImportDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("Import connections by GUID"), QSize(300, 104))
{
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setFixedSize(OrigWidth(), OrigHeight());
  ApplyAlphaBlending(*this);

  CheckBoxAddMissing = new QCheckBox(QStringLiteral(" Add missing connections"));
  CheckBoxUpdateExisting = new QCheckBox(QStringLiteral(" Update existing connections"));
  ButtonOK = new QPushButton(QStringLiteral("OK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(12, 10, 8, 8);
  layout->addWidget(CheckBoxAddMissing);
  layout->addWidget(CheckBoxUpdateExisting);
  layout->addStretch();
  layout->addLayout(NewButtonRow({ButtonOK, ButtonCancel}));

  for (QCheckBox* box : {CheckBoxAddMissing, CheckBoxUpdateExisting})
    connect(box, &QCheckBox::toggled, this, [this] { UpdateButtons(); });
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  // Both boxes start unticked and have sent no signal yet, so OK is disabled here.
  UpdateButtons();
}

bool TConnectionImportDialog::GetAddMissing() const
{
  return CheckBoxAddMissing->isChecked();
}

bool TConnectionImportDialog::GetUpdateExisting() const
{
  return CheckBoxUpdateExisting->isChecked();
}

void TConnectionImportDialog::FormShow()
{
  TBaseDialog::FormShow();
  // Puts the dialog's centre on that of the owner's window, in screen coordinates. For a dialog of
  // 300 by 104 and an owner centred at (1000, 500), the corner goes to (851, 449). Without an
  // owner the position is left alone.
  if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr)
    move(owner->frameGeometry().center() - rect().center());
}

void TConnectionImportDialog::UpdateButtons()
{
  ButtonOK->setEnabled(GetAddMissing() || GetUpdateExisting());
}
