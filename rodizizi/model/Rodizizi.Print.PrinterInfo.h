#pragma once

// The page metrics of the current printer in its device pixels, read once on first
// use. Without a printer they are those of an A4 sheet at 300 pixels per inch.
class TRodiziziPrinterInfo
{
public:
  void UpdatePrinter();

  int PhysicalWidth();
  int PhysicalHeight();
  int PrintableWidth();
  int PrintableHeight();
  int LeftMargin();
  int TopMargin();
  int RightMargin();
  int BottomMargin();
  int XPixPerInch();
  int YPixPerInch();
  float XPixPermm();
  float YPixPermm();
  bool IsUpdated() const noexcept { return FIsUpdated; }

  // A distance in millimetres from an edge of the sheet, as a coordinate of the
  // printable area; halves round to the even neighbour.
  int PixFromLeft(double AValue);
  int PixFromRight(double AValue);
  int PixFromTop(double AValue);
  int PixFromBottom(double AValue);

private:
  void FillDefault();
  void Check();

  int FPhysicalWidth = 0;
  int FPhysicalHeight = 0;
  int FPrintableWidth = 0;
  int FPrintableHeight = 0;
  int FLeftMargin = 0;
  int FTopMargin = 0;
  int FRightMargin = 0;
  int FBottomMargin = 0;
  int FXPixPerInch = 0;
  int FYPixPerInch = 0;
  float FXPixPermm = 0;
  float FYPixPermm = 0;
  bool FIsUpdated = false;
};

// Rounds to the nearest integer, halves to the even neighbour.
int RoundToEven(double AValue);
