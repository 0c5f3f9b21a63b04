#pragma once

#include "controls/RoRuvazo.Dialog.Base.h"

#include <QString>

class QLabel;
class QPushButton;
class QRadioButton;

// The package kinds of a new version, with the code the package dialog answers and the
// file ending. Cancel answers 2; OK with none chosen answers 1, which names none.
enum TPackageKind { pkArchive = 3, pkDebian = 4, pkAppImage = 12 };
constexpr int PackageCancelled = 2;
constexpr int PackageNone = 1;
// ".tar.gz", ".deb" or ".AppImage"; empty for a code that names no package.
QString PackageFileEnding(int ACode);
// The title without blanks, "64" and the ending ("Reredure64.deb").
QString PackageFileName(const QString& ATitle, int ACode);

// Asks which package of the new version to download. Its geometry and choice stay in
// the section "ConfirmDownloadDialog" of the settings file.
class TConfirmDownloadDialog : public TBaseDialog
{
public:
  explicit TConfirmDownloadDialog(QWidget* AOwner = nullptr);
  // Writes "Left", "Top", "Width", "Height" and "Checked".
  ~TConfirmDownloadDialog() override;

  // The package code the user chose (see TPackageKind).
  static int ClassShowModal(QWidget* AOwner);

  void ButtonOKClick();

  QLabel* ImageIcon = nullptr;
  QLabel* LabelDownload = nullptr;
  QRadioButton* RadioButtonArchive = nullptr;
  QRadioButton* RadioButtonDebian = nullptr;
  QRadioButton* RadioButtonAppImage = nullptr;
  QPushButton* ButtonOK = nullptr;
  QPushButton* ButtonCancel = nullptr;

protected:
  void FormShow() override;
};
