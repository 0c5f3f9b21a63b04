#include "app/core/Reredure.Dialog.About.h"

#include "common/RoRuvazo.FileUtils.h"
#include "common/RoRuvazo.FormSettings.h"
#include "common/RoRuvazo.License.h"
#include "common/RoRuvazo.Messages.h"
#include "common/RoRuvazo.Utils.h"
#include "platform/Exception.h"

#include <QApplication>
#include <QFile>
#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QSysInfo>
#include <QVBoxLayout>

namespace {

// Gives an empty string when the resource cannot be opened, so the label that shows it stays
// blank. Trimming removes the final line break of a text file.
QString ResourceText(const QString& AName)
{
  QFile file(AName);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

// Both parts are escaped because the result is rich text: an "&" in an address or a "<" in a
// caption would otherwise be read as markup.
QString Link(const QString& AAddress, const QString& AText)
{
  return QStringLiteral("<a href=\"%1\">%2</a>").arg(AAddress.toHtmlEscaped(), AText.toHtmlEscaped());
}

// A blue rounded square with a white "R", drawn at the size given.
QPixmap ProductPixmap(int ASize)
{
  QPixmap pixmap(ASize, ASize);
  // A new pixmap has undefined content, so without this fill the corners outside the rounded
  // square could show garbage.
  pixmap.fill(Qt::transparent);
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0x2B, 0x6C, 0xB0));
  const qreal radius = ASize / 5.0;
  painter.drawRoundedRect(QRectF(0, 0, ASize, ASize), radius, radius);
  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  // Multiplying before dividing keeps the integer arithmetic right: 64 * 3 / 4 gives 48, while 3 /
  // 4 alone would be 0.
  font.setPixelSize(ASize * 3 / 4);
  painter.setFont(font);
  painter.setPen(Qt::white);
  painter.drawText(QRect(0, 0, ASize, ASize), Qt::AlignCenter, QStringLiteral("R"));
  return pixmap;
}

} // namespace

TAboutSettings& AboutSettings()
{
  static TAboutSettings settings;
  return settings;
}

QString MemoryAvailableText(const QString& ASystemName, qint64 AAvailableBytes, const QLocale& ALocale)
{
  // The shift turns bytes into units of 1024: 2097152 bytes are shown as 2048, with the digit
  // grouping of the locale.
  return QStringLiteral("Memory available to %1: %2 KB").arg(ASystemName, ALocale.toString(AAvailableBytes >> 10));
}

// Scans for the MemAvailable line and returns bytes. An unopened file, an absent line or an
// unreadable number all end in the exception, which FormShow turns into label text.
qint64 AvailablePhysicalMemory()
{
  QFile file(QStringLiteral("/proc/meminfo"));
  if (file.open(QIODevice::ReadOnly))
    for (const QByteArray& line : file.readAll().split('\n'))
      if (line.startsWith("MemAvailable:"))
      {
        bool ok = false;
        // 13 is the length of "MemAvailable:". From "MemAvailable:    2048 kB" the trimmed rest is
        // "2048 kB", whose first word gives 2048, returned as 2097152.
        const qint64 kib = line.mid(13).trimmed().split(' ').value(0).toLongLong(&ok);
        if (ok)
          return kib << 10;
      }
  throw Exception(QStringLiteral("The available memory cannot be read."));
}

QIcon ProductIcon()
{
  QIcon icon;
  // Each size is painted on its own, so the letter and corners stay sharp instead of being scaled
  // from one picture.
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    icon.addPixmap(ProductPixmap(size));
  return icon;
}

TAboutDialog::TAboutDialog(QWidget* AOwner)
  : TBaseDialog(AOwner, QStringLiteral("About Reredure"), QSize(440, 260))
{
  setWindowFlag(Qt::WindowStaysOnTopHint);
  ApplyAlphaBlending(*this);
  ImageProduct = new QLabel(this);
  ImageProduct->setPixmap(ProductIcon().pixmap(64, 64));
  ImageProduct->setFixedSize(64, 64);
  ImageProduct->setScaledContents(true);

  HTMLLabelProduct = new QLabel(Link(AboutSettings().ProductPage, QStringLiteral("Reredure")), this);
  QFont productFont = HTMLLabelProduct->font();
  productFont.setPixelSize(27);
  HTMLLabelProduct->setFont(productFont);
  // Only a placeholder; FormShow replaces the whole text.
  LabelVersion = new QLabel(QStringLiteral("Version %s (%d-bit)"), this);
  LabelCopyright = new QLabel(ResourceText(QStringLiteral(":/about/Copyright.txt")), this);
  LabelOperatingSystem = new QLabel(this);
  LabelMemoryAvailable = new QLabel(this);
  LabelIcons = new QLabel(QStringLiteral("Icons"), this);
  QFont bold = LabelIcons->font();
  bold.setBold(true);
  LabelIcons->setFont(bold);
  HTMLLabelIcons = new QLabel(Link(AboutSettings().IconsPage, QStringLiteral("The Reredure icon set")), this);
  for (QLabel* label : {HTMLLabelProduct, HTMLLabelIcons})
  {
    label->setTextFormat(Qt::RichText);
    label->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    // The labels do not open links themselves, so an activated link arrives here and goes through
    // LinkClick.
    connect(label, &QLabel::linkActivated, this, [this](const QString& ALink) { LinkClick(ALink); });
  }

  ButtonLicense = new QPushButton(QStringLiteral("License..."), this);
  ButtonDonations = new QPushButton(QStringLiteral("Donations"), this);
  ButtonFeedback = new QPushButton(QStringLiteral("Feedback"), this);
  ButtonOK = new QPushButton(QStringLiteral("&OK"), this);
  ButtonOK->setDefault(true);
  connect(ButtonLicense, &QPushButton::clicked, this, [this] { ActionLicenseExecute(); });
  connect(ButtonDonations, &QPushButton::clicked, this, [this] { ActionDonationsExecute(); });
  connect(ButtonFeedback, &QPushButton::clicked, this, [this] { ActionFeedbackExecute(); });
  connect(ButtonOK, &QPushButton::clicked, this, &QDialog::accept);

  auto* client = new QVBoxLayout;
  for (QWidget* widget : std::initializer_list<QWidget*>{HTMLLabelProduct, LabelVersion, LabelCopyright, LabelOperatingSystem,
                                                         LabelMemoryAvailable, LabelIcons, HTMLLabelIcons})
    client->addWidget(widget);
  // The stretch takes the spare height and keeps the labels together at the top.
  client->addStretch(1);
  auto* panels = new QHBoxLayout;
  panels->addWidget(ImageProduct, 0, Qt::AlignTop);
  panels->addSpacing(12);
  panels->addLayout(client, 1);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(6, 6, 6, 6);
  layout->addLayout(panels, 1);
  layout->addLayout(NewButtonRow({ButtonLicense, ButtonDonations, ButtonFeedback, ButtonOK}));
}

int TAboutDialog::ClassShowModal(QWidget* AOwner)
{
  TAboutDialog dialog(AOwner);
  return dialog.ShowModal();
}

void TAboutDialog::FormShow()
{
  // WordSize is the pointer width the program was built for, which can differ from that of the
  // operating system.
  LabelVersion->setText(QStringLiteral("Version %1 (%2-bit)").arg(GetFileVersion()).arg(QSysInfo::WordSize));
  LabelOperatingSystem->setText(QSysInfo::prettyProductName() + QStringLiteral(" (") + QSysInfo::kernelType() + QLatin1Char(' ') +
                                QSysInfo::kernelVersion() + QLatin1Char(')'));
  try
  {
    LabelMemoryAvailable->setText(MemoryAvailableText(QStringLiteral("Linux"), AvailablePhysicalMemory(), QLocale()));
  }
  catch (const Exception& e)
  {
    // A failed memory reading costs only this line: the reason appears in its place and the dialog
    // still opens.
    LabelMemoryAvailable->setText(e.Message());
  }
}

void TAboutDialog::ActionLicenseExecute()
{
  TLicenseForm::ClassShowModal(this);
}

void TAboutDialog::ActionDonationsExecute()
{
  ShellOpen(AboutSettings().DonationsPage);
}

void TAboutDialog::ActionFeedbackExecute()
{
  if (!ShellOpen(QStringLiteral("mailto:") + AboutSettings().SupportMail))
    ShowErrorMessage(QStringLiteral("Default e-mail program not found."));
}

void TAboutDialog::LinkClick(const QString& ALink)
{
  ShellOpen(ALink);
}
