/*
 * Puts one question to the user and returns the code of the button pressed. ClassShowModal builds
 * the dialog, fills in the question and runs it; a button ends it through done with its own code,
 * and Escape ends it through the base class. The position travels through the settings file: the
 * destructor writes it, and FormShow of the next dialog reads it back.
 */
#include "controls/RoRuvazo.Dialog.ConfirmReplace.h"

#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "platform/MessageDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const char PositionSection[] = "ConfirmReplacePosition";
constexpr int ImageSize = 39;
constexpr int Spacing = 6;

} // namespace

TConfirmReplaceDialog::TConfirmReplaceDialog(QWidget* AOwner)
  // A window of its own: it does not go with the owner's window.
  : TBaseDialog(nullptr, QStringLiteral("Confirm Replace"), QSize(331, 77))
{
  Q_UNUSED(AOwner);
  // The flags are changed before the window is first shown, because Qt hides a visible window when
  // its flags change.
  setWindowFlag(Qt::WindowStaysOnTopHint);
  setWindowFlag(Qt::WindowCloseButtonHint);
  setFixedSize(331, 77);
  auto* layout = new QVBoxLayout(this);
  // Some room above the image too, which the window's own frame gave it once.
  layout->setContentsMargins(Spacing, Spacing, Spacing, Spacing);
  layout->setSpacing(0);

  auto* client = new QHBoxLayout;
  Image = new QLabel;
  Image->setFixedSize(ImageSize, ImageSize);
  Image->setAlignment(Qt::AlignCenter);
  Image->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  LabelConfirmation = new QLabel;
  LabelConfirmation->setWordWrap(true);
  // Plain text shows a question that contains HTML markup literally instead of rendering it.
  LabelConfirmation->setTextFormat(Qt::PlainText);
  client->addWidget(Image, 0, Qt::AlignVCenter);
  client->addWidget(LabelConfirmation, 1);
  layout->addLayout(client, 1);

  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(Spacing);
  ButtonYes = new QPushButton(QStringLiteral("&Yes"));
  ButtonNo = new QPushButton(QStringLiteral("&No"));
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"));
  ButtonYesToAll = new QPushButton(QStringLiteral("Yes to &all"));
  ButtonYes->setDefault(true);
  const std::pair<QPushButton*, int> results[] = {
    {ButtonYes, mrYes}, {ButtonNo, mrNo}, {ButtonCancel, mrCancel}, {ButtonYesToAll, mrYesToAll}};
  for (const auto& [button, result] : results)
  {
    button->setFixedSize(DialogButtonSize);
    buttons->addWidget(button);
    // The result is captured with an initializer because C++17 does not let a lambda capture a
    // structured binding by its name.
    connect(button, &QPushButton::clicked, this, [this, result = result] { done(result); });
  }
  buttons->addStretch();
  layout->addLayout(buttons);
}

TConfirmReplaceDialog::~TConfirmReplaceDialog()
{
  // The position is stored whatever the answer was, but not when the settings file is out of use.
  if (!StartupSettings().UseIniFile)
    return;
  try
  {
    TIniFile ini(GetSettingsFileName(sfkIni));
    ini.WriteInteger(QLatin1String(PositionSection), QStringLiteral("Left"), pos().x());
    ini.WriteInteger(QLatin1String(PositionSection), QStringLiteral("Top"), pos().y());
    ini.UpdateFile();
  }
  catch (const Exception& e)
  {
    // The error is shown here because an exception that leaves a destructor ends the program.
    ShowErrorMessage(e.Message());
  }
}

void TConfirmReplaceDialog::FormShow()
{
  TBaseDialog::FormShow();
  // Zeros mean that no position is known; they also serve as the defaults when the keys are absent
  // from the file.
  int left = 0;
  int top = 0;
  if (StartupSettings().UseIniFile)
    try
    {
      TIniFile ini(GetSettingsFileName(sfkIni));
      left = ini.ReadInteger(QLatin1String(PositionSection), QStringLiteral("Left"), 0);
      top = ini.ReadInteger(QLatin1String(PositionSection), QStringLiteral("Top"), 0);
    }
    catch (const Exception&)
    {
      // Without a settings folder the dialog is centred.
    }
  SetFormPosition(*this, left, top, true);
}

int TConfirmReplaceDialog::ClassShowModal(QWidget* AOwner, const QString& AConfirmation)
{
  // The dialog is a local object, so its destructor saves the position as this call returns, after
  // the result has been taken.
  TConfirmReplaceDialog dialog(AOwner);
  dialog.LabelConfirmation->setText(AConfirmation);
  return dialog.ShowModal();
}
