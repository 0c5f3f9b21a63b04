#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

#include <QIcon>
#include <QString>

class QAction;
class QLabel;
class QPushButton;

// The text of the memory label: the system's name and the available memory in KiB
// grouped by the locale ("Memory available to Linux: 8,388,608 KB").
QString MemoryAvailableText(const QString& ASystemName, qint64 AAvailableBytes, const QLocale& ALocale);
// MemAvailable of /proc/meminfo in bytes; raises when it cannot be read.
qint64 AvailablePhysicalMemory();

// The program's own picture: the window icon, the tray icon and this dialog's image.
// Without it the tray has nothing to show, and a window minimized into the tray could
// not be brought back.
QIcon ProductIcon();

// The product, its version and word size, the copyright, the system and its memory,
// with the licence text, donations and feedback a button away.
class TAboutDialog : public TBaseDialog
{
public:
  explicit TAboutDialog(QWidget* AOwner = nullptr);

  static int ClassShowModal(QWidget* AOwner);

  void ActionLicenseExecute();
  void ActionDonationsExecute();
  void ActionFeedbackExecute();
  void LinkClick(const QString& ALink);

  QLabel* ImageProduct = nullptr;
  QLabel* HTMLLabelProduct = nullptr;
  QLabel* LabelVersion = nullptr;
  QLabel* LabelCopyright = nullptr;
  QLabel* LabelOperatingSystem = nullptr;
  QLabel* LabelMemoryAvailable = nullptr;
  QLabel* LabelIcons = nullptr;
  QLabel* HTMLLabelIcons = nullptr;
  QPushButton* ButtonLicense = nullptr;
  QPushButton* ButtonDonations = nullptr;
  QPushButton* ButtonFeedback = nullptr;
  QPushButton* ButtonOK = nullptr;

protected:
  void FormShow() override;
};

// The addresses the About dialog links to.
struct TAboutSettings
{
  QString ProductPage = QStringLiteral("https://www.reredure.org/");
  QString DonationsPage = QStringLiteral("https://www.reredure.org/donations");
  QString SupportMail = QStringLiteral("support@reredure.org");
  QString IconsPage = QStringLiteral("https://www.reredure.org/icons");
};
TAboutSettings& AboutSettings();
