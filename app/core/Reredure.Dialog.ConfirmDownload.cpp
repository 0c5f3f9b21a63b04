/*
 * Asks the user which package of a new version to download and answers with a package code, from
 * which the two free functions build the name of the file. ClassShowModal keeps the dialog on the
 * stack, so one call runs from the constructor's defaults through the settings read in FormShow
 * and the user's choice to the settings written by the destructor. The choice is stored as a
 * button position from 0 to 2, separate from the package codes handed to done().
 */
#include "app/core/Reredure.Dialog.ConfirmDownload.h"

#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.IniFile.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.Utils.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

const QString Section = QStringLiteral("ConfirmDownloadDialog");
constexpr QSize DesignedSize(269, 160);

} // namespace

QString PackageFileEnding(int ACode)
{
  switch (ACode)
  {
  case pkArchive: return QStringLiteral(".tar.gz");
  case pkDebian: return QStringLiteral(".deb");
  case pkAppImage: return QStringLiteral(".AppImage");
  default: return QString();
  }
}

QString PackageFileName(const QString& ATitle, int ACode)
{
  // Only the blank character is taken out, and from a copy of the title: "My App" with pkDebian
  // gives "MyApp64.deb". A code that names no package, such as PackageCancelled, gives "MyApp64"
  // without an ending.
  return QString(ATitle).remove(QLatin1Char(' ')) + QStringLiteral("64") + PackageFileEnding(ACode);
}

TConfirmDownloadDialog::TConfirmDownloadDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("Confirmation"), DesignedSize)
{
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  ApplyAlphaBlending(*this);
  ImageIcon = new QLabel(this);
  const QIcon icon = style()->standardIcon(QStyle::SP_MessageBoxQuestion);
  ImageIcon->setPixmap(icon.pixmap(32, 32));
  LabelDownload = new QLabel(QStringLiteral("Download"), this);
  RadioButtonArchive = new QRadioButton(QStringLiteral(" Release archive"), this);
  RadioButtonDebian = new QRadioButton(QStringLiteral(" Debian package"), this);
  RadioButtonAppImage = new QRadioButton(QStringLiteral(" AppImage"), this);
  RadioButtonDebian->setChecked(true);
  ButtonOK = new QPushButton(QStringLiteral("OK"), this);
  ButtonOK->setDefault(true);
  ButtonCancel = new QPushButton(QStringLiteral("Cancel"), this);
  connect(ButtonOK, &QPushButton::clicked, this, [this] { ButtonOKClick(); });
  connect(ButtonCancel, &QPushButton::clicked, this, [this] { done(PackageCancelled); });

  auto* choices = new QVBoxLayout;
  choices->addWidget(LabelDownload);
  for (QRadioButton* button : {RadioButtonArchive, RadioButtonDebian, RadioButtonAppImage})
    choices->addWidget(button);
  auto* top = new QHBoxLayout;
  top->addWidget(ImageIcon, 0, Qt::AlignTop);
  top->addLayout(choices, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top, 1);
  layout->addLayout(NewButtonRow({ButtonOK, ButtonCancel}));
}

TConfirmDownloadDialog::~TConfirmDownloadDialog()
{
  try
  {
    // This happens after Cancel as well as after OK, so the place, the size and the marked button
    // are kept either way.
    TIniFile ini(GetSettingsFileName(sfkIni));
    ini.WriteInteger(Section, QStringLiteral("Left"), x());
    ini.WriteInteger(Section, QStringLiteral("Top"), y());
    ini.WriteInteger(Section, QStringLiteral("Width"), width());
    ini.WriteInteger(Section, QStringLiteral("Height"), height());
    // The positions must match the cases in FormShow. A Debian choice is stored as 1, although
    // ButtonOKClick answers 4 for it.
    ini.WriteInteger(Section, QStringLiteral("Checked"), RadioButtonArchive->isChecked() ? 0 : RadioButtonDebian->isChecked() ? 1 : 2);
  }
  catch (const Exception&)
  {
    // A settings file that cannot be written loses the dialog's place, nothing more.
  }
}

int TConfirmDownloadDialog::ClassShowModal(QWidget* AOwner)
{
  TConfirmDownloadDialog dialog(AOwner);
  return dialog.ShowModal();
}

void TConfirmDownloadDialog::FormShow()
{
  TIniFile ini(GetSettingsFileName(sfkIni));
  // The current width and height serve as defaults, so without stored values the dialog keeps the
  // size it already has.
  resize(ini.ReadInteger(Section, QStringLiteral("Width"), width()), ini.ReadInteger(Section, QStringLiteral("Height"), height()));
  SetFormPosition(*this, ini.ReadInteger(Section, QStringLiteral("Left"), 0), ini.ReadInteger(Section, QStringLiteral("Top"), 0), false);
  switch (ini.ReadInteger(Section, QStringLiteral("Checked"), 1))
  {
  case 0: RadioButtonArchive->setChecked(true); break;
  case 1: RadioButtonDebian->setChecked(true); break;
  case 2: RadioButtonAppImage->setChecked(true); break;
  // Any other stored number leaves the constructor's choice, the Debian package, in place.
  default: break;
  }
}

void TConfirmDownloadDialog::ButtonOKClick()
{
  done(RadioButtonArchive->isChecked()    ? pkArchive
       : RadioButtonDebian->isChecked()   ? pkDebian
       : RadioButtonAppImage->isChecked() ? pkAppImage
                                          : PackageNone);
}
