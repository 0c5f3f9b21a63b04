/*
 * Measures the current printer's sheet in device pixels and turns millimetre distances into pixels
 * of its printable area. The getters and conversions go through a check that loads the metrics on
 * first use and then keeps them, so a change of printer or paper shows only after UpdatePrinter is
 * called again, as each page layout does.
 */
#include "rodizizi/model/Rodizizi.Print.PrinterInfo.h"

#include "platform/Printer.h"

#include <QPrinter>
#include <algorithm>
#include <cmath>

// Kept within a range that pixel arithmetic cannot overflow, whatever margins say.
int RoundToEven(double AValue)
{
  constexpr double Limit = 1e8;
  // Tested before the clamp, since NaN would pass through it and has no int value; an infinity
  // gives 0 too, not the limit.
  if (!std::isfinite(AValue))
    return 0;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4.
  return int(std::nearbyint(std::clamp(AValue, -Limit, Limit)));
}

void TRodiziziPrinterInfo::FillDefault()
{
  // The figures must add up: 65 + 2358 + 58 = 2481 across and 50 + 3407 + 50 = 3507 down.
  FPhysicalWidth = 2481;
  FPhysicalHeight = 3507;
  FPrintableWidth = 2358;
  FPrintableHeight = 3407;
  FLeftMargin = 65;
  FRightMargin = 58;
  FTopMargin = 50;
  FBottomMargin = 50;
  FXPixPerInch = 300;
  FYPixPerInch = 300;
}

void TRodiziziPrinterInfo::UpdatePrinter()
{
  // The printer list is read when the printer is made: asking the print system again on
  // every layout costs more than the layout.
  TPrinter* printer = Printer();
  if (!printer->HasPrinter())
    FillDefault();
  else
  {
    const QPrinter& device = printer->Device();
    const QRect paper = device.paperRect(QPrinter::DevicePixel).toRect();
    const QRect page = device.pageRect(QPrinter::DevicePixel).toRect();
    FPhysicalWidth = paper.width();
    FPhysicalHeight = paper.height();
    FPrintableWidth = page.width();
    FPrintableHeight = page.height();
    FLeftMargin = page.left() - paper.left();
    FTopMargin = page.top() - paper.top();
    // Taken as the remainder, so that margins and printable width sum exactly to the sheet after
    // rounding to whole pixels.
    FRightMargin = FPhysicalWidth - FPrintableWidth - FLeftMargin;
    FBottomMargin = FPhysicalHeight - FPrintableHeight - FTopMargin;
    FXPixPerInch = device.logicalDpiX();
    FYPixPerInch = device.logicalDpiY();
  }
  // 25.4 mm make an inch: 300 pixels per inch give about 11.81 per mm.
  FXPixPermm = float(FXPixPerInch / 25.4);
  FYPixPermm = float(FYPixPerInch / 25.4);
  FIsUpdated = true;
}

void TRodiziziPrinterInfo::Check()
{
  if (!FIsUpdated)
    UpdatePrinter();
}

int TRodiziziPrinterInfo::PhysicalWidth() { Check(); return FPhysicalWidth; }
int TRodiziziPrinterInfo::PhysicalHeight() { Check(); return FPhysicalHeight; }
int TRodiziziPrinterInfo::PrintableWidth() { Check(); return FPrintableWidth; }
int TRodiziziPrinterInfo::PrintableHeight() { Check(); return FPrintableHeight; }
int TRodiziziPrinterInfo::LeftMargin() { Check(); return FLeftMargin; }
int TRodiziziPrinterInfo::TopMargin() { Check(); return FTopMargin; }
int TRodiziziPrinterInfo::RightMargin() { Check(); return FRightMargin; }
int TRodiziziPrinterInfo::BottomMargin() { Check(); return FBottomMargin; }
int TRodiziziPrinterInfo::XPixPerInch() { Check(); return FXPixPerInch; }
int TRodiziziPrinterInfo::YPixPerInch() { Check(); return FYPixPerInch; }
float TRodiziziPrinterInfo::XPixPermm() { Check(); return FXPixPermm; }
float TRodiziziPrinterInfo::YPixPermm() { Check(); return FYPixPermm; }

int TRodiziziPrinterInfo::PixFromLeft(double AValue)
{
  Check();
  // With the default metrics 20 mm gives 236.2 - 65, so 171; 5 mm lies inside the unprintable
  // strip and gives -6.
  return RoundToEven(AValue * FXPixPermm - FLeftMargin);
}

int TRodiziziPrinterInfo::PixFromRight(double AValue)
{
  Check();
  // Counts inwards from the printable area's right edge, so it is not an x coordinate: 20 mm gives
  // 178 by default.
  return RoundToEven(AValue * FXPixPermm - FRightMargin);
}

int TRodiziziPrinterInfo::PixFromTop(double AValue)
{
  Check();
  return RoundToEven(AValue * FYPixPermm - FTopMargin);
}

int TRodiziziPrinterInfo::PixFromBottom(double AValue)
{
  Check();
  return RoundToEven(AValue * FYPixPermm - FBottomMargin);
}
