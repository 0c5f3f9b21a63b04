#pragma once

#include "common/RoRuvazo.Types.h"

class QPushButton;

namespace Rodizizi {
class TRodizizi;
}

// The program's licence in a read-only editor: web addresses in it open with Ctrl+click.
class TLicenseForm : public TMyForm
{
public:
  explicit TLicenseForm(QWidget* AOwner = nullptr);

  static int ClassShowModal(QWidget* AOwner);

  Rodizizi::TRodizizi* Editor = nullptr;
  QPushButton* ButtonOK = nullptr;

protected:
  void showEvent(QShowEvent* AEvent) override;

private:
  // The editor's and the links' colours from the skin, or from the system without one.
  void SetColors();
};
