#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

#include <QString>
#include <QUrl>

class QAction;
class QLabel;
class QPushButton;
class TMyProgressBar;

// Where the program looks for its newest version and its packages.
struct TUpdateCheckSettings
{
  // Answers the newest version as plain text ("15.2.1").
  QUrl VersionPage{QStringLiteral("https://www.reredure.org/newversioncheckqvx.php")};
  // The packages lie here under their file names.
  QUrl DownloadLocation{QStringLiteral("https://www.reredure.org/downloads/")};
};
TUpdateCheckSettings& UpdateCheckSettings();

// The version page's answer trimmed, when it is a dotted version of at most nine digits
// per part; empty for anything else.
QString ParseVersionAnswer(const QString& AText);
// Asks the version page for the newest version and, when it is newer than the current
// one, offers to download a package of it. A downloaded file is never run: the file
// manager may show it. A manual check also says when there is nothing newer, or that the
// version page gave no version. Never raises.
void CheckForNewVersion(const QString& ATitle, const QString& ACurrentVersion, bool AManual);
// The first 64 KiB of the page's body as text; empty when the page cannot be read.
QString ReadURLText(const QUrl& AURL);

// Downloads one file, showing its address and progress; OK closes it at the end. It
// frees itself when closed.
class TDownloadURLDialog : public TBaseDialog
{
public:
  explicit TDownloadURLDialog(QWidget* AOwner = nullptr);
  ~TDownloadURLDialog() override;

  // Asks where to save the file and downloads it there; the name chosen, or empty when
  // the user cancelled the save dialog (which closes this dialog).
  QString Open(const QString& ADefaultFileName, const QUrl& AURL);

  QLabel* LabelInformation = nullptr;
  TMyProgressBar* ProgressBar = nullptr;
  QAction* ActionOK = nullptr;
  QPushButton* ButtonOK = nullptr;
};

// The download dialog, made and shown on first use.
TDownloadURLDialog* DownloadURLDialog();
