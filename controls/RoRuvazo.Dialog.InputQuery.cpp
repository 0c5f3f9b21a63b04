/*
 * Runs a small modal dialog that edits one value of the caller's. The constructor builds a text
 * field and a spin box, both hidden, and each ClassShowModal shows the one that suits its type.
 * They all follow the same path: set caption and starting value, settle the size, place the
 * dialog, run it, and write the value back on OK. After any other result the caller's value is
 * unchanged.
 */
#include "controls/RoRuvazo.Dialog.InputQuery.h"

#include "common/RoRuvazo.Utils.h"
#include "controls/MyControl.Edit.h"
#include "controls/MyControl.Panel.h"
#include "platform/MessageDialog.h"
#include "platform/Skin.h"
#include "platform/SpinEdit.h"

#include <QHBoxLayout>
#include <QRegularExpressionValidator>
#include <QPushButton>
#include <QVBoxLayout>

#include <limits>

namespace {

constexpr int DialogPadding = 6;

} // namespace

TInputQueryDialog::TInputQueryDialog(QWidget* AOwner) : TBaseDialog(AOwner, QStringLiteral("Caption"), QSize(168, 76))
{
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(DialogPadding, DialogPadding, DialogPadding, DialogPadding);
  layout->setSpacing(0);

  PanelTop = new TMyPanel;
  SetSkinSection(*PanelTop, QStringLiteral("TRANSPARENT"));
  auto* top = new QVBoxLayout(PanelTop);
  top->setContentsMargins(0, 0, 0, 4);
  EditValue = new TMyEdit;
  EditValue->hide();
  SpinEdit = new TSpinEdit;
  // This range stays in force on the side where the caller gives a limit of 0.
  SpinEdit->setRange(0, std::numeric_limits<int>::max());
  SpinEdit->hide();
  top->addWidget(EditValue);
  top->addWidget(SpinEdit);
  top->addStretch();
  layout->addWidget(PanelTop, 1);

  PanelButton = new TMyPanel;
  SetSkinSection(*PanelButton, QStringLiteral("TRANSPARENT"));
  auto* buttons = new QHBoxLayout(PanelButton);
  buttons->setContentsMargins(0, DialogPadding, 0, 0);
  buttons->setSpacing(5);
  buttons->addStretch();
  ButtonOK = new QPushButton(QStringLiteral("&OK"));
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  for (QPushButton* button : {ButtonOK, ButtonCancel})
  {
    button->setFixedSize(DialogButtonSize);
    buttons->addWidget(button);
  }
  layout->addWidget(PanelButton);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
}

void TInputQueryDialog::PlaceAtOwner()
{
  // The owner may be a control deep inside a form, so the dialog is placed by the window around
  // it.
  const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
  if (!owner)
  {
    SetFormPosition(*this, 0, 0, true);
    return;
  }
  const QRect frame = owner->frameGeometry();
  // An owner 800 wide at left 100 and a dialog 200 wide give 100 + (800 - 200) / 2 = 400.
  move(frame.left() + (frame.width() - width()) / 2, frame.top() + (frame.height() - height()) / 2);
}

int TInputQueryDialog::ClassShowModal(QWidget* AOwner, const QString& ACaption, QString& AValue, int AWidth)
{
  TInputQueryDialog dialog(AOwner);
  dialog.resize(TSkinManager::ScaleByDefault(AWidth), dialog.height());
  SetFormCaption(dialog, ACaption);
  dialog.EditValue->setText(AValue);
  dialog.EditValue->show();
  // Placed after the resize, since the centring uses the dialog's width and height.
  dialog.PlaceAtOwner();
  const int result = dialog.ShowModal();
  if (result == mrOk)
    AValue = dialog.EditValue->text();
  return result;
}

int TInputQueryDialog::ClassShowModal(QWidget* AOwner, const QString& ACaption, int& AValue, int AMinimum, int AMaximum)
{
  TInputQueryDialog dialog(AOwner);
  // Limits of 0 and 100 leave the caption plain, because one of them is 0 and so is not set.
  SetFormCaption(dialog, AMinimum != 0 && AMaximum != 0
                           ? QStringLiteral("%1 %2-%3").arg(ACaption).arg(AMinimum).arg(AMaximum)
                           : ACaption);
  if (AMaximum != 0)
    dialog.SpinEdit->setMaximum(AMaximum);
  if (AMinimum != 0)
    dialog.SpinEdit->setMinimum(AMinimum);
  // Set after the limits: with a minimum of -10, a value of -5 would otherwise be raised to 0 by
  // the starting range.
  dialog.SpinEdit->setValue(AValue);
  dialog.SpinEdit->show();
  // Only the text query is made resizable.
  dialog.setFixedSize(dialog.size());
  dialog.PlaceAtOwner();
  const int result = dialog.ShowModal();
  if (result == mrOk)
  {
    // Takes in digits that were typed but not yet turned into the spin box's value.
    dialog.SpinEdit->interpretText();
    AValue = dialog.SpinEdit->value();
  }
  return result;
}

int TInputQueryDialog::ClassShowModal(QWidget* AOwner, const QString& ACaption, qint64& AValue)
{
  TInputQueryDialog dialog(AOwner);
  SetFormCaption(dialog, ACaption);
  TMyEdit& edit = *dialog.EditValue;
  // The pattern restricts typing but does not prove a number: an empty text, a lone minus and
  // 9999999999999999999, which exceeds 64 bits, all pass it. The conversion below decides.
  edit.setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]{0,19}")), &edit));
  const auto valid = [&edit] {
    bool ok = false;
    edit.text().toLongLong(&ok);
    return ok;
  };
  connect(&edit, &QLineEdit::textChanged, &dialog, [&dialog, valid] { dialog.ButtonOK->setEnabled(valid()); });
  edit.setText(QString::number(AValue));
  edit.show();
  dialog.setFixedSize(dialog.size());
  dialog.PlaceAtOwner();
  const int result = dialog.ShowModal();
  if (result == mrOk && valid())
    AValue = edit.text().toLongLong();
  // The caller may rely on mrOk meaning that AValue was stored, so an OK on a text that is no
  // number is reported as Cancel.
  return result == mrOk && !valid() ? mrCancel : result;
}
